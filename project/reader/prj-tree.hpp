// The syntax tree of the project files of one reading. The parser turns every project file
// that the root imports or extends into nodes of one tree; the evaluation walks it. Nodes
// are uniform records in one growable array and refer to each other by index, so a
// reference stays valid while the array grows. What a field holds depends on the node's
// kind; every field has checked accessors, and applying one to a node of a kind that the
// field does not serve is an internal error (Types::Assert_Failure), never a user error.
//
// Beside the nodes: the table of the projects parsed so far, keyed by project name, and the
// machinery that can keep the comments of a project file in the tree. A build never keeps
// comments, so that machinery stays idle; Advance_Token is then one scanner call.
#pragma once

#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/namet.hpp"
#include "core/table-block.hpp"
#include "core/table.hpp"
#include "project/processor/prj-name_hash.hpp"
#include "project/processor/prj-ref_index.hpp"
#include "project/processor/prj-store.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/sinput.hpp"

namespace Prj::Tree {

using Namet::Name_Ref;
using Namet::Null_Name_Ref;
using Sinput::Text_Position;

// ---------------------------------------------------------------------------------------
// Nodes.

// Index of a node in the node array of a Syntax_Tree, from 1; No_Tree_Node is none.
using Tree_Node_Ref = std::int32_t;
inline constexpr Tree_Node_Ref No_Tree_Node = 0;

enum class Tree_Node_Kind : std::uint8_t {
  N_PROJECT = 0,
  N_WITH_CLAUSE = 1,
  N_PROJECT_DECLARATION = 2,
  N_DECLARATIVE_ITEM = 3,
  N_PACKAGE_DECLARATION = 4,
  N_STRING_TYPE_DECLARATION = 5,
  N_LITERAL_STRING = 6,
  N_ATTRIBUTE_DECLARATION = 7,
  N_TYPED_VARIABLE_DECLARATION = 8,
  N_VARIABLE_DECLARATION = 9,
  N_EXPRESSION = 10,
  N_TERM = 11,
  N_LITERAL_STRING_LIST = 12,
  N_VARIABLE_REFERENCE = 13,
  N_EXTERNAL_VALUE = 14,
  N_ATTRIBUTE_REFERENCE = 15,
  N_CASE_CONSTRUCTION = 16,
  N_CASE_ITEM = 17,
  N_COMMENT_ZONES = 18,
  N_COMMENT = 19,
};
inline constexpr int Tree_Node_Kind_Count = 20;

// The literal's own name, as "N_PROJECT" or "N_COMMENT".
std::string_view Image(Tree_Node_Kind Kind);

// One node. The meaning of each field depends on Node_Kind (see the accessors below);
// fields that a kind does not use keep these defaults.
struct Tree_Node {
  Tree_Node_Kind Node_Kind = Tree_Node_Kind::N_PROJECT;
  Text_Position Location = Sinput::No_Location;  // where the construct begins
  Name_Ref Project_Dir = Null_Name_Ref;
  Prj::Value_Kind Value_Kind = Prj::Value_Kind::UNDEFINED;
  Tree_Node_Ref Var_List = No_Tree_Node;
  Tree_Node_Ref Package_List = No_Tree_Node;
  Prj::Attr::Package_Def_Ref Registry_Package = Prj::Attr::No_Package_Def;
  Name_Ref Node_Name = Null_Name_Ref;
  std::int32_t Unit_Index = 0;  // 0: none
  Name_Ref File_Path = Null_Name_Ref;
  Name_Ref Text = Null_Name_Ref;
  Tree_Node_Ref Link_1 = No_Tree_Node;
  Tree_Node_Ref Link_2 = No_Tree_Node;
  Tree_Node_Ref Link_3 = No_Tree_Node;
  bool Mark_1 = false;
  bool Mark_2 = false;
  Tree_Node_Ref Comment_Zone = No_Tree_Node;
};

// ---------------------------------------------------------------------------------------
// The projects parsed so far.

// One parsed project. The value of an absent key, and the end of an iteration, is
// No_Parsed_Project (whose Reached_By_Extends is true).
struct Parsed_Project {
  Name_Ref Project_Name;
  Tree_Node_Ref Project_Node;   // its N_PROJECT
  Name_Ref Resolved_Path;       // the canonical path of its file
  bool Reached_By_Extends;      // the project was reached through an extension
};
inline constexpr Parsed_Project No_Parsed_Project = {Null_Name_Ref, No_Tree_Node, Null_Name_Ref,
                                                     true};

inline constexpr int Parsed_Projects_Bucket_Count = Prj::Name_Hash_Bucket_Count;

// A hash table from project names to Parsed_Project: bucket Prj::Name_Hash of the key, each
// chain headed by the element inserted last. Its buckets exist from the first Set until the
// next Reset. A key that is no stored name is an internal error.
class Parsed_Projects_Table {
 public:
  // Replaces the element of Key, or enters a new one at the head of its bucket's chain.
  void Set(Name_Ref Key, const Parsed_Project& Value);
  // The element of Key, or No_Parsed_Project.
  Parsed_Project Get(Name_Ref Key) const;
  void Remove(Name_Ref Key);
  // The element whose Resolved_Path is Path that an iteration would give first, or
  // No_Parsed_Project; one lookup, without walking the table.
  Parsed_Project Find_By_Path(Name_Ref Path) const;
  // Iteration over every element: buckets in ascending order, each chain from its head;
  // No_Parsed_Project at the end. Get_First starts afresh.
  Parsed_Project Get_First();
  Parsed_Project Get_Next();
  // Frees every element and the buckets.
  void Reset();
  // Whether the buckets exist (from the first Set on).
  bool Allocated() const { return !heads_.empty(); }
  // The elements entered since the last Reset, removed ones included.
  std::size_t Entered() const { return elements_.size(); }

