/*
 * Keeps the chooser's rules as functions over one ChooserModel. campionati_tutti fills the league
 * rows from the catalogue lists and the archives' calendars, then carica_cmbanno builds the season
 * lists from the ticked rows. Later tick changes go through set_league_tick, which rebuilds those
 * lists; choose_shift and invert_ticks both rely on it. carica_combo_scelta_giornata reads the
 * days the rows show, so the rows must be set up before it runs. chooser_state finally copies the
 * settings into the form the search reads.
 */
#include "analysis/chooser_model.h"

#include <algorithm>
#include <cctype>

#include "archives/league_catalogue.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/numbers.h"

namespace qd::analysis {

namespace {

// The position is the slot number, and campionati_tutti uses the same number to index the league
// catalogue, so entries cannot be reordered here alone. The empty caption is slot 25, the row the
// constructor hides.
constexpr std::array<std::string_view, search_league_slots> kCaptions = {
    "Ita -  A", "Ita -  B", "Ita -  C - Girone A", "Ita -  C - Girone B", "Ita -  C - Girone C", "Jap - J. League",
    "China Super League", "Fra - Le Championnat", "Fra - Second Division", "Ger - Bundesliga", "Ger - Bundesliga 2",
    "Eng - Premier League", "Eng - Championship", "Eng - Division One", "Eng - Division Two", "Esp - La Liga",
    "Esp - Segunda Division", "Por - Liga I", "Bel - Jupiler League", "Nor - Tippeligaen", "Nor -  Adeccoligaen",
    "Swe - Allsvenskan", "Swe - Superettan", "Gre - National League", "Tur - Super Ligi", "",
    "Hol - Eredivisie", "Hol - II Totodivisie", "Aut - Max Bundesliga", "Aut - Erste Bundesliga", "Den - Sas Ligaen",
    "Fin - VeikkaUsliiga", "Rom - Liga I", "Rus - Premier League", "Swi - Super League", "Cze - Gambrinus Liga",
    "Cro - 1.NHL", "Cip - First Division", "Pol - Ekstraklasa", "Sco - Premier League", "Arg - First Division",
    "Bra - Serie A", "Mes - 1^Division", "Irl - Airtricity League", "Gal - Premier League"};

// The leading-number rule (Val).
double leading(std::string_view text)
{
    try {
        return rt::val(text);
    } catch (const std::exception&) {
        // A text whose conversion throws counts as 0, so a malformed season or team count does not
        // stop the set-up.
        return 0;
    }
}

bool blank_text(const archives::Cell& c)
{
    // A cell without a value is not blank, but an empty text is, because all_of over no characters
    // is true. first_open_match_day depends on this difference.
    if (!c) return false;
    return std::all_of(c->begin(), c->end(), [](char ch) { return ch == ' '; });
}

std::optional<int> whole_number(const archives::Cell& c)
{
    if (!c) return std::nullopt;
    std::string_view s = *c;
    while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
    while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
    // At most nine digits are accepted after trimming, which keeps std::stoi within the range of a
    // 32-bit int. Signs and decimals fail the digit test below.
    if (s.empty() || s.size() > 9) return std::nullopt;
    for (char ch : s)
        if (!std::isdigit(static_cast<unsigned char>(ch))) return std::nullopt;
    return std::stoi(std::string(s));
}

}  // namespace

ChooserTexts ChooserTexts::translated(const std::function<std::string(std::string_view)>& translate)
{
    return {translate("Terminato"), translate("In Corso"), translate("Precedente")};
}

ChooserModel::ChooserModel()
{
    for (int i = 0; i < search_league_slots; ++i) {
        ChooserLeagueRow& r = leagues[static_cast<std::size_t>(i)];
        r.caption = std::string(kCaptions[static_cast<std::size_t>(i)]);
        r.shown = i != 25;
        r.enabled = i == 30;
    }
}

bool ChooserModel::shows_finished(int slot) const
{
    // The entry is compared by its text, so texts must hold the same wording as when
    // campionati_tutti added the entry to the row.
    return leagues[static_cast<std::size_t>(slot)].shown_day() == texts.finished &&
           leagues[static_cast<std::size_t>(slot)].selected >= 0;
}

bool ChooserModel::any_league_ticked() const
{
    return std::any_of(leagues.begin(), leagues.end(), [](const ChooserLeagueRow& r) { return r.ticked; });
}

ChooserState ChooserModel::chooser_state(bool reopening) const
{
    ChooserState s;
    for (std::size_t i = 0; i < leagues.size(); ++i) {
        const ChooserLeagueRow& r = leagues[i];
        s.leagues[i] = {r.ticked, r.caption, r.newest_archive, r.shown_day(), r.team_count_tag, r.newest_season};
    }
    s.cups_ticked = cups_ticked;
    s.season_entries = season_entries;
    s.current_season_entry = texts.in_course;
    // The indexes are -1 until the season lists are first built; the search gets 0 instead.
    s.analysed_season_index = std::max(analysed_season_index, 0);
    s.oldest_season_index = std::max(oldest_season_index, 0);
    s.cup_season_index = cup_season_index;
    s.by_match_day = by_match_day;
    s.analysis_date_text = date_text;
    s.extra_days_text = days_text;
    // The box counts only while it is shown, whatever value is still stored for it.
    s.only_match_in_question = in_question_shown && only_match_in_question;
    s.only_without_result = only_without_result;
    s.only_with_result = only_with_result;
    s.reopening = reopening;
    return s;
}

// ---- handler rules ----------------------------------------------------------------

bool set_league_tick(ChooserModel& m, int slot, bool ticked)
{
    if (slot < 0 || slot >= search_league_slots) return false;
    ChooserLeagueRow& r = m.leagues[static_cast<std::size_t>(slot)];
    // Without a change the season lists are not rebuilt, so the season selection survives a
    // repeated call.
    if (r.ticked == ticked) return false;
    r.ticked = ticked;
    // Leaving the finished entry selects the one before it, the last match day. If the finished
    // entry is alone in the list, the index goes from 0 to -1 and the row shows nothing.
    if (m.shows_finished(slot)) r.selected = r.selected - 1;
    carica_cmbanno(m);
    return true;
}

bool set_cups_tick(ChooserModel& m, bool ticked, bool chosen_list_empty, bool from_invert_button)
{
    m.cups_ticked = ticked;
    if (chosen_list_empty) {
        m.cups_ticked = false;
        return !from_invert_button;
    }
    return false;
}

void choose_shift(ChooserModel& m, int k, bool window_visible)
{
    if (k < 0 || k >= static_cast<int>(m.shift_entries.size())) return;
    m.shift_index = k;
    if (!window_visible) return;
    for (int i = 0; i < search_league_slots; ++i) {
        ChooserLeagueRow& r = m.leagues[static_cast<std::size_t>(i)];
        // Read before set_league_tick runs, since that call can itself move a row off the finished
        // entry.
        const bool finished = m.shows_finished(i);
        if (k == 0) {
            if (r.days.empty() || finished) continue;
            set_league_tick(m, i, true);
            // Set after the tick, so that it overrides any move of the selection made by
            // set_league_tick.
            r.selected = m.preselected_day_index[static_cast<std::size_t>(i)];
        } else if (m.preselected_day_index[static_cast<std::size_t>(i)] - k >= 0 && !finished && !r.days.empty()) {
            set_league_tick(m, i, true);
            r.selected = m.preselected_day_index[static_cast<std::size_t>(i)] - k;
        } else {
            set_league_tick(m, i, false);
        }
    }
}

void invert_ticks(ChooserModel& m, bool chosen_list_empty)
{
    for (int i = 0; i < search_league_slots; ++i) {
        const ChooserLeagueRow& r = m.leagues[static_cast<std::size_t>(i)];
        if (!r.enabled || m.shows_finished(i)) continue;
        set_league_tick(m, i, !r.ticked);
    }
    set_cups_tick(m, !m.cups_ticked, chosen_list_empty, true);
}

void choose_mode(ChooserModel& m, bool by_match_day)
{
    m.by_match_day = by_match_day;
    // The flag mirrors by_match_day in the form that RestoredAnalysisSettings::mode uses, so both
    // must change together.
    m.analysis_mode_flag = by_match_day ? -1 : 0;
}

void first_activation(ChooserModel& m)
{
    if (m.mode_applied) return;
    m.mode_applied = true;
    choose_mode(m, false);
}

void apply_restored_settings(ChooserModel& m, const RestoredAnalysisSettings& s)
{
    // A mode other than -1 selects the analysis by date. Setting mode_applied afterwards makes
    // first_activation return early, which would otherwise reset the mode.
    choose_mode(m, s.mode == -1);
    m.mode_applied = true;
    // A text that is not a date, like empty days below, leaves the model's present value in place.
    if (const auto d = rt::parse_date_typed(s.date_text)) {
        m.date_text = rt::format_dmy(*d);
        m.analysis_date_text = m.date_text;
    }
    if (!s.days_text.empty()) {
        m.days_text = s.days_text;
        m.analysis_days_text = s.days_text;
    }
}

void choose_start_season(ChooserModel& m, int index)
{
    m.oldest_season_index = index;
    m.only_match_in_question = false;
    // The option for the match in question is offered only when the start season is the previous
    // one. Its tick is cleared at each choice, even when the same season is chosen again.
    m.in_question_shown = index >= 0 && index < static_cast<int>(m.season_entries.size()) &&
                          m.season_entries[static_cast<std::size_t>(index)] == m.texts.previous;
}

bool normalise_date_text(ChooserModel& m)
{
    const auto d = rt::parse_date_typed(m.date_text);
    if (!d) return false;
    m.date_text = rt::format_dmy(*d);
    m.analysis_date_text = m.date_text;
    return true;
}

bool holds_analysis_date(const ChooserModel& m) { return rt::parse_date_typed(m.date_text).has_value(); }

// ---- set-up --------------------------------------------------------------------------

FirstOpenDay first_open_match_day(const SeasonCalendar& calendar, int teams_tag)
{
    for (const CalendarDay& day : calendar.days()) {
        const auto& ms = day.matches;
        auto ft = [&](std::size_t match, bool home) -> const archives::Cell& {
            // The shared empty cell gives the lambda something lasting to return by reference when
            // the day has fewer matches than asked for.
            static const archives::Cell none;
            if (match >= ms.size()) return none;
            return home ? ms[match].ft_home : ms[match].ft_away;
        };
        const bool all_null = !ft(0, true) && !ft(0, false) && !ft(1, true) && !ft(1, false) && !ft(2, true) &&
                              !ft(2, false) && !ft(3, true);
        int open = 0;
        for (std::size_t k = 0; k < 3; ++k)
            if (blank_text(ft(k, true)) && blank_text(ft(k, false))) ++open;
        // A day with fewer than four matches gets this point without any blank cell. With three
        // matches, two blank ones are then enough to reach 3 and stop the scan.
        if (ms.size() < 4 || (blank_text(ft(3, true)) && blank_text(ft(3, false)))) ++open;
        if (all_null || open >= 3) {
            const auto n = whole_number(day.c1);
            if (!n) return {1, FirstOpenDay::Tick::Unchanged};
            return {*n, FirstOpenDay::Tick::Ticked};
        }
    }
    // No day was open, so the season is complete: 20 teams playing each other twice give 2 x 20 -
    // 2 = 38 match days.
    return {2 * teams_tag - 2, FirstOpenDay::Tick::Unticked};
}

ChooserSetupInput setup_input_from_folder(const std::string& folder)
{
    ChooserSetupInput in;
    try {
        in.leagues = archives::read_league_list(folder);
    } catch (const std::exception&) {
        in.leagues = std::nullopt;
    }
    // Read apart from list.dat, so a failure here keeps the leagues and only leaves list_day
    // empty. The rows then get their days from the first open match day alone.
    try {
        if (auto d = archives::read_list_day(folder)) in.list_day = std::move(*d);
    } catch (const std::exception&) {
    }
    // The folder is captured by value because the function is called after this one has returned.
    in.read_calendar = [folder](const std::string& file, int teams) { return read_season_calendar(folder, file, teams); };
    return in;
}

void campionati_tutti(ChooserModel& m, const ChooserSetupInput& in)
{
    const auto catalogue = archives::league_catalogue();
    for (int k = 0; k < search_league_slots; ++k) {
        ChooserLeagueRow& row = m.leagues[static_cast<std::size_t>(k)];
        const std::string_view code = catalogue[static_cast<std::size_t>(k)].code;
        const archives::LeagueListRecord* newest = nullptr;
        if (in.leagues) {
            for (const auto& rec : *in.leagues) {
                if (!rec.desc.serie || *rec.desc.serie != code) continue;
                const std::string season = rec.desc.stagione.value_or("");
                // The oldest season is found by text order, the newest by leading number, where
                // "2003/2004" counts as 2003.
                if (row.oldest_season.empty() || season < row.oldest_season) row.oldest_season = season;
                if (row.newest_season.empty() || leading(season) > leading(row.newest_season)) row.newest_season = season;
                // The archive comes from the first record in list order whose season text is not
                // below "1998/1999". It is picked independently of newest_season.
                if (!(season < "1998/1999") && !newest) newest = &rec;
            }
        }
        std::int64_t match_days = 0;
        for (const auto& d : in.list_day) {
            if (!d.desc.serie) continue;
            const auto slot = archives::league_code_index(*d.desc.serie);
            if (slot && *slot == k && d.desc.stagione.value_or("") == row.newest_season) {
                match_days = d.match_days;
                break;
            }
        }
        // A league without such a record keeps its tick, enabled state and day list as they were.
        if (!newest) continue;
        row.team_count_tag = newest->desc.squadre.value_or("");
        row.newest_archive = newest->file_name;
        row.days.clear();
        row.selected = -1;
        for (std::int64_t d = 1; d <= match_days; ++d) row.days.push_back(std::to_string(d));
        const int teams = static_cast<int>(leading(row.team_count_tag));
        FirstOpenDay first;
        try {
            first = first_open_match_day(in.read_calendar(row.newest_archive, teams), teams);
        } catch (const std::exception&) {
            // An unreadable calendar selects day 1 and leaves the tick alone, so a row that was
            // unticked still ends on the finished entry below.
            first = {1, FirstOpenDay::Tick::Unchanged};
        }
        if (first.tick != FirstOpenDay::Tick::Unchanged) {
            row.enabled = true;
            row.ticked = first.tick == FirstOpenDay::Tick::Ticked;
        }
        // Extends the list until it holds the first open day. With no listed days and a first open
        // day of 5, it becomes "1" to "5" and index 4 is selected.
        for (int d = static_cast<int>(row.days.size()) + 1; d <= first.match_day; ++d) row.days.push_back(std::to_string(d));
        row.selected = first.match_day >= 1 ? first.match_day - 1 : -1;
        // Stored before the finished entry can be selected, so choose_shift counts back from a
        // match day.
        m.preselected_day_index[static_cast<std::size_t>(k)] = row.selected;
        const bool late_slot = k == 26 || k == 27 || k == 28 || k == 29 || k == 30 || k == 34;
        // An unticked row with a valid day is taken as finished. A row without one, as when a team
        // count of 0 gives day -2, gets the entry only in the slots named above.
        if ((!row.ticked && row.selected >= 0) || (row.selected < 0 && late_slot)) {
            row.ticked = false;
            row.days.push_back(m.texts.finished);
            row.selected = static_cast<int>(row.days.size()) - 1;
        }
    }
    // The ticks above are set directly, without set_league_tick, so the season lists are built
    // once, after the last row is settled.
    carica_cmbanno(m);
}

void carica_cmbanno(ChooserModel& m)
{
    // With no league ticked the lists are only disabled; their entries and indexes stay.
    if (!m.any_league_ticked()) {
        m.season_lists_enabled = false;
        return;
    }
    m.season_lists_enabled = true;
    bool single_season = false;
    // One ticked league whose oldest and newest seasons start in the same year is enough to
    // withhold the previous season for the whole selection.
    for (const ChooserLeagueRow& r : m.leagues)
        if (r.ticked && leading(std::string_view(r.oldest_season).substr(0, 4)) ==
                            leading(std::string_view(r.newest_season).substr(0, 4)))
            single_season = true;
    m.season_entries = {m.texts.in_course};
    if (!single_season) m.season_entries.push_back(m.texts.previous);
    m.analysed_season_index = 0;
    // Must follow the rebuilding of season_entries, because it looks up the entry at the index to
    // decide whether the match-in-question option is shown.
    choose_start_season(m, 0);
}

void carica_combo_scelta_giornata(ChooserModel& m)
{
    long long n = 0;
    for (const ChooserLeagueRow& r : m.leagues) {
        const std::string shown = r.shown_day();
        if (shown.empty() || shown == m.texts.finished) continue;
        n = std::max<long long>(n, static_cast<long long>(leading(shown)));
    }
    // If the highest day shown is 12, "- 1" to "- 11" are added. choose_shift takes the list index
    // as the shift, which matches the text only when "Default" is the sole entry beforehand.
    for (long long k = 1; k <= n - 1; ++k) m.shift_entries.push_back("- " + std::to_string(k));
}

}  // namespace qd::analysis
