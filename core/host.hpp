// The host layer: the one door to the machine. Every call to the operating system is made
// here, and the answers that the target platform gives about file names are kept here,
// together, as constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/types.hpp"

namespace Host {

// The target's answers about files. They hold on every machine the program runs on.
inline constexpr bool File_Names_Case_Sensitive = false;  // names compared in lower case
inline constexpr char Directory_Separator = '/';
inline constexpr char Path_Separator = ';';                // between path-list entries
inline constexpr std::string_view Executable_Suffix = ".exe";
inline constexpr std::string_view Object_Suffix = ".o";
inline constexpr std::string_view Archive_Suffix = "";      // the target has none
inline constexpr bool Long_File_Names_Supported = true;     // names beyond 8.3 are kept

// The target's answers about libraries, asked by the project check and the build driver
// alike. This target builds no libraries of its own, and no library can initialise itself.
enum class Library_Capability : std::uint8_t { NONE, STATIC_ONLY, FULL };
inline constexpr Library_Capability Library_Support_Level = Library_Capability::NONE;
inline constexpr bool Library_Auto_Init_Available = false;

// The platform's path services (normalisation, the absolute-path test, prefix relocation)
// take a backslash between components as well as '/'.
constexpr bool Is_Path_Slash(char C) { return C == '/' || C == '\\'; }

// Standard descriptors.
inline constexpr int Standard_Output = 1;
inline constexpr int Standard_Error = 2;

// The status of an aborted run: a plain end of the process that no other end uses, so that
// an abort leaves neither a signal death nor a core image behind.
inline constexpr int Abort_Status = 3;

// Writes Length bytes with one system write; returns the number written, -1 on failure.
long Write(int Descriptor, const char* Data, std::size_t Length);

// Ends the process at once with Status, without any flushing or clean-up.
[[noreturn]] void Exit_Process(int Status);

// Ends the process with Status through the C library's normal exit, which flushes its
// buffers and runs the exit handlers.
[[noreturn]] void Exit_Normally(int Status);

// Ends the process with Abort_Status at once, as an abort would, but cleanly.
[[noreturn]] void Abort_Process();

// Makes a write to a closed pipe fail with an error instead of killing the process.
void Ignore_Broken_Pipe();

// The value of an environment variable; Found is false when it is not set.
std::string Get_Env(const char* Name, bool& Found);

// The start-up argument vector, kept once by the main procedure.
void Set_Arguments(int Count, char** Vector);
// The number of arguments after the command name.
int Argument_Count();
// Argument N; 0 is the command name as the program was started. Empty beyond the last.
std::string Argument(int N);

// The target's file system ignores letter case; the machine's does not. Every routine
// below that reaches the file system with a path therefore uses the path as written when
// it exists, and otherwise the path found by matching each component that does not exist
// as written against its directory's entries without regard to the case of A..Z (an
// exact match first; among several case-blind matches the first in byte order). A file
// to be created gets its directory found so, and is the entry that its name matches
// case-blind when there is one, else a new entry named as given. Directory listings are
// kept for the run; one is read again when it lacks a name, unless the directory has not
// changed since it was read.

// The start routine: forgets the directory listings that the lookups keep for the run, the
// folders they keep until a program runs and the current directory kept.
void Initialize();

// While one lives, what status look-ups say of a path (kind, times, or that it is not
// there), the state of each directory whose entries are looked at, and the real paths
// (links resolved) of the entries met are kept by their text, so that a file asked
// about twice, a name missing from a directory already listed, or a path below a known
// directory costs one status call at most. Only for work that creates, renames and removes no files, no
// directories and no links, such as the reading of a project tree; all is forgotten when
// the last one ends, and by Initialize, but for what the status look-ups found of entries
// that are no links: by their absolute paths, those answer on until the program makes,
// removes or opens for writing a file itself, runs a program, waits for another run's
// locks, or starts another steady tree. Nothing else in a run changes them.
class Steady_Tree {
 public:
  Steady_Tree();
  ~Steady_Tree();
  Steady_Tree(const Steady_Tree&) = delete;
  Steady_Tree& operator=(const Steady_Tree&) = delete;
};

// Forgets the real paths of folders and the folders held open that the status look-ups
// keep for the run: a program that runs may change any of them. Every program started
// here has them forgotten first; Initialize forgets them too.
void Forget_Directory_Answers();

// While one lives, the program makes or removes entries named by Paths itself, or runs a
// tool that is asked to (a compiler its object and dependency file). When it goes, the
// kept listing of each of their directories that was current before takes in what each
// of those names is now (checked by its exact spelling) and stays current, without the
// directory being read again; a directory that anything else changed meanwhile is read
// again when a name it lacks is looked for, as before. Paths name the entries as the
// machine spells them.
class Entry_Change {
 public:
  explicit Entry_Change(std::span<const std::string> Paths);
  ~Entry_Change();
  Entry_Change(const Entry_Change&) = delete;
  Entry_Change& operator=(const Entry_Change&) = delete;

