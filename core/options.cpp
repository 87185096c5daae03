/*
 * Resets the option globals and carries them to and from the tree file. One template walks the
 * options and calls the same operation names on whichever stream it is given: Writer passes each
 * value to a Tree_IO put call, and Reader fills the global from the matching get call, refusing
 * values out of range. The version text follows the walk and is handled separately by Tree_Write
 * and Tree_Read. Set_Defaults must have run before Tree_Read, because it gives Tree_Version_String
 * the length that the stored version is compared with.
 */
#include "core/options.hpp"

#include "core/tree_io.hpp"
#include "core/version_info.hpp"

namespace Options {

void Set_Defaults() {
  // Every flag goes back to the value it holds before any start, so that a second run in
  // one process begins as the first did.
  Verbose_Flag = false;
  Quiet_Flag = false;
  Stop_After_Compile = false;
  Show_Progress = false;
  Rebuild_All = false;
  Continue_On_Error = false;
  Link_Following = false;
  Brief_Messages = false;
  Full_Listing = false;
  Full_Path_Messages = false;
  Error_Prefix_Messages = false;
  Message_Limit = 9999;
  Warning_Mode = Warning_Mode_Kind::NORMAL;
  Table_Scale = 1;
  Max_Line_Length = 255;
  Wide_Character_Encoding_Method = 6;
  Upper_Half_Encoding = false;
  Identifier_Character_Set = '1';
  Look_In_Primary_Dir = true;
  Debug_Generated_Code = false;
  No_Default_Source_Dirs = false;
  No_Default_Object_Dirs = false;
  Runtime_Switch_Given = false;
  Runtime_Source_Path.reset();
  Runtime_Object_Path.reset();
  Ada_Version = Ada_Version_Kind::ADA_95;
  Warn_On_Obsolescent_Feature = false;
  // The three names are declared empty, so they have no text until this runs.
  Ada_Final_Name = "adafinal";
  Ada_Init_Name = "adainit";
  Ada_Main_Name = "ada_main";
  // Only the length matters here: the blanks are a placeholder of the size that Tree_Read demands.
  Tree_Version_String.assign(Version_Info::Version_Text().size(), ' ');
}

namespace {

// One value of an enumeration stored as a word, refused beyond its last literal.
template <typename E>
E Get_Enumeration(E Last) {
  // The range test comes before the cast and relies on literals numbered from 0 without gaps. With
  // Last = ADA_2005, which is 2, the words 0 to 2 pass and 3 or -1 is refused.
  const std::int32_t n = Tree_IO::Get_Word();
  if (n < 0 || n > static_cast<std::int32_t>(Last)) {
    throw Tree_IO::Tree_Format_Error("options: a value that its enumeration does not have");
  }
  return static_cast<E>(n);
}

// The flag goes first because Get_Optional uses it to decide whether a text follows; an absent
// value takes up the flag alone.
void Put_Optional(const std::optional<std::string>& Value) {
  Tree_IO::Put_Flag(Value.has_value());
  if (Value) Tree_IO::Put_Text(*Value);
}

std::optional<std::string> Get_Optional() {
  if (!Tree_IO::Get_Flag()) return std::nullopt;
  return Tree_IO::Get_Text();
}

// Every option, in the order of the declarations; Put and Get are the same walk, so that
// the order written is the order read.
template <typename Stream>
void Transmit_Options(Stream& S) {
  // A new option needs one line here, which serves both directions but changes the layout, so
  // files written before no longer line up.
  S.Flag(Verbose_Flag);
  S.Flag(Quiet_Flag);
  S.Flag(Stop_After_Compile);
  S.Flag(Show_Progress);
  S.Flag(Rebuild_All);
  S.Flag(Continue_On_Error);
  S.Flag(Link_Following);
  S.Flag(Brief_Messages);
  S.Flag(Full_Listing);
  S.Flag(Full_Path_Messages);
  S.Flag(Error_Prefix_Messages);
  S.Word(Message_Limit);
  // The second argument is the highest literal and must follow the type if a later one is added.
  S.Enumeration(Warning_Mode, Warning_Mode_Kind::TREAT_AS_ERROR);
  S.Scale(Table_Scale);
  S.Word(Max_Line_Length);
  S.Byte(Wide_Character_Encoding_Method);
  S.Flag(Upper_Half_Encoding);
  S.Character(Identifier_Character_Set);
  S.Flag(Look_In_Primary_Dir);
  S.Flag(Debug_Generated_Code);
  S.Flag(No_Default_Source_Dirs);
  S.Flag(No_Default_Object_Dirs);
  S.Flag(Runtime_Switch_Given);
  S.Optional(Runtime_Source_Path);
  S.Optional(Runtime_Object_Path);
  S.Enumeration(Ada_Version, Ada_Version_Kind::ADA_2005);
  S.Flag(Warn_On_Obsolescent_Feature);
  S.Text(Ada_Final_Name);
  S.Text(Ada_Init_Name);
  S.Text(Ada_Main_Name);
}

struct Writer {
  void Flag(bool B) { Tree_IO::Put_Flag(B); }
  void Word(int N) { Tree_IO::Put_Word(N); }
  void Scale(int N) { Word(N); }
  void Byte(std::uint8_t B) { Tree_IO::Put_Word(B); }
  void Character(char C) { Tree_IO::Put_Character(C); }
  void Text(const std::string& S) { Tree_IO::Put_Text(S); }
  void Optional(const std::optional<std::string>& S) { Put_Optional(S); }
  // The bound is unused in writing; it is accepted so that the shared walk compiles for both
  // streams.
  template <typename E>
  void Enumeration(E Value, E) {
    Tree_IO::Put_Word(static_cast<std::int32_t>(Value));
  }
};

struct Reader {
  void Flag(bool& B) { B = Tree_IO::Get_Flag(); }
  void Word(int& N) { N = Tree_IO::Get_Word(); }
  // A scale below 1 would give every table a length of none or less.
  void Scale(int& N) {
    Word(N);
    if (N < 1) throw Tree_IO::Tree_Format_Error("options: a table scale below 1");
  }
  void Byte(std::uint8_t& B) {
    const std::int32_t n = Tree_IO::Get_Word();
    // Checked before narrowing, since a stored 256 would otherwise turn into 0.
    if (n < 0 || n > UINT8_MAX) throw Tree_IO::Tree_Format_Error("options: a byte beyond 255");
    B = static_cast<std::uint8_t>(n);
  }
  void Character(char& C) { C = Tree_IO::Get_Character(); }
  void Text(std::string& S) { S = Tree_IO::Get_Text(); }
  void Optional(std::optional<std::string>& S) { S = Get_Optional(); }
  template <typename E>
  void Enumeration(E& Value, E Last) {
    Value = Get_Enumeration(Last);
  }
};

}  // namespace

void Tree_Write() {
  Writer w;
  Transmit_Options(w);
  Tree_IO::Put_Text(Version_Info::Version_Text());
}

void Tree_Read() {
  Reader r;
  Transmit_Options(r);
  std::string version = Tree_IO::Get_Text();
  // Only the lengths are compared, so a different version text of equal length is accepted and
  // kept for the caller to inspect.
  if (version.size() != Tree_Version_String.size()) {
    throw Tree_IO::Tree_Format_Error("options: a version text of another length");
  }
  Tree_Version_String = std::move(version);
}

}  // namespace Options
