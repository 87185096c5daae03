#include "driver/start_up.hpp"
#include "project/reader/scng.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/wide_char_io.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/project_source_loader.hpp"
#include "project/reader/tokens.hpp"
#include "scan_dump.hpp"
#include "support/tree_stream.hpp"

namespace {

using Tokens::Token_Kind;

namespace fs = std::filesystem;

// A directory of its own for the files of one test process, made again when a case's
// tear-down removed it.
const fs::path& Work_Dir() {
  // The path is computed once per process, but the directory is created on each call, because
  // TearDown removes it between tests.
  static const fs::path dir =
      fs::temp_directory_path() / ("zizerav_scng_" + std::to_string(getpid()));
  fs::create_directories(dir);
  return dir;
}

// A text, the tokens it gives (images separated by blanks, as Scan_Dump writes them), and
// the messages posted, each "line:column: text".
struct Scan_Case {
  std::string Text;
  std::string Tokens;
  std::vector<std::string> Messages;
};

// Runs each test from freshly started units and turns texts into loaded sources. The helpers build
// on one another: Expect_Scans calls Scan, and Scan and Begin call Load.
class Scanner : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Up::Start_Run();
  }

  void TearDown() override {
    // With an error code the removal does not throw, so a directory that cannot be deleted does
    // not fail the test.
    std::error_code ignored;
    fs::remove_all(Work_Dir(), ignored);
  }

  // Loads Text as a file of its own, with no message pending.
  Sinput::Source_Index Load(const std::string& Text) {
    // The counter gives every text of a test its own file name, so no load meets the file of an
    // earlier case.
    const fs::path path = Work_Dir() / ("case_" + std::to_string(++file_count_) + ".vok");
    {
      // The inner block closes the stream, and so writes out its buffer, before the loader opens
      // the file.
      std::ofstream out(path, std::ios::binary);
      out << Text;
    }
    // Cleared before the load, not after it, so that a message posted while loading would still
    // show up in the result.
    Errutil::Clear_Messages();
    const Sinput::Source_Index file = Project_Source_Loader::Load_Text_File(path.string());
    // EXPECT rather than ASSERT, since a fatal assertion returns without a value and cannot stand
    // in a function that returns one.
    EXPECT_NE(file, Sinput::No_Source);
    return file;
  }

  Scan_Dump::Scan_Result Scan(const std::string& Text) {
    return Scan_Dump::Scan_File(Load(Text), false);
  }

  Scan_Dump::Scan_Result Scan_With_Positions(const std::string& Text) {
    return Scan_Dump::Scan_File(Load(Text), true);
  }

  // Scans each case's text as a file of its own.
  void Expect_Scans(const std::vector<Scan_Case>& Cases) {
    for (const Scan_Case& c : Cases) {
      // Names the failing text in the report, with control bytes written out so that they can be
      // read.
      SCOPED_TRACE("text: " + Scan_Dump::Printable(c.Text));
      const Scan_Dump::Scan_Result result = Scan(c.Text);
      EXPECT_EQ(result.Tokens, c.Tokens);
      EXPECT_EQ(result.Messages, c.Messages);
    }
  }

  // Begins a scan of Text, for tests that look at the state between tokens.
  void Begin(const std::string& Text) { Scng::Begin_Source(-1, Load(Text)); }

 private:
  // GoogleTest makes a new fixture object for each test, so the numbering restarts at 1 in a
  // directory that TearDown has emptied.
  int file_count_ = 0;
};

// Names are folded to lower case, and a byte above 127 that is a letter is kept as U and two hex
// digits. A run of underlines shrinks to one and is reported at the second, so "a__b" gives a_b
// and a message at column 3; a final underline is reported but stays in the name. Literals such as
// "stra\xe1" "e" are split because a hex escape would otherwise take the following letter as a
// further digit.
TEST_F(Scanner, WordsAndIdentifiers) {
  Expect_Scans({
      {"project Project PROJECT", "PROJECT PROJECT PROJECT EOF", {}},
      {"extends External", "EXTENDS EXTERNAL EOF", {}},
      {"Interface overriding SYNCHRONIZED",
       "IDENTIFIER:interface IDENTIFIER:overriding IDENTIFIER:synchronized EOF",
       {}},
      {"end Use XOR abstract Tagged until", "END USE XOR ABSTRACT TAGGED UNTIL EOF", {}},
      {"access delta digits mod range", "ACCESS DELTA DIGITS MOD RANGE EOF", {}},
      {"My_Name", "IDENTIFIER:my_name EOF", {}},
      {"A1_B2c", "IDENTIFIER:a1_b2c EOF", {}},
      {"a__b", "IDENTIFIER:a_b EOF", {"1:3: two consecutive underlines not permitted"}},
      {"a___b", "IDENTIFIER:a_b EOF", {"1:3: two consecutive underlines not permitted"}},
      {"ab_", "IDENTIFIER:ab_ EOF", {"1:3: identifier cannot end with underline"}},
      {"ab_ c", "IDENTIFIER:ab_ IDENTIFIER:c EOF",
       {"1:3: identifier cannot end with underline"}},
      {"_ab", "IDENTIFIER:_ab EOF", {"1:1: identifier cannot start with underline"}},
      // Letters of the PC code page: e acute (82) and its capital (90) make one name.
      {"caf\x82 CAF\x90", "IDENTIFIER:cafU82 IDENTIFIER:cafU82 EOF", {}},
      {"stra\xe1" "e", "IDENTIFIER:straUe1e EOF", {}},
      // The pound sign (9C) is no letter of the code page.
      {"a\x9c" "b", "IDENTIFIER:a IDENTIFIER:b EOF", {"1:2: illegal character"}},
      {"abc[x", "IDENTIFIER:abc LEFT_PAREN IDENTIFIER:x EOF",
       {"1:4: illegal character, replaced by \"(\""}},
  });
}

