#include "core/snames.hpp"

#include <gtest/gtest.h>

#include <string>

#include "core/namet.hpp"

namespace {

using Namet::Name_Ref;
using Types::Assert_Failure;

// Brings the name table and the predefined list into their normal starting state before each case.
// Cases that need an earlier stage, such as a table without the list, use the plain Snames_Setup
// suite instead and make the calls themselves.
class Snames_Test : public ::testing::Test {
 protected:
  // The order matters. Both units are initialized before Namet::Setup, and the list is entered
  // straight after Setup with no other name interned in between. An Intern call placed between the
  // last two lines would take the first reference meant for the list, and Enter_Predefined_Names
  // would throw Assert_Failure, as the Snames_Setup suite shows.
  void SetUp() override {
    Namet::Initialize();
    Snames::Initialize();
    Namet::Setup();
    Snames::Enter_Predefined_Names();
  }
};

// Pairs a reference with the text it must have. The large table below uses it with the Snames
// constants, and FixedReferences uses it with literal numbers. In the large table the order of the
// rows is part of the test: a new constant has to be put at the same place as in the list, not at
// the end and not in alphabetical order.
struct Named_Constant {
  Name_Ref ref;
  // The text is compared exactly, including case and punctuation. Names written Name_Internal_
  // have a leading underscore in their text, operators have a capital 'O' in front, so that
  // not-equal reads "One", and Name_Error stands for "<error>". The text therefore cannot be
  // worked out from the constant's name alone.
  const char* text;
};

// Every constant, in the order of the list.
const Named_Constant All_Constants[] = {
      {Snames::Name_Internal_Parent, "_parent"}, {Snames::Name_Internal_Tag, "_tag"},
      {Snames::Name_Off, "off"}, {Snames::Name_Space, "space"}, {Snames::Name_Time, "time"},
      {Snames::Name_Internal_Abort_Signal, "_abort_signal"},
      {Snames::Name_Internal_Alignment, "_alignment"},
      {Snames::Name_Internal_Assign, "_assign"}, {Snames::Name_Internal_Atcb, "_atcb"},
      {Snames::Name_Internal_Chain, "_chain"}, {Snames::Name_Internal_Clean, "_clean"},
      {Snames::Name_Internal_Controller, "_controller"},
      {Snames::Name_Internal_Entry_Bodies, "_entry_bodies"},
      {Snames::Name_Internal_Expunge, "_expunge"},
      {Snames::Name_Internal_Final_List, "_final_list"},
      {Snames::Name_Internal_Idepth, "_idepth"}, {Snames::Name_Internal_Init, "_init"},
      {Snames::Name_Internal_Local_Final_List, "_local_final_list"},
      {Snames::Name_Internal_Master, "_master"}, {Snames::Name_Internal_Object, "_object"},
      {Snames::Name_Internal_Priority, "_priority"},
      {Snames::Name_Internal_Process_Atsd, "_process_atsd"},
      {Snames::Name_Internal_Secondary_Stack, "_secondary_stack"},
      {Snames::Name_Internal_Service, "_service"}, {Snames::Name_Internal_Size, "_size"},
      {Snames::Name_Internal_Stack, "_stack"}, {Snames::Name_Internal_Tags, "_tags"},
      {Snames::Name_Internal_Task, "_task"}, {Snames::Name_Internal_Task_Id, "_task_id"},
      {Snames::Name_Internal_Task_Info, "_task_info"},
      {Snames::Name_Internal_Task_Name, "_task_name"},
      {Snames::Name_Internal_Trace_Sp, "_trace_sp"},
      {Snames::Name_Internal_Disp_Asynchronous_Select, "_disp_asynchronous_select"},
      {Snames::Name_Internal_Disp_Conditional_Select, "_disp_conditional_select"},
      {Snames::Name_Internal_Disp_Get_Prim_Op_Kind, "_disp_get_prim_op_kind"},
      {Snames::Name_Internal_Disp_Timed_Select, "_disp_timed_select"},
      {Snames::Name_Internal_Disp_Get_Task_Id, "_disp_get_task_id"},
      {Snames::Name_Initialize, "initialize"}, {Snames::Name_Adjust, "adjust"},
      {Snames::Name_Finalize, "finalize"}, {Snames::Name_Next, "next"},
      {Snames::Name_Prev, "prev"}, {Snames::Name_Internal_Typecode, "_typecode"},
      {Snames::Name_Internal_From_Any, "_from_any"}, {Snames::Name_Internal_To_Any, "_to_any"},
      {Snames::Name_Allocate, "allocate"}, {Snames::Name_Deallocate, "deallocate"},
      {Snames::Name_Dereference, "dereference"}, {Snames::Name_Decimal_Io, "decimal_io"},
      {Snames::Name_Enumeration_Io, "enumeration_io"}, {Snames::Name_Fixed_Io, "fixed_io"},
      {Snames::Name_Float_Io, "float_io"}, {Snames::Name_Integer_Io, "integer_io"},
      {Snames::Name_Modular_Io, "modular_io"}, {Snames::Name_Const, "const"},
      {Snames::Name_Error, "<error>"}, {Snames::Name_Go, "go"}, {Snames::Name_Put, "put"},
      {Snames::Name_Put_Line, "put_line"}, {Snames::Name_To, "to"},
      {Snames::Name_Finalization, "finalization"},
      {Snames::Name_Finalization_Root, "finalization_root"},
      {Snames::Name_Interfaces, "interfaces"}, {Snames::Name_Standard, "standard"},
      {Snames::Name_System, "system"}, {Snames::Name_Text_Io, "text_io"},
      {Snames::Name_Wide_Text_Io, "wide_text_io"},
      {Snames::Name_Wide_Wide_Text_Io, "wide_wide_text_io"}, {Snames::Name_No_Dsa, "no_dsa"},
      {Snames::Name_Marvet_Dsa, "marvet_dsa"}, {Snames::Name_Zandrix_Dsa, "zandrix_dsa"},
      {Snames::Name_Addr, "addr"}, {Snames::Name_Async, "async"},
      {Snames::Name_Get_Active_Partition_Id, "get_active_partition_id"},
      {Snames::Name_Get_Rci_Package_Receiver, "get_rci_package_receiver"},
      {Snames::Name_Get_Rci_Package_Ref, "get_rci_package_ref"},
      {Snames::Name_Origin, "origin"}, {Snames::Name_Params, "params"},
      {Snames::Name_Partition, "partition"},
      {Snames::Name_Partition_Interface, "partition_interface"}, {Snames::Name_Ras, "ras"},
      {Snames::Name_Call, "call"}, {Snames::Name_Rci_Name, "rci_name"},
      {Snames::Name_Receiver, "receiver"}, {Snames::Name_Result, "result"},
      {Snames::Name_Rpc, "rpc"}, {Snames::Name_Subp_Id, "subp_id"},
      {Snames::Name_Operation, "operation"}, {Snames::Name_Argument, "argument"},
      {Snames::Name_Arg_Modes, "arg_modes"}, {Snames::Name_Handler, "handler"},
      {Snames::Name_Target, "target"}, {Snames::Name_Req, "req"},
      {Snames::Name_Obj_Typecode, "obj_typecode"}, {Snames::Name_Stub, "stub"},
      {Snames::Name_Op_Abs, "Oabs"}, {Snames::Name_Op_And, "Oand"},
      {Snames::Name_Op_Mod, "Omod"}, {Snames::Name_Op_Not, "Onot"}, {Snames::Name_Op_Or, "Oor"},
      {Snames::Name_Op_Rem, "Orem"}, {Snames::Name_Op_Xor, "Oxor"}, {Snames::Name_Op_Eq, "Oeq"},
      {Snames::Name_Op_Ne, "One"}, {Snames::Name_Op_Lt, "Olt"}, {Snames::Name_Op_Le, "Ole"},
      {Snames::Name_Op_Gt, "Ogt"}, {Snames::Name_Op_Ge, "Oge"}, {Snames::Name_Op_Add, "Oadd"},
      {Snames::Name_Op_Subtract, "Osubtract"}, {Snames::Name_Op_Concat, "Oconcat"},
      {Snames::Name_Op_Multiply, "Omultiply"}, {Snames::Name_Op_Divide, "Odivide"},
      {Snames::Name_Op_Expon, "Oexpon"},
      {Snames::Name_Ada_83, "ada_83"}, {Snames::Name_Ada_95, "ada_95"},
      {Snames::Name_Ada_05, "ada_05"}, {Snames::Name_Assertion_Policy, "assertion_policy"},
      {Snames::Name_C_Pass_By_Copy, "c_pass_by_copy"},
      {Snames::Name_Compile_Time_Warning, "compile_time_warning"},
      {Snames::Name_Component_Alignment, "component_alignment"},
      {Snames::Name_Convention_Identifier, "convention_identifier"},
      {Snames::Name_Debug_Policy, "debug_policy"},
      {Snames::Name_Detect_Blocking, "detect_blocking"},
      {Snames::Name_Discard_Names, "discard_names"},
      {Snames::Name_Elaboration_Checks, "elaboration_checks"},
      {Snames::Name_Eliminate, "eliminate"},
      {Snames::Name_Explicit_Overriding, "explicit_overriding"},
      {Snames::Name_Extend_System, "extend_system"},
      {Snames::Name_Extensions_Allowed, "extensions_allowed"},
      {Snames::Name_External_Name_Casing, "external_name_casing"},
      {Snames::Name_Float_Representation, "float_representation"},
      {Snames::Name_Initialize_Scalars, "initialize_scalars"},
      {Snames::Name_Interrupt_State, "interrupt_state"}, {Snames::Name_License, "license"},
      {Snames::Name_Locking_Policy, "locking_policy"}, {Snames::Name_Long_Float, "long_float"},
      {Snames::Name_No_Run_Time, "no_run_time"},
      {Snames::Name_No_Strict_Aliasing, "no_strict_aliasing"},
      {Snames::Name_Normalize_Scalars, "normalize_scalars"}, {Snames::Name_Polling, "polling"},
      {Snames::Name_Persistent_Bss, "persistent_bss"}, {Snames::Name_Profile, "profile"},
      {Snames::Name_Profile_Warnings, "profile_warnings"},
      {Snames::Name_Propagate_Exceptions, "propagate_exceptions"},
      {Snames::Name_Queuing_Policy, "queuing_policy"}, {Snames::Name_Ravenscar, "ravenscar"},
      {Snames::Name_Restricted_Run_Time, "restricted_run_time"},
      {Snames::Name_Restrictions, "restrictions"},
      {Snames::Name_Restriction_Warnings, "restriction_warnings"},
      {Snames::Name_Reviewable, "reviewable"},
      {Snames::Name_Source_File_Name, "source_file_name"},
      {Snames::Name_Source_File_Name_Project, "source_file_name_project"},
      {Snames::Name_Style_Checks, "style_checks"}, {Snames::Name_Suppress, "suppress"},
      {Snames::Name_Suppress_Exception_Locations, "suppress_exception_locations"},
      {Snames::Name_Task_Dispatching_Policy, "task_dispatching_policy"},
      {Snames::Name_Universal_Data, "universal_data"}, {Snames::Name_Unsuppress, "unsuppress"},
      {Snames::Name_Use_Vads_Size, "use_vads_size"},
      {Snames::Name_Validity_Checks, "validity_checks"}, {Snames::Name_Warnings, "warnings"},
      {Snames::Name_Abort_Defer, "abort_defer"},
      {Snames::Name_All_Calls_Remote, "all_calls_remote"}, {Snames::Name_Annotate, "annotate"},
      {Snames::Name_Assert, "assert"}, {Snames::Name_Asynchronous, "asynchronous"},
      {Snames::Name_Atomic, "atomic"}, {Snames::Name_Atomic_Components, "atomic_components"},
      {Snames::Name_Attach_Handler, "attach_handler"}, {Snames::Name_Comment, "comment"},
      {Snames::Name_Common_Object, "common_object"},
      {Snames::Name_Complex_Representation, "complex_representation"},
      {Snames::Name_Controlled, "controlled"}, {Snames::Name_Convention, "convention"},
      {Snames::Name_Cpp_Class, "cpp_class"}, {Snames::Name_Cpp_Constructor, "cpp_constructor"},
      {Snames::Name_Cpp_Virtual, "cpp_virtual"}, {Snames::Name_Cpp_Vtable, "cpp_vtable"},
      {Snames::Name_Debug, "debug"}, {Snames::Name_Elaborate, "elaborate"},
      {Snames::Name_Elaborate_All, "elaborate_all"},
      {Snames::Name_Elaborate_Body, "elaborate_body"}, {Snames::Name_Export, "export"},
      {Snames::Name_Export_Exception, "export_exception"},
      {Snames::Name_Export_Function, "export_function"},
      {Snames::Name_Export_Object, "export_object"},
      {Snames::Name_Export_Procedure, "export_procedure"},
      {Snames::Name_Export_Value, "export_value"},
      {Snames::Name_Export_Valued_Procedure, "export_valued_procedure"},
      {Snames::Name_External, "external"},
      {Snames::Name_Finalize_Storage_Only, "finalize_storage_only"},
      {Snames::Name_Ident, "ident"}, {Snames::Name_Import, "import"},
      {Snames::Name_Import_Exception, "import_exception"},
      {Snames::Name_Import_Function, "import_function"},
      {Snames::Name_Import_Object, "import_object"},
      {Snames::Name_Import_Procedure, "import_procedure"},
      {Snames::Name_Import_Valued_Procedure, "import_valued_procedure"},
      {Snames::Name_Inline, "inline"}, {Snames::Name_Inline_Always, "inline_always"},
      {Snames::Name_Inline_Generic, "inline_generic"},
      {Snames::Name_Inspection_Point, "inspection_point"},
      {Snames::Name_Interface_Name, "interface_name"},
      {Snames::Name_Interrupt_Handler, "interrupt_handler"},
      {Snames::Name_Interrupt_Priority, "interrupt_priority"},
      {Snames::Name_Java_Constructor, "java_constructor"},
      {Snames::Name_Java_Interface, "java_interface"}, {Snames::Name_Keep_Names, "keep_names"},
      {Snames::Name_Link_With, "link_with"}, {Snames::Name_Linker_Alias, "linker_alias"},
      {Snames::Name_Linker_Constructor, "linker_constructor"},
      {Snames::Name_Linker_Destructor, "linker_destructor"},
      {Snames::Name_Linker_Options, "linker_options"},
      {Snames::Name_Linker_Section, "linker_section"}, {Snames::Name_List, "list"},
      {Snames::Name_Machine_Attribute, "machine_attribute"}, {Snames::Name_Main, "main"},
      {Snames::Name_Main_Storage, "main_storage"}, {Snames::Name_Memory_Size, "memory_size"},
      {Snames::Name_No_Return, "no_return"}, {Snames::Name_Obsolescent, "obsolescent"},
      {Snames::Name_Optimize, "optimize"},
      {Snames::Name_Optional_Overriding, "optional_overriding"}, {Snames::Name_Pack, "pack"},
      {Snames::Name_Page, "page"}, {Snames::Name_Passive, "passive"},
      {Snames::Name_Preelaborate, "preelaborate"},
      {Snames::Name_Preelaborate_05, "preelaborate_05"}, {Snames::Name_Priority, "priority"},
      {Snames::Name_Psect_Object, "psect_object"}, {Snames::Name_Pure, "pure"},
      {Snames::Name_Pure_05, "pure_05"}, {Snames::Name_Pure_Function, "pure_function"},
      {Snames::Name_Remote_Call_Interface, "remote_call_interface"},
      {Snames::Name_Remote_Types, "remote_types"},
      {Snames::Name_Share_Generic, "share_generic"}, {Snames::Name_Shared, "shared"},
      {Snames::Name_Shared_Passive, "shared_passive"},
      {Snames::Name_Source_Reference, "source_reference"},
      {Snames::Name_Stream_Convert, "stream_convert"}, {Snames::Name_Subtitle, "subtitle"},
      {Snames::Name_Suppress_All, "suppress_all"},
      {Snames::Name_Suppress_Debug_Info, "suppress_debug_info"},
      {Snames::Name_Suppress_Initialization, "suppress_initialization"},
      {Snames::Name_System_Name, "system_name"}, {Snames::Name_Task_Info, "task_info"},
      {Snames::Name_Task_Name, "task_name"}, {Snames::Name_Task_Storage, "task_storage"},
      {Snames::Name_Thread_Body, "thread_body"}, {Snames::Name_Time_Slice, "time_slice"},
      {Snames::Name_Title, "title"}, {Snames::Name_Unchecked_Union, "unchecked_union"},
      {Snames::Name_Unimplemented_Unit, "unimplemented_unit"},
      {Snames::Name_Unreferenced, "unreferenced"},
      {Snames::Name_Unreserve_All_Interrupts, "unreserve_all_interrupts"},
      {Snames::Name_Volatile, "volatile"},
      {Snames::Name_Volatile_Components, "volatile_components"},
      {Snames::Name_Weak_External, "weak_external"},
      {Snames::Name_Ada, "ada"}, {Snames::Name_Assembler, "assembler"},
      {Snames::Name_Cobol, "cobol"}, {Snames::Name_Cpp, "cpp"},
      {Snames::Name_Fortran, "fortran"}, {Snames::Name_Intrinsic, "intrinsic"},
      {Snames::Name_Java, "java"}, {Snames::Name_Stdcall, "stdcall"},
      {Snames::Name_Stubbed, "stubbed"},
      {Snames::Name_Asm, "asm"}, {Snames::Name_Assembly, "assembly"},
      {Snames::Name_Default, "default"}, {Snames::Name_Dll, "dll"},
      {Snames::Name_Win32, "win32"},
      {Snames::Name_As_Is, "as_is"}, {Snames::Name_Attribute_Name, "attribute_name"},
      {Snames::Name_Body_File_Name, "body_file_name"},
      {Snames::Name_Boolean_Entry_Barriers, "boolean_entry_barriers"},
      {Snames::Name_Check, "check"}, {Snames::Name_Casing, "casing"},
      {Snames::Name_Code, "code"}, {Snames::Name_Component, "component"},
      {Snames::Name_Component_Size_4, "component_size_4"}, {Snames::Name_Copy, "copy"},
      {Snames::Name_D_Float, "d_float"}, {Snames::Name_Descriptor, "descriptor"},
      {Snames::Name_Dot_Replacement, "dot_replacement"}, {Snames::Name_Dynamic, "dynamic"},
      {Snames::Name_Entity, "entity"}, {Snames::Name_Entry_Count, "entry_count"},
      {Snames::Name_External_Name, "external_name"},
      {Snames::Name_First_Optional_Parameter, "first_optional_parameter"},
      {Snames::Name_Form, "form"}, {Snames::Name_G_Float, "g_float"}, {Snames::Name_Kcc, "kcc"},
      {Snames::Name_Zelk, "zelk"}, {Snames::Name_Qrt, "qrt"},
      {Snames::Name_Ieee_Float, "ieee_float"}, {Snames::Name_Ignore, "ignore"},
      {Snames::Name_Info, "info"}, {Snames::Name_Internal, "internal"},
      {Snames::Name_Link_Name, "link_name"}, {Snames::Name_Lowercase, "lowercase"},
      {Snames::Name_Max_Entry_Queue_Depth, "max_entry_queue_depth"},
      {Snames::Name_Max_Entry_Queue_Length, "max_entry_queue_length"},
      {Snames::Name_Max_Size, "max_size"}, {Snames::Name_Mechanism, "mechanism"},
      {Snames::Name_Message, "message"}, {Snames::Name_Mixedcase, "mixedcase"},
      {Snames::Name_Modified_Qrt, "modified_qrt"}, {Snames::Name_Name, "name"},
      {Snames::Name_Nca, "nca"}, {Snames::Name_No, "no"},
      {Snames::Name_No_Dependence, "no_dependence"},
      {Snames::Name_No_Dynamic_Attachment, "no_dynamic_attachment"},
      {Snames::Name_No_Dynamic_Interrupts, "no_dynamic_interrupts"},
      {Snames::Name_No_Requeue, "no_requeue"},
      {Snames::Name_No_Requeue_Statements, "no_requeue_statements"},
      {Snames::Name_No_Task_Attributes, "no_task_attributes"},
      {Snames::Name_No_Task_Attributes_Package, "no_task_attributes_package"},
      {Snames::Name_On, "on"}, {Snames::Name_Parameter_Types, "parameter_types"},
      {Snames::Name_Reference, "reference"}, {Snames::Name_Restricted, "restricted"},
      {Snames::Name_Result_Mechanism, "result_mechanism"},
      {Snames::Name_Result_Type, "result_type"}, {Snames::Name_Runtime, "runtime"},
      {Snames::Name_Sb, "sb"}, {Snames::Name_Secondary_Stack_Size, "secondary_stack_size"},
      {Snames::Name_Section, "section"}, {Snames::Name_Semaphore, "semaphore"},
      {Snames::Name_Simple_Barriers, "simple_barriers"},
      {Snames::Name_Spec_File_Name, "spec_file_name"}, {Snames::Name_State, "state"},
      {Snames::Name_Static, "static"}, {Snames::Name_Stack_Size, "stack_size"},
      {Snames::Name_Subunit_File_Name, "subunit_file_name"},
      {Snames::Name_Task_Stack_Size_Default, "task_stack_size_default"},
      {Snames::Name_Task_Type, "task_type"},
      {Snames::Name_Time_Slicing_Enabled, "time_slicing_enabled"},
      {Snames::Name_Top_Guard, "top_guard"}, {Snames::Name_Uba, "uba"},
      {Snames::Name_Ubs, "ubs"}, {Snames::Name_Ubsb, "ubsb"},
      {Snames::Name_Unit_Name, "unit_name"}, {Snames::Name_Unknown, "unknown"},
      {Snames::Name_Unrestricted, "unrestricted"}, {Snames::Name_Uppercase, "uppercase"},
      {Snames::Name_User, "user"}, {Snames::Name_Vax_Float, "vax_float"},
      {Snames::Name_Vms, "vms"}, {Snames::Name_Vtable_Ptr, "vtable_ptr"},
      {Snames::Name_Working_Storage, "working_storage"},
      {Snames::Name_Abort_Signal, "abort_signal"}, {Snames::Name_Access, "access"},
      {Snames::Name_Address, "address"}, {Snames::Name_Address_Size, "address_size"},
      {Snames::Name_Aft, "aft"}, {Snames::Name_Alignment, "alignment"},
      {Snames::Name_Asm_Input, "asm_input"}, {Snames::Name_Asm_Output, "asm_output"},
      {Snames::Name_Ast_Entry, "ast_entry"}, {Snames::Name_Bit, "bit"},
      {Snames::Name_Bit_Order, "bit_order"}, {Snames::Name_Bit_Position, "bit_position"},
      {Snames::Name_Body_Version, "body_version"}, {Snames::Name_Callable, "callable"},
      {Snames::Name_Caller, "caller"}, {Snames::Name_Code_Address, "code_address"},
      {Snames::Name_Component_Size, "component_size"}, {Snames::Name_Compose, "compose"},
      {Snames::Name_Constrained, "constrained"}, {Snames::Name_Count, "count"},
      {Snames::Name_Default_Bit_Order, "default_bit_order"},
      {Snames::Name_Definite, "definite"}, {Snames::Name_Delta, "delta"},
      {Snames::Name_Denorm, "denorm"}, {Snames::Name_Digits, "digits"},
      {Snames::Name_Elaborated, "elaborated"}, {Snames::Name_Emax, "emax"},
      {Snames::Name_Enum_Rep, "enum_rep"}, {Snames::Name_Epsilon, "epsilon"},
      {Snames::Name_Exponent, "exponent"}, {Snames::Name_External_Tag, "external_tag"},
      {Snames::Name_First, "first"}, {Snames::Name_First_Bit, "first_bit"},
      {Snames::Name_Fixed_Value, "fixed_value"}, {Snames::Name_Fore, "fore"},
      {Snames::Name_Has_Access_Values, "has_access_values"},
      {Snames::Name_Has_Discriminants, "has_discriminants"},
      {Snames::Name_Identity, "identity"}, {Snames::Name_Img, "img"},
      {Snames::Name_Integer_Value, "integer_value"}, {Snames::Name_Large, "large"},
      {Snames::Name_Last, "last"}, {Snames::Name_Last_Bit, "last_bit"},
      {Snames::Name_Leading_Part, "leading_part"}, {Snames::Name_Length, "length"},
      {Snames::Name_Machine_Emax, "machine_emax"}, {Snames::Name_Machine_Emin, "machine_emin"},
      {Snames::Name_Machine_Mantissa, "machine_mantissa"},
      {Snames::Name_Machine_Overflows, "machine_overflows"},
      {Snames::Name_Machine_Radix, "machine_radix"},
      {Snames::Name_Machine_Rounding, "machine_rounding"},
      {Snames::Name_Machine_Rounds, "machine_rounds"},
      {Snames::Name_Machine_Size, "machine_size"}, {Snames::Name_Mantissa, "mantissa"},
      {Snames::Name_Max_Size_In_Storage_Elements, "max_size_in_storage_elements"},
      {Snames::Name_Maximum_Alignment, "maximum_alignment"},
      {Snames::Name_Mechanism_Code, "mechanism_code"}, {Snames::Name_Mod, "mod"},
      {Snames::Name_Model_Emin, "model_emin"}, {Snames::Name_Model_Epsilon, "model_epsilon"},
      {Snames::Name_Model_Mantissa, "model_mantissa"},
      {Snames::Name_Model_Small, "model_small"}, {Snames::Name_Modulus, "modulus"},
      {Snames::Name_Null_Parameter, "null_parameter"},
      {Snames::Name_Object_Size, "object_size"}, {Snames::Name_Partition_Id, "partition_id"},
      {Snames::Name_Passed_By_Reference, "passed_by_reference"},
      {Snames::Name_Pool_Address, "pool_address"}, {Snames::Name_Pos, "pos"},
      {Snames::Name_Position, "position"}, {Snames::Name_Range, "range"},
      {Snames::Name_Range_Length, "range_length"}, {Snames::Name_Round, "round"},
      {Snames::Name_Safe_Emax, "safe_emax"}, {Snames::Name_Safe_First, "safe_first"},
      {Snames::Name_Safe_Large, "safe_large"}, {Snames::Name_Safe_Last, "safe_last"},
      {Snames::Name_Safe_Small, "safe_small"}, {Snames::Name_Scale, "scale"},
      {Snames::Name_Scaling, "scaling"}, {Snames::Name_Signed_Zeros, "signed_zeros"},
      {Snames::Name_Size, "size"}, {Snames::Name_Small, "small"},
      {Snames::Name_Storage_Size, "storage_size"}, {Snames::Name_Storage_Unit, "storage_unit"},
      {Snames::Name_Stream_Size, "stream_size"}, {Snames::Name_Tag, "tag"},
      {Snames::Name_Target_Name, "target_name"}, {Snames::Name_Terminated, "terminated"},
      {Snames::Name_To_Address, "to_address"}, {Snames::Name_Type_Class, "type_class"},
      {Snames::Name_Uet_Address, "uet_address"},
      {Snames::Name_Unbiased_Rounding, "unbiased_rounding"},
      {Snames::Name_Unchecked_Access, "unchecked_access"},
      {Snames::Name_Unconstrained_Array, "unconstrained_array"},
      {Snames::Name_Universal_Literal_String, "universal_literal_string"},
      {Snames::Name_Unrestricted_Access, "unrestricted_access"},
      {Snames::Name_Vads_Size, "vads_size"}, {Snames::Name_Val, "val"},
      {Snames::Name_Valid, "valid"}, {Snames::Name_Value_Size, "value_size"},
      {Snames::Name_Version, "version"}, {Snames::Name_Wchar_T_Size, "wchar_t_size"},
      {Snames::Name_Wide_Wide_Width, "wide_wide_width"},
      {Snames::Name_Wide_Width, "wide_width"}, {Snames::Name_Width, "width"},
      {Snames::Name_Word_Size, "word_size"},
      {Snames::Name_Adjacent, "adjacent"}, {Snames::Name_Ceiling, "ceiling"},
      {Snames::Name_Copy_Sign, "copy_sign"}, {Snames::Name_Floor, "floor"},
      {Snames::Name_Fraction, "fraction"}, {Snames::Name_Image, "image"},
      {Snames::Name_Input, "input"}, {Snames::Name_Machine, "machine"},
      {Snames::Name_Max, "max"}, {Snames::Name_Min, "min"}, {Snames::Name_Model, "model"},
      {Snames::Name_Pred, "pred"}, {Snames::Name_Remainder, "remainder"},
      {Snames::Name_Rounding, "rounding"}, {Snames::Name_Succ, "succ"},
      {Snames::Name_Truncation, "truncation"}, {Snames::Name_Value, "value"},
      {Snames::Name_Wide_Image, "wide_image"},
      {Snames::Name_Wide_Wide_Image, "wide_wide_image"},
      {Snames::Name_Wide_Value, "wide_value"},
      {Snames::Name_Wide_Wide_Value, "wide_wide_value"},
      {Snames::Name_Output, "output"}, {Snames::Name_Read, "read"},
      {Snames::Name_Write, "write"},
      {Snames::Name_Elab_Body, "elab_body"}, {Snames::Name_Elab_Spec, "elab_spec"},
      {Snames::Name_Storage_Pool, "storage_pool"}, {Snames::Name_Base, "base"},
      {Snames::Name_Class, "class"},
      {Snames::Name_Ceiling_Locking, "ceiling_locking"},
      {Snames::Name_Inheritance_Locking, "inheritance_locking"},
      {Snames::Name_Fifo_Queuing, "fifo_queuing"},
      {Snames::Name_Priority_Queuing, "priority_queuing"},
      {Snames::Name_Fifo_Within_Priorities, "fifo_within_priorities"},
      {Snames::Name_Access_Check, "access_check"},
      {Snames::Name_Accessibility_Check, "accessibility_check"},
      {Snames::Name_Discriminant_Check, "discriminant_check"},
      {Snames::Name_Division_Check, "division_check"},
      {Snames::Name_Elaboration_Check, "elaboration_check"},
      {Snames::Name_Index_Check, "index_check"}, {Snames::Name_Length_Check, "length_check"},
      {Snames::Name_Overflow_Check, "overflow_check"},
      {Snames::Name_Range_Check, "range_check"}, {Snames::Name_Storage_Check, "storage_check"},
      {Snames::Name_Tag_Check, "tag_check"}, {Snames::Name_All_Checks, "all_checks"},
      {Snames::Name_Abort, "abort"}, {Snames::Name_Abs, "abs"}, {Snames::Name_Accept, "accept"},
      {Snames::Name_And, "and"}, {Snames::Name_All, "all"}, {Snames::Name_Array, "array"},
      {Snames::Name_At, "at"}, {Snames::Name_Begin, "begin"}, {Snames::Name_Body, "body"},
      {Snames::Name_Case, "case"}, {Snames::Name_Constant, "constant"},
      {Snames::Name_Declare, "declare"}, {Snames::Name_Delay, "delay"}, {Snames::Name_Do, "do"},
      {Snames::Name_Else, "else"}, {Snames::Name_Elsif, "elsif"}, {Snames::Name_End, "end"},
      {Snames::Name_Entry, "entry"}, {Snames::Name_Exception, "exception"},
      {Snames::Name_Exit, "exit"}, {Snames::Name_For, "for"},
      {Snames::Name_Function, "function"}, {Snames::Name_Generic, "generic"},
      {Snames::Name_Goto, "goto"}, {Snames::Name_If, "if"}, {Snames::Name_In, "in"},
      {Snames::Name_Is, "is"}, {Snames::Name_Limited, "limited"}, {Snames::Name_Loop, "loop"},
      {Snames::Name_New, "new"}, {Snames::Name_Not, "not"}, {Snames::Name_Null, "null"},
      {Snames::Name_Of, "of"}, {Snames::Name_Or, "or"}, {Snames::Name_Others, "others"},
      {Snames::Name_Out, "out"}, {Snames::Name_Package, "package"},
      {Snames::Name_Pragma, "pragma"}, {Snames::Name_Private, "private"},
      {Snames::Name_Procedure, "procedure"}, {Snames::Name_Raise, "raise"},
      {Snames::Name_Record, "record"}, {Snames::Name_Rem, "rem"},
      {Snames::Name_Renames, "renames"}, {Snames::Name_Return, "return"},
      {Snames::Name_Reverse, "reverse"}, {Snames::Name_Select, "select"},
      {Snames::Name_Separate, "separate"}, {Snames::Name_Subtype, "subtype"},
      {Snames::Name_Task, "task"}, {Snames::Name_Terminate, "terminate"},
      {Snames::Name_Then, "then"}, {Snames::Name_Type, "type"}, {Snames::Name_Use, "use"},
      {Snames::Name_When, "when"}, {Snames::Name_While, "while"}, {Snames::Name_With, "with"},
      {Snames::Name_Xor, "xor"},
      {Snames::Name_Divide, "divide"}, {Snames::Name_Enclosing_Entity, "enclosing_entity"},
      {Snames::Name_Exception_Information, "exception_information"},
      {Snames::Name_Exception_Message, "exception_message"},
      {Snames::Name_Exception_Name, "exception_name"}, {Snames::Name_File, "file"},
      {Snames::Name_Generic_Dispatching_Constructor, "generic_dispatching_constructor"},
      {Snames::Name_Import_Address, "import_address"},
      {Snames::Name_Import_Largest_Value, "import_largest_value"},
      {Snames::Name_Import_Value, "import_value"}, {Snames::Name_Is_Negative, "is_negative"},
      {Snames::Name_Line, "line"}, {Snames::Name_Rotate_Left, "rotate_left"},
      {Snames::Name_Rotate_Right, "rotate_right"}, {Snames::Name_Shift_Left, "shift_left"},
      {Snames::Name_Shift_Right, "shift_right"},
      {Snames::Name_Shift_Right_Arithmetic, "shift_right_arithmetic"},
      {Snames::Name_Source_Location, "source_location"},
      {Snames::Name_Unchecked_Conversion, "unchecked_conversion"},
      {Snames::Name_Unchecked_Deallocation, "unchecked_deallocation"},
      {Snames::Name_To_Pointer, "to_pointer"}, {Snames::Name_Free, "free"},
      {Snames::Name_Abstract, "abstract"}, {Snames::Name_Aliased, "aliased"},
      {Snames::Name_Protected, "protected"}, {Snames::Name_Until, "until"},
      {Snames::Name_Requeue, "requeue"}, {Snames::Name_Tagged, "tagged"},
      {Snames::Name_Raise_Exception, "raise_exception"},
      {Snames::Name_Ada_Roots, "ada_roots"}, {Snames::Name_Binder, "binder"},
      {Snames::Name_Binder_Driver, "binder_driver"}, {Snames::Name_Body_Suffix, "body_suffix"},
      {Snames::Name_Builder, "builder"}, {Snames::Name_Compiler, "compiler"},
      {Snames::Name_Compiler_Driver, "compiler_driver"},
      {Snames::Name_Compiler_Kind, "compiler_kind"},
      {Snames::Name_Compute_Dependency, "compute_dependency"},
      {Snames::Name_Cross_Reference, "cross_reference"},
      {Snames::Name_Default_Linker, "default_linker"},
      {Snames::Name_Default_Switches, "default_switches"},
      {Snames::Name_Dependency_Option, "dependency_option"},
      {Snames::Name_Exec_Dir, "exec_dir"}, {Snames::Name_Executable, "executable"},
      {Snames::Name_Executable_Suffix, "executable_suffix"}, {Snames::Name_Extends, "extends"},
      {Snames::Name_Externally_Built, "externally_built"}, {Snames::Name_Finder, "finder"},
      {Snames::Name_Global_Configuration_Pragmas, "global_configuration_pragmas"},
      {Snames::Name_Zelkls, "zelkls"}, {Snames::Name_Zelkstub, "zelkstub"},
      {Snames::Name_Implementation, "implementation"},
      {Snames::Name_Implementation_Exceptions, "implementation_exceptions"},
      {Snames::Name_Implementation_Suffix, "implementation_suffix"},
      {Snames::Name_Include_Option, "include_option"},
      {Snames::Name_Language_Processing, "language_processing"},
      {Snames::Name_Languages, "languages"}, {Snames::Name_Library_Ali_Dir, "library_ali_dir"},
      {Snames::Name_Library_Dir, "library_dir"},
      {Snames::Name_Library_Auto_Init, "library_auto_init"},
      {Snames::Name_Library_Kcc, "library_kcc"},
      {Snames::Name_Library_Interface, "library_interface"},
      {Snames::Name_Library_Kind, "library_kind"}, {Snames::Name_Library_Name, "library_name"},
      {Snames::Name_Library_Options, "library_options"},
      {Snames::Name_Library_Reference_Symbol_File, "library_reference_symbol_file"},
      {Snames::Name_Library_Src_Dir, "library_src_dir"},
      {Snames::Name_Library_Symbol_File, "library_symbol_file"},
      {Snames::Name_Library_Symbol_Policy, "library_symbol_policy"},
      {Snames::Name_Library_Version, "library_version"}, {Snames::Name_Linker, "linker"},
      {Snames::Name_Local_Configuration_Pragmas, "local_configuration_pragmas"},
      {Snames::Name_Locally_Removed_Files, "locally_removed_files"},
      {Snames::Name_Metrics, "metrics"}, {Snames::Name_Naming, "naming"},
      {Snames::Name_Object_Dir, "object_dir"}, {Snames::Name_Pretty_Printer, "pretty_printer"},
      {Snames::Name_Project, "project"}, {Snames::Name_Separate_Suffix, "separate_suffix"},
      {Snames::Name_Source_Dirs, "source_dirs"}, {Snames::Name_Source_Files, "source_files"},
      {Snames::Name_Source_List_File, "source_list_file"}, {Snames::Name_Spec, "spec"},
      {Snames::Name_Spec_Suffix, "spec_suffix"}, {Snames::Name_Specification, "specification"},
      {Snames::Name_Specification_Exceptions, "specification_exceptions"},
      {Snames::Name_Specification_Suffix, "specification_suffix"},
      {Snames::Name_Switches, "switches"},
      {Snames::Name_Unaligned_Valid, "unaligned_valid"},
      {Snames::Name_Interface, "interface"}, {Snames::Name_Overriding, "overriding"},
      {Snames::Name_Synchronized, "synchronized"},
};

TEST_F(Snames_Test, EveryConstantNamesItsTextInListOrder) {
  // Compared first and with ASSERT, because a table of another length would make the row-by-row
  // checks below report a long run of useless failures. From the fixed numbers, the list runs from
  // 300000258 to 300000912, which makes 912 - 258 + 1 = 655 names.
  ASSERT_EQ(std::size(All_Constants), static_cast<std::size_t>(Snames::Predefined_Name_Count));
  // Counts up beside the rows, so a row is tied to its position and not only to its text. Two
  // neighbouring constants swapped in the table would still have the right texts, but their
  // references would no longer match this counter.
  Name_Ref expected = Namet::First_Predefined_Name_Ref;
  for (const Named_Constant& c : All_Constants) {
    SCOPED_TRACE(c.text);
    // This checks the constant against its place in the list, and the next line checks the name
    // table against the constant. Both are needed: the first alone would pass with a wrong text in
    // the table, the second alone would not notice a gap or a changed order in the rows.
    EXPECT_EQ(c.ref, expected);
    EXPECT_EQ(Namet::Text_Of(c.ref), c.text);
    ++expected;
  }
  // After the loop the counter stands one past the last row, so one is taken off before it is
  // compared with the end of the list.
  EXPECT_EQ(expected - 1, Snames::Last_Predefined_Name_Ref);
  // The 256 further entries come before the list: they are the one-character names, which are
  // reached as First_Name_Ref plus the character code. With 655 predefined names the count is 911.
  // An unexpected extra entry made during set-up would show here even if the references of the
  // list were right.
  EXPECT_EQ(Namet::Name_Count(), 256 + Snames::Predefined_Name_Count);
}

// References that other units rely on, as fixed numbers.
TEST_F(Snames_Test, FixedReferences) {
  // The numbers are written out on purpose and not taken from the Snames constants. If a name were
  // inserted near the start, the constants and the list could move together and the case above
  // would still pass, whereas these rows would fail. Most rows sit at the first or last name of a
  // group, for example "Oabs" at 353 and "Oexpon" at 371 for the nineteen operators, or
  // "access_check" at 751 and "all_checks" at 762 for the twelve checks, counting from 300000000.
  const Named_Constant cases[] = {
      {300000258, "_parent"},         {300000313, "<error>"},
      {300000352, "stub"},            {300000353, "Oabs"},
      {300000371, "Oexpon"},          {300000372, "ada_83"},
      {300000419, "warnings"},        {300000420, "abort_defer"},
      {300000448, "external"},        {300000471, "linker_options"},
      {300000475, "main"},            {300000516, "weak_external"},
      {300000517, "ada"},             {300000525, "stubbed"},
      {300000526, "asm"},             {300000530, "win32"},
      {300000531, "as_is"},           {300000536, "casing"},
      {300000543, "dot_replacement"}, {300000609, "working_storage"},
      {300000610, "abort_signal"},    {300000611, "access"},
      {300000618, "ast_entry"},       {300000632, "delta"},
      {300000634, "digits"},          {300000667, "mod"},
      {300000680, "range"},           {300000693, "storage_size"},
      {300000694, "storage_unit"},    {300000716, "word_size"},
      {300000717, "adjacent"},        {300000737, "wide_wide_value"},
      {300000738, "output"},          {300000740, "write"},
      {300000741, "elab_body"},       {300000744, "base"},
      {300000745, "class"},           {300000746, "ceiling_locking"},
      {300000748, "fifo_queuing"},    {300000750, "fifo_within_priorities"},
      {300000751, "access_check"},    {300000762, "all_checks"},
      {300000763, "abort"},           {300000764, "abs"},
      {300000771, "body"},            {300000820, "xor"},
      {300000821, "divide"},          {300000842, "free"},
      {300000843, "abstract"},        {300000848, "tagged"},
      {300000849, "raise_exception"}, {300000850, "ada_roots"},
      {300000866, "extends"},         {300000898, "project"},
      {300000900, "source_dirs"},     {300000908, "switches"},
      {300000909, "unaligned_valid"}, {300000910, "interface"},
      {300000912, "synchronized"},
  };
  for (const Named_Constant& c : cases) {
    SCOPED_TRACE(c.text);
    // Goes from the number to the text through the name table, so it tests what was really
    // entered, independently of the constants.
    EXPECT_EQ(Namet::Text_Of(c.ref), c.text);
  }
  // The rows above do not touch the constants at all. These few lines tie some of them to the same
  // literal numbers, so that a constant and its entry cannot drift apart unnoticed.
  EXPECT_EQ(Snames::Name_Project, 300000898);
  EXPECT_EQ(Snames::Name_Source_Dirs, 300000900);
  EXPECT_EQ(Snames::Name_Error, 300000313);
  // Keeps the end of the list in step with its last name: a name added after "synchronized" has to
  // become the new last one, and the numbers that depend on the end must follow.
  EXPECT_EQ(Snames::Name_Synchronized, Snames::Last_Predefined_Name_Ref);
}

TEST_F(Snames_Test, InterningAPredefinedNameFindsIt) {
  // Taken before any lookup, so that the comparison at the end shows whether one of the Intern
  // calls made a new entry. Finding the right reference is not enough by itself, since a duplicate
  // entry could have been added as well.
  const int count = Namet::Name_Count();
  EXPECT_EQ(Namet::Intern("source_dirs"), 300000900);
  EXPECT_EQ(Namet::Intern("project"), 300000898);
  // The angle brackets are ordinary characters to the table: the text is looked up as it stands
  // and leads to the same entry as the constant.
  EXPECT_EQ(Namet::Intern("<error>"), Snames::Name_Error);
  EXPECT_EQ(Namet::Name_Count(), count);
}

TEST_F(Snames_Test, FirstNewNameFollowsTheList) {
  // The first name that is not predefined gets 300000913, directly after "synchronized". This also
  // shows that entering the list leaves no unused references behind it, so a reference above
  // Last_Predefined_Name_Ref belongs to a name that was interned later.
  EXPECT_EQ(Namet::Intern("my_project"), Snames::Last_Predefined_Name_Ref + 1);
}

TEST_F(Snames_Test, OperatorNamesDifferFromReservedWords) {
  // The operator and the reserved word are separate entries because their texts differ: "Oabs" is
  // at 300000353 among the operators and "abs" at 300000764 among the reserved words. Code that
  // holds one of them must not compare it with the other constant.
  EXPECT_NE(Snames::Name_Op_Abs, Snames::Name_Abs);
  EXPECT_EQ(Namet::Intern("Oabs"), 300000353);
  EXPECT_EQ(Namet::Intern("abs"), 300000764);
  // The capital 'O' is what keeps operator names apart from ordinary ones. If the lookup ignored
  // case, a name spelled "oabs" would be taken for the operator; instead it gets a new entry of
  // its own after the list.
  EXPECT_NE(Namet::Intern("oabs"), Snames::Name_Op_Abs);  // names are case-sensitive
}

TEST(Snames_Setup, ANameInternedTooEarlyIsAnInternalError) {
  // The two names go wrong in different ways. "zz" is new and takes the reference at which the
  // list should begin, so "_parent" would move from 300000258 to 300000259 and the rest with it.
  // "project" also takes that first place, and in addition it would be found again when the list
  // reaches it, far from its own position at 300000898.
  const char* early_names[] = {"zz", "project"};  // a new name, and one of the list
  for (const char* early : early_names) {
    SCOPED_TRACE(early);
    // The whole start-up is repeated for each name, because the failed attempt before it has left
    // the name table partly used. Without the reset the second round would throw on account of the
    // first name and would prove nothing about the second.
    Namet::Initialize();
    Snames::Initialize();
    Namet::Setup();
    Namet::Intern(early);
    // The mistake is reported as an exception while the list is being entered, not later as a
    // wrong name. Callers thus learn at start-up that a unit interned something too early, before
    // any of the fixed references has been used.
    EXPECT_THROW(Snames::Enter_Predefined_Names(), Assert_Failure);
  }
}

TEST(Snames_Setup, SynonymTableIsEmptyAfterStartUp) {
  // Only the initialization is run, without entering the list, because entering it already fills
  // in six synonyms. The name table is not needed here, since the case reads only the bounds of
  // the synonym table.
  Snames::Initialize();
  EXPECT_EQ(Snames::Name_Convention_Identifiers.First(), 1);
  // A last index one below the first is how an empty table looks, so a loop from First to
  // Last_Index does not run. Length is 50 at the same moment: it tells how much room the table
  // has, and must not be used as the number of entries.
  EXPECT_EQ(Snames::Name_Convention_Identifiers.Last_Index(), 0);
  EXPECT_EQ(Snames::Name_Convention_Identifiers.Length(), 50);
}

TEST_F(Snames_Test, SynonymsInOrder) {
  const Snames::Convention_Synonym expected[] = {
      {Snames::Name_Asm, 4},     {Snames::Name_Assembly, 4}, {Snames::Name_Default, 5},
      {Snames::Name_External, 5}, {Snames::Name_Dll, 10},    {Snames::Name_Win32, 10},
  };
  // A fatal check, since the loop reads entries 1 to 6 and a shorter table would make it read past
  // the last one.
  ASSERT_EQ(Snames::Name_Convention_Identifiers.Last_Index(), 6);
  for (int k = 1; k <= 6; ++k) {
    // The table counts from 1 and the array from 0, hence k - 1 on the expected side.
    EXPECT_EQ(Snames::Name_Convention_Identifiers[k].Synonym, expected[k - 1].Synonym);
    EXPECT_EQ(Snames::Name_Convention_Identifiers[k].Convention, expected[k - 1].Convention);
  }
}

TEST_F(Snames_Test, EnteringAgainResetsTheSynonyms) {
  // Setup has to come before the second entry. The list insists on starting at its first
  // reference, so the name table must be back in its starting state, otherwise the call below
  // would throw.
  Namet::Setup();
  Snames::Enter_Predefined_Names();
  // Six and not twelve: entering the list starts the synonym table afresh instead of appending to
  // it. Synonyms added by a program in the meantime are therefore lost when the names are entered
  // again.
  EXPECT_EQ(Snames::Name_Convention_Identifiers.Last_Index(), 6);
}

TEST_F(Snames_Test, Conventions) {
  // The numbers do not follow the order of the list, so they cannot be computed from a reference
  // by subtraction. "ada" at 300000517 has number 0 and "assembler" right after it has 4, while
  // "intrinsic" five places after "ada" has 1. Names and synonyms share numbers: Name_C,
  // Name_Default and Name_External all give 5.
  const struct {
    Name_Ref name;
    int convention;
  } cases[] = {
      {Snames::Name_Ada, 0},     {Snames::Name_Intrinsic, 1}, {Snames::Name_Assembler, 4},
      {Snames::Name_C, 5},       {Snames::Name_Cobol, 6},     {Snames::Name_Cpp, 7},
      {Snames::Name_Fortran, 8}, {Snames::Name_Java, 9},      {Snames::Name_Stdcall, 10},
      {Snames::Name_Stubbed, 11}, {Snames::Name_Asm, 4},      {Snames::Name_Assembly, 4},
      {Snames::Name_Default, 5}, {Snames::Name_External, 5},  {Snames::Name_Dll, 10},
      {Snames::Name_Win32, 10},
  };
  // Name_C has no row in the large table because it is not part of the list. It is one of the
  // one-character entries that exist before the list is entered, so its text is checked here
  // separately.
  EXPECT_EQ(Namet::Text_Of(Snames::Name_C), "c");
  for (const auto& c : cases) {
    SCOPED_TRACE(Namet::Text_Of(c.name));
    // This test has to accept the synonyms as well as the main names, because Convention_Of
    // answers for both. If it left out the synonyms, a caller that asks first would reject a name
    // that has a perfectly good number.
    EXPECT_TRUE(Snames::Is_Convention_Name(c.name));
    EXPECT_EQ(Snames::Convention_Of(c.name), c.convention);
  }
  // Four different ways of not being a convention: a predefined name from another group, a
  // one-character name other than "c", the null reference, and a name that was interned only now
  // and lies after the list. The last one would become valid if it were added to the synonym
  // table.
  const Name_Ref others[] = {Snames::Name_Project, Namet::First_Name_Ref + 'd',
                             Namet::Null_Name_Ref, Namet::Intern("pascal")};
  for (Name_Ref n : others) {
    EXPECT_FALSE(Snames::Is_Convention_Name(n));
    // Convention_Of has no value for "none": it throws for a name that is not a convention.
    // Callers with an unchecked name must ask Is_Convention_Name first.
    EXPECT_THROW(Snames::Convention_Of(n), Assert_Failure);
  }
}

TEST_F(Snames_Test, GroupTests) {
  using namespace Snames;
  const struct {
    Name_Ref name;
    bool op, pragma, attribute, function_attribute, procedure_attribute, entity_attribute,
        type_attribute, locking, queuing, dispatching, check;
  } cases[] = {
      {Name_Op_Abs, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Op_Expon, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Stub, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Ada_83, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Weak_External, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Ada, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Ast_Entry, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Storage_Size, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Storage_Unit, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Interface, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Abort_Signal, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Word_Size, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Adjacent, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
      {Name_Wide_Wide_Value, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},
      {Name_Output, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
      {Name_Write, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0},
      {Name_Elab_Body, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0},
      {Name_Storage_Pool, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0},
      {Name_Base, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0},
      {Name_Class, 0, 0, 1, 0, 0, 1, 1, 0, 0, 0, 0},
      {Name_Ceiling_Locking, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {Name_Inheritance_Locking, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0},
      {Name_Fifo_Queuing, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {Name_Priority_Queuing, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0},
      {Name_Fifo_Within_Priorities, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
      {Name_Access_Check, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {Name_All_Checks, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1},
      {Name_Abort, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Name_Project, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
      {Namet::First_Name_Ref + 'a', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Namet::Text_Of(c.name));
    EXPECT_EQ(Is_Operator_Name(c.name), c.op);
    EXPECT_EQ(Is_Pragma_Name(c.name), c.pragma);
    // The attribute group is one unbroken run from "abort_signal" at 300000610 to "class" at
    // 300000745. The three tests that follow look at parts of it: functions from "adjacent" to
    // "wide_wide_value", procedures from "output" to "write", and entities from "elab_body" to
    // "class".
    EXPECT_EQ(Is_Attribute_Name(c.name), c.attribute);
    EXPECT_EQ(Is_Function_Attribute_Name(c.name), c.function_attribute);
    EXPECT_EQ(Is_Procedure_Attribute_Name(c.name), c.procedure_attribute);
    EXPECT_EQ(Is_Entity_Attribute_Name(c.name), c.entity_attribute);
    EXPECT_EQ(Is_Type_Attribute_Name(c.name), c.type_attribute);
    // The policy groups stand next to each other and are very short: two locking names at 746 and
    // 747, two queuing names at 748 and 749, and a single dispatching name at 750, counting from
    // 300000000. A bound that is off by one would at once take in a name of the neighbouring
    // policy, and the rows for these names would show it.
    EXPECT_EQ(Is_Locking_Policy_Name(c.name), c.locking);
    EXPECT_EQ(Is_Queuing_Policy_Name(c.name), c.queuing);
    EXPECT_EQ(Is_Task_Dispatching_Policy_Name(c.name), c.dispatching);
    EXPECT_EQ(Is_Check_Name(c.name), c.check);
  }
}

TEST_F(Snames_Test, NumbersWithinGroups) {
  using namespace Snames;
  // Within a run the number is the distance from its first name. "ada_83" is at 300000372, so
  // "warnings" at 419 gets 419 - 372 = 47 and "weak_external" at 516 gets 516 - 372 = 144.
  EXPECT_EQ(Pragma_Number_Of(Name_Ada_83), 0);
  EXPECT_EQ(Pragma_Number_Of(Name_Warnings), 47);
  EXPECT_EQ(Pragma_Number_Of(Name_Abort_Defer), 48);
  EXPECT_EQ(Pragma_Number_Of(Name_Weak_External), 144);
  EXPECT_EQ(Pragma_Number_Of(Name_Ast_Entry), 145);
  EXPECT_EQ(Pragma_Number_Of(Name_Storage_Size), 146);
  EXPECT_EQ(Pragma_Number_Of(Name_Storage_Unit), 147);
  EXPECT_EQ(Pragma_Number_Of(Name_Interface), 148);
  EXPECT_EQ(Attribute_Number_Of(Name_Abort_Signal), 0);
  EXPECT_EQ(Attribute_Number_Of(Name_Adjacent), 107);
  EXPECT_EQ(Attribute_Number_Of(Name_Class), 135);
  EXPECT_EQ(Locking_Policy_Number_Of(Name_Inheritance_Locking), 1);
  EXPECT_EQ(Queuing_Policy_Number_Of(Name_Fifo_Queuing), 0);
  // The group has just one name, so 0 is the only number it can give.
  EXPECT_EQ(Task_Dispatching_Policy_Number_Of(Name_Fifo_Within_Priorities), 0);
  EXPECT_EQ(Check_Number_Of(Name_Access_Check), 0);
  // Twelve checks give the numbers 0 to 11, with "all_checks" as the last of them.
  EXPECT_EQ(Check_Number_Of(Name_All_Checks), 11);

  // Each of these names belongs to another group, and most stand directly beside the one that is
  // asked about: "ada" follows "weak_external", "ceiling_locking" follows "class", and "abort"
  // follows "all_checks". Without the check in these functions, subtraction would quietly give a
  // number just outside the range, such as 145 for "ada", which is the number of "ast_entry".
  EXPECT_THROW(Pragma_Number_Of(Name_Ada), Assert_Failure);
  EXPECT_THROW(Attribute_Number_Of(Name_Ceiling_Locking), Assert_Failure);
  EXPECT_THROW(Locking_Policy_Number_Of(Name_Fifo_Queuing), Assert_Failure);
  EXPECT_THROW(Queuing_Policy_Number_Of(Name_Inheritance_Locking), Assert_Failure);
  EXPECT_THROW(Task_Dispatching_Policy_Number_Of(Name_Priority_Queuing), Assert_Failure);
  EXPECT_THROW(Check_Number_Of(Name_Abort), Assert_Failure);
}

TEST_F(Snames_Test, ProjectFileWordsAreOneRun) {
  EXPECT_EQ(Snames::Last_Project_File_Word - Snames::First_Project_File_Word + 1, 59);
  EXPECT_EQ(Namet::Text_Of(Snames::First_Project_File_Word), "ada_roots");
  // "switches" is followed by "unaligned_valid", which is no longer part of the run. A new project
  // file word has to go between the two ends, and the count of 59 and the fixed numbers after it
  // must then be changed as well.
  EXPECT_EQ(Namet::Text_Of(Snames::Last_Project_File_Word), "switches");
}

}  // namespace
