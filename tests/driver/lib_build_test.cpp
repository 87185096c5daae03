// The entry points of a library build: the static library made from objects, the copies of
// library-information files, and the rules for library names.
#include "driver/lib_build.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/lib_tools.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/recording_tools.hpp"
#include "support/temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using Test_Support::Console_Output_Of;
using Test_Support::Record_Failure;
// A reference, not a copy: clearing it empties the shared list that the recording hook fills.
Lines& Reported = Test_Support::Recorded_Failures;

// Replaces the project failure hook with one that records the message and returns. Code under test
// therefore carries on after a failure, and a case can see several reports where a real run would
// stop at the first.
class Lib_Build_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Test_Support::Set_Command_Name("zizerav");
    Reported.clear();
    Osint::Project_Fail_Hook = Record_Failure;
  }

  Test_Support::Temp_Tree tree;
};

TEST_F(Lib_Build_Test, TheStartPutsTheHookAndTheCopyModeBack) {
  // This hook is separate from Osint::Project_Fail_Hook, which SetUp changes, so its starting
  // value is still visible here.
  EXPECT_EQ(Lib_Build::Fail_Hook, &Osint::Fatal_Stop);
  EXPECT_EQ(Lib_Build::Copy_Attribute_Mode, 0);
  Lib_Build::Fail_Hook = Record_Failure;
  Lib_Build::Copy_Attribute_Mode = 2;
  Lib_Build::Init_At_Start();
  EXPECT_EQ(Lib_Build::Fail_Hook, &Osint::Fatal_Stop);
  EXPECT_EQ(Lib_Build::Copy_Attribute_Mode, 0);
}

TEST_F(Lib_Build_Test, LibraryNameRules) {
  // Parentheses choose the constructor that repeats a letter 20 times; braces would make a string
  // of two characters. Twenty is the longest length accepted, and one more letter is too long.
  const std::string twenty(20, 'a');
  const auto illegal = [](const std::string& Name, const char* Reason) {
    return "illegal library name \"" + Name + "\"" + Reason;
  };
  // Rules are checked independently and the character rule reports per offending character. For
  // _a-b the underscore fails as a first letter and again as a character, then the hyphen fails,
  // giving three reports.
  const struct {
    std::string Name;
    Lines Reports;
  } cases[] = {
      {"", {"library name cannot be empty"}},
      {twenty, {}},
      {"mylib2", {}},
      {twenty + "b", {illegal(twenty + "b", ": too long")}},
      {"2lib", {illegal("2lib", ": should start with a letter")}},
      {"my_lib", {illegal("my_lib", ": should include only letters and digits")}},
      {"_a-b",
       {illegal("_a-b", ": should start with a letter"),
        illegal("_a-b", ": should include only letters and digits"),
        illegal("_a-b", ": should include only letters and digits")}},
  };
  for (const auto& c : cases) {
    Reported.clear();
    Lib_Build::Validate_Library_Name(c.Name);
    EXPECT_EQ(Reported, c.Reports) << c.Name;
  }
}

TEST_F(Lib_Build_Test, ABrokenNameRuleStopsTheProgramByDefault) {
  // Fatal_Stop ends the process, so the call runs in a child whose exit status and error output
  // can be examined.
  const auto outcome = Test_Support::Run_In_Child([] {
    // Undoes the recording hook that SetUp installed, which would let the child return normally.
    Osint::Project_Fail_Hook = Osint::Fatal_Stop;
    Lib_Build::Validate_Library_Name("9");
  });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: illegal library name \"9\": should start with a letter\n");
}

TEST_F(Lib_Build_Test, AStaticLibraryIsTheArchiveOfItsObjects) {
  Test_Support::Recording_Tools tools(tree);
  for (const char* name : {"kcc", "ar", "ranlib"}) tools.Add(name);
  Test_Support::Tool_Path path(tools.Directory());
  const std::string lib = tree.Make_Dir("lib");
  tree.Write_File("lib/libmylib", "old");
  // Quiet changes the echo and nothing else: both passes run the same two tools, so the recorded
  // runs below come in two identical pairs.
  for (const bool quiet : {false, true}) {
    Options::Quiet_Flag = quiet;
    const std::string echo = Console_Output_Of([&] {
      Lib_Build::Archive_Library_Objects({"a.o", "b.o"}, {"unused"}, "mylib", lib);
    });
    EXPECT_EQ(echo, quiet ? ""
                          : "building a library...\n   make mylib\nar cr " + lib +
                                "/libmylib a.o b.o\nranlib " + lib + "/libmylib\n");
  }
  // The old file is removed before the archive tool runs, and the recording tool creates nothing
  // in its place.
  EXPECT_FALSE(fs::exists(lib + "/libmylib"));
  const std::string run_ar = "ar [cr] [" + lib + "/libmylib] [a.o] [b.o]";
  const std::string run_ranlib = "ranlib [" + lib + "/libmylib]";
  EXPECT_EQ(tools.Runs(), (Lines{run_ar, run_ranlib, run_ar, run_ranlib}));
}

