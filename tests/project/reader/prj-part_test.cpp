#include "project/reader/prj-part.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/host.hpp"
#include "parser_fixture.hpp"
#include "support/descriptor_capture.hpp"
#include "support/fixture_files.hpp"

#include <sys/resource.h>

namespace {

namespace fs = std::filesystem;
using Parser_Test_Support::Parser_Test;
using Parser_Test_Support::Tree_Writer;
using Prj::Tree::No_Tree_Node;
using Prj::Tree::Tree_Node_Ref;
using Test_Support::Read_Text;
using Test_Support::Replace_All;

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
  const std::string result = Without_Root(outcome.Err) +
                             "result: " + (outcome.Project == No_Tree_Node ? "none" : "project") +
                             "\n";
  EXPECT_EQ(result, Read_Text(source / "expected.txt"));

  if (fs::exists(source / "tree.txt")) {
    const Tree_Node_Ref dumped = tree_.Parsed_Projects.Get(Namet::Intern(setup.Dump)).Project_Node;
    ASSERT_NE(dumped, No_Tree_Node);
    EXPECT_EQ(Tree_Text(dumped), Read_Text(source / "tree.txt"));
  }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, Fixture_Tree, ::testing::ValuesIn(Test_Support::Fixture_Names(Fixtures_Directory())),
                         [](const ::testing::TestParamInfo<std::string>& Info) {
                           return Info.param;
                         });

// ---------------------------------------------------------------------------------------
// Project file names and directories.

class Names_Of_Files : public Parser_Test {};

TEST_F(Names_Of_Files, ProjectNameFromFileName) {
  struct Case {
    const char* path;
    const char* name;  // nullptr: not a project file name
  };
  const Case cases[] = {
      {"a.vok", "a"},           {"/x/y/Parent-Child.VOK", "parent-child"},
      {"d.x/a_b1.vok", "a_b1"}, {"a-b-c.vok", "a-b-c"},
      {"1abc.vok", nullptr},    {"a__b.vok", nullptr},
      {"a_.vok", nullptr},      {"a-.vok", nullptr},
      {"a-1.vok", nullptr},     {"/x/.vok", nullptr},
      {".vok", nullptr},        {"a.vo", nullptr},
      {"a.voka", nullptr},      {"a.", nullptr},
      {"a", nullptr},           {"", nullptr},
  };
  for (const Case& c : cases) {
    const Namet::Name_Ref name = Prj::Part::Project_Name_From(c.path);
    if (c.name == nullptr) {
      EXPECT_EQ(name, Namet::Null_Name_Ref) << c.path;
    } else {
      EXPECT_EQ(Namet::Text_Of(name), c.name) << c.path;
    }
  }
}

TEST_F(Names_Of_Files, DirectoryPart) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/c.vok", "/a/b"}, {"/c.vok", "/"}, {"c.vok", "./"}, {"a/", "a"}};
  for (const auto& [path, directory] : cases) {
    EXPECT_EQ(Namet::Text_Of(Prj::Part::Directory_Part(Namet::Intern(path))), directory) << path;
  }
}

// ---------------------------------------------------------------------------------------
// Finding project files.

class Finding_Files : public Parser_Test {};

TEST_F(Finding_Files, DirectoryFirstWithAndWithoutExtensionThenSearchPath) {
  Write("dir/p.vok", "");
  Write("dir/q", "");
  Write("dir/q.vok", "");
  Write("lib/r.vok", "");
  Write("r.vok", "");
  Prj::Externals::Replace_Project_Path(Root() + "/none;;" + Root() + "/lib");
  const std::string dir = Root() + "/dir";
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("p", dir), dir + "/p.vok");
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("p.vok", dir), dir + "/p.vok");
  // The extension is tried first.
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("q", dir), dir + "/q.vok");
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("r", dir), Root() + "/lib/r.vok");
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("./lib/../dir/p", Root()), dir + "/p.vok");
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of(dir + "/p.vok", "/nowhere"), dir + "/p.vok");
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("missing", dir), "");
  // A directory is not a project file.
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("lib", Root()), "");
}

