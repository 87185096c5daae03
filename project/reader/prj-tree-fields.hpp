// The fields of the syntax tree's nodes, read and written in place: the accessors that
// prj-tree.hpp declares, each a check of its node's kind and a load or a store, which the
// parser and the evaluation call for every node they build or read. Included by
// prj-tree.hpp; nothing else includes it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <utility>

namespace Prj::Tree {

// The checks of the field accessors: the kinds that each field serves, and the node of a
// present reference of one of them.
namespace Field_Checks {

using K = Tree_Node_Kind;

// The kinds that a field serves, one bit per kind.
using Kind_Set = std::uint32_t;

// Each kind's enumerator value is its bit position, so a kind with value 3 adds 8, and a list of
// the kinds valued 0 and 3 gives 1 | 8 = 9. A value of 32 or more would shift past the set's 32
// bits, which a constexpr initializer refuses to compile.
constexpr Kind_Set Of(std::initializer_list<K> Kinds) {
  Kind_Set set = 0;
  for (K kind : Kinds) set |= Kind_Set{1} << static_cast<unsigned>(kind);
  return set;
}
// The shift binds tighter than the mask, so the kind's bit is brought to position 0 first and then
// isolated. With the set 10 (bits 1 and 3), kind 3 gives 1 and is in, while kind 2 gives 2, whose
// lowest bit is 0, and is out.
constexpr bool In(K Kind, Kind_Set Set) { return (Set >> static_cast<unsigned>(Kind) & 1U) != 0; }

// Sets the lowest Tree_Node_Kind_Count bits: five kinds would give 32 - 1 = 31. This relies on the
// enumerators running from 0 without gaps, and the count must stay below 32, since a shift by the
// full width is not a constant expression.
constexpr Kind_Set Any_Kind = (Kind_Set{1} << Tree_Node_Kind_Count) - 1;

// The sets matter because nodes of different kinds reuse the same slots. Link_1 is the with list
// in an N_PROJECT but the referenced project in an N_WITH_CLAUSE, so without the kind check an
// accessor applied to the wrong node would quietly return an unrelated link.
constexpr Kind_Set Project_Kind = Of({K::N_PROJECT});
constexpr Kind_Set With_Kind = Of({K::N_WITH_CLAUSE});
constexpr Kind_Set Project_Decl_Kind = Of({K::N_PROJECT_DECLARATION});
constexpr Kind_Set Item_Kind = Of({K::N_DECLARATIVE_ITEM});
constexpr Kind_Set Package_Kind = Of({K::N_PACKAGE_DECLARATION});
constexpr Kind_Set String_Type_Kind = Of({K::N_STRING_TYPE_DECLARATION});
constexpr Kind_Set Literal_Kind = Of({K::N_LITERAL_STRING});
constexpr Kind_Set Attribute_Decl_Kind = Of({K::N_ATTRIBUTE_DECLARATION});
constexpr Kind_Set Expression_Kind = Of({K::N_EXPRESSION});
constexpr Kind_Set Term_Kind = Of({K::N_TERM});
constexpr Kind_Set Literal_List_Kind = Of({K::N_LITERAL_STRING_LIST});
constexpr Kind_Set External_Kind = Of({K::N_EXTERNAL_VALUE});
constexpr Kind_Set Case_Kind = Of({K::N_CASE_CONSTRUCTION});
constexpr Kind_Set Case_Item_Kind = Of({K::N_CASE_ITEM});
constexpr Kind_Set Zones_Kind = Of({K::N_COMMENT_ZONES});
constexpr Kind_Set Comment_Kind = Of({K::N_COMMENT});

constexpr Kind_Set File_Path_Kinds = Of({K::N_PROJECT, K::N_WITH_CLAUSE});
constexpr Kind_Set Var_List_Kinds = Of({K::N_PROJECT, K::N_PACKAGE_DECLARATION});
constexpr Kind_Set Extends_All_Kinds = Of({K::N_PROJECT, K::N_WITH_CLAUSE});
// N_PROJECT and the two attribute kinds also keep a name in the Text slot, but with another
// meaning (extends clause path, array index). They are left out here, so that Get_Text fails on
// them instead of returning that name.
constexpr Kind_Set Text_Kinds = Of({K::N_WITH_CLAUSE, K::N_LITERAL_STRING, K::N_COMMENT});
constexpr Kind_Set Referenced_Project_Kinds =
    Of({K::N_WITH_CLAUSE, K::N_VARIABLE_REFERENCE, K::N_ATTRIBUTE_REFERENCE});
// These three kinds do not hold the list in the same slot, so a kind added here also needs its
// slot chosen in both Get_Item_List and Set_Item_List.
constexpr Kind_Set Item_List_Kinds =
    Of({K::N_PROJECT_DECLARATION, K::N_PACKAGE_DECLARATION, K::N_CASE_ITEM});
// External values and string lists are not in this set. Asking such a node for its value kind
// fails the check, so the kind has to be taken from the term or expression that holds it.
constexpr Kind_Set Value_Kind_Kinds =
    Of({K::N_PACKAGE_DECLARATION, K::N_LITERAL_STRING, K::N_ATTRIBUTE_DECLARATION,
        K::N_TYPED_VARIABLE_DECLARATION, K::N_VARIABLE_DECLARATION, K::N_EXPRESSION, K::N_TERM,
        K::N_VARIABLE_REFERENCE, K::N_ATTRIBUTE_REFERENCE});
constexpr Kind_Set Unit_Index_Kinds = Of({K::N_LITERAL_STRING, K::N_ATTRIBUTE_DECLARATION});
constexpr Kind_Set Array_Index_Kinds = Of({K::N_ATTRIBUTE_DECLARATION, K::N_ATTRIBUTE_REFERENCE});
constexpr Kind_Set Value_Expr_Kinds =
    Of({K::N_ATTRIBUTE_DECLARATION, K::N_TYPED_VARIABLE_DECLARATION, K::N_VARIABLE_DECLARATION});
constexpr Kind_Set Ignores_Case_Kinds = Of({K::N_ATTRIBUTE_DECLARATION, K::N_ATTRIBUTE_REFERENCE});
// The type is in Link_2 of the declaration but in Link_3 of the reference, so the accessors for
// this set must look at the node's kind before they pick a link.
constexpr Kind_Set Type_Decl_Kinds = Of({K::N_TYPED_VARIABLE_DECLARATION, K::N_VARIABLE_REFERENCE});
constexpr Kind_Set Next_Var_Kinds =
    Of({K::N_TYPED_VARIABLE_DECLARATION, K::N_VARIABLE_DECLARATION});
constexpr Kind_Set Referenced_Package_Kinds =
    Of({K::N_VARIABLE_REFERENCE, K::N_ATTRIBUTE_REFERENCE});
// Raises the internal assertion failure of a field accessor applied to a reference
// outside the tree or to a node of another kind.
[[noreturn]] void Fail_Field_Check();

// The node Node of Tree, which must be present and of one of Kinds.
inline const Tree_Node& Checked(Tree_Node_Ref Node, const Syntax_Tree& Tree, Kind_Set Kinds) {
  // One comparison for 1 <= Node <= Last (Last never reaches the largest reference).
  if (static_cast<std::uint32_t>(Node) - 1U >= static_cast<std::uint32_t>(Tree.Last)) {
    // For the reference 0 the unsigned subtraction wraps to the largest value, which is never
    // below Last, so none fails in the same test as a reference that is too large. With Last = 5,
    // reference 5 gives 4 and passes, and reference 6 gives 5 and fails. In an empty tree every
    // reference fails.
    Fail_Field_Check();
  }
  // References count from 1 and the node table from 0, so reference 1 is Nodes[0]. The subtraction
  // relies on the range test above having excluded 0.
  const Tree_Node& node = Tree.Nodes[static_cast<std::size_t>(Node - 1)];
  // The kind can be tested only after the range test, because it is read from the node itself.
  if (!In(node.Node_Kind, Kinds)) Fail_Field_Check();
  // The result refers to the node inside the tree and is not a copy, which is what lets the
  // setters store through the other overload.
  return node;
}
// std::as_const selects the const overload, which does the checking; without it this function
// would call itself without end. Casting the const away is valid because the caller passed a tree
// that it may modify.
inline Tree_Node& Checked(Tree_Node_Ref Node, Syntax_Tree& Tree, Kind_Set Kinds) {
  return const_cast<Tree_Node&>(Checked(Node, std::as_const(Tree), Kinds));
}

}  // namespace Field_Checks

// The question to ask of a reference that may be none, since the accessors fail on one instead of
// returning a default. It accepts the same range as Checked, 1 to Last, but says nothing about the
// node's kind.
inline bool Is_Present(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Node >= 1 && Node <= Tree.Last;
}

// ---------------------------------------------------------------------------------------
// Accessors of every kind.

inline Tree_Node_Kind Get_Node_Kind(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Any_Kind).Node_Kind;
}
// Only the kind changes; the other fields keep their contents and are read by the new kind's rules
// from then on. When an N_VARIABLE_DECLARATION becomes an N_TYPED_VARIABLE_DECLARATION, its value
// expression (Link_1) and next variable (Link_3) stay valid, and Link_2 starts to count as its
// type.
inline void Set_Node_Kind(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Kind Kind) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Any_Kind).Node_Kind = Kind;
  // Tree.Variables is told after the store, here and in the setters of the name and of the next
  // variable. Code that wrote one of these three fields directly would leave it uninformed.
  Tree.Variables.Changed(Node);
}
inline Text_Position Get_Location(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Any_Kind).Location;
}
inline void Set_Location(Tree_Node_Ref Node, Syntax_Tree& Tree, Text_Position Location) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Any_Kind).Location = Location;
}
inline Name_Ref Get_Node_Name(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Any_Kind).Node_Name;
}
inline void Set_Node_Name(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Name) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Any_Kind).Node_Name = Name;
  // The call comes after the store, so the node already carries its new name when Tree.Variables
  // hears of the change.
  Tree.Variables.Changed(Node);
}

