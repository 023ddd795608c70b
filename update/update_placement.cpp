/*
 * Decides which archive file of a folder each block of an update text goes to. The archives left
 * mid-transaction are settled first, then the folder is scanned into lists of what each archive
 * holds. Each block is matched by kind, series and season: a match reuses the archive that holds
 * the season, otherwise a free name is chosen. Names given to earlier blocks count as taken, so
 * the order of the blocks matters. Faults are gathered over all blocks and thrown together, so a
 * caller gets either a place for every block or none.
 */
#include "update/update_placement.h"

#include <filesystem>
#include <optional>
#include <set>

#include "archives/archive_folder.h"
#include "archives/catalogue_build.h"
#include "archives/league_layout.h"
#include "platform/db/files.h"
#include "platform/db/jet_text.h"
#include "update/update_apply.h"

namespace qd::update {

namespace {

std::string joined(const std::vector<PlacementError::Refusal>& refusals)
{
    std::string all;
    for (const PlacementError::Refusal& r : refusals) all += (all.empty() ? "" : "\n") + r.why;
    return all;
}

// A null cell reads as an empty text.
std::string text_of(const archives::Cell& cell) { return cell.value_or(std::string()); }

// A team count as compared: digits without leading zeros, or the text itself
// without blanks around it (an archive's own value that is no number).
std::string team_count_key(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // An empty text counts as no number and gives an empty key. " 020 " gives "20" and "000" gives
    // "0", as the last digit is kept; "Venti" is compared in lower case.
    bool digits = !text.empty();
    for (char c : text) digits = digits && c >= '0' && c <= '9';
    if (!digits) return db::jet_lcase(text);
    while (text.size() > 1 && text.front() == '0') text.remove_prefix(1);
    return std::string(text);
}

// An archive of the folder: its name and what its description row holds.
struct Held {
    std::string file;  // as in the folder
    std::string series, season;
    // Empty for cups and Formula 1, which skips the team comparison for them.
    std::optional<std::string> teams;  // a league's team count
};

std::string_view prefix_of(ArchiveKind kind)
{
    switch (kind) {
    case ArchiveKind::League: return "ca";
    case ArchiveKind::Cup: return "cl";
    case ArchiveKind::Formula1: return "f1";
    }
    return "ca";
}

// A refusal of block `index`: the block named, then the fault, in both languages.
PlacementError::Refusal refusal(std::size_t index, const UpdateBlock& b, std::string_view english,
                                std::string_view italian, std::vector<std::string> values = {})
{
    const UpdateError e("block %1 (line %2)", "blocco %1 (riga %2)", {b.name, std::to_string(b.header_line)},
                        UpdateError(english, italian, std::move(values)));
    return {index, e.what(), e.parts()};
}

}  // namespace

// The base is built before the member, so joined() reads the refusals before they are moved away.
PlacementError::PlacementError(std::vector<Refusal> refusals)
    : UpdateError(joined(refusals)), refusals_(std::move(refusals))
{
}

bool same_archive_text(std::string_view a, std::string_view b) { return db::jet_equal(a, b); }

bool same_season(std::string_view a, std::string_view b)
{
    // Compared as text first, so a season that season_span cannot read still matches its own
    // spelling.
    if (same_archive_text(a, b)) return true;
    // The span of a season tells its years, however they are written.
    const std::optional<SeasonSpan> first = season_span(a);
    const std::optional<SeasonSpan> second = season_span(b);
    // Two seasons without a readable span never match here; otherwise all unreadable ones would
    // count as the same season.
    return first && second && *first == *second;
}

std::vector<BlockPlacement> place_update_blocks(const std::string& folder, const UpdateText& text)
{
    // An archive whose writer ended mid-transaction is read as the program
    // opens it: its transaction rolled back first (nothing is done to an
    // archive without side files; one in use is read as it can be).
    std::error_code ec;
    // With ec, a folder that cannot be read ends the loop without a throw, and the scan below
    // still runs.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!update_archive_kind(archives::ascii_lower(it->path().filename().string()))) continue;
        try {
            // A failure is passed over so that one archive does not keep the others from being
            // settled.
            db::settle_database(it->path());
        } catch (const std::exception&) {
        }
    }
    archives::CatalogueScan scan;
    try {
        scan = archives::scan_archive_folder(folder);
    } catch (const std::exception& e) {
        // The system's words go to the log alone.
        throw UpdateError(std::string("the archives of the folder cannot be listed: ") + e.what(),
                          UpdateMessage{"gli archivi della cartella non si possono elencare", {}});
    }
    std::vector<Held> leagues, cups, f1;
    for (const archives::LeagueListRecord& r : scan.leagues)
        leagues.push_back({r.file_name, text_of(r.desc.serie), text_of(r.desc.stagione), text_of(r.desc.squadre)});
    for (const archives::ArchiveListRecord& r : scan.cups)
        cups.push_back({r.file_name, text_of(r.desc.serie), text_of(r.desc.stagione), std::nullopt});
    for (const archives::ArchiveListRecord& r : scan.f1)
        f1.push_back({r.file_name, text_of(r.desc.serie), text_of(r.desc.stagione), std::nullopt});

