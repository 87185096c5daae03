// The program name in fatal messages and the report of an unhandled exception, seen from
// outside: a small program that starts the host interface as the main procedure does is
// run under other names and command names.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_tree.hpp"

namespace {

using Test_Support::Temp_Tree;

// A program that could not be started shows as status 127, which the child returns when execv
// comes back.
struct Run_Result {
  int Status = -1;    // exit status, -1 when ended by a signal
  std::string Out;    // standard output
  std::string Err;    // standard error (empty when Joined)
};

// A read error ends the loop just as the end of the file does, so the text read so far is returned
// without a sign of the error. The count n is passed on because the chunk has no terminating zero.
std::string Read_All(int Descriptor) {
  std::string text;
  char chunk[4096];
  for (;;) {
    const ssize_t n = ::read(Descriptor, chunk, sizeof chunk);
    if (n <= 0) break;
    text.append(chunk, static_cast<std::size_t>(n));
  }
  return text;
}

// Runs the program at Path with Command as its argument 0 and the probe action in its
// environment; with Joined, standard error goes where standard output goes.
Run_Result Run_Program(const std::string& Path, const std::string& Command, const char* Action,
               bool Joined = false) {
  // Output still buffered in the parent is written out before the fork, so the child does not
  // start with a copy of it.
  std::fflush(nullptr);
  // The output goes to files, not pipes, so the child cannot block on a full pipe while the parent
  // waits for it to end. The files are read before the tree goes out of scope.
  const Temp_Tree captures;
  const std::string out_file = captures.Path("out");
  const std::string err_file = captures.Path("err");
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // When joined, both streams share one descriptor and thus one file position, which keeps the
    // two in the order written. Opening the file twice would let them overwrite each other.
    const int err = Joined ? out : ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    // Without an action the variable is removed, since the child would otherwise inherit one set
    // in the parent's environment.
    if (Action != nullptr) {
      ::setenv("ZIZERAV_PROBE_ACTION", Action, 1);
    } else {
      ::unsetenv("ZIZERAV_PROBE_ACTION");
    }
    // execv wants writable argument strings, so the command is copied. It is independent of Path,
    // which alone decides what program runs.
    std::string argument = Command;
    char* arguments[] = {argument.data(), nullptr};
    ::execv(Path.c_str(), arguments);
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Run_Result result;
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  for (auto [file, text] : {std::pair{&out_file, &result.Out}, std::pair{&err_file, &result.Err}}) {
    // In a joined run the error file was never made, so opening it fails and Err stays empty.
    const int descriptor = ::open(file->c_str(), O_RDONLY);
    if (descriptor >= 0) {
      *text = Read_All(descriptor);
      ::close(descriptor);
    }
  }
  return result;
}

const std::string Probe = ZIZERAV_OSINT_PROBE;
const std::string Fatal_Text = "missing source directory name\n";

// The directory, the extension and a version after ';' are dropped and the rest is put in lower
// case: "tools/Make2.3" loses "tools/" and ".3" and becomes "make2". The dashes of a long prefix
// stay.
TEST(Program_Name_Command_Line, TheCommandNameGivesTheNameInFatalMessages) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:/DEV/BIN/ZIZERAV.EXE", "zizerav"},
      {"zizerav", "zizerav"},
      {"MixedCase", "mixedcase"},
      {"/opt/kit/bin/i586-pc-msdosdpmix-zizerav.exe", "i586-pc-msdosdpmix-zizerav"},
      {"tool;12", "tool"},
      {"tools/Make2.3", "make2"},
  };
  for (const auto& [command, name] : cases) {
    SCOPED_TRACE(command);
    const Run_Result result = Run_Program(Probe, command, "fatal");
    EXPECT_EQ(result.Status, 4);
    EXPECT_EQ(result.Err, std::string(name) + ": " + Fatal_Text);
    // "pending" has no newline, so it must be flushed on the way out of the fatal exit to arrive
    // at all.
    EXPECT_EQ(result.Out, "pending");
  }
}

TEST(Program_Name_Command_Line, ARenamedProgramUsesItsNewName) {
  Temp_Tree tree;
  const std::string link = tree.Path("i586-pc-msdosdpmix-zizerav.exe");
  // Through the link the message must show the link's name and not that of the program it points
  // to.
  ASSERT_EQ(::symlink(Probe.c_str(), link.c_str()), 0);
  // The copy is a separate file, and its name carries a version suffix that must not appear in the
  // message.
  const std::string copy = tree.Path("vokmake;3");
  std::filesystem::copy_file(Probe, copy);
  std::filesystem::permissions(copy, std::filesystem::perms::owner_all);
  for (const auto& [path, name] :
       {std::pair{link, "i586-pc-msdosdpmix-zizerav"}, std::pair{copy, "vokmake"}}) {
    SCOPED_TRACE(path);
    const Run_Result result = Run_Program(path, path, "fatal");
    EXPECT_EQ(result.Status, 4);
    EXPECT_EQ(result.Err, std::string(name) + ": " + Fatal_Text);
  }
}

TEST(Program_Name_Command_Line, PendingOutputComesBeforeTheFatalLine) {
  // The streams are joined because only a shared file can show their order. With no newline after
  // "pending", the fatal line follows it directly.
  const Run_Result result = Run_Program(Probe, "zizerav", "fatal", true);
  EXPECT_EQ(result.Status, 4);
  EXPECT_EQ(result.Out, "pendingzizerav: " + Fatal_Text);
}

TEST(Unhandled_Exception_Command_Line, EndsWithTheReportAndStatusOne) {
  // The report starts with a newline and names the exception: its own name for "named",
  // STORAGE_ERROR for "bad_alloc", and PROGRAM_ERROR for the last two, where only the message
  // differs.
  const std::pair<const char*, const char*> cases[] = {
      {"named", "\nraised TYPES.UNRECOVERABLE_ERROR : table Names: no storage\n"},
      {"bad_alloc", "\nraised STORAGE_ERROR : heap exhausted\n"},
      {"standard", "\nraised PROGRAM_ERROR : index 7 of 3\n"},
      {"other", "\nraised PROGRAM_ERROR : unknown exception\n"},
  };
  for (const auto& [action, report] : cases) {
    SCOPED_TRACE(action);
    const Run_Result result = Run_Program(Probe, "zizerav", action);
    // Status 1 sets an unhandled exception apart from a fatal message, which ends with 4.
    EXPECT_EQ(result.Status, 1);
    EXPECT_EQ(result.Err, report);
    EXPECT_EQ(result.Out, "");
  }
  // A run without an action ends with 0, so the status and report above come from the action and
  // not from starting the probe.
  const Run_Result normal = Run_Program(Probe, "zizerav", nullptr);
  EXPECT_EQ(normal.Status, 0);
  EXPECT_EQ(normal.Err, "");
}

TEST(Unhandled_Exception_Command_Line, TheProgramStartsAndEndsCleanly) {
  // This runs the real program in place of the probe. Standard output is not compared.
  const Run_Result result = Run_Program(ZIZERAV_BINARY, "zizerav", nullptr);
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Err, "");
}

}  // namespace
