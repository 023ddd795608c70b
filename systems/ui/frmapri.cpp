#include "systems/ui/frmapri.h"

#include <QAction>
#include <QCryptographicHash>
#include <QDebug>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QStyle>

#include <filesystem>
#include <map>

#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/reopen.h"
#include "systems/system_work.h"
#include "systems/ui/reopen_shell.h"
#include "systems/ui/system_failure_box.h"
#include "systems/ui/system_windows.h"

namespace qd::systems::ui {

using qd::shell::ui::guarded;
using qd::shell::ui::tr_text;
using qd::ui::MsgBox;

namespace {

// ---- registries -----------------------------------------------------------------

std::map<QString, SystemWriter>& writers() {
    static std::map<QString, SystemWriter> w;
    return w;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

// True when `name` is held in `store`'s folder by nothing but system files;
// else the refusal is told, before anything is asked or changed.
bool name_is_free(const SystemStore& store, std::string_view name, SystemOperation operation, std::string_view system,
                  std::string_view new_name = {}) {
    try {
        store.check_name_free(name);
        return true;
    } catch (const std::exception&) {
        tell_system_failure(operation, system, std::current_exception(), new_name);
        return false;
    }
}

// Import and send (`operation`, which a refusal names): the copy of
// `system`, read from `source`, may go into `to`'s folder: the name is free
// there and, when the copy replaces the system's file there (whatever its
// letter case), the user said Yes.
bool may_copy(const SystemStore& to, const std::filesystem::path& source, const ListedSystem& system,
              SystemOperation operation) {
    if (!name_is_free(to, system.name, operation, system.name)) return false;
    const SystemStore::CopyTarget target = to.copy_target(source, system.name, system.kind);
    return target.same_file || target.replaced.empty() ||
           MsgBox(tr_text("Esiste già una Scommessa con questo nome. Sovrascrivere?"), qd::ui::vbYesNo) == qd::ui::vbYes;
}

QFrame* panel(QWidget* parent, const char* name, double left, double top, double width, double height) {
    auto* p = new QFrame(parent);
    p->setObjectName(name);
    p->setStyleSheet(QStringLiteral("QFrame#%1 { background: #C0C0FF; }").arg(name));
    p->setGeometry(qd::ui::twips_to_px(left), qd::ui::twips_to_px(top), qd::ui::twips_to_px(width),
                   qd::ui::twips_to_px(height));
    return p;
}

template <class W>
W* control(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
           double height) {
    auto* w = new W(caption, parent);
    w->setObjectName(name);
    w->setGeometry(qd::ui::twips_to_px(left), qd::ui::twips_to_px(top), qd::ui::twips_to_px(width),
                   qd::ui::twips_to_px(height));
    return w;
}

QLabel* prompt(QWidget* parent, const char* name, const QString& caption, double left, double top, double width,
               double height) {
    auto* l = control<QLabel>(parent, name, caption, left, top, width, height);
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setStyleSheet(QStringLiteral("color: white; background: #0000C0; border: 1px solid black;"));
    return l;
}

// The window's size (twips): the list and the tallest lower panel with the
// list's top margin below them, no blank band under the panels.
constexpr double kWidth = 4785;
constexpr double kHeight = 3315 + 1230 + 90;

}  // namespace

void register_system_writer(const QString& window_name, SystemWriter writer) {
    writers()[window_name] = std::move(writer);
}

std::pair<QWidget*, const SystemWriter*> current_system_writer() {
    for (const char* name : {"form_scomp", "form_f1L", "Form_f1g", "frmquadrivo"}) {
        auto* form = qd::ui::find_form(QString::fromLatin1(name));
        auto it = writers().find(QString::fromLatin1(name));
        if (form && it != writers().end()) return {form, &it->second};
    }
    return {nullptr, nullptr};
}

namespace {

constexpr const char* kRememberedState = "qd_remembered_system";

// The digest of the work in a system's bytes (system_work.h).
QByteArray work_digest(SystemKind kind, const std::string& bytes) {
    const std::string work = system_work(kind, bytes);
    return QCryptographicHash::hash(QByteArrayView(work.data(), static_cast<qsizetype>(work.size())),
                                    QCryptographicHash::Sha256);
}

// The digest of the work in the window's system as its writer writes it;
// empty when the window has no writer or the writer fails (such a system
// counts as changed).
QByteArray system_digest(QWidget* window) {
    if (!window) return {};
    const auto it = writers().find(window->objectName());
    if (it == writers().end()) return {};
    try {
        return work_digest(it->second.kind, it->second.bytes(window));
    } catch (const std::exception&) {
        return {};
    }
}

}  // namespace

void remember_system_state(QWidget* window) {
    if (window) window->setProperty(kRememberedState, system_digest(window));
}

bool may_leave_system(QWidget* window, bool holds_work) {
    if (!window || !holds_work) return true;
    const QByteArray remembered = window->property(kRememberedState).toByteArray();
    if (!remembered.isEmpty() && system_digest(window) == remembered) return true;
    return MsgBox(tr_text("La scommessa non è stata salvata. Uscire senza salvare?"), qd::ui::vbYesNo | qd::ui::vbQuestion,
                  {}, window) == qd::ui::vbYes;
}

void nuovosistema(QWidget* caller, const QString& tipo) {
    const QPointer<QWidget> calling(caller);
    if (calling) calling->setCursor(Qt::WaitCursor);
    // The window whose system the manager saves.
    QPointer<qd::ui::Form> owner;
    for (QWidget* p = caller; p && !owner; p = p->parentWidget()) owner = qobject_cast<qd::ui::Form*>(p);
    // One manager: one left open (a second "Salva Scommessa") is released
    // and the manager is built afresh, so its list holds every system saved.
    if (qd::ui::Form* open = qd::ui::find_form(QStringLiteral("frmapri"))) open->Unload();
    QWidget* w = qd::shell::ui::create_window(QStringLiteral("frmapri"));
    if (w) {
        auto* manager = qobject_cast<frmapri*>(w);
        if (auto* f = qobject_cast<qd::ui::Form*>(w)) f->setTag(tipo);
        qd::shell::ui::call_procedure(w, "iniz_frmapri");
        // Shown, its name box holding the focus, before any waiting event is
        // handled: keys typed right after the press, still in the queue, go
        // into the name box; handled earlier they went to the window that
        // opened it, whose running command drops them.
        if (auto* sub = qd::ui::window_frame(w)) sub->show();
        w->show();
        if (manager && manager->txtsistema->isVisible()) manager->txtsistema->setFocus(Qt::OtherFocusReason);
        qd::ui::do_events();
        if (manager && owner) {
            // The manager closes with the window it saves, however that
            // window goes; it never stays open after it with nothing to save.
            if (!owner->is_loaded()) {
                manager->Unload();
                if (calling) calling->unsetCursor();
                return;
            }
            QObject::connect(owner, &qd::ui::Form::Unloaded, manager, [m = QPointer<frmapri>(manager)] {
                if (m && m->is_loaded()) m->Unload();
            });
        }
        // A press queued behind the one that opened it (the second press of a
        // double click) is dropped, but has moved the focus back to the
        // window beneath: the name box takes it again.
        if (manager && manager->is_loaded() && manager->txtsistema->isVisible())
            manager->txtsistema->setFocus(Qt::OtherFocusReason);
    }
    if (calling) calling->unsetCursor();
}

// ---- the window ---------------------------------------------------------------------

frmapri::frmapri(QWidget* parent) : qd::ui::Form(QStringLiteral("frmapri"), parent) {
    setWindowTitle(QStringLiteral("Elenco Scommesse"));
    // Its menu bar, `mnu123` (three blanks, disabled), stands in for the main menus while it is active.
    qd::shell::ui::own_menu_bar(this, QStringLiteral("   "));
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    setFont(f);
    resize(qd::ui::twips_to_px(kWidth), qd::ui::twips_to_px(kHeight));

    ListView1 = new qd::ui::ListView(this);
    ListView1->setObjectName("ListView1");
    ListView1->setGeometry(qd::ui::twips_to_px(210), qd::ui::twips_to_px(90), qd::ui::twips_to_px(4320),
                           qd::ui::twips_to_px(3150));

    Picture2 = panel(this, "Picture2", 142, 3315, 4500, 1185);
    Label2 = prompt(Picture2, "Label2", QStringLiteral("Selezionare la Scommessa dall'elenco e cliccare su apri."), 105,
                    0, 4275, 525);
    cmdapri = control<QPushButton>(Picture2, "cmdapri", QStringLiteral("&Apri"), 195, 660, 1815, 360);
    Command2 = control<QPushButton>(Picture2, "Command2", QStringLiteral("&Esci"), 2550, 660, 1815, 360);

    Picture3 = panel(this, "Picture3", 142, 3315, 4500, 1230);
    Label1 = prompt(Picture3, "Label1", QStringLiteral("Inserire il nome per la Scommessa"), 75, 105, 1845, 540);
    // In the prompt's place while what was last typed into the name box was
    // not all taken: the box stops at its limit, and says so each time.
    lblnome_avviso = prompt(Picture3, "lblnome_avviso", QString(), 75, 105, 1845, 540);
    lblnome_avviso->setStyleSheet(QStringLiteral("color: white; background: #C00000; border: 1px solid black;"));
    lblnome_avviso->hide();
    txtsistema = new QLineEdit(Picture3);
    txtsistema->setObjectName("txtsistema");
    // No maxLength: the box's own limit would drop typing in silence; the
    // filter below stops at the limit and says why.
    txtsistema->setGeometry(qd::ui::twips_to_px(75), qd::ui::twips_to_px(750), qd::ui::twips_to_px(1845),
                            qd::ui::twips_to_px(360));
    Command4 = control<QPushButton>(Picture3, "Command4", QStringLiteral("&Salva Scommessa"), 2122, 225, 2160, 360);
    Command5 = control<QPushButton>(Picture3, "Command5", QStringLiteral("E&sci"), 2025, 765, 2355, 360);

    picimporta = panel(this, "picimporta", 135, 3315, 4500, 1185);
    Label3 = prompt(picimporta, "Label3", QStringLiteral("Selezionare la Scommessa da importare e cliccare su Importa"),
                    105, 0, 4275, 525);
    cmdimporta = control<QPushButton>(picimporta, "cmdimporta", QStringLiteral("&Importa"), 195, 660, 1815, 360);
    Command3 = control<QPushButton>(picimporta, "Command3", QStringLiteral("Ann&ulla"), 2550, 660, 1815, 360);

    picduplica = panel(this, "picduplica", 450, 960, 3870, 1440);
    picduplica->setStyleSheet(QStringLiteral("QFrame#picduplica { background: #000080; }"));
    lblduplica = control<QLabel>(picduplica, "lblduplica", QStringLiteral("Inserire il nome da dare al sistema"), 105,
                                 105, 3660, 300);
    lblduplica->setStyleSheet(QStringLiteral("color: white;"));
    txtduplica = new QLineEdit(picduplica);
    txtduplica->setObjectName("txtduplica");
    txtduplica->setGeometry(qd::ui::twips_to_px(105), qd::ui::twips_to_px(480), qd::ui::twips_to_px(3660),
                            qd::ui::twips_to_px(360));
    cmddup_annulla = control<QPushButton>(picduplica, "cmddup_annulla", QStringLiteral("A&nnulla"), 105, 960, 1700, 360);
    cmddup_conferma = control<QPushButton>(picduplica, "cmddup_conferma", QStringLiteral("&Conferma"), 2065, 960, 1700,
                                           360);
    cmddup_conferma->setDefault(true);
    frmduplica = control<QLabel>(picduplica, "frmduplica", QStringLiteral("Copia dei file in corso attendere"), 105, 105,
                                 3660, 1200);
    // Escape presses the "Esci" or "Annulla" of the panel of commands shown;
    // the duplicate panel keeps the keys while it shows over the list, and
    // Escape presses its "Annulla".
    qd::ui::set_cancel_button(Picture2, Command2);
    qd::ui::set_cancel_button(Picture3, Command5);
    qd::ui::set_cancel_button(picimporta, Command3);
    set_panel_over(picduplica, cmddup_annulla);
    frmduplica->setAlignment(Qt::AlignCenter);
    frmduplica->setStyleSheet(QStringLiteral("color: white; background: #3DABA3;"));
    frmduplica->hide();

    List1 = new QListWidget(this);
    List1->setObjectName("List1");
    List1->hide();

    mnu = new QMenu(QStringLiteral("mnu"), this);
    mnu->setObjectName("mnu");
    auto item = [this](const char* name, const char* caption, void (frmapri::*handler)()) {
        QAction* a = mnu->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        connect(a, &QAction::triggered, this, [this, handler] { guarded(this, handler)(); });
        return a;
    };
    mnuduplica = item("mnuduplica", "&Duplica", &frmapri::mnuduplica_Click);
    mnuRinomina = item("mnuRinomina", "&Rinomina", &frmapri::mnuRinomina_Click);
    mnuinvia = item("mnuinvia", "I&nvia a . . .", &frmapri::mnuinvia_Click);
    mnuimporta = item("mnuimporta", "&Importa", &frmapri::mnuimporta_Click);
    mnu->addSeparator();
    mnuelimina = item("mnuelimina", "&Elimina", &frmapri::mnuelimina_Click);
    mnututti = item("mnututti", "Elimina &Tutti", &frmapri::mnututti_Click);

    connect(ListView1, &qd::ui::ListView::Click, this, guarded(this, &frmapri::ListView1_Click));
    connect(ListView1, &qd::ui::ListView::ColumnClick, this, guarded(this, &frmapri::ListView1_ColumnClick));
    connect(ListView1, &qd::ui::ListView::MouseDown, this,
            [this](int button, int, double, double) { guarded(this, &frmapri::ListView1_MouseDown)(button); });
    ListView1->set_after_label_edit([this](qd::ui::ListItem* it, const QString& text) {
        QString kept = it ? it->Text() : QString();
        qd::shell::ui::run_handler(this, [&] { kept = ListView1_AfterLabelEdit(it, text); });
        return kept;
    });
    // The save box's key filter: letters become lower case, other characters
    // are not taken, typing stops at the length limit; the first time
    // something typed is not taken the user is told why. (textEdited comes
    // before textChanged, so the text before the edit is still at hand.)
    connect(txtsistema, &QLineEdit::textChanged, this, [this] { save_name_before_ = txtsistema->text(); });
    connect(txtsistema, &QLineEdit::textEdited, this, [this](const QString& typed) {
        qd::shell::ui::run_handler(this, [&] {
            const SaveNameEdit edit = edit_save_name(save_name_before_.toStdString(), typed.toStdString());
            if (q(edit.text) != typed) {
                txtsistema->setText(q(edit.text));
                txtsistema->setCursorPosition(static_cast<int>(edit.cursor));
            }
            show_save_name_notice(edit.refused, edit.text.size() >= qd::systems::save_name_max_length);
            if (edit.refused) tell_save_name_rule();
        });
    });
    connect(Command4, &QPushButton::clicked, this, guarded(this, &frmapri::Command4_Click));
    connect(cmdapri, &QPushButton::clicked, this, guarded(this, &frmapri::cmdapri_Click));
    connect(Command2, &QPushButton::clicked, this, guarded(this, &frmapri::Command2_Click));
    connect(Command5, &QPushButton::clicked, this, guarded(this, &frmapri::Command2_Click));
    connect(Command3, &QPushButton::clicked, this, guarded(this, &frmapri::Command3_Click));
    connect(cmdimporta, &QPushButton::clicked, this, guarded(this, &frmapri::cmdimporta_Click));
    connect(cmddup_conferma, &QPushButton::clicked, this, guarded(this, &frmapri::cmddup_conferma_Click));
    connect(cmddup_annulla, &QPushButton::clicked, this, guarded(this, &frmapri::cmddup_annulla_Click));
    connect(txtduplica, &QLineEdit::returnPressed, this, guarded(this, &frmapri::cmddup_conferma_Click));

    qd::shell::ui::translate_captions(this);
    if (auto* main = MDIForm1::instance()) {
        main->Skin2.ApplySkin(this);
        main->Skin2.ApplySkinControl(txtsistema);
        main->Skin2.ApplySkinControl(txtduplica);
    }
}

SystemStore frmapri::listed_store() const { return SystemStore(model_.listed_folder); }
SystemStore frmapri::systems_store() const { return SystemStore(mod_var::systems_folder); }

void frmapri::show_own_folder() {
    model_.listed_folder = mod_var::systems_folder;
    model_.importing = false;
    const bool open_mode = model_.mode == QStringLiteral("apri");
    Picture2->setVisible(open_mode);
    Picture3->setVisible(!open_mode);
    picimporta->hide();
    picduplica->hide();
    frmduplica->hide();
    lblnome_avviso->hide();
    set_panels_enabled(true);
    set_list_commands();
}

void frmapri::iniz_frmapri() {
    model_.mode = Tag();
    show_own_folder();
    resize(qd::ui::twips_to_px(kWidth), qd::ui::twips_to_px(kHeight));
    ListView1->clear_columns();
    ListView1->add_column(QStringLiteral("x1"), {}, 2550);
    ListView1->add_column(QStringLiteral("x2"), {}, 1500, qd::ui::lvwColumnCenter);
    qd::shell::ui::set_list_heading(ListView1, 0, "Nome Scommessa");
    qd::shell::ui::set_list_heading(ListView1, 1, "Data");
    systems_store().delete_temp_files();
    trova_sistemi();
    // Placed 250 twips from the top and from the left of the main window's
    // client area, where it stays whatever other window lies there.
    setProperty("qd_keep_place", true);
    qd::ui::set_left_twips(this, 250);
    qd::ui::set_top_twips(this, 250);
}

void frmapri::trova_sistemi() {
    model_.listed = listed_store().list(!model_.importing);
    for (const ListedSystem& s : model_.listed) {
        qd::ui::ListItem* it = ListView1->add_item(q(s.name));
        it->setTag(q(s.tag()));
        it->setSubItems(1, q(s.date));
        List1->addItem(q(s.name));
    }
    const auto n = model_.listed.size();
    // The name column takes the list's width that the date leaves: no
    // horizontal scroll bar for the few pixels of a bar not shown.
    if (n <= 11) {
        const int bar = n > 0 && ListView1->sizeHintForRow(0) * static_cast<int>(n) > ListView1->viewport()->height()
                            ? ListView1->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, ListView1)
                            : 0;
        const int room = ListView1->width() - 2 * ListView1->frameWidth() - bar - ListView1->header()->sectionSize(1);
        ListView1->set_column_width(0, qd::ui::px_to_twips(std::max(room, qd::ui::twips_to_px(2550))));
    }
    if (n > 1) ListView1->select_item(1);
    ListView1->setSortKey(0);
    ListView1->setSortOrder(qd::ui::lvwAscending);
    ListView1->setSorted(true);
    ListView1->headerItem()->setData(0, Qt::UserRole, QStringLiteral("ASC"));
    if (n > 1) ListView1->select_item(1);
}

bool frmapri::controllo_sistemi_esistenti(const QString& name) const {
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text().compare(name, Qt::CaseInsensitive) == 0) return false;
    // A file made since the listing counts too.
    return !listed_store().name_taken(name.toStdString());
}

