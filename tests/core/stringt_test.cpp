/*
 * Exercises the string table by building strings through its open, add and close calls and reading
 * them back code by code. A string reference is an index into Strings, whose entry marks a run of
 * codes in the shared String_Chars table. Many tests therefore check raw indexes as well as
 * contents, to show when codes are shared, copied or taken back. Other tests move strings to and
 * from the global name buffer, or catch console output through a hook. The tables are global, so
 * the fixture initializes them before each test, and the literal references and indexes count from
 * that fresh state.
 */
#include "core/stringt.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"

namespace {

using Stringt::String_Ref;
using Types::Assert_Failure;
using Types::Code_Point;

// Grows with each hook call, because Capture appends; Output_Of clears it before a new writer
// runs.
std::string Captured;

void Capture(std::string_view Text) { Captured += Text; }

class Stringt_Test : public ::testing::Test {
 protected:
  // Empties both tables, so the first string of a test gets reference 400000001 and code index 0.
  // The name buffer is global too, and its length is zeroed so that no text carries over from an
  // earlier test.
  void SetUp() override {
    Stringt::Initialize();
    Namet::Name_Work_Buffer.Length = 0;
  }

  // Takes codes one by one, so it can build strings with codes above 255, which the text overload
  // cannot express.
  static String_Ref Make(const std::vector<Code_Point>& Codes) {
    Stringt::Open_String();
    for (Code_Point c : Codes) Stringt::Add_Code(c);
    return Stringt::Close_String();
  }

  static String_Ref Make(std::string_view Text) {
    Stringt::Open_String();
    Stringt::Add_Text(Text);
    return Stringt::Close_String();
  }

  // Positions in a string run from 1 to its length, so an empty string yields an empty vector.
  static std::vector<Code_Point> Codes_Of(String_Ref S) {
    std::vector<Code_Point> codes;
    for (int i = 1; i <= Stringt::Length_Of(S); ++i) codes.push_back(Stringt::Code_At(S, i));
    return codes;
  }

  // The cast keeps one byte per code, so strings with codes above 255 must be compared through
  // Codes_Of instead.
  static std::string Text_Of(String_Ref S) {
    std::string text;
    for (Code_Point c : Codes_Of(S)) text += static_cast<char>(c);
    return text;
  }

