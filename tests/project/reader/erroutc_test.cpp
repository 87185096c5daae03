/*
 * Checks how raw message texts are classified, rendered, stored, compared and printed. The plain
 * tests call Erroutc directly and read the outcome from its globals or its single text buffer. The
 * Insertions tests mostly go through Errutil::Post_Message, which takes its names, numbers and
 * location from Err_Vars, so these must be set before the call. What was stored is then read
 * through Live_Texts, the totals and the Errors table, whose entries count from 1 in posting
 * order. Equal messages both stay stored and counted until Report runs.
 */
#include "project/reader/erroutc.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/debug_switches.hpp"
#include "message_fixture.hpp"

namespace {

using Message_Test_Support::Descriptor_Capture;
using Message_Test_Support::Message_Test;

// ---- Classification ----

struct Classification_Case {
  const char* text;
  // Input, not an expectation: the value given to Conditional_Warning, which decides whether a '<'
  // in the text makes a warning.
  bool conditional;
  bool warning;
  bool style;
  // Not simply the opposite of the other two: "less| serious" is neither warning nor style, yet
  // the '|' makes it not serious.
  bool serious;
};

// Covers marks at any place in the text, the "(style)" prefix, which needs at least one character
// after it, and the apostrophe, which takes the meaning from the mark that follows. When '?' and
// '<' both occur, '<' decides: "?<conditional decides" is an error while the condition is false.
TEST(Classify, KindOfMessageFromItsRawText) {
  const std::vector<Classification_Case> cases = {
      {"missing ;", false, false, false, true},
      {"?unknown attribute", false, true, false, false},
      {"attribute % is unknown?", false, true, false, false},
      {"(style) bad casing", false, false, true, false},
      {"(style)", false, false, false, true},  // exactly seven characters: an error
      {"(style)x", false, false, true, false},
      {"it'?s an error", false, false, false, true},
      {"'|not serious", false, false, false, true},
      {"less| serious", false, false, false, false},
      {"<maybe", true, true, false, false},
      {"<maybe", false, false, false, true},
      {"?<conditional decides", false, false, false, true},
      {"?<conditional decides", true, true, false, false},
  };
  for (const auto& c : cases) {
    // Set for every case, since the classification reads this global and a value left by the case
    // before would change the outcome of a '<' text.
    Err_Vars::Conditional_Warning = c.conditional;
    Erroutc::Classify_Message(c.text);
    EXPECT_EQ(Erroutc::Is_Warning, c.warning) << c.text;
    EXPECT_EQ(Erroutc::Is_Style, c.style) << c.text;
    EXPECT_EQ(Erroutc::Is_Serious, c.serious) << c.text;
  }
}

// A leading backslash leaves the three result flags as the previous call set them. Even a '?' in
// the continuation is ignored: "\?more of it" after an error stays a serious error. The calls
// therefore depend on their order.
TEST(Classify, ContinuationKeepsTheKindOfWhatItContinues) {
  Erroutc::Classify_Message("?a warning");
  Erroutc::Classify_Message("\\more of it");
  EXPECT_TRUE(Erroutc::Is_Warning);
  EXPECT_FALSE(Erroutc::Is_Serious);
  Erroutc::Classify_Message("an error");
  Erroutc::Classify_Message("\\?more of it");
  EXPECT_FALSE(Erroutc::Is_Warning);
  EXPECT_TRUE(Erroutc::Is_Serious);
}

// ---- Text buffer ----

TEST(Text_Buffer, SpacesBeforeInsertions) {
  // The two expectations differ for one input only. After a double quote a name gets no blank,
  // while a value does. An empty buffer, a trailing blank or an open parenthesis takes no blank in
  // either case, and manual quote mode turns the blank off altogether.
  struct Space_Case {
    const char* before;
    bool manual;
    const char* after_name;
    const char* after_value;
  };
  const std::vector<Space_Case> cases = {
      {"", false, "", ""},
      {"x", false, "x ", "x "},
      {"x ", false, "x ", "x "},
      {"(", false, "(", "("},
      {"\"", false, "\"", "\" "},
      {"x", true, "x", "x"},
  };
  for (const auto& c : cases) {
    Erroutc::Manual_Quote_Mode = c.manual;
    Erroutc::Clear_Message_Text();
    Erroutc::Text_Append_String(c.before);
    Erroutc::Space_Before_Name();
    EXPECT_EQ(Erroutc::Message_Text(), c.after_name) << '[' << c.before << ']';
    // The buffer is filled afresh because Space_Before_Name may have added a blank, which would
    // hide whether Space_Before_Value adds one.
    Erroutc::Clear_Message_Text();
    Erroutc::Text_Append_String(c.before);
    Erroutc::Space_Before_Value();
    EXPECT_EQ(Erroutc::Message_Text(), c.after_value) << '[' << c.before << ']';
  }
  // The quote mode is a global that outlives the test, and the last case left it true.
  Erroutc::Manual_Quote_Mode = false;
}

TEST(Text_Buffer, DropsCharactersBeyondTheLimit) {
  Erroutc::Clear_Message_Text();
  // Leaves room for exactly one more character, so of "bcd" only the 'b' is stored. The excess is
  // dropped silently and the length stops at the limit.
  Erroutc::Text_Append_String(std::string(Erroutc::Max_Message_Length - 1, 'a'));
  Erroutc::Text_Append_String("bcd");
  EXPECT_EQ(Erroutc::Message_Length(), Erroutc::Max_Message_Length);
  EXPECT_EQ(Erroutc::Message_Text().back(), 'b');
  Erroutc::Clear_Message_Text();
  // Zero must still give one digit, and 2147483647 is the largest 32-bit signed value, so both
  // ends of the non-negative range are covered.
  Erroutc::Text_Append_Int(0);
  Erroutc::Text_Append_Char(' ');
  Erroutc::Text_Append_Int(2147483647);
  EXPECT_EQ(Erroutc::Message_Text(), "0 2147483647");
}

// The word only counts as trailing when a blank stands before it, so a buffer that consists of
// nothing but the word does not match. Remove_Trailing takes that blank away too: "value is
// instance" becomes "value is", without a blank at the end.
TEST(Text_Buffer, TrailingWordTestAndRemoval) {
  Erroutc::Clear_Message_Text();
  Erroutc::Text_Append_String("value is instance");
  EXPECT_TRUE(Erroutc::Text_Ends_With("instance"));
  EXPECT_FALSE(Erroutc::Text_Ends_With("is instance!"));
  EXPECT_FALSE(Erroutc::Text_Ends_With("value is instance"));  // no blank before it
  Erroutc::Remove_Trailing("instance");
  EXPECT_EQ(Erroutc::Message_Text(), "value is");
}

// ---- The insertion language, through posting ----

class Insertions : public Message_Test {
 protected:
  // Posts Text at the start of a one-line file and gives the stored text.
  std::string Render(const std::string& Text) {
    // With the store emptied, the front of the live texts can only be the message posted next, and
    // no earlier message on the line can cause it to be dropped.
    Errutil::Clear_Messages();
    Errutil::Post_Message(Text, Sinput::First_Position_Of(file_));
    const auto texts = Live_Texts();
    // A text that was not stored gives a visible marker instead of a call of front() on an empty
    // vector.
    return texts.empty() ? std::string("<dropped>") : texts.front();
  }

