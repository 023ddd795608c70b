// Two analysed matches of the same two teams are two rows, each known by its
// own archive row, never by the names: a Serie A match and a cup match of
// "Ssc Napoli - Cagliari Calcio" (a competition made with the league's
// names), Dortmund - Real Madrid of two seasons of the Champions League, and
// Dortmund - Real Madrid and Real Madrid - Dortmund twice in the 2012/13
// Champions League (group stage and semi-final). Each row is priced on an
// event that happened in its own meeting and not in the other, so a row
// judged or dated by the other meeting shows. Reached as the user reaches
// them: the chooser's match day and its cup picker, the events priced on the
// grid, "Integrali"; then, as saved through the systems manager and reopened
// through File > Apri Scommessa: the cells, odds, codes and bets, the
// betting window's "Controllo Vincita", the dates its summary prints,
// "Scomposizione" with the decomposition's real check and the dates its
// summary prints, the decomposition saved and reopened, checked and printed
// again; and two bets, a second event on the later row of a pair, saved and
// reopened with the dates their summary prints.
#include <QAbstractButton>
#include <QCheckBox>
#include <QtTest>

#include <algorithm>
#include <map>
#include <set>
#include <optional>
#include <string>
#include <vector>

#include "analysis/ui/Form_scelta_camp.h"
#include "archives/archive_lookups.h"
#include "betting/ui/frmquadrivo.h"
#include "decomposition/ui/form_scomp.h"
#include "platform/print/printer_service.h"
#include "platform/print/recording_surface.h"
#include "platform/runtime/dates.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "shell/mod_var.h"
#include "shell/program_windows.h"
#include "shell/ui/window_registry.h"
#include "tests/analysis/search_fixture.h"
#include "tests/decomposition/football_handover.h"
#include "tests/decomposition/football_program.h"

using qd::analysis::ui::Form_scelta_camp;
using qd::betting::ui::frmquadrivo;
using qd::decomposition::ui::form_scomp;

namespace {

// A cup meeting of the fixture: the archive it is in and its place there.
struct Meeting {
    std::string archive;  // index into the case's archives ("league" for the Serie A season)
    std::string date;     // dd/mm/yyyy
    std::string home, away;
};

// One priced event: the meeting of its row and the grid column of an event
// that happened in that meeting (and not in the other of the same teams).
struct Pick {
    Meeting meeting;
    int column = 0;
    const char* odds = "";
};

struct Case {
    std::vector<Pick> picks;
    // A second event for the later row of a pair (its pick, its column): the
    // event the pair's other meeting ended with.
    std::pair<std::size_t, int> second;
};

// The cup archives a case writes: key -> (competition, season, data file).
struct CupArchive {
    std::string competition, season, data_file;
};

// A click in the middle of a cell of a grid.
void click_cell(qd::ui::FlexGrid& g, int row, int col) {
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    g.scrollTo(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
}

// The grid row of a meeting among rows 2.. of the betting grid whose match
// numbers were not taken yet: the k-th row of its two teams for its k-th
// meeting (rows in search order: the league's, then the cups' in the order
// chosen).
QString grid_text(const std::string& home, const std::string& away) {
    return QString::fromStdString(qd::archives::grid_form(home) + "-" + qd::archives::grid_form(away));
}

// The date printed with each printed match text among `matches` between
// the texts holding `from` and `to`: the nearest text of a date among the `before`
// texts printed just before it ("" when none is).
std::multiset<std::pair<QString, QString>> printed_dates(const std::vector<std::string>& texts,
                                                         const std::set<QString>& matches, std::size_t before,
                                                         const char* from, const char* to) {
    std::multiset<std::pair<QString, QString>> out;
    const auto holding = [](const char* part) {
        return [part = mod_var::translate_text(part)](const std::string& t) { return t.find(part) != std::string::npos; };
    };
    const auto first = std::find_if(texts.begin(), texts.end(), holding(from));
    const auto last = std::find_if(first, texts.end(), holding(to));
    for (auto it = first; it != last; ++it) {
        const QString t = QString::fromStdString(*it);
        if (!matches.contains(t)) continue;
        QString date;
        for (auto k = it; k != first && it - k < static_cast<std::ptrdiff_t>(before) && date.isEmpty();)
            if (--k; qd::rt::parse_date_dmy(*k)) date = QString::fromStdString(*k);
        out.insert({t, date});
    }
    return out;
}

}  // namespace

class SameTeamsRowsTest : public QObject {
    Q_OBJECT
    qd::test::FootballProgram program_;
    std::map<std::string, std::string> cup_files_;  // key -> cl####.mdb
    QStringList wrong_;
    QString step_;

