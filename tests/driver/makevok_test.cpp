// The driver's state and its keep-going accounting: the start values, a second start in one
// process, the per-language slots of every language, Note_Error with and without "-k", and
// the end-of-phase reports.
#include "driver/makevok.hpp"

#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "driver/start_up.hpp"
#include "driver/veriroz.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"

namespace {

using Test_Support::Run_In_Child;

class Makevok_Test : public ::testing::Test {
 protected:
  // Run_In_Child cases below compare whole messages on standard error, and those begin with this
  // name and a colon.
  void SetUp() override { Test_Support::Set_Command_Name("zizerav"); }
};

// Neither the case nor its fixture starts the units, so these values have to hold already when the
// case begins.
TEST_F(Makevok_Test, StartValues) {
  EXPECT_NE(Makevok::Project_Store, nullptr);
  EXPECT_EQ(Makevok::Top_Project, Prj::No_Project);
  EXPECT_FALSE(Makevok::Top_Project_File.has_value());
  EXPECT_FALSE(Makevok::Output_File_Name.has_value());
  EXPECT_FALSE(Makevok::Unique_Mode || Makevok::Relink_Needed || Makevok::Cxx_Used ||
               Makevok::Global_Archive_Stale);
  EXPECT_EQ(Makevok::Error_Count, 0);
  EXPECT_EQ(Makevok::Current_Section, Makevok::Switch_Section::OWN_SWITCHES);
  EXPECT_EQ(Makevok::Current_Language, 1);
  EXPECT_FALSE(Makevok::Project_File_Expected || Makevok::Output_File_Expected ||
               Makevok::Banner_Shown || Makevok::Usage_Shown);
  EXPECT_FALSE(Makevok::Expect_Process.Is_Open());
  EXPECT_FALSE(Makevok::Last_Cpath.has_value());
  // The size counts slots, not arguments: Last_Command_Arg tells how many are in use, and it is 0
  // on a start while 20 slots stand ready.
  EXPECT_EQ(Makevok::Command_Args.size(), 20u);
  EXPECT_EQ(Makevok::Arg_Shown.size(), 20u);
  EXPECT_EQ(Makevok::Archive_Objects.size(), 20u);
  EXPECT_EQ(Makevok::X_Switches.Length(), 2);
  EXPECT_EQ(Makevok::Cache_Args.Length(), 200);
  // The hook points at the driver's own Note_Error, so what Veriroz reports through it is counted
  // together with the driver's errors.
  EXPECT_EQ(Veriroz::Fail_Hook, &Makevok::Note_Error);
}

TEST_F(Makevok_Test, DefaultCompilers) {
  EXPECT_EQ(Makevok::Default_Compiler_Name(1), "zelkmake");
  EXPECT_EQ(Makevok::Default_Compiler_Name(2), "kcc");
  EXPECT_EQ(Makevok::Default_Compiler_Name(3), "k++");
  // No default is an ordinary answer here: an index past the three defaults, and even 0, gives an
  // empty optional, whereas the per-language slots throw for 0.
  EXPECT_FALSE(Makevok::Default_Compiler_Name(4).has_value());
  EXPECT_FALSE(Makevok::Default_Compiler_Name(0).has_value());
}

// A language registered beyond the fifth has its slots like the first ones.
TEST_F(Makevok_Test, EveryLanguageHasItsSlots) {
  // The indices 6 and 40 lie past the fifth language and are not adjacent, so a slot has to be
  // usable without its predecessors having been touched.
  for (const Prj::Language_Index language : {1, 5, 6, 40}) {
    EXPECT_FALSE(Makevok::Compiler_Names(language).has_value()) << language;
    EXPECT_FALSE(Makevok::Compiler_Paths(language).has_value()) << language;
    EXPECT_FALSE(Makevok::Kcc_Like(language)) << language;
    EXPECT_TRUE(Makevok::Compiler_Switches(language).empty()) << language;
    // Each text carries its language's number, so two languages that shared a slot would show up
    // in the second loop.
    Makevok::Compiler_Names(language) = "cc" + std::to_string(language);
    Makevok::Kcc_Like(language) = true;
    Makevok::Compiler_Switches(language).push_back("-g" + std::to_string(language));
  }
  // Reading back waits until all four languages are written; a slot made for 40 that moved or
  // cleared the earlier ones would fail here.
  for (const Prj::Language_Index language : {1, 5, 6, 40}) {
    EXPECT_EQ(Makevok::Compiler_Names(language), "cc" + std::to_string(language));
    EXPECT_TRUE(Makevok::Kcc_Like(language));
    EXPECT_EQ(Makevok::Compiler_Switches(language),
              std::vector<std::string>{"-g" + std::to_string(language)});
  }
  // Language 39 lies below the highest one written but was never set itself, so it still has the
  // start value.
  EXPECT_FALSE(Makevok::Kcc_Like(39));
  EXPECT_THROW((void)Makevok::Kcc_Like(0), Types::Named_Exception);
}

// Everything a run sets is back at its start value after the next start, and the store
// keeps its address.
TEST_F(Makevok_Test, ASecondStartIsAFreshRun) {
  Prj::Project_Tables* const store = Makevok::Project_Store;
  // The record gives the table something to lose: its Last() has to be 0 again after the start.
  store->Project_Table.Append(Prj::Project_Record{});
  Makevok::Top_Project = 1;
  Makevok::Top_Project_File = "root.vok";
  Makevok::Relink_Needed = Makevok::Cxx_Used = Makevok::Unique_Mode = true;
  Makevok::Error_Count = 3;
  Makevok::Current_Section = Makevok::Switch_Section::LINKER_SWITCHES;
  Makevok::Current_Language = 7;
  Makevok::Banner_Shown = true;
  Makevok::Last_Cpath = "/inc";
  Makevok::Compiler_Names(7) = "cc7";
  Makevok::Compiler_Switches(2).push_back("-g");
  // Both the slots and the count are changed, because a start that only set the count to 0 would
  // leave 45 slots where 20 are expected.
  Makevok::Command_Args.resize(45);
  Makevok::Last_Command_Arg = 45;
  Makevok::Linker_Options.Push(Namet::First_Name_Ref);
  Makevok::Lib_Path.Push('x');
  Veriroz::Fail_Hook = Osint::Fatal_Stop;
  Start_Up::Start_Units();
  // A pointer to the store taken before a start stays usable, but project numbers do not, since
  // the table behind it is emptied.
  EXPECT_EQ(Makevok::Project_Store, store);
  EXPECT_EQ(store->Project_Table.Last(), 0);
  EXPECT_EQ(Makevok::Top_Project, Prj::No_Project);
  EXPECT_FALSE(Makevok::Top_Project_File.has_value());
  EXPECT_FALSE(Makevok::Relink_Needed || Makevok::Cxx_Used || Makevok::Unique_Mode);
  EXPECT_EQ(Makevok::Error_Count, 0);
  EXPECT_EQ(Makevok::Current_Section, Makevok::Switch_Section::OWN_SWITCHES);
  EXPECT_EQ(Makevok::Current_Language, 1);
  EXPECT_FALSE(Makevok::Banner_Shown);
  EXPECT_FALSE(Makevok::Last_Cpath.has_value());
  EXPECT_FALSE(Makevok::Compiler_Names(7).has_value());
  EXPECT_TRUE(Makevok::Compiler_Switches(2).empty());
  EXPECT_EQ(Makevok::Command_Args.size(), 20u);
  EXPECT_EQ(Makevok::Last_Command_Arg, 0);
  EXPECT_EQ(Makevok::Linker_Options.Last_Index(), 0);
  EXPECT_EQ(Makevok::Lib_Path.Last_Index(), 0);
  EXPECT_EQ(Veriroz::Fail_Hook, &Makevok::Note_Error);
}

TEST_F(Makevok_Test, TheLinePatternTakesTheFirstLine) {
  ASSERT_NE(Makevok::Line_Pattern, nullptr);
  // The match includes its line feed and ends there even after a continuation backslash. A
  // carriage return does not end the line: a dot in the default ECMAScript grammar does not match
  // one, so a pattern of dots would find only "y\n" in the second text. An empty first line gives
  // just "\n".
  const std::pair<const char*, const char*> cases[] = {
      {"a.o: a.c \\\nb.h\n", "a.o: a.c \\\n"},
      {"x\ry\nz\n", "x\ry\n"},
      {"\nrest\n", "\n"},
  };
  for (const auto& [text, line] : cases) {
    std::cmatch match;
    ASSERT_TRUE(std::regex_search(text, match, *Makevok::Line_Pattern)) << text;
    EXPECT_EQ(match.str(), line);
  }
  EXPECT_FALSE(std::regex_search("no line end", *Makevok::Line_Pattern));
}

TEST_F(Makevok_Test, UnderKeepGoingAnErrorIsCountedAndWrittenOnStandardOutput) {
  Options::Continue_On_Error = true;
  Test_Support::Descriptor_Capture out(1);
  Test_Support::Descriptor_Capture err(2);
  // The three parts are joined with nothing between them, so the caller supplies the blanks, as in
  // " compilation".
  Makevok::Note_Error("\"a.c\"", " compilation", " failed");
  Veriroz::Fail_Hook("relative paths (\"", "x.o", "\") are not allowed");
  // The captures watch the descriptors, so text still held by Console_Out has to be written out
  // before Finish is called.
  Console_Out::Flush();
  EXPECT_EQ(err.Finish(), "");
  EXPECT_EQ(out.Finish(),
            "*** ERROR: \"a.c\" compilation failed\n"
            "*** ERROR: relative paths (\"x.o\") are not allowed\n");
  EXPECT_EQ(Makevok::Error_Count, 2);
}

// Without Continue_On_Error the call ends the process, hence the child. The unfinished line
// "pending" still arrives, so the stop writes out buffered text before it exits with status 4, and
// the message goes to standard error without the "*** ERROR: " mark.
TEST_F(Makevok_Test, WithoutKeepGoingTheFirstErrorEndsTheRun) {
  const auto outcome = Run_In_Child([] {
    Console_Out::Put_Text("pending");
    Makevok::Note_Error("\"a.c\"", " compilation", " failed");
    Console_Out::Put_Text_Line("not reached");
  });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Out, "pending");
  EXPECT_EQ(outcome.Err, "zizerav: \"a.c\" compilation failed\n");
}

