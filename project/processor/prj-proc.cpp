#include "project/processor/prj-proc.hpp"

#include <algorithm>
#include <cstdint>
#include <span>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/console_out.hpp"
#include "core/snames.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/sinput.hpp"

namespace Prj::Proc {

namespace {

namespace T = Prj::Tree;
using T::No_Tree_Node;
using T::Tree_Node_Kind;
using Prj::Attr::Attribute_Def_Ref;
using Prj::Attr::Attribute_Index_Kind;
using Prj::Attr::No_Attribute_Def;

// ---------------------------------------------------------------------------------------
// The lookup index of one evaluation.
//
// The store keeps declarations in chained lists, and the evaluation would find an entry by
// walking them: every declaration of a project or package would then cost time growing
// with the number of its earlier declarations. The index holds, for every list that this
// evaluation builds, each name's entry (a default attribute's by its place among its
// owner's defaults); the lists themselves stay as the store describes them, for the units
// that read them afterwards.

// Whose lists an entry belongs to: project P is P, package K is -K. A package that shares
// the lists of another one (a renaming, or a package inherited from an extended project) is
// known by the package that made the lists.
using Owner_Key = std::int32_t;

// Packs two 32-bit numbers into one key without loss, A in the high half and B in the low half. B
// goes through the unsigned 32-bit type first, as a negative B would otherwise be sign-extended
// over A's half. For example, (-3, 7) gives 0xFFFFFFFD00000007, which differs from the key of (3,
// 7), so package 3 and project 3 stay apart.
constexpr std::uint64_t Pair_Key(std::int32_t A, std::int32_t B) {
  return (static_cast<std::uint64_t>(static_cast<std::uint32_t>(A)) << 32) |
         static_cast<std::uint32_t>(B);
}

// An array element: its array, its index name and the source index written after "at".
struct Item_Key {
  Array_Ref Array;
  Name_Ref Index_Name;
  std::int32_t Source_Index;
  // Compares all three fields. The index relies on it because Item_Key_Bits can give two different
  // elements the same bits.
  friend bool operator==(const Item_Key&, const Item_Key&) = default;
};
struct Item_Key_Bits {
  // The result is not unique: within one array, index name 5 at 31 and index name 6 at 0 come out
  // the same, since both add 31 to the product for name 5. Equality of the whole key has to settle
  // such cases.
  std::uint64_t operator()(const Item_Key& K) const {
    return Pair_Key(K.Array, K.Index_Name) * 31 + static_cast<std::uint32_t>(K.Source_Index);
  }
};

// The default attributes of one owner: its entries lie side by side in the variable table,
// in the order of the registry's list that they came from, so that the list's order gives
// each one's place.
struct Owner_Defaults {
  Variable_Ref First_Entry = No_Variable;
  Attribute_Def_Ref List = No_Attribute_Def;  // the first attribute of the list
  std::uint64_t Registry_Changes = 0;  // the registry's count of changes when they were made
};

struct Lookup_Index {
  Ref_Index<std::uint64_t> Variables;   // (owner, name)
  // (owner, name) of the attributes entered besides the defaults, which Project_Defaults
  // and Package_Defaults find: every project and package has a few dozen defaults, which
  // would make this index larger than the cache in a large tree.
  Ref_Index<std::uint64_t> Attributes;
  Ref_Index<std::uint64_t> Arrays;      // (owner, name)
  Ref_Index<Item_Key, Item_Key_Bits> Items;
  Ref_Index<std::uint64_t> Shared_Lists;  // package to the lists' maker
  std::vector<Owner_Defaults> Project_Defaults;  // by project
  std::vector<Owner_Defaults> Package_Defaults;  // by package

  void Clear() {
    Variables.Clear();
    Attributes.Clear();
    Arrays.Clear();
    Items.Clear();
    Shared_Lists.Clear();
    Project_Defaults.clear();
    Package_Defaults.clear();
  }

  // The defaults of Owner; none when it has none.
  Owner_Defaults Defaults_Of(Owner_Key Owner) const {
    const auto& by_ref = Owner > 0 ? Project_Defaults : Package_Defaults;
    const std::size_t at = Ref_Of(Owner);
    return at < by_ref.size() ? by_ref[at] : Owner_Defaults{};
  }

  void Set_Defaults(Owner_Key Owner, Owner_Defaults Defaults) {
    auto& by_ref = Owner > 0 ? Project_Defaults : Package_Defaults;
    const std::size_t at = Ref_Of(Owner);
    if (at >= by_ref.size()) by_ref.resize(at + 1);
    by_ref[at] = Defaults;
  }

 private:
  // The project or package that Owner is.
  static std::size_t Ref_Of(Owner_Key Owner) {
    return static_cast<std::size_t>(Owner > 0 ? Owner : -static_cast<std::int64_t>(Owner));
  }
};

// ---------------------------------------------------------------------------------------
// The state of one evaluation.

Nmsc::Error_Procedure Report_Procedure = nullptr;
// Project name to its record: each project is evaluated once.
Name_Hash_Table<Project_Ref> Processed_Projects;
// By project: its record is in the store but its declarations are not evaluated yet.
std::vector<bool> Pending;
// Describes the one set of tables being evaluated. It does not record which set that is, so
// functions that use it must be given the same Tables throughout a run.
Lookup_Index Index;

// No_Project and numbers beyond the end of Pending count as not pending. The test for a positive
// number comes before the cast, which would turn a negative number into a huge index.
bool Is_Pending(Project_Ref Project) {
  return Project > 0 && static_cast<std::size_t>(Project) < Pending.size() &&
         Pending[static_cast<std::size_t>(Project)];
}

// Grows the vector on demand and fills the gap with false. Project must not be negative, because
// it is cast to an unsigned size before the bounds test.
void Set_Pending(Project_Ref Project, bool Value) {
  if (static_cast<std::size_t>(Project) >= Pending.size()) {
    Pending.resize(static_cast<std::size_t>(Project) + 1, false);
  }
  Pending[static_cast<std::size_t>(Project)] = Value;
}

// Gives the key under which the names of a list are indexed: project 4 gives 4, package 7 gives
// -7, and package 7 that shares the lists of package 2 gives -2. Every index key for a named
// declaration has to be built from this value, or a lookup through a renamed or inherited package
// misses its entries.
Owner_Key Owner_Of(Project_Ref Project, Package_Ref Pkg) {
  if (Pkg == No_Package) return Project;
  const Package_Ref maker = Index.Shared_Lists.Get(static_cast<std::uint64_t>(Pkg));
  return -(maker == No_Package ? Pkg : maker);
}

// Pkg decides when it is given, and Project is then ignored. The reference points into the project
// or package table, so fetch it again after appending to that same table.
Declaration_Lists& Decl_Of(Project_Tables& Tables, Project_Ref Project, Package_Ref Pkg) {
  return Pkg != No_Package ? Tables.Package_Table[Pkg].Decl : Tables.Project_Table[Project].Decl;
}

// ---------------------------------------------------------------------------------------
// Messages.

std::string Quoted_Text(Name_Ref Name) { return '"' + Namet::Text_Of(Name) + '"'; }

// Posts Posted (with up to two pending names) at Location, or, with a report procedure,
// hands it Reported instead.
void Report_Or_Post(std::string_view Posted, Text_Position Location, Name_Ref First,
                    Name_Ref Second, const std::string& Reported, Project_Ref Project,
                    Project_Tables& Tables) {
  // The two routes take different texts. Errutil gets a template whose % and { stand for the
  // pending names First and Second, while the report procedure gets the finished sentence and no
  // location.
  if (Report_Procedure != nullptr) {
    Report_Procedure(Reported, Project, Tables);
    return;
  }
  Errutil::Post_With(Posted, Location, First, Second);
}

// A reference into a project that a limited with clause reaches while its declarations
// are still being evaluated: there is no value to take yet.
void Report_Not_Yet_Evaluated(Project_Ref Referenced, Text_Position Location, Project_Ref Project,
                              Project_Tables& Tables) {
  const Name_Ref name = Tables.Project_Table[Referenced].Name;
  Report_Or_Post(Not_Yet_Evaluated_Message, Location, name, Namet::Null_Name_Ref,
                 "project " + Quoted_Text(name) + " is not yet evaluated (limited with cycle)",
                 Project, Tables);
}

// Writes Line and raises the program error: a tree that the reader accepted names
// something that the evaluation does not find.
[[noreturn]] void Program_Error_After(const std::string& Line) {
  Console_Out::Put_Text_Line(Line);
  throw Types::Program_Error(Line);
}

// ---------------------------------------------------------------------------------------
// Building the lists.

Variable_Ref Link_Entry(Project_Tables& Tables, Variable_Ref& Head, Name_Ref Name,
                        const Project_Value& Value) {
  // The old head becomes the new entry's next link before Head is moved, so these lists run from
  // the newest declaration to the oldest. The entry keeps its reference for the rest of the run,
  // and later declarations of the same name overwrite its value in place.
  Tables.Variable_Table.Append(Variable_Entry{Head, Name, Value});
  Head = Tables.Variable_Table.Last();
  return Head;
}

// Links an attribute entry at the head of the attributes of Owner, whose list Head is.
void Add_Attribute_Entry(Project_Tables& Tables, Variable_Ref& Head, Owner_Key Owner,
                         Name_Ref Name, const Project_Value& Value) {
  // List and index are updated in one step. Store_Attribute finds attributes through the index
  // alone and rejects a declaration whose entry is not there.
  Index.Attributes.Set(Pair_Key(Owner, Name), Link_Entry(Tables, Head, Name, Value));
}

// The default value of an attribute of Kind: the empty string or the empty list.
Project_Value Default_Value(Project_Ref Project, Value_Kind Kind) {
  Project_Value value;
  value.Kind = Kind;
  value.Project = Project;
  value.Location = Sinput::No_Location;
  // Marks a value that no declaration has set. Inherit_Languages relies on it to tell an untouched
  // default from a declared value, and Evaluate_Expression sets it to false.
  value.Default = true;
  if (Kind == Value_Kind::SINGLE) value.Value = Prj::Blank_Name();
  return value;
}

// An attribute that every project or package of its list gets a default entry for.
struct Default_Attribute {
  Name_Ref Name;
  Value_Kind Kind;
};

// The attributes of a single value of each list of the registry, in the list's order: a
// list is walked the first time a project or package asks for its defaults, and what the
// walk found serves every later one until the registry changes (a package or attribute
// entered, a kind learnt, another registry loaded).
class Registry_Defaults {
 public:
  // The attributes of a single value of the list that starts at First (none for none),
  // and how many of them have no kind yet.
  struct Walked_Defaults {
    std::span<const Default_Attribute> Attributes;
    std::size_t Kindless = 0;
  };
  // What it returns stays valid until the next call.
  Walked_Defaults Of(Attribute_Def_Ref First) {
    if (!known_ || changes_ != Prj::Attr::Changes()) Forget_Lists();
    if (First == No_Attribute_Def) return {};
    const auto at = static_cast<std::size_t>(First);
    if (at >= lists_.size()) lists_.resize(at + 1);
    if (!lists_[at].Walked) lists_[at] = Walk(First);
    const Walked_List& list = lists_[at];
    return {std::span<const Default_Attribute>(attributes_).subspan(list.Start, list.Count),
            list.Kindless};
  }