 private:
  struct Watched {
    std::string Directory;           // with its final separator; empty: the current one
    std::vector<std::string> Names;  // of the entries in it
    std::uint64_t Device = 0;        // the directory's identity before the change
    std::uint64_t Inode = 0;
  };
  std::vector<Watched> watched_;
};

// Path as the machine's file system spells it: Path itself when it exists as written,
// else with each component replaced by the entry that it matches case-blind; from the
// first component that matches nothing, the rest follows as written. This is the name to
// hand to a tool, which knows nothing of the target's rule.
std::string Spelling_On_Disk(const std::string& Path);

// A calendar time split as the host's clock reads it, in local time.
struct Calendar_Time {
  int Year, Month, Day, Hour, Minute, Second;
};

// Whether Path names an existing regular file (a directory is not one).
bool Is_Regular_File(const std::string& Path);
// The same answer, for a name that most often names nothing (a candidate tried before the
// usual name of a file). While the tree is steady, the listing of its directory is read
// first where none is kept, as the look-up of a missing name reads it after its status
// call has failed: the name is then found missing without that call.
bool Is_Regular_File_Likely_Missing(const std::string& Path);
// Whether Path names an existing directory.
bool Is_Directory(const std::string& Path);
// The two forms of an existing directory: Display, the normal form of Path with its links
// kept and its letter case as written (Normalize_Pathname (Path, {}, false, false));
// Canonical, Display with its links resolved and folded (Normalize_Pathname (Display, {},
// true, true)). None when Path names no directory (Is_Directory). The look at the entry
// that answers whether it is a directory serves the resolution of its links too.
struct Directory_Forms {
  std::string Display;
  std::string Canonical;
};
std::optional<Directory_Forms> Forms_Of_Directory(const std::string& Path);
// Whether Path is a directory that may be searched (entered).
bool Can_Search_Directory(const std::string& Path);
// The modification time of the file Path in local time; false when it cannot be read.
bool Modification_Time(const std::string& Path, Calendar_Time& Time);
// The same for a regular file only: false as well when Path names anything else.
bool Regular_File_Time(const std::string& Path, Calendar_Time& Time);

// Opens the file Path for reading; returns its descriptor, or -1.
int Open_Input_File(const std::string& Path);
// Opens the regular file Path (or what a link there names) for reading and sets Length to
// its length; -1 for anything else. A special file such as a pipe is let go at once, its
// open never waiting for a writer.
int Open_Regular_File(const std::string& Path, std::uint64_t& Length);
// The length in bytes of the open file Descriptor; false when it cannot be read.
bool File_Length(int Descriptor, std::uint64_t& Length);
// How much of a file or a pipe one read of the host layer asks for; a reader that reads
// ahead of what it hands out asks for as much.
inline constexpr std::size_t Read_Chunk = 65536;
// Reads at most Length bytes into Data with one system read; returns the number read, 0 at
// the end of the file, -1 on failure.
long Read(int Descriptor, char* Data, std::size_t Length);
// Reads at most Length bytes at Offset into Data, leaving the descriptor's position where
// it was; returns the number read, 0 beyond the end, -1 on failure.
long Read_At(int Descriptor, char* Data, std::size_t Length, std::uint64_t Offset);
// Opens the existing file Path for reading and for writing at its end: every write goes
// after what the file holds. Returns its descriptor, or -1.
int Open_Update_File(const std::string& Path);

// The whole contents of the file Path; false when it cannot be opened. A failing read ends
// the text where it failed.
bool Read_Whole_File(const std::string& Path, std::string& Text);

// Creates (or empties) the file Path for writing; returns its descriptor, or -1. A name
// that matches an existing entry case-blind is that entry.
int Create_File(const std::string& Path);
// Closes a descriptor; false when the close fails.
bool Close_File(int Descriptor);
// Deletes the file Path (a link itself, not what it names; never a directory); false when
// it cannot be deleted.
bool Delete_File(const std::string& Path);

// Writes all of Text to Descriptor, going on after a short write; false when a write fails.
bool Write_All(int Descriptor, std::string_view Text);

// Gives the file Path the contents Text: a new file is written beside it under a scratch
// name and then takes Path's place, so that a read-only file is replaced too and a failure
// leaves Path as it was. A name that matches an existing entry case-blind is that entry.
// False when the new file cannot be written whole or cannot take the place.
bool Replace_File(const std::string& Path, std::string_view Text);

// What a copy keeps of the source file besides its contents: nothing (the copy is a new
// file with the usual permissions and the time of the copy), its modification time, or its
// time and permissions.
enum class Copy_Attributes : std::uint8_t { NONE = 0, TIME_STAMPS = 1, FULL = 2 };

// Copies the file From to To, replacing what To holds (as Replace_File); a copy of a file
// onto itself changes nothing. False when From cannot be read whole or To not written.
bool Copy_File(const std::string& From, const std::string& To, Copy_Attributes Keep);

// Takes every write permission away from the file Path; false when it cannot.
bool Make_Read_Only(const std::string& Path);

// Creates a new scratch file in the existing directory Directory, under a fresh name that
// no entry holds, for reading and writing by this user only; the name is made exclusively,
// so an entry planted under it (a link among them) is never opened. Returns the descriptor
// and sets Simple_Name to the name chosen, or returns -1 when no file can be made there.
int Create_Scratch_File(const std::string& Directory, std::string& Simple_Name);

// A directory that cannot be opened or read.
class Directory_Error : public Types::Named_Exception {
 public:
  explicit Directory_Error(std::string Message)
      : Named_Exception("DIRECTORY_ERROR", std::move(Message)) {}
};

// An open directory whose entry names are read one at a time, in the order that the
// machine returns them ("." and ".." among them). Closed when the reader goes.
class Directory_Reader {
 public:
  // Opens the directory Path; Directory_Error when it cannot be opened.
  explicit Directory_Reader(const std::string& Path);
  ~Directory_Reader();
  Directory_Reader(const Directory_Reader&) = delete;
  Directory_Reader& operator=(const Directory_Reader&) = delete;

