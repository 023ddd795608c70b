#include "shell/ui/single_program.h"

#include "platform/ui/services.h"
#include "shell/mod_var.h"
#include "shell/program_lock.h"
#include "shell/translation.h"
#include "shell/ui/MDIForm1.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QLocalServer>
#include <QLocalSocket>
#include <QThread>
#include <QWidget>

#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <climits>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qd::shell::ui {

namespace {

// What a later start sends, and the running program's answers.
constexpr const char* kComeForward = "front\n";
constexpr const char* kBroughtForward = "ok\n";
constexpr const char* kNothingShown = "none\n";
// The longest request or answer read: every one above is shorter.
constexpr qint64 kLongestLine = 16;
// A connection that has not made its request by then is dropped.
constexpr int kRequestWaitMs = 10000;

void note(const QString& text)
{
    std::fprintf(stderr, "quadrivo: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// The real path of `folder` where it is a folder of this user's own, empty
// otherwise with the reason in `why`: a folder, not a link, owned by this
// user, which no other user can enter. The path is taken with its trailing
// separators dropped (a separator at the end would have a link of that name
// followed); a relative path is refused. The folder is opened without
// following a link of its name and checked on what was opened, and its real
// path is where that folder is: a link that another user could re-point is
// never the way to it.
std::string own_folder(std::string folder, std::string& why)
{
    if (folder.empty() || folder[0] != '/') {
        why = "\"" + folder + "\" is not an absolute path";
        return {};
    }
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    struct stat named {};
    if (::lstat(folder.c_str(), &named) != 0) {
        why = folder + ": " + std::strerror(errno);
        return {};
    }
    if (S_ISLNK(named.st_mode)) {
        why = folder + " is a link";
        return {};
    }
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        why = folder + ": " + std::strerror(errno);
        return {};
    }
    struct stat st {};
    const bool opened = ::fstat(fd, &st) == 0;
    ::close(fd);
    if (!opened || !S_ISDIR(st.st_mode) || st.st_dev != named.st_dev || st.st_ino != named.st_ino) {
        why = folder + " is not a folder";
        return {};
    }
    if (st.st_uid != ::geteuid()) {
        why = folder + " belongs to another user (uid " + std::to_string(st.st_uid) + ")";
        return {};
    }
    if ((st.st_mode & 07777) != 0700) {
        char mode[8];
        std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(st.st_mode & 07777));
        why = folder + " has mode " + mode + ", not 0700";
        return {};
    }
    // Where the folder opened is, found again through that path.
    char real[PATH_MAX];
    struct stat there {};
    if (!::realpath(folder.c_str(), real) || ::stat(real, &there) != 0 || there.st_dev != st.st_dev ||
        there.st_ino != st.st_ino) {
        why = folder + " changed while it was checked";
        return {};
    }
    return real;
}

// The folders of this user's own where a program and its later starts may
// meet, in the order a later start tries them: XDG_RUNTIME_DIR, then
// /tmp/quadrivo-orbis-<uid> (made where missing). The running program
// listens at each, so a later start meets it whatever its own
// XDG_RUNTIME_DIR (another, none): the second is every start's. A folder
// that fails the check is left out, its reason added to `refused`. Never a
// folder every user can write: another user could put a socket of their own
// in the program's place there, or keep the place from it.
std::vector<std::string> meeting_folders(std::vector<std::string>* refused = nullptr)
{
    std::vector<std::string> out;
    auto consider = [&](const std::string& folder) {
        std::string why;
        const std::string real = own_folder(folder, why);
        if (real.empty()) {
            if (refused) refused->push_back(why);
            return;
        }
        if (std::find(out.begin(), out.end(), real) == out.end()) out.push_back(real);
    };
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] != '\0') consider(runtime);
    const std::string own = "/tmp/quadrivo-orbis-" + std::to_string(::geteuid());
    if (::mkdir(own.c_str(), 0700) == 0) ::chmod(own.c_str(), 0700);  // made now: 0700 whatever the umask
    consider(own);
    return out;
}

