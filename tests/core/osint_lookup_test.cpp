// File time stamps and the file lookup through the search directories.
#include "core/osint.hpp"

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <gtest/gtest.h>

#include <string>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "support/command_name.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace {

using Namet::Name_Ref;
using Osint::Search_File_Kind;
using Test_Support::Run_In_Child;
using Test_Support::Temp_Tree;

using Test_Support::Set_Command_Name;

using Test_Support::Set_Local_Time;

// The stamp is read afresh on each call, through the interned name and not through the cache. It
// is 14 characters: four for the year and two each for month, day, hour, minute and second.
std::string Stamp_Of(const std::string& Path) {
  return Types::Stamp_Text(Osint::Stamp_Of_File_Name(Namet::Intern(Path)));
}

// A missing stamp is as wide as a real one, 14 blanks, not an empty string.
const std::string Blank(14, ' ');

// Each test gets a fixture of its own and so a temporary tree of its own; files made by one test
// are not seen by the next.
class Lookup : public ::testing::Test {
 protected:
  // The names and the settings of the host interface are global, so they are set up again for each
  // test. The name table comes before the Osint tables, and the command name is fixed because
  // fatal messages begin with it.
  void SetUp() override {
    Console_Out::Initialize();
    Namet::Initialize();
    Namet::Setup();
    Osint::Init_Settings_At_Start();
    Osint::Init_Tables_At_Start();
    Set_Command_Name("zizerav");
    // Relative names in the tests, and the primary directory, are taken from the current
    // directory, so a test must not go on if this fails.
    ASSERT_EQ(::chdir(tree.Root().c_str()), 0);
  }
  Temp_Tree tree;
};

// ---------------------------------------------------------------------------------------
// Time stamps

TEST_F(Lookup, StampIsTheModificationTimeInLocalTime) {
  const std::string file = tree.Write_File("main.c", "int main;\n");
  struct Time_Case {
    int y, mo, d, h, mi, s;
    const char* stamp;
  };
  // The cases hold single-digit fields that need a leading zero (3, 4, 5 becomes 030405), the last
  // second of a year, a leap day at midnight and a summer date.
  const Time_Case cases[] = {
      {2021, 3, 4, 5, 6, 7, "20210304050607"},
      {1999, 12, 31, 23, 59, 59, "19991231235959"},
      {2024, 2, 29, 0, 0, 0, "20240229000000"},
      {2024, 7, 15, 12, 30, 1, "20240715123001"},  // summer time where there is one
  };
  for (const Time_Case& c : cases) {
    SCOPED_TRACE(c.stamp);
    Set_Local_Time(file, c.y, c.mo, c.d, c.h, c.mi, c.s);
    EXPECT_EQ(Stamp_Of(file), c.stamp);
    EXPECT_EQ(Stamp_Of(file), c.stamp) << "a second reading gives the same stamp";
  }
}

// Files read one after another whose times differ from the one before in a single field
// each, then read again in another order and with a missing file between them: every file
// gets the stamp of its own time.
TEST_F(Lookup, FilesReadInTurnEachGetTheirOwnStamp) {
  // From a.c to b.c only the second changes, then only the minute, the hour, the day, the month
  // and the year. The last two files share one time and must get equal stamps. A conversion that
  // reused part of the previous result would show up at one of these steps.
  const struct {
    const char* name;
    int y, mo, d, h, mi, s;
    const char* stamp;
  } files[] = {
      {"a.c", 2021, 3, 4, 5, 6, 7, "20210304050607"}, {"b.c", 2021, 3, 4, 5, 6, 8, "20210304050608"},
      {"c.c", 2021, 3, 4, 5, 7, 8, "20210304050708"}, {"d.c", 2021, 3, 4, 6, 7, 8, "20210304060708"},
      {"e.c", 2021, 3, 5, 6, 7, 8, "20210305060708"}, {"f.c", 2021, 4, 5, 6, 7, 8, "20210405060708"},
      {"g.c", 2022, 4, 5, 6, 7, 8, "20220405060708"}, {"h.c", 2022, 4, 5, 6, 7, 8, "20220405060708"},
  };
  // All the times are set before the first stamp is read, so that the readings follow one another
  // directly.
  for (const auto& f : files) {
    Set_Local_Time(tree.Write_File(f.name, ""), f.y, f.mo, f.d, f.h, f.mi, f.s);
  }
  for (const auto& f : files) EXPECT_EQ(Stamp_Of(f.name), f.stamp) << f.name;
  // k takes the values 7, 5, 3 and 1, and each round reads files k and k - 1, so all eight are
  // read again. This relies on an even number of files.
  for (int k = 7; k >= 0; k -= 2) {
    EXPECT_EQ(Stamp_Of(files[k].name), files[k].stamp) << files[k].name;
    // The missing file must give blanks and not the stamp just read, and must not disturb the
    // stamp read next.
    EXPECT_EQ(Stamp_Of("missing.c"), Blank);
    EXPECT_EQ(Stamp_Of(files[k - 1].name), files[k - 1].stamp) << files[k - 1].name;
  }
}

