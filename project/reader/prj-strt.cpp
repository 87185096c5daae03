/*
 * Recursive descent turns the expressions, references, type values and case labels of a project
 * file into tree nodes, reading the scanner's current token from Tokens and stepping with
 * Advance_Token. Parse_Expr goes through Parse_Terms to Parse_Term, which comes back to Parse_Expr
 * for list elements and fallbacks, while a Kind passed by reference gathers whether the expression
 * is a string or a list. References collect their dotted names in Names and are then resolved
 * against visible projects and packages. Open_Case, Parse_Case_Labels and Close_Case share a stack
 * of case values and must be called in that order, inner constructions closed before outer ones.
 * Syntax errors are posted and parsing goes on.
 */
#include "project/reader/prj-strt.hpp"

#include <string_view>

#include "core/snames.hpp"
#include "core/uintp.hpp"
#include "project/processor/prj-nesting.hpp"
#include "project/processor/prj-require_token.hpp"
#include "project/processor/prj-text_buffer.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"

namespace Prj::Strt {

// The dotted names of the reference being read, from 1. Parse_Reference empties the table on
// entry, so its contents hold only until the next reference is read; nothing between filling and
// resolving reads another one.
Table::Instance<Reference_Name> Names("Prj.Strt.Names", 1, 10, 100);
// The values of all open case constructions, one block after the other, with the innermost block
// last.
Table::Instance<Choice_Entry> Choices("Prj.Strt.Choices", 0, 10, 50);
// One entry for each open case construction: the index in Choices of its last value. The number of
// entries is the nesting depth.
Table::Instance<Choice_Index> Choice_Lasts("Prj.Strt.Choice_Lasts", 1, 10, 100);
// Start of the innermost block in Choices; 0 means that no case construction is open. For a nested
// block without values it is one past the last index, so the loops over the block run zero times.
Choice_Index Choice_First = 0;

namespace {

using namespace Prj::Tree;
using Prj::Value_Kind;
using Errutil::Post_With;
using Tokens::Token_Is;
using Tokens::Token_Kind;

// Expressions being parsed, one inside the other.
int Expression_Depth = 0;

// The dotted project names of a reference are joined here.
Prj::Text_Buffer Joined_Names;

// The names of the current reference from First to Last (1-based, inclusive), joined with
// '.' and entered.
Name_Ref Joined(std::int32_t First, std::int32_t Last) {
  // The buffer is shared by all calls and has to be emptied first. For the names a, b, c,
  // Joined(1, 2) gives "a.b".
  Joined_Names.Length = 0;
  for (std::int32_t i = First; i <= Last; ++i) {
    if (i > First) Prj::Append_To_Text_Buffer(".", Joined_Names);
    Prj::Append_To_Text_Buffer(Namet::Text_Of(Names[i].Name), Joined_Names);
  }
  // Interning makes the result comparable with the project names as a Name_Ref, and it outlives
  // the next use of the buffer.
  return Namet::Intern(Joined_Names.Text());
}

// ---- Terms ----

// After a literal string: AT and its number, when the expression allows them.
void Parse_Literal_Index(Syntax_Tree& Tree, Tree_Node_Ref Literal, bool Optional_Index) {
  if (!Token_Is(Token_Kind::TOK_AT)) return;
  if (!Optional_Index) {
    // An index that is not allowed is still read past, number included, so that the caller resumes
    // after it and posts no further message about it.
    Errutil::Post_At_Token_Start("index not allowed here");
    Advance_Token(Tree);
    if (Token_Is(Token_Kind::TOK_INTEGER_LITERAL)) Advance_Token(Tree);
    return;
  }
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_INTEGER_LITERAL, "integer literal");
  if (!Token_Is(Token_Kind::TOK_INTEGER_LITERAL)) return;
  // A negative result has had its message already, so only zero is reported here. In all three
  // cases the number is then read past, and only a positive index is stored.
  const std::int32_t index = Unit_Index_Of_Literal();
  if (index == 0) {
    Errutil::Post_At_Token_Start("index cannot be zero");
  } else if (index > 0) {
    Set_Unit_Index(Literal, Tree, index);
  }
  Advance_Token(Tree);
}

void Parse_Literal_String_Term(Syntax_Tree& Tree, Tree_Node_Ref Term, Value_Kind& Kind,
                               bool Optional_Index) {
  // A list stays a list when a string is added to it: ("a") & "b" keeps LIST.
  if (Kind == Value_Kind::UNDEFINED) Kind = Value_Kind::SINGLE;
  const Tree_Node_Ref literal =
      Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING, Value_Kind::UNDEFINED);
  // Location and text come from the scanner's current token and must be taken before Advance_Token
  // replaces it.
  Set_Location(literal, Tree, Tokens::Token_Start);
  Set_Text(literal, Tree, Tokens::Spelling);
  Set_Term_Content(Term, Tree, literal);
  Advance_Token(Tree);
  Parse_Literal_Index(Tree, literal, Optional_Index);
}

