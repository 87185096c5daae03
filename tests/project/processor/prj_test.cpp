/*
 * Checks the project store and its helpers: blank records, growing arrays, hash tables, language
 * numbering, per-language data, casing images, the text buffer and the check for a required token.
 * Tests that need names run on a fixture that starts the units and enters the predefined names,
 * but leaves Prj::Set_Up to the test, since several look at the state before it. The tables belong
 * to a Project_Tables local to a test, while the language list, the default Ada naming, the
 * mapping fill flag and the posted messages are program-wide and rely on the fixture to start
 * afresh. The tests of Store_Array and Text_Buffer use no names and need no fixture.
 */
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <functional>
#include <fstream>
#include <string>
#include <type_traits>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/uintp.hpp"
#include "core/wide_char_io.hpp"
#include "project/processor/prj-environment.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/scan_support.hpp"
#include "project/reader/tokens.hpp"

// The storage tests need malloc to answer "no" to a length beyond the machine rather than
// the sanitizer to stop the program when a build uses one.
extern "C" const char* __asan_default_options() { return "allocator_may_return_null=1"; }

namespace {

using Name_Casing::Letter_Casing;
using Namet::Name_Ref;
using Namet::Null_Name_Ref;
using Prj::Project_Record;
using Prj::Project_Tables;

// Fresh names with the predefined ones, and the project units started as at program start.
class Project_Units : public ::testing::Test {
 protected:
  // Prj::Set_Up is not called here. Tests that expect null suffixes, a failing Ads_Suffix_Name or
  // an empty attribute registry before the set-up would break if it were.
  void SetUp() override {
    Start_Up::Start_Units();
    Start_Up::Set_Up_Names();
  }