TEST_F(Lookup, StampIsBlankForAnythingButARegularFile) {
  tree.Make_Dir("dir");
  EXPECT_EQ(Stamp_Of(tree.Path("dir")), Blank);
  EXPECT_EQ(Stamp_Of(tree.Path("missing.c")), Blank);
  EXPECT_EQ(Stamp_Of(""), Blank);
  // The device exists and has a modification time, but it is not a regular file.
  EXPECT_EQ(Stamp_Of("/dev/null"), Blank);
  // The null reference is passed directly, as Stamp_Of can only pass names that it has interned.
  EXPECT_EQ(Osint::Stamp_Of_File_Name(Namet::Null_Name_Ref), Types::Blank_Stamp);
  // A relative name is taken from the current directory.
  tree.Write_File("here.c", "");
  Set_Local_Time(tree.Path("here.c"), 2010, 1, 2, 3, 4, 5);
  EXPECT_EQ(Stamp_Of("here.c"), "20100102030405");
}

TEST_F(Lookup, StampOfAFoldedNameIsThatOfTheFileItMatches) {
  // The file is made in mixed case and asked for in lower and upper case, with the directory part
  // differing too. A name that differs in more than case, main.o, finds nothing.
  const std::string file = tree.Write_File("Src/Main.C", "int main;\n");
  Set_Local_Time(file, 2022, 6, 7, 8, 9, 10);
  EXPECT_EQ(Stamp_Of("src/main.c"), "20220607080910");
  EXPECT_EQ(Stamp_Of("SRC/MAIN.C"), "20220607080910");
  EXPECT_EQ(Stamp_Of("src/main.o"), Blank);
}

TEST_F(Lookup, StampIsReadAgainEachTimeButTheCachedOneIsKept) {
  const std::string file = tree.Write_File("a.c", "");
  // One reference is used throughout, so the cached and the fresh readings concern the same name.
  const Name_Ref name = Namet::Intern(file);
  Set_Local_Time(file, 2020, 1, 1, 10, 0, 0);
  EXPECT_EQ(Types::Stamp_Text(Osint::Cached_Stamp_Of_File(name)), "20200101100000");
  Set_Local_Time(file, 2020, 1, 1, 11, 0, 0);
  // The fresh reading sees the change to 11:00, while the cached one still gives 10:00 afterwards:
  // a fresh reading does not renew the cache.
  EXPECT_EQ(Types::Stamp_Text(Osint::Stamp_Of_File_Name(name)), "20200101110000");
  EXPECT_EQ(Types::Stamp_Text(Osint::Cached_Stamp_Of_File(name)), "20200101100000");
  ::unlink(file.c_str());
  EXPECT_EQ(Types::Stamp_Text(Osint::Stamp_Of_File_Name(name)), Blank);
}

// ---------------------------------------------------------------------------------------
// Lookup through the search directories

