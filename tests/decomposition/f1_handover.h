#pragma once
// The Formula 1 decomposition window as the program opens it: a championship
// archived with its drivers, the main window's Formula 1 betting command, the
// picker's championship confirmed, each chosen driver's event priced (and
// coded) on the betting grid by a click and the odds panel's "Conferma", and
// the betting window's "Scomposizione" clicked.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/ui/Form_f1.h"
#include "betting/ui/Form_f1g.h"
#include "decomposition/ui/form_f1L.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "shell/ui/MDIForm1.h"

namespace qd::test {

// One event chosen on the betting grid: the driver, the odds and the event
// code typed in the odds panel, and the event's column (5 the win, 6 the
// podium, 7 the points, 8 no classification).
struct F1Pick {
    std::string driver;
    std::string odds;
    std::optional<int> code;
    int column = 5;
};

// The windows of the road, registered once per test.
inline void register_f1_road() {
    archives::ui::register_f1_windows();
    betting::ui::register_Form_f1g();
    f1analysis::ui::register_f1analysis_windows();
    decomposition::ui::register_form_f1L();
}

// A championship "Formula 1" 2011 in `folder` with `drivers` (team "Team")
// typed into grand prix 1 `circuit` and listed in the catalogue; returns its
// file. The picker analyses it for the grand prix that follows.
inline std::string archive_f1_championship(const std::string& folder, const std::vector<std::string>& drivers,
                                           const std::string& circuit = "Monza") {
    const std::string file = archives::create_f1_archive(folder, {"Formula 1", std::nullopt, "2011"});
    {
        auto d = archives::open_f1_archive(folder, file, false);
        std::vector<archives::TypedEntry> typed;
        for (const std::string& name : drivers) typed.push_back({name, "Team"});
        archives::write_typed_grand_prix(d, {"1", "27/03/2011", circuit}, typed);
    }
    archives::refresh_archive_list(folder, archives::ArchiveKind::Formula1);
    return file;
}

// The betting window of the main window's Formula 1 command on the
// picker's first championship; nullptr when a step failed.
inline betting::ui::Form_f1g* open_f1_betting(MDIForm1& main) {
    main.mnuscformula1_Click();
    auto* picker = qobject_cast<f1analysis::ui::Form_f1e*>(qd::ui::find_form("Form_f1e"));
    if (!picker) return nullptr;
    picker->ListView1->select_item(1);
    picker->ListView1_Click();
    picker->cmdconferma_Click();
    auto* w = qobject_cast<betting::ui::Form_f1g*>(qd::ui::find_form("Form_f1g"));
    if (w) {
        w->show();
        QCoreApplication::processEvents();
    }
    return w;
}

// The grid row of a driver, -1 when it has none.
inline int f1_grid_row(betting::ui::Form_f1g& w, const std::string& driver) {
    for (int r = 1; r < w.MSFlexGridF1->Rows(); ++r)
        if (w.MSFlexGridF1->TextMatrix(r, 3).toStdString() == driver) return r;
    return -1;
}

// A click on a cell of the betting grid.
inline void click_f1_cell(betting::ui::Form_f1g& w, int row, int col) {
    qd::ui::FlexGrid& g = *w.MSFlexGridF1;
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
}

// Each pick priced through the odds panel; false when a driver is not on
// the grid or the panel did not open.
inline bool price_f1_picks(betting::ui::Form_f1g& w, const std::vector<F1Pick>& picks) {
    for (const F1Pick& p : picks) {
        const int row = f1_grid_row(w, p.driver);
        if (row < 0) return false;
        click_f1_cell(w, row, p.column);
        if (!w.Command1->isVisible()) return false;
        w.cmbevento2->setEditText(p.code ? QString::number(*p.code) : QString("------"));
        w.cmbquota2->setEditText(QString::fromStdString(p.odds));
        QTest::mouseClick(w.Command1, Qt::LeftButton);
    }
    return true;
}

// The whole road: archive, betting window, picks, "Scomposizione". Returns the
// decomposition window the click opened (nullptr when a step failed).
inline decomposition::ui::form_f1L* decompose_f1(MDIForm1& main, const std::string& folder,
                                                 const std::vector<F1Pick>& picks) {
    std::vector<std::string> drivers;
    for (const F1Pick& p : picks)
        if (std::find(drivers.begin(), drivers.end(), p.driver) == drivers.end()) drivers.push_back(p.driver);
    // One championship per folder: a second road in the same test reuses it.
    bool archived = false;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        archived = archived || (e.path().filename().string().rfind("f1", 0) == 0 && e.path().extension() == ".mdb");
    if (!archived) archive_f1_championship(folder, drivers);
    betting::ui::Form_f1g* w = open_f1_betting(main);
    if (!w || !price_f1_picks(*w, picks)) return nullptr;
    QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
    return qobject_cast<decomposition::ui::form_f1L*>(qd::ui::find_form("form_f1L"));
}

// F1Picks of drivers named `names` on the win, priced `odds` in turn, coded
// from `first_code` (none when 0).
inline std::vector<F1Pick> f1_win_picks(const std::vector<std::string>& names, const std::vector<std::string>& odds,
                                        int first_code = 0) {
    std::vector<F1Pick> out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        F1Pick p;
        p.driver = names[i];
        p.odds = odds[i % odds.size()];
        if (first_code) p.code = first_code + static_cast<int>(i);
        out.push_back(p);
    }
    return out;
}


// Drivers "Pilota1", "Pilota2", ... archived in `folder` and priced on the
// betting window, each on the win and the podium at its row of `odds`, the
// events coded 100 + 10 x event + driver; the window (nullptr when a step
// failed).
inline betting::ui::Form_f1g* price_f1_two_events(MDIForm1& main, const std::string& folder, std::span<const std::array<const char*, 2>> odds) {
    std::vector<F1Pick> picks;
    std::vector<std::string> drivers;
    for (std::size_t d = 0; d < odds.size(); ++d) {
        drivers.push_back("Pilota" + std::to_string(d + 1));
        for (int e = 0; e < 2; ++e) {
            F1Pick p;
            p.driver = drivers.back();
            p.odds = odds[d][static_cast<std::size_t>(e)];
            p.code = 100 + 10 * e + static_cast<int>(d);
            p.column = 5 + e;
            picks.push_back(p);
        }
    }
    archive_f1_championship(folder, drivers);
    betting::ui::Form_f1g* w = open_f1_betting(main);
    if (!w || !price_f1_picks(*w, picks)) return nullptr;
    return w;
}

}  // namespace qd::test
