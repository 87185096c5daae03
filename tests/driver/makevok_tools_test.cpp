// The machinery that every tool run of the driver shares: the argument vector and its
// cache, the echo under "-v", "-q" and neither, the compiler choice with its fatal
// messages, the kcc-like rule, what a project adds to a command (package switches, the
// include path) and how the include path reaches each kind of compiler.
#include "driver/makevok.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "driver_fixture.hpp"

namespace {

using Driver_Test_Support::Capture;
using Driver_Test_Support::Literally;
using Driver_Test_Support::Project_Tree;
using Driver_Test_Support::Written;

// Gives only the arguments in use; Command_Args itself also holds the unused slots.
std::vector<std::string> Arguments() { return Makevok::Current_Arguments(); }

// ---------------------------------------------------------------------------------------
// The argument vector and its cache

TEST(Argument_Vector, GrowsPastItsSlotsKeepingOrderAndFlags) {
  // Nothing is emptied first, so the case needs an empty vector when it begins.
  std::vector<std::string> expected;
  for (int i = 0; i < 45; ++i) {
    expected.push_back("-D" + std::to_string(i));
    // The flags alternate so that growth which lost or shifted them would be seen, not only growth
    // that lost the texts.
    Makevok::Push_Argument(expected.back(), i % 2 == 0);
  }
  EXPECT_EQ(Arguments(), expected);
  // The slots grow by 20 at a time: the 21st argument brings 40 and the 41st brings 60. Doubling
  // would have given 80.
  EXPECT_EQ(Makevok::Command_Args.size(), 60u);
  for (int i = 0; i < 45; ++i) EXPECT_EQ(Makevok::Arg_Shown[i], i % 2 == 0) << i;
  Makevok::Empty_Arguments();
  EXPECT_TRUE(Arguments().empty());
  // An empty text in a list is kept as an argument of its own, unlike in Push_Cached_Argument,
  // which drops it.
  Makevok::Push_Argument_List({"-a", "", "-b"}, true);
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-a", "", "-b"}));
}

TEST(Argument_Vector, CacheStoresEachTextOnceAndNeverPushesAnEmptyOne) {
  Namet::Name_Work_Buffer.Set("caller's text");
  // The first "-DX" is stored as entry 1 and the first "-DY" as entry 2. The repeats are pushed
  // again but not stored again, and both empty texts are skipped, which leaves four arguments and
  // two entries.
  for (const char* text : {"-DX", "", "-DY", "-DX", "-DY", ""}) {
    Makevok::Push_Cached_Argument(text, true);
  }
  EXPECT_EQ(Arguments(), (std::vector<std::string>{"-DX", "-DY", "-DX", "-DY"}));
  // This stops the case on a mismatch, because the next checks index entries 1 and 2.
  ASSERT_EQ(Makevok::Cache_Args.Last_Index(), 2);
  EXPECT_EQ(Namet::Text_Of(Makevok::Cache_Args[1]), "-DX");
  EXPECT_EQ(Namet::Text_Of(Makevok::Cache_Args[2]), "-DY");
  // The shared buffer holds what its user put there before.
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "caller's text");
  // A text longer than any name is still handed on whole.
  const std::string long_text(Namet::Max_Buffer_Length + 10, 'x');
  Makevok::Push_Cached_Argument(long_text, true);
  EXPECT_EQ(Arguments().back(), long_text);
}

TEST(Argument_Vector, LinkDriverNamesTheCxxCompilerShownOnlyUnderVerbose) {
  // The name is set directly, so no compiler has to be found on PATH for this case.
  Makevok::Compiler_Names(Prj::Cxx_Language) = "k++";
  for (const bool verbose : {false, true}) {
    Options::Verbose_Flag = verbose;
    Makevok::Empty_Arguments();
    Makevok::Push_Link_Driver();
    // The argument is pushed in both modes; only its flag differs, so "-v" changes what is echoed
    // and not what the tool receives.
    EXPECT_EQ(Arguments(), (std::vector<std::string>{"--LINK=k++"}));
    EXPECT_EQ(Makevok::Arg_Shown[0], verbose);
  }
}

