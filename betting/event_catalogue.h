#pragma once
// The bettable events: 63 football events (codes 3..65, over the groups of
// analysis/event_codes.h) and four Formula 1 events (codes 4..7), with the
// texts the windows, viewers and printouts show for them.
#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "analysis/event_codes.h"

namespace qd::betting {

struct Rgb {
    int red, green, blue;
    bool operator==(const Rgb&) const = default;
};

// One group of football codes as the statistics grid heads it.
struct FootballEventGroup {
    analysis::EventGroup group;
    int first_code;
    int last_code;
    const char* heading;      // caption of grid row 0 ("" for the handicap: handicap_caption)
    bool heading_translated;  // "GG / NG" and "Under/Over" are shown as they are
    Rgb heading_colour;
    const char* type_text;    // evento_tipologia of every code of the group (not translated)
};

struct FootballEvent {
    int code;
    const char* button_caption;  // header button cmdprob(code - 3)
    const char* value_text;      // evento_valore (not translated)
};

struct F1Event {
    int code;
    const char* value_text;  // value and type text, shown translated
    const char* short_text;  // evento_valore_abbr, never translated
};

class EventCatalogue {
public:
    static const std::array<FootballEventGroup, analysis::kEventGroupCount>& football_groups();
    static const std::array<FootballEvent, analysis::kEventCodeCount>& football_events();
    static const std::array<F1Event, 4>& f1_events();

    // Group of a football code, nullptr outside 3..65.
    static const FootballEventGroup* group_of(int code);
    // frmquadrivo.evento_tipologia / evento_valore: "" outside 3..65.
    static std::string_view type_text(int code);
    static std::string_view value_text(int code);
    // The header button caption of a football code, "" outside 3..65.
    static std::string_view button_caption(int code);
    // The football code of a (type text, value text) pair, both compared as
    // given (no trimming); nullopt when no event has them.
    static std::optional<int> code_of(std::string_view type, std::string_view value);

    // Form_f1g lookups: the Italian value text (callers translate it) and the
    // short text; "" outside 4..7.
    static std::string_view f1_value_text(int code);
    static std::string_view f1_short_text(int code);

    // Positions that follow from a football code.
    static constexpr int grid_column(int code) { return code - 1; }
    static constexpr int odds_field(int code) { return code + 84; }
    static constexpr int button_index(int code) { return code - 3; }
    static constexpr int code_of_odds_field(int field) { return field - 84; }
    // The two-digit form of a code in a bet ("03" .. "65").
    static std::string two_digits(int code);
};

// The grid heading of the handicap group: "Handicap ", the side, " (", the
// goals, ")". `side_text` is the translated "Casa" or "F.C." (or "" when the
// setting could not be read), `goals` the stored text.
std::string handicap_caption(std::string_view side_text, std::string_view goals);
// The Italian side text of a stored side value: "Casa" for 1, "F.C." otherwise.
const char* handicap_side_source(int side);

}  // namespace qd::betting