// ---------------------------------------------------------------------------------------
// Projects and with clauses.

inline Name_Ref Get_Project_Dir(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Project_Dir;
}
inline void Set_Project_Dir(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Dir) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Project_Dir = Dir;
}
inline Name_Ref Get_File_Path(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::File_Path_Kinds).File_Path;
}
inline void Set_File_Path(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Path) {
  Field_Checks::Checked(Node, Tree, Field_Checks::File_Path_Kinds).File_Path = Path;
}
// The path shares the Text slot, yet Get_Text refuses a project node, so this accessor and its
// setter are the way to it.
inline Name_Ref Get_Extends_Clause_Path(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Text;
}
inline void Set_Extends_Clause_Path(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Path) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Text = Path;
}
// Variables have a field of their own because both kinds already use all three links: a project
// for its with clauses, declaration and types, a package for its renaming, items and next package.
// The list continues through Get_Next_Var.
inline Tree_Node_Ref Get_Var_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Var_List_Kinds).Var_List;
}
inline void Set_Var_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Var_List_Kinds).Var_List = To;
}
// The head of a chain that continues through Get_Next_Package, in Link_3 of each package.
inline Tree_Node_Ref Get_Package_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Package_List;
}
inline void Set_Package_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Package_List = To;
}
// The head of the with clauses, which continue through Get_Next_With. The first link sits in the
// project's Link_1 and the following ones in each clause's Link_2.
inline Tree_Node_Ref Get_With_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Link_1;
}
inline void Set_With_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Link_1 = To;
}
// The declaration is a separate node that holds the items and the extension links, so those
// accessors take the result of this one and not the project. The lost-comments pair is the
// exception and takes the project.
inline Tree_Node_Ref Get_Project_Decl(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Link_2;
}
inline void Set_Project_Decl(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Link_2 = To;
}
inline Tree_Node_Ref Get_Type_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Link_3;
}
inline void Set_Type_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Kind).Link_3 = To;
}
// Kept in Mark_2 for both kinds, because Mark_1 of a with clause already records whether a comma
// follows.
inline bool Get_Extends_All(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Extends_All_Kinds).Mark_2;
}
inline void Set_Extends_All(Tree_Node_Ref Node, Syntax_Tree& Tree, bool Value) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Extends_All_Kinds).Mark_2 = Value;
}

