// The process itself: its arguments, its environment and its end. The other concerns of
// the host layer live beside it: the case-blind lookup and its kept answers
// (host-lookup.cpp), file input and output (host-files.cpp), paths (host-paths.cpp), the
// Unicode and CRC services (host-unicode.cpp), the stack size (host-stack.cpp), the
// running of programs (host-process.cpp) and the locks on directories (host-lock.cpp).
#include "core/host.hpp"

#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <string>

namespace Host {

namespace {

int Saved_Count = 0;
char** Saved_Vector = nullptr;

}  // namespace

void Exit_Process(int Status) { ::_exit(Status); }

void Exit_Normally(int Status) { std::exit(Status); }

void Abort_Process() { ::_exit(Abort_Status); }

void Ignore_Broken_Pipe() { std::signal(SIGPIPE, SIG_IGN); }

std::string Get_Env(const char* Name, bool& Found) {
  const char* value = std::getenv(Name);
  Found = value != nullptr;
  return Found ? std::string(value) : std::string();
}

void Set_Arguments(int Count, char** Vector) {
  Saved_Count = Count;
  Saved_Vector = Vector;
}

int Argument_Count() { return Saved_Count > 0 ? Saved_Count - 1 : 0; }

std::string Argument(int N) {
  if (N < 0 || N >= Saved_Count || Saved_Vector == nullptr || Saved_Vector[N] == nullptr) {
    return std::string();
  }
  return std::string(Saved_Vector[N]);
}

}  // namespace Host