struct Phase_Case {
  int Errors;
  const char* Kind;
  int Status;          // 0: the call returned
  const char* Err;
};

// Conclude_Phase returns when the count is 0 and otherwise ends the process, with its own wording
// for a single error. With 3 errors, standard output gets three lines and standard error gets
// "Total of 3 compilation errors".
TEST_F(Makevok_Test, ConcludingAPhase) {
  const Phase_Case cases[] = {
      {0, "compilation", 0, ""},
      {1, "compilation", 4, "zizerav: One compilation error\n"},
      {3, "compilation", 4, "zizerav: Total of 3 compilation errors\n"},
      {2, "linking", 4, "zizerav: Total of 2 linking errors\n"},
      {12, "linking", 4, "zizerav: Total of 12 linking errors\n"},
  };
  for (const Phase_Case& c : cases) {
    const auto outcome = Run_In_Child([&c] {
      // Keep-going has to be on, or the first Note_Error would end the child before the phase is
      // concluded.
      Options::Continue_On_Error = true;
      for (int i = 0; i < c.Errors; ++i) Makevok::Note_Error("e", "", "");
      Makevok::Conclude_Phase(c.Kind);
    });
    EXPECT_TRUE(outcome.Exited);
    EXPECT_EQ(outcome.Status, c.Status) << c.Errors << " " << c.Kind;
    EXPECT_EQ(outcome.Err, c.Err) << c.Errors << " " << c.Kind;
    std::string lines;
    for (int i = 0; i < c.Errors; ++i) lines += "*** ERROR: e\n";
    EXPECT_EQ(outcome.Out, lines);
  }
}

}  // namespace
