// Newer seasons through the program's own update: update files the maker
// makes (as "quadrivo-maker update" does), served by a local server, fetched
// and applied by the main window's update command, on an archive folder the
// first start laid out from shipped seasons. Each season goes to the archive
// that holds its competition and season, or to one of its own; no other
// archive changes.
#include "archives/catalogue_build.h"
#include "archives/league_database.h"
#include "platform/db/db.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/ui/MDIForm1.h"
#include "tests/support/file_server.h"
#include "tests/support/program_language.h"
#include "tests/update/update_fixture.h"
#include "update/maker/maker.h"
#include "update/ui/update_wiring.h"
#include "update/update_apply.h"

#include <QFile>
#include <QProcess>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>

#include <unistd.h>
#include <map>
#include <tuple>

namespace fs = std::filesystem;
using namespace qd;

namespace {

using qd::test::FileServer;

const fs::path shipped_seasons = QD_SEASONS_DIR;
const fs::path test_data = QD_UPDATE_TEST_DATA;

std::vector<fs::path> season_files(const std::string& season, const std::vector<std::string>& stems)
{
    std::vector<fs::path> out;
    for (const std::string& s : stems) out.push_back(shipped_seasons / season / (s + ".json"));
    return out;
}

const std::vector<std::string> leagues = {"it.1", "it.2", "en.1", "es.1", "fr.1", "de.1"};

// What an archive holds: its kind, competition and season.
using Season = std::tuple<std::string, std::string, std::string>;  // prefix, series, season

std::map<Season, std::vector<std::string>> seasons_of(const fs::path& folder)
{
    const archives::CatalogueScan scan = archives::scan_archive_folder(folder.string());
    std::map<Season, std::vector<std::string>> out;
    for (const auto& r : scan.leagues) out[{"ca", r.desc.serie.value_or(""), r.desc.stagione.value_or("")}].push_back(r.file_name);
    for (const auto& r : scan.cups) out[{"cl", r.desc.serie.value_or(""), r.desc.stagione.value_or("")}].push_back(r.file_name);
    for (const auto& r : scan.f1) out[{"f1", r.desc.serie.value_or(""), r.desc.stagione.value_or("")}].push_back(r.file_name);
    return out;
}

// Every archive of a folder with its bytes.
std::map<std::string, std::string> archive_bytes(const fs::path& folder)
{
    std::map<std::string, std::string> out;
    for (const auto& [name, bytes] : test::folder_snapshot(folder))
        if (update::update_archive_kind(name)) out[name] = bytes;
    return out;
}

// The description row and the rows of an archive's main table in their
// order, every field as text but the identifier (an archive's rows replaced
// number on from the rows it held).
std::vector<std::vector<std::string>> rows_of(const fs::path& file)
{
    db::Database d = db::Database::open(file, {.read_only = true});
    const bool league = file.filename().string().starts_with("ca");
    std::vector<std::vector<std::string>> out;
    for (const std::string& sql : {std::string("SELECT * FROM desc"),
                                   std::string("SELECT * FROM ") + (league ? "calendario" : "archivio") + " ORDER BY ID"}) {
        db::Recordset rs = d.open_query(sql);
        for (; !rs.eof(); rs.move_next()) {
            std::vector<std::string> row;
            for (int i = 0; i < rs.field_count(); ++i)
                if (rs.field(i).name() != "ID") row.push_back(rs.value(i).is_null() ? "<null>" : rs.value(i).to_text());
            out.push_back(row);
        }
    }
    return out;
}

// A league season file of which only the matches up to `last` have a result
// (the season in progress), written into `folder`/<its season folder>.
fs::path season_in_progress(const fs::path& file, const fs::path& folder, const QString& last)
{
    QFile in(QString::fromStdString(file.string()));
    if (!in.open(QIODevice::ReadOnly)) return {};
    QJsonObject season = QJsonDocument::fromJson(in.readAll()).object();
    QJsonArray matches = season.value("matches").toArray();
    for (qsizetype i = 0; i < matches.size(); ++i) {
        QJsonObject m = matches[i].toObject();
        if (m.value("date").toString() > last) m.remove("score");
        matches[i] = m;
    }
    season["matches"] = matches;
    const fs::path out = folder / file.parent_path().filename() / file.filename();
    fs::create_directories(out.parent_path());
    QFile o(QString::fromStdString(out.string()));
    if (!o.open(QIODevice::WriteOnly)) return {};
    o.write(QJsonDocument(season).toJson());
    return out;
}

}  // namespace

class UpdateSeasonsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::shared_ptr<ui::ScriptedUiServices> services_;
    std::unique_ptr<ui::ScopedServices> scoped_;
    MDIForm1* main_ = nullptr;
    FileServer server_;
    int programs_ = 0;

    fs::path root() const { return dir_.path().toStdString(); }
    fs::path first_start() const { return root() / "first" / "archivi"; }
    fs::path reference() const { return root() / "reference"; }

    // The update file the maker makes of season files, as "quadrivo-maker
    // update" makes it; `rename` gives a block another name (an update file
    // of another maker).
    QByteArray update_file(const std::vector<fs::path>& files, const std::map<std::size_t, std::string>& rename = {})
    {
        maker::Made made = maker::make_update(files);
        maker::check_update_applies(made);
        for (const auto& [block, name] : rename) made.text.blocks[block].name = name;
        return written(made.text);
    }
    // The update file of `text` as the maker writes it.
    QByteArray written(const update::UpdateText& text)
    {
        const fs::path out = root() / ("quad100-" + std::to_string(++programs_) + ".zlb");
        maker::write_update_file(text, out);
        return QByteArray::fromStdString(rt::read_file_bytes(out.string()));
    }
    // The maker's text of season files dated `date` (dd/mm/yyyy).
    update::UpdateText dated(const std::vector<fs::path>& files, const std::string& date)
    {
        update::UpdateText text = maker::make_update(files).text;
        text.header.date_text = date;
        text.header.date = *rt::parse_date_dmy(date);
        return text;
    }

    // The periodic check of the main window (Timer1) run to its end: whether
    // it shows the notice.
    bool check_shows_notice()
    {
        update::UpdateController* c = update::ui::archive_update_controller();
        if (!c) return false;
        QMetaObject::invokeMethod(main_->Timer1, "timeout");
        if (!QTest::qWaitFor([c] { return c->state() != update::UpdateState::Checking; }, 20000)) return false;
        return !main_->Picture1->isHidden();
    }

    // A program folder whose archive folder is a copy of the first start's;
    // the update command of the main window then works on it.
    fs::path new_program()
    {
        const fs::path program = root() / ("program" + std::to_string(++programs_));
        fs::create_directories(program);
        fs::copy(first_start(), program / "archivi", fs::copy_options::recursive);
        mod_var::program_folder = program.string() + "/";
        update::ui::install_archive_update(*main_, {server_.url(), nullptr});
        return program / "archivi";
    }

    // The user's update command with `body` on the server: the message boxes shown.
    std::vector<ui::ScriptedUiServices::Call> update_command(const QByteArray& body)
    {
        server_.body = body;
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        return services_->calls_of("message_box");
    }

    // The season of the reference folder (the file applied alone) held by one
    // archive of `folder` that was not there before, equal to it.
    void expect_added(const fs::path& folder, const std::map<Season, std::vector<std::string>>& before,
                      const Season& season, const char* what)
    {
        const auto now = seasons_of(folder);
        const auto ref = seasons_of(reference());
        QVERIFY2(ref.count(season) == 1, what);
        QVERIFY2(!before.count(season), what);
        const auto it = now.find(season);
        QVERIFY2(it != now.end() && it->second.size() == 1,
                 qPrintable(QString("%1: %2 %3 not held once").arg(what).arg(QString::fromStdString(std::get<1>(season)),
                                                                             QString::fromStdString(std::get<2>(season)))));
        QVERIFY2(rows_of(folder / it->second[0]) == rows_of(reference() / ref.at(season)[0]), what);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        fs::copy_file(QD_LANG_MDB, root() / "lang.mdb");
        services_ = std::make_shared<ui::ScriptedUiServices>();
        scoped_ = std::make_unique<ui::ScopedServices>(services_);
        ui::set_program_folder(dir_.path());
        mod_var::reload_translations();
        mod_var::language_step(root().string());
        mod_var::program_folder = root().string() + "/";
        mod_var::start_main_program_files();
        main_ = new MDIForm1();
        main_->load();
        main_->show();
        QVERIFY(QTest::qWaitForWindowExposed(main_));

        // The first start of a program that ships fewer seasons (the
        // 2023/24 leagues and the 2019/20 Champions League): their update
        // file beside the program, laid out in an empty archive folder.
        const fs::path first = root() / "first";
        fs::create_directories(first / "seasons");
        std::vector<fs::path> shipped = season_files("2023-24", {"it.1", "en.1", "es.1", "fr.1", "de.1"});
        shipped.push_back(shipped_seasons / "2019-20" / "uefa.cl.json");
        maker::write_update_file(maker::make_update(shipped).text, first / "seasons" / "quad100.zlb");
        QCOMPARE(int(maker::lay_out_shipped_seasons(first).outcome), int(maker::Layout::LaidOut));
        QCOMPARE(seasons_of(first_start()).size(), std::size_t(6));

        // Each newer season applied alone to an empty folder by the maker:
        // what the update must hold.
        fs::create_directories(reference());
        std::vector<fs::path> newer = season_files("2024-25", leagues);
        newer.push_back(test_data / "2024-25" / "uefa.cl.json");
        maker::apply_to_archive_folder(reference().string(), maker::make_update(newer));
    }

    void cleanupTestCase() { delete main_; }

    void newer_seasons_are_added_each_as_its_own_and_every_held_season_is_kept_data()
    {
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("named_as_held");  // the block named as the archive of another season
        QTest::newRow("one newer league season") << QStringList{"2024-25/de.1"} << false;
        QTest::newRow("a current-form Champions League season") << QStringList{"cl"} << false;
        QTest::newRow("several newer league seasons")
            << QStringList{"2024-25/it.1", "2024-25/it.2", "2024-25/en.1", "2024-25/es.1", "2024-25/fr.1",
                           "2024-25/de.1"}
            << false;
        QTest::newRow("a season named as the archive of another season") << QStringList{"2024-25/de.1"} << true;
    }
    void newer_seasons_are_added_each_as_its_own_and_every_held_season_is_kept()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, named_as_held);
        const QByteArray what = QTest::currentDataTag();
        std::vector<fs::path> paths;
        for (const QString& f : files)
            paths.push_back(f == "cl" ? test_data / "2024-25" / "uefa.cl.json"
                                      : shipped_seasons / (f.toStdString() + ".json"));
        const fs::path folder = new_program();
        const auto before = seasons_of(folder);
        const auto held = archive_bytes(folder);
        std::map<std::size_t, std::string> rename;
        if (named_as_held) rename[0] = before.at({"ca", "GE1", "2023/2024"})[0];
        const auto boxes = update_command(update_file(paths, rename));
        QVERIFY2(boxes.empty(), qPrintable(boxes.empty() ? QString() : boxes[0].text));

        // Every archive held before is as it was, byte for byte.
        const auto now = archive_bytes(folder);
        for (const auto& [name, bytes] : held) QVERIFY2(now.count(name) && now.at(name) == bytes, name.c_str());
        QCOMPARE(now.size(), held.size() + paths.size());
        // Each season of the update is held once, equal to its file.
        const auto ref = seasons_of(reference());
        for (const fs::path& p : paths) {
            const maker::Made m = maker::make_update({p});
            const auto& b = m.text.blocks[0];
            expect_added(folder, before, {b.name.substr(0, 2), b.series, b.season}, what.constData());
        }
        QCOMPARE(seasons_of(folder).size(), before.size() + paths.size());
        // lstupd holds the update's date (newer than the shipped seasons').
        const std::string date = maker::make_update(paths).text.header.date_text;
        QCOMPARE(rt::read_file_bytes((folder / "lstupd").string()), date + "\r\n");
        QCOMPARE(main_->mnuaggiorna->text(),
                 QString::fromStdString("Aggiorna Archivi &on Line   (Ultimo Agg. " + date + ")"));
    }

    void a_second_update_of_a_season_in_progress_replaces_that_season_and_nothing_else()
    {
        const fs::path file = shipped_seasons / "2024-25" / "de.1.json";
        const fs::path partial = season_in_progress(file, root() / "in-progress", "2025-02-01");
        QVERIFY(!partial.empty());
        const fs::path folder = new_program();
        QVERIFY(update_command(update_file({partial})).empty());
        const Season season{"ca", "GE1", "2024/2025"};
        const auto after_first = seasons_of(folder);
        QCOMPARE(after_first.at(season).size(), std::size_t(1));
        const std::string name = after_first.at(season)[0];
        const auto full = rows_of(reference() / seasons_of(reference()).at(season)[0]);
        QVERIFY(rows_of(folder / name) != full);  // fewer results
        auto held = archive_bytes(folder);
        held.erase(name);

        // More results: the same archive is replaced, nothing else changes.
        QVERIFY(update_command(update_file({file})).empty());
        QVERIFY(rows_of(folder / name) == full);
        QVERIFY(seasons_of(folder) == after_first);
        auto now = archive_bytes(folder);
        now.erase(name);
        QVERIFY(now == held);
    }

    void a_season_the_user_created_is_replaced_and_the_users_other_seasons_are_kept()
    {
        const fs::path folder = new_program();
        // As the league window creates them: the same league and season,
        // another season of it, another league of the same season.
        const std::string same =
            archives::creazione_campionato(folder.string(), {"GE1", "2024/2025", 18, 34}).file_name;
        const std::string other_season =
            archives::creazione_campionato(folder.string(), {"GE1", "2021/2022", 18, 34}).file_name;
        const std::string other_league =
            archives::creazione_campionato(folder.string(), {"UK1", "2024/2025", 20, 38}).file_name;
        const auto before = seasons_of(folder);
        auto held = archive_bytes(folder);
        held.erase(same);

        const fs::path file = shipped_seasons / "2024-25" / "de.1.json";
        QVERIFY(update_command(update_file({file})).empty());
        const Season season{"ca", "GE1", "2024/2025"};
        QVERIFY(seasons_of(folder) == before);  // nothing added
        QVERIFY(rows_of(folder / same) == rows_of(reference() / seasons_of(reference()).at(season)[0]));
        auto now = archive_bytes(folder);
        now.erase(same);
        QVERIFY(now == held);
        QVERIFY(held.count(other_season) && held.count(other_league));
    }

    // An update dated after today leaves today in lstupd; the check then
    // knows the update applied, also when applied twice, and still announces
    // a later one.
    void an_update_dated_after_today_is_announced_no_more_once_applied_data()
    {
        QTest::addColumn<QString>("served");  // the date of the update served after it
        QTest::addColumn<bool>("notice");
        const rt::Date yesterday = rt::from_serial(rt::to_serial(rt::today()) - 1);
        QTest::newRow("the update just applied") << "01/01/2031" << false;
        QTest::newRow("a later update") << "02/01/2031" << true;
        QTest::newRow("an update of an earlier day") << QString::fromStdString(rt::format_dmy(yesterday)) << false;
    }
    void an_update_dated_after_today_is_announced_no_more_once_applied()
    {
        QFETCH(QString, served);
        QFETCH(bool, notice);
        const std::vector<fs::path> files = {shipped_seasons / "2024-25" / "de.1.json"};
        const QByteArray future = written(dated(files, "01/01/2031"));
        const fs::path folder = new_program();
        const std::string today = rt::format_dmy(rt::today());
        for (int round = 1; round <= 2; ++round) {
            QVERIFY(update_command(future).empty());
            QCOMPARE(rt::read_file_bytes((folder / "lstupd").string()), today + "\r\n");
            QCOMPARE(main_->mnuaggiorna->text(),
                     QString::fromStdString("Aggiorna Archivi &on Line   (Ultimo Agg. " + today + ")"));
            QVERIFY2(!check_shows_notice(), qPrintable(QString("applied %1 time(s)").arg(round)));
        }
        server_.body = written(dated(files, served.toStdString()));
        QCOMPARE(check_shows_notice(), notice);
        main_->Picture1->hide();
    }

    // A full disk under the archive folder (a write of the update found no
    // room): the user is told so in the interface language, every file of
    // the folder is as it was and no working file is left.
    void a_full_disk_is_told_as_such_and_changes_nothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("step");
        QTest::addColumn<QString>("message");
        const QString italian =
            QString::fromUtf8("La cartella degli archivi non può essere scritta: il disco è pieno. Nessun archivio è "
                              "stato modificato.");
        const QString english = "The archive folder cannot be written: the disk is full. No archive has been changed.";
        QTest::newRow("italiano, the first archive copied") << "italiano" << int(update::ApplyStep::Stage) << italian;
        QTest::newRow("italiano, the record written") << "italiano" << int(update::ApplyStep::Mark) << italian;
        QTest::newRow("inglese, a block stored") << "inglese" << int(update::ApplyStep::Fill) << english;
        QTest::newRow("inglese, an archive kept aside") << "inglese" << int(update::ApplyStep::Backup) << english;
    }
    void a_full_disk_is_told_as_such_and_changes_nothing()
    {
        QFETCH(QString, language);
        QFETCH(int, step);
        QFETCH(QString, message);
        const fs::path folder = new_program();
        // The write at `step` finds no room, as the file layer reports it.
        update::ui::install_archive_update(
            *main_, {server_.url(), nullptr, update::standard_archive_creators(),
                     [step, folder](update::ApplyStep s, int) {
                         if (int(s) == step)
                             throw fs::filesystem_error("write", folder,
                                                        std::make_error_code(std::errc::no_space_on_device));
                     }});
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        // A season held (replaced, so kept aside) and a new one.
        const QByteArray file = update_file({shipped_seasons / "2023-24" / "de.1.json", shipped_seasons / "2024-25" / "de.1.json"});
        const auto before = test::folder_snapshot(folder);
        const auto boxes = update_command(file);
        main_->mnuItaliano_Click();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, message);
        QVERIFY(test::folder_snapshot(folder) == before);
    }

    // The same on a real small file system: at every size the update either
    // fits or says the disk is full, and the folder is wholly old or new.
    void a_full_disk_of_any_size_is_told_as_such_and_leaves_the_folder_old_or_new()
    {
        if (::geteuid() != 0) QSKIP("mounting a small file system needs root");
        const fs::path mount = root() / "small";
        fs::create_directories(mount);
        const QString target = QString::fromStdString(mount.string());
        const auto mounted = [&](int kib) {
            return QProcess::execute("mount", {"-t", "tmpfs", "-o", QString("size=%1k").arg(kib), "tmpfs", target}) == 0;
        };
        if (!mounted(64)) QSKIP("no tmpfs can be mounted here");
        QProcess::execute("umount", {target});
        const QString headline =
            QString::fromUtf8("La cartella degli archivi non può essere scritta: il disco è pieno. Nessun archivio è "
                              "stato modificato.");
        const QByteArray file = update_file({shipped_seasons / "2023-24" / "de.1.json", shipped_seasons / "2024-25" / "de.1.json"});
        // The folder's pages, and a few for the working files.
        std::uintmax_t held = 0;
        for (const auto& e : fs::directory_iterator(first_start())) held += (fs::file_size(e.path()) + 4095) / 4096 * 4;
        const int from = int(held) + 16;
        const QString unfinished = QString::fromUtf8("Gli archivi sono stati aggiornati, ma un passo successivo non è riuscito:");
        int told = 0, unfinished_sizes = 0;
        bool fitted = false;
        for (int kib = from; !fitted && kib < from + 4096; kib += 4) {
            QVERIFY(mounted(kib));
            const fs::path folder = mount / "archivi";
            fs::copy(first_start(), folder, fs::copy_options::recursive);
            mod_var::program_folder = mount.string() + "/";
            update::ui::install_archive_update(*main_, {server_.url(), nullptr});
            const auto before = test::folder_snapshot(folder);
            const auto boxes = update_command(file);
            const QByteArray size = QByteArray::number(kib) + " KiB";
            if (boxes.empty()) {
                fitted = true;
            } else if (boxes.size() == 1 && boxes[0].text.startsWith(unfinished)) {
                // The archives replaced, lstupd or a list without room: the
                // record stays for the next start (the folder is wholly new).
                QVERIFY2(boxes[0].text.contains(QString::fromUtf8("non scritto: il disco è pieno")),
                         qPrintable(size + ": " + boxes[0].text));
                QVERIFY2(fs::exists(folder / "updstep"), size.constData());
                fs::remove(folder / "updstep");
                ++unfinished_sizes;
            } else {
                QVERIFY2(boxes.size() == 1, size.constData());
                QVERIFY2(boxes[0].text.startsWith(headline), qPrintable(size + ": " + boxes[0].text));
                QVERIFY2(test::folder_snapshot(folder) == before, size.constData());
                ++told;
            }
            for (const char* name : {"tmp100.zlb", "tmp100.dat", "quad100.zlb", "updstep"})
                QVERIFY2(!fs::exists(folder / name), (size + ": " + name).constData());
            fs::remove_all(folder);
            QProcess::execute("umount", {target});
        }
        qInfo("from %d KiB: %d sizes told the disk is full, %d left the update to finish, then it fitted", from, told,
              unfinished_sizes);
        QVERIFY(fitted);
        QVERIFY(told > 0);
    }

    // One season twice in a file refuses the whole update, naming both
    // blocks (also when one writes the season short), in the user's language.
    void a_file_holding_one_season_twice_is_refused_naming_both_blocks_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("season");  // the second block's season
        QTest::addColumn<QString>("message");
        QTest::newRow("italiano") << "italiano" << "2024/2025"
                                  << QString::fromUtf8("Il file di aggiornamento non è valido: nessun archivio è stato "
                                                       "modificato.\n\nblocco %1 (riga %2): GE1 2024/2025 compare due "
                                                       "volte, anche nel blocco %3 (riga %4)");
        QTest::newRow("inglese, written short") << "inglese" << "2024/25"
                                                << QString("The update file is not valid: no archive has been "
                                                           "changed.\n\nblock %1 (line %2): GE1 2024/25 comes twice, "
                                                           "also in block %3 (line %4)");
    }
    void a_file_holding_one_season_twice_is_refused_naming_both_blocks()
    {
        QFETCH(QString, language);
        QFETCH(QString, season);
        QFETCH(QString, message);
        const fs::path file = shipped_seasons / "2024-25" / "de.1.json";
        update::UpdateText text = maker::make_update({file, shipped_seasons / "2024-25" / "it.1.json"}).text;
        text.blocks.push_back(text.blocks[0]);
        text.blocks.back().name = "ca0077.mdb";
        text.blocks.back().season = season.toStdString();
        const QByteArray body = written(text);
        const update::UpdateText served = update::parse_update_text(update::read_update_container(body.toStdString()));
        const fs::path folder = new_program();
        const auto before = test::folder_snapshot(folder);
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        const auto boxes = update_command(body);
        main_->mnuItaliano_Click();
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, message.arg(QString::fromStdString(served.blocks[2].name))
                                    .arg(served.blocks[2].header_line)
                                    .arg(QString::fromStdString(served.blocks[0].name))
                                    .arg(served.blocks[0].header_line));
        QVERIFY(test::folder_snapshot(folder) == before);
    }

    // A season written short ("2019/20") is the season held ("2019/2020"):
    // it replaces that archive, which keeps its own form; no second archive.
    void a_season_written_short_replaces_the_season_held_whole_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("series");
        QTest::addColumn<QString>("held");   // the season as the folder holds it
        QTest::addColumn<QString>("written_short");  // as the block writes it
        QTest::newRow("a league") << "2023-24/de.1" << "GE1" << "2023/2024" << "2023/24";
        QTest::newRow("a cup") << "2019-20/uefa.cl" << "Champions League" << "2019/2020" << "2019/20";
    }
    void a_season_written_short_replaces_the_season_held_whole()
    {
        QFETCH(QString, file);
        QFETCH(QString, series);
        QFETCH(QString, held);
        QFETCH(QString, written_short);
        const fs::path folder = new_program();
        const auto before = seasons_of(folder);
        update::UpdateText text = maker::make_update({shipped_seasons / (file.toStdString() + ".json")}).text;
        const std::string prefix = text.blocks[0].name.substr(0, 2);
        const Season season{prefix, text.blocks[0].series, held.toStdString()};
        QVERIFY2(before.count(season) && before.at(season).size() == 1, qPrintable(series + " " + held));
        const std::string name = before.at(season)[0];
        auto others = archive_bytes(folder);
        others.erase(name);
        const auto rows_before = rows_of(folder / name);
        text.blocks[0].season = written_short.toStdString();
        text.blocks[0].name = prefix + "0099.mdb";  // a free name
        // Fewer rows than held: the archive is replaced.
        text.blocks[0].row_lines.pop_back();
        text.blocks[0].rows -= 1;
        QVERIFY(update_command(written(text)).empty());
        QVERIFY(seasons_of(folder) == before);
        auto now = archive_bytes(folder);
        now.erase(name);
        QVERIFY(now == others);
        const auto rows_after = rows_of(folder / name);
        QCOMPARE(rows_after.size(), rows_before.size() - 1);
        QCOMPARE(rows_after[0], rows_before[0]);  // the description row as held
    }

    void a_season_the_user_created_with_another_team_count_refuses_the_update()
    {
        const fs::path folder = new_program();
        const std::string same =
            archives::creazione_campionato(folder.string(), {"GE1", "2024/2025", 20, 38}).file_name;
        const auto before = test::folder_snapshot(folder);
        const auto boxes = update_command(update_file({shipped_seasons / "2024-25" / "de.1.json"}));
        QCOMPARE(boxes.size(), std::size_t(1));
        // The season and its archive named in the user's language.
        QVERIFY2(boxes[0].text.contains(QString::fromStdString(same)) &&
                     boxes[0].text.contains(QString::fromUtf8("contiene GE1 2024/2025 con 20 squadre")),
                 qPrintable(boxes[0].text));
        QVERIFY(test::folder_snapshot(folder) == before);
    }
};

QTEST_MAIN(UpdateSeasonsTest)
#include "update_seasons_test.moc"