 private:
  struct Element {
    Name_Ref Key;
    Parsed_Project Value;
    std::int32_t Next;  // index into elements_ + 1; 0 ends the chain
    std::int32_t Next_Same_Path = 0;  // the next element of the same resolved path, alike
  };
  std::int32_t Find(Name_Ref Key) const;  // elements_ index + 1, 0 when absent
  Parsed_Project Iteration_From(std::int32_t Bucket, std::int32_t Element_Number);

  void Add_Path(Name_Ref Path, std::int32_t Element_Number);
  void Forget_Path(Name_Ref Path, std::int32_t Element_Number);

  std::vector<std::int32_t> heads_;  // per bucket: elements_ index + 1, 0 empty
  std::vector<Element> elements_;
  // Resolved path to the first of the elements (elements_ index + 1) that hold it, the
  // others chained through Next_Same_Path: no allocation per project.
  Prj::Ref_Index<std::uint64_t> by_path_;
  std::int32_t iter_bucket_ = 0;
  std::int32_t iter_element_ = 0;  // the element given last, 0 when the iteration ended
};

// ---------------------------------------------------------------------------------------
// The variables of each scope by name.

// For each project or package declaration whose variables were looked up by name, the
// first variable of each name in its variable list. A project may declare many thousands
// of variables, and each declaration looks its name up first. The lists only grow at
// their head while a project is parsed, so an index catches up with a list by reading
// only what was put in front of it; any other change to a list it has read (another next
// variable, name or kind of a variable in it) makes every index read its list again.
struct Syntax_Tree;
class Variable_Index {
 public:
  // The first variable named Name in the list of Owner, whose first variable is Head.
  Tree_Node_Ref Find(const Syntax_Tree& Tree, Tree_Node_Ref Owner, Tree_Node_Ref Head,
                     Name_Ref Name);
  // The next variable, the name or the kind of Node changed: when an index has read Node,
  // every index reads its list again.
  void Changed(Tree_Node_Ref Node);
  void Reset();

 private:
  struct Scope {
    Tree_Node_Ref Head = No_Tree_Node;  // the first variable when the index was last read
    std::uint64_t Generation = 0;
    std::unordered_map<Name_Ref, Tree_Node_Ref> First;
  };
  void Note_Read(Tree_Node_Ref Node);

