// form_scomp: a saved football decomposition put back into the window
// (carica_dati) and the steps of the systems manager's reopening over the
// window. The file has been parsed whole before any of this runs.
#include "decomposition/ui/form_scomp_reopen.h"

#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "betting/amounts.h"
#include "betting/event_catalogue.h"
#include "betting/link_conditions.h"
#include "decomposition/bookmakers.h"
#include "decomposition/development.h"
#include "decomposition/reduction_model.h"
#include "decomposition/win_checks.h"
#include "decomposition/win_range.h"
#include "decomposition/ui/form_scomp.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/runtime/text_format.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/system_files.h"
#include "systems/ui/system_windows.h"

namespace qd::decomposition::ui {

using qd::shell::ui::tr_text;
using systems::FootballDecompositionFile;

namespace {

// Selects a saved list index without raising the list's handler; an index
// the list does not hold leaves the list as it is.
void select_saved(qd::ui::ComboBox* list, int index) {
    if (index < 0 || index >= list->ListCount()) return;
    const QSignalBlocker block(list);
    list->setListIndex(index);
}

// bkm3.dat and bkm.dat of the program folder from the file's copy of the
// bookmaker columns; without a copy, bkm.dat becomes a copy of bkm3.dat.
// Each file is replaced whole or left as it was; a file that already holds
// those columns is left as it is.
void restore_bookmaker_files(const FootballDecompositionFile& f, ReductionState& state) {
    if (mod_var::program_folder.empty()) return;
    const std::filesystem::path folder(mod_var::program_folder);
    const std::filesystem::path bkm3 = folder / "bkm3.dat", bkm = folder / "bkm.dat";
    const auto holds = [](const std::filesystem::path& file, const BookmakerColumns& columns) {
        std::error_code ec;
        if (!std::filesystem::exists(file, ec)) return false;
        try {
            return read_bookmaker_file(file, empty_bookmaker_columns()) == columns;
        } catch (const Error&) {
            return false;  // unreadable: written anew
        }
    };
    const auto put = [&](const std::filesystem::path& file, const BookmakerColumns& columns) {
        if (!holds(file, columns)) save_bookmaker_columns(file, columns, ReservedForm::Quoted);
    };
    BookmakerColumns columns;
    if (f.bookmaker_file) {
        columns = *f.bookmaker_file;
        put(bkm3, columns);
        put(bkm, columns);
    } else {
        std::error_code ec;
        if (!std::filesystem::exists(bkm3, ec)) return;
        columns = read_bookmaker_file(bkm3, empty_bookmaker_columns());
        const std::string bytes = rt::read_file_bytes(bkm3.string());
        if (!std::filesystem::exists(bkm, ec) || rt::read_file_bytes(bkm.string()) != bytes)
            rt::write_file_atomic(bkm.string(), bytes);
    }
    for (int b = 0; b < kBookmakers; ++b)
        state.bookmaker_names[static_cast<std::size_t>(b)] = columns[static_cast<std::size_t>(b)].name;
}

}  // namespace

void form_scomp::show_wait_notice(bool visible) {
    if (!FrameAttesa) {
        FrameAttesa = new QFrame(this);
        FrameAttesa->setObjectName("FrameAttesa");
        FrameAttesa->setFrameShape(QFrame::Box);
        FrameAttesa->setAutoFillBackground(true);
        auto* layout = new QVBoxLayout(FrameAttesa);
        auto* label = new QLabel(tr_text("Attendere. Elaborazione in corso."), FrameAttesa);
        label->setObjectName("lblattesa");
        label->setProperty("qd_no_translate", true);
        layout->addWidget(label);
        FrameAttesa->adjustSize();
        FrameAttesa->hide();
    }
    if (!visible) {
        FrameAttesa->hide();
        return;
    }
    qd::ui::move_twips(FrameAttesa, 2033, 1980, qd::ui::width_twips(FrameAttesa), qd::ui::height_twips(FrameAttesa));
    FrameAttesa->raise();
    FrameAttesa->show();
}

void form_scomp::carica_dati(const FootballDecompositionFile& f) {
    DecompositionModel& m = model_;
    ReductionState& state = odds_reduction_->state;
    const int n = std::min(f.row_count(), static_cast<int>(m.rows.size()));

    // N and the per-row arrays sized for it; the reduction is offered for
    // kMaxReducedRows events or fewer, as the hand-over leaves it.
    m.frame2_tag = std::to_string(n);
    m.frame7_visible = n <= kMaxReducedRows;
    m.ridimensiona_quote();
    state.odds.resize(n);

    // The twenty row lines, by index; the saved order is the base order.
    for (std::size_t i = 0; i < m.rows.size() && i < f.rows.size(); ++i) {
        const auto& s = f.rows[i];
        EventRow& row = m.rows[i];
        row = EventRow{};
        row.lblcod = s[0];
        row.lblcod_tag = s[1];
        row.lblserie = s[2];
        restore_match_day_tag(row, s[3]);
        row.lbldesc = s[4];
        row.lblsel = s[5];
        row.lblev = s[6];
        row.lblquote = s[7];
        row.lblPalinsesto = s[8];
        row.load_id = static_cast<int>(i) + 1;
        row.event_code = betting::EventCatalogue::code_of(row.lblsel, row.lblev).value_or(0);
    }
    // The file keeps each match as its text only: the win check's full names
    // (and a cup match's date) come back from the rows' archives.
    restore_row_teams(m.rows, n, mod_var::archive_folder);
    m.carica_strPartite(0);

    // Groups: the ticks. Setting a tick here raises no handler; the
    // reopening counts, develops, filters and ranges the groups itself.
    restore_groups(m, f.groups, n);

    // The links with their kept bets and the stabilised state.
    const systems::DecompositionTotals& t = f.totals;
    restore_decomposition_parts(m, t, f.links, f.stabilisation, n);

    // The four list choices by index (the lists were filled before), without
    // their handlers; the amounts the developments read follow the lists.
    select_saved(cmbScomm, t.stake_index);
    select_saved(cmbbonus, t.bonus_index);
    m.lblaprisistema = "si";
    select_saved(cmbtassap, t.tax_index);
    select_saved(cmbstabilizza, t.stabilisation_index);
    cmbScomm->setTag(cmbScomm->Text());
    m.cmbScomm_tag = cmbScomm->Text().toStdString();
    m.cmbbonus_text = cmbbonus->Text().toStdString();
    m.cmbtassap_text = cmbtassap->Text().toStdString();

    // The guarantee list from the ticks (with the groups of a saved
    // reduction's pair, which a tick changed under it may have left), then
    // the saved choice.
    odds_reduction_->inizializza_lista_ridotti();
    if (f.reduction_index && f.guarantee()) {
        state.choices = reduction_choices(n, f.guarantee_list_ticks(),
                                          [](std::string_view it) { return mod_var::translate_text(it); });
        odds_reduction_->show_reduction();
    }
    if (f.reduction_index && *f.reduction_index >= 0 &&
        static_cast<std::size_t>(*f.reduction_index) <= state.choices.size()) {
        state.choice = *f.reduction_index;
        const QSignalBlocker block(odds_reduction_->Combo1);
        odds_reduction_->Combo1->setListIndex(state.choice);
    }

    // Bookmaker odds and codes by entry.
    for (int e = 1; e <= n && static_cast<std::size_t>(e) <= f.bookmakers.size(); ++e)
        for (int b = 1; b <= kBookmakers; ++b) {
            const auto& o = f.bookmakers[static_cast<std::size_t>(e - 1)][static_cast<std::size_t>(b - 1)];
            state.odds.set(e, b, o.odds, static_cast<std::int64_t>(rt::round_half_even(o.code)));
        }

    m.sve = f.sve_caption == kSveOn ? SveMode::On : SveMode::Off;
    show_model();

    try {
        restore_bookmaker_files(f, state);
    } catch (const Error& e) {
        qd::ui::MsgBox(tr_text("Impossibile salvare i nomi dei bookmaker:") + "\n" + qd::ui::error_text(e),
                       qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, this);
    }
}

namespace {

// The steps of the reopening over one form_scomp.
class FormScompReopenSteps : public systems::FootballDecompositionReopenSteps {
public:
    explicit FormScompReopenSteps(std::function<void(form_scomp&)> loaded) : loaded_(std::move(loaded)) {}
    // A reopening that stopped before its last step leaves no half-restored
    // window: the window closes as its "Esci" closes it.
    ~FormScompReopenSteps() override {
        if (!w_ || finished_) return;
        try {
            w_->cmdesci_Click();
        } catch (...) {
            if (w_) w_->Unload();
        }
    }

