// Compiling through the built program: C and C++ trees compiled and then found up to date,
// a touched header, compile errors with and without "-k", unique compilation, what "-v"
// says, a compiler that is not kcc-like, and the runs after a compile that failed.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_harness.hpp"

namespace {

using Cli::Cli_Tree;
using Cli::Run_Result;

// A project "root" of the languages Languages (as written in the list) with its sources in
// src/ and its objects in obj/, and what its package ide adds.
std::string Root_Project(const std::string& Languages, const std::string& Ide = "") {
  return "project Root is\n"
         "   for Languages use (" + Languages + ");\n"
         "   for Source_Dirs use (\"src\");\n"
         "   for Object_Dir use \"obj\";\n" +
         (Ide.empty() ? "" : "   package Ide is\n      " + Ide + "\n   end Ide;\n") +
         "end Root;\n";
}

// The lines of Text in sorted order: sources are compiled in the order their directory
// lists them, which the file system chooses.
std::vector<std::string> Sorted_Lines(const std::string& Text) {
  std::vector<std::string> lines;
  std::istringstream in(Text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  std::sort(lines.begin(), lines.end());
  return lines;
}

// Makes every file of Files Seconds_Ago old.
void Age(const Cli_Tree& Tree, const std::vector<std::string>& Files, int Seconds_Ago) {
  for (const std::string& file : Files) Tree.Set_Age(file, Seconds_Ago);
}

class Compile_Run : public ::testing::Test {
 protected:
  // The echo line of compiling src/File into Object with kcc or k++.
  std::string Echo(const std::string& Compiler, const std::string& File,
                   const std::string& Object) const {
    return Compiler + " -c " + tree_.Root() + "/src/" + File + " -o " + Object;
  }

  Cli_Tree tree_;
};

TEST_F(Compile_Run, CAndCxxTreeIsCompiledThenUpToDateThenRecompiledForATouchedHeader) {
  tree_.Write_Files({{"root.vok", Root_Project("\"c\", \"c++\"")},
                     {"src/h.h", "#define H 1\n"},
                     {"src/other.h", "#define OTHER 2\n"},
                     {"src/a.c", "#include \"h.h\"\nint a(void) { return H; }\n"},
                     {"src/b.c", "#include \"other.h\"\nint b(void) { return OTHER; }\n"},
                     {"src/c.cpp", "#include \"h.h\"\nint c() { return H; }\n"}});
  tree_.Make_Dir("obj");
  const Run_Result first = tree_.Run({"-Proot.vok", "-c"});
  EXPECT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Err, "");
  EXPECT_EQ(Sorted_Lines(first.Out),
            (std::vector<std::string>{Echo("k++", "c.cpp", "c.o"), Echo("kcc", "a.c", "a.o"),
                                      Echo("kcc", "b.c", "b.o")}));
  for (const char* file : {"obj/a.o", "obj/a.d", "obj/b.o", "obj/c.o", "obj/c.d"}) {
    EXPECT_TRUE(tree_.Exists(file)) << file;
  }

  const Run_Result again = tree_.Run({"-Proot.vok", "-c"});
  EXPECT_EQ(again.Status, 0);
  EXPECT_EQ(again.Out + again.Err, "");

  // A header newer than the objects brings back exactly the sources that include it.
  Age(tree_, {"src/h.h", "src/other.h", "src/a.c", "src/b.c", "src/c.cpp"}, 200);
  Age(tree_, {"obj/a.o", "obj/a.d", "obj/b.o", "obj/b.d", "obj/c.o", "obj/c.d"}, 100);
  tree_.Set_Age("src/h.h", 0);
  const Run_Result touched = tree_.Run({"-Proot.vok", "-c"});
  EXPECT_EQ(touched.Status, 0) << touched.Err;
  EXPECT_EQ(Sorted_Lines(touched.Out),
            (std::vector<std::string>{Echo("k++", "c.cpp", "c.o"), Echo("kcc", "a.c", "a.o")}));
}

TEST_F(Compile_Run, VerboseGivesReasonsAndTheFullCommand) {
  tree_.Write_Files({{"root.vok", Root_Project("\"c\"")}, {"src/a.c", "int a;\n"}});
  tree_.Make_Dir("obj");
  const Run_Result result = tree_.Run({"-Proot.vok", "-c", "-v"});
  EXPECT_EQ(result.Status, 0) << result.Err;
  const std::string expected = "   Checking a.c ... \n"
                               "      -> object file a.o does not exist\n"
                               "CPATH = " + tree_.Root() + "/src\n" +
                               std::string(ZIZERAV_ADAPTERS_DIR) + "/kcc -x c -c " + tree_.Root() +
                               "/src/a.c -o a.o -Wp,-MD,a.d\n";
  EXPECT_NE(result.Out.find(expected), std::string::npos) << result.Out;
  const Run_Result again = tree_.Run({"-Proot.vok", "-c", "-v"});
  EXPECT_NE(again.Out.find("   Checking a.c ... \n      -> up to date\n"), std::string::npos)
      << again.Out;
  EXPECT_EQ(again.Out.find("kcc"), std::string::npos) << again.Out;
}

TEST_F(Compile_Run, CompileErrorStopsTheRunOrIsCountedUnderKeepGoing) {
  tree_.Write_Files({{"root.vok", Root_Project("\"c\"")},
                     {"src/bad1.c", "int bad1(void) { return }\n"},
                     {"src/bad2.c", "int bad2(void) { return }\n"},
                     {"src/good.c", "int good(void) { return 0; }\n"}});
  tree_.Make_Dir("obj");
  const std::string failed = "compilation of " + tree_.Root() + "/src/bad";
  const Run_Result stopped = tree_.Run({"-Proot.vok", "-c", "-q"});
  EXPECT_EQ(stopped.Status, 4);
  EXPECT_NE(stopped.Err.find("zizerav: " + failed), std::string::npos) << stopped.Err;

  const Run_Result kept = tree_.Run({"-Proot.vok", "-c", "-q", "-k"});
  EXPECT_EQ(kept.Status, 4);
  EXPECT_EQ(Sorted_Lines(kept.Out),
            (std::vector<std::string>{"*** ERROR: " + failed + "1.c failed",
                                      "*** ERROR: " + failed + "2.c failed"}));
  EXPECT_NE(kept.Err.find("zizerav: Total of 2 compilation errors\n"), std::string::npos);
  EXPECT_TRUE(tree_.Exists("obj/good.o"));
  // The failed sources are compiled, and fail, on every run.
  const Run_Result rerun = tree_.Run({"-Proot.vok", "-c", "-q", "-k"});
  EXPECT_EQ(Sorted_Lines(rerun.Out), Sorted_Lines(kept.Out));
}

TEST_F(Compile_Run, UniqueCompileCompilesTheNamedSourcesEvenWhenUpToDate) {
  tree_.Write_Files({{"root.vok", Root_Project("\"c\"")},
                     {"src/a.c", "int a;\n"},
                     {"src/b.c", "int b;\n"}});
  tree_.Make_Dir("obj");
  ASSERT_EQ(tree_.Run({"-Proot.vok", "-c", "-q"}).Status, 0);
  for (const std::vector<std::string>& names :
       std::vector<std::vector<std::string>>{{"-u", "b.c"}, {"-c", "B.C"}, {"b.c", "-u", "b.c"}}) {
    SCOPED_TRACE(names.front() + names.back());
    std::vector<std::string> arguments = {"-Proot.vok"};
    arguments.insert(arguments.end(), names.begin(), names.end());
    const Run_Result result = tree_.Run(arguments);
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Out, Echo("kcc", "b.c", "b.o") + "\n");
  }
}

