#pragma once
// The event rows that a window writes into its link editor before showing it
// (carica_partite of the two decomposition windows and of the Formula 1
// betting window). Each line carries the event code of its row, so that the
// editor stores that code and never turns a text back into one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "betting/bet_generation.h"
#include "betting/link_filter.h"
#include "decomposition/decomposition_model.h"

namespace qd::decomposition {

using TextTranslate = std::function<std::string(const std::string&)>;

inline constexpr int kFootballEditorLines = 20;
inline constexpr int kF1EditorLines = 13;
inline constexpr const char* kClosedCheckCaption = " . . . . . . ";

// A blank, the type text filled with blanks to 9 characters (counted as
// characters: "°" is one), " - ", the value text.
std::string football_event_text(std::string_view type, std::string_view value);

// The home and away parts of a match text: where the match's own names meet
// when they are known (team names hold hyphens), else at its first "-".
std::pair<std::string, std::string> split_match(std::string_view text, std::string_view home = {},
                                                std::string_view away = {});
// The driver and team parts of a Formula 1 "driver - team" text, cut at the
// "-" of its first " - " (driver names hold hyphens); at its first "-"
// without one.
std::pair<std::string, std::string> split_driver_text(std::string_view text);

// form_scomp.carica_partite: 20 check-box lines; rows 1..N with the row's
// event text (its type and value translated, as the window shows them),
// teams and coverage; the other lines closed.
std::vector<betting::EditorLine> football_decomposition_lines(const DecompositionModel& model,
                                                              const TextTranslate& translate = {});

// form_f1L.carica_partite: 13 list lines; rows 1..N with the "no event" item
// and the row's event (translated), driver and racing team; the other lines closed.
std::vector<betting::EditorLine> f1_decomposition_lines(const DecompositionModel& model, const TextTranslate& translate = {});

// Form_f1g.carica_partite after the bets are refreshed: nothing (nullopt)
// when the user declined at the maximum-win question (flag -1); else one line
// per driver in play (the "no event" item and the text of each chosen event,
// translated, in column order), the driver and team parts of "driver - team",
// the other lines closed.
std::optional<std::vector<betting::EditorLine>> f1_betting_lines(int maximum_win_declined_flag,
                                                                 const betting::GeneratedBetList& bets, int drivers,
                                                                 const TextTranslate& translate);

}  // namespace qd::decomposition
