#include "betting/ui/Form_f1g_systems.h"

#include <QPushButton>

#include <cmath>
#include <optional>

#include "betting/link_conditions.h"
#include "betting/ui/Form_f1g.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "systems/ui/system_windows.h"
#include "shell/ui/window_registry.h"

namespace qd::betting::ui {

using systems::F1SystemFile;

namespace {

double label_number(const std::string& caption) {
    try {
        return rt::val(caption);
    } catch (const qd::Error&) {
        return 0;
    }
}

// The grands prix chosen in the picker and its season choice; none while the
// picker is not loaded.
void read_picker(F1SystemFile& f) {
    qd::ui::Form* picker = qd::ui::find_form(QStringLiteral("Form_f1e"));
    if (!picker) return;
    if (auto* grid = qobject_cast<qd::ui::FlexGrid*>(qd::shell::ui::named_control(picker, QStringLiteral("MSFlexGrid2")))) {
        for (int r = 1; r < grid->Rows(); ++r) {
            std::array<std::string, 6> gp;
            for (int c = 0; c < 6; ++c) gp[static_cast<std::size_t>(c)] = c < grid->Cols() ? grid->TextMatrix(r, c).toStdString() : "";
            f.grands_prix.push_back(std::move(gp));
        }
    }
    if (auto* season = qobject_cast<qd::ui::ComboBox*>(qd::shell::ui::named_control(picker, QStringLiteral("CMBCAMPIONATOB3"))))
        f.season_index = season->ListIndex();
}

}  // namespace

F1SystemFile f1_system_file(Form_f1g& w) {
    F1BettingModel& m = w.model();
    F1SystemFile f;
    read_picker(f);

    const BettingSummary& s = m.summary;
    f.drivers_in_play = label_number(s.lblpartsel);
    f.events_selected = label_number(s.lbleventisel);
    // Every analysis row by championship and driver; rows tied in both keep
    // the order the analysis appended them in (the stored order). A query of
    // its own: the grid's view stays as it is.
    db::Recordset rs = m.database.open_select("TMP", "", kF1SystemRowOrder);
    for (bool any = rs.record_count() > 0 && (rs.move_first(), true); any && !rs.eof(); rs.move_next()) {
        std::array<std::optional<double>, 9> row;
        for (int k = 0; k < 9; ++k) {
            const db::Value v = rs.field(std::to_string(9 + k)).value();
            if (!v.is_null()) row[static_cast<std::size_t>(k)] = static_cast<double>(static_cast<float>(v.to_double()));
        }
        f.rows.push_back(row);
    }

    f.amounts = {w.cmbbonus->ListIndex(), w.cmbtassap->ListIndex(), w.cmbScomm->ListIndex(),
                 s.lblscomgen,            s.total_caption,          s.total_tag};
    // A save while the odds panel is open writes the states the panel remembered.
    if (m.saved_button_states.states()) {
        f.buttons = *m.saved_button_states.states();
    } else {
        const QPushButton* buttons[] = {w.Command10, w.Command11, w.Command12, w.Command8,   w.Command13,
                                        w.Command14, w.Command9,  w.Command3,  w.cmdvideo,  w.cmdtabulato,
                                        w.cmdannullastampa, w.cmdstampa, w.cmdesci};
        for (std::size_t k = 0; k < f.buttons.size(); ++k) f.buttons[k] = buttons[k]->isEnabled();
    }

    // Bets generated, or filtered down to none: the block says which.
    if (holds_bets(s)) {
        f.win = systems::WinFigures{s.Label8_0 != kGeneratedCaption, s.lblvinmin, s.lblvinmax, s.lblresamax, s.lblresamin};
        const GeneratedBetList& bets = m.bets;
        F1SystemFile::BetBlock b;
        b.cmdtabulato_tag = m.cmdtabulato_tag;
        b.max_events_per_match = bets.most_match_events;
        b.stabilised = m.Command13_tag == "stab";
        b.multiples_of_3 = w.cmbstabilizza->ListIndex() == 1;
        systems::put_saved_bets(b, bets);
        for (const MatchInPlay& driver : bets.matches) {
            b.match_codes.push_back(driver.code);
            std::array<int, systems::kMatchEventSlots> event_slots{};
            for (std::size_t k = 0; k < event_slots.size() && k < driver.events.size(); ++k) event_slots[k] = driver.events[k];
            b.match_events.push_back(event_slots);
            b.match_names.push_back(driver.name);
            b.match_numbers.push_back(driver.match_number);
        }
        f.bet_block = std::move(b);
    }
    // Stabilised: the unit stake chosen before, for the undo after a reopening.
    std::optional<int> before;
    if (!m.lblvalorescommessainiziale.empty())
        before = static_cast<int>(std::lround(label_number(m.lblvalorescommessainiziale)));
    systems::keep_stake_index_before_stabilisation(f, before);
    if (link_condition_tables().link_panel_counts[0] >= 1) f.links = link_condition_tables();
    return f;
}

void register_Form_f1g_system_writer() {
    systems::ui::register_system_writer(
        QStringLiteral("Form_f1g"),
        {systems::SystemKind::F1System, [](QWidget* window) {
             auto* w = qobject_cast<Form_f1g*>(window);
             if (!w) throw Error("the Formula 1 betting window is not open");
             return systems::write_f1_system(f1_system_file(*w));
         }});
}

}  // namespace qd::betting::ui
