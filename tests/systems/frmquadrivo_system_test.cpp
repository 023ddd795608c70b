// The football betting window's saved system, from a search over a real
// season: what the file records matches the window, and a save made while the
// odds panel is open records the buttons as they were before the panel.
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <filesystem>
#include <memory>

#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_search.h"
#include "betting/ui/frmquadrivo_systems.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "systems/system_files.h"
#include "tests/analysis/search_fixture.h"
#include "tests/archives/season_data.h"
#include "tests/support/test_support.h"

using qd::betting::ui::frmquadrivo;
using namespace qd::systems;

namespace {

// The widget and the chooser interface are one object, so chooser_window() can hand back the fake
// itself. The test fills state before Command6_Click reads it, and progress reports are dropped.
class FakeChooser : public QWidget, public qd::betting::ui::SearchChooser {
public:
    qd::analysis::ChooserState state;
    qd::analysis::ChooserState chooser_state() const override { return state; }
    QWidget* chooser_window() override { return this; }
    void set_progress_captions(const QString&) override {}
    void set_progress_bars(double) override {}
};

// Takes grid coordinates, which count the fixed rows and columns; the model's index does not, so
// they are subtracted. With two fixed rows, grid row 2 is model row 0.
void click_cell(frmquadrivo& w, int row, int col) {
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
    // Scrolling comes before visualRect: a cell outside the viewport would give a point the click
    // cannot land on.
    g.scrollTo(index);
    QTest::mouseClick(g.viewport(), Qt::LeftButton, {}, g.visualRect(index).center());
}

void type_with_enter(QComboBox* box, const QString& text) {
    box->setFocus();
    // The old text is selected so that the typed odds replace it instead of being added to it;
    // Return then confirms the entry.
    box->lineEdit()->selectAll();
    QTest::keyClicks(box->lineEdit(), text);
    QTest::keyClick(box->lineEdit(), Qt::Key_Return);
}

}  // namespace

class FrmquadrivoSystemTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

private slots:
    // Qt Test runs init before each test function and cleanup after it, so the globals in mod_var
    // point at a fresh folder each time.
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::archive_folder = dir_->str() + "/";
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    void cleanup() {
        // The scripted services go out of force first, while the temporary folder still exists.
        scope_.reset();
        dir_.reset();
    }

    void a_searched_system_is_recorded_as_the_window_shows_it() {
        const auto it1 = qd::test::shared_data_file("openfootball/2021-22/it.1.json");
        // QSKIP leaves the test function here, so a checkout without the shared data reports a
        // skip and not a failure.
        if (it1.empty()) QSKIP("shared test data missing: ../shared/data/openfootball");
        qd::test::archive_league(dir_->str(), "A", "2021/2022", qd::test::load_football_season(it1));
        qd::test::rebuild_lists(dir_->str());

        frmquadrivo w;
        w.iniz();
        FakeChooser chooser;
        qd::test::tick_league(chooser.state, dir_->str(), 0, "5");
        w.Command6_Click(chooser.state, &chooser);
        w.resize(1400, 900);
        w.show();
        // The clicks below are aimed by cell geometry, so the window must be laid out and on
        // screen before the first one.
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        click_cell(w, 2, 2);
        type_with_enter(w.cmbquota, "2.5");
        click_cell(w, 3, 2);
        type_with_enter(w.cmbquota, "3");
        click_cell(w, 3, 3);
        type_with_enter(w.cmbquota, "2");
        QTest::mouseClick(w.Command12, Qt::LeftButton);
        // The first match row has one event and the second has two, which makes 1 x 2 = 2 bets out
        // of three typed odds.
        QCOMPARE(w.model().bets.size(), std::size_t{2});

        // Links: one of one panel.
        auto& links = qd::betting::link_condition_tables();
        links.link_panel_counts[0] = 1;
        links.link_panel_counts[1] = 1;
        links.link_hold_range[1] = {1, 1};

        const FootballSystemFile before_panel = parse_football_system(
            write_football_system(qd::betting::ui::football_system_file(w)));
        QCOMPARE(before_panel.cells.size(), std::size_t{3});

        // The odds panel open: the buttons are all disabled meanwhile.
        const bool integrali_enabled = w.Command12->isEnabled();
        // Both enabled states are read before the click that opens the panel; read after it, they
        // would be the disabled ones and the comparison with the file would prove nothing.
        const bool esci_enabled = w.cmdesci->isEnabled();
        // This row has no odds yet and none are typed, so the panel opens without changing the two
        // bets checked further down.
        click_cell(w, 4, 2);
        QVERIFY(w.picquote->isVisible());
        QVERIFY(!w.cmdesci->isEnabled());

        const std::string bytes = write_football_system(qd::betting::ui::football_system_file(w));
        const FootballSystemFile f = parse_football_system(bytes);
        // Command12 is entry 2 of the saved buttons and cmdesci entry 12. The file must hold the
        // states from before the panel, although both are read back while it is open.
        QCOMPARE(f.buttons[2], integrali_enabled);
        QCOMPARE(f.buttons[12], esci_enabled);
        QVERIFY(!w.model().saved_button_states.empty());  // the panel still finds its memory

        QCOMPARE(f.leagues[0].tick, 1);
        QCOMPARE(f.leagues[0].match_day, std::string("5"));
        QCOMPARE(f.rows.size(), static_cast<std::size_t>(w.MSFlexGrid1->Rows() - 2));
        // The odds typed as "2.5" are saved as text with a comma and two decimals.
        QCOMPARE(f.rows[0].odds[0], std::optional<std::string>("2,50"));
        QCOMPARE(f.rows[0].match_number, std::optional<long long>(1));
        QCOMPARE(f.match_event_counts[0], 1);
        QCOMPARE(f.match_event_counts[1], 2);
        QVERIFY(f.win.has_value());
        QCOMPARE(f.bet_block->bets.size(), std::size_t{2});
        QCOMPARE(f.bet_block->match_events[1][0], 3);
        QCOMPARE(f.bet_block->match_events[1][1], 4);
        QVERIFY(f.links.has_value());
        QCOMPARE(f.cells[0].column, 2);
        QCOMPARE(f.cells[0].odds, std::optional<std::string>("2,50"));
        // Writing the parsed record again must give the same bytes, so parsing loses nothing that
        // the writer puts in the file.
        QCOMPARE(write_football_system(f), bytes);
    }
};

QTEST_MAIN(FrmquadrivoSystemTest)
#include "frmquadrivo_system_test.moc"