TEST_F(Finding_Files, SearchPathDotIsTheCurrentDirectory) {
  Write("here.vok", "");
  Prj::Externals::Replace_Project_Path(".");
  EXPECT_EQ(Prj::Part::Project_Path_Name_Of("here", "/nowhere"), Root() + "/here.vok");
}

TEST_F(Finding_Files, TracesEachTryAtTheDetailedLevel) {
  Write("dir/p.vok", "");
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  Test_Support::Descriptor_Capture out(1);
  const std::string found = Prj::Part::Project_Path_Name_Of("p", Root() + "/dir");
  const Namet::Name_Ref name = Prj::Part::Project_Name_From(found);
  Console_Out::Flush();
  const std::string text = Without_Root(out.Finish());
  Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
  EXPECT_EQ(text,
            "Project_Path_Name_Of (\"p\", \"@/dir\");\n"
            "   Trying @/dir/p.vok\n"
            "Project_Name_From (\"@/dir/p.vok\")\n");
  EXPECT_EQ(Namet::Text_Of(name), "p");
}

// ---------------------------------------------------------------------------------------
// A tree below folders with capitals whose project files name each other in another case,
// as they may on the target, where letter case does not tell files apart.

class Case_Blind_Tree : public Parser_Test {};

TEST_F(Case_Blind_Tree, ReadsWhatTheFilesNameInAnyCase) {
  Write("Projects/Demo/root.vok",
        "with \"Lib\", \"../SHARED/Util\";\nproject Root extends \"BASE\" is end Root;\n");
  Write("Projects/Demo/lib.vok", "with \"../shared/UTIL.VOK\";\nproject Lib is end Lib;\n");
  Write("Projects/Demo/Base.vok", "project Base is end Base;\n");
  Write("Projects/Shared/util.vok", "project Util is end Util;\n");
  Prj::Current_Trace = Prj::Trace_Level::MEDIUM;
  // The root as a folded canonical path names it, below the current directory.
  const auto outcome = Parse("projects/demo/Root");
  Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
  EXPECT_EQ(outcome.Err, "");
  ASSERT_NE(outcome.Project, No_Tree_Node);
  // Each file once, util although its importers write its name in two ways.
  EXPECT_EQ(Without_Root(outcome.Out),
            "ADA_PROJECT_PATH=\".\"\n"
            "Parsing \"@/projects/demo/Root.vok\"\n"
            "Parsing \"@/projects/demo/Lib.vok\"\n"
            "Parsing \"@/projects/shared/UTIL.VOK\"\n"
            "Parsing \"@/projects/demo/BASE.vok\"\n");
  for (const char* name : {"root", "lib", "util", "base"}) {
    EXPECT_NE(tree_.Parsed_Projects.Get(Namet::Intern(name)).Project_Node, No_Tree_Node) << name;
  }
}

// ---------------------------------------------------------------------------------------
// The parse of a closure.

class Closure : public Parser_Test {
 protected:
  // Parses root.vok with each file traced as it is parsed.
  Parser_Test_Support::Parse_Outcome Parse_Traced() {
    Prj::Current_Trace = Prj::Trace_Level::MEDIUM;
    const auto outcome = Parse("root.vok");
    Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
    return outcome;
  }

  // The trace of Outcome after its search path and root.vok's lines: the other files in the
  // order they were parsed, the scratch directory written as "@".
  std::string Parsed_After_Root(const Parser_Test_Support::Parse_Outcome& Outcome) const {
    const std::string prelude = "ADA_PROJECT_PATH=\".\"\nParsing \"@/root.vok\"\n";
    const std::string out = Without_Root(Outcome.Out);
    return out.starts_with(prelude) ? out.substr(prelude.size()) : out;
  }
};