  // The next entry name; empty after the last one. Directory_Error when the read fails.
  std::string Next();

 private:
  void* handle_;
  std::string path_;
};


// Which file a descriptor or path reaches, as the machine tells files apart: a path that
// has been given to another file since has another identity.
struct File_Identity {
  std::uint64_t Device = 0;
  std::uint64_t Inode = 0;
};

// An output file opened by Open_Output_File.
struct Output_File {
  int Descriptor = -1;     // -1 when it could not be opened
  bool Created = false;    // a new regular file made at Path, where no entry was before
  File_Identity Identity;  // of the file opened (the target, when Path is a link)
};

// Opens Path for writing: makes a new regular file when nothing is there, else empties and
// writes what is there (a file, a device, a pipe, or what a link names), as Create_File.
Output_File Open_Output_File(const std::string& Path);
// Deletes Path when it is, without following a link, the regular file Identity; false when
// it is anything else (a link, a device, another file put in its place) or cannot be
// deleted.
bool Delete_Own_Regular_File(const std::string& Path, const File_Identity& Identity);

// The current directory, ending without a separator (except for the root); empty when it
// cannot be read. After Change_Directory, the directory it made current, kept: the
// current directory changes through Change_Directory alone (Initialize forgets it).
std::string Current_Directory();
// Why the current directory cannot be named, as the system's error text: it was removed,
// cannot be read, or its path is longer than a path may be. None when it can be named.
std::optional<std::string> Current_Directory_Failure();
// Makes the directory Path (found as the target's rule says) the current directory;
// Directory_Error, naming the path, when it cannot.
void Change_Directory(const std::string& Path);

// The target's absolute-path test: a path beginning with '/' or '\', or with a drive
// letter, ':' and one of those separators.
bool Is_Absolute_Path(std::string_view Path);

// Sets the environment variable Name to Value for this process and every program it runs.
// False when it cannot be set.
bool Set_Env(const char* Name, const std::string& Value);

// ---- Running programs ----
//
// Programs are started directly with their argument vectors, never through a shell, so no
// character of an argument means anything but itself. A program started here gets the
// default action for the broken-pipe signal back, whatever this process does with it.

// Runs the program at Path (a full path, as Locate_Executable gives it) with Arguments
// (those after the command name; the command name handed to it is Path), with this
// process's standard descriptors and environment, and waits for it. True when it was
// started and ended with status 0; false when it could not be started, ended with another
// status, or was killed by a signal.
bool Run_Program(const std::string& Path, const std::vector<std::string>& Arguments);

// A program whose standard output is read through a pipe while it runs; its standard error
// is joined to the pipe or left to reach the user, as the caller chooses. One at a time.
class Captured_Process {
 public:
  enum class Wait_Result : std::uint8_t { TEXT, ENDED, TIMED_OUT, FAILED };

