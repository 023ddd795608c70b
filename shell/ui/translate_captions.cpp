/*
 * Rewrites the texts of a window from recorded Italian sources, as often as needed. Beside each
 * source the object also keeps the text last shown, as dynamic properties on controls and as data
 * roles on list and combo items. The setters write both records, and translate_captions walks the
 * object tree and replaces a text only while it still reads as last shown. Captions and titles
 * without a record get one during the walk; headings, items and tooltips take part only once a
 * setter has recorded them. The toolkit's own texts go a separate way, through one QTranslator
 * held in a static pointer.
 */
#include "shell/ui/translate_captions.h"

#include "platform/ui/controls.h"
#include "platform/ui/flex_grid.h"
#include "platform/ui/list_view.h"
#include "platform/ui/services.h"

#include "shell/mod_var.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLibraryInfo>
#include <QMdiArea>
#include <QMenu>
#include <QPointer>
#include <QTranslator>
#include <QTreeWidgetItem>
#include <QVariant>
#include <QWidget>

namespace qd::shell::ui {

namespace {

// A property that was never set reads back as an invalid QVariant, which is how the code below
// tells "no source recorded yet" from a recorded one.
constexpr const char* kSource = "qd_source_caption";
constexpr const char* kSourceTitle = "qd_source_title";
// The translation last shown from the source: a caption that no longer reads
// so was set by the window's own code since, which sets it again itself.
constexpr const char* kShown = "qd_shown_caption";
constexpr const char* kShownTitle = "qd_shown_title";
// A grid's heading cells: "row,col" -> [Italian source, text shown].
constexpr const char* kGridHeadings = "qd_source_headings";
constexpr const char* kSourceTooltip = "qd_source_tooltip";
constexpr const char* kShownTooltip = "qd_shown_tooltip";
// Item data roles of list headings and combo items.
constexpr int kSourceRole = Qt::UserRole + 0x7100;
constexpr int kShownRole = Qt::UserRole + 0x7101;

// The types listed here, in caption_of and in show_caption must stay the same: a type missing from
// caption_of would read as an empty caption, and one missing from show_caption would never change
// on screen.
bool has_caption(const QObject* o)
{
    return qobject_cast<const QLabel*>(o) || qobject_cast<const QAbstractButton*>(o) ||
           qobject_cast<const QGroupBox*>(o) || qobject_cast<const QAction*>(o) ||
           qobject_cast<const QMenu*>(o);
}

QString caption_of(const QObject* o)
{
    if (auto* l = qobject_cast<const QLabel*>(o)) return l->text();
    if (auto* b = qobject_cast<const QAbstractButton*>(o)) return b->text();
    if (auto* g = qobject_cast<const QGroupBox*>(o)) return g->title();
    if (auto* a = qobject_cast<const QAction*>(o)) return a->text();
    if (auto* m = qobject_cast<const QMenu*>(o)) return m->title();
    return {};
}

void show_caption(QObject* o, const QString& text)
{
    if (auto* l = qobject_cast<QLabel*>(o)) l->setText(text);
    else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(text);
    else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(text);
    else if (auto* a = qobject_cast<QAction*>(o)) a->setText(text);
    else if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(text);
}

// The Italian source of a caption met for the first time: the caption
// itself, or, for a caption the window built already translated, the
// Italian text of its row.
QString first_source(const QString& caption)
{
    // The string_view points into this array, so it has to be a named local that outlives the
    // call.
    const QByteArray utf8 = caption.toUtf8();
    return QString::fromStdString(
        mod_var::italian_text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size()))));
}

