// The up-to-date test over real files: the recorded stamps of a source, its object and its
// dependency file, then a table of tricky dependency files with the verdict and the reason
// that "-v" writes for each.
#include "driver/makevok.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/start_up.hpp"
#include "support/descriptor_capture.hpp"
#include "support/fixture_files.hpp"
#include "support/temp_tree.hpp"

namespace {

using Test_Support::Replace_All;
using Test_Support::Set_Local_Time;
using Test_Support::Temp_Tree;

// Every file of the tree is stamped on one day, seconds after noon, so that the two-second
// rule of stamps applies as within one day.
void Stamp_At(const std::string& Path, int Second) {
  Set_Local_Time(Path, 2026, 6, 15, 12, 0, Second);
}

// The name as the reasons show it: folded as the host folds file names.
std::string Folded(std::string Name) {
  Osint::Fold_File_Name_Case(Name);
  return Name;
}

// A source "Src/a.c" with its object and dependency file in "Obj", the current directory
// while a case runs. The headers: "a.h" as old as the source, "near.h" two seconds after
// the object (a match), "late.h" three seconds after it (later).
class Up_To_Date : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Up::Set_Up_Names();
    Options::Verbose_Flag = true;
    root_ = std::filesystem::canonical(tree_.Root()).string();
    for (const char* header : {"a.h", "near.h", "late.h"}) {
      tree_.Write_File(std::string("Src/") + header, "\n");
    }
    tree_.Write_File("Src/a.c", "int a;\n");
    tree_.Write_File("Obj/a.o", "object");
    Stamp_At(Src("a.c"), 0);
    Stamp_At(Src("a.h"), 0);
    Stamp_At(tree_.Path("Obj/a.o"), 10);
    Stamp_At(Src("near.h"), 12);
    Stamp_At(Src("late.h"), 13);
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(tree_.Path("Obj"));
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  std::string Src(const std::string& Name) const { return root_ + "/Src/" + Name; }

  // Writes the dependency file, stamped with the object, from Text with "$S" standing for
  // the source's path and "$H", "$N", "$L" for the headers a.h, near.h and late.h.
  void Write_Dependency_File(const std::string& Text) const {
    std::string text = Replace_All(Text, "$S", Src("a.c"));
    text = Replace_All(text, "$H", Src("a.h"));
    text = Replace_All(text, "$N", Src("near.h"));
    text = Replace_All(text, "$L", Src("late.h"));
    tree_.Write_File("Obj/a.d", text);
    Stamp_At(tree_.Path("Obj/a.d"), 10);
  }

  // The record of a.c as the project check fills it, reached through Source_Path.
  Prj::Foreign_Source Record(const std::string& Source_Path) const {
    Prj::Foreign_Source source;
    source.File = Namet::Intern("a.c");
    source.Path = Namet::Intern(Host::Normalize_Pathname(Source_Path, {}, false, true));
    source.Source_Stamp = Osint::Stamp_Of_File_Name(source.Path);
    source.Object_Name = Namet::Intern("a.o");
    source.Object_Stamp = Osint::Stamp_Of_File_Name(Namet::Intern(tree_.Path("Obj/a.o")));
    source.Dep_Name = Namet::Intern("a.d");
    source.Dep_Stamp = Osint::Stamp_Of_File_Name(Namet::Intern(tree_.Path("Obj/a.d")));
    return source;
  }
  Prj::Foreign_Source Record() const { return Record(Src("a.c")); }

  // What the test wrote under "-v" and its verdict.
  struct Outcome {
    bool Compile;
    std::string Trace;
  };
  static Outcome Judge(const Prj::Foreign_Source& Source) {
    Test_Support::Descriptor_Capture out(Host::Standard_Output);
    const bool compile = Makevok::Source_Needs_Compiling(Source);
    Console_Out::Flush();
    return {compile, out.Finish()};
  }
  static std::string Trace_Of(const std::string& Reason) {
    return "   Checking a.c ... \n      -> " + Reason + "\n";
  }

  Temp_Tree tree_;
  std::string root_;
  std::filesystem::path saved_;
};

TEST_F(Up_To_Date, Recorded_Stamps_Decide_Before_The_Dependency_File_Is_Read) {
  Write_Dependency_File("a.o: $S\n");
  const Types::File_Stamp before_source = Types::Compose_Stamp(2026, 6, 15, 11, 59, 57);
  struct Case {
    Types::File_Stamp Prj::Foreign_Source::*Field;
    Types::File_Stamp Recorded;
    const char* Reason;
  };
  const Case cases[] = {
      {&Prj::Foreign_Source::Object_Stamp, Types::Blank_Stamp, "object file a.o does not exist"},
      {&Prj::Foreign_Source::Object_Stamp, before_source,
       "object file a.o has time stamp earlier than source"},
      {&Prj::Foreign_Source::Dep_Stamp, Types::Blank_Stamp, "dependency file a.d does not exist"},
      {&Prj::Foreign_Source::Dep_Stamp, before_source,
       "dependency file a.d has time stamp earlier than source"},
  };
  for (const Case& c : cases) {
    Prj::Foreign_Source source = Record();
    source.*c.Field = c.Recorded;
    const Outcome outcome = Judge(source);
    EXPECT_TRUE(outcome.Compile) << c.Reason;
    EXPECT_EQ(outcome.Trace, Trace_Of(c.Reason));
  }
  const Outcome outcome = Judge(Record());
  EXPECT_FALSE(outcome.Compile);
  EXPECT_EQ(outcome.Trace, Trace_Of("up to date"));
}

