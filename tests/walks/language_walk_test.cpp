// Walks in either interface language through the questions the betting
// windows ask once a link filter is set: every text the user reads on the
// way (the harness judges each message box and each window shown against
// the translation table) is in the language chosen.
#include <QtTest>
#include <QComboBox>

#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

struct Language {
    const char* name;              // "italiano", "inglese"
    const char* football_menu;     // the main menu's command of a new football bet
    const char* formula1_menu;     // and of a new Formula 1 bet
    const char* links_go_question;  // a part of the question before a change drops the links
};

const Language kLanguages[] = {
    {"italiano", "Gestione Scommesse > Calcio", "Gestione Scommesse > Formula 1 e Motomondiale",
     "Attenzione! La modifica, conferma o aggiunta di eventi comporta l'eliminazione dei quadri And/Link impostati."},
    {"inglese", "Betting Management > Football", "Betting Management > Formula 1 and MotoGP",
     "Warning! Changing, confirming or adding events deletes the And/Link panels set."},
};

// The program folder of a walk started in `language` (the file `lang` the
// program reads at its start).
void start_in(Walk& walk, const Language& l)
{
    std::ofstream(walk.folder() / "lang", std::ios::binary) << "\"" << l.name << "\"\r\n";
    walk.start();
}

int grid_row_of(const qd::ui::FlexGrid* g, const QString& first, int column = 0)
{
    for (int r = g->FixedRows(); r < g->Rows(); ++r)
        if (g->TextMatrix(r, column) == first) return r;
    return -1;
}

// The first event of the link editor's first row, admitted once: a link.
// "Applica Filtro" takes it to the betting window.
void set_a_link(Walk& walk, qd::ui::Form* links)
{
    auto* type = qobject_cast<QComboBox*>(walk.control(links, "cmbtipo_0"));
    if (!walk.check(type && type->count() > 1, "the link editor's first row offers its events")) return;
    walk.choose(type, type->itemText(1));
    walk.click_on(walk.control(links, "lblammessi_1"), "one admitted");
    walk.click(links, "cmdandlik_2");  // "Conferma"
    const QString name = links->objectName();
    walk.click(links, "Command1");  // "Applica Filtro"
    walk.check(!walk.loaded(name), "the link editor closes");
}

// With the bets of the chosen events in the betting window `window`: a link
// set in its link editor (`editor`), then `one_more_event`, which asks
// whether the links may go; "No" keeps the bets as the link left them.
void links_then_one_more_event(Walk& walk, const Language& l, const char* window, const char* editor,
                               const std::function<void()>& one_more_event)
{
    walk.step("a link over the bets");
    walk.click(walk.window(window), "Command8");  // "Filtro And/Link"
    qd::ui::Form* links = walk.window(editor);
    if (!walk.require(links, "the link editor opens")) return;
    set_a_link(walk, links);
    QWidget* bet = walk.window(window);
    if (!walk.require(bet, "the betting window is back")) return;

    walk.step("one more event: the links would go");
    const QString filtered = walk.text(bet, "lblscomgen");
    walk.expect_message(u(l.links_go_question), qd::ui::vbNo);
    one_more_event();
    walk.check_text(bet, "lblscomgen", filtered, "the bets stay as the link left them");
}

}  // namespace

class LanguageWalks : public QObject {
    Q_OBJECT

private slots:
    void links_question_football_data();
    void links_question_football();
    void links_question_formula1_data() { links_question_football_data(); }
    void links_question_formula1();
};

void LanguageWalks::links_question_football_data()
{
    QTest::addColumn<int>("language");
    for (int i = 0; i < static_cast<int>(std::size(kLanguages)); ++i) QTest::newRow(kLanguages[i].name) << i;
}

