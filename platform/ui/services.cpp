/*
 * Puts message boxes, text input, file choices, links and program starts behind one replaceable
 * UiServices object, and turns exceptions into sentences for the user. Free functions such as
 * MsgBox call services(), which shows real Qt dialogs until something else is installed; the
 * scripted variant records each call and answers from queues. The translator, the installed
 * services, the folder override and the remembered Yes answers are statics shared by the whole
 * process, with no locking. Error texts are written in Italian, translated first and then filled
 * with their values; report_current_exception shows them from inside a catch block.
 */
#include "platform/ui/services.h"

#include "platform/ui/forms.h"
#include "platform/ui/skin.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPointer>
#include <QPushButton>

#include <algorithm>
#include <exception>
#include <new>


namespace qd::ui {

// The low three bits choose the set. The order matters, because the default-button flags count
// positions in it, and the list is never empty, which the functions below need for size() - 1 and
// back().
std::vector<int> message_box_answers(int buttons) {
    switch (buttons & 7) {
    case vbOKCancel: return {vbOK, vbCancel};
    case vbAbortRetryIgnore: return {vbAbort, vbRetry, vbIgnore};
    case vbYesNoCancel: return {vbYes, vbNo, vbCancel};
    case vbYesNo: return {vbYes, vbNo};
    case vbRetryCancel: return {vbRetry, vbCancel};
    default: return {vbOK};
    }
}

int message_box_default_answer(int buttons) {
    const auto answers = message_box_answers(buttons);
    std::size_t i = 0;
    if (buttons & vbDefaultButton3) i = 2;
    else if (buttons & vbDefaultButton2) i = 1;
    // A position past the end falls back to the last button: vbYesNo with vbDefaultButton3 gives i
    // = 2, cut to 1, so vbNo.
    return answers[std::min(i, answers.size() - 1)];
}

// Cancel when the set has it, OK when OK stands alone, otherwise 0: the set has no button that Esc
// could stand for, as with Yes and No.
int message_box_escape_answer(int buttons) {
    const auto answers = message_box_answers(buttons);
    for (int a : answers)
        if (a == vbCancel) return vbCancel;
    if ((buttons & 7) == vbOKOnly) return vbOK;
    return 0;
}

// Always gives one of the set's answers, where the Esc answer may be 0: vbYesNo gives vbNo,
// vbAbortRetryIgnore gives vbAbort and vbOKOnly gives vbOK.
int message_box_dismissed_answer(int buttons) {
    if (const int escape = message_box_escape_answer(buttons)) return escape;
    const auto answers = message_box_answers(buttons);
    for (int a : {vbNo, vbAbort})
        if (std::ranges::find(answers, a) != answers.end()) return a;
    return answers.back();
}

// ------------------------------------------------------- standard button captions

namespace {
TextTranslator& text_translator() {
    // Built on first use, so it can be called while other statics are still being set up.
    static TextTranslator t;
    return t;
}
}  // namespace

void set_text_translator(TextTranslator translator) { text_translator() = std::move(translator); }

// The Italian text is both the key and the fallback: it comes back unchanged when no translator is
// set, or when the translator gives an empty text or throws.
QString translated(const QString& italian) {
    const TextTranslator& t = text_translator();
    if (!t) return italian;
    try {
        const QString out = t(italian);
        return out.isEmpty() ? italian : out;
    } catch (...) {
        return italian;  // a caption is never worth a failed box
    }
}

QString standard_button_text(int answer) {
    switch (answer) {
    case vbOK: return translated("OK");
    case vbCancel: return translated("Annulla");
    case vbAbort: return translated("Interrompi");
    case vbRetry: return translated("Riprova");
    case vbIgnore: return translated("Ignora");
    case vbYes: return translated(QString::fromUtf8("Sì"));
    case vbNo: return translated("No");
    default: return {};
    }
}

// ---------------------------------------------------------------- Qt services

namespace {
// A dialog over `parent` while it waits for the user. It runs as a command
// of the parent's window (CommandScope): presses reach the dialog alone, and
// the parent's window, should it be unloaded meanwhile, is destroyed only
// after the dialog has returned. Built on the heap and watched: a dialog
// destroyed under its event loop all the same (its parent deleted by other
// means) ends the wait as if cancelled, never freed twice.
//
// A dialog asked for without a parent stands over the main window and wears
// the program's skin, as every dialog over a window does: its buttons show
// the focus alike (a dotted frame, not the toolkit's faint border).
template <class D>
class OwnedDialog {
public:
    template <class... A>
    explicit OwnedDialog(QWidget* parent, A&&... args)
        : d_(new D(parent ? parent : main_window(), std::forward<A>(args)...)) {
        // Reached only when there is neither a parent nor a main window to stand over; the skin
        // then goes on the dialog itself.
        if (!d_->parentWidget()) Skin().ApplySkin(d_.data());
    }
    // The pointer is null if the dialog went with its parent, and deleting null does nothing.
    ~OwnedDialog() { delete d_.data(); }
    // A copy would hold the same dialog and delete it as well.
    OwnedDialog(const OwnedDialog&) = delete;
    OwnedDialog& operator=(const OwnedDialog&) = delete;
    D* operator->() const { return d_.data(); }
    // False once the dialog was destroyed with its parent.
    explicit operator bool() const { return !d_.isNull(); }
private:
    QPointer<D> d_;
};
}  // namespace

int QtUiServices::message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) {
    // Declared before the box, so it ends after the box has been deleted.
    CommandScope command(parent, false);
    const OwnedDialog<QMessageBox> box(parent);
    box->setWindowTitle(title);
    box->setText(prompt);
    // The icon is one value within these bits, not a flag for each icon, so the masked value is
    // compared whole.
    switch (buttons & 0x70) {
    case vbCritical: box->setIcon(QMessageBox::Critical); break;
    case vbQuestion: box->setIcon(QMessageBox::Question); break;
    case vbExclamation: box->setIcon(QMessageBox::Warning); break;
    case vbInformation: box->setIcon(QMessageBox::Information); break;
    default: box->setIcon(QMessageBox::NoIcon); break;
    }
    const auto answers = message_box_answers(buttons);
    // Remembers which answer each button stands for, since the clicked button comes back as a
    // pointer.
    std::vector<std::pair<QAbstractButton*, int>> made;
    for (int a : answers) {
        QMessageBox::StandardButton sb = QMessageBox::Ok;
        switch (a) {
        case vbOK: sb = QMessageBox::Ok; break;
        case vbCancel: sb = QMessageBox::Cancel; break;
        case vbAbort: sb = QMessageBox::Abort; break;
        case vbRetry: sb = QMessageBox::Retry; break;
        case vbIgnore: sb = QMessageBox::Ignore; break;
        case vbYes: sb = QMessageBox::Yes; break;
        case vbNo: sb = QMessageBox::No; break;
        }
        QAbstractButton* b = box->addButton(sb);
        // The standard button brings its role in the box; its caption is replaced so that it
        // follows the program's translator, not the toolkit's.
        b->setText(standard_button_text(a));
        made.emplace_back(b, a);
    }
    const int def = message_box_default_answer(buttons);
    const int esc = message_box_escape_answer(buttons);
    for (auto& [b, a] : made) {
        if (a == def) box->setDefaultButton(qobject_cast<QPushButton*>(b));
        // With esc at 0 no button matches, and no escape button is set here.
        if (a == esc) box->setEscapeButton(b);
    }
    // A box dismissed without a button (gone with its parent) answers as Esc
    // does: never Yes to a question nobody saw through.
    const int gone_answer = message_box_dismissed_answer(buttons);
    box->exec();
    // Has to come before the loop: the buttons in `made` belong to the box and are gone with it.
    if (!box) return gone_answer;
    for (auto& [b, a] : made)
        if (box->clickedButton() == b) return a;
    return gone_answer;
}

