// The reading of a dependency file's rule from a text: the names one by one as the
// compiler escapes them, how a rule ends, and the order in which the judgement meets a
// failing name and a later line.
#include "driver/makevok.hpp"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace {

using Makevok::Dependency_Rule_Reader;
using Makevok::Rule_Verdict;
using Step = Dependency_Rule_Reader::Step;

// Every answer of a reader over Text for Object, as "name" texts for the names and the
// final step's word, read until the rule ends (and once more, which must repeat the end).
std::vector<std::string> Steps_Of(std::string_view Text, std::string_view Object) {
  Makevok::Text_Lines lines(Text);
  Dependency_Rule_Reader reader(lines, Object);
  std::vector<std::string> steps;
  std::string_view name;
  for (;;) {
    const Step step = reader.Next(name);
    if (step == Step::NAME) {
      steps.emplace_back(name);
      continue;
    }
    steps.push_back(step == Step::END ? "<end>" : step == Step::EMPTY ? "<empty>" : "<wrong>");
    std::string_view again = "unchanged";
    EXPECT_EQ(reader.Next(again), step) << Text;
    EXPECT_EQ(again, "");
    return steps;
  }
}

TEST(Dependency_Rule, Table_Of_Rules) {
  struct Case {
    std::string_view Text;
    std::string_view Object;
    std::vector<std::string> Steps;
  };
  const std::vector<Case> cases = {
      {"a.o: /p/a.c /p/h.h\n", "a.o", {"/p/a.c", "/p/h.h", "<end>"}},
      // The escapes of the compiler; any other backslash and a lone '$' are themselves.
      {"a.o: /my\\ proj/a.c /inc\\ \\#1/h.h /cost$$/g.h\n", "a.o",
       {"/my proj/a.c", "/inc #1/h.h", "/cost$/g.h", "<end>"}},
      {"a.o: /x\\y.h /$a.h $$$ a\\\\ b\n", "a.o", {"/x\\y.h", "/$a.h", "$$", "a\\ b", "<end>"}},
      {"a.o: /q\\\t/h.h /tab\th.h\n", "a.o", {"/q\\\t/h.h", "/tab\th.h", "<end>"}},
      // An escaped blank ends no name; before a continuation the compiler writes a blank
      // of its own, without which the backslash is part of the name.
      {"a.o: /sp\\  \\\n /x.h\n", "a.o", {"/sp ", "/x.h", "<end>"}},
      {"a.o: /sp\\ \\\n /x.h\n", "a.o", {"/sp \\", "<end>"}},
      {"a.o: /a.c \\\r\n/b.h \\\r/c.h", "a.o", {"/a.c", "/b.h", "/c.h", "<end>"}},
      {"# made by a compiler\n\n#\na.o:    /a.c     /b.h", "a.o", {"/a.c", "/b.h", "<end>"}},
      // The object as written, or as a compiler escapes the name it derives.
      {"my\\ file.o: /my\\ file.c\n", "my file.o", {"/my file.c", "<end>"}},
      {"my file.o: /my\\ file.c\n", "my file.o", {"/my file.c", "<end>"}},
      {"a$$b.o: /a.c\n", "a$$b.o", {"/a.c", "<end>"}},
      {"a$$b.o: /a.c\n", "a$b.o", {"/a.c", "<end>"}},
      {"", "a.o", {"<empty>"}},
      {"# only\n\n# comments\n", "a.o", {"<empty>"}},
      {"a.o /a.c\n", "a.o", {"<wrong>"}},
      {"b.o: /a.c\n", "a.o", {"<wrong>"}},
      {"my\\ file.o: /a.c\n", "my\\ file", {"<wrong>"}},
      {"a.o: \n", "a.o", {"<wrong>"}},
      {"a.o: /a.c \n", "a.o", {"/a.c", "<wrong>"}},
      {"a.o: /a.c x\n", "a.o", {"/a.c", "<wrong>"}},
      {"a.o: /a.c \\", "a.o", {"/a.c", "<wrong>"}},
      {"a.o: /a.c \\\n\n/b.h\n", "a.o", {"/a.c", "<wrong>"}},
      {"a.o: /a.c\\\n/b.h\n", "a.o", {"/a.c\\", "<end>"}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Steps_Of(c.Text, c.Object), c.Steps) << c.Text;
  }
}

