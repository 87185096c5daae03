/*
 * Parses the declarative part of a project by recursive descent and builds its syntax tree.
 * Parse_Project_Declaration calls Parse_Items, which picks a parser by the current token and
 * chains the nodes it gets back; package bodies and case alternatives return to Parse_Items, so
 * items nest. The current token is shared state: Parse_Items advances before it looks, so a caller
 * stands on the token before the first item, and an item's parser ends on the semicolon.
 * Variables, string types and packages also enter lists of their owner as they are parsed, because
 * item lists are attached only once complete. Errors posted here do not end the parse.
 */
#include "project/reader/prj-decls.hpp"

#include <algorithm>
#include <string>

#include "core/namet.hpp"
#include "core/options.hpp"
#include "project/processor/prj-nesting.hpp"
#include "project/processor/prj-require_token.hpp"
#include "project/processor/prj-store.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-strt.hpp"
#include "project/reader/tokens.hpp"

namespace Prj::Decls {

namespace {

// Item lists being parsed, one inside the other (case constructions in case alternatives).
int Item_List_Depth = 0;

using namespace Prj::Tree;
using Namet::Name_Ref;
using Prj::Value_Kind;
using Prj::Attr::Attribute_Def_Ref;
using Prj::Attr::Attribute_Index_Kind;
using Prj::Attr::No_Attribute_Def;
using Sinput::Text_Position;
using Errutil::Post_With;
using Tokens::Token_Is;
using Tokens::Token_Kind;

// Text of a name as the message writes it, without quotes.
std::string Literal_Text(Name_Ref Name) { return Errutil::Literal_Text(Namet::Text_Of(Name)); }

// The name's text between double quotes, for the messages that carry a name in their text.
std::string Quoted(Name_Ref Name) { return '"' + Literal_Text(Name) + '"'; }

// ---- Lookups in the lists that the parse builds ----

// A package whose name the registry did not know when it was parsed.
bool Is_Ignored_Package(Syntax_Tree& Tree, Tree_Node_Ref Package) {
  // The value kind of a package node is used as a mark: Parse_Package creates the node as
  // UNDEFINED and sets SINGLE only when Find_Package had no entry for the name.
  return Package != No_Tree_Node && Get_Value_Kind(Package, Tree) == Value_Kind::SINGLE;
}

// Whether the unknown attributes of the package named Name are errors. A package whose
// header had no name (reported already) is in no list.
bool Is_Checked_Package(Name_Ref Name, Packages_To_Check Packages) {
  // Without a name there is no text to compare, and the answer false makes an undefined attribute
  // of such a package a conditional warning in Parse_Attribute_Name.
  if (Name == Namet::Null_Name_Ref) return false;
  // The text is held in a local string because the view handed to std::find must not outlive it.
  // The comparison is exact, so the entries of Packages have to be spelled as the name table
  // spells them.
  const std::string text = Namet::Text_Of(Name);
  return std::find(Packages.begin(), Packages.end(), std::string_view(text)) != Packages.end();
}

// Whether AT and a number may follow the index string, as in ("a.ada" at 2). This concerns the
// index only; AT behind a value is governed by Get_Value_Index_Allowed.
bool Allows_Source_Index(Attribute_Index_Kind Kind) {
  return Kind == Attribute_Index_Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY ||
         Kind == Attribute_Index_Kind::OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY;
}

// UNKNOWN does not count as an array. Parse_Attribute_Index therefore settles an unknown kind
// first, and only then does its caller ask this question.
bool Is_Associative(Attribute_Index_Kind Kind) {
  return Kind != Attribute_Index_Kind::UNKNOWN && Kind != Attribute_Index_Kind::SINGLE;
}

// ---- Variable declarations ----

// The string type named after the colon of a typed variable, optionally behind the name
// of a project parsed so far; none after reporting why.
struct Type_Mark {
  // Stays false on both early returns of Parse_Type_Mark. The caller then skips the type lookup
  // and keeps the variable out of the variable list.
  bool Complete = false;  // every required name was there
  Name_Ref Project_Name = Namet::Null_Name_Ref;
  Text_Position Project_Location = Sinput::No_Location;
  Name_Ref Type_Name = Namet::Null_Name_Ref;
  Text_Position Type_Location = Sinput::No_Location;
};

// Reads T or P.T. The first identifier is taken for the type until a dot shows that it named the
// project: for P.T, Type_Name is first P, then P moves to Project_Name and T takes its place. On
// success the current token is the one after the mark.
Type_Mark Parse_Type_Mark(Syntax_Tree& Tree) {
  Type_Mark mark;
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) return mark;
  mark.Type_Name = Tokens::Spelling;
  mark.Type_Location = Tokens::Token_Start;
  Advance_Token(Tree);
  if (Token_Is(Token_Kind::TOK_DOT)) {
    Advance_Token(Tree);
    Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
    if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) return mark;
    // The names must move before Type_Name is overwritten by the second identifier. The location
    // moves along, so that a message about an unknown project points at the project's name.
    mark.Project_Name = mark.Type_Name;
    mark.Project_Location = mark.Type_Location;
    mark.Type_Name = Tokens::Spelling;
    mark.Type_Location = Tokens::Token_Start;
    Advance_Token(Tree);
  }
  mark.Complete = true;
  return mark;
}

