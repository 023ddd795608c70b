#include "shell/ui/MDIForm1.h"

#include "platform/print/printer_service.h"
#include "platform/ui/forms.h"
#include "platform/print/page_header.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "archives/offered_seasons.h"
#include "platform/runtime/dates.h"
#include "shell/mod_var.h"
#include "shell/startup.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/Form_handicap.h"
#include "shell/ui/form_ProgressBar.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "shell/window_helpers.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QScrollArea>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include <filesystem>
#include <utility>

using qd::shell::ui::set_caption;
using qd::shell::ui::tr_text;

namespace {

MDIForm1* g_instance = nullptr;

QString qs(const std::string& s)
{
    return QString::fromStdString(s);
}

// A control of a loaded window by its name; for a control array element the
// names "Name_i" and "Name(i)". A control the window lacks is reported as a
// missed target (window_registry.h) and the step is skipped.
QWidget* control(QWidget* window, const QString& name, int index = -1)
{
    if (!window) return nullptr;
    if (index < 0) return qd::shell::ui::named_control(window, name);
    for (const QString& n : {name + "_" + QString::number(index), name + "(" + QString::number(index) + ")"})
        if (auto* w = window->findChild<QWidget*>(n)) return w;
    qd::shell::ui::report_missed_target(
        QStringLiteral("%1 has no control %2(%3)").arg(window->objectName(), name).arg(index));
    return nullptr;
}

void set_visible(QWidget* w, bool on)
{
    if (w) w->setVisible(on);
}

void unload_window(QWidget* w)
{
    if (!w) return;
    if (auto* f = qobject_cast<qd::ui::Form*>(w)) {
        f->Unload();
    } else {
        w->close();
        w->deleteLater();
    }
}

// Runs a window's initialisation with the argument true; when it fails the
// half-initialised window is unloaded and the error goes on to the handler.
void init_or_unload(QWidget* w, const char* procedure)
{
    try {
        qd::shell::ui::call_procedure(w, procedure, true);
    } catch (...) {
        unload_window(w);
        throw;
    }
}

QWidget* loaded_window(const QString& name)
{
    return qd::ui::find_form(name);
}

// Shows the loaded window of that name, loading it first when it is not.
void show_window(const QString& name)
{
    QWidget* w = loaded_window(name);
    if (!w) w = qd::shell::ui::create_window(name);
    if (w) {
        if (auto* sub = qd::ui::window_frame(w)) sub->show();
        w->show();
    }
}

// The Archivi command of an archive window that has a creation window. While
// the creation window is open, the archive window stays hidden behind it (the
// creation window shows it again or opens it afresh as it ends): the creation
// window comes to the front instead. Otherwise the archive window is shown,
// loaded first when it is not, and comes to the front.
void show_archive_window(const QString& archive, const QString& creation)
{
    QWidget* w = loaded_window(creation);
    if (!w) {
        show_window(archive);
        w = loaded_window(archive);
    }
    if (!w) return;
    QMdiSubWindow* sub = qd::ui::mdi_frame_of(w);
    if (sub) sub->show();
    w->show();
    if (sub && sub->mdiArea()) sub->mdiArea()->setActiveSubWindow(sub);
}

// The top-level menu titles that get four trailing blanks after translation.
bool is_widened_title(const QString& caption)
{
    static const QStringList titles = {
        "    &Archivi", "    &File", "    &Gestione Scommesse", "    &Pronostici",
        "    &Risultati in Tempo Reale", "    G&uida", "    &Archives", "    &Betting Management",
        "    &Predictions", "    &Live Results", "    &Guide",
        QString(qd::shell::web::kCompanionCaption).trimmed().prepend("    ")};
    return titles.contains(caption);
}

}  // namespace

