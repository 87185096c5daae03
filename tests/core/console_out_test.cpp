/*
 * Checks the console writer, which gathers text in a buffer and sends it on at a line end, when
 * the buffer is full, or when the destination changes. The output is observed through a hook that
 * records the text, through a socket that keeps writes apart, or through captured descriptors.
 * Failing writes end the process, so those tests run in a child and look at its exit status and
 * error text. The console state and Hooked are shared by the whole process, which is why the
 * fixture resets them around its tests.
 */
#include "core/console_out.hpp"

#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "core/host.hpp"
#include "support/descriptor_capture.hpp"

namespace {

using Test_Support::Child_Sink;
using Test_Support::Descriptor_Capture;
using Test_Support::Run_In_Child;

// Every piece of text the output hook received, in order.
std::vector<std::string> Hooked;
// The text is copied into a string of its own, since a view does not keep its characters alive
// after the call.
void Record(std::string_view Text) { Hooked.emplace_back(Text); }

class ConsoleOut : public ::testing::Test {
 protected:
  void SetUp() override {
    Console_Out::Initialize();
    Hooked.clear();
  }
  // Tests may leave Record installed, standard error selected or text pending; this reset keeps
  // that from leaking into whatever runs next.
  void TearDown() override { Console_Out::Initialize(); }
};

// Standard output as a socket that keeps the boundaries of every write, so that a test can
// see how many system writes the console made and how long each was.
class Write_Recorder {
 public:
  Write_Recorder() {
    // Text still held by stdio, such as the test runner's own progress lines, must go out before
    // the descriptor is replaced, or it would show up as a recorded write.
    std::fflush(nullptr);
    ::socketpair(AF_UNIX, SOCK_SEQPACKET, 0, ends_);
    saved_ = ::dup(Host::Standard_Output);
    ::dup2(ends_[0], Host::Standard_Output);
  }
  ~Write_Recorder() {
    ::dup2(saved_, Host::Standard_Output);
    ::close(saved_);
    ::close(ends_[0]);
    ::close(ends_[1]);
  }
  // The writes made so far, each as one string.
  std::vector<std::string> Writes() {
    std::vector<std::string> writes;
    // A packet longer than the receiving buffer would lose its tail; 65536 bytes leave ample room
    // for the longest line expected here, 8193 bytes.
    std::string packet(1 << 16, '\0');
    for (;;) {
      // Receiving removes the packet, so a second call of Writes returns just what came after the
      // first. Without MSG_DONTWAIT an empty queue would block instead of ending the loop. The
      // other end must stay open meanwhile, because the 0 reported for a closed peer would not
      // stop it.
      const ssize_t n = ::recv(ends_[1], packet.data(), packet.size(), MSG_DONTWAIT);
      if (n < 0) break;
      writes.emplace_back(packet.data(), static_cast<std::size_t>(n));
    }
    return writes;
  }

 private:
  int ends_[2] = {-1, -1};
  int saved_ = -1;
};

TEST_F(ConsoleOut, FullBufferIsWrittenAsOneLineBeforeTheNextCharacter) {
  Write_Recorder recorder;
  // Filling the buffer exactly writes nothing yet: 8192 characters are pending and the column is
  // 8193. The next character forces out those 8192 plus a line feed, then becomes the first of a
  // new line, column 2.
  Console_Out::Put_Text(std::string(Console_Out::Buffer_Max, 'a'));
  EXPECT_TRUE(recorder.Writes().empty());
  EXPECT_EQ(Console_Out::Current_Column(), Console_Out::Buffer_Max + 1);
  Console_Out::Put_Char('b');
  const std::vector<std::string> first = recorder.Writes();
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0].size(), 8193u);
  EXPECT_EQ(first[0], std::string(8192, 'a') + "\n");
  EXPECT_EQ(Console_Out::Current_Column(), 2);
  Console_Out::End_Line();
  EXPECT_EQ(recorder.Writes(), std::vector<std::string>{"b\n"});
}

TEST_F(ConsoleOut, EachLineIsOneWrite) {
  Write_Recorder recorder;
  Console_Out::Put_Text("one");
  Console_Out::Put_Char(' ');
  Console_Out::Put_Integer(1);
  Console_Out::End_Line();
  Console_Out::End_Line();  // an empty line is a lone line feed
  Console_Out::Put_Text_Line("two");
  EXPECT_EQ(recorder.Writes(), (std::vector<std::string>{"one 1\n", "\n", "two\n"}));
}

