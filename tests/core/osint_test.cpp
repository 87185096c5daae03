// Ending the program, the program name, and the file-name and path routines.
#include "core/osint.hpp"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"

namespace {

using Namet::Name_Ref;
using Osint::Exit_Kind;
using Test_Support::Run_In_Child;

using Test_Support::Set_Command_Name;

// The result is a copy, because the work buffer is shared and the next name operation overwrites
// it.
std::string Program_Name_Of(const std::string& Command) {
  Set_Command_Name(Command);
  Osint::Program_Name_To_Buffer();
  return std::string(Namet::Name_Work_Buffer.Text());
}

// Output may reach the hook in several pieces, so Record appends, and SetUp has to clear the text
// before each case.
std::string Hooked;
void Record(std::string_view Text) { Hooked += Text; }

class Osint_Names : public ::testing::Test {
 protected:
  // The name table must be ready before a case interns a name or uses the work buffer, which the
  // program-name routines also go through.
  void SetUp() override {
    Console_Out::Initialize();
    Namet::Initialize();
    Namet::Setup();
    Hooked.clear();
  }
  // Starts console output afresh, since a case may have installed Record as its hook.
  void TearDown() override { Console_Out::Initialize(); }
};

// ---------------------------------------------------------------------------------------
// The program name

struct Name_Case {
  const char* command;
  const char* name;
};

TEST(Program_Name, TakesTheSimpleNameWithoutVersionOrExecutableSuffix) {
  // Directories go first, then a version, then one ".exe" in either case. A version is a run of
  // digits at the end with ';' or '.' before it: "tool.3" is cut, but in "v1.2x3" the digit run
  // stops at 'x' and the name stays whole. Only one suffix is removed, so "zizerav.exe.exe" keeps
  // its first.
  const Name_Case cases[] = {
      {"C:/DEV/BIN/ZIZERAV.EXE", "ZIZERAV"},
      {"zizerav", "zizerav"},
      {"/usr/local/bin/zizerav", "zizerav"},
      {"tools/Make.Exe", "Make"},
      {"tool;12", "tool"},
      {"tool.3", "tool"},
      {"ZIZERAV.EXE;3", "ZIZERAV"},     // version first, then the executable suffix
      {"tool2", "tool2"},                // a digit that is part of the name
      {"v1.2x3", "v1.2x3"},              // the digits end at a letter: no version
      {"1234", "1234"},                  // all digits: nothing before them to cut at
      {"a.exe", "a"},
      {".exe", ".exe"},                  // a name that is only the suffix stays
      {"dir/.EXE", ".EXE"},
      {"zizerav.exe.exe", "zizerav.exe"},
      {"C:\\DEV\\ZIZERAV.EXE", "C:\\DEV\\ZIZERAV"},  // a backslash separates nothing here
      {"i586-pc-msdosdpmix-zizerav", "i586-pc-msdosdpmix-zizerav"},
      {"bin/", ""},
      {"", ""},
  };
  for (const Name_Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(Program_Name_Of(c.command), c.name);
  }
}

TEST_F(Osint_Names, PutProgramNameLowersItAndKeepsTheWorkBuffer) {
  Set_Command_Name("/x/BIN/MixedName.EXE");
  // The program name is built in this same buffer, so the routine has to save the caller's text
  // and put it back. Without that, printing a message would destroy a name being worked on.
  Namet::Name_Work_Buffer.Set("Main.ADB");
  Console_Out::Install_Output_Hook(Record);
  Osint::Put_Program_Name();
  Console_Out::End_Line();
  EXPECT_EQ(Hooked, "mixedname\n");
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "Main.ADB");
}

// One command name with the tool asked for and the two results: the returned name and what is left
// in the shared buffer.
struct Prefix_Case {
  const char* command;
  const char* tool;
  const char* result;
  const char* buffer;  // what the work buffer holds afterwards: the prefix
};

