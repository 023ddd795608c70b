#pragma once
// The standings window: the drivers' or riders' grid, the constructors'
// grid, the points legend of the championship's kind and "&Chiudi". The
// archive window's "Classifica &Piloti" fills and shows it
// (f1analysis/ui/f1_standings_commands.h).
#include <QLabel>
#include <QPushButton>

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

protected:
    // The close box takes the steps of "&Chiudi": the archive window comes back.
    void Form_Unload(bool& cancel) override;
    void showEvent(QShowEvent* e) override;
};

// Shows the archive window "Form_f1" again (with its frame).
void show_archive_window();

}  // namespace qd::f1analysis::ui
