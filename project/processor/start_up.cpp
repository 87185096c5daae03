/*
 * Puts the units into their starting state by a straight run of calls with nothing passed between
 * them. What one unit needs from another must already stand in that unit's own state, so a call
 * must not be moved up past one it depends on.
 */
#include "project/processor/start_up.hpp"

#include "core/char_tables.hpp"
#include "core/fmap.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/restriction_ids.hpp"
#include "core/snames.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj-proc.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-load.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-strt.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"

namespace Start_Up {

void Start_Units() {
  Options::Set_Defaults();
  Char_Tables::Initialize();
  Restriction_Ids::Initialize();
  Osint::Init_Settings_At_Start();
  Namet::Initialize();
  Stringt::Initialize();
  Snames::Initialize();
  // Osint starts in two steps: its settings above, ahead of names and strings, and its tables
  // here, once Namet, Stringt and Snames have run.
  Osint::Init_Tables_At_Start();
  Fmap::Init_At_Start();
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
  Prj::Nmsc::Initialize();
  Prj::Externals::Init_At_Start();
  Prj::Proc::Initialize();
  Prj::Load::Initialize();
}

}  // namespace Start_Up
