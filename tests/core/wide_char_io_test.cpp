/*
 * Runs the wide-character codec through tables of byte sequences and codes, in both directions,
 * for the encoding methods numbered 1 to 6. The method is a global option that the codec consults
 * when called, so the cases choose it with Use before decoding or encoding. Decoding also adds to
 * a global count of extra bytes, which the fixture zeroes before a test starts. Round-trip tests
 * feed the encoder's output back to the source decoder, so a mistake in one direction shows up
 * even where no table row covers it.
 */
#include "core/wide_char_io.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/options.hpp"
#include "core/types.hpp"

namespace {

using Types::Code_Point;

constexpr int Brackets = 6;

struct Decode_Case {
  int method;
  std::string text;
  Code_Point code;
  int length;  // bytes of the sequence
};

struct Malformed_Case {
  int method;
  std::string text;
  int bad_at;  // offset of the character at which the sequence is found bad
};

struct Encode_Case {
  int method;
  Code_Point code;
  std::string encoded;
};

class Wide_Chars : public ::testing::Test {
 protected:
  // Decoding adds to this global, so a count left by an earlier test would upset the exact
  // comparisons.
  void SetUp() override { Wide_Char_IO::Wide_Char_Extra_Bytes = 0; }
  // The option outlives a test. The first test never calls Use and relies on finding method 6 in
  // force.
  void TearDown() override { Options::Wide_Character_Encoding_Method = Brackets; }
  // There is no range check here, which lets the last test install 0 and 7.
  static void Use(int Method) {
    Options::Wide_Character_Encoding_Method = static_cast<std::uint8_t>(Method);
  }
};

// A separate string ends the hex escape before the digits that follow. Written as one literal,
// "\x1b03C0" would be read as a single oversized escape.
const std::string ESC = "\x1b";

TEST_F(Wide_Chars, BracketsAreTheMethodInForce) {
  EXPECT_EQ(Wide_Char_IO::Current_Method(),
            Wide_Char_IO::Wide_Char_Encoding_Method::ENCODING_BRACKETS);
}

TEST_F(Wide_Chars, DecodesEveryMethod) {
  // Worked rows: in method 5, E2 82 AC gives 2 << 12 | 2 << 6 | 0x2C = 0x20AC. In method 4,
  // dropping the high bit of B0 A1 gives 0x3021. Method 2 joins its two bytes unchanged. The row
  // with a trailing x shows that decoding stops after the ten bytes of the sequence.
  const Decode_Case cases[] = {
      {6, "[\"03C0\"]", 960, 8},
      {6, "[\"03c0\"]", 960, 8},
      {6, "[\"41\"]", 0x41, 6},
      {6, "[\"01F600\"]x", 0x1F600, 10},
      {6, "[\"7FFFFFFF\"]", 0x7FFFFFFF, 12},
      {6, "a", 97, 1},
      {6, "\xe9", 0xE9, 1},
      {5, "\xc3\xa9", 233, 2},
      {5, "\xe2\x82\xac", 0x20AC, 3},
      {5, "\xf0\x9f\x98\x80", 0x1F600, 4},
      {5, "\xf8\x88\x80\x80\x80", 0x200000, 5},
      {5, "\xfd\xbf\xbf\xbf\xbf\xbf", 0x7FFFFFFF, 6},
      {5, "A", 65, 1},
      {1, ESC + "03C0", 960, 5},
      {1, ESC + "ffff", 0xFFFF, 5},
      {1, "\xe9", 0xE9, 1},
      {2, "\x83\xc0", 0x83C0, 2},
      {2, "A", 65, 1},
      {3, "\x81\x40", 0x2121, 2},
      {3, "\x88\x9f", 0x3021, 2},
      {3, "\x82\xa0", 0x2422, 2},
      {3, "\x81\x80", 0x2160, 2},
      {3, "\xe0\x40", 0x5F21, 2},
      {3, "\xef\xfc", 0x7E7E, 2},
      {3, "A", 65, 1},
      {4, "\xb0\xa1", 0x3021, 2},
      {4, "\xa4\xa2", 0x2422, 2},
      {4, "A", 65, 1},
  };
  for (const Decode_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + ": " + c.text);
    Use(c.method);
    Wide_Char_IO::Wide_Char_Extra_Bytes = 0;
    const Wide_Char_IO::Decoded_Char d = Wide_Char_IO::Decode_In_Source(c.text, 0);
    EXPECT_EQ(d.Code, c.code);
    EXPECT_EQ(d.Next_Position, c.length);
    // Bytes beyond the first are counted: the eight bytes of ["03C0"] add 7, a plain letter adds
    // 0.
    EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, c.length - 1);
    EXPECT_EQ(Wide_Char_IO::Decode_In_String(c.text, 0), c.length);
    // The count is not reset between the two decoders, so the second adds the same amount again: 7
    // becomes 14.
    EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, 2 * (c.length - 1));
  }
}

