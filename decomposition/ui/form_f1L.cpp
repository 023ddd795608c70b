// The Formula 1 decomposition window: set-up, amount lists, group counts and
// development, group ticks, "&Elimina Filtro", win range, stake
// stabilisation and its undo, "Esci".
#include "decomposition/ui/form_f1L.h"
#include "platform/ui/forms.h"

#include <QLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include <filesystem>

#include "decomposition/development.h"
#include "decomposition/f1_development.h"
#include "decomposition/filter_commands.h"
#include "decomposition/stake_stabilisation.h"
#include "decomposition/win_range.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/skin.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "systems/ui/system_windows.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::decomposition::ui {

using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

QLabel* cell(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// The window's own steps (development, win range, undo of a stabilisation,
// messages, progress), then the same step for every part installed by
// add_hooks, in installation order.
class form_f1L::OwnHooks : public HookParts {
public:
    explicit OwnHooks(form_f1L* w) : w_(w) {}

    // Dereferences host_, which the constructor creates only after the controls are built, so no
    // cancellation may reach this step before then.
    void cancel_stabilisation(DecompositionModel& m) override {
        cancel_stake_stabilisation(m, *w_->host_);
        HookParts::cancel_stabilisation(m);
    }
    void win_range(DecompositionModel& m, bool filtered) override {
        // The namespace has to be written out: form_f1L has members with the same names that take
        // no arguments, and name lookup from this nested class would find those first.
        if (filtered)
            decomposition::vincita_max_min_filtrate(m, w_->isVisible());
        else
            decomposition::vincita_max_min(m, w_->isVisible());
        HookParts::win_range(m, filtered);
    }
    // The maximum is set before the first progress value. The callback's number g sets the bar to
    // 2001 + 100 * g, so 0 gives 2001 and 11 gives 3101, still below 3200. do_events lets pending
    // events run in the middle of the development, so a click can arrive while the model is half
    // built; developing_ is there to refuse a second run.
    void develop_all_f1(DecompositionModel& m) override {
        w_->ProgressBar1->setMaximum(3200);
        w_->ProgressBar1->setValue(0);
        f1_elabora_int(m, [this](int g) {
            w_->ProgressBar1->setValue(2001 + 100 * g);
            qd::ui::do_events();
        });
        HookParts::develop_all_f1(m);
    }
    // Here the order is turned round: the installed parts run first and the window's message comes
    // last, because the message box waits for the user and the parts' steps should not wait with
    // it.
    void development_failed(DecompositionModel& m, int g, const std::exception& error) override {
        HookParts::development_failed(m, g, error);
        qd::ui::MsgBox(tr_text("Impossibile sviluppare il gruppo:") + " " + tr_text(group_caption(g)) + "\n" +
                           qd::ui::error_text(error),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, w_);
    }

private:
    // Not owned. The window owns this object through own_hooks_, so the pointer stays good for as
    // long as the hooks exist.
    form_f1L* w_;
};

// The order of the steps matters. The hooks go into the model before anything can call them, and
// build_controls comes before build_commands, which connects the buttons it made and inserts the
// viewer into frame_. The stabilisation host needs cmbScomm and cmbstabilizza to exist, and
// Form_Load, which fills cmbstabilizza, comes after that.
form_f1L::form_f1L(QWidget* parent)
    : qd::ui::Form("form_f1L", parent), model_(DecompositionKind::Formula1), own_hooks_(std::make_unique<OwnHooks>(this)) {
    // The model holds one hooks pointer only; further parts are reached through own_hooks_, which
    // passes each step on to them.
    model_.hooks = own_hooks_.get();
    filter_part_.translate = [](const std::string& s) { return tr_text(s).toStdString(); };
    filter_part_.f1_bets = &row_masks_;
    add_hooks(&filter_part_);
    for (GroupState& g : model_.groups) {
        g.ticked = true;
        g.enabled = true;
    }
    build_controls();
    build_print_controls();
    build_commands();
    host_ = std::make_unique<WindowStabilisationHost>(this, cmbScomm, cmbstabilizza);
    Form_Initialize();
    Form_Load();
    show_stake_controls(model_, Label21, {cmbScomm, Label8_6}, cmbstabilizza);
    // Opens at the size its layout needs.
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

// Has to happen in the destructor's body. Left alone, child widgets are deleted by the QWidget
// base destructor, which runs after model_, own_hooks_ and host_ are already gone.
form_f1L::~form_f1L() { qd::ui::detach_children(this); }

// Only the pointer is handed over, so a part that is destroyed before the window has to be taken
// off with remove_hooks first.
void form_f1L::add_hooks(DecompositionHooks* hooks) {
    own_hooks_->add(hooks);
}

void form_f1L::remove_hooks(DecompositionHooks* hooks) { own_hooks_->remove(hooks); }

void form_f1L::build_controls() {
    setCaption("Scomposizione Scommessa");
    // The rows above the win figures, the groups and amounts beside them,
    // the commands along the bottom (group_panel.h).
    frame_.build(this);
    QVBoxLayout* right = frame_.right;

    Frame1 = new QFrame(this);
    Frame1->setObjectName("Frame1");
    auto* rows = new QGridLayout(Frame1);
    // Column headings: the sort buttons of the fields they sort on.
    const struct {
        // The slot in cmdord, and the number cmdord_Click receives. Only slots 0, 2, 5 and 7 are
        // filled; the others stay null, so code that walks the array must check for that.
        int index;
        const char* caption;
        int column;
    } sorts[] = {{0, "Cod.", 0}, {7, "GP", 1}, {2, "Pilota", 2}, {5, "Quota", 4}};
    for (const auto& s : sorts) {
        auto* b = new QPushButton(s.caption, Frame1);
        b->setObjectName(QString("cmdord_%1").arg(s.index));
        cmdord[static_cast<std::size_t>(s.index)] = b;
        rows->addWidget(b, 0, s.column);
    }
    auto* ev_head = cell(Frame1, "lblhead_evento");
    ev_head->setText("Evento");
    rows->addWidget(ev_head, 0, 3);
    auto* perc_head = cell(Frame1, "lblhead_perc");
    perc_head->setText("%");
    rows->addWidget(perc_head, 0, 5);
    for (int r = 1; r <= 13; ++r) {
        // The position in this list is also the grid column, and names has to keep the same order.
        // Row r of the labels sits in grid row r because row 0 holds the headings; element 0 of
        // each array stays null.
        std::array<QLabel*, 14>* arrays[] = {&lblcod, &lblserie, &lbldesc, &lblev, &lblquote, &lblperc};
        const char* names[] = {"lblcod", "lblserie", "lbldesc", "lblev", "lblquote", "lblperc"};
        for (int c = 0; c < 6; ++c) {
            QLabel* l = cell(Frame1, QString("%1_%2").arg(names[c]).arg(r));
            (*arrays[c])[static_cast<std::size_t>(r)] = l;
            rows->addWidget(l, r, c);
        }
    }
    // The empty row 14 takes the spare height, so the 13 event rows stay close together under
    // their headings.
    rows->setRowStretch(14, 1);
    frame_.left->addWidget(Frame1, 1);

    build_group_panel(this, false, true, true,
                      [this](int g) { qd::shell::ui::run_handler(this, [&] { Check1_Click(g); }); }, showing_);
    right->addWidget(Frame2);

    frame3 = new QFrame(this);
    frame3->setObjectName("frame3");
    auto* amounts = new QGridLayout(frame3);
    Label21 = new QLabel("Importo Unitario Scommessa           ", frame3);
    Label21->setObjectName("Label21");
    cmbScomm = new qd::ui::ComboBox(frame3);
    cmbScomm->setObjectName("cmbScomm");
    Label8_6 = new QLabel(QString::fromUtf8("\u20AC"), frame3);
    Label8_6->setObjectName("Label8_6");
    amounts->addWidget(Label21, 0, 0);
    amounts->addWidget(cmbScomm, 0, 1);
    amounts->addWidget(Label8_6, 0, 2);
    cmbbonus = add_amount_list(amounts, frame3, "cmbbonus", "Bonus (%) ", 1);
    cmbtassap = add_amount_list(amounts, frame3, "cmbtassap", "Tassa sulla Puntata(%) ", 2);
    connect(cmbScomm, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &form_f1L::cmbScomm_Click));
    connect(cmbbonus, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &form_f1L::cmbbonus_Click));
    connect(cmbtassap, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &form_f1L::cmbtassap_Click));
    const char* dev_captions[] = {"Visualizza Sviluppo Integrale", "Visualizza Sviluppo Filtrato"};
    // The index is the kind of development, 0 integral and 1 filtered, and is passed unchanged to
    // cmdsviluppo_Click; show_model enables button 1 separately.
    for (int i = 0; i < 2; ++i) {
        cmdsviluppo[static_cast<std::size_t>(i)] = new QPushButton(dev_captions[i], frame3);
        cmdsviluppo[static_cast<std::size_t>(i)]->setObjectName(QString("cmdsviluppo_%1").arg(i));
        amounts->addWidget(cmdsviluppo[static_cast<std::size_t>(i)], 3, i);
    }
    ProgressBar1 = new QProgressBar(frame3);
    ProgressBar1->setObjectName("ProgressBar1");
    amounts->addWidget(ProgressBar1, 4, 0, 1, 3);
    right->addWidget(frame3);
    right->addStretch(1);
    // The win figures under the event rows.
    frame_.left->addWidget(panel.build(this));

    Frame5 = new QFrame(this);
    Frame5->setObjectName("Frame5");
    auto* commands = new QHBoxLayout(Frame5);
    cmdfiltro = new QPushButton("&Filtro AND/LINK", Frame5);
    cmdfiltro->setObjectName("cmdfiltro");
    Command2 = new QPushButton("&Elimina Filtro", Frame5);
    Command2->setObjectName("Command2");
    cmbstabilizza = new qd::ui::ComboBox(Frame5);
    cmbstabilizza->setObjectName("cmbstabilizza");
    cmdesci = new QPushButton("Esci", Frame5);
    cmdesci->setObjectName("cmdesci");
    cmdsalva = new QPushButton("Salva Scommessa", Frame5);
    cmdsalva->setObjectName("cmdsalva");
    commands->addWidget(cmdfiltro);
    commands->addWidget(Command2);
    commands->addWidget(cmbstabilizza);
    commands->addWidget(cmdsalva);
    commands->addWidget(cmdesci);
    build_wincheck_controls(commands, rows);
    frame_.add_command_bar(Frame5);
    connect(Command2, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::Command2_Click));
    connect(cmdfiltro, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::cmdfiltro_Click));
    connect(panel.Command13, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::Command13_Click));
    connect(panel.Command18, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::Command18_Click));
    // The question whether to leave is asked here and not in cmdesci_Click, so calling
    // cmdesci_Click directly closes the window without asking.
    connect(cmdesci, &QPushButton::clicked, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (may_leave()) cmdesci_Click();
        });
    });
    // Every way out is "Esci"; while it is disabled the window stays.
    set_exit_button(cmdesci);
    connect(cmdsalva, &QPushButton::clicked, this, qd::shell::ui::guarded(this, &form_f1L::cmdsalva_Click));
}

