// The football betting window offscreen: the choice lists after a search, and
// count, refresh, generation and link filter driven as its commands drive them.
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/choice_lists.h"
#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/program_language.h"
#include "tests/support/cents_of.h"

using namespace qd::betting;
using qd::betting::ui::frmquadrivo;
using qd::test::FixtureMatch;
using qd::ui::ScriptedUiServices;

namespace {

// Records the progress calls in order, so a test can look at the first caption and at the first
// and last bar position.
struct FakeChooser : qd::betting::ui::SearchProgressView {
    QStringList captions;
    std::vector<double> bars;
    void set_progress_captions(const QString& text) override { captions << text; }
    void set_progress_bars(double fraction) override { bars.push_back(fraction); }
};

// Stands in for the link editor with its 13 rows, numbered 0 to 12. The call count shows whether
// carica_partite() wrote to the editor at all.
struct FakeEditor : LinkEditorRows {
    std::vector<EditorLine> lines = std::vector<EditorLine>(13);
    int calls = 0;
    int editor_row_count() const override { return 13; }
    void set_editor_line(int row, const EditorLine& line) override {
        lines[static_cast<std::size_t>(row)] = line;
        ++calls;
    }
};

// The odds are pairs of event code and price text. The away team is the same for all matches, so
// the tests tell them apart by the home team.
FixtureMatch match_with(const char* home, std::vector<std::pair<int, std::string>> odds) {
    return {home, "Ospiti", std::move(odds), std::nullopt, std::nullopt};
}

// Gives n consecutive event codes from `first` at the same price. The tests using it look at the
// number of combinations, not at the winnings.
std::vector<std::pair<int, std::string>> events(int n, int first = 21) {
    std::vector<std::pair<int, std::string>> v;
    for (int i = 0; i < n; ++i) v.push_back({first + i, "1,10"});
    return v;
}

}  // namespace

// Drives the window the way its commands do, on a small working table instead of a real search.
// The usual path is open_window(), then controllo_scommesse_generate() to count,
// aggiorna_prospetto() to refresh the summary or genera() to build the bets, and then
// controllo_filtro() to thin them out. The results are read from the labels, the model and the
// recorded message boxes.
class FrmquadrivoTest : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    std::filesystem::path tmp_;

    // A window after a search over `matches`, as the search driver leaves it.
    frmquadrivo* open_window(const std::vector<FixtureMatch>& matches, const std::string& order = "\"171\" ASC") {
        qd::test::write_working_table(tmp_, matches);
        auto* w = new frmquadrivo;
        w->iniz();
        // Set before the table is opened, since the recordset is opened in this order. A
        // descending order lets a test tell grid order from match order.
        w->model().grid_order_by = order;
        w->open_working_table(tmp_.string());
        w->carica_quote();
        auto& counts = w->model().match_event_counts;
        // Counts are kept by match number from 1, so match i of the vector goes to i + 1. Set by
        // hand here, because no cell was clicked to raise them.
        for (std::size_t i = 0; i < matches.size(); ++i) counts[i + 1] = static_cast<int>(matches[i].odds.size());
        return w;
    }