MDIForm1::MDIForm1(QWidget* parent) : QMainWindow(parent)
{
    g_instance = this;
    setObjectName("MDIForm1");
    setWindowTitle("Quadrivo Orbis 2012");
    auto* central = new QWidget(this);
    auto* layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);
    build_strips();
    layout->addWidget(Picture1);
    layout->addWidget(Pct_big);
    mdiArea = new QMdiArea(central);
    mdiArea->setObjectName("mdiArea");
    mdiArea->setBackground(palette().brush(QPalette::Dark));
    layout->addWidget(mdiArea, 1);
    qd::ui::set_main_window(this, mdiArea);

    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(30000);
    // Timers are handlers too: a failing hook is reported once and its timer stops.
    connect(Timer1, &QTimer::timeout, this, [this] {
        if (on_update_check && !qd::shell::ui::run_handler(this, on_update_check)) Timer1->stop();
    });
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(1000);
    connect(Timer2, &QTimer::timeout, this, [this] {
        if (on_update_blink && !qd::shell::ui::run_handler(this, on_update_blink)) Timer2->stop();
    });

    build_menus();
    // The three main menus follow the loaded windows.
    qd::ui::set_loaded_forms_observer([] {
        if (MDIForm1* main = MDIForm1::instance()) main->update_main_menus();
    });
    // A child window with a menu bar of its own (window_registry.h,
    // own_menu_bar: one disabled blank title) stands in for the main menus
    // while it is the active child; the main menus come back as they were.
    child_menu_title = menuBar()->addAction(QStringLiteral(" "));
    child_menu_title->setObjectName("child_menu_title");
    child_menu_title->setProperty("qd_no_translate", true);  // blanks
    child_menu_title->setEnabled(false);
    child_menu_title->setVisible(false);
    // The swap follows the active child and is undone as soon as that child
    // is unloaded, even when no other child becomes active after it.
    connect(mdiArea, &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* sub) {
        // The client area maximises the window made active after a maximised
        // one; a window without a maximise button keeps its frame as the user
        // left it (nothing would give it back).
        if (sub && sub->isMaximized() && !sub->windowFlags().testFlag(Qt::WindowMaximizeButtonHint)) sub->showNormal();
        update_main_menus();
    });
    // Ctrl+F6 and Ctrl+Shift+F6 go to the next and the previous child
    // window, as Ctrl+Tab and Ctrl+Shift+Tab do.
    auto* next_window = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F6), this);
    next_window->setObjectName("next_window");
    connect(next_window, &QShortcut::activated, mdiArea, &QMdiArea::activateNextSubWindow);
    auto* previous_window = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), this);
    previous_window->setObjectName("previous_window");
    connect(previous_window, &QShortcut::activated, mdiArea, &QMdiArea::activatePreviousSubWindow);
    // Ctrl+F4 closes the active child window as its close box does: its
    // question first, its unloading a command of its own.
    auto* close_window = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), this);
    close_window->setObjectName("close_window");
    connect(close_window, &QShortcut::activated, this, [this] {
        qd::shell::ui::run_handler(this, [this] {
            if (QMdiSubWindow* sub = mdiArea->activeSubWindow()) sub->close();
        });
    });
    initialize();
    update_main_menus();
}

MDIForm1::~MDIForm1()
{
    // The menu bar goes before the client area: no more menu swaps.
    if (mdiArea) disconnect(mdiArea, &QMdiArea::subWindowActivated, this, nullptr);
    if (g_instance == this) {
        qd::ui::set_loaded_forms_observer({});
        g_instance = nullptr;
        qd::ui::set_main_window(nullptr, nullptr);
    }
}

MDIForm1* MDIForm1::instance()
{
    return g_instance;
}

void MDIForm1::build_strips()
{
    // Notice strip: light orange, its dark orange text blinking.
    Picture1 = new QWidget(this);
    Picture1->setObjectName("Picture1");
    Picture1->setFixedHeight(qd::ui::twips_to_px(375));
    Picture1->setAttribute(Qt::WA_StyledBackground);
    Picture1->setStyleSheet("#Picture1 { background: rgb(255, 192, 128); }");
    Label1 = new QLabel("NUOVO AGGIORNAMENTO ARCHIVI DISPONIBILE", Picture1);
    Label1->setObjectName("Label1");
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setStyleSheet("color: rgb(192, 64, 0); background: transparent;");
    QFont notice_font("MS Sans Serif");
    notice_font.setPointSizeF(9.75);
    notice_font.setBold(true);
    Label1->setFont(notice_font);
    Label1->setGeometry(0, 0, qd::ui::twips_to_px(6255), qd::ui::twips_to_px(375));
    Picture1->hide();

    // Progress strip: navy; the growing box (window colour) holds the same
    // centred text in navy, so the bar seems to fill under a white text.
    Pct_big = new QWidget(this);
    Pct_big->setObjectName("Pct_big");
    Pct_big->setFixedHeight(qd::ui::twips_to_px(315));
    Pct_big->setAttribute(Qt::WA_StyledBackground);
    Pct_big->setStyleSheet("#Pct_big { background: rgb(0, 0, 128); }");
    QFont progress_font("Arial");
    progress_font.setPointSizeF(9.75);
    progress_font.setBold(true);
    lblprogress[1] = new QLabel("Download Aggiornamento.", Pct_big);
    lblprogress[1]->setObjectName("lblprogress_1");
    lblprogress[1]->setStyleSheet("color: white; background: transparent;");
    lblprogress[1]->setFont(progress_font);
    lblprogress[1]->setAlignment(Qt::AlignCenter);
    pct_small = new QWidget(Pct_big);
    pct_small->setObjectName("pct_small");
    pct_small->setAttribute(Qt::WA_StyledBackground);
    pct_small->setStyleSheet("#pct_small { background: palette(base); }");
    lblprogress[0] = new QLabel("Label2", pct_small);
    lblprogress[0]->setObjectName("lblprogress_0");
    lblprogress[0]->setProperty("qd_no_translate", true);  // the update writes its text
    lblprogress[0]->setStyleSheet("color: rgb(0, 0, 128); background: transparent;");
    lblprogress[0]->setFont(progress_font);
    lblprogress[0]->setAlignment(Qt::AlignCenter);
    Pct_big->hide();
}

