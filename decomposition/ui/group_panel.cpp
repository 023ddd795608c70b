/*
 * Builds the layout frame and the group panel of a decomposition window, then copies the model's
 * group states into the panel's widgets. A user's tick travels from a check box to the window's
 * on_tick callback; the display goes the other way, through show_group_counts and
 * show_group_ticks. The two directions are kept apart by a flag owned by the caller, quiet, which
 * the check boxes consult at each toggle. build_group_panel has to run before either show method,
 * because they use the widgets it creates. The amount lists are created and filled by free
 * functions that work on any grid and combo box.
 */
#include "decomposition/ui/group_panel.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/ui/translate_captions.h"

namespace qd::decomposition::ui {

namespace {

// Index g stands for groups of g + 2 rows: 0 is "Ambi" (2), 11 is "Gruppi da 13".
const char* const kGroupCaptions[12] = {"Ambi",        "Terni",       "Quaterne",    "Cinquine",
                                        "Sestine",     "Settine",     "Gruppi da 8", "Gruppi da 9",
                                        "Gruppi da 10", "Gruppi da 11", "Gruppi da 12", "Gruppi da 13"};

QLabel* cell(QWidget* parent, const QString& name) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    return l;
}

QString q(const std::string& s) { return QString::fromStdString(s); }

}  // namespace

// An index outside 0..11 gives an empty text, never null, so the result can go straight into a
// QString.
const char* group_caption(int g) { return g >= 0 && g < 12 ? kGroupCaptions[g] : ""; }

// The left column gets three parts of the width to the right one's two. The columns alone have a
// stretch in the outer layout, so spare height goes to them and a command bar added later stays at
// the bottom.
void DecompositionFrame::build(QWidget* window) {
    outer = new QVBoxLayout(window);
    outer->setContentsMargins(8, 6, 8, 6);
    outer->setSpacing(6);
    columns = new QHBoxLayout;
    columns->setSpacing(10);
    left = new QVBoxLayout;
    right = new QVBoxLayout;
    right->setSpacing(4);
    columns->addLayout(left, 3);
    columns->addLayout(right, 2);
    outer->addLayout(columns, 1);
}

void DecompositionFrame::add_command_bar(QWidget* bar) { outer->addWidget(bar); }

// The reference `quiet` is captured by the check boxes' handlers, so the flag must live as long as
// the boxes do; a temporary would not do.
QGridLayout* GroupPanel::build_group_panel(QWidget* window, bool reduced, bool ticked, bool view_buttons_enabled,
                                           std::function<void(int)> on_tick, const bool& quiet) {
    Frame2 = new QFrame(window);
    Frame2->setObjectName("Frame2");
    auto* groups = new QGridLayout(Frame2);
    groups->setContentsMargins(4, 2, 4, 2);
    groups->setVerticalSpacing(1);
    std::vector<const char*> heads = {"Tipo", "Integrali", "Filtrate"};
    if (reduced) heads.push_back("Ridotte");
    heads.push_back("Sviluppo");
    for (int c = 0; c < static_cast<int>(heads.size()); ++c) {
        QLabel* h = cell(Frame2, QString("lblgruppi%1").arg(c));
        h->setText(heads[static_cast<std::size_t>(c)]);
        groups->addWidget(h, 0, c);
    }
    // The developed mark takes the last column: 4 with the reduced column (five headings), 3
    // without it.
    const int developed_column = static_cast<int>(heads.size()) - 1;
    // Thirteen passes for twelve groups: g = 12 is the totals row, which has only count labels.
    // Row 0 holds the headings, so group g sits on grid row g + 1.
    for (int g = 0; g < 13; ++g) {
        const auto i = static_cast<std::size_t>(g);
        lblint[i] = cell(Frame2, QString("lblint_%1").arg(g));
        lblfiltrate[i] = cell(Frame2, QString("lblfiltrate_%1").arg(g));
        groups->addWidget(lblint[i], g + 1, 1);
        groups->addWidget(lblfiltrate[i], g + 1, 2);
        // Without the reduced column these pointers stay null, which is what show_group_counts
        // tests.
        if (reduced) {
            lblridotte[i] = cell(Frame2, QString("lblridotte_%1").arg(g));
            groups->addWidget(lblridotte[i], g + 1, 3);
        }
        // Leaves before the arrays of twelve are indexed: Check1, cmdtipovis and lblsvil have no
        // element 12.
        if (g == 12) break;
        auto* box = new QCheckBox(Frame2);
        box->setObjectName(QString("Check1_%1").arg(g));
        // No caption: the box keeps its own size, so that a click lands on it.
        box->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        // Ticked before the handler is connected further down, so the starting state does not
        // reach on_tick.
        box->setChecked(ticked);
        Check1[i] = box;
        auto* view = new QPushButton(kGroupCaptions[g], Frame2);
        view->setObjectName(QString("cmdtipovis_%1").arg(g));
        view->setEnabled(view_buttons_enabled);
        cmdtipovis[i] = view;
        auto* tipo = new QHBoxLayout;
        tipo->setSpacing(4);
        tipo->addWidget(box);
        tipo->addWidget(view);
        groups->addLayout(tipo, g + 1, 0);
        lblsvil[i] = cell(Frame2, QString("lblsvil_%1").arg(g));
        groups->addWidget(lblsvil[i], g + 1, developed_column);
        // The flag is read when the box toggles, not when the connection is made; g and on_tick
        // are copies, each box having its own.
        QObject::connect(box, &QCheckBox::toggled, window, [g, on_tick, &quiet](bool) {
            if (!quiet) on_tick(g);
        });
    }
    return groups;
}