std::optional<ListedSystem> frmapri::selected() const {
    qd::ui::ListItem* it = ListView1->SelectedItem();
    if (!it || it->Tag().isEmpty()) return std::nullopt;
    for (const ListedSystem& s : model_.listed)
        if (q(s.tag()) == it->Tag()) return s;
    return std::nullopt;
}

void frmapri::refresh() {
    qd::ui::RedrawFreeze freeze(this);
    ListView1->clear_items();
    List1->clear();
    trova_sistemi();
    // Listed again after a deletion (a duplicate, an import refused), the
    // list shows an item chosen, its first, also when one is left: the focus
    // shows it, and "Apri" and the list's menu act on it.
    if (ListView1->count() > 0 && !ListView1->SelectedItem()) ListView1->select_item(1);
    qd::ui::do_events();
}

void frmapri::set_list_commands() {
    // The folder an import lists is only read: what would write there is not offered.
    for (QAction* a : {mnuduplica, mnuRinomina, mnuelimina, mnututti}) a->setEnabled(!model_.importing);
}

bool frmapri::refused_while_importing() {
    if (!model_.importing) return false;
    MsgBox(tr_text("La cartella da cui si importa viene solo letta: le sue scommesse non si possono duplicare, "
                   "rinominare o eliminare. Importare la scommessa o annullare."),
           qd::ui::vbInformation);
    return true;
}

