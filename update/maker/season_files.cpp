/*
 * Turns JSON season files into lists of matches and, for leagues, sorts those matches into
 * numbered match days. A path goes through a size check and a read, then the parser, which
 * validates the matches one by one in file order. The league loader next asks for the day number
 * of each match and groups by it, while the cup loader hands the list on as it is. The first fault
 * found ends the work with a SeasonFileError that names the file, so a caller gets a whole season
 * or none.
 */
#include "update/maker/season_files.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <map>

namespace qd::maker {

namespace {

std::string file_label(const std::filesystem::path& path) { return path.string(); }

// Being noreturn, it lets the code after a check rely on what was checked, as read_pair does when
// it dereferences both goals after its test.
[[noreturn]] void fail(const std::string& where, const std::string& what) { throw SeasonFileError(where + ": " + what); }

// Line and column (1-based) of a byte offset.
std::string line_and_column(const QByteArray& bytes, qsizetype offset)
{
    long line = 1;
    long column = 1;
    for (qsizetype i = 0; i < offset && i < bytes.size(); ++i) {
        if (bytes[i] == '\n') {
            ++line;
            column = 1;
        } else {
            ++column;
        }
    }
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

// The view points into the string's own storage and must not outlive it. A temporary such as
// it.key() is fine as an argument, because it lives until the end of the full expression that uses
// the view.
std::u16string_view utf16(const QString& s)
{
    return {reinterpret_cast<const char16_t*>(s.utf16()), static_cast<std::size_t>(s.size())};
}

// The text with every character that cannot be shown as it is (a control
// character, an unpaired surrogate) written \uXXXX.
std::string shown_text(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const bool pair = c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        if (pair) {
            out += c;
            out += text[++i];
        } else if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F) || c.isSurrogate()) {
            out += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        } else {
            out += c;
        }
    }
    return out.toStdString();
}

std::string match_place(const SeasonMatch& m)
{
    std::string s = "match " + std::to_string(m.index);
    if (!m.round.empty()) s += " (round \"" + m.round + "\")";
    return s;
}

// A score pair [home, away] of whole numbers 0..99.
void read_pair(const QJsonObject& score, const char* key, archives::Cell& home, archives::Cell& away,
               const std::string& where)
{
    // An absent or null pair is no error and leaves both cells as they were.
    if (!score.contains(QLatin1String(key))) return;
    const QJsonValue v = score.value(QLatin1String(key));
    if (v.isNull()) return;
    const QJsonArray pair = v.toArray();
    // JSON numbers arrive as doubles, so 2.0 is taken as 2 while 2.5 fails the floor test. The
    // text "2" is refused because it is not a number.
    const auto goals = [&](int i) -> std::optional<int> {
        const QJsonValue g = pair[i];
        if (!g.isDouble()) return std::nullopt;
        const double d = g.toDouble();
        if (d < 0 || d > 99 || std::floor(d) != d) return std::nullopt;
        return static_cast<int>(d);
    };
    // The size is tested before goals() indexes the list. Both values are then checked before
    // either cell is assigned, so a faulty pair such as [1, 100] stores nothing.
    const auto h = v.isArray() && pair.size() == 2 ? goals(0) : std::nullopt;
    const auto a = v.isArray() && pair.size() == 2 ? goals(1) : std::nullopt;
    if (!h || !a) fail(where, std::string("the score \"") + key + "\" is not two whole numbers from 0 to 99");
    home = std::to_string(*h);
    away = std::to_string(*a);
}

// Every key of an object and of the objects and lists inside it: none may
// hold a character text_fault refuses.
void check_keys(const QJsonValue& value, const std::string& where)
{
    // Goes down through objects and lists and stops at the first bad key. Text values are not
    // looked at here; those that are kept go through checked_text.
    if (value.isObject()) {
        const QJsonObject o = value.toObject();
        for (auto it = o.begin(); it != o.end(); ++it) {
            if (const std::string why = text_fault(utf16(it.key())); !why.empty())
                fail(where, "the key \"" + shown_text(it.key()) + "\" holds " + why);
            check_keys(it.value(), where);
        }
    } else if (value.isArray()) {
        for (const QJsonValue& v : value.toArray()) check_keys(v, where);
    }
}