void Parse_Reference_Term(Syntax_Tree& Tree, Tree_Node_Ref Term, Value_Kind& Kind,
                          Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package) {
  // Kept for the message below: by then the reference has been read and the current token is a
  // later one.
  const Text_Position location = Tokens::Token_Start;
  const Tree_Node_Ref reference = Parse_Reference(Tree, Current_Project, Current_Package);
  Set_Term_Content(Term, Tree, reference);
  // None comes back only for an unknown attribute, which has been reported; Kind stays as the
  // earlier terms left it.
  if (reference == No_Tree_Node) return;
  const Value_Kind reference_kind = Get_Value_Kind(reference, Tree);
  // An unresolved reference has the kind UNDEFINED, which leaves the choice to the next term: X &
  // "a" becomes SINGLE when X is unknown.
  if (Kind == Value_Kind::UNDEFINED) {
    Kind = reference_kind;
  } else if (Kind == Value_Kind::SINGLE && reference_kind == Value_Kind::LIST) {
    Errutil::Post_Message("list variable cannot appear in single string expression", location);
    // Going on as LIST limits the messages: in "a" & L & M with two list variables, only L is
    // reported.
    Kind = Value_Kind::LIST;
  }
}

void Parse_String_List_Term(Syntax_Tree& Tree, Tree_Node_Ref Term, Value_Kind& Kind,
                            Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package,
                            bool Optional_Index) {
  // Only a string before the list is an error, as in "a" & ("b"). The list is parsed all the same,
  // and the expression goes on as LIST.
  if (Kind == Value_Kind::SINGLE) Errutil::Post_At_Token_Start("literal string list cannot appear in a string");
  const Tree_Node_Ref list =
      Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING_LIST, Value_Kind::LIST);
  Set_Location(list, Tree, Tokens::Token_Start);
  Set_Term_Content(Term, Tree, list);
  Set_Location(Term, Tree, Tokens::Token_Start);
  Advance_Token(Tree);
  Kind = Value_Kind::LIST;
  // The empty list () is valid and gives a list node without any expression.
  if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) {
    Advance_Token(Tree);
    return;
  }
  // The first element hangs on the list node and each later one on the element before it, so
  // previous must follow the chain's end.
  Tree_Node_Ref previous = No_Tree_Node;
  for (;;) {
    const Text_Position location = Tokens::Token_Start;
    // Each element is a whole expression with a kind of its own, so "a" & "b" may be one element.
    // Optional_Index is passed on, which lets an element carry AT and a number where the enclosing
    // expression may.
    const Tree_Node_Ref element =
        Parse_Expr(Tree, Current_Project, Current_Package, Optional_Index);
    // A nested list such as (("a"), "b") is reported, but the element is still linked so that the
    // chain has no gap.
    if (Get_Value_Kind(element, Tree) == Value_Kind::LIST) {
      Errutil::Post_Message("single expression expected", location);
    }
    if (previous == No_Tree_Node) {
      Set_Expr_List(list, Tree, element);
    } else {
      Set_Next_Expr(previous, Tree, element);
    }
    previous = element;
    if (!Token_Is(Token_Kind::TOK_COMMA)) break;
    Advance_Token(Tree);
  }
  Prj::Require_Token(Token_Kind::TOK_RIGHT_PAREN, "`)`");
  if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) Advance_Token(Tree);
}

void Parse_Project_Attribute_Term(Syntax_Tree& Tree, Tree_Node_Ref Term, Value_Kind& Kind,
                                  Tree_Node_Ref Current_Project) {
  const Text_Position location = Tokens::Token_Start;
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_APOSTROPHE, "`''`");
  // The term is left without content and Kind unchanged; the message has been posted.
  if (!Token_Is(Token_Kind::TOK_APOSTROPHE)) return;
  // The current token must still be the apostrophe, because Parse_Attribute_Ref steps over it
  // itself.
  const Tree_Node_Ref reference =
      Parse_Attribute_Ref(Tree, Prj::Attr::Project_Level_Attributes, Current_Project, No_Tree_Node);
  Set_Term_Content(Term, Tree, reference);
  if (reference == No_Tree_Node) return;
  const Value_Kind reference_kind = Get_Value_Kind(reference, Tree);
  if (Kind == Value_Kind::UNDEFINED) {
    Kind = reference_kind;
  } else if (Kind == Value_Kind::SINGLE && reference_kind == Value_Kind::LIST) {
    Errutil::Post_Message("lists cannot appear in single string expression", location);
  }
}

