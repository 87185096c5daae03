/*
 * Checks the text-file reading, value lookups, executable naming and wrapped output of Prj::Util
 * against tables built by hand and files written to a temporary tree. The lookup tests grow linked
 * lists in the fixture's Tables through its Add_ helpers and pass the head of a list, or the
 * package or project that holds it, to the function under test. The file tests read one text
 * through Get_Line, Get_Whole_Line and Get_Line_View and expect the three to agree wherever no
 * line outgrows the caller's string. Failures and console output are observed through process-wide
 * hooks, so a test that installs one must put the earlier state back before it ends.
 */
#include "project/processor/prj-util.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "driver/start_up.hpp"
#include "support/temp_tree.hpp"

namespace {

using Namet::Name_Ref;
using Namet::Null_Name_Ref;
using Prj::Array_Item_Ref;
using Prj::Array_Ref;
using Prj::Package_Ref;
using Prj::Project_Ref;
using Prj::Project_Tables;
using Prj::Project_Value;
using Prj::Value_Kind;
using Prj::Variable_Ref;
namespace Util = Prj::Util;

Name_Ref N(const std::string& Text) { return Namet::Intern(Text); }
std::string T(Name_Ref Name) { return Name == Null_Name_Ref ? "<none>" : Namet::Text_Of(Name); }

// Default marks a value that the project did not declare itself; Value_Or_Default and the
// Executable_Suffix cases depend on that flag, not on the text.
Project_Value Single(const std::string& Text, bool Default = false) {
  Project_Value v;
  v.Kind = Value_Kind::SINGLE;
  v.Value = N(Text);
  v.Default = Default;
  return v;
}

// A fresh run up to the reading of its arguments, with one empty store.
class Project_Util : public ::testing::Test {
 protected:
  // Runs before each test body, so the names a test interns are entered after the start of the
  // run, not before it.
  void SetUp() override {
    Start_Up::Start_Run(&Tables);
  }

  // Each list takes new entries at its head, as the evaluation links them.
  void Add_Variable(Variable_Ref& Head, const std::string& Name, const Project_Value& Value) {
    // The old Head goes into the new entry before Head moves on to it, so the newest entry is met
    // first: adding "mode", "other", "mode" gives a list that reads new, x, old. The link is the
    // first field here but the last one in array items and arrays.
    Tables.Variable_Table.Append({Head, N(Name), Value});
    Head = Tables.Variable_Table.Last();
  }
  void Add_Item(Array_Item_Ref& Head, const std::string& Index, std::int32_t Src_Index,
                bool Case_Sensitive, const Project_Value& Value) {
    // Index is interned exactly as given. Nothing here lowers its case, so a caller that passes
    // Case_Sensitive as false must write the index in lower case or a lookup will miss it.
    Tables.Array_Item_Table.Append({N(Index), Src_Index, Case_Sensitive, Value, Head});
    Head = Tables.Array_Item_Table.Last();
  }
  void Add_Array(Array_Ref& Head, const std::string& Name, Array_Item_Ref First_Item) {
    // The array keeps the value First_Item has now. Items added later to the caller's own head are
    // not seen through this array, so build the whole item list first.
    Tables.Array_Table.Append({N(Name), First_Item, Head});
    Head = Tables.Array_Table.Last();
  }
  // Head may be a field inside a project's entry, as in the executable name test. That works
  // because this call grows Package_Table and not the table that Head lives in.
  Package_Ref Add_Package(Package_Ref& Head, Name_Ref Name) {
    Prj::Package_Entry entry;
    entry.Name = Name;
    entry.Next = Head;
    Tables.Package_Table.Append(entry);
    Head = Tables.Package_Table.Last();
    return Head;
  }
  Project_Ref Add_Project() {
    Tables.Project_Table.Append(Prj::Blank_Project_For(Tables));
    return Tables.Project_Table.Last();
  }