  // What a console writer puts out, as one line without its line feed.
  template <typename Writer>
  static std::string Output_Of(Writer Write) {
    Console_Out::Initialize();
    Captured.clear();
    Console_Out::Install_Output_Hook(Capture);
    Write();
    // End_Line must come while the hook is still installed: it supplies the final line feed that
    // the substr below cuts off.
    Console_Out::End_Line();
    Console_Out::Remove_Output_Hook();
    return Captured.substr(0, Captured.size() - 1);
  }
};

TEST_F(Stringt_Test, TablesStartEmptyWithTheirFirstIndexes) {
  EXPECT_EQ(Stringt::Strings.First(), 400000001);
  // An empty table ends one below its first index, here at 400000000, which is also the null
  // reference.
  EXPECT_EQ(Stringt::Strings.Last_Index(), Stringt::Null_String_Ref);
  EXPECT_EQ(Stringt::Strings.Length(), 500);
  EXPECT_EQ(Stringt::String_Chars.First(), 0);
  EXPECT_EQ(Stringt::String_Chars.Last_Index(), -1);
  EXPECT_EQ(Stringt::String_Chars.Length(), 2500);
}

TEST_F(Stringt_Test, StringsAreNumberedInOpeningOrderWithContiguousCodes) {
  const String_Ref first = Make("abc");
  EXPECT_EQ(first, 400000001);
  EXPECT_EQ(Stringt::Strings[first].First_Code, 0);
  const String_Ref empty = Make("");
  EXPECT_EQ(empty, 400000002);
  EXPECT_EQ(Stringt::Length_Of(empty), 0);
  EXPECT_EQ(Stringt::Strings[empty].First_Code, 3);  // the next free index
  const String_Ref wide = Make({'x', 960, 0x10FFFF});
  EXPECT_EQ(wide, 400000003);
  // The empty string used no code, so this one starts at index 3 as well.
  EXPECT_EQ(Stringt::Strings[wide].First_Code, 3);
  EXPECT_EQ(Codes_Of(wide), (std::vector<Code_Point>{'x', 960, 0x10FFFF}));
  EXPECT_EQ(Text_Of(first), "abc");
  // Three codes of the first string and three of the last fill indexes 0 to 5.
  EXPECT_EQ(Stringt::String_Chars.Last_Index(), 5);
}

TEST_F(Stringt_Test, DroppingCodes) {
  Stringt::Open_String();
  Stringt::Add_Code('q');
  Stringt::Drop_Last_Code();
  const String_Ref s = Stringt::Close_String();
  EXPECT_EQ(Stringt::Length_Of(s), 0);
  // The dropped code leaves the character table too, not just the string's length.
  EXPECT_EQ(Stringt::String_Chars.Last_Index(), -1);

  Stringt::Open_String();
  Stringt::Add_Text("ab\"");
  Stringt::Drop_Last_Code();
  EXPECT_EQ(Text_Of(Stringt::Close_String()), "ab");
}

TEST_F(Stringt_Test, BadReferencesAndPositionsAreInternalErrors) {
  EXPECT_THROW(Stringt::Length_Of(400000001), Assert_Failure);  // nothing opened yet
  const String_Ref s = Make("ab");
  EXPECT_EQ(Stringt::Code_At(s, 2), static_cast<Code_Point>('b'));
  EXPECT_THROW(Stringt::Code_At(s, 0), Assert_Failure);
  EXPECT_THROW(Stringt::Code_At(s, 3), Assert_Failure);
  EXPECT_THROW(Stringt::Code_At(Stringt::Null_String_Ref, 1), Assert_Failure);
  // s is the last string, so s + 1 is the nearest reference that names nothing.
  EXPECT_THROW(Stringt::Code_At(s + 1, 1), Assert_Failure);
  EXPECT_THROW(Stringt::Length_Of(Stringt::Null_String_Ref), Assert_Failure);
  EXPECT_THROW(Stringt::Same_Contents(s, s + 1), Assert_Failure);
  EXPECT_THROW(Stringt::Load_Into_Name_Buffer(0), Assert_Failure);
  EXPECT_THROW(Stringt::Open_String_Copy(s + 1), Assert_Failure);
}

TEST_F(Stringt_Test, BuildingWithoutAnOpenStringIsAnInternalError) {
  EXPECT_THROW(Stringt::Add_Code('a'), Assert_Failure);
  EXPECT_THROW(Stringt::Drop_Last_Code(), Assert_Failure);
  // The refused calls must leave the character table as it was.
  EXPECT_EQ(Stringt::String_Chars.Last_Index(), -1);
  Stringt::Open_String();
  EXPECT_THROW(Stringt::Drop_Last_Code(), Assert_Failure);  // the open string is empty
  // The refused drop does no harm to the open string, which still closes as the first reference.
  EXPECT_EQ(Stringt::Close_String(), 400000001);
}

TEST_F(Stringt_Test, AppendingCharactersTextsStringsAndIntegers) {
  const String_Ref word = Make("xy");
  Stringt::Open_String();
  Stringt::Add_Char(static_cast<char>(0xE9));  // an upper-half character is its own code
  Stringt::Add_String(word);
  Stringt::Add_Text("-");
  // The smallest 32-bit integer has no positive counterpart, so its image cannot be made by simply
  // negating it.
  Stringt::Add_Integer(-2147483648);
  const String_Ref s = Stringt::Close_String();
  // Where char is signed, 0xE9 is -23; the code must come out as 233 and not as a sign-extended
  // value.
  EXPECT_EQ(Stringt::Code_At(s, 1), 233u);
  EXPECT_EQ(Text_Of(s).substr(1), "xy--2147483648");

  // Closing does not end building: additions still go to the last string. Here it is also the
  // source, so its length must be taken before the first code is added. The 1 + 2 + 1 + 11 = 15
  // codes become 30.
  Stringt::Add_String(s);  // the open string doubles
  EXPECT_EQ(Stringt::Length_Of(s), 30);
  // The second half starts at offset 15 with code 233 again, so the text from 16 on matches the 14
  // characters after the first.
  EXPECT_EQ(Text_Of(s).substr(16), Text_Of(s).substr(1, 14));
}

TEST_F(Stringt_Test, IntegerImages) {
  const struct {
    std::int32_t n;
    const char* image;
  } cases[] = {{0, "0"}, {7, "7"}, {-7, "-7"}, {2147483647, "2147483647"},
               {-2147483648, "-2147483648"}};
  for (const auto& c : cases) {
    Stringt::Open_String();
    Stringt::Add_Integer(c.n);
    EXPECT_EQ(Text_Of(Stringt::Close_String()), c.image);
  }
}

// When the source is the last string, its codes already end the character table, so the copy can
// point at the same run and still be extended.
TEST_F(Stringt_Test, CopyOfTheLastStringSharesItsCodes) {
  const String_Ref original = Make("abc");
  const std::int32_t chars_before = Stringt::String_Chars.Last_Index();
  Stringt::Open_String_Copy(original);
  const String_Ref copy = Stringt::Close_String();
  EXPECT_EQ(Stringt::Strings[copy].First_Code, Stringt::Strings[original].First_Code);
  EXPECT_EQ(Stringt::String_Chars.Last_Index(), chars_before);
  EXPECT_TRUE(Stringt::Same_Contents(original, copy));

  // The new code goes to index 3, right behind the shared run. Only the copy's length grows, so
  // the original still ends after "abc".
  Stringt::Add_Code('d');
  EXPECT_EQ(Text_Of(copy), "abcd");
  EXPECT_EQ(Text_Of(original), "abc");
}

TEST_F(Stringt_Test, CopyOfAnEarlierStringCopiesItsCodes) {
  const String_Ref original = Make("abc");
  Make("zz");
  Stringt::Open_String_Copy(original);
  const String_Ref copy = Stringt::Close_String();
  // "abc" holds indexes 0 to 2 and "zz" 3 and 4. A string's codes must be contiguous and new ones
  // go at the end, so the copy needs its own run, 5 to 7.
  EXPECT_EQ(Stringt::Strings[copy].First_Code, 5);
  EXPECT_EQ(Text_Of(copy), "abc");
  EXPECT_EQ(Stringt::String_Chars.Last_Index(), 7);
}

TEST_F(Stringt_Test, DroppingASharedCodeLeavesTheOriginalIntact) {
  const String_Ref original = Make("abc");
  Stringt::Open_String_Copy(original);
  // The last code, at index 2, belongs to both strings here. Giving that index back would let the
  // 'X' below overwrite the original's 'c'.
  Stringt::Drop_Last_Code();
  Stringt::Add_Code('X');
  const String_Ref copy = Stringt::Close_String();
  EXPECT_EQ(Text_Of(copy), "abX");
  EXPECT_EQ(Text_Of(original), "abc");
  // A further string must not land on codes that either of the two still uses.
  Make("next");
  EXPECT_EQ(Text_Of(original), "abc");
  EXPECT_EQ(Text_Of(copy), "abX");
}

TEST_F(Stringt_Test, DroppingAfterAnEmptyStringDoesNotUnshare) {
  Make("ab");
  const String_Ref empty = Make("");
  Stringt::Open_String();
  Stringt::Add_Code('c');
  Stringt::Drop_Last_Code();
  // The empty string and the one opened after it both start at index 2. An equal start alone is
  // not sharing, since the empty string owns no code, so the drop simply frees index 2 and leaves
  // "ab" at 0 and 1.
  EXPECT_EQ(Stringt::String_Chars.Last_Index(), 1);
  EXPECT_EQ(Stringt::Length_Of(empty), 0);
}

TEST_F(Stringt_Test, SameContents) {
  const String_Ref abc = Make("abc");
  const String_Ref abc2 = Make("abc");
  const String_Ref abd = Make("abd");
  const String_Ref ab = Make("ab");
  const String_Ref e1 = Make("");
  const String_Ref e2 = Make("");
  const String_Ref wide1 = Make({'a', 960});
  // 960 and 1216 agree in their low byte, so a comparison of single bytes would wrongly find these
  // two equal.
  const String_Ref wide2 = Make({'a', 960 + 256});
  EXPECT_TRUE(Stringt::Same_Contents(abc, abc2));
  EXPECT_TRUE(Stringt::Same_Contents(abc, abc));
  EXPECT_FALSE(Stringt::Same_Contents(abc, abd));
  EXPECT_FALSE(Stringt::Same_Contents(abc, ab));
  EXPECT_TRUE(Stringt::Same_Contents(e1, e2));
  EXPECT_FALSE(Stringt::Same_Contents(e1, ab));
  EXPECT_FALSE(Stringt::Same_Contents(wide1, wide2));
}

TEST_F(Stringt_Test, NameBufferLoadsAndAppends) {
  Namet::Name_Work_Buffer.Set("old text");
  const String_Ref s = Make("src/main.c");
  // Loading replaces the old text, while appending below continues after the current length.
  Stringt::Load_Into_Name_Buffer(s);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "src/main.c");
  Stringt::Append_To_Name_Buffer(Make({'_', 0xFF}));
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "src/main.c_\xFF");
  Stringt::Load_Into_Name_Buffer(Make(""));
  EXPECT_EQ(Namet::Name_Work_Buffer.Length, 0);
}