  void SetUp() override {
    Message_Test::SetUp();
    // Being the first file loaded, it gets index 1 and starts at position 0; the dump test below
    // relies on these numbers.
    file_ = Load("a.vok", "project a is end a;\n");
  }

  Sinput::Source_Index file_ = Sinput::No_Source;
};

struct Render_Case {
  const char* text;
  // At most three names are used in a case, one for each slot that Set_Pending_Names can fill.
  std::vector<const char*> names;  // the pending names, first slot first
  const char* expected;
};

// Each case gives a raw text, the names waiting for it and the stored result. For "% and % and %"
// with a_b, c.d and e-f, every '%' takes the first slot and shifts the rest, which gives "A_B",
// "C.D" and "E-F" in turn. A name that already carries quotes gets no second pair, and between
// backquotes the insertion adds none of its own.
TEST_F(Insertions, RenderEachInsertionCharacter) {
  const std::vector<Render_Case> cases = {
      // '%': mixed case between quotes, slots consumed in order
      {"project % not found", {"my_lib"}, "project \"My_Lib\" not found"},
      {"% and % and %", {"a_b", "c.d", "e-f"}, "\"A_B\" and \"C.D\" and \"E-F\""},
      {"%", {"unit_name%b"}, "\"Unit_Name\""},
      {"%", {"unit_name%s"}, "\"Unit_Name\""},
      {"%", {"nameB"}, "\"Name\""},
      {"%", {"Y"}, "\"Y\""},  // a one-character name keeps its capital
      {"file %", {"\"x.c\""}, "file \"x.c\""},
      {"op %", {"'a'"}, "op 'a'"},
      {"call %", {"f(x)"}, "call f(x)"},
      {"(%)", {"abc"}, "(\"Abc\")"},
      // '{': as stored
      {"duplicate project name {", {"My_LIB"}, "duplicate project name \"My_LIB\""},
      {"{ and {", {"a", "B"}, "\"a\" and \"B\""},
      {"\"{", {"x"}, "\" \"x\""},
      // '*': reserved-word casing, no shift
      {"* then %", {"Project"}, "\"project\" then \"Project\""},
      // words of capitals
      {"END expected", {}, "\"end\" expected"},
      {"missing IS", {}, "missing \"is\""},
      {"A single capital", {}, "A single capital"},
      {"use WITH clause", {}, "use \"with\" clause"},
      {"aCASEb", {}, "a \"case\"b"},
      // classification characters leave nothing
      {"?warning text", {}, "warning text"},
      {"<cond|itional!", {}, "conditional"},
      {"a$b}c&d", {}, "abcd"},
      // apostrophe: the next character as it is
      {"it''s", {}, "it's"},
      {"'?x'%'{'*'#", {}, "?x%{*#"},
      {"abc'", {}, "abc"},
      {"'E'N'D", {}, "END"},
      // manual quotes
      {"value `%.x` bad", {"foo"}, "value \"Foo.x\" bad"},
      {"`{`", {"Ab"}, "\"Ab\""},
  };
  for (const auto& c : cases) {
    // Rendering shifts the slots, so they are cleared and filled again for each case; otherwise a
    // case with fewer names could pick up one from the case before.
    Err_Vars::Set_Pending_Names(Namet::Null_Name_Ref);
    for (std::size_t i = 0; i < c.names.size(); ++i) {
      Err_Vars::Pending_Names[i] = Namet::Intern(c.names[i]);
    }
    EXPECT_EQ(Render(c.text), c.expected) << c.text;
  }
}

TEST_F(Insertions, NoNameAndTheErroneousName) {
  // The erroneous names in the later slots show that '%' looks at the first slot alone. A null
  // name there inserts nothing, not even quotes, and the blanks on both sides of the '%' remain.
  Err_Vars::Set_Pending_Names(Namet::Null_Name_Ref, Namet::Erroneous_Name_Ref,
                              Namet::Erroneous_Name_Ref);
  EXPECT_EQ(Render("bad % here"), "bad  here");
  Err_Vars::Set_Pending_Names(Namet::Erroneous_Name_Ref);
  EXPECT_EQ(Render("bad % here"), "bad <error> here");
  Err_Vars::Set_Pending_Names(Namet::Erroneous_Name_Ref);
  EXPECT_EQ(Render("bad {"), "bad <error>");
  Err_Vars::Set_Pending_Names(Namet::Erroneous_Name_Ref);
  EXPECT_EQ(Render("bad *"), "bad <error>");
}

// Starting from a, b, c, the slots become b, c, c and then c, c, c. The last slot is copied, not
// emptied, so a fourth '%' repeats "C" and the first slot ends as c.
TEST_F(Insertions, SlotsShiftAndTheLastOneStays) {
  Err_Vars::Set_Pending_Names(Namet::Intern("a"), Namet::Intern("b"), Namet::Intern("c"));
  EXPECT_EQ(Render("% % % %"), "\"A\" \"B\" \"C\" \"C\"");
  EXPECT_EQ(Err_Vars::Pending_Names[0], Namet::Intern("c"));
}

TEST_F(Insertions, Numbers) {
  // Each '^' takes the next number. 42 is printed in decimal, while 65536 is printed in base 16,
  // with an underscore after the first four digits of 10000.
  Err_Vars::Pending_Numbers = {Uintp::Of_Integer(42), Uintp::Of_Integer(65536)};
  EXPECT_EQ(Render("got ^ and ^"), "got 42 and 16#1000_0#");
}

TEST_F(Insertions, ContinuationAndUnconditionalMarks) {
  Errutil::Post_Message("first", Sinput::First_Position_Of(file_));
  Errutil::Post_Message("\\then", Sinput::First_Position_Of(file_));
  // Stands later on the same line as an error, so without the '!' the same-line rule would drop it
  // and the table would hold two entries.
  Errutil::Post_Message("!again", Sinput::First_Position_Of(file_) + 3);
  ASSERT_EQ(Erroutc::Message_Count(), 3);
  EXPECT_FALSE(Erroutc::Errors[1].Msg_Cont);
  EXPECT_TRUE(Erroutc::Errors[2].Msg_Cont);
  EXPECT_TRUE(Erroutc::Errors[3].Uncond);
  EXPECT_EQ(Live_Texts(), (std::vector<std::string>{"first", "then", "again"}));
}

TEST_F(Insertions, LongTextsAreCut) {
  const std::string text = Render(std::string(Erroutc::Max_Message_Length + 100, 'x'));
  EXPECT_EQ(text.size(), static_cast<std::size_t>(Erroutc::Max_Message_Length));
}

// The wording depends on the file in which the message is flagged, here always file_. A location
// in that file gives only its line, one in another file gives the file name as well, and the
// special locations give fixed phrases. The "at" or "in" comes from the insertion, not from the
// text.
TEST_F(Insertions, Locations) {
  const Sinput::Source_Index other = Load("b.vok", "project b is\nend b;\n");
  const Sinput::Text_Position from = Sinput::First_Position_Of(file_);
  struct Location_Case {
    Sinput::Text_Position location;
    const char* expected;
  };
  const std::vector<Location_Case> cases = {
      {from + 3, "defined at line 1"},
      {At(other, 2, 1), "defined at b.vok:2"},
      {Sinput::No_Location, "defined at unknown location"},
      {Sinput::Standard_Location, "defined in package Standard"},
      {Sinput::Standard_ASCII_Location, "defined in package Standard.ASCII"},
      {Sinput::System_Location, "defined in package System"},
  };
  for (const auto& c : cases) {
    Err_Vars::Pending_Location = c.location;
    EXPECT_EQ(Render("defined #"), c.expected);
  }
}

// ---- Duplicates ----

TEST_F(Insertions, SameTextRule) {
  // Two texts are the same when they are equal, or when the longer one continues the shorter with
  // ", instance" and exceeds it by more than 10 characters. "value wrong" has 11 characters; with
  // ", instance" it has 21, a difference of exactly 10, which is too little. The order of the two
  // does not matter.
  struct Same_Case {
    const char* a;
    const char* b;
    bool same;
  };
  const std::vector<Same_Case> cases = {
      {"abc", "abc", true},
      {"abc", "abd", false},
      {"value wrong", "value wrong, instance at x", true},
      {"value wrong, instance at x", "value wrong", true},
      {"value wrong", "value wrong, instance", false},  // not more than 10 longer
      {"value wrong", "value wrong; instance at x", false},
  };
  for (const auto& c : cases) {
    // Makes entries 1 and 2 available without posting, so that no same-line or duplicate rule
    // takes part; only their texts are filled in.
    Erroutc::Errors.Set_Last_Index(2);
    Erroutc::Errors[1].Text = Erroutc::Store_Text(c.a);
    Erroutc::Errors[2].Text = Erroutc::Store_Text(c.b);
    EXPECT_EQ(Erroutc::Same_Message_Text(1, 2), c.same) << c.a << " / " << c.b;
  }
}

// The '!' gets the second copy past the same-line rule. Both are counted when posted, and the
// report deletes one and takes it off both the error and the serious total.
TEST_F(Insertions, TwoEqualMessagesAtOnePositionLeaveOne) {
  const Sinput::Text_Position p = Sinput::First_Position_Of(file_);
  Errutil::Post_Message("!bad thing", p);
  Errutil::Post_Message("!bad thing", p);
  EXPECT_EQ(Erroutc::Error_Total, 2);
  EXPECT_EQ(Erroutc::Serious_Total, 2);
  Report();
  EXPECT_EQ(Live_Texts(), std::vector<std::string>{"bad thing"});
  EXPECT_EQ(Erroutc::Error_Total, 1);
  EXPECT_EQ(Erroutc::Serious_Total, 1);
}

TEST_F(Insertions, TheCopyWithMoreContinuationsStays) {
  const Sinput::Text_Position p = Sinput::First_Position_Of(file_);
  Errutil::Post_Message("!?dup", p);
  Errutil::Post_Message("!?dup", p);
  Errutil::Post_Message("\\one", p);
  Errutil::Post_Message("\\two", p);
  // Continuations count as messages of the kind they continue, so the two copies and the two
  // continuations make four warnings. Deleting the first copy, which has no continuation, leaves
  // three.
  EXPECT_EQ(Erroutc::Warning_Total, 4);
  Report();
  EXPECT_EQ(Live_Texts(), (std::vector<std::string>{"dup", "one", "two"}));
  EXPECT_TRUE(Erroutc::Errors[1].Deleted);
  EXPECT_FALSE(Erroutc::Errors[2].Deleted);
  EXPECT_EQ(Erroutc::Warning_Total, 3);
}

// Equal main texts are not enough: with different continuations, removing either copy would lose
// information, so all four messages stay and stay counted.
TEST_F(Insertions, DifferentContinuationsKeepBoth) {
  const Sinput::Text_Position p = Sinput::First_Position_Of(file_);
  Errutil::Post_Message("!dup", p);
  Errutil::Post_Message("\\one", p);
  Errutil::Post_Message("!dup", p);
  Errutil::Post_Message("\\other", p);
  Report();
  EXPECT_EQ(Live_Texts().size(), 4u);
  EXPECT_EQ(Erroutc::Error_Total, 4);
}

// The continuation was posted after the longer copy, yet the report shows the shorter text
// followed by that continuation, so nothing but the instance suffix is lost.
TEST_F(Insertions, TheShorterTextOfAnInstanceDuplicateIsKept) {
  const Sinput::Text_Position p = Sinput::First_Position_Of(file_);
  Errutil::Post_Message("!wrong value", p);
  Errutil::Post_Message("!wrong value, instance at b.vok:3", p);
  Errutil::Post_Message("\\detail", p);
  Report();
  EXPECT_EQ(Live_Texts(), (std::vector<std::string>{"wrong value", "detail"}));
}

// ---- Output pieces ----

TEST(Output_Pieces, LineLabels) {
  struct Label_Case {
    std::int32_t line;
    const char* expected;
  };
  const std::vector<Label_Case> cases = {
      {0, "        "}, {7, "     7. "}, {25, "    25. "}, {999999, "999999. "}, {1234567, "1234567. "},
  };
  for (const auto& c : cases) {
    Descriptor_Capture out(1);
    Erroutc::Print_Line_Label(c.line);
    Console_Out::End_Line();
    EXPECT_EQ(out.Finish(), std::string(c.expected) + "\n");
  }
}

TEST_F(Insertions, MessageTextPrefixes) {
  const Sinput::Text_Position p = Sinput::First_Position_Of(file_);
  Errutil::Post_Message("!?careful", p);
  Errutil::Post_Message("(style) ugly!", p + 1);
  Errutil::Post_Message("!wrong", p + 2);
  Descriptor_Capture out(1);
  for (Erroutc::Message_Ref m = 1; m <= 3; ++m) {
    Erroutc::Print_Message_Text(m);
    Console_Out::End_Line();
  }
  // The option adds "error: " to the error alone. The style message keeps its own "(style)" as its
  // only prefix.
  Options::Error_Prefix_Messages = true;
  Erroutc::Print_Message_Text(3);
  Erroutc::Print_Message_Text(2);
  Console_Out::End_Line();
  Options::Error_Prefix_Messages = false;
  EXPECT_EQ(out.Finish(), "warning: careful\n(style) ugly\nwrong\nerror: wrong(style) ugly\n");
}

// The range includes both ends, here p + 5 to p + 8. A warning posted inside is neither stored nor
// counted, while an error there is kept.
TEST_F(Insertions, SilencedRangesHoldWarningsOnly) {
  const Sinput::Text_Position p = Sinput::First_Position_Of(file_);
  Erroutc::Set_Warnings_Off(p + 5);
  Erroutc::Set_Warnings_On(p + 8);
  EXPECT_FALSE(Erroutc::Is_Warning_Silenced(p + 4));
  EXPECT_TRUE(Erroutc::Is_Warning_Silenced(p + 5));
  EXPECT_TRUE(Erroutc::Is_Warning_Silenced(p + 8));
  EXPECT_FALSE(Erroutc::Is_Warning_Silenced(p + 9));
  Errutil::Post_Message("?hidden", p + 6);
  Errutil::Post_Message("shown", p + 7);
  EXPECT_EQ(Live_Texts(), std::vector<std::string>{"shown"});
  EXPECT_EQ(Erroutc::Warning_Total, 0);
  // Clearing the messages forgets the silenced ranges too, so they have to be set again after a
  // clear.
  Errutil::Clear_Messages();
  EXPECT_FALSE(Erroutc::Is_Warning_Silenced(p + 6));
}

TEST_F(Insertions, PurgeLowersTheCounters) {
  const Sinput::Text_Position p = Sinput::First_Position_Of(file_);
  Errutil::Post_Message("!one", p);
  Errutil::Post_Message("!?two", p + 2);
  Errutil::Post_Message("!three", p + 4);
  // The messages on the two bounds stay and the warning between them goes, together with its
  // count. As two errors remain, Compilation_Errors still holds.
  Erroutc::Purge_Messages(p, p + 4);
  EXPECT_EQ(Live_Texts(), (std::vector<std::string>{"one", "three"}));
  EXPECT_EQ(Erroutc::Warning_Total, 0);
  EXPECT_EQ(Erroutc::Error_Total, 2);
  EXPECT_TRUE(Erroutc::Compilation_Errors());
}

TEST_F(Insertions, DumpOnlyUnderItsDebugFlag) {
  Errutil::Post_Message("?look", Sinput::First_Position_Of(file_) + 2);
  {
    // The inner block ends this capture before the second one takes over the same descriptor.
    Descriptor_Capture out(1);
    Erroutc::Dump_Message(1);
    EXPECT_EQ(out.Finish(), "");
  }
  Debug_Switches::Set_Flag('1', true);
  Descriptor_Capture out(1);
  Erroutc::Dump_Message(1);
  const std::string dump = out.Finish();
  // Switched off before the comparison, as the flag is global and would otherwise still be set
  // after the test.
  Debug_Switches::Set_Flag('1', false);
  // Sptr is 2 because the file starts at position 0 and the message was posted two further on;
  // columns count from 1, which makes it column 3. Next is 0 as no message follows.
  EXPECT_EQ(dump,
            "Dumping error message, Id = 1\n"
            "  Text     = look\n"
            "  Next     = 0\n"
            "  Sfile    = 1\n"
            "  Sptr     = 2\n"
            "  Optr     = 2\n"
            "  Line     = 1\n"
            "  Col      = 3\n"
            "  Warn     = True\n"
            "  Style    = False\n"
            "  Serious  = False\n"
            "  Uncond   = False\n"
            "  Msg_Cont = False\n"
            "  Deleted  = False\n");
}

}  // namespace
