#pragma once
// The host a decomposition window (form_scomp, form_f1L) gives the link
// editor it opens: its event rows in play, and the window shown again when
// the editor closes. "Esci" is handled here for both windows; what "Applica
// Filtro" then does is the window's own (`apply`).
#include <QPointer>

#include <functional>
#include <memory>

#include "betting/link_editor.h"
#include "platform/ui/twips.h"

namespace qd::decomposition::ui {

// The window, and the frame it stands in, shown again.
inline void show_after_link_editor(QWidget* window) {
    if (!window) return;
    if (QWidget* frame = qd::ui::window_frame(window)) frame->show();
    window->show();
}

// `Window` offers model(), show_model() and link_filter_gone().
template <class Window>
std::shared_ptr<betting::FunctionLinkEditorHost> decomposition_link_editor_host(Window* window,
                                                                                std::function<void()> apply) {
    QPointer<Window> w(window);
    auto host = std::make_shared<betting::FunctionLinkEditorHost>();
    host->is_decomposition = true;
    host->rows = [w] { return w ? w->model().n() : 0; };
    host->closed = [w](bool links_defined) {
        if (!w) return;
        show_after_link_editor(w);
        w->model().link_editor_loaded = false;
        // Its links deleted there: no filtered development any more.
        if (!links_defined) w->link_filter_gone();
        if (w) w->show_model();
    };
    host->apply = [w, apply = std::move(apply)] {
        if (!w) return;
        show_after_link_editor(w);
        if (apply) apply();
    };
    return host;
}

}  // namespace qd::decomposition::ui
