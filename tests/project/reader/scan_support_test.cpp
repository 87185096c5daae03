#include "project/reader/scan_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/namet.hpp"

namespace {

namespace fs = std::filesystem;
using Sinput::Source_Index;
using Tokens::Token_Kind;

class Scan_Support_Files : public ::testing::Test {
 protected:
  void SetUp() override {
    Namet::Initialize();
    Namet::Setup();
    fs::path base = fs::temp_directory_path();
    for (char c : base.string()) {
      if (c >= 'A' && c <= 'Z') base = "/tmp";
    }
    dir_ = base / ("zizerav_scan_support_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& Name, const std::string& Text) {
    const fs::path path = dir_ / Name;
    std::ofstream(path, std::ios::binary) << Text;
    return path.string();
  }

  // Makes File current as the start of a scan does.
  static void Make_Current(Source_Index File) {
    Sinput::Current_File = File;
    Sinput::Current_Text = Sinput::Text_Of(File);
  }

  fs::path dir_;
};

TEST_F(Scan_Support_Files, FirstLoadedSourceIsTheRootFile) {
  const Source_Index root = Scan_Support::Load_Project_Source(Write("root.vok", "project R"));
  EXPECT_EQ(Scan_Support::First_Loaded_Source, root);
  for (int i = 0; i < 5; ++i) {
    EXPECT_NE(Scan_Support::Load_Project_Source(Write("i" + std::to_string(i) + ".vok", "x")),
              Sinput::No_Source);
  }
  EXPECT_EQ(Scan_Support::First_Loaded_Source, root);
}

TEST_F(Scan_Support_Files, FirstLoadedSourceStaysNoneWhenTheFirstLoadFails) {
  EXPECT_EQ(Scan_Support::Load_Project_Source((dir_ / "missing.vok").string()),
            Sinput::No_Source);
  EXPECT_NE(Scan_Support::Load_Project_Source(Write("later.vok", "x")), Sinput::No_Source);
  EXPECT_EQ(Scan_Support::First_Loaded_Source, Sinput::No_Source);
  EXPECT_FALSE(Scan_Support::First_Load_Pending);
}

TEST_F(Scan_Support_Files, RestoreReturnsToTheInterruptedFile) {
  const Source_Index importer = Scan_Support::Load_Project_Source(Write("a.vok", "with \"b\";"));
  Make_Current(importer);
  Tokens::Scan_Position = 9;
  Tokens::Current_Kind = Token_Kind::TOK_SEMICOLON;
  Tokens::Token_Start = 8;
  Tokens::Spelling = Namet::Null_Name_Ref;
  Tokens::Previous_Kind = Token_Kind::TOK_STRING_LITERAL;
  Tokens::Previous_Start = 5;
  const Scan_Support::Source_Scan_Snapshot saved = Scan_Support::Save_Position();

  const Source_Index imported = Scan_Support::Load_Project_Source(Write("b.vok", "project B"));
  Make_Current(imported);
  Tokens::Scan_Position = Tokens::Token_Start = Sinput::First_Position_Of(imported);
  Tokens::Current_Kind = Token_Kind::TOK_PROJECT;
  Tokens::Previous_Kind = Token_Kind::NO_TOKEN;

  Scan_Support::Restore_Position(saved);
  EXPECT_EQ(Sinput::Current_File, importer);
  EXPECT_EQ(Sinput::Current_Text[Tokens::Token_Start], ';');
  EXPECT_EQ(Tokens::Scan_Position, 9);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_SEMICOLON);
  EXPECT_EQ(Tokens::Previous_Kind, Token_Kind::TOK_STRING_LITERAL);
  EXPECT_EQ(Tokens::Previous_Start, 5);
  EXPECT_EQ(Sinput::Current_Text[Tokens::Scan_Position], Sinput::End_Of_File_Char);
}

}  // namespace
