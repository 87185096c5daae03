// The host layer's path normal form, file-name case folding, the target's case-blind file
// system, reading files through descriptors and output files.
#include "core/host.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_tree.hpp"

namespace {

using Test_Support::Temp_Tree;

// A scratch tree with a working directory, real directories and links to them, and the
// current directory moved into it; Root is its path with its own links resolved, since
// the scratch directory itself may lie below a link.
class Normal_Form : public ::testing::Test {
 protected:
  void SetUp() override {
    tree_.Make_Dir("real/sub");
    tree_.Make_Dir("work");
    std::filesystem::create_directory_symlink(tree_.Path("real"), tree_.Path("link"));
    // A relative target, so that ".." after the link leads to the target's parent.
    std::filesystem::create_directory_symlink("real/sub", tree_.Path("up_link"));
    std::filesystem::create_symlink("nowhere", tree_.Path("dangling"));
    root_ = std::filesystem::canonical(tree_.Root()).generic_string();
    ASSERT_EQ(::chdir(tree_.Path("work").c_str()), 0);
  }

  // Count empty files real/sub/f0.c, real/sub/f1.c, ..., the file f written Hours_Old(f)
  // hours before Now; their paths.
  std::vector<std::string> Write_Aged_Files(int Count, std::filesystem::file_time_type Now,
                                            int (*Hours_Old)(int)) {
    std::vector<std::string> files;
    for (int f = 0; f < Count; ++f) {
      const std::string name = "real/sub/f" + std::to_string(f) + ".c";
      tree_.Write_File(name, "");
      files.push_back(tree_.Path(name));
      std::filesystem::last_write_time(files.back(), Now - std::chrono::hours(Hours_Old(f)));
    }
    return files;
  }

  Temp_Tree tree_;
  std::string root_;
};

struct Normal_Case {
  std::string name;
  std::string directory;
  std::string normal;
};

void Expect_Normal_Forms(std::initializer_list<Normal_Case> Cases, bool Resolve_Links,
                         bool Fold_Case) {
  for (const Normal_Case& c : Cases) {
    SCOPED_TRACE("name \"" + c.name + "\" below \"" + c.directory + "\"");
    EXPECT_EQ(Host::Normalize_Pathname(c.name, c.directory, Resolve_Links, Fold_Case),
              c.normal);
  }
}

TEST_F(Normal_Form, NamesAreMadeAbsoluteAndTidied) {
  const std::string& r = root_;
  Expect_Normal_Forms(
      {
          {r + "/real", "", r + "/real"},
          {r + "/real/", "", r + "/real"},
          {r + "//real///sub//", "", r + "/real/sub"},
          {r + "/./real/sub/..", "", r + "/real"},
          {r + "/real", "/elsewhere", r + "/real"},  // an absolute name keeps its place
          {"x/y", "", r + "/work/x/y"},
          {".", "", r + "/work"},
          {"", "", r + "/work"},
          {"..", "", r},
          {"sub", r + "/real", r + "/real/sub"},
          {"../real/./sub", r + "/work", r + "/real/sub"},
          {"", r + "/real/", r + "/real"},
          {"sub", "../real", r + "/real/sub"},  // a relative directory below the current one
          {"/", "", "/"},
          {"/..", "", "/"},
          {"/../" + r.substr(1), "", r},
      },
      true, false);
}

// Only components that are "." or ".." are taken out: one that merely begins or ends with
// dots is a name like any other, also where nothing else needs tidying.
TEST_F(Normal_Form, ComponentsThatOnlyBeginOrEndWithDotsAreKept) {
  Expect_Normal_Forms(
      {
          {"/a/.x/..y/.../z.", "", "/a/.x/..y/.../z."},
          {"/.a", "", "/.a"},
          {"/a..", "", "/a.."},
          {"/a/.", "", "/a"},
          {"/a/b/..", "", "/a"},
          {"/a/./b", "", "/a/b"},
          {"/a/../b", "", "/b"},
          {"/a/b/", "", "/a/b"},
          {"/a//b", "", "/a/b"},
          {"/ab/cd/../../ef", "", "/ef"},  // back over every component before the first ".."
          {"/ab/cd/../../../ef", "", "/ef"},
          {"/ab/cd/./../ef/", "", "/ab/ef"},
          {"/.", "", "/"},
          {"//", "", "/"},
          {"/..", "", "/"},
      },
      false, false);
}

TEST_F(Normal_Form, LinksInTheExistingPartAreResolvedAndAMissingTailIsKeptAsText) {
  const std::string& r = root_;
  Expect_Normal_Forms(
      {
          {tree_.Path("link"), "", r + "/real"},
          {tree_.Path("link/sub"), "", r + "/real/sub"},
          {"../link/sub", "", r + "/real/sub"},
          {"link/missing/x/", r, r + "/real/missing/x"},
          {"up_link/..", r, r + "/real"},  // the real parent, not the lexical one
          {"none/../real", r, r + "/real"},
          {"missing/../../link", "", r + "/link"},  // past a missing part, all is text
          {"dangling/x", r, r + "/dangling/x"},  // a link to nothing is only a name
      },
      true, false);
}

// Outside a steady tree the real path of a file's folder is kept for the run and its own
// entry is looked at each time; a program run makes the folders be learnt again, since it
// may have moved any of them. What the look-up learnt of the file's own entry is handed on
// with the form, where the form names that entry, and is not kept.
TEST_F(Normal_Form, AFoldersRealPathIsKeptUntilAProgramRunsAndAFilesOwnEntryIsSeenEachTime) {
  const std::string& r = root_;
  tree_.Write_File("real/sub/f.c", "f");
  tree_.Write_File("real/sub/Up.c", "up");
  tree_.Write_File("other/sub/f.c", "f");
  tree_.Write_File("other/sub/g.c", "g");
  std::filesystem::create_directory_symlink(tree_.Path("real"), tree_.Path("moving"));
  const std::string f = tree_.Path("moving/sub/f.c");
  Test_Support::Set_Local_Time(tree_.Path("real/sub/f.c"), 2026, 6, 15, 12, 0, 10);
  Host::Entry_Time learnt;
  EXPECT_EQ(Host::Normalize_Pathname(f, "", true, false, &learnt), r + "/real/sub/f.c");
  EXPECT_TRUE(learnt.Known && learnt.Regular);
  EXPECT_EQ(learnt.Time.Second, 10);
  Test_Support::Set_Local_Time(tree_.Path("real/sub/f.c"), 2026, 6, 15, 12, 0, 20);
  Host::Calendar_Time time{};
  ASSERT_TRUE(Host::Regular_File_Time(r + "/real/sub/f.c", time));
  EXPECT_EQ(time.Second, 20);
  // A form that folding changed may name another entry; a folder is no regular file.
  EXPECT_EQ(Host::Normalize_Pathname(tree_.Path("moving/sub/Up.c"), "", true, false, &learnt),
            r + "/real/sub/Up.c");
  EXPECT_TRUE(learnt.Known);
  Host::Normalize_Pathname(tree_.Path("moving/sub/Up.c"), "", true, true, &learnt);
  EXPECT_FALSE(learnt.Known);
  Host::Normalize_Pathname(tree_.Path("moving/sub"), "", true, false, &learnt);
  EXPECT_TRUE(learnt.Known && !learnt.Regular);
  // The file itself made a link: seen at once, and the link is not what the form names.
  std::filesystem::remove(tree_.Path("real/sub/f.c"));
  std::filesystem::create_symlink(tree_.Path("other/sub/g.c"), tree_.Path("real/sub/f.c"));
  EXPECT_EQ(Host::Normalize_Pathname(f, "", true, false, &learnt), r + "/other/sub/g.c");
  EXPECT_FALSE(learnt.Known);
  // Its folder moved: seen once a program has run.
  std::filesystem::remove(tree_.Path("moving"));
  std::filesystem::create_directory_symlink(tree_.Path("other"), tree_.Path("moving"));
  ASSERT_TRUE(Host::Run_Program("/bin/sh", {"-c", "true"}));
  EXPECT_EQ(Host::Normalize_Pathname(f), r + "/other/sub/f.c");
  EXPECT_EQ(Host::Normalize_Pathname(tree_.Path("moving/sub/none.c")), r + "/other/sub/none.c");
}

// The statuses of a folder's entries asked for while a directory reader reads the folder
// are taken from the reader's descriptor: each must be the answer that the whole path
// gives, for the folder read and for others whose text begins alike or that reach the
// same files through a link; and once the reader is gone, its descriptor (given to the
// next file opened) must answer for nothing.
TEST_F(Normal_Form, EntriesAskedAboutWhileTheirFolderIsReadGetTheWholePathsAnswers) {
  const std::string& r = root_;
  tree_.Write_File("real/sub/a.c", "a");
  tree_.Make_Dir("real/sub/d");
  std::filesystem::create_symlink(tree_.Path("real/sub/a.c"), tree_.Path("real/sub/l.c"));
  std::filesystem::create_symlink("nowhere", tree_.Path("real/sub/dangling.c"));
  tree_.Write_File("real/sub2/b.c", "b");
  Test_Support::Set_Local_Time(tree_.Path("real/sub/a.c"), 2026, 6, 15, 12, 0, 10);
  Test_Support::Set_Local_Time(tree_.Path("real/sub2/b.c"), 2026, 6, 15, 12, 0, 30);
  const struct {
    std::string path;
    bool regular;
    bool directory;
    int second;  // of the file's time; -1: none
  } cases[] = {
      {r + "/real/sub/a.c", true, false, 10},     {r + "/real/sub/d", false, true, -1},
      {r + "/real/sub/l.c", true, false, 10},     {r + "/real/sub/dangling.c", false, false, -1},
      {r + "/real/sub/none.c", false, false, -1}, {r + "/real/sub2/b.c", true, false, 30},
      {r + "/link/sub/a.c", true, false, 10},     {r + "/real/sub//a.c", true, false, 10},
  };
  const auto expect_disk_answers = [&cases](const std::string& When) {
    for (const auto& c : cases) {
      SCOPED_TRACE(When + ": " + c.path);
      EXPECT_EQ(Host::Is_Regular_File(c.path), c.regular);
      EXPECT_EQ(Host::Is_Directory(c.path), c.directory);
      Host::Calendar_Time time{};
      EXPECT_EQ(Host::Regular_File_Time(c.path, time), c.second >= 0);
      if (c.second >= 0) {
        EXPECT_EQ(time.Second, c.second);
      }
    }
  };
  {
    Host::Directory_Reader reader(r + "/real/sub/");
    int entries = 0;
    for (std::string entry = reader.Next(); !entry.empty(); entry = reader.Next()) {
      expect_disk_answers("while reading, at " + entry);
      ++entries;
    }
    EXPECT_EQ(entries, 6);  // ".", ".." and the four entries
  }
  const int next_file = Host::Open_Input_File(r + "/real/sub2/b.c");
  ASSERT_GE(next_file, 0);
  expect_disk_answers("after the reader, beside the next file opened");
  Host::Close_File(next_file);
}

// A file or directory opened below a folder held open is opened from the folder's
// descriptor: it must be the entry that the whole path names, one level down or two, with
// ".." in the rest of the path, and a name the folder lacks must still be found case-blind.
TEST_F(Normal_Form, FilesBelowAHeldFolderAreTheOnesTheirWholePathsName) {
  const std::string& r = root_;
  tree_.Write_File("real/f.vok", "top");
  tree_.Write_File("real/a/f.vok", "a");
  tree_.Write_File("real/a/b/f.vok", "b");
  tree_.Write_File("real/a/b/Mixed.vok", "mixed");
  // Statuses of many entries of real: it is then held open.
  for (int k = 0; k < 20; ++k) Host::Is_Regular_File(r + "/real/none" + std::to_string(k));
  const auto text_of = [](const std::string& Path) {
    const int file = Host::Open_Input_File(Path);
    if (file < 0) return std::string("(cannot open)");
    char text[16];
    const ssize_t got = ::read(file, text, sizeof text);
    Host::Close_File(file);
    return got < 0 ? std::string("(cannot read)") : std::string(text, static_cast<std::size_t>(got));
  };
  const std::pair<std::string, std::string> cases[] = {
      {"/real/f.vok", "top"},           {"/real/a/f.vok", "a"},
      {"/real/a/b/f.vok", "b"},         {"/real/a/../f.vok", "top"},
      {"/real/a/b/../f.vok", "a"},      {"/real/a/b/mixed.vok", "mixed"},
      {"/real/a/none.vok", "(cannot open)"},
  };
  for (const auto& [path, text] : cases) {
    SCOPED_TRACE(path);
    EXPECT_EQ(text_of(r + path), text);
  }
  Host::Directory_Reader reader(r + "/real/a/b/");
  std::vector<std::string> entries;
  for (std::string entry = reader.Next(); !entry.empty(); entry = reader.Next()) {
    if (entry != "." && entry != "..") entries.push_back(entry);
  }
  std::sort(entries.begin(), entries.end());
  EXPECT_EQ(entries, (std::vector<std::string>{"Mixed.vok", "f.vok"}));
}

// A directory listed while the tree is steady is opened without following a last link: a
// directory reached so is known to be no link, one reached through a link is not, and the
// links are resolved all the same.
TEST_F(Normal_Form, ADirectoryListedThroughALinkIsStillResolved) {
  const std::string& r = root_;
  tree_.Write_File("real/sub/a.c", "a");
  const Host::Steady_Tree steady;
  // Each reads the listing of the directory that the path names.
  EXPECT_FALSE(Host::Is_Regular_File(r + "/up_link/none.c"));  // a link to real/sub
  EXPECT_FALSE(Host::Is_Regular_File(r + "/link/sub/none.c"));  // sub, below a link
  EXPECT_FALSE(Host::Is_Regular_File(r + "/real/sub/none.c"));
  EXPECT_EQ(Host::Normalize_Pathname(r + "/up_link/a.c"), r + "/real/sub/a.c");
  EXPECT_EQ(Host::Normalize_Pathname(r + "/link/sub/a.c"), r + "/real/sub/a.c");
  EXPECT_EQ(Host::Normalize_Pathname(r + "/real/sub/a.c"), r + "/real/sub/a.c");
  EXPECT_TRUE(Host::Is_Directory(r + "/up_link"));
  EXPECT_TRUE(Host::Is_Directory(r + "/real/sub"));
}

// A directory reader hands out every entry once, however many blocks of the machine's
// reads the entries take.
TEST_F(Normal_Form, ADirectoryReaderReadsEveryEntryOfALargeDirectory) {
  tree_.Make_Dir("many");
  const std::string long_part(60, 'x');
  constexpr int count = 1500;  // about 100 KB of entries: several reads
  for (int k = 0; k < count; ++k) {
    tree_.Write_File("many/" + long_part + std::to_string(k) + ".c", "");
  }
  Host::Directory_Reader reader(tree_.Path("many"));
  std::vector<std::string> names;
  for (std::string entry = reader.Next(); !entry.empty(); entry = reader.Next()) {
    if (entry != "." && entry != "..") names.push_back(entry);
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names.size(), static_cast<std::size_t>(count));
  EXPECT_EQ(std::adjacent_find(names.begin(), names.end()), names.end());
  EXPECT_TRUE(reader.Next().empty());  // and stays at its end
}

// Directory readers open at the same time, one inside the other, each hand out their own
// directory's entries, and so does each reader opened after others were closed, from its
// first entry on, whether or not a reader before it read to the end.
TEST_F(Normal_Form, DirectoryReadersOpenTogetherOrInTurnReadTheirOwnEntries) {
  for (const char* file : {"a/a1", "a/a2", "a/a3", "b/b1", "b/b2"}) tree_.Write_File(file, "");
  const auto rest_of = [](Host::Directory_Reader& Reader) {
    std::vector<std::string> names;
    for (std::string entry = Reader.Next(); !entry.empty(); entry = Reader.Next()) {
      if (entry != "." && entry != "..") names.push_back(entry);
    }
    std::sort(names.begin(), names.end());
    return names;
  };
  const std::vector<std::string> a = {"a1", "a2", "a3"};
  const std::vector<std::string> b = {"b1", "b2"};
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first" : "again");
    {
      Host::Directory_Reader outer(tree_.Path("a"));
      std::vector<std::string> names;
      for (std::string entry = outer.Next(); names.size() < 2; entry = outer.Next()) {
        ASSERT_FALSE(entry.empty());
        if (entry != "." && entry != "..") names.push_back(entry);
      }
      {
        Host::Directory_Reader inner(tree_.Path("b"));
        EXPECT_EQ(rest_of(inner), b);
      }
      for (const std::string& name : rest_of(outer)) names.push_back(name);
      std::sort(names.begin(), names.end());
      EXPECT_EQ(names, a);
    }
    {
      Host::Directory_Reader partly(tree_.Path("b"));
      EXPECT_FALSE(partly.Next().empty());
    }
    Host::Directory_Reader after(tree_.Path("a"));
    EXPECT_EQ(rest_of(after), a);
  }
}

