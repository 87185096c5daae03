// The registry of packages and attributes: the built-in content, the lookups, the growth
// while parsing, and the registration of further packages and attributes.
#include "project/reader/prj-attr.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "project/processor/prj.hpp"
#include "support/descriptor_capture.hpp"

namespace {

using namespace Prj::Attr;
using Kind = Attribute_Index_Kind;
using Namet::Name_Ref;
using Prj::Value_Kind;

// The fixture starts the names table, the predefined names and an empty registry, but does not
// load the built-in definitions. Each test makes that call itself, which leaves room for tests
// that load a text of their own or look at the tables before anything is in them.
class Registry_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order matters: the predefined names are entered into the names table, so that table has
    // to be started first. The registry comes last because its entries refer to names by Name_Ref.
    Namet::Initialize();
    Snames::Initialize();
    Namet::Setup();
    Snames::Enter_Predefined_Names();
    Initialize();
  }
};

// Gives the reference of a text, the same one for the same text, so that it can be passed to
// lookups that compare references. A text not met before is entered, so even a lookup of an
// unknown name can raise Namet::Name_Count().
Name_Ref N(const char* Text) { return Namet::Intern(Text); }

// The registry as the definition describes it, list by list in order. An empty package
// stands for the project level.
struct Expected_Attribute {
  // Rows of one package must stand together: the test that walks the table takes a change of this
  // text as the start of the next package's list.
  const char* package;
  const char* name;
  Value_Kind value;
  // Compared with Get_Value_Index_Allowed. It is true only for the project-level main and for
  // specification, spec, implementation and body of naming.
  bool at_allowed;
  Kind index;
};

// Short names that keep the rows of the table on one line. S and L are value kinds; V, A, CI and
// OCI are index kinds.
constexpr Value_Kind S = Value_Kind::SINGLE;
constexpr Value_Kind L = Value_Kind::LIST;
// SINGLE exists in both enumerations: S says that the value is one string, V that the attribute
// takes no array index. The entry "SVobject_dir#" of the definition text thus matches the row {"",
// "object_dir", S, false, V}.
constexpr Kind V = Kind::SINGLE;
constexpr Kind A = Kind::ASSOCIATIVE_ARRAY;
constexpr Kind CI = Kind::CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;
constexpr Kind OCI = Kind::OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;

