#include "core/snames.hpp"

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>

namespace Snames {

// Synonym_Index answers 0 for no entry, so no synonym may stand at index 0. An entry pushed later
// counts at once in Is_Convention_Name and Convention_Of.
Table::Instance<Convention_Synonym> Name_Convention_Identifiers("Name_Convention_Identifiers", 1,
                                                                 50, 200);

namespace {

// A name cannot contain this character, and two in a row read as the end of the whole text.
constexpr char Name_End = '#';

// The predefined names in order, each ended by Name_End, the whole ended by a second one.
constexpr std::string_view Predefined_Text =
    // Assorted fixed names, "<error>" among them
    "_parent#_tag#off#space#time#_abort_signal#_alignment#_assign#_atcb#_chain#_clean#"
    "_controller#_entry_bodies#_expunge#_final_list#_idepth#_init#_local_final_list#_master#"
    "_object#_priority#_process_atsd#_secondary_stack#_service#_size#_stack#_tags#_task#"
    "_task_id#_task_info#_task_name#_trace_sp#_disp_asynchronous_select#"
    "_disp_conditional_select#_disp_get_prim_op_kind#_disp_timed_select#_disp_get_task_id#"
    "initialize#adjust#finalize#next#prev#_typecode#_from_any#_to_any#allocate#deallocate#"
    "dereference#decimal_io#enumeration_io#fixed_io#float_io#integer_io#modular_io#const#"
    "<error>#go#put#put_line#to#finalization#finalization_root#interfaces#standard#system#"
    "text_io#wide_text_io#wide_wide_text_io#no_dsa#marvet_dsa#zandrix_dsa#addr#async#"
    "get_active_partition_id#get_rci_package_receiver#get_rci_package_ref#origin#params#"
    "partition#partition_interface#ras#call#rci_name#receiver#result#rpc#subp_id#operation#"
    "argument#arg_modes#handler#target#req#obj_typecode#stub#"
    // Operator names: "O" and a word for each operator symbol
    "Oabs#Oand#Omod#Onot#Oor#Orem#Oxor#Oeq#One#Olt#Ole#Ogt#Oge#Oadd#Osubtract#Oconcat#"
    "Omultiply#Odivide#Oexpon#"
    // Pragma names, first alphabetical run
    "ada_83#ada_95#ada_05#assertion_policy#c_pass_by_copy#compile_time_warning#"
    "component_alignment#convention_identifier#debug_policy#detect_blocking#discard_names#"
    "elaboration_checks#eliminate#explicit_overriding#extend_system#extensions_allowed#"
    "external_name_casing#float_representation#initialize_scalars#interrupt_state#license#"
    "locking_policy#long_float#no_run_time#no_strict_aliasing#normalize_scalars#polling#"
    "persistent_bss#profile#profile_warnings#propagate_exceptions#queuing_policy#ravenscar#"
    "restricted_run_time#restrictions#restriction_warnings#reviewable#source_file_name#"
    "source_file_name_project#style_checks#suppress#suppress_exception_locations#"
    "task_dispatching_policy#universal_data#unsuppress#use_vads_size#validity_checks#warnings#"
    // Pragma names, second alphabetical run
    "abort_defer#all_calls_remote#annotate#assert#asynchronous#atomic#atomic_components#"
    "attach_handler#comment#common_object#complex_representation#controlled#convention#"
    "cpp_class#cpp_constructor#cpp_virtual#cpp_vtable#debug#elaborate#elaborate_all#"
    "elaborate_body#export#export_exception#export_function#export_object#export_procedure#"
    "export_value#export_valued_procedure#external#finalize_storage_only#ident#import#"
    "import_exception#import_function#import_object#import_procedure#import_valued_procedure#"
    "inline#inline_always#inline_generic#inspection_point#interface_name#interrupt_handler#"
    "interrupt_priority#java_constructor#java_interface#keep_names#link_with#linker_alias#"
    "linker_constructor#linker_destructor#linker_options#linker_section#list#"
    "machine_attribute#main#main_storage#memory_size#no_return#obsolescent#optimize#"
    "optional_overriding#pack#page#passive#preelaborate#preelaborate_05#priority#psect_object#"
    "pure#pure_05#pure_function#remote_call_interface#remote_types#share_generic#shared#"
    "shared_passive#source_reference#stream_convert#subtitle#suppress_all#suppress_debug_info#"
    "suppress_initialization#system_name#task_info#task_name#task_storage#thread_body#"
    "time_slice#title#unchecked_union#unimplemented_unit#unreferenced#"
    "unreserve_all_interrupts#volatile#volatile_components#weak_external#"
    // Convention names
    "ada#assembler#cobol#cpp#fortran#intrinsic#java#stdcall#stubbed#"
    // Synonyms of convention names
    "asm#assembly#default#dll#win32#"
    // Names of pragma arguments
    "as_is#attribute_name#body_file_name#boolean_entry_barriers#check#casing#code#component#"
    "component_size_4#copy#d_float#descriptor#dot_replacement#dynamic#entity#entry_count#"
    "external_name#first_optional_parameter#form#g_float#kcc#zelk#qrt#ieee_float#ignore#info#"
    "internal#link_name#lowercase#max_entry_queue_depth#max_entry_queue_length#max_size#"
    "mechanism#message#mixedcase#modified_qrt#name#nca#no#no_dependence#no_dynamic_attachment#"
    "no_dynamic_interrupts#no_requeue#no_requeue_statements#no_task_attributes#"
    "no_task_attributes_package#on#parameter_types#reference#restricted#result_mechanism#"
    "result_type#runtime#sb#secondary_stack_size#section#semaphore#simple_barriers#"
    "spec_file_name#state#static#stack_size#subunit_file_name#task_stack_size_default#"
    "task_type#time_slicing_enabled#top_guard#uba#ubs#ubsb#unit_name#unknown#unrestricted#"
    "uppercase#user#vax_float#vms#vtable_ptr#working_storage#"
    // Attribute names, first alphabetical run
    "abort_signal#access#address#address_size#aft#alignment#asm_input#asm_output#ast_entry#"
    "bit#bit_order#bit_position#body_version#callable#caller#code_address#component_size#"
    "compose#constrained#count#default_bit_order#definite#delta#denorm#digits#elaborated#emax#"
    "enum_rep#epsilon#exponent#external_tag#first#first_bit#fixed_value#fore#"
    "has_access_values#has_discriminants#identity#img#integer_value#large#last#last_bit#"
    "leading_part#length#machine_emax#machine_emin#machine_mantissa#machine_overflows#"
    "machine_radix#machine_rounding#machine_rounds#machine_size#mantissa#"
    "max_size_in_storage_elements#maximum_alignment#mechanism_code#mod#model_emin#"
    "model_epsilon#model_mantissa#model_small#modulus#null_parameter#object_size#partition_id#"
    "passed_by_reference#pool_address#pos#position#range#range_length#round#safe_emax#"
    "safe_first#safe_large#safe_last#safe_small#scale#scaling#signed_zeros#size#small#"
    "storage_size#storage_unit#stream_size#tag#target_name#terminated#to_address#type_class#"
    "uet_address#unbiased_rounding#unchecked_access#unconstrained_array#"
    "universal_literal_string#unrestricted_access#vads_size#val#valid#value_size#version#"
    "wchar_t_size#wide_wide_width#wide_width#width#word_size#"
    // Attribute names of functions
    "adjacent#ceiling#copy_sign#floor#fraction#image#input#machine#max#min#model#pred#"
    "remainder#rounding#succ#truncation#value#wide_image#wide_wide_image#wide_value#"
    "wide_wide_value#"
    // Attribute names of procedures
    "output#read#write#"
    // Attribute names of entities; the last two are those of types
    "elab_body#elab_spec#storage_pool#base#class#"
    // Locking policy names
    "ceiling_locking#inheritance_locking#"
    // Queuing policy names
    "fifo_queuing#priority_queuing#"
    // Task dispatching policy name
    "fifo_within_priorities#"
    // Check names
    "access_check#accessibility_check#discriminant_check#division_check#elaboration_check#"
    "index_check#length_check#overflow_check#range_check#storage_check#tag_check#all_checks#"
    // Reserved words of Ada 83
    "abort#abs#accept#and#all#array#at#begin#body#case#constant#declare#delay#do#else#elsif#"
    "end#entry#exception#exit#for#function#generic#goto#if#in#is#limited#loop#new#not#null#of#"
    "or#others#out#package#pragma#private#procedure#raise#record#rem#renames#return#reverse#"
    "select#separate#subtype#task#terminate#then#type#use#when#while#with#xor#"
    // Assorted fixed names
    "divide#enclosing_entity#exception_information#exception_message#exception_name#file#"
    "generic_dispatching_constructor#import_address#import_largest_value#import_value#"
    "is_negative#line#rotate_left#rotate_right#shift_left#shift_right#shift_right_arithmetic#"
    "source_location#unchecked_conversion#unchecked_deallocation#to_pointer#free#"
    // Reserved words added by Ada 95
    "abstract#aliased#protected#until#requeue#tagged#"
    // Assorted fixed name
    "raise_exception#"
    // Package and attribute names of project files
    "ada_roots#binder#binder_driver#body_suffix#builder#compiler#compiler_driver#"
    "compiler_kind#compute_dependency#cross_reference#default_linker#default_switches#"
    "dependency_option#exec_dir#executable#executable_suffix#extends#externally_built#finder#"
    "global_configuration_pragmas#zelkls#zelkstub#implementation#implementation_exceptions#"
    "implementation_suffix#include_option#language_processing#languages#library_ali_dir#"
    "library_dir#library_auto_init#library_kcc#library_interface#library_kind#library_name#"
    "library_options#library_reference_symbol_file#library_src_dir#library_symbol_file#"
    "library_symbol_policy#library_version#linker#local_configuration_pragmas#"
    "locally_removed_files#metrics#naming#object_dir#pretty_printer#project#separate_suffix#"
    "source_dirs#source_files#source_list_file#spec#spec_suffix#specification#"
    "specification_exceptions#specification_suffix#switches#"
    // Assorted fixed name
    "unaligned_valid#"
    // Reserved words added by Ada 2005
    "interface#overriding#synchronized#"
    "#";
// One mark for each name and one for the end make up the count: without the mark after "asm", the
// text would hold the single name "asmassembly" and the count would be one short. Two names
// exchanged pass both this assertion and the interning, yet each constant would then name the
// other's text. A name may stand in the text just once, which is why access, delta, digits, mod
// and range are absent from the reserved words: the attribute names already hold them.
static_assert(std::count(Predefined_Text.begin(), Predefined_Text.end(), Name_End) ==
              Predefined_Name_Count + 1);

// The names that are pragmas too while they stand in other groups, in the order of their
// pragma numbers, which follow those of the pragma names.
constexpr Name_Ref Pragma_Names_Elsewhere[] = {Name_Ast_Entry, Name_Storage_Size,
                                               Name_Storage_Unit, Name_Interface};

constexpr Convention_Synonym Initial_Synonyms[] = {
    {Name_Asm, Convention_Assembler}, {Name_Assembly, Convention_Assembler},
    {Name_Default, Convention_C},     {Name_External, Convention_C},
    {Name_Dll, Convention_Stdcall},   {Name_Win32, Convention_Stdcall},
};

// The convention of each of the names First_Convention_Name .. Last_Convention_Name.
constexpr Convention_Number Convention_Name_Numbers[] = {
    Convention_Ada,     Convention_Assembler, Convention_Cobol,
    Convention_Cpp,     Convention_Fortran,   Convention_Intrinsic,
    Convention_Java,    Convention_Stdcall,   Convention_Stubbed,
};
// Convention_Of indexes the array by the offset from First_Convention_Name, so its order must be
// that of the text: cobol, third in its run, has offset 2 and gives Convention_Cobol. The
// assertion checks the length, not the order.
static_assert(std::size(Convention_Name_Numbers) ==
              Last_Convention_Name - First_Convention_Name + 1);

bool In_Range(Name_Ref Name, Name_Ref First, Name_Ref Last) {
  return Name >= First && Name <= Last;
}

// Counts from 0 at First. Group is the message handed to the check for a name outside the run,
// hence the whole phrases that the callers pass.
int Position_In(Name_Ref Name, Name_Ref First, Name_Ref Last, const char* Group) {
  Types::Internal_Check(In_Range(Name, First, Last), Group);
  return Name - First;
}

// The synonym table's entry for Name, or 0 when Name is no synonym.
std::int32_t Synonym_Index(Name_Ref Name) {
  // The search starts at the front, so of two entries for one name the earlier counts, and a later
  // push cannot override it.
  for (std::int32_t k = Name_Convention_Identifiers.First();
       k <= Name_Convention_Identifiers.Last_Index(); ++k) {
    if (Name_Convention_Identifiers[k].Synonym == Name) return k;
  }
  return 0;
}

// Interns the names in order and returns the reference of the last. Each name must get the
// reference after that of the one before it: a name interned earlier would make the list
// find it instead of adding it, and its constant would then name some other text.
Name_Ref Intern_All_Names() {
  Name_Ref expected = Namet::First_Predefined_Name_Ref;
  std::size_t start = 0;
  for (;;) {
    // The text begins "_parent#_tag#": the first mark is at 7, which gives the 7 characters from
    // 0, and the next name starts at 8 and ends before the mark at 12. A mark is found each time,
    // since the loop goes on only while a name, with its own mark, lies ahead.
    const std::size_t end = Predefined_Text.find(Name_End, start);
    // Overwrites the shared work buffer, so anything a caller had prepared there is lost.
    Namet::Name_Work_Buffer.Set(Predefined_Text.substr(start, end - start));
    const Name_Ref entered = Namet::Intern_Buffer();
    // A text repeated in the list would get its first reference again, and each new name after it
    // would come out one too low. Comparing at every step catches this at the repeated name
    // itself.
    Types::Internal_Check(entered == expected,
                          "a predefined name does not get its fixed reference");
    start = end + 1;
    // Start is now just past a mark, so a second mark here, as after "synchronized#", ends the
    // list. That closing mark also keeps this read inside the text after the last name.
    if (Predefined_Text[start] == Name_End) return entered;
    ++expected;
  }
}

}  // namespace

// Empties the synonym table and interns nothing. Called after Enter_Predefined_Names, it takes the
// synonyms away again, and asm, dll or default would no longer be convention names.
void Initialize() { Name_Convention_Identifiers.Reset(); }

void Enter_Predefined_Names() {
  // Every run enters the same names into a table that holds only the one-character names,
  // so the first entry is saved and each later one restored from it.
  static std::optional<Namet::Saved_Names> entered;
  if (!entered || !Namet::Restore_Names(*entered)) {
    const Name_Ref last = Intern_All_Names();
    Types::Internal_Check(last == Last_Predefined_Name_Ref,
                          "the predefined names do not end at their fixed reference");
    if (!entered) entered = Namet::Save_Names_Since_Setup();
  }
  Name_Convention_Identifiers.Reset();
  for (const Convention_Synonym& s : Initial_Synonyms) Name_Convention_Identifiers.Push(s);
}

// The leading O keeps operator names apart from equal words in other groups: Oabs is an operator
// name, while the reserved word abs is a separate name outside this run.
bool Is_Operator_Name(Name_Ref Name) {
  return In_Range(Name, First_Operator_Name, Last_Operator_Name);
}

bool Is_Pragma_Name(Name_Ref Name) {
  if (In_Range(Name, First_Pragma_Name, Last_Pragma_Name)) return true;
  for (Name_Ref n : Pragma_Names_Elsewhere) {
    if (n == Name) return true;
  }
  return false;
}

// Groups can share a name although it has one reference: storage_size lies among the attribute
// names, and Is_Pragma_Name accepts it as well.
bool Is_Attribute_Name(Name_Ref Name) {
  return In_Range(Name, First_Attribute_Name, Last_Attribute_Name);
}

bool Is_Function_Attribute_Name(Name_Ref Name) {
  return In_Range(Name, First_Function_Attribute_Name, Last_Function_Attribute_Name);
}

bool Is_Procedure_Attribute_Name(Name_Ref Name) {
  return In_Range(Name, First_Procedure_Attribute_Name, Last_Procedure_Attribute_Name);
}

bool Is_Entity_Attribute_Name(Name_Ref Name) {
  return In_Range(Name, First_Entity_Attribute_Name, Last_Entity_Attribute_Name);
}

// The type attributes base and class close the run of entity attributes, so a new entity attribute
// placed after them would separate the two groups' ends.
bool Is_Type_Attribute_Name(Name_Ref Name) {
  return In_Range(Name, First_Type_Attribute_Name, Last_Type_Attribute_Name);
}

bool Is_Locking_Policy_Name(Name_Ref Name) {
  return In_Range(Name, First_Locking_Policy_Name, Last_Locking_Policy_Name);
}

bool Is_Queuing_Policy_Name(Name_Ref Name) {
  return In_Range(Name, First_Queuing_Policy_Name, Last_Queuing_Policy_Name);
}

bool Is_Task_Dispatching_Policy_Name(Name_Ref Name) {
  return In_Range(Name, First_Task_Dispatching_Policy_Name, Last_Task_Dispatching_Policy_Name);
}

bool Is_Check_Name(Name_Ref Name) { return In_Range(Name, First_Check_Name, Last_Check_Name); }

// Name_C is tested by itself because "c" is not in Predefined_Text and so lies in no run. The
// search comes last, after the cheap comparisons, and its answer changes with the contents of the
// synonym table.
bool Is_Convention_Name(Name_Ref Name) {
  return In_Range(Name, First_Convention_Name, Last_Convention_Name) || Name == Name_C ||
         Synonym_Index(Name) != 0;
}

int Pragma_Number_Of(Name_Ref Name) {
  if (In_Range(Name, First_Pragma_Name, Last_Pragma_Name)) return Name - First_Pragma_Name;
  int number = Last_Pragma_Name - First_Pragma_Name + 1;
  for (Name_Ref n : Pragma_Names_Elsewhere) {
    if (n == Name) return number;
    ++number;
  }
  // A caller that is not sure of its name has to ask Is_Pragma_Name first.
  throw Types::Assert_Failure("not a pragma name");
}

int Attribute_Number_Of(Name_Ref Name) {
  return Position_In(Name, First_Attribute_Name, Last_Attribute_Name, "not an attribute name");
}

// The order in the text sets the numbers: ceiling_locking is 0 and inheritance_locking 1.
int Locking_Policy_Number_Of(Name_Ref Name) {
  return Position_In(Name, First_Locking_Policy_Name, Last_Locking_Policy_Name,
                     "not a locking policy name");
}

int Queuing_Policy_Number_Of(Name_Ref Name) {
  return Position_In(Name, First_Queuing_Policy_Name, Last_Queuing_Policy_Name,
                     "not a queuing policy name");
}

// The text holds one such name, fifo_within_priorities, whose number is 0.
int Task_Dispatching_Policy_Number_Of(Name_Ref Name) {
  return Position_In(Name, First_Task_Dispatching_Policy_Name, Last_Task_Dispatching_Policy_Name,
                     "not a task dispatching policy name");
}

// Counting along the text from access_check at 0, overflow_check is 7 and all_checks, the last, is
// 11.
int Check_Number_Of(Name_Ref Name) {
  return Position_In(Name, First_Check_Name, Last_Check_Name, "not a check name");
}

// Tries the sources in the order of Is_Convention_Name, so a name accepted there finds its
// convention here. Name_External is neither in the run nor Name_C, and its table entry gives
// Convention_C.
Convention_Number Convention_Of(Name_Ref Name) {
  if (In_Range(Name, First_Convention_Name, Last_Convention_Name)) {
    return Convention_Name_Numbers[Name - First_Convention_Name];
  }
  if (Name == Name_C) return Convention_C;
  const std::int32_t k = Synonym_Index(Name);
  // Has to precede the access below, since 0 stands for no entry and is not a place in the table.
  Types::Internal_Check(k != 0, "not a convention name");
  return Name_Convention_Identifiers[k].Convention;
}

}  // namespace Snames
