#include "shell/translation.h"

#include <map>
#include <utility>

#include "platform/db/jet_text.h"
#include "platform/runtime/error.h"

namespace qd::shell {

bool is_language(std::string_view name)
{
    return name == kItaliano || name == kInglese;
}

std::string trim_blanks(std::string_view text)
{
    std::size_t b = 0, e = text.size();
    while (b < e && text[b] == ' ') ++b;
    while (e > b && text[e - 1] == ' ') --e;
    return std::string(text.substr(b, e - b));
}

std::string search_key(std::string_view text)
{
    std::string key = trim_blanks(db::jet_lcase(text));
    for (char& c : key)
        if (c == '\'') c = '`';
    return key;
}

TranslationTable::TranslationTable(std::vector<TranslationRow> rows) : rows_(std::move(rows)) {}

const std::unordered_map<std::string, std::vector<std::size_t>>& TranslationTable::index_for(
    std::string_view source) const
{
    const bool it = source == kItaliano;
    auto& slot = it ? index_it_ : index_en_;
    if (!slot) {
        slot.emplace();
        slot->reserve(rows_.size());
        for (std::size_t i = 0; i < rows_.size(); ++i) {
            const auto& field = it ? rows_[i].italiano : rows_[i].inglese;
            // A field without a value never equals a key (Null is not Like).
            if (!field) continue;
            (*slot)[trim_blanks(db::jet_lcase(*field))].push_back(i);  // rows in table order
        }
    }
    return *slot;
}

std::optional<std::string> TranslationTable::lookup(std::string_view text, std::string_view source,
                                                    std::string_view target) const
{
    if (!is_language(source)) return std::nullopt;
    const auto& index = index_for(source);
    auto found = index.find(search_key(text));
    if (found == index.end()) return std::nullopt;
    // The first row in table order wins, unless a later row of the same key
    // is written exactly as the text ("CAMPIONATO" beside "Campionato").
    std::size_t pick = found->second.front();
    if (found->second.size() > 1) {
        std::string exact = trim_blanks(text);
        for (char& c : exact)
            if (c == '\'') c = '`';
        for (std::size_t i : found->second) {
            const auto& field = source == kItaliano ? rows_[i].italiano : rows_[i].inglese;
            if (trim_blanks(*field) == exact) {
                pick = i;
                break;
            }
        }
    }
    const TranslationRow& row = rows_[pick];
    const std::optional<std::string>* field = nullptr;
    if (target == kItaliano) field = &row.italiano;
    else if (target == kInglese) field = &row.inglese;
    if (!field || !*field) return std::string();
    std::string result = **field;
    // The Italian column stores every apostrophe as a backquote (the search key
    // rule); the text shown to the user has its apostrophes back.
    if (target == kItaliano)
        for (char& c : result)
            if (c == '`') c = '\'';
    return result;
}

std::vector<TranslationRow> parse_translations_tsv(std::string_view content)
{
    std::vector<TranslationRow> rows;
    // A text given twice: the same translation is kept once, two different
    // ones are refused (the lookup would pick one of them unseen).
    std::map<std::string, std::pair<std::string, long>, std::less<>> seen;
    std::size_t pos = 0;
    long line_no = 0;
    while (pos < content.size()) {
        std::size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        std::string_view line = content.substr(pos, end - pos);
        pos = end + 1;
        ++line_no;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.empty() || line.front() == '#') continue;
        std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos)
            throw qd::Error("translations line " + std::to_string(line_no) + " has no TAB");
        std::string it(line.substr(0, tab));
        for (char& c : it)
            if (c == '\'') c = '`';
        std::string en(line.substr(tab + 1));
        if (const auto found = seen.find(it); found != seen.end()) {
            if (found->second.first != en)
                throw qd::Error("translations line " + std::to_string(line_no) + " translates \"" + it +
                                "\" otherwise than line " + std::to_string(found->second.second));
            continue;
        }
        seen.emplace(it, std::make_pair(en, line_no));
        rows.push_back({std::move(it), std::move(en)});
    }
    return rows;
}

}  // namespace qd::shell