  // GoogleTest builds a new fixture object for each test, so no entry passes from one test to
  // another. Within a single test entries pile up unless Reset_Tables is called.
  Project_Tables Tables;
};

// ---- Text files ---------------------------------------------------------------------------

// Every line of Path as Get_Line gives it into a string of Line_Length characters.
std::vector<std::string> Pieces_Of(const std::string& Path, std::size_t Line_Length) {
  std::vector<std::string> lines;
  Util::Text_File file = Util::Open_Text_File(Path);
  EXPECT_TRUE(Util::Text_File_Is_Open(file));
  // EXPECT_TRUE does not stop the function. Without this return a null file would reach Get_Line,
  // whose report through the default fail hook ends the whole test program.
  if (file == nullptr) return lines;
  std::vector<char> line(Line_Length);
  while (!Util::End_Of_File(file)) {
    // Get_Line must set last to the number of characters it stored. Left at -1, it would turn into
    // a huge size below and building the string would throw, so a forgotten result cannot pass
    // unnoticed.
    std::int32_t last = -1;
    Util::Get_Line(file, line, last);
    lines.emplace_back(line.data(), static_cast<std::size_t>(last));
  }
  Util::Close(file);
  // Close takes the caller's handle by reference and sets it to null, so a later use is met as a
  // null file and not as a dangling one.
  EXPECT_EQ(file, nullptr);
  return lines;
}

// Every line of Path as Get_Whole_Line gives it.
std::vector<std::string> Whole_Lines_Of(const std::string& Path) {
  std::vector<std::string> lines;
  Util::Text_File file = Util::Open_Text_File(Path);
  EXPECT_TRUE(Util::Text_File_Is_Open(file));
  if (file == nullptr) return lines;
  std::string line = "stale";
  while (Util::Get_Whole_Line(file, line)) lines.push_back(line);
  // The call that returns false must also clear the string. For an empty file it is the first
  // call, so "stale" would still be there if it did not.
  EXPECT_EQ(line, "");
  EXPECT_TRUE(Util::End_Of_File(file));
  Util::Close(file);
  return lines;
}

// Every line of Path as Get_Line_View gives it, each view read before the next line.
std::vector<std::string> Line_Views_Of(const std::string& Path) {
  std::vector<std::string> lines;
  Util::Text_File file = Util::Open_Text_File(Path);
  EXPECT_TRUE(Util::Text_File_Is_Open(file));
  if (file == nullptr) return lines;
  std::string spill;
  std::string_view line = "stale";
  while (Util::Get_Line_View(file, spill, line)) lines.emplace_back(line);
  EXPECT_EQ(line, "");
  Util::Close(file);
  return lines;
}

using Lines = std::vector<std::string>;

TEST_F(Project_Util, TextFileLinesEndAtLfCrOrCrLfAndTheTextAtCharacter26) {
  // Blocks hold 1000 characters, and these lengths place the line end around that limit. After
  // x999 a CR is character 1000 and its LF opens the next block; after x998 the pair just fits;
  // after x997 one place is left over.
  const std::string x997(997, 'x');
  const std::string x998(998, 'x');
  const std::string x999(999, 'x');
  const std::string x1000(1000, 'x');
  struct Case {
    const char* label;
    std::string text;
    Lines lines;
  };
  // CR LF counts as one line end and any other CR or LF as one each, so "\r\r\n\n" splits into CR,
  // CR LF, LF and gives three empty lines. The literals are broken after \x1a because a hex escape
  // swallows the hex digits that follow it: the "cd" would otherwise become part of the escape.
  const std::vector<Case> cases = {
      {"mixed line ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
      {"empty file", "", {}},
      {"one line end", "\n", {""}},
      {"empty lines of each kind", "\r\r\n\n", {"", "", ""}},
      {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
      {"last line without end", "one\ntwo", {"one", "two"}},
      {"CR LF across the block boundary", x999 + "\r\n" + "y", {x999, "y"}},
      {"CR ends the block, more follows", x999 + "\r" + "z", {x999, "z"}},
      {"CR ends the block and the file", x999 + "\r", {x999}},
      {"LF ends the block", x999 + "\nz", {x999, "z"}},
      {"CR LF ends the block", x998 + "\r\nz", {x998, "z"}},
      {"CR LF just before the block's end", x997 + "\r\nz", {x997, "z"}},
      {"LF opens the second block", "a\n" + x998 + "\nz", {"a", x998, "z"}},
      {"line through the boundary, CR LF in the second block", "a\n" + x997 + "bc\r\nd\re",
       {"a", x997 + "bc", "d", "e"}},
      {"a source list ending in ^Z", "a.c\r\nb.c\r\n\x1a", {"a.c", "b.c"}},
      {"^Z ends the text inside a line", "ab\x1a" "cd\nef\n", {"ab"}},
      {"^Z first", "\x1a" "a\n", {}},
      {"^Z opening the second block", x1000 + "\x1a" "tail\n", {x1000}},
  };
  Test_Support::Temp_Tree tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = tree.Write_File("t.txt", c.text);
    // A string of 1000 characters gives whole lines here because the longest line with a line end
    // has 999. The one line of 1000 is followed by ^Z, so no line end is left over to come back as
    // an extra empty piece.
    EXPECT_EQ(Pieces_Of(path, 1000), c.lines);
    EXPECT_EQ(Whole_Lines_Of(path), c.lines);
    EXPECT_EQ(Line_Views_Of(path), c.lines);
  }
}

// A file much longer than a block is read ahead many blocks at a time: its lines come the
// same, whatever falls at the end of one read ahead and the start of the next (a line end
// split in two, a ^Z).
TEST_F(Project_Util, ALongFileGivesTheSameLinesAcrossItsReadsAhead) {
  constexpr std::size_t Read_Ahead = Host::Read_Chunk;  // what one read of a long file asks for
  Lines lines;
  std::string text;
  for (int i = 0; text.size() < 3 * Read_Ahead; ++i) {
    lines.push_back(std::string(static_cast<std::size_t>(i % 97), 'a' + i % 26) + std::to_string(i));
    // A line ended by a lone CR is followed by a letter or digit of the next line, never by LF,
    // because no line is empty. Allowing empty lines would let a CR join a following LF and upset
    // the expected count.
    text += lines.back() + (i % 3 == 0 ? "\r\n" : i % 3 == 1 ? "\n" : "\r");
  }
  struct Case {
    const char* label;
    std::string text;
    Lines lines;
  };
  // One character short of a read, so the character after it is the last of the first read. In the
  // cases below that is the CR, with its LF opening the next read, or an LF, with ^Z opening the
  // next.
  const std::string before_end(Read_Ahead - 1, 'x');
  const std::vector<Case> cases = {
      {"many lines of each ending", text, lines},
      {"CR LF split between two reads ahead", before_end + "\r\nz\n" + text,
       [&] { Lines l{before_end, "z"}; l.insert(l.end(), lines.begin(), lines.end()); return l; }()},
      {"^Z opening the second read ahead", before_end + "\n" + "\x1a" "rest\n" + text,
       {before_end}},
  };
  Test_Support::Temp_Tree tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string path = tree.Write_File("long.txt", c.text);
    EXPECT_EQ(Whole_Lines_Of(path), c.lines);
    EXPECT_EQ(Line_Views_Of(path), c.lines);
    // The string must be longer than before_end, the longest line here, or Get_Line would cut that
    // line in pieces. Raise this size if Read_Chunk ever grows past it.
    EXPECT_EQ(Pieces_Of(path, 1 << 20), c.lines);
  }
}

TEST_F(Project_Util, EmptyTextFileIsAtItsEndBeforeTheFirstLine) {
  Test_Support::Temp_Tree tree;
  Util::Text_File file = Util::Open_Text_File(tree.Write_File("empty", ""));
  ASSERT_TRUE(Util::Text_File_Is_Open(file));
  EXPECT_TRUE(Util::End_Of_File(file));
  char line[10];
  std::int32_t last = -1;
  // Reading at the end of an open file is no failure: last is set to 0, and the fail hook, which
  // would end the run, is not called.
  Util::Get_Line(file, line, last);
  EXPECT_EQ(last, 0);
  Util::Close(file);
}

TEST_F(Project_Util, LongLineComesInPiecesOfTheCallersStringButWholeFromGetWholeLine) {
  std::string long_line;
  // The alphabet repeats every 26 characters and 1000 is no multiple of 26, so the second piece
  // starts at 'm' and not at 'a'. A piece given twice or out of order therefore shows.
  for (int i = 0; i < 2500; ++i) long_line += static_cast<char>('a' + i % 26);
  std::string very_long;
  for (int i = 0; i < 5000; ++i) very_long += static_cast<char>('A' + i % 26);
  Test_Support::Temp_Tree tree;

  const std::string path = tree.Write_File("long", long_line + "\nnext\n");
  EXPECT_EQ(Pieces_Of(path, 1000), (Lines{long_line.substr(0, 1000), long_line.substr(1000, 1000),
                                          long_line.substr(2000), "next"}));

  // A line that fills the string exactly leaves its line end to the next call.
  const std::string exact = tree.Write_File("exact", long_line.substr(0, 1000) + "\nz");
  // The first call stores 1000 characters and stops before the LF; the second finds just that LF
  // and gives an empty piece. A caller of Get_Line cannot tell this from a real empty line, while
  // Get_Whole_Line gives no such extra.
  EXPECT_EQ(Pieces_Of(exact, 1000), (Lines{long_line.substr(0, 1000), "", "z"}));
  EXPECT_EQ(Whole_Lines_Of(exact), (Lines{long_line.substr(0, 1000), "z"}));

  const std::string whole = tree.Write_File("whole", very_long + "\r\n" + very_long + "\rend");
  EXPECT_EQ(Whole_Lines_Of(whole), (Lines{very_long, very_long, "end"}));
  EXPECT_EQ(Line_Views_Of(whole), (Lines{very_long, very_long, "end"}));
}

TEST_F(Project_Util, TextFileThatCannotBeOpenedOrIsNoRegularFileIsNull) {
  Test_Support::Temp_Tree tree;
  EXPECT_FALSE(Util::Text_File_Is_Open(Util::Open_Text_File(tree.Path("missing.txt"))));
  // On POSIX systems a directory can itself be opened for reading, so a successful open alone does
  // not prove that the path is a text file.
  EXPECT_FALSE(Util::Text_File_Is_Open(Util::Open_Text_File(tree.Make_Dir("dir"))));
}

std::vector<std::string> Failures;
// Joins the three parts of a report into one text and returns. A hook that returns lets the
// function that failed carry on, which is how its results after a failure can be checked.
void Record_Failure(std::string_view S1, std::string_view S2, std::string_view S3) {
  Failures.push_back(std::string(S1) + std::string(S2) + std::string(S3));
}

TEST_F(Project_Util, NullTextFileGoesThroughTheProjectFailHook) {
  Failures.clear();
  const Osint::Failure_Reporter saved = Osint::Project_Fail_Hook;
  // The hook is shared by the whole process. Use no ASSERT_ macro before it is restored: one that
  // fails leaves the test at once, and later tests would then run with Record_Failure installed.
  Osint::Project_Fail_Hook = Record_Failure;
  Util::Text_File file = nullptr;
  char line[4] = {'s', 't', 'a', 'l'};
  std::int32_t last = -1;
  Util::Get_Line(file, line, last);
  std::string whole = "stale";
  EXPECT_FALSE(Util::Get_Whole_Line(file, whole));
  std::string spill;
  std::string_view view = "stale";
  EXPECT_FALSE(Util::Get_Line_View(file, spill, view));
  // A null file counts as being at its end, so a loop on End_Of_File stops even when the hook
  // returns.
  EXPECT_TRUE(Util::End_Of_File(file));
  Util::Close(file);
  Osint::Project_Fail_Hook = saved;

  EXPECT_EQ(last, 0);
  EXPECT_EQ(whole, "");
  EXPECT_EQ(view, "");
  EXPECT_EQ(Failures, (std::vector<std::string>{"Get_Line attempted on an invalid Text_File",
                                                "Get_Line attempted on an invalid Text_File",
                                                "Get_Line attempted on an invalid Text_File",
                                                "End_Of_File attempted on an invalid Text_File",
                                                "Close attempted on an invalid Text_File"}));
}

// EXPECT_EXIT runs the block in a child process, so the exit does not end the test program, and it
// matches the text against what the child writes to standard error.
TEST_F(Project_Util, NullTextFileEndsTheRunWithTheDefaultHook) {
  EXPECT_EXIT(
      {
        Util::Text_File file = nullptr;
        Util::Close(file);
      },
      ::testing::ExitedWithCode(4), "Close attempted on an invalid Text_File");
}

// ---- Value lookups ------------------------------------------------------------------------

TEST_F(Project_Util, VariableValueIsTheFirstOfItsNameAndUndefinedOtherwise) {
  Variable_Ref head = Prj::No_Variable;
  Add_Variable(head, "mode", Single("old"));
  Add_Variable(head, "other", Single("x"));
  Add_Variable(head, "mode", Single("new"));  // declared last, so first in the list

  EXPECT_EQ(T(Util::Find_Variable_Value(N("mode"), head, Tables).Value), "new");
  EXPECT_EQ(T(Util::Find_Variable_Value(N("other"), head, Tables).Value), "x");
  EXPECT_EQ(Util::Find_Variable_Value(N("absent"), head, Tables).Kind, Value_Kind::UNDEFINED);
  EXPECT_EQ(Util::Find_Variable_Value(N("mode"), Prj::No_Variable, Tables).Kind,
            Value_Kind::UNDEFINED);
}

TEST_F(Project_Util, PackageLookupSkipsEntriesWithoutName) {
  Package_Ref head = Prj::No_Package;
  const Package_Ref naming = Add_Package(head, Snames::Name_Naming);
  // The nameless entry sits between the other two, so the search for Naming has to pass over it,
  // and a search for the null name must not take it as a match.
  Add_Package(head, Null_Name_Ref);
  const Package_Ref builder = Add_Package(head, Snames::Name_Builder);

  EXPECT_EQ(Util::Find_Package(Snames::Name_Builder, head, Tables), builder);
  EXPECT_EQ(Util::Find_Package(Snames::Name_Naming, head, Tables), naming);
  EXPECT_EQ(Util::Find_Package(Null_Name_Ref, head, Tables), Prj::No_Package);
  EXPECT_EQ(Util::Find_Package(Snames::Name_Linker, head, Tables), Prj::No_Package);
}

TEST_F(Project_Util, ItemValuesMatchIndexNameAndSourceIndexUnderTheFirstItemsCaseRule) {
  // Insensitive arrays hold their indexes in lower case, as the evaluation enters them.
  Array_Item_Ref blind = Prj::No_Array_Item;
  // These two items share an index name and differ by source index alone. Both must match: "m.ada"
  // at 0 finds nothing, and "main.adb" at 1 does not fall back to the item at 0.
  Add_Item(blind, "m.ada", 2, false, Single("second unit"));
  Add_Item(blind, "m.ada", 1, false, Single("first unit"));
  Add_Item(blind, "main.adb", 0, false, Single("prog"));
  Array_Item_Ref exact = Prj::No_Array_Item;
  Add_Item(exact, "Main.adb", 0, true, Single("cased"));
  // The rule comes from the first item alone: this list's second item is insensitive but
  // the index is compared as given.
  Array_Item_Ref mixed = Prj::No_Array_Item;
  Add_Item(mixed, "lower.c", 0, false, Single("l"));
  Add_Item(mixed, "Upper.c", 0, true, Single("u"));

  struct Case {
    const char* index;
    std::int32_t src;
    const char* expected;  // nullptr: undefined
  };
  const Case cases[] = {
      {"MAIN.ADB", 0, "prog"},  {"main.adb", 0, "prog"},
      {"main.adb", 1, nullptr}, {"m.ada", 1, "first unit"},
      {"M.ADA", 2, "second unit"}, {"m.ada", 0, nullptr},
  };
  for (const Case& c : cases) {
    const Project_Value v = Util::Find_Item_Value(N(c.index), c.src, blind, Tables);
    SCOPED_TRACE(std::string(c.index) + " at " + std::to_string(c.src));
    if (c.expected == nullptr) {
      EXPECT_EQ(v.Kind, Value_Kind::UNDEFINED);
    } else {
      EXPECT_EQ(T(v.Value), c.expected);
    }
  }
  EXPECT_EQ(T(Util::Find_Item_Value(N("Main.adb"), 0, exact, Tables).Value), "cased");
  EXPECT_EQ(Util::Find_Item_Value(N("main.adb"), 0, exact, Tables).Kind, Value_Kind::UNDEFINED);
  EXPECT_EQ(T(Util::Find_Item_Value(N("Upper.c"), 0, mixed, Tables).Value), "u");
  // The first item is case-sensitive, so LOWER.C is not lowered, even though the item it would
  // have matched is marked insensitive.
  EXPECT_EQ(Util::Find_Item_Value(N("LOWER.C"), 0, mixed, Tables).Kind, Value_Kind::UNDEFINED);
  EXPECT_EQ(Util::Find_Item_Value(N("x"), 0, Prj::No_Array_Item, Tables).Kind,
            Value_Kind::UNDEFINED);
}

TEST_F(Project_Util, PackageValueTakesTheArrayElementThenTheAttribute) {
  Package_Ref packages = Prj::No_Package;
  const Package_Ref compiler = Add_Package(packages, Snames::Name_Compiler);
  // A reference into Package_Table, so add no further package while it is in use. The calls below
  // add to the item, array and variable tables only.
  Prj::Declaration_Lists& decl = Tables.Package_Table[compiler].Decl;
  Array_Item_Ref items = Prj::No_Array_Item;
  Add_Item(items, "c", 0, false, Single("element"));
  Add_Array(decl.Arrays, "switches", items);
  Add_Variable(decl.Attributes, "switches", Single("attribute"));

  EXPECT_EQ(T(Util::Find_Package_Value(N("switches"), N("C"), 0, compiler, Tables).Value),
            "element");
  // No "ada" element exists in the array, so the attribute of the same name answers. With "C"
  // above, the element was found after lowering and hid the attribute.
  EXPECT_EQ(T(Util::Find_Package_Value(N("switches"), N("ada"), 0, compiler, Tables).Value),
            "attribute");
  EXPECT_EQ(Util::Find_Package_Value(N("driver"), N("c"), 0, compiler, Tables).Kind,
            Value_Kind::UNDEFINED);
  EXPECT_EQ(Util::Find_Package_Value(N("switches"), N("c"), 0, Prj::No_Package, Tables).Kind,
            Value_Kind::UNDEFINED);
  EXPECT_EQ(Util::Find_Array_Items(N("switches"), decl.Arrays, Tables), items);
  EXPECT_EQ(Util::Find_Array_Items(N("driver"), decl.Arrays, Tables), Prj::No_Array_Item);
}

TEST_F(Project_Util, ItemNamesAndValueOrDefault) {
  Array_Ref arrays = Prj::No_Array;
  Array_Item_Ref items = Prj::No_Array_Item;
  Add_Item(items, "empty", 0, false, Single(""));
  Add_Item(items, "main.adb", 3, false, Single("prog"));
  Add_Array(arrays, "executable", items);

  EXPECT_EQ(T(Util::Find_Item_Name(N("MAIN.adb"), items, Tables)), "prog");  // any index
  // An item with an empty text gives the same null name as a missing item, so the caller cannot
  // tell the two apart from this result.
  EXPECT_EQ(Util::Find_Item_Name(N("empty"), items, Tables), Null_Name_Ref);
  EXPECT_EQ(Util::Find_Item_Name(N("absent"), items, Tables), Null_Name_Ref);
  EXPECT_EQ(T(Util::Find_Package_Item_Name(N("main.adb"), N("executable"), arrays, Tables)),
            "prog");
  EXPECT_EQ(Util::Find_Package_Item_Name(N("main.adb"), N("other"), arrays, Tables),
            Null_Name_Ref);

  EXPECT_EQ(Util::Value_Or_Default(Single("given"), "dflt"), "given");
  // The default flag outweighs the text: the value still holds "given", yet the caller's fallback
  // is returned. A SINGLE value with a null name is treated the same way further down.
  EXPECT_EQ(Util::Value_Or_Default(Single("given", true), "dflt"), "dflt");
  EXPECT_EQ(Util::Value_Or_Default(Prj::Undefined_Value, "dflt"), "dflt");
  Project_Value none = Single("x");
  none.Value = Null_Name_Ref;
  EXPECT_EQ(Util::Value_Or_Default(none, "dflt"), "dflt");
}

// ---- Executable names of mains ------------------------------------------------------------

TEST_F(Project_Util, MainExecutableNameFollowsTheBuilderPackage) {
  struct Case {
    const char* label;
    const char* main;
    bool ada_main;
    bool builder;
    std::vector<std::pair<const char*, const char*>> executables;  // index, value
    const char* executable_suffix;  // nullptr: not declared
    bool suffix_is_default;
    const char* expected;
  };
  // An Ada main that has no item under its file name is looked up by its base name too: "main.adb"
  // finds the item "main", but "main.c" does not. A declared Executable_Suffix replaces ".exe" on
  // a name made from the main, while an Executable value "prog" becomes "prog.exe" even beside a
  // suffix of ".run".
  const std::vector<Case> cases = {
      {"Ada main, no builder", "main.adb", true, false, {}, nullptr, false, "main.exe"},
      {"Ada spec main", "main.ads", true, false, {}, nullptr, false, "main.exe"},
      {"non-Ada main, no builder", "tool.c", false, false, {}, nullptr, false, "tool.exe"},
      {"non-Ada main keeps all but its last suffix", "a.b.c", false, false, {}, nullptr, false,
       "a.b.exe"},
      {"builder with Executable_Suffix", "main.adb", true, true, {}, ".run", false, "main.run"},
      {"a default Executable_Suffix is not declared", "main.adb", true, true, {}, ".run", true,
       "main.exe"},
      {"Executable for the file", "main.adb", true, true, {{"main.adb", "prog"}}, ".run", false,
       "prog.exe"},
      {"Executable for the Ada main's base name", "main.adb", true, true, {{"main", "prog"}},
       nullptr, false, "prog.exe"},
      {"no base-name lookup for a non-Ada main", "main.c", false, true, {{"main", "prog"}},
       nullptr, false, "main.exe"},
      {"a value with the suffix in any case keeps it", "main.adb", true, true,
       {{"main.adb", "prog.EXE"}}, nullptr, false, "prog.EXE"},
      {"an empty Executable is not used", "main.adb", true, true, {{"main.adb", ""}}, ".run",
       false, "main.run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // One fixture serves all the cases, so the tables are emptied first; the project must be added
    // after this, as its number refers to the emptied table.
    Prj::Reset_Tables(Tables);
    const Project_Ref project = Add_Project();
    if (c.builder) {
      const Package_Ref builder =
          Add_Package(Tables.Project_Table[project].Decl.Packages, Snames::Name_Builder);
      Array_Item_Ref items = Prj::No_Array_Item;
      for (const auto& [index, value] : c.executables) Add_Item(items, index, 0, false, Single(value));
      // With no items the package gets no "executable" array at all, which differs from an array
      // that has an item with an empty value; the last case covers the latter.
      if (items != Prj::No_Array_Item) {
        Add_Array(Tables.Package_Table[builder].Decl.Arrays, "executable", items);
      }
      if (c.executable_suffix != nullptr) {
        Add_Variable(Tables.Package_Table[builder].Decl.Attributes, "executable_suffix",
                     Single(c.executable_suffix, c.suffix_is_default));
      }
    }
    EXPECT_EQ(T(Util::Main_Executable_Name(N(c.main), project, c.ada_main, Tables)), c.expected);
  }
}

TEST_F(Project_Util, MainExecutableNameWithoutProjectIsAnInternalError) {
  // A missing project is raised as an exception and does not go through the fail hook, which would
  // end the run.
  EXPECT_THROW(Util::Main_Executable_Name(N("main.adb"), Prj::No_Project, true, Tables),
               Types::Named_Exception);
}

// ---- Wrapped output -----------------------------------------------------------------------

std::string Captured;
// Appends because the output may arrive in several calls; the test clears Captured before each
// case.
void Capture(std::string_view Text) { Captured.append(Text); }

TEST_F(Project_Util, WriteWrappedBreaksAfterTheLastSeparatorThatFits) {
  struct Case {
    const char* before;  // already on the line
    const char* text;
    int max;
    const char* expected;
  };
  // A line takes at most max - 1 characters: with 6 the letters come in fives, and with 12 "alpha
  // beta " fills its 11 places. Text already on the line counts too, so ten digits against a
  // maximum of 8 force a break before "x y". No line end is added after the last piece.
  const Case cases[] = {
      {"", "short", 20, "short"},
      {"", "alpha beta gamma delta", 12, "alpha beta \ngamma delta"},
      {"", "abcdefghijklmnop", 6, "abcde\nfghij\nklmno\np"},
      {"0123456789", "x y", 8, "0123456789\nx y"},
      {"", "a b", 1, "\na\n \nb"},  // no room at all: one character a line, never stuck
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    Captured.clear();
    Console_Out::Initialize();
    Console_Out::Install_Output_Hook(Capture);
    Console_Out::Put_Text(c.before);
    Util::Write_Wrapped(c.text, c.max, ' ');
    // Flush must come before the hook is removed, or text still held back would not reach
    // Captured.
    Console_Out::Flush();
    Console_Out::Remove_Output_Hook();
    EXPECT_EQ(Captured, c.expected);
  }
}

}  // namespace
