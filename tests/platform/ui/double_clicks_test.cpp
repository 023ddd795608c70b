// The rule of double clicks: a control acts on a double click only when both
// of its presses fell on that control. The toolkit sends the second press of
// a quick pair as a double click to whatever lies under the pointer, also
// after the first press closed the panel that lay there.
#include "platform/ui/controls.h"
#include "platform/ui/double_clicks.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "platform/ui/twips.h"
#include "tests/support/pointer.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace qd::ui;

namespace {

// A caption that reacts to double clicks of its own (as the link editor's
// event captions do).
class DoubleClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    int double_clicks = 0;

protected:
    void mouseDoubleClickEvent(QMouseEvent*) override { ++double_clicks; }
};

// One control under test, inside a window: where the pointer lands on it
// and how many times it has acted (a double click signalled, a list dropped
// open, a click).
struct Probe {
    QWidget* target = nullptr;  // the widget the pointer lands on
    std::function<QPoint()> where;  // the point of `target` pressed, once laid out
    std::function<int()> acted;
    QPoint at = {};
};

struct ControlCase {
    const char* control;
    std::function<Probe(QWidget* window)> make;
    // What the control does on presses of its own: a double click (most) or
    // a single press (a combo box drops open).
    bool acts_on_single_press = false;
};

FlexGrid* filled_grid(QWidget* window) {
    auto* g = new FlexGrid(window);
    g->setCols(3);
    g->setRows(6);
    g->setFixedCols(1);
    for (int r = 1; r < 6; ++r)
        for (int c = 0; c < 3; ++c) g->setTextMatrix(r, c, QString("r%1c%2").arg(r).arg(c));
    g->setGeometry(0, 0, 300, 200);
    return g;
}

std::function<int()> counter(QObject* sender, const char* signal) {
    auto spy = std::make_shared<QSignalSpy>(sender, signal);
    return [spy] { return int(spy->count()); };
}

const ControlCase kControls[] = {
    {"a grid's cell",
     [](QWidget* window) {
         FlexGrid* g = filled_grid(window);
         auto dbl = counter(g, SIGNAL(DblClick()));
         auto click = counter(g, SIGNAL(Click()));
         return Probe{g->viewport(), [g] { return g->visualRect(g->model()->index(2, 1)).center(); },
                      [dbl, click] { return dbl() + click(); }};
     }},
    {"a grid's fixed column",
     [](QWidget* window) {
         FlexGrid* g = filled_grid(window);
         auto dbl = counter(g, SIGNAL(DblClick()));
         auto click = counter(g, SIGNAL(Click()));
         QHeaderView* v = g->verticalHeader();
         return Probe{v->viewport(), [v] { return QPoint(8, v->sectionViewportPosition(2) + v->sectionSize(2) / 2); },
                      [dbl, click] { return dbl() + click(); }};
     }},
    {"a list view's row",
     [](QWidget* window) {
         auto* lv = new ListView(window);
         lv->add_column("x0", "Squadre", 1500);
         for (const char* t : {"Alfa", "Beta", "Gamma"}) lv->add_item(t);
         lv->setGeometry(0, 0, 300, 200);
         auto dbl = counter(lv, SIGNAL(DblClick()));
         return Probe{lv->viewport(), [lv] { return lv->visualItemRect(lv->topLevelItem(1)).center(); }, dbl};
     }},
    {"a list box's item",
     [](QWidget* window) {
         auto* lb = new ListBox(window);
         for (const char* t : {"Alfa", "Beta", "Gamma"}) lb->AddItem(t);
         lb->setGeometry(0, 0, 300, 200);
         auto dbl = counter(lb, SIGNAL(DblClick()));
         return Probe{lb->viewport(), [lb] { return lb->visualItemRect(lb->item(1)).center(); }, dbl};
     }},
    {"a combo box",
     [](QWidget* window) {
         auto* cb = new ComboBox(window);
         for (const char* t : {"5%", "6%", "7%"}) cb->AddItem(t);
         cb->setGeometry(0, 0, 150, 24);
         // Counted when the list shows; closed again at once.
         auto opened = std::make_shared<int>(0);
         return Probe{cb, [cb] { return cb->rect().center(); }, [cb, opened] {
                          if (cb->view()->isVisible()) {
                              ++*opened;
                              cb->hidePopup();
                          }
                          return *opened;
                      }};
     },
     true},
    {"a button",
     [](QWidget* window) {
         auto* b = new QPushButton("Video", window);
         b->setGeometry(0, 0, 150, 30);
         return Probe{b, [b] { return b->rect().center(); }, counter(b, SIGNAL(clicked()))};
     }},
    {"a caption that takes double clicks",
     [](QWidget* window) {
         auto* l = new DoubleClickLabel("Evento 1", window);
         l->setGeometry(0, 0, 150, 30);
         return Probe{l, [l] { return l->rect().center(); }, [l] { return l->double_clicks; }};
     }},
};