TEST(Dependency_Rule, Unescaped_Names) {
  EXPECT_EQ(Makevok::Unescaped_Dependency_Name("/a\\ b/\\#c/$$d/\\e/$f\\"), "/a b/#c/$d/\\e/$f\\");
  EXPECT_EQ(Makevok::Unescaped_Dependency_Name("$$$"), "$$");
}

TEST(Dependency_Rule, Text_Lines_End_As_A_Text_File_Ends_Them) {
  Makevok::Text_Lines lines("a\r\nb\rc\n\nd");
  std::vector<std::string> got;
  for (std::string line; lines.Next_Line(line);) got.push_back(line);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b", "c", "", "d"}));
  Makevok::Text_Lines ended("x\n");
  std::string line;
  EXPECT_TRUE(ended.Next_Line(line));
  EXPECT_FALSE(ended.Next_Line(line));
  EXPECT_EQ(line, "");
  // The target's text mode reads nothing after a character 26.
  const std::string cut("a\nb\x1a c\n\0d\n", 10);
  Makevok::Text_Lines text_end(cut);
  got.clear();
  for (std::string l; text_end.Next_Line(l);) got.push_back(l);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "b"}));
}

// The lines of a text, counting the reads.
class Counted_Lines final : public Makevok::Dependency_Lines {
 public:
  explicit Counted_Lines(std::string_view Text) : lines_(Text) {}
  bool At_End() const override { return lines_.At_End(); }
  bool Next_Line(std::string& Line) override {
    ++Lines_Read;
    return lines_.Next_Line(Line);
  }
  int Lines_Read = 0;

 private:
  Makevok::Text_Lines lines_;
};

// A failing name decides before the next line is read, however that line is written; the
// source must be among the names that passed.
TEST(Dependency_Rule, Judgement_Stops_At_The_First_Failing_Name) {
  struct Case {
    std::string_view Text;
    Rule_Verdict Verdict;
    std::vector<std::string> Checked;
    int Lines_Read;  // calls of the line source
  };
  const std::vector<Case> cases = {
      {"a.o: /a.c /h.h\n", Rule_Verdict::UP_TO_DATE, {"/a.c", "/h.h"}, 1},
      {"a.o: /h.h \\\n /a.c\n", Rule_Verdict::UP_TO_DATE, {"/h.h", "/a.c"}, 2},
      {"a.o: /a.c /gone.h \\\n\n", Rule_Verdict::NAME_FAILED, {"/a.c", "/gone.h"}, 1},
      {"a.o: /gone.h /a.c\n", Rule_Verdict::NAME_FAILED, {"/gone.h"}, 1},
      {"a.o: /a.c \\\n\n", Rule_Verdict::WRONG_FORMAT, {"/a.c"}, 2},
      {"a.o: /h.h\n", Rule_Verdict::SOURCE_NOT_LISTED, {"/h.h"}, 1},
      {"\n# x\n", Rule_Verdict::EMPTY, {}, 3},
  };
  for (const Case& c : cases) {
    Counted_Lines lines(c.Text);
    Dependency_Rule_Reader reader(lines, "a.o");
    std::vector<std::string> checked;
    const Rule_Verdict verdict = Makevok::Judge_Dependency_Rule(reader, [&](std::string_view Name) {
      checked.emplace_back(Name);
      return Makevok::Name_Check{Name != "/gone.h", Name == "/a.c"};
    });
    EXPECT_EQ(verdict, c.Verdict) << c.Text;
    EXPECT_EQ(checked, c.Checked) << c.Text;
    EXPECT_EQ(lines.Lines_Read, c.Lines_Read) << c.Text;  // a read at the end counts too
  }
}

}  // namespace
