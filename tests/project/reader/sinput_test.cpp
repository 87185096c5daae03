/*
 * Exercises the Sinput source table through real files on disk: the positions it hands out, the
 * lines and columns it derives from them, its growth, and the mapping of lines to other names. A
 * test case writes text into its own temporary directory, loads it through Project_Source_Loader
 * and gets back a file index, from which positions are asked for. Loading records only the first
 * line, so cases that look at later lines first walk the text with Pass_Line_Ends. Sinput, the
 * debug switches and the output hook are shared by the whole process. The fixture therefore
 * restarts the units before a case, and many expected positions and indexes hold only because the
 * first file loaded gets index 1 and position 0.
 */
#include "driver/start_up.hpp"
#include "project/reader/sinput.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/namet.hpp"
#include "project/reader/project_source_loader.hpp"

namespace {

namespace fs = std::filesystem;
using Sinput::Source_Index;
using Sinput::Text_Position;

// Text received by Capture since SetUp last cleared it. Cases compare it whole, so output that
// arrives while the hook is installed but is not expected fails them.
std::string Captured;
void Capture(std::string_view Line) { Captured += Line; }

// A fresh directory for the files of one test, and the units started as a run starts
// them, so that no file of an earlier case is still loaded.
class Source_Files : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Up::Start_Run();
    Captured.clear();
    // The random suffix keeps test processes running at the same time out of each other's
    // directories. The directory is still emptied first, in case the number was drawn before.
    dir_ = fs::temp_directory_path() / ("zizerav_sinput_" + std::to_string(std::random_device{}()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override {
    // Runs also after a failed assertion has ended a case early, so the hook never outlives its
    // case. LocationsAndLineMappings leaves the removal entirely to this call.
    Console_Out::Remove_Output_Hook();
    fs::remove_all(dir_);
  }

  std::string Write(const std::string& Name, const std::string& Text) {
    const fs::path path = dir_ / Name;
    // Names may contain directories, as in "one/two/three.vok", and opening a stream does not
    // create them.
    fs::create_directories(path.parent_path());
    // Binary mode keeps the line ends byte for byte, which the terminator cases depend on. The
    // stream is a temporary, so it is flushed and closed at the end of this statement, before a
    // caller loads the file.
    std::ofstream(path, std::ios::binary) << Text;
    return path.string();
  }

  Source_Index Load(const std::string& Name, const std::string& Text) {
    return Project_Source_Loader::Load_Text_File(Write(Name, Text));
  }

  // Passes every line end of File as the scanner does.
  static void Pass_Line_Ends(Source_Index File) {
    // Pass_Line_Terminator is given only a position, so the current file and its text must be set
    // before the first call.
    Sinput::Current_File = File;
    Sinput::Current_Text = Sinput::Text_Of(File);
    const Sinput::Source_Text& text = Sinput::Current_Text;
    Text_Position p = Sinput::First_Position_Of(File);
    // Stops before the last position, which holds the appended end-of-file character. For an empty
    // file first and last are equal and nothing is passed.
    while (p < Sinput::Last_Position_Of(File)) {
      const char c = text[p];
      if (c == '\n' || c == '\r' || c == '\v' || c == '\f') {
        // Continues at Next rather than at p + 1, since a terminator can be longer than one
        // character: a CR LF pair must count as one line end, not two.
        p = Sinput::Pass_Line_Terminator(p).Next;
      } else {
        ++p;
      }
    }
  }

  fs::path dir_;
};

TEST_F(Source_Files, EmptyFileIsItsEndOfFileCharacter) {
  const Source_Index f = Load("empty.vok", "");
  ASSERT_EQ(f, 1);
  EXPECT_EQ(Sinput::First_Position_Of(f), 0);
  EXPECT_EQ(Sinput::Last_Position_Of(f), 0);
  EXPECT_EQ(Sinput::Text_Of(f)[0], Sinput::End_Of_File_Char);
  EXPECT_EQ(Sinput::Line_Total_Of(f), 1);
  EXPECT_EQ(Sinput::Position_Of_Line(1, f), 0);
}

TEST_F(Source_Files, FilesShareOnePositionSpace) {
  const Source_Index a = Load("a.vok", "0123456789");
  const Source_Index b = Load("b.vok", "");
  const Source_Index c = Load("c.vok", "abcde");
  EXPECT_EQ(Sinput::File_Count(), 3);
  // A file takes its length plus one position for the end-of-file character. The ten characters of
  // a fill 0 to 9 with the end at 10, b has only its end at 11, and c runs from 12 to 16 with its
  // end at 17.
  const struct { Source_Index File; Text_Position First, Last; } expected[] = {
      {a, 0, 10}, {b, 11, 11}, {c, 12, 17}};
  for (const auto& e : expected) {
    EXPECT_EQ(Sinput::First_Position_Of(e.File), e.First);
    EXPECT_EQ(Sinput::Last_Position_Of(e.File), e.Last);
    EXPECT_EQ(Sinput::Text_Of(e.File)[e.Last], Sinput::End_Of_File_Char);
    EXPECT_EQ(Sinput::Text_Of(e.File).First, e.First);
    EXPECT_EQ(Sinput::Text_Of(e.File).Last, e.Last);
    EXPECT_EQ(Sinput::File_At(e.First), e.File);
    EXPECT_EQ(Sinput::File_At(e.Last), e.File);
  }
  // Texts are indexed by the shared position, not by an offset into the file, so the first
  // character of c is at 12.
  EXPECT_EQ(Sinput::Text_Of(c)[12], 'a');
  EXPECT_EQ(Sinput::Text_Of(a)[9], '9');
  // The guard characters behind the end keep a look-ahead of two inside the text.
  EXPECT_EQ(Sinput::Text_Of(c)[19], Sinput::End_Of_File_Char);
}

TEST_F(Source_Files, LoadRecordsNamesAndDefaults) {
  const std::string path = Write("one/two/three.vok", "x");
  const Source_Index f = Project_Source_Loader::Load_Text_File(path);
  ASSERT_NE(f, Sinput::No_Source);
  EXPECT_EQ(Namet::Text_Of(Sinput::Base_Name_Of(f)), "three.vok");
  EXPECT_EQ(Namet::Text_Of(Sinput::Message_Name_Of(f)), "three.vok");
  EXPECT_EQ(Namet::Text_Of(Sinput::Location_Name_Of(f)), "three.vok");
  // The path is kept just as the caller gave it; only the base, message and location names are cut
  // down to the last component.
  EXPECT_EQ(Namet::Text_Of(Sinput::Base_Path_Of(f)), path);
  EXPECT_EQ(Namet::Text_Of(Sinput::Listing_Path_Of(f)), path);
  EXPECT_EQ(Namet::Text_Of(Sinput::Message_Path_Of(f)), path);
  EXPECT_EQ(Sinput::Kind_Of(f), Sinput::Source_File_Kind::CONFIG);
  EXPECT_EQ(Sinput::Word_Case_Of(f), Name_Casing::Letter_Casing::UNKNOWN);
  EXPECT_EQ(Sinput::Name_Case_Of(f), Name_Casing::Letter_Casing::UNKNOWN);
  EXPECT_EQ(Sinput::Instance_Site_Of(f), Sinput::No_Location);
  EXPECT_EQ(Sinput::Template_File_Of(f), Sinput::No_Source);
  EXPECT_EQ(Sinput::Stamp_Of(f), Types::Blank_Stamp);
  EXPECT_EQ(Sinput::Mapping_Count_Of(f), 0);
  EXPECT_EQ(Sinput::Line_Capacity_Of(f), Sinput::Initial_Line_Capacity);

  // A path without a separator is its own simple name.
  fs::current_path(dir_);
  Write("plain.vok", "y");
  const Source_Index g = Project_Source_Loader::Load_Text_File("plain.vok");
  ASSERT_NE(g, Sinput::No_Source);
  EXPECT_EQ(Namet::Text_Of(Sinput::Base_Name_Of(g)), "plain.vok");
  EXPECT_EQ(Namet::Text_Of(Sinput::Base_Path_Of(g)), "plain.vok");

  // A file loaded by the name of its path records that name and the same simple name.
  const Namet::Name_Ref entered = Namet::Intern(Write("four/five.vok", "z"));
  const Source_Index h = Project_Source_Loader::Load_Text_File(entered);
  ASSERT_NE(h, Sinput::No_Source);
  EXPECT_EQ(Sinput::Base_Path_Of(h), entered);
  EXPECT_EQ(Sinput::Listing_Path_Of(h), entered);
  EXPECT_EQ(Sinput::Message_Path_Of(h), entered);
  EXPECT_EQ(Namet::Text_Of(Sinput::Base_Name_Of(h)), "five.vok");
  EXPECT_EQ(Sinput::Text_Of(h)[Sinput::First_Position_Of(h)], 'z');
}

// Tries both overloads with an empty name, a missing file and, for one each, a directory and the
// null name. A failure must use up neither an index nor a position: b still gets the index after a
// and starts right behind a's end.
TEST_F(Source_Files, FailedLoadLeavesNoTrace) {
  const Source_Index a = Load("a.vok", "abc");
  EXPECT_EQ(Project_Source_Loader::Load_Text_File(""), Sinput::No_Source);
  EXPECT_EQ(Project_Source_Loader::Load_Text_File((dir_ / "missing.vok").string()),
            Sinput::No_Source);
  EXPECT_EQ(Project_Source_Loader::Load_Text_File(dir_.string()), Sinput::No_Source);
  EXPECT_EQ(Project_Source_Loader::Load_Text_File(Namet::Null_Name_Ref), Sinput::No_Source);
  EXPECT_EQ(Project_Source_Loader::Load_Text_File(Namet::Intern("")), Sinput::No_Source);
  EXPECT_EQ(Project_Source_Loader::Load_Text_File(Namet::Intern((dir_ / "gone.vok").string())),
            Sinput::No_Source);
  EXPECT_EQ(Sinput::File_Count(), 1);
  const Source_Index b = Load("b.vok", "de");
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(Sinput::First_Position_Of(b), Sinput::Last_Position_Of(a) + 1);
}

TEST_F(Source_Files, DroppedFileIsForgottenByLookups) {
  // A dropped slot is taken again by the next file, at the same index and first position
  // but with another length: the lookup remembered for the dropped file must not lead a
  // position past the new file's end into it.
  const Source_Index a = Load("a.vok", "abc");
  const Source_Index big = Load("big.vok", std::string(10000, 'x'));
  // Makes big the file of the latest lookup before it is dropped. It covers 4 to 10004, so beyond
  // is 10003, while small later covers only 4 to 6.
  EXPECT_EQ(Sinput::File_At(Sinput::Last_Position_Of(big) - 1), big);
  const Text_Position beyond = Sinput::Last_Position_Of(big) - 1;
  Sinput::Drop_Last_File();
  const Source_Index small = Load("small.vok", "de");
  EXPECT_EQ(small, big);
  EXPECT_THROW(Sinput::Column_At(beyond), Types::Program_Error);
  EXPECT_THROW(Sinput::File_At(beyond), Types::Program_Error);
  EXPECT_EQ(Sinput::File_At(Sinput::First_Position_Of(small)), small);
  EXPECT_EQ(Sinput::File_At(1), a);
}

TEST_F(Source_Files, EveryPositionFindsItsFileAcrossChunks) {
  // Files that straddle chunk boundaries, small files sharing a chunk, and an empty one.
  const std::vector<std::size_t> sizes = {10000, 3, 0, 4095, 4096, 1, 9000, 20, 5, 0, 7, 12000};
  std::vector<Source_Index> files;
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    files.push_back(Load("f" + std::to_string(i) + ".vok", std::string(sizes[i], 'x')));
  }
  const Text_Position end = Sinput::Last_Position_Of(files.back());
  // Alternate between the far ends so that the cache never answers by chance.
  for (Text_Position p = 0; p <= end; ++p) {
    for (Text_Position q : {p, end - p}) {
      const Source_Index f = Sinput::File_At(q);
      // Files do not overlap, so lying between the first and last position of the file found
      // proves that it is the right one. The fatal form stops at the first miss instead of
      // reporting thousands.
      ASSERT_LE(Sinput::First_Position_Of(f), q);
      ASSERT_GE(Sinput::Last_Position_Of(f), q);
    }
  }
  // The first file is still found after all the others were loaded.
  EXPECT_EQ(Sinput::File_At(0), files[0]);
  EXPECT_EQ(Sinput::File_At(9999), files[0]);
  // Position 10000 is the end-of-file character of the first file and still belongs to it; the
  // second file starts at 10001.
  EXPECT_EQ(Sinput::File_At(10000), files[0]);
}

TEST_F(Source_Files, PositionInNoFileIsAnInternalError) {
  const Source_Index f = Load("a.vok", "abc");
  // Caught by hand because both the name and the message of the exception are compared, which
  // EXPECT_THROW cannot do.
  try {
    Sinput::File_At(Sinput::Last_Position_Of(f) + 1);
    FAIL() << "no error";
  } catch (const Types::Named_Exception& e) {
    EXPECT_EQ(e.Name(), "PROGRAM_ERROR");
    EXPECT_EQ(e.Message(), "sinput:404");
  }
}

TEST_F(Source_Files, LineTerminatorsOfEveryKindGiveTheSameLines) {
  const std::vector<std::string> endings = {"\r\n", "\n", "\r"};
  for (const std::string& eol : endings) {
    const std::string text = "with \"a\";" + eol + "project P is" + eol + eol + "end P;" + eol;
    const Source_Index f = Load("t.vok", text);
    Pass_Line_Ends(f);
    Pass_Line_Ends(f);  // a rescan records nothing twice
    // The three files stay loaded side by side, so only the first starts at 0. Offsets into the
    // local text are taken relative to this position.
    const Text_Position first = Sinput::First_Position_Of(f);
    EXPECT_EQ(Sinput::Line_Total_Of(f), 4) << "ending " << eol.size();
    const std::string lines[] = {"with", "project", "", "end"};
    Text_Position at = first;
    for (int line = 1; line <= 4; ++line) {
      const Text_Position start = Sinput::Position_Of_Line(line, f);
      EXPECT_EQ(text.compare(start - first, lines[line - 1].size(), lines[line - 1]), 0);
      EXPECT_EQ(Sinput::Raw_Line_At(start), line);
      EXPECT_EQ(Sinput::Line_Number_At(start + (line == 3 ? 0 : 2)), line);
      EXPECT_EQ(Sinput::Start_Of_Line_At(start + (line == 3 ? 0 : 3)), start);
      EXPECT_GE(start, at);
      at = start;
    }
    // The end-of-file character after the last terminator starts no line.
    EXPECT_EQ(Sinput::Raw_Line_At(Sinput::Last_Position_Of(f)), 4);
  }
}

TEST_F(Source_Files, EndOfFileCharacterOfTheTextStartsALineLikeAnyOther) {
  // Positions: a 0, LF 1, the file's own character 26 at 2, b 3, LF 4, c 5, and the one
  // that the loader appends at 6.
  const Source_Index f = Load("e.vok", "a\n\x1a" "b\nc");
  Pass_Line_Ends(f);
  EXPECT_EQ(Sinput::Line_Total_Of(f), 3);
  EXPECT_EQ(Sinput::Raw_Line_At(3), 2);
  EXPECT_EQ(Sinput::Column_At(3), 2);
  EXPECT_EQ(Sinput::Raw_Line_At(5), 3);
  EXPECT_EQ(Sinput::Column_At(5), 1);
  // A line end right before the appended character still records no line.
  const Source_Index g = Load("g.vok", "a\n\x1a\n");
  Pass_Line_Ends(g);
  EXPECT_EQ(Sinput::Line_Total_Of(g), 2);
}

TEST_F(Source_Files, VerticalTabAndFormFeedDoNotEndALine) {
  const Source_Index f = Load("v.vok", "a\vb\fc\nd");
  Pass_Line_Ends(f);
  EXPECT_EQ(Sinput::Line_Total_Of(f), 2);
  EXPECT_EQ(Sinput::Raw_Line_At(4), 1);  // c
  EXPECT_EQ(Sinput::Raw_Line_At(6), 2);  // d
  Sinput::Current_File = f;
  Sinput::Current_Text = Sinput::Text_Of(f);
  // The characters sit at a 0, VT 1, b 2, FF 3, c 4, LF 5 and d 6. The tab is stepped over like a
  // terminator, but Physical tells the caller that no new line begins.
  const Sinput::Terminator_Step vt = Sinput::Pass_Line_Terminator(1);
  EXPECT_EQ(vt.Next, 2);
  EXPECT_FALSE(vt.Physical);
  const Sinput::Terminator_Step lf = Sinput::Pass_Line_Terminator(5);
  EXPECT_EQ(lf.Next, 6);
  EXPECT_TRUE(lf.Physical);
}

TEST_F(Source_Files, EncodedLineSeparatorEndsALine) {
  // The scanner hands over a bracket-encoded line separator at its '['.
  const Source_Index f = Load("w.vok", "a[\"2028\"]b\nc");
  Sinput::Current_File = f;
  Sinput::Current_Text = Sinput::Text_Of(f);
  const Sinput::Terminator_Step step = Sinput::Pass_Line_Terminator(1);
  EXPECT_EQ(step.Next, 9);
  EXPECT_TRUE(step.Physical);
  EXPECT_EQ(Sinput::Line_Total_Of(f), 2);
  EXPECT_EQ(Sinput::Raw_Line_At(9), 2);
}

// A tab moves on to the next column of the form 8k + 1. In "1234567\tz" the tab is at column 8 and
// z at 9; one more digit puts the tab at 9 and z at 17.
TEST_F(Source_Files, ColumnsStopTabsAtEightKPlusOne) {
  const struct { std::string Line; std::size_t Offset; Sinput::Column_Number Column; } cases[] = {
      {"\tx\ty", 3, 17}, {"ab\tz", 3, 9}, {"abc", 0, 1}, {"abc", 2, 3},
      {"1234567\tz", 8, 9}, {"12345678\tz", 9, 17}, {"\t\t\tz", 3, 25}, {"  \t z", 4, 10}};
  for (const auto& c : cases) {
    // Put the line second in its file, behind a CR LF, to count from the line's start.
    const std::string head = "first line\r\n";
    const Source_Index f = Load("c.vok", head + c.Line + "\n");
    const Text_Position p =
        Sinput::First_Position_Of(f) + static_cast<Text_Position>(head.size() + c.Offset);
    EXPECT_EQ(Sinput::Column_At(p), c.Column) << c.Line << " @" << c.Offset;
  }
}

TEST_F(Source_Files, ColumnsDoNotDependOnTheOrderTheyAreAskedIn) {
  // Each column counted afresh from its line's start, against the same columns asked for
  // forwards, backwards and in a shuffled order, across tabs and every line end.
  const std::string text = "a\tb\tc\r\n\t\txy\rz\n" + std::string(300, 'q') + "\t!\n\n" +
                           std::string(5, '\t') + "end";
  // Fills positions 0 to 4, so that the file under test starts at 5 and a mix-up of offset and
  // position shows.
  Load("pad.vok", "pad\n");
  const Source_Index f = Load("columns.vok", text);
  const Text_Position first = Sinput::First_Position_Of(f);
  std::vector<int> expected;
  int column = 1;
  for (const char c : text) {
    expected.push_back(column);
    // A tab at column 2 gives 1 / 8 * 8 + 9 = 9, and one at column 9 gives 17. Both CR and LF
    // reset the count, so the LF of a CR LF pair is itself expected at column 1.
    column = (c == '\r' || c == '\n') ? 1 : c == '\t' ? (column - 1) / 8 * 8 + 9 : column + 1;
  }
  std::vector<Text_Position> order;
  for (std::size_t k = 0; k < text.size(); ++k) order.push_back(first + static_cast<int>(k));
  std::vector<std::vector<Text_Position>> orders = {order, {order.rbegin(), order.rend()}};
  // The fixed seed repeats the same shuffles from run to run, so a failure can be reproduced.
  std::mt19937 random(7);
  for (int k = 0; k < 3; ++k) {
    std::shuffle(order.begin(), order.end(), random);
    orders.push_back(order);
  }
  for (const auto& positions : orders) {
    for (const Text_Position p : positions) {
      ASSERT_EQ(Sinput::Column_At(p), expected[static_cast<std::size_t>(p - first)]) << p - first;
    }
  }
}

TEST_F(Source_Files, ColumnsOfVeryLongLinesDoNotWrap) {
  const std::string line = std::string(70000, 'x') + std::string(10000, '\t') + "y";
  const Source_Index f = Load("long.vok", line);
  EXPECT_EQ(Sinput::Column_At(70000), 70001);
  // The 70000 letters end on a multiple of 8, so the first tab is at 70001, a tab stop, and each
  // of the 10000 tabs adds a full 8. The y lands at 150001, far beyond what 16 bits hold.
  EXPECT_EQ(Sinput::Column_At(Sinput::Last_Position_Of(f) - 1), 70001 + 10000 * 8);
  EXPECT_EQ(Sinput::Column_At(0), 1);
}

TEST_F(Source_Files, LineTablesDoubleWhenFullAndTraceIt) {
  std::string text;
  const int lines = 1200;
  for (int i = 1; i <= lines; ++i) text += "line " + std::to_string(i) + "\n";
  const Source_Index f = Load("many.vok", text);
  // Set only after the load, which would otherwise trace the allocation of the file table into the
  // captured text as well.
  Debug_Switches::Set_Flag('d', true);
  Console_Out::Install_Output_Hook(Capture);
  Pass_Line_Ends(f);
  Console_Out::Remove_Output_Hook();
  EXPECT_EQ(Captured,
            "--> Reallocating lines table, size = 1000\n"
            "--> Reallocating lines table, size = 2000\n");
  EXPECT_EQ(Sinput::Line_Total_Of(f), lines);
  EXPECT_EQ(Sinput::Line_Capacity_Of(f), 2000);
  Text_Position expected = 0;
  for (int i = 1; i <= lines; ++i) {
    ASSERT_EQ(Sinput::Position_Of_Line(i, f), expected) << i;
    ASSERT_EQ(Sinput::Raw_Line_At(expected), i);
    // Four characters on is the blank after "line", a position inside the line rather than at its
    // start.
    ASSERT_EQ(Sinput::Raw_Line_At(expected + 4), i);
    expected += static_cast<Text_Position>(("line " + std::to_string(i) + "\n").size());
  }
  Sinput::Trim_Line_Tables(f);
  EXPECT_EQ(Sinput::Line_Capacity_Of(f), lines);
  EXPECT_EQ(Sinput::Position_Of_Line(lines, f), expected - 10);
}

TEST_F(Source_Files, FileTableTriplesWhenFullAndTracesIt) {
  // Switched on before the first load, so that the initial allocation of 30 entries is traced too.
  // The 31st file then forces the growth to 90.
  Debug_Switches::Set_Flag('d', true);
  Console_Out::Install_Output_Hook(Capture);
  for (int i = 0; i < 31; ++i) Load("n" + std::to_string(i) + ".vok", "n");
  Console_Out::Remove_Output_Hook();
  EXPECT_EQ(Captured,
            "--> Allocating new Source_File table, size = 30\n"
            "--> Allocating new Source_File table, size = 90\n");
  EXPECT_EQ(Sinput::File_Count(), 31);
  EXPECT_EQ(Sinput::File_At(0), 1);
  // Each file takes two positions, its letter and its end, so file n starts at 2 * (n - 1) and the
  // 31st at 60.
  EXPECT_EQ(Sinput::File_At(2 * 30), 31);
}

// The internal source can be read with no file loaded. Its positions 1 to 81 overlap those of
// loaded files, so it has to be addressed by its index.
TEST_F(Source_Files, InternalPseudoFile) {
  EXPECT_EQ(Sinput::First_Position_Of(Sinput::Internal_Source), 1);
  EXPECT_EQ(Sinput::Last_Position_Of(Sinput::Internal_Source), 81);
  const Sinput::Source_Text text = Sinput::Text_Of(Sinput::Internal_Source);
  EXPECT_EQ(text.First, 1);
  EXPECT_EQ(text.Last, 81);
  EXPECT_EQ(text[1], ' ');
  EXPECT_EQ(text[81], Sinput::End_Of_File_Char);
}

TEST_F(Source_Files, LocationsAndLineMappings) {
  const Source_Index f = Load("loc.vok", "ab\n\tcd\nef\n");
  Pass_Line_Ends(f);
  Console_Out::Install_Output_Hook(Capture);
  Sinput::Print_Location(5);
  Console_Out::Put_Char(' ');
  Sinput::Print_Location(Sinput::No_Location);
  Console_Out::Put_Char(' ');
  Sinput::Print_Location(Sinput::Standard_Location);
  Console_Out::End_Line();
  EXPECT_EQ(Captured, "loc.vok:2:10 <no location> <standard location>\n");
  EXPECT_EQ(Sinput::Start_Of_Previous_Line(8), 3);
  // Position 1 is in the first line, which has none before it, so the answer is the start of that
  // line itself.
  EXPECT_EQ(Sinput::Start_Of_Previous_Line(1), 0);

  Sinput::Register_Line_Mapping(f, 2, 40, Namet::Intern("gen.vok"));
  EXPECT_EQ(Sinput::Raw_Line_At(8), 3);
  EXPECT_EQ(Sinput::Line_Number_At(1), 1);
  EXPECT_EQ(Sinput::Line_Number_At(5), 40);
  EXPECT_EQ(Sinput::Line_Number_At(8), 41);
  Sinput::Build_Location_String(8);
  EXPECT_EQ(Namet::Name_Work_Buffer.Text(), "gen.vok:41:2");
}

// A mapping made before most lines are recorded goes on with them: both line tables grow
// together, within the capacity and past it.
TEST_F(Source_Files, LineMappingGrowsWithTheLinesRecordedAfterIt) {
  const int lines = 1100;
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "x\n";
  const Source_Index f = Load("mapped.vok", text);
  Sinput::Register_Line_Mapping(f, 1, 100, Namet::Intern("gen.vok"));
  Pass_Line_Ends(f);
  ASSERT_EQ(Sinput::Line_Total_Of(f), lines);
  for (int line = 1; line <= lines; ++line) {
    const Text_Position start = Sinput::Position_Of_Line(line, f);
    ASSERT_EQ(start, 2 * (line - 1)) << line;
    ASSERT_EQ(Sinput::Line_Number_At(start + 1), 99 + line) << line;
  }
}

}  // namespace
