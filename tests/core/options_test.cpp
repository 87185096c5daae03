// The option flags, the version, the debug flags, the style-check letters and the
// restriction identifiers: the small units that hold a run's settings.
#include "core/options.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/debug_switches.hpp"
#include "core/restriction_ids.hpp"
#include "core/stylesw.hpp"
#include "core/types.hpp"
#include "core/version_info.hpp"

namespace {

// The settings are read as they stand, with no reset first, so this test holds only while nothing
// earlier in the process has changed them. A test that alters one of these globals has to put it
// back.
TEST(Options, EveryFlagStartsAtItsInitialValue) {
  // Each value is copied into the table when the table is built. The name is there for the failure
  // message alone, since a failure inside the loop would otherwise not tell which flag is wrong.
  const struct {
    const char* name;
    bool value;
    bool initial;
  } flags[] = {
      {"Verbose_Flag", Options::Verbose_Flag, false},
      {"Quiet_Flag", Options::Quiet_Flag, false},
      {"Stop_After_Compile", Options::Stop_After_Compile, false},
      {"Show_Progress", Options::Show_Progress, false},
      {"Rebuild_All", Options::Rebuild_All, false},
      {"Continue_On_Error", Options::Continue_On_Error, false},
      {"Link_Following", Options::Link_Following, false},
      {"Brief_Messages", Options::Brief_Messages, false},
      {"Full_Listing", Options::Full_Listing, false},
      {"Full_Path_Messages", Options::Full_Path_Messages, false},
      {"Error_Prefix_Messages", Options::Error_Prefix_Messages, false},
      {"Look_In_Primary_Dir", Options::Look_In_Primary_Dir, true},
      {"Debug_Generated_Code", Options::Debug_Generated_Code, false},
      {"No_Default_Source_Dirs", Options::No_Default_Source_Dirs, false},
      {"No_Default_Object_Dirs", Options::No_Default_Object_Dirs, false},
      {"Runtime_Switch_Given", Options::Runtime_Switch_Given, false},
      {"Upper_Half_Encoding", Options::Upper_Half_Encoding, false},
      {"Warn_On_Obsolescent_Feature", Options::Warn_On_Obsolescent_Feature, false},
      {"Style_Check", Stylesw::Style_Check, false},
  };
  for (const auto& f : flags) EXPECT_EQ(f.value, f.initial) << f.name;
  // The settings from here on are numbers, an enumeration and optional paths, so they do not fit
  // the table of booleans and are compared one by one.
  EXPECT_EQ(Options::Message_Limit, 9999);
  EXPECT_EQ(static_cast<int>(Options::Warning_Mode), 1);
  EXPECT_EQ(Options::Table_Scale, 1);
  EXPECT_EQ(Options::Max_Line_Length, 255);
  EXPECT_EQ(Options::Wide_Character_Encoding_Method, 6);
  EXPECT_EQ(Options::Ada_Version, Options::Ada_Version_Kind::ADA_95);
  EXPECT_FALSE(Options::Runtime_Source_Path.has_value());
  EXPECT_FALSE(Options::Runtime_Object_Path.has_value());
  EXPECT_FALSE(Version_Info::Host_Is_OpenVMS);
}

TEST(Options, SetDefaultsKeepsTheBoundProgramNamesAndAVersionSizedBuffer) {
  Options::Set_Defaults();
  EXPECT_EQ(Options::Ada_Final_Name, "adafinal");
  EXPECT_EQ(Options::Ada_Init_Name, "adainit");
  EXPECT_EQ(Options::Ada_Main_Name, "ada_main");
  // Only the length is compared, not the contents: the version text "4.1.2" asks for a buffer of 5
  // characters.
  EXPECT_EQ(Options::Tree_Version_String.size(), Version_Info::Version_Text().size());
}

TEST(VersionInfo, VersionText) { EXPECT_EQ(Version_Info::Version_Text(), "4.1.2"); }

// Setting the flag of one character sets that flag alone; the three ranges of characters
// are 61 distinct flags in each table, and any other character stands for 'z'.
TEST(DebugSwitches, EachCharacterHasAFlagOfItsOwnAndOthersMeanZ) {
  // The characters come to 26 + 26 + 9 = 61. The digit '0' is left out because it has no flag of
  // its own; it serves below as one of the outside characters.
  std::string characters;
  for (char c = 'a'; c <= 'z'; ++c) characters += c;
  for (char c = 'A'; c <= 'Z'; ++c) characters += c;
  for (char c = '1'; c <= '9'; ++c) characters += c;
  // This ties the list built here to the size of the flag table, so a flag added to the table
  // without a character here stops the test before the loops.
  ASSERT_EQ(characters.size(), static_cast<std::size_t>(Debug_Switches::Flag_Count));
  for (char c : characters) {
    // Without the reset the flag of the previous round would still be set, and the comparison with
    // c == d would fail for it.
    Debug_Switches::Reset();
    Debug_Switches::Set_Flag(c, true);
    for (char d : characters) {
      EXPECT_EQ(Debug_Switches::Flag(d), c == d) << "set " << c << ", read " << d;
      // Set_Flag must leave the second table alone, for the character just set as well as for the
      // others.
      EXPECT_FALSE(Debug_Switches::Second_Flag(d));
    }
  }
  // '\xE9' is negative where char is signed and '\0' lies below all three ranges, so both would go
  // wrong if a character were used as a table index without a range check.
  for (char outside : {'0', '#', ' ', '\0', '\xE9'}) {
    Debug_Switches::Reset();
    // The second table is set first, while the first is still clear, so that the check of
    // Flag('z') shows the two tables to be separate.
    Debug_Switches::Set_Second_Flag(outside, true);
    EXPECT_TRUE(Debug_Switches::Second_Flag('z')) << static_cast<int>(outside);
    EXPECT_FALSE(Debug_Switches::Flag('z'));
    Debug_Switches::Set_Flag(outside, true);
    EXPECT_TRUE(Debug_Switches::Flag('z'));
    // Clearing through 'z' and reading through the outside character shows that both reach the
    // same flag, for reading as well as for writing.
    Debug_Switches::Set_Flag('z', false);
    EXPECT_FALSE(Debug_Switches::Flag(outside));
  }
}

// The style options are globals shared by the whole process. They are reset before each test so
// that it starts from nothing, and afterwards so that the letters or bad values it leaves do not
// reach tests outside this fixture.
class StyleOptions : public ::testing::Test {
 protected:
  void SetUp() override { Stylesw::Reset_Style_Options(); }
  void TearDown() override { Stylesw::Reset_Style_Options(); }
};

TEST_F(StyleOptions, DefaultsAndTheirText) {
  Stylesw::Set_Default_Style_Options();
  EXPECT_TRUE(Stylesw::Style_Check);
  EXPECT_EQ(Stylesw::Style_Check_Indentation, 3);
  EXPECT_TRUE(Stylesw::Style_Check_Attribute_Casing);
  EXPECT_TRUE(Stylesw::Style_Check_Keyword_Casing);
  EXPECT_FALSE(Stylesw::Style_Check_Line_Terminators);
  EXPECT_FALSE(Stylesw::Style_Check_Blank_Lines);
  EXPECT_TRUE(Stylesw::Style_Check_Max_Line_Length);
  EXPECT_EQ(Stylesw::Style_Max_Line_Length, 79);
  // The text opens with the indentation digit, then gives the letters in alphabetical order. The
  // line length takes the place of m as M79, between l and n.
  EXPECT_EQ(Stylesw::Style_Options_Text(), "3abcefhiklM79nprst");
}

TEST_F(StyleOptions, TextReadsBackToTheSameOptions) {
  // The sets cover no options at all, a line-length check asked for by plain m, numbers after L
  // and M, and the largest line length, 32767.
  const char* const letters[] = {"", "abcdefhiklmnoprstux", "9L12M200x", "d5L1", "M32767"};
  for (const char* l : letters) {
    Stylesw::Reset_Style_Options();
    ASSERT_TRUE(Stylesw::Set_Style_Options(l).Success) << l;
    const std::string text = Stylesw::Style_Options_Text();
    // The second reading has to rebuild every option from the text; without this reset, options
    // left from the first reading could hide a letter missing from the text.
    Stylesw::Reset_Style_Options();
    ASSERT_TRUE(Stylesw::Set_Style_Options(text).Success) << text;
    // Text is compared with text, not with the letters given, because the order and the spelling
    // of the input need not survive.
    EXPECT_EQ(Stylesw::Style_Options_Text(), text) << l;
  }
  Stylesw::Reset_Style_Options();
  // A blank between letters is accepted, and the order of the input is lost: the digit moves to
  // the front and the rest is sorted, so "xu2 L5a" comes back as "2aL5ux".
  Stylesw::Set_Style_Options("xu2 L5a");
  EXPECT_EQ(Stylesw::Style_Options_Text(), "2aL5ux");
}

// There is no reset between the calls, so each one works on what the last one left. That is how M0
// and L0 are seen to switch off a check that was on.
TEST_F(StyleOptions, NumbersAfterLAndM) {
  EXPECT_TRUE(Stylesw::Set_Style_Options("m").Success);
  EXPECT_TRUE(Stylesw::Style_Check_Max_Line_Length);
  EXPECT_TRUE(Stylesw::Set_Style_Options("M0").Success);  // switches the check off
  EXPECT_FALSE(Stylesw::Style_Check_Max_Line_Length);
  EXPECT_EQ(Stylesw::Style_Max_Line_Length, 0);
  // 32767 and 999 are the largest numbers taken after M and L. The test of failures gives one more
  // than each and expects a refusal.
  EXPECT_TRUE(Stylesw::Set_Style_Options("M32767").Success);
  EXPECT_EQ(Stylesw::Style_Max_Line_Length, 32767);
  EXPECT_TRUE(Stylesw::Set_Style_Options("L999").Success);
  EXPECT_TRUE(Stylesw::Style_Check_Max_Nesting_Level);
  EXPECT_EQ(Stylesw::Style_Max_Nesting_Level, 999);
  EXPECT_TRUE(Stylesw::Set_Style_Options("L0").Success);
  EXPECT_FALSE(Stylesw::Style_Check_Max_Nesting_Level);
}

// Positions count from 1, blanks included, so the '!' of "a b!" is at 4. A bad or missing number
// is reported at its letter, not at a digit: "abL1000" gives 3, the place of L.
TEST_F(StyleOptions, FailuresGiveThePositionAndKeepEarlierLetters) {
  const struct {
    const char* letters;
    int position;
  } failures[] = {
      {"L1000", 1},     {"abL1000", 3}, {"M32768", 1}, {"M99999999999", 1}, {"M", 1},
      {"ktL", 3},       {"Lx", 1},      {"abq", 3},    {"0", 1},            {"a b!", 4},
      {"3abcefhiklmnprstz", 17},
  };
  for (const auto& f : failures) {
    Stylesw::Reset_Style_Options();
    const Stylesw::Set_Result result = Stylesw::Set_Style_Options(f.letters);
    EXPECT_FALSE(result.Success) << f.letters;
    EXPECT_EQ(result.Error_Position, f.position) << f.letters;
    // Style_Check stays off after a failure even when good letters came before it, as in "abq".
    EXPECT_FALSE(Stylesw::Style_Check) << f.letters;
  }
  Stylesw::Reset_Style_Options();
  // Letters take effect as they are read: a and k are already on when L1000 is refused, the
  // nesting check is not switched on, and t is never reached.
  Stylesw::Set_Style_Options("akL1000t");
  EXPECT_TRUE(Stylesw::Style_Check_Attribute_Casing);
  EXPECT_TRUE(Stylesw::Style_Check_Keyword_Casing);
  EXPECT_FALSE(Stylesw::Style_Check_Max_Nesting_Level);
  EXPECT_FALSE(Stylesw::Style_Check_Tokens);
}

TEST_F(StyleOptions, NTurnsEverythingOffAndTheTextCatchesBadValues) {
  // N clears the indentation, letters and numbers before it, yet the call succeeds and leaves
  // Style_Check on. An empty text therefore does not mean that style checking is off.
  ASSERT_TRUE(Stylesw::Set_Style_Options("3abL4M100N").Success);
  EXPECT_EQ(Stylesw::Style_Options_Text(), "");
  EXPECT_TRUE(Stylesw::Style_Check);
  // Letters after N still count, so N can open a fresh list.
  ASSERT_TRUE(Stylesw::Set_Style_Options("Nt").Success);
  EXPECT_EQ(Stylesw::Style_Options_Text(), "t");

  // The fields are written directly because Set_Style_Options would refuse such numbers. The
  // length goes back to 0 before the indentation is spoiled, so that the second exception can come
  // only from the indentation of 10.
  Stylesw::Style_Max_Line_Length = 40000;
  EXPECT_THROW(Stylesw::Style_Options_Text(), Types::Assert_Failure);
  Stylesw::Style_Max_Line_Length = 0;
  Stylesw::Style_Check_Indentation = 10;
  EXPECT_THROW(Stylesw::Style_Options_Text(), Types::Assert_Failure);
}

using Restriction_Ids::Restriction_Id;

// The fixed positions catch an identifier added, removed or moved in the enumeration.
// NOT_A_RESTRICTION_ID has index 64, one past MAX_STORAGE_AT_BLOCKING at 63, and does not count as
// a parameter restriction.
TEST(RestrictionIds, OrderAndNames) {
  EXPECT_EQ(Restriction_Ids::Index_Of(Restriction_Id::SIMPLE_BARRIERS), 0);
  EXPECT_EQ(Restriction_Ids::Index_Of(Restriction_Id::NO_OBSOLESCENT_FEATURES), 56);
  EXPECT_EQ(Restriction_Ids::Index_Of(Restriction_Id::MAX_STORAGE_AT_BLOCKING), 63);
  EXPECT_EQ(Restriction_Ids::Index_Of(Restriction_Id::NOT_A_RESTRICTION_ID), 64);
  EXPECT_FALSE(Restriction_Ids::Is_Parameter_Restriction(Restriction_Id::NO_OBSOLESCENT_FEATURES));
  EXPECT_TRUE(Restriction_Ids::Is_Parameter_Restriction(Restriction_Id::MAX_PROTECTED_ENTRIES));
  EXPECT_FALSE(Restriction_Ids::Is_Parameter_Restriction(Restriction_Id::NOT_A_RESTRICTION_ID));
  EXPECT_EQ(Restriction_Ids::Restriction_Name(Restriction_Id::NO_TASKING), "NO_TASKING");
  EXPECT_EQ(Restriction_Ids::Restriction_Name(Restriction_Id::MAX_TASKS), "MAX_TASKS");
  // Each name must lead back to its own identifier, so two identifiers sharing a name, or a name
  // table out of step with the enumeration, would fail here.
  for (int i = 0; i < Restriction_Ids::Restriction_Count; ++i) {
    const auto r = static_cast<Restriction_Id>(i);
    EXPECT_EQ(Restriction_Ids::Restriction_Of_Name(Restriction_Ids::Restriction_Name(r)), r);
  }
  // Letter case does not matter when a name is looked up.
  EXPECT_EQ(Restriction_Ids::Restriction_Of_Name("No_Entry_Queue"), Restriction_Id::NO_ENTRY_QUEUE);
  EXPECT_EQ(Restriction_Ids::Restriction_Of_Name("No_Such_Thing"),
            Restriction_Id::NOT_A_RESTRICTION_ID);
  // The marker's own name gives the same answer as an unknown name, and a name one letter short,
  // such as NO_TASKIN, is not taken for NO_TASKING.
  EXPECT_EQ(Restriction_Ids::Restriction_Of_Name("NOT_A_RESTRICTION_ID"),
            Restriction_Id::NOT_A_RESTRICTION_ID);
  EXPECT_EQ(Restriction_Ids::Restriction_Of_Name("NO_TASKIN"), Restriction_Id::NOT_A_RESTRICTION_ID);
}

TEST(RestrictionIds, ProfilesAreFilledAtStartUp) {
  using Restriction_Ids::Profile;
  using Restriction_Ids::Profile_Name;
  const auto in = [](Profile_Name p, Restriction_Id r) {
    return Profile(p).Set[Restriction_Ids::Index_Of(r)];
  };
  // Values have an index of their own, Parameter_Index, while Set is indexed by Index_Of. Use this
  // only with parameter restrictions, as the MAX_ identifiers below are.
  const auto value = [](Profile_Name p, Restriction_Id r) {
    return Profile(p).Value[Restriction_Ids::Parameter_Index(r)];
  };
  // The test main has started the units once already; starting again fills the profiles
  // afresh, to the same contents.
  Restriction_Ids::Initialize();
  for (Profile_Name p : {Profile_Name::RAVENSCAR, Profile_Name::RESTRICTED}) {
    EXPECT_TRUE(in(p, Restriction_Id::NO_ABORT_STATEMENTS));
    EXPECT_TRUE(in(p, Restriction_Id::NO_TASK_HIERARCHY));
    EXPECT_TRUE(in(p, Restriction_Id::MAX_TASK_ENTRIES));
    // A limit of 0 is a real limit here, so a value alone cannot tell whether a restriction is
    // part of the profile; Set has to be asked as well.
    EXPECT_EQ(value(p, Restriction_Id::MAX_TASK_ENTRIES), 0);
    EXPECT_EQ(value(p, Restriction_Id::MAX_PROTECTED_ENTRIES), 1);
    EXPECT_FALSE(in(p, Restriction_Id::NO_TASKING));
    EXPECT_FALSE(in(p, Restriction_Id::MAX_TASKS));
  }
  EXPECT_TRUE(in(Profile_Name::RAVENSCAR, Restriction_Id::SIMPLE_BARRIERS));
  EXPECT_FALSE(in(Profile_Name::RESTRICTED, Restriction_Id::SIMPLE_BARRIERS));
  EXPECT_EQ(value(Profile_Name::RAVENSCAR, Restriction_Id::MAX_ENTRY_QUEUE_LENGTH), 1);
  EXPECT_TRUE(in(Profile_Name::RESTRICTED, Restriction_Id::NO_ENTRY_QUEUE));
}

}  // namespace