void MDIForm1::build_menus()
{
    QMenuBar* bar = menuBar();
    auto cmd = [this](QMenu* menu, const char* name, const char* caption, void (MDIForm1::*slot)()) {
        QAction* a = menu->addAction(QString::fromUtf8(caption));
        a->setObjectName(name);
        // The connection is the boundary: what the command lets out is reported.
        connect(a, &QAction::triggered, this, [this, slot] { qd::shell::ui::run_handler(this, [&] { (this->*slot)(); }); });
        return a;
    };
    auto top = [bar](const char* name, const char* caption) {
        QMenu* m = bar->addMenu(QString::fromUtf8(caption));
        m->setObjectName(name);
        m->menuAction()->setObjectName(QString(name) + "_title");
        return m;
    };

    mnufile = top("mnufile", "    &File   ");
    mnuapri = cmd(mnufile, "mnuapri", "&Apri Scommessa", &MDIForm1::mnuapri_Click);
    mnunuovasc = cmd(mnufile, "mnunuovasc", "&Nuova Scommessa Calcio", &MDIForm1::mnusccalcio_Click);
    mnunuovascF1 = cmd(mnufile, "mnunuovascF1", "Nuova Scommessa &Formula 1", &MDIForm1::mnuscformula1_Click);
    mnufile->addSeparator();
    mnuhandicap = cmd(mnufile, "mnuhandicap", "Configurazione Handicap", &MDIForm1::mnuhandicap_Click);
    mnufile->addSeparator();
    mnuLingua = mnufile->addMenu("Lingua");
    mnuLingua->setObjectName("mnuLingua");
    mnuItaliano = cmd(mnuLingua, "mnuItaliano", "&Italiano", &MDIForm1::mnuItaliano_Click);
    mnuItaliano->setCheckable(true);
    mnuItaliano->setChecked(true);
    mnuInglese = cmd(mnuLingua, "mnuInglese", "I&nglese", &MDIForm1::mnuInglese_Click);
    mnuInglese->setCheckable(true);
    mnufile->addSeparator();
    mnuesci = cmd(mnufile, "mnuesci", "&Esci", &MDIForm1::mnuesci_Click);

    mnuarchivi = top("mnuarchivi", "    &Archivi   ");
    mnucampionato_crea = cmd(mnuarchivi, "mnucampionato_crea", "&Creazione Campionato",
                             &MDIForm1::mnucampionato_crea_Click);
    mnucampionato_seleziona = cmd(mnuarchivi, "mnucampionato_seleziona",
                                  "&Gestione  Campionato e Classifica",
                                  &MDIForm1::mnucampionato_seleziona_Click);
    mnuarchivi->addSeparator();
    mnucompetizioni = cmd(mnuarchivi, "mnucompetizioni", "&Creazione e Gestione Competizioni",
                          &MDIForm1::mnucompetizioni_Click);
    mnuarchivi->addSeparator();
    mnuformula1 = cmd(mnuarchivi, "mnuformula1", "Gestione Archivi &Formula 1 e Motomondiale",
                      &MDIForm1::mnuformula1_Click);
    mnuarchivi->addSeparator();
    mnuaggiorna = cmd(mnuarchivi, "mnuaggiorna", "Aggiorna archivi &on line", &MDIForm1::mnuaggiorna_Click);
    mnuNotificaAggiornamenti = cmd(mnuarchivi, "mnuNotificaAggiornamenti", "Notifica aggiornamento &archivi",
                                   &MDIForm1::mnuNotificaAggiornamenti_Click);
    mnuNotificaAggiornamenti->setCheckable(true);
    mnuNotificaAggiornamenti->setChecked(true);

    mnu_quadrivo = top("mnu_quadrivo", "    &Gestione Scommesse   ");
    mnusccalcio = cmd(mnu_quadrivo, "mnusccalcio", "&Calcio", &MDIForm1::mnusccalcio_Click);
    mnuscformula1 = cmd(mnu_quadrivo, "mnuscformula1", "&Formula 1 e Motomondiale",
                        &MDIForm1::mnuscformula1_Click);

    mnucompanion = bar->addAction(QString::fromUtf8(qd::shell::web::kCompanionCaption));
    mnucompanion->setObjectName("mnucompanion");
    connect(mnucompanion, &QAction::triggered, this,
            [this] { qd::shell::ui::run_handler(this, [this] { companion_Click(); }); });

    mnuguida = top("mnuguida", "    G&uida   ");
    mnugiudalinea = cmd(mnuguida, "mnugiudalinea", "&Guida in linea", &MDIForm1::mnugiudalinea_Click);
    mnuprimoutilizzo = cmd(mnuguida, "mnuprimoutilizzo", "Guida &primo utilizzo",
                           &MDIForm1::mnuprimoutilizzo_Click);
    mnuinfo = cmd(mnuguida, "mnuinfo", "&Info", &MDIForm1::mnuinfo_Click);
    mnuguida->addSeparator();
    mnulink = cmd(mnuguida, "mnulink", qd::shell::web::kMakerName, &MDIForm1::mnulink_Click);
    mnulink->setProperty("qd_no_translate", true);

    mnupronostici = top("mnupronostici", "    &Pronostici   ");
    mnuAlta = cmd(mnupronostici, "mnuAlta", "Probabilità &Alta", &MDIForm1::mnuAlta_Click);
    mnuMedia = cmd(mnupronostici, "mnuMedia", "Probabilità &Medio/Alta", &MDIForm1::mnuMedia_Click);

    RisultatiTempoReale = bar->addAction("    &Risultati in Tempo Reale   ");
    RisultatiTempoReale->setObjectName("RisultatiTempoReale");
    connect(RisultatiTempoReale, &QAction::triggered, this,
            [this] { qd::shell::ui::run_handler(this, [this] { RisultatiTempoReale_Click(); }); });
}