TEST_F(Stringt_Test, WideCodeInTheNameBufferIsAnInternalError) {
  // 256 is the smallest code that does not fit one character of the buffer; 255 is accepted in the
  // test above.
  const String_Ref s = Make({'a', 256});
  EXPECT_THROW(Stringt::Load_Into_Name_Buffer(s), Assert_Failure);
  Namet::Name_Work_Buffer.Set("x");
  EXPECT_THROW(Stringt::Append_To_Name_Buffer(Make({300})), Assert_Failure);
  try {
    Stringt::Load_Into_Name_Buffer(Make({'[', 0x3C0, ']'}));
    FAIL() << "no exception";
  } catch (const Types::Named_Exception& e) {
    EXPECT_EQ(e.Name(), "SYSTEM.ASSERTIONS.ASSERT_FAILURE");
  }
}

TEST_F(Stringt_Test, NameBufferTakesAtMostItsCapacity) {
  const std::string long_text(Namet::Max_Buffer_Length + 10, 'k');
  // Text beyond the capacity is cut off without an error.
  Stringt::Load_Into_Name_Buffer(Make(long_text));
  EXPECT_EQ(Namet::Name_Work_Buffer.Length, Namet::Max_Buffer_Length);

  // Two places are left for three characters, so "xy" goes in and 'z' is lost.
  Namet::Name_Work_Buffer.Set(std::string(Namet::Max_Buffer_Length - 2, 'k'));
  Stringt::Append_To_Name_Buffer(Make("xyz"));
  EXPECT_EQ(Namet::Name_Work_Buffer.Length, Namet::Max_Buffer_Length);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text().substr(Namet::Max_Buffer_Length - 3), "kxy");
}

