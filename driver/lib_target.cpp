#include "driver/lib_target.hpp"

namespace Lib_Target {

Library_Capability Library_Support_Level() { return Host::Library_Support_Level; }

bool Library_Auto_Init_Available() { return Host::Library_Auto_Init_Available; }

std::string Archive_Build_Tool() { return "ar"; }

// For ar, r inserts or replaces members and c creates a missing archive without a warning.
Argument_List Archive_Build_Options() { return {"cr"}; }

std::string Archive_Index_Tool() { return "ranlib"; }

Argument_List Archive_Index_Options() { return {}; }

std::string Archive_Suffix() { return std::string(Host::Archive_Suffix); }

std::string Position_Independent_Switch() { return ""; }

std::string Shared_Object_Switch() { return ""; }

std::string Runtime_Archive_Name() { return "libzelk.a"; }

void Make_Shared_Library(const Shared_Library_Inputs&) {}

// Lib_Files::Is_Kind_1_File returns this answer unchanged.
bool Extension_Kind_1(std::string_view) { return false; }

bool Extension_Kind_2(std::string_view) { return false; }

bool Extension_Kind_3(std::string_view) { return false; }

bool Zero_Default() { return false; }

Namet::Name_Ref No_Name_Default() { return Namet::Null_Name_Ref; }

std::string Empty_Text_Default() { return ""; }

std::string Library_Prefix_Default() { return "lib"; }

std::string Blank_Text_Default() { return ""; }

}  // namespace Lib_Target