  // The place of the default of Name among the defaults that a project or package gets
  // from the list that starts at First, those of no kind left out (an unlisted package
  // gets none for them, and any other owner gets none at all); -1 for none. The list must
  // have been asked for with Of since the registry last changed.
  std::int32_t Place_Of(Attribute_Def_Ref First, Name_Ref Name) const {
    return places_.Get(Pair_Key(First, Name)) - 1;
  }

  // Forgets every list walked.
  void Clear() {
    lists_.clear();
    attributes_.clear();
    places_.Clear();
    known_ = false;
  }

 private:
  // Where a list's attributes lie in attributes_.
  struct Walked_List {
    std::size_t Start = 0;
    std::size_t Count = 0;
    std::size_t Kindless = 0;
    bool Walked = false;
  };

  void Forget_Lists() {
    Clear();
    changes_ = Prj::Attr::Changes();
    known_ = true;
  }

  Walked_List Walk(Attribute_Def_Ref First) {
    const std::size_t start = attributes_.size();
    std::int32_t made = 0;
    std::size_t kindless = 0;
    for (Attribute_Def_Ref a = First; a != No_Attribute_Def;) {
      const Prj::Attr::Attribute_Def def = Prj::Attr::Get_Attribute(a);
      a = def.Next_Attribute;
      if (def.Index_Kind != Attribute_Index_Kind::SINGLE) continue;
      attributes_.push_back(Default_Attribute{def.Attribute_Name, def.Value_Kind});
      if (def.Value_Kind == Value_Kind::UNDEFINED) {
        ++kindless;
      } else {
        places_.Set(Pair_Key(First, def.Attribute_Name), ++made);
      }
    }
    return Walked_List{start, attributes_.size() - start, kindless, true};
  }

  std::uint64_t changes_ = 0;  // the registry's count of changes when the lists were walked
  bool known_ = false;         // whether changes_ says anything yet
  std::vector<Walked_List> lists_;  // by the list's first attribute
  std::vector<Default_Attribute> attributes_;
  Ref_Index<std::uint64_t> places_;  // (list, name) to the place of its default, plus one
};

Registry_Defaults Defaults;

void Add_Defaults_To(Project_Ref Project, Package_Ref Pkg, Project_Tables& Tables,
                     Attribute_Def_Ref First, bool Unlisted) {
  // The lists and their owner are the same for every default: found once. The head stays
  // where it is while the variable table grows, since it lies in a project or package.
  Variable_Ref& head = Decl_Of(Tables, Project, Pkg).Attributes;
  const Registry_Defaults::Walked_Defaults defaults = Defaults.Of(First);
  auto& entries = Tables.Variable_Table;
  const Variable_Ref first_entry = entries.Last() + 1;
  Index.Set_Defaults(Owner_Of(Project, Pkg),
                     Owner_Defaults{first_entry, First, Prj::Attr::Changes()});
  if (defaults.Kindless > 0 && !Unlisted) {
    // An attribute of an unknown package learns its kind from its first declaration, and
    // one that never got a kind has nothing to default to; any other attribute without a
    // kind is an internal failure, once the defaults before it are made.
    for (const Default_Attribute& d : defaults.Attributes) {
      if (d.Kind == Value_Kind::UNDEFINED) {
        throw Types::Assert_Failure("attribute with an undefined kind");
      }
      Link_Entry(Tables, head, d.Name, Default_Value(Project, d.Kind));
    }
    return;
  }
  // The entries are made together: the table grows once for all of them, and each is
  // written where it stays.
  const auto made = static_cast<std::int32_t>(defaults.Attributes.size() - defaults.Kindless);
  entries.Set_Last(entries.Last() + made);
  const Project_Value single = Default_Value(Project, Value_Kind::SINGLE);
  const Project_Value list = Default_Value(Project, Value_Kind::LIST);
  Variable_Ref entry = first_entry;
  for (const Default_Attribute& d : defaults.Attributes) {
    if (d.Kind == Value_Kind::UNDEFINED) continue;
    entries[entry] = Variable_Entry{head, d.Name, d.Kind == Value_Kind::SINGLE ? single : list};
    head = entry++;
  }
}

// The entry of the attribute Name of Owner: one entered besides the defaults, else its
// default; none when it has neither.
Variable_Ref Attribute_Entry(Owner_Key Owner, Name_Ref Name) {
  const Variable_Ref added = Index.Attributes.Get(Pair_Key(Owner, Name));
  if (added != No_Variable) return added;
  const Owner_Defaults defaults = Index.Defaults_Of(Owner);
  if (defaults.List == No_Attribute_Def) return No_Variable;
  // The places are those of the registry's lists when the defaults were made; the registry
  // is complete before an evaluation starts, and a change since would move them.
  Types::Internal_Check(defaults.Registry_Changes == Prj::Attr::Changes(),
                        "the attribute registry changed during an evaluation");
  const std::int32_t place = Defaults.Place_Of(defaults.List, Name);
  return place < 0 ? No_Variable : defaults.First_Entry + place;
}

// The number of defaults that Add_Defaults_To gives a project at most: its attributes of a
// single value.
std::size_t Project_Default_Count() {
  return Defaults.Of(Prj::Attr::Project_Level_Attributes).Attributes.size();
}

// Appends a string item at the tail of the list that Head and Tail describe.
void Append_Item(Project_Tables& Tables, String_Item_Ref& Head, String_Item_Ref& Tail,
                 Name_Ref Value, std::int32_t Source_Index, Text_Position Location) {
  String_Item item;
  item.Value = Value;
  item.Index = Source_Index;
  item.Location = Location;
  Tables.String_Item_Table.Append(item);
  const String_Item_Ref added = Tables.String_Item_Table.Last();
  // No tail means an empty list, and only then is Head set. Appending at the tail keeps string
  // items in written order, unlike variables, attributes and array elements, which are linked at
  // the head.
  if (Tail == No_String_Item) {
    Head = added;
  } else {
    Tables.String_Item_Table[Tail].Next = added;
  }
  Tail = added;
}

// ---------------------------------------------------------------------------------------
// Expressions.

// A value being built: the value, and the tail of its list.
struct Value_Builder {
  Project_Value Value;
  // Kept beside the value because Project_Value has no use for it once the list is complete. It
  // lets each append find the end without walking the list.
  String_Item_Ref Tail = No_String_Item;
};

// A list gains one item, while any other kind has Text joined to its string. Source_Index is
// recorded in the list case alone; for a single literal, Add_Term stores it in the value
// afterwards.
void Add_Single(Value_Builder& Result, Project_Tables& Tables, Name_Ref Text,
                std::int32_t Source_Index, Text_Position Location) {
  if (Result.Value.Kind == Value_Kind::LIST) {
    Append_Item(Tables, Result.Value.Values, Result.Tail, Text, Source_Index, Location);
  } else {
    Result.Value.Value = Append_String_Value(Result.Value.Value, Text);
  }
}

// The project named by Reference (a variable or attribute reference), or Project; none
// (after a message) when it names a project whose declarations are still pending.
Project_Ref Referenced_Project(Project_Ref Project, Project_Tables& Tables,
                               Tree_Node_Ref From_Project_Node, Syntax_Tree& Tree,
                               Tree_Node_Ref Reference) {
  const Tree_Node_Ref named = T::Get_Referenced_Project(Reference, Tree);
  // A reference to the project under evaluation needs no pending test, since Evaluate_Project
  // clears the flag before it evaluates the items.
  if (named == No_Tree_Node || named == From_Project_Node) return Project;
  // The result may be an imported project that extends the named one. The pending test below
  // therefore looks at the project whose lists will really be read, not at the one written in the
  // source.
  const Project_Ref related =
      Find_Related_Project(Project, Tables, T::Get_Node_Name(named, Tree));
  if (Is_Pending(related)) {
    Report_Not_Yet_Evaluated(related, T::Get_Location(Reference, Tree), Project, Tables);
    return No_Project;
  }
  return related;
}

// The package of a reference: the one it names, else (for a variable that names no other
// project) Pkg. A reference qualified by another project alone looks in that project's own
// declarations, as the reader resolved it, never in the package being evaluated.
Package_Ref Referenced_Package(Project_Ref Target, Project_Tables& Tables, Syntax_Tree& Tree,
                               Tree_Node_Ref Reference, Package_Ref Pkg, bool Variable) {
  const Tree_Node_Ref package = T::Get_Referenced_Package(Reference, Tree);
  if (package != No_Tree_Node) {
    // The tree node has no link to the package record, so the package is found by name among the
    // target's packages. The reader has already resolved the reference, hence a failed search is
    // an internal error and not a user message.
    const Name_Ref name = T::Get_Node_Name(package, Tree);
    for (Package_Ref p = Tables.Project_Table[Target].Decl.Packages; p != No_Package;
         p = Tables.Package_Table[p].Next) {
      if (Tables.Package_Table[p].Name == name) return p;
    }
    throw Types::Assert_Failure("package not found.");
  }
  if (!Variable || T::Get_Referenced_Project(Reference, Tree) != No_Tree_Node) return No_Package;
  // This is the first place to look, not the last word: Reference_Value and Case_Value try the
  // project level when the package has no such variable.
  return Pkg;
}

// The element Index_Name of the array Name of Owner: the one without a source index, or
// else the first of that name in the list.
Array_Item_Ref Find_Element(const Project_Tables& Tables, Owner_Key Owner, Name_Ref Name,
                            Name_Ref Index_Name) {
  const Array_Ref array = Index.Arrays.Get(Pair_Key(Owner, Name));
  if (array == No_Array) return No_Array_Item;
  // Source index 0 stands for an element written without "at". If "m.ada" was declared at 1 and
  // then at 2, this lookup fails and the walk below returns the element at 2, because
  // Store_Element links new elements at the head.
  const Array_Item_Ref exact = Index.Items.Get(Item_Key{array, Index_Name, 0});
  if (exact != No_Array_Item) return exact;
  for (Array_Item_Ref i = Tables.Array_Table[array].First_Item; i != No_Array_Item;
       i = Tables.Array_Item_Table[i].Next) {
    if (Tables.Array_Item_Table[i].Index_Name == Index_Name) return i;
  }
  return No_Array_Item;
}

// Changes only the letters A to Z and leaves other bytes alone. Store_Element and Reference_Value
// both apply it to indexes that ignore case. If one of them stopped doing so, "Main.ADB" and
// "main.adb" would no longer meet at the same element.
Name_Ref Lower_Cased(Name_Ref Name) {
  std::string text = Namet::Text_Of(Name);
  bool changed = false;
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') {
      c = static_cast<char>(c - 'A' + 'a');
      changed = true;
    }
  }
  return changed ? Namet::Intern(text) : Name;
}