  Captured_Process() = default;
  Captured_Process(const Captured_Process&) = delete;
  Captured_Process& operator=(const Captured_Process&) = delete;
  // Closes a process still open.
  ~Captured_Process();

  // Starts Path with Arguments; false when it cannot be started (nothing is then open).
  bool Start(const std::string& Path, const std::vector<std::string>& Arguments,
             bool Join_Standard_Error);
  // Waits at most Timeout_Ms for more output and appends what came to Text: TEXT when
  // something came, ENDED when the program closed its output (nothing more will come),
  // TIMED_OUT when nothing came in time, FAILED when the pipe cannot be read.
  Wait_Result Wait_For_Text(int Timeout_Ms, std::string& Text);
  // Closes the pipe and waits for the program, so that no child is left behind. A program
  // whose output has not ended is killed first; one that closed its output is given the
  // same ten seconds as a wait for text to end by itself, and is killed after them. True
  // when it ended by itself with status 0.
  bool Close();
  bool Is_Open() const { return Child > 0; }

 private:
  int Child = -1;
  int Output = -1;
  bool Output_Ended = false;
};

// The full path of the executable Name, spelt as on the disk: Name itself when it holds a
// directory part, otherwise the first directory of the machine's PATH that holds an
// executable regular file Name or Name with the executable suffix. None when there is
// none.
std::optional<std::string> Locate_Executable(std::string_view Name);

// Turns 'A'..'Z' of Name into 'a'..'z' in place when file names are not case-sensitive, so
// that names compare as the host compares them; every other character is kept.
void Fold_File_Name_Case(std::span<char> Name);

// The normal form of the path Name:
// - absolute: a relative Name is taken below Directory, or below the current directory when
//   Directory is empty (a relative Directory is itself taken below the current directory);
//   an empty Name stands for that directory itself;
// - with Resolve_Links, the part of the path that exists (case-blind) is spelt as on the
//   disk, its symbolic links are replaced by what they name, and a ".." there leads to the
//   real parent; the part that does not exist is tidied as text;
// - ".", empty components and each ".." with the component before it removed; a ".." at
//   the root stays at the root;
// - with Fold_Case, folded as file names are (Fold_File_Name_Case);
// - no final separator, except for the root.
// Only '/' separates components. A root in the target's drive-letter form ("C:/", "C:\"),
// or a leading '\', means nothing to the machine's file system, so such a path is only
// tidied as text. Empty when the current directory is needed and cannot be read.
// Learnt, when given, tells what finding the form learnt of the entry that it names, so
// that a caller that asks for the entry's time next need not ask the machine again.
struct Entry_Time {
  bool Known = false;    // the entry was looked at (it exists and is no link)
  bool Regular = false;  // it is a regular file, modified at Time (local time)
  Calendar_Time Time{};
};
std::string Normalize_Pathname(std::string_view Name, std::string_view Directory = {},
                               bool Resolve_Links = true, bool Fold_Case = false,
                               Entry_Time* Learnt = nullptr);

// The platform library's canonical form of a path: a leading "/dev/env/NAME" (or
// "/dev/env/NAME~default~") is replaced by the value of the environment variable NAME (or
// the default when it is unset or empty), the result is made absolute against the current
// directory, every '\' becomes '/', "." and ".." components are removed and a final
// separator is dropped (the root keeps its '/').
std::string Canonical_Path(std::string_view Path);

// The Unicode general category of a character code, in the groups the scanner tells apart.
enum class Char_Category { LETTER, DIGIT, MARK, CONNECTOR, FORMAT, SPACE, OTHER };
Char_Category Unicode_Category(std::uint32_t Code);
// The Unicode lower-case form of a character code (the code itself when it has none).
std::uint32_t Unicode_To_Lower(std::uint32_t Code);

// The CRC-32 of Length bytes at Data, continued from Sum (0 to start a new one).
std::uint32_t Crc32_Update(std::uint32_t Sum, const void* Data, std::size_t Length);

// The size in bytes that the stack of the main thread may grow to (its soft limit; 8 MiB
// when the limit cannot be read or is unlimited).
std::size_t Stack_Size_Limit();

}  // namespace Host
