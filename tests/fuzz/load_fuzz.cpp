// Fuzz target of the whole reading of a project: the input is the root project file of a
// small fixed tree, which is read as a build reads its project (parse, evaluation, check of
// every project, messages reported). The tree offers what a root can name: an imported
// project with packages, typed strings and arrays, a project to extend, one that imports
// the root and reads its values (which a root reaches through a limited with clause),
// sources of several languages in src/, and the directories obj/ and src/sub/. Any crash, sanitizer report, hang or runaway memory is a
// fault; so is an internal exception, which stops the target so that it can be looked at.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_start.hpp"
#include "project/reader/prj-load.hpp"

namespace {

constexpr std::string_view Build_Packages[] = {"naming", "builder", "compiler", "binder",
                                               "linker"};
constexpr std::size_t Max_Input = 64 * 1024;

struct Fixed_File {
  const char* Name;
  const char* Text;
};

constexpr Fixed_File Tree_Files[] = {
    {"lib.vok",
     "project Lib is\n"
     "   type Mode_Type is (\"debug\", \"release\");\n"
     "   Mode : Mode_Type := external (\"MODE\", \"debug\");\n"
     "   Name := \"lib\";\n"
     "   List := (\"a\", \"b\");\n"
     "   for Source_Dirs use (\"src\");\n"
     "   for Languages use (\"ada\", \"c\");\n"
     "   package Compiler is\n"
     "      for Default_Switches (\"c\") use (\"-g\");\n"
     "      for Switches (\"m.c\" at 1) use (\"-one\");\n"
     "   end Compiler;\n"
     "   package Naming is\n"
     "      for Body_Suffix (\"c\") use \".c\";\n"
     "   end Naming;\n"
     "   package Check is for Level use \"3\"; V := \"x\"; end Check;\n"
     "end Lib;\n"},
    {"base.vok",
     "project Base is\n"
     "   for Source_Dirs use (\"src/sub\");\n"
     "   for Object_Dir use \"obj\";\n"
     "   package Linker is for Linker_Options use (\"-lbase\"); end Linker;\n"
     "end Base;\n"},
    {"back.vok",
     "with \"root\";\n"
     "project Back is\n"
     "   for Source_Dirs use ();\n"
     "   for Object_Dir use Root'Object_Dir;\n"
     "end Back;\n"},
    {"src/a.c", "int a(void) { return 0; }\n"},
    {"src/b.ads", "package B is end B;\n"},
    {"src/b.adb", "package body B is end B;\n"},
    {"src/m.c", "int main(void) { return 0; }\n"},
    {"src/sub/s.c", "int s(void) { return 1; }\n"},
    {"obj/.keep", ""},
};

std::filesystem::path Scratch;

// Whether the input asks for a walk of a tree that is not the fixed one: a "**" search
// below an absolute path or one that climbs out with "..", which on this machine would walk
// its whole file system (seconds per input, and a different answer on every machine). Such
// inputs are left out; the walk itself is the reader's to do, and the tests cover it.
bool Walks_Outside_The_Tree(std::string_view Text) {
  if (Text.find("**") == std::string_view::npos) return false;
  return Text.find("\"/") != std::string_view::npos || Text.find("..") != std::string_view::npos;
}

void Write_Tree(std::string_view Root_Text) {
  std::vector<Fuzz_Support::Tree_File> files;
  for (const Fixed_File& f : Tree_Files) files.push_back({f.Name, f.Text});
  files.push_back({"root.vok", std::string(Root_Text)});
  Fuzz_Support::Write_Tree(Scratch, files);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch = Fuzz_Support::Make_Scratch_Directory("load_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  if (Walks_Outside_The_Tree(text)) return -1;
  Write_Tree(text);

  Fuzz_Support::Start_Units();
  Prj::Externals::Set_Reference("mode", "release");
  Prj::Project_Tables tables;
  Prj::Set_Up(&tables);
  try {
    Prj::Load::Parse_And_Process(tables, (Scratch / "root.vok").string(), Build_Packages);
    Console_Out::Flush();
  } catch (const Types::Named_Exception& e) {
    Fuzz_Support::Note_Escaped(e);
  }
  return Fuzz_Support::End_Input();
}
