#pragma once
// Makes the program's file helpers fail in one folder as a disk would: a
// read-only file system, a full disk, a refused permission (which a test run
// as root cannot get from chmod). Writes, deletes and renames under the folder
// fail with `write_error`; reads of the files named in `unreadable` fail with
// `read_error`. The previous fault comes back when it ends.
#include <memory>
#include <set>
#include <string>
#include <utility>

#include "platform/runtime/codepage.h"

namespace qd::test {

class ScopedFolderFault {
public:
    ScopedFolderFault(std::string folder, int write_error, int read_error = 0, std::set<std::string> unreadable = {})
    {
        if (!folder.empty() && folder.back() != '/') folder += '/';
        previous_ = qd::rt::set_file_fault([folder, write_error, read_error, unreadable](qd::rt::FileOperation op,
                                                                                         const std::string& path) {
            if (path.compare(0, folder.size(), folder) != 0) return 0;
            if (op != qd::rt::FileOperation::Read) return write_error;
            const std::string name = path.substr(folder.size());
            return unreadable.count(name) ? read_error : 0;
        });
    }
    ~ScopedFolderFault() { qd::rt::set_file_fault(std::move(previous_)); }
    ScopedFolderFault(const ScopedFolderFault&) = delete;
    ScopedFolderFault& operator=(const ScopedFolderFault&) = delete;

private:
    qd::rt::FileFault previous_;
};

// Puts `fault` in for its lifetime; the previous one comes back when it ends.
class ScopedFileFault {
public:
    explicit ScopedFileFault(qd::rt::FileFault fault) : previous_(qd::rt::set_file_fault(std::move(fault))) {}
    ~ScopedFileFault() { qd::rt::set_file_fault(std::move(previous_)); }
    ScopedFileFault(const ScopedFileFault&) = delete;
    ScopedFileFault& operator=(const ScopedFileFault&) = delete;

private:
    qd::rt::FileFault previous_;
};

// The n-th `operation` (counted from 1) on a path under `folder` fails with
// `error`, as a disk that fills up midway would; the others go on.
inline qd::rt::FileFault nth_operation_fails(std::string folder, qd::rt::FileOperation operation, int n, int error) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    auto seen = std::make_shared<int>(0);
    return [folder, operation, n, error, seen](qd::rt::FileOperation op, const std::string& path) {
        if (op != operation || path.compare(0, folder.size(), folder) != 0) return 0;
        return ++*seen == n ? error : 0;
    };
}

// Deleting the files of `folder` named in `names` fails with `error`.
inline qd::rt::FileFault removing_fails(std::string folder, std::set<std::string> names, int error) {
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return [folder, names, error](qd::rt::FileOperation op, const std::string& path) {
        if (op != qd::rt::FileOperation::Remove || path.compare(0, folder.size(), folder) != 0) return 0;
        return names.count(path.substr(folder.size())) ? error : 0;
    };
}

}  // namespace qd::test
