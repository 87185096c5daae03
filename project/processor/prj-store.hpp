// The project store: what the processing of the project files produces. One record per
// project, the variables, attributes, associative arrays and packages of its declarations,
// the string lists that values are made of, the imports, the units and Ada source files
// that the naming scheme finds, the non-Ada sources and the per-language supplements of
// languages above 5. Every reference between records is a 1-based index into one of the
// store's arrays, 0 meaning none and ending every chain, so references stay valid while the
// arrays grow; nothing in the store is freed before the end of the run. The operations on
// the store (its reset, blank records, per-language data) are Prj's, in prj.hpp.
#pragma once

#include <array>
#include <cstdint>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "core/name_casing.hpp"
#include "core/namet.hpp"
#include "core/table-block.hpp"
#include "core/types.hpp"
#include "project/processor/prj-name_hash.hpp"
#include "project/reader/sinput.hpp"

namespace Prj {

using Name_Casing::Letter_Casing;
using Namet::Name_Ref;
using Namet::Null_Name_Ref;
using Sinput::Text_Position;
using Types::File_Stamp;

// ---------------------------------------------------------------------------------------
// References. Each is a 1-based index into the store array of its kind; 0 is none.

using Project_Ref = std::int32_t;          // Project_Table
using String_Item_Ref = std::int32_t;      // String_Item_Table
using Variable_Ref = std::int32_t;         // Variable_Table
using Array_Ref = std::int32_t;            // Array_Table
using Array_Item_Ref = std::int32_t;       // Array_Item_Table
using Package_Ref = std::int32_t;          // Package_Table
using Project_Link_Ref = std::int32_t;     // Project_Link_Table
using Unit_Ref = std::int32_t;             // Unit_Table
using Foreign_Source_Ref = std::int32_t;   // Foreign_Source_Table
using Language_Flag_Ref = std::int32_t;    // Language_Flag_Table
using Language_Suffix_Ref = std::int32_t;  // Language_Suffix_Table
using Language_Tools_Ref = std::int32_t;   // Language_Tools_Table

inline constexpr Project_Ref No_Project = 0;
inline constexpr String_Item_Ref No_String_Item = 0;
inline constexpr Variable_Ref No_Variable = 0;
inline constexpr Array_Ref No_Array = 0;
inline constexpr Array_Item_Ref No_Array_Item = 0;
inline constexpr Package_Ref No_Package = 0;
inline constexpr Project_Link_Ref No_Project_Link = 0;
inline constexpr Unit_Ref No_Unit = 0;
inline constexpr Foreign_Source_Ref No_Foreign_Source = 0;
inline constexpr Language_Flag_Ref No_Language_Flag = 0;
inline constexpr Language_Suffix_Ref No_Language_Suffix = 0;
inline constexpr Language_Tools_Ref No_Language_Tools = 0;

// A language number: 1 Ada, 2 C, 3 C++, further languages in the order registered; 0 is
// no language. Languages 1 .. Inline_Language_Count keep their per-project data inside the
// project record (element Language - 1 of the inline arrays); the others in chains.
using Language_Index = std::int32_t;
inline constexpr Language_Index No_Language = 0;
inline constexpr Language_Index Ada_Language = 1;
inline constexpr Language_Index C_Language = 2;
inline constexpr Language_Index Cxx_Language = 3;
inline constexpr Language_Index Inline_Language_Count = 5;

// ---------------------------------------------------------------------------------------
// Element records. A default-constructed record holds the blank values.

enum class Value_Kind : std::uint8_t { UNDEFINED, LIST, SINGLE };

// The value of an attribute or variable. Values is meaningful for LIST; Value and Index for
// SINGLE (Index is the source index written after "at", 0 when none).
struct Project_Value {
  Value_Kind Kind = Value_Kind::UNDEFINED;
  Project_Ref Project = No_Project;  // the project whose declaration gave the value
  Text_Position Location = Sinput::No_Location;
  bool Default = false;              // entered by default, not declared
  String_Item_Ref Values = No_String_Item;
  Name_Ref Value = Null_Name_Ref;
  std::int32_t Index = 0;
};

struct String_Item {
  Name_Ref Value = Null_Name_Ref;
  std::int32_t Index = 0;               // source index, 0 none
  Name_Ref Display_Value = Null_Name_Ref;  // display form of a directory or file; none in values
  Text_Position Location = Sinput::No_Location;
  bool Flag = false;                    // in Source_Dirs: an Ada source came from there
  String_Item_Ref Next = No_String_Item;
};

// Variables and non-indexed attributes share this record and its array.
struct Variable_Entry {
  Variable_Ref Next = No_Variable;
  Name_Ref Name = Null_Name_Ref;
  Project_Value Value;
};

struct Array_Entry {
  Name_Ref Name = Null_Name_Ref;  // the attribute's name
  Array_Item_Ref First_Item = No_Array_Item;
  Array_Ref Next = No_Array;
};

struct Array_Item {
  Name_Ref Index_Name = Null_Name_Ref;
  std::int32_t Index = 0;  // source index
  bool Index_Case_Sensitive = false;
  Project_Value Value;
  Array_Item_Ref Next = No_Array_Item;
};

// The heads of the lists of one project or package. New entries are linked at the head,
// so each list reads last-declared first.
struct Declaration_Lists {
  Variable_Ref Variables = No_Variable;
  Variable_Ref Attributes = No_Variable;
  Array_Ref Arrays = No_Array;
  Package_Ref Packages = No_Package;
};

struct Package_Entry {
  Name_Ref Name = Null_Name_Ref;
  Declaration_Lists Decl;
  Package_Ref Next = No_Package;
};

struct Project_Link {
  Project_Ref Project = No_Project;
  Project_Link_Ref Next = No_Project_Link;
};

// The two files an Ada unit may have: its spec (the declarations that other units see) and
// its body.
enum class Unit_Part : std::uint8_t { SPECIFICATION, BODY_PART };

struct Unit_File {
  Name_Ref Name = Null_Name_Ref;  // the file's simple name
  std::int32_t Index = 0;         // source index
  Name_Ref Display_Name = Null_Name_Ref;
  Name_Ref Path = Null_Name_Ref;
  Name_Ref Display_Path = Null_Name_Ref;
  Project_Ref Project = No_Project;
  bool Needs_Pragma = false;
};

struct Unit_Record {
  Name_Ref Name = Null_Name_Ref;
  std::array<Unit_File, 2> File_Names;  // the spec's file, then the body's

