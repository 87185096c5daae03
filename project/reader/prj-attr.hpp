// The registry of the packages and attributes that project files may use.
#pragma once

namespace Prj::Attr {

// Fills the registry from its built-in definitions; does nothing after the first call.
void Load_Builtin_Definitions();

}  // namespace Prj::Attr
