// The driver's utility unit: the mains list, the "-X" switch, relative paths in switches and
// the linker options that imported projects give.
#include "driver/veriroz.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "driver/veriroz-testing.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-load.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace {

using Test_Support::Run_In_Child;

// Filled by Record_Failure. It stands at namespace scope because Fail_Hook holds a plain function,
// which can't carry a reference to the fixture.
std::vector<std::string> Reported;
// Joins the three pieces with nothing between them, so a test compares the whole message. It
// returns normally, which lets Absolutize_Switch_Path go on and hand back the switch unchanged.
void Record_Failure(std::string_view S1, std::string_view S2, std::string_view S3) {
  Reported.push_back(std::string(S1) + std::string(S2) + std::string(S3));
}

class Veriroz_Test : public ::testing::Test {
 protected:
  // The start also puts Fail_Hook back to the driver's own, so a test that wants Record_Failure
  // has to install it after this. It also undoes what an earlier test in the same process left in
  // the hook.
  void SetUp() override {
    Start_Up::Start_Run(Makevok::Project_Store);
    Reported.clear();
  }
};

TEST_F(Veriroz_Test, MainsAreTakenInOrderThenEmptyAndAgainAfterRewinding) {
  EXPECT_EQ(Veriroz::Mains_Count(), 0);
  EXPECT_EQ(Veriroz::Take_Next_Main(), "");
  for (const char* main : {"main.c", "Tool.cpp", "main.c"}) Veriroz::Append_Main(main);
  EXPECT_EQ(Veriroz::Mains_Count(), 3);
  std::vector<std::string> taken;
  // Four takes from three mains: the last finds the list used up and gives the empty string. The
  // repeated "main.c" is kept as an entry of its own.
  for (int i = 0; i < 4; ++i) taken.push_back(Veriroz::Take_Next_Main());
  EXPECT_EQ(taken, (std::vector<std::string>{"main.c", "Tool.cpp", "main.c", ""}));
  EXPECT_EQ(Veriroz::Take_Next_Main(), "");
  // Moves the reading position only; the entries are still there to be taken again.
  Veriroz::Rewind_Mains();
  EXPECT_EQ(Veriroz::Take_Next_Main(), "main.c");
  Veriroz::Clear_Mains();
  EXPECT_EQ(Veriroz::Mains_Count(), 0);
  EXPECT_EQ(Veriroz::Take_Next_Main(), "");
  // More mains than the first allocation holds.
  for (int i = 0; i < 25; ++i) Veriroz::Append_Main("m" + std::to_string(i) + ".c");
  // One main had been taken when the list was cleared, so getting "m0.c" first shows that clearing
  // also resets the reading position.
  for (int i = 0; i < 25; ++i) EXPECT_EQ(Veriroz::Take_Next_Main(), "m" + std::to_string(i) + ".c");
}

TEST_F(Veriroz_Test, AStartEmptiesTheListAndRewinds) {
  Veriroz::Append_Main("a.c");
  Veriroz::Append_Main("b.c");
  (void)Veriroz::Take_Next_Main();
  // One of the two mains has been taken by now. If the start emptied the list but kept that
  // position, "c.c" would land behind it and the last take would give an empty string.
  Start_Up::Start_Run(Makevok::Project_Store);
  EXPECT_EQ(Veriroz::Mains_Count(), 0);
  Veriroz::Append_Main("c.c");
  EXPECT_EQ(Veriroz::Take_Next_Main(), "c.c");
}

struct External_Case {
  const char* Argument;
  bool Taken;
  const char* Name;   // the reference bound, when taken
  const char* Value;
};

TEST_F(Veriroz_Test, ExternalSwitches) {
  // The first '=' ends the name, so "-Xmode=a=b" binds mode to "a=b". The name is folded to lower
  // case ("-XA=b" binds a), and quotes around the whole assignment are dropped.
  const External_Case cases[] = {
      {"-Xmode=debug", true, "mode", "debug"},
      {"-XA=b", true, "a", "b"},
      {"-Xmode=a=b", true, "mode", "a=b"},
      {"-X\"mode=with blank\"", true, "mode", "with blank"},
      {"-X\"A=b\"", true, "a", "b"},
      {"-Xa=", false, nullptr, nullptr},           // too short
      {"-Xmode=", false, nullptr, nullptr},        // empty value
      {"-X=mode", false, nullptr, nullptr},        // '=' in third position: no name
      {"-Xmode", false, nullptr, nullptr},         // no '='
      {"-X\"a=b", false, nullptr, nullptr},        // unbalanced quote
      {"-X\"=b\"", false, nullptr, nullptr},       // quoted, too short
      {"-X\"ab=\"", false, nullptr, nullptr},      // quoted, empty value
      {"-X\"=abc\"", false, nullptr, nullptr},     // quoted, no name
      {"-X", false, nullptr, nullptr},
  };
  for (const External_Case& c : cases) {
    // Several rows bind the same name, so each begins with its own start instead of running on
    // from the row before.
    Start_Up::Start_Run(Makevok::Project_Store);
    EXPECT_EQ(Veriroz::Take_External_Switch(c.Argument), c.Taken) << c.Argument;
    if (!c.Taken) continue;
    // The null name is passed as the default, so a switch that was accepted but bound nothing
    // shows up as null here.
    const Namet::Name_Ref value =
        Prj::Externals::Reference_Value(Namet::Intern(c.Name), Namet::Null_Name_Ref);
    ASSERT_NE(value, Namet::Null_Name_Ref) << c.Argument;
    EXPECT_EQ(Namet::Text_Of(value), c.Value) << c.Argument;
  }
}

