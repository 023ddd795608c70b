#pragma once
// Windows of the program as the original knew them: every window object has a
// Name (its class name, "frmcampionati"), is "loaded" from construction until
// it is unloaded, and is listed in the registry of loaded windows meanwhile.
// Plus the window helpers shared by every window: centring in the main
// window, fitting a frame's border shape, finding a window by its title.
#include <QFrame>
#include <QPointer>
#include <QScrollArea>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <vector>

class QAbstractButton;
class QMdiSubWindow;

namespace qd::ui {

class Form;

// Holds the window that `widget` belongs to (the nearest Form at or above it)
// while code of that window runs: a handler of it (CommandScope holds its
// window), a message box over it, a run that works on it. A window unloaded
// meanwhile leaves the registry and the screen at once, as always, but is
// destroyed only when the last hold on it ends; its handlers never return
// into a destroyed window. Nothing is held for a widget outside any Form.
class WindowHold {
public:
    explicit WindowHold(QWidget* widget);
    ~WindowHold();
    WindowHold(const WindowHold&) = delete;
    WindowHold& operator=(const WindowHold&) = delete;
private:
    QPointer<Form> form_;
};

// A window of the program: a child window of the main window's client area or
// a pop-up, always created with new (unloading deletes it). Registers itself under its name when constructed (loaded) and
// leaves the registry when unloaded or destroyed.
class Form : public QWidget {
    Q_OBJECT
public:
    // `name` is the window object's name, case as written ("form_scomp").
    explicit Form(const QString& name, QWidget* parent = nullptr);
    ~Form() override;

    QString Name() const { return objectName(); }
    QString Caption() const { return windowTitle(); }
    void setCaption(const QString& c) { setWindowTitle(c); }
    QString Tag() const { return tag_; }
    void setTag(const QString& t) { tag_ = t; }

    // Unloads the window: asks Form_QueryUnload / Form_Unload (either may
    // cancel), then leaves the registry at once, emits Unloaded, closes the
    // window (and its MDI frame) and deletes it later. Returns false when
    // cancelled.
    //
    // Closing the window (its close box, Ctrl+F4 on its frame, the window
    // system, close() from code) runs as a command of the window through the
    // one procedure of handlers (run_handler): a window with an exit button
    // (set_exit_button) is left by that button's press; any other window's
    // may_leave() asks its question, then the window unloads as above
    // without asking again. A press that comes meanwhile (inside the
    // question or the unloading's do_events) starts no other command, and a
    // failing unload is told and keeps the window.
    bool Unload();

    // What closing the window does while its exit button cannot be pressed
    // (disabled: a command of the window holds it, or a panel of the window
    // is open that its exit waits for).
    enum class WhileExitDisabled {
        Stay,          // the window stays, as a press on the button would leave it
        CloseAsUsual,  // the window's question, then its unloading
    };
    // The window's own way out ("Esci", "Chiudi"), whose command does more
    // than unload the window: it shows the window beneath, unloads the
    // hidden windows the window owns or the windows that go with it. Every
    // other way out (the close box, Ctrl+F4, the window system's close)
    // then presses that button, so each leaves the program exactly as the
    // button does: the same question asked (and the window kept at "stay"),
    // the same windows shown, the same main menus. The window goes only when
    // the button's command unloads it.
    void set_exit_button(QAbstractButton* exit, WhileExitDisabled while_disabled = WhileExitDisabled::Stay);
    QAbstractButton* exit_button() const;
    // A panel shown in the window's place (a bet viewer, a print or win
    // panel) whose own exit ("Esci", "Annulla") gives the window back: while
    // the panel shows, every other way out presses that exit instead of the
    // window's, so each leaves the panel as its exit does and the window
    // stays; while that exit is disabled the window stays. A window's exit
    // that a panel hides is never pressed by another way out: the window
    // stays.
    //
    // While the panel shows it keeps the keys: Tab and Shift+Tab go round its
    // own controls, and when it opens it takes the focus (its first control
    // Tab reaches, once the command that opened it has ended) unless its
    // command gave the focus to one of its controls.
    void set_panel_exit(QWidget* panel, QAbstractButton* exit);
    // A panel shown over the window's controls (the odds panel over the
    // statistics grid, an editor over its list): while it shows it keeps the
    // keys. Tab and Shift+Tab go round its own controls; it takes the focus
    // when it opens (its first control Tab reaches, once the command that
    // opened it has ended) unless its command gave the focus to one of its
    // controls, and gives it back to the control that opened it when it
    // closes; the window's other controls, those it covers above all, take no
    // key meanwhile, nor their Alt letters; Escape presses `cancel` (see
    // set_cancel_button). A press of the mouse goes where it goes, as the
    // window's commands let it.
    void set_panel_over(QWidget* panel, QAbstractButton* cancel);
    // The panel keeping the keys now: the panel shown in the window's place,
    // else the panel over the window that shows; nullptr when none.
    QWidget* panel_keeping_keys() const;
    // The exit the other ways out press now: the exit of a panel that shows,
    // else the window's exit button; nullptr when none is declared.
    QAbstractButton* exit_in_force() const;
    // The panel shown in the window's place now (see set_panel_exit), else
    // nullptr.
    QWidget* panel_in_force() const;
    bool is_loaded() const { return loaded_; }
    // How many holds (WindowHold, CommandScope) are on the window now.
    int holds() const { return holds_; }

