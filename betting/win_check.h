#pragma once
// The win check of the football betting window: each match in play looked up
// in its league or cup archive (read-only), its won codes by position, the
// matches still without a result, and the judging of the generated bets.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting/bet_generation.h"
#include "betting/event_catalogue.h"
#include "betting/won_events.h"
#include "platform/db/db.h"
#include "platform/runtime/dates.h"

namespace qd::betting {

// One match in play, in ascending match number; `position` is its rank among
// the matches in play (1..N), the order in which bets hold their codes.
struct CheckedMatch {
    int match_number = 0;
    int position = 0;
    std::string home;          // as the window holds it (long names cut to 14 + ".")
    std::string away;
    std::int64_t match_day = 0;  // league: the analysed match day; cup: 0
    std::string archive_file;  // ca####.mdb or cl####.mdb in the archive folder
    std::string league_label;
    std::optional<rt::Date> date;  // cup: the date of the analysed meeting
};

// Whether an archive team name matches the name the window holds: equal, or
// longer than 15 characters with its first 14 followed by "." equal to it
// (characters, not bytes).
bool team_name_matches(std::string_view archive_name, std::string_view window_name);

// The league slots read for a number of teams: half, a half going to even.
int league_slot_count(std::int64_t teams);

enum class LookupStatus {
    Judged,     // found with a result: `won` holds its codes
    NoResult,   // found without a full-time result
    NotFound,   // the match day or the pair of teams is not in the archive
    Unusable,   // the archive name is not a bare archive name, or it cannot be read
    SeveralMeetings,  // cup without a date: the pair meets more than once with a result
};
struct LookupOutcome {
    LookupStatus status = LookupStatus::NotFound;
    WonCodes won;
};

// The lookup of one match on one match day (league) or on its date (cup).
// A league archive is sought on the match day `match_day` of `c1`; a cup
// archive by an indexed query on the two teams (and the date when known).
// Never throws: a failure is Unusable.
LookupOutcome find_league_result(const std::string& archive_folder, const CheckedMatch& match,
                                 std::int64_t match_day, const WonEventsHandicap& handicap);
LookupOutcome find_cup_result(const std::string& archive_folder, const CheckedMatch& match,
                              const WonEventsHandicap& handicap);
// The same on a cup archive already open (a check that reads several rows of
// one archive opens it once). Throws db::DbError when it cannot be read.
LookupOutcome find_cup_result(db::Database& archive, const CheckedMatch& match, const WonEventsHandicap& handicap);

// A row of the missing-results list.
struct MissingResultRow {
    std::string match;      // home, " - ", away, CR LF
    std::string match_day;  // the match day read, "" for cup matches
    std::string label;
};

struct WinCheckLookups {
    std::vector<WonCodes> won_by_position;  // index 0 unused, 1..N
    std::vector<MissingResultRow> missing;  // any number of rows
    bool can_judge() const { return missing.empty(); }
};

// Looks up every match in play: a league match on its match day, then on the
// day before when the first lookup does not judge it; a cup match once. A
// match judged on neither day is listed as missing (with the match day of
// the last lookup), so that no bet is judged without its result.
WinCheckLookups look_up_matches(const std::string& archive_folder, const std::vector<CheckedMatch>& matches,
                                const WonEventsHandicap& handicap);

// ---- judging the bets ----------------------------------------------------

// The bets' codes read once into small integers: codes[bet * N + position-1].
struct BetCodeTable {
    int match_count = 0;
    std::vector<std::uint8_t> codes;
    std::size_t bet_count() const { return match_count > 0 ? codes.size() / static_cast<std::size_t>(match_count) : 0; }
};
// From the code strings (two digits per match in play); a bet whose string is
// shorter than 2N, or holds a pair that is not a code, can never win (code 0).
BetCodeTable read_bet_codes(const std::vector<std::string>& bet_event_codes, int match_count);
// The same from a bet list's flat store, without making its texts.
BetCodeTable read_bet_codes(const GeneratedBetList& bets, int match_count);

struct WinnerRow {
    std::int64_t bet_number = 0;  // 1-based
    std::string bet_text;         // "N. 7"
    rt::Cents win;                // as listed
    std::string win_text;         // "€ 9,00", or "4,50" with stabilised stakes
    Rgb background;               // light yellow for odd winners, light pink for even
};
struct WinnersResult {
    std::vector<WinnerRow> rows;
    rt::Cents total;         // the sum of the wins as listed
    std::string total_text;  // "€ " and the total
};

// Judges every bet: it wins when the code of every position is won there.
// `stakes` empty: every bet carries the unit stake (text with a decimal
// comma, "2,50"); otherwise the stabilised stakes as the stabilisation
// leaves them, element i the stake of bet i (element 0 unused). A win is
// listed as the viewer and the printouts show that bet's win: stake x total
// odds with the bonus (`bonus_text`, the bonus list's text), to the cent;
// the stake tax and the maximum payable win play no part. The total is the
// sum of the wins listed (betting/listed_wins.h).
WinnersResult judge_bets(const BetCodeTable& bets, const std::vector<WonCodes>& won_by_position,
                         const std::vector<rt::Cents>& total_odds, const std::vector<rt::Cents>& stakes,
                         std::string_view unit_stake_text, std::string_view bonus_text);

inline constexpr Rgb kWinnerOddColour{255, 255, 192};
inline constexpr Rgb kWinnerEvenColour{255, 236, 236};

}  // namespace qd::betting