// The rows follow the order of the attribute table: 24 for the project level, then 13 naming, 3
// compiler, 5 builder, 1 zelkls, 2 binder, 3 linker, 2 for each package from cross_reference to
// metrics, 10 ide and 7 language_processing, 80 in all. A row added, dropped or moved here must go
// with the same change in the built-in definitions and in the counts of 80 and 81 that the tests
// below use.
const std::vector<Expected_Attribute> Expected = {
    {"", "object_dir", S, false, V},
    {"", "exec_dir", S, false, V},
    {"", "source_dirs", L, false, V},
    {"", "source_files", L, false, V},
    {"", "locally_removed_files", L, false, V},
    {"", "source_list_file", S, false, V},
    {"", "library_dir", S, false, V},
    {"", "library_name", S, false, V},
    {"", "library_kind", S, false, V},
    {"", "library_version", S, false, V},
    {"", "library_interface", L, false, V},
    {"", "library_auto_init", S, false, V},
    {"", "library_options", L, false, V},
    {"", "library_src_dir", S, false, V},
    {"", "library_ali_dir", S, false, V},
    {"", "library_kcc", S, false, V},
    {"", "library_symbol_file", S, false, V},
    {"", "library_symbol_policy", S, false, V},
    {"", "library_reference_symbol_file", S, false, V},
    {"", "main", L, true, V},
    {"", "languages", L, false, V},
    {"", "main_language", S, false, V},
    {"", "ada_roots", L, false, V},
    {"", "externally_built", S, false, V},
    {"naming", "specification_suffix", S, false, CI},
    {"naming", "spec_suffix", S, false, CI},
    {"naming", "implementation_suffix", S, false, CI},
    {"naming", "body_suffix", S, false, CI},
    {"naming", "separate_suffix", S, false, V},
    {"naming", "casing", S, false, V},
    {"naming", "dot_replacement", S, false, V},
    {"naming", "specification", S, true, A},
    {"naming", "spec", S, true, A},
    {"naming", "implementation", S, true, A},
    {"naming", "body", S, true, A},
    {"naming", "specification_exceptions", L, false, CI},
    {"naming", "implementation_exceptions", L, false, CI},
    {"compiler", "default_switches", L, false, CI},
    {"compiler", "switches", L, false, OCI},
    {"compiler", "local_configuration_pragmas", S, false, V},
    {"builder", "default_switches", L, false, CI},
    {"builder", "switches", L, false, OCI},
    {"builder", "executable", S, false, OCI},
    {"builder", "executable_suffix", S, false, V},
    {"builder", "global_configuration_pragmas", S, false, V},
    {"zelkls", "switches", L, false, V},
    {"binder", "default_switches", L, false, CI},
    {"binder", "switches", L, false, OCI},
    {"linker", "default_switches", L, false, CI},
    {"linker", "switches", L, false, OCI},
    {"linker", "linker_options", L, false, V},
    {"cross_reference", "default_switches", L, false, CI},
    {"cross_reference", "switches", L, false, CI},
    {"finder", "default_switches", L, false, CI},
    {"finder", "switches", L, false, CI},
    {"pretty_printer", "default_switches", L, false, CI},
    {"pretty_printer", "switches", L, false, CI},
    {"zelkstub", "default_switches", L, false, CI},
    {"zelkstub", "switches", L, false, CI},
    {"eliminate", "default_switches", L, false, CI},
    {"eliminate", "switches", L, false, CI},
    {"metrics", "default_switches", L, false, CI},
    {"metrics", "switches", L, false, CI},
    {"ide", "default_switches", L, false, CI},
    {"ide", "remote_host", S, false, V},
    {"ide", "program_host", S, false, V},
    {"ide", "communication_protocol", S, false, V},
    {"ide", "compiler_command", S, false, CI},
    {"ide", "debugger_command", S, false, V},
    {"ide", "zelklist", S, false, V},
    {"ide", "vcs_kind", S, false, V},
    {"ide", "vcs_file_check", S, false, V},
    {"ide", "vcs_log_check", S, false, V},
    {"language_processing", "compiler_driver", L, false, CI},
    {"language_processing", "compiler_kind", S, false, CI},
    {"language_processing", "dependency_option", L, false, CI},
    {"language_processing", "compute_dependency", L, false, CI},
    {"language_processing", "include_option", L, false, CI},
    {"language_processing", "binder_driver", S, false, CI},
    {"language_processing", "default_linker", S, false, V},
};

// In the order of the package table, whose indexes start at 1: naming is package 1 and
// language_processing package 14. Tests that enter a package after the built-in load therefore
// expect 15.
const std::vector<std::string> Expected_Packages = {
    "naming", "compiler", "builder", "zelkls", "binder", "linker", "cross_reference",
    "finder", "pretty_printer", "zelkstub", "eliminate", "metrics", "ide",
    "language_processing"};

// The names of the list that starts at First, in list order.
std::vector<std::string> List_Names(Attribute_Def_Ref First) {
  // Follows the links from First until none is left, so a start in mid-list gives only the rest
  // and No_Attribute_Def gives an empty vector.
  std::vector<std::string> names;
  for (Attribute_Def_Ref a = First; a != No_Attribute_Def; a = Get_Next_Attribute(a)) {
    names.push_back(Namet::Text_Of(Get_Attribute_Name(a)));
  }
  return names;
}

// Walks the expected rows and the linked lists side by side. A list that is too long is caught
// where the package changes, or after the loop for the last one; a list that is too short is
// caught by the assertion that an attribute is still there.
TEST_F(Registry_Test, EveryListHoldsTheDefinedAttributesInOrderWithTheirKinds) {
  Load_Builtin_Definitions();
  ASSERT_EQ(Packages.Last_Index(), 14);
  ASSERT_EQ(Attrs.Last_Index(), 80);

  // Starts empty to match the project-level rows, so the first 24 rows do not set off a change of
  // package and are read from Project_Level_Attributes.
  std::string package;
  Attribute_Def_Ref attribute = Project_Level_Attributes;
  for (const Expected_Attribute& e : Expected) {
    SCOPED_TRACE(std::string(e.package) + "'" + e.name);
    // A std::string is compared with a C string here, so the texts are compared and not the
    // addresses of the literals.
    if (package != e.package) {
      // The previous list has ended exactly here; the next package's list starts.
      EXPECT_EQ(attribute, No_Attribute_Def);
      package = e.package;
      const Package_Def_Ref p = Find_Package(N(e.package));
      ASSERT_NE(p, No_Package_Def);
      EXPECT_TRUE(Packages[p].Listed);
      attribute = Get_Attribute_List(p);
    }
    // An ASSERT, because without an attribute the remaining rows would only repeat the same
    // failure.
    ASSERT_NE(attribute, No_Attribute_Def);
    EXPECT_EQ(Namet::Text_Of(Get_Attribute_Name(attribute)), e.name);
    EXPECT_EQ(Get_Value_Kind(attribute), e.value);
    EXPECT_EQ(Get_Value_Index_Allowed(attribute), e.at_allowed);
    EXPECT_EQ(Get_Index_Kind(attribute), e.index);
    attribute = Get_Next_Attribute(attribute);
  }
  // The last list has no following package to check its end, so this is done here.
  EXPECT_EQ(attribute, No_Attribute_Def);

  // Position i of the vector is package i + 1, as the table counts from 1.
  for (std::size_t i = 0; i < Expected_Packages.size(); ++i) {
    EXPECT_EQ(Namet::Text_Of(Packages[static_cast<int>(i) + 1].Package_Name),
              Expected_Packages[i]);
  }
}

