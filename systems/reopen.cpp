#include "systems/reopen.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>
#include <variant>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "platform/runtime/error.h"
#include "f1analysis/forecast.h"
#include "platform/runtime/numbers.h"
#include "systems/system_failure.h"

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

using ParsedSystem = std::variant<FootballSystemFile, FootballDecompositionFile, SavedF1System, F1DecompositionFile>;

ParsedSystem parse(SystemKind kind, std::string_view bytes) {
    switch (kind) {
    case SystemKind::FootballSystem: return parse_football_system(bytes);
    case SystemKind::FootballDecomposition: return parse_football_decomposition(bytes);
    case SystemKind::F1System: {
        SavedF1System saved;
        saved.file = parse_f1_system(bytes, saved.lines);
        return saved;
    }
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
ReopenOutcome reopen_f1_system(const SavedF1System& f, ReopenShell& shell, F1SystemReopenSteps& steps) {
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

void check_system_file(SystemKind kind, std::string_view bytes) { parse(kind, bytes); }

void check_import(std::string_view name, SystemKind kind, std::string_view bytes, const std::string& archive_folder,
                  std::optional<std::filesystem::file_time_type> written) {
    if (!is_rename_name(name)) throw SystemNameError("A name the list cannot hold: " + std::string(name), std::string(name));
    if (kind != SystemKind::F1System) {
        check_system_file(kind, bytes);
        return;
    }
    SavedF1System saved;
    saved.file = parse_f1_system(bytes, saved.lines);
    saved.name = name;
    saved.written = written;
    F1AnalysisAgain again = f1_rows_in_archives(saved, archive_folder);
    again.changed = archives_changed(saved, archive_folder);
    check_f1_rows(saved, again);
}

std::vector<bool> archives_changed(const SavedF1System& saved, const std::string& archive_folder) {
    std::vector<bool> out(saved.file.grands_prix.size());
    if (!saved.written) return out;
    for (std::size_t k = 0; k < out.size(); ++k) {
        std::error_code ec;
        const auto at = std::filesystem::last_write_time(
            std::filesystem::path(archive_folder) / saved.file.grands_prix[k][kGrandPrixFile], ec);
        out[k] = !ec && at > *saved.written;
    }
    return out;
}

F1AnalysisAgain f1_rows_in_archives(const SavedF1System& saved, const std::string& archive_folder) {
    std::vector<f1analysis::ChosenGrandPrix> chosen;
    for (const auto& gp : saved.file.grands_prix) chosen.push_back({gp[0], gp[1], gp[2], gp[3], gp[4], gp[5]});
    // The previous season changes the figures of the rows, not which rows there are.
    const f1analysis::AnalysisResult result = f1analysis::analyse_grands_prix(archive_folder, chosen, false, {});
    F1AnalysisAgain again;
    again.unreadable = result.skipped;
    again.row_count = result.entries.size();
    again.grand_prix_rows.assign(chosen.size(), 0);
    for (const f1analysis::F1AnalysisEntry& e : result.entries)
        for (std::size_t k = 0; k < chosen.size(); ++k)
            if (e.archive_file == chosen[k].file) ++again.grand_prix_rows[k];
    return again;
}

void check_f1_rows(const SavedF1System& saved, const F1AnalysisAgain& again) {
    const auto& gps = saved.file.grands_prix;
    const auto line_of_gp = [&](std::size_t k) { return k < saved.lines.grands_prix.size() ? saved.lines.grands_prix[k] : 0L; };
    const auto changed = [&](std::size_t k) { return k < again.changed.size() && again.changed[k]; };
    // The first grand prix whose archive changed after the save, if any.
    std::optional<std::size_t> first_changed;
    for (std::size_t k = 0; k < gps.size() && !first_changed; ++k)
        if (changed(k)) first_changed = k;
    // Told as the archive's change when it changed after the save, else as damage.
    const auto refuse = [&](long line, ErrorReason reason, std::optional<std::size_t> archive) {
        std::string changed_archive;
        if (archive && changed(*archive)) changed_archive = gps[*archive][kGrandPrixFile];
        const bool damaged = changed_archive.empty();
        throw SavedSystemRefused("the saved rows are not those of the analysis", line, std::move(reason), damaged,
                                 std::move(changed_archive));
    };
    for (std::size_t k = 0; k < gps.size(); ++k) {
        const std::string& file = gps[k][kGrandPrixFile];
        // An archive that cannot be read has gone or changed whatever the file says.
        // (A grand prix without a date is passed over by every analysis.)
        if (!gps[k][kGrandPrixDate].empty() &&
            std::find(again.unreadable.begin(), again.unreadable.end(), file) != again.unreadable.end())
            throw SavedSystemRefused("an archive of the grands prix cannot be read", line_of_gp(k),
                                     {"l'archivio %1 del Gran Premio «%2» non si può leggere",
                                      {file, gps[k][kGrandPrixCircuit]}},
                                     false, {});
        if (k < again.grand_prix_rows.size() && again.grand_prix_rows[k] == 0 && !gps[k][kGrandPrixDate].empty())
            refuse(line_of_gp(k), {"il Gran Premio «%1» non è nell'archivio %2", {gps[k][kGrandPrixCircuit], file}}, k);
    }
    const auto& rows = saved.file.rows;
    if (rows.size() != again.row_count)
        refuse(saved.lines.rows_count,
               {"la scommessa ha %1 righe di piloti, l'analisi dei suoi Gran Premi ne dà %2",
                {std::to_string(rows.size()), std::to_string(again.row_count)}},
               first_changed);
    for (std::size_t r = 0; r < rows.size() && r < again.rows.size(); ++r) {
        const std::optional<double>& number = rows[r][kF1RowEntry];
        if (number && std::llround(*number) == again.rows[r]) continue;
        refuse(r < saved.lines.rows.size() ? saved.lines.rows[r] : saved.lines.rows_count,
               {"le righe dei piloti non sono quelle dell'analisi dei suoi Gran Premi", {}}, first_changed);
    }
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
    if (auto* f1 = std::get_if<SavedF1System>(&*parsed)) {
        f1->name = name;
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(store.file_of(name, kind), ec);
        if (!ec) f1->written = written;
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
    case SystemKind::F1System: outcome = reopen_f1_system(std::get<SavedF1System>(*parsed), shell, *f1_system); break;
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
