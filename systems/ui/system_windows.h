#pragma once
// How the systems manager reaches the system windows without depending on
// them: each system window registers the writer of its file under its window
// name, and the reopening registers itself for "&Apri".
#include <QString>

#include <functional>
#include <memory>
#include <string>

#include "systems/reopen.h"
#include "systems/system_store.h"

class QWidget;

namespace qd::systems::ui {

// The bytes of the open system of a loaded window (its scrivi_dati); throws
// qd::Error (e.g. RecordError for a text the file cannot hold).
struct SystemWriter {
    SystemKind kind = SystemKind::FootballSystem;
    std::function<std::string(QWidget* window)> bytes;
};
void register_system_writer(const QString& window_name, SystemWriter writer);
// The writer of the first loaded window of form_scomp, form_f1L, Form_f1g,
// frmquadrivo that has one, with that window; nullptr window when none.
std::pair<QWidget*, const SystemWriter*> current_system_writer();

// Unsaved work of a system window (frmquadrivo, Form_f1g, form_scomp,
// form_f1L): the work in the bytes its writer gives (systems/system_work.h)
// is remembered when its system is saved, reopened or handed over to it, and
// compared when the user leaves it, on every way out (the window's own exit,
// and every command that closes the windows, through qd::ui::leave_all).
// Remembers the window's system as it is now (nothing for a window without a
// registered writer or whose writer fails).
void remember_system_state(QWidget* window);
// Whether the user may leave the window: true at once when it holds nothing
// to lose (`holds_work` false) or its system is as last remembered; otherwise
// asks, in the user's language, whether to leave without saving (Yes leaves,
// No stays).
bool may_leave_system(QWidget* window, bool holds_work);

// The reopening's steps of each kind, registered by the library of the
// kind's windows (each call of a factory makes the steps of one reopening).
void register_reopen_steps(std::function<std::unique_ptr<FootballSystemReopenSteps>()> factory);
void register_reopen_steps(std::function<std::unique_ptr<F1SystemReopenSteps>()> factory);
void register_reopen_steps(std::function<std::unique_ptr<FootballDecompositionReopenSteps>()> factory);
void register_reopen_steps(std::function<std::unique_ptr<F1DecompositionReopenSteps>()> factory);

// The main window's caption while a system is open: the translated product
// name, " - ", the translated "Scommessa in linea:", three blanks, the name.
QString system_caption(const QString& name);

// A new system starts (a new search, not the search of a reopening): it has
// no name until it is saved, so the name of the system saved or reopened
// before it, kept in the main window's Tag, is forgotten and no printout of
// the new system carries it.
void forget_system_name();

// The "Salva Scommessa" of a system window: opens the manager in mode `tipo`
// ("nuovo"), 250 twips from the main window's top left, not modal, its name
// box holding the focus. The manager belongs to the window that opened it:
// it closes when that window goes. Every system window opens the manager
// through it.
void nuovosistema(QWidget* caller, const QString& tipo);

}  // namespace qd::systems::ui