QString QtUiServices::input_box(const QString& prompt, const QString& title, const QString& default_text,
                                QWidget* parent) {
    CommandScope command(parent, false);
    const OwnedDialog<QInputDialog> box(parent);
    box->setWindowTitle(title);
    box->setLabelText(prompt);
    box->setInputMode(QInputDialog::TextInput);
    box->setTextValue(default_text);
    box->setOkButtonText(standard_button_text(vbOK));
    box->setCancelButtonText(standard_button_text(vbCancel));
    const bool accepted = box->exec() == QDialog::Accepted;
    // Tested before the text is read, as the dialog may have gone while it waited. That case and
    // Cancel both give an empty string, which a caller cannot tell from OK on an empty box by
    // isEmpty().
    if (!box) return {};
    return accepted ? box->textValue() : QString();
}

bool QtUiServices::open_url(const QUrl& url) { return url.isValid() && QDesktopServices::openUrl(url); }

bool QtUiServices::start_program(const QString& program_path, const QStringList& args,
                                 const QString& working_folder) {
    const QFileInfo fi(program_path);
    // A missing file or a folder is refused before any start is tried.
    if (!fi.isFile()) return false;
    // The program runs on its own and may outlive this one; the result tells only whether it
    // started, not how it ended.
    return QProcess::startDetached(fi.absoluteFilePath(), args, working_folder);
}

