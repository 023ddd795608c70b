/*
 * Fills the event rows of a decomposition window from the bets of a betting window, one function
 * for matches and one for Formula 1. Both check the sizes first, clear the rows, write one row per
 * event, put the filler text in the unused rows up to the 13th and record the number of events in
 * frame2_tag. The Tag helpers below keep a grand prix number and its name in one field.
 */
#include "decomposition/handover.h"

#include "betting/event_catalogue.h"
#include "platform/runtime/characters.h"
#include "platform/runtime/error.h"
#include "platform/runtime/text_format.h"

namespace qd::decomposition {

std::string first_chars(const std::string& text, std::size_t count) { return rt::left_chars(text, count); }

static void clear_rows(DecompositionModel& model) {
    for (EventRow& r : model.rows) r = EventRow{};
}

// The checks and the odds text come before clear_rows, so a failure there leaves the window's rows
// as they were.
void carica_partite2(DecompositionModel& model, const betting::GeneratedBetList& bets,
                     const AnalysedMatchLookup& analysed) {
    if (bets.size() != 1) throw Error("the hand-over needs exactly one bet");
    const std::size_t n = bets.matches.size();
    if (n > model.rows.size()) throw Error("more matches than event rows");
    const std::string odds = bets.bet_odds_texts(0);
    clear_rows(model);
    for (std::size_t i = 0; i < n; ++i) {
        const betting::MatchInPlay& m = bets.matches[i];
        EventRow& row = model.rows[i];
        const int code = bets.event_at(1, i + 1);
        row.lblPalinsesto = m.schedule;
        row.lbldesc = m.name;
        row.lblcod = m.code;
        // The odds text holds 6 characters per match: the third match (i = 2) starts at position
        // 12. The length test matters because substr throws on a start beyond the end.
        row.lblquote = 6 * i < odds.size() ? odds.substr(6 * i, 6) : std::string();
        row.lblsel = std::string(betting::EventCatalogue::type_text(code));
        row.lblev = std::string(betting::EventCatalogue::value_text(code));
        row.load_id = static_cast<int>(i + 1);
        row.event_code = code;
        // Both an empty lookup and a match it does not find are accepted; the teams, date and
        // series then stay as clear_rows left them.
        if (const analysis::AnalysedMatch* a = analysed ? analysed(m.match_number) : nullptr) {
            row.home_team = a->home_team;
            row.away_team = a->away_team;
            row.match_date = a->match_date;
            row.lblserie = first_chars(a->match_league_label, 10);
            row.lblcod_tag = a->match_archive_file;
            row.lblserie_tag = rt::cstr(static_cast<long long>(a->match_day_number));
        }
    }
    // Rows after the 13th get no filler and simply stay cleared.
    for (std::size_t i = n; i < 13 && i < model.rows.size(); ++i) {
        EventRow& row = model.rows[i];
        row.lblPalinsesto = row.lbldesc = row.lblcod = row.lblserie = row.lblquote = row.lblsel = kFiller;
    }
    model.frame2_tag = std::to_string(n);
    model.frame7_visible = n <= 13;
}

std::string f1_grand_prix_tag(const std::string& grand_prix, const std::string& gp_number) {
    return gp_number.empty() ? grand_prix : gp_number;
}

// Undoes f1_grand_prix_tag: a Tag equal to the shown name means that no number was known. With
// neither name nor number the label is "..." and the Tag empty, so the result is still empty.
std::string f1_gp_number_of(const EventRow& row) {
    return row.lblserie_tag == row.lblserie ? std::string() : row.lblserie_tag;
}

void f1_carica_partite2(DecompositionModel& model, const std::vector<F1HandoverEntry>& entries) {
    const std::size_t n = entries.size();
    if (n > model.rows.size()) throw Error("more drivers than event rows");
    clear_rows(model);
    for (std::size_t i = 0; i < n; ++i) {
        const F1HandoverEntry& e = entries[i];
        EventRow& row = model.rows[i];
        row.lbldesc = e.driver;
        row.lbldesc_tag = e.racing_team;
        // The format pads to four digits, so code 57 shows as "0057"; a driver without a code
        // shows "...".
        row.lblcod = e.code ? rt::format_number(static_cast<double>(*e.code), "#0000") : std::string("...");
        row.lblserie = e.grand_prix.empty() ? std::string("...") : e.grand_prix;
        row.lblquote = e.odds_text;
        row.lblev = std::string(betting::EventCatalogue::f1_value_text(e.event_code));
        row.lblcod_tag = e.archive_file;
        // The Tag names the row's own grand prix by its number, so that a
        // circuit visited twice in the season is judged on the right race.
        row.lblserie_tag = f1_grand_prix_tag(e.grand_prix, e.gp_number);
        row.load_id = static_cast<int>(i + 1);
        row.event_code = e.event_code;
    }
    for (std::size_t i = n; i < 13 && i < model.rows.size(); ++i) {
        EventRow& row = model.rows[i];
        row.lbldesc = row.lblcod = row.lblserie = row.lblquote = row.lblev = kFiller;
    }
    model.frame2_tag = std::to_string(n);
}

}  // namespace qd::decomposition
