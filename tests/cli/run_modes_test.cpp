// The two modes of a run with real compiles, through the built program: the progress
// lines of the normal mode, and the unique compilation, which must give the compiler the
// root's include path like the normal mode does.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "cli/cli_harness.hpp"

namespace {

using Cli::Cli_Tree;
using Cli::Run_Result;

// A root whose source a.c includes a header of the project it imports; b.c and c.c are
// plain. Package Ide names the C compiler when Compiler is given.
void Write_Importing_Tree(const Cli_Tree& Tree, const std::string& Compiler = "") {
  const std::string ide =
      Compiler.empty() ? ""
                       : "   package Ide is\n      for Compiler_Command (\"c\") use \"" +
                             Compiler + "\";\n   end Ide;\n";
  Tree.Write_Files({{"lib.vok",
                     "project Lib is\n"
                     "   for Languages use (\"c\");\n"
                     "   for Source_Dirs use (\"libsrc\");\n"
                     "   for Object_Dir use \"libobj\";\n"
                     "end Lib;\n"},
                    {"libsrc/l.h", "#define L_VALUE 3\n"},
                    {"libsrc/l.c", "int l(void) { return 0; }\n"},
                    {"src/a.c", "#include \"l.h\"\nint a(void) { return L_VALUE; }\n"},
                    {"src/b.c", "int b(void) { return 0; }\n"}});
  Tree.Write_File("root.vok",
                  "with \"lib\";\n"
                  "project Root is\n"
                  "   for Languages use (\"c\");\n"
                  "   for Source_Dirs use (\"src\");\n"
                  "   for Object_Dir use \"obj\";\n" +
                      ide + "end Root;\n");
  Tree.Make_Dir("obj");
  Tree.Make_Dir("libobj");
}

TEST(Unique_Compile, TheCompilerGetsTheRootsIncludePath) {
  Cli_Tree tree;
  Write_Importing_Tree(tree);
  const Run_Result result = tree.Run({"-Proot.vok", "-v", "-u", "a.c", "A.C"});
  EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find("CPATH = " + tree.Path("src") + ";" + tree.Path("libsrc") + "\n"),
            std::string::npos)
      << result.Out;
  EXPECT_TRUE(tree.Exists("obj/a.o"));
  EXPECT_FALSE(tree.Exists("obj/b.o"));
  EXPECT_FALSE(tree.Exists("libobj/l.o"));
  // A file named twice, in two cases, is compiled once.
  EXPECT_EQ(result.Out.find("src/a.c"), result.Out.rfind("src/a.c")) << result.Out;
}

// A compiler that is not driven like kcc gets the include path as "-I" switches.
TEST(Unique_Compile, AnotherCompilerGetsIncludeSwitches) {
  Cli_Tree tree;
  const std::string wrapper = tree.Write_File("tools/plaincc", "#!/bin/sh\nexec cc \"$@\"\n");
  std::filesystem::permissions(wrapper, std::filesystem::perms::owner_all);
  Write_Importing_Tree(tree, wrapper);
  const Run_Result result = tree.Run({"-Proot.vok", "-v", "-u", "a.c"});
  EXPECT_EQ(result.Status, 0) << result.Out << result.Err;
  EXPECT_NE(result.Out.find(" -I" + tree.Path("src") + " -I" + tree.Path("libsrc")),
            std::string::npos)
      << result.Out;
  EXPECT_TRUE(tree.Exists("obj/a.o"));
}

TEST(Progress, RealCompilesAndUpToDateSourcesEachGiveALine) {
  Cli_Tree tree;
  Write_Importing_Tree(tree);
  tree.Write_File("src/c.c", "int c(void) { return 0; }\n");
  const Run_Result first = tree.Run({"-Proot.vok", "-d", "-c", "-q"});
  EXPECT_EQ(first.Status, 0) << first.Err;
  EXPECT_EQ(first.Out,
            "completed 1 out of 4 (25%)...\n"
            "completed 2 out of 4 (50%)...\n"
            "completed 3 out of 4 (75%)...\n"
            "completed 4 out of 4 (100%)...\n");
  for (const char* object : {"obj/a.o", "obj/b.o", "obj/c.o", "libobj/l.o"}) {
    EXPECT_TRUE(tree.Exists(object)) << object;
  }
  // Nothing is stale now: the same lines, and no compile echoed.
  const Run_Result again = tree.Run({"-Proot.vok", "-d", "-c"});
  EXPECT_EQ(again.Out, first.Out);
  // A header newer than the objects makes the source that includes it stale, and only it.
  for (const char* source : {"src/a.c", "src/b.c", "src/c.c", "libsrc/l.c"}) {
    tree.Set_Age(source, 200);
  }
  for (const char* built : {"obj/a.o", "obj/a.d", "obj/b.o", "obj/b.d", "obj/c.o", "obj/c.d",
                            "libobj/l.o", "libobj/l.d"}) {
    tree.Set_Age(built, 100);
  }
  tree.Set_Age("libsrc/l.h", 0);
  const Run_Result touched = tree.Run({"-Proot.vok", "-c"});
  EXPECT_EQ(touched.Status, 0) << touched.Err;
  EXPECT_NE(touched.Out.find("kcc -c " + tree.Path("src/a.c")), std::string::npos)
      << touched.Out;
  EXPECT_EQ(touched.Out.find("b.c"), std::string::npos) << touched.Out;
}

TEST(Progress, ForcedRunsCompileEverySource) {
  Cli_Tree tree;
  Write_Importing_Tree(tree);
  ASSERT_EQ(tree.Run({"-Proot.vok", "-c", "-q"}).Status, 0);
  const Run_Result forced = tree.Run({"-Proot.vok", "-c", "-f"});
  EXPECT_EQ(forced.Status, 0) << forced.Err;
  for (const char* source : {"src/a.c", "src/b.c", "libsrc/l.c"}) {
    EXPECT_NE(forced.Out.find(tree.Path(source)), std::string::npos) << forced.Out;
  }
}

}  // namespace
