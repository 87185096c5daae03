// Scans a large project file, made of the usual mix of indentation, comments, attribute
// declarations and string lists, and prints the scanning rate. A figure to watch, never a
// pass or fail.
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "driver/start_up.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/project_source_loader.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"
#include "tests/project/reader/scan_dump.hpp"

namespace {

constexpr int Package_Total = 20000;
constexpr int Rounds = 5;

std::string Make_Text() {
  std::string text = "project Big is\n";
  // With a five-digit k one package expands to about 265 characters. snprintf cuts what does not
  // fit without any sign here, so a longer template needs a larger buffer.
  char line[320];
  for (int k = 0; k < Package_Total; ++k) {
    std::snprintf(line, sizeof line,
                  "   --  Settings of part %d of the program, kept apart for clarity.\n"
                  "   package Part_%d is\n"
                  "      for Default_Switches (\"Ada\") use (\"-kvopt\", \"-kvdebug\", \"-kvlevel%d\");\n"
                  "      for Local_Configuration_Pragmas use \"part_%d.pragmas\"; --  local\n"
                  "   end Part_%d;\n\n",
                  k, k, k % 10, k, k);
    text += line;
  }
  text += "end Big;\n";
  return text;
}

void Report(const char* Label, double Value, const char* Unit) {
  char line[128];
  std::snprintf(line, sizeof line, "%-28s %14.1f %s", Label, Value, Unit);
  Console_Out::Put_Text_Line(line);
}

}  // namespace

int main() {
  namespace fs = std::filesystem;
  Start_Up::Start_Run();
  // The process id keeps two runs at the same time out of each other's directory.
  const fs::path dir = fs::temp_directory_path() / ("zizerav_scng_bench_" + std::to_string(getpid()));
  fs::create_directories(dir);
  const fs::path path = dir / "big.vok";
  const std::string text = Make_Text();
  {
    // The inner block closes the stream, and so writes its buffer out, before the loader opens the
    // file.
    std::ofstream out(path, std::ios::binary);
    out << text;
  }
  const Sinput::Source_Index file = Project_Source_Loader::Load_Text_File(path.string());
  // Removed before the result is tested, so a failed load leaves no directory behind either.
  fs::remove_all(dir);
  if (file == Sinput::No_Source) return 1;

  long tokens = 0;
  const auto start = std::chrono::steady_clock::now();
  for (int round = 0; round < Rounds; ++round) {
    Scng::Begin_Source(-1, file);
    do {
      Scng::Next_Token();
      // The end-of-file token is counted too, once per round.
      ++tokens;
    } while (Tokens::Current_Kind != Tokens::Token_Kind::TOK_EOF);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  Report("source size", static_cast<double>(text.size()) / 1e6, "MB");
  Report("tokens per scan", static_cast<double>(tokens) / Rounds, "tokens");
  // Bytes of one scan times Rounds: 5 MB scanned 5 times in 0.5 s gives 50 MB/s.
  Report("scanning rate", static_cast<double>(text.size()) * Rounds / seconds / 1e6, "MB/s");
  Report("token rate", static_cast<double>(tokens) / seconds / 1e6, "million tokens/s");
  Console_Out::Flush();
  return 0;
}