TEST_F(Registry_Test, ProjectLevelListStartsAtTheFirstEntryAndBelongsToNoPackage) {
  Load_Builtin_Definitions();
  const std::vector<std::string> names = List_Names(Project_Level_Attributes);
  ASSERT_EQ(names.size(), 24u);
  EXPECT_EQ(names.front(), "object_dir");
  EXPECT_EQ(names.back(), "externally_built");
  // No package may share its list head with the project level; otherwise a lookup in that package
  // would find project attributes.
  for (Package_Def_Ref p = 1; p <= Packages.Last_Index(); ++p) {
    EXPECT_NE(Get_Attribute_List(p), Project_Level_Attributes);
  }
  EXPECT_EQ(List_Names(Get_Attribute_List(Find_Package(Snames::Name_Naming))).front(),
            "specification_suffix");
}

TEST_F(Registry_Test, DefinitionTextHasItsFixedForm) {
  // Each attribute is written as a value kind letter, an index kind letter and its name, closed by
  // "#"; a further "#" ends the text. The first 38 characters are three such entries of 13, 11 and
  // 14 characters, and the last 18 are the final entry with the closing "#".
  const std::string_view text = Builtin_Definition_Text();
  EXPECT_EQ(text.size(), 1494u);
  EXPECT_EQ(text.substr(0, 38), "SVobject_dir#SVexec_dir#LVsource_dirs#");
  EXPECT_EQ(text.substr(text.size() - 18), "SVdefault_linker##");
}

TEST_F(Registry_Test, NamesAreEnteredAsTheyStandAndMatchThePredefinedNames) {
  Load_Builtin_Definitions();
  const Package_Def_Ref naming = Find_Package(Snames::Name_Naming);
  ASSERT_NE(naming, No_Package_Def);
  // Snames::Name_Body got its reference in SetUp, before the load. As lookups compare references,
  // finding it shows that the load used the name already in the table and did not make a second
  // one with the same text.
  EXPECT_NE(Find_Attribute(Snames::Name_Body, Get_Attribute_List(naming)), No_Attribute_Def);
  EXPECT_NE(Find_Attribute(Snames::Name_Implementation, Get_Attribute_List(naming)),
            No_Attribute_Def);
  EXPECT_NE(Find_Attribute(Snames::Name_Object_Dir, Project_Level_Attributes),
            No_Attribute_Def);
}

TEST_F(Registry_Test, SecondLoadingChangesNothing) {
  Load_Builtin_Definitions();
  // Changes of each sort are made between the two loads: a new package, a new attribute, and kinds
  // set on a new and on a built-in entry. A second load that rebuilt the tables would lose them.
  const Package_Def_Ref unlisted = Enter_Unlisted_Package(N("foo"));
  const Attribute_Def_Ref bar = Enter_Unlisted_Attribute(unlisted, N("bar"), No_Attribute_Def);
  Set_Index_Kind(bar, Kind::SINGLE);
  Set_Value_Kind(Project_Level_Attributes, Value_Kind::LIST);
  // Counted only after "foo" and "bar" have been entered, so that the later N("foo") adds nothing
  // and any difference comes from the load.
  const int names = Namet::Name_Count();

  Load_Builtin_Definitions();

  // 14 built-in packages and foo make 15; 80 built-in attributes and bar make 81.
  EXPECT_EQ(Packages.Last_Index(), 15);
  EXPECT_EQ(Attrs.Last_Index(), 81);
  EXPECT_EQ(Find_Package(N("foo")), unlisted);
  EXPECT_EQ(Get_Index_Kind(bar), Kind::SINGLE);
  EXPECT_EQ(Get_Value_Kind(Project_Level_Attributes), Value_Kind::LIST);
  EXPECT_EQ(Namet::Name_Count(), names);
}