TEST_F(Closure, FileImportedTwiceIsParsedOnce) {
  Write("root.vok", "with \"a\", \"b\";\nproject Root is end Root;\n");
  Write("a.vok", "with \"c\";\nproject A is end A;\n");
  Write("b.vok", "with \"./c.vok\";\nproject B is end B;\n");
  Write("c.vok", "project C is end C;\n");
  const auto outcome = Parse_Traced();
  ASSERT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(Parsed_After_Root(outcome),
            "Parsing \"@/a.vok\"\n"
            "Parsing \"@/c.vok\"\n"
            "Parsing \"@/b.vok\"\n");
  const Tree_Node_Ref a = tree_.Parsed_Projects.Get(Namet::Intern("a")).Project_Node;
  const Tree_Node_Ref b = tree_.Parsed_Projects.Get(Namet::Intern("b")).Project_Node;
  const Tree_Node_Ref c_of_a =
      Prj::Tree::Get_Referenced_Project(Prj::Tree::Get_With_List(a, tree_), tree_);
  const Tree_Node_Ref c_of_b =
      Prj::Tree::Get_Referenced_Project(Prj::Tree::Get_With_List(b, tree_), tree_);
  EXPECT_NE(c_of_a, No_Tree_Node);
  EXPECT_EQ(c_of_a, c_of_b);
}

// At the detailed level every file that an import names is traced as the parse meets it,
// whether it is parsed then or was parsed before.
TEST_F(Closure, DetailedTraceNamesEveryImportedFile) {
  Write("root.vok", "with \"a\", \"./a.vok\";\nproject Root is end Root;\n");
  Write("a.vok", "project A is end A;\n");
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  const auto outcome = Parse("root.vok");
  Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
  ASSERT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(Without_Root(outcome.Out),
            "ADA_PROJECT_PATH=\".\"\n"
            "Project_Path_Name_Of (\"root.vok\", \"@/\");\n"
            "   Trying @//root.vok.vok\n"
            "   Trying @//root.vok\n"
            "Project_Name_From (\"@/root.vok\")\n"
            "Parsing \"@/root.vok\"\n"
            "Project_Path_Name_Of (\"a\", \"@\");\n"
            "   Trying @/a.vok\n"
            "Project_Name_From (\"@/a.vok\")\n"
            "Parsing \"@/a.vok\"\n"
            "Project_Path_Name_Of (\"./a.vok\", \"@\");\n"
            "   Trying @/./a.vok.vok\n"
            "   Trying @/./a.vok\n"
            "Project_Name_From (\"@/a.vok\")\n");
}

// The three forms of an imported file's path: the project keeps the path it was first found
// at, each with clause the file with its links resolved and letter case kept, and the
// parsed projects its canonical path, by which a file reached through a link is known again.
TEST_F(Closure, FileReachedThroughALinkIsParsedOnce) {
  Write("Lib/c.vok", "project C is end C;\n");
  fs::create_directory_symlink(Root() + "/Lib", Root() + "/shortcut");
  Write("root.vok", "with \"shortcut/c\", \"Lib/c\";\nproject Root is end Root;\n");
  const auto outcome = Parse_Traced();
  ASSERT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(Parsed_After_Root(outcome), "Parsing \"@/shortcut/c.vok\"\n");
  using namespace Prj::Tree;
  const Tree_Node_Ref linked = Get_With_List(outcome.Project, tree_);
  const Tree_Node_Ref direct = Get_Next_With(linked, tree_);
  EXPECT_NE(Get_Referenced_Project(linked, tree_), No_Tree_Node);
  EXPECT_EQ(Get_Referenced_Project(linked, tree_), Get_Referenced_Project(direct, tree_));
  for (const Tree_Node_Ref with : {linked, direct}) {
    EXPECT_EQ(Namet::Text_Of(Get_File_Path(with, tree_)), Root() + "/Lib/c.vok");
  }
  const Parsed_Project entry = tree_.Parsed_Projects.Get(Namet::Intern("c"));
  EXPECT_EQ(Namet::Text_Of(Get_File_Path(entry.Project_Node, tree_)), Root() + "/shortcut/c.vok");
  EXPECT_EQ(Namet::Text_Of(entry.Resolved_Path), Folded_Root() + "/lib/c.vok");
}

