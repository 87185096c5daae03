#include "core/namet.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/options.hpp"
#include "core/types.hpp"

namespace {

using Namet::Name_Ref;

class Names : public ::testing::Test {
 protected:
  void SetUp() override {
    // Initialize leaves the tables empty and Setup then enters the one-character names, so the
    // order matters. Without it, names from an earlier test would shift the references expected
    // here.
    Namet::Initialize();
    Namet::Setup();
  }
};

// The bucket of a text, as the find-or-add sees it.
int Bucket_Of(std::string_view Text) {
  // Hash_Buffer takes its text from the work buffer, so a call to this helper replaces whatever a
  // test had stored there.
  Namet::Name_Work_Buffer.Set(Text);
  return Namet::Hash_Buffer();
}

// Captures what the console writes, line by line, without the line terminators.
std::vector<std::string> Captured;
void Capture(std::string_view Line) {
  // Only one terminator is removed, so an empty output line is recorded as "" and not lost.
  if (!Line.empty() && Line.back() == '\n') Line.remove_suffix(1);
  Captured.emplace_back(Line);
}

// Adds console capture to the name table set-up. Tests that compare Captured must derive from this
// fixture.
class Output : public Names {
 protected:
  void SetUp() override {
    // The override hides the base version, so it has to be called explicitly or the name table
    // would not be set up.
    Names::SetUp();
    // Captured is global and would otherwise still hold lines of the previous test.
    Captured.clear();
    Console_Out::Initialize();
    Console_Out::Install_Output_Hook(Capture);
  }
  // Without this, later tests in the same program would keep writing into Captured.
  void TearDown() override { Console_Out::Remove_Output_Hook(); }
};

TEST_F(Names, SetupEntersTheOneCharacterNames) {
  EXPECT_EQ(Namet::Name_Count(), 256);
  EXPECT_EQ(Namet::Name_Entries.Last_Index(), Namet::First_Predefined_Name_Ref - 1);
  // Both ends of the byte range and a letter of either case; a reference is simply the first one
  // plus the character code.
  for (int code : {0, int{'a'}, int{'Z'}, 255}) {
    const Name_Ref n = Namet::First_Name_Ref + code;
    EXPECT_EQ(Namet::Name_Length(n), 1);
    EXPECT_EQ(Namet::Text_Of(n), std::string(1, static_cast<char>(code)));
  }
  // The characters are stored one after the other, each followed by its NUL.
  EXPECT_EQ(Namet::Name_Entries[Namet::First_Name_Ref].Char_Offset, -1);
  // Char_Offset is the index just before the first character. Name 0 has its character at 0 and
  // its NUL at 1, hence offset -1; name 1 has them at 2 and 3, hence offset 1. With two bytes for
  // each of 256 names the last index is 511.
  EXPECT_EQ(Namet::Name_Entries[Namet::First_Name_Ref + 1].Char_Offset, 1);
  EXPECT_EQ(Namet::Name_Chars[2], '\1');
  EXPECT_EQ(Namet::Name_Chars[3], '\0');
  EXPECT_EQ(Namet::Name_Chars.Last_Index(), 511);
}

TEST_F(Names, OneCharacterTextNeedsNoEntry) {
  // The code of 'a' is 97, so this literal fixes First_Name_Ref at 300000002. A shift of the
  // reference range fails here even if the named constants move together.
  EXPECT_EQ(Namet::Intern("a"), 300000099);
  EXPECT_EQ(Namet::Intern(std::string(1, '\xff')), Namet::First_Name_Ref + 255);
  EXPECT_EQ(Namet::Name_Count(), 256);
}

// Texts that differ only in case are separate names. Entering "Abc" between the two lookups of
// "abc" shows that a new entry does not disturb an older one.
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
  Namet::Link_Chains();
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
  // Where a text repeats one letter, the case fixes the sum of those weights, not which position
  // has which. Seven times 'a' has weights adding up to 687, so 687 * 97 = 66639 and the bucket is
  // 1103.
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
  // The X stands at position 4, which is weighed, so the bucket must move. This guards against a
  // hash that passes the equalities by ignoring too much.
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
  Namet::Link_Chains();
  EXPECT_EQ(Namet::Name_Hash_Buckets[bucket], a);
  EXPECT_EQ(Namet::Name_Entries[a].Chain_Next, b);
  EXPECT_EQ(Namet::Name_Entries[b].Chain_Next, c);
  EXPECT_EQ(Namet::Name_Entries[c].Chain_Next, Namet::Null_Name_Ref);
  EXPECT_EQ(Namet::Intern(second), b);
  EXPECT_EQ(Namet::Intern(third), c);
  EXPECT_EQ(Namet::Intern(first), a);
}