// The football betting window with a link set: one more event asks whether
// the links may go, in the interface language; "No" keeps them.
void LanguageWalks::links_question_football()
{
    QFETCH(int, language);
    const Language& l = kLanguages[language];
    Walk walk(QStringLiteral("links_question_football_%1").arg(l.name));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, l);

    walk.step(u(l.football_menu));
    walk.menu(u(l.football_menu));
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    WALK_REQUIRE(walk, chooser, "the analysis chooser opens");
    walk.click(chooser, "Option1_0");  // by match day
    walk.choose(walk.control(chooser, "cmbgior_camp_7"), "28");
    walk.choose(walk.control(chooser, "cmbgior_camp_9"), "29");
    walk.click(chooser, "cmdconferma_camp");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    WALK_REQUIRE(walk, bet, "the betting window opens with the statistics grid");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    WALK_REQUIRE(walk, grid, "the statistics grid");

    struct Pick {
        const char* home;
        int column;
        const char* odds;
    };
    auto pick = [&](const Pick& p) {
        walk.click_cell(grid, grid_row_of(grid, u(p.home)), p.column);
        QWidget* panel = walk.control(bet, "picquote");
        if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) return;
        walk.type(walk.control(bet, "cmbquota"), p.odds);
        walk.click(panel, "Command4");  // "Conferma"
    };
    walk.step("two events of Fc Metz, one of Sc Freiburg");
    for (const Pick& p : {Pick{"Fc Metz", 2, "1,85"}, Pick{"Fc Metz", 3, "3,40"}, Pick{"Sc Freiburg", 4, "2,05"}}) pick(p);
    walk.check_text(bet, "lblscomgen", "2", "the two bets of the chosen events");

    links_then_one_more_event(walk, l, "frmquadrivo", "form_ANDLINK2", [&] { pick({"Sc Freiburg", 3, "3,30"}); });
    WALK_FINISH(walk);
}

// The Formula 1 betting window with a link set: one more event asks the same.
void LanguageWalks::links_question_formula1()
{
    QFETCH(int, language);
    const Language& l = kLanguages[language];
    Walk walk(QStringLiteral("links_question_formula1_%1").arg(l.name));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    start_in(walk, l);

    walk.step(u(l.formula1_menu));
    walk.menu(u(l.formula1_menu));
    qd::ui::Form* picker = walk.window("Form_f1e");
    WALK_REQUIRE(walk, picker, "the grand prix picker opens");
    walk.click_item(picker->findChild<qd::ui::ListView*>("ListView1"), 1);
    walk.click(picker, "cmdconferma");
    qd::ui::Form* bet = walk.window("Form_f1g");
    WALK_REQUIRE(walk, bet, "the Formula 1 betting window opens");
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGridF1");
    WALK_REQUIRE(walk, grid, "the drivers grid");

    struct Pick {
        const char* driver;
        int column;  // 5 classified, 7 winner
        const char* code;
        const char* odds;
    };
    auto pick = [&](const Pick& p) {
        walk.click_cell(grid, grid_row_of(grid, u(p.driver), 3), p.column);
        QWidget* panel = walk.control(bet, "picquote2");
        if (!walk.check(panel && panel->isVisible(), "the odds panel opens on the clicked cell")) return;
        walk.type(walk.control(panel, "cmbevento2"), p.code);
        walk.type(walk.control(panel, "cmbquota2"), p.odds);
        walk.click(panel, "Command1");  // "Conferma"
    };
    walk.step("Vettel winning, Webber winning or classified");
    for (const Pick& p : {Pick{"Vettel", 7, "1001", "2,50"}, Pick{"Webber", 7, "1005", "6,00"},
                          Pick{"Webber", 5, "1005", "1,15"}})
        pick(p);
    walk.check_text(bet, "lblscomgen", "2", "the two bets of the chosen events");

    links_then_one_more_event(walk, l, "Form_f1g", "Form_f1h", [&] { pick({"Hamilton", 5, "1002", "1,20"}); });
    WALK_FINISH(walk);
}

QTEST_MAIN(LanguageWalks)
#include "language_walk_test.moc"