// What a reading learnt of a link is not what the next reading finds when the link has
// changed in between (as a program that the run starts may change it, after which the host
// forgets what it knew of folders).
TEST_F(Closure, ALinkChangedBetweenReadingsIsResolvedAfresh) {
  Write("one/c.vok", "project C is end C;\n");
  Write("two/c.vok", "project C is end C;\n");
  Write("root.vok", "with \"shortcut/c\";\nproject Root is end Root;\n");
  for (const char* target : {"one", "two"}) {
    fs::remove(Root() + "/shortcut");
    fs::create_directory_symlink(Root() + "/" + target, Root() + "/shortcut");
    Host::Forget_Directory_Answers();
    Prj::Tree::Init_Tree(tree_);
    const auto outcome = Parse("root.vok");
    ASSERT_NE(outcome.Project, No_Tree_Node) << target;
    const Tree_Node_Ref with = Prj::Tree::Get_With_List(outcome.Project, tree_);
    EXPECT_EQ(Namet::Text_Of(Prj::Tree::Get_File_Path(with, tree_)),
              Root() + "/" + target + "/c.vok");
    EXPECT_EQ(Namet::Text_Of(tree_.Parsed_Projects.Get(Namet::Intern("c")).Resolved_Path),
              Folded_Root() + "/" + target + "/c.vok");
  }
}

TEST_F(Closure, TheNodesOfAParsedFile) {
  Write("root.vok", "with \"lib\", \"other\";\nproject Root extends \"base\" is\nend Root;\n");
  Write("lib.vok", "project Lib is end Lib;\n");
  Write("other.vok", "limited with \"root\";\nproject Other is end Other;\n");
  Write("base.vok", "project Base is end Base;\n");
  const auto outcome = Parse("root.vok");
  ASSERT_NE(outcome.Project, No_Tree_Node);
  using namespace Prj::Tree;
  const Tree_Node_Ref root = outcome.Project;
  EXPECT_EQ(Namet::Text_Of(Get_Project_Dir(root, tree_)), Root());
  EXPECT_EQ(Namet::Text_Of(Get_File_Path(root, tree_)), Root() + "/root.vok");
  EXPECT_EQ(Namet::Text_Of(Get_Extends_Clause_Path(root, tree_)), "base");
  EXPECT_FALSE(Get_Lost_Comments(root, tree_));

  const Tree_Node_Ref lib_with = Get_With_List(root, tree_);
  EXPECT_EQ(Namet::Text_Of(Get_Text(lib_with, tree_)), "lib");
  EXPECT_TRUE(Get_Comma_Follows(lib_with, tree_));
  EXPECT_EQ(Get_Nonlimited_Import(lib_with, tree_), Get_Referenced_Project(lib_with, tree_));
  const Tree_Node_Ref other_with = Get_Next_With(lib_with, tree_);
  EXPECT_FALSE(Get_Comma_Follows(other_with, tree_));
  EXPECT_EQ(Get_Next_With(other_with, tree_), No_Tree_Node);

  // The limited import of a file still being parsed is its node, without a new parse.
  const Tree_Node_Ref other = Get_Referenced_Project(other_with, tree_);
  const Tree_Node_Ref back = Get_With_List(other, tree_);
  EXPECT_EQ(Get_Referenced_Project(back, tree_), root);
  EXPECT_EQ(Get_Nonlimited_Import(back, tree_), No_Tree_Node);

  const Tree_Node_Ref base = Get_Extended_Project(Get_Project_Decl(root, tree_), tree_);
  EXPECT_EQ(Get_Extended_By(Get_Project_Decl(base, tree_), tree_), root);
  const Parsed_Project entry = tree_.Parsed_Projects.Get(Namet::Intern("base"));
  EXPECT_TRUE(entry.Reached_By_Extends);
  EXPECT_EQ(Namet::Text_Of(entry.Resolved_Path), Folded_Root() + "/base.vok");
  EXPECT_FALSE(tree_.Parsed_Projects.Get(Namet::Intern("lib")).Reached_By_Extends);
  EXPECT_EQ(Prj::Part::Project_Stack.Last_Index(), 0);
}

