// The football betting window's predictions commands: "Pronostici" with its
// two level buttons, the public runs the compact chooser calls, "Piramide",
// the three probability-table printouts of "Stampa Probabilità" and the team
// performance view of a click on a team. The work is done by predictions/,
// printing/ and the archive windows; here the window gathers its grid, its
// row set and its per-match data and hands them over.
#include <QDateTime>
#include <QHBoxLayout>

#include <algorithm>
#include <chrono>

#include "analysis/grid_display.h"
#include "archives/archive_lookups.h"
#include "archives/ui/Form_coppa.h"
#include "archives/ui/archive_lookups_ui.h"
#include "archives/ui/frmcampionati.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_parts.h"
#include "predictions/league_check.h"
#include "predictions/predictions_table.h"
#include "predictions/pyramid.h"
#include "predictions/team_performance.h"
#include "predictions/ui/betting_entry.h"
#include "printing/probability_table.h"
#include "shell/mod_var.h"
#include "shell/ui/frmCasaFuoricasa.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::betting::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString tr_q(std::string_view italian) { return q(mod_var::translate_text(italian)); }


// The chooser's values the predictions read (seasons held per league slot,
// the analysis window), when the chooser is loaded.
std::optional<analysis::ChooserState> loaded_chooser_state()
{
    if (auto* chooser = dynamic_cast<SearchChooser*>(qd::ui::find_form("Form_scelta_camp")))
        return chooser->chooser_state();
    return std::nullopt;
}

std::string season_held_for(const std::optional<analysis::ChooserState>& chooser, std::string_view label)
{
    if (!chooser) return {};
    const auto* league = archives::league_of_grid_label(label, true);
    if (!league || league->slot < 0 || static_cast<std::size_t>(league->slot) >= chooser->leagues.size()) return {};
    return chooser->leagues[static_cast<std::size_t>(league->slot)].newest_season;
}

// The statistics grid as the predictions read it.
::PredictionsSource predictions_source(frmquadrivo& w)
{
    ::PredictionsSource source;
    qd::ui::FlexGrid& g = *w.MSFlexGrid1;
    // The forecast percentages are read whatever the grid shows (typed odds
    // included): the model is asked for its percentage texts.
    const bool modelled = g.cell_source() != nullptr;
    analysis::StatisticsGridModel& model = w.statistics_grid();
    const bool odds_view = model.odds_view;
    model.odds_view = false;
    std::vector<std::optional<archives::MatchRow>> rows;
    for (int r = 2; r < g.Rows(); ++r) {
        rows.push_back(w.match_row(w.match_number_of_row(r)));
        std::vector<std::string> cells(static_cast<std::size_t>(analysis::statistics_grid_columns));
        const auto mr = modelled ? w.statistics_row(r) : std::nullopt;
        for (int c = 0; c < analysis::statistics_grid_columns; ++c)
            cells[static_cast<std::size_t>(c)] = mr ? model.text(*mr, c) : g.text_utf8(r, c);
        source.grid_rows.push_back(std::move(cells));
        source.labels.push_back(r < w.MSFlexGrid3->Rows() ? w.MSFlexGrid3->text_utf8(r, 1) : std::string());
    }
    model.odds_view = odds_view;

    const auto chooser = loaded_chooser_state();
    std::vector<std::string> seasons(analysis::search_league_slots);
    if (chooser)
        for (std::size_t s = 0; s < seasons.size(); ++s) seasons[s] = chooser->leagues[s].newest_season;
    const std::string folder = mod_var::archive_folder;
    source.league_check = [folder, seasons](const std::string& label) {
        return predictions::ind_ult_giorn(folder, label, seasons);
    };
    auto lookups = std::make_shared<archives::ArchiveLookups>(folder);
    std::optional<rt::Date> analysis_date;
    if (chooser) analysis_date = rt::parse_date_dmy(chooser->analysis_date_text);
    source.match_date = [lookups, chooser, analysis_date, rows = std::move(rows)](
                            std::size_t row, const std::string& label, const std::string& match) {
        // The row's own match, never another of the same teams.
        if (row < rows.size() && rows[row]) return lookups->match_date(*rows[row]);
        archives::LeagueDateQuery query;
        query.season_tag = season_held_for(chooser, label);
        query.analysis_date = analysis_date;
        std::string date = lookups->ottienidata(label, match, query);
        if (date.empty()) date = lookups->ottienidata2(label, match);
        return date;
    };
    return source;
}

}  // namespace

