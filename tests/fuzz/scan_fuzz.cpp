// Fuzz target of the scanner alone: the input is written as a file and scanned token by
// token to its end, as the scanner's own tests do, with the project words reserved, then
// scanned again with every style check on. A scan that does not reach its end within a
// token budget proportional to the input is a hang.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "core/stylesw.hpp"
#include "driver/start_up.hpp"
#include "fuzz_start.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/project_source_loader.hpp"
#include "scan_dump.hpp"

namespace {

constexpr std::size_t Max_Input = 64 * 1024;
std::filesystem::path Scratch;

// Every style letter, with an indentation level and a line length that inputs reach.
constexpr std::string_view All_Style_Letters = "3abcdefhikprtuxM40";

void Scan_To_End(Sinput::Source_Index Source, std::size_t Size) {
  Scng::Begin_Source(-1, Source);
  const std::size_t budget = 2 * Size + 16;
  std::size_t count = 0;
  do {
    Scng::Next_Token();
    if (++count > budget) std::abort();  // the scanner stopped advancing
  } while (Tokens::Current_Kind != Tokens::Token_Kind::TOK_EOF);
  (void)Scan_Dump::Message_Lines();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch = Fuzz_Support::Make_Scratch_Directory("scan_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  const std::filesystem::path file = Scratch / "input.vok";
  Fuzz_Support::Write_File(file, std::string_view(reinterpret_cast<const char*>(Data), Size));
  Console_Out::Install_Output_Hook(Fuzz_Support::Discard_Output);
  bool failed = false;
  try {
    Start_Up::Start_Run();
    const Sinput::Source_Index source = Project_Source_Loader::Load_Text_File(file.string());
    if (source != Sinput::No_Source) {
      Scan_To_End(source, Size);
      Errutil::Clear_Messages();
      Stylesw::Set_Style_Options(All_Style_Letters);
      Scan_To_End(source, Size);
    }
  } catch (const Types::Named_Exception& e) {
    // The scanner's own answers to some input pass, as they do in the parse target.
    failed = !Fuzz_Support::Expected_Failure(e);
    if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr) {
      const std::string text = "raised " + e.Name() + ": " + e.Message() + "\n";
      (void)!write(2, text.data(), text.size());
    }
  }
  Console_Out::Flush();
  Console_Out::Remove_Output_Hook();
  Fuzz_Support::Drop_Files();
  if (failed && std::getenv("ZIZERAV_FUZZ_ALLOW_EXCEPTIONS") == nullptr) std::abort();
  return 0;
}