TEST_F(Closure, VirtualExtensionIsBuiltWithoutAFile) {
  Write("root.vok", "project Root extends all \"e\" is\nend Root;\n");
  Write("e.vok", "with \"f\";\nproject E is end E;\n");
  Write("f.vok", "project F is end F;\n");
  const auto outcome = Parse("root.vok");
  ASSERT_NE(outcome.Project, No_Tree_Node);
  using namespace Prj::Tree;
  const Tree_Node_Ref with = Get_With_List(outcome.Project, tree_);
  const Tree_Node_Ref virtual_project = Get_Referenced_Project(with, tree_);
  EXPECT_EQ(Namet::Text_Of(Get_Node_Name(virtual_project, tree_)), "v$f");
  EXPECT_EQ(Namet::Text_Of(Get_File_Path(virtual_project, tree_)), Root() + "/v$f");
  EXPECT_EQ(Namet::Text_Of(Get_Project_Dir(virtual_project, tree_)), Root());
  EXPECT_EQ(Namet::Text_Of(Get_Extends_Clause_Path(virtual_project, tree_)), Root() + "/f.vok");
  EXPECT_EQ(Get_Location(virtual_project, tree_), Get_Location(outcome.Project, tree_));
  const Tree_Node_Ref f = tree_.Parsed_Projects.Get(Namet::Intern("f")).Project_Node;
  EXPECT_EQ(Get_Extended_Project(Get_Project_Decl(virtual_project, tree_), tree_), f);
  EXPECT_EQ(Get_Extended_By(Get_Project_Decl(f, tree_), tree_), No_Tree_Node);
  const Parsed_Project entry = tree_.Parsed_Projects.Get(Namet::Intern("v$f"));
  EXPECT_EQ(entry.Project_Node, virtual_project);
  EXPECT_EQ(entry.Resolved_Path, Namet::Null_Name_Ref);
  EXPECT_FALSE(entry.Reached_By_Extends);
}

// A file that the search finds but that cannot be loaded: the search resolves "link/.."
// through the link, while the path is normalised as text, where "link/.." is nothing.
class Unreadable_Files : public Parser_Test {
 protected:
  void SetUp() override {
    Parser_Test::SetUp();
    Write("real/deep/keep", "");
    Write("real/b.vok", "project B is end B;\n");
    fs::create_directory_symlink(Root() + "/real/deep", Root() + "/link");
  }
};

TEST_F(Unreadable_Files, ImportIsReportedAtItsWithClause) {
  Write("root.vok", "with \"link/../b\";\nproject Root is\nend Root;\n");
  EXPECT_EQ(Messages_Of("root.vok"), "root.vok:1:06: unknown project file: \"link/../b\"\n");
  EXPECT_EQ(Erroutc::Error_Total, 1);
}

TEST_F(Unreadable_Files, NestedImportAndExtensionNameTheirImporters) {
  Write("root.vok", "with \"a\";\nproject Root is\nend Root;\n");
  Write("a.vok", "with \"link/../b\";\nproject A extends \"link/../b\" is\nend A;\n");
  EXPECT_EQ(Messages_Of("root.vok"),
            "a.vok:1:06: unknown project file: \"link/../b\"\n"
            "a.vok:1:06: imported by \"@/a.vok\"\n"
            "a.vok:1:06: imported by \"@/root.vok\"\n"
            "a.vok:2:19: unknown project file: \"link/../b\"\n"
            "a.vok:2:19: extended by \"@/a.vok\"\n"
            "a.vok:2:19: imported by \"@/root.vok\"\n");
}

// ---------------------------------------------------------------------------------------
// The root project.

class Root_Project : public Parser_Test {};

std::string Failure_Text;
void Record_Failure(std::string_view S1, std::string_view S2, std::string_view S3) {
  Failure_Text = std::string(S1) + std::string(S2) + std::string(S3);
}

TEST_F(Root_Project, MissingFileGoesToTheFailHook) {
  Osint::Project_Fail_Hook = Record_Failure;
  const auto outcome = Parse("nothing.vok");
  Osint::Project_Fail_Hook = Osint::Fatal_Stop;
  EXPECT_EQ(outcome.Project, No_Tree_Node);
  EXPECT_EQ(Failure_Text, "project file \"nothing.vok\" not found");
  EXPECT_EQ(outcome.Err, "");
}