    void check_against_archives(const FootballDecompositionFile& f) const override {
        std::vector<EventRow> rows(f.rows.size());
        for (std::size_t i = 0; i < rows.size(); ++i) {
            rows[i].lblcod_tag = f.rows[i][1];
            rows[i].lblserie_tag = f.rows[i][3];
        }
        if (const std::optional<int> r = row_off_its_league(rows, f.row_count(), mod_var::archive_folder))
            throw RecordError("a match day off its league", *r + 2, RecordFault::OutOfRange);
    }
    void load_restoring() override {
        // The window as the program registers it, as every other opening makes it.
        auto* made = qobject_cast<form_scomp*>(qd::shell::ui::create_window("form_scomp"));
        if (!made) throw Error("the decomposition window could not be opened");
        w_ = made;
        w_->model().lblaprisistema = "si";
        if (loaded_) loaded_(*w_);
    }
    void set_restoring(bool on) override { win().model().lblaprisistema = on ? "si" : ""; }
    void show_window() override {
        form_scomp& w = win();
        qd::ui::set_height_twips(&w, 7550);
        mod_dichiarazioni::center_in_main_window(&w);
        w.show_wait_notice(true);
        if (QWidget* frame = qd::ui::window_frame(&w)) frame->show();
        w.show();
        qd::ui::do_events();
    }
    void carica_quote() override { win().carica_quote(); }
    void calcolo_gruppi_int() override { win().calcolo_gruppi_int(); }
    void Check1_Click(int group) override { win().Check1_Click(group); }
    int tick(int group) const override {
        if (group < 0 || group >= kGroupCount) return 0;
        return win().model().groups[static_cast<std::size_t>(group)].ticked ? 1 : 0;
    }
    void set_tick(int group, int value) override {
        form_scomp& w = win();
        w.model().set_tick(group, value != 0);
        w.show_model();
    }
    void sum_ticked_totals() override {
        auto& w = win();
        w.model().sum_ticked_totals();
        // A reduction in force shows its own totals, as "Riduzione" leaves them.
        auto& state = w.odds_reduction().state;
        if (state.reduction == ReductionMode::Applied) show_reduced_totals(w.model(), state);
        w.show_model();
    }
    int link_count() const override { return defined_links(); }
    void controllo_filtro() override {
        // The saved stabilisation is set aside since the file was read and
        // entered again after the filter and the reduction. The
        // best-bookmaker development is not in force on the bets just
        // generated (it is applied again last): the filter must not undo it.
        DecompositionModel& m = win().model();
        const SveMode sve = m.sve;
        m.sve = SveMode::Off;
        struct Back {
            DecompositionModel& m;
            SveMode sve;
            ~Back() { m.sve = sve; }
        } back{m, sve};
        win().controllo_filtro();
    }
    bool restore_stabilisation(const systems::SavedStakes& saved) override {
        form_scomp& w = win();
        DecompositionModel& m = w.model();
        ReductionState& state = w.odds_reduction().state;
        bool restored = false;
        {
            // Stakes fitted to the unit odds are entered before the
            // best-bookmaker development comes back (it is applied last).
            const SveMode sve = m.sve;
            if (!saved.on_best_bookmakers) m.sve = SveMode::Off;
            struct Back {
                DecompositionModel& m;
                SveMode sve;
                ~Back() { m.sve = sve; }
            } back{m, sve};
            if (state.reduction == ReductionMode::Applied) {
                const auto mode = set_aside_ == Stabilisation::MultiplesOf3 ? ReducedStabilisationMode::MultiplesOf3
                                                                            : ReducedStabilisationMode::Normal;
                restored = set_aside_ != Stabilisation::None && restore_reduced_stabilisation(m, state, mode);
            } else {
                const WindowStabilisationHost host(&w, w.cmbScomm, w.cmbstabilizza);
                restored = decomposition::restore_stabilisation(m, host, set_aside_);
            }
            // Stakes not restored: the state as read, for "Annulla Stabilizzazione" to leave.
            if (!restored) m.enter_stabilised(set_aside_);
        }
        set_aside_ = Stabilisation::None;
        w.show_model();
        return restored;
    }
    systems::DerivedLists derived_lists() const override {
        const systems::FootballDecompositionFile now = football_decomposition_file(win(), {});
        return systems::derived_lists(now.groups, now.totals, now.links);
    }
    void Command18_Click() override { win().Command18_Click(); }
    std::string filtered_total_caption() const override { return win().model().lblfiltrate12; }
    void vincita_max_min_filtrate() override { win().vincita_max_min_filtrate(); }
    void vincita_max_min() override { win().vincita_max_min(); }
    void process_events() override { qd::ui::do_events(); }

