// A second reading in one process behaves as a reading in a fresh process: the start-up
// puts every unit back, so nothing of the first reading (loaded files, messages, the root
// file remembered for the listing, names, hooks) shows in the second.
#include "driver/start_up.hpp"

#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/osint.hpp"
#include "core/stylesw.hpp"
#include "core/targparm.hpp"
#include "project/reader/sinput.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"
#include "support/tree_reading.hpp"

namespace {

using Test_Support::Temp_Tree;

// What one reading wrote.
struct Reading {
  bool Gave_Project = false;
  std::string Out;
  std::string Err;
};

bool operator==(const Reading& A, const Reading& B) {
  return A.Gave_Project == B.Gave_Project && A.Out == B.Out && A.Err == B.Err;
}

std::ostream& operator<<(std::ostream& S, const Reading& R) {
  return S << "project: " << R.Gave_Project << "\n--- out\n" << R.Out << "--- err\n" << R.Err;
}

// A root of six lines that imports a project with an unknown package (a warning), with
// errors of its own, so that the listing, the line count and the messages all show; and
// another root of three lines, read first.
void Write_Tree(const Temp_Tree& Tree) {
  Tree.Write_File("root.vok",
                  "with \"lib\";\n"
                  "project Root is\n"
                  "   for Source_Dirs use (\"src\");\n"
                  "   for Main use \"main.c\"\n"
                  "   package Frobs is end Frobs;\n"
                  "end Root;\n");
  Tree.Write_File("other.vok", "project Other is\n   for Main use \"x.c\";\nend Other;\n");
  Tree.Write_File("lib.vok",
                  "project Lib is\n"
                  "   package Wibble is for Colour use \"red\"; end Wibble;\n"
                  "end Lib;\n");
}

Reading Read_Here(const std::string& Root) {
  Reading reading;
  Test_Support::Descriptor_Capture out(1);
  Test_Support::Descriptor_Capture err(2);
  reading.Gave_Project = Test_Support::Read_Tree_Once(Root);
  reading.Err = err.Finish();
  reading.Out = out.Finish();
  return reading;
}

// The same reading by the read_tree program, in a process of its own (only what it wrote
// is known of it).
Reading Read_In_Fresh_Process(const std::string& Root) {
  const Test_Support::Child_Outcome child = Test_Support::Run_In_Child([&Root] {
    std::string program = ZIZERAV_READ_TREE;
    std::string root = Root;
    char* arguments[] = {program.data(), root.data(), nullptr};
    ::execv(program.c_str(), arguments);
  });
  EXPECT_TRUE(child.Exited);
  EXPECT_EQ(child.Status, 0);
  return Reading{false, child.Out, child.Err};
}

class Start_Up_Twice : public ::testing::Test {
 protected:
  void SetUp() override {
    previous_ = std::filesystem::current_path();
    Write_Tree(tree_);
    std::filesystem::current_path(tree_.Root());
  }
  void TearDown() override { std::filesystem::current_path(previous_); }

  Temp_Tree tree_;
  std::filesystem::path previous_;
};

TEST_F(Start_Up_Twice, SecondReadingInOneProcessIsTheReadingOfAFreshProcess) {
  const Reading other = Read_Here("other.vok");
  const Reading first = Read_Here("root.vok");
  const Reading second = Read_Here("root.vok");
  const Reading fresh = Read_In_Fresh_Process("root.vok");
  EXPECT_NE(other.Err.find(" 3 lines"), std::string::npos) << other;
  // The root's listing counts its own six lines, not those of the root read before.
  EXPECT_NE(first.Err.find(" 6 lines"), std::string::npos) << first;
  EXPECT_EQ(second, first);
  EXPECT_EQ(fresh.Out, first.Out);
  EXPECT_EQ(fresh.Err, first.Err);
}

TEST_F(Start_Up_Twice, StartingAgainDropsTheLoadedFilesAndTheProgramPath) {
  (void)Read_Here("root.vok");
  ASSERT_GT(Sinput::Source_File.Last_Index(), 0);
  Start_Up::Start_Units();
  EXPECT_EQ(Sinput::Source_File.Last_Index(), 0);
  EXPECT_EQ(Sinput::Current_File, Sinput::No_Source);
  EXPECT_FALSE(Osint::Program_Kind().has_value());
}

TEST_F(Start_Up_Twice, StartingAgainTurnsTheStyleChecksOffAndForgetsTheTargetsParameters) {
  ASSERT_TRUE(Stylesw::Set_Style_Options("3bhktu").Success);
  Targparm::Set_Profile(Restriction_Ids::Profile_Name::RESTRICTED);
  ASSERT_NE(Targparm::Target_Restrictions().Set, Targparm::Restriction_State{}.Set);
  Start_Up::Start_Units();
  EXPECT_FALSE(Stylesw::Style_Check);
  EXPECT_EQ(Stylesw::Style_Options_Text(), "");
  EXPECT_EQ(Targparm::Target_Restrictions().Set, Targparm::Restriction_State{}.Set);
}

}  // namespace