// Letters, digits, blanks and the text of literals are taken in runs; what ends a run, and
// what stands at either end of one, must scan as it does one character at a time.
TEST_F(Scanner, RunsEndWhereTheirCharactersEnd) {
  Expect_Scans({
      {"Ab9Z_c1\tX", "IDENTIFIER:ab9z_c1 IDENTIFIER:x EOF", {}},
      {"a         b                 ", "IDENTIFIER:a IDENTIFIER:b EOF", {}},
      {"a \t  \t b;", "IDENTIFIER:a IDENTIFIER:b SEMICOLON EOF", {}},
      {"x[\"41\"]Yz", "IDENTIFIER:xayz EOF", {}},
      {"ab\x82" "Cd9", "IDENTIFIER:abU82cd9 EOF", {}},
      {"Ab\r\ncd\n", "IDENTIFIER:ab IDENTIFIER:cd EOF", {}},
      {"\"ab%c\" %a\"b%", "STRING_LITERAL:\"ab%c\" STRING_LITERAL:\"a\"b\" EOF",
       {"1:10: quote not allowed in percent delimited string"}},
      {"\"a[b\" \"ab\x7f\"", "STRING_LITERAL:\"a[b\" STRING_LITERAL:\"ab[\"7f\"]\" EOF",
       {"1:10: control character not allowed in string"}},
      {"\"ab\fc\"", "STRING_LITERAL:\"ab\" IDENTIFIER:c STRING_LITERAL:\"\" EOF",
       {"1:4: missing string quote"}},
      {"\"ab\r\n", "STRING_LITERAL:\"ab\" EOF", {"1:4: missing string quote"}},
  });
  // An identifier longer than the name buffer keeps what fits and ends where it ends.
  Begin(std::string(Namet::Max_Buffer_Length + 6, 'Q') + " z");
  Scng::Next_Token();
  EXPECT_EQ(Namet::Text_Of(Tokens::Spelling), std::string(Namet::Max_Buffer_Length, 'q'));
  Scng::Next_Token();
  EXPECT_EQ(Namet::Text_Of(Tokens::Spelling), "z");
}

// A literal of one to three characters may spell an operator, in any letter case; a byte
// above the ASCII range spells none.
TEST_F(Scanner, OperatorSymbolsFromTheTextOfALiteral) {
  Scng::Token_Hook = [] {};
  Expect_Scans({
      {"\"Or\" \">=\" \"aBs\" \"\xe9\" \"a\xe9\" \"xor \" \"\"\"\"",
       "OPERATOR_SYMBOL:Oor OPERATOR_SYMBOL:Oge OPERATOR_SYMBOL:Oabs STRING_LITERAL:\"<error>\" "
       "STRING_LITERAL:\"<error>\" STRING_LITERAL:\"<error>\" STRING_LITERAL:\"<error>\" EOF",
       {}},
      {"%mod% \"o\"\"r\" \"A[\"4e\"]D\"",
       "OPERATOR_SYMBOL:Omod STRING_LITERAL:\"<error>\" OPERATOR_SYMBOL:Oand EOF", {}},
  });
  Scng::Token_Hook = Scng::Intern_String_Literal;
}

// A reserved word is told by its kind alone and leaves Spelling null. "Interface" is an ordinary
// identifier under the starting language version, so it carries its predefined name.
TEST_F(Scanner, KeywordsHaveNoSpellingAndIdentifiersTheirName) {
  Begin("Project use Interface Blank_Line");
  for (const Token_Kind kind : {Token_Kind::TOK_PROJECT, Token_Kind::TOK_USE}) {
    Scng::Next_Token();
    EXPECT_EQ(Tokens::Current_Kind, kind);
    EXPECT_EQ(Tokens::Spelling, Namet::Null_Name_Ref);
  }
  Scng::Next_Token();
  EXPECT_EQ(Tokens::Spelling, Snames::Name_Interface);
  Scng::Next_Token();
  // Interning the lower-case text gives the same reference, which shows that the scanner folds the
  // case before it enters the name.
  EXPECT_EQ(Tokens::Spelling, Namet::Intern("blank_line"));
}

// The scanner keeps the reserved words tagged from one source to the next; a names table
// whose tags were cleared, or that was emptied and filled again (its entries then come
// back at the same references, untagged), must not leave it scanning them as identifiers.
TEST_F(Scanner, WordsStayReservedWhenTheNamesTableChangesBetweenSources) {
  const std::vector<Scan_Case> words = {
      {"abort end use synchronized", "ABORT END USE IDENTIFIER:synchronized EOF", {}}};
  Expect_Scans(words);
  // From here on the same table is scanned after each disturbance: tags cleared, names table set
  // up anew, then the whole run started again.
  Namet::Reset_All_Tags();
  Expect_Scans(words);
  Namet::Setup();
  Expect_Scans(words);
  Start_Up::Start_Run();
  Expect_Scans(words);
  // A change of version between two sources must also take effect: the word that was an identifier
  // four times above is now reserved.
  Options::Ada_Version = Options::Ada_Version_Kind::ADA_2005;
  Expect_Scans({{"synchronized", "SYNCHRONIZED EOF", {}}});
}

// The scanner finds the names of identifiers it met before without the names table; each
// must still be the name that the table gives the folded text, for texts that differ only
// far into their characters or only in length, met again in another letter case, after
// the table was emptied and refilled in another order, and after a table read from a tree
// file, whose reserved words come tagged, took its place.
TEST_F(Scanner, IdentifiersMetAgainHaveTheNamesTheTableGivesThem) {
  const std::vector<std::string> words = {
      "ab",          "abc",         "abcdefg",           "abcdefgh",         "abcdefghi",
      "abcdefgi",    "abcdefghij",  "abcdefghijklmno",   "abcdefghijklmnop", "abcdefghijklmnoq",
      "a1_b2",       "Ab",          "abcdefghijklmnopq", "ABCDEFGHI",        "AbcdefghijklmnoP",
      "languages",   "source_dirs", "p1",                "p2",               "p10",
      "p11",         "p100"};
  std::string text;
  for (int round = 0; round < 3; ++round) {
    for (const std::string& word : words) text += word + " ";
  }
  const auto expect_names = [&] {
    Begin(text);
    for (int round = 0; round < 3; ++round) {
      for (const std::string& word : words) {
        Scng::Next_Token();
        std::string folded = word;
        for (char& c : folded) {
          c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        }
        SCOPED_TRACE(word);
        ASSERT_EQ(Tokens::Current_Kind, Token_Kind::TOK_IDENTIFIER);
        EXPECT_EQ(Tokens::Spelling, Namet::Intern(folded));
      }
    }
  };
  // Other texts first, so that the references the words had hold other texts.
  const auto refill_with_others = [&](std::int32_t Count) {
    for (int n = 0; Namet::Name_Count() < Count; ++n) Namet::Intern("other_" + std::to_string(n));
  };
  expect_names();
  const std::int32_t filled = Namet::Name_Count();
  Namet::Setup();
  refill_with_others(filled);
  expect_names();
  Start_Up::Start_Run();
  refill_with_others(filled);
  expect_names();

  // A table where the reserved words have the references and tags that a scan gives them
  // and the words' references hold other texts, saved; then the words met again, and the
  // saved table read back in place of the one that named them.
  Namet::Setup();
  Begin("other_0");
  refill_with_others(filled);
  const std::string saved = Test_Support::Written_Tree([] { Namet::Tree_Write(); });
  Namet::Setup();
  expect_names();
  Test_Support::Read_Tree(saved, [] { Namet::Tree_Read(); });
  expect_names();
}