namespace {
// A file or folder choice with its title and buttons in the user's language
// (its other labels are the toolkit's own, translated by the toolkit).
QString run_file_dialog(QWidget* parent, const QString& caption, const QString& folder, const QString& filter,
                        QFileDialog::FileMode mode, QFileDialog::AcceptMode accept, const char* accept_text) {
    // Caption and accept text arrive in Italian and are translated here, so callers pass the plain
    // words.
    const OwnedDialog<QFileDialog> dialog(parent, translated(caption), folder, filter);
    dialog->setFileMode(mode);
    dialog->setAcceptMode(accept);
    if (mode == QFileDialog::Directory) dialog->setOption(QFileDialog::ShowDirsOnly, true);
    dialog->setLabelText(QFileDialog::Accept, translated(QString::fromUtf8(accept_text)));
    dialog->setLabelText(QFileDialog::Reject, standard_button_text(vbCancel));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    // The dialog may have been destroyed while it waited, so this comes before selectedFiles is
    // asked.
    if (!dialog) return {};
    const QStringList chosen = accepted ? dialog->selectedFiles() : QStringList();
    // One path at most: the first chosen, or an empty string after a cancel.
    return chosen.isEmpty() ? QString() : chosen.front();
}
}  // namespace

QString QtUiServices::choose_folder(const QString& caption, const QString& start_folder, QWidget* parent) {
    CommandScope command(parent, false);  // the choice waits as a command of the parent's window
    return run_file_dialog(parent, caption, start_folder, {}, QFileDialog::Directory, QFileDialog::AcceptOpen, "Scegli");
}

QString QtUiServices::choose_open_file(const QString& caption, const QString& folder, const QString& filter,
                                       QWidget* parent) {
    CommandScope command(parent, false);  // the choice waits as a command of the parent's window
    return run_file_dialog(parent, caption, folder, filter, QFileDialog::ExistingFile, QFileDialog::AcceptOpen, "Apri");
}

QString QtUiServices::choose_save_file(const QString& caption, const QString& folder, const QString& filter,
                                       QWidget* parent) {
    CommandScope command(parent, false);  // the choice waits as a command of the parent's window
    // AnyFile accepts a name that does not exist yet, where choose_open_file asks for an existing
    // file.
    return run_file_dialog(parent, caption, folder, filter, QFileDialog::AnyFile, QFileDialog::AcceptSave, "Salva");
}

// ----------------------------------------------------------- scripted services

std::vector<ScriptedUiServices::Call> ScriptedUiServices::calls_of(const QString& kind) const {
    std::vector<Call> out;
    for (const auto& c : calls)
        if (c.kind == kind) out.push_back(c);
    return out;
}

namespace {
// Takes the oldest answer. With an empty queue `out` stays untouched and the caller uses its own
// fallback.
template <class T>
bool pop(std::deque<T>& q, T& out) {
    if (q.empty()) return false;
    out = q.front();
    q.pop_front();
    return true;
}
}  // namespace

