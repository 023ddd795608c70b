#pragma once
// Walks: the program started as its run command starts it (a program folder
// with the demo archives and the built translations, the splash's "Entra"),
// then driven only as a user drives it: the main window's menus, the
// windows' own buttons, grid cells, list items and typed keys. Message boxes,
// input boxes and file choices are answered through the UI services, each one
// expected by the walk; printouts go to a recording printer and are read back
// as the lines of text a reader sees.
//
// After every step the screen is checked: no warning of the toolkit (or of
// the program's calls by name) about a call or a connection it could not make
// ("QMetaObject::invokeMethod: No such method", "QObject::connect: No such
// signal", ...; a warning while the walk's windows close at its end fails
// the test as well), no message box the walk did not expect, every window
// shown in a frame of its own (never inside another window), the main menus
// enabled exactly when no loaded window keeps them disabled, and never
// disabled with nothing on screen, and every text the user reads in the
// interface language of the moment: each message box (its title and every
// line) and the fixed texts of the windows shown (titles, captions of
// labels, buttons and frames, column headings, tooltips), judged against
// the translation table by tests/shell/language_check.h.
//
// A check that fails is recorded and the walk goes on; `require` stops the
// walk where going on makes no sense. `finish` fails the test with the table
// of every failed check.
//
// With QD_WALK_SCREENS set to a folder, every step leaves a picture of the
// screen there (on the xcb platform the whole screen, offscreen the main
// window).
#include <QPoint>
#include <QString>
#include <QStringList>

#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/print/print_surface.h"
#include "platform/ui/services.h"

class MDIForm1;
class QAbstractButton;
class QKeySequence;
class QObject;
class QWidget;

namespace qd::print {
class RecordingSurface;
}
namespace qd::update {
class FakeUpdateDownloader;
}
namespace qd::ui {
class FlexGrid;
class Form;
class ListView;
}  // namespace qd::ui

namespace qd::walks {

// One printed document as a reader reads it: per page, its lines (the texts
// that share a baseline, left to right, separated by " | ").
struct Printout {
    std::vector<QStringList> pages;
    bool ended = false;  // finished (not abandoned)
    // The pictures printed (a window printed as it shows): width x height
    // in pixels, one each.
    QStringList images;
    // The same pictures as printed: where each lies on the printable area of
    // its page (points), the page's printable size, and its pixels.
    struct Picture {
        qd::print::ImageOp placement;
        qd::print::PageSize page;
        qd::print::RasterImage pixels;
    };
    std::vector<Picture> pictures;
    QStringList lines() const;
    QString text() const;  // every line, one a line
    bool contains(const QString& s) const { return text().contains(s); }
    // The lines that contain `s`.
    QStringList lines_with(const QString& s) const;
};

// The UI services of a walk: message and input boxes answered from what the
// walk expects; whatever else comes is recorded as unexpected.
class WalkServices : public qd::ui::UiServices {
public:
    struct Expected {
        QString kind;      // "message_box", "input_box", "choose_open_file", ...
        QString contains;  // a part of the prompt (empty: any)
        int answer = 0;    // message boxes (0: the box's Escape answer, else its default button)
        QString text;      // input boxes, file and folder choices
        bool repeat = false;  // answers every box of its kind matching it, never used up
        std::function<void()> look;  // message boxes: runs while the box shows, before it is answered
    };
    struct Seen {
        QString kind, prompt, title;
        int buttons = 0;
        bool expected = false;
        int answer = 0;
        bool english = false;  // the interface language when it showed
    };
    std::deque<Expected> expected;
    std::vector<Seen> seen;
    std::vector<Seen> unexpected;  // taken out by the walk's step check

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

private:
    std::optional<Expected> take(const QString& kind, const QString& prompt);
};

class Walk {
public:
    // `name` names the walk's pictures. `folder`: the program folder (made
    // afresh with the demo archives when `fresh`); empty: a temporary one.
    explicit Walk(const QString& name, const std::filesystem::path& folder = {}, bool fresh = true);
    ~Walk();
    Walk(const Walk&) = delete;
    Walk& operator=(const Walk&) = delete;

    // False when the shared match data for the demo archives are missing.
    bool has_archives() const { return archives_ok_; }
    const std::filesystem::path& folder() const { return folder_; }

    // --- start -------------------------------------------------------------
    // The program's start (main.cpp): windows registered, the splash shown,
    // then its "Entra" clicked; the main window on a 1366 x 768 screen.
    void start();
    MDIForm1& main();