Tree_Node_Ref Find_String_Type(Syntax_Tree& Tree, const Type_Mark& Mark,
                               Tree_Node_Ref Current_Project) {
  Tree_Node_Ref string_type = No_Tree_Node;
  // An unqualified type is looked up from the current project, a qualified one from the named
  // project, which must already be among the parsed projects.
  if (Mark.Project_Name == Namet::Null_Name_Ref) {
    string_type = String_Type_Named(Tree, Current_Project, Mark.Type_Name);
  } else {
    const Parsed_Project project = Tree.Parsed_Projects.Get(Mark.Project_Name);
    if (project.Project_Node == No_Tree_Node) {
      Errutil::Post_Message("unknown project " + Quoted(Mark.Project_Name), Mark.Project_Location);
    } else {
      string_type = String_Type_Named(Tree, project.Project_Node, Mark.Type_Name);
    }
  }
  // An unknown project also arrives here with no type, so its message is followed by one about the
  // type, each at its own name.
  if (string_type == No_Tree_Node) {
    Errutil::Post_Message("unknown string type " + Quoted(Mark.Type_Name), Mark.Type_Location);
  }
  return string_type;
}

// Enters Variable in the variable list of its package or project, or, when that list has
// a variable of its name already, checks that the kinds agree.
void Enter_Variable(Syntax_Tree& Tree, Tree_Node_Ref Variable, Tree_Node_Ref Current_Project,
                    Tree_Node_Ref Current_Package, Text_Position Expression_Location) {
  // A variable declared in a package belongs to the package alone, so a variable of the same name
  // at project level is neither found nor compared.
  const Tree_Node_Ref owner = Current_Package != No_Tree_Node ? Current_Package : Current_Project;
  const Name_Ref name = Get_Node_Name(Variable, Tree);
  const Tree_Node_Ref existing = Variable_Named(Tree, owner, name);
  if (existing == No_Tree_Node) {
    // The new variable goes in at the head: its link to the old head has to be set before the head
    // is replaced, or the rest of the list would be lost.
    Set_Next_Var(Variable, Tree, Get_Var_List(owner, Tree));
    Set_Var_List(owner, Tree, Variable);
    return;
  }
  // Only the first declaration of a name stands in the list, and it holds the kind that later ones
  // are compared with. V := "a" followed by V := ("b") meets SINGLE with LIST and is reported; a
  // new UNDEFINED kind proves nothing and is passed over.
  const Value_Kind kind = Get_Value_Kind(Variable, Tree);
  if (kind == Value_Kind::UNDEFINED) return;
  const Value_Kind existing_kind = Get_Value_Kind(existing, Tree);
  if (existing_kind == Value_Kind::UNDEFINED) {
    // The listed declaration had no kind yet, so it takes the one found now and later declarations
    // are held to it.
    Set_Value_Kind(existing, Tree, kind);
  } else if (existing_kind != kind) {
    Errutil::Post_Message("wrong expression kind for variable " + Quoted(name),
                          Expression_Location);
  }
}

// The variable declaration whose name is the current token.
Tree_Node_Ref Parse_Variable_Declaration(Syntax_Tree& Tree, In_Zone Zone,
                                         Text_Position Item_Location, Tree_Node_Ref Current_Project,
                                         Tree_Node_Ref Current_Package) {
  // The report does not end the declaration. It is parsed to its end all the same, so that
  // Parse_Items finds the semicolon where it looks for it.
  if (Zone == In_Zone::IN_CASE_CONSTRUCTION) {
    Errutil::Post_Message("a variable cannot be declared here", Item_Location);
  }
  const Tree_Node_Ref variable =
      Append_Node(Tree, Tree_Node_Kind::N_VARIABLE_DECLARATION, Value_Kind::UNDEFINED);
  Set_Node_Name(variable, Tree, Tokens::Spelling);
  Set_Location(variable, Tree, Tokens::Token_Start);
  Advance_Token(Tree);
  // Tells whether the variable may enter the variable list. An incomplete or unknown type clears
  // it, but the node is still filled and returned as an item.
  bool ok = true;
  bool typed = false;

  if (Token_Is(Token_Kind::TOK_COLON)) {
    Advance_Token(Tree);
    // The colon is what makes the variable typed, so the kind changes even if the type after it
    // turns out to be unknown. In that case no type declaration is set on the node.
    Set_Node_Kind(variable, Tree, Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION);
    typed = true;
    const Type_Mark mark = Parse_Type_Mark(Tree);
    ok = mark.Complete;
    if (ok) {
      const Tree_Node_Ref string_type = Find_String_Type(Tree, mark, Current_Project);
      if (string_type == No_Tree_Node) {
        ok = false;
      } else {
        Set_Type_Decl(variable, Tree, string_type);
      }
    }
  }

  Prj::Require_Token(Token_Kind::TOK_COLON_EQUAL, "`:=`");
  const bool assigned = Token_Is(Token_Kind::TOK_COLON_EQUAL);
  if (assigned) Advance_Token(Tree);

  // Taken before the expression is parsed, which moves the current token; the messages about the
  // kind have to point at the start of the expression.
  const Text_Position expression_location = Tokens::Token_Start;
  // The last argument is the one that Parse_Attribute_Value fills with the attribute's permission
  // for AT numbers; a variable's value never has it. The expression is parsed even when := is
  // missing, to get past its tokens.
  const Tree_Node_Ref expression =
      Prj::Strt::Parse_Expr(Tree, Current_Project, Current_Package, false);
  Set_Value_Expr(variable, Tree, expression);
  const Value_Kind kind = Get_Value_Kind(expression, Tree);
  // A list given to a typed variable is only reported: the node still takes the kind LIST below
  // and is entered like any other.
  if (typed && kind == Value_Kind::LIST) {
    Errutil::Post_Message("expression must be a single string", expression_location);
  }
  Set_Value_Kind(variable, Tree, kind);

  // A variable without := or with a bad type stays out of the list, so later declarations of the
  // same name are not compared with it.
  if (ok && assigned) {
    Enter_Variable(Tree, variable, Current_Project, Current_Package, expression_location);
  }
  Set_Trailing_Owner(variable);
  Set_After_Owner(variable);
  return variable;
}