  std::unordered_map<Tree_Node_Ref, Scope> scopes_;
  std::vector<bool> read_;        // by node: read into some index
  std::uint64_t generation_ = 1;  // a scope of another generation reads its list again
  std::vector<Tree_Node_Ref> in_front_;  // the variables that Find reads, head first
};

// ---------------------------------------------------------------------------------------
// The tree.

inline constexpr std::int32_t Initial_Node_Capacity = 1000;

// Every tree operation takes this record. Nodes[I - 1] is node I; Max (the capacity) and
// Length (the allocated length) are both the size of the array, Last the last node in use.
// Only the nodes up to Last hold values; Append_Node makes each one as it comes.
struct Syntax_Tree {
  Table::Block<Tree_Node> Nodes;
  std::int32_t Max = 0;
  std::int32_t Length = 0;
  std::int32_t Last = 0;
  Parsed_Projects_Table Parsed_Projects;
  Variable_Index Variables;  // for Variable_Named
};

// Empties the node array (Last 0, room for 1000 nodes) and the parsed projects; called once
// per reading of a project, before the root project is parsed.
void Init_Tree(Syntax_Tree& Tree);

// Appends a node of Kind and Value with every other field at its default and gives its
// index, which is always the new Last. When comments are pending they go to the new node's
// comment zone (only with comments kept). The array doubles its length when full; running
// out of memory raises Types::Storage_Error.
Tree_Node_Ref Append_Node(Syntax_Tree& Tree, Tree_Node_Kind Kind, Prj::Value_Kind Value);

// Whether Node is a node of Tree (1 .. Last).
bool Is_Present(Tree_Node_Ref Node, const Syntax_Tree& Tree);

// The hash of the parser's own tables of nodes: Node modulo 2047.
inline constexpr int Node_Hash_Bucket_Count = 2047;
std::int32_t Node_Hash(Tree_Node_Ref Node);

// The project that Project (an N_PROJECT) can name as Name: the first project imported by a
// with clause that is not limited, else the extended project, else No_Tree_Node.
Tree_Node_Ref Find_Visible_Project(Tree_Node_Ref Project, const Syntax_Tree& Tree, Name_Ref Name);

// Whether Name is the Text of one of the literals of the string type of Variable (an
// N_TYPED_VARIABLE_DECLARATION).
bool Is_Type_Literal(Tree_Node_Ref Variable, const Syntax_Tree& Tree, Name_Ref Name);

// The variable Name in the variable list of Owner (a project or a package declaration),
// the string type Name of Project, and the package Name of Project; none when absent.
Tree_Node_Ref Variable_Named(Syntax_Tree& Tree, Tree_Node_Ref Owner, Name_Ref Name);
Tree_Node_Ref String_Type_Named(Syntax_Tree& Tree, Tree_Node_Ref Project, Name_Ref Name);
Tree_Node_Ref Package_Named(Syntax_Tree& Tree, Tree_Node_Ref Project, Name_Ref Name);

// The parser's one way to the next token: one Scng::Next_Token, collecting the comments
// when they are kept; then the three comment owners are cleared.
void Advance_Token(Syntax_Tree& Tree);

// ---------------------------------------------------------------------------------------
// Field accessors. A getter takes (node, tree), a setter (node, tree, value). A node that is
// none, or of a kind that the field does not serve, is an internal error.

// Any kind.
Tree_Node_Kind Get_Node_Kind(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Node_Kind(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Kind Kind);
Text_Position Get_Location(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Location(Tree_Node_Ref Node, Syntax_Tree& Tree, Text_Position Location);
Name_Ref Get_Node_Name(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Node_Name(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Name);

// N_PROJECT: directory of the project file.
Name_Ref Get_Project_Dir(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Project_Dir(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Dir);
// N_PROJECT: normalised path of its file; N_WITH_CLAUSE: resolved path of the import.
Name_Ref Get_File_Path(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_File_Path(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Path);
// N_PROJECT: the extended project's path as written after "extends".
Name_Ref Get_Extends_Clause_Path(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Extends_Clause_Path(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Path);
// N_PROJECT, N_PACKAGE_DECLARATION: first variable declaration.
Tree_Node_Ref Get_Var_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Var_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PROJECT: first N_PACKAGE_DECLARATION.
Tree_Node_Ref Get_Package_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Package_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PROJECT: first N_WITH_CLAUSE.
Tree_Node_Ref Get_With_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_With_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PROJECT: its N_PROJECT_DECLARATION.
Tree_Node_Ref Get_Project_Decl(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Project_Decl(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PROJECT: first N_STRING_TYPE_DECLARATION.
Tree_Node_Ref Get_Type_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Type_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PROJECT: the project extends all; N_WITH_CLAUSE: the imported project extends all.
bool Get_Extends_All(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Extends_All(Tree_Node_Ref Node, Syntax_Tree& Tree, bool Value);

// N_WITH_CLAUSE: the imported path as written; N_LITERAL_STRING: the string; N_COMMENT:
// the comment's text.
Name_Ref Get_Text(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Text(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Text);
// N_WITH_CLAUSE: the imported N_PROJECT; N_VARIABLE_REFERENCE, N_ATTRIBUTE_REFERENCE: the
// N_PROJECT named in the reference, none when not qualified. For a with clause that is not
// Limited the project also becomes its Nonlimited_Import.
Tree_Node_Ref Get_Referenced_Project(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Referenced_Project(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To,
                            bool Limited = false);
// N_WITH_CLAUSE: the next with clause of the project.
Tree_Node_Ref Get_Next_With(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_With(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_WITH_CLAUSE: the imported N_PROJECT when the clause is not limited, else none.
Tree_Node_Ref Get_Nonlimited_Import(Tree_Node_Ref Node, const Syntax_Tree& Tree);
// N_WITH_CLAUSE: another name follows in the same with clause.
bool Get_Comma_Follows(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Comma_Follows(Tree_Node_Ref Node, Syntax_Tree& Tree, bool Value);

// N_PROJECT_DECLARATION: first N_DECLARATIVE_ITEM of the project; N_PACKAGE_DECLARATION:
// of the package; N_CASE_ITEM: of the alternative.
Tree_Node_Ref Get_Item_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Item_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PROJECT_DECLARATION: the extended N_PROJECT, none when the project extends nothing.
Tree_Node_Ref Get_Extended_Project(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Extended_Project(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PROJECT_DECLARATION: the N_PROJECT that extends this project.
Tree_Node_Ref Get_Extended_By(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Extended_By(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// Given an N_PROJECT (whose declaration must be set): the project file had comments that
// were not kept.
bool Get_Lost_Comments(Tree_Node_Ref Project, const Syntax_Tree& Tree);
void Set_Lost_Comments(Tree_Node_Ref Project, Syntax_Tree& Tree, bool Value);

// N_DECLARATIVE_ITEM: the declaration that the item holds, and the next item of its list.
Tree_Node_Ref Get_Item_Content(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Item_Content(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_Next_Item(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Item(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_PACKAGE_DECLARATION: the package in the registry.
Prj::Attr::Package_Def_Ref Get_Registry_Package(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Registry_Package(Tree_Node_Ref Node, Syntax_Tree& Tree, Prj::Attr::Package_Def_Ref To);
// N_PACKAGE_DECLARATION: the N_PROJECT whose package this one renames, none when not a
// renaming.
Tree_Node_Ref Get_Renamed_From(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Renamed_From(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_PACKAGE_DECLARATION: the next package declared in the same project.
Tree_Node_Ref Get_Next_Package(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Package(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_PACKAGE_DECLARATION, N_LITERAL_STRING, N_ATTRIBUTE_DECLARATION,
// N_TYPED_VARIABLE_DECLARATION, N_VARIABLE_DECLARATION, N_EXPRESSION, N_TERM,
// N_VARIABLE_REFERENCE, N_ATTRIBUTE_REFERENCE: the kind of the value.
Prj::Value_Kind Get_Value_Kind(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Value_Kind(Tree_Node_Ref Node, Syntax_Tree& Tree, Prj::Value_Kind Kind);

// N_STRING_TYPE_DECLARATION: first N_LITERAL_STRING of its values, and the next string type
// of the same project.
Tree_Node_Ref Get_Literal_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Literal_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_Next_Type(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Type(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_LITERAL_STRING, N_ATTRIBUTE_DECLARATION: the number after "at", 0 when none.
std::int32_t Get_Unit_Index(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Unit_Index(Tree_Node_Ref Node, Syntax_Tree& Tree, std::int32_t Index);
// N_LITERAL_STRING: the next literal of a string type's values or of a case item's choices.
Tree_Node_Ref Get_Next_Literal(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Literal(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_ATTRIBUTE_DECLARATION, N_ATTRIBUTE_REFERENCE: the index string, Null_Name_Ref when not
// indexed.
Name_Ref Get_Array_Index(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Array_Index(Tree_Node_Ref Node, Syntax_Tree& Tree, Name_Ref Index);
// N_ATTRIBUTE_DECLARATION, N_TYPED_VARIABLE_DECLARATION, N_VARIABLE_DECLARATION: the
// N_EXPRESSION of the value.
Tree_Node_Ref Get_Value_Expr(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Value_Expr(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_ATTRIBUTE_DECLARATION: the N_PROJECT and the N_PACKAGE_DECLARATION named in a
// whole-array copy.
Tree_Node_Ref Get_Copy_Project(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Copy_Project(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_Copy_Package(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Copy_Package(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_ATTRIBUTE_DECLARATION, N_ATTRIBUTE_REFERENCE: the index is compared without regard to
// case.
bool Get_Index_Ignores_Case(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Index_Ignores_Case(Tree_Node_Ref Node, Syntax_Tree& Tree, bool Value);

// N_TYPED_VARIABLE_DECLARATION, N_VARIABLE_REFERENCE: the N_STRING_TYPE_DECLARATION of the
// variable's type; the setter also requires To to be one.
Tree_Node_Ref Get_Type_Decl(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Type_Decl(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
// N_TYPED_VARIABLE_DECLARATION, N_VARIABLE_DECLARATION: the next variable declaration of
// the same project or package.
Tree_Node_Ref Get_Next_Var(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Var(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_EXPRESSION: first N_TERM, and the next expression of a literal string list.
Tree_Node_Ref Get_Term_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Term_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_Next_Expr(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Expr(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_TERM: the node that forms the term, and the next term of the expression.
Tree_Node_Ref Get_Term_Content(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Term_Content(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_Next_Term(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Term(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_LITERAL_STRING_LIST: first N_EXPRESSION of the list.
Tree_Node_Ref Get_Expr_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Expr_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_VARIABLE_REFERENCE, N_ATTRIBUTE_REFERENCE: the N_PACKAGE_DECLARATION named in the
// reference, none at project level.
Tree_Node_Ref Get_Referenced_Package(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Referenced_Package(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_EXTERNAL_VALUE: the N_LITERAL_STRING naming the external reference, and the default
// N_EXPRESSION (none when there is no default).
Tree_Node_Ref Get_External_Key(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_External_Key(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_External_Fallback(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_External_Fallback(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_CASE_CONSTRUCTION: the N_VARIABLE_REFERENCE after "case", and the first N_CASE_ITEM.
Tree_Node_Ref Get_Case_Selector(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Case_Selector(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_When_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_When_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_CASE_ITEM: the first choice (none for "when others"), and the next case item.
Tree_Node_Ref Get_Choice_List(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Choice_List(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);
Tree_Node_Ref Get_Next_When(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_When(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// The comments of a node, given the node that owns them (not none, not an N_COMMENT): the
// slots of its N_COMMENT_ZONES, none (or Null_Name_Ref) while it has no zone. The setters
// create the zone when it is absent.
Name_Ref Get_Trailing_Comment(Tree_Node_Ref Owner, const Syntax_Tree& Tree);
Tree_Node_Ref Get_Comments_Before(Tree_Node_Ref Owner, const Syntax_Tree& Tree);
Tree_Node_Ref Get_Comments_After(Tree_Node_Ref Owner, const Syntax_Tree& Tree);
Tree_Node_Ref Get_Comments_Before_End(Tree_Node_Ref Owner, const Syntax_Tree& Tree);
Tree_Node_Ref Get_Comments_After_End(Tree_Node_Ref Owner, const Syntax_Tree& Tree);
void Set_Trailing_Comment(Tree_Node_Ref Owner, Syntax_Tree& Tree, Name_Ref Text);
void Set_Comments_Before(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To);
void Set_Comments_After(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To);
void Set_Comments_Before_End(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To);
void Set_Comments_After_End(Tree_Node_Ref Owner, Syntax_Tree& Tree, Tree_Node_Ref To);

// N_COMMENT: an empty line precedes (After_Blank_Line) or follows (Before_Blank_Line) the
// comment, and the next comment of the same zone slot.
bool Get_After_Blank_Line(Tree_Node_Ref Node, const Syntax_Tree& Tree);
bool Get_Before_Blank_Line(Tree_Node_Ref Node, const Syntax_Tree& Tree);
Tree_Node_Ref Get_Next_Comment(Tree_Node_Ref Node, const Syntax_Tree& Tree);
void Set_Next_Comment(Tree_Node_Ref Node, Syntax_Tree& Tree, Tree_Node_Ref To);

// ---------------------------------------------------------------------------------------
// Keeping comments. The state below is global, one per program, and stays empty unless the
// scanner returns comment and line-end tokens.

enum class Comment_Place : std::uint8_t {
  BEFORE = 0,
  AFTER = 1,
  BEFORE_END = 2,
  AFTER_END = 3,
  END_OF_LINE = 4,
};
std::string_view Image(Comment_Place Place);

// A comment read but not attached yet.
struct Pending_Comment {
  Name_Ref Text = Null_Name_Ref;  // the comment's text
  bool After_Blank_Line = false;  // an empty line precedes it
  bool Before_Blank_Line = false; // an empty line follows it
};

inline constexpr std::int32_t Comment_Tables_Initial_Length = 10;
inline constexpr std::int32_t Comment_Tables_Growth_Percent = 100;

// The pending comments, from 1.
extern Table::Instance<Pending_Comment> Comments;
// A stack of the constructs whose "end" is still to come, from 1.
extern Table::Instance<Tree_Node_Ref> Next_End_Nodes;

// Whether Kind may carry comments.
bool May_Carry_Comments(Tree_Node_Kind Kind);

// The owners of the comments to come: the node that a comment on the rest of the current
// line belongs to, the node that comments on the following lines belong to, and the node
// whose "end" was just closed.
void Set_Trailing_Owner(Tree_Node_Ref Node);
void Set_After_Owner(Tree_Node_Ref Node);
void Set_After_End_Owner(Tree_Node_Ref Node);
Tree_Node_Ref Trailing_Owner();
Tree_Node_Ref After_Owner();
Tree_Node_Ref After_End_Owner();

void Push_Next_End_Node(Tree_Node_Ref Node);
void Pop_Next_End_Node();

// Whether a comment was dropped without being attached since the state was last cleared.
bool Comments_Were_Lost();

// Owners to none, nothing lost, no pending comment.
void Clear_Comment_State();

// The comment state of the file being parsed, kept while another file is parsed.
struct Comment_Snapshot {
  Tree_Node_Ref Trailing_Owner = No_Tree_Node;
  Tree_Node_Ref After_Owner = No_Tree_Node;
  Tree_Node_Ref After_End_Owner = No_Tree_Node;
  bool Comments_Lost = false;
  std::vector<Pending_Comment> Pending;  // Pending[I - 1] is pending comment I
};
Comment_Snapshot Take_Comment_Snapshot();
// Sets the owners and the lost flag back, empties Next_End_Nodes and refills the pending
// comments from the snapshot.
void Restore_Comment_Snapshot(const Comment_Snapshot& Snapshot);

// The N_COMMENT_ZONES of Node, created when absent.
Tree_Node_Ref Obtain_Comment_Zone(Tree_Node_Ref Node, Syntax_Tree& Tree);

// Turns the pending comments into comments of Node at Place (see the unit's source for
// which of them stay pending).
void Attach_Pending_Comments(Tree_Node_Ref Node, Syntax_Tree& Tree, Comment_Place Place);

// The unit's start-up: empties the comment tables and clears the comment state.
void Initialize();

}  // namespace Prj::Tree

// The field accessors declared above, defined in place.
#include "project/reader/prj-tree-fields.hpp"  // IWYU pragma: export