// "abort" is reserved even in the oldest version used here, while "tagged" and "until" are plain
// identifiers there. The version is changed between scans, so the second table also checks that
// the reserved words follow it.
TEST_F(Scanner, AdaVersionDecidesTheNewerWords) {
  Options::Ada_Version = Options::Ada_Version_Kind::ADA_83;
  Expect_Scans({{"tagged until abort", "IDENTIFIER:tagged IDENTIFIER:until ABORT EOF", {}}});
  Options::Ada_Version = Options::Ada_Version_Kind::ADA_2005;
  Expect_Scans({{"interface tagged", "INTERFACE TAGGED EOF", {}}});
}

// "1..2" needs a look past the first point: taken as a decimal point it would make a real literal
// out of the 1 and lose the range.
TEST_F(Scanner, Delimiters) {
  Expect_Scans({
      // Two blanks apart, since one blank between the characters of a pair still joins them.
      {"(  )  +  ,  ;  *  **  &  -  .  ..  /  /=  :  :=  <  <=  <>  <<  =  =>  >  >=  >>  |",
       "LEFT_PAREN RIGHT_PAREN PLUS COMMA SEMICOLON ASTERISK DOUBLE_ASTERISK AMPERSAND "
       "MINUS DOT DOT_DOT SLASH NOT_EQUAL COLON COLON_EQUAL LESS LESS_EQUAL BOX LESS_LESS "
       "EQUAL ARROW GREATER GREATER_EQUAL GREATER_GREATER VERTICAL_BAR EOF",
       {}},
      {"a:b", "IDENTIFIER:a COLON IDENTIFIER:b EOF", {}},
      {"x*y", "IDENTIFIER:x ASTERISK IDENTIFIER:y EOF", {}},
      {"1..2", "INTEGER_LITERAL:1 DOT_DOT INTEGER_LITERAL:2 EOF", {}},
  });
}

// The repaired pair comes out as one token and the message points at the blank, not at the first
// character: in "a : = b" the colon is at column 3 and the message at 4. In "x :-- 1" the two
// hyphens win over the ":-" repair, so the rest of the line is a comment. "!" becomes a vertical
// bar without a message.
TEST_F(Scanner, DelimiterSlipsAreRepairedAndReported) {
  Expect_Scans({
      {". .", "DOT_DOT EOF", {"1:2: no space allowed here"}},
      {"a : = b", "IDENTIFIER:a COLON_EQUAL IDENTIFIER:b EOF", {"1:4: no space allowed here"}},
      {"/ =", "NOT_EQUAL EOF", {"1:2: no space allowed here"}},
      {"< =", "LESS_EQUAL EOF", {"1:2: no space allowed here"}},
      {"< >", "BOX EOF", {"1:2: no space allowed here"}},
      {"< <", "LESS_LESS EOF", {"1:2: no space allowed here"}},
      {"= >", "ARROW EOF", {"1:2: no space allowed here"}},
      {"> =", "GREATER_EQUAL EOF", {"1:2: no space allowed here"}},
      {"> >", "GREATER_GREATER EOF", {"1:2: no space allowed here"}},
      // Only one blank is accepted between the two characters.
      {"<  =", "LESS EQUAL EOF", {}},
      // The other pairs must be adjacent.
      {"* *", "ASTERISK ASTERISK EOF", {}},
      {"= =", "EQUAL EQUAL EOF", {}},
      {"x :- 1", "IDENTIFIER:x COLON_EQUAL INTEGER_LITERAL:1 EOF", {"1:3: :- should be :="}},
      {"x :-- 1", "IDENTIFIER:x COLON EOF", {}},
      {"a == b", "IDENTIFIER:a EQUAL IDENTIFIER:b EOF", {"1:3: == should be ="}},
      {"a -> b", "IDENTIFIER:a ARROW IDENTIFIER:b EOF", {"1:3: invalid token"}},
      {"a && b", "IDENTIFIER:a AND IDENTIFIER:b EOF", {"1:3: && should be \"and then\""}},
      {"a || b", "IDENTIFIER:a OR IDENTIFIER:b EOF", {"1:3: \"||\" should be \"or else\""}},
      {"a != b", "IDENTIFIER:a NOT_EQUAL IDENTIFIER:b EOF", {"1:3: != should be /="}},
      {"a ! b", "IDENTIFIER:a VERTICAL_BAR IDENTIFIER:b EOF", {}},
  });
}

// Brackets and braces turn into parentheses so that the token stream stays balanced; the other
// characters are reported and skipped. The texts put them on separate lines because one line keeps
// a single error.
TEST_F(Scanner, IllegalCharacters) {
  Expect_Scans({
      {"[a]", "LEFT_PAREN IDENTIFIER:a RIGHT_PAREN EOF",
       {"1:1: illegal character, replaced by \"(\""}},
      {"{\n}\n]", "LEFT_PAREN RIGHT_PAREN RIGHT_PAREN EOF",
       {"1:1: illegal character, replaced by \"(\"",
        "2:1: illegal character, replaced by \")\"",
        "3:1: illegal character, replaced by \")\""}},
      {"a # b", "IDENTIFIER:a IDENTIFIER:b EOF", {"1:3: illegal character"}},
      {"$\n?\n@\n\\\n^\n`\n~", "EOF",
       {"1:1: illegal character", "2:1: illegal character", "3:1: illegal character",
        "4:1: illegal character", "5:1: illegal character", "6:1: illegal character",
        "7:1: illegal character"}},
      {"a\x1b" "b\n\x01\n\x7f" "c", "IDENTIFIER:a IDENTIFIER:b IDENTIFIER:c EOF",
       {"1:2: illegal character", "2:1: illegal character", "3:1: illegal character"}},
      // A second error on a line is not kept: the first one tells where the trouble is.
      {"# $", "EOF", {"1:1: illegal character"}},
  });
}

TEST_F(Scanner, SpecialCharactersWhenEnabled) {
  // "#" and "_" come out as SPECIAL tokens with no message, where the scanner would otherwise
  // report them. "!" goes on as a vertical bar, and "$", which was not enabled, is still illegal
  // at column 7.
  Scng::Enable_Special_Char('#');
  Scng::Enable_Special_Char('_');
  Scng::Enable_Special_Char('!');  // not one that can be enabled
  Expect_Scans({
      {"# _ ! $", "SPECIAL:# SPECIAL:_ VERTICAL_BAR EOF", {"1:7: illegal character"}},
  });
}