TEST_F(Stringt_Test, StringFromTheNameBuffer) {
  Namet::Name_Work_Buffer.Set("Caf\xE9");
  // Takes the first reference and must leave the name buffer untouched, so the string made from
  // the buffer is the second.
  Make("before");
  const String_Ref s = Stringt::Make_From_Name_Buffer();
  EXPECT_EQ(s, 400000002);
  EXPECT_EQ(Codes_Of(s), (std::vector<Code_Point>{'C', 'a', 'f', 0xE9}));
}

TEST_F(Stringt_Test, CodeOutput) {
  // Codes from space to tilde print as themselves, others as bracketed hexadecimal in two, four,
  // six or eight digits, whichever is the shortest that holds the code. The cases sit on both
  // sides of each change: 0xFFFF takes four digits and 0x10000 six.
  const struct {
    Code_Point code;
    const char* output;
  } cases[] = {
      {'A', "A"},          {' ', " "},          {'~', "~"},
      {'"', "\""},         {10, "[\"0a\"]"},    {0, "[\"00\"]"},
      {31, "[\"1f\"]"},    {127, "[\"7f\"]"},   {233, "[\"e9\"]"},
      {300, "[\"012c\"]"}, {0xFFFF, "[\"ffff\"]"}, {0x10000, "[\"010000\"]"},
      {0xFFFFFF, "[\"ffffff\"]"}, {0x1000000, "[\"01000000\"]"}, {0x7FFFFFFF, "[\"7fffffff\"]"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.code);
    EXPECT_EQ(Output_Of([&] { Stringt::Put_Code(c.code); }), c.output);
  }
}

