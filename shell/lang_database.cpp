// The database side of the shell: the translation table of lang.mdb and the
// one-time widening of an older league archive.
#include "platform/db/db.h"
#include "shell/startup.h"
#include "shell/translation.h"

#include <filesystem>

namespace qd::shell {

namespace {

std::optional<std::string> field_text(const qd::db::Recordset& rs, int ordinal)
{
    if (ordinal < 0) return std::nullopt;
    qd::db::Value v = rs.value(ordinal);
    if (v.is_null()) return std::nullopt;
    return v.to_text();
}

}  // namespace

std::vector<TranslationRow> read_translation_rows(const std::string& lang_mdb_path)
{
    qd::db::OpenOptions ro;
    ro.read_only = true;
    auto db = qd::db::Database::open(lang_mdb_path, ro);
    auto rs = db.open_table("traduzioni");
    const int it = rs.field_ordinal(kItaliano);
    const int en = rs.field_ordinal(kInglese);
    std::vector<TranslationRow> rows;
    rows.reserve(static_cast<std::size_t>(rs.record_count()));
    if (rs.record_count() > 0) {
        for (rs.move_first(); !rs.eof(); rs.move_next())
            rows.push_back({field_text(rs, it), field_text(rs, en)});
    }
    rs.close();
    db.close();
    return rows;
}

void write_translation_database(const std::string& lang_mdb_path,
                                const std::vector<TranslationRow>& rows)
{
    const std::string tmp = lang_mdb_path + ".new";
    {
        auto db = qd::db::Database::create_fresh(tmp);
        qd::db::TableDef def;
        def.name = "traduzioni";
        def.add(qd::db::FieldDef::counter("id"))
            .add({kItaliano, qd::db::FieldType::Memo, 0, true, false, false})
            .add({kInglese, qd::db::FieldType::Memo, 0, true, false, false})
            .add_index("PrimaryKey", {"id"}, true, true);
        db.create_table(def);
        qd::db::Transaction tr(db);
        auto rs = db.open_table("traduzioni");
        for (const auto& r : rows) {
            rs.add_new();
            if (r.italiano) rs.set(kItaliano, *r.italiano);
            if (r.inglese) rs.set(kInglese, *r.inglese);
            rs.update();
        }
        rs.close();
        tr.commit();
        db.close();
    }
    std::filesystem::rename(tmp, lang_mdb_path);
}

UpgradeResult upgrade_calendar_fields(const std::string& mdb_path)
{
    std::error_code ec;
    if (!std::filesystem::is_regular_file(mdb_path, ec)) return UpgradeResult::Missing;
    try {
        auto db = qd::db::Database::open(mdb_path);
        if (!db.has_table("calendario")) return UpgradeResult::Unchanged;
        if (db.table_def("calendario").fields.size() != 32) return UpgradeResult::Unchanged;
        qd::db::Transaction tr(db);
        for (int n = 32; n <= 37; ++n)
            db.append_field("calendario", qd::db::FieldDef::text("c" + std::to_string(n), 255, true));
        tr.commit();
        db.close();
        return UpgradeResult::Upgraded;
    } catch (const std::exception&) {
        return UpgradeResult::Failed;
    }
}

}  // namespace qd::shell
