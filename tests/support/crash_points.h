#pragma once
// Ends a process at a numbered step of its file work, as a crash, a kill or a
// power cut would end it there. A step is a call of the C library that
// changes or flushes a file under one folder: write (pwrite, as the database
// engine writes its pages, too), fsync, fdatasync, rename, unlink, remove
// (their *at forms too). The process is killed
// (SIGKILL) just before the call: what the calls before it did stays, the
// call and everything after it never happen, no destructor or handler runs.
//
// The calls are caught by this library's own definitions of those functions
// (they pass every call on to the C library): link it only into the tests
// that kill at steps.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace qd::test {

enum class CrashRun {
    Killed,    // killed before the step
    Finished,  // `work` ended before reaching the step
    Threw,     // `work` threw
};

struct CrashOutcome {
    CrashRun run = CrashRun::Finished;
    std::string step;  // the call it was killed before: "rename abcnus.dat.tmp abcnus.dat"
};

// Runs `work` in a child process that is killed before its `step`-th step
// (counted from 1) under `folder`.
CrashOutcome run_killed_at_step(const std::filesystem::path& folder, int step, const std::function<void()>& work);

// Runs `change`, a change of the database `file` of `folder`, in a process
// killed as it first writes `file` itself: the change's journal is then
// whole beside it, the archive not yet touched, as when the end of the
// program came between the two. The folder is put back as it was before each
// try. False when the change never wrote `file`.
bool cut_short_after_its_journal(const std::filesystem::path& folder, const std::string& file,
                                 const std::function<void()>& change);

// The calls that would change something under a folder, counted while the
// object lives, whatever came of them (a folder that cannot be written
// refuses them all): an open for writing or creating, a write, a
// truncation, a rename, a link, an unlink or removal, a folder made or
// removed, a temporary file made. Each reads "<call> <name>", the name
// relative to the folder ("open list.dat.tmp", "unlink ca0001.ldb"). The
// same library catches them: link it into the tests that count.
class WriteAttempts {
public:
    explicit WriteAttempts(const std::filesystem::path& folder);
    ~WriteAttempts();
    WriteAttempts(const WriteAttempts&) = delete;
    WriteAttempts& operator=(const WriteAttempts&) = delete;

    std::vector<std::string> calls() const;
};

// The files of a folder, name -> bytes (no sub-folders).
std::map<std::string, std::string> folder_files(const std::filesystem::path& folder);
// Makes `folder` hold exactly `files`.
void put_folder_files(const std::filesystem::path& folder, const std::map<std::string, std::string>& files);

}  // namespace qd::test
