// Start-up files, translation, handicap setting and progress state.
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "platform/runtime/error.h"
#include "shell/handicap.h"
#include "shell/mod_var.h"
#include "shell/program_lock.h"
#include "shell/progress.h"
#include "shell/startup.h"
#include "shell/translation.h"
#include "shell/window_helpers.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>

#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace qd::shell;

namespace {

// Every file of a folder with its bytes.
std::map<std::string, std::string> folder_snapshot(const fs::path& folder)
{
    std::map<std::string, std::string> files;
    for (const fs::directory_entry& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] =
            e.is_regular_file() ? qd::rt::read_file_bytes(e.path().string()) : std::string("<not a file>");
    return files;
}

void write_bytes(const fs::path& p, const std::string& bytes)
{
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
}

std::string read_bytes(const fs::path& p)
{
    return qd::rt::read_file_bytes(p.string());
}

// A program folder with its own lang.mdb.
struct ProgramFolder {
    qd::test::TempDir dir;
    explicit ProgramFolder(const std::vector<TranslationRow>& rows = {})
    {
        if (!rows.empty()) write_translation_database((dir.path() / "lang.mdb").string(), rows);
        mod_var::program_folder = dir.str();
        mod_var::current_language = "italiano";
        mod_var::source_language = "italiano";
        mod_var::reload_translations();
    }
    ~ProgramFolder() { mod_var::reload_translations(); }
    fs::path operator/(const std::string& name) const { return dir.path() / name; }
};

std::vector<TranslationRow> sample_rows()
{
    return {
        {"Si conferma l`eliminazione?", "Confirm the deletion?"},
        {"    &File", "    &File"},
        {"Senza inglese", ""},
        {"Nullo", std::nullopt},
        {"Rigore!", "Penalty!"},
        {"Doppio", "Double (first)"},
        {"DOPPIO", "Double (second)"},
        {"Città", "City"},
        {"Œuvre di Šala", "Work of Šala"},
        {"100% vinto", "100% won"},
        {"Campionato", "League"},
        {"Campionato {Formula 1}", "Championship"},
    };
}

}  // namespace

struct TranslationCase {
    const char* text;
    const char* language;
    const char* expected;
};

TEST(Translation, translate_text_follows_the_table_with_literal_keys)
{
    ProgramFolder pf(sample_rows());
    const TranslationCase cases[] = {
        // apostrophe found through the backquote; Italian shows the apostrophe,
        // not the backquote the column stores
        {"Si conferma l'eliminazione?", "inglese", "Confirm the deletion?"},
        {"Si conferma l'eliminazione?", "italiano", "Si conferma l'eliminazione?"},
        {"Si conferma l`eliminazione?", "italiano", "Si conferma l'eliminazione?"},
        // padded menu caption finds the trimmed row
        {"    &File   ", "italiano", "    &File"},
        {"    &File   ", "inglese", "    &File"},
        // absent text comes back byte for byte
        {"  Non presente  ", "inglese", "  Non presente  "},
        // empty or Null field gives the empty text
        {"Senza inglese", "inglese", ""},
        {"Nullo", "inglese", ""},
        // pattern characters are literal
        {"Rigore?", "inglese", "Rigore?"},
        {"Rigore*", "inglese", "Rigore*"},
        {"[Rigore", "inglese", "[Rigore"},
        {"100% vinto", "inglese", "100% won"},
        {"1__% vinto", "inglese", "1__% vinto"},
        // case-insensitive, first row wins unless a row is written exactly so
        {"doppio", "inglese", "Double (first)"},
        {"Doppio", "inglese", "Double (first)"},
        {"DOPPIO", "inglese", "Double (second)"},
        {"  DOPPIO ", "inglese", "Double (second)"},
        {"CITTÀ", "inglese", "City"},
        {"ŒUVRE DI ŠALA", "inglese", "Work of Šala"},  // every Windows-1252 capital folds
        // a word with its context: its own row, shown without the context;
        // a context without a row reads as the word alone
        {"Campionato {Formula 1}", "inglese", "Championship"},
        {"Campionato {Formula 1}", "italiano", "Campionato"},
        {"Campionato", "inglese", "League"},
        {"Campionato {Motomondiale}", "inglese", "League"},
        {"Campionato {Motomondiale}", "italiano", "Campionato"},
        {"Campionato {Formula 1}", "francese", "Campionato"},
        // a language other than the two changes nothing
        {"Rigore!", "francese", "Rigore!"},
    };
    for (const auto& c : cases) {
        mod_var::current_language = c.language;
        EXPECT_EQ(mod_var::translate_text(c.text), c.expected) << c.text << " / " << c.language;
    }
    mod_var::current_language = "italiano";
}

