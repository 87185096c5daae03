// The environment files and lookups derived from a processed tree. The tree: root imports
// lib, lib extends base and imports other (C sources only), so that a walk of the closure
// shows that an extended project comes before the imported ones; lib has a naming scheme of
// its own, root names two files of its
// unit main_unit by naming exceptions (the body as unit 2 of its file), and root and base
// share the object directory obj. Each source directory holds the files of one unit, so
// that the unit table's order does not depend on the order of directory listings. Paths
// below the scratch directory are written from "@" on.
#include "project/processor/prj-environment.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/fmap.hpp"
#include "core/host.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/temp_files.hpp"
#include "project/reader/parser_fixture.hpp"
#include "project/reader/prj-load.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace {

namespace Env = Prj::Environment;
using Namet::Name_Ref;
using Namet::Null_Name_Ref;
using Parser_Test_Support::Build_Packages;
using Prj::Project_Ref;

// The references count the projects in the order the reading enters them. For the tree of SetUp,
// lib's import other is 3 and base, which lib extends, is 4. Read checks only that the root is 1,
// so adding a with clause to the tree can shift the others.
constexpr Project_Ref Root_Project = 1;
constexpr Project_Ref Lib_Project = 2;
constexpr Project_Ref Other_Project = 3;
constexpr Project_Ref Base_Project = 4;

// Record_Failure is a free function without a fixture to write into, so the messages collect here.
// The list outlives a test, which is why SetUp empties it.
std::vector<std::string> Failures;
// Unlike the default hook, this one returns, so the code that failed goes on and a test can look
// at what it leaves behind. The three pieces are joined because the tests compare whole messages.
void Record_Failure(std::string_view S1, std::string_view S2, std::string_view S3) {
  Failures.push_back(std::string(S1) + std::string(S2) + std::string(S3));
}

// The marker keeps an unset variable apart from one set to the empty string, which is what
// deleting the path files leaves.
std::string Env_Value(const char* Name) {
  bool found = false;
  const std::string value = Host::Get_Env(Name, found);
  return found ? value : "<unset>";
}

// Builds the project tree on disk for each test and cleans up the files, the environment and the
// process-wide settings that the tests change. A test usually calls Read first, then may alter
// records in tables_ before it asks Env for a file or a path.
class Environment_Files : public Parser_Test_Support::Parser_Test {
 protected:
  // The base fixture comes first, since the relative names and Root() used below depend on the
  // scratch directory that it provides.
  void SetUp() override {
    Parser_Test::SetUp();
    Prj::Set_Up(&tables_);
    Failures.clear();
    // The scratch files go into the scratch directory, whatever TMPDIR the tests run under.
    const char* tmpdir = std::getenv("TMPDIR");
    // The value is copied before setenv, which may invalidate the pointer that getenv returned. A
    // null pointer becomes nullopt, so TearDown can tell an unset variable from an empty one.
    saved_tmpdir_ = tmpdir == nullptr ? std::nullopt : std::optional<std::string>(tmpdir);
    ::setenv("TMPDIR", Root().c_str(), 1);
    // This has to follow the change of TMPDIR, as it does again in TearDown, so that the directory
    // for scratch files follows the variable.
    Temp_Files::Initialize();
    // No source file is written into the object directories, so nothing else would create them.
    for (const char* dir : {"obj", "lobj", "oobj"}) std::filesystem::create_directory(dir);
    // Neither mainspec.ada nor multi.ada follows the default naming, so only the two exceptions
    // tie them to Main_Unit. The other names of root keep the default patterns.
    Write("root.vok",
          "with \"lib\";\n"
          "project Root is\n"
          "   for Source_Dirs use (\"s1\", \"s2\");\n"
          "   for Object_Dir use \"obj\";\n"
          "   package Naming is\n"
          "      for Spec (\"Main_Unit\") use \"mainspec.ada\";\n"
          "      for Body (\"Main_Unit\") use \"multi.ada\" at 2;\n"
          "   end Naming;\n"
          "end Root;\n");
    // With this scheme the unit Util.Child has its specification in Util__Child.1.ada: the dot
    // becomes two underscores, the casing is mixed and the suffix is .1.ada.
    Write("lib.vok",
          "with \"other\";\n"
          "project Lib extends \"base\" is\n"
          "   for Source_Dirs use (\"l1\", \"l2\");\n"
          "   for Object_Dir use \"lobj\";\n"
          "   package Naming is\n"
          "      for Casing use \"MixedCase\";\n"
          "      for Dot_Replacement use \"__\";\n"
          "      for Spec_Suffix (\"Ada\") use \".1.ada\";\n"
          "      for Body_Suffix (\"Ada\") use \".2.ada\";\n"
          "      for Separate_Suffix use \".sep.ada\";\n"
          "   end Naming;\n"
          "end Lib;\n");
    // Base has no Naming package and so keeps the default names, although lib, which extends it,
    // has its own. It shares obj with root, which tests how a directory met twice is listed.
    Write("base.vok",
          "project Base is\n"
          "   for Source_Dirs use (\"b1\");\n"
          "   for Object_Dir use \"obj\";\n"
          "end Base;\n");
    // A project without Ada sources: its directories appear in the include and objects paths of
    // the closure but not in the path files, and it adds no unit to the mapping file.
    Write("other.vok",
          "project Other is\n"
          "   for Languages use (\"C\");\n"
          "   for Source_Dirs use (\"o1\");\n"
          "   for Object_Dir use \"oobj\";\n"
          "end Other;\n");
    Write("o1/part.c", "int part;\n");
    Write("s1/pkg.ads", "package Pkg is end Pkg;\n");
    Write("s1/pkg.adb", "package body Pkg is end Pkg;\n");
    Write("s2/mainspec.ada", "package Main_Unit is end Main_Unit;\n");
    // The body of Main_Unit is the second unit in the file, as the "at 2" of root's naming
    // exception says.
    Write("s2/multi.ada",
          "package Other is end Other;\npackage body Main_Unit is end Main_Unit;\n");
    // The name on disk is in mixed case, while the expected names further down are in lower case:
    // the unit table holds util.1.ada for this file.
    Write("l1/Util.1.ada", "package Util is end Util;\n");
    Write("l1/Util.2.ada", "package body Util is end Util;\n");
    Write("l2/Util__Child.1.ada", "package Util.Child is end Util.Child;\n");
    Write("b1/base_unit.ads", "package Base_Unit is end Base_Unit;\n");
  }