// ---- Attribute declarations ----

// What the name after FOR made of the declaration.
struct Declared_Attribute {
  // Kept beside the node's name, which Parse_Attribute_Declaration may replace through
  // Without_Synonym. A whole-array copy has to repeat the spelling used here.
  Name_Ref Name = Namet::Null_Name_Ref;            // as written after FOR
  Attribute_Def_Ref Attribute = No_Attribute_Def;  // none: the declaration is dropped
};

// Reads the name after FOR and finds its registry entry in the list from First_Attribute. Without
// an identifier both fields stay empty and no token is consumed; with one, the token is consumed
// whether or not the attribute is known, so that the index and the value can still be parsed.
Declared_Attribute Parse_Attribute_Name(Syntax_Tree& Tree, Tree_Node_Ref Declaration,
                                        Attribute_Def_Ref First_Attribute,
                                        Tree_Node_Ref Current_Package, Packages_To_Check Packages) {
  Declared_Attribute declared;
  // Has to come before the check, which then sees the token as this call leaves it.
  Prj::Strt::Take_Body_As_Identifier();
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) return declared;

  declared.Name = Tokens::Spelling;
  Set_Node_Name(Declaration, Tree, declared.Name);
  Set_Location(Declaration, Tree, Tokens::Token_Start);
  declared.Attribute = Prj::Attr::Find_Attribute(declared.Name, First_Attribute);
  if (declared.Attribute != No_Attribute_Def) {
    // The declaration records for itself how its index compares, so the rule can be read from the
    // node without going back to the registry.
    if (Prj::Attr::Is_Case_Insensitive(Prj::Attr::Get_Index_Kind(declared.Attribute))) {
      Set_Index_Ignores_Case(Declaration, Tree, true);
    }
  } else if (Is_Ignored_Package(Tree, Current_Package)) {
    // In a package that the registry did not know, no attribute can be called wrong. Entering the
    // name gives the declaration a registry entry, which keeps it from being dropped and lets the
    // index and value parsers fill in its kinds.
    declared.Attribute = Prj::Attr::Enter_Unlisted_Attribute(
        Get_Registry_Package(Current_Package, Tree), declared.Name, declared.Attribute);
    Post_With("?unknown attribute {", Tokens::Token_Start, declared.Name);
  } else {
    // Must be set before the message is posted. At project level it is false, so an undefined
    // attribute is an error. In a package it is true unless Packages names that package: with
    // Packages holding only "compiler", an unknown attribute is an error in compiler and a warning
    // in binder. An empty Packages gives warnings in every package.
    Err_Vars::Conditional_Warning =
        Current_Package != No_Tree_Node &&
        (Packages.empty() || !Is_Checked_Package(Get_Node_Name(Current_Package, Tree), Packages));
    Post_With("<undefined attribute {", Tokens::Token_Start, declared.Name);
  }
  Advance_Token(Tree);
  return declared;
}

// The index in parentheses after the attribute's name. False when there is none, that is
// when the declaration may be the copy of a whole array.
bool Parse_Attribute_Index(Syntax_Tree& Tree, Tree_Node_Ref Declaration,
                           Attribute_Def_Ref Attribute) {
  // For an attribute of none the registry answers UNKNOWN, hence the separate tests for none
  // below.
  const Attribute_Index_Kind kind = Prj::Attr::Get_Index_Kind(Attribute);
  if (!Token_Is(Token_Kind::TOK_LEFT_PAREN)) {
    // A first use without parentheses settles an unknown kind as SINGLE. Such an attribute is thus
    // never taken for a whole-array copy, and a later use that finds this entry and gives an index
    // is reported.
    if (Attribute != No_Attribute_Def && kind == Attribute_Index_Kind::UNKNOWN) {
      Prj::Attr::Set_Index_Kind(Attribute, Attribute_Index_Kind::SINGLE);
    }
    return false;
  }
  if (Attribute != No_Attribute_Def) {
    // The index is reported but still parsed and stored, so the tokens after it are read in their
    // proper place.
    if (kind == Attribute_Index_Kind::SINGLE) {
      Errutil::Post_Message("the attribute " + Quoted(Prj::Attr::Get_Attribute_Name(Attribute)) +
                                " cannot be an associative array",
                            Get_Location(Declaration, Tree));
    } else if (kind == Attribute_Index_Kind::UNKNOWN) {
      // The kind learned here is the plain one, without AT: in ("a" at 1), the test further down
      // already sees ASSOCIATIVE_ARRAY and rejects the AT.
      Prj::Attr::Set_Index_Kind(Attribute, Attribute_Index_Kind::ASSOCIATIVE_ARRAY);
    }
  }
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
  if (Token_Is(Token_Kind::TOK_STRING_LITERAL)) {
    Set_Array_Index(Declaration, Tree, Tokens::Spelling);
    Advance_Token(Tree);
    if (Token_Is(Token_Kind::TOK_AT)) {
      // The kind is read again because it may have been set a few lines above. For an undefined
      // attribute it is UNKNOWN, so AT is rejected there too.
      if (Allows_Source_Index(Prj::Attr::Get_Index_Kind(Attribute))) {
        Advance_Token(Tree);
        Prj::Require_Token(Token_Kind::TOK_INTEGER_LITERAL, "integer literal");
        if (Token_Is(Token_Kind::TOK_INTEGER_LITERAL)) {
          const std::int32_t index = Prj::Strt::Unit_Index_Of_Literal();
          // Zero gets its own message and a negative result stores nothing, so a unit index on the
          // node is always 1 or more. The literal is stepped over in each case.
          if (index == 0) {
            Errutil::Post_At_Token_Start("index cannot be zero");
          } else if (index > 0) {
            Set_Unit_Index(Declaration, Tree, index);
          }
          Advance_Token(Tree);
        }
      } else {
        Errutil::Post_At_Token_Start("index not allowed here");
        // Steps over AT and its number, so that for ("a" at 1) the check for the closing
        // parenthesis meets the parenthesis and gives no second message.
        Advance_Token(Tree);
        if (Token_Is(Token_Kind::TOK_INTEGER_LITERAL)) Advance_Token(Tree);
      }
    }
  }
  Prj::Require_Token(Token_Kind::TOK_RIGHT_PAREN, "`)`");
  if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) Advance_Token(Tree);
  // The opening parenthesis alone decides the result: even a broken index means that this is not a
  // copy of a whole array.
  return true;
}

