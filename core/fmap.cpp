/*
 * Holds each mapping entry as one row at the same index of two tables and finds that row through
 * two hash indexes, one keyed by unit and one by file. Loading empties all four, parses the whole
 * text into a list, and moves the list into the tables once it has proved well formed. Appending
 * writes the rows past a high-water mark and then raises the mark, which is what tells written
 * rows from new ones. The forbidden marks sit in a third hash table, which loading leaves alone.
 * Init_At_Start clears this shared state and hooks the path lookup into Osint.
 */
#include "core/fmap.hpp"

#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/used_buckets.hpp"

namespace Fmap {

namespace {

constexpr std::int32_t Mapping_Initial_Length = 1000;
constexpr std::int32_t Mapping_Growth_Percent = 1000;

// A chained hash table from names to V over Hash_Bucket_Count buckets; Absent is the value
// of a name without an element. A reset (one at every start) empties the buckets used since
// the last one.
template <typename V, V Absent>
class Name_Table {
 public:
  void Set(Name_Ref Key, V Value) {
    std::vector<std::pair<Name_Ref, V>>& chain = Chain(Key);
    for (auto& element : chain) {
      if (element.first == Key) {
        element.second = Value;
        return;
      }
    }
    // Reset reaches the chains through used_, so a bucket has to be noted when it gains an
    // element; otherwise the element would outlive the reset.
    used_.Note(static_cast<std::size_t>(Bucket_Of(Key)));
    chain.emplace_back(Key, Value);
  }
  V Get(Name_Ref Key) const {
    for (const auto& element : buckets_[static_cast<std::size_t>(Bucket_Of(Key))]) {
      if (element.first == Key) return element.second;
    }
    return Absent;
  }
  void Reset() {
    used_.Empty_Each([this](std::size_t Bucket) {
      // Swapping with a temporary gives the chain's memory back, which clear() would keep.
      std::vector<std::pair<Name_Ref, V>>().swap(buckets_[Bucket]);
    });
  }

 private:
  std::vector<std::pair<Name_Ref, V>>& Chain(Name_Ref Key) {
    return buckets_[static_cast<std::size_t>(Bucket_Of(Key))];
  }
  std::array<std::vector<std::pair<Name_Ref, V>>, Hash_Bucket_Count> buckets_;
  Used_Buckets::Set used_{Hash_Bucket_Count};
};

Name_Table<std::int32_t, No_Entry> Unit_Entries;
Name_Table<std::int32_t, No_Entry> File_Entries;
Name_Table<bool, false> Forbidden;

// Index of the last row that the mapping file already holds. No_Entry is -1, one below the first
// index, so Last_From_File + 1 is the first unwritten row whether or not anything was loaded.
std::int32_t Last_From_File = No_Entry;

// Leaves the forbidden marks standing, so they survive a load; Clear_All drops them as well.
void Empty_Mapping() {
  File_Mapping.Set_Last_Index(File_Mapping.First() - 1);
  Path_Mapping.Set_Last_Index(Path_Mapping.First() - 1);
  Unit_Entries.Reset();
  File_Entries.Reset();
  Last_From_File = No_Entry;
}

std::string Quoted(std::string_view Text) { return '"' + std::string(Text) + '"'; }

// ---- Reading ------------------------------------------------------------------------------

bool Is_Separator(char C) { return C == '\r' || C == '\n' || C == Osint::End_Of_File_Character; }

// The lines of a mapping file's text, empty ones skipped.
class Line_Reader {
 public:
  explicit Line_Reader(std::string_view Text) : text_(Text) {}
  // A line handed out is never empty and points into the text given to the constructor, which must
  // outlive it. At the end of the text each further call gives nothing again, so Read_Entries can
  // ask for two lines in a row and test both afterwards.
  std::optional<std::string_view> Next() {
    while (position_ < text_.size() && Is_Separator(text_[position_])) ++position_;
    if (position_ >= text_.size()) return std::nullopt;
    const std::size_t start = position_;
    while (position_ < text_.size() && !Is_Separator(text_[position_])) ++position_;
    return text_.substr(start, position_ - start);
  }

