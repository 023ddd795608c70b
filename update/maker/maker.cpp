/*
 * Turns season files of football matches, and ready-made update files, into one update text with a
 * block per competition and season, then writes that text as a container or applies it to an
 * archive folder. make_update picks the competition from the file's stem, settles the season, and
 * has league_block or cup_block check the matches and build the rows. The Made it returns holds
 * parallel lists, so a block's number also finds its source and the places of its rows, which is
 * how later failures are traced back to a file and a match. Refusals are collected over the whole
 * input and thrown together as RefusedFiles. Writing, checking and applying all pass through the
 * formatted text, so they work on what a reader of it would get.
 */
#include "update/maker/maker.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <map>
#include <QTemporaryDir>
#include <regex>
#include <set>
#include <tuple>

#include "archives/archive_folder.h"
#include "archives/catalogue_build.h"
#include "archives/cup_archive.h"
#include "archives/league_layout.h"
#include "platform/runtime/codepage.h"
#include "update/maker/season_files.h"
#include "update/maker/team_names.h"
#include "update/update_container.h"
#include "update/update_writer.h"

namespace fs = std::filesystem;

namespace qd::maker {

namespace {

using update::ArchiveKind;

// The league window holds at most 30 teams (its team cells).
constexpr int max_league_teams = 30;

// The characters an archive's text field holds.
constexpr std::size_t max_field_characters = 255;

// The dates a season's matches may have, by the rule the program's update
// checks them with (the maker's seasons are always "yyyy/yyyy").
update::SeasonSpan season_span(const std::string& season)
{
    const auto span = update::season_span(season);
    if (!span) throw MakerError("\"" + season + "\" is not a season yyyy/yyyy");
    return *span;
}

std::string label(const fs::path& p) { return p.string(); }

std::string lower_ascii(std::string_view s) { return archives::ascii_lower(s); }

// "2019/2020" from the years; nullopt unless the second is the first + 1.
std::optional<std::string> season_text(int first, int second_digits, bool two_digits)
{
    // Two digits take the century of the first year, and 100 more when they are below its last two
    // digits: 2019 with 20 gives 2020, while 1999 with 00 gives 1900 + 0 + 100 = 2000.
    const int second = two_digits ? (first / 100) * 100 + second_digits + (second_digits < first % 100 ? 100 : 0)
                                  : second_digits;
    // The following-year test also refuses spans such as 2019/21, so the callers need no check of
    // their own.
    if (second != first + 1 || first < 1900 || first > 2999) return std::nullopt;
    return std::to_string(first) + "/" + std::to_string(second);
}

// The season of a file: its "name" ends with "yyyy/yy" or "yyyy/yyyy"; its
// folder is named "yyyy-yy" or "yyyy-yyyy".
std::string season_of_file(const SeasonFile& file, const fs::path& path)
{
    static const std::regex in_name(R"((\d{4})/(\d{2}|\d{4})\s*$)");
    static const std::regex folder_name(R"(^(\d{4})-(\d{2}|\d{4})$)");
    std::optional<std::string> from_name, from_folder;
    // The match results point into the string that was searched, so that string has to outlive
    // them. This is why the folder name below is kept in a local variable rather than passed as a
    // temporary.
    std::smatch m;
    const auto pick = [](const std::smatch& m) {
        return season_text(std::stoi(m[1].str()), std::stoi(m[2].str()), m[2].length() == 2);
    };
    if (std::regex_search(file.name, m, in_name)) {
        from_name = pick(m);
        if (!from_name) throw MakerError(label(path) + ": the season \"" + m[0].str() + "\" of its name is not two following years");
    }
    const std::string folder = path.parent_path().filename().string();
    // A folder such as 2019-21 has the right form but gives no season, and is treated like a
    // folder with another name. The same fault in the file's own name is an error, because the
    // name is the first source of the season.
    if (std::regex_match(folder, m, folder_name)) from_folder = pick(m);
    if (from_name && from_folder && *from_name != *from_folder)
        throw MakerError(label(path) + ": its name says the season " + *from_name + ", its folder " + folder);
    if (from_name) return *from_name;
    if (from_folder) return *from_folder;
    throw MakerError(label(path) + ": the season cannot be told: the file's \"name\" does not end with yyyy/yy "
                                   "and its folder is not named yyyy-yy");
}

// Every name changed to be held in Windows-1252, across the files.
struct NameBook {
    // What became of one name: the text written for it, the letters replaced in it and the files
    // it occurs in, each file once and in the order they were read.
    struct Entry {
        std::string written;
        std::vector<std::string> letters;
        std::vector<std::string> files;
    };
    std::map<std::string, Entry> changed;  // by the name as in the file
    // Set once a cup name has lost its country code. However many names that touches, make_update
    // adds a single general note.
    bool country_codes = false;
    std::string case_example;  // a name format_squadra changed (for the note)

