// The predefined names: a fixed vocabulary entered into the names table right after the
// one-character names, always in the same order, so that each of its names has a reference
// that every unit knows as a constant. The scanner recognises reserved words by these
// references, and the project units compare package, attribute and option names with them
// instead of comparing texts. The unit also keeps the synonyms of calling-convention names.
#pragma once

#include <cstdint>

#include "core/namet.hpp"
#include "core/table.hpp"

namespace Snames {

using Namet::Name_Ref;

inline constexpr int Predefined_Name_Count = 655;
// The reference that the last predefined name must receive; every constant below relies on
// the names being numbered consecutively from Namet::First_Predefined_Name_Ref.
inline constexpr Name_Ref Last_Predefined_Name_Ref = 300000912;

// ---------------------------------------------------------------------------------------
// The names, in the order in which they are entered. Each constant is the name in mixed
// case after "Name_"; a name that begins with "_" takes "Name_Internal_", an operator name
// "Oxxx" takes "Name_Op_Xxx", and "<error>" is Name_Error.

// Assorted fixed names, "<error>" among them.
inline constexpr Name_Ref Name_Internal_Parent = 300000258;
// The text is "_tag", a different name from the attribute "tag", which is Name_Tag at 300000696.
// Similar pairs exist for "_abort_signal", "_alignment", "_priority", "_size", "_task",
// "_task_info" and "_task_name". Taking the constant of the other spelling still compiles, but the
// comparison then matches another name. An Ada identifier starts with a letter, so no identifier
// of a source text can have one of the underscore names.
inline constexpr Name_Ref Name_Internal_Tag = 300000259;
inline constexpr Name_Ref Name_Off = 300000260;
inline constexpr Name_Ref Name_Space = 300000261;
inline constexpr Name_Ref Name_Time = 300000262;
inline constexpr Name_Ref Name_Internal_Abort_Signal = 300000263;
inline constexpr Name_Ref Name_Internal_Alignment = 300000264;
inline constexpr Name_Ref Name_Internal_Assign = 300000265;
inline constexpr Name_Ref Name_Internal_Atcb = 300000266;
inline constexpr Name_Ref Name_Internal_Chain = 300000267;
inline constexpr Name_Ref Name_Internal_Clean = 300000268;
inline constexpr Name_Ref Name_Internal_Controller = 300000269;
inline constexpr Name_Ref Name_Internal_Entry_Bodies = 300000270;
inline constexpr Name_Ref Name_Internal_Expunge = 300000271;
inline constexpr Name_Ref Name_Internal_Final_List = 300000272;
inline constexpr Name_Ref Name_Internal_Idepth = 300000273;
inline constexpr Name_Ref Name_Internal_Init = 300000274;
inline constexpr Name_Ref Name_Internal_Local_Final_List = 300000275;
inline constexpr Name_Ref Name_Internal_Master = 300000276;
inline constexpr Name_Ref Name_Internal_Object = 300000277;
inline constexpr Name_Ref Name_Internal_Priority = 300000278;
inline constexpr Name_Ref Name_Internal_Process_Atsd = 300000279;
inline constexpr Name_Ref Name_Internal_Secondary_Stack = 300000280;
inline constexpr Name_Ref Name_Internal_Service = 300000281;
inline constexpr Name_Ref Name_Internal_Size = 300000282;
inline constexpr Name_Ref Name_Internal_Stack = 300000283;
inline constexpr Name_Ref Name_Internal_Tags = 300000284;
inline constexpr Name_Ref Name_Internal_Task = 300000285;
inline constexpr Name_Ref Name_Internal_Task_Id = 300000286;
inline constexpr Name_Ref Name_Internal_Task_Info = 300000287;
inline constexpr Name_Ref Name_Internal_Task_Name = 300000288;
inline constexpr Name_Ref Name_Internal_Trace_Sp = 300000289;
inline constexpr Name_Ref Name_Internal_Disp_Asynchronous_Select = 300000290;
inline constexpr Name_Ref Name_Internal_Disp_Conditional_Select = 300000291;
inline constexpr Name_Ref Name_Internal_Disp_Get_Prim_Op_Kind = 300000292;
inline constexpr Name_Ref Name_Internal_Disp_Timed_Select = 300000293;
inline constexpr Name_Ref Name_Internal_Disp_Get_Task_Id = 300000294;
// Unlike "_init" above, this is an ordinary identifier that any program may declare, and so are
// "adjust" and "finalize". The reference tells only how a name is spelled: a user's unrelated
// procedure called Finalize has the same reference as the operation of a controlled type, so a
// match has to be backed by other knowledge about the declaration.
inline constexpr Name_Ref Name_Initialize = 300000295;
inline constexpr Name_Ref Name_Adjust = 300000296;
inline constexpr Name_Ref Name_Finalize = 300000297;
inline constexpr Name_Ref Name_Next = 300000298;
inline constexpr Name_Ref Name_Prev = 300000299;
// Names with a leading underscore resume here after five ordinary ones, from "initialize" to
// "prev". The underscore names therefore form no single range, and no pair of bounds is declared
// for them; a comparison between two references cannot tell whether a name is an internal one.
inline constexpr Name_Ref Name_Internal_Typecode = 300000300;
inline constexpr Name_Ref Name_Internal_From_Any = 300000301;
inline constexpr Name_Ref Name_Internal_To_Any = 300000302;
inline constexpr Name_Ref Name_Allocate = 300000303;
inline constexpr Name_Ref Name_Deallocate = 300000304;
inline constexpr Name_Ref Name_Dereference = 300000305;
// The six names up to "modular_io" are those of the generic packages inside Ada's text input and
// output packages. The wide versions of those packages use the same six names, so a match
// identifies the generic but not the package that encloses it; Name_Text_Io, Name_Wide_Text_Io and
// Name_Wide_Wide_Text_Io are there for the enclosing one.
inline constexpr Name_Ref Name_Decimal_Io = 300000306;
inline constexpr Name_Ref Name_Enumeration_Io = 300000307;
inline constexpr Name_Ref Name_Fixed_Io = 300000308;
inline constexpr Name_Ref Name_Float_Io = 300000309;
inline constexpr Name_Ref Name_Integer_Io = 300000310;
inline constexpr Name_Ref Name_Modular_Io = 300000311;
inline constexpr Name_Ref Name_Const = 300000312;
// The angle brackets belong to the text, so no identifier can be equal to this name. It still
// occupies an ordinary place in the numbering, between "const" and "go". The plain word "error" is
// another text and has no constant here.
inline constexpr Name_Ref Name_Error = 300000313;
inline constexpr Name_Ref Name_Go = 300000314;
inline constexpr Name_Ref Name_Put = 300000315;
inline constexpr Name_Ref Name_Put_Line = 300000316;
inline constexpr Name_Ref Name_To = 300000317;
inline constexpr Name_Ref Name_Finalization = 300000318;
inline constexpr Name_Ref Name_Finalization_Root = 300000319;
inline constexpr Name_Ref Name_Interfaces = 300000320;
inline constexpr Name_Ref Name_Standard = 300000321;
inline constexpr Name_Ref Name_System = 300000322;
// The text is the simple name "text_io" alone. An expanded name such as "ada.text_io" would be a
// different text with a different reference, so a comparison with this constant fits only a single
// component of a name.
inline constexpr Name_Ref Name_Text_Io = 300000323;
inline constexpr Name_Ref Name_Wide_Text_Io = 300000324;
inline constexpr Name_Ref Name_Wide_Wide_Text_Io = 300000325;
inline constexpr Name_Ref Name_No_Dsa = 300000326;
inline constexpr Name_Ref Name_Marvet_Dsa = 300000327;
inline constexpr Name_Ref Name_Zandrix_Dsa = 300000328;
inline constexpr Name_Ref Name_Addr = 300000329;
inline constexpr Name_Ref Name_Async = 300000330;
inline constexpr Name_Ref Name_Get_Active_Partition_Id = 300000331;
inline constexpr Name_Ref Name_Get_Rci_Package_Receiver = 300000332;
inline constexpr Name_Ref Name_Get_Rci_Package_Ref = 300000333;
inline constexpr Name_Ref Name_Origin = 300000334;
inline constexpr Name_Ref Name_Params = 300000335;
inline constexpr Name_Ref Name_Partition = 300000336;
inline constexpr Name_Ref Name_Partition_Interface = 300000337;
inline constexpr Name_Ref Name_Ras = 300000338;
inline constexpr Name_Ref Name_Call = 300000339;
inline constexpr Name_Ref Name_Rci_Name = 300000340;
inline constexpr Name_Ref Name_Receiver = 300000341;
inline constexpr Name_Ref Name_Result = 300000342;
inline constexpr Name_Ref Name_Rpc = 300000343;
inline constexpr Name_Ref Name_Subp_Id = 300000344;
// This is the word "operation". Its constant resembles those of the operators, yet it stands at
// 300000345, before the operator range that starts at 300000353, so it does not count as an
// operator name.
inline constexpr Name_Ref Name_Operation = 300000345;
inline constexpr Name_Ref Name_Argument = 300000346;
inline constexpr Name_Ref Name_Arg_Modes = 300000347;
inline constexpr Name_Ref Name_Handler = 300000348;
inline constexpr Name_Ref Name_Target = 300000349;
inline constexpr Name_Ref Name_Req = 300000350;
inline constexpr Name_Ref Name_Obj_Typecode = 300000351;
inline constexpr Name_Ref Name_Stub = 300000352;

// Operator names: "O" and a word for each operator symbol.
inline constexpr Name_Ref Name_Op_Abs = 300000353;
// The text is "Oand", while the reserved word "and" is Name_And at 300000766. The same split holds
// for the other operators written as words: abs, mod, not, or, rem and xor. A reserved word's
// reference lies outside the operator range, so it must be translated to its "O" name before it
// can be used where an operator name is expected.
inline constexpr Name_Ref Name_Op_And = 300000354;
inline constexpr Name_Ref Name_Op_Mod = 300000355;
inline constexpr Name_Ref Name_Op_Not = 300000356;
inline constexpr Name_Ref Name_Op_Or = 300000357;
inline constexpr Name_Ref Name_Op_Rem = 300000358;
inline constexpr Name_Ref Name_Op_Xor = 300000359;
inline constexpr Name_Ref Name_Op_Eq = 300000360;
inline constexpr Name_Ref Name_Op_Ne = 300000361;
inline constexpr Name_Ref Name_Op_Lt = 300000362;
inline constexpr Name_Ref Name_Op_Le = 300000363;
inline constexpr Name_Ref Name_Op_Gt = 300000364;
inline constexpr Name_Ref Name_Op_Ge = 300000365;
// Ada writes the unary and the binary plus with one symbol, so both have the single name "Oadd",
// just as both kinds of minus have "Osubtract". The name alone does not tell how many operands the
// operator takes.
inline constexpr Name_Ref Name_Op_Add = 300000366;
inline constexpr Name_Ref Name_Op_Subtract = 300000367;
inline constexpr Name_Ref Name_Op_Concat = 300000368;
inline constexpr Name_Ref Name_Op_Multiply = 300000369;
inline constexpr Name_Ref Name_Op_Divide = 300000370;
inline constexpr Name_Ref Name_Op_Expon = 300000371;

// Pragma names, first alphabetical run.
inline constexpr Name_Ref Name_Ada_83 = 300000372;
inline constexpr Name_Ref Name_Ada_95 = 300000373;
inline constexpr Name_Ref Name_Ada_05 = 300000374;
inline constexpr Name_Ref Name_Assertion_Policy = 300000375;
inline constexpr Name_Ref Name_C_Pass_By_Copy = 300000376;
inline constexpr Name_Ref Name_Compile_Time_Warning = 300000377;
inline constexpr Name_Ref Name_Component_Alignment = 300000378;
inline constexpr Name_Ref Name_Convention_Identifier = 300000379;
inline constexpr Name_Ref Name_Debug_Policy = 300000380;
inline constexpr Name_Ref Name_Detect_Blocking = 300000381;
inline constexpr Name_Ref Name_Discard_Names = 300000382;
inline constexpr Name_Ref Name_Elaboration_Checks = 300000383;
inline constexpr Name_Ref Name_Eliminate = 300000384;
inline constexpr Name_Ref Name_Explicit_Overriding = 300000385;
inline constexpr Name_Ref Name_Extend_System = 300000386;
inline constexpr Name_Ref Name_Extensions_Allowed = 300000387;
inline constexpr Name_Ref Name_External_Name_Casing = 300000388;
inline constexpr Name_Ref Name_Float_Representation = 300000389;
inline constexpr Name_Ref Name_Initialize_Scalars = 300000390;
inline constexpr Name_Ref Name_Interrupt_State = 300000391;
inline constexpr Name_Ref Name_License = 300000392;
inline constexpr Name_Ref Name_Locking_Policy = 300000393;
inline constexpr Name_Ref Name_Long_Float = 300000394;
inline constexpr Name_Ref Name_No_Run_Time = 300000395;
inline constexpr Name_Ref Name_No_Strict_Aliasing = 300000396;
inline constexpr Name_Ref Name_Normalize_Scalars = 300000397;
inline constexpr Name_Ref Name_Polling = 300000398;
inline constexpr Name_Ref Name_Persistent_Bss = 300000399;
inline constexpr Name_Ref Name_Profile = 300000400;
inline constexpr Name_Ref Name_Profile_Warnings = 300000401;
inline constexpr Name_Ref Name_Propagate_Exceptions = 300000402;
inline constexpr Name_Ref Name_Queuing_Policy = 300000403;
inline constexpr Name_Ref Name_Ravenscar = 300000404;
inline constexpr Name_Ref Name_Restricted_Run_Time = 300000405;
inline constexpr Name_Ref Name_Restrictions = 300000406;
inline constexpr Name_Ref Name_Restriction_Warnings = 300000407;
inline constexpr Name_Ref Name_Reviewable = 300000408;
inline constexpr Name_Ref Name_Source_File_Name = 300000409;
inline constexpr Name_Ref Name_Source_File_Name_Project = 300000410;
inline constexpr Name_Ref Name_Style_Checks = 300000411;
inline constexpr Name_Ref Name_Suppress = 300000412;
inline constexpr Name_Ref Name_Suppress_Exception_Locations = 300000413;
inline constexpr Name_Ref Name_Task_Dispatching_Policy = 300000414;
inline constexpr Name_Ref Name_Universal_Data = 300000415;
inline constexpr Name_Ref Name_Unsuppress = 300000416;
inline constexpr Name_Ref Name_Use_Vads_Size = 300000417;
inline constexpr Name_Ref Name_Validity_Checks = 300000418;
inline constexpr Name_Ref Name_Warnings = 300000419;

// Pragma names, second alphabetical run.
inline constexpr Name_Ref Name_Abort_Defer = 300000420;
inline constexpr Name_Ref Name_All_Calls_Remote = 300000421;
inline constexpr Name_Ref Name_Annotate = 300000422;
inline constexpr Name_Ref Name_Assert = 300000423;
inline constexpr Name_Ref Name_Asynchronous = 300000424;
inline constexpr Name_Ref Name_Atomic = 300000425;
inline constexpr Name_Ref Name_Atomic_Components = 300000426;
inline constexpr Name_Ref Name_Attach_Handler = 300000427;
inline constexpr Name_Ref Name_Comment = 300000428;
inline constexpr Name_Ref Name_Common_Object = 300000429;
inline constexpr Name_Ref Name_Complex_Representation = 300000430;
inline constexpr Name_Ref Name_Controlled = 300000431;
inline constexpr Name_Ref Name_Convention = 300000432;
inline constexpr Name_Ref Name_Cpp_Class = 300000433;
inline constexpr Name_Ref Name_Cpp_Constructor = 300000434;
inline constexpr Name_Ref Name_Cpp_Virtual = 300000435;
inline constexpr Name_Ref Name_Cpp_Vtable = 300000436;
inline constexpr Name_Ref Name_Debug = 300000437;
inline constexpr Name_Ref Name_Elaborate = 300000438;
inline constexpr Name_Ref Name_Elaborate_All = 300000439;
inline constexpr Name_Ref Name_Elaborate_Body = 300000440;
inline constexpr Name_Ref Name_Export = 300000441;
inline constexpr Name_Ref Name_Export_Exception = 300000442;
inline constexpr Name_Ref Name_Export_Function = 300000443;
inline constexpr Name_Ref Name_Export_Object = 300000444;
inline constexpr Name_Ref Name_Export_Procedure = 300000445;
inline constexpr Name_Ref Name_Export_Value = 300000446;
inline constexpr Name_Ref Name_Export_Valued_Procedure = 300000447;
inline constexpr Name_Ref Name_External = 300000448;
inline constexpr Name_Ref Name_Finalize_Storage_Only = 300000449;
inline constexpr Name_Ref Name_Ident = 300000450;
inline constexpr Name_Ref Name_Import = 300000451;
inline constexpr Name_Ref Name_Import_Exception = 300000452;
inline constexpr Name_Ref Name_Import_Function = 300000453;
inline constexpr Name_Ref Name_Import_Object = 300000454;
inline constexpr Name_Ref Name_Import_Procedure = 300000455;
inline constexpr Name_Ref Name_Import_Valued_Procedure = 300000456;
inline constexpr Name_Ref Name_Inline = 300000457;
inline constexpr Name_Ref Name_Inline_Always = 300000458;
inline constexpr Name_Ref Name_Inline_Generic = 300000459;
inline constexpr Name_Ref Name_Inspection_Point = 300000460;
inline constexpr Name_Ref Name_Interface_Name = 300000461;
inline constexpr Name_Ref Name_Interrupt_Handler = 300000462;
inline constexpr Name_Ref Name_Interrupt_Priority = 300000463;
inline constexpr Name_Ref Name_Java_Constructor = 300000464;
inline constexpr Name_Ref Name_Java_Interface = 300000465;
inline constexpr Name_Ref Name_Keep_Names = 300000466;
inline constexpr Name_Ref Name_Link_With = 300000467;
inline constexpr Name_Ref Name_Linker_Alias = 300000468;
inline constexpr Name_Ref Name_Linker_Constructor = 300000469;
inline constexpr Name_Ref Name_Linker_Destructor = 300000470;
inline constexpr Name_Ref Name_Linker_Options = 300000471;
inline constexpr Name_Ref Name_Linker_Section = 300000472;
inline constexpr Name_Ref Name_List = 300000473;
inline constexpr Name_Ref Name_Machine_Attribute = 300000474;
inline constexpr Name_Ref Name_Main = 300000475;
inline constexpr Name_Ref Name_Main_Storage = 300000476;
inline constexpr Name_Ref Name_Memory_Size = 300000477;
inline constexpr Name_Ref Name_No_Return = 300000478;
inline constexpr Name_Ref Name_Obsolescent = 300000479;
inline constexpr Name_Ref Name_Optimize = 300000480;
inline constexpr Name_Ref Name_Optional_Overriding = 300000481;
inline constexpr Name_Ref Name_Pack = 300000482;
inline constexpr Name_Ref Name_Page = 300000483;
inline constexpr Name_Ref Name_Passive = 300000484;
inline constexpr Name_Ref Name_Preelaborate = 300000485;
inline constexpr Name_Ref Name_Preelaborate_05 = 300000486;
inline constexpr Name_Ref Name_Priority = 300000487;
inline constexpr Name_Ref Name_Psect_Object = 300000488;
inline constexpr Name_Ref Name_Pure = 300000489;
inline constexpr Name_Ref Name_Pure_05 = 300000490;
inline constexpr Name_Ref Name_Pure_Function = 300000491;
inline constexpr Name_Ref Name_Remote_Call_Interface = 300000492;
inline constexpr Name_Ref Name_Remote_Types = 300000493;
inline constexpr Name_Ref Name_Share_Generic = 300000494;
inline constexpr Name_Ref Name_Shared = 300000495;
inline constexpr Name_Ref Name_Shared_Passive = 300000496;
inline constexpr Name_Ref Name_Source_Reference = 300000497;
inline constexpr Name_Ref Name_Stream_Convert = 300000498;
inline constexpr Name_Ref Name_Subtitle = 300000499;
inline constexpr Name_Ref Name_Suppress_All = 300000500;
inline constexpr Name_Ref Name_Suppress_Debug_Info = 300000501;
inline constexpr Name_Ref Name_Suppress_Initialization = 300000502;
inline constexpr Name_Ref Name_System_Name = 300000503;
inline constexpr Name_Ref Name_Task_Info = 300000504;
inline constexpr Name_Ref Name_Task_Name = 300000505;
inline constexpr Name_Ref Name_Task_Storage = 300000506;
inline constexpr Name_Ref Name_Thread_Body = 300000507;
inline constexpr Name_Ref Name_Time_Slice = 300000508;
inline constexpr Name_Ref Name_Title = 300000509;
inline constexpr Name_Ref Name_Unchecked_Union = 300000510;
inline constexpr Name_Ref Name_Unimplemented_Unit = 300000511;
inline constexpr Name_Ref Name_Unreferenced = 300000512;
inline constexpr Name_Ref Name_Unreserve_All_Interrupts = 300000513;
inline constexpr Name_Ref Name_Volatile = 300000514;
inline constexpr Name_Ref Name_Volatile_Components = 300000515;
inline constexpr Name_Ref Name_Weak_External = 300000516;

// Convention names.
inline constexpr Name_Ref Name_Ada = 300000517;
inline constexpr Name_Ref Name_Assembler = 300000518;
inline constexpr Name_Ref Name_Cobol = 300000519;
inline constexpr Name_Ref Name_Cpp = 300000520;
inline constexpr Name_Ref Name_Fortran = 300000521;
// A convention's place in this run is not its convention number. "intrinsic" is at position 5 here
// but has the number 1, and "assembler" is at position 1 but has the number 4. The conversion
// therefore has to map name by name and cannot subtract the first name of the range.
inline constexpr Name_Ref Name_Intrinsic = 300000522;
inline constexpr Name_Ref Name_Java = 300000523;
inline constexpr Name_Ref Name_Stdcall = 300000524;
inline constexpr Name_Ref Name_Stubbed = 300000525;

// Synonyms of convention names.
inline constexpr Name_Ref Name_Asm = 300000526;
// The five names from "asm" to "win32" lie after Last_Convention_Name, so the range does not cover
// them. They count as convention names only through their entries in the synonym table, which
// means not before Enter_Predefined_Names has filled it.
inline constexpr Name_Ref Name_Assembly = 300000527;
inline constexpr Name_Ref Name_Default = 300000528;
inline constexpr Name_Ref Name_Dll = 300000529;
inline constexpr Name_Ref Name_Win32 = 300000530;

// Names of pragma arguments.
inline constexpr Name_Ref Name_As_Is = 300000531;
inline constexpr Name_Ref Name_Attribute_Name = 300000532;
inline constexpr Name_Ref Name_Body_File_Name = 300000533;
inline constexpr Name_Ref Name_Boolean_Entry_Barriers = 300000534;
inline constexpr Name_Ref Name_Check = 300000535;
inline constexpr Name_Ref Name_Casing = 300000536;
inline constexpr Name_Ref Name_Code = 300000537;
inline constexpr Name_Ref Name_Component = 300000538;
// The final 4 is part of the text "component_size_4". The attribute "component_size" is another
// name, at 300000626.
inline constexpr Name_Ref Name_Component_Size_4 = 300000539;
inline constexpr Name_Ref Name_Copy = 300000540;
inline constexpr Name_Ref Name_D_Float = 300000541;
inline constexpr Name_Ref Name_Descriptor = 300000542;
inline constexpr Name_Ref Name_Dot_Replacement = 300000543;
inline constexpr Name_Ref Name_Dynamic = 300000544;
inline constexpr Name_Ref Name_Entity = 300000545;
inline constexpr Name_Ref Name_Entry_Count = 300000546;
inline constexpr Name_Ref Name_External_Name = 300000547;
inline constexpr Name_Ref Name_First_Optional_Parameter = 300000548;
inline constexpr Name_Ref Name_Form = 300000549;
inline constexpr Name_Ref Name_G_Float = 300000550;
inline constexpr Name_Ref Name_Kcc = 300000551;
inline constexpr Name_Ref Name_Zelk = 300000552;
inline constexpr Name_Ref Name_Qrt = 300000553;
inline constexpr Name_Ref Name_Ieee_Float = 300000554;
inline constexpr Name_Ref Name_Ignore = 300000555;
inline constexpr Name_Ref Name_Info = 300000556;
// This is the plain word "internal", without an underscore. In the longer constants the prefix
// Name_Internal_ stands for a leading underscore, so Name_Internal_Size is "_size" and not
// "internal_size".
inline constexpr Name_Ref Name_Internal = 300000557;
inline constexpr Name_Ref Name_Link_Name = 300000558;
inline constexpr Name_Ref Name_Lowercase = 300000559;
inline constexpr Name_Ref Name_Max_Entry_Queue_Depth = 300000560;
inline constexpr Name_Ref Name_Max_Entry_Queue_Length = 300000561;
inline constexpr Name_Ref Name_Max_Size = 300000562;
inline constexpr Name_Ref Name_Mechanism = 300000563;
inline constexpr Name_Ref Name_Message = 300000564;
inline constexpr Name_Ref Name_Mixedcase = 300000565;
inline constexpr Name_Ref Name_Modified_Qrt = 300000566;
inline constexpr Name_Ref Name_Name = 300000567;
inline constexpr Name_Ref Name_Nca = 300000568;
inline constexpr Name_Ref Name_No = 300000569;
inline constexpr Name_Ref Name_No_Dependence = 300000570;
inline constexpr Name_Ref Name_No_Dynamic_Attachment = 300000571;
inline constexpr Name_Ref Name_No_Dynamic_Interrupts = 300000572;
inline constexpr Name_Ref Name_No_Requeue = 300000573;
// This name and "no_requeue" before it are two texts and so have two references, as do
// "no_task_attributes" and "no_task_attributes_package" below. Nothing in the numbering links the
// members of such a pair, so code that wants to accept both spellings has to compare with both
// constants.
inline constexpr Name_Ref Name_No_Requeue_Statements = 300000574;
inline constexpr Name_Ref Name_No_Task_Attributes = 300000575;
inline constexpr Name_Ref Name_No_Task_Attributes_Package = 300000576;
inline constexpr Name_Ref Name_On = 300000577;
inline constexpr Name_Ref Name_Parameter_Types = 300000578;
inline constexpr Name_Ref Name_Reference = 300000579;
inline constexpr Name_Ref Name_Restricted = 300000580;
inline constexpr Name_Ref Name_Result_Mechanism = 300000581;
inline constexpr Name_Ref Name_Result_Type = 300000582;
inline constexpr Name_Ref Name_Runtime = 300000583;
inline constexpr Name_Ref Name_Sb = 300000584;
inline constexpr Name_Ref Name_Secondary_Stack_Size = 300000585;
inline constexpr Name_Ref Name_Section = 300000586;
inline constexpr Name_Ref Name_Semaphore = 300000587;
inline constexpr Name_Ref Name_Simple_Barriers = 300000588;
inline constexpr Name_Ref Name_Spec_File_Name = 300000589;
inline constexpr Name_Ref Name_State = 300000590;
inline constexpr Name_Ref Name_Static = 300000591;
inline constexpr Name_Ref Name_Stack_Size = 300000592;
inline constexpr Name_Ref Name_Subunit_File_Name = 300000593;
inline constexpr Name_Ref Name_Task_Stack_Size_Default = 300000594;
inline constexpr Name_Ref Name_Task_Type = 300000595;
inline constexpr Name_Ref Name_Time_Slicing_Enabled = 300000596;
inline constexpr Name_Ref Name_Top_Guard = 300000597;
inline constexpr Name_Ref Name_Uba = 300000598;
inline constexpr Name_Ref Name_Ubs = 300000599;
inline constexpr Name_Ref Name_Ubsb = 300000600;
inline constexpr Name_Ref Name_Unit_Name = 300000601;
inline constexpr Name_Ref Name_Unknown = 300000602;
inline constexpr Name_Ref Name_Unrestricted = 300000603;
inline constexpr Name_Ref Name_Uppercase = 300000604;
inline constexpr Name_Ref Name_User = 300000605;
inline constexpr Name_Ref Name_Vax_Float = 300000606;
inline constexpr Name_Ref Name_Vms = 300000607;
inline constexpr Name_Ref Name_Vtable_Ptr = 300000608;
inline constexpr Name_Ref Name_Working_Storage = 300000609;

// Attribute names, first alphabetical run.
inline constexpr Name_Ref Name_Abort_Signal = 300000610;
// "access", "delta", "digits", "mod" and "range" are reserved words of Ada 83 as well as
// attributes. They have their single entries in this group, so the run of reserved words further
// down does not contain them. Code that recognises reserved words by range has to add these five,
// and the attribute test answers true for them even where they are meant as reserved words.
inline constexpr Name_Ref Name_Access = 300000611;
inline constexpr Name_Ref Name_Address = 300000612;
inline constexpr Name_Ref Name_Address_Size = 300000613;
inline constexpr Name_Ref Name_Aft = 300000614;
inline constexpr Name_Ref Name_Alignment = 300000615;
inline constexpr Name_Ref Name_Asm_Input = 300000616;
inline constexpr Name_Ref Name_Asm_Output = 300000617;
inline constexpr Name_Ref Name_Ast_Entry = 300000618;
inline constexpr Name_Ref Name_Bit = 300000619;
inline constexpr Name_Ref Name_Bit_Order = 300000620;
inline constexpr Name_Ref Name_Bit_Position = 300000621;
inline constexpr Name_Ref Name_Body_Version = 300000622;
inline constexpr Name_Ref Name_Callable = 300000623;
inline constexpr Name_Ref Name_Caller = 300000624;
inline constexpr Name_Ref Name_Code_Address = 300000625;
inline constexpr Name_Ref Name_Component_Size = 300000626;
inline constexpr Name_Ref Name_Compose = 300000627;
inline constexpr Name_Ref Name_Constrained = 300000628;
inline constexpr Name_Ref Name_Count = 300000629;
inline constexpr Name_Ref Name_Default_Bit_Order = 300000630;
inline constexpr Name_Ref Name_Definite = 300000631;
inline constexpr Name_Ref Name_Delta = 300000632;
inline constexpr Name_Ref Name_Denorm = 300000633;
inline constexpr Name_Ref Name_Digits = 300000634;
inline constexpr Name_Ref Name_Elaborated = 300000635;
inline constexpr Name_Ref Name_Emax = 300000636;
inline constexpr Name_Ref Name_Enum_Rep = 300000637;
inline constexpr Name_Ref Name_Epsilon = 300000638;
inline constexpr Name_Ref Name_Exponent = 300000639;
inline constexpr Name_Ref Name_External_Tag = 300000640;
inline constexpr Name_Ref Name_First = 300000641;
inline constexpr Name_Ref Name_First_Bit = 300000642;
inline constexpr Name_Ref Name_Fixed_Value = 300000643;
inline constexpr Name_Ref Name_Fore = 300000644;
inline constexpr Name_Ref Name_Has_Access_Values = 300000645;
inline constexpr Name_Ref Name_Has_Discriminants = 300000646;
inline constexpr Name_Ref Name_Identity = 300000647;
inline constexpr Name_Ref Name_Img = 300000648;
inline constexpr Name_Ref Name_Integer_Value = 300000649;
inline constexpr Name_Ref Name_Large = 300000650;
inline constexpr Name_Ref Name_Last = 300000651;
inline constexpr Name_Ref Name_Last_Bit = 300000652;
inline constexpr Name_Ref Name_Leading_Part = 300000653;
inline constexpr Name_Ref Name_Length = 300000654;
inline constexpr Name_Ref Name_Machine_Emax = 300000655;
inline constexpr Name_Ref Name_Machine_Emin = 300000656;
inline constexpr Name_Ref Name_Machine_Mantissa = 300000657;
inline constexpr Name_Ref Name_Machine_Overflows = 300000658;
inline constexpr Name_Ref Name_Machine_Radix = 300000659;
inline constexpr Name_Ref Name_Machine_Rounding = 300000660;
inline constexpr Name_Ref Name_Machine_Rounds = 300000661;
inline constexpr Name_Ref Name_Machine_Size = 300000662;
inline constexpr Name_Ref Name_Mantissa = 300000663;
inline constexpr Name_Ref Name_Max_Size_In_Storage_Elements = 300000664;
inline constexpr Name_Ref Name_Maximum_Alignment = 300000665;
inline constexpr Name_Ref Name_Mechanism_Code = 300000666;
// The text "mod" serves as attribute, with number 667 - 610 = 57, and as reserved word. The
// operator is the separate name "Omod", Name_Op_Mod, so the three uses share two references.
inline constexpr Name_Ref Name_Mod = 300000667;
inline constexpr Name_Ref Name_Model_Emin = 300000668;
inline constexpr Name_Ref Name_Model_Epsilon = 300000669;
inline constexpr Name_Ref Name_Model_Mantissa = 300000670;
inline constexpr Name_Ref Name_Model_Small = 300000671;
inline constexpr Name_Ref Name_Modulus = 300000672;
inline constexpr Name_Ref Name_Null_Parameter = 300000673;
inline constexpr Name_Ref Name_Object_Size = 300000674;
inline constexpr Name_Ref Name_Partition_Id = 300000675;
inline constexpr Name_Ref Name_Passed_By_Reference = 300000676;
inline constexpr Name_Ref Name_Pool_Address = 300000677;
// Ada defines this attribute as a function, as it does "round" and "val", but the three stand in
// this first run and not in the run of function names that begins at 300000717. The function test
// goes by that range, so it answers false for them while the general attribute test answers true.
inline constexpr Name_Ref Name_Pos = 300000678;
inline constexpr Name_Ref Name_Position = 300000679;
inline constexpr Name_Ref Name_Range = 300000680;
inline constexpr Name_Ref Name_Range_Length = 300000681;
inline constexpr Name_Ref Name_Round = 300000682;
inline constexpr Name_Ref Name_Safe_Emax = 300000683;
inline constexpr Name_Ref Name_Safe_First = 300000684;
inline constexpr Name_Ref Name_Safe_Large = 300000685;
inline constexpr Name_Ref Name_Safe_Last = 300000686;
inline constexpr Name_Ref Name_Safe_Small = 300000687;
inline constexpr Name_Ref Name_Scale = 300000688;
inline constexpr Name_Ref Name_Scaling = 300000689;
inline constexpr Name_Ref Name_Signed_Zeros = 300000690;
inline constexpr Name_Ref Name_Size = 300000691;
inline constexpr Name_Ref Name_Small = 300000692;
inline constexpr Name_Ref Name_Storage_Size = 300000693;
inline constexpr Name_Ref Name_Storage_Unit = 300000694;
inline constexpr Name_Ref Name_Stream_Size = 300000695;
inline constexpr Name_Ref Name_Tag = 300000696;
inline constexpr Name_Ref Name_Target_Name = 300000697;
inline constexpr Name_Ref Name_Terminated = 300000698;
inline constexpr Name_Ref Name_To_Address = 300000699;
inline constexpr Name_Ref Name_Type_Class = 300000700;
inline constexpr Name_Ref Name_Uet_Address = 300000701;
inline constexpr Name_Ref Name_Unbiased_Rounding = 300000702;
inline constexpr Name_Ref Name_Unchecked_Access = 300000703;
inline constexpr Name_Ref Name_Unconstrained_Array = 300000704;
inline constexpr Name_Ref Name_Universal_Literal_String = 300000705;
inline constexpr Name_Ref Name_Unrestricted_Access = 300000706;
inline constexpr Name_Ref Name_Vads_Size = 300000707;
inline constexpr Name_Ref Name_Val = 300000708;
inline constexpr Name_Ref Name_Valid = 300000709;
inline constexpr Name_Ref Name_Value_Size = 300000710;
inline constexpr Name_Ref Name_Version = 300000711;
inline constexpr Name_Ref Name_Wchar_T_Size = 300000712;
inline constexpr Name_Ref Name_Wide_Wide_Width = 300000713;
inline constexpr Name_Ref Name_Wide_Width = 300000714;
inline constexpr Name_Ref Name_Width = 300000715;
// Last attribute outside the three special runs. The 107 attributes from "abort_signal" to this
// one, numbers 0 to 106, pass only the general test, while those from "adjacent" on also belong to
// the function, procedure or entity group.
inline constexpr Name_Ref Name_Word_Size = 300000716;

// Attribute names of functions.
inline constexpr Name_Ref Name_Adjacent = 300000717;
inline constexpr Name_Ref Name_Ceiling = 300000718;
inline constexpr Name_Ref Name_Copy_Sign = 300000719;
inline constexpr Name_Ref Name_Floor = 300000720;
inline constexpr Name_Ref Name_Fraction = 300000721;
inline constexpr Name_Ref Name_Image = 300000722;
// Of the four stream attributes, "input" yields a value and so stands with the functions, while
// "output", "read" and "write" make up the procedure run that follows. Moving it next to them
// would change the answer of both tests.
inline constexpr Name_Ref Name_Input = 300000723;
inline constexpr Name_Ref Name_Machine = 300000724;
inline constexpr Name_Ref Name_Max = 300000725;
inline constexpr Name_Ref Name_Min = 300000726;
inline constexpr Name_Ref Name_Model = 300000727;
inline constexpr Name_Ref Name_Pred = 300000728;
inline constexpr Name_Ref Name_Remainder = 300000729;
inline constexpr Name_Ref Name_Rounding = 300000730;
inline constexpr Name_Ref Name_Succ = 300000731;
inline constexpr Name_Ref Name_Truncation = 300000732;
inline constexpr Name_Ref Name_Value = 300000733;
inline constexpr Name_Ref Name_Wide_Image = 300000734;
inline constexpr Name_Ref Name_Wide_Wide_Image = 300000735;
inline constexpr Name_Ref Name_Wide_Value = 300000736;
inline constexpr Name_Ref Name_Wide_Wide_Value = 300000737;

// Attribute names of procedures.
inline constexpr Name_Ref Name_Output = 300000738;
inline constexpr Name_Ref Name_Read = 300000739;
inline constexpr Name_Ref Name_Write = 300000740;

// Attribute names of entities; the last two are those of types.
inline constexpr Name_Ref Name_Elab_Body = 300000741;
inline constexpr Name_Ref Name_Elab_Spec = 300000742;
inline constexpr Name_Ref Name_Storage_Pool = 300000743;
// "base" and "class" lie in three nested ranges: types, entities and all attributes. All three end
// with "class", so an attribute added after it would need the general upper bound moved and, if it
// belongs to them, the other two as well.
inline constexpr Name_Ref Name_Base = 300000744;
inline constexpr Name_Ref Name_Class = 300000745;

// Locking policy names.
inline constexpr Name_Ref Name_Ceiling_Locking = 300000746;
// Position 1 of its group; "ceiling_locking" before it is 0. Each policy group counts from 0 by
// itself, so "priority_queuing" is also 1, and a number has a meaning only together with the
// function it came from.
inline constexpr Name_Ref Name_Inheritance_Locking = 300000747;

// Queuing policy names.
inline constexpr Name_Ref Name_Fifo_Queuing = 300000748;
inline constexpr Name_Ref Name_Priority_Queuing = 300000749;

// Task dispatching policy name.
inline constexpr Name_Ref Name_Fifo_Within_Priorities = 300000750;

// Check names.
inline constexpr Name_Ref Name_Access_Check = 300000751;
inline constexpr Name_Ref Name_Accessibility_Check = 300000752;
inline constexpr Name_Ref Name_Discriminant_Check = 300000753;
inline constexpr Name_Ref Name_Division_Check = 300000754;
inline constexpr Name_Ref Name_Elaboration_Check = 300000755;
inline constexpr Name_Ref Name_Index_Check = 300000756;
inline constexpr Name_Ref Name_Length_Check = 300000757;
inline constexpr Name_Ref Name_Overflow_Check = 300000758;
inline constexpr Name_Ref Name_Range_Check = 300000759;
inline constexpr Name_Ref Name_Storage_Check = 300000760;
inline constexpr Name_Ref Name_Tag_Check = 300000761;
// This stands for all checks together rather than for one of them. Because it comes last, the
// individual checks have the numbers 0 to 10 and this one has 11, so a loop over the single checks
// ends before it. A new check belongs in front of it if that is to remain so.
inline constexpr Name_Ref Name_All_Checks = 300000762;

// Reserved words of Ada 83.
inline constexpr Name_Ref Name_Abort = 300000763;
inline constexpr Name_Ref Name_Abs = 300000764;
inline constexpr Name_Ref Name_Accept = 300000765;
inline constexpr Name_Ref Name_And = 300000766;
// "all" follows "and", against the alphabet. As the numbers are fixed by the order of entry,
// putting the two in sorted order here alone would exchange their references and make the check at
// start-up fail.
inline constexpr Name_Ref Name_All = 300000767;
inline constexpr Name_Ref Name_Array = 300000768;
inline constexpr Name_Ref Name_At = 300000769;
inline constexpr Name_Ref Name_Begin = 300000770;
inline constexpr Name_Ref Name_Body = 300000771;
inline constexpr Name_Ref Name_Case = 300000772;
inline constexpr Name_Ref Name_Constant = 300000773;
inline constexpr Name_Ref Name_Declare = 300000774;
inline constexpr Name_Ref Name_Delay = 300000775;
inline constexpr Name_Ref Name_Do = 300000776;
inline constexpr Name_Ref Name_Else = 300000777;
inline constexpr Name_Ref Name_Elsif = 300000778;
inline constexpr Name_Ref Name_End = 300000779;
inline constexpr Name_Ref Name_Entry = 300000780;
inline constexpr Name_Ref Name_Exception = 300000781;
inline constexpr Name_Ref Name_Exit = 300000782;
inline constexpr Name_Ref Name_For = 300000783;
inline constexpr Name_Ref Name_Function = 300000784;
inline constexpr Name_Ref Name_Generic = 300000785;
inline constexpr Name_Ref Name_Goto = 300000786;
inline constexpr Name_Ref Name_If = 300000787;
inline constexpr Name_Ref Name_In = 300000788;
inline constexpr Name_Ref Name_Is = 300000789;
inline constexpr Name_Ref Name_Limited = 300000790;
inline constexpr Name_Ref Name_Loop = 300000791;
inline constexpr Name_Ref Name_New = 300000792;
inline constexpr Name_Ref Name_Not = 300000793;
inline constexpr Name_Ref Name_Null = 300000794;
inline constexpr Name_Ref Name_Of = 300000795;
inline constexpr Name_Ref Name_Or = 300000796;
inline constexpr Name_Ref Name_Others = 300000797;
inline constexpr Name_Ref Name_Out = 300000798;
inline constexpr Name_Ref Name_Package = 300000799;
inline constexpr Name_Ref Name_Pragma = 300000800;
inline constexpr Name_Ref Name_Private = 300000801;
inline constexpr Name_Ref Name_Procedure = 300000802;
inline constexpr Name_Ref Name_Raise = 300000803;
inline constexpr Name_Ref Name_Record = 300000804;
inline constexpr Name_Ref Name_Rem = 300000805;
inline constexpr Name_Ref Name_Renames = 300000806;
inline constexpr Name_Ref Name_Return = 300000807;
inline constexpr Name_Ref Name_Reverse = 300000808;
inline constexpr Name_Ref Name_Select = 300000809;
inline constexpr Name_Ref Name_Separate = 300000810;
inline constexpr Name_Ref Name_Subtype = 300000811;
inline constexpr Name_Ref Name_Task = 300000812;
inline constexpr Name_Ref Name_Terminate = 300000813;
inline constexpr Name_Ref Name_Then = 300000814;
inline constexpr Name_Ref Name_Type = 300000815;
inline constexpr Name_Ref Name_Use = 300000816;
inline constexpr Name_Ref Name_When = 300000817;
inline constexpr Name_Ref Name_While = 300000818;
inline constexpr Name_Ref Name_With = 300000819;
// Last of the 58 names from "abort" to here. With "access", "delta", "digits", "mod" and "range"
// from the attribute group they make up the 63 reserved words of Ada 83.
inline constexpr Name_Ref Name_Xor = 300000820;

// Assorted fixed names.
inline constexpr Name_Ref Name_Divide = 300000821;
inline constexpr Name_Ref Name_Enclosing_Entity = 300000822;
inline constexpr Name_Ref Name_Exception_Information = 300000823;
inline constexpr Name_Ref Name_Exception_Message = 300000824;
inline constexpr Name_Ref Name_Exception_Name = 300000825;
inline constexpr Name_Ref Name_File = 300000826;
inline constexpr Name_Ref Name_Generic_Dispatching_Constructor = 300000827;
inline constexpr Name_Ref Name_Import_Address = 300000828;
inline constexpr Name_Ref Name_Import_Largest_Value = 300000829;
inline constexpr Name_Ref Name_Import_Value = 300000830;
inline constexpr Name_Ref Name_Is_Negative = 300000831;
inline constexpr Name_Ref Name_Line = 300000832;
// The five names from here to "shift_right_arithmetic" are those of the bit operations that Ada's
// package Interfaces declares for its modular types. They are ordinary identifiers, so a user's
// own function may carry the same name and thus the same reference.
inline constexpr Name_Ref Name_Rotate_Left = 300000833;
inline constexpr Name_Ref Name_Rotate_Right = 300000834;
inline constexpr Name_Ref Name_Shift_Left = 300000835;
inline constexpr Name_Ref Name_Shift_Right = 300000836;
inline constexpr Name_Ref Name_Shift_Right_Arithmetic = 300000837;
inline constexpr Name_Ref Name_Source_Location = 300000838;
inline constexpr Name_Ref Name_Unchecked_Conversion = 300000839;
inline constexpr Name_Ref Name_Unchecked_Deallocation = 300000840;
inline constexpr Name_Ref Name_To_Pointer = 300000841;
inline constexpr Name_Ref Name_Free = 300000842;

// Reserved words added by Ada 95.
inline constexpr Name_Ref Name_Abstract = 300000843;
// The six words from "abstract" to "tagged" are reserved only from Ada 95 on; in an Ada 83 text
// each of them is a legal identifier. They stand apart from the earlier words and from the three
// of Ada 2005 at the end of the list, so each addition to the language is a range of its own.
inline constexpr Name_Ref Name_Aliased = 300000844;
inline constexpr Name_Ref Name_Protected = 300000845;
inline constexpr Name_Ref Name_Until = 300000846;
inline constexpr Name_Ref Name_Requeue = 300000847;
inline constexpr Name_Ref Name_Tagged = 300000848;

// Assorted fixed name.
inline constexpr Name_Ref Name_Raise_Exception = 300000849;

// Package and attribute names of project files.
inline constexpr Name_Ref Name_Ada_Roots = 300000850;
inline constexpr Name_Ref Name_Binder = 300000851;
inline constexpr Name_Ref Name_Binder_Driver = 300000852;
inline constexpr Name_Ref Name_Body_Suffix = 300000853;
inline constexpr Name_Ref Name_Builder = 300000854;
inline constexpr Name_Ref Name_Compiler = 300000855;
inline constexpr Name_Ref Name_Compiler_Driver = 300000856;
inline constexpr Name_Ref Name_Compiler_Kind = 300000857;
inline constexpr Name_Ref Name_Compute_Dependency = 300000858;
inline constexpr Name_Ref Name_Cross_Reference = 300000859;
inline constexpr Name_Ref Name_Default_Linker = 300000860;
inline constexpr Name_Ref Name_Default_Switches = 300000861;
inline constexpr Name_Ref Name_Dependency_Option = 300000862;
inline constexpr Name_Ref Name_Exec_Dir = 300000863;
inline constexpr Name_Ref Name_Executable = 300000864;
inline constexpr Name_Ref Name_Executable_Suffix = 300000865;
inline constexpr Name_Ref Name_Extends = 300000866;
inline constexpr Name_Ref Name_Externally_Built = 300000867;
inline constexpr Name_Ref Name_Finder = 300000868;
inline constexpr Name_Ref Name_Global_Configuration_Pragmas = 300000869;
inline constexpr Name_Ref Name_Zelkls = 300000870;
inline constexpr Name_Ref Name_Zelkstub = 300000871;
// "implementation" and the reserved word "body", Name_Body at 300000771, are different names, and
// so are "spec" and "specification" below. The same goes for the longer forms, such as
// "body_suffix" and "implementation_suffix". Where a project file may use either word, both
// constants have to be compared, since references say nothing about meaning.
inline constexpr Name_Ref Name_Implementation = 300000872;
inline constexpr Name_Ref Name_Implementation_Exceptions = 300000873;
inline constexpr Name_Ref Name_Implementation_Suffix = 300000874;
inline constexpr Name_Ref Name_Include_Option = 300000875;
inline constexpr Name_Ref Name_Language_Processing = 300000876;
inline constexpr Name_Ref Name_Languages = 300000877;
inline constexpr Name_Ref Name_Library_Ali_Dir = 300000878;
inline constexpr Name_Ref Name_Library_Dir = 300000879;
inline constexpr Name_Ref Name_Library_Auto_Init = 300000880;
inline constexpr Name_Ref Name_Library_Kcc = 300000881;
inline constexpr Name_Ref Name_Library_Interface = 300000882;
inline constexpr Name_Ref Name_Library_Kind = 300000883;
inline constexpr Name_Ref Name_Library_Name = 300000884;
inline constexpr Name_Ref Name_Library_Options = 300000885;
inline constexpr Name_Ref Name_Library_Reference_Symbol_File = 300000886;
inline constexpr Name_Ref Name_Library_Src_Dir = 300000887;
inline constexpr Name_Ref Name_Library_Symbol_File = 300000888;
inline constexpr Name_Ref Name_Library_Symbol_Policy = 300000889;
inline constexpr Name_Ref Name_Library_Version = 300000890;
inline constexpr Name_Ref Name_Linker = 300000891;
inline constexpr Name_Ref Name_Local_Configuration_Pragmas = 300000892;
inline constexpr Name_Ref Name_Locally_Removed_Files = 300000893;
inline constexpr Name_Ref Name_Metrics = 300000894;
inline constexpr Name_Ref Name_Naming = 300000895;
inline constexpr Name_Ref Name_Object_Dir = 300000896;
inline constexpr Name_Ref Name_Pretty_Printer = 300000897;
inline constexpr Name_Ref Name_Project = 300000898;
inline constexpr Name_Ref Name_Separate_Suffix = 300000899;
inline constexpr Name_Ref Name_Source_Dirs = 300000900;
inline constexpr Name_Ref Name_Source_Files = 300000901;
inline constexpr Name_Ref Name_Source_List_File = 300000902;
inline constexpr Name_Ref Name_Spec = 300000903;
inline constexpr Name_Ref Name_Spec_Suffix = 300000904;
inline constexpr Name_Ref Name_Specification = 300000905;
inline constexpr Name_Ref Name_Specification_Exceptions = 300000906;
inline constexpr Name_Ref Name_Specification_Suffix = 300000907;
inline constexpr Name_Ref Name_Switches = 300000908;

// Assorted fixed name.
inline constexpr Name_Ref Name_Unaligned_Valid = 300000909;

// Reserved words added by Ada 2005.
inline constexpr Name_Ref Name_Interface = 300000910;
inline constexpr Name_Ref Name_Overriding = 300000911;
// The list ends here, and this value must equal Last_Predefined_Name_Ref. Names met later, in
// source texts or project files, receive other references, so none of them can fall into one of
// the ranges below unless it is the same text as a predefined name.
inline constexpr Name_Ref Name_Synchronized = 300000912;

// ---------------------------------------------------------------------------------------
// The groups of names, as ranges of references (both bounds included).

inline constexpr Name_Ref First_Operator_Name = Name_Op_Abs;
// 371 - 353 + 1 = 19 operator names. These bounds refer to constants instead of repeating numbers,
// so they follow a renumbering by themselves; they need a change only when a name is added before
// the first or after the last of a group.
inline constexpr Name_Ref Last_Operator_Name = Name_Op_Expon;
inline constexpr Name_Ref First_Pragma_Name = Name_Ada_83;
inline constexpr Name_Ref Last_Pragma_Name = Name_Weak_External;
inline constexpr Name_Ref First_Convention_Name = Name_Ada;
// The range covers nine names. "c" lies below it and the synonyms are kept in a table, so the
// bounds alone do not decide whether a name denotes a convention.
inline constexpr Name_Ref Last_Convention_Name = Name_Stubbed;
inline constexpr Name_Ref First_Attribute_Name = Name_Abort_Signal;
// The whole attribute range, 745 - 610 + 1 = 136 names, includes the function, procedure, entity
// and type ranges below. Those are subsets and not further groups, so an attribute number is
// counted from "abort_signal" even for a name in one of them.
inline constexpr Name_Ref Last_Attribute_Name = Name_Class;
inline constexpr Name_Ref First_Function_Attribute_Name = Name_Adjacent;
inline constexpr Name_Ref Last_Function_Attribute_Name = Name_Wide_Wide_Value;
inline constexpr Name_Ref First_Procedure_Attribute_Name = Name_Output;
inline constexpr Name_Ref Last_Procedure_Attribute_Name = Name_Write;
inline constexpr Name_Ref First_Entity_Attribute_Name = Name_Elab_Body;
// The function range ends at 300000737, the procedure range runs from 738 to 740 and this one from
// 741 to 745. They adjoin without gaps or overlap, so an attribute belongs to at most one of the
// three; a name added at a border changes groups if only one of the neighbouring bounds is
// adapted.
inline constexpr Name_Ref Last_Entity_Attribute_Name = Name_Class;
inline constexpr Name_Ref First_Type_Attribute_Name = Name_Base;
inline constexpr Name_Ref Last_Type_Attribute_Name = Name_Class;
inline constexpr Name_Ref First_Locking_Policy_Name = Name_Ceiling_Locking;
inline constexpr Name_Ref Last_Locking_Policy_Name = Name_Inheritance_Locking;
inline constexpr Name_Ref First_Queuing_Policy_Name = Name_Fifo_Queuing;
inline constexpr Name_Ref Last_Queuing_Policy_Name = Name_Priority_Queuing;
inline constexpr Name_Ref First_Task_Dispatching_Policy_Name = Name_Fifo_Within_Priorities;
// A group of one name, so both bounds are the same constant and the range test becomes an
// equality. A further policy would be entered right after the first and would move only this upper
// bound.
inline constexpr Name_Ref Last_Task_Dispatching_Policy_Name = Name_Fifo_Within_Priorities;
inline constexpr Name_Ref First_Check_Name = Name_Access_Check;
inline constexpr Name_Ref Last_Check_Name = Name_All_Checks;
inline constexpr Name_Ref First_Project_File_Word = Name_Ada_Roots;
// The project words run from 300000850 to 300000908, 59 names. "unaligned_valid" comes directly
// after them and does not belong to the range.
inline constexpr Name_Ref Last_Project_File_Word = Name_Switches;

// The one-character name "c", which names the C convention.
inline constexpr Name_Ref Name_C = Namet::First_Name_Ref + 'c';

// ---------------------------------------------------------------------------------------
// Calling conventions.

// The number of a calling convention; 2 and 3 belong to no name.
using Convention_Number = std::uint8_t;
inline constexpr Convention_Number Convention_Ada = 0;
// Conventions are numbered independently of the names, so renumbering the names leaves these
// values alone. The numbers reach 11, which means that an array indexed by convention needs 12
// elements, with those at 2 and 3 reached by no name.
inline constexpr Convention_Number Convention_Intrinsic = 1;
inline constexpr Convention_Number Convention_Assembler = 4;
// No name in the convention range leads to this number. It is reached through Name_C, which is a
// one-character name, and through the synonyms "default" and "external".
inline constexpr Convention_Number Convention_C = 5;
inline constexpr Convention_Number Convention_Cobol = 6;
inline constexpr Convention_Number Convention_Cpp = 7;
inline constexpr Convention_Number Convention_Fortran = 8;
inline constexpr Convention_Number Convention_Java = 9;
// Three names lead here: "stdcall" from the convention range, and "dll" and "win32" through the
// synonym table. The way back from a number to a name is therefore not unique.
inline constexpr Convention_Number Convention_Stdcall = 10;
inline constexpr Convention_Number Convention_Stubbed = 11;

// A further name that stands for a convention.
struct Convention_Synonym {
  // The name is held as a reference, so a lookup compares numbers and needs no text. The reference
  // has to come from the same names table, which is why the synonyms can be entered only after the
  // names themselves.
  Name_Ref Synonym;
  // One of the Convention_ constants above, such as Convention_Stdcall, 10, for "win32". It is the
  // convention's number and not the name it stands for, so a synonym is resolved in one step and
  // never leads to another synonym.
  Convention_Number Convention;
};

// "Name_Convention_Identifiers": the synonyms, from index 1.
extern Table::Instance<Convention_Synonym> Name_Convention_Identifiers;

// ---------------------------------------------------------------------------------------
// Operations.

// The unit's start-up: empties the synonym table.
void Initialize();

// Interns the predefined names in order, right after Namet::Setup and before any other
// name, then enters the synonyms "asm" and "assembly" (assembler), "default" and
// "external" (C), "dll" and "win32" (stdcall). A name that does not get its constant's
// reference, up to Last_Predefined_Name_Ref, is an internal error.
void Enter_Predefined_Names();

// Group tests; any reference may be given.
bool Is_Operator_Name(Name_Ref Name);
// The pragma names, and the four names that are also pragmas while they stand in another
// group: "ast_entry", "storage_size", "storage_unit" and "interface".
bool Is_Pragma_Name(Name_Ref Name);
// True for the whole range from "abort_signal" to "class", hence also for every name that one of
// the four narrower attribute tests below accepts. It is true for "access", "delta", "digits",
// "mod" and "range" too, which are reserved words as well.
bool Is_Attribute_Name(Name_Ref Name);
bool Is_Function_Attribute_Name(Name_Ref Name);
// Accepts three names only, "output", "read" and "write"; "input" is among the functions.
bool Is_Procedure_Attribute_Name(Name_Ref Name);
bool Is_Entity_Attribute_Name(Name_Ref Name);
// Accepts "base" and "class", for which the entity test is true as well. Code that treats types
// differently from other entities has to ask this question first.
bool Is_Type_Attribute_Name(Name_Ref Name);
bool Is_Locking_Policy_Name(Name_Ref Name);
bool Is_Queuing_Policy_Name(Name_Ref Name);
bool Is_Task_Dispatching_Policy_Name(Name_Ref Name);
bool Is_Check_Name(Name_Ref Name);
// The convention names, "c" and every synonym of the table.
bool Is_Convention_Name(Name_Ref Name);

// A name's position within its group, from 0. The pragma numbers run through the pragma
// names and go on with "ast_entry", "storage_size", "storage_unit" and "interface". A name
// outside the group is an internal error.
int Pragma_Number_Of(Name_Ref Name);
// Counts over the whole attribute range whatever the subgroup: "abort_signal" gives 0, "adjacent"
// 717 - 610 = 107 and "class" 135. Since another name does not yield a special value but ends in
// an internal error, a name of unknown kind has to pass Is_Attribute_Name first.
int Attribute_Number_Of(Name_Ref Name);
int Locking_Policy_Number_Of(Name_Ref Name);
int Queuing_Policy_Number_Of(Name_Ref Name);
// The group has a single member, so the only result is 0, for "fifo_within_priorities".
int Task_Dispatching_Policy_Number_Of(Name_Ref Name);
// "access_check" gives 0, "range_check" 759 - 751 = 8 and "all_checks" 11. The numbers follow the
// order of the list, so anything indexed by them depends on that order.
int Check_Number_Of(Name_Ref Name);
// The convention of a convention name, of "c" or of a synonym; any other name is an
// internal error.
Convention_Number Convention_Of(Name_Ref Name);

}  // namespace Snames