TEST(Translation, missing_lang_mdb_leaves_every_text_as_written)
{
    ProgramFolder pf;
    mod_var::current_language = "inglese";
    EXPECT_EQ(mod_var::translate_text("Rigore!"), "Rigore!");
    EXPECT_EQ(mod_var::program_title(), "Quadrivo Orbis 2012");
    mod_var::current_language = "italiano";
}

TEST(Translation, tsv_source_stores_apostrophes_as_backquotes_and_refuses_lines_without_tab)
{
    auto rows = parse_translations_tsv("# comment\n\nL'anno\tThe year\r\n    &File\t    &File\n");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(*rows[0].italiano, "L`anno");
    EXPECT_EQ(*rows[0].inglese, "The year");
    EXPECT_EQ(*rows[1].italiano, "    &File");
    EXPECT_THROW(parse_translations_tsv("senza tab\n"), qd::Error);
    // A text given twice keeps one row; translated two ways it is refused.
    EXPECT_EQ(parse_translations_tsv("Esci\tExit\nEsci\tExit\n").size(), 1u);
    EXPECT_THROW(parse_translations_tsv("Esci\tExit\nAltro\tOther\nEsci\tQuit\n"), qd::Error);
}

TEST(StartUp, language_step_writes_italiano_when_lang_is_missing_and_reads_it_otherwise)
{
    ProgramFolder pf;
    mod_var::language_step(pf.dir.str());
    EXPECT_EQ(mod_var::current_language, "italiano");
    EXPECT_EQ(read_bytes(pf / "lang"), "\"italiano\"\r\n");

    const std::pair<std::string, std::string> files[] = {
        {"\"inglese\"\r\n", "inglese"}, {"inglese\r\n", "inglese"}, {"\"francese\"\r\n", "italiano"}};
    for (const auto& [bytes, expected] : files) {
        write_bytes(pf / "lang", bytes);
        mod_var::language_step(pf.dir.str());
        EXPECT_EQ(mod_var::current_language, expected) << bytes;
        EXPECT_EQ(mod_var::source_language, "italiano");
    }
    mod_var::switch_language("inglese");
    EXPECT_EQ(read_bytes(pf / "lang"), "\"inglese\"\r\n");
    mod_var::switch_language("tedesco");
    EXPECT_EQ(mod_var::current_language, "inglese");
    mod_var::current_language = "italiano";
}

TEST(StartUp, main_window_files_delete_nus_dat_create_sistemi_and_see_nomess)
{
    ProgramFolder pf;
    auto files = load_main_window_files(pf.dir.str());
    EXPECT_FALSE(files.language_read);
    EXPECT_TRUE(fs::is_directory(pf / "sistemi"));
    EXPECT_TRUE(fs::exists(pf / "lang"));
    EXPECT_FALSE(files.nomess);
    EXPECT_FALSE(files.last_update);

    write_bytes(pf / "sistemi/nus.dat", "x");
    write_bytes(pf / "sistemi/mionus.dat", "x");
    write_bytes(pf / "nomess", "");
    write_bytes(pf / "archivi/lstupd", "\"03/05/2012\"\r\n");
    files = load_main_window_files(pf.dir.str());
    EXPECT_FALSE(fs::exists(pf / "sistemi/nus.dat"));
    EXPECT_TRUE(fs::exists(pf / "sistemi/mionus.dat"));
    EXPECT_TRUE(files.nomess);
    ASSERT_TRUE(files.last_update);
    EXPECT_EQ(*files.last_update, "03/05/2012");
    EXPECT_EQ(update_menu_caption(*files.last_update), "Aggiorna Archivi &on Line  (Ultimo Agg. 03/05/2012)");

    write_bytes(pf / "archivi/lstupd", "\"non una data\"\r\n");
    EXPECT_EQ(*last_update_date(pf.dir.str()), "non una data");
}