  // The hook, the trace level and the verbose flag belong to the process, not to the fixture, so a
  // test that changed them would otherwise affect the next one.
  void TearDown() override {
    Osint::Project_Fail_Hook = Osint::Fatal_Stop;
    Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
    Options::Verbose_Flag = false;
    // This removes the path files entered in tables_. Mapping and configuration files are not
    // among them and need made_. A path file that Contents read is in both, and the result of
    // deleting it a second time is not looked at.
    Env::Delete_All_Path_Files(tables_);
    for (const Name_Ref file : made_) Host::Delete_File(Namet::Text_Of(file));
    // A variable that was unset before is removed again and not left empty.
    if (saved_tmpdir_) {
      ::setenv("TMPDIR", saved_tmpdir_->c_str(), 1);
    } else {
      ::unsetenv("TMPDIR");
    }
    Temp_Files::Initialize();
    Parser_Test::TearDown();
  }

  // Reads the root project file Root_File as a run does; the tree must read without a
  // message.
  void Read(const std::string& Root_File = "root.vok") {
    // Both descriptors are captured, as a message could go to either. The flush has to come before
    // Finish, or text still in the buffer would miss the capture and turn up in later output.
    Test_Support::Descriptor_Capture out(1);
    Test_Support::Descriptor_Capture err(2);
    const Project_Ref project = Prj::Load::Parse_And_Process(tables_, Root_File, Build_Packages);
    Console_Out::Flush();
    const std::string messages = err.Finish() + out.Finish();
    // The messages are shown on failure, since they tell why the tree did not read. The ASSERT
    // macros return from Read alone, not from the test that called it.
    ASSERT_EQ(project, Root_Project) << messages;
    ASSERT_EQ(messages, "");
  }

  // The contents of a file that the unit made, with the scratch directory as "@"; the file
  // is deleted when the test ends.
  std::string Contents(Name_Ref File) {
    // EXPECT_NE lets the function go on, so the null name is caught again below before it is used
    // as a file name.
    EXPECT_NE(File, Null_Name_Ref);
    if (File == Null_Name_Ref) return "<none>";
    // The name is noted before the file is read, so the file is deleted even when the comparison
    // in the test fails.
    made_.push_back(File);
    return Without_Root(Test_Support::Read_Whole_File(Namet::Text_Of(File)));
  }

  // What Body writes on standard output, with the scratch directory as "@".
  template <typename F>
  std::string Output_Of(F&& Body) {
    // The capture stands before Body runs and the flush after it, so the result holds exactly what
    // Body wrote, buffered or not.
    Test_Support::Descriptor_Capture out(1);
    Body();
    Console_Out::Flush();
    return Without_Root(out.Finish());
  }

  // Gives a reference into the table, so a test can change a project in place and see how Env
  // treats the altered record.
  Prj::Project_Record& Record(Project_Ref P) { return tables_.Project_Table[P]; }

  Prj::Project_Tables tables_;
  // Files that TearDown has to delete. Contents adds to the list, and a test that takes a file's
  // name without calling Contents adds it itself.
  std::vector<Name_Ref> made_;
  std::optional<std::string> saved_tmpdir_;
};

// ---------------------------------------------------------------------------------------
// The configuration-pragmas file.

// What the file says when every naming of the closure is the default one and no unit
// needs a pragma.
constexpr const char* Default_Block =
    "pragma Source_File_Name_Project\n"
    "   (Spec_File_Name  => \"*.ads\",\n"
    "    Dot_Replacement => \"-\",\n"
    "    Casing          => lowercase);\n"
    "pragma Source_File_Name_Project\n"
    "   (Body_File_Name  => \"*.adb\",\n"
    "    Dot_Replacement => \"-\",\n"
    "    Casing          => lowercase);\n";

TEST_F(Environment_Files, ConfigPragmasStateTheOtherNamingsAndEveryNamingException) {
  Read();
  Env::Write_Config_Pragmas_File(Root_Project, tables_);
  const Prj::Project_Record& root = Record(Root_Project);
  EXPECT_TRUE(root.Config_Checked);
  EXPECT_TRUE(root.Config_File_Temp);
  EXPECT_EQ(Contents(root.Config_File_Name),
            "pragma Source_File_Name_Project\n"
            "  (Spec_File_Name  => \"*.1.ada\",\n"
            "   Casing          => MixedCase,\n"
            "   Dot_Replacement => \"__\");\n"
            "pragma Source_File_Name_Project\n"
            "  (Body_File_Name  => \"*.2.ada\",\n"
            "   Casing          => MixedCase,\n"
            "   Dot_Replacement => \"__\");\n"
            "pragma Source_File_Name_Project\n"
            "  (Subunit_File_Name  => \"*.sep.ada\",\n"
            "   Casing          => MixedCase,\n"
            "   Dot_Replacement => \"__\");\n"
            "pragma Source_File_Name_Project (main_unit, Spec_File_Name => \"mainspec.ada\");\n"
            "pragma Source_File_Name_Project (main_unit, Body_File_Name => \"multi.ada\", "
            "Index => 2);\n");

  // Written once: a second request keeps the file.
  const Name_Ref first = root.Config_File_Name;
  Env::Write_Config_Pragmas_File(Root_Project, tables_);
  EXPECT_EQ(Record(Root_Project).Config_File_Name, first);
}