// A removed current directory leaves a relative name nowhere to be looked for: the fail
// hook gets the system's reason, and no file of that name elsewhere is read.
TEST_F(Root_Project, RelativeNameWithoutACurrentDirectoryGoesToTheFailHook) {
  Write("gone/keep", "");
  fs::current_path(Root() + "/gone");
  fs::remove_all(Root() + "/gone");
  Osint::Project_Fail_Hook = Record_Failure;
  const auto outcome = Parse("root.vok");
  Osint::Project_Fail_Hook = Osint::Fatal_Stop;
  fs::current_path(Root());
  EXPECT_EQ(outcome.Project, No_Tree_Node);
  EXPECT_EQ(Failure_Text, "cannot read the current directory: " + std::string(std::strerror(ENOENT)));
}

TEST_F(Root_Project, FoundWithoutItsExtension) {
  Write("root.vok", "project Root is\nend Root;\n");
  const auto outcome = Parse("root");
  EXPECT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(outcome.Err, "");
}

TEST_F(Root_Project, WarningsAloneGiveTheProject) {
  Write("root.vok", "project Root is\n   package Foo is end Foo;\nend Root;\n");
  const auto outcome = Parse("root.vok");
  EXPECT_NE(outcome.Project, No_Tree_Node);
  EXPECT_EQ(outcome.Err, "root.vok:2:12: warning: \"foo\" is not a known package name\n");
}

TEST_F(Root_Project, MessagesAreReportedOnlyWithoutAProjectUnlessAsked) {
  Write("root.vok", "project Root is\n   package Foo is end Foo;\nend Root;\n");
  Test_Support::Descriptor_Capture err(2);
  const Tree_Node_Ref project = Prj::Part::Parse_Root_Project(
      tree_, "root.vok", false, Parser_Test_Support::Build_Packages, false);
  Console_Out::Flush();
  EXPECT_NE(project, No_Tree_Node);
  EXPECT_EQ(err.Finish(), "");
  EXPECT_EQ(Erroutc::Warning_Total, 1);
}

TEST_F(Root_Project, ExceptionWhileParsingGivesNoProject) {
  // A string literal holding a character above 255 cannot become a name.
  Write("root.vok", "project Root is\n   S := \"[\"1234\"]\";\nend Root;\n");
  const auto outcome = Parse("root.vok");
  EXPECT_EQ(outcome.Project, No_Tree_Node);
  const std::string last_line =
      "Exception SYSTEM.ASSERTIONS.ASSERT_FAILURE raised, while processing project file\n";
  ASSERT_GE(outcome.Out.size(), last_line.size());
  EXPECT_EQ(outcome.Out.substr(outcome.Out.size() - last_line.size()), last_line);
  EXPECT_EQ(outcome.Out.rfind("SYSTEM.ASSERTIONS.ASSERT_FAILURE", 0), 0u);
  EXPECT_EQ(Prj::Part::Project_Stack.Last_Index(), 0);
}

TEST_F(Root_Project, NestingWithoutEndStopsAsStorageErrorAndTheNextReadingWorks) {
  // Input alone can nest expressions or case constructions without end; past the parser's
  // bound the reading stops as running out of stack would, instead of overflowing it.
  struct Case {
    const char* name;
    std::string text;
  };
  const std::string case_header = "project Root is\n type T is (\"a\");\n V : T := \"a\";\n";
  const Case cases[] = {
      {"lists", "project Root is\n for Source_Dirs use " + std::string(100000, '(') + "\nend Root;\n"},
      {"fallbacks", "project Root is\n X := " +
                        [] {
                          std::string t;
                          for (int k = 0; k < 5000; ++k) t += "external(\"a\",\n";
                          return t;
                        }() +
                        "\nend Root;\n"},
      {"case constructions", case_header + [] {
         std::string t;
         for (int k = 0; k < 5000; ++k) t += "case V is when others =>\n";
         return t;
       }() + "end Root;\n"},
  };
  const std::string last_lines =
      "STORAGE_ERROR: stack overflow\n"
      "Exception STORAGE_ERROR raised, while processing project file\n";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Write("root.vok", c.text);
    Prj::Tree::Init_Tree(tree_);  // forget the project that the last reading left unfinished
    const auto outcome = Parse("root.vok");
    EXPECT_EQ(outcome.Project, No_Tree_Node);
    ASSERT_GE(outcome.Out.size(), last_lines.size());
    EXPECT_EQ(outcome.Out.substr(outcome.Out.size() - last_lines.size()), last_lines);
  }
  // Nesting well inside the bound is read as before, with its messages, and the levels of
  // the readings cut short were all given back.
  Prj::Tree::Init_Tree(tree_);
  Write("root.vok", "project Root is\n for Source_Dirs use " + std::string(200, '(') +
                        "\"a\"" + std::string(200, ')') + ";\nend Root;\n");
  const auto outcome = Parse("root.vok");
  EXPECT_EQ(outcome.Out, "");
  // One message for each list inside another, each at its own column.
  EXPECT_EQ(std::count(outcome.Err.begin(), outcome.Err.end(), '\n'), 199);
  EXPECT_EQ(outcome.Err.rfind("root.vok:2:23: single expression expected\n", 0), 0u);
  Write("root.vok", case_header + "case V is when others =>\n case V is when others =>\n"
                                  " end case;\nend case;\nend Root;\n");
  Prj::Tree::Init_Tree(tree_);
  EXPECT_NE(Parse("root.vok").Project, No_Tree_Node);
}