// While a Steady_Tree lives, the real paths of directories met and the status of paths
// are kept: the answers stay those of the disk, the second time too, and a change made
// after the guard has ended is seen.
TEST_F(Normal_Form, ASteadyTreeGivesTheDisksAnswersAndForgetsThemWhenItEnds) {
  const std::string& r = root_;
  {
    const Host::Steady_Tree steady;
    for (int pass = 0; pass < 2; ++pass) {
      SCOPED_TRACE(pass == 0 ? "first look" : "kept");
      Expect_Normal_Forms(
          {
              {tree_.Path("link/sub"), "", r + "/real/sub"},
              {"link/sub/..", r, r + "/real"},
              {"up_link/..", r, r + "/real"},
              {"link/missing/x", r, r + "/real/missing/x"},
              {"dangling/x", r, r + "/dangling/x"},
          },
          true, false);
      EXPECT_TRUE(Host::Is_Directory(tree_.Path("link/sub")));
      EXPECT_FALSE(Host::Is_Regular_File(tree_.Path("real/later.c")));
    }
  }
  tree_.Write_File("real/later.c", "");
  EXPECT_TRUE(Host::Is_Regular_File(tree_.Path("real/later.c")));
}

// What a steady tree found of a file goes on answering after the tree, until the program
// changes the file system itself or runs a program, either of which may change the file:
// each such step makes the next question about it reach the disk again. A file changed
// by nothing the program knows of meanwhile still has the time and length that the tree
// found, also when it is opened by its name in the current directory.
TEST_F(Normal_Form, StatusesOfASteadyTreeLastUntilTheProgramChangesSomething) {
  const std::string file = tree_.Path("real/sub/kept.c");
  const std::string other = tree_.Path("real/other.c");
  const auto fields = [](const Host::Calendar_Time& T) {
    return std::array<int, 6>{T.Year, T.Month, T.Day, T.Hour, T.Minute, T.Second};
  };
  struct Change_Case {
    const char* what;
    void (*change)(const std::string& Other);
  };
  const Change_Case cases[] = {
      {"a file created", [](const std::string& Other) { ::close(Host::Create_File(Other)); }},
      {"a file deleted", [](const std::string& Other) { (void)Host::Delete_File(Other); }},
      {"a file opened to be added to",
       [](const std::string& Other) { ::close(Host::Open_Update_File(Other)); }},
      {"a program run", [](const std::string&) { (void)Host::Run_Program("/bin/sh", {"-c", "true"}); }},
  };
  const auto now = std::filesystem::file_time_type::clock::now();
  int hours = 1;
  for (const Change_Case& c : cases) {
    SCOPED_TRACE(c.what);
    tree_.Write_File("real/sub/kept.c", "");
    tree_.Write_File("real/other.c", "");
    std::filesystem::last_write_time(file, now - std::chrono::hours(48));
    Host::Calendar_Time found{};
    {
      const Host::Steady_Tree steady;
      ASSERT_TRUE(Host::Regular_File_Time(file, found));
    }
    tree_.Write_File("real/sub/kept.c", "longer");
    std::filesystem::last_write_time(file, now - std::chrono::hours(hours++));
    Host::Calendar_Time time{};
    ASSERT_TRUE(Host::Regular_File_Time(file, time));
    EXPECT_EQ(fields(time), fields(found));
    EXPECT_EQ(Host::Normalize_Pathname(file), root_ + "/real/sub/kept.c");
    Host::Change_Directory(tree_.Path("real/sub"));
    const auto length_of = [](const std::string& Path) {
      std::uint64_t length = 99;
      const int descriptor = Host::Open_Regular_File(Path, length);
      EXPECT_GE(descriptor, 0) << Path;
      ::close(descriptor);
      return length;
    };
    EXPECT_EQ(length_of("kept.c"), 0U);
    c.change(other);
    Host::Calendar_Time disk{};
    ASSERT_TRUE(Host::Regular_File_Time(file, disk));
    EXPECT_NE(fields(disk), fields(found));
    EXPECT_EQ(length_of("kept.c"), 6U);
    EXPECT_EQ(length_of(file), 6U);
    std::filesystem::remove(file);
    EXPECT_FALSE(Host::Is_Regular_File(file));
  }
}

