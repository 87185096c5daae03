// The dependency files of compiles through the built program: trees whose folder names
// hold characters that the compiler escapes, old dependency files and objects that are
// links to files elsewhere, and a run whose current directory cannot be named.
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

// The objects that the compiles echoed in Out ("-o" and the name after it), sorted.
std::vector<std::string> Compiled_Objects(const std::string& Out) {
  std::vector<std::string> objects;
  std::istringstream in(Out);
  for (std::string line; std::getline(in, line);) {
    if (line.find(" -c ") == std::string::npos) continue;
    const std::size_t o = line.find(" -o ");
    if (o == std::string::npos) continue;
    const std::size_t start = o + 4;
    objects.push_back(line.substr(start, line.find(' ', start) - start));
  }
  std::sort(objects.begin(), objects.end());
  return objects;
}

// A script "tools/mycc" that is not kcc-like: its dependencies are captured from a "-M"
// run. Returns its path.
std::string Write_Other_Compiler(const Cli_Tree& Tree) {
  Tree.Write_File("tools/mycc", "#!/bin/sh\nexec cc \"$@\"\n");
  std::filesystem::permissions(Tree.Path("tools/mycc"), std::filesystem::perms::owner_all);
  return Tree.Path("tools/mycc");
}

// The project of Directory: C sources in src/ and the given header folders, objects in
// obj/, compiled by Compiler when it is given.
void Write_Project(const Cli_Tree& Tree, const std::string& Directory,
                   const std::string& Header_Dirs, const std::string& Compiler) {
  const std::string ide =
      Compiler.empty() ? ""
                       : "   package Ide is\n      for Compiler_Command (\"c\") use \"" +
                             Compiler + "\";\n   end Ide;\n";
  Tree.Write_File(Directory + "/root.vok",
                  "project Root is\n"
                  "   for Languages use (\"c\");\n"
                  "   for Source_Dirs use (\"src\"" + Header_Dirs + ");\n"
                  "   for Object_Dir use \"obj\";\n" + ide +
                  "end Root;\n");
  Tree.Make_Dir(Directory + "/obj");
}

// The compilers a case runs with: the built-in kcc, and one that is not kcc-like.
std::vector<std::string> Compilers(const Cli_Tree& Tree) { return {"", Write_Other_Compiler(Tree)}; }

// Blanks, '#' and '$' in folder names reach the dependency file escaped; read as the
// compiler meant them, the tree is up to date on the second run, and a changed header
// brings back exactly its users.
TEST(Dependency_Files, TreeUnderFoldersWithEscapedCharactersIsUpToDateAfterItsCompile) {
  Cli_Tree tree;
  for (const std::string& compiler : Compilers(tree)) {
    SCOPED_TRACE(compiler.empty() ? "kcc" : compiler);
    std::filesystem::remove_all(tree.Path("my proj"));
    tree.Write_Files({{"my proj/inc #1/one.h", "#define ONE 1\n"},
                      {"my proj/cost$/two.h", "#define TWO 2\n"},
                      {"my proj/src/a.c", "#include \"one.h\"\nint a(void) { return ONE; }\n"},
                      {"my proj/src/b.c", "#include \"two.h\"\nint b(void) { return TWO; }\n"},
                      {"my proj/src/c.c", "int c(void) { return 3; }\n"}});
    Write_Project(tree, "my proj", ", \"inc #1\", \"cost$\"", compiler);
    const Run_Result first = tree.Run({"-Proot.vok", "-c"}, "my proj");
    ASSERT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(Compiled_Objects(first.Out), (std::vector<std::string>{"a.o", "b.o", "c.o"}));

    const Run_Result again = tree.Run({"-Proot.vok", "-c", "-v"}, "my proj");
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(Compiled_Objects(again.Out), std::vector<std::string>{}) << again.Out;

    // Stamps within two seconds match: the header is made three seconds newer than the
    // objects.
    for (const char* file : {"src/a.c", "src/b.c", "src/c.c", "inc #1/one.h", "cost$/two.h"}) {
      tree.Set_Age("my proj/" + std::string(file), 200);
    }
    for (const char* file : {"a.o", "a.d", "b.o", "b.d", "c.o", "c.d"}) {
      tree.Set_Age("my proj/obj/" + std::string(file), 100);
    }
    for (const auto& [header, user] : {std::pair{"inc #1/one.h", "a.o"}, {"cost$/two.h", "b.o"}}) {
      tree.Set_Age("my proj/" + std::string(header), 97);
      const Run_Result touched = tree.Run({"-Proot.vok", "-c"}, "my proj");
      EXPECT_EQ(touched.Status, 0) << touched.Err;
      EXPECT_EQ(Compiled_Objects(touched.Out), std::vector<std::string>{user}) << header;
    }
  }
}

// A dependency file or an object that is a link to a file elsewhere (one a repository
// carries, say) is replaced, never written through: the file elsewhere stays as it was,
// a link to nothing leaves nothing made there, and the next run finds the tree up to date.
TEST(Dependency_Files, LinksInPlaceOfTheDependencyFileOrObjectAreNotWrittenThrough) {
  Cli_Tree tree;
  const Cli_Tree elsewhere;
  const std::string kept = "precious, not a rule\n";
  for (const std::string& compiler : Compilers(tree)) {
    SCOPED_TRACE(compiler.empty() ? "kcc" : compiler);
    std::filesystem::remove_all(tree.Path("proj"));
    tree.Write_Files({{"proj/src/a.c", "int a(void) { return 1; }\n"},
                      {"proj/src/b.c", "int b(void) { return 2; }\n"}});
    Write_Project(tree, "proj", "", compiler);
    elsewhere.Write_File("b.d", kept);
    elsewhere.Write_File("a.o", kept);
    std::filesystem::remove(elsewhere.Path("a.d"));
    std::filesystem::remove(elsewhere.Path("b.o"));
    // b.d and a.o name files that exist, a.d and b.o files that do not.
    for (const char* name : {"a.d", "b.d", "a.o", "b.o"}) {
      std::filesystem::create_symlink(elsewhere.Path(name), tree.Path("proj/obj/" + std::string(name)));
    }
    const Run_Result first = tree.Run({"-Proot.vok", "-c"}, "proj");
    ASSERT_EQ(first.Status, 0) << first.Err;
    EXPECT_EQ(Compiled_Objects(first.Out), (std::vector<std::string>{"a.o", "b.o"}));
    EXPECT_EQ(elsewhere.Read("b.d"), kept);
    EXPECT_EQ(elsewhere.Read("a.o"), kept);
    EXPECT_FALSE(elsewhere.Exists("a.d"));
    EXPECT_FALSE(elsewhere.Exists("b.o"));
    for (const char* name : {"a.d", "b.d", "a.o", "b.o"}) {
      EXPECT_FALSE(std::filesystem::is_symlink(tree.Path("proj/obj/" + std::string(name)))) << name;
    }
    EXPECT_NE(tree.Read("proj/obj/b.d").find("b.o: "), std::string::npos) << tree.Read("proj/obj/b.d");

    const Run_Result again = tree.Run({"-Proot.vok", "-c"}, "proj");
    EXPECT_EQ(again.Status, 0) << again.Err;
    EXPECT_EQ(again.Out + again.Err, "");
  }
}

}  // namespace