void frmquadrivo::build_prediction_controls()
{
    cmd_pronostici = new QPushButton(tr_q("Pronostici"), Picture8);
    cmd_pronostici->setObjectName("cmd_pronostici");
    cmd_piramide = new QPushButton(tr_q("Piramide"), Picture8);
    cmd_piramide->setObjectName("cmd_piramide");
    if (auto* row = qobject_cast<QHBoxLayout*>(Picture8->layout())) {
        row->addWidget(cmd_pronostici);
        row->addWidget(cmd_piramide);
    }
    cmd_probAlta = new QPushButton(tr_q("Probab. Alta"), this);
    cmd_probAlta->setObjectName("cmd_probAlta");
    cmd_probMedia = new QPushButton(tr_q("Probab. Medio/Alta"), this);
    cmd_probMedia->setObjectName("cmd_probMedia");
    for (QPushButton* b : {cmd_probAlta, cmd_probMedia}) b->setVisible(false);
    connect(cmd_pronostici, &QPushButton::clicked, this, shell::ui::guarded(this, &frmquadrivo::cmd_pronostici_Click));
    connect(cmd_probAlta, &QPushButton::clicked, this, shell::ui::guarded(this, &frmquadrivo::cmd_probAlta_Click));
    connect(cmd_probMedia, &QPushButton::clicked, this, shell::ui::guarded(this, &frmquadrivo::cmd_probMedia_Click));
    connect(cmd_piramide, &QPushButton::clicked, this, shell::ui::guarded(this, &frmquadrivo::cmd_piramide_Click));
}

void frmquadrivo::cmd_pronostici_Click()
{
    // The two level buttons one above the other around the middle line of
    // the panel holding "Pronostici", just right of it.
    const QPoint panel = Picture8->mapTo(this, QPoint(0, 0));
    const int middle = panel.y() + Picture8->height() / 2;
    for (QPushButton* b : {cmd_probAlta, cmd_probMedia}) b->adjustSize();
    // Both as wide as the wider; never past the window's right edge (where
    // "Pronostici" stands near it, they stand over the buttons at its right).
    const int width = std::max(cmd_probAlta->width(), cmd_probMedia->width());
    for (QPushButton* b : {cmd_probAlta, cmd_probMedia}) b->resize(width, b->height());
    const int margin = qd::ui::twips_to_px(50);
    const int left = std::min(panel.x() + cmd_pronostici->geometry().right() + 1 + margin, this->width() - width - margin);
    cmd_probAlta->move(left, middle - cmd_probAlta->height());
    cmd_probMedia->move(left, middle);
    const bool show = !cmd_probAlta->isVisible();
    cmd_probAlta->setVisible(show);
    cmd_probMedia->setVisible(show);
    if (show) {
        cmd_probAlta->raise();
        cmd_probMedia->raise();
    }
}

void frmquadrivo::run_predictions_at(int threshold)
{
    const auto seed = static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    predictions::ui::run_predictions(this, predictions_source(*this), threshold, seed);
    for (QPushButton* b : {cmd_probAlta, cmd_probMedia}) b->setVisible(false);
}

void frmquadrivo::cmd_probAlta_Click() { run_predictions_at(predictions::threshold_alta); }
void frmquadrivo::cmd_probMedia_Click() { run_predictions_at(predictions::threshold_media); }
void frmquadrivo::AvviaPronosticiAlti() { cmd_probAlta_Click(); }
void frmquadrivo::AvviaPronosticiMedi() { cmd_probMedia_Click(); }

void frmquadrivo::cmd_piramide_Click()
{
    std::vector<std::string> labels;
    labels.reserve(model_.analysed_matches.size() + 1);
    labels.emplace_back();  // match numbers start at 1
    for (const auto& m : model_.analysed_matches) labels.push_back(m.match_league_label);
    std::vector<predictions::PyramidRow> rows;
    {
        qd::ui::HourglassPointer hourglass;
        rows = predictions::read_pyramid_rows(model_.working_database, labels);
    }
    predictions::ui::run_pyramid(this, rows);
}

// ---- the probability tables ------------------------------------------------

void frmquadrivo::print_probability_section(int section)
{
    predictions::ui::ProbabilityPrintRequest request;
    request.first_text = txtdallapart->Text().toStdString();
    request.last_text = txtallapart->Text().toStdString();
    request.sections[static_cast<std::size_t>(section)] = true;
    request.handicap_file = mod_var::archive_folder + "hnd.dat";
    request.match_league_label.emplace_back();  // indexed by match number
    request.match_day_number.push_back(0);
    for (const auto& m : model_.analysed_matches) {
        request.match_league_label.push_back(m.match_print_label);
        request.match_day_number.push_back(static_cast<int>(m.match_day_number));
    }
    predictions::ui::print_probability_sections(this, model_.working_recordset, request);
}

