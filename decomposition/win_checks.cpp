/*
 * Decides which event rows of a system were won and adds up what its bets win. A real check copies
 * the rows out of the model, looks each one up in the archives and yields a mask whose bit i
 * stands for row i + 1, or stops at the first row it cannot decide; a simulation takes the mask
 * from the user's ticks. check_inputs combines the mask with the counts and win rule, leaving
 * filtered_lists and reduced_bets to its caller. run_check then flags the bets whose rows were all
 * won and walks the integral, filtered and reduced developments in that order, the last one walked
 * supplying the winners listed.
 */
#include "decomposition/win_checks.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>

#include "archives/archive_folder.h"
#include "archives/archive_lookups.h"
#include "archives/cup_archive.h"
#include "betting/event_catalogue.h"
#include "betting/bet_generation.h"
#include "betting/f1_win_check.h"
#include "betting/listed_wins.h"
#include "betting/win_check.h"
#include "decomposition/handover.h"
#include "platform/runtime/numbers.h"

namespace qd::decomposition {

// ---- event codes ---------------------------------------------------------------

std::optional<int> football_event_code(std::string_view type_text, std::string_view value_text)
{
    // This type is settled before the catalogue is asked: "Und." gives 29 and any other value text
    // gives 30.
    if (type_text == "Und./Over") return value_text == "Und." ? 29 : 30;
    return betting::EventCatalogue::code_of(type_text, value_text);
}

std::optional<int> f1_event_code(std::string_view event_text,
                                 const std::function<std::string(std::string_view)>& translate)
{
    // Relies on the Formula 1 codes being consecutive from kF1Classified to kF1Pole. A row's text
    // may be in Italian or in the user's language, so both forms are compared; an empty translate
    // function leaves the Italian one.
    for (int code = betting::kF1Classified; code <= betting::kF1Pole; ++code) {
        const std::string_view italian = betting::EventCatalogue::f1_value_text(code);
        if (event_text == italian) return code;
        if (translate && event_text == translate(italian)) return code;
    }
    return std::nullopt;
}

// ---- judging ------------------------------------------------------------------------

bool judge_football(int code, const betting::MatchResult& result, const betting::WonEventsHandicap& handicap)
{
    // A negative full-time score means there is nothing to judge, and the event counts as not won.
    if (result.home < 0 || result.away < 0) return false;
    betting::MatchResult r = result;
    // One negative half-time score discards both, because half a score cannot be judged. The work
    // is done on a copy, and a score of 2-1 with half-time -1-0 goes on to won_events with its
    // full-time part alone.
    if ((r.half_home && *r.half_home < 0) || (r.half_away && *r.half_away < 0)) r.half_home = r.half_away = {};
    return betting::won_events(r, handicap).has(code);
}

F1Verdict judge_f1(int code, std::optional<float> pos_p, std::optional<float> pos_a)
{
    // Pole is judged on the starting position, the other events on the arrival. A missing position
    // or a code outside the four events gives NoResult, which stops the check instead of losing
    // the row.
    const std::optional<float> pos = code == betting::kF1Pole ? pos_p : pos_a;
    if (!pos || code < betting::kF1Classified || code > betting::kF1Pole) return F1Verdict::NoResult;
    const float v = *pos;
    switch (code) {
    // Below 100 the driver counts as classified and at exactly 100 as not classified; anything
    // above 100 is no result. So 5 wins this event, 100 loses it and 200 stops the check.
    case betting::kF1Classified:
        if (v < 100) return F1Verdict::Won;
        return v == 100 ? F1Verdict::Lost : F1Verdict::NoResult;
    case betting::kF1NotClassified:
        if (v == 100) return F1Verdict::Won;
        return v < 100 ? F1Verdict::Lost : F1Verdict::NoResult;
    // The limit here is 200, not 100: an arrival of 100 is a plain loss for the winner event, as
    // is any other value below 200 except 1.
    default:  // winner, pole
        if (v == 1) return F1Verdict::Won;
        return v < 200 ? F1Verdict::Lost : F1Verdict::NoResult;
    }
}

// ---- league lookup ---------------------------------------------------------------------

namespace {

using Cell = std::optional<std::string>;

// Keeps a null cell apart from an empty text; same_team and the pair searches skip null cells.
Cell cell_at(const db::Recordset& rs, int ordinal)
{
    const db::Value v = rs.field(ordinal).value();
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

bool same_team(const Cell& cell, std::string_view name)
{
    if (!cell) return false;
    // Both sides are cut to 14 characters, so a shortened name still meets its full form. Two
    // names that share their first 14 characters count as the same team.
    return first_chars(*cell, 14) == first_chars(std::string(name), 14);
}

int slot_count(db::Database& archive)
{
    db::Recordset desc = archive.open_table("desc");
    // Without a description row there are no slots, and the searches built on this count find no
    // match.
    if (desc.eof()) return 0;
    desc.move_first();
    const std::string serie = desc.field_count() > 0 ? desc.field("serie").text() : std::string();
    if (serie == "HO1" || serie == "HO2") return 13;
    return betting::league_slot_count(static_cast<std::int64_t>(rt::val(desc.field("squadre").text())));
}

}  // namespace

LeagueLookup find_league_result(db::Database& archive, std::int64_t day, std::string_view home, std::string_view away)
{
    const int slots = slot_count(archive);
    // Goes from the given day back to day 1, so the latest meeting not after that day is the one
    // used. A day of 0 or less runs no query and ends in NotFound.
    for (std::int64_t m = day; m >= 1; --m) {
        db::Recordset rs = archive.open_select("calendario", "c1 = ?", "", {std::to_string(m)});
        if (rs.eof()) continue;
        rs.move_first();
        // A day holds the cells c1..cK its table has (date fields follow them).
        const auto c = [&](int n) -> Cell {
            const int ordinal = rs.field_ordinal("c" + std::to_string(n));
            // A column that is absent is an error, unlike a null cell. look_up_football_rows
            // catches the exception and reports the archive as unusable.
            if (ordinal < 0) throw std::out_of_range("cell");
            return cell_at(rs, ordinal);
        };
        for (int s = 1; s <= slots; ++s) {
            // c1 is the day and each slot takes six columns: home, away and four result cells.
            // Slot 1 is c2 to c7, slot 2 is c8 to c13. Testing a slot's last column ends the loop
            // when the table is narrower than the slot count says.
            if (rs.field_ordinal("c" + std::to_string(6 * s + 1)) < 0) break;
            if (!same_team(c(6 * s - 4), home) || !same_team(c(6 * s - 3), away)) continue;
            const auto result = betting::read_match_result(c(6 * s - 2), c(6 * s - 1), c(6 * s), c(6 * s + 1));
            // Once the pair is found the search is over: an unreadable result is reported as such,
            // and no earlier meeting is used in its place.
            if (!result) return {ResultStatus::NoResult, {}};
            return {ResultStatus::Found, *result};
        }
    }
    return {ResultStatus::NotFound, {}};
}

// ---- rows of a real check ------------------------------------------------------------------

namespace {

// The archives of one check, each opened once, read-only, from the folder.
class ArchiveSet {
public:
    explicit ArchiveSet(std::string folder) : folder_(std::move(folder)) {}
    // nullptr when the name is not a bare archive name of the prefix, or the
    // file cannot be opened.
    db::Database* get(const std::string& name, std::string_view prefix)
    {
        // Names that differ only in case share one entry, so the same file is not opened twice.
        const std::string key = archives::ascii_lower(name);
        auto it = open_.find(key);
        // Failures are kept as null entries too, so a name that could not be opened is not tried
        // again for later rows.
        if (it != open_.end()) return it->second.get();
        std::unique_ptr<db::Database> database;
        try {
            if (archives::is_archive_file_name(name, prefix)) {
                const std::string path = archives::file_in_folder(folder_, name);
                if (archives::file_exists_nocase(folder_, name)) {
                    db::OpenOptions options;
                    options.read_only = true;
                    database = std::make_unique<db::Database>(db::Database::open(path, options));
                }
            }
        } catch (const std::exception&) {
            database.reset();
        }
        // The set keeps ownership, so the pointer is valid for as long as the set lives. Later
        // insertions do not move the database.
        return open_.emplace(key, std::move(database)).first->second.get();
    }

private:
    std::string folder_;
    std::map<std::string, std::unique_ptr<db::Database>> open_;
};

// The won flag has a meaning only while stop is empty.
struct RowVerdict {
    std::optional<StopReason> stop;
    bool won = false;
};

// The (home, away) splits of a match text: the given names first, else each
// "-" of the text in turn.
std::vector<std::pair<std::string, std::string>> candidate_names(const FootballCheckRow& row)
{
    // One given name is enough to rule out splitting the text; the pair is then used even if its
    // other half is empty.
    if (!row.home.empty() || !row.away.empty()) return {{row.home, row.away}};
    std::vector<std::pair<std::string, std::string>> out;
    // A team name may itself contain a hyphen, so every split is offered: "A-B-C" gives "A" with
    // "B-C", then "A-B" with "C". A text without a hyphen gives no candidates, and the row ends as
    // a missing result.
    for (std::size_t p = row.match_text.find('-'); p != std::string::npos; p = row.match_text.find('-', p + 1))
        out.emplace_back(row.match_text.substr(0, p), row.match_text.substr(p + 1));
    return out;
}

RowVerdict judge_league_row(db::Database& archive, const FootballCheckRow& row,
                            const betting::WonEventsHandicap& handicap)
{
    // A split whose teams are not found just leads to the next one; the first pair found settles
    // the row, with or without a result.
    for (const auto& [home, away] : candidate_names(row)) {
        const LeagueLookup l = find_league_result(archive, row.match_day, home, away);
        if (l.status == ResultStatus::NotFound) continue;
        if (l.status == ResultStatus::NoResult) return {StopReason::MissingResult, false};
        // Code 0 stands for an event text that was not recognised. Such a row is lost and does not
        // stop the check, but its match must still have a result.
        return {std::nullopt, row.event_code != 0 && judge_football(row.event_code, l.result, handicap)};
    }
    return {StopReason::MissingResult, false};
}

RowVerdict judge_cup_row(db::Database& archive, const FootballCheckRow& row,
                         const betting::WonEventsHandicap& handicap)
{
    for (const auto& [home, away] : candidate_names(row)) {
        betting::CheckedMatch m;
        m.home = home;
        m.away = away;
        m.date = row.date;
        m.archive_file = row.archive_file;
        const betting::LookupOutcome o = betting::find_cup_result(archive, m, handicap);
        switch (o.status) {
        // This continue belongs to the for loop, so it moves on to the next split of the names.
        case betting::LookupStatus::NotFound: continue;
        case betting::LookupStatus::Judged: return {std::nullopt, o.won.has(row.event_code)};
        // Several meetings have their own stop reason, so that the user is not told that a result
        // is missing.
        case betting::LookupStatus::SeveralMeetings: return {StopReason::SeveralMeetings, false};
        default: return {StopReason::MissingResult, false};
        }
    }
    return {StopReason::MissingResult, false};
}

// The file name alone decides: a name that does not fit the cup prefix is handled as a league
// archive.
bool is_cup_archive(const std::string& name) { return archives::is_archive_file_name(name, archives::cup_archive_prefix); }

}  // namespace

RowMarks look_up_football_rows(const std::string& archive_folder, const std::vector<FootballCheckRow>& rows,
                               const betting::WonEventsHandicap& handicap)
{
    RowMarks out;
    ArchiveSet archives_of_check(archive_folder);
    std::uint32_t won = 0;
    // The mask has 32 bits and a shift by 32 would be undefined, so rows past the 32nd are not
    // looked at.
    for (std::size_t i = 0; i < rows.size() && i < 32; ++i) {
        const FootballCheckRow& row = rows[i];
        const int r = static_cast<int>(i) + 1;
        const bool cup = is_cup_archive(row.archive_file);
        db::Database* archive =
            archives_of_check.get(row.archive_file, cup ? archives::cup_archive_prefix : archives::league_archive_prefix);
        if (!archive) {
            // Every stop returns before won_rows is filled in, so a caller must test stop before
            // using the mask.
            out.stop = CheckStop{StopReason::UnusableArchive, r, row.archive_file};
            return out;
        }
        RowVerdict v;
        try {
            v = cup ? judge_cup_row(*archive, row, handicap) : judge_league_row(*archive, row, handicap);
        } catch (const std::exception&) {
            // Opening can succeed and reading still fail, for instance on an absent column; the
            // row then stops the check just as an archive that would not open.
            v.stop = StopReason::UnusableArchive;
        }
        if (v.stop) {
            // The text that goes with the stop is the archive name when the file is at fault,
            // otherwise the match.
            out.stop = CheckStop{*v.stop, r, *v.stop == StopReason::UnusableArchive ? row.archive_file : row.match_text};
            return out;
        }
        // Rows 1 and 3 won give binary 101, that is 5.
        if (v.won) won |= 1u << i;
    }
    out.won_rows = won;
    return out;
}

namespace {

// Whether the match text is home "-" away, whole or in the grid's form.
bool text_names_pair(std::string_view text, const std::string& home, const std::string& away)
{
    return text == home + "-" + away || text == archives::grid_form(home) + "-" + archives::grid_form(away);
}

// The days of a league archive (the rows of its calendar).
std::int64_t league_days(db::Database& archive) { return archive.scalar("SELECT COUNT(*) FROM calendario").to_int(); }

// A league row's match day as the hand-over writes it: the digits of a day
// of its league, 1 to `days`; nullopt for any other text.
std::optional<std::int64_t> league_day(const std::string& text, std::int64_t days)
{
    // Limiting the text to nine digits keeps stoll from throwing or overflowing. "03" is read as
    // day 3, while "3a", "+3" and an empty text are refused.
    if (text.empty() || text.size() > 9 || !std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    const std::int64_t d = std::stoll(text);
    // The upper bound is the number of calendar rows, which takes the days to be numbered from 1
    // without gaps.
    if (d < 1 || d > days) return std::nullopt;
    return d;
}

// The meeting of a league row: days d, d - 1, ..., 1, the slots of each (a
// day beyond the league's: none).
bool restore_league_row(db::Database& archive, EventRow& row)
{
    const int slots = slot_count(archive);
    const std::optional<std::int64_t> day = league_day(row.lblserie_tag, league_days(archive));
    if (!day) return false;
    for (std::int64_t d = *day; d >= 1; --d) {
        db::Recordset rs = archive.open_select("calendario", "c1 = ?", "", {std::to_string(d)});
        if (rs.eof()) continue;
        rs.move_first();
        for (int s = 1; s <= slots; ++s) {
            const int h = rs.field_ordinal("c" + std::to_string(6 * s - 4));
            const int a = rs.field_ordinal("c" + std::to_string(6 * s - 3));
            if (h < 0 || a < 0) break;
            const Cell home = cell_at(rs, h), away = cell_at(rs, a);
            // The row's text must match the names exactly or in grid form, stricter than the 14
            // characters of same_team. Nothing is written to the row until both names agree.
            if (!home || !away || !text_names_pair(row.lbldesc, *home, *away)) continue;
            row.home_team = *home;
            row.away_team = *away;
            return true;
        }
    }
    return false;
}

// The meeting of a cup row: the one of its date when the row knows it (a
// meeting of another date is another match); else, for a file that kept no
// date, the newest dated one, the meeting the date lookup by names gives.
bool restore_cup_row(db::Database& archive, EventRow& row)
{
    const std::vector<archives::CupMatch> matches = archives::read_cup_matches(archive);  // by date
    // The list is in date order, so walking it backwards meets the newest match first.
    for (auto m = matches.rbegin(); m != matches.rend(); ++m) {
        if (!m->date || !m->team_a() || !m->team_b()) continue;
        if (row.match_date && *m->date != *row.match_date) continue;
        if (!text_names_pair(row.lbldesc, *m->team_a(), *m->team_b())) continue;
        row.home_team = *m->team_a();
        row.away_team = *m->team_b();
        // A row that had no date takes the date of the match found, and later lookups use it to
        // pick out this meeting.
        row.match_date = m->date;
        return true;
    }
    return false;
}

}  // namespace

void restore_row_teams(std::vector<EventRow>& rows, int row_count, const std::string& archive_folder)
{
    ArchiveSet archives_of_rows(archive_folder);
    // A row count larger than the vector is cut to what is there.
    const int n = std::min<int>(row_count, static_cast<int>(rows.size()));
    for (int r = 0; r < n; ++r) {
        EventRow& row = rows[static_cast<std::size_t>(r)];
        // Rows that already hold a name are left alone, as are rows with no text to compare.
        if (!row.home_team.empty() || !row.away_team.empty() || row.lbldesc.empty()) continue;
        const bool cup = is_cup_archive(row.lblcod_tag);
        db::Database* archive =
            archives_of_rows.get(row.lblcod_tag, cup ? archives::cup_archive_prefix : archives::league_archive_prefix);
        if (!archive) continue;
        try {
            // Whether a match was found is not passed on. A row without names can still be
            // checked, since candidate_names then splits its text.
            if (cup)
                restore_cup_row(*archive, row);
            else
                restore_league_row(*archive, row);
        } catch (const std::exception&) {
            // An archive that cannot be read leaves the row as it was: the
            // check then says which archive it cannot read.
        }
    }
}

// Returns the index from 0 of the first league row whose day tag is not a day of its archive,
// whereas CheckStop counts rows from 1. Cup rows and archives that do not open are passed over, so
// nullopt does not prove that each row was tested.
std::optional<int> row_off_its_league(const std::vector<EventRow>& rows, int row_count, const std::string& archive_folder)
{
    ArchiveSet archives_of_rows(archive_folder);
    const int n = std::min<int>(row_count, static_cast<int>(rows.size()));
    for (int r = 0; r < n; ++r) {
        const EventRow& row = rows[static_cast<std::size_t>(r)];
        if (is_cup_archive(row.lblcod_tag)) continue;
        db::Database* archive = archives_of_rows.get(row.lblcod_tag, archives::league_archive_prefix);
        if (!archive) continue;
        try {
            if (!league_day(row.lblserie_tag, league_days(*archive))) return r;
        } catch (const std::exception&) {
            // An archive that cannot be read is told by the check that needs it.
        }
    }
    return std::nullopt;
}

std::string saved_match_day_tag(const EventRow& row)
{
    // A cup row with a date and a tag that reads as 0 has no match day to save, so its date goes
    // into the same text field. restore_match_day_tag reverses this.
    if (is_cup_archive(row.lblcod_tag) && row.match_date && rt::val(row.lblserie_tag) == 0)
        return rt::format_dmy(*row.match_date);
    return row.lblserie_tag;
}

void restore_match_day_tag(EventRow& row, const std::string& saved)
{
    // The saved text is put in place first, so league rows and cup rows whose text is no date keep
    // it unchanged. When a cup row's text does parse, the date moves to match_date and the tag
    // goes back to "0".
    row.lblserie_tag = saved;
    if (!is_cup_archive(row.lblcod_tag)) return;
    if (const std::optional<rt::Date> date = rt::parse_date_dmy(saved)) {
        row.match_date = date;
        row.lblserie_tag = "0";
    }
}

std::optional<archives::MatchRow> football_match_row(const EventRow& row)
{
    // A row with no archive name did not come from an archive and has no match to describe.
    if (row.lblcod_tag.empty()) return std::nullopt;
    archives::MatchRow m;
    m.archive_file = row.lblcod_tag;
    // A tag with no leading number gives match day 0.
    m.match_day = static_cast<std::int64_t>(rt::val(row.lblserie_tag));
    m.date = row.match_date;
    m.home = row.home_team;
    m.away = row.away_team;
    m.text = row.lbldesc;
    return m;
}

RowMarks look_up_f1_rows(const std::string& archive_folder, const std::vector<F1CheckRow>& rows)
{
    RowMarks out;
    std::uint32_t won = 0;
    for (std::size_t i = 0; i < rows.size() && i < 32; ++i) {
        const F1CheckRow& row = rows[i];
        const int r = static_cast<int>(i) + 1;
        // Unlike the football lookup, this passes the folder and file name for each row and keeps
        // no set of open archives.
        const betting::F1Lookup l =
            betting::find_f1_positions(archive_folder, row.archive_file, row.grand_prix, row.driver, row.gp_number);
        if (l.status == betting::F1LookupStatus::Unusable) {
            out.stop = CheckStop{StopReason::UnusableArchive, r, row.archive_file};
            return out;
        }
        // Any status other than Found is treated like a position without a result, so both end in
        // the same MissingResult stop, which names the driver.
        const F1Verdict v = l.status == betting::F1LookupStatus::Found
                                ? judge_f1(row.event_code, l.positions.start, l.positions.arrival)
                                : F1Verdict::NoResult;
        if (v == F1Verdict::NoResult) {
            out.stop = CheckStop{StopReason::MissingResult, r, row.driver};
            return out;
        }
        if (v == F1Verdict::Won) won |= 1u << i;
    }
    out.won_rows = won;
    return out;
}

// ---- the engine ------------------------------------------------------------------------------

BetWinRule bet_win_rule(const DecompositionModel& model, bool reduction_applied, double kept_tax_percent)
{
    BetWinRule rule;
    // The reduction matters only for stabilised stakes; without stabilisation the rule keeps its
    // default stakes whatever reduction_applied says.
    if (model.stabilised())
        rule.stakes = reduction_applied ? BetWinRule::Stakes::ReducedStabilised : BetWinRule::Stakes::Stabilised;
    // With best bookmakers the caller's percentage is used. Otherwise it is read from the text the
    // model carries, and a text that cannot be read counts as no tax.
    if (model.best_bookmakers()) {
        rule.tax_percent = kept_tax_percent;
    } else {
        try {
            rule.tax_percent = rt::val(model.carried_tax_text());
        } catch (const std::exception&) {
            rule.tax_percent = 0.0;
        }
    }
    rule.bonus_percent = model.win_bonus_percent();
    return rule;
}

CheckResult run_check(DecompositionBetTables& tables, const CheckInputs& in, const std::function<void()>& progress)
{
    GroupTables t{};
    // These are pointers to the caller's tables, not copies: the won flags are written straight
    // into them.
    for (std::size_t g = 0; g < t.size(); ++g) t[g] = &tables[g];
    return run_check(t, in, progress);
}

GroupTables tables_of(DecompositionModel& model)
{
    GroupTables t{};
    // The pointers lead into the model, so they must not be used after the model is destroyed or
    // moved.
    for (std::size_t g = 0; g < t.size(); ++g) t[g] = &model.groups[g].table;
    return t;
}

CheckInputs check_inputs(const DecompositionModel& model, std::uint32_t won_rows)
{
    CheckInputs in;
    in.kind = model.kind;
    in.won_rows = won_rows;
    // The filtered and reduced counts exist as captions, so the number each text begins with is
    // taken.
    const auto leading = [](const std::string& text) { return static_cast<std::int64_t>(rt::val(text)); };
    for (std::size_t g = 0; g < in.counts.size(); ++g) {
        const GroupState& grp = model.groups[g];
        in.counts[g] = grp.count;
        in.ticked[g] = grp.ticked;
        in.filtered_counts[g] = leading(grp.lblfiltrate);
        in.reduced_counts[g] = leading(grp.lblridotte);
    }
    in.filtered_size = leading(model.lblfiltrate12);
    // Formula 1 has no reduced development; 0 here keeps the later steps from looking for one.
    in.reduced_size = model.kind == DecompositionKind::Football ? leading(model.lblridotte12) : 0;
    in.win_rule = bet_win_rule(model);
    return in;
}

int progress_steps(const CheckInputs& in)
{
    // run_walks reports one step per group in each walk, and each further development raises the
    // figure by 12: 13, 25, 37. A reduced football system takes 37 even when nothing is filtered.
    if (in.kind == DecompositionKind::Football && in.reduced_size > 0) return 37;
    return in.filtered_size > 0 ? 25 : 13;
}

std::vector<FootballCheckRow> football_check_rows(const DecompositionModel& model)
{
    std::vector<FootballCheckRow> out;
    const int n = std::min<int>(model.n(), static_cast<int>(model.rows.size()));
    for (int r = 0; r < n; ++r) {
        const EventRow& row = model.rows[static_cast<std::size_t>(r)];
        FootballCheckRow c;
        c.match_text = row.lbldesc;
        c.home = row.home_team;
        c.away = row.away_team;
        c.match_day = static_cast<std::int64_t>(rt::val(row.lblserie_tag));
        c.archive_file = row.lblcod_tag;
        c.date = row.match_date;
        c.event_code = row.event_code;
        // A code stored in the row takes precedence over its texts. If these give no code either,
        // it stays 0, which judge_league_row treats as a lost row.
        if (c.event_code == 0) c.event_code = football_event_code(row.lblsel, row.lblev).value_or(0);
        out.push_back(std::move(c));
    }
    return out;
}

std::vector<F1CheckRow> f1_check_rows(const DecompositionModel& model,
                                      const std::function<std::string(std::string_view)>& translate)
{
    std::vector<F1CheckRow> out;
    const int n = std::min<int>(model.n(), static_cast<int>(model.rows.size()));
    for (int r = 0; r < n; ++r) {
        const EventRow& row = model.rows[static_cast<std::size_t>(r)];
        F1CheckRow c;
        c.driver = row.lbldesc;
        c.grand_prix = row.lblserie;
        c.archive_file = row.lblcod_tag;
        c.gp_number = f1_gp_number_of(row);
        c.event_code = row.event_code;
        // A text that matches no event leaves code 0. Here that is not a loss: judge_f1 answers
        // NoResult and the check stops at the row.
        if (c.event_code == 0) c.event_code = f1_event_code(row.lblev, translate).value_or(0);
        out.push_back(std::move(c));
    }
    return out;
}

void cancel_simulation_marks(DecompositionModel& model)
{
    // Takes away the row marks for both kinds of system, up to kMaxEventRows.
    for (std::size_t r = 0; r < model.rows.size() && r < kMaxEventRows; ++r) model.rows[r].won = false;
    // The flags of Formula 1 bets are not touched here; refresh sets them anew for each group the
    // next check walks.
    if (model.kind != DecompositionKind::Football) return;
    for (GroupState& g : model.groups)
        for (BetRecord& bet : g.table) set_won(bet, false);
}

namespace {

// The football store: BetRecords with their row masks.
struct FootballStore {
    // Both stores offer size, refresh and win under the same names, which is all run_walks needs.
    // They hold references and so must not outlive the call that builds them.
    const GroupTables& tables;
    const BetWinRule& rule;
    // A group without a table counts as empty, so the walks do not reach win for it.
    std::int64_t size(std::size_t g) const { return tables[g] ? static_cast<std::int64_t>(tables[g]->size()) : 0; }
    void refresh(std::size_t g, std::uint32_t won_rows) const
    {
        if (!tables[g]) return;
        // A bet is won when none of its rows lies outside the mask. With rows 1 to 3 won (0111), a
        // bet on 0101 leaves nothing and wins, while 1001 leaves 1000 and loses.
        for (BetRecord& bet : *tables[g]) bet.set_flag(BetRecord::kWon, (bet.rows() & ~won_rows) == 0);
    }
    // The win of bet n (1-based) when it is won, as the viewer shows it.
    std::optional<rt::Cents> win(std::size_t g, std::int64_t n) const
    {
        // There is no bounds check: n must lie between 1 and size(g), and refresh must have run
        // for this mask, as the flag read here is the one it wrote.
        const BetRecord& bet = (*tables[g])[static_cast<std::size_t>(n - 1)];
        if (!bet.won()) return std::nullopt;
        return rule.win(bet.stake(), bet.odds(), bet.reduced());
    }
};

// The Formula 1 store: totals with the won flag -1 / 0.
struct F1Store {
    F1BetTables& tables;
    const BetWinRule& rule;
    std::int64_t size(std::size_t g) const { return tables[g].bets(); }
    void refresh(std::size_t g, std::uint32_t won_rows) const
    {
        F1GroupTable& t = tables[g];
        // The same mask test as for football, stored as -1 for won and 0 for lost. The value -1
        // matters, because win compares with exactly that.
        for (std::int64_t n = 1; n <= t.bets(); ++n)
            t.at(n).won_flag = (t.row_mask(n) & ~won_rows) == 0 ? std::int16_t{-1} : std::int16_t{0};
    }
    std::optional<rt::Cents> win(std::size_t g, std::int64_t n) const
    {
        const F1BetTotals& b = tables[g].at(n);
        if (b.won_flag != -1) return std::nullopt;
        return rule.win(b.stake, b.total_odds);
    }
};

// One development's walk: its winners listed, its total the sum of the
// wins as listed.
struct Walk {
    // Each walk has its own total in the result, but the winners list is shared.
    CheckResult& out;
    double& total;
    betting::ListedWins wins{};
    std::int64_t offset = 0;
    void start()
    {
        // Drops the winners of the development walked before, while that development's total stays
        // in its own field.
        out.winners.clear();
        wins = {};
        total = 0.0;
        offset = 0;
    }
    void add(std::optional<rt::Cents> win, std::int64_t position, int k)
    {
        if (!win) return;
        wins.list(*win);
        // The total is taken anew from ListedWins after each win, so it agrees with the amounts
        // listed.
        total = wins.total();
        // The listed number runs on across groups: position 3 in a group that follows 10 earlier
        // bets is listed as 13.
        out.winners.push_back({static_cast<std::int32_t>(position + offset), k, win->value()});
    }
};

// Sets the flags first, then walks the developments through the store. The flags must be complete
// before any walk starts, since the filtered and reduced walks read the same bets as the integral
// one.
template <class Store>
CheckResult run_walks(const Store& store, const CheckInputs& in, const std::function<void()>& progress)
{
    CheckResult out;
    const bool football = in.kind == DecompositionKind::Football;
    // A count above zero is not enough: without the list itself the walk is skipped, and the
    // result stays with the development before it.
    const bool filtered = in.filtered_size > 0 && in.filtered_lists != nullptr;
    const bool reduced = football && in.reduced_size > 0 && in.reduced_bets != nullptr;
    const auto step = [&] {
        if (progress) progress();
    };

    // The won flags: every walked group, and the reduced group even unticked.
    std::int64_t walked_bets = 0;
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        const bool walked = in.ticked[g] && in.counts[g] > 0;
        const bool reduced_group = reduced && in.reduced_counts[g] > 0;
        if (walked || reduced_group) store.refresh(g, in.won_rows);
        if (walked) walked_bets += store.size(g);
    }