TEST(StartUp, folders_have_no_doubled_separator_at_the_root)
{
    EXPECT_EQ(folder_in("/opt/quadrivo", "archivi"), "/opt/quadrivo/archivi/");
    EXPECT_EQ(folder_in("/", "archivi"), "/archivi/");
    EXPECT_EQ(folder_in("/", "sistemi"), "/sistemi/");
}

// list.dat is left to the rebuild, which replaces it only where what it
// lists changed.
TEST(StartUp, start_routine_calls_the_catalogue_rebuild_which_replaces_list_dat)
{
    ProgramFolder pf;
    write_bytes(pf / "archivi/list.dat", "x");
    write_bytes(pf / "archivi/List.DAT", "x");
    write_bytes(pf / "archivi/list2.dat", "x");
    std::string seen;
    mod_var::set_catalogue_rebuild([&](const std::string& folder) { seen = folder; });
    mod_var::start_main_program_files();
    EXPECT_EQ(seen, pf.dir.str() + "/archivi/");
    EXPECT_EQ(mod_var::archive_folder, pf.dir.str() + "/archivi/");
    EXPECT_EQ(mod_var::systems_folder, pf.dir.str() + "/sistemi/");
    EXPECT_TRUE(fs::exists(pf / "archivi/list.dat"));
    EXPECT_TRUE(fs::exists(pf / "archivi/List.DAT"));
    EXPECT_TRUE(fs::exists(pf / "archivi/list2.dat"));
    // A failing rebuild does not stop the start.
    mod_var::set_catalogue_rebuild([](const std::string&) { throw qd::Error("broken"); });
    EXPECT_NO_THROW(mod_var::start_main_program_files());
    mod_var::set_catalogue_rebuild(nullptr);
}

TEST(StartUp, calendar_upgrade_adds_c32_to_c37_once)
{
    ProgramFolder pf;
    const std::string path = (pf / "ca0261.mdb").string();
    EXPECT_EQ(upgrade_calendar_fields(path), UpgradeResult::Missing);
    {
        auto db = qd::db::Database::create(path);
        qd::db::TableDef def;
        def.name = "calendario";
        def.add(qd::db::FieldDef::counter("id"));
        for (int i = 1; i <= 31; ++i) def.add(qd::db::FieldDef::text(std::string("c").append(std::to_string(i)), 255, true));
        db.create_table(def);
        db.close();
    }
    EXPECT_EQ(upgrade_calendar_fields(path), UpgradeResult::Upgraded);
    EXPECT_EQ(upgrade_calendar_fields(path), UpgradeResult::Unchanged);
    auto db = qd::db::Database::open(path);
    auto fields = db.table_def("calendario").fields;
    ASSERT_EQ(fields.size(), 38u);
    for (int n = 32; n <= 37; ++n) {
        const auto& f = fields[static_cast<std::size_t>(n)];  // id, c1..c31, c32..
        EXPECT_EQ(f.name, std::string("c").append(std::to_string(n)));
        EXPECT_EQ(f.type, qd::db::FieldType::Text);
        EXPECT_TRUE(f.allow_zero_length);
    }
}

TEST(Handicap, file_holds_the_side_and_the_quoted_value)
{
    EXPECT_EQ(handicap_file_bytes(false, "2.5"), "2\r\n\"2.5\"\r\n");
    EXPECT_EQ(handicap_file_bytes(true, "-1"), "1\r\n\"-1\"\r\n");
    EXPECT_EQ(handicap_index("-0.5") + 1, handicap_index("0.5"));
    EXPECT_EQ(handicap_index("0"), -1);
}

