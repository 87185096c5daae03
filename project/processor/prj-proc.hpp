// Project evaluation: turns the syntax tree of the root project and of every project that it
// imports or extends into project data in the store, for the current external values. Each
// project gets one record (the root first, then depth-first its imports in with-clause
// order, then the project that it extends), default attributes, the values of its
// declarations, and the packages and languages that it inherits from the project it
// extends. Every project is then checked once, after the projects that it extends and
// imports; last, extensions that share an object directory are rejected.
//
// Conditions that a project file can cause are positioned messages (counted by the message
// store, so that a non-zero error count makes the evaluation fail). Conditions that a tree
// accepted by the reader cannot produce are internal failures: Types::Assert_Failure or
// Types::Program_Error, after a line that says what was missing.
#pragma once

#include <string>
#include <string_view>

#include "core/namet.hpp"
#include "core/types.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj-store.hpp"
#include "project/reader/prj-tree.hpp"

namespace Prj::Proc {

using Prj::Tree::Syntax_Tree;
using Prj::Tree::Tree_Node_Ref;

// What Evaluate_Tree gives: the root's record (none when the tree gives no root) and
// whether the run's error count is 0 at the end.
struct Evaluation_Result {
  Project_Ref Project = No_Project;
  bool Success = false;
};

// Evaluates the tree from Root into the store, then checks every project. Report, when
// given, receives the messages as whole texts instead of the positioned posting; Option is
// handed to every project check unchanged (link following).
Evaluation_Result Evaluate_Tree(Project_Tables& Tables, Tree_Node_Ref Root, Syntax_Tree& Tree,
                                Nmsc::Error_Procedure Report, bool Option);

// Evaluates the project of Node (an N_PROJECT) and, first, the projects that it imports and
// extends; a project already evaluated keeps its record. Extended_By is the project that
// reaches Node through an extension, none otherwise.
Project_Ref Evaluate_Project(Project_Tables& Tables, Tree_Node_Ref Node, Syntax_Tree& Tree,
                             Project_Ref Extended_By);

// Evaluates the declarative items from First_Item into the lists of Pkg (a Package_Table
// index), or of Project when Pkg is none. From_Project_Node is Project's N_PROJECT.
void Evaluate_Items(Project_Ref Project, Project_Tables& Tables, Tree_Node_Ref From_Project_Node,
                    Syntax_Tree& Tree, Package_Ref Pkg, Tree_Node_Ref First_Item);

// The value of the expression whose first N_TERM is First_Term, of Kind (SINGLE or LIST).
Project_Value Evaluate_Expression(Project_Ref Project, Project_Tables& Tables,
                                  Tree_Node_Ref From_Project_Node, Syntax_Tree& Tree,
                                  Package_Ref Pkg, Tree_Node_Ref First_Term, Value_Kind Kind);

// Links at the head of the attribute list of Decl a default entry for every non-indexed
// registry attribute from First on: the empty string or the empty list, marked Default.
void Add_Default_Attributes(Project_Ref Project, Project_Tables& Tables, Declaration_Lists& Decl,
                            Prj::Attr::Attribute_Def_Ref First);

// The project that Project names Name: the project it extends, an import, or the import
// through whose chain of extensions Name is reached.
Project_Ref Find_Related_Project(Project_Ref Project, const Project_Tables& Tables, Name_Ref Name);

// The first package of Project named Name.
Package_Ref Package_Of_Project(Project_Ref Project, const Project_Tables& Tables, Name_Ref Name);

// Left followed by Right; when either is none or empty, the other one.
Name_Ref Append_String_Value(Name_Ref Left, Name_Ref Right);

// Checks Project once, after the project that it extends and those that it imports.
void Check_Projects(Project_Ref Project, Project_Tables& Tables, bool Option);

// The message posted at a reference into a project whose declarations are still being
// evaluated, which only a limited with clause in a cycle can bring about.
inline constexpr std::string_view Not_Yet_Evaluated_Message =
    "project { is not yet evaluated (limited with cycle)";

// The unit's start-up: no report procedure, no project processed, no lookup index.
void Initialize();

}  // namespace Prj::Proc
