// External references (switch values, the environment fallback) and the project search
// path built at start-up from the environment.
#include "project/reader/prj-externals.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/install_dirs.hpp"
#include "core/namet.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace {

using namespace Prj::Externals;
using Namet::Name_Ref;

// Interns Text without folding it, so N("Mode") and N("mode") are different names. The tests use
// this to tell lookups that fold their argument from those that don't.
Name_Ref N(const std::string& Text) { return Namet::Intern(Text); }
std::string T(Name_Ref Name) { return Namet::Text_Of(Name); }

class Externals_Test : public ::testing::Test {
 protected:
  // Init_At_Start comes last because it reads both path variables, which must not leak in from the
  // host or an earlier test, and because it empties the references. Other variables that tests set
  // stay in the process, so each test uses zz_ names of its own.
  void SetUp() override {
    Namet::Initialize();
    Namet::Setup();
    ::unsetenv("VOK_PROJECT_PATH");
    ::unsetenv("ADA_PROJECT_PATH");
    Init_At_Start();
  }
};

// ---------------------------------------------------------------------------------------
// References

TEST_F(Externals_Test, LaterSwitchReplacesTheValueOfTheSameFoldedName) {
  Set_Reference("Mode", "debug");
  Set_Reference("mode", "release");
  EXPECT_EQ(T(Reference_Value(N("MODE"), Namet::Null_Name_Ref)), "release");
  // Bound_Value looks a name up exactly as given, and the entry stands under "mode", so "Mode"
  // finds nothing. Reference_Value folds its argument first, which is why "MODE" worked above.
  EXPECT_EQ(Bound_Value(N("Mode")), Namet::Null_Name_Ref);
}

TEST_F(Externals_Test, ValueKeepsItsCaseAndTheGivenNameIsUntouched) {
  Set_Reference("Build_Kind", "Release_With_Debug");
  EXPECT_EQ(T(Bound_Value(N("build_kind"))), "Release_With_Debug");
  EXPECT_EQ(Bound_Value(N("Build_Kind")), Namet::Null_Name_Ref);
}

TEST_F(Externals_Test, ManyNamesLiveSideBySideInTheBuckets) {
  for (int i = 0; i < 5000; ++i) Set_Reference("n" + std::to_string(i), std::to_string(i));
  // The step of 7 samples 715 of the names, from 0 to 4998. The capital N makes each lookup fold
  // its name as well.
  for (int i = 0; i < 5000; i += 7) {
    EXPECT_EQ(T(Reference_Value(N("N" + std::to_string(i)), Namet::Null_Name_Ref)),
              std::to_string(i));
  }
}

TEST_F(Externals_Test, EnvironmentGivesAnUnboundValueWhichIsThenKept) {
  ::setenv("zz_target", "i586", 1);
  const Name_Ref fallback = N("none");
  // The first request folds the name, reads zz_target from the environment and binds what it
  // finds. The later change to "arm" goes unnoticed, since a bound value is used before the
  // environment is asked.
  EXPECT_EQ(T(Reference_Value(N("ZZ_Target"), fallback)), "i586");
  EXPECT_EQ(T(Bound_Value(N("zz_target"))), "i586");
  ::setenv("zz_target", "arm", 1);
  EXPECT_EQ(T(Reference_Value(N("zz_target"), fallback)), "i586");
}

TEST_F(Externals_Test, SwitchValueWinsOverTheEnvironment) {
  ::setenv("zz_mode", "from_environment", 1);
  Set_Reference("ZZ_MODE", "from_switch");
  EXPECT_EQ(T(Reference_Value(N("zz_mode"), Namet::Null_Name_Ref)), "from_switch");
}

