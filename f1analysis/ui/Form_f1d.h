#pragma once
// The season-summary window: the driver-by-grand-prix matrix, the view
// chooser (arrival positions, starting grid, points) and "&Chiudi". The
// archive window's "&Riepilogo" builds and shows it.
#include <QLabel>
#include <QPushButton>

#include <optional>
#include <string>

#include "f1analysis/standings.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"

namespace qd::f1analysis::ui {

class Form_f1d : public qd::ui::Form {
    Q_OBJECT
public:
    explicit Form_f1d(QWidget* parent = nullptr);

    void Form_Load();
    // Translation, then the chooser refilled on "Posizione di Arrivo"; the
    // matrix is rebuilt for view 1 unless the request that showed the window
    // has just built it.
    void Form_Activate();
    void cmbvisualizza_Click();
    void cmdesci_Click();

    // The title: "Riepilogo Gran Premi Disputati - Stagione" and the season,
    // in the interface language of the moment.
    void set_title(const std::string& season);
    // The title written again in the new language.
    void translate_texts() override;
    // Writes the matrix of a summary; returns the grid's size (twips).
    GridSize scrivi_griglia(const SeasonSummary& summary);
    // The view shown now (1..3); 0 before the first build.
    int shown_view = 0;
    int builds = 0;               // matrices written since the window was loaded
    bool just_shown = false;      // set by the request that first shows the window

    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    QPushButton* cmdesci = nullptr;
    QWidget* Frame1 = nullptr;
    QLabel* Label1 = nullptr;
    qd::ui::ComboBox* cmbvisualizza = nullptr;
    qd::ui::Shape* Shape1 = nullptr;

private:
    void write_title();
    std::optional<std::string> season_;

protected:
    void Form_Unload(bool& cancel) override;
    void showEvent(QShowEvent* e) override;
};

}  // namespace qd::f1analysis::ui
