// The files the start and the windows write in the program folder, reached
// as the user reaches them:
//  - links named like a file's temporary copy ("list.dat.tmp" in
//    "archivi", "lang.tmp" beside the program), each leading to a user's
//    file outside the program folder: the start and each window that
//    replaces such a file write it whole all the same, as a file of its own,
//    and nothing outside the program folder changes;
//  - list3.dat, written by the start in the order the Formula 1 windows
//    show it, is neither written nor tried by those windows.
// Each case runs in a process of its own (see CMakeLists.txt).
#include <QtTest>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/list_view.h"
#include "tests/support/crash_points.h"
#include "tests/support/test_support.h"
#include "tests/walks/walk_harness.h"

using qd::walks::Walk;
namespace fs = std::filesystem;

namespace {

constexpr const char* kUsersFile = "a user's file, never to be written by the program";

// The files of a folder and its subfolders, path -> bytes.
std::map<std::string, std::string> files_under(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& e : fs::recursive_directory_iterator(folder))
        if (e.is_regular_file()) out[fs::relative(e.path(), folder).string()] = qd::rt::read_file_bytes(e.path().string());
    return out;
}

// What the user does in a case, once the links stand.
using Steps = std::function<void(Walk&)>;

struct LinkCase {
    const char* name;
    // The links, by their path in the program folder, each to a file of its
    // own outside it.
    std::vector<const char*> links;
    // Made before the start (else once the program runs).
    bool before_start;
    // What changes behind the program's back before the links are made, so
    // that the files are due to be written (an archive added, a file gone).
    std::function<void(const fs::path& program)> change;
    Steps steps;
    // The files written anew, in the program folder.
    std::vector<const char*> written;
};

void remove_files(const fs::path& program, std::initializer_list<const char*> names)
{
    for (const char* name : names) fs::remove(program / name);
}

