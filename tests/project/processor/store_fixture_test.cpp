// Fixture trees of the project processor, read through the store printer as a run reads a
// project. Each directory of fixtures/ is copied into a scratch directory, the printer runs
// there on the root project, and what it writes is compared with expected.txt: standard
// output, then a line "--- stderr" and standard error, then a line "--- status N". The
// scratch directory is written "@" in all of it.
//
// setup.txt, when present, holds lines of these forms:
//   root <file>          the root project file (root.vok by default)
//   arg <argument>       an argument of the printer before the root (-q, -v, -vP2,
//                        -X<name>=<value>, --declarations)
//   env <name>=<value>   an environment variable of the run
//   mkdir <dir>          an empty directory to create (git keeps none)
//
// With ZIZERAV_UPDATE_FIXTURES set in the environment, the test writes expected.txt from
// what the printer gave instead of comparing; review the difference before committing.
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/fixture_files.hpp"
#include "support/temp_tree.hpp"

namespace {

namespace fs = std::filesystem;
using Test_Support::Read_Text;
using Test_Support::Replace_All;
using Test_Support::Temp_Tree;

const fs::path& Fixtures_Directory() {
  static const fs::path directory =
      fs::path(ZIZERAV_SOURCE_DIR) / "tests" / "project" / "processor" / "fixtures";
  return directory;
}

struct Fixture_Setup {
  std::string Root = "root.vok";
  std::vector<std::string> Arguments;
  std::vector<std::string> Environment;
  std::vector<std::string> Directories;
};

Fixture_Setup Read_Setup(const fs::path& Directory) {
  Fixture_Setup setup;
  std::istringstream lines(Read_Text(Directory / "setup.txt"));
  std::string line;
  while (std::getline(lines, line)) {
    const std::size_t blank = line.find(' ');
    if (blank == std::string::npos) continue;
    const std::string key = line.substr(0, blank);
    const std::string value = line.substr(blank + 1);
    if (key == "root") setup.Root = value;
    if (key == "arg") setup.Arguments.push_back(value);
    if (key == "env") setup.Environment.push_back(value);
    if (key == "mkdir") setup.Directories.push_back(value);
  }
  return setup;
}

struct Run_Result {
  int Status = -1;  // -1 when ended by a signal
  std::string Out;
  std::string Err;
};

// Runs the store printer in Directory with the fixture's arguments and environment.
Run_Result Run_Printer(const std::string& Directory, const Fixture_Setup& Setup) {
  const Temp_Tree captures;
  const std::string out_file = captures.Path("out");
  const std::string err_file = captures.Path("err");
  std::vector<std::string> arguments = {"store_dump"};
  arguments.insert(arguments.end(), Setup.Arguments.begin(), Setup.Arguments.end());
  arguments.push_back(Setup.Root);
  std::vector<char*> argv;
  for (std::string& a : arguments) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    const int out = ::open(out_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = ::open(err_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(out, 1);
    ::dup2(err, 2);
    if (::chdir(Directory.c_str()) != 0) ::_exit(126);
    ::unsetenv("VOK_PROJECT_PATH");
    ::unsetenv("ADA_PROJECT_PATH");
    for (const std::string& binding : Setup.Environment) {
      const std::size_t equals = binding.find('=');
      ::setenv(binding.substr(0, equals).c_str(), binding.substr(equals + 1).c_str(), 1);
    }
    ::execv(ZIZERAV_STORE_DUMP, argv.data());
    ::_exit(127);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  Run_Result result;
  result.Status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  result.Out = Read_Text(out_file);
  result.Err = Read_Text(err_file);
  return result;
}

class Store_Fixture : public ::testing::TestWithParam<std::string> {};

TEST_P(Store_Fixture, OutputMessagesAndStatus) {
  const fs::path source = Fixtures_Directory() / GetParam();
  const Temp_Tree tree;
  fs::copy(source, tree.Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  fs::remove(fs::path(tree.Root()) / "expected.txt");
  fs::remove(fs::path(tree.Root()) / "setup.txt");
  const Fixture_Setup setup = Read_Setup(source);
  for (const std::string& directory : setup.Directories) tree.Make_Dir(directory);

  const Run_Result run = Run_Printer(tree.Root(), setup);
  const std::string result = Replace_All(run.Out, tree.Root(), "@") + "--- stderr\n" +
                             Replace_All(run.Err, tree.Root(), "@") + "--- status " +
                             std::to_string(run.Status) + "\n";
  if (std::getenv("ZIZERAV_UPDATE_FIXTURES") != nullptr) {
    std::ofstream(source / "expected.txt", std::ios::binary) << result;
    return;
  }
  EXPECT_EQ(result, Read_Text(source / "expected.txt"));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Store_Fixture, ::testing::ValuesIn(Test_Support::Fixture_Names(Fixtures_Directory())),
                         [](const ::testing::TestParamInfo<std::string>& Info) {
                           std::string name = Info.param;
                           std::replace(name.begin(), name.end(), '-', '_');
                           return name;
                         });

// ---- Hostile trees ---------------------------------------------------------------------
// Small trees written in place, each ending in its messages and status (4: no project),
// never in a crash: unknown attributes, wrong kinds, naming values that are empty or
// clash, source lists naming directories, and a walk through links that loop.

struct Tree_Case {
  const char* Name;
  std::vector<std::pair<std::string, std::string>> Files;  // path, text
  std::vector<std::string> Directories;
  std::vector<std::pair<std::string, std::string>> Links;  // target, link
  std::string Err;
  int Status;
};

std::string Root_Of(const std::string& Body) {
  return "project Root is\n" + Body + "end Root;\n";
}

Run_Result Run_On(const Temp_Tree& Tree, const Tree_Case& Case) {
  for (const std::string& directory : Case.Directories) Tree.Make_Dir(directory);
  for (const auto& [path, text] : Case.Files) Tree.Write_File(path, text);
  for (const auto& [target, link] : Case.Links) fs::create_symlink(target, Tree.Path(link));
  Fixture_Setup setup;
  setup.Arguments = {"-q"};
  return Run_Printer(Tree.Root(), setup);
}

TEST(Hostile_Trees, EndInTheirMessagesAndNoProject) {
  const std::string no_ada = "root.vok:1:09: there are no Ada sources in this project\n";
  const std::vector<Tree_Case> cases = {
      {"unknown attributes of the project and of a package",
       {{"root.vok", Root_Of("   for Frobnicate use \"x\";\n"
                             "   package Naming is\n      for Frob use \"x\";\n   end Naming;\n")}},
       {}, {},
       "root.vok:2:08: undefined attribute \"frobnicate\"\n"
       "root.vok:4:11: undefined attribute \"frob\"\n",
       4},
      {"a list where a string is wanted and the reverse",
       {{"root.vok", Root_Of("   for Source_Dirs use \"src\";\n"
                             "   for Object_Dir use (\"a\", \"b\");\n   for Main use \"m\";\n")}},
       {}, {},
       "root.vok:2:24: wrong expression kind for attribute \"source_dirs\"\n"
       "root.vok:3:23: wrong expression kind for attribute \"object_dir\"\n"
       "root.vok:4:17: wrong expression kind for attribute \"main\"\n",
       4},
      // Both messages go to the project's place: the second one on that line is dropped.
      {"an object directory that is a file, then a missing exec directory",
       {{"root.vok", Root_Of("   for Source_Dirs use ();\n   for Object_Dir use \"root.vok\";\n"
                             "   for Exec_Dir use \"nowhere\";\n")}},
       {}, {},
       "root.vok:1:09: the object directory \"root.vok\" cannot be found\n",
       4},
      {"an empty dot replacement",
       {{"root.vok", Root_Of("   package Naming is\n      for Dot_Replacement use \"\";\n"
                             "   end Naming;\n")}},
       {}, {}, no_ada + "root.vok:3:31: Dot_Replacement cannot be empty\n", 4},
      {"an empty body suffix",
       {{"root.vok", Root_Of("   package Naming is\n      for Body_Suffix (\"Ada\") use \"\";\n"
                             "   end Naming;\n")}},
       {}, {}, no_ada + "root.vok:3:35: Body_Suffix cannot be empty\n", 4},
      {"a body suffix that ends with the spec suffix",
       {{"root.vok", Root_Of("   package Naming is\n      for Spec_Suffix (\"Ada\") use \".x\";\n"
                             "      for Body_Suffix (\"Ada\") use \".x\";\n   end Naming;\n")}},
       {}, {},
       no_ada + "root.vok:4:35: Body_Suffix (\".x\") cannot end with Spec_Suffix  (\".x\").\n",
       4},
      {"a separate suffix that ends with the spec suffix",
       {{"root.vok", Root_Of("   package Naming is\n      for Separate_Suffix use \".ads\";\n"
                             "   end Naming;\n")}},
       {}, {},
       no_ada +
           "root.vok:3:31: Separate_Suffix (\".ads\") cannot end with Spec_Suffix (\".ads\").\n",
       4},
      {"source files that are directories or missing",
       {{"root.vok", Root_Of("   for Languages use (\"Ada\", \"C\");\n"
                             "   for Source_Files use (\"sub\", \"x.c\", \"gone.adb\");\n")}},
       {"sub", "x.c"}, {},
       "root.vok:3:26: source file \"sub\" cannot be found\n"
       "root.vok:3:33: source file \"x.c\" cannot be found\n"
       "root.vok:3:40: source file \"gone.adb\" cannot be found\n",
       4},
      {"a source list file that is a directory",
       {{"root.vok", Root_Of("   for Source_List_File use \"sub\";\n")}},
       {"sub"}, {},
       "root.vok:2:29: file with sources \"sub\" does not exist\n",
       4},
      {"links that loop under a recursive source directory",
       {{"root.vok", Root_Of("   for Source_Dirs use (\"src/**\");\n")}, {"src/in/x.adb", ""}},
       {}, {{"b", "src/a"}, {"a", "src/b"}, {"..", "src/in/up"}, {".", "src/in/self"}},
       "", 0},
  };
  for (const Tree_Case& c : cases) {
    const Temp_Tree tree;
    const Run_Result run = Run_On(tree, c);
    EXPECT_EQ(Replace_All(run.Err, tree.Root(), "@"), c.Err) << c.Name;
    EXPECT_EQ(run.Status, c.Status) << c.Name;
  }
}

// Large trees check the result only; how long they take is the benchmarks' concern.
TEST(Large_Trees, TenThousandSourcesInOneDirectory) {
  constexpr int count = 10000;
  const Temp_Tree tree;
  tree.Make_Dir("src");
  for (int i = 0; i < count; ++i) {
    std::ofstream(tree.Path("src/f" + std::to_string(i) + ".c"));
  }
  const Run_Result run = Run_On(
      tree, {"", {{"root.vok", Root_Of("   for Languages use (\"C\");\n"
                                       "   for Source_Dirs use (\"src\");\n")}},
             {}, {}, "", 0});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::istringstream out(run.Out);
  std::vector<std::string> objects;
  for (std::string line; std::getline(out, line);) {
    if (line.starts_with("    object ")) objects.push_back(line.substr(11, line.find(' ', 11) - 11));
  }
  std::sort(objects.begin(), objects.end());
  ASSERT_EQ(objects.size(), std::size_t{count});
  EXPECT_EQ(std::adjacent_find(objects.begin(), objects.end()), objects.end());
  EXPECT_TRUE(std::binary_search(objects.begin(), objects.end(), "f9999.o"));
}

// A thousand projects, each importing the two after it, all found and stored once.
TEST(Large_Trees, AThousandProjects) {
  constexpr int count = 1000;
  const Temp_Tree tree;
  std::vector<std::pair<std::string, std::string>> files;
  for (int i = 0; i < count; ++i) {
    const std::string name = "p" + std::to_string(i);
    std::string text;
    for (int j = i + 1; j <= i + 2 && j < count; ++j) {
      text += "with \"p" + std::to_string(j) + "\";\n";
    }
    text += "project " + name + " is\n   for Languages use (\"C\");\n"
            "   for Source_Dirs use (\"" + name + "\");\n   for Object_Dir use \"" + name +
            "\";\nend " + name + ";\n";
    files.push_back({name + ".vok", text});
    files.push_back({name + "/" + name + ".c", ""});
  }
  files.push_back({"root.vok", "with \"p0\";\n" + Root_Of("   for Source_Dirs use ();\n")});
  const Run_Result run = Run_On(tree, {"", files, {}, {}, "", 0});
  ASSERT_EQ(run.Status, 0) << run.Err;
  EXPECT_EQ(run.Err, "");
  std::istringstream out(run.Out);
  std::vector<std::string> projects;
  std::size_t sources = 0;
  for (std::string line; std::getline(out, line);) {
    if (line.starts_with("project ")) projects.push_back(line.substr(line.find(' ', 8) + 1));
    if (line.starts_with("  source ") && line != "  source dirs") ++sources;
  }
  std::sort(projects.begin(), projects.end());
  ASSERT_EQ(projects.size(), std::size_t{count + 1});
  EXPECT_EQ(std::adjacent_find(projects.begin(), projects.end()), projects.end());
  EXPECT_TRUE(std::binary_search(projects.begin(), projects.end(), "p999 (p999)"));
  EXPECT_EQ(sources, std::size_t{count});
}

}  // namespace
