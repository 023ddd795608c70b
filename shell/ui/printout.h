#pragma once
// One printout on the default printer, with what the user must be told.
#include <QString>
#include <functional>

#include "platform/print/print_surface.h"

class QWidget;

namespace qd::shell::ui {

enum class PrintoutResult { Printed, SavedAsPdf, Failed };

// Runs `printout` on the default printer. The printout draws and ends its
// document (PrintJob abandons it when the printout is left by an exception).
// A printer error is shown in a message box, translated ("Impossibile stampare."
// then the printer's own text), and nothing is left half-written. When no
// printer is installed the printout goes to a PDF file in the program folder's
// "stampe" folder, and the user is told the file's name. `done`, when given,
// runs once the printout has ended (printed or not) and before any message:
// windows hide their "printing" panel there.
PrintoutResult run_printout(QWidget* parent, const std::function<void(qd::print::PrintSurface&)>& printout,
                            const std::function<void()>& done = {});

// The text telling the user where the PDF of a printout was written.
QString pdf_saved_message(const QString& path);

}  // namespace qd::shell::ui
