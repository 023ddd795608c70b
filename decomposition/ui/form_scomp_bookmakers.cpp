// form_scomp: the bookmaker odds panel, the red dots and the best-bookmaker
// development ("SVE" / "Annulla SVE").
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>

#include <filesystem>
#include <tuple>

#include "decomposition/bookmaker_names.h"
#include "decomposition/development.h"
#include "decomposition/ui/form_scomp_odds_part.h"
#include "platform/runtime/error.h"
#include "platform/runtime/numbers.h"
#include "platform/ui/guards.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"
#include "shell/ui/translate_captions.h"
#include "shell/ui/window_registry.h"

namespace qd::decomposition::ui {

using qd::shell::ui::tr_text;

namespace {

QString q(const std::string& s) { return QString::fromStdString(s); }
std::string s8(const QString& s) { return s.toStdString(); }

// Each piece is translated on its own and the line breaks are added afterwards, so a message of
// several lines needs a translation per piece, not one for the whole.
QString joined(const std::vector<std::string>& pieces) {
    QStringList lines;
    for (const std::string& p : pieces) lines << tr_text(p);
    return lines.join('\n');
}

}  // namespace

form_scomp::OddsReductionPart* make_odds_reduction_part(form_scomp* w) { return new form_scomp::OddsReductionPart(w); }

// List1 and the lbldesc labels must exist in the window before this runs, because build_odds_panel
// moves the one and installs event filters on the others. The stabilise request points at this
// object's own unit_stakes, so that member has to stay in place while hooks is in use.
form_scomp::OddsReductionPart::OddsReductionPart(form_scomp* w)
    : QObject(w),
      unit_stakes(football_amount_lists().unit_stakes),
      hooks(state, StabiliseRequest{&unit_stakes, 18, ReducedStabilisationMode::Normal, {}},
            [](std::string_view it) { return mod_var::translate_text(it); }),
      w_(w) {
    hooks.request().set_position = [this](int p) { w_->cmbScomm->setListIndex(p); };
    hooks.set_window([this] { return w_->cmbScomm->ListIndex(); },
                     [this] {
                         return w_->cmbstabilizza->ListIndex() == 1 ? ReducedStabilisationMode::MultiplesOf3
                                                                    : ReducedStabilisationMode::Normal;
                     },
                     [this](const std::string& italian) {
                         qd::ui::MsgBox(tr_text(italian), qd::ui::vbOKOnly | qd::ui::vbInformation, {}, w_);
                     });
    build_odds_panel();
    build_commands();
    w_->add_hooks(&hooks);
    // lbldesc_DblClick and Command5_Click resize the table to the model's count when the two
    // differ, so it can start empty.
    state.odds.resize(0);
}

// With an empty program_folder the result would be a bare name, relative to the current directory.
// The callers therefore test the folder first and skip reading or saving when it is empty.
std::filesystem::path form_scomp::OddsReductionPart::program_file(const char* name) const {
    return std::filesystem::path(mod_var::program_folder) / name;
}

void form_scomp::OddsReductionPart::build_odds_panel() {
    Framequote = new QFrame(w_);
    Framequote->setObjectName("Framequote");
    Framequote->setFrameShape(QFrame::Box);
    // Without a background of its own the panel would let the event rows beneath show through.
    Framequote->setAutoFillBackground(true);
    auto* grid = new QGridLayout(Framequote);
    auto* title = new QLabel(tr_text("Inserimento Quote"), Framequote);
    title->setObjectName("Label24");
    grid->addWidget(title, 0, 0, 1, 4);
    auto* partita = new QLabel(tr_text("Partita"), Framequote);
    partita->setObjectName("Label16");
    grid->addWidget(partita, 1, 0);
    lblpartita = new QLabel(Framequote);
    lblpartita->setObjectName("lblpartita");
    grid->addWidget(lblpartita, 1, 1, 1, 3);
    const QString cod = tr_text("Cod."), quota = tr_text("Quota");
    // The headings over the code and odds boxes of every bookmaker.
    for (const auto& [name, text, column] : {std::tuple{"lblnum_cod", cod, 2}, std::tuple{"lblnum_quota", quota, 3}}) {
        auto* head = new QLabel(text, Framequote);
        head->setObjectName(name);
        grid->addWidget(head, 2, column);
    }
    for (int b = 0; b < kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        // Grid rows 0 to 2 hold the title, the match and the headings, so bookmaker 0 sits on row
        // 3. List1 follows on row 3 + kBookmakers and the two buttons one row below.
        const int row = 3 + b;
        auto* head = new QLabel(tr_text("BookMaker") + " " + QString::number(b + 1), Framequote);
        head->setObjectName(QString("lblnum_%1").arg(b));
        grid->addWidget(head, row, 0);
        txtbkm[i] = new QLineEdit(Framequote);
        txtbkm[i]->setObjectName(QString("txtbkm_%1").arg(b));
        txtcod[i] = new QLineEdit(Framequote);
        txtcod[i]->setObjectName(QString("txtcod_%1").arg(b));
        txtcod[i]->setPlaceholderText(cod);
        txtquota[i] = new QLineEdit(Framequote);
        txtquota[i]->setObjectName(QString("txtquota_%1").arg(b));
        txtquota[i]->setPlaceholderText(quota);
        grid->addWidget(txtbkm[i], row, 1);
        grid->addWidget(txtcod[i], row, 2);
        grid->addWidget(txtquota[i], row, 3);
        for (QLineEdit* e : {txtbkm[i], txtcod[i], txtquota[i]}) e->installEventFilter(this);
        // textChanged also fires when code calls setText; txtbkm_Change tells typing apart by
        // completing_ and completion_guard_.
        connect(txtbkm[i], &QLineEdit::textChanged, this, [this, b](const QString&) {
            qd::shell::ui::run_handler(w_, [&] { txtbkm_Change(b); });
        });
    }
    // Tab order: name, code and odds box of each bookmaker in turn.
    QWidget* prev = nullptr;
    for (int b = 0; b < kBookmakers; ++b)
        for (QWidget* e : {static_cast<QWidget*>(txtbkm[static_cast<std::size_t>(b)]),
                           static_cast<QWidget*>(txtcod[static_cast<std::size_t>(b)]),
                           static_cast<QWidget*>(txtquota[static_cast<std::size_t>(b)])}) {
            if (prev) QWidget::setTabOrder(prev, e);
            prev = e;
        }
    w_->List1->setParent(Framequote);
    w_->List1->setFixedSize(104, 20);  // 1560 x 300 twips
    grid->addWidget(w_->List1, 3 + kBookmakers, 1);
    Command6 = new QPushButton(tr_text("Conferma"), Framequote);
    Command6->setObjectName("Command6");
    Command7 = new QPushButton(tr_text("Annulla"), Framequote);
    Command7->setObjectName("Command7");
    grid->addWidget(Command6, 4 + kBookmakers, 2);
    grid->addWidget(Command7, 4 + kBookmakers, 3);
    connect(Command6, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(w_, [&] { Command6_Click(); }); });
    connect(Command7, &QPushButton::clicked, this, [this] { qd::shell::ui::run_handler(w_, [&] { Command7_Click(); }); });
    Framequote->hide();