// Comes after the build steps, so that the Italian captions set there exist when they are
// translated, and before Form_Load adds the stabilisation modes.
void form_f1L::Form_Initialize() {
    qd::shell::ui::translate_captions(this, true);
}

void form_f1L::Form_Load() {
    qd::ui::Skin().ApplySkin(this);
    // The modes are shown as given, untranslated.
    qd::shell::ui::add_combo_item(cmbstabilizza, "Normale");
    qd::shell::ui::add_combo_item(cmbstabilizza, "Multipli di 3");
    cmbstabilizza->setListIndex(0);
    // With an empty folder name the path would be relative and would point into the current
    // directory, so nothing is removed then. The error_code overload keeps a missing or locked
    // file from throwing and stopping the window from opening.
    if (!mod_var::systems_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(mod_var::systems_folder) / "tmpscp.mdb", ec);
    }
}

void form_f1L::carica_quote() {
    const AmountLists lists = f1_amount_lists();
    // The bar's range is set anew for each list, so it jumps to full once per list rather than
    // rising over all three. do_events runs pending events between the lists, when the later ones
    // are still unfilled.
    auto fill = [&](qd::ui::ComboBox* combo, const std::vector<std::string>& items) {
        ProgressBar1->setMaximum(static_cast<int>(items.size()));
        fill_amount_list(combo, items);
        ProgressBar1->setValue(static_cast<int>(items.size()));
        qd::ui::do_events();
    };
    fill(cmbScomm, lists.unit_stakes);
    cmbScomm->setListIndex(0);
    fill(cmbbonus, lists.bonuses);
    cmbbonus->setListIndex(0);
    fill(cmbtassap, lists.taxes);
    cmbtassap->setListIndex(0);
}