inline Name_Ref Get_Text(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Text_Kinds).Text;
}
inline void Set_Text(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Text) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Text_Kinds).Text = Text;
}
inline Tree_Node_Ref Get_Referenced_Project(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Referenced_Project_Kinds).Link_1;
}
// Limited has an effect only on a with clause; for variable and attribute references it is
// ignored.
inline void Set_Referenced_Project(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To,
                                   bool Limited) {
  Tree_Node& node = Field_Checks::Checked(Node, Tree, Field_Checks::Referenced_Project_Kinds);
  node.Link_1 = To;
  // A with clause with Limited false gets To in both links; with Limited true Link_3 keeps what it
  // held and is not cleared. The kind test protects variable references, whose Link_3 is their
  // type declaration and would otherwise be overwritten.
  if (node.Node_Kind == Tree_Node_Kind::N_WITH_CLAUSE && !Limited) node.Link_3 = To;
}
inline Tree_Node_Ref Get_Next_With(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::With_Kind).Link_2;
}
inline void Set_Next_With(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::With_Kind).Link_2 = To;
}
// There is no separate setter: the value is stored by Set_Referenced_Project when its Limited
// argument is false.
inline Tree_Node_Ref Get_Nonlimited_Import(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::With_Kind).Link_3;
}
inline bool Get_Comma_Follows(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::With_Kind).Mark_1;
}
inline void Set_Comma_Follows(Tree_Node_Ref Node, Syntax_Tree& Tree, bool Value) {
  Field_Checks::Checked(Node, Tree, Field_Checks::With_Kind).Mark_1 = Value;
}

