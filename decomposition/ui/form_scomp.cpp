// The football decomposition window: set-up, amount lists, group counts,
// group ticks, amount changes, coverage and "Esci".
#include "decomposition/ui/form_scomp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>
#include <vector>

#include "betting/link_conditions.h"
#include "decomposition/bookmaker_names.h"
#include "decomposition/development.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/skin.h"
#include "shell/mod_var.h"
#include "systems/ui/system_windows.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::decomposition::ui {

// The part of bookmaker odds and reduction (form_scomp_bookmakers.cpp).
form_scomp::OddsReductionPart* make_odds_reduction_part(form_scomp* w);
void odds_reduction_part_guarantee_list(form_scomp* w);
void odds_reduction_part_show(form_scomp* w);
void odds_reduction_part_translate(form_scomp* w);

using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }

QLabel* cell(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

}  // namespace

// The window's own steps: a message when a group cannot be developed, the
// progress bar; every other step goes to the parts that installed their hooks.
class form_scomp::OwnHooks : public HookParts {
public:
    explicit OwnHooks(form_scomp* w) : w_(w) {}

    void development_failed(DecompositionModel& m, int g, const std::exception& error) override {
        HookParts::development_failed(m, g, error);
        qd::ui::MsgBox(tr_text("Impossibile sviluppare il gruppo:") + " " + tr_text(group_caption(g)) + "\n" +
                           qd::ui::error_text(error),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, w_);
    }
    void progress(std::int64_t done, std::int64_t total) override {
        HookParts::progress(done, total);
        w_->ProgressBar1->setMaximum(static_cast<int>(total));
        w_->ProgressBar1->setValue(static_cast<int>(done));
        mod_dichiarazioni::unlock_window_update();
    }

private:
    form_scomp* w_;
};

form_scomp::form_scomp(QWidget* parent) : qd::ui::Form("form_scomp", parent), own_hooks_(std::make_unique<OwnHooks>(this)) {
    model_.hooks = own_hooks_.get();
    build_controls();
    install_stakes();
    build_commands();
    Form_Initialize();
    Form_Load();
    odds_reduction_ = make_odds_reduction_part(this);
    fit_rows_height();
    // The stake controls keep their places through a stabilisation (also
    // before the window first opens, so it opens at its lasting size).
    show_stakes();
    // Opens at the size its layout needs.
    resize(sizeHint().expandedTo(minimumSizeHint()));
}

form_scomp::~form_scomp() { qd::ui::detach_children(this); }

void form_scomp::add_hooks(DecompositionHooks* hooks) {
    own_hooks_->add(hooks);
}

void form_scomp::remove_hooks(DecompositionHooks* hooks) {
    own_hooks_->remove(hooks);
}

