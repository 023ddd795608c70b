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

    QLabel* SkinLabel1 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid1 = nullptr;
    QLabel* SkinLabel2 = nullptr;
    qd::ui::FlexGrid* MSFlexGrid2 = nullptr;
    QPushButton* Command1 = nullptr;
};

// A live-results page of an outside site. Nothing in the program opens this
// window; when it loads it hands the page to the default browser.
class frmRisultatiTempoReale : public qd::ui::Form {
    Q_OBJECT
public:
    explicit frmRisultatiTempoReale(QWidget* parent = nullptr);
    QLabel* WebBrowser1 = nullptr;
    QPushButton* Command1 = nullptr;
};