// A text value of the file that goes to the archives.
QString checked_text(const QJsonValue& value, const char* what, const std::string& where)
{
    // A value that is missing or not a text reads as an empty string and passes. Callers for which
    // that matters test the type themselves, as read_match does for the round and the teams.
    const QString text = value.toString();
    if (const std::string why = text_fault(utf16(text)); !why.empty())
        fail(where, std::string("the ") + what + " \"" + shown_text(text) + "\" holds " + why);
    return text;
}

SeasonMatch read_match(const QJsonValue& value, int index, const std::string& file)
{
    SeasonMatch s;
    s.index = index;
    if (!value.isObject()) fail(file, "match " + std::to_string(index) + " is not an object");
    const QJsonObject o = value.toObject();
    // Until the round has been checked, errors name the match by number alone; afterwards they use
    // match_place, which quotes the round. Reading the round first keeps unprintable characters
    // out of the later messages.
    const std::string numbered = file + ", match " + std::to_string(index);
    check_keys(value, numbered);
    // A missing round is accepted and becomes an empty text, which round_form counts as other.
    if (o.contains("round") && !o.value("round").isString())
        fail(file, "match " + std::to_string(index) + ": the round is not a text");
    s.round = checked_text(o.value("round"), "round", numbered).trimmed().toStdString();
    const std::string where = file + ", " + match_place(s);
    s.group = checked_text(o.value("group"), "group", where).trimmed().toStdString();
    // key[4] below is the digit of "team1" or "team2" and picks the side. Names are trimmed first,
    // so one made of spaces counts as empty.
    for (const char* key : {"team1", "team2"}) {
        const QJsonValue t = o.value(QLatin1String(key));
        const QString name = checked_text(t, "team name", where).trimmed();
        if (!t.isString() || name.isEmpty()) fail(where, std::string("\"") + key + "\" (a team) is missing or empty");
        (key[4] == '1' ? s.match.home_team : s.match.away_team) = name.toStdString();
    }
    // A null date is the same as none. A date that is not a text converts to an empty string and
    // is refused by the isString test.
    if (o.contains("date") && !o.value("date").isNull()) {
        const std::string text = o.value("date").toString().toStdString();
        s.date = rt::parse_date_iso(text);
        if (!o.value("date").isString() || !s.date)
            fail(where, "the date \"" + text + "\" is not a date yyyy-mm-dd");
    }
    s.match.date = s.date;
    if (o.contains("score") && !o.value("score").isNull()) {
        if (!o.value("score").isObject()) fail(where, "the score is not an object");
        const QJsonObject score = o.value("score").toObject();
        // "ft" and "ht" go into s.match, which is what a league's match days copy. "et" and "p"
        // stay on the SeasonMatch, so they are kept for cups and for a league's other rounds.
        read_pair(score, "ft", s.match.ft_home, s.match.ft_away, where);
        read_pair(score, "ht", s.match.ht_home, s.match.ht_away, where);
        read_pair(score, "et", s.et_home, s.et_away, where);
        read_pair(score, "p", s.p_home, s.p_away, where);
    }
    return s;
}

// The forms a round name takes. "Round N" is a league match day only in a file
// whose other rounds are not numbered as match days (where "Matchday N"
// exists, "Round N" is a play-off round).
enum class RoundForm { matchday, dotted_round, plain_round, other };

