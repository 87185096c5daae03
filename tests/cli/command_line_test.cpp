// The command line as a user meets it: the usage text, the switches that are refused, the
// two modes, and the messages of a run that cannot go on, through the built program.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/cli_harness.hpp"

namespace {

using Cli::Cli_Tree;
using Cli::Run_Result;

// Compared character by character, as is Usage_Text, so a change of version, spacing or line
// breaks in the program has to be repeated here.
const std::string Banner = "\nZIZERAV 4.1.2 Copyright (C) 2026 the zizerav developers\n";

const std::string Usage_Text =
    "Usage: zizerav -P<project file> [opts]  [name] {[-cargs:lang opts] [-cargs:lang opts] "
    "[-cargs:lang opts] [-cargs:lang opts] [-cargs:lang opts] [-largs opts] [-gargs opts]}\n"
    "\n"
    "  name is zero or more file names\n"
    "\n"
    "zizerav switches:\n"
    "  -c       Compile only\n"
    "  -f       Force recompilations\n"
    "  -k       Keep going after compilation errors\n"
    "  -o name  Choose an alternate executable name\n"
    "  -Pproj   Use ZELK Project File proj\n"
    "  -q       Be quiet/terse\n"
    "  -u       Unique compilation. Only compile the given files\n"
    "  -v       Verbose output\n"
    "  -vPx     Specify verbosity when parsing Project Files\n"
    "  -Xnm=val Specify an external reference for Project Files\n"
    "\n"
    "  -cargs opts     opts are passed to the Ada compiler\n"
    "  -cargs:<lang> opts\n"
    "     opts are passed to the compiler for language < lang > \n"
    "  -largs opts    opts are passed to the linker\n"
    "  -gargs opts    opts directly interpreted by vokmake\n"
    "\n";

// A C project with its sources in src/ and its objects in obj/.
const char C_Project[] =
    "project Root is\n"
    "   for Languages use (\"c\");\n"
    "   for Source_Dirs use (\"src\");\n"
    "   for Object_Dir use \"obj\";\n"
    "end Root;\n";

// Each source defines one function named after its first letter: "a.c" holds int f_a(void) {
// return 0; }. With no Sources, src/ still exists but is empty, which gives a valid project with
// nothing to compile.
void Write_C_Tree(const Cli_Tree& Tree, const std::vector<std::string_view>& Sources) {
  Tree.Write_Files({{"root.vok", C_Project}});
  Tree.Make_Dir("obj");
  Tree.Make_Dir("src");
  for (const std::string_view source : Sources) {
    Tree.Write_File("src/" + std::string(source), "int f_" + std::string(source.substr(0, 1)) +
                                                      "(void) { return 0; }\n");
  }
}

TEST(Usage, WithoutAProjectFileTheUsageTextEndsTheRunWell) {
  const Cli_Tree tree;
  // Repeated switches must not repeat the text: the exact comparison below allows one banner and
  // one usage text, whatever the number of "-h" and "-v".
  const std::vector<std::vector<std::string>> command_lines = {
      {}, {"-h"}, {"-h", "-h"}, {"-v", "-v"}, {"-v", "-h", "-v"}, {"", "-h", ""}};
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Run_Result result = tree.Run(arguments);
    EXPECT_EQ(result.Status, 0);
    EXPECT_EQ(result.Out, Banner + Usage_Text);
    EXPECT_EQ(result.Err, "");
  }
}

TEST(Usage, TheBannerComesOnceBeforeTheRun) {
  Cli_Tree tree;
  Write_C_Tree(tree, {});
  const Run_Result result = tree.Run({"-v", "-Proot.vok", "-v", "-h"});
  EXPECT_EQ(result.Status, 0) << result.Err;
  // Position 0 pins the order: banner, usage text, then the first line about the project. Here
  // "-h" adds the usage text but does not end the run, because a project is given.
  EXPECT_EQ(result.Out.find(Banner + Usage_Text + "\nParsing Project File \"root.vok\".\n"), 0u)
      << result.Out;
  // The banner starts with a newline, so its own "ZIZERAV" stands at position 1. A search from 2
  // skips that one and finds only a repeated banner; the usage text spells the name in lower case
  // and does not match.
  EXPECT_EQ(result.Out.find("ZIZERAV", 2), std::string::npos);
  EXPECT_NE(result.Out.find("\nParsing of Project File \"root.vok\" is finished.\n"),
            std::string::npos);
}