// The kept answers of a steady tree are each path's own: the real path of a file reached
// through a linked directory or through a link of its own, and the time of each file, for
// files written one second and one hour apart, the second time too.
TEST_F(Normal_Form, ASteadyTreeKeepsEachFilesOwnRealPathAndTime) {
  const std::string& r = root_;
  tree_.Write_File("real/sub/a.c", "");
  tree_.Write_File("real/sub/b.c", "");
  tree_.Write_File("real/sub/c.c", "");
  std::filesystem::create_symlink("real/sub/b.c", tree_.Path("file_link"));
  const auto now = std::filesystem::file_time_type::clock::now();
  std::filesystem::last_write_time(tree_.Path("real/sub/a.c"), now - std::chrono::seconds(1));
  std::filesystem::last_write_time(tree_.Path("real/sub/c.c"), now - std::chrono::hours(1));
  Host::Calendar_Time expected[3];
  const char* files[] = {"real/sub/a.c", "real/sub/b.c", "real/sub/c.c"};
  for (int f = 0; f < 3; ++f) ASSERT_TRUE(Host::Modification_Time(tree_.Path(files[f]), expected[f]));
  const Host::Steady_Tree steady;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first look" : "kept");
    Expect_Normal_Forms(
        {
            {"link/sub/a.c", r, r + "/real/sub/a.c"},
            {"file_link", r, r + "/real/sub/b.c"},
            {"real/sub/c.c", r, r + "/real/sub/c.c"},
        },
        true, false);
    for (int f = 0; f < 3; ++f) {
      Host::Calendar_Time time{};
      ASSERT_TRUE(Host::Regular_File_Time(tree_.Path(files[f]), time)) << files[f];
      const auto fields = [](const Host::Calendar_Time& T) {
        return std::array<int, 6>{T.Year, T.Month, T.Day, T.Hour, T.Minute, T.Second};
      };
      EXPECT_EQ(fields(time), fields(expected[f])) << files[f];
    }
  }
}

// A steady tree keeps the answers for many more paths than it starts with room for, each
// path's own: a directory, its files (each with its own time) and the names missing beside
// them, where one path is the start of another, give what the disk gives, the second time
// too.
TEST_F(Normal_Form, ASteadyTreeKeepsManyPathsEachWithItsOwnAnswer) {
  constexpr int Files = 1200;
  const auto now = std::filesystem::file_time_type::clock::now();
  const std::vector<std::string> files =
      Write_Aged_Files(Files, now, [](int F) { return F % 24; });
  const auto fields = [](const Host::Calendar_Time& T) {
    return std::array<int, 6>{T.Year, T.Month, T.Day, T.Hour, T.Minute, T.Second};
  };
  std::vector<std::array<int, 6>> expected;
  for (const std::string& file : files) {
    Host::Calendar_Time time{};
    ASSERT_TRUE(Host::Modification_Time(file, time));
    expected.push_back(fields(time));
  }
  // The directories' own times, set apart from every file's.
  const std::string directories[] = {tree_.Path("real/sub"), tree_.Path("real")};
  std::vector<std::array<int, 6>> directory_times;
  for (int d = 0; d < 2; ++d) {
    std::filesystem::last_write_time(directories[d], now - std::chrono::hours(30 + d));
    Host::Calendar_Time time{};
    ASSERT_TRUE(Host::Modification_Time(directories[d], time));
    directory_times.push_back(fields(time));
  }
  const Host::Steady_Tree steady;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first look" : "kept");
    for (int f = 0; f < Files; ++f) {
      Host::Calendar_Time time{};
      ASSERT_TRUE(Host::Regular_File_Time(files[f], time)) << files[f];
      EXPECT_EQ(fields(time), expected[f]) << files[f];
      EXPECT_FALSE(Host::Is_Directory(files[f])) << files[f];
      EXPECT_FALSE(Host::Is_Regular_File(files[f] + ".o")) << files[f];
      EXPECT_FALSE(Host::Is_Regular_File(files[f].substr(0, files[f].size() - 2))) << files[f];
    }
    EXPECT_TRUE(Host::Is_Directory(tree_.Path("real/sub")));
    EXPECT_FALSE(Host::Is_Regular_File(tree_.Path("real/sub")));
    EXPECT_TRUE(Host::Is_Directory(tree_.Path("real")));
    for (const std::size_t d : {std::size_t{0}, std::size_t{1}}) {
      Host::Calendar_Time time{};
      ASSERT_TRUE(Host::Modification_Time(directories[d], time)) << directories[d];
      EXPECT_EQ(fields(time), directory_times[d]) << directories[d];
    }
  }
}

// Each of thousands of statuses that a steady tree kept answers after the tree, whatever
// became of its file on the disk meanwhile: the kept answers are found again for every
// path, not only for the few of a small tree, and the names beside them that were never
// asked about still reach the disk.
TEST_F(Normal_Form, EveryStatusOfALargeSteadyTreeLastsAfterIt) {
  constexpr int Files = 3000;
  const auto now = std::filesystem::file_time_type::clock::now();
  const std::vector<std::string> files = Write_Aged_Files(Files, now, [](int) { return 48; });
  const auto fields = [](const Host::Calendar_Time& T) {
    return std::array<int, 6>{T.Year, T.Month, T.Day, T.Hour, T.Minute, T.Second};
  };
  std::array<int, 6> kept{};
  {
    const Host::Steady_Tree steady;
    for (const std::string& file : files) {
      Host::Calendar_Time time{};
      ASSERT_TRUE(Host::Regular_File_Time(file, time)) << file;
      kept = fields(time);
    }
  }
  for (const std::string& file : files) {
    std::filesystem::last_write_time(file, now - std::chrono::hours(1));
  }
  tree_.Write_File("real/sub/unasked.c", "");
  std::filesystem::last_write_time(tree_.Path("real/sub/unasked.c"), now - std::chrono::hours(1));
  Host::Calendar_Time disk{};
  ASSERT_TRUE(Host::Regular_File_Time(tree_.Path("real/sub/unasked.c"), disk));
  ASSERT_NE(fields(disk), kept);
  for (const std::string& file : files) {
    Host::Calendar_Time time{};
    ASSERT_TRUE(Host::Regular_File_Time(file, time)) << file;
    EXPECT_EQ(fields(time), kept) << file;
  }
}

// A path far longer than any the machine takes is kept with its answer like any other,
// between paths kept before and after it.
TEST_F(Normal_Form, ASteadyTreeKeepsTheAnswerForAPathLongerThanTheMachineTakes) {
  tree_.Write_File("real/sub/a.c", "");
  tree_.Write_File("real/sub/b.c", "");
  std::string longest = tree_.Path("real");
  while (longest.size() < 100'000) longest += "/no_such_directory";
  longest += "/a.c";
  const Host::Steady_Tree steady;
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first look" : "kept");
    EXPECT_TRUE(Host::Is_Regular_File(tree_.Path("real/sub/a.c")));
    EXPECT_FALSE(Host::Is_Regular_File(longest));
    EXPECT_FALSE(Host::Is_Directory(longest + "/x"));
    EXPECT_TRUE(Host::Is_Regular_File(tree_.Path("real/sub/b.c")));
    EXPECT_FALSE(Host::Is_Regular_File(tree_.Path("real/sub/c.c")));
  }
}

// What the resolution of links learns while the tree is steady (the status of each entry
// that is no link) answers the later look-ups of the same paths: a link keeps the status
// of what it names, a dangling one names nothing, and a directory first met there answers
// for the names its listing lacks and still finds one it holds in another letter case.
TEST_F(Normal_Form, StatusesLearntWhileResolvingLinksAnswerLaterLookUps) {
  tree_.Write_File("real/sub/Upper.c", "");
  std::filesystem::create_symlink("real/sub/Upper.c", tree_.Path("file_link"));
  std::filesystem::last_write_time(tree_.Path("real/sub"),
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(1));
  const Host::Steady_Tree steady;
  for (const char* name : {"real/sub/Upper.c", "file_link", "link", "dangling", "real/sub"}) {
    Host::Normalize_Pathname(tree_.Path(name), "", true, false);
  }
  // A missing name lists the directory.
  EXPECT_FALSE(Host::Is_Regular_File(tree_.Path("real/sub/first.o")));
  struct Look_Up {
    const char* name;
    bool regular_file;
    bool directory;
  };
  const Look_Up cases[] = {
      {"real/sub/Upper.c", true, false}, {"file_link", true, false}, {"link", false, true},
      {"dangling", false, false},        {"real/sub", false, true},  {"real/sub/upper.C", true, false},
      {"real/sub/missing.o", false, false}, {"real/sub/missing.d", false, false},
  };
  for (const Look_Up& c : cases) {
    EXPECT_EQ(Host::Is_Regular_File(tree_.Path(c.name)), c.regular_file) << c.name;
    EXPECT_EQ(Host::Is_Directory(tree_.Path(c.name)), c.directory) << c.name;
  }
}