// The whole registry as text: every package with its attribute list, kinds included.
std::vector<std::string> Registry_Image() {
  // Names go in as text and not as references, so that images taken with different contents of the
  // names table can be compared. Kinds go in as their numeric values.
  std::vector<std::string> image;
  const auto list = [&image](Attribute_Def_Ref First) {
    for (Attribute_Def_Ref a = First; a != No_Attribute_Def; a = Get_Next_Attribute(a)) {
      image.push_back("  " + Namet::Text_Of(Get_Attribute_Name(a)) + " " +
                      std::to_string(static_cast<int>(Get_Value_Kind(a))) + " " +
                      std::to_string(static_cast<int>(Get_Index_Kind(a))) + " " +
                      std::to_string(Get_Value_Index_Allowed(a)));
    }
  };
  // The project-level list belongs to no package, so the loop over the package table would miss
  // it.
  list(Project_Level_Attributes);
  for (Package_Def_Ref p = 1; p <= Packages.Last_Index(); ++p) {
    image.push_back(Namet::Text_Of(Packages[p].Package_Name));
    list(Get_Attribute_List(p));
  }
  return image;
}

// A start loads the registry that the first load of the process left; whatever the names
// table holds when a load comes, the registry is the same and its names are the table's.
TEST_F(Registry_Test, EveryLoadOfAProcessGivesTheSameRegistry) {
  Load_Builtin_Definitions();
  const std::vector<std::string> first = Registry_Image();
  const int names = Namet::Name_Count();
  for (const bool shifted : {false, true}) {
    SCOPED_TRACE(shifted);
    // Starts the names table and the registry again. Without this, the next load would find the
    // registry already filled and change nothing.
    SetUp();
    // A name entered first moves every name that the registry enters anew by one.
    if (shifted) N("entered_before_the_registry");
    Load_Builtin_Definitions();
    EXPECT_EQ(Registry_Image(), first);
    // The same number of names as after the first load, plus the one entered before it in the
    // shifted round.
    EXPECT_EQ(Namet::Name_Count(), names + (shifted ? 1 : 0));
    for (Attribute_Def_Ref a = Attrs.First(); a <= Attrs.Last_Index(); ++a) {
      const Name_Ref name = Get_Attribute_Name(a);
      // Entering the text again must give back the very reference that the attribute holds. A
      // reference kept from the earlier names table would fail here in the shifted round, where
      // the newly entered names have moved by one.
      ASSERT_EQ(N(Namet::Text_Of(name).c_str()), name);
    }
  }
}

TEST_F(Registry_Test, LookupsFindByNameWithinTheGivenListOnly) {
  Load_Builtin_Definitions();
  const Attribute_Def_Ref compiler = Get_Attribute_List(Find_Package(N("compiler")));
  const Attribute_Def_Ref switches = Find_Attribute(N("switches"), compiler);
  ASSERT_NE(switches, No_Attribute_Def);
  EXPECT_EQ(Get_Index_Kind(switches), OCI);

  // A project-level name is not in a package's list, nor a package's in the project's.
  EXPECT_EQ(Find_Attribute(N("object_dir"), compiler), No_Attribute_Def);
  EXPECT_EQ(Find_Attribute(N("switches"), Project_Level_Attributes), No_Attribute_Def);
  // Walking from the middle of a list finds only what follows.
  EXPECT_EQ(Find_Attribute(N("default_switches"), switches), No_Attribute_Def);
  // An empty list is a valid argument and simply holds nothing.
  EXPECT_EQ(Find_Attribute(N("switches"), No_Attribute_Def), No_Attribute_Def);

  // Names are compared by reference, so a name in other letter case is another name.
  EXPECT_EQ(Find_Package(N("Compiler")), No_Package_Def);
  EXPECT_EQ(Find_Package(N("unknown")), No_Package_Def);
  // The null name is a valid argument too and matches no package.
  EXPECT_EQ(Find_Package(Namet::Null_Name_Ref), No_Package_Def);
}

