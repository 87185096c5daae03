// The main procedure: starts the units in the order in which each comes after the units it
// uses, then runs the driver. An exception that no unit handles ends the run with the
// report of the host interface and status 1.
#include "core/char_tables.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/restriction_ids.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-strt.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"

namespace {

void Start_Units() {
  Host::Ignore_Broken_Pipe();
  Options::Set_Defaults();
  Char_Tables::Initialize();
  Restriction_Ids::Initialize();
  Osint::Init_Settings_At_Start();
  Namet::Initialize();
  Stringt::Initialize();
  Snames::Initialize();
  Osint::Init_Tables_At_Start();
  Uintp::Initialize();
  Urealp::Initialize();
  Erroutc::Initialize();
  Tokens::Initialize();
  Prj::Attr::Initialize();
  Scng::Initialize();
  Prj::Tree::Initialize();
  Prj::Strt::Init_At_Start();
  Prj::Part::Init_At_Start();
  Prj::Initialize();
  Prj::Externals::Init_At_Start();
}

void Run() { Start_Units(); }

}  // namespace

int main(int Argument_Count, char** Arguments) {
  Host::Set_Arguments(Argument_Count, Arguments);
  return Osint::Run_Main_Program(Run);
}