void MDIForm1::initialize()
{
    if (mod_var::source_language.empty()) mod_var::source_language = "italiano";
    qd::shell::ui::translate_captions(this, false);
    for (QAction* a : menuBar()->actions()) {
        if (a->isSeparator()) continue;
        if (is_widened_title(a->text())) {
            a->setText(a->text() + "    ");
            qd::shell::ui::caption_shown(a);
        }
    }
    mnuprimoutilizzo->setVisible(mod_var::current_language == "italiano");
    setWindowTitle(qs(mod_var::program_title()));
    set_update_caption();
}

void MDIForm1::set_update_caption()
{
    try {
        if (auto date = qd::shell::last_update_date(mod_var::program_folder))
            mnuaggiorna->setText(qs(qd::shell::update_menu_caption(*date)));
    } catch (...) {
    }
}

void MDIForm1::load()
{
    Skin1.ApplySkin(this);
    Skin1.ApplySkinControl(Pct_big);
    Skin1.ApplySkinControl(pct_small);
    auto files = qd::shell::load_main_window_files(mod_var::program_folder);
    if (files.language_read) {
        if (*files.language_read == "italiano") {
            mnuItaliano->setChecked(true);
            mnuInglese->setChecked(false);
        } else if (*files.language_read == "inglese") {
            mnuItaliano->setChecked(false);
            mnuInglese->setChecked(true);
        }
    }
    set_update_caption();
    if (files.nomess) {
        Timer1->stop();
        mnuNotificaAggiornamenti->setChecked(false);
    } else {
        Timer1->start();
    }
    Timer2->start();
}

void MDIForm1::closeEvent(QCloseEvent* e)
{
    // Unloading the main window ends the process. Every window holding
    // unsaved work asks its question first, once (the newest window first);
    // one answer to stay keeps every window as it was. A close asked while
    // the questions are on screen waits for them.
    if (closing_) {
        e->ignore();
        return;
    }
    closing_ = true;
    bool leave = false;
    // A command of the main window, as its menu commands are: a press that
    // comes while the questions show or the windows unload (a betting
    // window's do_events) starts nothing else, and a failure is told.
    qd::ui::run_handler(this, {}, [this, &leave] {
        // A window that refuses to go (or fails to) keeps the program
        // running, with what is still loaded.
        leave = qd::ui::leave_all(std::vector<qd::ui::Form*>(qd::ui::Forms()));
    });
    closing_ = false;
    if (!leave) {
        e->ignore();
        return;
    }
    e->accept();
    QApplication::quit();
}

QMdiSubWindow* MDIForm1::attach_child(QWidget* child)
{
    if (!child) return nullptr;
    if (auto* sub = qobject_cast<QMdiSubWindow*>(qd::ui::window_frame(child))) return sub;
    // Pop-ups and tool windows stay top-level (the window type, not a bit
    // test: every top-level window carries the Qt::Window bit of both masks).
    if (child->windowType() == Qt::Popup || child->windowType() == Qt::Tool) return nullptr;
    const bool was_visible = child->isVisible();
    const bool frameless = child->windowFlags().testFlag(Qt::FramelessWindowHint);
    // The frame takes the window's title-bar buttons.
    const Qt::WindowFlags hints = child->windowFlags() & ~Qt::WindowType_Mask;
    QMdiSubWindow* sub = mdiArea->addSubWindow(new QWidget, frameless ? Qt::FramelessWindowHint : hints);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // The window sits in a scroll area in its frame: at least the size it
    // asks for, the frame within the client area.
    delete sub->widget();
    // Ctrl+F4 is the main window's key for the active child window: the
    // frame's own menu keeps its other keys, so the two never meet.
    if (QMenu* menu = sub->systemMenu())
        for (QAction* a : menu->actions()) {
            QList<QKeySequence> keys = a->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4)) > 0) a->setShortcuts(keys);
        }
    qd::ui::place_in_frame(sub, child);
    qd::ui::fit_window_frame(child, false);
    // Showing or hiding the window shows or hides its frame with it, so a
    // window's own Show works as in the original.
    child->installEventFilter(this);
    sub->setVisible(was_visible);
    return sub;
}