// Records the source on the first meeting, then shows its translation. With source "Apri" and last
// shown "Open", a control that still reads "Open" is translated again from "Apri"; one that now
// reads "Open (3)" is left alone.
void translate_one(QObject* o)
{
    if (o->property("qd_no_translate").toBool()) return;
    QVariant src = o->property(kSource);
    const QVariant shown = o->property(kShown);
    // Both records must exist for the comparison. A source without a shown text, as
    // set_caption_source leaves it, goes on to be translated whatever the control reads.
    if (src.isValid() && shown.isValid() && caption_of(o) != shown.toString()) return;
    QString italian = src.isValid() ? src.toString() : first_source(caption_of(o));
    // An empty caption is not recorded, so a text the control gets later can still become its
    // source.
    if (italian.isEmpty()) return;
    if (!src.isValid()) o->setProperty(kSource, italian);
    const QString text = tr_text(italian);
    show_caption(o, text);
    // Read back from the control instead of storing `text`, so the next comparison is with exactly
    // what the control returns.
    o->setProperty(kShown, caption_of(o));
}

// The same steps as translate_one, on the window title and its own pair of properties.
void translate_title(QWidget* window)
{
    if (window->property("qd_no_translate").toBool()) return;
    const QVariant src = window->property(kSourceTitle);
    const QVariant shown = window->property(kShownTitle);
    if (src.isValid() && shown.isValid() && window->windowTitle() != shown.toString()) return;
    const QString italian = src.isValid() ? src.toString() : first_source(window->windowTitle());
    if (italian.isEmpty()) return;
    if (!src.isValid()) window->setProperty(kSourceTitle, italian);
    window->setWindowTitle(tr_text(italian));
    window->setProperty(kShownTitle, window->windowTitle());
}

QString cell_key(int row, int col)
{
    return QString::number(row) + QLatin1Char(',') + QString::number(col);
}

void translate_grid_headings(qd::ui::FlexGrid* grid)
{
    // toMap gives a copy, so the changes made in the loop count only once the map is written back
    // at the end.
    QVariantMap headings = grid->property(kGridHeadings).toMap();
    if (headings.isEmpty()) return;
    for (auto it = headings.begin(); it != headings.end(); ++it) {
        QStringList pair = it.value().toStringList();
        const QStringList rc = it.key().split(QLatin1Char(','));
        // A key such as "0,3", built by cell_key, gives row 0 and column 3.
        const int row = rc.value(0).toInt(), col = rc.value(1).toInt();
        // A cell whose text differs from the one last shown was written by other code and keeps
        // that text; its entry stays in the map unchanged.
        if (pair.size() != 2 || grid->TextMatrix(row, col) != pair[1]) continue;
        pair[1] = tr_text(pair[0]);
        grid->setTextMatrix(row, col, pair[1]);
        it.value() = pair;
    }
    grid->setProperty(kGridHeadings, headings);
}

// The texts of an item (heading or list item) kept with their sources.
void translate_item_texts(QTreeWidgetItem* item, int columns)
{
    for (int c = 0; c < columns; ++c) {
        const QVariant src = item->data(c, kSourceRole);
        if (!src.isValid() || item->text(c) != item->data(c, kShownRole).toString()) continue;
        const QString text = tr_text(src.toString());
        item->setText(c, text);
        item->setData(c, kShownRole, text);
    }
}

void translate_list_headings(QTreeWidget* list)
{
    if (QTreeWidgetItem* header = list->headerItem()) translate_item_texts(header, list->columnCount());
    // Only top-level rows are visited, not their child items.
    for (int i = 0; i < list->topLevelItemCount(); ++i) translate_item_texts(list->topLevelItem(i), list->columnCount());
}

void translate_combo_items(QComboBox* combo)
{
    for (int i = 0; i < combo->count(); ++i) {
        const QVariant src = combo->itemData(i, kSourceRole);
        if (!src.isValid() || combo->itemText(i) != combo->itemData(i, kShownRole).toString()) continue;
        const QString text = tr_text(src.toString());
        // Changes the item in place, so the order of the items and the current index stay as they
        // are.
        combo->setItemText(i, text);
        combo->setItemData(i, text, kShownRole);
    }
}

void translate_tooltip(QWidget* w)
{
    // A tooltip has no first-time lookup as captions do: without a source from set_tooltip it
    // stays as it is.
    const QVariant src = w->property(kSourceTooltip);
    if (!src.isValid() || w->toolTip() != w->property(kShownTooltip).toString()) return;
    w->setToolTip(tr_text(src.toString()));
    w->setProperty(kShownTooltip, w->toolTip());
}