// Runs one user action on the model and then draws the result. The inner block ends before the
// last show_model, so the progress bar is already hidden and frame3 is back when fit_content
// measures the window. If the step throws, the window is drawn from whatever state the model was
// left in, and the exception goes on to the caller's handler.
template <class F>
void form_f1L::run_chain(F&& step) {
    {
        qd::ui::BusyCommands busy(this);
        qd::ui::HourglassPointer hourglass;
        struct Shown {
            form_f1L* w;
            // A destructor does this so that the bar is hidden and the buttons return on the
            // failing path as well.
            ~Shown() {
                w->ProgressBar1->hide();
                w->frame3->show();
                for (QPushButton* b : w->cmdsviluppo) b->show();
            }
        } shown{this};
        try {
            step();
        } catch (...) {
            show_model();
            throw;
        }
    }
    show_model();
}

// run_chain is a template whose body is visible only in this source file; this plain function lets
// the window's other sources, such as cmdord_Click, use the same chain.
void form_f1L::run_step(const std::function<void()>& step) { run_chain(step); }

void form_f1L::calcolo_gruppi_int() {
    model_.calcolo_gruppi_int();
    show_model();
}

void form_f1L::elabora_int() {
    if (developing_) return;  // one development at a time
    // Reset clears the flag even when the development throws; otherwise every later development,
    // sort and viewer opening would be refused. It is declared before run_chain is called, so the
    // flag is still set while the closing show_model runs.
    developing_ = true;
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset{developing_};
    ProgressBar1->show();
    run_chain([&] { own_hooks_->develop_all_f1(model_); });
}

