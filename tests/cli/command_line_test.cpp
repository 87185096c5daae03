// The command line as a user meets it: the usage text, the switches that are refused and
// the messages of a run that cannot go on, through the built program.
#include <gtest/gtest.h>

#include "cli/cli_harness.hpp"

namespace {

using Cli::Cli_Tree;
using Cli::Run_Result;

TEST(Command_Line, WithoutArgumentsTheRunEndsWell) {
  const Cli_Tree tree;
  const Run_Result result = tree.Run({});
  EXPECT_EQ(result.Status, 0);
  EXPECT_EQ(result.Err, "");
}

}  // namespace
