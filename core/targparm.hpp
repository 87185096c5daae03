// The target's parameters as the Ada run time's "system.ads" declares them: a fixed set of
// Boolean parameters, the run-time name, and the restrictions, profile and other settings
// that its pragmas give. A build never reads the file; only the start-up runs.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/restriction_ids.hpp"

namespace Targparm {

// The parameters, in the order of their lines' usual appearance.
enum class Target_Parameter : std::uint8_t {
  AAMP,
  BACKEND_DIVIDE_CHECKS,
  BACKEND_OVERFLOW_CHECKS,
  COMMAND_LINE_ARGS,
  CONFIGURABLE_RUN_TIME,
  COMPILER_SYSTEM_VERSION,
  DURATION_32_BITS,
  DENORM,
  FUNCTIONS_RETURN_BY_DSP,
  EXIT_STATUS_SUPPORTED,
  FRONTEND_LAYOUT,
  FRACTIONAL_FIXED_OPS,
  MACHINE_OVERFLOWS,
  MACHINE_ROUNDS,
  PREALLOCATED_STACKS,
  SUPPORT_64_BIT_DIVIDES,
  SUPPORT_AGGREGATES,
  SUPPORT_COMPOSITE_ASSIGN,
  SUPPORT_COMPOSITE_COMPARE,
  STACK_CHECK_DEFAULT,
  STACK_CHECK_PROBES,
  SUPPORT_LONG_SHIFTS,
  SIGNED_ZEROS,
  SUPPRESS_STANDARD_LIBRARY,
  USE_ADA_MAIN_PROGRAM_NAME,
  OPENVMS,
  ZCX_BY_DEFAULT,
  KCC_ZCX_SUPPORT,
};
inline constexpr int Parameter_Count = 28;

// The parameter's name as its line in "system.ads" spells it ("Backend_Divide_Checks").
std::string_view Parameter_Name(Target_Parameter P);
// Its value, False until its line is read, and whether its line was read.
bool Parameter_Value(Target_Parameter P);
bool Parameter_Seen(Target_Parameter P);

// The restrictions of the target: set, violated (never set by this reader), and the value
// of each restriction with a value (0 unless set).
struct Restriction_State {
  std::array<bool, Restriction_Ids::Restriction_Count> Set{};
  std::array<bool, Restriction_Ids::Restriction_Count> Violated{};
  std::array<std::int32_t, Restriction_Ids::Parameter_Restriction_Count> Value{};
};
const Restriction_State& Target_Restrictions();

// The settings that pragmas of the file give; a policy is the name in its pragma, empty
// when no pragma names one.
struct Pragma_Settings {
  bool Detect_Blocking = false;
  bool Discard_Names = false;
  bool Normalize_Scalars = false;
  bool Polling = false;
  bool Suppress_Exception_Locations = false;
  std::string Locking_Policy;
  std::string Queuing_Policy;
  std::string Task_Dispatching_Policy;
};
const Pragma_Settings& Settings();

// The run time's name; empty until a Run_Time_Name line is read.
const std::string& Run_Time_Name();

// The start routine: every restriction, parameter and setting cleared.
void Initialize();

// Puts every restriction of profile P in force, with the profile's values.
void Set_Profile(Restriction_Ids::Profile_Name P);

// Finds "system.ads" among the sources and reads it. A missing or malformed file writes
// two or more lines on standard error and raises Types::Unrecoverable_Error.
void Get_Target_Parameters();

// Reads Text as the contents of "system.ads", line by line, as Get_Target_Parameters does.
void Parse_System_Text(std::string_view Text);

}  // namespace Targparm
