// Shared start-up of the fuzz targets: the units under the reader started as a run starts
// them, a scratch folder of the process for the files an input becomes, and the
// loaded files dropped again after each input so that one fuzzing process does not keep
// every input's text. A real run reads its projects once; the targets read thousands in one
// process.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "scan_dump.hpp"
#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-strt.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/tokens.hpp"

namespace Fuzz_Support {

// Scratch folders: one per fuzzing process (fork mode runs several at once), named after
// the target and the process, all in one folder "zizerav_fuzz" of the temporary directory
// (the current one when TMPDIR names no folder). A process removes its own at its orderly
// exit; one that crashed cannot, so each new process first removes those of processes that
// are gone. The current directory stays as it was, so that the paths libFuzzer is given
// (inputs to reproduce, corpora, artifacts) may be relative.
namespace Scratch_Detail {

inline std::filesystem::path Own_Folder;

inline void Remove_Own_Folder() {
  std::error_code ignored;
  if (!Own_Folder.empty()) std::filesystem::remove_all(Own_Folder, ignored);
}

// The process id that ends the folder name Name after Stem and '_', or 0.
inline pid_t Owner_Of(const std::string& Name, std::string_view Stem) {
  const std::string prefix = std::string(Stem) + "_";
  if (Name.rfind(prefix, 0) != 0 || Name.size() == prefix.size()) return 0;
  pid_t pid = 0;
  for (std::size_t i = prefix.size(); i < Name.size(); ++i) {
    if (Name[i] < '0' || Name[i] > '9' || pid > 99999999) return 0;
    pid = pid * 10 + (Name[i] - '0');
  }
  return pid;
}

inline bool Process_Gone(pid_t Pid) { return ::kill(Pid, 0) != 0 && errno == ESRCH; }

inline void Remove_Stale_Folders(const std::filesystem::path& Parent, std::string_view Stem) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(Parent, error), end; !error && it != end;
       it.increment(error)) {
    const pid_t owner = Owner_Of(it->path().filename().string(), Stem);
    std::error_code ignored;  // another process may be removing it too
    if (owner > 0 && Process_Gone(owner)) std::filesystem::remove_all(it->path(), ignored);
  }
}

[[noreturn]] inline void Give_Up(const std::filesystem::path& Folder, const std::string& Why) {
  std::fprintf(stderr, "fuzz target: cannot make the scratch folder %s: %s\n",
               Folder.string().c_str(), Why.c_str());
  std::exit(1);
}

}  // namespace Scratch_Detail

// Makes a fresh scratch folder of this process and returns its absolute path.
inline std::filesystem::path Make_Scratch_Directory(std::string_view Stem) {
  using namespace Scratch_Detail;
  std::error_code error;
  std::filesystem::path base = std::filesystem::temp_directory_path(error);
  if (error) base = std::filesystem::current_path(error);
  if (!error) base = std::filesystem::absolute(base, error);
  const std::filesystem::path parent = base / "zizerav_fuzz";
  const std::filesystem::path folder = parent / (std::string(Stem) + "_" +
                                                 std::to_string(getpid()));
  if (error) Give_Up(folder, error.message());
  std::filesystem::create_directories(parent, error);
  if (error) Give_Up(folder, error.message());
  Remove_Stale_Folders(parent, Stem);
  std::filesystem::remove_all(folder, error);
  std::filesystem::create_directory(folder, error);
  if (error) Give_Up(folder, error.message());
  Own_Folder = folder;
  std::atexit(Remove_Own_Folder);
  return folder;
}

// The files that an input becomes. A file is written over in place and then cut to its
// new length: truncating a file to nothing and writing it again makes the file system
// (ext4) flush it to disk when it is closed, which cost more than the rest of an execution.
inline void Write_File(const std::filesystem::path& Path, std::string_view Text) {
  const int fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) Scratch_Detail::Give_Up(Path, std::strerror(errno));
  std::size_t done = 0;
  while (done < Text.size()) {
    const ssize_t n = ::pwrite(fd, Text.data() + done, Text.size() - done,
                               static_cast<off_t>(done));
    if (n <= 0) Scratch_Detail::Give_Up(Path, std::strerror(errno));
    done += static_cast<std::size_t>(n);
  }
  struct stat status {};
  if (::fstat(fd, &status) != 0 || status.st_size != static_cast<off_t>(Text.size())) {
    if (::ftruncate(fd, static_cast<off_t>(Text.size())) != 0) {
      Scratch_Detail::Give_Up(Path, std::strerror(errno));
    }
  }
  ::close(fd);
}