void Parse_External_Term(Syntax_Tree& Tree, Tree_Node_Ref Term, Value_Kind& Kind,
                         Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package) {
  if (Kind == Value_Kind::UNDEFINED) Kind = Value_Kind::SINGLE;
  // Reads external ("KEY") or external ("KEY", fallback). The node is attached to the term before
  // its parts are read, so a syntax error leaves an external value without a key or fallback
  // rather than a term without content.
  const Tree_Node_Ref external =
      Append_Node(Tree, Tree_Node_Kind::N_EXTERNAL_VALUE, Value_Kind::SINGLE);
  Set_Location(external, Tree, Tokens::Token_Start);
  Set_Term_Content(Term, Tree, external);
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_LEFT_PAREN, "`(`");
  // A missing parenthesis is reported, yet the key is still tried, so that it is not lost to this
  // one error.
  if (Token_Is(Token_Kind::TOK_LEFT_PAREN)) Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
  if (!Token_Is(Token_Kind::TOK_STRING_LITERAL)) return;

  const Tree_Node_Ref key = Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING, Value_Kind::SINGLE);
  Set_Location(key, Tree, Tokens::Token_Start);
  Set_Text(key, Tree, Tokens::Spelling);
  Set_External_Key(external, Tree, key);
  Advance_Token(Tree);
  if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) {
    Advance_Token(Tree);
  } else if (Token_Is(Token_Kind::TOK_COMMA)) {
    Advance_Token(Tree);
    const Text_Position location = Tokens::Token_Start;
    // The fallback may be any single string expression, but false refuses an AT index in it. A
    // list is reported and not stored.
    const Tree_Node_Ref fallback = Parse_Expr(Tree, Current_Project, Current_Package, false);
    if (Get_Value_Kind(fallback, Tree) == Value_Kind::LIST) {
      Errutil::Post_Message("expression must be a single string", location);
    } else {
      Set_External_Fallback(external, Tree, fallback);
    }
    Prj::Require_Token(Token_Kind::TOK_RIGHT_PAREN, "`)`");
    if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) Advance_Token(Tree);
  } else {
    Errutil::Post_At_Token_Start("`,` or `)` expected");
  }
}

// One term at the current token, with the kind of the expression so far updated; none,
// after the message, when the token starts no term.
Tree_Node_Ref Parse_Term(Syntax_Tree& Tree, Value_Kind& Kind, Tree_Node_Ref Current_Project,
                         Tree_Node_Ref Current_Package, bool Optional_Index) {
  // The node is created before the token is examined. In the default case below it stays unlinked
  // and the token is not consumed, so the caller has to get past that token.
  const Tree_Node_Ref term = Append_Node(Tree, Tree_Node_Kind::N_TERM, Value_Kind::UNDEFINED);
  Set_Location(term, Tree, Tokens::Token_Start);
  switch (Tokens::Current_Kind) {
    case Token_Kind::TOK_STRING_LITERAL:
      Parse_Literal_String_Term(Tree, term, Kind, Optional_Index);
      break;
    case Token_Kind::TOK_IDENTIFIER:
      Parse_Reference_Term(Tree, term, Kind, Current_Project, Current_Package);
      break;
    case Token_Kind::TOK_LEFT_PAREN:
      Parse_String_List_Term(Tree, term, Kind, Current_Project, Current_Package, Optional_Index);
      break;
    case Token_Kind::TOK_PROJECT:
      Parse_Project_Attribute_Term(Tree, term, Kind, Current_Project);
      break;
    case Token_Kind::TOK_EXTERNAL:
      Parse_External_Term(Tree, term, Kind, Current_Project, Current_Package);
      break;
    default:
      Errutil::Post_At_Token_Start("cannot be part of an expression");
      return No_Tree_Node;
  }
  // The term receives the kind of the expression up to and including it, not its own: in ("a") &
  // "b" the second term is marked LIST.
  Set_Value_Kind(term, Tree, Kind);
  return term;
}

// ---- References ----

// Where the attribute of an attribute reference is looked for.
struct Attribute_Scope {
  // Head of the definitions among which Parse_Attribute_Ref looks the attribute up. Project and
  // Package are stored in the reference as they are, and may be none after an error.
  Prj::Attr::Attribute_Def_Ref First_Attribute;
  Tree_Node_Ref Project;
  Tree_Node_Ref Package;
};

