// The locks by which runs on one tree take turns: an exclusive advisory lock on each
// directory that a run writes, held by an open descriptor of the directory itself (so no
// lock file is ever left behind). Part of the host layer, the one door to the machine.
#pragma once

#include <string>
#include <vector>

namespace Host {

// Locks each directory of Directories for this process, waiting as long as another process
// holds it, and keeps every lock until Release_Directory_Locks or the end of the process
// (a process that dies releases them with its death). The directories are locked in the
// byte order of their real paths (links resolved, spelt as on the disk), each real
// directory once, so that two processes locking overlapping sets never wait for each
// other crosswise; one that this process holds already is passed over. Each is opened
// close-on-exec, so no program the process starts holds a lock. A directory that cannot
// be opened or locked (a file system without locks) is passed over and left unlocked.
// Returns true when some lock had to be waited for: what was read of those directories
// before may have changed meanwhile.
bool Lock_Directories(const std::vector<std::string>& Directories);

// Releases every lock that Lock_Directories took; nothing when none is held.
void Release_Directory_Locks();

// Holds the directory locks that its scope takes, and releases them all as it ends.
class Directory_Locks_Scope {
 public:
  Directory_Locks_Scope() = default;
  ~Directory_Locks_Scope() { Release_Directory_Locks(); }
  Directory_Locks_Scope(const Directory_Locks_Scope&) = delete;
  Directory_Locks_Scope& operator=(const Directory_Locks_Scope&) = delete;
};

}  // namespace Host