  // Entering the same text twice gives the same Name_Ref, so tests compare names by comparing
  // references, as with Ads_Suffix_Name() and N(".ads").
  static Name_Ref N(const char* Text) { return Namet::Intern(Text); }
};

// ---- Blank records ------------------------------------------------------------------------

struct Name_Field {
  // Printed when a check fails, because a pointer to member cannot tell which field it stands for.
  const char* name;
  Name_Ref Project_Record::*field;
};

// The list is kept by hand. A name field added to Project_Record but not entered here goes
// unchecked in Expect_Blank_Except_Naming, without any compile error.
const std::vector<Name_Field> Project_Name_Fields = {
    {"Name", &Project_Record::Name},
    {"Display_Name", &Project_Record::Display_Name},
    {"Canonical_Path", &Project_Record::Canonical_Path},
    {"Path", &Project_Record::Path},
    {"Directory", &Project_Record::Directory},
    {"Display_Directory", &Project_Record::Display_Directory},
    {"Library_Dir", &Project_Record::Library_Dir},
    {"Display_Library_Dir", &Project_Record::Display_Library_Dir},
    {"Library_Src_Dir", &Project_Record::Library_Src_Dir},
    {"Display_Library_Src_Dir", &Project_Record::Display_Library_Src_Dir},
    {"Library_ALI_Dir", &Project_Record::Library_ALI_Dir},
    {"Display_Library_ALI_Dir", &Project_Record::Display_Library_ALI_Dir},
    {"Library_Name", &Project_Record::Library_Name},
    {"Library_Version", &Project_Record::Library_Version},
    {"Symbol_File", &Project_Record::Symbol_File},
    {"Reference_Symbol_File", &Project_Record::Reference_Symbol_File},
    {"Object_Dir", &Project_Record::Object_Dir},
    {"Display_Object_Dir", &Project_Record::Display_Object_Dir},
    {"Exec_Dir", &Project_Record::Exec_Dir},
    {"Display_Exec_Dir", &Project_Record::Display_Exec_Dir},
    {"Include_Path_File", &Project_Record::Include_Path_File},
    {"Objects_Path_File_Libs", &Project_Record::Objects_Path_File_Libs},
    {"Objects_Path_File_No_Libs", &Project_Record::Objects_Path_File_No_Libs},
    {"Config_File_Name", &Project_Record::Config_File_Name},
};

struct Bool_Field {
  const char* name;
  bool Project_Record::*field;
  // The expected blank value is stored per flag because not every flag starts false.
  bool blank;
};

// Three flags are blank when true: Ada_Sources_Present, Other_Sources_Present and
// Known_Source_Dir_Order. A record that was merely zeroed would fail on them.
const std::vector<Bool_Field> Project_Bool_Fields = {
    {"Externally_Built", &Project_Record::Externally_Built, false},
    {"Virtual", &Project_Record::Virtual, false},
    {"Library", &Project_Record::Library, false},
    {"Standalone_Library", &Project_Record::Standalone_Library, false},
    {"Library_Auto_Init", &Project_Record::Library_Auto_Init, false},
    {"Ada_Sources_Present", &Project_Record::Ada_Sources_Present, true},
    {"Other_Sources_Present", &Project_Record::Other_Sources_Present, true},
    {"Include_Path_Set", &Project_Record::Include_Path_Set, false},
    {"Known_Source_Dir_Order", &Project_Record::Known_Source_Dir_Order, true},
    {"Config_File_Temp", &Project_Record::Config_File_Temp, false},
    {"Config_Checked", &Project_Record::Config_Checked, false},
    {"Checked", &Project_Record::Checked, false},
    {"Seen", &Project_Record::Seen, false},
};

struct Index_Field {
  const char* name;
  // References into the store arrays share the type std::int32_t, so one pointer type covers them.
  // Elements are numbered from 1, which leaves 0 free to mean no element.
  std::int32_t Project_Record::*field;
};

const std::vector<Index_Field> Project_Index_Fields = {
    {"More_Language_Flags", &Project_Record::More_Language_Flags},
    {"First_Importer", &Project_Record::First_Importer},
    {"Mains", &Project_Record::Mains},
    {"Library_Interface", &Project_Record::Library_Interface},
    {"Ada_Sources", &Project_Record::Ada_Sources},
    {"First_Foreign_Source", &Project_Record::First_Foreign_Source},
    {"Last_Foreign_Source", &Project_Record::Last_Foreign_Source},
    {"Source_Dirs", &Project_Record::Source_Dirs},
    {"Extends", &Project_Record::Extends},
    {"Extended_By", &Project_Record::Extended_By},
    {"More_Language_Tools", &Project_Record::More_Language_Tools},
    {"Imported_Projects", &Project_Record::Imported_Projects},
};

// The naming is left to the caller because it depends on how the record was made:
// Init_Project_Record gives the Ada naming, Blank_Project_For the tree naming of the store.
void Expect_Blank_Except_Naming(const Project_Record& P) {
  for (const Name_Field& f : Project_Name_Fields) {
    EXPECT_EQ(P.*(f.field), Null_Name_Ref) << f.name;
  }
  for (const Bool_Field& f : Project_Bool_Fields) {
    EXPECT_EQ(P.*(f.field), f.blank) << f.name;
  }
  for (const Index_Field& f : Project_Index_Fields) {
    EXPECT_EQ(P.*(f.field), 0) << f.name;
  }
  for (bool present : P.Language_Present) EXPECT_FALSE(present);
  // A blank location is -1, not 0, so it needs its own check beside the index fields.
  EXPECT_EQ(P.Location, -1);
  EXPECT_EQ(P.Library_Stamp, Types::Blank_Stamp);
  EXPECT_EQ(P.Library_Kind, Prj::Library_Build_Kind::STATIC);
  EXPECT_EQ(P.Symbol_Mode, Prj::Library_Symbol_Mode::AUTONOMOUS);
  // These texts are optional, and blank means absent. A text that is present but empty would fail
  // here.
  EXPECT_FALSE(P.Directory_Text.has_value());
  EXPECT_FALSE(P.Include_Path.has_value());
  EXPECT_TRUE(P.Include_Switches.empty());
  EXPECT_FALSE(P.Ada_Include_Path.has_value());
  EXPECT_FALSE(P.Ada_Objects_Path.has_value());
  EXPECT_EQ(P.Decl.Variables, 0);
  EXPECT_EQ(P.Decl.Attributes, 0);
  EXPECT_EQ(P.Decl.Arrays, 0);
  EXPECT_EQ(P.Decl.Packages, 0);
  for (const Prj::Language_Tools& tools : P.Tools) EXPECT_EQ(tools, Prj::Default_Language_Tools);
}

// The default Ada naming once the set-up has run: "-", lower case, ".ads", ".adb", ".adb".
void Expect_Ada_Naming_Fields(const Prj::Naming_Scheme& S) {
  // Spec_Suffixes and Body_Suffixes are not looked at here. The function serves both the Ada
  // naming, where they are 0, and the tree naming of a store, where they refer to list items.
  EXPECT_EQ(Namet::Text_Of(S.Dot_Replacement), "-");
  EXPECT_EQ(S.Casing, Letter_Casing::ALL_LOWER_CASE);
  EXPECT_EQ(Namet::Text_Of(S.Ada_Spec_Suffix), ".ads");
  EXPECT_EQ(Namet::Text_Of(S.Ada_Body_Suffix), ".adb");
  EXPECT_EQ(Namet::Text_Of(S.Separate_Suffix), ".adb");
  EXPECT_EQ(S.Dot_Replacement_Location, -1);
  EXPECT_EQ(S.Ada_Spec_Suffix_Location, -1);
  EXPECT_EQ(S.Ada_Body_Suffix_Location, -1);
  EXPECT_EQ(S.Separate_Suffix_Location, -1);
  for (Name_Ref suffix : S.Body_Suffix_1_5) EXPECT_EQ(suffix, Null_Name_Ref);
  EXPECT_EQ(S.More_Body_Suffixes, 0);
  EXPECT_EQ(S.Spec_Exceptions, 0);
  EXPECT_EQ(S.Body_Exceptions, 0);
  EXPECT_EQ(S.Specification_Exceptions, 0);
  EXPECT_EQ(S.Implementation_Exceptions, 0);
}

TEST_F(Project_Units, InitProjectRecordBlanksEveryFieldAndGivesTheAdaNaming) {
  Project_Record p;
  // The assignments cover the different sorts of field: names, flags, a location, a stamp,
  // optional text, a list and the tools. Ada_Sources_Present is made false because true is its
  // blank value.
  p.Name = N("dirty");
  p.Ada_Sources_Present = false;
  p.Seen = true;
  p.Location = 12;
  p.Library_Stamp = Types::Stamp_From_Text("20240101120000");
  p.Include_Path = "x";
  p.Include_Switches = {"-Ix"};
  p.Tools[2].Word_1 = 7;
  // No Prj::Set_Up comes before this call, yet the complete Ada naming is expected after it. The
  // call therefore has to bring in the default suffixes itself.
  Prj::Init_Project_Record(p);
  Expect_Blank_Except_Naming(p);
  Expect_Ada_Naming_Fields(p.Naming);
  EXPECT_EQ(p.Naming.Spec_Suffixes, 0);
  EXPECT_EQ(p.Naming.Body_Suffixes, 0);
}

TEST_F(Project_Units, BlankProjectForTakesTheStoresTreeNaming) {
  Project_Tables tables;
  Prj::Set_Up(&tables);
  // The casing is changed to one the Ada naming does not have, so the check below can tell a copy
  // of the tree naming from a copy of the Ada defaults.
  tables.Tree_Naming.Casing = Letter_Casing::MIXED_CASE;
  const Project_Record p = Prj::Blank_Project_For(tables);
  Expect_Blank_Except_Naming(p);
  EXPECT_EQ(p.Naming.Casing, Letter_Casing::MIXED_CASE);
  // Without this check the two comparisons that follow could pass with 0 on both sides, which
  // would not show that a list was taken over.
  EXPECT_NE(p.Naming.Spec_Suffixes, 0);
  EXPECT_EQ(p.Naming.Spec_Suffixes, tables.Tree_Naming.Spec_Suffixes);
  EXPECT_EQ(p.Naming.Body_Suffixes, tables.Tree_Naming.Body_Suffixes);
}

TEST_F(Project_Units, BlankProjectValueHasTheAdaNamingOnlyAfterTheSetUp) {
  // Before the set-up only the dot replacement and the casing are known.
  EXPECT_EQ(Namet::Text_Of(Prj::Blank_Project_Value.Naming.Dot_Replacement), "-");
  EXPECT_EQ(Prj::Blank_Project_Value.Naming.Ada_Spec_Suffix, Null_Name_Ref);
  EXPECT_EQ(Prj::Ada_Naming_Value.Ada_Body_Suffix, Null_Name_Ref);
  Prj::Set_Up();
  // The set-up fills in the suffixes of Blank_Project_Value and Ada_Naming_Value themselves, so a
  // copy taken earlier keeps the null suffixes.
  Expect_Blank_Except_Naming(Prj::Blank_Project_Value);
  Expect_Ada_Naming_Fields(Prj::Blank_Project_Value.Naming);
  Expect_Ada_Naming_Fields(Prj::Ada_Naming_Value);
  Expect_Ada_Naming_Fields(Prj::Ada_Naming_Defaults());
}

TEST_F(Project_Units, DefaultRecordsOfTheSmallerKindsAreBlank) {
  const Prj::Unit_Record unit;
  EXPECT_EQ(unit.Name, Null_Name_Ref);
  for (Prj::Unit_Part part : {Prj::Unit_Part::SPECIFICATION, Prj::Unit_Part::BODY_PART}) {
    // File_Of selects the file entry by unit part. Both parts are visited, so neither the
    // specification nor the body can have a default of its own.
    const Prj::Unit_File& f = unit.File_Of(part);
    EXPECT_EQ(f.Name, Null_Name_Ref);
    EXPECT_EQ(f.Index, 0);
    EXPECT_EQ(f.Display_Name, Null_Name_Ref);
    EXPECT_EQ(f.Path, Null_Name_Ref);
    EXPECT_EQ(f.Display_Path, Null_Name_Ref);
    EXPECT_EQ(f.Project, 0);
    EXPECT_FALSE(f.Needs_Pragma);
  }
  const Prj::Project_Value& u = Prj::Undefined_Value;
  EXPECT_EQ(u.Kind, Prj::Value_Kind::UNDEFINED);
  EXPECT_EQ(u.Project, 0);
  EXPECT_EQ(u.Location, -1);
  EXPECT_FALSE(u.Default);
  const Prj::Language_Tools& t = Prj::Default_Language_Tools;
  EXPECT_EQ(t.Word_1, 0);
  EXPECT_EQ(t.Name_2, Null_Name_Ref);
  EXPECT_EQ(t.Word_3 + t.Word_4 + t.Word_5 + t.Word_6, 0);
  EXPECT_EQ(t.Name_7, Null_Name_Ref);
  EXPECT_EQ(t.Name_8, Null_Name_Ref);
}

TEST_F(Project_Units, WholeArraysOfRecordsAreBlanked) {
  std::vector<Project_Record> projects(3);
  // The changes are made in the second and third records, so blanking just the first element would
  // not be enough to pass.
  projects[1].Checked = true;
  projects[2].Name = N("p");
  Prj::Init_Project_Records(projects);
  for (const Project_Record& p : projects) {
    Expect_Blank_Except_Naming(p);
    Expect_Ada_Naming_Fields(p.Naming);
  }
  std::vector<Prj::Unit_Record> units(2);
  units[0].Name = N("u");
  // File_Of on a unit that is not const gives a reference into the record, so this writes the body
  // entry in place.
  units[1].File_Of(Prj::Unit_Part::BODY_PART).Project = 4;
  Prj::Init_Unit_Records(units);
  EXPECT_EQ(units[0].Name, Null_Name_Ref);
  EXPECT_EQ(units[1].File_Of(Prj::Unit_Part::BODY_PART).Project, 0);
}

TEST_F(Project_Units, NamingEqualComparesOnlyTheSingleFields) {
  Prj::Set_Up();
  const Prj::Naming_Scheme a = Prj::Ada_Naming_Value;
  Prj::Naming_Scheme lists_differ = a;
  // The numbers 5 and 6 refer to no element. That does no harm, as Naming_Equal is given no store
  // and so cannot follow the lists.
  lists_differ.Spec_Suffixes = 5;
  lists_differ.Body_Exceptions = 6;
  lists_differ.Body_Suffix_1_5[1] = N(".c");
  lists_differ.Dot_Replacement_Location = 40;
  EXPECT_TRUE(Prj::Naming_Equal(a, lists_differ));

  struct Change {
    const char* name;
    // A lambda without captures converts to a plain function pointer, which is enough here because
    // the name it interns is made when it is called.
    void (*apply)(Prj::Naming_Scheme&);
  };
  // A case changes one field and leaves the other four alone, so a field that Naming_Equal forgot
  // to compare shows up under its own name.
  const Change changes[] = {
      {"dot", [](Prj::Naming_Scheme& s) { s.Dot_Replacement = Namet::Intern("__"); }},
      {"casing", [](Prj::Naming_Scheme& s) { s.Casing = Letter_Casing::MIXED_CASE; }},
      {"spec", [](Prj::Naming_Scheme& s) { s.Ada_Spec_Suffix = Namet::Intern(".1.ada"); }},
      {"body", [](Prj::Naming_Scheme& s) { s.Ada_Body_Suffix = Namet::Intern(".2.ada"); }},
      {"separate", [](Prj::Naming_Scheme& s) { s.Separate_Suffix = Namet::Intern(".sep"); }},
  };
  for (const Change& c : changes) {
    // A fresh copy is taken for each case. Otherwise the first change would stay in place and make
    // the later cases differ whatever they did.
    Prj::Naming_Scheme b = a;
    c.apply(b);
    EXPECT_FALSE(Prj::Naming_Equal(a, b)) << c.name;
  }
}

// ---- Store arrays -------------------------------------------------------------------------

struct Growth_Case {
  const char* name;
  std::int32_t initial;
  Prj::Array_Growth growth;
  std::vector<std::int32_t> capacities;  // after each growth, one element past the last
};

TEST(Store_Array, GrowsByItsFactorWhenAppendingPastTheEnd) {
  // Growth by half truncates: 75 gives 112.5, kept as 112, then 168 and 252. From 1 the truncated
  // result would be 1 again, so at least one element is added: 2, 3, then 4 from 4.5, 6 and 9.
  const Growth_Case cases[] = {
      {"half again", 50, Prj::Array_Growth::TIMES_1_5, {75, 112, 168, 252}},
      {"doubled", 4, Prj::Array_Growth::DOUBLED, {8, 16, 32}},
      {"half again from 1 adds one", 1, Prj::Array_Growth::TIMES_1_5, {2, 3, 4, 6, 9}},
  };
  for (const Growth_Case& c : cases) {
    Prj::Store_Array<std::int32_t> a(c.initial, c.growth);
    EXPECT_EQ(a.Capacity(), c.initial) << c.name;
    std::int32_t value = 0;
    for (std::int32_t expected : c.capacities) {
      while (a.Last() < a.Capacity()) a.Append(++value);
      // The loop above fills the array exactly to its capacity, so this one append causes exactly
      // one growth.
      a.Append(++value);
      EXPECT_EQ(a.Capacity(), expected) << c.name;
    }
    // The values were appended as 1, 2, 3 and so on, so element i must hold i. An element lost or
    // shifted during a growth breaks the match.
    for (std::int32_t i = 1; i <= a.Last(); ++i) ASSERT_EQ(a[i], i) << c.name;
  }
}

TEST(Store_Array, SetLastGrowsInSeveralStepsAndKeepsTheElements) {
  Prj::Store_Array<std::int32_t> a(4, Prj::Array_Growth::DOUBLED);
  a.Append(11);
  a.Append(22);
  a.Set_Last(33);  // 4 -> 8 -> 16 -> 32 -> 64
  EXPECT_EQ(a.Capacity(), 64);
  EXPECT_EQ(a.Last(), 33);
  EXPECT_EQ(a[1], 11);
  EXPECT_EQ(a[2], 22);
  a.Set_Last(1);  // a smaller Last keeps the storage
  EXPECT_EQ(a.Capacity(), 64);
  // Raising Last again brings element 2 back into range with its old value 22, so lowering Last
  // neither clears nor blanks what lies beyond it.
  a.Increment_Last();
  EXPECT_EQ(a.Last(), 2);
  EXPECT_EQ(a[2], 22);
}

TEST(Store_Array, InitEmptiesAndRestoresTheInitialLengthFreeReleases) {
  Prj::Store_Array<std::int32_t> a(50, Prj::Array_Growth::TIMES_1_5);
  // 80 is reached in two steps, 50 to 75 and 75 to 112, so the array is longer than its initial
  // length when Init is called.
  a.Set_Last(80);
  ASSERT_EQ(a.Capacity(), 112);
  a.Init();
  EXPECT_EQ(a.Last(), 0);
  EXPECT_EQ(a.Capacity(), 50);
  a.Free();
  EXPECT_EQ(a.Last(), 0);
  EXPECT_EQ(a.Capacity(), 0);
  a.Append(5);  // grows from nothing one element at a time
  EXPECT_EQ(a.Capacity(), 1);
  a.Append(6);
  // Half again of 1 truncates to 1, so the minimum step of one element applies and the length
  // becomes 2.
  EXPECT_EQ(a.Capacity(), 2);
  EXPECT_EQ(a[1], 5);
  EXPECT_EQ(a[2], 6);
}

// Within its length the array does not move its elements, however many come into being.
TEST(Store_Array, ElementsMoveOnlyWhenTheLengthGrows) {
  Prj::Store_Array<std::int32_t> a(4, Prj::Array_Growth::DOUBLED);
  a.Append(1);
  // The address is kept to show where the storage lies. Callers may hold a reference to an element
  // as long as the array does not grow.
  const std::int32_t* first = &a[1];
  for (std::int32_t v = 2; v <= 4; ++v) a.Append(v);
  EXPECT_EQ(&a[1], first);
  // The array never went past its initial length of 4, so Init has nothing to give back and leaves
  // both the storage and the old values where they are.
  a.Init();
  a.Set_Last(2);  // what the elements held before the emptying
  EXPECT_EQ(a[2], 2);
  EXPECT_EQ(&a[1], first);
}

TEST(Store_Array, AppendingAnElementOfTheArrayItselfCopiesItBeforeGrowing) {
  Prj::Store_Array<std::string> a(1, Prj::Array_Growth::DOUBLED);
  a.Append("first, long enough not to fit in a short string buffer");
  // The length is 1 and full, so this append must grow while its argument still refers to the old
  // storage. Growing before copying would read a string that has already been moved or destroyed.
  a.Append(a[1]);
  EXPECT_EQ(a[2], a[1]);
}

TEST(Store_Array, IndexesOutsideOneToLastAreInternalErrors) {
  Prj::Store_Array<std::int32_t> a(4, Prj::Array_Growth::DOUBLED);
  // The bound is Last, not the capacity: there is room for four elements, but none exists yet, so
  // index 1 is refused.
  EXPECT_THROW(a[1], Types::Assert_Failure);
  a.Append(1);
  EXPECT_THROW(a[0], Types::Assert_Failure);
  EXPECT_THROW(a[2], Types::Assert_Failure);
  EXPECT_THROW(a.Set_Last(-1), Types::Assert_Failure);
  // The refused calls, including the negative Set_Last, leave the array as it was.
  EXPECT_EQ(a[1], 1);
}

// Every array of a new store has its own initial length and factor: the length after the
// first growth tells the factor apart.
TEST(Store_Array, EachArrayOfTheStoreHasItsInitialLengthAndGrowth) {
  // The arrays have different element types, so a case holds two functions instead of a pointer to
  // the array. The macro below writes them from the member name, which also serves as the text
  // shown on failure.
  const struct {
    const char* name;
    std::int32_t initial;
    std::int32_t grown;
    std::int32_t (*capacity)(const Project_Tables&);
    void (*grow)(Project_Tables&, std::int32_t);
  } cases[] = {
#define STORE_ARRAY(member, initial, grown)                               \
  {#member, initial, grown,                                               \
   [](const Project_Tables& t) { return t.member.Capacity(); },           \
   [](Project_Tables& t, std::int32_t n) { t.member.Set_Last(n); }}
      STORE_ARRAY(Language_Flag_Table, 4, 8),
      STORE_ARRAY(Language_Suffix_Table, 4, 8),
      STORE_ARRAY(Language_Tools_Table, 4, 8),
      STORE_ARRAY(Foreign_Source_Table, 200, 400),
      STORE_ARRAY(String_Item_Table, 200, 400),
      STORE_ARRAY(Variable_Table, 200, 400),
      STORE_ARRAY(Array_Item_Table, 200, 400),
      STORE_ARRAY(Array_Table, 200, 400),
      STORE_ARRAY(Package_Table, 100, 200),
      STORE_ARRAY(Project_Link_Table, 100, 200),
      STORE_ARRAY(Project_Table, 100, 200),
      STORE_ARRAY(Unit_Table, 100, 200),
      STORE_ARRAY(Naming_Scheme_Table, 5, 10),
      STORE_ARRAY(Temp_File_Table, 50, 75),
      STORE_ARRAY(Source_Path_Table, 50, 75),
      STORE_ARRAY(Object_Path_Table, 50, 75),
#undef STORE_ARRAY
  };
  Project_Tables tables;
  for (const auto& c : cases) {
    EXPECT_EQ(c.capacity(tables), c.initial) << c.name;
    // One element more than the initial length forces a single growth, and its result shows the
    // factor: 50 becomes 75 when growing by half, 200 becomes 400 when doubling.
    c.grow(tables, c.initial + 1);
    EXPECT_EQ(c.capacity(tables), c.grown) << c.name;
  }
}

// The two ways a store array holds its elements: records that move as raw bytes live in a
// block that grows by realloc, the others in a vector. Both behave alike.
struct Byte_Record {
  // The default is not zero on purpose of the checks below: a new element left as zeroed memory
  // would read 0, while one properly made blank reads -7.
  std::int32_t Value = -7;
  Name_Ref Name = Null_Name_Ref;
};
struct Owning_Record {
  std::int32_t Value = -7;
  std::string Text = "blank, long enough not to fit in a short string buffer";
};
// These two assertions tie the records to the two kinds of storage. If a changed member made both
// records the same kind, one storage would go untested without any test failing.
static_assert(std::is_trivially_copyable_v<Byte_Record>);
static_assert(!std::is_trivially_copyable_v<Owning_Record>);

// Record must have an integer Value that defaults to -7. The same steps run for both storages, and
// Kind says which of them failed.
template <typename Record>
void Expect_Growth_Init_And_Defaults(const char* Kind) {
  // Far enough for the storage to pass the size at which the C library maps large blocks.
  constexpr std::int32_t Count = 40000;
  Prj::Store_Array<Record> a(2, Prj::Array_Growth::DOUBLED);
  for (std::int32_t i = 1; i <= Count; ++i) {
    Record r;
    r.Value = i;
    a.Append(r);
  }
  // 2 doubled fourteen times is 32768, too short for 40000 elements, and the fifteenth doubling
  // gives 65536.
  EXPECT_EQ(a.Capacity(), 65536) << Kind;
  for (std::int32_t i = 1; i <= Count; ++i) ASSERT_EQ(a[i].Value, i) << Kind;
  // Room made ahead changes no length: the array grows through the same ones.
  Prj::Store_Array<Record> roomy(2, Prj::Array_Growth::DOUBLED);
  // Capacity reports the length in the growth sequence, not the memory held, so it stays 2 here
  // and becomes 4 with the third append, just as without the reserve.
  roomy.Reserve_Room(Count);
  EXPECT_EQ(roomy.Capacity(), 2) << Kind;
  for (std::int32_t i = 1; i <= 3; ++i) {
    Record r;
    r.Value = i;
    roomy.Append(r);
  }
  EXPECT_EQ(roomy.Capacity(), 4) << Kind;
  roomy.Set_Last(Count);
  EXPECT_EQ(roomy.Capacity(), 65536) << Kind;
  EXPECT_EQ(roomy[3].Value, 3) << Kind;
  // Three elements were appended, so the fourth comes from Set_Last and must be blank, even though
  // its room was made long before.
  EXPECT_EQ(roomy[4].Value, -7) << Kind;
  // Set_Last past the made elements grows in steps and makes the new ones blank.
  a.Set_Last(70000);
  // 70000 exceeds 65536, so one more doubling is needed and gives 131072.
  EXPECT_EQ(a.Capacity(), 131072) << Kind;
  EXPECT_EQ(a[Count].Value, Count) << Kind;
  EXPECT_EQ(a[Count + 1].Value, -7) << Kind;
  EXPECT_EQ(a[70000].Value, -7) << Kind;
  // Init keeps the elements within the initial length; those beyond it come back blank.
  a[3].Value = 33;
  a.Init();
  EXPECT_EQ(a.Capacity(), 2) << Kind;
  a.Set_Last(2);
  EXPECT_EQ(a[1].Value, 1) << Kind;
  EXPECT_EQ(a[2].Value, 2) << Kind;
  a.Set_Last(5);
  // Five elements need two doublings from the initial length, 2 to 4 to 8.
  EXPECT_EQ(a.Capacity(), 8) << Kind;
  for (std::int32_t i = 3; i <= 5; ++i) EXPECT_EQ(a[i].Value, -7) << Kind << " " << i;
  Record last;
  last.Value = 6;
  // The new element becomes number 6 and fits in the length of 8, so it follows the blank elements
  // without another growth.
  a.Append(last);
  EXPECT_EQ(a[6].Value, 6) << Kind;
  a.Free();
  EXPECT_EQ(a.Capacity(), 0) << Kind;
  a.Append(last);
  // After Free the length starts from 0 rather than from the initial 2, and doubling 0 gives
  // nothing, so the first append makes room for one element.
  EXPECT_EQ(a.Capacity(), 1) << Kind;
  EXPECT_EQ(a[1].Value, 6) << Kind;
}

TEST(Store_Array, BothStoragesKeepTheElementsThroughGrowthAndMakeNewOnesBlank) {
  Expect_Growth_Init_And_Defaults<Byte_Record>("moved as bytes");
  Expect_Growth_Init_And_Defaults<Owning_Record>("moved one by one");
}

// A length the machine cannot hold is a Storage_Error, and the array keeps its elements.
// Only the storage of records that move as bytes is tried: records that own strings reach
// the C++ allocator, which a sanitizer build stops rather than let it fail.
struct Huge_Byte_Record {
  // One element takes 2 to the 20th bytes, so that a number of elements still within std::int32_t
  // asks for more memory than a machine has.
  std::array<char, 1 << 20> Bytes = {};
};

TEST(Store_Array, ALengthBeyondTheMachineIsAStorageError) {
  Prj::Store_Array<Huge_Byte_Record> a(1, Prj::Array_Growth::DOUBLED);
  a.Increment_Last();
  a[1].Bytes[0] = 'k';
  try {
    // 2 to the 30th elements of 2 to the 20th bytes come to 2 to the 50th bytes. The doublings on
    // the way there may succeed, but one of them must fail.
    a.Set_Last(1 << 30);
    ADD_FAILURE() << "no Storage_Error";
  } catch (const Types::Storage_Error& e) {
    EXPECT_EQ(e.Message(), "store array could not grow");
  }
  // Last may be raised only once the growth has succeeded. Raised earlier, it would count elements
  // that have no storage behind them.
  EXPECT_EQ(a.Last(), 1);
  EXPECT_EQ(a[1].Bytes[0], 'k');
}

// ---- Hash tables --------------------------------------------------------------------------

TEST_F(Project_Units, FileIndexGivesTheZeroPairForAnAbsentName) {
  Project_Tables tables;
  // The outer parentheses are needed because the macro would otherwise take the comma inside the
  // braces as the start of another argument.
  EXPECT_EQ(tables.File_Index.Get(N("absent.adb")), (Prj::Unit_Project{0, 0}));
  tables.File_Index.Set(N("present.adb"), Prj::Unit_Project{3, 2});
  EXPECT_EQ(tables.File_Index.Get(N("absent.adb")), (Prj::Unit_Project{0, 0}));
  EXPECT_EQ(tables.File_Index.Get(N("present.adb")), (Prj::Unit_Project{3, 2}));
}

TEST_F(Project_Units, HashTablesReplaceRemoveAndResetAndKeepKeysOfOneBucketApart) {
  // "ai" and "ba" share a bucket.
  const Name_Ref ai = N("ai");
  const Name_Ref ba = N("ba");
  // The later steps depend on this collision, so it is asserted first. With the codes 97 for a, 98
  // for b and 105 for i, "ai" gives 97 * 8 + 105 = 881 and "ba" gives 98 * 8 + 97 = 881.
  ASSERT_EQ(Prj::Name_Hash(ai), Prj::Name_Hash(ba));
  Prj::Name_Hash_Table<std::int32_t> table;
  table.Remove(ai);  // nothing to remove before the first set
  table.Set(ai, 1);
  table.Set(ba, 2);
  EXPECT_EQ(table.Get(ai), 1);
  EXPECT_EQ(table.Get(ba), 2);
  table.Set(ai, 3);
  EXPECT_EQ(table.Get(ai), 3);
  // Taking out one of two keys in a bucket must leave the other reachable, which the check on ba
  // shows.
  table.Remove(ai);
  EXPECT_EQ(table.Get(ai), 0);
  EXPECT_EQ(table.Get(ba), 2);
  table.Reset();
  EXPECT_EQ(table.Get(ba), 0);
  table.Set(ba, 4);
  EXPECT_EQ(table.Get(ba), 4);
  // A reset empties every bucket that held anything since the last one, also one whose
  // only element was removed and entered again.
  for (int i = 0; i < 300; ++i) table.Set(Namet::Intern("key_" + std::to_string(i)), i + 1);
  table.Remove(ba);
  table.Set(ba, 5);
  table.Reset();
  int visited = 0;
  // The visit goes over what the table still holds instead of asking for known keys, so an element
  // left behind in any bucket would be counted.
  table.For_Each([&visited](Name_Ref, std::int32_t) { ++visited; });
  EXPECT_EQ(visited, 0);
  EXPECT_EQ(table.Get(ba), 0);
  EXPECT_EQ(table.Get(N("key_7")), 0);
}

// Keys whose bits are alike crowd into the same few slots and must be probed past.
struct Crowded_Bits {
  std::uint64_t operator()(std::uint64_t K) const { return K % 3; }
};

TEST_F(Project_Units, RefIndexKeepsCrowdedKeysApartThroughGrowthReservingForgettingAndClearing) {
  Prj::Ref_Index<std::uint64_t, Crowded_Bits> index;
  EXPECT_EQ(index.Get(7), 0);  // nothing before the first set
  // Forgetting a key before any slot exists must do nothing.
  index.Forget(7);
  for (std::uint64_t k = 1; k <= 300; ++k) {
    // At this point 149 keys are in the index. They have to be entered again by the new number of
    // slots, or the checks below would not find them.
    if (k == 150) index.Reserve(1000);  // the keys entered so far move to the new slots
    index.Set(k, static_cast<std::int32_t>(k) + 1000);
  }
  index.Set(9, 9);  // replaces
  index.Forget(3);  // 6, 9, ... lie beyond 3 on the same probe path
  // 301 was never entered, so the search for it runs past the crowded keys to a free slot and must
  // leave them untouched.
  index.Forget(301);
  for (std::uint64_t k = 1; k <= 300; ++k) {
    // Three outcomes are expected: 0 for the forgotten key 3, 9 for the replaced key 9, and the
    // key plus 1000 for the rest, so key 8 gives 1008.
    const std::int32_t expected =
        k == 3 ? 0 : k == 9 ? 9 : static_cast<std::int32_t>(k) + 1000;
    EXPECT_EQ(index.Get(k), expected) << k;
  }
  // A forgotten key can be entered again and must then be found with its new value.
  index.Set(3, 33);
  EXPECT_EQ(index.Get(3), 33);
  index.Clear();
  EXPECT_EQ(index.Get(3), 0);
  EXPECT_EQ(index.Get(300), 0);
  index.Set(300, 1);
  EXPECT_EQ(index.Get(300), 1);
  index.Clear();  // a few keys in many slots: the slots are given back
  EXPECT_EQ(index.Get(300), 0);
  index.Set(300, 2);
  EXPECT_EQ(index.Get(300), 2);
}

TEST_F(Project_Units, AHashKeyThatIsNoNameIsAnInternalError) {
  Prj::Name_Hash_Table<std::int32_t> table;
  // The key is checked even though the table is still empty, so a null name is an error rather
  // than simply absent.
  EXPECT_THROW(table.Get(Null_Name_Ref), Types::Assert_Failure);
  // One past the last entry is the smallest reference beyond the name table, which tests the upper
  // bound exactly.
  EXPECT_THROW(table.Set(Namet::Name_Entries.Last_Index() + 1, 1), Types::Assert_Failure);
  EXPECT_THROW(Prj::Name_Hash(Namet::Erroneous_Name_Ref), Types::Assert_Failure);
}

// ---- Name hash ----------------------------------------------------------------------------

TEST_F(Project_Units, NameHashRotatesTheSumAndKeepsElevenBits) {
  // For "abc", 874 rotated by 3 is 6992, and adding 99 gives 7091. Keeping eleven bits leaves 7091
  // - 3 * 2048 = 947. Rotating within eleven bits would give 950, so the running sum is wider and
  // is cut at the end.
  const struct {
    const char* text;
    Prj::Name_Hash_Bucket hash;
  } cases[] = {
      {"", 0},
      {"a", 97},
      {"ab", 874},  // 97 rotated left by 3, plus 98
      {"abc", 947},
      {"\xe9", 233},  // character codes are unsigned
      {"source_dirs", 1635},
      {"library_reference_symbol_file", 1039},  // bits come round again
      {"zzzzzzzzzzzzzzzzzzzz", 1153},
  };
  for (const auto& c : cases) EXPECT_EQ(Prj::Name_Hash(N(c.text)), c.hash) << c.text;
  // The one-character names, from the very first entry of the table.
  EXPECT_EQ(Prj::Name_Hash(Namet::First_Name_Ref), 0);
  // The name of a single character lies at First_Name_Ref plus its code, and with one character
  // nothing is rotated, so the hash is the code itself.
  EXPECT_EQ(Prj::Name_Hash(Namet::First_Name_Ref + 255), 255);
}

// ---- Reset of the store -------------------------------------------------------------------

TEST_F(Project_Units, ResetTablesEmptiesTheStore) {
  Project_Tables tables;
  Prj::Set_Up(&tables);
  // The arrays are pushed past their initial lengths, 100 to 200 here and 50 to 75 for the
  // temporary files, so the capacities checked below show that the reset restores them as well as
  // emptying the arrays.
  tables.Project_Table.Set_Last(150);
  tables.String_Item_Table.Append(Prj::String_Item{});
  tables.Temp_File_Table.Set_Last(60);
  tables.Language_Flag_Table.Set_Last(9);
  tables.Unit_Index.Set(N("u"), 1);
  tables.File_Index.Set(N("u.adb"), Prj::Unit_Project{1, 1});
  // This flag is not part of the store, yet resetting a store must turn it on again. It is turned
  // off first so that the check can fail.
  Prj::Environment::Disable_Mapping_Fill();

  Prj::Reset_Tables(tables);
  EXPECT_EQ(tables.Project_Table.Last(), 0);
  EXPECT_EQ(tables.Project_Table.Capacity(), 100);
  EXPECT_EQ(tables.String_Item_Table.Last(), 0);
  EXPECT_EQ(tables.Temp_File_Table.Last(), 0);
  EXPECT_EQ(tables.Temp_File_Table.Capacity(), 50);
  EXPECT_EQ(tables.Language_Flag_Table.Capacity(), 4);
  EXPECT_EQ(tables.Unit_Index.Get(N("u")), 0);
  EXPECT_EQ(tables.File_Index.Get(N("u.adb")), (Prj::Unit_Project{0, 0}));
  EXPECT_TRUE(Prj::Environment::Mapping_Fill_Enabled());
  // The two suffix items of ada are the only array items.
  EXPECT_EQ(tables.Array_Item_Table.Last(), 2);
}

TEST_F(Project_Units, TreeNamingDiffersFromTheAdaNamingOnlyInItsSuffixLists) {
  Project_Tables tables;
  Prj::Set_Up(&tables);
  const Prj::Naming_Scheme& tree = tables.Tree_Naming;
  Expect_Ada_Naming_Fields(tree);
  EXPECT_EQ(Prj::Ada_Naming_Value.Spec_Suffixes, 0);
  EXPECT_EQ(Prj::Ada_Naming_Value.Body_Suffixes, 0);
  const struct {
    const char* name;
    Prj::Array_Item_Ref list;
    const char* suffix;
  } lists[] = {{"spec", tree.Spec_Suffixes, ".ads"}, {"body", tree.Body_Suffixes, ".adb"}};
  for (const auto& l : lists) {
    // An assertion that stops the test is needed here, because the next line uses the reference as
    // an index and index 0 is an internal error.
    ASSERT_NE(l.list, 0) << l.name;
    const Prj::Array_Item& item = tables.Array_Item_Table[l.list];
    EXPECT_EQ(Namet::Text_Of(item.Index_Name), "ada") << l.name;
    EXPECT_EQ(item.Index, 0);
    EXPECT_FALSE(item.Index_Case_Sensitive);
    EXPECT_EQ(item.Value.Kind, Prj::Value_Kind::SINGLE);
    EXPECT_EQ(Namet::Text_Of(item.Value.Value), l.suffix) << l.name;
    EXPECT_EQ(item.Value.Index, 0);
    EXPECT_EQ(item.Value.Project, 0);
    EXPECT_EQ(item.Value.Location, -1);
    EXPECT_FALSE(item.Value.Default);
    // A next reference of 0 ends the list, so the set-up enters just the one language in it.
    EXPECT_EQ(item.Next, 0) << l.name;
  }
  // When given a store, Ada_Naming_Defaults returns the suffix lists of that store. Without one,
  // the lists are 0.
  EXPECT_EQ(Prj::Ada_Naming_Defaults(&tables).Spec_Suffixes, tree.Spec_Suffixes);
}

TEST_F(Project_Units, AddDefaultSuffixesLinksANewLanguageAtTheHeadAndOverwritesAKnownOne) {
  Project_Tables tables;
  Prj::Set_Up(&tables);
  const Prj::Array_Item_Ref ada_spec = tables.Tree_Naming.Spec_Suffixes;
  // The language is given with a capital and is expected in lower case below, so the name is
  // folded before it is looked up or stored.
  Prj::Add_Default_Suffixes(N("Fortran"), N(".f"), N(".f90"), tables);
  const Prj::Array_Item_Ref head = tables.Tree_Naming.Spec_Suffixes;
  ASSERT_NE(head, ada_spec);
  EXPECT_EQ(Namet::Text_Of(tables.Array_Item_Table[head].Index_Name), "fortran");
  EXPECT_EQ(Namet::Text_Of(tables.Array_Item_Table[head].Value.Value), ".f");
  // The new item is placed in front and points to the former head, so references to older items
  // stay valid.
  EXPECT_EQ(tables.Array_Item_Table[head].Next, ada_spec);
  const Prj::Array_Item_Ref body = tables.Tree_Naming.Body_Suffixes;
  EXPECT_EQ(Namet::Text_Of(tables.Array_Item_Table[body].Value.Value), ".f90");

  const std::int32_t items = tables.Array_Item_Table.Last();
  // "ADA" folds to "ada", which is already in both lists. Its items are overwritten in place, so
  // neither the number of items nor the head of the list changes.
  Prj::Add_Default_Suffixes(N("ADA"), N(".spc"), N(".bdy"), tables);
  EXPECT_EQ(tables.Array_Item_Table.Last(), items);
  EXPECT_EQ(tables.Tree_Naming.Spec_Suffixes, head);
  EXPECT_EQ(Namet::Text_Of(tables.Array_Item_Table[ada_spec].Value.Value), ".spc");
}

// ---- Set-up and languages -----------------------------------------------------------------

TEST_F(Project_Units, SetUpNumbersTheFirstThreeLanguagesAndLaterOnesInOrder) {
  Prj::Set_Up();
  // A result of 0 means the language is not registered. "Ada" gives 0 because Find_Language takes
  // the name as it is, unlike Add_Default_Suffixes, which folds it.
  const struct {
    const char* name;
    Prj::Language_Index number;
  } cases[] = {{"ada", 1}, {"c", 2}, {"c++", 3}, {"fortran", 0}, {"Ada", 0}};
  for (const auto& c : cases) EXPECT_EQ(Prj::Find_Language(N(c.name)), c.number) << c.name;
  EXPECT_EQ(Prj::Language_Count(), 3);
  Prj::Register_Language(N("fortran"));
  Prj::Register_Language(N("pascal"));
  EXPECT_EQ(Prj::Find_Language(N("fortran")), 4);
  EXPECT_EQ(Prj::Find_Language(N("pascal")), 5);
  EXPECT_EQ(Prj::Language_Count(), 5);
  EXPECT_EQ(Prj::Language_Names[4], N("fortran"));
  EXPECT_EQ(Prj::Language_Names[1], N("ada"));
}

TEST_F(Project_Units, LanguageNamesStartFromOneWithFourEntriesAndDouble) {
  Prj::Set_Up();
  EXPECT_EQ(Prj::Language_Names.First(), 1);
  EXPECT_EQ(Prj::Language_Names.Length(), 4);
  Prj::Register_Language(N("fortran"));
  Prj::Register_Language(N("pascal"));
  // Three of the four entries are used after the set-up. Fortran takes the fourth, so pascal is
  // the one that makes the table double to 8.
  EXPECT_EQ(Prj::Language_Names.Length(), 8);
  // Length counts the entries there is room for and Last_Index the ones in use, here 8 and 5. The
  // language count follows the second.
  EXPECT_EQ(Prj::Language_Count(), Prj::Language_Names.Last_Index());
}

TEST_F(Project_Units, ASecondSetUpResetsTheStoreButKeepsTheLanguages) {
  Project_Tables tables;
  Prj::Set_Up(&tables);
  Prj::Register_Language(N("fortran"));
  tables.Project_Table.Append(Prj::Blank_Project_For(tables));
  Prj::Set_Up(&tables);
  EXPECT_EQ(tables.Project_Table.Last(), 0);
  // Four languages and not seven: the second set-up does not register ada, c and c++ again, so
  // numbers already handed out stay valid.
  EXPECT_EQ(Prj::Language_Count(), 4);
  EXPECT_EQ(Prj::Find_Language(N("fortran")), 4);
  EXPECT_EQ(Prj::Find_Language(N("ada")), 1);
}

TEST_F(Project_Units, SetUpTagsTheProjectWordsWithTheirTokenKinds) {
  Prj::Set_Up();
  using Tokens::Token_Kind;
  const struct {
    Name_Ref name;
    Token_Kind kind;
  } cases[] = {{Snames::Name_Project, Token_Kind::TOK_PROJECT},
               {Snames::Name_Extends, Token_Kind::TOK_EXTENDS},
               {Snames::Name_External, Token_Kind::TOK_EXTERNAL}};
  for (const auto& c : cases) {
    // The tag is a byte kept with the name itself, so the kind of a project word can be read from
    // its Name_Ref without comparing texts.
    EXPECT_EQ(Namet::Tag_Byte_Of(c.name), Tokens::Value_Of(c.kind)) << Namet::Text_Of(c.name);
  }
}

TEST_F(Project_Units, SetUpEntersTheDefaultNames) {
  // Must stay ahead of the set-up: asking for a default name too early is an internal error, not a
  // null name.
  EXPECT_THROW(Prj::Ads_Suffix_Name(), Types::Assert_Failure);
  Prj::Set_Up();
  EXPECT_EQ(Prj::Blank_Name(), N(""));
  EXPECT_EQ(Prj::Ads_Suffix_Name(), N(".ads"));
  EXPECT_EQ(Prj::Adb_Suffix_Name(), N(".adb"));
  EXPECT_EQ(Prj::Separator_Name(), N("/"));
  EXPECT_EQ(Prj::Canonical_Project_File_Extension(), ".vok");
}

TEST_F(Project_Units, SetUpLoadsTheAttributeRegistry) {
  // Looking up a package before the registry is loaded is allowed and simply finds nothing, in
  // contrast to the default names.
  EXPECT_EQ(Prj::Attr::Find_Package(N("naming")), Prj::Attr::No_Package_Def);
  Prj::Set_Up();
  EXPECT_NE(Prj::Attr::Find_Package(N("naming")), Prj::Attr::No_Package_Def);
  EXPECT_NE(Prj::Attr::Find_Attribute(N("source_dirs"), Prj::Attr::Project_Level_Attributes),
            Prj::Attr::No_Attribute_Def);
}

TEST_F(Project_Units, SetUpTurnsTheMappingFillFlagOn) {
  // The flag is turned off first, since otherwise the last check would pass even if the set-up
  // never touched it.
  Prj::Environment::Disable_Mapping_Fill();
  EXPECT_FALSE(Prj::Environment::Mapping_Fill_Enabled());
  Prj::Set_Up();
  EXPECT_TRUE(Prj::Environment::Mapping_Fill_Enabled());
}

// Collect has no parameter that says where to put the text, so it gathers it here. The test clears
// it before use.
std::string Written;
void Collect(std::string_view Text) { Written += Text; }

TEST_F(Project_Units, WriteLanguageNameCapitalisesTheFirstCharacter) {
  Prj::Set_Up();
  Prj::Register_Language(N("fortran"));
  Console_Out::Initialize();
  Console_Out::Install_Output_Hook(Collect);
  Written.clear();
  // This name begins with a character that has no upper case, so it must be written unchanged.
  Prj::Register_Language(N("+x"));
  for (Prj::Language_Index l : {1, 2, 3, 4, 5}) {
    Prj::Write_Language_Name(l);
    Console_Out::Put_Char(' ');
  }
  // The flush has to come before the hook is removed, so that text still waiting in the output
  // buffer reaches Collect.
  Console_Out::Flush();
  Console_Out::Remove_Output_Hook();
  EXPECT_EQ(Written, "Ada C C++ Fortran +x ");
  // Five languages are registered, so 6 is the first number without a name.
  EXPECT_THROW(Prj::Write_Language_Name(6), Types::Assert_Failure);
}

// ---- Per-language data of a project -------------------------------------------------------

TEST_F(Project_Units, LanguageFlagsLiveInTheRecordUpToFiveAndInAChainAbove) {
  Project_Tables tables;
  Prj::Set_Up(&tables);
  Project_Record p = Prj::Blank_Project_For(tables);
  // Asking for a flag that was never set gives false and adds nothing to the chain.
  EXPECT_FALSE(Prj::Language_Flag(7, p, tables));

  Prj::Set_Language_Flag(2, true, p, tables);
  Prj::Set_Language_Flag(5, true, p, tables);
  // Languages are numbered from 1 and the array from 0, so language 2 uses entry 1 and language 5
  // uses entry 4, the last one in the record.
  EXPECT_TRUE(p.Language_Present[1]);
  EXPECT_TRUE(p.Language_Present[4]);
  EXPECT_EQ(tables.Language_Flag_Table.Last(), 0);

  Prj::Set_Language_Flag(7, true, p, tables);
  Prj::Set_Language_Flag(9, true, p, tables);
  const Prj::Language_Flag_Ref head = p.More_Language_Flags;
  ASSERT_NE(head, 0);
  // New items go to the front, so language 9, set after 7, heads the chain and points to 7.
  EXPECT_EQ(tables.Language_Flag_Table[head].Language, 9);
  const Prj::Language_Flag_Ref second = tables.Language_Flag_Table[head].Next;
  ASSERT_NE(second, 0);
  EXPECT_EQ(tables.Language_Flag_Table[second].Language, 7);
  EXPECT_EQ(tables.Language_Flag_Table[second].Next, 0);

  Prj::Set_Language_Flag(7, false, p, tables);  // overwritten in place
  // Changing language 7 finds its item in the chain, so there are still two items. A second item
  // for 7 would hide the older one and waste an entry.
  EXPECT_EQ(tables.Language_Flag_Table.Last(), 2);
  EXPECT_FALSE(Prj::Language_Flag(7, p, tables));
  EXPECT_TRUE(Prj::Language_Flag(9, p, tables));
  EXPECT_FALSE(Prj::Language_Flag(8, p, tables));

  Prj::Set_Language_Flag(0, true, p, tables);  // no language: nothing happens
  EXPECT_FALSE(Prj::Language_Flag(0, p, tables));
  EXPECT_EQ(tables.Language_Flag_Table.Last(), 2);
}

TEST_F(Project_Units, BodySuffixesAndToolsFollowTheSameRule) {
  Project_Tables tables;
  Prj::Set_Up(&tables);
  Project_Record p = Prj::Blank_Project_For(tables);
  Project_Record q = Prj::Blank_Project_For(tables);
  const Name_Ref dot_c = N(".c");
  const Name_Ref dot_f = N(".f");

  EXPECT_EQ(Prj::Language_Body_Suffix(6, p, tables), Null_Name_Ref);
  Prj::Set_Language_Body_Suffix(dot_c, 2, p, tables);
  // Language 2 is kept in the second entry of the record itself and uses no item of the suffix
  // table.
  EXPECT_EQ(p.Naming.Body_Suffix_1_5[1], dot_c);
  EXPECT_EQ(Prj::Language_Body_Suffix(2, p, tables), dot_c);
  Prj::Set_Language_Body_Suffix(dot_f, 6, p, tables);
  Prj::Set_Language_Body_Suffix(dot_c, 6, q, tables);  // another project's own chain
  EXPECT_EQ(Prj::Language_Body_Suffix(6, p, tables), dot_f);
  EXPECT_EQ(Prj::Language_Body_Suffix(6, q, tables), dot_c);
  EXPECT_EQ(Prj::Language_Body_Suffix(0, p, tables), Null_Name_Ref);
  Prj::Set_Language_Body_Suffix(dot_c, 0, p, tables);
  // The two items belong to language 6 of p and language 6 of q. Language 2 lives in the record,
  // and number 0 is ignored.
  EXPECT_EQ(tables.Language_Suffix_Table.Last(), 2);

  Prj::Language_Tools tools;
  tools.Word_1 = 1;
  tools.Name_8 = dot_f;
  // A language without tools of its own gives the defaults, so callers need no check for a missing
  // entry.
  EXPECT_EQ(Prj::Language_Tools_Of(8, p, tables), Prj::Default_Language_Tools);
  Prj::Set_Language_Tools(tools, 3, p, tables);
  Prj::Set_Language_Tools(tools, 8, p, tables);
  EXPECT_EQ(p.Tools[2], tools);
  EXPECT_EQ(Prj::Language_Tools_Of(3, p, tables), tools);
  EXPECT_EQ(Prj::Language_Tools_Of(8, p, tables), tools);
  EXPECT_EQ(Prj::Language_Tools_Of(8, q, tables), Prj::Default_Language_Tools);
  EXPECT_EQ(Prj::Language_Tools_Of(0, p, tables), Prj::Default_Language_Tools);
  // Only language 8 needed a chain item, as the tools of language 3 went into the record.
  EXPECT_EQ(tables.Language_Tools_Table.Last(), 1);
}

TEST_F(Project_Units, PerLanguageDataOfAStoredProjectSurvivesTheChainsGrowing) {
  // The record is written in place in the store while another array of it grows.
  Project_Tables tables;
  Prj::Set_Up(&tables);
  tables.Project_Table.Append(Prj::Blank_Project_For(tables));
  for (Prj::Language_Index l = 6; l < 40; ++l) {
    // The reference into Project_Table stays valid during the call because only
    // Language_Flag_Table grows. The new head is written through it, so it must not move.
    Prj::Set_Language_Flag(l, true, tables.Project_Table[1], tables);
  }
  // Languages 6 to 39 need 34 items, far more than the initial four, so the array of flags has
  // certainly grown during the loop.
  EXPECT_GT(tables.Language_Flag_Table.Capacity(), 4);
  for (Prj::Language_Index l = 6; l < 40; ++l) {
    EXPECT_TRUE(Prj::Language_Flag(l, tables.Project_Table[1], tables)) << l;
  }
}

// ---- Casing images ------------------------------------------------------------------------

TEST(Casing_Images, ImagesAreMatchedInAnyLetterCase) {
  const struct {
    const char* image;
    Letter_Casing casing;
  } cases[] = {
      {"MixedCase", Letter_Casing::MIXED_CASE}, {"MIXEDCASE", Letter_Casing::MIXED_CASE},
      {"mixedcase", Letter_Casing::MIXED_CASE}, {"UPPERCASE", Letter_Casing::ALL_UPPER_CASE},
      {"upperCase", Letter_Casing::ALL_UPPER_CASE}, {"lowercase", Letter_Casing::ALL_LOWER_CASE},
      {"LowerCase", Letter_Casing::ALL_LOWER_CASE},
  };
  for (const auto& c : cases) EXPECT_EQ(Prj::Casing_From_Image(c.image), c.casing) << c.image;
}

TEST(Casing_Images, AnImageOfNoCasingIsAConstraintError) {
  // The whole image must match apart from letter case: a shortened word, an added underscore and a
  // trailing blank are refused. UNKNOWN is a value of the type but has no image, so it is refused
  // too.
  for (const char* image : {"", "mixed", "mixed_case", "lowercase ", "UNKNOWN"}) {
    try {
      Prj::Casing_From_Image(image);
      // Reached only if no exception was raised, which makes a wrongly accepted image a failure
      // instead of a silent pass.
      ADD_FAILURE() << image;
    } catch (const Prj::Constraint_Error& e) {
      EXPECT_EQ(e.Name(), "CONSTRAINT_ERROR");
    }
  }
}

// A casing image of no casing and a malformed wide character are both the one core
// Constraint_Error, so that one handler sees each wherever it is raised.
TEST(Casing_Images, OneHandlerCatchesEveryConstraintError) {
  // Gives true only for the core Constraint_Error carrying the expected name. Raising nothing or
  // raising another type gives false, so neither can end the test by itself.
  const auto caught = [](const std::function<void()>& Raise) {
    try {
      Raise();
    } catch (const Types::Constraint_Error& e) {
      return e.Name() == "CONSTRAINT_ERROR";
    } catch (...) {
      return false;
    }
    return false;
  };
  EXPECT_TRUE(caught([] { Prj::Casing_From_Image("frobnicate"); }));
  // 0xB0 opens a two-byte EUC character, whose second byte must also have its high bit set. 0x21
  // does not, so the pair is malformed.
  EXPECT_TRUE(caught([] { Wide_Char_IO::EUC_To_JIS(0xB0, 0x21); }));
}

TEST(Casing_Images, EachCasingHasItsImage) {
  EXPECT_EQ(Prj::Casing_Image_Of(Letter_Casing::ALL_UPPER_CASE), "UPPERCASE");
  EXPECT_EQ(Prj::Casing_Image_Of(Letter_Casing::ALL_LOWER_CASE), "lowercase");
  EXPECT_EQ(Prj::Casing_Image_Of(Letter_Casing::MIXED_CASE), "MixedCase");
  // A casing without an image is an internal error here, while an unknown text given to
  // Casing_From_Image is a Constraint_Error.
  EXPECT_THROW(Prj::Casing_Image_Of(Letter_Casing::UNKNOWN), Types::Assert_Failure);
}

// ---- Text buffer --------------------------------------------------------------------------

TEST(Text_Buffer, CapacityStartsAtOneHundredAndDoublesUntilTheTextFits) {
  const struct {
    const char* name;
    // Lengths of the pieces appended one after another. Capacity grows only when their sum goes
    // past it: 60 and 40 fill 100 exactly, while 60 and 41 need 200.
    std::vector<std::size_t> appends;
    std::int32_t capacity;
  } cases[] = {
      {"nothing yet", {}, 0},
      {"empty text allocates", {0}, 100},
      {"exactly full", {60, 40}, 100},
      {"one over", {60, 41}, 200},
      {"150 at once", {150}, 200},
      {"several doublings at once", {1, 799}, 800},
      {"801", {801}, 1600},
  };
  for (const auto& c : cases) {
    Prj::Text_Buffer buffer;
    std::string expected;
    char fill = 'a';
    for (std::size_t n : c.appends) {
      // The pieces use different letters, so one that is lost, misplaced or overwritten changes
      // the text and not just its length.
      const std::string piece(n, fill++);
      Prj::Append_To_Text_Buffer(piece, buffer);
      expected += piece;
    }
    EXPECT_EQ(buffer.Capacity(), c.capacity) << c.name;
    EXPECT_EQ(buffer.Length, static_cast<std::int32_t>(expected.size())) << c.name;
    EXPECT_EQ(buffer.Text(), expected) << c.name;
  }
}

TEST(Text_Buffer, ALengthSetBackReusesTheBuffer) {
  Prj::Text_Buffer buffer;
  Prj::Append_To_Text_Buffer("project_one", buffer);
  // Setting Length to 0 drops the text but keeps the storage, so the next append writes from the
  // beginning.
  buffer.Length = 0;
  Prj::Append_To_Text_Buffer("two", buffer);
  Prj::Append_To_Text_Buffer(".three", buffer);
  // "two" and ".three" are written over the start of "project_one". The text ends where Length
  // says, so leftovers of the older text must not appear.
  EXPECT_EQ(buffer.Text(), "two.three");
  EXPECT_EQ(buffer.Capacity(), 100);
}

// ---- Required tokens ----------------------------------------------------------------------

class Required_Token : public Project_Units {
 protected:
  void SetUp() override {
    // The order matters: the names must exist before Prj::Set_Up enters its own, and the source is
    // loaded once both are in place.
    Project_Units::SetUp();
    Prj::Set_Up();
    // The process number keeps test processes running at the same time from sharing, and then
    // deleting, one directory.
    dir_ = std::filesystem::temp_directory_path() /
           ("zizerav-prj-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir_);
    const std::string path = (dir_ / "p.vok").string();
    // The stream is a temporary that closes at the end of this statement, so the text is on disk
    // before the next line loads it.
    std::ofstream(path, std::ios::binary) << "project P is\nend P;\n";
    file_ = Scan_Support::Load_Project_Source(path);
  }
  void TearDown() override {
    std::error_code ignored;
    // With an error code the removal does not throw, so a file that cannot be deleted does not
    // fail a test that has already finished.
    std::filesystem::remove_all(dir_, ignored);
  }

  // Makes the current token a token of Kind at column Column of line 1.
  void Current(Tokens::Token_Kind Kind, int Column) {
    // Sets the state a scanner would leave behind, without scanning. Kind therefore need not match
    // the text at that column.
    Tokens::Current_Kind = Kind;
    // Columns count from 1 and column 1 is the first position of the file, hence the subtraction:
    // column 11 is ten positions further on.
    Tokens::Token_Start = Sinput::First_Position_Of(file_) + Column - 1;
  }

  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    // Follows the links from the first message instead of going through the table by index, so the
    // texts come in the order of the chain.
    for (Erroutc::Message_Ref m = Erroutc::First_Message; m != Erroutc::No_Message;
         m = Erroutc::Errors[m].Next) {
      texts.emplace_back(Erroutc::Message_Text_Of(m));
    }
    return texts;
  }