// After USE of a whole-array declaration: the project (and, in a package, the package of
// the same name in it) to copy the array from, then the attribute's own name. False when
// the copy cannot be made, which drops the declaration.
bool Parse_Whole_Array_Copy(Syntax_Tree& Tree, Tree_Node_Ref Declaration, Name_Ref Declared_Name,
                            Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package) {
  // The accepted forms are P'Attr at project level and P.Pkg'Attr inside package Pkg. The nodes
  // found are stored only at the end, so a copy that fails halfway leaves no project or package on
  // the declaration.
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) return false;
  const Tree_Node_Ref project = Find_Visible_Project(Current_Project, Tree, Tokens::Spelling);
  if (project == No_Tree_Node) {
    Errutil::Post_At_Token_Start("unknown project");
    Advance_Token(Tree);
    return false;
  }
  Advance_Token(Tree);

  Tree_Node_Ref package = No_Tree_Node;
  if (Current_Package != No_Tree_Node) {
    Prj::Require_Token(Token_Kind::TOK_DOT, "`.`");
    if (!Token_Is(Token_Kind::TOK_DOT)) return false;
    Advance_Token(Tree);
    Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
    if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) return false;
    const Name_Ref package_name = Get_Node_Name(Current_Package, Tree);
    // An array can be copied only from the package of the same name. For a declaration in
    // compiler, P.compiler'Switches passes and P.binder'Switches is refused here.
    if (Tokens::Spelling != package_name) {
      Errutil::Post_At_Token_Start("not the same package as " + Literal_Text(package_name));
      return false;
    }
    package = Package_Named(Tree, project, Tokens::Spelling);
    if (package == No_Tree_Node) {
      Post_With("package % not declared in project %", Tokens::Token_Start, Tokens::Spelling,
                Get_Node_Name(project, Tree));
      Advance_Token(Tree);
      return false;
    }
    Advance_Token(Tree);
  }

  Prj::Require_Token(Token_Kind::TOK_APOSTROPHE, "`''`");
  if (!Token_Is(Token_Kind::TOK_APOSTROPHE)) return false;
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) return false;
  // Compared with the spelling after FOR and not with the node's name, which may already have lost
  // a synonym: both sides of the copy must be written alike.
  if (Tokens::Spelling != Declared_Name) {
    Post_With("invalid name, should be %", Tokens::Token_Start, Declared_Name);
    Advance_Token(Tree);
    return false;
  }
  Advance_Token(Tree);
  // At project level package is still none here, which tells a copy of a project's own attribute
  // from one out of a package.
  Set_Copy_Project(Declaration, Tree, project);
  Set_Copy_Package(Declaration, Tree, package);
  return true;
}

// The value after USE, checked against the kind that the registry gives the attribute
// (which learns it from the first use when it does not know it yet).
void Parse_Attribute_Value(Syntax_Tree& Tree, Tree_Node_Ref Declaration,
                           Attribute_Def_Ref Attribute, bool Optional_Index,
                           Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package) {
  // The start of the value, saved because Parse_Expr moves on and the message about a wrong kind
  // comes after it.
  const Text_Position location = Tokens::Token_Start;
  const Tree_Node_Ref expression =
      Prj::Strt::Parse_Expr(Tree, Current_Project, Current_Package, Optional_Index);
  Set_Value_Expr(Declaration, Tree, expression);
  // The value of an undefined attribute is parsed for its tokens only; there is no kind to compare
  // it with, and the caller drops the declaration.
  if (Attribute == No_Attribute_Def) return;
  const Value_Kind expression_kind = Get_Value_Kind(expression, Tree);
  const Value_Kind attribute_kind = Prj::Attr::Get_Value_Kind(Attribute);
  if (expression_kind == attribute_kind) return;
  // An entry without a kind takes that of this value. Once it is SINGLE, a parenthesized list
  // given to the same entry is reported as the wrong kind.
  if (attribute_kind == Value_Kind::UNDEFINED) {
    Prj::Attr::Set_Value_Kind(Attribute, expression_kind);
  } else {
    Errutil::Post_Message(
        "wrong expression kind for attribute " + Quoted(Prj::Attr::Get_Attribute_Name(Attribute)),
        location);
  }
}

