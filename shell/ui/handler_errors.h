#pragma once
// The windows' side of the boundary where exceptions stop (platform/ui/services.h):
// every handler of a window runs its body through run_handler (a slot made by
// guarded() does), the one procedure that opens the handler's command; an
// error the layers throw becomes the message "Operazione non riuscita."
// (translated) followed by what the error says (qd::ui::error_text: an archive
// error in the interface language, any other error its own text). A handler
// with more precise words for some failure catches it itself, inside the
// procedure.
#include <QString>

#include "platform/ui/services.h"

class QWidget;

namespace qd::shell::ui {

// "Operazione non riuscita." in the interface language.
QString failed_heading();

template <class F>
bool run_handler(QWidget* parent, F&& handler) noexcept
{
    QString heading;
    try {
        heading = failed_heading();
    } catch (...) {
    }
    return qd::ui::run_handler(parent, heading, std::forward<F>(handler));
}

// A slot for connect() that runs a window's handler through run_handler:
//   connect(Command1, &QPushButton::clicked, this, guarded(this, &frmx::Command1_Click));
template <class W, class... A>
auto guarded(W* window, void (W::*handler)(A...))
{
    return [window, handler](A... args) { run_handler(window, [&] { (window->*handler)(args...); }); };
}

}  // namespace qd::shell::ui
