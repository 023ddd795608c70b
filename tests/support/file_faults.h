#pragma once
// Makes the program's file helpers fail in one folder as a disk would: a
// read-only file system, a full disk, a refused permission (which a test run
// as root cannot get from chmod). Writes, deletes and renames under the folder
// fail with `write_error`; reads of the files named in `unreadable` fail with
// `read_error`. The previous fault comes back when it ends.
#include <set>
#include <string>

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

}  // namespace qd::test
