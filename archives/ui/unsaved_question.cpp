/*
 * Asks a three-button question in a message box and turns the button pressed into an answer;
 * saving or discarding is left to the caller.
 */
#include "archives/ui/unsaved_question.h"

#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"

namespace qd::archives::ui {

UnsavedAnswer ask_about_unsaved(const QString& what, QWidget* parent)
{
    const int answer = qd::ui::MsgBox(
        what + "\n" + shell::ui::tr_text(std::string_view("Sì: salva; No: scarta le modifiche; Annulla: resta qui.")),
        qd::ui::vbYesNoCancel | qd::ui::vbQuestion, QString::fromStdString(mod_var::program_title()), parent);
    if (answer == qd::ui::vbYes) return UnsavedAnswer::Save;
    if (answer == qd::ui::vbNo) return UnsavedAnswer::Discard;
    // Cancel and any other result end here, so only an explicit No discards.
    return UnsavedAnswer::Stay;
}

}  // namespace qd::archives::ui