int ScriptedUiServices::message_box(const QString& prompt, int buttons, const QString& title, QWidget*) {
    calls.push_back({"message_box", prompt, title, buttons, {}});
    int a = 0;
    // With no answer queued it replies as if the user pressed Enter at once: vbYesNo gives vbYes,
    // or vbNo with vbDefaultButton2.
    return pop(message_answers, a) ? a : message_box_default_answer(buttons);
}

QString ScriptedUiServices::input_box(const QString& prompt, const QString& title, const QString& default_text,
                                      QWidget*) {
    calls.push_back({"input_box", prompt, title, 0, {default_text}});
    QString a;
    // With no answer queued the default text is accepted as it stands.
    return pop(input_answers, a) ? a : default_text;
}

bool ScriptedUiServices::open_url(const QUrl& url) {
    calls.push_back({"open_url", url.toString(), {}, 0, {}});
    return open_url_result;
}

bool ScriptedUiServices::start_program(const QString& program_path, const QStringList& args,
                                       const QString& working_folder) {
    // The working folder is recorded in the place where message_box records the title.
    calls.push_back({"start_program", program_path, working_folder, 0, args});
    return start_program_result;
}

QString ScriptedUiServices::choose_folder(const QString& caption, const QString& start_folder, QWidget*) {
    calls.push_back({"choose_folder", caption, {}, 0, {start_folder}});
    QString a;
    // With no answer queued the choice counts as cancelled, as in the two file choices below.
    return pop(folder_answers, a) ? a : QString();
}

QString ScriptedUiServices::choose_open_file(const QString& caption, const QString& folder, const QString& filter,
                                             QWidget*) {
    calls.push_back({"choose_open_file", caption, {}, 0, {folder, filter}});
    QString a;
    // Open and save choices draw on the same queue, so answers have to be queued in the order in
    // which the calls come, whichever kind they are.
    return pop(file_answers, a) ? a : QString();
}

QString ScriptedUiServices::choose_save_file(const QString& caption, const QString& folder, const QString& filter,
                                             QWidget*) {
    calls.push_back({"choose_save_file", caption, {}, 0, {folder, filter}});
    QString a;
    return pop(file_answers, a) ? a : QString();
}

// ------------------------------------------------------------ installation

namespace {
std::shared_ptr<UiServices>& installed() {
    // Real dialogs are the default, so services() has an object to return even if nothing was ever
    // installed.
    static std::shared_ptr<UiServices> s = std::make_shared<QtUiServices>();
    return s;
}
QString& program_folder_override() {
    static QString f;
    return f;
}
QString or_default_title(const QString& title) {
    return title.isEmpty() ? QString::fromUtf8(kDefaultMessageTitle) : title;
}
}  // namespace

// Refers to the object installed now. A reference must not be kept across install_services, which
// may destroy that object.
UiServices& services() { return *installed(); }

void install_services(std::shared_ptr<UiServices> s) {
    // Null brings back the real dialogs, so the installed pointer is never null.
    installed() = s ? std::move(s) : std::make_shared<QtUiServices>();
}

// The old services are copied before the new ones go in, and the shared pointer keeps them alive
// until the destructor puts them back. Nested scopes therefore have to end in reverse order.
ScopedServices::ScopedServices(std::shared_ptr<UiServices> s) : previous_(installed()) {
    install_services(std::move(s));
}

ScopedServices::~ScopedServices() { installed() = previous_; }

namespace {
// The questions answered Yes while an AnswerOnce is alive, shared by all MsgBox calls in the
// process.
struct AnsweredYes {
    bool active = false;
    QList<QPair<QString, int>> asked;  // prompt and buttons
};
AnsweredYes& answered_yes() {
    static AnsweredYes a;
    return a;
}
}  // namespace

// outer_ reads `active` before the body sets it, so it is true only for the outermost of nested
// scopes.
AnswerOnce::AnswerOnce() : outer_(!answered_yes().active) { answered_yes().active = true; }

AnswerOnce::~AnswerOnce() {
    // An inner scope ends without effect; the answers last until the outermost one goes.
    if (!outer_) return;
    answered_yes().active = false;
    answered_yes().asked.clear();
}

