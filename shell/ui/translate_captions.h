#pragma once
// Translation of window captions. Every control keeps the Italian source of
// its caption (dynamic property "qd_source_caption"), recorded the first time
// the window is translated or when code sets a caption with set_caption; every
// later translation starts from that source, so switching the language any
// number of times never translates an already translated text.
#include <QString>
#include <string_view>

class QObject;
class QWidget;

namespace qd::shell::ui {

// mod_var::translate_text as a QString.
QString tr_text(std::string_view italian);
QString tr_text(const QString& italian);
inline QString tr_text(const char* italian) { return tr_text(std::string_view(italian)); }

// The window's controls with a non-empty caption (labels, buttons, group
// boxes, menu titles and menu commands) get the translation of their Italian
// source, then the window's own title (when `with_title`). Controls without a
// caption, and those whose property "qd_no_translate" is true, are passed over.
void translate_captions(QWidget* window, bool with_title = true);

// Sets a caption from code: records `italian` as its source and shows its
// translation. Works for QLabel, QAbstractButton, QGroupBox, QAction, QMenu
// and for a window title (QWidget that is a window).
void set_caption(QObject* control, const QString& italian);

// From now on the standard buttons of message boxes, input boxes and file
// choices (platform/ui/services.h) take their captions from tr_text, in the
// language of the moment. The program start installs it.
void install_standard_button_captions();

// The recorded Italian source of a control's caption (its current caption
// when none was recorded).
QString source_caption(const QObject* control);

}  // namespace qd::shell::ui