    for (int r = 1; r <= 20; ++r) {
        QLabel* desc = w_->lbldesc[static_cast<std::size_t>(r)];
        desc->installEventFilter(this);
        // The dot is a child of the match label, so it moves and disappears with it, and its
        // position is relative to the label. With a width of 7 plus 3 the text starts 10 pixels
        // in.
        auto* dot = new QLabel(desc);
        dot->setObjectName(QString("ShapeSVE_%1").arg(r));
        dot->setFixedSize(7, 7);
        dot->setStyleSheet("background-color: rgb(255,0,0); border-radius: 3px;");
        dot->move(0, 4);
        dot->hide();
        // The match's text starts after the dot's place, so that a dot never
        // covers its first letter (every row alike, dot or not).
        desc->setContentsMargins(dot->width() + 3, 0, 0, 0);
        ShapeSVE[static_cast<std::size_t>(r)] = dot;
    }
}

// The return statements inside the lambda leave just the lambda, so the outcome is carried out in
// swallow. True stops the event before the watched widget sees it; false lets the widget act on it
// as usual, after whatever was changed here.
bool form_scomp::OddsReductionPart::eventFilter(QObject* watched, QEvent* event) {
    bool swallow = false;
    qd::shell::ui::run_handler(w_, [&] {
        for (int r = 1; r <= 20; ++r)
            if (watched == w_->lbldesc[static_cast<std::size_t>(r)] && event->type() == QEvent::MouseButtonDblClick) {
                lbldesc_DblClick(r);
                swallow = true;
                return;
            }
        for (int b = 0; b < kBookmakers; ++b) {
            const auto i = static_cast<std::size_t>(b);
            if (qd::ui::focus_entered(event) && (watched == txtbkm[i] || watched == txtcod[i] || watched == txtquota[i])) {
                auto* e = static_cast<QLineEdit*>(watched);
                // The filter runs before the box handles the focus event, and that handling may
                // still move the caret or the selection. Queuing selectAll lets it take effect
                // afterwards. With e as the context object, Qt drops the call if the box is
                // destroyed first.
                QMetaObject::invokeMethod(e, [e] { e->selectAll(); }, Qt::QueuedConnection);
                return;
            }
            // The text is tidied when the box is left, so half-typed codes are not rewritten.
            // swallow stays false because the box still needs its own focus-out event.
            if (qd::ui::focus_left(event) && watched == txtcod[i]) {
                txtcod[i]->setText(q(tidy_code_text(s8(txtcod[i]->text()))));
                return;
            }
            if (qd::ui::focus_left(event) && watched == txtquota[i]) {
                txtquota[i]->setText(q(tidy_odds_text(s8(txtquota[i]->text()))));
                return;
            }
            if (event->type() != QEvent::KeyPress) continue;
            auto* key = static_cast<QKeyEvent*>(event);
            const QString text = key->text();
            // c holds the character just when the key gave a single ASCII one. A letter such as è,
            // or a key without text, gives 0.
            const char c = text.size() == 1 && text[0].unicode() < 128 ? static_cast<char>(text[0].unicode()) : 0;
            const bool backspace = key->key() == Qt::Key_Backspace;
            const bool editing_key = backspace || (!text.isEmpty() && text[0].isPrint());
            if (watched == txtbkm[i]) {
                const bool plain = !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
                if (plain && (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down)) {
                    qd::ui::ListBox* list = w_->List1;
                    const int at = list->ListIndex();
                    if (key->key() == Qt::Key_Up && at > 0) list->setListIndex(at - 1);
                    if (key->key() == Qt::Key_Down && at < list->ListCount() - 1) list->setListIndex(at + 1);
                    swallow = true;
                    return;
                }
                if (!editing_key) return;
                QLineEdit* box = txtbkm[i];
                if (backspace && box->cursorPosition() > 0) {
                    // The completed tail and anything after the caret go first.
                    completing_ = false;
                    // With "ab" typed and completed to "abcd", the tail "cd" is selected from
                    // position 2. The text is cut to "ab" and the caret set at 2; the event then
                    // goes on to the box, whose own Backspace leaves "a". completing_ is already
                    // false, so neither change starts a new completion.
                    const int caret = box->hasSelectedText() ? box->selectionStart() : box->cursorPosition();
                    completion_guard_ = true;
                    box->setText(box->text().left(caret));
                    completion_guard_ = false;
                    box->setCursorPosition(caret);
                    return;
                }
                // completing_ is armed before the box inserts the character, so the textChanged
                // that follows lets txtbkm_Change complete the name.
                if (backspace || name_key_accepted(c)) {
                    completing_ = true;
                    return;
                }
                swallow = true;
                return;
            }
            if (!editing_key) return;
            if (watched == txtcod[i]) {
                swallow = !backspace && filter_code_key(c) == 0;
                return;
            }
            if (watched == txtquota[i]) {
                if (backspace) return;
                // filter_odds_key has three outcomes: 0 refuses the character, the same character
                // is left for the box to insert, and a different one replaces it. In the last case
                // the replacement is inserted here and the event swallowed, or both characters
                // would land in the box.
                const char f = filter_odds_key(c);
                if (f == 0) {
                    swallow = true;
                } else if (f != c) {
                    txtquota[i]->insert(QString(QChar(f)));
                    swallow = true;
                }
                return;
            }
        }
    });
    return swallow || QObject::eventFilter(watched, event);
}