private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        mod_var::program_folder = dir_->path().toStdString();
        mod_var::archive_folder = mod_var::program_folder + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        tmp_ = std::filesystem::path(dir_->path().toStdString()) / "tmp.mdb";
        // The conditions are program-wide state; left over from one test, they would filter the
        // bets of the next.
        mod_var::reset_system_conditions();
    }
    void cleanup() {
        scope_.reset();
        dir_.reset();
    }

    void carica_quote_fills_the_five_lists_once_per_search() {
        qd::test::write_working_table(tmp_, {match_with("Casa", {})});
        std::unique_ptr<frmquadrivo> w(new frmquadrivo);
        w->iniz();
        FakeChooser chooser;
        QElapsedTimer timer;
        timer.start();
        w->carica_quote(&chooser);
        // The time is logged for information and no check depends on it.
        qInfo() << "five lists filled in" << timer.elapsed() << "ms";
        QCOMPARE(w->cmbquota->ListCount(), 5502);
        QCOMPARE(w->cmbevento->ListCount(), 10001);
        QCOMPARE(w->cmbScomm->ListCount(), 2000);
        QCOMPARE(w->cmbbonus->ListCount(), 11901);
        QCOMPARE(w->cmbtassap->ListCount(), 21);
        QCOMPARE(w->cmbquota->Text(), QString("------"));
        QCOMPARE(w->cmbevento->Text(), QString("------"));
        QCOMPARE(w->cmbScomm->Text(), QString("1,00"));
        QCOMPARE(w->cmbbonus->Text(), QString("0,00"));
        QCOMPARE(w->cmbtassap->Text(), QString("0"));
        // The last of 11,901 entries has index 11900. In steps of 0,01 from 0,00 that is 119,00,
        // so the ends and the count agree.
        QCOMPARE(w->cmbbonus->List(11900), QString("119,00"));
        QVERIFY(w->cmbScomm->isHidden());
        QVERIFY(!w->cmbquota->isHidden());
        QCOMPARE(w->Label3_5->text(), QString("Lettura Parametri Scommesse"));
        QCOMPARE(chooser.captions.front(), QString("Inizializzazione Parametri Scommesse"));
        QCOMPARE(chooser.bars.front(), 0.0);
        QCOMPARE(chooser.bars.back(), 1.0);  // held at the end of the track
        // A saved index gives back the list's text.
        QCOMPARE(w->cmbquota->List(*choice_list_index(ChoiceList::Odds, "20,05")), QString("20,05"));
    }

    void count_refresh_generation_and_filter_give_the_summary() {
        // 1 and X, then 2, then GG and NG; the grid shows the matches reversed.
        std::unique_ptr<frmquadrivo> w(open_window({match_with("Alfa", {{3, "1,80"}, {4, "3,20"}}),
                                                    match_with("Gamma", {{5, "4,50"}}),
                                                    match_with("Epsilon", {{19, "1,75"}, {20, "2,00"}})},
                                                   "\"171\" DESC"));
        // Entry 10 puts 10 % on the stake, which is what separates the two totals below.
        w->cmbtassap->setListIndex(10);
        QVERIFY(w->controllo_scommesse_generate());
        w->aggiorna_prospetto();
        // Events are 2 + 1 + 2 = 5 on three matches, and the bets are their product, 2 x 1 x 2 =
        // 4.
        QCOMPARE(w->lbleventisel->text(), QString("5"));
        QCOMPARE(w->lblpartsel->text(), QString("3"));
        QCOMPARE(w->lblscomgen->text(), QString("4"));
        // Four bets at 1,00 make 4,00, and 10 % on top gives 4,40. The tag keeps the sum without
        // the addition.
        QCOMPARE(w->lbltotoalescomm_0->text(), QString("4,40"));
        QCOMPARE(QString::fromStdString(w->model().summary.total_tag), QString("4,00"));
        QVERIFY(w->Command12->isEnabled());
        QVERIFY(w->Command8->isEnabled());
        // The viewer stays closed and "Integrali" open until genera() has built bets; the count
        // alone does not build them when there is more than one.
        QVERIFY(!w->cmdvideo->isEnabled());
        QVERIFY(!w->Cmdscomposizione->isEnabled());
        QCOMPARE(w->Shape9->palette().color(QPalette::Window), QColor(255, 0, 0));

        // "Integrali": count, then generation in match order.
        QVERIFY(w->controllo_scommesse_generate());
        w->genera(0);
        const GeneratedBetList& bets = w->model().bets;
        // Two digits per event, joined in match order: "030519" is code 3 on Alfa, 5 on Gamma and
        // 19 on Epsilon. The last match varies fastest, although the grid runs the other way
        // round.
        QCOMPARE(bets.all_bet_event_codes(), (std::vector<std::string>{"030519", "030520", "040519", "040520"}));
        QCOMPARE(w->lblvinmin->text(), QString("14,18"));  // 1,80 x 4,50 x 1,75 = 14,175: to the even cent
        // The highest price of each match: 3,20 x 4,50 x 2,00 = 28,80.
        QCOMPARE(w->lblvinmax->text(), QString("28,80"));
        QCOMPARE(w->lblnumpartite->text(), QString("3"));
        QVERIFY(w->cmdvideo->isEnabled());
        QVERIFY(w->cmdtabulato->isEnabled());
        QVERIFY(w->Command13->isEnabled());
        QVERIFY(services_->calls_of("message_box").empty());
        // The grid's recordset kept its order.
        w->model().working_recordset.move_first();
        // The first record is still Epsilon, match 3, so the walk in match order has not disturbed
        // the descending order of the grid.
        QCOMPARE(QString::fromStdString(w->model().working_recordset.value("1").to_text()), QString("Epsilon"));

        // The link editor's rows, then a filter keeping "X" on the first match.
        FakeEditor editor;
        QVERIFY(w->carica_partite(editor));
        // All 13 rows are written, the ones without a match too, so that nothing of an earlier bet
        // stays in the editor.
        QCOMPARE(editor.calls, 13);
        // The editor is filled in match order, not in grid order, so Alfa comes first.
        QCOMPARE(QString::fromStdString(editor.lines[0].home_label), QString("Alfa"));
        QCOMPARE(editor.lines[0].items.size(), std::size_t{3});
        // Three matches fill rows 0 to 2, so row 3 is the first one left disabled.
        QVERIFY(!editor.lines[3].enabled);
        // A reference to the shared tables: what is set here is what controllo_filtro() reads.
        auto& t = link_condition_tables();
        t.link_panel_counts[0] = 1;
        t.link_panel_counts[1] = 1;
        t.link_hold_range[1][0] = t.link_hold_range[1][1] = 1;
        t.admitted_link_totals(1) = 1;
        // Code 4 is "X". Alfa is the one match that offers it, so of the four bets the two
        // starting with "04" have one hit and stay.
        t.and_panel_events[1][1][1] = 4;
        t.has_admitted_hit_counts[1][1] = -1;
        t.admitted_hit_counts[1][1][1] = 20;  // the kept state of one hit
        // One stake for each of the four bets, with index 0 unused. The filter must drop them, as
        // they no longer line up with the two bets left.
        w->model().bets.bet_stakes = qd::test::cents({0, 1, 1, 1, 1});
        w->controllo_filtro(0);
        QCOMPARE(w->model().bets.all_bet_event_codes(), (std::vector<std::string>{"040519", "040520"}));
        QVERIFY(w->model().bets.bet_stakes.empty());
        QCOMPARE(w->Label8_0->text(), QString("Scommesse Filtrate N. "));
        QCOMPARE(w->lblscomgen->text(), QString("2"));
        // Two bets at 1,00 plus 10 %: the total is worked out again from the filtered count.
        QCOMPARE(w->lbltotoalescomm_0->text(), QString("2,20"));
        // The window takes input again once the filter is done.
        QVERIFY(w->isEnabled());

        // A filter that keeps nothing leaves no bet behind the viewer.
        t.and_panel_events[1][1][1] = 65;
        w->controllo_filtro(0);
        QVERIFY(w->model().bets.empty());
        QVERIFY(!w->cmdvideo->isEnabled());
        QVERIFY(!w->cmdtabulato->isEnabled());
        QCOMPARE(w->lblscomgen->text(), QString(""));
        QCOMPARE(w->lbltotoalescomm_0->text(), QString(""));
    }

    void a_single_bet_is_generated_by_the_count_and_the_refresh() {
        std::unique_ptr<frmquadrivo> w(open_window({match_with("Alfa", {{9, "2,00"}}), match_with("Beta", {}),
                                                    match_with("Gamma", {{65, "15,00"}})}));
        // With one possible bet there is nothing to choose, so the count builds it at once without
        // a call to genera().
        QVERIFY(w->controllo_scommesse_generate());
        // Beta has no selection and adds nothing to the code: 9 on Alfa and 65 on Gamma give
        // "0965".
        QCOMPARE(w->model().bets.all_bet_event_codes(), std::vector<std::string>{"0965"});
        // Emptied by hand, so the bet found after the refresh must have been built by
        // aggiorna_prospetto() itself.
        w->model().bets = {};
        w->aggiorna_prospetto();
        QCOMPARE(w->model().bets.size(), std::size_t{1});
        // 2,00 x 15,00 = 30,00.
        QCOMPARE(w->lblvinmax->text(), QString("30,00"));
        // "Integrali" is off because the bet already exists; with several bets it stays on until
        // they are generated.
        QVERIFY(!w->Command12->isEnabled());
        QVERIFY(w->cmdvideo->isEnabled());
        QVERIFY(w->Cmdscomposizione->isEnabled());
        QCOMPARE(w->Shape9->palette().color(QPalette::Window), QColor(128, 128, 255));
    }

    void above_20000_bets_only_the_event_being_confirmed_is_withdrawn() {
        std::unique_ptr<frmquadrivo> w(open_window({match_with("A", events(10)), match_with("B", events(10)),
                                                    match_with("C", events(8)), match_with("D", events(5)),
                                                    match_with("E", events(5))}));
        // 10 x 10 x 8 x 5 x 5 is exactly 20,000, and it is accepted: the limit itself is still
        // allowed.
        QVERIFY(w->controllo_scommesse_generate());
        QCOMPARE(w->lblscomgen->text(), QString("20000"));

        // "Integrali" with 24,000 bets and no odds panel open: refused, nothing withdrawn.
        w->model().working_database.execute("UPDATE TMP SET \"135\" = '3,00' WHERE \"171\" = 5");
        QVERIFY(!w->controllo_scommesse_generate());
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        const auto box = services_->calls_of("message_box").front();
        QCOMPARE(box.title, QString("Quadrivo Orbis 2012"));
        QCOMPARE(box.text, QString("E' possibile generare un massimo di 20.000 scommesse integrali.\r\n"
                                   "Eliminare quindi uno o più eventi della scommessa."));
        QCOMPARE(box.buttons, qd::ui::vbInformation);
        // The label keeps the last accepted count, and the event stays in the table: with no
        // confirming_event the window cannot tell which selection to take back.
        QCOMPARE(w->lblscomgen->text(), QString("20000"));
        QVERIFY(!w->model().working_database.scalar("SELECT \"135\" FROM TMP WHERE \"171\" = 5").is_null());

        // While that event is being confirmed: it goes, and the count is back in step.
        w->model().match_event_counts[5] = 6;
        // Match number and event code of the selection under way; these tell the check which field
        // to clear.
        w->model().confirming_event = qd::betting::ui::ConfirmingEvent{5, 51};
        QVERIFY(!w->controllo_scommesse_generate());
        QVERIFY(w->model().working_database.scalar("SELECT \"135\" FROM TMP WHERE \"171\" = 5").is_null());
        QCOMPARE(w->model().match_event_counts[5], 5);
        // 10 + 10 + 8 + 5 + 5 = 38 events, the number before the sixth event of match 5.
        QCOMPARE(w->lbleventisel->text(), QString("38"));
        QCOMPARE(w->lblscomgen->text(), QString("20000"));
        // Cleared with the withdrawal; left set, a later refusal would take back an event that
        // nobody is confirming.
        QVERIFY(!w->model().confirming_event);
    }

    void the_payable_maximum_asks_and_goes_on_by_the_answer() {
        std::unique_ptr<frmquadrivo> w(open_window({match_with("Alfa", {{3, "2,00"}, {4, "3,00"}}),
                                                    match_with("Beta", {{5, "5,00"}})},
                                                   "\"171\" DESC"));
        // The wins are 2,00 x 5,00 = 10,00 and 3,00 x 5,00 = 15,00. A win equal to the limit
        // passes; the question comes when it is above.
        w->lblvincitamassima->setText("15");  // the highest win is exactly 15,00: no question
        QVERIFY(w->controllo_scommesse_generate());
        w->genera(0);
        QVERIFY(services_->calls_of("message_box").empty());
        QCOMPARE(w->lblvinmax->text(), QString("15,00"));

        // One euro less asks; No leaves the win range empty and "Integrali" enabled.
        w->lblvincitamassima->setText("14");
        services_->message_answers = {qd::ui::vbNo};
        w->genera(0);
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t{1});
        const auto box = services_->calls_of("message_box").front();
        QCOMPARE(box.title, QString("Quadrivo Orbis"));
        QCOMPARE(box.buttons, qd::ui::vbYesNo);
        QVERIFY(box.text.endsWith("Vuoi continuare lo stesso?"));
        QVERIFY(w->model().summary.generation_refused);
        QCOMPARE(w->lblvinmax->text(), QString(""));
        QVERIFY(w->Command12->isEnabled());
        QVERIFY(!w->cmdvideo->isEnabled());
        // The refusal breaks off the generation, but the recordset must still be usable and in
        // grid order: descending, so Beta comes first.
        w->model().working_recordset.move_first();
        QCOMPARE(QString::fromStdString(w->model().working_recordset.value("1").to_text()), QString("Beta"));
        // The link editor stays untouched after a refusal.
        FakeEditor editor;
        // carica_partite() asks the same question again after a refusal, so it needs an answer of
        // its own. On No it returns false before writing a row.
        services_->message_answers = {qd::ui::vbNo};
        QVERIFY(!w->carica_partite(editor));
        QCOMPARE(editor.calls, 0);

        // Yes goes on and is remembered.
        services_->message_answers = {qd::ui::vbYes};
        w->genera(0);
        QCOMPARE(w->lblvinmax->text(), QString("15,00"));
        QVERIFY(w->model().summary.max_win_accepted);
        // The number of boxes is taken before the second run; if it is unchanged afterwards, the
        // accepted answer was used and the question not repeated.
        const auto asked = services_->calls_of("message_box").size();
        w->genera(0);
        QCOMPARE(services_->calls_of("message_box").size(), asked);
    }

    void in_english_the_messages_and_captions_are_translated_but_event_texts_are_not() {
        // The language is switched before the window is built, so its captions are read from the
        // right texts.
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "inglese", QD_LANG_MDB), QString());
        std::unique_ptr<frmquadrivo> w(open_window({match_with("A", events(10)), match_with("B", events(10)),
                                                    match_with("C", events(8)), match_with("D", events(5)),
                                                    match_with("E", events(6))}));
        // Six events on the last match give 24,000 bets, so the first count already brings up the
        // message.
        QVERIFY(!w->controllo_scommesse_generate());
        const auto box = services_->calls_of("message_box").front();
        QCOMPARE(box.text, QString("At most 20,000 integral bets can be generated.\r\n"
                                   "Please remove one or more events from the bet."));
        QCOMPARE(w->Command12->text(), QString("Integral Bets"));
        QCOMPARE(w->Label8_0->text(), QString("Generated Bets No. "));
        // The event text stays as it is in both languages.
        QCOMPARE(frmquadrivo::evento_tipologia(29), std::string("Und./Over"));
        // The language is program-wide, so it is put back at the end of the test.
        QCOMPARE(qd::test::start_in_language(dir_->path().toStdString(), "italiano"), QString());
    }
};

// The class with Q_OBJECT is defined in this source file, so the moc output has to be included
// here, after the class.
QTEST_MAIN(FrmquadrivoTest)
#include "frmquadrivo_test.moc"
