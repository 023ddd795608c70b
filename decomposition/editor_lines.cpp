/*
 * Turns the rows of a decomposition, or the drivers of a generated Formula 1 bet list, into editor
 * lines. Each builder fills a fixed number of lines, the rows in use first and closed lines after
 * them, so a line's position is its row number. The translator, when given, changes only the texts
 * shown; event codes come from the row, the bet list or the untranslated captions.
 */
#include "decomposition/editor_lines.h"

#include <algorithm>

#include "archives/archive_lookups.h"
#include "betting/event_catalogue.h"

namespace qd::decomposition {

namespace {

// Counts UTF-8 characters by skipping continuation bytes (binary 10xxxxxx), so an accented letter
// of two bytes counts once and the padding of the captions stays aligned.
std::size_t char_count(std::string_view s) {
    std::size_t n = 0;
    for (unsigned char c : s)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

betting::EditorLine closed_line(bool check_box) {
    betting::EditorLine line;
    line.enabled = false;
    if (check_box) line.caption = kClosedCheckCaption;
    line.home_label = line.away_label = betting::kClosedRowLabel;
    return line;
}

}  // namespace

// The type is padded to nine characters: "1X2" gets six spaces before the " - ". A longer type is
// kept whole, and the test also stops the unsigned subtraction from wrapping round.
std::string football_event_text(std::string_view type, std::string_view value) {
    std::string s = " ";
    s += type;
    const std::size_t chars = char_count(type);
    if (chars < 9) s.append(9 - chars, ' ');
    s += " - ";
    s += value;
    return s;
}

std::pair<std::string, std::string> split_match(std::string_view text, std::string_view home, std::string_view away) {
    archives::MatchText teams = archives::split_match_text(text, home, away);
    return {std::move(teams.home), std::move(teams.away)};
}

// Cuts at the first " - " and drops only the hyphen, so each half keeps its space: "A - B" gives
// "A " and " B". Text without that separator goes through split_match.
std::pair<std::string, std::string> split_driver_text(std::string_view text) {
    const auto sep = text.find(" - ");
    if (sep == std::string_view::npos) return split_match(text);
    return {std::string(text.substr(0, sep + 1)), std::string(text.substr(sep + 2))};
}

std::vector<betting::EditorLine> football_decomposition_lines(const DecompositionModel& model, const TextTranslate& translate) {
    const int n = std::min(model.n(), kFootballEditorLines);
    std::vector<betting::EditorLine> lines;
    for (int r = 1; r <= kFootballEditorLines; ++r) {
        if (r > n) {
            lines.push_back(closed_line(true));
            continue;
        }
        // rows must hold at least N entries here, as the index is not checked.
        const EventRow& row = model.rows[static_cast<std::size_t>(r - 1)];
        betting::EditorLine line;
        line.caption = translate ? football_event_text(translate(row.lblsel), translate(row.lblev))
                                 : football_event_text(row.lblsel, row.lblev);
        // A row with code 0 is looked up by its captions as stored, not as translated, because the
        // catalogue must not depend on the interface language. A pair it does not know leaves 0.
        const int code = row.event_code != 0 ? row.event_code : betting::EventCatalogue::code_of(row.lblsel, row.lblev).value_or(0);
        line.items = {{line.caption, code}};
        std::tie(line.home_label, line.away_label) = split_match(row.lbldesc, row.home_team, row.away_team);
        // lblperc counts from 1, so row r exists only when the size exceeds r; before the coverage
        // is computed the line keeps its default percentage.
        if (static_cast<std::size_t>(r) < model.lblperc.size()) line.percentage = model.lblperc[static_cast<std::size_t>(r)];
        lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<betting::EditorLine> f1_decomposition_lines(const DecompositionModel& model, const TextTranslate& translate) {
    const int n = std::min(model.n(), kF1EditorLines);
    std::vector<betting::EditorLine> lines;
    for (int r = 1; r <= kF1EditorLines; ++r) {
        if (r > n) {
            lines.push_back(closed_line(false));
            continue;
        }
        const EventRow& row = model.rows[static_cast<std::size_t>(r - 1)];
        betting::EditorLine line;
        // The choice is between no event and the one event the row already has; the labels carry
        // the row's description and the racing team.
        line.items = {{betting::kNoEventItem, 0}, {translate ? translate(row.lblev) : row.lblev, row.event_code}};
        line.home_label = row.lbldesc;
        line.away_label = row.lbldesc_tag;
        lines.push_back(std::move(line));
    }
    return lines;
}

std::optional<std::vector<betting::EditorLine>> f1_betting_lines(int maximum_win_declined_flag,
                                                                 const betting::GeneratedBetList& bets, int drivers,
                                                                 const TextTranslate& translate) {
    // No value at all is returned here, which the caller can tell apart from a list made up of
    // closed lines.
    if (maximum_win_declined_flag == -1) return std::nullopt;
    // A negative driver count becomes 0, and a count above the matches held is cut down: 5 drivers
    // with 3 matches open no more than 3 lines, which keeps the index below in range.
    const int n = std::clamp(drivers, 0, std::min<int>(kF1EditorLines, static_cast<int>(bets.matches.size())));
    std::vector<betting::EditorLine> lines;
    for (int i = 1; i <= kF1EditorLines; ++i) {
        if (i > n) {
            lines.push_back(closed_line(false));
            continue;
        }
        const betting::MatchInPlay& driver = bets.matches[static_cast<std::size_t>(i - 1)];
        betting::EditorLine line;
        line.items.push_back({betting::kNoEventItem, 0});
        std::tie(line.home_label, line.away_label) = split_driver_text(driver.name);
        // A code of 0 ends the driver's events: 4, 6, 0, 7 offers only 4 and 6. At most ten are
        // read, after the "no event" item.
        for (std::size_t j = 0; j < driver.events.size() && j < 10; ++j) {
            const int code = driver.events[j];
            if (code == 0) break;
            const std::string text(betting::EventCatalogue::f1_value_text(code));
            line.items.push_back({translate ? translate(text) : text, code});
        }
        lines.push_back(std::move(line));
    }
    return lines;
}

}  // namespace qd::decomposition