// Both projects of this closure have the default naming, yet the block appears once. Read's check
// of the root holds for plain.vok too, as a root project gets reference 1 whatever its file is
// called.
TEST_F(Environment_Files, DefaultNamingsAloneGiveTheDefaultBlock) {
  Write("plain.vok",
        "with \"base\";\n"
        "project Plain is\n"
        "   for Source_Dirs use (\"s1\");\n"
        "   for Object_Dir use \"obj\";\n"
        "end Plain;\n");
  Read("plain.vok");
  Env::Write_Config_Pragmas_File(Root_Project, tables_);
  EXPECT_EQ(Contents(Record(Root_Project).Config_File_Name), Default_Block);
}

TEST_F(Environment_Files, ConfigPragmasTracesAndEchoes) {
  Write("plain.vok", "project Plain is for Source_Dirs use (\"s1\"); end Plain;\n");
  Read("plain.vok");
  // The switches are set after Read, which fails on any output.
  Options::Verbose_Flag = true;
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  std::string out = Output_Of([&] { Env::Write_Config_Pragmas_File(Root_Project, tables_); });
  const std::string name = Without_Root(Namet::Text_Of(Record(Root_Project).Config_File_Name));
  // Contents is not called here, so the file has to be noted by hand for deletion.
  made_.push_back(Record(Root_Project).Config_File_Name);
  // The scratch file's name differs from run to run, so each occurrence is replaced by a fixed
  // word. The loop ends because the replacement does not contain the name it searches for.
  for (std::size_t at = out.find(name); at != std::string::npos; at = out.find(name)) {
    out.replace(at, name.size(), "<file>");
  }
  // The trace of the file's text is the same as its contents, so Default_Block serves for both. It
  // is made a std::string because two character pointers cannot be joined with a plus sign.
  EXPECT_EQ(out,
            "Checking project file \"plain\".\n"
            "TMPDIR = \"@\"\n"
            "Creating temp file \"<file>\"\n" +
                std::string(Default_Block) +
                "Closing configuration file \"<file>\"\n");
}

// ---------------------------------------------------------------------------------------
// Mapping files.

TEST_F(Environment_Files, MappingFileListsTheUnitsOfTheClosure) {
  Read();
  // Each half of a unit takes three lines: the unit name with %s for a specification or %b for a
  // body, the file name, and the full path. The units of base come first, then lib's, then root's.
  // The file part.c gives no entry, and the index of multi.ada is not written.
  EXPECT_EQ(Contents(Env::Write_Mapping_File(Root_Project, tables_)),
            "base_unit%s\nbase_unit.ads\n@/b1/base_unit.ads\n"
            "util%s\nutil.1.ada\n@/l1/util.1.ada\n"
            "util%b\nutil.2.ada\n@/l1/util.2.ada\n"
            "util.child%s\nutil__child.1.ada\n@/l2/util__child.1.ada\n"
            "pkg%s\npkg.ads\n@/s1/pkg.ads\n"
            "pkg%b\npkg.adb\n@/s1/pkg.adb\n"
            "main_unit%s\nmainspec.ada\n@/s2/mainspec.ada\n"
            "main_unit%b\nmulti.ada\n@/s2/multi.ada\n");
  // Base's closure is base alone.
  EXPECT_EQ(Contents(Env::Write_Mapping_File(Base_Project, tables_)),
            "base_unit%s\nbase_unit.ads\n@/b1/base_unit.ads\n");
  // Without the mapping fill the file is made empty.
  Env::Disable_Mapping_Fill();
  // The switch holds for later calls too, until Env::Initialize turns the fill on again.
  EXPECT_EQ(Contents(Env::Write_Mapping_File(Root_Project, tables_)), "");
}

// Writes the file with one unit and loads it with another, so a change of format on one side alone
// shows here.
TEST_F(Environment_Files, MappingFileReadsBackThroughTheMappingUnit) {
  Read();
  const Name_Ref file = Env::Write_Mapping_File(Lib_Project, tables_);
  made_.push_back(file);
  const std::string out = Output_Of([&] { Fmap::Load_Mapping_File(Namet::Text_Of(file)); });
  EXPECT_EQ(out, "");
  EXPECT_EQ(Namet::Text_Of(Fmap::Mapped_File_Of_Unit(Namet::Intern("util%b"))), "util.2.ada");
  EXPECT_EQ(Without_Root(Namet::Text_Of(Fmap::Mapped_Path_Of_File(Namet::Intern("base_unit.ads")))),
            "@/b1/base_unit.ads");
  // Pkg belongs to root, which is outside the closure of lib, so the mapping has no entry for it.
  // Base_unit is found above because lib extends base.
  EXPECT_EQ(Fmap::Mapped_File_Of_Unit(Namet::Intern("pkg%s")), Null_Name_Ref);
}