bool MDIForm1::eventFilter(QObject* watched, QEvent* e)
{
    // A child window's layout asked again (its content changed): once the
    // layout is done, the window grows to show it whole.
    if (e->type() == QEvent::LayoutRequest) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (w && w->property("qd_opened").toBool() && !w->property("qd_grow_pending").toBool() &&
            qd::ui::mdi_frame_of(w)) {
            w->setProperty("qd_grow_pending", true);
            QTimer::singleShot(0, w, [p = QPointer<QWidget>(w)] {
                if (!p) return;
                p->setProperty("qd_grow_pending", false);
                qd::ui::grow_window_frame_to_content(p);
            });
        }
    }
    if (e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) {
        auto* w = qobject_cast<QWidget*>(watched);
        if (auto* sub = w ? qd::ui::mdi_frame_of(w) : nullptr) {
            // The first showing sizes the frame for what the set-up filled in.
            if (e->type() == QEvent::ShowToParent && !w->property("qd_opened").toBool()) {
                w->setProperty("qd_opened", true);
                qd::ui::fit_window_frame(w, true);
                // A window its code placed beside another stays where it was put.
                if (!w->property("qd_keep_place").toBool()) qd::ui::step_off_open_windows(sub);
            }
            sub->setVisible(e->type() == QEvent::ShowToParent);
            // A hidden child's own menu bar no longer stands in for the main menus.
            update_main_menus();
        }
    }
    return QMainWindow::eventFilter(watched, e);
}

void MDIForm1::center_loaded_window(QWidget* child)
{
    if (!child) return;
    // The client area is the part under the menu bar and the strips.
    const float client_height = static_cast<float>(qd::ui::scale_height_twips(mdiArea));
    const float outer_width = static_cast<float>(qd::ui::px_to_twips(frameGeometry().width()));
    auto pos = qd::shell::menu_center_position(client_height, outer_width,
                                               static_cast<float>(qd::ui::width_twips(child)),
                                               static_cast<float>(qd::ui::height_twips(child)));
    qd::ui::set_top_twips(child, pos.top);
    qd::ui::set_left_twips(child, pos.left);
}

QWidget* MDIForm1::load_fresh(const QString& name)
{
    if (mod_dichiarazioni::is_form_loaded(name)) unload_window(loaded_window(name));
    return qd::shell::ui::create_window(name);
}

// --- menus -----------------------------------------------------------------

namespace {

// The text a main menu title had before it lost its Alt letter, given back
// when it shows enabled again.
constexpr const char* kTitleText = "qd_title_text";

// A caption without its Alt letter ("&&", a shown '&', stays).
QString without_mnemonic(const QString& caption)
{
    QString out;
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != '&') {
            out += caption[i];
        } else if (i + 1 < caption.size() && caption[i + 1] == '&') {
            out += QStringLiteral("&&");
            ++i;
        }
    }
    return out;
}

// A title hidden, or shown disabled, keeps no Alt letter: the bar would still
// claim it, and a button of the active window with that letter would only
// take the focus (or the bar would take the keys to a menu that cannot open)
// instead of the button being pressed. The letter comes back with the title.
void keep_alt_letter(QAction* title, bool keep)
{
    const QVariant text = title->property(kTitleText);
    if (keep) {
        if (!text.isValid()) return;
        title->setText(text.toString());
        title->setProperty(kTitleText, QVariant());
    } else if (!text.isValid()) {
        title->setProperty(kTitleText, title->text());
        title->setText(without_mnemonic(title->text()));
    }
}

}  // namespace

void MDIForm1::update_main_menus()
{
    if (child_menu_title && mdiArea) {
        const QMdiSubWindow* sub = mdiArea->activeSubWindow();
        // The child sits in its frame's scroll area.
        const QWidget* child = qd::ui::window_in_frame(sub);
        if (!child && sub) child = sub->widget();
        const auto* form = qobject_cast<const qd::ui::Form*>(child);
        const QString title = qd::shell::ui::own_menu_title(child);
        const bool own = !title.isEmpty() && (!form || form->is_loaded()) && sub->isVisible();
        if (own) {
            // The titles shown now are the ones that come back.
            for (QAction* a : menuBar()->actions())
                if (a != child_menu_title && a->isVisible()) {
                    a->setVisible(false);
                    menus_under_child_title_.push_back(a);
                }
            child_menu_title->setText(title);
        } else {
            for (const QPointer<QAction>& a : menus_under_child_title_)
                if (a) a->setVisible(true);
            menus_under_child_title_.clear();
        }
        child_menu_title->setVisible(own);
    }
    bool enabled = main_menu_holds_ == 0;
    for (qd::ui::Form* f : qd::ui::Forms())
        if (enabled && qd::shell::ui::disables_main_menus(f)) enabled = false;
    for (QMenu* m : {mnufile, mnuarchivi, mnu_quadrivo}) {
        if (!m) continue;
        m->menuAction()->setEnabled(enabled);  // the title in the menu bar
        m->setEnabled(enabled);
    }
    for (QAction* a : menuBar()->actions())
        if (a != child_menu_title && !a->isSeparator()) keep_alt_letter(a, a->isVisible() && a->isEnabled());
}

bool MDIForm1::main_menus_enabled() const
{
    // The menu itself: its title in the bar also reads disabled while a
    // child's own menu bar stands in for it.
    return mnufile && mnufile->isEnabled();
}

MDIForm1::MainMenusHold::MainMenusHold(MDIForm1* main) : main_(main)
{
    if (!main_) return;
    ++main_->main_menu_holds_;
    main_->update_main_menus();
}

MDIForm1::MainMenusHold::~MainMenusHold()
{
    if (!main_) return;
    --main_->main_menu_holds_;
    main_->update_main_menus();
}