// Completes a name after a typed character by matching it against List1. Without a match the text
// stays as typed. With one, the list moves to the match and the box gets the completed text,
// selected as complete_name reports, so that the next character typed replaces the selected part.
// The entries are passed in list order because the index returned is used directly as a List1
// position.
void form_scomp::OddsReductionPart::txtbkm_Change(int b) {
    if (!completing_ || completion_guard_) return;
    QLineEdit* box = txtbkm[static_cast<std::size_t>(b)];
    std::vector<std::string> list;
    for (int i = 0; i < w_->List1->ListCount(); ++i) list.push_back(s8(w_->List1->List(i)));
    const CompletionResult r = complete_name(list, s8(box->text()));
    if (!r.list_index) return;
    // setText emits textChanged and so re-enters this method; the guard makes that inner call
    // return at once.
    completion_guard_ = true;
    w_->List1->setListIndex(static_cast<int>(*r.list_index));
    box->setText(q(r.text));
    box->setSelection(r.selection_start, r.selection_length);
    completion_guard_ = false;
}

// Opens the odds panel for the match on row r; rows beyond the model's count are ignored. Odds are
// stored by entry, not by row, so row_map is consulted first and a sorted display still leads to
// the match's own odds.
void form_scomp::OddsReductionPart::lbldesc_DblClick(int r) {
    const int n = w_->model_.n();
    if (r < 1 || r > n) return;
    if (state.odds.entries() != n) state.odds.resize(n);
    // The entry shown on row r.
    const std::vector<int> entries = entries_of_rows(w_->model_.row_map);
    const int entry = static_cast<std::size_t>(r) < entries.size() ? entries[static_cast<std::size_t>(r)] : r;
    lblpartita->setText(w_->lbldesc[static_cast<std::size_t>(r)]->text());
    carica_bkm(entry);
    // At the top-left corner of the event list's frame (not of its rows,
    // which may be scrolled up out of view), so that its title shows.
    const QWidget* list = qd::shell::ui::named_control(w_, "rows_scroll");
    if (!list || !list->isVisible()) list = w_->Frame1;
    // The panel's geometry is in window coordinates, hence mapTo. 520 by 430 is a lower bound for
    // each dimension: a size hint of 560 by 400 gives 560 by 430.
    Framequote->setGeometry(QRect(list->mapTo(w_, QPoint(0, 0)), QSize(520, 430).expandedTo(Framequote->sizeHint())));
    Framequote->raise();
    Framequote->show();
    txtcod[0]->setFocus();
}