void form_scomp::build_controls() {
    setCaption("Scomposizione Scommessa");
    // Event rows on the left (scrolled) above the win figures, groups and
    // amounts on the right, the commands along the bottom (group_panel.h).
    frame_.build(this);
    auto* rows_scroll = new qd::ui::SteadyScrollArea(this);
    rows_scroll->setObjectName("rows_scroll");
    rows_scroll->setWidgetResizable(true);
    rows_scroll->setMinimumWidth(620);
    frame_.left->addWidget(rows_scroll, 1);
    QVBoxLayout* right = frame_.right;

    Frame1 = new QFrame;
    Frame1->setObjectName("Frame1");
    auto* rows = new QGridLayout(Frame1);
    const char* headings[] = {"Pal.", "Cod.", "Serie", "Partite", "Tipologia", "Evento", "Quota", "%"};
    for (int c = 0; c < 8; ++c) {
        QLabel* h = cell(Frame1, QString("lblhead%1").arg(c));
        h->setText(headings[c]);
        rows->addWidget(h, 0, c);
    }
    for (int r = 1; r <= 20; ++r) {
        std::array<QLabel*, 21>* arrays[] = {&lblPalinsesto, &lblcod, &lblserie, &lbldesc,
                                             &lblsel,        &lblev,  &lblquote, &lblperc};
        const char* names[] = {"lblPalinsesto", "lblcod", "lblserie", "lbldesc", "lblsel", "lblev", "lblquote", "lblperc"};
        for (int c = 0; c < 8; ++c) {
            QLabel* l = cell(Frame1, QString("%1_%2").arg(names[c]).arg(r));
            (*arrays[c])[static_cast<std::size_t>(r)] = l;
            rows->addWidget(l, r, c);
        }
    }
    Frame8 = new QFrame(this);
    Frame8->setObjectName("Frame8");
    auto* hint = new QHBoxLayout(Frame8);
    for (int i = 0; i < 4; ++i) {
        Image3[static_cast<std::size_t>(i)] = cell(Frame8, QString("Image3_%1").arg(i));
        Image3[static_cast<std::size_t>(i)]->setText(QString::fromUtf8("\u25B2"));
    }
    // The hint blinks yellow and white: on navy both read well over 4.5:1
    // (on the light grey of the rows, yellow would hardly show).
    Frame8->setAttribute(Qt::WA_StyledBackground);
    Frame8->setStyleSheet("QFrame#Frame8 { background: rgb(0,0,128); } QLabel { color: rgb(255,255,255); }");
    lblmessaggio = cell(Frame8, "lblmessaggio");
    lblmessaggio->setText("Clicca sulle intestazioni di colonna per ordinare la scommessa.");
    hint->addWidget(Image3[0]);
    hint->addWidget(Image3[1]);
    hint->addWidget(lblmessaggio);
    hint->addWidget(Image3[2]);
    hint->addWidget(Image3[3]);
    // The sort hint and the reduction panel stand under the rows, outside their
    // scrolled area: the user sees them whatever row is scrolled into view.
    frame_.left->addWidget(Frame8);
    keep_sort_hint_place(true);
    Timer2 = new QTimer(this);
    Timer2->setObjectName("Timer2");
    Timer2->setInterval(500);
    connect(Timer2, &QTimer::timeout, this, qd::shell::ui::guarded(this, &form_scomp::Timer2_Timer));
    // Under the rows, one place for the reduction panel Frame7 and, while a
    // simulated win check is open, the simulation's commands instead: the
    // place keeps its height whichever shows (or neither), so no control
    // below it moves when one comes or goes.
    rows_foot = new QWidget(this);
    rows_foot->setObjectName("rows_foot");
    auto* foot = new QGridLayout(rows_foot);
    foot->setContentsMargins(0, 0, 0, 0);
    Frame7 = new QFrame(rows_foot);
    Frame7->setObjectName("Frame7");
    QSizePolicy keep_place = Frame7->sizePolicy();
    keep_place.setRetainSizeWhenHidden(true);
    Frame7->setSizePolicy(keep_place);
    foot->addWidget(Frame7, 0, 0);
    frame_.left->insertWidget(frame_.left->indexOf(Frame8), rows_foot);
    rows_scroll->setWidget(Frame1);

    build_group_panel(this, true, false, false,
                      [this](int g) { qd::shell::ui::run_handler(this, [&] { Check1_Click(g); }); }, showing_);
    right->addWidget(Frame2);

    frame3 = new QFrame(this);
    frame3->setObjectName("frame3");
    auto* amounts = new QGridLayout(frame3);
    cmbScomm = add_amount_list(amounts, frame3, "cmbScomm", "Importo Unitario Scommessa", 0);
    cmbbonus = add_amount_list(amounts, frame3, "cmbbonus", "Bonus (%) ", 1);
    cmbtassap = add_amount_list(amounts, frame3, "cmbtassap", "Tassa sulla Puntata(%) ", 2);
    connect(cmbScomm, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &form_scomp::cmbScomm_Click));
    connect(cmbbonus, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &form_scomp::cmbbonus_Click));
    connect(cmbtassap, &qd::ui::ComboBox::Click, this, qd::shell::ui::guarded(this, &form_scomp::cmbtassap_Click));
    const char* dev_captions[] = {"Sviluppo Integrale", " Sviluppo Filtrato", " Sviluppo Ridotto"};
    for (int i = 0; i < 3; ++i) {
        cmdsviluppo[static_cast<std::size_t>(i)] = new QPushButton(dev_captions[i], frame3);
        cmdsviluppo[static_cast<std::size_t>(i)]->setObjectName(QString("cmdsviluppo_%1").arg(i));
        cmdsviluppo[static_cast<std::size_t>(i)]->setEnabled(i == 0);
        amounts->addWidget(cmdsviluppo[static_cast<std::size_t>(i)], 3, i);
    }
    cmdfiltro = new QPushButton("&Filtro AND/LINK", frame3);
    cmdfiltro->setObjectName("cmdfiltro");
    cmdfiltro->setEnabled(false);
    amounts->addWidget(cmdfiltro, 4, 0);
    ProgressBar1 = new QProgressBar(frame3);
    ProgressBar1->setObjectName("ProgressBar1");
    ProgressBar1->hide();
    amounts->addWidget(ProgressBar1, 5, 0, 1, 3);
    right->addWidget(frame3);

    Frame5 = new QFrame(this);
    Frame5->setObjectName("Frame5");
    auto* commands = new QHBoxLayout(Frame5);
    cmdesci = new QPushButton("Esci", Frame5);
    cmdesci->setObjectName("cmdesci");
    commands->addWidget(cmdesci);
    cmbstabilizza = new qd::ui::ComboBox(Frame5);
    cmbstabilizza->setObjectName("cmbstabilizza");
    commands->addWidget(cmbstabilizza);
    connect(cmdesci, &QPushButton::clicked, this, [this] {
        qd::shell::ui::run_handler(this, [&] {
            if (may_leave()) cmdesci_Click();
        });
    });
    // Every way out is "Esci"; while it is disabled the window stays.
    set_exit_button(cmdesci);
    build_wincheck_controls(commands, rows);
    frame_.add_command_bar(Frame5);
    right->addStretch(1);

    List1 = new qd::ui::ListBox(this);
    List1->setObjectName("List1");
    List1->hide();
}

