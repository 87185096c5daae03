// The reading of the command line into the driver's state: where each argument of each
// section goes, the languages that "-cargs:<lang>" registers, the flags and the modes. What
// a user sees of a bad command line is checked through the program under tests/cli/.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "driver/veriroz.hpp"
#include "project/reader/prj-externals.hpp"
#include "support/command_line_stop.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"

namespace {

// Reads Arguments as a fresh run would, keeping what it writes (the banner) out of the
// test's output.
void Read(const std::vector<std::string>& Arguments) {
  // Starting the units first gives each call fresh state, so one test can call this many times. It
  // also puts the program's own stop back in the hook, in case an earlier test left a throwing one
  // there.
  Start_Up::Start_Units();
  Test_Support::Set_Command_Line("zizerav", Arguments);
  // Descriptor 1 is standard output. The capture is a local, so it covers the whole reading and
  // ends when the function returns.
  Test_Support::Descriptor_Capture output(1);
  Makevok::Read_Command_Line();
}

// Turns the name references into strings, so that a test compares spelling and order and a failure
// prints readable text. Last_Index is itself a valid index, hence the "<=".
std::vector<std::string> Texts_Of(const Table::Instance<Namet::Name_Ref>& Table) {
  std::vector<std::string> texts;
  for (std::int32_t n = Table.First(); n <= Table.Last_Index(); ++n) {
    texts.push_back(Namet::Text_Of(Table[n]));
  }
  return texts;
}

// Rewinds first, so the list starts at the first main even if something has already taken some. An
// empty string marks the end of the walk.
std::vector<std::string> Mains() {
  std::vector<std::string> mains;
  Veriroz::Rewind_Mains();
  for (std::string main = Veriroz::Take_Next_Main(); !main.empty();
       main = Veriroz::Take_Next_Main()) {
    mains.push_back(main);
  }
  return mains;
}

using Strings = std::vector<std::string>;

// One long line that enters sections and comes back to them. "x.c" after "-cargs" is a compiler
// switch, while "b.c" after "-gargs" is a main again. The empty argument near the end must turn up
// in none of the lists.
TEST(Read_Command_Line, EachSectionKeepsItsArguments) {
  Read({"-Proot.vok", "main.c", "-cargs", "-g", "x.c", "-cargs:C", "-O1", "-cargs:Frob", "-z",
        "-largs", "-lm", "obj.o", "-cargs:FROB", "-y", "-gargs", "b.c", "-o", "out.exe",
        "-X\"Mode=fast\"", "-XLevel=a=b", "", "-cargs:c", "-w"});
  EXPECT_EQ(Makevok::Top_Project_File, "root.vok");
  EXPECT_EQ(Makevok::Output_File_Name, "out.exe");
  EXPECT_EQ(Mains(), (Strings{"main.c", "b.c"}));
  EXPECT_EQ(Makevok::Compiler_Switches(Prj::Ada_Language), (Strings{"-g", "x.c"}));
  // The switches of "-cargs:C" and the later "-cargs:c" add up in one list, in command line order.
  EXPECT_EQ(Makevok::Compiler_Switches(Prj::C_Language), (Strings{"-O1", "-w"}));
  // "frob" was no language: it takes the next number, once whatever its letter case.
  const Prj::Language_Index frob = Prj::Find_Language(Namet::Intern("frob"));
  EXPECT_EQ(frob, 4);
  EXPECT_EQ(Prj::Language_Count(), 4);
  EXPECT_EQ(Makevok::Compiler_Switches(frob), (Strings{"-z", "-y"}));
  // The language of the last "-cargs:<lang>" stays current, not the one registered last.
  EXPECT_EQ(Makevok::Current_Language, Prj::C_Language);
  EXPECT_EQ(Texts_Of(Makevok::Linker_Options), (Strings{"-lm", "obj.o"}));
  // The switch is kept as typed, quotes included, while the value bound below has lost them. The
  // name ends at the first "=", so "-XLevel=a=b" binds "a=b" to "level".
  EXPECT_EQ(Texts_Of(Makevok::X_Switches), (Strings{"-X\"Mode=fast\"", "-XLevel=a=b"}));
  EXPECT_EQ(Namet::Text_Of(Prj::Externals::Bound_Value(Namet::Intern("mode"))), "fast");
  EXPECT_EQ(Namet::Text_Of(Prj::Externals::Bound_Value(Namet::Intern("level"))), "a=b");
  EXPECT_FALSE(Makevok::Unique_Mode);
  EXPECT_EQ(Makevok::Name_Ide, Namet::Intern("ide"));
  EXPECT_EQ(Makevok::Name_Compiler_Command, Namet::Intern("compiler_command"));
}

TEST(Read_Command_Line, SwitchesSetTheirFlagsAndTheMode) {
  struct Case {
    Strings Arguments;
    bool* Flag;  // the flag that must be set, none when only the mode is looked at
    // "-c" gives this mode only together with a main, in either order; "-u" gives it alone. In "-c
    // -cargs a.c" the file belongs to the compiler, so the mode stays off. That case follows ones
    // that turn the mode on, so it also needs the fresh start in Read.
    bool Unique;
  };
  const std::vector<Case> cases = {
      {{"-c"}, &Options::Stop_After_Compile, false},
      {{"-c", "a.c"}, &Options::Stop_After_Compile, true},
      {{"a.c", "-c"}, &Options::Stop_After_Compile, true},
      {{"-c", "-cargs", "a.c"}, &Options::Stop_After_Compile, false},
      {{"-u"}, &Options::Stop_After_Compile, true},
      {{"a.c"}, nullptr, false},
      {{"-d"}, &Options::Show_Progress, false},
      {{"-f"}, &Options::Rebuild_All, false},
      {{"-k"}, &Options::Continue_On_Error, false},
      {{"-q"}, &Options::Quiet_Flag, false},
      {{"-v"}, &Options::Verbose_Flag, false},
      {{"-h"}, &Makevok::Usage_Shown, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    // The project file first: after "-cargs" it would be a compiler switch.
    Strings arguments = {"-Proot.vok"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    Read(arguments);
    if (c.Flag != nullptr) {
      EXPECT_TRUE(*c.Flag);
    }
    EXPECT_EQ(Makevok::Unique_Mode, c.Unique);
  }
}

// The last switch wins, not the highest: "-vP2 -vP0" ends at DEFAULT.
TEST(Read_Command_Line, TheLastTraceSwitchGivesTheLevel) {
  const std::vector<std::pair<Strings, Prj::Trace_Level>> cases = {
      {{}, Prj::Trace_Level::DEFAULT},
      {{"-vP1"}, Prj::Trace_Level::MEDIUM},
      {{"-vP2"}, Prj::Trace_Level::HIGH},
      {{"-vP2", "-vP0"}, Prj::Trace_Level::DEFAULT},
  };
  for (const auto& [switches, level] : cases) {
    SCOPED_TRACE(testing::PrintToString(switches));
    Strings arguments = switches;
    // With no switches this is the only argument. Without it the command line would be empty,
    // which stops the reading instead of returning.
    arguments.push_back("-Pp.vok");
    Read(arguments);
    EXPECT_EQ(Prj::Current_Trace, level);
  }
}

// The third form shows that an empty argument after "-P" is passed over and the name is still
// awaited. Once the name has come, nothing may be left pending.
TEST(Read_Command_Line, AProjectFileJoinedOrApart) {
  for (const Strings& arguments : {Strings{"-Pdir/p.vok"}, Strings{"-P", "dir/p.vok"},
                                   Strings{"-P", "", "dir/p.vok"}}) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    Read(arguments);
    EXPECT_EQ(Makevok::Top_Project_File, "dir/p.vok");
    EXPECT_FALSE(Makevok::Project_File_Expected);
  }
}

using Test_Support::Stopped;
using Test_Support::Throw_Stop;

// Reads Arguments with the hook replaced; the stop that ended the reading, none when it
// returned.
std::optional<Stopped> Read_Until_Stop(const std::vector<std::string>& Arguments) {
  Start_Up::Start_Units();
  // Must come after Start_Units, which would overwrite it with the program's own stop.
  Makevok::Command_Line_Stop_Hook = Throw_Stop;
  Test_Support::Set_Command_Line("zizerav", Arguments);
  Test_Support::Descriptor_Capture output(1);
  // The exception leaves Read_Command_Line halfway through, so its state is only good for looking
  // at the stop. The next call starts the units again.
  try {
    Makevok::Read_Command_Line();
  } catch (const Stopped& stop) {
    return stop;
  }
  return std::nullopt;
}

// A switch is not accepted as the awaited name: "-P -v" fails just like "-P" at the end of the
// line. "-X=v" is illegal because no name stands before the "=". The two successful stops carry no
// message.
TEST(Read_Command_Line, EveryStopGoesThroughTheHook) {
  struct Case {
    Strings Arguments;
    Osint::Exit_Kind Kind;
    std::string Message;
  };
  const std::vector<Case> cases = {
      {{}, Osint::Exit_Kind::E_SUCCESS, ""},
      {{"-h", "-v"}, Osint::Exit_Kind::E_SUCCESS, ""},
      {{"-P"}, Osint::Exit_Kind::E_FATAL, "project file name missing after -P"},
      {{"-P", "-v"}, Osint::Exit_Kind::E_FATAL, "project file name missing after -P"},
      {{"-Pa.vok", "-o"}, Osint::Exit_Kind::E_FATAL, "output file name missing after -o"},
      {{"-Pa.vok", "-o", "-q"}, Osint::Exit_Kind::E_FATAL, "output file name missing after -o"},
      {{"-Pa.vok", "-largs", "-o"}, Osint::Exit_Kind::E_FATAL,
       "switch -o not allowed within a -largs. Use -o directly."},
      {{"-o", "x", "-o", "y"}, Osint::Exit_Kind::E_FATAL, "cannot specify several -o switches"},
      {{"-Pa.vok", "-Pb.vok"}, Osint::Exit_Kind::E_FATAL,
       "cannot have several project files specified"},
      {{"-Pa.vok", "-frobnicate"}, Osint::Exit_Kind::E_FATAL, "illegal option \"-frobnicate\""},
      {{"-Pa.vok", "-X=v"}, Osint::Exit_Kind::E_FATAL, "illegal option \"-X=v\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    const std::optional<Stopped> stop = Read_Until_Stop(c.Arguments);
    // An assertion rather than an expectation, since the lines below dereference the optional.
    ASSERT_TRUE(stop.has_value());
    EXPECT_EQ(stop->Kind, c.Kind);
    EXPECT_EQ(stop->Message, c.Message);
  }
  // The counterpart of the cases above: a project file alone lets the reading return.
  EXPECT_FALSE(Read_Until_Stop({"-Pa.vok"}).has_value());
}

// The hook is a global that outlives a test, so the replacement is set before the start here, to
// see it undone.
TEST(Read_Command_Line, EachStartPutsTheProgramsOwnStopBack) {
  Makevok::Command_Line_Stop_Hook = Throw_Stop;
  Start_Up::Start_Units();
  EXPECT_EQ(Makevok::Command_Line_Stop_Hook, &Makevok::Stop_Command_Line);
}

void Return_From_Stop(Osint::Exit_Kind, std::string_view, std::string_view, std::string_view) {}

// A replacement that returns does not let the reading go on past the stop.
TEST(Read_Command_LineDeathTest, AReturningHookStillEndsTheRun) {
  // The statement runs in a child process, so neither the exit nor the replaced hook reaches the
  // other tests. The second "-P" triggers the stop. The hook then returns without printing, yet
  // the child must still exit with code 4 and write the message, led by the command name, to
  // standard error.
  EXPECT_EXIT(
      {
        Start_Up::Start_Units();
        Makevok::Command_Line_Stop_Hook = Return_From_Stop;
        Test_Support::Set_Command_Line("zizerav", {"-Pa.vok", "-Pb.vok"});
        Makevok::Read_Command_Line();
      },
      testing::ExitedWithCode(4), "zizerav: cannot have several project files specified");
}

}  // namespace