    void expect(const QString& what, const QString& shown, const QString& want) {
        if (shown != want) wrong_ << QString("%1, %2: shown %3, expected %4").arg(step_, what, shown, want);
    }
    template <class T>
    void expect_equal(const QString& what, const T& shown, const T& want, const QString& described) {
        if (shown != want) wrong_ << QString("%1, %2: %3").arg(step_, what, described);
    }

    // ---- the fixture -------------------------------------------------------------

    // The Serie A match of the two teams on match day 6 as the archive stores it.
    const qd::archives::Match* league_match(const std::string& home, const std::string& away) const {
        for (const auto& m : program_.season.match_days[5].matches)
            if (m.home_team == home && m.away_team == away) return &m;
        return nullptr;
    }

    // "Coppa Prova" 2021/2022: one meeting of the league's two teams, typed
    // with the names as the league stores them, ended 0-1 (the league's 2-0).
    qd::test::CupSeason typed_cup() const {
        qd::test::CupSeason cup;
        qd::test::SeasonMatch m;
        m.date = qd::rt::Date{2021, 12, 15};
        m.match.home_team = "Ssc Napoli";
        m.match.away_team = "Cagliari Calcio";
        m.match.ft_home = "0";
        m.match.ft_away = "1";
        m.match.ht_home = "0";
        m.match.ht_away = "0";
        cup.matches.push_back(m);
        return cup;
    }

    // ---- the search ---------------------------------------------------------------

    // The chooser as the user fills it: Serie A by match day 6, the cups box
    // (its picker opened), each cup meeting ticked in its archive's list,
    // "Conferma", "CALCOLO". The betting window it opens.
    frmquadrivo* search(const std::vector<Meeting>& cup_meetings) {
        auto* chooser = dynamic_cast<Form_scelta_camp*>(qd::shell::ui::create_window("Form_scelta_camp"));
        if (!chooser) return nullptr;
        chooser->show();
        chooser->campionati_tutti();
        chooser->carica_combo_scelta_giornata();
        chooser->Option1[0]->setChecked(true);
        chooser->Option1_Click(0);
        chooser->Check1[0]->setValue(1);
        chooser->cmbgior_camp[0]->setListIndex(5);
        QTest::mouseClick(chooser->Check1[45], Qt::LeftButton);
        if (!chooser->Frame_comp->isVisible()) return nullptr;
        for (const Meeting& m : cup_meetings) {
            const QString file = QString::fromStdString(cup_files_.at(m.archive));
            qd::ui::ListView& list = *chooser->ListView1;
            qd::ui::ListItem* item = nullptr;
            for (int i = 1; i <= list.count(); ++i)
                if (list.ListItems(i)->SubItems(2) == file) item = list.ListItems(i);
            if (!item) return nullptr;
            const QRect r = list.visualItemRect(item);
            QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, QPoint(r.left() + 20, r.center().y()));
            qd::ui::FlexGrid& g = *chooser->MSFlexGrid1;
            int row = 0;
            for (int k = 1; k < g.Rows(); ++k)
                if (g.text_utf8(k, 1) == m.date && g.text_utf8(k, 2) == m.home && g.text_utf8(k, 3) == m.away) row = k;
            if (row == 0) return nullptr;
            click_cell(g, row, 2);
        }
        QTest::mouseClick(chooser->cmdconferma, Qt::LeftButton);
        if (chooser->Check1[45]->Value() != 1) return nullptr;
        QTest::mouseClick(chooser->cmdconferma_camp, Qt::LeftButton);
        auto* w = qobject_cast<frmquadrivo*>(qd::ui::find_form("frmquadrivo"));
        if (w) w->resize(1400, 900);
        return w;
    }