void form_f1L::sviluppa_gruppo(int g) {
    qd::ui::HourglassPointer hourglass;
    // Pending events are handled before the redraw freeze starts, while the window can still
    // repaint. The developed group is not drawn here, so a caller that wants to see it has to call
    // show_model.
    qd::ui::do_events();
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    f1_sviluppa_gruppo(model_, g);
}

void form_f1L::Check1_Click(int g) {
    if (g < 0 || g >= kGroupCount) return;
    // The box is read once, before the chain starts. The model's Check1_Click gets only the group
    // number, so the new tick has to be stored in the group before that call.
    const bool ticked = Check1[static_cast<std::size_t>(g)]->isChecked();
    run_chain([&] {
        model_.groups[static_cast<std::size_t>(g)].ticked = ticked;
        model_.Check1_Click(g);
    });
}

void form_f1L::cmbScomm_Click() {
    const std::string text = cmbScomm->Text().toStdString();
    cmbScomm->setTag(cmbScomm->Text());
    run_chain([&] { model_.cmbScomm_Click(text); });
}

void form_f1L::cmbbonus_Click() {
    const std::string text = cmbbonus->Text().toStdString();
    run_chain([&] { model_.cmbbonus_Click(text); });
}

void form_f1L::cmbtassap_Click() {
    const std::string text = cmbtassap->Text().toStdString();
    run_chain([&] { model_.cmbtassap_Click(text); });
}

void form_f1L::Command2_Click() {
    if (qd::ui::MsgBox(tr_text("Eliminare tutti i filtri AND/LINK?"), qd::ui::vbYesNo, {}, this) != qd::ui::vbYes)
        return;
    run_chain([&] { elimina_filtro(model_); });
}

void form_f1L::Command13_Click() {
    run_chain([&] { stabilise_stakes(model_, *host_); });
}

// Calls the core directly, whereas OwnHooks::cancel_stabilisation makes the same call and then
// runs the installed parts' steps.
void form_f1L::Command18_Click() {
    run_chain([&] { cancel_stake_stabilisation(model_, *host_); });
}

// Draws without run_chain, so there is no hourglass and the progress bar is left as it is.
void form_f1L::vincita_max_min() {
    decomposition::vincita_max_min(model_, isVisible());
    show_model();
}

void form_f1L::vincita_max_min_filtrate() {
    decomposition::vincita_max_min_filtrate(model_, isVisible());
    show_model();
}

void form_f1L::controllo_filtro() {
    run_chain([&] { model_.controllo_filtro(); });
}

void form_f1L::link_filter_gone() {
    run_chain([&] { model_.link_filter_gone(); });
}

namespace {
F1LinkEditorOpener& link_editor_opener() {
    // A function-local static is created on first use, so an opener can be installed even while
    // other static objects are still being initialised.
    static F1LinkEditorOpener opener;
    return opener;
}
}  // namespace

// One opener serves all windows of this kind. A later call replaces the earlier opener, and an
// empty function turns the command off.
void set_f1_link_editor_opener(F1LinkEditorOpener opener) { link_editor_opener() = std::move(opener); }

void form_f1L::cmdfiltro_Click() {
    if (link_editor_opener()) link_editor_opener()(*this);
}

void form_f1L::show_ticks() {
    // While the viewer is open the ticks stay as they are.
    show_group_ticks(model_, viewer_.visible, showing_);
}