// The value of a variable or attribute reference; undefined (after a message) when it
// reaches into a project that is still pending.
Project_Value Reference_Value(Project_Ref Project, Project_Tables& Tables,
                              Tree_Node_Ref From_Project_Node, Syntax_Tree& Tree, Package_Ref Pkg,
                              Tree_Node_Ref Reference) {
  const bool variable = T::Get_Node_Kind(Reference, Tree) == Tree_Node_Kind::N_VARIABLE_REFERENCE;
  const Project_Ref target =
      Referenced_Project(Project, Tables, From_Project_Node, Tree, Reference);
  if (target == No_Project) return Undefined_Value;
  const Package_Ref package = Referenced_Package(target, Tables, Tree, Reference, Pkg, variable);
  const Name_Ref name = T::Get_Node_Name(Reference, Tree);

  if (!variable && T::Get_Array_Index(Reference, Tree) != Namet::Null_Name_Ref) {
    Name_Ref index = T::Get_Array_Index(Reference, Tree);
    if (T::Get_Index_Ignores_Case(Reference, Tree)) index = Lower_Cased(index);
    const Array_Item_Ref item = Find_Element(Tables, Owner_Of(target, package), name, index);
    if (item != No_Array_Item) return Tables.Array_Item_Table[item].Value;
    return Default_Value(target, T::Get_Value_Kind(Reference, Tree));
  }

  const auto entry_of = [&](Owner_Key Owner) {
    return variable ? Index.Variables.Get(Pair_Key(Owner, name)) : Attribute_Entry(Owner, name);
  };
  Variable_Ref entry = No_Variable;
  if (package != No_Package) entry = entry_of(Owner_Of(target, package));
  if (entry == No_Variable) entry = entry_of(Owner_Of(target, No_Package));
  if (entry == No_Variable) throw Types::Assert_Failure("variable or attribute not found");
  return Tables.Variable_Table[entry].Value;
}

// Joins a referenced value to the one being built. A string added to a list becomes one more item,
// and a list added to a list is copied item by item: a list holding "a" followed by a variable
// holding "b" and "c" gives three items. Copying leaves the variable's own chain untouched.
void Add_Reference(Value_Builder& Result, Project_Tables& Tables, const Project_Value& V,
                   Text_Position Location) {
  switch (V.Kind) {
    case Value_Kind::UNDEFINED:
      return;
    case Value_Kind::SINGLE:
      if (Result.Value.Kind == Value_Kind::LIST) {
        Append_Item(Tables, Result.Value.Values, Result.Tail, V.Value, 0, Location);
      } else {
        Result.Value.Value = Append_String_Value(Result.Value.Value, V.Value);
      }
      return;
    case Value_Kind::LIST:
      if (Result.Value.Kind != Value_Kind::LIST) {
        // A list has no single text to join, so the mismatch stops the evaluation here.
        throw Types::Assert_Failure("list cannot appear in single string expression");
      }
      for (String_Item_Ref i = V.Values; i != No_String_Item;
           i = Tables.String_Item_Table[i].Next) {
        // The loop walks by reference numbers, not pointers, so it stays valid while the table it
        // reads from grows. The copies get source index 0 and the location of the reference, not
        // those of the original items.
        Append_Item(Tables, Result.Value.Values, Result.Tail, Tables.String_Item_Table[i].Value, 0,
                    Location);
      }
      return;
  }
}

void Add_External(Value_Builder& Result, Project_Ref Project, Project_Tables& Tables,
                  Tree_Node_Ref From_Project_Node, Syntax_Tree& Tree, Package_Ref Pkg,
                  Tree_Node_Ref External) {
  const Name_Ref name = T::Get_Text(T::Get_External_Key(External, Tree), Tree);
  Name_Ref fallback = Namet::Null_Name_Ref;
  const Tree_Node_Ref fallback_expression = T::Get_External_Fallback(External, Tree);
  if (fallback_expression != No_Tree_Node) {
    // The fallback is evaluated before the external value is looked up, whether or not it turns
    // out to be needed. Any message from the fallback expression therefore appears in both cases.
    const Project_Value value =
        Evaluate_Expression(Project, Tables, From_Project_Node, Tree, Pkg,
                            T::Get_Term_List(fallback_expression, Tree), Value_Kind::SINGLE);
    if (value.Kind != Value_Kind::UNDEFINED) fallback = value.Value;
  }
  Name_Ref value = Prj::Externals::Reference_Value(name, fallback);
  const Text_Position location = T::Get_Location(External, Tree);
  if (value == Namet::Null_Name_Ref) {
    // The quiet flag suppresses the warning alone; the blank string is used either way.
    if (!Options::Quiet_Flag) {
      Report_Or_Post("?undefined external reference", location, Namet::Null_Name_Ref,
                     Namet::Null_Name_Ref,
                     "warning: " + Quoted_Text(name) + " is an undefined external reference",
                     Project, Tables);
    }
    value = Prj::Blank_Name();
  }
  // In a single string a blank value changes nothing, but in a list it still counts as one item.
  Add_Single(Result, Tables, value, 0, location);
}

