#pragma once
// The football decomposition window as the program opens it: a real season
// archived, the league chooser's search of one match day, events priced on
// the betting window's grid (a click on the cell, schedule number, code and
// odds typed in its panel, each confirmed by Enter), "Integrali", then
// "Scomposizione".
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <array>
#include <span>
#include <string>
#include <vector>

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/archive_lookups.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/dates.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "shell/ui/window_registry.h"
#include "tests/archives/season_data.h"
#include "tests/support/pointer.h"

namespace qd::test {

// The windows of the road, registered once per test program.
inline void register_football_road() {
    betting::ui::register_frmquadrivo();
    analysis::ui::register_Form_scelta_camp();
    decomposition::ui::register_form_scomp();
}

// The chooser's search of the first `leagues` league slots (Serie A, then
// Serie B ...) by match day `match_day`, as a user runs it; the betting
// window it opens.
inline betting::ui::frmquadrivo* search_by_match_day(int match_day, int leagues = 1) {
    auto* chooser =
        dynamic_cast<analysis::ui::Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
    if (!chooser) return nullptr;
    chooser->show();
    chooser->campionati_tutti();
    chooser->carica_combo_scelta_giornata();
    chooser->Option1[0]->setChecked(true);
    chooser->Option1_Click(0);
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(leagues); ++slot) {
        chooser->Check1[slot]->setValue(1);
        chooser->cmbgior_camp[slot]->setListIndex(match_day - 1);
    }
    chooser->cmdconferma_camp_Click();
    auto* w = qobject_cast<betting::ui::frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
    if (w) w->resize(1400, 900);
    return w;
}

// A click on a cell of the betting grid.
inline void click_betting_cell(betting::ui::frmquadrivo& w, int row, int col) {
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
}

inline void type_with_enter(QWidget* box, const QString& text) {
    QLineEdit* edit = qobject_cast<QLineEdit*>(box);
    if (auto* combo = qobject_cast<QComboBox*>(box)) edit = combo->lineEdit();
    if (!edit) return;
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
    QTest::keyClick(edit, Qt::Key_Return);
}

// The event of grid cell (row, col) priced in the odds panel: schedule
// number, event code and odds typed, each taken by Enter.
inline void price_event(betting::ui::frmquadrivo& w, int row, int col, const QString& schedule, const QString& code,
                        const QString& odds) {
    click_betting_cell(w, row, col);
    type_with_enter(w.txtPalinsesto, schedule);
    type_with_enter(w.cmbevento, code);
    type_with_enter(w.cmbquota, odds);
}

// Matches of match day 5 priced on the betting grid from row 2 on, "1" and
// "X" of each at its row of `odds`, the events coded 100 + 10 x event + row;
// the window (nullptr when the search found none).
inline betting::ui::frmquadrivo* price_two_events(std::span<const std::array<const char*, 2>> odds) {
    betting::ui::frmquadrivo* w = search_by_match_day(5);
    if (!w) return nullptr;
    for (int r = 2; r <= static_cast<int>(odds.size()) + 1; ++r)
        for (int e = 0; e < 2; ++e)
            price_event(*w, r, 2 + e, QString::number(10 + r), QString::number(100 + 10 * e + r),
                        odds[static_cast<std::size_t>(r - 2)][static_cast<std::size_t>(e)]);
    return w;
}

// "Integrali", then "Scomposizione": the decomposition window the click opened.
inline decomposition::ui::form_scomp* decompose(betting::ui::frmquadrivo& w) {
    QTest::mouseClick(w.Command12, Qt::LeftButton);
    QTest::mouseClick(w.Cmdscomposizione, Qt::LeftButton);
    auto* s = qobject_cast<decomposition::ui::form_scomp*>(qd::ui::find_form("form_scomp"));
    if (s) s->resize(1300, 740);
    return s;
}

// Two bookmakers ("Alfa" and "Beta") typed in the odds panel of each of the
// first matches of a decomposition, one for each odds of `first` (a double
// click on the match, the odds, "Conferma"); false when the panel did not
// open or close.
inline bool type_bookmakers_odds(decomposition::ui::form_scomp& s, const std::vector<const char*>& first,
                                 const std::vector<const char*>& second) {
    auto& part = s.odds_reduction();
    for (std::size_t r = 1; r <= first.size() && r <= second.size(); ++r) {
        double_click(s.lbldesc[r]);
        if (!part.Framequote->isVisible()) return false;
        if (r == 1) {
            QTest::keyClicks(part.txtbkm[0], "Alfa");
            QTest::keyClicks(part.txtbkm[1], "Beta");
        }
        for (auto [box, text] : {std::pair{part.txtquota[0], first[r - 1]}, std::pair{part.txtquota[1], second[r - 1]}}) {
            box->clear();
            QTest::keyClicks(box, text);
        }
        QTest::mouseClick(part.Command6, Qt::LeftButton);
        if (part.Framequote->isVisible()) return false;
    }
    return true;
}
// The first six matches, each bookmaker paying some matches better.
using SixOdds = std::array<const char*, 6>;
inline bool type_two_bookmakers_odds(decomposition::ui::form_scomp& s,
                                     const SixOdds& first = {"1,85", "2,00", "2,05", "2,10", "1,75", "2,30"},
                                     const SixOdds& second = {"1,90", "2,15", "1,90", "2,25", "1,65", "2,05"}) {
    return type_bookmakers_odds(s, std::vector<const char*>(first.begin(), first.end()),
                                std::vector<const char*>(second.begin(), second.end()));
}

// The season's match a decomposition row shows ("home-away", the names whole
// or as the grid cuts them); nullptr when none.
inline const archives::Match* season_match(const FootballSeason& season, const std::string& text) {
    for (const archives::MatchDay& day : season.match_days)
        for (const archives::Match& m : day.matches) {
            const std::string home = m.home_team.value_or(""), away = m.away_team.value_or("");
            if (text == home + "-" + away || text == archives::grid_form(home) + "-" + archives::grid_form(away))
                return &m;
        }
    return nullptr;
}

// The result column (2 "1", 3 "X", 4 "2") of the match betting grid row
// `row` shows, as the season ended it; -1 when the season has no result.
inline int happened_column(const FootballSeason& season, betting::ui::frmquadrivo& w, int row) {
    const std::string text =
        w.MSFlexGrid1->TextMatrix(row, 0).toStdString() + "-" + w.MSFlexGrid1->TextMatrix(row, 1).toStdString();
    const archives::Match* m = season_match(season, text);
    if (!m || !m->ft_home || !m->ft_away) return -1;
    const int h = std::stoi(*m->ft_home), a = std::stoi(*m->ft_away);
    return h > a ? 2 : h == a ? 3 : 4;
}

}  // namespace qd::test
