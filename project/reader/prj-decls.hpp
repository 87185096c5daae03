// The declarations of a project file: everything between IS and the final END. Variable
// and typed variable declarations, attribute declarations, string types, packages (with
// their own items, or renaming a package of another project), case constructions and NULL
// become nodes of the syntax tree; the unit keeps each project's and package's lists of
// variables, string types and packages, checks every attribute against the registry, and
// teaches the registry the packages and attributes that it does not know. Expressions,
// references, string-type values and case labels are left to Prj.Strt.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "project/reader/prj-attr.hpp"
#include "project/reader/prj-tree.hpp"

namespace Prj::Decls {

using Prj::Tree::Syntax_Tree;
using Prj::Tree::Tree_Node_Ref;

// The names of the packages whose unknown attributes are errors; an unknown attribute of
// any other package is only a warning. The build passes naming, builder, compiler, binder
// and linker.
using Packages_To_Check = std::span<const std::string_view>;

// Where items are being parsed: the project's own declarations, inside a package, or
// inside an alternative of a case construction (at any depth).
enum class In_Zone : std::uint8_t { IN_PROJECT, IN_PACKAGE, IN_CASE_CONSTRUCTION };

// The start-up of the unit: no item list open.
void Init_At_Start();

// The declarations of Project up to the token that starts no item (its END), as its
// N_PROJECT_DECLARATION, which is also stored in Project. Extended is the project that
// Project extends, or none.
Tree_Node_Ref Parse_Project_Declaration(Syntax_Tree& Tree, Tree_Node_Ref Project,
                                        Tree_Node_Ref Extended, Packages_To_Check Packages);

// The items after the current token (IS, or "=>" of a case item), up to the first token
// that starts no item, which is then current: the first of the chained N_DECLARATIVE_ITEM
// nodes, or none. Attribute names are looked for from First_Attribute in the registry.
Tree_Node_Ref Parse_Items(Syntax_Tree& Tree, In_Zone Zone,
                          Prj::Attr::Attribute_Def_Ref First_Attribute,
                          Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package,
                          Packages_To_Check Packages);

// The string type declaration at the current TYPE.
Tree_Node_Ref Parse_String_Type(Syntax_Tree& Tree, Tree_Node_Ref Current_Project);

// The case construction at the current CASE.
Tree_Node_Ref Parse_Case(Syntax_Tree& Tree, Prj::Attr::Attribute_Def_Ref First_Attribute,
                         Tree_Node_Ref Current_Project, Tree_Node_Ref Current_Package,
                         Packages_To_Check Packages);

// The package declaration at the current PACKAGE.
Tree_Node_Ref Parse_Package(Syntax_Tree& Tree, Tree_Node_Ref Current_Project,
                            Packages_To_Check Packages);

}  // namespace Prj::Decls
