// Shared set-up of the driver's tests: what a piece of the driver writes on its two
// streams, a literal pattern for the death tests, and a tree of project files read into
// the driver's store as a run reads it.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-load.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace Driver_Test_Support {

using Test_Support::Temp_Tree;

inline constexpr std::string_view Build_Packages[] = {"naming", "builder", "compiler", "binder",
                                               "linker"};

// What Action wrote on standard output and standard error.
struct Written {
  std::string Out;
  std::string Err;
};
template <typename Action>
inline Written Capture(Action&& Run) {
  Test_Support::Descriptor_Capture out(Host::Standard_Output);
  Test_Support::Descriptor_Capture err(Host::Standard_Error);
  Run();
  Console_Out::Flush();
  Written written;
  written.Err = err.Finish();
  written.Out = out.Finish();
  return written;
}

// A pattern of the death tests that matches Text as it stands.
inline std::string Literally(std::string_view Text) {
  std::string pattern;
  for (const char c : Text) {
    if (std::string_view(".[]{}()*+?^$|\\").find(c) != std::string_view::npos) pattern += '\\';
    pattern += c;
  }
  return pattern;
}

// A tree of project files read as a run reads it, from a scratch directory that is the
// current one while the case runs.
class Project_Tree : public ::testing::Test {
 protected:
  void SetUp() override {
    Test_Support::Set_Command_Name("zizerav");
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(tree_.Root());
    root_ = std::filesystem::canonical(tree_.Root()).string();
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  // Reads Root_File; the root becomes Makevok's root project.
  Prj::Project_Ref Read(const std::string& Root_File) {
    Start_Up::Start_Run(Makevok::Project_Store);
    Prj::Externals::Replace_Project_Path(".");
    Prj::Project_Ref project = Prj::No_Project;
    const Written written = Capture([&] {
      project = Prj::Load::Parse_And_Process(*Makevok::Project_Store, Root_File, Build_Packages);
    });
    EXPECT_NE(project, Prj::No_Project) << written.Out << written.Err;
    Makevok::Top_Project = project;
    return project;
  }

  // The project named Name (lower case) in the store.
  static Prj::Project_Ref Project_Named(std::string_view Name) {
    const Prj::Project_Tables& tables = *Makevok::Project_Store;
    for (Prj::Project_Ref p = 1; p <= tables.Project_Table.Last(); ++p) {
      if (Namet::Text_Of(tables.Project_Table[p].Name) == Name) return p;
    }
    ADD_FAILURE() << "no project " << Name;
    return Prj::No_Project;
  }
  static Prj::Project_Record Record_Of(Prj::Project_Ref Project) {
    return Makevok::Project_Store->Project_Table[Project];
  }

  Temp_Tree tree_;
  std::string root_;
  std::filesystem::path saved_;
};

}  // namespace Driver_Test_Support
