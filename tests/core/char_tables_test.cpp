/*
 * Checks the fold tables of the character sets and the queries that depend on the set in force. A
 * table entry holds the upper-case form of an identifier character and a blank for any other code.
 * Some tests read a table directly through Fold_Table_For, which needs no selected set; the others
 * first call Select, which stores the set code and encoding method in Options and then makes
 * Char_Tables take them up. Initialize runs before each test, so that a set selected by one test
 * does not reach the next.
 */
#include "core/char_tables.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/options.hpp"

namespace {

constexpr unsigned char Blank = ' ';
constexpr char Escape = 27;
const char All_Codes[] = {'1', 'w', '2', '3', '4', '5', '9', 'p', '8', 'f', 'x'};

// Codes from 128 up become negative where char is signed, so both sides of a comparison must go
// through this cast: 0x90 and Ch(0x90) would differ there.
char Ch(int Code) { return static_cast<char>(Code); }

class Char_Tables_Test : public ::testing::Test {
 protected:
  void SetUp() override { Char_Tables::Initialize(); }

  static void Select(char Code, std::uint8_t Method = 6) {
    Options::Identifier_Character_Set = Code;
    Options::Wide_Character_Encoding_Method = Method;
    Char_Tables::Select_Character_Set();
  }
};

TEST_F(Char_Tables_Test, LowerHalfIsAlikeInEverySet) {
  for (char code : All_Codes) {
    SCOPED_TRACE(std::string("set ") + code);
    const Char_Tables::Fold_Table& t = Char_Tables::Fold_Table_For(code);
    for (int c = 0; c < 128; ++c) {
      unsigned char expected = Blank;
      if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || c == '_') expected = c;
      if (c >= 'a' && c <= 'z') expected = c - 'a' + 'A';
      EXPECT_EQ(t[c], expected) << "code " << c;
    }
  }
}

struct Upper_Half_Shape {
  char code;
  int identifier_chars;  // upper-half codes that are identifier characters
  int folding_chars;     // of those, the ones with another upper-case form
};

TEST_F(Char_Tables_Test, UpperHalfSizesOfEachSet) {
  // In set '1' the 62 identifier characters are 30 lower-case letters, their 30 upper-case forms,
  // and 0xDF and 0xFF, which fold to themselves. Code '0' is not among All_Codes and must give an
  // empty upper half, like 'x'.
  const Upper_Half_Shape shapes[] = {
      {'p', 50, 8},  {'1', 62, 30}, {'w', 62, 30}, {'2', 82, 41}, {'3', 72, 36}, {'4', 78, 39},
      {'5', 92, 46}, {'9', 69, 34}, {'8', 63, 28}, {'f', 128, 0}, {'x', 0, 0},   {'0', 0, 0},
  };
  for (const Upper_Half_Shape& s : shapes) {
    SCOPED_TRACE(std::string("set ") + s.code);
    const Char_Tables::Fold_Table& t = Char_Tables::Fold_Table_For(s.code);
    int identifiers = 0;
    int folding = 0;
    for (int c = 128; c < 256; ++c) {
      if (t[c] == Blank) continue;
      ++identifiers;
      if (t[c] != c) {
        ++folding;
        // Folding must settle after one step: in set 'p' 0x82 gives 0x90, and 0x90 must give 0x90
        // again.
        EXPECT_EQ(t[t[c]], t[c]) << "the upper-case form of " << c << " folds again";
      }
    }
    EXPECT_EQ(identifiers, s.identifier_chars);
    EXPECT_EQ(folding, s.folding_chars);
  }
}

struct Fold_Case {
  char code;
  int from;
  int to;  // Blank: not an identifier character
};

TEST_F(Char_Tables_Test, UpperHalfSpotChecks) {
  const Fold_Case cases[] = {
      {'p', 0x82, 0x90}, {'p', 0x81, 0x9A}, {'p', 0xA4, 0xA5}, {'p', 0xE1, 0xE1},
      {'p', 0xFC, 0xFC}, {'p', 0x9C, Blank}, {'p', 0xEC, Blank}, {'p', 0xFD, Blank},
      {'1', 0xE9, 0xC9}, {'1', 0xFE, 0xDE}, {'1', 0xFF, 0xFF}, {'1', 0xDF, 0xDF},
      {'1', 0xD7, Blank}, {'1', 0xF7, Blank}, {'1', 0xA0, Blank},
      {'2', 0xFF, 0xDF}, {'2', 0xB1, 0xA1}, {'2', 0xBF, 0xAF}, {'2', 0xA2, Blank},
      {'3', 0xE4, 0xC4}, {'3', 0xBF, 0xAF}, {'3', 0xC3, Blank}, {'3', 0xE3, Blank},
      {'3', 0xFF, Blank},
      {'4', 0xBE, 0xAE}, {'4', 0xAF, Blank}, {'4', 0xDF, Blank}, {'4', 0xFF, Blank},
      {'5', 0xD0, 0xB0}, {'5', 0xEF, 0xCF}, {'5', 0xF1, 0xA1}, {'5', 0xFE, 0xAE},
      {'5', 0xAD, Blank}, {'5', 0xF0, Blank}, {'5', 0xFD, Blank},
      {'9', 0xBE, 0xFF}, {'9', 0xA8, 0xA6}, {'9', 0xBD, 0xBC}, {'9', 0xA7, Blank},
      {'8', 0x8C, 0xD7}, {'8', 0x88, 0xD2}, {'8', 0x8A, 0xD4}, {'8', 0x97, 0xEB},
      {'8', 0xEC, 0xED}, {'8', 0xE6, Blank}, {'8', 0xD9, Blank},
      {'f', 0x80, 0x80}, {'f', 0xE9, 0xE9}, {'f', 0xFF, 0xFF},
      {'x', 0xC0, Blank}, {'x', 0xE9, Blank},
  };
  for (const Fold_Case& c : cases) {
    SCOPED_TRACE(std::string("set ") + c.code + " code " + std::to_string(c.from));
    EXPECT_EQ(Char_Tables::Fold_Table_For(c.code)[c.from], c.to);
  }
}