// Fills the panel for one entry. The names come from bkm3.dat and do not depend on the entry,
// while codes and odds are read from state.odds. A failed read is reported, and the panel is still
// filled. The entry number is kept in the label's Tag, where Command6_Click finds it again.
void form_scomp::OddsReductionPart::carica_bkm(int entry) {
    lblpartita->setProperty("Tag", entry);
    BookmakerColumns columns;
    if (!mod_var::program_folder.empty()) {
        try {
            columns = load_bookmaker_columns(program_file("bkm3.dat"), empty_bookmaker_columns());
        } catch (const Error& e) {
            qd::ui::MsgBox(tr_text("Impossibile leggere i nomi dei bookmaker:") + "\n" + qd::ui::error_text(e),
                           qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, w_);
        }
    }
    completion_guard_ = true;
    for (int b = 0; b < kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        txtbkm[i]->setText(q(columns[i].name));
        // The reserved text has no box of its own. It rides in the name box's Tag so that
        // Command6_Click can hand it to check_odds_panel with the name.
        txtbkm[i]->setProperty("Tag", q(columns[i].reserved));
        txtquota[i]->setText(q(odds_box_text(state.odds.odds(entry, b + 1))));
        txtcod[i]->setText(q(code_box_text(state.odds.code(entry, b + 1))));
    }
    completion_guard_ = false;
    completing_ = false;
}

