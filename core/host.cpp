#include "core/host.hpp"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <unistd.h>

namespace Host {

long Write(int Descriptor, const char* Data, std::size_t Length) {
  ssize_t written;
  do {
    written = ::write(Descriptor, Data, Length);
  } while (written < 0 && errno == EINTR);
  return static_cast<long>(written);
}

void Exit_Process(int Status) { ::_exit(Status); }

void Ignore_Broken_Pipe() { std::signal(SIGPIPE, SIG_IGN); }

std::string Get_Env(const char* Name, bool& Found) {
  const char* value = std::getenv(Name);
  Found = value != nullptr;
  return Found ? std::string(value) : std::string();
}

}  // namespace Host
