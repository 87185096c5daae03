/*
 * Ends the program, cuts and joins file names and paths, keeps the source and object search
 * directories, and finds, stamps, reads and writes the files of a run. Init_Settings_At_Start and
 * Init_Tables_At_Start put the shared state back to its beginning, Fill_Search_Tables adds the
 * directories after the primary one, and Next_Main_File then sets that primary directory for each
 * main file. Look_Up_File turns a simple name into a path through these tables, and the loading
 * functions build on it. Names travel as references into the names table, and many functions here
 * also overwrite its shared work buffer. Fatal conditions go through Fatal_Stop or
 * Report_Disk_Full_And_Stop to Stop_Program, which ends the process.
 */
#include "core/osint.hpp"

#include <array>
#include <cstring>
#include <memory>
#include <utility>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/install_dirs.hpp"
#include "core/options.hpp"
#include "core/prefix_map.hpp"
#include "core/used_buckets.hpp"
#include "core/version_info.hpp"

namespace Osint {

namespace {

// ---------------------------------------------------------------------------------------
// Ending the program

constexpr int Success_Status = 0;
constexpr int No_Compile_Status = 1;
constexpr int Fatal_Status = 4;
constexpr int Errors_Status = 5;
constexpr int No_Code_Status = 6;

// Empty until Set_Program records the tool; a second recording is fatal unless
// Init_Settings_At_Start has emptied it in between.
std::optional<Tool_Kind> Recorded_Tool;

using Char_Tables::Is_Digit;

using Char_Tables::Equal_Ignoring_Ascii_Case;

// The program's simple name within the command name: without its directory, without a
// version suffix such as ";12" or ".3", and without the executable suffix.
std::string_view Simple_Program_Name(std::string_view Command) {
  // The kept part is the half-open range from first to last, which the steps below narrow. The
  // directory goes first, so that a dot in a directory name is not taken for the start of a
  // version.
  std::size_t first = 0;              // the name's first character
  std::size_t last = Command.size();  // one past its last character
  for (std::size_t j = last; j > 0; --j) {
    if (Is_Dir_Break_Char(Command[j - 1])) {
      first = j;
      break;
    }
  }
  // A version counts only when digits run from the end back to a dot or semicolon: "tool;12"
  // becomes "tool", while "tool12" stays whole because the walk meets the letter "l". One such
  // suffix is removed, so "tool.3.4" becomes "tool.3". The name's first character is not examined,
  // so the name cannot become empty here.
  if (last > first && Is_Digit(Command[last - 1])) {
    for (std::size_t j = last - 1; j > first; --j) {
      const char c = Command[j];
      if (c == '.' || c == ';') {
        last = j;
        break;
      }
      if (!Is_Digit(c)) break;
    }
  }
  const std::size_t suffix = Host::Executable_Suffix.size();
  // The strict comparison leaves a name that consists of nothing but the suffix as it is.
  if (last - first > suffix &&
      Equal_Ignoring_Ascii_Case(Command.substr(last - suffix, suffix), Host::Executable_Suffix)) {
    last -= suffix;
  }
  return Command.substr(first, last - first);
}

// ---------------------------------------------------------------------------------------
// File names and search tables

// The texts that the search tables point at. They live for the run, so they are kept here
// (reachable, never lost when an entry is replaced) and freed only when the tables start
// again.
std::vector<std::unique_ptr<char[]>> Permanent_Texts;

// The result ends in a NUL because the tables hold plain character pointers. It stays valid while
// Permanent_Texts grows, since the vector moves the owning pointers and not the arrays they own.
Directory_Text Permanent_Copy(std::string_view Text) {
  auto copy = std::make_unique<char[]>(Text.size() + 1);
  std::memcpy(copy.get(), Text.data(), Text.size());
  copy[Text.size()] = '\0';
  Permanent_Texts.push_back(std::move(copy));
  return Permanent_Texts.back().get();
}

// This entry holds the directory of the current main file. It is the one entry that may be an
// empty text, which stands for the current directory when a file name is appended to it.
constexpr std::int32_t Primary_Directory_Index = 0;
constexpr std::int32_t Search_Table_Initial_Length = 10;
constexpr std::int32_t Search_Table_Growth_Percent = 100;  // doubles when full

constexpr std::string_view Runtime_Directory_Prefix = "rts-";
constexpr std::string_view Runtime_Source_Subdirectory = "adainclude/";
constexpr std::string_view Runtime_Object_Subdirectory = "adalib/";

// The position in the list being walked, shared by Start_Path_Walk and Next_Path_Element. There is
// one for the whole program, so two walks cannot be interleaved.
std::size_t Path_Walk_Cursor = 0;

bool Is_Quote(char C) { return C == '\'' || C == '"'; }

// Characters that end a line of a directory list file.
bool Is_Line_End(char C) { return C == '\r' || C == '\n' || C == '\f' || C == '\v'; }

Table::Instance<Directory_Text>& Table_For(Search_File_Kind Kind) {
  return Kind == Search_File_Kind::LIBRARY ? Lib_Search_Directories : Src_Search_Directories;
}

// An empty directory stops the program here, before Tidy_Directory_Name could turn it into the
// current directory. Tidying ends the text in a separator, which Find_In_Directory relies on when
// it joins directory and file name.
void Append_Dir(Table::Instance<Directory_Text>& Table, std::string_view Dir,
                std::string_view Missing_Message) {
  if (Dir.empty()) Fatal_Stop(Missing_Message);
  Table.Push(Permanent_Copy(Tidy_Directory_Name(Dir)));
}

// Next_Path_Element skips empty elements, so a doubled separator in the list does not reach the
// fatal check for an empty directory in Append_Dir.
void Append_Each_Element(std::string_view Path_List, bool Is_Source) {
  Start_Path_Walk(Path_List);
  while (const std::optional<std::string> element = Next_Path_Element(Path_List)) {
    if (Is_Source) {
      Append_Source_Dir(*element);
    } else {
      Append_Object_Dir(*element);
    }
  }
}

// Whether the variable exists is dropped: the callers test for an empty text, so a variable set to
// nothing counts as one that is not set.
std::string Env_Value(const char* Name) {
  bool found = false;
  return Host::Get_Env(Name, found);
}

// Three cases are tried in order: the defaults are switched off, both run-time paths replace them,
// or the installed directories are read. One run-time path without the other does not count as a
// replacement.
void Add_Default_Dirs(bool Is_Source) {
  const bool no_defaults =
      Is_Source ? Options::No_Default_Source_Dirs : Options::No_Default_Object_Dirs;
  if (no_defaults) return;
  if (Options::Runtime_Source_Path && Options::Runtime_Object_Path) {
    if (Is_Source) {
      Append_Source_Dir(*Options::Runtime_Source_Path);
    } else {
      Append_Object_Dir(*Options::Runtime_Object_Path);
    }
    return;
  }
  // The switch was given but did not yield both paths, so the installed defaults are not added in
  // place of the run-time that was asked for.
  if (Options::Runtime_Switch_Given) return;
  const std::string root = Map_Component_Path(Install_Dirs::Library_Root());
  const std::string fallback = Map_Component_Path(
      Is_Source ? Install_Dirs::Default_Source_Dir() : Install_Dirs::Default_Object_Dir());
  // The fallback is used as it stands when the list file cannot be read; entries from the file get
  // the library root in front when they are relative.
  const std::string list = Read_Search_Dir_File(
      root, Is_Source ? Source_Path_List_File : Object_Path_List_File, fallback);
  Append_Each_Element(list, Is_Source);
}

// ---------------------------------------------------------------------------------------
// Installation prefix

std::optional<std::string> Program_Path;         // the command name, fetched once
// An empty text inside the optional means that the search was made and found nothing, which keeps
// Rebase_Built_In_Path from searching again. No value means that it was not made yet.
std::optional<std::string> Installation_Prefix;  // computed on the first relocation

const std::string& Kept_Program_Path() {
  if (!Program_Path) Program_Path = Host::Argument(0);
  return *Program_Path;
}

bool Holds_Dir_Break(std::string_view Text) {
  for (char c : Text) {
    if (Is_Dir_Break_Char(c)) return true;
  }
  return false;
}

// ---------------------------------------------------------------------------------------
// File lookup

// A chained hash table keyed by name reference, of Cache_Bucket_Count buckets.
template <typename Value>
class Name_Cache {
 public:
  // The pointer leads into a bucket's vector, which a later Set for the same bucket may move, so
  // the value is to be copied before the next Set.
  const Value* Find(Name_Ref Key) const {
    for (const auto& [key, value] : buckets_[Bucket(Key)]) {
      if (key == Key) return &value;
    }
    return nullptr;
  }
  // Adds without looking for an earlier entry, and Find returns the first match. A second Set for
  // one key would therefore have no effect on look-ups; the callers here set a key only after Find
  // failed. The bucket is noted as used because Clear empties just the noted ones.
  void Set(Name_Ref Key, const Value& V) {
    used_.Note(Bucket(Key));
    buckets_[Bucket(Key)].emplace_back(Key, V);
  }
  // Empties the buckets used since the last time (one clearing at every start).
  void Clear() {
    used_.Empty_Each([this](std::size_t B) { buckets_[B].clear(); });
  }

