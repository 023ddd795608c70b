/*
 * Turns the decomposition window and its model into the saved file's form, and puts the groups,
 * links and stabilisation of a parsed file back into the model. On a save, the registered writer
 * calls football_decomposition_file, which takes the rows from labels and model, gets the groups,
 * totals, links and stabilisation from decomposition_file_parts, then adds the reduction, the odds
 * and the bookmaker columns. The order counts: stakes of a reduction in force replace those
 * decomposition_file_parts entered. On a reopening, restore_groups and restore_decomposition_parts
 * do the reverse. Both directions use the tables behind betting::link_condition_tables(), which
 * are held outside the model.
 */
#include "decomposition/ui/form_scomp_systems.h"

#include <QCheckBox>
#include <cmath>
#include <QLabel>
#include <QPushButton>

#include "betting/link_conditions.h"
#include "decomposition/bet_source.h"
#include "decomposition/bookmakers.h"
#include "decomposition/development.h"
#include "decomposition/reduction_model.h"
#include "decomposition/stake_stabilisation.h"
#include "decomposition/win_checks.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/controls.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"
#include "systems/ui/system_windows.h"

namespace qd::decomposition::ui {

using systems::FootballDecompositionFile;

namespace {

// A null label reads as an empty text, so callers can pass a control that was not found without
// testing it.
std::string text_of(const QLabel* l) { return l ? l->text().toStdString() : std::string(); }

// The whole number a caption begins with ("" and texts without digits: 0).
long long leading_whole(const std::string& caption) {
    try {
        return static_cast<long long>(rt::val(caption));
    } catch (const qd::Error&) {
        // A caption that rt::val rejects with an Error counts as 0, which the callers' tests
        // against 0 take as no bets.
        return 0;
    }
}

}  // namespace

// Rebuilds each group from the tick and the developed mark alone; the saved captions and win tags
// are not read here, since the reopening works the figures out again. `rows` is the number of
// events in the system and decides which groups can exist.
void restore_groups(DecompositionModel& m, const std::array<systems::DecompositionGroup, systems::kDecompositionGroups>& groups,
                    int rows) {
    for (std::size_t g = 0; g < m.groups.size() && g < groups.size(); ++g) {
        const systems::DecompositionGroup& s = groups[g];
        // Groups are stored from index 0 but sized from kMinGroup, so the index has to be shifted
        // before it is compared with the rows.
        const int k = static_cast<int>(g) + kMinGroup;
        GroupState& grp = m.groups[g];
        // Starts from a fresh state, so that no figure of the system shown before survives in a
        // field not set below.
        grp = GroupState{};
        // A group larger than the number of events has no bets: with 4 rows, the group of 5 gets
        // count 0, is disabled and shows "...", even if the file has it ticked.
        grp.count = k <= rows ? group_count(rows, k) : 0;
        grp.ticked = s.tick != 0;
        grp.enabled = grp.count > 0;
        grp.cmdtipovis = grp.ticked && grp.count > 0;
        // "Si" or "No" as the group was left, "..." above the rows.
        grp.lblsvil = grp.count == 0                          ? "..."
                      : s.developed == "Si" || s.developed == "No" ? s.developed
                      : grp.ticked                                 ? "Si"
                                                                   : "No";
    }
}

void restore_decomposition_parts(DecompositionModel& m, const systems::DecompositionTotals& t,
                                 const std::optional<systems::DecompositionLinks>& links,
                                 const std::optional<systems::Stabilisation>& stabilisation, int rows) {
    if (links) {
        // Replaces the shared tables whole. When the file has no links, this block is skipped and
        // both the tables and the filtered lists stay as they are.
        betting::link_condition_tables() = links->tables;
        for (std::size_t g = 0; g < m.filtered_bet_lists.size() && g < links->filtered.size(); ++g) {
            auto& list = m.filtered_bet_lists[g];
            list.clear();
            list.reserve(links->filtered[g].size());
            // List index 0 belongs to the groups of 2, hence the + 2. Bets are numbered from 1 to
            // the group's count, so that count is the highest number accepted.
            const double bound = static_cast<double>(group_count(rows, static_cast<int>(g) + 2));
            for (const systems::FilteredEntry& e : links->filtered[g]) {
                const double b = static_cast<double>(e.bet);
                // Entries that cannot be a bet number are dropped one by one and the rest kept: 0,
                // 2.5 and anything above the bound go. The negated form also drops a NaN, for
                // which every comparison is false.
                if (!(b >= 1 && b <= bound) || b != std::floor(b)) continue;
                list.push_back(static_cast<std::uint32_t>(b));
            }
        }
    }
    // The state the file was saved in (the reopening gives the bets their
    // saved stakes again once they are developed). The figures "Annulla
    // Stabilizzazione" puts back are kept as saved: it makes every figure it
    // shows again from the bets at the unit stake it goes back to.
    if (stabilisation) {
        m.lblvalorescommessainiziale = stabilisation->initial_stake_index;
        m.stabilisation_saved_values = stabilisation->saved_values;
        // The kind comes from the saved list choice: index 1 means multiples of 3, any other index
        // the normal stabilisation. The reopening steps read this state right after carica_dati,
        // set it aside, and enter it again once the bets are ready.
        m.enter_stabilised(t.stabilisation_index == 1 ? Stabilisation::MultiplesOf3 : Stabilisation::Normal);
    }
}

// Reads the model and the few controls passed in `c`, so it needs no window. Links and
// stabilisation stay unset unless they are in force.
DecompositionFileParts decomposition_file_parts(const DecompositionModel& m, const DecompositionControls& c) {
    DecompositionFileParts p;
    for (std::size_t g = 0; g < p.groups.size(); ++g) {
        const GroupState& s = m.groups[g];
        // The tags for stakes and guarantee start empty: put_stabilised_stakes fills the first
        // when the stakes are stabilised, football_decomposition_file the second when a reduction
        // is saved.
        p.groups[g] = {text_of(c.lblint[g]), "", s.lblfiltrate, "", s.ticked ? 1 : 0, s.min_win_tag, s.lblsvil, s.max_win_tag};
    }
    auto& t = p.totals;
    const WinRangePanel& panel = m.panel;
    t.count = m.lblint12;
    t.filtered = m.lblfiltrate12;
    // The label's text wins over the model's when a label is given; the stake heading below
    // follows the same rule.
    t.heading = c.label8_0 ? text_of(c.label8_0) : m.label8_0;
    t.min_win = panel.vinmin_caption;
    t.min_win_tag = panel.vinmin_tag;
    t.max_win = panel.vinmax_caption;
    t.max_win_tag = panel.vinmax_tag;
    t.min_yield = panel.resamin_caption;
    t.min_yield_tag = panel.resamin_tag;
    t.max_yield = panel.resamax_caption;
    t.max_yield_tag = panel.resamax_tag;
    // The positions are fixed: unit stake, bonus, tax, stabilisation. The caller's initialiser
    // must list the indexes in this order, as nothing else tells them apart.
    t.stake_index = c.list_indexes[0];
    t.bonus_index = c.list_indexes[1];
    t.tax_index = c.list_indexes[2];
    t.stabilisation_index = c.list_indexes[3];
    t.stake_heading = c.label21 ? text_of(c.label21) : m.stake_controls().unit_stake_caption;
    t.bet_count = panel.lblscomgen;
    t.total_to_pay = panel.total_caption;
    t.total_to_pay_tag = panel.total_tag;
    // The unit-stake list and its currency sign are hidden together while the stakes are stabilised.
    t.stake_list_visible = m.stake_controls().unit_stake_list;
    t.currency_visible = t.stake_list_visible;

    if (betting::link_condition_tables().link_panel_counts[0] >= 1) {
        systems::DecompositionLinks links;
        links.tables = betting::link_condition_tables();
        // Each kept bet beside the stake of that same bet (not of the table row
        // at the entry's position); a group whose caption shows none keeps none.
        const BetSource bets(const_cast<DecompositionModel&>(m));
        for (int g = 0; g < systems::kDecompositionGroups; ++g) {
            const auto gi = static_cast<std::size_t>(g);
            if (leading_whole(m.groups[gi].lblfiltrate) <= 0) continue;
            const std::int64_t size = bets.size(g);
            auto& out = links.filtered[gi];
            out.reserve(m.filtered_bet_lists[gi].size());
            for (const std::uint32_t n : m.filtered_bet_lists[gi]) {
                const auto bet = static_cast<std::int64_t>(n);
                // Bet numbers start at 1. With 10 bets in the group, entry 10 gets its own stake,
                // while an entry 11 is still written but with stake 0, so that BetSource is not
                // asked for a bet outside its range.
                out.push_back({static_cast<float>(n), bet >= 1 && bet <= size ? bets.stake(g, bet).single() : 0.0f});
            }
        }
        p.links = std::move(links);
    }
    if (m.stabilised()) {
        systems::Stabilisation s;
        s.initial_stake_index = m.lblvalorescommessainiziale;
        s.saved_values = m.stabilisation_saved_values;
        p.stabilisation = s;
        // Walks the filtered bets when the filtered total begins with a number above 0, otherwise
        // the developed ones: "120" selects the filtered walk, an empty caption does not.
        put_stabilised_stakes(p.groups, p.totals,
                              walked_stakes(m, stabilisation_walk(m, leading_whole(m.lblfiltrate12) > 0)),
                              m.stabilised_on_best_bookmakers());
    }
    return p;
}

namespace {

// The stakes as the file writes them: Singles.
std::vector<float> saved_singles(const std::vector<BetStake>& stakes) {
    std::vector<float> out;
    out.reserve(stakes.size());
    for (const BetStake s : stakes) out.push_back(s.single());
    return out;
}

}  // namespace

// Writes the tag of each group, also the empty one of a group without stakes. A second call
// therefore replaces the first completely, which the saving of a reduced system relies on.
void put_stabilised_stakes(std::array<systems::DecompositionGroup, systems::kDecompositionGroups>& groups,
                           systems::DecompositionTotals& totals, const GroupStakes& stakes, bool on_best_bookmakers) {
    for (std::size_t g = 0; g < groups.size(); ++g)
        groups[g].count_tag = stakes[g].empty() ? std::string() : systems::stakes_tag(saved_singles(stakes[g]));
    totals.count_tag = on_best_bookmakers ? systems::kStakesOnBestBookmakers : "";
}

// With an empty `bkm3` no bookmaker copy is taken, which is how the reopening calls it when it
// needs only the derived lists.
FootballDecompositionFile football_decomposition_file(form_scomp& w, const std::filesystem::path& bkm3) {
    const DecompositionModel& m = w.model();
    FootballDecompositionFile f;
    f.rows_tag = m.frame2_tag;
    for (std::size_t i = 0; i < f.rows.size(); ++i) {
        // The window's label arrays are read from index 1, the model's and the file's rows from 0:
        // file row 0 comes from label 1.
        const std::size_t r = i + 1;
        // Past the end of the model's rows the pointer is null; the tags are then saved empty and
        // the event is taken from the labels.
        const EventRow* row = i < m.rows.size() ? &m.rows[i] : nullptr;
        f.rows[i] = {text_of(w.lblcod[r]),  row ? row->lblcod_tag : "", text_of(w.lblserie[r]), row ? saved_match_day_tag(*row) : "",
                     // The event as the catalogue names it, whatever the interface language.
                     text_of(w.lbldesc[r]), row ? row->lblsel : text_of(w.lblsel[r]),
                     row ? row->lblev : text_of(w.lblev[r]), text_of(w.lblquote[r]),
                     text_of(w.lblPalinsesto[r])};
    }
    DecompositionFileParts parts = decomposition_file_parts(
        m, {w.lblint, w.Label8_0, w.frame3 ? w.frame3->findChild<QLabel*>(QStringLiteral("lbl_cmbScomm")) : nullptr,
            {w.cmbScomm->ListIndex(), w.cmbbonus->ListIndex(), w.cmbtassap->ListIndex(), w.cmbstabilizza->ListIndex()}});
    f.groups = std::move(parts.groups);
    f.totals = std::move(parts.totals);
    f.links = std::move(parts.links);
    f.stabilisation = std::move(parts.stabilisation);

    const ReductionState& state = w.odds_reduction().state;
    // A reduction is saved only if a guarantee is applied and the reduced total begins with a
    // number above 0.
    if (const auto pair = applied_guarantee(state); pair && leading_whole(m.lblridotte12) > 0) {
        std::array<bool, kGroupCount> ticks{};
        for (std::size_t g = 0; g < ticks.size(); ++g) ticks[g] = f.groups[g].tick != 0;
        f.reduction_index = saved_guarantee_item(m.n(), ticks, pair->k, pair->g);
        // Groups of 2 sit at index 0, so a pair with k = 4 marks groups[2]. If the pair has no
        // item in the list made from these ticks, neither index nor mark is written.
        if (f.reduction_index) f.groups[static_cast<std::size_t>(pair->k - 2)].filtered_tag = systems::guarantee_mark(pair->g);
    }
    // Must follow decomposition_file_parts, whose tags hold the stakes of the unreduced bets; the
    // reduced walk overwrites them.
    if (f.stabilisation && state.reduction == ReductionMode::Applied)
        put_stabilised_stakes(f.groups, f.totals, walked_stakes(m, reduced_walk(m, state)),
                              m.stabilised_on_best_bookmakers());

    const int n = f.row_count();
    f.bookmakers.assign(static_cast<std::size_t>(n), {});
    // Events and bookmakers count from 1 in state.odds and from 0 in the file: event 1, bookmaker
    // 1 goes to [0][0]. The code is stored first, as a float, then the odds; carica_dati rounds
    // the code back to a whole number.
    for (int e = 1; e <= n; ++e)
        for (int b = 1; b <= kBookmakers; ++b)
            f.bookmakers[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(b - 1)] = {
                static_cast<float>(state.odds.code(e, b)), state.odds.odds(e, b)};
    std::error_code ec;
    // The error_code form does not throw: an empty path, or a check that fails, counts as no file
    // and bookmaker_file stays unset.
    if (std::filesystem::exists(bkm3, ec)) {
        // The copy of bkm3.dat must be writable whole: a damaged file stops
        // the save with its name and line, and the user can mend it.
        try {
            // Parsed here, so that the reader's fault stays with its line;
            // a column the odds panel does not write (a file mended by hand)
            // would make the system one that does not open.
            f.bookmaker_file = parse_bookmaker_columns(rt::read_file_bytes(bkm3.string()));
            // Column i is reported as line i + 1, and the fault thrown here goes through the same
            // handler as one from the parser.
            for (std::size_t i = 0; i < f.bookmaker_file->size(); ++i)
                if (!bookmaker_column_fits(*f.bookmaker_file, i))
                    throw RecordError("a bookmaker column the odds panel does not write", static_cast<long>(i) + 1,
                                      RecordFault::OutOfRange);
        } catch (const RecordError& e) {
            // The user's words, with the file's name and line (its path and
            // the reader's English words go to the log).
            qWarning("%s, line %ld: %s", bkm3.string().c_str(), e.line(), e.what());
            // A fault without a wording for the user falls back on the exception's own text;
            // otherwise the message gives file name, line and reason.
            const QString reason = qd::ui::reason_text(qd::record_fault_reason(e.fault()));
            const QString where =
                reason.isEmpty() ? QString::fromStdString(e.what())
                                 : qd::ui::reason_text({"%1, riga %2: %3.", {bkm3.filename().string(),
                                                                              std::to_string(e.line()),
                                                                              reason.toStdString()}});
            // Still a RecordError with the same line number, so a caller that catches that type
            // can go on reading the line from it.
            throw RecordError(qd::shell::ui::tr_text("Il file dei bookmaker è danneggiato; correggerlo o eliminarlo:")
                                      .toStdString() +
                                  "\n" + where.toStdString(),
                              e.line());
        }
    }
    f.sve_caption = m.stake_controls().sve_caption;
    return f;
}

void register_form_scomp_system_writer() {
    // The folder is looked up inside the function, at each save, so a program folder set after the
    // registration is still honoured.
    systems::ui::register_system_writer(
        QStringLiteral("form_scomp"),
        {systems::SystemKind::FootballDecomposition, [](QWidget* window) {
             auto* w = qobject_cast<form_scomp*>(window);
             // The cast gives null for a null pointer as well as for a window of another class;
             // both end the save with this error.
             if (!w) throw Error("the decomposition window is not open");
             // The program folder whose bkm3.dat the odds panel reads and writes.
             const std::filesystem::path bkm3 = mod_var::program_folder.empty()
                                                    ? std::filesystem::path()
                                                    : std::filesystem::path(mod_var::program_folder) / "bkm3.dat";
             return systems::write_football_decomposition(football_decomposition_file(*w, bkm3));
         }});
}

}  // namespace qd::decomposition::ui
