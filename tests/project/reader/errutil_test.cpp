/*
 * Checks which posted messages are kept, in what order they are chained, where the token-based
 * calls place them, and what the report writes. A test loads small files, posts at a line and
 * column turned into a position by At, and then looks at the live chain, the Errors table and the
 * totals, or at the two output streams caught by Report. Table entries are numbered in posting
 * order, whereas the chain runs by file and position, so the two can differ. The Tokens and
 * Options globals steer placement and output form and have to be set before the call that reads
 * them.
 */
#include "project/reader/errutil.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "message_fixture.hpp"
#include "project/reader/tokens.hpp"

namespace {

using Message_Test_Support::Message_Test;
using Message_Test_Support::Report_Output;
using Tokens::Token_Kind;

// Puts the output options back after each test, since they are globals and a verbose or full
// listing left on would change the reports of the tests that follow. The base class tears down
// last.
class Posting : public Message_Test {
 protected:
  void TearDown() override {
    Options::Verbose_Flag = false;
    Options::Full_Listing = false;
    Options::Brief_Messages = false;
    Message_Test::TearDown();
  }
};

// ---- The same-line rule ----

struct Posted {
  const char* text;
  int line;
  // Counts characters from 1, a tab being one character. It can differ from the stored Col, which
  // follows tab stops.
  int column;
};

struct Same_Line_Case {
  // Printed when a check fails, to tell which case of the table it was.
  const char* name;
  std::vector<Posted> posted;
  // Can differ from the posting order: an error posted second but standing earlier on the line
  // comes first here.
  std::vector<std::string> kept;  // in chain order
  // Includes continuations, so an error with one continuation counts as two.
  int errors;
  int warnings;
};

// A message is dropped when the line already has one at the same place or before it, except when
// an error follows a warning. For this purpose a style message is a warning. A '!' lifts the rule,
// and a continuation shares the fate of the message it continues: after "first" at column 5, both
// "second" at column 10 and its "\more" vanish, and only one error is counted.
TEST_F(Posting, SameLineRule) {
  const std::vector<Same_Line_Case> cases = {
      {"second error later on the line is dropped",
       {{"first", 1, 5}, {"second", 1, 10}}, {"first"}, 1, 0},
      {"second error at the same place is dropped",
       {{"first", 1, 5}, {"second", 1, 5}}, {"first"}, 1, 0},
      {"second error earlier on the line is kept",
       {{"first", 1, 10}, {"second", 1, 5}}, {"second", "first"}, 2, 0},
      {"error after a warning is kept",
       {{"?careful", 1, 5}, {"wrong", 1, 10}}, {"careful", "wrong"}, 1, 1},
      {"warning after an error is dropped",
       {{"wrong", 1, 5}, {"?careful", 1, 10}}, {"wrong"}, 1, 0},
      {"warning after a warning is dropped",
       {{"?one", 1, 5}, {"?two", 1, 10}}, {"one"}, 0, 1},
      {"style message counts as a warning",
       {{"(style) ugly", 1, 5}, {"wrong", 1, 10}}, {"(style) ugly", "wrong"}, 1, 1},
      {"other lines are free",
       {{"first", 1, 5}, {"second", 2, 1}}, {"first", "second"}, 2, 0},
      {"unconditional message is kept",
       {{"first", 1, 5}, {"!second", 1, 10}}, {"first", "second"}, 2, 0},
      {"continuation of a stored message is stored after it",
       {{"first", 1, 5}, {"\\more", 1, 5}}, {"first", "more"}, 2, 0},
      {"continuation of a dropped message is dropped",
       {{"first", 1, 5}, {"second", 1, 10}, {"\\more", 1, 10}}, {"first"}, 1, 0},
      {"the next message after a continuation obeys the rule again",
       {{"first", 1, 5}, {"\\more", 1, 5}, {"third", 1, 10}}, {"first", "more"}, 2, 0},
      {"a kept message ends the dropping of continuations",
       {{"first", 1, 5}, {"second", 1, 10}, {"other", 2, 1}, {"\\more", 2, 1}},
       {"first", "other", "more"}, 3, 0},
  };
  const Sinput::Source_Index file = Load("a.vok", "for x use y; -- one\nsecond line here\n");
  for (const auto& c : cases) {
    Errutil::Clear_Messages();
    // The order of posting matters, as each message is judged against those stored before it.
    for (const auto& p : c.posted) Errutil::Post_Message(p.text, At(file, p.line, p.column));
    EXPECT_EQ(Live_Texts(), c.kept) << c.name;
    EXPECT_EQ(Erroutc::Error_Total, c.errors) << c.name;
    EXPECT_EQ(Erroutc::Warning_Total, c.warnings) << c.name;
  }
}

// The message in b is posted first yet ends up last, because a was loaded first and files come
// before positions in the order. "a same place" falls to the same-line rule, which leaves three
// errors.
TEST_F(Posting, ChainIsOrderedByFileThenPosition) {
  const Sinput::Source_Index a = Load("a.vok", "line one\nline two\n");
  const Sinput::Source_Index b = Load("b.vok", "other\n");
  Errutil::Post_Message("b first", At(b, 1, 1));
  Errutil::Post_Message("a second line", At(a, 2, 3));
  Errutil::Post_Message("a first line", At(a, 1, 3));
  Errutil::Post_Message("a same place", At(a, 2, 3));
  EXPECT_EQ(Live_Texts(),
            (std::vector<std::string>{"a first line", "a second line", "b first"}));
  EXPECT_EQ(Erroutc::Error_Total, 3);
  // The second message posted, "a second line", although it is also second in the chain only
  // because "a first line" was put before it and "b first" moved to the end.
  const Erroutc::Message_Record& m = Erroutc::Errors[2];
  EXPECT_EQ(m.Sfile, a);
  EXPECT_EQ(m.Line, 2);
  EXPECT_EQ(m.Col, 3);
  EXPECT_EQ(m.Sptr, m.Optr);
}

TEST_F(Posting, ChainStaysOrderedWhenMessagesComeInAndOutOfOrder) {
  // Most messages go after the last one; those that do not must still find their place,
  // and a cleared chain must not be appended to through a message it no longer holds.
  const Sinput::Source_Index a = Load("a.vok", "1\n2\n3\n4\n5\n");
  const Sinput::Source_Index b = Load("b.vok", "1\n2\n");
  Errutil::Post_Message("a2", At(a, 2, 1));
  Errutil::Post_Message("a4", At(a, 4, 1));
  Errutil::Post_Message("b1", At(b, 1, 1));
  // Must go back past both b1 and a4 to stand after a2; a1, posted next, has to become the new
  // head of the chain.
  Errutil::Post_Message("a3", At(a, 3, 1));
  Errutil::Post_Message("a1", At(a, 1, 1));
  Errutil::Post_Message("b2", At(b, 2, 1));
  Errutil::Post_Message("a5", At(a, 5, 1));
  EXPECT_EQ(Live_Texts(), (std::vector<std::string>{"a1", "a2", "a3", "a4", "a5", "b1", "b2"}));
  Errutil::Clear_Messages();
  Errutil::Post_Message("b2 again", At(b, 2, 1));
  Errutil::Post_Message("a1 again", At(a, 1, 1));
  Errutil::Post_Message("b3 again", At(b, 2, 2));
  EXPECT_EQ(Live_Texts(), (std::vector<std::string>{"a1 again", "b2 again"}));
  EXPECT_EQ(Erroutc::Error_Total, 2);
}

// Tab stops lie eight columns apart, at 9, 17 and so on. In the first line x follows one tab and
// is at column 9, and the next tab leads from column 10 to 17. In the second line the tab after
// "ab" leads to column 9 as well, whatever stood before it.
TEST_F(Posting, ColumnsFollowTabStops) {
  const Sinput::Source_Index file = Load("a.vok", "\tx\ty\nab\tc\n");
  Errutil::Post_Message("!after tab", At(file, 1, 2));
  Errutil::Post_Message("!second tab", At(file, 1, 4));
  Errutil::Post_Message("!after ab tab", At(file, 2, 4));
  EXPECT_EQ(Erroutc::Errors[1].Col, 9);
  EXPECT_EQ(Erroutc::Errors[2].Col, 17);
  EXPECT_EQ(Erroutc::Errors[3].Col, 9);
}

TEST_F(Posting, IgnoreAllDropsEverything) {
  const Sinput::Source_Index file = Load("a.vok", "x\n");
  Errutil::Set_Ignore_All(true);
  Errutil::Post_Message("lost", At(file, 1, 1));
  // The message is discarded at posting, not held back: lifting the switch does not bring it back,
  // and it was never counted.
  Errutil::Set_Ignore_All(false);
  EXPECT_TRUE(Live_Texts().empty());
  EXPECT_EQ(Erroutc::Error_Total, 0);
}

TEST_F(Posting, ClearMessagesEmptiesStoreAndCounters) {
  const Sinput::Source_Index file = Load("a.vok", "x\ny\n");
  Errutil::Post_Message("one", At(file, 1, 1));
  Errutil::Post_Message("?two", At(file, 2, 1));
  Errutil::Clear_Messages();
  EXPECT_EQ(Erroutc::First_Message, Erroutc::No_Message);
  EXPECT_EQ(Erroutc::Message_Count(), 0);
  // One sum covers the three counters, as none of them is expected to fall below zero.
  EXPECT_EQ(Erroutc::Error_Total + Erroutc::Warning_Total + Erroutc::Serious_Total, 0);
}

// ---- Where the token calls post ----

TEST_F(Posting, AtTokenAtScanAndAtPreviousToken) {
  const Sinput::Source_Index file = Load("a.vok", "for x use y;\n");
  // With a kind other than TOK_EOF, Post_At_Token uses Token_Start as it is.
  Tokens::Current_Kind = Token_Kind::TOK_IDENTIFIER;
  Tokens::Token_Start = At(file, 1, 5);
  Tokens::Previous_Start = At(file, 1, 1);
  Tokens::Previous_Kind = Token_Kind::TOK_FOR;
  Tokens::Scan_Position = At(file, 1, 6);
  Errutil::Post_At_Token("!token");
  // Stands after the first message on the same line, so it is kept only because of the '!'.
  Errutil::Post_At_Scan("!scan");
  Errutil::Post_At_Previous_Token("!previous");
  EXPECT_EQ(Erroutc::Errors[1].Col, 5);
  EXPECT_EQ(Erroutc::Errors[2].Col, 6);
  EXPECT_EQ(Erroutc::Errors[3].Col, 1);
}

TEST_F(Posting, AtTokenAtEndOfFileFlagsJustAfterThePreviousToken) {
  struct Eof_Case {
    Token_Kind previous;
    int line;
    int column;
    int expected_column;
  };
  // The empty lines at the end keep the end of the file away from the tokens, so a message left
  // there would show up with the wrong line.
  const Sinput::Source_Index file = Load("a.vok",
                                         "x \"ab\"\"c\" y\n"  // 1: string literal at 3
                                         "'z'\n"            // 2: character literal
                                         "abc  -- note\n"   // 3: identifier, blank after
                                         "abc--note\n"      // 4: comment right after
                                         "end a;\n"         // 5: semicolon at 6
                                         "\"open\n"         // 6: string cut by the line end
                                         "\n\n");
  const std::vector<Eof_Case> cases = {
      {Token_Kind::TOK_STRING_LITERAL, 1, 3, 10}, {Token_Kind::TOK_CHAR_LITERAL, 2, 1, 4},
      {Token_Kind::TOK_IDENTIFIER, 3, 1, 4},      {Token_Kind::TOK_IDENTIFIER, 4, 1, 4},
      {Token_Kind::TOK_SEMICOLON, 5, 6, 7},       {Token_Kind::TOK_STRING_LITERAL, 6, 1, 6},
  };
  for (const auto& c : cases) {
    Errutil::Clear_Messages();
    Tokens::Current_Kind = Token_Kind::TOK_EOF;
    Tokens::Token_Start = Sinput::Last_Position_Of(file);
    Tokens::Previous_Kind = c.previous;
    Tokens::Previous_Start = At(file, c.line, c.column);
    Errutil::Post_At_Token("unexpected end");
    // Stops the test here if nothing was stored, since the checks below read entry 1.
    ASSERT_EQ(Erroutc::Message_Count(), 1);
    EXPECT_EQ(Erroutc::Errors[1].Line, c.line) << c.line;
    EXPECT_EQ(Erroutc::Errors[1].Col, c.expected_column) << c.line;
  }
}

// With no token and no text there is nothing to walk over, so the message stays at the last
// position of the file.
TEST_F(Posting, AtTokenInAnEmptyFileFlagsTheEnd) {
  const Sinput::Source_Index file = Load("a.vok", "");
  Tokens::Current_Kind = Token_Kind::TOK_EOF;
  Tokens::Token_Start = Sinput::Last_Position_Of(file);
  Tokens::Previous_Kind = Token_Kind::NO_TOKEN;
  Tokens::Previous_Start = 0;
  Errutil::Post_At_Token("empty");
  EXPECT_EQ(Erroutc::Errors[1].Sptr, Sinput::Last_Position_Of(file));
}

TEST_F(Posting, AtTokenAtEndOfFileBeforeAnyTokenWalksFromTheFileStart) {
  // The previous start of the first token is the file's first position; the walk stops at
  // the blank there, not at the end of the file.
  const Sinput::Source_Index file = Load("a.vok", "   ");
  Tokens::Current_Kind = Token_Kind::TOK_EOF;
  Tokens::Token_Start = Sinput::Last_Position_Of(file);
  Tokens::Previous_Kind = Token_Kind::NO_TOKEN;
  Tokens::Previous_Start = Sinput::First_Position_Of(file);
  Errutil::Post_At_Token("nothing here");
  ASSERT_EQ(Erroutc::Message_Count(), 1);
  EXPECT_EQ(Erroutc::Errors[1].Sptr, Sinput::First_Position_Of(file));
  EXPECT_EQ(Erroutc::Errors[1].Col, 1);
}

// ---- Reporting ----

const char* const Small_Project =
    "project a is\n"
    "   for x use \"y\";\n"
    "      bad here\n"
    "end a;\n";

TEST_F(Posting, BriefFormOnStandardError) {
  const Sinput::Source_Index file = Load("a.vok", Small_Project);
  Errutil::Post_Message("unknown thing", At(file, 3, 7));
  Errutil::Post_Message("?odd value", At(file, 2, 12));
  Errutil::Post_Message("(style) spacing", At(file, 4, 1));
  const Report_Output out = Report();
  EXPECT_EQ(out.Err,
            "a.vok:2:12: warning: odd value\n"
            "a.vok:3:07: unknown thing\n"
            "a.vok:4:01: (style) spacing\n");
  EXPECT_EQ(out.Out, "");
}

// The listing goes to standard output and the summary to standard error. Each source line follows
// an eight-character label, so the flag for column 12 stands after 8 + 11 = 19 blanks. Only lines
// with messages are listed.
TEST_F(Posting, VerboseFormListsTheLinesAndSummarises) {
  const Sinput::Source_Index file = Load("a.vok", Small_Project);
  Errutil::Post_Message("unknown thing", At(file, 3, 7));
  Errutil::Post_Message("?odd value", At(file, 2, 12));
  Options::Verbose_Flag = true;
  const Report_Output out = Report();
  EXPECT_EQ(out.Out,
            "\n"
            "==============Error messages for project file: " + Path_Of("a.vok") + "\n"
            "     2.    for x use \"y\";\n"
            "                   |\n"
            "        >>> warning: odd value\n"
            "\n"
            "     3.       bad here\n"
            "              |\n"
            "        >>> unknown thing\n"
            "\n");
  EXPECT_EQ(out.Err, " 4 lines: 1 error, 1 warning\n");
}

// With nothing to complain about, the summary moves to standard output. Without the verbose
// option, a report with no messages writes nothing at all.
TEST_F(Posting, VerboseSummaryWithoutMessagesGoesToStandardOutput) {
  Load("a.vok", Small_Project);
  Options::Verbose_Flag = true;
  Report_Output out = Report();
  EXPECT_EQ(out.Out, " 4 lines: No errors\n");
  EXPECT_EQ(out.Err, "");
  Errutil::Clear_Messages();
  Options::Verbose_Flag = false;
  out = Report();
  EXPECT_EQ(out.Out, "");
  EXPECT_EQ(out.Err, "");
}

TEST_F(Posting, SummaryCounts) {
  // The text has no line end, yet it counts as one line.
  const Sinput::Source_Index file = Load("a.vok", "one line only");
  Options::Verbose_Flag = true;
  for (int i = 1; i <= 3; ++i) Errutil::Post_Message("!e" + std::to_string(i), At(file, 1, i));
  Errutil::Post_Message("!?w", At(file, 1, 5));
  // Checks the singular and plural forms of all three words together with the next report. The
  // messages stay stored after a report, so the second summary adds w2 to the earlier ones.
  EXPECT_EQ(Report().Err, " 1 line: 3 errors, 1 warning\n");
  Errutil::Post_Message("!?w2", At(file, 1, 6));
  EXPECT_EQ(Report().Err, " 1 line: 3 errors, 2 warnings\n");  // every report summarises
}

TEST_F(Posting, ListingHeaderForEachNewFile) {
  const Sinput::Source_Index a = Load("a.vok", "alpha\n");
  const Sinput::Source_Index b = Load("b.vok", "beta\n");
  Errutil::Post_Message("in a", At(a, 1, 1));
  Errutil::Post_Message("in b", At(b, 1, 2));
  Options::Verbose_Flag = true;
  const Report_Output out = Report();
  EXPECT_EQ(out.Out,
            "\n"
            "==============Error messages for project file: " + Path_Of("a.vok") + "\n"
            "     1. alpha\n"
            "        |\n"
            "        >>> in a\n"
            "\n"
            "==============Error messages for project file: " + Path_Of("b.vok") + "\n"
            "     1. beta\n"
            "         |\n"
            "        >>> in b\n"
            "\n");
  EXPECT_EQ(out.Err, " 1 line: 2 errors\n");
}

// The tab is copied into the flag line, so the flags stay under their characters whatever width a
// tab is shown with. Messages a and b share column 6 and the digit 1; c is the third message and
// therefore gets 3, not 2. The CR before the line feed is not listed.
TEST_F(Posting, FlagLineKeepsTabsAndNumbersSeveralFlags) {
  const Sinput::Source_Index file = Load("a.vok", "\tfor x use y;\r\nnext\n");
  Errutil::Post_Message("!a", At(file, 1, 6));
  Errutil::Post_Message("!b", At(file, 1, 6));
  Errutil::Post_Message("!c", At(file, 1, 12));
  Options::Verbose_Flag = true;
  const std::string out = Report().Out;
  EXPECT_NE(out.find("     1. \tfor x use y;\n"
                     "        \t    1     3\n"
                     "        >>> a\n"
                     "        >>> b\n"
                     "        >>> c\n"),
            std::string::npos)
      << out;
}

TEST_F(Posting, FlagLineStartsAtTheListedLine) {
  // A message at the LF of a CR LF pair: the flags are laid out from the start of the line
  // that is listed, so the flag stands under the place after the CR.
  const Sinput::Source_Index file = Load("a.vok", "ab\r\ncd\n");
  Errutil::Post_Message("at the line feed", At(file, 1, 4));
  Options::Verbose_Flag = true;
  const std::string out = Report().Out;
  EXPECT_NE(out.find("     1. ab\n"
                     "           |\n"
                     "        >>> at the line feed\n"),
            std::string::npos)
      << out;
}

// Flags are one character wide, so numbers stop at 9 and the tenth and eleventh messages get a
// bar. The eight blanks in front match the width of the line label.
TEST_F(Posting, TenthFlagAndLaterAreBars) {
  const Sinput::Source_Index file = Load("a.vok", "abcdefghijkl\n");
  for (int i = 1; i <= 11; ++i) Errutil::Post_Message("!m" + std::to_string(i), At(file, 1, i));
  Options::Verbose_Flag = true;
  const std::string out = Report().Out;
  EXPECT_NE(out.find("\n        123456789||\n"), std::string::npos) << out;
}

// The second copy is deleted before the listing is laid out, so the line counts as having one
// message: it gets a bar instead of the digit 1, and the summary speaks of one error.
TEST_F(Posting, DeletedDuplicatesAreNotListed) {
  const Sinput::Source_Index file = Load("a.vok", "abc\n");
  Errutil::Post_Message("!same", At(file, 1, 2));
  Errutil::Post_Message("!same", At(file, 1, 2));
  Options::Verbose_Flag = true;
  const Report_Output out = Report();
  EXPECT_EQ(out.Out,
            "\n"
            "==============Error messages for project file: " + Path_Of("a.vok") + "\n"
            "     1. abc\n"
            "         |\n"
            "        >>> same\n"
            "\n");
  EXPECT_EQ(out.Err, " 1 line: 1 error\n");
}

// The root file, loaded first, is listed first although the message in b was posted earlier. Lines
// without a message, here one and three, are left out. Compared with the plain verbose form, an
// additional empty line separates the two files, and the summary counts the three lines of the
// root alone.
TEST_F(Posting, FullListingShowsTheRootLinesWithMessages) {
  const Sinput::Source_Index root = Load("a.vok", "one\ntwo\nthree\n");
  const Sinput::Source_Index other = Load("b.vok", "four\n");
  Errutil::Post_Message("in b", At(other, 1, 1));
  Errutil::Post_Message("on two", At(root, 2, 2));
  Options::Full_Listing = true;
  const Report_Output out = Report();
  EXPECT_EQ(out.Out,
            "\n"
            "==============Error messages for project file: " + Path_Of("a.vok") + "\n"
            "     2. two\n"
            "         |\n"
            "        >>> on two\n"
            "\n"
            "\n"
            "==============Error messages for project file: " + Path_Of("b.vok") + "\n"
            "     1. four\n"
            "        |\n"
            "        >>> in b\n"
            "\n");
  EXPECT_EQ(out.Err, " 3 lines: 2 errors\n");
}

TEST_F(Posting, MessagesWithoutAPlace) {
  const Sinput::Source_Index file = Load("a.vok", "abc\n");
  // Two messages without a location are not on a common line, so the same-line rule must not drop
  // the second. They come before the placed ones and carry no file, line or column. In the verbose
  // form they appear ahead of the first header, with neither a source line nor a flag.
  Errutil::Post_Message("x.adb is already a source", Sinput::No_Location);
  Errutil::Post_Message("y.adb is already a source", Sinput::No_Location);
  Errutil::Post_Message("placed", At(file, 1, 1));
  EXPECT_EQ(Erroutc::Error_Total, 3);
  Report_Output out = Report();
  EXPECT_EQ(out.Err,
            "x.adb is already a source\n"
            "y.adb is already a source\n"
            "a.vok:1:01: placed\n");
  Options::Verbose_Flag = true;
  out = Report();
  EXPECT_EQ(out.Out,
            "\n"
            "        >>> x.adb is already a source\n"
            "        >>> y.adb is already a source\n"
            "\n"
            "==============Error messages for project file: " + Path_Of("a.vok") + "\n"
            "     1. abc\n"
            "        |\n"
            "        >>> placed\n"
            "\n");
}

// The closing line appears only while the total is exactly the limit. One message more and it is
// gone, while the messages themselves are all still written.
TEST_F(Posting, LimitLineWhenTheTotalEqualsTheLimit) {
  const Sinput::Source_Index file = Load("a.vok", "x\n");
  const std::string fatal = "fatal error: maximum errors reached\n";
  for (int i = 1; i <= Options::Message_Limit; ++i) {
    // The '!' gets the messages past the same-line rule, and the number makes each text different,
    // so the report does not delete them as duplicates. Either would keep the total below the
    // limit.
    Errutil::Post_Message("!m" + std::to_string(i), At(file, 1, 1));
  }
  std::string err = Report().Err;
  // Without this the subtraction below could wrap around, as the sizes are unsigned, and substr
  // would throw.
  ASSERT_GE(err.size(), fatal.size());
  EXPECT_EQ(err.substr(err.size() - fatal.size()), fatal);
  Errutil::Post_Message("!one more", At(file, 1, 1));
  err = Report().Err;
  EXPECT_EQ(err.find("fatal error"), std::string::npos);
  EXPECT_NE(err.find("a.vok:1:01: one more\n"), std::string::npos);
}

}  // namespace
