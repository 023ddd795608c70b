#pragma once
// Services of the window system that tests must be able to answer: message
// boxes, the input box, opening a web page or document, starting a program of
// the program folder, choosing a folder or a file.
//
// Windows call the free functions (MsgBox, InputBox, open_url, ...); they go
// through the UiServices installed for the process: QtUiServices by default,
// ScriptedUiServices in tests (records every call, returns scripted answers).
#include <exception>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/db/db_error.h"
#include "platform/ui/guards.h"

class QWidget;

namespace qd::ui {

// --- message box buttons, icons and answers (the original's vb* values) ----
inline constexpr int vbOKOnly = 0;
inline constexpr int vbOKCancel = 1;
inline constexpr int vbAbortRetryIgnore = 2;
inline constexpr int vbYesNoCancel = 3;
inline constexpr int vbYesNo = 4;
inline constexpr int vbRetryCancel = 5;
inline constexpr int vbCritical = 16;
inline constexpr int vbQuestion = 32;
inline constexpr int vbExclamation = 48;
inline constexpr int vbInformation = 64;
inline constexpr int vbDefaultButton1 = 0;
inline constexpr int vbDefaultButton2 = 256;
inline constexpr int vbDefaultButton3 = 512;

inline constexpr int vbOK = 1;
inline constexpr int vbCancel = 2;
inline constexpr int vbAbort = 3;
inline constexpr int vbRetry = 4;
inline constexpr int vbIgnore = 5;
inline constexpr int vbYes = 6;
inline constexpr int vbNo = 7;

// Title of a message box that has none of its own.
inline const char* const kDefaultMessageTitle = "Quadrivo Orbis 2012";

// The answers a message box with these buttons can give, first button first
// (vbYesNo -> {vbYes, vbNo}).
std::vector<int> message_box_answers(int buttons);
// The answer of the default button (vbDefaultButton2 on vbYesNo -> vbNo).
int message_box_default_answer(int buttons);
// The answer when the user closes the box with Escape or the close box:
// Cancel when there is one, OK on vbOKOnly, 0 when the box cannot be closed
// that way (vbYesNo, vbAbortRetryIgnore).
int message_box_escape_answer(int buttons);
// The answer of a box dismissed without a button of it (the box went with its
// parent, or the window system closed it): what Esc answers, the least the
// box can answer -- Cancel when there is one, No on vbYesNo, Abort on
// vbAbortRetryIgnore, OK on vbOKOnly -- never its default button.
int message_box_dismissed_answer(int buttons);

// --- the captions of the standard buttons -------------------------------------
// The buttons of message boxes, input boxes and file and folder choices speak
// the user's language: their Italian captions ("OK", "Annulla", "Sì", "No",
// "Interrompi", "Riprova", "Ignora", "Apri", "Salva", "Scegli") go through the
// translator that the program installs (mod_var::translate_text, so a language
// switch holds from the next box on); without one they stay Italian.
using TextTranslator = std::function<QString(const QString& italian)>;
void set_text_translator(TextTranslator translator);
// An Italian text of the program through the installed translator.
QString translated(const QString& italian);
// The caption of the button that gives `answer` (vbYes -> "Sì", or "Yes" in
// English); empty for a value that is no answer.
QString standard_button_text(int answer);

class UiServices {
public:
    virtual ~UiServices() = default;
    // Shows a modal message box; returns vbOK, vbYes ... `title` is final
    // (the free function MsgBox fills in the default).
    virtual int message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) = 0;
    // Shows an input box; the typed text, or empty when cancelled.
    virtual QString input_box(const QString& prompt, const QString& title, const QString& default_text,
                              QWidget* parent) = 0;
    // Opens a web page or document with the user's default program.
    virtual bool open_url(const QUrl& url) = 0;
    // Starts a program by full path with an argument list (no shell); false
    // when the file does not exist or cannot be started.
    virtual bool start_program(const QString& program_path, const QStringList& args,
                               const QString& working_folder) = 0;
    // Folder choice: the chosen folder, or empty when cancelled.
    virtual QString choose_folder(const QString& caption, const QString& start_folder, QWidget* parent) = 0;
    // File choice for opening / saving: the chosen path, or empty when cancelled.
    virtual QString choose_open_file(const QString& caption, const QString& folder, const QString& filter,
                                     QWidget* parent) = 0;
    virtual QString choose_save_file(const QString& caption, const QString& folder, const QString& filter,
                                     QWidget* parent) = 0;
};

