/*
 * Creates a new cup archive from a season and a competition name, then hands the user back to the
 * cup archive window. The constructor fills both boxes and the list of saved archives. Confirming
 * checks a typed name, compares the choice with the listed archives, creates the file, and closes
 * the window only when all of that succeeded. Cancelling shows the hidden archive window again, or
 * opens a new one when it is gone. Both buttons set closing_by_button_ before they unload, which
 * tells Form_Unload that the return has been taken care of.
 */
#include "archives/ui/Form_coppa2.h"

#include <QTimer>

#include "archives/catalogue_lists.h"
#include "archives/cup_archive.h"
#include "archives/league_database.h"
#include "platform/runtime/dates.h"
#include "platform/ui/guards.h"
#include "platform/ui/keyboard.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::archives::ui {

using namespace qd::ui;

namespace {

// Slots run through the handler boundary: nothing escapes into Qt.
template <class F>
void guarded(QWidget* w, F&& f) noexcept
{
    // With noexcept, an exception that got past run_handler would end the program instead of
    // unwinding through Qt's event code.
    qd::shell::ui::run_handler(w, std::forward<F>(f));
}

QString tr_it(std::string_view italian) { return shell::ui::tr_text(italian); }
QString title_2012() { return QString::fromStdString(mod_var::program_title()); }
std::string s(const QString& q) { return q.toStdString(); }

// Kept in Italian because it serves both as the source text for tr_it and as the value is_prompt
// compares with; the two uses have to stay the same string.
const char* const kPlaceholder = "Nome Competizione";

// Positions and sizes are in twips. The parent owns the label, so the members that point to it
// need no deletion.
QLabel* label(QWidget* parent, const char* name, const QString& text, double l, double t, double w, double h)
{
    auto* lb = new QLabel(text, parent);
    lb->setObjectName(name);
    move_twips(lb, l, t, w, h);
    return lb;
}

}  // namespace

Form_coppa2::Form_coppa2(QWidget* parent) : Form("Form_coppa2", parent)
{
    // A copy taken once: the window goes on working in this folder even if mod_var::archive_folder
    // changes later.
    archive_folder_ = mod_var::archive_folder;
    list_style_.kind = ArchiveKind::Cup;
    list_style_.rule = SeasonColumnRule::CreationWindow;
    // Its menu bar, `mnutemp` (one blank, disabled), stands in for the main menus while it is active.
    qd::shell::ui::own_menu_bar(this, QStringLiteral(" "));
    build_layout();
    qd::shell::ui::translate_captions(this);

    // Form_Load.
    if (auto* main = ::MDIForm1::instance()) main->Skin2.ApplySkin(this);
    // Read once, so that the seasons offered and the one preselected rest on the same day even
    // when the window opens around midnight.
    const rt::Date today = rt::today();
    for (int i = 0; i < archives::season_count(today); ++i)
        Cmbstagione->AddItem(QString::fromStdString(archives::season_text(i)));
    Cmbstagione->setListIndex(archives::default_season_index(today));
    // The competitions in the interface language; the name kept is the entry's own.
    for (std::string_view c : archives::offered_competitions)
        qd::shell::ui::add_combo_item(Combo2, QString::fromUtf8(c.data(), static_cast<int>(c.size())));
    // Indexes start at 0, so this preselects the second competition offered. chosen_name uses the
    // same index in offered_competitions, so the entries must stay in that order.
    Combo2->setListIndex(1);
    inizializza_griglia();
    // This call does not receive the list control; only carica_griglia fills it, so it has to come
    // second, here and after a creation.
    scrivi_lista();
    carica_griglia();
    mod_dichiarazioni::center_in_main_window(this);
}

