/*
 * Polls /proc/locks for a blocked process, and probes a path's lock by briefly taking it without
 * waiting.
 */
#include "support/process_locks.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace Test_Support {

namespace {

constexpr int Poll_Microseconds = 10000;
constexpr int Polls = 1000;

}  // namespace

bool Waits_For_A_Lock(int Process) {
  // A waiter's line reads "N: -> FLOCK  ADVISORY  WRITE <pid> <device>:<inode> 0 EOF".
  std::ifstream locks("/proc/locks");
  // The spaces on both sides keep process 12 from matching 123 or 312.
  const std::string owner = " " + std::to_string(Process) + " ";
  for (std::string line; std::getline(locks, line);) {
    // A holder's line has no arrow, so holding a lock is not waiting.
    if (line.find("-> ") != std::string::npos && line.find(owner) != std::string::npos) {
      return true;
    }
  }
  return false;
}

bool Await_Lock_Waiter(int Process) {
  for (int k = 0; k < Polls; ++k) {
    if (Waits_For_A_Lock(Process)) return true;
    ::usleep(Poll_Microseconds);
  }
  return false;
}

bool Lock_Is_Free(const char* Path) {
  const int descriptor = ::open(Path, O_RDONLY | O_CLOEXEC);
  // A path that cannot be opened gives false, just as a held lock does.
  if (descriptor < 0) return false;
  const bool free = ::flock(descriptor, LOCK_EX | LOCK_NB) == 0;
  ::close(descriptor);
  return free;
}

}  // namespace Test_Support