TEST(Argument_Vector, ArchiveObjectsGrowAndStartNotFound) {
  // The second argument ends up as the entry's Source, so the running number shows whether order
  // survives the growth from 20 to 40 slots.
  for (int i = 1; i <= 25; ++i) Makevok::Add_Archive_Object(1, i);
  EXPECT_EQ(Makevok::Last_Archive_Object, 25);
  EXPECT_EQ(Makevok::Archive_Objects.size(), 40u);
  // The vector counts from 0 while Last_Archive_Object is a count, so the 25th object is at index
  // 24.
  EXPECT_EQ(Makevok::Archive_Objects[24].Source, 25);
  EXPECT_FALSE(Makevok::Archive_Objects[24].Found);
}

// ---------------------------------------------------------------------------------------
// The echo

TEST(Echo, ShowsNameOrPathAndTheShownArgumentsByMode) {
  struct Case {
    bool Verbose;
    bool Quiet;
    bool With_Cpath;
    const char* Expected;
  };
  // Verbose wins over quiet, as the fifth row shows. Verbose prints the full path and, if one is
  // given, a CPATH line before the command; without it the bare name is printed and the CPATH is
  // left out. Quiet alone prints nothing.
  const Case cases[] = {
      {false, false, true, "kcc -c a.c\n"},
      {false, false, false, "kcc -c a.c\n"},
      {true, false, true, "CPATH = /i1;/i2\n/bin/kcc -x -c a.c\n"},
      {true, false, false, "/bin/kcc -x -c a.c\n"},
      {true, true, true, "CPATH = /i1;/i2\n/bin/kcc -x -c a.c\n"},
      {false, true, true, ""},
  };
  for (const Case& c : cases) {
    Options::Verbose_Flag = c.Verbose;
    Options::Quiet_Flag = c.Quiet;
    Makevok::Empty_Arguments();
    // This argument is flagged as shown only under verbose, so the first row hides "-x" and gives
    // "kcc -c a.c" although three arguments are in the vector.
    Makevok::Push_Argument("-x", c.Verbose);
    Makevok::Push_Argument("-c", true);
    Makevok::Push_Argument("a.c", true);
    const std::optional<std::string> cpath =
        c.With_Cpath ? std::optional<std::string>("/i1;/i2") : std::nullopt;
    const Written written = Capture([&] { Makevok::Echo_Command("kcc", "/bin/kcc", cpath); });
    EXPECT_EQ(written.Out, c.Expected) << c.Verbose << c.Quiet << c.With_Cpath;
    EXPECT_EQ(written.Err, "");
  }
}

// ---------------------------------------------------------------------------------------
// The compiler choice

TEST(Compiler_Choice, KccLikeNamesEndInKccOrKxx) {
  struct Case {
    const char* Name;
    bool Kcc_Like;
  };
  // Only the end of the name counts, and case matters: "xk++" passes, while "kcc.exe", "kcc-4" and
  // "KCC" do not. "kc" and the empty name are shorter than either ending and have to give false as
  // well. The answer matters later, since it decides between CPATH and "-I" switches.
  const Case cases[] = {
      {"kcc", true},        {"k++", true},       {"arm-elf-kcc", true}, {"/opt/bin/k++", true},
      {"kcc.exe", false},   {"cc", false},       {"KCC", false},        {"kc", false},
      {"", false},          {"kcc-4", false},    {"xk++", true},
  };
  for (const Case& c : cases) EXPECT_EQ(Makevok::Is_Kcc_Like_Name(c.Name), c.Kcc_Like) << c.Name;
}

