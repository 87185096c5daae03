#include "core/namet.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/types.hpp"

namespace {

using Namet::Name_Ref;

class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    Namet::Initialize();
    Namet::Setup();
  }
};

// The bucket of a text, as the find-or-add sees it.
int Bucket_Of(std::string_view Text) {
  Namet::Name_Work_Buffer.Set(Text);
  return Namet::Hash_Buffer();
}

// Captures what the console writes, line by line, without the line terminators.
std::vector<std::string> Captured;
void Capture(std::string_view Line) {
  if (!Line.empty() && Line.back() == '\n') Line.remove_suffix(1);
  Captured.emplace_back(Line);
}

class Output : public Names {
 protected:
  void SetUp() override {
    Names::SetUp();
    Captured.clear();
    Console_Out::Reset_For_Test();
    Console_Out::Install_Output_Hook(Capture);
  }
  void TearDown() override { Console_Out::Remove_Output_Hook(); }
};

TEST_F(Names, SetupEntersTheOneCharacterNames) {
  EXPECT_EQ(Namet::Name_Count(), 256);
  EXPECT_EQ(Namet::Name_Entries.Last_Index(), Namet::First_Predefined_Name_Ref - 1);
  for (int code : {0, int{'a'}, int{'Z'}, 255}) {
    const Name_Ref n = Namet::First_Name_Ref + code;
    EXPECT_EQ(Namet::Name_Length(n), 1);
    EXPECT_EQ(Namet::Text_Of(n), std::string(1, static_cast<char>(code)));
  }
  // The characters are stored one after the other, each followed by its NUL.
  EXPECT_EQ(Namet::Name_Entries[Namet::First_Name_Ref].Char_Offset, -1);
  EXPECT_EQ(Namet::Name_Entries[Namet::First_Name_Ref + 1].Char_Offset, 1);
  EXPECT_EQ(Namet::Name_Chars[2], '\1');
  EXPECT_EQ(Namet::Name_Chars[3], '\0');
  EXPECT_EQ(Namet::Name_Chars.Last_Index(), 511);
}

TEST_F(Names, OneCharacterTextNeedsNoEntry) {
  EXPECT_EQ(Namet::Intern("a"), 300000099);
  EXPECT_EQ(Namet::Intern(std::string(1, '\xff')), Namet::First_Name_Ref + 255);
  EXPECT_EQ(Namet::Name_Count(), 256);
}

TEST_F(Names, InterningFindsEqualTextsAndKeepsCase) {
  const Name_Ref abc = Namet::Intern("abc");
  EXPECT_EQ(abc, Namet::First_Predefined_Name_Ref);
  const Name_Ref upper = Namet::Intern("Abc");
  EXPECT_EQ(upper, abc + 1);
  EXPECT_EQ(Namet::Intern("abc"), abc);
  EXPECT_EQ(Namet::Intern("Abc"), upper);
  EXPECT_EQ(Namet::Text_Of(upper), "Abc");
  // Each entry's text is followed by a NUL, so it can be handed on as a C string.
  const Namet::Name_Table_Entry& e = Namet::Name_Entries[upper];
  EXPECT_STREQ(&Namet::Name_Chars[e.Char_Offset + 1], "Abc");
  EXPECT_EQ(e.Tag_Byte, 0);
  EXPECT_EQ(e.Tag_Int, 0);
}

TEST_F(Names, EmptyTextIsEnteredOnceInBucketZero) {
  EXPECT_EQ(Bucket_Of(""), 0);
  const Name_Ref empty = Namet::Intern("");
  EXPECT_EQ(Namet::Name_Length(empty), 0);
  EXPECT_EQ(Namet::Name_Hash_Buckets[0], empty);
  EXPECT_EQ(Namet::Intern(""), empty);
  EXPECT_EQ(Namet::Name_Count(), 257);
}

// Hand-computed sums of the weighting, one text per length group.
struct Hash_Case {
  const char* text;
  int bucket;
};