// ---------------------------------------------------------------------------------------
// Project declarations and declarative items.

inline Tree_Node_Ref Get_Item_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  const Tree_Node& node = Field_Checks::Checked(Node, Tree, Field_Checks::Item_List_Kinds);
  // A project declaration needs Link_2 for the project that it extends, so its items are in
  // Link_1. In the other two kinds Link_1 is taken, by the renamed project of a package or the
  // labels of a case item, and the items are in Link_2.
  return node.Node_Kind == Tree_Node_Kind::N_PROJECT_DECLARATION ? node.Link_1 : node.Link_2;
}
inline void Set_Item_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  // The conditional below yields the link itself and not its value, so the assignment writes
  // exactly one of the two slots. It must choose the same slot as Get_Item_List, or the list would
  // be stored where no reader looks for it.
  Tree_Node& node = Field_Checks::Checked(Node, Tree, Field_Checks::Item_List_Kinds);
  (node.Node_Kind == Tree_Node_Kind::N_PROJECT_DECLARATION ? node.Link_1 : node.Link_2) = To;
}
// Node is the project's declaration, not the project; passing the N_PROJECT node fails the check.
inline Tree_Node_Ref Get_Extended_Project(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Decl_Kind).Link_2;
}
inline void Set_Extended_Project(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Decl_Kind).Link_2 = To;
}
inline Tree_Node_Ref Get_Extended_By(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Project_Decl_Kind).Link_3;
}
inline void Set_Extended_By(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Project_Decl_Kind).Link_3 = To;
}
// Takes the project but reads a mark of its declaration, so there are two checks. A project whose
// declaration has not been set yet fails the second one instead of answering false.
inline bool Get_Lost_Comments(Tree_Node_Ref Project, const Syntax_Tree& Tree) {
  const Tree_Node_Ref decl =
      Field_Checks::Checked(Project, Tree, Field_Checks::Project_Kind).Link_2;
  return Field_Checks::Checked(decl, Tree, Field_Checks::Project_Decl_Kind).Mark_1;
}
inline void Set_Lost_Comments(Tree_Node_Ref Project, Syntax_Tree& Tree, bool Value) {
  // The declaration must already be linked with Set_Project_Decl, because the mark has no place in
  // the project node itself.
  const Tree_Node_Ref decl =
      Field_Checks::Checked(Project, Tree, Field_Checks::Project_Kind).Link_2;
  Field_Checks::Checked(decl, Tree, Field_Checks::Project_Decl_Kind).Mark_1 = Value;
}

// The item is only a link in the chain, and the declaration proper is a node of its own. Neither
// this accessor nor its setter checks the content's kind, so a caller asks Get_Node_Kind before
// using a field of that content.
inline Tree_Node_Ref Get_Item_Content(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Item_Kind).Link_1;
}
inline void Set_Item_Content(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Item_Kind).Link_1 = To;
}
inline Tree_Node_Ref Get_Next_Item(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Item_Kind).Link_2;
}
inline void Set_Next_Item(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Item_Kind).Link_2 = To;
}

// ---------------------------------------------------------------------------------------
// Packages and string types.

