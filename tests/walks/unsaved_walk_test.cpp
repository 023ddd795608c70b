// Unsaved work is asked about on every way out. A table: the window holding
// the work (football and Formula 1 betting and decomposition windows; work
// changed since it was last saved, opened or handed over, saved, reopened
// and left as it opened, reopened and changed) x every way the program has to close it: the
// window's own Esci, its close box and Ctrl+F4; the ways through the
// systems manager that reopen it alone (the import panel's Annulla, an
// import done, an import the full disk refuses, "Invia a"); the main menu's
// predictions, which close the analysis; the main window's close box, which
// ends the program. The question "La scommessa non è stata salvata. Uscire
// senza salvare?" comes exactly when work saved nowhere would go, once, and
// never otherwise. Answered No, every window stays with its work and the
// program goes on (the manager back in its own mode, over the systems
// folder); answered Sì, the windows go as the way out takes them.
//
// Each holder walks in a process of its own (see CMakeLists.txt): the
// program started once, the holder reached through the menus and buttons,
// every way out taken in turn, the holder reached again after each one that
// closed it.
#include <QtTest>
#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>

#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/support/file_faults.h"
#include "tests/systems/system_fixtures.h"
#include "tests/walks/bet_roads.h"
#include "tests/walks/walk_harness.h"

using namespace qd::walks;
namespace fs = std::filesystem;

