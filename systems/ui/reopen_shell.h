/*
 * Declares the shell through which a reopening acts on the main window and the systems manager:
 * naming the system, hiding or closing the manager, freezing the redraw and telling the user. It
 * also hands out the steps for each kind of system, made on request from the registered factories.
 */
#pragma once
// The reopening over the real main window and systems manager.
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

#include "systems/reopen.h"

namespace qd::systems::ui {

class ManagerReopenShell : public ReopenShell {
public:
    ManagerReopenShell(QWidget* manager, std::function<void()> close_manager);
    ~ManagerReopenShell() override;

    void reset_system_conditions() override;
    void set_system_name(const std::string& name) override;
    void hide_manager() override;
    void close_manager() override;
    void show_system_caption(const std::string& name) override;
    void disable_menus() override;
    void freeze_redraw() override;
    void release_redraw() override;
    void process_events() override;
    void tell(const std::string& italian) override;
    void tell_together(const std::vector<std::string>& italian) override;
    void show_unreadable(const std::string& name, const std::exception_ptr& error) override;

    FootballSystemReopenSteps* football_system() override;
    F1SystemReopenSteps* f1_system() override;
    FootballDecompositionReopenSteps* football_decomposition() override;
    F1DecompositionReopenSteps* f1_decomposition() override;

private:
    // Not owned. QPointer turns null when the widget is destroyed, which can happen while the
    // shell still lives, so it is tested before each direct call.
    QPointer<QWidget> manager_;
    std::function<void()> close_;
    // These four stay null until their kind is first asked for, then live as long as the shell.
    std::unique_ptr<FootballSystemReopenSteps> football_system_;
    std::unique_ptr<F1SystemReopenSteps> f1_system_;
    std::unique_ptr<FootballDecompositionReopenSteps> football_decomposition_;
    std::unique_ptr<F1DecompositionReopenSteps> f1_decomposition_;
};

}  // namespace qd::systems::ui
