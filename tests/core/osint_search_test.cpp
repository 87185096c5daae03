// The installation prefix, the rewriting of installation paths and the search tables.
#include "core/osint.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/install_dirs.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/prefix_map.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace {

using Test_Support::Temp_Tree;
using Strings = std::vector<std::string>;

using Test_Support::Set_Command_Name;

// The fixture unsets these before each of its cases, so a case may set one and leave it set. PATH
// is not among them: the cases that look a program up there set it themselves.
constexpr const char* Variables[] = {
    "ADA_PRJ_INCLUDE_FILE", "ADA_PRJ_OBJECTS_FILE", "ADA_OBJECTS_PATH", "ADA_INCLUDE_PATH",
    "KCC_ROOT",             "DXDIR",
};

// Each case starts with none of the variables that the search tables read.
class Search : public ::testing::Test {
 protected:
  // The variables go first, so that neither the start-up routines nor the case can see a value
  // left by an earlier one. The tables must be started again here too, because directories
  // appended by one case would otherwise show up in the next.
  void SetUp() override {
    for (const char* name : Variables) ::unsetenv(name);
    Console_Out::Initialize();
    Namet::Initialize();
    Namet::Setup();
    Osint::Init_Settings_At_Start();
    Osint::Init_Tables_At_Start();
  }
};

// Last_Index is inclusive, and an empty table has a last index just below First, so the loop then
// runs zero times. The texts are copied, which lets a caller compare them after the table has
// changed.
Strings Table_Texts(const Table::Instance<Osint::Directory_Text>& Table) {
  Strings texts;
  for (std::int32_t k = Table.First(); k <= Table.Last_Index(); ++k) texts.emplace_back(Table[k]);
  return texts;
}

// The position of the walk is kept outside the list, so Start_Path_Walk must come first and the
// same list must be passed to each following call. An empty optional ends the loop. The elements
// are copied out, so they outlive a temporary list.
Strings Walk(std::string_view List) {
  Strings elements;
  Osint::Start_Path_Walk(List);
  while (const std::optional<std::string> e = Osint::Next_Path_Element(List)) {
    elements.push_back(*e);
  }
  return elements;
}

// ---------------------------------------------------------------------------------------
// Installation prefix

TEST(Install_Prefix, AboveTheLastBinOrLibDirectory) {
  // The part above the last directory whose first three letters are "bin" or "lib", in either
  // case, is the prefix, and it keeps its final slash. At least six characters must remain from
  // those letters to the end: "bin/xy" has six and counts, "bin/x" has five and gives the empty
  // string.
  const std::pair<const char*, const char*> cases[] = {
      {"C:/TOOLS/BIN/ZIZERAV.EXE", "C:/TOOLS/"},
      {"/opt/kit/bin/zizerav", "/opt/kit/"},
      {"/opt/lib/x/bin/zizerav", "/opt/lib/x/"},  // the last one wins
      {"/opt/Lib/zizerav", "/opt/"},
      {"/a/binaries/zz", "/a/"},                // only three letters are compared
      {"/a/bin/xy", "/a/"},                     // "bin/xy": six characters follow
      {"/a/bin/x", ""},                         // five do not count
      {"/a/bin/", ""},
      {"/usr/local/share/zizerav", ""},
      {"zizerav", ""},
      {"", ""},
  };
  for (const auto& [path, prefix] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Osint::Prefix_Above_Bin_Or_Lib(path), prefix);
  }
}

TEST_F(Search, BuiltInDirectoriesMoveBelowTheProgramsInstallation) {
  Set_Command_Name("C:/TOOLS/BIN/ZIZERAV.EXE");
  // The call also changes state: the Install_Dirs results below start with the prefix it finds.
  // The command name holds a directory, so no such program has to exist.
  EXPECT_EQ(Osint::Find_Install_Prefix(), "C:/TOOLS/");
  EXPECT_EQ(Install_Dirs::Library_Root(), "C:/TOOLS/lib/kcc/dpmix/4.12/");
  EXPECT_EQ(Install_Dirs::Default_Source_Dir(), "C:/TOOLS/lib/kcc/dpmix/4.12/adainclude/");
  EXPECT_EQ(Install_Dirs::Default_Object_Dir(), "C:/TOOLS/lib/kcc/dpmix/4.12/adalib/");
  EXPECT_EQ(Install_Dirs::Target_Triplet(), "i586-pc-msdosdpmix/");
  // The remembered prefix has no final slash, unlike the "C:/TOOLS/" that was returned.
  EXPECT_EQ(Prefix_Map::Standard_Prefix(), "C:/TOOLS");
  // A path that is not below the built-in root stays as it is.
  EXPECT_EQ(Osint::Rebase_Built_In_Path(Install_Dirs::Built_In_Prefix, "/elsewhere/x"),
            "/elsewhere/x");
  EXPECT_EQ(Osint::Rebase_Built_In_Path(Install_Dirs::Built_In_Prefix, "/dev/env/DXDIR"),
            "/dev/env/DXDIR");
}