  Unit_File& File_Of(Unit_Part Part) { return File_Names[static_cast<std::size_t>(Part)]; }
  const Unit_File& File_Of(Unit_Part Part) const {
    return File_Names[static_cast<std::size_t>(Part)];
  }
};

// One non-Ada source of a project.
struct Foreign_Source {
  Language_Index Language = No_Language;
  Name_Ref File = Null_Name_Ref;  // simple file name
  Name_Ref Path = Null_Name_Ref;
  File_Stamp Source_Stamp = Types::Blank_Stamp;
  Name_Ref Object_Name = Null_Name_Ref;
  Name_Ref Object_Path = Null_Name_Ref;
  File_Stamp Object_Stamp = Types::Blank_Stamp;
  Name_Ref Dep_Name = Null_Name_Ref;  // the dependency file
  Name_Ref Dep_Path = Null_Name_Ref;
  File_Stamp Dep_Stamp = Types::Blank_Stamp;
  bool Source_Flag = false;  // recorded because a naming exception names it
  Foreign_Source_Ref Next = No_Foreign_Source;  // the project's next non-Ada source
};

// Per-project data of a language above Inline_Language_Count.
struct Language_Flag_Item {
  Language_Index Language = No_Language;
  bool Value = false;
  Language_Flag_Ref Next = No_Language_Flag;
};

struct Language_Suffix_Item {
  Language_Index Language = No_Language;
  Name_Ref Suffix = Null_Name_Ref;  // the body suffix
  Language_Suffix_Ref Next = No_Language_Suffix;
};

// Per-language tool data. The project check stores the default record for every language
// that a project declares; nothing reads the words back, so they carry no further meaning.
struct Language_Tools {
  std::int32_t Word_1 = 0;
  Name_Ref Name_2 = Null_Name_Ref;
  std::int32_t Word_3 = 0;
  std::int32_t Word_4 = 0;
  std::int32_t Word_5 = 0;
  std::int32_t Word_6 = 0;
  Name_Ref Name_7 = Null_Name_Ref;
  Name_Ref Name_8 = Null_Name_Ref;