// A count of zero or less shows kNoGroup in place of a number. The totals at index 12 have
// captions of their own in the model and are set after the loop.
void GroupPanel::show_group_counts(const DecompositionModel& m) {
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = m.groups[static_cast<std::size_t>(g)];
        const auto i = static_cast<std::size_t>(g);
        lblint[i]->setText(grp.count > 0 ? QString::number(grp.count) : QString(kNoGroup));
        lblfiltrate[i]->setText(q(grp.lblfiltrate));
        if (lblridotte[i]) lblridotte[i]->setText(q(grp.lblridotte));
        lblsvil[i]->setText(shell::ui::tr_text(grp.lblsvil));
    }
    lblint[12]->setText(q(m.lblint12));
    lblfiltrate[12]->setText(q(m.lblfiltrate12));
    if (lblridotte[12]) lblridotte[12]->setText(q(m.lblridotte12));
}

// `quiet` has to be the same flag that build_group_panel received: setChecked emits toggled at
// once, and only the raised flag keeps a redraw from being taken for a user's tick.
void GroupPanel::show_group_ticks(const DecompositionModel& m, bool frozen, bool& quiet) {
    quiet = true;
    for (int g = 0; g < kGroupCount; ++g) {
        const GroupState& grp = m.groups[static_cast<std::size_t>(g)];
        // A group of more rows than the event rows has no bets: its box is
        // drawn unticked (and disabled) whatever its kept tick.
        Check1[static_cast<std::size_t>(g)]->setChecked(grp.ticked && grp.count > 0);
        Check1[static_cast<std::size_t>(g)]->setEnabled(grp.enabled && !frozen);
    }
    quiet = false;
}

qd::ui::ComboBox* add_amount_list(QGridLayout* grid, QWidget* parent, const char* name, const char* caption, int row) {
    auto* l = new QLabel(caption, parent);
    l->setObjectName(QString("lbl_%1").arg(name));
    auto* c = new qd::ui::ComboBox(parent);
    c->setObjectName(name);
    grid->addWidget(l, row, 0);
    grid->addWidget(c, row, 1);
    return c;
}

void fill_amount_list(qd::ui::ComboBox* combo, const std::vector<std::string>& items) {
    QStringList texts;
    texts.reserve(static_cast<qsizetype>(items.size()));
    for (const std::string& s : items) texts.push_back(q(s));
    // Signals stay blocked until the function returns, which covers the clearing, the filling and
    // the final choice. Qt chooses the first item added to an empty combo box, hence the reset to
    // -1.
    const QSignalBlocker block(combo);
    combo->Clear();
    combo->addItems(texts);
    combo->setCurrentIndex(-1);
}

}  // namespace qd::decomposition::ui
