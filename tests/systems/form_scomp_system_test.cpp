// The football decomposition window's saved system: rows, groups, links and
// the program folder's bkm3.dat reach the file, and the file reads back.
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <memory>

#include "betting/link_conditions.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "systems/system_files.h"
#include "tests/support/test_support.h"

using qd::decomposition::ui::form_scomp;
using namespace qd::systems;

class FormScompSystemTest : public QObject {
    Q_OBJECT
    std::unique_ptr<qd::test::TempDir> dir_;
    std::shared_ptr<qd::ui::ScriptedUiServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scope_;

private slots:
    void init() {
        dir_ = std::make_unique<qd::test::TempDir>();
        mod_var::program_folder = dir_->str();
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        services_ = std::make_shared<qd::ui::ScriptedUiServices>();
        scope_ = std::make_unique<qd::ui::ScopedServices>(services_);
        mod_var::reset_system_conditions();
    }
    void cleanup() {
        mod_var::reset_system_conditions();
        scope_.reset();
        dir_.reset();
    }

    void the_window_state_and_bkm3_reach_the_file() {
        auto* w = new form_scomp();
        auto& m = w->model();
        m.frame2_tag = "3";
        for (int r = 0; r < 3; ++r) {
            auto& row = m.rows[static_cast<std::size_t>(r)];
            row.lblcod = "000" + std::to_string(r + 1);
            row.lblcod_tag = "cl2122.mdb";
            row.lbldesc = "Casa" + std::to_string(r) + "-Ospite";
            row.lblquote = "  1,50";
            row.lblPalinsesto = "10" + std::to_string(r);
        }
        m.groups[0].count = 3;
        m.groups[0].ticked = true;
        m.groups[0].min_win_tag = "2,25";
        w->show_model();
        auto& links = qd::betting::link_condition_tables();
        links.link_panel_counts[0] = 1;
        links.link_panel_counts[1] = 1;
        const std::filesystem::path bkm3 = dir_->path() / "bkm3.dat";
        std::ofstream(bkm3, std::ios::binary) << "\"SNAI\",1\r\n\"B2\",0\r\n\"B3\",0\r\n\"B4\",0\r\n\"B5\",0\r\n"
                                                 "\"B6\",0\r\n\"B7\",0\r\n\"B8\",0\r\n\"B9\",0\r\n\"B10\",0\r\n";

        const FootballDecompositionFile f =
            parse_football_decomposition(write_football_decomposition(qd::decomposition::ui::football_decomposition_file(*w, bkm3)));
        QCOMPARE(f.row_count(), 3);
        QCOMPARE(f.rows[0][0], std::string("0001"));
        QCOMPARE(f.rows[0][1], std::string("cl2122.mdb"));
        QCOMPARE(f.rows[2][8], std::string("102"));
        QCOMPARE(f.groups[0].count, std::string("3"));
        QCOMPARE(f.groups[0].tick, 1);
        QCOMPARE(f.groups[0].min_win, std::string("2,25"));
        QVERIFY(f.links.has_value());
        QCOMPARE(f.links->tables.link_panel_counts[1], std::int16_t{1});
        QCOMPARE(f.bookmakers.size(), std::size_t{3});
        QVERIFY(f.bookmaker_file.has_value());
        QCOMPARE((*f.bookmaker_file)[0][0], std::string("SNAI"));
        QCOMPARE(f.sve_caption, std::string("SVE"));
        w->Unload();
    }
};

QTEST_MAIN(FormScompSystemTest)
#include "form_scomp_system_test.moc"