// Works in a fixed order: check the input, write the files, then extend List1, update state and
// the dots, and close. A refused check or a failed write returns before List1 and state are
// touched, and the panel stays open with what was typed.
void form_scomp::OddsReductionPart::Command6_Click() {
    OddsPanelInput in;
    for (int b = 0; b < kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        in.names[i] = s8(txtbkm[i]->text());
        in.codes[i] = s8(txtcod[i]->text());
        in.odds[i] = s8(txtquota[i]->text());
        in.reserved[i] = s8(txtbkm[i]->property("Tag").toString());
    }
    const OddsPanelConfirm c = check_odds_panel(in);
    if (!c.accepted()) {
        // "<name> compare ..." is translated piece by piece.
        QString text;
        if (c.refusal.size() == 2 && c.refusal[1] == "Impossibile salvare.") {
            const std::string& first = c.refusal[0];
            const std::string tail = "compare 2 o più volte tra i bookmaker.";
            // The tail is cut off by its length in bytes, which leaves the name in front
            // untranslated: "Abc compare 2 o più ..." gives "Abc " with its space. The first piece
            // must therefore end in exactly this tail.
            text = q(first.substr(0, first.size() - tail.size())) + tr_text(tail) + "\n" + tr_text(c.refusal[1]);
        } else {
            text = joined(c.refusal);
        }
        qd::ui::MsgBox(text, qd::ui::vbOKOnly, {}, w_);
        return;
    }
    std::vector<std::string> list;
    for (int i = 0; i < w_->List1->ListCount(); ++i) list.push_back(s8(w_->List1->List(i)));
    const std::vector<std::string> grown = updated_suggestions(list, c.columns);
    // carica_bkm reads bkm3.dat and Command5_Click reads bkm.dat, so the confirmed columns go to
    // both. Without a program folder the values are kept in memory alone.
    if (!mod_var::program_folder.empty()) {
        try {
            save_suggestion_list(program_file("bkm2.dat"), grown);
            save_bookmaker_columns(program_file("bkm3.dat"), c.columns);
            save_bookmaker_columns(program_file("bkm.dat"), c.columns);
        } catch (const Error& e) {
            qd::ui::MsgBox(tr_text("Impossibile salvare i nomi dei bookmaker:") + "\n" + qd::ui::error_text(e),
                           qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, w_);
            return;
        }
    }
    // Just the new items are added, which relies on updated_suggestions keeping the old list
    // unchanged at the front. With 5 old and 7 grown items, positions 5 and 6 are appended.
    for (std::size_t i = list.size(); i < grown.size(); ++i) w_->List1->AddItem(q(grown[i]));
    const int entry = lblpartita->property("Tag").toInt();
    for (int b = 0; b < kBookmakers; ++b) {
        const auto i = static_cast<std::size_t>(b);
        state.odds.set(entry, b + 1, c.odds[i], c.codes[i]);
        state.bookmaker_names[i] = c.columns[i].name;
    }
    show_dots();
    Framequote->hide();
}

// The typed values need no clearing, since carica_bkm refills the boxes at the next opening.
void form_scomp::OddsReductionPart::Command7_Click() { Framequote->hide(); }