inline Prj::Attr::Package_Def_Ref Get_Registry_Package(Tree_Node_Ref Node,
                                                       const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Package_Kind).Registry_Package;
}
inline void Set_Registry_Package(Tree_Node_Ref Node, Syntax_Tree& Tree,
                                 Prj::Attr::Package_Def_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Package_Kind).Registry_Package = To;
}
// Uses Link_1, which is why a package, unlike a project declaration, keeps its items in Link_2.
inline Tree_Node_Ref Get_Renamed_From(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Package_Kind).Link_1;
}
inline void Set_Renamed_From(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Package_Kind).Link_1 = To;
}
inline Tree_Node_Ref Get_Next_Package(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Package_Kind).Link_3;
}
inline void Set_Next_Package(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Package_Kind).Link_3 = To;
}

// The value kind has its own field, at the same place in all nine kinds served, so no choice of
// slot is needed. The accessor returns what was last stored and does not work it out from the
// terms.
inline Prj::Value_Kind Get_Value_Kind(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Value_Kind_Kinds).Value_Kind;
}
inline void Set_Value_Kind(Tree_Node_Ref Node, Syntax_Tree& Tree, Prj::Value_Kind Kind) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Value_Kind_Kinds).Value_Kind = Kind;
}

// The first value of the type; the others follow through Get_Next_Literal.
inline Tree_Node_Ref Get_Literal_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::String_Type_Kind).Link_1;
}
inline void Set_Literal_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::String_Type_Kind).Link_1 = To;
}
inline Tree_Node_Ref Get_Next_Type(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::String_Type_Kind).Link_2;
}
inline void Set_Next_Type(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::String_Type_Kind).Link_2 = To;
}

// ---------------------------------------------------------------------------------------
// Literals, attribute declarations and variables.

inline std::int32_t Get_Unit_Index(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Unit_Index_Kinds).Unit_Index;
}
// Stores the index as given, with no range check, so a caller must deal beforehand with the -1
// that Unit_Index_Of_Literal returns for a bad literal.
inline void Set_Unit_Index(Tree_Node_Ref Node, Syntax_Tree& Tree, std::int32_t Index) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Unit_Index_Kinds).Unit_Index = Index;
}
// The same link chains the values of a string type and the labels of a case item. Each literal has
// just one, so a node cannot stand in two lists at once; linking it into a second would redirect
// the first.
inline Tree_Node_Ref Get_Next_Literal(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Literal_Kind).Link_1;
}
inline void Set_Next_Literal(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Literal_Kind).Link_1 = To;
}

// Held in the Text slot of the attribute node. Get_Text does not serve these kinds, so an index
// cannot be mistaken for a literal's text.
inline Name_Ref Get_Array_Index(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Array_Index_Kinds).Text;
}
inline void Set_Array_Index(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Index) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Array_Index_Kinds).Text = Index;
}
// Link_1 in all three declaration kinds, so the same load serves an attribute and a variable with
// or without a type.
inline Tree_Node_Ref Get_Value_Expr(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Value_Expr_Kinds).Link_1;
}
inline void Set_Value_Expr(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Value_Expr_Kinds).Link_1 = To;
}
// For attribute declarations only: in a typed variable declaration the same Link_2 is the type,
// and the Link_3 behind Get_Copy_Package is the next variable.
inline Tree_Node_Ref Get_Copy_Project(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Attribute_Decl_Kind).Link_2;
}
inline void Set_Copy_Project(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Attribute_Decl_Kind).Link_2 = To;
}
inline Tree_Node_Ref Get_Copy_Package(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Attribute_Decl_Kind).Link_3;
}
inline void Set_Copy_Package(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Attribute_Decl_Kind).Link_3 = To;
}
inline bool Get_Index_Ignores_Case(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Ignores_Case_Kinds).Mark_1;
}
inline void Set_Index_Ignores_Case(Tree_Node_Ref Node, Syntax_Tree& Tree, bool Value) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Ignores_Case_Kinds).Mark_1 = Value;
}