 private:
  // The conversion to unsigned comes before the remainder, so that a negative reference could not
  // give a negative bucket.
  static std::size_t Bucket(Name_Ref Key) {
    return static_cast<std::size_t>(static_cast<std::uint32_t>(Key) % Cache_Bucket_Count);
  }
  std::array<std::vector<std::pair<Name_Ref, Value>>, Cache_Bucket_Count> buckets_;
  Used_Buckets::Set used_{Cache_Bucket_Count};
};

// Failed look-ups are kept as well, as the null reference here and as the blank stamp in
// Stamp_Cache. A file that appears later in the run is thus not noticed through the cached
// functions.
Name_Cache<Name_Ref> Located_Path_Cache;
Name_Cache<Types::File_Stamp> Stamp_Cache;

struct Lookup_State {
  Name_Ref Current_Main = Namet::Null_Name_Ref;
  bool Main_In_Primary_Only = false;  // the current main was given with its directory
  std::vector<Name_Ref> Main_Files;
  std::size_t Next_Main = 0;
  Name_Ref Full_Source_Name = Namet::Null_Name_Ref;
  Types::File_Stamp Full_Source_Stamp = Types::Blank_Stamp;
  Name_Ref Object_File_Name = Namet::Null_Name_Ref;
  int Output_Descriptor = -1;
  std::string Output_Name;
  // Whether the output file is a regular file that this run made, and which file it is.
  bool Output_Created = false;
  Host::File_Identity Output_Identity;
};

// What the functions below remember between calls. Output_Descriptor is negative when no output
// file is open, which Write_Output and Close_Output_File check.
Lookup_State Lookup;

// The stamps composed last and the times they were composed from: the files of one tree
// are mostly written within a few seconds (the sources in one, their objects and
// dependency files in another), so most stamps are one of these.
struct Composed_Stamp {
  bool Valid = false;
  Host::Calendar_Time Time{};
  Types::File_Stamp Stamp = Types::Blank_Stamp;
};
constexpr std::size_t Stamps_Kept = 4;
std::array<Composed_Stamp, Stamps_Kept> Last_Stamps;
// The place to be overwritten next. It goes round through 0, 1, 2, 3 and back to 0, so the stamp
// composed longest ago is the one replaced, however often it was used.
std::size_t Next_Stamp_Place = 0;

bool Same_Time(const Host::Calendar_Time& A, const Host::Calendar_Time& B) {
  return A.Second == B.Second && A.Minute == B.Minute && A.Hour == B.Hour && A.Day == B.Day &&
         A.Month == B.Month && A.Year == B.Year;
}

constexpr std::string_view Debug_Generated_Suffix = ".dg";

// The full path of Name in Dir when Dir holds a regular file of that name.
Name_Ref Find_In_Directory(std::string_view Dir, const std::string& Name) {
  // No separator is put between the two parts: Dir must be empty or end in one.
  std::string full(Dir);
  full += Name;
  if (!Host::Is_Regular_File(full)) return Namet::Null_Name_Ref;
  // The path is interned only once the file is known to exist, so directories searched in vain add
  // nothing to the names table.
  return Namet::Intern(full);
}

Name_Ref Search_Directories(const std::string& Name, Search_File_Kind Kind) {
  const Table::Instance<Directory_Text>& table = Table_For(Kind);
  // Without the primary directory the search starts at index 1. The first directory that holds the
  // file wins, so the order in which directories were appended decides between files of the same
  // name.
  const std::int32_t first =
      Options::Look_In_Primary_Dir ? Primary_Directory_Index : Primary_Directory_Index + 1;
  for (std::int32_t k = first; k <= table.Last_Index(); ++k) {
    const Name_Ref found = Find_In_Directory(table[k], Name);
    if (found != Namet::Null_Name_Ref) return found;
  }
  return Namet::Null_Name_Ref;
}

// Reached from a short write and from a failed close. Control does not come back to the caller,
// since Stop_Program ends the process with the fatal status.
void Report_Disk_Full_And_Stop() {
  Console_Out::Put_Text("error: disk full writing ");
  Console_Out::Put_Text(Lookup.Output_Name);
  Console_Out::End_Line();
  Host::Close_File(Lookup.Output_Descriptor);
  // Only what this run made goes: a file that was there before, a device, a pipe or a link
  // given as the output is no half-written result of the run and stays.
  if (Lookup.Output_Created) {
    Host::Delete_Own_Regular_File(Lookup.Output_Name, Lookup.Output_Identity);
  }
  Lookup.Output_Descriptor = -1;
  Stop_Program(Exit_Kind::E_FATAL);
}

}  // namespace

// -----------------------------------------------------------------------------------------
// Ending the program

void Stop_Program(Exit_Kind Kind) {
  // The cases have no break between them and rely on Exit_Normally not returning. Success and
  // warnings share status 0; only E_ABORT leaves the switch and reaches Abort_Process.
  switch (Kind) {
    case Exit_Kind::E_SUCCESS:
    case Exit_Kind::E_WARNINGS:
      Host::Exit_Normally(Success_Status);
    case Exit_Kind::E_NO_CODE:
      Host::Exit_Normally(No_Code_Status);
    case Exit_Kind::E_NO_COMPILE:
      Host::Exit_Normally(No_Compile_Status);
    case Exit_Kind::E_ERRORS:
      Host::Exit_Normally(Errors_Status);
    case Exit_Kind::E_FATAL:
      Host::Exit_Normally(Fatal_Status);
    case Exit_Kind::E_ABORT:
      break;
  }
  Host::Abort_Process();
}

void Fatal_Stop(std::string_view S1, std::string_view S2, std::string_view S3) {
  // Everything from here on goes to standard error. The three parts are written one after the
  // other without a space, so callers put any space into the text, as in "Cannot find: ".
  Console_Out::Use_Standard_Error();
  Put_Program_Name();
  Console_Out::Put_Text(": ");
  Console_Out::Put_Text(S1);
  Console_Out::Put_Text(S2);
  Console_Out::Put_Text(S3);
  Console_Out::End_Line();
  Stop_Program(Exit_Kind::E_FATAL);
}

void Set_Program(Tool_Kind Kind) {
  if (Recorded_Tool) Fatal_Stop("Set_Program called twice");
  Recorded_Tool = Kind;
}

std::optional<Tool_Kind> Program_Kind() { return Recorded_Tool; }

void Program_Name_To_Buffer() {
  const std::string command = Host::Argument(0);
  Namet::Name_Work_Buffer.Set(Simple_Program_Name(command));
}

void Put_Program_Name() {
  // The whole buffer is saved and put back, because Program_Name_To_Buffer overwrites it.
  // Fatal_Stop depends on this: it prints the program name before its message, and a message that
  // views the buffer must still read the same afterwards.
  const Namet::Name_Buffer saved = Namet::Name_Work_Buffer;
  Program_Name_To_Buffer();
  for (char c : Namet::Name_Work_Buffer.Text()) Console_Out::Put_Char(Char_Tables::Ascii_Lower(c));
  Namet::Name_Work_Buffer = saved;
}

std::string Prefixed_Tool_Name(std::string_view Tool) {
  // Everything up to and including the last hyphen of the program's own name is the prefix. Run as
  // "arm-elf-build" with Tool "bind", this gives "arm-elf-bind"; without a hyphen the prefix is
  // empty and Tool comes back alone. The work buffer is left holding the prefix.
  Program_Name_To_Buffer();
  const std::string name(Namet::Name_Work_Buffer.Text());
  std::size_t prefix_length = 0;
  for (std::size_t j = name.size(); j > 0; --j) {
    if (Is_Dir_Break_Char(name[j - 1])) break;
    if (name[j - 1] == '-') {
      prefix_length = j;
      break;
    }
  }
  Namet::Name_Work_Buffer.Set(std::string_view(name).substr(0, prefix_length));
  return name.substr(0, prefix_length) + std::string(Tool);
}

bool Is_Dir_Break_Char(char C) { return C == '/' || C == Host::Directory_Separator; }

void Report_Unhandled_Exception(std::string_view Name, std::string_view Message) {
  Console_Out::Use_Standard_Error();
  Console_Out::End_Line();
  Console_Out::Put_Text("raised ");
  Console_Out::Put_Text(Name);
  if (!Message.empty()) {
    Console_Out::Put_Text(" : ");
    Console_Out::Put_Text(Message);
  }
  Console_Out::End_Line();
}

int Run_Main_Program(void (*Body)()) {
  // An exception of any type is reported and turned into a status for the caller to return,
  // instead of leaving Body and ending the process without a message.
  try {
    Body();
    return Success_Status;
  } catch (...) {
    const Types::Named_Exception e = Types::Caught_Exception();
    Report_Unhandled_Exception(e.Name(), e.Message());
  }
  return Unhandled_Exception_Status;
}

// -----------------------------------------------------------------------------------------
// File names and paths

Table::Instance<Directory_Text> Src_Search_Directories("Osint.Src_Search_Directories",
                                                       Primary_Directory_Index,
                                                       Search_Table_Initial_Length,
                                                       Search_Table_Growth_Percent);
Table::Instance<Directory_Text> Lib_Search_Directories("Osint.Lib_Search_Directories",
                                                       Primary_Directory_Index,
                                                       Search_Table_Initial_Length,
                                                       Search_Table_Growth_Percent);

// Besides the settings, this forgets the recorded tool, the program path and the installation
// prefix, so all three are determined anew. The two hooks go back to their defaults: project
// failures stop the program, and no file has a mapped path.
void Init_Settings_At_Start() {
  Options::Identifier_Character_Set = 'p';
  Version_Info::Host_Is_OpenVMS = false;
  Recorded_Tool.reset();
  Program_Path.reset();
  Installation_Prefix.reset();
  Path_Walk_Cursor = 0;
  Project_Fail_Hook = Fatal_Stop;
  Mapped_Path_Of_File = nullptr;
  Prefix_Map::Initialize();
}

void Init_Tables_At_Start() {
  // The tables are emptied before the texts are freed, since their entries point into
  // Permanent_Texts.
  for (Table::Instance<Directory_Text>* table :
       {&Src_Search_Directories, &Lib_Search_Directories}) {
    table->Reset();
  }
  Permanent_Texts.clear();
  // Each table gets its primary entry at index 0, empty until Next_Main_File fills the one for
  // sources. It must be the first push after the reset, as the searches take index 0 for the
  // primary directory.
  for (Table::Instance<Directory_Text>* table :
       {&Src_Search_Directories, &Lib_Search_Directories}) {
    table->Push(Permanent_Copy(""));
  }
  // The caches and Lookup hold name references, which may name other texts once the names table
  // has been emptied, so they must not outlive it.
  Located_Path_Cache.Clear();
  Stamp_Cache.Clear();
  Lookup = Lookup_State();
  Last_Stamps = {};
  Next_Stamp_Place = 0;
}

void Fold_File_Name_Case(std::span<char> Name) { Host::Fold_File_Name_Case(Name); }

// The list itself is not remembered: the caller passes the same one to every Next_Path_Element
// call of the walk.
void Start_Path_Walk(std::string_view) { Path_Walk_Cursor = 0; }

std::optional<std::string> Next_Path_Element(std::string_view Path_List) {
  // Separators in front of an element are skipped, so with ":" as separator the list ":a::b" gives
  // "a", then "b", then nothing. The cursor is left on the separator after the element, and the
  // next call steps over it.
  std::size_t cursor = Path_Walk_Cursor;
  while (cursor < Path_List.size() && Path_List[cursor] == Host::Path_Separator) ++cursor;
  if (cursor >= Path_List.size()) {
    Path_Walk_Cursor = cursor;
    return std::nullopt;
  }
  std::size_t stop = Path_List.find(Host::Path_Separator, cursor);
  if (stop == std::string_view::npos) stop = Path_List.size();
  Path_Walk_Cursor = stop;
  return std::string(Path_List.substr(cursor, stop - cursor));
}

// Makes the text ready to have a file name appended: "src" and the same word in quotes both become
// "src/" where the separator is a slash. A text that already ends in a separator comes back
// unchanged.
std::string Tidy_Directory_Name(std::string_view Dir) {
  const std::string current_directory{'.', Host::Directory_Separator};
  if (Dir.empty()) return current_directory;
  if (Is_Dir_Break_Char(Dir.back())) return std::string(Dir);
  // Requiring two characters keeps a single quote mark from being taken as both ends of a pair.
  // The marks must also be of the same kind.
  if (Dir.size() >= 2 && Is_Quote(Dir.front()) && Dir.back() == Dir.front()) {
    // Quotes around nothing name the current directory, not the root.
    if (Dir.size() == 2) return current_directory;
    return std::string(Dir.substr(1, Dir.size() - 2)) + Host::Directory_Separator;
  }
  return std::string(Dir) + Host::Directory_Separator;
}

Name_Ref Without_Suffix(Name_Ref Name) {
  if (Name == Namet::Null_Name_Ref) return Name;
  const std::string text = Namet::Text_Of(Name);
  // The loop stops before the first character, so ".profile" keeps its name. Only the last suffix
  // goes: "a.b.c" gives "a.b".
  for (std::size_t j = text.size(); j > 1; --j) {
    if (text[j - 1] == '.') {
      Namet::Name_Work_Buffer.Set(std::string_view(text).substr(0, j - 1));
      // Enter_Unique gives a new reference at every call, which differs from the one Intern gives
      // for the same text. Compare such results by their text and not by reference.
      return Namet::Enter_Unique();
    }
  }
  return Name;
}

Name_Ref With_Executable_Suffix(Name_Ref Name) {
  if (Name == Namet::Null_Name_Ref) return Name;
  Namet::Fetch_Into_Buffer(Name);
  // The result is a new unique entry, as in Without_Suffix, even where the suffix adds no
  // characters.
  Namet::Buffer_Append_Text(Host::Executable_Suffix);
  return Namet::Enter_Unique();
}

std::string Canonical_Path_Spec(std::string_view Path) { return std::string(Path); }
std::string Canonical_File_Spec(std::string_view File) { return std::string(File); }
std::string Canonical_Dir_Spec(std::string_view Dir) { return std::string(Dir); }

std::optional<std::string> Host_Dir_Spec(std::string_view Dir) {
  if (Dir.empty()) return std::nullopt;
  return std::string(Dir);
}

std::optional<std::string> Host_File_Spec(std::string_view File, bool) {
  if (File.empty()) return std::nullopt;
  return std::string(File);
}

std::string Heap_Copy_Of_C_String(const char* Text, std::size_t Length) {
  // Stops at the first NUL or after Length characters, whichever comes first, so Text needs no NUL
  // when it has at least Length characters.
  return std::string(Text, strnlen(Text, Length));
}

Name_Ref Strip_Directory(Name_Ref Name) {
  if (Name == Namet::Null_Name_Ref) return Name;
  const std::string text = Namet::Text_Of(Name);
  Namet::Name_Work_Buffer.Set(text);
  // The search begins before the last character, so a separator at the very end does not count:
  // "a/b/" gives "b/" and not an empty name. Without a separator further in, Name itself is
  // returned and the buffer holds its full text.
  for (std::size_t j = text.size() >= 1 ? text.size() - 1 : 0; j > 0; --j) {
    if (Is_Dir_Break_Char(text[j - 1])) {
      Namet::Name_Work_Buffer.Set(std::string_view(text).substr(j));
      return Namet::Intern_Buffer();
    }
  }
  return Name;
}

Name_Ref Directory_Part(Name_Ref Name) {
  // The separator stays on the result: "src/a.adb" gives "src/". A null name or one without a
  // directory gives the current directory, so the result is a name in every case.
  const std::string text = Name == Namet::Null_Name_Ref ? std::string() : Namet::Text_Of(Name);
  for (std::size_t j = text.size(); j > 0; --j) {
    if (Is_Dir_Break_Char(text[j - 1])) return Namet::Intern(std::string_view(text).substr(0, j));
  }
  return Namet::Intern(std::string{'.', Host::Directory_Separator});
}

Name_Ref Object_File_Name_Of(Name_Ref Name) {
  if (Name == Namet::Null_Name_Ref) return Name;
  const std::string text = Namet::Text_Of(Name);
  // The library-information suffix and its dot; a shorter name loses what it has.
  const std::size_t suffix_length = Library_Info_Suffix.size() + 1;
  // The ending is cut by its length and is not compared. The test keeps the unsigned subtraction
  // from wrapping round for a name no longer than the suffix.
  const std::size_t kept = text.size() > suffix_length ? text.size() - suffix_length : 0;
  Namet::Name_Work_Buffer.Set(std::string_view(text).substr(0, kept));
  Namet::Buffer_Append_Text(Host::Object_Suffix);
  return Namet::Intern_Buffer();
}

Name_Ref Append_To_Name(Name_Ref Name, std::string_view Text) {
  // Unlike the functions above, this has no case for a null name: Name must be in the names table.
  Namet::Fetch_Into_Buffer(Name);
  Namet::Buffer_Append_Text(Text);
  return Namet::Intern_Buffer();
}

std::vector<std::string> Canonical_File_List(std::string_view, bool) { return {}; }

// -----------------------------------------------------------------------------------------
// Installation prefix and search directories

std::string Find_Install_Prefix() {
  // A command given with a directory is used directly; a bare name is looked up first. Empty when
  // the program is not located or no matching directory lies above it.
  const std::string& program = Kept_Program_Path();
  if (Holds_Dir_Break(program)) return Prefix_Above_Bin_Or_Lib(program);
  const std::optional<std::string> located = Host::Locate_Executable(program);
  return located ? Prefix_Above_Bin_Or_Lib(*located) : std::string();
}

std::string Prefix_Above_Bin_Or_Lib(std::string_view Path) {
  constexpr std::size_t Minimum_Following = 6;  // "bin/" and a name of two characters
  constexpr std::size_t Directory_Name_Length = 3;
  if (Path.size() <= Minimum_Following) return std::string();
  // Starts at the last place that leaves six characters after the separator and goes left, so the
  // innermost match wins. For "/opt/bin/ab", of 11 characters, the first place tried is index 4,
  // the separator before "bin", and the result is "/opt/".
  for (std::size_t j = Path.size() - Minimum_Following; j > 0; --j) {
    const std::size_t at = j - 1;
    if (!Is_Dir_Break_Char(Path[at])) continue;
    const std::string_view next = Path.substr(at + 1, Directory_Name_Length);
    if (Equal_Ignoring_Ascii_Case(next, "lib") || Equal_Ignoring_Ascii_Case(next, "bin")) {
      return std::string(Path.substr(0, at + 1));
    }
  }
  return std::string();
}

std::string Rebase_Built_In_Path(std::string_view Prefix, std::string_view Path) {
  if (!Installation_Prefix) {
    Installation_Prefix = Find_Install_Prefix();
    if (!Installation_Prefix->empty()) {
      // The kept prefix ends in a separator, which is taken off for Prefix_Map. The prefix is not
      // empty here, so the subtraction cannot wrap.
      Prefix_Map::Remember_Standard_Prefix(
          std::string_view(*Installation_Prefix).substr(0, Installation_Prefix->size() - 1));
    }
  }
  // Only a path that begins with Prefix is moved: with "/built/" as Prefix and "/opt/" as the
  // installation, "/built/lib/x" becomes "/opt/lib/x". Other paths, and all paths when no
  // installation was found, come back as they are.
  if (!Installation_Prefix->empty() && Path.size() >= Prefix.size() &&
      Path.substr(0, Prefix.size()) == Prefix) {
    return *Installation_Prefix + std::string(Path.substr(Prefix.size()));
  }
  return std::string(Path);
}

std::string Map_Component_Path(std::string_view Path) {
  return Prefix_Map::Rewrite_Install_Path(Path, Prefix_Map::Component_Key);
}

std::string Read_Search_Dir_File(std::string_view Prefix, std::string_view File_Name,
                                 std::string_view Default) {
  std::string text;
  if (!Host::Read_Whole_File(std::string(Prefix) + std::string(File_Name), text)) {
    return std::string(Default);
  }
  // A closing separator ends the last entry even when the file has no final line end.
  text += Host::Path_Separator;
  for (char& c : text) {
    // Spaces and control characters all separate entries, so a directory name with a space in it
    // becomes two. The cast matters where char is signed: bytes from 128 up would otherwise be
    // negative and be replaced too.
    if (static_cast<unsigned char>(c) <= ' ') c = Host::Path_Separator;
  }
  // Only non-empty entries get the prefix: an empty line or the final line end names no
  // directory, and a prefix put there would add the prefix directory itself to the list.
  std::string list;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const bool starts_entry = text[k] != Host::Path_Separator &&
                              (k == 0 || text[k - 1] == Host::Path_Separator);
    // With "/p/" as Prefix and ":" as separator, a file holding "inc" and "/x/y" on two lines
    // gives "/p/inc:/x/y:", since only the relative entry is prefixed.
    if (starts_entry && !Host::Is_Absolute_Path(std::string_view(text).substr(k))) {
      list += Prefix;
    }
    list += text[k];
  }
  return list;
}