// --- commands ----------------------------------------------------------------

void MDIForm1::mnuapri_Click()
{
    // The list shows alone: every other window closes first, each asking
    // about its unsaved work; when the user stays with one, every window
    // stays as it was and the list does not open.
    if (!qd::ui::leave_all(std::vector<qd::ui::Form*>(qd::ui::Forms()))) return;
    setCursor(Qt::WaitCursor);
    qd::ui::RedrawFreeze freeze(this);
    QWidget* w = qd::shell::ui::create_window("frmapri");
    if (w) {
        if (auto* f = qobject_cast<qd::ui::Form*>(w)) f->setTag("apri");
        w->setProperty("Tag", "apri");
        qd::shell::ui::call_procedure(w, "iniz_frmapri");
        qd::ui::do_events();
        if (auto* sub = qd::ui::window_frame(w)) sub->show();
        w->show();
    }
    unsetCursor();
    qd::ui::do_events();
}

void MDIForm1::mnuhandicap_Click()
{
    qd::ui::RedrawFreeze freeze(this);
    auto* w = qobject_cast<Form_handicap*>(loaded_window("Form_handicap"));
    if (!w) {
        w = new Form_handicap(this);
        attach_child(w);
    }
    if (auto* sub = qd::ui::window_frame(w)) sub->show();
    w->show();
    qd::ui::do_events();
}

void MDIForm1::language_switch(const char* language)
{
    mod_var::switch_language(language);
    qd::shell::ui::load_toolkit_translations();
    const bool it = mod_var::current_language == "italiano";
    mnuItaliano->setChecked(it);
    mnuInglese->setChecked(!it);
    // The titles are translated with their Alt letters; those of titles
    // that show disabled go again afterwards.
    for (QAction* a : menuBar()->actions())
        if (a != child_menu_title && !a->isSeparator()) keep_alt_letter(a, true);
    initialize();
    // Every open window is translated again, whole: its captions from their
    // Italian sources, then the texts it sets itself.
    for (qd::ui::Form* f : std::vector<qd::ui::Form*>(qd::ui::Forms())) {
        qd::shell::ui::translate_captions(f);
        f->translate_texts();
    }
    update_main_menus();
}

void MDIForm1::mnuItaliano_Click()
{
    language_switch("italiano");
}

void MDIForm1::mnuInglese_Click()
{
    language_switch("inglese");
}

void MDIForm1::mnuesci_Click()
{
    close();
}

void MDIForm1::mnucampionato_crea_Click()
{
    qd::ui::HourglassPointer hourglass;
    qd::ui::RedrawFreeze freeze(this);
    QWidget* w = load_fresh("frmcampionati");
    if (!w) return;
    init_or_unload(w, "iniz_cmpionati");
    QWidget* pic_campionato = control(w, "pic_campionato");
    QWidget* pic_crea = control(w, "pic_crea");
    QWidget* picbutton = control(w, "picbutton");
    set_visible(pic_campionato, false);
    set_visible(pic_crea, true);
    if (pic_crea && picbutton) {
        using namespace qd::ui;
        set_top_twips(picbutton, top_twips(pic_crea) + height_twips(pic_crea) + 50);
        set_left_twips(picbutton, left_twips(pic_crea) + width_twips(pic_crea) - width_twips(picbutton));
        set_height_twips(w, top_twips(picbutton) + height_twips(picbutton) + 500);
        set_width_twips(w, 3 * left_twips(pic_crea) + width_twips(pic_crea));
    }
    if (QWidget* c = control(w, "Command1")) set_caption(c, "&Crea");
    // The first league is chosen; its choice (the window's own handler) sets
    // the team count and match days it proposes. The panel then opens on 15
    // teams and 27 match days.
    if (auto* c = qobject_cast<QComboBox*>(control(w, "cmbserie")); c && c->count() > 0) {
        if (c->currentIndex() == 0) qd::shell::ui::call_procedure(w, "cmbserie_Click");
        else c->setCurrentIndex(0);
    }
    for (const auto& [name, count] : {std::pair{"cmbsquadre", "15"}, std::pair{"cmbGiornate", "27"}})
        if (auto* c = qobject_cast<QComboBox*>(control(w, name))) {
            const int i = c->findText(count);
            if (i >= 0) c->setCurrentIndex(i);
            else if (c->isEditable()) c->setEditText(count);
        }
    if (auto* c = qobject_cast<QComboBox*>(control(w, "Cmbstagione"))) {
        c->clear();
        for (const std::string& season : qd::archives::league_creation_seasons(qd::rt::today()))
            c->addItem(QString::fromStdString(season));
        c->setCurrentIndex(0);
    }
    // Centred at the size its layout took.
    mod_dichiarazioni::center_in_main_window(w);
    if (auto* sub = qd::ui::window_frame(w)) sub->show();
    w->show();
    qd::ui::do_events();
}

void MDIForm1::mnucampionato_seleziona_Click()
{
    qd::ui::HourglassPointer hourglass;
    qd::ui::RedrawFreeze freeze(this);
    QWidget* w = load_fresh("frmcampionati");
    if (!w) return;
    init_or_unload(w, "iniz_cmpionati");
    // Centred at the size the open league gave it.
    mod_dichiarazioni::center_in_main_window(w);
    if (auto* sub = qd::ui::window_frame(w)) sub->show();
    w->show();
    qd::ui::do_events();
}