// The patterns cover the whole name: "Matchday 3" gives 3, "3. Round" gives 3, and "Round of 16"
// is other with number 0. At most three digits are accepted, so toInt cannot overflow. The static
// expressions are built once and reused by later calls.
RoundForm round_form(const std::string& round, int& number)
{
    static const QRegularExpression matchday(R"(^Matchday (\d{1,3})$)");
    static const QRegularExpression dotted(R"(^(\d{1,3})\. Round$)");
    static const QRegularExpression plain(R"(^Round (\d{1,3})$)");
    const QString text = QString::fromStdString(round);
    for (const auto& [re, form] : {std::pair{&matchday, RoundForm::matchday},
                                   std::pair{&dotted, RoundForm::dotted_round},
                                   std::pair{&plain, RoundForm::plain_round}}) {
        const QRegularExpressionMatch m = re->match(text);
        if (m.hasMatch()) {
            number = m.captured(1).toInt();
            return form;
        }
    }
    number = 0;
    return RoundForm::other;
}

}  // namespace

std::string text_fault(std::u16string_view text)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        const QChar q(c);
        // The upper-casing is for the hexadecimal digits: 0x9F becomes U+009F.
        const auto code = QStringLiteral("U+%1").arg(static_cast<unsigned>(c), 4, 16, QLatin1Char('0')).toUpper().toStdString();
        if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return "a control character (" + code + "), which an archive cannot hold";
        // Steps over the second half of the pair as well; otherwise the next turn would report it
        // as unpaired.
        if (q.isHighSurrogate() && i + 1 < text.size() && QChar(text[i + 1]).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (q.isSurrogate()) return "an unpaired surrogate (" + code + "), which is no character";
    }
    return {};
}

SeasonFile read_season_file(const std::filesystem::path& path)
{
    const std::string file = file_label(path);
    std::error_code ec;
    // Asked before the file is opened, so an oversized file is refused without being read into
    // memory.
    const auto size = std::filesystem::file_size(path, ec);
    if (ec) fail(file, "cannot be read (" + ec.message() + ")");
    if (size > max_season_file_size) fail(file, "larger than 32 MiB: not a season file");
    QFile f(QString::fromStdString(path.string()));
    if (!f.open(QIODevice::ReadOnly)) fail(file, "cannot be read (" + f.errorString().toStdString() + ")");
    return parse_season_file(f.readAll().toStdString(), file);
}

SeasonFile parse_season_file(std::string_view content, const std::string& file)
{
    // Checked again because content can also be passed in directly, without read_season_file's
    // test.
    if (content.size() > max_season_file_size) fail(file, "larger than 32 MiB: not a season file");
    QByteArray bytes(content.data(), static_cast<qsizetype>(content.size()));
    // The byte order mark goes before parsing, so the parser's error offset and line_and_column
    // refer to the same bytes and the mark adds nothing to the column.
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError)
        fail(file, "not JSON (" + error.errorString().toStdString() + " at " + line_and_column(bytes, error.offset) +
                       ")");
    if (!doc.isObject()) fail(file, "not a season file: the JSON is not an object with a \"matches\" list");
    const QJsonObject root = doc.object();
    // Covers the root's own keys only. Keys inside a match are checked by read_match, whose
    // message can name the match.
    for (auto it = root.begin(); it != root.end(); ++it)
        if (const std::string why = text_fault(utf16(it.key())); !why.empty())
            fail(file, "the key \"" + shown_text(it.key()) + "\" holds " + why);
    if (!root.value("matches").isArray()) fail(file, "not a season file: no \"matches\" list");
    const QJsonArray matches = root.value("matches").toArray();
    if (matches.isEmpty()) fail(file, "no matches");
    SeasonFile out;
    out.name = checked_text(root.value("name"), "name", file).toStdString();
    out.matches.reserve(static_cast<std::size_t>(matches.size()));
    int index = 0;
    for (const QJsonValue& v : matches) out.matches.push_back(read_match(v, ++index, file));
    return out;
}

