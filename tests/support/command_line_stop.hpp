// A stop of the command-line reading turned into an exception, for the callers that must
// go on after it: put Throw_Stop in Makevok::Command_Line_Stop_Hook and catch Stopped.
#pragma once

#include <string>
#include <string_view>

#include "core/osint.hpp"

namespace Test_Support {

// The kind of the stop and its message, the pieces joined.
struct Stopped {
  Osint::Exit_Kind Kind;
  std::string Message;
};

[[noreturn]] inline void Throw_Stop(Osint::Exit_Kind Kind, std::string_view S1,
                                    std::string_view S2, std::string_view S3) {
  throw Stopped{Kind, std::string(S1) + std::string(S2) + std::string(S3)};
}

}  // namespace Test_Support