void form_scomp::Form_Initialize() { qd::shell::ui::translate_captions(this, true); }

void form_scomp::Form_Load() {
    qd::ui::Skin().ApplySkin(this);
    // Bookmaker names: bkm2.dat of the program folder, written when missing.
    if (!mod_var::program_folder.empty()) {
        for (const std::string& name : load_bookmaker_names(std::filesystem::path(mod_var::program_folder) / "bkm2.dat"))
            List1->AddItem(q(name));
    }
    qd::shell::ui::add_combo_item(cmbstabilizza, "Normale");
    qd::shell::ui::add_combo_item(cmbstabilizza, "Multipli di 3");
    cmbstabilizza->setListIndex(0);
    if (!mod_var::systems_folder.empty()) {
        std::error_code ec;
        std::filesystem::remove(std::filesystem::path(mod_var::systems_folder) / "tmpscp.mdb", ec);
    }
    Timer2->start();
    for (int r = 1; r <= 20; ++r) {
        QFont f = lbldesc[static_cast<std::size_t>(r)]->font();
        f.setPointSize(8);
        lbldesc[static_cast<std::size_t>(r)]->setFont(f);
    }
}

void form_scomp::carica_quote() {
    const AmountLists lists = football_amount_lists();
    ProgressBar1->setMaximum(3);
    ProgressBar1->setValue(0);
    auto fill = [&](qd::ui::ComboBox* combo, const std::vector<std::string>& items) {
        fill_amount_list(combo, items);
        ProgressBar1->setValue(ProgressBar1->value() + 1);
        qd::ui::do_events();
    };
    fill(cmbScomm, lists.unit_stakes);
    fill(cmbbonus, lists.bonuses);
    fill(cmbtassap, lists.taxes);
    // Choosing the defaults counts as a change of each amount.
    cmbScomm->setListIndex(lists.unit_stake_default);
    cmbbonus->setListIndex(lists.bonus_default);
    cmbtassap->setListIndex(lists.tax_default);
}

void form_scomp::calcolo_gruppi_int() {
    model_.calcolo_gruppi_int();
    show_model();
}

void form_scomp::ridimensiona_quote() { model_.ridimensiona_quote(); }
void form_scomp::carica_strPartite(int ordinamento) { model_.carica_strPartite(ordinamento); }
// The guarantee list of the reduction (form_scomp_reduction.cpp).
void form_scomp::inizializza_lista_ridotti() { odds_reduction_part_guarantee_list(this); }

template <class F>
void form_scomp::run_chain(F&& step) {
    {
        qd::ui::BusyCommands busy(this);
        qd::ui::HourglassPointer hourglass;
        ProgressBar1->setValue(0);
        for (QPushButton* b : cmdsviluppo) b->hide();
        ProgressBar1->show();
        qd::ui::do_events();
        try {
            step();
        } catch (...) {
            ProgressBar1->hide();
            for (QPushButton* b : cmdsviluppo) b->show();
            show_model();
            throw;
        }
        ProgressBar1->hide();
        for (QPushButton* b : cmdsviluppo) b->show();
    }
    show_model();
}

void form_scomp::run_step(const std::function<void()>& step) { run_chain(step); }

void form_scomp::Check1_Click(int g) {
    if (g < 0 || g >= kGroupCount) return;
    const bool ticked = Check1[static_cast<std::size_t>(g)]->isChecked();
    run_chain([&] {
        model_.groups[static_cast<std::size_t>(g)].ticked = ticked;
        model_.Check1_Click(g);
    });
}

void form_scomp::elabora_int(int g) {
    run_chain([&] { model_.elabora_int(g); });
}

void form_scomp::calcolo_percentuale() {
    model_.calcolo_percentuale();
    show_model();
}

void form_scomp::cmbScomm_Click() {
    const std::string text = s8(cmbScomm->Text());
    cmbScomm->setTag(cmbScomm->Text());
    run_chain([&] { model_.cmbScomm_Click(text); });
}

void form_scomp::cmbbonus_Click() {
    const std::string text = s8(cmbbonus->Text());
    run_chain([&] { model_.cmbbonus_Click(text); });
}