TEST_F(ConsoleOut, LongTextIsBrokenIntoLinesOfTheBufferLength) {
  Console_Out::Install_Output_Hook(Record);
  // These 16389 characters make two full lines and leave 5 pending, hence column 6.
  Console_Out::Put_Text(std::string(2 * 8192 + 5, 'x'));
  ASSERT_EQ(Hooked.size(), 2u);
  EXPECT_EQ(Hooked[0], std::string(8192, 'x') + "\n");
  EXPECT_EQ(Hooked[1], Hooked[0]);
  EXPECT_EQ(Console_Out::Current_Column(), 6);
}

TEST_F(ConsoleOut, SwitchingDestinationFlushesPendingTextWithoutLineFeed) {
  Descriptor_Capture out(Host::Standard_Output);
  Descriptor_Capture err(Host::Standard_Error);
  Console_Out::Put_Text("pending");
  Console_Out::Use_Standard_Error();
  EXPECT_EQ(Console_Out::Current_Column(), 1);
  EXPECT_EQ(Console_Out::Current_Descriptor(), Host::Standard_Error);
  Console_Out::Put_Text_Line("to error");
  // This text has no line end, so it reaches standard error only through the flush that the switch
  // back performs.
  Console_Out::Put_Text("more");
  Console_Out::Use_Standard_Output();
  Console_Out::Put_Text_Line(" and out");
  EXPECT_EQ(err.Finish(), "to error\nmore");
  EXPECT_EQ(out.Finish(), "pending and out\n");
}

TEST_F(ConsoleOut, SwitchingWithNothingPendingWritesNothing) {
  Descriptor_Capture out(Host::Standard_Output);
  Console_Out::Use_Standard_Error();
  Console_Out::Use_Standard_Output();
  EXPECT_EQ(out.Finish(), "");
}

TEST_F(ConsoleOut, IntegerImages) {
  struct Case {
    std::int32_t value;
    const char* image;
  };
  // INT32_MIN is the delicate value: its magnitude, 2147483648, does not fit in 32 signed bits, so
  // it cannot simply be negated before its digits are taken.
  const Case cases[] = {{0, "0"},          {-7, "-7"},          {9, "9"},
                        {10, "10"},        {-10, "-10"},        {1000000, "1000000"},
                        {INT32_MAX, "2147483647"}, {INT32_MIN, "-2147483648"}};
  Console_Out::Install_Output_Hook(Record);
  for (const Case& c : cases) {
    Console_Out::Put_Integer(c.value);
    Console_Out::End_Line();
  }
  ASSERT_EQ(Hooked.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Hooked[i], std::string(cases[i].image) + "\n");
  }
}

TEST_F(ConsoleOut, CurrentColumnCountsBufferedCharacters) {
  Console_Out::Install_Output_Hook(Record);
  EXPECT_EQ(Console_Out::Current_Column(), 1);
  Console_Out::Put_Text("abc");
  EXPECT_EQ(Console_Out::Current_Column(), 4);
  Console_Out::End_Line();
  EXPECT_EQ(Console_Out::Current_Column(), 1);
}

TEST_F(ConsoleOut, HookReceivesLinesAndDestinationSwitchesKeepPendingText) {
  Descriptor_Capture out(Host::Standard_Output);
  Descriptor_Capture err(Host::Standard_Error);
  Console_Out::Install_Output_Hook(Record);
  Console_Out::Put_Text_Line("abc");
  // The pending "xy" belongs to no destination yet. It survives both the switch and the removal of
  // the hook, and End_Line then sends it to the descriptor in force at that moment, standard
  // error.
  Console_Out::Put_Text("xy");
  Console_Out::Use_Standard_Error();
  EXPECT_EQ(Console_Out::Current_Descriptor(), Host::Standard_Error);
  EXPECT_EQ(Console_Out::Current_Column(), 3);  // with a hook the switch does not flush
  Console_Out::Remove_Output_Hook();
  Console_Out::End_Line();
  EXPECT_EQ(Hooked, std::vector<std::string>{"abc\n"});
  EXPECT_EQ(err.Finish(), "xy\n");
  EXPECT_EQ(out.Finish(), "");
}

