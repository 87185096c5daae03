// The version of the program.
#pragma once

#include <string>

namespace Version_Info {

// A new string holding the version text, "4.1.2".
std::string Version_Text();

// Whether the host is OpenVMS: never, on this platform.
inline bool Host_Is_OpenVMS = false;

}  // namespace Version_Info