int MsgBox(const QString& prompt, int buttons, const QString& title, QWidget* parent) {
    AnsweredYes& once = answered_yes();
    const QPair<QString, int> question{prompt, buttons};
    // Prompt and buttons must both match; the title is not compared. Within one scope a question
    // answered Yes gives vbYes the second time without a box.
    if (once.active && once.asked.contains(question)) return vbYes;
    const int answer = services().message_box(prompt, buttons, or_default_title(title), parent);
    // Only Yes is remembered: after a No the same question is asked again.
    if (once.active && answer == vbYes) once.asked.append(question);
    return answer;
}

QString InputBox(const QString& prompt, const QString& title, const QString& default_text, QWidget* parent) {
    return services().input_box(prompt, or_default_title(title), default_text, parent);
}

bool open_url(const QString& url_or_path) {
    if (url_or_path.isEmpty()) return false;
    QUrl url(url_or_path);
    // "C:/docs/a.pdf" parses with the scheme "c", one character long, and "docs/a.pdf" with none,
    // so both become local files; "mailto" has six characters and is kept as a URL.
    if (url.scheme().size() <= 1)  // no scheme, or a drive letter: a local path
        url = QUrl::fromLocalFile(url_or_path);
    return services().open_url(url);
}

QString program_folder() {
    // An empty override means none is set, so set_program_folder with an empty string goes back to
    // the application's folder.
    if (!program_folder_override().isEmpty()) return program_folder_override();
    return QCoreApplication::applicationDirPath();
}

void set_program_folder(const QString& folder) { program_folder_override() = folder; }

bool start_program_in_folder(const QString& file_name, const QStringList& args) {
    // Only a bare file name passes, so the program started lies directly in the program folder:
    // "tool.exe" is taken, while "../tool.exe", "sub/tool.exe" and "C:tool.exe" are refused.
    if (file_name.isEmpty() || file_name == "." || file_name == ".." || file_name.contains('/') ||
        file_name.contains('\\') || file_name.contains(':'))
        return false;
    const QString folder = program_folder();
    // The program folder is also the working folder of the program started.
    return services().start_program(QDir(folder).filePath(file_name), args, folder);
}

QString choose_folder(const QString& caption, const QString& start_folder, QWidget* parent) {
    return services().choose_folder(caption, start_folder, parent);
}

QString choose_open_file(const QString& caption, const QString& folder, const QString& filter, QWidget* parent) {
    return services().choose_open_file(caption, folder, filter, parent);
}

QString choose_save_file(const QString& caption, const QString& folder, const QString& filter, QWidget* parent) {
    return services().choose_save_file(caption, folder, filter, parent);
}

// ---------------------------------------------------------------- errors at the handler boundary

