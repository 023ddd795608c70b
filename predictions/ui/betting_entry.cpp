/*
 * Starts the predictions window and the statistical pyramid from the betting window, and checks
 * and sends off the probability printouts. The two window runs follow one path: questions and
 * refusals first, then the window is loaded by name through the registry, filled, and shown only
 * once it has contents. A betting window handed to it comes back through show_betting_window_again
 * when it closes. register_predictions_windows has to run before either, as the names are looked
 * up in the registry. The two print commands share one range check and print nothing when it
 * refuses.
 */
#include "predictions/ui/betting_entry.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>

#include <random>

#include "platform/runtime/numbers.h"
#include "platform/ui/forms.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"
#include "printing/f1_probability_table.h"
#include "printing/probability_table.h"
#include "shell/handicap.h"
#include "shell/ui/form_ProgressBar.h"
#include "shell/ui/printout.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::predictions::ui {

using qd::shell::ui::tr_text;
using namespace qd::ui;

namespace {

QString title_2012() { return tr_text("Quadrivo Orbis") + " 2012"; }

}  // namespace

QString bad_print_range_text(std::int64_t rows) {
    // With no rows there is no range to offer, so the message stops short of naming one.
    if (rows < 1) return tr_text("Intervallo di Stampa non valido");
    return tr_text("Intervallo di Stampa non valido: scegliere da 1 a %1.").arg(rows);
}

namespace {

// The range of the two boxes: nullopt (after the message) when refused.
std::optional<std::pair<std::size_t, std::size_t>> checked_range(QWidget* parent, const std::string& first_text,
                                                                 const std::string& last_text, std::size_t count) {
    // Only the upper bound is lowered to the row count, the first is not: over 12 rows "3" and
    // "50" give 3 to 12, while "15" and "50" become 15 to 12 and are refused as reversed. With no
    // rows the last is lowered to 0, so every range is refused.
    const double first = rt::val(first_text);
    double last = rt::val(last_text);
    if (last > static_cast<double>(count)) last = static_cast<double>(count);
    if (last < first || first <= 0 || last <= 0) {
        MsgBox(bad_print_range_text(static_cast<std::int64_t>(count)), vbInformation, "Quadrivo Orbis 2012", parent);
        return std::nullopt;
    }
    return std::make_pair(static_cast<std::size_t>(first), static_cast<std::size_t>(last));
}

// A window of this folder as the program loads it: through the registry, a
// child window of the main window. Null when it cannot be built (the
// registry has said so).
template <class W>
W* load_window(const char* name) {
    // A window of another class under this name also comes out as null, so callers test the result
    // before using it.
    return qobject_cast<W*>(qd::shell::ui::create_window(name));
}

// A window inside a frame is visible only when the frame is shown too; one without a frame is just
// shown itself.
void show_window(QWidget* w) {
    if (QWidget* frame = window_frame(w)) frame->show();
    w->show();
}

// Shown for the first time, centred in the main window's client area at the
// size its contents gave it.
void show_centred(QWidget* w) {
    mod_dichiarazioni::center_in_main_window(w);
    show_window(w);
}

}  // namespace

void register_predictions_windows() {
    // The names are the keys load_window is called with below and must stay the same in both
    // places. The parent offered by the registry is not used: the windows are built without one.
    qd::shell::ui::register_window_factory("frm_pronostici", [](QWidget*) -> QWidget* { return new frm_pronostici(); });
    qd::shell::ui::register_window_factory("Form_piramide", [](QWidget*) -> QWidget* { return new Form_piramide(); });
}

void show_betting_window_again(QWidget* betting_window) {
    // A null or already unloaded window is left alone. The cast gives null for a widget that is
    // not a Form, and such a widget is shown without the loaded test.
    const auto* form = qobject_cast<const Form*>(betting_window);
    if (!betting_window || (form && !form->is_loaded())) return;
    show_window(betting_window);
    if (QMdiSubWindow* sub = mdi_frame_of(betting_window)) {
        // Inside an MDI area the window is brought forward by making it the active one; a window
        // outside such an area is raised instead.
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
    } else {
        betting_window->raise();
    }
}