// Paths that differ only where the bucket hash does not look share one long chain; every
// one is still found again, the chain keeps them in entry order, and a new start forgets
// them all.
TEST_F(Names, ManyNamesOfOneBucketAreFoundAndChainedInEntryOrder) {
  const auto path = [](int K) {
    std::string text = "/work/tree/p0000/src/p0000_0.c";  // 30 characters
    const std::string digits = std::to_string(10000 + K).substr(1);
    text.replace(12, 4, digits);  // positions 13 .. 16, none of which the bucket weighs
    return text;
  };
  const int bucket = Bucket_Of(path(0));
  std::vector<Name_Ref> refs;
  for (int k = 0; k < 10000; ++k) {
    ASSERT_EQ(Bucket_Of(path(k)), bucket);
    refs.push_back(Namet::Intern(path(k)));
  }
  Namet::Link_Chains();
  Name_Ref n = Namet::Name_Hash_Buckets[bucket];
  for (int k = 0; k < 10000; ++k) {
    ASSERT_EQ(n, refs[k]);
    ASSERT_EQ(Namet::Intern(path(k)), refs[k]);
    n = Namet::Name_Entries[n].Chain_Next;
  }
  EXPECT_EQ(n, Namet::Null_Name_Ref);

  Namet::Setup();
  const Name_Ref again = Namet::Intern(path(5));
  EXPECT_EQ(again, Namet::First_Predefined_Name_Ref);
  Namet::Link_Chains();
  EXPECT_EQ(Namet::Name_Hash_Buckets[bucket], again);
  EXPECT_EQ(Namet::Name_Entries[again].Chain_Next, Namet::Null_Name_Ref);
}

// Texts of every length up to a few words, each also with one character changed at its
// start, in its middle, and at its end (where the last characters are read once more with
// those before them), and with a NUL added: every one is a name of its own, found again
// under its own reference.
TEST_F(Names, TextsThatDifferInOneCharacterAreNamesOfTheirOwn) {
  std::vector<std::string> texts;
  // Starts at 2 because one-character texts are answered without a new entry. Up to 26 the letters
  // within a text are distinct.
  for (std::size_t length = 2; length <= 26; ++length) {
    std::string text;
    for (std::size_t k = 0; k < length; ++k) text += static_cast<char>('a' + k % 26);
    texts.push_back(text);
    // For length 2 the middle and the end are both index 1, so the same changed text is added
    // twice. That is why the comparison below skips equal texts.
    for (std::size_t at : {std::size_t{0}, length / 2, length - 1}) {
      std::string changed = text;
      changed[at] = 'Z';
      texts.push_back(changed);
    }
    // Appends a real NUL character that counts in the length. Stored characters are followed by a
    // NUL anyway, so only the length tells this text from the one without it.
    texts.push_back(text + '\0');
  }
  std::vector<Name_Ref> refs;
  // Everything is entered before the first repeated lookup, so each search runs with all the
  // similar texts present.
  for (const std::string& text : texts) refs.push_back(Namet::Intern(text));
  for (std::size_t k = 0; k < texts.size(); ++k) {
    EXPECT_EQ(Namet::Intern(texts[k]), refs[k]) << texts[k];
    EXPECT_EQ(Namet::Text_Of(refs[k]), texts[k]);
    for (std::size_t j = 0; j < k; ++j) {
      if (texts[j] != texts[k]) {
        EXPECT_NE(refs[j], refs[k]) << texts[j] << " / " << texts[k];
      }
    }
  }
}

TEST_F(Names, EnterUniqueIsNeverFound) {
  const Name_Ref interned = Namet::Intern("main.o");
  Namet::Name_Work_Buffer.Set("main.o");
  const Name_Ref unique = Namet::Enter_Unique();
  EXPECT_NE(unique, interned);
  EXPECT_EQ(Namet::Text_Of(unique), "main.o");
  Namet::Link_Chains();
  EXPECT_EQ(Namet::Name_Entries[unique].Chain_Next, Namet::Null_Name_Ref);
  EXPECT_EQ(Namet::Name_Entries[interned].Chain_Next, Namet::Null_Name_Ref);
  EXPECT_EQ(Namet::Intern("main.o"), interned);

  // A text entered only uniquely is interned afresh.
  Namet::Name_Work_Buffer.Set("other");
  const Name_Ref lone = Namet::Enter_Unique();
  EXPECT_NE(Namet::Intern("other"), lone);
}