TEST_F(Externals_Test, MissingOrEmptyEnvironmentGivesTheDefaultAndBindsNothing) {
  ::unsetenv("zz_absent");
  ::setenv("zz_empty", "", 1);
  // The variable is read under the folded name only.
  ::unsetenv("zz_upper");
  ::setenv("ZZ_UPPER", "unseen", 1);
  const Name_Ref fallback = N("fallback");
  for (const char* name : {"zz_absent", "zz_empty", "ZZ_UPPER"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(Reference_Value(N(name), fallback), fallback);
    // Asked after the call with a default on purpose: had that call bound the default, this one
    // would return it instead of null.
    EXPECT_EQ(Reference_Value(N(name), Namet::Null_Name_Ref), Namet::Null_Name_Ref);
    EXPECT_EQ(Bound_Value(N(name)), Namet::Null_Name_Ref);
  }
  // Bindings stand under folded names, so the lookup of "ZZ_UPPER" in the loop could not have
  // found one; this checks the key that a binding would have used.
  EXPECT_EQ(Bound_Value(N("zz_upper")), Namet::Null_Name_Ref);
}

struct Assignment_Case {
  const char* text;
  // The result expected from Take_Assignment; when false, name and value are null.
  bool taken;
  const char* name;   // the folded name bound, when taken
  const char* value;
};

TEST_F(Externals_Test, AssignmentsAreTakenOnlyInTheFormNameEqualsValue) {
  // The text is split at its first '=', so "a=b=c" binds a to "b=c" and "x==" binds x to "=". Both
  // sides must be non-empty, and blanks in the value are kept.
  const Assignment_Case cases[] = {
      {"", false, nullptr, nullptr},
      {"=value", false, nullptr, nullptr},
      {"novalue", false, nullptr, nullptr},
      {"name=", false, nullptr, nullptr},
      {"=", false, nullptr, nullptr},
      {"Os=Dos", true, "os", "Dos"},
      {"a=b=c", true, "a", "b=c"},
      {"x==", true, "x", "="},
      {"k= v ", true, "k", " v "},
  };
  for (const Assignment_Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Take_Assignment(c.text), c.taken);
    // Refused cases have null pointers here, from which no std::string may be built.
    if (c.taken) {
      EXPECT_EQ(T(Bound_Value(N(c.name))), c.value);
    }
  }
  // A refused text binds nothing, not even its part before the '='.
  EXPECT_EQ(Bound_Value(N("name")), Namet::Null_Name_Ref);
}

// ---------------------------------------------------------------------------------------
// The project search path

std::string Default_Dir() { return Default_Project_Directory(); }

// The current directory with its links resolved, as entries relative to it come out.
std::string Resolved_Current() {
  return std::filesystem::canonical(Host::Current_Directory()).generic_string();
}

// Runs the start-up with the two variables (none: unset) and returns what it wrote.
std::string Start_With(std::optional<std::string> Preferred, std::optional<std::string> Fallback) {
  // An empty string sets the variable to nothing, which is not the same as leaving it unset; the
  // cases below try both.
  if (Preferred) ::setenv("VOK_PROJECT_PATH", Preferred->c_str(), 1);
  else ::unsetenv("VOK_PROJECT_PATH");
  if (Fallback) ::setenv("ADA_PROJECT_PATH", Fallback->c_str(), 1);
  else ::unsetenv("ADA_PROJECT_PATH");
  // The capture must begin before the start-up writes, and the console buffer must be flushed
  // before Finish, or the warning would be missing from the result.
  Test_Support::Descriptor_Capture out(Host::Standard_Output);
  Init_At_Start();
  Console_Out::Flush();
  return out.Finish();
}

const std::string Warning =
    "Warning: ADA_PROJECT_PATH is not taken into account\n"
    "         when VOK_PROJECT_PATH is defined\n";

TEST_F(Externals_Test, DefaultDirectoryLiesThreeLevelsAboveTheLibraryRoot) {
  const std::string root = Install_Dirs::Library_Root();
  // The expected path is appended without a separator, so the root must bring its own slash.
  ASSERT_EQ(root.back(), '/');
  EXPECT_EQ(Default_Dir(), root + "../../../zelk");
}

// Paths already in normal form, so that only the choice of variable, the "-" entries, the
// empty entries and the warning are at stake.
struct Path_Case {
  const char* label;
  // std::nullopt leaves the variable unset, "" sets it to an empty value.
  std::optional<std::string> preferred;
  std::optional<std::string> fallback;
  std::string path;     // the search path; "<default>" stands for the default directory
  bool warned;
};

