#pragma once
// The child windows that other folders build, found by name. A folder that
// builds a window registers a factory for it (e.g. the league archive
// registers "frmcampionati"); the main menu loads windows through these
// factories, so a command whose window is not registered yet performs only
// its own steps (freeze, caption, release) and leaves the menus as they are.
//
// A factory creates and loads the window (it runs the window's loading, which
// may skin and centre it) without showing it. The menu then calls the
// window's set-up procedure by name (iniz_cmpionati, iniz_frmapri, iniz,
// iniz_f1, campionati_tutti, carica_combo_scelta_giornata), so those must be
// slots or Q_INVOKABLE methods; controls the menu lays out (pic_crea,
// Cmbstagione, Picture6 ...) are found by their object names.
#include <QString>
#include <QVariant>

#include <functional>

class QWidget;

namespace qd::shell::ui {

using WindowFactory = std::function<QWidget*(QWidget* main_window)>;

void register_window_factory(const QString& name, WindowFactory factory);
bool has_window_factory(const QString& name);
// Creates the window (nullptr when no factory is registered, reported as a
// missed target, or when it fails; a failing factory is reported in a message
// box, "Impossibile aprire la finestra.").
// The window is placed in the main window's client area when it is not a
// top-level pop-up of its own.
QWidget* create_window(const QString& name);

// Calls a set-up procedure of a loaded window by name; false when the window
// has no such procedure: the step is skipped and the miss is reported
// (report_missed_target), since every caller names a procedure its window
// declares. A null window is no miss (its loading failed and said so).
bool call_procedure(QWidget* window, const char* procedure);
bool call_procedure(QWidget* window, const char* procedure, bool argument);

// A call by name (a procedure, a control found by its object name) that
// found no target: written as a warning beginning with kMissedTarget, which
// the walks turn into a failure. The program goes on without the step.
inline constexpr const char* kMissedTarget = "Call by name missed its target:";
void report_missed_target(const QString& what);
// The control of that object name inside `window`, or nullptr, reported as a
// missed target (the caller expects the window to have it).
QWidget* named_control(QWidget* window, const QString& name);

// The main menus File, Archivi and Gestione Scommesse are disabled while a
// window that needs it is loaded, shown or hidden (a betting window loaded
// hidden behind its chooser, the chooser hidden behind its betting window):
// the league archive window, the analysis chooser, the two betting windows,
// the grand-prix picker, the two decomposition windows and the handicap
// window. The cup and Formula 1 archive windows and their creation windows
// keep them enabled (their own blank menu bar stands in while they are
// active); so does the systems list until it opens a saved system, when it
// sets the property below to true. The property, when set, overrides the rule
// by name. The main window recomputes its menus whenever a window is loaded
// or unloaded (MDIForm1::update_main_menus).
inline constexpr const char* kDisablesMainMenus = "qd_disables_main_menus";
bool disables_main_menus(const QWidget* window);

// A child window with a menu bar of its own whose one visible entry is a
// disabled blank title (the cup and Formula 1 archive windows and their
// creation windows, the grand-prix picker: one blank; the systems manager:
// three blanks). While such a window is the active child and shown, the main
// window's menu bar shows that title alone in place of the main menus; they
// come back as they were when another child becomes active or the window is
// hidden or unloaded (MDIForm1::update_main_menus).
inline constexpr const char* kOwnMenuBar = "qd_own_menu";
inline constexpr const char* kOwnMenuTitle = "qd_own_menu_title";
void own_menu_bar(QWidget* window, const QString& title);
QString own_menu_title(const QWidget* window);  // empty: the window has no menu bar of its own

}  // namespace qd::shell::ui
