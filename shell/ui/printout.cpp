#include "shell/ui/printout.h"

#include "platform/print/print_error.h"
#include "platform/print/printer_service.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"

namespace qd::shell::ui {

namespace {

QString title() { return QString::fromStdString(mod_var::program_title()); }

}  // namespace

QString pdf_saved_message(const QString& path)
{
    return tr_text("Nessuna stampante installata: la stampa è stata salvata nel file") + "\n" + path;
}

PrintoutResult run_printout(QWidget* parent, const std::function<void(qd::print::PrintSurface&)>& printout,
                            const std::function<void()>& done)
{
    qd::print::PrintSurface& surface = qd::print::printer();
    const auto before = surface.last_output_file();
    QString failure;
    try {
        printout(surface);
    } catch (const qd::print::PrintError& e) {
        failure = tr_text(e.message());
        if (!e.detail().empty()) failure += "\n" + QString::fromStdString(e.detail());
    } catch (const qd::Error& e) {
        failure = qd::ui::error_text(e);
    }
    if (done) done();
    if (!failure.isEmpty()) {
        qd::ui::MsgBox(tr_text("Impossibile stampare.") + "\n" + failure, qd::ui::vbExclamation, title(), parent);
        return PrintoutResult::Failed;
    }
    const auto after = surface.last_output_file();
    if (!after.empty() && after != before) {
        qd::ui::MsgBox(pdf_saved_message(QString::fromStdString(after.string())), qd::ui::vbInformation, title(),
                       parent);
        return PrintoutResult::SavedAsPdf;
    }
    return PrintoutResult::Printed;
}

}  // namespace qd::shell::ui
