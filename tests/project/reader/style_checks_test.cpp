/*
 * Checks which style messages a scan posts, for which option letters, and at which line and
 * column. The table tests go through Expect_Messages, which sets a case's letters, has Load write
 * the text to a temporary file and read it as a source, and compares the messages of the scan with
 * the listed ones, in order. The options, the pending messages and the scanner's position are
 * global, so every test starts a fresh run and Load clears the messages first. The later tests
 * drive the scanner by hand, then through the parser.
 */
#include "project/reader/style_checks.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/stylesw.hpp"
#include "driver/start_up.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/project_source_loader.hpp"
#include "project/reader/scng.hpp"
#include "parser_fixture.hpp"
#include "scan_dump.hpp"
#include "support/temp_tree.hpp"

namespace {

// Style letters, a text, and the messages that a scan of it posts, each "line:column: text".
struct Style_Case {
  const char* Letters;
  std::string Text;
  std::vector<std::string> Messages;
};

class Style_Checks_Test : public ::testing::Test {
 protected:
  // Some tests scan before they set an option, so they rely on this call to leave none on from an
  // earlier test in the same process.
  void SetUp() override { Start_Up::Start_Run(); }

  // Loads Text as a file of its own, with no message pending.
  Sinput::Source_Index Load(const std::string& Text) {
    const std::string path = tree_.Write_File("case_" + std::to_string(++count_) + ".vok", Text);
    Errutil::Clear_Messages();
    const Sinput::Source_Index file = Project_Source_Loader::Load_Text_File(path);
    EXPECT_NE(file, Sinput::No_Source);
    return file;
  }

  std::vector<std::string> Scan_Messages(const std::string& Text) {
    return Scan_Dump::Scan_File(Load(Text), false).Messages;
  }

  // Scans each case's text with only its letters' options on.
  void Expect_Messages(const std::vector<Style_Case>& Cases) {
    for (const Style_Case& c : Cases) {
      SCOPED_TRACE(std::string(c.Letters) + " on: " + Scan_Dump::Printable(c.Text));
      // Drops what the previous case set, so that this case's letters alone decide the outcome.
      Stylesw::Reset_Style_Options();
      // No table test sets Stylesw::Style_Check, so the cases that expect messages need this call
      // to turn it on. If it fails, ASSERT leaves the helper and the remaining cases are not
      // scanned.
      ASSERT_TRUE(Stylesw::Set_Style_Options(c.Letters).Success);
      EXPECT_EQ(Scan_Messages(c.Text), c.Messages);
    }
  }

