// The Ada make tool's argument vector, the link inputs of a project tree and the links of
// the mains, over small project trees on disk. The Ada make tool is the recording stand-in
// of toolchain/test; the C and C++ linkers are a recording script of the tree, named by the
// root project's package ide, which writes the executable it is asked for.
#include "driver/makevok.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/start_up.hpp"
#include "driver/veriroz.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-load.hpp"
#include "support/descriptor_capture.hpp"
#include "support/fixture_files.hpp"
#include "support/temp_tree.hpp"

namespace {

using Test_Support::Replace_All;
using Test_Support::Run_In_Child;
using Arguments = std::vector<std::string>;

// A linker that records its name and arguments in RECLINK_LOG and writes the file after
// "-o"; with RECLINK_FAIL set it writes a partial file there and fails.
constexpr const char* Recording_Linker =
    "#!/bin/sh\n"
    "{ echo \"run $(basename \"$0\")\"; for a in \"$@\"; do printf 'arg %s\\n' \"$a\"; done; }"
    " >>\"$RECLINK_LOG\"\n"
    "out=\n"
    "while [ $# -gt 0 ]; do [ \"$1\" = -o ] && out=$2; shift; done\n"
    "if [ -n \"$RECLINK_FAIL\" ]; then echo partial >\"$out\"; exit 1; fi\n"
    "echo linked >\"$out\"\n";

// The runs a recording tool logged: for each, the tool line and its arguments.
struct Logged_Run {
  // What follows "run " on the line that opens a run: the script's base name for the recording
  // linkers, and empty in the runs expected of the Ada make tool.
  std::string Tool;
  Arguments Args;
  // Compares the tool and the arguments in order, so a vector with the right arguments in another
  // order is not equal.
  friend bool operator==(const Logged_Run&, const Logged_Run&) = default;
  // GoogleTest finds this friend by argument-dependent lookup and uses it to show the runs when a
  // comparison fails.
  friend void PrintTo(const Logged_Run& Run, std::ostream* Out) {
    *Out << Run.Tool << " [";
    for (const std::string& arg : Run.Args) *Out << ' ' << arg;
    *Out << " ]";
  }
};

// A line that begins with "run" opens a new entry and each "arg " line after it joins the newest
// one, so the lines "run reclink", "arg -o", "arg x" give one entry with the tool "reclink" and
// the arguments "-o" and "x". An argument that holds a line end would come back cut short, as its
// later lines carry no prefix.
std::vector<Logged_Run> Runs_In(const std::string& Log) {
  std::vector<Logged_Run> runs;
  std::istringstream in(Test_Support::Read_Whole_File(Log));
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("run", 0) == 0) {
      // A line may be the bare word "run". Its three characters are too few for substr(4), which
      // would throw, so the length is tested first.
      runs.push_back({line.size() > 4 ? line.substr(4) : "", {}});
    } else if (line.rfind("arg ", 0) == 0 && !runs.empty()) {
      // An empty argument is logged as "arg " with nothing after it and comes back as an empty
      // string, so it still counts in the comparison.
      runs.back().Args.push_back(line.substr(4));
    }
  }
  return runs;
}

std::string Environment(const char* Name) {
  bool found = false;
  return Host::Get_Env(Name, found);
}

