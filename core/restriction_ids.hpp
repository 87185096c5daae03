// The restriction identifiers that a run-time library can declare, in their fixed order,
// and the two profiles that stand for sets of them. A build never reads them; the reader of
// the target's parameters would copy a profile.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace Restriction_Ids {

enum class Restriction_Id : std::uint8_t {
  // Restrictions that are either in force or not.
  SIMPLE_BARRIERS,
  NO_ABORT_STATEMENTS,
  NO_ACCESS_SUBPROGRAMS,
  NO_ALLOCATORS,
  NO_ASYNCHRONOUS_CONTROL,
  NO_CALENDAR,
  NO_DELAY,
  NO_DIRECT_BOOLEAN_OPERATORS,
  NO_DISPATCH,
  NO_DYNAMIC_ATTACHMENT,
  NO_DYNAMIC_PRIORITIES,
  NO_ENUMERATION_MAPS,
  NO_ENTRY_CALLS_IN_ELABORATION_CODE,
  NO_ENTRY_QUEUE,
  NO_EXCEPTION_HANDLERS,
  NO_EXCEPTION_REGISTRATION,
  NO_EXCEPTIONS,
  NO_FINALIZATION,
  NO_FIXED_POINT,
  NO_FLOATING_POINT,
  NO_IO,
  NO_IMPLICIT_CONDITIONALS,
  NO_IMPLICIT_DYNAMIC_CODE,
  NO_IMPLICIT_HEAP_ALLOCATIONS,
  NO_IMPLICIT_LOOPS,
  NO_INITIALIZE_SCALARS,
  NO_LOCAL_ALLOCATORS,
  NO_LOCAL_PROTECTED_OBJECTS,
  NO_NESTED_FINALIZATION,
  NO_PROTECTED_TYPE_ALLOCATORS,
  NO_PROTECTED_TYPES,
  NO_RECURSION,
  NO_REENTRANCY,
  NO_RELATIVE_DELAY,
  NO_REQUEUE_STATEMENTS,
  NO_SECONDARY_STACK,
  NO_SELECT_STATEMENTS,
  NO_STANDARD_STORAGE_POOLS,
  NO_STREAMS,
  NO_TASK_ALLOCATORS,
  NO_TASK_ATTRIBUTES_PACKAGE,
  NO_TASK_HIERARCHY,
  NO_TASK_TERMINATION,
  NO_TASKING,
  NO_TERMINATE_ALTERNATIVES,
  NO_UNCHECKED_ACCESS,
  NO_UNCHECKED_CONVERSION,
  NO_UNCHECKED_DEALLOCATION,
  NO_WIDE_CHARACTERS,
  STATIC_PRIORITIES,
  STATIC_STORAGE_SIZE,
  IMMEDIATE_RECLAMATION,
  NO_IMPLEMENTATION_ATTRIBUTES,
  NO_IMPLEMENTATION_PRAGMAS,
  NO_IMPLEMENTATION_RESTRICTIONS,
  NO_ELABORATION_CODE,
  NO_OBSOLESCENT_FEATURES,
  // Restrictions with a value.
  MAX_PROTECTED_ENTRIES,
  MAX_SELECT_ALTERNATIVES,
  MAX_TASK_ENTRIES,
  MAX_TASKS,
  MAX_ASYNCHRONOUS_SELECT_NESTING,
  MAX_ENTRY_QUEUE_LENGTH,
  MAX_STORAGE_AT_BLOCKING,
  // Not a restriction: the answer for a name that names none.
  NOT_A_RESTRICTION_ID,
};

inline constexpr int Boolean_Restriction_Count = 57;
inline constexpr int Parameter_Restriction_Count = 7;
// Every restriction, NOT_A_RESTRICTION_ID excluded.
inline constexpr int Restriction_Count = Boolean_Restriction_Count + Parameter_Restriction_Count;

// The position of R in the list, from 0.
constexpr int Index_Of(Restriction_Id R) { return static_cast<int>(R); }

// Whether R is one of the restrictions with a value.
constexpr bool Is_Parameter_Restriction(Restriction_Id R) {
  return Index_Of(R) >= Boolean_Restriction_Count && Index_Of(R) < Restriction_Count;
}

// The position of a parameter restriction among those with a value, from 0.
constexpr int Parameter_Index(Restriction_Id R) { return Index_Of(R) - Boolean_Restriction_Count; }

// The name of R in upper case, as in the list ("NO_TASKING").
std::string_view Restriction_Name(Restriction_Id R);

// The restriction named Name in any letter case; NOT_A_RESTRICTION_ID for any other name.
Restriction_Id Restriction_Of_Name(std::string_view Name);

enum class Profile_Name : std::uint8_t { RAVENSCAR, RESTRICTED };

// A profile: which restrictions it puts in force, and the value that it gives to each
// restriction with a value that it puts in force (0 for the others).
struct Restriction_Profile {
  std::array<bool, Restriction_Count> Set{};
  std::array<std::int32_t, Parameter_Restriction_Count> Value{};
};

// The two profiles, empty until Initialize fills them.
inline std::array<Restriction_Profile, 2> Profile_Info{};

const Restriction_Profile& Profile(Profile_Name P);

// The start-up of the unit: fills both profiles.
void Initialize();

}  // namespace Restriction_Ids
