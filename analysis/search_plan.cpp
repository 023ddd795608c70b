/*
 * Turns the chooser's values and the catalogue lists into a plan, and converts the stored list of
 * chosen cup matches to and from its file form. read_search_lists gathers the lists first;
 * plan_search then resolves each ticked league to a team count and the archives of the season
 * range, and each cup choice to its archive and, when asked, that of the season before. Season and
 * cup file names that fail the archive name check are collected in refused_names instead of being
 * planned for opening. An inverted season range yields a message and no plan.
 */
#include "analysis/search_plan.h"

#include <algorithm>
#include <filesystem>

#include "analysis/league_lookups.h"
#include "archives/archive_folder.h"
#include "archives/archive_lookups.h"
#include "archives/cup_archive.h"
#include "archives/league_catalogue.h"
#include "archives/league_database.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/dat_records.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::analysis {

namespace {

std::string text_of(const archives::Cell& c) { return c ? *c : std::string(); }

// The whole number a text starts with (rounded half to even), 0 for none;
// never throws, whatever the text holds.
int whole_number(std::string_view text)
{
    try {
        const double v = rt::val(text);
        // Checked before the cast, since converting a double outside the range of int is
        // undefined. 1e9 and beyond, or a NaN, give 0.
        if (!(v > -1e9 && v < 1e9)) return 0;
        return static_cast<int>(rt::cint(v));
    } catch (const Error&) {  // beyond the number range ("1e400")
        return 0;
    }
}

// The first `n` characters (bytes of ASCII digits and "/" in practice).
std::string first_chars(std::string_view s, std::size_t n) { return rt::left_chars(s, n); }

}  // namespace

// ---- templist.dat -----------------------------------------------------------

std::string format_cup_choices(const std::vector<CupChoice>& choices)
{
    rt::DatWriter w;
    w.write_record({static_cast<long long>(choices.size())});
    for (const CupChoice& c : choices)
        w.write_record({c.competition, c.season, c.archive_file, c.match_number, c.match_date, c.team_a, c.team_b});
    return w.bytes();
}

std::vector<CupChoice> parse_cup_choices(std::string_view cp1252_bytes)
{
    std::vector<CupChoice> out;
    try {
        rt::DatReader r = rt::DatReader::from_bytes(cp1252_bytes);
        std::vector<rt::DatItem> items;
        if (!r.next_record(items) || items.empty()) return out;
        const double count = items[0].number();
        if (!(count > 0)) return out;
        // The cap keeps the cast in range. The count is only an upper limit: a file announcing 5
        // matches but holding 3 whole records yields 3, and a count of 2.7 reads as 2.
        const auto n = static_cast<std::int64_t>(std::min(count, 1e9));
        for (std::int64_t k = 0; k < n; ++k) {
            if (!r.next_record(items) || items.size() < 7) break;
            out.push_back({items[0].str(), items[1].str(), items[2].str(), items[3].str(), items[4].str(),
                           items[5].str(), items[6].str()});
        }
    } catch (const RecordError&) {
        // A malformed record ends the list like a missing one.
    }
    return out;
}

std::vector<CupChoice> read_cup_choices(const std::string& folder)
{
    try {
        const std::string work = archives::work_folder(folder);
        if (!archives::file_exists_nocase(work, cup_choice_file)) return {};
        return parse_cup_choices(rt::read_file_bytes(archives::file_in_folder(work, cup_choice_file)));
    } catch (const Error&) {
        return {};
    }
}

std::string trova_st_prec(const std::vector<archives::ArchiveListRecord>& cup_list, std::string_view competition,
                          std::string_view season)
{
    // Only the starting year counts: for season "2010/2011" the wanted value is 2010 - 1 = 2009,
    // which "2009/2010" satisfies.
    const double wanted = rt::val(first_chars(season, 4)) - 1;
    for (const auto& r : cup_list) {
        if (text_of(r.desc.serie) != competition) continue;
        if (rt::val(first_chars(text_of(r.desc.stagione), 4)) == wanted) return r.file_name;
    }
    return {};
}

// ---- lists ------------------------------------------------------------------

SearchLists read_search_lists(const std::string& folder, bool with_cups)
{
    SearchLists lists;
    if (auto l = archives::read_league_list(folder))
        lists.leagues = std::move(*l);
    else
        lists.list_missing = true;
    // A missing file leaves the list empty, and league_team_count then falls back on the league's
    // own archive for slots above 25.
    if (auto d = archives::read_list_day(folder)) lists.list_day = std::move(*d);
    if (with_cups) {
        if (auto c = archives::read_archive_list(folder, archives::cup_list_file)) lists.cups = std::move(*c);
        lists.cup_choices = read_cup_choices(folder);
    }
    return lists;
}

// ---- plan -------------------------------------------------------------------