TEST(Program_Name, PrefixedToolNameUsesTheCrossPrefix) {
  // The prefix is the simple name up to and including its last '-', in its original case.
  // "I586-ZIZERAV.EXE" gives "I586-" and so "I586-ar"; a name without '-' gives an empty prefix
  // and the plain tool name.
  const Prefix_Case cases[] = {
      {"i586-pc-msdosdpmix-vokmake", "kcc", "i586-pc-msdosdpmix-kcc", "i586-pc-msdosdpmix-"},
      {"vokmake", "kcc", "kcc", ""},
      {"/opt/cross/bin/I586-ZIZERAV.EXE", "ar", "I586-ar", "I586-"},
      {"/opt/tool-chain/zizerav", "ranlib", "ranlib", ""},  // a '-' in the directory only
      {"zizerav-", "kcc", "zizerav-kcc", "zizerav-"},
  };
  for (const Prefix_Case& c : cases) {
    SCOPED_TRACE(c.command);
    Set_Command_Name(c.command);
    EXPECT_EQ(Osint::Prefixed_Tool_Name(c.tool), c.result);
    EXPECT_EQ(Namet::Name_Work_Buffer.Text(), c.buffer);
  }
}

TEST(Program_Name, OnlyTheSlashBreaksDirectories) {
  EXPECT_TRUE(Osint::Is_Dir_Break_Char('/'));
  EXPECT_FALSE(Osint::Is_Dir_Break_Char('\\'));
  EXPECT_FALSE(Osint::Is_Dir_Break_Char(':'));
}

// ---------------------------------------------------------------------------------------
// Ending the program

struct Status_Case {
  Exit_Kind kind;
  int status;
};

TEST(Stop_Program, EveryKindEndsWithItsStatus) {
  // Warnings still end with 0, as success does. Missing code has its own status 6, apart from 1
  // for no compilation and 5 for errors. A value outside the enumeration falls back to the abort
  // status.
  const Status_Case cases[] = {
      {Exit_Kind::E_SUCCESS, 0},    {Exit_Kind::E_WARNINGS, 0},
      {Exit_Kind::E_NO_CODE, 6},    {Exit_Kind::E_NO_COMPILE, 1},
      {Exit_Kind::E_ERRORS, 5},     {Exit_Kind::E_FATAL, 4},
      {Exit_Kind::E_ABORT, Host::Abort_Status},
      {static_cast<Exit_Kind>(42), Host::Abort_Status},  // outside the enumeration
  };
  for (const Status_Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.kind));
    // Stop_Program does not return, so each kind needs a child process of its own. The check on
    // Exited tells an ordinary exit from an end by signal, which abort could otherwise be mistaken
    // for.
    const auto outcome = Run_In_Child([&] { Osint::Stop_Program(c.kind); });
    EXPECT_TRUE(outcome.Exited) << "ended by a signal";
    EXPECT_EQ(outcome.Status, c.status);
    EXPECT_EQ(outcome.Err, "");
  }
}

TEST_F(Osint_Names, FatalStopWritesTheProgramNameAndThePiecesAndEndsWithFour) {
  Set_Command_Name("C:/DEV/BIN/ZIZERAV.EXE");
  const auto outcome = Run_In_Child([] {
    // There is no line end after this text, so it may still be buffered. That it arrives in Out
    // shows that the fatal stop flushes ordinary output before the process ends.
    Console_Out::Put_Text("pending output");
    Osint::Fatal_Stop("erroneous path spec: ", "a;b", "!");
  });
  EXPECT_TRUE(outcome.Exited);
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Out, "pending output");
  // The pieces are joined without separators after the lowered program name, and one line end is
  // added.
  EXPECT_EQ(outcome.Err, "zizerav: erroneous path spec: a;b!\n");
}

TEST_F(Osint_Names, FatalStopWithOnePiece) {
  Set_Command_Name("zizerav");
  const auto outcome = Run_In_Child([] { Osint::Fatal_Stop("missing source directory name"); });
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: missing source directory name\n");
}