 private:
  Test_Support::Temp_Tree tree_;
  int count_ = 0;
};

// A text that breaks every rule that the scanner checks.
const std::string Untidy_Text =
    "Project P is\t\n"
    "  for source_dirs use(\"a\" ,\"b\");-- no\n"
    "   X:=P'object_dir;  \r\n"
    "\n"
    "\n"
    "   pragma no_Way; --x\f"
    "end P ;\n"
    "\n";

TEST_F(Style_Checks_Test, NothingIsCheckedUnlessTheMasterSwitchIsOn) {
  // As every build runs: no option set.
  EXPECT_EQ(Scan_Messages(Untidy_Text), std::vector<std::string>{});
  // Every option on, but not the master switch.
  ASSERT_TRUE(Stylesw::Set_Style_Options("3abcdefhikprtuxM20").Success);
  // Must come after Set_Style_Options, which turns the switch on itself.
  Stylesw::Style_Check = false;
  EXPECT_EQ(Scan_Messages(Untidy_Text), std::vector<std::string>{});
  // The same options with the master switch on: the first breach of each line shows.
  Stylesw::Style_Check = true;
  EXPECT_EQ(Scan_Messages(Untidy_Text),
            (std::vector<std::string>{"1:1: (style) reserved words must be all lower case",
                                      "2:3: (style) bad indentation",
                                      "3:5: (style) space required",
                                      "4:1: (style) multiple blank lines",
                                      "6:11: (style) bad capitalization, mixed case required",
                                      "7:1: (style) blank line not allowed at end of file"}));
  // Only the master switch on.
  Stylesw::Reset_Style_Options();
  Stylesw::Style_Check = true;
  EXPECT_EQ(Scan_Messages(Untidy_Text), std::vector<std::string>{});
}

// A column names the first offending character: M20 reports an over-long line at column 21, and b
// reports the blanks after "a;" at column 3. A last line without a terminator is checked too.
TEST_F(Style_Checks_Test, WhiteSpaceAndLines) {
  // Under u, a run of blank lines gives one message, at its first line, and a line of spaces or
  // tabs counts as blank. Two in a row are too many inside the text, but one is already too many
  // at the end: "a;\n\n" gets the singular message, a longer run the plural.
  Expect_Messages({
      {"h", "a\tb;\n", {"1:2: (style) horizontal tab not allowed"}},
      {"h", "\ta;\n", {"1:1: (style) horizontal tab not allowed"}},
      {"h", "a; --\tnote\n", {"1:6: (style) horizontal tab not allowed"}},
      {"h", "\"a\tb\";\n", {"1:3: horizontal tab not allowed in string"}},
      {"M20", "aaaaaaaaaaaaaaaaaaaaaaaaa;\nb;", {"1:21: (style) this line is too long"}},
      {"M20", "aaaaaaaaaaaaaaaaaaaa\nbbbbbbbbbbbbbbbbbbbbb", {"2:21: (style) this line is too long"}},
      {"b", "a;  \nb;\n", {"1:3: (style) trailing spaces not permitted"}},
      {"b", "a; \t \nb; \t", {"1:3: (style) trailing spaces not permitted",
                              "2:3: (style) trailing spaces not permitted"}},
      {"b", "a;\n   \nb;\n", {"2:1: (style) trailing spaces not permitted"}},
      {"f", "a;\fb;\n", {"1:3: (style) form feed not allowed"}},
      {"f", "a;\vb;\n", {"1:3: (style) vertical tab not allowed"}},
      {"d", "a;\nb;\n", {}},
      {"d", "a;\r\nb;\n", {"1:3: (style) incorrect line terminator"}},
      {"d", "a;\rb;\n", {"1:3: (style) incorrect line terminator"}},
      {"d", "a;\n\rb;\n", {"1:3: (style) incorrect line terminator",
                           "2:1: (style) incorrect line terminator"}},
      {"u", "a;\n\nb;\n", {}},
      {"u", "a;\n\n\nb;\n", {"2:1: (style) multiple blank lines"}},
      {"u", "\n\n  a;\n", {"1:1: (style) multiple blank lines"}},
      {"u", "a;\n \n\t\nb;\n", {"2:1: (style) multiple blank lines"}},
      {"u", "a;\n", {}},
      {"u", "a;", {}},
      {"u", "a;\n\n", {"2:1: (style) blank line not allowed at end of file"}},
      {"u", "a;\n\n\n\n", {"2:1: (style) blank lines not allowed at end of file"}},
      {"u", "a;\n\n  ", {"2:1: (style) blank lines not allowed at end of file"}},
  });
}

// Under 3, a line's first token must start one column past a multiple of 3: columns 1, 4 and 7
// pass, 3 and 5 fail. A leading tab puts the token at column 9, which fails because 8 is not a
// multiple of 3.
TEST_F(Style_Checks_Test, WordsAndLayout) {
  // Under i, a THEN is misplaced when it stands on a later line than its IF or ELSIF. In "if a and
  // then\n   b then c;" the first THEN is part of the operator, so only the second is reported, at
  // 2:6.
  Expect_Messages({
      {"k", "project P is\nend P;\n", {}},
      {"k", "Project P is\nEnd P;\n", {"1:1: (style) reserved words must be all lower case",
                                        "2:1: (style) reserved words must be all lower case"}},
      {"k", "for Source_Dirs usE ();\n", {"1:17: (style) reserved words must be all lower case"}},
      {"3", "a;\n   b;\n      c;\n", {}},
      {"3", "a;\n  b;\n    c;\n", {"2:3: (style) bad indentation", "3:5: (style) bad indentation"}},
      {"3", "a;\n\tb;\n", {"2:9: (style) bad indentation"}},
      {"i", "if a then b;\n", {}},
      {"i", "if a and then b then c;\n", {}},
      // The THEN of "and then" belongs to no IF.
      {"i", "if a or\n   b and then c\n", {}},
      {"i", "if a\nthen b;\n", {"2:1: (style) misplaced \"then\""}},
      {"i", "if a and then\n   b then c;\n", {"2:6: (style) misplaced \"then\""}},
      {"i", "if a then b;\nelsif c\nthen d;\n", {"3:1: (style) misplaced \"then\""}},
      {"p", "pragma Ada_Version;\npragma X;\n", {}},
      {"p", "pragma ada_version;\npragma ADA_VERSION;\npragma Ada_version;\n",
       {"1:8: (style) bad capitalization, mixed case required",
        "2:8: (style) bad capitalization, mixed case required",
        "3:8: (style) bad capitalization, mixed case required"}},
      {"a", "X := P'Object_Dir & P'Exec_Dir;\n", {}},
      {"a", "X := P'object_dir;\n", {"1:8: (style) bad capitalization, mixed case required"}},
      // Pragma and attribute names are each governed by their own letter.
      {"a", "pragma no_way;\n", {}},
      {"p", "X := P'object_dir;\n", {}},
  });
}

// A missing space is reported at the character found in its place, an unwanted one at the first
// blank of its run: "a;b;" gives column 3, where b stands, and "f (a  , b);" gives column 5, the
// first of two blanks.
TEST_F(Style_Checks_Test, TokenSpacing) {
  // What precedes a sign decides whether it is unary. In "x := a - 1 + (+ 2);" the first two signs
  // follow operands and may have a space after them; the third follows a parenthesis and may not,
  // hence column 16. A comma that begins a line may have blanks before it.
  Expect_Messages({
      {"t", "for Source_Dirs use (\"a\", \"b\");\n", {}},
      {"t", "a;b;\n", {"1:3: (style) space required"}},
      {"t", "f (a,b);\n", {"1:6: (style) space required"}},
      {"t", "a ;\n", {"1:2: (style) space not allowed"}},
      {"t", "f (a  , b);\n", {"1:5: (style) space not allowed"}},
      {"t", "f (a\n  , b);\n", {}},
      {"t", "f (a );\n", {"1:5: (style) space not allowed"}},
      {"t", "f ( a);\n", {"1:4: (style) space not allowed"}},
      {"t", "f (  -- why\n  a);\n", {}},
      {"t", "f(a);\n", {"1:2: (style) space required"}},
      {"t", "\"s\"(a);\n", {"1:4: (style) space required"}},
      {"t", "x := - 1;\n", {"1:7: (style) space not allowed"}},
      {"t", "x := a - 1 + (+ 2);\n", {"1:16: (style) space not allowed"}},
      {"t", "when a | b => c;\n", {}},
      {"t", "when a| b => c;\n", {"1:7: (style) space required"}},
      {"t", "when a |b => c;\n", {"1:9: (style) space required"}},
      {"t", "when a =>c;\n", {"1:10: (style) space required"}},
      {"t", "x:= 1;\n", {"1:2: (style) space required"}},
      {"t", "x : T:= 1;\n", {"1:6: (style) space required"}},
      {"t", "x :T;\n", {"1:4: (style) space required"}},
      {"t", "r (1..2);\n", {"1:5: (style) space required"}},
      {"t", "r (1 ..2);\n", {"1:8: (style) space required"}},
      {"t", "a (<>); b <>; c<>;\n", {"1:16: (style) space required"}},
  });
}

TEST_F(Style_Checks_Test, Comments) {
  // Two spaces must follow the dashes, but one is enough when the comment also ends in dashes, as
  // in "-- framed --". The column of a comment matters only together with an indentation level: "
  // --  b" passes under c and fails under 3c.
  Expect_Messages({
      {"c", "a;  --  fine\n--  fine\n--------\n--\n--!special\n-- framed --\n", {}},
      {"c", "a;-- x\n", {"1:3: (style) space required"}},
      {"c", "a; --x\n", {"1:6: (style) space required"}},
      {"c", "a; -- x\n", {"1:6: (style) two spaces required"}},
      {"c", "-- x\n", {"1:3: (style) two spaces required"}},
      // A special character opens only a comment that stands alone on its line.
      {"c", "a; --!x\n", {"1:6: (style) space required"}},
      {"c", "a; -- x --\n", {}},
      {"3c", "   --  a\n --  b\n", {"2:2: (style) bad column"}},
      {"c", " --  b\n", {}},
  });
}

// The label checks are called with the semicolon as current token, yet their messages point at 1:1
// and 2:1, the start of the word before it. The first pass has no option set and must post
// nothing.
TEST_F(Style_Checks_Test, LabelsAndParenthesesAsAParserReportsThem) {
  // Each call stands after the token named in its comment.
  const auto post_all = []() {
    Scng::Next_Token();
    Scng::Next_Token();  // "exit" ";"
    Style_Checks::Missing_Exit_Label();
    Scng::Next_Token();
    Scng::Next_Token();  // "end" ";"
    Style_Checks::Missing_End_Label();
    Scng::Next_Token();  // "("
    Style_Checks::Redundant_Parentheses(Tokens::Token_Start);
  };
  const std::string text = "exit;\nend;\n(a);\n";
  Scng::Begin_Source(-1, Load(text));
  post_all();
  EXPECT_EQ(Scan_Dump::Message_Lines(), std::vector<std::string>{});

  ASSERT_TRUE(Stylesw::Set_Style_Options("ex").Success);
  // Loading the text again also empties the message list, so the lines compared below come from
  // this pass alone.
  Scng::Begin_Source(-1, Load(text));
  post_all();
  // The '&' of the label messages inserts nothing in a project file's messages.
  EXPECT_EQ(Scan_Dump::Message_Lines(),
            (std::vector<std::string>{"1:1: (style) \"exit \" required",
                                      "2:1: (style) \"end \" required",
                                      "3:1: warning: redundant parentheses"}));
}

// Reading a whole project: an untidy root that imports an untidy project, so that the
// imported file is scanned in the middle of the root's scan.
class Style_Of_A_Reading : public Parser_Test_Support::Parser_Test {
 protected:
  void SetUp() override {
    Parser_Test::SetUp();
    Write("root.vok",
          "With \"lib\" ;\n"
          "\n"
          "\n"
          "PROJECT Root is\n"
          "   for source_dirs use(\"src\") ;  \n"
          "end Root;\n"
          "\n");
    Write("lib.vok",
          "project Lib is\n"
          "\tfor Source_Dirs use ();\n"
          "end Lib;\n"
          "\n"
          "\n");
  }
};

TEST_F(Style_Of_A_Reading, ABuildReadsAnyLayoutWithoutAStyleMessage) {
  const Parser_Test_Support::Parse_Outcome outcome = Parse("root.vok");
  EXPECT_NE(outcome.Project, Prj::Tree::No_Tree_Node);
  EXPECT_EQ(outcome.Out, "");
  EXPECT_EQ(outcome.Err, "");
}

// Each file keeps its own count of blank lines, though the imported file is read in the
// middle of the root's scan.
TEST_F(Style_Of_A_Reading, WithTheOptionsOnEachFileGetsItsOwnMessages) {
  ASSERT_TRUE(Stylesw::Set_Style_Options("3bhktu").Success);
  const Parser_Test_Support::Parse_Outcome outcome = Parse("root.vok");
  EXPECT_NE(outcome.Project, Prj::Tree::No_Tree_Node);
  EXPECT_EQ(outcome.Err,
            "root.vok:1:01: (style) reserved words must be all lower case\n"
            "root.vok:2:01: (style) multiple blank lines\n"
            "root.vok:4:01: (style) reserved words must be all lower case\n"
            "root.vok:5:30: (style) space not allowed\n"
            "root.vok:7:01: (style) blank line not allowed at end of file\n"
            "lib.vok:2:01: (style) horizontal tab not allowed\n"
            "lib.vok:4:01: (style) blank lines not allowed at end of file\n");
}

}  // namespace
