// The main routine of a run that succeeds, seen from the driver's state: which names of a
// unique compilation go to the Ada make tool, where each project's include path is kept,
// and what the normal mode leaves for the archive and link phases. Runs that stop are
// checked through the program under tests/cli/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/options.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace {

using Strings = std::vector<std::string>;

class Run_Driver_Test : public ::testing::Test {
 protected:
  // The runs compile with the built compiler adapters and the repository's stand-in for the
  // Ada make tool, first on PATH; the stand-in keeps its record in the tree.
  void SetUp() override {
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    const std::string tools = std::string(ZIZERAV_ADAPTERS_DIR) + ":" + ZIZERAV_SOURCE_DIR +
                              "/toolchain/test:" + saved_path_;
    ::setenv("PATH", tools.c_str(), 1);
    ::setenv("ZELKMAKE_LOG", tree_.Path("zelkmake.log").c_str(), 1);
  }
  // The run changes the current directory to the object directories; the next case
  // starts where this one did.
  void TearDown() override {
    std::filesystem::current_path(start_);
    ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("CPATH");
    ::unsetenv("ZELKMAKE_LOG");
  }

  // Starts the units afresh and gives the run Arguments and then More, in the tree.
  void Prepare(Strings Arguments, const Strings& More = {}) {
    Start_Up::Start_Units();
    Arguments.insert(Arguments.end(), More.begin(), More.end());
    std::filesystem::current_path(tree_.Root());
    Test_Support::Set_Command_Line("zizerav", Arguments);
  }

  // Runs the driver on them as a fresh program would.
  void Run(const Strings& Arguments, const Strings& More = {}) {
    Prepare(Arguments, More);
    Test_Support::Descriptor_Capture output(1);
    Makevok::Run_Driver();
  }

  // The first Count arguments of the last tool run: those that the main routine pushed
  // before the Ada make tool's own.
  static Strings First_Arguments(std::size_t Count) {
    Strings arguments = Makevok::Current_Arguments();
    if (arguments.size() > Count) arguments.resize(Count);
    return arguments;
  }

  static Strings Ada_Mains() {
    Strings texts;
    for (std::int32_t n = Makevok::Ada_Mains.First(); n <= Makevok::Ada_Mains.Last_Index(); ++n) {
      texts.push_back(Namet::Text_Of(Makevok::Ada_Mains[n]));
    }
    return texts;
  }

  static const Prj::Project_Record& Record(Prj::Project_Ref Project) {
    return Makevok::Project_Store->Project_Table[Project];
  }

  // The project of the store named Name (lower case).
  static Prj::Project_Ref Project_Named(const std::string& Name) {
    for (Prj::Project_Ref p = 1; p <= Makevok::Project_Store->Project_Table.Last(); ++p) {
      if (Namet::Text_Of(Record(p).Name) == Name) return p;
    }
    return Prj::No_Project;
  }

  std::filesystem::path start_ = std::filesystem::current_path();
  Test_Support::Temp_Tree tree_;
  std::string saved_path_;
};

// A project file: Name with Languages (a list as written), its sources in Source_Dir and
// its objects in Object_Dir, after Context (with clauses).
std::string Project_Text(const std::string& Name, const std::string& Languages,
                         const std::string& Source_Dir, const std::string& Object_Dir,
                         const std::string& Context = "") {
  return Context + "project " + Name + " is\n   for Languages use (" + Languages +
         ");\n   for Source_Dirs use (\"" + Source_Dir + "\");\n   for Object_Dir use \"" +
         Object_Dir + "\";\nend " + Name + ";\n";
}

// A root with Ada and C, its sources in src/ and its objects in obj/.
const std::string Mixed_Root = Project_Text("Root", "\"ada\", \"c\"", "src", "obj");

TEST_F(Run_Driver_Test, UniqueCompileHandsTheOtherNamesToTheAdaMakeTool) {
  tree_.Write_File("root.vok", Mixed_Root);
  tree_.Write_File("src/main.adb", "procedure Main is begin null; end Main;\n");
  tree_.Write_File("src/a.c", "int a(void) { return 0; }\n");
  tree_.Make_Dir("obj");
  Run({"-Proot.vok", "-u", "Main.adb", "a.c", "A.C", "other.adb", "main.adb", "MAIN.ADB"});
  // The C source is compiled once; every other name goes on as typed, each once in the
  // host's case.
  EXPECT_EQ(Ada_Mains(), (Strings{"Main.adb", "other.adb"}));
  EXPECT_EQ(First_Arguments(3), (Strings{"-u", "Main.adb", "other.adb"}));
  EXPECT_TRUE(Makevok::Arg_Shown[0] && Makevok::Arg_Shown[1] && Makevok::Arg_Shown[2]);
  EXPECT_TRUE(Options::Stop_After_Compile);
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(tree_.Path("obj")));
}