// A compiler that is not kcc-like gets "-I" switches and has its dependencies captured
// from a "-M" run; what that run writes on standard error reaches the user.
TEST_F(Compile_Run, OtherCompilerHasItsDependenciesCaptured) {
  tree_.Write_Files({{"tools/mycc",
                      "#!/bin/sh\n"
                      "[ \"$1\" = \"-M\" ] && echo \"mycc: reading $2\" >&2\n"
                      "exec cc \"$@\"\n"},
                     {"src/h.h", "#define H 1\n"},
                     {"src/a.c", "#include \"h.h\"\nint a(void) { return H; }\n"}});
  std::filesystem::permissions(tree_.Path("tools/mycc"), std::filesystem::perms::owner_all);
  const std::string mycc = tree_.Root() + "/tools/mycc";
  tree_.Write_File("root.vok",
                   Root_Project("\"c\"", "for Compiler_Command (\"c\") use \"" + mycc + "\";"));
  tree_.Make_Dir("obj");
  const std::string src = tree_.Root() + "/src";
  const Run_Result first = tree_.Run({"-Proot.vok", "-c"});
  EXPECT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Out, mycc + " -M " + src + "/a.c\n" + mycc + " -c " + src + "/a.c -o a.o\n");
  EXPECT_EQ(first.Err, "mycc: reading " + src + "/a.c\n");
  EXPECT_NE(tree_.Read("obj/a.d").find(src + "/h.h"), std::string::npos) << tree_.Read("obj/a.d");

  const Run_Result verbose = tree_.Run({"-Proot.vok", "-c", "-v", "-f"});
  EXPECT_NE(verbose.Out.find(mycc + " -c " + src + "/a.c -o a.o -I" + src + "\n"),
            std::string::npos)
      << verbose.Out;
  EXPECT_EQ(verbose.Out.find("CPATH"), std::string::npos);

  const Run_Result again = tree_.Run({"-Proot.vok", "-c"});
  EXPECT_EQ(again.Out + again.Err, "");
}