TEST_F(Wide_Chars, MalformedSequences) {
  // Offsets count from 0: in ["03C"] the closing quote at 5 arrives where a fourth digit is due.
  // When the text ends too soon, the offset is one past its end, as with 7 for the seven bytes of
  // ["03C0". The literal "\xc3" "a" is split because a is a hex digit and would otherwise join the
  // escape.
  const Malformed_Case cases[] = {
      {6, "[\"03C\"]", 5},          // an odd number of digits
      {6, "[\"03C0]", 6},           // no closing double quote
      {6, "[\"03C0\"x", 7},         // no right bracket
      {6, "[\"03C0\"", 7},
      {6, "[x", 1},                 // no double quote after the bracket
      {6, "[", 1},
      {6, "[\"\"]", 2},
      {6, "[\"0G\"]", 3},
      {6, "[\"123456789\"]", 10},   // more than eight digits
      {6, "[\"80000000\"]", 10},    // above 2**31 - 1
      {5, "\xc3" "a", 1},
      {5, "\xc3", 1},
      {5, "\x80", 0},
      {5, "\xbf", 0},
      {5, "\xfe", 0},
      {5, "\xff", 0},
      {5, "\xe2\x82x", 2},
      {1, ESC + "03G0", 3},
      {1, ESC + "03", 3},
      {2, "\x83", 1},
      {3, "\xa5", 0},               // not a two-byte lead
      {3, "\x81\x7f", 1},
      {3, "\x81\x20", 1},
      {3, "\x81", 1},
      {4, "\x8e\xa1", 0},
      {4, "\xb0\x41", 1},
  };
  for (const Malformed_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + ": " + c.text);
    Use(c.method);
    EXPECT_THROW(Wide_Char_IO::Decode_In_Source(c.text, 0), Wide_Char_IO::Encoding_Error);
    EXPECT_THROW(Wide_Char_IO::Decode_In_String(c.text, 0), Types::Named_Exception);
    // A failed decode leaves the count alone, so this loop needs no reset between cases.
    EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, 0);
    // The scanner does not throw. It returns the error flag, a zero code and the place of the
    // offending character, from which a caller can go on.
    const Wide_Char_IO::Scanned_Char s = Wide_Char_IO::Scan_Source_Char(c.text, 0);
    EXPECT_TRUE(s.Error);
    EXPECT_EQ(s.Code, 0u);
    EXPECT_EQ(s.Next_Position, c.bad_at);
    EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, 0);
  }
}

TEST_F(Wide_Chars, ScannerPositionsInAWiderSpace) {
  // The text's first character is at position 100.
  const std::string text = "ab[\"03C0\"]c[\"03C\"]";
  // Position 102 with a first position of 100 is index 2, the opening bracket. The sequence takes
  // eight bytes, so the next position is 110.
  Wide_Char_IO::Scanned_Char s = Wide_Char_IO::Scan_Source_Char(text, 102, 100);
  EXPECT_FALSE(s.Error);
  EXPECT_EQ(s.Code, 960u);
  EXPECT_EQ(s.Next_Position, 110);
  EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, 7);
  s = Wide_Char_IO::Scan_Source_Char(text, 110, 100);
  EXPECT_EQ(s.Code, static_cast<Code_Point>('c'));
  EXPECT_EQ(s.Next_Position, 111);
  s = Wide_Char_IO::Scan_Source_Char(text, 111, 100);
  EXPECT_TRUE(s.Error);
  // The second sequence opens at index 11 and its early closing quote is at index 16, hence 116.
  EXPECT_EQ(s.Next_Position, 116);
  // Still the 7 of the first sequence: the letter c adds nothing and neither does the failed scan.
  EXPECT_EQ(Wide_Char_IO::Wide_Char_Extra_Bytes, 7);
  // With a first position of 1, position 3 is again index 2, and the result 11 is index 10.
  EXPECT_EQ(Wide_Char_IO::Decode_In_String(text, 3, 1), 11);
  // Position 99 lies before the first character, which counts as a caller's mistake and not as bad
  // text.
  EXPECT_THROW(Wide_Char_IO::Decode_In_String(text, 99, 100), Types::Assert_Failure);
}