    // --- steps and checks --------------------------------------------------
    // Names the step that follows (for the table of failures and the
    // pictures) after checking the screen the last step left.
    void step(const QString& name);
    // Records a check; returns `ok`.
    bool check(bool ok, const QString& what, const QString& detail = {});
    // Compares a text shown or printed with the one expected.
    bool check_equal(const QString& actual, const QString& expected, const QString& what);
    bool check_contains(const QString& text, const QString& part, const QString& what);
    // A check the walk cannot go on without: fails the test at once (with the
    // table so far) when false. Use through WALK_REQUIRE.
    bool require(bool ok, const QString& what, const QString& detail = {});
    // The screen checks, then the table of failed checks: empty when the
    // walk passed.
    QStringList finish();
    QStringList failures() const { return failures_; }

    // --- the screen --------------------------------------------------------
    // Lets the program run its queued work (timers due, deferred deletes).
    void settle(int ms = 0);
    // The loaded window of this name shown on screen (its frame shown),
    // else nullptr.
    qd::ui::Form* window(const QString& name) const;
    template <class W>
    W* window_as(const QString& name) const { return qobject_cast<W*>(window(name)); }
    bool loaded(const QString& name) const;
    // The names of the program's windows shown now.
    QStringList shown_windows() const;
    // The screen checks of a step (also run by step and finish).
    void check_screen();
    // The language checks of the screen checks: every message box since the
    // last call and the windows shown now read in the interface language.
    void check_language();
    bool main_menus_enabled() const;
    // The window shows whole on the main window's client area: its frame
    // inside the client area and no scroll bar in the frame. `why` says what
    // does not fit.
    bool shows_whole(QWidget* window, QString* why = nullptr) const;

    // --- the user's actions --------------------------------------------------
    // A command of the main window's menus by its path of captions, without
    // the '&' marks and outer blanks: "Gestione Scommesse > Calcio", or by the
    // Italian captions in either language. The command must be shown and
    // enabled, as must each menu on the path.
    bool menu(const QString& path);
    // A button of a window, by its caption (without '&', blanks trimmed) or
    // its object name, shown and enabled: clicked with the mouse.
    bool click(QWidget* window, const QString& caption_or_name);
    // The same for a button found already.
    bool click_button(QAbstractButton* b, const QString& what);
    QAbstractButton* button(QWidget* window, const QString& caption_or_name) const;
    // Any control that reacts to the mouse (a label the window listens to),
    // clicked or double-clicked at its centre; it must be shown and nothing
    // may lie over it.
    bool click_on(QWidget* control, const QString& what, bool double_click = false);
    // A cell of a grid (grid coordinates, fixed rows and columns included),
    // scrolled into view and clicked with the left button.
    bool click_cell(qd::ui::FlexGrid* grid, int row, int col, bool double_click = false);
    // The same cell clicked with the right button.
    bool right_click_cell(qd::ui::FlexGrid* grid, int row, int col);
    // Item `index` (1-based) of a list view clicked with the mouse (its tick
    // box with `on_tick`).
    bool click_item(qd::ui::ListView* list, int index, bool on_tick = false);
    // The same item clicked with the right button.
    bool right_click_item(qd::ui::ListView* list, int index);
    // The list's pop-up menu, opened by the right button on item `index`
    // (1-based; 0: on the list's empty part), and its entry `entry` (caption
    // without '&'), shown and enabled, clicked.
    bool context_menu(qd::ui::ListView* list, int index, const QString& entry);
    // A click on a part of a window's frame that no other window covers
    // (the active window dragged aside first when it covers it whole): the
    // window becomes the active child, as when the user clicks into it.
    bool click_into(QWidget* window, const QString& what);
    // The close box of a window's frame (the title bar's cross), clicked.
    bool close_box(QWidget* window);
    // The main window's close box as the window manager closes it (a close
    // event sent to its native window): true when the main window closed,
    // which ends the program.
    bool main_close_box();
    // A command of the menu in a window frame's title bar, by its caption
    // without '&' ("Restore", "Minimize", "Maximize", "Close"), enabled.
    bool frame_menu(QWidget* window, const QString& command);
    // Keys pressed while a window is the active one (the main window active
    // in the window system): they go to the control holding the focus in the
    // window, or the window itself.
    void keys(QWidget* window, const QKeySequence& keys);
    // Text typed into a box as keys (the box's text is selected first so the
    // keys replace it); `leave` ends with Tab (the box loses the focus).
    bool type(QWidget* box, const QString& text, bool leave = true);
    void key(QWidget* target, int key);
    // Chooses the entry of a combo box whose text is `text` as the user does
    // (the list opened, the entry picked).
    bool choose(QWidget* combo, const QString& text);
    // The shown controls of a window, one a line (kind, name, caption or
    // text, enabled state): what a walk being written looks at.
    QString inventory(QWidget* window) const;
    // The text a control shows (label, box, button, list's current entry),
    // found by object name; empty when there is no such control.
    QString text(QWidget* window, const QString& name) const;
    // Checks the text a control shows.
    bool check_text(QWidget* window, const QString& name, const QString& expected, const QString& what = {});
    // A control of a window by object name (any kind), or nullptr.
    QWidget* control(QWidget* window, const QString& name) const;