void frmapri::set_panels_enabled(bool on) {
    Picture2->setEnabled(on);
    Picture3->setEnabled(on);
    ListView1->setEnabled(on);
}

void frmapri::close_manager() {
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        hide();
        qd::ui::do_events();
    }
    Unload();
}

bool frmapri::leave_other_windows() {
    std::vector<qd::ui::Form*> others;
    for (qd::ui::Form* f : qd::ui::Forms())
        if (f != this) others.push_back(f);
    return qd::ui::leave_all(others);
}

void frmapri::reopen_manager() {
    // The manager opens afresh alone: the other windows go first, each
    // asking about its unsaved work. When the user stays with one, every
    // window stays as it was and the import or send ends here: the manager
    // lists the systems folder again, in its own mode.
    if (!leave_other_windows()) {
        show_own_folder();
        refresh();
        // The manager stays the window in front, as before the question.
        if (QMdiSubWindow* frame = qd::ui::mdi_frame_of(this); frame && frame->mdiArea())
            frame->mdiArea()->setActiveSubWindow(frame);
        if (txtsistema->isVisible()) txtsistema->setFocus(Qt::OtherFocusReason);
        return;
    }
    // A manager that saves a window's system has gone with that window.
    if (is_loaded()) close_manager();
    if (auto* main = MDIForm1::instance()) main->mnuapri_Click();
}

