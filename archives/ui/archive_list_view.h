#pragma once
// The archive list panel as the cup and Formula 1 windows show it: the list
// control's columns, its refill from the list file rebuilt by
// archives::refresh_archive_list, and the season column's width.
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "archives/archive_list_panel.h"
#include "platform/ui/list_view.h"

namespace qd::archives::ui {

struct ArchiveListStyle {
    ArchiveKind kind = ArchiveKind::Cup;
    SeasonColumnRule rule = SeasonColumnRule::ArchiveWindow;
    QString name_heading = "Competizione";  // "Campionato" in the Formula 1 archive window
    bool type_column = false;  // the hidden fourth column "tipo"
};

// An archive as the user knows it: its name (a league's short name, a
// competition's or championship's name), its season and, when known, its
// file: "Fra - Le Championnat 2019/2020 (ca0001.mdb)".
QString archive_label(const QString& name, const QString& season, const std::string& file);
// The same for an archive being created: its file is the one `creation_error`
// names, when it names one.
QString archive_label(const QString& name, const QString& season, const std::exception& creation_error);
// The label of the archive `file` as the list `list` shows it (its name and
// season); the file alone when the list does not hold it.
QString archive_label(const qd::ui::ListView* list, const std::string& file);

// Tells the user in one box that the archives `labels` (as the user knows
// them: archive_label, or their files) wait for a change a crash cut short
// to be undone, which cannot be while their folder cannot be written, and
// that they cannot be read until then. Nothing when there is none.
void tell_waiting_archives(const QStringList& labels, QWidget* parent);

// The item of `list` (1-based) an archive window opens on as it loads, on
// a folder where archives of its kind (`prefix`) may wait for a change a
// crash cut short to be undone (archives_waiting_in): those it lists are
// named once (tell_waiting_archives, each by `label_of` its item) and stay
// listed, and the window opens on the first item whose file (`file_of` the
// item) does not wait, which it can read. 0 when the list is empty or every
// archive waits: the window then reads none.
using ItemFile = std::function<std::string(const qd::ui::ListItem*)>;
using ItemLabel = std::function<QString(const qd::ui::ListItem*)>;
int item_to_open(const qd::ui::ListView* list, const std::string& folder, std::string_view prefix,
                 const ItemFile& file_of, const ItemLabel& label_of, QWidget* parent);

// inizializza_griglia: the columns "x1" name 2500, "x3" season 1500, "x32"
// file name hidden (and "x34" type hidden), their headings in the interface
// language (a language switch translates them again).
void inizializza_griglia(qd::ui::ListView* list, const ArchiveListStyle& style);

// scrivi_lista: rebuilds and sorts the list file of the kind. A folder that
// cannot be listed or a list file that cannot be written is told to the user
// (the list file then keeps its former content).
void scrivi_lista(const std::string& folder, const ArchiveListStyle& style, QWidget* parent);

// carica_griglia: empties the list and fills it from the list file, then
// sets the season column's width. A list file that cannot be read is told
// to the user and leaves the list empty. Returns the number of items.
int carica_griglia(qd::ui::ListView* list, const std::string& folder, const ArchiveListStyle& style, QWidget* parent);

}  // namespace qd::archives::ui
