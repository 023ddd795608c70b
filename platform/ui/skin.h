#pragma once
// The program's skin: one application look (light grey surfaces, blue
// accents) applied as a Qt style sheet. The main window owns two skins as the
// original did: Skin1 paints the main window and its update progress strip,
// Skin2 every other window. Each offers "skin a whole window" and "skin one
// control".
#include <QString>

class QWidget;

namespace qd::ui {

class Skin {
public:
    enum class Kind { MainWindow, ChildWindow };
    explicit Skin(Kind kind = Kind::ChildWindow);

    // Skins a whole window: the window and every control inside it, now and
    // added later. Applying twice is harmless.
    void ApplySkin(QWidget* window) const;
    // Skins one control (and what it contains) on its own, e.g. a frame or a
    // scroll bar of a window that is not skinned as a whole.
    void ApplySkinControl(QWidget* control) const;

    Kind kind() const { return kind_; }
    const QString& style_sheet() const { return sheet_; }

    // Whether a widget carries this program's skin (set by either operation).
    static bool is_skinned(const QWidget* w);

private:
    Kind kind_;
    QString sheet_;
};

// The style sheet of the skin of the given kind.
QString skin_style_sheet(Skin::Kind kind);

}  // namespace qd::ui
