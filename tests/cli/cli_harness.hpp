// The harness of the command-line cases: the built zizerav program run in a fresh scratch
// tree, as a user runs it, with what it writes to each standard descriptor and how it ends.
#pragma once

#include <cstdint>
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
  // Directory of the tree (its root when empty). The environment holds only PATH (the
  // built adapters of build/toolchain/ and the repository's toolchain/test/ first, then the
  // machine's own program folders), HOME and LC_ALL=C, ZELKMAKE_LOG naming "zelkmake.log"
  // at the tree's root, then Extra (which may replace any of these).
  Run_Result Run(const std::vector<std::string>& Arguments, std::string_view Directory = "",
                 const std::vector<Env_Entry>& Extra = {}) const;
};

}  // namespace Cli