int league_team_count(const ChooserState& state, int slot, const SearchLists& lists, const std::string& folder)
{
    // The slot indexes the array unchecked, so callers must pass 0 to 44, as the loop in
    // plan_search does.
    const ChooserState::League& l = state.leagues[static_cast<std::size_t>(slot)];
    if (slot <= 25) {
        const int n = whole_number(l.team_count_tag);
        return slot == 4 && n == 17 ? 16 : n;
    }
    // The list_day.dat record of the league's newest season; without one the
    // league's own counts, never another league's record.
    for (const auto& r : lists.list_day) {
        const auto index = archives::league_code_index(text_of(r.desc.serie));
        // Both the league and the season have to agree, so a record of an older season is passed
        // over even when its league matches.
        if (index && *index == slot && text_of(r.desc.stagione) == l.newest_season) return r.teams();
    }
    // The name is checked before it is used to open a file. A result of 0 means the count is
    // unknown.
    if (!archives::is_archive_file_name(l.newest_archive, archives::league_archive_prefix)) return 0;
    try {
        const auto& entry = archives::league_catalogue()[static_cast<std::size_t>(slot)];
        return archives::league_counts(folder, l.newest_archive, entry.code, l.newest_season).teams;
    } catch (const std::exception&) {
        return 0;
    }
}

PlanResult plan_search(const ChooserState& state, const SearchLists& lists, const std::string& folder)
{
    PlanResult result;
    // Index 0 is the newest season and higher indexes are older, so an oldest index below the
    // analysed one is an inverted range.
    if (state.oldest_season_index < state.analysed_season_index) {
        result.refusal = std::string(invalid_range_message);
        return result;
    }
    SearchPlan plan;
    plan.by_match_day = state.by_match_day;
    plan.analysis_date = rt::parse_date_dmy(state.analysis_date_text);
    // A text without a number or with a negative one gives 0, and "400" gives 366.
    plan.extra_days = std::clamp(whole_number(state.extra_days_text), 0, 366);
    plan.only_match_in_question = state.only_match_in_question;
    plan.only_without_result = state.only_without_result;
    plan.only_with_result = state.only_with_result;

    for (int slot = 0; slot < search_league_slots; ++slot) {
        const ChooserState::League& l = state.leagues[static_cast<std::size_t>(slot)];
        if (!l.ticked) continue;
        LeaguePlan lp;
        lp.slot = slot;
        lp.caption = l.caption;
        lp.label = serie_abbr(slot);
        lp.newest_archive = l.newest_archive;
        lp.match_day_text = l.match_day_text;
        lp.match_day = whole_number(l.match_day_text);
        lp.team_count = league_team_count(state, slot, lists, folder);
        // Season numbers are list indexes plus one. Analysed index 0 and oldest index 1 give
        // seasons 1 and 2, taken from entries 0 and 1, newest first.
        for (int i = state.analysed_season_index + 1; i <= state.oldest_season_index + 1; ++i) {
            const std::size_t entry = static_cast<std::size_t>(i - 1);
            // An index past the end of the entries gives an empty text instead of an out-of-range
            // read.
            const std::string entry_text = entry < state.season_entries.size() ? state.season_entries[entry] : "";
            const SeasonWanted wanted = season_wanted(entry_text, state.current_season_entry);
            const auto found = trova_nome_campionato(lists.leagues, slot, wanted, l.newest_season);
            // A season without an archive is left out, but the league stays in the plan;
            // run_search reports a league with no seasons as missing.
            if (!found || found->file_name.empty()) continue;
            if (!archives::is_archive_file_name(found->file_name, archives::league_archive_prefix)) {
                plan.refused_names.push_back(found->file_name);
                continue;
            }
            // Overwritten on each pass, so the last accepted season remains. Refused names never
            // get here.
            lp.last_found_teams = std::to_string(found->teams);
            lp.seasons.push_back({i, found->file_name, found->teams});
        }
        plan.leagues.push_back(std::move(lp));
    }

    if (state.cups_ticked) {
        for (const CupChoice& c : lists.cup_choices) {
            CupPlan cp;
            cp.choice = c;
            cp.date = rt::parse_date_dmy(c.match_date);
            cp.label = archives::abbrevia_competizione(c.competition, false);
            if (!archives::is_archive_file_name(c.archive_file, archives::cup_archive_prefix)) {
                plan.refused_names.push_back(c.archive_file);
                // The choice stays in the plan with an empty archive name, which run_search
                // reports as a missing match while still counting it in the progress.
                cp.choice.archive_file.clear();
            }
            if (state.cup_season_index != 0) {
                std::string previous = trova_st_prec(lists.cups, c.competition, c.season);
                // An empty name only means no earlier season was found, so it is not listed as
                // refused.
                if (!previous.empty() && !archives::is_archive_file_name(previous, archives::cup_archive_prefix)) {
                    plan.refused_names.push_back(previous);
                    // With the name cleared, the cup match is still planned but counts on its
                    // current archive alone.
                    previous.clear();
                }
                cp.previous_archive = std::move(previous);
            }
            plan.cups.push_back(std::move(cp));
        }
    }
    result.plan = std::move(plan);
    return result;
}

}  // namespace qd::analysis
