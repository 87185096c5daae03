// A test-only program that starts the host interface the way the main procedure does and
// then ends as the variable ZIZERAV_PROBE_ACTION says, so that tests can run it under any
// command name and watch its messages and status:
//   fatal      writes "pending" on standard output (no line end), then a fatal message
//   named      raises the unrecoverable-error exception
//   bad_alloc  raises std::bad_alloc
//   standard   raises std::out_of_range
//   other      raises an int
//   (unset)    returns normally
#include <cstdlib>
#include <new>
#include <stdexcept>
#include <string>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/types.hpp"
#include "driver/start_up.hpp"

namespace {

void Run() {
  Host::Ignore_Broken_Pipe();
  Start_Up::Start_Units();
  bool found = false;
  const std::string action = Host::Get_Env("ZIZERAV_PROBE_ACTION", found);
  if (action == "fatal") {
    Console_Out::Put_Text("pending");
    Osint::Fatal_Stop("missing source directory name");
  }
  if (action == "named") throw Types::Unrecoverable_Error("table Names: no storage");
  if (action == "bad_alloc") throw std::bad_alloc();
  if (action == "standard") throw std::out_of_range("index 7 of 3");
  if (action == "other") throw 7;
}

}  // namespace

int main(int Argument_Count, char** Arguments) {
  Host::Set_Arguments(Argument_Count, Arguments);
  return Osint::Run_Main_Program(Run);
}
