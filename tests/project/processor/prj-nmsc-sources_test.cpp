// The source steps of the project check: Ada sources and their units, source lists,
// locally removed files, the units of the naming exceptions, and the sources of the other
// languages with their object and dependency files. Directory entries come in the order
// the host lists them, so the tests compare sorted lists wherever that order shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/fmap.hpp"
#include "project/processor/prj-environment.hpp"
#include "project/processor/project_check_fixture.hpp"

namespace {

using namespace Project_Check_Support;
using Prj::Unit_Part;

// Takes its list by value, so the sort works on a copy and a caller's own list, such as a trace
// read in its original order, keeps that order.
std::vector<std::string> Sorted(std::vector<std::string> Items) {
  std::sort(Items.begin(), Items.end());
  return Items;
}

// std::getline drops the newline it stops at, so "a\nb\n" gives two lines, not a third empty one.
// Empty text gives an empty list, and a last line without a newline still counts.
std::vector<std::string> Lines_Of(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Adds to the fixture ways to read back what a check left in the project tables, and short forms
// for declaring naming exceptions and extending projects. The readers show the state at the moment
// of the call, so a test sets up its attributes, calls Check, and reads afterwards.
class Source_Check : public Project_Check {
 protected:
  Source_Check() { Frame_Only = false; }

  // The display names of the project's Ada sources, sorted.
  std::vector<std::string> Ada_Sources(Project_Ref P) {
    // Follows the project's chain of string items by Next until No_String_Item. A file recorded
    // twice comes out twice, which the tests on duplicates rely on; a project without Ada sources
    // gives an empty list.
    std::vector<std::string> files;
    for (Prj::String_Item_Ref i = Record(P).Ada_Sources; i != Prj::No_String_Item;
         i = Tables.String_Item_Table[i].Next) {
      files.push_back(T(Tables.String_Item_Table[i].Display_Value));
    }
    return Sorted(files);
  }

  // "file (project)" of the unit's part, "-" when it has none, "?" for an unknown unit.
  std::string Unit_File_Of(const std::string& Unit, Unit_Part Part) {
    // The name is looked up as written, without folding. Units are indexed in lower case, so a
    // test that declares "Pack" or writes Pkg-Child.ads must ask for "pack" or "pkg.child".
    const Prj::Unit_Ref u = Tables.Unit_Index.Get(N(Unit));
    if (u == Prj::No_Unit) return "?";
    const Prj::Unit_File& f = Tables.Unit_Table[u].File_Of(Part);
    // A unit is one record with two parts. When just its spec has been found the unit is known,
    // but its body still has no file name, which is why "-" differs from "?".
    if (f.Name == Null_Name_Ref) return "-";
    return T(f.Name) + " (" + T(Tables.Project_Table[f.Project].Name) + ")";
  }
  // Needs a unit that is already in the index: unlike Unit_File_Of it does not test for No_Unit.
  // Tests therefore ask for units that the check is expected to have recorded.
  const Prj::Unit_File& File_Record(const std::string& Unit, Unit_Part Part) {
    return Tables.Unit_Table[Tables.Unit_Index.Get(N(Unit))].File_Of(Part);
  }

  // The project's non-Ada source records, in the project's order.
  std::vector<Prj::Foreign_Source> Foreign_Sources(Project_Ref P) {
    // Returns copies of the records, so a test can go through them without following the table's
    // links itself. The order is that of the project's chain, which follows the directory listing;
    // tests with several files sort the result.
    std::vector<Prj::Foreign_Source> sources;
    for (Prj::Foreign_Source_Ref s = Record(P).First_Foreign_Source;
         s != Prj::No_Foreign_Source; s = Tables.Foreign_Source_Table[s].Next) {
      sources.push_back(Tables.Foreign_Source_Table[s]);
    }
    return sources;
  }

  // Each non-Ada source as "language file object dependency", paths relative to the tree,
  // in the project's order.
  std::vector<std::string> Other_Sources(Project_Ref P) {
    std::vector<std::string> sources;
    for (const Prj::Foreign_Source& f : Foreign_Sources(P)) {
      // For src/main.c with the object directory obj the text is "c <root>/src/main.c
      // <root>/obj/main.o <root>/obj/main.d". The language comes first, so a sorted list groups
      // the sources by language.
      sources.push_back(T(Prj::Language_Names[f.Language]) + " " + Relative(T(f.Path)) + " " +
                        Relative(T(f.Object_Path)) + " " + Relative(T(f.Dep_Path)));
    }
    return sources;
  }

  // The lines that checking P traces at the high level.
  std::vector<std::string> Traced_Check(Project_Ref P) {
    // The trace level is global state. It is raised for this one check and put back to DEFAULT
    // afterwards, so that later checks in the same test do not trace at the high level. Clearing
    // Traced first keeps lines of earlier checks out of the result.
    Prj::Current_Trace = Prj::Trace_Level::HIGH;
    Traced.clear();
    Check(P);
    Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
    return Lines_Of(Traced);
  }

  // The messages with the tree's root shown as "<root>".
  std::vector<std::string> Rooted_Messages() {
    std::vector<std::string> messages;
    // Each message is copied because the root is replaced in place. One occurrence is replaced per
    // message, which is enough here: a duplicate-source message names one path on each of its
    // lines.
    for (std::string m : Messages()) {
      const std::size_t root = m.find(Tree.Root());
      if (root != std::string::npos) m.replace(root, Tree.Root().size(), "<root>");
      messages.push_back(m);
    }
    return messages;
  }

  // Sets the link in both directions, from the new project to its base and back. The project is
  // returned unchecked, so a test can still add attributes to it. The tests check the base first,
  // so that its units are known when the extending project is checked.
  Project_Ref Extending(const std::string& Name, Project_Ref Base, const std::string& Dir) {
    const Project_Ref p = Add_Project(Name, Dir);
    Tables.Project_Table[p].Extends = Base;
    Tables.Project_Table[Base].Extended_By = p;
    return p;
  }

  // Index is the position of the unit within a file that holds several units; 0, the default, is
  // used for a file with one. L is the line at which messages about the exception appear, as in
  // "23: warning: unknown unit" for an exception declared with L = 23.
  void Body_Exception(Project_Ref P, const std::string& Unit, const std::string& File, int L,
                      int Index = 0) {
    Project_Value v = Single(File, L);
    v.Index = Index;
    Set_Naming_Item(P, Snames::Name_Body, Unit, v);
  }
  void Spec_Exception(Project_Ref P, const std::string& Unit, const std::string& File, int L,
                      int Index = 0) {
    Project_Value v = Single(File, L);
    v.Index = Index;
    Set_Naming_Item(P, Snames::Name_Spec, Unit, v);
  }
};

// ---- File names to units --------------------------------------------------------------------

TEST_F(Source_Check, FileNamesMapToUnitsUnderTheNamingScheme) {
  struct Case {
    const char* file;  // canonical (folded) name
    const char* dot_replacement;
    Prj::Letter_Casing casing;
    const char* unit;  // nullptr: not an Ada source
    Unit_Part part;
  };
  using C = Prj::Letter_Casing;
  // Some rows turn on one character. With "-" as the dot replacement, "foo.1.ads" keeps a real dot
  // in its name and is refused. In "a___b.adb" the first two underscores stand for a dot, leaving
  // "_b", which is no Ada identifier. "body" is a reserved word. A tilde after a one-letter parent
  // also reads as a dot, so "a~b.ads" is a.b.
  const std::vector<Case> cases = {
      {"a-b.ads", "-", C::ALL_LOWER_CASE, "a.b", Unit_Part::SPECIFICATION},
      {"foo.adb", "-", C::ALL_LOWER_CASE, "foo", Unit_Part::BODY_PART},
      {"foo.1.ads", "-", C::ALL_LOWER_CASE, nullptr, Unit_Part::SPECIFICATION},
      {".ads", "-", C::ALL_LOWER_CASE, nullptr, Unit_Part::SPECIFICATION},
      {"foo.c", "-", C::ALL_LOWER_CASE, nullptr, Unit_Part::SPECIFICATION},
      {"a__b__c.adb", "__", C::ALL_LOWER_CASE, "a.b.c", Unit_Part::BODY_PART},
      {"a___b.adb", "__", C::ALL_LOWER_CASE, nullptr, Unit_Part::BODY_PART},
      {"foo.ads", "-", C::MIXED_CASE, "foo", Unit_Part::SPECIFICATION},
      {"foo.ads", "-", C::ALL_UPPER_CASE, nullptr, Unit_Part::SPECIFICATION},
      {"p.q.ads", ".", C::ALL_LOWER_CASE, "p.q", Unit_Part::SPECIFICATION},
      {"body.adb", "-", C::ALL_LOWER_CASE, nullptr, Unit_Part::BODY_PART},
      {"a~b.ads", "-", C::ALL_LOWER_CASE, "a.b", Unit_Part::SPECIFICATION},
  };
  for (const Case& c : cases) {
    // A fresh scheme for each row, so that the dot replacement and casing of one row cannot reach
    // the next. Body and separate suffix are the same, so ".adb" has one meaning.
    Prj::Naming_Scheme naming = Prj::Ada_Naming_Defaults(&Tables);
    naming.Dot_Replacement = N(c.dot_replacement);
    naming.Casing = c.casing;
    naming.Ada_Spec_Suffix = N(".ads");
    naming.Ada_Body_Suffix = naming.Separate_Suffix = N(".adb");
    const Nmsc::File_Unit mapped = Nmsc::File_To_Unit(N(c.file), naming);
    EXPECT_EQ(mapped.Exception, 0) << c.file;
    EXPECT_EQ(T(mapped.Unit), c.unit ? c.unit : "<none>") << c.file;
    // Where no unit is expected the part has no meaning, so the value in those rows is a mere
    // filler and is not compared.
    if (c.unit) {
      EXPECT_EQ(mapped.Part, c.part) << c.file;
    }
  }
}

TEST_F(Source_Check, AChildOfAPredefinedUnitTurnsOffTheMappingFill) {
  Prj::Naming_Scheme naming = Prj::Ada_Naming_Defaults(&Tables);
  naming.Ada_Spec_Suffix = N(".ads");
  naming.Ada_Body_Suffix = naming.Separate_Suffix = N(".adb");
  // The order matters, because the second call changes a global setting that the first must leave
  // alone. "ab-c.ads" is a child of "ab", which is not a predefined parent, so the fill stays
  // enabled; "a-b.ads" is a child of "a" and switches it off.
  Nmsc::File_To_Unit(N("ab-c.ads"), naming);
  EXPECT_TRUE(Prj::Environment::Mapping_Fill_Enabled());
  Nmsc::File_To_Unit(N("a-b.ads"), naming);
  EXPECT_FALSE(Prj::Environment::Mapping_Fill_Enabled());
}

// ---- The search of every source directory -------------------------------------------------

TEST_F(Source_Check, EveryRegularFileOfTheSourceDirectoriesIsTried) {
  Tree.Write_File("src/a.ads", "");
  Tree.Write_File("src/a.adb", "");
  Tree.Write_File("src/Pkg-Child.ads", "");
  Tree.Write_File("src/readme.txt", "");
  Tree.Make_Dir("src/x.ads");  // a directory named like a source is none
  // Links are judged by what they lead to. link.adb reaches the regular file a.adb and counts as a
  // source under its own name, with its own unit; dangling.adb reaches nothing and is passed over
  // without a message.
  std::filesystem::create_symlink("a.adb", Tree.Path("src/link.adb"));
  std::filesystem::create_symlink("missing.adb", Tree.Path("src/dangling.adb"));
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src"}, 10));
  Check(p);
  EXPECT_EQ(Ada_Sources(p),
            (std::vector<std::string>{"Pkg-Child.ads", "a.adb", "a.ads", "link.adb"}));
  EXPECT_EQ(Unit_File_Of("a", Unit_Part::SPECIFICATION), "a.ads (p)");
  EXPECT_EQ(Unit_File_Of("pkg.child", Unit_Part::SPECIFICATION), "pkg-child.ads (p)");
  EXPECT_EQ(Unit_File_Of("x", Unit_Part::SPECIFICATION), "?");
  // Path holds the folded name and Display_Path the name as it stands on disk. Unit lookups and
  // comparisons use the folded form, while Ada_Sources lists the display form, hence
  // "Pkg-Child.ads" above and "pkg-child.ads" here.
  EXPECT_EQ(Relative(T(File_Record("pkg.child", Unit_Part::SPECIFICATION).Path)),
            "<root>/src/pkg-child.ads");
  EXPECT_EQ(Relative(T(File_Record("pkg.child", Unit_Part::SPECIFICATION).Display_Path)),
            "<root>/src/Pkg-Child.ads");
  EXPECT_TRUE(Tables.String_Item_Table[Record(p).Source_Dirs].Flag);
  EXPECT_TRUE(Record(p).Ada_Sources_Present);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(Source_Check, AProjectWithoutAdaSources) {
  Tree.Make_Dir("base/src");
  const Project_Ref base = Add_Project("base", "base");
  Set(base, Snames::Name_Source_Dirs, List({"src"}, 10));
  Check(base);
  EXPECT_EQ(Messages(), std::vector<std::string>{"1: there are no Ada sources in this project"});

  Errutil::Clear_Messages();
  // The extending project finds no Ada source of its own either, but it may take them from its
  // base. So the error that base received is not repeated, and the project still counts as having
  // Ada sources.
  const Project_Ref ext = Extending("ext", base, "ext");
  Check(ext);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_TRUE(Record(ext).Ada_Sources_Present);
}

TEST_F(Source_Check, TheSameUnitFoundTwiceInOneProject) {
  struct Case {
    const char* name;
    std::vector<std::string> dirs;
    std::vector<std::string> messages;
    std::vector<std::string> sources;
  };
  // Plain directories are searched in the order written, so one/foo.adb hides two/foo.adb
  // silently. The directories of a "**" walk have no such order, so the same pair is reported and
  // both files stay in the source list. In the third row both sightings have the same path, which
  // is one file and not a clash.
  const std::vector<Case> cases = {
      {"ordered: the first directory wins", {"one", "two"}, {}, {"foo.adb"}},
      {"with **: a duplicate",
       {"one", "two/**"},
       {"1: duplicate source \"foo\"", "1:    project file \"p\", \"<root>/one/foo.adb\"",
        "1:    project file \"p\", \"<root>/two/foo.adb\""},
       {"foo.adb", "foo.adb"}},
      {"a directory listed twice is no duplicate", {"one", "one/**"}, {}, {"foo.adb"}},
  };
  for (const Case& c : cases) {
    Errutil::Clear_Messages();
    // The cases share one set of tables. Without these resets the unit "foo" and its file would
    // still belong to the project of the previous case, and the new project would clash with it.
    Tables.Unit_Index.Reset();
    Tables.File_Index.Reset();
    Tree.Write_File("one/foo.adb", "");
    Tree.Write_File("two/foo.adb", "");
    const Project_Ref p = Add_Project("p");
    Set(p, Snames::Name_Source_Dirs, List(c.dirs, 10));
    Check(p);
    EXPECT_EQ(Rooted_Messages(), c.messages) << c.name;
    EXPECT_EQ(Ada_Sources(p), c.sources) << c.name;
    EXPECT_EQ(Unit_File_Of("foo", Unit_Part::BODY_PART), "foo.adb (p)") << c.name;
    // Even where the duplicate is reported, the unit keeps the file that was found first.
    EXPECT_EQ(Relative(T(File_Record("foo", Unit_Part::BODY_PART).Path)), "<root>/one/foo.adb")
        << c.name;
  }
}

TEST_F(Source_Check, UnitsOfOtherProjectsAndOfExtendedProjects) {
  Tree.Write_File("a/foo.ads", "");
  Tree.Write_File("b/foo.ads", "");
  Tree.Write_File("c/foo.ads", "");
  const Project_Ref a = Add_Project("a", "a");
  // The order of the checks decides the owner: a is checked first and gets the unit, so b is the
  // one whose file is refused.
  Check(a);
  const Project_Ref b = Add_Project("b", "b");
  Check(b);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "1: duplicate source \"foo\"",
                            "1:    project file \"a\", \"" + Tree.Root() + "/a/foo.ads\"",
                            "1:    project file \"b\", \"" + Tree.Root() + "/b/foo.ads\""}));
  EXPECT_EQ(Unit_File_Of("foo", Unit_Part::SPECIFICATION), "foo.ads (a)");