namespace {

QString u(const char* s) { return QString::fromUtf8(s); }

const char* const kUnsaved = "La scommessa non è stata salvata. Uscire senza salvare?";

// --- the windows holding the work ----------------------------------------------------

// The manager's list item whose name is `name` (1-based), 0 when none.
int item_named(qd::ui::ListView* list, const QString& name)
{
    for (int i = 1; list && i <= list->count(); ++i)
        if (list->ListItems(i)->Text() == name) return i;
    return 0;
}

// "Salva Scommessa" of the window, the name typed into the manager, saved.
bool save_as(Walk& walk, qd::ui::Form* w, const QString& name)
{
    walk.click(w, "Salva Scommessa");
    qd::ui::Form* manager = walk.window("frmapri");
    if (!walk.check(manager, "the systems manager opens to save")) return false;
    walk.type(walk.control(manager, "txtsistema"), name);
    walk.allow_messages(u("Esiste già una Scommessa con questo nome"), qd::ui::vbYes);
    walk.click(manager, "Salva Scommessa");
    walk.forget_allowed_messages();
    return walk.check(!walk.loaded("frmapri"), QStringLiteral("the system is saved as %1").arg(name));
}

// File > Apri Scommessa, the system, Apri: the window it opens.
qd::ui::Form* reopen(Walk& walk, const QString& name, const char* window)
{
    walk.menu("File > Apri Scommessa");
    qd::ui::Form* manager = walk.window("frmapri");
    if (!walk.check(manager, "the systems manager opens")) return nullptr;
    auto* list = manager->findChild<qd::ui::ListView*>("ListView1");
    const int item = item_named(list, name);
    if (!walk.check(item > 0, QStringLiteral("the list holds %1").arg(name))) return nullptr;
    walk.click_item(list, item);
    walk.click(manager, "Apri");
    qd::ui::Form* w = walk.window(window);
    walk.check(w && !walk.loaded("frmapri"), QStringLiteral("%1 reopens %2").arg(window, name),
               walk.shown_windows().join(", "));
    return w;
}

qd::ui::Form* football_betting(Walk& walk)
{
    qd::ui::Form* bet = football_grid(walk);
    return bet && type_three_football_odds(walk, bet) ? bet : nullptr;
}

qd::ui::Form* formula1_betting(Walk& walk) { return formula1_with_odds(walk); }

// The decomposition of the betting window's three events: "Scomposizione";
// with `tick`, the group of that tick developed (work of its own).
qd::ui::Form* decomposition(Walk& walk, qd::ui::Form* bet, const char* window, const char* tick)
{
    if (!bet) return nullptr;
    walk.click(bet, "Scomposizione");
    qd::ui::Form* w = walk.window(window);
    if (!walk.check(w, QStringLiteral("%1 opens").arg(window))) return nullptr;
    if (!tick) return w;
    const QString before = walk.text(w, "lblscomgen");
    walk.click(w, tick);
    walk.check(walk.text(w, "lblscomgen") != before, "the groups in play change", walk.text(w, "lblscomgen"));
    return w;
}

// Leaves every window on screen (the manager, the predictions' chooser,
// the betting window behind a decomposition), each by its exit, its work
// let go.
void leave_what_is_left(Walk& walk)
{
    walk.allow_messages(u(kUnsaved), qd::ui::vbYes);
    for (int i = 0; i < 4 && !walk.shown_windows().isEmpty(); ++i) {
        qd::ui::Form* front = walk.window(walk.shown_windows().constLast());
        if (!front) break;
        if (front->objectName() == "frmapri")
            walk.click(front, walk.control(front, "Command2")->isVisible() ? "Command2" : "Command5");
        else if (front->objectName() == "Form_scelta_camp")
            walk.click(front, "Command5_0");
        else
            walk.click(front, "cmdesci");
    }
    walk.forget_allowed_messages();
    walk.check(walk.shown_windows().isEmpty() && walk.main_menus_enabled(), "nothing left, the main menus enabled",
               walk.shown_windows().join(", "));
}

// Saved, its window left, the system reopened alone (every other window
// left on the way, their questions answered Sì).
qd::ui::Form* reopened(Walk& walk, qd::ui::Form* w, const QString& name)
{
    if (!w || !save_as(walk, w, name)) return nullptr;
    const QByteArray window = w->objectName().toLatin1();
    leave_what_is_left(walk);
    return reopen(walk, name, window.constData());
}

// The decomposition's rows sorted by the column heading `heading` into
// another order: the same system shown otherwise.
qd::ui::Form* sorted(Walk& walk, qd::ui::Form* w, const char* heading)
{
    if (!w) return nullptr;
    const auto order = [&walk, w] {
        QStringList rows;
        for (int r = 1; r <= 3; ++r) rows << walk.text(w, QStringLiteral("lbldesc_%1").arg(r));
        return rows.join(" / ");
    };
    const QString before = order();
    // Sorted as they stood, they sort the other way round on the second click.
    for (int click = 0; click < 2 && order() == before; ++click) walk.click(w, heading);
    walk.check(order() != before, "the rows change their order", order());
    return w;
}

// The group of `tick` developed too: the groups in play change.
qd::ui::Form* developed(Walk& walk, qd::ui::Form* w, const char* tick)
{
    if (!w) return nullptr;
    const QString before = walk.text(w, "lblscomgen");
    walk.click(w, tick);
    walk.check(walk.text(w, "lblscomgen") != before, "the groups in play change", walk.text(w, "lblscomgen"));
    return w;
}

struct Holder {
    const char* name;
    const char* window;  // the window holding the work
    const char* work;    // a control that shows it
    bool own_work;       // leaving that window alone loses work saved nowhere
    bool any_work;       // leaving every window loses work saved nowhere
    std::function<qd::ui::Form*(Walk&)> reach;
};

const Holder kHolders[] = {
    {"football_betting_unsaved", "frmquadrivo", "lbleventisel", true, true, football_betting},
    // Saved, then the grid sorted by an event: the same system shown in
    // another order.
    {"football_betting_saved", "frmquadrivo", "lbleventisel", false, false,
     [](Walk& walk) {
         qd::ui::Form* w = football_betting(walk);
         if (!w || !save_as(walk, w, "calcio")) return static_cast<qd::ui::Form*>(nullptr);
         walk.click(w, "cmdprob_0");
         return w;
     }},
    {"formula1_betting_unsaved", "Form_f1g", "lbleventisel", true, true, formula1_betting},
    {"formula1_betting_reopened", "Form_f1g", "lbleventisel", false, false,
     [](Walk& walk) { return reopened(walk, formula1_betting(walk), "formula"); }},
    // A group developed: the decomposition's own work, over the betting
    // window's unsaved events.
    {"football_decomposition_changed", "form_scomp", "lblscomgen", true, true,
     [](Walk& walk) { return decomposition(walk, football_betting(walk), "form_scomp", "Check1_0"); }},
    {"formula1_decomposition_changed", "form_f1L", "lblscomgen", true, true,
     [](Walk& walk) { return decomposition(walk, formula1_betting(walk), "form_f1L", "Check1_1"); }},
    // As handed over, its rows sorted by a column heading: the betting
    // window behind it still holds that work, so leaving the decomposition
    // alone loses nothing.
    {"football_decomposition_untouched", "form_scomp", "lblscomgen", false, true,
     [](Walk& walk) { return sorted(walk, decomposition(walk, football_betting(walk), "form_scomp", nullptr), "cmdord_7"); }},
    {"formula1_decomposition_untouched", "form_f1L", "lblscomgen", false, true,
     [](Walk& walk) { return sorted(walk, decomposition(walk, formula1_betting(walk), "form_f1L", nullptr), "cmdord_2"); }},
    // Saved over the unsaved betting window.
    {"football_decomposition_saved", "form_scomp", "lblscomgen", false, true,
     [](Walk& walk) {
         qd::ui::Form* w = decomposition(walk, football_betting(walk), "form_scomp", "Check1_0");
         return w && save_as(walk, w, "scomp") ? w : nullptr;
     }},
    {"formula1_decomposition_saved", "form_f1L", "lblscomgen", false, true,
     [](Walk& walk) {
         qd::ui::Form* w = decomposition(walk, formula1_betting(walk), "form_f1L", "Check1_1");
         return w && save_as(walk, w, "scompf1") ? w : nullptr;
     }},
    // Reopened alone, as saved; its groups' ticks inverted and inverted
    // back, or its rows sorted.
    {"football_decomposition_reopened", "form_scomp", "lblscomgen", false, false,
     [](Walk& walk) {
         qd::ui::Form* w =
             reopened(walk, decomposition(walk, football_betting(walk), "form_scomp", "Check1_0"), "scomp");
         if (w) {
             walk.click(w, "cmdinverti");
             walk.click(w, "cmdinverti");
         }
         return w;
     }},
    {"formula1_decomposition_reopened", "form_f1L", "lblscomgen", false, false,
     [](Walk& walk) {
         return sorted(walk, reopened(walk, decomposition(walk, formula1_betting(walk), "form_f1L", "Check1_1"), "scompf1"),
                       "cmdord_2");
     }},
    // Reopened alone, then another group developed: its own work, with no
    // betting window beneath to ask for it on the ways that close every
    // window.
    {"football_decomposition_reopened_changed", "form_scomp", "lblscomgen", true, true,
     [](Walk& walk) {
         return developed(walk, reopened(walk, decomposition(walk, football_betting(walk), "form_scomp", "Check1_0"), "scomp"),
                          "Check1_1");
     }},
    {"formula1_decomposition_reopened_changed", "form_f1L", "lblscomgen", true, true,
     [](Walk& walk) {
         return developed(walk, reopened(walk, decomposition(walk, formula1_betting(walk), "form_f1L", "Check1_1"), "scompf1"),
                          "Check1_0");
     }},
};

// --- the ways out --------------------------------------------------------------------

enum class Way {
    Exit,           // the window's Esci
    CloseBox,       // its frame's close box
    CtrlF4,         // Ctrl+F4 on it
    ImportCancel,   // Salva Scommessa, the list's Importa, a folder, Annulla
    ImportDone,     // ... the folder's system, Importa
    ImportRefused,  // ... Importa on a full disk
    SendTo,         // Salva Scommessa, a system of the list, Invia a . . ., a folder
    Predictions,    // Pronostici > Probabilità Alta
    ProgramClose,   // the main window's close box
};

struct WayOut {
    Way way;
    const char* name;
};

const WayOut kWays[] = {
    {Way::Exit, "Esci"},
    {Way::CloseBox, "the close box"},
    {Way::CtrlF4, "Ctrl+F4"},
    {Way::ImportCancel, "the import panel's Annulla"},
    {Way::ImportDone, "an import done"},
    {Way::ImportRefused, "an import refused on a full disk"},
    {Way::SendTo, "\"Invia a . . .\""},
    {Way::Predictions, "Pronostici > Probabilità Alta"},
    {Way::ProgramClose, "the main window's close box"},  // last: Sì ends the program
};

bool closes_every_window(Way way) { return way != Way::Exit && way != Way::CloseBox && way != Way::CtrlF4; }
bool through_manager(Way way)
{
    return way == Way::ImportCancel || way == Way::ImportDone || way == Way::ImportRefused || way == Way::SendTo;
}

// The folders of the manager's ways: a folder to import from holding one
// system, a folder to send to; the systems folder holds one system besides
// those the walk saves.
struct Folders {
    fs::path systems, import, send;
};

Folders prepare_folders(const fs::path& program)
{
    Folders f{program / "sistemi", program / "altrove", program / "destinazione"};
    fs::create_directories(f.systems);
    fs::create_directories(f.import);
    fs::create_directories(f.send);
    // A decomposition the opening reads (an import copies no other).
    std::ofstream(f.import / "stranieroscp.dat", std::ios::binary) << qd::systems::testing::football_decomposition_bytes();
    std::ofstream(f.systems / "ospitenus.dat", std::ios::binary) << "1\r\n";
    return f;
}

// The names of the systems a folder holds, sorted.
QStringList system_names(const fs::path& folder)
{
    QStringList names;
    for (const auto& e : fs::directory_iterator(folder)) {
        const QString file = QString::fromStdString(e.path().filename().string());
        if (file.size() > 7 && (file.endsWith("nus.dat") || file.endsWith("scp.dat") || file.endsWith("nuf.dat") ||
                                file.endsWith("scf.dat")))
            names << file.chopped(7);
    }
    names.sort();
    return names;
}

QStringList listed_names(qd::ui::Form* manager)
{
    QStringList names;
    auto* list = manager ? manager->findChild<qd::ui::ListView*>("ListView1") : nullptr;
    for (int i = 1; list && i <= list->count(); ++i) names << list->ListItems(i)->Text();
    names.sort();
    return names;
}

// Takes the way out of the window `w` holding the work. For the manager's
// ways, the manager opened by the window's "Salva Scommessa".
void take(Walk& walk, qd::ui::Form* w, Way way, const Folders& folders)
{
    switch (way) {
    case Way::Exit: walk.click(w, "cmdesci"); return;
    case Way::CloseBox: walk.close_box(w); return;
    case Way::CtrlF4: walk.keys(w, QKeySequence(Qt::CTRL | Qt::Key_F4)); return;
    case Way::Predictions: walk.menu(u("Pronostici > Probabilità Alta")); return;
    case Way::ProgramClose: walk.main_close_box(); return;
    default: break;
    }
    walk.click(w, "Salva Scommessa");
    qd::ui::Form* manager = walk.window("frmapri");
    if (!walk.check(manager, "the systems manager opens to save")) return;
    auto* list = manager->findChild<qd::ui::ListView*>("ListView1");
    walk.allow_messages(u("Esiste già una Scommessa con questo nome"), qd::ui::vbYes);
    if (way == Way::SendTo) {
        const int item = item_named(list, "ospite");
        walk.click_item(list, item);
        walk.expect_folder(QString::fromStdString(folders.send.string()));
        walk.context_menu(list, item, "Invia a . . .");
    } else {
        walk.expect_folder(QString::fromStdString(folders.import.string()));
        walk.context_menu(list, 0, "Importa");
        walk.check(walk.control(manager, "picimporta") && walk.control(manager, "picimporta")->isVisible(),
                   "the import panel shows");
        if (way == Way::ImportCancel) {
            walk.click(manager, "Annulla");
        } else {
            walk.click_item(list, item_named(list, "straniero"));
            if (way == Way::ImportDone) {
                walk.click(manager, "Importa");
            } else {
                walk.expect_message(u("Impossibile importare la scommessa \"straniero\""), qd::ui::vbOK);
                qd::test::ScopedFileFault full(
                    qd::test::nth_operation_fails(folders.systems.string(), qd::rt::FileOperation::Write, 1, ENOSPC));
                walk.click(manager, "Importa");
            }
        }
    }
    walk.forget_allowed_messages();
}

// What the user sees of the program: the windows loaded and shown, and the
// work the holder shows.
struct Picture {
    QStringList loaded, shown;
    QString work;
    bool operator==(const Picture&) const = default;
};

Picture picture(Walk& walk, const Holder& h)
{
    QStringList loaded = loaded_windows();
    loaded.sort();
    QStringList shown = walk.shown_windows();
    shown.sort();
    qd::ui::Form* w = qd::ui::find_form(h.window);
    return {loaded, shown, w ? walk.text(w, h.work) : QString()};
}

QString said(const Picture& p)
{
    return QStringLiteral("loaded %1; shown %2; work %3").arg(p.loaded.join(", "), p.shown.join(", "), p.work);
}

void walk_holder(const Holder& h)
{
    Walk walk(QStringLiteral("unsaved_%1").arg(h.name));
    if (!walk.has_archives()) QSKIP("shared match data missing");
    walk.start();
    const Folders folders = prepare_folders(walk.folder());
    QPointer<qd::ui::Form> w;
    for (const WayOut& way : kWays) {
        if (!w || !w->is_loaded()) {
            walk.step(QStringLiteral("into %1").arg(h.name));
            w = h.reach(walk);
            WALK_REQUIRE(walk, w, QStringLiteral("%1 shows").arg(h.name));
        }
        const Picture before = picture(walk, h);
        const bool asks = closes_every_window(way.way) ? h.any_work : h.own_work;
        const QString row = QStringLiteral("%1, %2").arg(h.name, way.name);
        if (asks) {
            walk.step(QStringLiteral("%1: No").arg(row));
            walk.expect_message(u(kUnsaved), qd::ui::vbNo);
            const qsizetype seen = walk.messages_seen().size();
            take(walk, w, way.way, folders);
            walk.check(walk.messages_seen().mid(seen).count(u(kUnsaved)) == 1, QStringLiteral("%1: asked once").arg(row),
                       walk.messages_seen().mid(seen).join(" / "));
            if (through_manager(way.way)) {
                // The manager stays in its own mode, over the systems folder.
                qd::ui::Form* manager = walk.window("frmapri");
                if (walk.check(manager, QStringLiteral("%1: the manager stays").arg(row))) {
                    walk.check(walk.control(manager, "Picture3")->isVisible() &&
                                   !walk.control(manager, "picimporta")->isVisible(),
                               QStringLiteral("%1: the manager back in its save mode").arg(row));
                    walk.check_equal(listed_names(manager).join(", "), system_names(folders.systems).join(", "),
                                     QStringLiteral("%1: the manager lists the systems folder").arg(row));
                    walk.check(walk.main().mdiArea->activeSubWindow() == qd::ui::mdi_frame_of(manager),
                               QStringLiteral("%1: the manager stays the window in front").arg(row));
                    const auto* duplicate = manager->findChild<QAction*>("mnuduplica");
                    walk.check(duplicate && duplicate->isEnabled(),
                               QStringLiteral("%1: the list's commands of the systems folder are offered").arg(row));
                    walk.click(manager, "Command5");
                }
            }
            const Picture after = picture(walk, h);
            walk.check(after == before, QStringLiteral("%1: every window and its work stay").arg(row),
                       said(after) + " instead of " + said(before));
        }
        walk.step(QStringLiteral("%1: %2").arg(row, asks ? u("Sì") : QStringLiteral("nothing to lose")));
        if (asks) walk.expect_message(u(kUnsaved), qd::ui::vbYes);
        const qsizetype seen = walk.messages_seen().size();
        take(walk, w, way.way, folders);
        walk.check(walk.messages_seen().mid(seen).count(u(kUnsaved)) == (asks ? 1 : 0),
                   QStringLiteral("%1: asked %2").arg(row, asks ? "once" : "nothing"),
                   walk.messages_seen().mid(seen).join(" / "));
        if (way.way == Way::ProgramClose) {
            walk.check(!walk.main().isVisible() && qd::ui::Forms().empty(), QStringLiteral("%1: the program ends").arg(row),
                       loaded_windows().join(", "));
            break;
        }
        walk.check(!w || !w->is_loaded(), QStringLiteral("%1: the window goes").arg(row), loaded_windows().join(", "));
        if (through_manager(way.way)) {
            qd::ui::Form* manager = walk.window("frmapri");
            walk.check(manager && walk.shown_windows() == QStringList{"frmapri"} &&
                           walk.control(manager, "Picture2")->isVisible(),
                       QStringLiteral("%1: the manager alone, in its open mode").arg(row), walk.shown_windows().join(", "));
        }
        leave_what_is_left(walk);
    }
    WALK_FINISH(walk);
}

}  // namespace

class UnsavedWalks : public QObject {
    Q_OBJECT
private slots:
    void football_betting_unsaved() { walk_holder(kHolders[0]); }
    void football_betting_saved() { walk_holder(kHolders[1]); }
    void formula1_betting_unsaved() { walk_holder(kHolders[2]); }
    void formula1_betting_reopened() { walk_holder(kHolders[3]); }
    void football_decomposition_changed() { walk_holder(kHolders[4]); }
    void formula1_decomposition_changed() { walk_holder(kHolders[5]); }
    void football_decomposition_untouched() { walk_holder(kHolders[6]); }
    void formula1_decomposition_untouched() { walk_holder(kHolders[7]); }
    void football_decomposition_saved() { walk_holder(kHolders[8]); }
    void formula1_decomposition_saved() { walk_holder(kHolders[9]); }
    void football_decomposition_reopened() { walk_holder(kHolders[10]); }
    void formula1_decomposition_reopened() { walk_holder(kHolders[11]); }
    void football_decomposition_reopened_changed() { walk_holder(kHolders[12]); }
    void formula1_decomposition_reopened_changed() { walk_holder(kHolders[13]); }
};

QTEST_MAIN(UnsavedWalks)
#include "unsaved_walk_test.moc"