TEST_F(Externals_Test, SearchPathFollowsTheEnvironment) {
  // The path begins with "." and ends with the default directory unless a "-" entry occurs, which
  // is dropped and takes the default with it. An empty variable counts as unset, so the fallback
  // applies and no warning appears. Empty entries survive: "/a;;/b;" gives ".;/a;;/b;;" and then
  // the default. In "-x" the dash is part of a relative name, which is made absolute.
  const Path_Case cases[] = {
      {"neither set", std::nullopt, std::nullopt, ".;<default>", false},
      {"both empty", "", "", ".;<default>", false},
      {"preferred only", "/p1;/p2", std::nullopt, ".;/p1;/p2;<default>", false},
      {"fallback only", std::nullopt, "/f1", ".;/f1;<default>", false},
      {"preferred empty", "", "/f1", ".;/f1;<default>", false},
      {"both set", "/p1", "/f1", ".;/p1;<default>", true},
      {"dash alone", "-", std::nullopt, ".", false},
      {"dash between", "/a;-;/b", std::nullopt, ".;/a;/b", false},
      {"dash first", "-;/a", std::nullopt, ".;/a", false},
      {"dash last", "/a;-", std::nullopt, ".;/a", false},
      {"two dashes", "-;-", std::nullopt, ".", false},
      {"dash in fallback", std::nullopt, "/a;-", ".;/a", false},
      {"dash within a name", "/a-b;-x", std::nullopt,
       ".;/a-b;" + Resolved_Current() + "/-x;<default>", false},
      {"empty entries", "/a;;/b;", std::nullopt, ".;/a;;/b;;<default>", false},
      {"leading separator", ";/a", std::nullopt, ".;;/a;<default>", false},
  };
  for (const Path_Case& c : cases) {
    SCOPED_TRACE(c.label);
    const std::string written = Start_With(c.preferred, c.fallback);
    std::string expected = c.path;
    const std::size_t at = expected.find("<default>");
    // 9 is the length of "<default>". Cases with a "-" entry lack the marker, and replace would
    // throw for a position of npos.
    if (at != std::string::npos) expected.replace(at, 9, Default_Dir());
    EXPECT_EQ(Project_Path_Copy(), expected);
    EXPECT_EQ(written, c.warned ? Warning : "");
  }
}

TEST_F(Externals_Test, EntriesAreMadeAbsoluteTidiedAndResolved) {
  Test_Support::Temp_Tree tree;
  tree.Make_Dir("real/sub");
  // An entry that goes through link must come out below real, even when its last parts don't
  // exist: link/missing/x becomes real/missing/x.
  std::filesystem::create_directory_symlink(tree.Path("real"), tree.Path("link"));
  // The scratch directory itself may lie below a symbolic link.
  const std::string root = std::filesystem::canonical(tree.Root()).generic_string();
  const std::string current = Resolved_Current();

  struct Entry_Case {
    std::string entry;
    std::string normalised;
  } cases[] = {
      {root + "/real", root + "/real"},
      {root + "/real/", root + "/real"},
      {root + "/./real/sub/..", root + "/real"},
      {tree.Path("link") + "/sub", root + "/real/sub"},
      {tree.Path("link/missing/x"), root + "/real/missing/x"},
      {root + "/none/../real", root + "/real"},
      {"relative_dir", current + "/relative_dir"},
      {".", current},
      {"/", "/"},
  };
  for (const Entry_Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // The added "-" keeps the default directory out, so the path is just "." and the entry under
    // test. The leading "." stays as it is, whereas an entry "." becomes the current directory.
    Start_With(c.entry + ";-", std::nullopt);
    EXPECT_EQ(Project_Path_Copy(), ".;" + c.normalised);
  }
}

TEST_F(Externals_Test, StartUpEmptiesTheReferences) {
  Set_Reference("mode", "debug");
  // SetUp has already run the start-up once, so this is a second run, which must forget the
  // binding made in between.
  Start_With(std::nullopt, std::nullopt);
  EXPECT_EQ(Bound_Value(N("mode")), Namet::Null_Name_Ref);
}

TEST_F(Externals_Test, ReplacedPathIsWhatLaterCopiesGive) {
  Start_With("/a", std::nullopt);
  // The new text replaces the whole path as given: "/a" is gone and no default directory is added.
  Replace_Project_Path(".;/elsewhere");
  EXPECT_EQ(Project_Path_Copy(), ".;/elsewhere");
  EXPECT_EQ(Search_Path(), ".;/elsewhere");
}

}  // namespace
