/*
 * Gives the archive windows their common list handling: setting up the columns, refreshing the
 * saved list from the archive folder, filling the list view, naming an archive in messages and
 * choosing which one to open first. ArchiveListStyle carries what differs between windows, such as
 * the kind of archive, the name heading and the optional type column. The columns must exist
 * before carica_griglia fills them, and scrivi_lista should run before it so that the records read
 * are current. Errors of type qd::Error met while refreshing or reading are told to the user and
 * go no further.
 */
#include "archives/ui/archive_list_view.h"

#include <QHeaderView>
#include <QStyle>

#include <algorithm>

#include "archives/archive_folder.h"
#include "archives/cup_archive.h"
#include "platform/db/db_error.h"
#include "platform/runtime/error.h"
#include "platform/ui/twips.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/translate_captions.h"

namespace qd::archives::ui {

namespace {

QString q(const std::optional<std::string>& s)
{
    return s ? QString::fromStdString(*s) : QString();
}

void tell(const QString& what, const QString& detail, QWidget* parent)
{
    qd::ui::MsgBox(what + "\n" + detail, qd::ui::vbExclamation,
                   QString::fromStdString(mod_var::program_title()), parent);
}

// Why a file of the list (or its folder) failed: an archive error as its
// sentence; a failure of the file system, whose text is the system's (in
// English, for the log), as `italian` (translated) naming `name` as %1.
QString file_failure_text(const std::exception_ptr& error, const char* italian, const std::string& name)
{
    // Rethrowing lets the catch clauses sort the error by type. The first matching clause wins, so
    // DbError stands before the general one. The pointer must not be null, which rethrow_exception
    // does not allow.
    try {
        std::rethrow_exception(error);
    } catch (const qd::db::DbError& e) {
        return qd::ui::error_text(e);
    } catch (const std::exception& e) {
        qWarning("%s", e.what());
    } catch (...) {
    }
    return qd::shell::ui::tr_text(italian).replace("%1", QString::fromStdString(name));
}

}  // namespace

// Joins the parts that are present: "Formula 1", "2012" and "f10002.mdb" give "Formula 1 2012
// (f10002.mdb)". Without a file the brackets go, and without name and season the file stands
// alone.
QString archive_label(const QString& name, const QString& season, const std::string& file)
{
    const QString label = (name.trimmed() + " " + season.trimmed()).trimmed();
    const QString f = QString::fromStdString(file);
    if (f.isEmpty() || label.isEmpty()) return label.isEmpty() ? f : label;
    return label + " (" + f + ")";
}

QString archive_label(const QString& name, const QString& season, const std::exception& creation_error)
{
    // The error names the new file ("ca0003.mdb", "cl0002.mdb", "f10002.mdb")
    // when the file itself could not be made.
    const auto* db = dynamic_cast<const qd::db::DbError*>(&creation_error);
    // The subject's own first two characters serve as the prefix to test, so the check works for
    // each kind of archive: "ca0003.mdb" is tested with "ca". An empty subject is allowed, as
    // substr(0, 2) then gives an empty string.
    const bool names_file = db && is_archive_file_name(db->subject(), db->subject().substr(0, 2));
    return archive_label(name, season, names_file ? db->subject() : std::string());
}

QString archive_label(const qd::ui::ListView* list, const std::string& file)
{
    // List items count from 1. A null list, or a file that is not in it, falls through to a label
    // made of the file name alone.
    for (int i = 1; list && i <= list->count(); ++i) {
        const qd::ui::ListItem* item = list->ListItems(i);
        if (item->SubItems(2).toStdString() == file) return archive_label(item->Text(), item->SubItems(1), file);
    }
    return archive_label(QString(), QString(), file);
}

namespace {

// The season column shows its longest season whole ("2019/2020"). Where
// the name and season columns together run past the list's inside (less a
// scroll bar when the rows need one), the name column gives up the
// difference, down to a floor; a list wide enough keeps its columns.
void fit_season_column(qd::ui::ListView* list)
{
    const double season = std::max(list->column_width(1), list->column_width_for_texts(1));
    list->set_column_width(1, season);
    int inside = list->width() - 2 * list->frameWidth();
    // The height needed is estimated from the first row, taking the others to be as tall.
    const int rows = list->count() > 0 ? list->count() * std::max(1, list->sizeHintForRow(0)) : 0;
    if (rows > list->height() - 2 * list->frameWidth() - list->header()->sizeHint().height())
        inside -= list->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list);
    const double room = qd::ui::px_to_twips(inside);
    // With room for 4000 twips and a season column of 1700, a name column of 2500 shrinks to 2300.
    // With room for 2500 only 800 would be left, so it stops at 1200 and the columns run past the
    // edge.
    if (list->column_width(0) + season > room) list->set_column_width(0, std::max(1200.0, room - season));
}

}  // namespace

