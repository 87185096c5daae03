/*
 * Re-cases texts in the shared work buffer and checks the outcome, then checks how the casing of a
 * given text is recognized. Recased carries most cases: it puts a text into
 * Namet::Name_Work_Buffer, applies a casing there and copies the outcome out. The fixture sets up
 * the character tables first, because which bytes count as letters, and what their other forms
 * are, depends on the selected character set.
 */
#include "core/name_casing.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/char_tables.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/wide_char_io.hpp"

namespace {

using Name_Casing::Letter_Casing;

constexpr Letter_Casing UPPER = Letter_Casing::ALL_UPPER_CASE;
constexpr Letter_Casing LOWER = Letter_Casing::ALL_LOWER_CASE;
constexpr Letter_Casing MIXED = Letter_Casing::MIXED_CASE;
constexpr Letter_Casing UNKNOWN = Letter_Casing::UNKNOWN;

class Name_Casing_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Char_Tables::Initialize();
    // Select_Character_Set takes no argument, so the option has to hold the wanted set before the
    // call. The cases with \x82 and \x90 rely on it: they expect these two bytes to be forms of
    // one letter.
    Options::Identifier_Character_Set = 'p';
    Char_Tables::Select_Character_Set();
  }

  // Default counts only when Casing is UNKNOWN: "Text_IO" with LOWER and MIXED gives "text_io".
  // The result is a copy, since the next call overwrites the buffer.
  static std::string Recased(const std::string& Text, Letter_Casing Casing,
                             Letter_Casing Default = UNKNOWN) {
    Namet::Name_Work_Buffer.Set(Text);
    Name_Casing::Apply_Casing(Casing, Default);
    return std::string(Namet::Name_Work_Buffer.Text());
  }
};

TEST_F(Name_Casing_Test, ApplyCasing) {
  const struct {
    const char* text;
    Letter_Casing casing;
    Letter_Casing default_casing;
    const char* result;
  } cases[] = {
      {"source_dirs", MIXED, UNKNOWN, "Source_Dirs"},
      {"my.proj-file", MIXED, UNKNOWN, "My.Proj-File"},
      {"ABC_DEF", MIXED, UNKNOWN, "Abc_Def"},
      {"Main", UNKNOWN, LOWER, "main"},
      {"Main", UNKNOWN, MIXED, "Main"},
      {"main", UNKNOWN, UPPER, "MAIN"},
      {"Text_IO", LOWER, MIXED, "text_io"},
      {"text_io 2b", UPPER, LOWER, "TEXT_IO 2B"},
      {"x2y_3z", MIXED, UNKNOWN, "X2y_3z"},  // digits are word characters
      {"__a__b", MIXED, UNKNOWN, "__A__B"},
      {"a b/c", MIXED, UNKNOWN, "A B/C"},
      {"MiXeD", UNKNOWN, UNKNOWN, "MiXeD"},  // no casing to apply
      {"", MIXED, UNKNOWN, ""},
      {"\x82lan_\x90T\x82", MIXED, UNKNOWN, "\x90lan_\x90t\x82"},  // letters of the PC set
      {"\x82\xE1", UPPER, UNKNOWN, "\x90\xE1"},  // sharp s has no other form
      {"pi[\"03C0\"]x", MIXED, UNKNOWN, "Pi[\"03C0\"]x"},  // an encoded letter is left alone
      {"[\"03c0\"]ab", UPPER, UNKNOWN, "[\"03c0\"]AB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Recased(c.text, c.casing, c.default_casing), c.result);
  }
}

TEST_F(Name_Casing_Test, BracketThatStartsNoEncodedCharacterIsKept) {
  EXPECT_EQ(Recased("lib[1]_x.c", MIXED), "Lib[1]_X.C");
  EXPECT_EQ(Recased("a[b", UPPER), "A[B");
  EXPECT_EQ(Recased("[", LOWER), "[");
  // "zz" are not hexadecimal digits, so the text is cased character by character: the quote
  // separates, giving "Zz", and y after the closing bracket starts a new word.
  EXPECT_EQ(Recased("x[\"zz\"]y", MIXED), "X[\"Zz\"]Y");
}

TEST_F(Name_Casing_Test, BracketThatStartsNoEncodedCharacterContinuesTheWord) {
  // Like an encoded character, the bracket counts as a letter: what follows it is inside
  // the word, lower-cased in mixed case.
  const struct {
    const char* text;
    const char* result;
  } cases[] = {
      {"a[bc", "A[bc"},
      {"A[BC", "A[bc"},
      {"[ab", "[ab"},
      {"ab[", "Ab["},
      {"a[[b", "A[[b"},
      {"a_[b", "A_[b"},       // after an underline the bracket starts the word
      {"a [B", "A [b"},
      {"a\x1b" "bc", "A\x1b" "bc"},  // so does an escape
      {"a[\"b", "A[\"B"},     // the quote after it separates as usual
      {"p[\"03C0\"]X", "P[\"03C0\"]x"},  // as after a well-formed encoded character
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Recased(c.text, MIXED), c.result);
  }
}

TEST_F(Name_Casing_Test, RecasingLeavesTheScannersByteCountAlone) {
  Wide_Char_IO::Wide_Char_Extra_Bytes = 3;
  // The text holds an encoded character, so re-casing has to step over one while the count is
  // being watched. The returned text does not matter here.
  Recased("pi[\"03C0\"]", UPPER);
  EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, 3);
}

TEST_F(Name_Casing_Test, UpperCaseBuffer) {
  EXPECT_EQ(Recased("ada.text_io", UNKNOWN), "ada.text_io");
  Namet::Name_Work_Buffer.Set("ada.text_io");
  Name_Casing::Upper_Case_Buffer();
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "ADA.TEXT_IO");
}

// A text without letters counts as lower case. A lone capital, or "A_B", fits upper and mixed case
// equally and is therefore UNKNOWN, as is "Text_IO", whose O is a capital inside a word.
TEST_F(Name_Casing_Test, DetectCasing) {
  const struct {
    const char* text;
    Letter_Casing casing;
  } cases[] = {
      {"Text_Io", MIXED},   {"Text_IO", UNKNOWN}, {"TEXT_IO", UPPER},     {"text_io", LOWER},
      {"A_B", UNKNOWN},     {"", LOWER},          {"A", UNKNOWN},         {"a", LOWER},
      {"Ada.Text_Io", MIXED}, {"ADA.TEXT_IO", UPPER}, {"tEXT", UNKNOWN}, {"Main2", MIXED},
      {"123", LOWER},       {"\x90lan", MIXED},   {"\x90L\x90", UPPER},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Name_Casing::Detect_Casing(c.text), c.casing);
  }
}

TEST_F(Name_Casing_Test, CasingValuesAreStoredAsBytesInOrder) {
  // Reordering the enumerators, or inserting one before UNKNOWN, fails here.
  EXPECT_EQ(static_cast<int>(UPPER), 0);
  EXPECT_EQ(static_cast<int>(LOWER), 1);
  EXPECT_EQ(static_cast<int>(MIXED), 2);
  EXPECT_EQ(static_cast<int>(UNKNOWN), 3);
}

}  // namespace