  friend bool operator==(const Language_Tools&, const Language_Tools&) = default;
};

struct Language_Tools_Item {
  Language_Index Language = No_Language;
  Language_Tools Tools;
  Language_Tools_Ref Next = No_Language_Tools;
};

enum class Library_Build_Kind : std::uint8_t { STATIC, DYNAMIC, RELOCATABLE };
enum class Library_Symbol_Mode : std::uint8_t { AUTONOMOUS, COMPLIANT, CONTROLLED, RESTRICTED };

// A naming scheme. The default-constructed record is the blank one; the default Ada naming
// is Ada_Naming_Value.
struct Naming_Scheme {
  Name_Ref Dot_Replacement = Null_Name_Ref;
  Text_Position Dot_Replacement_Location = Sinput::No_Location;
  Letter_Casing Casing = Letter_Casing::ALL_LOWER_CASE;
  Array_Item_Ref Spec_Suffixes = No_Array_Item;  // attribute spec_suffix, indexed by language
  Name_Ref Ada_Spec_Suffix = Null_Name_Ref;
  Text_Position Ada_Spec_Suffix_Location = Sinput::No_Location;
  // Body suffixes of languages 1 .. 5 (element Language - 1).
  std::array<Name_Ref, Inline_Language_Count> Body_Suffix_1_5 = {
      Null_Name_Ref, Null_Name_Ref, Null_Name_Ref, Null_Name_Ref, Null_Name_Ref};
  Language_Suffix_Ref More_Body_Suffixes = No_Language_Suffix;  // languages above 5
  Array_Item_Ref Body_Suffixes = No_Array_Item;  // attribute body_suffix, indexed by language
  Name_Ref Ada_Body_Suffix = Null_Name_Ref;
  Text_Position Ada_Body_Suffix_Location = Sinput::No_Location;
  Name_Ref Separate_Suffix = Null_Name_Ref;
  Text_Position Separate_Suffix_Location = Sinput::No_Location;
  Array_Item_Ref Spec_Exceptions = No_Array_Item;  // attribute spec, indexed by unit
  Array_Item_Ref Body_Exceptions = No_Array_Item;  // attribute body, indexed by unit
  Array_Item_Ref Specification_Exceptions = No_Array_Item;   // indexed by language
  Array_Item_Ref Implementation_Exceptions = No_Array_Item;  // indexed by language
};

// The five default tool records that the Tools field of a blank project holds.
using Inline_Language_Tools = std::array<Language_Tools, Inline_Language_Count>;

// The data of one project. A default-constructed record holds the blank values, apart from
// Naming, which Init_Project_Record and Blank_Project_For set to the default Ada naming.
struct Project_Record {
  bool Externally_Built = false;
  std::array<bool, Inline_Language_Count> Language_Present = {};  // element Language - 1
  Language_Flag_Ref More_Language_Flags = No_Language_Flag;
  Project_Ref First_Importer = No_Project;  // first project whose with-clause imported this
  Name_Ref Name = Null_Name_Ref;            // lower case, as the syntax tree holds it
  Name_Ref Display_Name = Null_Name_Ref;    // as written in the project file
  Name_Ref Canonical_Path = Null_Name_Ref;  // path of the project file, case-folded
  Name_Ref Path = Null_Name_Ref;            // path of the project file as the tree holds it
  bool Virtual = false;                     // name begins with "v$"
  Text_Position Location = Sinput::No_Location;  // of the project's name in its file
  String_Item_Ref Mains = No_String_Item;
  Name_Ref Directory = Null_Name_Ref;  // of the project file, case-folded
  Name_Ref Display_Directory = Null_Name_Ref;
  std::optional<std::string> Directory_Text;  // copy of Display_Directory, made on first use
  bool Library = false;
  Name_Ref Library_Dir = Null_Name_Ref;
  Name_Ref Display_Library_Dir = Null_Name_Ref;
  File_Stamp Library_Stamp = Types::Blank_Stamp;
  Name_Ref Library_Src_Dir = Null_Name_Ref;
  Name_Ref Display_Library_Src_Dir = Null_Name_Ref;
  Name_Ref Library_ALI_Dir = Null_Name_Ref;
  Name_Ref Display_Library_ALI_Dir = Null_Name_Ref;
  Name_Ref Library_Name = Null_Name_Ref;
  Library_Build_Kind Library_Kind = Library_Build_Kind::STATIC;
  Name_Ref Library_Version = Null_Name_Ref;
  bool Standalone_Library = false;
  String_Item_Ref Library_Interface = No_String_Item;  // ALI file names
  bool Library_Auto_Init = false;
  Name_Ref Symbol_File = Null_Name_Ref;
  Name_Ref Reference_Symbol_File = Null_Name_Ref;
  Library_Symbol_Mode Symbol_Mode = Library_Symbol_Mode::AUTONOMOUS;
  bool Ada_Sources_Present = true;
  bool Other_Sources_Present = true;
  String_Item_Ref Ada_Sources = No_String_Item;
  Foreign_Source_Ref First_Foreign_Source = No_Foreign_Source;  // in the order found
  Foreign_Source_Ref Last_Foreign_Source = No_Foreign_Source;
  std::vector<std::string> Include_Switches;  // the "-I" switches of the include path
  std::optional<std::string> Include_Path;
  bool Include_Path_Set = false;  // the two fields above were computed
  String_Item_Ref Source_Dirs = No_String_Item;
  bool Known_Source_Dir_Order = true;  // false once a "**" source directory was expanded
  Name_Ref Object_Dir = Null_Name_Ref;
  Name_Ref Display_Object_Dir = Null_Name_Ref;
  Name_Ref Exec_Dir = Null_Name_Ref;
  Name_Ref Display_Exec_Dir = Null_Name_Ref;
  Project_Ref Extends = No_Project;
  Project_Ref Extended_By = No_Project;
  Naming_Scheme Naming;
  Inline_Language_Tools Tools;  // languages 1 .. 5 (element Language - 1)
  Language_Tools_Ref More_Language_Tools = No_Language_Tools;
  Declaration_Lists Decl;
  Project_Link_Ref Imported_Projects = No_Project_Link;  // in with-clause order
  std::optional<std::string> Ada_Include_Path;  // cached source path of the closure
  std::optional<std::string> Ada_Objects_Path;  // cached objects path of the closure
  Name_Ref Include_Path_File = Null_Name_Ref;
  Name_Ref Objects_Path_File_Libs = Null_Name_Ref;
  Name_Ref Objects_Path_File_No_Libs = Null_Name_Ref;
  Name_Ref Config_File_Name = Null_Name_Ref;
  bool Config_File_Temp = false;
  bool Config_Checked = false;
  bool Checked = false;  // the project check ran for this project
  bool Seen = false;     // mark of the walks over imported projects
};

// A file's unit and project, as File_Index holds them; (0, 0) when absent.
struct Unit_Project {
  Unit_Ref Unit = No_Unit;
  Project_Ref Project = No_Project;

