/*
 * Tracks which bet of a development is on show and prepares the print panel. An opening chooses
 * the kind tag and the first group with bets. Each move then goes through show_position, which
 * gets the table row from row_at and stores the running number as the conta_Scommesse offset plus
 * the position. The back and forward steps undo that sum to find the position again, so the tag,
 * the shown group and the running number have to stay consistent. The print half reads the same
 * count captions to propose a range and choose the printouts.
 */
#include "decomposition/viewer.h"

#include <cmath>

#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::decomposition {

namespace {

const GroupState& group(const DecompositionModel& m, int g) { return m.groups[static_cast<std::size_t>(g)]; }

}  // namespace

DevelopmentKind kind_of_tag(std::string_view tag, DecompositionKind window) {
    if (tag == "f") return DevelopmentKind::Filtered;
    if (tag == "r" && window == DecompositionKind::Football) return DevelopmentKind::Reduced;
    return DevelopmentKind::Integral;
}

const char* tag_of_kind(DevelopmentKind kind) {
    switch (kind) {
    case DevelopmentKind::Filtered: return "f";
    case DevelopmentKind::Reduced: return "r";
    default: return "";
    }
}

std::int64_t caption_count(std::string_view caption) {
    try {
        const double v = rt::val(caption);
        // Converting a double outside the int64 range is undefined, so infinities, NaN and
        // magnitudes above 9.0e18 (2^63 is about 9.22e18) become 0 before the cast. The cast drops
        // any fraction.
        if (!std::isfinite(v) || std::fabs(v) > 9.0e18) return 0;
        return static_cast<std::int64_t>(v);
    } catch (const Error&) {
        return 0;
    }
}

// The integral count is a number in the model, while the other two kinds are read back from their
// captions. A group out of range counts 0, so callers may pass k - 2 unchecked: with shown_k still
// 0 the group is -2.
std::int64_t kind_count(const DecompositionModel& model, DevelopmentKind kind, int g) {
    if (g < 0 || g >= kGroupCount) return 0;
    switch (kind) {
    case DevelopmentKind::Filtered: return caption_count(group(model, g).lblfiltrate);
    case DevelopmentKind::Reduced: return caption_count(group(model, g).lblridotte);
    default: return group(model, g).count;
    }
}

// Adds up the ticked groups smaller than k. For k = 5 these are groups 0 to 2: with counts 10, 20
// and 30 and the second unticked, the offset is 40. The reduced kind needs no offset because its
// opening offers a single group.
std::int64_t conta_Scommesse(const DecompositionModel& model, std::string_view tag, int k) {
    const DevelopmentKind kind = kind_of_tag(tag, model.kind);
    if (k <= 2 || kind == DevelopmentKind::Reduced) return 0;
    std::int64_t sum = 0;
    for (int g = 0; g <= k - 3 && g < kGroupCount; ++g) {
        if (!group(model, g).ticked) continue;
        const std::int64_t c = kind_count(model, kind, g);
        if (c > 0) sum += c;
    }
    return sum;
}

// Positions count from 1. In the integral kind the position is itself the table row; the other
// kinds look it up in a list, so a filtered list holding 4 and 9 gives row 9 for p = 2 and nullopt
// for p = 3. The p < 1 test must come first, since the size comparisons cast p to unsigned.
std::optional<std::uint32_t> row_at(const DecompositionModel& model, const ViewerSources& src, DevelopmentKind kind,
                                    int k, std::int64_t p) {
    const int g = k - 2;
    if (g < 0 || g >= kGroupCount || p < 1) return std::nullopt;
    switch (kind) {
    case DevelopmentKind::Filtered: {
        const auto& list = model.filtered_bet_lists[static_cast<std::size_t>(g)];
        if (static_cast<std::uint64_t>(p) > list.size()) return std::nullopt;
        return list[static_cast<std::size_t>(p - 1)];
    }
    case DevelopmentKind::Reduced:
        // There is one reduced list, whichever k is asked for, so k has to be the size of the
        // reduced group.
        if (!src.reduced_bets || static_cast<std::uint64_t>(p) > src.reduced_bets->size()) return std::nullopt;
        return (*src.reduced_bets)[static_cast<std::size_t>(p - 1)];
    default:
        if (p > group(model, g).count) return std::nullopt;
        return static_cast<std::uint32_t>(p);
    }
}

bool show_position(ViewerState& v, const DecompositionModel& model, const ViewerSources& src, int k, std::int64_t p) {
    const DevelopmentKind kind = kind_of_tag(v.cmdescivis_tag, model.kind);
    const std::optional<std::uint32_t> row = row_at(model, src, kind, k, p);
    if (!row) return false;
    v.row = *row;
    v.position = p;
    // The step handlers subtract this same offset to get p back, so ticks and counts must not
    // change between showing a bet and stepping from it.
    v.running = conta_Scommesse(model, v.cmdescivis_tag, k) + p;
    return true;
}

