#include "project/processor/prj-nmsc.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/message_fixture.hpp"
#include "project/reader/scan_dump.hpp"
#include "support/temp_tree.hpp"

namespace {

using Namet::Name_Ref;
using Namet::Null_Name_Ref;
using Prj::Project_Record;
using Prj::Project_Ref;
using Prj::Project_Value;
using Prj::Value_Kind;
namespace Nmsc = Prj::Nmsc;

Name_Ref N(const std::string& Text) { return Namet::Intern(Text); }
std::string T(Name_Ref Name) { return Name == Null_Name_Ref ? "<none>" : Namet::Text_Of(Name); }

// What the traces wrote on standard output while a test ran.
std::string Traced;
void Keep_Trace(std::string_view Text) { Traced += Text; }

// What an error procedure received.
std::vector<std::string> Procedure_Messages;
void Keep_Message(std::string_view Text, Project_Ref, Prj::Project_Tables&) {
  Procedure_Messages.emplace_back(Text);
}

// A project of the store whose attributes and package Naming a test writes as the
// evaluation would, its place and the places of its values in one loaded project file, and
// its directory in a scratch tree.
class Project_Check : public Message_Test_Support::Message_Test {
 protected:
  void SetUp() override {
    Message_Test::SetUp();
    Scan_Dump::Start_Units();
    Prj::Set_Up(&Tables);
    std::string lines;
    for (int i = 1; i <= Line_Count; ++i) lines += "-- line " + std::to_string(i) + "\n";
    File = Load("p.vok", lines);
    Traced.clear();
    Procedure_Messages.clear();
    Console_Out::Install_Output_Hook(Keep_Trace);
  }
  void TearDown() override {
    Console_Out::Remove_Output_Hook();
    Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
    Message_Test::TearDown();
  }

  // A new project named Name whose directory is the scratch tree's Relative (the tree's root
  // for ""), declared at line 1.
  Project_Ref Add_Project(const std::string& Name, const std::string& Relative = "") {
    Project_Record record = Prj::Blank_Project_For(Tables);
    record.Name = N(Name);
    const std::string dir = Relative.empty() ? Tree.Root() : Tree.Make_Dir(Relative);
    record.Directory = Nmsc::Folded_Name(dir);
    record.Display_Directory = N(dir);
    record.Location = At(File, 1, 9);
    Tables.Project_Table.Append(record);
    return Tables.Project_Table.Last();
  }

  Sinput::Text_Position Line(int L) { return At(File, L, 5); }

  Project_Value Single(const std::string& Text, int L) {
    Project_Value v;
    v.Kind = Value_Kind::SINGLE;
    v.Value = N(Text);
    v.Location = Line(L);
    return v;
  }
  // A list whose strings stand on the lines from L + 1 on.
  Project_Value List(const std::vector<std::string>& Texts, int L) {
    Project_Value v;
    v.Kind = Value_Kind::LIST;
    v.Location = Line(L);
    Prj::String_Item_Ref* next = &v.Values;
    int line = L;
    for (const std::string& text : Texts) {
      Prj::String_Item item;
      item.Value = N(text);
      item.Location = Line(++line);
      Tables.String_Item_Table.Append(item);
      *next = Tables.String_Item_Table.Last();
      next = &Tables.String_Item_Table[Tables.String_Item_Table.Last()].Next;
    }
    return v;
  }

  void Set(Project_Ref P, Name_Ref Attribute, const Project_Value& Value) {
    Prj::Variable_Ref& head = Tables.Project_Table[P].Decl.Attributes;
    Tables.Variable_Table.Append({head, Attribute, Value});
    head = Tables.Variable_Table.Last();
  }

