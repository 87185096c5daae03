// The mapping of units to files and paths, the mapping files it reads and writes, and the
// forbidden marks.
#include "core/fmap.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "support/temp_tree.hpp"

namespace {

using Namet::Name_Ref;
using Test_Support::Temp_Tree;

// Equal texts give the same Name_Ref, which is why a case can mark or look up a name by interning
// its text again.
Name_Ref N(std::string_view Text) { return Namet::Intern(Text); }
// Turns a name back into text for comparison. The two special values are caught first and get
// words in angle brackets, so a failed check tells "no such entry" from "marked forbidden".
std::string T(Name_Ref Name) {
  if (Name == Namet::Null_Name_Ref) return "<none>";
  if (Name == Namet::Erroneous_Name_Ref) return "<forbidden>";
  return Namet::Text_Of(Name);
}

// Shared between Capture, which appends to it, and Written_By, which empties it before an
// operation and returns what has gathered since.
std::string Output;
void Capture(std::string_view Text) { Output.append(Text); }

// What Operation (a load or an append) writes for the mapping file Path.
std::string Written_By(void (*Operation)(std::string_view), const std::string& Path) {
  Output.clear();
  Operation(Path);
  // Text that Console_Out still holds back reaches Capture through this flush; without it the
  // returned string could lack the last lines.
  Console_Out::Flush();
  return Output;
}

// The default comparison goes member by member, which lets whole vectors of entries be compared in
// one check.
struct Mapping_Entry {
  std::string unit, file, path;
  friend bool operator==(const Mapping_Entry&, const Mapping_Entry&) = default;
};
using Entries = std::vector<Mapping_Entry>;

// The mapping's entries in index order.
Entries Entries_Now() {
  Entries all;
  // File_Mapping and Path_Mapping run in parallel: index i of both belongs to one entry. With an
  // empty mapping the last index lies below the first and the result is empty.
  for (std::int32_t i = Fmap::File_Mapping.First(); i <= Fmap::File_Mapping.Last_Index(); ++i) {
    all.push_back({T(Fmap::File_Mapping[i].Unit), T(Fmap::File_Mapping[i].File),
                   T(Fmap::Path_Mapping[i].Path)});
  }
  return all;
}

// The text a mapping file holds for Entries.
std::string Text_Of(const Entries& All) {
  // Three lines for an entry, with no blank line between entries: the first of the fixture's three
  // becomes "pkg%s\npkg.ads\n/src/pkg.ads\n".
  std::string text;
  for (const Mapping_Entry& e : All) text += e.unit + "\n" + e.file + "\n" + e.path + "\n";
  return text;
}

// Every case starts from the units as a run starts them (the test main does that), so the
// mapping is empty and installed as the file lookup's query.
class Mapping : public ::testing::Test {
 protected:
  void SetUp() override {
    // Must come before the first N of a case. The fixture's own entries are plain strings for that
    // reason: they are built before SetUp runs.
    Namet::Setup();
    Output.clear();
    Console_Out::Install_Output_Hook(Capture);
  }
  // Undoes the hook from SetUp, so that output after this case no longer ends up in Output.
  void TearDown() override { Console_Out::Remove_Output_Hook(); }

  // Adds straight to the mapping, past any file, so Last_In_Table stays where it was and a later
  // append sees these entries as new.
  void Add(const Entries& All) {
    for (const Mapping_Entry& e : All) Fmap::Add_Entry(N(e.unit), N(e.file), N(e.path));
  }
  // Loads Text as the mapping file "map.txt"; returns what was written.
  std::string Load(const std::string& Text) {
    // Successive loads in one case rewrite the same file, so the path in the expected messages
    // stays the same.
    return Written_By(Fmap::Load_Mapping_File, tree.Write_File("map.txt", Text));
  }