TEST(Handicap, reading_takes_side_one_as_home_and_the_value_as_text)
{
    qd::test::TempDir dir;
    const std::string path = (dir.path() / "hnd.dat").string();
    EXPECT_FALSE(read_handicap(path));
    const std::tuple<std::string, int, std::string> cases[] = {
        {"1\r\n\"-1\"\r\n", 1, "-1"}, {"2\r\n\"2.5\"\r\n", 2, "2.5"},
        {"0\r\n\"0\"\r\n", 2, "0"},   {"3\r\n\"\"\r\n", 2, ""}};
    for (const auto& [bytes, side, value] : cases) {
        write_bytes(path, bytes);
        auto s = read_handicap(path);
        ASSERT_TRUE(s) << bytes;
        EXPECT_EQ(s->side, side);
        EXPECT_EQ(s->value, value);
    }
}

TEST(Handicap, confirm_without_a_chosen_value_keeps_the_stored_one_never_empty)
{
    EXPECT_EQ(handicap_value_to_store(14, HandicapSetting{1, "0"}), "2.5");
    EXPECT_EQ(handicap_value_to_store(-1, HandicapSetting{1, "0"}), "0");
    EXPECT_EQ(handicap_value_to_store(-1, HandicapSetting{1, ""}), "-1");
    EXPECT_EQ(handicap_value_to_store(-1, std::nullopt), "-1");
}

TEST(Progress, bounds_stop_the_band_and_show_their_message)
{
    struct Case {
        long long set;
        long long value;
        bool max_shown, min_shown;
    };
    const Case cases[] = {{100, 100, true, false}, {150, 100, true, false},
                          {0, 0, false, false},  // unchanged value: no check
                          {-5, 0, false, true},  {50, 50, false, false}};
    for (const auto& c : cases) {
        ProgressModel m;
        m.set_value(c.set);
        EXPECT_EQ(m.value(), c.value) << c.set;
        EXPECT_EQ(m.max_message_visible(), c.max_shown) << c.set;
        EXPECT_EQ(m.min_message_visible(), c.min_shown) << c.set;
        EXPECT_EQ(m.enabled(), !(c.max_shown || c.min_shown)) << c.set;
    }
    ProgressModel m;
    m.set_value(50);
    m.set_min_value(5);
    EXPECT_EQ(m.value(), 5);
    EXPECT_TRUE(m.min_message_visible());
    EXPECT_FALSE(m.enabled());
    m.set_value(50);  // back between the bounds: still stopped, message kept
    EXPECT_TRUE(m.min_message_visible());
    EXPECT_FALSE(m.enabled());
}

TEST(Progress, stored_properties_keep_defaults_out_and_read_back)
{
    ProgressModel m;
    EXPECT_TRUE(m.write_properties().empty());
    m.set_max_message("ELABORAZIONE COMPLETATA");
    m.set_min_message("MINIMUM VALUE REACHED");
    auto props = m.write_properties();
    ASSERT_EQ(props.size(), 1u);
    EXPECT_EQ(props[0].first, "MaxMessage");
    ProgressModel r;
    r.read_properties({{"MinMessage", "VALORE MINIMO RAGGIUNTO"}});
    EXPECT_EQ(r.min_message(), "VALORE MINIMO RAGGIUNTO");
    EXPECT_EQ(r.max_message(), "MAXIMUM VALUE REACHED");
    EXPECT_EQ(r.interval(), 10);
}

TEST(Progress, band_moves_left_and_the_copies_follow_without_a_gap)
{
    ProgressModel m;
    m.tick();
    EXPECT_EQ(m.move_left(), -100);
    EXPECT_EQ(m.move2_left(), ProgressModel::kBandWidth - 100);
    while (m.move_left() >= -ProgressModel::kBandWidth) m.tick();
    const int second = m.move2_left();
    m.tick();
    EXPECT_EQ(m.move_left(), second + ProgressModel::kBandWidth - ProgressModel::kOverlap);
    auto lay = ProgressModel::layout_for(8655);
    EXPECT_EQ(lay.height, 495);
    EXPECT_EQ(lay.value_width, 8655 - 180 - 200);
    EXPECT_EQ(lay.percent_left, 8655 - 160);
}

