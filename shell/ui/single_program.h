#pragma once
// One running program on a program folder. The first start on a folder holds
// the folder's lock (shell/program_lock.h) for its life and listens on a
// local server named after the folder; a later start on the same folder asks
// it to come to the front and ends.
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class QLocalServer;
class QLocalSocket;
class QWidget;

namespace qd::shell {
class ProgramFolderLock;
}

namespace qd::shell::ui {

// What the running program keeps until it ends: the folder's lock (none
// where the folder cannot be locked) and the server that answers later starts.
class ProgramFolderClaim : public QObject {
    Q_OBJECT
public:
    explicit ProgramFolderClaim(std::unique_ptr<ProgramFolderLock> lock);
    ~ProgramFolderClaim() override;

    // True when this process holds the folder's lock.
    bool holds_lock() const;
    // True when later starts on the folder can reach this program.
    bool listening() const;

private:
    void listen_for_starts(QLocalServer* server);
    void answer(QLocalSocket* socket);

    std::unique_ptr<ProgramFolderLock> lock_;
    // One server at each meeting place.
    std::vector<QLocalServer*> servers_;
};

// The check of a start, made before anything reads or writes the folder's
// archives. Returns the claim to keep while the program runs; nullptr when
// this start must end: another program runs on the same folder (however the
// folder is written) and was asked to come to the front and did, or did not
// answer within `answer_wait` and the user is told that the program is
// already running; or the folder's archive folder is in use (quadrivo-maker
// apply writes it, or a program on another program folder uses it), and the
// user is told so at once. The user is told in the language of the folder's
// `lang`. A folder that cannot be locked (a file system without locks) runs
// without the check, noted on standard error.
std::unique_ptr<ProgramFolderClaim> claim_program_folder(
    const QString& program_folder, std::chrono::milliseconds answer_wait = std::chrono::seconds(5));

// The first place where the program running on a canonical program folder
// listens for later starts: a socket in a folder of this user's own
// (XDG_RUNTIME_DIR, and /tmp/quadrivo-orbis-<uid>, each only where it is a
// folder of this user's, not a link, mode 0700, and by its real path), named
// after the program folder's identity, so a start by any of the folder's
// paths meets it. The program listens at every such place and a later start
// tries each in turn, so starts with different XDG_RUNTIME_DIR meet. Empty
// when there is no such folder. A later start asks only a process of this
// user's, and the program answers only one; a request is at most a short
// line.
QString program_server_name(const std::string& canonical_folder);

// Restores a window from minimised (to the state it had before), shows,
// raises and activates it.
void bring_to_front(QWidget* window);

// What a later start brings to the front: an open modal window, else the
// main window when it is shown, else the first shown window (the splash
// window at start-up). nullptr when no window shows.
QWidget* window_to_bring_forward();

}  // namespace qd::shell::ui