// Gives each test a new run state, a tree of its own as the current directory, and a PATH on which
// the recording tools are found first. The tests drive Makevok through its global variables, so
// those that loop over cases call Start_Up::Start_Run again to lose what the case before had set.
class Link_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Up::Start_Run(Makevok::Project_Store);
    previous_dir_ = std::filesystem::current_path();
    std::filesystem::current_path(tree_.Root());
    Prj::Externals::Replace_Project_Path(".");
    // The canonical path has its symbolic links resolved. The expected vectors are built from
    // root_ and compared as plain text with the absolute paths the tools were given, so both must
    // spell the root alike.
    root_ = std::filesystem::canonical(tree_.Root()).string();
    previous_path_ = Environment("PATH");
    const std::string source = ZIZERAV_SOURCE_DIR;
    Host::Set_Env("PATH", source + "/toolchain/test:" + root_ + "/tools:" +
                              ZIZERAV_ADAPTERS_DIR + ":" + previous_path_);
    Host::Set_Env("ZELKMAKE_LOG", Zelkmake_Log());
    // This and RECLINK_FAIL below are written anew for each test, so a test that makes a tool fail
    // need not undo it.
    Host::Set_Env("ZELKMAKE_STATUS", "0");
    Host::Set_Env("RECLINK_LOG", Linker_Log());
    // The script tests this variable with -n, so an empty value means that the link succeeds.
    Host::Set_Env("RECLINK_FAIL", "");
    // Both linkers are the same script. Only the base name it logs tells which of the two was run,
    // and the test of the C++ driver rests on that.
    for (const char* linker : {"tools/reclink", "tools/reclink_cxx"}) {
      const std::string path = tree_.Write_File(linker, Recording_Linker);
      std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    }
  }
  // Leaves the tree while it still exists: tree_ is a member and is destroyed only after TearDown.
  void TearDown() override {
    Host::Set_Env("PATH", previous_path_);
    std::filesystem::current_path(previous_dir_);
  }

  // An Ada main in src/ and the object directory obj/.
  void Write_Ada_Main() const {
    tree_.Write_File("src/main.adb", "procedure Main is begin null; end Main;\n");
    // The file is there only to make the directory, which the project files name as their object
    // directory.
    tree_.Write_File("obj/.keep", "");
  }

  std::string Zelkmake_Log() const { return root_ + "/zelkmake.log"; }
  std::string Linker_Log() const { return root_ + "/reclink.log"; }

  // Reads the root project file Root of the tree as a run does; the root project.
  void Read(const char* Root) {
    static constexpr std::string_view Packages[] = {"naming", "builder", "compiler", "binder",
                                                    "linker"};
    // Both streams are caught while the project is loaded, so its messages do not mix with the
    // output a test compares; they are shown only if the load fails. The flush comes before
    // Finish, or text still in the console buffer would miss the capture.
    Test_Support::Descriptor_Capture out(Host::Standard_Output);
    Test_Support::Descriptor_Capture err(Host::Standard_Error);
    Makevok::Top_Project = Prj::Load::Parse_And_Process(*Makevok::Project_Store, Root, Packages);
    Console_Out::Flush();
    const std::string messages = out.Finish() + err.Finish();
    // A GoogleTest ASSERT needs a function that returns void, which is why the project is left in
    // Top_Project and not returned. On failure it ends Read alone, not the test that called it.
    ASSERT_NE(Makevok::Top_Project, Prj::No_Project) << messages;
  }

  // Runs Step and gives what it wrote on standard output.
  static std::string Output_Of(const std::function<void()>& Step) {
    // Standard error is not caught here. The flush must stay between the step and Finish, or
    // buffered text would be missing from the result and could turn up in a later capture.
    Test_Support::Descriptor_Capture out(Host::Standard_Output);
    Step();
    Console_Out::Flush();
    return out.Finish();
  }

  // Text with "$R" standing for the tree's root.
  std::string In_Tree(const std::string& Text) const { return Replace_All(Text, "$R", root_); }
  Arguments In_Tree(const Arguments& Texts) const {
    Arguments result;
    for (const std::string& text : Texts) result.push_back(In_Tree(text));
    return result;
  }

  Test_Support::Temp_Tree tree_;
  std::string root_;
  std::filesystem::path previous_dir_;
  std::string previous_path_;
};

// ---------------------------------------------------------------------------------------
// The Ada make tool

class Ada_Builder_Test : public Link_Test {
 protected:
  void SetUp() override {
    Link_Test::SetUp();
    Write_Ada_Main();
    tree_.Write_File("hello.vok",
                     "project Hello is\n   for Languages use (\"ada\");\n"
                     "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
                     "end Hello;\n");
  }
};