TEST(Bad_Command_Line, EachStopsWithItsMessageAndStatusFour) {
  struct Case {
    std::vector<std::string> Arguments;
    std::string Message;
  };
  const std::string P_Missing = "project file name missing after -P";
  const std::string O_Missing = "output file name missing after -o";
  const std::string Two_Projects = "cannot have several project files specified";
  const std::string Illegal = "illegal option \"";
  // Some rows fix which message wins when two could apply. "-Pa.vok" followed by a bare "-P"
  // reports several projects, not a missing name, and "-x" before "-P" reports the first bad
  // switch. A switch is not taken as a name, so "-o" followed by "-c" lacks its file name.
  // "-gargs" hands the arguments back to the driver, which then refuses "-z".
  const std::vector<Case> cases = {
      {{"-P"}, P_Missing},
      {{"-P", "-v"}, P_Missing},
      {{"-P", ""}, P_Missing},
      {{"-Pa.vok", "-Pb.vok"}, Two_Projects},
      {{"-P", "a.vok", "-P", "b.vok"}, Two_Projects},
      {{"-Pa.vok", "-P"}, Two_Projects},
      {{"-o"}, O_Missing},
      {{"-o", "-c"}, O_Missing},
      {{"-o", "a", "-o", "b"}, "cannot specify several -o switches"},
      {{"-largs", "-lm", "-o", "a"}, "switch -o not allowed within a -largs. Use -o directly."},
      {{"-cargs", "-largs", "-o"}, "switch -o not allowed within a -largs. Use -o directly."},
      {{"-x"}, Illegal + "-x\""},
      {{"-C"}, Illegal + "-C\""},
      {{"-"}, Illegal + "-\""},
      {{"-cargs:"}, Illegal + "-cargs:\""},
      {{"-vP"}, Illegal + "-vP\""},
      {{"-vP3"}, Illegal + "-vP3\""},
      {{"-vP10"}, Illegal + "-vP10\""},
      {{"-X"}, Illegal + "-X\""},
      {{"-Xa="}, Illegal + "-Xa=\""},
      {{"-X=ab"}, Illegal + "-X=ab\""},
      {{"-Xab="}, Illegal + "-Xab=\""},
      {{"-Xabc"}, Illegal + "-Xabc\""},
      {{"-X\"a=b"}, Illegal + "-X\"a=b\""},
      {{"-X\"=b\""}, Illegal + "-X\"=b\"\""},
      {{"-x", "-P"}, Illegal + "-x\""},
      {{"-gargs", "-z", "-Pa.vok"}, Illegal + "-z\""},
  };
  // The tree stays empty, so a.vok and b.vok do not exist. The expected messages are about the
  // command line alone, which shows that it is judged before a project file is looked for.
  const Cli_Tree tree;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    const Run_Result result = tree.Run(c.Arguments);
    EXPECT_EQ(result.Status, 4);
    EXPECT_EQ(result.Err, "zizerav: " + c.Message + "\n");
    EXPECT_EQ(result.Out, "");
  }
}