TEST_F(Environment_Files, MappingFileCreationIsTracedUnderVerbose) {
  Read();
  Options::Verbose_Flag = true;
  Name_Ref file = Null_Name_Ref;
  // The lambda stores the file's name outside itself, as Output_Of returns only the text, and the
  // expected text contains that name.
  const std::string out = Output_Of([&] { file = Env::Write_Mapping_File(Base_Project, tables_); });
  made_.push_back(file);
  EXPECT_EQ(out, "TMPDIR = \"@\"\nCreating temp mapping file \"" +
                     Without_Root(Namet::Text_Of(file)) + "\"\n");
  // The scratch files lie in the directory that TMPDIR names.
  EXPECT_EQ(Without_Root(Namet::Text_Of(file)).rfind("@/", 0), 0u);
}

// ---------------------------------------------------------------------------------------
// The path buffer and the paths of a closure.

TEST(Path_Buffer, AddsEachElementOnceAndGrowsByDoubling) {
  struct Case {
    std::vector<std::string> Added;
    std::string Buffer;
  };
  // Elements must match whole. In the second case a/b is only the beginning of a/bc, and in the
  // fourth a/b is only the end of x/a/b, so both are added. In the third, six additions leave
  // three elements, each at its first place.
  const Case cases[] = {
      {{"a/b", "a/b"}, "a/b"},
      {{"a/bc", "a/b"}, "a/bc;a/b"},
      {{"a/b", "a/bc", "x", "a/bc", "x", "a/b"}, "a/b;a/bc;x"},
      {{"x", "a/b", "x/a/b"}, "x;a/b;x/a/b"},
      {{""}, ""},
  };
  for (const Case& c : cases) {
    // The buffer belongs to the unit and not to any tables, so each case has to start by emptying
    // it.
    Prj::Environment::Initialize();
    for (const std::string& dir : c.Added) Env::Add_To_Path(dir);
    EXPECT_EQ(Env::Path_Buffer(), c.Buffer) << c.Added.size() << " additions";
  }
  Prj::Environment::Initialize();
  EXPECT_EQ(Env::Path_Buffer_Length(), Env::Initial_Path_Buffer_Length);
  Env::Add_To_Path(std::string(1000, 'a'));
  Env::Add_To_Path(std::string(3000, 'b'));
  // The two elements and their separator take 1000 + 1 + 3000 = 4001 characters, and the buffer
  // has doubled twice to hold them. The next line checks that growing kept the earlier text.
  EXPECT_EQ(Env::Path_Buffer_Length(), 4 * Env::Initial_Path_Buffer_Length);
  EXPECT_EQ(Env::Path_Buffer(), std::string(1000, 'a') + ";" + std::string(3000, 'b'));
}

TEST_F(Environment_Files, IncludeAndObjectsPathsOfTheClosure) {
  Read();
  // With false the path holds root's own directories alone. With true the walk goes from root to
  // lib, then to base, which lib extends, and then to other.
  EXPECT_EQ(Without_Root(Env::Ada_Include_Path(Root_Project, tables_, false)), "@/s1;@/s2");
  EXPECT_EQ(Without_Root(Env::Ada_Include_Path(Root_Project, tables_, true)),
            "@/s1;@/s2;@/l1;@/l2;@/b1;@/o1");
  EXPECT_EQ(Without_Root(Env::Ada_Include_Path(Lib_Project, tables_, true)), "@/l1;@/l2;@/b1;@/o1");
  // The shared object directory stays where the walk met it first.
  EXPECT_EQ(Without_Root(Env::Ada_Objects_Path(Root_Project, tables_, true)),
            "@/obj;@/lobj;@/oobj");

  // Both are kept per project: later changes to the projects do not show.
  Record(Lib_Project).Source_Dirs = Prj::No_String_Item;
  // Lib now has neither source nor object directories, so a path worked out afresh would lack l1,
  // l2 and lobj.
  Record(Lib_Project).Object_Dir = Null_Name_Ref;
  EXPECT_EQ(Without_Root(Env::Ada_Include_Path(Root_Project, tables_, true)),
            "@/s1;@/s2;@/l1;@/l2;@/b1;@/o1");
  // The kept path is returned whatever the last argument says, although the first request was made
  // with true.
  EXPECT_EQ(Without_Root(Env::Ada_Objects_Path(Root_Project, tables_, false)),
            "@/obj;@/lobj;@/oobj");
  // A path of one project alone is not kept: lib's emptied list shows at once, even though its
  // closure was asked for above.
  EXPECT_EQ(Without_Root(Env::Ada_Include_Path(Lib_Project, tables_, false)), "");
}

