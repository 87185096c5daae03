// The main procedure: starts the units, then hands the run to the driver. An exception
// that no unit handles ends the run with the report of the host interface and status 1.
#include "core/host.hpp"
#include "core/osint.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"

namespace {

void Run() {
  Host::Ignore_Broken_Pipe();
  Start_Up::Start_Units();
  Makevok::Run_Driver();
}

}  // namespace

int main(int Argument_Count, char** Arguments) {
  Host::Set_Arguments(Argument_Count, Arguments);
  return Osint::Run_Main_Program(Run);
}