  // The project's package Naming, made on first use.
  Prj::Package_Ref Naming(Project_Ref P) {
    Prj::Package_Ref& head = Tables.Project_Table[P].Decl.Packages;
    for (Prj::Package_Ref p = head; p != Prj::No_Package; p = Tables.Package_Table[p].Next) {
      if (Tables.Package_Table[p].Name == Snames::Name_Naming) return p;
    }
    Prj::Package_Entry entry;
    entry.Name = Snames::Name_Naming;
    entry.Next = head;
    Tables.Package_Table.Append(entry);
    head = Tables.Package_Table.Last();
    return head;
  }
  void Set_Naming(Project_Ref P, Name_Ref Attribute, const Project_Value& Value) {
    const Prj::Package_Ref pkg = Naming(P);
    Prj::Variable_Ref& head = Tables.Package_Table[pkg].Decl.Attributes;
    Tables.Variable_Table.Append({head, Attribute, Value});
    head = Tables.Variable_Table.Last();
  }
  // Adds the element Index of the array Attribute of package Naming.
  void Set_Naming_Item(Project_Ref P, Name_Ref Attribute, const std::string& Index,
                       const Project_Value& Value) {
    const Prj::Package_Ref pkg = Naming(P);
    Prj::Array_Ref& arrays = Tables.Package_Table[pkg].Decl.Arrays;
    Prj::Array_Ref array = arrays;
    while (array != Prj::No_Array && Tables.Array_Table[array].Name != Attribute) {
      array = Tables.Array_Table[array].Next;
    }
    if (array == Prj::No_Array) {
      Tables.Array_Table.Append({Attribute, Prj::No_Array_Item, arrays});
      arrays = array = Tables.Array_Table.Last();
    }
    Prj::Array_Item_Ref& first = Tables.Array_Table[array].First_Item;
    Tables.Array_Item_Table.Append({N(Index), 0, false, Value, first});
    first = Tables.Array_Item_Table.Last();
  }

  void Check(Project_Ref P, Nmsc::Error_Procedure Report = nullptr) {
    Nmsc::Check_Project(P, Tables, Report, false);
  }
  const Project_Record& Record(Project_Ref P) { return Tables.Project_Table[P]; }

  // Every live message as "line: text", with "warning: " before a warning's text.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (Erroutc::Message_Ref m = Erroutc::First_Message; m != Erroutc::No_Message;
         m = Erroutc::Errors[m].Next) {
      const Erroutc::Message_Record& r = Erroutc::Errors[m];
      if (r.Deleted) continue;
      texts.push_back(std::to_string(r.Line) + ": " + (r.Warn ? "warning: " : "") +
                      std::string(Erroutc::Message_Text_Of(m)));
    }
    return texts;
  }

  // The display forms of the project's source directories, relative to the tree.
  std::vector<std::string> Source_Dirs(Project_Ref P) {
    std::vector<std::string> dirs;
    for (Prj::String_Item_Ref i = Record(P).Source_Dirs; i != Prj::No_String_Item;
         i = Tables.String_Item_Table[i].Next) {
      dirs.push_back(Relative(T(Tables.String_Item_Table[i].Display_Value)));
    }
    return dirs;
  }
  std::string Relative(const std::string& Path) {
    return Path.starts_with(Tree.Root()) ? "<root>" + Path.substr(Tree.Root().size()) : Path;
  }

  static constexpr int Line_Count = 60;
  Test_Support::Temp_Tree Tree;
  Prj::Project_Tables Tables;
  Sinput::Source_Index File = 0;
};

// ---- Directories -----------------------------------------------------------------------------

