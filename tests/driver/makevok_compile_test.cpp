// Compiling one non-Ada source with small script compilers that record their arguments:
// the command and its echo for a kcc-like compiler and for another one, the dependency
// capture, the checks after the run, and what a failed compile leaves for the next run.
#include "driver/makevok.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/options.hpp"
#include "driver_fixture.hpp"

namespace {

using Driver_Test_Support::Capture;
using Driver_Test_Support::Literally;
using Driver_Test_Support::Project_Tree;
using Driver_Test_Support::Written;

// A compiler that appends its arguments, one line a run, to "calls" at the root of the
// tree, then does what the file "mode" there says: "ok" writes the object (and the
// dependency file it is told of), "fail" writes the dependency file and fails, "silent"
// writes nothing and succeeds, "stale" writes an object dated long ago. Given "-M" it
// writes a make rule on its standard output with CR LF line ends, a note on its standard
// error, and an unfinished line last; "fail-M" then fails, "hang-M" writes nothing and
// waits.
constexpr const char* Compiler_Script = R"(#!/bin/sh
root=@ROOT@
echo "$@" >> "$root/calls"
mode=$(cat "$root/mode")
if [ "$1" = "-M" ]; then
  [ "$mode" = "hang-M" ] && exec sleep 30
  printf '%s\r\n' "a.o: $2"
  echo "note: from the preprocessor" >&2
  printf 'unfinished'
  [ "$mode" = "fail-M" ] && exit 1
  exit 0
fi
out=""; dep=""
while [ $# -gt 0 ]; do
  case "$1" in
    -o) out="$2"; shift ;;
    -Wp,-MD,*) dep="${1#-Wp,-MD,}" ;;
  esac
  shift
done
[ -n "$dep" ] && echo "a.o: written by the compiler" > "$dep"
case "$mode" in
  ok|fail-M|hang-M) echo object > "$out" ;;
  fail) exit 1 ;;
  stale) echo object > "$out"; touch -t 200001010000 "$out" ;;
esac
exit 0
)";

class Compile : public Project_Tree {
 protected:
  // A project "root" with the C source src/<Source> and the object directory obj, whose
  // C compiler is the script named Compiler, in the folder tools (alone on PATH).
  // The project lies in the folder Base of the tree.
  void Set_Up_Tree(const std::string& Compiler, const std::string& Source = "a.c",
                   const std::string& Base = "") {
    base_ = Base;
    tree_.Write_File(base_ + "src/" + Source, "int a;\n");
    tree_.Make_Dir(base_ + "obj");
    tree_.Write_File(base_ + "root.vok", "project Root is\n"
                                 "  for Languages use (\"c\");\n"
                                 "  for Source_Dirs use (\"src\");\n"
                                 "  for Object_Dir use \"obj\";\n"
                                 "  package Ide is\n"
                                 "    for Compiler_Command (\"c\") use \"" + Compiler + "\";\n"
                                 "  end Ide;\n"
                                 "end Root;\n");
    std::string script = Compiler_Script;
    script.replace(script.find("@ROOT@"), 6, root_);
    const std::string tool = tree_.Write_File("tools/" + Compiler, script);
    std::filesystem::permissions(tool, std::filesystem::perms::owner_all);
    Mode("ok");
    const Prj::Project_Ref root = Read(base_ + "root.vok");
    record_ = Record_Of(root);
    Makevok::Build_Include_Path(root, record_);
    source_ = record_.First_Foreign_Source;
    const char* path = std::getenv("PATH");
    saved_path_ = path != nullptr ? path : "";
    ::setenv("PATH", (tree_.Path("tools") + ":" + saved_path_).c_str(), 1);
    std::filesystem::current_path(tree_.Path(base_ + "obj"));
  }
  void TearDown() override {
    if (!saved_path_.empty()) ::setenv("PATH", saved_path_.c_str(), 1);
    ::unsetenv("CPATH");
    Project_Tree::TearDown();
  }

  void Mode(const std::string& Mode) const { tree_.Write_File("mode", Mode); }
  std::string Calls() const { return Test_Support::Read_Whole_File(tree_.Path("calls")); }
  std::string Obj(const std::string& Name) const { return tree_.Path(base_ + "obj/" + Name); }
  bool Exists(const std::string& Name) const { return std::filesystem::exists(Obj(Name)); }

  // Compiles the source; what it wrote, and the error flag it returned.
  Written Run(bool& Errors) {
    return Capture([&] { Errors = Makevok::Compile_Foreign_Source(source_, record_, false); });
  }
  Written Run() {
    bool errors = false;
    Written written = Run(errors);
    EXPECT_FALSE(errors);
    return written;
  }

  Prj::Project_Record record_;
  Prj::Foreign_Source_Ref source_ = Prj::No_Foreign_Source;
  std::string saved_path_;
  std::string base_;
};

TEST_F(Compile, KccLikeCompilerGetsLanguageDependencySwitchAndCpath) {
  Set_Up_Tree("tkcc");
  const std::string src = root_ + "/src";
  const std::string command = "-x c -c " + src + "/a.c -o a.o -Wp,-MD,a.d\n";
  struct Case {
    bool Verbose;
    bool Quiet;
    std::string Echo;
  };
  const Case cases[] = {
      {false, false, "tkcc -c " + src + "/a.c -o a.o\n"},
      {true, false,
       "CPATH = " + src + "\n" + tree_.Path("tools/tkcc") + " " + command},
      {false, true, ""},
  };
  for (const Case& c : cases) {
    Options::Verbose_Flag = c.Verbose;
    Options::Quiet_Flag = c.Quiet;
    std::filesystem::remove(tree_.Path("calls"));
    const Written written = Run();
    EXPECT_EQ(written.Out, c.Echo);
    EXPECT_EQ(written.Err, "");
    EXPECT_EQ(Calls(), command);
    EXPECT_STREQ(std::getenv("CPATH"), src.c_str());
    EXPECT_EQ(Test_Support::Read_Whole_File(Obj("a.d")), "a.o: written by the compiler\n");
    EXPECT_NE(Makevok::Project_Store->Foreign_Source_Table[source_].Object_Stamp,
              Types::Blank_Stamp);
  }
}