void form_f1L::show_model() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    for (int r = 1; r <= 13; ++r) {
        const EventRow& row = model_.rows[static_cast<std::size_t>(r - 1)];
        const auto i = static_cast<std::size_t>(r);
        lblcod[i]->setText(q(row.lblcod));
        lblserie[i]->setText(q(row.lblserie));
        lbldesc[i]->setText(q(row.lbldesc));
        lblev[i]->setText(tr_text(row.lblev));  // the event's name in the interface language
        lblev[i]->setStyleSheet(row.won ? "background-color: rgb(255,0,0);" : QString());
        lblquote[i]->setText(q(row.lblquote));
        // Unlike model_.rows, which is read at r - 1, lblperc is read at r itself. A list that is
        // too short leaves the cell blank: with 13 entries, indexes 0 to 12, row 13 shows nothing.
        lblperc[i]->setText(i < model_.lblperc.size() ? q(model_.lblperc[i]) : QString());
    }
    show_group_counts(model_);
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = model_.groups[static_cast<std::size_t>(g)];
        // Outside the viewer a group needs both a tick and at least one bet, so a ticked group
        // with count 0 stays disabled. While the viewer is open the model's own flag decides.
        cmdtipovis[static_cast<std::size_t>(g)]->setEnabled(viewer_.visible ? grp.cmdtipovis
                                                                            : grp.ticked && grp.count > 0);
    }
    // The filtered development can be viewed while a filter keeps bets.
    cmdsviluppo[1]->setEnabled(model_.cmdsviluppo1_enabled);
    panel.show(model_);
    show_stake_controls(model_, Label21, {cmbScomm, Label8_6}, cmbstabilizza);
    show_ticks();
    fit_content();
}

void form_f1L::fit_content() {
    // A hidden window has nothing to correct, since the constructor already gave it the size its
    // layout asks for.
    if (!isVisible()) return;
    // Longer names or figures than the window was opened for: its panels
    // lay out again now, the innermost first so that each panel's new size
    // reaches the one around it, and the window grows to show them whole
    // before it is drawn, not at some later re-layout.
    const QList<QWidget*> panels = findChildren<QWidget*>();
    // findChildren lists a parent before its children, so walking the list backwards reaches the
    // inner panels first. The window itself is not in the list, which is why its own layout
    // follows separately.
    for (auto it = panels.crbegin(); it != panels.crend(); ++it)
        if ((*it)->layout() && (*it)->isVisible()) (*it)->layout()->activate();
    if (layout()) layout()->activate();
    qd::ui::grow_window_frame_to_content(this);
}

void form_f1L::translate_texts() {
    // show_model does not touch the viewer's labels, so an open viewer has to draw its bet again
    // to get the event names in the new language.
    show_model();
    if (viewer_.visible) visualizza(viewer_.row, viewer_.shown_k, viewer_.position);
}

void form_f1L::cmdesci_Click() {
    qd::ui::HourglassPointer hourglass;
    {
        qd::ui::RedrawFreeze freeze(qd::ui::main_window());
        leave_decomposition(model_);
        sort_database_.close();
        // The tables and bet lists are emptied here and not left to the destructor, so their
        // contents are gone even if the window object outlives the unload.
        for (F1GroupTable& t : model_.f1_tables) t = F1GroupTable{};
        for (auto& l : model_.filtered_bet_lists) l.clear();
    }
    QPointer<form_f1L> self(this);
    Unload();
    // From here on no member of this window is used, because Unload may have ended its life. When
    // the betting window does not take the call, it is at least shown, so the user is not left
    // without a window.
    if (qd::ui::Form* betting = qd::ui::find_form("Form_f1g")) {
        if (!qd::shell::ui::call_procedure(betting, "ritorno_da_scomposizione")) betting->show();
    }
    qd::ui::do_events();
}

// Covers an unload that did not come through cmdesci_Click. On the "Esci" way the database is
// already closed, so close() has to bear a second call. The cancel argument is left alone: the
// unload is not stopped here.
void form_f1L::Form_Unload(bool&) { sort_database_.close(); }

// The decomposition's own work (groups, stabilisation, reduction, bookmaker
// odds, win checks) is what leaving loses: its state when handed over or
// reopened is remembered, so an untouched decomposition leaves without a word.
bool form_f1L::may_leave() { return qd::systems::ui::may_leave_system(this, true); }

void register_form_f1L() {
    // The parent offered by the registry is ignored, so the window is created without one.
    qd::shell::ui::register_window_factory("form_f1L", [](QWidget*) -> QWidget* { return new form_f1L(); });
}

}  // namespace qd::decomposition::ui
