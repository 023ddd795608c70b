// The update over a local HTTP server: the downloader's bounds, and the main
// window's update command, check, notice and message window offscreen; the
// update address of the settings file through the download's seam.
#include "archives/cup_archive.h"
#include "archives/f1_archive.h"
#include "archives/league_database.h"
#include "platform/runtime/codepage.h"
#include "platform/ui/forms.h"
#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/startup.h"
#include "shell/translation.h"
#include "shell/ui/MDIForm1.h"
#include "shell/ui/frmSplash.h"
#include "shell/ui/program_start.h"
#include "tests/support/program_language.h"
#include "tests/update/update_fixture.h"
#include "update/ui/Form_msg.h"
#include "update/ui/update_wiring.h"
#include "update/update_container.h"
#include "update/update_download.h"

#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace fs = std::filesystem;
using namespace qd::update;
using qd::update::ui::install_archive_update;

namespace {

// A one-file HTTP server. Modes: serve the body, answer 404, never answer,
// redirect, or stream more than the download accepts.
class TinyHttpServer : public QObject {
    Q_OBJECT
public:
    // The two oversized modes send the same 17 MiB; one states the length in its answer head, the
    // other leaves it out, so that the client can find the excess only by counting what arrives.
    enum class Mode { Body, NotFound, Silent, Redirect, Oversized, OversizedUnannounced };
    Mode mode = Mode::Body;
    QByteArray body;
    QByteArray location;
    // Counted once a request's head has arrived whole, also in Silent mode. Tests compare it
    // before and after an action to show that no further download took place.
    int requests = 0;

    TinyHttpServer()
    {
        // No port is given, so the system picks a free one and test runs side by side do not
        // collide. url() reads the port back, so its result is usable only once the server
        // listens.
        server_.listen(QHostAddress::LocalHost);
        connect(&server_, &QTcpServer::newConnection, this, [this] {
            // One signal can stand for several waiting connections, so the loop takes them until
            // none is left. The sockets belong to the server; deleteLater at the disconnect frees
            // them early instead of keeping them until the server itself goes.
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
    }
    // The default path is the one that Redirect mode answers with a redirect; another path gets
    // the body there.
    QUrl url(const QString& path = "/download/quad100.zlb") const
    {
        return QUrl(QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path));
    }

private:
    void answer(QTcpSocket* s)
    {
        // A request can arrive in several pieces, so they are collected per socket until the blank
        // line that ends the head. take() then removes the entry, so the bytes are not kept under
        // the address of a socket that is freed later.
        buffer_[s] += s->readAll();
        if (!buffer_[s].contains("\r\n\r\n")) return;
        const QByteArray request = buffer_.take(s);
        ++requests;
        // The connection stays open with nothing written: the client learns of the failure from
        // its own time limit alone.
        if (mode == Mode::Silent) return;
        // Redirecting the default path alone keeps the redirect from looping: a client that
        // follows it to other.zlb gets the body with status 200.
        if (mode == Mode::Redirect && !request.startsWith("GET /download/quad100.zlb")) {
            reply(s, "200 OK", body);
            return;
        }
        switch (mode) {
        case Mode::Body: reply(s, "200 OK", body); break;
        case Mode::NotFound: reply(s, "404 Not Found", "missing"); break;
        case Mode::Redirect:
            s->write("HTTP/1.1 302 Found\r\nLocation: " + location + "\r\nContent-Length: 0\r\n\r\n");
            break;
        case Mode::Oversized:
        case Mode::OversizedUnannounced: {
            // The loop below writes 17 chunks of 1,048,576 bytes, which is 17,825,792 bytes, the
            // length announced in Oversized mode. The count of chunks and this size have to change
            // together.
            const qint64 size = 17 * 1024 * 1024;
            QByteArray head = "HTTP/1.1 200 OK\r\nConnection: close\r\n";
            if (mode == Mode::Oversized) head += "Content-Length: " + QByteArray::number(size) + "\r\n";
            s->write(head + "\r\n");
            const QByteArray chunk(1024 * 1024, 'x');
            for (int i = 0; i < 17 && s->state() == QAbstractSocket::ConnectedState; ++i) s->write(chunk);
            // disconnectFromHost lets the written bytes go out before it closes. Without a
            // Content-Length, the close is also what marks the end of the body.
            s->disconnectFromHost();
            break;
        }
        case Mode::Silent: break;
        }
    }
    void reply(QTcpSocket* s, const QByteArray& status, const QByteArray& content)
    {
        // Content-Length lets the client tell a whole body from one cut short. The content may
        // hold zero bytes, which joining QByteArrays keeps.
        s->write("HTTP/1.1 " + status + "\r\nContent-Length: " + QByteArray::number(content.size()) +
                 "\r\nConnection: close\r\n\r\n" + content);
        s->disconnectFromHost();
    }
    QTcpServer server_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};

// A certificate and its key made for a test server by the openssl command
// (for 127.0.0.1); nullopt when none could be made (no openssl command).
struct TestCertificate {
    QSslCertificate certificate;
    QSslKey key;
};
std::optional<TestCertificate> make_test_certificate(const QString& folder)
{
    // The openssl command makes a self-signed certificate and a key without a passphrase, so that
    // QSslKey can read the key file as it is. The alternative name carries the loopback address
    // because the client connects by address, not by host name.
    QProcess openssl;
    openssl.start("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=127.0.0.1",
                              "-addext", "subjectAltName=IP:127.0.0.1", "-keyout", folder + "/key.pem", "-out",
                              folder + "/cert.pem"});
    // waitForFinished is false both when the command cannot be started and when it runs for more
    // than a minute, so a machine without openssl ends up here and the tests that need a
    // certificate are skipped.
    if (!openssl.waitForFinished(60000) || openssl.exitCode() != 0) return std::nullopt;
    QFile cert(folder + "/cert.pem");
    QFile key(folder + "/key.pem");
    if (!cert.open(QIODevice::ReadOnly) || !key.open(QIODevice::ReadOnly)) return std::nullopt;
    TestCertificate made{QSslCertificate(cert.readAll(), QSsl::Pem), QSslKey(key.readAll(), QSsl::Rsa, QSsl::Pem)};
    // A file that can be opened may still hold no usable certificate or key; Qt then gives null
    // objects and raises no error.
    if (made.certificate.isNull() || made.key.isNull()) return std::nullopt;
    return made;
}

// A one-file https server with a certificate made for the test.
class TinyHttpsServer : public QObject {
    Q_OBJECT
public:
    QByteArray body;
    QSslCertificate certificate;
    int requests = 0;

    // False when no certificate could be made (no openssl command).
    bool start(const QString& folder)
    {
        const std::optional<TestCertificate> made = make_test_certificate(folder);
        if (!made) return false;
        // Kept public so that a test can hand it to trust_certificates, which is how a client
        // comes to accept this server. The certificate is its own issuer, so no system authority
        // vouches for it.
        certificate = made->certificate;
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setLocalCertificate(certificate);
        tls.setPrivateKey(made->key);
        server_.setSslConfiguration(tls);
        // pendingConnectionAvailable comes once a connection is in the queue, which for QSslServer
        // is after the TLS handshake. A client that turns the certificate down breaks off before
        // that and sends no request head, so it adds nothing to requests.
        connect(&server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server_.nextPendingConnection()) {
                connect(s, &QTcpSocket::readyRead, this, [this, s] { answer(s); });
                connect(s, &QTcpSocket::disconnected, s, &QObject::deleteLater);
            }
        });
        return server_.listen(QHostAddress::LocalHost);
    }
    QUrl url() const { return QUrl(QString("https://127.0.0.1:%1/download/quad100.zlb").arg(server_.serverPort())); }

private:
    void answer(QTcpSocket* s)
    {
        buffer_[s] += s->readAll();
        if (!buffer_[s].contains("\r\n\r\n")) return;
        buffer_.remove(s);
        ++requests;
        s->write("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(body.size()) +
                 "\r\nConnection: close\r\n\r\n" + body);
        s->disconnectFromHost();
    }
    QSslServer server_;
    QHash<QTcpSocket*, QByteArray> buffer_;
};

// A server under an https address that accepts every connection and never
// answers: plain TCP (the client's TLS handshake stalls), or TLS with a
// certificate of the test's (the handshake ends, the request gets no
// answer). It counts the connections it accepted and those still open.
class SilentServer : public QObject {
    Q_OBJECT
public:
    enum class Kind { Tcp, Tls };
    int accepted = 0;
    // Runs when the client closes a connection (numbered from 1 as accepted).
    std::function<void(int connection)> on_closed;

    // Kind::Tls takes the certificate out of tls without asking whether there is one, so the
    // caller has to have made it first; the tests skip that kind when none could be made.
    explicit SilentServer(Kind kind, const std::optional<TestCertificate>& tls = std::nullopt)
    {
        if (kind == Kind::Tls) {
            auto* ssl = new QSslServer(this);
            QSslConfiguration c = QSslConfiguration::defaultConfiguration();
            c.setLocalCertificate(tls->certificate);
            c.setPrivateKey(tls->key);
            ssl->setSslConfiguration(c);
            server_ = ssl;
        } else {
            server_ = new QTcpServer(this);
        }
        // A TLS server has a connection once its handshake is done.
        connect(server_, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket* s = server_->nextPendingConnection()) {
                ++accepted;
                sockets_.push_back(s);
                // What the client sends is read and thrown away: in the Tcp kind the opening bytes
                // of its handshake, in the Tls kind its request. Nothing is written back, so the
                // client is left to its time limit.
                connect(s, &QTcpSocket::readyRead, s, [s] { s->readAll(); });
                // The number is copied into the handler as the connection is taken. Reading
                // accepted later would give the newest connection's number, not that of the one
                // that closed.
                connect(s, &QTcpSocket::disconnected, s, [this, connection = accepted] {
                    if (on_closed) on_closed(connection);
                });
            }
        });
        server_->listen(QHostAddress::LocalHost);
    }
    ~SilentServer() override
    {
        // Deleting the server deletes its sockets, and a socket still connected can report its
        // disconnect then. The handler is dropped first because it refers to locals of the test,
        // some of which are declared after the server and so are already gone.
        on_closed = nullptr;
        delete server_;
    }
    QUrl url() const
    {
        return QUrl(QString("https://127.0.0.1:%1/download/quad100.zlb").arg(server_->serverPort()));
    }
    // Connections the client has not closed.
    int open() const
    {
        // Sockets stay in the list after the client has closed them, so the list only grows and
        // the state decides. QPointer turns null should a socket be deleted, which keeps the loop
        // off a freed object.
        int n = 0;
        for (const QPointer<QTcpSocket>& s : sockets_)
            if (s && s->state() == QAbstractSocket::ConnectedState) ++n;
        return n;
    }