void Append_Source_Dir(std::string_view Dir) {
  Append_Dir(Src_Search_Directories, Dir, "missing source directory name");
}

void Append_Object_Dir(std::string_view Dir) {
  Append_Dir(Lib_Search_Directories, Dir, "missing library directory name");
}

void Add_Dirs_From_List_File(bool Is_Source, std::string_view File_Name) {
  std::string text;
  // A file that cannot be read adds no directories and raises no message.
  if (!Host::Read_Whole_File(std::string(File_Name), text)) return;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t stop = start;
    while (stop < text.size() && !Is_Line_End(text[stop])) ++stop;
    // Empty lines are passed over, which also takes care of a carriage return followed by a line
    // feed. A line is otherwise taken whole, so a directory name may hold spaces here, unlike in
    // Read_Search_Dir_File.
    if (stop > start) {
      const std::string_view line = std::string_view(text).substr(start, stop - start);
      if (Is_Source) {
        Append_Source_Dir(line);
      } else {
        Append_Object_Dir(line);
      }
    }
    start = stop + 1;
  }
}

void Fill_Search_Tables() {
  // The order of these steps is the order of the search: directories from the list files come
  // before those from the path variables, and the defaults come last. Moving a step changes which
  // of two equally named files is found.
  const std::string include_file = Env_Value("ADA_PRJ_INCLUDE_FILE");
  if (!include_file.empty()) Add_Dirs_From_List_File(true, include_file);
  const std::string objects_file = Env_Value("ADA_PRJ_OBJECTS_FILE");
  if (!objects_file.empty()) Add_Dirs_From_List_File(false, objects_file);
  const std::string objects_path = Env_Value("ADA_OBJECTS_PATH");
  if (!objects_path.empty()) Append_Each_Element(Canonical_Path_Spec(objects_path), false);
  const std::string include_path = Env_Value("ADA_INCLUDE_PATH");
  if (!include_path.empty()) Append_Each_Element(Canonical_Path_Spec(include_path), true);
  Add_Default_Dirs(true);
  Add_Default_Dirs(false);
}