// The chains are linked when they are read, as linking each name at once would have left
// them: in entry order, with the unique entries made between the names in no chain, and a
// second reading adding only what came since.
TEST_F(Names, ChainsReadLateHoldTheNamesInEntryOrder) {
  const std::string first = "abcdefghijkl1nopq";  // one bucket: they differ where the hash
  const std::string second = "abcdefghijkl2nopq";  // does not look
  const std::string third = "abcdefghijkl3nopq";
  const int bucket = Bucket_Of(first);
  ASSERT_EQ(Bucket_Of(second), bucket);
  ASSERT_EQ(Bucket_Of(third), bucket);
  const Name_Ref a = Namet::Intern(first);
  Namet::Name_Work_Buffer.Set(first);
  const Name_Ref unique = Namet::Enter_Unique();
  const Name_Ref b = Namet::Intern(second);
  Namet::Link_Chains();
  EXPECT_EQ(Namet::Name_Hash_Buckets[bucket], a);
  EXPECT_EQ(Namet::Name_Entries[a].Chain_Next, b);
  EXPECT_EQ(Namet::Name_Entries[b].Chain_Next, Namet::Null_Name_Ref);
  EXPECT_EQ(Namet::Name_Entries[unique].Chain_Next, Namet::Null_Name_Ref);
  const Name_Ref c = Namet::Intern(third);
  EXPECT_EQ(Namet::Intern(second), b);
  Namet::Link_Chains();
  EXPECT_EQ(Namet::Name_Entries[b].Chain_Next, c);
  EXPECT_EQ(Namet::Name_Entries[c].Chain_Next, Namet::Null_Name_Ref);
  Namet::Link_Chains();
  EXPECT_EQ(Namet::Name_Entries[c].Chain_Next, Namet::Null_Name_Ref);
}

TEST_F(Names, ReferencesOutsideTheTableAreInternalErrors) {
  // One past the last entry, the nearest invalid reference above the range; the others in the list
  // lie below it.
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

// Tags belong to one entry: setting them on one name leaves the other at its initial 0. Resetting
// clears both kinds for the whole table but does not remove names.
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
  // The older text is longer than the name, so a fetch that copied the characters without setting
  // the length would leave a visible tail.
  Namet::Name_Work_Buffer.Set("a much longer text than the name");
  Namet::Fetch_Into_Buffer(n);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "source.adb");
  // A part of the buffer's own text may be set back into it.
  Namet::Name_Work_Buffer.Set(Namet::Name_Work_Buffer.Text().substr(7));
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "adb");
}

// Appends extend the text and do not replace it. Zero must still give one digit, and 4294967295 is
// the largest 32-bit unsigned value, with ten digits.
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

// Text beyond Max_Buffer_Length is dropped silently, without an error, by Set as well as by the
// various appends. A caller that needs the whole text has to watch the length itself.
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
  // Two places are free, so 'a' and 'b' are kept and 'c' is dropped.
  Namet::Buffer_Append_Name(n);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), full.substr(2) + "ab");
}

// Max_Buffer_Length itself is still a valid name length; the limit is inclusive.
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

