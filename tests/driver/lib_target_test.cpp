// The target's answers about archives and libraries, and that the project check asks the
// same source for the ones it needs.
#include "driver/lib_target.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "driver/lib_build.hpp"
#include "project/processor/prj-nmsc.hpp"

namespace {

TEST(Lib_Target_Test, TextAnswersOfThisTarget) {
  // The archive suffix is empty, which is why library builds on this target write libmylib without
  // .a. The runtime archive does not follow that rule: its name carries .a itself.
  const std::pair<std::string, std::string> cases[] = {
      {Lib_Target::Archive_Build_Tool(), "ar"},
      {Lib_Target::Archive_Index_Tool(), "ranlib"},
      {Lib_Target::Archive_Suffix(), ""},
      {Lib_Target::Position_Independent_Switch(), ""},
      {Lib_Target::Shared_Object_Switch(), ""},
      {Lib_Target::Runtime_Archive_Name(), "libzelk.a"},
      {Lib_Target::Empty_Text_Default(), ""},
      {Lib_Target::Library_Prefix_Default(), "lib"},
      {Lib_Target::Blank_Text_Default(), ""},
  };
  for (const auto& [answer, expected] : cases) EXPECT_EQ(answer, expected);
  EXPECT_FALSE(Lib_Target::Zero_Default());
  EXPECT_EQ(Lib_Target::No_Name_Default(), Namet::Null_Name_Ref);
}

TEST(Lib_Target_Test, NoLibrariesOnThisTarget) {
  EXPECT_EQ(Lib_Target::Library_Support_Level(), Lib_Target::Library_Capability::NONE);
  EXPECT_FALSE(Lib_Target::Library_Auto_Init_Available());
  // Extensions are passed without a dot, and the empty one is tried as well, so no kind accepts a
  // file that lacks an extension.
  for (const char* extension : {"a", "so", "dll", "", "o"}) {
    EXPECT_FALSE(Lib_Target::Extension_Kind_1(extension)) << extension;
    EXPECT_FALSE(Lib_Target::Extension_Kind_2(extension)) << extension;
    EXPECT_FALSE(Lib_Target::Extension_Kind_3(extension)) << extension;
  }
  // The absence of a switch is an empty optional, which a caller can tell apart from a switch with
  // empty text.
  EXPECT_FALSE(Lib_Build::Run_Path_Switch().has_value());
}

// The check of library projects decides by the same answers.
TEST(Lib_Target_Test, TheProjectCheckAsksTheSameAnswers) {
  // Compared with the functions and not with literals, so a change of target that reached one side
  // alone would fail here.
  EXPECT_EQ(Prj::Nmsc::Target_Libraries.Support_Level, Lib_Target::Library_Support_Level());
  EXPECT_EQ(Prj::Nmsc::Target_Libraries.Auto_Init_Available,
            Lib_Target::Library_Auto_Init_Available());
}

TEST(Lib_Target_Test, EachListAnswerIsANewList) {
  Lib_Target::Argument_List first = Lib_Target::Archive_Build_Options();
  EXPECT_EQ(first, Lib_Target::Argument_List{"cr"});
  // Appending and overwriting test both the length and the contents: if callers shared one list,
  // the next call would return x and -v in place of cr.
  first.push_back("-v");
  first[0] = "x";
  EXPECT_EQ(Lib_Target::Archive_Build_Options(), Lib_Target::Argument_List{"cr"});
  Lib_Target::Argument_List index = Lib_Target::Archive_Index_Options();
  EXPECT_TRUE(index.empty());
  // The empty list needs its own check, since an addition to a shared one would turn up as an
  // option in later indexer runs.
  index.push_back("-t");
  EXPECT_TRUE(Lib_Target::Archive_Index_Options().empty());
}

}  // namespace
