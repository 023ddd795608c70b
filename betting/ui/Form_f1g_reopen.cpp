// A saved Formula 1 system reopened over the real windows: the grand-prix
// picker refilled with the saved grands prix and analysed again, then the
// parsed file laid over the fresh analysis table and the betting window.
// Everything is checked before anything is written: a file whose lists point
// outside the window's lists, or an analysis whose rows are no longer the
// saved ones (the archive changed since saving), leaves no half-restored
// window: the user is told and the betting window closes.
#include <QPointer>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "betting/f1_betting.h"
#include "betting/link_conditions.h"
#include "betting/stabilisation.h"
#include "betting/ui/Form_f1g.h"
#include "betting/ui/Form_f1g_systems.h"
#include "f1analysis/ui/Form_f1e.h"
#include "f1analysis/ui/window_parts.h"
#include "platform/db/db.h"
#include "platform/db/jet_text.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"
#include "systems/reopen.h"
#include "systems/system_files.h"
#include "systems/system_failure.h"
#include "systems/ui/system_failure_box.h"
#include "systems/ui/system_windows.h"

namespace qd::betting::ui {

using qd::shell::ui::tr_text;
using systems::F1SystemFile;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }

// Field "8" of the analysis table: the archive of the row's grand prix.
constexpr const char* kArchiveFileField = "8";

// The analysis rows in the file's order, each with its entry number.
std::vector<std::int64_t> entries_in_file_order(db::Database& tmp) {
    std::vector<std::int64_t> out;
    db::Recordset rs = tmp.open_select("TMP", "", kF1SystemRowOrder);
    for (rs.record_count() > 0 ? rs.move_first() : void(); !rs.eof(); rs.move_next()) {
        const db::Value v = rs.value(kF1EntryField);
        out.push_back(v.is_null() ? -1 : static_cast<std::int64_t>(std::llround(v.to_double())));
    }
    return out;
}

// The rows each saved grand prix gave the analysis: those of its archive.
std::vector<std::size_t> rows_per_grand_prix(db::Database& tmp, const F1SystemFile& f) {
    std::vector<std::size_t> out(f.grands_prix.size());
    db::Recordset rs = tmp.open_select("TMP", "", kF1SystemRowOrder);
    for (rs.record_count() > 0 ? rs.move_first() : void(); !rs.eof(); rs.move_next()) {
        const db::Value file = rs.value(kArchiveFileField);
        if (file.is_null()) continue;
        for (std::size_t k = 0; k < f.grands_prix.size(); ++k)
            if (db::jet_equal(file.to_text(), f.grands_prix[k][systems::kGrandPrixFile])) ++out[k];
    }
    return out;
}

// Fields "9".."17" of every row: row k of the file onto the table row whose
// entry number the check found at place k, in one transaction.
void write_rows(db::Database& tmp, const F1SystemFile& f, const std::vector<std::int64_t>& entries) {
    std::string sql = "UPDATE TMP SET ";
    for (int i = 0; i < 9; ++i) sql += (i ? ", \"" : "\"") + std::to_string(9 + i) + "\" = ?";
    sql += std::string(" WHERE \"") + kF1EntryField + "\" = ?";
    db::Transaction tx(tmp);
    for (std::size_t k = 0; k < entries.size() && k < f.rows.size(); ++k) {
        std::vector<db::Value> values;
        values.reserve(10);
        for (const std::optional<double>& v : f.rows[k]) values.push_back(v ? db::Value(*v) : db::Value());
        values.emplace_back(static_cast<long long>(entries[k]));
        tmp.execute(sql, values);
    }
    tx.commit();
}

GeneratedBetList bet_list(const F1SystemFile::BetBlock& b) {
    GeneratedBetList list = systems::saved_bet_lists(b);
    const std::size_t drivers = std::max({b.match_codes.size(), b.match_events.size(), b.match_names.size(),
                                          b.match_numbers.size()});
    for (std::size_t d = 0; d < drivers; ++d) {
        MatchInPlay m;
        if (d < b.match_names.size()) m.name = b.match_names[d];
        if (d < b.match_numbers.size()) m.match_number = b.match_numbers[d];
        if (d < b.match_codes.size()) m.code = b.match_codes[d];
        if (d < b.match_events.size()) {
            const auto& held = b.match_events[d];
            std::size_t used = held.size();
            while (used > 0 && held[used - 1] == 0) --used;
            m.events.assign(held.begin(), held.begin() + static_cast<std::ptrdiff_t>(used));
        }
        list.matches.push_back(std::move(m));
    }
    return list;
}

}  // namespace

// The rest of the file over the window whose rows were just restored: the
// amounts, links, bets and buttons; every count, total, win and yield made
// from the selection and the bets as the window's own commands make them.
// False when the stakes saved with a stabilisation were set aside.
bool Form_f1g::restore_saved_state(const F1SystemFile& f) {
    // The grid shows the restored odds; the counts follow the table.
    popola_griglia_tot();
    if (f.links)
        link_condition_tables() = *f.links;
    else
        mod_var::reset_system_conditions();

    SavedBettingSystem saved = saved_betting_system(f, [](const F1SystemFile::BetBlock& b) { return bet_list(b); });
    const BetCount selection = count_f1_bets(model_.database);
    return lay_saved_system(std::move(saved), stake_fields(), model_.cmdtabulato_tag, model_.saved_button_states,
                            selection, [drivers = selection.matches_in_play](BettingSummary& summary) {
                                f1_refresh_start(summary, drivers);
                                f1_refresh_finish(summary);
                            });
}

