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
//
// Then word by word (foreign_words): a text that holds a word only the other
// language's texts of the table use ("Confermi Modifica?" in English, "Error
// n. 5" in Italian) is in the other language too, whether or not the table
// has a row for the whole text: a text shown without passing through the
// translation, or a sentence built of a translated piece and a piece that was
// not.
// The judgement of one whole text, without looking at its pieces.
QString other_language_whole_text(const qd::shell::TranslationTable& table, const QString& text, bool english);

// The words of `text` (runs of three letters or more, compared in lower
// case) that the table's texts of the other language use and those of the
// language asked never do: in English, words of the Italian column that no
// English text holds; in Italian the reverse. Quoted texts, file names and
// the words of the competition and team names the program shows (data of
// the archives, not texts of its own) are passed over.
QStringList foreign_words(const qd::shell::TranslationTable& table, const QString& text, bool english);

// The judgement above on every text of a list, one line per text left in the
// other language, each with `where` in front.
QStringList other_language_texts(const qd::shell::TranslationTable& table, const QStringList& texts, bool english,
                                 const QString& where = {});

}  // namespace qd::test