    // The grid rows of the picks: each pick's meeting on the row of its
    // teams in search order (two meetings of the same teams: the first pick
    // the first row, the league's before the cups', the cups' in the order
    // chosen).
    static std::vector<int> rows_of(frmquadrivo& w, const std::vector<Pick>& picks) {
        std::vector<int> rows;
        qd::ui::FlexGrid& g = *w.MSFlexGrid1;
        for (const Pick& p : picks) {
            int found = 0;
            for (int r = 2; r < g.Rows() && !found; ++r)
                if (g.TextMatrix(r, 0) + "-" + g.TextMatrix(r, 1) == grid_text(p.meeting.home, p.meeting.away) &&
                    std::find(rows.begin(), rows.end(), r) == rows.end())
                    found = r;
            rows.push_back(found);
        }
        return rows;
    }

    // ---- what the betting window shows ------------------------------------------------

    // The red cells as "match (match number): column odds code schedule".
    static QStringList cells(frmquadrivo& w) {
        QStringList out;
        qd::ui::FlexGrid& g = *w.MSFlexGrid1;
        qd::db::Database& work = w.model().working_database;
        for (int r = 2; r < g.Rows(); ++r)
            for (int c = 2; c <= 64; ++c) {
                if (g.cell_back_color(r, c) != QColor(255, 0, 0)) continue;
                const int number = w.match_number_of_row(r);
                qd::db::Recordset rs = work.open_select("TMP", "\"171\" = ?", "", {qd::db::Value(number)});
                QString odds, code, schedule;
                if (!rs.eof()) {
                    const auto text = [&](int f) {
                        const qd::db::Value v = rs.field(std::to_string(f)).value();
                        return v.is_null() ? QString("Null") : QString::fromStdString(v.to_text());
                    };
                    odds = text(c + 85);
                    code = text(172);
                    schedule = text(177);
                }
                out << QString("%1 (%2): %3 %4 %5 %6")
                           .arg(g.TextMatrix(r, 0) + "-" + g.TextMatrix(r, 1))
                           .arg(number)
                           .arg(c)
                           .arg(odds, code, schedule);
            }
        out.sort();
        return out;
    }

    struct Shown {
        QStringList cells;
        QString matches, events, bets, total_odds, scomposizione;
        QString check;  // winners and total of "Controllo Vincita", or its message
        bool operator==(const Shown&) const = default;
    };
    QString betting_check(frmquadrivo& w) {
        program_.services->calls.clear();
        QTest::mouseClick(w.Command14, Qt::LeftButton);
        if (!w.pic_vincite->isVisible()) return "no winner: " + program_.messages().join(" | ");
        const QString out = QString("%1 winners, %2").arg(w.lbltotalevincenti->text(), w.lbltotalevincita->text());
        QTest::mouseClick(w.Command16, Qt::LeftButton);
        return out;
    }
    Shown shown(frmquadrivo& w) {
        Shown s;
        s.cells = cells(w);
        s.matches = w.lblpartsel->text();
        s.events = w.lbleventisel->text();
        s.bets = w.lblscomgen->text();
        QStringList odds;
        for (float o : w.model().bets.bet_total_odds) odds << QString::number(o, 'f', 2);
        s.total_odds = odds.join(" ");
        s.scomposizione = w.Cmdscomposizione->isEnabled() ? "Scomposizione enabled" : "Scomposizione disabled";
        s.check = betting_check(w);
        return s;
    }