// The scope named by a single prefix N in N'attribute: a visible project, or a package.
Attribute_Scope Scope_Of_One_Name(Syntax_Tree& Tree, Tree_Node_Ref Current_Project,
                                  Tree_Node_Ref Current_Package) {
  const Reference_Name prefix = Names[1];
  const Prj::Attr::Attribute_Def_Ref package_list =
      Prj::Attr::Get_Attribute_List(Prj::Attr::Find_Package(prefix.Name));
  // A visible project wins over a package of the same name; the package is considered only when no
  // such project exists.
  const Tree_Node_Ref project = Find_Visible_Project(Current_Project, Tree, prefix.Name);
  if (project != No_Tree_Node) {
    return {Prj::Attr::Project_Level_Attributes, project, No_Tree_Node};
  }
  if (package_list == Prj::Attr::No_Attribute_Def) {
    Post_With("unknown project %", prefix.Location, prefix.Name);
    return {Prj::Attr::Project_Level_Attributes, No_Tree_Node, Current_Package};
  }
  // The name is that of a known package, so its attribute list is returned even when the project
  // has not declared it: the attribute and its index can still be read after the message.
  const Tree_Node_Ref package = Package_Named(Tree, Current_Project, prefix.Name);
  if (package == No_Tree_Node) {
    Post_With("package % not yet defined", prefix.Location, prefix.Name);
  }
  return {package_list, No_Tree_Node, package};
}

// The scope named by a dotted prefix in a.b'attribute: the project a.b, or the package b
// of the project a.
Attribute_Scope Scope_Of_Dotted_Names(Syntax_Tree& Tree, Tree_Node_Ref Current_Project) {
  // The longest project name is tried first. For a.b.c'attribute, last is 3: the project a.b.c is
  // looked for, then the project a.b with its package c. The caller guarantees at least two names,
  // so the short name is not empty.
  const std::int32_t last = Names.Last_Index();
  const Name_Ref short_name = Joined(1, last - 1);
  const Name_Ref long_name = Joined(1, last);
  const Tree_Node_Ref long_project = Find_Visible_Project(Current_Project, Tree, long_name);
  if (long_project != No_Tree_Node) {
    return {Prj::Attr::Project_Level_Attributes, long_project, No_Tree_Node};
  }
  const Tree_Node_Ref short_project = Find_Visible_Project(Current_Project, Tree, short_name);
  if (short_project == No_Tree_Node) {
    Post_With("unknown projects % or %", Names[1].Location, long_name, short_name);
    return {Prj::Attr::Project_Level_Attributes, No_Tree_Node, No_Tree_Node};
  }
  const Reference_Name package_name = Names[last];
  const Tree_Node_Ref package = Package_Named(Tree, short_project, package_name.Name);
  if (package == No_Tree_Node) {
    Post_With("package % not declared in project %", package_name.Location, package_name.Name,
              short_name);
    return {Prj::Attr::Project_Level_Attributes, short_project, No_Tree_Node};
  }
  return {Prj::Attr::Get_Attribute_List(Get_Registry_Package(package, Tree)), short_project,
          package};
}

// The project and package that qualify a variable reference. False when the prefix names
// nothing (after reporting it).
struct Variable_Scope {
  // Both fields stay none for a variable written without a prefix; Resolve_Variable then searches
  // from the current package or project.
  Tree_Node_Ref Project = No_Tree_Node;
  Tree_Node_Ref Package = No_Tree_Node;
};
bool Find_Variable_Scope(Syntax_Tree& Tree, Tree_Node_Ref Current_Project, Variable_Scope& Scope) {
  // The last name is the variable itself and only those before it qualify it. Names must hold at
  // least one entry.
  const std::int32_t last = Names.Last_Index();
  if (last == 1) return true;
  if (last == 2) {
    const Reference_Name prefix = Names[1];
    const Tree_Node_Ref package = Package_Named(Tree, Current_Project, prefix.Name);
    // With a single prefix, as in p.x, a visible project p hides a package p of the current
    // project.
    const Tree_Node_Ref project = Find_Visible_Project(Current_Project, Tree, prefix.Name);
    if (project != No_Tree_Node) {
      Scope.Project = project;
      return true;
    }
    if (package != No_Tree_Node) {
      Scope.Package = package;
      return true;
    }
    Post_With("unknown package or project %", prefix.Location, prefix.Name);
    return false;
  }
  // With a.b.c.x, last is 4: the project a.b.c is tried first, then the project a.b with its
  // package c. At least three names are present here, so both joined names have a part.
  const Name_Ref short_name = Joined(1, last - 2);
  const Name_Ref long_name = Joined(1, last - 1);
  const Tree_Node_Ref long_project = Find_Visible_Project(Current_Project, Tree, long_name);
  if (long_project != No_Tree_Node) {
    Scope.Project = long_project;
    return true;
  }
  const Tree_Node_Ref short_project = Find_Visible_Project(Current_Project, Tree, short_name);
  if (short_project == No_Tree_Node) {
    Post_With("unknown projects % or %", Names[1].Location, long_name, short_name);
    return false;
  }
  const Reference_Name package_name = Names[last - 1];
  const Tree_Node_Ref package = Package_Named(Tree, short_project, package_name.Name);
  if (package == No_Tree_Node) {
    Post_With("unknown package %", package_name.Location, package_name.Name);
    return false;
  }
  Scope.Project = short_project;
  Scope.Package = package;
  return true;
}