// ---- list ---------------------------------------------------------------------------

void frmapri::ListView1_Click() {
    if (qd::ui::ListItem* it = ListView1->SelectedItem()) txtsistema->setText(it->Text());
}

void frmapri::ListView1_ColumnClick(int column) {
    QTreeWidgetItem* header = ListView1->headerItem();
    const bool ascending_now = header->data(0, Qt::UserRole).toString() == QStringLiteral("ASC");
    ListView1->setSortKey(column);
    ListView1->setSortOrder(ascending_now ? qd::ui::lvwDescending : qd::ui::lvwAscending);
    ListView1->setSorted(true);
    header->setData(0, Qt::UserRole, ascending_now ? QStringLiteral("DESC") : QStringLiteral("ASC"));
}

void frmapri::ListView1_MouseDown(int button) {
    if (button == 2) qd::ui::popup_menu(mnu);
}

// ---- save ---------------------------------------------------------------------------

void frmapri::show_save_name_notice(bool on, bool full) {
    // Short, to fit the prompt's place in either language; the whole rule
    // is in the message said the first time.
    if (on) lblnome_avviso->setText(tr_text(full ? "Al massimo 10 caratteri!" : "Solo lettere, cifre e @!"));
    lblnome_avviso->setVisible(on);
    if (on) lblnome_avviso->raise();
}

