// Database layer: bulk inserts into a scratch table, seeks with field updates,
// opening many small archives, the engine's SQL functions and collation over
// many rows.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <string>
#include <unistd.h>

#include "platform/db/db.h"

namespace fs = std::filesystem;
using namespace qd::db;

namespace {

fs::path bench_dir(const std::string& name) {
    fs::path p = fs::temp_directory_path() / ("qdbench-db-" + std::to_string(::getpid()) + "-" + name);
    fs::create_directories(p);
    return p;
}

TableDef scratch_table() {
    TableDef t{"tmp"};
    t.add(FieldDef::text("squadra"));
    for (int i = 1; i <= 8; ++i) t.add(FieldDef::of(std::to_string(i), FieldType::Single));
    t.add(FieldDef::of("171", FieldType::Long));
    t.add_index("squadra", {"squadra"});
    return t;
}

OpenOptions scratch() {
    OpenOptions o;
    o.scratch = true;
    return o;
}

// 100,000 AddNew/Update into a scratch database without an explicit
// transaction (each row its own commit), as a caller written like the
// original would do it; arg 1: inside one transaction.
void BM_ScratchInsert100k(benchmark::State& state) {
    const bool in_transaction = state.range(0) != 0;
    const fs::path dir = bench_dir("insert");
    for (auto _ : state) {
        auto db = Database::create_fresh(dir / "tmp.mdb", scratch());
        db.create_table(scratch_table());
        auto rs = db.open_table("tmp");
        std::vector<Field> f;
        for (int i = 0; i < rs.field_count(); ++i) f.push_back(rs.field(i));
        if (in_transaction) db.begin();
        for (int r = 0; r < 100000; ++r) {
            rs.add_new();
            f[0].set("Team " + std::to_string(r % 500));
            for (int i = 1; i <= 8; ++i) f[static_cast<size_t>(i)].set(r * 0.5 + i);
            f[9].set(r);
            rs.update();
        }
        if (in_transaction) db.commit();
        benchmark::DoNotOptimize(rs.record_count());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_ScratchInsert100k)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 indexed seeks, each followed by Edit / field write / Update, in one
// transaction, on a 100,000-row table.
void BM_SeekUpdate100k(benchmark::State& state) {
    const fs::path dir = bench_dir("seek");
    auto db = Database::create_fresh(dir / "tmp.mdb", scratch());
    TableDef t{"squadre"};
    t.add(FieldDef::text("squadre"));
    for (int i = 1; i <= 17; ++i) t.add(FieldDef::of(std::string("cl").append(std::to_string(i)), FieldType::Long));
    t.add_index("squadre", {"squadre"});
    db.create_table(t);
    {
        Transaction tx(db);
        auto rs = db.open_table("squadre");
        for (int r = 0; r < 100000; ++r) {
            rs.add_new();
            rs.set(0, "Team " + std::to_string(r));
            rs.update();
        }
        tx.commit();
    }
    std::mt19937 rng(7);
    std::vector<std::string> keys;
    for (int i = 0; i < 100000; ++i) keys.push_back("TEAM " + std::to_string(rng() % 100000));
    for (auto _ : state) {
        Transaction tx(db);
        auto rs = db.open_table("squadre");
        rs.set_index("squadre");
        Field points = rs.field("cl1");
        long found = 0;
        for (const auto& k : keys) {
            if (!rs.seek("=", {k})) continue;
            rs.edit();
            points.set(++found);
            rs.update();
        }
        tx.commit();
        benchmark::DoNotOptimize(found);
    }
    db.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_SeekUpdate100k)->Iterations(1)->Unit(benchmark::kMillisecond);

// 100,000 AddNew/Update in one transaction into a table with a counter (the
// archive import, the update, the search's working table by date); arg 1:
// the table had rows deleted first, so its numbers are kept beside it.
void BM_CounterInsert100k(benchmark::State& state) {
    const bool kept = state.range(0) != 0;
    const fs::path dir = bench_dir("counter");
    for (auto _ : state) {
        state.PauseTiming();
        auto db = Database::create_fresh(dir / "tmp.mdb", scratch());
        TableDef cal{"calendario"};
        cal.add(FieldDef::counter("ID"));
        for (int i = 1; i <= 8; ++i) cal.add(FieldDef::text(std::string("c").append(std::to_string(i))));
        cal.add_index("ID", {"ID"}, true, true).add_index("c1", {"c1"});
        db.create_table(cal);
        auto rs = db.open_table("calendario");
        if (kept) {
            rs.add_new();
            rs.set("c1", "x");
            rs.update();
            db.execute("DELETE FROM calendario");
        }
        std::vector<Field> f;
        for (int i = 0; i < rs.field_count(); ++i) f.push_back(rs.field(i));
        state.ResumeTiming();
        db.begin();
        for (int r = 0; r < 100000; ++r) {
            rs.add_new();
            for (int i = 1; i <= 8; ++i) f[static_cast<size_t>(i)].set("Team " + std::to_string((r + i) % 500));
            rs.update();
        }
        db.commit();
        benchmark::DoNotOptimize(rs.record_count());
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_CounterInsert100k)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

// Opening 1,500 small league archives (shared, durable) and reading one row each.
void BM_Open1500Archives(benchmark::State& state) {
    const fs::path dir = bench_dir("open");
    for (int n = 1; n <= 1500; ++n) {
        char name[16];
        std::snprintf(name, sizeof name, "ca%04d.mdb", n);
        auto db = Database::create(dir / name, general_locale, scratch());
        TableDef cal{"calendario"};
        cal.add(FieldDef::counter("ID"));
        for (int i = 1; i <= 61; ++i) cal.add(FieldDef::text(std::string("c").append(std::to_string(i))));
        cal.add_index("ID", {"ID"}, true, true).add_index("c1", {"c1"});
        db.create_table(cal);
        db.create_table(TableDef{"desc"}.add(FieldDef::text("serie")).add(FieldDef::text("stagione")).add(FieldDef::text("squadre")));
        auto rs = db.open_table("desc");
        rs.add_new();
        rs.set("serie", "A");
        rs.set("stagione", "2012/2013");
        rs.set("squadre", "20");
        rs.update();
    }
    for (auto _ : state) {
        long teams = 0;
        for (int n = 1; n <= 1500; ++n) {
            char name[16];
            std::snprintf(name, sizeof name, "ca%04d.mdb", n);
            auto db = Database::open(dir / name);
            auto rs = db.open_table("desc");
            teams += rs.value("squadre").to_int();
        }
        benchmark::DoNotOptimize(teams);
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_Open1500Archives)->Iterations(1)->Unit(benchmark::kMillisecond);


// The per-row SQL functions and the JET collation over 100,000 rows: a sort,
// a LIKE filter and a sum of val(); each call runs inside the guard that keeps
// exceptions out of SQLite. Arg: the query (0 sort, 1 LIKE, 2 val, 3 lcase).
void BM_JetFunctions100k(benchmark::State& state) {
    const fs::path dir = bench_dir("functions");
    auto db = Database::create_fresh(dir / "tmp.mdb", scratch());
    db.create_table(TableDef{"t"}.add(FieldDef::text("name")).add(FieldDef::text("amount")));
    {
        Transaction tx(db);
        std::mt19937 rng(7);
        for (int r = 0; r < 100000; ++r)
            db.execute("INSERT INTO t (name, amount) VALUES (?, ?)",
                       {"Squadra " + std::to_string(rng() % 100000) + (r % 3 ? " Città" : " citta"),
                        std::to_string(rng() % 1000) + "." + std::to_string(r % 100) + "abc"});
        tx.commit();
    }
    const char* queries[] = {
        "SELECT count(*) FROM (SELECT name FROM t ORDER BY name)",
        "SELECT count(*) FROM t WHERE name LIKE '*1?3*citt[àa]'",
        "SELECT sum(val(amount)) FROM t",
        "SELECT count(*) FROM t WHERE lcase(name) = ucase(name)",
    };
    const char* sql = queries[state.range(0)];
    for (auto _ : state) benchmark::DoNotOptimize(db.scalar(sql));
    db.close();
    fs::remove_all(dir);
}
BENCHMARK(BM_JetFunctions100k)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
