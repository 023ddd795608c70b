#pragma once
// The folders this process holds for a while (the archive folder a program
// locked at its start, the folder an apply writes), each known by the path it
// was held by and by its identity (device and inode). That path may later
// lead to another folder: a link re-pointed, the folder renamed and another
// made in its place. A write by that path would then land in a folder this
// process does not hold, beside another writer: the file helpers and the
// database layer check the path first and refuse it.
#include <string>

namespace qd::rt {

// Notes `folder` (canonical) as held, with the identity of the folder held.
// Noting it again replaces the identity.
void note_held_folder(const std::string& folder, unsigned long long device, unsigned long long inode);
void forget_held_folder(const std::string& folder);

// Throws FileError (FileErrorKind::NotHeld) when `path`, a file directly in a
// held folder's path or that path itself, no longer leads to the folder held.
// Paths elsewhere pass.
void check_held_folder(const std::string& path);

// Removes `name` from the folder open as `folder` (a descriptor) only while
// that name is the file open as `file`: the same device and inode, a link of
// that name never followed. Once the file was renamed away, or its folder
// renamed and another put in its place (a copy holding a file of the same
// name, which another holder may have open), the name is left alone. True
// when it was removed.
bool remove_if_held_file(int folder, const std::string& name, int file);

// Removes the file at `path` when no process holds a lock (flock) on it, and
// only the file it locked: a lock file left by a process that ended. True
// when it was removed.
bool remove_if_unlocked(const std::string& path);

}  // namespace qd::rt
