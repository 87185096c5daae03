#include "project/reader/sinput.hpp"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/options.hpp"
#include "core/tree_io.hpp"
#include "core/wide_char_io.hpp"

namespace Sinput {

Table::Instance<Source_File_Entry> Source_File("Source_File", 1, Source_File_Initial_Length,
                                               Source_File_Growth_Percent);

namespace {

using Char_Tables::CR;
using Char_Tables::FF;
using Char_Tables::HT;
using Char_Tables::LF;
using Char_Tables::VT;

// The texts of the internal failures: the unit and a fixed line number each, whatever line
// of this file raises them.
constexpr const char* No_File_Failure = "sinput:404";
constexpr const char* Line_Starts_Storage_Failure = "sinput:156";
constexpr const char* Logical_Lines_Storage_Failure = "sinput:171";

// The built-in pseudo-file: blanks, its end-of-file character at the last position, and the
// guard characters behind it.
constexpr std::int32_t Internal_Length = Internal_Source_Last - Internal_Source_First + 1;
const std::array<char, Internal_Length + Guard_Chars> Internal_Buffer = [] {
  std::array<char, Internal_Length + Guard_Chars> chars{};
  chars.fill(' ');
  for (std::int32_t i = Internal_Length - 1; i < Internal_Length + Guard_Chars; ++i) {
    chars[i] = End_Of_File_Char;
  }
  return chars;
}();

// Entry k leads to the last file registered whose slice holds position k x Chunk_Size. It
// grows with the position space in use; chunks beyond it read as no file.
std::vector<Source_Index> Chunk_Index;

// The last column computed: Column_Memo_Column is the column of Column_Memo_At in
// Column_Memo_File.
Source_Index Column_Memo_File = No_Source;
Text_Position Column_Memo_At = 0;
Column_Number Column_Memo_Column = 1;

// The file found by the last lookup; the empty range 1 .. 0 matches no position.
Text_Position Cache_First = 1;
Text_Position Cache_Last = 0;
Source_Index Cache_File = No_Source;

Source_File_Entry& Entry(Source_Index File) {
  Types::Internal_Check(File >= 1 && File <= Source_File.Last_Index(),
                        "source file index outside the table");
  return Source_File[File];
}

// The line tables keep line n at element n - 1.
Text_Position& Line_Start(Source_File_Entry& E, Line_Number Line) { return E.Line_Starts[Line - 1]; }

void Check_Line(const Source_File_Entry& E, Line_Number Line) {
  Types::Internal_Check(Line >= 1 && Line <= E.Line_Total, "line number outside its file");
}

// The last recorded line whose start is not after P (P biased already): a binary search
// over the line starts.
Line_Number Search_Line(Source_File_Entry& E, Text_Position P) {
  Line_Number low = 1;
  Line_Number high = E.Line_Total;
  while (true) {
    const Line_Number mid = low + (high - low) / 2;
    if (P < Line_Start(E, mid)) {
      if (mid == low) return low;  // before the first line start: only a biased position
      high = mid - 1;
    } else if (mid == high || P < Line_Start(E, mid + 1)) {
      return mid;
    } else {
      low = mid + 1;
    }
  }
}

// Steps over a multi-byte character of the encoding in force that stands for a line end.
Text_Position Step_Over_Encoded(Text_Position P);

// Record_Line_Start for File, whose entry is E.
void Record_Line_Start_Of(Source_Index File, Source_File_Entry& E, Text_Position P);

template <typename T>
[[nodiscard]] bool Reallocate_Array(T*& Array, std::int32_t Capacity) {
  const std::size_t bytes = static_cast<std::size_t>(Capacity > 0 ? Capacity : 1) * sizeof(T);
  T* moved = static_cast<T*>(std::realloc(Array, bytes));
  if (moved == nullptr) return false;
  Array = moved;
  return true;
}

// Reallocates the storage behind both line tables of E at Room entries.
void Reallocate_Line_Storage(Source_File_Entry& E, std::int32_t Room) {
  if (!Reallocate_Array(E.Line_Starts, Room)) {
    throw Types::Storage_Error(Line_Starts_Storage_Failure);
  }
  if (E.Logical_Lines != nullptr && !Reallocate_Array(E.Logical_Lines, Room)) {
    throw Types::Storage_Error(Logical_Lines_Storage_Failure);
  }
  E.Line_Room = Room;
}

void Put_Location(Text_Position P, std::string& Out, const char* Before_Site,
                  const char* After_Site);

}  // namespace

// ---- Positions to files, lines and columns ----

Source_Index File_At(Text_Position P) {
  if (P >= Cache_First && P <= Cache_Last) return Cache_File;
  if (P >= 0) {
    const std::size_t chunk = static_cast<std::size_t>(P / Chunk_Size);
    Source_Index file = chunk < Chunk_Index.size() ? Chunk_Index[chunk] : No_Source;
    if (file < 1) file = 1;
    for (; file <= Source_File.Last_Index(); ++file) {
      const Source_File_Entry& e = Source_File[file];
      if (e.First_Position <= P && P <= e.Last_Position) {
        Cache_First = e.First_Position;
        Cache_Last = e.Last_Position;
        Cache_File = file;
        return file;
      }
    }
  }
  throw Types::Program_Error(No_File_Failure);
}

Line_Number Raw_Line_At(Text_Position P) {
  if (P <= 0) return 1;
  Source_File_Entry& e = Entry(File_At(P));
  return Search_Line(e, P + e.Position_Bias);
}

Line_Number Line_Number_At(Text_Position P) {
  const Line_Number line = Raw_Line_At(P);
  if (P <= 0) return line;
  return Mapped_Line(line, File_At(P));
}

Text_Position Start_Of_Line_At(Text_Position P) {
  const Source_File_Entry& e = Entry(File_At(P));
  const char* text = e.Characters - e.First_Position;
  Text_Position start = P;
  while (start > e.First_Position && text[start - 1] != CR && text[start - 1] != LF) --start;
  return start;
}

Column_Number Column_At(Text_Position P) {
  if (P <= 0) return 1;
  const Source_Index file = File_At(P);
  const Source_Text text = Text_Of(file);
  const auto step = [](Column_Number Column, char C) {
    return C == HT ? (Column - 1) / Tab_Width * Tab_Width + Tab_Width + 1 : Column + 1;
  };
  // Columns are mostly asked for in the order of the positions (a message after another on
  // a long line), so the count goes on from the last answer while it lies on P's line
  // before P; counting from the start of the line each time made many messages on one
  // long line take time growing with their number times the line's length. Either way a
  // call reads at most two lines.
  if (file == Column_Memo_File && Column_Memo_At <= P) {
    Column_Number column = Column_Memo_Column;
    Text_Position q = Column_Memo_At;
    while (q < P && text[q] != CR && text[q] != LF) column = step(column, text[q++]);
    if (q == P) {
      Column_Memo_At = P;
      Column_Memo_Column = column;
      return column;
    }
  }
  Column_Number column = 1;
  for (Text_Position q = Start_Of_Line_At(P); q < P; ++q) column = step(column, text[q]);
  Column_Memo_File = file;
  Column_Memo_At = P;
  Column_Memo_Column = column;
  return column;
}

Text_Position Position_Of_Line(Line_Number Line, Source_Index File) {
  Source_File_Entry& e = Entry(File);
  Check_Line(e, Line);
  return Line_Start(e, Line);
}

Line_Number Mapped_Line(Line_Number Line, Source_Index File) {
  Source_File_Entry& e = Entry(File);
  if (e.Mapping_Count == 0) return Line;
  Check_Line(e, Line);
  return e.Logical_Lines[Line - 1];
}

// ---- Fields of a loaded file ----

Source_Text Text_Of(Source_Index File) {
  if (File == Internal_Source) {
    return Source_Text{Internal_Buffer.data(), Internal_Source_First, Internal_Source_Last};
  }
  const Source_File_Entry& e = Entry(File);
  return Source_Text{e.Characters, e.First_Position, e.Last_Position};
}

Text_Position First_Position_Of(Source_Index File) {
  return File == Internal_Source ? Internal_Source_First : Entry(File).First_Position;
}

Text_Position Last_Position_Of(Source_Index File) {
  return File == Internal_Source ? Internal_Source_Last : Entry(File).Last_Position;
}

Namet::Name_Ref Base_Name_Of(Source_Index File) { return Entry(File).Base_Name; }
Namet::Name_Ref Message_Name_Of(Source_Index File) { return Entry(File).Message_Name; }
Namet::Name_Ref Location_Name_Of(Source_Index File) { return Entry(File).Location_Name; }
Namet::Name_Ref Base_Path_Of(Source_Index File) { return Entry(File).Base_Path; }
Namet::Name_Ref Listing_Path_Of(Source_Index File) { return Entry(File).Listing_Path; }
Namet::Name_Ref Message_Path_Of(Source_Index File) { return Entry(File).Message_Path; }
Source_File_Kind Kind_Of(Source_Index File) {
  return static_cast<Source_File_Kind>(Entry(File).Kind_Code);
}
Name_Casing::Letter_Casing Word_Case_Of(Source_Index File) { return Entry(File).Word_Case; }
Name_Casing::Letter_Casing Name_Case_Of(Source_Index File) { return Entry(File).Name_Case; }
Text_Position Instance_Site_Of(Source_Index File) { return Entry(File).Instance_Site; }
Source_Index Template_File_Of(Source_Index File) { return Entry(File).Template_File; }
Types::File_Stamp Stamp_Of(Source_Index File) { return Entry(File).Stamp; }
std::uint32_t Check_Sum_Of(Source_Index File) { return Entry(File).Check_Sum; }
std::int32_t Position_Bias_Of(Source_Index File) { return Entry(File).Position_Bias; }
bool Spare_Flag_1_Of(Source_Index File) { return Entry(File).Spare_Flag_1; }
bool Spare_Flag_2_Of(Source_Index File) { return Entry(File).Spare_Flag_2; }
std::int32_t Mapping_Count_Of(Source_Index File) { return Entry(File).Mapping_Count; }
std::int32_t Mapping_Start_Line_Of(Source_Index File) { return Entry(File).Mapping_Start_Line; }
Line_Number Line_Count(Source_Index File) { return Entry(File).Line_Total; }
Line_Number Line_Total_Of(Source_Index File) { return Entry(File).Line_Total; }
std::int32_t Line_Capacity_Of(Source_Index File) { return Entry(File).Line_Capacity; }
Source_Index File_Count() { return Source_File.Last_Index(); }

void Set_Word_Case(Source_Index File, Name_Casing::Letter_Casing Casing) {
  Entry(File).Word_Case = Casing;
}
void Set_Name_Case(Source_Index File, Name_Casing::Letter_Casing Casing) {
  Entry(File).Name_Case = Casing;
}
void Set_Spare_Flag_2(Source_Index File, bool Value) { Entry(File).Spare_Flag_2 = Value; }

// ---- Line ends ----

Terminator_Step Pass_Line_Terminator(Text_Position P) {
  const Source_Text& text = Current_Text;
  Text_Position next;
  switch (text[P]) {
    case CR:
      next = text[P + 1] == LF ? P + 2 : P + 1;
      break;
    case LF:
      next = P + 1;
      break;
    case VT:
    case FF:
      return Terminator_Step{P + 1, false};
    default:
      next = Step_Over_Encoded(P);
      break;
  }
  // Only the end-of-file character that the loader appended ends the line table: one that
  // the file itself holds at the start of a line is that line's first character, and the
  // lines after it must keep their numbers. A rescan of text already scanned passes line
  // ends whose starts are known.
  Source_File_Entry& e = Entry(Current_File);
  if (next < e.Last_Position && next > Line_Start(e, e.Line_Total)) {
    // Most lines find room behind the last one recorded and no line mapping to follow.
    if (e.Line_Total < e.Line_Room && e.Logical_Lines == nullptr) {
      ++e.Line_Total;
      Line_Start(e, e.Line_Total) = next;
    } else {
      Record_Line_Start_Of(Current_File, e, next);
    }
  }
  return Terminator_Step{next, true};
}

// ---- Building blocks of the loader ----

Source_Index New_File_Slot() {
  // The table holds its initial length from the first load on; only later lengthenings
  // are growths (and traced as such).
  if (Source_File.Length() == 0) Source_File.Reset();
  const Source_Index previous = Source_File.Last_Index();
  const Text_Position first = previous == 0 ? 0 : Source_File[previous].Last_Position + 1;
  Source_File_Entry e{};
  e.Base_Name = e.Message_Name = e.Location_Name = Namet::Null_Name_Ref;
  e.Base_Path = e.Listing_Path = e.Message_Path = Namet::Null_Name_Ref;
  e.Kind_Code = static_cast<std::uint8_t>(Source_File_Kind::CONFIG);
  e.First_Position = first;
  e.Last_Position = first;
  e.Stamp = Types::Blank_Stamp;
  e.Line_Total = 1;
  e.Word_Case = e.Name_Case = Name_Casing::Letter_Casing::UNKNOWN;
  e.Instance_Site = No_Location;
  e.Template_File = No_Source;
  Source_File.Push(e);
  return Source_File.Last_Index();
}

void Initialize() {
  while (Source_File.Last_Index() >= Source_File.First()) Drop_Last_File();
  // Without storage, so that the first load starts the table at its initial length again.
  Source_File.Dispose();
  std::vector<Source_Index>().swap(Chunk_Index);
  Column_Memo_File = No_Source;
  Column_Memo_At = 0;
  Column_Memo_Column = 1;
  Cache_First = 1;
  Cache_Last = 0;
  Cache_File = No_Source;
  Current_File = No_Source;
  Current_Text = Source_Text{};
}

void Drop_Last_File() {
  const Source_Index dropped = Source_File.Last_Index();
  Source_File_Entry& e = Entry(dropped);
  // An instance shares its template's text and line tables; the template frees them.
  if (e.Instance_Site == No_Location) {
    std::free(e.Characters);
    std::free(e.Line_Starts);
    std::free(e.Logical_Lines);
  }
  Source_File.Retreat();
  // The next file takes the same index and starts at the same position with another
  // length: a lookup remembered for the dropped one would lead past the new file's text.
  // (The chunk index needs nothing: the next file registers its chunks again.)
  if (Cache_File == dropped) {
    Cache_First = 1;
    Cache_Last = 0;
    Cache_File = No_Source;
  }
  if (Column_Memo_File == dropped) Column_Memo_File = No_Source;
}

void Record_Line_Start(Source_Index File, Text_Position P) {
  Record_Line_Start_Of(File, Entry(File), P);
}

namespace {

void Record_Line_Start_Of(Source_Index File, Source_File_Entry& E, Text_Position P) {
  if (E.Line_Total >= E.Line_Capacity) {
    const std::int64_t doubled = std::int64_t{2} * E.Line_Total;
    const std::int32_t capacity =
        doubled > INT32_MAX ? INT32_MAX : static_cast<std::int32_t>(doubled);
    if (Debug_Switches::Flag('d')) {
      Console_Out::Put_Text("--> Reallocating lines table, size = ");
      Console_Out::Put_Integer(capacity);
      Console_Out::End_Line();
    }
    Resize_Line_Tables(File, capacity);
  }
  if (E.Line_Total >= E.Line_Room) {
    const std::int64_t doubled = std::max<std::int64_t>(std::int64_t{2} * E.Line_Room, 1);
    Reallocate_Line_Storage(
        E, static_cast<std::int32_t>(std::min<std::int64_t>(doubled, E.Line_Capacity)));
  }
  ++E.Line_Total;
  Line_Start(E, E.Line_Total) = P;
  if (E.Logical_Lines != nullptr) {
    E.Logical_Lines[E.Line_Total - 1] = E.Logical_Lines[E.Line_Total - 2] + 1;
  }
}

}  // namespace

void Resize_Line_Tables(Source_Index File, std::int32_t Capacity) {
  Source_File_Entry& e = Entry(File);
  if (e.Line_Total > Capacity) e.Line_Total = Capacity;
  // The storage already there serves as long as it fits the new capacity; a new table gets
  // its first room.
  std::int32_t room = e.Line_Starts == nullptr ? Initial_Line_Room : e.Line_Room;
  room = std::min(std::max(room, e.Line_Total), Capacity);
  if (e.Line_Starts == nullptr || room != e.Line_Room) Reallocate_Line_Storage(e, room);
  e.Line_Capacity = Capacity;
}

void Register_Chunks(Source_Index File) {
  const Source_File_Entry& e = Entry(File);
  const std::int64_t first_chunk = (std::int64_t{e.First_Position} + Chunk_Size - 1) / Chunk_Size;
  const std::int64_t last_chunk = e.Last_Position / Chunk_Size;
  if (last_chunk >= static_cast<std::int64_t>(Chunk_Index.size())) {
    Chunk_Index.resize(static_cast<std::size_t>(last_chunk) + 1, No_Source);
  }
  for (std::int64_t k = first_chunk; k <= last_chunk; ++k) {
    Chunk_Index[static_cast<std::size_t>(k)] = File;
  }
}

// ---- Services without a caller in a build ----

void Print_Location(Text_Position P) {
  std::string text;
  Put_Location(P, text, " [", "]");
  Console_Out::Put_Text(text);
}

void Build_Location_String(Text_Position P) {
  std::string text;
  Put_Location(P, text, " instantiated at ", "");
  Namet::Name_Work_Buffer.Set(text);
}

void Write_Time_Stamp(Source_Index File) {
  std::string stamp = Types::Stamp_Text(Entry(File).Stamp);
  // A stamp that starts with '9' is an old one of twelve characters with a two-digit year.
  if (stamp[0] == '9') stamp = "19" + stamp.substr(0, 12);
  Console_Out::Put_Text(stamp.substr(0, 4));
  Console_Out::Put_Char('-');
  Console_Out::Put_Text(stamp.substr(4, 2));
  Console_Out::Put_Char('-');
  Console_Out::Put_Text(stamp.substr(6, 2));
  Console_Out::Put_Char(' ');
  Console_Out::Put_Text(stamp.substr(8, 2));
  Console_Out::Put_Char(':');
  Console_Out::Put_Text(stamp.substr(10, 2));
  Console_Out::Put_Char(':');
  Console_Out::Put_Text(stamp.substr(12, 2));
}

std::int32_t Source_Offset(Text_Position P) { return P - First_Position_Of(File_At(P)); }

Text_Position Top_Level_Location(Text_Position P) {
  while (true) {
    const Text_Position site = Instance_Site_Of(File_At(P));
    if (site == No_Location) return P;
    P = site;
  }
}

std::int32_t Instantiation_Depth(Text_Position P) {
  std::int32_t depth = 0;
  for (Text_Position site = Instance_Site_Of(File_At(P)); site != No_Location;
       site = Instance_Site_Of(File_At(site))) {
    ++depth;
  }
  return depth;
}

Text_Position Start_Of_Previous_Line(Text_Position P) {
  const Source_Index file = File_At(P);
  const Source_Text text = Text_Of(file);
  const Text_Position start = Start_Of_Line_At(P);
  if (start == First_Position_Of(file)) return start;
  Text_Position end = start - 1;  // the terminator of the previous line
  if (text[end] == LF && end > First_Position_Of(file) && text[end - 1] == CR) --end;
  return Start_Of_Line_At(end);
}

void Trim_Line_Tables(Source_Index File) { Resize_Line_Tables(File, Entry(File).Line_Total); }

void Register_Line_Mapping(Source_Index File, Line_Number Line, Line_Number Mapped,
                           Namet::Name_Ref Name) {
  Source_File_Entry& e = Entry(File);
  Check_Line(e, Line);
  if (e.Logical_Lines == nullptr) {
    if (!Reallocate_Array(e.Logical_Lines, e.Line_Room)) {
      throw Types::Storage_Error(Logical_Lines_Storage_Failure);
    }
    for (Line_Number l = 1; l <= e.Line_Total; ++l) e.Logical_Lines[l - 1] = l;
    e.Mapping_Start_Line = Line;
  }
  ++e.Mapping_Count;
  e.Message_Name = Name;
  e.Location_Name = Name;
  for (Line_Number l = Line; l <= e.Line_Total; ++l) e.Logical_Lines[l - 1] = Mapped + (l - Line);
}

namespace {

Text_Position Step_Over_Encoded(Text_Position P) {
  const Source_File_Entry& e = Entry(Current_File);
  const std::string_view text(e.Characters,
                              static_cast<std::size_t>(e.Last_Position - e.First_Position + 1));
  return Wide_Char_IO::Decode_In_Source(text, P, e.First_Position).Next_Position;
}

void Put_Location(Text_Position P, std::string& Out, const char* Before_Site,
                  const char* After_Site) {
  if (P == No_Location) {
    Out += "<no location>";
    return;
  }
  if (P < No_Location) {
    Out += "<standard location>";
    return;
  }
  const Source_Index file = File_At(P);
  Out += Namet::Text_Of(Location_Name_Of(file));
  Out += ':';
  Out += std::to_string(Line_Number_At(P));
  Out += ':';
  Out += std::to_string(Column_At(P));
  const Text_Position site = Instance_Site_Of(file);
  if (site != No_Location) {
    Out += Before_Site;
    Put_Location(site, Out, Before_Site, After_Site);
    Out += After_Site;
  }
}

}  // namespace

// ---- Tree files ----

namespace {

[[noreturn]] void Refuse_Tree(const char* What) {
  throw Tree_IO::Tree_Format_Error(std::string("source files: ") + What);
}

std::int32_t Text_Length(const Source_File_Entry& E) {
  return E.Last_Position - E.First_Position + 1;
}

// Reads a block of Count elements into fresh storage of Count + Extra elements, growing it
// as the bytes arrive, so that a stream claiming more than it holds costs no more memory
// than it holds.
template <typename T>
T* Read_Grown_Array(std::int32_t Count, std::int32_t Extra) {
  constexpr std::int64_t First_Step = 4096;
  const std::int64_t bytes = std::int64_t{Count} * static_cast<std::int64_t>(sizeof(T));
  if (bytes > INT32_MAX) Refuse_Tree("a table too long for its block");
  Tree_IO::Begin_Get_Block(static_cast<std::int32_t>(bytes));
  T* array = nullptr;
  std::int64_t loaded = 0;
  try {
    do {
      const std::int64_t step =
          std::min<std::int64_t>(Count - loaded, std::max(loaded, First_Step));
      const std::int64_t room = loaded + step == Count ? Count + Extra : loaded + step;
      if (!Reallocate_Array(array, static_cast<std::int32_t>(room))) {
        throw Types::Storage_Error(Line_Starts_Storage_Failure);
      }
      Tree_IO::Get_Block_Part(array + loaded, static_cast<std::int32_t>(step * sizeof(T)));
      loaded += step;
    } while (loaded < Count);
  } catch (...) {
    std::free(array);
    throw;
  }
  return array;
}

// The fields that every restored entry must hold: its slice right after the previous
// file's, its line count within its text, Boolean and casing fields that their types can
// hold, and line mappings only with a logical-line table.
void Check_Restored_Entry(Source_Index File) {
  const Source_File_Entry& e = Source_File[File];
  const Text_Position first = File == 1 ? 0 : Source_File[File - 1].Last_Position + 1;
  if (e.First_Position != first || e.Last_Position < e.First_Position ||
      e.Last_Position > INT32_MAX - Guard_Chars) {
    Refuse_Tree("a file's slice does not follow the previous file's");
  }
  if (e.Line_Total < 1 || e.Line_Total > Text_Length(e)) {
    Refuse_Tree("a file with more lines than characters, or none");
  }
  Tree_IO::Check_Flag_Byte(&e.Spare_Flag_1);
  Tree_IO::Check_Flag_Byte(&e.Spare_Flag_2);
  constexpr auto Last_Casing = static_cast<std::uint8_t>(Name_Casing::Letter_Casing::UNKNOWN);
  if (static_cast<std::uint8_t>(e.Word_Case) > Last_Casing ||
      static_cast<std::uint8_t>(e.Name_Case) > Last_Casing) {
    Refuse_Tree("a file's casing of no kind");
  }
}

// An instance takes its template's text and tables: the template is an earlier file with
// a text of the same length and at least the instance's lines.
void Share_Template(Source_Index File) {
  Source_File_Entry& e = Source_File[File];
  if (e.Template_File < 1 || e.Template_File >= File) Refuse_Tree("an instance of no earlier file");
  const Source_File_Entry& t = Source_File[e.Template_File];
  if (Text_Length(t) != Text_Length(e) || e.Line_Total > t.Line_Total ||
      (e.Mapping_Count != 0 && t.Logical_Lines == nullptr)) {
    Refuse_Tree("an instance that does not match its template");
  }
  e.Characters = t.Characters;
  e.Line_Starts = t.Line_Starts;
  e.Logical_Lines = t.Logical_Lines;
  e.Line_Capacity = t.Line_Capacity;
  e.Line_Room = t.Line_Room;
}

// A file's own line tables and text, as Write_File_Data wrote them; the line tables get
// exactly Line_Total entries, the text its guard characters again.
void Read_File_Data(Source_Index File) {
  Source_File_Entry& e = Source_File[File];
  const bool has_logical_lines = Tree_IO::Get_Flag();
  if (e.Mapping_Count != 0 && !has_logical_lines) Refuse_Tree("line mappings without their table");
  e.Line_Capacity = e.Line_Total;
  e.Line_Room = e.Line_Total;
  e.Line_Starts = Read_Grown_Array<Text_Position>(e.Line_Total, 0);
  Text_Position previous = e.First_Position - 1;
  for (Line_Number l = 1; l <= e.Line_Total; ++l) {
    const Text_Position start = e.Line_Starts[l - 1];
    if (start <= previous || start > e.Last_Position) Refuse_Tree("a line start outside its file");
    previous = start;
  }
  if (has_logical_lines) e.Logical_Lines = Read_Grown_Array<std::int32_t>(e.Line_Total, 0);
  e.Characters = Read_Grown_Array<char>(Text_Length(e), Guard_Chars);
  if (e.Characters[Text_Length(e) - 1] != End_Of_File_Char) {
    Refuse_Tree("a text that does not end with the end-of-file character");
  }
  for (int k = 1; k <= Guard_Chars; ++k) e.Characters[Text_Length(e) - 1 + k] = End_Of_File_Char;
}

void Write_File_Data(const Source_File_Entry& E) {
  Tree_IO::Put_Flag(E.Logical_Lines != nullptr);
  Tree_IO::Put_Block(E.Line_Starts,
                     E.Line_Total * static_cast<std::int32_t>(sizeof(Text_Position)));
  if (E.Logical_Lines != nullptr) {
    Tree_IO::Put_Block(E.Logical_Lines,
                       E.Line_Total * static_cast<std::int32_t>(sizeof(std::int32_t)));
  }
  Tree_IO::Put_Block(E.Characters, Text_Length(E));
}

void Read_Tree() {
  Source_File.Load_From_Tree();
  // The storage addresses saved with the entries belong to another run: none of them is
  // kept, so that a failure below frees only what this read allocated.
  for (Source_Index k = 1; k <= Source_File.Last_Index(); ++k) {
    Source_File_Entry& e = Source_File[k];
    e.Characters = nullptr;
    e.Line_Starts = nullptr;
    e.Logical_Lines = nullptr;
  }
  for (Source_Index k = 1; k <= Source_File.Last_Index(); ++k) {
    Check_Restored_Entry(k);
    if (Source_File[k].Instance_Site == No_Location) {
      Read_File_Data(k);
    } else {
      Share_Template(k);
    }
    Register_Chunks(k);
  }
}

}  // namespace

void Tree_Write() {
  // The entries as Store_In_Tree writes a table, but without the storage addresses, which
  // mean nothing to another run, and with the line capacity a read gives back: the same
  // state then always gives the same stream.
  std::vector<Source_File_Entry> entries;
  for (Source_Index k = 1; k <= Source_File.Last_Index(); ++k) {
    Source_File_Entry e = Source_File[k];
    e.Characters = nullptr;
    e.Line_Starts = nullptr;
    e.Logical_Lines = nullptr;
    e.Line_Capacity = e.Line_Total;
    e.Line_Room = e.Line_Total;
    entries.push_back(e);
  }
  Tree_IO::Put_Word(Source_File.Last_Index());
  Tree_IO::Put_Block(entries.data(),
                     static_cast<std::int32_t>(entries.size() * sizeof(Source_File_Entry)));
  for (Source_Index k = 1; k <= Source_File.Last_Index(); ++k) {
    const Source_File_Entry& e = Source_File[k];
    if (e.Instance_Site == No_Location) Write_File_Data(e);
  }
}

void Tree_Read() {
  Initialize();
  try {
    Read_Tree();
  } catch (...) {
    Initialize();
    throw;
  }
}

}  // namespace Sinput
