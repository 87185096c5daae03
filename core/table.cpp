/*
 * Holds the non-template half of the table: the allocation trace line and the failure for
 * exhausted memory, which ends in an exception.
 */
#include "core/table.hpp"

namespace Table {

void Trace_Allocation(const char* Table_Name, std::int64_t Size) {
  Console_Out::Put_Text("--> Allocating new ");
  Console_Out::Put_Text(Table_Name);
  Console_Out::Put_Text(" table, size = ");
  Console_Out::Put_Text(std::to_string(Size));
  Console_Out::End_Line();
}

void Report_Memory_Exhausted(const char* Table_Name) {
  Console_Out::Use_Standard_Error();
  Console_Out::Put_Text_Line("available memory exhausted");
  // Output is switched back before the throw, since nothing after it runs.
  Console_Out::Use_Standard_Output();
  throw Types::Unrecoverable_Error(std::string("table ") + Table_Name +
                                   ": storage could not be allocated");
}

}  // namespace Table