TEST_F(Run_Driver_Test, WithoutOtherSourcesEveryNameGoesOnAsGiven) {
  tree_.Write_File("root.vok", Mixed_Root);
  tree_.Write_File("src/main.adb", "procedure Main is begin null; end Main;\n");
  tree_.Make_Dir("obj");
  Run({"-Proot.vok", "x.adb", "-c", "x.adb", "X.ADB"});
  EXPECT_EQ(Ada_Mains(), (Strings{"x.adb", "x.adb", "X.ADB"}));
  EXPECT_EQ(First_Arguments(4), (Strings{"-u", "x.adb", "x.adb", "X.ADB"}));
}

// The include path is computed once per project and kept in the store, in both modes, so
// that every compile of the project's sources gives it to the compiler.
TEST_F(Run_Driver_Test, TheIncludePathIsKeptInTheStore) {
  tree_.Write_File("root.vok", Project_Text("Root", "\"c\"", "src", "obj", "with \"lib\";\n"));
  tree_.Write_File("lib.vok", Project_Text("Lib", "\"c\"", "libsrc", "libobj"));
  tree_.Write_File("src/a.c", "int a(void) { return 0; }\n");
  tree_.Write_File("libsrc/l.c", "int l(void) { return 0; }\n");
  tree_.Make_Dir("obj");
  tree_.Make_Dir("libobj");
  for (const Strings& mode : {Strings{"-u", "a.c"}, Strings{"-c"}}) {
    SCOPED_TRACE(testing::PrintToString(mode));
    Run({"-Proot.vok"}, mode);
    EXPECT_TRUE(Record(Makevok::Top_Project).Include_Path_Set);
    // Only the normal mode visits the imported project.
    EXPECT_EQ(Record(Project_Named("lib")).Include_Path_Set, mode[0] == "-c");
  }
}

TEST_F(Run_Driver_Test, NormalModeMarksWhatTheLaterPhasesNeed) {
  tree_.Write_File("root.vok", Project_Text("Root", "\"c\", \"c++\"", "src", "obj"));
  tree_.Write_File("src/a.c", "int a(void) { return 0; }\n");
  tree_.Write_File("src/b.cpp", "int b() { return 0; }\n");
  tree_.Make_Dir("obj");
  struct Case {
    Strings Switches;
    bool Forced;
  };
  // "-c" stops before the archive, whose rebuild would set Relink_Needed in its turn.
  for (const Case& c : {Case{{"-c"}, false}, Case{{"-c", "-f"}, true}}) {
    SCOPED_TRACE(c.Forced);
    Run({"-Proot.vok"}, c.Switches);
    EXPECT_TRUE(Makevok::Cxx_Used);
    EXPECT_EQ(Makevok::Relink_Needed, c.Forced);
    // The sources have no objects, so they are compiled, forced or not.
    EXPECT_TRUE(Makevok::Global_Archive_Stale);
    EXPECT_FALSE(Makevok::Unique_Mode);
  }
}

// This target has no libraries, so a library root only exists where the check is told of
// a target that has them; there the mains of the command line are refused at once.
TEST_F(Run_Driver_Test, ALibraryRootRefusesMainsOfTheCommandLine) {
  tree_.Write_File("root.vok",
                   "project Root is\n"
                   "   for Languages use (\"c\");\n"
                   "   for Source_Dirs use (\"src\");\n"
                   "   for Object_Dir use \"obj\";\n"
                   "   for Library_Dir use \"lib\";\n"
                   "   for Library_Name use \"roots\";\n"
                   "end Root;\n");
  tree_.Write_File("src/a.c", "int a(void) { return 0; }\n");
  tree_.Make_Dir("obj");
  tree_.Make_Dir("lib");
  const Test_Support::Child_Outcome outcome = Test_Support::Run_In_Child([&] {
    Prepare({"-Proot.vok", "a.c"});
    Prj::Nmsc::Target_Libraries.Support_Level = Prj::Nmsc::Library_Capability::STATIC_ONLY;
    Makevok::Run_Driver();
  });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: Cannot specify mains on the command line for a Library Project\n");
  // Nothing was compiled before the stop.
  EXPECT_FALSE(std::filesystem::exists(tree_.Path("obj/a.o")));
}

}  // namespace
