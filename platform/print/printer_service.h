#pragma once
// The process-wide default printer. Windows ask printer() for it and never
// create a device themselves; the program installs the system printer at
// start-up (install_system_printer in platform/print/qt_printer.h) and tests
// put a RecordingSurface or a PDF file surface in its place.
//
// Like the original printer object it is one object for the whole run: its
// orientation, font and scale mode stay as the last printout left them.
#include <functional>
#include <memory>

#include "platform/print/print_surface.h"

namespace qd::print {

using PrinterFactory = std::function<std::unique_ptr<PrintSurface>()>;

// The default printer, made by the installed factory on first use. Without an
// installed factory it is a printer that reports "no printer" when a printout
// draws on it.
PrintSurface& printer();

// Replaces the factory; the current printer (if any) is dropped, abandoning
// any document it had open.
void set_printer_factory(PrinterFactory factory);

// Puts a given surface in place of the default printer and returns the one it
// replaces (possibly null).
std::unique_ptr<PrintSurface> replace_printer(std::unique_ptr<PrintSurface> surface);

// A surface that cannot print: every drawing operation throws PrintError.
std::unique_ptr<PrintSurface> make_unavailable_printer(std::string reason);

// For tests: the given surface is the default printer until the guard ends.
class ScopedPrinter {
public:
    explicit ScopedPrinter(std::unique_ptr<PrintSurface> surface)
        : surface_(surface.get()), previous_(replace_printer(std::move(surface))) {}
    ~ScopedPrinter() { replace_printer(std::move(previous_)); }
    ScopedPrinter(const ScopedPrinter&) = delete;
    ScopedPrinter& operator=(const ScopedPrinter&) = delete;
    PrintSurface& surface() { return *surface_; }
private:
    PrintSurface* surface_;
    std::unique_ptr<PrintSurface> previous_;
};

}  // namespace qd::print
