#include "shell/ui/handler_errors.h"

#include "shell/ui/translate_captions.h"

namespace qd::shell::ui {

QString failed_heading()
{
    return tr_text("Operazione non riuscita.");
}

}  // namespace qd::shell::ui