    Walk integral{out, out.integral_total};
    integral.start();
    // This is a starting capacity, capped at 2^21 (2,097,152) entries so that a huge system does
    // not claim memory for bets that mostly lose. More winners than that still fit.
    out.winners.reserve(static_cast<std::size_t>(std::min<std::int64_t>(walked_bets, 1 << 21)));
    for (std::size_t g = 0; g < kGroupCount; ++g) {
        const int k = static_cast<int>(g) + kMinGroup;
        if (in.ticked[g] && in.counts[g] > 0) {
            const std::int64_t size = store.size(g);
            for (std::int64_t n = 1; n <= size; ++n) integral.add(store.win(g, n), n, k);
            // Losing bets count too, so the number listed is the bet's place in the whole
            // development, matching the viewer's running number.
            integral.offset += size;
        }
        // Skipped groups report a step as well, which keeps the number of steps independent of the
        // ticks.
        step();
    }
    out.listed = Development::Integral;

    // A list of bet numbers of group g walked in order: position p is the
    // bet's number in the development.
    const auto walk_list = [&](Walk& w, std::size_t g, const std::vector<std::uint32_t>& list) {
        const std::int64_t size = store.size(g);
        const int k = static_cast<int>(g) + kMinGroup;
        for (std::size_t p = 0; p < list.size(); ++p) {
            const std::int64_t bet = list[p];
            // A number outside the table is passed over but keeps its position. In the list 4, 9,
            // 12 a win of bet 9 is listed as position 2 even if bet 4 does not exist.
            if (bet >= 1 && bet <= size) w.add(store.win(g, bet), static_cast<std::int64_t>(p) + 1, k);
        }
        w.offset += static_cast<std::int64_t>(list.size());
    };