  friend bool operator==(const Unit_Project&, const Unit_Project&) = default;
};

// ---------------------------------------------------------------------------------------
// Growable arrays of the store.

// How a store array lengthens when an index beyond it is used.
enum class Array_Growth : std::uint8_t { DOUBLED, TIMES_1_5 };

// A growable array indexed from 1. When an append or a new Last goes beyond the length,
// the length is multiplied by 2 (or by 150 / 100, rounded down), or increased by 1 when that
// product is not larger, until Last fits; the elements move, so callers keep indexes and
// must not hold a reference to an element across an operation that can grow the array. The
// initial length is a fixed number, not scaled. Elements beyond Last keep what they held.
// An element comes into being (with its default value) when Last first reaches it, so that
// making or emptying an array costs nothing for the length that no reading uses: a store is
// made afresh at every start of a run. Elements that may move as raw bytes live in a block
// that grows by realloc, so that a large array moves without touching its memory again;
// the others in a std::vector.
template <typename T>
class Store_Array {
 public:
  Store_Array(std::int32_t Initial_Length, Array_Growth Growth)
      : initial_(Initial_Length), growth_(Growth), length_(Initial_Length) {}

  // The last index in use, 0 when empty.
  std::int32_t Last() const { return last_; }
  // The length of the array, which grows as described above.
  std::int32_t Capacity() const { return length_; }