// Adds control of PATH to the project tree. PATH belongs to the whole process, so a case that
// changes it has to put it back, or later cases would look for their tools in a folder of this
// one.
class Compiler_Choice_Tree : public Project_Tree {
 protected:
  // Makes an executable script Name in the folder "tools" and puts that folder alone on
  // PATH for the rest of the case.
  void Tool(const std::string& Name) {
    const std::string path = tree_.Write_File("tools/" + Name, "#!/bin/sh\nexit 0\n");
    // A script written as plain text still needs the execute right to stand in for a tool.
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  // With this folder alone on PATH, compilers installed on the host cannot be found, which the
  // failure cases depend on.
  void Path_Is_Tools() { Set_Path(tree_.Path("tools")); }
  void Set_Path(const std::string& Value) {
    // Only the first call saves PATH; a second call in the same case would otherwise save the
    // changed value and TearDown would restore that.
    if (!saved_path_.has_value()) {
      const char* path = std::getenv("PATH");
      saved_path_ = path != nullptr ? path : "";
    }
    ::setenv("PATH", Value.c_str(), 1);
  }
  void TearDown() override {
    // An empty optional means that the case never touched PATH, which differs from a saved empty
    // text. A PATH that was unset before comes back as an empty one.
    if (saved_path_.has_value()) ::setenv("PATH", saved_path_->c_str(), 1);
    Project_Tree::TearDown();
  }
  std::optional<std::string> saved_path_;
};

TEST_F(Compiler_Choice_Tree, RootIdeNamesTheCompilerElseTheDefaultIsTaken) {
  // Only "c" gets a Compiler_Command, so C++ has to fall back to its default name.
  tree_.Write_File("root.vok",
                   "project Root is\n"
                   "  for Languages use (\"c\", \"c++\");\n"
                   "  package Ide is\n"
                   "    for Compiler_Command (\"c\") use \"arm-elf-kcc\";\n"
                   "  end Ide;\n"
                   "end Root;\n");
  Tool("arm-elf-kcc");
  Tool("k++");
  Read("root.vok");
  Path_Is_Tools();
  Makevok::Select_Compiler(Prj::C_Language);
  Makevok::Ensure_Cxx_Compiler();
  EXPECT_EQ(Makevok::Compiler_Names(Prj::C_Language), "arm-elf-kcc");
  // The name stays as the project gives it, while the path is the file found for it on PATH.
  EXPECT_EQ(Makevok::Compiler_Paths(Prj::C_Language), tree_.Path("tools/arm-elf-kcc"));
  EXPECT_TRUE(Makevok::Kcc_Like(Prj::C_Language));
  EXPECT_EQ(Makevok::Compiler_Names(Prj::Cxx_Language), "k++");
  EXPECT_TRUE(Makevok::Kcc_Like(Prj::Cxx_Language));
  // The choice holds for the run, whatever PATH says later.
  Set_Path("");
  Makevok::Select_Compiler(Prj::C_Language);
  EXPECT_EQ(Makevok::Compiler_Paths(Prj::C_Language), tree_.Path("tools/arm-elf-kcc"));
}

TEST_F(Compiler_Choice_Tree, ChoiceFailuresEndTheRunWithTheirMessages) {
  tree_.Write_File("root.vok",
                   "project Root is\n"
                   "  for Languages use (\"c\", \"fortran\", \"c++\");\n"
                   "  package Ide is\n"
                   "    for Compiler_Command (\"c++\") use \"cc\";\n"
                   "  end Ide;\n"
                   "end Root;\n");
  Read("root.vok");
  Path_Is_Tools();
  // C and C++ are known to the driver beforehand, so fortran is the one language that this project
  // adds, and it takes the last index. The assertion below guards that assumption.
  const Prj::Language_Index fortran = Prj::Language_Names.Last_Index();
  ASSERT_EQ(Makevok::Language_Name(fortran), "fortran");
  struct Case {
    Prj::Language_Index Language;
    const char* Message;
  };
  // Each row fails differently. Fortran has neither a Compiler_Command nor a default, so there is
  // no name to look for. The others have a name but no file, because this case puts nothing in
  // "tools": "zelkmake" and "kcc" are defaults, and "cc" comes from the package Ide. The Ada
  // message names no language.
  const Case cases[] = {
      {fortran, "zizerav: unknow compiler name for language \"fortran\"\n"},
      {Prj::Ada_Language, "zizerav: unable to locate \"zelkmake\"\n"},
      {Prj::C_Language, "zizerav: unable to locate c compiler \"kcc\"\n"},
      {Prj::Cxx_Language, "zizerav: unable to locate c++ compiler \"cc\"\n"},
  };
  for (const Case& c : cases) {
    // Each choice runs in a child process, so one failure leaves no state for the next row. The
    // expected text is matched as a pattern, in which the plus signs of "c++" would have a meaning
    // of their own; hence Literally.
    EXPECT_EXIT(Makevok::Select_Compiler(c.Language), ::testing::ExitedWithCode(4),
                Literally(c.Message));
  }
  // A missing archive builder ends the run, whereas the next case shows that a missing indexer
  // does not.
  EXPECT_EXIT(Makevok::Find_Archive_Tools(), ::testing::ExitedWithCode(4),
              Literally("zizerav: unable to locate archive builder \"ar\"\n"));
}

TEST_F(Compiler_Choice_Tree, ArchiveIndexerIsOptional) {
  Tool("ar");
  Path_Is_Tools();
  Makevok::Find_Archive_Tools();
  EXPECT_EQ(Makevok::Archive_Builder_Path, tree_.Path("tools/ar"));
  EXPECT_FALSE(Makevok::Archive_Indexer_Path.has_value());
  // The indexer appears only after the first search, so a path for it would reveal a second
  // search. That it was absent is remembered too.
  Tool("ranlib");
  Makevok::Find_Archive_Tools();  // located once per run
  EXPECT_FALSE(Makevok::Archive_Indexer_Path.has_value());
}

// ---------------------------------------------------------------------------------------
// Package switches

TEST_F(Project_Tree, SwitchesOfTheFileWinOverDefaultSwitchesOfTheLanguage) {
  // The empty text in the middle of the default list is there to be dropped, and the blanks inside
  // the other texts are there to test the warning.
  tree_.Write_File("root.vok",
                   "project Root is\n"
                   "  for Languages use (\"c\");\n"
                   "  package Compiler is\n"
                   "    for Default_Switches (\"c\") use (\"-O2 -g\", \"\", \"-DLANG\");\n"
                   "    for Switches (\"a.c\") use (\"-DFILE\", \" -DY\", \"-D Z\");\n"
                   "    for Switches (\"c.c\") use (\" -a  -b\");\n"
                   "  end Compiler;\n"
                   "  package Linker is\n"
                   "    for Default_Switches (\"c\") use (\"-lm\");\n"
                   "  end Linker;\n"
                   "end Root;\n");
  const Prj::Project_Record root = Record_Of(Read("root.vok"));
  struct Case {
    Makevok::Switch_Section Section;
    const char* File;
    bool Quiet;
    std::vector<std::string> Pushed;
    const char* Warnings;
  };
  // An entry for the file replaces the language's defaults instead of adding to them, so "a.c"
  // never gets "-DLANG". A switch is passed on whole, even when a warning suggests splitting it.
  // "-O2 -g" is reported because both parts start with a dash; "-D Z" and " -DY" are not. Quiet
  // drops the warning and leaves the switches as they are.
  const Case cases[] = {
      {Makevok::Switch_Section::COMPILER_SWITCHES, "a.c", false, {"-DFILE", " -DY", "-D Z"}, ""},
      {Makevok::Switch_Section::COMPILER_SWITCHES, "b.c", false, {"-O2 -g", "-DLANG"},
       "warning: switch \"-O2 -g\" is suspicious; consider using \"-O2\", \"-g\" instead\n"},
      {Makevok::Switch_Section::COMPILER_SWITCHES, "b.c", true, {"-O2 -g", "-DLANG"}, ""},
      {Makevok::Switch_Section::COMPILER_SWITCHES, "c.c", false, {" -a  -b"},
       "warning: switch \" -a  -b\" is suspicious; consider using \"-a\", \"-b\" instead\n"},
      {Makevok::Switch_Section::LINKER_SWITCHES, "a.c", false, {"-lm"}, ""},
  };
  for (const Case& c : cases) {
    Options::Quiet_Flag = c.Quiet;
    // The vector outlives each round, so the switches of the previous row would otherwise be
    // compared as well.
    Makevok::Empty_Arguments();
    const Written written = Capture([&] {
      Makevok::Push_Package_Switches(root, c.Section, Prj::C_Language, Namet::Intern(c.File));
    });
    EXPECT_EQ(Arguments(), c.Pushed) << c.File;
    EXPECT_EQ(written.Out, c.Warnings) << c.File;
    for (std::int32_t i = 0; i < Makevok::Last_Command_Arg; ++i) EXPECT_TRUE(Makevok::Arg_Shown[i]);
  }
  // A project without the package adds nothing.
  Makevok::Empty_Arguments();
  // The package Compiler has no entry for c++ and none for this file, so neither lookup yields a
  // switch.
  Makevok::Push_Package_Switches(root, Makevok::Switch_Section::COMPILER_SWITCHES,
                                 Prj::Cxx_Language, Namet::Intern("b.cc"));
  EXPECT_TRUE(Arguments().empty());
}

// ---------------------------------------------------------------------------------------
// The include path

TEST_F(Project_Tree, IncludePathVisitsDepthFirstAndGivesEachDirectoryOnce) {
  for (const char* dir : {"r1", "r2", "base", "a", "b", "shared"}) tree_.Make_Dir(dir);
  // The text sets several traps for the order: a directory listed twice, one with a trailing
  // slash, an extended project, and a project B that is reached both through A and directly.
  tree_.Write_File("root.vok",
                   "with \"a\", \"b\";\n"
                   "project Root extends \"base\" is\n"
                   "  for Languages use (\"c\");\n"
                   "  for Source_Dirs use (\"r1\", \"r2/\", \"r1\");\n"
                   "end Root;\n");
  tree_.Write_File("base.vok",
                   "project Base is for Languages use (\"c\"); "
                   "for Source_Dirs use (\"base\"); end Base;\n");
  tree_.Write_File("a.vok",
                   "with \"b\"; project A is for Languages use (\"c\"); "
                   "for Source_Dirs use (\"a\", \"shared\"); end A;\n");
  tree_.Write_File("b.vok",
                   "project B is for Languages use (\"c\"); "
                   "for Source_Dirs use (\"shared\", \"b\"); end B;\n");
  const Prj::Project_Ref root = Read("root.vok");
  // This is a copy of the stored record, and the build fills the copy; the number is passed beside
  // it to say where the visit starts.
  Prj::Project_Record record = Record_Of(root);
  // The build leaves the argument vector empty, whatever was in it, so it has to run before the
  // arguments of a command are pushed.
  Makevok::Push_Argument("left over", true);
  Makevok::Build_Include_Path(root, record);
  // The root's own directories come first, with "r2/" losing its slash and the second "r1"
  // skipped. Then comes the extended project, then A with "a" and "shared", and from A on to B,
  // which adds only "b" because "shared" is already there.
  const std::vector<std::string> dirs = {"r1", "r2", "base", "a", "shared", "b"};
  std::vector<std::string> switches;
  std::string path;
  for (const std::string& dir : dirs) {
    switches.push_back("-I" + root_ + "/" + dir);
    // The separator goes only between directories, so the path neither begins nor ends with a
    // semicolon.
    path += (path.empty() ? "" : ";") + root_ + "/" + dir;
  }
  EXPECT_EQ(record.Include_Switches, switches);
  EXPECT_EQ(record.Include_Path, path);
  EXPECT_TRUE(Arguments().empty());
  // Every project was visited; the store's records keep no include path of their own.
  EXPECT_TRUE(Makevok::Project_Store->Project_Table[Project_Named("b")].Seen);
  // A caller who wants to keep the result has to put the filled record back into the store.
  EXPECT_FALSE(Makevok::Project_Store->Project_Table[root].Include_Path.has_value());
}

TEST_F(Project_Tree, IncludePathIsSpeltAsOnDisk) {
  // Upper-case letters in the directory names would show any folding to lower case, which on a
  // case-sensitive file system names a different directory.
  tree_.Make_Dir("Mixed/Src");
  tree_.Write_File("root.vok",
                   "project Root is for Languages use (\"c\"); "
                   "for Source_Dirs use (\"Mixed/Src\"); end Root;\n");
  const Prj::Project_Ref root = Read("root.vok");
  Prj::Project_Record record = Record_Of(root);
  Makevok::Build_Include_Path(root, record);
  EXPECT_EQ(record.Include_Switches, (std::vector<std::string>{"-I" + root_ + "/Mixed/Src"}));
  // This works only because there is a single source directory; with two, the value would be a
  // list and not a path.
  EXPECT_TRUE(std::filesystem::is_directory(record.Include_Path.value()));
}

TEST(Include_Path, KccLikeCompilersGetCpathOnceOtherCompilersGetSwitches) {
  Makevok::Kcc_Like(Prj::C_Language) = true;
  Makevok::Kcc_Like(Prj::Cxx_Language) = true;
  // The first project needs both forms, since it is later given to a compiler that takes switches;
  // the second is used only through CPATH.
  Prj::Project_Record first;
  first.Include_Switches = {"-I/one", "-I/two"};
  first.Include_Path = "/one;/two";
  Prj::Project_Record second;
  second.Include_Path = "/three";
  ::setenv("CPATH", "unset", 1);

  Makevok::Apply_Include_Path(first, Prj::C_Language);
  EXPECT_STREQ(std::getenv("CPATH"), "/one;/two");
  // The value last set is remembered here, and the next call compares with it and not with the
  // environment.
  EXPECT_EQ(Makevok::Last_Cpath, "/one;/two");
  EXPECT_TRUE(Arguments().empty());
  // A second compile of the project, by either kcc-like compiler, leaves CPATH alone.
  ::setenv("CPATH", "touched", 1);
  // The variable is changed behind the driver's back so that a needless second setting would show:
  // it would turn "touched" back into "/one;/two".
  Makevok::Apply_Include_Path(first, Prj::C_Language);
  Makevok::Apply_Include_Path(first, Prj::Cxx_Language);
  EXPECT_STREQ(std::getenv("CPATH"), "touched");
  // Another project's path is set again.
  Makevok::Apply_Include_Path(second, Prj::Cxx_Language);
  // "/three" differs from the remembered "/one;/two", so the variable is written again.
  EXPECT_STREQ(std::getenv("CPATH"), "/three");

  Makevok::Kcc_Like(Prj::C_Language) = false;
  for (const bool verbose : {false, true}) {
    Options::Verbose_Flag = verbose;
    Makevok::Empty_Arguments();
    Makevok::Apply_Include_Path(first, Prj::C_Language);
    // For other compilers the same directories travel as "-I" arguments, pushed in both modes but
    // flagged as shown only under verbose.
    EXPECT_EQ(Arguments(), first.Include_Switches);
    EXPECT_EQ(Makevok::Arg_Shown[0], verbose);
  }
  // The switch form leaves CPATH as the last kcc-like compile set it; it is neither updated nor
  // cleared.
  EXPECT_STREQ(std::getenv("CPATH"), "/three");
  ::unsetenv("CPATH");
}

}  // namespace
