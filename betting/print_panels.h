#pragma once
// The checks of the betting windows' print and viewer panels: the
// development range of "Stampa", the match range of the probability print,
// and the steps of the bet viewer ("Vai", "Avanti", "Indietro").
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qd::betting {

// A number typed in a panel box: its leading decimal number (0 when none).
double box_number(std::string_view text);

enum class PrintOption { Summary = 0, SummaryAndDevelopment = 1, Development = 2 };  // Option1(i)
// "Stampa": false (message "L'intervallo specificato per la stampa dello
// sviluppo non è corretto.") when the development is printed and the last
// bet is before the first.
bool development_range_ok(PrintOption option, std::string_view from, std::string_view to);

// "Stampa" of the probability panel over `rows` analysed matches.
struct ProbabilityRangeCheck {
    bool ok = false;
    std::optional<std::string> to_text;  // the last number lowered to the rows, without a message
    bool focus_first = false;            // the message sends the focus to the first number
};
ProbabilityRangeCheck check_probability_range(std::string_view from, std::string_view to, std::int64_t rows);
inline constexpr const char* kBadDevelopmentRange =
    "L'intervallo specificato per la stampa dello sviluppo non è corretto.";

// The viewer's arrows after a step: nullopt leaves an arrow as it is.
struct ArrowChange {
    std::optional<bool> avanti, indietro;
};
// "Vai": the bet to show (the box's number rounded), the number shown in
// lblconta, and the arrows: Avanti disabled on the last bet or beyond, else
// Indietro enabled.
struct VaiStep {
    std::int64_t bet = 0;
    std::string lblconta;
    ArrowChange arrows;
};
VaiStep vai_step(std::string_view txtvai, std::int64_t bets);
// "Avanti": the box's new number (nullopt: nothing happens, already on the
// last bet); Avanti is disabled when the new number reaches the last bet.
struct ArrowStep {
    std::string txtvai;
    bool disable_avanti = false;
};
std::optional<ArrowStep> avanti_step(std::string_view txtvai, std::int64_t bets);
// "Indietro": nullopt on bet 1 or before.
std::optional<ArrowStep> indietro_step(std::string_view txtvai);

}  // namespace qd::betting