// Adds one operand of an expression to Result. String lists and external fallbacks contain
// expressions of their own, so this function and Evaluate_Expression call each other, one level
// for each level of nesting in the source.
void Add_Term(Value_Builder& Result, Project_Ref Project, Project_Tables& Tables,
              Tree_Node_Ref From_Project_Node, Syntax_Tree& Tree, Package_Ref Pkg,
              Tree_Node_Ref Content) {
  switch (T::Get_Node_Kind(Content, Tree)) {
    case Tree_Node_Kind::N_LITERAL_STRING: {
      const std::int32_t source_index = T::Get_Unit_Index(Content, Tree);
      const Name_Ref text = T::Get_Text(Content, Tree);
      if (Result.Value.Kind == Value_Kind::UNDEFINED) {
        throw Types::Assert_Failure("literal string in an expression of undefined kind");
      }
      Add_Single(Result, Tables, text, source_index, T::Get_Location(Content, Tree));
      // The last literal of the expression decides: "a" at 2 followed by a plain literal leaves
      // the plain literal's own index in the value. A string list picks this value up for its
      // items.
      if (Result.Value.Kind == Value_Kind::SINGLE) Result.Value.Index = source_index;
      return;
    }
    case Tree_Node_Kind::N_LITERAL_STRING_LIST:
      for (Tree_Node_Ref e = T::Get_Expr_List(Content, Tree); e != No_Tree_Node;
           e = T::Get_Next_Expr(e, Tree)) {
        // Each element is evaluated as a single string of its own, so its terms are joined before
        // the result becomes one item. With "a" & "b", "c" the list gets "ab" and "c". A reference
        // to a list variable inside an element is stopped by Add_Reference.
        const Project_Value value =
            Evaluate_Expression(Project, Tables, From_Project_Node, Tree, Pkg,
                                T::Get_Term_List(e, Tree), Value_Kind::SINGLE);
        Append_Item(Tables, Result.Value.Values, Result.Tail, value.Value, value.Index,
                    T::Get_Location(e, Tree));
      }
      return;
    case Tree_Node_Kind::N_VARIABLE_REFERENCE:
    case Tree_Node_Kind::N_ATTRIBUTE_REFERENCE:
      Add_Reference(Result, Tables,
                    Reference_Value(Project, Tables, From_Project_Node, Tree, Pkg, Content),
                    T::Get_Location(Content, Tree));
      return;
    case Tree_Node_Kind::N_EXTERNAL_VALUE:
      Add_External(Result, Project, Tables, From_Project_Node, Tree, Pkg, Content);
      return;
    default:
      throw Types::Assert_Failure("illegal node kind in an expression");
  }
}

// ---------------------------------------------------------------------------------------
// Declarations.

// The kind of a declaration's value. The first declaration of an attribute of an unknown
// package was read before the registry learnt its kind; its expression has it.
Value_Kind Declared_Kind(Syntax_Tree& Tree, Tree_Node_Ref Declaration, Tree_Node_Ref Expression) {
  const Value_Kind kind = T::Get_Value_Kind(Declaration, Tree);
  if (kind != Value_Kind::UNDEFINED) return kind;
  return T::Get_Value_Kind(Expression, Tree);
}

// A variable without a type declaration accepts any value. Otherwise the value has to match one of
// the type's literals exactly, letter case included, since the comparison is between interned
// names.
bool Is_Type_Value(Syntax_Tree& Tree, Tree_Node_Ref Variable, Name_Ref Value) {
  const Tree_Node_Ref string_type = T::Get_Type_Decl(Variable, Tree);
  if (string_type == No_Tree_Node) return true;
  for (Tree_Node_Ref l = T::Get_Literal_List(string_type, Tree); l != No_Tree_Node;
       l = T::Get_Next_Literal(l, Tree)) {
    if (T::Get_Text(l, Tree) == Value) return true;
  }
  return false;
}

// Reports and returns; it does not block the declaration. Evaluate_Declaration stores the value
// afterwards even when a message was given, so later references still find the variable.
void Check_Typed_Value(Project_Ref Project, Project_Tables& Tables, Syntax_Tree& Tree,
                       Tree_Node_Ref Variable, const Project_Value& Value) {
  const Name_Ref name = T::Get_Node_Name(Variable, Tree);
  const Text_Position location = T::Get_Location(Variable, Tree);
  // A missing or blank value gets this message alone and is not compared with the literals of the
  // type.
  if (Value.Value == Namet::Null_Name_Ref || Value.Value == Prj::Blank_Name()) {
    Report_Or_Post("no value defined for %", location, name, Namet::Null_Name_Ref,
                   "no value defined for " + Namet::Text_Of(name), Project, Tables);
  } else if (!Is_Type_Value(Tree, Variable, Value.Value)) {
    Report_Or_Post("value { is illegal for typed string %", location, Value.Value, name,
                   "value " + Quoted_Text(Value.Value) + " is illegal for typed string " +
                       Quoted_Text(name),
                   Project, Tables);
  }
}

// The array Name of the lists of (Project, Pkg), linked at the head of its arrays when it
// is new.
Array_Ref Obtain_Array(Project_Tables& Tables, Project_Ref Project, Package_Ref Pkg,
                       Name_Ref Name) {
  // The key uses the maker of the lists while Decl_Of uses Pkg itself. These match during
  // evaluation, because declarations are not evaluated into a package that shares another's lists.
  const std::uint64_t key = Pair_Key(Owner_Of(Project, Pkg), Name);
  const Array_Ref known = Index.Arrays.Get(key);
  if (known != No_Array) return known;
  Array_Ref& head = Decl_Of(Tables, Project, Pkg).Arrays;
  // The entry takes the old head as its next link before the head moves to it. It starts with no
  // items, which Copy_Whole_Array and Store_Element then fill.
  Tables.Array_Table.Append(Array_Entry{Name, No_Array_Item, head});
  const Array_Ref added = Tables.Array_Table.Last();
  Decl_Of(Tables, Project, Pkg).Arrays = added;
  Index.Arrays.Set(key, added);
  return added;
}

void Store_Element(Project_Tables& Tables, Project_Ref Project, Package_Ref Pkg,
                   Syntax_Tree& Tree, Tree_Node_Ref Declaration, const Project_Value& Value) {
  const bool ignores_case = T::Get_Index_Ignores_Case(Declaration, Tree);
  Name_Ref index = T::Get_Array_Index(Declaration, Tree);
  if (ignores_case) index = Lower_Cased(index);
  const std::int32_t source_index = T::Get_Unit_Index(Declaration, Tree);
  const Array_Ref array =
      Obtain_Array(Tables, Project, Pkg, T::Get_Node_Name(Declaration, Tree));
  // Elements differ by their index name and by the source index after "at": "m.ada" at 1
  // and at 2 are two elements.
  const Item_Key key{array, index, source_index};
  // A repeated declaration of an element replaces its value and keeps its place in the list, so an
  // array holds at most one element for each key.
  const Array_Item_Ref known = Index.Items.Get(key);
  if (known != No_Array_Item) {
    Tables.Array_Item_Table[known].Value = Value;
    return;
  }
  // New elements go to the front, so the list is in reverse order of declaration. The third field
  // is true when the index name was kept as written and false when it was lowered.
  Tables.Array_Item_Table.Append(
      Array_Item{index, source_index, !ignores_case, Value, Tables.Array_Table[array].First_Item});
  Tables.Array_Table[array].First_Item = Tables.Array_Item_Table.Last();
  Index.Items.Set(key, Tables.Array_Item_Table.Last());
}

void Store_Attribute(Project_Tables& Tables, Project_Ref Project, Package_Ref Pkg, Name_Ref Name,
                     const Project_Value& Value) {
  const Variable_Ref entry = Attribute_Entry(Owner_Of(Project, Pkg), Name);
  if (entry == No_Variable) throw Types::Assert_Failure("illegal attribute declaration");
  Tables.Variable_Table[entry].Value = Value;
}

void Store_Variable(Project_Tables& Tables, Project_Ref Project, Package_Ref Pkg, Name_Ref Name,
                    const Project_Value& Value) {
  const std::uint64_t key = Pair_Key(Owner_Of(Project, Pkg), Name);
  const Variable_Ref entry = Index.Variables.Get(key);
  // A second assignment, for instance in a branch of a case construction, changes the value in
  // place. Items evaluated after it see the new value, and results computed before it keep the old
  // one.
  if (entry != No_Variable) {
    Tables.Variable_Table[entry].Value = Value;
    return;
  }
  Index.Variables.Set(
      key, Link_Entry(Tables, Decl_Of(Tables, Project, Pkg).Variables, Name, Value));
}

