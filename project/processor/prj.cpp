/*
 * Prepares and resets the project store and serves per-language data from it. Initialize puts the
 * shared state back to its start values; the first Set_Up after it enters names, loads attribute
 * definitions and registers languages, and Reset_Tables relies on those names when it refills a
 * caller's tables. Data for a language sits in an array slot of the project record for low numbers
 * and in a chain of table items for higher ones, a choice that getters and setters make alike. The
 * remaining services are casing images, name hashing, token checks, a growing text buffer and a
 * nesting guard.
 */
#include "project/processor/prj.hpp"

#include <cstdint>
#include <cstring>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "core/uintp.hpp"
#include "project/processor/prj-environment.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-attr.hpp"

namespace Prj {

namespace {

// The one-character name "-", whose reference is fixed as soon as the names table is set.
constexpr Name_Ref Minus_Name = Namet::First_Name_Ref + '-';

constexpr std::int32_t Language_Names_Initial_Length = 4;
constexpr std::int32_t Language_Names_Growth_Percent = 100;

constexpr std::string_view Project_File_Extension = ".vok";

// The one-time work of Set_Up has been done in this run.
bool Set_Up_Done = false;

// Forgets where the nesting guards found the stack (defined with their state below).
void Reset_Nesting_Probe();

// The names that Set_Up enters and keeps for fast comparison.
Name_Ref Empty_Name = Null_Name_Ref;
Name_Ref Ads_Name = Null_Name_Ref;
Name_Ref Adb_Name = Null_Name_Ref;
Name_Ref Slash_Name = Null_Name_Ref;
Name_Ref Cxx_Name = Null_Name_Ref;

// Holds the unfolded text until Initialize applies the host's file name case to it. It owns its
// characters because Canonical_Project_File_Extension hands out a view of them.
std::string Folded_Extension(Project_File_Extension);

// The suffix names stay unset here, as they need entries in the names table; Set_Ada_Suffixes adds
// them during the set-up.
Naming_Scheme Start_Ada_Naming() {
  Naming_Scheme naming;
  naming.Dot_Replacement = Minus_Name;
  naming.Casing = Letter_Casing::ALL_LOWER_CASE;
  return naming;
}

// Copies Ada_Naming_Value as it is at the call, so that value must be set before this runs.
Project_Record Start_Blank_Project() {
  Project_Record project;
  project.Naming = Ada_Naming_Value;
  project.Tools = Default_Language_Tools_Block;
  return project;
}

void Enter_Default_Names() {
  Empty_Name = Namet::Intern("");
  Ads_Name = Namet::Intern(".ads");
  Adb_Name = Namet::Intern(".adb");
  Slash_Name = Namet::Intern("/");
  Cxx_Name = Namet::Intern("c++");
}

// Blank_Project_Value holds its own copy of the naming scheme, so the copy is renewed once the
// suffixes are in; otherwise blank projects would keep the scheme without them.
void Set_Ada_Suffixes() {
  Ada_Naming_Value.Ada_Spec_Suffix = Ads_Name;
  Ada_Naming_Value.Ada_Body_Suffix = Adb_Name;
  Ada_Naming_Value.Separate_Suffix = Adb_Name;
  Blank_Project_Value.Naming = Ada_Naming_Value;
}

// The scanner finds a keyword's kind in the tag byte of its name; these three words are
// keywords of project files only, so nothing else tags them.
void Tag_Project_Words() {
  using Tokens::Token_Kind;
  Namet::Set_Tag_Byte(Snames::Name_Project, Tokens::Value_Of(Token_Kind::TOK_PROJECT));
  Namet::Set_Tag_Byte(Snames::Name_Extends, Tokens::Value_Of(Token_Kind::TOK_EXTENDS));
  Namet::Set_Tag_Byte(Snames::Name_External, Tokens::Value_Of(Token_Kind::TOK_EXTERNAL));
}

// The two tables are inverse to each other, name to number and number to name, so they are emptied
// together.
void Reset_Languages() {
  Language_Lookup.Reset();
  Language_Names.Reset();
}

void Do_One_Time_Set_Up() {
  Uintp::Reset();
  Enter_Default_Names();
  // Reads Ads_Name and Adb_Name, so it must follow Enter_Default_Names.
  Set_Ada_Suffixes();
  Environment::Enable_Mapping_Fill();
  Attr::Load_Builtin_Definitions();
  Tag_Project_Words();
  Reset_Languages();
  // The order of registration fixes the numbers: on the emptied table ada becomes 1, c 2 and c++
  // 3.
  Register_Language(Namet::Intern("ada"));
  Register_Language(Namet::Intern("c"));
  Register_Language(Cxx_Name);
  // Set last, so an exception in an earlier step leaves the flag false and the next Set_Up runs
  // the whole work again.
  Set_Up_Done = true;
}

// The name's text folded to lower case, entered.
Name_Ref Lower_Case_Name(Name_Ref Name) {
  std::string text = Namet::Text_Of(Name);
  for (char& c : text) c = Char_Tables::Fold_Lower(c);
  return Namet::Intern(text);
}

// Sets the single value of the item of List indexed Index_Name, or links a new item at
// the head of List.
void Set_Suffix_Item(Array_Item_Ref& List, Name_Ref Index_Name, Name_Ref Suffix,
                     Project_Tables& Tables) {
  // Index names are compared as references, with no folding here; Add_Default_Suffixes passes a
  // lower-cased name so that spellings in different case meet in one item.
  for (Array_Item_Ref item = List; item != No_Array_Item;
       item = Tables.Array_Item_Table[item].Next) {
    if (Tables.Array_Item_Table[item].Index_Name == Index_Name) {
      Tables.Array_Item_Table[item].Value.Value = Suffix;
      return;
    }
  }
  Array_Item entry;
  entry.Index_Name = Index_Name;
  entry.Index = 0;
  entry.Index_Case_Sensitive = false;
  entry.Value.Kind = Value_Kind::SINGLE;
  entry.Value.Value = Suffix;
  entry.Next = List;
  Tables.Array_Item_Table.Append(entry);
  List = Tables.Array_Item_Table.Last();
}

// Also true for No_Language and negative numbers, so callers run Check_Language and turn
// No_Language away before they use Inline_Slot.
bool Is_Inline(Language_Index Language) { return Language <= Inline_Language_Count; }

// Languages count from 1 and slots from 0, so language 1 uses slot 0. Language must be at least 1,
// or the conversion to an unsigned type gives a huge index.
std::size_t Inline_Slot(Language_Index Language) {
  return static_cast<std::size_t>(Language - 1);
}

// Refuses negative numbers only. No_Language passes and is handled by each caller, and a number
// above Language_Count is not refused either.
void Check_Language(Language_Index Language) {
  Types::Internal_Check(Language >= No_Language, "negative language number");
}

// The item of a per-language chain that holds Language, or 0.
template <typename Item>
std::int32_t Find_In_Chain(std::int32_t Head, Language_Index Language,
                           const Store_Array<Item>& Items) {
  for (std::int32_t item = Head; item != 0; item = Items[item].Next) {
    if (Items[item].Language == Language) return item;
  }
  return 0;
}

// Overwrites the value of Language's item in the chain at Head, or links a new item at
// the head.
template <typename Item, typename Value, typename Field>
void Set_In_Chain(std::int32_t& Head, Language_Index Language, const Value& V,
                  Store_Array<Item>& Items, Field Item::*Member) {
  // Searching first keeps at most one item per language in a chain, so a later setting replaces
  // the earlier one instead of hiding it.
  const std::int32_t found = Find_In_Chain(Head, Language, Items);
  if (found != 0) {
    Items[found].*Member = V;
    return;
  }
  // The entry takes its copy of V before Append runs, so V may even refer to an element of Items
  // that moves when the table grows.
  Item entry;
  entry.Language = Language;
  entry.*Member = V;
  entry.Next = Head;
  Items.Append(entry);
  Head = Items.Last();
}

// The kept names are null from Initialize until the set-up has run, so asking for one too early
// stops here instead of passing a null reference on.
Name_Ref Kept_Name(Name_Ref Name) {
  Types::Internal_Check(Name != Null_Name_Ref, "default name asked for before the set-up");
  return Name;
}

}  // namespace

// This definition must stay above Blank_Project_Value, whose initializer copies it; variables of
// one file are initialized in the order of their definitions.
Naming_Scheme Ada_Naming_Value = Start_Ada_Naming();
Project_Record Blank_Project_Value = Start_Blank_Project();

Table::Instance<Name_Ref> Language_Names("Prj.Language_Names", 1, Language_Names_Initial_Length,
                                         Language_Names_Growth_Percent);
Name_Hash_Table<Language_Index> Language_Lookup;

// ---- Set-up -----------------------------------------------------------------------------

void Initialize() {
  Reset_Languages();
  // Same order as at program start: Start_Blank_Project copies the naming scheme just restored,
  // not the one with suffixes from the previous run.
  Ada_Naming_Value = Start_Ada_Naming();
  Blank_Project_Value = Start_Blank_Project();
  Folded_Extension = std::string(Project_File_Extension);
  Osint::Fold_File_Name_Case(Folded_Extension);
  // Makes the next Set_Up repeat the one-time work, which the cleared names and the emptied
  // language tables need.
  Set_Up_Done = false;
  Empty_Name = Ads_Name = Adb_Name = Slash_Name = Cxx_Name = Null_Name_Ref;
  Current_Trace = Trace_Level::DEFAULT;
  Reset_Nesting_Probe();
}

// The one-time work goes first because Reset_Tables asks for the kept suffix names. With null
// Tables only that work is done, so repeated calls without tables cost one test.
void Set_Up(Project_Tables* Tables) {
  if (!Set_Up_Done) Do_One_Time_Set_Up();
  if (Tables != nullptr) Reset_Tables(*Tables);
}

void Reset_Tables(Project_Tables& Tables) {
  Environment::Enable_Mapping_Fill();
  Tables.Language_Flag_Table.Init();
  Tables.Language_Suffix_Table.Init();
  Tables.Language_Tools_Table.Init();
  Tables.Foreign_Source_Table.Init();
  Tables.String_Item_Table.Init();
  Tables.Variable_Table.Init();
  Tables.Array_Item_Table.Init();
  Tables.Array_Table.Init();
  Tables.Package_Table.Init();
  Tables.Project_Link_Table.Init();
  Tables.Project_Table.Init();
  Tables.Unit_Table.Init();
  Tables.Unit_Index.Reset();
  Tables.File_Index.Reset();
  Tables.Naming_Scheme_Table.Init();
  Tables.Temp_File_Table.Init();
  Tables.Source_Path_Table.Init();
  Tables.Object_Path_Table.Init();
  // The scheme is replaced after Array_Item_Table is emptied, so its list heads do not keep
  // pointing at items that are gone. The call below then links fresh Ada items into the new lists.
  Tables.Tree_Naming = Ada_Naming_Value;
  Add_Default_Suffixes(Namet::Intern("ada"), Ads_Suffix_Name(), Adb_Suffix_Name(), Tables);
}

// With Tables the tree's own scheme is returned and no set-up is triggered. Without them the
// set-up runs if needed, so the shared scheme already has its suffixes.
Naming_Scheme Ada_Naming_Defaults(const Project_Tables* Tables) {
  if (Tables != nullptr) return Tables->Tree_Naming;
  Set_Up();
  return Ada_Naming_Value;
}

// Takes the shared Ada scheme, not that of a tree; Blank_Project_For is the one that gives a
// record with the tree's naming and its suffix lists.
void Init_Project_Record(Project_Record& Project) {
  Project = Project_Record{};
  Project.Naming = Ada_Naming_Defaults();
  Project.Tools = Default_Language_Tools_Block;
}

Project_Record Blank_Project_For(const Project_Tables& Tables) {
  // Called without tables on purpose: passing the tree would reset the very store whose naming is
  // copied below.
  Set_Up();
  Project_Record project = Blank_Project_Value;
  project.Naming = Tables.Tree_Naming;
  return project;
}

void Init_Project_Records(std::span<Project_Record> Records) {
  for (Project_Record& record : Records) Init_Project_Record(record);
}

void Init_Unit_Records(std::span<Unit_Record> Records) {
  for (Unit_Record& record : Records) record = Unit_Record{};
}

// Compares the Ada part of the schemes only. Two schemes that differ just in their suffix lists or
// per-language body suffixes count as equal.
bool Naming_Equal(const Naming_Scheme& A, const Naming_Scheme& B) {
  return A.Dot_Replacement == B.Dot_Replacement && A.Casing == B.Casing &&
         A.Ada_Spec_Suffix == B.Ada_Spec_Suffix && A.Ada_Body_Suffix == B.Ada_Body_Suffix &&
         A.Separate_Suffix == B.Separate_Suffix;
}

// The view refers to Folded_Extension, which Initialize assigns anew, so it should not be held
// across a call of Initialize.
std::string_view Canonical_Project_File_Extension() { return Folded_Extension; }

Name_Ref Blank_Name() { return Kept_Name(Empty_Name); }
Name_Ref Ads_Suffix_Name() { return Kept_Name(Ads_Name); }
Name_Ref Adb_Suffix_Name() { return Kept_Name(Adb_Name); }
Name_Ref Separator_Name() { return Kept_Name(Slash_Name); }

// ---- Languages --------------------------------------------------------------------------

Language_Index Language_Count() { return Language_Names.Last_Index(); }

// The number is computed before the push, so it equals the index at which Push stores the name.
// The name is not checked for an earlier registration, and a second one would use up another
// number.
void Register_Language(Name_Ref Name) {
  const Language_Index number = Language_Count() + 1;
  Language_Lookup.Set(Name, number);
  Language_Names.Push(Name);
}

// Looks up the reference as given, without folding its case; the names registered by the set-up
// are lower case.
Language_Index Find_Language(Name_Ref Name) { return Language_Lookup.Get(Name); }

// Raises only the first letter, so "ada" is written as "Ada" and "c++" as "C++".
void Write_Language_Name(Language_Index Language) {
  Types::Internal_Check(Language >= 1 && Language <= Language_Count(),
                        "language number outside the language table");
  std::string text = Namet::Text_Of(Language_Names[Language]);
  // Fold_Upper blanks a character that is no identifier character; such a one is kept.
  if (!text.empty() && Char_Tables::Identifier_Char(text[0])) {
    text[0] = Char_Tables::Fold_Upper(text[0]);
  }
  Console_Out::Put_Text(text);
}

// Setting a flag for No_Language is silently ignored, and reading it gives false. The body suffix
// and tools pairs below follow the same pattern with their own defaults.
void Set_Language_Flag(Language_Index Language, bool Value, Project_Record& Project,
                       Project_Tables& Tables) {
  Check_Language(Language);
  if (Language == No_Language) return;
  if (Is_Inline(Language)) {
    Project.Language_Present[Inline_Slot(Language)] = Value;
    return;
  }
  Set_In_Chain(Project.More_Language_Flags, Language, Value, Tables.Language_Flag_Table,
               &Language_Flag_Item::Value);
}

bool Language_Flag(Language_Index Language, const Project_Record& Project,
                   const Project_Tables& Tables) {
  Check_Language(Language);
  if (Language == No_Language) return false;
  if (Is_Inline(Language)) return Project.Language_Present[Inline_Slot(Language)];
  const Language_Flag_Ref item =
      Find_In_Chain(Project.More_Language_Flags, Language, Tables.Language_Flag_Table);
  // A language without an item was never set for this project and counts as absent, just like one
  // set to false.
  return item != No_Language_Flag && Tables.Language_Flag_Table[item].Value;
}

void Set_Language_Body_Suffix(Name_Ref Suffix, Language_Index Language,
                              Project_Record& Project, Project_Tables& Tables) {
  Check_Language(Language);
  if (Language == No_Language) return;
  if (Is_Inline(Language)) {
    Project.Naming.Body_Suffix_1_5[Inline_Slot(Language)] = Suffix;
    return;
  }
  Set_In_Chain(Project.Naming.More_Body_Suffixes, Language, Suffix,
               Tables.Language_Suffix_Table, &Language_Suffix_Item::Suffix);
}

// Null_Name_Ref stands for No_Language and for a chained language that has no suffix item, so
// callers can't tell these cases apart.
Name_Ref Language_Body_Suffix(Language_Index Language, const Project_Record& Project,
                              const Project_Tables& Tables) {
  Check_Language(Language);
  if (Language == No_Language) return Null_Name_Ref;
  if (Is_Inline(Language)) return Project.Naming.Body_Suffix_1_5[Inline_Slot(Language)];
  const Language_Suffix_Ref item = Find_In_Chain(Project.Naming.More_Body_Suffixes, Language,
                                                 Tables.Language_Suffix_Table);
  return item == No_Language_Suffix ? Null_Name_Ref : Tables.Language_Suffix_Table[item].Suffix;
}

void Set_Language_Tools(const Language_Tools& Tools, Language_Index Language,
                        Project_Record& Project, Project_Tables& Tables) {
  Check_Language(Language);
  if (Language == No_Language) return;
  if (Is_Inline(Language)) {
    Project.Tools[Inline_Slot(Language)] = Tools;
    return;
  }
  Set_In_Chain(Project.More_Language_Tools, Language, Tools, Tables.Language_Tools_Table,
               &Language_Tools_Item::Tools);
}

// Returns a copy, so changing the result does not alter the project; changes go back through
// Set_Language_Tools.
Language_Tools Language_Tools_Of(Language_Index Language, const Project_Record& Project,
                                 const Project_Tables& Tables) {
  Check_Language(Language);
  if (Language == No_Language) return Default_Language_Tools;
  if (Is_Inline(Language)) return Project.Tools[Inline_Slot(Language)];
  const Language_Tools_Ref item =
      Find_In_Chain(Project.More_Language_Tools, Language, Tables.Language_Tools_Table);
  return item == No_Language_Tools ? Default_Language_Tools
                                   : Tables.Language_Tools_Table[item].Tools;
}

// Calling this again for the same language overwrites both suffixes in place, while a new language
// gets one item in each list.
void Add_Default_Suffixes(Name_Ref Language_Name, Name_Ref Spec_Suffix, Name_Ref Body_Suffix,
                          Project_Tables& Tables) {
  const Name_Ref language = Lower_Case_Name(Language_Name);
  Set_Suffix_Item(Tables.Tree_Naming.Spec_Suffixes, language, Spec_Suffix, Tables);
  Set_Suffix_Item(Tables.Tree_Naming.Body_Suffixes, language, Body_Suffix, Tables);
}

// ---- Casing images ----------------------------------------------------------------------

Letter_Casing Casing_From_Image(std::string_view Image) {
  // The images are plain ASCII, so folding the ASCII letters decides every match.
  auto lower = [](std::string_view S) {
    std::string text(S);
    for (char& c : text) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return text;
  };
  const std::string image = lower(Image);
  for (std::size_t casing = 0; casing < Casing_Images.size(); ++casing) {
    // The position in Casing_Images is the enumeration value, so the two must keep the same order.
    if (image == lower(Casing_Images[casing])) return static_cast<Letter_Casing>(casing);
  }
  throw Constraint_Error("\"" + std::string(Image) + "\" is no casing image");
}

std::string Casing_Image_Of(Letter_Casing Casing) {
  const auto index = static_cast<std::size_t>(Casing);
  Types::Internal_Check(index < Casing_Images.size(), "image of an unknown casing");
  return std::string(Casing_Images[index]);
}

// ---- Shared services --------------------------------------------------------------------

Name_Hash_Bucket Name_Hash(Name_Ref Name) {
  Types::Internal_Check(Name >= Namet::First_Name_Ref && Name <= Namet::Name_Entries.Last_Index(),
                        "hash of a reference that is no stored name");
  const Namet::Name_Table_Entry& entry = Namet::Name_Entries[Name];
  // A name's characters start one place after its Char_Offset.
  const char* chars = &Namet::Name_Chars[entry.Char_Offset + 1];
  std::uint32_t h = 0;
  for (std::int32_t i = 0; i < entry.Length; ++i) {
    // Rotates left by three bits and adds the character, so bits pushed out at the top return at
    // the bottom and early characters of long names still count. For "ab" the sum goes from 97 to
    // 97 * 8 + 98 = 874, before the remainder picks the bucket. The unsigned cast keeps characters
    // above 127 from being added as negative values on some hosts.
    h = ((h << 3) | (h >> 29)) + static_cast<unsigned char>(chars[i]);
  }
  return static_cast<Name_Hash_Bucket>(h % Name_Hash_Bucket_Count);
}

// Only reports a mismatch at the start of the current token; it neither skips the token nor stops
// the caller, which goes on with whatever token is current.
void Require_Token(Tokens::Token_Kind Expected, std::string_view Image) {
  if (Tokens::Current_Kind == Expected) return;
  std::string text(Image);
  text += " expected";
  Errutil::Post_Message(text, Tokens::Token_Start);
}

// Grows the buffer by doubling, so many small appends copy little. With capacity 100, length 90
// and 150 new characters, 240 are needed and the capacity goes through 200 to 400. Failure to get
// memory and a length beyond 32 bits both surface as Storage_Error, with the characters already
// stored still counted by Length.
void Append_To_Text_Buffer(std::string_view Text, Text_Buffer& Buffer) {
  try {
    // A buffer without storage gets its first block here; doubling a capacity of zero would never
    // reach the needed size.
    if (Buffer.Chars.empty()) {
      Buffer.Chars.resize(Text_Buffer_Initial_Capacity);
      Buffer.Length = 0;
    }
    // The sum is formed in 64 bits, so it can be compared with INT32_MAX before it is narrowed to
    // the 32-bit Length.
    const std::int64_t needed = static_cast<std::int64_t>(Buffer.Length) +
                                static_cast<std::int64_t>(Text.size());
    if (needed > INT32_MAX) throw Types::Storage_Error("text buffer too long");
    std::int64_t capacity = Buffer.Capacity();
    while (capacity < needed) capacity *= 2;
    if (capacity > INT32_MAX) capacity = INT32_MAX;  // still covers needed
    if (capacity != Buffer.Capacity()) Buffer.Chars.resize(static_cast<std::size_t>(capacity));
  } catch (const std::bad_alloc&) {
    throw Types::Storage_Error("text buffer could not grow");
  }
  // The data pointer of an empty view may be null, which memcpy does not allow even for a size of
  // zero.
  if (!Text.empty()) {
    std::memcpy(Buffer.Chars.data() + Buffer.Length, Text.data(), Text.size());
  }
  Buffer.Length += static_cast<std::int32_t>(Text.size());
}

namespace {

// Where the outermost guarded level found the stack, and how many guarded levels are open
// in all; the stack is measured from there, and may grow by Stack_Allowance bytes.
std::uintptr_t Stack_Base = 0;
std::size_t Stack_Allowance = 0;
// Counts guards over all depth counters, unlike the per-caller Depth, so nested evaluations that
// use different counters are measured from one common base.
int Open_Levels = 0;

// Meant for a moment when no guard is open; a guard still alive would later take Open_Levels below
// zero.
void Reset_Nesting_Probe() {
  Stack_Base = 0;
  Stack_Allowance = 0;
  Open_Levels = 0;
}

}  // namespace

// Depth belongs to the caller and must outlive the guard. Two limits apply: the caller's count,
// where a maximum of 100 lets 100 guards open and refuses the next, and the stack used since the
// outermost guard.
Nesting_Guard::Nesting_Guard(int& Depth, int Max_Levels) : depth_(Depth) {
  if (depth_ >= Max_Levels) throw Types::Storage_Error("stack overflow");
  const char probe = 0;  // its address tells how far the stack has grown
  const std::uintptr_t here = reinterpret_cast<std::uintptr_t>(&probe);
  if (Open_Levels == 0) {
    Stack_Base = here;
    // Read once per outermost guard: the limit does not change while a nest is open, and
    // the guards of a deep evaluation are many.
    Stack_Allowance = Host::Stack_Size_Limit() / 2;
  } else {
    // The distance is taken in either direction, so the test does not depend on which way the
    // stack grows. With a stack limit of 8 MB, a level more than 4 MB from the base is refused,
    // which leaves the other half for work below the last guard.
    const std::uintptr_t used = Stack_Base > here ? Stack_Base - here : here - Stack_Base;
    if (used > Stack_Allowance) throw Types::Storage_Error("stack overflow");
  }
  // Both counts rise only after the checks have passed. A constructor that throws gets no
  // destructor call, so counting earlier would leave the levels one too high.
  ++depth_;
  ++Open_Levels;
}

// Runs during exception unwinding too, so the counts return to their former values when a deep
// evaluation is abandoned. Stack_Base can stay as it is, since the next outermost guard sets it
// anew.
Nesting_Guard::~Nesting_Guard() {
  --depth_;
  --Open_Levels;
}

}  // namespace Prj
