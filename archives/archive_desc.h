#pragma once
// The one-row table `desc` that every archive database holds (league ca*.mdb,
// cup cl*.mdb, Formula 1 f1*.mdb), fields in the order serie, stagione,
// squadre, all Text without size, not required, refusing zero-length text:
//   league: league code, season "yyyy/yyyy", team count as text
//   cup:    competition name, season, no value
//   F1:     championship name, season year, "moto" for motorbikes or no value
#include <filesystem>

#include "archives/catalogue_lists.h"
#include "platform/db/db.h"

namespace qd::archives {

db::TableDef desc_table_def();

// Adds the one row of `desc`. An empty text is stored as no value (the field
// refuses zero-length text).
void write_desc_row(db::Database& database, const DescRow& row);

// The first row of `desc`. Throws db::DbError when the table is missing and
// qd::Error when it has no row.
DescRow read_desc_row(db::Database& database);

// A database holding only its `desc` table and row: enough for the catalogue
// lists to find a cup or Formula 1 archive (their other tables belong to the
// cup and Formula 1 archive code). Removes the file again when a step fails.
void create_desc_only_archive(const std::filesystem::path& path, const DescRow& row);

}  // namespace qd::archives