// Computes the value completely before storing it. A variable that refers to itself therefore
// reads its earlier value: with X holding "a", assigning X & "b" leaves "ab" in X.
void Evaluate_Declaration(Project_Ref Project, Project_Tables& Tables,
                          Tree_Node_Ref From_Project_Node, Syntax_Tree& Tree, Package_Ref Pkg,
                          Tree_Node_Ref Declaration) {
  const Tree_Node_Ref expression = T::Get_Value_Expr(Declaration, Tree);
  if (expression == No_Tree_Node) return;
  const Value_Kind kind = Declared_Kind(Tree, Declaration, expression);
  // Neither the declaration nor its expression has a kind, so there is no way to tell a string
  // from a list, and nothing is stored.
  if (kind == Value_Kind::UNDEFINED) return;
  const Project_Value value =
      Evaluate_Expression(Project, Tables, From_Project_Node, Tree, Pkg,
                          T::Get_Term_List(expression, Tree), kind);
  const Name_Ref name = T::Get_Node_Name(Declaration, Tree);
  switch (T::Get_Node_Kind(Declaration, Tree)) {
    case Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION:
      Check_Typed_Value(Project, Tables, Tree, Declaration, value);
      Store_Variable(Tables, Project, Pkg, name, value);
      return;
    case Tree_Node_Kind::N_VARIABLE_DECLARATION:
      Store_Variable(Tables, Project, Pkg, name, value);
      return;
    default:
      // An array index is what separates an element of an associative array from a plain
      // attribute. The two live in different lists and different maps.
      if (T::Get_Array_Index(Declaration, Tree) != Namet::Null_Name_Ref) {
        Store_Element(Tables, Project, Pkg, Tree, Declaration, value);
      } else {
        Store_Attribute(Tables, Project, Pkg, name, value);
      }
      return;
  }
}

// The project whose array a whole-array copy takes; none (after a message) while it is
// still pending.
Project_Ref Copy_Source_Project(Project_Ref Project, Project_Tables& Tables, Syntax_Tree& Tree,
                                Tree_Node_Ref Declaration) {
  const Tree_Node_Ref named = T::Get_Copy_Project(Declaration, Tree);
  // The lookup covers every project evaluated so far, by name, and not just the imports and the
  // extended project as Find_Related_Project does.
  const Project_Ref source =
      named == No_Tree_Node ? No_Project
                            : Processed_Projects.Get(T::Get_Node_Name(named, Tree));
  if (source == No_Project) throw Types::Assert_Failure("original project not found");
  if (Is_Pending(source)) {
    Report_Not_Yet_Evaluated(source, T::Get_Location(Declaration, Tree), Project, Tables);
    return No_Project;
  }
  return source;
}

// Replaces the contents of one associative array with those of the same-named array in another
// project or package. Items already in the destination are overwritten in order, extra source
// items are appended, and surplus destination items drop out of the list.
void Copy_Whole_Array(Project_Ref Project, Project_Tables& Tables, Syntax_Tree& Tree,
                      Package_Ref Pkg, Tree_Node_Ref Declaration) {
  const Name_Ref name = T::Get_Node_Name(Declaration, Tree);
  // Done before the source is examined, so the destination array exists even when the copy fails.
  // It is then empty if it was new, and otherwise keeps its former items.
  const Array_Ref destination = Obtain_Array(Tables, Project, Pkg, name);
  const Project_Ref source = Copy_Source_Project(Project, Tables, Tree, Declaration);
  if (source == No_Project) return;

  Package_Ref source_package = No_Package;
  const Tree_Node_Ref named_package = T::Get_Copy_Package(Declaration, Tree);
  if (named_package != No_Tree_Node) {
    source_package = Package_Of_Project(source, Tables, T::Get_Node_Name(named_package, Tree));
    if (source_package == No_Package) throw Types::Assert_Failure("original package not found");
  }
  // Owner_Of leads from a renamed or inherited source package to the package whose arrays are
  // indexed, so those arrays are found too.
  const Array_Ref source_array = Index.Arrays.Get(Pair_Key(Owner_Of(source, source_package), name));
  const Array_Item_Ref first_source =
      source_array == No_Array ? No_Array_Item : Tables.Array_Table[source_array].First_Item;
  if (first_source == No_Array_Item) {
    Report_Or_Post("associative array value cannot be found", T::Get_Location(Declaration, Tree),
                   Namet::Null_Name_Ref, Namet::Null_Name_Ref,
                   "associative array value cannot be found", Project, Tables);
    return;
  }

  // The destination's items are reused in order; their old keys go, the copies' come.
  for (Array_Item_Ref d = Tables.Array_Table[destination].First_Item; d != No_Array_Item;
       d = Tables.Array_Item_Table[d].Next) {
    const Array_Item& item = Tables.Array_Item_Table[d];
    // All old keys have to go before the first new one is set. If both arrays have an element
    // "main", forgetting it later would remove the key of the fresh copy.
    Index.Items.Forget(Item_Key{destination, item.Index_Name, item.Index});
  }
  Array_Item_Ref reuse = Tables.Array_Table[destination].First_Item;
  Array_Item_Ref previous = No_Array_Item;
  for (Array_Item_Ref s = first_source; s != No_Array_Item; s = Tables.Array_Item_Table[s].Next) {
    // Taken by value because the append below may move the table that holds the source item.
    Array_Item copy = Tables.Array_Item_Table[s];
    // The copied value now belongs to the project that asked for the copy, while the source item
    // keeps its own project.
    copy.Value.Project = Project;
    // The link is set again when the next item is placed. Cutting it here ends the list at the
    // last copy: with destination items x, y, z and source items a, b, slots x and y are reused
    // and z is no longer linked.
    copy.Next = No_Array_Item;
    Array_Item_Ref target = reuse;
    if (target != No_Array_Item) {
      // The next slot has to be read before the copy overwrites this one together with its link.
      reuse = Tables.Array_Item_Table[target].Next;
      Tables.Array_Item_Table[target] = copy;
    } else {
      Tables.Array_Item_Table.Append(copy);
      target = Tables.Array_Item_Table.Last();
    }
    if (previous == No_Array_Item) {
      Tables.Array_Table[destination].First_Item = target;
    } else {
      Tables.Array_Item_Table[previous].Next = target;
    }
    Index.Items.Set(Item_Key{destination, copy.Index_Name, copy.Index}, target);
    previous = target;
  }
}

// The value of the variable that a case construction selects on.
Name_Ref Case_Value(Project_Ref Project, Project_Tables& Tables, Tree_Node_Ref From_Project_Node,
                    Syntax_Tree& Tree, Package_Ref Pkg, Tree_Node_Ref Selector,
                    bool& Available) {
  // Stays false when the selector lies in a pending project. The caller needs this separate flag,
  // as a null name alone could not be told from a variable whose value is null.
  Available = false;
  const Project_Ref target = Referenced_Project(Project, Tables, From_Project_Node, Tree, Selector);
  if (target == No_Project) return Namet::Null_Name_Ref;
  const Package_Ref package = Referenced_Package(target, Tables, Tree, Selector, Pkg, true);
  const Name_Ref name = T::Get_Node_Name(Selector, Tree);
  Variable_Ref entry = No_Variable;
  if (package != No_Package) {
    entry = Index.Variables.Get(Pair_Key(Owner_Of(target, package), name));
  }
  // The project level is tried only if the selector names no package. A selector that does name
  // one must be found there, or evaluation ends with the program error.
  if (entry == No_Variable && T::Get_Referenced_Package(Selector, Tree) == No_Tree_Node) {
    entry = Index.Variables.Get(Pair_Key(Owner_Of(target, No_Package), name));
  }
  if (entry == No_Variable) Program_Error_After("variable \"" + Namet::Text_Of(name) + "\" not found");
  const Project_Value& value = Tables.Variable_Table[entry].Value;
  // Choices are single strings, so a list or an undefined value cannot be compared with them.
  if (value.Kind != Value_Kind::SINGLE) {
    Program_Error_After("variable\"" + Namet::Text_Of(name) + "\" is not a single string variable");
  }
  Available = true;
  return value.Value;
}

void Evaluate_Case(Project_Ref Project, Project_Tables& Tables, Tree_Node_Ref From_Project_Node,
                   Syntax_Tree& Tree, Package_Ref Pkg, Tree_Node_Ref Construction) {
  bool available = false;
  const Name_Ref value = Case_Value(Project, Tables, From_Project_Node, Tree, Pkg,
                                    T::Get_Case_Selector(Construction, Tree), available);
  // Without a value no branch is evaluated, not even one that accepts everything, because choosing
  // one would be a guess.
  if (!available) return;
  for (Tree_Node_Ref item = T::Get_When_List(Construction, Tree); item != No_Tree_Node;
       item = T::Get_Next_When(item, Tree)) {
    const Tree_Node_Ref first_choice = T::Get_Choice_List(item, Tree);
    // A branch without choices matches any value. Since the first match ends the search, such a
    // branch hides those after it.
    bool selected = first_choice == No_Tree_Node;
    for (Tree_Node_Ref c = first_choice; c != No_Tree_Node && !selected;
         c = T::Get_Next_Literal(c, Tree)) {
      // Exact comparison of interned names, so the letter case of the choice matters.
      selected = T::Get_Text(c, Tree) == value;
    }
    if (selected) {
      // The branch's items go into the same project and package as the construction itself; a case
      // opens no scope of its own.
      Evaluate_Items(Project, Tables, From_Project_Node, Tree, Pkg, T::Get_Item_List(item, Tree));
      return;
    }
  }
}