// The attribute declaration at the current FOR; none when it is dropped (an undefined
// attribute, or a whole-array copy that cannot be made).
Tree_Node_Ref Parse_Attribute_Declaration(Syntax_Tree& Tree, Attribute_Def_Ref First_Attribute,
                                          Tree_Node_Ref Current_Project,
                                          Tree_Node_Ref Current_Package,
                                          Packages_To_Check Packages) {
  // The node is made before the name is known, since the helpers write into it as they go. When
  // the declaration is dropped, the node remains in the tree's table but no declarative item
  // refers to it.
  const Tree_Node_Ref declaration =
      Append_Node(Tree, Tree_Node_Kind::N_ATTRIBUTE_DECLARATION, Value_Kind::UNDEFINED);
  Set_Location(declaration, Tree, Tokens::Token_Start);
  Set_After_Owner(declaration);
  Advance_Token(Tree);

  const Declared_Attribute declared =
      Parse_Attribute_Name(Tree, declaration, First_Attribute, Current_Package, Packages);
  Attribute_Def_Ref attribute = declared.Attribute;
  // In a package known to the registry the node gets the name without its synonym. In an ignored
  // package, and at project level, the name stays as written.
  if (Current_Package != No_Tree_Node && !Is_Ignored_Package(Tree, Current_Package)) {
    Set_Node_Name(declaration, Tree,
                  Prj::Strt::Without_Synonym(Get_Node_Name(declaration, Tree)));
  }

  const bool indexed = Parse_Attribute_Index(Tree, declaration, attribute);
  // No index, yet the attribute is an array: only the form that copies a whole array fits. The
  // kind has to be read after Parse_Attribute_Index, which may just have settled it.
  const bool whole_array = !indexed && attribute != No_Attribute_Def &&
                           Is_Associative(Prj::Attr::Get_Index_Kind(attribute));
  bool optional_index = false;
  if (attribute != No_Attribute_Def) {
    // Taken before the value is parsed, so a kind first learned from this value goes to the
    // registry entry and not to this node.
    Set_Value_Kind(declaration, Tree, Prj::Attr::Get_Value_Kind(attribute));
    optional_index = Prj::Attr::Get_Value_Index_Allowed(attribute);
  }

  Prj::Require_Token(Token_Kind::TOK_USE, "USE");
  if (Token_Is(Token_Kind::TOK_USE)) {
    Advance_Token(Tree);
    if (whole_array) {
      if (!Parse_Whole_Array_Copy(Tree, declaration, declared.Name, Current_Project,
                                  Current_Package)) {
        // Clearing the attribute is how a failed copy is signalled; the result below is then none
        // and Parse_Items makes no item of it.
        attribute = No_Attribute_Def;
      }
    } else {
      Parse_Attribute_Value(Tree, declaration, attribute, optional_index, Current_Project,
                            Current_Package);
    }
  } else if (whole_array) {
    // Without USE, a whole-array declaration has no source to copy from and is dropped. Other
    // declarations of a defined attribute are kept, without a value.
    attribute = No_Attribute_Def;
  }

  const Tree_Node_Ref result = attribute != No_Attribute_Def ? declaration : No_Tree_Node;
  Set_Trailing_Owner(result);
  Set_After_Owner(result);
  return result;
}

// ---- Packages ----

// After RENAMES: project . package, the package being the one of the same name.
void Parse_Package_Renaming(Syntax_Tree& Tree, Tree_Node_Ref Package,
                            Tree_Node_Ref Current_Project) {
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (Token_Is(Token_Kind::TOK_IDENTIFIER)) {
    const Name_Ref project_name = Tokens::Spelling;
    // The project that a renaming names is the one that an expression could name.
    const Tree_Node_Ref project = Find_Visible_Project(Current_Project, Tree, project_name);
    if (project == No_Tree_Node) {
      Post_With("% is not an imported or extended project", Tokens::Token_Start, project_name);
    } else {
      // Set before the package's name is read, so the link to the project remains even if the name
      // after the dot is wrong.
      Set_Renamed_From(Package, Tree, project);
    }
    Advance_Token(Tree);
    Prj::Require_Token(Token_Kind::TOK_DOT, "`.`");
    if (Token_Is(Token_Kind::TOK_DOT)) {
      Advance_Token(Tree);
      Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
      if (Token_Is(Token_Kind::TOK_IDENTIFIER)) {
        const Name_Ref package_name = Get_Node_Name(Package, Tree);
        // A renaming cannot change the name: package Naming renames P.Naming is accepted,
        // P.Compiler is not. Whether the project has the package is asked only if the project was
        // found, which spares a second message for an unknown project.
        if (Tokens::Spelling != package_name) {
          Errutil::Post_At_Token_Start("not the same package name");
        } else if (project != No_Tree_Node &&
                   Package_Named(Tree, project, package_name) == No_Tree_Node) {
          Errutil::Post_At_Token_Start(Quoted(package_name) + " is not a package declared by the project");
        }
        Advance_Token(Tree);
      }
    }
  }
  // The semicolon is checked but not consumed: Parse_Items checks the same token after the return
  // and steps over it when it advances to the next item.
  Prj::Require_Token(Token_Kind::TOK_SEMICOLON, "`;`");
  Set_Trailing_Owner(Package);
  Set_After_Owner(Package);
}