 private:
  std::string_view text_;
  std::size_t position_ = 0;
};

struct Entry {
  Name_Ref Unit, File, Path;
};

bool Is_Unit_Line(std::string_view Line) {
  // The suffix needs at least one character before it: "a%s" passes, "%s" alone does not.
  if (Line.size() < 3) return false;
  const std::string_view suffix = Line.substr(Line.size() - 2);
  return suffix == "%s" || suffix == "%b";
}

void Warn_Malformed(std::string_view Mapping_File, std::string_view What) {
  Console_Out::Put_Text_Line("warning: mapping file " + Quoted(Mapping_File) + std::string(What));
}

void Warn_Duplicate(Name_Ref Name, std::string_view Mapping_File, Name_Ref Line_2,
                    Name_Ref Line_3) {
  Console_Out::Put_Text_Line("warning: duplicate entry " + Quoted(Namet::Text_Of(Name)) +
                             " in mapping file " + Quoted(Mapping_File));
  Console_Out::Put_Text_Line(Namet::Text_Of(Line_2));
  Console_Out::Put_Text_Line(Namet::Text_Of(Line_3));
}

// Every entry of Text, checked as a whole before any is taken; false (after the warning)
// for a malformed text.
bool Read_Entries(std::string_view Text, std::string_view Mapping_File,
                  std::vector<Entry>& Entries) {
  Line_Reader lines(Text);
  // Both maps hold positions in Entries rather than pointers, since push_back may move the
  // elements.
  std::unordered_map<Name_Ref, std::size_t> by_unit, by_file;
  while (const std::optional<std::string_view> unit_line = lines.Next()) {
    if (!Is_Unit_Line(*unit_line)) {
      Warn_Malformed(Mapping_File, " is incorrectly formatted");
      return false;
    }
    const std::optional<std::string_view> file_line = lines.Next();
    const std::optional<std::string_view> path_line = lines.Next();
    if (!file_line || !path_line) {
      Warn_Malformed(Mapping_File, " is truncated");
      return false;
    }
    // Folded before interning, so that names the host's rule treats as equal get the same
    // reference and are caught as duplicates below. The path keeps its spelling.
    std::string file(*file_line);
    Osint::Fold_File_Name_Case(file);
    const Entry entry{Namet::Intern(*unit_line), Namet::Intern(file), Namet::Intern(*path_line)};
    if (const auto known = by_unit.find(entry.Unit); known != by_unit.end()) {
      const Entry& first = Entries[known->second];
      Warn_Duplicate(entry.Unit, Mapping_File, first.Unit, first.File);
      return false;
    }
    if (const auto known = by_file.find(entry.File); known != by_file.end()) {
      const Entry& first = Entries[known->second];
      Warn_Duplicate(entry.File, Mapping_File, first.Unit, first.Path);
      return false;
    }
    by_unit.emplace(entry.Unit, Entries.size());
    by_file.emplace(entry.File, Entries.size());
    Entries.push_back(entry);
  }
  return true;
}

// ---- Writing ------------------------------------------------------------------------------

// Lines written to a mapping file through one buffer of Capacity bytes. A line that would
// not fit flushes the buffer first; one longer than the buffer goes out directly.
class Entry_Writer {
 public:
  static constexpr std::size_t Capacity = 1500;

  explicit Entry_Writer(int Descriptor) : fd_(Descriptor) {}

  // Ends an unfinished last line of the file, so that the first entry written starts a
  // line of its own.
  void Start_On_New_Line() {
    std::uint64_t length = 0;
    char last = '\n';
    if (!Host::File_Length(fd_, length) || length == 0) return;
    // Reading the last byte needs a descriptor open for reading, which Open_Update_File gives and
    // Create_File does not. When the byte cannot be read, no line end is added.
    if (Host::Read_At(fd_, &last, 1, length - 1) == 1 && !Is_Separator(last)) Put("\n");
  }

  void Put_Line(std::string_view Line) {
    // The 1 is for the line end. With 1490 bytes held, a line of 9 fills the buffer exactly to
    // 1500, while one of 10 makes 1501 and flushes first.
    if (fill_ + Line.size() + 1 > Capacity) Flush();
    // A line this long has also met the test above, so the buffer is empty and the earlier lines
    // are already out, which keeps the order. Its line end then starts the next buffer load. The
    // longest buffered line has 1499 bytes.
    if (Line.size() + 1 > Capacity) {
      Write_Out(Line);
    } else {
      Put(Line);
    }
    Put("\n");
  }

  // Writes the rest and closes the file.
  void Finish() {
    Flush();
    // A close can be the first to report a failed write, so its result counts like that of a
    // write. The class has no destructor: without this call the buffered rest is not written and
    // the descriptor stays open.
    if (!Host::Close_File(fd_)) Osint::Fatal_Stop("disk full");
  }

 private:
  // Does not check for room; Put_Line makes it beforehand, and Start_On_New_Line adds its one byte
  // before any line.
  void Put(std::string_view Text) {
    Text.copy(buffer_.data() + fill_, Text.size());
    fill_ += Text.size();
  }
  void Flush() {
    Write_Out(std::string_view(buffer_.data(), fill_));
    fill_ = 0;
  }
  void Write_Out(std::string_view Text) {
    if (Text.empty()) return;
    if (Host::Write(fd_, Text.data(), Text.size()) != static_cast<long>(Text.size())) {
      Osint::Fatal_Stop("disk full");
    }
  }

