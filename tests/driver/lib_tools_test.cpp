// The tools of a library build: where they are found, how the archive builder and indexer
// and the shared-library link are run and echoed, and what a missing or failing tool
// reports. Stand-in tools on the PATH record every run.
#include "driver/lib_tools.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/lib_build.hpp"
#include "driver/start_up.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/fixture_files.hpp"
#include "support/recording_tools.hpp"
#include "support/temp_tree.hpp"

namespace {

using Lines = std::vector<std::string>;

using Test_Support::Console_Output_Of;
using Test_Support::Record_Failure;
// Names the shared list that the recording hook fills, so clearing it here clears it for the hook
// too.
Lines& Reported = Test_Support::Recorded_Failures;

// Line ends are dropped and a final one adds no empty line: "a\nb\n" gives two entries.
Lines Split_Lines(const std::string& Text) {
  std::istringstream in(Text);
  Lines lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Gives a test a scratch tree, a directory of recording tools and a search path that leads there.
// Which tools exist is left to the test, because absence is itself a case. The members depend on
// one another in declaration order: the tools need the tree and the path needs the tools'
// directory, so they must not be reordered.
class Lib_Tools_Test : public ::testing::Test {
 protected:
  void SetUp() override {
    Test_Support::Set_Command_Name("zizerav");
    // Location happens once per run, so without this a test would inherit the paths found by the
    // one before it.
    Lib_Tools::Init_At_Start();
    Reported.clear();
    // Tool failures go through this hook, not through the project hook that the library-name rules
    // use.
    Lib_Build::Fail_Hook = Record_Failure;
  }

  void Add_Tools(const Lines& Names) const {
    for (const std::string& name : Names) tools.Add(name);
  }
  std::string Tool(const std::string& Name) const { return tools.Directory() + "/" + Name; }

  Test_Support::Temp_Tree tree;
  Test_Support::Recording_Tools tools{tree};
  Test_Support::Tool_Path path{tools.Directory()};
};

TEST_F(Lib_Tools_Test, ToolNamesCarryTheProgramsCrossPrefix) {
  // The prefix is whatever precedes the program's own name once the directory is taken off, and
  // all three tools receive it.
  const struct {
    const char* Command;
    const char* Prefix;
  } cases[] = {
      {"zizerav", ""},
      {"/opt/cross/bin/i586-pc-msdosdpmix-zizerav", "i586-pc-msdosdpmix-"},
  };
  for (const auto& c : cases) {
    Test_Support::Set_Command_Name(c.Command);
    // Must follow the change of command name: the driver's name is worked out at this start, and
    // the one from SetUp would carry no prefix.
    Lib_Tools::Init_At_Start();
    const std::string prefix = c.Prefix;
    Add_Tools({prefix + "kcc", prefix + "ar", prefix + "ranlib"});
    Lib_Tools::Locate_Tools();
    EXPECT_EQ(Lib_Tools::Driver_Name, prefix + "kcc");
    // Comparing through c_str stops at the first zero byte, so together with the line above this
    // shows that the name holds no stray terminator.
    EXPECT_EQ(std::string(Lib_Tools::Driver_Name.c_str()), prefix + "kcc");
    EXPECT_EQ(Lib_Tools::Builder_Name, prefix + "ar");
    EXPECT_EQ(Lib_Tools::Indexer_Name, prefix + "ranlib");
    EXPECT_EQ(Lib_Tools::Driver_Path, Tool(prefix + "kcc"));
    EXPECT_EQ(Lib_Tools::Builder_Path, Tool(prefix + "ar"));
    EXPECT_EQ(Lib_Tools::Indexer_Path, Tool(prefix + "ranlib"));
    EXPECT_EQ(Lib_Tools::Builder_Options, Lines{"cr"});
    EXPECT_TRUE(Lib_Tools::Indexer_Options.empty());
  }
  EXPECT_TRUE(Reported.empty());
}

TEST_F(Lib_Tools_Test, ToolsAreLocatedOncePerRunAndAgainAfterAStart) {
  Add_Tools({"kcc", "ar", "ranlib"});
  Options::Verbose_Flag = true;
  const std::string echo = Console_Output_Of([] {
    Lib_Tools::Locate_Tools();
    // The second call finds the tools already located and prints nothing, which is why the echo
    // holds three lines and not six.
    Lib_Tools::Locate_Tools();
  });
  EXPECT_EQ(echo,
            "found " + Tool("kcc") + "\nfound " + Tool("ar") + "\nfound " + Tool("ranlib") + "\n");
  EXPECT_TRUE(Lib_Tools::Tools_Located);

  // A full start forgets the paths and the builder's name and options. The driver's name is set
  // again at once, while the builder's waits for the next location. The recording hook is replaced
  // by Fatal_Stop as well.
  Start_Up::Start_Units();
  EXPECT_FALSE(Lib_Tools::Tools_Located);
  EXPECT_FALSE(Lib_Tools::Driver_Path || Lib_Tools::Builder_Path || Lib_Tools::Indexer_Path);
  EXPECT_EQ(Lib_Tools::Driver_Name, "kcc");
  EXPECT_TRUE(Lib_Tools::Builder_Name.empty() && Lib_Tools::Builder_Options.empty());
  EXPECT_EQ(Lib_Build::Fail_Hook, &Osint::Fatal_Stop);
}

TEST_F(Lib_Tools_Test, AMissingDriverOrBuilderIsReportedAMissingIndexerIsNot) {
  const struct {
    Lines Present;
    Lines Reports;
  } cases[] = {
      {{"ar", "ranlib"}, {"kcc not found in path"}},
      {{"kcc", "ranlib"}, {"ar not found in path"}},
      {{"kcc", "ar"}, {}},
      {{}, {"kcc not found in path", "ar not found in path"}},
  };
  for (const auto& c : cases) {
    // A fresh directory per case keeps the tools added for one case from being found in the next.
    Test_Support::Temp_Tree own;
    Test_Support::Recording_Tools present(own);
    for (const std::string& name : c.Present) present.Add(name);
    Test_Support::Tool_Path only(present.Directory());
    Lib_Tools::Init_At_Start();
    Reported.clear();
    Lib_Tools::Locate_Tools();
    EXPECT_EQ(Reported, c.Reports) << c.Present.size();
  }
  // The last case has no tools at all, so the indexer's path is left empty without any report.
  EXPECT_FALSE(Lib_Tools::Indexer_Path.has_value());
}

TEST_F(Lib_Tools_Test, AMissingToolStopsTheProgramByDefault) {
  Add_Tools({"ranlib"});
  // Both kcc and ar are absent, yet the error output names kcc alone: Fatal_Stop ends the child at
  // the first report.
  const auto outcome = Test_Support::Run_In_Child([] {
    Lib_Build::Fail_Hook = Osint::Fatal_Stop;
    Lib_Tools::Locate_Tools();
  });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: kcc not found in path\n");
}

TEST_F(Lib_Tools_Test, RemovingAFileSaysWhatHappenedOnlyUnderVerbose) {
  for (const bool verbose : {false, true}) {
    Options::Verbose_Flag = verbose;
    // Written anew on each pass, since the pass before has deleted it.
    const std::string there = tree.Write_File("old", "x");
    const std::string echo = Console_Output_Of([&] {
      Lib_Tools::Remove_File(there);
      // A file that cannot be deleted leads to a message under verbose and is not treated as a
      // failure.
      Lib_Tools::Remove_File(tree.Path("never"));
    });
    EXPECT_FALSE(std::filesystem::exists(there));
    EXPECT_EQ(echo, verbose ? "deleted " + there + "\ncould not delete " + tree.Path("never") + "\n"
                            : "");
  }
}

TEST_F(Lib_Tools_Test, TheArchiveIsRebuiltThenIndexed) {
  Add_Tools({"kcc", "ar", "ranlib"});
  const std::string library = tree.Make_Dir("lib") + "/libmylib";
  const struct {
    bool Quiet;
    bool Verbose;
    const char* Echo;
  } cases[] = {
      {false, false, "ar cr @ a.o b.o\nranlib @\n"},
      {true, false, ""},
      {false, true, "deleted @\nar cr @ a.o b.o\nranlib @\n"},
  };
  for (const auto& c : cases) {
    // Restored per case, because the run deletes it and the recording tool does not create
    // another.
    tree.Write_File("lib/libmylib", "old archive");
    Options::Verbose_Flag = false;
    Lib_Tools::Locate_Tools();  // the "found" lines are another test's
    Options::Quiet_Flag = c.Quiet;
    Options::Verbose_Flag = c.Verbose;
    const std::string echo = Console_Output_Of([&] {
      // The .a is taken off on the way: the tools are handed the path without it.
      Lib_Tools::Run_Archiver(library + ".a", {"a.o", "b.o"});
    });
    EXPECT_FALSE(std::filesystem::exists(library)) << "the old archive is deleted first";
    EXPECT_EQ(echo, Test_Support::Replace_All(c.Echo, "@", library)) << c.Quiet << c.Verbose;
  }
  const std::string run_ar = "ar [cr] [" + library + "] [a.o] [b.o]";
  const std::string run_ranlib = "ranlib [" + library + "]";
  // Three identical pairs, one per case: quiet and verbose alter the echo but not what is run.
  EXPECT_EQ(tools.Runs(), (Lines{run_ar, run_ranlib, run_ar, run_ranlib, run_ar, run_ranlib}));
  EXPECT_TRUE(Reported.empty());
}

// The builder's echo breaks its lines so that none exceeds the options' limit, except one
// that holds a single longer argument, and breaks none that the next argument would fit.
TEST_F(Lib_Tools_Test, TheBuildersEchoKeepsToTheLineLimit) {
  // Leaving out ranlib means a single command is echoed, so the text can be compared as one
  // broken-up line.
  Add_Tools({"kcc", "ar"});
  Lib_Tools::Locate_Tools();
  Lines objects;
  // A name has 46 characters, 47 with its leading space. The first line starts with the 12
  // characters of "ar cr libbig" and takes five names, reaching 247; a sixth would make 294, over
  // the limit of 255.
  for (int i = 0; i < 40; ++i) objects.push_back("obj/" + std::string(40, 'a' + i % 26) + ".o");
  // Placed in the middle so that lines must break both before and after it. With its space it has
  // 303 characters and fits no line.
  objects.insert(objects.begin() + 20, std::string(300, 'x') + ".o");
  const std::string echo = Console_Output_Of([&] { Lib_Tools::Run_Archiver("libbig.a", objects); });

  std::string one_line = "ar cr libbig";
  for (const std::string& object : objects) one_line += " " + object;
  const Lines lines = Split_Lines(echo);
  ASSERT_GT(lines.size(), 1u);
  std::string joined;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Joined without a separator: a break comes before the space, so a continued line starts with
    // that space and the pieces add up to the unbroken command.
    joined += lines[i];
    const bool single_long = lines[i] == " " + objects[20];
    EXPECT_TRUE(lines[i].size() <= 255 || single_long) << i;
    if (i + 1 < lines.size()) {
      // The search starts at 1 to skip the leading space, so the length found is that of the next
      // argument with its space, 47 for an ordinary name.
      const std::size_t next = lines[i + 1].find(' ', 1);
      const std::size_t next_length = next == std::string::npos ? lines[i + 1].size() : next;
      // If the next argument had fitted, the sum would be 255 or less: 247 + 47 = 294 justifies
      // the first break.
      EXPECT_GT(lines[i].size() + next_length, 255u) << "line " << i << " was broken early";
    }
  }
  EXPECT_EQ(joined, one_line);
  EXPECT_TRUE(Reported.empty()) << "no indexer: nothing to report";
  EXPECT_EQ(tools.Runs().size(), 1u);
}

// A failed build, or a failed index of a built archive, leaves no archive that a later run
// could take for a good one.
TEST_F(Lib_Tools_Test, AFailingBuilderOrIndexerIsReportedAndLeavesNoArchive) {
  const struct {
    int Builder_Status;
    int Indexer_Status;
    Lines Reports;
    std::size_t Runs;
  } cases[] = {
      {0, 0, {}, 2},
      {1, 0, {"ar execution error."}, 1},  // nothing is indexed after a failed build
      {0, 2, {"ranlib execution error."}, 2},
  };
  for (const auto& c : cases) {
    Test_Support::Temp_Tree own;
    Test_Support::Recording_Tools failing(own);
    failing.Add("kcc");
    // This builder also writes a file, even when its status is a failure, so there is something
    // for the clean-up to remove.
    failing.Add("ar", c.Builder_Status, /*Writes=*/2);
    failing.Add("ranlib", c.Indexer_Status);
    Test_Support::Tool_Path only(failing.Directory());
    Lib_Tools::Init_At_Start();
    Reported.clear();
    (void)Console_Output_Of([&] { Lib_Tools::Run_Archiver(own.Path("libx.a"), {"x.o"}); });
    EXPECT_EQ(Reported, c.Reports);
    EXPECT_EQ(failing.Runs().size(), c.Runs);
    // The archive remains exactly when nothing was reported. In the third case it was built, but
    // the failed index takes it away again.
    EXPECT_EQ(std::filesystem::exists(own.Path("libx")), c.Reports.empty());
  }
}

// The tools are handed the disk's spelling of names that the target matches case-blind.
TEST_F(Lib_Tools_Test, TheToolsGetTheNamesAsTheDiskSpellsThem) {
  Add_Tools({"kcc", "ar", "ranlib"});
  // The directory is spelled Lib on disk and lib in the call. The archive does not exist yet, so
  // its directory alone can take the disk's spelling, and gone.o, which is nowhere on disk, passes
  // through unchanged.
  tree.Make_Dir("Lib");
  tree.Write_File("Obj/Main.o", "");
  (void)Console_Output_Of([&] {
    Lib_Tools::Run_Archiver(tree.Path("lib/libx.a"), {tree.Path("obj/main.o"), "gone.o"});
  });
  EXPECT_EQ(tools.Runs(), (Lines{"ar [cr] [" + tree.Path("Lib/libx") + "] [" +
                                     tree.Path("Obj/Main.o") + "] [gone.o]",
                                 "ranlib [" + tree.Path("Lib/libx") + "]"}));
}

TEST_F(Lib_Tools_Test, ASharedLibraryIsLinkedWithTheDriver) {
  Add_Tools({"kcc", "ar", "k++"});
  const std::string runtime = tree.Make_Dir("rts");
  tree.Write_File("rts/libzelk.a", "");
  // The runtime directory is found by looking for the archive along the object directories, so it
  // must be added before the question is asked. The answer ends in a slash, which then shows up in
  // the -L switch.
  Osint::Append_Object_Dir(runtime);
  EXPECT_EQ(Lib_Tools::Runtime_Archive_Dir(), runtime + "/");

  const std::string echo = Console_Output_Of([] {
    // The lists do not reach the command in the order given: the third argument comes first, then
    // the second, then the fourth, after the output name and the -L switch. The null name selects
    // the located driver, whereas k++ below is looked up by its own name.
    Lib_Tools::Link_Library_With_Driver("libx.so", {"one"}, {"two", "2"}, {"three"},
                                        Namet::Null_Name_Ref);
    Lib_Tools::Link_Library_With_Driver("liby.so", {}, {}, {}, Namet::Intern("k++"));
  });
  const std::string runtime_switch = "-L" + runtime + "/";
  EXPECT_EQ(echo, Tool("kcc") + " -o libx.so " + runtime_switch + " two 2 one three\n" +
                      Tool("k++") + " -o liby.so " + runtime_switch + "\n");
  EXPECT_EQ(tools.Runs(),
            (Lines{"kcc [-o] [libx.so] [" + runtime_switch + "] [two] [2] [one] [three]",
                   "k++ [-o] [liby.so] [" + runtime_switch + "]"}));
  EXPECT_TRUE(Reported.empty());
}

TEST_F(Lib_Tools_Test, ALinkWithoutTheRuntimeArchiveNamesNoDirectory) {
  Add_Tools({"kcc", "ar"});
  // No archive gives an empty directory, and the link then drops the -L switch altogether instead
  // of passing an empty one.
  EXPECT_EQ(Lib_Tools::Runtime_Archive_Dir(), "");
  Options::Quiet_Flag = true;
  EXPECT_EQ(Console_Output_Of([] {
              Lib_Tools::Link_Library_With_Driver("libx.so", {"a.o"}, {}, {}, Namet::Null_Name_Ref);
            }),
            "");
  EXPECT_EQ(tools.Runs(), Lines{"kcc [-o] [libx.so] [a.o]"});
}

TEST_F(Lib_Tools_Test, AMissingOrFailingLinkDriverIsReported) {
  const struct {
    const char* Driver;  // nullptr: the located compiler driver
    Lines Reports;
  } cases[] = {
      {nullptr, {"kcc execution error"}},
      {"k++", {"k++ execution error"}},
      {"xcc", {"xcc not found in path"}},
  };
  tools.Add("kcc", 1);
  tools.Add("k++", 1);
  // Present so that locating the tools adds no report of a missing builder to the first case.
  tools.Add("ar");
  for (const auto& c : cases) {
    // The tools stay located from case to case; the list of reports is what must start empty.
    Reported.clear();
    const Namet::Name_Ref driver = c.Driver ? Namet::Intern(c.Driver) : Namet::Null_Name_Ref;
    (void)Console_Output_Of(
        [&] { Lib_Tools::Link_Library_With_Driver("l.so", {}, {}, {}, driver); });
    EXPECT_EQ(Reported, c.Reports) << (c.Driver ? c.Driver : "located");
  }
  // One run for kcc and one for k++, both failing; xcc is reported and never reaches a run.
  EXPECT_EQ(tools.Runs().size(), 2u) << "the missing driver is not run";
}

// Needs no fixture, since joining lists touches neither tools nor hooks. An empty list on either
// side gives back the other, and the length check at the end shows that the first operand was not
// extended in place.
TEST(Lib_Tools_Lists, ConcatenatingKeepsBothListsWhole) {
  const Lib_Tools::Argument_List a{"x", "y"};
  const Lib_Tools::Argument_List b{"z"};
  EXPECT_EQ(Lib_Tools::Concat_Arg_Lists(a, b), (Lib_Tools::Argument_List{"x", "y", "z"}));
  EXPECT_EQ(Lib_Tools::Concat_Arg_Lists({}, b), b);
  EXPECT_EQ(Lib_Tools::Concat_Arg_Lists(a, {}), a);
  EXPECT_EQ(a.size(), 2u);
}

}  // namespace