// What follows "-P" is a file name; after "-largs" and "-cargs" every argument belongs to
// that tool until "-gargs", so none of these is refused.
TEST(Bad_Command_Line, SectionsTakeWhatTheDriverWouldRefuse) {
  Cli_Tree tree;
  Write_C_Tree(tree, {});
  // Only the status and standard error are checked. A row whose "-Proot.vok" falls inside a
  // "-cargs" section therefore also passes when the run ends with the usage text, which gives
  // status 0 as well.
  const std::vector<std::vector<std::string>> command_lines = {
      {"-Proot.vok", "-largs", "-x", "-gargs", "-o", "a.exe"},
      {"-cargs", "-P", "-X", "-o", "-Proot.vok"},
      {"-cargs:c", "-z", "main.c", "-gargs", "-Proot.vok"},
      {"-cargs:FROB", "-z", "-cargs:Frob", "-y", "-Proot.vok"},
      {"-P", "root.vok", "-o", "a.exe", "-c"},
  };
  for (const std::vector<std::string>& arguments : command_lines) {
    SCOPED_TRACE(testing::PrintToString(arguments));
    const Run_Result result = tree.Run(arguments);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, "");
  }
}

TEST(External_Switches, AcceptedFormsBindTheReference) {
  Cli_Tree tree;
  // The default "nowhere" names a directory that is not created, so the run can succeed only when
  // a switch really binds SRC to one of the directories made below.
  tree.Write_Files({{"root.vok",
                     "project Root is\n"
                     "   for Languages use (\"c\");\n"
                     "   for Source_Dirs use (external (\"SRC\", \"nowhere\"));\n"
                     "end Root;\n"}});
  tree.Make_Dir("src");
  tree.Make_Dir("a=b");
  tree.Make_Dir("quoted");
  // The name ends at the first equals sign: "-XSRC=a=b" binds SRC to "a=b", hence the directory of
  // that name. Quotes around the whole pair are dropped. "-XOTHER=src" is well formed but leaves
  // SRC at its default, so the run fails with 4.
  const std::vector<std::pair<std::string, int>> cases = {
      {"-XSRC=src", 0},
      {"-X\"SRC=quoted\"", 0},
      {"-XSRC=a=b", 0},
      {"-XOTHER=src", 4},
  };
  for (const auto& [switch_text, status] : cases) {
    SCOPED_TRACE(switch_text);
    const Run_Result result = tree.Run({"-Proot.vok", switch_text});
    EXPECT_EQ(result.Status, status) << result.Err;
    if (status == 0) {
      EXPECT_EQ(result.Err, "");
    }
  }
  // A later switch for the same name wins.
  EXPECT_EQ(tree.Run({"-Proot.vok", "-XSRC=nowhere", "-XSRC=src"}).Status, 0);
}

TEST(Project_Traces, EachLevelSaysMoreOfTheReading) {
  Cli_Tree tree;
  Write_C_Tree(tree, {"a.c"});
  const std::string Medium = "Parsing \"" + tree.Path("root.vok") + "\"\n";
  const std::string High = "Starting to look for directories\n";
  // The index is not the digit of the switch: index 0 has no switch, 1 is "-vP0", 2 is "-vP1" and
  // 3 is "-vP2". So level >= 2 below means "-vP1" and up, and "-vP0" must say no more than the
  // default.
  const std::vector<std::vector<std::string>> levels = {{}, {"-vP0"}, {"-vP1"}, {"-vP2"}};
  for (std::size_t level = 0; level < levels.size(); ++level) {
    SCOPED_TRACE(level);
    std::vector<std::string> arguments = levels[level];
    arguments.push_back("-Proot.vok");
    arguments.push_back("-c");
    const Run_Result result = tree.Run(arguments);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out.find(Medium) != std::string::npos, level >= 2) << result.Out;
    EXPECT_EQ(result.Out.find(High) != std::string::npos, level == 3) << result.Out;
  }
}

// The highest trace level names the part of each Ada file as it is found: a file with the
// spec suffix is a unit's Specification, one with the body suffix its Body.
TEST(Project_Traces, TheHighestLevelNamesThePartOfEachAdaFile) {
  Cli_Tree tree;
  // The project names no languages, and its Ada files are examined all the same. The .keep file is
  // there only to create obj/. The expected unit name is lower case although the sources write
  // Greet.
  tree.Write_Files({{"adat.vok", "project Adat is\n   for Object_Dir use \"obj\";\nend Adat;\n"},
                    {"obj/.keep", ""},
                    {"greet.ads", "package Greet is\nend Greet;\n"},
                    {"greet.adb", "package body Greet is\nend Greet;\n"}});
  const Run_Result result = tree.Run({"-vP2", "-Padat.vok", "-c"});
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_NE(result.Out.find("   Checking greet.ads\n   Specification: greet\n"), std::string::npos)
      << result.Out;
  EXPECT_NE(result.Out.find("   Checking greet.adb\n   Body: greet\n"), std::string::npos)
      << result.Out;
}

