/*
 * Builds and refreshes the panel of win figures, and keeps the stake controls from shifting the
 * window as they appear and disappear. The figures come from the model's WinRangePanel as finished
 * texts: the same captions go to the labels and to the printed summary. Which buttons and lists
 * are visible is decided by the model's stake_controls(), read both by the panel's show and by
 * show_stake_controls. Controls that give way to each other are hidden with their room retained in
 * the layout. build has to come before show, which writes to the labels it creates.
 */
#include "decomposition/ui/win_panel.h"

#include <QFontMetrics>
#include <QGridLayout>

#include <algorithm>
#include <vector>

#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

namespace {
QString q(const std::string& s) { return QString::fromStdString(s); }

// By default a Qt layout closes up around a hidden widget; this policy makes it hold the space.
// The early return avoids setting the policy again, as this runs at each refresh.
void keep_place_when_hidden(QWidget* w) {
    QSizePolicy policy = w->sizePolicy();
    if (policy.retainSizeWhenHidden()) return;
    policy.setRetainSizeWhenHidden(true);
    w->setSizePolicy(policy);
}

}  // namespace

// Null entries are skipped, so a window may lack some of the controls; with a null caption only
// the places are kept and nothing is measured.
void keep_stake_places(QLabel* unit_stake_caption, const std::vector<QWidget*>& giving_way) {
    for (QWidget* w : giving_way)
        if (w) keep_place_when_hidden(w);
    if (!unit_stake_caption) return;
    unit_stake_caption->ensurePolished();  // measured in the font it shows
    const QFontMetrics fm = unit_stake_caption->fontMetrics();
    const QMargins frame = unit_stake_caption->contentsMargins();
    // What the label adds around its text: its contents margins, its own margin on both sides, and
    // the indent. A label's indent is -1 when unset, so it counts as 0 here instead of taking a
    // pixel off.
    const int margin = frame.left() + frame.right() + 2 * unit_stake_caption->margin() +
                       std::max(0, unit_stake_caption->indent());
    int widest = 0;
    // Both captions are measured whichever is showing, so the minimum width is the same before and
    // after a stabilisation. The texts are translated first, since their lengths depend on the
    // language.
    for (const char* caption : {kUnitStakeCaption, kVariableStakeCaption}) {
        // As the label measures its text (a glyph may reach past its advance).
        const QString text = q(mod_var::retranslate_text(caption));
        const QRect bounds = fm.boundingRect(QRect(0, 0, 4000, 4000), int(unit_stake_caption->alignment()), text);
        widest = std::max({widest, bounds.width(), fm.horizontalAdvance(text)});
    }
    unit_stake_caption->setMinimumWidth(widest + margin);
}

QWidget* WinPanelControls::build(QWidget* parent) {
    auto* frame = new QFrame(parent);
    this->frame = frame;
    frame->setObjectName("Frame6");
    auto* grid = new QGridLayout(frame);
    // Creates a named label in one grid cell and returns it. The headings need no pointer
    // afterwards, so their result is dropped; the labels that receive figures are kept in members.
    auto label = [&](const char* name, const char* caption, int row, int col) {
        auto* l = new QLabel(caption, frame);
        l->setObjectName(name);
        grid->addWidget(l, row, col);
        return l;
    };
    Label8_0 = label("Label8_0", "Scommesse Generate   N.", 0, 0);
    lblscomgen = label("lblscomgen", "", 0, 1);
    label("lblhead_totale", "Totale da Pagare", 0, 2);
    lbltotoalescomm0 = label("lbltotoalescomm_0", "", 0, 3);
    label("lblhead_singola", "Vincita per Singola Scommessa ", 1, 0);
    label("lblhead_minima", "Minima", 2, 0);
    lblvinmin = label("lblvinmin", "", 2, 1);
    label("lblhead_resamin", "Resa %", 2, 2);
    lblresamin = label("lblresamin", "", 2, 3);
    label("lblhead_massima", "Massima", 3, 0);
    lblvinmax = label("lblvinmax", "", 3, 1);
    label("lblhead_resamax", "Resa %", 3, 2);
    lblresamax = label("lblresamax", "", 3, 3);
    label("lblhead_possibile", "Totale Vincita Possibile", 4, 0);
    lblvinmaxott = label("lblvinmaxott", "", 4, 1);
    label("lblhead_resatot", "Resa %", 4, 2);
    lblresatotale = label("lblresatotale", "", 4, 3);
    Command13 = new QPushButton("Stabilizza Resa", frame);
    Command13->setObjectName("Command13");
    grid->addWidget(Command13, 5, 0, 1, 2);
    Command18 = new QPushButton("Annulla Stabilizzazione", frame);
    Command18->setObjectName("Command18");
    // Starts hidden, as no stabilisation is in force yet; show decides from then on.
    Command18->hide();
    grid->addWidget(Command18, 5, 2, 1, 2);
    // Stabilising shows one in place of the other: both keep their places.
    keep_place_when_hidden(Command13);
    keep_place_when_hidden(Command18);
    return frame;
}