// Looks the variable of Reference up where its scope says and gives the reference the
// variable's kind and string type.
void Resolve_Variable(Syntax_Tree& Tree, Tree_Node_Ref Reference, const Variable_Scope& Scope,
                      Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package) {
  const Reference_Name name = Names[Names.Last_Index()];
  Tree_Node_Ref variable = No_Tree_Node;
  if (Scope.Package != No_Tree_Node) {
    variable = Variable_Named(Tree, Scope.Package, name.Name);
  } else if (Scope.Project == No_Tree_Node && Current_Package != No_Tree_Node) {
    variable = Variable_Named(Tree, Current_Package, name.Name);
    // An unqualified name inside a package is looked up there first, so a package variable hides a
    // project variable of the same name. Qualified names have no such second lookup.
    if (variable == No_Tree_Node) variable = Variable_Named(Tree, Current_Project, name.Name);
  } else {
    const Tree_Node_Ref project = Scope.Project != No_Tree_Node ? Scope.Project : Current_Project;
    variable = Variable_Named(Tree, project, name.Name);
  }
  // The reference keeps the kind UNDEFINED, which raises no further kind error in the expression
  // around it.
  if (variable == No_Tree_Node) {
    Post_With("unknown variable %", name.Location, name.Name);
    return;
  }
  Set_Value_Kind(Reference, Tree, Get_Value_Kind(variable, Tree));
  // A typed variable also hands its string type to the reference; for other variables the
  // reference gets none.
  if (Get_Node_Kind(variable, Tree) == Tree_Node_Kind::N_TYPED_VARIABLE_DECLARATION) {
    const Tree_Node_Ref string_type = Get_Type_Decl(variable, Tree);
    if (string_type != No_Tree_Node) Set_Type_Decl(Reference, Tree, string_type);
  }
}

// A variable has no index: an index after a variable reference is an error of its own,
// and it is read past.
void Skip_Variable_Index(Syntax_Tree& Tree) {
  // Only the form ("string") is read past. At the first token that does not fit, reading stops
  // there after the message.
  if (!Token_Is(Token_Kind::TOK_LEFT_PAREN)) return;
  Errutil::Post_At_Token_Start("variables cannot be associative arrays");
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
  if (!Token_Is(Token_Kind::TOK_STRING_LITERAL)) return;
  Advance_Token(Tree);
  Prj::Require_Token(Token_Kind::TOK_RIGHT_PAREN, "`)`");
  if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) Advance_Token(Tree);
}

// A label of the innermost open case construction: it must be a value of the selector's
// type that no earlier label of the construction used.
void Check_Label(Name_Ref Label) {
  // Starting at Choice_First leaves out the values of the enclosing constructions, so an inner
  // case may use a label that an outer one has used. A first use marks the value; a second finds
  // the mark and is a duplicate.
  for (Choice_Index i = Choice_First; i <= Choices.Last_Index(); ++i) {
    if (Choices[i].Value != Label) continue;
    if (Choices[i].Already_Used) {
      Post_With("duplicate case label {", Tokens::Token_Start, Label);
    } else {
      Choices[i].Already_Used = true;
    }
    return;
  }
  Post_With("illegal case label {", Tokens::Token_Start, Label);
}

// The values of the innermost open case construction that no label used, as warnings.
void Report_Unused_Values(Text_Position Location) {
  // The first pass counts, because one unused value gets a message of its own while several get a
  // heading and a line each. With a, b, c at 1 to 3 and only a used, first_unused is 2 and unused
  // is 2, so the second pass starts at b.
  Choice_Index first_unused = 0;
  std::int32_t unused = 0;
  for (Choice_Index i = Choice_First; i <= Choices.Last_Index(); ++i) {
    if (Choices[i].Already_Used) continue;
    if (unused == 0) first_unused = i;
    ++unused;
  }
  if (unused == 0) return;
  if (unused == 1) {
    Post_With("?value { is not used as label", Location, Choices[first_unused].Value);
    return;
  }
  Errutil::Post_Message("?the following values are not used as labels:", Location);
  for (Choice_Index i = first_unused; i <= Choices.Last_Index(); ++i) {
    if (!Choices[i].Already_Used) Post_With("\\?{", Location, Choices[i].Value);
  }
}

}  // namespace