// A directory listed while the tree is steady answers for the names it lacks without
// another look at the disk; a name that it holds in another letter case is still found.
TEST_F(Normal_Form, ASteadyListingAnswersForMissingNamesAndKeepsCaseBlindMatches) {
  tree_.Write_File("real/Upper.c", "");
  // Old enough that the directory's time vouches for its listing.
  std::filesystem::last_write_time(tree_.Path("real"), std::filesystem::file_time_type::clock::now() -
                                                           std::chrono::hours(1));
  const Host::Steady_Tree steady;
  const std::pair<const char*, bool> cases[] = {
      {"real/missing.o", false}, {"real/upper.c", true}, {"real/missing.d", false},
      {"real/UPPER.C", true}};
  for (const auto& [name, present] : cases) {
    EXPECT_EQ(Host::Is_Regular_File(tree_.Path(name)), present) << name;
  }
}

// While the tree is steady, a directory's listing answers for its names whatever their
// length and wherever the last separator of the path falls, in an absolute path and in one
// below the current directory: names of one to seventeen characters, present (also asked
// in capitals) or missing, and a directory among them.
TEST_F(Normal_Form, ASteadyListingAnswersForNamesOfEveryLength) {
  constexpr int Longest_Name = 17;
  tree_.Make_Dir("real/dd");
  tree_.Make_Dir("work/w/dd");
  for (int length = 1; length <= Longest_Name; ++length) {
    tree_.Write_File("real/" + std::string(length, 'f'), "");
    tree_.Write_File("work/w/" + std::string(length, 'f'), "");
  }
  const auto hour_ago = std::filesystem::file_time_type::clock::now() - std::chrono::hours(1);
  for (const std::string& directory : {root_, root_ + "/real", root_ + "/work", root_ + "/work/w"}) {
    std::filesystem::last_write_time(directory, hour_ago);
  }
  const Host::Steady_Tree steady;
  // The folders above are listed too, so that a path split at the wrong separator would
  // find a listing that lacks what it takes for the name.
  EXPECT_FALSE(Host::Is_Regular_File_Likely_Missing(root_ + "/none"));
  EXPECT_FALSE(Host::Is_Regular_File_Likely_Missing(root_ + "/work/none"));
  for (const std::string& folder : {root_ + "/real/", std::string("w/")}) {
    for (int pass = 0; pass < 2; ++pass) {
      for (int length = 1; length <= Longest_Name; ++length) {
        const std::string present = folder + std::string(length, 'f');
        const std::string capitals = folder + std::string(length, 'F');
        const std::string missing = folder + std::string(length, 'm');
        SCOPED_TRACE(present + (pass == 0 ? "" : ", again"));
        EXPECT_FALSE(Host::Is_Regular_File_Likely_Missing(missing));
        EXPECT_TRUE(Host::Is_Regular_File_Likely_Missing(present));
        EXPECT_TRUE(Host::Is_Regular_File(present));
        EXPECT_TRUE(Host::Is_Regular_File(capitals));
        EXPECT_FALSE(Host::Is_Directory(present));
        EXPECT_FALSE(Host::Is_Regular_File(missing));
        Host::Calendar_Time time{};
        EXPECT_TRUE(Host::Regular_File_Time(present, time));
        EXPECT_FALSE(Host::Regular_File_Time(missing, time));
      }
      EXPECT_TRUE(Host::Is_Directory(folder + "dd"));
      EXPECT_FALSE(Host::Is_Regular_File(folder + "dd"));
    }
  }
}

// A name that most often is missing gets the answers of Is_Regular_File, with the tree
// steady or not, through a parent known to be no link or not, and asked again: a missing
// name, a file (also in another letter case), a directory, a link to a file, a dangling
// link; and so do the names tried after it in the same directory.
TEST_F(Normal_Form, ANameLikelyMissingGetsTheAnswersOfAnyOther) {
  tree_.Write_File("real/p/p.vok", "");
  tree_.Make_Dir("real/p/p.dir.vok");
  tree_.Make_Dir("real/q");
  std::filesystem::create_symlink("p.vok", tree_.Path("real/p/alias.vok"));
  std::filesystem::create_symlink("gone.vok", tree_.Path("real/p/dangling.vok"));
  std::filesystem::last_write_time(tree_.Path("real/p"),
                                   std::filesystem::file_time_type::clock::now() -
                                       std::chrono::hours(1));
  const std::pair<const char*, bool> cases[] = {
      {"p.vok.vok", false}, {"p.vok", true},     {"P.VOK", true},          {"p.dir.vok", false},
      {"alias.vok", true},  {"dangling.vok", false}, {"p.vok.vok", false}, {"p.vok", true},
  };
  for (const char* folder : {"real/p/", "real/q/../p/"}) {
    for (const bool steady : {false, true}) {
      std::optional<Host::Steady_Tree> guard;
      if (steady) guard.emplace();
      // The parent's real path, known while the tree is steady, lets ".." be taken out.
      Host::Normalize_Pathname(tree_.Path("real/q"), "", true, false);
      for (int pass = 0; pass < 2; ++pass) {
        for (const auto& [name, regular] : cases) {
          const std::string path = tree_.Path(std::string(folder) + name);
          SCOPED_TRACE(path + (steady ? ", steady" : "") + (pass == 0 ? "" : ", again"));
          EXPECT_EQ(Host::Is_Regular_File_Likely_Missing(path), regular);
          EXPECT_EQ(Host::Is_Regular_File(path), regular);
        }
      }
    }
  }
}

// While the tree is steady, a ".." after a directory whose real path is known is taken out
// of the text only where that directory is no link: after a link it still leads to the
// parent of what the link names. Each answer is asked twice, the second one from what was
// kept under the shorter text.
TEST_F(Normal_Form, ASteadyTreeTakesDotDotOutOnlyAfterDirectoriesThatAreNoLinks) {
  tree_.Write_File("real/x.c", "");
  tree_.Write_File("real/y.c", "");
  tree_.Write_File("z.c", "");
  const Host::Steady_Tree steady;
  for (const char* name : {"real/sub", "up_link", "link/sub"}) {
    Host::Normalize_Pathname(tree_.Path(name), "", true, false);
  }
  const std::pair<const char*, bool> cases[] = {
      {"real/sub/../x.c", true},     {"real/sub/../gone.c", false},
      {"real/sub/../../z.c", true},  {"real/sub/../../x.c", false},
      {"up_link/../y.c", true},      {"up_link/../z.c", false},
      {"up_link/../../z.c", true},   {"up_link/../../x.c", false},
      {"real/sub/../X.C", true},
      // Several parents, and what follows the last one taken out kept as written.
      {"real/sub/../sub/../x.c", true}, {"real/sub/../x.c/", false},
      {"real/sub/..//x.c", true},       {"real/sub/.././y.c", true},
      {"real/sub/../sub/../../z.c", true},
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "first look" : "kept");
    for (const auto& [name, present] : cases) {
      EXPECT_EQ(Host::Is_Regular_File(tree_.Path(name)), present) << name;
    }
  }
}

// A status look-up made first, while the tree is steady, tells an entry that is no link
// from a link: the resolution of links after it still follows each link, to a file or to a
// directory, and keeps every other entry where it is.
TEST_F(Normal_Form, AStatusLookUpMadeFirstTellsLinksFromOtherEntries) {
  const std::string& r = root_;
  tree_.Write_File("real/sub/a.c", "");
  std::filesystem::create_symlink("real/sub/a.c", tree_.Path("file_link"));
  const Host::Steady_Tree steady;
  for (const char* name : {"real/sub/a.c", "file_link", "link", "up_link", "real/sub"}) {
    EXPECT_TRUE(Host::Is_Regular_File(tree_.Path(name)) || Host::Is_Directory(tree_.Path(name)))
        << name;
  }
  Expect_Normal_Forms(
      {
          {"real/sub/a.c", r, r + "/real/sub/a.c"},
          {"file_link", r, r + "/real/sub/a.c"},
          {"link/sub/a.c", r, r + "/real/sub/a.c"},
          {"up_link/a.c", r, r + "/real/sub/a.c"},
          {"real/sub", r, r + "/real/sub"},
      },
      true, false);
}

TEST_F(Normal_Form, WithoutResolutionLinksStayAndDotDotIsTakenAsText) {
  const std::string& r = root_;
  Expect_Normal_Forms(
      {
          {"link/sub", r, r + "/link/sub"},
          {"up_link/..", r, r},
          {"./link/../real/", r, r + "/real"},
      },
      false, false);
}

TEST_F(Normal_Form, DriveLetterFormsAndBackslashRootsAreTidiedAsTextOnly) {
  for (bool resolve : {true, false}) {
    SCOPED_TRACE(resolve ? "resolving" : "not resolving");
    Expect_Normal_Forms(
        {
            {"C:/a/./b/../c/", "", "C:/a/c"},
            {"c://dos//dir", root_, "c:/dos/dir"},
            {"C:/..", "", "C:/"},
            {"C:/", "", "C:/"},
            {"C:\\dos\\dir", "", "C:\\dos\\dir"},  // '\' separates nothing after the root
            {"D:\\x/./y/..", "", "D:\\x"},
            {"\\x/./y", "", "\\x/y"},
            {"sub", "C:/top", "C:/top/sub"},
        },
        resolve, false);
  }
}

TEST_F(Normal_Form, CaseIsFoldedOnlyWhenAskedAndAfterTheLinksAreResolved) {
  const std::string& r = root_;
  std::string folded = root_;  // the scratch directory may lie below capitals
  Host::Fold_File_Name_Case(folded);
  Expect_Normal_Forms({{"Real/SUB", r, r + "/Real/SUB"}}, false, false);
  Expect_Normal_Forms(
      {
          {"Real/SUB", r, folded + "/real/sub"},
          {"C:/Dos/Dir", "", "c:/dos/dir"},
          {"\xC9t\xC9", r, folded + "/\xC9t\xC9"},  // only 'A'..'Z' fold
      },
      false, true);
  // "link" exists and "Sub" is found case-blind: the link is resolved, then all folds.
  Expect_Normal_Forms({{"link/Sub", r, folded + "/real/sub"}}, true, true);
}

