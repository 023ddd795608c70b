/*
 * Builds the window that creates a new championship archive from a season and a competition, next
 * to a list of the archives already saved. Confirming checks a typed name, then looks for a
 * duplicate in list_, then creates the archive. The duplicate check relies on list_, which
 * carica_griglia copies from the filled list, so the list has to be loaded before confirming and
 * again after a creation. created_ tells the unload handler whether to bring back the existing
 * archive window or leave the confirm handler to open a fresh one.
 */
#include "archives/ui/Form_f1a.h"

#include <filesystem>

#include "archives/archive_list_panel.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "archives/ui/Form_f1.h"
#include "archives/ui/archive_list_view.h"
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
using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
QString title_2012() { return QString::fromStdString(mod_var::program_title()); }
// Kept in Italian as the key for translation; code that tests for the prompt has to accept both
// this text and its translation.
constexpr const char* kNamePrompt = "Nome Competizione";

// Shows the archive window again: the loaded one, else a fresh one.
void show_archive_window(bool fresh)
{
    // A fresh window means unloading any existing one first, then opening through the main
    // window's own menu handler. Only without a main window is the form constructed here directly.
    if (fresh) {
        if (Form* old = find_form("Form_f1")) old->Unload();
        if (auto* main = ::MDIForm1::instance()) {
            main->mnuformula1_Click();
            return;
        }
        (new Form_f1())->show();
        return;
    }
    // Without a loaded archive window this branch does nothing, which is why Command1_Click looks
    // for the window again afterwards.
    if (auto* w = qobject_cast<Form_f1*>(find_form("Form_f1"))) {
        if (auto* sub = window_frame(w)) sub->show();
        w->show();
        w->ListView1_Click();   // it let its archive go while this window was open
    }
}

}  // namespace

// The folder is read once, at construction; the listing and the creation both use this copy.
// Captions are set in Italian below and translated by the Form_Activate call at the end, so
// controls must exist before it.
Form_f1a::Form_f1a(QWidget* parent) : Form("Form_f1a", parent), folder_(mod_var::archive_folder)
{
    // Its menu bar, `mnutemp` (one blank, disabled), stands in for the main menus while it is active.
    qd::shell::ui::own_menu_bar(this, QStringLiteral(" "));
    QFont f("Arial");
    f.setPointSizeF(8.25);
    f.setBold(true);
    setFont(f);
    setCaption("Creazione Archivi");
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    // Positions and sizes are in twips, 1440 to the inch: at 96 dpi 15 twips make one pixel, so
    // 7980 is 532 pixels wide.
    move_twips(this, 0, 0, 7980, 3705);
    Frame1 = new QWidget(this);
    Frame1->setObjectName("Frame1");
    move_twips(Frame1, 0, 0, 7980, 3255);
    Frame1->setAutoFillBackground(true);
    QPalette pal = Frame1->palette();
    pal.setColor(QPalette::Window, QColor(0xD2, 0xD7, 0xF2));
    Frame1->setPalette(pal);

    auto* l1 = new QLabel("&Stagione", Frame1);
    move_twips(l1, 180, 120, 1300, 255);
    Cmbstagione = new ComboBox(Frame1);
    Cmbstagione->setObjectName("Cmbstagione");
    move_twips(Cmbstagione, 180, 375, 1300, 330);
    auto* l2 = new QLabel("C&ompetizione", Frame1);
    move_twips(l2, 180, 780, 2100, 255);
    Combo2 = new ComboBox(Frame1);
    Combo2->setObjectName("Combo2");
    l1->setBuddy(Cmbstagione);
    l2->setBuddy(Combo2);
    move_twips(Combo2, 180, 1035, 3240, 330);
    txtcomp = new TextBox(Frame1);
    txtcomp->setObjectName("txtcomp");
    txtcomp->hide();
    Label3 = new QLabel(
        "Per creare un nuovo archivio selezionare la stagione e il nome della competizione e cliccare su conferma. "
        "Se si sceglie \"ALTRO\" dall'elenco delle competizioni, si deve indicare il nome della Coppa.",
        Frame1);
    Label3->setObjectName("Label3");
    Label3->setWordWrap(true);
    move_twips(Label3, 180, 1440, 3240, 1080);
    QFont help("Arial");
    help.setPointSizeF(8.25);
    Label3->setFont(help);
    Label3->setStyleSheet("QLabel { color: rgb(0, 0, 128); background: transparent; }");
    cmdconferma = new QPushButton("&Conferma", Frame1);
    cmdconferma->setObjectName("cmdconferma");
    move_twips(cmdconferma, 180, 2640, 1560, 375);
    Command1 = new QPushButton("&Annulla", Frame1);
    Command1->setObjectName("Command1");
    move_twips(Command1, 1860, 2640, 1560, 375);
    Label4 = new QLabel("Elenco Archivi Salvati", Frame1);
    Label4->setObjectName("Label4");
    Label4->setAlignment(Qt::AlignCenter);
    Label4->setStyleSheet("QLabel { color: white; background-color: rgb(0, 0, 192); }");
    move_twips(Label4, 3720, 120, 4080, 255);
    ListView1 = new ListView(Frame1);
    ListView1->setObjectName("ListView1");
    move_twips(ListView1, 3720, 375, 4080, 2640);

    const rt::Date today = rt::today();
    // Entry i stands for the season f1_first_season + i, so the list has no gaps and
    // default_f1_season_index must count from the same first season.
    for (int i = 0; i < f1_season_count(today); ++i) Cmbstagione->AddItem(QString::number(f1_first_season + i));
    Cmbstagione->setListIndex(default_f1_season_index(today));
    // The entries in the interface language; the name kept is the entry's own.
    for (std::string_view e : f1_championship_entries) qd::shell::ui::add_combo_item(Combo2, q(std::string(e)));
    connect(Combo2, &ComboBox::Click, this, qd::shell::ui::guarded(this, &Form_f1a::Combo2_Click));
    Combo2->setListIndex(1);
    // Called directly so that the name box matches the selected entry whether or not setting the
    // index raises Click.
    Combo2_Click();
    connect(cmdconferma, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_f1a::cmdconferma_Click));
    connect(Command1, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &Form_f1a::Command1_Click));
    // Escape leaves the creation as "Annulla" does.
    qd::ui::set_cancel_button(this, Command1);

    inizializza_griglia();
    scrivi_lista();
    carica_griglia();
    if (auto* main = ::MDIForm1::instance()) main->Skin2.ApplySkin(this);
    mod_dichiarazioni::center_in_main_window(this);
    Form_Activate();
}

