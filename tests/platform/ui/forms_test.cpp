#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "platform/ui/twips.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QPushButton>
#include <QPointer>
#include <QMdiSubWindow>
#include <QSignalSpy>

#include <optional>
#include <string>
#include <vector>
#include <gtest/gtest.h>

using namespace qd::ui;

namespace {
class Refusing : public Form {
public:
    using Form::Form;
    bool refuse = true;
protected:
    void Form_Unload(bool& cancel) override { cancel = refuse; }
};
}  // namespace

TEST(Forms, a_window_is_loaded_by_its_exact_name_until_unloaded) {
    EXPECT_FALSE(mod_dichiarazioni::is_form_loaded("frmcampionati"));
    auto* f = new Form("frmcampionati");
    EXPECT_TRUE(mod_dichiarazioni::is_form_loaded("frmcampionati"));
    EXPECT_FALSE(mod_dichiarazioni::is_form_loaded("FRMCAMPIONATI"));
    EXPECT_EQ(find_form("frmcampionati"), f);
    QSignalSpy unloaded(f, &Form::Unloaded);
    EXPECT_TRUE(f->Unload());
    EXPECT_EQ(unloaded.count(), 1);
    EXPECT_FALSE(mod_dichiarazioni::is_form_loaded("frmcampionati")) << "at once, before deletion";
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    {
        Form scoped("form_scomp");
        EXPECT_TRUE(mod_dichiarazioni::is_form_loaded("form_scomp"));
    }
    EXPECT_FALSE(mod_dichiarazioni::is_form_loaded("form_scomp")) << "destroyed without Unload";
}