TEST(Modes, CompileOnlyWithNamesCompilesThoseAlone) {
  Cli_Tree tree;
  Write_C_Tree(tree, {"a.c", "b.c"});
  const std::string Not_A_Source = "zizerav: x.c is not a valid source of project Root\n";
  struct Case {
    std::vector<std::string> Arguments;
    int Status;
    std::string Err;
    bool Progress;  // the compile phase of every project ran
  };
  // The rows share one tree, and the first compiles everything. "-c" without names takes the whole
  // project, while "-u" without names is an error. Names may stand before or after the switch and
  // match in any letter case, as "A.C" does. After "-cargs", x.c is a compiler option and not a
  // name, so the last row is again a run over the whole project.
  const std::vector<Case> cases = {
      {{"-c"}, 0, "", true},
      {{"-c", "x.c"}, 4, Not_A_Source, false},
      {{"x.c", "-c"}, 4, Not_A_Source, false},
      {{"-u", "x.c"}, 4, Not_A_Source, false},
      {{"x.c", "-u"}, 4, Not_A_Source, false},
      {{"-c", "A.C", "a.c", "b.c"}, 0, "", false},
      {{"-u"}, 4, "zizerav: No source specified to compile in 'unique compile' mode\n", false},
      {{"-c", "-cargs", "x.c"}, 0, "", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.Arguments));
    // "-d" turns on the "completed" lines, which tell a run over the whole project from one over
    // named files.
    std::vector<std::string> arguments = {"-Proot.vok", "-d"};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const Run_Result result = tree.Run(arguments);
    EXPECT_EQ(result.Status, c.Status);
    EXPECT_EQ(result.Err, c.Err);
    EXPECT_EQ(result.Out.find("completed ") != std::string::npos, c.Progress) << result.Out;
  }
}

TEST(Modes, UniqueCompileLooksOnlyAtTheRootsOwnSources) {
  Cli_Tree tree;
  tree.Write_Files({{"root.vok",
                     "with \"lib\";\n"
                     "project Root is\n"
                     "   for Languages use (\"c\");\n"
                     "   for Source_Dirs use (\"src\");\n"
                     "end Root;\n"},
                    {"lib.vok",
                     "project Lib is\n"
                     "   for Languages use (\"c\");\n"
                     "   for Source_Dirs use (\"libsrc\");\n"
                     "end Lib;\n"},
                    {"src/a.c", "int a(void) { return 0; }\n"},
                    {"libsrc/l.c", "int l(void) { return 0; }\n"}});
  // l.c is a real source, but of the imported project Lib. "-u" accepts only sources of Root
  // itself, so the message is the same as for a file that does not exist.
  const Run_Result result = tree.Run({"-Proot.vok", "-u", "a.c", "l.c"});
  EXPECT_EQ(result.Status, 4);
  EXPECT_EQ(result.Err, "zizerav: l.c is not a valid source of project Root\n");
  // Under "-k" the error is counted, the others are still handled, and the phase ends it.
  const Run_Result kept = tree.Run({"-Proot.vok", "-k", "-u", "l.c", "m.c", "a.c"});
  EXPECT_EQ(kept.Status, 4);
  // With "-k" each bad name becomes an "*** ERROR:" line on standard output, and only the total
  // goes to standard error. l.c and m.c make the 2; a.c is still compiled, and the status is 4 all
  // the same.
  EXPECT_EQ(kept.Out,
            "*** ERROR: l.c is not a valid source of project Root\n"
            "*** ERROR: m.c is not a valid source of project Root\n"
            "kcc -c " + tree.Path("src/a.c") + " -o a.o\n");
  EXPECT_EQ(kept.Err, "zizerav: Total of 2 compilation errors\n");
}

