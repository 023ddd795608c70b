#include "archives/cup_archive.h"

namespace qd::archives {

namespace {

bool same_letters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size()) return false;
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lower(a[i]) != lower(b[i])) return false;
    return true;
}

}  // namespace

// Kept apart from the cup archive's database code: the saved-system readers
// check the archive names a file holds with it.
bool is_archive_file_name(std::string_view name, std::string_view prefix)
{
    if (name.size() != prefix.size() + 8) return false;
    if (!same_letters(name.substr(0, prefix.size()), prefix)) return false;
    for (std::size_t i = prefix.size(); i < prefix.size() + 4; ++i)
        if (name[i] < '0' || name[i] > '9') return false;
    return same_letters(name.substr(prefix.size() + 4), ".mdb");
}

}  // namespace qd::archives