  Temp_Tree tree;
  // The cases rely on this order: the entries get the indices 0, 1 and 2, so Last_In_Table is 2
  // once they are loaded or written.
  const Entries three = {{"pkg%s", "pkg.ads", "/src/pkg.ads"},
                         {"pkg%b", "pkg.adb", "/src/pkg.adb"},
                         {"main%b", "main.adb", "/src/main.adb"}};
};

// ---- Lookups and forbidden marks ----------------------------------------------------------

TEST_F(Mapping, LookupsFindEntriesByUnitAndFile) {
  Add(three);
  EXPECT_EQ(T(Fmap::Mapped_File_Of_Unit(N("pkg%b"))), "pkg.adb");
  // The suffix is part of the unit's name, so the bare "pkg" matches neither "pkg%s" nor "pkg%b".
  EXPECT_EQ(T(Fmap::Mapped_File_Of_Unit(N("pkg"))), "<none>");
  EXPECT_EQ(T(Fmap::Mapped_Path_Of_File(N("main.adb"))), "/src/main.adb");
  EXPECT_EQ(T(Fmap::Mapped_Path_Of_File(N("other.adb"))), "<none>");
  // Index 0 is a real entry, so callers must compare with No_Entry and not with zero.
  EXPECT_EQ(Fmap::Entry_Of_File(N("pkg.ads")), 0);
  EXPECT_EQ(Fmap::Entry_Of_File(N("main.adb")), 2);
  EXPECT_EQ(Fmap::Entry_Of_File(N("other.adb")), Fmap::No_Entry);
  EXPECT_EQ(Fmap::Bucket_Of(N("pkg.ads")), N("pkg.ads") % 1001);
}

TEST_F(Mapping, ForbiddenFileHasNoMappedPathUntilTheMarkIsCleared) {
  Add(three);
  const Name_Ref file = N("pkg.adb");
  EXPECT_FALSE(Fmap::Is_Forbidden(file));
  Fmap::Set_Forbidden(file);
  EXPECT_TRUE(Fmap::Is_Forbidden(file));
  EXPECT_EQ(Fmap::Mapped_Path_Of_File(file), Namet::Erroneous_Name_Ref);
  Fmap::Clear_Forbidden(file);
  EXPECT_FALSE(Fmap::Is_Forbidden(file));
  // The mark hid the path but left the entry in place, so clearing it brings the old path back.
  EXPECT_EQ(T(Fmap::Mapped_Path_Of_File(file)), "/src/pkg.adb");
  // A mark needs no entry: a file that was never mapped can be forbidden too.
  Fmap::Set_Forbidden(N("never-mapped.c"));
  EXPECT_EQ(Fmap::Mapped_Path_Of_File(N("never-mapped.c")), Namet::Erroneous_Name_Ref);
}

TEST_F(Mapping, TheFileLookupAsksTheMappingOnceItHasStarted) {
  // The file does exist in a source directory, so the two answers below show that the mapping goes
  // before the directory search: first its path wins, then the mark hides a file that the search
  // would have found.
  tree.Write_File("src/pkg.adb", "");
  Osint::Append_Source_Dir(tree.Path("src"));
  Add({{"pkg%b", "pkg.adb", "/mapped/pkg.adb"}});
  EXPECT_EQ(T(Osint::Look_Up_File(N("pkg.adb"), Osint::Search_File_Kind::SOURCE)),
            "/mapped/pkg.adb");
  Fmap::Set_Forbidden(N("pkg.adb"));
  EXPECT_EQ(T(Osint::Look_Up_File(N("pkg.adb"), Osint::Search_File_Kind::SOURCE)), "<none>");
}

TEST_F(Mapping, StartAndClearEmptyEverything) {
  Add(three);
  Fmap::Set_Forbidden(N("pkg.adb"));
  // Loading sets Last_In_Table to 2, which gives Clear_All something to put back to No_Entry.
  Load(Text_Of(three));
  Fmap::Clear_All();
  EXPECT_EQ(Entries_Now(), Entries{});
  EXPECT_EQ(Fmap::Last_In_Table(), Fmap::No_Entry);
  EXPECT_FALSE(Fmap::Is_Forbidden(N("pkg.adb")));
  EXPECT_EQ(T(Fmap::Mapped_File_Of_Unit(N("pkg%s"))), "<none>");
  Add(three);
  Fmap::Set_Forbidden(N("pkg.adb"));
  Fmap::Init_At_Start();
  EXPECT_EQ(Entries_Now(), Entries{});
  EXPECT_FALSE(Fmap::Is_Forbidden(N("pkg.adb")));
}

// ---- Reading ------------------------------------------------------------------------------

TEST_F(Mapping, WellFormedFilesReadTheSameWhateverTheirLineEnds) {
  // Different spellings of the same three entries: LF, CR LF, a lone CR and character 26 all end a
  // line, and blank lines are skipped. In "\x1apkg" the escape stops at the p; a following
  // hexadecimal digit such as a or b would be read as part of it.
  const std::vector<std::pair<const char*, std::string>> texts = {
      {"plain", Text_Of(three)},
      {"blank lines between and around",
       "\n\n\r\npkg%s\npkg.ads\n/src/pkg.ads\n\n\npkg%b\r\npkg.adb\r\n/src/pkg.adb\r\n\r\n"
       "main%b\rmain.adb\r/src/main.adb"},
      {"file names folded, character 26 a separator",
       "pkg%s\nPKG.ads\n/src/pkg.ads\x1a\x1apkg%b\npkg.adb\n/src/pkg.adb\nmain%b\nMain.ADB\n"
       "/src/main.adb\n\x1a"},
  };
  // Nothing is cleared between the loads, so the entries come out as three only if a load replaces
  // the mapping before it.
  for (const auto& [label, text] : texts) {
    SCOPED_TRACE(label);
    EXPECT_EQ(Load(text), "");
    EXPECT_EQ(Entries_Now(), three);
    EXPECT_EQ(Fmap::Last_In_Table(), 2);
    EXPECT_EQ(T(Fmap::Mapped_Path_Of_File(N("main.adb"))), "/src/main.adb");
  }
  // An empty file is valid and draws no warning, yet it still empties the mapping left by the last
  // round.
  EXPECT_EQ(Load(""), "");
  EXPECT_EQ(Entries_Now(), Entries{});
  EXPECT_EQ(Fmap::Last_In_Table(), Fmap::No_Entry);
}

TEST_F(Mapping, MalformedFileIsReportedAndTakenNotAtAll) {
  struct Case {
    const char* label;
    std::string text;
    // For the two duplicate cases this is only a key that selects the longer message built below.
    std::string report;  // the lines before the closing one
  };
  const std::string good = Text_Of(three);
  const std::vector<Case> cases = {
      {"unit line of two characters", good + "%s\nx.ads\n/x.ads\n", "is incorrectly formatted"},
      {"unit suffix other than s or b", good + "x%c\nx.ads\n/x.ads\n", "is incorrectly formatted"},
      {"unit line without suffix", "pkg\npkg.ads\n/src/pkg.ads\n", "is incorrectly formatted"},
      {"last entry without its path", good + "x%s\nx.ads\n", "is truncated"},
      {"last entry with its unit only", good + "x%s\n\n", "is truncated"},
      {"unit named twice", good + "pkg%b\nother.adb\n/other.adb\n", "duplicate unit"},
      {"file named twice", good + "other%b\nPKG.adb\n/elsewhere/pkg.adb\n", "duplicate file"},
      // The unit is looked for among all entries before the file is.
      {"unit named twice and file of an earlier entry", good + "pkg%b\nPKG.ads\n/x.ads\n",
       "duplicate unit"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    Load(good);  // an earlier mapping that the bad file replaces
    ASSERT_EQ(Entries_Now(), three);
    const std::string path = tree.Path("map.txt");
    std::string expected;
    if (c.report == "duplicate unit") {
      // The two lines after the warning describe the entry that already holds the unit: its file
      // is pkg.adb, not the other.adb or PKG.ads of the repeated one.
      expected = "warning: duplicate entry \"pkg%b\" in mapping file \"" + path + "\"\npkg%b\npkg.adb\n";
    } else if (c.report == "duplicate file") {
      // The file was given as "PKG.adb" and is reported folded. The lines after it are again the
      // earlier entry's, pkg%b with /src/pkg.adb, not other%b with /elsewhere/pkg.adb.
      expected = "warning: duplicate entry \"pkg.adb\" in mapping file \"" + path +
                 "\"\npkg%b\n/src/pkg.adb\n";
    } else {
      expected = "warning: mapping file \"" + path + "\" " + c.report + "\n";
    }
    expected += "mapping file \"" + path + "\" is not taken into account\n";
    EXPECT_EQ(Load(c.text), expected);
    // The good entries that stood before the bad one in the same file are dropped as well, and the
    // lookups by unit and by file must forget them too.
    EXPECT_EQ(Entries_Now(), Entries{});
    EXPECT_EQ(Fmap::Last_In_Table(), Fmap::No_Entry);
    EXPECT_EQ(T(Fmap::Mapped_File_Of_Unit(N("pkg%s"))), "<none>");
    EXPECT_EQ(Fmap::Entry_Of_File(N("main.adb")), Fmap::No_Entry);
  }
}

TEST_F(Mapping, SameUnitAsSpecAndBodyIsTwoUnits) {
  EXPECT_EQ(Load("u%s\nu.ads\n/u.ads\nu%b\nu.adb\n/u.adb\n"), "");
  EXPECT_EQ(Entries_Now(), (Entries{{"u%s", "u.ads", "/u.ads"}, {"u%b", "u.adb", "/u.adb"}}));
}

TEST_F(Mapping, UnreadableFileLeavesTheMappingEmpty) {
  Add(three);
  const std::string path = tree.Path("missing.txt");
  // The entries added before are gone although no file was read, and here the closing "is not
  // taken into account" line is not written.
  EXPECT_EQ(Written_By(Fmap::Load_Mapping_File, path),
            "warning: could not read mapping file \"" + path + "\"\n");
  EXPECT_EQ(Entries_Now(), Entries{});
}

// ---- Writing ------------------------------------------------------------------------------

TEST_F(Mapping, WithoutALoadedFileEveryEntryIsWrittenIntoAFileMadeAnew) {
  // The old contents must vanish: with no file loaded, the append starts the file afresh instead
  // of adding to it.
  const std::string path = tree.Write_File("new.txt", "stale contents\n");
  Add(three);
  Fmap::Append_New_Entries(path);
  EXPECT_EQ(Test_Support::Read_Whole_File(path), Text_Of(three));  // entry 0 included
  // Last_In_Table is the boundary between written and new entries: those above it are new, and a
  // successful append moves it to the last index.
  EXPECT_EQ(Fmap::Last_In_Table(), 2);

  // Written entries now belong to the file: nothing new, nothing written.
  Fmap::Append_New_Entries(path);
  EXPECT_EQ(Test_Support::Read_Whole_File(path), Text_Of(three));
}

TEST_F(Mapping, AppendingAfterALoadWritesOnlyTheNewEntriesOnANewLine) {
  const Entries added = {{"extra%b", "extra.adb", "/src/extra.adb"}};
  const Entries later = {{"late%s", "late.ads", "/src/late.ads"}};
  const std::vector<std::pair<const char*, std::string>> files = {
      {"file ending in a line end", Text_Of(three)},
      {"last line without its end", Text_Of(three).substr(0, Text_Of(three).size() - 1)},
      {"file ending in CR LF", "pkg%s\r\npkg.ads\r\n/src/pkg.ads\r\npkg%b\r\npkg.adb\r\n"
                               "/src/pkg.adb\r\nmain%b\r\nmain.adb\r\n/src/main.adb\r\n"},
  };
  for (const auto& [label, text] : files) {
    SCOPED_TRACE(label);
    const std::string path = tree.Path("map.txt");
    Load(text);
    Add(added);
    Fmap::Append_New_Entries(path);
    Fmap::Append_New_Entries(path);  // nothing new since the first
    Add(later);
    Fmap::Append_New_Entries(path);
    // Without this line end the first new unit would join the last path, as in
    // "/src/main.adbextra%b". A file with CR LF ends in '\n' already and needs none, though the
    // added lines end in a plain LF.
    const std::string separator = text.back() == '\n' ? "" : "\n";
    EXPECT_EQ(Test_Support::Read_Whole_File(path), text + separator + Text_Of(added) + Text_Of(later));

    EXPECT_EQ(Load(Test_Support::Read_Whole_File(path)), "");  // the file reads back whole
    Entries all = three;
    all.insert(all.end(), added.begin(), added.end());
    all.insert(all.end(), later.begin(), later.end());
    EXPECT_EQ(Entries_Now(), all);
  }
}

TEST_F(Mapping, LinesLongerThanTheBufferAndManyEntriesRoundTrip) {
  Entries all;
  // This path has 1 + 5000 + 9 = 5010 characters.
  all.push_back({"deep%b", "deep.adb", "/" + std::string(5000, 'd') + "/deep.adb"});
  for (int i = 0; i < 200; ++i) {
    const std::string n = std::to_string(i);
    all.push_back({"unit_" + n + "%s", "unit_" + n + ".ads", "/some/longer/path/unit_" + n + ".ads"});
  }
  // With their line ends, this path and the next make lines of 1500 and 1499 characters, two
  // neighbouring lengths.
  all.push_back({"wide%s", "wide.ads", std::string(1499, 'w')});
  all.push_back({"edge%s", "edge.ads", std::string(1498, 'e')});
  Add(all);
  const std::string path = tree.Path("big.txt");
  Fmap::Append_New_Entries(path);
  // The file is checked by itself before it is read back, so that an error in writing cannot be
  // hidden by a matching one in reading.
  EXPECT_EQ(Test_Support::Read_Whole_File(path), Text_Of(all));
  Fmap::Clear_All();
  EXPECT_EQ(Load(Test_Support::Read_Whole_File(path)), "");
  EXPECT_EQ(Entries_Now(), all);
}

TEST_F(Mapping, FileThatCannotBeOpenedIsReportedUnlessQuiet) {
  Add(three);
  const std::string path = tree.Path("no/such/dir/map.txt");
  EXPECT_EQ(Written_By(Fmap::Append_New_Entries, path),
            "warning: could not open mapping file \"" + path + "\" for update\n");
  // A failed append leaves the boundary alone, so the entries are not lost and a later append
  // would still write them.
  EXPECT_EQ(Fmap::Last_In_Table(), Fmap::No_Entry);  // still new

  // The flag is global and outlasts the call, so it is set back below before the next warning is
  // expected.
  Options::Quiet_Flag = true;
  EXPECT_EQ(Written_By(Fmap::Append_New_Entries, path), "");

  // After a load, the file is opened for update: one that went away is not made anew.
  Options::Quiet_Flag = false;
  Load(Text_Of(three));
  // Gives the append something to write; the loaded entries already count as part of the file.
  Fmap::Add_Entry(N("x%s"), N("x.ads"), N("/x.ads"));
  const std::string gone = tree.Path("map.txt");
  std::remove(gone.c_str());
  EXPECT_EQ(Written_By(Fmap::Append_New_Entries, gone),
            "warning: could not open mapping file \"" + gone + "\" for update\n");
}

}  // namespace
