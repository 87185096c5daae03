#include "project/reader/project_source_loader.hpp"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"

namespace Project_Source_Loader {

namespace {

using Sinput::Source_Index;
using Sinput::Text_Position;

// A text that would not fit in the position space, or storage that cannot be had, ends the
// run as any exhausted table does.
[[noreturn]] void Report_Exhausted(const char* What) {
  Console_Out::Use_Standard_Error();
  Console_Out::Put_Text_Line("available memory exhausted");
  Console_Out::Use_Standard_Output();
  throw Types::Unrecoverable_Error(std::string("loading a project source: ") + What);
}

// The whole file into a new buffer, followed by the end-of-file character and its guards;
// Read is the number of bytes that arrived. Null when the file cannot be opened.
char* Read_Whole_File(const std::string& Path, Text_Position First, std::int64_t& Read) {
  // Only a regular file has a text; a directory opens on some hosts but has none. One
  // open answers what the file is, its length and its descriptor together.
  std::uint64_t length = 0;
  const int file = Host::Open_Regular_File(Path, length);
  if (file < 0) return nullptr;

  if (length >= static_cast<std::uint64_t>(Sinput::Position_Space_Limit) ||
      std::int64_t{First} + static_cast<std::int64_t>(length) + Sinput::Guard_Chars >=
          Sinput::Position_Space_Limit) {
    Host::Close_File(file);
    Report_Exhausted("the position space is full");
  }
  char* buffer = static_cast<char*>(std::malloc(length + 1 + Sinput::Guard_Chars));
  if (buffer == nullptr) {
    Host::Close_File(file);
    Report_Exhausted("no storage for the text");
  }
  std::size_t got = 0;
  while (got < length) {
    // A read error keeps what arrived before it.
    const long n = Host::Read(file, buffer + got, length - got);
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  Host::Close_File(file);
  for (int i = 0; i <= Sinput::Guard_Chars; ++i) buffer[got + i] = Sinput::End_Of_File_Char;
  Read = static_cast<std::int64_t>(got);
  return buffer;
}

// The path of the file being loaded, as the names table holds it; the storage, kept from
// one load to the next, spares each load its allocation.
std::string Path_Text;

// The part of Path after its last directory separator.
std::string_view Simple_Name(std::string_view Path) {
  const std::size_t last = Path.find_last_of(std::string{'/', Host::Directory_Separator});
  return last == std::string_view::npos ? Path : Path.substr(last + 1);
}

}  // namespace

Source_Index Load_Text_File(std::string_view Path) {
  if (Path.empty()) return Sinput::No_Source;
  Namet::Name_Work_Buffer.Set(Path);
  return Load_Text_File(Namet::Intern_Buffer());
}

Source_Index Load_Text_File(Namet::Name_Ref Path) {
  if (Path == Namet::Null_Name_Ref || Namet::Name_Length(Path) == 0) return Sinput::No_Source;
  const Source_Index index = Sinput::New_File_Slot();
  const Text_Position first = Sinput::Source_File[index].First_Position;

  const Namet::Name_Ref path_name = Path;
  std::string& path_text = Path_Text;
  path_text.assign(Namet::Text_View(path_name));
  std::int64_t read = 0;
  char* text = Read_Whole_File(path_text, first, read);
  if (text == nullptr) {
    Sinput::Drop_Last_File();
    return Sinput::No_Source;
  }
  const Namet::Name_Ref simple_name = Namet::Intern(Simple_Name(path_text));

  Sinput::Source_File_Entry& e = Sinput::Source_File[index];
  e.Base_Name = e.Message_Name = e.Location_Name = simple_name;
  e.Base_Path = e.Listing_Path = e.Message_Path = path_name;
  e.Characters = text;
  e.Last_Position = first + static_cast<Text_Position>(read);
  e.Line_Total = 1;
  Sinput::Resize_Line_Tables(index, Sinput::Initial_Line_Capacity * Options::Table_Scale);
  e.Line_Starts[0] = first;
  Sinput::Register_Chunks(index);
  return index;
}

}  // namespace Project_Source_Loader
