#pragma once
// What the Formula 1 betting window's offscreen tests share: a scratch
// program folder with a small 2011 season (one race run, one to come), the
// main window, and the betting window reached from the menu through the
// grand-prix picker, with helpers to choose events on its grid.
#include <QtTest>

#include <memory>
#include <string>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/ui/Form_f1.h"
#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/f1_standings_commands.h"
#include "platform/db/db.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/support/program_language.h"

namespace qd::test {

using namespace qd::archives;

class F1BettingWindowFixture {
protected:
    using Form_f1g = qd::betting::ui::Form_f1g;
    using Form_f1e = qd::f1analysis::ui::Form_f1e;
    using ScriptedUiServices = qd::ui::ScriptedUiServices;

    std::unique_ptr<QTemporaryDir> dir_;
    std::shared_ptr<ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;
    std::string folder_;
    MDIForm1* main_ = nullptr;

    QStringList messages() const {
        QStringList out;
        for (const auto& c : services_->calls_of("message_box")) out << c.text;
        return out;
    }
    template <class W>
    static W* form(const char* name) {
        return qobject_cast<W*>(qd::ui::find_form(name));
    }
    // A Formula 1 season with one race run and one to come (five drivers).
    void season() {
        const std::string file = create_f1_archive(folder_, {"Formula 1", std::nullopt, "2011"});
        auto d = open_f1_archive(folder_, file, false);
        const char* drivers[][2] = {{"Vettel", "Red Bull"}, {"Webber", "Red Bull"}, {"Alonso", "Ferrari"},
                                    {"Hamilton", "McLaren"}, {"Trulli", "Lotus"}};
        std::vector<TypedEntry> typed;
        for (auto& e : drivers) typed.push_back({e[0], e[1]});
        QCOMPARE(write_typed_grand_prix(d, {"1", "27/03/2011", "Australia"}, typed).outcome,
                 GrandPrixResult::Outcome::Written);
        QCOMPARE(write_typed_grand_prix(d, {"2", "10/04/2011", "Malesia"}, typed).outcome,
                 GrandPrixResult::Outcome::Written);
        const qd::rt::Date day = *qd::rt::parse_date_dmy("27/03/2011");
        const char* arrival[] = {"1", "5", "4", "2", "N"};
        for (int i = 0; i < 5; ++i) QVERIFY(write_position(d, day, drivers[i][0], PositionKind::Arrival, arrival[i]));
        refresh_archive_list(folder_, ArchiveKind::Formula1);
    }
    // From the menu through the picker: the coming race chosen and confirmed.
    Form_f1g* open_window() {
        season();
        main_->mnuscformula1_Click();
        auto* picker = form<Form_f1e>("Form_f1e");
        if (!picker) return nullptr;
        picker->ListView1->select_item(1);
        picker->ListView1_Click();
        picker->cmdconferma_Click();
        auto* bet = form<Form_f1g>("Form_f1g");
        if (bet) {
            bet->show();
            QCoreApplication::processEvents();
        }
        return bet;
    }
    static int row_of(Form_f1g* w, const QString& driver) {
        for (int r = 1; r < w->MSFlexGridF1->Rows(); ++r)
            if (w->MSFlexGridF1->TextMatrix(r, 3) == driver) return r;
        return -1;
    }
    // A press on a grid cell as the user makes it: the grid makes the cell
    // current and raises MouseDown.
    static void click(Form_f1g* w, int row, int col, Qt::MouseButton button = Qt::LeftButton) {
        qd::ui::FlexGrid& g = *w->MSFlexGridF1;
        const QModelIndex index = g.model()->index(row - g.FixedRows(), col - g.FixedCols());
        g.scrollTo(index);
        QTest::mouseClick(g.viewport(), button, {}, g.visualRect(index).center());
    }
    // Chooses an event: click, type code and odds, "Conferma".
    static void choose(Form_f1g* w, const QString& driver, int code, const QString& odds,
                       const QString& schedule = "------") {
        click(w, row_of(w, driver), code + 1);
        w->cmbevento2->setEditText(schedule);
        w->cmbquota2->setEditText(odds);
        w->Command1_Click();
    }
    static bool red(Form_f1g* w, int row, int col) {
        return w->MSFlexGridF1->cell_back_color(row, col) == QColor(255, 0, 0);
    }
    int red_cells(Form_f1g* w) {
        int n = 0;
        for (int r = 1; r < w->MSFlexGridF1->Rows(); ++r)
            for (int c = 5; c <= 8; ++c) n += red(w, r, c) ? 1 : 0;
        return n;
    }
    qd::db::Value field(Form_f1g* w, const QString& driver, const char* name) {
        return w->model().database.scalar(std::string("SELECT \"") + name + "\" FROM TMP WHERE \"2\" = ?",
                                          {driver.toStdString()});
    }

    // init: the scratch folder, Italian, scripted answers, the windows
    // registered; `before_main_window` runs just before the main window loads.
    template <class Extra>
    void start(Extra&& before_main_window) {

        dir_ = std::make_unique<QTemporaryDir>();
        folder_ = dir_->path().toStdString() + "/";
        mod_var::program_folder = dir_->path().toStdString();
        mod_var::archive_folder = folder_;
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        qd::betting::reset_system_conditions(qd::betting::link_condition_tables());
        services_ = std::make_shared<ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        qd::archives::ui::register_f1_windows();
        qd::betting::ui::register_Form_f1g();
        qd::f1analysis::ui::register_f1analysis_windows();
        before_main_window();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1400, 900);
        main_->show();
        mod_var::archive_folder = folder_;
        }
    void start() { start([] {}); }
    void stop() {

        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        delete main_;
        main_ = nullptr;
        scope_.reset();
        dir_.reset();
        }
};

}  // namespace qd::test