TEST_F(Normal_Form, AnUnreadableCurrentDirectoryGivesNothingForARelativeName) {
  tree_.Make_Dir("doomed");
  ASSERT_EQ(::chdir(tree_.Path("doomed").c_str()), 0);
  ASSERT_EQ(::rmdir(tree_.Path("doomed").c_str()), 0);
  if (!Host::Current_Directory().empty()) GTEST_SKIP() << "this machine still reads it";
  EXPECT_EQ(Host::Normalize_Pathname("x"), "");
  EXPECT_EQ(Host::Normalize_Pathname("x", "../y"), "");
  EXPECT_EQ(Host::Normalize_Pathname("x", root_), root_ + "/x");
  EXPECT_EQ(Host::Normalize_Pathname(root_ + "/real/./sub"), root_ + "/real/sub");
}

TEST(Host_Case, FoldingLowersOnlyAsciiCapitals) {
  std::string name = "Ab_Z@[`{09\xC0";
  Host::Fold_File_Name_Case(name);
  EXPECT_EQ(name, "ab_z@[`{09\xC0");
}

// Every byte value, at every place of names of every length up to a few words, among bytes
// that stay (above 127) or change (capitals), folds as it does alone: only 'A'..'Z' change.
TEST(Host_Case, EveryByteFoldsAloneWhereverItStands) {
  const auto fold_one = [](char C) {
    return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C;
  };
  for (const char filler : {'\xDA', 'Q'}) {
    for (int code = 0; code < 256; ++code) {
      for (std::size_t length = 1; length <= 19; ++length) {
        for (std::size_t place = 0; place < length; ++place) {
          std::string name(length, filler);
          name[place] = static_cast<char>(code);
          std::string expected = name;
          for (char& c : expected) c = fold_one(c);
          Host::Fold_File_Name_Case(name);
          ASSERT_EQ(name, expected) << "code " << code << " at " << place << " of " << length;
        }
      }
    }
  }
}

// ---------------------------------------------------------------------------------------
// The target's case-blind file system

// A scratch tree with mixed-case names, the current directory moved into it. Temp_Tree's
// own root is used as the machine spells it.
class Case_Blind : public ::testing::Test {
 protected:
  void SetUp() override {
    Host::Initialize();
    tree_.Write_File("Top/ABC", "upper");
    tree_.Write_File("Top/Abc", "mixed");
    tree_.Write_File("Top/abc", "lower");
    tree_.Write_File("Top/Sub/Main.C", "int main;");
    root_ = std::filesystem::canonical(tree_.Root()).generic_string();
    ASSERT_EQ(::chdir(root_.c_str()), 0);
  }
  // Out of the tree, which goes with the test, so that the current directory stays.
  void TearDown() override {
    ASSERT_EQ(::chdir(std::filesystem::path(root_).parent_path().c_str()), 0);
  }
  // Dates the directory a day back, so that its kept listing vouches for the names it lacks.
  void Make_Old(const std::string& Directory) {
    const auto path = tree_.Path(Directory);
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) - std::chrono::hours(24));
  }
  static std::string Contents(const std::string& Path) {
    std::string text;
    return Host::Read_Whole_File(Path, text) ? text : "(cannot be read)";
  }

  Temp_Tree tree_;
  std::string root_;
};

TEST_F(Case_Blind, EachComponentIsTheExactEntryElseTheFirstCaseBlindMatchInByteOrder) {
  const std::string& r = root_;
  const struct {
    std::string path;
    std::string on_disk;
  } cases[] = {
      {r + "/Top/abc", r + "/Top/abc"},  // exists as written
      {r + "/top/abc", r + "/Top/abc"},  // exact match in a directory found case-blind
      {r + "/TOP/Abc", r + "/Top/Abc"},
      {r + "/top/aBC", r + "/Top/ABC"},  // "ABC" < "Abc" < "abc"
      {r + "/top//SUB/./main.c", r + "/Top//Sub/./Main.C"},  // separators and "." kept
      {r + "/top/sub/../ABc", r + "/Top/Sub/../ABC"},
      {r + "/top/sub/", r + "/Top/Sub/"},
      {"top/Sub/MAIN.c", "Top/Sub/Main.C"},  // below the current directory
      {"TOP", "Top"},
      {"/", "/"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(Host::Spelling_On_Disk(c.path), c.on_disk);
  }
  EXPECT_EQ(Contents("top/abc"), "lower");
  EXPECT_EQ(Contents("top/aBc"), "upper");
}

// Names that share their beginnings, differ in length, or hold characters that sort
// between the capitals and the small letters ('_') or above them: each is found from any
// spelling of it, and a name that is only the beginning of entries, or their end, is not.
TEST_F(Case_Blind, EachEntryOfAMixedListingIsFoundUnderAnyCase) {
  for (const char* name : {"a", "A.c", "ab", "AB_", "_ab", "Ab.C", "b\xC3\xA9", "B\xC3\xA9.c", "z"}) {
    tree_.Write_File(std::string("Mix/") + name, "");
  }
  Make_Old("Mix");
  const struct {
    std::string asked;
    std::string on_disk;
    bool present;
  } cases[] = {
      {"A", "a", true},          {"a.C", "A.c", true},   {"AB", "ab", true},
      {"ab_", "AB_", true},      {"_AB", "_ab", true},   {"ab.c", "Ab.C", true},
      {"B\xC3\xA9", "b\xC3\xA9", true},                {"b\xC3\xA9.C", "B\xC3\xA9.c", true},
      {"Z", "z", true},          {"A.", "A.", false},    {"ab.c.o", "ab.c.o", false},
      {"b", "b", false},         {"_", "_", false},
  };
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass == 0 ? "read now" : "while the tree is steady");
    std::optional<Host::Steady_Tree> steady;
    if (pass == 1) steady.emplace();
    for (const auto& c : cases) {
      EXPECT_EQ(Host::Spelling_On_Disk("mix/" + c.asked), "Mix/" + c.on_disk) << c.asked;
      EXPECT_EQ(Host::Is_Regular_File("mix/" + c.asked), c.present) << c.asked;
    }
  }
}

// Below a directory spelt otherwise than asked, as a folded path asks below a directory
// whose name is not in lower case, each entry is found as the first one found it: the
// exact entry first, else the first case-blind match in byte order, a missing one
// missing; outside a steady tree and inside one. What was learnt of the spellings lasts
// until a program is run, which may rename directories.
TEST_F(Case_Blind, EntriesBelowADirectorySpeltOtherwiseAreFoundAsTheFirstWas) {
  const std::string& r = root_;
  tree_.Write_File("Top/Sub/Other.c", "int other;");
  tree_.Write_File("Top/Sub/abc", "sub lower");
  tree_.Write_File("Top/Sub/ABC", "sub upper");
  tree_.Write_File("Top/Sub/Deeper/Leaf.h", "leaf");
  for (const bool steady : {false, true}) {
    SCOPED_TRACE(steady ? "in a steady tree" : "outside a steady tree");
    std::optional<Host::Steady_Tree> tree;
    if (steady) tree.emplace();
    EXPECT_EQ(Host::Spelling_On_Disk(r + "/top/sub/main.c"), r + "/Top/Sub/Main.C");
    EXPECT_EQ(Host::Spelling_On_Disk(r + "/top/sub/other.c"), r + "/Top/Sub/Other.c");
    EXPECT_TRUE(Host::Is_Regular_File(r + "/top/sub/other.c"));
    EXPECT_EQ(Contents(r + "/top/sub/abc"), "sub lower");
    EXPECT_EQ(Contents(r + "/TOP/SUB/ABC"), "sub upper");
    EXPECT_EQ(Contents(r + "/top/sub/Abc"), "sub upper");
    EXPECT_EQ(Contents(r + "/top/sub/deeper/leaf.h"), "leaf");
    EXPECT_FALSE(Host::Is_Regular_File(r + "/top/sub/none.c"));
    EXPECT_EQ(Host::Spelling_On_Disk(r + "/top/sub/none/x"), r + "/Top/Sub/none/x");
    EXPECT_TRUE(Host::Is_Directory(r + "/top/sub/deeper"));
    EXPECT_FALSE(Host::Is_Directory(r + "/top/sub/other.c"));
    EXPECT_EQ(Host::Normalize_Pathname(r + "/top/sub/other.c", {}, true, false),
              r + "/Top/Sub/Other.c");
    EXPECT_EQ(Host::Normalize_Pathname(r + "/top/sub/main.c", {}, true, false),
              r + "/Top/Sub/Main.C");
    EXPECT_EQ(Host::Normalize_Pathname(r + "/top/sub/none.c", {}, true, false),
              r + "/Top/Sub/none.c");
  }
  // A directory that matches better since a program run is found after it.
  tree_.Write_File("Top/sub/main.c", "lower, made by a tool");
  Host::Forget_Directory_Answers();
  EXPECT_EQ(Contents(r + "/top/sub/main.c"), "lower, made by a tool");
  EXPECT_EQ(Host::Spelling_On_Disk(r + "/top/sub/other.c"), r + "/Top/sub/other.c");
}

TEST_F(Case_Blind, APathThatMatchesNothingKeepsItsRestAsWritten) {
  const std::string& r = root_;
  EXPECT_EQ(Host::Spelling_On_Disk(r + "/top/Missing/SUB/x"), r + "/Top/Missing/SUB/x");
  EXPECT_EQ(Host::Spelling_On_Disk("top/sub/main.c/x"), "Top/Sub/Main.C/x");  // a file
  EXPECT_FALSE(Host::Is_Regular_File("top/missing"));
  EXPECT_FALSE(Host::Is_Directory("top/missing"));
  EXPECT_EQ(Host::Open_Input_File("top/sub/main.c/x"), -1);
  EXPECT_FALSE(Host::Delete_File("top/nothing"));
  Host::Calendar_Time time;
  EXPECT_FALSE(Host::Modification_Time("nothing/abc", time));
  // Far beyond what the machine takes as a path: left as it is, without a walk.
  std::string long_path = "top";
  for (int k = 0; k < 200000; ++k) long_path += "/x";
  EXPECT_EQ(Host::Spelling_On_Disk(long_path), long_path);
  EXPECT_FALSE(Host::Is_Regular_File(long_path));
  EXPECT_EQ(Host::Create_File(long_path), -1);
}