  // Appends Element; it is then at Last.
  void Append(const T& Element) {
    T copy = Element;  // Element may live inside the storage that moves
    if (static_cast<std::size_t>(last_) == elements_.Made() && last_ < length_ &&
        elements_.Made() < elements_.Room()) {
      // The usual case: the new element is the first to reach this index, and the storage
      // holds it already. It is made from the copy at once rather than made empty first.
      elements_.Push(std::move(copy));
      ++last_;
      return;
    }
    Increment_Last();
    elements_[static_cast<std::size_t>(last_ - 1)] = std::move(copy);
  }
  void Increment_Last() { Set_Last(last_ + 1); }
  // Makes room in the storage for Count elements, so that the elements up to Count are made
  // where they stay rather than moved at each growth; the length grows as it would.
  void Reserve_Room(std::int32_t Count) {
    if (Count <= 0) return;
    try {
      elements_.Reserve(static_cast<std::size_t>(Count));
    } catch (const std::bad_alloc&) {
      // Room is only asked for ahead: the growth itself reports what it cannot get.
    } catch (const std::length_error&) {
    }
  }
  // Sets Last to N (0 or more), growing when N is beyond the length.
  void Set_Last(std::int32_t N) {
    Types::Internal_Check(N >= 0, "negative last index of a store array");
    if (N > Capacity()) Grow(N);
    if (static_cast<std::size_t>(N) > elements_.Made()) Make_Elements(N);
    last_ = N;
  }
  // Empties the array and brings its length back to the initial one; the elements beyond
  // it go.
  void Init() {
    last_ = 0;
    if (length_ != initial_) {
      length_ = initial_;
      if (elements_.Made() > static_cast<std::size_t>(length_)) {
        elements_.Cut_To(static_cast<std::size_t>(length_));
      }
    }
  }
  // Frees the storage; the array is then empty with length 0.
  void Free() {
    elements_.Free();
    length_ = 0;
    last_ = 0;
  }

  // Element N, 1 <= N <= Last; any other index is an internal error.
  T& operator[](std::int32_t N) { return elements_[Offset(N)]; }
  const T& operator[](std::int32_t N) const { return elements_[Offset(N)]; }

 private:
  // The elements made so far in a std::vector whose capacity is the room.
  class Vector_Elements {
   public:
    std::size_t Made() const { return v_.size(); }
    std::size_t Room() const { return v_.capacity(); }
    void Reserve(std::size_t Room) { v_.reserve(Room); }
    void Make_Up_To(std::size_t N) { v_.resize(N); }
    void Push(T&& Element) { v_.push_back(std::move(Element)); }
    void Cut_To(std::size_t N) { v_.resize(N); }
    void Free() { std::vector<T>().swap(v_); }
    T& operator[](std::size_t I) { return v_[I]; }
    const T& operator[](std::size_t I) const { return v_[I]; }

   private:
    std::vector<T> v_;
  };