TEST_F(Names, HashWeightsByLength) {
  const Hash_Case cases[] = {
      {"a", 97},
      {"ab", (64 * 97 + 98) & 0xFFF},
      {"abc", (256 * 97 + 98 + 16 * 99) & 0xFFF},
      {"abcd", (512 * 97 + 64 * 98 + 8 * 99 + 100) & 0xFFF},
      {"abcde", (128 * 97 + 98 + 32 * 99 + 1024 * 100 + 8 * 101) & 0xFFF},
      {"abcdef", (256 * 97 + 16 * 98 + 99 + 64 * 100 + 1024 * 101 + 4 * 102) & 0xFFF},
      {"aaaaaaa", ((32 + 8 + 128 + 512 + 4 + 1 + 2) * 97) & 0xFFF},
      {"aaaaaaaa", ((128 + 512 + 32 + 2 + 16 + 4 + 8 + 1) * 97) & 0xFFF},
      {"aaaaaaaaa", ((512 + 2048 + 128 + 32 + 4 + 2 + 8 + 16 + 1) * 97) & 0xFFF},
      {"aaaaaaaaaa", ((512 + 256 + 64 + 32 + 4 + 8 + 2 + 128 + 16 + 1) * 97) & 0xFFF},
      {"aaaaaaaaaab", ((512 + 8 + 32 + 2 + 1024 + 256 + 64 + 16 + 128 + 4) * 97 + 98) & 0xFFF},
      {"aaaaaaaaaaab",
       ((256 + 1024 + 2048 + 64 + 512 + 128 + 8 + 32 + 4 + 2 + 16) * 97 + 98) & 0xFFF},
      // 13 characters: odd positions 1 .. 11 and even positions 2 .. 12; the 13th is ignored.
      {"bacaaaaaaaaaz", (2048 * 98 + 1024 * 97 + 512 * 99 + (256 + 128 + 64 + 32 + 16 + 8 + 4 +
                                                             2 + 1) * 97) & 0xFFF},
  };
  for (const Hash_Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Bucket_Of(c.text), c.bucket);
  }
}

TEST_F(Names, LongNamesHashOnlyTwelvePositions) {
  // Length 14: positions 1, 3, .., 11 and 4, 6, .., 14 count; 2 and 13 do not.
  EXPECT_EQ(Bucket_Of("aXaaaaaaaaaaYa"), Bucket_Of("aaaaaaaaaaaaaa"));
  EXPECT_NE(Bucket_Of("aaaXaaaaaaaaaa"), Bucket_Of("aaaaaaaaaaaaaa"));
  // Length 13: the last character does not count.
  EXPECT_EQ(Bucket_Of("abcdefghijklm"), Bucket_Of("abcdefghijklz"));
}

TEST_F(Names, CollidingTextsShareABucketInEntryOrder) {
  const std::string first = "abcdefghijklm";
  const std::string second = "abcdefghijklz";
  const std::string third = "abcdefghijkl_";
  const Name_Ref a = Namet::Intern(first);
  const Name_Ref b = Namet::Intern(second);
  const Name_Ref c = Namet::Intern(third);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  const int bucket = Bucket_Of(first);
  EXPECT_EQ(Namet::Name_Hash_Buckets[bucket], a);
  EXPECT_EQ(Namet::Name_Entries[a].Chain_Next, b);
  EXPECT_EQ(Namet::Name_Entries[b].Chain_Next, c);
  EXPECT_EQ(Namet::Name_Entries[c].Chain_Next, Namet::Null_Name_Ref);
  EXPECT_EQ(Namet::Intern(second), b);
  EXPECT_EQ(Namet::Intern(third), c);
  EXPECT_EQ(Namet::Intern(first), a);
}

TEST_F(Names, EnterUniqueIsNeverFound) {
  const Name_Ref interned = Namet::Intern("main.o");
  Namet::Name_Work_Buffer.Set("main.o");
  const Name_Ref unique = Namet::Enter_Unique();
  EXPECT_NE(unique, interned);
  EXPECT_EQ(Namet::Text_Of(unique), "main.o");
  EXPECT_EQ(Namet::Name_Entries[unique].Chain_Next, Namet::Null_Name_Ref);
  EXPECT_EQ(Namet::Name_Entries[interned].Chain_Next, Namet::Null_Name_Ref);
  EXPECT_EQ(Namet::Intern("main.o"), interned);

  // A text entered only uniquely is interned afresh.
  Namet::Name_Work_Buffer.Set("other");
  const Name_Ref lone = Namet::Enter_Unique();
  EXPECT_NE(Namet::Intern("other"), lone);
}

