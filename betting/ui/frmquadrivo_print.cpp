// The football betting window's printouts (summary, development), its bet
// viewer's rows, the checks of its print panel and its timer. The layout
// lives in printing/; here the window gathers its captions and lists.
#include <QGridLayout>
#include <QLabel>
#include <QRadioButton>

#include <algorithm>
#include <cmath>
#include <memory>

#include "analysis/search_plan.h"
#include "archives/archive_lookups.h"
#include "betting/link_conditions.h"
#include "betting/ui/frmquadrivo.h"
#include "betting/ui/frmquadrivo_search.h"
#include "platform/runtime/dates.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/guards.h"
#include "printing/betting_match_dates.h"
#include "printing/betting_printouts.h"
#include "printing/betting_viewer.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/printout.h"

namespace qd::betting::ui {

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }

std::string translated(const std::string& s) { return mod_var::translate_text(s); }

// The resting colour of the code, type, event and schedule cells. svuota_campi_video puts it back,
// and carica_video lays the grey over it on the rows the viewer marks.
const QColor kRowBlue(191, 232, 249);
const QColor kRowGrey(224, 224, 224);

// The colour goes into a copy of the widget's own palette, so its other colours stay. Without
// autoFillBackground a plain QLabel would not paint the colour at all.
void set_back(QWidget* w, const QColor& c, QPalette::ColorRole role = QPalette::Window) {
    QPalette p = w->palette();
    p.setColor(role, c);
    w->setAutoFillBackground(true);
    w->setPalette(p);
}

// The name of the open system is read from the main window's Tag. Without a main window it is
// empty and the printouts get no name.
std::string system_name() {
    MDIForm1* main = MDIForm1::instance();
    return main ? s8(main->Tag()) : std::string();
}

}  // namespace

// Needs pic_video, the three Option1 buttons, both range boxes, lblconta and txtvai to exist
// already: this method hangs its rows in the first, connects the next ones, and clears the last
// two through svuota_campi_video.
void frmquadrivo::build_print_controls() {
    // The viewer's rows: headings and 13 rows of seven columns.
    pic_video_int = new QWidget(pic_video);
    pic_video_int->setObjectName("pic_video_int");
    auto* grid = new QGridLayout(pic_video_int);
    grid->setSpacing(1);
    const char* headings[] = {"Palinsesto", "Cod. Evento", "Partite", "", "Tipologia", "Evento", "Quote"};
    for (int c = 0; c < 7; ++c) {
        // Column 3 gets no heading of its own: the one of column 2 spans both, since a match takes
        // two cells, one per team.
        if (c == 3) continue;
        auto* h = new QLabel(QString::fromUtf8(headings[c]), pic_video_int);
        h->setObjectName(QString("Label15_%1").arg(c));
        h->setStyleSheet("color: white; background: rgb(0,0,192);");
        grid->addWidget(h, 0, c, 1, c == 2 ? 2 : 1);
    }
    // Label k sits in grid row k + 1, below the headings, and is named after its column, as
    // "lblcod_0" to "lblcod_12". carica_video and svuota_campi_video index these arrays up to
    // printing::kViewerRows, so that count must not exceed 13.
    const auto make_row_label = [&](std::array<QLabel*, 13>& column, const char* name, int col) {
        for (int k = 0; k < 13; ++k) {
            auto* l = new QLabel(pic_video_int);
            l->setObjectName(QString("%1_%2").arg(name).arg(k));
            l->setProperty("qd_no_translate", true);
            column[static_cast<std::size_t>(k)] = l;
            grid->addWidget(l, 1 + k, col);
        }
    };
    make_row_label(lblPalinsesto, "lblPalinsesto", 0);
    make_row_label(lblcod, "lblcod", 1);
    make_row_label(lblpartiteA, "lblpartiteA", 2);
    make_row_label(lblpartiteB, "lblpartiteB", 3);
    make_row_label(lbltipo, "lbltipo", 4);
    make_row_label(lblevento, "lblevento", 5);
    make_row_label(lblquota, "lblquota", 6);
    // Puts a fixed caption in one column and its value in the next, and returns the value label
    // alone, as the caption is not touched again. Rows 14 and 15 are the first free ones below the
    // 13 bet rows.
    const auto value_label = [&](const char* caption, const char* name, int row, int col) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), pic_video_int), row, col);
        auto* l = new QLabel(pic_video_int);
        l->setObjectName(name);
        l->setProperty("qd_no_translate", true);
        grid->addWidget(l, row, col + 1);
        return l;
    };
    lblnscomm = value_label("Scommessa N.", "lblnscomm", 14, 0);
    lblnimporto = value_label("Importo", "lblnimporto", 14, 2);
    lblquotatot = value_label("Quota Totale", "lblquotatot", 14, 4);
    lblvalore = value_label("Vincita", "lblvalore", 15, 4);
    // The rows join the viewer only when pic_video has a grid layout; they then take its row 4
    // across four columns.
    if (auto* pv = qobject_cast<QGridLayout*>(pic_video->layout())) pv->addWidget(pic_video_int, 4, 0, 1, 4);
    // Each cell keeps its text a few pixels in from its edges, so that a
    // caption and its value ("Quota Totale" 24,45) or two neighbouring cells
    // never read as one text.
    for (QLabel* l : pic_video_int->findChildren<QLabel*>()) l->setContentsMargins(4, 0, 4, 0);
    // Must follow the creation of all the labels, which it goes through one by one; it also gives
    // the cells their first colours.
    svuota_campi_video();

    // A change of choice toggles two buttons, one off and one on. Reacting only to the one going
    // on runs Option1_Click once per change. The index is captured by value because the loop
    // variable is gone when the signal arrives.
    for (int i = 0; i < 3; ++i)
        connect(Option1[static_cast<std::size_t>(i)], &QRadioButton::toggled, this, [this, i](bool on) {
            if (on) qd::shell::ui::run_handler(this, [&] { Option1_Click(i); });
        });
    qd::ui::on_editing_finished(txtdalla, this, qd::shell::ui::guarded(this, &frmquadrivo::txtdalla_LostFocus));
    qd::ui::on_editing_finished(txtalla, this, qd::shell::ui::guarded(this, &frmquadrivo::txtalla_LostFocus));
}