TEST_F(Wide_Chars, EncodesEveryMethod) {
  // Brackets use four, six or eight digits, the fewest of these that hold the code: FFFF, 01F600,
  // 01000000. Code 233 stays one raw byte in methods 1 and 6 but takes two in method 5. The row
  // for 0x8000 builds its zero byte with a count, since a literal converted to a string would end
  // there.
  const Encode_Case cases[] = {
      {6, 'a', "a"},
      {6, 233, "\xe9"},
      {6, 960, "[\"03C0\"]"},
      {6, 0xFFFF, "[\"FFFF\"]"},
      {6, 0x1F600, "[\"01F600\"]"},
      {6, 0xFFFFFF, "[\"FFFFFF\"]"},
      {6, 0x1000000, "[\"01000000\"]"},
      {5, 'a', "a"},
      {5, 233, "\xc3\xa9"},
      {5, 0x7FF, "\xdf\xbf"},
      {5, 0x800, "\xe0\xa0\x80"},
      {5, 0xFFFF, "\xef\xbf\xbf"},
      {5, 0x10FFFF, "\xf4\x8f\xbf\xbf"},
      {5, 0x110000, "\xf8\x84\x90\x80\x80"},  // five bytes from 10FFFF on
      {5, 0x3FFFFFF, "\xfb\xbf\xbf\xbf\xbf"},
      {5, 0x4000000, "\xfc\x84\x80\x80\x80\x80"},
      {5, 0x7FFFFFFF, "\xfd\xbf\xbf\xbf\xbf\xbf"},
      {1, 233, "\xe9"},
      {1, 960, ESC + "03C0"},
      {2, 'a', "a"},
      {2, 0x83C0, "\x83\xc0"},
      {2, 0x8000, "\x80" + std::string(1, '\0')},
      {3, 'a', "a"},
      {3, 0x2121, "\x81\x40"},
      {3, 0x3021, "\x88\x9f"},
      {3, 0x2160, "\x81\x80"},
      {3, 0x5F21, "\xe0\x40"},
      {3, 0x7E7E, "\xef\xfc"},
      {4, 'a', "a"},
      {4, 0x3021, "\xb0\xa1"},
  };
  for (const Encode_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + ": " + std::to_string(c.code));
    Use(c.method);
    // The x already in the buffer shows that the encoder appends and does not overwrite.
    std::string buffer = "x";
    Wide_Char_IO::Encode_Into_String(c.code, buffer);
    EXPECT_EQ(buffer, "x" + c.encoded);
  }
}

TEST_F(Wide_Chars, CodesTheMethodCannotRepresent) {
  // The rows sit just outside what a method can hold. Method 1 has four digits, so 0x10000 is too
  // large. Method 2 needs the high bit in its first byte, which 0x7FFF lacks. Methods 3 and 4 need
  // both halves within 21 to 7E, which 0x7F21, 0x2120 and 0x217F break.
  const Encode_Case cases[] = {
      {1, 0x10000, ""},  {2, 128, ""},     {2, 0x7FFF, ""},  {2, 0x10000, ""},
      {3, 233, ""},      {3, 0x10000, ""}, {3, 0x7F21, ""},  {3, 0x2120, ""},
      {4, 233, ""},      {4, 0x217F, ""},  {5, 0x80000000, ""},
  };
  for (const Encode_Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + ": " + std::to_string(c.code));
    Use(c.method);
    std::string buffer;
    EXPECT_THROW(Wide_Char_IO::Encode_Into_String(c.code, buffer), Wide_Char_IO::Encoding_Error);
  }
}

