#pragma once
// Where each block of an update goes in an archive folder: the one rule of
// every update (the program's online update, the first start's shipped
// seasons, the maker's apply), applied by apply_archive_update.
//
// A block holds one season of one competition: its kind (the prefix of its
// name: ca league, cl cup, f1 Formula 1), its series (league code, cup or
// championship name) and its season. An archive of the folder holds the
// competition and season of its description row. Series and seasons compare
// as the archives compare text (case ignored); a field without value is an
// empty text. A season written short is the season written whole
// ("2025/26" is "2025/2026"): an archive keeps the form it holds.
//  - A block replaces the archive of its kind that holds its competition and
//    season, whatever that archive's name (where two archives hold it: the
//    one of the block's name, else the first by name).
//  - A season the folder does not hold is added: under the block's own name
//    when no file of the folder has that name, else under the lowest free
//    name of its kind (ca0001.mdb upwards).
//  - An archive of another competition or season is never touched.
// Refused, with nothing placed: a competition and season that comes twice
// in one text (which block is meant cannot be told; both are named), a league
// held with another team count (its archive cannot take the block; the user
// deletes that season to lay it out anew), a season held in an archive whose
// name an update cannot write, a season with no free name of its kind left.
#include <cstddef>
#include <string>
#include <vector>

#include "update/update_text.h"

namespace qd::update {

struct BlockPlacement {
    std::string file;      // the archive's name in the folder, lower case (ca####.mdb ...)
    bool existed = false;  // replaces an archive of the folder
    // The season its description row holds after the update: the archive's
    // own when it existed (whichever way the block writes it), else the block's.
    std::string season;
};

// Every block that cannot be placed, with why (one line each, block named).
class PlacementError : public UpdateError {
public:
    struct Refusal {
        std::size_t block = 0;  // index in the text
        std::string why;        // "block ca6025.mdb (line 80): the archive ..."
        std::vector<UpdateMessage> parts;  // the same in the user's words ("blocco ...", then the fault)
    };
    explicit PlacementError(std::vector<Refusal> refusals);
    const std::vector<Refusal>& refusals() const { return refusals_; }

private:
    std::vector<Refusal> refusals_;
};

// The archive of `folder` each block of `text` goes to, in block order. The
// block names must be update archive names (validate_update). Throws
// PlacementError naming every block refused, UpdateError when the folder's
// archives cannot be listed.
std::vector<BlockPlacement> place_update_blocks(const std::string& folder, const UpdateText& text);

// Whether two series or seasons are the same as the archives compare them.
bool same_archive_text(std::string_view a, std::string_view b);

// Whether two seasons are one: the same as the archives compare text, or the
// same years written short or whole ("2025/26" and "2025/2026").
bool same_season(std::string_view a, std::string_view b);

}  // namespace qd::update