// Only copies texts and states out of the model, computing no figure, so it can be called again
// after any change, a language switch included.
void WinPanelControls::show(const DecompositionModel& m) {
    const WinRangePanel& p = m.panel;
    {
        // The caption kept in the model (Italian at first, as the filter or
        // the reduction left it afterwards) in the interface language.
        const std::string& kept = m.label8_0;
        const std::size_t end = kept.find_last_not_of(' ');
        // The blanks at the end are set aside before translating and put back afterwards: "N.  "
        // gives "N." and two blanks. A text of blanks alone gives none.
        const std::string blanks = end == std::string::npos ? std::string() : kept.substr(end + 1);
        std::string shown = mod_var::retranslate_text(kept);
        // Cuts any blanks the translation ends with, so they are not added to the kept ones. If
        // nothing but blanks is found, npos + 1 wraps to 0 and the whole text is erased.
        shown.erase(shown.find_last_not_of(' ') + 1);
        Label8_0->setText(q(shown + blanks));
    }
    lblscomgen->setText(q(p.lblscomgen));
    lbltotoalescomm0->setText(q(p.total_caption));
    lblvinmin->setText(q(p.vinmin_caption));
    lblvinmax->setText(q(p.vinmax_caption));
    lblresamin->setText(q(p.resamin_caption));
    lblresamax->setText(q(p.resamax_caption));
    lblvinmaxott->setText(q(p.vinmaxott));
    lblresatotale->setText(q(p.resatotale));
    const StakeControls c = m.stake_controls();
    Command13->setVisible(c.stabilise);
    Command13->setEnabled(m.command13_enabled);
    Command18->setVisible(c.cancel_stabilisation);
    if (c.cancel_stabilisation) Command18->raise();
}

// The mode list follows the same flag as the "Stabilizza Resa" button, so the two are offered
// together. The caption's text is set before the places are kept, and its width is measured afresh
// on each call because the language may have changed.
void show_stake_controls(const DecompositionModel& m, QLabel* caption, std::initializer_list<QWidget*> unit_stake_list,
                         QWidget* mode_list) {
    const StakeControls c = m.stake_controls();
    if (caption) caption->setText(q(mod_var::retranslate_text(c.unit_stake_caption)));
    for (QWidget* w : unit_stake_list)
        if (w) w->setVisible(c.unit_stake_list);
    if (mode_list) mode_list->setVisible(c.stabilise);
    std::vector<QWidget*> giving_way(unit_stake_list);
    giving_way.push_back(mode_list);
    keep_stake_places(caption, giving_way);
}

// The text arrives in Italian and is translated here, so the stabilisation itself needs no
// knowledge of the interface language.
void WindowStabilisationHost::message(const std::string& italian) {
    qd::ui::MsgBox(qd::shell::ui::tr_text(italian), qd::ui::vbOKOnly | qd::ui::vbInformation, {}, window_);
}

// Takes the captions as they stand, without formatting them again, so the print agrees with the
// screen to the last digit.
void put_win_figures(printing::DecompositionSummaryInput& in, const WinRangePanel& a) {
    in.lblscomgen = a.lblscomgen;
    in.total_to_pay = a.total_caption;
    in.vinmin = a.vinmin_caption;
    in.resamin = a.resamin_caption;
    in.vinmax = a.vinmax_caption;
    in.resamax = a.resamax_caption;
    in.vinmaxott = a.vinmaxott;
    in.resatotale = a.resatotale;
}

}  // namespace qd::decomposition::ui