TEST_F(Case_Blind, EveryOperationOnAPathFindsItsEntry) {
  EXPECT_TRUE(Host::Is_Directory("TOP/SUB"));
  EXPECT_TRUE(Host::Can_Search_Directory("top/sub/"));
  EXPECT_TRUE(Host::Is_Regular_File(root_ + "/top/sub/main.c"));
  EXPECT_FALSE(Host::Is_Regular_File("top/SUB"));
  Host::Calendar_Time time{};
  EXPECT_TRUE(Host::Modification_Time("top/sub/main.c", time));
  const int file = Host::Open_Input_File("TOP/sub/main.c");
  EXPECT_GE(file, 0);
  if (file >= 0) Host::Close_File(file);
  EXPECT_EQ(Contents("top/sub/main.c"), "int main;");
  // Resolving links spells the existing part as on the disk; folding comes after.
  EXPECT_EQ(Host::Normalize_Pathname("top/SUB/main.c/..", "", true, false), root_ + "/Top/Sub");
  EXPECT_EQ(Host::Normalize_Pathname("top/SUB/New", "", true, false), root_ + "/Top/Sub/New");
  EXPECT_EQ(Host::Normalize_Pathname("top/SUB/New", "", false, false), root_ + "/top/SUB/New");
  // A program named with its directory is handed over as the disk spells it.
  const std::string tool = tree_.Write_File("Top/Sub/Tool.sh", "");
  std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
  EXPECT_EQ(Host::Locate_Executable("top/sub/tool.SH"), std::optional<std::string>("Top/Sub/Tool.sh"));
  EXPECT_TRUE(Host::Delete_File("top/sub/TOOL.sh"));
  EXPECT_FALSE(std::filesystem::exists(tool));
}

// While the tree is steady, a directory whose status was kept under another case still
// finds its entries below that spelling, and still misses the names it lacks, whichever is
// asked first.
TEST_F(Case_Blind, ASteadyTreeFindsEntriesBelowADirectoryKeptUnderAnotherCase) {
  Make_Old("Top/Sub");
  const Host::Steady_Tree steady;
  EXPECT_TRUE(Host::Is_Directory("top/sub"));
  const std::pair<const char*, bool> cases[] = {
      {"top/sub/missing.o", false}, {"top/sub/Main.C", true}, {"top/sub/main.c", true},
      {"top/sub/missing.d", false}};
  for (const auto& [name, present] : cases) {
    EXPECT_EQ(Host::Is_Regular_File(name), present) << name;
  }
  EXPECT_EQ(Host::Spelling_On_Disk("top/sub/main.c"), "Top/Sub/Main.C");
}

// While the tree is steady, files asked for in lower case below directories spelt otherwise
// on the disk get the disk's answers, the second time too, when the respelling known for
// one directory stands for the start of another's text: a sibling of the same length, one
// whose name runs on (spelt in lower case beside one that is not), a doubled separator,
// a file far more levels below than the respelling looks up, and more directories spelt
// otherwise whose names are as long.
TEST_F(Case_Blind, FilesBelowDirectoriesSpeltOtherwiseGetTheDisksAnswers) {
  std::string deep = "Top/Sub";
  std::string deep_folded = "top/sub";
  for (int level = 0; level < 20; ++level) {
    deep += "/D";
    deep_folded += "/d";
  }
  const std::pair<std::string, std::string> files[] = {
      {"top/sub/main.c", "Top/Sub/Main.C"},   {"top//sub/main.c", "Top//Sub/Main.C"},
      {"top/sub/lib/b.c", "Top/Sub/Lib/b.c"}, {"top/subway/c.c", "Top/subway/c.c"},
      {"Top/subway/c.c", "Top/subway/c.c"},
      {"tor/sub/x.c", "tor/sub/x.c"},         {"tor/SUB/x.c", "tor/sub/x.c"},
      {"mix/a.c", "Mix/a.c"},                 {"max/b.c", "MAX/b.c"},
      {deep_folded + "/f.c", deep + "/f.c"},
  };
  for (const auto& [asked, disk] : files) {
    if (disk != "Top//Sub/Main.C") tree_.Write_File(disk, "");
  }
  // Beside the entry that a name matches exactly, another that it matches case-blind.
  tree_.Write_File("Top/Subway/c.c", "");
  const Host::Steady_Tree steady;
  EXPECT_TRUE(Host::Is_Directory("top/sub"));
  for (int pass = 0; pass < 2; ++pass) {
    for (const auto& [asked, disk] : files) {
      SCOPED_TRACE(asked + (pass == 0 ? "" : ", again"));
      EXPECT_TRUE(Host::Is_Regular_File(asked));
      EXPECT_FALSE(Host::Is_Regular_File(asked + ".o"));
      Host::Calendar_Time time{};
      EXPECT_TRUE(Host::Regular_File_Time(root_ + "/" + asked, time));
      EXPECT_EQ(Host::Spelling_On_Disk(asked), disk);
    }
  }
}

// While the tree is steady, files asked about in turn in a directory listed case-blind and
// in one that is not yet listed get the disk's answers; once the second is listed too (a
// name in another case is asked about), its listing answers for both kinds of name.
TEST_F(Case_Blind, ASteadyTreeAnswersForADirectoryListedOnlyAfterItsFilesWereAsked) {
  tree_.Write_File("Src/one.c", "");
  tree_.Write_File("Src/Two.c", "");
  tree_.Make_Dir("Obj");
  Make_Old("Src");
  Make_Old("Obj");
  const Host::Steady_Tree steady;
  const std::pair<const char*, bool> cases[] = {
      {"Src/one.c", true},   {"Obj/one.o", false}, {"Src/none.c", false}, {"Obj/one.d", false},
      {"Src/one.c", true},   {"Src/two.c", true},  {"Obj/two.o", false},  {"Src/none.c", false},
      {"Src/ONE.C", true},   {"Src/Two.c", true},  {"Src/later.c", false}, {"Obj/Two.o", false},
  };
  for (const auto& [name, present] : cases) {
    EXPECT_EQ(Host::Is_Regular_File(name), present) << name;
  }
}

// Directories are read under their folded names too, as the project check reads the
// canonical forms of source directories; what cannot be read as a directory is an error.
TEST_F(Case_Blind, ADirectoryIsReadUnderANameInAnotherCase) {
  std::vector<std::string> entries;
  Host::Directory_Reader reader("top/sub");
  for (std::string e = reader.Next(); !e.empty(); e = reader.Next()) {
    if (e != "." && e != "..") entries.push_back(e);
  }
  EXPECT_EQ(entries, std::vector<std::string>{"Main.C"});
  EXPECT_THROW(Host::Directory_Reader("top/none"), Host::Directory_Error);
  EXPECT_THROW(Host::Directory_Reader("top/sub/main.c"), Host::Directory_Error);
}

TEST_F(Case_Blind, AFileCreatedUnderANameThatMatchesAnEntryIsThatEntry) {
  const int file = Host::Create_File("top/SUB/main.c");
  ASSERT_GE(file, 0);
  ASSERT_EQ(Host::Write(file, "new", 3), 3);
  ASSERT_TRUE(Host::Close_File(file));
  EXPECT_EQ(Contents(tree_.Path("Top/Sub/Main.C")), "new");
  EXPECT_FALSE(std::filesystem::exists(tree_.Path("Top/Sub/main.c")));
  // A new name gets its directory found case-blind and its own name as given.
  const int other = Host::Create_File("TOP/sub/Other.O");
  ASSERT_GE(other, 0);
  ASSERT_TRUE(Host::Close_File(other));
  EXPECT_TRUE(std::filesystem::is_regular_file(tree_.Path("Top/Sub/Other.O")));
}

TEST_F(Case_Blind, ListingsKeptForTheRunAreReadAgainWhenTheyFallShort) {
  // Both lookups read and keep the listing of Top/Sub.
  EXPECT_FALSE(Host::Is_Regular_File("top/sub/new.txt"));
  EXPECT_TRUE(Host::Is_Regular_File("top/sub/MAIN.C"));
  // Made behind the host's back, as a tool of the run would.
  tree_.Write_File("Top/Sub/New.TXT", "made");
  EXPECT_EQ(Contents("top/sub/new.txt"), "made");
  // An entry that the kept listing gives but which has gone, replaced by another spelling.
  std::filesystem::remove(tree_.Path("Top/Sub/Main.C"));
  tree_.Write_File("Top/Sub/mAIN.c", "again");
  EXPECT_EQ(Contents("top/sub/main.c"), "again");
  // A directory unchanged for long vouches for its kept listing, until an entry comes.
  Make_Old("Top/Sub");
  EXPECT_FALSE(Host::Is_Regular_File("top/sub/later.c"));
  EXPECT_FALSE(Host::Is_Regular_File("top/sub/later.c"));
  tree_.Write_File("Top/Sub/Later.C", "later");
  EXPECT_EQ(Contents("top/sub/later.c"), "later");
  // The start routine forgets the listings; the lookups go on as before.
  Host::Initialize();
  EXPECT_EQ(Host::Spelling_On_Disk("top/sub/NEW.txt"), "Top/Sub/New.TXT");
}

