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
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleHints>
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
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent*) override { ++presses; }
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

namespace {

// A window of controls on screen for pairs of presses through the window
// system.
struct PressWindow {
    Form window{"double_click_presses"};
    PressWindow() { window.resize(460, 300); }
    void show() {
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
        settle();
    }
};

QPoint global_centre(const QWidget* w) { return w->mapToGlobal(w->rect().center()); }

}  // namespace

// The second press of a quick pair, a few pixels off the first: a double
// click while neither axis moved farther than the double-click distance (as
// the toolkit measures), two presses when one axis did.
TEST(DoubleClickRule, a_second_press_counts_as_a_double_click_by_the_distance_on_each_axis) {
    const int d = QGuiApplication::styleHints()->mouseDoubleClickDistance();
    ASSERT_GE(d, 5) << "the offsets below assume the usual distance";
    struct Offset {
        QPoint by;
        bool double_click;
    };
    const Offset offsets[] = {
        {{0, 0}, true},      {{3, 3}, true},       {{3, -3}, true},      {{4, 2}, true},
        {{1, 5}, true},      {{-2, -4}, true},     {{d, -d}, true},      {{d + 1, 0}, false},
        {{0, -(d + 1)}, false}, {{-(d + 1), 2}, false}, {{2, d + 2}, false},
    };
    PressWindow w;
    auto* caption = new DoubleClickLabel("Evento 1", &w.window);
    caption->setGeometry(20, 20, 200, 40);
    FlexGrid* grid = filled_grid(&w.window);
    grid->setGeometry(20, 80, 300, 200);
    QSignalSpy grid_dbl(grid, SIGNAL(DblClick()));
    QSignalSpy grid_down(grid, SIGNAL(MouseDown(int, int, double, double)));
    w.show();
    const QPoint cell = grid->viewport()->mapToGlobal(grid->visualRect(grid->model()->index(2, 1)).center());
    for (const Offset& o : offsets) {
        SCOPED_TRACE(QString("second press moved by (%1, %2)").arg(o.by.x()).arg(o.by.y()).toStdString());
        caption->presses = caption->double_clicks = 0;
        const QPoint at = global_centre(caption);
        ASSERT_EQ(qd::test::press_pair(at, at + o.by), caption);
        EXPECT_EQ(caption->double_clicks, o.double_click ? 1 : 0) << "the caption's double click";
        EXPECT_EQ(caption->presses, o.double_click ? 1 : 2) << "each press not of a double click is a press";

        grid_dbl.clear();
        grid_down.clear();
        qd::test::press_pair(cell, cell + o.by);
        settle();
        EXPECT_EQ(grid_dbl.count(), o.double_click ? 1 : 0) << "the grid's double click";
        EXPECT_EQ(grid_down.count(), o.double_click ? 1 : 2) << "the grid's presses";
    }
}