TEST_F(Stringt_Test, StringOutput) {
  const String_Ref quote = Make("\"");
  const String_Ref mixed = Make({'a', '"', 'b', 960, '\n'});
  const String_Ref empty = Make("");
  // A quote inside a string is doubled, so a lone one prints as four with the enclosing pair.
  // Put_Code itself prints it once.
  EXPECT_EQ(Output_Of([&] { Stringt::Put_String(quote); }), "\"\"\"\"");
  EXPECT_EQ(Output_Of([&] { Stringt::Put_String(mixed); }), "\"a\"\"b[\"03c0\"][\"0a\"]\"");
  EXPECT_EQ(Output_Of([&] { Stringt::Put_String(empty); }), "\"\"");
  // The null reference is accepted for output, unlike a reference beyond the last string.
  EXPECT_EQ(Output_Of([] { Stringt::Put_String(Stringt::Null_String_Ref); }), "no string");
  EXPECT_THROW(Stringt::Put_String(empty + 1), Assert_Failure);
}

TEST_F(Stringt_Test, LockTrimsAndForbidsGrowth) {
  const String_Ref s = Make("abc");
  Stringt::Lock();
  EXPECT_TRUE(Stringt::Strings.Locked());
  EXPECT_TRUE(Stringt::String_Chars.Locked());
  // Locking cuts the storage from 500 entries and 2500 codes to what is in use, so opening one
  // more string would need the growth that a lock forbids.
  EXPECT_EQ(Stringt::Strings.Length(), 1);
  EXPECT_EQ(Stringt::String_Chars.Length(), 3);
  EXPECT_EQ(Text_Of(s), "abc");
  EXPECT_THROW(Stringt::Open_String(), Assert_Failure);
}

TEST_F(Stringt_Test, LockedTablesGrowAgainAfterReset) {
  Make("abc");
  Stringt::Lock();
  // Reset lifts the lock as well as emptying the tables, so numbering and code indexes start over.
  Stringt::Reset();
  EXPECT_FALSE(Stringt::Strings.Locked());
  EXPECT_EQ(Make("z"), 400000001);
  EXPECT_EQ(Stringt::Strings[400000001].First_Code, 0);
}

TEST_F(Stringt_Test, GrowsBeyondTheInitialLengths) {
  std::vector<String_Ref> refs;
  // The 1200 strings hold 7290 codes in all, so both tables must outgrow their initial storage.
  for (int k = 0; k < 1200; ++k) refs.push_back(Make(std::to_string(k) + "..."));
  EXPECT_GT(Stringt::Strings.Length(), 500);
  EXPECT_GT(Stringt::String_Chars.Length(), 2500);
  // The first string was written before any growth, so it shows that contents survive the move to
  // larger storage.
  EXPECT_EQ(Text_Of(refs[0]), "0...");
  EXPECT_EQ(Text_Of(refs[1199]), "1199...");
}

}  // namespace
