#include "support/command_name.hpp"

#include "core/host.hpp"

namespace Test_Support {

void Set_Command_Name(const std::string& Name) { Set_Command_Line(Name, {}); }

void Set_Command_Line(const std::string& Name, const std::vector<std::string>& Arguments) {
  // The host keeps the vector, not a copy: it lives here until the next call.
  static std::vector<std::string> kept;
  static std::vector<char*> vector;
  kept = {Name};
  kept.insert(kept.end(), Arguments.begin(), Arguments.end());
  vector.clear();
  for (std::string& text : kept) vector.push_back(text.data());
  vector.push_back(nullptr);
  Host::Set_Arguments(static_cast<int>(kept.size()), vector.data());
}

}  // namespace Test_Support