TEST_F(Lookup, SearchesThePrimaryDirectoryThenTheTableInOrder) {
  // x.ads is in both source directories, so the answer shows their order; y.ads is only in the
  // second. x.ali lies only in the object directory, so each kind of search can be seen to keep to
  // its own table.
  tree.Write_File("one/x.ads", "");
  tree.Write_File("two/x.ads", "");
  tree.Write_File("two/y.ads", "");
  tree.Write_File("objs/x.ali", "");
  tree.Make_Dir("two/sub.ads");
  Osint::Append_Source_Dir(tree.Path("one"));
  // This directory is given with a closing slash and "one" without. Both give paths with exactly
  // one slash before the file name.
  Osint::Append_Source_Dir(tree.Path("two/"));
  Osint::Append_Object_Dir(tree.Path("objs"));
  const auto look = [](const char* Name, Search_File_Kind Kind) {
    const Name_Ref found = Osint::Look_Up_File(Namet::Intern(Name), Kind);
    return found == Namet::Null_Name_Ref ? std::string("<none>") : Namet::Text_Of(found);
  };
  EXPECT_EQ(look("x.ads", Search_File_Kind::SOURCE), tree.Path("one/x.ads"));
  EXPECT_EQ(look("y.ads", Search_File_Kind::SOURCE), tree.Path("two/y.ads"));
  EXPECT_EQ(look("sub.ads", Search_File_Kind::SOURCE), "<none>");  // a directory
  EXPECT_EQ(look("x.ali", Search_File_Kind::SOURCE), "<none>");
  EXPECT_EQ(look("x.ali", Search_File_Kind::LIBRARY), tree.Path("objs/x.ali"));
  EXPECT_EQ(look("x.ads", Search_File_Kind::LIBRARY), "<none>");
  // A configuration file is not searched for: its name comes back unchanged although no such file
  // exists.
  EXPECT_EQ(look("nowhere.adc", Search_File_Kind::CONFIG), "nowhere.adc");
  // The primary directory (the current one here) comes first while it is searched.
  tree.Write_File("x.ads", "");
  // The primary directory has an empty name here, so the result is the bare file name with nothing
  // in front.
  EXPECT_EQ(look("x.ads", Search_File_Kind::SOURCE), "x.ads");
  Options::Look_In_Primary_Dir = false;
  EXPECT_EQ(look("x.ads", Search_File_Kind::SOURCE), tree.Path("one/x.ads"));
  // Positions count from 1 and depend on the flag. With the primary directory switched off there
  // are 2 source directories and "one/" is the first; with it on there are 3, and the first is the
  // primary one with its empty name.
  EXPECT_EQ(Osint::Search_Directory_Count(Search_File_Kind::SOURCE), 2);
  EXPECT_EQ(Osint::Search_Directory_At(1, Search_File_Kind::SOURCE), tree.Path("one/"));
  Options::Look_In_Primary_Dir = true;
  EXPECT_EQ(Osint::Search_Directory_Count(Search_File_Kind::SOURCE), 3);
  EXPECT_EQ(Osint::Search_Directory_At(1, Search_File_Kind::SOURCE), "");
  // The primary directory counts for the library search too: it and "objs" make 2.
  EXPECT_EQ(Osint::Search_Directory_Count(Search_File_Kind::LIBRARY), 2);
}

TEST_F(Lookup, DebugGeneratedCodeNamesAreTakenAsGiven) {
  // No such file is written, so the ordinary lookup finds nothing. With the flag on, the same
  // reference comes back without a check that the file exists.
  const Name_Ref name = Namet::Intern("main.adb.dg");
  EXPECT_EQ(Osint::Look_Up_File(name, Search_File_Kind::SOURCE), Namet::Null_Name_Ref);
  Options::Debug_Generated_Code = true;
  EXPECT_EQ(Osint::Look_Up_File(name, Search_File_Kind::SOURCE), name);
  // The flag is global and has to be put back, or later lookups in the process would run with it
  // on.
  Options::Debug_Generated_Code = false;
}

// The stub mapping receives nothing but a file name, so the names it compares with are kept here.
// The test fills them in after SetUp, once the name table is ready.
Name_Ref Forbidden_File = Namet::Null_Name_Ref;
Name_Ref Mapped_File = Namet::Null_Name_Ref;
Name_Ref Mapped_Path = Namet::Null_Name_Ref;

// The three answers differ in effect: the erroneous reference makes the lookup fail at once, a
// path is taken as the result, and the null reference lets the search go on through the
// directories.
Name_Ref Stub_Mapping(Name_Ref File) {
  if (File == Forbidden_File) return Namet::Erroneous_Name_Ref;
  if (File == Mapped_File) return Mapped_Path;
  return Namet::Null_Name_Ref;
}

TEST_F(Lookup, TheMappingIsAskedBeforeTheDirectories) {
  // All three files exist in the source directory, so a search without the mapping would find each
  // of them. Any other result comes from the mapping.
  tree.Write_File("src/a.adb", "");
  tree.Write_File("src/b.adb", "");
  tree.Write_File("src/c.adb", "");
  Osint::Append_Source_Dir(tree.Path("src"));
  Forbidden_File = Namet::Intern("a.adb");
  Mapped_File = Namet::Intern("b.adb");
  Mapped_Path = Namet::Intern("/mapped/elsewhere/b.adb");
  Osint::Mapped_Path_Of_File = Stub_Mapping;
  EXPECT_EQ(Osint::Look_Up_File(Forbidden_File, Search_File_Kind::SOURCE), Namet::Null_Name_Ref);
  // The mapped path does not exist on disk, and the lookup returns it all the same.
  EXPECT_EQ(Osint::Look_Up_File(Mapped_File, Search_File_Kind::SOURCE), Mapped_Path);
  EXPECT_EQ(Namet::Text_Of(Osint::Look_Up_File(Namet::Intern("c.adb"), Search_File_Kind::SOURCE)),
            tree.Path("src/c.adb"));
  // The hook is global; clearing it keeps the stub and its stale references out of later lookups.
  Osint::Mapped_Path_Of_File = nullptr;
}

