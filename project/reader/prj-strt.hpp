// The expression side of project files: expressions of terms joined by "&", literal strings
// with an optional AT index, string lists, references to variables and attributes behind
// dotted prefixes, PROJECT'attribute and EXTERNAL values; also the values of a string type
// and the labels of a case item. Each expression's value kind is worked out while it is
// parsed, and kind mismatches are reported there. For every open case construction the unit
// remembers which values of the selector's type have been used as labels.
//
// Every routine starts at a known token and leaves current the first token that it did not
// consume; problems are positioned messages and parsing goes on.
#pragma once

#include <cstdint>

#include "core/namet.hpp"
#include "core/table.hpp"
#include "project/processor/prj-store.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/sinput.hpp"

namespace Prj::Strt {

using Namet::Name_Ref;
using Prj::Tree::Syntax_Tree;
using Prj::Tree::Tree_Node_Ref;
using Sinput::Text_Position;

// ---- The unit's tables ----

// One simple name of the reference being parsed, where it stands.
struct Reference_Name {
  Name_Ref Name;
  Text_Position Location;
};
// The simple names of the current reference, from 1; emptied for each reference.
extern Table::Instance<Reference_Name> Names;

// A value of the string type of an open case construction, and whether a label used it.
struct Choice_Entry {
  Name_Ref Value;
  bool Already_Used;
};
// Index of a value in Choices; the values of the open constructions follow one another,
// the innermost last. Index 0 is never a value.
using Choice_Index = std::int32_t;
extern Table::Instance<Choice_Entry> Choices;
// For each open case construction, outermost first, the last index of its values.
extern Table::Instance<Choice_Index> Choice_Lasts;
// The first value of the innermost open construction; 0 when none is open.
extern Choice_Index Choice_First;

// ---- Parsing ----

// The expression that starts at the current token, as an N_EXPRESSION whose value kind is
// that of its terms. Optional_Index allows AT after its literal strings.
Tree_Node_Ref Parse_Expr(Syntax_Tree& Tree, Tree_Node_Ref Current_Project,
                         Tree_Node_Ref Current_Package, bool Optional_Index);

// The terms from the current token on, chained; none when the first token starts no term.
// Kind is the expression's kind so far and comes back updated.
Tree_Node_Ref Parse_Terms(Syntax_Tree& Tree, Prj::Value_Kind& Kind, Tree_Node_Ref Current_Project,
                          Tree_Node_Ref Current_Package, bool Optional_Index);

// The reference whose first name is the current token: an N_VARIABLE_REFERENCE, an
// N_ATTRIBUTE_REFERENCE, or none (an unknown attribute).
Tree_Node_Ref Parse_Reference(Syntax_Tree& Tree, Tree_Node_Ref Current_Project,
                              Tree_Node_Ref Current_Package);

// The attribute reference whose apostrophe is the current token; its name is looked for in
// the registry list that starts at First_Attribute. None when the name is not there.
Tree_Node_Ref Parse_Attribute_Ref(Syntax_Tree& Tree, Prj::Attr::Attribute_Def_Ref First_Attribute,
                                  Tree_Node_Ref Referenced_Project,
                                  Tree_Node_Ref Referenced_Package);

// The values of a string type, from its first value (the current token) on: the first of
// the chained N_LITERAL_STRING nodes.
Tree_Node_Ref Parse_Type_Values(Syntax_Tree& Tree);

// The labels of a case item, from the current token on, checked against the values of the
// innermost open case construction: the first of the chained N_LITERAL_STRING nodes.
Tree_Node_Ref Parse_Case_Labels(Syntax_Tree& Tree);

// Opens a case construction over String_Type (an N_STRING_TYPE_DECLARATION, or none for a
// selector without a type, whose every label is then illegal).
void Open_Case(Syntax_Tree& Tree, Tree_Node_Ref String_Type);
// Closes the innermost open case construction. With Check_All_Labels, the values that no
// label used are reported, as warnings, at Location.
void Close_Case(bool Check_All_Labels, Text_Position Location);

// ---- Shared with the declaration parser ----

// The value of the current integer literal as a source index after AT. -1 when it has
// none (the scanner has reported why) or when it does not fit a source index, which is
// reported here as "index out of range" at the literal.
std::int32_t Unit_Index_Of_Literal();

// The reserved word BODY where an attribute name is expected stands for the name "body":
// a current TOK_BODY becomes the identifier body.
void Take_Body_As_Identifier();

// The name that an attribute also known by Name stands for (implementation: body,
// implementation_suffix: body_suffix, specification: spec, specification_suffix:
// spec_suffix); any other name itself.
Name_Ref Without_Synonym(Name_Ref Name);

// The unit's start-up: empties the three tables.
void Init_At_Start();

}  // namespace Prj::Strt
