// Tree files of every unit that has one: what a unit saves, restored into freshly started
// units, reads back as it was (tables, lookups, positions), and a stream that is cut short
// or that describes an impossible state is refused with the format error.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/stringt.hpp"
#include "core/tree_io.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "driver/start_up.hpp"
#include "project/reader/prj-attr.hpp"
#include "project/reader/project_source_loader.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/tokens.hpp"
#include "support/temp_tree.hpp"
#include "support/tree_stream.hpp"
#include "support/tree_units.hpp"

namespace {

using Test_Support::Read_Tree;
using Test_Support::Written_Tree;

// Swallows the output. It has to be installed again after a start, because starting the units puts
// the output hook back as well.
void Discard(std::string_view) {}

// ---- A state of every unit worth saving ----

void Scan_To_End(Sinput::Source_Index File) {
  // The loop reads a token before it tests the kind, so an end-of-file kind left over from the
  // file scanned before cannot end this scan at once.
  Scng::Begin_Source(-1, File);
  do {
    Scng::Next_Token();
  } while (Tokens::Current_Kind != Tokens::Token_Kind::TOK_EOF);
}

// A file that is an instance of Template, placed after the last file, sharing its text and
// line tables as an instantiation does.
void Add_Instance_Of(Sinput::Source_Index Template, Sinput::Text_Position Site) {
  // The slot is made before the two references are taken, so that a table that moves when it grows
  // cannot leave them pointing at its old place. The new entry's First_Position is read below
  // without being set here: it has to come from New_File_Slot.
  const Sinput::Source_Index k = Sinput::New_File_Slot();
  Sinput::Source_File_Entry& e = Sinput::Source_File[k];
  const Sinput::Source_File_Entry& t = Sinput::Source_File[Template];
  e.Base_Name = e.Message_Name = e.Location_Name = t.Base_Name;
  e.Last_Position = e.First_Position + (t.Last_Position - t.First_Position);
  // Characters and Line_Starts are copied as pointers, so the instance has no text or line table
  // of its own. A write through one entry shows in the other, and only one of the two may free the
  // memory.
  e.Characters = t.Characters;
  e.Line_Starts = t.Line_Starts;
  e.Logical_Lines = t.Logical_Lines;
  e.Line_Capacity = t.Line_Capacity;
  e.Line_Total = t.Line_Total;
  e.Instance_Site = Site;
  e.Template_File = Template;
  // The bias added to a position in the instance gives the matching position in the template. If
  // the template starts at 100 and the instance at 200, the bias is -100, and position 210 leads
  // to 110.
  e.Position_Bias = t.First_Position - e.First_Position;
  Sinput::Register_Chunks(k);
}

// Fills the units with values that a round trip has to carry. A value equal to what a start sets
// would hide a field that is not saved, so a new option or table needs an unusual value here.
class Saved_State : public ::testing::Test {
 protected:
  // Called by the test framework and again by the tests that need a new state for each case, so it
  // begins with a full start. The fills run in a fixed order, which gives names, numbers and files
  // the same references each time. Later tests rely on file 1 being a.vok, 2 being b.vok and 3 the
  // instance of file 1.
  void SetUp() override {
    Start_Up::Start_Run();
    Console_Out::Install_Output_Hook(Discard);
    Fill_Options();
    Fill_Names_And_Strings();
    Fill_Numbers();
    Fill_Registry();
    Fill_Sources();
  }

  static void Fill_Options() {
    Options::Verbose_Flag = true;
    Options::Message_Limit = 17;
    Options::Warning_Mode = Options::Warning_Mode_Kind::TREAT_AS_ERROR;
    Options::Identifier_Character_Set = '8';
    Options::Runtime_Object_Path = "/rts/lib";
    Options::Ada_Version = Options::Ada_Version_Kind::ADA_2005;
    Options::Ada_Main_Name = "main_of_run";
  }

