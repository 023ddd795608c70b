// The four saved-system readers on outside bytes: each parse gives a struct or
// throws RecordError; a struct it gives can be written and read again, and the
// bets of a betting system pass through a bet list unchanged.
#include "fuzz/fuzz_check.h"
#include "platform/runtime/error.h"
#include "systems/system_files.h"

using namespace qd::systems;

namespace {

// The requires test lets check call this for every system type: a type without a bet_block member
// gets an empty body, and a type with an empty bet_block returns at once.
template <class File>
void check_bets(const File& f)
{
    if constexpr (requires { f.bet_block; }) {
        if (!f.bet_block) return;
        const auto& block = *f.bet_block;
        const qd::betting::GeneratedBetList list = saved_bet_lists(block);
        QD_FUZZ_CHECK(list.size() == block.bets.size(), "a bet list holds every saved bet");
        auto again = block;
        put_saved_bets(again, list);
        // Sizes are compared ahead of the loop because it indexes again.bets by the original
        // count.
        QD_FUZZ_CHECK(again.bets.size() == block.bets.size(), "a bet list gives back every saved bet");
        for (std::size_t j = 0; j < block.bets.size(); ++j)
            QD_FUZZ_CHECK(again.bets[j].event_codes == block.bets[j].event_codes &&
                              again.bets[j].odds_texts == block.bets[j].odds_texts,
                          "saved bets' texts pass through a bet list unchanged");
    }
}

// File is deduced from the two function pointers, so a reader and a writer of different system
// types do not compile together.
template <class File>
void check(File (*parse)(std::string_view), std::string (*write)(const File&), std::string_view bytes)
{
    File f;
    try {
        f = parse(bytes);
    } catch (const qd::RecordError&) {
        // A refusal ends the check here; from this point on any error counts as a failure of the
        // round trip.
        return;
    }
    check_bets(f);
    std::string again;
    try {
        again = write(f);
    } catch (const qd::Error&) {
        // Writing catches the wider qd::Error, since a struct that came out of parse leaves the
        // writer no reason to refuse it.
        QD_FUZZ_CHECK(false, "a parsed system can be written again");
    }
    try {
        (void)parse(again);
    } catch (const qd::RecordError&) {
        QD_FUZZ_CHECK(false, "a written system reads back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const unsigned char* data, std::size_t size)
{
    std::string_view bytes = fuzz_text(data, size);
    check(&parse_football_system, &write_football_system, bytes);
    check(&parse_f1_system, &write_f1_system, bytes);
    check(&parse_football_decomposition, &write_football_decomposition, bytes);
    check(&parse_f1_decomposition, &write_f1_decomposition, bytes);
    // The settings reader has no writer to pair with here, so it is run just for its outcome: a
    // result or a RecordError.
    try {
        (void)parse_football_system_settings(bytes);
    } catch (const qd::RecordError&) {
    }
    return 0;
}