    // Asks the window's question about its unsaved work, when it holds any:
    // true when the window may go (nothing unsaved, or the work saved or let
    // go by the user), false when the user stays with it. Closes nothing. By
    // default the window's Form_QueryUnload asks; a window whose question is
    // asked by its own commands and close box (the betting and decomposition
    // windows) answers with that question.
    virtual bool may_leave();
    // Unloads the window once may_leave() has answered true for it (the
    // program ending, a command that replaces the open windows): Form_Unload
    // runs, Form_QueryUnload does not ask a second time. False when
    // Form_Unload cancels.
    bool unload_after_asking();

    // Sets the window's texts that the translation of its captions does not
    // reach, in the interface language of the moment: grid and list
    // headings, combo box items, tooltips, help texts, and captions the
    // window builds from data (counts, names). A window calls it when it
    // opens; the language switch calls it on every loaded window after its
    // captions. Nothing by default.
    virtual void translate_texts() {}

signals:
    // After the window has left the registry (e.g. the main window enables
    // its menus again).
    void Unloaded(const QString& name);

protected:
    // Set cancel = true to keep the window loaded.
    virtual void Form_QueryUnload(bool& cancel) {}
    virtual void Form_Unload(bool& cancel) {}
    void closeEvent(QCloseEvent* e) override;
    bool focusNextPrevChild(bool next) override;

private:
    friend class WindowHold;
    bool run_unload(bool ask = true);
    // The close's question and unloading (inside its command).
    bool leave_by_closing();
    // The close as a press on the exit button (inside its command).
    void leave_by_exit();
    void close_unloaded();
    // Deletes the window (with its frame) once control is back in the event
    // loop; while the window is held, once the last hold ends.
    void delete_later();
    QString tag_;
    bool loaded_ = true;
    bool unloading_ = false;
    bool asking_ = false;  // the close's question shows
    bool exiting_ = false;  // the close presses the exit button
    QPointer<QAbstractButton> exit_button_;
    WhileExitDisabled while_exit_disabled_ = WhileExitDisabled::Stay;
    struct PanelExit {
        QPointer<QWidget> panel;
        QPointer<QAbstractButton> exit;
    };
    std::vector<PanelExit> panel_exits_;
    std::vector<QPointer<QWidget>> panels_over_;
    const PanelExit* shown_panel_exit() const;
    int holds_ = 0;
    bool delete_when_released_ = false;
};

// The loaded windows that may go, asked in turn (the newest first) with
// may_leave(): all of them when every answer is yes, else none (the user
// stays, and nothing has been closed).
bool may_leave_all(const std::vector<Form*>& windows);
// Unloads these windows (the newest first) after may_leave_all() answered yes
// for them; windows that an earlier one's unloading took with it are skipped.
// Stops at a window whose Form_Unload cancels (false; it stays loaded); a
// failing Form_Unload propagates (the window stays loaded).
bool unload_after_asking(const std::vector<Form*>& windows);
// Every way the program closes windows that the user did not close one by
// one (the main window's close, a command that replaces the open windows):
// each window holding unsaved work asks first (may_leave_all), then all go
// (unload_after_asking). False, with every window as it was, when the user
// stays with one; false also when a window refused to go (it stays).
bool leave_all(const std::vector<Form*>& windows);

// The loaded windows, in the order they were loaded.
const std::vector<Form*>& Forms();
// Called after a window joins the loaded windows (from the Form constructor:
// only its name is set then) and after it leaves them. The main window derives
// the state of its menus from the loaded windows through it. Empty to stop.
void set_loaded_forms_observer(std::function<void()> observer);
// The loaded window with exactly this name (case counts), nullptr when none.
Form* find_form(const QString& name);

// Called first in a window's destructor: the controls outlive the window's
// members (QWidget hides them and moves their focus after the derived
// destructor), so a box holding the focus would then send "editing finished"
// into a half-destroyed window. Cuts every connection from a control to the
// window and the window's event filters on its controls.
void detach_children(QObject* window);

// The main window and the widget that is its client area (the MDI area): the
// shell registers them once; centring and sizes refer to them.
void set_main_window(QWidget* main_window, QWidget* client_area);
QWidget* main_window();
QWidget* main_client_area();

// Child windows in the main window's client area. Each sits in its MDI frame
// inside a scroll area (object name "qd_window_scroll"): the window is never
// smaller than the size it asks for (its layout size in twips, or its
// layout's size hint, whichever is larger); where the client area is
// smaller, the frame is cut to the client area and the window scrolls inside
// it. A maximised frame gives the window the space gained.

// The MDI frame around a child window (through its scroll area), or nullptr.
QMdiSubWindow* mdi_frame_of(const QWidget* window);
// The window a frame holds in its scroll area, or nullptr.
QWidget* window_in_frame(const QMdiSubWindow* sub);
// Puts `window` into `sub` inside the scroll area (once).
void place_in_frame(QMdiSubWindow* sub, QWidget* window);
// The size a window asks for: the size its layout set (when it set one),
// widened to its size hint.
QSize asked_size(const QWidget* window);
// The extent of a window's shown controls placed by position (no layout):
// their bounding rectangle with the left and top margin repeated right and
// below (at most 16 pixels). Empty for a window with a layout.
QSize placed_extent(const QWidget* window);
// Sizes a framed window at its opening: the window at least asked_size, the
// frame around it within the client area, moved into the client area. With
// `keep_frame_size` a frame larger than that (set by the window's own code)
// stays as it is.
void fit_window_frame(QWidget* window, bool keep_frame_size);
// A shown window whose content grew after its opening (rows, captions or a
// panel filled in later) asks more than it was given: the window and its
// frame grow to it (within the client area, scrolling beyond), so that
// nothing is crushed until some later re-layout. Never shrinks a window.
void grow_window_frame_to_content(QWidget* window);
// A frame opening with its title bar on another shown frame's (their tops
// less than a title bar apart, side by side) moves down and right by a
// title bar's height, again while it meets one, so that both title bars
// show; never out of the client area.
void step_off_open_windows(QMdiSubWindow* sub);
// A frame rectangle asked by window code (Move, Width ...): the window keeps
// at least the asked size (less the frame's borders); the frame is cut to the
// client area's size and goes where it was asked.
void set_window_frame_rect(QMdiSubWindow* sub, QWidget* window, const QRect& r);
// The place and size of a frame in its normal state: its geometry while it
// is neither maximised nor minimised, else the place and size it comes back
// to when it is restored.
QRect normal_frame_geometry(const QMdiSubWindow* sub);
// Sets that place and size (cut to the client area's size): at once on a
// frame in its normal state, else when the frame is next restored; a
// maximised or minimised frame stays so.
void set_normal_frame_geometry(QMdiSubWindow* sub, const QRect& r);

// The window that a panel takes the place of (a bet viewer, print options, a
// win panel, a list shown in another's place): the window as the user left
// it when the panel opened -- its frame's place and size in the client area
// and the least size the window keeps -- is given back when the panel closes,
// by whichever way out. The frame stays in the state the user leaves it in: a
// maximised frame stays maximised with the window filling it, and a frame
// maximised or minimised comes back at the window's own place and size when
// it is restored, never at the panel's.
class WindowPlace {
public:
    // Keeps the window's place as it stands (a second keep before the give
    // back keeps the first: the panel's own sizes are never kept).
    void keep(QWidget* window);
    // Gives the kept place back; nothing when none is kept.
    void give_back(QWidget* window);
    bool kept() const { return kept_; }

private:
    bool kept_ = false;
    QRect frame_;
    QSize least_;
};

// A scroll area that moves its content only when the user does: its bars,
// the wheel, or Tab and Backtab bringing the control they reach into view.
// A control hidden with the focus in it (a panel's confirm) passes the focus
// on without scrolling, so nothing under the pointer moves.
class SteadyScrollArea : public QScrollArea {
    Q_OBJECT
public:
    explicit SteadyScrollArea(QWidget* parent = nullptr);
protected:
    bool focusNextPrevChild(bool next) override;
};

// A border shape (the original's Shape control): a plain rectangle outline.
class Shape : public QFrame {
    Q_OBJECT
public:
    explicit Shape(QWidget* parent = nullptr);
    QColor BorderColor() const { return border_; }
    void setBorderColor(const QColor& c);
protected:
    void paintEvent(QPaintEvent*) override;
private:
    QColor border_{0, 0, 0};
};

// Finds one of this program's visible top-level windows whose title matches a
// pattern of the original's Like operator ('?', '*', '#', "[a-z]", "[!x]"; the
// whole title must match). Not case-sensitive when case_sensitive is false.
// nullptr when none.
QWidget* find_window_by_title(const QString& pattern, bool case_sensitive);
// Whole-text match with the Like pattern characters above.
bool title_matches(const QString& title, const QString& pattern);

// A window with this title (not case-sensitive) is shown normal and
// activated; otherwise the program file is started from the program folder
// with no arguments. Failures are skipped silently.
void activate_or_launch(const QString& window_title, const QString& program_file);

}  // namespace qd::ui

namespace mod_dichiarazioni {

// Whether a window of exactly this name (case counts) is loaded; asking never
// loads a window.
bool is_form_loaded(const QString& name);

// Left := main window client width / 2 - window width / 2; Top := client
// height / 2 - window height / 2 (twips; may be negative). No offset.
void center_in_main_window(QWidget* window);

// Shape Left 15, Top 15, Width = frame Width - 15, Height = frame Height - 15
// (twips), in this order.
void fit_shape_to_frame(QWidget* shape, const QWidget* frame);

}  // namespace mod_dichiarazioni