TEST_F(Lookup, CachedLookupKeepsItsFirstAnswer) {
  // The directory does not exist yet when it is added; it comes into being with the file below and
  // is searched from then on.
  Osint::Append_Source_Dir(tree.Path("src"));
  const Name_Ref name = Namet::Intern("late.c");
  EXPECT_EQ(Osint::Cached_Look_Up_File(name, Search_File_Kind::SOURCE), Namet::Null_Name_Ref);
  tree.Write_File("src/late.c", "");
  // A failure is cached like a success, so a file made after the first question stays unknown to
  // the cached lookup. Only the plain lookup notices it.
  EXPECT_EQ(Osint::Cached_Look_Up_File(name, Search_File_Kind::SOURCE), Namet::Null_Name_Ref);
  EXPECT_NE(Osint::Look_Up_File(name, Search_File_Kind::SOURCE), Namet::Null_Name_Ref);
}

// ---------------------------------------------------------------------------------------
// Reading files whole, main files and the output file

TEST_F(Lookup, LoadSourceTextReadsTheFileWholeWithItsEndMark) {
  const std::string path = tree.Write_File("src/p.ads", "package P is\r\nend P;");
  Set_Local_Time(path, 2022, 6, 7, 8, 9, 10);
  Osint::Append_Source_Dir(tree.Path("src"));
  EXPECT_EQ(Osint::Current_Full_Source_Name(), Namet::Null_Name_Ref);
  const std::optional<Osint::Loaded_Text> text =
      Osint::Load_Source_Text(Namet::Intern("p.ads"), Search_File_Kind::SOURCE);
  ASSERT_TRUE(text.has_value());
  // The carriage return and line feed are kept as they are, and one end mark is added: the 20
  // characters of the file become 21.
  EXPECT_EQ(text->Characters, std::string("package P is\r\nend P;") + '\x1a');
  EXPECT_EQ(Namet::Text_Of(text->Full_Name), path);
  EXPECT_EQ(Types::Stamp_Text(text->Stamp), "20220607080910");
  // Loading also records the file's full name and stamp as the current ones. Before the first load
  // the current name is null, as checked above.
  EXPECT_EQ(Osint::Current_Full_Source_Name(), text->Full_Name);
  EXPECT_EQ(Types::Stamp_Text(Osint::Current_Full_Source_Stamp()), "20220607080910");
  // A missing file that is not a main file gives an empty result, not a fatal error. The next test
  // shows the other case.
  EXPECT_FALSE(Osint::Load_Source_Text(Namet::Intern("q.ads"), Search_File_Kind::SOURCE));
}

TEST_F(Lookup, MainFilesAreSplitAndAMissingMainIsFatal) {
  tree.Write_File("dir/main.adb", "");
  Osint::Add_Main_File(Namet::Intern(tree.Path("dir/main.adb")));
  Osint::Add_Main_File(Namet::Intern("gone.adb"));
  // This name ends in a slash, so nothing is left for the file name once the directory is split
  // off. The error comes only when the file's turn arrives, not when it is added.
  Osint::Add_Main_File(Namet::Intern("dir/"));
  ASSERT_TRUE(Osint::More_Main_Files());
  EXPECT_EQ(Osint::Next_Main_File(), Namet::Intern("main.adb"));
  // Taking a main file puts its directory in entry 0 of the source directories, the place of the
  // primary directory. That is how the bare name main.adb is then found.
  EXPECT_EQ(std::string(Osint::Src_Search_Directories[0]), tree.Path("dir/"));
  const std::optional<Osint::Loaded_Text> main =
      Osint::Load_Source_Text(Osint::Current_Main_File(), Search_File_Kind::SOURCE);
  ASSERT_TRUE(main.has_value());
  EXPECT_EQ(Namet::Text_Of(main->Full_Name), tree.Path("dir/main.adb"));
  EXPECT_EQ(Osint::Next_Main_File(), Namet::Intern("gone.adb"));
  // A fatal error ends the process, so it is provoked in a child. The parent's state is unchanged:
  // its current main file is still gone.adb afterwards, and the next call moves on to the third.
  auto outcome = Run_In_Child([] {
    Osint::Load_Source_Text(Osint::Current_Main_File(), Search_File_Kind::SOURCE);
  });
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: Cannot find: gone.adb\n");
  outcome = Run_In_Child([] { Osint::Next_Main_File(); });
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: File name missing\n");
}