// After IS: the package's items, END and the package's name again.
void Parse_Package_Body(Syntax_Tree& Tree, Tree_Node_Ref Package, Attribute_Def_Ref First_Attribute,
                        Tree_Node_Ref Current_Project, Packages_To_Check Packages) {
  Set_Trailing_Owner(Package);
  Set_After_Owner(Package);
  // Has to be matched by the Pop at the end. No path in between returns early, and packages or
  // cases inside the body push and pop their own entries.
  Push_Next_End_Node(Package);
  // The current token is IS, which the first advance in Parse_Items steps over. It comes back at
  // the first token that starts no item, which should be END.
  Set_Item_List(
      Package, Tree,
      Parse_Items(Tree, In_Zone::IN_PACKAGE, First_Attribute, Current_Project, Package, Packages));
  Prj::Require_Token(Token_Kind::TOK_END, "END");
  if (Token_Is(Token_Kind::TOK_END)) Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  const Name_Ref package_name = Get_Node_Name(Package, Tree);
  if (Token_Is(Token_Kind::TOK_IDENTIFIER) && package_name != Namet::Null_Name_Ref &&
      Tokens::Spelling != package_name) {
    Post_With("expected {", Tokens::Token_Start, package_name);
  }
  // Steps over the name, or whatever stands in its place, but not over the semicolon. For a bare
  // "end;" only the missing name is reported and the semicolon is still there for the next check.
  if (!Token_Is(Token_Kind::TOK_SEMICOLON)) Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_SEMICOLON, "`;`");
  Pop_Next_End_Node();
}

// ---- Case constructions ----

// The selector after CASE and the string type whose values its labels must be. A selector
// that is not a typed variable (an untyped variable, an attribute, or nothing that could be
// parsed) has no string type and is reported as not typed.
Tree_Node_Ref Parse_Case_Selector(Syntax_Tree& Tree, Tree_Node_Ref Construction,
                                  Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package) {
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) {
    // Steps over one token that cannot be a selector, so that Parse_Case may find IS next. If the
    // token is already IS, it is left alone.
    if (!Token_Is(Token_Kind::TOK_IS)) Advance_Token(Tree);
    return No_Tree_Node;
  }
  const Text_Position location = Tokens::Token_Start;
  // Parse_Reference moves the token and may return none, so the first identifier is saved for the
  // message. If the selector has a name of its own, that one is used instead.
  const Name_Ref first_name = Tokens::Spelling;
  const Tree_Node_Ref selector = Prj::Strt::Parse_Reference(Tree, Current_Project, Current_Package);
  Set_Case_Selector(Construction, Tree, selector);

  Tree_Node_Ref string_type = No_Tree_Node;
  Name_Ref selector_name = first_name;
  if (selector != No_Tree_Node) {
    // Only a variable reference can bring a string type; for an attribute the type stays none and
    // the selector is reported.
    if (Get_Node_Kind(selector, Tree) == Tree_Node_Kind::N_VARIABLE_REFERENCE) {
      string_type = Get_Type_Decl(selector, Tree);
    }
    if (Get_Node_Name(selector, Tree) != Namet::Null_Name_Ref) {
      selector_name = Get_Node_Name(selector, Tree);
    }
  }
  if (string_type == No_Tree_Node) {
    Errutil::Post_Message("variable " + Quoted(selector_name) + " is not typed", location);
  }
  return string_type;
}

// The alternatives of a case construction, from its first WHEN. True when the last one
// was WHEN OTHERS.
bool Parse_Case_Items(Syntax_Tree& Tree, Tree_Node_Ref Construction,
                      Attribute_Def_Ref First_Attribute, Tree_Node_Ref Current_Project,
                      Tree_Node_Ref Current_Package, Packages_To_Check Packages) {
  // Alternatives are linked behind the previous one and so keep their order in the source, unlike
  // variables, string types and packages, which go in at the head of their lists.
  Tree_Node_Ref previous = No_Tree_Node;
  while (Token_Is(Token_Kind::TOK_WHEN)) {
    const Tree_Node_Ref item =
        Append_Node(Tree, Tree_Node_Kind::N_CASE_ITEM, Value_Kind::UNDEFINED);
    if (previous == No_Tree_Node) {
      Set_When_List(Construction, Tree, item);
    } else {
      Set_Next_When(previous, Tree, item);
    }
    previous = item;
    Set_Location(item, Tree, Tokens::Token_Start);
    Advance_Token(Tree);

    const bool others = Token_Is(Token_Kind::TOK_OTHERS);
    if (others) {
      Advance_Token(Tree);
      Prj::Require_Token(Token_Kind::TOK_ARROW, "`=>`");
      // An empty choice list is what marks the WHEN OTHERS alternative in the tree.
      Set_Choice_List(item, Tree, No_Tree_Node);
    } else {
      Set_Choice_List(item, Tree, Prj::Strt::Parse_Case_Labels(Tree));
      Prj::Require_Token(Token_Kind::TOK_ARROW, "`=>`");
    }
    Set_Trailing_Owner(item);
    Set_After_Owner(item);
    // Starts with the arrow as the current token and stops at the next WHEN or at END, which is
    // what the loop condition then tests.
    Set_Item_List(item, Tree,
                  Parse_Items(Tree, In_Zone::IN_CASE_CONSTRUCTION, First_Attribute, Current_Project,
                              Current_Package, Packages));
    // WHEN OTHERS has to come last. A WHEN after it is not parsed here but left as the current
    // token, where the check for END in Parse_Case meets it.
    if (others) return true;
  }
  return false;
}

}  // namespace

// Sets the nesting count to zero, so that a parse does not begin with levels left from before.
void Init_At_Start() { Item_List_Depth = 0; }