    void carica_dati(const FootballDecompositionFile& file) override {
        form_scomp& w = win();
        w.carica_dati(file);
        // The stabilised state read from the file waits for its stakes: the
        // groups are developed, filtered and reduced at the unit stake first.
        set_aside_ = w.model().stabilisation();
        w.model().leave_stabilised();
    }
    void elabora_int(int group) override { win().elabora_int(group); }
    int reduction_index() const override { return win().odds_reduction().Combo1->ListIndex(); }
    void reduce() override {
        form_scomp& w = win();
        auto& part = w.odds_reduction();
        DecompositionModel& m = w.model();
        part.state.choice = part.Combo1->ListIndex();
        if (part.state.choice <= 0) return;
        // The best-bookmaker development is not in force on the bets just
        // generated (it is applied again last): the filter of the reduced
        // bets must not switch it off.
        const SveMode sve = m.sve;
        m.sve = SveMode::Off;
        try {
            qd::ui::BusyCommands busy(&w);
            qd::ui::HourglassPointer hourglass;
            apply_reduction(m, part.state, [](std::string_view it) { return mod_var::translate_text(it); });
        } catch (const Error& e) {
            m.sve = sve;
            w.show_model();
            qd::ui::MsgBox(tr_text("Impossibile ridurre il sistema:") + "\n" + qd::ui::error_text(e),
                           qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, &w);
            return;
        }
        m.sve = sve;
        w.show_model();
    }
    std::string reduced_total_caption() const override { return win().model().lblridotte12; }
    void vincita_max_min_ridotte(bool stabilizzate) override {
        form_scomp& w = win();
        w.odds_reduction().hooks.win_range_reduced(w.model(), stabilizzate);
        w.show_model();
    }
    void calcolo_percentuale() override { win().calcolo_percentuale(); }
    bool best_bookmaker_applied() const override { return win().model().best_bookmakers(); }
    void reapply_best_bookmaker() override {
        form_scomp& w = win();
        w.model().sve = SveMode::Off;
        w.odds_reduction().Command5->setText(kSveOff);
        w.Command5_Click();
    }
    void hide_wait_notice() override {
        win().show_wait_notice(false);
        finished_ = true;
    }

private:
    form_scomp& win() const {
        if (!w_) throw Error("the decomposition window has been closed");
        return *w_;
    }

    std::function<void(form_scomp&)> loaded_;
    QPointer<form_scomp> w_;
    bool finished_ = false;  // the last step has run
    Stabilisation set_aside_ = Stabilisation::None;
};

}  // namespace

std::unique_ptr<systems::FootballDecompositionReopenSteps> make_form_scomp_reopen_steps(
    std::function<void(form_scomp&)> loaded) {
    return std::make_unique<FormScompReopenSteps>(std::move(loaded));
}

void register_form_scomp_system_reader() {
    systems::ui::register_reopen_steps(
        std::function<std::unique_ptr<systems::FootballDecompositionReopenSteps>()>([] { return make_form_scomp_reopen_steps(); }));
}

}  // namespace qd::decomposition::ui
