// Paths: the current directory, the absolute-path test, the folding of file names, the
// normal and canonical forms of a path, and the search of PATH for an executable. Part
// of the host layer.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "core/host.hpp"
#include "core/host-internal.hpp"

namespace Host {

using namespace Internal;

namespace Internal {
std::string Kept_Current_Directory;
}  // namespace Internal

namespace {

// The machine's own separator between the entries of PATH. The target's path lists use
// Path_Separator; PATH is the machine's and follows the machine's rule.
constexpr char Machine_Path_Separator = ':';
constexpr std::string_view Dev_Env_Prefix = "/dev/env/";
constexpr char Dev_Env_Default_Mark = '~';

bool Is_Drive_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }

// Ascii_Lower of each of the eight bytes of Word at once. A byte's seven low bits plus 0x80
// less 'A' reach the high bit exactly when they are 'A' or above, and plus 0x80 less 'Z'
// less 1 exactly when they are above 'Z'; neither sum carries into the next byte. Where the
// first reaches it, the second does not, and the byte itself is below 128, the byte is a
// capital, and its bit 0x20 (the high bit moved down two places) makes it lower case.
std::uint64_t Ascii_Lower_Word(std::uint64_t Word) {
  constexpr std::uint64_t Each_Byte = 0x0101010101010101;
  constexpr std::uint64_t High_Bits = 0x80 * Each_Byte;
  const std::uint64_t low_bits = Word & ~High_Bits;
  const std::uint64_t from_a = low_bits + (0x80 - 'A') * Each_Byte;
  const std::uint64_t beyond_z = low_bits + (0x80 - 'Z' - 1) * Each_Byte;
  const std::uint64_t capitals = from_a & ~beyond_z & ~Word & High_Bits;
  return Word | capitals >> 2;
}

bool Is_Executable_File(const std::string& Path) {
  return Is_Regular_File(Path) &&
         On_Disk(Path, [](const char* P) { return ::access(P, X_OK); }) == 0;
}

// "/dev/env/NAME..." with NAME's value (or its "~default~") in place of the first part.
std::string Expand_Dev_Env(std::string_view Path) {
  std::string_view rest = Path.substr(Dev_Env_Prefix.size());
  std::size_t name_end = 0;
  while (name_end < rest.size() && !Is_Path_Slash(rest[name_end]) &&
         rest[name_end] != Dev_Env_Default_Mark) {
    ++name_end;
  }
  const std::string name(rest.substr(0, name_end));
  rest.remove_prefix(name_end);
  std::string fallback;
  if (!rest.empty() && rest[0] == Dev_Env_Default_Mark) {
    const std::size_t close = rest.find(Dev_Env_Default_Mark, 1);
    const std::size_t stop = close == std::string_view::npos ? rest.size() : close;
    fallback = std::string(rest.substr(1, stop - 1));
    rest.remove_prefix(close == std::string_view::npos ? rest.size() : close + 1);
  }
  bool found = false;
  std::string value = Get_Env(name.c_str(), found);
  if (!found || value.empty()) value = fallback;
  return value + std::string(rest);
}

// The length of the root of an absolute path: a drive letter and ':' when there is one,
// then its first separator as written.
std::size_t Root_Length(std::string_view Path) {
  std::size_t length = 0;
  if (Path.size() >= 2 && Is_Drive_Letter(Path[0]) && Path[1] == ':') length = 2;
  if (length < Path.size()) ++length;
  return length;
}

// The length of the tidy start of Path: of "/" or of '/' followed by components none of
// which is empty, "." or "..", up to the separator before the first component that is one
// of those; Path's whole length when Path is such a path, which Tidied gives back
// unchanged; 0 when Path does not begin with '/'. Every path of a directory walk comes
// through here: each separator is found by one search of the machine's, and only the
// first two characters of the component after it are looked at.
std::size_t Tidy_Start_Length(std::string_view Path) {
  if (Path.empty() || Path[0] != '/') return 0;
  if (Path.size() == 1) return 1;
  const char* const begin = Path.data();
  const char* const end = begin + Path.size();
  for (const char* slash = begin; slash != nullptr;) {
    const char* const component = slash + 1;
    const auto rest = static_cast<std::size_t>(end - component);
    const char* const next = static_cast<const char*>(std::memchr(component, '/', rest));
    const std::size_t length =
        next == nullptr ? rest : static_cast<std::size_t>(next - component);
    if (length == 0 || (component[0] == '.' && (length == 1 || (length == 2 && component[1] == '.')))) {
      return static_cast<std::size_t>(slash - begin);
    }
    slash = next;
  }
  return Path.size();
}

// The absolute path Absolute with its empty and "." components removed and each ".." taken
// with the component before it (a ".." at the root is dropped); '/' alone separates. The
// form is made in place: what is kept is never longer than what has been read. Its tidy
// start stays where it is, and the walk begins after it.
std::string Tidied(std::string Absolute) {
  const std::size_t tidy = Tidy_Start_Length(Absolute);
  if (tidy == Absolute.size()) return Absolute;
  char* const text = Absolute.data();
  const std::size_t size = Absolute.size();
  const std::size_t root = Root_Length(Absolute);
  std::size_t kept = root;  // the length of the form made so far
  std::size_t start = root;
  if (tidy > root) {
    kept = tidy;
    start = tidy + 1;
  }
  while (start <= size) {
    const void* slash = start < size ? std::memchr(text + start, '/', size - start) : nullptr;
    const std::size_t stop =
        slash == nullptr ? size : static_cast<std::size_t>(static_cast<const char*>(slash) - text);
    const std::string_view component(text + start, stop - start);
    if (component == "..") {
      // Back to the separator before the last component kept, or to the root.
      while (kept > root && text[kept - 1] != '/') --kept;
      if (kept > root) --kept;
    } else if (!component.empty() && component != ".") {
      if (kept > root) text[kept++] = '/';
      std::memmove(text + kept, component.data(), component.size());
      kept += component.size();
    }
    start = stop + 1;
  }
  Absolute.resize(kept);
  return Absolute;
}

// Name below Directory, or below the current directory when Directory is empty; empty when
// the current directory is needed and cannot be read.
std::string Made_Absolute(std::string_view Name, std::string_view Directory) {
  if (Is_Absolute_Path(Name)) return std::string(Name);
  // Built in place, in one piece: every file of a directory walk comes through here.
  std::string path;
  if (Is_Absolute_Path(Directory)) {
    path.reserve(Directory.size() + 1 + Name.size());
    path += Directory;
  } else {
    path = Current_Directory();
    if (path.empty()) return path;
    path.reserve(path.size() + 2 + Directory.size() + Name.size());
    if (!Directory.empty()) {
      path += '/';
      path += Directory;
    }
  }
  if (Name.empty()) return path;
  // A directory given with its final separator gets no second one, so that the result is
  // already in its tidy form where nothing else needs tidying.
  if (path.back() != '/') path += '/';
  path += Name;
  return path;
}

}  // namespace