    // --- message boxes and choices -----------------------------------------
    // The next box of that kind whose prompt contains `contains` gets this
    // answer. Expected boxes not seen by the next `step` fail the walk.
    // `look` runs while the box shows, before it is answered.
    void expect_message(const QString& contains, int answer = qd::ui::vbOK, std::function<void()> look = {});
    void expect_input(const QString& contains, const QString& typed);
    void expect_open_file(const QString& path);
    void expect_save_file(const QString& path);
    void expect_folder(const QString& path);
    // Every box whose prompt contains `contains` gets `answer` for the rest
    // of the walk (a question the program may ask any number of times).
    void allow_messages(const QString& contains, int answer);
    // The message boxes shown since the walk started (prompt texts).
    QStringList messages_seen() const;
    // Forgets the answers given by allow_messages.
    void forget_allowed_messages();
    // Every box, page and program the program asked the services for since
    // the last call; none of them counts as unexpected any more (the walk
    // judges them itself).
    std::vector<WalkServices::Seen> take_seen();

    // --- printouts ------------------------------------------------------------
    // The documents printed since the last call, finished or abandoned.
    std::vector<Printout> take_printouts();

    // A picture of the screen now, named after the step (QD_WALK_SCREENS).
    void picture(const QString& suffix = {});

private:
    enum class Press { Left, DoubleClick, Right };
    bool press_cell(qd::ui::FlexGrid* grid, int row, int col, Press press);
    bool press_item(qd::ui::ListView* list, int index, bool on_tick, Qt::MouseButton button);
    void install_printer();
    void check_pending_expectations();
    QString where() const;

    QString name_;
    std::filesystem::path folder_;
    std::unique_ptr<struct TempFolder> temp_;
    bool archives_ok_ = false;
    std::shared_ptr<WalkServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> services_scope_;
    std::size_t seen_taken_ = 0;
    std::size_t language_checked_ = 0;  // message boxes judged for their language
    QStringList language_findings_;     // told once each
    qd::print::RecordingSurface* printer_ = nullptr;
    std::size_t printed_ops_ = 0;
    MDIForm1* main_ = nullptr;
    QString step_;
    int step_number_ = 0;
    QStringList failures_;
    int checks_ = 0;
    // The toolkit's warnings of calls and connections it could not make
    // already judged (every step checks those that came since).
    qsizetype missed_calls_seen_ = 0;
};

// The program folder shared by the two halves of a walk that restarts the
// program (the build tree's tests/walks/<name>).
std::filesystem::path shared_walk_folder(const char* name);

// The Formula 1 archive window's "Nuovo GP" (`f1` shown on a championship):
// its panel opened and filled as the user types it, the date, the grand
// prix's name and one driver and team a row; not confirmed.
void type_new_grand_prix(Walk& walk, QWidget* f1, const QString& date, const QString& grand_prix,
                         const std::vector<std::pair<QString, QString>>& drivers);

// Runs `then` once, inside the program's wait for its download: as soon as
// the program has started a download of `download` and waits for it (on that
// event, never after a time, which a busy machine may outlast).
void when_download_waits(qd::update::FakeUpdateDownloader& download, QObject* context, std::function<void()> then);

}  // namespace qd::walks

#define WALK_REQUIRE(walk, cond, what)                                     \
    do {                                                                   \
        if (!(walk).require((cond), (what))) {                             \
            QFAIL(qPrintable((walk).finish().join("\n")));                 \
            return;                                                        \
        }                                                                  \
    } while (false)

// Ends a walk: fails the test with the table of failed checks.
#define WALK_FINISH(walk)                                                  \
    do {                                                                   \
        const QStringList walk_failures = (walk).finish();                 \
        if (!walk_failures.isEmpty()) QFAIL(qPrintable(walk_failures.join("\n"))); \
    } while (false)
