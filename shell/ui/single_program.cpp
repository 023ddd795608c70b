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

#include <algorithm>
#include <cstdio>

namespace qd::shell::ui {

namespace {

// What a later start sends, and the running program's answers.
constexpr const char* kComeForward = "front\n";
constexpr const char* kBroughtForward = "ok\n";
constexpr const char* kNothingShown = "none\n";

void note(const QString& text)
{
    std::fprintf(stderr, "quadrivo: %s\n", text.toLocal8Bit().constData());
    std::fflush(stderr);
}

// Asks the program running on the folder to come to the front; true when it
// answered that it did within the time given.
bool ask_to_come_forward(const QString& server, std::chrono::milliseconds wait)
{
    QDeadlineTimer deadline(wait);
    QLocalSocket socket;
    // The running program may not have started listening yet (it has only
    // just taken the lock): try again until the time is up.
    for (;;) {
        socket.connectToServer(server);
        if (socket.waitForConnected(int(std::max<qint64>(1, deadline.remainingTime())))) break;
        socket.abort();
        if (deadline.hasExpired()) return false;
        QThread::msleep(50);
    }
    socket.write(kComeForward);
    socket.flush();
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
    QByteArray reply;
    while (!reply.contains('\n')) {
        if (deadline.hasExpired()) return false;
        if (!socket.waitForReadyRead(int(std::max<qint64>(1, deadline.remainingTime())))) return false;
        reply += socket.readAll();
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
    const QByteArray hash = QCryptographicHash::hash(QByteArray::fromStdString(canonical_folder),
                                                     QCryptographicHash::Sha1);
    // A full path, so that every start meets the running program in the same
    // place whatever its environment (a bare name lies in TMPDIR), short
    // whatever the folder's path (a socket's path is limited to 107 bytes).
    return "/tmp/quadrivo-orbis-" + QString::fromLatin1(hash.toHex().left(24));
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
    const QString name = program_server_name(lock_->folder());
    server_ = new QLocalServer(this);
    // With the lock held, a server of that name is what a program that
    // crashed left behind.
    QLocalServer::removeServer(name);
    if (!server_->listen(name)) {
        note(QString("the program folder %1 runs without its local server (%2): a later start on it "
                     "tells that the program is already running")
                 .arg(QString::fromStdString(lock_->folder()), server_->errorString()));
        return;
    }
    connect(server_, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* socket = server_->nextPendingConnection()) {
            connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
            connect(socket, &QLocalSocket::readyRead, this, [this, socket] { answer(socket); });
            if (socket->bytesAvailable()) answer(socket);
        }
    });
}

ProgramFolderClaim::~ProgramFolderClaim()
{
    if (server_) server_->close();
}

bool ProgramFolderClaim::holds_lock() const
{
    return lock_ && lock_->state() == ProgramFolderLock::State::Held;
}

bool ProgramFolderClaim::listening() const
{
    return server_ && server_->isListening();
}

void ProgramFolderClaim::answer(QLocalSocket* socket)
{
    try {
        if (!socket->canReadLine()) return;
        if (socket->readLine() != kComeForward) {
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
        if (!ask_to_come_forward(program_server_name(folder), answer_wait))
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
