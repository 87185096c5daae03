// Fuzz target of the tree-file reader: the input is a tree stream, read into freshly started
// units as every unit's restore reads it. A malformed stream must end in the format error
// before anything is stored out of bounds; a stream that is accepted must leave units that
// answer every lookup on what they hold (each name, string and attribute list, the file,
// line and column of every position of every loaded file) without an internal error.
// With ZIZERAV_TREE_SEED set to a folder, the target first writes there one stream of a
// small started state, for the fuzzer to start from.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "core/console_out.hpp"
#include "driver/start_up.hpp"
#include "project/reader/project_source_loader.hpp"
#include "support/tree_stream.hpp"
#include "support/tree_units.hpp"

namespace {

constexpr std::size_t Max_Input = 256 * 1024;

void Discard(std::string_view Line) {
  if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr) (void)!write(2, Line.data(), Line.size());
}

void Write_Seed(const std::filesystem::path& Folder) {
  Start_Up::Start_Run();
  Console_Out::Install_Output_Hook(Discard);
  const std::filesystem::path source = Folder / "seed_source.vok";
  std::ofstream(source) << "project Seed is\n\tfor Source_Dirs use (\"src\");\nend Seed;\n";
  (void)Project_Source_Loader::Load_Text_File(source.string());
  std::filesystem::remove(source);
  const std::string stream = Test_Support::Written_Tree(Test_Support::Write_Every_Unit);
  std::ofstream(Folder / "seed.tree", std::ios::binary) << stream;
  Console_Out::Remove_Output_Hook();
}

// Every lookup that the restored units answer from what they hold.
void Walk_Restored_State() {
  for (Namet::Name_Ref n = Namet::First_Name_Ref; n <= Namet::Name_Entries.Last_Index(); ++n) {
    (void)Namet::Text_Of(n);
  }
  (void)Namet::Intern("a_name_to_find");
  for (Stringt::String_Ref s = Stringt::First_String_Ref; s <= Stringt::Strings.Last_Index(); ++s) {
    for (std::int32_t i = 1; i <= Stringt::Length_Of(s); ++i) (void)Stringt::Code_At(s, i);
  }
  for (Prj::Attr::Package_Def_Ref p = 1; p <= Prj::Attr::Packages.Last_Index(); ++p) {
    (void)Prj::Attr::Find_Attribute(Namet::Null_Name_Ref, Prj::Attr::Get_Attribute_List(p));
  }
  for (Prj::Attr::Attribute_Def_Ref a = 1; a <= Prj::Attr::Attrs.Last_Index(); ++a) {
    (void)Prj::Attr::Find_Attribute(Namet::Null_Name_Ref, a);
  }
  for (Sinput::Source_Index f = 1; f <= Sinput::File_Count(); ++f) {
    const Sinput::Source_Text text = Sinput::Text_Of(f);
    for (Sinput::Line_Number l = 1; l <= Sinput::Line_Total_Of(f); ++l) {
      (void)Sinput::Mapped_Line(l, f);
      (void)Sinput::Position_Of_Line(l, f);
    }
    for (Sinput::Text_Position p = Sinput::First_Position_Of(f);
         p <= Sinput::Last_Position_Of(f) + Sinput::Guard_Chars; ++p) {
      (void)text[p];
      if (p > Sinput::Last_Position_Of(f)) continue;
      (void)Sinput::File_At(p);
      (void)Sinput::Line_Number_At(p);
      (void)Sinput::Column_At(p);
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  if (const char* folder = std::getenv("ZIZERAV_TREE_SEED")) Write_Seed(folder);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  Start_Up::Start_Units();
  Console_Out::Install_Output_Hook(Discard);
  bool failed = false;
  Test_Support::Read_Tree(std::string_view(reinterpret_cast<const char*>(Data), Size), [&] {
    try {
      Test_Support::Read_Every_Unit();
      Walk_Restored_State();
    } catch (const Tree_IO::Tree_Format_Error&) {
      // The answer to a malformed stream.
    } catch (const Types::Named_Exception& e) {
      failed = true;
      if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr) {
        const std::string text = "raised " + e.Name() + ": " + e.Message() + "\n";
        (void)!write(2, text.data(), text.size());
      }
    }
  });
  Console_Out::Remove_Output_Hook();
  Sinput::Initialize();
  if (failed && std::getenv("ZIZERAV_FUZZ_ALLOW_EXCEPTIONS") == nullptr) std::abort();
  return 0;
}
