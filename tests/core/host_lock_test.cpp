// The directory locks of the host layer: held against other processes until released,
// waited for when another process holds them (and said so), each real directory locked
// once however it is spelt, passed over when there is nothing to lock, and never handed
// down to a program that the process starts.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/host-lock.hpp"
#include "core/host.hpp"
#include "support/process_locks.hpp"
#include "support/temp_tree.hpp"

namespace {

using Test_Support::Lock_Is_Free;
using Test_Support::Temp_Tree;

// Forks a process that locks Directory, tells the parent through a pipe, waits until
// Parent waits for a lock and then ends (which releases its lock). Returns its id once it
// holds the lock, -1 when it could not be made.
pid_t Hold_Until_Waited_For(const std::string& Directory, pid_t Parent) {
  int ready[2];
  if (::pipe(ready) != 0) return -1;
  const pid_t child = ::fork();
  if (child == 0) {
    const int descriptor = ::open(Directory.c_str(), O_RDONLY | O_DIRECTORY);
    const bool locked = descriptor >= 0 && ::flock(descriptor, LOCK_EX) == 0;
    const char answer = locked ? 'y' : 'n';
    if (::write(ready[1], &answer, 1) != 1 || !locked) ::_exit(1);
    ::_exit(Test_Support::Await_Lock_Waiter(Parent) ? 0 : 2);
  }
  ::close(ready[1]);
  char answer = 'n';
  const bool told = ::read(ready[0], &answer, 1) == 1;
  ::close(ready[0]);
  return told && answer == 'y' ? child : -1;
}

int Status_Of(pid_t Child) {
  int status = 0;
  if (::waitpid(Child, &status, 0) != Child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(HostDirectoryLocks, AreHeldUntilReleased) {
  Temp_Tree tree;
  const std::string a = tree.Make_Dir("a");
  const std::string b = tree.Make_Dir("b");
  EXPECT_FALSE(Host::Lock_Directories({b, a}));  // nobody else held them
  EXPECT_FALSE(Lock_Is_Free(a.c_str()));
  EXPECT_FALSE(Lock_Is_Free(b.c_str()));
  Host::Release_Directory_Locks();
  EXPECT_TRUE(Lock_Is_Free(a.c_str()));
  EXPECT_TRUE(Lock_Is_Free(b.c_str()));
  Host::Release_Directory_Locks();  // none held: nothing happens
}

TEST(HostDirectoryLocks, WaitForTheProcessThatHoldsOneAndSaySo) {
  Temp_Tree tree;
  const std::string a = tree.Make_Dir("a");
  const std::string b = tree.Make_Dir("b");
  const pid_t holder = Hold_Until_Waited_For(b, ::getpid());
  ASSERT_GT(holder, 0);
  EXPECT_TRUE(Host::Lock_Directories({a, b}));
  EXPECT_EQ(Status_Of(holder), 0);  // it saw this process wait
  EXPECT_FALSE(Lock_Is_Free(a.c_str()));
  EXPECT_FALSE(Lock_Is_Free(b.c_str()));
}

// Two spellings of one directory must not take two locks: the second open's lock would
// wait for the first, held by this same process, for ever.
TEST(HostDirectoryLocks, LockEachRealDirectoryOnce) {
  Temp_Tree tree;
  const std::string real = tree.Make_Dir("objects/real");
  std::filesystem::create_directory_symlink(real, tree.Path("link"));
  EXPECT_FALSE(Host::Lock_Directories(
      {real, real + "/.", tree.Path("objects/Real"), tree.Path("link"), tree.Path("objects/x/../real")}));
  EXPECT_FALSE(Lock_Is_Free(real.c_str()));
  EXPECT_FALSE(Host::Lock_Directories({tree.Path("link")}));  // held already
  Host::Release_Directory_Locks();
  EXPECT_TRUE(Lock_Is_Free(real.c_str()));
}

TEST(HostDirectoryLocks, PassOverWhatIsNoDirectory) {
  Temp_Tree tree;
  const std::string file = tree.Write_File("file", "text");
  const std::string a = tree.Make_Dir("a");
  EXPECT_FALSE(Host::Lock_Directories({tree.Path("missing"), file, a}));
  EXPECT_TRUE(Lock_Is_Free(file.c_str()));
  EXPECT_FALSE(Lock_Is_Free(a.c_str()));
}

// A program that the process starts, still running when the locks are released, must not
// keep them.
TEST(HostDirectoryLocks, AreNotHandedToProgramsStarted) {
  Temp_Tree tree;
  const std::string a = tree.Make_Dir("a");
  ASSERT_FALSE(Host::Lock_Directories({a}));
  Host::Captured_Process program;
  ASSERT_TRUE(program.Start("/bin/sh", {"-c", "sleep 30"}, true));
  Host::Release_Directory_Locks();
  EXPECT_TRUE(Lock_Is_Free(a.c_str()));
  program.Close();
}

}  // namespace