TEST(Run_Failures, TheMainRoutineStopsWithItsMessage) {
  struct Case {
    std::string Project;
    std::vector<std::string> Arguments;
    std::string Err;
  };
  const std::vector<Case> cases = {
      {"project Root is\n   for Languages use (\"c\")\nend Root;\n",
       {"-Proot.vok"},
       "root.vok:3:01: \";\" after declarative items expected\n"
       "zizerav: \"root.vok\" processing failed\n"},
      {"project My_Big_root is\n   for Languages use (\"c\");\n"
       "   for Source_Dirs use ();\nend My_Big_root;\n",
       {"-Pmy_big_root.vok", "-u", "x.c"},
       "zizerav: project My_Big_Root contains no source\n"},
      {"project My_Big_root is\n   for Languages use (\"c\");\n"
       "   for Source_Dirs use (\"src\");\nend My_Big_root;\n",
       {"-Pmy_big_root.vok", "-u", "x.c"},
       "zizerav: project My_Big_Root contains no source\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Project);
    Cli_Tree tree;
    // The project file takes its name from the first argument without "-P": "-Pmy_big_root.vok"
    // gives "my_big_root.vok". So each case has to begin with the joined form of the switch.
    tree.Write_File(c.Arguments[0].substr(2), c.Project);
    tree.Make_Dir("src");
    const Run_Result result = tree.Run(c.Arguments);
    EXPECT_EQ(result.Status, 4);
    EXPECT_EQ(result.Err, c.Err);
  }
}

TEST(Progress, EverySourceExaminedGivesALine) {
  Cli_Tree tree;
  Write_C_Tree(tree, {"a.c", "b.c", "c.c"});
  // "-q" drops the compiler's echo lines and leaves only the progress. The percentage is cut off,
  // not rounded: 2 of 3 gives 66. The lines name no file, so the order in which the sources are
  // found does not matter.
  const Run_Result result = tree.Run({"-Proot.vok", "-d", "-c", "-q"});
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out,
            "completed 1 out of 3 (33%)...\n"
            "completed 2 out of 3 (66%)...\n"
            "completed 3 out of 3 (100%)...\n");
  // Without "-d" a run with nothing to do is silent.
  EXPECT_EQ(tree.Run({"-Proot.vok", "-c"}).Out, "");
}

// The tree lies below folders with capitals, and the project names its directories in
// another case than the disk: the case-blind host finds them all the same.
TEST(Mixed_Case_Folders, ARunBelowThemFindsItsProject) {
  Cli_Tree tree;
  tree.Write_Files({{"Work/Proj/Root.vok",
                     "project Root is\n"
                     "   for Languages use (\"c\");\n"
                     "   for Source_Dirs use (\"SRC\");\n"
                     "   for Object_Dir use \"Obj\";\n"
                     "end Root;\n"},
                    {"Work/Proj/src/Main.c", "int main(void) { return 0; }\n"}});
  tree.Make_Dir("Work/Proj/OBJ");
  // Three spellings differ from the disk: ROOT.VOK for Root.vok, "SRC" for src and "Obj" for OBJ.
  // The run starts in Work/Proj, so the project is found relative to that directory.
  const Run_Result result = tree.Run({"-PROOT.VOK", "-d", "-c"}, "Work/Proj");
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Err, "");
  // The compiler is handed the source as the disk spells it, and the object lands in the
  // object directory the disk has.
  EXPECT_EQ(result.Out, "kcc -c " + tree.Path("Work/Proj/src/Main.c") +
                            " -o main.o\ncompleted 1 out of 1 (100%)...\n");
  // Exists matches letter case exactly, so this proves that the object went into the existing OBJ
  // and not into a new "Obj", and that Main.c gives a lower-case main.o.
  EXPECT_TRUE(tree.Exists("Work/Proj/OBJ/main.o"));
}

}  // namespace
