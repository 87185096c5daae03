// What the host layer's own sources share among themselves and no one else sees: the
// status of an entry as the lookups read it, the case-blind resolution of a path and the
// call made on the spelling it finds, the real path's last leaf, the split of a time, and
// the statuses kept from the last steady tree.
#pragma once

#include <sys/stat.h>

#include <cerrno>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "core/host.hpp"

namespace Host::Internal {

// What the machine says of a directory that changes whenever an entry is added, removed
// or renamed in it, or the directory is put in the place of another.
struct Directory_State {
  dev_t Device = 0;
  ino_t Inode = 0;
  timespec Modified{};
  timespec Changed{};
};

// What the callers of a status look-up read of an entry: its kind and its state, of which
// every entry's modification time is read, and the rest of a directory's only; and a
// regular file's length.
enum class Entry_Kind : std::uint8_t { REGULAR, DIRECTORY, OTHER };
struct Entry_Status {
  Directory_State State;
  Entry_Kind Kind = Entry_Kind::OTHER;
  std::uint64_t Length = 0;
};

inline Entry_Status Status_Of(const struct stat& Info) {
  const Entry_Kind kind = S_ISREG(Info.st_mode)   ? Entry_Kind::REGULAR
                          : S_ISDIR(Info.st_mode) ? Entry_Kind::DIRECTORY
                                                  : Entry_Kind::OTHER;
  const auto length = Info.st_size > 0 ? static_cast<std::uint64_t>(Info.st_size) : 0;
  return {{Info.st_dev, Info.st_ino, Info.st_mtim, Info.st_ctim}, kind, length};
}

// The status that the real path found last outside a steady tree learnt of its last
// component, an entry that is no link, for the normal form being made to hand on.
struct Leaf_Status {
  bool Valid = false;
  std::string Path;
  Entry_Status Status;
};
extern Leaf_Status Last_Leaf;

// The program is about to change the file system itself, or a program it runs may, or
// another run may have: the statuses kept from the last steady tree stop answering.
void Forget_Lasting_Statuses();

// The length of the regular file Path (taken below the current directory where it is
// relative) as the statuses kept from the last steady tree know it; none when they do not
// know Path as a regular file that is no link.
std::optional<std::uint64_t> Lasting_Regular_Length(const std::string& Path);

// The folder (absolute, as written, without a final separator) that an open directory
// reader reads, and that reader's descriptor, so that the status of an entry of the folder
// asked for while its names are read walks one component from it instead of the whole
// path. Noted by the reader when it opens the folder as written; forgotten when it goes.
void Note_Reading_Folder(const std::string& Folder, int Descriptor);
void Forget_Reading_Folder(int Descriptor);

// Path opened with Flags from the descriptor of a folder above it that is held open or being
// read (its parent or the parent's parent), walking only the components below that folder;
// -1 where no such folder is, or the open fails, and then the caller opens Path as before.
int Open_Below_Held_Folder(const std::string& Path, int Flags);

// Path opened with Flags from a folder above it held open (Open_Below_Held_Folder), else as
// written, else as the case-blind rule finds it (On_Disk).
int Open_On_Disk(const std::string& Path, int Flags);

// The bytes of a directory's entries read at once, as the C library reads them.
inline constexpr std::size_t Directory_Block_Size = 32768;

// The directory that Change_Directory made current, as the machine named it then: nothing
// else in the program changes it, so it is not asked for again. Empty before the first
// change, and after Initialize.
extern std::string Kept_Current_Directory;

struct Resolution {
  std::string Path;  // as found on the disk, the part that matches nothing as written
  bool Exists;       // whether the whole path names an entry
};

// Path with every component that does not exist as written replaced by the entry of its
// directory that matches it case-blind. Walked from the end, so that a path whose
// directory exists as written costs one directory lookup at most. Known_Missing says that
// a call that follows links has just failed on Path for a missing component.
Resolution Resolve(const std::string& Path, bool Known_Missing = false);

template <typename Result>
bool Call_Failed(Result Value) {
  if constexpr (std::is_pointer_v<Result>) {
    return Value == nullptr;
  } else {
    return Value < 0;
  }
}

// Runs the system call Call on Path, and once more on its spelling on the disk when Path
// does not exist as written. Call gives a negative number or a null pointer, and sets
// errno, when it fails.
template <typename System_Call>
auto On_Disk(const std::string& Path, System_Call Call) {
  const auto result = Call(Path.c_str());
  if (!Call_Failed(result) || (errno != ENOENT && errno != ENOTDIR)) return result;
  const int error = errno;
  const Resolution found = Resolve(Path, true);
  if (!found.Exists || found.Path == Path) {
    errno = error;
    return result;
  }
  return Call(found.Path.c_str());
}


// Replaces the machine path Absolute (beginning with '/') with the path whose longest
// leading run of components that exists is replaced by the machine's real path of it; the
// rest follows as written. Absolute stays when even that real path cannot be had.
// Known_No_Link says that the entry Absolute names as written was just found, by the
// current listing of its directory, to be no link. True when Absolute is then in its tidy
// form already (a real path of the whole, with nothing after it), which needs no tidying.
bool Resolve_Links(std::string& Absolute, bool Known_No_Link = false);

// Normalize_Pathname, with Known_No_Link handed to the resolution of links.
std::string Normal_Form(std::string_view Name, std::string_view Directory, bool Resolve_Links,
                        bool Fold_Case, Entry_Time* Learnt, bool Known_No_Link);

// The modification time in Status, in local time; false when it cannot be split.
bool Local_Time_Of(const Entry_Status& Status, Calendar_Time& Time);

}  // namespace Host::Internal