void Evaluate_Package(Project_Ref Project, Project_Tables& Tables, Tree_Node_Ref From_Project_Node,
                      Syntax_Tree& Tree, Package_Ref Pkg, Tree_Node_Ref Declaration) {
  // A package that the registry does not know is evaluated as well, although nothing reads
  // it: the reader lets other declarations refer to it (renamings, variables, attributes
  // and case selectors), and those references need its values.
  const Name_Ref name = T::Get_Node_Name(Declaration, Tree);
  // The new package starts with empty lists and no next link. It joins the chain below, in a
  // separate step.
  Tables.Package_Table.Append(Package_Entry{name, Declaration_Lists{}, No_Package});
  const Package_Ref added = Tables.Package_Table.Last();
  // Fetched after the append, because with a given Pkg this head lies in the package table, which
  // has just grown.
  Package_Ref& head = Decl_Of(Tables, Project, Pkg).Packages;
  Tables.Package_Table[added].Next = head;
  Decl_Of(Tables, Project, Pkg).Packages = added;

  const Tree_Node_Ref renamed_node = T::Get_Renamed_From(Declaration, Tree);
  if (renamed_node != No_Tree_Node) {
    const Project_Ref renamed =
        Find_Related_Project(Project, Tables, T::Get_Node_Name(renamed_node, Tree));
    if (!Is_Pending(renamed)) {
      // A renaming has to use the name of the original package, so the same name is searched in
      // the other project.
      const Package_Ref original = Package_Of_Project(renamed, Tables, name);
      // Copies the heads of the lists, so both packages lead to the same entries. That is sound
      // because the other project's declarations are complete by now: a project's items are
      // evaluated without starting another project.
      Tables.Package_Table[added].Decl = Tables.Package_Table[original].Decl;
      // Owner_Of gives the negated maker, so the sign is turned back. Going through it also
      // resolves a renaming of a package that shares its lists already.
      Index.Shared_Lists.Set(static_cast<std::uint64_t>(added), -Owner_Of(renamed, original));
      return;
    }
    Report_Not_Yet_Evaluated(renamed, T::Get_Location(Declaration, Tree), Project, Tables);
  }
  const Prj::Attr::Package_Def_Ref registered = T::Get_Registry_Package(Declaration, Tree);
  // The first test keeps the registry from being indexed with No_Package_Def.
  const bool unlisted = registered != Prj::Attr::No_Package_Def &&
                        !Prj::Attr::Packages[registered].Listed;
  // Also reached by a renaming whose project is still pending. Such a package gets default
  // attributes, so references to them find something, but its items are not evaluated.
  Add_Defaults_To(Project, added, Tables, Prj::Attr::Get_Attribute_List(registered), unlisted);
  if (renamed_node == No_Tree_Node) {
    Evaluate_Items(Project, Tables, From_Project_Node, Tree, added, T::Get_Item_List(Declaration, Tree));
  }
}

// ---------------------------------------------------------------------------------------
// Projects.

bool Begins_Virtual(std::string_view Name) {
  return Name.size() >= 3 && Name.starts_with("v$");
}

// The project's name as written at Location in its file, as many characters as Name has.
Name_Ref Name_As_Written(Name_Ref Name, Text_Position Location) {
  const Sinput::Source_Index file = Sinput::File_At(Location);
  const std::int32_t length = Namet::Name_Length(Name);
  // The last character read is at Location + length - 1: four characters from position 10 need
  // positions 10 to 13. If the file ends earlier or there is no file, the stored name serves
  // instead.
  if (file == Sinput::No_Source ||
      Location + length - 1 > Sinput::Last_Position_Of(file)) {
    return Name;
  }
  const Sinput::Source_Text text = Sinput::Text_Of(file);
  std::string written;
  for (std::int32_t i = 0; i < length; ++i) written += text[Location + i];
  // Interns a new name only if the spelling in the file differs, for example in letter case.
  return written == Namet::Text_Of(Name) ? Name : Namet::Intern(written);
}

Name_Ref Folded(Name_Ref Name) {
  if (Name == Namet::Null_Name_Ref) return Name;
  // One buffer for every project's paths, which the next path most often fits.
  static std::string text;
  text.assign(Namet::Text_View(Name));
  Osint::Fold_File_Name_Case(text);
  // Most paths are folded already; they keep their name without another lookup, and the
  // folded copy is checked against the table's own text rather than a second copy.
  return text == Namet::Text_View(Name) ? Name : Namet::Intern(text);
}

Project_Record New_Record(const Project_Tables& Tables, Tree_Node_Ref Node, Syntax_Tree& Tree,
                          Project_Ref Extended_By) {
  Project_Record record = Blank_Project_For(Tables);
  record.Name = T::Get_Node_Name(Node, Tree);
  record.Location = T::Get_Location(Node, Tree);
  if (Begins_Virtual(Namet::Text_View(record.Name))) {
    record.Virtual = true;
    record.Display_Name = record.Name;
  } else if (record.Location != Sinput::No_Location) {
    record.Display_Name = Name_As_Written(record.Name, record.Location);
  } else {
    record.Display_Name = record.Name;
  }
  record.Path = T::Get_File_Path(Node, Tree);
  record.Canonical_Path = Folded(record.Path);
  record.Display_Directory = T::Get_Project_Dir(Node, Tree);
  record.Directory = Folded(record.Display_Directory);
  record.Extended_By = Extended_By;
  return record;
}

void Evaluate_Imports(Project_Tables& Tables, Project_Ref Project, Tree_Node_Ref Node,
                      Syntax_Tree& Tree) {
  Project_Link_Ref tail = No_Project_Link;
  for (Tree_Node_Ref with = T::Get_With_List(Node, Tree); with != No_Tree_Node;
       with = T::Get_Next_With(with, Tree)) {
    // Imports are evaluated with no extending project. A project met before is returned as it
    // stands, which in a cycle of limited with clauses can be one that is still pending.
    const Project_Ref imported =
        Evaluate_Project(Tables, T::Get_Referenced_Project(with, Tree), Tree, No_Project);
    if (imported == No_Project) continue;
    // The first importer to finish this step is kept, and later importers leave it unchanged.
    if (Tables.Project_Table[imported].First_Importer == No_Project) {
      Tables.Project_Table[imported].First_Importer = Project;
    }
    // The recursive call may have added links for other projects in the meantime, so links of one
    // project need not be neighbours in the table. The tail reference is what connects them, in
    // the order of the with clauses.
    Tables.Project_Link_Table.Append(Project_Link{imported, No_Project_Link});
    const Project_Link_Ref link = Tables.Project_Link_Table.Last();
    if (tail == No_Project_Link) {
      Tables.Project_Table[Project].Imported_Projects = link;
    } else {
      Tables.Project_Link_Table[tail].Next = link;
    }
    tail = link;
  }
}

// Gives Project each package of Extended that it does not declare itself. It has to run after the
// project's own items: run earlier, an inherited package would stand beside a declared one of the
// same name, and declarations could reach shared lists.
void Inherit_Packages(Project_Tables& Tables, Project_Ref Project, Project_Ref Extended) {
  for (Package_Ref p = Tables.Project_Table[Extended].Decl.Packages; p != No_Package;
       p = Tables.Package_Table[p].Next) {
    const Name_Ref name = Tables.Package_Table[p].Name;
    bool present = false;
    for (Package_Ref own = Tables.Project_Table[Project].Decl.Packages; own != No_Package && !present;
         own = Tables.Package_Table[own].Next) {
      present = Tables.Package_Table[own].Name == name;
    }
    if (present) continue;
    // The entry shares the lists of the extended project's package and takes the current head as
    // its next link. The record is new, so the two projects' package chains stay separate.
    Tables.Package_Table.Append(Package_Entry{name, Tables.Package_Table[p].Decl,
                                              Tables.Project_Table[Project].Decl.Packages});
    const Package_Ref added = Tables.Package_Table.Last();
    Tables.Project_Table[Project].Decl.Packages = added;
    // Stores the original maker over several levels. If C extends B and B extends A, a package 2
    // made in A is recorded as 2 for B's entry and again for C's.
    Index.Shared_Lists.Set(static_cast<std::uint64_t>(added), -Owner_Of(Extended, p));
  }
}

void Inherit_Languages(Project_Tables& Tables, Project_Ref Project, Project_Ref Extended) {
  const Name_Ref languages = Snames::Name_Languages;
  const Variable_Ref inherited = Attribute_Entry(Extended, languages);
  if (inherited == No_Variable || Tables.Variable_Table[inherited].Value.Default) return;
  const Project_Value value = Tables.Variable_Table[inherited].Value;
  const Variable_Ref own = Attribute_Entry(Project, languages);
  if (own == No_Variable) {
    Add_Attribute_Entry(Tables, Tables.Project_Table[Project].Decl.Attributes,
                        Owner_Of(Project, No_Package), languages, value);
  } else if (Tables.Variable_Table[own].Value.Default) {
    Tables.Variable_Table[own].Value = value;
  }
}