// Entries that the program or its tools make and remove in a listed directory change its
// kept listing in place; every answer stays the one a fresh reading would give, the first
// case-blind match in byte order among the entries read and those made since alike.
TEST_F(Case_Blind, EntriesMadeAndRemovedInAChangeAnswerAsAFreshReadingWould) {
  Make_Old("Top");
  EXPECT_EQ(Host::Spelling_On_Disk("top/aBC"), "Top/ABC");  // reads the listing of Top
  const auto tool_change = [&](const std::string& Name, bool Make) {
    const std::vector<std::string> paths{"Top/" + Name};
    const Host::Entry_Change change(paths);
    if (Make) {
      tree_.Write_File("Top/" + Name, Name);
    } else {
      std::filesystem::remove(tree_.Path("Top/" + Name));
    }
  };
  ASSERT_TRUE(Host::Delete_File("Top/ABC"));
  EXPECT_EQ(Host::Spelling_On_Disk("top/aBC"), "Top/Abc");
  tool_change("ABc", true);
  EXPECT_EQ(Host::Spelling_On_Disk("top/aBC"), "Top/ABc");
  tool_change("New.O", true);
  EXPECT_EQ(Host::Spelling_On_Disk("top/new.o"), "Top/New.O");
  EXPECT_FALSE(Host::Is_Regular_File("top/none.o"));
  tool_change("ABc", false);
  EXPECT_EQ(Host::Spelling_On_Disk("top/aBC"), "Top/Abc");
  // Made again under the spelling it had when the listing was read.
  tool_change("ABC", true);
  EXPECT_EQ(Host::Spelling_On_Disk("top/aBC"), "Top/ABC");
  // Made by the host itself: a replaced file under a new name.
  ASSERT_TRUE(Host::Replace_File("Top/Made.D", "made"));
  EXPECT_EQ(Contents("top/made.d"), "made");
  EXPECT_EQ(Host::Spelling_On_Disk("TOP/ABC"), "Top/ABC");
  // An entry made behind the host's back before a change: the listing, no longer as its
  // directory is, does not take the change in and is read again.
  tree_.Write_File("Top/Other.X", "other");
  Make_Old("Top");
  tool_change("Late.O", true);
  EXPECT_EQ(Host::Spelling_On_Disk("top/other.x"), "Top/Other.X");
  EXPECT_EQ(Host::Spelling_On_Disk("top/late.o"), "Top/Late.O");
}

// While the tree is steady, a listing read tells the kind of each entry it holds; the
// answers are those of a status look-up, links followed, whatever order the entries come in.
TEST_F(Case_Blind, ASteadyListingTellsEachEntrysKindAsAStatusWould) {
  tree_.Make_Dir("Top/Dir");
  std::filesystem::create_directory_symlink(tree_.Path("Top/Sub"), tree_.Path("Top/link_dir"));
  std::filesystem::create_symlink(tree_.Path("Top/ABC"), tree_.Path("Top/link_file"));
  std::filesystem::create_symlink("nowhere", tree_.Path("Top/dangling"));
  Make_Old("Top");
  const Host::Steady_Tree steady;
  EXPECT_FALSE(Host::Is_Regular_File(root_ + "/Top/missing"));  // reads the listing of Top
  const struct {
    std::string name;
    bool regular;
    bool directory;
  } cases[] = {
      {"ABC", true, false},       {"Abc", true, false},        {"abc", true, false},
      {"Sub", false, true},       {"Dir", false, true},        {"link_dir", false, true},
      {"link_file", true, false}, {"dangling", false, false},  {"sub", false, true},
      {"DIR", false, true},       {"missing", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Host::Is_Regular_File(root_ + "/Top/" + c.name), c.regular);
    EXPECT_EQ(Host::Is_Directory(root_ + "/Top/" + c.name), c.directory);
  }
  EXPECT_EQ(Host::Normalize_Pathname(root_ + "/Top/link_dir/Main.C"), root_ + "/Top/Sub/Main.C");
  EXPECT_EQ(Host::Normalize_Pathname(root_ + "/Top/Dir"), root_ + "/Top/Dir");
}

// The two forms of a directory that a listing told a directory are those that the two
// normal forms give one after the other without one: through a link, below one, under
// another case, with ".." in it, or where the path names no directory at all.
TEST_F(Case_Blind, TheFormsOfAListedDirectoryAreTheNormalFormsOfIt) {
  tree_.Make_Dir("Top/Dir/Deep");
  std::filesystem::create_directory_symlink(tree_.Path("Top/Sub"), tree_.Path("Top/link_dir"));
  std::filesystem::create_directory_symlink(tree_.Path("Top/Dir"), tree_.Path("Top/Dir_Link"));
  for (const char* folder : {"Top", "Top/Dir", "Top/Dir/Deep"}) Make_Old(folder);
  const std::string top = root_ + "/Top/";
  const std::vector<std::string> paths = {
      top + "Dir",          top + "dir",        top + "Dir/Deep",      top + "link_dir",
      top + "Dir_Link/Deep", top + "Sub/../Dir", top + "Dir/",         top + "ABC",
      top + "missing",      top + "DIR/deep",   top + "dir_link",
  };
  struct Expected {
    bool Found;
    std::string Display, Canonical;
  };
  std::vector<Expected> expected;
  for (const std::string& path : paths) {
    const std::string display = Host::Normalize_Pathname(path, {}, false, false);
    expected.push_back({Host::Is_Directory(path), display,
                        Host::Normalize_Pathname(display, {}, true, true)});
  }
  const Host::Steady_Tree steady;
  for (const char* folder : {"Top/", "Top/Dir/", "Top/Dir/Deep/"}) {
    EXPECT_FALSE(Host::Is_Regular_File(root_ + "/" + folder + "missing"));  // reads the listing
  }
  for (std::size_t k = 0; k < paths.size(); ++k) {
    SCOPED_TRACE(paths[k]);
    const std::optional<Host::Directory_Forms> forms = Host::Forms_Of_Directory(paths[k]);
    ASSERT_EQ(forms.has_value(), expected[k].Found);
    if (!forms) continue;
    EXPECT_EQ(forms->Display, expected[k].Display);
    EXPECT_EQ(forms->Canonical, expected[k].Canonical);
  }
  EXPECT_EQ(Host::Forms_Of_Directory(top + "link_dir")->Canonical,
            Host::Normalize_Pathname(top + "sub", {}, false, true));
  EXPECT_EQ(Host::Forms_Of_Directory(top + "Dir_Link/Deep")->Canonical,
            Host::Normalize_Pathname(top + "dir/deep", {}, false, true));
}

TEST_F(Case_Blind, OneDirectoryUnderTwoSpellingsSeesTheEntriesMadeSince) {
  Make_Old("Top/Sub");
  EXPECT_FALSE(Host::Is_Regular_File("Top/Sub/late.c"));
  EXPECT_FALSE(Host::Is_Regular_File("Top/../Top/Sub/late.c"));
  tree_.Write_File("Top/Sub/Late.C", "late");
  EXPECT_EQ(Contents("Top/../Top/Sub/late.c"), "late");
  EXPECT_EQ(Contents("top/sub/LATE.c"), "late");
}

// A link that names nothing is still the exact entry: it is not passed over for the file
// that another spelling names, while a name that matches neither exactly finds the first
// entry in byte order ("Main.C").
TEST_F(Case_Blind, ALinkThatNamesNothingIsTheExactEntry) {
  std::filesystem::create_symlink("nowhere", tree_.Path("Top/Sub/main.c"));
  EXPECT_FALSE(Host::Is_Regular_File("Top/Sub/main.c"));
  EXPECT_EQ(Contents("Top/Sub/main.c"), "(cannot be read)");
  EXPECT_EQ(Host::Spelling_On_Disk("Top/Sub/main.c"), "Top/Sub/main.c");
  EXPECT_EQ(Contents("Top/Sub/MAIN.C"), "int main;");
}

// ---------------------------------------------------------------------------------------
// Reading through descriptors

TEST(Host_Read, ADescriptorGivesTheLengthAndEveryByteThenTheEnd) {
  Temp_Tree tree;
  std::string text(200000, '\0');
  for (std::size_t k = 0; k < text.size(); ++k) text[k] = static_cast<char>(k * 7);
  const std::string path = tree.Write_File("data", text);

  const int file = Host::Open_Input_File(path);
  ASSERT_GE(file, 0);
  std::uint64_t length = 0;
  ASSERT_TRUE(Host::File_Length(file, length));
  EXPECT_EQ(length, text.size());
  std::string got(text.size() + 10, '\0');
  std::size_t total = 0;
  for (;;) {
    const long n = Host::Read(file, got.data() + total, got.size() - total);
    ASSERT_GE(n, 0);
    if (n == 0) break;
    total += static_cast<std::size_t>(n);
  }
  EXPECT_TRUE(Host::Close_File(file));
  got.resize(total);
  EXPECT_EQ(got, text);
}

TEST(Host_Read, AnUpdateFileReadsAtAnyOffsetAndWritesAtItsEnd) {
  Temp_Tree tree;
  const std::string path = tree.Write_File("Log", "first\nsecond");
  EXPECT_EQ(Host::Open_Update_File(tree.Path("missing")), -1);
  const int file = Host::Open_Update_File(tree.Path("log"));  // names match case-blind
  ASSERT_GE(file, 0);
  char bytes[4] = {};
  EXPECT_EQ(Host::Read_At(file, bytes, 3, 6), 3);
  EXPECT_EQ(std::string(bytes, 3), "sec");
  EXPECT_EQ(Host::Read_At(file, bytes, 1, 100), 0);
  EXPECT_EQ(Host::Write(file, "\nthird", 6), 6);
  EXPECT_TRUE(Host::Close_File(file));
  std::string text;
  ASSERT_TRUE(Host::Read_Whole_File(path, text));
  EXPECT_EQ(text, "first\nsecond\nthird");
}

TEST(Host_Read, MissingFileOrClosedDescriptorFails) {
  Temp_Tree tree;
  EXPECT_EQ(Host::Open_Input_File(tree.Path("missing")), -1);
  const int file = Host::Open_Input_File(tree.Write_File("empty", ""));
  ASSERT_GE(file, 0);
  std::uint64_t length = 99;
  ASSERT_TRUE(Host::File_Length(file, length));
  EXPECT_EQ(length, 0u);
  char byte = 0;
  EXPECT_EQ(Host::Read(file, &byte, 1), 0);
  ASSERT_TRUE(Host::Close_File(file));
  EXPECT_FALSE(Host::File_Length(file, length));
  EXPECT_EQ(Host::Read(file, &byte, 1), -1);
}

