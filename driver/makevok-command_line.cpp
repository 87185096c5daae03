// The command line of a run: the driver's own switches, the sections that hand switches on
// to the compilers and the linker, the mains, and the banner and usage text.
#include <algorithm>
#include <array>
#include <cctype>
#include <string>
#include <string_view>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "core/version_info.hpp"
#include "driver/makevok.hpp"
#include "driver/veriroz.hpp"
#include "project/processor/prj.hpp"

namespace Makevok {

namespace {

// What follows the version in the banner.
constexpr std::string_view Maker_Notice = " Copyright (C) 2026 the zizerav developers";

// "-cargs:" and at least one character of a language name.
constexpr std::string_view Language_Section_Prefix = "-cargs:";

// How many times the usage line offers a "-cargs:lang" section.
constexpr int Usage_Language_Sections = 5;

constexpr std::array<std::string_view, 10> Usage_Switch_Lines = {
    "  -c       Compile only",
    "  -f       Force recompilations",
    "  -k       Keep going after compilation errors",
    "  -o name  Choose an alternate executable name",
    "  -Pproj   Use ZELK Project File proj",
    "  -q       Be quiet/terse",
    "  -u       Unique compilation. Only compile the given files",
    "  -v       Verbose output",
    "  -vPx     Specify verbosity when parsing Project Files",
    "  -Xnm=val Specify an external reference for Project Files",
};

constexpr std::array<std::string_view, 5> Usage_Section_Lines = {
    "  -cargs opts     opts are passed to the Ada compiler",
    "  -cargs:<lang> opts",
    "     opts are passed to the compiler for language < lang > ",
    "  -largs opts    opts are passed to the linker",
    "  -gargs opts    opts directly interpreted by vokmake",
};

// Every end of the reading goes through the hook; should a replacement return, the
// program's own routine ends the run all the same.
[[noreturn]] void Stop(Osint::Exit_Kind Kind, std::string_view S1, std::string_view S2,
                       std::string_view S3) {
  Command_Line_Stop_Hook(Kind, S1, S2, S3);
  Stop_Command_Line(Kind, S1, S2, S3);
}

[[noreturn]] void Stop(std::string_view Message) {
  Stop(Osint::Exit_Kind::E_FATAL, Message, "", "");
}

// The front end's set-up before any argument: the identifier characters, a fresh names
// table with the predefined names, the project units with the run's store, an empty mains
// list, the two names of the compiler choice and no "-X" switch yet.
void Set_Up_Reading() {
  Char_Tables::Select_Character_Set();
  Namet::Setup();
  Snames::Enter_Predefined_Names();
  Prj::Set_Up(Project_Store);
  Veriroz::Clear_Mains();
  Name_Ide = Namet::Intern("ide");
  Name_Compiler_Command = Namet::Intern("compiler_command");
  X_Switches.Reset();
}

// "-cargs:<lang>": the language, registered when no project or earlier switch named it.
void Select_Language_Section(std::string_view Language_Text) {
  std::string name(Language_Text);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](unsigned char C) { return static_cast<char>(std::tolower(C)); });
  const Name_Ref language_name = Namet::Intern(name);
  Language_Index language = Prj::Find_Language(language_name);
  if (language == Prj::No_Language) {
    Prj::Register_Language(language_name);
    language = Prj::Find_Language(language_name);
  }
  Current_Language = language;
  Current_Section = Switch_Section::COMPILER_SWITCHES;
}

// A switch that changes the section; false for any other argument.
bool Take_Section_Switch(std::string_view A) {
  if (A == "-cargs") {
    Current_Language = Prj::Ada_Language;
    Current_Section = Switch_Section::COMPILER_SWITCHES;
  } else if (A.size() > Language_Section_Prefix.size() &&
             A.starts_with(Language_Section_Prefix)) {
    Select_Language_Section(A.substr(Language_Section_Prefix.size()));
  } else if (A == "-largs") {
    Current_Section = Switch_Section::LINKER_SWITCHES;
  } else if (A == "-gargs") {
    Current_Section = Switch_Section::OWN_SWITCHES;
  } else {
    return false;
  }
  return true;
}

void Take_Project_Switch(std::string_view A) {
  if (Top_Project_File.has_value()) Stop("cannot have several project files specified");
  if (A.size() == 2) {
    Project_File_Expected = true;
  } else {
    Top_Project_File = std::string(A.substr(2));
  }
}

// "-vP0", "-vP1" or "-vP2"; false for anything else.
bool Take_Trace_Switch(std::string_view A) {
  static constexpr std::array<Prj::Trace_Level, 3> Levels = {
      Prj::Trace_Level::DEFAULT, Prj::Trace_Level::MEDIUM, Prj::Trace_Level::HIGH};
  if (A.size() != 4 || !A.starts_with("-vP") || A[3] < '0' || A[3] > '2') return false;
  Prj::Current_Trace = Levels[static_cast<std::size_t>(A[3] - '0')];
  return true;
}