frm_pronostici* run_predictions(QWidget* betting_window, const PredictionsSource& source, int threshold,
                                std::uint64_t seed) {
    const QString title = threshold == threshold_media ? tr_text("Quadrivo Orbis") : title_2012();
    // The run works on the betting window to its end: unloaded meanwhile, it
    // is destroyed only after the run.
    const WindowHold hold(betting_window);
    // From the betting window (shown): a question first, and the window to
    // come back to. From the compact chooser the betting window is hidden
    // and closes after the run.
    const bool from_betting_window = betting_window && betting_window->isVisible();
    if (from_betting_window) {
        const QString advice =
            tr_text("Si Ricorda che i risultati migliori si ottengono analizzando contemporaneamente più campionati "
                    "con almeno 10 giornate giocate!") +
            "\r\n" + tr_text("si vuole continuare?");
        if (MsgBox(advice, vbYesNo | vbQuestion, title, betting_window) != vbYes) return nullptr;
    }
    // A run never writes into the window of an earlier one.
    if (auto* open = find_form("frm_pronostici")) open->Unload();
    do_events();
    // A guarded pointer, as events run while this window is open and it may be gone by the time it
    // is to be unloaded; that is why each Unload below tests it first.
    QPointer<::form_ProgressBar> busy = new ::form_ProgressBar(main_window());
    busy->show();
    do_events();
    auto* window = load_window<frm_pronostici>("frm_pronostici");
    if (!window) {
        if (busy) busy->Unload();
        return nullptr;
    }
    std::mt19937_64 rng(seed);
    try {
        // If the search throws, both windows are closed before the exception goes on, so neither
        // the busy window nor a half filled table stays behind.
        window->Pronostici_CercaPartite(source, threshold, rng);
    } catch (...) {
        if (busy) busy->Unload();
        window->Unload();
        throw;
    }
    if (busy) busy->Unload();
    // The count is taken after the search, so a single kept match ends here like none at all, and
    // the window is unloaded without having been shown.
    if (window->table().size() < 2) {
        MsgBox(tr_text("Pronostici Statisticamente non Ricavabili"), vbOKOnly, title, betting_window);
        window->Unload();
        return nullptr;
    }
    // Set only now: a window unloaded on one of the failing paths above has been given no return
    // window by this run, so its closing does not bring the betting window forward.
    if (from_betting_window) window->set_return_window(betting_window);
    show_centred(window);
    return window;
}

Form_piramide* run_pyramid(QWidget* betting_window, std::span<const PyramidRow> rows) {
    const QString title = title_2012();
    if (rows.size() < pyramid_min_matches) {
        MsgBox(tr_text("Impossibile elaborare la Piramide.") + "\r\n" + tr_text("Minimo 18 partite (2 Campionati)."),
               vbOKOnly, title, betting_window);
        return nullptr;
    }
    if (rows.size() < pyramid_advised_matches) {
        const QString advice = tr_text("Per ottenere risultati attendibili nella Piramide Statistica") + "\r\n" +
                               tr_text("si consiglia di analizzare almeno 100 partite (10 Campionati)") + "\r\n\r\n" +
                               tr_text("Vuoi continuare lo stesso?");
        if (MsgBox(advice, vbYesNo, title, betting_window) != vbYes) return nullptr;
    }
    // The slots are searched before the window is loaded and the betting window hidden, so a
    // refusal up to here leaves the betting window on screen as it was.
    const auto picked = pyramid_slots(rows);
    if (!picked) {
        MsgBox(tr_text("Impossibile elaborare la Piramide."), vbOKOnly, title, betting_window);
        return nullptr;
    }
    auto* window = load_window<Form_piramide>("Form_piramide");
    if (!window) return nullptr;
    window->set_return_window(betting_window);
    window->fill(*picked);
    if (betting_window) betting_window->hide();
    show_centred(window);
    return window;
}

bool print_probability_sections(QWidget* parent, db::Recordset& grid_recordset, const ProbabilityPrintRequest& request) {
    // The range is checked once against the recordset and holds for each ticked section. With no
    // section ticked nothing is printed and the result is still true.
    const auto range = checked_range(parent, request.first_text, request.last_text,
                                     static_cast<std::size_t>(grid_recordset.record_count()));
    if (!range) return false;
    const auto translate = [](const std::string& s) { return tr_text(s).toStdString(); };
    for (int s = 0; s < 3; ++s) {
        if (!request.sections[s]) continue;
        printing::ProbabilitySection section;
        if (s == 0) {
            // The file's defaults when it cannot be read.
            const auto texts = shell::read_handicap_texts(request.handicap_file)
                                   .value_or(shell::HandicapTexts{"1", "-1"});
            section = printing::probability_section_1(printing::handicap_caption(texts.side, texts.value, translate));
        } else {
            section = s == 1 ? printing::probability_section_2() : printing::probability_section_3();
        }
        // Read again for each section, because each asks for its own event codes. The callback
        // below holds these rows by reference, so printing has to end within run_printout.
        const auto rows = printing::working_table_rows(grid_recordset, request.match_league_label,
                                                       request.match_day_number, section.event_codes);
        qd::shell::ui::run_printout(parent, [&](print::PrintSurface& p) {
            printing::print_probability_table(p, section, rows, range->first, range->second, translate);
        });
    }
    return true;
}

bool print_f1_probability(QWidget* parent, const std::string& first_text, const std::string& last_text,
                          std::span<const std::array<std::string, 9>> grid_rows) {
    // The limit is the number of grid rows: over 8 rows a last of "20" prints up to row 8.
    const auto range = checked_range(parent, first_text, last_text, grid_rows.size());
    if (!range) return false;
    const auto translate = [](const std::string& s) { return tr_text(s).toStdString(); };
    qd::shell::ui::run_printout(parent, [&](print::PrintSurface& p) {
        printing::print_f1_probability_table(p, grid_rows, range->first, range->second, translate);
    });
    return true;
}

}  // namespace qd::predictions::ui