TEST_F(Search, ProgramFoundOnThePathGivesItsInstallation) {
  Temp_Tree tree;
  // The command name below has no directory, so the program is looked up in PATH, whose entries
  // are separated by ':'. The first entry is an empty directory, which the lookup has to pass over
  // before it reaches kit/bin.
  const std::string program = tree.Write_File("kit/bin/zizerav", "#!/bin/sh\n");
  ::chmod(program.c_str(), 0755);
  ::setenv("PATH", (tree.Make_Dir("empty") + ":" + tree.Path("kit/bin")).c_str(), 1);
  Set_Command_Name("zizerav");
  EXPECT_EQ(Osint::Find_Install_Prefix(), tree.Path("kit/"));
  EXPECT_EQ(Install_Dirs::Library_Root(), tree.Path("kit/lib/kcc/dpmix/4.12/"));
}

TEST_F(Search, ProgramNotFoundKeepsTheBuiltInDirectories) {
  Temp_Tree tree;
  ::setenv("PATH", tree.Make_Dir("empty").c_str(), 1);
  Set_Command_Name("zizerav");
  EXPECT_EQ(Osint::Find_Install_Prefix(), "");
  EXPECT_EQ(Install_Dirs::Library_Root(), "/dev/env/DXDIR/lib/kcc/dpmix/4.12/");
  EXPECT_FALSE(Prefix_Map::Standard_Prefix().has_value());
  // Without a standard prefix the component key changes nothing: the built-in path is
  // only canonicalised, through the platform root's variable.
  ::setenv("DXDIR", tree.Path("dx").c_str(), 1);
  ::setenv("KCC_ROOT", "/alt", 1);
  EXPECT_EQ(Osint::Map_Component_Path(Install_Dirs::Library_Root()),
            tree.Path("dx/lib/kcc/dpmix/4.12/"));
  // A path outside the installation comes back unchanged, with its final slash, although KCC_ROOT
  // is set.
  EXPECT_EQ(Osint::Map_Component_Path("/usr/include/"), "/usr/include/");
}

TEST_F(Search, ComponentRootMovesTheDefaultDirectories) {
  Set_Command_Name("C:/TOOLS/BIN/ZIZERAV.EXE");
  ::setenv("KCC_ROOT", "D:/ALT", 1);
  // No case code calls Find_Install_Prefix here: the prefix C:/TOOLS is worked out from the
  // command name on the way, and KCC_ROOT then takes its place.
  EXPECT_EQ(Osint::Map_Component_Path(Install_Dirs::Library_Root()),
            "D:/ALT/lib/kcc/dpmix/4.12/");
  EXPECT_EQ(Osint::Map_Component_Path("C:/TOOLS"), "D:/ALT");
  // The text "C:/TOOLS" does start this path, but the match has to end at a directory boundary,
  // and here the letters "ET" follow.
  EXPECT_EQ(Osint::Map_Component_Path("C:/TOOLSET/x"), "C:/TOOLSET/x");  // not below it
  Osint::Fill_Search_Tables();
  EXPECT_EQ(Table_Texts(Osint::Src_Search_Directories),
            (Strings{"", "D:/ALT/lib/kcc/dpmix/4.12/adainclude/"}));
  EXPECT_EQ(Table_Texts(Osint::Lib_Search_Directories),
            (Strings{"", "D:/ALT/lib/kcc/dpmix/4.12/adalib/"}));
}