Tree_Node_Ref Parse_Project_Declaration(Syntax_Tree& Tree, Tree_Node_Ref Project,
                                        Tree_Node_Ref Extended, Packages_To_Check Packages) {
  const Tree_Node_Ref declaration =
      Append_Node(Tree, Tree_Node_Kind::N_PROJECT_DECLARATION, Value_Kind::UNDEFINED);
  Set_Location(declaration, Tree, Tokens::Token_Start);
  // Extended and the link from Project are set before any item is parsed, so lookups made for the
  // items can already follow them. The item list itself is attached only after the last item.
  Set_Extended_Project(declaration, Tree, Extended);
  Set_Project_Decl(Project, Tree, declaration);
  Set_Item_List(declaration, Tree,
                Parse_Items(Tree, In_Zone::IN_PROJECT, Prj::Attr::Project_Level_Attributes, Project,
                            No_Tree_Node, Packages));
  return declaration;
}

Tree_Node_Ref Parse_Items(Syntax_Tree& Tree, In_Zone Zone, Attribute_Def_Ref First_Attribute,
                          Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package,
                          Packages_To_Check Packages) {
  // Counts one level for the length of this call. A case inside a case alternative comes back here
  // through Parse_Case and Parse_Case_Items, so the count grows with the nesting of the source.
  const Prj::Nesting_Guard level(Item_List_Depth);
  Tree_Node_Ref first = No_Tree_Node;
  Tree_Node_Ref previous = No_Tree_Node;
  for (;;) {
    // Steps over the token before the first item, and on later turns over the semicolon of the
    // item just parsed. If that semicolon was missing, the token found in its place is skipped
    // instead.
    Advance_Token(Tree);
    // Kept for the item node and for the messages about a wrong place, because the parsers called
    // below move the current token.
    const Text_Position item_location = Tokens::Token_Start;
    Tree_Node_Ref declaration = No_Tree_Node;
    switch (Tokens::Current_Kind) {
      case Token_Kind::TOK_CASE:
        declaration = Parse_Case(Tree, First_Attribute, Current_Project, Current_Package, Packages);
        Set_After_End_Owner(declaration);
        break;
      case Token_Kind::TOK_IDENTIFIER:
        declaration =
            Parse_Variable_Declaration(Tree, Zone, item_location, Current_Project, Current_Package);
        break;
      case Token_Kind::TOK_NULL:
        // A null statement leaves declaration at none: its semicolon is checked but it gets no
        // item.
        Advance_Token(Tree);
        break;
      case Token_Kind::TOK_TYPE:
        // A string type or package in the wrong place is reported and then parsed as usual, so
        // that its own tokens are not taken for further items.
        if (Zone != In_Zone::IN_PROJECT) {
          Errutil::Post_Message("a string type cannot be declared here", item_location);
        }
        declaration = Parse_String_Type(Tree, Current_Project);
        break;
      case Token_Kind::TOK_PACKAGE:
        if (Zone != In_Zone::IN_PROJECT) {
          Errutil::Post_Message("a package cannot be declared here", item_location);
        }
        declaration = Parse_Package(Tree, Current_Project, Packages);
        Set_After_End_Owner(declaration);
        break;
      case Token_Kind::TOK_FOR:
        declaration = Parse_Attribute_Declaration(Tree, First_Attribute, Current_Project,
                                                  Current_Package, Packages);
        break;
      default:
        // The token that ended the list is left unconsumed, and whether it is the right one is for
        // the caller to check. An empty list gives none.
        return first;
    }
    Prj::Require_Token(Token_Kind::TOK_SEMICOLON, "`;` after declarative items");
    // Comes after the semicolon check, so that null statements and dropped attributes need their
    // semicolon too.
    if (declaration == No_Tree_Node) continue;
    const Tree_Node_Ref item =
        Append_Node(Tree, Tree_Node_Kind::N_DECLARATIVE_ITEM, Value_Kind::UNDEFINED);
    Set_Location(item, Tree, item_location);
    Set_Item_Content(item, Tree, declaration);
    if (previous == No_Tree_Node) {
      first = item;
    } else {
      Set_Next_Item(previous, Tree, item);
    }
    previous = item;
  }
}

Tree_Node_Ref Parse_String_Type(Syntax_Tree& Tree, Tree_Node_Ref Current_Project) {
  const Tree_Node_Ref string_type =
      Append_Node(Tree, Tree_Node_Kind::N_STRING_TYPE_DECLARATION, Value_Kind::UNDEFINED);
  Set_Location(string_type, Tree, Tokens::Token_Start);
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (Token_Is(Token_Kind::TOK_IDENTIFIER)) {
    const Name_Ref name = Tokens::Spelling;
    Set_Node_Name(string_type, Tree, name);
    // A name already taken by a string type or by a project-level variable keeps the new type out
    // of the type list, so lookups go on finding the earlier one. The node is still completed and
    // returned as an item.
    if (String_Type_Named(Tree, Current_Project, name) != No_Tree_Node) {
      Errutil::Post_At_Token_Start("duplicate string type name " + Quoted(name));
    } else if (Variable_Named(Tree, Current_Project, name) != No_Tree_Node) {
      Errutil::Post_At_Token_Start(Quoted(name) + " is already a variable name");
    } else {
      Set_Next_Type(string_type, Tree, Get_Type_List(Current_Project, Tree));
      Set_Type_List(Current_Project, Tree, string_type);
    }
    Advance_Token(Tree);
  }
  Prj::Require_Token(Token_Kind::TOK_IS, "IS");
  // Each of these tokens is stepped over only if it is there. In type T ("a"); the missing IS
  // fails its check, but the parenthesis stays current and the values are still read.
  if (Token_Is(Token_Kind::TOK_IS)) Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_LEFT_PAREN, "`(`");
  if (Token_Is(Token_Kind::TOK_LEFT_PAREN)) Advance_Token(Tree);
  Set_Literal_List(string_type, Tree, Prj::Strt::Parse_Type_Values(Tree));
  Prj::Require_Token(Token_Kind::TOK_RIGHT_PAREN, "`)`");
  if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) Advance_Token(Tree);
  Set_Trailing_Owner(string_type);
  Set_After_Owner(string_type);
  return string_type;
}

