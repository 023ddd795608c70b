#pragma once
// Results of an analysed league match's home team at home and of its away
// team away, shown beside the league standings. The two grids are filled by
// the betting window's results lookup.
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"

#include <QLabel>
#include <QPushButton>

class frmCasaFuoricasa : public qd::ui::Form {
    Q_OBJECT
public:
    explicit frmCasaFuoricasa(QWidget* parent = nullptr);
    void Command1_Click();
    // After the grids were filled: each column as wide as its texts (dates,
    // both teams and the scores whole), the grids as wide as their columns
    // and the vertical bar, the window as wide as the grids and its button
    // centred under them. Never narrower than the window's own layout.
    void fit_to_results();

    QLabel* SkinLabel1 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    QLabel* SkinLabel2 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid2 = nullptr;
    QPushButton* Command1 = nullptr;
};

namespace qd::shell::ui {
// Registers "frmCasaFuoricasa" with the window registry: the team
// performance view of the betting window loads it through there.
void register_frmCasaFuoricasa();
}  // namespace qd::shell::ui

// A live-results page of an outside site. Nothing in the program opens this
// window; when it loads it hands the page to the default browser.
class frmRisultatiTempoReale : public qd::ui::Form {
    Q_OBJECT
public:
    explicit frmRisultatiTempoReale(QWidget* parent = nullptr);
    QLabel* WebBrowser1 = nullptr;
    QPushButton* Command1 = nullptr;
};
