// The probability print panel of the Formula 1 betting window: the range of
// drivers typed in two boxes that take digits only, the table printed for
// the grid's rows, and the window given back.
#include <QGridLayout>

#include <array>
#include <vector>

#include "betting/ui/Form_f1g.h"
#include "platform/ui/guards.h"
#include "platform/ui/twips.h"
#include "platform/ui/window_parts.h"
#include "predictions/ui/betting_entry.h"
#include "printing/probability_table.h"
#include "shell/ui/handler_errors.h"

namespace qd::betting::ui {

// Prints the probability table for a range of drivers chosen in a small panel that takes the place
// of the main panels. build_probability_panel makes it hidden; Command10_Click opens it with the
// full range filled in; cmd_stampa_pr_Click gathers the grid's rows and prints them. Both a
// successful print and the cancel button end in cmdannulla_st_pr_Click, which gives the window
// back. Command10 must exist before the panel is built.
void Form_f1g::build_probability_panel() {
    auto* panel = new QFrame(this);
    panel->setObjectName("pic_st_pr");
    panel->setFrameShape(QFrame::Box);
    pic_st_pr = panel;
    auto* g = new QGridLayout(panel);
    auto* title = new QLabel("Stampa Probabilità", panel);
    title->setObjectName("Label24_1");
    g->addWidget(title, 0, 0, 1, 2);
    auto* from = new QLabel("dal Pilota N.", panel);
    from->setObjectName("Label25");
    auto* to = new QLabel("al Pilota N.", panel);
    to->setObjectName("Label26");
    txtdallapart = new qd::ui::TextBox(panel);
    txtdallapart->setObjectName("txtdallapart");
    txtallapart = new qd::ui::TextBox(panel);
    txtallapart->setObjectName("txtallapart");
    // The range boxes take what the printout's key filter accepts.
    for (qd::ui::TextBox* box : {txtdallapart, txtallapart}) qd::ui::filter_typed_keys(box, printing::range_box_accepts);
    g->addWidget(from, 1, 0);
    g->addWidget(txtdallapart, 1, 1);
    g->addWidget(to, 2, 0);
    g->addWidget(txtallapart, 2, 1);
    cmd_stampa_pr = new QPushButton("Stampa", panel);
    cmd_stampa_pr->setObjectName("cmd_stampa_pr");
    cmdannulla_st_pr = new QPushButton("Annulla", panel);
    cmdannulla_st_pr->setObjectName("cmdannulla_st_pr");
    g->addWidget(cmd_stampa_pr, 3, 0);
    g->addWidget(cmdannulla_st_pr, 3, 1);
    panel->hide();
    connect(Command10, &QPushButton::clicked, this, [this] { shell::ui::run_handler(this, [&] { Command10_Click(); }); });
    connect(cmd_stampa_pr, &QPushButton::clicked, this,
            [this] { shell::ui::run_handler(this, [&] { cmd_stampa_pr_Click(); }); });
    connect(cmdannulla_st_pr, &QPushButton::clicked, this,
            [this] { shell::ui::run_handler(this, [&] { cmdannulla_st_pr_Click(); }); });
}

void Form_f1g::Command10_Click() {
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    QWidget* frame = qd::ui::window_frame(this);
    take_window_place(this, "Tabulato Probabilità Eventi");
    pic_st_pr->adjustSize();
    // The position is in twips while sizeHint is in pixels, so the size is converted before the
    // call.
    qd::ui::move_twips(pic_st_pr, 150, 50, qd::ui::px_to_twips(pic_st_pr->sizeHint().width()),
                       qd::ui::px_to_twips(pic_st_pr->sizeHint().height()));
    show_main_panels(false);
    pic_st_pr->show();
    pic_st_pr->raise();
    txtdallapart->setText("1");
    // The upper end starts at the number of rows in TMP, or at 0 when the database is not open,
    // which avoids querying a closed one.
    txtallapart->setText(QString::number(model_.database.is_open()
                                             ? model_.database.scalar("SELECT COUNT(*) FROM TMP").to_double()
                                             : 0));
    // Left offset, panel and right margin: a panel 3000 twips wide placed at 150 gives a frame of
    // 3425. The height below adds 550 under the panel in the same way.
    qd::ui::set_width_twips(frame, qd::ui::left_twips(pic_st_pr) + qd::ui::width_twips(pic_st_pr) + 275);
    qd::ui::set_height_twips(frame, qd::ui::top_twips(pic_st_pr) + qd::ui::height_twips(pic_st_pr) + 550);
    // Centred after the resize, since the position depends on the final size.
    mod_dichiarazioni::center_in_main_window(this);
    txtdallapart->setFocus();
    qd::ui::do_events();
}

void Form_f1g::cmd_stampa_pr_Click() {
    // The drivers as the grid shows them, columns 0..8.
    std::vector<std::array<std::string, 9>> rows;
    qd::ui::FlexGrid& g = *MSFlexGridF1;
    // Starts at 1 to leave out the grid's heading row: a grid of 21 rows gives 20 drivers. A grid
    // with only its heading gives an empty list, which is still passed on.
    for (int r = 1; r < g.Rows(); ++r) {
        std::array<std::string, 9> row;
        for (int c = 0; c <= 8; ++c) row[static_cast<std::size_t>(c)] = g.TextMatrix(r, c).toStdString();
        rows.push_back(std::move(row));
    }
    // All the rows are passed with the two limits as typed text; choosing the range is left to the
    // print call. When it returns false the panel stays open with the cursor in the first box.
    if (!predictions::ui::print_f1_probability(this, txtdallapart->Text().toStdString(),
                                               txtallapart->Text().toStdString(), rows)) {
        txtdallapart->setFocus();
        return;
    }
    cmdannulla_st_pr_Click();
}

void Form_f1g::cmdannulla_st_pr_Click() {
    // Reverses Command10_Click, with the panel hidden before the main panels return so that the
    // two do not overlap.
    qd::ui::RedrawFreeze freeze(qd::ui::main_window());
    pic_st_pr->hide();
    show_main_panels(true);
    give_window_back(this);
    qd::ui::do_events();
}

}  // namespace qd::betting::ui
