// The forecasts of the football betting window's search: each league season
// rewrites the league's rows from the counters and goal lists so far
// (avvia_ricerca_CAMP by match day, avvia_ricerca_CAMP_DATA by date); after
// the league's last season the rows go into TMP and into their own grid rows
// once; a cup match gets its row from its two teams' counters
// (avvia_ricerca_COMPETIZIONE). The computation is analysis/forecast*.
#include <QColor>

#include "betting/ui/frmquadrivo.h"
#include "analysis/working_table.h"
#include "platform/ui/flex_grid.h"

namespace qd::betting::ui {

namespace {

QColor colour(std::uint32_t rgb) { return QColor((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF); }

}  // namespace

void frmquadrivo::avvia_ricerca_CAMP(const analysis::LeagueSeasonWork& work)
{
    if (!work.later_season) {
        model_.league_forecast.start(work.rows.size());
        model_.league_matches = work.rows;
    }
    analysis::forecast_league_season(model_.league_forecast,
                                     {work.rows, work.counters, work.goal_lists, work.half_time_data_flag,
                                      analysis::ForecastMode::ByMatchDay, false});
}

void frmquadrivo::avvia_ricerca_CAMP_DATA(const analysis::LeagueSeasonWork& work)
{
    if (!work.later_season) {
        model_.league_forecast.start(work.rows.size());
        model_.league_matches = work.rows;
    }
    analysis::forecast_league_season(model_.league_forecast,
                                     {work.rows, work.counters, work.goal_lists, work.half_time_data_flag,
                                      analysis::ForecastMode::ByDate, model_.forecast_normalise});
}

void frmquadrivo::concludi_campionato(const analysis::LeagueBlock& block, db::Database& work)
{
    // Rows of this league only: a league that loaded no match has none.
    auto& rows = model_.league_forecast.rows;
    if (rows.size() != block.count || model_.league_matches.size() != block.count) {
        model_.league_forecast.start(0);
        model_.league_matches.clear();
        return;
    }
    analysis::store_event_rows(work, rows, model_.forecast_by_date);
    popola_griglia_camp(block.first, model_.league_matches, rows);
    model_.league_forecast.start(0);
    model_.league_matches.clear();
}

void frmquadrivo::avvia_ricerca_COMPETIZIONE(const analysis::CupWork& work)
{
    const std::vector<analysis::EventRow> rows{analysis::cup_forecast(work.match, work.counters, work.half_time_data_flag)};
    analysis::store_event_rows(work.work, rows, false);
    popola_griglia_camp(work.row, {work.match}, rows);
}

void frmquadrivo::popola_griglia_camp(std::size_t first, const std::vector<analysis::LoadedMatch>& matches,
                                      const std::vector<analysis::EventRow>& rows)
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    const std::size_t n = std::min(matches.size(), rows.size());
    for (std::size_t k = 0; k < n; ++k) {
        const int r = static_cast<int>(first + k) + 2;
        if (r >= g.Rows()) break;
        const analysis::ForecastRow texts = analysis::forecast_grid_row(matches[k], rows[k]);
        g.setTextMatrix(r, 0, texts.home);
        g.setTextMatrix(r, 1, texts.away);
        for (int c = analysis::first_percentage_column; c <= analysis::last_percentage_column; ++c) {
            const int code = c + 1;
            const std::optional<float> v = analysis::is_event_code(code) ? rows[k][code] : std::nullopt;
            show_forecast_cell(r, c, v);
        }
        for (int k4 = 0; k4 < 4; ++k4)
            g.setTextMatrix(r, analysis::grid_ft_home_column + k4, texts.goals[static_cast<std::size_t>(k4)]);
    }
}

void frmquadrivo::show_forecast_cell(int row, int column, const std::optional<float>& value)
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    const analysis::ForecastCell cell = analysis::forecast_cell(column, value, model_.percentage_colour_thresholds);
    g.setTextMatrix(row, column, cell.text);
    g.set_cell_fore_color(row, column, colour(cell.fore));
    g.set_cell_back_color(row, column, colour(cell.back));
}

}  // namespace qd::betting::ui