TEST_F(Search, WithoutComponentRootTheDirectoriesStayBelowThePrefix) {
  Set_Command_Name("C:/TOOLS/BIN/ZIZERAV.EXE");
  EXPECT_EQ(Osint::Map_Component_Path(Install_Dirs::Default_Source_Dir()),
            "C:/TOOLS/lib/kcc/dpmix/4.12/adainclude/");
  // Backslashes come back as slashes even though nothing is replaced.
  EXPECT_EQ(Osint::Map_Component_Path("C:\\TOOLS\\lib"), "C:/TOOLS/lib");
}

// ---------------------------------------------------------------------------------------
// Key expansion and path rewriting

struct Expansion_Case {
  // The key is the first component: '$' names a variable directly, '@' names one whose name gets
  // "_ROOT" added, so "@ZZ" reads ZZ_ROOT.
  const char* path;
  const char* result;
};

TEST(Prefix_Map_Keys, ExpansionByVariableAndByRoot) {
  ::setenv("ZZ_VALUE", "/v", 1);
  ::setenv("ZZ_ROOT", "/root-of-zz", 1);
  ::unsetenv("ZZ_UNSET");
  ::unsetenv("ZZ_UNSET_ROOT");
  ::setenv("ZZ_CHAIN", "$ZZ_VALUE/inner", 1);
  ::setenv("ZZ_SELF", "$ZZ_SELF/again", 1);
  // A value that itself starts with a key is expanded again: "$ZZ_CHAIN/x" becomes
  // "$ZZ_VALUE/inner/x" and then "/v/inner/x". Either kind of slash ends the key, and it is kept
  // as written.
  const Expansion_Case cases[] = {
      {"$ZZ_VALUE/x", "/v/x"},
      {"$ZZ_VALUE", "/v"},
      {"$ZZ_UNSET/x", "/dev/env/DXDIR/x"},
      {"@ZZ/x", "/root-of-zz/x"},
      {"@ZZ_UNSET\\x", "/dev/env/DXDIR\\x"},  // no standard prefix yet: the platform root
      {"$ZZ_CHAIN/x", "/v/inner/x"},
      {"$ZZ_SELF/x", "$ZZ_SELF/again/x"},  // stops when its own key comes back
      {"plain/x", "plain/x"},
  };
  for (const Expansion_Case& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Prefix_Map::Expand_Key_Component(c.path), c.result);
  }
  Prefix_Map::Remember_Standard_Prefix("/std");
  // The first prefix remembered stays, so this second call has no effect. From then on an '@' key
  // without its variable falls back to "/std" and no longer to the platform root.
  Prefix_Map::Remember_Standard_Prefix("/ignored");
  EXPECT_EQ(Prefix_Map::Standard_Prefix(), "/std");
  EXPECT_EQ(Prefix_Map::Expand_Key_Component("@ZZ_UNSET/x"), "/std/x");
}

TEST(Prefix_Map_Keys, DollarKeyReplacesTheStandardPrefixByTheVariable) {
  ::setenv("ZZ_HOME", "/home/zz", 1);
  // Since the first prefix wins, this case needs a state in which none has been remembered yet.
  Prefix_Map::Remember_Standard_Prefix("/inst");
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("/inst/lib/x", "$ZZ_HOME"), "/home/zz/lib/x");
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("/inst", "$ZZ_HOME"), "/home/zz");
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("/inst/lib/x", std::nullopt), "/inst/lib/x");
}

TEST(Prefix_Map_Paths, ParentReferencesFoldOnlyBelowInaccessibleDirectories) {
  Temp_Tree tree;
  tree.Make_Dir("present/sub");
  // A directory and the ".." after it are dropped only when that directory cannot be reached. In
  // "present/sub/missing/../../y" the pair "missing/.." goes, but "sub" exists, so the second ".."
  // stays. Folding an existing directory could change the target if it were a symbolic link.
  const std::pair<std::string, std::string> cases[] = {
      {tree.Path("missing/../y"), tree.Path("y")},
      {tree.Path("present/../y"), tree.Path("present/../y")},
      {tree.Path("a/b/../../y"), tree.Path("y")},
      {tree.Path("a/./../y"), tree.Path("y")},
      {tree.Path("missing/..//y"), tree.Path("y")},
      {tree.Path("missing\\..\\y"), tree.Path("y")},
      {tree.Path("present/sub/missing/../../y"), tree.Path("present/sub/../y")},
      {"/../y", "/../y"},
  };
  for (const auto& [path, folded] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(Prefix_Map::Rewrite_Install_Path(path, std::nullopt), folded);
  }
}