// Only a regular file, or what a link names when that is one, opens as a regular file;
// a pipe with no writer is let go at once instead of keeping the open waiting.
TEST(Host_Read, OnlyARegularFileOpensAsOneWithItsLength) {
  Temp_Tree tree;
  tree.Write_File("Dir/Rule.D", "abc: d\n");
  tree.Make_Dir("Dir/sub");
  std::filesystem::create_symlink(tree.Path("Dir/Rule.D"), tree.Path("Dir/link.d"));
  ASSERT_EQ(::mkfifo(tree.Path("Dir/pipe.d").c_str(), 0600), 0);
  const struct {
    std::string name;
    int length;  // -1: not opened
  } cases[] = {
      {"Dir/Rule.D", 7}, {"dir/rule.d", 7}, {"Dir/link.d", 7},
      {"Dir/sub", -1},   {"Dir/pipe.d", -1}, {"Dir/none.d", -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::uint64_t length = 99;
    const int file = Host::Open_Regular_File(tree.Path(c.name), length);
    if (c.length < 0) {
      EXPECT_EQ(file, -1);
      continue;
    }
    ASSERT_GE(file, 0);
    EXPECT_EQ(length, static_cast<std::uint64_t>(c.length));
    ASSERT_TRUE(Host::Close_File(file));
  }
}

// ---------------------------------------------------------------------------------------
// Output files and deleting what the run made

TEST(Host_Output, OnlyANewEntryCountsAsCreated) {
  Temp_Tree tree;
  const Host::Output_File made = Host::Open_Output_File(tree.Path("new"));
  ASSERT_GE(made.Descriptor, 0);
  EXPECT_TRUE(made.Created);
  EXPECT_TRUE(Host::Close_File(made.Descriptor));

  const Host::Output_File again = Host::Open_Output_File(tree.Path("new"));
  ASSERT_GE(again.Descriptor, 0);
  EXPECT_FALSE(again.Created) << "it was there";
  EXPECT_EQ(again.Identity.Inode, made.Identity.Inode);
  EXPECT_TRUE(Host::Close_File(again.Descriptor));

  // A name in other letter case is the same file, which was there.
  const Host::Output_File recased = Host::Open_Output_File(tree.Path("NEW"));
  ASSERT_GE(recased.Descriptor, 0);
  EXPECT_FALSE(recased.Created);
  EXPECT_EQ(recased.Identity.Inode, made.Identity.Inode);
  EXPECT_TRUE(Host::Close_File(recased.Descriptor));
  EXPECT_FALSE(std::filesystem::exists(tree.Path("NEW"))) << "no second entry";

  // Through a link that names nothing yet the target is made, but the path was taken.
  std::filesystem::create_symlink(tree.Path("target"), tree.Path("link"));
  const Host::Output_File through = Host::Open_Output_File(tree.Path("link"));
  ASSERT_GE(through.Descriptor, 0);
  EXPECT_FALSE(through.Created);
  EXPECT_TRUE(Host::Close_File(through.Descriptor));
  EXPECT_TRUE(std::filesystem::is_regular_file(tree.Path("target")));

  EXPECT_EQ(Host::Open_Output_File(tree.Path("no/dir/file")).Descriptor, -1);
}

TEST(Host_Output, DeletingTakesOnlyTheSameRegularFileAndNeverFollowsALink) {
  Temp_Tree tree;
  const std::string path = tree.Path("out");
  const Host::Output_File made = Host::Open_Output_File(path);
  ASSERT_GE(made.Descriptor, 0);
  ASSERT_TRUE(Host::Close_File(made.Descriptor));

  // Another file put in its place stays.
  tree.Write_File("other", "other");
  std::filesystem::rename(tree.Path("other"), path);
  EXPECT_FALSE(Host::Delete_Own_Regular_File(path, made.Identity));
  EXPECT_TRUE(std::filesystem::exists(path));

  // So does a link put in its place, and the file that the link names.
  const Host::Output_File second = Host::Open_Output_File(tree.Path("second"));
  ASSERT_GE(second.Descriptor, 0);
  ASSERT_TRUE(Host::Close_File(second.Descriptor));
  std::filesystem::remove(path);
  std::filesystem::create_symlink(tree.Path("second"), path);
  EXPECT_FALSE(Host::Delete_Own_Regular_File(path, second.Identity));
  EXPECT_TRUE(std::filesystem::is_symlink(path));
  EXPECT_TRUE(std::filesystem::exists(tree.Path("second")));

  // The file itself goes, also when named in other letter case.
  EXPECT_TRUE(Host::Delete_Own_Regular_File(tree.Path("SECOND"), second.Identity));
  EXPECT_FALSE(std::filesystem::exists(tree.Path("second")));
  EXPECT_FALSE(Host::Delete_Own_Regular_File(tree.Path("second"), second.Identity));
}

// ---------------------------------------------------------------------------------------
// Replacing and copying files

namespace fs = std::filesystem;

fs::perms Write_Bits() {
  return fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
}

TEST(Host_Copy, AReplacedFileIsNewAndWholeEvenWhereTheOldOneWasReadOnly) {
  Temp_Tree tree;
  const std::string path = tree.Write_File("Info.txt", "old text");
  ASSERT_TRUE(Host::Make_Read_Only(tree.Path("info.txt")));
  EXPECT_EQ(fs::status(path).permissions() & Write_Bits(), fs::perms::none);

  // The name in other letter case is the entry; nothing is left beside it.
  ASSERT_TRUE(Host::Replace_File(tree.Path("INFO.TXT"), "new text"));
  EXPECT_EQ(Test_Support::Read_Whole_File(path), "new text");
  EXPECT_NE(fs::status(path).permissions() & fs::perms::owner_write, fs::perms::none);
  EXPECT_EQ(std::distance(fs::directory_iterator(tree.Root()), fs::directory_iterator()), 1);

  EXPECT_FALSE(Host::Replace_File(tree.Path("no/dir/file"), "x"));
  EXPECT_FALSE(Host::Make_Read_Only(tree.Path("missing")));
}

TEST(Host_Copy, ACopyReplacesItsTargetAndKeepsWhatItIsAskedToKeep) {
  Temp_Tree tree;
  const std::string from = tree.Write_File("a.ali", std::string(70000, 'a') + "end");
  Test_Support::Set_Local_Time(from, 2020, 5, 6, 7, 8, 10);
  fs::permissions(from, fs::perms::owner_read | fs::perms::owner_write | fs::perms::owner_exec);
  tree.Write_File("lib/a.ali", "older copy");

  struct Copy_Case {
    Host::Copy_Attributes Keep;
    bool Same_Time;
    bool Same_Permissions;
  };
  const Copy_Case cases[] = {
      {Host::Copy_Attributes::NONE, false, false},
      {Host::Copy_Attributes::TIME_STAMPS, true, false},
      {Host::Copy_Attributes::FULL, true, true},
  };
  for (const Copy_Case& c : cases) {
    const std::string to = tree.Path("lib/a.ali");
    ASSERT_TRUE(Host::Copy_File(from, to, c.Keep)) << static_cast<int>(c.Keep);
    EXPECT_EQ(Test_Support::Read_Whole_File(to), Test_Support::Read_Whole_File(from));
    EXPECT_EQ(fs::last_write_time(to) == fs::last_write_time(from), c.Same_Time)
        << static_cast<int>(c.Keep);
    EXPECT_EQ(fs::status(to).permissions() == fs::status(from).permissions(),
              c.Same_Permissions)
        << static_cast<int>(c.Keep);
  }
  // Onto itself a copy changes nothing.
  EXPECT_TRUE(Host::Copy_File(from, tree.Path("A.ALI"), Host::Copy_Attributes::NONE));
  EXPECT_EQ(Test_Support::Read_Whole_File(from).size(), 70003u);

  EXPECT_FALSE(Host::Copy_File(tree.Path("missing"), tree.Path("lib/m"),
                               Host::Copy_Attributes::NONE));
  EXPECT_FALSE(fs::exists(tree.Path("lib/m")));
  EXPECT_FALSE(Host::Copy_File(from, tree.Path("none/a.ali"), Host::Copy_Attributes::NONE));
}

}  // namespace

namespace {

TEST(Host_Character_Services, UnicodeCategoriesAndLowerCase) {
  const struct {
    std::uint32_t code;
    Host::Char_Category category;
  } cases[] = {
      {'A', Host::Char_Category::LETTER},     {0x3C0, Host::Char_Category::LETTER},
      {'5', Host::Char_Category::DIGIT},      {0x0663, Host::Char_Category::DIGIT},
      {0x0300, Host::Char_Category::MARK},    {'_', Host::Char_Category::CONNECTOR},
      {0x200B, Host::Char_Category::FORMAT},  {' ', Host::Char_Category::SPACE},
      {0x3000, Host::Char_Category::SPACE},   {'+', Host::Char_Category::OTHER},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Host::Unicode_Category(c.code), c.category) << std::hex << c.code;
  }
  EXPECT_EQ(Host::Unicode_To_Lower(0x3A0), 0x3C0u);
  EXPECT_EQ(Host::Unicode_To_Lower('Q'), static_cast<std::uint32_t>('q'));
  EXPECT_EQ(Host::Unicode_To_Lower('7'), static_cast<std::uint32_t>('7'));
}

TEST(Host_Character_Services, Crc32IsTheStandardSumAndContinues) {
  const std::string text = "123456789";
  EXPECT_EQ(Host::Crc32_Update(0, text.data(), text.size()), 0xCBF43926u);
  const std::uint32_t first = Host::Crc32_Update(0, text.data(), 4);
  EXPECT_EQ(Host::Crc32_Update(first, text.data() + 4, text.size() - 4), 0xCBF43926u);
  EXPECT_EQ(Host::Crc32_Update(0, nullptr, 0), 0u);
}

}  // namespace