std::int32_t Unit_Index_Of_Literal() {
  // The value belongs to the literal that is the current token, so the call must come before
  // Advance_Token. The result is -1 when there is no usable index; zero is returned as it is, for
  // the caller to judge.
  const Uintp::Uint_Ref value = Scng::Literal_Value;
  // Without a value the scanner has already reported serious errors.
  if (value == Uintp::Null_Uint_Ref) return -1;
  // The size test comes first so that To_Integer is applied only to a value that fits.
  if (!Uintp::Fits_Integer(value) || Uintp::To_Integer(value) < 0) {
    Errutil::Post_At_Token_Start("index out of range");
    return -1;
  }
  return Uintp::To_Integer(value);
}

// Both spellings of an attribute end up under one name in the tree. Any name outside these four
// comes back unchanged, and so does a name already converted.
Name_Ref Without_Synonym(Name_Ref Name) {
  if (Name == Snames::Name_Implementation) return Snames::Name_Body;
  if (Name == Snames::Name_Implementation_Suffix) return Snames::Name_Body_Suffix;
  if (Name == Snames::Name_Specification) return Snames::Name_Spec;
  if (Name == Snames::Name_Specification_Suffix) return Snames::Name_Spec_Suffix;
  return Name;
}

// The scanner gives BODY a token kind of its own, though it is also an attribute name. Rewriting
// the current token in place lets the identifier check that follows accept it; other tokens are
// left alone.
void Take_Body_As_Identifier() {
  if (!Token_Is(Token_Kind::TOK_BODY)) return;
  Tokens::Current_Kind = Token_Kind::TOK_IDENTIFIER;
  Tokens::Spelling = Snames::Name_Body;
}

Tree_Node_Ref Parse_Expr(Syntax_Tree& Tree, Tree_Node_Ref Current_Project,
                         Tree_Node_Ref Current_Package, bool Optional_Index) {
  // List elements and fallbacks lead back into this function, so each level is counted. The guard
  // must be a named variable: a temporary would end with this statement instead of covering the
  // whole expression.
  const Prj::Nesting_Guard level(Expression_Depth);
  const Tree_Node_Ref expression =
      Append_Node(Tree, Tree_Node_Kind::N_EXPRESSION, Value_Kind::UNDEFINED);
  Set_Location(expression, Tree, Tokens::Token_Start);
  // Each expression starts afresh, which keeps the kind of a list element apart from that of the
  // list around it.
  Value_Kind kind = Value_Kind::UNDEFINED;
  // First is none when no term could be read. The expression node is returned even then, so
  // callers can ask for its kind without testing for none.
  const Tree_Node_Ref first =
      Parse_Terms(Tree, kind, Current_Project, Current_Package, Optional_Index);
  Set_Term_List(expression, Tree, first);
  Set_Value_Kind(expression, Tree, kind);
  return expression;
}

Tree_Node_Ref Parse_Terms(Syntax_Tree& Tree, Value_Kind& Kind, Tree_Node_Ref Current_Project,
                          Tree_Node_Ref Current_Package, bool Optional_Index) {
  // The terms joined by '&' are read one after the other, each chained after the one
  // before: a chain of any length takes no more stack than one term.
  Tree_Node_Ref first = No_Tree_Node;
  Tree_Node_Ref previous = No_Tree_Node;
  for (;;) {
    const Tree_Node_Ref term =
        Parse_Term(Tree, Kind, Current_Project, Current_Package, Optional_Index);
    // The terms read before the bad one are kept: for "a" & followed by a token that starts no
    // term, the result is the chain holding "a" alone.
    if (term == No_Tree_Node) return first;
    if (previous == No_Tree_Node) {
      first = term;
    } else {
      Set_Next_Term(previous, Tree, term);
    }
    previous = term;
    if (!Token_Is(Token_Kind::TOK_AMPERSAND)) return first;
    Advance_Token(Tree);
  }
}