bool cmdsviluppo_Click(ViewerState& v, DecompositionModel& model, const ViewerSources& src, int index) {
    const bool football = model.kind == DecompositionKind::Football;
    int g0 = -1;
    if (index == 0) {
        // The group buttons are rewritten before it is known whether a group can be shown, so a
        // false return may leave them changed.
        for (int g = 0; g < kGroupCount; ++g) model.groups[static_cast<std::size_t>(g)].cmdtipovis = group(model, g).count != 0 && group(model, g).ticked;
        v.cmdescivis_tag.clear();
        for (int g = 0; g < kGroupCount && g0 < 0; ++g)
            if (group(model, g).ticked && group(model, g).count > 0) g0 = g;
        if (g0 < 0) return false;
        v.lbltotsc = model.lblint12;
        v.lbltotimp = caption_count(model.lblfiltrate12) > 0 ? ". . ." : src.total_to_pay;
    } else if (index == 1) {
        if (caption_count(model.lblfiltrate12) == 0) return false;
        for (int g = 0; g < kGroupCount; ++g)
            model.groups[static_cast<std::size_t>(g)].cmdtipovis = caption_count(group(model, g).lblfiltrate) != 0 && group(model, g).ticked;
        v.cmdescivis_tag = "f";
        v.lblnscomm_tag = "1";
        // The first ticked group that kept bets: under a stabilisation a
        // ticked group may have kept none.
        for (int g = 0; g < kGroupCount && g0 < 0; ++g)
            if (group(model, g).ticked && !model.filtered_bet_lists[static_cast<std::size_t>(g)].empty()) g0 = g;
        if (g0 < 0) return false;
        v.lbltotsc = src.lblscomgen;
        v.lbltotimp = src.total_to_pay;
    } else if (index == 2 && football) {
        if (caption_count(model.lblridotte12) == 0) return false;
        for (int g = 0; g < kGroupCount; ++g) {
            // Takes the first group with a reduced count, ticked or not, and switches off the
            // buttons of the others.
            const bool first = g0 < 0 && caption_count(group(model, g).lblridotte) != 0;
            model.groups[static_cast<std::size_t>(g)].cmdtipovis = first;
            if (first) g0 = g;
        }
        if (g0 < 0) return false;
        v.cmdescivis_tag = "r";
        v.lblnscomm_tag = "1";
        v.lbltotsc = src.lblscomgen;
        v.lbltotimp = src.total_to_pay;
    } else {
        return false;
    }
    if (!show_position(v, model, src, g0 + 2, 1)) return false;
    v.shown_k = g0 + 2;
    v.marker_group = g0;
    // "Avanti" needs a second bet in the group; position 1 has just been shown.
    v.avanti_enabled = 1 < kind_count(model, kind_of_tag(v.cmdescivis_tag, model.kind), g0);
    v.indietro_enabled = false;
    v.visible = true;
    return true;
}

void cmdtipovis_Click(ViewerState& v, const DecompositionModel& model, const ViewerSources& src, int g) {
    if (g < 0 || g >= kGroupCount) return;
    v.marker_group = g;
    v.shown_k = g + 2;
    show_position(v, model, src, g + 2, 1);
    v.indietro_enabled = false;
    v.avanti_enabled = 1 < kind_count(model, kind_of_tag(v.cmdescivis_tag, model.kind), g);
}

void cmdindietrovideo_Click(ViewerState& v, const DecompositionModel& model, const ViewerSources& src) {
    const int k = v.shown_k;
    // Running number less offset is the current position: 47 with an offset of 40 is position 7,
    // so the step back asks for 6. From position 1 it asks for 0 and nothing happens.
    const std::int64_t p = v.running - conta_Scommesse(model, v.cmdescivis_tag, k) - 1;
    if (p < 1 || !show_position(v, model, src, k, p)) return;
    if (p == 1) v.indietro_enabled = false;
    if (kind_count(model, kind_of_tag(v.cmdescivis_tag, model.kind), k - 2) > 1) v.avanti_enabled = true;
}

void Cmdavantivideo_Click(ViewerState& v, const DecompositionModel& model, const ViewerSources& src) {
    const int k = v.shown_k;
    const std::int64_t p = v.running - conta_Scommesse(model, v.cmdescivis_tag, k) + 1;
    const std::int64_t count = kind_count(model, kind_of_tag(v.cmdescivis_tag, model.kind), k - 2);
    // Past the last bet the state is left untouched, including the buttons.
    if (p > count || !show_position(v, model, src, k, p)) return;
    if (p == count) v.avanti_enabled = false;
    if (count > 1) v.indietro_enabled = true;
}

void cmdescivis_Click(ViewerState& v) { v.visible = false; }

// --- print panel -------------------------------------------------------------------

void open_print_panel(PrintPanel& panel, const DecompositionModel& model) {
    panel.visible = true;
    // Each kind is tried when the one before it counts nothing. Formula 1 begins at 0 and so goes
    // straight to the filtered total.
    std::int64_t total = model.kind == DecompositionKind::Football ? caption_count(model.lblridotte12) : 0;
    if (total <= 0) total = caption_count(model.lblfiltrate12);
    if (total <= 0) total = caption_count(model.lblint12);
    panel.txtalla = std::to_string(total);
    panel.txtdalla = "1";
}

bool print_range_valid(const PrintPanel& panel) {
    if (panel.option == 0) return true;
    double a = 0, b = 0;
    try {
        a = rt::val(panel.txtalla);
        b = rt::val(panel.txtdalla);
    } catch (const Error&) {
        return false;
    }
    // Equal bounds pass, so 10 to 10 is a range of one bet, while 10 to 9 is refused. The bounds
    // are not compared with the number of bets.
    return !(a < b);
}

Printout development_printout(const DecompositionModel& model) {
    if (model.kind == DecompositionKind::Football && caption_count(model.lblridotte12) > 0) return Printout::ReducedDevelopment;
    // Defined links decide here, not the filtered count, so links that keep no bet still choose
    // the filtered printout.
    if (defined_links() != 0) return Printout::FilteredDevelopment;
    return Printout::IntegralDevelopment;
}

std::vector<Printout> printouts_for(const PrintPanel& panel, const DecompositionModel& model) {
    switch (panel.option) {
    case 0: return {Printout::Summary};
    case 2: return {development_printout(model)};
    // Option 1 and any value without a case of its own print the summary first, then the
    // development.
    default: return {Printout::Summary, development_printout(model)};
    }
}

void after_print(PrintPanel& panel) {
    panel.visible = false;
    panel.option = 1;
}

}  // namespace qd::decomposition
