// The dependency files of compiles through the built program: trees whose folder names
// hold characters that the compiler escapes, old dependency files and objects that are
// links to files elsewhere, and a run whose current directory cannot be named.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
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

// A dependency file whose name holds a NUL (as a file cut short by a crash may be padded
// with zero bytes) names no file, even where the name cut at the NUL is an existing one.
TEST(Dependency_Files, NameHoldingANulCharacterMakesTheSourceCompile) {
  Cli_Tree tree;
  tree.Write_Files({{"proj/src/a.c", "#include \"h.h\"\nint a(void) { return H; }\n"},
                    {"proj/src/h.h", "#define H 1\n"}});
  Write_Project(tree, "proj", "", "");
  ASSERT_EQ(tree.Run({"-Proot.vok", "-c", "-q"}, "proj").Status, 0);
  const std::string rule = "a.o: " + tree.Path("proj/src/a.c") + " " + tree.Path("proj/src/h.h");
  tree.Write_File("proj/obj/a.d", rule + std::string(1, '\0') + "gone\n");
  const Run_Result result = tree.Run({"-Proot.vok", "-c"}, "proj");
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(Compiled_Objects(result.Out), std::vector<std::string>{"a.o"}) << result.Out;
  const Run_Result again = tree.Run({"-Proot.vok", "-c"}, "proj");
  EXPECT_EQ(again.Out + again.Err, "");
}

// Removes everything below the open directory Directory, which it closes; paths are never
// formed, so the depth does not matter.
void Empty_Directory_At(int Directory) {
  DIR* listing = ::fdopendir(Directory);
  if (listing == nullptr) {
    ::close(Directory);
    return;
  }
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string_view name = entry->d_name;
    if (name != "." && name != "..") names.emplace_back(name);
  }
  for (const std::string& name : names) {
    if (::unlinkat(Directory, name.c_str(), 0) == 0) continue;
    const int below = ::openat(Directory, name.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW);
    if (below >= 0) Empty_Directory_At(below);
    ::unlinkat(Directory, name.c_str(), AT_REMOVEDIR);
  }
  ::closedir(listing);
}

// A chain of directories below the tree's root whose path is longer than a path may be,
// made and removed without ever naming it whole, with a C project at its bottom.
class Deep_Directory {
 public:
  explicit Deep_Directory(const Cli_Tree& Tree) : tree_(Tree) {
    const std::string component(200, 'd');
    int directory = ::open(Tree.Root().c_str(), O_RDONLY | O_DIRECTORY);
    while (directory >= 0 && Tree.Root().size() + Relative.size() <= PATH_MAX) {
      ::mkdirat(directory, component.c_str(), 0755);
      const int below = ::openat(directory, component.c_str(), O_RDONLY | O_DIRECTORY);
      ::close(directory);
      directory = below;
      Relative += (Relative.empty() ? "" : "/") + component;
    }
    if (directory < 0) return;
    Write_At(directory, "app.vok",
             "project App is\n   for Languages use (\"c\");\n"
             "   for Source_Dirs use (\".\");\nend App;\n");
    Write_At(directory, "a.c", "int a;\n");
    ::close(directory);
    made_ = true;
  }
  ~Deep_Directory() {
    const int root = ::open(tree_.Root().c_str(), O_RDONLY | O_DIRECTORY);
    if (root >= 0) Empty_Directory_At(root);
  }
  Deep_Directory(const Deep_Directory&) = delete;
  Deep_Directory& operator=(const Deep_Directory&) = delete;

  bool Made() const { return made_; }
  std::string Relative;  // its path below the tree's root

 private:
  static void Write_At(int Directory, const char* Name, std::string_view Text) {
    const int file = ::openat(Directory, Name, O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (file < 0) return;
    (void)!::write(file, Text.data(), Text.size());
    ::close(file);
  }

  const Cli_Tree& tree_;
  bool made_ = false;
};

// A current directory whose path cannot be named stops the run with the system's reason,
// where the reading of the project would fail without one.
TEST(Dependency_Files, ACurrentDirectoryThatCannotBeNamedIsReportedWithTheSystemsReason) {
  Cli_Tree tree;
  Deep_Directory deep(tree);
  ASSERT_TRUE(deep.Made());
  const std::string reason =
      "zizerav: cannot read the current directory: " + std::string(std::strerror(ENAMETOOLONG)) +
      "\n";
  for (const char* verbose : {"-q", "-v"}) {
    const Run_Result result = tree.Run({"-Papp.vok", "-c", verbose}, deep.Relative);
    EXPECT_EQ(result.Status, 4) << verbose;
    EXPECT_EQ(result.Err, reason) << verbose;
    EXPECT_EQ(result.Out.find("processing failed"), std::string::npos) << result.Out;
  }
}

}  // namespace