// A library gives its ALI directory when that holds an ALI file, and otherwise its object
// directory. With neither an ALI file nor an object directory, the ALI directory still counts if
// libraries are included. For a project that is not a library, the ALI directory plays no part.
TEST_F(Environment_Files, LibraryProjectsGiveTheirAliDirectoryWhenItHoldsAliFiles) {
  Read();
  Write("empty_ali/readme.txt", "");
  // The suffix counts in any letter case, so this directory holds an ALI file.
  Write("full_ali/UTIL.ALI", "");
  // A name that is nothing but the suffix does not count as an ALI file, so short_ali is treated
  // like empty_ali.
  Write("short_ali/.ali", "");
  struct Case {
    bool Library;
    const char* Object_Dir;  // below the scratch directory; "" for none
    const char* Ali_Dir;     // "" for none
    bool Including_Libraries;
    const char* Lib_Part;  // what lib gives the objects path, "" for nothing
  };
  const Case cases[] = {
      {true, "lobj", "full_ali", true, "@/full_ali"},
      {true, "lobj", "full_ali", false, "@/full_ali"},
      {true, "lobj", "empty_ali", true, "@/lobj"},
      {true, "lobj", "short_ali", true, "@/lobj"},
      {true, "lobj", "missing_ali", true, "@/lobj"},
      {true, "", "empty_ali", true, "@/empty_ali"},
      {true, "", "empty_ali", false, ""},
      {true, "", "", true, ""},
      {false, "lobj", "full_ali", true, "@/lobj"},
      {false, "", "full_ali", true, ""},
  };
  for (const Case& c : cases) {
    Prj::Project_Record& lib = Record(Lib_Project);
    lib.Library = c.Library;
    // An empty string in the table becomes the null name, which stands for a project without that
    // directory.
    lib.Object_Dir = *c.Object_Dir ? Namet::Intern(Root() + "/" + c.Object_Dir) : Null_Name_Ref;
    lib.Library_ALI_Dir = *c.Ali_Dir ? Namet::Intern(Root() + "/" + c.Ali_Dir) : Null_Name_Ref;
    // The objects path is kept in the record after the first request, so without this reset every
    // later case would get the first one's answer.
    lib.Ada_Objects_Path.reset();
    // Then base, which lib extends, before other, which lib imports.
    const std::string expected =
        *c.Lib_Part ? std::string(c.Lib_Part) + ";@/obj;@/oobj" : "@/obj;@/oobj";
    EXPECT_EQ(Without_Root(Env::Ada_Objects_Path(Lib_Project, tables_, c.Including_Libraries)),
              expected)
        << c.Library << " " << c.Object_Dir << " " << c.Ali_Dir << " " << c.Including_Libraries;
  }
}

// ---------------------------------------------------------------------------------------
// Path files.

TEST_F(Environment_Files, PathFilesListTheClosureAndAreNamedByTheVariables) {
  Read();
  Env::Publish_Path_Files(Root_Project, tables_, true);
  const Prj::Project_Record& root = Record(Root_Project);
  // The directory o1 is missing, unlike in Ada_Include_Path, because other has no Ada sources.
  EXPECT_EQ(Contents(root.Include_Path_File), "@/s1\n@/s2\n@/l1\n@/l2\n@/b1\n");
  // The shared object directory moves to where the walk met it last.
  EXPECT_EQ(Contents(root.Objects_Path_File_Libs), "@/lobj\n@/obj\n");
  // Only the form that was asked for is made, so the second file appears with the call that passes
  // false.
  EXPECT_EQ(root.Objects_Path_File_No_Libs, Null_Name_Ref);
  EXPECT_EQ(Env_Value("ADA_PRJ_INCLUDE_FILE"), Namet::Text_Of(root.Include_Path_File));
  EXPECT_EQ(Env_Value("ADA_PRJ_OBJECTS_FILE"), Namet::Text_Of(root.Objects_Path_File_Libs));
  // The two entries are the include file and the objects file, and the table's count shows below
  // whether a call made a new file.
  EXPECT_EQ(tables_.Temp_File_Table.Last(), 2);

  // Made once: publishing again reuses them.
  const Name_Ref include = root.Include_Path_File;
  Env::Publish_Path_Files(Root_Project, tables_, true);
  EXPECT_EQ(Record(Root_Project).Include_Path_File, include);
  EXPECT_EQ(tables_.Temp_File_Table.Last(), 2);

  // The other objects file is another file; only the objects variable moves to it.
  Env::Publish_Path_Files(Root_Project, tables_, false);
  EXPECT_EQ(tables_.Temp_File_Table.Last(), 3);
  EXPECT_EQ(Contents(Record(Root_Project).Objects_Path_File_No_Libs), "@/lobj\n@/obj\n");
  EXPECT_EQ(Env_Value("ADA_PRJ_OBJECTS_FILE"),
            Namet::Text_Of(Record(Root_Project).Objects_Path_File_No_Libs));
  // The include file does not depend on the flag, so its variable still names the first file.
  EXPECT_EQ(Env_Value("ADA_PRJ_INCLUDE_FILE"), Namet::Text_Of(include));
}

TEST_F(Environment_Files, ObjectsFileTakesWhatEachKindOfProjectGives) {
  Read();
  // Each case changes lib, then publishes a fresh objects file of root's closure.
  struct Case {
    const char* Change;
    const char* Objects;
  };
  // Lib gives lobj even without Ada sources as long as it extends a project. When it is virtual,
  // or extends nothing and has no Ada sources, it gives nothing. The obj in each result comes from
  // root in any case.
  const Case cases[] = {
      {"no Ada sources, extends base", "@/lobj\n@/obj\n"},
      {"virtual", "@/obj\n"},
      {"no Ada sources, extends nothing", "@/obj\n"},
      {"library without object directory", "@/l_ali\n@/obj\n"},
  };
  // This is a copy and not a reference, since each case starts by putting the untouched record
  // back.
  const Prj::Project_Record as_read = Record(Lib_Project);
  for (const Case& c : cases) {
    Record(Lib_Project) = as_read;
    // A file name already in the record would be reused, so it is cleared to make
    // Publish_Path_Files write a new file for this case.
    Record(Root_Project).Objects_Path_File_Libs = Null_Name_Ref;
    Prj::Project_Record& lib = Record(Lib_Project);
    const std::string change = c.Change;
    // The first two tests work together: "no Ada sources, extends nothing" matches both, while "no
    // Ada sources, extends base" matches the first alone.
    if (change.starts_with("no Ada sources")) lib.Ada_Sources_Present = false;
    if (change.ends_with("extends nothing")) lib.Extends = Prj::No_Project;
    if (change == "virtual") lib.Virtual = true;
    if (change.starts_with("library")) {
      lib.Library = true;
      lib.Object_Dir = Null_Name_Ref;
      // The directory l_ali is never created. It is listed all the same, because the project has
      // no object directory and libraries are included.
      lib.Library_ALI_Dir = Namet::Intern(Root() + "/l_ali");
    }
    Env::Publish_Path_Files(Root_Project, tables_, true);
    EXPECT_EQ(Contents(Record(Root_Project).Objects_Path_File_Libs), c.Objects) << c.Change;
  }
}

