// The harness of the command-line cases: the built zizerav program run in a fresh scratch
// tree, as a user runs it, with what it writes to each standard descriptor and how it ends.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/temp_tree.hpp"

namespace Cli {

// How one run of the program ended.
struct Run_Result {
  int Status = -1;  // exit status; -1 when it was ended by a signal or could not start
  std::string Out;  // everything written to standard output
  std::string Err;  // everything written to standard error
};

// A variable of the program's environment: name, value.
using Env_Entry = std::pair<std::string, std::string>;

// A file of a tree: its path relative to the tree, its contents.
using Tree_File = std::pair<std::string_view, std::string_view>;

// A scratch tree whose root is a fresh lower-case directory below the temporary directory,
// removed with its contents at the end of the case.
class Cli_Tree : public Test_Support::Temp_Tree {
 public:
  // Writes every file (creating its directories).
  void Write_Files(const std::vector<Tree_File>& Files) const;

  // Sets the modification time of the file Relative to Seconds_Ago seconds before now, so
  // that a case can make a file older or newer than another without waiting.
  void Set_Age(std::string_view Relative, std::int64_t Seconds_Ago) const;

  // The contents of the file Relative; empty when it cannot be read.
  std::string Read(std::string_view Relative) const;

  // Whether Relative exists, as written (no letter-case matching).
  bool Exists(std::string_view Relative) const;

  // Runs the program with Arguments (after the command name "zizerav") in the directory
  // Directory of the tree (its root when empty), entered a component at a time, so that
  // its path may be longer than a path may be. The environment holds only PATH (the
  // built adapters of build/toolchain/ and the repository's toolchain/test/ first, then the
  // machine's own program folders), HOME and LC_ALL=C, ZELKMAKE_LOG naming "zelkmake.log"
  // at the tree's root, then Extra (which may replace any of these).
  Run_Result Run(const std::vector<std::string>& Arguments, std::string_view Directory = "",
                 const std::vector<Env_Entry>& Extra = {}) const;

  // Starts one run of the program for each argument list of Runs, all at once (as two
  // terminals, or a script and an editor's hook, may), as Run starts one; waits for every
  // one of them and returns how each ended, in the order of Runs.
  std::vector<Run_Result> Run_Together(const std::vector<std::vector<std::string>>& Runs,
                                       std::string_view Directory = "",
                                       const std::vector<Env_Entry>& Extra = {}) const;

  // Runs the program Relative of the tree (one the tree's build made) without arguments
  // and returns what it wrote to its standard output and error; "(cannot be started)" when
  // it cannot be started.
  std::string Program_Output(std::string_view Relative) const;

  // One run of the program started and not yet waited for: its process, and the files
  // that take its standard output and error (outside the tree, so the program never sees
  // them).
  struct Started_Run {
    Test_Support::Temp_Tree Captures;
    int Process = -1;  // -1 when it could not be started
  };
  // Starts the program as Run does, without waiting for it.
  std::unique_ptr<Started_Run> Start(const std::vector<std::string>& Arguments,
                                     std::string_view Directory = "",
                                     const std::vector<Env_Entry>& Extra = {}) const;
  // Waits for a started run to end; how it ended.
  static Run_Result Finish(const Started_Run& Started);
};

}  // namespace Cli