// ---- print panel ---------------------------------------------------------------------

void frmquadrivo::Option1_Click(int index) {
    // Choice 0 prints without a range, so both boxes are disabled; choices 1 and 2 enable both
    // together.
    const bool ranges = index != 0;
    txtdalla->setEnabled(ranges);
    txtalla->setEnabled(ranges);
}

// The flag tells the shared correction which end of the range was left: true for the lower box
// here, false for the upper one below.
void frmquadrivo::txtdalla_LostFocus() { correct_range_box(txtdalla, true); }

void frmquadrivo::txtalla_LostFocus() { correct_range_box(txtalla, false); }

// ---- printouts --------------------------------------------------------------------------

void frmquadrivo::riepilogo_sc() {
    printing::SummaryInput in = summary_print_input(printing::BettingWindow::Football, model_.summary, model_.bets,
                                                    model_.cmdtabulato_tag == "filtrate", txtdalla, txtalla);
    in.system_name = system_name();
    // Each match adds exactly one label and one row, so the two lists stay parallel. Match numbers
    // count from 1: number 3 reads analysed_matches[2]. A number outside the list, zero and
    // negative ones included, still adds an empty label, because leaving it out would shift the
    // labels of the matches after it.
    for (const MatchInPlay& m : model_.bets.matches) {
        const auto k = static_cast<std::size_t>(m.match_number);
        in.block_labels.push_back(k >= 1 && k <= model_.analysed_matches.size()
                                      ? model_.analysed_matches[k - 1].match_league_label
                                      : std::string());
        // Each match dated from its own row, never by another match of the same teams.
        in.block_rows.push_back(match_row(m.match_number));
    }

    // League dates are looked up in the season the analysis chose for that
    // league: the chooser's values the search ran with (the chooser itself
    // may be gone by now).
    analysis::ChooserState chooser;
    // The copy Command6_Click kept comes first, as it holds what the search really ran with; the
    // live chooser is asked only when there is no such copy.
    if (model_.searched_state) chooser = *model_.searched_state;
    else if (auto* c = dynamic_cast<SearchChooser*>(chooser_)) chooser = c->chooser_state();
    // lookups, dates and chooser are locals that the date query reads by reference or pointer, so
    // they have to live until print_summary has returned.
    archives::ArchiveLookups lookups(mod_var::archive_folder);
    printing::ArchiveMatchDates dates(lookups, [this, &chooser](const std::string& label) {
        archives::LeagueDateQuery query;
        // The season is filled in only for a label that names a known league whose slot lies
        // inside the chooser's list; otherwise the query keeps its default season.
        if (const archives::LeagueEntry* league = archives::league_of_grid_label(label, true))
            if (league->slot >= 0 && static_cast<std::size_t>(league->slot) < chooser.leagues.size())
                query.season_tag = chooser.leagues[static_cast<std::size_t>(league->slot)].newest_season;
        // The season the search read the league's matches from (the
        // previous one when the analysis asked for it).
        for (const analysis::AnalysedMatch& m : model_.analysed_matches)
            if (m.slot < analysis::cup_slot && m.match_league_label == label && !m.match_archive_file.empty()) {
                // The first league match with this label and a known archive file decides for the
                // whole league. Cup matches, whose slots start at cup_slot, are passed over.
                query.archive_file = m.match_archive_file;
                break;
            }
        query.analysis_date = rt::parse_date_dmy(chooser.analysis_date_text);
        return query;
    });
    in.dates = &dates;
    print_summary(this, in);
}