TEST_F(Root_Project, NestingStopsWithinASmallStack) {
  // Deep case constructions well under the level bound still stop as running out of stack
  // when the host allows only a small stack, instead of overflowing it.
  std::string text = "project Root is\n type T is (\"a\");\n V : T := \"a\";\n";
  for (int k = 0; k < 1900; ++k) text += "case V is when others =>\n";
  text += "end Root;\n";
  Write("root.vok", text);
  const auto child = Test_Support::Run_In_Child([&] {
    struct rlimit small {};
    small.rlim_cur = small.rlim_max = std::size_t{256} << 10;
    if (setrlimit(RLIMIT_STACK, &small) != 0) return;  // nothing to show on this host
    const auto outcome = Parse("root.vok");
    if (outcome.Project != No_Tree_Node) throw std::runtime_error("a project came back");
    if (outcome.Out.find("Exception STORAGE_ERROR raised") == std::string::npos) {
      throw std::runtime_error("no storage error: " + outcome.Out);
    }
  });
  EXPECT_EQ(child.Status, 0) << child.Out << child.Err;
}

TEST_F(Root_Project, ChainOfFilesTooLongForTheStackStopsAsStorageError) {
  // Each file of the chain imports or extends the next one, and is parsed inside the parse
  // of the file before it.
  const auto write_chain = [&](const std::string& Prefix, int Length) {
    for (int k = 0; k < Length; ++k) {
      const std::string name = Prefix + std::to_string(k);
      const std::string next = "\"" + Prefix + std::to_string(k + 1) + "\"";
      const bool last = k + 1 == Length;
      std::string text = !last && k % 2 == 0 ? "with " + next + ";\n" : "";
      text += "project " + name;
      if (!last && k % 2 == 1) text += " extends " + next;
      text += " is\nend " + name + ";\n";
      Write(name + ".vok", text);
    }
  };
  write_chain("f", 15000);
  // The stack the host allows is the usual one, whatever this host's limit: a larger one
  // would hold the whole chain.
  struct rlimit saved {};
  ASSERT_EQ(getrlimit(RLIMIT_STACK, &saved), 0);
  struct rlimit usual = saved;
  constexpr rlim_t usual_stack = rlim_t{8} << 20;
  if (usual.rlim_cur == RLIM_INFINITY || usual.rlim_cur > usual_stack) usual.rlim_cur = usual_stack;
  ASSERT_EQ(setrlimit(RLIMIT_STACK, &usual), 0);
  const auto outcome = Parse("f0.vok");
  setrlimit(RLIMIT_STACK, &saved);
  EXPECT_EQ(outcome.Project, No_Tree_Node);
  const std::string last_lines =
      "STORAGE_ERROR: stack overflow\n"
      "Exception STORAGE_ERROR raised, while processing project file\n";
  ASSERT_GE(outcome.Out.size(), last_lines.size());
  EXPECT_EQ(outcome.Out.substr(outcome.Out.size() - last_lines.size()), last_lines);
  EXPECT_EQ(Prj::Part::Project_Stack.Last_Index(), 0);

  // A chain well inside the bound reads, every file of it.
  write_chain("g", 300);
  Prj::Tree::Init_Tree(tree_);
  const auto short_chain = Parse("g0.vok");
  EXPECT_NE(short_chain.Project, No_Tree_Node);
  EXPECT_EQ(short_chain.Out + short_chain.Err, "");
  EXPECT_NE(tree_.Parsed_Projects.Get(Namet::Intern("g299")).Project_Node, No_Tree_Node);
}