// Each row loads the project afresh, changes the global state through Set, and then checks two
// things that may differ: the command shown to the user and the vector the tool received. With -v
// the two agree and the tool is shown by its path; without it the tool is shown by its plain name
// and the archive is left out.
TEST_F(Ada_Builder_Test, TheVectorFollowsTheCommandLineInItsFixedOrder) {
  struct Case {
    const char* What;
    std::function<void()> Set;
    bool Include_Mains;
    Arguments Expected;  // after "-P" and the root project file
    std::string Echo;    // "$Z" stands for the tool's path
  };
  // Acts on global state that Start_Run clears, so it must be called after it, as the loop below
  // does.
  const auto with_main_and_x = [] {
    Makevok::X_Switches.Push(Namet::Intern("-Xmode=debug"));
    Veriroz::Append_Main("main.adb");
    Makevok::Global_Archive_Exists = true;
  };
  const Case cases[] = {
      {"-X, a main, -v, the global archive",
       [&] {
         with_main_and_x();
         Options::Verbose_Flag = true;
       },
       true,
       {"-Xmode=debug", "main.adb", "-v", "-largs", "$R/obj/libhello."},
       "$Z -P $R/hello.vok -Xmode=debug main.adb -v -largs $R/obj/libhello.\n"},
      {"the same without -v: the link section is passed but not shown", with_main_and_x, true,
       {"-Xmode=debug", "main.adb", "-largs", "$R/obj/libhello."},
       "zelkmake -P $R/hello.vok -Xmode=debug main.adb\n"},
      {"mains left out", with_main_and_x, false, {"-Xmode=debug", "-largs", "$R/obj/libhello."},
       "zelkmake -P $R/hello.vok -Xmode=debug\n"},
      {"-o after the mains, the mode switches in their order, no link section under -c",
       [] {
         // The expected order is -c -d -k -f although Stop_After_Compile is set last here: the
         // place of a switch in the vector does not depend on when its flag was set.
         Veriroz::Append_Main("main.adb");
         Makevok::Output_File_Name = "app";
         Options::Rebuild_All = Options::Continue_On_Error = Options::Show_Progress = true;
         Options::Stop_After_Compile = true;
       },
       true,
       {"main.adb", "-o", "app", "-c", "-d", "-k", "-f"},
       "zelkmake -P $R/hello.vok main.adb -o app -c -d -k -f\n"},
      {"-vP1 without a global archive: an empty link section",
       [] { Prj::Current_Trace = Prj::Trace_Level::MEDIUM; }, true, {"-vP1", "-largs"},
       "zelkmake -P $R/hello.vok -vP1\n"},
      {"-vP2 and -q: nothing shown",
       [] {
         Prj::Current_Trace = Prj::Trace_Level::HIGH;
         Options::Quiet_Flag = true;
       },
       true, {"-q", "-vP2", "-largs"}, ""},
      {"the Ada switches of -cargs, the -largs options after the link inputs",
       [] {
         // The echo expected here keeps "-largs" and "-lgreet" but leaves out the archive between
         // them. In the second row, where the archive is all that follows, "-largs" is not shown
         // either.
         Makevok::Compiler_Switches(Prj::Ada_Language) = {"-zap", "-zip"};
         Makevok::Linker_Options.Push(Namet::Intern("-lgreet"));
         Makevok::Global_Archive_Exists = true;
       },
       true,
       {"-cargs", "-zap", "-zip", "-largs", "$R/obj/libhello.", "-lgreet"},
       "zelkmake -P $R/hello.vok -cargs -zap -zip -largs -lgreet\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // The log grows from run to run, so without this a row would also find the runs of the rows
    // before it.
    std::filesystem::remove(Zelkmake_Log());
    // The order is fixed: the new run clears the state, the project is read into it, and only then
    // does the row make its changes, which the first call would otherwise wipe out.
    Start_Up::Start_Run(Makevok::Project_Store);
    Read("hello.vok");
    c.Set();
    // The argument vector is shared and filled from this count on; at zero, "-P" becomes its first
    // entry.
    Makevok::Last_Command_Arg = 0;
    const std::string echo = Output_Of([&] { Makevok::Run_Ada_Builder(c.Include_Mains); });
    // The value is dereferenced unchecked, so it must have been set by now; this line therefore
    // stays after the run. Only the verbose row has "$Z" in its echo.
    const std::string tool = *Makevok::Compiler_Paths(Prj::Ada_Language);
    EXPECT_EQ(echo, Replace_All(In_Tree(c.Echo), "$Z", tool));
    // These two arguments open every row's vector, so the table lists only what comes after them.
    Arguments expected = {"-P", "$R/hello.vok"};
    expected.insert(expected.end(), c.Expected.begin(), c.Expected.end());
    EXPECT_EQ(Runs_In(Zelkmake_Log()), (std::vector<Logged_Run>{{"", In_Tree(expected)}}));
  }
}

TEST_F(Ada_Builder_Test, AFailingToolStopsTheRunOrIsCountedUnderKeepGoing) {
  Read("hello.vok");
  Host::Set_Env("ZELKMAKE_STATUS", "3");
  // Without keep-going a failure ends the process, so this half runs in a child and is judged by
  // its exit status and standard error. The message is compared by its end, since the program's
  // name stands before it.
  const Test_Support::Child_Outcome stopped = Run_In_Child([] {
    Makevok::Run_Ada_Builder(true);
    Console_Out::Flush();
  });
  EXPECT_TRUE(stopped.Exited);
  EXPECT_EQ(stopped.Status, 4);
  EXPECT_TRUE(stopped.Err.ends_with(": invocation of zelkmake failed\n")) << stopped.Err;

  Options::Continue_On_Error = true;
  Options::Quiet_Flag = true;
  // Under keep-going the call returns and the error goes to standard output, not to standard
  // error. Quiet_Flag removes the echo, so the error is the whole output.
  EXPECT_EQ(Output_Of([] { Makevok::Run_Ada_Builder(true); }),
            "*** ERROR: invocation of zelkmake failed\n");
  // The count is 1 and not 2: the failure in the child happened in another process and left no
  // trace in this one.
  EXPECT_EQ(Makevok::Error_Count, 1);
}

// ---------------------------------------------------------------------------------------
// The link inputs

// A root that imports A, a static library project that imports B, and B, a dynamic library
// project: B is met twice and walked once; every project comes before those it imports.
TEST_F(Link_Test, EveryProjectsInputsComeBeforeThoseOfTheProjectsItImports) {
  tree_.Write_File("obj/.keep", "");
  tree_.Write_File("root.vok",
                   "with \"a\", \"b\";\nproject Root is\n   for Source_Dirs use ();\n"
                   "   for Object_Dir use \"obj\";\nend Root;\n");
  tree_.Write_File("a.vok", "with \"b\";\nproject A is\n   for Source_Dirs use ();\nend A;\n");
  tree_.Write_File("b.vok", "project B is\n   for Source_Dirs use ();\nend B;\n");
  Read("root.vok");
  Prj::Store_Array<Prj::Project_Record>& projects = Makevok::Project_Store->Project_Table;
  // The project files say nothing of libraries; the loaded records are turned into library
  // projects by hand, so this can only run after Read. Projects are numbered from 1, and the names
  // are compared in lower case, "a" for the project written as A.
  const auto make_library = [&](const char* Name, Prj::Library_Build_Kind Kind) {
    for (Prj::Project_Ref p = 1; p <= projects.Last(); ++p) {
      if (Namet::Text_Of(projects[p].Name) != Name) continue;
      projects[p].Library = true;
      // Set by hand as well, because a project with an empty Source_Dirs has no sources of its
      // own.
      projects[p].Other_Sources_Present = true;
      projects[p].Library_Kind = Kind;
      projects[p].Library_Name = Namet::Intern(std::string(Name) + "lib");
      projects[p].Library_Dir = Namet::Intern(root_ + "/" + Name + "dir");
    }
  };
  make_library("a", Prj::Library_Build_Kind::STATIC);
  make_library("b", Prj::Library_Build_Kind::DYNAMIC);

  struct Case {
    bool Archive_Exists;
    bool For_Ada_Builder;
    Arguments Expected;
  };
  // A static library is passed as the path of its archive and a dynamic one as a "-L" and "-l"
  // pair: "a" with the library name "alib" gives "$R/adir/libalib.", while "b" gives "-L$R/bdir"
  // and "-lblib". For the Ada make tool the libraries are left out and only the global archive
  // remains, if there is one.
  const Case cases[] = {
      {true, false, {"-P", "$R/obj/libroot.", "$R/adir/libalib.", "-L$R/bdir", "-lblib"}},
      {false, false, {"-P", "$R/adir/libalib.", "-L$R/bdir", "-lblib"}},
      {true, true, {"-P", "$R/obj/libroot."}},
      {false, true, {"-P"}},
  };
  for (const Case& c : cases) {
    Makevok::Global_Archive_Exists = c.Archive_Exists;
    Makevok::Last_Command_Arg = 0;
    Makevok::Push_Argument("-P", true);  // what a caller pushed first stays first
    Makevok::Push_Link_Inputs(c.For_Ada_Builder);
    Arguments pushed;
    // Only the entries below Last_Command_Arg belong to this row. Setting the count back to zero
    // removes nothing, so longer vectors of earlier rows may still lie beyond it.
    for (std::int32_t i = 0; i < Makevok::Last_Command_Arg; ++i) {
      pushed.push_back(*Makevok::Command_Args[static_cast<std::size_t>(i)]);
    }
    EXPECT_EQ(pushed, In_Tree(c.Expected)) << c.Archive_Exists << c.For_Ada_Builder;
    EXPECT_EQ(Makevok::Lib_Path.Last_Index(), 0) << "no run-path option on this target";
  }

  // Where the platform records run paths, the dynamic library's directory goes in front.
  Makevok::Run_Path_Option = "-Rpath=";
  Makevok::Last_Command_Arg = 0;
  // The argument is false because the rows above show the libraries being passed only in that
  // case.
  Makevok::Push_Link_Inputs(false);
  std::string lib_path;
  // Lib_Path is indexed from 1. The text expected is the directory of "b" alone, as the static
  // library "a" adds none.
  for (std::int32_t i = 1; i <= Makevok::Lib_Path.Last_Index(); ++i) {
    lib_path += Makevok::Lib_Path[i];
  }
  EXPECT_EQ(lib_path, root_ + "/bdir");
}

// ---------------------------------------------------------------------------------------
// The links of non-Ada mains

class Foreign_Link_Test : public Link_Test {
 protected:
  void SetUp() override {
    Link_Test::SetUp();
    for (const char* source : {"main", "tool", "util"}) {
      tree_.Write_File(std::string("src/") + source + ".c", "int x;\n");
    }
    tree_.Write_File("obj/.keep", "");
    tree_.Write_File("bin/.keep", "");
    // The empty name between the two mains is deliberate: the tests expect it to be passed over,
    // neither linked nor counted as a main. The file util.c is a source that is no main.
    Write_Root("(\"main.c\", \"\", \"tool.c\")", "c");
    archive_ = tree_.Write_File("obj/libprog.", "archive");
    // The archive is dated at second 0, so an executable stamped with second 5 is newer than it.
    // Tests that need a relink move the archive to a later second.
    Stamp(archive_, 0);
  }

  // Mains is pasted in with its own parentheses, but Languages goes between a pair of quotes, so
  // two languages are written as c", "c++ with the inner quotes in the text.
  void Write_Root(const std::string& Mains, const std::string& Languages) {
    tree_.Write_File("prog.vok",
                     "project Prog is\n   for Languages use (\"" + Languages + "\");\n"
                     "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
                     "   for Exec_Dir use \"bin\";\n   for Main use " + Mains + ";\n"
                     "   package Ide is\n"
                     "      for Compiler_Command (\"c\") use \"reclink\";\n"
                     "      for Compiler_Command (\"c++\") use \"reclink_cxx\";\n"
                     "   end Ide;\nend Prog;\n");
  }

  // Reads the root and stands where the archive step leaves a run: in the object
  // directory, with the global archive made.
  void Read_Root() {
    Read("prog.vok");
    Makevok::Global_Archive_Exists = true;
    std::filesystem::current_path(root_ + "/obj");
  }

  // The times differ only in their seconds. Fixed times keep the comparisons independent of how
  // fast the test runs and of how finely the file system records time.
  static void Stamp(const std::string& Path, int Second) {
    Test_Support::Set_Local_Time(Path, 2026, 6, 15, 12, 0, Second);
  }

  // Links as the root and Set say; what it wrote. The tree's root is current again after.
  std::string Link(const std::function<void()>& Set = [] {}) {
    // Set comes after the project is read and before the links, so it can change both the options
    // and what the load left behind.
    Read_Root();
    Set();
    const std::string out = Output_Of(Makevok::Link_Mains);
    // Read names the project file relative to the current directory, so a second Link in the same
    // test would not find it from obj.
    std::filesystem::current_path(root_);
    return out;
  }

  // The vector of a link of Main into Exe with the C linker.
  Logged_Run Link_Of(const std::string& Exe, const std::string& Main,
                     const std::string& Tool = "reclink") const {
    return {Tool, In_Tree(Arguments{"-o", Exe, "$R/obj/" + Main + ".o", "$R/obj/libprog."})};
  }

  std::string archive_;
};

TEST_F(Foreign_Link_Test, MissingExecutablesAreLinkedAndEveryLaterMainWithoutALook) {
  const std::string out = Link([] { Options::Verbose_Flag = true; });
  const std::string linker = root_ + "/tools/reclink";
  // Only main.exe is checked. Once it is found missing, tool.exe is linked straight away, without
  // a "Checking executable" line of its own.
  EXPECT_EQ(out, In_Tree("   Checking executable main.exe\n      -> not found\n" + linker +
                         " -o $R/bin/main.exe $R/obj/main.o $R/obj/libprog.\n" + linker +
                         " -o $R/bin/tool.exe $R/obj/tool.o $R/obj/libprog.\n"));
  EXPECT_EQ(Runs_In(Linker_Log()), (std::vector<Logged_Run>{Link_Of("$R/bin/main.exe", "main"),
                                                             Link_Of("$R/bin/tool.exe", "tool")}));
  EXPECT_TRUE(std::filesystem::exists(root_ + "/bin/tool.exe"));
}

TEST_F(Foreign_Link_Test, ExecutablesNewerThanEveryArchiveAreUpToDate) {
  for (const char* exe : {"bin/main.exe", "bin/tool.exe"}) Stamp(tree_.Write_File(exe, "x"), 5);
  // The name is taken from the program itself, so the expected messages hold whatever it is called
  // in the test run.
  const std::string program = Output_Of(Osint::Put_Program_Name);
  struct Case {
    const char* What;
    std::function<void()> Set;
    std::string Output;  // "$P" stands for the program's name
  };
  // A main given on the command line is reported as it was typed: "Main.c" gives "Main.exe",
  // although the files are in lower case. One main is reported by name, several by the common
  // message.
  const Case cases[] = {
      {"two mains", [] {}, "$P: all executables up to date\n"},
      {"one main", [] { Veriroz::Append_Main("Main.c"); }, "$P: \"Main.exe\" up to date\n"},
      {"-q", [] { Options::Quiet_Flag = true; }, ""},
      {"-q and -v",
       [] {
         // With both flags set, -v prevails: the check is traced and the result reported, where -q
         // alone gives no output.
         Veriroz::Append_Main("main.c");
         Options::Quiet_Flag = Options::Verbose_Flag = true;
       },
       "   Checking executable main.exe\n      -> up to date\n$P: \"main.exe\" up to date\n"},
  };
  for (const Case& c : cases) {
    Start_Up::Start_Run(Makevok::Project_Store);
    EXPECT_EQ(Link(c.Set), Replace_All(c.Output, "$P", program)) << c.What;
  }
  // The linker script creates this file on its first run, so its absence shows that no row linked
  // anything.
  EXPECT_FALSE(std::filesystem::exists(Linker_Log()));
}

TEST_F(Foreign_Link_Test, AnArchiveNewerThanTheExecutableRelinksIt) {
  Stamp(tree_.Write_File("bin/main.exe", "x"), 0);
  Stamp(archive_, 3);
  const std::string out = Link([] {
    Veriroz::Append_Main("main.c");
    Options::Verbose_Flag = true;
  });
  // Only the start is compared, because the echo of the link command follows the trace.
  EXPECT_TRUE(out.starts_with(In_Tree("   Checking executable main.exe\n      -> "
                                      "$R/obj/libprog. has time stamp later than executable\n")))
      << out;
  EXPECT_EQ(Runs_In(Linker_Log()), (std::vector<Logged_Run>{Link_Of("$R/bin/main.exe", "main")}));
}

// The "-o" name is the one checked, linked and reported: as given, relative names below the
// exec directory, absolute ones where they say.
TEST_F(Foreign_Link_Test, TheOutputNameIsCheckedLinkedAndReported) {
  struct Case {
    std::string Name;
    std::string Path;
  };
  const Case cases[] = {{"app", "$R/bin/app"}, {"$R/out/app", "$R/out/app"}};
  // The linker script writes its output with a plain redirection, which makes no directories, so
  // the folder of the absolute name must exist beforehand.
  tree_.Write_File("out/.keep", "");
  for (const Case& c : cases) {
    std::filesystem::remove(Linker_Log());
    Start_Up::Start_Run(Makevok::Project_Store);
    const std::string name = In_Tree(c.Name);
    Link([&] {
      Veriroz::Append_Main("main.c");
      Makevok::Output_File_Name = name;
    });
    EXPECT_EQ(Runs_In(Linker_Log()), (std::vector<Logged_Run>{Link_Of(c.Path, "main")}));
    // The link dated the executable with the current time, which says nothing about the archive's
    // fixed time. This stamp makes it newer by five seconds, so the second run has nothing to do.
    Stamp(In_Tree(c.Path), 5);
    Start_Up::Start_Run(Makevok::Project_Store);
    const std::string again = Link([&] {
      Veriroz::Append_Main("main.c");
      Makevok::Output_File_Name = name;
    });
    EXPECT_TRUE(again.ends_with(": \"" + name + "\" up to date\n")) << again;
    // There is still one logged run, the first, so the second call only checked and reported.
    EXPECT_EQ(Runs_In(Linker_Log()).size(), 1u);
  }
}

TEST_F(Foreign_Link_Test, AFailedLinkLeavesNoExecutableBehind) {
  const std::string exe = tree_.Write_File("bin/main.exe", "old");
  Stamp(exe, 0);
  // The archive is five seconds newer than the old executable, which forces the link that then
  // fails. The script writes a partial file before it exits, so the last check covers both the old
  // executable and the partial one.
  Stamp(archive_, 5);
  Host::Set_Env("RECLINK_FAIL", "1");
  const std::string out = Link([] {
    Veriroz::Append_Main("main.c");
    Options::Continue_On_Error = Options::Quiet_Flag = true;
  });
  EXPECT_EQ(out, "*** ERROR: could not link main.c\n");
  EXPECT_FALSE(std::filesystem::exists(exe));
}

// The project files name their directories in lower case; the disk spells them with
// capitals. The tools get the disk's spelling, the traces and messages the folded one.
TEST_F(Link_Test, PathsAreHandedOnAsTheDiskSpellsThem) {
  tree_.Write_File("Src/Main.c", "int x;\n");
  tree_.Write_File("Obj/libmixed.", "archive");
  tree_.Write_File("Bin/.keep", "");
  tree_.Write_File("Mixed.vok",
                   "project Mixed is\n   for Languages use (\"c\");\n"
                   "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
                   "   for Exec_Dir use \"bin\";\n   for Main use (\"main.c\");\n"
                   "   package Ide is for Compiler_Command (\"c\") use \"reclink\"; end Ide;\n"
                   "end Mixed;\n");
  // The file is asked for as "mixed.vok" but lies on disk as "Mixed.vok", and the tool must be
  // handed the second spelling.
  Read("mixed.vok");
  Makevok::Global_Archive_Exists = true;
  Options::Quiet_Flag = true;
  Makevok::Run_Ada_Builder(false);
  EXPECT_EQ(Runs_In(Zelkmake_Log()),
            (std::vector<Logged_Run>{
                {"", In_Tree(Arguments{"-P", "$R/Mixed.vok", "-q", "-largs", "$R/Obj/libmixed."})}}));
  Makevok::Link_Mains();
  // The folders have the capitals of the disk, but main.exe and main.o are in lower case: they
  // take their names from "main.c" in the project, not from the source file Main.c. Neither has to
  // exist, since the script does not look at its inputs.
  EXPECT_EQ(Runs_In(Linker_Log()),
            (std::vector<Logged_Run>{{"reclink", In_Tree(Arguments{"-o", "$R/Bin/main.exe",
                                                                   "$R/Obj/main.o",
                                                                   "$R/Obj/libmixed."})}}));
}

TEST_F(Foreign_Link_Test, TheLinkerIsTheCxxDriverWhenTheRootUsesCxx) {
  Write_Root("(\"main.c\")", "c\", \"c++");
  // With this source the root really uses C++. The main is still a C file, so the choice of linker
  // follows the languages of the root and not that of the main.
  tree_.Write_File("src/helper.cpp", "int y;\n");
  Link([] { Options::Quiet_Flag = true; });
  EXPECT_EQ(Runs_In(Linker_Log()),
            (std::vector<Logged_Run>{Link_Of("$R/bin/main.exe", "main", "reclink_cxx")}));
}

TEST_F(Foreign_Link_Test, MainsThatCannotBeLinked) {
  struct Case {
    const char* What;
    std::string Mains;
    std::function<void()> Set;
    std::string Output;
  };
  const Case cases[] = {
      {"not a source of the root", "(\"main.c\")",
       [] {
         Veriroz::Append_Main("other.c");
         // Keeps the error from ending the process, so that its message can be read from standard
         // output.
         Options::Continue_On_Error = true;
       },
       "*** ERROR: other.c is not a source of project prog\n"},
      {"no main at all", "()", [] { Options::Verbose_Flag = true; }, "No main to link\n"},
      {"only an empty main", "(\"\")", [] { Options::Verbose_Flag = true; }, "No main to link\n"},
  };
  for (const Case& c : cases) {
    Start_Up::Start_Run(Makevok::Project_Store);
    Write_Root(c.Mains, "c");
    const std::string out = Link(c.Set);
    EXPECT_TRUE(out.starts_with(c.Output)) << c.What << ": " << out;
  }
  EXPECT_FALSE(std::filesystem::exists(Linker_Log()));
}

TEST_F(Foreign_Link_Test, FatalStopsBeforeAnyLink) {
  struct Case {
    std::string Mains;
    std::string Languages;
    std::string Message;
  };
  const Case cases[] = {
      {"(\"main.c\", \"tool.c\")", "c", ": cannot specify an executable name for several mains\n"},
      {"(\"main.c\")", "c++", ": project \"prog\" has no sources, so no main can be linked\n"},
  };
  for (const Case& c : cases) {
    Start_Up::Start_Run(Makevok::Project_Store);
    Write_Root(c.Mains, c.Languages);
    // A project of C++ alone must be left with no source at all. The C files go for good, so this
    // row has to come after the one that links from them.
    if (c.Languages == "c++") {
      for (const char* source : {"main", "tool", "util"}) {
        std::filesystem::remove(root_ + "/src/" + source + ".c");
      }
    }
    Read_Root();
    Makevok::Output_File_Name = "app";
    // Only the first row asks for an executable name; the second must stop for its lack of sources
    // and nothing else.
    if (c.Languages == "c++") Makevok::Output_File_Name.reset();
    const Test_Support::Child_Outcome stopped = Run_In_Child([] { Makevok::Link_Mains(); });
    EXPECT_EQ(stopped.Status, 4);
    EXPECT_TRUE(stopped.Err.ends_with(c.Message)) << stopped.Err;
    // Read_Root left the current directory at obj, and the next row reads its project file by a
    // relative name.
    std::filesystem::current_path(root_);
  }
  EXPECT_FALSE(std::filesystem::exists(Linker_Log()));
}

// ---------------------------------------------------------------------------------------
// Roots with Ada: the links go through the Ada make tool

class Ada_Root_Link_Test : public Link_Test {
 protected:
  void SetUp() override {
    Link_Test::SetUp();
    Write_Ada_Main();
  }
  // Languages carries its own quotes here. The mains are the same for each root: an Ada one, an
  // empty name and a C one.
  void Write_Root(const std::string& Languages) {
    tree_.Write_File("mixed.vok",
                     "project Mixed is\n   for Languages use (" + Languages + ");\n"
                     "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
                     "   for Main use (\"main.adb\", \"\", \"tool.c\");\nend Mixed;\n");
  }
  std::vector<Logged_Run> Link(bool Cxx_Used) {
    Read("mixed.vok");
    Makevok::Global_Archive_Exists = true;
    // Set by hand after the load, so a test can claim that C++ is used somewhere without having
    // any C++ source.
    Makevok::Cxx_Used = Cxx_Used;
    Options::Quiet_Flag = true;
    std::filesystem::current_path(root_ + "/obj");
    Makevok::Link_Mains();
    std::filesystem::current_path(root_);
    return Runs_In(Zelkmake_Log());
  }
  // The part that ends each expected vector: Link always sets Quiet_Flag and the global archive,
  // hence "-q" and the "-largs" section. The arguments for a single link come before it.
  Arguments Tail() const { return In_Tree(Arguments{"-P", "$R/mixed.vok", "-q", "-largs", "$R/obj/libmixed."}); }
  static Arguments Join(Arguments A, const Arguments& B) {
    A.insert(A.end(), B.begin(), B.end());
    return A;
  }
};

// Each main that is a non-Ada source of the root has a run of its own with "-B" and its
// object; the Ada mains follow in one run. The C++ link driver is passed for the non-Ada
// mains when any project uses C++, for the Ada mains only when the root itself does.
TEST_F(Ada_Root_Link_Test, AMixedRootLinksItsNonAdaMainsOneByOne) {
  tree_.Write_File("src/tool.c", "int x;\n");
  Write_Root("\"ada\", \"c\"");
  // The object is named "tool.o" without a folder because Link stands in obj when it starts the
  // links. "-margs" closes the linker section, so that the "-P" after it is read as a switch of
  // the make tool again.
  EXPECT_EQ(Link(false),
            (std::vector<Logged_Run>{
                {"", Join({"-o", "tool.exe", "-B", "-largs", "tool.o", "-margs"}, Tail())},
                {"", Join({"main.adb"}, Tail())}}));
  // Both calls write to the same log, so the first call's two runs must go before the second is
  // compared.
  std::filesystem::remove(Zelkmake_Log());
  Start_Up::Start_Run(Makevok::Project_Store);
  EXPECT_EQ(Link(true),
            (std::vector<Logged_Run>{
                {"", Join({"-o", "tool.exe", "-B", "-largs", "tool.o", "--LINK=k++", "-margs"},
                          Tail())},
                {"", Join({"main.adb"}, Tail())}}));
}

// A root with Ada and no other sources: one run; the attribute's mains are the tool's to
// find, so they are not passed.
TEST_F(Ada_Root_Link_Test, AnAdaRootLinksThroughOneRun) {
  Write_Root("\"ada\"");
  // No C++ language is named in this root, yet the C++ driver is expected, because Cxx_Used is
  // true; in the mixed root above, the same setting left the Ada run without it.
  EXPECT_EQ(Link(true), (std::vector<Logged_Run>{
                            {"", Join({"-largs", "--LINK=k++", "-margs"}, Tail())}}));
}

}  // namespace
