// The main procedure: starts the units in the order in which each comes after the units it
// uses, then runs the driver.
#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/restriction_ids.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/types.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"

namespace {

void Start_Units() {
  Host::Ignore_Broken_Pipe();
  Options::Set_Defaults();
  Char_Tables::Initialize();
  Restriction_Ids::Initialize();
  Namet::Initialize();
  Stringt::Initialize();
  Snames::Initialize();
  Uintp::Initialize();
  Urealp::Initialize();
}

}  // namespace

int main(int, char**) {
  try {
    Start_Units();
  } catch (const Types::Named_Exception& e) {
    Console_Out::Use_Standard_Error();
    Console_Out::Put_Text("raised ");
    Console_Out::Put_Text(e.Name());
    Console_Out::Put_Text(" : ");
    Console_Out::Put_Text_Line(e.Message());
    return 1;
  }
  return 0;
}