 private:
  std::filesystem::path dir_;
  Sinput::Source_Index file_ = Sinput::No_Source;
};

TEST_F(Required_Token, TheExpectedTokenPostsNothingAndStaysCurrent) {
  // In the first line, "project P is", the word "is" starts at column 11.
  Current(Tokens::Token_Kind::TOK_IS, 11);
  Prj::Require_Token(Tokens::Token_Kind::TOK_IS, "IS");
  EXPECT_EQ(Erroutc::Error_Total, 0);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Tokens::Current_Kind, Tokens::Token_Kind::TOK_IS);
}

TEST_F(Required_Token, AMissingTokenDrawsItsImageFollowedByExpected) {
  using Tokens::Token_Kind;
  // The form of the image decides how it is shown: a word in capitals becomes lower case in
  // quotes, a text in back quotes gets double quotes, and lower-case words appear as they are.
  const struct {
    Token_Kind expected;
    const char* image;
    const char* message;
  } cases[] = {
      {Token_Kind::TOK_IS, "IS", "\"is\" expected"},
      {Token_Kind::TOK_SEMICOLON, "`;`", "\";\" expected"},
      {Token_Kind::TOK_STRING_LITERAL, "literal string", "literal string expected"},
      {Token_Kind::TOK_IDENTIFIER, "identifier", "identifier expected"},
  };
  for (const auto& c : cases) {
    // Messages would otherwise add up over the cases, and the expected total of 1 would hold for
    // the first one only.
    Errutil::Clear_Messages();
    Current(Token_Kind::TOK_END, 1);
    Prj::Require_Token(c.expected, c.image);
    EXPECT_EQ(Erroutc::Error_Total, 1) << c.image;
    EXPECT_EQ(Messages(), std::vector<std::string>{c.message}) << c.image;
    // A mismatch posts a message but does not move on, so the unexpected token is still there for
    // whoever handles it next.
    EXPECT_EQ(Tokens::Current_Kind, Token_Kind::TOK_END);
  }
}

}  // namespace
