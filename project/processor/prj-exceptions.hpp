// The exceptions of the project units that are theirs alone; the program, storage and
// constraint errors that every layer raises are core's (Types::Program_Error,
// Types::Storage_Error, Types::Constraint_Error).
#pragma once

#include <string>
#include <utility>

#include "core/types.hpp"

namespace Prj {

// Raised by the registry's registration routines after they have reported.
class Project_Error : public Types::Named_Exception {
 public:
  explicit Project_Error(std::string Message)
      : Named_Exception("PRJ.PROJECT_ERROR", std::move(Message)) {}
};

// A value outside its range that input can cause, such as an unknown casing image; the
// caller catches it and reports. It is core's, as for every layer.
using Types::Constraint_Error;

}  // namespace Prj
