// The archives: which objects an archive holds when projects extend others, how the runs
// of the builder split a long list, the examination of an archive dependency file (a
// table of files, each with its verdict and the reason "-v" writes), and whole rebuilds
// with the machine's archive tools or small scripts in their place.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/types.hpp"
#include "driver/makevok-testing.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj-util.hpp"
#include "support/descriptor_capture.hpp"
#include "support/fixture_files.hpp"
#include "support/temp_tree.hpp"

namespace {

using Test_Support::Read_Whole_File;
using Test_Support::Replace_All;
using Test_Support::Temp_Tree;

Prj::Project_Tables& Store() { return *Makevok::Project_Store; }

// The stamp that the store records for the object of source number K.
Types::File_Stamp Stamp_Of_Object(int K) { return Types::Compose_Stamp(2026, 6, 15, 12, 10, K); }

std::string Text_Of(const Types::File_Stamp& Stamp) {
  return std::string(Stamp.begin(), Stamp.end());
}

// Adds a project named Name with one non-Ada source per object name, their objects in
// Object_Dir, stamped by Stamp_Of_Object in the order of the whole store.
Prj::Project_Ref Add_Project(const std::string& Name, const std::vector<std::string>& Objects,
                             const std::string& Object_Dir) {
  Prj::Project_Record project;
  project.Name = Namet::Intern(Name);
  project.Object_Dir = Namet::Intern(Object_Dir);
  Store().Project_Table.Append(project);
  const Prj::Project_Ref ref = Store().Project_Table.Last();
  for (const std::string& object : Objects) {
    Prj::Foreign_Source source;
    source.Language = Prj::C_Language;
    source.Object_Name = Namet::Intern(object);
    source.Object_Path = Namet::Intern(Object_Dir + "/" + object);
    source.Object_Stamp = Stamp_Of_Object(Store().Foreign_Source_Table.Last() + 1);
    Store().Foreign_Source_Table.Append(source);
    const Prj::Foreign_Source_Ref s = Store().Foreign_Source_Table.Last();
    Prj::Project_Record& record = Store().Project_Table[ref];
    if (record.First_Foreign_Source == Prj::No_Foreign_Source) {
      record.First_Foreign_Source = s;
    } else {
      Store().Foreign_Source_Table[record.Last_Foreign_Source].Next = s;
    }
    record.Last_Foreign_Source = s;
  }
  return ref;
}

void Extend(Prj::Project_Ref Extending, Prj::Project_Ref Extended) {
  Store().Project_Table[Extending].Extends = Extended;
  Store().Project_Table[Extended].Extended_By = Extending;
}

// The names in Directory other than objects and the archive, sorted: what the archive's
// dependency file leaves beside them.
std::vector<std::string> Entries_Of(const std::string& Directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(Directory)) {
    const std::string name = entry.path().filename().string();
    if (!name.ends_with(".o") && name != "libhello.") names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// What a piece of the driver wrote on standard output.
template <typename F>
std::string Output_Of(F&& Body) {
  Test_Support::Descriptor_Capture out(Host::Standard_Output);
  Body();
  Console_Out::Flush();
  return out.Finish();
}

class Archives : public ::testing::Test {
 protected:
  void SetUp() override {
    Start_Up::Start_Run(Makevok::Project_Store);
    obj_ = tree_.Make_Dir("obj");
    saved_ = std::filesystem::current_path();
    std::filesystem::current_path(obj_);
  }
  void TearDown() override { std::filesystem::current_path(saved_); }

  Temp_Tree tree_;
  std::string obj_;
  std::filesystem::path saved_;
};

TEST_F(Archives, AnObjectIsLeftOutWhenAProjectExtendingItHasOneOfTheSameName) {
  const Prj::Project_Ref base = Add_Project("base", {"a.o", "b.o", "c.o"}, obj_ + "/base");
  const Prj::Project_Ref mid = Add_Project("mid", {"b.o"}, obj_ + "/mid");
  const Prj::Project_Ref top = Add_Project("top", {"c.o", "d.o"}, obj_ + "/top");
  const Prj::Project_Ref alone = Add_Project("alone", {"a.o"}, obj_ + "/alone");
  Extend(mid, base);
  Extend(top, mid);
  struct Case {
    const char* Object;
    Prj::Project_Ref Project;
    bool Unique;
  };
  const Case cases[] = {
      {"a.o", base, true},  {"b.o", base, false}, {"c.o", base, false},  // c.o: two levels up
      {"b.o", mid, true},   {"c.o", mid, false},  {"c.o", top, true},    // itself not searched
      {"d.o", top, true},   {"a.o", alone, true},  // another project's a.o is no extension
      {"zz.o", base, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Makevok::Object_Unique_In_Chain(Namet::Intern(c.Object), c.Project), c.Unique)
        << c.Object << " of project " << c.Project;
  }
}

TEST_F(Archives, TheBuilderGetsAtMostFiftyObjectsARunTheFirstRunMakingTheArchive) {
  using Makevok::Builder_Run;
  struct Case {
    int Objects;
    std::vector<Builder_Run> Runs;
  };
  const std::vector<Case> cases = {
      {0, {}},
      {1, {{"cr", 0, 1}}},
      {50, {{"cr", 0, 50}}},
      {51, {{"cr", 0, 50}, {"r", 50, 1}}},
      {100, {{"cr", 0, 50}, {"r", 50, 50}}},
      {120, {{"cr", 0, 50}, {"r", 50, 50}, {"r", 100, 20}}},
  };
  for (const Case& c : cases) {
    std::vector<std::string> objects;
    for (int k = 0; k < c.Objects; ++k) objects.push_back("obj/s" + std::to_string(k) + ".o");
    EXPECT_EQ(Makevok::Builder_Runs(objects), c.Runs) << c.Objects;
  }
}

// The builder makes a member of an object's simple name, and a later run replaces a member
// of that name: such a run appends instead, so that both objects stay members. Within one
// run both objects of a name are taken, so the first run keeps its option.
TEST_F(Archives, ALaterRunNamingAMemberAlreadyInTheArchiveAppends) {
  using Makevok::Builder_Run;
  using Renamed = std::vector<std::pair<int, std::string>>;
  // Count objects d/s0.o, d/s1.o, ..., those at the positions of Names being given the
  // paths that go with them instead.
  const auto objects = [](int Count, const Renamed& Names) {
    std::vector<std::string> list;
    for (int k = 0; k < Count; ++k) list.push_back("d/s" + std::to_string(k) + ".o");
    for (const auto& [k, path] : Names) list[static_cast<std::size_t>(k)] = path;
    return list;
  };
  struct Case {
    std::vector<std::string> Objects;
    std::vector<Builder_Run> Runs;
  };
  const std::vector<Case> cases = {
      {objects(50, {{3, "a/util.o"}, {40, "b/util.o"}}), {{"cr", 0, 50}}},
      {objects(51, {{3, "a/util.o"}, {50, "b/util.o"}}), {{"cr", 0, 50}, {"q", 50, 1}}},
      {objects(120, {{3, "a/util.o"}, {99, "b/util.o"}}),
       {{"cr", 0, 50}, {"q", 50, 50}, {"r", 100, 20}}},
      {objects(120, {{60, "a/util.o"}, {110, "b/util.o"}}),
       {{"cr", 0, 50}, {"r", 50, 50}, {"q", 100, 20}}},
      // Two of a name within one later run: that run takes both.
      {objects(120, {{60, "a/util.o"}, {70, "b/util.o"}}),
       {{"cr", 0, 50}, {"r", 50, 50}, {"r", 100, 20}}},
      // The builder tells members apart by letter case, as the machine's files are.
      {objects(52, {{3, "a/util.o"}, {51, "b/Util.o"}}), {{"cr", 0, 50}, {"r", 50, 2}}},
      {objects(52, {{3, "util.o"}, {51, "b/util.o"}}), {{"cr", 0, 50}, {"q", 50, 2}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Makevok::Builder_Runs(c.Objects), c.Runs) << c.Objects.size();
  }
}

TEST_F(Archives, ArchiveNamesEndWithTheFullStopOfAnEmptySuffix) {
  EXPECT_EQ(Makevok::Archive_File_Name(Namet::Intern("hello")), "libhello.");
  EXPECT_EQ(Makevok::Archive_Dependency_File_Name(Namet::Intern("hello")), "libhello.deps");
}

// The examination over a root project with three objects, a library project whose object
// belongs to no global archive, and a project that extends the root and replaces b.o.
class Examination : public Archives {
 protected:
  void SetUp() override {
    Archives::SetUp();
    Options::Verbose_Flag = true;
    root_ = Add_Project("hello", {"a.o", "b.o", "c.o"}, obj_);
    const Prj::Project_Ref library = Add_Project("tools", {"t.o"}, obj_ + "/tools");
    Store().Project_Table[library].Library = true;
    tree_.Write_File("obj/libhello.", "archive");
  }

  // Text with "{a}", "{b}", "{c}", "{t}" for the objects' paths and "{A}", "{B}", "{C}" for
  // their recorded stamps.
  std::string Expand(std::string Text) const {
    const char* names[] = {"a", "b", "c"};
    for (int k = 0; k < 3; ++k) {
      Text = Replace_All(Text, std::string("{") + names[k] + "}", obj_ + "/" + names[k] + ".o");
      const std::string upper(1, static_cast<char>('A' + k));
      Text = Replace_All(Text, "{" + upper + "}", Text_Of(Stamp_Of_Object(k + 1)));
    }
    return Replace_All(Text, "{t}", obj_ + "/tools/t.o");
  }

  struct Outcome {
    bool Up_To_Date;
    std::string Trace;
  };
  static Outcome Examine() {
    bool up_to_date = false;
    const std::string trace = Output_Of(
        [&] { up_to_date = Makevok::Global_Archive_Up_To_Date("libhello.", "libhello.deps"); });
    return {up_to_date, trace};
  }
  static std::string Trace_Of(const std::string& Reason) {
    return "   Checking libhello.\n      -> " + Reason + "\n";
  }

  Prj::Project_Ref root_ = Prj::No_Project;
};

TEST_F(Examination, TableOfArchiveDependencyFiles) {
  const std::string whole = "{a}\n{A}\n{b}\n{B}\n{c}\n{C}\n";
  const std::string later = Text_Of(Types::Compose_Stamp(2026, 6, 15, 12, 10, 5));
  const std::string near = Text_Of(Types::Compose_Stamp(2026, 6, 15, 12, 10, 4));
  struct Case {
    std::string Text;
    std::string Reason;  // "up to date", or why the archive is rebuilt
  };
  const std::vector<Case> cases = {
      {whole, "up to date"},
      {"{c}\n{C}\n{a}\n{A}\n{b}\n{B}", "up to date"},  // any order, no last line end
      {"{a}\r\n{A}\r\n{b}\r{B}\r{c}\n{C}\r\n", "up to date"},
      {"{a}\n{A}\n{b}\n" + near + "\n{c}\n{C}\n", "up to date"},  // within two seconds
      // An object that the archive should hold and the file does not name.
      {"", "{a} is not in the archive dependency file"},
      {"{a}\n{A}\n{c}\n{C}\n", "{b} is not in the archive dependency file"},
      {"{a}\n{A}\n{b}\n" + later + "\n{c}\n{C}\n",
       "time stamp of {b} is incorrect in the archive dependency file"},
      {"{a}\n{A}\n{b}\n{B}\n{c}\n", "archive dependency file libhello.deps is truncated"},
      {"{a}\n{A}\n{b}\n2026061512100\n",
       "archive dependency file libhello.deps is incorrectly formatted (time stamp)"},
      {"{a}\n{A}\n{b}\n{B}x\n",
       "archive dependency file libhello.deps is incorrectly formatted (time stamp)"},
      {"{a}\n{A}\n{a}\n{A}\n{b}\n{B}\n{c}\n{C}\n", "{a} is not an object of any project"},
      {whole + "{t}\n{A}\n", "{t} is not an object of any project"},  // a library's object
      {whole + "\n", " is not an object of any project"},             // an empty line
      {"{A}\n{a}\n", "{A} is not an object of any project"},          // pairs out of step
      {"{a}\n{A}\n{b}\n{B}\n" + Replace_All(obj_, "/obj", "/OBJ") + "/c.o\n{C}\n",
       Replace_All(obj_, "/obj", "/OBJ") + "/c.o is not an object of any project"},
  };
  for (const Case& c : cases) {
    tree_.Write_File("obj/libhello.deps", Expand(c.Text));
    Makevok::Global_Archive_Exists = false;
    const Outcome outcome = Examine();
    const std::string shown = Expand(c.Text).substr(0, 80);
    EXPECT_EQ(outcome.Up_To_Date, c.Reason == "up to date") << shown;
    EXPECT_EQ(outcome.Trace, Trace_Of(Expand(c.Reason))) << shown;
    EXPECT_EQ(Makevok::Global_Archive_Exists, outcome.Up_To_Date) << shown;
  }
}

TEST_F(Examination, AMissingArchiveOrDependencyFileMakesTheArchiveStale) {
  tree_.Write_File("obj/libhello.deps", Expand("{a}\n{A}\n{b}\n{B}\n{c}\n{C}\n"));
  std::filesystem::remove(obj_ + "/libhello.");
  EXPECT_EQ(Examine().Trace, Trace_Of("archive does not exist"));
  tree_.Make_Dir("obj/libhello.");  // a directory is no archive
  EXPECT_EQ(Examine().Trace, Trace_Of("archive does not exist"));
  std::filesystem::remove(obj_ + "/libhello.");
  tree_.Write_File("obj/libhello.", "archive");
  std::filesystem::remove(obj_ + "/libhello.deps");
  const Outcome outcome = Examine();
  EXPECT_FALSE(outcome.Up_To_Date);
  EXPECT_EQ(outcome.Trace, Trace_Of("archive dependency file libhello.deps does not exist"));
}

TEST_F(Examination, WithoutVerboseNothingIsWritten) {
  Options::Verbose_Flag = false;
  tree_.Write_File("obj/libhello.deps", Expand("{a}\n{A}\n"));
  EXPECT_EQ(Examine().Trace, "");
  tree_.Write_File("obj/libhello.deps", Expand("{a}\n{A}\n{b}\n{B}\n{c}\n{C}\n"));
  const Outcome outcome = Examine();
  EXPECT_TRUE(outcome.Up_To_Date);
  EXPECT_EQ(outcome.Trace, "");
}

// An extending project whose b.o replaces the root's: the root's b.o need not be named,
// the extension's must be.
TEST_F(Examination, AnObjectThatAnExtensionReplacesNeedNotBeNamed) {
  const Prj::Project_Ref ext = Add_Project("ext", {"b.o"}, obj_ + "/ext");
  Extend(ext, root_);
  const std::string ext_b = obj_ + "/ext/b.o\n" + Text_Of(Stamp_Of_Object(5)) + "\n";
  tree_.Write_File("obj/libhello.deps", Expand("{a}\n{A}\n{c}\n{C}\n") + ext_b);
  EXPECT_EQ(Examine().Trace, Trace_Of("up to date"));
  tree_.Write_File("obj/libhello.deps", Expand("{a}\n{A}\n{b}\n{B}\n{c}\n{C}\n"));
  EXPECT_EQ(Examine().Trace, Trace_Of(obj_ + "/ext/b.o is not in the archive dependency file"));
}

// Nothing to hold: an empty file vouches for the archive, which then holds no object.
TEST_F(Examination, AnEmptyFileIsUpToDateWhenNoObjectIsWanted) {
  Store().Project_Table[root_].First_Foreign_Source = Prj::No_Foreign_Source;
  tree_.Write_File("obj/libhello.deps", "");
  Makevok::Global_Archive_Exists = true;
  const Outcome outcome = Examine();
  EXPECT_TRUE(outcome.Up_To_Date);
  EXPECT_EQ(outcome.Trace, Trace_Of("up to date"));
  EXPECT_FALSE(Makevok::Global_Archive_Exists);
}

// A library's dependency file names the project's own objects by their simple names.
TEST_F(Examination, TableOfLibraryDependencyFiles) {
  const Prj::Project_Ref library = Add_Project("mylib", {"x.o", "y.o"}, obj_);
  tree_.Write_File("obj/libmylib.", "");
  const std::string x = "x.o\n" + Text_Of(Stamp_Of_Object(5)) + "\n";
  const std::string y = "y.o\n" + Text_Of(Stamp_Of_Object(6)) + "\n";
  struct Case {
    std::string Text;
    std::string Reason;
  };
  const std::vector<Case> cases = {
      {x + y, "up to date"},
      {y + x, "up to date"},
      {x, "y.o is not in the archive dependency file"},
      {"", "x.o is not in the archive dependency file"},
      {x + y + "a.o\n" + Text_Of(Stamp_Of_Object(1)) + "\n", "a.o is not an object of the project"},
      {Expand("{a}\n{A}\n"), Expand("{a} is not an object of the project")},
      {x + "y.o\n", "archive dependency file libmylib.deps is truncated"},
  };
  for (const Case& c : cases) {
    tree_.Write_File("obj/libmylib.deps", c.Text);
    bool up_to_date = false;
    const std::string trace = Output_Of([&] {
      up_to_date = Makevok::Project_Library_Up_To_Date(library, "libmylib.", "libmylib.deps");
    });
    EXPECT_EQ(up_to_date, c.Reason == "up to date") << c.Text;
    EXPECT_EQ(trace, "   Checking libmylib.\n      -> " + c.Reason + "\n") << c.Text;
  }
}

// The examination reads a text's lines as the driver reads the file's: the same lines, the
// same end, whatever the line ends, a character 26, or a line end across the reader's
// blocks.
TEST_F(Archives, ATextGivesTheLinesThatItsFileGives) {
  const std::string block(Prj::Util::Text_File_Buffer_Length - 1, 'x');
  const std::vector<std::string> texts = {
      "", "a", "a\n", "a\n\n", "\n", "a\r\nb", "a\rb\r", "a\n\rb", "\r\r\n\n", "a\x1a\nb\n",
      "\x1a", block + "\r\nz", block + "\rz", block + "yy\nz\n" + block + block,
  };
  for (const std::string& text : texts) {
    tree_.Write_File("obj/lines", text);
    std::vector<std::string> from_file;
    std::string line;
    {
      Makevok::Open_Dependency_File file("lines");
      ASSERT_TRUE(file.Is_Open());
      while (!file.At_End()) {
        file.Next_Line(line);
        from_file.push_back(line);
      }
    }
    std::vector<std::string> from_text;
    Makevok::Text_Lines lines(text);
    while (!lines.At_End()) {
      lines.Next_Line(line);
      from_text.push_back(line);
    }
    EXPECT_EQ(from_text, from_file) << Replace_All(Replace_All(text.substr(0, 40), "\r", "\\r"), "\n", "\\n");
  }
}

// The examination without a disk: the inputs that a test supplies, asked only as far as the
// steps get.
class Fake_Inputs final : public Makevok::Examination_Inputs {
 public:
  Fake_Inputs(bool Archive, std::optional<std::string> Text) : archive_(Archive), text_(std::move(Text)) {}
  bool Archive_Exists() override {
    asked_ += "archive ";
    return archive_;
  }
  Makevok::Dependency_Lines* Open_Dependency_File() override {
    asked_ += "file ";
    if (!text_) return nullptr;
    lines_.emplace(*text_);
    return &*lines_;
  }
  Types::File_Stamp Object_Stamp(std::size_t Object) override {
    asked_ += "stamp" + std::to_string(Object) + " ";
    return Stamp_Of_Object(static_cast<int>(Object));
  }
  const std::string& Asked() const { return asked_; }

 private:
  bool archive_;
  std::optional<std::string> text_;
  std::optional<Makevok::Text_Lines> lines_;
  std::string asked_;
};

TEST_F(Archives, TheExaminationAsksItsInputsInTheOrderOfItsSteps) {
  using Makevok::Archive_Verdict;
  const Makevok::Examined_Archive examined{"liba.", "liba.deps", " is not an object of any project"};
  const std::string pair0 = "p/x.o\n" + Text_Of(Stamp_Of_Object(0)) + "\n";
  const std::string pair1 = "p/y.o\n" + Text_Of(Stamp_Of_Object(1)) + "\n";
  // As long as a name can be.
  const std::string long_name = "p/" + std::string(Namet::Max_Buffer_Length - 2, 'o');
  struct Case {
    bool Archive;
    std::optional<std::string> Text;
    Archive_Verdict Verdict;
    std::string Reason;
    std::string Asked;
  };
  const std::vector<Case> cases = {
      {false, pair0, Archive_Verdict::NO_ARCHIVE, "archive does not exist", "archive "},
      {true, std::nullopt, Archive_Verdict::NO_DEPENDENCY_FILE,
       "archive dependency file liba.deps does not exist", "archive file "},
      {true, pair1 + pair0, Archive_Verdict::UP_TO_DATE, "up to date",
       "archive file stamp1 stamp0 "},
      {true, pair1, Archive_Verdict::UNNAMED_OBJECT, "p/x.o is not in the archive dependency file",
       "archive file stamp1 "},
      {true, "p/z.o\n", Archive_Verdict::UNKNOWN_OBJECT, "p/z.o is not an object of any project",
       "archive file "},
      {true, "p/x.o\n", Archive_Verdict::TRUNCATED, "archive dependency file liba.deps is truncated",
       "archive file "},
      {true, "p/x.o\n2026\n", Archive_Verdict::BAD_STAMP,
       "archive dependency file liba.deps is incorrectly formatted (time stamp)", "archive file "},
      {true, pair0 + "p/y.o\n" + Text_Of(Stamp_Of_Object(9)) + "\n", Archive_Verdict::WRONG_STAMP,
       "time stamp of p/y.o is incorrect in the archive dependency file",
       "archive file stamp0 stamp1 "},
      // A line longer than a name names nothing, even when the names buffer would cut it to
      // an object's name.
      {true, long_name + "o\n" + Text_Of(Stamp_Of_Object(2)), Archive_Verdict::UNKNOWN_OBJECT,
       long_name + "o is not an object of any project", "archive file "},
  };
  for (const Case& c : cases) {
    std::vector<Makevok::Examined_Object> objects = {{Namet::Intern("p/x.o"), true},
                                                     {Namet::Intern("p/y.o"), true},
                                                     {Namet::Intern(long_name), false}};
    Fake_Inputs inputs(c.Archive, c.Text);
    const Makevok::Archive_Examination result = Makevok::Examine_Archive(examined, objects, inputs);
    const std::string shown = c.Text ? c.Text->substr(0, 40) : "(no file)";
    EXPECT_EQ(result.Verdict, c.Verdict) << shown;
    ASSERT_EQ(result.Trace.size(), 2u) << shown;
    EXPECT_EQ(result.Trace[0], "   Checking liba.") << shown;
    EXPECT_EQ(result.Trace[1], "      -> " + c.Reason) << shown;
    EXPECT_EQ(inputs.Asked(), c.Asked) << shown;
  }
}

// Whole rebuilds of the global archive of a root project "hello" whose objects lie in the
// tree's obj folder, with scripts named ar and ranlib first on PATH that log their
// arguments and hand them to the machine's tools, or fail as a case asks.
class Rebuild : public Archives {
 protected:
  void SetUp() override {
    Archives::SetUp();
    real_ar_ = Host::Locate_Executable("ar").value_or("ar");
    real_ranlib_ = Host::Locate_Executable("ranlib").value_or("ranlib");
    bool found = false;
    saved_path_ = Host::Get_Env("PATH", found);
    bin_ = tree_.Make_Dir("bin");
    Host::Set_Env("PATH", bin_);
    Makevok::Archive_Builder_Path.reset();
    Makevok::Archive_Indexer_Path.reset();
    Options::Continue_On_Error = true;
  }
  void TearDown() override {
    Host::Set_Env("PATH", saved_path_);
    Archives::TearDown();
  }

  // A tool script Name that logs its arguments as one line, then fails when its first
  // argument is Fail_On ("*" for always), else runs Real.
  void Tool(const std::string& Name, const std::string& Real, const std::string& Fail_On = "") {
    std::string script = "#!/bin/sh\necho \"$@\" >> " + tree_.Path(Name + ".log") + "\n";
    if (Fail_On == "*") script += "exit 1\n";
    if (!Fail_On.empty() && Fail_On != "*") script += "[ \"$1\" = " + Fail_On + " ] && exit 1\n";
    script += "exec " + Real + " \"$@\"\n";
    const std::string path = tree_.Write_File("bin/" + Name, script);
    std::filesystem::permissions(path, std::filesystem::perms::owner_all);
    // Found where the run would find it: the tree's bin is all of PATH.
    if (Name == "ar") Makevok::Archive_Builder_Path = path;
    if (Name == "ranlib") Makevok::Archive_Indexer_Path = path;
  }
  void Tools() {
    Tool("ar", real_ar_);
    Tool("ranlib", real_ranlib_);
  }
  std::vector<std::string> Log(const std::string& Name) const {
    std::vector<std::string> lines;
    std::string text = Read_Whole_File(tree_.Path(Name + ".log"));
    for (std::size_t start = 0; start < text.size();) {
      const std::size_t end = text.find('\n', start);
      lines.push_back(text.substr(start, end - start));
      start = end + 1;
    }
    return lines;
  }

  // The root project hello with Count objects o1.o .. written in Directory (relative to
  // the tree) and recorded below Recorded_Directory (the store's folded form).
  void Root(int Count, const std::string& Directory = "obj", std::string Recorded = "") {
    if (Recorded.empty()) Recorded = tree_.Path(Directory);
    std::vector<std::string> objects;
    for (int k = 1; k <= Count; ++k) {
      objects.push_back("o" + std::to_string(k) + ".o");
      tree_.Write_File(Directory + "/" + objects.back(), "object " + std::to_string(k));
    }
    Makevok::Top_Project = Add_Project("hello", objects, Recorded);
  }
  std::string Object(int K) const { return obj_ + "/o" + std::to_string(K) + ".o"; }
  std::string Pairs(int From, int To) const {
    std::string text;
    for (int k = From; k <= To; ++k) text += Object(k) + "\n" + Text_Of(Stamp_Of_Object(k)) + "\n";
    return text;
  }
  std::string Objects(int From, int To) const {
    std::string text;
    for (int k = From; k <= To; ++k) text += " " + Object(k);
    return text;
  }
  static std::string Make() {
    return Output_Of([] { Makevok::Make_Global_Archive(); });
  }

  std::string real_ar_;
  std::string real_ranlib_;
  std::string saved_path_;
  std::string bin_;
};

TEST_F(Rebuild, TheArchiveIsBuiltThenUpToDateThenBuiltAgainWhenStale) {
  Tools();
  Root(3);
  EXPECT_EQ(Make(), "ar cr libhello.\nranlib libhello.\n");
  EXPECT_EQ(Log("ar"), std::vector<std::string>{"cr libhello." + Objects(1, 3)});
  EXPECT_EQ(Log("ranlib"), std::vector<std::string>{"libhello."});
  EXPECT_EQ(Read_Whole_File(obj_ + "/libhello.deps"), Pairs(1, 3));
  EXPECT_TRUE(Makevok::Relink_Needed);
  EXPECT_TRUE(Makevok::Global_Archive_Exists);

  Makevok::Relink_Needed = false;
  Makevok::Global_Archive_Exists = false;
  Options::Verbose_Flag = true;
  EXPECT_EQ(Make(), "   Checking libhello.\n      -> up to date\n");
  EXPECT_EQ(Log("ar").size(), 1u);
  EXPECT_FALSE(Makevok::Relink_Needed);
  EXPECT_TRUE(Makevok::Global_Archive_Exists);

  // A compile of the run gives o2.o a new stamp and marks the archive stale.
  Store().Foreign_Source_Table[2].Object_Stamp = Types::Compose_Stamp(2026, 6, 15, 13, 0, 0);
  Makevok::Global_Archive_Stale = true;
  Options::Verbose_Flag = false;
  EXPECT_EQ(Make(), "ar cr libhello.\nranlib libhello.\n");
  EXPECT_EQ(Log("ar").size(), 2u);
  EXPECT_EQ(Read_Whole_File(obj_ + "/libhello.deps"),
            Pairs(1, 1) + Object(2) + "\n20260615130000\n" + Pairs(3, 3));
}

TEST_F(Rebuild, UnderVerboseTheEchoShowsTheToolsPathsAndTheObjects) {
  Tools();
  Root(2);
  Options::Verbose_Flag = true;
  EXPECT_EQ(Make(), "   Checking libhello.\n      -> archive does not exist\n" + bin_ +
                        "/ar cr libhello." + Objects(1, 2) + "\n" + bin_ + "/ranlib libhello.\n");
}

TEST_F(Rebuild, ManyObjectsTakeSeveralRunsOfTheBuilderAndOneOfTheIndexer) {
  Tools();
  Root(120);
  EXPECT_EQ(Make(), "ar cr libhello.\nar r libhello.\nar r libhello.\nranlib libhello.\n");
  EXPECT_EQ(Log("ar"), (std::vector<std::string>{"cr libhello." + Objects(1, 50),
                                                 "r libhello." + Objects(51, 100),
                                                 "r libhello." + Objects(101, 120)}));
  EXPECT_EQ(Log("ranlib").size(), 1u);
  EXPECT_EQ(Read_Whole_File(obj_ + "/libhello.deps"), Pairs(1, 120));
}

// A failing tool leaves no archive dependency file, neither the old one nor a new one, so
// that the next run builds the archive again; under "-k" the error is counted.
TEST_F(Rebuild, AFailingToolLeavesNoDependencyFile) {
  struct Case {
    const char* Name;
    const char* Fail_Builder_On;
    const char* Fail_Indexer_On;
    const char* Error;
  };
  const Case cases[] = {
      {"builder", "*", "", "building archive for project \"hello\" failed"},
      {"second builder run", "r", "", "building archive for project \"hello\" failed"},
      {"indexer", "", "*", "running ranlib for project \"hello\" failed"},
  };
  Root(60);
  for (const Case& c : cases) {
    Tool("ar", real_ar_, c.Fail_Builder_On);
    Tool("ranlib", real_ranlib_, c.Fail_Indexer_On);
    tree_.Write_File("obj/libhello.deps", Pairs(1, 60));  // as a successful run left it
    Makevok::Error_Count = 0;
    Makevok::Global_Archive_Stale = true;
    EXPECT_NE(Make().find("*** ERROR: " + std::string(c.Error) + "\n"), std::string::npos)
        << c.Name;
    EXPECT_EQ(Makevok::Error_Count, 1) << c.Name;
    EXPECT_EQ(Entries_Of(obj_), std::vector<std::string>{}) << c.Name;
    EXPECT_TRUE(Makevok::Global_Archive_Exists) << c.Name;
  }
}

TEST_F(Rebuild, WithoutAnIndexerTheArchiveIsUsedUnindexed) {
  Tool("ar", real_ar_);
  Root(2);
  EXPECT_EQ(Make(), "ar cr libhello.\n");
  EXPECT_EQ(Read_Whole_File(obj_ + "/libhello.deps"), Pairs(1, 2));
}

// The dependency file cannot be put in place (a directory holds its name): the archive is
// built, no scratch file is left, and the next run builds again.
TEST_F(Rebuild, ADependencyFileThatCannotBeWrittenLeavesNothingBehind) {
  Tools();
  Root(2);
  tree_.Make_Dir("obj/libhello.deps/inside");
  EXPECT_EQ(Make(), "ar cr libhello.\nranlib libhello.\n");
  EXPECT_EQ(Makevok::Error_Count, 0);
  EXPECT_TRUE(std::filesystem::is_regular_file(obj_ + "/libhello."));
  EXPECT_TRUE(std::filesystem::is_directory(obj_ + "/libhello.deps"));
  EXPECT_EQ(Entries_Of(obj_), std::vector<std::string>{"libhello.deps"});
  EXPECT_EQ(Make(), "ar cr libhello.\nranlib libhello.\n");
}

// The store keeps paths folded; the disk spells them otherwise. The tools get the disk's
// spelling, the dependency file the store's.
TEST_F(Rebuild, ToolsGetPathsAsTheDiskSpellsThem) {
  Tools();
  const std::string recorded = tree_.Path("mixed/obj");
  Root(2, "Mixed/Obj", recorded);
  std::filesystem::rename(tree_.Path("Mixed/Obj/o2.o"), tree_.Path("Mixed/Obj/O2.O"));
  EXPECT_EQ(Make(), "ar cr libhello.\nranlib libhello.\n");
  EXPECT_EQ(Log("ar"), std::vector<std::string>{"cr libhello. " + tree_.Path("Mixed/Obj/o1.o") +
                                                " " + tree_.Path("Mixed/Obj/O2.O")});
  EXPECT_EQ(Read_Whole_File(tree_.Path("Mixed/Obj/libhello.deps")),
            recorded + "/o1.o\n" + Text_Of(Stamp_Of_Object(1)) + "\n" + recorded + "/o2.o\n" +
                Text_Of(Stamp_Of_Object(2)) + "\n");
}

TEST_F(Rebuild, AnObjectThatAnExtensionReplacesStaysOut) {
  Tools();
  Root(3);
  const Prj::Project_Ref ext = Add_Project("ext", {"o2.o"}, tree_.Path("ext"));
  tree_.Write_File("ext/o2.o", "replacement");
  Extend(ext, Makevok::Top_Project);
  EXPECT_EQ(Make(), "ar cr libhello.\nranlib libhello.\n");
  const std::string ext_object = tree_.Path("ext/o2.o");
  EXPECT_EQ(Log("ar"), std::vector<std::string>{"cr libhello. " + Object(1) + " " + Object(3) +
                                                " " + ext_object});
  EXPECT_EQ(Read_Whole_File(obj_ + "/libhello.deps"),
            Pairs(1, 1) + Pairs(3, 3) + ext_object + "\n" + Text_Of(Stamp_Of_Object(4)) + "\n");
}

// No object at all: the old archive and its dependency file go, and no tool runs.
TEST_F(Rebuild, WithoutObjectsNoArchiveIsMade) {
  Tools();
  Root(0);
  tree_.Write_File("obj/libhello.", "old archive");
  tree_.Write_File("obj/libhello.deps", "");
  Makevok::Global_Archive_Stale = true;
  Makevok::Global_Archive_Exists = true;
  EXPECT_EQ(Make(), "");
  EXPECT_FALSE(std::filesystem::exists(obj_ + "/libhello."));
  EXPECT_FALSE(std::filesystem::exists(obj_ + "/libhello.deps"));
  EXPECT_FALSE(Makevok::Global_Archive_Exists);
  EXPECT_FALSE(Makevok::Relink_Needed);
  EXPECT_TRUE(Log("ar").empty());
}

// A library project mylib of two objects in the current directory, its library in lib/.
// Its library is built through the library support, which wants the compiler driver on
// PATH as well.
class Library : public Rebuild {
 protected:
  void SetUp() override {
    Rebuild::SetUp();
    Tools();
    Tool("kcc", "true");
    tree_.Write_File("obj/x.o", "x");
    tree_.Write_File("obj/y.o", "y");
    tree_.Make_Dir("lib");
    library_ = Add_Project("mylib", {"x.o", "y.o"}, obj_);
    Prj::Project_Record& record = Store().Project_Table[library_];
    record.Library = true;
    record.Library_Name = Namet::Intern("mylib");
    record.Library_Dir = Namet::Intern(tree_.Path("lib"));
  }
  std::string Pairs() const {
    return "x.o\n" + Text_Of(Stamp_Of_Object(1)) + "\ny.o\n" + Text_Of(Stamp_Of_Object(2)) + "\n";
  }
  std::string Make(bool Force) const {
    return Output_Of([&] { Makevok::Make_Project_Library(library_, Force); });
  }

  Prj::Project_Ref library_ = Prj::No_Project;
};

TEST_F(Library, AStaticLibraryIsBuiltWithItsMarkerAndDependencyFileThenUpToDate) {
  Options::Verbose_Flag = true;
  const std::string first = Make(false);
  EXPECT_NE(first.find("   Checking libmylib.\n      -> archive does not exist\n"),
            std::string::npos)
      << first;
  EXPECT_NE(first.find("building a library...\n   make mylib\n"), std::string::npos) << first;
  EXPECT_EQ(Log("ar"), std::vector<std::string>{"cr " + tree_.Path("lib/libmylib") + " x.o y.o"});
  EXPECT_TRUE(std::filesystem::is_regular_file(tree_.Path("lib/libmylib")));
  EXPECT_EQ(Read_Whole_File(obj_ + "/libmylib."), "");
  EXPECT_EQ(Read_Whole_File(obj_ + "/libmylib.deps"), Pairs());
  EXPECT_TRUE(Makevok::Relink_Needed);

  Makevok::Relink_Needed = false;
  EXPECT_EQ(Make(false), "   Checking libmylib.\n      -> up to date\n");
  EXPECT_FALSE(Makevok::Relink_Needed);
  EXPECT_EQ(Log("ar").size(), 1u);

  // Forced: built again without a look at the dependency file.
  const std::string forced = Make(true);
  EXPECT_EQ(forced.find("Checking"), std::string::npos) << forced;
  EXPECT_EQ(Log("ar").size(), 2u);
  EXPECT_TRUE(Makevok::Relink_Needed);
}

// A shared library is the target's business (nothing here); the marker and the dependency
// file are written all the same, and the library gets its own declared options only.
TEST_F(Library, ASharedLibraryGathersItsOwnOptions) {
  Prj::Project_Record& record = Store().Project_Table[library_];
  record.Library_Kind = Prj::Library_Build_Kind::DYNAMIC;
  std::vector<Prj::String_Item_Ref> items;
  for (const char* option : {"-la", "", "-lb"}) {
    Prj::String_Item item;
    item.Value = Namet::Intern(option);
    Store().String_Item_Table.Append(item);
    items.push_back(Store().String_Item_Table.Last());
  }
  Store().String_Item_Table[items[0]].Next = items[1];
  Store().String_Item_Table[items[1]].Next = items[2];
  Prj::Variable_Entry attribute;
  attribute.Name = Snames::Name_Library_Options;
  attribute.Value.Kind = Prj::Value_Kind::LIST;
  attribute.Value.Values = items[0];
  Store().Variable_Table.Append(attribute);
  Store().Project_Table[library_].Decl.Attributes = Store().Variable_Table.Last();
  Makevok::Library_Opts.Push(Namet::Intern("-lfrom_another_library"));

  Make(false);
  EXPECT_TRUE(Log("ar").empty());
  EXPECT_EQ(Read_Whole_File(obj_ + "/libmylib."), "");
  EXPECT_EQ(Read_Whole_File(obj_ + "/libmylib.deps"), Pairs());
  std::vector<std::string> options;
  for (std::int32_t k = 1; k <= Makevok::Library_Opts.Last_Index(); ++k) {
    options.push_back(Namet::Text_Of(Makevok::Library_Opts[k]));
  }
  EXPECT_EQ(options, (std::vector<std::string>{"-la", "-lb"}));
}

}  // namespace
