#pragma once
// The standings window: the drivers' or riders' grid, the constructors'
// grid, the points legend of the championship's kind and "&Chiudi". The
// archive window's "Classifica &Piloti" fills and shows it
// (f1analysis/ui/f1_standings_commands.h).
#include <QLabel>
#include <QPushButton>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "f1analysis/standings.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"

namespace qd::f1analysis::ui {

class Form_f1c : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_f1c(QWidget* parent = nullptr);

    void Form_Load();
    void Form_Activate();
    void cmdesci_Click();

    // The championship's rows, read once by the command that fills the window.
    std::vector<F1Row> rows;

    // The title of the constructors' standings: "Classifiche - Campionato",
    // the championship's name, " - Stagione" and its season, in the
    // interface language of the moment.
    void set_title(const std::string& championship, const std::string& season);
    // The title written again in the new language.
    void translate_texts() override;

    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid2 = nullptr;
    QPushButton* cmdesci = nullptr;
    QWidget* Frame1 = nullptr;
    QWidget* Frame2 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label3 = nullptr;
    qd::ui::Shape* Shape1 = nullptr;
    qd::ui::Shape* Shape2 = nullptr;
    std::vector<QLabel*> Label2;   // the legend rows: Formula 1 first, then motorbike

private:
    void write_title();
    std::optional<std::pair<std::string, std::string>> title_;  // championship, season

protected:
    // The close box takes the steps of "&Chiudi": the archive window comes back.
    void Form_Unload(bool& cancel) override;
    void showEvent(QShowEvent* e) override;
};

// Shows the archive window "Form_f1" again (with its frame).
void show_archive_window();

}  // namespace qd::f1analysis::ui