TEST_F(ConsoleOut, TraceWriters) {
  Console_Out::Install_Output_Hook(Record);
  Console_Out::Trace_Integer_Line(-12);
  Console_Out::Trace_Text_Line("text");
  Console_Out::Trace_Boolean_Line(true);
  Console_Out::Trace_Boolean_Line(false);
  Console_Out::Trace_Labelled_Integer("count", 3);
  Console_Out::Trace_Labelled_Text("name", "value");
  Console_Out::Trace_Labelled_Boolean("flag", false);
  Console_Out::Trace_Quoted_Char_Line('q');
  Console_Out::Trace_Labelled_Char("char", 'z');
  EXPECT_EQ(Hooked, (std::vector<std::string>{"-12\n", "text\n", "True\n", "False\n",
                                              "count 3\n", "name value\n", "flag False\n",
                                              "'q'\n", "char 'z'\n"}));
}

// A failing write to standard output reports a full disk on standard error and ends the
// process with status 2.
TEST(ConsoleOutFailure, FullDiskOnStandardOutputEndsWithStatusTwo) {
  // The statement runs in a child process, so neither the redirected descriptor nor the exit
  // touches the test runner. Writes to /dev/full fail with a no-space error, and the last argument
  // is matched against the child's standard error.
  EXPECT_EXIT(
      {
        Console_Out::Initialize();
        std::FILE* full = std::fopen("/dev/full", "w");
        ::dup2(::fileno(full), Host::Standard_Output);
        Console_Out::Put_Text_Line("lost");
      },
      ::testing::ExitedWithCode(2), "fatal error: disk full");
}

TEST(ConsoleOutFailure, FailureReportIsAWholeLineAndTheFailedTextIsLost) {
  const Test_Support::Child_Outcome full = Run_In_Child(
      [] {
        Console_Out::Put_Text("lost");
        Console_Out::Use_Standard_Error();  // the flush of pending text fails
        Console_Out::Put_Text_Line("never reached");
      },
      Child_Sink::FULL_DEVICE, Child_Sink::CAPTURE);
  EXPECT_TRUE(full.Exited);
  EXPECT_EQ(full.Status, 2);
  EXPECT_EQ(full.Err, "fatal error: disk full\n");
}

TEST(ConsoleOutFailure, BrokenPipeOnStandardOutputIsADiskFullError) {
  const Test_Support::Child_Outcome broken = Run_In_Child(
      [] {
        // By default SIGPIPE would kill the child at the write; once it is ignored, the write
        // returns an error that the console can report.
        Host::Ignore_Broken_Pipe();
        Console_Out::Put_Text_Line("to nobody");
      },
      Child_Sink::CLOSED_PIPE, Child_Sink::CAPTURE);
  EXPECT_TRUE(broken.Exited);  // not killed by the signal
  EXPECT_EQ(broken.Status, 2);
  EXPECT_EQ(broken.Err, "fatal error: disk full\n");
}

// With standard error itself failing there is nowhere to report to, so status 2 is the sole sign.
// The empty captured output also shows that the process ended before the switch back to standard
// output.
TEST(ConsoleOutFailure, FailureOnStandardErrorEndsSilentlyWithStatusTwo) {
  const Child_Sink error_sinks[] = {Child_Sink::FULL_DEVICE, Child_Sink::CLOSED_PIPE};
  for (Child_Sink sink : error_sinks) {
    const Test_Support::Child_Outcome outcome = Run_In_Child(
        [] {
          Host::Ignore_Broken_Pipe();
          Console_Out::Use_Standard_Error();
          Console_Out::Put_Text_Line("cannot be written");
          Console_Out::Use_Standard_Output();
          Console_Out::Put_Text_Line("never reached");
        },
        Child_Sink::CAPTURE, sink);
    EXPECT_TRUE(outcome.Exited);
    EXPECT_EQ(outcome.Status, 2);
    EXPECT_EQ(outcome.Out, "");  // nothing is written anywhere else
  }
}

TEST(ConsoleOutFailure, ClosedDescriptorIsAWriteFailure) {
  const Test_Support::Child_Outcome closed = Run_In_Child(
      [] {
        ::close(Host::Standard_Output);
        // Writing to a closed descriptor fails with a bad-descriptor error, which takes the same
        // path as a full disk.
        Console_Out::Put_Text_Line("x");
      });
  EXPECT_EQ(closed.Status, 2);
  EXPECT_EQ(closed.Err, "fatal error: disk full\n");
}

}  // namespace