  // The elements made so far at the start of a block whose capacity is the room.
  class Block_Elements {
   public:
    std::size_t Made() const { return made_; }
    std::size_t Room() const { return block_.Capacity(); }
    void Reserve(std::size_t Room) {
      if (Room > block_.Capacity() && !block_.Resize(Room)) throw std::bad_alloc();
    }
    void Make_Up_To(std::size_t N) {
      for (; made_ < N; ++made_) block_.Make_Default_At(made_);
    }
    void Push(T&& Element) { block_.Make_At(made_++, Element); }
    void Cut_To(std::size_t N) { made_ = N; }
    void Free() {
      block_.Free();
      made_ = 0;
    }
    T& operator[](std::size_t I) { return block_[I]; }
    const T& operator[](std::size_t I) const { return block_[I]; }

   private:
    Table::Block<T> block_;
    std::size_t made_ = 0;
  };

  std::size_t Offset(std::int32_t N) const {
    Types::Internal_Check(N >= 1 && N <= last_, "index outside a store array");
    return static_cast<std::size_t>(N - 1);
  }

  void Grow(std::int32_t N) {
    std::int64_t length = Capacity();
    do {
      const std::int64_t next =
          growth_ == Array_Growth::DOUBLED ? length * 2 : length * 150 / 100;
      length = next > length ? next : length + 1;
    } while (length < N);
    if (length > INT32_MAX) length = INT32_MAX;
    length_ = static_cast<std::int32_t>(length);
  }

  // The elements up to N, the new ones at their default value. The storage holds the whole
  // length, so that elements move only when the length grows.
  void Make_Elements(std::int32_t N) {
    try {
      elements_.Reserve(static_cast<std::size_t>(length_));
      elements_.Make_Up_To(static_cast<std::size_t>(N));
    } catch (const std::bad_alloc&) {
      throw Types::Storage_Error("store array could not grow");
    } catch (const std::length_error&) {
      throw Types::Storage_Error("store array could not grow");
    }
  }

  std::int32_t initial_;
  Array_Growth growth_;
  std::int32_t length_;      // the length of the array
  std::int32_t last_ = 0;
  // The elements that Last has reached, at most length_.
  std::conditional_t<std::is_trivially_copyable_v<T>, Block_Elements, Vector_Elements> elements_;
};

// The project store of a run.
struct Project_Tables {
  Store_Array<Language_Flag_Item> Language_Flag_Table{4, Array_Growth::DOUBLED};
  Store_Array<Language_Suffix_Item> Language_Suffix_Table{4, Array_Growth::DOUBLED};
  Store_Array<Language_Tools_Item> Language_Tools_Table{4, Array_Growth::DOUBLED};
  Store_Array<Foreign_Source> Foreign_Source_Table{200, Array_Growth::DOUBLED};
  Store_Array<String_Item> String_Item_Table{200, Array_Growth::DOUBLED};
  Store_Array<Variable_Entry> Variable_Table{200, Array_Growth::DOUBLED};
  Store_Array<Array_Item> Array_Item_Table{200, Array_Growth::DOUBLED};
  Store_Array<Array_Entry> Array_Table{200, Array_Growth::DOUBLED};
  Store_Array<Package_Entry> Package_Table{100, Array_Growth::DOUBLED};
  Store_Array<Project_Link> Project_Link_Table{100, Array_Growth::DOUBLED};
  Store_Array<Project_Record> Project_Table{100, Array_Growth::DOUBLED};
  Store_Array<Unit_Record> Unit_Table{100, Array_Growth::DOUBLED};
  Name_Hash_Table<Unit_Ref> Unit_Index;         // unit name to its unit
  Name_Hash_Table<Unit_Project> File_Index;     // source file name to its unit and project
  // Naming schemes already written to a configuration-pragmas file.
  Store_Array<Naming_Scheme> Naming_Scheme_Table{5, Array_Growth::DOUBLED};
  Store_Array<Name_Ref> Temp_File_Table{50, Array_Growth::TIMES_1_5};
  Store_Array<Name_Ref> Source_Path_Table{50, Array_Growth::TIMES_1_5};  // distinct source dirs
  Store_Array<Name_Ref> Object_Path_Table{50, Array_Growth::TIMES_1_5};  // object dirs
  Naming_Scheme Tree_Naming;  // the store's default naming, copied into every new project
};

}  // namespace Prj