// The object directory of the root becomes that of every virtual project, which a root
// declared with EXTENDS ALL brought about.
void Share_Root_Object_Dir(Project_Tables& Tables, Project_Ref Root) {
  // No evaluation step in this file sets Object_Dir, so Evaluate_Tree calls this after
  // Check_Projects.
  const Name_Ref object_dir = Tables.Project_Table[Root].Object_Dir;
  for (Project_Ref p = 1; p <= Tables.Project_Table.Last(); ++p) {
    if (Tables.Project_Table[p].Virtual) Tables.Project_Table[p].Object_Dir = object_dir;
  }
}

// Whether a non-Ada source of Extending and one of Extended have the same object file.
// In one object directory the extended project's compile would then overwrite the object
// of the source that replaces it, and the archive, which takes only the replacing one,
// would get the replaced code.
bool Objects_Collide(const Project_Tables& Tables, Project_Ref Extending, Project_Ref Extended) {
  std::unordered_set<Name_Ref> objects;
  for (Foreign_Source_Ref s = Tables.Project_Table[Extending].First_Foreign_Source;
       s != No_Foreign_Source; s = Tables.Foreign_Source_Table[s].Next) {
    objects.insert(Tables.Foreign_Source_Table[s].Object_Name);
  }
  for (Foreign_Source_Ref s = Tables.Project_Table[Extended].First_Foreign_Source;
       s != No_Foreign_Source; s = Tables.Foreign_Source_Table[s].Next) {
    if (objects.contains(Tables.Foreign_Source_Table[s].Object_Name)) return true;
  }
  return false;
}

// An extending project cannot share the object directory of a project that it extends
// when it has Ada sources, or when one of its other sources has the object file of one of
// that project's.
void Check_Shared_Object_Dirs(Project_Tables& Tables) {
  for (Project_Ref p = 1; p <= Tables.Project_Table.Last(); ++p) {
    const Name_Ref object_dir = Tables.Project_Table[p].Object_Dir;
    for (Project_Ref q = Tables.Project_Table[p].Extended_By; q != No_Project;
         q = Tables.Project_Table[q].Extended_By) {
      const Project_Record& extending = Tables.Project_Table[q];
      if (extending.Object_Dir != object_dir) continue;
      if (!extending.Ada_Sources_Present && !Objects_Collide(Tables, q, p)) continue;
      const Name_Ref extended_name = Tables.Project_Table[p].Display_Name;
      if (extending.Virtual) {
        Report_Or_Post("project { cannot be extended by a virtual project with the same object "
                       "directory",
                       extending.Location, extended_name, Namet::Null_Name_Ref,
                       "project " + Quoted_Text(extended_name) +
                           " cannot be extended by a virtual project with the same object "
                           "directory",
                       q, Tables);
      } else {
        const Text_Position location = extending.Location;
        const Name_Ref extending_name = extending.Display_Name;
        Report_Or_Post("project { cannot extend project {", location, extending_name,
                       extended_name,
                       "project " + Quoted_Text(extending_name) + " cannot extend project " +
                           Quoted_Text(extended_name),
                       q, Tables);
        Report_Or_Post("\\they share the same object directory", location, Namet::Null_Name_Ref,
                       Namet::Null_Name_Ref, "they share the same object directory", q, Tables);
      }
    }
  }
}

// Whether one of A and B extends the other, directly or through further extensions.
bool In_One_Extension_Chain(const Project_Tables& Tables, Project_Ref A, Project_Ref B) {
  for (const auto& [from, to] : {std::pair{A, B}, std::pair{B, A}}) {
    for (Project_Ref q = Tables.Project_Table[from].Extended_By; q != No_Project;
         q = Tables.Project_Table[q].Extended_By) {
      if (q == to) return true;
    }
  }
  return false;
}

// Two projects whose object directory is one folder, each with a non-Ada source of its
// own that compiles to the same object file: each compile overwrites the other's object,
// so one of the sources never reaches the program, and each run compiles both again.
// Reported once for each object file, at the later project. The same source file in both
// projects gives the same object and is no clash; a project that replaces a source of the
// project that it extends is judged with the object directories above.
void Check_Shared_Object_Files(Project_Tables& Tables) {
  // Only a path that a source found entered already can be shared: most often there is
  // none, and the sources need no walk.
  const std::vector<Name_Ref>& named_before = Nmsc::Object_Paths_Named_Before();
  if (named_before.empty()) return;
  // The first source of each such path and its project.
  struct First_Source {
    Foreign_Source_Ref Source = No_Foreign_Source;
    Project_Ref Project = No_Project;
  };
  std::unordered_map<Name_Ref, First_Source> first_by_path;
  for (const Name_Ref path : named_before) first_by_path.try_emplace(path);
  std::unordered_set<Name_Ref> reported;
  for (Project_Ref p = 1; p <= Tables.Project_Table.Last(); ++p) {
    const Project_Record& project = Tables.Project_Table[p];
    if (project.Virtual || project.Object_Dir == Namet::Null_Name_Ref) continue;
    for (Foreign_Source_Ref s = project.First_Foreign_Source; s != No_Foreign_Source;
         s = Tables.Foreign_Source_Table[s].Next) {
      const Foreign_Source& source = Tables.Foreign_Source_Table[s];
      const auto candidate = first_by_path.find(source.Object_Path);
      if (candidate == first_by_path.end()) continue;
      First_Source& first = candidate->second;
      if (first.Source == No_Foreign_Source) {
        first = First_Source{s, p};
        continue;
      }
      const Foreign_Source& other = Tables.Foreign_Source_Table[first.Source];
      const Project_Ref other_project = first.Project;
      if (other_project == p || other.Path == source.Path ||
          In_One_Extension_Chain(Tables, p, other_project) ||
          !reported.insert(source.Object_Path).second) {
        continue;
      }
      if (Report_Procedure != nullptr) {
        Report_Procedure(Quoted_Text(source.Path) + " and " + Quoted_Text(other.Path) +
                             " have the same object file " + Quoted_Text(source.Object_Path),
                         p, Tables);
      } else {
        Err_Vars::Set_Pending_Names(source.Path, other.Path, source.Object_Path);
        Errutil::Post_Message("{ and { have the same object file {", project.Location);
      }
    }
  }
}

}  // namespace

// ---------------------------------------------------------------------------------------
// The operations.

Evaluation_Result Evaluate_Tree(Project_Tables& Tables, Tree_Node_Ref Root, Syntax_Tree& Tree,
                                Nmsc::Error_Procedure Report, bool Option) {
  Report_Procedure = Report;
  Tables.Project_Table.Set_Last(0);
  Processed_Projects.Reset();
  Pending.clear();
  Index.Clear();
  Nmsc::Forget_Object_Paths_Named_Before();
  // The variable table takes besides the declared entries, which the nodes bound, the
  // defaults of every project: a tree of small projects has more of those than nodes, and
  // its last growth would copy the whole table. Room that stays unused is never touched.
  const std::size_t projects = Tree.Parsed_Projects.Entered();
  Tables.Variable_Table.Reserve_Room(static_cast<std::int32_t>(std::min<std::size_t>(
      static_cast<std::size_t>(Tree.Last) + projects * Project_Default_Count(), INT32_MAX)));
  // A project record is large and moves with all it holds: room for each project parsed
  // spares the records their moves as the table grows.
  Tables.Project_Table.Reserve_Room(
      static_cast<std::int32_t>(std::min<std::size_t>(projects, INT32_MAX)));

  Evaluation_Result result;
  result.Project = Evaluate_Project(Tables, Root, Tree, No_Project);
  if (result.Project != No_Project) {
    for (Project_Ref p = 1; p <= Tables.Project_Table.Last(); ++p) {
      Tables.Project_Table[p].Checked = false;
    }
    Check_Projects(result.Project, Tables, Option);
    if (T::Get_Extends_All(Root, Tree)) Share_Root_Object_Dir(Tables, result.Project);
    Check_Shared_Object_Dirs(Tables);
    Check_Shared_Object_Files(Tables);
  }
  result.Success = Erroutc::Error_Total == 0;
  return result;
}

