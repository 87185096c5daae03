#include "core/targparm.hpp"

#include <cstddef>
#include <optional>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "core/types.hpp"

namespace Targparm {

namespace {

using Restriction_Ids::Restriction_Id;

// Indexed by the numeric value of Target_Parameter, so the order here must match the enumerators.
constexpr std::string_view Parameter_Names[Parameter_Count] = {
    "AAMP",
    "Backend_Divide_Checks",
    "Backend_Overflow_Checks",
    "Command_Line_Args",
    "Configurable_Run_Time",
    "Compiler_System_Version",
    "Duration_32_Bits",
    "Denorm",
    "Functions_Return_By_DSP",
    "Exit_Status_Supported",
    "Frontend_Layout",
    "Fractional_Fixed_Ops",
    "Machine_Overflows",
    "Machine_Rounds",
    "Preallocated_Stacks",
    "Support_64_Bit_Divides",
    "Support_Aggregates",
    "Support_Composite_Assign",
    "Support_Composite_Compare",
    "Stack_Check_Default",
    "Stack_Check_Probes",
    "Support_Long_Shifts",
    "Signed_Zeros",
    "Suppress_Standard_Library",
    "Use_Ada_Main_Program_Name",
    "OpenVMS",
    "ZCX_By_Default",
    "KCC_ZCX_Support",
};

// Seen tells a parameter that was given as False from one that had no line yet, as Value is false
// in both cases.
struct Parameter_State {
  bool Value = false;
  bool Seen = false;
};

std::array<Parameter_State, Parameter_Count> Parameters;
Restriction_State Restrictions;
Pragma_Settings Pragmas;
std::string Runtime_Name;

constexpr std::string_view System_File = "system.ads";
// Declarations are matched with exactly this indent; a parameter line indented by a tab or by four
// blanks is rejected as unrecognized.
constexpr std::string_view Parameter_Indent = "   ";
constexpr std::string_view Run_Time_Name_Start = "   Run_Time_Name : constant String := ";

// ---- Failures ----

// Writes the heading and each detail line on standard error, then gives up.
[[noreturn]] void Fail(std::string_view Heading, const std::vector<std::string>& Details) {
  // Remembered so that standard output is selected again only if it was in use on entry; a caller
  // already writing elsewhere is left on standard error.
  const bool was_standard_output = Console_Out::Current_Descriptor() == Host::Standard_Output;
  Console_Out::Use_Standard_Error();
  Console_Out::Put_Text_Line(Heading);
  for (const std::string& line : Details) Console_Out::Put_Text_Line(line);
  if (was_standard_output) Console_Out::Use_Standard_Output();
  // The exception carries only the first detail, while the printed report has them all.
  throw Types::Unrecoverable_Error(Details.empty() ? std::string(Heading) : Details.front());
}

[[noreturn]] void Malformed(std::string Detail) {
  Fail("fatal error: system.ads is incorrectly formatted", {std::move(Detail)});
}

// ---- Pieces of a line ----

std::string_view Without_Leading_Blanks(std::string_view Line) {
  const std::size_t first = Line.find_first_not_of(" \t");
  return first == std::string_view::npos ? std::string_view() : Line.substr(first);
}

std::string_view Without_Trailing_Blanks(std::string_view Line) {
  const std::size_t last = Line.find_last_not_of(" \t");
  return last == std::string_view::npos ? std::string_view() : Line.substr(0, last + 1);
}

// The file is plain ASCII text, whatever character set the run has chosen.
using Char_Tables::Equal_Ignoring_Ascii_Case;

bool Is_Name_Char(char C) {
  return Char_Tables::Is_Digit(C) || C == '_' || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// The argument of a pragma that Line (without its leading blanks) writes as Start, the
// argument, and ");"; none when the line has another shape.
std::optional<std::string_view> Argument_After(std::string_view Line, std::string_view Start) {
  const std::string_view rest = Without_Trailing_Blanks(Line.substr(Start.size()));
  if (!rest.ends_with(");")) return std::nullopt;
  const std::string_view argument = rest.substr(0, rest.size() - 2);
  if (argument.empty()) return std::nullopt;
  for (const char c : argument) {
    if (!Is_Name_Char(c)) return std::nullopt;
  }
  return argument;
}

// A decimal number of at most nine digits: the largest that a restriction takes here.
std::optional<std::int32_t> Number_Of(std::string_view Text) {
  // The largest value, 999999999, fits in 32 bits, so the loop needs no overflow test. Leading
  // zeros count as digits.
  constexpr std::size_t Max_Digits = 9;
  if (Text.empty() || Text.size() > Max_Digits) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : Text) {
    if (!Char_Tables::Is_Digit(c)) return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// ---- The kinds of line ----

// "pragma Restrictions (Name);" or "pragma Restrictions (Name => Value);".
void Restrictions_Pragma(std::string_view Pragma, std::string_view Line) {
  constexpr std::string_view Start = "pragma Restrictions (";
  constexpr std::string_view Arrow = " => ";
  const std::string_view rest = Without_Trailing_Blanks(Pragma.substr(Start.size()));
  // Malformed throws, so a call to this lambda does not come back; the code below relies on that
  // when it reads *value without another test.
  const auto incorrect = [Line]() {
    Malformed("unrecognized or incorrect restrictions pragma: " + std::string(Line));
  };
  if (!rest.ends_with(");")) incorrect();
  const std::string_view inside = rest.substr(0, rest.size() - 2);
  const std::size_t arrow = inside.find(Arrow);
  // Without an arrow the length is npos, and substr then takes the whole text as the name.
  const Restriction_Id id = Restriction_Ids::Restriction_Of_Name(inside.substr(0, arrow));
  if (id == Restriction_Id::NOT_A_RESTRICTION_ID) incorrect();
  const bool has_value = arrow != std::string_view::npos;
  // A restriction that takes a parameter must have a value, and one that takes none must not.
  if (has_value != Restriction_Ids::Is_Parameter_Restriction(id)) incorrect();
  if (has_value) {
    const std::optional<std::int32_t> value = Number_Of(inside.substr(arrow + Arrow.size()));
    if (!value) incorrect();
    Restrictions.Value[static_cast<std::size_t>(Restriction_Ids::Parameter_Index(id))] = *value;
  }
  Restrictions.Set[static_cast<std::size_t>(Restriction_Ids::Index_Of(id))] = true;
}

// A policy pragma: its name is kept.
void Policy_Pragma(std::string_view Pragma, std::string_view Start, std::string_view Line,
                   std::string& Policy) {
  const std::optional<std::string_view> name = Argument_After(Pragma, Start);
  if (!name) Malformed("unrecognized line in system.ads: " + std::string(Line));
  Policy = std::string(*name);
}

// A line that begins with "pragma " (after its blanks).
void Pragma_Line(std::string_view Pragma, std::string_view Line) {
  struct Flag_Pragma {
    std::string_view Text;
    bool Pragma_Settings::*Flag;
  };
  static constexpr Flag_Pragma Flags[] = {
      {"pragma Detect_Blocking;", &Pragma_Settings::Detect_Blocking},
      {"pragma Discard_Names;", &Pragma_Settings::Discard_Names},
      {"pragma Normalize_Scalars;", &Pragma_Settings::Normalize_Scalars},
      {"pragma Polling (On);", &Pragma_Settings::Polling},
      {"pragma Suppress_Exception_Locations;", &Pragma_Settings::Suppress_Exception_Locations},
  };
  struct Named_Pragma {
    std::string_view Start;
    std::string Pragma_Settings::*Policy;
  };
  // Unlike the flags above, these entries stop at the parenthesis, so a line that matches one but
  // has a bad argument is an error and is not skipped.
  static constexpr Named_Pragma Policies[] = {
      {"pragma Locking_Policy (", &Pragma_Settings::Locking_Policy},
      {"pragma Queuing_Policy (", &Pragma_Settings::Queuing_Policy},
      {"pragma Task_Dispatching_Policy (", &Pragma_Settings::Task_Dispatching_Policy},
  };
  if (Pragma.starts_with("pragma Profile (Ravenscar);")) {
    Set_Profile(Restriction_Ids::Profile_Name::RAVENSCAR);
  } else if (Pragma.starts_with("pragma Profile (Restricted);")) {
    Set_Profile(Restriction_Ids::Profile_Name::RESTRICTED);
  } else if (Pragma.starts_with("pragma Restrictions (")) {
    Restrictions_Pragma(Pragma, Line);
  } else {
    for (const Flag_Pragma& flag : Flags) {
      if (Pragma.starts_with(flag.Text)) {
        Pragmas.*flag.Flag = true;
        return;
      }
    }
    for (const Named_Pragma& policy : Policies) {
      if (Pragma.starts_with(policy.Start)) {
        Policy_Pragma(Pragma, policy.Start, Line, Pragmas.*policy.Policy);
        return;
      }
    }
    // pragma Pure (System) and every other pragma say nothing of the target.
  }
}

// "   Run_Time_Name : constant String := "name";".
void Run_Time_Name_Line(std::string_view Line) {
  const auto malformed = []() { Malformed("incorrectly formatted Run_Time_Name in system.ads"); };
  if (!Line.starts_with(Run_Time_Name_Start)) malformed();
  const std::string_view rest = Line.substr(Run_Time_Name_Start.size());
  // The test for an empty rest must come first, since front() needs at least one character.
  if (rest.empty() || rest.front() != '"') malformed();
  const std::size_t closing = rest.find('"', 1);
  if (closing == std::string_view::npos) malformed();
  // Takes what lies between the first two quotes; an empty pair gives an empty name, and the text
  // after the closing quote is not looked at.
  Runtime_Name = std::string(rest.substr(1, closing - 1));
}

bool Starts_With_Name(std::string_view Text, std::string_view Name) {
  // The character after the name must not continue it, so "Denorm" matches "Denorm : constant" but
  // not "Denormal". This also makes the order of the name table irrelevant to the search.
  return Text.starts_with(Name) && (Text.size() == Name.size() || !Is_Name_Char(Text[Name.size()]));
}

// The parameter whose line Line is, when it is one.
std::optional<int> Parameter_Of_Line(std::string_view Line) {
  if (!Line.starts_with(Parameter_Indent)) return std::nullopt;
  const std::string_view rest = Line.substr(Parameter_Indent.size());
  for (int i = 0; i < Parameter_Count; ++i) {
    if (Starts_With_Name(rest, Parameter_Names[i])) return i;
  }
  return std::nullopt;
}

// "   Name : constant Boolean := True;" (or False, in any letter case).
void Parameter_Line(int Index, std::string_view Line) {
  const std::string_view name = Parameter_Names[Index];
  Parameter_State& parameter = Parameters[static_cast<std::size_t>(Index)];
  // A second line is refused even when it repeats the same value.
  if (parameter.Seen) Malformed("duplicate line for parameter: " + std::string(name));
  const std::size_t assign = Line.find(":=");
  std::string_view value;
  if (assign != std::string_view::npos) {
    // From "   Denorm : constant Boolean := True;" this leaves "True;", and the semicolon is cut
    // off below. The words between the name and ":=" are not checked. With no ":=" the value stays
    // empty and fails the next test.
    value = Without_Trailing_Blanks(Without_Leading_Blanks(Line.substr(assign + 2)));
  }
  if (!value.ends_with(';')) Malformed("unrecognized line in system.ads: " + std::string(Line));
  value = Without_Trailing_Blanks(value.substr(0, value.size() - 1));
  if (Equal_Ignoring_Ascii_Case(value, "true")) {
    parameter.Value = true;
  } else if (Equal_Ignoring_Ascii_Case(value, "false")) {
    parameter.Value = false;
  } else {
    Malformed("unrecognized line in system.ads: " + std::string(Line));
  }
  // Set last, once the value has been understood.
  parameter.Seen = true;
}

// A line of the private part that is neither a pragma nor the end.
void Private_Line(std::string_view Line) {
  const std::string_view text = Without_Leading_Blanks(Line);
  if (text.empty() || text.starts_with("--")) return;
  // Tested on the line with its indent, and ahead of the parameters because this name is not in
  // their table and would otherwise be unrecognized.
  if (Starts_With_Name(Line, "   Run_Time_Name")) {
    Run_Time_Name_Line(Line);
  } else if (const std::optional<int> index = Parameter_Of_Line(Line)) {
    Parameter_Line(*index, Line);
  } else {
    Malformed("unrecognized line in system.ads: " + std::string(Line));
  }
}

// Every parameter must have had its line.
void Check_All_Seen() {
  // All gaps are gathered before failing, so one run reports every missing parameter.
  std::vector<std::string> missing;
  for (int i = 0; i < Parameter_Count; ++i) {
    if (!Parameters[static_cast<std::size_t>(i)].Seen) {
      missing.push_back("missing line for parameter: " + std::string(Parameter_Names[i]));
    }
  }
  if (!missing.empty()) Fail("fatal error: system.ads is incorrectly formatted", missing);
}

// The lines of Text: LF, CR or CR LF end one; a last line needs no terminator, and the
// end-of-file character of a loaded text ends the text.
std::vector<std::string_view> Lines_Of(std::string_view Text) {
  const std::size_t end = Text.find(Osint::End_Of_File_Character);
  if (end != std::string_view::npos) Text = Text.substr(0, end);
  // The views point into Text, whose characters must outlive the result.
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < Text.size()) {
    const std::size_t stop = Text.find_first_of("\r\n", start);
    if (stop == std::string_view::npos) {
      lines.push_back(Text.substr(start));
      break;
    }
    lines.push_back(Text.substr(start, stop - start));
    start = stop + 1;
    // Takes CR LF as one terminator: in "a\r\nb" the CR is at 1, start becomes 2 and then 3,
    // giving "a" and "b". An LF followed by a CR ends two lines, the second of them empty.
    if (Text[stop] == '\r' && start < Text.size() && Text[start] == '\n') ++start;
  }
  return lines;
}

}  // namespace

std::string_view Parameter_Name(Target_Parameter P) {
  return Parameter_Names[static_cast<std::size_t>(P)];
}

// Gives false for a parameter that has not been read as well; Parameter_Seen tells the two apart.
bool Parameter_Value(Target_Parameter P) { return Parameters[static_cast<std::size_t>(P)].Value; }
bool Parameter_Seen(Target_Parameter P) { return Parameters[static_cast<std::size_t>(P)].Seen; }

const Restriction_State& Target_Restrictions() { return Restrictions; }
const Pragma_Settings& Settings() { return Pragmas; }
const std::string& Run_Time_Name() { return Runtime_Name; }

void Initialize() {
  Parameters.fill(Parameter_State{});
  Restrictions = Restriction_State{};
  Pragmas = Pragma_Settings{};
  Runtime_Name.clear();
}

void Set_Profile(Restriction_Ids::Profile_Name P) {
  const Restriction_Ids::Restriction_Profile& profile = Restriction_Ids::Profile(P);
  for (int i = 0; i < Restriction_Ids::Restriction_Count; ++i) {
    if (!profile.Set[static_cast<std::size_t>(i)]) continue;
    Restrictions.Set[static_cast<std::size_t>(i)] = true;
    const auto id = static_cast<Restriction_Id>(i);
    if (Restriction_Ids::Is_Parameter_Restriction(id)) {
      const auto slot = static_cast<std::size_t>(Restriction_Ids::Parameter_Index(id));
      Restrictions.Value[slot] = profile.Value[slot];
    }
  }
}

void Get_Target_Parameters() {
  const std::optional<Osint::Loaded_Text> text =
      Osint::Load_Source_Text(Namet::Intern(System_File), Osint::Search_File_Kind::SOURCE);
  // Only a file that could not be loaded ends here; errors in its contents are reported by the
  // parser.
  if (!text) {
    Fail("fatal error, run-time library not installed correctly",
         {"cannot locate file " + std::string(System_File)});
  }
  // The loaded text stays alive for the whole parse, which the line views need.
  Parse_System_Text(text->Characters);
}

void Parse_System_Text(std::string_view Text) {
  bool in_private_part = false;
  for (const std::string_view line : Lines_Of(Text)) {
    const std::string_view text = Without_Leading_Blanks(line);
    // Ends the parse, so the text after this line is ignored, and only here is it checked that the
    // parameters are complete.
    if (text.starts_with("end System;")) {
      Check_All_Seen();
      return;
    }
    if (text.starts_with("pragma ")) {
      Pragma_Line(text, line);
    } else if (in_private_part) {
      Private_Line(line);
    } else if (Without_Trailing_Blanks(text) == "private") {
      in_private_part = true;
    }
    // Every other line of the visible part ("   type Address is private;") is passed over.
  }
  // Reached when no "end System;" line was found, even if every parameter had its line.
  Fail("fatal error, system.ads not formatted correctly", {"unexpected end of file"});
}

}  // namespace Targparm