TEST_F(Environment_Files, SourceDirectoriesOfProjectsWithoutAdaSourcesAreLeftOut) {
  Read();
  Record(Lib_Project).Ada_Sources_Present = false;
  Env::Publish_Path_Files(Root_Project, tables_, false);
  // The walk still passes through lib to base: l1 and l2 are gone, but b1 remains.
  EXPECT_EQ(Contents(Record(Root_Project).Include_Path_File), "@/s1\n@/s2\n@/b1\n");
}

TEST_F(Environment_Files, DeletingThePathFilesResetsTheVariablesThatTheUnitSet) {
  Read();
  // A value from before the publishing is not brought back afterwards: the test expects the empty
  // string below, not "kept".
  Host::Set_Env("ADA_PRJ_OBJECTS_FILE", "kept");
  Env::Publish_Path_Files(Base_Project, tables_, true);
  // The names are copied as text while the records still hold them, since publishing after the
  // deletion has to make new files.
  const std::string include = Namet::Text_Of(Record(Base_Project).Include_Path_File);
  const std::string objects = Namet::Text_Of(Record(Base_Project).Objects_Path_File_Libs);
  // The mapping and configuration files are not path files.
  const Name_Ref mapping = Env::Write_Mapping_File(Base_Project, tables_);
  made_.push_back(mapping);
  Env::Delete_All_Path_Files(tables_);
  EXPECT_FALSE(Host::Is_Regular_File(include));
  EXPECT_FALSE(Host::Is_Regular_File(objects));
  EXPECT_TRUE(Host::Is_Regular_File(Namet::Text_Of(mapping)));
  // The variable is set to the empty string and not removed, or Env_Value would give its marker
  // for an unset one.
  EXPECT_EQ(Env_Value("ADA_PRJ_INCLUDE_FILE"), "");
  EXPECT_EQ(Env_Value("ADA_PRJ_OBJECTS_FILE"), "");
  EXPECT_EQ(tables_.Temp_File_Table.Last(), 0);

  // A variable that the unit did not set is left alone.
  Host::Set_Env("ADA_PRJ_OBJECTS_FILE", "kept");
  // The first deletion also ended the unit's claim on the variables, so this second one does not
  // touch a value set from outside in the meantime.
  Env::Delete_All_Path_Files(tables_);
  EXPECT_EQ(Env_Value("ADA_PRJ_OBJECTS_FILE"), "kept");

  // Publishing again writes new files and points the variables at them.
  Env::Publish_Path_Files(Base_Project, tables_, true);
  const Prj::Project_Record& base = Record(Base_Project);
  EXPECT_EQ(Contents(base.Include_Path_File), "@/b1\n");
  EXPECT_EQ(Env_Value("ADA_PRJ_INCLUDE_FILE"), Namet::Text_Of(base.Include_Path_File));
  EXPECT_EQ(Env_Value("ADA_PRJ_OBJECTS_FILE"), Namet::Text_Of(base.Objects_Path_File_Libs));
}

// ---------------------------------------------------------------------------------------
// Failures.

Env::Scratch_File No_File() { return {}; }

// A file whose every write falls short: the full device under a name of its own.
Env::Scratch_File Full_File() {
  // On Linux /dev/full opens normally and fails each write for lack of space. The name belongs to
  // no real file; it only makes the result recognisable in the test.
  return {::open("/dev/full", O_WRONLY), Namet::Intern("full-device")};
}

// A descriptor that is closed already, so that closing it fails.
Env::Scratch_File Closed_File() {
  // The number has to stay unused until the code under test closes it. A file opened in between
  // could get the same descriptor, and the close would then succeed.
  const int descriptor = ::open("/dev/null", O_WRONLY);
  ::close(descriptor);
  return {descriptor, Namet::Intern("closed-descriptor")};
}

// Three scratch file sources take the code through its failures in turn: no file at all, a file
// that cannot be written and a file that cannot be closed.
TEST_F(Environment_Files, FailuresGoThroughTheProjectFailHook) {
  Read();
  // The recording hook lets the calls return, so the state after a failure can be checked.
  Osint::Project_Fail_Hook = Record_Failure;
  Env::Scratch_File_Source = No_File;

  EXPECT_EQ(Env::Write_Mapping_File(Root_Project, tables_), Null_Name_Ref);
  Env::Write_Config_Pragmas_File(Root_Project, tables_);
  // A failed attempt leaves the record as it was, neither marked as checked nor given a file name.
  EXPECT_FALSE(Record(Root_Project).Config_Checked);
  EXPECT_EQ(Record(Root_Project).Config_File_Name, Null_Name_Ref);
  Env::Publish_Path_Files(Root_Project, tables_, true);
  EXPECT_EQ(Record(Root_Project).Include_Path_File, Null_Name_Ref);
  EXPECT_EQ(tables_.Temp_File_Table.Last(), 0);
  // Publishing gives two messages, as the include file and the objects file are each tried, and
  // the first failure does not prevent the second attempt.
  EXPECT_EQ(Failures, (std::vector<std::string>{
                          "unable to create temporary mapping file",
                          "unable to create temporary configuration pragmas file",
                          "unable to create temporary path file",
                          "unable to create temporary path file",
                      }));

  // A short write is reported once for its file; a failed close as the lower-case text.
  Failures.clear();
  Env::Scratch_File_Source = Full_File;
  // The file's name is returned in spite of the failed write. The closure has eight entries to
  // write, yet only one message comes of it.
  EXPECT_EQ(Namet::Text_Of(Env::Write_Mapping_File(Root_Project, tables_)), "full-device");
  // With the fill off nothing is written, so the close is the first operation on the descriptor
  // that can fail.
  Env::Disable_Mapping_Fill();
  Env::Scratch_File_Source = Closed_File;
  EXPECT_EQ(Namet::Text_Of(Env::Write_Mapping_File(Root_Project, tables_)), "closed-descriptor");
  EXPECT_EQ(Failures, (std::vector<std::string>{"Disk full", "disk full"}));
}

