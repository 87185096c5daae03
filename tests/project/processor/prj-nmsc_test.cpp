/*
 * Runs the project check over small directory trees and compares what it leaves behind with what
 * is expected. Most tests declare attributes with Set, Set_Naming or Set_Naming_Item, call Check,
 * then read the project's record, the message list or the trace text; a few call one Nmsc function
 * directly. Each declared value carries a line number, which comes back as the prefix of the
 * messages about it. Tables, the message list and the trace text are shared by the steps of a
 * test, so loops over cases clear the messages or traces they compare and add a new project for
 * each case. The directories on disk must exist before Check runs, as that is when they are looked
 * up.
 */
#include "project/processor/prj-nmsc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "project/processor/project_check_fixture.hpp"

namespace {

using namespace Project_Check_Support;

// ---- Directories -----------------------------------------------------------------------------

TEST_F(Project_Check, ObjectAndExecDirectories) {
  struct Case {
    const char* name;
    const char* object_dir;  // nullptr: not declared
    const char* exec_dir;
    // Created before the check and left in place for the later cases, so the cases about absent
    // directories use names that no earlier case has made.
    std::vector<std::string> make;
    // The display form keeps the letter case, the canonical form is folded: "Objects" on display
    // is "objects" in canonical form.
    std::string object_display, object_canonical, exec_display;
    std::vector<std::string> messages;
  };
  // The exec directory follows the object directory when it is not declared, even when that one
  // cannot be found: the third case expects "Objects" for both. The two attributes differ on
  // failure, though. An absent object directory keeps its written name, while an absent exec
  // directory ends up as no name at all.
  const std::vector<Case> cases = {
      {"none declared", nullptr, nullptr, {}, "<root>", "<root>", "<root>", {}},
      {"existing ones", "obj", "bin", {"obj", "bin"}, "<root>/obj", "<root>/obj", "<root>/bin",
       {}},
      {"missing object dir keeps the written name", "Objects", nullptr, {}, "Objects",
       "objects", "Objects", {"1: the object directory \"Objects\" cannot be found"}},
      {"missing exec dir is none", nullptr, "exe", {}, "<root>", "<root>", "<none>",
       {"1: the exec directory \"exe\" cannot be found"}},
  };
  for (const Case& c : cases) {
    Errutil::Clear_Messages();
    const Project_Ref p = Add_Project("p");
    for (const std::string& d : c.make) Tree.Make_Dir(d);
    if (c.object_dir) Set(p, Snames::Name_Object_Dir, Single(c.object_dir, 2));
    if (c.exec_dir) Set(p, Snames::Name_Exec_Dir, Single(c.exec_dir, 3));
    Check(p);
    EXPECT_EQ(Relative(T(Record(p).Display_Object_Dir)), c.object_display) << c.name;
    EXPECT_EQ(Relative(T(Record(p).Object_Dir)), c.object_canonical) << c.name;
    EXPECT_EQ(Relative(T(Record(p).Display_Exec_Dir)), c.exec_display) << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.name;
  }
}

// The check answers each question about an attribute with the entry that a walk of the
// project's list from its head meets first: a redeclared attribute has its latest value,
// one declared before many others is still found, one never declared is not, however long
// the list.
TEST_F(Project_Check, AttributesAreTheLatestDeclaredWhateverTheLengthOfTheList) {
  // With 300 others the list has 303 entries: the exec directory, "first", the fillers and
  // "second". The walk meets the exec directory last and "second" first, so both ends of a long
  // list are tried.
  for (const int others : {0, 3, 300}) {
    Errutil::Clear_Messages();
    const Project_Ref p = Add_Project("p");
    // All three directories exist, so a wrong pick between "first" and "second" shows up in the
    // result and not as a message about an absent directory.
    for (const char* d : {"first", "second", "bin"}) Tree.Make_Dir(d);
    Set(p, Snames::Name_Exec_Dir, Single("bin", 2));
    Set(p, Snames::Name_Object_Dir, Single("first", 3));
    for (int k = 0; k < others; ++k) {
      Set(p, N("frobnicate_" + std::to_string(k)), Single("x", 4));
    }
    Set(p, Snames::Name_Object_Dir, Single("second", 5));
    Check(p);
    EXPECT_EQ(Relative(T(Record(p).Display_Object_Dir)), "<root>/second") << others;
    EXPECT_EQ(Relative(T(Record(p).Display_Exec_Dir)), "<root>/bin") << others;
    // Main is the attribute that is never declared here; the fillers must not be taken for it.
    EXPECT_EQ(Record(p).Mains, Prj::No_String_Item) << others;
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << others;
  }
}

// Plain entries are kept in the order written and duplicates stay: "." appears twice and gives
// "<root>" twice. An entry that is absent, is a file, or is a bare "**" with no directory before
// it gets a message and is left out, without stopping the entries after it.
TEST_F(Project_Check, PlainSourceDirectoriesInTheirOrder) {
  Tree.Make_Dir("src");
  Tree.Write_File("file", "");
  const Project_Ref p = Add_Project("p");
  // List puts the list itself on the given line and its elements on the lines after it, so
  // "missing", the third element, is reported at 10 + 3 = 13.
  Set(p, Snames::Name_Source_Dirs, List({"src", ".", "missing", "**", "file", "."}, 10));
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>/src", "<root>", "<root>"}));
  // The order counts as known because the accepted entries are plain names; the recursive test
  // below expects the opposite.
  EXPECT_TRUE(Record(p).Known_Source_Dir_Order);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"13: \"missing\" is not a valid directory",
                                                  "14: \"**\" is not a valid directory",
                                                  "15: \"file\" is not a valid directory"}));
}

// Leaving Source_Dirs undeclared differs from declaring it empty: here the project's own directory
// is used and Ada counts as present, though the test writes no source file.
TEST_F(Project_Check, SourceDirsDefaultsToTheProjectDirectory) {
  Frame_Only = false;
  const Project_Ref p = Add_Project("p");
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>"}));
  EXPECT_TRUE(Record(p).Ada_Sources_Present);
}

