// Shared start-up of the fuzz targets: the units under the reader started as a run starts
// them, a lower-case scratch directory that is the current one, and the loaded files
// dropped again after each input so that one fuzzing process does not keep every input's
// text. A real run reads its projects once; the targets read thousands in one process.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "scan_dump.hpp"
#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-strt.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/tokens.hpp"

namespace Fuzz_Support {

// What the reader writes is thrown away; an internal failure that the parse reports as an
// exception line is kept, so that the target can stop on it. Two are the reader's answer to
// some input and are let through: a string literal holding a character above 255, which the
// token hook cannot make a name of, and nesting deeper than the parser's bound.
inline bool Exception_Seen = false;
inline std::string Last_Line;

inline bool Expected_Failure(std::string_view Information) {
  return Information ==
             "SYSTEM.ASSERTIONS.ASSERT_FAILURE: character code above 255 where a character was "
             "expected\n" ||
         Information == "STORAGE_ERROR: stack overflow\n";
}

inline void Discard_Output(std::string_view Line) {
  // The whole line, so that a listing that quotes such a text from the input is no match.
  constexpr std::string_view Tail = " raised, while processing project file\n";
  if (Line.rfind("Exception ", 0) == 0 && Line.size() >= Tail.size() &&
      Line.substr(Line.size() - Tail.size()) == Tail && !Expected_Failure(Last_Line))
    Exception_Seen = true;
  Last_Line = Line;
  if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr)
    (void)!write(2, Line.data(), Line.size());
}

// Fatal conditions are reported and the parse goes on, as a replacement reporter may do.
inline void Record_Failure(std::string_view, std::string_view, std::string_view) {}

inline void Start_Units() {
  Start_Up::Start_Run();
  Prj::Externals::Replace_Project_Path(".");
  Osint::Project_Fail_Hook = Record_Failure;
  Console_Out::Install_Output_Hook(Discard_Output);
  Exception_Seen = false;
}

// Frees the text and line tables of every loaded file.
inline void Drop_Files() {
  while (Sinput::Source_File.Last_Index() > 0) Sinput::Drop_Last_File();
  Sinput::Current_File = Sinput::No_Source;
  Sinput::Current_Text = Sinput::Source_Text{};
}

// Makes a fresh lower-case scratch directory the current one.
inline std::filesystem::path Enter_Scratch_Directory(std::string_view Stem) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() /
                                    (std::string(Stem) + "_" + std::to_string(getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  std::filesystem::current_path(dir);
  return dir;
}

}  // namespace Fuzz_Support