// Takes two passes, since the meaning of "Round N" depends on the other rounds in the file: the
// first finds the forms present, the second numbers the matches.
std::vector<int> league_match_days(const SeasonFile& file, const std::string& where)
{
    // Which numbered form holds the regular rounds: "Matchday N" or "N. Round"
    // when present, "Round N" otherwise.
    bool has_matchday = false, has_dotted = false, has_plain = false;
    for (const SeasonMatch& m : file.matches) {
        int n = 0;
        switch (round_form(m.round, n)) {
        case RoundForm::matchday: has_matchday = true; break;
        case RoundForm::dotted_round: has_dotted = true; break;
        case RoundForm::plain_round: has_plain = true; break;
        case RoundForm::other: break;
        }
    }
    if (has_matchday && has_dotted)
        fail(where, "both \"Matchday N\" and \"N. Round\" rounds: the regular match days cannot be told apart");
    // With "Matchday 1" to "Matchday 34" and a "Round 1" in one file, matchday wins and the
    // matches of "Round 1" get 0. Without the matchdays, the same "Round 1" would be match day 1.
    const RoundForm regular = has_matchday ? RoundForm::matchday
                              : has_dotted ? RoundForm::dotted_round
                              : has_plain  ? RoundForm::plain_round
                                           : RoundForm::other;
    if (regular == RoundForm::other)
        fail(where, "no round is numbered as a match day (\"Matchday N\", \"N. Round\" or \"Round N\")");
    std::vector<int> days;
    days.reserve(file.matches.size());
    std::map<int, int> first_match_of_day;
    for (const SeasonMatch& m : file.matches) {
        int number = 0;
        if (round_form(m.round, number) != regular) {
            days.push_back(0);
            continue;
        }
        // The patterns let "Matchday 0" through, and a stored 0 would be taken for a match outside
        // the regular rounds.
        if (number <= 0) fail(where, match_place(m) + ": the round has no match day number from 1 on");
        first_match_of_day.emplace(number, m.index);
        days.push_back(number);
    }
    // The map yields each day once in ascending order, whatever the order in the file. For days 1,
    // 2 and 4 the loop expects 3 when it meets 4, and reports match day 3 as missing.
    int expected = 1;
    for (const auto& [number, index] : first_match_of_day) {
        if (number != expected)
            fail(where, "match day " + std::to_string(expected) + " is missing (match day " +
                            std::to_string(number) + " follows match day " + std::to_string(expected - 1) + ")");
        ++expected;
    }
    return days;
}

FootballSeason load_football_season(const std::filesystem::path& path)
{
    const SeasonFile file = read_season_file(path);
    const std::string where = file_label(path);
    const std::vector<int> numbers = league_match_days(file, where);
    std::map<int, archives::MatchDay> days;
    FootballSeason season;
    for (std::size_t i = 0; i < file.matches.size(); ++i) {
        const SeasonMatch& s = file.matches[i];
        if (numbers[i] == 0) {
            season.other_rounds.push_back(s);
            continue;
        }
        // The home team is looked at before the away team, which fixes the order of appearance.
        // Names are compared exactly, so two spellings of one club become two teams.
        for (const archives::Cell* team : {&s.match.home_team, &s.match.away_team})
            if (std::find(season.teams.begin(), season.teams.end(), **team) == season.teams.end())
                season.teams.push_back(**team);
        // The first match of a day creates its entry. As league_match_days has ruled out gaps, the
        // sorted map later puts day N at index N - 1.
        archives::MatchDay& day = days[numbers[i]];
        day.number = numbers[i];
        day.matches.push_back(s.match);
    }
    for (auto& [number, day] : days) {
        // The size has to be read before the day is moved from on the next line.
        season.max_matches_per_day = std::max(season.max_matches_per_day, static_cast<int>(day.matches.size()));
        season.match_days.push_back(std::move(day));
    }
    return season;
}

CupSeason load_cup_season(const std::filesystem::path& path)
{
    // Round names are not interpreted for a cup, so any round text, even an empty one, is
    // accepted. The local file is not needed afterwards and its contents are moved out.
    SeasonFile file = read_season_file(path);
    return CupSeason{std::move(file.name), std::move(file.matches)};
}

}  // namespace qd::maker