  Errutil::Clear_Messages();
  // The same file name in a project that extends the owner is an override, not a duplicate. The
  // unit passes from a to c without a message, although b's unrelated foo.ads was refused just
  // before.
  const Project_Ref c = Extending("c", a, "c");
  Check(c);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
  EXPECT_EQ(Unit_File_Of("foo", Unit_Part::SPECIFICATION), "foo.ads (c)");
}

// A file that another project holds under another unit: the message of the directory
// search stands at the project, as the duplicate-source message does.
TEST_F(Source_Check, AFileOfAnotherProjectIsReportedAtTheProject) {
  Tree.Write_File("a/foo.adb", "");
  Tree.Write_File("b/foo.adb", "");
  const Project_Ref a = Add_Project("a", "a");
  // The exception ties foo.adb to main_unit in a. In b the name foo.adb gives the unit foo by the
  // naming scheme, so the two projects share a file name but no unit name, and the clash shows
  // through the file rather than the unit.
  Body_Exception(a, "main_unit", "foo.adb", 20);
  Check(a);
  EXPECT_EQ(Unit_File_Of("main_unit", Unit_Part::BODY_PART), "foo.adb (a)");
  EXPECT_TRUE(File_Record("main_unit", Unit_Part::BODY_PART).Needs_Pragma);
  const Project_Ref b = Add_Project("b", "b");
  Check(b);
  EXPECT_EQ(Messages(),
            std::vector<std::string>{"1: \"foo.adb\" is already a source of project \"a\""});
  // The file stays in b's source list although it got no unit there. The next line confirms that
  // the refusal also kept the unit foo from being created.
  EXPECT_EQ(Ada_Sources(b), std::vector<std::string>{"foo.adb"});
  EXPECT_EQ(Unit_File_Of("foo", Unit_Part::BODY_PART), "?");
}