void frmquadrivo::PAGINA1() { print_probability_section(0); }
void frmquadrivo::PAGINA2() { print_probability_section(1); }
void frmquadrivo::PAGINA3() { print_probability_section(2); }

void frmquadrivo::install_range_box_filters()
{
    // Digits and backspace only.
    for (qd::ui::TextBox* box : {txtdallapart, txtallapart}) qd::ui::filter_typed_keys(box, printing::range_box_accepts);
}

// ---- team performance --------------------------------------------------------

void frmquadrivo::MostraClassifica(int row)
{
    qd::ui::FlexGrid& g = *MSFlexGrid1;
    if (row < 2 || row >= g.Rows()) return;
    const std::string label = row < MSFlexGrid3->Rows() ? MSFlexGrid3->text_utf8(row, 1) : std::string();
    const std::string home = g.text_utf8(row, 0);
    const std::string away = g.text_utf8(row, 1);
    const predictions::PerformanceTarget target = predictions::team_performance_target(label);
    if (target.kind == predictions::PerformanceTarget::Kind::None) return;

    if (target.kind == predictions::PerformanceTarget::Kind::Cup) {
        // The cup archive names the teams whole; the grid may show them cut
        // ("Tottenham Hots."): the analysed match gives the names searched.
        std::string home_name = home, away_name = away;
        const int match = match_number_of_row(row);
        if (match >= 1 && static_cast<std::size_t>(match) <= model_.analysed_matches.size()) {
            const analysis::AnalysedMatch& m = model_.analysed_matches[static_cast<std::size_t>(match - 1)];
            if (!m.home_team.empty()) home_name = m.home_team;
            if (!m.away_team.empty()) away_name = m.away_team;
        }
        // Both at the betting window's top: the away window goes below the
        // home window by the height that window has.
        const double top = qd::ui::top_twips(this);
        archives::ui::show_team_results_window(true, q(target.name), q(home_name), top);
        archives::ui::show_team_results_window(false, q(target.name), q(away_name), top);
        return;
    }

    auto* league = archives::ui::MostraClassifica(q(target.name));
    if (!league) return;
    auto* results = dynamic_cast<frmCasaFuoricasa*>(qd::ui::find_form("frmCasaFuoricasa"));
    if (!results) results = dynamic_cast<frmCasaFuoricasa*>(qd::shell::ui::create_window("frmCasaFuoricasa"));
    // The results first: the window widens to show them whole, and the pair
    // is placed with the width it takes.
    if (results) fill_home_away_results(*results, label, home, away, match_number_of_row(row));
    const QWidget* main = qd::ui::main_window();
    const predictions::LeaguePopupPlacement p = predictions::league_popup_placement(
        main ? qd::ui::width_twips(main) : qd::ui::width_twips(this), qd::ui::width_twips(league),
        qd::ui::height_twips(league), results ? qd::ui::width_twips(results) : 0, qd::ui::top_twips(this),
        qd::ui::height_twips(this));
    qd::ui::set_left_twips(league, p.league_left);
    qd::ui::set_top_twips(league, p.league_top);
    qd::ui::set_height_twips(league, p.league_height);
    if (!results) return;
    qd::ui::set_left_twips(results, p.results_left);
    qd::ui::set_top_twips(results, p.results_top);
    qd::ui::set_height_twips(results, p.results_height);
    // Beside the standings where it was put, whatever title bar it meets.
    results->setProperty("qd_keep_place", true);
    // The pair in front of the betting window that the press made active:
    // the standings are new, the results may have stood behind it since an
    // earlier press.
    archives::ui::show_in_front(league);
    archives::ui::show_in_front(results);
}

void frmquadrivo::fill_home_away_results(frmCasaFuoricasa& results, const std::string& label,
                                         const std::string& home, const std::string& away, int match_number)
{
    archives::HomeAwaySettings settings;
    if (const auto chooser = loaded_chooser_state()) {
        const std::size_t last = static_cast<std::size_t>(std::max(chooser->oldest_season_index, 0));
        settings.previous_season = last < chooser->season_entries.size() &&
                                   chooser->season_entries[last] == mod_var::translate_text("Precedente");
        settings.season_tag = season_held_for(chooser, label);
        settings.only_this_match = chooser->only_match_in_question;
        settings.analysis_date = rt::parse_date_dmy(chooser->analysis_date_text);
        const double days = rt::val(chooser->extra_days_text);
        settings.day_count = static_cast<int>(days);
    }
    settings.row = match_row(match_number);
    archives::ArchiveLookups lookups(mod_var::archive_folder);
    archives::ui::fill_home_away_results(results, lookups.ottieniGOL(label, home + "-" + away, settings));
}

}  // namespace qd::betting::ui