// A faulty literal still gives a value, and scanning goes on behind it. In "1E-3" the sign is
// reported and then ignored, so the value is 1 * 10**3 = 1000; in ".5" the point is dropped and an
// integer 5 remains. Where a digit is expected, the message stands at the place where it should
// have been, even just past the end of the text.
TEST_F(Scanner, DecimalLiterals) {
  Expect_Scans({
      {"0 42 1_000 123456789012345678901234567890",
       "INTEGER_LITERAL:0 INTEGER_LITERAL:42 INTEGER_LITERAL:1000 "
       "INTEGER_LITERAL:123456789012345678901234567890 EOF",
       {}},
      {"1E2 1e+2 2E0", "INTEGER_LITERAL:100 INTEGER_LITERAL:100 INTEGER_LITERAL:2 EOF", {}},
      {"1E-3", "INTEGER_LITERAL:1000 EOF",
       {"1:3: negative exponent not allowed for integer literal"}},
      {"1E", "INTEGER_LITERAL:1 EOF", {"1:3: digit expected"}},
      {"1__0", "INTEGER_LITERAL:10 EOF", {"1:3: two consecutive underlines not permitted"}},
      {"1_;", "INTEGER_LITERAL:1 SEMICOLON EOF", {"1:3: digit expected"}},
      {"12abc", "INTEGER_LITERAL:12 IDENTIFIER:abc EOF",
       {"1:3: delimiter required between literal and identifier"}},
      {".5", "INTEGER_LITERAL:5 EOF", {"1:1: numeric literal cannot start with point"}},
  });
}

// A real value is kept as digits over a power of the base, not reduced. For 1.5E-3 the digits are
// 15, one place after the point and the exponent give 1 + 3 = 4, hence 15/10**4; for 1.0E10 the
// denominator is 1 - 10 = -9. A second point is ignored but the digits after it still count as
// places, so 1.2.3 is 123/10**2.
TEST_F(Scanner, RealLiterals) {
  Expect_Scans({
      {"1.5 1.5E-3 1.0E10", "REAL_LITERAL:15/10**1 REAL_LITERAL:15/10**4 REAL_LITERAL:10/10**-9 EOF",
       {}},
      {"3.14159_26535", "REAL_LITERAL:31415926535/10**10 EOF", {}},
      {"1.", "REAL_LITERAL:1/10**0 EOF", {"1:2: real literal cannot end with point"}},
      {"1.2.3", "REAL_LITERAL:123/10**2 EOF", {"1:4: duplicate point ignored"}},
      {"1.0..2.0", "REAL_LITERAL:10/10**1 DOT_DOT REAL_LITERAL:20/10**1 EOF", {}},
  });
}

// The exponent is a power of the base: 16#F#E2 is 15 * 16**2 = 3840, and in 16#F.8#E1 it cancels
// the one place after the point, leaving 248/16**0. A digit too large for the base is reported but
// still added in: 2#102# gives (1 * 2 + 0) * 2 + 2 = 6, and 16#FG# gives 15 * 16 + 16 = 256.
TEST_F(Scanner, BasedLiterals) {
  Expect_Scans({
      {"16#FF# 16#ff# 2#1010# 8#777#",
       "INTEGER_LITERAL:255 INTEGER_LITERAL:255 INTEGER_LITERAL:10 INTEGER_LITERAL:511 EOF", {}},
      {"16:FF: 16#F#E2 2#1_0#", "INTEGER_LITERAL:255 INTEGER_LITERAL:3840 INTEGER_LITERAL:2 EOF",
       {}},
      {"2#1.1#", "REAL_LITERAL:3/2**1 EOF", {}},
      {"16#F.8#E1", "REAL_LITERAL:248/16**0 EOF", {}},
      {"2#102#", "INTEGER_LITERAL:6 EOF", {"1:5: digit >= base"}},
      {"16#FG#", "INTEGER_LITERAL:256 EOF", {"1:5: digit >= base"}},
      {"17#1#", "INTEGER_LITERAL:1 EOF", {"1:1: base not 2-16"}},
      {"1#1#", "INTEGER_LITERAL:1 EOF", {"1:1: base not 2-16"}},
      {"16#F", "INTEGER_LITERAL:15 EOF", {"1:5: missing #"}},
      {"16:F;", "INTEGER_LITERAL:15 SEMICOLON EOF", {"1:5: missing :"}},
      {"16#FF:", "INTEGER_LITERAL:255 EOF", {"1:6: based number delimiters must match"}},
      {"16#F__F#", "INTEGER_LITERAL:255 EOF", {"1:6: two consecutive underlines not permitted"}},
      {"16#F.#", "REAL_LITERAL:15/16**0 EOF", {"1:6: extended digit expected"}},
      {"16#F.F.F#", "REAL_LITERAL:4095/16**2 EOF", {"1:7: duplicate point ignored"}},
      // The literal ends where no digit follows; what remains scans on as tokens.
      {"16#_F#", "INTEGER_LITERAL:0 IDENTIFIER:_f EOF", {"1:4: extended digit expected"}},
  });
}

TEST_F(Scanner, LongLiteralsKeepEveryDigitAndOnlyTheirOwnStorage) {
  std::string decimal;
  // 2000 rounds of ten digits make 20000, far past the line limit, so the value must be whole even
  // though the line is reported. The two based literals are both 2**100 - 1: a hundred binary
  // ones, or 25 hex digits of four bits.
  for (int k = 0; k < 2000; ++k) decimal += "1234567890";
  Expect_Scans({
      {decimal, "INTEGER_LITERAL:" + decimal + " EOF", {"1:256: this line is too long"}},
      {"2#" + std::string(100, '1') + "#",
       "INTEGER_LITERAL:1267650600228229401496703205375 EOF", {}},
      {"16#" + std::string(25, 'F') + "#",
       "INTEGER_LITERAL:1267650600228229401496703205375 EOF", {}},
  });
  // The partial values of a long literal are not entered in the integer table, not even
  // for the time of the scan: they took time and space growing with the square of the
  // number of digits (here some three million table digits for the two literals).
  Scan(std::string(20000, '9') + "\n16#" + std::string(20000, 'f') + "#");
  // Well above what two values of 20000 digits need, and well below the size that entering the
  // partial values would reach.
  EXPECT_LT(Uintp::Udigits.Length(), 200000);
}

// 10000 is the largest exponent computed here; one more gives a literal without a value, and no
// message is posted. A zero mantissa stays 0 whatever its exponent, so nothing has to be computed
// for it.
TEST_F(Scanner, IntegerExponentTooLargeToComputeGivesNoValue) {
  Expect_Scans({{"1E10000 1E10001 0E999999999999", "INTEGER_LITERAL:1" + std::string(10000, '0') +
                                                     " INTEGER_LITERAL:<none> INTEGER_LITERAL:0 EOF",
                 {}}});
}