TEST(Forms, an_unload_handler_can_keep_the_window_loaded) {
    auto* f = new Refusing("Form_f1g");
    QPointer<Refusing> alive(f);
    EXPECT_FALSE(f->Unload());
    EXPECT_FALSE(f->close());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(alive);
    EXPECT_TRUE(mod_dichiarazioni::is_form_loaded("Form_f1g"));
    f->refuse = false;
    EXPECT_TRUE(f->close());
    EXPECT_FALSE(mod_dichiarazioni::is_form_loaded("Form_f1g"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(alive) << "an unloaded window is deleted";
}

TEST(Forms, centring_and_shape_fitting_follow_the_twips_formulas) {
    QWidget main;
    QMdiArea area(&main);
    area.setGeometry(0, 0, 800, 533);  // 12000 x 7995 twips
    set_main_window(&main, &area);
    auto* child = new Form("Form_handicap");
    QMdiSubWindow* sub = area.addSubWindow(child);
    sub->resize(200, 133);  // 3000 x 1995 twips
    mod_dichiarazioni::center_in_main_window(child);
    EXPECT_DOUBLE_EQ(left_twips(child), 4500);
    EXPECT_DOUBLE_EQ(top_twips(child), 3000);  // 7995/2 - 1995/2 = 3000
    // A window larger than the client area goes to negative coordinates.
    sub->resize(1000, 600);
    mod_dichiarazioni::center_in_main_window(child);
    EXPECT_DOUBLE_EQ(left_twips(child), -1500);

    QWidget frame;
    move_twips(&frame, 0, 0, 5130, 1455);
    QWidget shape(&frame);
    mod_dichiarazioni::fit_shape_to_frame(&shape, &frame);
    EXPECT_DOUBLE_EQ(left_twips(&shape), 15);
    EXPECT_DOUBLE_EQ(top_twips(&shape), 15);
    EXPECT_DOUBLE_EQ(width_twips(&shape), 5115);
    EXPECT_DOUBLE_EQ(height_twips(&shape), 1440);
    set_main_window(nullptr, nullptr);
}

TEST(Forms, title_patterns_follow_the_like_operator) {
    struct Case { const char* title; const char* pattern; bool match; };
    const Case cases[] = {
        {"Quadrivo Orbis - Aggiornamento software", "Quadrivo Orbis - Aggiornamento software", true},
        {"Quadrivo Orbis - Aggiornamento software 2", "Quadrivo Orbis - Aggiornamento software", false},
        {"Quadrivo", "Quadrivo*", true},
        {"Quadrivo Orbis", "Q?adrivo*s", true},
        {"ca0261", "ca####", true},
        {"caX261", "ca####", false},
        {"b", "[a-c]", true},
        {"d", "[a-c]", false},
        {"d", "[!a-c]", true},
        {"", "*", true},
        {"abc", "a*c*", true},
    };
    for (const auto& c : cases) EXPECT_EQ(title_matches(c.title, c.pattern), c.match) << c.title << " ~ " << c.pattern;
}

TEST(Forms, activate_or_launch_finds_a_visible_window_case_insensitively_or_starts_the_program) {
    auto s = std::make_shared<ScriptedUiServices>();
    ScopedServices installed(s);
    QWidget updater;
    updater.setWindowTitle("QUADRIVO ORBIS - AGGIORNAMENTO SOFTWARE");
    updater.show();
    EXPECT_EQ(find_window_by_title("Quadrivo Orbis - Aggiornamento software", false), &updater);
    EXPECT_EQ(find_window_by_title("Quadrivo Orbis - Aggiornamento software", true), nullptr);
    activate_or_launch("Quadrivo Orbis - Aggiornamento software", "qdvupdate.exe");
    EXPECT_TRUE(s->calls.empty());
    updater.hide();
    activate_or_launch("Quadrivo Orbis - Aggiornamento software", "qdvupdate.exe");
    ASSERT_EQ(s->calls_of("start_program").size(), 1u);
    EXPECT_TRUE(s->calls[0].text.endsWith("/qdvupdate.exe"));
}

namespace {
// A window placed by position: two buttons, one at its far corner.
Form* placed_window(const char* name, QSize size) {
    auto* f = new Form(name);
    f->resize(size);
    auto* far = new QWidget(f);
    far->setGeometry(size.width() - 60, size.height() - 30, 50, 20);
    return f;
}
struct ClientArea {
    QWidget main;
    QMdiArea area{&main};
    explicit ClientArea(QSize size) {
        area.setGeometry(QRect(QPoint(0, 0), size));
        main.resize(size);
        set_main_window(&main, &area);
        main.show();
    }
    ~ClientArea() {
        set_main_window(nullptr, nullptr);
        for (Form* f : std::vector<Form*>(Forms())) delete f;
    }
    QMdiSubWindow* open(Form* f) {
        QMdiSubWindow* sub = area.addSubWindow(new QWidget);
        delete sub->widget();
        place_in_frame(sub, f);
        fit_window_frame(f, false);
        sub->show();
        f->show();
        QCoreApplication::processEvents();
        return sub;
    }
};

// The ways out of a window's frame other than its buttons: the frame's own
// close (its close box, Ctrl+F4), and the close the window system sends it.
enum class Way { FrameClose, WindowSystem };
void close_frame(Way way, QMdiSubWindow* frame, bool gone, const char* name) {
    if (way == Way::FrameClose) {
        EXPECT_EQ(frame->close(), gone) << name;
    } else {
        QCloseEvent close;
        QCoreApplication::sendEvent(frame, &close);
    }
    QCoreApplication::processEvents();
}
}  // namespace

TEST(Forms, a_window_opens_whole_where_the_client_area_has_room_and_scrolls_where_it_has_not) {
    struct Case {
        QSize window, client;
        bool scrolls;
    };
    for (const Case& c : {Case{{600, 400}, {1366, 744}, false}, Case{{900, 860}, {1366, 744}, true},
                          Case{{1400, 500}, {1366, 744}, true}, Case{{1380, 812}, {1920, 1056}, false}}) {
        ClientArea client(c.client);
        Form* f = placed_window("frmopening", c.window);
        QMdiSubWindow* sub = client.open(f);
        // Never crushed: the window keeps its size and its controls.
        EXPECT_GE(f->width(), c.window.width());
        EXPECT_GE(f->height(), c.window.height());
        // The frame lies in the client area.
        EXPECT_TRUE(client.area.viewport()->rect().contains(sub->geometry()))
            << sub->geometry().x() << "," << sub->geometry().y() << " " << sub->width() << "x" << sub->height();
        auto* scroll = qobject_cast<QAbstractScrollArea*>(sub->widget());
        ASSERT_NE(scroll, nullptr);
        const bool scrolling = scroll->viewport()->width() < f->width() || scroll->viewport()->height() < f->height();
        EXPECT_EQ(scrolling, c.scrolls) << c.window.width() << "x" << c.window.height();
        // Maximised, the window takes the space gained.
        sub->showMaximized();
        QCoreApplication::processEvents();
        EXPECT_GE(f->width(), std::min(c.client.width() - 40, c.window.width()));
        if (!c.scrolls) EXPECT_GT(f->width() * f->height(), c.window.width() * c.window.height());
    }
}

TEST(Forms, window_code_sizing_its_frame_keeps_the_size_asked_and_closing_the_frame_unloads_the_window) {
    ClientArea client({1366, 744});
    Form* f = placed_window("frmasked", {400, 300});
    QMdiSubWindow* sub = client.open(f);
    // A smaller frame asked by the window's code is what the window keeps.
    set_width_twips(f, 4500);
    set_height_twips(f, 3000);
    EXPECT_EQ(sub->width(), twips_to_px(4500));
    EXPECT_EQ(sub->height(), twips_to_px(3000));
    // A frame asked larger than the client area is cut to it; the window keeps the size.
    set_height_twips(f, 15000);
    EXPECT_LE(sub->height(), client.area.viewport()->height());
    EXPECT_GE(f->height(), twips_to_px(15000) - 40);
    QPointer<Form> alive(f);
    EXPECT_TRUE(sub->close());
    EXPECT_FALSE(mod_dichiarazioni::is_form_loaded("frmasked"));
}

// A child window that goes while it is the active one leaves a shown window
// the active child: unloaded by its code (also while a command of it still
// holds it), the window beneath it, the one active before it; closed by its
// frame's close box, the one the client area itself makes active.
TEST(Forms, the_window_beneath_a_closed_active_window_becomes_the_active_one) {
    enum class Way { Unload, CloseBox, UnloadWhileHeld };
    struct Case {
        const char* name;
        Way way;
    };
    for (const Case& c : {Case{"unloaded", Way::Unload}, Case{"close box", Way::CloseBox},
                          Case{"unloaded while held", Way::UnloadWhileHeld}}) {
        ClientArea client({1366, 744});
        client.main.activateWindow();
        QMdiSubWindow* first = client.open(placed_window("frmfirst", {300, 200}));
        QMdiSubWindow* beneath = client.open(placed_window("frmbeneath", {300, 200}));
        Form* top = placed_window("frmtop", {300, 200});
        QMdiSubWindow* top_frame = client.open(top);
        client.area.setActiveSubWindow(beneath);
        client.area.setActiveSubWindow(top_frame);
        ASSERT_EQ(client.area.activeSubWindow(), top_frame) << c.name;
        {
            std::optional<WindowHold> hold;
            if (c.way == Way::UnloadWhileHeld) hold.emplace(top);
            if (c.way == Way::CloseBox)
                EXPECT_TRUE(top_frame->close()) << c.name;
            else
                EXPECT_TRUE(top->Unload()) << c.name;
            QCoreApplication::processEvents();
        }
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        QMdiSubWindow* active = client.area.activeSubWindow();
        if (c.way == Way::CloseBox)
            EXPECT_TRUE(active == first || active == beneath) << c.name;
        else
            EXPECT_EQ(active, beneath) << c.name;
    }
}

// A window with an exit button is left by every other way out (its frame's
// close, the close the window system sends its frame) as by that button: its
// command runs and decides. While the button is disabled the window stays,
// or, where it says so, closes as a window without an exit does.
TEST(Forms, every_way_out_of_a_window_with_an_exit_button_presses_it) {
    struct Case {
        const char* name;
        Way way;
        bool enabled;
        Form::WhileExitDisabled while_disabled;
        bool leave;          // the exit's command unloads the window (else the user stays)
        bool exit_runs, gone, beneath_shown;
    };
    const auto Stay = Form::WhileExitDisabled::Stay, Close = Form::WhileExitDisabled::CloseAsUsual;
    const Case cases[] = {
        {"frame close", Way::FrameClose, true, Stay, true, true, true, true},
        {"window system", Way::WindowSystem, true, Stay, true, true, true, true},
        {"the exit's question answered stay", Way::FrameClose, true, Stay, false, true, false, false},
        {"the exit disabled, the window stays", Way::FrameClose, false, Stay, true, false, false, false},
        {"the exit disabled, closed as usual", Way::WindowSystem, false, Close, true, false, true, false},
    };
    for (const Case& c : cases) {
        ClientArea client({1366, 744});
        Form* beneath = placed_window("frmbeneath", {300, 200});
        QMdiSubWindow* beneath_frame = client.open(beneath);
        beneath_frame->hide();
        Form* w = placed_window("frmexit", {300, 200});
        auto* exit = new QPushButton("Esci", w);
        int runs = 0;
        QObject::connect(exit, &QPushButton::clicked, w, [&, w] {
            ++runs;
            if (!c.leave) return;
            beneath_frame->show();
            w->Unload();
        });
        exit->setEnabled(c.enabled);
        w->set_exit_button(exit, c.while_disabled);
        QMdiSubWindow* frame = client.open(w);
        QPointer<Form> alive(w);
        close_frame(c.way, frame, c.gone, c.name);
        EXPECT_EQ(runs, c.exit_runs ? 1 : 0) << c.name;
        EXPECT_EQ(!mod_dichiarazioni::is_form_loaded("frmexit"), c.gone) << c.name;
        EXPECT_EQ(beneath_frame->isVisible(), c.beneath_shown) << c.name;
    }
}

// A panel shown in a window's place with an exit of its own (a bet viewer):
// while it shows, every other way out presses the panel's exit and the
// window stays; a disabled panel exit, or a window exit the panel hides,
// leaves everything as it is; the panel hidden, the window's exit is
// pressed again.
TEST(Forms, every_way_out_of_a_panel_in_the_windows_place_presses_the_panels_exit) {
    struct Case {
        const char* name;
        Way way;
        bool panel_shown, panel_exit_enabled, window_exit_hidden;
        int panel_exits, window_exits;
        bool gone;
    };
    const Case cases[] = {
        {"the panel's exit, by the frame's close", Way::FrameClose, true, true, true, 1, 0, false},
        {"the panel's exit, by the window system", Way::WindowSystem, true, true, true, 1, 0, false},
        {"the panel's exit beside the window's", Way::FrameClose, true, true, false, 1, 0, false},
        {"the panel's exit disabled", Way::FrameClose, true, false, true, 0, 0, false},
        {"the panel hidden: the window's exit", Way::WindowSystem, false, true, false, 0, 1, true},
        {"the window's exit hidden by a panel without an exit", Way::FrameClose, false, true, true, 0, 0, false},
    };
    for (const Case& c : cases) {
        ClientArea client({1366, 744});
        Form* w = placed_window("frmpanel", {300, 200});
        auto* exit = new QPushButton("Esci", w);
        auto* panel = new QWidget(w);
        auto* panel_exit = new QPushButton("Esci", panel);
        int window_exits = 0, panel_exits = 0;
        QObject::connect(exit, &QPushButton::clicked, w, [&, w] {
            ++window_exits;
            w->Unload();
        });
        QObject::connect(panel_exit, &QPushButton::clicked, w, [&] {
            ++panel_exits;
            panel->hide();
        });
        w->set_exit_button(exit);
        w->set_panel_exit(panel, panel_exit);
        panel->setVisible(c.panel_shown);
        panel_exit->setEnabled(c.panel_exit_enabled);
        exit->setVisible(!c.window_exit_hidden);
        QMdiSubWindow* frame = client.open(w);
        EXPECT_EQ(w->exit_in_force(), c.panel_shown ? panel_exit : exit) << c.name;
        close_frame(c.way, frame, c.gone, c.name);
        EXPECT_EQ(panel_exits, c.panel_exits) << c.name;
        EXPECT_EQ(window_exits, c.window_exits) << c.name;
        EXPECT_EQ(!mod_dichiarazioni::is_form_loaded("frmpanel"), c.gone) << c.name;
    }
}

// A panel shown in a window's place shrinks the window to the panel; the
// user maximises or minimises the frame before or after it opens; the panel
// closes. The frame stays in the state the user left it in, and once
// restored it stands where the window stood before the panel, at its size,
// with the least size the window kept: never at the panel's.
TEST(Forms, a_window_given_back_by_its_panel_comes_back_at_its_own_place_whatever_the_frames_state) {
    enum class State { Normal, Maximised, Minimised };
    struct Case {
        const char* name;
        State before_panel;               // the frame's state when the panel opens
        std::vector<State> while_shown;   // the user's changes while it shows
    };
    const Case cases[] = {
        {"normal throughout", State::Normal, {}},
        {"maximised while the panel shows", State::Normal, {State::Maximised}},
        {"minimised while the panel shows", State::Normal, {State::Minimised}},
        {"minimised, then maximised, while the panel shows", State::Normal, {State::Minimised, State::Maximised}},
        {"maximised before the panel opened", State::Maximised, {}},
        {"minimised before the panel opened", State::Minimised, {}},
    };
    const auto set_state = [](QMdiSubWindow* frame, State s) {
        if (s == State::Maximised) frame->showMaximized();
        else if (s == State::Minimised) frame->showMinimized();
        else frame->showNormal();
        QCoreApplication::processEvents();
    };
    for (const Case& c : cases) {
        ClientArea client({1366, 744});
        Form* w = placed_window("frmplace", {600, 400});
        QMdiSubWindow* frame = client.open(w);
        frame->move(40, 30);
        const QRect own = frame->geometry();
        const QSize least = w->minimumSize();
        set_state(frame, c.before_panel);
        WindowPlace place;
        place.keep(w);
        // The panel's own size, as window code sets it.
        w->setMinimumSize(0, 0);
        move_twips(w, left_twips(w), top_twips(w), 3000, 2000);
        place.keep(w);  // a second keep keeps the first place
        State left = c.before_panel;
        for (State s : c.while_shown) set_state(frame, left = s);
        place.give_back(w);
        QCoreApplication::processEvents();
        EXPECT_FALSE(place.kept()) << c.name;
        EXPECT_EQ(frame->isMaximized(), left == State::Maximised) << c.name;
        EXPECT_EQ(frame->isMinimized(), left == State::Minimised) << c.name;
        EXPECT_EQ(w->minimumSize(), least) << c.name;
        set_state(frame, State::Normal);
        EXPECT_EQ(frame->geometry(), own) << c.name;
    }
}