// The texts kept with their sources other than captions.
void translate_texts_of(QObject* o)
{
    // Actions are not widgets and end here, with only their caption translated.
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    translate_tooltip(w);
    if (auto* grid = qobject_cast<qd::ui::FlexGrid*>(w)) translate_grid_headings(grid);
    else if (auto* list = qobject_cast<QTreeWidget*>(w)) translate_list_headings(list);
    else if (auto* combo = qobject_cast<QComboBox*>(w)) translate_combo_items(combo);
}

}  // namespace

QString tr_text(std::string_view italian)
{
    return QString::fromStdString(mod_var::translate_text(italian));
}

QString tr_text(const QString& italian)
{
    const QByteArray utf8 = italian.toUtf8();
    return tr_text(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
}

// Walks the controls of one window: not into the main window's client area
// (its child windows translate themselves) nor into other top-level windows.
static void walk(QObject* parent)
{
    // The loop runs over the parent's live child list, so nothing called in it may add or remove
    // children of `parent`.
    for (QObject* o : parent->children()) {
        if (qobject_cast<QMdiArea*>(o)) continue;
        auto* w = qobject_cast<QWidget*>(o);
        // A QMenu counts as a window too, but it is let through so that the walk reaches its
        // actions and submenus.
        if (w && w->isWindow() && !qobject_cast<QMenu*>(w)) continue;
        // A menu's title is its menu action's text: the action is translated.
        if (has_caption(o) && !qobject_cast<QMenu*>(o)) translate_one(o);
        translate_texts_of(o);
        walk(o);
    }
}

// The walk starts at the window's children, so the window's own tooltip and title are handled
// here. Without `with_title` the title and its records stay untouched.
void translate_captions(QWidget* window, bool with_title)
{
    if (!window) return;
    walk(window);
    translate_tooltip(window);
    if (with_title) translate_title(window);
}

void set_caption(QObject* control, const QString& italian)
{
    if (!control) return;
    auto* w = qobject_cast<QWidget*>(control);
    // A widget of none of the caption types is taken as a window, and the text becomes its title.
    // A QAction is no widget and goes on to the caption branch.
    if (w && !has_caption(control)) {
        w->setProperty(kSourceTitle, italian);
        w->setWindowTitle(tr_text(italian));
        w->setProperty(kShownTitle, w->windowTitle());
        return;
    }
    // Both records are replaced without a comparison, so a caption the window's code had changed
    // follows the language again from here on.
    control->setProperty(kSource, italian);
    show_caption(control, tr_text(italian));
    control->setProperty(kShown, caption_of(control));
}

void set_list_item_text(QTreeWidgetItem* item, int col, const QString& italian)
{
    if (!item) return;
    const QString text = tr_text(italian);
    item->setText(col, text);
    item->setData(col, kSourceRole, italian);
    item->setData(col, kShownRole, text);
}

QString list_item_source(const QTreeWidgetItem* item, int col)
{
    if (!item) return {};
    const QVariant src = item->data(col, kSourceRole);
    // The source is returned without checking that the item still shows its translation, so a
    // stored text is to be changed through set_list_item_text, not with setText alone.
    return src.isValid() ? src.toString() : item->text(col);
}

void set_grid_heading(qd::ui::FlexGrid* grid, int row, int col, const QString& italian)
{
    if (!grid) return;
    const QString text = tr_text(italian);
    grid->setTextMatrix(row, col, text);
    QVariantMap headings = grid->property(kGridHeadings).toMap();
    // A second call for the same cell replaces its entry, so each cell has one source.
    headings.insert(cell_key(row, col), QStringList{italian, grid->TextMatrix(row, col)});
    grid->setProperty(kGridHeadings, headings);
}

void set_list_heading(qd::ui::ListView* list, int col, const QString& italian)
{
    // A column the list does not have is ignored, so the columns must exist before their headings
    // are set.
    if (!list || col < 0 || col >= list->columnCount()) return;
    set_list_item_text(list->headerItem(), col, italian);
}

void add_combo_item(QComboBox* combo, const QString& italian)
{
    if (!combo) return;
    const QString text = tr_text(italian);
    if (auto* box = qobject_cast<qd::ui::ComboBox*>(combo)) box->AddItem(text);
    else combo->addItem(text);
    // The records go to the last index, which is right only while both ways of adding put the new
    // item at the end.
    combo->setItemData(combo->count() - 1, italian, kSourceRole);
    combo->setItemData(combo->count() - 1, text, kShownRole);
}

void set_tooltip(QWidget* control, const QString& italian)
{
    if (!control) return;
    control->setToolTip(tr_text(italian));
    control->setProperty(kSourceTooltip, italian);
    control->setProperty(kShownTooltip, control->toolTip());
}

void set_caption_source(QObject* control, const QString& italian)
{
    if (!control) return;
    show_caption(control, italian);
    control->setProperty(kSource, italian);
    // An invalid value removes the property, so translate_one skips its comparison next time and
    // translates the caption.
    control->setProperty(kShown, QVariant());
}

// If a caption shown as "File" is padded to " File ", translate_one would take it for a text of
// the window's own and pass over it; recording the padded text keeps it in step.
void caption_shown(QObject* control)
{
    if (control) control->setProperty(kShown, caption_of(control));
}

// `control` must not be null. The recorded source is returned even when the caption has been
// changed since, unlike in source_title.
QString source_caption(const QObject* control)
{
    QVariant src = control->property(kSource);
    return src.isValid() ? src.toString() : caption_of(control);
}

QString source_title(const QWidget* window)
{
    if (!window) return {};
    const QVariant src = window->property(kSourceTitle);
    const QVariant shown = window->property(kShownTitle);
    // A source with no shown text yet is also accepted, as set_source_title leaves it on a title
    // never translated before.
    if (src.isValid() && (!shown.isValid() || window->windowTitle() == shown.toString())) return src.toString();
    return first_source(window->windowTitle());
}

// Leaves the title and the last shown text as they are, so translate_title still passes over the
// window if its title differs from a recorded shown text.
void set_source_title(QWidget* window, const QString& text)
{
    if (window) window->setProperty(kSourceTitle, text);
}

void install_standard_button_captions()
{
    // The lambda captures nothing, so each call looks the text up afresh.
    qd::ui::set_text_translator([](const QString& italian) { return tr_text(italian); });
}

namespace {
// QPointer turns null when the translator is deleted, here or by the application that owns it, so
// it never dangles.
QPointer<QTranslator>& toolkit_translator()
{
    static QPointer<QTranslator> t;
    return t;
}
}  // namespace

void load_toolkit_translations()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (!app) return;
    // The old translator goes first whatever the new language is. Deleting it also clears the
    // pointer, which the check after the loop relies on.
    if (QTranslator* old = toolkit_translator()) {
        QCoreApplication::removeTranslator(old);
        delete old;
    }
    if (mod_var::current_language == "italiano") {
        auto* t = new QTranslator(app);
        // The program folder is tried first, and the first folder whose file loads ends the
        // search.
        const QString folders[] = {QDir(qd::ui::program_folder()).filePath("translations"),
                                   QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
        for (const QString& folder : folders)
            if (t->load(QStringLiteral("qtbase_it"), folder)) {
                QCoreApplication::installTranslator(t);
                toolkit_translator() = t;
                break;
            }
        // The pointer is still null only when neither folder had a file that loads; the unused
        // translator is then deleted instead of staying with the application.
        if (!toolkit_translator()) delete t;
    }
    // The toolkit's widgets take the change now, not at a later turn of the
    // event loop, when a box opened meanwhile would have its buttons' captions
    // (ours) replaced with the toolkit's.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
}

// Tells whether a translator is installed, not which language is chosen: with Italian chosen but
// no file loaded it is false.
bool toolkit_texts_in_italian()
{
    return !toolkit_translator().isNull();
}

}  // namespace qd::shell::ui
