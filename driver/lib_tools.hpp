// The tools of a library build: the compiler driver, the archive builder and the archive
// indexer, found on the PATH once per run; the deletion of a file; the run of the builder
// and the indexer on a library archive; and the link of a shared library with the driver.
// A missing or failing tool is reported through Lib_Build::Fail_Hook (by default the fatal
// stop); when a replaced hook returns, the operation gives up at that point.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "driver/lib_target.hpp"

namespace Lib_Tools {

using Argument_List = Lib_Target::Argument_List;

// The compiler driver's name: the program's cross prefix and "kcc", set at start-up
// (c_str() gives it ending in a NUL character).
extern std::string Driver_Name;
// Locate_Tools has run in this run.
extern bool Tools_Located;
// Where the driver was found; none until located or when it is not on the PATH.
extern std::optional<std::string> Driver_Path;
// The archive builder (the cross prefix and "ar"), where it was found, and its options.
extern std::string Builder_Name;
extern std::optional<std::string> Builder_Path;
extern Argument_List Builder_Options;
// The archive indexer (the cross prefix and "ranlib"), where it was found (none when it is
// not on the PATH, which is no failure), and its options.
extern std::string Indexer_Name;
extern std::optional<std::string> Indexer_Path;
extern Argument_List Indexer_Options;

// The start routine: sets Driver_Name and puts every other item back to its start value.
void Init_At_Start();

// Locates the driver, the builder and the indexer, once per run; "found " and the path of
// each under "-v".
void Locate_Tools();

// Deletes the file Name; under "-v" says "deleted " or "could not delete " and Name.
void Remove_File(const std::string& Name);

// Builds the archive Archive (its suffix swapped for the target's archive suffix) from
// Objects with the builder, after deleting the old one, then indexes it when an indexer
// was found. Each run is echoed unless "-q". When either tool fails, the archive is deleted
// before the failure is reported.
void Run_Archiver(const std::string& Archive, const Argument_List& Objects);

// Links the shared library Output with Driver (Null_Name_Ref: the located compiler
// driver): the shared-object switch when the target has one, "-o" Output, "-L" and the
// run-time archive's directory when it is found, then List_2, List_1 and List_3.
void Link_Library_With_Driver(const std::string& Output, const Argument_List& List_1,
                              const Argument_List& List_2, const Argument_List& List_3,
                              Namet::Name_Ref Driver);

// The directory (with its final separator) where the library search finds the Ada
// run-time archive; empty when it is not found.
std::string Runtime_Archive_Dir();

// A new list: the arguments of A, then those of B.
Argument_List Concat_Arg_Lists(const Argument_List& A, const Argument_List& B);

}  // namespace Lib_Tools