const LinkCase kLinkCases[] = {
    {"start",
     {"archivi/list.dat.tmp", "archivi/list2.dat.tmp", "archivi/list3.dat.tmp", "archivi/list_day.dat.tmp",
      "archivi/hnd.dat.tmp", "lang.tmp"},
     true,
     [](const fs::path& program) {
         remove_files(program, {"archivi/list.dat", "archivi/list2.dat", "archivi/list3.dat", "archivi/list_day.dat",
                                "archivi/hnd.dat", "lang"});
     },
     [](Walk&) {},
     {"archivi/list.dat", "archivi/list2.dat", "archivi/list3.dat", "archivi/list_day.dat", "archivi/hnd.dat",
      "lang"}},
    {"cup archive window",
     {"archivi/list2.dat.tmp"},
     false,
     [](const fs::path& program) {
         qd::archives::create_cup_archive((program / "archivi").string() + "/", "Coppa Italia", "2019/2020");
     },
     [](Walk& walk) {
         walk.step("Archivi > Creazione e Gestione Competizioni");
         walk.menu("Archivi > Creazione e Gestione Competizioni");
         qd::ui::Form* cup = walk.window("Form_coppa");
         if (!walk.check(cup, "the cup archive window opens")) return;
         auto* list = cup->findChild<qd::ui::ListView*>("ListView1");
         walk.check(list && list->count() == 2, "both cups are listed");
         walk.click(cup, "Esci");
     },
     {"archivi/list2.dat"}},
    {"formula1 archive window",
     {"archivi/list3.dat.tmp"},
     false,
     [](const fs::path& program) {
         qd::archives::create_f1_archive((program / "archivi").string() + "/",
                                         {"Motomondiale - MotoGP", std::nullopt, "2012"});
     },
     [](Walk& walk) {
         walk.step("Archivi > Gestione Archivi Formula 1 e Motomondiale");
         walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
         qd::ui::Form* f1 = walk.window("Form_f1");
         if (!walk.check(f1, "the Formula 1 archive window opens")) return;
         auto* list = f1->findChild<qd::ui::ListView*>("ListView1");
         walk.check(list && list->count() == 2, "both championships are listed");
         walk.click(f1, "cmdesci");
     },
     {"archivi/list3.dat"}},
    {"handicap",
     {"archivi/hnd.dat.tmp"},
     false,
     {},
     [](Walk& walk) {
         walk.step("File > Configurazione Handicap, another value, Conferma");
         walk.menu("File > Configurazione Handicap");
         qd::ui::Form* handicap = walk.window("Form_handicap");
         if (!walk.check(handicap, "the handicap window opens")) return;
         walk.choose(walk.control(handicap, "Combo1"), "2");
         walk.click(handicap, "cmdconferma");
     },
     {"archivi/hnd.dat"}},
    {"maximum payable win",
     {"archivi/maxsc.dat.tmp"},
     false,
     {},
     [](Walk& walk) {
         walk.step("Gestione Scommesse > Calcio, CALCOLO");
         walk.menu("Gestione Scommesse > Calcio");
         qd::ui::Form* chooser = walk.window("Form_scelta_camp");
         if (!walk.check(chooser, "the analysis chooser opens")) return;
         walk.click(chooser, "Option1_0");
         walk.click(chooser, "cmdconferma_camp");
         qd::ui::Form* bet = walk.window("frmquadrivo");
         if (!walk.check(bet, "the betting window opens")) return;
         walk.step("another maximum payable win");
         walk.choose(walk.control(bet, "cmbvinmax"), "25.000,00");
         walk.click(bet, "cmdesci");
     },
     {"archivi/maxsc.dat"}},
    {"league creation",
     {"archivi/list.dat.tmp", "archivi/list_day.dat.tmp", "archivi/~create-ca0003.mdb.tmp"},
     false,
     {},
     [](Walk& walk) {
         walk.step("Archivi > Creazione Campionato, Italy A 2019/2020, Crea");
         walk.menu("Archivi > Creazione Campionato");
         qd::ui::Form* league = walk.window("frmcampionati");
         if (!walk.check(league, "the league window opens for a creation")) return;
         walk.choose(walk.control(league, "cmbserie"), "Italy A");
         walk.choose(walk.control(league, "Cmbstagione"), "2019/2020");
         walk.click(league, "Command1");
         if (qd::ui::Form* shown = walk.window("frmcampionati")) walk.click(shown, "Command4");
     },
     {"archivi/list.dat", "archivi/list_day.dat", "archivi/ca0003.mdb"}},
};

// list3.dat's identity and bytes: equal when nothing replaced or changed it.
struct FileState {
    std::string bytes;
    ino_t inode = 0;
    bool operator==(const FileState&) const = default;
    static FileState of(const fs::path& p)
    {
        FileState s;
        struct stat st {};
        if (::lstat(p.c_str(), &st) == 0) s.inode = st.st_ino;
        s.bytes = qd::rt::read_file_bytes(p.string());
        return s;
    }
};

}  // namespace