// The default hook ends the process, so the call has to run in a child, whose status and error
// output are then checked. The command name is set beforehand because it begins the message.
TEST_F(Environment_Files, AFullDiskEndsTheRunThroughTheDefaultHook) {
  Read();
  Test_Support::Set_Command_Name("zizerav");
  Env::Scratch_File_Source = Full_File;
  const Test_Support::Child_Outcome outcome =
      Test_Support::Run_In_Child([&] { Env::Write_Config_Pragmas_File(Root_Project, tables_); });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: Disk full\n");
}

// Needs no tree: it changes the source of scratch files and the mapping fill, then checks that
// Env::Initialize restores both and leaves the path buffer empty.
TEST_F(Environment_Files, StartUpPutsTheScratchFilesBack) {
  Env::Scratch_File_Source = No_File;
  Env::Disable_Mapping_Fill();
  Env::Initialize();
  EXPECT_EQ(Env::Scratch_File_Source, &Env::Make_Temporary_File);
  EXPECT_TRUE(Env::Mapping_Fill_Enabled());
  EXPECT_EQ(Env::Path_Buffer(), "");
}

// ---------------------------------------------------------------------------------------
// The unit table on the console, and the lookups.

TEST_F(Environment_Files, ListSourcesWritesEveryUnitWithItsProjects) {
  Read();
  // Unit 1 is base_unit, the first one listed. Taking its project away brings out the "No project"
  // line, which a tree that was read normally would not show.
  tables_.Unit_Table[1].File_Of(Prj::Unit_Part::SPECIFICATION).Project = Prj::No_Project;
  // The project line is repeated for each half of a unit, and a half without a file gets no lines:
  // util.child has a specification only.
  EXPECT_EQ(Output_Of([&] { Env::List_Sources(tables_); }),
            "List of Sources:\n"
            "   base_unit\n"
            "   No project\n"
            "      spec: base_unit.ads\n"
            "   util\n"
            "   Project: @/lib.vok\n"
            "      spec: util.1.ada\n"
            "   Project: @/lib.vok\n"
            "      body: util.2.ada\n"
            "   util.child\n"
            "   Project: @/lib.vok\n"
            "      spec: util__child.1.ada\n"
            "   pkg\n"
            "   Project: @/root.vok\n"
            "      spec: pkg.ads\n"
            "   Project: @/root.vok\n"
            "      body: pkg.adb\n"
            "   main_unit\n"
            "   Project: @/root.vok\n"
            "      spec: mainspec.ada\n"
            "   Project: @/root.vok\n"
            "      body: multi.ada\n"
            "end of List of Sources.\n");
}

TEST_F(Environment_Files, ReferenceOfFindsTheUnitAndHalfOfAFile) {
  Read();
  struct Case {
    const char* File;
    const char* Unit;  // "" for none
    Prj::Unit_Part Part;
    const char* Trace;
  };
  using enum Prj::Unit_Part;
  // Files are found in any letter case. The last case is the name of a unit and not of a file, and
  // this lookup does not complete it with a suffix.
  const Case cases[] = {
      {"PKG.ADB", "pkg", BODY_PART, "Done: Body."},
      {"mainspec.ada", "main_unit", SPECIFICATION, "Done: Specification."},
      {"Util__Child.1.ada", "util.child", SPECIFICATION, "Done: Specification."},
      {"pkg", "", SPECIFICATION, "Cannot be found."},
  };
  for (const Case& c : cases) {
    Prj::Current_Trace = Prj::Trace_Level::MEDIUM;
    std::optional<Env::Unit_Reference> found;
    const std::string out = Output_Of([&] { found = Env::Reference_Of(c.File, tables_); });
    EXPECT_EQ(out, "Getting Reference_Of (\"" + std::string(c.File) + "\") ... " + c.Trace + "\n");
    // This has to agree before the unit is looked at, and a case that expects no unit ends its
    // checks here.
    ASSERT_EQ(found.has_value(), *c.Unit != '\0') << c.File;
    if (found) {
      EXPECT_EQ(Namet::Text_Of(tables_.Unit_Table[found->Unit].Name), c.Unit);
      EXPECT_EQ(found->Part, c.Part) << c.File;
    }
    // Quiet at the default level.
    Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
    EXPECT_EQ(Output_Of([&] { Env::Reference_Of(c.File, tables_); }), "");
  }
}

