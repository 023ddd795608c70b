#pragma once
// A program in a process of its own that analysed the archives of a folder
// it cannot write, so that its work folder is a folder of its own in the
// temporary folder; ended by a signal as a user or the system ends it.
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "archives/archive_folder.h"

namespace qd::test {

// Its work folder is made in `temp` (with a work database in it) and it runs
// until it is ended.
class WorkingProgram {
public:
    WorkingProgram(const std::filesystem::path& temp, const std::filesystem::path& read_only_archives)
    {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(ready[0]);
            ::setenv("TMPDIR", temp.c_str(), 1);
            std::string folder;
            try {
                folder = qd::archives::work_folder(read_only_archives.string() + "/");
                std::ofstream(folder + "tmp.mdb") << "work";
            } catch (...) {
                folder.clear();
            }
            folder += '\n';
            (void)!::write(ready[1], folder.data(), folder.size());
            for (;;) ::pause();
        }
        ::close(ready[1]);
        std::string line;
        char c = 0;
        while (pid_ > 0 && ::read(ready[0], &c, 1) == 1 && c != '\n') line += c;
        ::close(ready[0]);
        folder_ = line;
        while (folder_.has_filename() == false && !folder_.empty()) folder_ = folder_.parent_path();
    }
    ~WorkingProgram() { end(SIGKILL); }
    WorkingProgram(const WorkingProgram&) = delete;
    WorkingProgram& operator=(const WorkingProgram&) = delete;

    // The work folder it made (empty when it made none).
    const std::filesystem::path& folder() const { return folder_; }
    // Ends it by `signal` and waits until it has ended.
    void end(int signal)
    {
        if (pid_ <= 0) return;
        ::kill(pid_, signal);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    std::filesystem::path folder_;
};

}  // namespace qd::test
