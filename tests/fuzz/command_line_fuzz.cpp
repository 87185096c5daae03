// Fuzz target of the command-line reading: the input is the argument vector after the
// command name, the arguments separated by NUL bytes (which no argument can hold, so every
// vector has its input). The reading's stops go through a hook that throws, so the outcome
// is one of three: a return, the usage text with E_SUCCESS, or a fatal message with E_FATAL
// (status 4). A small model of the command line, kept apart from the reader, predicts which
// one and what the reading keeps (project file, executable name, mains, linker options,
// compiler switches by language, "-X" switches and the unique-compile mode); any
// difference, any other outcome, or output beyond the banner and the usage text stops the
// target. ZIZERAV_FUZZ_ECHO=1 shows the arguments and what the reading wrote.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "driver/veriroz.hpp"
#include "project/processor/prj.hpp"
#include "support/command_line_stop.hpp"

namespace {

constexpr std::size_t Max_Input = 16 * 1024;
constexpr std::string_view Banner_Start = "ZIZERAV ";
constexpr std::string_view Usage_Start = "Usage: zizerav -P<project file> [opts]  [name] {";

using Strings = std::vector<std::string>;

// ---- What the reading did ----------------------------------------------------------------

using Test_Support::Stopped;
using Test_Support::Throw_Stop;

std::string Written;
void Keep_Output(std::string_view Text) { Written += Text; }

bool Echo() { return std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr; }

[[noreturn]] void Fault(const std::string& What) {
  std::fprintf(stderr, "command_line_fuzz: %s\n", What.c_str());
  std::abort();
}

void Expect(bool Condition, const std::string& What) {
  if (!Condition) Fault(What);
}

// ---- The model ----------------------------------------------------------------------------

enum class Outcome { RETURNED, USAGE, FATAL };

struct Expected {
  Outcome Kind = Outcome::RETURNED;
  std::string Message;
  std::optional<std::string> Project_File, Output_File;
  Strings Mains, Linker_Options, X_Switches;
  std::map<std::string, Strings> Compiler_Switches;  // by lower-case language name
  bool Unique = false;
  bool Banner = false;
};

std::string Lower(std::string_view Text) {
  std::string lower(Text);
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return lower;
}

// "-X" and name=value, or the same between double quotes; neither part empty.
bool Is_External_Switch(std::string_view A) {
  std::string_view text = A.substr(2);
  if (!text.empty() && text.front() == '"') {
    if (text.size() < 5 || text.back() != '"') return false;
    text = text.substr(1, text.size() - 2);
  }
  const std::size_t equal = text.find('=');
  return A.size() >= 5 && equal != std::string_view::npos && equal > 0 &&
         equal + 1 < text.size();
}

Expected Model(const Strings& Arguments) {
  Expected e;
  enum class Section { OWN, LINKER, COMPILER } section = Section::OWN;
  std::string language = "ada";
  bool project_due = false, output_due = false, stop_after_compile = false;
  const auto fatal = [&e](std::string Message) {
    e.Kind = Outcome::FATAL;
    e.Message = std::move(Message);
    return e;
  };
  for (const std::string& a : Arguments) {
    if (a.empty()) continue;
    if (project_due) {
      if (a[0] == '-') return fatal("project file name missing after -P");
      project_due = false;
      e.Project_File = a;
    } else if (output_due) {
      if (a[0] == '-') return fatal("output file name missing after -o");
      output_due = false;
      e.Output_File = a;
    } else if (a == "-cargs" || (a.size() > 7 && a.starts_with("-cargs:"))) {
      section = Section::COMPILER;
      language = a == "-cargs" ? "ada" : Lower(a.substr(7));
    } else if (a == "-largs") {
      section = Section::LINKER;
    } else if (a == "-gargs") {
      section = Section::OWN;
    } else if (section == Section::LINKER) {
      if (a == "-o") return fatal("switch -o not allowed within a -largs. Use -o directly.");
      e.Linker_Options.push_back(a);
    } else if (section == Section::COMPILER) {
      e.Compiler_Switches[language].push_back(a);
    } else if (a[0] != '-') {
      e.Mains.push_back(a);
      if (stop_after_compile) e.Unique = true;
    } else if (a == "-c") {
      stop_after_compile = true;
      if (!e.Mains.empty()) e.Unique = true;
    } else if (a == "-u") {
      stop_after_compile = e.Unique = true;
    } else if (a == "-v") {
      e.Banner = true;
    } else if (a == "-d" || a == "-f" || a == "-h" || a == "-k" || a == "-q") {
      if (a == "-h") e.Banner = true;
    } else if (a == "-o") {
      if (e.Output_File) return fatal("cannot specify several -o switches");
      output_due = true;
    } else if (a.size() >= 2 && a[1] == 'P') {
      if (e.Project_File) return fatal("cannot have several project files specified");
      if (a.size() == 2) {
        project_due = true;
      } else {
        e.Project_File = a.substr(2);
      }
    } else if (a.size() == 4 && a.starts_with("-vP") && a[3] >= '0' && a[3] <= '2') {
    } else if (a.size() >= 3 && a[1] == 'X' && Is_External_Switch(a)) {
      e.X_Switches.push_back(a);
    } else {
      return fatal("illegal option \"" + a + "\"");
    }
  }
  if (project_due) return fatal("project file name missing after -P");
  if (output_due) return fatal("output file name missing after -o");
  if (!e.Project_File) {
    e.Kind = Outcome::USAGE;
    e.Banner = true;
  }
  return e;
}

// ---- The comparison -----------------------------------------------------------------------

Strings Texts_Of(const Table::Instance<Namet::Name_Ref>& Table) {
  Strings texts;
  for (std::int32_t n = Table.First(); n <= Table.Last_Index(); ++n) {
    texts.push_back(Namet::Text_Of(Table[n]));
  }
  return texts;
}

Strings Mains() {
  Strings mains;
  Veriroz::Rewind_Mains();
  for (std::string main = Veriroz::Take_Next_Main(); !main.empty();
       main = Veriroz::Take_Next_Main()) {
    mains.push_back(main);
  }
  return mains;
}

std::size_t Count(std::string_view Text, std::string_view Part) {
  std::size_t count = 0;
  for (std::size_t at = Text.find(Part); at != std::string_view::npos;
       at = Text.find(Part, at + 1)) {
    ++count;
  }
  return count;
}

// What was written: nothing, or the banner line, or the banner and the usage text.
void Check_Output(const Expected& E, const std::optional<Stopped>& Stop) {
  const bool usage = Stop && Stop->Kind == Osint::Exit_Kind::E_SUCCESS;
  Expect(Count(Written, Banner_Start) == (E.Banner ? 1U : 0U), "banner written " +
         std::to_string(Count(Written, Banner_Start)) + " times");
  Expect(Makevok::Banner_Shown == E.Banner, "banner flag differs from the banner written");
  const bool usage_written = Count(Written, Usage_Start) > 0;
  Expect(Count(Written, Usage_Start) <= 1, "usage text written more than once");
  Expect(usage_written == Makevok::Usage_Shown, "usage flag differs from the usage written");
  if (usage) Expect(usage_written, "E_SUCCESS without the usage text");
  // The banner opens the output after the end of the (empty) current line and is one
  // line; the usage text follows it and ends with an empty line.
  if (E.Banner) {
    Expect(Written.starts_with("\n" + std::string(Banner_Start)), "output before the banner");
  }
  if (usage_written) Expect(Written.ends_with("\n\n"), "usage text not ended by an empty line");
  if (!usage_written && E.Banner) {
    Expect(Count(Written, "\n") == 2 && Written.ends_with("\n"), "more than the banner line");
  }
  if (!E.Banner) Expect(Written.empty(), "output without banner: " + Written);
  Expect(Console_Out::Current_Descriptor() == 1, "standard error selected");
}

void Check_Kept(const Expected& E) {
  Expect(Makevok::Top_Project_File == E.Project_File, "project file differs");
  Expect(Makevok::Output_File_Name == E.Output_File, "executable name differs");
  Expect(!Makevok::Project_File_Expected && !Makevok::Output_File_Expected,
         "a file name is still due");
  Expect(Mains() == E.Mains, "mains differ");
  Expect(Texts_Of(Makevok::Linker_Options) == E.Linker_Options, "linker options differ");
  Expect(Texts_Of(Makevok::X_Switches) == E.X_Switches, "\"-X\" switches differ");
  Expect(Makevok::Unique_Mode == E.Unique, "unique-compile mode differs");
  Expect(!Makevok::Unique_Mode || Options::Stop_After_Compile, "unique mode without -c");
  // Every language that a section named is registered under its lower-case name with
  // exactly the switches of its sections; every other language has none.
  std::size_t with_switches = 0;
  for (Prj::Language_Index l = 1; l <= Prj::Language_Count(); ++l) {
    if (!Makevok::Compiler_Switches(l).empty()) ++with_switches;
  }
  for (const auto& [name, switches] : E.Compiler_Switches) {
    const Prj::Language_Index l = Prj::Find_Language(Namet::Intern(name));
    Expect(l != Prj::No_Language, "language " + name + " not registered");
    Expect(Makevok::Compiler_Switches(l) == switches, "switches of " + name + " differ");
  }
  Expect(with_switches == E.Compiler_Switches.size(), "switches of a language never named");
}

Strings Split(std::string_view Input) {
  Strings arguments;
  std::size_t at = 0;
  while (at <= Input.size() && !Input.empty()) {
    const std::size_t end = std::min(Input.find('\0', at), Input.size());
    arguments.emplace_back(Input.substr(at, end - at));
    at = end + 1;
  }
  return arguments;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The end of the reading fills the search tables from these; none is the input's.
  for (const char* name : {"ADA_PRJ_INCLUDE_FILE", "ADA_PRJ_OBJECTS_FILE", "ADA_OBJECTS_PATH",
                           "ADA_INCLUDE_PATH"}) {
    unsetenv(name);
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  const Strings arguments = Split(std::string_view(reinterpret_cast<const char*>(Data), Size));
  std::vector<char*> vector;
  std::string command = "zizerav";
  vector.push_back(command.data());
  std::vector<std::string> texts = arguments;
  for (std::string& text : texts) vector.push_back(text.data());
  vector.push_back(nullptr);

  Start_Up::Start_Units();
  Makevok::Command_Line_Stop_Hook = Throw_Stop;
  Host::Set_Arguments(static_cast<int>(vector.size() - 1), vector.data());
  Written.clear();
  Console_Out::Install_Output_Hook(Keep_Output);
  std::optional<Stopped> stop;
  try {
    Makevok::Read_Command_Line();
  } catch (const Stopped& s) {
    stop = s;
  } catch (const Types::Named_Exception& e) {
    Fault("internal exception " + e.Name() + ": " + e.Message());
  }
  Console_Out::Flush();
  Console_Out::Remove_Output_Hook();
  Host::Set_Arguments(0, nullptr);
  if (Echo()) {
    for (const std::string& a : arguments) std::fprintf(stderr, "argument [%s]\n", a.c_str());
    std::fprintf(stderr, "wrote:\n%s", Written.c_str());
    if (stop) std::fprintf(stderr, "stopped %d: %s\n", static_cast<int>(stop->Kind),
                           stop->Message.c_str());
  }

  const Expected e = Model(arguments);
  switch (e.Kind) {
    case Outcome::RETURNED:
      Expect(!stop, "stopped where the reading should return: " + (stop ? stop->Message : ""));
      Check_Kept(e);
      break;
    case Outcome::USAGE:
      Expect(stop && stop->Kind == Osint::Exit_Kind::E_SUCCESS && stop->Message.empty(),
             "no usage stop where one is due");
      Expect(!Makevok::Top_Project_File, "usage with a project file");
      break;
    case Outcome::FATAL:
      Expect(stop && stop->Kind == Osint::Exit_Kind::E_FATAL, "no fatal stop: " + e.Message);
      Expect(stop->Message == e.Message, "fatal message \"" + stop->Message +
             "\" where the model says \"" + e.Message + "\"");
      break;
  }
  Check_Output(e, stop);
  return 0;
}