TEST_F(Lib_Build_Test, WithoutInterfacesEachFileIsCopiedUpToTheFirstFailure) {
  const std::string lib = tree.Make_Dir("lib");
  const std::string a = tree.Write_File("obj/a.ali", "V a\n");
  const std::string b = tree.Write_File("obj/B.ali", "V b\n");
  tree.Write_File("lib/a.ali", "older");
  Options::Verbose_Flag = true;
  const std::string echo = Console_Output_Of([&] {
    // The repeated first file after the missing one would add a fourth trace line if copying went
    // on. The trace is written before the attempt, so the missing file still has its line. The
    // empty interface list selects plain copying.
    Lib_Build::Copy_Library_Info_Files({a, b, tree.Path("obj/missing.ali"), a}, Namet::Intern(lib),
                                       {});
  });
  EXPECT_EQ(Test_Support::Read_Whole_File(lib + "/a.ali"), "V a\n");
  EXPECT_EQ(Test_Support::Read_Whole_File(lib + "/B.ali"), "V b\n");
  const auto trace = [&](const std::string& File) {
    return "Copying \"" + File + "\" to \"" + lib + "\"\n";
  };
  EXPECT_EQ(echo, trace(a) + trace(b) + trace(tree.Path("obj/missing.ali")))
      << "nothing after the failed copy";
  EXPECT_TRUE(Reported.empty()) << "a plain copy that fails is not reported";
}

TEST_F(Lib_Build_Test, InterfaceFilesAreMarkedAndMadeReadOnly) {
  const std::string lib = tree.Make_Dir("lib");
  // Listed below as unit.ali: names are matched without regard to case, and the copy takes the
  // lower-case name.
  const std::string unit = tree.Write_File("obj/Unit.ALI", "V \"x\"\r\nP ZX\nU unit\n");
  const std::string other = tree.Write_File("obj/other.ali", "V\nP\n");
  const std::string no_p_line = tree.Write_File("obj/flat.ali", "V x\nU y\n");
  const std::string tiny = tree.Write_File("obj/tiny.ali", "\nPx");
  // Lines ended by a bare carriage return are recognised too, and the copy keeps them.
  const std::string old_style = tree.Write_File("obj/cr.ali", "V x\rP y\r");
  const std::string absent = tree.Path("obj/gone.ali");
  const Lines interfaces{"unit.ali", "flat.ali", "tiny.ali", "gone.ali", "cr.ali"};
  for (int build = 0; build < 2; ++build) {  // a second build replaces the read-only copy
    Reported.clear();
    // Unlike plain copying, a failure here does not end the loop: the last file is still copied
    // after three others have failed.
    Lib_Build::Copy_Library_Info_Files({no_p_line, unit, other, tiny, absent, old_style},
                                       Namet::Intern(lib), interfaces);
    // One report each for flat.ali, which has no P line, for tiny.ali and for the absent gone.ali.
    // The file that is no interface is passed over without a report.
    EXPECT_EQ(Reported, Lines(3, "could not copy ALI files to library dir")) << build;
    // The mark SL goes in directly after "P ", turning "P ZX" into "P SL ZX", while the rest of
    // the text and its line ends stay as they were.
    EXPECT_EQ(Test_Support::Read_Whole_File(lib + "/unit.ali"), "V \"x\"\r\nP SL ZX\nU unit\n");
    EXPECT_EQ(Test_Support::Read_Whole_File(lib + "/cr.ali"), "V x\rP SL y\r");
    // Masks out the three write bits, so read and execute permissions do not affect the
    // comparison.
    EXPECT_EQ(fs::status(lib + "/unit.ali").permissions() &
                  (fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write),
              fs::perms::none);
  }
  EXPECT_FALSE(fs::exists(lib + "/other.ali")) << "not an interface";
  EXPECT_FALSE(fs::exists(lib + "/flat.ali"));
  EXPECT_FALSE(fs::exists(lib + "/tiny.ali"));
}

}  // namespace
