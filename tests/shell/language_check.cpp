#include "tests/shell/language_check.h"

#include <QRegularExpression>
#include <QSet>

#include <map>
#include <memory>

#include "analysis/chooser_model.h"
#include "archives/league_catalogue.h"
#include "shell/translation.h"

namespace qd::test {

namespace {

std::string utf8(const QString& s)
{
    const QByteArray b = s.toUtf8();
    return std::string(b.constData(), static_cast<std::size_t>(b.size()));
}

QString without_mnemonic(QString t)
{
    t.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    t.remove(QLatin1Char('&'));
    t.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return t;
}

// The form two texts are compared in: no access keys, trimmed, lower case,
// backquotes as apostrophes.
QString plain(const QString& t)
{
    QString p = without_mnemonic(t).trimmed().toLower();
    p.replace(QLatin1Char('`'), QLatin1Char('\''));
    return p;
}

}  // namespace

const qd::shell::TranslationTable& program_translations(const std::string& lang_mdb_path)
{
    static std::map<std::string, std::unique_ptr<qd::shell::TranslationTable>> tables;
    auto& slot = tables[lang_mdb_path];
    if (!slot) slot = std::make_unique<qd::shell::TranslationTable>(qd::shell::read_translation_rows(lang_mdb_path));
    return *slot;
}

namespace {

// The pieces of a text built of words and numbers ("Classifica - Stagione
// 2026", "da  0  a  0", "Hnd C. (-1)"): the runs between the numbers, without
// the blanks, signs and brackets around them. Empty when the text holds no
// number.
QStringList pieces_between_numbers(const QString& text)
{
    static const QRegularExpression number(QStringLiteral("[0-9]+"));
    if (!text.contains(number)) return {};
    QStringList out;
    for (QString piece : text.split(number, Qt::SkipEmptyParts)) {
        static const QString around = QStringLiteral(" \t-+()[]:/°%,");
        int from = 0, to = piece.size();
        while (from < to && around.contains(piece[from])) ++from;
        while (to > from && around.contains(piece[to - 1])) --to;
        piece = piece.mid(from, to - from);
        if (piece.size() >= 2) out << piece;
    }
    return out;
}

// The words of a text as the vocabulary counts them: runs of letters, lower
// case, without access keys, of four letters or more (shorter ones are as
// often a code of the data: "Nor", "Fra", "Red").
QStringList words_in(const QString& text)
{
    static const QRegularExpression not_letter(QStringLiteral("[^\\p{L}]+"));
    QStringList out;
    for (const QString& w : without_mnemonic(text).split(not_letter, Qt::SkipEmptyParts))
        if (w.size() >= 4) out << w.toLower();
    return out;
}

// Words of the names the program shows alike in either language: the
// leagues of its catalogue ("Eng - Championship", "Bra - Serie A") and the
// competitions and teams of the archives ("Uefa Champions League", "Coppa
// Italia", "Manchester United"), whose words its own texts also use.
const QSet<QString>& name_words()
{
    static const QSet<QString> words = [] {
        QSet<QString> w{QStringLiteral("champions"), QStringLiteral("coppa"), QStringLiteral("italia"),
                        QStringLiteral("united"), QStringLiteral("city"), QStringLiteral("real")};
        auto add = [&w](std::string_view name) {
            for (const QString& word : words_in(QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()))))
                w.insert(word);
        };
        for (const qd::archives::LeagueEntry& e : qd::archives::league_catalogue()) {
            add(e.long_name);
            add(e.short_name);
            add(e.grid_label);
        }
        for (const std::string_view name : qd::archives::creation_list()) add(name);
        for (const qd::analysis::ChooserLeagueRow& row : qd::analysis::ChooserModel().leagues) add(row.caption);
        return w;
    }();
    return words;
}

struct Vocabulary {
    QSet<QString> italian_only, english_only;
};