// Lower-case letters and digits stand for themselves. Other codes take the shortest form that
// holds them, with lower-case hexadecimal digits: U and two up to 0xFF, W and four up to 0xFFFF,
// WW and eight above. So 'A', which is 0x41, becomes "U41", and 0x100 is the first to need W.
TEST_F(Names, EncodedCharacterCodes) {
  const Encoded_Case cases[] = {
      {'a', "a"},          {'z', "z"},         {'0', "0"},        {'9', "9"},
      {'A', "U41"},        {'_', "U5f"},       {0, "U00"},        {0xE9, "Ue9"},
      {0xFF, "Uff"},       {0x100, "W0100"},   {0x3C0, "W03c0"},  {0xFFFF, "Wffff"},
      {0x10000, "WW00010000"}, {0x7FFFFFFF, "WW7fffffff"},
  };
  for (const Encoded_Case& c : cases) {
    SCOPED_TRACE(c.encoded);
    // The leading "x" tells the two calls apart: the append keeps it, while loading a literal name
    // replaces the buffer and starts with "Q".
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
  // Stands for a name shorter than two characters. A one-character name gives two NULs as well,
  // not its single character and a NUL.
  const std::array<char, 2> nul = {'\0', '\0'};
  EXPECT_EQ(Namet::Last_Two_Chars(Namet::Intern("main.c")), (std::array<char, 2>{'.', 'c'}));
  EXPECT_EQ(Namet::Last_Two_Chars(Namet::Intern("x")), nul);
  EXPECT_EQ(Namet::Last_Two_Chars(Namet::Intern("")), nul);
}

// Empty references write nothing, so a caller need not test for them, but a reference past the
// last entry is still an internal error.
TEST_F(Output, OutputNameWritesTheTextOrNothing) {
  const Name_Ref n = Namet::Intern("prj.vok");
  Namet::Output_Name(Namet::Null_Name_Ref);
  Namet::Output_Name(Namet::Erroneous_Name_Ref);
  Namet::Output_Name(0);  // every reference below the first entry is empty
  Namet::Output_Name(n);
  Console_Out::Put_Char('|');
  Namet::Output_Name_Line(n);
  Namet::Output_Name_Line(Namet::Null_Name_Ref);
  // The hook receives completed lines, so the two outputs and the bar arrive as one. The line form
  // ends the line even for an empty reference, which gives the second, empty entry.
  EXPECT_EQ(Captured, (std::vector<std::string>{"prj.vok|prj.vok", ""}));
  EXPECT_THROW(Namet::Output_Name(Namet::Name_Entries.Last_Index() + 1), Types::Assert_Failure);
}

TEST_F(Names, TablesGrowAndKeepEveryName) {
  std::vector<Name_Ref> refs;
  for (int k = 0; k < 20000; ++k) refs.push_back(Namet::Intern("name_" + std::to_string(k)));
  // Length is the allocated size, which starts at 6000 entries. Exceeding it shows that the table
  // was enlarged while names were being added.
  EXPECT_GT(Namet::Name_Entries.Length(), 6000);
  for (int k = 0; k < 20000; ++k) {
    ASSERT_EQ(refs[k], Namet::First_Predefined_Name_Ref + k);
    ASSERT_EQ(Namet::Intern("name_" + std::to_string(k)), refs[k]);
    ASSERT_EQ(Namet::Text_Of(refs[k]), "name_" + std::to_string(k));
  }
  // The last entry's characters and NUL end the character table.
  const Namet::Name_Table_Entry& last = Namet::Name_Entries[refs.back()];
  // The text fills Char_Offset + 1 to Char_Offset + Length, and the NUL takes the next place.
  // Nothing may be stored beyond it.
  EXPECT_EQ(last.Char_Offset + last.Length + 1, Namet::Name_Chars.Last_Index());
}

struct Text_Case {
  const char* stored;
  const char* shown;
};

// Stores a text under its own entry and applies Fetch to it.
template <typename Fetch>
std::string Fetched(std::string_view Stored, Fetch F) {
  Namet::Name_Work_Buffer.Set(Stored);
  const Name_Ref n = Namet::Enter_Unique();
  Namet::Name_Work_Buffer.Set("garbage left in the buffer");
  F(n);
  return std::string(Namet::Name_Work_Buffer.Text());
}

// A capital opens an encoding only if the exact number of lower-case hexadecimal digits follows;
// otherwise it is copied as it stands. Bracketed codes are written in upper case with four, six or
// eight digits, so the eight stored digits of 0001f600 shrink to 01F600. "QU27" gives three
// apostrophes because 0x27 is itself an apostrophe between the two quotes.
TEST_F(Names, DecodedForms) {
  const Text_Case cases[] = {
      {"abc", "abc"},
      {"", ""},
      {"U", "U"},
      {"xU", "xU"},                        // a coding letter in last position only
      {"Ue9", "\xe9"},                     // a Latin-1 letter, as one byte
      {"pkgUe9Uc9", "pkg\xe9\xc9"},
      {"W03c0", "[\"03C0\"]"},             // wide codes take the encoding in force
      {"aWW0001f600b", "a[\"01F600\"]b"},
      {"WW7fffffff", "[\"7FFFFFFF\"]"},
      {"Qa", "'a'"},
      {"QU27", "'''"},
      {"QW03c0", "'[\"03C0\"]'"},
      {"Oadd", "\"+\""},
      {"Osubtract", "\"-\""},
      {"Oexpon", "\"**\""},
      {"Oge", "\">=\""},
      {"Ole", "\"<=\""},
      {"One", "\"/=\""},
      {"Oconcat", "\"&\""},
      {"Oand", "\"and\""},
      {"Oabs", "\"abs\""},
      {"Oxor", "\"xor\""},
      {"Omod", "\"mod\""},
      {"Oand_then", "\"and\"_then"},       // only the lower-case run is consumed
      // Letters that open no valid encoding stand as they are.
      {"Oqq", "Oqq"},
      {"Oa", "Oa"},
      {"OAbc", "OAbc"},
      {"O_x", "O_x"},
      {"U4g", "U4g"},
      {"U4", "U4"},
      {"UAB", "UAB"},
      {"U_a1", "U_a1"},
      {"WabcX", "WabcX"},
      {"WW12", "WW12"},
      {"WWzz", "WWzz"},
      {"WW03c0", "W[\"03C0\"]"},           // too few digits for WW: the first W stands
      {"U4G1", "U4G1"},                    // the digits are lower case
  };
  for (const Text_Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(Fetched(c.stored, Namet::Fetch_Decoded), c.shown);
  }
}

// With the option on, a code from U is also written in the chosen encoding and no longer as a
// single byte. The first two results are UTF-8: 0xE9 gives C3 A9 and 0x3C0 gives CF 80.
TEST_F(Names, UpperHalfEncodingWritesByteCodesInTheEncoding) {
  Options::Upper_Half_Encoding = true;
  Options::Wide_Character_Encoding_Method = 5;
  EXPECT_EQ(Fetched("aUe9", Namet::Fetch_Decoded), "a\xc3\xa9");
  EXPECT_EQ(Fetched("W03c0", Namet::Fetch_Decoded), "\xcf\x80");
  // A code that the encoding cannot represent stays encoded instead of ending the run.
  Options::Wide_Character_Encoding_Method = 1;
  EXPECT_EQ(Fetched("xWW0001f600", Namet::Fetch_Decoded), "xWW0001f600");
}

TEST_F(Names, DecodingDropsWhatExceedsTheBuffer) {
  std::string stored;
  for (int k = 0; k < 3000; ++k) stored += "W03c0";  // 15000 characters, 24000 decoded
  const std::string shown = Fetched(stored, Namet::Fetch_Decoded);
  ASSERT_EQ(shown.size(), static_cast<std::size_t>(Namet::Max_Buffer_Length));
  // Sixteen characters are two complete bracketed codes of eight, so the front of the text is
  // intact and the excess is lost at the end.
  EXPECT_EQ(shown.substr(0, 16), "[\"03C0\"][\"03C0\"]");
}

// Endings are removed before the qualifier: "a__b__1" first loses "__1" and then "a__", leaving
// "b", whereas cutting at the last double underline first would leave "1". A final X goes too,
// alone or followed by letters such as b, n and p, but not when nothing would remain: "X" and "Xb"
// stay.
TEST_F(Names, PlainDecodedForms) {
  const Text_Case cases[] = {
      {"lib__unit", "unit"},
      {"name__2", "name"},
      {"valueX", "value"},
      {"main.c", "main.c"},
      {"a__b__c", "c"},
      {"x__1", "x"},
      {"Uc9", "\xc9"},
      {"a__b__1", "b"},
      {"valueXbnp", "value"},
      {"valueXa", "valueXa"},
      {"X", "X"},
      {"Xb", "Xb"},
      {"obj$1", "obj"},
      {"p__q$3", "q"},
      {"pkg__Qa", "'a'"},                  // a character literal is kept whole
      {"pkg__QU5f", "'_'"},
      {"pkg__Oqq", "Oqq"},
      {"pkg__Oadd", "\"+\""},
      {"abc", "abc"},
      {"", ""},
  };
  for (const Text_Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(Fetched(c.stored, Namet::Fetch_Plain_Decoded), c.shown);
  }
  // Without decoding the encoded forms stay.
  EXPECT_EQ(Fetched("lib__Ue9X", Namet::Fetch_Plain), "Ue9");
}

// U, W and WW codes keep their stored digits, in number and in case, so Ue9 gives two digits and
// WW gives eight. Operators and character literals come out as in the decoded form, which is why
// the code inside the quotes has upper-case digits.
TEST_F(Names, BracketedForms) {
  const Text_Case cases[] = {
      {"aUe9", "a[\"e9\"]"},
      {"W03c0x", "[\"03c0\"]x"},
      {"WW0001f600", "[\"0001f600\"]"},
      {"UAB", "UAB"},
      {"plain", "plain"},
      {"Oadd", "\"+\""},
      {"QW03c0", "'[\"03C0\"]'"},
  };
  for (const Text_Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(Fetched(c.stored, Namet::Fetch_Bracketed), c.shown);
  }
}

// Only the part after the last double underline is judged. It is internal if it starts or ends
// with an underline or holds a capital other than O, Q, U, W and X. In "A___b" the last pair is
// the second and third underline, leaving "b"; splitting at the first pair would leave "_b" and
// wrongly report an internal name.
TEST_F(Names, InternalNames) {
  struct Case {
    const char* text;
    bool internal;
  };
  const Case cases[] = {
      {"_abc", true},   {"abc_", true},   {"abc", false},     {"xTb", true},
      {"abcX", false},  {"aUe9", false},  {"aOQUWX", false},  {"ada__Foo", true},
      {"A__b", false},  {"A___b", false}, {"", false},        {"Main", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Namet::Name_Work_Buffer.Set(c.text);
    const Name_Ref n = Namet::Enter_Unique();
    EXPECT_EQ(Namet::Is_Internal_Name(n), c.internal);
    // Filled again so that the second query does not depend on what the first one left in the
    // buffer.
    Namet::Name_Work_Buffer.Set(c.text);
    EXPECT_EQ(Namet::Is_Internal_Name_In_Buffer(), c.internal);
  }
}

TEST_F(Output, OutputDecodedName) {
  const Name_Ref n = Namet::Intern("pkgUe9");
  Namet::Output_Decoded_Name(n);
  Namet::Output_Decoded_Name(Namet::Null_Name_Ref);
  Namet::Output_Decoded_Name(Namet::Null_Name_Ref - 1);
  // Output_Decoded_Name does not end the line, so nothing would be captured without this call.
  Console_Out::End_Line();
  EXPECT_EQ(Captured, (std::vector<std::string>{"pkg\xe9"}));
}

// A locked table still accepts a fixed reserve: 100 entries and 5000 characters. The names n0 to
// n99 need only 390 characters with their NULs, so the entries run out first and the 101st name
// fails. After unlocking, names can be added again and those taken from the reserve keep their
// references.
TEST_F(Names, LockedTablesTakeOnlyTheirReserve) {
  const std::int32_t count = Namet::Name_Count();
  Namet::Lock();
  EXPECT_EQ(Namet::Name_Count(), count);
  EXPECT_EQ(Namet::Name_Entries.Max(), Namet::Name_Entries.Last_Index() + 100);
  EXPECT_EQ(Namet::Name_Chars.Max(), Namet::Name_Chars.Last_Index() + 5000);
  for (int k = 0; k < 100; ++k) Namet::Intern("n" + std::to_string(k));
  EXPECT_THROW(Namet::Intern("one more"), Types::Assert_Failure);
  Namet::Unlock();
  const Name_Ref later = Namet::Intern("after unlock");
  EXPECT_EQ(Namet::Text_Of(later), "after unlock");
  EXPECT_EQ(Namet::Intern("n42"), Namet::First_Predefined_Name_Ref + 42);
}

TEST_F(Output, HashStatisticsOnlyUnderTheirFlag) {
  Namet::Intern("abcdefghijklm");
  Namet::Intern("abcdefghijklz");
  Namet::Intern("ab");
  Namet::Write_Hash_Statistics();
  EXPECT_TRUE(Captured.empty());

  Debug_Switches::Set_Flag('h', true);
  Namet::Write_Hash_Statistics();
  const int shared = Bucket_Of("abcdefghijklm");
  const int single = Bucket_Of("ab");
  // Bucket lines are expected in ascending order of bucket, so the list below is right only if
  // "ab" comes first.
  ASSERT_LT(single, shared);
  // 4094 empty chains and two used ones make 4096, so the one-character names are in no chain. A
  // chain of two costs 1 + 2 probes and a chain of one costs 1, so the average is 4 / 3, shown as
  // 1.3.
  EXPECT_EQ(Captured, (std::vector<std::string>{
                          "Hash_Table (" + std::to_string(single) + ") has 1 entries",
                          "Hash_Table (" + std::to_string(shared) + ") has 2 entries",
                          "Number of hash chains of length  0 = 4094",
                          "Number of hash chains of length  1 = 1",
                          "Number of hash chains of length  2 = 1",
                          "Average number of probes for lookup = 1.3",
                      }));
}

// Chain lengths that do not occur get no line, which leaves four: the bucket itself, the empty
// chains, the group of 50 or more, and the average. Finding 60 names in one chain takes 1 + 2 +
// ... + 60 = 1830 probes, and 1830 / 60 = 30.5.
TEST_F(Output, HashStatisticsCountLongChainsTogether) {
  Debug_Switches::Set_Flag('h', true);
  // Texts that differ only at an unhashed position share one bucket.
  for (int k = 0; k < 60; ++k) {
    std::string text = "aaaaaaaaaaaaaa";
    text[1] = static_cast<char>('A' + k);
    Namet::Intern(text);
  }
  Namet::Write_Hash_Statistics();
  ASSERT_EQ(Captured.size(), 4u);
  EXPECT_EQ(Captured[1], "Number of hash chains of length  0 = 4095");
  EXPECT_EQ(Captured[2], "Number of hash chains of length 50 or greater = 1");
  EXPECT_EQ(Captured[3], "Average number of probes for lookup = 30.5");
}

// Uses no fixture, because Names would already have called Setup and the state between the two
// calls could not be seen.
TEST(Names_Start, InitializeEmptiesTheTables) {
  Namet::Initialize();
  // In an empty table the last index lies just below the first entry, which for the characters is
  // -1. The space is already allocated, as the two lengths show.
  EXPECT_EQ(Namet::Name_Entries.Last_Index(), Namet::Erroneous_Name_Ref);
  EXPECT_EQ(Namet::Name_Chars.Last_Index(), -1);
  EXPECT_EQ(Namet::Name_Entries.Length(), 6000);
  EXPECT_EQ(Namet::Name_Chars.Length(), 50000);
  // A second set-up starts over with an empty table.
  Namet::Setup();
  Namet::Intern("first");
  Namet::Setup();
  EXPECT_EQ(Namet::Name_Count(), 256);
  // "first" had this reference before the second Setup. Handing it out again means that references
  // from before a set-up must not be kept.
  EXPECT_EQ(Namet::Intern("second"), Namet::First_Predefined_Name_Ref);
}

// A set-up clears only what was used since the last one; whatever was used, no name of
// before is found afterwards, with the index at its start size or grown.
TEST(Names_Start, ASetUpForgetsEveryNameHoweverManyWereEntered) {
  for (const int count : {3, 9000}) {
    SCOPED_TRACE(count);
    Namet::Setup();
    std::vector<std::string> texts;
    for (int i = 0; i < count; ++i) texts.push_back("name_" + std::to_string(i));
    for (const std::string& text : texts) Namet::Intern(text);
    Namet::Name_Work_Buffer.Set("unique");
    Namet::Enter_Unique();
    Namet::Setup();
    EXPECT_EQ(std::count(Namet::Name_Hash_Buckets.begin(), Namet::Name_Hash_Buckets.end(),
                         Namet::Null_Name_Ref),
              Namet::Hash_Bucket_Count);
    Name_Ref expected = Namet::First_Predefined_Name_Ref;
    for (const std::string& text : texts) ASSERT_EQ(Namet::Intern(text), expected++) << text;
  }
}

// The state that interning leaves, to compare a restored table with.
struct Table_State {
  std::vector<std::tuple<std::int32_t, std::int16_t, Name_Ref>> Entries;
  std::string Chars;
  std::vector<Name_Ref> Buckets;
  bool operator==(const Table_State&) const = default;
};

Table_State State_Now() {
  Namet::Link_Chains();
  Table_State state;
  for (Name_Ref n = Namet::First_Name_Ref; n <= Namet::Name_Entries.Last_Index(); ++n) {
    const Namet::Name_Table_Entry& e = Namet::Name_Entries[n];
    state.Entries.emplace_back(e.Char_Offset, e.Length, e.Chain_Next);
  }
  state.Chars.assign(&Namet::Name_Chars[0], Namet::Name_Chars.Last_Index() + 1);
  state.Buckets.assign(Namet::Name_Hash_Buckets.begin(), Namet::Name_Hash_Buckets.end());
  return state;
}

TEST(Names_Start, RestoredNamesAreTheNamesInterned) {
  // Two texts of one bucket (they differ only where the hash does not look), and the
  // empty text.
  const std::vector<std::string> texts = {"alpha", "abcdefghijklXnopq", "abcdefghijklYnopq", "",
                                          "omega"};
  Namet::Setup();
  for (const std::string& text : texts) Namet::Intern(text);
  const Table_State interned = State_Now();
  const std::optional<Namet::Saved_Names> saved = Namet::Save_Names_Since_Setup();
  ASSERT_TRUE(saved.has_value());

  // Only into a table that holds the one-character names and nothing more.
  Namet::Setup();
  Namet::Intern("early");
  EXPECT_FALSE(Namet::Restore_Names(*saved));
  Namet::Initialize();
  EXPECT_FALSE(Namet::Restore_Names(*saved));

  Namet::Setup();
  ASSERT_TRUE(Namet::Restore_Names(*saved));
  EXPECT_EQ(State_Now(), interned);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "omega");
  Name_Ref expected = Namet::First_Predefined_Name_Ref;
  for (const std::string& text : texts) EXPECT_EQ(Namet::Intern(text), expected++) << text;
  // A new name of the same bucket comes after the restored ones in their chain.
  const Name_Ref added = Namet::Intern("abcdefghijklZnopq");
  EXPECT_EQ(added, expected);
  Namet::Link_Chains();
  const Name_Ref x = Namet::First_Predefined_Name_Ref + 1;
  EXPECT_EQ(Namet::Name_Entries[x].Chain_Next, x + 1);
  EXPECT_EQ(Namet::Name_Entries[x + 1].Chain_Next, added);
}

// Announcing texts ahead of their interning leaves the tables and the buffer as they were,
// whether the text is new, known, of one character or empty.
TEST(Names_Start, AnnouncingATextChangesNothing) {
  Namet::Setup();
  const Name_Ref known = Namet::Intern("known");
  Namet::Name_Work_Buffer.Set("held");
  const Table_State before = State_Now();
  for (const std::string_view text : {"known", "not_yet_entered", "x", ""}) {
    Namet::Announce(text);
  }
  EXPECT_EQ(State_Now(), before);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "held");
  EXPECT_EQ(Namet::Intern("known"), known);
  EXPECT_EQ(Namet::Intern("not_yet_entered"), known + 1);
}