// The second press of a quick pair on another control than the first,
// 4 or 5 pixels off: a press of that control, which acts on it as on any
// click, when it was on screen all along; nothing at all when the first press
// brought it up (a panel shown over the point) or uncovered it (a panel
// hidden from over it). Never a double click of either control.
TEST(DoubleClickRule, a_second_press_on_another_control_is_a_press_of_it_when_it_was_on_screen) {
    struct Pair {
        const char* controls;
        // Lays the two controls out in the window; returns where the first
        // and second press fall (global, once shown), the second control
        // and how many times it has acted.
        std::function<void(QWidget* window, Probe& first, Probe& second)> make;
        bool second_acts;
    };
    auto button = [](QWidget* window, const char* caption, QRect at) {
        auto* b = new QPushButton(caption, window);
        b->setGeometry(at);
        return b;
    };
    // A button pressed near an edge (x from its left, or from its right when
    // negative); it has no double click of its own to count, its clicks are
    // the second control's count.
    auto button_probe = [](QPushButton* b, int x_from_edge, bool count_clicks) {
        return Probe{b,
                     [b, x_from_edge] {
                         return QPoint(x_from_edge < 0 ? b->width() + x_from_edge : x_from_edge, b->height() / 2);
                     },
                     count_clicks ? counter(b, SIGNAL(clicked())) : std::function<int()>([] { return 0; })};
    };
    const Pair pairs[] = {
        {"two buttons side by side",
         [&](QWidget* window, Probe& first, Probe& second) {
             first = button_probe(button(window, "1", {20, 20, 40, 24}), -2, false);
             second = button_probe(button(window, "X", {60, 20, 40, 24}), 2, true);
         },
         true},
        {"a caption then the tick box beneath it",
         [&](QWidget* window, Probe& first, Probe& second) {
             auto* caption = new DoubleClickLabel("Tipologia ed Evento", window);
             caption->setGeometry(20, 20, 160, 20);
             auto* box = new QCheckBox("Check1", window);
             box->setGeometry(20, 41, 160, 18);
             first = Probe{caption, [caption] { return QPoint(30, caption->height() - 2); },
                           [caption] { return caption->double_clicks; }};
             second = Probe{box, [] { return QPoint(32, 2); }, [box] { return box->isChecked() ? 1 : 0; }};
         },
         true},
        {"two items of a list",
         [&](QWidget* window, Probe& first, Probe& second) {
             auto* lb = new ListBox(window);
             for (const char* t : {"Alfa", "Beta", "Gamma"}) lb->AddItem(t);
             lb->setGeometry(20, 20, 200, 120);
             auto dbl = counter(lb, SIGNAL(DblClick()));
             first = Probe{lb->viewport(), [lb] {
                               const QRect r = lb->visualItemRect(lb->item(0));
                               return QPoint(r.center().x(), r.bottom() - 1);
                           },
                           dbl};
             second = Probe{lb->viewport(), [lb] {
                                const QRect r = lb->visualItemRect(lb->item(1));
                                return QPoint(r.center().x() + 2, r.top() + 2);
                            },
                            [lb] { return lb->currentRow() == 1 ? 1 : 0; }};
         },
         true},
        {"a grid's cell then the one beside it",
         [&](QWidget* window, Probe& first, Probe& second) {
             FlexGrid* g = filled_grid(window);
             g->setGeometry(20, 20, 300, 200);
             auto dbl = counter(g, SIGNAL(DblClick()));
             first = Probe{g->viewport(), [g] {
                               const QRect r = g->visualRect(g->model()->index(2, 1));
                               return QPoint(r.right() - 1, r.center().y());
                           },
                           dbl};
             second = Probe{g->viewport(), [g] {
                                const QRect r = g->visualRect(g->model()->index(2, 1));
                                return QPoint(r.right() + 3, r.center().y() + 2);  // the next column's cell
                            },
                            [g] { return g->Col() == 2 ? 1 : 0; }};
         },
         true},
        {"a button that shows a panel over the point, then the panel's button",
         [&](QWidget* window, Probe& first, Probe& second) {
             QPushButton* opener = button(window, "Apri", {20, 20, 80, 24});
             auto* panel = new QWidget(window);
             panel->setGeometry(90, 10, 100, 40);
             QPushButton* on_panel = button(panel, "Conferma", {0, 0, 100, 40});
             panel->hide();
             QObject::connect(opener, &QPushButton::clicked, panel, [panel] {
                 panel->show();
                 panel->raise();
             });
             first = button_probe(opener, -2, false);  // at 98, 32 of the window
             second = Probe{on_panel, [] { return QPoint(11, 24); },  // at 101, 34
                            counter(on_panel, SIGNAL(clicked()))};
         },
         false},
        {"a button that hides the panel beside it, then what lay under the panel",
         [&](QWidget* window, Probe& first, Probe& second) {
             QPushButton* closer = button(window, "Chiudi", {20, 20, 80, 24});
             QPushButton* beneath = button(window, "Video", {100, 20, 80, 24});
             auto* panel = new QWidget(window);
             panel->setAutoFillBackground(true);
             panel->setGeometry(100, 10, 100, 40);
             panel->raise();
             QObject::connect(closer, &QPushButton::clicked, panel, &QWidget::hide);
             first = button_probe(closer, -2, false);
             second = button_probe(beneath, 2, true);
         },
         false},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(p.controls);
        PressWindow w;
        Probe first, second;
        p.make(&w.window, first, second);
        w.show();
        const QPoint from = first.target->mapToGlobal(first.where());
        const QPoint to = second.target->mapToGlobal(second.where());
        ASSERT_TRUE(qd::ui::within_double_click_distance(from, to)) << "a pair the toolkit makes a double click";
        ASSERT_NE(from, to);
        const int first_before = first.acted(), second_before = second.acted();
        QWidget* fell_on = qd::test::press_pair(from, to, 100, [] { settle(); });
        settle();
        ASSERT_TRUE(fell_on == second.target || second.target->isAncestorOf(fell_on))
            << "the second press falls on the second control, not on "
            << (fell_on ? fell_on->metaObject()->className() : "nothing");
        EXPECT_EQ(second.acted() - second_before, p.second_acts ? 1 : 0)
            << (p.second_acts ? "the second control acts on the press" : "the control brought up or uncovered is left alone");
        EXPECT_EQ(first.acted(), first_before) << "no double click of the first control";
    }
}