TEST_F(Registry_Test, NoneGivesTheEmptyAnswers) {
  Load_Builtin_Definitions();
  // Callers may chain these calls without testing each step: the list of a package that was not
  // found is empty, and the attributes of an empty list have no name, no kinds and no "at".
  EXPECT_EQ(Get_Attribute_List(No_Package_Def), No_Attribute_Def);
  EXPECT_EQ(Get_Next_Attribute(No_Attribute_Def), No_Attribute_Def);
  EXPECT_EQ(Get_Attribute_Name(No_Attribute_Def), Namet::Null_Name_Ref);
  EXPECT_EQ(Get_Value_Kind(No_Attribute_Def), Value_Kind::UNDEFINED);
  EXPECT_EQ(Get_Index_Kind(No_Attribute_Def), Kind::UNKNOWN);
  EXPECT_FALSE(Get_Value_Index_Allowed(No_Attribute_Def));
  // Setting a kind on no attribute has no effect: the reads after it still give the empty answers,
  // and the table has not grown.
  Set_Value_Kind(No_Attribute_Def, Value_Kind::LIST);
  Set_Index_Kind(No_Attribute_Def, Kind::SINGLE);
  EXPECT_EQ(Get_Value_Kind(No_Attribute_Def), Value_Kind::UNDEFINED);
  EXPECT_EQ(Attrs.Last_Index(), 80);
}

TEST_F(Registry_Test, ReferenceOutsideTheTablesIsAnInternalError) {
  Load_Builtin_Definitions();
  // The built-in tables end at attribute 80 and package 14, so 81 and 15 are the first references
  // past the end. Such a reference raises, unlike the "none" references, which get the empty
  // answers.
  EXPECT_THROW(Get_Attribute_Name(81), Types::Assert_Failure);
  EXPECT_THROW(Get_Index_Kind(-1), Types::Assert_Failure);
  EXPECT_THROW(Set_Value_Kind(81, Value_Kind::LIST), Types::Assert_Failure);
  EXPECT_THROW(Get_Attribute_List(15), Types::Assert_Failure);
  EXPECT_THROW(Enter_Unlisted_Attribute(15, N("x"), No_Attribute_Def), Types::Assert_Failure);
}

TEST_F(Registry_Test, SettersChangeTheKindsThatLaterReadsSee) {
  Load_Builtin_Definitions();
  const Attribute_Def_Ref main = Find_Attribute(N("main"), Project_Level_Attributes);
  Set_Index_Kind(main, Kind::ASSOCIATIVE_ARRAY);
  Set_Value_Kind(main, Value_Kind::SINGLE);
  EXPECT_EQ(Get_Index_Kind(main), Kind::ASSOCIATIVE_ARRAY);
  EXPECT_EQ(Get_Value_Kind(main), Value_Kind::SINGLE);
  // The setters touch only the kind they name; main was defined with "at" allowed and keeps it.
  EXPECT_TRUE(Get_Value_Index_Allowed(main));
}

// A package that a project declares without the registry knowing it, as the parser enters
// it and its attributes.
TEST_F(Registry_Test, UnlistedPackageAndAttributesGrowTheRegistry) {
  Load_Builtin_Definitions();
  const Package_Def_Ref foo = Enter_Unlisted_Package(N("foo"));
  // New packages are appended, so foo follows the 14 built-in ones. Listed is false, which tells
  // it apart from a registered package, and its attribute list starts empty.
  EXPECT_EQ(foo, 15);
  EXPECT_FALSE(Packages[foo].Listed);
  EXPECT_EQ(Get_Attribute_List(foo), No_Attribute_Def);
  // A later parse finds it.
  EXPECT_EQ(Find_Package(N("foo")), foo);

  const Attribute_Def_Ref bar = Enter_Unlisted_Attribute(foo, N("bar"), No_Attribute_Def);
  const Attribute_Def_Ref baz = Enter_Unlisted_Attribute(foo, N("baz"), bar);
  // Each new attribute becomes the head of the list, so the list runs in the reverse order of
  // entry: bar and then baz are entered, and baz, bar is read.
  EXPECT_EQ(Get_Attribute_List(foo), baz);
  EXPECT_EQ(List_Names(Get_Attribute_List(foo)), (std::vector<std::string>{"baz", "bar"}));
  EXPECT_EQ(Get_Value_Kind(bar), Value_Kind::UNDEFINED);
  EXPECT_EQ(Get_Index_Kind(bar), Kind::UNKNOWN);
  EXPECT_FALSE(Get_Value_Index_Allowed(bar));
  EXPECT_EQ(Find_Attribute(N("bar"), Get_Attribute_List(foo)), bar);

  // Without a package nothing is entered and the given attribute comes back.
  const Attribute_Def_Ref given = Enter_Unlisted_Attribute(No_Package_Def, N("qux"), bar);
  EXPECT_EQ(given, bar);
  // 80 built-in attributes with bar and baz; qux was not entered.
  EXPECT_EQ(Attrs.Last_Index(), 82);
}