TEST_F(Names, ReferencesOutsideTheTableAreInternalErrors) {
  const Name_Ref past_end = Namet::Name_Entries.Last_Index() + 1;
  for (Name_Ref bad : {Namet::Null_Name_Ref, Namet::Erroneous_Name_Ref, past_end, 0}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(Namet::Fetch_Into_Buffer(bad), Types::Assert_Failure);
    EXPECT_THROW(Namet::Text_Of(bad), Types::Assert_Failure);
    EXPECT_THROW(Namet::Tag_Byte_Of(bad), Types::Assert_Failure);
    EXPECT_THROW(Namet::Set_Tag_Int(bad, 1), Types::Assert_Failure);
    EXPECT_THROW(Namet::Buffer_Append_Name(bad), Types::Assert_Failure);
  }
}

TEST_F(Names, TagsAreKeptPerName) {
  const Name_Ref n = Namet::Intern("project");
  const Name_Ref m = Namet::Intern("extends");
  Namet::Set_Tag_Byte(n, 42);
  Namet::Set_Tag_Int(m, -7);
  EXPECT_EQ(Namet::Tag_Byte_Of(n), 42);
  EXPECT_EQ(Namet::Tag_Byte_Of(m), 0);
  EXPECT_EQ(Namet::Tag_Int_Of(m), -7);
  Namet::Reset_All_Tags();
  EXPECT_EQ(Namet::Tag_Byte_Of(n), 0);
  EXPECT_EQ(Namet::Tag_Int_Of(m), 0);
}

TEST_F(Names, FetchReplacesTheBuffer) {
  const Name_Ref n = Namet::Intern("source.adb");
  Namet::Name_Work_Buffer.Set("a much longer text than the name");
  Namet::Fetch_Into_Buffer(n);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "source.adb");
}

TEST_F(Names, BufferAppends) {
  const Name_Ref n = Namet::Intern("lib");
  Namet::Name_Work_Buffer.Set("");
  Namet::Buffer_Append_Name(n);
  Namet::Buffer_Append_Char('_');
  Namet::Buffer_Append_Number(0);
  Namet::Buffer_Append_Text(".");
  Namet::Buffer_Append_Number(4294967295u);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "lib_0.4294967295");
}

TEST_F(Names, FullBufferDropsAppendedCharacters) {
  const std::string full(Namet::Max_Buffer_Length, 'x');
  Namet::Name_Work_Buffer.Set(full + "yz");
  EXPECT_EQ(Namet::Name_Work_Buffer.Length, Namet::Max_Buffer_Length);
  const Name_Ref n = Namet::Intern("abc");
  Namet::Name_Work_Buffer.Set(full);
  Namet::Buffer_Append_Char('y');
  Namet::Buffer_Append_Text("yy");
  Namet::Buffer_Append_Number(12);
  Namet::Buffer_Append_Name(n);
  Namet::Buffer_Append_Encoded(0x3C0);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), full);

  // Appending a name near the end keeps what fits.
  Namet::Name_Work_Buffer.Set(full.substr(2));
  Namet::Buffer_Append_Name(n);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), full.substr(2) + "ab");
}

TEST_F(Names, LongestNameRoundTrips) {
  const std::string longest(Namet::Max_Buffer_Length, 'q');
  const Name_Ref n = Namet::Intern(longest);
  EXPECT_EQ(Namet::Name_Length(n), Namet::Max_Buffer_Length);
  EXPECT_EQ(Namet::Intern(longest), n);
  EXPECT_EQ(Namet::Text_Of(n), longest);
}

struct Encoded_Case {
  Types::Code_Point code;
  const char* encoded;
};

