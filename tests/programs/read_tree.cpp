// A small program that reads the project tree whose root file is its first argument, once,
// as a run reads it: what a fresh process writes, for tests that compare a reading in a
// process that has read before.
#include "core/host.hpp"
#include "core/osint.hpp"
#include "support/tree_reading.hpp"

namespace {

void Run() {
  Host::Ignore_Broken_Pipe();
  Test_Support::Read_Tree_Once(Host::Argument(1));
}

}  // namespace

int main(int Argument_Count, char** Arguments) {
  Host::Set_Arguments(Argument_Count, Arguments);
  return Osint::Run_Main_Program(Run);
}
