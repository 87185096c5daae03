#include "driver/lib_build.hpp"

#include <algorithm>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/options.hpp"
#include "core/version_info.hpp"
#include "driver/lib_tools.hpp"

namespace Lib_Build {

namespace {

// The platform's run-path option; this target has none.
constexpr std::string_view Run_Path_Option_Text = "";

// The longest library name that the rules allow.
constexpr std::size_t Max_Library_Name_Length = 20;

// The mark that a copied library-information file gets on its "P" line: it belongs to a
// stand-alone library.
constexpr std::string_view Stand_Alone_Mark = " SL";

constexpr std::string_view Copy_Failure = "could not copy ALI files to library dir";

// A line end is looked for only where at least this many characters follow it (its own
// counted), so that the "P" has two characters after it.
constexpr std::size_t Line_End_Tail = 3;

bool Is_Letter(char C) { return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z'); }
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }

// File without its directory part.
std::string Simple_Name_Of(std::string_view File) {
  std::size_t start = File.size();
  while (start > 0 && !Osint::Is_Dir_Break_Char(File[start - 1])) --start;
  return std::string(File.substr(start));
}

// Where the mark goes: just after the letter P that follows the first CR or LF with more
// than Line_End_Tail characters from it to the end of the text (so a text of three
// characters or fewer has none); none when there is no such line.
std::optional<std::size_t> Mark_Position(std::string_view Text) {
  for (std::size_t j = 0; j + Line_End_Tail < Text.size(); ++j) {
    if ((Text[j] == '\n' || Text[j] == '\r') && Text[j + 1] == 'P') return j + 2;
  }
  return std::nullopt;
}

// Writes the marked copy of the interface file File as Dir/Simple, read-only; false when
// File cannot be read, has no "P" line, or the copy cannot be written whole. An earlier
// read-only copy is replaced, so that building the library again works.
bool Copy_Marked(const std::string& File, const std::string& Dir, const std::string& Simple) {
  std::string text;
  if (!Host::Read_Whole_File(File, text)) return false;
  const std::optional<std::size_t> mark = Mark_Position(text);
  if (!mark) return false;
  text.insert(*mark, Stand_Alone_Mark);
  const std::string copy = Dir + '/' + Simple;
  if (!Host::Replace_File(copy, text)) return false;
  (void)Host::Make_Read_Only(copy);
  return true;
}

// Reports Name as breaking the rule that Reason gives.
void Report_Illegal(std::string_view Name, std::string_view Reason) {
  std::string message = "illegal library name \"";
  message += Name;
  message += '"';
  message += Reason;
  Osint::Project_Fail_Hook(message, "", "");
}

}  // namespace

void Init_At_Start() {
  Fail_Hook = Osint::Fatal_Stop;
  Copy_Attribute_Mode = Version_Info::Host_Is_OpenVMS
                            ? static_cast<std::uint8_t>(Host::Copy_Attributes::FULL)
                            : static_cast<std::uint8_t>(Host::Copy_Attributes::NONE);
}

void Archive_Library_Objects(const Argument_List& Objects, const Argument_List&,
                             std::string_view Lib_Name, std::string_view Lib_Dir) {
  if (!Options::Quiet_Flag) {
    Console_Out::Put_Text_Line("building a library...");
    Console_Out::Put_Text("   make ");
    Console_Out::Put_Text_Line(Lib_Name);
  }
  std::string archive(Lib_Dir);
  archive += "/lib";
  archive += Lib_Name;
  archive += ".a";
  Lib_Tools::Run_Archiver(archive, Objects);
}

void Copy_Library_Info_Files(const Argument_List& Files, Namet::Name_Ref Lib_Dir,
                             const Argument_List& Interfaces) {
  const std::string dir = Namet::Text_Of(Lib_Dir);
  const auto keep = static_cast<Host::Copy_Attributes>(Copy_Attribute_Mode);
  for (const std::string& file : Files) {
    std::string simple = Simple_Name_Of(file);
    if (Interfaces.empty()) {
      if (Options::Verbose_Flag) Trace_Copy(file, dir);
      if (!Host::Copy_File(file, dir + '/' + simple, keep)) return;
      continue;
    }
    Osint::Fold_File_Name_Case(simple);
    if (std::find(Interfaces.begin(), Interfaces.end(), simple) == Interfaces.end()) continue;
    if (Options::Verbose_Flag) Trace_Copy(file, dir);
    if (!Copy_Marked(file, dir, simple)) Osint::Project_Fail_Hook(Copy_Failure, "", "");
  }
}

void Trace_Copy(std::string_view File, std::string_view Dir) {
  Console_Out::Put_Text("Copying \"");
  Console_Out::Put_Text(File);
  Console_Out::Put_Text("\" to \"");
  Console_Out::Put_Text(Dir);
  Console_Out::Put_Text_Line("\"");
}

void Validate_Library_Name(std::string_view Name) {
  if (Name.empty()) {
    Osint::Project_Fail_Hook("library name cannot be empty", "", "");
    return;
  }
  if (Name.size() > Max_Library_Name_Length) Report_Illegal(Name, ": too long");
  if (!Is_Letter(Name.front())) Report_Illegal(Name, ": should start with a letter");
  for (const char c : Name) {
    if (!Is_Letter(c) && !Is_Digit(c)) {
      Report_Illegal(Name, ": should include only letters and digits");
    }
  }
}

std::optional<std::string> Run_Path_Switch() {
  if (Run_Path_Option_Text.empty()) return std::nullopt;
  return std::string(Run_Path_Option_Text);
}

}  // namespace Lib_Build