  static void Fill_Names_And_Strings() {
    Namet::Intern("alpha_name");
    Namet::Set_Tag_Int(Namet::Intern("tagged"), 4242);
    // At 300 characters the length does not fit in one byte, so a length cut to a byte on saving
    // would come back as 44.
    Namet::Intern(std::string(300, 'w'));
    Stringt::Open_String();
    Stringt::Add_Text("first");
    // The code is 4351 in decimal, more than a byte holds, so string codes cannot be saved as
    // plain characters.
    Stringt::Add_Code(0x10FF);
    Stringt::Close_String();
    Stringt::Open_String_Copy(Stringt::Close_String());
    Stringt::Add_Char('!');
    Stringt::Close_String();
  }

  static void Fill_Numbers() {
    Uintp::Reset();
    // The product is about -1.2 times 10 to the 26th, far beyond 64 bits, so it needs several
    // digits in the digit table. The power below, 2 to the 100th, is also too large for 64 bits.
    Big = Uintp::Product(Uintp::Of_Long_Integer(INT64_C(123456789012345)),
                         Uintp::Of_Long_Integer(-INT64_C(987654321098)));
    (void)Uintp::Power(Uintp::Uint_2, Uintp::Of_Integer(100));
    Urealp::Reset();
    Real = Urealp::Build_Value(Big, Uintp::Of_Integer(7), 10, false);
  }

  // Adds a package and an attribute to what the start registers. A reader that only kept the
  // freshly started registry would lack them, and the comparison would fail.
  static void Fill_Registry() {
    const Prj::Attr::Package_Def_Ref p =
        Prj::Attr::Enter_Unlisted_Package(Namet::Intern("frobnitz"));
    (void)Prj::Attr::Enter_Unlisted_Attribute(p, Namet::Intern("knob"),
                                              Prj::Attr::No_Attribute_Def);
  }

  void Fill_Sources() {
    // The text mixes a tab, which affects columns, with both kinds of line end, "\n" and "\r\n".
    // File b adds an empty line and a comment after the end of its project.
    const std::string a =
        files_.Write_File("a.vok", "project A is\n\tfor X use \"y\";\r\nend A;\n");
    const std::string b = files_.Write_File("b.vok", "project B is\nend B;\n\n-- tail\n");
    const Sinput::Source_Index fa = Project_Source_Loader::Load_Text_File(a);
    const Sinput::Source_Index fb = Project_Source_Loader::Load_Text_File(b);
    Scan_To_End(fa);
    Scan_To_End(fb);
    // Gives file b a mapping table while file a stays without one, so both forms are saved. A
    // corruption case below depends on file a having none.
    Sinput::Register_Line_Mapping(fb, 2, 40, Namet::Intern("mapped.vok"));
    // Comes after the scans because the instance copies the template's line count and table
    // pointer as they are now. Lines added to the template later would not be counted in the
    // instance.
    Add_Instance_Of(fa, Sinput::First_Position_Of(fb) + 3);
  }

