// Reopening a saved Formula 1 decomposition: the window's reader (carica_dati)
// that lays an already parsed file over a freshly loaded form_f1L, and the
// reopening's steps over the real window.
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <memory>
#include <string>

#include "betting/link_conditions.h"
#include "decomposition/ui/form_f1L.h"
#include "decomposition/stake_stabilisation.h"
#include "decomposition/ui/form_scomp_systems.h"
#include "decomposition/ui/win_panel.h"
#include "decomposition/win_checks.h"
#include "decomposition/win_range.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/reopen.h"
#include "systems/system_files.h"
#include "systems/ui/system_windows.h"

namespace qd::decomposition::ui {

using qd::shell::ui::tr_text;

namespace {

// The model's share of the reader: everything but the list choices.
void restore_model(DecompositionModel& m, const systems::F1DecompositionFile& f) {
    const int n = f.row_count();
    m.frame2_tag = std::to_string(n);
    for (std::size_t i = 0; i < f.rows.size() && i < m.rows.size(); ++i) {
        const auto& items = f.rows[i];
        EventRow row;
        row.lblcod = items[0];
        row.lblcod_tag = items[1];
        row.lblserie = items[2];
        row.lblserie_tag = items[3];
        row.lbldesc = items[4];
        row.lblsel = items[5];
        row.lblev = items[6];
        row.lblquote = items[7];
        if (static_cast<int>(i) < n) {
            row.load_id = static_cast<int>(i) + 1;
            row.event_code = f1_event_code(row.lblev, [](std::string_view s) {
                                 return tr_text(s).toStdString();
                             }).value_or(0);
        }
        m.rows[i] = std::move(row);
    }
    // Nothing is developed here: the reopening regenerates every group.
    restore_groups(m, f.groups, n);
    for (F1GroupTable& table : m.f1_tables) table = F1GroupTable{};
    restore_decomposition_parts(m, f.totals, f.links, f.stabilisation, n);
}

}  // namespace

void form_f1L::carica_dati(const systems::F1DecompositionFile& file) {
    // A list choice outside its list is refused: that list keeps the choice
    // carica_quote made, the rest of the file is applied, and the user is
    // told which list the file names wrongly.
    const systems::DecompositionTotals& t = file.totals;
    struct Choice {
        qd::ui::ComboBox* list;
        int index;
        const char* what;
    };
    const Choice choices[] = {{cmbScomm, t.stake_index, "Importo Unitario Scommessa"},
                              {cmbbonus, t.bonus_index, "Bonus (%) "},
                              {cmbtassap, t.tax_index, "Tassa sulla Puntata(%) "},
                              {cmbstabilizza, t.stabilisation_index, "Stabilizza Resa"}};
    QString refused;
    for (const Choice& c : choices)
        if (c.index < 0 || c.index >= c.list->ListCount())
            refused += QStringLiteral("\n%1: %2").arg(tr_text(c.what).trimmed()).arg(c.index);

    restore_model(model_, file);
    for (const Choice& c : choices) {
        if (c.index < 0 || c.index >= c.list->ListCount()) continue;
        const QSignalBlocker quiet(c.list);
        c.list->setListIndex(c.index);
    }
    cmbScomm->setTag(cmbScomm->Text());
    model_.cmbScomm_tag = cmbScomm->Text().toStdString();
    model_.cmbbonus_text = cmbbonus->Text().toStdString();
    model_.cmbtassap_text = cmbtassap->Text().toStdString();
    show_model();
    if (!refused.isEmpty())
        qd::ui::MsgBox(tr_text("File della scommessa danneggiato:") + refused, qd::ui::vbOKOnly | qd::ui::vbExclamation,
                       {}, this);
}

namespace {

// The reopening's steps over one freshly loaded form_f1L.
class F1DecompositionReopen : public systems::F1DecompositionReopenSteps {
public:
    void load_restoring() override {
        // A window left loaded would keep state of its own: the system opens
        // in a fresh one.
        if (qd::ui::Form* old = qd::ui::find_form(QStringLiteral("form_f1L"))) old->Unload();
        w_ = qobject_cast<form_f1L*>(qd::shell::ui::create_window(QStringLiteral("form_f1L")));
        if (!w_) throw Error("the Formula 1 decomposition window could not be opened");
        w_->model().lblaprisistema = "si";
    }
    void set_restoring(bool on) override { window().model().lblaprisistema = on ? "si" : ""; }
    void show_window() override {
        form_f1L& w = window();
        // 7550 twips high, or as high as its controls need (within the main
        // window) when that is more: a lower window draws its group rows
        // over each other.
        QWidget* frame = qd::ui::window_frame(&w);
        const int decoration = frame && frame != &w ? std::max(0, frame->height() - w.height()) : 0;
        int px = std::max(qd::ui::twips_to_px(7550), w.sizeHint().height() + decoration);
        if (const QWidget* area = qd::ui::main_client_area())
            px = std::min(px, std::max(area->height(), qd::ui::twips_to_px(7550)));
        qd::ui::set_height_twips(&w, qd::ui::px_to_twips(px));
        mod_dichiarazioni::center_in_main_window(&w);
        if (QWidget* frame = qd::ui::window_frame(&w)) frame->show();
        w.show();
    }
    void carica_quote() override { window().carica_quote(); }
    void calcolo_gruppi_int() override { window().calcolo_gruppi_int(); }
    void Check1_Click(int group) override { window().Check1_Click(group); }
    int tick(int group) const override {
        if (group < 0 || group >= kGroupCount) return 0;
        return window().model().groups[static_cast<std::size_t>(group)].ticked ? 1 : 0;
    }
    void set_tick(int group, int value) override {
        if (group < 0 || group >= kGroupCount) return;
        // Set from code: the tick handler runs when the kept tick changes.
        // (A group without bets shows its box unticked whatever its kept
        // tick: the box alone does not tell a change.)
        form_f1L& w = window();
        const auto g = static_cast<std::size_t>(group);
        const bool want = value == 1;
        if (w.model().groups[g].ticked == want) return;
        if (w.Check1[g]->isChecked() != want) w.Check1[g]->setChecked(want);
        else w.Check1_Click(group);
    }
    void sum_ticked_totals() override {
        auto& w = window();
        w.model().sum_ticked_totals();
        w.show_model();
    }
    int link_count() const override { return defined_links(); }
    void controllo_filtro() override {
        // The saved stabilisation is set aside since the file was read: the
        // filter runs on the bets just developed at the unit stake.
        window().controllo_filtro();
    }
    void calcolo_percentuale() override {
        form_f1L& w = window();
        w.model().calcolo_percentuale();
        w.show_model();
    }
    bool restore_stabilisation(const systems::SavedStakes& saved) override {
        form_f1L& w = window();
        const WindowStabilisationHost host(&w, w.cmbScomm, w.cmbstabilizza);
        DecompositionModel& m = w.model();
        const bool restored = decomposition::restore_stabilisation(m, host, set_aside_);
        // Stakes not restored: the state as read, for "Annulla Stabilizzazione" to leave.
        if (!restored) m.enter_stabilised(set_aside_);
        set_aside_ = Stabilisation::None;
        w.show_model();
        return restored;
    }
    systems::DerivedLists derived_lists() const override {
        const systems::F1DecompositionFile now = f1_decomposition_file(window());
        return systems::derived_lists(now.groups, now.totals, now.links);
    }
    void Command18_Click() override { window().Command18_Click(); }
    std::string filtered_total_caption() const override { return window().model().lblfiltrate12; }
    void vincita_max_min_filtrate() override { window().vincita_max_min_filtrate(); }
    void vincita_max_min() override { window().vincita_max_min(); }
    void process_events() override { qd::ui::do_events(); }
    void carica_dati(const systems::F1DecompositionFile& file) override {
        form_f1L& w = window();
        w.carica_dati(file);
        // The stabilised state read from the file waits for its stakes: the
        // groups are developed, filtered and counted at the unit stake first.
        set_aside_ = w.model().stabilisation();
        w.model().leave_stabilised();
    }
    void elabora_int() override { window().elabora_int(); }

private:
    form_f1L& window() const {
        if (!w_) throw Error("the Formula 1 decomposition window has been closed");
        return *w_;
    }
    QPointer<form_f1L> w_;
    Stabilisation set_aside_ = Stabilisation::None;
};

}  // namespace

void register_form_f1L_system_reader() {
    systems::ui::register_reopen_steps(std::function<std::unique_ptr<systems::F1DecompositionReopenSteps>()>(
        [] { return std::make_unique<F1DecompositionReopen>(); }));
}

}  // namespace qd::decomposition::ui