TEST(Progress, busy_counter_never_reaches_the_completion_value_while_work_runs)
{
    long long v = 0;
    for (int i = 0; i < 1000; ++i) v = busy_tick(v, 100);
    EXPECT_EQ(v, 99);
}

TEST(WindowHelpers, menu_commands_centre_on_outer_width_with_75_twips_offset)
{
    auto p = menu_center_position(8000, 12000, 3000, 2000);
    EXPECT_FLOAT_EQ(p.left, 4425);
    EXPECT_FLOAT_EQ(p.top, 3000);
}

// One lock per program folder, however the folder is written; a folder of
// its own is not kept out; the lock ends with its holder, also a killed one.
TEST(ProgramFolderLock, one_lock_per_folder_however_written_released_with_its_holder)
{
    qd::test::TempDir dir;
    const fs::path x = dir.path() / "x";
    fs::create_directories(x / "archivi");
    fs::create_directories(dir.path() / "y");
    fs::create_directory_symlink(x, dir.path() / "link");
    using State = ProgramFolderLock::State;
    {
        ProgramFolderLock first(x.string());
        ASSERT_EQ(first.state(), State::Held) << first.reason();
        EXPECT_EQ(first.folder(), fs::canonical(x).string());
        const std::string spellings[] = {x.string(), x.string() + "/", x.string() + "/archivi/..",
                                         (dir.path() / "link").string(), (dir.path() / "link/").string(),
                                         (dir.path() / "x/./archivi/../").string()};
        for (const std::string& s : spellings) {
            ProgramFolderLock again(s);
            EXPECT_EQ(again.state(), State::InUse) << s;
            EXPECT_EQ(again.folder(), first.folder()) << s;
        }
        ProgramFolderLock other((dir.path() / "y").string());
        EXPECT_EQ(other.state(), State::Held) << "another folder runs beside it";
    }
    EXPECT_EQ(ProgramFolderLock(x.string()).state(), State::Held) << "released when its holder ends";

    // A process that takes the lock and is killed: the next start is not kept out.
    int ready[2];
    ASSERT_EQ(::pipe(ready), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ProgramFolderLock held(x.string());
        const char c = held.state() == State::Held ? 'y' : 'n';
        (void)!::write(ready[1], &c, 1);
        for (;;) ::pause();
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    EXPECT_EQ(c, 'y');
    EXPECT_EQ(ProgramFolderLock((dir.path() / "link").string()).state(), State::InUse);
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(ready[0]);
    ::close(ready[1]);
    EXPECT_EQ(ProgramFolderLock(x.string()).state(), State::Held);
}

// The lock is the folder's own: no file deleted, replaced or made in the
// folder lets a second holder in beside the first.
TEST(ProgramFolderLock, nothing_deleted_or_replaced_in_the_folder_lets_a_second_holder_in)
{
    qd::test::TempDir dir;
    const fs::path x = dir.path() / "x";
    fs::create_directories(x / "archivi");
    ProgramFolderLock first(x.string());
    ASSERT_EQ(first.state(), ProgramFolderLock::State::Held) << first.reason();
    for (const fs::directory_entry& e : fs::directory_iterator(x))
        if (e.is_regular_file()) fs::remove(e.path());
    write_bytes(x / "quadrivo.lck", "");
    EXPECT_EQ(ProgramFolderLock(x.string()).state(), ProgramFolderLock::State::InUse);
    EXPECT_EQ(FolderLock(x.string()).state(), FolderLock::State::InUse);
}

// The archive folder a program uses, however it is named (a link in the
// program folder, its target, a link to the program folder), has one user at
// a time: an apply is kept out while the program runs, and so is a program
// on another program folder whose archive folder leads there. The program's
// own updates of it go through its lock, one at a time.
TEST(ProgramFolderLock, the_archive_folder_is_held_by_its_canonical_path)
{
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "program", q = dir.path() / "other", elsewhere = dir.path() / "store" / "arch";
    fs::create_directories(p);
    fs::create_directories(q);
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, p / "archivi");
    fs::create_directory_symlink(elsewhere, q / "archivi");
    fs::create_directory_symlink(p, dir.path() / "link");
    using State = ProgramFolderLock::State;
    {
        ProgramFolderLock running(p.string());
        ASSERT_EQ(running.state(), State::Held) << running.reason();
        EXPECT_TRUE(running.holds_archive_folder());
        EXPECT_EQ(running.archive_folder(), fs::canonical(elsewhere).string());
        for (const fs::path& named : {p / "archivi", elsewhere, dir.path() / "link" / "archivi" / "",
                                      elsewhere / ".." / "arch"})
            EXPECT_EQ(FolderLock(named.string()).state(), FolderLock::State::InUse) << named;
        {
            const qd::db::FolderStepLock update((p / "archivi").string());
            EXPECT_FALSE(update.held_elsewhere()) << "the program's own update";
            EXPECT_TRUE(qd::db::FolderStepLock(elsewhere.string()).held_elsewhere()) << "one update at a time";
        }
        EXPECT_FALSE(qd::db::FolderStepLock(elsewhere.string()).held_elsewhere());
        ProgramFolderLock beside(q.string());
        EXPECT_EQ(beside.state(), State::ArchivesInUse) << "a program folder of its own sharing the archives";
        EXPECT_EQ(FolderLock(q.string()).state(), FolderLock::State::Held) << "the refused start holds nothing";
    }
    // Without the program, an update takes the folder by a lock of its own.
    const qd::db::FolderStepLock update(elsewhere.string());
    EXPECT_FALSE(update.held_elsewhere());
    EXPECT_EQ(FolderLock(elsewhere.string()).state(), FolderLock::State::InUse);
}