// Recorded as there, gone since: the stamps pass, the open fails.
TEST_F(Up_To_Date, A_Dependency_File_That_Cannot_Be_Opened_Makes_The_Source_Compile) {
  Write_Dependency_File("a.o: $S\n");
  const Prj::Foreign_Source source = Record();
  std::filesystem::remove("a.d");
  const Outcome outcome = Judge(source);
  EXPECT_TRUE(outcome.Compile);
  EXPECT_EQ(outcome.Trace, Trace_Of("could not open dependency file a.d"));
}

TEST_F(Up_To_Date, Table_Of_Dependency_Files) {
  const std::string source = Folded(Src("a.c"));
  // Names on a line longer than any fixed line buffer: the checked names go on after it.
  std::string long_list;
  while (long_list.size() < 20000) long_list += " $H";
  struct Case {
    std::string Text;
    std::string Reason;  // "up to date", or why the source is compiled
  };
  const std::vector<Case> cases = {
      {"a.o: $S $H\n", "up to date"},
      {"a.o: ../Src/a.c ../Src/a.h\n", "up to date"},
      {"a.o: ../SRC/A.C\n", "up to date"},
      {"# made by a compiler\n\n#\na.o: $S\n", "up to date"},
      {"a.o:    $S     $H", "up to date"},
      {"a.o: $H \\\n $S \\\n   $H\n", "up to date"},
      {"a.o: $H \\\r\n$S\r\n", "up to date"},
      {"a.o: $S $N\n", "up to date"},
      {"a.o:" + long_list + " $S\n", "up to date"},
      {"", "dependency file a.d is empty"},
      {"# only\n\n# comments\n", "dependency file a.d is empty"},
      {"a.o $S\n", "dependency file a.d has wrong format"},
      {"a.o:$S\n", "dependency file a.d has wrong format"},
      {"b.o: $S\n", "dependency file a.d has wrong format"},
      {"A.o: $S\n", "dependency file a.d has wrong format"},
      {" a.o: $S\n", "dependency file a.d has wrong format"},
      {"a.o: $S \n", "dependency file a.d has wrong format"},
      {"a.o: $S x\n", "dependency file a.d has wrong format"},
      {"a.o: \n", "dependency file a.d has wrong format"},
      {"a.o: $S \\", "dependency file a.d has wrong format"},
      {"a.o: $S \\\n", "dependency file a.d has wrong format"},
      {"a.o: $S \\\n\n$H\n", "dependency file a.d has wrong format"},
      {"a.o: $S \\\n   \n", "dependency file a.d has wrong format"},
      {"a.o: $H\n", "source " + Namet::Text_Of(Record().Path) + " is not in the dependencies"},
      {"a.o: $S\t$H\n", "source " + source + "\t" + Folded(Src("a.h")) + " does not exist"},
      {"a.o: $S\\\n$H\n", "source " + source + "\\ does not exist"},
      {"a.o: $S ../Src/gone.h $L\n", "source " + Folded(Src("gone.h")) + " does not exist"},
      {"a.o: $S $L\n",
       "source " + Folded(Src("late.h")) + " has time stamp later than object file"},
      {"a.o: $S \\\n $L\n",
       "source " + Folded(Src("late.h")) + " has time stamp later than object file"},
      {"a.o:" + long_list + " $L $S\n",
       "source " + Folded(Src("late.h")) + " has time stamp later than object file"},
  };
  for (const Case& c : cases) {
    Write_Dependency_File(c.Text);
    const Outcome outcome = Judge(Record());
    const std::string shown = c.Text.substr(0, 60);
    EXPECT_EQ(outcome.Compile, c.Reason != "up to date") << shown;
    EXPECT_EQ(outcome.Trace, Trace_Of(c.Reason)) << shown;
  }
}