TEST_F(Project_Check, TheDefaultSourceDirectoryIsListedInCanonicalCase) {
  const Project_Ref p = Add_Project("p", "Mixed");
  // Puts the mixed-case name where the canonical one belongs, so the check itself has to fold it
  // when it builds the default list.
  Tables.Project_Table[p].Directory = Record(p).Display_Directory;  // not folded yet
  Check(p);
  // The item is read from the table on the next line, which needs a real reference, hence an
  // assertion that ends the test.
  ASSERT_NE(Record(p).Source_Dirs, Prj::No_String_Item);
  const Prj::String_Item& dir = Tables.String_Item_Table[Record(p).Source_Dirs];
  EXPECT_EQ(T(dir.Value), Nmsc::Folded(T(Record(p).Display_Directory)));
  EXPECT_EQ(dir.Display_Value, Record(p).Display_Directory);
  // Guards the comparison above: if the directory's name had no capitals, the folded and the
  // unfolded name would be equal and nothing would have been shown.
  EXPECT_NE(T(dir.Value), T(Record(p).Display_Directory));
}

// An explicit empty list overrides the declared languages: Ada and C are both named, yet no
// language flag is set. The canonical object directory becomes null while the display form still
// holds the project directory, so the two forms must not be assumed to go together.
TEST_F(Project_Check, EmptySourceDirsMeansNoSourcesAndNoObjectDirectory) {
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({}, 10));
  Set(p, Snames::Name_Languages, List({"Ada", "C"}, 20));
  Check(p);
  EXPECT_EQ(Record(p).Source_Dirs, Prj::No_String_Item);
  EXPECT_FALSE(Record(p).Ada_Sources_Present);
  EXPECT_FALSE(Record(p).Other_Sources_Present);
  EXPECT_FALSE(Prj::Language_Flag(Prj::C_Language, Record(p), Tables));
  EXPECT_EQ(Record(p).Object_Dir, Null_Name_Ref);
  EXPECT_EQ(Relative(T(Record(p).Display_Object_Dir)), "<root>");
}

