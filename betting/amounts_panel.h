#pragma once
// The amounts panel of the football betting window over its summary: the
// unit stake, stake tax and maximum payable win handlers, and maxsc.dat,
// the file that keeps the chosen maximum payable win (list index, one line
// ended by CR LF) for both betting windows.
#include <string>
#include <vector>

#include "betting/betting_summary.h"

namespace qd::betting {

// Unit stake chosen while no win range is shown: the total to pay of N bets
// at the new stake (caption and Tag before the tax), then the tax handler
// when a tax is chosen. The window refreshes the summary first.
void stake_total_without_range(BettingSummary& s, const AmountInputs& in);
// Unit stake chosen while the win range of generated bets is shown: the
// total to pay with the tax (Tag before it), the win range of the new stake
// with the bonus, and the yields on the taxed total.
void stake_with_range(BettingSummary& s, const AmountInputs& in);
// Bonus chosen while the win range of generated bets is shown: the range
// follows the bets with the new bonus (the bets themselves do not change):
// over the unit stake, or over each bet's stake when the stakes are
// stabilised (stakes[i] for bet i, element 0 unused); the yields on the
// total to pay. Returns false, changing nothing, when no range is shown,
// for a single bet (the refresh generates it again) and when the new highest
// win passes the maximum payable one not yet accepted ("Integrali" asks).
bool bonus_with_range(BettingSummary& s, const std::vector<rt::Cents>& total_odds, const std::vector<rt::Cents>& stakes,
                      const AmountInputs& in);
// Stake tax chosen: the caption shows the Tag's total with the tax ("" for
// 0,00); with a win range shown the yields are taken on it again.
void tax_changed(BettingSummary& s, const AmountInputs& in);

// The maximum payable win list: 100 items, item k = (k + 1) * 1000.
inline constexpr int kMaxPayableItems = 100;
inline constexpr int kDefaultMaxPayableIndex = 9;  // 10.000,00
std::string max_payable_item(int index);   // "###,##0.00": "25.000,00"
// The whole euros of an item text, as lblvincitamassima holds them ("25000").
std::string max_payable_whole(std::string_view item);

// The index kept in maxsc.dat. A missing file is created holding 9; a file
// that cannot be read, a 0 and an index outside 0..99 read as 9.
int read_max_payable_index(const std::string& path);
// Replaces the file whole with the index and CR LF, unless it holds them
// already or it is missing and the index is the default one, which a
// missing file stands for (nothing is written then). Throws qd::FileError.
void write_max_payable_index(const std::string& path, int index);

}  // namespace qd::betting