// One of the driver's own switches, or the fatal stop for an unknown one.
void Take_Own_Switch(std::string_view A) {
  if (A == "-c") {
    Options::Stop_After_Compile = true;
    if (Veriroz::Mains_Count() > 0) Unique_Mode = true;
  } else if (A == "-d") {
    Options::Show_Progress = true;
  } else if (A == "-f") {
    Options::Rebuild_All = true;
  } else if (A == "-h") {
    Show_Help();
  } else if (A == "-k") {
    Options::Continue_On_Error = true;
  } else if (A == "-o") {
    if (Output_File_Name.has_value()) Stop("cannot specify several -o switches");
    Output_File_Expected = true;
  } else if (A.size() >= 2 && A[1] == 'P') {
    Take_Project_Switch(A);
  } else if (A == "-q") {
    Options::Quiet_Flag = true;
  } else if (A == "-u") {
    Unique_Mode = true;
    Options::Stop_After_Compile = true;
  } else if (A == "-v") {
    Options::Verbose_Flag = true;
    Show_Banner();
  } else if (Take_Trace_Switch(A)) {
    // The project trace level is set.
  } else if (A.size() >= 3 && A[1] == 'X' && Veriroz::Take_External_Switch(A)) {
    X_Switches.Push(Namet::Intern(A));
  } else {
    Stop(Osint::Exit_Kind::E_FATAL, "illegal option \"", A, "\"");
  }
}

void Take_Argument(std::string_view A) {
  if (Project_File_Expected) {
    if (A[0] == '-') Stop("project file name missing after -P");
    Project_File_Expected = false;
    Top_Project_File = std::string(A);
    return;
  }
  if (Output_File_Expected) {
    if (A[0] == '-') Stop("output file name missing after -o");
    Output_File_Expected = false;
    Output_File_Name = std::string(A);
    return;
  }
  if (Take_Section_Switch(A)) return;
  switch (Current_Section) {
    case Switch_Section::LINKER_SWITCHES:
      if (A == "-o") Stop("switch -o not allowed within a -largs. Use -o directly.");
      Linker_Options.Push(Namet::Intern(A));
      return;
    case Switch_Section::COMPILER_SWITCHES:
      Compiler_Switches(Current_Language).emplace_back(A);
      return;
    case Switch_Section::OWN_SWITCHES:
      break;
  }
  if (A[0] != '-') {
    Veriroz::Append_Main(A);
    if (Options::Stop_After_Compile) Unique_Mode = true;
    return;
  }
  Take_Own_Switch(A);
}

}  // namespace

void Read_Command_Line() {
  Set_Up_Reading();
  for (int n = 1; n <= Host::Argument_Count(); ++n) {
    const std::string argument = Host::Argument(n);
    if (!argument.empty()) Take_Argument(argument);
  }
  if (Project_File_Expected) Stop("project file name missing after -P");
  if (Output_File_Expected) Stop("output file name missing after -o");
  if (!Top_Project_File.has_value()) {
    Show_Help();
    Stop(Osint::Exit_Kind::E_SUCCESS, "", "", "");
  }
  Osint::Fill_Search_Tables();
}

void Stop_Command_Line(Osint::Exit_Kind Kind, std::string_view S1, std::string_view S2,
                       std::string_view S3) {
  if (Kind == Osint::Exit_Kind::E_FATAL) Osint::Fatal_Stop(S1, S2, S3);
  Osint::Stop_Program(Kind);
}

void Show_Banner() {
  if (Banner_Shown) return;
  Banner_Shown = true;
  Console_Out::End_Line();
  Console_Out::Put_Text("ZIZERAV ");
  Console_Out::Put_Text(Version_Info::Version_Text());
  Console_Out::Put_Text(Maker_Notice);
  Console_Out::End_Line();
}

void Show_Help() {
  if (Usage_Shown) return;
  Usage_Shown = true;
  Show_Banner();
  Console_Out::Put_Text("Usage: ");
  Osint::Put_Program_Name();
  Console_Out::Put_Text(" -P<project file> [opts]  [name] {");
  for (int n = 0; n < Usage_Language_Sections; ++n) Console_Out::Put_Text("[-cargs:lang opts] ");
  Console_Out::Put_Text_Line("[-largs opts] [-gargs opts]}");
  Console_Out::End_Line();
  Console_Out::Put_Text_Line("  name is zero or more file names");
  Console_Out::End_Line();
  Console_Out::Put_Text_Line("zizerav switches:");
  for (const std::string_view line : Usage_Switch_Lines) Console_Out::Put_Text_Line(line);
  Console_Out::End_Line();
  for (const std::string_view line : Usage_Section_Lines) Console_Out::Put_Text_Line(line);
  Console_Out::End_Line();
}

}  // namespace Makevok