// -----------------------------------------------------------------------------------------
// File lookup and time stamps

Types::File_Stamp Stamp_Of_File_Name(Name_Ref Name) {
  if (Name == Namet::Null_Name_Ref) return Types::Blank_Stamp;
  return Stamp_Of_Path(Namet::Text_Of(Name));
}

Types::File_Stamp Stamp_Of_Path(const std::string& Path) {
  Host::Calendar_Time time;
  // A path that is not a regular file, or whose time cannot be had, gives the blank stamp and not
  // an error.
  if (!Host::Regular_File_Time(Path, time)) return Types::Blank_Stamp;
  return Stamp_Of_Time(time);
}

Types::File_Stamp Stamp_Of_Time(const Host::Calendar_Time& Time) {
  for (const Composed_Stamp& kept : Last_Stamps) {
    if (kept.Valid && Same_Time(Time, kept.Time)) return kept.Stamp;
  }
  Composed_Stamp& place = Last_Stamps[Next_Stamp_Place];
  Next_Stamp_Place = (Next_Stamp_Place + 1) % Stamps_Kept;
  place = {true, Time,
           Types::Compose_Stamp(Time.Year, Time.Month, Time.Day, Time.Hour, Time.Minute,
                                Time.Second)};
  return place.Stamp;
}