// Once the illegal character on the first line has been reported, a literal with an exponent gets
// no value, not even 0E2, which would otherwise be 0. A literal without an exponent keeps its
// value.
TEST_F(Scanner, IntegerExponentIsDroppedAfterSeriousErrors) {
  Expect_Scans({{"#\n1E2 0E2 12",
                 "INTEGER_LITERAL:<none> INTEGER_LITERAL:<none> INTEGER_LITERAL:12 EOF",
                 {"1:1: illegal character"}}});
}

TEST_F(Scanner, StringLiterals) {
  Expect_Scans({
      {"\"Hello World\"", "STRING_LITERAL:\"Hello World\" EOF", {}},
      {"\"\"", "STRING_LITERAL:\"\" EOF", {}},
      {"\"\"\"\"", "STRING_LITERAL:\"\"\" EOF", {}},
      {"\"a\"\"b\"", "STRING_LITERAL:\"a\"b\" EOF", {}},
      {"\"AND\" \"+\" \"/=\"", "STRING_LITERAL:\"AND\" STRING_LITERAL:\"+\" STRING_LITERAL:\"/=\" EOF",
       {}},
      {"%abc% %a%%b%", "STRING_LITERAL:\"abc\" STRING_LITERAL:\"a%b\" EOF", {}},
      // A literal as it stands in the text after one that is not, and the other way round.
      {"\"a\"\"b\" \"cd\" \"e[\"41\"]\"", "STRING_LITERAL:\"a\"b\" STRING_LITERAL:\"cd\" STRING_LITERAL:\"eA\" EOF",
       {}},
      {"%a\"b%", "STRING_LITERAL:\"a\"b\" EOF",
       {"1:3: quote not allowed in percent delimited string"}},
      {"\"a\tb\"", "STRING_LITERAL:\"a[\"09\"]b\" EOF",
       {"1:3: horizontal tab not allowed in string"}},
      {"\"a\x01" "b\"\n\"\x7f\"\n\"\x1b\"",
       "STRING_LITERAL:\"a[\"01\"]b\" STRING_LITERAL:\"[\"7f\"]\" STRING_LITERAL:\"[\"1b\"]\" EOF",
       {"1:3: control character not allowed in string",
        "2:2: control character not allowed in string",
        "3:2: control character not allowed in string"}},
      {"\"caf\x82\"", "STRING_LITERAL:\"caf[\"82\"]\" EOF", {}},
      {"\"[\"41\"][\"e9\"]\"", "STRING_LITERAL:\"A[\"e9\"]\" EOF", {}},
      // A bracket not followed by a letter or digit is itself.
      {"\"[\" & x", "STRING_LITERAL:\"[\" AMPERSAND IDENTIFIER:x EOF", {}},
  });
}

// The string table holds the last literal's codes, whether its text stood in the source as
// it is or not, and whatever the literal before it was.
TEST_F(Scanner, LiteralStringHoldsTheLastLiteral) {
  const auto codes_of = [](Stringt::String_Ref S) {
    std::vector<Types::Code_Point> codes;
    for (std::int32_t i = 1; i <= Stringt::Length_Of(S); ++i) {
      codes.push_back(Stringt::Code_At(S, i));
    }
    return codes;
  };
  using Codes = std::vector<Types::Code_Point>;
  EXPECT_EQ(Scng::Literal_String(), Stringt::Null_String_Ref);
  Begin("\"ab\" \"c\"\"d\" \"\" \"e[\"03C0\"]\" %f% \"Or\"");
  Scng::Token_Hook = [] {};
  const std::vector<Codes> expected = {
      {'a', 'b'}, {'c', '"', 'd'}, {}, {'e', 0x3C0}, {'f'}, {'O', 'r'}};
  for (const Codes& codes : expected) {
    Scng::Next_Token();
    const Stringt::String_Ref literal = Scng::Literal_String();
    EXPECT_EQ(codes_of(literal), codes);
    // Asked again, the same string.
    EXPECT_EQ(Scng::Literal_String(), literal);
  }
  Scng::Token_Hook = Scng::Intern_String_Literal;
}

// When the closing quote is absent, punctuation at the end of the line may be given back as
// tokens: a final "&", ";" or ");" is scanned after the string, while a lone ")" stays in it.
// Blanks before "&" or the line end are dropped, those before ";" are kept. An apostrophe at the
// end counts as a wrong terminator for a quoted string, but belongs to the text of a percent
// string.
TEST_F(Scanner, UnterminatedStringLiterals) {
  Expect_Scans({
      {"\"abc\nx", "STRING_LITERAL:\"abc\" IDENTIFIER:x EOF", {"1:5: missing string quote"}},
      {"\"abc", "STRING_LITERAL:\"abc\" EOF", {"1:5: missing string quote"}},
      {"\"abc &  \n", "STRING_LITERAL:\"abc\" AMPERSAND EOF", {"1:5: missing string quote"}},
      {"\"abc  ;\n", "STRING_LITERAL:\"abc  \" SEMICOLON EOF", {"1:7: missing string quote"}},
      {"(\"abc);\r\n", "LEFT_PAREN STRING_LITERAL:\"abc\" RIGHT_PAREN SEMICOLON EOF",
       {"1:6: missing string quote"}},
      {"(\"abc)\n", "LEFT_PAREN STRING_LITERAL:\"abc)\" EOF", {"1:7: missing string quote"}},
      {"\"abc'\n", "STRING_LITERAL:\"abc\" EOF", {"1:5: incorrect string terminator character"}},
      {"%abc'\n", "STRING_LITERAL:\"abc'\" EOF", {"1:6: missing string quote"}},
      {"\"  \n", "STRING_LITERAL:\"\" EOF", {"1:2: missing string quote"}},
  });
}

// The encoding breaks at the x, which is no hex digit. What was read of it becomes one blank, and
// the string continues with the x itself.
TEST_F(Scanner, BadBracketInStringStoresABlank) {
  Expect_Scans({
      {"\"a[\"4x\"", "STRING_LITERAL:\"a x\" EOF", {"1:3: illegal wide character"}},
  });
}

TEST_F(Scanner, WideCharacterAbove255InStringFailsTheTokenHook) {
  // The first two calls yield the name and ":=" and stand outside the check, so the exception is
  // tied to the string token.
  Begin("x := \"[\"03C0\"]\";");
  Scng::Next_Token();
  Scng::Next_Token();
  EXPECT_THROW(Scng::Next_Token(), Types::Named_Exception);
}

TEST_F(Scanner, OperatorSymbolsBeforeTheTokenHook) {
  // An empty hook shows what the scanner itself leaves behind: a string that spells an operator,
  // in any case, is an OPERATOR_SYMBOL with the operator's name, and another string has the
  // erroneous name as its spelling. With the hook in place the same operators are reported as
  // plain strings in the StringLiterals test.
  Scng::Token_Hook = [] {};
  Expect_Scans({
      {"\"AND\" \"+\" \"**\" \"Mod\" \"abc\"",
       "OPERATOR_SYMBOL:Oand OPERATOR_SYMBOL:Oadd OPERATOR_SYMBOL:Oexpon OPERATOR_SYMBOL:Omod "
       "STRING_LITERAL:\"<error>\" EOF",
       {}},
  });
  // The hook is a global variable, so the interning one is put back for whatever scans next.
  Scng::Token_Hook = Scng::Intern_String_Literal;
}