Tree_Node_Ref Parse_Case(Syntax_Tree& Tree, Attribute_Def_Ref First_Attribute,
                         Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package,
                         Packages_To_Check Packages) {
  const Tree_Node_Ref construction =
      Append_Node(Tree, Tree_Node_Kind::N_CASE_CONSTRUCTION, Value_Kind::UNDEFINED);
  Set_Location(construction, Tree, Tokens::Token_Start);
  Advance_Token(Tree);
  const Tree_Node_Ref string_type =
      Parse_Case_Selector(Tree, construction, Current_Project, Current_Package);

  Prj::Require_Token(Token_Kind::TOK_IS, "IS");
  // Remembered because the token has moved on by the time of the Pop: the end node is pushed only
  // if IS was there and must be popped only then.
  const bool awaits_end = Token_Is(Token_Kind::TOK_IS);
  if (awaits_end) {
    Set_Trailing_Owner(construction);
    Set_After_Owner(construction);
    Push_Next_End_Node(construction);
    Advance_Token(Tree);
  }

  // Gives the label parser the string type of the selector, none if it has none. It has to come
  // before the first label, and each Open_Case has its Close_Case even when cases nest in the
  // alternatives.
  Prj::Strt::Open_Case(Tree, string_type);
  const bool when_others = Parse_Case_Items(Tree, construction, First_Attribute, Current_Project,
                                            Current_Package, Packages);
  // WHEN OTHERS takes every value that the labels leave out, so the first argument is true only
  // without it, and only when the quiet option is off.
  Prj::Strt::Close_Case(!Options::Quiet_Flag && !when_others, Get_Location(construction, Tree));

  Prj::Require_Token(Token_Kind::TOK_END, "`END CASE`");
  if (awaits_end) Pop_Next_End_Node();
  if (Token_Is(Token_Kind::TOK_END)) {
    Advance_Token(Tree);
    Prj::Require_Token(Token_Kind::TOK_CASE, "CASE");
  }
  // Steps over CASE after END. This advance is unconditional, so one token is also skipped when
  // END or CASE is missing.
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_SEMICOLON, "`;`");
  Set_After_End_Owner(construction);
  return construction;
}

Tree_Node_Ref Parse_Package(Syntax_Tree& Tree, Tree_Node_Ref Current_Project,
                            Packages_To_Check Packages) {
  const Tree_Node_Ref package =
      Append_Node(Tree, Tree_Node_Kind::N_PACKAGE_DECLARATION, Value_Kind::UNDEFINED);
  Set_Location(package, Tree, Tokens::Token_Start);
  // Stays none when the name is missing or unknown to the registry; Find_Attribute then finds
  // nothing for the attributes in the body.
  Attribute_Def_Ref first_attribute = No_Attribute_Def;
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (Token_Is(Token_Kind::TOK_IDENTIFIER)) {
    const Name_Ref name = Tokens::Spelling;
    Set_Node_Name(package, Tree, name);
    Prj::Attr::Package_Def_Ref registered = Prj::Attr::Find_Package(name);
    if (registered == Prj::Attr::No_Package_Def) {
      Errutil::Post_At_Token_Start("?" + Quoted(name) + " is not a known package name");
      // This is the mark that Is_Ignored_Package reads. The registry knows the name from the next
      // line on, so only the node can tell that it was unknown here.
      Set_Value_Kind(package, Tree, Value_Kind::SINGLE);
      registered = Prj::Attr::Enter_Unlisted_Package(name);
    } else {
      first_attribute = Prj::Attr::Get_Attribute_List(registered);
    }
    // Parse_Attribute_Name needs this entry to put the unknown attributes of an ignored package
    // into the right list.
    Set_Registry_Package(package, Tree, registered);
    // A second package of the same name is reported and not linked, so lookups by name keep
    // finding the first. Its body is parsed all the same and it becomes an item.
    if (Package_Named(Tree, Current_Project, name) != No_Tree_Node) {
      Errutil::Post_At_Token_Start("package " + Quoted(name) + " is declared twice in the same project");
    } else {
      Set_Next_Package(package, Tree, Get_Package_List(Current_Project, Tree));
      Set_Package_List(Current_Project, Tree, package);
    }
    Advance_Token(Tree);
  }

  if (Token_Is(Token_Kind::TOK_RENAMES)) {
    Parse_Package_Renaming(Tree, package, Current_Project);
  } else if (Token_Is(Token_Kind::TOK_IS)) {
    Parse_Package_Body(Tree, package, first_attribute, Current_Project, Packages);
  } else {
    // No token is consumed here, so the package node is returned without items and Parse_Items
    // goes on with its semicolon check at this token.
    Errutil::Post_At_Token_Start("expected IS or RENAMES");
  }
  return package;
}

}  // namespace Prj::Decls
