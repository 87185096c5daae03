#include "driver/start_up.hpp"

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/fmap.hpp"
#include "core/host-lock.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/restriction_ids.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/stylesw.hpp"
#include "core/targparm.hpp"
#include "core/temp_files.hpp"
#include "core/tree_io.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "core/wide_char_io.hpp"
#include "driver/lib_build.hpp"
#include "driver/lib_tools.hpp"
#include "driver/makevok.hpp"
#include "driver/veriroz.hpp"
#include "project/processor/prj-environment.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj-proc.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-decls.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-load.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-strt.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/scan_support.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/style_checks.hpp"
#include "project/reader/tokens.hpp"

namespace Start_Up {

namespace {

// The core: options first, since the host settings and the tables read them.
void Start_Core() {
  Options::Set_Defaults();
  Host::Initialize();
  Host::Release_Directory_Locks();
  Debug_Switches::Reset();
  Stylesw::Reset_Style_Options();
  Console_Out::Initialize();
  Char_Tables::Initialize();
  Wide_Char_IO::Initialize();
  Restriction_Ids::Initialize();
  Targparm::Initialize();
  Osint::Init_Settings_At_Start();
  Namet::Initialize();
  Stringt::Initialize();
  Snames::Initialize();
  Osint::Init_Tables_At_Start();
  Temp_Files::Initialize();
  Fmap::Init_At_Start();
  Uintp::Initialize();
  Urealp::Initialize();
  Tree_IO::Initialize();
}

// The project-file reader: the source buffers and messages before the scanner that writes
// into them, the scanner before the parser's tables.
void Start_Reader() {
  Sinput::Initialize();
  Err_Vars::Initialize();
  Erroutc::Initialize();
  Errutil::Initialize();
  Tokens::Initialize();
  Prj::Attr::Initialize();
  Scng::Initialize();
  Style_Checks::Initialize();
  Scan_Support::Initialize();
  Prj::Tree::Initialize();
  Prj::Strt::Init_At_Start();
  Prj::Decls::Init_At_Start();
  Prj::Part::Init_At_Start();
}

// The project processor, after every unit it builds on.
void Start_Processor() {
  Prj::Environment::Initialize();
  Prj::Initialize();
  Prj::Nmsc::Initialize();
  Prj::Proc::Initialize();
}

// The driver, last: its state holds a project store, and its start points the utility
// unit's reporter at the driver's error accounting.
void Start_Driver() {
  Lib_Build::Init_At_Start();
  Lib_Tools::Init_At_Start();
  Veriroz::Init_At_Start();
  Makevok::Elaborate_Driver();
}

}  // namespace

void Start_Units() {
  Start_Core();
  Start_Reader();
  Start_Processor();
  // The search path is read from the environment once, before any switch is looked at.
  Prj::Externals::Init_At_Start();
  Prj::Load::Initialize();
  Start_Driver();
}

void Set_Up_Names() {
  Char_Tables::Select_Character_Set();
  Namet::Setup();
  Snames::Enter_Predefined_Names();
}

void Command_Line_Set_Up(Prj::Project_Tables* Store) {
  Set_Up_Names();
  Prj::Set_Up(Store);
}

void Start_Run(Prj::Project_Tables* Store) {
  Start_Units();
  Command_Line_Set_Up(Store);
}

}  // namespace Start_Up