// An announced text interns as the text itself does, and leaves the buffer holding it: a
// known and a new name, one of one character, the empty text, and one longer than the
// buffer, which both cut to the buffer's length.
TEST(Names_Start, AnAnnouncedTextInternsAsTheTextItself) {
  const std::string too_long(Namet::Max_Buffer_Length + 5, 'q');
  const std::string known = "known";
  const std::string fresh = "fresh_name";
  const std::string one = "x";
  const std::string empty;
  Namet::Setup();
  const Name_Ref known_ref = Namet::Intern(known);
  std::vector<Name_Ref> announced;
  std::vector<std::string> buffers;
  for (const std::string* text : {&known, &fresh, &one, &empty, &too_long}) {
    announced.push_back(Namet::Intern(Namet::Announce(*text)));
    buffers.emplace_back(Namet::Name_Work_Buffer.Text());
  }
  const Table_State after_announced = State_Now();
  // Each is found again under the text itself.
  std::size_t again = 0;
  for (const std::string* text : {&known, &fresh, &one, &empty, &too_long}) {
    EXPECT_EQ(Namet::Intern(*text), announced[again]) << again;
    ++again;
  }
  EXPECT_EQ(State_Now(), after_announced);
  Namet::Setup();
  EXPECT_EQ(Namet::Intern(known), known_ref);
  std::size_t k = 0;
  for (const std::string* text : {&known, &fresh, &one, &empty, &too_long}) {
    EXPECT_EQ(Namet::Intern(*text), announced[k]) << k;
    EXPECT_EQ(Namet::Name_Work_Buffer.Text(), buffers[k]) << k;
    ++k;
  }
  EXPECT_EQ(State_Now(), after_announced);
  EXPECT_EQ(buffers.back().size(), static_cast<std::size_t>(Namet::Max_Buffer_Length));
}