void frmapri::tell_save_name_rule() {
    if (save_name_rule_told_) return;
    save_name_rule_told_ = true;
    MsgBox(tr_text("Il nome della scommessa può avere al massimo 10 caratteri: lettere (scritte in minuscolo), cifre e @."),
           qd::ui::vbInformation);
}

void frmapri::Command4_Click() {
    const QString name = txtsistema->text();
    if (name.isEmpty()) {
        MsgBox(tr_text("Inserire un nome per la scommessa."), qd::ui::vbInformation);
        txtsistema->setFocus();
        return;
    }
    if (!is_save_name(name.toStdString())) {
        // Never cut or changed in silence: the name is left as it is and the
        // rule said (the saved files' names hold only such names).
        MsgBox(tr_text("Il nome della scommessa può avere al massimo 10 caratteri: lettere (scritte in minuscolo), cifre e @.") +
                   QStringLiteral("\n\"") + name + QStringLiteral("\""),
               qd::ui::vbInformation);
        txtsistema->setFocus();
        return;
    }
    auto [window, writer] = current_system_writer();
    if (!window) {
        MsgBox(tr_text("Impossibile salvare la scommessa.") + QStringLiteral("\n") +
                   tr_text("Nessuna scommessa aperta da salvare."),
               qd::ui::vbInformation);
        return;
    }
    if (!name_is_free(systems_store(), name.toStdString(), SystemOperation::Save, name.toStdString())) return;
    if (!controllo_sistemi_esistenti(name)) {
        if (MsgBox(tr_text("Esiste già una Scommessa con questo nome. Sovrascrivere?"), qd::ui::vbYesNo) != qd::ui::vbYes) {
            txtsistema->clear();
            return;
        }
    }
    try {
        const std::string bytes = writer->bytes(window);
        systems_store().save(name.toStdString(), writer->kind, bytes);
        window->setProperty(kRememberedState, work_digest(writer->kind, bytes));
    } catch (const std::exception&) {
        tell_system_failure(SystemOperation::Save, name.toStdString(), std::current_exception());
        return;
    }
    if (auto* main = MDIForm1::instance()) {
        // A caption naming the system in force names it under its new name.
        if (!main->Tag().isEmpty() && main->windowTitle() == system_caption(main->Tag()))
            main->setWindowTitle(system_caption(name));
        main->setTag(name);
    }
    close_manager();
}