Name_Ref Look_Up_File(Name_Ref Name, Search_File_Kind Kind) {
  // A configuration file's name is taken as it was given, without a check that the file exists.
  if (Kind == Search_File_Kind::CONFIG || Name == Namet::Null_Name_Ref) return Name;
  const std::string text = Namet::Text_Of(Name);
  if (Options::Debug_Generated_Code && text.ends_with(Debug_Generated_Suffix)) return Name;
  // A main file given with its directory is looked for there and nowhere else, even if a file of
  // the same name lies in another search directory. This comes before the mapping, which therefore
  // cannot redirect it.
  if (Name == Lookup.Current_Main && Lookup.Main_In_Primary_Only) {
    return Find_In_Directory(Src_Search_Directories[Primary_Directory_Index], text);
  }
  if (Mapped_Path_Of_File != nullptr) {
    const Name_Ref mapped = Mapped_Path_Of_File(Name);
    // The hook has three answers: the erroneous name means that the file counts as missing and the
    // directories are not searched, the null name means that the hook knows nothing of it, and
    // another name is the path itself.
    if (mapped == Namet::Erroneous_Name_Ref) return Namet::Null_Name_Ref;
    if (mapped != Namet::Null_Name_Ref) return mapped;
  }
  return Search_Directories(text, Kind);
}