void MDIForm1::mnucompetizioni_Click()
{
    qd::ui::RedrawFreeze freeze(this);
    show_archive_window("Form_coppa", "Form_coppa2");
    qd::ui::do_events();
}

void MDIForm1::mnuformula1_Click()
{
    qd::ui::RedrawFreeze freeze(this);
    show_archive_window("Form_f1", "Form_f1a");
    qd::ui::do_events();
}

void MDIForm1::mnuaggiorna_Click()
{
    if (on_update_command) on_update_command();
}

void MDIForm1::crea_progress()
{
    if (on_create_progress) {
        on_create_progress();
        return;
    }
    Pct_big->show();
}

void MDIForm1::mnuNotificaAggiornamenti_Click()
{
    if (on_update_notifications) {
        on_update_notifications(mnuNotificaAggiornamenti->isChecked());
        return;
    }
    const QString marker = QString::fromStdString(qd::shell::file_in(mod_var::program_folder, "nomess"));
    if (mnuNotificaAggiornamenti->isChecked()) {
        // The action was unchecked and is now checked: the check runs again.
        QFile::remove(marker);
        Timer1->start();
    } else {
        QFile f(marker);
        if (f.open(QIODevice::WriteOnly)) f.close();
        Timer1->stop();
        Picture1->hide();
    }
}

void MDIForm1::mnusccalcio_Click()
{
    // A new football analysis, never the rest of a predictions command.
    mod_var::prediction_level.clear();
    QPointer<QWidget> chooser;
    {
        qd::ui::RedrawFreeze freeze(this);
        setWindowTitle(qs(mod_var::program_title()));
        chooser = qd::shell::ui::create_window("Form_scelta_camp");
        if (!chooser) return;
        if (QWidget* l = control(chooser, "Label2", 0)) {
            set_caption(l, QString::fromUtf8("Elaborazione Archivi ..."));
            l->setVisible(true);
        }
        set_visible(control(chooser, "Picture6"), true);
        if (QWidget* p = control(chooser, "Pic_progress")) p->raise();
        if (auto* sub = qd::ui::window_frame(chooser)) sub->show();
        chooser->show();
        qd::ui::do_events();
    }
    qd::ui::HourglassPointer hourglass;
    qd::ui::do_events();
    qd::shell::ui::call_procedure(chooser, "campionati_tutti");
    qd::shell::ui::call_procedure(chooser, "carica_combo_scelta_giornata");

    qd::ui::RedrawFreeze freeze(this);
    if (QWidget* bet = qd::shell::ui::create_window("frmquadrivo")) {
        Skin2.ApplySkin(bet);
        // Its one frame of Frame2 is the scroll strip Frame2(1).
        if (QWidget* c = control(bet, "Frame2", 1)) Skin2.ApplySkinControl(c);
        if (QWidget* c = control(bet, "HScroll1")) Skin2.ApplySkinControl(c);
        qd::shell::ui::call_procedure(bet, "iniz");
        center_loaded_window(bet);
    }
    qd::ui::do_events();
}

void MDIForm1::mnuscformula1_Click()
{
    {
        qd::ui::RedrawFreeze freeze(this);
        setWindowTitle(qs(mod_var::program_title()));
        QWidget* picker = qd::shell::ui::create_window("Form_f1e");
        if (!picker) return;
        if (auto* sub = qd::ui::window_frame(picker)) sub->show();
        picker->show();
        qd::ui::do_events();
    }
    qd::ui::HourglassPointer hourglass;
    qd::ui::do_events();
    qd::ui::RedrawFreeze freeze(this);
    if (QWidget* bet = qd::shell::ui::create_window("Form_f1g")) {
        Skin2.ApplySkin(bet);
        if (QWidget* c = control(bet, "Frame1")) Skin2.ApplySkinControl(c);
        qd::shell::ui::call_procedure(bet, "iniz_f1");
        center_loaded_window(bet);
    }
    qd::ui::do_events();
}

bool MDIForm1::leave_open_analysis()
{
    // Every window that keeps the main menus disabled (an analysis, its
    // betting and decomposition windows, an archive or handicap window), and
    // the windows shown over a betting window (predictions, pyramid, team
    // results): each asks about its unsaved work, then all go, or none.
    static const QStringList over_betting = {"frm_pronostici", "Form_piramide", "frmCasaFuoricasa",
                                             "home_results_window", "away_results_window"};
    std::vector<qd::ui::Form*> open;
    for (qd::ui::Form* f : qd::ui::Forms())
        if (qd::shell::ui::disables_main_menus(f) || over_betting.contains(f->objectName())) open.push_back(f);
    if (open.empty()) return true;
    if (!qd::ui::may_leave_all(open)) return false;
    qd::ui::RedrawFreeze freeze(this);
    const bool gone = qd::ui::unload_after_asking(open);
    qd::ui::do_events();
    return gone;
}

