// Running programs: posix_spawn with an argument vector, a pipe for the captured output,
// poll for the time-out. Part of the host layer, the one door to the machine.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>

#include "core/host.hpp"
#include "core/host-internal.hpp"

extern char** environ;

namespace Host {

namespace {

// How long a program that has closed its output may take to end before it is killed.
constexpr int Ending_Grace_Ms = 10000;
constexpr int Ending_Poll_Ms = 5;

// The vector of C strings that posix_spawn takes: the command name, then the arguments.
class Argument_Vector {
 public:
  Argument_Vector(const std::string& Path, const std::vector<std::string>& Arguments) {
    Pointers.reserve(Arguments.size() + 2);
    Pointers.push_back(const_cast<char*>(Path.c_str()));
    for (const std::string& argument : Arguments) {
      Pointers.push_back(const_cast<char*>(argument.c_str()));
    }
    Pointers.push_back(nullptr);
  }
  char* const* Data() { return Pointers.data(); }

 private:
  std::vector<char*> Pointers;
};

// Spawn attributes that give the child the default broken-pipe action: this process ignores
// the signal, and an ignored signal would stay ignored across the exec.
class Child_Attributes {
 public:
  Child_Attributes() {
    Ready = ::posix_spawnattr_init(&Attributes) == 0;
    if (!Ready) return;
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    Ready = ::posix_spawnattr_setsigdefault(&Attributes, &defaults) == 0 &&
            ::posix_spawnattr_setflags(&Attributes, POSIX_SPAWN_SETSIGDEF) == 0;
  }
  ~Child_Attributes() { ::posix_spawnattr_destroy(&Attributes); }
  Child_Attributes(const Child_Attributes&) = delete;
  Child_Attributes& operator=(const Child_Attributes&) = delete;
  const posix_spawnattr_t* Get() const { return Ready ? &Attributes : nullptr; }

 private:
  posix_spawnattr_t Attributes;
  bool Ready = false;
};

// Waits for Child to end; its wait status, or -1 when it cannot be waited for.
int Wait_For_Child(pid_t Child) {
  int status = 0;
  while (::waitpid(Child, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return status;
}

bool Ended_Well(int Status) { return Status >= 0 && WIFEXITED(Status) && WEXITSTATUS(Status) == 0; }

}  // namespace

bool Set_Env(const char* Name, const std::string& Value) {
  return ::setenv(Name, Value.c_str(), 1) == 0;
}

bool Run_Program(const std::string& Path, const std::vector<std::string>& Arguments) {
  Forget_Directory_Answers();
  Argument_Vector vector(Path, Arguments);
  Child_Attributes attributes;
  pid_t child = 0;
  if (::posix_spawn(&child, Path.c_str(), nullptr, attributes.Get(), vector.Data(), environ) !=
      0) {
    return false;
  }
  const int status = Wait_For_Child(child);
  Forget_Directory_Answers();  // whatever was learnt while it ran
  return Ended_Well(status);
}

Captured_Process::~Captured_Process() {
  if (Is_Open()) Close();
}

bool Captured_Process::Start(const std::string& Path, const std::vector<std::string>& Arguments,
                             bool Join_Standard_Error) {
  if (Is_Open()) Close();
  Forget_Directory_Answers();
  int pipe_ends[2];
  if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return false;
  posix_spawn_file_actions_t actions;
  if (::posix_spawn_file_actions_init(&actions) != 0) {
    ::close(pipe_ends[0]);
    ::close(pipe_ends[1]);
    return false;
  }
  // Both ends close at the exec; the copies made on the standard descriptors stay open.
  bool ready = ::posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], Standard_Output) == 0;
  if (ready && Join_Standard_Error) {
    ready = ::posix_spawn_file_actions_adddup2(&actions, pipe_ends[1], Standard_Error) == 0;
  }
  Argument_Vector vector(Path, Arguments);
  Child_Attributes attributes;
  pid_t child = 0;
  const bool started = ready && ::posix_spawn(&child, Path.c_str(), &actions, attributes.Get(),
                                              vector.Data(), environ) == 0;
  ::posix_spawn_file_actions_destroy(&actions);
  ::close(pipe_ends[1]);
  if (!started) {
    ::close(pipe_ends[0]);
    return false;
  }
  Child = child;
  Output = pipe_ends[0];
  Output_Ended = false;
  return true;
}

Captured_Process::Wait_Result Captured_Process::Wait_For_Text(int Timeout_Ms, std::string& Text) {
  if (Output < 0) return Wait_Result::FAILED;
  if (Output_Ended) return Wait_Result::ENDED;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(Timeout_Ms);
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    const int wait_ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    pollfd watched{Output, POLLIN, 0};
    const int ready = ::poll(&watched, 1, wait_ms);
    if (ready < 0) {
      if (errno == EINTR) continue;
      return Wait_Result::FAILED;
    }
    if (ready == 0) return Wait_Result::TIMED_OUT;
    if ((watched.revents & (POLLIN | POLLHUP)) == 0) return Wait_Result::FAILED;
    char chunk[Read_Chunk];
    const ssize_t count = ::read(Output, chunk, sizeof chunk);
    if (count < 0) {
      if (errno == EINTR) continue;
      return Wait_Result::FAILED;
    }
    if (count == 0) {
      Output_Ended = true;
      return Wait_Result::ENDED;
    }
    Text.append(chunk, static_cast<std::size_t>(count));
    return Wait_Result::TEXT;
  }
}

bool Captured_Process::Close() {
  Forget_Directory_Answers();  // whatever was learnt while it ran
  if (Output >= 0) {
    ::close(Output);
    Output = -1;
  }
  if (Child <= 0) return false;
  const pid_t child = Child;
  Child = -1;
  int status = 0;
  if (::waitpid(child, &status, WNOHANG) == child) return Ended_Well(status);
  if (Output_Ended) {
    for (int waited = 0; waited < Ending_Grace_Ms; waited += Ending_Poll_Ms) {
      const pid_t answer = ::waitpid(child, &status, WNOHANG);
      if (answer == child) return Ended_Well(status);
      if (answer < 0 && errno != EINTR) return false;
      const timespec pause{0, Ending_Poll_Ms * 1000000L};
      ::nanosleep(&pause, nullptr);
    }
  }
  ::kill(child, SIGKILL);
  Wait_For_Child(child);
  return false;
}

}  // namespace Host