TEST_F(Environment_Files, ProjectOfGivesTheUltimateExtension) {
  Read();
  struct Case {
    const char* Name;
    Project_Ref Project;
  };
  // Unit names and file names both work, in any letter case. Base_unit lies in base, but the
  // answer is lib, because lib extends base.
  const Case cases[] = {
      {"pkg", Root_Project},       {"PKG.ADS", Root_Project},   {"main_unit", Root_Project},
      {"multi.ada", Root_Project}, {"util", Lib_Project},       {"util__child.1.ada", Lib_Project},
      {"base_unit", Lib_Project},  {"base_unit.ads", Lib_Project}, {"nothing", Prj::No_Project},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Env::Project_Of(c.Name, Root_Project, tables_), c.Project) << c.Name;
  }
  EXPECT_EQ(Env::Ultimate_Extension_Of(Base_Project, tables_), Lib_Project);
  EXPECT_EQ(Env::Ultimate_Extension_Of(Root_Project, tables_), Root_Project);
  // The main project's suffixes complete a name to a file name.
  EXPECT_EQ(Env::Project_Of("util__child", Lib_Project, tables_), Lib_Project);
  // Lib's suffix makes the name util__child.1.ada, which exists. Root's default suffixes give
  // util__child.ads and util__child.adb, and neither is a file of the tree.
  EXPECT_EQ(Env::Project_Of("util__child", Root_Project, tables_), Prj::No_Project);
}

TEST_F(Environment_Files, UnitSourcesOfAProject) {
  Read();
  struct Case {
    const char* Name;
    Project_Ref Project;
    const char* File;  // "" for none
  };
  // A bare unit name gives the body when there is one, as for pkg, and otherwise the
  // specification, as for util__child. The last two cases find nothing because the lookup stays
  // within the project given: lib does not see root's units, nor those of base, which it extends.
  const Case cases[] = {
      {"pkg", Root_Project, "pkg.adb"},
      {"PKG.ADS", Root_Project, "pkg.ads"},
      {"util", Lib_Project, "util.2.ada"},
      {"util__child", Lib_Project, "util__child.1.ada"},
      {"mainspec.ada", Root_Project, "mainspec.ada"},
      {"pkg", Lib_Project, ""},
      {"base_unit", Lib_Project, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Env::Unit_Source_File(c.Name, c.Project, tables_), c.File) << c.Name;
    const std::string path = Env::Unit_Source_Path(c.Name, c.Project, tables_);
    if (*c.File == '\0') {
      EXPECT_EQ(path, "") << c.Name;
    } else {
      // Only the end of the path is compared, as the directory differs from case to case.
      EXPECT_TRUE(path.ends_with("/" + std::string(c.File))) << c.Name << ": " << path;
    }
  }
}

TEST_F(Environment_Files, UnitSourceLookupsTraceTheirComparisons) {
  Read();
  Prj::Current_Trace = Prj::Trace_Level::HIGH;
  // The name is put in lower case before the suffixes are added. Base_unit has no body, so the
  // specification is the only file compared.
  EXPECT_EQ(Output_Of([&] { Env::Unit_Source_Path("Base_Unit", Base_Project, tables_); }),
            "Looking for path name of \"base_unit\"\n"
            "   Extended Spec Name = \"base_unit.ads\"\n"
            "   Extended Body Name = \"base_unit.adb\"\n"
            "   Comparing with \"base_unit.ads\"\n"
            "   OK\n");
  // The body is compared first and matches, so pkg.ads does not appear in the trace.
  EXPECT_EQ(Output_Of([&] { Env::Unit_Source_File("pkg", Root_Project, tables_); }),
            "Looking for file name of \"pkg\"\n"
            "   Extended Spec Name = \"pkg.ads\"\n"
            "   Extended Body Name = \"pkg.adb\"\n"
            "   Comparing with \"pkg.adb\"\n"
            "   OK\n");
  // Base has a single file to compare with, so the failed search shows one comparison and then
  // ends.
  EXPECT_EQ(Output_Of([&] { Env::Unit_Source_File("x", Base_Project, tables_); }),
            "Looking for file name of \"x\"\n"
            "   Extended Spec Name = \"x.ads\"\n"
            "   Extended Body Name = \"x.adb\"\n"
            "   Comparing with \"base_unit.ads\"\n"
            "   not good\n");
}

TEST_F(Environment_Files, PathOfAUnitWithoutOneIsSearchedAndRecorded) {
  Read();
  const Prj::Unit_Ref pkg = tables_.Unit_Index.Get(Namet::Intern("pkg"));
  Prj::Unit_File& spec = tables_.Unit_Table[pkg].File_Of(Prj::Unit_Part::SPECIFICATION);
  // With the path cleared, Spec_Path_Of has to search the source directories of the file's
  // project, here s1 and s2 of root.
  spec.Path = Null_Name_Ref;
  EXPECT_EQ(Without_Root(Env::Spec_Path_Of(pkg, tables_)), "@/s1/pkg.ads");
  // The entry is read from the table again to show that the path found was stored there as well as
  // returned.
  EXPECT_EQ(Without_Root(Namet::Text_Of(
                tables_.Unit_Table[pkg].File_Of(Prj::Unit_Part::SPECIFICATION).Path)),
            "@/s1/pkg.ads");
  // A file that is in none of its project's directories has no path. It is deleted as the
  // program deletes a file, which the statuses kept from the reading then no longer say is
  // there.
  ASSERT_TRUE(Host::Delete_File("s1/pkg.adb"));
  tables_.Unit_Table[pkg].File_Of(Prj::Unit_Part::BODY_PART).Path = Null_Name_Ref;
  EXPECT_EQ(Env::Body_Path_Of(pkg, tables_), "");
  // A failed search stores nothing, so the entry keeps its null name.
  EXPECT_EQ(tables_.Unit_Table[pkg].File_Of(Prj::Unit_Part::BODY_PART).Path, Null_Name_Ref);
}

}  // namespace
