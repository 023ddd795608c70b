// The link condition editors driven offscreen as a user drives them: from the
// football betting window, and from fake decomposition and Formula 1 hosts.
#include <QPointer>
#include <QtTest>

#include <QSpinBox>

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "betting/link_editor.h"
#include "betting/link_filter.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/link_editor_window.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "platform/ui/twips.h"
#include "tests/betting/working_table_fixture.h"
#include "tests/support/program_language.h"

using namespace qd::betting;
using namespace qd::betting::ui;
using qd::test::FixtureMatch;
using qd::ui::ScriptedUiServices;

namespace {

// The pairs hold an event code and its odds as Italian text with a decimal comma. Their order here
// does not fix the order of the editor's items: Gamma is given 5 before 3, yet its list shows
// event 5 as item 2.
FixtureMatch match_with(const char* home, std::vector<std::pair<int, std::string>> odds) {
    return {home, "Ospiti", std::move(odds), std::nullopt, std::nullopt};
}

// A host that records what the editor asks of it.
struct FakeHost : LinkEditorHost {
    int rows = 0;
    bool is_decomposition = false;
    std::vector<std::string> calls;
    // Starts as true so that a test expecting false passes only if apply_filter ran and found the
    // editor already gone.
    bool editor_loaded_at_apply = true;
    // To be set before the apply when editor_loaded_at_apply is to be read, because it tells the
    // host which form to look for.
    QString editor_name;
    int rows_in_play() const override { return rows; }
    bool decomposition() const override { return is_decomposition; }
    // Goes into the same list as "apply", so comparing the whole list also proves that the other
    // callback was not made.
    void editor_closed(bool links) override { calls.push_back(links ? "closed with links" : "closed without links"); }
    void apply_filter() override {
        // Sampled inside the callback, because after the test has waited the editor is closed
        // whichever came first.
        editor_loaded_at_apply = mod_dichiarazioni::is_form_loaded(editor_name);
        calls.push_back("apply");
    }
};

// A widget without the property gives an invalid QColor, which the blinking test reads as "no
// colour of its own".
QColor back_colour(const QWidget* w) { return w->property("qd_back_colour").value<QColor>(); }

void press(QWidget* w, Qt::MouseButton button = Qt::LeftButton) { QTest::mouseClick(w, button); }

// Stands for a choice made by the user. Index 0 is the "no event" item, so index 1 is the first
// event of the match.
void choose(qd::ui::ComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so it is emitted by
    // hand; otherwise a handler tied to it would not run.
    emit combo->activated(index);
}

}  // namespace

class LinkEditorWindowTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    // Shared with scope_, so the tests can script the answers and read the recorded calls while
    // the windows use the same object.
    std::shared_ptr<ScriptedUiServices> services_;
    // Keeps the scripted services installed for as long as it lives; it is released after the last
    // window.
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    MDIForm1* main_ = nullptr;
    // The working table lies in the temporary folder and is written anew by each betting_window
    // call.
    std::filesystem::path tmp_;

    // Builds the window in the order it depends on: the table is on disk before it is opened, the
    // odds are loaded after that, and the event counts are in place before the summary is
    // refreshed.
    frmquadrivo* betting_window(const std::vector<FixtureMatch>& matches) {
        qd::test::write_working_table(tmp_, matches);
        auto* w = qobject_cast<frmquadrivo*>(qd::shell::ui::create_window("frmquadrivo"));
        w->iniz();
        w->open_working_table(tmp_.string());
        w->carica_quote();
        auto& counts = w->model().match_event_counts;
        // The counts are numbered from 1, so match 0 fills counts[1]; three matches with two odds
        // each give 2 in places 1 to 3.
        for (std::size_t i = 0; i < matches.size(); ++i) counts[i + 1] = static_cast<int>(matches[i].odds.size());
        w->aggiorna_prospetto();
        // Qt calls a widget visible only when its ancestors are shown too, so a frame around the
        // window, if there is one, has to be shown as well.
        if (QWidget* frame = qd::ui::window_frame(w)) frame->show();
        w->show();
        return w;
    }
    static LinkEditorWindow* editor(const char* name) {
        // The cast gives null for a form of another class, so a caller should check the result
        // before touching its controls.
        return qobject_cast<LinkEditorWindow*>(qd::ui::find_form(name));
    }
    static LinkPopupWindow* popup(const char* name) { return qobject_cast<LinkPopupWindow*>(qd::ui::find_form(name)); }
    // The betting window of three matches and its link editor with link 1
    // made of two panels ("X" on Alfa and "GG" on Epsilon, one hit
    // admitted; "2" on Gamma, a run of one), its range not yet closed.
    LinkEditorWindow* editor_with_a_link(frmquadrivo** betting = nullptr) {
        // The matches become editor rows 0, 1 and 2 in this order, which is why cmbtipo[0], [1]
        // and [2] below are Alfa, Gamma and Epsilon.
        frmquadrivo* w = betting_window({match_with("Alfa", {{3, "1,80"}, {4, "3,20"}}),
                                         match_with("Gamma", {{5, "4,50"}, {3, "1,50"}}),
                                         match_with("Epsilon", {{19, "1,75"}, {20, "2,00"}})});
        if (betting) *betting = w;
        w->Command8_Click();
        LinkEditorWindow* e = editor("form_ANDLINK2");
        if (!e) return nullptr;
        // Item 2 on Alfa is event 4 ("X") and item 1 on Epsilon is event 19 ("GG"). Gamma stays
        // without an event in this panel.
        choose(e->cmbtipo[0], 2);
        choose(e->cmbtipo[2], 1);
        press(e->lblammessi[1], Qt::RightButton);
        // Stores the panel and moves on to a blank one, so the choices that follow belong to panel
        // 2. The same press after them leaves the range label at "da  2  a  2".
        press(e->cmdandlik[2]);
        choose(e->cmbtipo[1], 2);
        press(e->lblcosecutivi[1]);
        press(e->cmdandlik[2]);
        return e;
    }
    // Closes every open form. A pass may leave some behind, so passes repeat until the list is
    // empty; the bound of 20 keeps a form that will not go from hanging the run.
    void unload_all() {
        for (int guard = 0; guard < 20 && !qd::ui::Forms().empty(); ++guard) {
            // A copy, because unloading changes the list that would otherwise be walked.
            std::vector<qd::ui::Form*> forms = qd::ui::Forms();
            for (qd::ui::Form* f : forms) f->Unload();
            // Qt holds deferred deletes back until control returns to an event loop, so they are
            // sent explicitly here. This comes after the inner loop, whose copied pointers must
            // stay valid until it ends.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

private slots:
    // The order matters: services come before any window, the folders and language before the
    // translations are reloaded, and the form registrations before create_window can be asked for
    // a form by name.
    void initTestCase() {
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::program_folder = dir_.path().toStdString();
        // Unlike program_folder, this one carries its trailing slash.
        mod_var::archive_folder = mod_var::program_folder + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        tmp_ = std::filesystem::path(dir_.path().toStdString()) / "tmp.mdb";
        register_frmquadrivo();
        register_link_editors();
        main_ = new MDIForm1();
        main_->resize(1400, 1000);
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }
    // Child forms go first, then the main window, and the services last, so that whatever the
    // windows ask for while closing still finds them installed.
    void cleanupTestCase() {
        unload_all();
        delete main_;
        scope_.reset();
    }
    // The link conditions are global and outlive the editor, so without the reset a test would
    // open on the links of the one before it. Clearing the calls makes an empty message_box list
    // mean "no question in this test".
    void init() {
        mod_var::reset_system_conditions();
        services_->calls.clear();
        services_->message_answers.clear();
    }
    void cleanup() {
        unload_all();
        // Reached in another language after the tests that switch to English. The forms are
        // already unloaded by then, so the main window is switched back without them.
        if (mod_var::current_language != "italiano") QCOMPARE(qd::test::switch_language(*main_, "italiano"), QString());
    }

    // "Applica Filtro" while the range pop-up of "Chiudi Link" is still open:
    // the pop-up goes with the editor, nothing of it is left on the screen.
    void apply_takes_the_open_range_pop_up_with_the_editor() {
        frmquadrivo* w = nullptr;
        LinkEditorWindow* e = editor_with_a_link(&w);
        QVERIFY(e);
        // Opens the range pop-up without blocking: the test goes on at once and can still press
        // buttons of the editor behind it.
        press(e->cmdframelink_ok);
        LinkPopupWindow* p = popup("and_link2_tot2");
        QVERIFY(p && p->isVisible());
        QCOMPARE(p->Label1_2->text(), QString("Link n. 1"));
        QVERIFY(e->Command1->isEnabled());
        // A QPointer turns null when its object is deleted, so the check at the end can ask about
        // the pop-up without reading freed memory.
        QPointer<LinkPopupWindow> left(p);
        press(e->Command1);  // "Applica Filtro"
        // The editor closes through the event loop, so this waits for it. The pop-up is then
        // checked without a wait: it must be gone by the time the editor is.
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("form_ANDLINK2"));
        QVERIFY(!mod_dichiarazioni::is_form_loaded("and_link2_tot2"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either outcome is accepted, destroyed or merely hidden; what counts is that nothing
        // stays visible.
        QVERIFY(!left || !left->isVisible());
        QVERIFY(w->isVisible());
    }

    // Escape in the range pop-up of "Chiudi Link" leaves it as its
    // "Annulla" does: the range stays as it was, the editor stays.
    void escape_leaves_the_range_pop_up_as_its_annulla_does() {
        LinkEditorWindow* e = editor_with_a_link();
        QVERIFY(e);
        const QString range = e->lblnlink->text();
        press(e->cmdframelink_ok);
        LinkPopupWindow* p = popup("and_link2_tot2");
        QVERIFY(p && p->isVisible() && p->frame1->isVisible());
        // cmdandlik[0] of the pop-up is its "Annulla" button. Escape has to arrive as exactly one
        // click on it, so the keyboard and the mouse share one way out.
        QSignalSpy cancels(p->cmdandlik[0], &QAbstractButton::clicked);
        // Gives the pop-up a change to discard. Were the value left alone, an unchanged range
        // afterwards would prove nothing.
        p->UpDown1->setValue(1);
        p->activateWindow();
        // Keys go to the focus widget, and Qt reports one only within the active window, so
        // activation is forced and awaited before the focus is set.
        QApplication::setActiveWindow(p);
        QVERIFY(QTest::qWaitForWindowActive(p));
        // The focus is put on the number field so that Escape is pressed inside a child control,
        // as it would be by a user who has just edited the range.
        p->UpDown1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(cancels.count(), 1);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("and_link2_tot2"));
        QCOMPARE(e->lblnlink->text(), range);
        QVERIFY(mod_dichiarazioni::is_form_loaded("form_ANDLINK2"));
    }

    // Follows one whole session: two panels in link 1, a range, a second link, the totals, the
    // apply and the reopening. Each stage relies on what the one before it stored, so the steps
    // cannot be reordered.
    void betting_window_builds_two_links_with_a_range_and_totals_and_applies() {
        frmquadrivo* w = betting_window({match_with("Alfa", {{3, "1,80"}, {4, "3,20"}}),
                                         match_with("Gamma", {{5, "4,50"}, {3, "1,50"}}),
                                         match_with("Epsilon", {{19, "1,75"}, {20, "2,00"}})});
        QCOMPARE(w->lblpartsel->text(), QString("3"));
        w->Command8_Click();
        LinkEditorWindow* e = editor("form_ANDLINK2");
        QVERIFY(e);
        QVERIFY(e->isVisible());
        QVERIFY(!w->isVisible());
        // Applying needs at least one stored panel; the button is checked again as soon as the
        // first one is stored.
        QVERIFY(!e->Command1->isEnabled());
        QCOMPARE(e->lblpartite[0]->text(), QString("Alfa"));
        // The "no event" item and the two events of Alfa. With three matches, rows 0 to 2 are open
        // and row 3 is the first closed one.
        QCOMPARE(e->cmbtipo[0]->count(), 3);
        QCOMPARE(e->cmbtipo[0]->itemText(2), QString(" R.F.(90°) - X"));
        QVERIFY(!e->cmbtipo[3]->isEnabled());
        QCOMPARE(e->lblpartite[6]->text(), QString(". . . . . ."));
        // Green marks the place where the next new link goes. It is on link 1 now, moves to link 2
        // when link 1 is closed, and is on link 3 when the editor is reopened with two links.
        QCOMPARE(back_colour(e->cmd_link[0]), QColor(0, 255, 0));
        QVERIFY(!e->cmd_link[1]->isEnabled());
        QCOMPARE(e->Label2->text(), QString("0"));
        QCOMPARE(e->Label1_2->text(), QString("Link n.  1"));
        // Copied before the apply replaces the window's bets, so that the expected result can be
        // computed from the unfiltered list.
        const GeneratedBetList regenerated = w->model().bets;

        // Link 1, panel 1: "X" on Alfa and "GG" on Epsilon, one hit admitted.
        choose(e->cmbtipo[0], 2);
        choose(e->cmbtipo[2], 1);
        // Two rows name an event, so 0, 1 or 2 hits are possible; place 3 shows dots because a
        // third hit cannot happen.
        QCOMPARE(e->lblammessi[2]->text(), QString("2"));
        QCOMPARE(e->lblammessi[3]->text(), QString("..."));
        press(e->lblammessi[3]);  // unavailable: nothing
        // The events alone do not make a panel: storing it also needs an admitted count, which the
        // next press gives.
        QVERIFY(!e->cmdandlik[2]->isEnabled());
        press(e->lblammessi[1], Qt::RightButton);
        QCOMPARE(back_colour(e->lblammessi[1]), QColor(255, 255, 0));
        QVERIFY(e->cmdandlik[2]->isEnabled());
        // A link can be closed only once it has a stored panel; the choices on the screen do not
        // count yet.
        QVERIFY(!e->cmdframelink_ok->isEnabled());
        press(e->cmdandlik[2]);
        QCOMPARE(e->Framepiumeno->text(), QString("And  2"));
        // Until the user sets a range, it asks for all the panels: 1 to 1 after the first panel, 2
        // to 2 after the second.
        QCOMPARE(e->lblnlink->text(), QString("da  1  a  1"));
        QVERIFY(e->Command1->isEnabled());
        // Panel 2: "2" on Gamma (its events in column order: "1", "2"), run of one admitted.
        QCOMPARE(e->cmbtipo[1]->itemText(2), QString(" R.F.(90°) - 2"));
        choose(e->cmbtipo[1], 2);
        // Admits a run without admitting any hit count, so the stored panel must have its run flag
        // set and its hit flag clear.
        press(e->lblcosecutivi[1]);
        press(e->cmdandlik[2]);
        QCOMPARE(e->lblnlink->text(), QString("da  2  a  2"));
        QCOMPARE(e->Label2->text(), QString("1"));

        // "Chiudi Link": the range 1..2.
        press(e->cmdframelink_ok);
        LinkPopupWindow* p = popup("and_link2_tot2");
        QVERIFY(p && p->isVisible());
        QVERIFY(p->frame1->isVisible() && !p->Frame2->isVisible());
        QCOMPARE(p->Label1_2->text(), QString("Link n. 1"));
        // The upper bound cannot go past the number of panels in the link, here 2.
        QCOMPARE(p->UpDown2->maximum(), 2);
        // Lowers the first bound from 2 to 1 and leaves the second, so the link now holds when
        // either panel holds or both do.
        p->UpDown1->setValue(1);
        QCOMPARE(p->Label1_0->text(), QString("1"));
        press(p->cmdframelink_ok);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("and_link2_tot2"));
        QCOMPARE(e->lblnlink->text(), QString("da  1  a  2"));
        QCOMPARE(back_colour(e->cmd_link[0]), QColor(255, 255, 192));
        QCOMPARE(back_colour(e->cmd_link[1]), QColor(0, 255, 0));
        QVERIFY(e->cmd_link[1]->isEnabled());

        // Link 2: "1" on Alfa admitted zero times (the bet does not play it).
        press(e->cmd_link[1]);
        QCOMPARE(e->Label1_2->text(), QString("Link n.  2"));
        choose(e->cmbtipo[0], 1);
        // Zero hits is a real condition, distinct from having none: with the single event "1" on
        // Alfa, a bet passes this panel only if it does not play it.
        press(e->lblammessi[0]);
        press(e->cmdandlik[2]);

        // "T- Link": totals 1 and 2 admitted.
        press(e->cmdandlik[1]);
        p = popup("and_link2_tot2");
        QVERIFY(p && p->Frame2->isVisible() && !p->frame1->isVisible());
        // Two links allow totals 0, 1 and 2, so place 3 is greyed out. The confirm button stays
        // disabled until some total is chosen.
        QCOMPARE(back_colour(p->lbltotrec[3]), QColor(128, 128, 128));
        QVERIFY(!p->Command1->isEnabled());
        press(p->lbltotrec[1]);
        press(p->lbltotrec[2]);
        press(p->Command1);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("and_link2_tot2"));
        QCOMPARE(e->Label1_2->text(), QString("Link n.  2"));  // the current link stays through activation
        // Back in the editor, pale green marks an admitted total and grey one that is not.
        QCOMPARE(back_colour(e->lbltlink[1]), QColor(192, 255, 192));
        QCOMPARE(back_colour(e->lbltlink[0]), QColor(224, 224, 224));

        // Apply: no question, the editor closes and the window filters.
        press(e->Command1);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("form_ANDLINK2"));
        QVERIFY(services_->calls_of("message_box").empty());
        QVERIFY(w->isVisible());
        const LinkConditionTables& t = link_condition_tables();
        // Place 0 holds the number of links and the places from 1 hold the panels of each link:
        // two links, with two panels and one.
        QCOMPARE(t.link_panel_counts[0], std::int16_t{2});
        QCOMPARE(t.link_panel_counts[1], std::int16_t{2});
        QCOMPARE(t.link_panel_counts[2], std::int16_t{1});
        // The pair is the lowest and highest number of panels that must hold. Link 1 has the
        // chosen 1 to 2; link 2 was never closed by hand and keeps 1 as its upper bound.
        QCOMPARE(t.link_hold_range[1][0], std::int16_t{1});
        QCOMPARE(t.link_hold_range[1][1], std::int16_t{2});
        QCOMPARE(t.link_hold_range[2][1], std::int16_t{1});
        // The indexes are link, panel and row, all from 1. Alfa is row 1, Gamma row 2 and Epsilon
        // row 3, so "GG" on Epsilon in the first panel is [1][1][3] = 19.
        QCOMPARE(t.and_panel_events[1][1][1], std::int16_t{4});
        QCOMPARE(t.and_panel_events[1][1][3], std::int16_t{19});
        QCOMPARE(t.and_panel_events[1][2][2], std::int16_t{5});
        QCOMPARE(t.and_panel_events[2][1][1], std::int16_t{3});
        QCOMPARE(t.admitted_hit_counts[1][1][1], std::int16_t{1});
        // The flags are -1 for yes and 0 for no. Panel 2 was given a run and no hit count, so only
        // its run flag is set.
        QCOMPARE(t.has_admitted_hit_counts[1][2], std::int16_t{0});
        QCOMPARE(t.has_admitted_run_lengths[1][2], std::int16_t{-1});
        // An admitted total is stored as its own number; 100 marks one that is not admitted, as
        // with total 0 here.
        QCOMPARE(t.admitted_link_totals(1), std::int16_t{1});
        QCOMPARE(t.admitted_link_totals(2), std::int16_t{2});
        QCOMPARE(t.admitted_link_totals(0), std::int16_t{100});
        // Runs the filter directly on the saved list, with the 13 rows of the betting editor, to
        // get the result the window must show.
        const GeneratedBetList direct = keep_bets(regenerated, passing_bets(regenerated, t, FilterOptions{13, true}));
        QVERIFY(!direct.empty());
        // The conditions must drop some bets and keep some; otherwise a window that ignored them,
        // or emptied its list, could still match.
        QVERIFY(direct.size() < regenerated.size());
        QCOMPARE(w->model().bets.all_bet_event_codes(), direct.all_bet_event_codes());

        // Reopening shows the stored conditions from link 1, panel 1.
        w->Command8_Click();
        // The first editor was closed by the apply, so the pointer has to be looked up again.
        e = editor("form_ANDLINK2");
        QVERIFY(e);
        QCOMPARE(e->Label2->text(), QString("2"));
        QCOMPARE(e->lblnlink->text(), QString("da  1  a  2"));
        QCOMPARE(e->Label1_2->text(), QString("Link n.  1"));
        QCOMPARE(e->cmbtipo[0]->currentIndex(), 2);
        QCOMPARE(e->cmbtipo[2]->currentIndex(), 1);
        QCOMPARE(back_colour(e->lblammessi[1]), QColor(255, 255, 0));
        QCOMPARE(back_colour(e->cmd_link[2]), QColor(0, 255, 0));
        QVERIFY(e->cmdandlik[3]->isEnabled());
        QVERIFY(e->Command1->isEnabled());
        // Steps to the next panel of the link, which is panel 2, and shows its stored event and
        // run.
        press(e->cmdandlik[3]);
        QCOMPARE(e->cmbtipo[1]->currentIndex(), 2);
        QCOMPARE(back_colour(e->lblcosecutivi[1]), QColor(255, 255, 0));
    }

    void exit_asks_only_with_links_and_no_apply() {
        frmquadrivo* w = betting_window({match_with("Alfa", {{3, "1,80"}, {4, "3,20"}}),
                                         match_with("Gamma", {{5, "4,50"}})});
        w->Command8_Click();
        LinkEditorWindow* e = editor("form_ANDLINK2");
        // Button 8 leaves the editor. Nothing has been stored yet, so no question may appear.
        press(e->cmdandlik[8]);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("form_ANDLINK2"));
        QVERIFY(services_->calls_of("message_box").empty());
        QVERIFY(w->isVisible());

        w->Command8_Click();
        e = editor("form_ANDLINK2");
        choose(e->cmbtipo[0], 1);
        press(e->lblammessi[1]);
        press(e->cmdandlik[2]);
        // The answer is queued before the press, because the question is put and answered while
        // the press is being handled.
        services_->message_answers = {qd::ui::vbNo};
        press(e->cmdandlik[8]);
        QCOMPARE(services_->calls_of("message_box").back().text, QString("Uscire senza applicare il filtro?"));
        QCOMPARE(services_->calls_of("message_box").back().title, QString("Quadrivo Orbis 2012"));
        // "No" must cancel the exit, leaving the same editor open for the second attempt.
        QVERIFY(mod_dichiarazioni::is_form_loaded("form_ANDLINK2"));
        QVERIFY(e->isVisible());
        services_->message_answers = {qd::ui::vbYes};
        press(e->cmdandlik[8]);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("form_ANDLINK2"));
        QVERIFY(w->isVisible());
        QCOMPARE(link_condition_tables().link_panel_counts[1], std::int16_t{1});  // leaving keeps what was stored
    }

    void delete_link_question_and_blinking_confirm() {
        auto host = std::make_shared<FakeHost>();
        host->rows = 2;
        auto* e = qobject_cast<LinkEditorWindow*>(qd::shell::ui::create_window("form_ANDLINK2"));
        e->set_host(host);
        // The rows are filled by hand, so no betting window or working table is needed. Each list
        // begins with the "no event" item of code 0, followed by the single event that choose(...,
        // 1) picks.
        e->set_editor_line(0, EditorLine{"", {{kNoEventItem, 0}, {editor_item_text(3), 3}}, "A", "B", "", true});
        e->set_editor_line(1, EditorLine{"", {{kNoEventItem, 0}, {editor_item_text(4), 4}}, "C", "D", "", true});
        if (QWidget* frame = qd::ui::window_frame(e)) frame->show();
        e->show();
        QVERIFY(e->Timerled->isActive());
        QCOMPARE(e->Timerled->interval(), 500);
        choose(e->cmbtipo[0], 1);
        press(e->lblammessi[0]);
        // Ticks are called directly instead of waiting 500 ms for each. While the store button is
        // enabled they alternate between red and no colour.
        e->Timerled_Timer();
        QCOMPARE(back_colour(e->cmdandlik[2]), QColor(255, 0, 0));
        e->Timerled_Timer();
        QVERIFY(!back_colour(e->cmdandlik[2]).isValid());
        // This third tick turns the button red again, so the press that follows disables it in the
        // lit phase. The next tick must then clear the colour, or a disabled button would stay
        // red.
        e->Timerled_Timer();
        press(e->lblammessi[0]);  // disabled again
        QVERIFY(!e->cmdandlik[2]->isEnabled());
        e->Timerled_Timer();
        QVERIFY(!back_colour(e->cmdandlik[2]).isValid());

        press(e->lblammessi[1]);
        press(e->cmdandlik[2]);
        // "No" must leave the link stored, which the count of 1 confirms; the same press answered
        // "Yes" then removes it.
        services_->message_answers = {qd::ui::vbNo};
        press(e->cmdandlik[6]);
        QCOMPARE(link_condition_tables().link_panel_counts[0], std::int16_t{1});
        QCOMPARE(services_->calls_of("message_box").back().text,
                 QString("Attenzione questa operazione eliminerà l'intero Link in linea. Conferma?"));
        services_->message_answers = {qd::ui::vbYes};
        press(e->cmdandlik[6]);
        QCOMPARE(link_condition_tables().link_panel_counts[0], std::int16_t{0});
        // With its only link gone, the editor is back in its opening state: nothing to apply,
        // store or step through, and the green mark on link 1 again.
        QCOMPARE(e->Label2->text(), QString("0"));
        QVERIFY(!e->Command1->isEnabled());
        QVERIFY(!e->cmdandlik[2]->isEnabled());
        QVERIFY(!e->cmdandlik[3]->isEnabled());
        QVERIFY(!e->cmdandlik[4]->isEnabled());
        QCOMPARE(back_colour(e->cmd_link[0]), QColor(0, 255, 0));
    }

    void decomposition_editor_filters_through_its_host_after_closing() {
        auto host = std::make_shared<FakeHost>();
        host->rows = 3;
        host->is_decomposition = true;
        // Lets the fake host look for this editor, and no other, at the moment apply_filter is
        // called.
        host->editor_name = "form_ANDLINK";
        auto* e = qobject_cast<LinkEditorWindow*>(qd::shell::ui::create_window("form_ANDLINK"));
        QVERIFY(e);
        e->set_host(host);
        const int codes[] = {3, 19, 29};
        // Fills all twenty rows: the first three open, with one event each, and the other
        // seventeen closed with the label of a closed row.
        for (int r = 0; r < 20; ++r) {
            EditorLine line;
            if (r < 3) {
                line.caption = editor_item_text(codes[r]);
                line.home_label = "Casa";
                line.away_label = "Fuori";
                line.percentage = "45,5";
            } else {
                line.enabled = false;
                line.home_label = line.away_label = kClosedRowLabel;
            }
            e->set_editor_line(r, line);
        }
        e->Command1->setText(qd::shell::ui::tr_text("Applicazione"));
        if (QWidget* frame = qd::ui::window_frame(e)) frame->show();
        e->show();
        // This editor offers one tick box a row where the betting one has a list, since each row
        // carries a single event.
        QCOMPARE(e->ChTipo.size(), std::size_t{20});
        QCOMPARE(e->ChTipo[0]->text(), QString(" R.F.(90°) - 1"));
        QCOMPARE(e->ChTipo[5]->text(), QString(" . . . . . . "));
        // The labels run in blocks of twenty: home names from 0, away names from 20, percentages
        // from 40. Index 40 is therefore the percentage of the first row.
        QCOMPARE(e->lblpartite[40]->text(), QString("45,5"));
        QCOMPARE(e->lblammessi.size(), std::size_t{22});
        // The header double click ticks the three rows in play.
        emit e->nmnm_0->doubleClicked();
        QVERIFY(e->ChTipo[0]->isChecked() && e->ChTipo[2]->isChecked());
        QVERIFY(!e->ChTipo[3]->isChecked());
        QCOMPARE(e->lblammessi[3]->text(), QString("3"));
        press(e->lblammessi[3]);
        // Place 21 lies past the twenty rows and can never be reached as a number of hits, so
        // pressing it has to leave it grey.
        press(e->lblammessi[21]);
        QCOMPARE(back_colour(e->lblammessi[21]), QColor(128, 128, 128));
        press(e->cmdandlik[2]);
        // Refers to the shared tables, not to a copy, so the checks made after the editor has
        // closed read the current values.
        const LinkConditionTables& t = link_condition_tables();
        QCOMPARE(t.and_panel_events[1][1][2], std::int16_t{19});
        QCOMPARE(t.and_panel_events[1][1][3], std::int16_t{29});
        QCOMPARE(t.admitted_hit_counts[1][1][3], std::int16_t{3});
        // The last real place, 20 hits, still has 500, the mark of a count not admitted: the press
        // on label 21 did not spill into it.
        QCOMPARE(t.admitted_hit_counts[1][1][20], std::int16_t{500});
        press(e->Command1);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("form_ANDLINK"));
        // Applying calls the host exactly once and does not also report the editor as closed.
        QCOMPARE(host->calls, (std::vector<std::string>{"apply"}));
        QVERIFY(!host->editor_loaded_at_apply);
        QCOMPARE(t.admitted_link_totals(1), std::int16_t{1});  // the default total

        // Leaving after the last link went: the host clears its filtered counts.
        host->calls.clear();
        // No rows are given this time: the link stored by the first editor is still in the tables,
        // and that is what the buttons act on.
        e = qobject_cast<LinkEditorWindow*>(qd::shell::ui::create_window("form_ANDLINK"));
        e->set_host(host);
        e->show();
        press(e->cmdandlik[7]);  // "Elimina And" on the only panel deletes the link
        QCOMPARE(t.link_panel_counts[0], std::int16_t{0});
        QCOMPARE(t.admitted_link_totals(1), std::int16_t{1});  // kept by Elimina And
        // No link is left, so the editor leaves without a question and tells the host so through
        // the false argument.
        press(e->cmdandlik[8]);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("form_ANDLINK"));
        QCOMPARE(host->calls, (std::vector<std::string>{"closed without links"}));
    }

    // The editor's rows name each event as the betting window's grid does,
    // in the user's language, and a chosen event keeps its code.
    void betting_editor_rows_show_events_in_the_users_language() {
        // Runs on every way out, a failed check included. The windows are unloaded first, then the
        // language file goes, and the translations are reloaded without it.
        const auto back_to_italian = qScopeGuard([this] {
            unload_all();
            QFile::remove(dir_.path() + "/lang.mdb");
            mod_var::reload_translations();
        });
        struct Case {
            const char* language;
            const char *x, *gg;
        };
        // The first event reads differently in the two languages while the second reads the same,
        // so both a translated and an unchanged text are covered.
        for (const Case& c : {Case{"italiano", " R.F.(90°) - X", " GG/NG     - GG"},
                              Case{"inglese", " F.T.(90') - X", " GG/NG     - GG"}}) {
            QCOMPARE(qd::test::switch_language(*main_, c.language, QD_LANG_MDB), QString());
            frmquadrivo* w = betting_window({match_with("Alfa", {{3, "1,80"}, {4, "3,20"}}),
                                             match_with("Epsilon", {{19, "1,75"}, {20, "2,00"}})});
            w->Command8_Click();
            LinkEditorWindow* e = editor("form_ANDLINK2");
            QVERIFY(e);
            QCOMPARE(e->cmbtipo[0]->itemText(2), QString::fromUtf8(c.x));
            QCOMPARE(e->cmbtipo[1]->itemText(1), QString::fromUtf8(c.gg));
            choose(e->cmbtipo[0], 2);
            // Whatever its text, the item chosen must still give event 4, the code the filter
            // compares.
            QCOMPARE(e->state().rows[0].chosen_code(), 4);
            // Unloaded inside the loop so that the next language starts with no window built in
            // the previous one.
            unload_all();
        }
    }

    void formula_1_editor_in_english_writes_its_range_in_english() {
        QCOMPARE(qd::test::switch_language(*main_, "inglese", QD_LANG_MDB), QString());
        auto host = std::make_shared<FakeHost>();
        host->rows = 2;
        // Translated after the switch to English, because the lists must hold the texts in the
        // language in use.
        const std::string classified = mod_var::translate_text("Classificato");
        const std::string winner = mod_var::translate_text("Vincente GP");
        QCOMPARE(QString::fromStdString(classified), QString("Classified"));
        // A Formula 1 decomposition window opens the editor, captioning "Applica Filtro" "Applicazione".
        auto* e = qobject_cast<LinkEditorWindow*>(open_link_editor(
            "Form_f1h", host,
            [&](LinkEditorRows& rows) {
                rows.set_editor_line(0, EditorLine{"", {{kNoEventItem, 0}, {classified, 4}, {winner, 6}}, "Pilota",
                                                   "Squadra", "", true});
                rows.set_editor_line(1, EditorLine{"", {{kNoEventItem, 0}, {winner, 6}}, "Altro", "Squadra", "", true});
                return true;
            },
            "Applicazione"));
        QVERIFY(e && e->isVisible());
        QVERIFY(!e->Command1->isEnabled());
        QCOMPARE(e->Command1->text(), QString("Apply"));
        // A callback that returns false refuses the opening. The caller gets null, and the editor
        // already open under that name must survive the attempt.
        QVERIFY(!open_link_editor("Form_f1h", host, [](LinkEditorRows&) { return false; }));
        QVERIFY(mod_dichiarazioni::is_form_loaded("Form_f1h"));
        QCOMPARE(qd::ui::find_form("Form_f1h"), static_cast<qd::ui::Form*>(e));  // the refused one left nothing
        QCOMPARE(e->cmdandlik[7]->text(), QString("Delete"));
        // The two rows list different events, so the winner is item 2 in the first and item 1 in
        // the second. Both carry code 6, which is what gets stored.
        choose(e->cmbtipo[0], 2);
        choose(e->cmbtipo[1], 1);
        press(e->lblammessi[2]);
        press(e->cmdandlik[2]);
        QCOMPARE(e->lblnlink->text(), QString("from  1  to  1"));
        QCOMPARE(e->Label1_2->text(), QString("Link no.  1"));
        QCOMPARE(link_condition_tables().and_panel_events[1][1][1], std::int16_t{6});
        // Storing moved on to a blank second panel; this button goes back to the first, which is
        // rebuilt from the stored codes.
        press(e->cmdandlik[4]);
        QCOMPARE(e->cmbtipo[0]->currentIndex(), 2);  // the stored code finds its translated entry
        press(e->Command1);
        QTRY_VERIFY(!mod_dichiarazioni::is_form_loaded("Form_f1h"));
        QCOMPARE(host->calls, (std::vector<std::string>{"apply"}));
        QFile::remove(dir_.path() + "/lang.mdb");
    }
};

QTEST_MAIN(LinkEditorWindowTest)
#include "link_editor_window_test.moc"