Name_Ref Cached_Look_Up_File(Name_Ref Name, Search_File_Kind Kind) {
  if (const Name_Ref* known = Located_Path_Cache.Find(Name)) return *known;
  const Name_Ref found = Look_Up_File(Name, Kind);
  Located_Path_Cache.Set(Name, found);
  return found;
}

Types::File_Stamp Cached_Stamp_Of_File(Name_Ref Name) {
  if (const Types::File_Stamp* known = Stamp_Cache.Find(Name)) return *known;
  const Types::File_Stamp stamp = Stamp_Of_File_Name(Name);
  Stamp_Cache.Set(Name, stamp);
  return stamp;
}

std::optional<Loaded_Text> Load_Source_Text(Name_Ref Name, Search_File_Kind Kind) {
  if (Name == Namet::Null_Name_Ref) return std::nullopt;
  const Name_Ref full = Look_Up_File(Name, Kind);
  if (full == Namet::Null_Name_Ref) {
    // Only the current main file is indispensable. For another file the caller gets no value and
    // decides what its absence means.
    if (Name == Lookup.Current_Main) Fatal_Stop("Cannot find: ", Namet::Text_Of(Name));
    return std::nullopt;
  }
  Loaded_Text loaded{std::string(), full, Types::Blank_Stamp};
  if (!Host::Read_Whole_File(Namet::Text_Of(full), loaded.Characters)) return std::nullopt;
  loaded.Characters += End_Of_File_Character;
  loaded.Stamp = Stamp_Of_File_Name(full);
  // Recorded only after the text was read, so a failed load leaves the name and stamp of the last
  // source that was loaded.
  Lookup.Full_Source_Name = full;
  Lookup.Full_Source_Stamp = loaded.Stamp;
  return loaded;
}