TEST_F(Wide_Chars, EveryJISCodeRoundTrips) {
  for (int method : {3, 4}) {
    Use(method);
    // Rows and columns run over 94 values, so 8836 codes are tried per method.
    for (Code_Point row = 0x21; row <= 0x7E; ++row) {
      for (Code_Point column = 0x21; column <= 0x7E; ++column) {
        const Code_Point jis = row << 8 | column;
        std::string encoded;
        Wide_Char_IO::Encode_Into_String(jis, encoded);
        ASSERT_EQ(encoded.size(), 2u);
        // The high bit marks the first of two bytes. The cast matters where char is signed, since
        // the byte would then compare as negative.
        ASSERT_GE(static_cast<unsigned char>(encoded[0]), 0x80);
        ASSERT_EQ(Wide_Char_IO::Decode_In_Source(encoded, 0).Code, jis) << method << " " << jis;
      }
    }
  }
  EXPECT_EQ(Wide_Char_IO::Shift_JIS_To_JIS(0x88, 0x9F), 0x3021u);
  EXPECT_EQ(Wide_Char_IO::JIS_To_Shift_JIS(0x3021), 0x889F);
  EXPECT_EQ(Wide_Char_IO::EUC_To_JIS(0xB0, 0xA1), 0x3021u);
  EXPECT_EQ(Wide_Char_IO::JIS_To_EUC(0x3021), 0xB0A1);
  EXPECT_THROW(Wide_Char_IO::Shift_JIS_To_JIS(0xA5, 0x40), Wide_Char_IO::Encoding_Error);
  EXPECT_THROW(Wide_Char_IO::EUC_To_JIS(0xB0, 0x21), Wide_Char_IO::Encoding_Error);
}

TEST_F(Wide_Chars, UTF8AndBracketsRoundTrip) {
  // Mostly pairs on either side of a change in UTF-8 length, such as 7F and 80 or 10FFFF and
  // 110000.
  const Code_Point codes[] = {0,        0x7F,     0x80,      0x7FF,     0x800,    0xFFFF,
                              0x10000,  0x10FFFF, 0x110000,  0x3FFFFFF, 0x4000000, 0x7FFFFFFF};
  for (int method : {5, 6}) {
    Use(method);
    for (Code_Point code : codes) {
      // Declared inside the loop because the encoder appends: a shared string would still begin
      // with the previous code.
      std::string encoded;
      Wide_Char_IO::Encode_Into_String(code, encoded);
      const Wide_Char_IO::Decoded_Char d = Wide_Char_IO::Decode_In_Source(encoded, 0);
      EXPECT_EQ(d.Code, code) << method;
      EXPECT_EQ(d.Next_Position, static_cast<std::int32_t>(encoded.size())) << method;
    }
  }
}

TEST_F(Wide_Chars, StartsOfEncodedCharacters) {
  struct Case {
    int method;
    std::string text;
    bool start;
  };
  // A start is no promise that decoding succeeds: a lone C3 is a start in method 5, yet the
  // malformed cases reject it. In brackets, a quote must follow the bracket and neither the end of
  // the text nor a second quote may come next.
  const Case cases[] = {
      {6, "[\"03C0\"]", true}, {6, "[\"\"", false}, {6, "[x", false}, {6, "[\"", false},
      {6, "[", false},         {6, "\xe9", false},  {1, ESC + "0", true}, {1, "[\"0", false},
      {2, "\x80", true},       {3, "\xff", true},   {4, "\x81", true},    {5, "\xc3", true},
      {5, "a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.method) + ": " + c.text);
    Use(c.method);
    EXPECT_EQ(Wide_Char_IO::Is_Wide_Char_Start(c.text, 0), c.start);
  }
}

TEST_F(Wide_Chars, AnUnknownMethodIsAnInternalError) {
  // The nearest values on either side of the range 1 to 6.
  for (int method : {0, 7}) {
    Use(method);
    std::string buffer;
    EXPECT_THROW(Wide_Char_IO::Current_Method(), Types::Assert_Failure);
    // Even a plain letter is refused, so the method is checked for codes that would need no
    // encoding at all.
    EXPECT_THROW(Wide_Char_IO::Encode_Into_String('a', buffer), Types::Assert_Failure);
    EXPECT_THROW(Wide_Char_IO::Decode_In_String("a", 0), Types::Assert_Failure);
  }
}

}  // namespace