// One directory per level, so that the order in which the host lists entries cannot
// change the result.
TEST_F(Project_Check, RecursiveSourceDirectoriesAreWalkedDepthFirstOnce) {
  Tree.Make_Dir("src/a/b");
  // A link's target is taken from the directory that holds the link, so "up" leads to src/a and
  // "self" leads to src/a as well. Both close a loop, and a walk that followed them without noting
  // where it had been would not end.
  std::filesystem::create_directory_symlink("..", Tree.Path("src/a/b/up"));
  std::filesystem::create_directory_symlink(".", Tree.Path("src/a/self"));
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src", "src/**", "src/a/**"}, 10));
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>/src", "<root>/src/",
                                                       "<root>/src/a/", "<root>/src/a/b/"}));
  // Subdirectories come in whatever order the host lists them, so one recursive entry is enough to
  // make the order unknown.
  EXPECT_FALSE(Record(p).Known_Source_Dir_Order);
  EXPECT_TRUE(Messages().empty());
}

// The base of a recursive entry is listed even when it is absent or is a file, and no message is
// given. A plain entry of the same kind is refused with "is not a valid directory".
TEST_F(Project_Check, RecursiveEntriesOverMissingOrUnreadableDirectoriesAreQuiet) {
  Tree.Write_File("plain", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"gone/**", "plain/**"}, 10));
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>/gone/", "<root>/plain/"}));
  EXPECT_TRUE(Messages().empty());
}

// A directory that cannot be read is skipped quietly, by the walk and by the source search.
TEST_F(Project_Check, UnreadableDirectoriesAreSkippedQuietly) {
  Tree.Write_File("src/a.ads", "");
  Tree.Write_File("src/closed/b.ads", "");
  namespace fs = std::filesystem;
  fs::permissions(Tree.Path("src/closed"), fs::perms::none);
  // With an error code the iterator reports the refusal instead of throwing, which lets the test
  // ask whether the permissions have any effect for this user. A superuser can open the directory
  // regardless, and the test would then show nothing.
  std::error_code opened;
  fs::directory_iterator probe(Tree.Path("src/closed"), opened);
  if (!opened) {
    // Gives the rights back before leaving, because a directory without them cannot be listed or
    // emptied by whatever removes the tree.
    fs::permissions(Tree.Path("src/closed"), fs::perms::owner_all);
    GTEST_SKIP() << "this user reads any directory";
  }
  const Project_Ref p = Add_Project("p");
  // The closed directory is reached in two ways, by the walk from src and by its own plain entry;
  // neither may produce a message.
  Set(p, Snames::Name_Source_Dirs, List({"src/**", "src/closed"}, 10));
  Check(p);
  // Restored right after the check and before the expectation, so the rights are back whatever the
  // outcome.
  fs::permissions(Tree.Path("src/closed"), fs::perms::owner_all);
  EXPECT_TRUE(Messages().empty());
}

// The target ignores letter case: names written in another case than on the disk, and the
// folded names of the canonical forms, reach the same directories.
TEST_F(Project_Check, DirectoriesAreFoundWhateverTheCaseOfTheirNames) {
  Tree.Make_Dir("Src/Sub");
  Tree.Make_Dir("Obj");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Object_Dir, Single("OBJ", 10));
  Set(p, Snames::Name_Source_Dirs, List({"SRC/**"}, 11));
  Check(p);
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(Relative(T(Record(p).Object_Dir)), "<root>/obj");
  // The source directories come back in the spelling of the disk, "Src", and not in the "SRC" of
  // the attribute.
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>/Src/", "<root>/Src/Sub/"}));
}

// Two projects name the same tree. If the directories visited for p were remembered while q is
// checked, q would lose src/ and src/a/ as already seen; comparing the two lists and then the size
// also rules out two lists that are equal because both are empty.
TEST_F(Project_Check, EachCheckWalksTheTreeAfresh) {
  Tree.Make_Dir("src/a");
  const Project_Ref p = Add_Project("p");
  const Project_Ref q = Add_Project("q");
  Set(p, Snames::Name_Source_Dirs, List({"src/**"}, 10));
  Set(q, Snames::Name_Source_Dirs, List({"src/**"}, 20));
  Check(p);
  Check(q);
  EXPECT_EQ(Source_Dirs(q), Source_Dirs(p));
  EXPECT_EQ(Source_Dirs(q).size(), 2u);
}

TEST_F(Project_Check, LocateDirectoryJoinsWithOneSeparator) {
  Tree.Make_Dir("Sub");
  // The parent comes once without and once with a closing separator, and both must give the same
  // path with a single "/" in the joint.
  for (const std::string& parent : {Tree.Root(), Tree.Root() + "/"}) {
    const Nmsc::Directory_Names found = Nmsc::Locate_Directory(N("Sub"), N(parent));
    EXPECT_EQ(T(found.Display), Tree.Root() + "/Sub");
    EXPECT_EQ(T(found.Canonical), Nmsc::Folded(Tree.Root() + "/Sub"));
  }
  // A directory that does not exist gives a null name, which callers have to test before they use
  // the result.
  EXPECT_EQ(Nmsc::Locate_Directory(N("none"), N(Tree.Root())).Display, Null_Name_Ref);
  // An absolute name ignores the parent, here "/elsewhere". The "." component and the closing
  // separator are removed from the result.
  EXPECT_EQ(T(Nmsc::Locate_Directory(N(Tree.Root() + "/./Sub/"), N("/elsewhere")).Display),
            Tree.Root() + "/Sub");
  EXPECT_EQ(Nmsc::Join_Path("/a/", "b"), "/a/b");
  EXPECT_EQ(Nmsc::Join_Path("/a", "b"), "/a/b");
  // The file system's root already ends with the separator, so adding another would give "//b".
  EXPECT_EQ(Nmsc::Join_Path("/", "b"), "/b");
}

TEST_F(Project_Check, DirectoryTraces) {
  // A single subdirectory keeps the trace independent of the order in which the host lists
  // entries.
  Tree.Make_Dir("src/a");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src/**"}, 10));
  Set(p, Snames::Name_Languages, List({}, 20));
  // Set after the declarations and just before the check, since it is the trace of the check that
  // is compared.
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  Check(p);
  const std::string r = Tree.Root();
  // The whole text is compared, which fixes the order of the steps as well as the wording: object
  // directory, exec directory, source directories, their canonical case, library attributes,
  // externally built, and last the resulting list.
  EXPECT_EQ(Traced, "Starting to look for directories\n"
                    "Object directory: \"" + r + "\"\n"
                    "Exec directory: \"" + r + "\"\n"
                    "Starting to look for source directories\n"
                    "Find_Source_Dirs (\"src/**\")\n"
                    "Looking for all subdirectories of \"src\"\n"
                    "Looking for source directories:\n"
                    "   " + r + "/src/\n"
                    "   Checking a\n"
                    "   " + r + "/src/a/\n"
                    "End of looking for source directories.\n"
                    "Putting source directories in canonical cases\n"
                    "No library directory\n"
                    "No library name\n"
                    "Project is not externally built.\n"
                    "Source_Dirs:\n"
                    "   " + r + "/src/\n"
                    "   " + r + "/src/a/\n"
                    "end Source_Dirs.\n");
}

// ---- Languages, Externally_Built, Main -------------------------------------------------------

TEST_F(Project_Check, Languages) {
  // The marker {"-"} is needed because an empty list has a meaning of its own: not declaring the
  // languages gives Ada, declaring none gives no language at all.
  struct Case {
    const char* name;
    std::vector<std::string> languages;  // {"-"}: not declared
    bool ada, other, c_flag;
  };
  const std::vector<Case> cases = {
      {"not declared: Ada", {"-"}, true, false, false},
      {"Ada and C", {"Ada", "C"}, true, true, true},
      {"C alone", {"c"}, false, true, true},
      {"none named", {}, false, false, false},
  };
  // The flags tell which languages have sources once the sources are searched.
  Frame_Only = false;
  // Both sources exist in every case, so the declared languages alone decide which flags are set.
  // With "C alone", main.adb is on the disk and Ada still counts as absent.
  Tree.Write_File("main.adb", "");
  Tree.Write_File("main.c", "");
  for (const Case& c : cases) {
    const Project_Ref p = Add_Project("p");
    // Skipping the declaration is the only way to reach the default; passing the marker on would
    // declare a language called "-".
    if (c.languages != std::vector<std::string>{"-"}) {
      Set(p, Snames::Name_Languages, List(c.languages, 10));
    }
    Check(p);
    EXPECT_EQ(Record(p).Ada_Sources_Present, c.ada) << c.name;
    EXPECT_EQ(Record(p).Other_Sources_Present, c.other) << c.name;
    EXPECT_EQ(Prj::Language_Flag(Prj::Ada_Language, Record(p), Tables), c.ada) << c.name;
    EXPECT_EQ(Prj::Language_Flag(Prj::C_Language, Record(p), Tables), c.c_flag) << c.name;
  }
}

// A language that is not yet known gets the next index, and is found under its folded name
// although it was declared as "Fortran".
TEST_F(Project_Check, AnUnknownLanguageIsRegistered) {
  Frame_Only = false;
  Tree.Write_File("old.fortran", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Languages, List({"Fortran"}, 10));
  // Taken just before the check because the count belongs to no project or table; the test
  // compares with it instead of a fixed number.
  const Prj::Language_Index before = Prj::Language_Count();
  Check(p);
  EXPECT_EQ(Prj::Language_Count(), before + 1);
  EXPECT_EQ(Prj::Find_Language(N("fortran")), before + 1);
  EXPECT_TRUE(Prj::Language_Flag(before + 1, Record(p), Tables));
}

TEST_F(Project_Check, ExternallyBuilt) {
  struct Case {
    const char* value;
    bool flag;
    std::vector<std::string> messages;
  };
  // The value is read without regard to case. Anything other than true or false is reported at its
  // own line and leaves the flag false.
  const std::vector<Case> cases = {
      {"TRUE", true, {}},
      {"false", false, {}},
      {"yes", false, {"30: Externally_Built may only be true or false"}},
  };
  for (const Case& c : cases) {
    Errutil::Clear_Messages();
    const Project_Ref p = Add_Project("p");
    Set(p, Snames::Name_Externally_Built, Single(c.value, 30));
    Check(p);
    EXPECT_EQ(Record(p).Externally_Built, c.flag) << c.value;
    EXPECT_EQ(Messages(), c.messages) << c.value;
  }
}

TEST_F(Project_Check, MainsAreDeclaredOrTakenFromTheExtendedProject) {
  const Project_Ref base = Add_Project("base");
  Set(base, Snames::Name_Main, List({"m.adb"}, 10));
  // The base has to be checked first: the extending project takes the mains from the base's
  // record, which is filled by this call.
  Check(base);
  const Project_Ref ext = Add_Project("ext");
  Tables.Project_Table[ext].Extends = base;
  Check(ext);
  ASSERT_NE(Record(ext).Mains, Prj::No_String_Item);
  // The references are equal, so the extending project shares the base's list of items; a change
  // to one of those items would be seen through both records.
  EXPECT_EQ(Record(ext).Mains, Record(base).Mains);
  EXPECT_EQ(T(Tables.String_Item_Table[Record(ext).Mains].Value), "m.adb");
}

// ---- Report ----------------------------------------------------------------------------------

TEST_F(Project_Check, ReportThroughAnErrorProcedure) {
  // With an error procedure the text arrives there without a line number, and nothing goes into
  // the ordinary message list.
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Externally_Built, Single("maybe", 30));
  Check(p, Keep_Message);
  EXPECT_EQ(Procedure_Messages,
            (std::vector<std::string>{"Externally_Built may only be true or false"}));
  EXPECT_TRUE(Messages().empty());

  struct Case {
    const char* text;
    bool conditional;
    std::string built;
  };
  // A leading "?" makes the text a warning, a leading backslash (written twice in the literal) is
  // dropped, and a leading "<" makes a warning only while Conditional_Warning is set. Each "{" or
  // "%" is replaced by the next pending name in quotes, so four marks with three names give foo,
  // bar, baz and an empty pair of quotes.
  const std::vector<Case> cases = {
      {"?unknown unit {", false, "Warning: unknown unit \"foo\""},
      {"\\more {", false, "more \"foo\""},
      {"<maybe", true, "Warning: maybe"},
      {"<maybe", false, "maybe"},
      {"{ and % and { and {", false, "\"foo\" and \"bar\" and \"baz\" and \"\""},
  };
  for (const Case& c : cases) {
    Procedure_Messages.clear();
    Err_Vars::Set_Pending_Names(N("foo"), N("bar"), N("baz"));
    Err_Vars::Conditional_Warning = c.conditional;
    Check(p, Keep_Message);  // sets the procedure again
    // The check just above reported the illegal value "maybe" again, so its message is removed,
    // and the pending names are set anew for the text under test.
    Procedure_Messages.clear();
    Err_Vars::Set_Pending_Names(N("foo"), N("bar"), N("baz"));
    Nmsc::Report(c.text, Line(40), p, Tables);
    EXPECT_EQ(Procedure_Messages, std::vector<std::string>{c.built}) << c.text;
  }
  Err_Vars::Conditional_Warning = false;
}

// ---- Naming ----------------------------------------------------------------------------------

TEST_F(Project_Check, WithoutPackageNamingTheAdaDefaultsHold) {
  // The separate suffix has no default of its own in effect: it equals the body suffix, as the
  // folded-values test shows again with ".bdy".
  const Project_Ref p = Add_Project("p");
  Check(p);
  const Prj::Naming_Scheme& n = Record(p).Naming;
  EXPECT_EQ(T(n.Ada_Spec_Suffix), ".ads");
  EXPECT_EQ(T(n.Ada_Body_Suffix), ".adb");
  EXPECT_EQ(T(n.Separate_Suffix), ".adb");
  EXPECT_EQ(T(n.Dot_Replacement), "-");
  EXPECT_EQ(n.Casing, Name_Casing::Letter_Casing::ALL_LOWER_CASE);
  EXPECT_TRUE(Messages().empty());
}

// Each value on its own line: dot replacement 20, casing 21, spec suffix 22, body suffix 23,
// separate suffix 24.
struct Naming_Case {
  // Printed when a case fails, which is how a row of the table is found again.
  const char* name;
  const char* dot;  // nullptr: not declared
  const char* casing;
  const char* spec;
  const char* body;
  const char* separate;
  // Expected in order of line number, which need not be the order in which the checks are made.
  std::vector<std::string> messages;
};

TEST_F(Project_Check, NamingValuesAndTheirLegality) {
  const std::vector<Naming_Case> cases = {
      {"legal dotted suffixes", ".", nullptr, ".1.ada", ".2.ada", nullptr, {}},
      {"suffix without a dot", nullptr, nullptr, "ada", nullptr, nullptr,
       {"22: \"ada\" is illegal for Spec_Suffix"}},
      {"a letter after the dot of a dotted suffix", ".", nullptr, ".a.ada", nullptr, nullptr,
       {"22: \".a.ada\" is illegal for Spec_Suffix"}},
      {"body ends with the spec suffix", nullptr, nullptr, ".ads", "x.ads", nullptr,
       {"23: Body_Suffix (\"x.ads\") cannot end with Spec_Suffix  (\".ads\")."}},
      {"separate ends with the spec suffix", nullptr, nullptr, nullptr, nullptr, "x.ads",
       {"24: Separate_Suffix (\"x.ads\") cannot end with Spec_Suffix (\".ads\")."}},
      {"separate equal to the body suffix is not checked", nullptr, nullptr, ".ad", "b.ad",
       "b.ad", {"23: Body_Suffix (\"b.ad\") cannot end with Spec_Suffix  (\".ad\")."}},
      {"default body suffix ending with the written spec suffix", nullptr, nullptr, "b", nullptr,
       nullptr,
       {"1: Body_Suffix (\".adb\") cannot end with Spec_Suffix  (\"b\").",
        "22: \"b\" is illegal for Spec_Suffix"}},
      {"letter as dot replacement", "a", nullptr, nullptr, nullptr, nullptr,
       {"20: \"a\" is illegal for Dot_Replacement."}},
      {"underscore alone", "_", nullptr, nullptr, nullptr, nullptr,
       {"20: \"_\" is illegal for Dot_Replacement."}},
      {"hyphen and dot", "-.", nullptr, nullptr, nullptr, nullptr,
       {"20: \"-.\" is illegal for Dot_Replacement."}},
      {"two underscores", "__", nullptr, nullptr, nullptr, nullptr, {}},
      {"casing in any case", nullptr, "MIXEDCASE", nullptr, nullptr, nullptr, {}},
      {"empty casing", nullptr, "", nullptr, nullptr, nullptr,
       {"21: Casing cannot be an empty string"}},
      {"unknown casing", nullptr, "Camel", nullptr, nullptr, nullptr,
       {"21: \"Camel\" is not a correct Casing"}},
      {"empty values", "", nullptr, "", nullptr, "",
       {"20: Dot_Replacement cannot be empty", "22: Spec_Suffix cannot be empty",
        "24: Separate_Suffix cannot be empty"}},
      // The values are the user's: their characters must not act as message marks.
      {"marks in the dot replacement", "?%{|a", nullptr, nullptr, nullptr, nullptr,
       {"20: \"?%{|a\" is illegal for Dot_Replacement."}},
      {"marks in suffixes", nullptr, nullptr, "?x", "|%ads", "<{",
       {"22: \"?x\" is illegal for Spec_Suffix", "23: \"|%ads\" is illegal for Body_Suffix",
        "24: \"<{\" is illegal for Separate_Suffix"}},
  };
  for (const Naming_Case& c : cases) {
    Errutil::Clear_Messages();
    const Project_Ref p = Add_Project("p");
    if (c.dot) Set_Naming(p, Snames::Name_Dot_Replacement, Single(c.dot, 20));
    if (c.casing) Set_Naming(p, Snames::Name_Casing, Single(c.casing, 21));
    // The spec and body suffixes are indexed by language while the separate suffix is a plain
    // attribute, hence the two helpers.
    if (c.spec) Set_Naming_Item(p, Snames::Name_Spec_Suffix, "ada", Single(c.spec, 22));
    if (c.body) Set_Naming_Item(p, Snames::Name_Body_Suffix, "ada", Single(c.body, 23));
    if (c.separate) Set_Naming(p, Snames::Name_Separate_Suffix, Single(c.separate, 24));
    Check(p);
    EXPECT_EQ(Messages(), c.messages) << c.name;
    // A "?" in a user's value that acted as a mark would turn the error into a warning; the two
    // totals show that each message still counts as an error.
    EXPECT_EQ(Erroutc::Warning_Total, 0) << c.name;
    EXPECT_EQ(Erroutc::Error_Total, static_cast<int>(c.messages.size())) << c.name;
  }
}

TEST_F(Project_Check, NamingValuesAreStoredFolded) {
  const Project_Ref p = Add_Project("p");
  Set_Naming(p, Snames::Name_Dot_Replacement, Single("__", 20));
  Set_Naming(p, Snames::Name_Casing, Single("mixedcase", 21));
  Set_Naming_Item(p, Snames::Name_Spec_Suffix, "ada", Single(".SPC", 22));
  // A suffix for another language is declared among the Ada ones and must not replace them.
  Set_Naming_Item(p, Snames::Name_Spec_Suffix, "c", Single(".h", 25));
  Set_Naming_Item(p, Snames::Name_Body_Suffix, "ada", Single(".Bdy", 23));
  Check(p);
  const Prj::Naming_Scheme& n = Record(p).Naming;
  EXPECT_EQ(T(n.Dot_Replacement), "__");
  EXPECT_EQ(n.Dot_Replacement_Location, Line(20));
  EXPECT_EQ(n.Casing, Name_Casing::Letter_Casing::MIXED_CASE);
  EXPECT_EQ(T(n.Ada_Spec_Suffix), ".spc");
  // No separate suffix is declared, so the line after this one expects the declared body suffix in
  // its folded form and not ".adb".
  EXPECT_EQ(T(n.Ada_Body_Suffix), ".bdy");
  EXPECT_EQ(T(n.Separate_Suffix), ".bdy");
  EXPECT_TRUE(Messages().empty());
}

// The default for Ada is put in front of the project's own entry, and the declared ".cc" takes the
// place of any default for C, so that language appears once. No spec suffix is declared, and the
// project then refers to the very list of the tree.
TEST_F(Project_Check, DefaultSuffixesAreMergedBeforeTheDeclaredOnes) {
  const Project_Ref p = Add_Project("p");
  Set_Naming_Item(p, Snames::Name_Body_Suffix, "c", Single(".cc", 22));
  Set_Naming_Item(p, Snames::Name_Implementation_Exceptions, "c", List({"x.c"}, 30));
  Check(p);
  const Prj::Naming_Scheme& n = Record(p).Naming;
  std::vector<std::string> body;
  // The items are linked through Next, and No_Array_Item marks the end.
  for (Prj::Array_Item_Ref i = n.Body_Suffixes; i != Prj::No_Array_Item;
       i = Tables.Array_Item_Table[i].Next) {
    body.push_back(T(Tables.Array_Item_Table[i].Index_Name) + "=" +
                   T(Tables.Array_Item_Table[i].Value.Value));
  }
  EXPECT_EQ(body, (std::vector<std::string>{"ada=.adb", "c=.cc"}));
  EXPECT_EQ(n.Spec_Suffixes, Tables.Tree_Naming.Spec_Suffixes);
  ASSERT_NE(n.Implementation_Exceptions, Prj::No_Array_Item);
  EXPECT_EQ(T(Tables.Array_Item_Table[n.Implementation_Exceptions].Index_Name), "c");
}

// The valid exception has its unit and file names folded; the invalid one is reported but stays in
// the list with its file name as written, "Bad.adb". The later declaration comes first, both in
// the list and in the trace.
TEST_F(Project_Check, UnitExceptionsAreNormalisedAndChecked) {
  const Project_Ref p = Add_Project("p");
  Set_Naming_Item(p, Snames::Name_Body, "Pkg.Child", Single("Pkg-Child.ADB", 20));
  Set_Naming_Item(p, Snames::Name_Body, "bad__name", Single("Bad.adb", 21));
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  Check(p);
  EXPECT_EQ(Messages(), std::vector<std::string>{"21: \"bad__name\" is not a valid unit name."});
  std::vector<std::string> items;
  for (Prj::Array_Item_Ref i = Record(p).Naming.Body_Exceptions; i != Prj::No_Array_Item;
       i = Tables.Array_Item_Table[i].Next) {
    items.push_back(T(Tables.Array_Item_Table[i].Index_Name) + "=" +
                    T(Tables.Array_Item_Table[i].Value.Value));
  }
  EXPECT_EQ(items, (std::vector<std::string>{"bad__name=Bad.adb", "pkg.child=pkg-child.adb"}));
  // If the heading were not traced, the search would give npos and substr would throw, so the test
  // could not pass by comparing nothing.
  const std::string naming_traces = Traced.substr(Traced.find("Checking \"Naming\"."));
  // The text is cut where the next step begins, at "Project is". Position 5 in the trace is the
  // second underscore of "bad__name", counted from 1.
  EXPECT_EQ(naming_traces.substr(0, naming_traces.find("Project is")),
            "Checking \"Naming\".\n"
            "Checking \"Naming\" for Ada.\n"
            "Found Bodies.\n"
            "5: '_' is illegal here.\n"
            "    Unit (\"pkg.child\")\n"
            "No Specs.\n"
            "  Dot_Replacement = \"-\"\n"
            "  Casing = lowercase.\n"
            "  Spec_Suffix = \".ads\"\n"
            "  Body_Suffix = \".adb\"\n"
            "  Separate_Suffix = \".adb\"\n");
}

TEST_F(Project_Check, ValidateUnitName) {
  struct Case {
    const char* text;
    const char* unit;  // nullptr: refused
    const char* trace;
  };
  // Positions count from 1, so in "foo_.bar" the dot at 5 is refused. A name that ends in a dot or
  // an underscore, or is empty, is refused without a trace. "Body" is refused as a reserved word
  // whatever its case, while "project" is allowed because Ada does not reserve it.
  const std::vector<Case> cases = {
      {"Foo.Bar", "foo.bar", ""},
      {"ab1.c2_d", "ab1.c2_d", ""},
      {"project", "project", ""},
      {"foo__bar", nullptr, "5: '_' is illegal here.\n"},
      {"foo_.bar", nullptr, "5: '.' is illegal here.\n"},
      {"foo.", nullptr, ""},
      {"foo_", nullptr, ""},
      {"", nullptr, ""},
      {"a.1b", nullptr, "3: '1' is not a letter.\n"},
      {"_a", nullptr, "1: '_' is not a letter.\n"},
      {"a..b", nullptr, "3: '.' is not a letter.\n"},
      {"a-b", nullptr, "2: '-' is not alphanumeric.\n"},
      {"Body", nullptr, "Body is an Ada reserved word.\n"},
  };
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  for (const Case& c : cases) {
    // Emptied for each name, since the comparison below is with the trace of that name alone.
    Traced.clear();
    const Name_Ref unit = Nmsc::Validate_Unit_Name(c.text);
    EXPECT_EQ(T(unit), c.unit ? c.unit : "<none>") << c.text;
    EXPECT_EQ(Traced, c.trace) << c.text;
  }
}

TEST_F(Project_Check, NamingExceptionsChainTheUnitsOfAFile) {
  // Builds the list by hand from its tail: each new item points to the previous one, so the head
  // is "b" and "a" comes after it.
  Prj::Array_Item_Ref list = Prj::No_Array_Item;
  for (const char* unit : {"a", "b"}) {
    Project_Value v = Single("ab.ada", 20);
    // The index tells apart two units kept in one file: "a" is the first unit in ab.ada and "b"
    // the second.
    v.Index = unit[0] == 'a' ? 1 : 2;
    Tables.Array_Item_Table.Append({N(unit), 0, false, v, list});
    list = Tables.Array_Item_Table.Last();
  }
  Nmsc::Load_Naming_Exceptions(list, Tables, Prj::Unit_Part::SPECIFICATION);
  const std::int32_t newest = Nmsc::Exception_By_File.Get(N("ab.ada"));
  // Zero stands for no exception, both in the lookup by file and in Next, so it must never be used
  // as a table index.
  ASSERT_NE(newest, 0);
  EXPECT_EQ(T(Nmsc::Ada_Naming_Exception_Table[newest].Unit), "a");  // listed last
  // Loading goes from the head of the list, "b" and then "a", and each exception is put in front
  // of those of the same file. The chain from the file is therefore "a", then "b", then zero.
  const std::int32_t older = Nmsc::Ada_Naming_Exception_Table[newest].Next;
  ASSERT_NE(older, 0);
  EXPECT_EQ(T(Nmsc::Ada_Naming_Exception_Table[older].Unit), "b");
  EXPECT_EQ(Nmsc::Ada_Naming_Exception_Table[older].Next, 0);
  EXPECT_EQ(Nmsc::Exception_Of_Unit(Prj::Unit_Part::SPECIFICATION, N("b")).Index, 2);
  // Exceptions are kept apart by unit part: "b" was loaded as a specification and must not be
  // found as a body.
  EXPECT_EQ(Nmsc::Exception_Of_Unit(Prj::Unit_Part::BODY_PART, N("b")).File, Null_Name_Ref);

  // The check of a project leaves none of them to the next one.
  Check(Add_Project("p"));
  // Both lookups and the table have to be emptied together; an entry left in a lookup would point
  // at a row that is gone or belongs to another project.
  EXPECT_EQ(Nmsc::Exception_By_File.Get(N("ab.ada")), 0);
  EXPECT_EQ(Nmsc::Ada_Naming_Exception_Table.Last_Index(), 0);
  EXPECT_EQ(Nmsc::Exception_Of_Unit(Prj::Unit_Part::SPECIFICATION, N("b")).File, Null_Name_Ref);
}

TEST_F(Project_Check, SuffixLegality) {
  struct Case {
    const char* suffix;
    // True when the dot replacement is a single ".", which narrows the legal suffixes.
    bool single_dot;
    bool illegal;
  };
  // With "." as the dot replacement, a letter after the first dot is refused when another dot
  // follows: a file called x.a.ada could be read as unit x.a with the suffix ".ada". A digit
  // there, as in ".1.ada", leaves no such reading, because no part of a unit name starts with a
  // digit. A suffix also needs a dot somewhere, which refuses "ada" and the empty text.
  const std::vector<Case> cases = {
      {"", false, true},      {"ada", false, true},     {".ads", false, false},
      {".a.ada", false, false}, {".a.ada", true, true},  {".1.ada", true, false},
      {"_.ada", true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Nmsc::Is_Illegal_Suffix(c.suffix, c.single_dot), c.illegal)
        << c.suffix << " " << c.single_dot;
  }
}

// ---- Library attributes ----------------------------------------------------------------------

// Library_Dir on line 40, Library_Name on 41, Library_Kind on 42, Main on 43.
struct Library_Case {
  const char* name;
  const char* dir;  // nullptr: not declared
  const char* lib_name;
  const char* kind;
  bool main;
  std::vector<std::string> messages;
  // Whether the project counts as a library after the check; this is separate from the messages,
  // since some errors leave it one.
  bool library;
};

// Adds to the fixture a tree with fixed directories, a second project that owns "other", and a
// runner for tables of cases. Nmsc::Target_Libraries has to be set before Run, because the checks
// made there depend on it.
class Library_Check : public Project_Check {
 protected:
  void Run(const std::vector<Library_Case>& Cases) {
    for (const Library_Case& c : Cases) {
      Errutil::Clear_Messages();
      const Project_Ref p = Add_Project("p");
      // The object and source directories are the same in each case, so that a library directory
      // can be made to clash with either of them.
      Set(p, Snames::Name_Object_Dir, Single("obj", 10));
      Set(p, Snames::Name_Source_Dirs, List({"src"}, 11));
      if (c.dir) Set(p, Snames::Name_Library_Dir, Single(c.dir, 40));
      if (c.lib_name) Set(p, Snames::Name_Library_Name, Single(c.lib_name, 41));
      if (c.kind) Set(p, Snames::Name_Library_Kind, Single(c.kind, 42));
      if (c.main) Set(p, Snames::Name_Main, List({"m.adb"}, 43));
      Check(p);
      // An empty expected text would be a slip in the table, and is caught here with the name of
      // its case.
      for (std::string& m : Expanded(c.messages)) EXPECT_NE(m, "") << c.name;
      EXPECT_EQ(Messages(), Expanded(c.messages)) << c.name;
      EXPECT_EQ(Record(p).Library, c.library) << c.name;
    }
  }
  // "<root>" in an expected message stands for the tree's root.
  std::vector<std::string> Expanded(std::vector<std::string> Texts) {
    // Works on its own copy, so the table keeps the marker. The first marker in each text is
    // replaced; 6 is the length of "<root>".
    for (std::string& t : Texts) {
      const std::size_t at = t.find("<root>");
      if (at != std::string::npos) t.replace(at, 6, Tree.Root());
    }
    return Texts;
  }
  void SetUp() override {
    Project_Check::SetUp();
    for (const char* d : {"obj", "src", "lib", "other"}) Tree.Make_Dir(d);
    const Project_Ref other = Add_Project("other");
    Set(other, Snames::Name_Source_Dirs, List({"other"}, 50));
    // The second project is checked before any test runs, because a library directory is compared
    // with the source directories that this check has stored.
    Check(other);
  }
};

TEST_F(Library_Check, OnThisTargetNoProjectIsALibrary) {
  Run({
      {"library directory and name", "lib", "mylib", nullptr, true,
       {"41: warning: libraries are not supported on this platform"}, false},
      {"only a name", nullptr, "mylib", nullptr, false, {}, false},
      {"only a directory", "lib", nullptr, nullptr, false, {}, false},
      {"the object directory", "obj", "mylib", nullptr, false,
       {"40: library directory cannot be the same as object directory"}, false},
      {"a source directory", "src", "mylib", nullptr, false,
       {"40: library directory cannot be the same as source directory \"<root>/src\""}, false},
      {"a source directory of another project", "other", "mylib", nullptr, false,
       {"40: library directory cannot be the same as source directory \"<root>/other\" of "
        "project \"other\""},
       false},
      {"a missing relative directory", "nolib", "mylib", nullptr, false,
       {"40: library directory \"<root>/nolib\" does not exist"}, false},
      {"a missing absolute directory", "/no/such/lib", "mylib", nullptr, false,
       {"40: library directory \"/no/such/lib\" does not exist"}, false},
  });
}

TEST_F(Library_Check, OnATargetWithStaticLibrariesOnly) {
  Nmsc::Target_Libraries.Support_Level = Nmsc::Library_Capability::STATIC_ONLY;
  // An unsupported kind and an unknown kind end differently: "Dynamic" is understood but refused,
  // and the project is no library, while "shared" is reported and the project still becomes one. A
  // main is an error here, since the project now is a library.
  Run({
      {"static by default", "lib", "mylib", nullptr, false, {}, true},
      {"dynamic in any case", "lib", "mylib", "Dynamic", false,
       {"42: only static libraries are supported on this platform"}, false},
      {"unknown kind", "lib", "mylib", "shared", false, {"42: illegal value for Library_Kind"},
       true},
      {"main in a library project", "lib", "mylib", nullptr, true,
       {"43: a library project file cannot have Main specified"}, true},
  });
}

TEST_F(Library_Check, TheInterfaceOfAStandAloneLibrary) {
  Nmsc::Target_Libraries.Support_Level = Nmsc::Library_Capability::FULL;
  // One check collects five errors, each at its own line, which shows that a bad interface entry
  // stops neither the entries after it nor the later attributes.
  const Project_Ref p = Add_Project("p");
  // A unit with only a spec in this project, one of the other project, and an unknown one.
  const auto add_unit = [&](const char* unit, const char* spec, Project_Ref owner) {
    Prj::Unit_Record record;
    record.Name = N(unit);
    // Refers to a part of the record, so the name, path and owner are filled in before the record
    // is put in the table.
    Prj::Unit_File& file = record.File_Of(Prj::Unit_Part::SPECIFICATION);
    file.Name = N(spec);
    file.Path = N(Tree.Root() + "/src/" + spec);
    file.Project = owner;
    Tables.Unit_Table.Append(record);
    // Comes after the append, as Last then gives the number of the unit just added.
    Tables.Unit_Index.Set(N(unit), Tables.Unit_Table.Last());
  };
  add_unit("pkg", "pkg.ads", p);
  // Project 1 stands for the project that SetUp added, so the unit is known but belongs to someone
  // else.
  add_unit("theirs", "theirs.ads", 1);
  Set(p, Snames::Name_Object_Dir, Single("obj", 10));
  Set(p, Snames::Name_Source_Dirs, List({"src"}, 11));
  Set(p, Snames::Name_Library_Dir, Single("lib", 40));
  Set(p, Snames::Name_Library_Name, Single("mylib", 41));
  Set(p, Snames::Name_Library_Interface, List({"Pkg", "theirs", "nosuch", ""}, 44));
  Set(p, Snames::Name_Library_Auto_Init, Single("True", 50));
  Set(p, Snames::Name_Library_Symbol_Policy, Single("Restricted", 51));
  Check(p);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "46: \"theirs\" is not an unit of this project",
                            "47: unknown unit \"nosuch\"",
                            "48: an interface cannot be an empty string",
                            "50: library auto init not supported on this platform",
                            "51: Library_Symbol_File needs to be defined when symbol policy "
                            "is Restricted"}));
  EXPECT_TRUE(Record(p).Standalone_Library);
  // The policy is kept even though the symbol file it needs is not declared.
  EXPECT_EQ(Record(p).Symbol_Mode, Prj::Library_Symbol_Mode::RESTRICTED);
  const Prj::String_Item_Ref first = Record(p).Library_Interface;
  ASSERT_NE(first, Prj::No_String_Item);
  // The interface holds names of ALI files instead of units. "pkg" has no body here, so the name
  // comes from its spec, and the refused entries leave no items behind.
  EXPECT_EQ(T(Tables.String_Item_Table[first].Value), "pkg.ali");
  EXPECT_EQ(Tables.String_Item_Table[first].Next, Prj::No_String_Item);
}

TEST_F(Library_Check, LibraryTraces) {
  Nmsc::Target_Libraries.Support_Level = Nmsc::Library_Capability::FULL;
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({}, 11));
  Set(p, Snames::Name_Library_Dir, Single("lib", 40));
  Set(p, Snames::Name_Library_Name, Single("mylib", 41));
  Set(p, Snames::Name_Library_Kind, Single("Relocatable", 42));
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  Traced.clear();
  Check(p);
  const std::string r = Tree.Root();
  // The comparison starts at the lookup of the library directory, because the checks of the other
  // directories trace their own lines before it.
  const std::size_t from = Traced.find("Locate_Directory (\"lib\"");
  ASSERT_NE(from, std::string::npos);
  // Ends where the externally built step begins to trace. The quotes inside 'A'L'I belong to the
  // traced text.
  EXPECT_EQ(Traced.substr(from, Traced.find("Project is") - from),
            "Locate_Directory (\"lib\", \"" + r + "/\")\n"
            "Library directory =\"" + r + "/lib\"\n"
            "Library name = \"mylib\"\n"
            "No library 'A'L'I directory specified\n"
            "No library version specified\n"
            "Library kind = relocatable\n"
            "This is a library project file\n");
  EXPECT_TRUE(Record(p).Library);
  EXPECT_EQ(Record(p).Library_Kind, Prj::Library_Build_Kind::RELOCATABLE);
  // Without a declared ALI directory, the library directory serves for both.
  EXPECT_EQ(Record(p).Library_ALI_Dir, Record(p).Library_Dir);
}

TEST_F(Project_Check, AliFileName) {
  // The text from the last dot on is replaced, so "a.b.adb" keeps its first dot. A dot in first
  // position does not start a suffix: ".hidden" gets ".ali" added, just like a name with no dot.
  EXPECT_EQ(Nmsc::Ali_File_Name("pkg.ads"), "pkg.ali");
  EXPECT_EQ(Nmsc::Ali_File_Name("a.b.adb"), "a.b.ali");
  EXPECT_EQ(Nmsc::Ali_File_Name(".hidden"), ".hidden.ali");
  EXPECT_EQ(Nmsc::Ali_File_Name("plain"), "plain.ali");
}

}  // namespace