// Entering announced texts without the buffer makes the tables that interning them makes,
// with the same references, and leaves the buffer as it was: a known and a new name, one
// of one character, the empty text, and one longer than the buffer, cut to its length.
TEST(Names_Start, AnAnnouncedTextEnteredWithoutTheBufferIsInternedAsItself) {
  const std::string too_long(Namet::Max_Buffer_Length + 5, 'q');
  const std::vector<std::string> texts = {"known", "fresh_name", "x", "", too_long, "fresh_name"};
  Namet::Setup();
  Namet::Intern("known");
  std::vector<Name_Ref> interned;
  for (const std::string& text : texts) interned.push_back(Namet::Intern(text));
  const Table_State by_intern = State_Now();

  Namet::Setup();
  Namet::Intern("known");
  Namet::Name_Work_Buffer.Set("held");
  for (std::size_t k = 0; k < texts.size(); ++k) {
    EXPECT_EQ(Namet::Enter_Announced(Namet::Announce(texts[k])), interned[k]) << k;
    EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "held") << k;
  }
  EXPECT_EQ(State_Now(), by_intern);
  EXPECT_EQ(Namet::Intern(too_long), interned[4]);
}

// Two texts announced together, which differ only in their last character, carry the
// hashes that each gets announced alone: at every length around the eight characters that
// the hash reads at a time, and beyond the buffer's length, where both are cut.
TEST(Names_Start, TwoTextsAnnouncedTogetherCarryTheHashesOfEachAlone) {
  std::vector<std::string> stems;
  for (std::size_t length = 0; length <= 34; ++length) {
    std::string stem;
    for (std::size_t k = 0; k < length; ++k) stem += static_cast<char>('a' + k % 26);
    stems.push_back(stem);
  }
  stems.push_back(std::string(Namet::Max_Buffer_Length + 3, 'q'));
  Namet::Setup();
  for (const std::string& stem : stems) {
    const std::string object = stem + ".o";
    const std::string dep = stem + ".d";
    const auto both = Namet::Announce_Both(object, dep);
    SCOPED_TRACE(stem.size());
    EXPECT_EQ(both[0].Text, object);
    EXPECT_EQ(both[1].Text, dep);
    EXPECT_EQ(both[0].Hash, Namet::Announce(object).Hash);
    EXPECT_EQ(both[1].Hash, Namet::Announce(dep).Hash);
    if (dep.size() <= static_cast<std::size_t>(Namet::Max_Buffer_Length)) {
      EXPECT_NE(both[0].Hash, both[1].Hash);
    }
  }
}

TEST(Names_Start, NothingIsSavedOnceAnEntryOutsideTheIndexWasMade) {
  Namet::Setup();
  Namet::Intern("alpha");
  Namet::Name_Work_Buffer.Set("beta");
  Namet::Enter_Unique();
  EXPECT_FALSE(Namet::Save_Names_Since_Setup().has_value());
  Namet::Initialize();
  EXPECT_FALSE(Namet::Save_Names_Since_Setup().has_value());
}

}  // namespace