// The Qt dialogs, QDesktopServices and QProcess::startDetached.
class QtUiServices : public UiServices {
public:
    int message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) override;
    QString input_box(const QString& prompt, const QString& title, const QString& default_text,
                      QWidget* parent) override;
    bool open_url(const QUrl& url) override;
    bool start_program(const QString& program_path, const QStringList& args, const QString& working_folder) override;
    QString choose_folder(const QString& caption, const QString& start_folder, QWidget* parent) override;
    QString choose_open_file(const QString& caption, const QString& folder, const QString& filter,
                             QWidget* parent) override;
    QString choose_save_file(const QString& caption, const QString& folder, const QString& filter,
                             QWidget* parent) override;
};

// For tests: records every call and answers from queues. An empty queue gives
// the default answer: the box's default button, the input box's default text,
// true for open_url and start_program (unless set otherwise), empty choices.
class ScriptedUiServices : public UiServices {
public:
    struct Call {
        QString kind;  // "message_box", "input_box", "open_url", "start_program", "choose_folder", ...
        QString text;  // prompt, URL, program path or caption
        QString title;
        int buttons = 0;
        QStringList args;  // program arguments; for choices: folder and filter
    };
    std::vector<Call> calls;
    std::deque<int> message_answers;
    std::deque<QString> input_answers;
    std::deque<QString> folder_answers;
    std::deque<QString> file_answers;
    bool open_url_result = true;
    bool start_program_result = true;

    // Calls of one kind, in order.
    std::vector<Call> calls_of(const QString& kind) const;

    int message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) override;
    QString input_box(const QString& prompt, const QString& title, const QString& default_text,
                      QWidget* parent) override;
    bool open_url(const QUrl& url) override;
    bool start_program(const QString& program_path, const QStringList& args, const QString& working_folder) override;
    QString choose_folder(const QString& caption, const QString& start_folder, QWidget* parent) override;
    QString choose_open_file(const QString& caption, const QString& folder, const QString& filter,
                             QWidget* parent) override;
    QString choose_save_file(const QString& caption, const QString& folder, const QString& filter,
                             QWidget* parent) override;
};

// The services in use (a QtUiServices until another is installed).
UiServices& services();
// Installs services process-wide; nullptr goes back to the Qt services.
void install_services(std::shared_ptr<UiServices> s);

// Installs services for the lifetime of the object, then restores the previous.
class ScopedServices {
public:
    explicit ScopedServices(std::shared_ptr<UiServices> s);
    ~ScopedServices();
    ScopedServices(const ScopedServices&) = delete;
    ScopedServices& operator=(const ScopedServices&) = delete;
private:
    std::shared_ptr<UiServices> previous_;
};

// While one lives, a question already answered Yes is not put again: the
// same prompt with the same buttons gets that answer at once. Leaving many
// windows together (the main window's close) asks each question once, not
// once a window.
class AnswerOnce {
public:
    AnswerOnce();
    ~AnswerOnce();
    AnswerOnce(const AnswerOnce&) = delete;
    AnswerOnce& operator=(const AnswerOnce&) = delete;
private:
    bool outer_;
};

// --- what the windows call -----------------------------------------------------
// The original's MsgBox: an empty title gives "Quadrivo Orbis 2012".
int MsgBox(const QString& prompt, int buttons = vbOKOnly, const QString& title = {}, QWidget* parent = nullptr);
// The original's InputBox: empty title as MsgBox; empty result when cancelled.
QString InputBox(const QString& prompt, const QString& title = {}, const QString& default_text = {},
                 QWidget* parent = nullptr);
// Opens a web page ("http://...", "https://...") or a local document path.
bool open_url(const QString& url_or_path);

// The program folder: the executable's folder unless set (tests set their own).
QString program_folder();
void set_program_folder(const QString& folder);

// Starts a program of the program folder by its plain file name ("guida.exe")
// with an argument list. A name with a folder part (separators, "..") is
// refused; a missing program returns false; nothing is reported to the user.
bool start_program_in_folder(const QString& file_name, const QStringList& args = {});