Name_Ref Current_Full_Source_Name() { return Lookup.Full_Source_Name; }
Types::File_Stamp Current_Full_Source_Stamp() { return Lookup.Full_Source_Stamp; }

std::optional<std::string> Read_Library_Info(Name_Ref Lib_File, bool Fatal_Err) {
  const Name_Ref full = Look_Up_File(Lib_File, Search_File_Kind::LIBRARY);
  if (full == Namet::Null_Name_Ref) {
    if (Fatal_Err) Fatal_Stop("Cannot find: ", Namet::Text_Of(Lib_File));
    return std::nullopt;
  }
  // Set from the full path before the file is read, so it already names the new object file when
  // the reading then fails without being fatal.
  Lookup.Object_File_Name = Object_File_Name_Of(full);
  std::string text;
  if (!Host::Read_Whole_File(Namet::Text_Of(full), text)) {
    if (Fatal_Err) Fatal_Stop("Cannot open: ", Namet::Text_Of(Lib_File));
    return std::nullopt;
  }
  text += End_Of_File_Character;
  return text;
}

Name_Ref Current_Object_File_Name() { return Lookup.Object_File_Name; }

void Create_Output_File(Name_Ref Name) {
  // The name, the descriptor and the identity are kept together, so that Report_Disk_Full_And_Stop
  // can name the file and delete just the one that this run made.
  Lookup.Output_Name = Namet::Text_Of(Name);
  const Host::Output_File file = Host::Open_Output_File(Lookup.Output_Name);
  Lookup.Output_Descriptor = file.Descriptor;
  Lookup.Output_Created = file.Created;
  Lookup.Output_Identity = file.Identity;
  if (Lookup.Output_Descriptor < 0) Fatal_Stop("Cannot create: ", Lookup.Output_Name);
}