// Returns the record of the project at Node and evaluates it on the first visit only. Imports come
// first, then the extended project, then the project's own items, and inheritance last, because
// each step reads what the earlier ones stored. Node may be absent, which gives No_Project.
Project_Ref Evaluate_Project(Project_Tables& Tables, Tree_Node_Ref Node, Syntax_Tree& Tree,
                             Project_Ref Extended_By) {
  if (Node == No_Tree_Node) return No_Project;
  const Project_Ref known = Processed_Projects.Get(T::Get_Node_Name(Node, Tree));
  if (known != No_Project) return known;

  // The record is in the store from the moment it has its index, so that a project that
  // reaches this one through a limited with clause before its declarations are evaluated
  // finds a record (and is told that its values are not there yet).
  Tables.Project_Table.Append(New_Record(Tables, Node, Tree, Extended_By));
  const Project_Ref project = Tables.Project_Table.Last();
  // Registered before the recursion below. In a cycle, the inner visit finds this record and
  // returns, instead of descending again without end.
  Processed_Projects.Set(Tables.Project_Table[project].Name, project);
  Set_Pending(project, true);
  // Set before the imports too, so the record has its default attributes even while it is pending.
  Add_Defaults_To(project, No_Package, Tables, Prj::Attr::Project_Level_Attributes, false);

  Evaluate_Imports(Tables, project, Node, Tree);
  const Tree_Node_Ref declaration = T::Get_Project_Decl(Node, Tree);
  const Tree_Node_Ref extended_node =
      declaration == No_Tree_Node ? No_Tree_Node : T::Get_Extended_Project(declaration, Tree);
  const Project_Ref extended = Evaluate_Project(Tables, extended_node, Tree, project);
  // Needed before the items are evaluated, since Find_Related_Project looks here first. The call
  // above can grow the project table, so the record is indexed afresh afterwards.
  Tables.Project_Table[project].Extends = extended;
  // Cleared before the items so that they can refer to their own project. No other project can see
  // them half done, because evaluating items does not start the evaluation of a project.
  Set_Pending(project, false);

  if (declaration != No_Tree_Node) {
    Evaluate_Items(project, Tables, Node, Tree, No_Package, T::Get_Item_List(declaration, Tree));
  }
  // Coming last lets the project's own packages and languages take precedence over inherited ones.
  if (extended != No_Project) {
    Inherit_Packages(Tables, project, extended);
    Inherit_Languages(Tables, project, extended);
  }
  return project;
}

// Works through a chain of declarations in source order, so an item sees the values stored by
// earlier ones. It serves projects, packages and case branches alike; for a project's own level
// Pkg is No_Package.
void Evaluate_Items(Project_Ref Project, Project_Tables& Tables, Tree_Node_Ref From_Project_Node,
                    Syntax_Tree& Tree, Package_Ref Pkg, Tree_Node_Ref First_Item) {
  for (Tree_Node_Ref item = First_Item; item != No_Tree_Node; item = T::Get_Next_Item(item, Tree)) {
    const Tree_Node_Ref content = T::Get_Item_Content(item, Tree);
    if (content == No_Tree_Node) continue;
    const Tree_Node_Kind kind = T::Get_Node_Kind(content, Tree);
    switch (kind) {
      case Tree_Node_Kind::N_PACKAGE_DECLARATION:
        Evaluate_Package(Project, Tables, From_Project_Node, Tree, Pkg, content);
        break;
      // A type has no value to store. Check_Typed_Value reaches its literals through the
      // variable's declaration in the tree.
      case Tree_Node_Kind::N_STRING_TYPE_DECLARATION:
        break;
      case Tree_Node_Kind::N_ATTRIBUTE_DECLARATION:
        // An attribute declaration without an expression is a whole-array copy. With one, it is
        // handled like a variable declaration.
        if (T::Get_Value_Expr(content, Tree) == No_Tree_Node) {
          Copy_Whole_Array(Project, Tables, Tree, Pkg, content);
          break;
        }
        [[fallthrough]];
      case Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION:
      case Tree_Node_Kind::N_VARIABLE_DECLARATION:
        Evaluate_Declaration(Project, Tables, From_Project_Node, Tree, Pkg, content);
        break;
      case Tree_Node_Kind::N_CASE_CONSTRUCTION:
        Evaluate_Case(Project, Tables, From_Project_Node, Tree, Pkg, content);
        break;
      default:
        Program_Error_After("Illegal declarative item: " + std::string(T::Image(kind)));
    }
  }
}

// Kind is what the context asks for, and it steers how terms are joined: "a" & "b" gives the
// string "ab" as SINGLE and two items as LIST. Nothing is stored under a name here, but list items
// are appended to the string item table as they are met.
Project_Value Evaluate_Expression(Project_Ref Project, Project_Tables& Tables,
                                  Tree_Node_Ref From_Project_Node, Syntax_Tree& Tree,
                                  Package_Ref Pkg, Tree_Node_Ref First_Term, Value_Kind Kind) {
  Value_Builder result;
  result.Value.Kind = Kind;
  result.Value.Project = Project;
  result.Value.Default = false;
  result.Value.Location =
      First_Term == No_Tree_Node ? Sinput::No_Location : T::Get_Location(First_Term, Tree);
  for (Tree_Node_Ref term = First_Term; term != No_Tree_Node; term = T::Get_Next_Term(term, Tree)) {
    Add_Term(result, Project, Tables, From_Project_Node, Tree, Pkg, T::Get_Term_Content(term, Tree));
  }
  return result.Value;
}

// Fills lists that the caller passes in and does not touch Index. Lookups made through Index will
// not find these entries, so during an evaluation Add_Defaults_To is the one to use. An undefined
// kind stops it in every case.
void Add_Default_Attributes(Project_Ref Project, Project_Tables& Tables, Declaration_Lists& Decl,
                            Attribute_Def_Ref First) {
  for (Attribute_Def_Ref a = First; a != No_Attribute_Def; a = Prj::Attr::Get_Next_Attribute(a)) {
    if (Prj::Attr::Get_Index_Kind(a) != Attribute_Index_Kind::SINGLE) continue;
    const Value_Kind kind = Prj::Attr::Get_Value_Kind(a);
    if (kind == Value_Kind::UNDEFINED) throw Types::Assert_Failure("attribute with an undefined kind");
    Link_Entry(Tables, Decl.Attributes, Prj::Attr::Get_Attribute_Name(a), Default_Value(Project, kind));
  }
}

// Finds the project meant by Name as seen from Project: the one it extends directly, else an
// import of that name, else an import that extends it at some depth. A name that fits none of
// these is an internal error.
Project_Ref Find_Related_Project(Project_Ref Project, const Project_Tables& Tables, Name_Ref Name) {
  const Project_Record& record = Tables.Project_Table[Project];
  if (record.Extends != No_Project && Tables.Project_Table[record.Extends].Name == Name) {
    return record.Extends;
  }
  Project_Ref remembered = No_Project;
  for (Project_Link_Ref l = record.Imported_Projects; l != No_Project_Link;
       l = Tables.Project_Link_Table[l].Next) {
    const Project_Ref imported = Tables.Project_Link_Table[l].Project;
    if (Tables.Project_Table[imported].Name == Name) return imported;
    for (Project_Ref e = Tables.Project_Table[imported].Extends; e != No_Project;
         e = Tables.Project_Table[e].Extends) {
      if (Tables.Project_Table[e].Name == Name) {
        // The search goes on, because a later import may bear the name itself and then wins. With
        // B extending A, a search for A gives B if B alone is imported, but A if A is imported as
        // well. Among several such extending imports, the last one is returned.
        remembered = imported;
        break;
      }
    }
  }
  if (remembered == No_Project) throw Types::Assert_Failure("project not found");
  return remembered;
}

// Does not return No_Package: a missing package ends in the program error, and that call does not
// return.
Package_Ref Package_Of_Project(Project_Ref Project, const Project_Tables& Tables, Name_Ref Name) {
  for (Package_Ref p = Tables.Project_Table[Project].Decl.Packages; p != No_Package;
       p = Tables.Package_Table[p].Next) {
    if (Tables.Package_Table[p].Name == Name) return p;
  }
  Program_Error_After("package \"" + Namet::Text_Of(Name) + "\" not found");
}

// Joins two strings, treating null and blank as nothing to add, so the other operand comes back
// under its existing name. When both are empty the result is Right, which may be null. Otherwise
// the joined text is interned.
Name_Ref Append_String_Value(Name_Ref Left, Name_Ref Right) {
  const Name_Ref empty = Prj::Blank_Name();
  if (Left == Namet::Null_Name_Ref || Left == empty) return Right;
  if (Right == Namet::Null_Name_Ref || Right == empty) return Left;
  return Namet::Intern(Namet::Text_Of(Left) + Namet::Text_Of(Right));
}

// Visits the extended project and the imports before the project itself, so its check normally
// finds theirs done. In a cycle that cannot hold for all of them: if A imports B and B reaches
// back to A, B is checked first while A is merely marked.
void Check_Projects(Project_Ref Project, Project_Tables& Tables, bool Option) {
  if (Project == No_Project || Tables.Project_Table[Project].Checked) return;
  // Marked before the recursion, not after the check, or a cycle of imports would never end.
  Tables.Project_Table[Project].Checked = true;
  Check_Projects(Tables.Project_Table[Project].Extends, Tables, Option);
  for (Project_Link_Ref l = Tables.Project_Table[Project].Imported_Projects; l != No_Project_Link;
       l = Tables.Project_Link_Table[l].Next) {
    Check_Projects(Tables.Project_Link_Table[l].Project, Tables, Option);
  }
  if (Options::Verbose_Flag) {
    Console_Out::Put_Text_Line("Checking project file \"" +
                               Namet::Text_Of(Tables.Project_Table[Project].Name) + "\"");
  }
  Nmsc::Check_Project(Project, Tables, Report_Procedure, Option);
}

void Initialize() {
  Report_Procedure = nullptr;
  Processed_Projects.Reset();
  Pending.clear();
  Index.Clear();
  Defaults.Clear();
  Nmsc::Forget_Object_Paths_Named_Before();
}

}  // namespace Prj::Proc
