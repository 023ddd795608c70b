#pragma once
// Translation of window captions. Every control keeps the Italian source of
// its caption (dynamic property "qd_source_caption"), recorded the first time
// the window is translated (a caption built already translated is recorded
// as the Italian text of its row) or when code sets a caption with
// set_caption; every
// later translation starts from that source, so switching the language any
// number of times never translates an already translated text. A caption
// the window's own code has set since (a count, a state) is not its source's
// any more: the walk leaves it, and the window sets it again in its
// translate_texts.
#include <QString>
#include <string_view>

class QComboBox;
class QObject;
class QTreeWidgetItem;
class QWidget;

namespace qd::ui {
class FlexGrid;
class ListView;
}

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

// The toolkit's own texts (the labels of the folder and file choices, the
// commands of a text box's context menu, a window frame's menu) in the
// interface language of the moment: the toolkit's translations shipped with
// it (qtbase_it.qm, in the program folder's "translations" or the toolkit's
// own translations folder) while the language is Italian, the toolkit's
// English otherwise. The program start and the language switch call it;
// where the file is missing those texts stay English.
void load_toolkit_translations();
// Whether the toolkit's texts are translated into Italian now.
bool toolkit_texts_in_italian();

// Texts that are not captions, set from code with their Italian source kept
// in the same way: the translation of the window's captions (and so the
// language switch) translates them again from their source, unless the
// window's code has written another text there since. A grid's heading cell
// (any fixed cell), a list's column heading, a combo box item, a tooltip.
void set_grid_heading(qd::ui::FlexGrid* grid, int row, int col, const QString& italian);
void set_list_heading(qd::ui::ListView* list, int col, const QString& italian);
// A list item's text in column `col`, shown in the interface language; its
// Italian source stays with it (list_item_source), so that what the program
// stored is read back whatever the list shows.
void set_list_item_text(QTreeWidgetItem* item, int col, const QString& italian);
// The Italian source of a list item's text set by set_list_item_text; the
// text shown for any other item.
QString list_item_source(const QTreeWidgetItem* item, int col);
// Appends an item (at the end, as ComboBox::AddItem does).
void add_combo_item(QComboBox* combo, const QString& italian);
void set_tooltip(QWidget* control, const QString& italian);

// Shows `italian` as the control's caption and records it as its source,
// untranslated: the next translation of the window's captions shows it in
// the interface language.
void set_caption_source(QObject* control, const QString& italian);

// Records the control's caption as now shown from its source: code that only
// dresses a translated caption (blanks around a menu title) calls it, so the
// next translation still starts from the source.
void caption_shown(QObject* control);

// The recorded Italian source of a control's caption (its current caption
// when none was recorded).
QString source_caption(const QObject* control);
// The Italian source of a window's title: the one recorded while the title
// still shows it, otherwise the Italian text of the title shown.
QString source_title(const QWidget* window);
// Records `text` as the source of the window's title: a title whose words
// the window has already put in the user's language and that a language
// switch must keep as it is (names, seasons).
void set_source_title(QWidget* window, const QString& text);

}  // namespace qd::shell::ui