inline Tree_Node_Ref Get_Type_Decl(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  const Tree_Node& node = Field_Checks::Checked(Node, Tree, Field_Checks::Type_Decl_Kinds);
  // A typed declaration needs Link_3 for the next variable and a variable reference needs Link_2
  // for the referenced package, so the type takes whichever link is left.
  return node.Node_Kind == Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION ? node.Link_2 : node.Link_3;
}
inline void Set_Type_Decl(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  // Unlike the other link setters here, this one also checks its target: To must be a present
  // N_STRING_TYPE_DECLARATION. None is therefore refused, so the setter cannot be used to clear a
  // type, and a bad To fails before anything is stored.
  Field_Checks::Checked(To, std::as_const(Tree), Field_Checks::String_Type_Kind);
  Tree_Node& node = Field_Checks::Checked(Node, Tree, Field_Checks::Type_Decl_Kinds);
  (node.Node_Kind == Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION ? node.Link_2 : node.Link_3) = To;
}
// Both kinds of variable declaration use Link_3, so one chain can mix variables with and without a
// type, and a walk need not look at the kind.
inline Tree_Node_Ref Get_Next_Var(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Next_Var_Kinds).Link_3;
}
inline void Set_Next_Var(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Next_Var_Kinds).Link_3 = To;
  // Linking a declaration changes what a walk from the list's head can reach, so this store is
  // reported just like a change of name or kind.
  Tree.Variables.Changed(Node);
}

// ---------------------------------------------------------------------------------------
// Expressions and references.

inline Tree_Node_Ref Get_Term_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Expression_Kind).Link_1;
}
inline void Set_Term_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Expression_Kind).Link_1 = To;
}
// Links the expressions that are elements of one string list, whose head is Get_Expr_List. It is
// separate from the term chain: Link_1 leads down to the expression's own terms, Link_2 across to
// the next element.
inline Tree_Node_Ref Get_Next_Expr(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Expression_Kind).Link_2;
}
inline void Set_Next_Expr(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Expression_Kind).Link_2 = To;
}
// What the term stands for is a separate node, such as a literal, a string list, a reference or an
// external value. Its kind is not checked here and decides which accessors may follow.
inline Tree_Node_Ref Get_Term_Content(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Term_Kind).Link_1;
}
inline void Set_Term_Content(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Term_Kind).Link_1 = To;
}
inline Tree_Node_Ref Get_Next_Term(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Term_Kind).Link_2;
}
inline void Set_Next_Term(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Term_Kind).Link_2 = To;
}
inline Tree_Node_Ref Get_Expr_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Literal_List_Kind).Link_1;
}
inline void Set_Expr_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Literal_List_Kind).Link_1 = To;
}
// Link_2 in both reference kinds, next to the referenced project in Link_1.
inline Tree_Node_Ref Get_Referenced_Package(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Referenced_Package_Kinds).Link_2;
}
inline void Set_Referenced_Package(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Referenced_Package_Kinds).Link_2 = To;
}
inline Tree_Node_Ref Get_External_Key(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::External_Kind).Link_1;
}
inline void Set_External_Key(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::External_Kind).Link_1 = To;
}
// Returned as stored, so a caller tests it with Is_Present before applying another accessor to it.
inline Tree_Node_Ref Get_External_Fallback(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::External_Kind).Link_2;
}
inline void Set_External_Fallback(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::External_Kind).Link_2 = To;
}

// ---------------------------------------------------------------------------------------
// Case constructions.

inline Tree_Node_Ref Get_Case_Selector(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Case_Kind).Link_1;
}
inline void Set_Case_Selector(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Case_Kind).Link_1 = To;
}
// The head of the case items, which continue through Get_Next_When. From each item,
// Get_Choice_List leads to its labels and Get_Item_List to its declarations.
inline Tree_Node_Ref Get_When_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Case_Kind).Link_2;
}
inline void Set_When_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Case_Kind).Link_2 = To;
}
inline Tree_Node_Ref Get_Choice_List(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Case_Item_Kind).Link_1;
}
inline void Set_Choice_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Case_Item_Kind).Link_1 = To;
}
// The third link of a case item: Link_1 holds its labels and Link_2 its declarative items, so the
// kind has no link to spare for a further list.
inline Tree_Node_Ref Get_Next_When(Tree_Node_Ref Node, const Syntax_Tree& Tree) {
  return Field_Checks::Checked(Node, Tree, Field_Checks::Case_Item_Kind).Link_3;
}
inline void Set_Next_When(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To) {
  Field_Checks::Checked(Node, Tree, Field_Checks::Case_Item_Kind).Link_3 = To;
}

}  // namespace Prj::Tree
