// File input and output: opening, reading, writing, creating, replacing, copying and
// deleting files, and reading directories, each reaching the entry that the target's
// case-blind rule names. Part of the host layer.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "core/host.hpp"
#include "core/host-internal.hpp"

namespace Host {

using namespace Internal;

namespace {

// The permissions a new file gets: all read and write bits less the process's mask.
mode_t New_File_Mode() {
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return static_cast<mode_t>(0666 & ~mask);
}

// Reads the open file Descriptor to its end into Text; false when a read fails.
bool Read_To_End(int Descriptor, std::string& Text) {
  Text.clear();
  std::vector<char> chunk(Read_Chunk);
  for (;;) {
    const long got = Read(Descriptor, chunk.data(), chunk.size());
    if (got == 0) return true;
    if (got < 0) return false;
    Text.append(chunk.data(), static_cast<std::size_t>(got));
  }
}

// Writes Text to a scratch file beside Target, gives it the attributes that Keep asks of
// Source (the usual permissions when Source is null), and renames it to Target, so that the
// old file is replaced in one step and stays whole when anything fails.
bool Write_In_Place_Of(const std::string& Target, std::string_view Text,
                       const struct stat* Source, Copy_Attributes Keep) {
  const std::size_t slash = Target.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : Target.substr(0, slash + 1);
  std::string simple;
  const int descriptor = Create_Scratch_File(directory, simple);
  if (descriptor < 0) return false;
  const std::string scratch =
      (slash == std::string::npos ? std::string() : directory) + simple;
  bool done = Write_All(descriptor, Text);
  const bool keep_mode = Source != nullptr && Keep == Copy_Attributes::FULL;
  const mode_t mode = keep_mode ? static_cast<mode_t>(Source->st_mode & 07777) : New_File_Mode();
  done = done && ::fchmod(descriptor, mode) == 0;
  if (done && Source != nullptr && Keep != Copy_Attributes::NONE) {
    const timespec times[2] = {Source->st_atim, Source->st_mtim};
    done = ::futimens(descriptor, times) == 0;
  }
  done = ::close(descriptor) == 0 && done;
  done = done && ::rename(scratch.c_str(), Target.c_str()) == 0;
  if (!done) ::unlink(scratch.c_str());
  return done;
}

}  // namespace

long Write(int Descriptor, const char* Data, std::size_t Length) {
  ssize_t written;
  do {
    written = ::write(Descriptor, Data, Length);
  } while (written < 0 && errno == EINTR);
  return static_cast<long>(written);
}

namespace {

// What a directory reader holds: the open directory and the block of entries read last,
// handed out one at a time. The entries are read with the machine's own call, so that an
// open directory needs no look at its status, as the C library's reader takes.
struct Open_Folder {
  int Descriptor = -1;
  long Got = 0;  // bytes of the block read
  long At = 0;   // where the next entry of the block starts
  alignas(dirent64) char Block[Directory_Block_Size];
};

// The holder of the reader closed last, taken again by the next one: a reading of a tree
// reads each project's source directories one after another, and a fresh holder of its
// size for each would cost an allocation and a release.
std::unique_ptr<Open_Folder> Spare_Folder;

Open_Folder* New_Open_Folder(int Descriptor) {
  Open_Folder* folder = Spare_Folder ? Spare_Folder.release() : new Open_Folder;
  folder->Descriptor = Descriptor;
  folder->Got = 0;
  folder->At = 0;
  return folder;
}

void Release_Open_Folder(Open_Folder* Folder) {
  if (Spare_Folder) {
    delete Folder;
  } else {
    Spare_Folder.reset(Folder);
  }
}

}  // namespace

Directory_Reader::Directory_Reader(const std::string& Path) : handle_(nullptr), path_(Path) {
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;
  // A folder opened as written reaches, from its descriptor, each entry that its path and
  // the entry's name reach: the statuses of its entries asked for while it is read are
  // taken through it. One found only case-blind is not offered so.
  int descriptor = Open_Below_Held_Folder(Path, flags);
  if (descriptor < 0) descriptor = ::open(Path.empty() ? "." : Path.c_str(), flags);
  if (descriptor >= 0) {
    Note_Reading_Folder(Path, descriptor);
  } else {
    descriptor = On_Disk(Path, [](const char* P) { return ::open(P, flags); });
    if (descriptor < 0) throw Directory_Error("cannot open directory " + Path);
  }
  handle_ = New_Open_Folder(descriptor);
}

Directory_Reader::~Directory_Reader() {
  auto* folder = static_cast<Open_Folder*>(handle_);
  Forget_Reading_Folder(folder->Descriptor);
  ::close(folder->Descriptor);
  Release_Open_Folder(folder);
}

std::string Directory_Reader::Next() {
  auto* folder = static_cast<Open_Folder*>(handle_);
  if (folder->At >= folder->Got) {
    const ssize_t got = ::getdents64(folder->Descriptor, folder->Block, sizeof folder->Block);
    if (got < 0) throw Directory_Error("cannot read directory " + path_);
    folder->Got = got;
    folder->At = 0;
    if (got == 0) return {};
  }
  const auto* entry = reinterpret_cast<const dirent64*>(folder->Block + folder->At);
  folder->At += entry->d_reclen;
  return entry->d_name;
}

int Open_Input_File(const std::string& Path) { return Open_On_Disk(Path, O_RDONLY); }

int Open_Regular_File(const std::string& Path, std::uint64_t& Length) {
  // Without waiting, which a regular file never does anyway; the descriptor is kept so.
  const int descriptor = Open_On_Disk(Path, O_RDONLY | O_NONBLOCK | O_NOCTTY);
  if (descriptor < 0) return -1;
  // A file that the project check found regular, with nothing changed since that the
  // program knows of, needs no second look at what it is.
  if (const std::optional<std::uint64_t> known = Lasting_Regular_Length(Path)) {
    Length = *known;
    return descriptor;
  }
  struct stat info;
  if (::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_size < 0) {
    ::close(descriptor);
    return -1;
  }
  Length = static_cast<std::uint64_t>(info.st_size);
  return descriptor;
}

bool File_Length(int Descriptor, std::uint64_t& Length) {
  struct stat info;
  if (::fstat(Descriptor, &info) != 0 || info.st_size < 0) return false;
  Length = static_cast<std::uint64_t>(info.st_size);
  return true;
}

long Read(int Descriptor, char* Data, std::size_t Length) {
  ssize_t got;
  do {
    got = ::read(Descriptor, Data, Length);
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

long Read_At(int Descriptor, char* Data, std::size_t Length, std::uint64_t Offset) {
  ssize_t got;
  do {
    got = ::pread(Descriptor, Data, Length, static_cast<off_t>(Offset));
  } while (got < 0 && errno == EINTR);
  return static_cast<long>(got);
}

int Open_Update_File(const std::string& Path) {
  Forget_Lasting_Statuses();  // the file will change
  return On_Disk(Path, [](const char* P) { return ::open(P, O_RDWR | O_APPEND); });
}

bool Read_Whole_File(const std::string& Path, std::string& Text) {
  const int descriptor = Open_Input_File(Path);
  if (descriptor < 0) return false;
  // A failing read ends the text where it failed; the file was there all the same.
  (void)Read_To_End(descriptor, Text);
  ::close(descriptor);
  return true;
}

int Create_File(const std::string& Path) {
  // A name that matches an entry case-blind is that entry, as it is on the target.
  const std::string disk = Spelling_On_Disk(Path);
  const Entry_Change change({&disk, 1});
  return ::open(disk.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
}

int Create_Scratch_File(const std::string& Directory, std::string& Simple_Name) {
  // The C library's routine picks the name and creates it with O_EXCL and mode 0600.
  static constexpr std::string_view Pattern = "zizerav-XXXXXX";
  Forget_Lasting_Statuses();
  std::string path = Directory;
  if (path.empty() || path.back() != '/') path += '/';
  const std::size_t name_start = path.size();
  path += Pattern;
  const int descriptor = ::mkostemp(path.data(), O_CLOEXEC);
  if (descriptor < 0) return -1;
  Simple_Name = path.substr(name_start);
  return descriptor;
}

bool Close_File(int Descriptor) { return ::close(Descriptor) == 0; }

bool Delete_File(const std::string& Path) {
  const Entry_Change change({&Path, 1});
  return On_Disk(Path, [](const char* P) { return ::unlink(P); }) == 0;
}

bool Write_All(int Descriptor, std::string_view Text) {
  while (!Text.empty()) {
    const long written = Write(Descriptor, Text.data(), Text.size());
    if (written <= 0) return false;
    Text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

bool Replace_File(const std::string& Path, std::string_view Text) {
  const std::string disk = Spelling_On_Disk(Path);
  const Entry_Change change({&disk, 1});
  return Write_In_Place_Of(disk, Text, nullptr, Copy_Attributes::NONE);
}

bool Copy_File(const std::string& From, const std::string& To, Copy_Attributes Keep) {
  const int descriptor = Open_Input_File(From);
  if (descriptor < 0) return false;
  struct stat source;
  std::string text;
  const bool read = ::fstat(descriptor, &source) == 0 && Read_To_End(descriptor, text);
  ::close(descriptor);
  if (!read) return false;
  const std::string target = Spelling_On_Disk(To);
  struct stat existing;
  if (::stat(target.c_str(), &existing) == 0 && existing.st_dev == source.st_dev &&
      existing.st_ino == source.st_ino) {
    return true;
  }
  const Entry_Change change({&target, 1});
  return Write_In_Place_Of(target, text, &source, Keep);
}

bool Make_Read_Only(const std::string& Path) {
  Forget_Lasting_Statuses();
  struct stat info;
  const std::string target = Spelling_On_Disk(Path);
  if (::stat(target.c_str(), &info) != 0) return false;
  return ::chmod(target.c_str(), info.st_mode & 07777 & ~static_cast<mode_t>(0222)) == 0;
}

Output_File Open_Output_File(const std::string& Path) {
  Output_File file;
  // An entry that the name matches case-blind is the file, as it is on the target. O_EXCL
  // fails on any entry already there, a link included, even one that names nothing.
  const std::string disk = Spelling_On_Disk(Path);
  const Entry_Change change({&disk, 1});
  file.Descriptor = ::open(disk.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666);
  file.Created = file.Descriptor >= 0;
  if (!file.Created && errno == EEXIST) file.Descriptor = Create_File(disk);
  if (file.Descriptor < 0) return file;
  struct stat info;
  if (::fstat(file.Descriptor, &info) == 0) {
    file.Identity = {static_cast<std::uint64_t>(info.st_dev),
                     static_cast<std::uint64_t>(info.st_ino)};
  } else {
    file.Created = false;  // without its identity it cannot be told apart later
  }
  return file;
}

bool Delete_Own_Regular_File(const std::string& Path, const File_Identity& Identity) {
  // The spelling ends in the link itself when the last component is one.
  const std::string disk = Spelling_On_Disk(Path);
  struct stat info;
  if (::lstat(disk.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return false;
  if (static_cast<std::uint64_t>(info.st_dev) != Identity.Device ||
      static_cast<std::uint64_t>(info.st_ino) != Identity.Inode) {
    return false;
  }
  const Entry_Change change({&disk, 1});
  return ::unlink(disk.c_str()) == 0;
}

}  // namespace Host