TEST_F(Root_Project, CommentsKeptInTheTree) {
  Write("root.vok",
        "--  before all\n"
        "with \"lib\"; --  after the with clause\n"
        "project Root is --  after the header\n"
        "   type T is (\"a\", \"b\"); --  after the type\n"
        "   V : T := \"a\";\n"
        "   --  after the variable\n"
        "\n"
        "   --  before the package\n"
        "   package Compiler is\n"
        "      for Switches (\"a.c\") use (\"-g\"); --  after the attribute\n"
        "\n"
        "      --  before the end of the package\n"
        "   end Compiler;\n"
        "   case V is\n"
        "      when \"a\" => --  after the case item\n"
        "         null;\n"
        "      when others =>\n"
        "   end case;\n"
        "\n"
        "   --  before the end of the project\n"
        "end Root;\n"
        "--  after the end\n");
  Write("lib.vok", "--  the library\nproject Lib is\nend Lib;\n");
  Test_Support::Descriptor_Capture err(2);
  const Tree_Node_Ref project = Prj::Part::Parse_Root_Project(
      tree_, "root.vok", true, Parser_Test_Support::Build_Packages, true);
  Console_Out::Flush();
  EXPECT_EQ(err.Finish(), "");
  ASSERT_NE(project, No_Tree_Node);
  using namespace Prj::Tree;
  const auto text = [&](Tree_Node_Ref Comment) {
    return Comment == No_Tree_Node ? std::string("-") : Namet::Text_Of(Get_Text(Comment, tree_));
  };
  const Tree_Node_Ref with = Get_With_List(project, tree_);
  EXPECT_EQ(Namet::Text_Of(Get_Trailing_Comment(with, tree_)), "  after the with clause");
  EXPECT_EQ(Namet::Text_Of(Get_Trailing_Comment(project, tree_)), "  after the header");
  // A comment on the lines after a construct is its own, up to an empty line; after that
  // it belongs to what comes next.
  EXPECT_EQ(text(Get_Comments_After(Get_Var_List(project, tree_), tree_)), "  after the variable");
  const Tree_Node_Ref compiler = Get_Package_List(project, tree_);
  EXPECT_EQ(text(Get_Comments_Before(compiler, tree_)), "  before the package");
  EXPECT_EQ(text(Get_Comments_Before_End(compiler, tree_)), "  before the end of the package");
  EXPECT_EQ(text(Get_Comments_Before_End(project, tree_)), "  before the end of the project");
  EXPECT_EQ(text(Get_Comments_After_End(project, tree_)), "  after the end");
  EXPECT_FALSE(Get_Lost_Comments(project, tree_));
  Scng::Set_Comment_Tokens(false);
  Scng::Set_Line_End_Tokens(false);
}

}  // namespace

namespace {

// A reset empties every bucket that held nodes since the last reset, and only those are
// visited; a bucket emptied by removals and filled again is emptied too.
TEST(Node_Set, AResetLeavesNoNodeWhateverWasInserted) {
  Prj::Part::Node_Set set;
  for (Tree_Node_Ref n = 1; n <= 5000; ++n) set.Insert(n);
  set.Reset();
  EXPECT_TRUE(set.Elements().empty());
  EXPECT_FALSE(set.Contains(7));
  const Tree_Node_Ref a = 5;
  const Tree_Node_Ref b = a + Prj::Tree::Node_Hash_Bucket_Count;  // the same bucket
  set.Insert(a);
  set.Remove(a);
  set.Insert(b);
  set.Insert(9);
  EXPECT_EQ(set.Elements(), (std::vector<Tree_Node_Ref>{b, 9}));
  set.Reset();
  EXPECT_TRUE(set.Elements().empty());
  EXPECT_FALSE(set.Contains(b));
}

}  // namespace