TEST_F(Names, EncodedCharacterCodes) {
  const Encoded_Case cases[] = {
      {'a', "a"},          {'z', "z"},         {'0', "0"},        {'9', "9"},
      {'A', "U41"},        {'_', "U5f"},       {0, "U00"},        {0xE9, "Ue9"},
      {0xFF, "Uff"},       {0x100, "W0100"},   {0x3C0, "W03c0"},  {0xFFFF, "Wffff"},
      {0x10000, "WW00010000"}, {0x7FFFFFFF, "WW7fffffff"},
  };
  for (const Encoded_Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    Namet::Name_Work_Buffer.Set("x");
    Namet::Buffer_Append_Encoded(c.code);
    EXPECT_EQ(Namet::Name_Work_Buffer.Text(), std::string("x") + c.encoded);
    Namet::Load_Char_Literal_Name(c.code);
    EXPECT_EQ(Namet::Name_Work_Buffer.Text(), std::string("Q") + c.encoded);
  }
}

TEST_F(Names, SmallQueries) {
  EXPECT_TRUE(Namet::Is_Operator_Name(Namet::Intern("Oadd")));
  EXPECT_FALSE(Namet::Is_Operator_Name(Namet::Intern("add")));
  EXPECT_FALSE(Namet::Is_Operator_Name(Namet::Intern("")));
  const std::array<char, 2> nul = {'\0', '\0'};
  EXPECT_EQ(Namet::Last_Two_Chars(Namet::Intern("main.c")), (std::array<char, 2>{'.', 'c'}));
  EXPECT_EQ(Namet::Last_Two_Chars(Namet::Intern("x")), nul);
  EXPECT_EQ(Namet::Last_Two_Chars(Namet::Intern("")), nul);
}

TEST_F(Output, OutputNameWritesTheTextOrNothing) {
  const Name_Ref n = Namet::Intern("prj.vok");
  Namet::Output_Name(Namet::Null_Name_Ref);
  Namet::Output_Name(Namet::Erroneous_Name_Ref);
  Namet::Output_Name(n);
  Console_Out::Put_Char('|');
  Namet::Output_Name_Line(n);
  Namet::Output_Name_Line(Namet::Null_Name_Ref);
  EXPECT_EQ(Captured, (std::vector<std::string>{"prj.vok|prj.vok", ""}));
  EXPECT_THROW(Namet::Output_Name(Namet::Name_Entries.Last_Index() + 1), Types::Assert_Failure);
}

TEST_F(Names, TablesGrowAndKeepEveryName) {
  std::vector<Name_Ref> refs;
  for (int k = 0; k < 20000; ++k) refs.push_back(Namet::Intern("name_" + std::to_string(k)));
  EXPECT_GT(Namet::Name_Entries.Length(), 6000);
  for (int k = 0; k < 20000; ++k) {
    ASSERT_EQ(refs[k], Namet::First_Predefined_Name_Ref + k);
    ASSERT_EQ(Namet::Intern("name_" + std::to_string(k)), refs[k]);
    ASSERT_EQ(Namet::Text_Of(refs[k]), "name_" + std::to_string(k));
  }
  // The last entry's characters and NUL end the character table.
  const Namet::Name_Table_Entry& last = Namet::Name_Entries[refs.back()];
  EXPECT_EQ(last.Char_Offset + last.Length + 1, Namet::Name_Chars.Last_Index());
}

TEST(Names_Start, InitializeEmptiesTheTables) {
  Namet::Initialize();
  EXPECT_EQ(Namet::Name_Entries.Last_Index(), Namet::Erroneous_Name_Ref);
  EXPECT_EQ(Namet::Name_Chars.Last_Index(), -1);
  EXPECT_EQ(Namet::Name_Entries.Length(), 6000);
  EXPECT_EQ(Namet::Name_Chars.Length(), 50000);
  // A second set-up starts over with an empty table.
  Namet::Setup();
  Namet::Intern("first");
  Namet::Setup();
  EXPECT_EQ(Namet::Name_Count(), 256);
  EXPECT_EQ(Namet::Intern("second"), Namet::First_Predefined_Name_Ref);
}

}  // namespace
