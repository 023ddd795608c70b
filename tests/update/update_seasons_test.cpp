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
#include "tests/update/update_fixture.h"
#include "update/maker/maker.h"
#include "update/ui/update_wiring.h"
#include "update/update_apply.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QtTest>

#include <filesystem>
#include <map>
#include <tuple>

namespace fs = std::filesystem;
using namespace qd;

namespace {

// Serves one file over http to every request.
class FileServer : public QObject {
    Q_OBJECT
public:
    QByteArray body;
    FileServer()
    {
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] {
                    buffer_[s] += s->readAll();
                    if (!buffer_[s].contains("\r\n\r\n")) return;
                    buffer_.remove(s);
                    s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                             "\r\nConnection: close\r\n\r\n" + body);
                    s->disconnectFromHost();
                });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    QUrl url() const { return QUrl(QString("http://127.0.0.1:%1/download/quad100.zlb").arg(server_.serverPort())); }

private:
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};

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
        const fs::path out = root() / ("quad100-" + std::to_string(++programs_) + ".zlb");
        maker::write_update_file(made.text, out);
        return QByteArray::fromStdString(rt::read_file_bytes(out.string()));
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
