#pragma once
// The question an archive editor asks before typed, unsaved data would be
// left: save it, drop it or stay on it.
#include <QString>

class QWidget;

namespace qd::archives::ui {

enum class UnsavedAnswer { Save, Discard, Stay };

// `what` is the first line ("Le modifiche alla Giornata 1 non sono state
// salvate."), already in the user's language; the second line explains the
// three buttons (Sì/Yes, No, Annulla/Cancel). The title is the program's.
UnsavedAnswer ask_about_unsaved(const QString& what, QWidget* parent);

}  // namespace qd::archives::ui