// A window holding the control, with a panel over the point pressed whose
// button closes the panel (as "Salva" or "Esci" does).
struct Scene {
    std::unique_ptr<Form> window;
    Probe probe;
    QWidget* panel = nullptr;
    QPushButton* close_button = nullptr;

    explicit Scene(const ControlCase& c) : window(std::make_unique<Form>("double_click_scene")) {
        window->resize(400, 260);
        probe = c.make(window.get());
        panel = new QWidget(window.get());
        close_button = new QPushButton("Salva", panel);
        close_button->setGeometry(0, 0, 80, 30);
        QObject::connect(close_button, &QPushButton::clicked, panel, &QWidget::hide);
        window->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        QCoreApplication::processEvents();
        probe.at = probe.where();
        const QPoint centre = probe.target->mapTo(window.get(), probe.at);
        panel->setGeometry(centre.x() - 40, centre.y() - 15, 80, 30);
        panel->raise();
    }
};

void settle() { QCoreApplication::processEvents(); }

}  // namespace

TEST(DoubleClickRule, every_window_and_control_installs_the_rule) {
    Form f("double_click_install");
    EXPECT_TRUE(double_click_rule_installed());
}

TEST(DoubleClickRule, a_double_click_on_a_closing_button_leaves_the_control_beneath_alone) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.control);
        Scene s(c);
        // The user had pressed the control at that point before the panel
        // opened over it.
        s.panel->hide();
        QTest::mouseClick(s.probe.target, Qt::LeftButton, Qt::NoModifier, s.probe.at);
        settle();
        const int before = s.probe.acted();
        s.panel->show();
        s.panel->raise();
        settle();
        QWidget* beneath = qd::test::double_click_through(s.close_button, settle);
        EXPECT_FALSE(s.panel->isVisible()) << "the first press closed the panel";
        ASSERT_TRUE(beneath == s.probe.target || s.probe.target->isAncestorOf(beneath))
            << "the second press lands on the control, not on "
            << (beneath ? beneath->metaObject()->className() : "nothing") << " "
            << (beneath ? beneath->objectName().toStdString() : std::string());
        settle();
        EXPECT_EQ(s.probe.acted(), before) << "the lone second press does nothing";
    }
}

TEST(DoubleClickRule, the_control_still_acts_on_presses_of_its_own) {
    for (const ControlCase& c : kControls) {
        SCOPED_TRACE(c.control);
        Scene s(c);
        s.panel->hide();
        settle();
        if (c.acts_on_single_press) {
            QTest::mouseClick(s.probe.target, Qt::LeftButton, Qt::NoModifier, s.probe.at);
            settle();
            EXPECT_EQ(s.probe.acted(), 1);
        } else {
            qd::test::double_click(s.probe.target, s.probe.at);
            settle();
            EXPECT_GE(s.probe.acted(), 1) << "both presses fell on it";
        }
        // And after a lone second press the next double click of its own counts.
        s.panel->show();
        s.panel->raise();
        settle();
        const int before = s.probe.acted();
        qd::test::double_click_through(s.close_button, settle);
        EXPECT_EQ(s.probe.acted(), before);
        if (!c.acts_on_single_press) {
            qd::test::double_click(s.probe.target, s.probe.at);
            settle();
            EXPECT_GT(s.probe.acted(), before);
        }
    }
}

TEST(DoubleClickRule, a_grid_takes_a_double_click_only_when_both_presses_fell_on_one_row) {
    Form window("double_click_rows");
    window.resize(400, 260);
    FlexGrid* g = filled_grid(&window);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QSignalSpy dbl(g, SIGNAL(DblClick()));
    const QRect row2 = g->visualRect(g->model()->index(1, 1)), row3 = g->visualRect(g->model()->index(2, 1));
    // First press at the bottom edge of one row, second just over the border.
    const QPoint first(row2.center().x(), row2.bottom() - 1), second(row3.center().x(), row3.top() + 1);
    QTest::mousePress(g->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    QTest::mouseRelease(g->viewport(), Qt::LeftButton, Qt::NoModifier, first);
    qd::test::second_press(g->viewport(), second);
    EXPECT_EQ(dbl.count(), 0);
    EXPECT_EQ(g->Row(), 3) << "the second press chose the row it fell on";
    qd::test::double_click(g->viewport(), second);
    EXPECT_EQ(dbl.count(), 1);
}