  int fd_;
  std::array<char, Capacity> buffer_{};
  std::size_t fill_ = 0;
};

// The mapping file Name ready for new entries: made anew when no entry came from it, else
// open at its end. -1 when it cannot be opened.
int Open_For_New_Entries(const std::string& Name) {
  if (Last_From_File == No_Entry) {
    // Deleting first gives a new file, so a link under that name is replaced instead of written
    // through. A failure, such as no file being there, is ignored because Create_File truncates
    // what remains.
    Host::Delete_File(Name);
    return Host::Create_File(Name);
  }
  return Host::Open_Update_File(Name);
}

}  // namespace

Table::Instance<Unit_File_Pair> File_Mapping("Fmap.File_Mapping", 0, Mapping_Initial_Length,
                                             Mapping_Growth_Percent);
Table::Instance<File_Path_Pair> Path_Mapping("Fmap.Path_Mapping", 0, Mapping_Initial_Length,
                                             Mapping_Growth_Percent);

std::int32_t Bucket_Of(Name_Ref Name) {
  // The remainder takes the sign of the name: -5 gives -5, which the next line turns into bucket
  // 996.
  const std::int32_t bucket = Name % Hash_Bucket_Count;
  return bucket < 0 ? bucket + Hash_Bucket_Count : bucket;
}

void Init_At_Start() {
  Clear_All();
  Osint::Mapped_Path_Of_File = Mapped_Path_Of_File;
}

void Clear_All() {
  File_Mapping.Reset();
  Path_Mapping.Reset();
  Empty_Mapping();
  Forbidden.Reset();
}

void Set_Forbidden(Name_Ref File) { Forbidden.Set(File, true); }
void Clear_Forbidden(Name_Ref File) { Forbidden.Set(File, false); }
bool Is_Forbidden(Name_Ref File) { return Forbidden.Get(File); }

Name_Ref Mapped_Path_Of_File(Name_Ref File) {
  // Tested first, so the mark wins over an existing entry. Mapped_File_Of_Unit and Entry_Of_File
  // do not look at the marks.
  if (Is_Forbidden(File)) return Namet::Erroneous_Name_Ref;
  const std::int32_t entry = File_Entries.Get(File);
  return entry == No_Entry ? Namet::Null_Name_Ref : Path_Mapping[entry].Path;
}

Name_Ref Mapped_File_Of_Unit(Name_Ref Unit) {
  const std::int32_t entry = Unit_Entries.Get(Unit);
  return entry == No_Entry ? Namet::Null_Name_Ref : File_Mapping[entry].File;
}

std::int32_t Entry_Of_File(Name_Ref File) { return File_Entries.Get(File); }

void Add_Entry(Name_Ref Unit, Name_Ref File, Name_Ref Path) {
  // The two pushes belong together: one index, taken from File_Mapping, serves both tables, so
  // they must stay equally long. A unit or file added again keeps its old row, but its lookup then
  // finds the new one.
  File_Mapping.Push({Unit, File});
  Path_Mapping.Push({Unit, Path});
  const std::int32_t entry = File_Mapping.Last_Index();
  Unit_Entries.Set(Unit, entry);
  File_Entries.Set(File, entry);
}

void Load_Mapping_File(std::string_view Name) {
  // Done before reading, so that each early return below leaves the mapping empty.
  Empty_Mapping();
  const std::optional<Osint::Loaded_Text> loaded =
      Osint::Load_Source_Text(Namet::Intern(Name), Osint::Search_File_Kind::CONFIG);
  if (!loaded) {
    Console_Out::Put_Text_Line("warning: could not read mapping file " + Quoted(Name));
    return;
  }
  std::vector<Entry> entries;
  if (!Read_Entries(loaded->Characters, Name, entries)) {
    Console_Out::Put_Text_Line("mapping file " + Quoted(Name) + " is not taken into account");
    return;
  }
  for (const Entry& entry : entries) Add_Entry(entry.Unit, entry.File, entry.Path);
  // A file without entries leaves this at No_Entry, so the next append makes the file anew, as
  // after a failed load.
  Last_From_File = File_Mapping.Last_Index();
}

void Append_New_Entries(std::string_view Name) {
  const std::int32_t last = File_Mapping.Last_Index();
  // Also covers empty tables, where both sides are -1: the file is then neither created nor
  // touched.
  if (last <= Last_From_File) return;
  const std::string path(Name);
  const int fd = Open_For_New_Entries(path);
  if (fd < 0) {
    if (!Options::Quiet_Flag) {
      Console_Out::Put_Text_Line("warning: could not open mapping file " + Quoted(Name) +
                                 " for update");
    }
    return;
  }
  Entry_Writer writer(fd);
  if (Last_From_File != No_Entry) writer.Start_On_New_Line();
  // After a load of three entries (rows 0 to 2) and two additions, this writes rows 3 and 4. Each
  // row gives the three lines in the order that Read_Entries expects.
  for (std::int32_t entry = Last_From_File + 1; entry <= last; ++entry) {
    writer.Put_Line(Namet::Text_Of(File_Mapping[entry].Unit));
    writer.Put_Line(Namet::Text_Of(File_Mapping[entry].File));
    writer.Put_Line(Namet::Text_Of(Path_Mapping[entry].Path));
  }
  writer.Finish();
  // Raised only after the file is closed. The mark does not record which file it belongs to, so
  // later calls should name the same one.
  Last_From_File = last;
}

std::int32_t Last_In_Table() { return Last_From_File; }

}  // namespace Fmap
