#pragma once
// The translation table of the user texts (table `traduzioni` of lang.mdb):
// one row per text, one column per language ("italiano", "inglese").
//
// A text is found by its search key: lower-cased, stripped of leading and
// trailing blanks, every apostrophe written as a backquote. A row matches
// when its source column, trimmed and lower-cased, equals the key exactly
// (characters such as * ? # [ are plain characters, not patterns). The first
// row in table order wins, unless another row of the same key is written
// exactly as the text (capitals included). Lookups are served from an index built once per
// source language; no database access per lookup.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace qd::shell {

// The two interface languages and the table columns named after them.
inline constexpr const char* kItaliano = "italiano";
inline constexpr const char* kInglese = "inglese";
bool is_language(std::string_view name);

struct TranslationRow {
    std::optional<std::string> italiano;  // nullopt: the field holds no value
    std::optional<std::string> inglese;
};

// Blanks (spaces only) removed at both ends.
std::string trim_blanks(std::string_view text);
// The search key of a program text: lower case (db::jet_lcase), trimmed, ' -> `.
std::string search_key(std::string_view text);

class TranslationTable {
public:
    TranslationTable() = default;
    explicit TranslationTable(std::vector<TranslationRow> rows);

    std::size_t size() const { return rows_.size(); }
    const std::vector<TranslationRow>& rows() const { return rows_; }

    // The text of column `target` of the first row whose column `source`
    // matches `text`; nullopt when no row matches or `source` is not one of
    // the two languages. A matching row whose target field is empty or holds
    // no value gives "" (as does a target that names no column).
    std::optional<std::string> lookup(std::string_view text, std::string_view source,
                                      std::string_view target) const;

private:
    const std::unordered_map<std::string, std::vector<std::size_t>>& index_for(std::string_view source) const;

    std::vector<TranslationRow> rows_;
    // Index by source column, built on first use of that column.
    mutable std::optional<std::unordered_map<std::string, std::vector<std::size_t>>> index_it_, index_en_;
};

// Reads every row of `traduzioni` from a lang.mdb, in table order. Throws
// qd::Error when the database cannot be opened or read.
std::vector<TranslationRow> read_translation_rows(const std::string& lang_mdb_path);

// Writes a fresh lang.mdb (replacing any file at the path) with table
// `traduzioni` (columns "italiano", "inglese") holding `rows`. Used by the
// build and by tests.
void write_translation_database(const std::string& lang_mdb_path,
                                const std::vector<TranslationRow>& rows);

// Parses the translations source (UTF-8, one text a line: Italian TAB English;
// empty lines and lines starting with '#' are skipped). Apostrophes of the
// Italian text are stored as backquotes, as the lookup expects. Throws
// qd::Error on a line without a TAB.
std::vector<TranslationRow> parse_translations_tsv(std::string_view content);

}  // namespace qd::shell