void Form_f1a::showEvent(QShowEvent* e)
{
    Form::showEvent(e);
    // Centres on the first show only; later shows leave the window where the user moved it.
    if (!centred_) {
        centred_ = true;
        mod_dichiarazioni::center_in_main_window(this);
    }
    Form_Activate();
}

void Form_f1a::Form_Activate()
{
    qd::shell::ui::translate_captions(this);
}

void Form_f1a::translate_texts()
{
    // The prompt still in the name box reads in the new language.
    const QString t = txtcomp->text();
    // Replaces the text only while it is still the prompt, in Italian or in a language
    // italian_text can map back; a name the user typed is left alone.
    if (txtcomp->isVisible() && (t == kNamePrompt || mod_var::italian_text(t.toStdString()) == kNamePrompt)) {
        txtcomp->setText(tr_text(kNamePrompt));
        txtcomp->selectAll();
    }
}

namespace {
// One style for all three list calls, so that columns, listing and loading follow the same season
// rule.
ArchiveListStyle creation_list_style()
{
    ArchiveListStyle style;
    style.kind = ArchiveKind::Formula1;
    style.rule = SeasonColumnRule::CreationWindow;
    return style;
}
}  // namespace

void Form_f1a::inizializza_griglia()
{
    qd::archives::ui::inizializza_griglia(ListView1, creation_list_style());
}

void Form_f1a::scrivi_lista()
{
    qd::archives::ui::scrivi_lista(folder_, creation_list_style(), this);
}

void Form_f1a::carica_griglia()
{
    qd::archives::ui::carica_griglia(ListView1, folder_, creation_list_style(), this);
    // The duplicate check looks at the list as it was filled.
    list_.clear();
    // List items count from 1. The name comes from list_item_source, not the displayed text,
    // because chosen_name also gives the entry's own name and the two are compared.
    for (int i = 1; i <= ListView1->count(); ++i) {
        const ListItem* it = ListView1->ListItems(i);
        list_.push_back({it->SubItems(2).toStdString(),
                         {qd::shell::ui::list_item_source(it, 0).toStdString(), it->SubItems(1).toStdString(), {}}});
    }
}

QString Form_f1a::chosen_name() const
{
    // The "other" entry is tested first, so the typed text wins over the table. An index outside
    // the table, such as -1 for no selection, falls back to the combo's text.
    if (Combo2->ListIndex() == f1_other_entry) return txtcomp->text();
    const int i = Combo2->ListIndex();
    return i >= 0 && i < static_cast<int>(f1_championship_entries.size())
               ? q(std::string(f1_championship_entries[static_cast<std::size_t>(i)]))
               : Combo2->Text();
}