// The token before decides what an apostrophe means. After a name, a right parenthesis, "project"
// or "all" it is an attribute mark; after "use" or "range" a character literal is tried. If that
// has no closing apostrophe in place, 'abc' is taken as a string with the wrong delimiters, and 'x
// with no second apostrophe is an apostrophe and a name.
TEST_F(Scanner, ApostrophesAndCharacterLiterals) {
  Expect_Scans({
      {"project'Name", "PROJECT APOSTROPHE IDENTIFIER:name EOF", {}},
      {"X'First F(1)'Last all'Size", "IDENTIFIER:x APOSTROPHE IDENTIFIER:first IDENTIFIER:f "
                                     "LEFT_PAREN INTEGER_LITERAL:1 RIGHT_PAREN APOSTROPHE "
                                     "IDENTIFIER:last ALL APOSTROPHE IDENTIFIER:size EOF",
       {}},
      {"use 'a'", "USE CHAR_LITERAL:'a' EOF", {}},
      {"use '''", "USE CHAR_LITERAL:''' EOF", {}},
      {"use ' '", "USE CHAR_LITERAL:' ' EOF", {}},
      {"use '\x01'", "USE CHAR_LITERAL:'[\"1\"]' EOF", {"1:6: illegal character"}},
      {"use '\x82'", "USE CHAR_LITERAL:'[\"82\"]' EOF", {}},
      {"use '[\"41\"]'", "USE CHAR_LITERAL:'A' EOF", {}},
      {"use '[\"03C0\"]'", "USE CHAR_LITERAL:'[\"3c0\"]' EOF", {}},
      {"use '[\"41\"]x", "USE CHAR_LITERAL:'A' IDENTIFIER:x EOF", {"1:12: missing apostrophe"}},
      {"use 'abc'", "USE STRING_LITERAL:\"abc\" EOF",
       {"1:5: strings are delimited by double quote character"}},
      {"range 'x", "RANGE APOSTROPHE IDENTIFIER:x EOF", {}},
  });
}

// The line end is not accepted as the character between the apostrophes. The first one gives an
// empty string at 1:5; the second, on the next line, follows a string literal and so is a plain
// apostrophe. The positions show that the line was counted.
TEST_F(Scanner, LineEndBetweenApostrophesIsNoCharacterLiteral) {
  const Scan_Dump::Scan_Result r = Scan_With_Positions("use '\n'\nx");
  EXPECT_EQ(r.Tokens,
            "1:1 USE\n1:5 STRING_LITERAL:\"\"\n2:1 APOSTROPHE\n3:1 IDENTIFIER:x\n3:2 EOF\n");
  EXPECT_EQ(r.Messages,
            std::vector<std::string>{"1:5: strings are delimited by double quote character"});
}

// Tab, escape and bytes above 127 may stand in a comment without a message; other control
// characters and 127 are reported at their own column.
TEST_F(Scanner, Comments) {
  Expect_Scans({
      {"a -- comment\nb", "IDENTIFIER:a IDENTIFIER:b EOF", {}},
      {"a --", "IDENTIFIER:a EOF", {}},
      {"-- \t\x1b\x82 fine", "EOF", {}},
      {"-- x\x01y\n-- \x7f", "EOF", {"1:5: illegal character", "2:4: illegal character"}},
      // Character 26 ends a comment, and is otherwise skipped.
      {"-- ab\x1a c", "IDENTIFIER:c EOF", {}},
      {"a\x1a" "b", "IDENTIFIER:a IDENTIFIER:b EOF", {}},
  });
}

TEST_F(Scanner, CommentAndLineEndTokenModes) {
  // A comment token carries the text after the two hyphens, blanks included, and is empty when
  // nothing follows them.
  Scng::Set_Comment_Tokens(true);
  Expect_Scans({{"a -- hi\nb--", "IDENTIFIER:a COMMENT:\" hi\" IDENTIFIER:b COMMENT:\"\" EOF", {}}});
  // The modes are independent, so the first is switched off before the second is tested alone.
  Scng::Set_Comment_Tokens(false);
  Scng::Set_Line_End_Tokens(true);
  // CR LF counts as one line end and a lone CR as one too. The last line has no terminator and so
  // gives no END_OF_LINE before the end of file.
  Expect_Scans({
      {"a\nb\r\nc\rd", "IDENTIFIER:a END_OF_LINE IDENTIFIER:b END_OF_LINE IDENTIFIER:c "
                       "END_OF_LINE IDENTIFIER:d EOF",
       {}},
      // VT and FF do not end a line.
      {"a\x0b" "b\x0c" "c", "IDENTIFIER:a IDENTIFIER:b IDENTIFIER:c EOF", {}},
  });
}

TEST_F(Scanner, TokenPositionsAcrossLineEnds) {
  const Scan_Dump::Scan_Result r = Scan_With_Positions("a\r\nb\rc\nd\x0b" "e\n\n\tf ;");
  EXPECT_EQ(r.Tokens,
            "1:1 IDENTIFIER:a\n2:1 IDENTIFIER:b\n3:1 IDENTIFIER:c\n4:1 IDENTIFIER:d\n"
            "4:3 IDENTIFIER:e\n6:9 IDENTIFIER:f\n6:11 SEMICOLON\n6:12 EOF\n");
  // A character 26 of the text at a line start is skipped, and its line counts as a line.
  EXPECT_EQ(Scan_With_Positions("a\n\x1a" "b\nc").Tokens,
            "1:1 IDENTIFIER:a\n2:2 IDENTIFIER:b\n3:1 IDENTIFIER:c\n3:2 EOF\n");
}