namespace {

// `text` with %1 .. %9 replaced by values[0] .. values[8] in one pass (a
// value holding "%2" stays as it is).
QString fill_values(const QString& text, const QStringList& values) {
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A single digit is read, so "%10" is %1 followed by a 0.
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            const qsizetype n = text[i + 1].unicode() - '1';
            // A placeholder without a value stays in the text as written. With the values "12" and
            // "%1", "Riga %1: %2." becomes "Riga 12: %1.", as inserted text is not scanned again.
            if (n < values.size()) {
                out += values[n];
                // Steps over the digit; the loop's own increment steps on from there.
                ++i;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

QStringList q_values(const std::vector<std::string>& values) {
    QStringList out;
    for (const std::string& v : values) out << QString::fromStdString(v);
    return out;
}

}  // namespace

// Gives the sentence without its final full stop, so that it can stand inside a longer one;
// error_text adds the stop. The exception's own text goes to the log, not to the user.
QString db_error_sentence(const qd::db::DbError& e) {
    qWarning("archive error %d: %s", e.code(), e.what());
    const qd::db::DbErrorMessage m = qd::db::db_error_message(e);
    QStringList values = q_values(m.values);
    // A table's name ("calendario") reads in the interface language; an
    // archive's file name ("ca1024.mdb") stays as it is.
    if (!values.isEmpty() && !values[0].isEmpty() && !values[0].contains('.')) values[0] = translated(values[0]);
    // The reason is filled with its own values first and then becomes the last value of the main
    // sentence: after one other value it is %2.
    if (!m.reason.empty())
        values << fill_values(translated(QString::fromStdString(m.reason)), q_values(m.reason_values));
    return fill_values(translated(QString::fromStdString(m.italian)), values);
}

QString write_failure_sentence(const std::exception& e, const QString& subject) {
    // The error is rebuilt with the same code, text, kind and system error but with the caller's
    // subject, so that the sentence speaks of what the caller was writing.
    if (const auto* db = dynamic_cast<const qd::db::DbError*>(&e))
        return db_error_sentence(qd::db::DbError(db->code(), db->what(), db->kind(), subject.toStdString(),
                                                 db->sys_error()));
    if (const auto* file = dynamic_cast<const qd::FileError*>(&e)) {
        const QString reason = reason_text(qd::file_error_reason(*file));
        // Without a known reason the error falls through to the general text below.
        if (!reason.isEmpty()) {
            qWarning("file error (system error %d): %s", file->sys_error(), e.what());
            return fill_values(translated(QStringLiteral("Il file %1 non può essere scritto: %2")), {subject, reason});
        }
    }
    QString text = error_text(e);
    // error_text may end with a full stop, while the two returns above add none; taking it off
    // gives callers one form.
    if (text.endsWith('.')) text.chop(1);
    return text;
}

QString reason_text(const qd::ErrorReason& reason) {
    // Empty means there is no sentence for this error; callers test for it and fall back to the
    // exception's own text.
    if (reason.italian.empty()) return {};
    return fill_values(translated(QString::fromStdString(reason.italian)), q_values(reason.values));
}

// Reasons are also used in mid-sentence, after "Riga %1:" for example, so the capital is added
// only where one opens the sentence.
QString sentence_start(QString text) {
    if (!text.isEmpty()) text[0] = text[0].toUpper();
    return text;
}

// Tries the database, file and record errors in turn. A file or record error without a known
// reason, like any other exception, ends at the last line with its own what() text, untranslated.
QString error_text(const std::exception& e) {
    if (const auto* db = dynamic_cast<const qd::db::DbError*>(&e)) return db_error_sentence(*db) + ".";
    if (const auto* file = dynamic_cast<const qd::FileError*>(&e)) {
        const QString reason = reason_text(qd::file_error_reason(*file));
        if (!reason.isEmpty()) {
            qWarning("file error (system error %d): %s", file->sys_error(), e.what());
            return sentence_start(reason) + ".";
        }
    }
    if (const auto* record = dynamic_cast<const qd::RecordError*>(&e)) {
        const QString reason = reason_text(qd::record_error_reason(*record));
        if (!reason.isEmpty()) {
            qWarning("file error: %s", e.what());
            if (record->line() <= 0) return sentence_start(reason) + ".";
            return fill_values(translated(QStringLiteral("Riga %1: %2.")), {QString::number(record->line()), reason});
        }
    }
    return QString::fromStdString(e.what());
}

QString error_text(const std::exception_ptr& error) {
    if (!error) return {};
    try {
        // Throwing it again is the way to get at the exception behind the pointer. One not derived
        // from std::exception gives an empty text, as a null pointer does.
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return error_text(e);
    } catch (...) {
    }
    return {};
}

// Must be called while an exception is being handled, that is from a catch block: a bare throw
// with none in flight ends the program.
void report_current_exception(QWidget* parent, const QString& heading) noexcept {
    try {
        QString detail;
        try {
            throw;
        } catch (const std::bad_alloc&) {
            detail = "Out of memory";
        } catch (const std::exception& e) {
            detail = error_text(e);
        } catch (...) {
        }
        QString text = heading;
        // Heading and detail go on separate lines, with the line break left out when there is no
        // heading. An exception of unknown type leaves the heading alone.
        if (!detail.isEmpty()) text += (text.isEmpty() ? "" : "\n") + detail;
        // The empty title is replaced by the default one in MsgBox. Showing the box may throw as
        // well, and since this function is noexcept the outer catch has to stop that.
        MsgBox(text, vbExclamation, {}, parent);
    } catch (...) {
        // Nothing more can be said; the program goes on.
    }
}

}  // namespace qd::ui