void form_scomp::OddsReductionPart::show_dots() {
    const std::vector<bool> dots = red_dot_rows(state.odds, w_->model_.row_map);
    // The loop covers the 20 rows whether or not they have a flag, so a dot left from an earlier
    // state goes out. A row beyond the end of dots counts as off.
    for (int r = 1; r <= 20; ++r) {
        const bool on = static_cast<std::size_t>(r) < dots.size() && dots[static_cast<std::size_t>(r)];
        // In a label 21 pixels high the dot lands at (21 - 7) / 2 = 7; a label lower than the dot
        // gives 0.
        QLabel* dot = ShapeSVE[static_cast<std::size_t>(r)];
        // At the left edge of the match's text, centred on it vertically.
        dot->move(0, std::max(0, (w_->lbldesc[static_cast<std::size_t>(r)]->height() - dot->height()) / 2));
        dot->setVisible(on);
        if (on) dot->raise();
    }
}

// Switches the development on or off, depending on m.best_bookmakers(). On the way on, a refusal,
// a failure or an unreadable names file returns before the tax list and the caption change. Both
// completed ways end in show_reduction.
void form_scomp::OddsReductionPart::Command5_Click() {
    DecompositionModel& m = w_->model_;
    if (!m.best_bookmakers()) {
        if (state.odds.entries() != m.n()) state.odds.resize(m.n());
        // Names of bkm.dat, created when missing.
        if (!mod_var::program_folder.empty()) {
            try {
                const BookmakerColumns c = load_bookmaker_columns(program_file("bkm.dat"), default_best_bookmaker_columns());
                for (int b = 0; b < kBookmakers; ++b) state.bookmaker_names[static_cast<std::size_t>(b)] = c[static_cast<std::size_t>(b)].name;
            } catch (const Error& e) {
                qd::ui::MsgBox(tr_text("Impossibile leggere i nomi dei bookmaker:") + "\n" + qd::ui::error_text(e),
                               qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, w_);
                return;
            }
        }
        // The bets of the development on view: the reduced bets, else the
        // bets the pass walks (none while no group takes part).
        const bool filtered = m.cmdsviluppo1_enabled;
        const std::int64_t shown = state.reduction == ReductionMode::Applied
                                       ? static_cast<std::int64_t>(state.reduced_bets.size())
                                       : best_bookmaker_bets(m, filtered ? &m.filtered_bet_lists : nullptr);
        SveOutcome out;
        // out is read right after chain returns, so the step has to run within the call and must
        // not be deferred.
        chain([&] {
            out = switch_sve_on(m, state, shown, w_->cmbtassap->ListIndex(), filtered ? &m.filtered_bet_lists : nullptr);
        });
        if (!out.refusal.empty()) {
            qd::ui::MsgBox(joined(out.refusal), qd::ui::vbOKOnly, {}, w_);
            return;
        }
        if (out.failure) {
            qd::ui::MsgBox(tr_text("Impossibile applicare lo Sviluppo a Vantaggio Economico:") + "\n" + qd::ui::error_text(out.failure),
                           qd::ui::vbOKOnly | qd::ui::vbExclamation, {}, w_);
            return;
        }
        // The tax list stays where it is, held: the stakes carry its tax.
        w_->cmbtassap->setEnabled(false);
        tax_list_held_ = true;
        Command5->setText(kSveOn);
        // After the pass over the kept bets the integral development is not
        // offered; after the pass over every bet it is viewed as developed
        // (show_reduction).
    } else {
        {
            // The blocker keeps the restored index from notifying slots connected to the list
            // while switch_sve_off has not run yet. The inner braces end the blocking before the
            // list is enabled.
            const QSignalBlocker block(w_->cmbtassap);
            w_->cmbtassap->setListIndex(state.sve_saved_tax_index);
        }
        w_->cmbtassap->setEnabled(true);
        tax_list_held_ = false;
        chain([&] { switch_sve_off(m, state); });
        Command5->setText(kSveOff);
    }
    show_reduction();
}

// --- the window's own procedures -------------------------------------------------

void form_scomp::lbldesc_DblClick(int r) { odds_reduction_->lbldesc_DblClick(r); }
void form_scomp::Command5_Click() { odds_reduction_->Command5_Click(); }

}  // namespace qd::decomposition::ui