TEST_F(Osint_Names, ProjectFailHookStartsAsTheFatalStop) {
  Set_Command_Name("zizerav");
  EXPECT_EQ(Osint::Project_Fail_Hook, &Osint::Fatal_Stop);
  // The hook takes three pieces like Fatal_Stop itself; empty ones add nothing to the message.
  const auto outcome = Run_In_Child([] { Osint::Project_Fail_Hook("Disk full", "", ""); });
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: Disk full\n");
}

TEST_F(Osint_Names, SetProgramTwiceIsFatal) {
  Set_Command_Name("zizerav");
  // Both calls to Set_Program happen in the child, so the parent still has no program kind
  // afterwards.
  EXPECT_FALSE(Osint::Program_Kind().has_value());
  const auto outcome = Run_In_Child([] {
    Osint::Set_Program(Osint::Tool_Kind::MAKE);
    // Status 99 is used by no Exit_Kind, so a first call that did not take effect cannot be
    // confused with the expected fatal status 4.
    if (Osint::Program_Kind() != Osint::Tool_Kind::MAKE) Host::Exit_Process(99);
    Osint::Set_Program(Osint::Tool_Kind::COMPILER);
  });
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: Set_Program called twice\n");
}

// ---------------------------------------------------------------------------------------
// Exceptions that no unit handles

void Throw_Named() { throw Types::Unrecoverable_Error("table Names: no storage"); }
// With an empty message the report must leave out the " : " as well.
void Throw_Named_Without_Message() { throw Types::Named_Exception("PRJ.TREE.BAD_NODE", ""); }
// Storage exhaustion is reported under its own name with a fixed text, not with the library's
// message.
void Throw_Bad_Alloc() { throw std::bad_alloc(); }
// Other standard exceptions are reported as PROGRAM_ERROR with their own what() text.
void Throw_Standard() { throw std::out_of_range("index 7 of 3"); }
// A thrown value that is no exception class has no text to show, so a fixed one stands in.
void Throw_Other() { throw 7; }
void Return_Normally() { Console_Out::Put_Text_Line("done"); }

struct Unhandled_Case {
  void (*body)();
  int result;
  const char* err;
};

TEST_F(Osint_Names, RunMainProgramReportsWhatEscapesWithStatusOne) {
  const Unhandled_Case cases[] = {
      {Throw_Named, 1, "\nraised TYPES.UNRECOVERABLE_ERROR : table Names: no storage\n"},
      {Throw_Named_Without_Message, 1, "\nraised PRJ.TREE.BAD_NODE\n"},
      {Throw_Bad_Alloc, 1, "\nraised STORAGE_ERROR : heap exhausted\n"},
      {Throw_Standard, 1, "\nraised PROGRAM_ERROR : index 7 of 3\n"},
      {Throw_Other, 1, "\nraised PROGRAM_ERROR : unknown exception\n"},
      {Return_Normally, 0, ""},
  };
  for (const Unhandled_Case& c : cases) {
    SCOPED_TRACE(c.err);
    // Run_Main_Program returns a status instead of ending the process; handing it to Exit_Process
    // makes it visible as the child's status. A body that returns normally gives 0 and writes
    // nothing to the error output.
    const auto outcome = Run_In_Child([&] { Host::Exit_Process(Osint::Run_Main_Program(c.body)); });
    EXPECT_EQ(outcome.Status, c.result);
    EXPECT_EQ(outcome.Err, c.err);
  }
}

// ---------------------------------------------------------------------------------------
// File names and paths

TEST(File_Names, StartUpSetsTheIdentifierCharacterSet) {
  // A different value is set first, so that the 'p' below can only come from the start-up call.
  Options::Identifier_Character_Set = '1';
  Osint::Init_Settings_At_Start();
  EXPECT_EQ(Options::Identifier_Character_Set, 'p');
  EXPECT_FALSE(Osint::File_Names_Case_Sensitive);
  EXPECT_EQ(Osint::Multi_Unit_Index_Character, '~');
}