  // Static because the static Fill_Numbers sets them. They are references, not values: after a
  // restore the same reference must lead to the same number.
  static inline Uintp::Uint_Ref Big = Uintp::Null_Uint_Ref;
  static inline Urealp::Ureal_Ref Real = Urealp::Null_Ureal_Ref;
  Test_Support::Temp_Tree files_;
};

// ---- What each unit holds, as text to compare ----

std::string Describe_Options() {
  std::ostringstream s;
  s << Options::Verbose_Flag << Options::Quiet_Flag << ' ' << Options::Message_Limit << ' '
    << static_cast<int>(Options::Warning_Mode) << ' ' << Options::Identifier_Character_Set << ' '
    << Options::Runtime_Source_Path.value_or("<none>") << ' '
    << Options::Runtime_Object_Path.value_or("<none>") << ' '
    << static_cast<int>(Options::Ada_Version) << ' ' << Options::Ada_Final_Name << ' '
    << Options::Ada_Init_Name << ' ' << Options::Ada_Main_Name << ' ' << Options::Table_Scale;
  return s.str();
}

std::string Describe_Names() {
  Namet::Link_Chains();
  std::ostringstream s;
  for (Namet::Name_Ref n = Namet::First_Name_Ref; n <= Namet::Name_Entries.Last_Index(); ++n) {
    s << Namet::Text_Of(n) << '|' << int{Namet::Tag_Byte_Of(n)} << '|' << Namet::Tag_Int_Of(n)
      << '|' << Namet::Name_Entries[n].Chain_Next << '\n';
  }
  for (Namet::Name_Ref head : Namet::Name_Hash_Buckets) s << head << ',';
  return s.str();
}

std::string Describe_Strings() {
  std::ostringstream s;
  for (Stringt::String_Ref r = Stringt::First_String_Ref; r <= Stringt::Strings.Last_Index(); ++r) {
    for (std::int32_t i = 1; i <= Stringt::Length_Of(r); ++i) s << Stringt::Code_At(r, i) << ' ';
    s << '\n';
  }
  return s.str();
}

std::string Describe_Numbers() {
  std::ostringstream s;
  for (Uintp::Uint_Ref u = Uintp::Uint_Table_Start; u <= Uintp::Uints.Last_Index(); ++u) {
    const Uintp::Uint_Entry& e = Uintp::Uints[u];
    // Writes the stored digits rather than the value, so a change in how a number is laid out
    // shows even where the value stays equal.
    for (std::int32_t d = 0; d < e.Digit_Count; ++d) s << Uintp::Udigits[e.First_Digit + d] << ' ';
    s << '\n';
  }
  s << Uintp::Uint_Int_First() << ' ' << Uintp::Uint_Int_Last() << '\n';
  for (Urealp::Ureal_Ref r = Urealp::First_Ureal_Ref; r <= Urealp::Ureals.Last_Index(); ++r) {
    const Urealp::Ureal_Entry& e = Urealp::Ureals[r];
    s << e.Numerator << '/' << e.Denominator << '/' << e.Base << '/' << e.Negative << '\n';
  }
  // These references are kept by the unit outside the table walked above, so they are compared
  // separately.
  s << Urealp::Ureal_0() << ' ' << Urealp::Ureal_10_36() << ' ' << Urealp::Ureal_2_Minus_80();
  return s.str();
}

std::string Describe_Registry() {
  std::ostringstream s;
  for (Prj::Attr::Attribute_Def_Ref a = 1; a <= Prj::Attr::Attrs.Last_Index(); ++a) {
    s << Prj::Attr::Get_Attribute_Name(a) << ' ' << static_cast<int>(Prj::Attr::Get_Value_Kind(a))
      << ' ' << Prj::Attr::Index_Kind_Image(Prj::Attr::Get_Index_Kind(a)) << ' '
      << Prj::Attr::Get_Value_Index_Allowed(a) << ' ' << Prj::Attr::Get_Next_Attribute(a) << '\n';
  }
  for (Prj::Attr::Package_Def_Ref p = 1; p <= Prj::Attr::Packages.Last_Index(); ++p) {
    // The name is compared as a reference, not as text. When the registry is restored alone, the
    // names table is freshly started and need not hold this name.
    s << Prj::Attr::Packages[p].Package_Name << ' ' << Prj::Attr::Packages[p].Listed << ' '
      << Prj::Attr::Get_Attribute_List(p) << '\n';
  }
  return s.str();
}

// Every field of every file, its text and line tables, and the file, line and column that
// each of its positions leads to.
std::string Describe_Sources() {
  using namespace Sinput;
  std::ostringstream s;
  for (Source_Index f = 1; f <= File_Count(); ++f) {
    s << Base_Name_Of(f) << ' ' << Message_Name_Of(f) << ' ' << First_Position_Of(f) << ' '
      << Last_Position_Of(f) << ' ' << Line_Total_Of(f) << ' ' << Mapping_Count_Of(f) << ' '
      << Instance_Site_Of(f) << ' ' << Template_File_Of(f) << ' ' << Position_Bias_Of(f) << ' '
      << static_cast<int>(Word_Case_Of(f)) << '\n';
    const Source_Text text = Text_Of(f);
    // Goes past the last position to take in the guard characters, which have to be restored with
    // the text. Characters are written as numbers, so a tab shows as 9.
    for (Text_Position p = First_Position_Of(f); p <= Last_Position_Of(f) + Guard_Chars; ++p) {
      s << int{text[p]} << ',';
    }
    s << '\n';
    for (Line_Number l = 1; l <= Line_Total_Of(f); ++l) {
      s << Position_Of_Line(l, f) << ':' << Mapped_Line(l, f) << ' ';
    }
    s << '\n';
    // Stops at the last position, unlike the loop over the text: the guard characters are not
    // positions of the file to look up.
    for (Text_Position p = First_Position_Of(f); p <= Last_Position_Of(f); ++p) {
      s << File_At(p) << '.' << Line_Number_At(p) << '.' << Column_At(p) << ' ';
    }
    s << '\n';
  }
  return s.str();
}

std::string Describe_Everything() {
  return Describe_Options() + Describe_Names() + Describe_Strings() + Describe_Numbers() +
         Describe_Registry() + Describe_Sources();
}

// ---- Round trips ----

struct Unit_Case {
  const char* Name;
  std::function<void()> Write;
  std::function<void()> Read;
  // May depend only on what Write saves, since the other units are freshly started when the
  // restored state is described.
  std::function<std::string()> Describe;
};

const std::vector<Unit_Case>& Unit_Cases() {
  static const std::vector<Unit_Case> cases = {
      {"options", Options::Tree_Write, Options::Tree_Read, Describe_Options},
      {"names", Namet::Tree_Write, Namet::Tree_Read, Describe_Names},
      {"strings", Stringt::Tree_Write, Stringt::Tree_Read, Describe_Strings},
      // The reals are made of integers, so the integers come first.
      {"integers and reals",
       [] {
         Uintp::Tree_Write();
         Urealp::Tree_Write();
       },
       [] {
         Uintp::Tree_Read();
         Urealp::Tree_Read();
       },
       Describe_Numbers},
      {"registry", Prj::Attr::Tree_Write, Prj::Attr::Tree_Read, Describe_Registry},
      {"sources", Sinput::Tree_Write, Sinput::Tree_Read, Describe_Sources},
  };
  return cases;
}

using TreeFiles = Saved_State;

TEST_F(TreeFiles, EachUnitReadsBackIntoFreshlyStartedUnitsAsItWasSaved) {
  for (const Unit_Case& c : Unit_Cases()) {
    // The case before left the other units freshly started and restored just its own, so the whole
    // state is filled again.
    SetUp();
    const std::string before = c.Describe();
    const std::string stream = Written_Tree(c.Write);
    // Without this start the old state would still be there, and a Read that did nothing would
    // pass.
    Start_Up::Start_Units();
    Console_Out::Install_Output_Hook(Discard);
    Read_Tree(stream, c.Read);
    EXPECT_EQ(c.Describe(), before) << c.Name;
    // What was restored is saved again byte for byte.
    EXPECT_EQ(Written_Tree(c.Write), stream) << c.Name;
  }
}

TEST_F(TreeFiles, EveryUnitTogetherReadsBackAndWorksOn) {
  const std::string before = Describe_Everything();
  const Namet::Name_Ref alpha = Namet::Intern("alpha_name");
  // Taken before the state is written. Looking up "alpha_name" above adds nothing, as the name is
  // already in the table.
  const Namet::Name_Ref last_name = Namet::Name_Entries.Last_Index();
  const std::string stream = Written_Tree(Test_Support::Write_Every_Unit);
  Start_Up::Start_Units();
  Console_Out::Install_Output_Hook(Discard);
  Read_Tree(stream, Test_Support::Read_Every_Unit);
  EXPECT_EQ(Describe_Everything(), before);
  EXPECT_EQ(Written_Tree(Test_Support::Write_Every_Unit), stream);

  // The lookups are rebuilt: a known name is found again, a new one comes next, a package
  // is found by its name, an integer compares by value.
  EXPECT_EQ(Namet::Intern("alpha_name"), alpha);
  EXPECT_EQ(Namet::Intern("beta_name"), last_name + 1);
  EXPECT_NE(Prj::Attr::Find_Package(Namet::Intern("frobnitz")), Prj::Attr::No_Package_Def);
  // The real is reached through the reference from before the start. Its numerator is the absolute
  // value of Big, as the sign is held in a field of its own.
  EXPECT_TRUE(Uintp::Equal(Urealp::Ureals[Real].Numerator, Uintp::Absolute(Big)));
  // The line tables hold exactly their lines; the instance shares its template's text,
  // and dropping both frees it once.
  for (Sinput::Source_Index f = 1; f <= Sinput::File_Count(); ++f) {
    EXPECT_EQ(Sinput::Line_Capacity_Of(f), Sinput::Line_Total_Of(f));
  }
  EXPECT_EQ(Sinput::Text_Of(3).Chars, Sinput::Text_Of(1).Chars);
  Sinput::Initialize();
  EXPECT_EQ(Sinput::File_Count(), 0);
}

// ---- Refused streams ----

TEST_F(TreeFiles, AStreamCutAnywhereIsAFormatError) {
  const std::string stream = Written_Tree(Test_Support::Write_Every_Unit);
  // The step grows with the position: 1 below 16, 2 from 16, and 11 at 160, so the next cut there
  // is 171. The start of the stream is tried byte by byte and a long stream still takes few
  // rounds. The full length is left out, because a complete stream is accepted.
  for (std::size_t cut = 0; cut < stream.size(); cut += 1 + cut / 16) {
    // A refused read may leave some units already restored, so the next cut begins from started
    // units again.
    Start_Up::Start_Units();
    Console_Out::Install_Output_Hook(Discard);
    bool refused = false;
    Read_Tree(stream.substr(0, cut), [&] {
      // The error is caught inside the callback, so it does not pass through Read_Tree. An
      // exception of another type is not caught here and fails the test.
      try {
        Test_Support::Read_Every_Unit();
      } catch (const Tree_IO::Tree_Format_Error&) {
        refused = true;
      }
    });
    ASSERT_TRUE(refused) << "cut at " << cut << " of " << stream.size();
  }
}

TEST_F(TreeFiles, OptionsThatNoRunCanHaveAreRefused) {
  struct Case {
    const char* Name;
    std::function<void()> Before_Write;
    std::function<void()> Before_Read;
  };
  const auto nothing = [] {};
  const std::vector<Case> cases = {
      {"a table scale below 1", [] { Options::Table_Scale = 0; }, nothing},
      {"a warning mode beyond its last value",
       [] { Options::Warning_Mode = static_cast<Options::Warning_Mode_Kind>(3); }, nothing},
      {"a version of another length than the buffer's", nothing,
       [] { Options::Tree_Version_String += "x"; }},
  };
  for (const Case& c : cases) {
    // Undoes the change of the case before. The defaults are set again before the read, and
    // Before_Read has to follow that second call or its change would be lost.
    Options::Set_Defaults();
    c.Before_Write();
    const std::string stream = Written_Tree(Options::Tree_Write);
    Options::Set_Defaults();
    c.Before_Read();
    Read_Tree(stream,
              [&] { EXPECT_THROW(Options::Tree_Read(), Tree_IO::Tree_Format_Error) << c.Name; });
  }
}

struct Corruption_Case {
  const char* Name;
  std::function<void()> Corrupt;  // applied to the saved state before it is written
  const char* Unit;               // the start of the format error's message
};

TEST_F(TreeFiles, AStreamThatDescribesAnImpossibleStateIsRefusedAndLeavesTheUnitStarted) {
  using namespace Sinput;
  // One reference serves for all the cases, since each SetUp starts afresh and enters the names in
  // the same order.
  const Namet::Name_Ref tagged = Namet::Intern("tagged");
  const std::vector<Corruption_Case> cases = {
      {"a hash chain that leads to itself",
       [=] { Namet::Name_Entries[tagged].Chain_Next = tagged; }, "names table"},
      {"a name beyond the characters",
       [=] { Namet::Name_Entries[tagged].Char_Offset = Namet::Name_Chars.Last_Index(); },
       "names table"},
      {"a string beyond the codes",
       [] { Stringt::Strings[Stringt::First_String_Ref].Code_Count = 100000; }, "string table"},
      {"an integer beyond the digits",
       [] { Uintp::Uints[Uintp::Uint_Table_Start].First_Digit = Uintp::Udigits.Last_Index(); },
       "integer tables"},
      {"a real made of no integer",
       [] { Urealp::Ureals[Urealp::First_Ureal_Ref].Numerator = Uintp::Null_Uint_Ref; },
       "real table"},
      {"a real whose sign is no Boolean",
       [] {
         // The byte is copied in because an assignment would turn any value other than zero into
         // true, and the stream would then hold a valid Boolean.
         const std::uint8_t two = 2;
         std::memcpy(&Urealp::Ureals[Urealp::First_Ureal_Ref].Negative, &two, 1);
       },
       "a restored Boolean"},
      {"a list of attributes in a cycle", [] { Prj::Attr::Attrs[1].Next_Attribute = 1; },
       "attribute registry"},
      {"a package list beyond the attributes",
       [] { Prj::Attr::Packages[1].Attribute_List = Prj::Attr::Attrs.Last_Index() + 1; },
       "attribute registry"},
      {"a line start beyond its file",
       [] { Source_File[1].Line_Starts[1] = Source_File[1].Last_Position + 1; }, "source files"},
      {"a text without its end-of-file character",
       [] {
         // Characters counts from 0 within the file, whereas positions run on across the files, so
         // the first position is subtracted.
         Source_File[2].Characters[Source_File[2].Last_Position - Source_File[2].First_Position] =
             ';';
       },
       "source files"},
      {"line mappings without their table", [] { Source_File[1].Mapping_Count = 1; },
       "source files"},
      {"an instance of itself", [] { Source_File[3].Template_File = 3; }, "source files"},
      {"a slice that does not follow the previous one", [] { Source_File[2].First_Position += 1; },
       "source files"},
  };
  for (const Corruption_Case& c : cases) {
    SetUp();
    std::string stream;
    {
      // Undone before the state is dropped, so that the drop meets what it allocated.
      const Source_File_Entry saved1 = Source_File[1], saved2 = Source_File[2],
                              saved3 = Source_File[3];
      // A copied entry shares its text and line table with the original, so restoring the entries
      // does not undo a write through those pointers. The two elements that the cases overwrite
      // are saved on their own.
      const char last_of_b =
          Source_File[2].Characters[Source_File[2].Last_Position - Source_File[2].First_Position];
      const Text_Position line2 = Source_File[1].Line_Starts[1];
      c.Corrupt();
      stream = Written_Tree(Test_Support::Write_Every_Unit);
      // The entries come back before the two elements, because the index of the last character is
      // computed from the positions of file 2. With First_Position still one too high, the
      // character would be put back one place too early.
      Source_File[1] = saved1;
      Source_File[2] = saved2;
      Source_File[3] = saved3;
      Source_File[1].Line_Starts[1] = line2;
      Source_File[2].Characters[Source_File[2].Last_Position - Source_File[2].First_Position] =
          last_of_b;
    }
    Start_Up::Start_Units();
    Console_Out::Install_Output_Hook(Discard);
    std::string message;
    Read_Tree(stream, [&] {
      try {
        Test_Support::Read_Every_Unit();
      } catch (const Tree_IO::Tree_Format_Error& e) {
        message = e.Message();
      }
    });
    // Searching backwards from position 0 tests whether the message starts with the unit's text.
    // If nothing was thrown the message is empty and the check fails too.
    EXPECT_EQ(message.rfind(c.Unit, 0), 0u) << c.Name << ": " << message;
    EXPECT_EQ(Sinput::File_Count(), 0) << c.Name;
  }
}

}  // namespace
