#include "core/targparm.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "core/types.hpp"
#include "support/descriptor_capture.hpp"
#include "support/temp_tree.hpp"

namespace {

using Restriction_Ids::Restriction_Id;
using Targparm::Target_Parameter;

// A system package as a run time of this target would declare it: written for these tests
// from what the reader accepts. Each parameter is True when its position is odd.
struct System_Text {
  std::string Before_Package = "pragma Restrictions (No_Tasking);\n";
  std::string Visible_Part =
      "   pragma Pure (System);\n"
      "   type Address is private;\n"
      "   Max_Int : constant := 2 ** 31 - 1;\n";
  // Includes a comment and a blank line, which the reader has to pass over between declarations.
  std::string Private_Start =
      "   Run_Time_Name : constant String := \"Small Run Time\";\n"
      "   --  The target's answers\n"
      "\n";
  // The default of -1 matches no parameter number, so every line is written.
  int Omitted = -1;           // the parameter whose line is left out
  std::string Private_End;    // lines after the parameters
  // An empty value leaves the package without an end, which the reader must report as an
  // unexpected end of file.
  std::string Ending = "end System;\n";

  // Puts the parts in file order, with the parameter lines between Private_Start and Private_End.
  // A declaration in Private_End therefore comes after the generated one of the same name, and one
  // in Private_Start before it.
  std::string Text() const {
    std::string text = Before_Package + "package System is\n" + Visible_Part + "private\n" +
                       Private_Start;
    for (int i = 0; i < Targparm::Parameter_Count; ++i) {
      if (i == Omitted) continue;
      // Alternating values make a mix-up of neighbouring parameters show, as it would not if all
      // were equal.
      text += "   " + std::string(Targparm::Parameter_Name(static_cast<Target_Parameter>(i))) +
              " : constant Boolean := " + (i % 2 == 1 ? "True" : "False") + ";\n";
    }
    return text + Private_End + Ending;
  }
};

// What a parse wrote on standard error; "" when it succeeded.
std::string Parse_Errors(const std::string& Text) {
  // Must be in place before the parse, since the messages are written before the exception
  // arrives.
  Test_Support::Descriptor_Capture capture(Host::Standard_Error);
  try {
    Targparm::Parse_System_Text(Text);
  } catch (const Types::Unrecoverable_Error& error) {
    const std::string written = capture.Finish();
    // An exception without a message would otherwise return "" and pass for a successful parse.
    EXPECT_NE(written, "");
    return written;
  }
  return capture.Finish();
}

bool Restriction_Set(Restriction_Id R) {
  return Targparm::Target_Restrictions().Set[static_cast<std::size_t>(R)];
}
// Values are stored under their own numbering, so R has to go through Parameter_Index, whereas Set
// is indexed by R itself.
std::int32_t Restriction_Value(Restriction_Id R) {
  return Targparm::Target_Restrictions()
      .Value[static_cast<std::size_t>(Restriction_Ids::Parameter_Index(R))];
}

TEST(Targparm, ReadsEveryParameterTheRunTimeNameAndThePragmas) {
  System_Text system;
  system.Before_Package +=
      "pragma Restrictions (Max_Tasks => 3);\n"
      "pragma Locking_Policy (Ceiling_Locking);\n"
      "pragma Discard_Names;\n"
      "pragma Polling (On);\n"
      "pragma Elaborate_All (Nothing);\n";
  system.Private_End = "   pragma Task_Dispatching_Policy (FIFO_Within_Priorities);\n";
  EXPECT_EQ(Parse_Errors(system.Text()), "");
  for (int i = 0; i < Targparm::Parameter_Count; ++i) {
    const auto p = static_cast<Target_Parameter>(i);
    SCOPED_TRACE(std::string(Targparm::Parameter_Name(p)));
    EXPECT_TRUE(Targparm::Parameter_Seen(p));
    EXPECT_EQ(Targparm::Parameter_Value(p), i % 2 == 1);
  }
  EXPECT_EQ(Targparm::Run_Time_Name(), "Small Run Time");
  EXPECT_TRUE(Restriction_Set(Restriction_Id::NO_TASKING));
  EXPECT_TRUE(Restriction_Set(Restriction_Id::MAX_TASKS));
  EXPECT_EQ(Restriction_Value(Restriction_Id::MAX_TASKS), 3);
  EXPECT_FALSE(Restriction_Set(Restriction_Id::NO_IO));
  const Targparm::Pragma_Settings& settings = Targparm::Settings();
  EXPECT_EQ(settings.Locking_Policy, "Ceiling_Locking");
  EXPECT_EQ(settings.Task_Dispatching_Policy, "FIFO_Within_Priorities");
  EXPECT_EQ(settings.Queuing_Policy, "");
  EXPECT_TRUE(settings.Discard_Names);
  EXPECT_TRUE(settings.Polling);
  EXPECT_FALSE(settings.Detect_Blocking);
  EXPECT_FALSE(settings.Normalize_Scalars);
}

TEST(Targparm, AProfileSetsItsRestrictionsWithTheirValues) {
  System_Text system;
  system.Before_Package = "pragma Profile (Ravenscar);\n";
  // Stops here on failure, because the comparisons below mean nothing after a broken parse.
  ASSERT_EQ(Parse_Errors(system.Text()), "");
  const Restriction_Ids::Restriction_Profile& ravenscar =
      Restriction_Ids::Profile(Restriction_Ids::Profile_Name::RAVENSCAR);
  EXPECT_EQ(Targparm::Target_Restrictions().Set, ravenscar.Set);
  EXPECT_EQ(Targparm::Target_Restrictions().Value, ravenscar.Value);

  // The start routine clears it all again.
  Targparm::Initialize();
  // The braces make a value-initialized set of the same type, with no restriction in it.
  EXPECT_EQ(Targparm::Target_Restrictions().Set, decltype(ravenscar.Set){});
  EXPECT_FALSE(Targparm::Parameter_Seen(Target_Parameter::AAMP));
  EXPECT_EQ(Targparm::Run_Time_Name(), "");
}

// One malformed text with the whole of the standard error output it must cause. What only labels
// the case in a failure report.
struct Bad_Case {
  const char* What;
  System_Text System;
  std::string Errors;
};

// First line of the messages for a malformed line or a missing parameter. A text that ends too
// early has a heading of its own.
constexpr const char* Incorrect = "fatal error: system.ads is incorrectly formatted\n";

// Replaces one part of an otherwise valid package and keeps the defaults elsewhere, so each case
// has a single fault. The part is replaced whole: a new Private_Start also removes the run-time
// name line.
System_Text With(std::string System_Text::*Part, std::string Text) {
  System_Text system;
  system.*Part = std::move(Text);
  return system;
}

TEST(Targparm, AMalformedFileGivesItsMessagesOnStandardErrorAndGivesUp) {
  System_Text omitted;
  // Parameter lines are generated rather than held in a text part, so With cannot remove one and
  // the case is set up by number.
  omitted.Omitted = static_cast<int>(Target_Parameter::DENORM);
  // Offending lines are quoted as they stand, including the three leading spaces in the private
  // part, so the expected texts depend on the indentation used here. The duplicate case works
  // because Private_End follows the generated Denorm line.
  const std::vector<Bad_Case> cases = {
      {"unknown restriction", With(&System_Text::Before_Package, "pragma Restrictions (No_Frobs);\n"),
       std::string(Incorrect) +
           "unrecognized or incorrect restrictions pragma: pragma Restrictions (No_Frobs);\n"},
      {"value of a Boolean restriction",
       With(&System_Text::Before_Package, "pragma Restrictions (No_IO => 1);\n"),
       std::string(Incorrect) +
           "unrecognized or incorrect restrictions pragma: pragma Restrictions (No_IO => 1);\n"},
      {"restriction without its value",
       With(&System_Text::Before_Package, "pragma Restrictions (Max_Tasks);\n"),
       std::string(Incorrect) +
           "unrecognized or incorrect restrictions pragma: pragma Restrictions (Max_Tasks);\n"},
      {"value that is no number",
       With(&System_Text::Before_Package, "pragma Restrictions (Max_Tasks => many);\n"),
       std::string(Incorrect) +
           "unrecognized or incorrect restrictions pragma: pragma Restrictions (Max_Tasks => "
           "many);\n"},
      {"run-time name without quotes",
       With(&System_Text::Private_Start, "   Run_Time_Name : constant String := Small;\n"),
       std::string(Incorrect) + "incorrectly formatted Run_Time_Name in system.ads\n"},
      {"run-time name without its closing quote",
       With(&System_Text::Private_Start, "   Run_Time_Name : constant String := \"Small;\n"),
       std::string(Incorrect) + "incorrectly formatted Run_Time_Name in system.ads\n"},
      {"duplicate parameter",
       With(&System_Text::Private_End, "   Denorm : constant Boolean := True;\n"),
       std::string(Incorrect) + "duplicate line for parameter: Denorm\n"},
      {"parameter value neither True nor False",
       With(&System_Text::Private_Start, "   Denorm : constant Boolean := Maybe;\n"),
       std::string(Incorrect) +
           "unrecognized line in system.ads:    Denorm : constant Boolean := Maybe;\n"},
      {"unknown line of the private part",
       With(&System_Text::Private_End, "   Frobnicate : constant Boolean := True;\n"),
       std::string(Incorrect) +
           "unrecognized line in system.ads:    Frobnicate : constant Boolean := True;\n"},
      {"missing parameter", omitted,
       std::string(Incorrect) + "missing line for parameter: Denorm\n"},
      {"no end", With(&System_Text::Ending, ""),
       "fatal error, system.ads not formatted correctly\nunexpected end of file\n"},
      {"end of another package", With(&System_Text::Ending, "end Other;\n"),
       std::string(Incorrect) + "unrecognized line in system.ads: end Other;\n"},
  };
  for (const Bad_Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Without this, parameters seen in the previous case would count as duplicates in the next.
    Targparm::Initialize();
    // Comparing the complete output also shows that the parser stops at the first bad line and
    // adds nothing after it.
    EXPECT_EQ(Parse_Errors(c.System.Text()), c.Errors);
  }
  // A file with nothing but its end lacks every parameter, each on a line of its own.
  Targparm::Initialize();
  // The end line alone triggers the check for missing parameters, even though no package line came
  // before it.
  const std::string errors = Parse_Errors("end System;\n");
  // The messages follow the order of the parameters, so checking the first and the last is enough
  // to show that the list runs from end to end.
  EXPECT_TRUE(errors.starts_with(std::string(Incorrect) + "missing line for parameter: AAMP\n"));
  EXPECT_TRUE(errors.ends_with("missing line for parameter: KCC_ZCX_Support\n"));
}

TEST(Targparm, ReadsTheFileFromTheSourceDirectoriesOrSaysThatItIsMissing) {
  Namet::Setup();
  const Test_Support::Temp_Tree tree;
  {
    // The inner block limits the capture to the failing call, so standard error is restored before
    // the file is prepared.
    Test_Support::Descriptor_Capture capture(Host::Standard_Error);
    // No source directory has been added yet, so the search finds no system.ads.
    EXPECT_THROW(Targparm::Get_Target_Parameters(), Types::Unrecoverable_Error);
    EXPECT_EQ(capture.Finish(),
              "fatal error, run-time library not installed correctly\n"
              "cannot locate file system.ads\n");
  }
  System_Text system;
  // Lines may end in CR LF as well.
  std::string text = system.Text();
  // After the replacement, at is the index of the CR and at + 1 that of its LF. Going on from at +
  // 2 skips that LF; from at + 1 the loop would find it again and never end.
  for (std::size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 2)) {
    text.replace(at, 1, "\r\n");
  }
  tree.Write_File("rts/system.ads", text);
  // Added only after the failed call, so the second call must search again and not hold on to the
  // earlier failure.
  Osint::Append_Source_Dir(tree.Path("rts"));
  Targparm::Get_Target_Parameters();
  // This is the last parameter in order, so having seen it shows that the reader got through the
  // CR LF lines up to the end of the list.
  EXPECT_TRUE(Targparm::Parameter_Seen(Target_Parameter::KCC_ZCX_SUPPORT));
  EXPECT_EQ(Targparm::Run_Time_Name(), "Small Run Time");
}

}  // namespace