namespace {

std::string Machine_Current_Directory() {
  std::vector<char> buffer(256);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::string(buffer.data());
    if (errno != ERANGE) return std::string();
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace

std::string Current_Directory() {
  return Kept_Current_Directory.empty() ? Machine_Current_Directory() : Kept_Current_Directory;
}

void Change_Directory(const std::string& Path) {
  Kept_Current_Directory.clear();
  if (::chdir(Spelling_On_Disk(Path).c_str()) != 0) {
    throw Directory_Error("cannot make " + Path + " the current directory");
  }
  Kept_Current_Directory = Machine_Current_Directory();
}

bool Is_Absolute_Path(std::string_view Path) {
  if (!Path.empty() && Is_Path_Slash(Path[0])) return true;
  return Path.size() >= 3 && Is_Drive_Letter(Path[0]) && Path[1] == ':' &&
         Is_Path_Slash(Path[2]);
}

std::optional<std::string> Locate_Executable(std::string_view Name) {
  if (Name.empty()) return std::nullopt;
  const std::string name(Name);
  if (name.find('/') != std::string::npos) {
    if (Is_Executable_File(name)) return Spelling_On_Disk(name);
    return std::nullopt;
  }
  bool found = false;
  const std::string path = Get_Env("PATH", found);
  std::size_t start = 0;
  while (found && start <= path.size()) {
    std::size_t stop = path.find(Machine_Path_Separator, start);
    if (stop == std::string::npos) stop = path.size();
    std::string directory = path.substr(start, stop - start);
    if (directory.empty()) directory = ".";
    for (const std::string& candidate :
         {directory + '/' + name, directory + '/' + name + std::string(Executable_Suffix)}) {
      if (Is_Executable_File(candidate)) return Spelling_On_Disk(candidate);
    }
    start = stop + 1;
  }
  return std::nullopt;
}

void Fold_File_Name_Case(std::span<char> Name) {
  if constexpr (!File_Names_Case_Sensitive) {
    // Eight characters at a time: most names folded are paths of a few dozen characters.
    // The last few are read into a word of zero bytes, which folding leaves as they are.
    constexpr std::size_t Word = sizeof(std::uint64_t);
    std::size_t k = 0;
    for (; k + Word <= Name.size(); k += Word) {
      std::uint64_t word;
      std::memcpy(&word, Name.data() + k, Word);
      word = Ascii_Lower_Word(word);
      std::memcpy(Name.data() + k, &word, Word);
    }
    if (k < Name.size()) {
      std::uint64_t word = 0;
      std::memcpy(&word, Name.data() + k, Name.size() - k);
      word = Ascii_Lower_Word(word);
      std::memcpy(Name.data() + k, &word, Name.size() - k);
    }
  }
}

std::string Normalize_Pathname(std::string_view Name, std::string_view Directory,
                               bool Resolve_Links, bool Fold_Case, Entry_Time* Learnt) {
  return Normal_Form(Name, Directory, Resolve_Links, Fold_Case, Learnt, false);
}

std::string Internal::Normal_Form(std::string_view Name, std::string_view Directory,
                                  bool Resolve_Links, bool Fold_Case, Entry_Time* Learnt,
                                  bool Known_No_Link) {
  if (Learnt != nullptr) *Learnt = {};
  std::string path = Made_Absolute(Name, Directory);
  if (path.empty()) return path;
  Last_Leaf.Valid = false;
  const bool tidy =
      Resolve_Links && path.front() == '/' && Internal::Resolve_Links(path, Known_No_Link);
  if (!tidy) path = Tidied(std::move(path));
  if (Fold_Case) Fold_File_Name_Case(path);
  // The entry looked at names the form itself only where folding changed nothing: another
  // spelling may be another entry.
  if (Learnt != nullptr && Last_Leaf.Valid && Last_Leaf.Path == path) {
    const Entry_Status& status = Last_Leaf.Status;
    Learnt->Known = true;
    Learnt->Regular =
        status.Kind == Entry_Kind::REGULAR && Local_Time_Of(status, Learnt->Time);
  }
  Last_Leaf.Valid = false;
  return path;
}

std::string Canonical_Path(std::string_view Path) {
  std::string text = Path.substr(0, Dev_Env_Prefix.size()) == Dev_Env_Prefix
                         ? Expand_Dev_Env(Path)
                         : std::string(Path);
  for (char& c : text) {
    if (c == '\\') c = '/';
  }
  if (!Is_Absolute_Path(text)) text = Current_Directory() + '/' + text;
  return Tidied(std::move(text));
}

std::optional<std::string> Current_Directory_Failure() {
  // The C library finds a path longer than the system's limit by walking up the tree, but
  // no call can use such a path, so it counts as one that cannot be named.
  std::vector<char> buffer(PATH_MAX);
  if (::getcwd(buffer.data(), buffer.size()) != nullptr) return std::nullopt;
  const int error = errno == ERANGE ? ENAMETOOLONG : errno;
  return std::string(std::strerror(error));
}

}  // namespace Host