private:
    QTcpServer* server_ = nullptr;
    std::vector<QPointer<QTcpSocket>> sockets_;
};

// The scripted services, with a look at each message box while it shows,
// before it is answered.
class LookingServices : public qd::ui::ScriptedUiServices {
public:
    std::function<void(const QString& prompt)> look;
    int message_box(const QString& prompt, int buttons, const QString& title, QWidget* parent) override
    {
        // look runs before the scripted answer is given, so it stands for the time in which the
        // user has the box in front of him; it may run an event loop of its own.
        if (look) look(prompt);
        return ScriptedUiServices::message_box(prompt, buttons, title, parent);
    }
};

// Runs `f` when it goes out of scope (also when a check fails).
struct OnExit {
    std::function<void()> f;
    // A failed QCOMPARE or QVERIFY returns from the test function at once and would skip plain
    // clean-up lines at its end. A destructor runs on that way out too, so the next test finds the
    // language or the settings file put back.
    ~OnExit() { f(); }
};

// Runs `f` from an event of a running event loop, as the program runs its
// commands.
void from_event_loop(const std::function<void()>& f)
{
    // A zero timer fires as soon as the loop runs. f may start loops of its own; the loop here
    // ends after f has returned, so the caller gets control back with f finished and the captured
    // references are valid meanwhile.
    QEventLoop loop;
    QTimer::singleShot(0, &loop, [&] {
        f();
        loop.quit();
    });
    loop.exec();
}

// Lets events run in a nested event loop, as a modal box does, until `done`
// holds or `ms` have passed: whether it held.
bool wait_as_a_modal_box(const std::function<bool()>& done, int ms)
{
    // done is asked before the loop starts, so a condition that holds already costs no wait, and
    // again afterwards, so the answer is right also when the time limit ended the loop. In between
    // it is polled at 10 ms.
    QEventLoop loop;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done()) loop.quit();
    });
    poll.start(10);
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    if (!done()) loop.exec();
    return done();
}

DownloadResult fetch(NetworkUpdateDownloader& d, const QUrl& url)
{
    std::optional<DownloadResult> result;
    d.start(url, [&](DownloadResult r) { result = std::move(r); });
    // QTRY_VERIFY leaves the function it stands in with a bare return, which does not compile in
    // fetch, as fetch returns a value. The lambda takes that return. After 20 seconds without a
    // report the test is marked failed and the caller gets the error "no result".
    [&] { QTRY_VERIFY_WITH_TIMEOUT(result.has_value(), 20000); }();
    DownloadResult none;
    none.error = "no result";
    return result.value_or(none);
}

QByteArray bytes(const std::string& s)
{
    // The size is passed along because an update container may hold zero bytes; a constructor
    // working from the pointer alone would stop at the first one.
    return QByteArray(s.data(), static_cast<qsizetype>(s.size()));
}

std::string update_file(const std::string& date, const std::string& message)
{
    // An empty message is left out of the text. Tests that do not close a message window rely on
    // this, since the update command waits until that window is closed.
    qd::test::UpdateTextBuilder b(date);
    if (!message.empty()) b.message(message);
    b.block("ca0007.mdb", 3, "Ita", "2026/2027", "6", {"x,1,1", "x,1,2", "x,1,3"});
    return make_update_container(b.text());
}

}  // namespace

class UpdateWindowsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    std::shared_ptr<LookingServices> services_;
    std::unique_ptr<qd::ui::ScopedServices> scoped_;
    MDIForm1* main_ = nullptr;
    // The test functions run in the order declared and share this server, the window and the
    // archive folder. A test therefore sets the mode and the body it needs, while some dates build
    // on the lstupd left by the test before.
    TinyHttpServer server_;
    QString folder() const { return dir_.path(); }
    // Ends with a slash because file names are appended to it directly.
    std::string archives() const { return (folder() + "/archivi/").toStdString(); }

