// Directory locks: flock on descriptors of the directories themselves, opened read-only and
// close-on-exec. Part of the host layer, the one door to the machine.
#include "core/host-lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "core/host.hpp"

namespace Host {

namespace {

// A directory this process holds locked: its real path and the descriptor that holds it.
struct Held_Lock {
  std::string Real_Path;
  int Descriptor;
};

// The locks held, in the order taken.
std::vector<Held_Lock> Held;

// The real path of the directory Path, found case-blind; none when it cannot be resolved.
std::optional<std::string> Real_Directory(const std::string& Path) {
  char* real = ::realpath(Spelling_On_Disk(Path).c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string text(real);
  std::free(real);
  return text;
}

bool Is_Held(std::string_view Real_Path) {
  return std::any_of(Held.begin(), Held.end(),
                     [&](const Held_Lock& Lock) { return Lock.Real_Path == Real_Path; });
}

// Takes the lock of the open directory Descriptor, without waiting when it is free.
// Waited is set when another process held it. False when it cannot be locked at all.
bool Take_Lock(int Descriptor, bool& Waited) {
  for (;;) {
    if (::flock(Descriptor, LOCK_EX | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return false;
    break;
  }
  Waited = true;
  for (;;) {
    if (::flock(Descriptor, LOCK_EX) == 0) return true;
    if (errno != EINTR) return false;
  }
}

}  // namespace

bool Lock_Directories(const std::vector<std::string>& Directories) {
  std::vector<std::string> real_paths;
  for (const std::string& directory : Directories) {
    if (std::optional<std::string> real = Real_Directory(directory)) {
      real_paths.push_back(std::move(*real));
    }
  }
  std::sort(real_paths.begin(), real_paths.end());
  real_paths.erase(std::unique(real_paths.begin(), real_paths.end()), real_paths.end());
  bool waited = false;
  for (const std::string& real : real_paths) {
    if (Is_Held(real)) continue;
    const int descriptor = ::open(real.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) continue;
    if (!Take_Lock(descriptor, waited)) {
      ::close(descriptor);
      continue;
    }
    Held.push_back({real, descriptor});
  }
  // The run waited for may have made, changed or removed anything.
  if (waited) Forget_Directory_Answers();
  return waited;
}

void Release_Directory_Locks() {
  for (const Held_Lock& lock : Held) ::close(lock.Descriptor);
  Held.clear();
}

}  // namespace Host