// A file of a tree: its path relative to the tree's folder, and its text.
struct Tree_File {
  std::string Name;
  std::string Text;
};

// Makes Folder hold exactly Files (and the folders on their way): every other file or
// folder in it is removed, every file of Files written unless it is there with the text
// that this routine last wrote into it (a reading writes no file of its tree).
inline void Write_Tree(const std::filesystem::path& Folder, const std::vector<Tree_File>& Files) {
  static std::map<std::filesystem::path, std::string> written;
  std::set<std::filesystem::path> wanted, present;
  for (const Tree_File& f : Files) {
    for (std::filesystem::path p = f.Name; !p.empty(); p = p.parent_path()) wanted.insert(p);
  }
  std::vector<std::filesystem::path> unwanted;
  std::error_code error;
  for (auto it = std::filesystem::recursive_directory_iterator(Folder, error);
       !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
    const std::filesystem::path relative = it->path().lexically_relative(Folder);
    if (wanted.count(relative) == 0) {
      unwanted.push_back(it->path());
      it.disable_recursion_pending();
    } else {
      present.insert(it->path());
    }
  }
  for (const std::filesystem::path& p : unwanted) std::filesystem::remove_all(p, error);
  for (const Tree_File& f : Files) {
    const std::filesystem::path path = Folder / f.Name;
    const auto last = written.find(path);
    if (present.count(path) > 0 && last != written.end() && last->second == f.Text) continue;
    if (f.Name.find('/') != std::string::npos) {
      std::filesystem::create_directories(path.parent_path(), error);
    }
    Write_File(path, f.Text);
    written[path] = f.Text;
  }
}

// What the reader writes is thrown away; an internal failure that the parse reports as an
// exception line is kept, so that the target can stop on it. Two are the reader's answer to
// some input and are let through: a string literal holding a character above 255, which the
// token hook cannot make a name of, and nesting deeper than the parser's bound.
inline bool Exception_Seen = false;
inline std::string Last_Line;

inline bool Expected_Failure(std::string_view Information) {
  return Information ==
             "SYSTEM.ASSERTIONS.ASSERT_FAILURE: character code above 255 where a character was "
             "expected\n" ||
         Information == "STORAGE_ERROR: stack overflow\n";
}

// The same test for an exception caught by a target itself, written as the reading of a
// project writes its information line.
inline bool Expected_Failure(const Types::Named_Exception& E) {
  std::string information = E.Name();
  if (!E.Message().empty()) information += ": " + E.Message();
  return Expected_Failure(information + "\n");
}

inline void Discard_Output(std::string_view Line) {
  // The whole line, so that a listing that quotes such a text from the input is no match.
  constexpr std::string_view Tail = " raised, while processing project file\n";
  if (Line.rfind("Exception ", 0) == 0 && Line.size() >= Tail.size() &&
      Line.substr(Line.size() - Tail.size()) == Tail && !Expected_Failure(Last_Line))
    Exception_Seen = true;
  Last_Line = Line;
  if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr)
    (void)!write(2, Line.data(), Line.size());
}

// Fatal conditions are reported and the parse goes on, as a replacement reporter may do.
inline void Record_Failure(std::string_view, std::string_view, std::string_view) {}

inline void Start_Units() {
  Start_Up::Start_Run();
  Prj::Externals::Replace_Project_Path(Scratch_Detail::Own_Folder.string());
  Osint::Project_Fail_Hook = Record_Failure;
  Console_Out::Install_Output_Hook(Discard_Output);
  Exception_Seen = false;
}

// Frees the text and line tables of every loaded file.
inline void Drop_Files() {
  while (Sinput::Source_File.Last_Index() > 0) Sinput::Drop_Last_File();
  Sinput::Current_File = Sinput::No_Source;
  Sinput::Current_Text = Sinput::Source_Text{};
}

// An exception that escaped the reader's own handler: as much a fault as one inside it.
inline void Note_Escaped(const Types::Named_Exception& E) {
  Exception_Seen = true;
  if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr) {
    std::string text = "escaped: " + E.Name() + ": " + E.Message() + "\n";
    (void)!write(2, text.data(), text.size());
  }
}

// The end of one input: the output hook removed, the loaded files dropped, and a stop when
// an internal exception was seen (unless ZIZERAV_FUZZ_ALLOW_EXCEPTIONS is set).
inline int End_Input() {
  Console_Out::Remove_Output_Hook();
  Drop_Files();
  if (Exception_Seen && std::getenv("ZIZERAV_FUZZ_ALLOW_EXCEPTIONS") == nullptr) std::abort();
  return 0;
}

}  // namespace Fuzz_Support
