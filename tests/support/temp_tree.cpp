/*
 * Makes a scratch directory for a test, fills it and removes it again, and reads files and sets
 * their times. Make_Dir and Write_File join names to the root through Path and create missing
 * parents. A failed write or time change throws, whereas a failed read gives an empty string.
 */
#include "support/temp_tree.hpp"

#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Test_Support {

namespace {

std::atomic<int> Trees_Made{0};

// The machine's temporary directory, in whatever letter case it is spelt: the host finds
// files below it however they are named.
std::string Temporary_Base() {
  std::error_code error;
  std::string base = std::filesystem::temp_directory_path(error).string();
  if (error || base.empty()) base = "/tmp";
  return base;
}

}  // namespace

Temp_Tree::Temp_Tree() {
  // The process id keeps apart binaries that run at once, the counter the trees of one process:
  // 4321-0, then 4321-1.
  root_ = Temporary_Base() + "/zizerav-test-" + std::to_string(::getpid()) + "-" +
          std::to_string(Trees_Made++);
  // A leftover directory must go first, since create_directories returns false for one that
  // exists.
  std::filesystem::remove_all(root_);
  if (!std::filesystem::create_directories(root_)) {
    throw std::runtime_error("cannot create the scratch directory " + root_);
  }
}

Temp_Tree::~Temp_Tree() {
  // With an error code remove_all reports failure without throwing a filesystem error out of the
  // destructor.
  std::error_code ignored;
  std::filesystem::remove_all(root_, ignored);
}

std::string Temp_Tree::Path(std::string_view Relative) const {
  return root_ + "/" + std::string(Relative);
}

std::string Temp_Tree::Make_Dir(std::string_view Relative) const {
  const std::string path = Path(Relative);
  std::filesystem::create_directories(path);
  return path;
}

std::string Temp_Tree::Write_File(std::string_view Relative, std::string_view Text) const {
  const std::string path = Path(Relative);
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream file(path, std::ios::binary | std::ios::trunc);
  file.write(Text.data(), static_cast<std::streamsize>(Text.size()));
  if (!file) throw std::runtime_error("cannot write " + path);
  return path;
}

std::string Read_Whole_File(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void Set_Local_Time(const std::string& Path, int Year, int Month, int Day, int Hour,
                    int Minute, int Second) {
  std::tm local{};
  // std::tm counts years from 1900 and months from 0, so March 2024 becomes 124 and 2.
  local.tm_year = Year - 1900;
  local.tm_mon = Month - 1;
  local.tm_mday = Day;
  local.tm_hour = Hour;
  local.tm_min = Minute;
  local.tm_sec = Second;
  // A negative value makes mktime work out daylight saving itself; 0 would assert standard time.
  local.tm_isdst = -1;
  const std::time_t when = std::mktime(&local);
  const struct timeval times[2] = {{when, 0}, {when, 0}};
  if (::utimes(Path.c_str(), times) != 0) {
    throw std::runtime_error("cannot set the time of " + Path);
  }
}

}  // namespace Test_Support
