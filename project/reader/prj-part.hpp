// The project-file parser's outer layer: from the name of a root project file to the syntax
// tree of that project and of every project file that it imports (with clauses) or extends,
// recursively. Each file is found (the current directory, the importing project's directory,
// the project search path), parsed once, and checked against import cycles, duplicate
// project names, its file name and, for a child project, its parent. A root project
// declared with EXTENDS ALL also gets virtual extending projects for the projects that its
// closure uses. The declarations inside a project are left to Prj.Decls.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/namet.hpp"
#include "core/table.hpp"
#include "core/used_buckets.hpp"
#include "project/reader/prj-decls.hpp"
#include "project/reader/prj-tree.hpp"
#include "project/reader/sinput.hpp"

namespace Prj::Part {

using Namet::Name_Ref;
using Prj::Decls::Packages_To_Check;
using Prj::Tree::Syntax_Tree;
using Prj::Tree::Tree_Node_Ref;
using Sinput::Text_Position;

// The extension of project files.
inline constexpr std::string_view Project_File_Extension = ".vok";
// Virtual extending projects are named this followed by the name of the project that they
// extend.
inline constexpr std::string_view Virtual_Prefix = "v$";

// ---- The unit's tables ----

// A project file being parsed: its normalised path, its canonical path, and its N_PROJECT
// (none until the context clause has been read).
struct Project_Stack_Entry {
  Name_Ref Path_Name;
  Name_Ref Canonical_Path;
  Tree_Node_Ref Node;
};
// The project files being parsed, from 1, innermost last; empty between parses.
extern Table::Instance<Project_Stack_Entry> Project_Stack;

// Index of a with clause in Withs, from 1; No_With ends a file's chain.
using With_Ref = std::int32_t;
inline constexpr With_Ref No_With = 0;

// One path of a with clause as read.
struct With_Record {
  Name_Ref Path;           // as written
  Text_Position Location;  // of the string
  bool Limited_With;       // the clause began with LIMITED
  Tree_Node_Ref Node;      // its N_WITH_CLAUSE
  With_Ref Next;           // the next with clause of the same file
};
// Every with clause read in the run; entries are never removed.
extern Table::Instance<With_Record> Withs;

// How a file is reached: not through an extension, from an extending project, or from a
// chain of projects declared with EXTENDS ALL.
enum class Extension_Origin : std::uint8_t { NONE, EXTENDED, EXTENDS_ALL };

// What the parse of one file gives.
struct Parse_Result {
  Tree_Node_Ref Project = Prj::Tree::No_Tree_Node;  // its N_PROJECT, none when it yields none
  bool Extends_All = false;  // the file, or one that it extends, is declared with EXTENDS ALL
  bool Unreadable = false;   // the file was found but could not be loaded
};

// A set of nodes: 2048 buckets chosen by Prj::Tree::Node_Hash. Iteration runs through the
// buckets in ascending order and, within a bucket, from the node inserted last.
class Node_Set {
 public:
  static constexpr int Bucket_Count = 2048;

  void Reset();
  void Insert(Tree_Node_Ref Node);  // nothing when it is there already
  void Remove(Tree_Node_Ref Node);
  bool Contains(Tree_Node_Ref Node) const;
  // Every node of the set in iteration order.
  std::vector<Tree_Node_Ref> Elements() const;

 private:
  std::array<std::vector<Tree_Node_Ref>, Bucket_Count> buckets_;
  Used_Buckets::Set used_{Bucket_Count};
};

// The projects that get a virtual extension, and the projects visited while they are
// looked for.
extern Node_Set Virtual_Candidates;
extern Node_Set Processed_Nodes;

// ---- Operations ----

// The normalised path of the project file Name, looked for in Directory and then along the
// project search path, with and without the extension; empty when it is not found.
std::string Project_Path_Name_Of(std::string_view Name, std::string_view Directory);

// The project name that the file name of Path implies: the simple file name without its
// extension, in lower case; Null_Name_Ref when that is not a valid project file name.
Name_Ref Project_Name_From(std::string_view Path);

// The directory of Path without a final separator: "/" for a file in the root directory,
// "./" for a path without a directory.
Name_Ref Directory_Part(Name_Ref Path);

// Parses the project file at Path and, recursively, every file that it imports or extends.
// Extended: Path is reached through an extends clause. In_Limited: through a limited with
// clause, here or further up.
Parse_Result Parse_One_File(Syntax_Tree& Tree, std::string_view Path, bool Extended,
                            Extension_Origin From_Extended, bool In_Limited,
                            Packages_To_Check Packages);

// Parses the root project file Name and its closure into Tree: the root's N_PROJECT, or
// none when the file is not found (after the project fail hook), when an error was posted,
// or when an exception was raised (after writing it). The messages are reported when the
// result is none, or always with Always_Report.
Tree_Node_Ref Parse_Root_Project(Syntax_Tree& Tree, std::string_view Name, bool Always_Report,
                                 Packages_To_Check Packages, bool Store_Comments);

// Marks as candidates for a virtual extension the projects that Project imports, directly
// or through the projects that it imports or extends, and that extend nothing; Project
// itself too when Potentially_Virtual and it extends nothing.
void Mark_Virtual_Candidates(Tree_Node_Ref Project, Syntax_Tree& Tree, bool Potentially_Virtual);

// Adds, without reading a file, the project "v$" & the name of For_Project, which extends
// For_Project and declares no source directory, and imports it first in Root.
void Make_Virtual_Extension(Tree_Node_Ref For_Project, Tree_Node_Ref Root, Syntax_Tree& Tree);

// The unit's start-up: empties both tables and both node sets.
void Init_At_Start();

}  // namespace Prj::Part
