// Opening windows through the main window's commands, as a user opens them:
// the window built, placed in the client area, set up, shown and closed.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <memory>
#include <string>

#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "archives/catalogue_build.h"
#include "archives/ui/Form_coppa.h"
#include "archives/ui/Form_f1.h"
#include "archives/ui/frmcampionati.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"

namespace {

struct Program {
    QTemporaryDir dir;
    std::shared_ptr<qd::ui::ScriptedUiServices> services = std::make_shared<qd::ui::ScriptedUiServices>();
    qd::ui::ScopedServices scope{services};
    MDIForm1* main = nullptr;

    Program()
    {
        const std::string folder = dir.path().toStdString() + "/";
        mod_var::program_folder = dir.path().toStdString();
        mod_var::archive_folder = folder;
        mod_var::current_language = "italiano";
        mod_var::reload_translations();
        // A league of 20 teams with its first match day, a Formula 1 season.
        const std::string file = qd::archives::creazione_campionato(folder, {"A", "2021/2022", 20, 38}).file_name;
        {
            auto league = qd::archives::apri(folder, file, 20);
            qd::archives::MatchDay day{1, {}};
            for (int i = 0; i < 10; ++i) {
                qd::archives::Match m;
                m.home_team = "Casa " + std::to_string(i);
                m.away_team = "Ospite " + std::to_string(i);
                m.ft_home = "1";
                m.ft_away = "0";
                day.matches.push_back(m);
            }
            league.write_match_day(day);
        }
        qd::archives::rebuild_catalogue_lists(folder);
        qd::archives::create_f1_archive(folder, {"Formula 1", std::nullopt, "2011"});
        qd::archives::ui::register_frmcampionati();
        qd::archives::ui::register_f1_windows();
        qd::archives::ui::register_cup_windows();
        main = new MDIForm1();
        main->setGeometry(0, 0, 1366, 768);
        main->show();
        QCoreApplication::processEvents();
    }
    ~Program() { delete main; }

    void close_all()
    {
        for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) f->Unload();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
};

// Made on first use, gone before the application (main).
std::unique_ptr<Program> g_program;
Program& program()
{
    if (!g_program) g_program = std::make_unique<Program>();
    return *g_program;
}

template <class Open>
void open_and_close(benchmark::State& state, Open open)
{
    Program& p = program();
    for (auto _ : state) {
        open(*p.main);
        QCoreApplication::processEvents();
        benchmark::DoNotOptimize(qd::ui::Forms().size());
        p.close_all();
    }
}

void BM_open_league_window(benchmark::State& state)
{
    open_and_close(state, [](MDIForm1& m) { m.mnucampionato_seleziona_Click(); });
}
BENCHMARK(BM_open_league_window)->Unit(benchmark::kMillisecond);

void BM_open_league_creation_window(benchmark::State& state)
{
    open_and_close(state, [](MDIForm1& m) { m.mnucampionato_crea_Click(); });
}
BENCHMARK(BM_open_league_creation_window)->Unit(benchmark::kMillisecond);

void BM_open_f1_archive_window(benchmark::State& state)
{
    open_and_close(state, [](MDIForm1& m) { m.mnuformula1_Click(); });
}
BENCHMARK(BM_open_f1_archive_window)->Unit(benchmark::kMillisecond);

void BM_open_cup_archive_window(benchmark::State& state)
{
    open_and_close(state, [](MDIForm1& m) { m.mnucompetizioni_Click(); });
}
BENCHMARK(BM_open_cup_archive_window)->Unit(benchmark::kMillisecond);

void BM_open_handicap_window(benchmark::State& state)
{
    open_and_close(state, [](MDIForm1& m) { m.mnuhandicap_Click(); });
}
BENCHMARK(BM_open_handicap_window)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (g_program) g_program->close_all();
    g_program.reset();
    return 0;
}