// --- where exceptions stop ---------------------------------------------------
// Qt calls window code from frames that must not unwind: a slot (button,
// menu command, timer, grid signal), an event handler (closeEvent,
// keyPressEvent, paintEvent ...) and an event filter. An exception escaping
// there ends the program. So the boundary between the layers, which throw
// (qd::Error and its kinds: DbError, RecordError, ConversionError,
// PrintError ...; printouts go through shell/ui/printout.h run_printout), and Qt is the window handler:
// - a handler catches what the layers throw and says what failed in a message
//   box (through MsgBox, so tests answer it), leaving its data as it was;
// - a menu command or button that has nothing better to say runs its body
//   through run_handler (shell/ui/handler_errors.h gives it the translated
//   heading), so nothing can escape;
// - Form::closeEvent reports a failing unload and keeps the window open.
// A slot that catches on its own still runs its body through run_handler,
// which alone opens the CommandScope of a handler.
// The other C boundary, SQLite, stops exceptions in platform/db (its
// functions and collation).

// Inside a catch block: shows `heading` (already translated), then the text of
// the exception being handled (error_text), in a warning box. Never throws.
void report_current_exception(QWidget* parent, const QString& heading = {}) noexcept;

// What the user is told about an error the layers threw: an archive error
// (qd::db::DbError) as a sentence in the interface language saying what
// happened and naming the table or archive (db_error_sentence, with a final
// stop); a file failure of a known kind (qd::FileError: read-only, disk
// full, no permission, missing, disk error) and a damaged small file
// (qd::RecordError with its fault and line) as such a sentence too; their
// English text (the system's words, the path) goes to the log only. Any
// other error its own text.
QString error_text(const std::exception& e);
// The same for an error a core kept to report later (empty when none).
QString error_text(const std::exception_ptr& error);
// The sentence of an archive error in the interface language, without a
// final stop (a window may go on with what was kept). Logs the English text.
QString db_error_sentence(const qd::db::DbError& e);
// What the user is told when writing `subject` failed with `e`, `subject`
// being what the user knows was to be written: an archive by its name,
// season and file ("Fra - Le Championnat 2019/2020 (ca0001.mdb)"), or a file
// of the program ("hnd.dat"). An archive error names it in place of the
// table or file the engine names, and says why as its kind does ("L'archivio
// ... non può essere scritto: la sua cartella è di sola lettura o non
// permette di scrivere", "Lo spazio sul disco non basta per scrivere
// l'archivio ...", a disk fault, another program holding it ...); a file
// error says that the file cannot be written and why ("Il file hnd.dat non
// può essere scritto: la sua cartella è di sola lettura ..."). Any other
// error as error_text. Without a final stop.
QString write_failure_sentence(const std::exception& e, const QString& subject);
// A reason of the layers (qd::ErrorReason: file_error_reason,
// record_fault_reason) in the interface language: the text translated, then
// its values put in. Empty for an empty reason.
QString reason_text(const qd::ErrorReason& reason);
// `text` with its first letter in capitals (a reason that begins a sentence).
QString sentence_start(QString text);

// Runs `handler` as a command of the window `parent` belongs to (a
// CommandScope: no other press starts a command meanwhile, the window is
// destroyed only after it returns); an exception it lets out is reported as
// above and false is returned.
template <class F>
bool run_handler(QWidget* parent, const QString& heading, F&& handler) noexcept {
    try {
        CommandScope command(parent, true);  // held also while its failure is told
        try {
            std::forward<F>(handler)();
            return true;
        } catch (...) {
            report_current_exception(parent, heading);
            return false;
        }
    } catch (...) {
        return false;  // no room for the scope itself
    }
}

// Folder and file choices through the services.
QString choose_folder(const QString& caption, const QString& start_folder = {}, QWidget* parent = nullptr);
QString choose_open_file(const QString& caption, const QString& folder = {}, const QString& filter = {},
                         QWidget* parent = nullptr);
QString choose_save_file(const QString& caption, const QString& folder = {}, const QString& filter = {},
                         QWidget* parent = nullptr);

}  // namespace qd::ui