TEST_F(Scanner, LineStateFollowsTheLines) {
  Begin("  a\n\t b\n");
  // First_Column counts from 0, unlike the columns of messages: two blanks before the text give 2.
  // Begin_Source has already skipped them, although no token has been read.
  EXPECT_EQ(Tokens::First_Column, 2);
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::NO_TOKEN);
  EXPECT_EQ(Tokens::Spelling, Namet::Null_Name_Ref);
  const Sinput::Text_Position first = Tokens::Line_Begin;
  EXPECT_EQ(Tokens::Line_Text_Start, first + 2);
  EXPECT_EQ(Tokens::Scan_Position, first + 2);

  Scng::Next_Token();
  EXPECT_EQ(Tokens::Token_Start, first + 2);
  EXPECT_EQ(Tokens::Previous_Kind, Token_Kind::NO_TOKEN);
  Scng::Next_Token();
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_IDENTIFIER);
  // The first line takes four positions: two blanks, the letter and the line end. On the second,
  // the tab leads to column 8 and the blank to 9, counted from 0, while in positions they are just
  // two characters, hence first + 6.
  EXPECT_EQ(Tokens::Line_Begin, first + 4);
  EXPECT_EQ(Tokens::First_Column, 9);
  EXPECT_EQ(Tokens::Line_Text_Start, first + 6);
  EXPECT_EQ(Tokens::Token_Start, first + 6);
  EXPECT_EQ(Tokens::Previous_Kind, Token_Kind::TOK_IDENTIFIER);
  EXPECT_EQ(Tokens::Previous_Start, first + 2);
}

// Reading on after the end must not move the scan position, so a caller that asks once too often
// gets the same token at the same place.
TEST_F(Scanner, EndOfFileIsGivenAgain) {
  Begin("x ");
  Scng::Next_Token();
  Scng::Next_Token();
  ASSERT_EQ(Tokens::Current_Kind, Token_Kind::TOK_EOF);
  const Sinput::Text_Position at = Tokens::Token_Start;
  for (int i = 0; i < 3; ++i) {
    Scng::Next_Token();
    EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_EOF);
    EXPECT_EQ(Tokens::Token_Start, at);
    EXPECT_EQ(Tokens::Scan_Position, at);
  }
}

TEST_F(Scanner, LongLines) {
  // 255 columns is the longest line accepted without a message. The message stands at column 256,
  // and the identifier is kept whole in spite of it.
  const std::string fits(255, 'a');
  const std::string too_long(256, 'a');
  // Encoded characters count as one column each.
  const std::string wide_fits = "\"[\"e9\"]\" " + std::string(251, 'x');
  // The string takes three columns, two quotes and one encoded character, and the blank a fourth;
  // 252 letters then make 256, one too many, where the 251 above just fit.
  const std::string wide_too_long = "\"[\"e9\"]\" " + std::string(252, 'x');
  const std::string a255 = "IDENTIFIER:" + fits;
  const std::string a256 = "IDENTIFIER:" + too_long;
  Expect_Scans({
      {fits + "\n", a255 + " EOF", {}},
      {fits, a255 + " EOF", {}},
      {too_long + "\n", a256 + " EOF", {"1:256: this line is too long"}},
      {"x\n" + too_long, "IDENTIFIER:x " + a256 + " EOF", {"2:256: this line is too long"}},
      {std::string(300, ' ') + "x\ny", "IDENTIFIER:x IDENTIFIER:y EOF",
       {"1:256: this line is too long"}},
      {wide_fits + "\n", "STRING_LITERAL:\"[\"e9\"]\" IDENTIFIER:" + std::string(251, 'x') +
                             " EOF",
       {}},
      {wide_too_long + "\n", "STRING_LITERAL:\"[\"e9\"]\" IDENTIFIER:" +
                                 std::string(252, 'x') + " EOF",
       {"1:256: this line is too long"}},
  });
}

// A character beyond the 8-bit set is reported, but a letter, digit, mark or connector still
// enters the name as W and four hex digits. Letters are folded first, so 03A0 and 03C0 give the
// same W03c0. The message comes at the opening bracket of the encoding.
TEST_F(Scanner, WideCharactersInIdentifiers) {
  Expect_Scans({
      {"a[\"03C0\"]b", "IDENTIFIER:aW03c0b EOF",
       {"1:2: wide character not allowed in identifier"}},
      {"a[\"03A0\"]", "IDENTIFIER:aW03c0 EOF", {"1:2: wide character not allowed in identifier"}},
      {"a[\"0660\"]", "IDENTIFIER:aW0660 EOF", {"1:2: wide character not allowed in identifier"}},
      {"a[\"0301\"]", "IDENTIFIER:aW0301 EOF", {"1:2: wide character not allowed in identifier"}},
      {"a[\"203F\"]b", "IDENTIFIER:aW203fb EOF",
       {"1:2: wide character not allowed in identifier"}},
      // A format character is dropped, a space ends the identifier, anything else is dropped.
      {"a[\"200B\"]b", "IDENTIFIER:ab EOF", {"1:2: wide character not allowed in identifier"}},
      {"a[\"2003\"]b", "IDENTIFIER:a IDENTIFIER:b EOF",
       {"1:2: wide character not allowed in identifier"}},
      {"a[\"00A9\"]b", "IDENTIFIER:ab EOF", {"1:2: wide character not allowed in identifier"}},
      // Connectors: of two adjacent ones only the first is kept.
      {"a_[\"203F\"]b", "IDENTIFIER:a_b EOF", {"1:3: wide character not allowed in identifier"}},
      {"a[\"203F\"]_b", "IDENTIFIER:aW203fb EOF",
       {"1:2: wide character not allowed in identifier"}},
      {"a[\"203F\"][\"2040\"]b", "IDENTIFIER:aW203fb EOF",
       {"1:2: wide character not allowed in identifier"}},
      {"a[\"203F\"]", "IDENTIFIER:aW203f EOF", {"1:2: wide character not allowed in identifier"}},
      // A code of the character set is stored as a letter of it would be.
      {"a[\"41\"][\"82\"]", "IDENTIFIER:aaU82 EOF", {}},
      // A bad encoding: the identifier goes on where the decoder stopped.
      {"ab[\"zz", "IDENTIFIER:abzz EOF", {"1:3: illegal wide character"}},
  });
}

// The message names the kind of character that cannot begin an identifier, yet the name is still
// built where the character has a stored form. In the last case scanning goes on inside the broken
// encoding: zz becomes a name and the quote after it opens a string that is not closed, whose own
// error is dropped because the line already has one.
TEST_F(Scanner, TokensStartingWithAWideCharacter) {
  Expect_Scans({
      {"[\"03C0\"]x", "IDENTIFIER:W03c0x EOF", {"1:1: wide character not allowed in identifier"}},
      {"[\"0660\"]", "IDENTIFIER:W0660 EOF", {"1:1: identifier cannot start with digit character"}},
      {"[\"0301\"]a", "IDENTIFIER:W0301a EOF",
       {"1:1: identifier cannot start with mark character"}},
      {"[\"200B\"]a", "IDENTIFIER:a EOF",
       {"1:1: identifier cannot start with other format character"}},
      {"[\"203F\"]a", "IDENTIFIER:W203fa EOF", {"1:1: identifier cannot start with punctuation"}},
      {"[\"2003\"]a", "IDENTIFIER:a EOF", {}},
      {"[\"00A9\"]a", "IDENTIFIER:a EOF", {"1:1: illegal wide character"}},
      {"[\"zz\"]", "IDENTIFIER:zz STRING_LITERAL:\"]\" EOF", {"1:1: illegal wide character"}},
  });
}

