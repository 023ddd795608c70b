#pragma once
// The And/Link condition editor windows (form_ANDLINK2 for the football
// betting window, form_ANDLINK for the football decomposition window, Form_f1h
// for both Formula 1 windows) on one base, and their pop-ups (and_link2_tot2,
// and_link2_tot, Form_f1i). The windows gather clicks, call the editor core
// (betting/link_editor.h) and draw its state.
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "betting/link_editor.h"
#include "platform/ui/controls.h"
#include "platform/ui/forms.h"

class QSpinBox;
class QMdiSubWindow;

namespace qd::betting::ui {

// A label that reports presses, double clicks and the pointer moving over it.
class ClickLabel : public QLabel {
    Q_OBJECT
public:
    explicit ClickLabel(QWidget* parent = nullptr);
signals:
    void pressed(Qt::MouseButton button);
    void doubleClicked();
    void hovered();
protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseDoubleClickEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
};

class LinkPopupWindow;

class LinkEditorWindow : public qd::ui::Form, public LinkEditorRows {
    Q_OBJECT
public:
    LinkEditorWindow(const QString& name, LinkEditorVariant variant, QWidget* parent = nullptr);
    ~LinkEditorWindow() override;

    // The window that opened the editor; the editor asks it for its rows in
    // play and hands back to it on leaving.
    void set_host(std::shared_ptr<LinkEditorHost> host);
    LinkEditorHost* host() const { return host_.get(); }

    // LinkEditorRows: the opener fills the rows before showing the editor.
    int editor_row_count() const override;
    void set_editor_line(int row, const EditorLine& line) override;

    LinkEditorState& state() { return state_; }
    const LinkEditorState& state() const { return state_; }
    int rows_in_play() const;
    QString popup_name() const;

    // --- procedures
    void Form_Activate();
    void cmd_link_Click(int index);
    void cmdandlik_Click(int index);
    void cmdframelink_ok_Click();
    void totale_link();
    void nmnm_DblClick();
    void cmbtipo_Click(int row, int choice);  // ChTipo_Click for the check-box rows
    void lblammessi_MouseDown(int k);
    void lblcosecutivi_MouseDown(int k);
    void n_Click(QLabel* label);
    void Command1_Click();
    void Timerled_Timer();
    // Draws the state into the controls.
    void refresh();
    // The title and the range label, built from numbers, in the new language.
    void translate_texts() override;

    // --- controls
    std::array<QPushButton*, kMaxLinks> cmd_link{};
    std::array<QPushButton*, 9> cmdandlik{};  // index 5 unused
    QPushButton* cmdframelink_ok = nullptr;
    QPushButton* Command1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblnlink = nullptr;
    QLabel* Framepiumeno = nullptr;
    QLabel* Label1_2 = nullptr;
    ClickLabel* nmnm_0 = nullptr;
    std::vector<qd::ui::ComboBox*> cmbtipo;
    std::vector<qd::ui::CheckBox*> ChTipo;
    std::vector<QLabel*> lblpartite;
    std::vector<ClickLabel*> lblammessi, lblcosecutivi;
    std::vector<QLabel*> lbltlink;
    std::vector<ClickLabel*> n;
    QTimer* Timerled = nullptr;

protected:
    // Its range or totals pop-up goes with it, by every way out.
    void Form_Unload(bool& cancel) override;
    void showEvent(QShowEvent* e) override;

private:
    void build();
    void report(const std::exception& e) noexcept;
    template <class F>
    void handle(F&& f) noexcept;
    // The bodies of cmdandlik_Click and Command1_Click.
    void and_link_command(int index);
    void apply_and_leave();
    void open_popup(LinkPopupPanel panel);
    void place_popup(QWidget* popup);
    void close_editor();
    QString translated(const char* italian) const;
    QString link_button_caption(int i) const;

    LinkEditorState state_;
    std::shared_ptr<LinkEditorHost> host_;
    bool first_show_ = true;
    QPointer<QMdiSubWindow> frame_;
};

class form_ANDLINK2 : public LinkEditorWindow {
    Q_OBJECT
public:
    explicit form_ANDLINK2(QWidget* parent = nullptr);
};
class form_ANDLINK : public LinkEditorWindow {
    Q_OBJECT
public:
    explicit form_ANDLINK(QWidget* parent = nullptr);
};
class Form_f1h : public LinkEditorWindow {
    Q_OBJECT
public:
    explicit Form_f1h(QWidget* parent = nullptr);
};

// The pop-up: the range panel (frame1) of one link and the admitted-totals
// panel (Frame2). A modeless, always-on-top tool window.
class LinkPopupWindow : public qd::ui::Form {
    Q_OBJECT
public:
    LinkPopupWindow(const QString& name, LinkEditorWindow* editor);

    // Sets up the panel being opened (limits, values, title, cells) and shows it.
    void open(LinkPopupPanel panel, int link, bool show);
    LinkPopupState& state() { return state_; }

    void UpDown1_Change(int value);
    void UpDown2_Change(int value);
    void cmdframelink_ok_Click();
    void lbltotrec_MouseDown(int b, Qt::MouseButton button);
    void Command1_Click();
    void cmdandlik_Click(int index);
    void refresh();
    // The title, built from the link's number, in the new language.
    void translate_texts() override;

    QWidget* frame1 = nullptr;
    QWidget* Frame2 = nullptr;
    QLabel* Label1_2 = nullptr;
    QLabel* Label1_0 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lblgruppo = nullptr;
    QSpinBox* UpDown1 = nullptr;
    QSpinBox* UpDown2 = nullptr;
    std::array<ClickLabel*, kMaxLinks + 1> lbltotrec{};
    QWidget* Shape3 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdframelink_ok = nullptr;
    std::array<QPushButton*, 2> cmdandlik{};

private:
    void back_to_editor();
    LinkPopupState state_;
    QPointer<LinkEditorWindow> editor_;
};

// Opens an editor for a system window, in the openers' order: loads it under
// a redraw freeze with the hourglass, makes `host` its host, fills its rows
// (`fill` returns false when the opener gives up: the editor is unloaded and
// nullptr returned), disables "Applica Filtro" while no link exists, centres
// it, gives "Applica Filtro" the caption `apply_caption` (Italian, shown in
// the interface language) when not empty, and shows it. The opener then
// hides itself.
QWidget* open_link_editor(const QString& name, std::shared_ptr<LinkEditorHost> host,
                          const std::function<bool(LinkEditorRows&)>& fill, const QString& apply_caption = {});

// The link editor of this name when one is loaded: brought to the front and
// returned; nullptr when none is. Every command that opens an editor asks
// first, so a second press never opens a second editor holding the same
// conditions (the one left behind would later write over the other's).
QWidget* bring_open_link_editor_forward(const QString& name);

// Registers the three editors with the main window's window factories.
void register_link_editors();

}  // namespace qd::betting::ui