void tell_waiting_archives(const QStringList& labels, QWidget* parent)
{
    if (labels.isEmpty()) return;
    qd::ui::MsgBox(qd::shell::ui::tr_text("Archivi che attendono che sia annullata una modifica lasciata a metà da un "
                                          "arresto del programma o del computer: la cartella degli archivi non può "
                                          "essere scritta e fino ad allora non si possono leggere.") +
                       "\n" + labels.join(", "),
                   qd::ui::vbExclamation, QString::fromStdString(mod_var::program_title()), parent);
}

// Returns the 1-based index of the first item whose archive is not waiting, or 0 when there is
// none or the list is null. With three items of which the first is waiting, the user is told about
// item 1 and the result is 2.
int item_to_open(const qd::ui::ListView* list, const std::string& folder, std::string_view prefix,
                 const ItemFile& file_of, const ItemLabel& label_of, QWidget* parent)
{
    std::vector<std::string> waiting = archives_waiting_in(folder, prefix);
    // Both sides of the comparison are lowered, so a difference in letter case cannot hide a
    // waiting archive.
    for (std::string& w : waiting) w = ascii_lower(w);
    QStringList labels;
    int first = 0;
    for (int i = 1; list && i <= list->count(); ++i) {
        const qd::ui::ListItem* item = list->ListItems(i);
        if (std::find(waiting.begin(), waiting.end(), ascii_lower(file_of(item))) != waiting.end())
            labels << label_of(item);
        else if (first == 0)
            first = i;
    }
    tell_waiting_archives(labels, parent);
    return first;
}

void inizializza_griglia(qd::ui::ListView* list, const ArchiveListStyle& style)
{
    // The column order is fixed, because the other functions address columns by number: 0 name, 1
    // season, 2 file name, 3 type. The last two have width 0 and carry their data unseen.
    list->clear_columns();
    list->add_column("x1", {}, 2500);
    list->add_column("x3", {}, season_column_full, qd::ui::lvwColumnLeft);
    list->add_column("x32", {}, 0, qd::ui::lvwColumnLeft);
    if (style.type_column) list->add_column("x34", {}, 0, qd::ui::lvwColumnLeft);
    // The headings in the interface language, kept for a language switch.
    qd::shell::ui::set_list_heading(list, 0, style.name_heading);
    qd::shell::ui::set_list_heading(list, 1, "Stagione");
    qd::shell::ui::set_list_heading(list, 2, "Nome File");
    if (style.type_column) qd::shell::ui::set_list_heading(list, 3, "Tipo");
}

void scrivi_lista(const std::string& folder, const ArchiveListStyle& style, QWidget* parent)
{
    try {
        const ArchiveListRefresh r = refresh_archive_list(folder, style.kind);
        // A list file that could not be written comes back inside the result, while a folder that
        // could not be read arrives as an exception, so the two get different messages.
        if (r.write_error)
            tell(qd::shell::ui::tr_text("Impossibile aggiornare l'elenco degli archivi."), file_failure_text(r.write_error, "Il file %1 non può essere scritto: l'elenco che contiene è rimasto com'era.",
                                   std::string(list_file_of(style.kind))),
                 parent);
    } catch (const qd::Error&) {
        tell(qd::shell::ui::tr_text("Impossibile leggere la cartella degli archivi."),
             file_failure_text(std::current_exception(), "La cartella %1 non può essere letta.", folder), parent);
    }
}

// Returns the number of records shown. After a read failure the list is left empty and the result
// is 0.
int carica_griglia(qd::ui::ListView* list, const std::string& folder, const ArchiveListStyle& style, QWidget* parent)
{
    list->clear_items();
    std::vector<ArchiveListRecord> records;
    try {
        // An empty result means no records and raises no message; only an exception does.
        if (auto r = read_archive_list_records(folder, style.kind)) records = std::move(*r);
    } catch (const qd::Error&) {
        tell(qd::shell::ui::tr_text("Impossibile leggere l'elenco degli archivi."),
             file_failure_text(std::current_exception(), "Il file %1 non può essere letto.",
                               std::string(list_file_of(style.kind))),
             parent);
    }
    for (const ArchiveListRecord& r : records) {
        qd::ui::ListItem* item = list->add_item(q(r.desc.serie));
        // A name offered by the creation window reads in the interface language.
        if (r.desc.serie && offered_archive_name(style.kind, *r.desc.serie))
            qd::shell::ui::set_list_item_text(item, 0, q(r.desc.serie));
        item->setSubItems(1, q(r.desc.stagione));
        // archive_label finds an item again by this hidden file name.
        item->setSubItems(2, QString::fromStdString(r.file_name));
        if (style.type_column) item->setSubItems(3, q(r.desc.squadre));
    }
    if (list->column_count() > 1) {
        // The width is first chosen from the number of records, then fitted to the texts, so both
        // steps have to follow the filling of the list.
        list->set_column_width(1, season_column_width(records.size(), style.rule, list->column_width(1)));
        fit_season_column(list);
    }
    return static_cast<int>(records.size());
}

}  // namespace qd::archives::ui