void frmapri::cmdapri_Click() {
    std::optional<ListedSystem> s = selected();
    if (!s || model_.importing) return;
    // The system opens alone, as the list opened: the other windows go
    // first, each asking about its unsaved work; staying opens nothing.
    if (!leave_other_windows()) return;
    ManagerReopenShell shell(this, [this] { close_manager(); });
    if (qd::systems::reopen_system(s->tag(), systems_store(), shell) != ReopenOutcome::Opened) return;
    // The reopened system is as saved: leaving it asks nothing until it changes.
    for (const char* name : {"form_scomp", "form_f1L", "Form_f1g", "frmquadrivo"})
        if (qd::ui::Form* form = qd::ui::find_form(QString::fromLatin1(name))) remember_system_state(form);
}

void frmapri::Command2_Click() { close_manager(); }

void frmapri::Command3_Click() { reopen_manager(); }

// ---- duplicate, rename, delete ------------------------------------------------------

void frmapri::mnuduplica_Click() {
    if (!selected() || refused_while_importing()) return;
    picduplica->setStyleSheet(QStringLiteral("QFrame#picduplica { background: #000080; }"));
    picduplica->show();
    picduplica->raise();
    txtduplica->clear();
    txtduplica->setFocus();
    set_panels_enabled(false);
}

