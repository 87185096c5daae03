/*
 * Checks how the scratch-file code picks its directory from TMPDIR, what a new file looks like,
 * when the choice is traced and how a failure is reported. A test builds its tree first, then sets
 * TMPDIR through a guard that also runs Initialize, so that Temp_Dir answers for the value under
 * test. Files are opened through the fixture, which notes their paths and unlinks them at the end.
 * Console output is gathered by a hook in one shared string, emptied before each test.
 */
#include "core/temp_files.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/options.hpp"
#include "support/temp_tree.hpp"

namespace {

using Test_Support::Temp_Tree;

// Sets TMPDIR (or unsets it, for none) for the life of the guard, then puts back what was
// there: the test support itself finds its scratch folders through TMPDIR.
class Tmpdir_Setting {
 public:
  explicit Tmpdir_Setting(const std::optional<std::string>& Value) {
    // Copied at once, because the pointer from getenv may go stale with the setenv below. No value
    // here means TMPDIR was unset, which the destructor must tell from set but empty.
    if (const char* old = std::getenv("TMPDIR")) saved_ = old;
    if (Value) {
      ::setenv("TMPDIR", Value->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    // Has to come after the change of environment, since the tests expect Temp_Dir to follow the
    // new value. The destructor puts back the variable only and does not call this again.
    Temp_Files::Initialize();
  }
  ~Tmpdir_Setting() {
    if (saved_) {
      ::setenv("TMPDIR", saved_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
  }

 private:
  std::optional<std::string> saved_;
};

// The current directory for the life of the guard.
class In_Directory {
 public:
  // The old directory is read in the initializer, before the body moves away from it.
  explicit In_Directory(const std::string& Dir) : saved_(std::filesystem::current_path()) {
    std::filesystem::current_path(Dir);
  }
  ~In_Directory() { std::filesystem::current_path(saved_); }

 private:
  std::filesystem::path saved_;
};

std::string Traced;
void Record(std::string_view Text) { Traced += Text; }

class Temp_Files_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Namet::Setup();
    Traced.clear();
    Console_Out::Install_Output_Hook(Record);
  }
  void TearDown() override {
    Console_Out::Remove_Output_Hook();
    for (const std::string& path : made_) ::unlink(path.c_str());
  }

  // Opens a scratch file and checks that it is a new regular file of its own that only
  // this user may use; returns its path.
  std::string Open_Checked() {
    const Temp_Files::Scratch_File file = Temp_Files::Open_Scratch_File();
    EXPECT_GE(file.Descriptor, 0);
    EXPECT_NE(file.Name, Namet::Null_Name_Ref);
    if (file.Descriptor < 0) return {};
    const std::string path(Namet::Text_Of(file.Name));
    // Noted before the checks, so TearDown removes the file even when one of them fails.
    made_.push_back(path);
    struct stat info {};
    EXPECT_EQ(::fstat(file.Descriptor, &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    // The mask drops the file-type bits and leaves the permissions: read and write for the owner,
    // nothing for others.
    EXPECT_EQ(info.st_mode & 0777, 0600u) << path;
    EXPECT_EQ(info.st_size, 0);
    EXPECT_EQ(::write(file.Descriptor, "x", 1), 1);
    struct stat by_name {};
    EXPECT_EQ(::lstat(path.c_str(), &by_name), 0) << path;
    // The same inode shows that the name leads to the open file itself; lstat does not follow a
    // symbolic link, so a link there would fail.
    EXPECT_EQ(by_name.st_ino, info.st_ino);
    ::close(file.Descriptor);
    return path;
  }

  std::vector<std::string> made_;
};

// "/a/b" gives "/a". A path with no slash comes back whole, so the empty path of a failed
// Open_Checked matches no directory.
std::string Directory_Of(const std::string& Path) {
  return Path.substr(0, Path.rfind('/'));
}

TEST_F(Temp_Files_Test, TakesOnlyAnAbsoluteExistingDirectoryInNormalForm) {
  const Temp_Tree tree;
  const std::string dir = tree.Make_Dir("scratch");
  tree.Write_File("plain", "text");
  std::filesystem::create_directory_symlink(dir, tree.Path("link"));
  struct Case {
    std::optional<std::string> Tmpdir;
    // Empty where the value of TMPDIR is refused.
    std::string Chosen;
  } cases[] = {
      {std::nullopt, ""},
      {"", ""},
      {"scratch", ""},  // relative
      {tree.Path("plain"), ""},
      {tree.Path("missing"), ""},
      {dir, dir},
      {dir + "/", dir},
      {tree.Root() + "/./scratch/../scratch", dir},
      {tree.Path("link"), dir},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Tmpdir.value_or("(unset)"));
    const Tmpdir_Setting setting(c.Tmpdir);
    EXPECT_EQ(Temp_Files::Temp_Dir(), c.Chosen);
  }
}

TEST_F(Temp_Files_Test, MakesNewPrivateFilesInTheChosenDirectory) {
  const Temp_Tree tree;
  const std::string dir = tree.Make_Dir("scratch");
  const Tmpdir_Setting setting(dir);
  const auto before = std::filesystem::current_path();
  // With no mask in force, the 0600 checked in Open_Checked must come from the creation itself; a
  // mask of 077 would turn 0666 into 0600 and hide a wrong mode.
  const mode_t old_mask = ::umask(0);
  const std::string first = Open_Checked();
  const std::string second = Open_Checked();
  ::umask(old_mask);
  EXPECT_EQ(Directory_Of(first), dir);
  EXPECT_EQ(Directory_Of(second), dir);
  EXPECT_NE(first, second);
  EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Temp_Files_Test, UsesTheCurrentDirectoryWithoutTmpdir) {
  const Temp_Tree tree;
  const std::string dir = tree.Make_Dir("work");
  const Tmpdir_Setting setting(tree.Path("not_there"));
  // Destroyed before the TMPDIR guard and the tree, so the process has left the directory by the
  // time the tree goes.
  const In_Directory in(dir);
  Options::Verbose_Flag = true;
  const std::string path = Open_Checked();
  // Made canonical because the tree's own path may run through symbolic links, which the current
  // directory does not show.
  EXPECT_EQ(Directory_Of(path), std::filesystem::canonical(dir).string());
  // No TMPDIR in use, so nothing to trace.
  EXPECT_EQ(Traced, "");
}

TEST_F(Temp_Files_Test, TracesTheTmpdirOnceUnderVerbose) {
  const Temp_Tree tree;
  const std::string dir = tree.Make_Dir("scratch");
  {
    const Tmpdir_Setting setting(dir);
    Open_Checked();
    EXPECT_EQ(Traced, "");
  }
  const Tmpdir_Setting setting(dir);
  Options::Verbose_Flag = true;
  Open_Checked();
  Open_Checked();
  // Two files after one Initialize give one line, not two.
  EXPECT_EQ(Traced, "TMPDIR = \"" + dir + "\"\n");
}

TEST_F(Temp_Files_Test, FailsWithNoDescriptorAndNoNameWhereNothingCanBeCreated) {
  const Temp_Tree tree;
  const std::string gone = tree.Make_Dir("gone");
  // A directory in which no file can be made, even by the super-user; and a directory
  // that went away after start-up.
  for (const std::string& dir : {std::string("/proc"), gone}) {
    SCOPED_TRACE(dir);
    const Tmpdir_Setting setting(dir);
    // The directory was accepted at Initialize, so the failure below comes from opening the file
    // and not from the choice.
    ASSERT_EQ(Temp_Files::Temp_Dir(), dir);
    if (dir == gone) std::filesystem::remove(gone);
    const Temp_Files::Scratch_File file = Temp_Files::Open_Scratch_File();
    EXPECT_EQ(file.Descriptor, -1);
    EXPECT_EQ(file.Name, Namet::Null_Name_Ref);
  }
}

}  // namespace