const Vocabulary& vocabulary(const qd::shell::TranslationTable& table)
{
    static std::map<const qd::shell::TranslationTable*, Vocabulary> kept;
    auto [slot, made] = kept.try_emplace(&table);
    if (!made) return slot->second;
    QSet<QString> italian, english;
    for (const qd::shell::TranslationRow& row : table.rows()) {
        if (row.italiano)
            for (const QString& w : words_in(QString::fromStdString(*row.italiano))) italian.insert(w);
        if (row.inglese)
            for (const QString& w : words_in(QString::fromStdString(*row.inglese))) english.insert(w);
    }
    for (const QString& w : italian)
        if (!english.contains(w) && !name_words().contains(w)) slot->second.italian_only.insert(w);
    for (const QString& w : english)
        if (!italian.contains(w) && !name_words().contains(w)) slot->second.english_only.insert(w);
    return slot->second;
}

}  // namespace

QStringList foreign_words(const qd::shell::TranslationTable& table, const QString& text, bool english)
{
    // Quoted texts (what the user typed, a name) and file names are not words of the program.
    static const QRegularExpression passed_over(
        QStringLiteral("\"[^\"]*\"|\\S+\\.(mdb|dat|zlb|exe|pdf|ini)\\b"), QRegularExpression::CaseInsensitiveOption);
    QString t = text;
    t.remove(passed_over);
    const Vocabulary& v = vocabulary(table);
    const QSet<QString>& foreign = english ? v.italian_only : v.english_only;
    QStringList found;
    for (const QString& w : words_in(t))
        if (foreign.contains(w) && !found.contains(w)) found << w;
    return found;
}

QString other_language_text(const qd::shell::TranslationTable& table, const QString& text, bool english)
{
    if (QString whole = other_language_whole_text(table, text, english); !whole.isEmpty()) return whole;
    if (text.trimmed().isEmpty()) return {};
    const char* shown = english ? qd::shell::kInglese : qd::shell::kItaliano;
    const char* other = english ? qd::shell::kItaliano : qd::shell::kInglese;
    // A row of the language shown, whole, is never a finding.
    if (table.lookup(utf8(text), shown, other) || table.lookup(utf8(without_mnemonic(text)), shown, other)) return {};
    for (const QString& piece : pieces_between_numbers(text))
        if (const QString what = other_language_whole_text(table, piece, english); !what.isEmpty())
            return QStringLiteral("\"%1\" holds %2").arg(text, what);
    if (const QStringList words = foreign_words(table, text, english); !words.isEmpty())
        return QStringLiteral("\"%1\" holds %2 words (%3)")
            .arg(text, english ? QStringLiteral("Italian") : QStringLiteral("English"), words.join(QStringLiteral(", ")));
    return {};
}

QString other_language_whole_text(const qd::shell::TranslationTable& table, const QString& text, bool english)
{
    const char* shown = english ? qd::shell::kInglese : qd::shell::kItaliano;
    const char* other = english ? qd::shell::kItaliano : qd::shell::kInglese;
    QStringList candidates{text};
    if (without_mnemonic(text) != text) candidates << without_mnemonic(text);
    for (const QString& c : candidates) {
        if (c.trimmed().isEmpty()) continue;
        const std::string key = utf8(c);
        // A text of the language shown is never a finding, whatever other row it matches.
        if (table.lookup(key, shown, other)) return {};
    }
    for (const QString& c : candidates) {
        if (c.trimmed().isEmpty()) continue;
        const auto found = table.lookup(utf8(c), other, shown);
        if (!found || found->empty()) continue;
        const QString translation = QString::fromStdString(*found);
        if (plain(translation) == plain(c)) continue;
        return QStringLiteral("\"%1\" is %2 (%3: \"%4\")")
            .arg(text, english ? QStringLiteral("Italian") : QStringLiteral("English"),
                 english ? QStringLiteral("English") : QStringLiteral("Italian"), translation);
    }
    return {};
}

QStringList other_language_texts(const qd::shell::TranslationTable& table, const QStringList& texts, bool english,
                                 const QString& where)
{
    QStringList out;
    for (const QString& t : texts) {
        const QString what = other_language_text(table, t, english);
        if (!what.isEmpty()) out << (where.isEmpty() ? what : where + QStringLiteral(": ") + what);
    }
    out.removeDuplicates();
    return out;
}

}  // namespace qd::test