TEST_F(Registry_Test, TablesStartFromOneWithTheirLengthsAndGrowByHalf) {
  // Length and growth are functions, because the length is read again after the table has grown.
  // The lambdas capture nothing, so they convert to plain function pointers.
  const struct {
    const char* name;
    std::int32_t first;
    std::int32_t length;
    std::int32_t grown;
    std::int32_t (*length_of)();
    void (*grow)(std::int32_t);
  } cases[] = {
      {"Attrs", Attrs.First(), 50, 75, [] { return Attrs.Length(); },
       [](std::int32_t n) { Attrs.Set_Last_Index(n); }},
      {"Packages", Packages.First(), 10, 15, [] { return Packages.Length(); },
       [](std::int32_t n) { Packages.Set_Last_Index(n); }},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.first, 1) << c.name;
    EXPECT_EQ(c.length_of(), c.length) << c.name;
    // One entry more than fits makes the table grow by half: 51 attributes take the length from 50
    // to 75, and 11 packages take it from 10 to 15. The built-in definitions are not loaded in
    // this test, since their 80 attributes alone would pass both attribute lengths.
    c.grow(c.length + 1);
    EXPECT_EQ(c.length_of(), c.grown) << c.name;
  }
}

TEST_F(Registry_Test, IndexKindImagesAreTheLiteralTexts) {
  EXPECT_EQ(Index_Kind_Image(Kind::UNKNOWN), "UNKNOWN");
  EXPECT_EQ(Index_Kind_Image(Kind::SINGLE), "SINGLE");
  EXPECT_EQ(Index_Kind_Image(A), "ASSOCIATIVE_ARRAY");
  EXPECT_EQ(Index_Kind_Image(Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY),
            "OPTIONAL_INDEX_ASSOCIATIVE_ARRAY");
  EXPECT_EQ(Index_Kind_Image(CI), "CASE_INSENSITIVE_ASSOCIATIVE_ARRAY");
  EXPECT_EQ(Index_Kind_Image(OCI), "OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY");
  EXPECT_TRUE(Is_Case_Insensitive(CI));
  EXPECT_TRUE(Is_Case_Insensitive(OCI));
  EXPECT_FALSE(Is_Case_Insensitive(A));
  EXPECT_FALSE(Is_Case_Insensitive(Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY));
}

// Definition texts other than the built-in one, to reach the checks of the loading.
struct Bad_Text {
  const char* text;
  const char* message;
};

TEST_F(Registry_Test, FaultsInADefinitionTextAreInternalErrors) {
  // The repeated x has another index kind than the first, and in two cases y stands between them,
  // so a duplicate is judged by name alone and over the whole list. The project level and a
  // package have different messages.
  const Bad_Text cases[] = {
      {"Pa#SVx#Pa##", "duplicate name \"a\" in predefined packages."},
      {"SVx#LVy#SAx##", "duplicate attribute \"x\" in project level attributes"},
      {"SVx#Pp#SVx#LVy#SAx##", "duplicate attribute \"x\" in attribute of package \"p\""},
      {"XVx##", "illegal value kind code in predefined attributes"},
      {"SZx##", "illegal index kind code in predefined attributes"},
  };
  for (const Bad_Text& c : cases) {
    SCOPED_TRACE(c.text);
    try {
      Load_Definitions_From(c.text);
      // Reached only when the load does not raise. It records the failure and lets the loop go on
      // with the remaining texts.
      ADD_FAILURE() << "no error";
    } catch (const Types::Assert_Failure& e) {
      EXPECT_EQ(e.Message(), c.message);
    }
  }
}

TEST_F(Registry_Test, SameNameInTwoListsIsNoDuplicate) {
  // The text has an x at the project level, one in p and one in q. Package 2 is q, and its x is
  // the one with a list value.
  Load_Definitions_From("SVx#Pp#SVx#Pq#LAx##");
  EXPECT_EQ(Packages.Last_Index(), 2);
  EXPECT_EQ(Get_Value_Kind(Get_Attribute_List(2)), Value_Kind::LIST);
  EXPECT_EQ(Get_Next_Attribute(Project_Level_Attributes), No_Attribute_Def);
}

// ---------------------------------------------------------------------------------------
// Registration