// The program writes only the archive folder it holds. While it runs,
// "archivi" is re-pointed to another folder, or renamed with a copy made in
// its place: the new folder is not held (an apply may write it), and none of
// the program's writes by its archive folder (an archive saved, a list
// written) reaches it: they go to the folder held, or are refused with a
// reason told to the user.
TEST(ProgramFolderLock, the_program_writes_only_the_archive_folder_it_holds)
{
    struct Case {
        const char* what;
        bool linked;  // "archivi" a link re-pointed, else renamed and copied
    };
    for (const Case c : {Case{"archivi re-pointed (ln -sfn)", true}, Case{"archivi renamed and copied", false}}) {
        qd::test::TempDir dir;
        const fs::path p = dir.path() / "program", first = dir.path() / "a1", second = dir.path() / "a2";
        fs::create_directories(p);
        if (c.linked) {
            fs::create_directories(first);
            fs::create_directory_symlink(first, p / "archivi");
        } else {
            fs::create_directories(p / "archivi");
        }
        const fs::path held = c.linked ? first : p / "archivi";
        {
            qd::db::Database db = qd::db::Database::create(held / "ca0001.mdb");
            db.execute("CREATE TABLE t (x INTEGER)");
            db.execute("INSERT INTO t VALUES (1)");
        }
        if (c.linked) fs::copy(first, second);
        ProgramFolderLock running(p.string());
        ASSERT_EQ(running.state(), ProgramFolderLock::State::Held) << running.reason();
        mod_var::program_folder = p.string();
        mod_var::start_main_program_files();
        const std::string archives = mod_var::archive_folder;
        // What another program does to the program folder meanwhile.
        if (c.linked) {
            fs::remove(p / "archivi");
            fs::create_directory_symlink(second, p / "archivi");
        } else {
            fs::rename(p / "archivi", p / "archivi.old");
            fs::copy(p / "archivi.old", p / "archivi", fs::copy_options::recursive);
        }
        const fs::path fresh = c.linked ? second : p / "archivi";
        EXPECT_EQ(FolderLock(fresh.string()).state(), FolderLock::State::Held) << c.what << ": not held by the program";
        const auto before = folder_snapshot(fresh);
        int refused = 0;
        const auto write = [&](const std::function<void()>& w) {
            try {
                w();
            } catch (const qd::FileError& e) {
                EXPECT_EQ(e.kind(), qd::FileErrorKind::NotHeld) << c.what << ": " << e.what();
                EXPECT_FALSE(qd::file_error_reason(e).italian.empty());
                ++refused;
            }
        };
        write([&] {
            qd::db::Database db = qd::db::Database::open(archives + "ca0001.mdb");
            db.execute("INSERT INTO t VALUES (2)");
        });
        write([&] { qd::rt::write_file_atomic(archives + "list.dat", "\"x\"\r\n"); });
        write([&] { qd::db::Database::create(archives + "tmp.mdb"); });
        EXPECT_TRUE(folder_snapshot(fresh) == before) << c.what << ": the new folder was written";
        if (c.linked) {
            // The folder held takes the writes.
            EXPECT_EQ(refused, 0) << c.what;
            qd::db::Database db = qd::db::Database::open(first / "ca0001.mdb", {.read_only = true});
            EXPECT_EQ(db.scalar("SELECT count(*) FROM t").integer(), 2) << c.what;
        } else {
            EXPECT_EQ(refused, 3) << c.what;
        }
    }
}