Tree_Node_Ref Parse_Reference(Syntax_Tree& Tree, Tree_Node_Ref Current_Project,
                              Tree_Node_Ref Current_Package) {
  Names.Set_Last_Index(0);
  for (;;) {
    Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
    if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) {
      // Also reached after a dot without a name, as in "a." and then a number. The names read so
      // far are dropped, and the caller gets a nameless reference of UNDEFINED kind instead of
      // none.
      const Tree_Node_Ref empty =
          Append_Node(Tree, Tree_Node_Kind::N_VARIABLE_REFERENCE, Value_Kind::UNDEFINED);
      Set_Location(empty, Tree, Tokens::Token_Start);
      Skip_Variable_Index(Tree);
      return empty;
    }
    Names.Push(Reference_Name{Tokens::Spelling, Tokens::Token_Start});
    Advance_Token(Tree);
    if (!Token_Is(Token_Kind::TOK_DOT)) break;
    Advance_Token(Tree);
  }

  // An apostrophe makes the names read so far a prefix. It is left as the current token, since
  // Parse_Attribute_Ref starts on it.
  if (Token_Is(Token_Kind::TOK_APOSTROPHE)) {
    const Attribute_Scope scope = Names.Last_Index() == 1
                                      ? Scope_Of_One_Name(Tree, Current_Project, Current_Package)
                                      : Scope_Of_Dotted_Names(Tree, Current_Project);
    return Parse_Attribute_Ref(Tree, scope.First_Attribute, scope.Project, scope.Package);
  }

  const Tree_Node_Ref reference =
      Append_Node(Tree, Tree_Node_Kind::N_VARIABLE_REFERENCE, Value_Kind::UNDEFINED);
  // The node is located at the first name but named by the last: a.b.x stands at a and is called
  // x.
  Set_Location(reference, Tree, Names[1].Location);
  Set_Node_Name(reference, Tree, Names[Names.Last_Index()].Name);
  Variable_Scope scope;
  // On failure the prefix has been reported and the reference stays unresolved with its name; an
  // index after it is read past either way.
  if (Find_Variable_Scope(Tree, Current_Project, scope)) {
    Set_Referenced_Project(reference, Tree, scope.Project, false);
    Set_Referenced_Package(reference, Tree, scope.Package);
    Resolve_Variable(Tree, reference, scope, Current_Project, Current_Package);
  }
  Skip_Variable_Index(Tree);
  return reference;
}

Tree_Node_Ref Parse_Attribute_Ref(Syntax_Tree& Tree, Prj::Attr::Attribute_Def_Ref First_Attribute,
                                  Tree_Node_Ref Referenced_Project,
                                  Tree_Node_Ref Referenced_Package) {
  const Tree_Node_Ref reference =
      Append_Node(Tree, Tree_Node_Kind::N_ATTRIBUTE_REFERENCE, Value_Kind::UNDEFINED);
  // On entry the current token is the apostrophe, which gives the node its location and is then
  // stepped over.
  Set_Location(reference, Tree, Tokens::Token_Start);
  Advance_Token(Tree);
  Take_Body_As_Identifier();
  Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
  if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) return reference;

  const Name_Ref name = Tokens::Spelling;
  Set_Node_Name(reference, Tree, name);
  const Prj::Attr::Attribute_Def_Ref attribute = Prj::Attr::Find_Attribute(name, First_Attribute);
  // An unknown attribute has no known index form, so only its name is consumed and a parenthesis
  // after it is left to the caller. Unlike a missing name, this gives none.
  if (attribute == Prj::Attr::No_Attribute_Def) {
    Post_With("unknown attribute %", Tokens::Token_Start, name);
    Advance_Token(Tree);
    return No_Tree_Node;
  }
  Set_Referenced_Project(reference, Tree, Referenced_Project, false);
  Set_Referenced_Package(reference, Tree, Referenced_Package);
  Set_Value_Kind(reference, Tree, Prj::Attr::Get_Value_Kind(attribute));
  const Prj::Attr::Attribute_Index_Kind index_kind = Prj::Attr::Get_Index_Kind(attribute);
  if (Prj::Attr::Is_Case_Insensitive(index_kind)) Set_Index_Ignores_Case(reference, Tree, true);
  Advance_Token(Tree);

  // Every index kind except SINGLE calls for a string in parentheses. When it is missing, the
  // messages are posted but the reference is still returned with its project, package and kind.
  if (index_kind != Prj::Attr::Attribute_Index_Kind::SINGLE) {
    Prj::Require_Token(Token_Kind::TOK_LEFT_PAREN, "`(`");
    if (Token_Is(Token_Kind::TOK_LEFT_PAREN)) {
      Advance_Token(Tree);
      Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
      if (Token_Is(Token_Kind::TOK_STRING_LITERAL)) {
        Set_Array_Index(reference, Tree, Tokens::Spelling);
        Advance_Token(Tree);
        Prj::Require_Token(Token_Kind::TOK_RIGHT_PAREN, "`)`");
        if (Token_Is(Token_Kind::TOK_RIGHT_PAREN)) Advance_Token(Tree);
      }
    }
  }
  // The name is replaced only now because the definitions were searched for the name as written.
  Set_Node_Name(reference, Tree, Without_Synonym(name));
  return reference;
}

