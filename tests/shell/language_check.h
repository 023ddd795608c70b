#pragma once
// Whether a text the user reads is in the interface language, judged by the
// translation table (lang.mdb): shared by the layout audit (windows) and the
// printout tests (pages recorded on the recording surface).
#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace qd::shell {
class TranslationTable;
}

namespace qd::test {

// The translation table the build puts in the program folder.
const qd::shell::TranslationTable& program_translations(const std::string& lang_mdb_path);

// Empty when `text` reads in the language asked; else what is wrong with it.
// In English (`english`), a text is Italian when it is the Italian side of a
// row whose English side differs from it (apart from case, blanks and access
// keys) and it is not itself the English side of a row. In Italian the
// reverse: the English side of a row whose Italian side differs, and not the
// Italian side of a row. A text is looked up whole, and without its access
// key marks; a text built of words and numbers (a title with its season, a
// range "da 0 a 0", a caption with its value) is also judged by the pieces
// between its numbers.
QString other_language_text(const qd::shell::TranslationTable& table, const QString& text, bool english);
// The judgement of one whole text, without looking at its pieces.
QString other_language_whole_text(const qd::shell::TranslationTable& table, const QString& text, bool english);

// The judgement above on every text of a list, one line per text left in the
// other language, each with `where` in front.
QStringList other_language_texts(const qd::shell::TranslationTable& table, const QStringList& texts, bool english,
                                 const QString& where = {});

}  // namespace qd::test