TEST_F(Source_Check, NamingExceptionsGiveUnitsToTheirFiles) {
  Tree.Write_File("src/both.ada", "");
  Tree.Write_File("src/other.ads", "");  // its unit is given to another file: ignored
  Tree.Write_File("src/plain.adb", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src", "src/**"}, 10));
  // "Pack" and "pack" are one unit, so these two exceptions fill the spec and the body of the same
  // record, at positions 1 and 2 of both.ada. The unit "other" takes position 3, which is why
  // other.ads, whose name alone would give that unit, is left out of the sources.
  Spec_Exception(p, "Pack", "both.ada", 20, 1);
  Body_Exception(p, "pack", "both.ada", 21, 2);
  Spec_Exception(p, "other", "both.ada", 22, 3);
  // nowhere.adb is on no source directory, so the unit never enters the index. The message is then
  // a warning at the line of the exception, 23, about an unknown unit, not one about a missing
  // body.
  Body_Exception(p, "missing", "nowhere.adb", 23);
  Body_Exception(p, "plain", "plain.adb", 24);
  Check(p);
  EXPECT_EQ(Unit_File_Of("plain", Unit_Part::BODY_PART), "plain.adb (p)");
  EXPECT_EQ(Unit_File_Of("pack", Unit_Part::SPECIFICATION), "both.ada (p)");
  EXPECT_EQ(Unit_File_Of("pack", Unit_Part::BODY_PART), "both.ada (p)");
  EXPECT_EQ(File_Record("pack", Unit_Part::BODY_PART).Index, 2);
  EXPECT_EQ(Unit_File_Of("other", Unit_Part::SPECIFICATION), "both.ada (p)");
  // Found in src and again in src/ (the walk of src/**): one item per file, the other files'
  // items untouched.
  EXPECT_EQ(Ada_Sources(p), (std::vector<std::string>{"both.ada", "plain.adb"}));
  EXPECT_EQ(Messages(), std::vector<std::string>{"23: warning: unknown unit \"missing\""});
}

// A file of two units, found twice, whose second unit another project holds: the second
// sighting keeps the file listed, since not every unit of it was the same file seen again.
TEST_F(Source_Check, AFileIsDroppedOnlyWhenEveryUnitOfItWasSeenAgain) {
  Tree.Write_File("a/q.adb", "");
  Tree.Write_File("b/src/multi.ada", "");
  const Project_Ref a = Add_Project("a", "a");
  Check(a);
  const Project_Ref b = Add_Project("b", "b");
  // The two entries reach the same directory, so multi.ada is met twice. Both times p is the file
  // already recorded and q clashes with q.adb of project a. Since q is never "seen again", neither
  // sighting is dropped, and the file is listed two times.
  Set(b, Snames::Name_Source_Dirs, List({"src", "src/**"}, 10));
  Spec_Exception(b, "p", "multi.ada", 20, 1);
  Body_Exception(b, "q", "multi.ada", 21, 2);
  Check(b);
  EXPECT_EQ(Unit_File_Of("p", Unit_Part::SPECIFICATION), "multi.ada (b)");
  EXPECT_EQ(Unit_File_Of("q", Unit_Part::BODY_PART), "q.adb (a)");
  EXPECT_EQ(Ada_Sources(b), (std::vector<std::string>{"multi.ada", "multi.ada"}));
  EXPECT_EQ(Messages().front(), "1: duplicate source \"q\"");
}

TEST_F(Source_Check, UnitsOfNamingExceptionsMustBeInTheProject) {
  Tree.Write_File("a/x.ads", "");
  Tree.Write_File("b/y.ads", "");
  const Project_Ref a = Add_Project("a", "a");
  Check(a);
  const Project_Ref b = Add_Project("b", "b");
  // The unit x is known by now, but from project a, which b does not extend, so it does not count
  // for b. For y the spec is found in b by its name, while y.adb does not exist, so the body is
  // what the second warning misses.
  Spec_Exception(b, "x", "x.ads", 20);
  Body_Exception(b, "y", "y.adb", 21);
  Check(b);
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "20: warning: unit \"x\" has no spec in this project",
                            "21: warning: unit \"y\" has no body in this project"}));
  Errutil::Clear_Messages();
  // Here x.ads is again not in the project's own directory, but c extends a, and a unit of the
  // base satisfies the exception.
  const Project_Ref c = Extending("c", a, "c");
  Spec_Exception(c, "x", "x.ads", 20);
  Check(c);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// ---- Source lists -------------------------------------------------------------------------

TEST_F(Source_Check, SourceFilesAreLookedForInTheSourceDirectories) {
  Tree.Write_File("one/a.adb", "");
  Tree.Write_File("two/a.adb", "");
  Tree.Write_File("two/b.ads", "");
  Tree.Write_File("two/unlisted.ads", "");
  Tree.Make_Dir("one/b.ads");  // not the file: the search goes on to two
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"one", "two/**"}, 10));
  Set(p, Snames::Name_Source_Files, List({"a.adb", "B.ads", "x.adb", "a.adb", "y.adb"}, 20));
  // No file "list" is written, yet the expected messages do not complain about that: when both
  // attributes are present, Source_Files is used and the list file draws just the warning.
  Set(p, Snames::Name_Source_List_File, Single("list", 30));
  Check(p);
  EXPECT_EQ(Ada_Sources(p), (std::vector<std::string>{"a.adb", "b.ads"}));
  EXPECT_EQ(Relative(T(File_Record("a", Unit_Part::BODY_PART).Path)), "<root>/one/a.adb");
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "23: source file \"x.adb\" cannot be found",
                            "25: source file \"y.adb\" cannot be found",
                            "30: warning: both variables source_files and source_list_file "
                            "are present"}));
}

TEST_F(Source_Check, AnEmptySourceFilesListMeansNoAdaSources) {
  Tree.Write_File("a.adb", "");
  const Project_Ref p = Add_Project("p");
  // A list that is declared but empty differs from no list at all. Without the attribute a.adb
  // would be found by the search; with the empty list it is ignored, and there is no complaint
  // about missing Ada sources either.
  Set(p, Snames::Name_Source_Files, List({}, 20));
  Check(p);
  EXPECT_FALSE(Record(p).Ada_Sources_Present);
  EXPECT_EQ(Ada_Sources(p), std::vector<std::string>{});
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(Source_Check, SourceListFiles) {
  // 248 letters and the 4 characters of ".adb" make 252. The name must come through a list file
  // whole, and it is still short enough to exist on common file systems, unlike the 300 characters
  // of too_long, which is just looked for.
  const std::string long_name = std::string(248, 'l') + ".adb";  // beyond 250 characters
  const std::string too_long(300, 'z');
  Tree.Write_File("a.adb", "");
  // The list below has a line with a single "-", which is not the "--" of a comment. Since this
  // file exists the name can be found, so no message is expected; it has no Ada suffix, so it is
  // not among the sources either.
  Tree.Write_File("-", "");
  Tree.Write_File(long_name, "");
  struct Case {
    const char* name;
    std::string list;  // the text of the list file
    bool write;        // whether the list file is written
    std::vector<std::string> sources;
    std::vector<std::string> messages;
    bool directory = false;  // list is a directory
  };
  // A carriage return before the newline is dropped, but a trailing blank is kept and makes the
  // name a different one. In the last row the literal is split after \x1a because "b" is a
  // hexadecimal digit and would otherwise be read as part of the escape.
  const std::vector<Case> cases = {
      {"missing list", "", false, {}, {"30: file with sources \"list\" does not exist"}},
      {"a directory is no list", "", false, {},
       {"30: file with sources \"list\" does not exist"}, true},
      {"names, comments and empty lines",
       "-- a comment\n\nA.adb\r\n-\n" + long_name + "\n--\n",
       true,
       {"a.adb", long_name},
       {}},
      {"a trailing blank is part of the name",
       "a.adb \n",
       true,
       {},
       {"30: source file \"a.adb \" cannot be found"}},
      {"a long line is one name", too_long + "\n", true, {},
       {"30: source file \"" + too_long + "\" cannot be found"}},
      {"the character 26 ends the text", "a.adb\n\x1a" "b.adb\n", true, {"a.adb"}, {}},
  };
  for (const Case& c : cases) {
    Errutil::Clear_Messages();
    Tables.Unit_Index.Reset();
    Tables.File_Index.Reset();
    // "list" may be left over from the previous case as a file or as a directory. remove_all
    // handles both, and does not fail when nothing is there, so the missing-list cases really
    // start without one.
    std::filesystem::remove_all(Tree.Path("list"));
    if (c.write) Tree.Write_File("list", c.list);
    const Project_Ref p = Add_Project("p");
    if (c.directory) Tree.Make_Dir("list");
    Set(p, Snames::Name_Source_List_File, Single("list", 30));
    Check(p);
    EXPECT_EQ(Ada_Sources(p), c.sources) << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.name;
  }
}

// ---- Locally removed files ----------------------------------------------------------------

TEST_F(Source_Check, LocallyRemovedFiles) {
  Tree.Write_File("base/gone.adb", "");
  Tree.Write_File("base/kept.adb", "");
  Tree.Write_File("ext/own.adb", "");
  Tree.Write_File("other/elsewhere.adb", "");
  const Project_Ref other = Add_Project("other", "other");
  // The projects are checked before ext because each removal is judged by who holds the file at
  // that time: gone.adb must already belong to base and elsewhere.adb to other. An unchecked
  // project would leave its files unknown.
  Check(other);
  const Project_Ref base = Add_Project("base", "base");
  Set(base, Snames::Name_Locally_Removed_Files, List({"kept.adb"}, 10));
  Check(base);
  EXPECT_EQ(Messages(), std::vector<std::string>{
                            "10: Locally_Removed_Files can only be used in an extending project "
                            "file"});
  EXPECT_EQ(Relative(T(File_Record("kept", Unit_Part::BODY_PART).Path)),
            "<root>/base/kept.adb");

  Errutil::Clear_Messages();
  const Project_Ref ext = Extending("ext", base, "ext");
  Set(ext, Snames::Name_Locally_Removed_Files,
      List({"Gone.adb", "own.adb", "elsewhere.adb", "nothing.adb"}, 20));
  Check(ext);
  // A removed file keeps its unit record, but with "/" in place of its path, and its name is
  // marked as forbidden in the file map. "Gone.adb" in the list matches gone.adb, so the names are
  // compared folded.
  EXPECT_EQ(T(File_Record("gone", Unit_Part::BODY_PART).Path), "/");
  EXPECT_TRUE(Fmap::Is_Forbidden(N("gone.adb")));
  EXPECT_EQ(Unit_File_Of("own", Unit_Part::BODY_PART), "own.adb (ext)");
  // The items stand at 21 to 24. The first is removed silently; the other three fail for different
  // reasons: own.adb is in ext itself, elsewhere.adb is in a project that ext does not extend, and
  // nothing.adb is known nowhere.
  EXPECT_EQ(Messages(), (std::vector<std::string>{
                            "22: cannot remove a source of the same project",
                            "23: cannot remove a source from another project",
                            "24: unknown file \"nothing.adb\""}));

  // A file that an extending project brings back takes the place of the removed one.
  Errutil::Clear_Messages();
  Tree.Write_File("again/gone.adb", "");
  // This project extends ext, which removed the file, and not base, which has it. Taking over the
  // unit must also lift the mark in the file map, or the new gone.adb would stay forbidden by
  // name.
  const Project_Ref again = Extending("again", ext, "again");
  Check(again);
  EXPECT_EQ(Unit_File_Of("gone", Unit_Part::BODY_PART), "gone.adb (again)");
  EXPECT_FALSE(Fmap::Is_Forbidden(N("gone.adb")));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// ---- Traces -------------------------------------------------------------------------------

TEST_F(Source_Check, TracesOfTheAdaSearch) {
  Tree.Write_File("src/a.ads", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src"}, 10));
  const std::vector<std::string> lines = Traced_Check(p);
  const auto from = std::find(lines.begin(), lines.end(), "Looking for sources:");
  const auto to = std::find(lines.begin(), lines.end(), "end Looking for sources.");
  // Both markers must be found before the lines next to them are read, since stepping from the end
  // of the list would be undefined. ASSERT stops the test here, where EXPECT would go on.
  ASSERT_NE(from, lines.end());
  ASSERT_NE(to, lines.end());
  EXPECT_EQ(*(from + 1), "Source_Dir = " + Tree.Root() + "/src/");
  // The last line before the end marker has an empty name: the read that finds the directory
  // exhausted is traced too. It is left out of the entries below, as is the line that names the
  // directory.
  EXPECT_EQ(*(to - 1), "   Checking ");
  // The entries in the host's order; "." and ".." are read and tried like any other.
  const std::vector<std::string> entries(from + 2, to - 1);
  const auto file = std::find(entries.begin(), entries.end(), "   Checking a.ads");
  ASSERT_NE(file, entries.end());
  // Needs the entry itself and three more lines after it, so that the range from file + 1 to file
  // + 4 stays inside the list. Those three must follow directly, wherever the host puts a.ads
  // among the entries.
  ASSERT_GE(entries.end() - file, 4);
  EXPECT_EQ(std::vector<std::string>(file + 1, file + 4),
            (std::vector<std::string>{"   Specification: a", "      a",
                                      "Putting a in the unit list."}));
  std::vector<std::string> checked;
  for (const std::string& line : entries) {
    if (line.starts_with("   Checking ")) checked.push_back(line);
  }
  EXPECT_EQ(Sorted(checked), (std::vector<std::string>{"   Checking .", "   Checking ..",
                                                       "   Checking a.ads"}));
}

// ---- Other languages ------------------------------------------------------------------------

TEST_F(Source_Check, SourcesOfOtherLanguagesWithTheirObjects) {
  Tree.Write_File("src/main.c", "");
  Tree.Write_File("src/util.c", "");
  // A name that consists of the suffix alone has nothing left to name an object file, so it is not
  // a source.
  Tree.Write_File("src/.c", "");
  Tree.Write_File("src/noted.txt", "");
  Tree.Write_File("src/boot.asm", "");
  Tree.Make_Dir("src/x.c");  // a directory named like a source is none
  Tree.Make_Dir("obj");
  // The object of util.c is the one that exists already. This lets the stamps below tell a real
  // object file from a path that was merely computed.
  Tree.Write_File("obj/util.o", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src"}, 10));
  Set(p, Snames::Name_Object_Dir, Single("obj", 11));
  Set(p, Snames::Name_Languages, List({"C", "Asm"}, 12));
  Check(p);
  EXPECT_EQ(Sorted(Other_Sources(p)),
            (std::vector<std::string>{
                "asm <root>/src/boot.asm <root>/obj/boot.o <root>/obj/boot.d",
                "c <root>/src/main.c <root>/obj/main.o <root>/obj/main.d",
                "c <root>/src/util.c <root>/obj/util.o <root>/obj/util.d"}));
  EXPECT_TRUE(Record(p).Other_Sources_Present);
  // Languages names C and Asm but not Ada, so the project is not treated as having Ada sources,
  // and the message about missing Ada sources does not appear.
  EXPECT_FALSE(Record(p).Ada_Sources_Present);
  EXPECT_TRUE(Prj::Language_Flag(Prj::C_Language, Record(p), Tables));
  EXPECT_FALSE(Prj::Language_Flag(Prj::Cxx_Language, Record(p), Tables));
  EXPECT_EQ(T(Prj::Language_Body_Suffix(Prj::C_Language, Record(p), Tables)), ".c");
  EXPECT_EQ(Nmsc::Suffix_For_Language(Prj::Find_Language(N("asm")), Record(p), Tables), ".asm");
  for (const Prj::Foreign_Source& f : Foreign_Sources(p)) {
    EXPECT_NE(f.Source_Stamp, Types::Blank_Stamp);
    // The two sides are both truth values: the object stamp is blank exactly when the source is
    // not util.c. No dependency file was written, so that stamp is blank for each source.
    EXPECT_EQ(f.Object_Stamp == Types::Blank_Stamp, T(f.File) != "util.c") << T(f.File);
    EXPECT_EQ(f.Dep_Stamp, Types::Blank_Stamp);
  }
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

// Names in mixed case, as a case-blind file system keeps them: each way of finding a source
// records its file name and path folded, the object and dependency paths below the folded
// object directory, and the stamps of the files that those folded paths reach. Beside them
// a directory in lower case: a link to a source is a source at its own path; a directory or
// a dangling link named like a source is none, in either directory, named plainly or
// below "**" (which gives its directories with a final separator).
TEST_F(Source_Check, MixedCaseSourcesOfOtherLanguagesAreRecordedFolded) {
  Tree.Write_File("Src/Main.C", "");
  Tree.Write_File("Src/Util.c", "");
  Tree.Write_File("Src/Gen.H", "");
  Tree.Write_File("Src/Notes.TXT", "");
  Tree.Make_Dir("Src/Sub.C");
  std::filesystem::create_symlink("Missing.c", Tree.Path("Src/Gone.C"));
  Tree.Make_Dir("low/sub.c");
  Tree.Write_File("low/Mixed.C", "");  // a file that folding changes, in one that it does not
  std::filesystem::create_symlink("../Src/Util.c", Tree.Path("low/alias.c"));
  std::filesystem::create_symlink("missing.c", Tree.Path("low/gone.c"));
  Tree.Write_File("Obj/Util.O", "");
  struct Case {
    const char* name;
    std::vector<std::string> dirs;
    std::vector<std::string> listed;  // empty: Source_Files not declared
    std::vector<std::string> exceptions;
    std::vector<std::string> sources;  // "file path object dependency"
  };
  // Gen.H appears in the third row alone, because ".h" is not the suffix of C and an exception has
  // to name it; "gen.h" matches it although the case differs. In the second row the list cuts the
  // sources down to Main.C, named there as "MAIN.c".
  const std::vector<Case> cases = {
      {"the suffix decides",
       {"Src", "low"},
       {},
       {},
       {"alias.c <root>/low/alias.c <root>/obj/alias.o <root>/obj/alias.d",
        "main.c <root>/src/main.c <root>/obj/main.o <root>/obj/main.d",
        "mixed.c <root>/low/mixed.c <root>/obj/mixed.o <root>/obj/mixed.d",
        "util.c <root>/src/util.c <root>/obj/util.o <root>/obj/util.d"}},
      {"a list in another case",
       {"Src", "low"},
       {"MAIN.c"},
       {},
       {"main.c <root>/src/main.c <root>/obj/main.o <root>/obj/main.d"}},
      {"a naming exception, directories below \"**\"",
       {"Src/**", "low/**"},
       {},
       {"gen.h"},
       {"alias.c <root>/low/alias.c <root>/obj/alias.o <root>/obj/alias.d",
        "gen.h <root>/src/gen.h <root>/obj/gen.o <root>/obj/gen.d",
        "main.c <root>/src/main.c <root>/obj/main.o <root>/obj/main.d",
        "mixed.c <root>/low/mixed.c <root>/obj/mixed.o <root>/obj/mixed.d",
        "util.c <root>/src/util.c <root>/obj/util.o <root>/obj/util.d"}},
  };
  for (const Case& c : cases) {
    Errutil::Clear_Messages();
    // A new project record is added for each case, and its non-Ada sources hang on that record, so
    // the sources of one case do not show up in the next.
    const Project_Ref p = Add_Project("p");
    Set(p, Snames::Name_Source_Dirs, List(c.dirs, 10));
    Set(p, Snames::Name_Object_Dir, Single("Obj", 11));
    Set(p, Snames::Name_Languages, List({"C"}, 12));
    if (!c.exceptions.empty()) {
      Set_Naming_Item(p, Snames::Name_Implementation_Exceptions, "c", List(c.exceptions, 30));
    }
    if (!c.listed.empty()) Set(p, Snames::Name_Source_Files, List(c.listed, 19));
    Check(p);
    std::vector<std::string> sources;
    for (const Prj::Foreign_Source& f : Foreign_Sources(p)) {
      sources.push_back(T(f.File) + " " + Relative(T(f.Path)) + " " +
                        Relative(T(f.Object_Path)) + " " + Relative(T(f.Dep_Path)));
      EXPECT_NE(f.Source_Stamp, Types::Blank_Stamp) << c.name << ": " << T(f.File);
      EXPECT_EQ(f.Object_Stamp == Types::Blank_Stamp, T(f.File) != "util.c")
          << c.name << ": " << T(f.File);
      EXPECT_EQ(f.Dep_Stamp, Types::Blank_Stamp) << c.name << ": " << T(f.File);
    }
    // The text starts with the file name, so sorting orders the sources by name, whatever
    // directory they came from.
    EXPECT_EQ(Sorted(sources), c.sources) << c.name;
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << c.name;
  }
}

// However the source directory is written, each source's path is the normal form of the
// directory and the entry: one separator between them, no "." or ".." left.
TEST_F(Source_Check, NonAdaSourcePathsAreInNormalFormHoweverTheirDirectoryIsWritten) {
  Tree.Write_File("src/main.c", "");
  // The directory stays empty; it exists so that "other/../src" can be followed on disk as well as
  // in the text of the path.
  Tree.Make_Dir("other");
  for (const char* dir : {"src", "src/", "./src", "other/../src", "src//", "src/**"}) {
    Errutil::Clear_Messages();
    const Project_Ref p = Add_Project("p");
    Set(p, Snames::Name_Source_Dirs, List({dir}, 10));
    Set(p, Snames::Name_Languages, List({"C"}, 12));
    Check(p);
    const std::vector<Prj::Foreign_Source> sources = Foreign_Sources(p);
    // Must be an ASSERT, because the lines below read sources[0].
    ASSERT_EQ(sources.size(), 1u) << dir;
    EXPECT_EQ(Relative(T(sources[0].Path)), "<root>/src/main.c") << dir;
    EXPECT_NE(sources[0].Source_Stamp, Types::Blank_Stamp) << dir;
    EXPECT_EQ(Messages(), std::vector<std::string>{}) << dir;
  }
}

TEST_F(Source_Check, ClashesBetweenNonAdaSources) {
  struct Case {
    const char* name;
    std::vector<std::string> files;
    std::vector<std::string> dirs;
    std::vector<std::string> languages;
    std::vector<std::string> messages;
    std::size_t sources;
  };
  // foo.c and foo.cpp are different sources but both would compile to foo.o, so the one met second
  // is refused and one source remains. The other rows repeat the rules of the Ada search: written
  // order decides silently, a "**" entry makes a second file an error, and the same path seen
  // twice is one file.
  const std::vector<Case> cases = {
      {"two languages, one object",
       {"src/foo.c", "src/foo.cpp"},
       {"src"},
       {"C", "C++"},
       {"1: \"foo.cpp\" and \"foo.c\" have the same object file \"foo.o\""},
       1},
      {"ordered directories: the first wins", {"one/foo.c", "two/foo.c"}, {"one", "two"},
       {"C"}, {}, 1},
      {"with **: several directories",
       {"one/foo.c", "two/foo.c"},
       {"one", "two/**"},
       {"C"},
       {"1: \"foo.c\" is found in several source directories"},
       1},
      {"a directory listed twice is no clash", {"one/foo.c"}, {"one", "one/**"}, {"C"}, {}, 1},
  };
  for (const Case& c : cases) {
    Errutil::Clear_Messages();
    // The directories are emptied because the cases reuse their names: a two/foo.c left from an
    // earlier row would otherwise still be there. remove_all accepts a directory that does not
    // exist yet.
    std::filesystem::remove_all(Tree.Path("src"));
    std::filesystem::remove_all(Tree.Path("one"));
    std::filesystem::remove_all(Tree.Path("two"));
    for (const std::string& f : c.files) Tree.Write_File(f, "");
    const Project_Ref p = Add_Project("p");
    Set(p, Snames::Name_Source_Dirs, List(c.dirs, 10));
    Set(p, Snames::Name_Languages, List(c.languages, 20));
    Check(p);
    EXPECT_EQ(Messages(), c.messages) << c.name;
    EXPECT_EQ(Other_Sources(p).size(), c.sources) << c.name;
  }
}

TEST_F(Source_Check, ListedAndExceptionSourcesOfOtherLanguages) {
  Tree.Write_File("src/a.c", "");
  Tree.Write_File("src/b.c", "");
  Tree.Write_File("src/special.h", "");
  Tree.Write_File("src/gen.h", "");
  struct Case {
    const char* name;
    std::vector<std::string> listed;  // empty: Source_Files not declared
    bool declare;
    std::vector<std::string> sources;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"no list: the suffix and the exceptions decide",
       {},
       false,
       {"<root>/src/a.c", "<root>/src/b.c", "<root>/src/gen.h", "<root>/src/special.h"},
       {}},
      {"a list: exception files without the suffix go",
       {"a.c", "special.h", "gone.c"},
       true,
       {"<root>/src/a.c"},
       {"22: source file \"gone.c\" cannot be found"}},
  };
  for (const Case& c : cases) {
    Errutil::Clear_Messages();
    const Project_Ref p = Add_Project("p");
    // src twice, as "src" and as "src/" from the walk: one sighting of each file.
    Set(p, Snames::Name_Source_Dirs, List({"src", "src/**"}, 10));
    Set(p, Snames::Name_Languages, List({"c"}, 12));
    // absent.h exists nowhere, and neither row expects a message about it: an exception for
    // another language that matches no file is passed over silently.
    Set_Naming_Item(p, Snames::Name_Implementation_Exceptions, "c",
                    List({"special.h", "gen.h", "absent.h"}, 30));
    if (c.declare) Set(p, Snames::Name_Source_Files, List(c.listed, 19));
    const std::vector<std::string> lines = Traced_Check(p);
    std::vector<std::string> paths;
    for (const Prj::Foreign_Source& f : Foreign_Sources(p)) paths.push_back(Relative(T(f.Path)));
    EXPECT_EQ(Sorted(paths), c.sources) << c.name;
    EXPECT_EQ(Messages(), c.messages) << c.name;
    EXPECT_NE(std::find(lines.begin(), lines.end(),
                        "checking directory \"" + Tree.Root() +
                            "/src\" for naming exceptions of Language C"),
              lines.end())
        << c.name;
    if (c.declare) {
      // gen.h is an exception that the list does not name, and its removal is traced over two
      // lines in a row. The second line is compared by its position, so nothing may be traced
      // between them.
      const auto removal = std::find(lines.begin(), lines.end(),
                                     "Naming exception \"gen.h\" is not in the list of sources,");
      ASSERT_NE(removal, lines.end()) << c.name;
      EXPECT_EQ(*(removal + 1), " so it is removed.") << c.name;
    }
    // The flag stays set in both cases because at least a.c remains as a source of the language.
    EXPECT_TRUE(Prj::Language_Flag(Prj::C_Language, Record(p), Tables)) << c.name;
  }
}

// Under "src/**" alone the directory's name ends with a separator: the exception file and
// the same file found by its suffix are one path, hence one source.
TEST_F(Source_Check, AnExceptionFileWithTheSuffixIsOneSource) {
  Tree.Write_File("src/a.c", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src/**"}, 10));
  Set(p, Snames::Name_Languages, List({"c"}, 12));
  Set_Naming_Item(p, Snames::Name_Implementation_Exceptions, "c", List({"a.c"}, 30));
  Check(p);
  // No object directory is declared, so the object and dependency paths lie in the project's own
  // directory, here the root, and not beside the source.
  EXPECT_EQ(Other_Sources(p), std::vector<std::string>{
                                  "c <root>/src/a.c <root>/a.o <root>/a.d"});
  // Found again by its suffix, it is a source of the language in its own right.
  EXPECT_FALSE(Tables.Foreign_Source_Table[Record(p).First_Foreign_Source].Source_Flag);
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

TEST_F(Source_Check, AListWithoutSourcesOfALanguageClearsItsFlag) {
  Tree.Write_File("src/only.h", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src"}, 10));
  Set(p, Snames::Name_Languages, List({"c"}, 12));
  Set_Naming_Item(p, Snames::Name_Implementation_Exceptions, "c", List({"only.h"}, 30));
  // The one file is both listed and an exception, but lacks the suffix of C, so it is taken out
  // again and C is left without a source. The language's flag and the project's flag must follow,
  // although C is still declared in Languages.
  Set(p, Snames::Name_Source_Files, List({"only.h"}, 19));
  Check(p);
  EXPECT_EQ(Other_Sources(p), std::vector<std::string>{});
  EXPECT_FALSE(Prj::Language_Flag(Prj::C_Language, Record(p), Tables));
  EXPECT_FALSE(Record(p).Other_Sources_Present);
  // When the last record is taken out, the end of the chain must be reset as well, not just its
  // start, so that it does not point at a removed record.
  EXPECT_EQ(Record(p).Last_Foreign_Source, Prj::No_Foreign_Source);
}

TEST_F(Source_Check, ASourceListOfOtherLanguages) {
  Tree.Write_File("src/a.c", "");
  Tree.Write_File("list", "a.c\nz.c\n");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src"}, 10));
  Set(p, Snames::Name_Languages, List({"c"}, 12));
  Set(p, Snames::Name_Source_List_File, Single("list", 30));
  Check(p);
  EXPECT_EQ(Other_Sources(p), std::vector<std::string>{
                                  "c <root>/src/a.c <root>/a.o <root>/a.d"});
  // A name read from a list file has no line of its own in the project, so the message stands at
  // the line of Source_List_File, 30, as it does for Ada sources.
  EXPECT_EQ(Messages(), std::vector<std::string>{"30: source file \"z.c\" cannot be found"});
}

// Many sources in one directory: each is recorded once, in one pass.
TEST_F(Source_Check, ManySourcesInOneDirectory) {
  constexpr int count = 2000;
  // The names run from f0.c to f1999.c and differ in their stems, so no two of them share an
  // object file and none may be refused as a clash.
  for (int i = 0; i < count; ++i) Tree.Write_File("src/f" + std::to_string(i) + ".c", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src"}, 10));
  Set(p, Snames::Name_Languages, List({"c"}, 12));
  Check(p);
  EXPECT_EQ(Other_Sources(p).size(), static_cast<std::size_t>(count));
  EXPECT_EQ(Messages(), std::vector<std::string>{});
}

}  // namespace
