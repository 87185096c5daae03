#include "project/processor/prj-util.hpp"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"

namespace Prj::Util {

struct Text_File_Record {
  int FD = -1;
  char Buffer[Text_File_Buffer_Length];
  std::int32_t Buffer_Len = 0;
  std::int32_t Cursor = 0;
  bool End_Of_File_Reached = false;
  // A character 26 ended the text: the target's text mode reads nothing after it.
  bool Text_Ended = false;
  // The bytes of the file, as long as it was when opened, that are not read yet: once
  // all are, the end is known without a read that finds nothing.
  std::uint64_t Unread = 0;
  // The first CR of the block at or after the last place it was looked for from (the end
  // of the block when there is none); null until it is looked for in the block.
  const char* Next_CR = nullptr;
  // For a file longer than a block, what was read of it ahead of the blocks handed out:
  // the machine is asked for much more than a block at once, since a dependency file that
  // names a few dozen headers by their absolute paths is longer than a block, and each
  // source's would otherwise cost a read more than its text needs.
  std::unique_ptr<char[]> Ahead;
  std::size_t Ahead_Size = 0;   // what one read asks for; 0: no reading ahead
  std::size_t Ahead_Start = 0;  // the first character not handed out yet
  std::size_t Ahead_End = 0;    // the end of what was read
};

namespace {

constexpr char CR = '\r';
constexpr char LF = '\n';

// ---- Text files -------------------------------------------------------------------------

// Fills Buffer with up to a block of the file's next characters: from what was read ahead,
// or from the file, through the read-ahead store when the file has one. The count given, 0
// at the end of the file or -1 for a failed read, as one read would give.
long Next_Characters(Text_File_Record& File) {
  constexpr auto block = static_cast<std::size_t>(Text_File_Buffer_Length);
  if (File.Ahead_Size == 0) {
    const long count = Host::Read(File.FD, File.Buffer, block);
    if (count > 0) {
      const auto got = static_cast<std::uint64_t>(count);
      File.Unread = got < File.Unread ? File.Unread - got : 0;
    }
    return count;
  }
  if (File.Ahead_Start == File.Ahead_End) {
    if (File.Unread == 0) return 0;
    const long count = Host::Read(File.FD, File.Ahead.get(), File.Ahead_Size);
    if (count <= 0) return count;
    const auto got = static_cast<std::uint64_t>(count);
    File.Unread = got < File.Unread ? File.Unread - got : 0;
    File.Ahead_Start = 0;
    File.Ahead_End = static_cast<std::size_t>(count);
  }
  const std::size_t count = std::min(block, File.Ahead_End - File.Ahead_Start);
  std::memcpy(File.Buffer, File.Ahead.get() + File.Ahead_Start, count);
  File.Ahead_Start += count;
  return static_cast<long>(count);
}

// Reads the next block. A read error counts as the end of the file, and so does the
// character 26 of the target's text mode: the block ends before it and nothing after it is
// ever read.
void Read_Block(Text_File_Record& File) {
  long count = 0;
  if (!File.Text_Ended && (File.Unread > 0 || File.Ahead_Start < File.Ahead_End)) {
    count = Next_Characters(File);
    if (count > 0) {
      // The library looks for the character many at a time; a block is read for every
      // thousand characters of every dependency file of a build.
      const void* const text_end =
          std::memchr(File.Buffer, Text_End_Character, static_cast<std::size_t>(count));
      if (text_end != nullptr) {
        File.Text_Ended = true;
        count = static_cast<const char*>(text_end) - File.Buffer;
      }
    }
  }
  if (count <= 0) {
    File.End_Of_File_Reached = true;
    return;
  }
  File.Buffer_Len = static_cast<std::int32_t>(count);
  File.Cursor = 1;
  File.Next_CR = nullptr;
}

void Advance(Text_File_Record& File) {
  if (File.Cursor == File.Buffer_Len) {
    Read_Block(File);
  } else {
    ++File.Cursor;
  }
}

char Current_Char(const Text_File_Record& File) { return File.Buffer[File.Cursor - 1]; }

bool Is_Line_End(char C) { return C == CR || C == LF; }

// The first CR or LF of File's block from Start on, or End (the block's end) when there is
// none; each is looked for by the library many characters at a time. The CR found is kept
// until the scan passes it: a file without one, as compilers write them on most hosts, is
// then searched for a CR once a block rather than once a line.
const char* Find_Line_End(Text_File_Record& File, const char* Start, const char* End) {
  const void* const lf = std::memchr(Start, LF, static_cast<std::size_t>(End - Start));
  const char* const before = lf != nullptr ? static_cast<const char*>(lf) : End;
  if (File.Next_CR == nullptr || File.Next_CR < Start) {
    const void* const cr = std::memchr(Start, CR, static_cast<std::size_t>(End - Start));
    File.Next_CR = cr != nullptr ? static_cast<const char*>(cr) : End;
  }
  return std::min(File.Next_CR, before);
}

// Steps over the line end at the cursor: LF, CR, or CR followed by LF, even when the LF
// begins the next block.
void Skip_Line_End(Text_File_Record& File) {
  const char first = Current_Char(File);
  Advance(File);
  if (!File.End_Of_File_Reached && first == CR && Current_Char(File) == LF) Advance(File);
}

// The characters of the longest line end, CR LF.
constexpr std::ptrdiff_t Longest_Line_End = 2;

// Appends the line from the cursor to Line and steps over its line end, reading as many
// blocks as it runs through.
void Gather_Line(Text_File_Record& File, std::string& Line) {
  for (;;) {
    // Take the run of the buffer up to the next line end at once.
    const char* start = File.Buffer + (File.Cursor - 1);
    const char* end = File.Buffer + File.Buffer_Len;
    const char* stop = Find_Line_End(File, start, end);
    Line.append(start, stop);
    if (stop != end) {
      File.Cursor = static_cast<std::int32_t>(stop - File.Buffer) + 1;
      Skip_Line_End(File);
      return;
    }
    File.Cursor = File.Buffer_Len;
    Advance(File);
    if (File.End_Of_File_Reached) return;
  }
}

// False when File is null, after reporting Message through the project fail hook (which
// ends the run unless it was replaced).
bool Valid(Text_File File, std::string_view Message) {
  if (File != nullptr) return true;
  Osint::Project_Fail_Hook(Message, {}, {});
  return false;
}

constexpr std::string_view Invalid_Get_Line = "Get_Line attempted on an invalid Text_File";

// ---- Lookups ------------------------------------------------------------------------------

Name_Ref Lower_Case_Name(Name_Ref Name) {
  if (Name == Null_Name_Ref) return Name;
  std::string text = Namet::Text_Of(Name);
  for (char& c : text) c = Char_Tables::Fold_Lower(c);
  return Namet::Intern(text);
}

// Index in the case that the item list compares it in: lower case unless the first item
// of the list is case sensitive.
Name_Ref Index_For_Items(Name_Ref Index, Array_Item_Ref First_Item,
                         const Project_Tables& Tables) {
  if (First_Item == No_Array_Item) return Index;
  if (Tables.Array_Item_Table[First_Item].Index_Case_Sensitive) return Index;
  return Lower_Case_Name(Index);
}

bool Is_Usable_Name(Name_Ref Name) {
  return Name != Null_Name_Ref && !Namet::Text_Of(Name).empty();
}

bool Ends_With(std::string_view Text, std::string_view Suffix) {
  return Text.size() >= Suffix.size() && Text.substr(Text.size() - Suffix.size()) == Suffix;
}

std::string Folded_File_Name(std::string Text) {
  Osint::Fold_File_Name_Case(Text);
  return Text;
}

// Main without the project's Ada body suffix when it ends with it, else without its Ada
// spec suffix when it ends with that; Main itself otherwise.
Name_Ref Without_Ada_Suffix(Name_Ref Main, const Project_Record& Project) {
  const std::string main = Namet::Text_Of(Main);
  for (Name_Ref suffix : {Project.Naming.Ada_Body_Suffix, Project.Naming.Ada_Spec_Suffix}) {
    if (suffix == Null_Name_Ref) continue;
    const std::string text = Namet::Text_Of(suffix);
    if (Ends_With(main, text)) {
      return Namet::Intern(std::string_view(main).substr(0, main.size() - text.size()));
    }
  }
  return Main;
}

// The Executable value of the builder package, with the host's executable suffix added when
// it does not end with it already; none when there is no usable value.
Name_Ref Declared_Executable(Name_Ref Main, Project_Ref Project, bool Ada_Main,
                             Package_Ref Builder, const Project_Tables& Tables) {
  Project_Value exec = Find_Package_Value(Snames::Name_Executable, Main, 0, Builder, Tables);
  if (exec.Kind == Value_Kind::UNDEFINED && Ada_Main) {
    const Name_Ref stripped = Without_Ada_Suffix(Main, Tables.Project_Table[Project]);
    exec = Find_Package_Value(Snames::Name_Executable, stripped, 0, Builder, Tables);
  }
  if (exec.Kind != Value_Kind::SINGLE || !Is_Usable_Name(exec.Value)) return Null_Name_Ref;
  const std::string value = Namet::Text_Of(exec.Value);
  if (Ends_With(Folded_File_Name(value), Folded_File_Name(std::string(Host::Executable_Suffix)))) {
    return exec.Value;
  }
  return Namet::Intern(value + std::string(Host::Executable_Suffix));
}

// ---- Wrapped output -----------------------------------------------------------------------

// The number of characters that still fit before column Max_Length; at least one, so that
// every line makes progress whatever Max_Length is.
std::size_t Room_Before(int Max_Length) {
  const int room = Max_Length - Console_Out::Current_Column();
  return room > 0 ? static_cast<std::size_t>(room) : 1;
}

}  // namespace

// ---- Text files ---------------------------------------------------------------------------

Text_File Open_Text_File(std::string_view Name) {
  // The target cannot open a directory as a file: only regular files (or links to them)
  // are text files.
  std::uint64_t length = 0;
  const int fd = Host::Open_Regular_File(std::string(Name), length);
  if (fd < 0) return nullptr;
  std::unique_ptr<Text_File_Record> file;
  try {
    // Default-initialised: the block is filled before it is read.
    file = std::make_unique_for_overwrite<Text_File_Record>();
  } catch (const std::bad_alloc&) {
    Host::Close_File(fd);
    throw Types::Storage_Error("no storage for a text file");
  }
  file->FD = fd;
  file->Unread = length;
  if (length > static_cast<std::uint64_t>(Text_File_Buffer_Length)) {
    file->Ahead_Size = static_cast<std::size_t>(
        std::min<std::uint64_t>(length, Host::Read_Chunk));
    try {
      file->Ahead = std::make_unique_for_overwrite<char[]>(file->Ahead_Size);
    } catch (const std::bad_alloc&) {
      file->Ahead_Size = 0;  // read block by block
    }
  }
  Read_Block(*file);
  return file.release();
}

void Get_Line(Text_File File, std::span<char> Line, std::int32_t& Last) {
  Last = 0;
  if (!Valid(File, Invalid_Get_Line)) return;
  if (File->End_Of_File_Reached || Line.empty()) return;
  for (;;) {
    const char c = Current_Char(*File);
    if (Is_Line_End(c)) break;
    Line[static_cast<std::size_t>(Last)] = c;
    ++Last;
    Advance(*File);
    if (File->End_Of_File_Reached || static_cast<std::size_t>(Last) == Line.size()) return;
  }
  Skip_Line_End(*File);
}

bool Get_Whole_Line(Text_File File, std::string& Line) {
  std::string_view line;
  const bool got = Get_Line_View(File, Line, line);
  if (line.data() != Line.data()) Line.assign(line);  // not gathered in Line already
  return got;
}

bool Get_Line_View(Text_File File, std::string& Spill, std::string_view& Line) {
  Line = {};
  if (!Valid(File, Invalid_Get_Line)) return false;
  if (File->End_Of_File_Reached) return false;
  const char* start = File->Buffer + (File->Cursor - 1);
  const char* end = File->Buffer + File->Buffer_Len;
  const char* stop = Find_Line_End(*File, start, end);
  // Stepping over a line end among the last characters of the block may read the next
  // block over this one; such a line, and one that runs on into the next block, is
  // gathered in Spill.
  if (end - stop > Longest_Line_End) {
    File->Cursor = static_cast<std::int32_t>(stop - File->Buffer) + 1;
    Skip_Line_End(*File);
    Line = std::string_view(start, static_cast<std::size_t>(stop - start));
    return true;
  }
  Spill.clear();
  Gather_Line(*File, Spill);
  Line = Spill;
  return true;
}

bool End_Of_File(Text_File File) {
  if (!Valid(File, "End_Of_File attempted on an invalid Text_File")) return true;
  return File->End_Of_File_Reached;
}

void Close(Text_File& File) {
  if (!Valid(File, "Close attempted on an invalid Text_File")) return;
  Host::Close_File(File->FD);
  delete File;
  File = nullptr;
}

bool Text_File_Is_Open(Text_File File) { return File != nullptr; }

// ---- Value lookups ------------------------------------------------------------------------

Project_Value Find_Variable_Value(Name_Ref Name, Variable_Ref First,
                                  const Project_Tables& Tables) {
  for (Variable_Ref v = First; v != No_Variable; v = Tables.Variable_Table[v].Next) {
    if (Tables.Variable_Table[v].Name == Name) return Tables.Variable_Table[v].Value;
  }
  return Undefined_Value;
}

Package_Ref Find_Package(Name_Ref Name, Package_Ref First, const Project_Tables& Tables) {
  for (Package_Ref p = First; p != No_Package; p = Tables.Package_Table[p].Next) {
    const Name_Ref name = Tables.Package_Table[p].Name;
    if (name != Null_Name_Ref && name == Name) return p;
  }
  return No_Package;
}

Array_Item_Ref Find_Array_Items(Name_Ref Name, Array_Ref First, const Project_Tables& Tables) {
  for (Array_Ref a = First; a != No_Array; a = Tables.Array_Table[a].Next) {
    if (Tables.Array_Table[a].Name == Name) return Tables.Array_Table[a].First_Item;
  }
  return No_Array_Item;
}

Project_Value Find_Item_Value(Name_Ref Index, std::int32_t Src_Index, Array_Item_Ref First_Item,
                              const Project_Tables& Tables) {
  const Name_Ref index = Index_For_Items(Index, First_Item, Tables);
  for (Array_Item_Ref i = First_Item; i != No_Array_Item; i = Tables.Array_Item_Table[i].Next) {
    const Array_Item& item = Tables.Array_Item_Table[i];
    if (item.Index_Name == index && item.Index == Src_Index) return item.Value;
  }
  return Undefined_Value;
}

Project_Value Find_Package_Value(Name_Ref Name, Name_Ref Index, std::int32_t Src_Index,
                                 Package_Ref Package, const Project_Tables& Tables) {
  if (Package == No_Package) return Undefined_Value;
  const Declaration_Lists& decl = Tables.Package_Table[Package].Decl;
  const Project_Value element =
      Find_Item_Value(Index, Src_Index, Find_Array_Items(Name, decl.Arrays, Tables), Tables);
  if (element.Kind != Value_Kind::UNDEFINED) return element;
  return Find_Variable_Value(Name, decl.Attributes, Tables);
}

Name_Ref Main_Executable_Name(Name_Ref Main, Project_Ref Project, bool Ada_Main,
                              const Project_Tables& Tables) {
  Types::Internal_Check(Project != No_Project, "executable name of a main without a project");
  const Package_Ref builder =
      Find_Package(Snames::Name_Builder, Tables.Project_Table[Project].Decl.Packages, Tables);
  if (builder != No_Package) {
    const Name_Ref declared = Declared_Executable(Main, Project, Ada_Main, builder, Tables);
    if (declared != Null_Name_Ref) return declared;
  }
  const Name_Ref base = Ada_Main ? Without_Ada_Suffix(Main, Tables.Project_Table[Project])
                                 : Osint::Without_Suffix(Main);
  if (builder != No_Package) {
    const Project_Value suffix = Find_Variable_Value(
        Snames::Name_Executable_Suffix, Tables.Package_Table[builder].Decl.Attributes, Tables);
    if (suffix.Kind == Value_Kind::SINGLE && !suffix.Default && suffix.Value != Null_Name_Ref) {
      return Namet::Intern(Namet::Text_Of(base) + Namet::Text_Of(suffix.Value));
    }
  }
  return Osint::With_Executable_Suffix(base);
}

// ---- Operations that no build calls -------------------------------------------------------

Name_Ref Find_Item_Name(Name_Ref Index, Array_Item_Ref First_Item, const Project_Tables& Tables) {
  const Name_Ref index = Index_For_Items(Index, First_Item, Tables);
  for (Array_Item_Ref i = First_Item; i != No_Array_Item; i = Tables.Array_Item_Table[i].Next) {
    const Array_Item& item = Tables.Array_Item_Table[i];
    if (item.Index_Name != index) continue;
    if (item.Value.Kind == Value_Kind::SINGLE && Is_Usable_Name(item.Value.Value)) {
      return item.Value.Value;
    }
    return Null_Name_Ref;
  }
  return Null_Name_Ref;
}

Name_Ref Find_Package_Item_Name(Name_Ref Index, Name_Ref Name, Array_Ref First_Array,
                                const Project_Tables& Tables) {
  return Find_Item_Name(Index, Find_Array_Items(Name, First_Array, Tables), Tables);
}

std::string Value_Or_Default(const Project_Value& Value, std::string_view Default) {
  if (Value.Kind == Value_Kind::SINGLE && !Value.Default && Value.Value != Null_Name_Ref) {
    return Namet::Text_Of(Value.Value);
  }
  return std::string(Default);
}

void Write_Wrapped(std::string_view Text, int Max_Length, char Separator) {
  if (Console_Out::Current_Column() >= Max_Length) Console_Out::End_Line();
  while (Text.size() > Room_Before(Max_Length)) {
    const std::string_view part = Text.substr(0, Room_Before(Max_Length));
    const std::size_t last_separator = part.rfind(Separator);
    const std::size_t line_length =
        last_separator == std::string_view::npos ? part.size() : last_separator + 1;
    Console_Out::Put_Text_Line(Text.substr(0, line_length));
    Text.remove_prefix(line_length);
  }
  Console_Out::Put_Text(Text);
}

}  // namespace Prj::Util
