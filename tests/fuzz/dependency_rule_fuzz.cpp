// Fuzz target of the reading of a compiler's dependency file: the input is the file's text,
// read as the up-to-date test reads its rule, name by name, with a made-up judgement of
// each name. Besides any crash, sanitizer report or hang, the target stops when what the
// reader returns is not what the text holds:
// - every name is non-empty, holds no line end, and stands in the text after the name
//   before it, once the escapes of its line are read;
// - the verdict is one that the rules give for what was checked: up to date only when
//   every name passed and the source was among them, a failed name only as the last one
//   checked, "empty" exactly when no line is a rule line;
// - the same text read from a file, as the driver reads it, gives the same names and
//   verdict.
// Input layout: a first line "object:NAME" names the object (else it is "a.o"). A name is
// the source when it is "a.c" or ends in "/a.c", and fails when it holds "gone".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_start.hpp"
#include "driver/makevok.hpp"

namespace {

constexpr std::size_t Max_Input = 64 * 1024;
constexpr std::string_view Object_Line = "object:";
constexpr std::string_view Source_Name = "a.c";

std::filesystem::path Scratch;

[[noreturn]] void Fault(const std::string& What) {
  std::fprintf(stderr, "dependency_rule_fuzz: %s\n", What.c_str());
  std::abort();
}

bool Is_Source(std::string_view Name) {
  if (Name == Source_Name) return true;
  const std::string tail = "/" + std::string(Source_Name);
  return Name.size() > tail.size() && Name.substr(Name.size() - tail.size()) == tail;
}

struct Reading {
  Makevok::Rule_Verdict Verdict = Makevok::Rule_Verdict::EMPTY;
  std::vector<std::string> Names;
  std::vector<Makevok::Name_Check> Checks;
};

Reading Read_Rule(Makevok::Dependency_Lines& Lines, std::string_view Object) {
  Makevok::Dependency_Rule_Reader reader(Lines, Object);
  Reading reading;
  reading.Verdict = Makevok::Judge_Dependency_Rule(reader, [&](std::string_view Name) {
    const Makevok::Name_Check check{Name.find("gone") == std::string_view::npos,
                                    Is_Source(Name)};
    reading.Names.emplace_back(Name);
    reading.Checks.push_back(check);
    return check;
  });
  return reading;
}

std::vector<std::string> Lines_Of(std::string_view Text) {
  Makevok::Text_Lines lines(Text);
  std::vector<std::string> all;
  for (std::string line; lines.Next_Line(line);) all.push_back(line);
  return all;
}

// Every name stands in the text, after the one before it, once its line's escapes are read.
void Check_Names_In_Text(const Reading& Got, const std::vector<std::string>& Lines) {
  std::vector<std::string> unescaped;
  for (const std::string& line : Lines) unescaped.push_back(Makevok::Unescaped_Dependency_Name(line));
  std::size_t line = 0;
  std::size_t offset = 0;
  for (const std::string& name : Got.Names) {
    if (name.empty()) Fault("an empty name");
    if (name.find_first_of("\r\n") != std::string::npos) Fault("a name with a line end");
    for (;; ++line, offset = 0) {
      if (line >= unescaped.size()) Fault("a name that the text does not hold in order: " + name);
      const std::size_t at = unescaped[line].find(name, offset);
      if (at != std::string::npos) {
        offset = at + name.size();
        break;
      }
    }
  }
}

void Check_Verdict(const Reading& Got, const std::vector<std::string>& Lines) {
  using Makevok::Rule_Verdict;
  bool has_rule_line = false;
  for (const std::string& line : Lines) {
    if (!line.empty() && line.front() != '#') has_rule_line = true;
  }
  if ((Got.Verdict == Rule_Verdict::EMPTY) == has_rule_line) Fault("\"empty\" is wrong");
  bool source_seen = false;
  for (std::size_t k = 0; k < Got.Checks.size(); ++k) {
    if (Got.Checks[k].Is_Source) source_seen = true;
    const bool last = k + 1 == Got.Checks.size();
    if (!Got.Checks[k].Passes && !last) Fault("a name read after one that failed");
  }
  const bool last_failed = !Got.Checks.empty() && !Got.Checks.back().Passes;
  switch (Got.Verdict) {
    case Rule_Verdict::UP_TO_DATE:
      if (!source_seen || last_failed) Fault("up to date without the source, or after a failure");
      break;
    case Rule_Verdict::NAME_FAILED:
      if (!last_failed) Fault("a failed name that passed");
      break;
    case Rule_Verdict::SOURCE_NOT_LISTED:
      if (source_seen || last_failed || Got.Names.empty()) Fault("the source is not missing");
      break;
    case Rule_Verdict::EMPTY:
      if (!Got.Names.empty()) Fault("names in an empty file");
      break;
    case Rule_Verdict::WRONG_FORMAT:
      if (last_failed) Fault("a wrong format after a failed name");
      break;
    default:
      Fault("a verdict that the rules do not give");
  }
}

// The same text through a file, as the driver opens and reads a dependency file.
void Check_File_Reading(const Reading& Got, std::string_view Input, std::string_view Object) {
  const std::filesystem::path file = Scratch / "rule.d";
  std::ofstream(file, std::ios::binary | std::ios::trunc)
      .write(Input.data(), static_cast<std::streamsize>(Input.size()));
  Makevok::Open_Dependency_File opened(file.string());
  if (!opened.Is_Open()) Fault("the scratch file cannot be opened");
  const Reading from_file = Read_Rule(opened, Object);
  if (from_file.Verdict != Got.Verdict || from_file.Names != Got.Names) {
    Fault("a file reads otherwise than its text");
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch = Fuzz_Support::Make_Scratch_Directory("dependency_rule_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  std::string_view input(reinterpret_cast<const char*>(Data), Size);
  std::string object = "a.o";
  if (input.substr(0, Object_Line.size()) == Object_Line) {
    const std::size_t end = input.find('\n');
    object = std::string(input.substr(Object_Line.size(), end - Object_Line.size()));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }
  Fuzz_Support::Start_Units();
  Makevok::Text_Lines lines(input);
  const Reading got = Read_Rule(lines, object);
  const std::vector<std::string> all_lines = Lines_Of(input);
  Check_Names_In_Text(got, all_lines);
  Check_Verdict(got, all_lines);
  Check_File_Reading(got, input, object);
  return Fuzz_Support::End_Input();
}