TEST_F(Lookup, LibraryInfoNamesItsObjectAndReportsAsAsked) {
  tree.Write_File("obj/main.ali", "V \"lib v1\"\n");
  Osint::Append_Object_Dir(tree.Path("obj"));
  const std::optional<std::string> text =
      Osint::Read_Library_Info(Namet::Intern("main.ali"), true);
  ASSERT_TRUE(text.has_value());
  EXPECT_EQ(*text, std::string("V \"lib v1\"\n") + '\x1a');
  // The object name is the library file's full path with .ali replaced by .o. No object file was
  // made, so its existence is not required.
  EXPECT_EQ(Namet::Text_Of(Osint::Current_Object_File_Name()), tree.Path("obj/main.o"));
  // The second argument decides what a missing file means: with false the result is empty, with
  // true the run ends with a fatal message.
  EXPECT_FALSE(Osint::Read_Library_Info(Namet::Intern("other.ali"), false).has_value());
  const auto outcome =
      Run_In_Child([] { Osint::Read_Library_Info(Namet::Intern("other.ali"), true); });
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: Cannot find: other.ali\n");
}

TEST_F(Lookup, OutputFileIsWrittenAndClosed) {
  const std::string path = tree.Path("out.txt");
  Osint::Create_Output_File(Namet::Intern(path));
  Osint::Write_Output("first\n");
  Osint::Write_Output("second\n");
  // The file is closed before it is read back, so that all of the text is in it.
  Osint::Close_Output_File();
  std::string text;
  ASSERT_TRUE(Host::Read_Whole_File(path, text));
  EXPECT_EQ(text, "first\nsecond\n");
  // Missing directories on the way to the output file are not created; the failure is fatal.
  const auto outcome = Run_In_Child([&] {
    Osint::Create_Output_File(Namet::Intern(tree.Path("no/such/dir/out.txt")));
  });
  EXPECT_EQ(outcome.Status, 4);
  EXPECT_EQ(outcome.Err, "zizerav: Cannot create: " + tree.Path("no/such/dir/out.txt") + "\n");
}

// The size past which the child of a short-write case may not grow a file. Its captured
// output stays well below it.
constexpr rlim_t Child_File_Size_Limit = 4096;

// Opens Path as the output file in a child and writes more than the child may write to a
// file, so that the write falls short: a regular file meets the size limit, a full device
// or a pipe without a reader fails on its own. Before_Open and After_Open run in the child
// around the opening.
Test_Support::Child_Outcome Write_Past_The_Limit(const std::string& Path,
                                                 const std::function<void()>& Before_Open,
                                                 const std::function<void()>& After_Open) {
  return Run_In_Child([&] {
    // By default either signal would end the child before it could report anything. When ignored,
    // they leave the write to fail with an error that the output code can handle.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit = {Child_File_Size_Limit, Child_File_Size_Limit};
    // Status 99 keeps a failed setup apart from status 4, which the cases expect.
    if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) Host::Exit_Process(99);
    Before_Open();
    Osint::Create_Output_File(Namet::Intern(Path));
    After_Open();
    // This is 8192 characters, twice the limit: a regular file takes the first 4096 and no more,
    // so it is left half written.
    Osint::Write_Output(std::string(2 * Child_File_Size_Limit, 'x'));
  });
}

// What is at Path, without following a link: 'f' a regular file, 'l' a link, 'p' a pipe,
// '-' nothing.
char Entry_Type(const std::string& Path) {
  struct stat info;
  // Any failure of lstat counts as nothing there, a path that cannot be reached included.
  if (::lstat(Path.c_str(), &info) != 0) return '-';
  if (S_ISREG(info.st_mode)) return 'f';
  if (S_ISLNK(info.st_mode)) return 'l';
  if (S_ISFIFO(info.st_mode)) return 'p';
  return '?';
}