    // The same name may come up in several files. The written form and the letters are simply set
    // again, while the list of files grows.
    void note_change(const std::string& original, const std::string& written, const std::vector<std::string>& letters,
                     const std::string& file)
    {
        Entry& e = changed[original];
        e.written = written;
        e.letters = letters;
        if (std::find(e.files.begin(), e.files.end(), file) == e.files.end()) e.files.push_back(file);
    }
};

// A text of the file held in Windows-1252; MakerError when a character has no
// nearest letter.
HeldText held_or_fail(const std::string& text, const std::string& what, const std::string& where)
{
    // The conversion puts the nearest letter where Windows-1252 lacks one and reports in unheld
    // what it could not replace. Replaced letters are no failure here: the caller finds them
    // through changed() and notes them.
    HeldText h = text_in_cp1252(text);
    if (!h.unheld.empty())
        throw MakerError(where + ": the " + what + " \"" + text + "\" holds \"" + h.unheld +
                         "\", a character Windows-1252 does not hold and that has no nearest letter in it");
    return h;
}

// Team names of one file, normalised; two names of the file may not become one.
class TeamNames {
public:
    // The book is held by reference and shared by all files of a run, so it must outlive this
    // object. The two maps belong to one file, which is why the same team may be spelled
    // differently in two files without a clash.
    TeamNames(bool cup, std::string file, NameBook& book) : cup_(cup), file_(std::move(file)), book_(book) {}