void frmapri::cmddup_annulla_Click() {
    picduplica->hide();
    txtduplica->clear();
    set_panels_enabled(true);
}

void frmapri::cmddup_conferma_Click() {
    std::optional<ListedSystem> s = selected();
    if (!s || refused_while_importing()) return;
    // Names follow the save box: lower case, 1 to 10 letters, digits or @.
    const QString name = txtduplica->text().toLower();
    if (name.isEmpty()) {
        MsgBox(tr_text("Inserire il nome da dare alla Scommessa!"), qd::ui::vbInformation);
        txtduplica->setFocus();
        return;
    }
    if (name.compare(q(s->name), Qt::CaseInsensitive) == 0) {
        MsgBox(tr_text("Impossibile duplicare una Scommessa assegnandogli il suo stesso nome!"), qd::ui::vbInformation);
        txtduplica->setFocus();
        return;
    }
    if (!is_save_name(name.toStdString())) {
        MsgBox(tr_text("Nome non valido: usare da 1 a 10 lettere o numeri, senza spazi."), qd::ui::vbInformation);
        txtduplica->setFocus();
        return;
    }
    if (!name_is_free(listed_store(), name.toStdString(), SystemOperation::Duplicate, s->name, name.toStdString())) {
        txtduplica->setFocus();
        return;
    }
    if (!controllo_sistemi_esistenti(name) &&
        MsgBox(tr_text("Esiste già una Scommessa con questo nome. Sovrascrivere?"), qd::ui::vbYesNo) != qd::ui::vbYes) {
        txtduplica->clear();
        return;
    }
    frmduplica->show();
    frmduplica->raise();
    picduplica->setStyleSheet(QStringLiteral("QFrame#picduplica { background: #3DABA3; }"));
    qd::ui::do_events();
    try {
        listed_store().duplicate(s->name, name.toStdString());
    } catch (const std::exception&) {
        tell_system_failure(SystemOperation::Duplicate, s->name, std::current_exception(), name.toStdString());
    }
    refresh();
    frmduplica->hide();
    picduplica->hide();
    set_panels_enabled(true);
}

void frmapri::mnuRinomina_Click() {
    std::optional<ListedSystem> s = selected();
    if (!s || refused_while_importing()) return;
    model_.rename_kind = s->kind;
    qd::ui::ListItem* it = ListView1->SelectedItem();
    it->setText(q(s->name));
    ListView1->StartLabelEdit(it);
}

QString frmapri::ListView1_AfterLabelEdit(qd::ui::ListItem* item, const QString& new_text) {
    if (!item || !model_.rename_kind) return item ? item->Text() : QString();
    const SystemKind kind = *model_.rename_kind;
    model_.rename_kind.reset();
    QString old_name = item->Tag();
    old_name.chop(static_cast<int>(marker(kind).size()));
    if (new_text == old_name || new_text.isEmpty()) return old_name;
    if (!is_rename_name(new_text.toStdString())) {
        MsgBox(tr_text("Impossibile rinominare. Sono stati usati dei caratteri non validi.") + QStringLiteral("\r\n") +
                   tr_text("Usare solo lettere e numeri. Non sono ammessi spazi"),
               qd::ui::vbInformation);
        return old_name;
    }
    try {
        listed_store().rename(old_name.toStdString(), kind, new_text.toStdString());
    } catch (const NameTakenError&) {
        // Another system (any kind, any case) holds the name; the files are as they were.
        MsgBox(tr_text("Impossibile rinominare la scommessa: esiste già una scommessa con questo nome."),
               qd::ui::vbInformation);
        return old_name;
    } catch (const std::exception&) {
        // The file system's own words go to the log only.
        tell_system_failure(SystemOperation::Rename, old_name.toStdString(), std::current_exception());
        return old_name;
    }
    item->setTag(new_text + q(std::string(marker(kind))));
    for (ListedSystem& s : model_.listed)
        if (s.kind == kind && q(s.name) == old_name) s.name = new_text.toStdString();
    // The plain names follow the rename.
    for (int i = 0; i < List1->count(); ++i)
        if (List1->item(i)->text() == old_name) {
            List1->item(i)->setText(new_text);
            break;
        }
    return new_text;
}

