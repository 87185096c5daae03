// scan_dump FILE: writes the tokens of FILE, one a line after the position of its start,
// then the messages of the scan. A tool for writing and checking the scanner's fixture
// files (NAME.tokens beside NAME.vok); it is built with the tests and never installed.
#include <string>
#include <string_view>

#include "core/console_out.hpp"
#include "scan_dump.hpp"
#include "driver/start_up.hpp"

int main(int argc, char** argv) {
  if (argc != 2) {
    Console_Out::Use_Standard_Error();
    Console_Out::Put_Text_Line("usage: scan_dump FILE");
    Console_Out::Flush();
    return 2;
  }
  try {
    Start_Up::Start_Run();
    const Sinput::Source_Index file = Project_Source_Loader::Load_Text_File(argv[1]);
    if (file == Sinput::No_Source) {
      Console_Out::Use_Standard_Error();
      Console_Out::Put_Text_Line(std::string("cannot read ") + argv[1]);
      Console_Out::Flush();
      return 1;
    }
    const std::string dump = Scan_Dump::Dump(file);
    std::size_t start = 0;
    for (std::size_t end = dump.find('\n'); end != std::string::npos;
         start = end + 1, end = dump.find('\n', start)) {
      Console_Out::Put_Text_Line(std::string_view(dump).substr(start, end - start));
    }
  } catch (const Types::Named_Exception& e) {
    Console_Out::Use_Standard_Error();
    Console_Out::Put_Text_Line("raised " + e.Name() + " : " + e.Message());
    Console_Out::Flush();
    return 1;
  }
  Console_Out::Flush();
  return 0;
}