    // The dates the summary prints beside each match (the summary of two
    // bets or more, whose blocks print the label, the date and the match).
    std::multiset<std::pair<QString, QString>> betting_printout(frmquadrivo& w, const std::set<QString>& matches) {
        const auto texts = qd::test::print_summary_and_development(w, w.cmdtabulato);
        return printed_dates(texts, matches, 1, "Riepilogo Scommesse", "Sviluppo Scommesse");
    }

    // ---- what the decomposition shows ---------------------------------------------------

    // The group of all N events ticked alone (its one bet), the real check:
    // its winners and total, or its message.
    QString decomposition_check(form_scomp& s, int n) {
        qd::test::tick(&s, {n - 2});
        program_.services->calls.clear();
        QTest::mouseClick(s.wincheck.cmdcontrollo, Qt::LeftButton);
        if (!s.wincheck.pic_vincite->isVisible()) return "no winner: " + program_.messages().join(" | ");
        const QString out =
            QString("%1 winners, %2").arg(s.wincheck.lbltotalevincenti->text(), s.wincheck.lbltotalevincita->text());
        QTest::mouseClick(s.wincheck.Command16, Qt::LeftButton);
        return out;
    }
    std::multiset<std::pair<QString, QString>> decomposition_printout(form_scomp& s,
                                                                      const std::set<QString>& matches) {
        // A row prints its date, schedule, code, series, match.
        return printed_dates(qd::test::print_summary_and_development(s, s.Command1), matches, 4, "QUOTA",
                             "RAGGRUPPAMENTI");
    }

    static QString describe(const std::multiset<std::pair<QString, QString>>& dates) {
        QStringList out;
        for (const auto& [match, date] : dates) out << match + " " + date;
        return out.join(", ");
    }

private slots:
    void initTestCase() {
        if (!program_.load_season(&qd::shell::register_program_windows)) QSKIP(qd::test::FootballProgram::kSeasonMissing);
        for (const char* f : {"openfootball/2012-13/uefa.cl.json", "openfootball/2013-14/uefa.cl.json"})
            if (qd::test::shared_data_file(f).empty()) QSKIP(qd::test::FootballProgram::kSeasonMissing);
    }
    void init() {
        wrong_.clear();
        cup_files_.clear();
        QCOMPARE(program_.open(), QString());
    }
    void cleanup() { program_.close(); }