    // Parallel to text.blocks: block i is placed in out[i]. A refused block leaves its slot
    // unfilled, but then the function throws and out is not returned.
    std::vector<BlockPlacement> out(text.blocks.size());
    std::vector<PlacementError::Refusal> refusals;
    // Needed besides the look at the folder, because names chosen here do not exist on disk yet.
    std::set<std::string> assigned;  // names given to a block, lower case
    for (std::size_t i = 0; i < text.blocks.size(); ++i) {
        const UpdateBlock& b = text.blocks[i];
        // Only records the fault; the caller moves on to the next block, so one run reports the
        // faults of all blocks.
        const auto refuse = [&](std::string_view english, std::string_view italian, std::vector<std::string> values) {
            refusals.push_back(refusal(i, b, english, italian, std::move(values)));
        };
        const auto kind = update_archive_kind(b.name);
        if (!kind) {
            refuse("the archive name is not one of ca####.mdb, cl####.mdb, f1####.mdb",
                   "il nome dell'archivio non è uno di ca####.mdb, cl####.mdb, f1####.mdb", {});
            continue;
        }
        // One season twice in one text: which block is meant cannot be told.
        bool twice = false;
        // The later block is the one refused, against the first earlier match. Of three equal
        // blocks, the second and the third are each refused naming the first.
        for (std::size_t j = 0; j < i && !twice; ++j) {
            const UpdateBlock& a = text.blocks[j];
            if (update_archive_kind(a.name) != kind || !same_archive_text(a.series, b.series) ||
                !same_season(a.season, b.season))
                continue;
            twice = true;
            // A different team count does not make it another season; it only changes the message.
            // "20" and "020" give the same key and so the plain message.
            if (*kind == ArchiveKind::League && team_count_key(a.teams) != team_count_key(b.teams))
                refuse("%1 %2 comes twice, also in block %3 (line %4), with %5 and with %6 teams",
                       "%1 %2 compare due volte, anche nel blocco %3 (riga %4), con %5 e con %6 squadre",
                       {b.series, b.season, a.name, std::to_string(a.header_line), a.teams, b.teams});
            else
                refuse("%1 %2 comes twice, also in block %3 (line %4)",
                       "%1 %2 compare due volte, anche nel blocco %3 (riga %4)",
                       {b.series, b.season, a.name, std::to_string(a.header_line)});
        }
        // Leaves the outer loop's turn; the continue in the inner loop only skips a pair.
        if (twice) continue;

        const std::vector<Held>& pool = *kind == ArchiveKind::League ? leagues : *kind == ArchiveKind::Cup ? cups : f1;
        const Held* held = nullptr;
        for (const Held& h : pool) {
            if (!same_archive_text(h.series, b.series) || !same_season(h.season, b.season)) continue;
            // The first archive holding the season is taken, unless a later one bears the block's
            // own name. If ca0003.mdb and ca0007.mdb both hold it, a block named ca0007.mdb gets
            // the latter and one named ca0001.mdb gets the former. b.name is compared as it
            // stands, so it must be in lower case.
            if (!held || archives::ascii_lower(h.file) == b.name) held = &h;
        }
        if (held) {
            const std::string name = archives::ascii_lower(held->file);
            // The archive was found by its description row, so its file name may give no kind at
            // all or a different one.
            if (update_archive_kind(name) != kind) {
                refuse("the archive %1 holds %2 %3, but its name is not one an update can write",
                       "l'archivio %1 contiene %2 %3, ma il suo nome non è uno che un aggiornamento può scrivere",
                       {held->file, b.series, b.season});
                continue;
            }
            // An existing league keeps its team count: 18 held against 20 in the block is refused,
            // while "020" against "20" passes.
            if (held->teams && team_count_key(*held->teams) != team_count_key(b.teams)) {
                refuse("the archive %1 holds %2 %3 with %4 teams, the file %5: delete that season in the league "
                       "window first to lay it out anew",
                       "l'archivio %1 contiene %2 %3 con %4 squadre, il file %5: eliminare prima quella stagione "
                       "nella finestra dei campionati per crearla di nuovo",
                       {held->file, b.series, b.season, *held->teams, b.teams});
                continue;
            }
            assigned.insert(name);
            // Carries the season as the archive writes it, not as the block does, since
            // same_season also matches different spellings of the same years.
            out[i] = {name, true, held->season};
            continue;
        }
        // A season of its own: the block's name when it is free.
        std::optional<std::string> name;
        // The folder is searched without regard to case, so a file in capitals also takes the
        // name.
        if (!assigned.count(b.name) && !archives::file_exists_nocase(folder, b.name)) name = b.name;
        const std::string_view prefix = prefix_of(*kind);
        // Skipped when the block's own name was free; otherwise the lowest free number wins. With
        // number 1 on disk and 2 given to an earlier block, this one gets 3. A later block that
        // wanted number 3 must then look for another.
        for (int n = 1; n <= archives::max_archive_number && !name; ++n) {
            std::string candidate = archives::archive_file_name(prefix, n);
            if (!assigned.count(candidate) && !archives::file_exists_nocase(folder, candidate)) name = candidate;
        }
        if (!name) {
            refuse("every archive name from %1 to %2 is taken", "ogni nome di archivio da %1 a %2 è già usato",
                   {archives::archive_file_name(prefix, 1),
                    archives::archive_file_name(prefix, archives::max_archive_number)});
            continue;
        }
        // Reserved at once, before the next block looks for a name.
        assigned.insert(*name);
        out[i] = {*name, false, b.season};
    }
    // Thrown only after the last block, so a single refusal holds back the placements of all the
    // others.
    if (!refusals.empty()) throw PlacementError(std::move(refusals));
    return out;
}

}  // namespace qd::update
