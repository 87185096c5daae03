/*
 * Tests how the support layer under the scanner loads project files, records which one was loaded
 * first, saves and restores the scan state around an imported file, and recognises a separate
 * unit. The scan state is global, in Sinput and Tokens, so the fixture starts the units again
 * before a case and the cases set or read those globals directly. The import cases share one
 * order: save the position, load and scan the other file, restore, then check that the first scan
 * goes on as if nothing had come between.
 */
#include "driver/start_up.hpp"
#include "project/reader/scan_support.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>
#include <string>

#include "core/char_tables.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/scan_dump.hpp"

namespace {

namespace fs = std::filesystem;
using Sinput::Source_Index;
using Tokens::Token_Kind;

class Scan_Support_Files : public ::testing::Test {
 protected:
  // The units are started before a case loads anything, so the first load within a case counts as
  // the root file whatever earlier cases loaded.
  void SetUp() override {
    Start_Scanner_Units();
    fs::path base = fs::temp_directory_path();
    // Falls back to /tmp when the temporary directory's path has an upper-case letter. The loop
    // walks the string that string() returned, which lives until the loop ends, so assigning base
    // inside it does not disturb the walk.
    for (char c : base.string()) {
      if (c >= 'A' && c <= 'Z') base = "/tmp";
    }
    // The random number keeps test processes running at the same time out of each other's
    // directories.
    dir_ = base / ("zizerav_scan_support_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& Name, const std::string& Text) {
    const fs::path path = dir_ / Name;
    // Binary mode keeps line ends as given. The stream is a temporary, closed at the end of this
    // statement, so the file is complete before its path is returned.
    std::ofstream(path, std::ios::binary) << Text;
    return path.string();
  }

  // The units under the scanner, started as a run starts them; the project words tagged as
  // the project store's set-up does.
  static void Start_Scanner_Units() {
    Start_Up::Start_Run();
    Namet::Set_Tag_Byte(Snames::Name_Project, Tokens::Value_Of(Token_Kind::TOK_PROJECT));
  }

  // Makes File current as the start of a scan does.
  static void Make_Current(Source_Index File) {
    // The two are set together, since positions are looked up in Current_Text and must belong to
    // Current_File.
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

// A failed first load still uses up the pending state: the file loaded after it does not become
// the root.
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
  // In the text with "b"; the opening quote is at 5, the semicolon at 8 and the end-of-file
  // character at 9, so this is the state just after the semicolon was scanned.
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
  // Reading through Current_Text shows that the text was switched back too, not just the file
  // index.
  EXPECT_EQ(Sinput::Current_Text[Tokens::Token_Start], ';');
  EXPECT_EQ(Tokens::Scan_Position, 9);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_SEMICOLON);
  EXPECT_EQ(Tokens::Previous_Kind, Token_Kind::TOK_STRING_LITERAL);
  EXPECT_EQ(Tokens::Previous_Start, 5);
  EXPECT_EQ(Sinput::Current_Text[Tokens::Scan_Position], Sinput::End_Of_File_Char);
}

TEST_F(Scan_Support_Files, ScanOfAnImportedFileLeavesTheImporterWhereItStopped) {
  const Source_Index importer = Scan_Support::Load_Project_Source(
      Write("a.vok", "with \"b.vok\";\nproject A is\nend A;\n"));
  Scng::Begin_Source(-1, importer);
  Scng::Next_Token();
  Scng::Next_Token();
  ASSERT_EQ(Tokens::Current_Kind, Token_Kind::TOK_STRING_LITERAL);
  const Namet::Name_Ref spelling = Tokens::Spelling;
  const Sinput::Text_Position start = Tokens::Token_Start;
  const Scan_Support::Source_Scan_Snapshot saved = Scan_Support::Save_Position();

  const Source_Index imported = Scan_Support::Load_Project_Source(
      Write("b.vok", "project B is\n   for Source_Dirs use (\"src\");\nend B;\n"));
  Scng::Begin_Source(-1, imported);
  int tokens = 0;
  do {
    Scng::Next_Token();
    ++tokens;
  } while (Tokens::Current_Kind != Token_Kind::TOK_EOF);
  // The text gives 14 tokens, counting the end of file.
  EXPECT_GT(tokens, 10);
  // The line end after the last semicolon does not open a fourth line.
  EXPECT_EQ(Sinput::Line_Total_Of(imported), 3);

  Scan_Support::Restore_Position(saved);
  EXPECT_EQ(Sinput::Current_File, importer);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_STRING_LITERAL);
  EXPECT_EQ(Tokens::Spelling, spelling);
  EXPECT_EQ(Tokens::Token_Start, start);
  // What follows the string literal in a.vok; a token lost or read twice at the restore would
  // shift this list.
  const Token_Kind rest[] = {Token_Kind::TOK_SEMICOLON, Token_Kind::TOK_PROJECT,
                             Token_Kind::TOK_IDENTIFIER, Token_Kind::TOK_IS,
                             Token_Kind::TOK_END, Token_Kind::TOK_IDENTIFIER,
                             Token_Kind::TOK_SEMICOLON, Token_Kind::TOK_EOF};
  for (Token_Kind k : rest) {
    Scng::Next_Token();
    EXPECT_EQ(Tokens::Current_Kind, k) << Tokens::Image(k);
  }
  EXPECT_EQ(Sinput::Line_Total_Of(importer), 3);
  EXPECT_EQ(Sinput::Raw_Line_At(Tokens::Previous_Start), 3);  // the last ';'
}

// The checksum of a file is the same whether or not another file was scanned while its own
// scan was saved.
TEST_F(Scan_Support_Files, ChecksumGoesOnAcrossTheScanOfAnImportedFile) {
  const std::string importer_text = "with \"b.vok\";\nproject A is\n   for X use \"y\";\nend A;\n";
  const auto scan_to_end = [] {
    // Reads before it tests, so the kind left by an earlier token cannot end the loop at once.
    do {
      Scng::Next_Token();
    } while (Tokens::Current_Kind != Token_Kind::TOK_EOF);
  };
  Scng::Begin_Source(-1, Scan_Support::Load_Project_Source(Write("alone.vok", importer_text)));
  scan_to_end();
  // The reference value: the same text scanned without a break.
  const std::uint32_t alone = Tokens::Checksum();

  Scng::Begin_Source(-1, Scan_Support::Load_Project_Source(Write("a.vok", importer_text)));
  Scng::Next_Token();
  Scng::Next_Token();
  ASSERT_EQ(Tokens::Current_Kind, Token_Kind::TOK_STRING_LITERAL);
  const Scan_Support::Source_Scan_Snapshot saved = Scan_Support::Save_Position();
  Scng::Begin_Source(-1, Scan_Support::Load_Project_Source(
                             Write("b.vok", "project B is\n   for Z use \"w\";\nend B;\n")));
  scan_to_end();
  // The sums can agree only if the restore also brings back the checksum reached at the save,
  // without the tokens of b.vok.
  Scan_Support::Restore_Position(saved);
  scan_to_end();
  EXPECT_EQ(Tokens::Checksum(), alone);
}

TEST_F(Scan_Support_Files, SubunitTestStopsAtTheFirstUnitKeyword) {
  // The answer depends on which keyword comes first. Context clauses and comments are passed over,
  // so the first text reaches separate before procedure and gives true. In the function text the
  // word function comes first, so the later separate does not count. The last two texts end with
  // neither found.
  const struct { std::string Text; bool Separate; } cases[] = {
      {"with Ada.Text_IO;\nseparate (Parent)\nprocedure Child is begin null; end Child;\n",
       true},
      {"-- a subunit\nSEPARATE (P) package body Q is end Q;", true},
      {"package P is\nend P;\n", false},
      {"with X; use X;\nprocedure Main is begin null; end Main;\n", false},
      {"generic\npackage G is end G;\n", false},
      {"function F return Integer is separate;", false},
      {"", false},
      {"with X;\n", false},
  };
  int n = 0;
  for (const auto& c : cases) {
    const Source_Index f =
        Scan_Support::Load_Project_Source(Write("u" + std::to_string(++n) + ".adb", c.Text));
    ASSERT_NE(f, Sinput::No_Source);
    EXPECT_EQ(Scan_Support::Is_Separate_Unit(f), c.Separate) << c.Text;
    // The tested file stays current afterwards, so a caller in the middle of another scan has to
    // save its position first.
    EXPECT_EQ(Sinput::Current_File, f);
  }
}

TEST_F(Scan_Support_Files, SubunitTestOfAFailedLoadScansNothing) {
  // The current file holds the very word looked for, so scanning it by mistake would give true and
  // replace the TOK_WITH set below.
  const Source_Index f = Scan_Support::Load_Project_Source(Write("a.vok", "separate"));
  Make_Current(f);
  Tokens::Current_Kind = Token_Kind::TOK_WITH;
  EXPECT_FALSE(Scan_Support::Is_Separate_Unit(Sinput::No_Source));
  EXPECT_EQ(Sinput::Current_File, f);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_WITH);
}

}  // namespace