TEST_F(Compile_Run, DependencyFileNameWithACommaIsNotWrittenAndCompilesAgain) {
  tree_.Write_Files({{"root.vok", Root_Project("\"c\"")}, {"src/x,y.c", "int xy;\n"}});
  tree_.Make_Dir("obj");
  const std::string warning =
      "warning: dependency file name \"x,y.d\" contains a comma: not written\n";
  for (const char* quiet : {"-d", "-q"}) {
    const Run_Result result = tree_.Run({"-Proot.vok", "-c", quiet});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_EQ(result.Err, warning);
    EXPECT_TRUE(tree_.Exists("obj/x,y.o"));
    EXPECT_FALSE(tree_.Exists("obj/x,y.d"));
  }
  const Run_Result verbose = tree_.Run({"-Proot.vok", "-c", "-v"});
  EXPECT_NE(verbose.Out.find("      -> dependency file x,y.d does not exist\n"), std::string::npos)
      << verbose.Out;
  EXPECT_EQ(verbose.Out.find("-Wp,-MD,"), std::string::npos) << verbose.Out;
}

// The first header found in the include path shadows another of the same name. Once it is
// deleted the compile finds the other, which is broken: every later run must say so again
// instead of taking the object built from the deleted header for a current one.
TEST_F(Compile_Run, FailedCompileIsNotHiddenByTheNextRun) {
  tree_.Write_Files({{"root.vok",
                      "project Root is\n"
                      "   for Languages use (\"c\");\n"
                      "   for Source_Dirs use (\"src\", \"inc1\", \"inc2\");\n"
                      "   for Object_Dir use \"obj\";\n"
                      "end Root;\n"},
                     {"inc1/h.h", "#define H 1\n"},
                     {"inc2/h.h", "#define H }\n"},
                     {"src/a.c", "#include <h.h>\nint a(void) { return H; }\n"}});
  tree_.Make_Dir("obj");
  ASSERT_EQ(tree_.Run({"-Proot.vok", "-c", "-q"}).Status, 0);
  Age(tree_, {"src/a.c", "inc1/h.h", "inc2/h.h"}, 200);
  Age(tree_, {"obj/a.o", "obj/a.d"}, 100);
  std::filesystem::remove(tree_.Path("inc1/h.h"));
  const std::string failed = "zizerav: compilation of " + tree_.Root() + "/src/a.c failed\n";
  for (int run = 0; run < 2; ++run) {
    const Run_Result result = tree_.Run({"-Proot.vok", "-c", "-q"});
    EXPECT_EQ(result.Status, 4) << run;
    EXPECT_NE(result.Err.find(failed), std::string::npos) << run << result.Err;
    EXPECT_FALSE(tree_.Exists("obj/a.o")) << run;
    EXPECT_FALSE(tree_.Exists("obj/a.d")) << run;
  }
}

TEST_F(Compile_Run, TreeUnderMixedCaseFoldersIsUpToDateAfterItsCompile) {
  tree_.Write_Files({{"My_Work/Proj/root.vok", Root_Project("\"c++\"")},
                     {"My_Work/Proj/src/Util.hh", "#define U 1\n"},
                     {"My_Work/Proj/src/Main.cpp", "#include \"Util.hh\"\nint m() { return U; }\n"}});
  tree_.Make_Dir("My_Work/Proj/obj");
  const Run_Result first = tree_.Run({"-Proot.vok", "-c", "-q"}, "My_Work/Proj");
  EXPECT_EQ(first.Status, 0) << first.Err;
  EXPECT_TRUE(tree_.Exists("My_Work/Proj/obj/main.o"));
  const Run_Result again = tree_.Run({"-Proot.vok", "-c", "-v"}, "My_Work/Proj");
  EXPECT_NE(again.Out.find("      -> up to date\n"), std::string::npos) << again.Out;
  EXPECT_EQ(again.Out.find("k++"), std::string::npos) << again.Out;
}

}  // namespace
