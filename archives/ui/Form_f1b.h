#pragma once
// The grand prix view: one grand prix of the championship open in the archive
// window, its starting grid beside its arrival order, with the positions
// corrected in place.
#include <QLabel>
#include <QPushButton>
#include <QPointer>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "archives/f1_archive.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"

namespace qd::archives::ui {

class Form_f1;

class Form_f1b : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_f1b(QWidget* parent = nullptr);

    // Fills the list of grands prix and shows the first (the window is still hidden).
    void open_for(Form_f1* archive_window, const std::vector<std::string>& names);

    // --- event handlers
    void Form_Activate();
    void Combo1_Click();
    void MSFlexGrid1_Click(int index);
    // A text typed or pasted into a position editor; false when refused (the
    // editor keeps its previous text and nothing is written).
    bool Text1_Change(int index);
    void Text1_LostFocus(int index);
    void Command1_Click();
    // The description of the grand prix shown, written again in the new language.
    void translate_texts() override;

    QWidget* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    std::array<QLabel*, 2> Label3{};
    qd::ui::ComboBox* Combo1 = nullptr;
    std::array<qd::ui::FlexGrid*, 2> MSFlexGrid1{};
    std::array<qd::ui::TextBox*, 2> Text1{};
    QLabel* lbldesc = nullptr;
    QPushButton* Command1 = nullptr;

    // The rows shown by each grid (grid row i shows rows[g][i - 1]) and the key date.
    const std::vector<F1Row>& rows(int g) const { return rows_[static_cast<std::size_t>(g)]; }
    std::optional<rt::Date> key_date() const { return key_date_; }

protected:
    void Form_Unload(bool& cancel) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fill(int g, std::vector<F1Row> rows);
    void write_description();
    void fit_grids();
    void close_view();

    QPointer<Form_f1> archive_window_;
    std::array<std::vector<F1Row>, 2> rows_;
    std::optional<rt::Date> key_date_;
    std::array<std::string, 2> editing_driver_;
    std::array<QString, 2> accepted_text_;
    bool closing_ = false;
};

}  // namespace qd::archives::ui