Tree_Node_Ref Parse_Type_Values(Syntax_Tree& Tree) {
  // The first literal exists before any value has been seen, so the result is not none; if no
  // string follows, the literal has no text.
  const Tree_Node_Ref first =
      Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING, Value_Kind::SINGLE);
  Tree_Node_Ref literal = first;
  for (;;) {
    Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
    if (!Token_Is(Token_Kind::TOK_STRING_LITERAL)) break;
    const Name_Ref value = Tokens::Spelling;
    Set_Text(literal, Tree, value);
    Set_Location(literal, Tree, Tokens::Token_Start);
    // Each value is compared with all the earlier ones, and the break limits this to one message
    // per repeated value: in ("a", "b", "a") only the third is reported. The duplicate stays in
    // the chain.
    for (Tree_Node_Ref earlier = first; earlier != literal;
         earlier = Get_Next_Literal(earlier, Tree)) {
      if (Get_Text(earlier, Tree) == value) {
        Post_With("duplicate value { in type", Tokens::Token_Start, value);
        break;
      }
    }
    Advance_Token(Tree);
    if (!Token_Is(Token_Kind::TOK_COMMA)) break;
    const Tree_Node_Ref next =
        Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING, Value_Kind::SINGLE);
    // The next literal is linked before its string is read, so a comma with no string after it
    // leaves a last literal without text.
    Set_Next_Literal(literal, Tree, next);
    literal = next;
    Advance_Token(Tree);
  }
  return first;
}

Tree_Node_Ref Parse_Case_Labels(Syntax_Tree& Tree) {
  const Tree_Node_Ref first =
      Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING, Value_Kind::SINGLE);
  Tree_Node_Ref literal = first;
  for (;;) {
    Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
    if (!Token_Is(Token_Kind::TOK_STRING_LITERAL)) return first;
    const Name_Ref label = Tokens::Spelling;
    Set_Location(literal, Tree, Tokens::Token_Start);
    Set_Text(literal, Tree, label);
    // The case construction must be open by now, as the label is checked against its values. The
    // check comes before Advance_Token because its messages point at the current token.
    Check_Label(label);
    Advance_Token(Tree);
    if (!Token_Is(Token_Kind::TOK_VERTICAL_BAR)) return first;
    const Tree_Node_Ref next =
        Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING, Value_Kind::SINGLE);
    Set_Next_Literal(literal, Tree, next);
    literal = next;
    Advance_Token(Tree);
  }
}

void Open_Case(Syntax_Tree& Tree, Tree_Node_Ref String_Type) {
  // An outer case with 3 values takes 1 to 3 and Choice_Lasts holds 3. A case with 2 values inside
  // it starts at 4, takes 4 and 5, and Choice_Lasts holds 3, 5.
  if (Choice_First == 0) {
    Choice_First = 1;
    Choices.Set_Last_Index(0);
  } else {
    Choice_First = Choices.Last_Index() + 1;
  }
  if (String_Type != No_Tree_Node) {
    // A value missing after a comma of the type is a value without a name: no label can
    // use it, so it is reported as unused with the others.
    for (Tree_Node_Ref literal = Get_Literal_List(String_Type, Tree); literal != No_Tree_Node;
         literal = Get_Next_Literal(literal, Tree)) {
      Choices.Push(Choice_Entry{Get_Text(literal, Tree), false});
    }
  }
  // Pushed even when the block has no values, so that each Open_Case is matched by one Close_Case.
  Choice_Lasts.Push(Choices.Last_Index());
}

void Close_Case(bool Check_All_Labels, Text_Position Location) {
  Types::Internal_Check(Choice_Lasts.Last_Index() >= 1,
                        "closing a case construction that is not open");
  // This must precede the cuts below, which remove the values that the report reads.
  if (Check_All_Labels) Report_Unused_Values(Location);

  // Closing removes the top block and makes the enclosing one current again, with its used marks
  // intact. With Choice_Lasts at 3, 5, 9, closing cuts Choices back to 5 and sets Choice_First to
  // 3 + 1 = 4.
  const std::int32_t open = Choice_Lasts.Last_Index();
  if (open == 1) {
    Choice_Lasts.Set_Last_Index(0);
    Choices.Set_Last_Index(0);
    // Tells the next Open_Case that it opens an outermost construction.
    Choice_First = 0;
  } else if (open == 2) {
    Choice_Lasts.Set_Last_Index(1);
    Choices.Set_Last_Index(Choice_Lasts[1]);
    // Two open constructions need a branch of their own: the outer block starts at 1, and the
    // general formula would read Choice_Lasts[0], before the first entry.
    Choice_First = 1;
  } else {
    Choice_Lasts.Set_Last_Index(open - 1);
    Choices.Set_Last_Index(Choice_Lasts[open - 1]);
    Choice_First = Choice_Lasts[open - 2] + 1;
  }
}

void Init_At_Start() {
  Names.Reset();
  Choices.Reset();
  Choice_Lasts.Reset();
  // Has to be cleared together with the two case tables, since Open_Case takes any other value to
  // mean that a construction is still open.
  Choice_First = 0;
  Expression_Depth = 0;
  Joined_Names.Length = 0;
}

}  // namespace Prj::Strt