TEST(File_Names, FoldingLowersOnlyAsciiCapitals) {
  std::string name = "Main.C";
  Osint::Fold_File_Name_Case(name);
  EXPECT_EQ(name, "main.c");
  // '@' and '[' are the ASCII neighbours of 'A' and 'Z', so they would show a range test that is
  // off by one.
  std::string latin = "\xC9T\xC9-Z@[";  // capital E acute (Latin-1) stays
  Osint::Fold_File_Name_Case(latin);
  EXPECT_EQ(latin, "\xC9t\xC9-z@[");
}

// Unlike a plain loop, this also asks once more after the end: the finished walk has to keep
// answering with none.
std::vector<std::string> Walk(std::string_view List) {
  std::vector<std::string> elements;
  Osint::Start_Path_Walk(List);
  while (const std::optional<std::string> e = Osint::Next_Path_Element(List)) {
    elements.push_back(*e);
  }
  EXPECT_FALSE(Osint::Next_Path_Element(List).has_value()) << "none stays none";
  return elements;
}

using Elements = std::vector<std::string>;

TEST(File_Names, PathWalkSkipsEmptyElements) {
  EXPECT_EQ(Walk("a;;b;"), (Elements{"a", "b"}));
  EXPECT_EQ(Walk(";;first;second;;;third"), (Elements{"first", "second", "third"}));
  EXPECT_EQ(Walk("/one dir/with blanks"), (Elements{"/one dir/with blanks"}));
  EXPECT_EQ(Walk("a:b"), (Elements{"a:b"}));  // ':' is no separator on this host
  EXPECT_EQ(Walk(""), Elements{});
  EXPECT_EQ(Walk(";;;"), Elements{});
}

TEST(File_Names, PathWalkStartsAgainAfterStart) {
  const std::string list = "x;y";
  Osint::Start_Path_Walk(list);
  EXPECT_EQ(Osint::Next_Path_Element(list), "x");
  // The second start goes back to the first element although the walk had not reached its end.
  Osint::Start_Path_Walk(list);
  EXPECT_EQ(Osint::Next_Path_Element(list), "x");
  EXPECT_EQ(Osint::Next_Path_Element(list), "y");
}

TEST(File_Names, TidyDirectoryName) {
  // Matching quotes are removed first and the slash is added after, so a quoted empty name becomes
  // "./" just like an empty one. A single quote character has no partner and is kept.
  const std::pair<const char*, const char*> cases[] = {
      {"obj", "obj/"},
      {"obj/", "obj/"},
      {"", "./"},
      {"\"my dir\"", "my dir/"},
      {"'src'", "src/"},
      {"\"\"", "./"},           // quotes around nothing: the current directory, not "/"
      {"\"mixed'", "\"mixed'/"}, // different quotes are part of the name
      {"\"", "\"/"},
      {"obj\\", "obj\\/"},       // a backslash is no directory break
      {"/", "/"},
  };
  for (const auto& [dir, tidy] : cases) {
    SCOPED_TRACE(dir);
    EXPECT_EQ(Osint::Tidy_Directory_Name(dir), tidy);
  }
}

TEST_F(Osint_Names, WithoutSuffixRemovesTheLastSuffixAsANewName) {
  const std::pair<const char*, const char*> cases[] = {
      {"main.adb", "main"}, {"a.b.c", "a.b"}, {"dir.x/file.", "dir.x/file"}, {"x.", "x"},
      {"dir.d/file", "dir"},  // the last '.' wherever it is, as for a simple name
  };
  for (const auto& [name, result] : cases) {
    SCOPED_TRACE(name);
    // A shortened name is a fresh entry: its text equals the interned one but its reference
    // differs, so results must be compared by text. A name without a removable suffix keeps its
    // reference, and the leading '.' of ".profile" does not start a suffix.
    const Name_Ref stripped = Osint::Without_Suffix(Namet::Intern(name));
    EXPECT_EQ(Namet::Text_Of(stripped), result);
    EXPECT_NE(stripped, Namet::Intern(result)) << "the result is not shared";
  }
  for (const char* unchanged : {"makefile", ".profile", "a"}) {
    SCOPED_TRACE(unchanged);
    const Name_Ref name = Namet::Intern(unchanged);
    EXPECT_EQ(Osint::Without_Suffix(name), name);
  }
}