// The name of the program folder's meeting place in `folder`: from the
// program folder's identity (device and inode), as its lock knows it, so a
// start by any of its paths (a link, the folder renamed) meets the program
// running on it; from its canonical path where it cannot be read.
QString server_name_in(const std::string& folder, const std::string& canonical_folder)
{
    QByteArray key = QByteArray::fromStdString(canonical_folder);
    struct stat st {};
    if (::stat(canonical_folder.c_str(), &st) == 0)
        key = QByteArray::number(static_cast<qulonglong>(st.st_dev)) + ":" +
              QByteArray::number(static_cast<qulonglong>(st.st_ino));
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    return QString::fromStdString(folder) + "/quadrivo-" + QString::fromLatin1(hash.toHex().left(24));
}

// A socket's path fits a local socket's address (107 bytes).
bool fits_socket_address(const QString& name)
{
    return name.toLocal8Bit().size() < 108;
}

// True when the process at the other end of a connected local socket runs
// as this user.
bool peer_is_this_user(qintptr descriptor)
{
    if (descriptor < 0) return false;
    struct ucred peer {};
    socklen_t size = sizeof peer;
    if (::getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &peer, &size) != 0) return false;
    return size == sizeof peer && peer.uid == ::geteuid();
}

// Asks the program running on the folder to come to the front, at each of
// the meeting places in turn; true when a program of this user's answered
// that it did within the time given. An answer from another user's process
// is not trusted.
bool ask_to_come_forward(const std::vector<QString>& servers, std::chrono::milliseconds wait)
{
    if (servers.empty()) return false;
    QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    // The running program may not have started listening yet (it has only
    // just taken the lock): try again until the time is up.
    for (std::size_t attempt = 0;; ++attempt) {
        const QString& server = servers[attempt % servers.size()];
        socket.connectToServer(server);
        if (socket.waitForConnected(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 1000))))) {
            if (peer_is_this_user(socket.socketDescriptor())) break;
            note(QString("%1 is another user's: not asked").arg(server));
            socket.abort();
        } else {
            socket.abort();
        }
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    socket.write(kComeForward);
    socket.flush();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (deadline.hasExpired() || reply.size() > kLongestLine) return false;
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
        reply += socket.read(kLongestLine + 1 - reply.size());
    }
    return reply == kBroughtForward;
}

// A message to the user before the program's windows exist: the folder's
// translations in the language the program would start in.
void tell_at_start(const std::string& program_folder, const char* italian)
{
    qd::ui::set_program_folder(QString::fromStdString(program_folder));
    mod_var::program_folder = program_folder;
    mod_var::current_language = mod_var::start_language(program_folder);
    mod_var::source_language = qd::shell::kItaliano;
    mod_var::reload_translations();
    qd::ui::MsgBox(QString::fromStdString(mod_var::translate_text(italian)), qd::ui::vbExclamation);
}

}  // namespace

QString program_server_name(const std::string& canonical_folder)
{
    for (const std::string& folder : meeting_folders()) {
        const QString name = server_name_in(folder, canonical_folder);
        if (fits_socket_address(name)) return name;
    }
    return {};
}

void bring_to_front(QWidget* window)
{
    if (!window) return;
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    window->activateWindow();
}

QWidget* window_to_bring_forward()
{
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (MDIForm1* main = MDIForm1::instance(); main && main->isVisible()) return main;
    // Menus and tool tips that happen to show are not the program's windows.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) return w;
    return nullptr;
}

ProgramFolderClaim::ProgramFolderClaim(std::unique_ptr<ProgramFolderLock> lock) : lock_(std::move(lock))
{
    if (!holds_lock()) return;
    std::vector<std::string> refused;
    for (const std::string& folder : meeting_folders(&refused)) {
        const QString name = server_name_in(folder, lock_->folder());
        if (!fits_socket_address(name)) {
            refused.push_back(folder + ": the path is too long for a local socket");
            continue;
        }
        auto* server = new QLocalServer(this);
        // With the lock held, a server of that name is what a program that
        // crashed left behind.
        QLocalServer::removeServer(name);
        if (!server->listen(name)) {
            refused.push_back(name.toStdString() + ": " + server->errorString().toStdString());
            delete server;
            continue;
        }
        listen_for_starts(server);
        servers_.push_back(server);
    }
    for (const std::string& why : refused) note(QString("meeting place refused: %1").arg(QString::fromStdString(why)));
    if (servers_.empty())
        note(QString("the program folder %1 runs without its local server (no folder of this user's own for it): a "
                     "later start on it tells that the program is already running")
                 .arg(QString::fromStdString(lock_->folder())));
}

