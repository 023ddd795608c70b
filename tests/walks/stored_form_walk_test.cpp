// Leagues as their writers store them: a match day of every league of the
// demo archives (written by the archive writer the tests and the demo tool
// share) saved in the league window without a change changes no row of the
// archive, and the analysis counts the same matches for every team after
// the save as before it.
#include <QtTest>

#include <filesystem>

#include "archives/archive_folder.h"
#include "archives/catalogue_lists.h"
#include "platform/db/db.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

// Every cell of every row of calendario, one row a line.
QStringList calendar_rows(const fs::path& archivi, const std::string& file)
{
    QStringList out;
    qd::db::Database db =
        qd::db::Database::open(qd::archives::file_in_folder(archivi.string(), file), {.read_only = true});
    qd::db::Recordset rs = db.open_query("SELECT * FROM calendario ORDER BY ID");
    for (; !rs.eof(); rs.move_next()) {
        QStringList cells;
        for (int i = 0; i < rs.field_count(); ++i) {
            const qd::db::Value v = rs.value(i);
            cells << (v.is_null() ? QString("(null)") : "\"" + QString::fromStdString(v.to_text()) + "\"");
        }
        out << cells.join(" ");
    }
    return out;
}

// The statistics grid of the analysis by match day of the ticked leagues:
// every cell of every row, the betting window closed again.
QStringList analysed_grid(Walk& walk)
{
    walk.step("Gestione Scommesse > Calcio, Analisi per giornata, CALCOLO");
    walk.menu("Gestione Scommesse > Calcio");
    qd::ui::Form* chooser = walk.window("Form_scelta_camp");
    if (!walk.check(chooser, "the analysis chooser opens")) return {};
    walk.click(chooser, "Analisi per giornata");
    walk.click(chooser, "CALCOLO");
    qd::ui::Form* bet = walk.window("frmquadrivo");
    if (!walk.check(bet, "the betting window opens with the statistics grid")) return {};
    auto* grid = bet->findChild<qd::ui::FlexGrid*>("MSFlexGrid1");
    QStringList rows;
    for (int r = grid->FixedRows(); r < grid->Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < grid->Cols(); ++c) cells << grid->TextMatrix(r, c);
        rows << cells.join(" | ");
    }
    walk.check(rows.size() > 5, "the grid lists the matches", QString::number(rows.size()));
    walk.click(bet, "Esci");
    walk.check(walk.shown_windows().isEmpty(), "no window left on screen", walk.shown_windows().join(", "));
    return rows;
}

}  // namespace

class StoredFormWalk : public QObject {
    Q_OBJECT
private slots:
    void a_match_day_saved_unchanged_changes_no_row_and_no_forecast()
    {
        Walk walk("stored_form");
        if (!walk.has_archives()) QSKIP("shared match data missing");
        walk.start();
        const fs::path archivi = walk.folder() / "archivi";
        const auto leagues = qd::archives::read_league_list(archivi.string());
        QVERIFY(leagues && leagues->size() == 2);

        const QStringList grid_before = analysed_grid(walk);
        for (const auto& league : *leagues) {
            const QStringList rows_before = calendar_rows(archivi, league.file_name);
            const QString name = QString::fromStdString(league.desc.serie.value_or(""));
            walk.step(u("Archivi > Gestione Campionato e Classifica, %1: match day 1 saved unchanged").arg(name));
            walk.menu(u("Archivi > Gestione  Campionato e Classifica"));
            qd::ui::Form* window = walk.window("frmcampionati");
            WALK_REQUIRE(walk, window, "the league window opens");
            auto* list = window->findChild<qd::ui::ListView*>("ListView1");
            int item = 0;
            for (int i = 1; i <= list->count(); ++i)
                if (list->ListItems(i)->Tag() == QString::fromStdString(league.file_name)) item = i;
            WALK_REQUIRE(walk, item > 0, "the league is listed");
            walk.click_item(list, item);
            walk.check(!walk.text(window, "txtsquadre_1").isEmpty(), "match day 1 shows");
            walk.click(window, "Salva");
            walk.click(window, "Esci");
            walk.check(!walk.loaded("frmcampionati"), "the league window closes");
            const QStringList rows_after = calendar_rows(archivi, league.file_name);
            QStringList changed;
            for (int r = 0; r < rows_before.size() && r < rows_after.size(); ++r)
                if (rows_before[r] != rows_after[r]) changed << rows_before[r] + "\n  -> " + rows_after[r];
            walk.check(rows_after.size() == rows_before.size() && changed.isEmpty(),
                       u("no row of %1 changed").arg(name), changed.join("\n"));
        }
        walk.check_equal(analysed_grid(walk).join("\n"), grid_before.join("\n"),
                         "the analysis after the saves, as before them");
        WALK_FINISH(walk);
    }
};

QTEST_MAIN(StoredFormWalk)
#include "stored_form_walk_test.moc"
