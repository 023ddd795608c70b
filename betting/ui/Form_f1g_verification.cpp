// "Verifica Risultati" of the Formula 1 betting window: every driver of the
// grid looked up in his archive (bound parameters, read-only), the positions
// stored in the analysis table, and the happened cells of the sorted event
// column painted blue with white text.
#include "betting/ui/Form_f1g.h"

#include <QEvent>

#include "betting/f1_win_check.h"
#include "betting/grid_verification.h"
#include "platform/ui/guards.h"
#include "shell/mod_var.h"
#include "shell/ui/handler_errors.h"

namespace qd::betting::ui {

namespace {

class F1LinkClickFilter : public QObject {
public:
    explicit F1LinkClickFilter(Form_f1g* window) : QObject(window), window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            shell::ui::run_handler(window_, [&] { window_->lblverris_Click(0); });
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    Form_f1g* window_;
};

db::Value position_value(const std::optional<float>& p) { return p ? db::Value(static_cast<double>(*p)) : db::Value(); }

}  // namespace

void Form_f1g::install_verification_link() { lblverris[0]->installEventFilter(new F1LinkClickFilter(this)); }

void Form_f1g::lblverris_Click(int index)
{
    if (index != 0) return;
    qd::ui::HourglassPointer hourglass;
    db::Recordset& rs = model_.recordset;
    if (!rs.is_open()) return;
    // The positions of every row of the grid's query, in the grid's order.
    std::vector<F1Positions> positions;
    if (rs.record_count() > 0) rs.move_first();
    for (; !rs.eof(); rs.move_next()) {
        const std::string circuit = rs.field("1").text(), driver = rs.field("2").text(), file = rs.field("8").text();
        const F1Lookup found = find_f1_positions(mod_var::archive_folder, file, circuit, driver);
        positions.push_back(found.positions);
        // A driver without an archive row gets Null positions, never stale ones.
        model_.database.execute("UPDATE TMP SET \"18\" = ?, \"19\" = ? WHERE \"1\" = ? AND \"2\" = ? AND \"8\" = ?",
                                {position_value(found.positions.start), position_value(found.positions.arrival),
                                 circuit, driver, file});
    }
    // Paint the sorted event's cells (grid row r shows row-set row r).
    qd::ui::FlexGrid& g = *MSFlexGridF1;
    for (int r = 1; r < g.Rows() && static_cast<std::size_t>(r) <= positions.size(); ++r) {
        const auto column = f1_painted_column(model_.sort_tag, positions[static_cast<std::size_t>(r) - 1]);
        if (!column) continue;
        g.set_cell_back_color(r, *column, QColor(kHappenedBack.red, kHappenedBack.green, kHappenedBack.blue));
        g.set_cell_fore_color(r, *column, QColor(kHappenedText.red, kHappenedText.green, kHappenedText.blue));
    }
}

}  // namespace qd::betting::ui