void Form_f1a::Combo2_Click()
{
    if (Combo2->ListIndex() != f1_other_entry) {
        txtcomp->hide();
        return;
    }
    // The box lies over the combo's text and leaves its right end free, so another entry can still
    // be picked. With the designed 3240 width it starts 25 in and is 2940 wide, leaving 275 twips.
    move_twips(txtcomp, left_twips(Combo2) + 25, top_twips(Combo2) + 50, width_twips(Combo2) - 300,
               height_twips(Combo2) - 75);
    txtcomp->show();
    txtcomp->raise();
    // Picking the "other" entry again discards what was typed and restores the prompt.
    txtcomp->setText(tr_text(kNamePrompt));
    txtcomp->selectAll();
    txtcomp->setFocus();
}

// Returns true when the name and season are free to use, false once the user has been told they
// are taken.
bool Form_f1a::controllo_campionati_esistenti()
{
    if (championship_listed(list_, chosen_name().toStdString(), Cmbstagione->Text().toStdString())) {
        MsgBox(tr_text("La Competizione scelta è già presente in archivio."), vbOKOnly, title_2012(), this);
        return false;
    }
    return true;
}

bool Form_f1a::creazione_campionato()
{
    F1Creation choice;
    const int entry = Combo2->ListIndex();
    choice.entry = entry >= 0 && entry < static_cast<int>(f1_championship_entries.size())
                       ? std::string(f1_championship_entries[static_cast<std::size_t>(entry)])
                       : Combo2->Text().toStdString();
    // The typed name is passed apart from the entry, and stays empty for a championship of the
    // list.
    if (Combo2->ListIndex() == f1_other_entry) choice.typed_name = txtcomp->text().toStdString();
    choice.season = Cmbstagione->Text().toStdString();
    try {
        create_f1_archive(folder_, choice);
    } catch (const ArchiveLimitError&) {
        MsgBox(tr_text(archive_limit_message), vbOKOnly, {}, this);
        return false;
    } catch (const std::exception& e) {
        // Named as the user chose it (a championship of the list as the list
        // reads in the interface language).
        const QString championship =
            archive_label(Combo2->ListIndex() == f1_other_entry ? chosen_name() : Combo2->Text(), Cmbstagione->Text(), e);
        MsgBox(tr_text("Impossibile creare il campionato. {Formula 1}") + "\n" +
                   qd::ui::write_failure_sentence(e, championship) + ".",
               vbOKOnly | vbExclamation, title_2012(), this);
        return false;
    }
    // Refreshes list_ as well as the display, so the new championship counts as a duplicate from
    // now on.
    scrivi_lista();
    carica_griglia();
    return true;
}

void Form_f1a::cmdconferma_Click()
{
    // Only a typed name needs these checks. Each refusal returns the focus to the box and leaves
    // the window open with nothing created.
    if (txtcomp->isVisible() || Combo2->ListIndex() == f1_other_entry) {
        const QString t = txtcomp->text();
        if (t.isEmpty() || t == kNamePrompt || mod_var::italian_text(t.toStdString()) == kNamePrompt) {
            MsgBox(tr_text("Inserire un nome valido per la competizione"), vbOKOnly, title_2012(), this);
            txtcomp->setFocus();
            return;
        }
        const std::string ch = unstorable_character(t.toStdString());
        if (!ch.empty()) {
            MsgBox(f1_unstorable_message("Nome Competizione", t), vbOKOnly | vbExclamation, title_2012(), this);
            txtcomp->setFocus();
            return;
        }
        if (!list_text_acceptable(t.toStdString())) {
            MsgBox(tr_text(list_text_refusal), vbOKOnly | vbExclamation, title_2012(), this);
            txtcomp->setFocus();
            return;
        }
    }
    if (!controllo_campionati_esistenti()) return;
    if (!creazione_campionato()) return;   // told; the window stays open
    RedrawFreeze freeze(::MDIForm1::instance());
    // Must be set before Unload, because Form_Unload reads it; otherwise the old archive window
    // would be shown and reloaded just before being replaced.
    created_ = true;
    Unload();
    do_events();
    // Drawing resumes before the new archive window opens. The steps after Unload use only locals
    // and free functions, no member of this form.
    freeze.release();
    show_archive_window(true);
}

void Form_f1a::Command1_Click()
{
    {
        // The inner scope ends the freeze before an archive window may be opened below. If Unload
        // is refused, this window stays and nothing else happens.
        RedrawFreeze freeze(::MDIForm1::instance());
        if (!Unload()) return;
    }
    // The archive window this window hid is gone: it opens afresh, so
    // cancelling never leaves the user without it.
    if (!find_form("Form_f1")) show_archive_window(true);
}

// Never sets cancel, so this handler does not hold the window open.
void Form_f1a::Form_Unload(bool& cancel)
{
    (void)cancel;
    // "Annulla" and the close box alike show the archive window again.
    if (!created_) show_archive_window(false);
}

}  // namespace qd::archives::ui