std::vector<std::string> Reports;
// Stands in for the hook that ends the run. It returns, so a test can see what the registration
// does after its report. The three parts are joined without a separator, which is why the expected
// texts have no space before the quoted name.
void Record_Report(std::string_view S1, std::string_view S2, std::string_view S3) {
  Reports.push_back(std::string(S1) + std::string(S2) + std::string(S3));
}

// Adds to the registry set-up the loaded built-in definitions and a hook that collects the reports
// instead of ending the run.
class Registration_Test : public Registry_Test {
 protected:
  void SetUp() override {
    // The tables must be started before the definitions are loaded into them.
    Registry_Test::SetUp();
    Load_Builtin_Definitions();
    // Reports is shared by all tests of the process, so what an earlier one recorded is dropped
    // first.
    Reports.clear();
    Osint::Project_Fail_Hook = Record_Report;
  }
  // The hook outlives the test, and the test of the default behaviour needs Fatal_Stop in place
  // whatever ran before it.
  void TearDown() override { Osint::Project_Fail_Hook = Osint::Fatal_Stop; }
};

TEST_F(Registration_Test, ListedPackageIsAppendedOnceUnderItsLowerCaseName) {
  const Package_Def_Ref p = Add_Listed_Package("Vokstub_Extra");
  ASSERT_EQ(p, 15);
  EXPECT_TRUE(Packages[p].Listed);
  EXPECT_EQ(Find_Package(N("vokstub_extra")), p);
  EXPECT_TRUE(Reports.empty());

  // With a hook that returns, a refused name gives No_Package_Def. Names are folded before they
  // are compared, so "VOKSTUB_EXTRA" meets the package entered above and is reported in lower
  // case.
  EXPECT_EQ(Add_Listed_Package(""), No_Package_Def);
  EXPECT_EQ(Add_Listed_Package("compiler"), No_Package_Def);
  EXPECT_EQ(Add_Listed_Package("VOKSTUB_EXTRA"), No_Package_Def);
  EXPECT_EQ(Reports, (std::vector<std::string>{
                         "cannot register a package with no name",
                         "cannot register a package with a non unique name\"compiler\"",
                         "cannot register a package with a non unique name\"vokstub_extra\""}));
  EXPECT_EQ(Packages.Last_Index(), 15);
}

TEST_F(Registration_Test, UnlistedPackageNameCannotBeRegisteredAgain) {
  // The name of a package that only a project declared is taken as well; registering it does not
  // turn the entry into a listed one.
  Enter_Unlisted_Package(N("foo"));
  EXPECT_EQ(Add_Listed_Package("foo"), No_Package_Def);
  EXPECT_EQ(Reports.size(), 1u);
}

TEST_F(Registration_Test, PackageWithAttributesKeepsTheirOrderAndFoldsFileNameIndexes) {
  // The third field says that the index is a file name. With it, the array kinds of Files and
  // Options become their case-insensitive forms; Mode has no index and stays as it is, and Labels,
  // without the mark, keeps its kind.
  const Attribute_Description attributes[] = {
      {"Files", A, true, L, false},
      {"Options", Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY, true, L, true},
      {"Mode", V, true, S, false},
      {"Labels", A, false, S, false},
  };
  const Package_Def_Ref p = Add_Listed_Package_With_Attributes("Tool", attributes);
  ASSERT_EQ(Find_Package(N("tool")), p);
  EXPECT_TRUE(Packages[p].Listed);
  // The list keeps the order of the array, unlike attributes added one at a time, which go to the
  // head.
  EXPECT_EQ(List_Names(Get_Attribute_List(p)),
            (std::vector<std::string>{"files", "options", "mode", "labels"}));
  const Attribute_Def_Ref files = Get_Attribute_List(p);
  const Attribute_Def_Ref options = Get_Next_Attribute(files);
  const Attribute_Def_Ref mode = Get_Next_Attribute(options);
  const Attribute_Def_Ref labels = Get_Next_Attribute(mode);
  EXPECT_EQ(Get_Index_Kind(files), CI);
  EXPECT_EQ(Get_Index_Kind(options), OCI);
  EXPECT_TRUE(Get_Value_Index_Allowed(options));
  EXPECT_EQ(Get_Index_Kind(mode), V);
  EXPECT_EQ(Get_Index_Kind(labels), A);
  EXPECT_EQ(Get_Value_Kind(labels), S);
  EXPECT_TRUE(Reports.empty());
}