void form_scomp::cmbtassap_Click() {
    model_.cmbtassap_enabled = cmbtassap->isEnabled();
    const std::string text = s8(cmbtassap->Text());
    run_chain([&] { model_.cmbtassap_Click(text); });
}

void form_scomp::show_ticks() { show_group_ticks(model_, false, showing_); }

void form_scomp::show_model() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    for (int r = 1; r <= 20; ++r) {
        const EventRow& row = model_.rows[static_cast<std::size_t>(r - 1)];
        const auto i = static_cast<std::size_t>(r);
        lblPalinsesto[i]->setText(q(row.lblPalinsesto));
        lblcod[i]->setText(q(row.lblcod));
        lblserie[i]->setText(q(row.lblserie));
        lbldesc[i]->setText(q(row.lbldesc));
        // The event's type and value in the interface language.
        lblsel[i]->setText(tr_text(row.lblsel));
        lblev[i]->setText(tr_text(row.lblev));
        lblev[i]->setStyleSheet(row.won ? "background-color: rgb(255,0,0);" : QString());
        lblquote[i]->setText(q(row.lblquote));
        lblperc[i]->setText(i < model_.lblperc.size() ? q(model_.lblperc[i]) : QString());
    }
    show_group_counts(model_);
    for (int g = 0; g < kGroupCount; ++g)
        cmdtipovis[static_cast<std::size_t>(g)]->setEnabled(model_.groups[static_cast<std::size_t>(g)].cmdtipovis);
    cmdfiltro->setEnabled(model_.cmdfiltro_enabled);
    // The viewer covers the rows' column: the reduction panel waits beneath it.
    Frame7->setVisible(model_.frame7_visible && !viewer_.visible);
    show_ticks();
    show_stakes();
    show_commands();
    // Red dots, reduction and SVE controls (form_scomp_reduction.cpp).
    if (odds_reduction_) odds_reduction_part_show(this);
}

void form_scomp::translate_texts() {
    if (odds_reduction_) odds_reduction_part_translate(this);
    show_model();
    if (viewer_.visible) visualizza(viewer_.row, viewer_.shown_k, viewer_.position);
}

void form_scomp::cmdesci_Click() {
    qd::ui::HourglassPointer hourglass;
    qd::ui::do_events();
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    leave_decomposition(model_);
    QPointer<form_scomp> self(this);
    Unload();
    if (QWidget* main = qd::ui::main_window()) main->setWindowTitle(q(mod_var::program_title()));
    if (qd::ui::Form* betting = qd::ui::find_form("frmquadrivo")) {
        qd::shell::ui::call_procedure(betting, "ritorno_da_scomposizione");
    }
    qd::ui::do_events();
}

// The decomposition's own work (groups, stabilisation, reduction, bookmaker
// odds, win checks) is what leaving loses: its state when handed over or
// reopened is remembered, so an untouched decomposition leaves without a word.
bool form_scomp::may_leave() { return qd::systems::ui::may_leave_system(this, true); }

void form_scomp::Timer2_Timer() {
    ++timer2_ticks_;
    if (Image3[0]->isVisible()) {
        for (QLabel* i : Image3) i->hide();
        lblmessaggio->setStyleSheet("color: rgb(255,255,0);");
    } else {
        for (QLabel* i : Image3) i->show();
        lblmessaggio->setStyleSheet("color: rgb(255,255,255);");
    }
    if (timer2_ticks_ >= 20) {
        Timer2->stop();
        Frame8->hide();
    }
}

void form_scomp::fit_rows_height() {
    // The headings and fourteen rows show at once, the other rows scroll
    // into view: so the window, with its win figures and commands, fits the
    // client area of a 1366 x 768 screen and never scrolls in its frame.
    auto* rows_scroll = qobject_cast<QScrollArea*>(Frame1->parentWidget() ? Frame1->parentWidget()->parentWidget() : nullptr);
    auto* grid = qobject_cast<QGridLayout*>(Frame1->layout());
    if (!rows_scroll || !grid) return;
    Frame1->resize(Frame1->sizeHint());
    grid->activate();
    constexpr int kRowsShown = 14;
    const int shown = grid->cellRect(kRowsShown + 1, 0).top();
    if (shown <= 0) return;
    rows_scroll->setMinimumHeight(shown + 2 * rows_scroll->frameWidth());
}

void form_scomp::keep_sort_hint_place(bool keep) {
    QSizePolicy policy = Frame8->sizePolicy();
    policy.setRetainSizeWhenHidden(keep);
    Frame8->setSizePolicy(policy);
}

void form_scomp::Form_Unload(bool&) {
    Timer2->stop();
    sort_database_.close();
}

void register_form_scomp() {
    qd::shell::ui::register_window_factory("form_scomp", [](QWidget*) -> QWidget* { return new form_scomp(); });
}

}  // namespace qd::decomposition::ui