// Initialize alone leaves no set in force, so even letters, digits and '[' are refused until
// Select is called.
TEST_F(Char_Tables_Test, NothingIsAnIdentifierCharacterBeforeASetIsSelected) {
  for (int c = 0; c < 256; ++c) EXPECT_FALSE(Char_Tables::Identifier_Char(Ch(c))) << c;
}

TEST_F(Char_Tables_Test, HostSetInForce) {
  Select('p');
  EXPECT_EQ(Char_Tables::Fold_Upper(Ch(0x82)), Ch(0x90));
  EXPECT_EQ(Char_Tables::Fold_Lower(Ch(0x90)), Ch(0x82));
  EXPECT_EQ(Char_Tables::Fold_Lower(Ch(0x9A)), Ch(0x81));
  EXPECT_EQ(Char_Tables::Fold_Lower(Ch(0x82)), Ch(0x82));
  EXPECT_TRUE(Char_Tables::Identifier_Char(Ch(0xE1)));
  EXPECT_EQ(Char_Tables::Fold_Upper(Ch(0xE1)), Ch(0xE1));
  EXPECT_EQ(Char_Tables::Fold_Lower(Ch(0xE1)), Ch(0xE1));
  EXPECT_FALSE(Char_Tables::Identifier_Char(Ch(0x9C)));
  EXPECT_EQ(Char_Tables::Fold_Upper('q'), 'Q');
  EXPECT_EQ(Char_Tables::Fold_Lower('Q'), 'q');
  // The two folds treat other characters differently: Fold_Upper returns the table's blank, so '-'
  // is lost, while Fold_Lower hands '-' back unchanged.
  EXPECT_EQ(Char_Tables::Fold_Upper('-'), ' ');
  EXPECT_EQ(Char_Tables::Fold_Lower('-'), '-');
  EXPECT_EQ(Char_Tables::Fold_Lower(' '), ' ');
  EXPECT_TRUE(Char_Tables::Identifier_Char('_'));
  EXPECT_TRUE(Char_Tables::Identifier_Char('7'));
  EXPECT_FALSE(Char_Tables::Identifier_Char('.'));
}

TEST_F(Char_Tables_Test, LowerFoldInvertsUpperFoldInEverySet) {
  for (char code : All_Codes) {
    SCOPED_TRACE(std::string("set ") + code);
    Select(code);
    for (int c = 0; c < 256; ++c) {
      const char upper = Char_Tables::Fold_Upper(Ch(c));
      // Codes that fold to a blank or to themselves have nothing to invert. For the rest the
      // inverse exists only because no two codes of a set share an upper-case form.
      if (upper == ' ' || upper == Ch(c)) continue;
      EXPECT_EQ(Char_Tables::Fold_Lower(upper), Ch(c)) << "code " << c;
      EXPECT_TRUE(Char_Tables::Has_Lower_Form(upper));
      EXPECT_TRUE(Char_Tables::Has_Upper_Form(Ch(c)));
    }
  }
}

TEST_F(Char_Tables_Test, BlankAndBracketInEverySet) {
  for (char code : All_Codes) {
    SCOPED_TRACE(std::string("set ") + code);
    Select(code);
    EXPECT_FALSE(Char_Tables::Identifier_Char(' '));
    // The fold tables hold a blank for '[', yet it counts as an identifier character, so
    // Identifier_Char cannot be answered from the table entry alone.
    EXPECT_TRUE(Char_Tables::Identifier_Char('['));
    EXPECT_FALSE(Char_Tables::Identifier_Char(Escape));
  }
}

// Set 'w' and method 1 are both required: changing either one, to method 2 or to set '1', turns
// the escape character away.
TEST_F(Char_Tables_Test, EscapeOnlyUnderSetWWithTheEscapeEncoding) {
  Select('w', 1);
  EXPECT_TRUE(Char_Tables::Identifier_Char(Escape));
  Select('w', 2);
  EXPECT_FALSE(Char_Tables::Identifier_Char(Escape));
  Select('1', 1);
  EXPECT_FALSE(Char_Tables::Identifier_Char(Escape));
}

// Has_Upper_Form is true where the table entry differs from the character, so '-' with its blank
// entry counts, whereas a blank equals its own entry and does not.
TEST_F(Char_Tables_Test, CaseForms) {
  Select('p');
  struct {
    char c;
    bool upper_form;
    bool lower_form;
  } const cases[] = {
      {'a', true, false}, {'A', false, true}, {'_', false, false}, {'5', false, false},
      {' ', false, false}, {'-', true, false},  // not an identifier character: entry blank
      {Ch(0x82), true, false}, {Ch(0x90), false, true}, {Ch(0xE1), false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(static_cast<unsigned char>(c.c)));
    EXPECT_EQ(Char_Tables::Has_Upper_Form(c.c), c.upper_form);
    EXPECT_EQ(Char_Tables::Has_Lower_Form(c.c), c.lower_form);
  }
}

}  // namespace