private slots:
    void initTestCase()
    {
        QVERIFY(dir_.isValid());
        // The program's own translations.
        fs::copy_file(QD_LANG_MDB, (folder() + "/lang.mdb").toStdString());
        fs::create_directories(archives());
        services_ = std::make_shared<LookingServices>();
        scoped_ = std::make_unique<qd::ui::ScopedServices>(services_);
        // The program folder is the temporary one, so settings, language, archives and lstupd are
        // files the test owns. It is set, and the translations are read, before the main window is
        // created and loaded.
        qd::ui::set_program_folder(folder());
        mod_var::reload_translations();
        mod_var::language_step(folder().toStdString());
        mod_var::program_folder = folder().toStdString();
        mod_var::start_main_program_files();
        main_ = new MDIForm1();
        main_->load();
        main_->resize(1000, 700);
        main_->show();
        // The tests on visibility and focus need a window that the platform has really shown; the
        // wait gives it time to do so.
        QVERIFY(QTest::qWaitForWindowExposed(main_));
    }

    // The window is deleted while the scripted services are still in place; they are members and
    // go after it, with the test object.
    void cleanupTestCase() { delete main_; }

    void the_update_address_is_https_on_the_update_path()
    {
        const QUrl url(QString::fromUtf8(qd::shell::web::kUpdateFile));
        QCOMPARE(url.scheme(), QString("https"));
        QCOMPARE(url.path(), QString("/download/quad100.zlb"));
    }

    void the_download_takes_a_whole_body_and_refuses_everything_else()
    {
        const std::string file = update_file("05/01/2025", "");
        server_.body = bytes(file);
        struct Case {
            const char* what;
            TinyHttpServer::Mode mode;
            QByteArray location;
            bool ok;
        };
        // This address leads to the same server on a path it does not redirect, so the last case
        // ends with the file, while the https form of the same address has to be refused.
        const QUrl same_scheme = server_.url("/download/other.zlb");
        const Case cases[] = {
            {"success", TinyHttpServer::Mode::Body, {}, true},
            {"404", TinyHttpServer::Mode::NotFound, {}, false},
            {"no answer", TinyHttpServer::Mode::Silent, {}, false},
            {"oversized body", TinyHttpServer::Mode::Oversized, {}, false},
            {"oversized body without length", TinyHttpServer::Mode::OversizedUnannounced, {}, false},
            {"redirect to another scheme", TinyHttpServer::Mode::Redirect, "ftp://127.0.0.1/quad100.zlb", false},
            {"redirect to a file", TinyHttpServer::Mode::Redirect, "file:///etc/hostname", false},
            {"redirect to https", TinyHttpServer::Mode::Redirect,
             QUrl(same_scheme).adjusted(QUrl::None).toEncoded().replace("http://", "https://"), false},
            {"redirect on the same scheme", TinyHttpServer::Mode::Redirect, same_scheme.toEncoded(), true},
        };
        for (const Case& c : cases) {
            server_.mode = c.mode;
            server_.location = c.location;
            // A limit of 1.5 seconds ends the case without an answer well inside the 10 seconds
            // allowed below and the 20 seconds that fetch waits. A new downloader per case keeps
            // one failure from touching the next.
            NetworkUpdateDownloader d(nullptr, 1500);
            QElapsedTimer t;
            t.start();
            const DownloadResult r = fetch(d, server_.url());
            QVERIFY2(r.ok == c.ok, (std::string(c.what) + ": " + r.error).c_str());
            // A scheme Qt would follow is refused by the download (Qt refuses ftp and file itself).
            if (c.location.startsWith("https:"))
                QVERIFY2(r.error.find("another scheme") != std::string::npos, (std::string(c.what) + ": " + r.error).c_str());
            if (c.ok) QVERIFY2(r.body == file, c.what);
            QVERIFY2(t.elapsed() < 10000, c.what);
            QVERIFY(!d.busy());
        }
        // A refused connection, and a local file.
        QTcpServer closed;
        // The port was free a moment ago and has no listener after close(), so connecting to it is
        // refused at once instead of running into the time limit.
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        NetworkUpdateDownloader d;
        QVERIFY(!fetch(d, QUrl(QString("http://127.0.0.1:%1/download/quad100.zlb").arg(port))).ok);
        const QString local = folder() + "/quad100.zlb";
        // A file address given by the caller is taken, in contrast to the redirect to a file
        // above: where the address comes from decides, not its scheme alone.
        qd::rt::write_file_atomic(local.toStdString(), file);
        const DownloadResult r = fetch(d, QUrl::fromLocalFile(local));
        QVERIFY(r.ok);
        QVERIFY(r.body == file);
    }

    void the_menu_command_updates_from_the_server_and_shows_the_message()
    {
        server_.mode = TinyHttpServer::Mode::Body;
        server_.body = bytes(update_file("05/01/2025", "Benvenuti nel nuovo archivio"));
        // An address with no downloader makes the command fetch over the network from this server.
        // Later tests pass an empty address instead, and the one from quadrivo.ini or the
        // program's own is then used.
        install_archive_update(*main_, {server_.url(), nullptr});
        QString shown;
        bool strip_hidden = false;
        QTimer poll;
        // mnuaggiorna_Click does not return while the message window is open, so a timer polling
        // at 20 ms reads the window and clicks its OK from inside that wait. Without it the test
        // would hang.
        connect(&poll, &QTimer::timeout, this, [&] {
            if (auto* w = qobject_cast<Form_msg*>(qd::ui::find_form("Form_msg")); w && w->isVisible()) {
                shown = w->txtmessaggio->toPlainText() + "|" + w->windowTitle();
                // Read while the message window is open: the strip has to be hidden by then, not
                // just when the command has ended.
                strip_hidden = main_->Pct_big->isHidden();
                w->Command1->click();
            }
        });
        poll.start(20);
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        poll.stop();
        QCOMPARE(shown, QString("Benvenuti nel nuovo archivio|Messaggio"));
        QVERIFY(strip_hidden);
        // No service call of any sort is expected: the message has its own window, and a
        // successful update shows no box.
        QVERIFY(services_->calls.empty());
        QVERIFY(fs::exists(archives() + "ca0007.mdb"));
        QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"), std::string("05/01/2025\r\n"));
        QCOMPARE(main_->mnuaggiorna->text(), QString("Aggiorna Archivi &on Line   (Ultimo Agg. 05/01/2025)"));
        QVERIFY(main_->Pct_big->isHidden());
        QVERIFY(main_->mnuarchivi->isEnabled());
        QVERIFY(!fs::exists(archives() + "tmp100.dat"));
        QVERIFY(qd::ui::find_form("Form_msg") == nullptr);
    }

    // The update's message window as the update shows it (modal, waiting
    // for the user): its OK holds the focus and shows it, and Return or the
    // keypad's Enter, pressed where the focus is, closes it as a click does;
    // Escape closes it as its OK does, as it closes a message box.
    void the_message_window_closes_by_enter_or_escape_on_its_ok_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("the keypad's Enter") << int(Qt::Key_Enter);
        QTest::newRow("Escape") << int(Qt::Key_Escape);
    }
    void the_message_window_closes_by_enter_or_escape_on_its_ok()
    {
        QFETCH(int, key);
        QString focus;
        bool marked = false;
        bool pressed = false;
        // Starts as true and turns false only when a tick finds the window still open after the
        // key was sent. If the key closes the window, later ticks find no window and leave the
        // value alone.
        bool left_by_the_key = true;
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [&] {
            auto* w = qobject_cast<Form_msg*>(qd::ui::find_form("Form_msg"));
            if (!w || !w->isVisible()) return;
            if (pressed) {
                // The key left it open: closed here so that the test ends.
                left_by_the_key = false;
                w->Command1->click();
                return;
            }
            w->activateWindow();
            QApplication::setActiveWindow(w);
            // Activation may take effect later, so this tick gives up and the next one, 20 ms on,
            // tries again. The focus is read once the window is active, because focusWidget tells
            // the focus of the active window.
            if (QApplication::activeWindow() != w) return;
            QWidget* f = QApplication::focusWidget();
            focus = f ? f->objectName() : QStringLiteral("nothing");
            if (f == w->Command1) {
                // The button is painted once with the focus and once with the focus moved to the
                // text; equal pictures would mean that a user cannot see where Return goes. The
                // focus is put back before the key is sent.
                const QImage with = w->Command1->grab().toImage();
                w->txtmessaggio->setFocus(Qt::OtherFocusReason);
                marked = w->Command1->grab().toImage() != with;
                w->Command1->setFocus(Qt::OtherFocusReason);
            }
            // Set before the key is sent, so that a tick that comes while the key is handled, or
            // after it, finds it set and does not send a second one.
            pressed = true;
            // Enter carries the keypad modifier, as Qt reports that key of the keypad. If nothing
            // holds the focus the key goes to the window, and the focus check afterwards still
            // fails with "nothing".
            QTest::keyClick(f ? f : static_cast<QWidget*>(w), Qt::Key(key),
                            key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier);
        });
        poll.start(20);
        Form_msg::show_message("Benvenuti nel nuovo archivio");
        poll.stop();
        QCOMPARE(focus, QString("Command1"));
        QVERIFY2(marked, "the focused OK shows the focus");
        QVERIFY2(left_by_the_key, "the key closes the window");
        QVERIFY(qd::ui::find_form("Form_msg") == nullptr);
    }

    // The whole message in the interface language, and why: the server
    // refused the connection (%1 its address).
    void without_a_server_the_command_says_so_and_changes_nothing_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("italiano") << "italiano"
                                  << QString::fromUtf8("Impossibile effettuare l'aggiornamento. Verificare se è "
                                                       "disponibile una connessione a Internet.\n\n"
                                                       "Il server %1 ha rifiutato la connessione.");
        QTest::newRow("inglese") << "inglese"
                                 << QString("The update could not be carried out. Check that an Internet "
                                            "connection is available.\n\nThe server %1 refused the connection.");
    }
    void without_a_server_the_command_says_so_and_changes_nothing()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        // switch_language is expected to give an empty text; comparing it, instead of testing for
        // success, prints what it gave when the switch fails.
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const QUrl url(QString("http://127.0.0.1:%1/download/quad100.zlb").arg(closed.serverPort()));
        closed.close();
        install_archive_update(*main_, {url, nullptr});
        const auto before = qd::test::folder_snapshot(archives());
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        // Italian is put back before the checks, since a failed check leaves the function and the
        // next row or test would then start in English.
        main_->mnuItaliano_Click();
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, message.arg(QString("127.0.0.1:%1").arg(url.port())));
        QCOMPARE(boxes[0].title, QString(qd::ui::kDefaultMessageTitle));
        QVERIFY(main_->Pct_big->isHidden());
        QVERIFY(qd::test::folder_snapshot(archives()) == before);
    }

    // A download that fails for another reason than the connection (an
    // answer other than the file, a body over the limit, a refused redirect)
    // keeps the box's sentences and tells that reason after them (%1 the
    // server); the log says what failed in the network layer's words.
    void a_failed_download_keeps_its_message_and_logs_the_real_reason_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("location");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("told");
        QTest::newRow("404") << int(TinyHttpServer::Mode::NotFound) << QByteArray() << "404"
                             << "Il server %1 ha risposto con il codice 404 invece del file.";
        QTest::newRow("body over the limit")
            << int(TinyHttpServer::Mode::Oversized) << QByteArray() << "limit"
            << QString::fromUtf8("Il file del server %1 è più grande di quanto un aggiornamento può essere.");
        // The scheme is changed while host, port and path stay, so the refusal can rest on the
        // scheme alone. The server speaks no TLS on that port, so following the redirect would
        // fail for another reason.
        const QByteArray https = server_.url("/download/other.zlb").toEncoded().replace("http://", "https://");
        QTest::newRow("redirect to another scheme")
            << int(TinyHttpServer::Mode::Redirect) << https << "scheme"
            << QString::fromUtf8("Il server %1 rimanda a un indirizzo di altro tipo, che non è usato: ") +
                   QString::fromUtf8(https);
    }
    void a_failed_download_keeps_its_message_and_logs_the_real_reason()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, location);
        QFETCH(QString, reason);
        QFETCH(QString, told);
        server_.mode = TinyHttpServer::Mode(mode);
        server_.location = location;
        install_archive_update(*main_, {server_.url(), nullptr});
        // qInstallMessageHandler takes a plain function, and a lambda fits only without captures,
        // so the list has to be static. It outlives the row and is therefore emptied at the start.
        static QStringList logged;
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        // The handler used before is put back ahead of the checks, so that their own output does
        // not end up in the list.
        qInstallMessageHandler(previous);
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, QString::fromUtf8("Impossibile effettuare l'aggiornamento. Verificare se è "
                                                  "disponibile una connessione a Internet.\n\n") +
                                    told.arg(QString("127.0.0.1:%1").arg(server_.url().port())));
        // Exactly one line may speak of the download: neither a failure left out of the log nor
        // one logged twice passes.
        const QStringList lines = logged.filter("archive update: the download of");
        QVERIFY2(lines.size() == 1, qPrintable(logged.join("\n")));
        QVERIFY2(lines[0].contains(server_.url().toString()) && lines[0].contains(reason, Qt::CaseInsensitive),
                 qPrintable(lines[0]));
        server_.mode = TinyHttpServer::Mode::Body;
    }

    // lstupd cannot be written once the archives are replaced (a full disk;
    // here a folder in its place): the user is told in the interface
    // language that the next start finishes the update, and a second update
    // is refused while the step still fails.
    void an_update_that_cannot_write_lstupd_says_so_and_the_next_is_refused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("unwritten");
        QTest::newRow("italiano")
            << "italiano" << QString::fromUtf8("Gli archivi sono stati aggiornati, ma un passo successivo non è riuscito:")
            << QString::fromUtf8("L'aggiornamento sarà completato al prossimo avvio del programma o al prossimo "
                                 "aggiornamento.")
            << QString::fromUtf8("Un aggiornamento precedente non è stato completato: nessun archivio è stato "
                                 "modificato.")
            << QString("lstupd non scritto");
        QTest::newRow("inglese") << "inglese" << QString("The archives have been updated, but a later step failed:")
                                 << QString("The update will be finished at the next start of the program or at the "
                                            "next update.")
                                 << QString("An earlier update has not been finished: no archive has been changed.")
                                 << QString("lstupd not written");
    }
    void an_update_that_cannot_write_lstupd_says_so_and_the_next_is_refused()
    {
        QFETCH(QString, language);
        QFETCH(QString, warning);
        QFETCH(QString, note);
        QFETCH(QString, refused);
        QFETCH(QString, unwritten);
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        // The file has to go first, because create_directories cannot make a folder where a file
        // of that name stands. With the folder there, the archives can be replaced but the date
        // cannot be written.
        fs::remove(archives() + "lstupd");
        fs::create_directories(archives() + "lstupd");
        server_.mode = TinyHttpServer::Mode::Body;
        server_.body = bytes(update_file("06/01/2025", ""));
        install_archive_update(*main_, {server_.url(), nullptr});
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t(1));
        // The box is checked in three parts: it opens with the warning, names the failed step, and
        // closes with the note on when the update is finished. The text between them is left free.
        QVERIFY2(boxes[0].text.startsWith(warning) && boxes[0].text.contains(unwritten) &&
                     boxes[0].text.endsWith(note),
                 qPrintable(boxes[0].text));
        services_->calls.clear();
        // The folder is still in the way, so the open step of the first update fails again and the
        // second update is refused with a message of its own.
        main_->mnuaggiorna_Click();
        boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith(refused), qPrintable(boxes[0].text));
        main_->mnuItaliano_Click();
        // The disk has room again: the start's recovery finishes the update.
        fs::remove(archives() + "lstupd");
        // With the folder gone the date can be written. The recovery stores that of the update
        // left open, 06/01/2025, and removes the record updstep. Both rows pass through here, so
        // the second one starts from a finished state.
        QCOMPARE(int(recover_interrupted_update(archives()).outcome), int(RecoveryOutcome::Completed));
        QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"), std::string("06/01/2025\r\n"));
        QVERIFY(!fs::exists(archives() + "updstep"));
    }

    // Every value an update stores is checked before anything is changed: a
    // bad value anywhere refuses the whole update through the menu command,
    // leaves every file of the folder as it was, and the message names the
    // block, the row and the value in the interface language.
    void a_bad_value_refuses_the_update_in_the_users_language_and_changes_no_file()
    {
        const std::string a = archives();
        // These archives exist before the first case, so the folder comparison can show that a
        // refusal leaves existing files as they were, and the valid update at the end has archives
        // to change.
        qd::archives::create_league_database(a + "ca0051.mdb", {"A", "2025/2026", 4, 6});
        qd::archives::create_cup_database(a + "cl0051.mdb", "Coppa Italia", "2025/2026");
        qd::archives::create_f1_database(a + "f10051.mdb", {std::string("Formula 1"), std::string("2026"), std::nullopt});
        // A league match day of 4 teams (element 0, then ID, c1..c13, d1, d2:
        // 16 columns), a cup match (15), a grand prix row (9); each case puts
        // one bad value into one of them.
        const std::vector<std::string> league = {"x", "1", "1", "Roma", "Lazio", "2", "1", "1", "0", "Inter", "Milan",
                                                 " ", " ", " ", " ", "01/09/2025", ""};
        const std::vector<std::string> cup = {"x", "9", "12/03/2026", "Juve", "Roma", "1", "0", "2", "1",
                                              "", "", "", "", "Finale", "", "Vero"};
        const std::vector<std::string> f1 = {"x", "0", "Monza", "06/09/2026", "Monza", "Rossi", "Ducati", "1", "2", "Falso"};
        // at is the element to replace; 0 means none, so element 0 itself cannot be changed. The
        // elements come in by value, so the row templates stay good for the next case. The comma
        // is left out while the line is empty, which works because element 0 is not empty.
        const auto row = [](std::vector<std::string> elements, std::size_t at, const std::string& value) {
            if (at) elements[at] = value;
            std::string line;
            for (const std::string& e : elements) line += (line.empty() ? "" : ",") + e;
            return line;
        };
        // One character more than the 255 the field holds. The message shows the first 40
        // characters and three dots in place of the whole name.
        const std::string long_name(256, 'x');
        const std::string shown_long = std::string(40, 'x') + "...";
        struct Case {
            std::string what;
            std::string file;      // the update file served
            QString italian, english;  // the detail line
        };
        std::vector<Case> cases;
        const auto one_block = [&](const std::string& name, int columns, const std::string& series,
                                   const std::string& season, const std::string& teams, const std::string& line) {
            return make_update_container(
                qd::test::UpdateTextBuilder("05/01/2027").block(name, columns, series, season, teams, {line}).text());
        };
        // Element 1 is the ID, so element n is the field c(n - 1) for n from 2 to 14: 5 gives c4,
        // 8 gives c7, 12 gives c11. Elements 15 and 16 are d1 and d2.
        const auto league_case = [&](const std::string& what, std::size_t at, const std::string& value,
                                     const char* italian, const char* english) {
            cases.push_back({what, one_block("ca0051.mdb", 16, "A", "2025/2026", "4", row(league, at, value)),
                             QString::fromUtf8(italian), QString::fromUtf8(english)});
        };
        league_case("a score that is a letter", 5, "x",
                    "blocco ca0051.mdb (riga 4): record 1 (riga 5), campo c4: il risultato \"x\" non è un numero intero da 0 a 99",
                    "block ca0051.mdb (line 4): row 1 (line 5), field c4: the score \"x\" is not a whole number from 0 to 99");
        league_case("a negative half-time score", 8, "-1",
                    "blocco ca0051.mdb (riga 4): record 1 (riga 5), campo c7: il risultato \"-1\" non è un numero intero da 0 a 99",
                    "block ca0051.mdb (line 4): row 1 (line 5), field c7: the score \"-1\" is not a whole number from 0 to 99");
        league_case("a score with a fraction", 12, "2.5",
                    "blocco ca0051.mdb (riga 4): record 1 (riga 5), campo c11: il risultato \"2.5\" non è un numero intero da 0 a 99",
                    "block ca0051.mdb (line 4): row 1 (line 5), field c11: the score \"2.5\" is not a whole number from 0 to 99");
        league_case("a match day that is no number", 2, "uno",
                    "blocco ca0051.mdb (riga 4): record 1 (riga 5), campo c1: la giornata \"uno\" non è un numero intero da 0 a 999",
                    "block ca0051.mdb (line 4): row 1 (line 5), field c1: the match day \"uno\" is not a whole number from 0 to 999");
        // 01/10/2026 is the day after the last one allowed for the season 2025/2026, which runs to
        // 30/09/2026, so the case sits right at the edge.
        league_case("a date after the season", 15, "01/10/2026",
                    "blocco ca0051.mdb (riga 4): record 1 (riga 5), campo d1: la data 01/10/2026 è fuori dalla stagione "
                    "2025/2026 (le sue partite vanno dal 01/05/2025 al 30/09/2026)",
                    "block ca0051.mdb (line 4): row 1 (line 5), field d1: the date 01/10/2026 lies outside the season "
                    "2025/2026 (its matches are dated from 01/05/2025 to 30/09/2026)");
        league_case("a day that is not in the calendar", 16, "31/02/2026",
                    "blocco ca0051.mdb (riga 4): record 1 (riga 5), campo d2: \"31/02/2026\" non è una data gg/mm/aaaa",
                    "block ca0051.mdb (line 4): row 1 (line 5), field d2: \"31/02/2026\" is not a date dd/mm/yyyy");
        // \x takes hexadecimal digits as long as they come; the m that follows is none, so the
        // escape ends after 01. The message writes the character back as a visible \x01.
        league_case("a control character in a team", 3, "Ro\x01ma",
                    "blocco ca0051.mdb (riga 4): record 1 (riga 5), campo c2: il testo \"Ro\\x01ma\" contiene un carattere di "
                    "controllo (U+0001)",
                    "block ca0051.mdb (line 4): row 1 (line 5), field c2: the text \"Ro\\x01ma\" holds a control character "
                    "(U+0001)");
        league_case("a team longer than its field", 4, long_name,
                    ("blocco ca0051.mdb (riga 4): record 1 (riga 5), campo c3: il testo \"" + shown_long +
                     "\" è lungo 256 caratteri, ma il suo campo ne contiene 255").c_str(),
                    ("block ca0051.mdb (line 4): row 1 (line 5), field c3: the text \"" + shown_long +
                     "\" is 256 characters long, but its field holds 255").c_str());
        // The row itself is left unchanged. The refusal comes from the stated 72 columns against
        // the 16 fields of the table, and so it names the block without a row.
        cases.push_back({"more columns than the league's layout",
                         one_block("ca0051.mdb", 72, "A", "2025/2026", "4", row(league, 0, "")),
                         QString::fromUtf8("blocco ca0051.mdb (riga 4): 72 colonne, ma la tabella calendario del campionato ha 16 campi"),
                         "block ca0051.mdb (line 4): 72 columns, but the league's calendario has 16 fields"});
        cases.push_back({"a control character in the series",
                         one_block("ca0051.mdb", 16, "A\x02", "2025/2026", "4", row(league, 0, "")),
                         QString::fromUtf8("blocco ca0051.mdb (riga 4): valore dell'intestazione serie: il testo \"A\\x02\" "
                                           "contiene un carattere di controllo (U+0002)"),
                         "block ca0051.mdb (line 4): header value serie: the text \"A\\x02\" holds a control character (U+0002)"});
        // The second row of the second block; and an archive the update would create.
        cases.push_back({"a cup score in the second row of the second block",
                         make_update_container(qd::test::UpdateTextBuilder("05/01/2027")
                                                   .block("ca0051.mdb", 16, "A", "2025/2026", "4", {row(league, 0, "")})
                                                   .block("cl0051.mdb", 15, "Coppa Italia", "2025/2026", "",
                                                          {row(cup, 0, ""), row(cup, 8, "x")})
                                                   .text()),
                         QString::fromUtf8("blocco cl0051.mdb (riga 7): record 2 (riga 9), campo risB: il risultato \"x\" non è "
                                           "un numero intero da 0 a 99"),
                         "block cl0051.mdb (line 7): row 2 (line 9), field risB: the score \"x\" is not a whole number from 0 "
                         "to 99"});
        // cl0052.mdb is not in the folder. A refused value must not leave a newly created archive
        // behind, and the comparison of the folder would show one.
        cases.push_back({"a cup date after the season in an archive to create",
                         one_block("cl0052.mdb", 15, "Coppa Italia", "2025/2026", "", row(cup, 2, "12/03/2027")),
                         QString::fromUtf8("blocco cl0052.mdb (riga 4): record 1 (riga 5), campo data: la data 12/03/2027 è "
                                           "fuori dalla stagione 2025/2026 (le sue partite vanno dal 01/05/2025 al 30/09/2026)"),
                         "block cl0052.mdb (line 4): row 1 (line 5), field data: the date 12/03/2027 lies outside the season "
                         "2025/2026 (its matches are dated from 01/05/2025 to 30/09/2026)"});
        cases.push_back({"a tab in the cup's round",
                         one_block("cl0051.mdb", 15, "Coppa Italia", "2025/2026", "", row(cup, 13, "Fi\tnale")),
                         QString::fromUtf8("blocco cl0051.mdb (riga 4): record 1 (riga 5), campo fase: il testo \"Fi\\x09nale\" "
                                           "contiene un carattere di controllo (U+0009)"),
                         "block cl0051.mdb (line 4): row 1 (line 5), field fase: the text \"Fi\\x09nale\" holds a control "
                         "character (U+0009)"});
        // Dates are checked against the span that the season tells. 2025-26 is not in the form
        // yyyy/yyyy and tells none, so the cup date 12/03/2026, good in itself, makes the update
        // fail.
        cases.push_back({"a cup season that tells no dates",
                         one_block("cl0051.mdb", 15, "Coppa Italia", "2025-26", "", row(cup, 0, "")),
                         QString::fromUtf8("blocco cl0051.mdb (riga 4): record 1 (riga 5), campo data: la stagione \"2025-26\" "
                                           "del blocco non è una stagione aaaa/aaaa: le sue date non possono essere controllate"),
                         "block cl0051.mdb (line 4): row 1 (line 5), field data: the season \"2025-26\" of the block is not a "
                         "season yyyy/yyyy: its dates cannot be checked"});
        cases.push_back({"a grand prix arrival that is no position",
                         one_block("f10051.mdb", 9, "Formula 1", "2026", "", row(f1, 8, "x")),
                         QString::fromUtf8("blocco f10051.mdb (riga 4): record 1 (riga 5), campo pos_a: la posizione \"x\" non "
                                           "è un numero intero da 0 a 999"),
                         "block f10051.mdb (line 4): row 1 (line 5), field pos_a: the position \"x\" is not a whole number "
                         "from 0 to 999"});
        // A Formula 1 season is one year, from 01/01 to 31/12, where the league's and the cup's
        // span two. 06/09/2025 would fit a season 2025/2026 but not 2026.
        cases.push_back({"a grand prix of another year",
                         one_block("f10051.mdb", 9, "Formula 1", "2026", "", row(f1, 3, "06/09/2025")),
                         QString::fromUtf8("blocco f10051.mdb (riga 4): record 1 (riga 5), campo data: la data 06/09/2025 è "
                                           "fuori dalla stagione 2026 (le sue partite vanno dal 01/01/2026 al 31/12/2026)"),
                         "block f10051.mdb (line 4): row 1 (line 5), field data: the date 06/09/2025 lies outside the season "
                         "2026 (its matches are dated from 01/01/2026 to 31/12/2026)"});
        cases.push_back({"a truth value that is neither",
                         one_block("f10051.mdb", 9, "Formula 1", "2026", "", row(f1, 9, "forse")),
                         QString::fromUtf8("blocco f10051.mdb (riga 4): record 1 (riga 5), campo analizzare: \"forse\" non è "
                                           "un valore vero o falso"),
                         "block f10051.mdb (line 4): row 1 (line 5), field analizzare: \"forse\" is not a truth value"});
        // The file itself: a length field with the top bit set, a block header cut short.
        std::string huge_length = one_block("ca0051.mdb", 16, "A", "2025/2026", "4", row(league, 0, ""));
        // The first four bytes hold the length of the text, lowest byte first, so F0 FF FF FF
        // reads as 4294967280. Taken as a signed 32-bit number it would be -16, which a test for
        // too large a length alone would let through.
        huge_length.replace(0, 4, std::string("\xF0\xFF\xFF\xFF", 4));
        cases.push_back({"a length field of 0xFFFFFFF0", huge_length,
                         QString::fromUtf8("il file di aggiornamento dichiara un testo di 4294967280 byte (al massimo 64 MiB)"),
                         "the update file states a text length of 4294967280 bytes (at most 64 MiB)"});
        cases.push_back({"a block header of five values",
                         make_update_container(std::string("Quadrivo\r\n") + std::string(end_of_message_marker) +
                                               "\r\n1,\"05/01/2027\"\r\n\"ca0051.mdb\",0,3,\"A\",\"2025/2026\"\r\n0\r\n"),
                         QString::fromUtf8("testo di aggiornamento, riga 4: l'intestazione del blocco contiene 5 valori invece di 6"),
                         "update text, line 4: the block header holds 5 values instead of 6"});

        server_.mode = TinyHttpServer::Mode::Body;
        install_archive_update(*main_, {server_.url(), nullptr});
        for (const bool english : {false, true}) {
            if (english) QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
            const QString headline = english ? QString("The update file is not valid: no archive has been changed.")
                                             : QString::fromUtf8("Il file di aggiornamento non è valido: nessun archivio "
                                                                 "è stato modificato.");
            for (const Case& c : cases) {
                server_.body = bytes(c.file);
                // The snapshot is taken anew for each case and compared after the box, so a
                // failure names the very case that changed a file.
                const auto before = qd::test::folder_snapshot(archives());
                services_->calls.clear();
                main_->mnuaggiorna_Click();
                const auto boxes = services_->calls_of("message_box");
                QVERIFY2(boxes.size() == 1, c.what.c_str());
                QCOMPARE(boxes[0].text, headline + "\n\n" + (english ? c.english : c.italian));
                QVERIFY2(qd::test::folder_snapshot(archives()) == before, c.what.c_str());
            }
        }
        main_->mnuItaliano_Click();
        // The same values rightly written are taken.
        server_.body = bytes(make_update_container(qd::test::UpdateTextBuilder("05/01/2026")
                                                       .block("ca0051.mdb", 16, "A", "2025/2026", "4", {row(league, 0, "")})
                                                       .block("cl0051.mdb", 15, "Coppa Italia", "2025/2026", "", {row(cup, 0, "")})
                                                       .block("f10051.mdb", 9, "Formula 1", "2026", "", {row(f1, 0, "")})
                                                       .text()));
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        QVERIFY(services_->calls_of("message_box").empty());
        QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"), std::string("05/01/2026\r\n"));
        // The archives and the date are taken away again. Otherwise lstupd would stay at
        // 05/01/2026, later than the dates of 2025 that the next tests serve.
        for (const char* name : {"ca0051.mdb", "cl0051.mdb", "f10051.mdb"}) fs::remove(archives() + name);
        fs::remove(archives() + "lstupd");
    }

    // After an update the update command reads its new date in the
    // interface language at once, and a language switch afterwards reads it
    // in the other language.
    void after_an_update_the_menu_shows_its_date_in_the_users_language_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("switched");   // after File > Lingua to the other language
        QTest::newRow("italiano") << "italiano" << "07/01/2025"
                                  << "Aggiorna Archivi &on Line   (Ultimo Agg. 07/01/2025)"
                                  << "Update Archives &on Line  (Last Upd. 07/01/2025)";
        QTest::newRow("inglese") << "inglese" << "08/01/2025" << "Update Archives &on Line   (Last Upd. 08/01/2025)"
                                 << "Aggiorna Archivi &on Line  (Ultimo Agg. 08/01/2025)";
    }
    void after_an_update_the_menu_shows_its_date_in_the_users_language()
    {
        QFETCH(QString, language);
        QFETCH(QString, date);
        QFETCH(QString, caption);
        QFETCH(QString, switched);
        const OnExit back_to_italian{[this] { main_->mnuItaliano_Click(); }};
        QCOMPARE(qd::test::switch_language(*main_, language.toStdString()), QString());
        server_.mode = TinyHttpServer::Mode::Body;
        server_.body = bytes(update_file(date.toStdString(), ""));
        install_archive_update(*main_, {server_.url(), nullptr});
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        QVERIFY(services_->calls_of("message_box").empty());
        // An update writes the caption with three spaces before the bracket, a language switch
        // with two. Both texts are compared to the character, so a change to either spacing fails
        // the test.
        QCOMPARE(main_->mnuaggiorna->text(), caption);
        QCOMPARE(qd::test::switch_language(*main_, language == "inglese" ? "italiano" : "inglese"), QString());
        QCOMPARE(main_->mnuaggiorna->text(), switched);
    }

    void the_check_raises_the_notice_and_the_menu_entry_switches_it_off()
    {
        server_.mode = TinyHttpServer::Mode::Body;
        // The test before leaves lstupd at 08/01/2025, so this date is newer by one day, the least
        // that raises the notice.
        server_.body = bytes(update_file("09/01/2025", ""));
        install_archive_update(*main_, {server_.url(), nullptr});
        QVERIFY(main_->Picture1->isHidden());
        const int before = server_.requests;
        // Emits the timer's signal at once instead of waiting for its interval. Timer1 drives the
        // check, Timer2 further down the blinking.
        QMetaObject::invokeMethod(main_->Timer1, "timeout");
        QTRY_VERIFY_WITH_TIMEOUT(!main_->Picture1->isHidden(), 10000);
        QMetaObject::invokeMethod(main_->Timer1, "timeout");  // the notice shows: no download
        QTest::qWait(100);
        // One request more than before: the first tick downloaded, the second found the notice
        // showing and did not. The 100 ms of waiting give a wrong second request time to arrive.
        QCOMPARE(server_.requests, before + 1);
        // The blink toggles the text.
        const bool label = main_->Label1->isHidden();
        QMetaObject::invokeMethod(main_->Timer2, "timeout");
        QCOMPARE(main_->Label1->isHidden(), !label);
        // Unticking the entry hides the notice and writes nomess.
        main_->mnuNotificaAggiornamenti->trigger();
        QVERIFY(!main_->mnuNotificaAggiornamenti->isChecked());
        QVERIFY(main_->Picture1->isHidden());
        QVERIFY(!main_->Timer1->isActive());
        QVERIFY(fs::exists((folder() + "/nomess").toStdString()));
        // The way back: ticking the entry starts the timer again and takes the file nomess away,
        // so the tests that follow begin with the notices switched on.
        main_->mnuNotificaAggiornamenti->trigger();
        QVERIFY(main_->Timer1->isActive());
        QVERIFY(!fs::exists((folder() + "/nomess").toStdString()));
    }

    void the_update_downloads_from_the_address_of_the_settings_file()
    {
        // The address is read when the update is installed, as at start.
        const std::string ini = (folder() + "/quadrivo.ini").toStdString();
        const QUrl mirror("https://127.0.0.1:8443/mirror/quad100.zlb");
        qd::rt::write_file_atomic(ini, "; Quadrivo Orbis\r\nupdate_url=" + mirror.toString().toStdString() + "\r\n");
        FakeUpdateDownloader fake;
        install_archive_update(*main_, {QUrl(), &fake});
        // The command waits in its own loop: the download ends from there.
        QTimer answer;
        connect(&answer, &QTimer::timeout, this, [&] {
            // busy() is true once the command has started its download. A tick before that does
            // nothing, and ticks after the answer find the fake no longer busy.
            if (fake.busy()) fake.finish_ok(update_file("12/01/2025", ""));
        });
        answer.start(10);
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        QCOMPARE(fake.requests.size(), std::size_t(1));
        QCOMPARE(fake.requests[0], mirror);
        QVERIFY(services_->calls_of("message_box").empty());
        QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"), std::string("12/01/2025\r\n"));
        QCOMPARE(main_->mnuaggiorna->text(), QString("Aggiorna Archivi &on Line   (Ultimo Agg. 12/01/2025)"));

        // A plain http address is refused: the program's own address is used.
        qd::rt::write_file_atomic(ini, "update_url=http://127.0.0.1:8080/mirror/quad100.zlb\r\n");
        FakeUpdateDownloader fake2;
        // The settings are read inside this call, so the refused address is met here. Removing the
        // file on the next line does not change the installed update and leaves no settings for
        // the next test.
        install_archive_update(*main_, {QUrl(), &fake2});
        fs::remove(ini);
        QTimer fail;
        connect(&fail, &QTimer::timeout, this, [&] {
            if (fake2.busy()) fake2.finish_failed();
        });
        fail.start(10);
        // The recorded calls were last emptied before the first update, which showed no box, so
        // the two boxes counted below belong to this run.
        main_->mnuaggiorna_Click();
        QCOMPARE(fake2.requests.size(), std::size_t(1));
        QCOMPARE(fake2.requests[0], QUrl(QString::fromUtf8(qd::shell::web::kUpdateFile)));
        // The address refused, then the download's failure.
        QCOMPARE(services_->calls_of("message_box").size(), std::size_t(2));
        for (const char* name : {"tmp100.zlb", "tmp100.dat", "quad100.zlb"}) QVERIFY(!fs::exists(archives() + name));
    }

    void the_update_comes_over_https_from_the_address_of_the_settings_file()
    {
        TinyHttpsServer https;
        if (!https.start(folder())) QSKIP("no certificate for a local https server (openssl command missing)");
        https.body = bytes(update_file("15/01/2025", ""));
        const std::string ini = (folder() + "/quadrivo.ini").toStdString();
        qd::rt::write_file_atomic(ini, "update_url=" + https.url().toString().toStdString() + "\r\n");
        struct Case {
            const char* what;
            bool trusted;  // the server's certificate is trusted
        };
        // A certificate nobody vouches for is refused; trusted, the update applies.
        for (const Case c : {Case{"untrusted", false}, Case{"trusted", true}}) {
            // The untrusted run comes first and has to leave lstupd at 12/01/2025, the date
            // written by the test before. The trusted run against the same server then moves it to
            // 15/01/2025.
            NetworkUpdateDownloader downloader(nullptr, 10000);
            if (c.trusted) downloader.trust_certificates({https.certificate});
            install_archive_update(*main_, {QUrl(), &downloader});
            services_->calls.clear();
            main_->mnuaggiorna_Click();
            QVERIFY2(services_->calls_of("message_box").size() == (c.trusted ? 0u : 1u), c.what);
            QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"),
                     std::string(c.trusted ? "15/01/2025\r\n" : "12/01/2025\r\n"));
        }
        QCOMPARE(https.requests, 1);  // the untrusted connection sent no request
        fs::remove(ini);
    }

    // A server whose certificate its owner made himself, as the program
    // meets it: the address and the certificate file of quadrivo.ini read
    // where the program reads them, the download the program's own. Without
    // the file, or with one it cannot use (told first), the download fails
    // and says why in the user's language; with the server's certificate
    // named, the update applies.
    void an_update_server_with_its_own_certificate_is_trusted_by_the_settings_file_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("failure");    // %1 the server
        QTest::addColumn<QString>("unreadable"); // %1 the file as written
        QTest::addColumn<QString>("empty");
        QTest::newRow("italiano")
            << "italiano"
            << QString::fromUtf8("Impossibile effettuare l'aggiornamento. Verificare se è disponibile una "
                                 "connessione a Internet.\n\nIl certificato del server %1 non è di un'autorità "
                                 "riconosciuta da questo computer.")
            << QString::fromUtf8("Il file di certificati \"%1\" indicato in quadrivo.ini non può essere letto: "
                                 "l'aggiornamento si fida soltanto dei certificati del sistema.")
            << QString::fromUtf8("Il file \"%1\" indicato in quadrivo.ini non contiene certificati: "
                                 "l'aggiornamento si fida soltanto dei certificati del sistema.");
        QTest::newRow("inglese")
            << "inglese"
            << QString("The update could not be carried out. Check that an Internet connection is available.\n\n"
                       "The certificate of the server %1 is not from an authority this computer trusts.")
            << QString("The certificate file \"%1\" named in quadrivo.ini cannot be read: the update trusts the "
                       "system's certificates only.")
            << QString("The file \"%1\" named in quadrivo.ini holds no certificate: the update trusts the "
                       "system's certificates only.");
    }
    void an_update_server_with_its_own_certificate_is_trusted_by_the_settings_file()
    {
        QFETCH(QString, language);
        QFETCH(QString, failure);
        QFETCH(QString, unreadable);
        QFETCH(QString, empty);
        // Key and certificate are made in a folder of their own, and the certificate alone is
        // copied beside the program: a client needs it to recognise the server, while the key
        // stays with the server.
        QTemporaryDir certificates;
        TinyHttpsServer https;
        if (!https.start(certificates.path())) QSKIP("no certificate for a local https server (openssl command missing)");
        // The two rows carry different dates, so in the second one lstupd has to be changed by the
        // update and is not already right from the first.
        const std::string date = language == "inglese" ? "17/01/2025" : "16/01/2025";
        https.body = bytes(update_file(date, ""));
        const std::string before = qd::rt::read_file_bytes(archives() + "lstupd");
        // The server's certificate beside the program, and a file holding none.
        fs::copy_file((certificates.path() + "/cert.pem").toStdString(), (folder() + "/myserver.pem").toStdString(),
                      fs::copy_options::overwrite_existing);
        qd::rt::write_file_atomic((folder() + "/notes.pem").toStdString(), "no certificate here\n");
        const std::string ini = (folder() + "/quadrivo.ini").toStdString();
        const OnExit remove_settings{[&] {
            fs::remove(ini);
            main_->mnuItaliano_Click();
        }};
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        const QString server = QString("127.0.0.1:%1").arg(https.url().port());
        struct Case {
            const char* what;
            std::string line;   // update_ca_file's line
            QStringList told;   // the boxes, in order
            bool applied;
        };
        // The working file comes last, because the three failing cases compare lstupd with the
        // text read before the loop. A complaint about the file is expected ahead of the failed
        // download. The names carry no path and are found in the program folder, and the last line
        // has blanks around the equals sign, which the reading has to accept.
        const Case cases[] = {
            {"no certificate file", "", {failure.arg(server)}, false},
            {"a file that is not there", "update_ca_file=missing.pem\r\n",
             {unreadable.arg("missing.pem"), failure.arg(server)}, false},
            {"a file without certificates", "update_ca_file=notes.pem\r\n",
             {empty.arg("notes.pem"), failure.arg(server)}, false},
            {"the server's certificate", "update_ca_file = myserver.pem\r\n", {}, true},
        };
        for (const Case& c : cases) {
            qd::rt::write_file_atomic(ini, "update_url=" + https.url().toString().toStdString() + "\r\n" + c.line);
            install_archive_update(*main_);   // as at the program's start
            services_->calls.clear();
            main_->mnuaggiorna_Click();
            QStringList told;
            for (const auto& b : services_->calls_of("message_box")) told << b.text;
            QCOMPARE(told, c.told);
            QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"), c.applied ? date + "\r\n" : before);
        }
        QCOMPARE(https.requests, 1);   // no request went over a connection the update did not trust
    }

    // A server that accepts and never answers, before the TLS handshake ends
    // or after it: each download ends at its limit, closes its connection,
    // and the next one opens a new connection.
    void a_server_that_never_answers_ends_each_download_in_time_on_a_new_connection()
    {
        const std::optional<TestCertificate> tls = make_test_certificate(folder());
        for (const SilentServer::Kind kind : {SilentServer::Kind::Tcp, SilentServer::Kind::Tls}) {
            const QString what = kind == SilentServer::Kind::Tcp ? "no TLS handshake" : "no answer after the handshake";
            if (kind == SilentServer::Kind::Tls && !tls)
                QSKIP("no certificate for a local https server (openssl command missing)");
            SilentServer server(kind, tls);
            NetworkUpdateDownloader d(nullptr, 1000);
            // With the certificate trusted the handshake can finish, so the Tls kind stalls at the
            // request and not at the certificate. For the Tcp kind it makes no difference.
            if (tls) d.trust_certificates({tls->certificate});
            for (int round = 1; round <= 3; ++round) {
                const QString at = QString("%1, try %2").arg(what).arg(round);
                QElapsedTimer t;
                t.start();
                const DownloadResult r = fetch(d, server.url());
                QVERIFY2(!r.ok, qPrintable(at));
                // At its limit of 1 s: not before it, and well within a busy machine's delays after it.
                QVERIFY2(t.elapsed() >= 900 && t.elapsed() < 15000,
                         qPrintable(at + ": " + QString::number(t.elapsed()) + " ms"));
                QVERIFY(!d.busy());
                // accepted has to grow by one per try: a downloader that reused the connection of
                // the failed try would fall behind in round 2.
                QVERIFY2(server.accepted == round,
                         qPrintable(at + ": " + QString::number(server.accepted) + " connections accepted"));
                // The server learns of the close through its own events, some time after the
                // client has its result, so this is waited for and not read at once.
                QTRY_VERIFY2_WITH_TIMEOUT(server.open() == 0, qPrintable(at + ": the connection stays open"), 10000);
            }
        }
    }

    // The main window's check against a server whose TLS handshake never
    // ends: the check ends at its limit without a word, the update command
    // stays usable, and every try opens a new connection. The update asked
    // while a check runs stops it and runs at once.
    void a_check_without_an_answer_ends_and_the_update_runs_meanwhile()
    {
        main_->Timer1->stop();  // the test gives the ticks
        SilentServer server(SilentServer::Kind::Tcp);
        NetworkUpdateDownloader downloader(nullptr, 1000);
        // The returned controller is asked for its state further on. The downloader is passed in
        // with a limit of one second, so that checks and update end quickly.
        UpdateController* c = install_archive_update(*main_, {server.url(), &downloader});
        services_->calls.clear();
        QElapsedTimer t;
        t.start();
        QMetaObject::invokeMethod(main_->Timer1, "timeout");
        QCOMPARE(int(c->state()), int(UpdateState::Checking));
        QVERIFY2(main_->mnuaggiorna->isEnabled(), "the update command stays usable during a check");
        QTRY_COMPARE_WITH_TIMEOUT(int(c->state()), int(UpdateState::Idle), 20000);
        QVERIFY2(t.elapsed() >= 900 && t.elapsed() < 15000, qPrintable(QString::number(t.elapsed()) + " ms"));
        QCOMPARE(server.accepted, 1);
        QVERIFY(services_->calls_of("message_box").empty());
        // The next try is a whole interval after the failure.
        QVERIFY(main_->Timer1->isActive());
        // Timer1 was stopped above and its signal sent by hand, so a running timer shows that the
        // end of the check started it. The bound of 25 seconds leaves room for delays below the
        // whole interval.
        QVERIFY2(main_->Timer1->remainingTime() > 25000, qPrintable(QString::number(main_->Timer1->remainingTime())));

        // The next check tries again on a new connection; the update asked
        // meanwhile stops it and downloads on a connection of its own.
        QMetaObject::invokeMethod(main_->Timer1, "timeout");
        // Waits until the server has the connection, so that the command comes while the check is
        // under way.
        QTRY_COMPARE_WITH_TIMEOUT(server.accepted, 2, 10000);
        QCOMPARE(int(c->state()), int(UpdateState::Checking));
        t.restart();
        main_->mnuaggiorna_Click();
        // The clock was restarted just before the command: the update has to wait out a limit of
        // its own of one second, and the bound of 900 ms allows for the coarseness of timers.
        QVERIFY2(t.elapsed() >= 900 && t.elapsed() < 15000, qPrintable(QString::number(t.elapsed()) + " ms"));
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t(1));
        QVERIFY2(boxes[0].text.startsWith("Impossibile effettuare l'aggiornamento."), qPrintable(boxes[0].text));
        // Connections 1 and 2 were the checks', 3 is the update's: the update does not go on with
        // the connection of the check it stopped.
        QCOMPARE(server.accepted, 3);
        QVERIFY(main_->Pct_big->isHidden());
        QVERIFY(main_->mnuaggiorna->isEnabled());
        QCOMPARE(int(c->state()), int(UpdateState::Idle));
        QTRY_COMPARE_WITH_TIMEOUT(server.open(), 0, 10000);

        // And the check goes on.
        QMetaObject::invokeMethod(main_->Timer1, "timeout");
        QTRY_COMPARE_WITH_TIMEOUT(server.accepted, 4, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(int(c->state()), int(UpdateState::Idle), 20000);
        main_->Timer1->start();
    }

    // A server that accepts and never answers. A connection closes when its
    // wait ends, whatever the window shows next: the check's when the update
    // command stops it, while the update still waits; the update's at its
    // limit, while its message shows, before it is answered. The next try
    // goes the same way on new connections.
    void a_connection_closes_when_its_wait_ends_whatever_the_window_shows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("reason");   // after the message; %1 the server
        const QString italian = QString::fromUtf8("Impossibile effettuare l'aggiornamento.");
        const QString english = "The update could not be carried out.";
        const QString italian_reason = "Il server %1 non ha risposto entro 4 secondi.";
        const QString english_reason = "The server %1 did not answer within 4 seconds.";
        QTest::newRow("italiano, no TLS handshake")
            << "italiano" << int(SilentServer::Kind::Tcp) << italian << italian_reason;
        QTest::newRow("inglese, no TLS handshake")
            << "inglese" << int(SilentServer::Kind::Tcp) << english << english_reason;
        QTest::newRow("italiano, no answer after the handshake")
            << "italiano" << int(SilentServer::Kind::Tls) << italian << italian_reason;
        QTest::newRow("inglese, no answer after the handshake")
            << "inglese" << int(SilentServer::Kind::Tls) << english << english_reason;
    }
    void a_connection_closes_when_its_wait_ends_whatever_the_window_shows()
    {
        QFETCH(QString, language);
        QFETCH(int, kind);
        QFETCH(QString, message);
        QFETCH(QString, reason);
        std::optional<TestCertificate> tls;
        if (kind == int(SilentServer::Kind::Tls)) {
            tls = make_test_certificate(folder());
            if (!tls) QSKIP("no certificate for a local https server (openssl command missing)");
        }
        main_->Timer1->stop();  // the test gives the ticks
        // The limit of 4000 ms is the 4 seconds named in the expected reasons, so the two have to
        // change together. It also leaves time for the closing of the check's connection to be
        // noticed while the update still waits.
        NetworkUpdateDownloader downloader(nullptr, 4000);
        if (tls) downloader.trust_certificates({tls->certificate});
        SilentServer server(SilentServer::Kind(kind), tls);
        UpdateController* c = install_archive_update(*main_, {server.url(), &downloader});
        // Whether each connection closed before the update ended.
        std::map<int, bool> closed_while_updating;
        // A close counts as in time when the controller is still Applying, that is before the
        // command has ended. For a check's connection this shows that stopping the check closes it
        // and does not put that off until the update is over.
        server.on_closed = [&](int connection) {
            closed_while_updating[connection] = c->state() == UpdateState::Applying;
        };
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        const OnExit back_to_italian{[this] { main_->mnuItaliano_Click(); }};
        for (int round = 1; round <= 2; ++round) {
            // A round opens two connections, first the check's and then the update's: 1 and 2 in
            // the first round, 3 and 4 in the second. So 2 * round - 1 is the number of the
            // check's.
            const int check = 2 * round - 1;
            const QString at = QString("try %1: ").arg(round);
            QMetaObject::invokeMethod(main_->Timer1, "timeout");
            QTRY_COMPARE_WITH_TIMEOUT(server.accepted, check, 10000);
            QCOMPARE(int(c->state()), int(UpdateState::Checking));
            services_->calls.clear();
            // The box shows: the connection closes before it is answered.
            std::optional<bool> closed_while_the_box_shows;
            services_->look = [&](const QString&) {
                // Runs inside the box call, before the answer, and lets events run for up to 15
                // seconds. Qt does not carry out a deleteLater made in an outer event inside a
                // loop nested in it, so a connection whose closing hung on that would be found
                // open here. If no box comes up the value stays empty and is read as false below.
                closed_while_the_box_shows = wait_as_a_modal_box([&] { return server.open() == 0; }, 15000);
            };
            // Called from an event, as a menu click is. Outside a running loop deferred deletions
            // behave differently, and the test could pass where the program would keep the
            // connection open.
            from_event_loop([&] { main_->mnuaggiorna_Click(); });
            services_->look = nullptr;
            const auto boxes = services_->calls_of("message_box");
            QVERIFY2(boxes.size() == 1, qPrintable(at + QString::number(boxes.size()) + " boxes"));
            QVERIFY2(boxes[0].text.startsWith(message), qPrintable(at + boxes[0].text));
            const QString why = "\n\n" + reason.arg(QString("127.0.0.1:%1").arg(server.url().port()));
            QVERIFY2(boxes[0].text.endsWith(why), qPrintable(at + boxes[0].text));
            QVERIFY2(server.accepted == check + 1, qPrintable(at + QString::number(server.accepted) + " accepted"));
            // Both findings are collected first, so one failure text names whichever connections
            // stayed open. A check whose close was not recorded reads as false from the map.
            QStringList open;
            if (!closed_while_updating[check]) open << "the stopped check's connection while the update waits";
            if (!closed_while_the_box_shows.value_or(false)) open << "the update's connection while its message shows";
            QVERIFY2(open.isEmpty(), qPrintable(at + "open: " + open.join("; ")));
            QCOMPARE(int(c->state()), int(UpdateState::Idle));
        }
        main_->Timer1->start();
    }

    // The notice shows and the user updates: after the update both strips
    // are hidden, with no blink tick in between.
    void an_update_run_while_the_notice_shows_ends_with_both_strips_hidden()
    {
        // With both timers stopped no tick can hide or show a strip, so the state at the end comes
        // from the update itself.
        main_->Timer1->stop();
        main_->Timer2->stop();
        server_.mode = TinyHttpServer::Mode::Body;
        server_.body = bytes(update_file("20/01/2025", ""));
        UpdateController* c = install_archive_update(*main_, {server_.url(), nullptr});
        QMetaObject::invokeMethod(main_->Timer1, "timeout");
        QTRY_VERIFY_WITH_TIMEOUT(!main_->Picture1->isHidden(), 10000);
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        QVERIFY(services_->calls_of("message_box").empty());
        QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"), std::string("20/01/2025\r\n"));
        QVERIFY(main_->Picture1->isHidden());
        QVERIFY(main_->Pct_big->isHidden());
        QCOMPARE(int(c->state()), int(UpdateState::Idle));
        main_->Timer2->start();
        main_->Timer1->start();
    }

    // A value of update_url the program does not use is told, in the user's
    // language, each time the update runs (and still logged); the check
    // stays silent.
    void a_refused_address_is_told_when_the_update_runs_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("told");
        QTest::newRow("italiano") << "italiano"
                                  << QString::fromUtf8("L'indirizzo di aggiornamento \"http://127.0.0.1:8080/mirror/quad100.zlb\" "
                                                       "scritto in quadrivo.ini non è usato perché non è un indirizzo https: "
                                                       "l'aggiornamento usa l'indirizzo del programma.");
        QTest::newRow("inglese") << "inglese"
                                 << QString("The update address \"http://127.0.0.1:8080/mirror/quad100.zlb\" written in "
                                            "quadrivo.ini is not used because it is not an https address: the update uses "
                                            "the program's own address.");
    }
    void a_refused_address_is_told_when_the_update_runs()
    {
        QFETCH(QString, language);
        QFETCH(QString, told);
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        main_->Timer1->stop();
        const std::string ini = (folder() + "/quadrivo.ini").toStdString();
        qd::rt::write_file_atomic(ini, "update_url=http://127.0.0.1:8080/mirror/quad100.zlb\r\n");
        static QStringList logged;
        logged.clear();
        // The refusal is logged while the update is installed, where the settings are read, so the
        // handler is in place around that call and taken off after it.
        const QtMessageHandler previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext&, const QString& m) { logged << m; });
        FakeUpdateDownloader fake;
        install_archive_update(*main_, {QUrl(), &fake});
        qInstallMessageHandler(previous);
        fs::remove(ini);
        QVERIFY2(logged.filter("quadrivo.ini: update_url \"http://127.0.0.1:8080/mirror/quad100.zlb\" refused").size() == 1,
                 qPrintable(logged.join("\n")));
        services_->calls.clear();
        // The check goes on despite the refused address, and its download then fails. Neither of
        // the two may show a box, as the user has not asked for an update.
        QMetaObject::invokeMethod(main_->Timer1, "timeout");
        QVERIFY(fake.busy());
        fake.finish_failed();
        QVERIFY2(services_->calls.empty(), "the check says nothing");
        QTimer fail;
        connect(&fail, &QTimer::timeout, this, [&] {
            if (fake.busy()) fake.finish_failed();
        });
        fail.start(10);
        // Two runs, because the refusal has to be told again each time although quadrivo.ini is
        // gone by now: the installed update keeps it. The first box tells of the address, the
        // second of the failed download.
        for (int run = 1; run <= 2; ++run) {
            services_->calls.clear();
            main_->mnuaggiorna_Click();
            const auto boxes = services_->calls_of("message_box");
            QCOMPARE(boxes.size(), std::size_t(2));
            QCOMPARE(boxes[0].text, told);
            QVERIFY2(boxes[1].text.startsWith(language == "inglese" ? "The update could not be carried out."
                                                                    : "Impossibile effettuare l'aggiornamento."),
                     qPrintable(boxes[1].text));
        }
        QCOMPARE(fake.requests.back(), QUrl(QString::fromUtf8(qd::shell::web::kUpdateFile)));
        main_->mnuItaliano_Click();
        main_->Timer1->start();
    }

    // Another copy of the program (or the maker's apply command) holds the
    // archive folder: the update says so, not that its file is invalid, and
    // changes nothing.
    void an_update_while_another_copy_updates_the_archives_says_so_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message");
        QTest::newRow("italiano") << "italiano"
                                  << QString::fromUtf8("Un'altra copia del programma sta aggiornando gli archivi: nessun "
                                                       "archivio è stato modificato. Riprovare più tardi.");
        QTest::newRow("inglese") << "inglese"
                                 << QString("Another copy of the program is updating the archives: no archive has been "
                                            "changed. Try again later.");
    }
    void an_update_while_another_copy_updates_the_archives_says_so()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        if (language == "inglese") QCOMPARE(qd::test::switch_language(*main_, "inglese"), QString());
        server_.mode = TinyHttpServer::Mode::Body;
        server_.body = bytes(update_file("21/01/2025", ""));
        install_archive_update(*main_, {server_.url(), nullptr});
        const auto before = qd::test::folder_snapshot(archives());
        // The other copy's hold on the folder.
        const int other = ::open(archives().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(other >= 0);
        // A flock belongs to the open file, not to the process, so a hold taken through this
        // separate descriptor shuts out the program's own attempt as another copy would. LOCK_NB
        // makes the test fail instead of hang if the folder is already held.
        QVERIFY(::flock(other, LOCK_EX | LOCK_NB) == 0);
        services_->calls.clear();
        main_->mnuaggiorna_Click();
        ::close(other);
        main_->mnuItaliano_Click();
        const auto boxes = services_->calls_of("message_box");
        QCOMPARE(boxes.size(), std::size_t(1));
        QCOMPARE(boxes[0].text, message);
        QVERIFY(qd::test::folder_snapshot(archives()) == before);
    }

    void the_start_completes_an_update_the_end_of_the_process_interrupted()
    {
        // As a process ended between two replacements leaves the folder: the
        // record written, the first archive replaced, the second one staged.
        const std::string a = archives() + "ca0031.mdb";
        const std::string b = archives() + "ca0032.mdb";
        // ca0031.mdb is already the new archive, with the old one kept beside it as .old;
        // ca0032.mdb is still the old one with its copy, and its replacement waits as .upd. The
        // recovery has to go forward from here, not back.
        qd::archives::create_league_database(a, {"A", "2025/2026", 4, 6});
        qd::archives::create_league_database(b + ".upd", {"B", "2026/2027", 4, 6});
        qd::rt::write_file_atomic(b, "old archive");
        fs::copy_file(b, b + ".old");
        qd::rt::write_file_atomic(a + ".old", "old archive");
        qd::rt::write_file_atomic(archives() + "updstep",
                                  "updstep 1\r\nreplace\r\n20/02/2027\r\nlists=0\r\n1,ca0031.mdb\r\n"
                                  "1,ca0032.mdb\r\nend\r\n");
        qd::update::ui::recover_archive_update_at_start(folder().toStdString());
        QVERIFY(!fs::exists(archives() + "updstep"));
        for (const std::string& f : {a + ".old", b + ".old", b + ".upd"}) QVERIFY2(!fs::exists(f), f.c_str());
        QVERIFY(qd::rt::read_file_bytes(b) != "old archive");
        // The recovery is given nothing but the folder, so the date it writes to lstupd can come
        // from the record alone.
        QCOMPARE(qd::rt::read_file_bytes(archives() + "lstupd"), std::string("20/02/2027\r\n"));
        // And a damaged record is reported, never thrown, and left for the update to refuse.
        qd::rt::write_file_atomic(archives() + "updstep", "damaged");
        qd::update::ui::recover_archive_update_at_start(folder().toStdString());
        QVERIFY(fs::exists(archives() + "updstep"));
        fs::remove(archives() + "updstep");
        // True means that a refusal was waiting and has been told. Telling it uses it up, so the
        // next test starts with none pending.
        QVERIFY(qd::update::ui::report_archive_recovery_at_start(main_));
        services_->calls.clear();
    }

    void a_record_the_start_refuses_leaves_every_file_and_the_program_starts()
    {
        // In English, with the program's own translations.
        fs::copy_file(QD_LANG_MDB, (folder() + "/lang.mdb").toStdString(), fs::copy_options::overwrite_existing);
        qd::shell::write_language_file(folder().toStdString(), "inglese");
        const QString heading = "An interrupted archive update cannot be completed";
        for (const qd::test::DamagedRecordCase& c : qd::test::damaged_record_cases()) {
            const QByteArray what = QByteArray::fromStdString(c.what);
            // The folder is emptied and made again for each case, so the files of one damaged
            // record do not mix with those of the next.
            fs::remove_all(archives());
            fs::create_directories(archives());
            c.make(archives());
            const auto before = qd::test::folder_snapshot(archives());
            qd::update::ui::recover_archive_update_at_start(folder().toStdString());
            QVERIFY2(qd::test::folder_snapshot(archives()) == before, what.constData());
            // The program starts: the splash, the start routine, the main
            // window; then the refusal is told once, in the user's language.
            services_->calls.clear();
            // start_program gives the splash; the handler of its button carries the start on to
            // the main window. It is called directly here instead of waiting for a user.
            frmSplash* splash = qd::shell::ui::start_program(folder());
            splash->Command1_Click();
            QVERIFY2(MDIForm1::instance() && MDIForm1::instance()->isVisible(), what.constData());
            // The first call shows the box and gives true, the second gives false: the refusal is
            // told once per start. The single box counted below confirms that neither the second
            // call nor the start itself showed another.
            QVERIFY2(qd::update::ui::report_archive_recovery_at_start(MDIForm1::instance()), what.constData());
            QVERIFY2(!qd::update::ui::report_archive_recovery_at_start(MDIForm1::instance()), what.constData());
            const auto boxes = services_->calls_of("message_box");
            QVERIFY2(boxes.size() == 1, what.constData());
            QVERIFY2(boxes[0].text.startsWith(heading), qPrintable(boxes[0].text));
            QVERIFY2(boxes[0].text.contains(QString::fromStdString(c.refusal)), qPrintable(boxes[0].text));
            // The record is still there after it has been told, so a later update meets it and can
            // refuse in its turn.
            QVERIFY2(fs::exists(archives() + "updstep"), what.constData());
        }
        fs::remove_all(archives());
        fs::create_directories(archives());
        // Puts Italian back, with a small translation database in place of the program's own, and
        // reads it again, so the language kept in mod_var is no longer English.
        qd::shell::write_translation_database((folder() + "/lang.mdb").toStdString(), {{"Messaggio", "Message"}});
        qd::shell::write_language_file(folder().toStdString(), "italiano");
        mod_var::reload_translations();
        mod_var::language_step(folder().toStdString());
    }
};

// QTest finds the test functions through the meta-object code in the .moc file included below,
// which the build makes from this source because the Q_OBJECT classes are declared here and not in
// a header. It runs the private slots in the order declared and takes the rows of a test from the
// slot of the same name ending in _data.
QTEST_MAIN(UpdateWindowsTest)
#include "update_windows_test.moc"