    // Gives the written form of a raw name, or throws with `where` as the place. The result is
    // remembered per raw spelling, so the checks and notes below run at the first occurrence, and
    // a refusal names the first match that holds the name.
    std::string operator()(const std::string& raw, const std::string& where)
    {
        if (auto it = done_.find(raw); it != done_.end()) return it->second;
        // Only cup names lose a country code; in a league file, brackets stay part of the name.
        const std::string base = cup_ ? without_country_code(raw) : raw;
        if (base != raw) book_.country_codes = true;
        const HeldText held = held_or_fail(base, "team name", where);
        std::string name = archives::format_squadra(held.text);
        if (name.empty()) throw MakerError(where + ": the team name \"" + raw + "\" is empty");
        if (name.find(',') != std::string::npos)
            throw MakerError(where + ": the team name \"" + raw + "\" holds a comma, which the update file cannot carry");
        // The limit counts characters, not bytes: in UTF-8 a letter such as "ü" takes two bytes
        // but counts once.
        if (rt::utf8_characters(name) > max_field_characters)
            throw MakerError(where + ": the team name \"" + raw + "\" is longer than 255 characters, which an archive cannot hold");
        if (held.changed()) book_.note_change(raw, name, held.replaced, file_);
        // The example must show re-casing alone, so a name that also had letters replaced or a
        // country code removed is passed over. The first one that fits is kept for the whole run.
        if (book_.case_example.empty() && name != held.text && !held.changed() && base == raw)
            book_.case_example = "\"" + raw + "\" \u2192 \"" + name + "\"";
        // Two raw names with one written form would merge two teams. In a cup file "Bayern" and
        // "Bayern (GER)" both come out as "Bayern", and the second one met is refused.
        if (auto [it, fresh] = by_name_.emplace(name, raw); !fresh && it->second != raw)
            throw MakerError(where + ": the team names \"" + it->second + "\" and \"" + raw + "\" would both be written \"" +
                             name + "\"");
        done_.emplace(raw, name);
        return name;
    }

private:
    bool cup_;
    std::string file_;
    NameBook& book_;
    std::map<std::string, std::string> done_;     // raw -> written
    std::map<std::string, std::string> by_name_;  // written -> raw
};

// Names a match for messages. cup_block cuts the file and the two characters after it off again,
// so the ", " behind the file name must keep its length.
std::string match_place(const std::string& file, const SeasonMatch& m)
{
    std::string s = file + ", match " + std::to_string(m.index);
    if (!m.round.empty()) s += " (round \"" + m.round + "\")";
    return s;
}

// Finds the date of the update from its matches. The newest match of all and the newest one played
// are kept apart, because the choice between them can be made only after every file has been
// merged.
struct Dating {
    std::optional<rt::Date> newest_played;
    std::optional<rt::Date> newest;
    void add(const SeasonMatch& m)
    {
        if (!m.date) return;
        if (!newest || *m.date > *newest) newest = m.date;
        // A match counts as played once it has ft_home. Matches without a date were already passed
        // over above.
        if (m.match.ft_home && (!newest_played || *m.date > *newest_played)) newest_played = m.date;
    }
    // Fixtures still to come do not push the date forward: with the last result on 10 May and a
    // fixture on 20 May the answer is 10 May. The newest fixture counts only when nothing has been
    // played.
    std::optional<rt::Date> date() const { return newest_played ? newest_played : newest; }
    // Both fields are merged separately, so a match played in one file outweighs a later fixture
    // in another.
    void merge(const Dating& o)
    {
        if (o.newest && (!newest || *o.newest > *newest)) newest = o.newest;
        if (o.newest_played && (!newest_played || *o.newest_played > *newest_played)) newest_played = o.newest_played;
    }
};

// Every match dated within its season.
void check_dates(const SeasonFile& file, const std::string& where, const std::string& season)
{
    // The first and last day of the span are allowed themselves. A match without a date passes
    // here; cup_block refuses it later, a league accepts it.
    const update::SeasonSpan span = season_span(season);
    for (const SeasonMatch& m : file.matches)
        if (m.date && (*m.date < span.first || *m.date > span.last))
            throw MakerError(match_place(where, m) + ": the date " + rt::format_dmy(*m.date) +
                             " lies outside the season " + season + " (its matches are dated from " +
                             rt::format_dmy(span.first) + " to " + rt::format_dmy(span.last) + ")");
}

// Builds the block of a league season, with one row per match day. `places` gets one entry per row
// in the same order, which located_failure relies on. The block comes back without its name, which
// make_update sets from competition and season.
update::UpdateBlock league_block(const SeasonFile& file, const std::string& where, const std::string& code,
                                 const std::string& season, NameBook& book, Dating& dating,
                                 std::vector<std::string>& notes, std::vector<std::string>& places)
{
    // One number per match, at the same index as in file.matches; 0 marks a match whose round is
    // not a numbered match day.
    const std::vector<int> numbers = league_match_days(file, where);
    TeamNames names(false, where, book);
    std::map<int, archives::MatchDay> days;
    // Remembers in which match a team was first seen on a day, so that a second one on the same
    // day can be refused with both matches named.
    std::map<int, std::map<std::string, int>> playing;  // day -> team -> match index
    std::set<std::string> teams;
    std::map<std::string, int> left_out;  // round -> matches
    std::vector<std::string> left_out_order;
    for (std::size_t i = 0; i < file.matches.size(); ++i) {
        const SeasonMatch& s = file.matches[i];
        // A match left out adds no team, no row and no date to the update. It is counted by round
        // for the note at the end.
        if (numbers[i] == 0) {
            const std::string round = s.round.empty() ? "(no round)" : s.round;
            // The map would list the rounds alphabetically, so this vector keeps them in the order
            // they first appear in the file.
            if (left_out[round]++ == 0) left_out_order.push_back(round);
            continue;
        }
        const std::string place = match_place(where, s);
        archives::Match m = s.match;
        m.home_team = names(*s.match.home_team, place);
        m.away_team = names(*s.match.away_team, place);
        // The written names are compared, not the raw ones, so spellings that come out alike are
        // caught too.
        if (*m.home_team == *m.away_team) throw MakerError(place + ": \"" + *m.home_team + "\" plays itself");
        for (const archives::Cell* team : {&m.home_team, &m.away_team}) {
            auto [it, fresh] = playing[numbers[i]].emplace(**team, s.index);
            if (!fresh)
                throw MakerError(place + ": \"" + **team + "\" plays twice on match day " + std::to_string(numbers[i]) +
                                 " (also match " + std::to_string(it->second) + "): the match days cannot be placed");
            teams.insert(**team);
        }
        // The map makes the day at its first match and keeps the days sorted by number, so the
        // file may list its matches in any order.
        archives::MatchDay& day = days[numbers[i]];
        day.number = numbers[i];
        day.matches.push_back(std::move(m));
        dating.add(s);
    }
    // The number of teams comes from the matches that were kept, not from a statement of the file.
    // It also decides how many columns the block has and how each day is laid out.
    const int t = static_cast<int>(teams.size());
    if (t < 2 || t > max_league_teams)
        throw MakerError(where + ": " + std::to_string(t) + " teams play its match days; a league archive holds 2 to " +
                         std::to_string(max_league_teams));
    update::UpdateBlock b;
    b.series = code;
    b.season = season;
    b.teams = std::to_string(t);
    b.columns = update::league_block_columns(t);
    int row = 0;
    // Rows are numbered without gaps, whatever the day numbers are: days 1, 2 and 5 become rows 1,
    // 2 and 3, and the place of row 3 still reads "match day 5".
    for (auto& [number, day] : days) {
        places.push_back("match day " + std::to_string(number));
        // As the league window saves a match day: names re-cased, an empty
        // cell " ", a match slot the file leaves empty all blanks.
        day = archives::match_day_as_saved(day, t);
        try {
            b.row_lines.push_back(update::league_row_line(++row, day, t));
        } catch (const update::UpdateError& e) {
            throw MakerError(where + ": " + e.what() + ": the match days cannot be placed");
        }
    }
    b.rows = row;
    if (!left_out.empty()) {
        int count = 0;
        std::string rounds;
        for (const std::string& r : left_out_order) {
            count += left_out[r];
            rounds += (rounds.empty() ? "" : ", ") + ("\"" + r + "\"") +
                      (left_out[r] > 1 ? " (" + std::to_string(left_out[r]) + ")" : "");
        }
        notes.push_back(where + ": " + std::to_string(count) + (count == 1 ? " match" : " matches") +
                        " of rounds that are not numbered match days left out of the league archive: " + rounds);
    }
    return b;
}

// Builds the block of a cup season, with one row per match in file order and one entry in `places`
// for each row. As with a league, the block's name is left for make_update to set.
update::UpdateBlock cup_block(const SeasonFile& file, const std::string& where, const std::string& name,
                              const std::string& season, NameBook& book, Dating& dating,
                              std::vector<std::string>& places)
{
    // Each match becomes exactly one row, so the limit can be checked before any row is built.
    if (file.matches.size() > static_cast<std::size_t>(update::max_block_rows))
        throw MakerError(where + ": " + std::to_string(file.matches.size()) + " matches, but a cup season of an "
                         "update file holds at most " + std::to_string(update::max_block_rows));
    TeamNames names(true, where, book);
    std::map<std::tuple<std::int64_t, std::string, std::string>, int> keys;
    update::UpdateBlock b;
    b.series = name;
    b.season = season;
    b.columns = update::cup_block_columns;
    int row = 0;
    for (const SeasonMatch& s : file.matches) {
        const std::string place = match_place(where, s);
        if (!s.date) throw MakerError(place + ": no date; a cup archive keeps every match by its date");
        archives::CupMatch c;
        // The positions of the cells are fixed: home and away team in 0 and 1, four pairs of
        // scores in 2 to 9, home before away, then the round in 10 and the group in 11.
        c.date = s.date;
        c.cells[0] = names(*s.match.home_team, place);
        c.cells[1] = names(*s.match.away_team, place);
        if (*c.cells[0] == *c.cells[1]) throw MakerError(place + ": \"" + *c.cells[0] + "\" plays itself");
        c.cells[2] = s.match.ht_home;
        c.cells[3] = s.match.ht_away;
        c.cells[4] = s.match.ft_home;
        c.cells[5] = s.match.ft_away;
        c.cells[6] = s.et_home;
        c.cells[7] = s.et_away;
        c.cells[8] = s.p_home;
        c.cells[9] = s.p_away;
        const CupStage stage = cup_stage(s.round, s.group);
        const HeldText fase = held_or_fail(stage.fase, "round", place);
        const HeldText gruppo = held_or_fail(stage.gruppo, "group", place);
        // Both texts go through the same checks. Comparing the pointer with &fase tells which
        // original text belongs in the note.
        for (const HeldText* h : {&fase, &gruppo}) {
            if (h->text.find(',') != std::string::npos)
                throw MakerError(place + ": the round or group \"" + h->text + "\" holds a comma, which the update file cannot carry");
            if (rt::utf8_characters(h->text) > max_field_characters)
                throw MakerError(place + ": the round or group \"" + h->text.substr(0, 40) +
                                 "...\" is longer than 255 characters, which an archive cannot hold");
            if (h->changed()) book.note_change(h == &fase ? stage.fase : stage.gruppo, h->text, h->replaced, where);
        }
        // An empty round or group leaves its cell unset instead of storing an empty text.
        if (!fase.text.empty()) c.cells[10] = fase.text;
        if (!gruppo.text.empty()) c.cells[11] = gruppo.text;
        // The key uses the written names in home and away order, so a return match with the sides
        // swapped is a different match, even on the same day.
        const auto key = std::make_tuple(rt::to_serial(*s.date), *c.cells[0], *c.cells[1]);
        if (auto [it, fresh] = keys.emplace(key, s.index); !fresh)
            throw MakerError(place + ": the same match as match " + std::to_string(it->second) +
                             " (same date and teams), which a cup archive holds once");
        b.row_lines.push_back(update::cup_row_line(++row, c));
        // Drops the file name and the ", " after it, leaving for instance: match 3 (round
        // "Final"). located_failure puts the source in front again, which would otherwise appear
        // twice.
        places.push_back(match_place(where, s).substr(where.size() + 2));
        dating.add(s);
    }
    b.rows = row;
    return b;
}

// Reads the first bytes of a file.
std::string head_bytes(const fs::path& file, std::size_t n)
{
    std::ifstream in(file, std::ios::binary);
    std::string bytes(n, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(n));
    // A file shorter than n gives a shorter string, and one that cannot be opened gives an empty
    // string. Callers must therefore check the size before indexing.
    bytes.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return bytes;
}

std::string block_summary(const update::UpdateBlock& b)
{
    const auto kind = update::update_archive_kind(b.name);
    std::string s = b.series + " " + b.season;
    if (kind == ArchiveKind::League) s += " (" + b.teams + " teams, " + std::to_string(b.rows) + " match days)";
    else s += " (" + std::to_string(b.rows) + " rows)";
    return s;
}

// A failure of the program's update named by the file and the match its
// block and row come from (`block` -1: not a block's).
std::string located_failure(const Made& made, const update::UpdateText& text, int block, const std::string& what)
{
    // Without a block, or with a number outside either list, no source can be named and the
    // message is passed on unchanged.
    if (block < 0 || static_cast<std::size_t>(block) >= made.sources.size() ||
        static_cast<std::size_t>(block) >= text.blocks.size())
        return what;
    std::string where = made.sources[static_cast<std::size_t>(block)];
    // "update text, line N" (a value the archive refuses) or "row R (line N)"
    // (a value the update's check refuses).
    static const std::regex line_of(R"((?:update text, line |row \d+ \(line )(\d+))");
    std::smatch m;
    if (std::regex_search(what, m, line_of)) {
        const long row = std::stol(m[1].str()) - text.blocks[static_cast<std::size_t>(block)].header_line;
        const auto& places = made.places[static_cast<std::size_t>(block)];
        if (row >= 1 && static_cast<std::size_t>(row) <= places.size())
            where += ", " + places[static_cast<std::size_t>(row - 1)];
    }
    return where + ": the program's update refuses it: " + what;
}

// The block the application works on, from its steps.
update::ApplyOptions tracking_block(int& block)
{
    // The hook writes into the caller's variable, which must outlive the returned options. Outside
    // the Stage and Fill steps it is set back to -1, so a failure in another step is not blamed on
    // the block handled last.
    update::ApplyOptions options;
    options.before_step = [&block](update::ApplyStep step, int n) {
        block = step == update::ApplyStep::Stage || step == update::ApplyStep::Fill ? n : -1;
    };
    return options;
}

}  // namespace

// The stem must match exactly, case included. Anything else gives nullopt, which make_update turns
// into a refusal.
std::optional<Competition> competition_of_file(std::string_view stem)
{
    // In this order for good: the place names the blocks (block_name_of).
    static const std::pair<std::string_view, std::string_view> leagues[] = {
        {"it.1", "A"}, {"it.2", "B"}, {"en.1", "UK1"}, {"es.1", "SP1"}, {"fr.1", "FR1"}, {"de.1", "GE1"}};
    // Places count from 1 in table order, so it.1 is 1 and de.1 is 6. The cup also has place 1,
    // but its block name gets a different prefix.
    int place = 0;
    for (const auto& [file, code] : leagues) {
        ++place;
        if (stem == file) return Competition{ArchiveKind::League, std::string(code), place};
    }
    if (stem == "uefa.cl") return Competition{ArchiveKind::Cup, std::string(champions_league_name), 1};
    return std::nullopt;
}

std::string block_name_of(const Competition& competition, std::string_view season)
{
    // The number joins the place with the last three digits of the first year: de.1 in 2019/2020
    // gives 6 * 1000 + 19 = 6019. A season text shorter than four characters counts as year 0.
    const int year = season.size() >= 4 ? std::stoi(std::string(season.substr(0, 4))) : 0;
    return archives::archive_file_name(competition.kind == ArchiveKind::League ? archives::league_archive_prefix
                                                                               : archives::cup_archive_prefix,
                                       competition.place * 1000 + year % 1000);
}

// Turns a round and group into the Italian stage and the bare group. The forms are tried in order:
// "<phase>, <round>", then "Group X", then the table of stages, and last the round's own text. The
// table is matched exactly, so each spelling needs an entry.
CupStage cup_stage(std::string_view round, std::string_view group)
{
    static const std::regex group_round(R"(^Group ([A-Z0-9]{1,2})$)");
    static const std::pair<const char*, const char*> stages[] = {
        {"Round of 32", "Sedicesimi"},       {"Round of 16", "Ottavi"},        {"Quarterfinals", "Quarti"},
        {"Quarter-finals", "Quarti"},        {"Quarterfinal", "Quarti"},       {"Quarter-final", "Quarti"},
        {"Semifinals", "Semifinali"},        {"Semi-finals", "Semifinali"},    {"Semifinal", "Semifinali"},
        {"Semi-final", "Semifinali"},        {"Final", "Finale"},              {"Playoffs", "Spareggi"},
        {"Play-offs", "Spareggi"},           {"Playoff round", "Spareggi"},    {"Play-off round", "Spareggi"},
        {"Knockout round play-offs", "Spareggi"}, {"Match for third place", "Finale 3\u00b0 posto"}};
    CupStage out;
    const std::string r(round);
    std::smatch m;
    std::string g(group);
    if (g.starts_with("Group ")) g = g.substr(6);
    // The form from 2024/25 on: "<phase>, <round>".
    if (const auto comma = r.find(", "); comma != std::string::npos) {
        // Split at the first comma: "Finals, Quarterfinals" gives the phase "Finals" and the rest
        // "Quarterfinals", which becomes "Quarti".
        const std::string phase = r.substr(0, comma);
        const std::string rest = r.substr(comma + 2);
        // The league phase is one single table, so the match day in the rest and any group are
        // dropped.
        if (phase == "League") return CupStage{"Gironi", "Unico"};
        if (phase == "Playoffs" || phase == "Play-offs") return CupStage{"Spareggi", g};
        // A rest that is not in the table falls through, as does an unknown phase. The whole text
        // is then kept as the round, and cup_block refuses it for its comma.
        if (phase == "Finals")
            for (const auto& [english, italian] : stages)
                if (rest == english) return CupStage{italian, g};
    }
    // A group named in the round wins over the one passed separately.
    if (std::regex_match(r, m, group_round)) {
        out.fase = "Gironi";
        out.gruppo = m[1].str();
        return out;
    }
    out.gruppo = g;
    for (const auto& [english, italian] : stages)
        if (r == english) {
            out.fase = italian;
            return out;
        }
    // An unknown round is kept as it is. Only when the round is empty but a group is given is the
    // match taken to be of the group stage.
    out.fase = g.empty() ? r : (r.empty() ? "Gironi" : r);
    return out;
}

// The extension decides for .zlb and .json, in any case, without the file being opened. With
// another extension the first five bytes are looked at.
bool is_update_file(const fs::path& file)
{
    if (lower_ascii(file.extension().string()) == ".zlb") return true;
    if (lower_ascii(file.extension().string()) == ".json") return false;
    const std::string head = head_bytes(file, 5);
    return head.size() == 5 && static_cast<unsigned char>(head[4]) == 0x78 && head[3] == '\0';
}

// Unpacks, parses and validates an update file. Whatever goes wrong comes out as a MakerError that
// starts with the file's name.
update::UpdateText read_update_file(const fs::path& file)
{
    try {
        std::error_code ec;
        // The size is asked for before anything is read, so an oversized file is refused without
        // being loaded into memory.
        const auto size = fs::file_size(file, ec);
        if (ec) throw MakerError(label(file) + ": cannot be read (" + ec.message() + ")");
        if (static_cast<std::int64_t>(size) > update::max_update_file_size)
            throw MakerError(label(file) + ": larger than an update file can be");
        const std::string text = update::read_update_container(rt::read_file_bytes(label(file)));
        update::UpdateText parsed = update::parse_update_text(text);
        update::validate_update(parsed);
        return parsed;
    } catch (const MakerError&) {
        // The refusals thrown above already name the file, so they pass unchanged instead of being
        // wrapped a second time.
        throw;
    } catch (const std::exception& e) {
        throw MakerError(label(file) + ": not a usable update file: " + e.what());
    }
}

// The base class is constructed before the members, so the message is joined while `lines` still
// holds its texts, and only then are they moved into lines_. The number of lines may exceed
// `refused`, since one update file can bring several refused blocks.
RefusedFiles::RefusedFiles(std::vector<std::string> lines, std::size_t refused, std::size_t given)
    : MakerError([&] {
          std::string all;
          for (const std::string& l : lines) all += (all.empty() ? "" : "\n") + l;
          return all;
      }()),
      lines_(std::move(lines)), refused_(refused), given_(given)
{
}

// Reads all given files into one update. It returns only when every file was accepted; otherwise
// RefusedFiles carries the refusals of all of them, so one run shows everything there is to
// correct.
Made make_update(const std::vector<fs::path>& files, bool allow_update_files, const std::string& message)
{
    if (files.empty()) throw MakerError("no season file given");
    Made made;
    NameBook book;
    Dating dating;
    std::optional<rt::Date> update_files_date;
    std::vector<std::string> refusals;
    std::set<std::string> refused_files;
    std::vector<std::string> undated;  // files none of whose matches has a date
    // Takes a block into the update. The test for duplicates comes before the first push, so a
    // refused block leaves the four parallel lists equally long. `named` is true for blocks out of
    // an update file, whose source has the block name added in brackets.
    const auto add = [&](update::UpdateBlock b, const std::string& source, bool named,
                         std::vector<std::string> places) {
        // The kind is read from the block's name and used unchecked, so a valid name must be set
        // before this is called.
        const auto kind = *update::update_archive_kind(b.name);
        // One season as the update places it: case ignored, a season written
        // short the season written whole.
        for (std::size_t k = 0; k < made.text.blocks.size(); ++k) {
            const update::UpdateBlock& a = made.text.blocks[k];
            if (update::update_archive_kind(a.name) == kind && update::same_archive_text(a.series, b.series) &&
                update::same_season(a.season, b.season))
                throw MakerError(source + ": " + b.series + " " + b.season + " is given twice (also by " +
                                 made.sources[k] + ")");
        }
        made.sources.push_back(source);
        made.named.push_back(named);
        made.places.push_back(std::move(places));
        made.text.blocks.push_back(std::move(b));
    };
    // Every file is read: a refusal is noted and the next file goes on.
    for (const fs::path& path : files) {
        const std::string where = label(path);
        try {
            if (is_update_file(path)) {
                if (!allow_update_files) throw MakerError(where + ": an update file; season files are expected here");
                update::UpdateText u = read_update_file(path);
                if (!update_files_date || u.header.date > *update_files_date) update_files_date = u.header.date;
                for (update::UpdateBlock& b : u.blocks) {
                    const std::string source = where + " (" + b.name + ")";
                    // The source was put together one line earlier because b is moved here and its
                    // name can no longer be read afterwards.
                    add(std::move(b), source, true, {});
                }
                continue;
            }
            // Only the last extension is removed, so it.1.json gives it.1.
            const std::string stem = path.stem().string();
            const auto competition = competition_of_file(stem);
            if (!competition)
                throw MakerError(where + ": unknown competition \"" + stem +
                                 "\": the season files known are it.1, it.2, en.1, es.1, fr.1, de.1 (leagues) and "
                                 "uefa.cl (cup), named <competition>.json");
            SeasonFile file;
            try {
                file = read_season_file(path);
            } catch (const SeasonFileError& e) {
                // Errors of the season reader become MakerErrors, the one type that the handler of
                // this loop records before going on with the next file.
                throw MakerError(e.what());
            }
            const std::string season = season_of_file(file, path);
            check_dates(file, where, season);
            update::UpdateBlock b;
            std::vector<std::string> places;
            // The dates are gathered per file first and merged only once the block was accepted.
            // This also shows whether this file has a dated match at all.
            Dating file_dating;
            try {
                b = competition->kind == ArchiveKind::League
                        ? league_block(file, where, competition->series, season, book, file_dating, made.notes, places)
                        : cup_block(file, where, competition->series, season, book, file_dating, places);
            } catch (const SeasonFileError& e) {
                throw MakerError(e.what());
            }
            // The same season gets the same name in every file.
            b.name = block_name_of(*competition, season);
            // The name had to be set just before this call, because add reads the block's kind
            // from it.
            add(std::move(b), where, false, std::move(places));
            if (!file_dating.newest) undated.push_back(where);
            dating.merge(file_dating);
        } catch (const MakerError& e) {
            refusals.push_back(e.what());
            refused_files.insert(where);
        }
    }
    // The update gets the later of two dates: the one found in the season files' matches and the
    // newest header date among the update files.
    std::optional<rt::Date> date = dating.date();
    if (update_files_date && (!date || *update_files_date > *date)) date = update_files_date;
    // With no refusal and still no date, every input was a season file without a dated match, so
    // all of them are named. After another refusal this is left out, since the refused file might
    // have supplied the date.
    if (!date && refusals.empty()) {
        std::string names;
        for (const std::string& f : undated) names += (names.empty() ? "" : ", ") + f;
        refusals.push_back(names + ": no match of " + (undated.size() == 1 ? "this file" : "these files") +
                           " has a date: the update cannot be dated");
        for (const std::string& f : undated) refused_files.insert(f);
    }
    // Past this line a date is certain, because a missing one has itself been recorded as a
    // refusal. The uses of *date below depend on that.
    if (!refusals.empty()) throw RefusedFiles(std::move(refusals), refused_files.size(), files.size());
    made.text.header.message = message;
    made.text.header.block_count = static_cast<int>(made.text.blocks.size());
    made.text.header.date = *date;
    made.text.header.date_text = rt::format_dmy(*date);
    // The map is sorted by original name, so these notes come in the same order whatever the order
    // of the files.
    for (const auto& [original, e] : book.changed) {
        std::string letters, in;
        for (const std::string& l : e.letters) letters += (letters.empty() ? "" : ", ") + l;
        for (const std::string& f : e.files) in += (in.empty() ? "" : ", ") + f;
        made.notes.push_back("\"" + original + "\" written \"" + e.written + "\" (" + letters +
                             "; Windows-1252 has no such letter) in " + in);
    }
    if (book.country_codes)
        made.notes.push_back("cup team names are written without their country code in brackets "
                             "(\"Bayern M\u00fcnchen (GER)\" \u2192 \"Bayern M\u00fcnchen\")");
    if (!book.case_example.empty())
        made.notes.push_back("team names are written as the league window writes them: " + book.case_example);
    return made;
}

// The container is built completely and read back before the output path is touched, so an update
// that fails this leaves an existing file there unchanged. The two kinds of failure get different
// messages.
void write_update_file(const update::UpdateText& text, const fs::path& output)
{
    std::string container;
    try {
        const std::string bytes = update::format_update_text(text);
        container = update::make_update_container(bytes);
        // Read back as the program reads it: what is written can be applied.
        update::validate_update(update::parse_update_text(update::read_update_container(container)));
    } catch (const std::exception& e) {
        throw MakerError(label(output) + ": the update file cannot be made: " + e.what());
    }
    try {
        rt::write_file_atomic(label(output), container);
    } catch (const std::exception& e) {
        throw MakerError(label(output) + ": cannot be written: " + e.what());
    }
}

// Tries the update on an empty temporary folder, which is removed when the function ends. What the
// user's archive folder already holds plays no part in this trial.
void check_update_applies(const Made& made)
{
    update::UpdateText text;
    try {
        // Blocks built from season files carry no header_line. Formatting and parsing the text
        // supplies it, and located_failure needs it to get from a line to a row.
        text = update::parse_update_text(update::format_update_text(made.text));
    } catch (const std::exception& e) {
        throw MakerError(std::string("the update file cannot be made: ") + e.what());
    }
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        throw MakerError("a scratch archive folder cannot be made: " + scratch.errorString().toStdString());
    int block = -1;
    try {
        update::apply_archive_update(scratch.path().toStdString(), text, tracking_block(block));
    } catch (const std::exception& e) {
        throw MakerError(located_failure(made, text, block, e.what()));
    }
}

// Goes by the file names in the folder itself, without opening a file or entering subfolders.
// Names are put in lower case first, so the case on disk does not matter. A missing folder holds
// no archive.
bool holds_archive(const fs::path& archive_folder)
{
    std::error_code ec;
    if (!fs::is_directory(archive_folder, ec)) return false;
    for (fs::directory_iterator it(archive_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        if (update::update_archive_kind(lower_ascii(it->path().filename().string()))) return true;
    }
    return false;
}

// Applies the update to an existing folder, which is not created here. Refused placements are
// thrown as RefusedFiles, other failures as a MakerError; on success the returned lines tell what
// happened to each block.
Applied apply_to_archive_folder(const std::string& archive_folder, const Made& made)
{
    std::error_code ec;
    if (!fs::is_directory(archive_folder, ec))
        throw MakerError(archive_folder + ": the archive folder does not exist");
    // Gives back the plain file of a block by cutting the " (block name)" that make_update added.
    // The last " (" is sought because the path may contain one too, and sources of season files
    // are left whole for the same reason.
    const auto file_of = [&](std::size_t i) {
        return made.named[i] ? made.sources[i].substr(0, made.sources[i].rfind(" (")) : made.sources[i];
    };
    Applied out;
    update::UpdateText text;
    int block = -1;
    try {
        // What is applied is what the program reads from the update text;
        // each block is placed by the program's update itself.
        text = update::parse_update_text(update::format_update_text(made.text));
        out.result = update::apply_archive_update(archive_folder, text, tracking_block(block));
    } catch (const update::PlacementError& e) {
        // Every season that cannot be placed, named by its file.
        std::vector<std::string> refusals;
        std::set<std::string> refused_files, given_files;
        // Files are counted here, not blocks: an update file that brought three blocks counts
        // once.
        for (std::size_t i = 0; i < made.sources.size(); ++i) given_files.insert(file_of(i));
        for (const update::PlacementError::Refusal& r : e.refusals()) {
            const std::size_t i = r.block;
            // A refusal whose block number has no source is reported by its reason alone and adds
            // nothing to the count of refused files.
            if (i >= made.sources.size()) {
                refusals.push_back(r.why);
                continue;
            }
            // The reason's own beginning, up to and including the first ": ", gives way to the
            // source, so the user reads the name of the file given.
            refusals.push_back(made.sources[i] + ": " + r.why.substr(r.why.find(": ") + 2));
            refused_files.insert(file_of(i));
        }
        throw RefusedFiles(std::move(refusals), refused_files.size(), given_files.size());
    } catch (const std::exception& e) {
        throw MakerError(archive_folder + ": the seasons were not applied, the archives are as they were: " +
                         located_failure(made, text, block, e.what()));
    }
    // The entries of placed are taken to stand in the order of the blocks, and made.sources has
    // that order too. `existed` tells a replaced archive from a new one.
    for (std::size_t i = 0; i < text.blocks.size() && i < out.result.placed.size(); ++i)
        out.lines.push_back(std::string(out.result.placed[i].existed ? "replaced " : "created ") +
                            out.result.placed[i].file + ": " + block_summary(text.blocks[i]) + " from " +
                            made.sources[i]);
    for (const archives::SkippedArchive& s : out.result.lists.skipped)
        out.lines.push_back("not in the lists: " + s.file_name + ": " + s.reason);
    // These failures did not make the call throw, so the seasons are reported as placed as well.
    // The caller gets them separately and again at the end of the lines.
    out.failures = out.result.failures();
    for (const std::string& f : out.failures) out.lines.push_back(f);
    return out;
}

// Searches subfolders too, as season files may lie in folders named by season. A missing folder
// gives an empty list, not an error.
std::vector<fs::path> shipped_season_files(const fs::path& seasons_folder)
{
    std::vector<fs::path> files;
    std::error_code ec;
    if (!fs::is_directory(seasons_folder, ec)) return files;
    for (fs::recursive_directory_iterator it(seasons_folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec)) continue;
        const std::string ext = lower_ascii(it->path().extension().string());
        if (ext == ".json" || ext == ".zlb") files.push_back(it->path());
    }
    // A directory walk has no fixed order. Sorting keeps the order of the blocks, and which of two
    // duplicates is refused, the same on every machine.
    std::sort(files.begin(), files.end());
    return files;
}

// Fills the archive folder from the shipped seasons, but only while it holds no archive. Without
// shipped files the outcome keeps its initial value, and no folder is made.
ShippedLayout lay_out_shipped_seasons(const fs::path& program_folder)
{
    ShippedLayout out;
    const std::vector<fs::path> files = shipped_season_files(program_folder / std::string(shipped_seasons_folder));
    if (files.empty()) return out;
    const fs::path archive_folder = program_folder / "archivi";
    // A single archive is enough to stop here, so the user's own data is neither replaced nor
    // added to.
    if (holds_archive(archive_folder)) {
        out.outcome = Layout::ArchivesHeld;
        return out;
    }
    std::error_code ec;
    // A folder that already exists is no error for this call.
    fs::create_directories(archive_folder, ec);
    if (ec) throw MakerError(archive_folder.string() + ": the archive folder cannot be made: " + ec.message());
    // make_update runs only after the folder was made, so a refusal leaves it empty. holds_archive
    // finds nothing in an empty folder, so the next call tries again. Failures listed in `applied`
    // do not change the LaidOut outcome below.
    out.applied = apply_to_archive_folder(archive_folder.string(), make_update(files, true));
    out.outcome = Layout::LaidOut;
    return out;
}

}  // namespace qd::maker
