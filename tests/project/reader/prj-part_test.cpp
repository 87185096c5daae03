#include "project/reader/prj-part.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "parser_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using Parser_Test_Support::Parser_Test;
using Parser_Test_Support::Tree_Writer;
using Prj::Tree::No_Tree_Node;
using Prj::Tree::Tree_Node_Ref;

// ---------------------------------------------------------------------------------------
// Fixture trees: each directory of fixtures/ holds project files, an optional setup.txt and
// the expected messages in brief form followed by the result; tree.txt, when present, is
// the expected syntax tree from the project named by "dump" (root by default). In setup.txt:
//   root <file>     the root project file (root.vok by default)
//   path <entries>  the project search path ("." by default), "@" standing for the fixture
//   dump <project>  the project whose tree tree.txt shows
//   quiet           as with "-q"
// Texts write the fixture's directory as "@".

const fs::path& Fixtures_Directory() {
  static const fs::path directory =
      fs::path(ZIZERAV_SOURCE_DIR) / "tests" / "project" / "reader" / "fixtures";
  return directory;
}

std::vector<std::string> Fixture_Names() {
  std::vector<std::string> names;
  for (const fs::directory_entry& entry : fs::directory_iterator(Fixtures_Directory())) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Read_Text(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string Replace_All(std::string Text, const std::string& From, const std::string& To) {
  for (std::size_t at = Text.find(From); at != std::string::npos;
       at = Text.find(From, at + To.size())) {
    Text.replace(at, From.size(), To);
  }
  return Text;
}

struct Fixture_Setup {
  std::string Root = "root.vok";
  std::string Path = ".";
  std::string Dump = "root";
  bool Quiet = false;
};

Fixture_Setup Read_Setup(const fs::path& Directory) {
  Fixture_Setup setup;
  std::istringstream lines(Read_Text(Directory / "setup.txt"));
  std::string key;
  while (lines >> key) {
    std::string value;
    if (key == "quiet") {
      setup.Quiet = true;
      continue;
    }
    lines >> value;
    if (key == "root") setup.Root = value;
    if (key == "path") setup.Path = value;
    if (key == "dump") setup.Dump = value;
  }
  return setup;
}

class Fixture_Tree : public Parser_Test, public ::testing::WithParamInterface<std::string> {};

TEST_P(Fixture_Tree, MessagesAndTree) {
  const fs::path source = Fixtures_Directory() / GetParam();
  fs::copy(source, Root(), fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  const Fixture_Setup setup = Read_Setup(source);
  Prj::Externals::Replace_Project_Path(Replace_All(setup.Path, "@", Root()));
  Options::Quiet_Flag = setup.Quiet;

  const Parser_Test_Support::Parse_Outcome outcome = Parse(setup.Root);
  const std::string result =
      Without_Root(outcome.Err) + "result: " + (outcome.Project == No_Tree_Node ? "none" : "project") + "\n";
  EXPECT_EQ(result, Read_Text(source / "expected.txt"));

  if (fs::exists(source / "tree.txt")) {
    const Tree_Node_Ref dumped =
        tree_.Parsed_Projects.Get(Namet::Intern(setup.Dump)).Project_Node;
    ASSERT_NE(dumped, No_Tree_Node);
    EXPECT_EQ(Tree_Text(dumped), Read_Text(source / "tree.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Fixture_Tree, ::testing::ValuesIn(Fixture_Names()),
                         [](const ::testing::TestParamInfo<std::string>& Info) {
                           return Info.param;
                         });

}  // namespace