void frmquadrivo::sviluppo(bool) {
    // The development is made from the bets and the range boxes alone, so it needs none of the
    // labels, rows and dates that riepilogo_sc gathers.
    printing::DevelopmentInput in =
        development_print_input(printing::BettingWindow::Football, model_.bets, txtdalla, txtalla);
    in.system_name = system_name();
    print_development(this, in);
}

// ---- viewer --------------------------------------------------------------------------------

void frmquadrivo::carica_video(std::int64_t bet) {
    lblnumpartite->setText(lblpartsel->text());
    const auto n = static_cast<std::int64_t>(model_.bets.size());
    // With 40 bets, a request for 0 shows bet 1 and one for 55 shows bet 40. The upper bound is
    // raised to 1 for an empty list, because std::clamp is undefined when its upper bound is below
    // the lower.
    bet = std::clamp<std::int64_t>(bet, 1, std::max<std::int64_t>(n, 1));
    lblconta->setText(QString::number(bet));
    const auto shown = printing::viewer_bet(model_.bets, bet, s8(cmbScomm->currentText()),
                                            s8(cmbbonus->currentText()), false, translated);
    // With no bet to show, only the match count and the bet number above have been written; the
    // other labels keep their text.
    if (!shown) return;
    lblnscomm->setText(q(shown->lblnscomm));
    lblquotatot->setText(q(shown->lblquotatot));
    lblnimporto->setText(q(shown->lblnimporto));
    lblvalore->setText(q(shown->lblvalore));
    for (std::size_t k = 0; k < printing::kViewerRows; ++k) {
        const printing::ViewerRow& r = shown->rows[k];
        lblevento[k]->setText(q(r.evento));
        lbltipo[k]->setText(q(r.tipo));
        lblcod[k]->setText(q(r.cod));
        lblPalinsesto[k]->setText(q(r.palinsesto));
        // For a row that is not split the two team cells keep what they held, so a caller that
        // wants them blank clears the viewer first.
        if (r.split_match) {
            lblpartiteA[k]->setText(q(r.partiteA));
            lblpartiteB[k]->setText(q(r.partiteB));
        }
        lblquota[k]->setText(q(r.quota));
        // Grey is only added here, never removed: a row goes back to blue and white through
        // svuota_campi_video.
        if (r.grey)
            for (QLabel* l : {lblquota[k], lblevento[k], lbltipo[k], lblcod[k], lblpartiteA[k], lblpartiteB[k],
                              lblPalinsesto[k]})
                set_back(l, kRowGrey);
    }
}

void frmquadrivo::svuota_campi_video() {
    for (std::size_t k = 0; k < printing::kViewerRows; ++k) {
        for (QLabel* l : {lblcod[k], lblpartiteA[k], lblpartiteB[k], lbltipo[k], lblevento[k], lblquota[k]})
            l->clear();
        // Restores the resting colours after a bet with grey rows: blue for these four columns,
        // white for the teams and the odds.
        for (QLabel* l : {lblcod[k], lbltipo[k], lblevento[k], lblPalinsesto[k]}) set_back(l, kRowBlue);
        for (QLabel* l : {lblpartiteA[k], lblpartiteB[k], lblquota[k]}) set_back(l, Qt::white);
    }
    for (QLabel* l : {lblvalore, lblquotatot, lblnimporto, lblnscomm}) l->clear();
    lblconta->clear();
    txtvai->setText({});
}

void frmquadrivo::txtvai_LostFocus() { viewer_navigation().box_left(); }

}  // namespace qd::betting::ui
