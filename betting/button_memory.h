#pragma once
// The remembered Enabled states of a betting window's thirteen command
// buttons (in this order: Command10, Command11, Command12, Command8,
// Command13, Command14, Command9, Command3, cmdvideo, cmdtabulato,
// cmdannullastampa, cmdstampa, cmdesci): filled when the odds panel opens or
// a system is saved, given back once when the panel closes or a system is
// reopened. Giving back only ever enables.
#include <array>
#include <cstddef>
#include <optional>

namespace qd::betting {

inline constexpr int kRememberedButtons = 13;
using ButtonStates = std::array<bool, kRememberedButtons>;
// Entries of the buttons that act on the bets.
inline constexpr std::size_t kStabiliseButton = 4;  // Command13
inline constexpr std::size_t kVideoButton = 8;      // cmdvideo
inline constexpr std::size_t kPrintoutButton = 9;   // cmdtabulato

class ButtonStateMemory {
public:
    // salva_pulsanti / disabilita_pulsanti: the memory afresh.
    void fill(const ButtonStates& enabled) { states_ = enabled; }
    // abilita_pulsanti: the states to enable, and the memory emptied;
    // nullopt (nothing to enable) when it was empty.
    std::optional<ButtonStates> take() {
        std::optional<ButtonStates> out = states_;
        states_.reset();
        return out;
    }
    bool empty() const { return !states_; }
    const std::optional<ButtonStates>& states() const { return states_; }

private:
    std::optional<ButtonStates> states_;
};

}  // namespace qd::betting