    if (filtered) {
        // From here the list holds filtered winners, and integral_total remains available beside
        // it.
        Walk w{out, out.filtered_total};
        w.start();
        for (std::size_t g = 0; g < kGroupCount; ++g) {
            if (in.ticked[g] && in.filtered_counts[g] > 0) walk_list(w, g, (*in.filtered_lists)[g]);
            step();
        }
        out.listed = Development::Filtered;
    }

    if (reduced) {
        Walk w{out, out.reduced_total};
        w.start();
        for (std::size_t g = 0; g < kGroupCount; ++g) {
            // The whole list is walked for each group with a reduced count, so it must belong to
            // one group and only that group may have a count above zero.
            if (in.reduced_counts[g] > 0) walk_list(w, g, *in.reduced_bets);
            step();
        }
        out.listed = Development::Reduced;
    }

    // The total shown follows the development whose winners are listed, so the figure and the rows
    // agree.
    out.shown_total = out.listed == Development::Reduced   ? out.reduced_total
                      : out.listed == Development::Filtered ? out.filtered_total
                                                            : out.integral_total;
    return out;
}

}  // namespace

CheckResult run_check(const GroupTables& tables, const CheckInputs& in, const std::function<void()>& progress)
{
    return run_walks(FootballStore{tables, in.win_rule}, in, progress);
}

CheckResult run_check(F1BetTables& tables, const CheckInputs& in, const std::function<void()>& progress)
{
    // Works on a copy so that the kind can be forced to Formula 1, which rules out the reduced
    // walk whatever the caller set. The store refers to the copy's win rule, which lives until the
    // walks are done.
    CheckInputs f1 = in;
    f1.kind = DecompositionKind::Formula1;
    return run_walks(F1Store{tables, f1.win_rule}, f1, progress);
}

// ---- panels -----------------------------------------------------------------------------------

PanelLayout winnings_panel_layout(std::int64_t winners, DecompositionKind kind)
{
    PanelLayout l;
    l.frame6_left = kind == DecompositionKind::Football ? 5205 : 5175;
    // From the 12th winner on, grid and panel grow by the same 250 and the frame beside the grid
    // moves right with them: for football from 5205 to 5455.
    if (winners > 11) {
        l.grid_width += 250;
        l.frame6_left += 250;
        l.panel_width += 250;
    }
    // Has to follow the widening above, because the window is measured from the final panel width.
    l.window_width = 105 + l.panel_width + 225;
    l.window_height = 105 + l.panel_height + 600;
    return l;
}

void BlinkState::tick()
{
    if (!running) return;
    ++count;
    image_visible = !image_visible;
    // Ticks 1 to 50 just toggle the picture. The 51st ends the blinking, and its toggle is
    // overridden so that the picture is left showing.
    if (count > 50) {
        running = false;
        count = 0;
        image_visible = true;
    }
}

void SimulationPanel::open_for(int n)
{
    open = true;
    // Sets the whole array, so rows beyond n from an earlier opening are hidden again. The ticks
    // are not reset here; close does that.
    for (int i = 0; i < kMaxEventRows; ++i) shown[static_cast<std::size_t>(i)] = i < n;
    blink.start();
}

std::uint32_t SimulationPanel::marks(std::uint32_t current) const
{
    std::uint32_t m = current;
    for (int i = 0; i < kMaxEventRows; ++i) {
        // Rows without a box keep their current mark; for the others the box decides both ways.
        // With 1001 as current marks, boxes on rows 1 to 3 and row 2 alone ticked, the result is
        // 1010: row 1 cleared, row 2 set, row 4 kept.
        if (!shown[static_cast<std::size_t>(i)]) continue;
        if (ticked[static_cast<std::size_t>(i)]) m |= 1u << i;
        else m &= ~(1u << i);
    }
    return m;
}

void SimulationPanel::close()
{
    open = false;
    shown.fill(false);
    // Clearing the ticks makes the next simulation start with empty boxes.
    ticked.fill(false);
    blink.cancel();
}

std::uint32_t row_marks(const DecompositionModel& model)
{
    std::uint32_t m = 0;
    // The same layout as the mask of a real check, bit i for rows[i], so either one can be given
    // to check_inputs.
    for (std::size_t i = 0; i < model.rows.size() && i < 32; ++i)
        if (model.rows[i].won) m |= 1u << i;
    return m;
}

void set_row_marks(DecompositionModel& model, std::uint32_t marks, int first_row, int last_row)
{
    // Rows count from 1 and both ends are included. Rows outside the span keep their marks, and
    // numbers with no row or no bit are passed over: marks 5 over rows 1 to 2 sets row 1, clears
    // row 2 and leaves row 3 alone.
    for (int r = first_row; r <= last_row; ++r)
        if (r >= 1 && static_cast<std::size_t>(r) <= model.rows.size() && r <= 32)
            model.rows[static_cast<std::size_t>(r) - 1].won = ((marks >> (r - 1)) & 1u) != 0;
}

}  // namespace qd::decomposition
