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

}  // namespace