void frmapri::mnuelimina_Click() {
    std::optional<ListedSystem> s = selected();
    if (!s || refused_while_importing()) return;
    if (MsgBox(tr_text("La Scommessa scelta sarà eliminata. Confermi?"), qd::ui::vbYesNo) != qd::ui::vbYes) return;
    try {
        listed_store().remove(s->name, s->kind);
    } catch (const std::exception&) {
        tell_system_failure(SystemOperation::Delete, s->name, std::current_exception());
    }
    refresh();
}

void frmapri::mnututti_Click() {
    if (refused_while_importing()) return;
    if (MsgBox(tr_text("Questa operazione eliminerà tutti i sistemi in memoria. Confermi?"), qd::ui::vbYesNo) !=
        qd::ui::vbYes)
        return;
    qd::ui::HourglassPointer wait;
    try {
        listed_store().remove_all();
    } catch (const std::exception&) {
        tell_system_failure(SystemOperation::DeleteAll, {}, std::current_exception());
    }
    refresh();
}

// ---- import and send ----------------------------------------------------------------

namespace {
std::string with_separator(QString folder) {
    if (!folder.endsWith('/') && !folder.endsWith('\\')) folder += '/';
    return folder.toStdString();
}
}  // namespace

void frmapri::mnuimporta_Click() {
    const QString folder = qd::ui::choose_folder(
        QStringLiteral("Selezionare la cartella in cui si trova la Scommessa che si vuole importare e cliccare su Ok."),
        qd::ui::program_folder(), this);
    if (folder.isEmpty()) return;
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    // The systems folder itself never moves: the manager lists the chosen
    // folder as it stands, and only reads it.
    model_.listed_folder = with_separator(folder);
    model_.importing = true;
    set_list_commands();
    ListView1->clear_items();
    List1->clear();
    trova_sistemi();
    picimporta->show();
    picimporta->raise();
    Picture2->hide();
    Picture3->hide();
    qd::ui::do_events();
}

void frmapri::cmdimporta_Click() {
    std::optional<ListedSystem> s = selected();
    if (!s || !model_.importing) return;
    SystemStore systems = systems_store();
    const std::filesystem::path source = listed_store().file_of(s->name, s->kind);
    // Read once, as the opening reads it: only a system that opens, under a
    // name the list holds, is copied. A refused one is told once and
    // nothing is written; the import goes on for another choice.
    std::string bytes;
    try {
        bytes = qd::rt::read_file_bytes(source.string());
        std::error_code ec;
        const auto written = std::filesystem::last_write_time(source, ec);
        check_import(s->name, s->kind, bytes, mod_var::archive_folder,
                     ec ? std::nullopt : std::optional<std::filesystem::file_time_type>(written));
    } catch (const std::exception&) {
        tell_system_failure(SystemOperation::Import, s->name, std::current_exception());
        return;
    }
    if (!may_copy(systems, source, *s, SystemOperation::Import)) return;
    picduplica->show();
    frmduplica->show();
    qd::ui::do_events();
    try {
        systems.import_from(model_.listed_folder, s->name, s->kind, bytes);
    } catch (const std::exception&) {
        tell_system_failure(SystemOperation::Import, s->name, std::current_exception());
    }
    reopen_manager();
}

void frmapri::mnuinvia_Click() {
    std::optional<ListedSystem> s = selected();
    if (!s) return;
    const QString folder = qd::ui::choose_folder(QStringLiteral("Seleziona il percorso di destinazione e clicca su Ok"),
                                                 qd::ui::program_folder(), this);
    if (folder.isEmpty()) return;
    const std::string destination = with_separator(folder);
    SystemStore listed = listed_store();
    if (!may_copy(SystemStore(destination), listed.file_of(s->name, s->kind), *s, SystemOperation::Copy)) return;
    {
        qd::ui::HourglassPointer wait;
        picduplica->show();
        frmduplica->show();
        qd::ui::do_events();
        try {
            listed.send_to(destination, s->name, s->kind);
        } catch (const std::exception&) {
            tell_system_failure(SystemOperation::Copy, s->name, std::current_exception());
        }
    }
    reopen_manager();
}

void register_frmapri() {
    qd::shell::ui::register_window_factory("frmapri", [](QWidget*) -> QWidget* { return new frmapri(); });
}

}  // namespace qd::systems::ui