TEST_F(Project_Check, ObjectAndExecDirectories) {
  struct Case {
    const char* name;
    const char* object_dir;  // nullptr: not declared
    const char* exec_dir;
    std::vector<std::string> make;
    std::string object_display, object_canonical, exec_display;
    std::vector<std::string> messages;
  };
  const std::vector<Case> cases = {
      {"none declared", nullptr, nullptr, {}, "<root>", "<root>", "<root>", {}},
      {"existing ones", "obj", "bin", {"obj", "bin"}, "<root>/obj", "<root>/obj", "<root>/bin",
       {}},
      {"missing object dir keeps the written name", "Obj", nullptr, {}, "Obj", "obj", "Obj",
       {"1: the object directory \"Obj\" cannot be found"}},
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

TEST_F(Project_Check, PlainSourceDirectoriesInTheirOrder) {
  Tree.Make_Dir("src");
  Tree.Write_File("file", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src", ".", "missing", "**", "file", "."}, 10));
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>/src", "<root>", "<root>"}));
  EXPECT_TRUE(Record(p).Known_Source_Dir_Order);
  EXPECT_EQ(Messages(), (std::vector<std::string>{"13: \"missing\" is not a valid directory",
                                                  "14: \"**\" is not a valid directory",
                                                  "15: \"file\" is not a valid directory"}));
}

TEST_F(Project_Check, SourceDirsDefaultsToTheProjectDirectory) {
  const Project_Ref p = Add_Project("p");
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>"}));
  EXPECT_TRUE(Record(p).Ada_Sources_Present);
}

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
  std::filesystem::create_directory_symlink("..", Tree.Path("src/a/b/up"));
  std::filesystem::create_directory_symlink(".", Tree.Path("src/a/self"));
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src", "src/**", "src/a/**"}, 10));
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>/src", "<root>/src/",
                                                       "<root>/src/a/", "<root>/src/a/b/"}));
  EXPECT_FALSE(Record(p).Known_Source_Dir_Order);
  EXPECT_TRUE(Messages().empty());
}

TEST_F(Project_Check, RecursiveEntriesOverMissingOrUnreadableDirectoriesAreQuiet) {
  Tree.Write_File("plain", "");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"gone/**", "plain/**"}, 10));
  Check(p);
  EXPECT_EQ(Source_Dirs(p), (std::vector<std::string>{"<root>/gone/", "<root>/plain/"}));
  EXPECT_TRUE(Messages().empty());
}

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
  for (const std::string& parent : {Tree.Root(), Tree.Root() + "/"}) {
    const Nmsc::Directory_Names found = Nmsc::Locate_Directory(N("Sub"), N(parent));
    EXPECT_EQ(T(found.Display), Tree.Root() + "/Sub");
    EXPECT_EQ(T(found.Canonical), Nmsc::Folded(Tree.Root() + "/Sub"));
  }
  EXPECT_EQ(Nmsc::Locate_Directory(N("none"), N(Tree.Root())).Display, Null_Name_Ref);
  EXPECT_EQ(T(Nmsc::Locate_Directory(N(Tree.Root() + "/./Sub/"), N("/elsewhere")).Display),
            Tree.Root() + "/Sub");
  EXPECT_EQ(Nmsc::Join_Path("/a/", "b"), "/a/b");
  EXPECT_EQ(Nmsc::Join_Path("/a", "b"), "/a/b");
  EXPECT_EQ(Nmsc::Join_Path("/", "b"), "/b");
}

TEST_F(Project_Check, DirectoryTraces) {
  Tree.Make_Dir("src/a");
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Source_Dirs, List({"src/**"}, 10));
  Set(p, Snames::Name_Languages, List({}, 20));
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  Check(p);
  const std::string r = Tree.Root();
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
  for (const Case& c : cases) {
    const Project_Ref p = Add_Project("p");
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

TEST_F(Project_Check, AnUnknownLanguageIsRegistered) {
  const Project_Ref p = Add_Project("p");
  Set(p, Snames::Name_Languages, List({"Fortran"}, 10));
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
  Check(base);
  const Project_Ref ext = Add_Project("ext");
  Tables.Project_Table[ext].Extends = base;
  Check(ext);
  ASSERT_NE(Record(ext).Mains, Prj::No_String_Item);
  EXPECT_EQ(Record(ext).Mains, Record(base).Mains);
  EXPECT_EQ(T(Tables.String_Item_Table[Record(ext).Mains].Value), "m.adb");
}

// ---- Report ----------------------------------------------------------------------------------

TEST_F(Project_Check, ReportThroughAnErrorProcedure) {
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
    Procedure_Messages.clear();
    Err_Vars::Set_Pending_Names(N("foo"), N("bar"), N("baz"));
    Nmsc::Report(c.text, Line(40), p, Tables);
    EXPECT_EQ(Procedure_Messages, std::vector<std::string>{c.built}) << c.text;
  }
  Err_Vars::Conditional_Warning = false;
}

}  // namespace