bool Form_f1g::carica_dati_scommessa(const systems::SavedF1System& saved) {
    const F1SystemFile& f = saved.file;
    stakes_set_aside_ = false;
    const QString title = q(mod_var::program_title());
    // Closes this window (and with it the picker) after telling the user why.
    auto refuse = [&](const QString& text) {
        qd::ui::MsgBox(text, qd::ui::vbOKOnly | qd::ui::vbExclamation, title, this);
        Unload();
        return false;
    };

    // The saved grands prix and season choice, analysed again.
    auto* picker = qobject_cast<f1analysis::ui::Form_f1e*>(qd::ui::find_form("Form_f1e"));
    if (!picker) return refuse(tr_text("Impossibile rieseguire l'analisi dei Gran Premi della scommessa."));
    std::vector<f1analysis::ChosenGrandPrix> chosen;
    chosen.reserve(f.grands_prix.size());
    for (const auto& gp : f.grands_prix) chosen.push_back({gp[0], gp[1], gp[2], gp[3], gp[4], gp[5]});
    qd::ui::do_events();
    mod_dichiarazioni::unlock_window_update();
    bool analysed = false;
    systems::F1AnalysisAgain again;
    try {
        analysed = picker->restore_and_confirm(std::move(chosen), f.season_index, &again.unreadable);
    } catch (const std::exception& e) {
        return refuse(tr_text("Impossibile rieseguire l'analisi dei Gran Premi della scommessa.") + "\n" +
                      qd::ui::error_text(e));
    }
    if (!analysed) return refuse(tr_text("Impossibile rieseguire l'analisi dei Gran Premi della scommessa."));

    set_progress_captions(QStringLiteral("Inizializzazione Scommesse"));
    qd::ui::do_events();
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());

    // The rows: checked whole against the fresh analysis, then written.
    std::vector<std::int64_t> entries;
    try {
        entries = entries_in_file_order(model_.database);
        again.rows = entries;
        again.row_count = entries.size();
        again.grand_prix_rows = rows_per_grand_prix(model_.database, f);
        again.changed = systems::archives_changed(saved, mod_var::archive_folder);
        systems::check_f1_rows(saved, again);
    } catch (const systems::SavedSystemRefused&) {
        // One box: the line of the file where the rows part from the analysis, and why.
        systems::ui::tell_system_failure(systems::SystemOperation::Open, saved.name, std::current_exception(), {}, title,
                                         this);
        Unload();
        return false;
    } catch (const std::exception& e) {
        return refuse(tr_text("Impossibile ripristinare la scommessa.") + "\n" + qd::ui::error_text(e));
    }
    try {
        write_rows(model_.database, f, entries);
        stakes_set_aside_ = !restore_saved_state(f);
    } catch (const std::exception& e) {
        // Nothing half restored stays on screen.
        return refuse(tr_text("Impossibile ripristinare la scommessa.") + "\n" + qd::ui::error_text(e));
    }

    // Laid out, centred and shown.
    disegna();
    f1analysis::ui::set_window_visible(this, true);
    raise();
    qd::ui::do_events();
    return true;
}

namespace {

// The reopening's steps of a Formula 1 system over the real windows.
class F1SystemReopen final : public systems::F1SystemReopenSteps {
public:
    void open_race_chooser() override {
        QWidget* picker = qd::ui::find_form("Form_f1e");
        if (!picker) picker = shell::ui::create_window("Form_f1e");
        if (!picker) return;
        f1analysis::ui::set_window_visible(picker, true);
        qd::ui::do_events();
    }

    void load_betting_window() override {
        auto* bet = qobject_cast<Form_f1g*>(qd::ui::find_form("Form_f1g"));
        if (!bet) bet = qobject_cast<Form_f1g*>(shell::ui::create_window("Form_f1g"));
        if (!bet) return;
        if (auto* main = ::MDIForm1::instance()) {
            main->Skin2.ApplySkin(bet);
            main->Skin2.ApplySkinControl(bet->Frame1);
        }
        bet->iniz_f1();
        window_ = bet;
    }

    bool carica_dati_scommessa(const systems::SavedF1System& saved) override {
        if (!window_) {
            qd::ui::MsgBox(tr_text("Impossibile rieseguire l'analisi dei Gran Premi della scommessa."),
                           qd::ui::vbOKOnly | qd::ui::vbExclamation, q(mod_var::program_title()));
            if (qd::ui::Form* picker = qd::ui::find_form("Form_f1e")) picker->Unload();
            return false;
        }
        return window_->carica_dati_scommessa(saved);
    }

    bool stabilisation_set_aside() const override { return window_ && window_->stabilisation_set_aside(); }

private:
    QPointer<Form_f1g> window_;
};

}  // namespace

void register_Form_f1g_system_reader() {
    systems::ui::register_reopen_steps(
        std::function<std::unique_ptr<systems::F1SystemReopenSteps>()>([] { return std::make_unique<F1SystemReopen>(); }));
}

}  // namespace qd::betting::ui