TEST_F(Compile, OtherCompilerHasItsStandardOutputCapturedAsTheDependencyFile) {
  Set_Up_Tree("scc");
  const std::string src = root_ + "/src";
  Options::Verbose_Flag = true;
  const Written written = Run();
  const std::string tool = tree_.Path("tools/scc");
  EXPECT_EQ(written.Out, tool + " -M " + src + "/a.c -I" + src + "\n" + tool + " -c " + src +
                             "/a.c -o a.o -I" + src + "\n");
  // Standard error reached the user; the unfinished last line was not written.
  EXPECT_EQ(written.Err, "note: from the preprocessor\n");
  EXPECT_EQ(Test_Support::Read_Whole_File(Obj("a.d")), "a.o: " + src + "/a.c\n");
  EXPECT_EQ(std::getenv("CPATH"), nullptr);

  // Without "-v" the "-I" switches are not shown.
  Options::Verbose_Flag = false;
  EXPECT_EQ(Run().Out, "scc -M " + src + "/a.c\nscc -c " + src + "/a.c -o a.o\n");
}

// A capture that fails or stays silent too long leaves no dependency file (the silent
// compiler is killed); the source is compiled all the same.
TEST_F(Compile, CaptureThatFailsLeavesNoDependencyFile) {
  Set_Up_Tree("scc");
  Options::Quiet_Flag = true;
  Makevok::Capture_Timeout_Ms = 200;
  for (const char* mode : {"fail-M", "hang-M"}) {
    tree_.Write_File("obj/a.d", "a.o: old\n");
    Mode(mode);
    Run();
    EXPECT_FALSE(Exists("a.d")) << mode;
    EXPECT_TRUE(Exists("a.o")) << mode;
    EXPECT_FALSE(Makevok::Expect_Process.Is_Open());
  }
}

TEST_F(Compile, DependencyFileNameWithACommaIsNotHandedToTheCompiler) {
  Set_Up_Tree("tkcc", "x,y.c");
  tree_.Write_File("obj/x,y.d", "x,y.o: old\n");
  for (const bool quiet : {false, true}) {
    Options::Quiet_Flag = quiet;
    std::filesystem::remove(tree_.Path("calls"));
    const Written written = Run();
    EXPECT_EQ(written.Err, "warning: dependency file name \"x,y.d\" contains a comma: not written\n");
    EXPECT_EQ(Calls(), "-x c -c " + root_ + "/src/x,y.c -o x,y.o\n");
    EXPECT_FALSE(Exists("x,y.d"));
    EXPECT_TRUE(Exists("x,y.o"));
  }
}

// Each failure is one error with the first check that fails, and leaves neither the old
// object nor a dependency file, so the next run compiles the source again.
TEST_F(Compile, FailedCompileIsOneErrorAndLeavesNothingThatPassesForItsResult) {
  Set_Up_Tree("tkcc");
  struct Case {
    const char* Mode;
    const char* Message;
  };
  const std::string failed = "compilation of " + root_ + "/src/a.c failed";
  const Case cases[] = {
      {"fail", failed.c_str()},
      {"silent", "object file a.o has not been created"},
      {"stale", "object file a.o has not been modified"},
  };
  Options::Quiet_Flag = true;
  Options::Continue_On_Error = true;
  for (const Case& c : cases) {
    tree_.Write_File("obj/a.o", "old object");
    tree_.Write_File("obj/a.d", "a.o: old\n");
    Mode(c.Mode);
    const std::int32_t before = Makevok::Error_Count;
    bool errors = false;
    const Written written = Run(errors);
    EXPECT_TRUE(errors) << c.Mode;
    EXPECT_EQ(Makevok::Error_Count, before + 1) << c.Mode;
    EXPECT_EQ(written.Out, std::string("*** ERROR: ") + c.Message + "\n");
    EXPECT_FALSE(Exists("a.d")) << c.Mode;
    EXPECT_EQ(Exists("a.o"), std::string(c.Mode) == "stale") << c.Mode;
  }
  // Without "-k" the first failure ends the run.
  Options::Continue_On_Error = false;
  Mode("fail");
  EXPECT_EXIT(Makevok::Compile_Foreign_Source(source_, record_, false),
              ::testing::ExitedWithCode(4), Literally("zizerav: " + failed + "\n"));
}

TEST_F(Compile, TreeUnderAMixedCaseFolderCompiles) {
  Set_Up_Tree("tkcc", "Main.c", "My_Projects/");
  // The project knows its paths case-folded; the compiler is given them as on disk.
  Options::Quiet_Flag = true;
  Run();
  const std::string base = root_ + "/My_Projects";
  EXPECT_EQ(Calls(), "-x c -c " + base + "/src/Main.c -o main.o -Wp,-MD,main.d\n");
  EXPECT_STREQ(std::getenv("CPATH"), (base + "/src").c_str());
  EXPECT_TRUE(Exists("main.o"));
  EXPECT_TRUE(Exists("main.d"));
}

}  // namespace