void Write_Output(std::string_view Text) {
  Types::Internal_Check(Lookup.Output_Descriptor >= 0, "writing without an output file");
  if (Text.empty()) return;
  // A write that takes fewer characters than asked, or fails, is treated as a full disk; the rest
  // is not tried again.
  if (Host::Write(Lookup.Output_Descriptor, Text.data(), Text.size()) !=
      static_cast<long>(Text.size())) {
    Report_Disk_Full_And_Stop();
  }
}

void Close_Output_File() {
  Types::Internal_Check(Lookup.Output_Descriptor >= 0, "closing without an output file");
  // A failed close can lose what was written, which is the same loss as a short write.
  if (!Host::Close_File(Lookup.Output_Descriptor)) {
    // Cleared first, so that Report_Disk_Full_And_Stop does not hand the number to Close_File a
    // second time.
    Lookup.Output_Descriptor = -1;
    Report_Disk_Full_And_Stop();
  }
  Lookup.Output_Descriptor = -1;
}

void Add_Main_File(Name_Ref Name) { Lookup.Main_Files.push_back(Name); }

bool More_Main_Files() { return Lookup.Next_Main < Lookup.Main_Files.size(); }

Name_Ref Next_Main_File() {
  Types::Internal_Check(More_Main_Files(), "no main file left");
  const std::string text = Namet::Text_Of(Lookup.Main_Files[Lookup.Next_Main++]);
  if (!text.empty() && Is_Dir_Break_Char(text.back())) Fatal_Stop("File name missing");
  std::size_t simple = text.size();
  while (simple > 0 && !Is_Dir_Break_Char(text[simple - 1])) --simple;
  // For "src/main.adb" the primary directory becomes "src/", the current main becomes "main.adb",
  // and Look_Up_File is held to that directory. For a plain "main.adb" the directory becomes empty
  // and the search is open to all. The replaced text stays in Permanent_Texts, so pointers to it
  // remain valid.
  Src_Search_Directories[Primary_Directory_Index] =
      Permanent_Copy(std::string_view(text).substr(0, simple));
  Lookup.Main_In_Primary_Only = simple > 0;
  Lookup.Current_Main = Namet::Intern(std::string_view(text).substr(simple));
  return Lookup.Current_Main;
}

Name_Ref Current_Main_File() { return Lookup.Current_Main; }

std::optional<std::string> Runtime_Search_Dir(std::string_view Name, Search_File_Kind Kind) {
  const std::string runtime =
      std::string(Runtime_Directory_Prefix) + std::string(Name) + Host::Directory_Separator;
  const std::string below(Kind == Search_File_Kind::LIBRARY ? Runtime_Object_Subdirectory
                                                            : Runtime_Source_Subdirectory);
  const std::string root = Map_Component_Path(Install_Dirs::Library_Root());
  // A run-time directory below the current directory is preferred to one of the same name below
  // the library root. The root is joined without a separator, so it has to end in one.
  for (const std::string& candidate : {runtime + below, root + runtime + below}) {
    if (Host::Is_Directory(candidate)) return candidate;
  }
  return std::nullopt;
}

int Search_Directory_Count(Search_File_Kind Kind) {
  const std::int32_t last = Table_For(Kind).Last_Index();
  // With entries 0 to 2 the last index is 2, which makes three directories with the primary one
  // and two without it.
  return Options::Look_In_Primary_Dir ? last + 1 : last;
}

std::string Search_Directory_At(int Index, Search_File_Kind Kind) {
  Types::Internal_Check(Index >= 1 && Index <= Search_Directory_Count(Kind),
                        "search directory index out of range");
  // Index counts from 1 in both cases. Without the primary directory, index 1 is table entry 1, so
  // entry 0 cannot be reached.
  return Table_For(Kind)[Options::Look_In_Primary_Dir ? Index - 1 : Index];
}

}  // namespace Osint
