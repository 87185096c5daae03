// The saving and restoring of every unit that has a tree file, in the one order that the
// tests and the fuzz target use (a stream has no header, so its order is its callers').
#pragma once

#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/stringt.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/sinput.hpp"

namespace Test_Support {

// Every unit with a tree file, the integers before the reals that are made of them, and the
// options last: a restored table scale then changes no reset made while the stream is read
// (a unit whose restore fails starts afresh at the scale of the run).
inline void Write_Every_Unit() {
  Namet::Tree_Write();
  Stringt::Tree_Write();
  Uintp::Tree_Write();
  Urealp::Tree_Write();
  Prj::Attr::Tree_Write();
  Sinput::Tree_Write();
  Options::Tree_Write();
}

inline void Read_Every_Unit() {
  Namet::Tree_Read();
  Stringt::Tree_Read();
  Uintp::Tree_Read();
  Urealp::Tree_Read();
  Prj::Attr::Tree_Read();
  Sinput::Tree_Read();
  Options::Tree_Read();
}

}  // namespace Test_Support