void ProgramFolderClaim::listen_for_starts(QLocalServer* server)
{
    connect(server, &QLocalServer::newConnection, this, [this, server] {
        while (QLocalSocket* socket = server->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            // Only a start of this user's is answered.
            if (!peer_is_this_user(socket->socketDescriptor())) {
                note("a request from another user's process: not answered");
                socket->abort();
                socket->deleteLater();
                continue;
            }
            QTimer::singleShot(kRequestWaitMs, socket, [socket] { socket->abort(); });
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            if (socket->bytesAvailable()) answer(socket);
        }
    });
}

ProgramFolderClaim::~ProgramFolderClaim()
{
    for (QLocalServer* server : servers_) server->close();
}

bool ProgramFolderClaim::holds_lock() const
{
    return lock_ && lock_->state() == ProgramFolderLock::State::Held;
}

bool ProgramFolderClaim::listening() const
{
    return std::any_of(servers_.begin(), servers_.end(), [](const QLocalServer* s) { return s->isListening(); });
}

void ProgramFolderClaim::answer(QLocalSocket* socket)
{
    try {
        if (!socket->canReadLine()) {
            // No request is that long: the connection is dropped unread.
            if (socket->bytesAvailable() > kLongestLine) socket->abort();
            return;
        }
        if (socket->readLine(kLongestLine + 1) != kComeForward) {
            socket->disconnectFromServer();
            return;
        }
        QWidget* window = window_to_bring_forward();
        bring_to_front(window);
        if (window)
            note(QString("another start on this program folder: %1 brought to the front")
                     .arg(window->objectName().isEmpty() ? window->windowTitle() : window->objectName()));
        socket->write(window ? kBroughtForward : kNothingShown);
        socket->flush();
        socket->disconnectFromServer();
    } catch (...) {
        socket->abort();
    }
}

std::unique_ptr<ProgramFolderClaim> claim_program_folder(const QString& program_folder,
                                                         std::chrono::milliseconds answer_wait)
{
    auto lock = std::make_unique<ProgramFolderLock>(program_folder.toStdString());
    switch (lock->state()) {
    case ProgramFolderLock::State::Held:
        break;
    case ProgramFolderLock::State::Unavailable:
        note(QString("the program folder cannot be locked (%1): this start runs without keeping a second "
                     "one out")
                 .arg(QString::fromStdString(lock->reason())));
        break;
    case ProgramFolderLock::State::InUse: {
        const std::string folder = lock->folder();
        std::vector<QString> servers;
        for (const std::string& place : meeting_folders())
            if (const QString name = server_name_in(place, folder); fits_socket_address(name)) servers.push_back(name);
        if (!ask_to_come_forward(servers, answer_wait))
            tell_at_start(folder, "Il programma è già in esecuzione.");
        return nullptr;
    }
    case ProgramFolderLock::State::ArchivesInUse: {
        // quadrivo-maker apply writes the archives (or a program on another
        // program folder uses them): this start ends, told why at once.
        note(QString("the archive folder %1 is in use: quadrivo-maker apply is updating it, or a program on "
                     "another program folder uses it")
                 .arg(QString::fromStdString(lock->archive_folder())));
        const std::string folder = lock->folder();
        lock.reset();
        tell_at_start(folder, "Gli archivi sono in uso: li sta aggiornando quadrivo-maker, o li usa il programma "
                              "avviato da un'altra cartella. Avvia il programma quando hanno finito.");
        return nullptr;
    }
    }
    if (!lock->holds_archive_folder() && !lock->reason().empty() && lock->state() == ProgramFolderLock::State::Held)
        note(QString("the archive folder cannot be locked (%1): quadrivo-maker apply is not kept out of it")
                 .arg(QString::fromStdString(lock->reason())));
    return std::make_unique<ProgramFolderClaim>(std::move(lock));
}

}  // namespace qd::shell::ui
