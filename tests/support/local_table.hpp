// A growable table of one test: the program's tables live for the whole run, but a test's
// own are given back at the end of the test so that leak checkers stay quiet.
#pragma once

#include "core/table.hpp"

namespace Test_Support {

template <typename T>
struct Local_Table : Table::Instance<T> {
  using Table::Instance<T>::Instance;
  ~Local_Table() { this->Dispose(); }
};

}  // namespace Test_Support