class StartFilesWalk : public QObject {
    Q_OBJECT
private slots:
    void a_link_named_like_a_temporary_copy_is_never_followed_data()
    {
        QTest::addColumn<int>("which");
        for (std::size_t i = 0; i < std::size(kLinkCases); ++i)
            QTest::newRow(kLinkCases[i].name) << static_cast<int>(i);
    }
    void a_link_named_like_a_temporary_copy_is_never_followed()
    {
        QFETCH(int, which);
        const LinkCase& c = kLinkCases[which];
        Walk walk(QString("links_") + c.name);
        if (!walk.has_archives()) QSKIP("shared match data missing");
        // A folder of the user's own, outside the program folder.
        const qd::test::TempDir users;
        const fs::path outside = users.path();
        const auto plant = [&] {
            if (c.change) c.change(walk.folder());
            int n = 0;
            for (const char* link : c.links) {
                const fs::path target = outside / ("file" + std::to_string(++n));
                std::ofstream(target, std::ios::binary) << kUsersFile;
                fs::create_symlink(target, walk.folder() / link);
            }
        };
        if (c.before_start) plant();
        walk.start();
        if (!c.before_start) plant();
        const auto users_files = files_under(outside);
        c.steps(walk);
        walk.step("the files written, the user's files as they were");
        for (const char* name : c.written) {
            const fs::path file = walk.folder() / name;
            walk.check(fs::is_regular_file(fs::symlink_status(file)), "written as a file of its own", name);
            std::error_code ec;
            walk.check(fs::exists(file, ec) && qd::rt::read_file_bytes(file.string()) != kUsersFile,
                       "holds what the program wrote", name);
        }
        for (const char* link : c.links)
            walk.check(!fs::is_symlink(fs::symlink_status(walk.folder() / link)), "the link is gone", link);
        walk.check(files_under(outside) == users_files, "no file outside the program folder changed");
        walk.check(fs::directory_iterator(outside) != fs::directory_iterator() &&
                       std::distance(fs::directory_iterator(outside), fs::directory_iterator()) ==
                           static_cast<std::ptrdiff_t>(c.links.size()),
                   "no file was made outside the program folder");
        WALK_FINISH(walk);
    }

    // Two championships whose order by name (Motomondiale before Formula 1)
    // differs from their order by season (2011 before 2010): the start
    // writes list3.dat in the order the Formula 1 windows show it, and the
    // archive window, its creation window and the grand prix picker then
    // read it without writing it, nor trying to.
    void list3_stays_as_the_start_wrote_it()
    {
        Walk walk("list3_as_the_start_wrote_it");
        if (!walk.has_archives()) QSKIP("shared match data missing");
        const fs::path archivi = walk.folder() / "archivi";
        qd::archives::create_f1_archive(archivi.string() + "/", {"Motomondiale - MotoGP", std::nullopt, "2010"});
        walk.start();
        const fs::path list3 = archivi / "list3.dat";
        const FileState written = FileState::of(list3);
        walk.check(written.bytes.find("f10001.mdb") < written.bytes.find("f10002.mdb"),
                   "the newer season first", QString::fromStdString(written.bytes));
        const qd::test::WriteAttempts attempts(archivi);

        walk.step("Archivi > Gestione Archivi Formula 1 e Motomondiale");
        walk.menu("Archivi > Gestione Archivi Formula 1 e Motomondiale");
        qd::ui::Form* f1 = walk.window("Form_f1");
        WALK_REQUIRE(walk, f1, "the Formula 1 archive window opens");
        auto* list = f1->findChild<qd::ui::ListView*>("ListView1");
        walk.check(list && list->count() == 2 && list->ListItems(1)->Text() == "Formula 1",
                   "the newer season listed first");
        walk.step("Crea Nuovo Campionato, Annulla");
        walk.click(f1, "cmdnuovacomp");
        if (qd::ui::Form* created = walk.window("Form_f1a")) walk.click(created, "Command1");
        if (qd::ui::Form* shown = walk.window("Form_f1")) walk.click(shown, "cmdesci");
        walk.step("Gestione Scommesse > Formula 1 e Motomondiale, Annulla");
        walk.menu("Gestione Scommesse > Formula 1 e Motomondiale");
        if (qd::ui::Form* picker = walk.window("Form_f1e")) walk.click(picker, "cmdannulla");

        walk.step("list3.dat as the start wrote it");
        QStringList tried;
        for (const std::string& call : attempts.calls())
            if (call.find("list3") != std::string::npos) tried << QString::fromStdString(call);
        walk.check(tried.isEmpty(), "no write of list3.dat is tried", tried.join(", "));
        walk.check(FileState::of(list3) == written, "list3.dat is the file the start wrote");
        WALK_FINISH(walk);
    }
};

QTEST_MAIN(StartFilesWalk)
#include "start_files_walk_test.moc"
