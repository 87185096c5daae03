// The links of the mains and the runs of the Ada make tool, as a user meets them through
// the built program: C and C++ mains linked, found up to date, linked again after their
// archive changed, "-o", a failing link, and the argument vectors that the Ada make tool
// receives for each kind of root project.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_harness.hpp"
#include "support/fixture_files.hpp"

namespace {

using Cli::Cli_Tree;
using Cli::Run_Result;
using Test_Support::Replace_All;
using Arguments = std::vector<std::string>;

// A C program: main.c calls a helper of util.c.
const std::vector<Cli::Tree_File> C_Program = {
    {"prog.vok",
     "project Prog is\n   for Languages use (\"c\");\n   for Source_Dirs use (\"src\");\n"
     "   for Object_Dir use \"obj\";\n   for Main use (\"main.c\");\nend Prog;\n"},
    {"src/main.c",
     "#include <stdio.h>\nint helper(void);\nint main(void) { printf(\"%d\\n\", helper()); "
     "return 0; }\n"},
    {"src/util.c", "int helper(void) { return 42; }\n"},
    {"obj/.keep", ""},
};

// The arguments that each run of the Ada make tool received, from its log.
std::vector<Arguments> Zelkmake_Runs(const Cli_Tree& Tree) {
  // Each line that reads exactly "run" opens a new vector, and the "arg " lines after it fill that
  // vector, so a log without a "run" line gives an empty list.
  std::vector<Arguments> runs;
  std::istringstream in(Tree.Read("zelkmake.log"));
  std::string line;
  while (std::getline(in, line)) {
    if (line == "run") runs.emplace_back();
    // The test on runs guards back(), which needs a non-empty vector: an "arg " line ahead of the
    // first "run" is dropped. Cutting the four characters of "arg " keeps blanks inside an
    // argument, and a bare "arg " still counts as an empty argument.
    if (line.rfind("arg ", 0) == 0 && !runs.empty()) runs.back().push_back(line.substr(4));
  }
  return runs;
}

// The lines of Text.
std::vector<std::string> Lines_Of(const std::string& Text) {
  // A last line without a newline is still returned, and empty text gives no lines at all.
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Compares whole lines, so an expected command also fails to match when the program wrote further
// arguments after it. The link tests rely on this to pin down the end of a command.
bool Has_Line(const std::string& Text, const std::string& Line) {
  for (const std::string& line : Lines_Of(Text)) {
    if (line == Line) return true;
  }
  return false;
}

// Makes the object and dependency file of the source Base older than a source written now.
void Age_Object(const Cli_Tree& Tree, const std::string& Base) {
  // Base is the file name without directory or extension: "util" stands for obj/util.o and
  // obj/util.d. Other objects keep their stamps, so a test can make one source stale and leave the
  // rest current.
  Tree.Set_Age("obj/" + Base + ".o", 60);
  Tree.Set_Age("obj/" + Base + ".d", 60);
}

TEST(Links, ACMainIsLinkedThenUpToDateThenLinkedAgainAfterItsArchiveChanged) {
  const Cli_Tree tree;
  tree.Write_Files(C_Program);
  const std::string r = tree.Root();
  const Run_Result first = tree.Run({"-P", "prog.vok"});
  ASSERT_EQ(first.Status, 0) << first.Out << first.Err;
  EXPECT_TRUE(Has_Line(first.Out, "kcc -o " + r + "/obj/main.exe " + r + "/obj/main.o"))
      << first.Out;
  EXPECT_EQ(tree.Program_Output("obj/main.exe"), "42\n");

  const Run_Result again = tree.Run({"-P", "prog.vok"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Out, "zizerav: \"main.exe\" up to date\n");
  EXPECT_EQ(again.Err, "");

  // An archive newer than the executable by more than the stamps' tolerance has the main
  // linked again.
  tree.Set_Age("obj/main.exe", 60);
  const Run_Result older = tree.Run({"-P", "prog.vok", "-v"});
  EXPECT_EQ(older.Status, 0) << older.Err;
  EXPECT_NE(older.Out.find("   Checking executable main.exe\n      -> " + r +
                           "/obj/libprog. has time stamp later than executable\n"),
            std::string::npos)
      << older.Out;
  EXPECT_TRUE(Has_Line(older.Out, std::string(ZIZERAV_ADAPTERS_DIR) + "/kcc -o " + r +
                                       "/obj/main.exe " + r + "/obj/main.o " + r +
                                       "/obj/libprog."))
      << older.Out;

  // A changed helper is compiled and archived again, and the main linked with it.
  Age_Object(tree, "util");
  tree.Write_File("src/util.c", "int helper(void) { return 7; }\n");
  const Run_Result changed = tree.Run({"-P", "prog.vok"});
  EXPECT_EQ(changed.Status, 0) << changed.Err;
  EXPECT_EQ(tree.Program_Output("obj/main.exe"), "7\n");
}

TEST(Links, ACxxRootLinksWithTheCxxDriver) {
  const Cli_Tree tree;
  tree.Write_Files({
      {"prog.vok",
       "project Prog is\n   for Languages use (\"c\", \"c++\");\n"
       "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
       "   for Exec_Dir use \".\";\n   for Main use (\"main.c\");\nend Prog;\n"},
      {"src/main.c",
       "#include <stdio.h>\nconst char *word(void);\nint main(void) { puts(word()); return 0; }\n"},
      {"src/word.cpp",
       "#include <string>\nstatic std::string text = \"linked\";\n"
       "extern \"C\" const char *word() { return text.c_str(); }\n"},
      {"obj/.keep", ""},
  });
  const Run_Result result = tree.Run({"-P", "prog.vok"});
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_TRUE(Has_Line(result.Out, "k++ -o " + tree.Root() + "/main.exe " + tree.Root() +
                                       "/obj/main.o"))
      << result.Out;
  EXPECT_EQ(tree.Program_Output("main.exe"), "linked\n");
}

// A C root whose imported project has C++ sources: their objects come in through the
// global archive and need the C++ driver's run-time library.
TEST(Links, ACRootImportingCxxLinksWithTheCxxDriver) {
  const Cli_Tree tree;
  tree.Write_Files({
      {"prog.vok",
       "with \"words/words\";\nproject Prog is\n   for Languages use (\"c\");\n"
       "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
       "   for Main use (\"main.c\");\nend Prog;\n"},
      {"src/main.c",
       "#include <stdio.h>\nconst char *word(void);\nint main(void) { puts(word()); return 0; }\n"},
      {"obj/.keep", ""},
      {"words/words.vok",
       "project Words is\n   for Languages use (\"c++\");\n   for Source_Dirs use (\"src\");\n"
       "   for Object_Dir use \"obj\";\nend Words;\n"},
      {"words/src/word.cpp",
       "#include <string>\nstatic std::string text = \"imported\";\n"
       "extern \"C\" const char *word() { return text.c_str(); }\n"},
      {"words/obj/.keep", ""},
  });
  const Run_Result result = tree.Run({"-P", "prog.vok"});
  ASSERT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_TRUE(Has_Line(result.Out, "k++ -o " + tree.Root() + "/obj/main.exe " + tree.Root() +
                                       "/obj/main.o"))
      << result.Out;
  EXPECT_EQ(tree.Program_Output("obj/main.exe"), "imported\n");
}

// "-o" names the executable as given, in the exec directory when it is relative.
TEST(Links, TheOutputNameIsTheExecutable) {
  const Cli_Tree tree;
  tree.Write_Files(C_Program);
  const Run_Result first = tree.Run({"-P", "prog.vok", "main.c", "-o", "app"});
  ASSERT_EQ(first.Status, 0) << first.Out << first.Err;
  EXPECT_EQ(tree.Program_Output("obj/app"), "42\n");
  EXPECT_FALSE(tree.Exists("obj/main.exe"));
  const Run_Result again = tree.Run({"-P", "prog.vok", "main.c", "-o", "app"});
  EXPECT_EQ(again.Out, "zizerav: \"app\" up to date\n");

  const Run_Result several = tree.Run({"-P", "prog.vok", "main.c", "util.c", "-o", "app"});
  EXPECT_EQ(several.Status, 4);
  EXPECT_EQ(several.Err, "zizerav: cannot specify an executable name for several mains\n");
}

// A link that fails leaves no executable that a later run could take as up to date.
TEST(Links, AFailedLinkIsReportedAndLeavesNoExecutable) {
  const Cli_Tree tree;
  tree.Write_Files(C_Program);
  // This link must succeed first, so that there is an old executable which the failing link could
  // leave behind.
  ASSERT_EQ(tree.Run({"-P", "prog.vok"}).Status, 0);
  Age_Object(tree, "util");
  // The new util.c is valid C but no longer defines helper(), so it compiles and the failure comes
  // from the link, where main.o still refers to helper().
  tree.Write_File("src/util.c", "int other(void) { return 1; }\n");
  const Run_Result failed = tree.Run({"-P", "prog.vok", "-q"});
  EXPECT_EQ(failed.Status, 4);
  // Just the end of the text is compared, since messages of the linker may come before the
  // program's own line.
  EXPECT_TRUE(failed.Err.ends_with("zizerav: could not link main.c\n")) << failed.Err;
  EXPECT_FALSE(tree.Exists("obj/main.exe"));

  // Nothing changed since the failed run, so the sources are not what brings the main back; the
  // absent executable is.
  const Run_Result still = tree.Run({"-P", "prog.vok", "-q"});
  EXPECT_EQ(still.Status, 4) << "the main is linked again, and fails again";
}

// An old executable that is a link, to a file elsewhere or to nothing, is replaced by
// the link's output; nothing is written through it.
TEST(Links, AnExecutableThatIsALinkIsReplacedNotWrittenThrough) {
  const Cli_Tree tree;
  const Cli_Tree elsewhere;
  tree.Write_Files(C_Program);
  elsewhere.Write_File("kept", "not an executable\n");
  for (const char* target : {"kept", "none"}) {
    SCOPED_TRACE(target);
    std::filesystem::remove(tree.Path("obj/main.exe"));
    std::filesystem::create_symlink(elsewhere.Path(target), tree.Path("obj/main.exe"));
    const Run_Result result = tree.Run({"-P", "prog.vok", "-f", "-q"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(std::filesystem::is_symlink(tree.Path("obj/main.exe")));
    EXPECT_TRUE(tree.Exists("obj/main.exe"));
    EXPECT_EQ(elsewhere.Read("kept"), "not an executable\n");
    EXPECT_FALSE(elsewhere.Exists("none"));
  }
}

// Under "-k" every main is tried; the run ends with the count of the phase.
TEST(Links, FailedLinksAreCountedUnderKeepGoing) {
  // Both mains call missing(), which is declared but not defined: each compiles, and each fails
  // when linked.
  const Cli_Tree tree;
  tree.Write_Files({
      {"prog.vok",
       "project Prog is\n   for Languages use (\"c\");\n   for Source_Dirs use (\"src\");\n"
       "   for Object_Dir use \"obj\";\n   for Main use (\"one.c\", \"two.c\");\nend Prog;\n"},
      {"src/one.c", "int missing(void);\nint main(void) { return missing(); }\n"},
      {"src/two.c", "int missing(void);\nint main(void) { return missing(); }\n"},
      {"obj/.keep", ""},
  });
  const Run_Result result = tree.Run({"-P", "prog.vok", "-q", "-k"});
  EXPECT_EQ(result.Status, 4);
  // With "-k" the failures appear on standard output as "*** ERROR:" lines, one for each main,
  // while the total goes to standard error. Without "-k" the single failure is on standard error
  // with the program's prefix.
  EXPECT_TRUE(Has_Line(result.Out, "*** ERROR: could not link one.c")) << result.Out;
  EXPECT_TRUE(Has_Line(result.Out, "*** ERROR: could not link two.c")) << result.Out;
  EXPECT_TRUE(result.Err.ends_with("zizerav: Total of 2 linking errors\n")) << result.Err;
  EXPECT_FALSE(tree.Exists("obj/one.exe"));
}

// Each case appends its arguments to a quiet build of the C program. other.c is not in that tree,
// and the message gives the project name in lower case although the file declares it as Prog.
TEST(Links, MainsThatCannotBeLinked) {
  struct Case {
    Arguments Extra;
    std::string Err;
  };
  const Case cases[] = {
      {{"other.c"}, "zizerav: other.c is not a source of project prog\n"},
  };
  for (const Case& c : cases) {
    const Cli_Tree tree;
    tree.Write_Files(C_Program);
    Arguments arguments = {"-P", "prog.vok", "-q"};
    arguments.insert(arguments.end(), c.Extra.begin(), c.Extra.end());
    const Run_Result result = tree.Run(arguments);
    EXPECT_EQ(result.Status, 4);
    EXPECT_EQ(result.Err, c.Err);
  }
}

// An executable named like a file of the build (a source, an object, a dependency file,
// an Ada source, a project file, the archive or its dependency file, in any letter case)
// is refused before anything is deleted or linked: the file stays as it was, and the next
// run without that name links as usual.
TEST(Links, AnExecutableNamedLikeAFileOfTheBuildIsRefused) {
  // The program with an imported Ada project of one source.
  const std::vector<Cli::Tree_File> with_ada = {
      {"prog.vok",
       "with \"ada/ada_part.vok\";\nproject Prog is\n   for Languages use (\"c\");\n"
       "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
       "   for Main use (\"main.c\");\nend Prog;\n"},
      {"ada/ada_part.vok", "project Ada_Part is\nend Ada_Part;\n"},
      {"ada/pkg.ads", "package Pkg is\nend Pkg;\n"},
  };
  struct Case {
    std::string Output;
    std::string Named;  // the file of the tree that the name stands for
    bool With_Ada = false;
  };
  const Case cases[] = {
      {"../src/main.c", "src/main.c"}, {"../SRC/Util.C", "src/util.c"},
      {"../prog.vok", "prog.vok"},     {"util.o", "obj/util.o"},
      {"main.d", "obj/main.d"},        {"libprog.", "obj/libprog."},
      {"LibProg.Deps", "obj/libprog.deps"},
      {"../ada/pkg.ads", "ada/pkg.ads", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Output);
    const Cli_Tree tree;
    tree.Write_Files(C_Program);
    if (c.With_Ada) tree.Write_Files(with_ada);
    ASSERT_EQ(tree.Run({"-P", "prog.vok", "-q"}).Status, 0);
    const std::string before = tree.Read(c.Named);
    const Run_Result refused = tree.Run({"-P", "prog.vok", "-q", "-o", c.Output});
    EXPECT_EQ(refused.Status, 4);
    EXPECT_EQ(refused.Err, "zizerav: cannot link main.c into " + tree.Path(c.Named) +
                               ", a file of the project tree\n");
    EXPECT_EQ(tree.Read(c.Named), before);
    const Run_Result next = tree.Run({"-P", "prog.vok", "-q"});
    EXPECT_EQ(next.Status, 0) << next.Err;
    EXPECT_EQ(tree.Program_Output("obj/main.exe"), "42\n");
  }
}

// Under "-k" a main that cannot be linked is counted, and the run does not go on to call
// its executable up to date.
TEST(Links, ARefusedMainIsNotCalledUpToDateUnderKeepGoing) {
  const Arguments cases[] = {{"other.c"}, {"main.c", "-o", "../src/util.c"}};
  for (const Arguments& extra : cases) {
    SCOPED_TRACE(extra.back());
    const Cli_Tree tree;
    tree.Write_Files(C_Program);
    ASSERT_EQ(tree.Run({"-P", "prog.vok", "-q"}).Status, 0);
    Arguments arguments = {"-P", "prog.vok", "-k"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    const Run_Result result = tree.Run(arguments);
    EXPECT_EQ(result.Status, 4);
    EXPECT_EQ(result.Out.find("up to date"), std::string::npos) << result.Out;
    EXPECT_EQ(result.Err, "zizerav: One linking error\n");
  }
}

// ---------------------------------------------------------------------------------------
// The Ada make tool

const std::vector<Cli::Tree_File> Ada_Program = {
    {"hello.vok",
     "project Hello is\n   for Languages use (\"ada\");\n   for Source_Dirs use (\"src\");\n"
     "   for Object_Dir use \"obj\";\n   for Main use (\"hello.adb\");\nend Hello;\n"},
    {"src/hello.adb", "procedure Hello is\nbegin\n   null;\nend Hello;\n"},
    {"src/tool.adb", "procedure Tool is\nbegin\n   null;\nend Tool;\n"},
    {"obj/.keep", ""},
};

// The C main stands after the Ada main in the list, but the expected runs further down link it
// first.
const std::vector<Cli::Tree_File> Mixed_Program = {
    {"mixed.vok",
     "project Mixed is\n   for Languages use (\"ada\", \"c\");\n"
     "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
     "   for Main use (\"hello.adb\", \"\", \"tool.c\");\nend Mixed;\n"},
    {"src/hello.adb", "procedure Hello is\nbegin\n   null;\nend Hello;\n"},
    {"src/tool.c", "int main(void) { return 0; }\n"},
    {"obj/.keep", ""},
};

// Compares the exact arguments and their order for each invocation of the tool. An empty Runs
// means that the tool must not be started, which is what "-c" without a name expects.
TEST(Ada_Make_Tool, TheVectorOfEachKindOfRun) {
  struct Case {
    const char* What;
    const std::vector<Cli::Tree_File>* Files;
    Arguments Command_Line;
    std::vector<Arguments> Runs;  // "$R" stands for the tree's root
  };
  // The expected vectors have an order of their own: "-f -k -d" on the command line arrives as "-d
  // -k -f", and the project file is passed with its full path. A unique compile starts with "-u"
  // and the source, gains "-c" and has no "-largs". The mixed root names hello.adb itself and
  // passes its archive after "-largs", whereas the pure Ada root leaves its main to the tool.
  const Case cases[] = {
      {"an Ada root: its attribute's mains are the tool's to find", &Ada_Program,
       {"-P", "hello.vok", "-Xmode=debug", "-q"},
       {{"-P", "$R/hello.vok", "-Xmode=debug", "-q", "-largs"}}},
      {"mains of the command line, -o, the mode switches, -cargs and -largs", &Ada_Program,
       {"-P", "hello.vok", "tool.adb", "-o", "app", "-f", "-k", "-d", "-q", "-vP1", "-cargs",
        "-zap", "-largs", "-lgreet"},
       {{"-P", "$R/hello.vok", "tool.adb", "-o", "app", "-d", "-k", "-f", "-q", "-vP1",
         "-cargs", "-zap", "-largs", "-lgreet"}}},
      {"unique compile with -u", &Ada_Program, {"-P", "hello.vok", "-u", "tool.adb", "-q"},
       {{"-u", "tool.adb", "-P", "$R/hello.vok", "-c", "-q"}}},
      {"unique compile with -c and a name", &Ada_Program,
       {"-P", "hello.vok", "-c", "tool.adb", "-q"},
       {{"-u", "tool.adb", "-P", "$R/hello.vok", "-c", "-q"}}},
      {"-c alone: no link, no run", &Ada_Program, {"-P", "hello.vok", "-c", "-q"}, {}},
      {"a mixed root: the non-Ada main with -B and its object, then the Ada mains",
       &Mixed_Program,
       {"-P", "mixed.vok", "-q"},
       {{"-o", "tool.exe", "-B", "-largs", "tool.o", "-margs", "-P", "$R/mixed.vok", "-q",
         "-largs", "$R/obj/libmixed."},
        {"hello.adb", "-P", "$R/mixed.vok", "-q", "-largs", "$R/obj/libmixed."}}},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case keeps the log free of runs from earlier cases.
    const Cli_Tree tree;
    tree.Write_Files(*c.Files);
    const Run_Result result = tree.Run(c.Command_Line);
    EXPECT_EQ(result.Status, 0) << c.What << ": " << result.Out << result.Err;
    std::vector<Arguments> expected;
    for (const Arguments& run : c.Runs) {
      Arguments args;
      // The table is built before any tree exists, so the root's path can only be filled in here.
      for (const std::string& arg : run) args.push_back(Replace_All(arg, "$R", tree.Root()));
      expected.push_back(args);
    }
    EXPECT_EQ(Zelkmake_Runs(tree), expected) << c.What;
  }
}

// ZELKMAKE_STATUS makes the tool report failure. Both runs end with status 4, but "-k" moves the
// message to standard output and adds a total, in which the failed invocation counts as a linking
// error. A total of one is worded "One linking error", in contrast to "Total of 2 linking errors".
TEST(Ada_Make_Tool, AFailingToolEndsTheRun) {
  const Cli_Tree tree;
  tree.Write_Files(Ada_Program);
  const Run_Result result = tree.Run({"-P", "hello.vok", "-q"}, "", {{"ZELKMAKE_STATUS", "1"}});
  EXPECT_EQ(result.Status, 4);
  EXPECT_EQ(result.Err, "zizerav: invocation of zelkmake failed\n");
  const Run_Result counted =
      tree.Run({"-P", "hello.vok", "-q", "-k"}, "", {{"ZELKMAKE_STATUS", "1"}});
  EXPECT_EQ(counted.Status, 4);
  EXPECT_EQ(counted.Out, "*** ERROR: invocation of zelkmake failed\n");
  EXPECT_EQ(counted.Err, "zizerav: One linking error\n");
}

}  // namespace