// An absent Parent and an empty one both mean that there is no directory to put in front.
// Including_L matters for "-L" alone: with false, "-Llib" stays as it is while "-Asrc" still
// becomes "-A/p/src".
struct Path_Case {
  std::optional<std::string> Switch;
  std::optional<std::string> Parent;
  bool Including_L;
  std::optional<std::string> Result;
  const char* Reported;  // what the hook got, nullptr for nothing
};

TEST_F(Veriroz_Test, RelativePathsInSwitches) {
  Veriroz::Fail_Hook = Record_Failure;
  const std::optional<std::string> none;
  const Path_Case cases[] = {
      {"-Llib", "/p", true, "-L/p/lib", nullptr},
      {"-Llib", "/p/", true, "-L/p/lib", nullptr},
      {"-Llib", "/p", false, "-Llib", nullptr},
      {"-L/usr/lib", "/p", true, "-L/usr/lib", nullptr},
      {"-I-", "/p", true, "-I-", nullptr},
      {"-Iinc", "/p", true, "-I/p/inc", nullptr},
      {"-Asrc", "/p", false, "-A/p/src", nullptr},
      {"-aLobj", "/p", false, "-aL/p/obj", nullptr},
      {"-aOobj", "/p", false, "-aO/p/obj", nullptr},
      {"-aIsrc", "/p", false, "-aI/p/src", nullptr},
      {"-aI", "/p", false, "-aI", nullptr},  // too short to hold a path
      {"-I", "/p", false, "-I", nullptr},
      {"-lm", "/p", true, "-lm", nullptr},
      {"-zelkX", "/p", true, "-zelkX", nullptr},
      {"x.o", "/p", true, "/p/x.o", nullptr},
      {"sub/x.o", "/p", true, "/p/sub/x.o", nullptr},
      {"/abs/x.o", "/p", true, "/abs/x.o", nullptr},
      {"C:/abs/x.o", "/p", true, "C:/abs/x.o", nullptr},
      {none, "/p", true, none, nullptr},
      {"-Llib", none, true, "-Llib",
       "relative search path switches (\"-Llib\") are not allowed"},
      {"-Iinc", "", true, "-Iinc", "relative search path switches (\"-Iinc\") are not allowed"},
      {"x.o", none, true, "x.o", "relative paths (\"x.o\") are not allowed"},
      {"/abs/x.o", none, true, "/abs/x.o", nullptr},
  };
  for (const Path_Case& c : cases) {
    // Without this, a message from one row would fail the rows after it.
    Reported.clear();
    const std::string shown = c.Switch.value_or("(none)");
    EXPECT_EQ(Veriroz::Absolutize_Switch_Path(c.Switch, c.Parent, c.Including_L), c.Result)
        << shown;
    if (c.Reported == nullptr) {
      EXPECT_TRUE(Reported.empty()) << shown;
    } else {
      // Comparing with a one-element list also checks that the hook was called exactly once.
      EXPECT_EQ(Reported, std::vector<std::string>{c.Reported}) << shown;
    }
  }
}

TEST_F(Veriroz_Test, TheHookIsTheDriversAccountingAfterTheStart) {
  EXPECT_EQ(Veriroz::Fail_Hook, &Makevok::Note_Error);
  // Puts back the unit's own default, which stops the run. The next test gets the driver's hook
  // again from its SetUp.
  Veriroz::Init_At_Start();
  EXPECT_EQ(Veriroz::Fail_Hook, &Osint::Fatal_Stop);
}

TEST_F(Veriroz_Test, ARelativePathWithoutParentIsFatalWithoutKeepGoing) {
  Test_Support::Set_Command_Name("zizerav");
  // The failure ends the process, so it has to happen in a child, whose exit status and error
  // output are then examined.
  const auto outcome = Run_In_Child([] {
    (void)Veriroz::Absolutize_Switch_Path(std::string("-Llib"), std::nullopt, true);
  });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: relative search path switches (\"-Llib\") are not allowed\n");
}

TEST_F(Veriroz_Test, IndexSuffix) {
  // The digits after '~' count up to the dot or the end of the name. No '~' or no digits gives 0,
  // and so does 99999999999, which is more than a 32-bit int can hold.
  const std::pair<const char*, int> cases[] = {
      {"pkg~3.ada", 3}, {"pkg~12.ada", 12}, {"pkg~7", 7}, {"pkg.ada", 0}, {"pkg~.ada", 0},
      {"pkg3.ada", 0},  {"~4.ada", 4},      {"", 0},      {"pkg~99999999999.ada", 0}};
  for (const auto& [name, index] : cases) {
    // Index_Suffix_Of takes no argument and reads the name from this shared buffer, so the buffer
    // must be set before each call.
    Namet::Name_Work_Buffer.Set(name);
    EXPECT_EQ(Veriroz::Index_Suffix_Of(), index) << name;
  }
}

