// Running programs through the host layer: the exit status, arguments passed as they are,
// the captured output with and without standard error, the time-out, and no child left
// behind.
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "core/host.hpp"

namespace {

using Host::Captured_Process;
using Result = Captured_Process::Wait_Result;

const std::string Shell = "/bin/sh";

// Reads the process's output to its end (or its first other answer); that answer.
Result Read_All(Captured_Process& Process, std::string& Text) {
  for (;;) {
    const Result result = Process.Wait_For_Text(10000, Text);
    if (result != Result::TEXT) return result;
  }
}

bool No_Child_Left() {
  int status = 0;
  return ::waitpid(-1, &status, WNOHANG) < 0 && errno == ECHILD;
}

TEST(HostRunProgram, AnswersWhetherTheProgramRanAndEndedWithStatusZero) {
  struct Case {
    std::vector<std::string> Arguments;
    bool Expected;
  };
  const Case cases[] = {
      {{"-c", "exit 0"}, true},
      {{"-c", "exit 3"}, false},
      {{"-c", "kill -9 $$"}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Host::Run_Program(Shell, c.Arguments), c.Expected) << c.Arguments[1];
  }
  EXPECT_FALSE(Host::Run_Program("/nonexistent/zizerav-tool", {}));
  EXPECT_TRUE(No_Child_Left());
}

TEST(HostCapturedProcess, PassesArgumentsAsTheyAreAndCapturesStandardOutput) {
  Captured_Process process;
  ASSERT_TRUE(process.Start("/usr/bin/printf", {"%s|", "a b", "$HOME", "*", "x;y"}, true));
  std::string text;
  EXPECT_EQ(Read_All(process, text), Result::ENDED);
  EXPECT_EQ(text, "a b|$HOME|*|x;y|");
  EXPECT_TRUE(process.Close());
  EXPECT_FALSE(process.Is_Open());
  EXPECT_TRUE(No_Child_Left());
}

TEST(HostCapturedProcess, JoinsStandardErrorOnlyWhenAsked) {
  for (const bool join : {true, false}) {
    Captured_Process process;
    ASSERT_TRUE(process.Start(Shell, {"-c", "echo out; echo err >&2; exit 2"}, join));
    std::string text;
    EXPECT_EQ(Read_All(process, text), Result::ENDED);
    EXPECT_EQ(text, join ? "out\nerr\n" : "out\n");
    EXPECT_FALSE(process.Close()) << "status 2 is no success";
  }
}

TEST(HostCapturedProcess, TimesOutAndKillsTheSilentProgram) {
  Captured_Process process;
  ASSERT_TRUE(process.Start(Shell, {"-c", "echo first; exec sleep 30"}, true));
  std::string text;
  EXPECT_EQ(process.Wait_For_Text(10000, text), Result::TEXT);
  EXPECT_EQ(text, "first\n");
  EXPECT_EQ(process.Wait_For_Text(50, text), Result::TIMED_OUT);
  EXPECT_FALSE(process.Close());
  EXPECT_TRUE(No_Child_Left());
}

TEST(HostCapturedProcess, ReportsAProgramThatCannotBeStarted) {
  Captured_Process process;
  EXPECT_FALSE(process.Start("/nonexistent/zizerav-tool", {}, true));
  EXPECT_FALSE(process.Is_Open());
  std::string text;
  EXPECT_EQ(process.Wait_For_Text(10, text), Result::FAILED);
}

TEST(HostCapturedProcess, GivesTheChildTheDefaultBrokenPipeAction) {
  // This process ignores the signal; the child must not inherit that.
  Host::Ignore_Broken_Pipe();
  Captured_Process process;
  // A writer to a closed pipe dies of the signal (status 128 + 13) instead of failing.
  ASSERT_TRUE(process.Start(
      Shell, {"-c", "exec 3>&1; (yes 2>/dev/null; echo \"status $?\" >&3) | head -n 1 >/dev/null"},
      false));
  std::string text;
  EXPECT_EQ(Read_All(process, text), Result::ENDED);
  EXPECT_EQ(text, "status 141\n");
  process.Close();
}

TEST(HostSetEnv, ReachesTheProgramsThatAreRun) {
  ASSERT_TRUE(Host::Set_Env("ZIZERAV_PROBE_VALUE", "a;b c"));
  Captured_Process process;
  ASSERT_TRUE(process.Start(Shell, {"-c", "printf %s \"$ZIZERAV_PROBE_VALUE\""}, true));
  std::string text;
  EXPECT_EQ(Read_All(process, text), Result::ENDED);
  EXPECT_EQ(text, "a;b c");
  process.Close();
}

}  // namespace