    void each_row_keeps_its_own_meeting_through_save_reopen_decomposition_checks_and_printouts_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("a league match and a cup match of the same teams") << 0;
        QTest::newRow("one pair in two seasons of a cup") << 1;
        QTest::newRow("two pairs met twice in one season of a cup") << 2;
    }
    void each_row_keeps_its_own_meeting_through_save_reopen_decomposition_checks_and_printouts() {
        QFETCH(int, which);
        const std::string napoli = "Ssc Napoli", cagliari = "Cagliari Calcio";
        const std::string bvb = "Borussia Dortmund (GER)", real = "Real Madrid (ESP)";
        // Serie A match day 6: Napoli - Cagliari 2-0 (1-0), Sassuolo - Salernitana 4-0.
        const qd::archives::Match* league = league_match(napoli, cagliari);
        QVERIFY2(league && league->date, "no Napoli - Cagliari on match day 6");
        const Meeting league_napoli{"league", qd::rt::format_dmy(*league->date), napoli, cagliari};
        const qd::archives::Match& other = program_.season.match_days[5].matches.front();
        const Meeting league_other{"league", qd::rt::format_dmy(*other.date), *other.home_team, *other.away_team};
        const int other_result = std::stoi(*other.ft_home) > std::stoi(*other.ft_away)    ? 2
                                 : std::stoi(*other.ft_home) == std::stoi(*other.ft_away) ? 3
                                                                                          : 4;
        // The events' grid columns (code - 1).
        constexpr int home_wins = 2, away_wins = 4, draw = 3, half_time_home = 5, half_time_draw = 6,
                      two_or_three_goals = 22, four_goals_or_more = 25;

        Case c;
        std::map<std::string, CupArchive> archives;
        switch (which) {
        case 0:
            archives = {{"prova", {"Coppa Prova", "2021/2022", ""}}};
            c.picks = {{league_napoli, home_wins, "1,50"},
                       {{"prova", "15/12/2021", napoli, cagliari}, away_wins, "5,00"},
                       {league_other, other_result, "2,10"}};
            c.second = {1, home_wins};
            break;
        case 1:
            archives = {{"cl1213", {"Uefa Champions League", "2012/2013", "openfootball/2012-13/uefa.cl.json"}},
                        {"cl1314", {"Uefa Champions League", "2013/2014", "openfootball/2013-14/uefa.cl.json"}}};
            // 24/10/2012 2-1 (1-1); 08/04/2014 2-0 (2-0).
            c.picks = {{league_other, other_result, "2,10"},
                       {{"cl1213", "24/10/2012", bvb, real}, half_time_draw, "2,20"},
                       {{"cl1314", "08/04/2014", bvb, real}, half_time_home, "3,40"}};
            c.second = {2, half_time_draw};
            break;
        default:
            archives = {{"cl1213", {"Uefa Champions League", "2012/2013", "openfootball/2012-13/uefa.cl.json"}}};
            // 24/10/2012 2-1, 06/11/2012 2-2, 24/04/2013 4-1, 30/04/2013 2-0.
            c.picks = {{league_other, other_result, "2,10"},
                       {{"cl1213", "24/10/2012", bvb, real}, two_or_three_goals, "1,90"},
                       {{"cl1213", "06/11/2012", real, bvb}, draw, "3,60"},
                       {{"cl1213", "24/04/2013", bvb, real}, four_goals_or_more, "4,50"},
                       {{"cl1213", "30/04/2013", real, bvb}, home_wins, "1,70"}};
            c.second = {3, two_or_three_goals};
            break;
        }
        for (const auto& [key, a] : archives) {
            const qd::test::CupSeason season =
                a.data_file.empty() ? typed_cup() : qd::test::load_cup_season(qd::test::shared_data_file(a.data_file));
            cup_files_[key] = qd::test::archive_cup(program_.dir->str(), a.competition, a.season, season);
        }
        qd::test::rebuild_lists(program_.dir->str());
        std::vector<Meeting> cup_meetings;
        for (const Pick& p : c.picks)
            if (p.meeting.archive != "league") cup_meetings.push_back(p.meeting);

        step_ = "the analysis";
        frmquadrivo* w = search(cup_meetings);
        QVERIFY2(w, qPrintable(program_.messages().join(" | ")));
        const std::vector<int> rows = rows_of(*w, c.picks);
        for (std::size_t i = 0; i < rows.size(); ++i)
            QVERIFY2(rows[i] > 0, qPrintable(QString::fromStdString(c.picks[i].meeting.home) + " not on the grid"));
        for (std::size_t i = 0; i < rows.size(); ++i)
            qd::test::price_event(*w, rows[i], c.picks[i].column, QString::number(20 + i), QString::number(300 + i),
                                  c.picks[i].odds);
        QTest::mouseClick(w->Command12, Qt::LeftButton);  // "Integrali"
        const Shown before = shown(*w);
        QCOMPARE(before.bets, QString("1"));
        QVERIFY2(before.check.startsWith("1 winners"), qPrintable(before.check));

        // What every printout must date: each match by its own meeting.
        std::set<QString> texts;
        std::multiset<std::pair<QString, QString>> dates;
        for (const Pick& p : c.picks) {
            texts.insert(grid_text(p.meeting.home, p.meeting.away));
            dates.insert({grid_text(p.meeting.home, p.meeting.away), QString::fromStdString(p.meeting.date)});
        }

        step_ = "the betting window saved and reopened";
        w = program_.save_leave_reopen<frmquadrivo>(w->Command9, "stessi", w->cmdesci,
                                                    qd::test::FootballProgram::Questions::None, "stessi",
                                                    "frmquadrivo");
        QVERIFY(w);
        const Shown after = shown(*w);
        expect_equal("the cells, counts, bets and check", after, before,
                     QString("shown\n    %1\n  saved\n    %2")
                         .arg(after.cells.join("\n    ") + "\n    " +
                                  QStringList{after.matches, after.events, after.bets, after.total_odds,
                                              after.scomposizione, after.check}
                                      .join(" / "),
                              before.cells.join("\n    ") + "\n    " +
                                  QStringList{before.matches, before.events, before.bets, before.total_odds,
                                              before.scomposizione, before.check}
                                      .join(" / ")));
        step_ = "the decomposition of the reopened system";
        const int n = static_cast<int>(c.picks.size());
        QVERIFY2(w->Cmdscomposizione->isEnabled(), qPrintable(wrong_.join("\n")));
        QTest::mouseClick(w->Cmdscomposizione, Qt::LeftButton);
        auto* s = qobject_cast<form_scomp*>(qd::ui::find_form("form_scomp"));
        QVERIFY(s);
        s->resize(1300, 740);
        expect("the real check", decomposition_check(*s, n), before.check);
        auto decomposition_dates = decomposition_printout(*s, texts);
        expect_equal("the summary's dates", decomposition_dates, dates,
                     "printed " + describe(decomposition_dates) + "; played " + describe(dates));

        step_ = "the decomposition saved and reopened";
        s = program_.save_leave_reopen<form_scomp>(s->cmdsalva, "stessid", s->cmdesci,
                                                   qd::test::FootballProgram::Questions::FromOthers, "stessid#",
                                                   "form_scomp");
        QVERIFY(s);
        s->resize(1300, 740);
        expect("the real check", decomposition_check(*s, n), before.check);
        decomposition_dates = decomposition_printout(*s, texts);
        expect_equal("the summary's dates", decomposition_dates, dates,
                     "printed " + describe(decomposition_dates) + "; played " + describe(dates));

        step_ = "the betting window reopened again, a second event on the later row of a pair";
        w = program_.reopen<frmquadrivo>(s->cmdesci, qd::test::FootballProgram::Questions::FromOthers, "stessi",
                                         "frmquadrivo");
        QVERIFY(w);
        // The event its twin row's meeting ended with: two bets, the one
        // with it lost, and a summary of blocks.
        qd::test::price_event(*w, rows_of(*w, c.picks)[c.second.first], c.second.second, "40", "400", "3,00");
        QTest::mouseClick(w->Command12, Qt::LeftButton);  // "Integrali"
        QCOMPARE(w->lblscomgen->text(), QString("2"));
        const Shown two_bets = shown(*w);
        QVERIFY2(two_bets.check.startsWith("1 winners"), qPrintable(two_bets.check));

        step_ = "two bets on the rows of a pair saved and reopened";
        w = program_.save_leave_reopen<frmquadrivo>(w->Command9, "stessidue", w->cmdesci,
                                                    qd::test::FootballProgram::Questions::None, "stessidue",
                                                    "frmquadrivo");
        QVERIFY(w);
        const Shown two_after = shown(*w);
        expect_equal("the cells, counts, bets and check", two_after, two_bets,
                     QString("shown\n    %1\n  saved\n    %2")
                         .arg(two_after.cells.join("\n    ") + "\n    " + two_after.bets + " / " + two_after.total_odds +
                                  " / " + two_after.check,
                              two_bets.cells.join("\n    ") + "\n    " + two_bets.bets + " / " + two_bets.total_odds +
                                  " / " + two_bets.check));
        const auto betting_dates = betting_printout(*w, texts);
        expect_equal("the summary's dates", betting_dates, dates,
                     "printed " + describe(betting_dates) + "; played " + describe(dates));

        QVERIFY2(wrong_.isEmpty(), qPrintable("\n" + wrong_.join("\n")));
    }
};

QTEST_MAIN(SameTeamsRowsTest)
#include "same_teams_rows_test.moc"