void Form_coppa2::build_layout()
{
    setCaption("Creazione Archivi");
    // The competition box wide enough for the longest competition, the list of
    // saved archives beside it wide enough for its two columns.
    move_twips(this, 0, 0, 9280, 2655);
    Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    move_twips(Frame1, 0, 0, 9280, 2655);
    Frame1->setAutoFillBackground(true);
    QPalette pal = Frame1->palette();
    pal.setColor(QPalette::Window, QColor(0xD2, 0xD7, 0xF2));
    Frame1->setPalette(pal);

    Label1 = label(Frame1, "Label1", "&Stagione", 120, 60, 1700, 240);
    Cmbstagione = new ComboBox(Frame1);
    Cmbstagione->setObjectName("Cmbstagione");
    move_twips(Cmbstagione, 120, 300, 1700, 330);
    Label1->setBuddy(Cmbstagione);
    Label2 = label(Frame1, "Label2", "C&ompetizione", 1920, 60, 2900, 240);
    Combo2 = new ComboBox(Frame1);
    Combo2->setObjectName("Combo2");
    move_twips(Combo2, 1920, 300, 2900, 330);
    Label2->setBuddy(Combo2);
    connect(Combo2, &ComboBox::Click, this, [this] { guarded(this, [this] { Combo2_Click(); }); });
    // No position is given here: Combo2_Click lays the box over the competition box whenever it
    // shows it.
    txtcomp = new TextBox(Frame1);
    txtcomp->setObjectName("txtcomp");
    txtcomp->setFrame(false);
    txtcomp->hide();
    Label3 = label(Frame1, "Label3",
                   "Per creare un nuovo archivio selezionare la stagione e il nome della competizione e cliccare su "
                   "conferma. Se si sceglie ''ALTRO'' dall'elenco delle competizioni, si deve indicare il nome della "
                   "Coppa.",
                   120, 700, 4700, 900);
    Label3->setWordWrap(true);
    Label3->setStyleSheet("QLabel { font: 8.25pt \"Arial\"; color: rgb(0, 0, 128); }");
    cmdconferma = new QPushButton("&Conferma", Frame1);
    cmdconferma->setObjectName("cmdconferma");
    move_twips(cmdconferma, 120, 1650, 2050, 375);
    Command1 = new QPushButton("&Annulla", Frame1);
    Command1->setObjectName("Command1");
    move_twips(Command1, 2770, 1650, 2050, 375);
    connect(cmdconferma, &QPushButton::clicked, this, [this] { guarded(this, [this] { cmdconferma_Click(); }); });
    connect(Command1, &QPushButton::clicked, this, [this] { guarded(this, [this] { Command1_Click(); }); });
    // Escape leaves the creation as "Annulla" does.
    qd::ui::set_cancel_button(this, Command1);
    Label4 = label(Frame1, "Label4", "Elenco Archivi Salvati", 4960, 60, 4200, 240);
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setStyleSheet("QLabel { color: rgb(255, 255, 255); background-color: rgb(0, 0, 255); }");
    ListView1 = new ListView(Frame1);
    ListView1->setObjectName("ListView1");
    move_twips(ListView1, 4960, 300, 4200, 1725);
    ListView1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

void Form_coppa2::inizializza_griglia()
{
    archives::ui::inizializza_griglia(ListView1, list_style_);
}

void Form_coppa2::scrivi_lista()
{
    archives::ui::scrivi_lista(archive_folder_, list_style_, this);
}

void Form_coppa2::carica_griglia()
{
    archives::ui::carica_griglia(ListView1, archive_folder_, list_style_, this);
}

namespace {
// Index of the last competition offered, which is taken for the typed entry whatever its text.
// With ten entries it would be 9; an entry appended after "Altro" would be treated as the typed
// one instead.
constexpr int kTypedEntry = static_cast<int>(archives::offered_competitions.size()) - 1;   // "Altro"

// The prompt the name box shows, in either language.
bool is_prompt(const QString& text)
{
    // The second test takes the text back to its Italian source. It follows that a user who types
    // exactly the prompt as a name is refused, as if nothing had been typed.
    return text == kPlaceholder || mod_var::italian_text(text.toStdString()) == kPlaceholder;
}
}  // namespace

QString Form_coppa2::chosen_name() const
{
    const int i = Combo2->ListIndex();
    // isVisible is false while the window itself is not shown, so the index is tested as well; the
    // typed text is then still the one returned.
    if (txtcomp->isVisible() || i == kTypedEntry) return txtcomp->Text();
    // The competition as offered (Italian), whatever language the list shows.
    if (i >= 0 && i < kTypedEntry) {
        // The Italian name is returned so that comparing and creating archives do not depend on
        // the interface language.
        const std::string_view c = archives::offered_competitions[static_cast<std::size_t>(i)];
        return QString::fromUtf8(c.data(), static_cast<int>(c.size()));
    }
    // Reached only with no entry selected, since every valid index has returned above.
    return Combo2->Text();
}

void Form_coppa2::translate_texts()
{
    // The prompt still in the name box reads in the new language.
    if (txtcomp->isVisible() && is_prompt(txtcomp->Text())) {
        // Translated from the Italian source, not from the text on show. A name the user has typed
        // is no prompt and is left alone.
        txtcomp->setText(tr_it(kPlaceholder));
        txtcomp->selectAll();
    }
}

void Form_coppa2::Combo2_Click()
{
    if (Combo2->ListIndex() == kTypedEntry) {
        // Covers the text part of the competition box and leaves its arrow free, so another entry
        // can still be picked. With the box at 1920 and 2900 wide, the text box runs from 1945 to
        // 4545 and about 275 twips stay uncovered on the right.
        move_twips(txtcomp, left_twips(Combo2) + 25, top_twips(Combo2) + 50, width_twips(Combo2) - 300,
                   height_twips(Combo2) - 75);
        txtcomp->show();
        txtcomp->raise();
        txtcomp->setText(tr_it(kPlaceholder));
        txtcomp->selectAll();
        txtcomp->setFocus();
    } else {
        // The typed text is not kept for later: choosing the typed entry again puts the prompt
        // back.
        txtcomp->hide();
    }
}

// True means that the way is free; false means that a similar archive is listed and the user has
// been told.
bool Form_coppa2::controllo_campionati_esistenti()
{
    std::vector<archives::ListedArchive> listed;
    // List items count from 1. The name is taken as stored rather than as displayed, since
    // chosen_name also gives the untranslated one; sub-item 1 holds the season.
    for (int i = 1; i <= ListView1->count(); ++i)
        listed.push_back({s(qd::shell::ui::list_item_source(ListView1->ListItems(i), 0)),
                          s(ListView1->ListItems(i)->SubItems(1))});
    if (archives::no_listed_archive_like(listed, s(chosen_name()), s(Cmbstagione->Text()))) return true;
    MsgBox(tr_it("La Competizione scelta è già presente in archivio."), vbOKOnly, title_2012(), this);
    return false;
}

bool Form_coppa2::creazione_campionato()
{
    const std::string name = s(chosen_name());
    try {
        archives::create_cup_archive(archive_folder_, name, s(Cmbstagione->Text()));
    } catch (const archives::ArchiveLimitError&) {
        // The limit has a message of its own, so its handler stands ahead of the general one.
        MsgBox(QString::fromStdString(mod_var::translate_text(archives::archive_limit_message)), vbOKOnly, {}, this);
        return false;
    } catch (const qd::Error& e) {
        // Named as the user chose it (an offered competition as the list reads).
        const QString competition = archive_label(Combo2->ListIndex() == kTypedEntry ? chosen_name() : Combo2->Text(),
                                                  Cmbstagione->Text(), e);
        MsgBox(tr_it("Impossibile creare la competizione.") + "\n" + qd::ui::write_failure_sentence(e, competition) + ".",
               vbExclamation, title_2012(), this);
        return false;
    }
    scrivi_lista();
    carica_griglia();
    return true;
}

// Each refusal returns before anything is written and leaves the window open; a refused typed name
// also gets the focus back.
void Form_coppa2::cmdconferma_Click()
{
    const bool typed = Combo2->ListIndex() == kTypedEntry;
    const QString name = chosen_name();
    if (typed && (name.isEmpty() || is_prompt(name))) {
        MsgBox(tr_it("Inserire un nome valido per la competizione"), vbOKOnly, title_2012(), this);
        txtcomp->setFocus();
        return;
    }
    // Only typed names need these checks; the offered ones are fixed texts.
    if (typed) {
        if (auto refusal = archives::typed_text_refusal(s(tr_it("Competizione")), s(name), mod_var::translate_text)) {
            MsgBox(tr_it("Impossibile creare la competizione.") + " " + QString::fromStdString(*refusal), vbExclamation,
                   title_2012(), this);
            txtcomp->setFocus();
            return;
        }
        if (!archives::list_text_acceptable(s(name))) {
            MsgBox(tr_it(archives::list_text_refusal), vbOKOnly, title_2012(), this);
            txtcomp->setFocus();
            return;
        }
    }
    if (!controllo_campionati_esistenti()) return;
    if (!creazione_campionato()) return;  // told; the window stays open
    auto* main = ::MDIForm1::instance();
    {
        RedrawFreeze freeze(main_window());
        // The archive window still open was filled before the creation. It is unloaded so that the
        // menu command below opens a new one, which reads the new archive too.
        if (Form* archive = find_form("Form_coppa")) archive->Unload();
        // Set before Unload, because Form_Unload reads it. After Unload this function touches no
        // member of the window again.
        closing_by_button_ = true;
        Unload();
        do_events();
    }
    if (main) main->mnucompetizioni_Click();
}

void Form_coppa2::Command1_Click()
{
    {
        RedrawFreeze freeze(main_window());
        closing_by_button_ = true;
        // From here on only free functions are called, because the window has been unloaded.
        Unload();
        do_events();
        if (Form* archive = find_form("Form_coppa")) {
            // The surrounding frame is shown first, since a window inside a hidden frame would
            // stay invisible.
            if (auto* sub = window_frame(archive)) sub->show();
            archive->show();
            do_events();
            return;
        }
    }
    // The archive window this window hid is gone: it opens afresh, so
    // cancelling never leaves the user without it.
    if (auto* main = ::MDIForm1::instance()) main->mnucompetizioni_Click();
}

}  // namespace qd::archives::ui

namespace qd::archives::ui {

// Without the flag test, confirming or cancelling would run this return as well as the one in its
// own handler.
void Form_coppa2::Form_Unload(bool&)
{
    // Closed by its frame rather than its buttons: the hidden archive window
    // is shown again, as by "Annulla".
    if (closing_by_button_) return;
    if (Form* archive = find_form("Form_coppa")) {
        if (auto* sub = window_frame(archive)) sub->show();
        archive->show();
    }
}

void Form_coppa2::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // Only the first showing centres the window, so one the user has moved keeps its place when it
    // is shown again.
    if (!centred_) {
        centred_ = true;
        mod_dichiarazioni::center_in_main_window(this);
    }
}

}  // namespace qd::archives::ui
