// One reading of a project tree as a run makes it: the units started, the command line's
// set-up done, the root project file parsed with every message reported in the verbose
// form (the listing of the root file with its line count). Shared by the test that reads a
// tree twice in one process and the program that reads it once in a fresh one.
#pragma once

#include <string_view>

#include "core/console_out.hpp"
#include "core/options.hpp"
#include "driver/start_up.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-part.hpp"
#include "project/reader/prj-tree.hpp"

namespace Test_Support {

// The packages whose unknown attributes are errors, as the build passes them.
inline constexpr std::string_view Reading_Packages[] = {"naming", "builder", "compiler",
                                                        "binder", "linker"};

// Reads the root project file Root from the current directory, whose folder is the project
// search path; what the reading writes goes to the standard descriptors. True when the
// reading gave a project.
inline bool Read_Tree_Once(std::string_view Root) {
  Start_Up::Start_Run();
  Prj::Externals::Replace_Project_Path(".");
  Options::Verbose_Flag = true;
  Prj::Tree::Syntax_Tree tree;
  Prj::Tree::Init_Tree(tree);
  const Prj::Tree::Tree_Node_Ref project =
      Prj::Part::Parse_Root_Project(tree, Root, true, Reading_Packages, false);
  Console_Out::Flush();
  return project != Prj::Tree::No_Tree_Node;
}

}  // namespace Test_Support