TEST_F(Scanner, WideLineSeparatorEndsTheLine) {
  // The code 2028 ends the second line just as a line feed ended the first, so two END_OF_LINE
  // tokens come in a row before b.
  Scng::Set_Line_End_Tokens(true);
  Expect_Scans({{"a\n[\"2028\"]b", "IDENTIFIER:a END_OF_LINE END_OF_LINE IDENTIFIER:b EOF", {}}});
  Begin("[\"2029\"]b");
  Scng::Next_Token();
  EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_END_OF_LINE);
  // One encoded separator makes two lines of the file. The count of extra bytes must be zero when
  // the new line begins, as nothing encoded has been met on it.
  EXPECT_EQ(Sinput::Line_Count(Sinput::Current_File), 2);
  EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, 0);
}

TEST_F(Scanner, RunningSumIgnoresLayout) {
  const auto sum_of = [this](const std::string& Text) {
    Begin(Text);
    do {
      Scng::Next_Token();
    } while (Tokens::Current_Kind != Token_Kind::TOK_EOF);
    return Tokens::Checksum();
  };
  const std::uint32_t compact = sum_of("for X use \"a\";");
  EXPECT_EQ(sum_of("for   X\n  use \"a\" ; -- comment"), compact);
  EXPECT_NE(sum_of("for X use \"b\";"), compact);
  EXPECT_NE(sum_of("for Y use \"a\";"), compact);
}

// The checksum of string literals, pinned to the values the scanner has always given: it
// is summed a run of characters at a time, and the runs must add up to the same sum as
// the characters one by one, around doubled quotes, brackets, other bytes and line ends,
// the text given back by a literal cut at its line end, a name too long to be summed with
// its token kind in one piece, and names of every length about the piece that is summed by
// one copy.
// Forty declarations of short names around a literal of three hundred characters.
std::string Long_Text() {
  std::string text;
  for (int i = 0; i < 20; ++i) text += "for N" + std::to_string(i) + " use (\"v\", M);\n";
  text += "X := \"" + std::string(300, 'q') + "\" & Y;\n";
  for (int i = 20; i < 40; ++i) text += "for N" + std::to_string(i) + " use (\"v\", M);\n";
  return text;
}

// Identifiers of every length up to a little more than the piece that the checksum takes
// in one copy, often enough to fill the pending bytes many times at every offset.
std::string Identifiers_Of_Every_Length() {
  const std::string letters = "QabcdefghijklmnopqrsT";
  std::string text;
  for (int i = 0; i < 300; ++i) {
    text += letters.substr(0, static_cast<std::size_t>(1 + i % 19)) + (i % 7 == 0 ? ";\n" : " ");
  }
  return text;
}

TEST_F(Scanner, RunningSumOfStringLiteralsStaysAsItWas) {
  struct Case {
    std::string Text;
    std::uint32_t Sum;
  };
  const std::vector<Case> cases = {
      {"for X use \"abc def\";", 4278591198u},
      {"X := \"a\"\"b\" & \"\";", 2660809091u},
      {"X := \"a[\"00e9\"]b[c\";", 2355410576u},
      {"X := %a\"b%;", 2056906802u},
      {"X := \"caf\xe9 \x7f\tz\";", 1282993688u},
      {"X := \"abc\nY", 707126643u},
      {"X := \"ab &  \nY", 1473252858u},
      {"X := 'ab';", 2172891669u},
      {"X := \"\"\"\"\"\";", 3442455347u},
      {"Name_Longer_Than_Sixty_Three_Characters_Which_Is_Summed_In_Two_Pieces := 1;", 4176286310u},
      // Identifiers of each letter case and digits, between runs of blanks and tabs.
      {"Ab9Z_c1\tX  :=    \t  YZ ;  ", 210663909u},
      // An identifier longer than the name buffer, summed as the buffer keeps it.
      {std::string(Namet::Max_Buffer_Length + 6, 'Q') + " := z;", 2596458107u},
      // More than a few hundred bytes to sum: a long literal between many short tokens.
      {Long_Text(), 2063225489u},
      // Names of fifteen, sixteen and seventeen characters, about the piece taken in one copy.
      {"Abcdefghijklmno := Abcdefghijklmnop & Abcdefghijklmnopq;", 3781135947u},
      {Identifiers_Of_Every_Length(), 4147683500u},
  };
  for (const Case& c : cases) {
    Begin(c.Text);
    do {
      Scng::Next_Token();
    } while (Tokens::Current_Kind != Token_Kind::TOK_EOF);
    EXPECT_EQ(Tokens::Checksum(), c.Sum) << c.Text;
  }
}

// ---- Fixture files: each NAME.vok beside NAME.tokens, the dump that its scan must give ----

fs::path Fixture_Dir() { return fs::path(ZIZERAV_SOURCE_DIR) / "tests/project/reader/fixtures"; }

// Called while the parameterized tests are being registered, outside any test. With an error code
// a directory that cannot be opened gives an empty list instead of an exception there.
std::vector<std::string> Fixture_Names() {
  std::vector<std::string> names;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(Fixture_Dir(), error)) {
    if (entry.path().extension() == ".vok") names.push_back(entry.path().stem().string());
  }
  // The order in which a directory is listed is unspecified; sorting gives the tests the same
  // order on each run.
  std::sort(names.begin(), names.end());
  return names;
}

// Takes the start and clean-up from Scanner and adds the stem of the fixture file as parameter.
class Scanner_Fixture : public Scanner, public ::testing::WithParamInterface<std::string> {};

TEST_P(Scanner_Fixture, DumpMatchesExpected) {
  const fs::path source = Fixture_Dir() / (GetParam() + ".vok");
  // The fixture is loaded in place, without a copy in the working directory.
  const Sinput::Source_Index file = Project_Source_Loader::Load_Text_File(source.string());
  ASSERT_NE(file, Sinput::No_Source);
  // The comparison covers the whole file, including the final line end. An expected file that
  // cannot be opened reads as empty and so fails, because a dump holds at least the line of its
  // first token.
  EXPECT_EQ(Scan_Dump::Dump(file),
            Scan_Dump::Read_File((Fixture_Dir() / (GetParam() + ".tokens")).string()));
}

INSTANTIATE_TEST_SUITE_P(Files, Scanner_Fixture, ::testing::ValuesIn(Fixture_Names()),
                         [](const ::testing::TestParamInfo<std::string>& Info) {
                           // The stem becomes part of the test name, so GoogleTest requires it to
                           // be of letters, digits and underscores; a fixture file named otherwise
                           // cannot be registered.
                           return Info.param;
                         });

}  // namespace
