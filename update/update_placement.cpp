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

std::string text_of(const archives::Cell& cell) { return cell.value_or(std::string()); }

// A team count as compared: digits without leading zeros, or the text itself
// without blanks around it (an archive's own value that is no number).
std::string team_count_key(std::string_view text)
{
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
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

std::string block_label(const UpdateBlock& b)
{
    return "block " + b.name + " (line " + std::to_string(b.header_line) + ")";
}

}  // namespace

PlacementError::PlacementError(std::vector<Refusal> refusals)
    : UpdateError(joined(refusals)), refusals_(std::move(refusals))
{
}

bool same_archive_text(std::string_view a, std::string_view b) { return db::jet_equal(a, b); }

std::vector<BlockPlacement> place_update_blocks(const std::string& folder, const UpdateText& text)
{
    // An archive whose writer ended mid-transaction is read as the program
    // opens it: its transaction rolled back first (nothing is done to an
    // archive without side files; one in use is read as it can be).
    std::error_code ec;
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!update_archive_kind(archives::ascii_lower(it->path().filename().string()))) continue;
        try {
            db::settle_database(it->path());
        } catch (const std::exception&) {
        }
    }
    archives::CatalogueScan scan;
    try {
        scan = archives::scan_archive_folder(folder);
    } catch (const std::exception& e) {
        throw UpdateError(std::string("the archives of the folder cannot be listed: ") + e.what());
    }
    std::vector<Held> leagues, cups, f1;
    for (const archives::LeagueListRecord& r : scan.leagues)
        leagues.push_back({r.file_name, text_of(r.desc.serie), text_of(r.desc.stagione), text_of(r.desc.squadre)});
    for (const archives::ArchiveListRecord& r : scan.cups)
        cups.push_back({r.file_name, text_of(r.desc.serie), text_of(r.desc.stagione), std::nullopt});
    for (const archives::ArchiveListRecord& r : scan.f1)
        f1.push_back({r.file_name, text_of(r.desc.serie), text_of(r.desc.stagione), std::nullopt});

    std::vector<BlockPlacement> out(text.blocks.size());
    std::vector<PlacementError::Refusal> refusals;
    std::set<std::string> assigned;  // names given to a block, lower case
    for (std::size_t i = 0; i < text.blocks.size(); ++i) {
        const UpdateBlock& b = text.blocks[i];
        const auto refuse = [&](const std::string& why) { refusals.push_back({i, block_label(b) + ": " + why}); };
        const auto kind = update_archive_kind(b.name);
        if (!kind) {
            refuse("the archive name is not one of ca####.mdb, cl####.mdb, f1####.mdb");
            continue;
        }
        // An earlier block of the same season: the same archive.
        bool earlier = false;
        for (std::size_t j = 0; j < i && !earlier; ++j) {
            const UpdateBlock& a = text.blocks[j];
            if (update_archive_kind(a.name) != kind || !same_archive_text(a.series, b.series) ||
                !same_archive_text(a.season, b.season))
                continue;
            earlier = true;
            if (out[j].file.empty()) break;  // refused itself
            if (*kind == ArchiveKind::League && team_count_key(a.teams) != team_count_key(b.teams)) {
                refuse(b.series + " " + b.season + " comes twice, with " + a.teams + " and with " + b.teams + " teams");
                break;
            }
            out[i] = out[j];
        }
        if (earlier) continue;

        const std::vector<Held>& pool = *kind == ArchiveKind::League ? leagues : *kind == ArchiveKind::Cup ? cups : f1;
        const Held* held = nullptr;
        for (const Held& h : pool) {
            if (!same_archive_text(h.series, b.series) || !same_archive_text(h.season, b.season)) continue;
            if (!held || archives::ascii_lower(h.file) == b.name) held = &h;
        }
        if (held) {
            const std::string name = archives::ascii_lower(held->file);
            if (update_archive_kind(name) != kind) {
                refuse("the archive " + held->file + " holds " + b.series + " " + b.season +
                       ", but its name is not one an update can write");
                continue;
            }
            if (held->teams && team_count_key(*held->teams) != team_count_key(b.teams)) {
                refuse("the archive " + held->file + " holds " + b.series + " " + b.season + " with " +
                       *held->teams + " teams, the file " + b.teams +
                       ": delete that season in the league window first to lay it out anew");
                continue;
            }
            assigned.insert(name);
            out[i] = {name, true};
            continue;
        }
        // A season of its own: the block's name when it is free.
        std::optional<std::string> name;
        if (!assigned.count(b.name) && !archives::file_exists_nocase(folder, b.name)) name = b.name;
        const std::string_view prefix = prefix_of(*kind);
        for (int n = 1; n <= archives::max_archive_number && !name; ++n) {
            std::string candidate = archives::archive_file_name(prefix, n);
            if (!assigned.count(candidate) && !archives::file_exists_nocase(folder, candidate)) name = candidate;
        }
        if (!name) {
            refuse("every archive name " + std::string(prefix) + "0001.mdb to " +
                   archives::archive_file_name(prefix, archives::max_archive_number) + " is taken");
            continue;
        }
        assigned.insert(*name);
        out[i] = {*name, false};
    }
    if (!refusals.empty()) throw PlacementError(std::move(refusals));
    return out;
}

}  // namespace qd::update