TEST(Prefix_Map_Paths, RelativeParentReferenceAgainstTheCurrentDirectory) {
  const std::string previous = Host::Current_Directory();
  Temp_Tree tree;
  tree.Make_Dir("x");
  ASSERT_EQ(::chdir(tree.Root().c_str()), 0);
  // Relative paths are checked against the current directory: "x" exists there and stays, "gone"
  // does not and folds away, and "." counts as existing.
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("x/../y", std::nullopt), "x/../y");
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("gone/../y", std::nullopt), "y");
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("./../y", std::nullopt), "./../y");
  // Back where the case started, before the tree goes: the later cases of this program
  // need a current directory that exists.
  ASSERT_EQ(::chdir(previous.c_str()), 0);
}

TEST(Prefix_Map_Paths, DevEnvPathsTakeTheVariablesValue) {
  Temp_Tree tree;
  ::setenv("ZZ_DIR", tree.Root().c_str(), 1);
  ::unsetenv("ZZ_NONE");
  // Rewrite_Install_Path ends such a path with a slash; Canonical_Path below does not add one. An
  // unset variable counts as empty, so "/dev/env/ZZ_NONE/lib" leaves just "/lib/".
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("/dev/env/ZZ_DIR/sub", std::nullopt),
            tree.Path("sub/"));
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("/dev/env/ZZ_DIR\\sub\\", std::nullopt),
            tree.Path("sub/"));
  EXPECT_EQ(Prefix_Map::Rewrite_Install_Path("/dev/env/ZZ_NONE/lib", std::nullopt), "/lib/");
  // Text between the two '~' is the default for an unset variable. In the next check ZZ_DIR is
  // set, so the same default is ignored.
  EXPECT_EQ(Host::Canonical_Path("/dev/env/ZZ_NONE~/opt/kit~/lib"), "/opt/kit/lib");
  EXPECT_EQ(Host::Canonical_Path("/dev/env/ZZ_DIR~/opt/kit~/./a/../b"), tree.Path("b"));
  // Nothing at all is a relative path: the current directory.
  EXPECT_EQ(Host::Canonical_Path("/dev/env/ZZ_NONE"), Host::Current_Directory());
}

// ---------------------------------------------------------------------------------------
// Directory list files and the search tables

TEST_F(Search, DefaultListFilePutsThePrefixBeforeRelativeEntries) {
  Temp_Tree tree;
  const std::string prefix = tree.Path("root/");
  // Line ends, tabs, blanks and control characters such as \x01 all separate entries, and runs of
  // them give no empty entry. "C:/dos\dir" counts as absolute because of its drive letter and gets
  // no prefix.
  tree.Write_File("root/list", "rel\n/abs/dir\r\n\n\tC:/dos\\dir  two\x01three");
  EXPECT_EQ(Walk(Osint::Read_Search_Dir_File(prefix, "list", "fallback/")),
            (Strings{prefix + "rel", "/abs/dir", "C:/dos\\dir", prefix + "two",
                     prefix + "three"}));
  EXPECT_EQ(Osint::Read_Search_Dir_File(prefix, "missing", "fallback/"), "fallback/");
  tree.Write_File("root/empty", "");
  // An empty file is still a file that was read: it gives no directories, whereas a missing one
  // gives the fallback.
  EXPECT_EQ(Walk(Osint::Read_Search_Dir_File(prefix, "empty", "fallback/")), Strings{});
}

