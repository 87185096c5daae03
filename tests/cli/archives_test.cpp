// The global archive as a user meets it, through the built program: made after the first
// compile, found up to date, made again after a source changes or when its dependency
// file falls short, in several runs of the builder for many objects, and the messages of a
// failing or missing archive tool. The machine's own ar and ranlib do the work; a case that
// needs a tool to fail or to show its arguments puts a script of that name first on PATH.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "cli/cli_harness.hpp"
#include "core/host.hpp"
#include "support/process_locks.hpp"

namespace {

using Cli::Cli_Tree;
using Cli::Run_Result;

constexpr std::string_view Project_File =
    "project Hello is\n"
    "   for Languages use (\"C\");\n"
    "   for Source_Dirs use (\"src\");\n"
    "   for Object_Dir use \"obj\";\n"
    "end Hello;\n";

const std::string Source_Dir = ZIZERAV_SOURCE_DIR;

// The PATH of the harness with the tree's bin folder first.
std::string Path_With_Bin(const Cli_Tree& Tree) {
  return Tree.Path("bin") + ":" + ZIZERAV_ADAPTERS_DIR + ":" + Source_Dir +
         "/toolchain/test:/usr/local/bin:/usr/bin:/bin";
}

// Where the harness's PATH finds the machine's tool Name (its folders after the adapters).
std::string Machine_Tool(const std::string& Name) {
  for (const char* folder : {"/usr/local/bin", "/usr/bin", "/bin"}) {
    const std::string path = std::string(folder) + "/" + Name;
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  return Name;
}

// The file's modification time as the program stamps files: local time, YYYYMMDDhhmmss.
std::string Stamp_Of(const std::string& Path) {
  struct stat info {};
  if (::stat(Path.c_str(), &info) != 0) return "missing";
  std::tm local{};
  ::localtime_r(&info.st_mtime, &local);
  char text[16];
  std::strftime(text, sizeof text, "%Y%m%d%H%M%S", &local);
  return text;
}

bool Contains(const std::string& Text, const std::string& Part) {
  return Text.find(Part) != std::string::npos;
}

// A tree with the project hello and Count C sources s1.c .. in src.
class Archive_Runs : public ::testing::Test {
 protected:
  void Sources(int Count) {
    tree_.Write_File("hello.vok", Project_File);
    tree_.Make_Dir("obj");
    for (int k = 1; k <= Count; ++k) {
      tree_.Write_File(
          "src/s" + std::to_string(k) + ".c",
          "int f" + std::to_string(k) + "(void) { return " + std::to_string(k) + "; }\n");
    }
  }
  // A tool script in bin that logs its arguments as a line of bin/Name.log, then exits
  // with Status, or runs the machine's tool of that name when Status is negative.
  // Before that, when its first argument is Kill_On ("*" for any), it kills the program
  // that ran it, as a user's interrupt or a crash would stop the run, and ends without
  // doing its work: a tool left running after the run has gone would still be writing the
  // archive while the next run examines it.
  void Tool(const std::string& Name, int Status, const std::string& Kill_On = "") {
    std::string script = "#!/bin/sh\necho \"$@\" >> " + tree_.Path("bin/" + Name + ".log") + "\n";
    if (!Kill_On.empty()) {
      const std::string kill = "{ kill -KILL $PPID; exit 1; }";
      script += (Kill_On == "*" ? kill : "[ \"$1\" = " + Kill_On + " ] && " + kill) + "\n";
    }
    script += Status < 0 ? "exec " + Machine_Tool(Name) + " \"$@\"\n"
                         : "exit " + std::to_string(Status) + "\n";
    const std::string path = tree_.Write_File("bin/" + Name, script);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  }
  std::vector<std::string> Log(const std::string& Name) const {
    std::vector<std::string> lines;
    const std::string text = tree_.Read("bin/" + Name + ".log");
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }
  Run_Result Run(std::vector<std::string> Extra_Arguments = {}) const {
    std::vector<std::string> arguments = {"-P", "hello.vok"};
    arguments.insert(arguments.end(), Extra_Arguments.begin(), Extra_Arguments.end());
    return tree_.Run(arguments, "", {{"PATH", Path_With_Bin(tree_)}});
  }
  // The objects that the archive dependency file File names, in its order, each checked
  // to stand with the stamp its file has now ("<path> with a wrong stamp" when not).
  std::vector<std::string> Listed(const std::string& File) const {
    std::vector<std::string> objects;
    const std::string text = tree_.Read(File);
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t object_end = text.find('\n', start);
      const std::size_t stamp_end = text.find('\n', object_end + 1);
      if (object_end == std::string::npos || stamp_end == std::string::npos) {
        objects.push_back("an unfinished pair");
        break;
      }
      const std::string object = text.substr(start, object_end - start);
      const bool matches =
          text.substr(object_end + 1, stamp_end - object_end - 1) == Stamp_Of(object);
      objects.push_back(matches ? object : object + " with a wrong stamp");
      start = stamp_end + 1;
    }
    return objects;
  }
  // The paths of the objects s<K>.o, K in Objects, in obj/.
  std::vector<std::string> Objects(const std::vector<int>& Numbers) const {
    std::vector<std::string> objects;
    for (const int k : Numbers) objects.push_back(tree_.Path("obj/s" + std::to_string(k) + ".o"));
    return objects;
  }
  // The objects that hello's dependency file names, sorted.
  std::vector<std::string> Listed_Sorted() const {
    std::vector<std::string> objects = Listed("obj/libhello.deps");
    std::sort(objects.begin(), objects.end());
    return objects;
  }
  // The objects s<K>.o, K in Numbers, sorted as Listed_Sorted sorts.
  std::vector<std::string> Sorted(const std::vector<int>& Numbers) const {
    std::vector<std::string> objects = Objects(Numbers);
    std::sort(objects.begin(), objects.end());
    return objects;
  }

  Cli_Tree tree_;
};

TEST_F(Archive_Runs, TheArchiveIsBuiltThenUpToDateThenBuiltAgainAfterASourceChanges) {
  Sources(3);
  Run_Result result = Run({"-v"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  // Built unexamined, since the run compiled; the dependency file holds a pair for each
  // object, in the order the builder got them.
  EXPECT_EQ(Listed_Sorted(), Sorted({1, 2, 3}));
  std::string objects;
  for (const std::string& object : Listed("obj/libhello.deps")) objects += " " + object;
  EXPECT_TRUE(Contains(result.Out, Machine_Tool("ar") + " cr libhello." + objects + "\n" +
                                       Machine_Tool("ranlib") + " libhello.\n"))
      << result.Out;
  EXPECT_FALSE(Contains(result.Out, "Checking libhello.")) << result.Out;

  result = Run({"-v"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "   Checking libhello.\n      -> up to date\n")) << result.Out;
  EXPECT_FALSE(Contains(result.Out, "ar ")) << result.Out;

  // A changed source is compiled again, and the archive is then rebuilt unexamined.
  tree_.Write_File("src/s2.c", "int f2(void) { return 22; }\n");
  tree_.Set_Age("obj/s2.o", 60);
  tree_.Set_Age("obj/s2.d", 60);
  result = Run();
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "ar cr libhello.\nranlib libhello.\n")) << result.Out;
  EXPECT_FALSE(Contains(result.Out, "Checking")) << result.Out;
  EXPECT_EQ(Listed_Sorted(), Sorted({1, 2, 3}));

  // Nothing compiled, the archive gone: examined, and built again.
  std::filesystem::remove(tree_.Path("obj/libhello."));
  result = Run({"-v"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "   Checking libhello.\n      -> archive does not exist\n" +
                                       Machine_Tool("ar") + " cr libhello. "))
      << result.Out;

  // "-f" rebuilds it as well, whatever its dependency file says.
  result = Run({"-f"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "ar cr libhello.\nranlib libhello.\n")) << result.Out;
}

// An archive or archive dependency file that a tree carries as a link, to a file outside
// the tree or to nothing, is replaced by the rebuild; what the link names is never written.
TEST_F(Archive_Runs, LinksInPlaceOfTheArchiveAndItsDependencyFileAreNotWrittenThrough) {
  for (const bool dangling : {true, false}) {
    SCOPED_TRACE(dangling ? "links to nothing" : "links to files");
    const Test_Support::Temp_Tree outside;
    const std::string archive_target = outside.Path("archive");
    const std::string deps_target = outside.Path("deps");
    if (!dangling) {
      outside.Write_File("archive", "kept\n");
      outside.Write_File("deps", "kept\n");
    }
    Sources(2);
    std::filesystem::remove(tree_.Path("obj/libhello."));
    std::filesystem::remove(tree_.Path("obj/libhello.deps"));
    std::filesystem::create_symlink(archive_target, tree_.Path("obj/libhello."));
    std::filesystem::create_symlink(deps_target, tree_.Path("obj/libhello.deps"));
    const Run_Result result = Run({"-f"});
    ASSERT_EQ(result.Status, 0) << result.Err;
    EXPECT_FALSE(std::filesystem::is_symlink(tree_.Path("obj/libhello.")));
    EXPECT_FALSE(std::filesystem::is_symlink(tree_.Path("obj/libhello.deps")));
    EXPECT_EQ(Listed_Sorted(), Sorted({1, 2}));
    if (dangling) {
      EXPECT_FALSE(std::filesystem::exists(archive_target));
      EXPECT_FALSE(std::filesystem::exists(deps_target));
    } else {
      EXPECT_EQ(Test_Support::Read_Whole_File(archive_target), "kept\n");
      EXPECT_EQ(Test_Support::Read_Whole_File(deps_target), "kept\n");
    }
  }
}

TEST_F(Archive_Runs, ManyObjectsAreArchivedInRunsOfFifty) {
  Sources(120);
  Tool("ar", -1);
  const Run_Result result = Run();
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(
      Contains(result.Out, "ar cr libhello.\nar r libhello.\nar r libhello.\nranlib libhello.\n"))
      << result.Out;
  const std::vector<std::string> log = Log("ar");
  ASSERT_EQ(log.size(), 3u);
  const auto words = [](const std::string& Line) {
    return static_cast<int>(std::count(Line.begin(), Line.end(), ' ')) + 1;
  };
  EXPECT_EQ(log[0].substr(0, 13), "cr libhello. ");
  EXPECT_EQ(words(log[0]), 52);
  EXPECT_EQ(log[1].substr(0, 12), "r libhello. ");
  EXPECT_EQ(words(log[1]), 52);
  EXPECT_EQ(log[2].substr(0, 12), "r libhello. ");
  EXPECT_EQ(words(log[2]), 22);
  // Every object once, in the order of the runs.
  std::string given;
  for (const std::string& line : log) given += line.substr(line.find(". ") + 1);
  std::string listed;
  for (const std::string& object : Listed("obj/libhello.deps")) listed += " " + object;
  EXPECT_EQ(given, listed);
  std::vector<int> all;
  for (int k = 1; k <= 120; ++k) all.push_back(k);
  EXPECT_EQ(Listed_Sorted(), Sorted(all));
}

// An object that the dependency file does not name makes the archive stale, so that an
// object missed once (a run stopped after its compile, a file edited by hand) is archived.
TEST_F(Archive_Runs, AnObjectMissingFromTheDependencyFileMakesTheArchiveStale) {
  Sources(3);
  ASSERT_EQ(Run().Status, 0);
  // The pair of s2.o taken out, as a run stopped after that object's compile might leave it.
  std::string kept;
  for (const std::string& object : Listed("obj/libhello.deps")) {
    if (object != tree_.Path("obj/s2.o")) kept += object + "\n" + Stamp_Of(object) + "\n";
  }
  tree_.Write_File("obj/libhello.deps", kept);
  Run_Result result = Run({"-v"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "   Checking libhello.\n      -> " + tree_.Path("obj/s2.o") +
                                       " is not in the archive dependency file\n"))
      << result.Out;
  EXPECT_TRUE(Contains(result.Out, " cr libhello. ")) << result.Out;
  EXPECT_EQ(Listed_Sorted(), Sorted({1, 2, 3}));
  result = Run({"-v"});
  EXPECT_TRUE(Contains(result.Out, "      -> up to date\n")) << result.Out;
}

// The way a real run leaves an object out: a new source compiles in a keep-going run that
// another source's error ends before the archive; once that source is gone, nothing needs
// compiling, and the archive must still take the new object.
TEST_F(Archive_Runs, AnObjectCompiledInARunThatStoppedIsArchivedLater) {
  Sources(2);
  ASSERT_EQ(Run().Status, 0);
  tree_.Write_File("src/s3.c", "int f3(void) { return 3; }\n");
  tree_.Write_File("src/broken.c", "this is no C\n");
  const Run_Result stopped = Run({"-q", "-k"});
  ASSERT_EQ(stopped.Status, 4) << stopped.Out;
  ASSERT_TRUE(tree_.Exists("obj/s3.o"));
  std::filesystem::remove(tree_.Path("src/broken.c"));
  const Run_Result result = Run({"-v"});
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_FALSE(Contains(result.Out, "kcc")) << result.Out;
  EXPECT_TRUE(Contains(result.Out, "      -> " + tree_.Path("obj/s3.o") +
                                       " is not in the archive dependency file\n"))
      << result.Out;
  EXPECT_EQ(Listed_Sorted(), Sorted({1, 2, 3}));
}

// A failing tool: its message, fatal (status 4) or counted under "-k"; no dependency file
// is left, so that the next run, with the tools working, builds the archive again.
TEST_F(Archive_Runs, AFailingArchiveToolStopsTheRunAndTheNextRunBuildsAgain) {
  struct Case {
    const char* Tool;
    const char* Message;
  };
  const Case cases[] = {
      {"ar", "building archive for project \"hello\" failed"},
      {"ranlib", "running ranlib for project \"hello\" failed"},
  };
  Sources(2);
  for (const Case& c : cases) {
    ASSERT_EQ(Run({"-f"}).Status, 0);
    ASSERT_TRUE(tree_.Exists("obj/libhello.deps"));
    Tool(c.Tool, 1);
    Run_Result result = Run({"-f"});
    EXPECT_EQ(result.Status, 4) << c.Tool;
    EXPECT_EQ(result.Err, "zizerav: " + std::string(c.Message) + "\n") << c.Tool;
    EXPECT_FALSE(tree_.Exists("obj/libhello.deps")) << c.Tool;

    result = Run({"-f", "-k"});
    EXPECT_EQ(result.Status, 4) << c.Tool;
    EXPECT_TRUE(Contains(result.Out, "*** ERROR: " + std::string(c.Message) + "\n")) << result.Out;
    EXPECT_EQ(result.Err, "zizerav: One linking error\n") << c.Tool;
    EXPECT_FALSE(tree_.Exists("obj/libhello.deps")) << c.Tool;

    std::filesystem::remove(tree_.Path("bin/" + std::string(c.Tool)));
    result = Run({"-v"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(Contains(result.Out, " cr libhello. ")) << result.Out;
    EXPECT_EQ(Listed_Sorted(), Sorted({1, 2})) << c.Tool;
  }
}

// A run stopped in the middle of a rebuild, in the builder's second run or before the
// indexer, leaves a partial archive and no dependency file, so the next run builds again
// instead of taking the partial archive for a whole one.
TEST_F(Archive_Runs, ARebuildStoppedHalfWayIsDoneAgainByTheNextRun) {
  struct Case {
    const char* Tool;
    const char* Kill_On;
  };
  const Case cases[] = {{"ar", "r"}, {"ranlib", "*"}};
  Sources(51);
  ASSERT_EQ(Run({"-q"}).Status, 0);
  for (const Case& c : cases) {
    ASSERT_TRUE(tree_.Exists("obj/libhello.deps")) << c.Tool;
    // The archive gone, nothing to compile: the run rebuilds it, and is stopped.
    std::filesystem::remove(tree_.Path("obj/libhello."));
    Tool(c.Tool, -1, c.Kill_On);
    const Run_Result stopped = Run({"-q"});
    EXPECT_EQ(stopped.Status, -1) << c.Tool;  // ended by the signal
    EXPECT_TRUE(tree_.Exists("obj/libhello.")) << c.Tool;
    EXPECT_FALSE(tree_.Exists("obj/libhello.deps")) << c.Tool;

    std::filesystem::remove(tree_.Path("bin/" + std::string(c.Tool)));
    const Run_Result result = Run({"-v"});
    EXPECT_EQ(result.Status, 0) << result.Err;
    EXPECT_TRUE(Contains(result.Out,
                         "   Checking libhello.\n"
                         "      -> archive dependency file libhello.deps does not exist\n"))
        << result.Out;
    std::vector<int> all;
    for (int k = 1; k <= 51; ++k) all.push_back(k);
    EXPECT_EQ(Listed_Sorted(), Sorted(all)) << c.Tool;
  }
}

TEST_F(Archive_Runs, WithoutAnArchiveBuilderOnThePathTheRunStops) {
  Sources(1);
  ASSERT_EQ(Run().Status, 0);
  std::filesystem::remove(tree_.Path("obj/libhello."));
  // Nothing to compile, so only the archive tools are looked for, on a PATH without them.
  tree_.Make_Dir("empty");
  const Run_Result result = tree_.Run({"-P", "hello.vok"}, "", {{"PATH", tree_.Path("empty")}});
  EXPECT_EQ(result.Status, 4);
  EXPECT_EQ(result.Err, "zizerav: unable to locate archive builder \"ar\"\n");
}

TEST_F(Archive_Runs, WithoutAnIndexerTheArchiveIsBuiltUnindexed) {
  Sources(1);
  ASSERT_EQ(Run().Status, 0);
  std::filesystem::remove(tree_.Path("obj/libhello."));
  // Nothing to compile; only ar, a script that runs the machine's, is on the PATH.
  Tool("ar", -1);
  const Run_Result result = tree_.Run({"-P", "hello.vok"}, "", {{"PATH", tree_.Path("bin")}});
  EXPECT_EQ(result.Status, 0) << result.Err;
  EXPECT_EQ(result.Out, "ar cr libhello.\n");
  EXPECT_EQ(Listed("obj/libhello.deps"), Objects({1}));
}

// An extending project's source replaces the extended project's source of the same object
// name: only the extension's object goes into the archive and its dependency file.
TEST_F(Archive_Runs, AnObjectThatAnExtendingProjectReplacesStaysOutOfTheArchive) {
  tree_.Write_Files({
      {"base/base.vok",
       "project Base is\n   for Languages use (\"C\");\n   for Source_Dirs use (\"src\");\n"
       "   for Object_Dir use \"obj\";\nend Base;\n"},
      {"base/src/a.c", "int a(void) { return 1; }\n"},
      {"base/src/b.c", "int b(void) { return 2; }\n"},
      {"ext/ext.vok",
       "project Ext extends \"../base/base.vok\" is\n   for Languages use (\"C\");\n"
       "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\nend Ext;\n"},
      {"ext/src/a.c", "int a(void) { return 10; }\n"},
  });
  tree_.Make_Dir("base/obj");
  tree_.Make_Dir("ext/obj");
  const Run_Result result = tree_.Run({"-P", "ext.vok", "-v"}, "ext");
  ASSERT_EQ(result.Status, 0) << result.Err << result.Out;
  const std::string ext_a = tree_.Path("ext/obj/a.o");
  const std::string base_b = tree_.Path("base/obj/b.o");
  EXPECT_TRUE(
      Contains(result.Out, Machine_Tool("ar") + " cr libext. " + ext_a + " " + base_b + "\n"))
      << result.Out;
  EXPECT_EQ(tree_.Read("ext/obj/libext.deps"),
            ext_a + "\n" + Stamp_Of(ext_a) + "\n" + base_b + "\n" + Stamp_Of(base_b) + "\n");
}

// An extending project in the object directory of the project that it extends: a source
// that replaces one of that project's would share its object file, which the replaced
// source's compile overwrites, so the program would get the replaced code; that tree is
// refused before anything is compiled. Sources of other names may share the directory.
TEST_F(Archive_Runs, AReplacingSourceCannotShareTheObjectDirectoryOfTheOneItReplaces) {
  struct Case {
    std::string_view Extending_Source;
    int Status;
    std::string Err;
  };
  const Case cases[] = {
      {"ext/src/a.c",
       4,
       "ext.vok:1:09: project \"Ext\" cannot extend project \"Base\"\n"
       "ext.vok:1:09: they share the same object directory\n"
       "zizerav: \"ext.vok\" processing failed\n"},
      {"ext/src/c.c", 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Extending_Source);
    const Cli_Tree tree;
    tree.Write_Files({
        {"base/base.vok",
         "project Base is\n   for Languages use (\"C\");\n   for Source_Dirs use (\"src\");\n"
         "   for Object_Dir use \"../obj\";\nend Base;\n"},
        {"base/src/a.c", "int a(void) { return 1; }\n"},
        {"ext/ext.vok",
         "project Ext extends \"../base/base.vok\" is\n   for Languages use (\"C\");\n"
         "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"../obj\";\nend Ext;\n"},
        {c.Extending_Source, "int a(void) { return 10; }\n"},
    });
    tree.Make_Dir("obj");
    const Run_Result result = tree.Run({"-P", "ext.vok", "-q"}, "ext");
    EXPECT_EQ(result.Status, c.Status) << result.Out;
    EXPECT_EQ(result.Err, c.Err);
    EXPECT_EQ(tree.Exists("obj/a.o"), c.Status == 0);
  }
}

// Two projects with one object directory: a source of each with the same object file
// would have each compile overwrite the other's object, so the tree is refused; sources of
// other names, or one source file that both projects list, may share the directory.
TEST(Shared_Object_Dir, SourcesOfTwoProjectsCannotShareAnObjectFile) {
  struct Case {
    std::string_view Lib_Source_Dir;  // relative to lib/
    std::string_view Lib_Source;
    bool Refused;
  };
  const Case cases[] = {
      {".", "lib/util.c", true},
      {".", "lib/helper.c", false},
      {"..", "util.c", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Lib_Source);
    const Cli_Tree tree;
    const std::string lib_project = "project Lib is\n   for Languages use (\"C\");\n"
                                    "   for Source_Dirs use (\"" +
                                    std::string(c.Lib_Source_Dir) +
                                    "\");\n   for Object_Dir use \"../obj\";\nend Lib;\n";
    tree.Write_Files({
        {"lib/lib.vok", lib_project},
        {"util.c", "int app_part(void) { return 5; }\n"},
        {c.Lib_Source, "int lib_part(void) { return 7; }\n"},
        {"app.vok",
         "with \"lib/lib.vok\";\nproject App is\n   for Languages use (\"C\");\n"
         "   for Source_Dirs use (\".\");\n   for Object_Dir use \"obj\";\nend App;\n"},
    });
    tree.Make_Dir("obj");
    const Run_Result result = tree.Run({"-P", "app.vok", "-q"});
    EXPECT_EQ(result.Status, c.Refused ? 4 : 0) << result.Out;
    EXPECT_EQ(result.Err,
              c.Refused ? "lib.vok:1:09: \"" + tree.Path("lib/util.c") + "\" and \"" +
                              tree.Path("util.c") + "\" have the same object file \"" +
                              tree.Path("obj/util.o") + "\"\nzizerav: \"app.vok\" processing failed\n"
                        : "");
    EXPECT_EQ(tree.Exists("obj/util.o"), !c.Refused);
  }
}

// A tree below folders with capitals: the store keeps folded paths, the tools get the
// disk's spelling, and the dependency file keeps the folded forms that it is compared in.
TEST_F(Archive_Runs, ATreeBelowMixedCaseFoldersIsArchived) {
  tree_.Write_Files({
      {"Work/Hello/hello.vok",
       "project Hello is\n   for Languages use (\"C\");\n   for Source_Dirs use (\"Src\");\n"
       "   for Object_Dir use \"Obj\";\nend Hello;\n"},
      {"Work/Hello/Src/one.c", "int one(void) { return 1; }\n"},
  });
  tree_.Make_Dir("Work/Hello/Obj");
  Run_Result result = tree_.Run({"-P", "hello.vok", "-v"}, "Work/Hello");
  ASSERT_EQ(result.Status, 0) << result.Err << result.Out;
  EXPECT_TRUE(Contains(result.Out, Machine_Tool("ar") + " cr libhello. " +
                                       tree_.Path("Work/Hello/Obj/one.o") + "\n"))
      << result.Out;
  const std::string folded = tree_.Path("work/hello/obj/one.o");
  EXPECT_EQ(tree_.Read("Work/Hello/Obj/libhello.deps"),
            folded + "\n" + Stamp_Of(tree_.Path("Work/Hello/Obj/one.o")) + "\n");
  result = tree_.Run({"-P", "hello.vok", "-v"}, "Work/Hello");
  EXPECT_TRUE(Contains(result.Out, "   Checking libhello.\n      -> up to date\n")) << result.Out;
}

// Two projects of a tree with a source of the same simple name each make two objects of one
// member name. The builder takes both in one run, but a later run would replace the member
// an earlier run put in: the object among the first fifty and the one after them must both
// end up in the archive, each defining the function that the main calls.
TEST(Archive_Members, TwoObjectsOfOneNameInDifferentRunsOfTheBuilderAreBothMembers) {
  Cli_Tree tree;
  // The root's 50 sources fill the builder's first run; the imported project's util.o,
  // after them in the store, comes in a later run.
  tree.Write_Files({
      {"app.vok",
       "with \"lib/lib.vok\";\nproject App is\n   for Languages use (\"C\");\n"
       "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
       "   for Main use (\"main.c\");\nend App;\n"},
      {"lib/lib.vok",
       "project Lib is\n   for Languages use (\"C\");\n   for Source_Dirs use (\"src\");\n"
       "   for Object_Dir use \"obj\";\nend Lib;\n"},
      {"src/main.c",
       "#include <stdio.h>\nint app_util(void);\nint lib_util(void);\n"
       "int main(void) { printf(\"%d %d\\n\", app_util(), lib_util()); return 0; }\n"},
      {"src/util.c", "int app_util(void) { return 1; }\n"},
      {"lib/src/util.c", "int lib_util(void) { return 2; }\n"},
  });
  for (int k = 1; k <= 48; ++k) {
    tree.Write_File("src/f" + std::to_string(k) + ".c",
                    "int f" + std::to_string(k) + "(void) { return " + std::to_string(k) + "; }\n");
  }
  tree.Make_Dir("obj");
  tree.Make_Dir("lib/obj");
  const Run_Result result = tree.Run({"-P", "app.vok", "-v"});
  ASSERT_EQ(result.Status, 0) << result.Err << result.Out;

  // The builder's runs as "-v" echoes them: the root's util.o in the first, the imported
  // project's in a later one.
  const std::string ar = Machine_Tool("ar");
  std::vector<std::string> runs;
  std::istringstream out(result.Out);
  for (std::string line; std::getline(out, line);) {
    if (line.rfind(ar + " ", 0) == 0) runs.push_back(line + " ");
  }
  ASSERT_EQ(runs.size(), 2u) << result.Out;
  EXPECT_TRUE(Contains(runs[0], " cr libapp. ")) << runs[0];
  EXPECT_TRUE(Contains(runs[0], " " + tree.Path("obj/util.o") + " ")) << runs[0];
  EXPECT_TRUE(Contains(runs[1], " " + tree.Path("lib/obj/util.o") + " ")) << runs[1];

  EXPECT_EQ(tree.Program_Output("obj/main.exe"), "1 2\n");
  Host::Captured_Process listing;
  std::string members;
  ASSERT_TRUE(listing.Start(ar, {"t", tree.Path("obj/libapp.")}, true));
  while (listing.Wait_For_Text(10000, members) == Host::Captured_Process::Wait_Result::TEXT) {
  }
  EXPECT_TRUE(listing.Close());
  EXPECT_EQ(std::count(members.begin(), members.end(), '\n'), 51) << members;
  std::size_t utils = 0;
  for (std::size_t at = members.find("util.o\n"); at != std::string::npos;
       at = members.find("util.o\n", at + 1)) {
    if (at == 0 || members[at - 1] == '\n') ++utils;
  }
  EXPECT_EQ(utils, 2u) << members;
}

// Two runs started together on one tree (an editor's save hook and a terminal, a script run
// twice) take turns: the second waits, silently, for the first to end, so that neither
// archive rebuild cuts into the other's. After every round the archive holds every object,
// its dependency file vouches for it rightly, and a plain run finds everything up to date.
// Twenty rounds in all, five to a case so that the cases run side by side.
class Runs_Together : public ::testing::TestWithParam<int> {};

TEST_P(Runs_Together, TwoRunsOnOneTreeTakeTurns) {
  constexpr int Rounds = 5;
  constexpr int Functions = 119;  // with the main, 120 objects
  Cli_Tree tree;
  tree.Write_File("hello.vok",
                  "project Hello is\n   for Languages use (\"C\");\n"
                  "   for Source_Dirs use (\"src\");\n   for Object_Dir use \"obj\";\n"
                  "   for Main use (\"main.c\");\nend Hello;\n");
  std::string main = "#include <stdio.h>\n";
  std::string sum;
  for (int k = 1; k <= Functions; ++k) {
    const std::string f = "f" + std::to_string(k);
    tree.Write_File("src/" + f + ".c", "int " + f + "(void) { return " + std::to_string(k) + "; }\n");
    main += "int " + f + "(void);\n";
    sum += (k > 1 ? " + " : "") + f + "()";
  }
  main += "int main(void) { printf(\"%d\\n\", " + sum + "); return 0; }\n";
  tree.Write_File("src/main.c", main);
  tree.Make_Dir("obj");
  const std::vector<std::string> forced = {"-P", "hello.vok", "-f", "-q"};
  const std::string total = std::to_string(Functions * (Functions + 1) / 2) + "\n";

  for (int round = 1; round <= Rounds; ++round) {
    const std::string where = "round " + std::to_string(round) + " of case " +
                              std::to_string(GetParam()) + "\n";
    const std::vector<Run_Result> together = tree.Run_Together({forced, forced});
    for (const Run_Result& result : together) {
      ASSERT_EQ(result.Status, 0) << where << result.Err;
      EXPECT_EQ(result.Out + result.Err, "") << where;
    }
    const Run_Result after = tree.Run({"-P", "hello.vok", "-v"});
    ASSERT_EQ(after.Status, 0) << where << after.Err;
    EXPECT_FALSE(Contains(after.Out, "kcc")) << where << after.Out;
    EXPECT_TRUE(Contains(after.Out, "   Checking libhello.\n      -> up to date\n"))
        << where << after.Out;
    EXPECT_TRUE(Contains(after.Out, "zizerav: \"main.exe\" up to date\n")) << where << after.Out;
    ASSERT_EQ(tree.Program_Output("obj/main.exe"), total) << where;
  }
}

INSTANTIATE_TEST_SUITE_P(Twenty_Rounds, Runs_Together, ::testing::Range(1, 5));

// A run that waited for another sees what that run wrote: here the test itself holds the
// object directory's lock, as a run would, and meanwhile gives an object a new stamp and
// the archive dependency file that stamp, as a run rebuilding them does. The waiting run
// must find the archive up to date, not stale by the stamps it read before it waited.
TEST_F(Archive_Runs, ARunThatWaitedJudgesByWhatTheRunBeforeItWrote) {
  Sources(3);
  ASSERT_EQ(Run().Status, 0);
  const int directory = ::open(tree_.Path("obj").c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  ASSERT_GE(directory, 0);
  ASSERT_EQ(::flock(directory, LOCK_EX), 0);
  const auto waiting = tree_.Start({"-P", "hello.vok", "-v"}, "", {{"PATH", Path_With_Bin(tree_)}});
  EXPECT_TRUE(Test_Support::Await_Lock_Waiter(waiting->Process));
  tree_.Set_Age("obj/s2.o", -10);
  const std::string s2 = tree_.Path("obj/s2.o");
  std::string text;
  for (const std::string& object : Listed("obj/libhello.deps")) {
    const std::string path = object.substr(0, object.find(" with a wrong stamp"));
    text += path + "\n" + Stamp_Of(path) + "\n";
  }
  tree_.Write_File("obj/libhello.deps", text);
  ::close(directory);
  const Run_Result result = Cli_Tree::Finish(*waiting);
  ASSERT_EQ(result.Status, 0) << result.Err;
  EXPECT_TRUE(Contains(result.Out, "   Checking libhello.\n      -> up to date\n")) << result.Out;
  EXPECT_FALSE(Contains(result.Out, "kcc")) << result.Out;
}

}  // namespace
