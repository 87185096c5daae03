// Fuzz target of the project-file reader: the input becomes a root project file, and
// possibly more project files beside it, which are parsed as a build parses its root
// project, every message reported. Any crash, sanitizer report, hang or runaway memory is a
// fault; so is an internal exception, which stops the target so that it can be looked at.
//
// Input layout: the text up to the first line "--%% NAME" is root.vok; each such line
// starts the file NAME.vok (NAME reduced to lower-case letters, digits, '-' and '_'), at
// most eight files in all. A first line "--opts:LETTERS" sets the run's switches:
// c comments kept, l full listing, v verbose, q quiet, b brief, w warnings as errors.
// Comments and separators are Ada comments, so every part stays a readable project file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "fuzz_start.hpp"

namespace {

constexpr std::string_view Build_Packages[] = {"naming", "builder", "compiler", "binder",
                                               "linker"};
constexpr std::size_t Max_Input = 64 * 1024;
constexpr int Max_Files = 8;

struct Project_File {
  std::string Name;
  std::string Text;
};

std::string File_Name(std::string_view Raw) {
  std::string name;
  for (const char c : Raw) {
    const char l = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    if ((l >= 'a' && l <= 'z') || (l >= '0' && l <= '9') || l == '-' || l == '_') name += l;
    if (name.size() >= 32) break;
  }
  return name.empty() ? std::string("x") : name;
}

std::vector<Project_File> Split(std::string_view Input) {
  std::vector<Project_File> files{{"root", ""}};
  std::size_t at = 0;
  while (at <= Input.size()) {
    std::size_t end = Input.find('\n', at);
    if (end == std::string_view::npos) end = Input.size();
    const std::string_view line = Input.substr(at, end - at);
    if (line.rfind("--%% ", 0) == 0 && static_cast<int>(files.size()) < Max_Files) {
      files.push_back({File_Name(line.substr(5)), ""});
    } else {
      files.back().Text += line;
      if (end < Input.size()) files.back().Text += '\n';
    }
    at = end + 1;
  }
  return files;
}

std::filesystem::path Scratch;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch = Fuzz_Support::Make_Scratch_Directory("parse_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);

  std::vector<Fuzz_Support::Tree_File> files;
  for (Project_File& f : Split(input)) files.push_back({f.Name + ".vok", std::move(f.Text)});
  Fuzz_Support::Write_Tree(Scratch, files);

  Fuzz_Support::Start_Units();
  bool comments = false;
  if (input.rfind("--opts:", 0) == 0) {
    for (const char c : input.substr(7, input.find('\n') - 7)) {
      if (c == 'c') comments = true;
      if (c == 'l') Options::Full_Listing = true;
      if (c == 'v') Options::Verbose_Flag = true;
      if (c == 'q') Options::Quiet_Flag = true;
      if (c == 'b') Options::Brief_Messages = true;
      if (c == 'w') Options::Warning_Mode = Options::Warning_Mode_Kind::TREAT_AS_ERROR;
    }
  }

  Prj::Tree::Syntax_Tree tree;
  Prj::Tree::Init_Tree(tree);
  try {
    Prj::Part::Parse_Root_Project(tree, (Scratch / "root.vok").string(), true, Build_Packages,
                                  comments);
    Console_Out::Flush();
  } catch (const Types::Named_Exception& e) {
    Fuzz_Support::Note_Escaped(e);
  }
  return Fuzz_Support::End_Input();
}