// A program does not start while an apply holds its archive folder, and
// holds nothing then; a program's first start makes its archive folder and
// holds it.
TEST(ProgramFolderLock, an_apply_keeps_a_program_out_of_its_archive_folder)
{
    qd::test::TempDir dir;
    const fs::path p = dir.path() / "program", elsewhere = dir.path() / "store" / "arch";
    fs::create_directories(p);
    fs::create_directories(elsewhere);
    fs::create_directory_symlink(elsewhere, p / "archivi");
    fs::create_directory_symlink(p, dir.path() / "link");
    using State = ProgramFolderLock::State;
    {
        FolderLock apply((dir.path() / "link" / "archivi").string());
        ASSERT_EQ(apply.state(), FolderLock::State::Held) << apply.reason();
        ProgramFolderLock start(p.string());
        EXPECT_EQ(start.state(), State::ArchivesInUse);
        EXPECT_FALSE(start.holds_archive_folder());
        EXPECT_EQ(FolderLock(p.string()).state(), FolderLock::State::Held) << "the refused start holds nothing";
    }
    EXPECT_EQ(ProgramFolderLock(p.string()).state(), State::Held);

    // A program folder without its archive folder, where no program ran: the
    // start makes it and holds it.
    const fs::path fresh = dir.path() / "fresh";
    fs::create_directories(fresh);
    ProgramFolderLock first_start(fresh.string());
    EXPECT_EQ(first_start.state(), State::Held);
    EXPECT_TRUE(fs::is_directory(fresh / "archivi"));
    EXPECT_TRUE(first_start.holds_archive_folder());
    EXPECT_EQ(FolderLock((fresh / "archivi").string()).state(), FolderLock::State::InUse);
}

// A folder that does not exist cannot be locked, and says why; a read-only
// folder is locked like any other.
TEST(ProgramFolderLock, a_missing_folder_is_unavailable_with_its_reason_a_read_only_one_is_locked)
{
    qd::test::TempDir dir;
    {
        FolderLock missing((dir.path() / "nowhere").string());
        EXPECT_EQ(missing.state(), FolderLock::State::Unavailable);
        EXPECT_NE(missing.reason().find("nowhere"), std::string::npos) << missing.reason();
    }
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a read-only file system needs root";
    const fs::path ro = dir.path() / "ro";
    fs::create_directories(ro);
    if (std::system(("mount -t tmpfs -o ro,size=64k tmpfs '" + ro.string() + "' 2>/dev/null").c_str()) != 0)
        GTEST_SKIP() << "no tmpfs can be mounted here";
    {
        ProgramFolderLock first(ro.string());
        ProgramFolderLock second(ro.string());
        EXPECT_EQ(first.state(), ProgramFolderLock::State::Held) << first.reason();
        EXPECT_EQ(second.state(), ProgramFolderLock::State::InUse);
        EXPECT_FALSE(first.holds_archive_folder()) << "no archive folder can be made there";
    }
    std::system(("umount '" + ro.string() + "'").c_str());
}
