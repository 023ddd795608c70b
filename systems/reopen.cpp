#include "systems/reopen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <variant>

#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"

namespace qd::systems {

namespace {

bool ends_with(std::string_view s, std::string_view end) {
    return s.size() >= end.size() && s.substr(s.size() - end.size()) == end;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

using ParsedSystem = std::variant<FootballSystemFile, FootballDecompositionFile, F1SystemFile, F1DecompositionFile>;

ParsedSystem parse(SystemKind kind, std::string_view bytes) {
    switch (kind) {
    case SystemKind::FootballSystem: return parse_football_system(bytes);
    case SystemKind::FootballDecomposition: return parse_football_decomposition(bytes);
    case SystemKind::F1System: return parse_f1_system(bytes);
    case SystemKind::F1Decomposition: return parse_f1_decomposition(bytes);
    }
    throw Error("unknown system kind");
}

// A: the football system.
ReopenOutcome reopen_football_system(const FootballSystemFile& f, const std::string& name, ReopenShell& shell,
                                     FootballSystemReopenSteps& steps) {
    shell.disable_menus();
    shell.freeze_redraw();
    // The pre-read's lasting results, taken from the parsed file: the saved cup
    // matches and the analysis settings.
    if (f.cups) steps.write_cup_matches(f);
    analysis::RestoredAnalysisSettings settings;
    settings.mode = f.by_match_day ? std::int16_t(-1) : std::int16_t(0);
    settings.date_text = f.analysis_date;
    settings.days_text = f.analysis_days;
    steps.open_chooser(settings);
    shell.release_redraw();
    steps.load_betting_window();
    if (!steps.carica_dati_scommessa(f)) return ReopenOutcome::Declined;
    steps.hide_betting_window();
    if (!steps.verifica_partite_scommessa()) return ReopenOutcome::Declined;
    steps.show_betting_window();
    shell.process_events();
    // Ends as the other kinds: the system's name in the caption, menus disabled.
    shell.show_system_caption(name);
    shell.disable_menus();
    if (steps.stabilisation_set_aside()) shell.tell(kStabilisationNotRestored);
    return ReopenOutcome::Opened;
}

// B: the Formula 1 system.
ReopenOutcome reopen_f1_system(const F1SystemFile& f, ReopenShell& shell, F1SystemReopenSteps& steps) {
    shell.disable_menus();
    shell.freeze_redraw();
    steps.open_race_chooser();
    shell.disable_menus();
    shell.process_events();
    shell.release_redraw();
    shell.freeze_redraw();
    steps.load_betting_window();
    const bool filled = steps.carica_dati_scommessa(f);
    shell.release_redraw();
    shell.process_events();
    if (!filled) return ReopenOutcome::Declined;
    if (steps.stabilisation_set_aside()) shell.tell(kStabilisationNotRestored);
    return ReopenOutcome::Opened;
}

std::array<int, kDecompositionGroups> kept_ticks(const DecompositionReopenSteps& w) {
    std::array<int, kDecompositionGroups> ticks{};
    for (int g = 0; g < kDecompositionGroups; ++g) ticks[std::size_t(g)] = w.tick(g);
    return ticks;
}

void put_ticks_back(DecompositionReopenSteps& w, const std::array<int, kDecompositionGroups>& ticks) {
    for (int g = 0; g < kDecompositionGroups; ++g) w.set_tick(g, ticks[std::size_t(g)]);
}

// Both kinds, once every group is developed, filtered and reduced as saved:
// the saved ticks back, and the totals of the development in force with them
// (the group count has shown the sum of every group; the Formula 1 filter
// ticks every group that keeps bets), before anything reads them; the
// coverage of the ticked groups, the restoring state off, and the win range
// of the development in force at its unit stake (reduced, filtered or
// integral): what the window showed before any stabilisation. Every count,
// total, win and yield is the window's own, made from the bets: none is
// taken from the file's captions.
void bring_up_to_date(DecompositionReopenSteps& w, const std::array<int, kDecompositionGroups>& ticks) {
    put_ticks_back(w, ticks);
    w.sum_ticked_totals();
    w.calcolo_percentuale();
    w.set_restoring(false);
    if (caption_number(w.reduced_total_caption()) > 0)
        w.vincita_max_min_ridotte(false);
    else if (caption_number(w.filtered_total_caption()) > 0)
        w.vincita_max_min_filtrate();
    else
        w.vincita_max_min();
}

// A decomposition saved stabilised gets the stakes of its stabilisation
// back, never a new stabilisation (no raise); bets that cannot take them
// leave the window at unit stakes, as "Annulla Stabilizzazione" leaves it,
// and the user is told. True when they came back.
bool restore_stabilisation(DecompositionReopenSteps& w, const SavedStakes& saved, std::vector<std::string>& notes) {
    if (w.restore_stabilisation(saved)) return true;
    w.Command18_Click();
    notes.emplace_back(kStabilisationNotRestored);
    return false;
}

// The lists the file keeps of what the bets give, against the window's own
// once everything is restored: a kept list that differs, or stabilised
// stakes the file holds (a file of an earlier version holds none) that
// differ, have been made again, which the user is told. A stabilisation
// that could not come back has put every bet at the unit stake (and said
// so): the kept bets are compared without their stakes then.
void compare_derived_lists(const DecompositionReopenSteps& w, const std::array<DecompositionGroup, kDecompositionGroups>& groups,
                           const DecompositionTotals& totals, const std::optional<DecompositionLinks>& links,
                           bool stabilised, bool stakes_restored, std::vector<std::string>& notes) {
    DerivedLists saved = derived_lists(groups, totals, links);
    DerivedLists now = w.derived_lists();
    if (stabilised && !stakes_restored)
        for (auto* d : {&saved, &now})
            for (auto& kept : d->kept)
                for (FilteredEntry& e : kept) e.stake = 0.0f;
    if (saved.kept != now.kept) notes.emplace_back(kKeptBetsMadeAgain);
    const bool holds_stakes =
        std::any_of(saved.stakes.begin(), saved.stakes.end(), [](const std::string& t) { return !t.empty(); });
    if (stakes_restored && holds_stakes && (saved.stakes != now.stakes || saved.stakes_on != now.stakes_on))
        notes.emplace_back(kStakesMadeAgain);
}

// C: the football decomposition.
ReopenOutcome reopen_football_decomposition(const FootballDecompositionFile& f, FootballDecompositionReopenSteps& w,
                                            ReopenShell& shell) {
    w.load_restoring();
    w.show_window();
    w.carica_quote();
    w.carica_dati(f);
    w.calcolo_gruppi_int();
    w.Check1_Click(0);
    w.process_events();
    // Every group with a count is developed once, ticked or not; the ticks
    // its development may change are put back afterwards.
    std::array<int, kDecompositionGroups> ticks{};
    for (int g = 0; g < kDecompositionGroups; ++g) {
        ticks[std::size_t(g)] = w.tick(g);
        w.elabora_int(g);
    }
    if (w.link_count() > 0) w.controllo_filtro();
    if (w.reduction_index() > 0) w.reduce();
    bring_up_to_date(w, ticks);
    // Stakes fitted to the best bookmakers' odds need those odds first;
    // otherwise the development goes on the bets as they stand, last.
    const SavedStakes saved = saved_stakes(f.groups, f.totals);
    const bool sve = w.best_bookmaker_applied();
    const bool sve_first = sve && f.stabilisation && saved.on_best_bookmakers;
    if (sve_first) w.reapply_best_bookmaker();
    std::vector<std::string> notes;
    const bool stakes_restored = f.stabilisation && restore_stabilisation(w, saved, notes);
    if (sve && !sve_first) w.reapply_best_bookmaker();
    compare_derived_lists(w, f.groups, f.totals, f.links, f.stabilisation.has_value(), stakes_restored, notes);
    w.hide_wait_notice();
    w.process_events();
    shell.tell_together(notes);
    return ReopenOutcome::Opened;
}

// D: the Formula 1 decomposition.
ReopenOutcome reopen_f1_decomposition(const F1DecompositionFile& f, F1DecompositionReopenSteps& w, ReopenShell& shell) {
    w.load_restoring();
    w.show_window();
    w.carica_quote();
    w.set_restoring(true);
    w.carica_dati(f);
    w.calcolo_gruppi_int();
    w.Check1_Click(0);
    w.process_events();
    const std::array<int, kDecompositionGroups> ticks = kept_ticks(w);
    w.elabora_int();
    if (w.link_count() > 0) w.controllo_filtro();
    bring_up_to_date(w, ticks);
    std::vector<std::string> notes;
    const bool stakes_restored = f.stabilisation && restore_stabilisation(w, saved_stakes(f.groups, f.totals), notes);
    compare_derived_lists(w, f.groups, f.totals, f.links, f.stabilisation.has_value(), stakes_restored, notes);
    shell.tell_together(notes);
    return ReopenOutcome::Opened;
}

template <class Steps>
Steps& available(Steps* steps) {
    if (!steps) throw Error("the windows of this kind of system are not available");
    return *steps;
}

}  // namespace

std::optional<std::pair<std::string, SystemKind>> split_system_tag(std::string_view tag) {
    if (tag.empty()) return std::nullopt;
    SystemKind kind = SystemKind::FootballSystem;
    std::size_t cut = 0;
    if (ends_with(tag, "###")) {
        kind = SystemKind::F1Decomposition;
        cut = 3;
    } else if (ends_with(tag, "##")) {
        kind = SystemKind::F1System;
        cut = 2;
    } else if (ends_with(tag, "#")) {
        kind = SystemKind::FootballDecomposition;
        cut = 1;
    }
    std::string name(tag.substr(0, tag.size() - cut));
    if (name.empty()) return std::nullopt;
    return std::make_pair(std::move(name), kind);
}

SavedStakes saved_stakes(const std::array<DecompositionGroup, kDecompositionGroups>& groups,
                         const DecompositionTotals& totals) {
    SavedStakes saved;
    for (std::size_t g = 0; g < groups.size(); ++g)
        if (std::optional<std::vector<float>> stakes = stakes_of_tag(groups[g].count_tag)) saved.stakes[g] = std::move(*stakes);
    saved.on_best_bookmakers = totals.count_tag == kStakesOnBestBookmakers;
    return saved;
}

DerivedLists derived_lists(const std::array<DecompositionGroup, kDecompositionGroups>& groups,
                           const DecompositionTotals& totals, const std::optional<DecompositionLinks>& links) {
    DerivedLists d;
    if (links) d.kept = links->filtered;
    for (std::size_t g = 0; g < groups.size(); ++g) d.stakes[g] = groups[g].count_tag;
    d.stakes_on = totals.count_tag;
    return d;
}

double caption_number(std::string_view caption) {
    const std::string_view t = trimmed(caption);
    if (t.empty()) return 0;
    // A Tag holds the plain number (period), a caption the shown one (comma).
    double value = 0;
    const char* end = t.data() + t.size();
    if (auto [p, ec] = std::from_chars(t.data(), end, value); ec == std::errc() && p == end) return value;
    return rt::parse_amount(t).value_or(0);
}

ReopenOutcome reopen_system(std::string_view tag, const SystemStore& store, ReopenShell& shell) {
    const auto split = split_system_tag(tag);
    if (!split) return ReopenOutcome::NothingSelected;
    const auto& [name, kind] = *split;

    // The whole file first: a missing or damaged file changes nothing.
    std::optional<ParsedSystem> parsed;
    try {
        parsed = parse(kind, store.read(name, kind));
    } catch (const Error&) {
        shell.show_unreadable(name, std::current_exception());
        return ReopenOutcome::Unreadable;
    }

    // The windows of the kind, before anything changes.
    FootballSystemReopenSteps* football_system = nullptr;
    F1SystemReopenSteps* f1_system = nullptr;
    FootballDecompositionReopenSteps* football_decomposition = nullptr;
    F1DecompositionReopenSteps* f1_decomposition = nullptr;
    switch (kind) {
    case SystemKind::FootballSystem: football_system = &available(shell.football_system()); break;
    case SystemKind::F1System: f1_system = &available(shell.f1_system()); break;
    case SystemKind::FootballDecomposition: football_decomposition = &available(shell.football_decomposition()); break;
    case SystemKind::F1Decomposition: f1_decomposition = &available(shell.f1_decomposition()); break;
    }
    // What the file says against the archives, before anything changes too.
    try {
        if (football_decomposition)
            football_decomposition->check_against_archives(std::get<FootballDecompositionFile>(*parsed));
    } catch (const Error&) {
        shell.show_unreadable(name, std::current_exception());
        return ReopenOutcome::Unreadable;
    }

    shell.reset_system_conditions();
    shell.set_system_name(name);
    shell.hide_manager();
    shell.process_events();
    shell.show_system_caption(name);

    // A step that fails has closed what it loaded and is reported by the
    // caller; the hidden manager goes with it.
    struct CloseManagerOnThrow {
        ReopenShell& shell;
        int uncaught = std::uncaught_exceptions();
        ~CloseManagerOnThrow() {
            if (std::uncaught_exceptions() > uncaught) shell.close_manager();
        }
    } close_on_throw{shell};
    ReopenOutcome outcome = ReopenOutcome::Opened;
    switch (kind) {
    case SystemKind::FootballSystem:
        outcome = reopen_football_system(std::get<FootballSystemFile>(*parsed), name, shell, *football_system);
        break;
    case SystemKind::F1System: outcome = reopen_f1_system(std::get<F1SystemFile>(*parsed), shell, *f1_system); break;
    case SystemKind::FootballDecomposition:
        outcome =
            reopen_football_decomposition(std::get<FootballDecompositionFile>(*parsed), *football_decomposition, shell);
        break;
    case SystemKind::F1Decomposition:
        outcome = reopen_f1_decomposition(std::get<F1DecompositionFile>(*parsed), *f1_decomposition, shell);
        break;
    }
    shell.close_manager();
    return outcome;
}

}  // namespace qd::systems
