#include "support/command_name.hpp"

#include "core/host.hpp"

namespace Test_Support {

void Set_Command_Name(const std::string& Name) {
  static std::string kept;
  static char* vector[2];
  kept = Name;
  vector[0] = kept.data();
  vector[1] = nullptr;
  Host::Set_Arguments(1, vector);
}

}  // namespace Test_Support