TEST_F(Search, TablesFromListFilesPathsAndDefaultsInOrder) {
  Temp_Tree tree;
  const std::string root = tree.Path("inst/lib/kcc/dpmix/4.12/");
  tree.Write_File("inst/lib/kcc/dpmix/4.12/ada_source_path", "rel\n/abs/src\n");
  Set_Command_Name(tree.Path("inst/bin/zizerav"));
  const std::string include_file = tree.Write_File("include.txt", "inc1\r\ninc2\n\n\finc3");
  ::setenv("ADA_PRJ_INCLUDE_FILE", include_file.c_str(), 1);
  ::setenv("ADA_PRJ_OBJECTS_FILE", tree.Write_File("objects.txt", "obj1").c_str(), 1);
  ::setenv("ADA_OBJECTS_PATH", "o2;'o 3'", 1);
  ::setenv("ADA_INCLUDE_PATH", "src;;lib2", 1);
  Osint::Fill_Search_Tables();
  // The order decides which directory is searched first: the primary entry, the list file, the
  // path variable, then the defaults. The ada_source_path file takes the place of adainclude;
  // there is no such file for objects, so adalib is used. Each name gets a final slash and loses
  // surrounding quotes.
  EXPECT_EQ(Table_Texts(Osint::Src_Search_Directories),
            (Strings{"", "inc1/", "inc2/", "inc3/", "src/", "lib2/", root + "rel/", "/abs/src/"}));
  EXPECT_EQ(Table_Texts(Osint::Lib_Search_Directories),
            (Strings{"", "obj1/", "o2/", "o 3/", root + "adalib/"}));
}

TEST_F(Search, EmptyVariablesAndUnreadableListFilesAddNothing) {
  Temp_Tree tree;
  Set_Command_Name(tree.Path("inst/bin/zizerav"));
  ::setenv("ADA_PRJ_INCLUDE_FILE", tree.Path("absent").c_str(), 1);
  ::setenv("ADA_PRJ_OBJECTS_FILE", "", 1);
  ::setenv("ADA_INCLUDE_PATH", "", 1);
  ::setenv("ADA_OBJECTS_PATH", ";;", 1);
  Osint::Fill_Search_Tables();
  const std::string root = tree.Path("inst/lib/kcc/dpmix/4.12/");
  EXPECT_EQ(Table_Texts(Osint::Src_Search_Directories), (Strings{"", root + "adainclude/"}));
  EXPECT_EQ(Table_Texts(Osint::Lib_Search_Directories), (Strings{"", root + "adalib/"}));
}

TEST_F(Search, OptionsReplaceOrSkipTheDefaults) {
  Set_Command_Name("C:/TOOLS/BIN/ZIZERAV.EXE");
  // This option wins over Runtime_Source_Path, so only the primary entry is left for sources.
  // Objects have no such option set here, and Runtime_Object_Path replaces the built-in adalib.
  Options::No_Default_Source_Dirs = true;
  Options::Runtime_Source_Path = "rts/adainclude";
  Options::Runtime_Object_Path = "rts/adalib";
  Osint::Fill_Search_Tables();
  EXPECT_EQ(Table_Texts(Osint::Src_Search_Directories), Strings{""});
  EXPECT_EQ(Table_Texts(Osint::Lib_Search_Directories), (Strings{"", "rts/adalib/"}));
}

TEST_F(Search, EmptyDirectoryNamesAreFatal) {
  Set_Command_Name("zizerav");
  for (const auto& [is_source, message] :
       {std::pair{true, "zizerav: missing source directory name\n"},
        std::pair{false, "zizerav: missing library directory name\n"}}) {
    // A structured binding cannot be captured by a lambda before C++20, hence the copy. The call
    // ends the process, so it has to run in a child.
    const bool source = is_source;
    const auto outcome = Test_Support::Run_In_Child([source] {
      if (source) {
        Osint::Append_Source_Dir("");
      } else {
        Osint::Append_Object_Dir("");
      }
    });
    EXPECT_EQ(outcome.Status, 4);
    EXPECT_EQ(outcome.Err, message);
  }
}

TEST_F(Search, TablesStartWithThePrimaryDirectoryAndGrow) {
  EXPECT_EQ(Osint::Src_Search_Directories.First(), 0);
  EXPECT_EQ(Table_Texts(Osint::Src_Search_Directories), Strings{""});
  Strings expected{""};
  // Twenty-five appends check that earlier entries survive while the table grows. The object table
  // must stay untouched.
  for (int k = 1; k <= 25; ++k) {
    Osint::Append_Source_Dir("d" + std::to_string(k));
    expected.push_back("d" + std::to_string(k) + "/");
  }
  EXPECT_EQ(Table_Texts(Osint::Src_Search_Directories), expected);
  EXPECT_EQ(Table_Texts(Osint::Lib_Search_Directories), Strings{""});
}

}  // namespace