void MDIForm1::predictions(const char* level)
{
    // A predictions run is a new analysis with a betting window of its own,
    // which it searches into: the analysis on screen goes first (its unsaved
    // work asked about), so that no second betting window or chooser is
    // loaded beside it and no search meets its open working table.
    if (!leave_open_analysis()) return;
    QPointer<QWidget> chooser;
    {
        qd::ui::RedrawFreeze freeze(this);
        setWindowTitle(qs(mod_var::program_title()));
        auto* busy = new form_ProgressBar(this);
        busy->show();
        mod_var::prediction_level = level;
        chooser = qd::shell::ui::create_window("Form_scelta_camp");
        if (!chooser) {
            busy->Unload();
            mod_var::prediction_level.clear();
            return;
        }
        set_caption(chooser, "Pronostici");
        if (QWidget* l = control(chooser, "Label2", 0)) {
            set_caption(l, QString::fromUtf8("Elaborazione Archivi ..."));
            l->setVisible(true);
        }
        set_visible(control(chooser, "Frame_comp"), false);
        if (QWidget* p = control(chooser, "Pic_progress")) p->raise();
        // The chooser, loaded while a predictions level is pending, lays
        // itself out compact (the date group, the progress line, "Esci" and
        // "CALCOLO"); its frame takes that size, centred.
        center_loaded_window(chooser);
        qd::ui::do_events();
        qd::ui::set_hourglass_pointer();
        qd::ui::do_events();
        qd::shell::ui::call_procedure(chooser, "campionati_tutti");
        qd::shell::ui::call_procedure(chooser, "carica_combo_scelta_giornata");
        set_visible(control(chooser, "Option1", 0), false);
        busy->Unload();
        if (chooser) {
            if (auto* sub = qd::ui::window_frame(chooser)) sub->show();
            chooser->show();
        }
    }
    qd::ui::RedrawFreeze freeze(this);
    if (QWidget* bet = qd::shell::ui::create_window("frmquadrivo")) {
        Skin2.ApplySkin(bet);
        // Its one frame of Frame2 is the scroll strip Frame2(1).
        if (QWidget* c = control(bet, "Frame2", 1)) Skin2.ApplySkinControl(c);
        if (QWidget* c = control(bet, "HScroll1")) Skin2.ApplySkinControl(c);
        qd::shell::ui::call_procedure(bet, "iniz");
        center_loaded_window(bet);
    }
    qd::ui::set_normal_pointer();
    qd::ui::do_events();
}

void MDIForm1::mnuAlta_Click()
{
    predictions("Alta");
}

void MDIForm1::mnuMedia_Click()
{
    predictions("Media");
}

void MDIForm1::open_page(const QString& url)
{
    try {
        qd::ui::open_url(url);
    } catch (...) {
        // Pages and programs opened from the menu ignore every failure.
    }
}

// A program of the program folder that cannot be started is said, with its
// name, instead of leaving the menu command without an effect.
void MDIForm1::start_folder_program(const char* file_name)
{
    bool started = false;
    try {
        started = qd::ui::start_program_in_folder(QString::fromUtf8(file_name));
    } catch (...) {
    }
    if (!started)
        qd::ui::MsgBox(tr_text("Impossibile avviare il programma") + " " + QString::fromUtf8(file_name) + ": " +
                           tr_text("non si trova nella cartella del programma."),
                       qd::ui::vbExclamation, {}, this);
}

void MDIForm1::companion_Click()
{
    start_folder_program(qd::shell::web::kCompanionProgram);
}

void MDIForm1::mnugiudalinea_Click()
{
    if (mod_var::current_language == "italiano") {
        start_folder_program(qd::shell::web::kHelpProgram);
    } else {
        open_page(qd::shell::web::kEnglishManual);
    }
}

void MDIForm1::mnuprimoutilizzo_Click()
{
    open_page(qd::shell::web::kFirstUseGuide);
}

void MDIForm1::mnuinfo_Click()
{
    auto* about = qobject_cast<frmSplash*>(loaded_window("frmSplash"));
    if (!about) about = new frmSplash(frmSplash::Mode::About);
    // The About window takes the focus: its keys (and the window manager's
    // close) reach it, not the main window under it.
    about->show();
    about->raise();
    about->activateWindow();
}

void MDIForm1::mnulink_Click()
{
    open_page(mod_var::current_language == "italiano" ? qd::shell::web::kHomeItalian
                                                       : qd::shell::web::kHomeEnglish);
}

void MDIForm1::RisultatiTempoReale_Click()
{
    open_page(qd::shell::web::kLiveResults);
}

void MDIForm1::goto_quadrivo_HP()
{
    open_page(qd::shell::web::kProductPage);
}

void MDIForm1::intestazione_licenza(bool portrait)
{
    qd::printing::intestazione_licenza(qd::print::printer(), portrait,
                                       [](const std::string& text) { return mod_var::translate_text(text); });
}

void MDIForm1::centraincolonna(const std::string& text, float x, float x1, float, float y)
{
    try {
        qd::print::PrintSurface& p = qd::print::printer();
        p.set_current_y(y);
        p.set_current_x(static_cast<double>(x) + x1);
        p.print(text);
    } catch (...) {
    }
}