TEST_F(Lookup, ShortWriteReportsDiskFullAndDeletesOnlyARegularFileThatTheRunMade) {
  // Nothing is made at the target beforehand. The link to it dangles until the run opens it and so
  // creates the file.
  const std::string target = tree.Path("made.txt");
  const auto no_entry = [](const std::string&) {};
  const auto regular = [](const std::string& Path) {
    // If the file cannot be opened, close gets -1 and fails too, so the one assertion covers both
    // calls.
    ASSERT_EQ(::close(::open(Path.c_str(), O_WRONLY | O_CREAT, 0600)), 0);
  };
  const auto link_to_device = [](const std::string& Path) {
    // The device accepts being opened for writing, but every write to it fails for lack of space.
    ASSERT_EQ(::symlink("/dev/full", Path.c_str()), 0);
  };
  const auto link_to_new_file = [&](const std::string& Path) {
    ASSERT_EQ(::symlink(target.c_str(), Path.c_str()), 0);
  };
  const auto pipe = [](const std::string& Path) { ASSERT_EQ(::mkfifo(Path.c_str(), 0600), 0); };
  const struct Case {
    const char* name;
    std::function<void(const std::string&)> make;  // what is there before the run
    char left;                                     // what is there afterwards
  } cases[] = {
      {"new.out", no_entry, '-'},          // the run made it: its half is deleted
      {"old.out", regular, 'f'},           // it was there before: kept
      {"device.out", link_to_device, 'l'},  // the link stays, and so does the device
      {"link.out", link_to_new_file, 'l'},  // made through a link: neither goes
      {"pipe.out", pipe, 'p'},             // a pipe whose reader goes away
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = tree.Path(c.name);
    c.make(path);
    // A pipe opens for writing only while it has a reader; the reader then goes, so that
    // the write fails.
    int reader = -1;
    const auto outcome = Write_Past_The_Limit(
        path,
        [&] {
          // Opening a pipe for reading normally waits for a writer, and here the writer is the
          // same process and comes later; O_NONBLOCK avoids that wait. The reader has to be open
          // before the output file is, or that opening would wait in turn.
          if (c.left == 'p') reader = ::open(path.c_str(), O_RDONLY | O_NONBLOCK);
        },
        [&] {
          // Once its only reader is closed, the pipe fails the next write. This must come after
          // the opening and before the writing.
          if (reader >= 0) ::close(reader);
        });
    EXPECT_EQ(outcome.Status, 4);
    // This report goes to standard output and does not carry the program name, unlike the fatal
    // messages above, which go to standard error.
    EXPECT_EQ(outcome.Out, "error: disk full writing " + path + "\n");
    EXPECT_EQ(outcome.Err, "");
    EXPECT_EQ(Entry_Type(path), c.left);
  }
  struct stat info;
  // stat follows links and lstat does not, so this looks at the device itself while the loop
  // looked at the link.
  EXPECT_EQ(::stat("/dev/full", &info), 0) << "the device itself stays";
  EXPECT_EQ(Entry_Type(target), 'f') << "the file made through the link stays";
}

TEST_F(Lookup, RuntimeDirectoriesInTheCurrentDirectory) {
  // Only the source half of the run-time directory is made, so the library search for the same
  // name finds nothing. The path found is relative and ends in a slash.
  tree.Make_Dir("rts-zfp/adainclude");
  EXPECT_EQ(Osint::Runtime_Search_Dir("zfp", Search_File_Kind::SOURCE), "rts-zfp/adainclude/");
  EXPECT_FALSE(Osint::Runtime_Search_Dir("zfp", Search_File_Kind::LIBRARY).has_value());
  EXPECT_FALSE(Osint::Runtime_Search_Dir("sjlj", Search_File_Kind::SOURCE).has_value());
}

TEST_F(Lookup, RuntimeDirectoriesBelowTheLibraryRoot) {
  tree.Make_Dir("inst/lib/kcc/dpmix/4.12/rts-sjlj/adalib");
  ::unsetenv("KCC_ROOT");
  // The library root is worked out from the command name: from inst/bin/zizerav the search reaches
  // inst/lib and the directories below it. The program file need not exist there, and KCC_ROOT is
  // removed first so that the environment has no say.
  Set_Command_Name(tree.Path("inst/bin/zizerav"));
  EXPECT_EQ(Osint::Runtime_Search_Dir("sjlj", Search_File_Kind::LIBRARY),
            tree.Path("inst/lib/kcc/dpmix/4.12/rts-sjlj/adalib/"));
}

}  // namespace