TEST_F(Osint_Names, WithExecutableSuffixAlwaysAppends) {
  const Name_Ref main = Namet::Intern("main");
  // The suffix is added without looking at the name, so a second call gives "main.exe.exe". The
  // null reference is passed through.
  const Name_Ref with = Osint::With_Executable_Suffix(main);
  EXPECT_EQ(Namet::Text_Of(with), "main.exe");
  EXPECT_EQ(Namet::Text_Of(Osint::With_Executable_Suffix(with)), "main.exe.exe");
  EXPECT_NE(Osint::With_Executable_Suffix(main), with) << "each result is a new entry";
  EXPECT_EQ(Osint::With_Executable_Suffix(Namet::Null_Name_Ref), Namet::Null_Name_Ref);
}

TEST_F(Osint_Names, DirectoryAndObjectNameRoutines) {
  const auto text = [](Name_Ref N) { return Namet::Text_Of(N); };
  const auto in = [](const char* S) { return Namet::Intern(S); };
  // Strip_Directory looks for a slash before the last character. "dir/" therefore comes back as
  // the same reference, while "a/dir/" is cut after "a/".
  EXPECT_EQ(text(Osint::Strip_Directory(in("a/b/main.adb"))), "main.adb");
  EXPECT_EQ(Osint::Strip_Directory(in("main.adb")), in("main.adb"));
  EXPECT_EQ(Osint::Strip_Directory(in("dir/")), in("dir/"));  // the last character is skipped
  EXPECT_EQ(text(Osint::Strip_Directory(in("a/dir/"))), "dir/");
  EXPECT_EQ(text(Osint::Directory_Part(in("a/b/main.adb"))), "a/b/");
  EXPECT_EQ(text(Osint::Directory_Part(in("main.adb"))), "./");
  EXPECT_EQ(text(Osint::Object_File_Name_Of(in("obj/main.ali"))), "obj/main.o");
  EXPECT_EQ(text(Osint::Object_File_Name_Of(in("ali"))), ".o");
  EXPECT_EQ(Osint::Object_File_Name_Of(Namet::Null_Name_Ref), Namet::Null_Name_Ref);
  // The result here is the shared entry, equal to interning the joined text, in contrast to the
  // suffix routines above.
  EXPECT_EQ(Osint::Append_To_Name(in("lib"), "x.deps"), in("libx.deps"));
}

TEST(File_Names, CanonicalAndHostFormsAreTheTextItself) {
  EXPECT_EQ(Osint::Canonical_Path_Spec("a;B;/c"), "a;B;/c");
  EXPECT_EQ(Osint::Canonical_File_Spec("Main.C"), "Main.C");
  EXPECT_EQ(Osint::Canonical_Dir_Spec("obj"), "obj");
  EXPECT_EQ(Osint::Host_Dir_Spec("obj/"), "obj/");
  EXPECT_FALSE(Osint::Host_Dir_Spec("").has_value());
  EXPECT_EQ(Osint::Host_File_Spec("x.c", true), "x.c");
  EXPECT_FALSE(Osint::Host_File_Spec("", false).has_value());
  EXPECT_TRUE(Osint::Canonical_File_List("*.c", false).empty());
  // The embedded zero lets both limits be seen: a length of 2 cuts the text to "ab", and with 7
  // the copy still stops at the zero after "abc".
  const char text[] = "abc\0def";
  EXPECT_EQ(Osint::Heap_Copy_Of_C_String(text, 2), "ab");
  EXPECT_EQ(Osint::Heap_Copy_Of_C_String(text, 7), "abc");
}

}  // namespace