// Names as the compiler escapes them lead to the files; read as plain text they name
// files that do not exist, and a wrongly kept escape shows in the reason.
TEST_F(Up_To_Date, Escaped_Names_Are_The_Files_They_Stand_For) {
  for (const char* header : {"sp ace.h", "ha#sh.h", "co$t.h", "b\\s.h"}) {
    tree_.Write_File(std::string("Src/") + header, "\n");
    Stamp_At(Src(header), 0);
  }
  struct Case {
    std::string Text;
    std::string Reason;
  };
  const std::vector<Case> cases = {
      {"a.o: $S ../Src/sp\\ ace.h ../Src/ha\\#sh.h ../Src/co$$t.h\n", "up to date"},
      {"a.o: ../Src/sp\\ ace.h \\\n $S ../Src/co$t.h ../Src/b\\s.h\n", "up to date"},
      {"a.o: $S ../Src/sp ace.h\n", "source " + Folded(Src("sp")) + " does not exist"},
      {"a.o: $S ../Src/co$$$$t.h\n", "source " + Folded(Src("co$$t.h")) + " does not exist"},
      {"a.o: $S ../Src/ha\\\\#sh.h\n", "source " + Folded(Src("ha\\#sh.h")) + " does not exist"},
      // A name cut at a NUL would be another file's; a name holding one names none.
      {std::string("a.o: $S ../Src/co$t.h\0gone\n", 27),
       "source ../Src/co$t.h" + std::string(1, '\0') + "gone does not exist"},
      // The missing file is named before the later line's format is looked at.
      {"a.o: $S ../Src/sp\\ gone.h \\\n\n",
       "source " + Folded(Src("sp gone.h")) + " does not exist"},
  };
  for (const Case& c : cases) {
    Write_Dependency_File(c.Text);
    const Outcome outcome = Judge(Record());
    EXPECT_EQ(outcome.Compile, c.Reason != "up to date") << c.Text;
    EXPECT_EQ(outcome.Trace, Trace_Of(c.Reason)) << c.Text;
  }
}

// The compiler names the file that it was given, the path as the link spells it, or the
// file behind the link; either way the source is among its own dependencies.
TEST_F(Up_To_Date, A_Source_Reached_Through_A_Link_Is_Found_In_Its_List) {
  std::filesystem::create_directory_symlink(root_ + "/Src", root_ + "/Linked");
  const std::string through_link = root_ + "/Linked/a.c";
  for (const std::string& listed : {Src("a.c"), through_link}) {
    Write_Dependency_File("a.o: " + listed + " $H\n");
    for (const std::string& recorded : {Src("a.c"), through_link}) {
      const Outcome outcome = Judge(Record(recorded));
      EXPECT_FALSE(outcome.Compile) << listed << " / " << recorded;
      EXPECT_EQ(outcome.Trace, Trace_Of("up to date")) << listed << " / " << recorded;
    }
  }
}

TEST_F(Up_To_Date, Writes_Nothing_Without_Verbose) {
  Options::Verbose_Flag = false;
  Write_Dependency_File("a.o: $S $L\n");
  const Outcome outcome = Judge(Record());
  EXPECT_TRUE(outcome.Compile);
  EXPECT_EQ(outcome.Trace, "");
}

// A header is looked at once for the run; what a tool run may have changed is looked at
// again once the cache is forgotten.
TEST_F(Up_To_Date, Stamps_Are_Kept_Until_The_Cache_Is_Forgotten) {
  Write_Dependency_File("a.o: $S $H\n");
  EXPECT_FALSE(Judge(Record()).Compile);
  Stamp_At(Src("a.h"), 30);
  EXPECT_FALSE(Judge(Record()).Compile);
  Makevok::Reset_Dependency_Cache();
  const Outcome outcome = Judge(Record());
  EXPECT_TRUE(outcome.Compile);
  EXPECT_EQ(outcome.Trace, Trace_Of("source " + Folded(Src("a.h")) +
                                    " has time stamp later than object file"));
}

// A relative name is taken from the current directory of each test, however many tests
// met it before from another directory.
TEST_F(Up_To_Date, A_Relative_Name_Is_Kept_For_The_Directory_It_Was_Met_In) {
  Write_Dependency_File("a.o: $S ../Src/a.h\n");
  EXPECT_FALSE(Judge(Record()).Compile);
  const std::string deeper = tree_.Path("Obj/Deeper");
  tree_.Write_File("Obj/Deeper/a.d", Replace_All("a.o: $S ../Src/a.h\n", "$S", Src("a.c")));
  Stamp_At(deeper + "/a.d", 10);
  std::filesystem::current_path(deeper);
  const Outcome outcome = Judge(Record());
  EXPECT_TRUE(outcome.Compile);
  const std::string missing = std::filesystem::canonical(tree_.Path("Obj")).string() + "/Src/a.h";
  EXPECT_EQ(outcome.Trace, Trace_Of("source " + Folded(missing) + " does not exist"));
}

// The start of a run (the driver's start among the units) forgets what an earlier run in
// the same process learnt.
TEST_F(Up_To_Date, A_Fresh_Start_Forgets_The_Cache) {
  Write_Dependency_File("a.o: $S $H\n");
  EXPECT_FALSE(Judge(Record()).Compile);
  Stamp_At(Src("a.h"), 30);
  Start_Up::Start_Units();
  Start_Up::Set_Up_Names();
  EXPECT_TRUE(Judge(Record()).Compile);
}

}  // namespace