TEST_F(Registration_Test, FaultyPackageWithAttributesIsReportedAndRaises) {
  // "x" and "X" fold to the same name, so they clash although their kinds differ.
  const Attribute_Description twice[] = {{"x", V, false, S, false}, {"X", A, false, L, false}};
  const Attribute_Description once[] = {{"x", V, false, S, false}};
  const Attribute_Description nameless[] = {{"", V, false, S, false}};

  EXPECT_THROW(Add_Listed_Package_With_Attributes("", once), Prj::Project_Error);
  EXPECT_THROW(Add_Listed_Package_With_Attributes("binder", once), Prj::Project_Error);
  EXPECT_THROW(Add_Listed_Package_With_Attributes("tool", twice), Prj::Project_Error);
  // Uses the name "tool" again after the failed call before it. Had that call left the package
  // behind, the report would be about a name that is not unique.
  EXPECT_THROW(Add_Listed_Package_With_Attributes("tool", nameless), Prj::Project_Error);
  EXPECT_EQ(Reports, (std::vector<std::string>{
                         "cannot register a package with no name",
                         "cannot register a package with a non unique name\"binder\"",
                         "duplicate attribute name \"x\" in new package \"tool\"",
                         "cannot register an attribute with no name"}));
  // Nothing was entered by the failed calls.
  EXPECT_EQ(Packages.Last_Index(), 14);
  EXPECT_EQ(Attrs.Last_Index(), 80);
}

TEST_F(Registration_Test, ProjectErrorCarriesItsName) {
  try {
    // Package 1 exists, so the empty attribute name is the only fault in the call.
    Add_Listed_Attribute("", 1, V, S, false, false);
    ADD_FAILURE() << "no exception";
  } catch (const Types::Named_Exception& e) {
    EXPECT_EQ(e.Name(), "PRJ.PROJECT_ERROR");
  }
}

TEST_F(Registration_Test, ListedAttributeGoesToTheHeadOfItsPackage) {
  const Package_Def_Ref linker = Find_Package(N("linker"));
  const Attribute_Def_Ref old_head = Get_Attribute_List(linker);
  // The name is folded to "map_file". The flag after the value kind marks a file name index, which
  // turns A into CI; the last argument allows "at".
  const Attribute_Def_Ref map = Add_Listed_Attribute("Map_File", linker, A, S, true, false);
  EXPECT_EQ(Get_Attribute_List(linker), map);
  EXPECT_EQ(Get_Next_Attribute(map), old_head);
  EXPECT_EQ(Get_Attribute_Name(map), N("map_file"));
  EXPECT_EQ(Get_Index_Kind(map), CI);

  const Attribute_Def_Ref plain =
      Add_Listed_Attribute("extra", linker, Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY, L, false,
                           true);
  // Without the file name mark the optional index kind stays case-sensitive.
  EXPECT_EQ(Get_Index_Kind(plain), Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY);
  EXPECT_TRUE(Get_Value_Index_Allowed(plain));
  EXPECT_TRUE(Reports.empty());
}

TEST_F(Registration_Test, FaultyListedAttributeIsReportedAndRaises) {
  const Package_Def_Ref linker = Find_Package(N("linker"));
  EXPECT_THROW(Add_Listed_Attribute("", linker, V, S, false, false), Prj::Project_Error);
  EXPECT_THROW(Add_Listed_Attribute("x", No_Package_Def, V, S, false, false),
               Prj::Project_Error);
  // "Linker_Options" is folded before the search and so meets the built-in linker_options.
  EXPECT_THROW(Add_Listed_Attribute("Linker_Options", linker, V, S, false, false),
               Prj::Project_Error);
  EXPECT_EQ(Reports, (std::vector<std::string>{
                         "cannot register an attribute with no name",
                         "attempt to add attribute \"x\" to an undefined package",
                         "duplicate attribute name \"linker_options\" in package \"linker\""}));
  // None of the three calls may leave an attribute behind.
  EXPECT_EQ(Attrs.Last_Index(), 80);
}

// With the hook left at its default, a registration problem ends the run.
TEST_F(Registry_Test, RegistrationProblemIsFatalByDefault) {
  Load_Builtin_Definitions();
  // The default hook ends the process, so the call runs in a child and the test reads its exit
  // status and error output. The plain registry fixture is used because the registration one
  // replaces the hook.
  const Test_Support::Child_Outcome outcome =
      Test_Support::Run_In_Child([] { Add_Listed_Package("naming"); });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  // Searched for and not compared whole, since the line has a prefix before the colon.
  EXPECT_NE(outcome.Err.find(": cannot register a package with a non unique name\"naming\""),
            std::string::npos);
}

}  // namespace