// Project trees read as a run reads them, whose imported projects give linker options.
class Linker_Options_Test : public Veriroz_Test {
 protected:
  void SetUp() override {
    Veriroz_Test::SetUp();
    previous_ = std::filesystem::current_path();
    // Read is given names such as "root.vok", and the project path below is ".", so both depend on
    // the current directory being the tree.
    std::filesystem::current_path(tree_.Root());
    Prj::Externals::Replace_Project_Path(".");
  }
  // Runs before the members are destroyed, so the process has left the tree by the time tree_ goes
  // away.
  void TearDown() override { std::filesystem::current_path(previous_); }

  Prj::Project_Ref Read(const char* Root) {
    static constexpr std::string_view Packages[] = {"naming", "builder", "compiler", "binder",
                                                    "linker"};
    Test_Support::Descriptor_Capture out(1);
    Test_Support::Descriptor_Capture err(2);
    // Reads into the same store that the tests later pass to Imported_Linker_Options together with
    // the returned reference.
    const Prj::Project_Ref project =
        Prj::Load::Parse_And_Process(*Makevok::Project_Store, Root, Packages);
    // Pushes out buffered text while the descriptors are still captured; otherwise it could miss
    // err_ and appear in the test's own output.
    Console_Out::Flush();
    err_ = err.Finish();
    return project;
  }

  Test_Support::Temp_Tree tree_;
  std::filesystem::path previous_;
  // Error output of the last Read, shown when an expectation fails to tell why a project did not
  // load.
  std::string err_;
};

// A root that imports A and C; A imports B and C; each gives linker options (A's with an
// empty one, skipped); the root's own are not collected.
TEST_F(Linker_Options_Test, EachImportedProjectOnceBeforeTheProjectsItImports) {
  tree_.Write_File("root.vok",
                   "with \"a/a\", \"c/c\";\nproject Root is\n   for Source_Dirs use ();\n"
                   "   package Linker is for Linker_Options use (\"-lroot\"); end Linker;\n"
                   "end Root;\n");
  tree_.Write_File("a/a.vok",
                   "with \"../b/b\", \"../c/c\";\nproject A is\n   for Source_Dirs use ();\n"
                   "   package Linker is\n"
                   "      for Linker_Options use (\"-Llib\", \"\", \"x.o\");\n"
                   "   end Linker;\nend A;\n");
  tree_.Write_File("b/b.vok",
                   "project B is\n   for Source_Dirs use ();\n"
                   "   package Linker is for Linker_Options use (\"-L/usr/lib\", \"-I-\"); "
                   "end Linker;\nend B;\n");
  tree_.Write_File("c/c.vok",
                   "project C is\n   for Source_Dirs use ();\n"
                   "   package Linker is for Linker_Options use (\"-lc\"); end Linker;\n"
                   "end C;\n");
  const Prj::Project_Ref root = Read("root.vok");
  ASSERT_NE(root, Prj::No_Project) << err_;
  // The directories in the options come out canonical, so the expected ones must too, in case the
  // temporary directory is reached through a symbolic link.
  const std::string r = std::filesystem::canonical(tree_.Root()).string();
  const std::vector<std::string> options =
      Veriroz::Imported_Linker_Options(root, *Makevok::Project_Store);
  // Depth first, the imports finish as B, C, A, and the options come in the reverse order: A, C,
  // B. A's relative "-Llib" and "x.o" are taken from A's own directory, not the root's.
  EXPECT_EQ(options, (std::vector<std::string>{"-L" + r + "/a/lib", r + "/a/x.o", "-lc",
                                               "-L/usr/lib", "-I-"}))
      << err_;
  // A second collection gives the same list from the cached directories.
  EXPECT_EQ(Veriroz::Imported_Linker_Options(root, *Makevok::Project_Store), options);
}

TEST_F(Linker_Options_Test, AProjectImportedTwiceIsCollectedOnce) {
  // B is reached both from the root and through A. A has no options of its own, so a second visit
  // to B would show as a repeated "-lb".
  tree_.Write_File("root.vok", "with \"a\", \"b\";\nproject Root is\n   for Source_Dirs use ();\nend Root;\n");
  tree_.Write_File("a.vok", "with \"b\";\nproject A is\n   for Source_Dirs use ();\nend A;\n");
  tree_.Write_File("b.vok",
                   "project B is\n   for Source_Dirs use ();\n"
                   "   package Linker is for Linker_Options use (\"-lb\"); end Linker;\n"
                   "end B;\n");
  const Prj::Project_Ref root = Read("root.vok");
  ASSERT_NE(root, Prj::No_Project) << err_;
  EXPECT_EQ(Veriroz::Imported_Linker_Options(root, *Makevok::Project_Store),
            std::vector<std::string>{"-lb"});
}

}  // namespace
