/*
 * Converts restriction identifiers to names and back through one constant table, and builds the
 * two profiles in the shared array Profile_Info. An identifier's position in the enumeration ties
 * these together: it indexes Names and a profile's Set, and less 57 it indexes Value. Until
 * Initialize has run, Profile returns an empty profile, while the name lookups need no start-up.
 */
#include "core/restriction_ids.hpp"

#include <cctype>
#include <cstddef>
#include <iterator>

namespace Restriction_Ids {

namespace {

using R = Restriction_Id;

// Entry i must spell the enumerator at position i, in upper case because Same_Name folds only its
// other argument. The assertions below catch a wrong count or a moved boundary, but not two names
// swapped within the list.
constexpr std::string_view Names[] = {
    "SIMPLE_BARRIERS", "NO_ABORT_STATEMENTS", "NO_ACCESS_SUBPROGRAMS", "NO_ALLOCATORS",
    "NO_ASYNCHRONOUS_CONTROL", "NO_CALENDAR", "NO_DELAY", "NO_DIRECT_BOOLEAN_OPERATORS",
    "NO_DISPATCH", "NO_DYNAMIC_ATTACHMENT", "NO_DYNAMIC_PRIORITIES", "NO_ENUMERATION_MAPS",
    "NO_ENTRY_CALLS_IN_ELABORATION_CODE", "NO_ENTRY_QUEUE", "NO_EXCEPTION_HANDLERS",
    "NO_EXCEPTION_REGISTRATION", "NO_EXCEPTIONS", "NO_FINALIZATION", "NO_FIXED_POINT",
    "NO_FLOATING_POINT", "NO_IO", "NO_IMPLICIT_CONDITIONALS", "NO_IMPLICIT_DYNAMIC_CODE",
    "NO_IMPLICIT_HEAP_ALLOCATIONS", "NO_IMPLICIT_LOOPS", "NO_INITIALIZE_SCALARS",
    "NO_LOCAL_ALLOCATORS", "NO_LOCAL_PROTECTED_OBJECTS", "NO_NESTED_FINALIZATION",
    "NO_PROTECTED_TYPE_ALLOCATORS", "NO_PROTECTED_TYPES", "NO_RECURSION", "NO_REENTRANCY",
    "NO_RELATIVE_DELAY", "NO_REQUEUE_STATEMENTS", "NO_SECONDARY_STACK", "NO_SELECT_STATEMENTS",
    "NO_STANDARD_STORAGE_POOLS", "NO_STREAMS", "NO_TASK_ALLOCATORS",
    "NO_TASK_ATTRIBUTES_PACKAGE", "NO_TASK_HIERARCHY", "NO_TASK_TERMINATION", "NO_TASKING",
    "NO_TERMINATE_ALTERNATIVES", "NO_UNCHECKED_ACCESS", "NO_UNCHECKED_CONVERSION",
    "NO_UNCHECKED_DEALLOCATION", "NO_WIDE_CHARACTERS", "STATIC_PRIORITIES",
    "STATIC_STORAGE_SIZE", "IMMEDIATE_RECLAMATION", "NO_IMPLEMENTATION_ATTRIBUTES",
    "NO_IMPLEMENTATION_PRAGMAS", "NO_IMPLEMENTATION_RESTRICTIONS", "NO_ELABORATION_CODE",
    "NO_OBSOLESCENT_FEATURES", "MAX_PROTECTED_ENTRIES", "MAX_SELECT_ALTERNATIVES",
    "MAX_TASK_ENTRIES", "MAX_TASKS", "MAX_ASYNCHRONOUS_SELECT_NESTING",
    "MAX_ENTRY_QUEUE_LENGTH", "MAX_STORAGE_AT_BLOCKING", "NOT_A_RESTRICTION_ID",
};
static_assert(std::size(Names) == Restriction_Count + 1, "one name per identifier");
// Parameter_Index subtracts this boundary, so a restriction added before it without raising the
// count would shift every slot of Value.
static_assert(Index_Of(R::MAX_PROTECTED_ENTRIES) == Boolean_Restriction_Count,
              "the restrictions with a value follow the others");
static_assert(Index_Of(R::NOT_A_RESTRICTION_ID) == Restriction_Count, "the answer for no name is last");

// B has to be in upper case already: "no_io" matches "NO_IO", but with the arguments exchanged it
// would not.
bool Same_Name(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return false;
  for (std::size_t i = 0; i < A.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(A[i])) != static_cast<unsigned char>(B[i])) {
      return false;
    }
  }
  return true;
}

void Put(Restriction_Profile& Profile, R Restriction) { Profile.Set[Index_Of(Restriction)] = true; }

// Restriction must be one with a value, as Parameter_Index is negative for the others.
// MAX_TASK_ENTRIES, at position 59, keeps its value in slot 2.
void Put(Restriction_Profile& Profile, R Restriction, std::int32_t Value) {
  Put(Profile, Restriction);
  Profile.Value[Parameter_Index(Restriction)] = Value;
}

// The restricted tasking run time: no task hierarchy, no dynamic tasks or priorities, no
// asynchronous transfer of control, at most one entry per protected object and none per task.
void Fill_Restricted(Restriction_Profile& P) {
  // Whatever P held is dropped, so further restrictions have to be added after this call, as
  // Fill_Ravenscar does.
  P = Restriction_Profile{};
  for (R r : {R::NO_ABORT_STATEMENTS, R::NO_ASYNCHRONOUS_CONTROL, R::NO_DYNAMIC_ATTACHMENT,
              R::NO_DYNAMIC_PRIORITIES, R::NO_ENTRY_QUEUE, R::NO_LOCAL_PROTECTED_OBJECTS,
              R::NO_PROTECTED_TYPE_ALLOCATORS, R::NO_REQUEUE_STATEMENTS, R::NO_TASK_ALLOCATORS,
              R::NO_TASK_ATTRIBUTES_PACKAGE, R::NO_TASK_HIERARCHY, R::NO_TERMINATE_ALTERNATIVES}) {
    Put(P, r);
  }
  // The flag tells a limit of 0 from no limit: MAX_TASKS stays unset here, and its value is 0 as
  // well.
  Put(P, R::MAX_ASYNCHRONOUS_SELECT_NESTING, 0);
  Put(P, R::MAX_PROTECTED_ENTRIES, 1);
  Put(P, R::MAX_SELECT_ALTERNATIVES, 0);
  Put(P, R::MAX_TASK_ENTRIES, 0);
}

// Ravenscar: the restricted run time with static tasks that never end, no select
// statements, no relative delays, no calendar, simple barriers and one queued caller per
// entry in place of none.
void Fill_Ravenscar(Restriction_Profile& P) {
  Fill_Restricted(P);
  P.Set[Index_Of(R::NO_ENTRY_QUEUE)] = false;
  for (R r : {R::NO_CALENDAR, R::NO_IMPLICIT_HEAP_ALLOCATIONS, R::NO_RELATIVE_DELAY,
              R::NO_SELECT_STATEMENTS, R::NO_TASK_TERMINATION, R::SIMPLE_BARRIERS}) {
    Put(P, r);
  }
  Put(P, R::MAX_ENTRY_QUEUE_LENGTH, 1);
}

}  // namespace

std::string_view Restriction_Name(Restriction_Id R) { return Names[Index_Of(R)]; }

// The loop stops short of the last entry of Names, so any text that names no restriction falls
// through, an empty one included, since its length matches no entry.
Restriction_Id Restriction_Of_Name(std::string_view Name) {
  for (int i = 0; i < Restriction_Count; ++i) {
    if (Same_Name(Name, Names[i])) return static_cast<Restriction_Id>(i);
  }
  return Restriction_Id::NOT_A_RESTRICTION_ID;
}

const Restriction_Profile& Profile(Profile_Name P) {
  return Profile_Info[static_cast<std::size_t>(P)];
}

void Initialize() {
  for (Restriction_Profile& p : Profile_Info) p = Restriction_Profile{};
  Fill_Ravenscar(Profile_Info[static_cast<std::size_t>(Profile_Name::RAVENSCAR)]);
  Fill_Restricted(Profile_Info[static_cast<std::size_t>(Profile_Name::RESTRICTED)]);
}

}  // namespace Restriction_Ids
