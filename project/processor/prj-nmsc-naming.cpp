// The naming scheme of a project: the suffixes of every language, the Ada naming with its
// legality rules, the unit-to-file exceptions, and the validation of unit names.
#include <string>

#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj-util.hpp"
#include "project/reader/err_vars.hpp"

namespace Prj::Nmsc {

namespace {

// Letters of unit names and of the naming rules: those of Latin-1.
bool Is_Letter(char C) {
  // Where plain char is signed, a byte from 0xC0 up would be negative and fail the last range
  // test; the cast brings it back to 0 to 255.
  const auto c = static_cast<unsigned char>(C);
  // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the Latin-1 letters
  // without being letters.
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
         (c >= 0xC0 && c != 0xD7 && c != 0xF7);
}
bool Is_Digit(char C) { return C >= '0' && C <= '9'; }
bool Is_Alphanumeric(char C) { return Is_Letter(C) || Is_Digit(C); }

// A null name reads as the empty string, so callers test for emptiness once and need no separate
// null check.
std::string Text(Name_Ref Name) {
  return Name == Null_Name_Ref ? std::string() : Namet::Text_Of(Name);
}

// A value that is not a single string does not count as empty text, whatever it holds.
bool Is_Empty_Text(const Project_Value& Value) {
  return Value.Kind == Value_Kind::SINGLE && Text(Value.Value).empty();
}

// Posts Text with First and Second as its pending names: a value of the user goes into a
// message only this way, never into the text itself, where its characters would be read as
// insertions or warning marks.
void Report_With(std::string_view Text, Text_Position Location, Project_Ref Project,
                 Project_Tables& Tables, Name_Ref First = Null_Name_Ref,
                 Name_Ref Second = Null_Name_Ref) {
  // The names are set before the call because the text refers to them only by its { marks, the
  // first mark standing for First and the second for Second.
  Err_Vars::Set_Pending_Names(First, Second);
  Report(Text, Location, Project, Tables);
}

// Looks up one attribute of package Naming. A list value throws with Rule as the message, but an
// undeclared value is returned as it is, so each caller has to test Declared before using the
// text.
Project_Value Single_Attribute(Name_Ref Name, const char* Rule, Package_Ref Naming,
                               const Project_Tables& Tables) {
  const Project_Value value =
      Util::Find_Variable_Value(Name, Tables.Package_Table[Naming].Decl.Attributes, Tables);
  if (value.Kind == Value_Kind::LIST) throw Types::Assert_Failure(Rule);
  return value;
}

// The declared suffix array Declared, preceded by a copy of each default item whose
// language it does not name; each empty suffix is reported.
Array_Item_Ref Merge_Suffixes(Array_Item_Ref Defaults, Array_Item_Ref Declared,
                              std::string_view Empty_Text, Project_Ref Project,
                              Project_Tables& Tables) {
  // Copies are pushed in front of the declared items, whose own chain is not changed. With
  // defaults x, y and z and a declared z, the result runs y, x, z. If every default language is
  // declared, the result is Declared itself.
  Array_Item_Ref merged = Declared;
  for (Array_Item_Ref d = Defaults; d != No_Array_Item; d = Tables.Array_Item_Table[d].Next) {
    const Name_Ref language = Tables.Array_Item_Table[d].Index_Name;
    bool named = false;
    for (Array_Item_Ref e = Declared; e != No_Array_Item && !named;
         e = Tables.Array_Item_Table[e].Next) {
      named = Tables.Array_Item_Table[e].Index_Name == language;
    }
    if (named) continue;
    // The item is copied so that its Next can be redirected; relinking the default item itself
    // would cut the chain that this loop is still walking and that others may share.
    Array_Item copy = Tables.Array_Item_Table[d];
    copy.Next = merged;
    Tables.Array_Item_Table.Append(copy);
    merged = Tables.Array_Item_Table.Last();
  }
  // The check runs over the merged list, so an empty suffix among the copied defaults is reported
  // too, at its own location. Such items stay in the list; Take_Ada_Suffix passes over an empty
  // one for Ada.
  for (Array_Item_Ref e = merged; e != No_Array_Item; e = Tables.Array_Item_Table[e].Next) {
    const Project_Value value = Tables.Array_Item_Table[e].Value;
    if (Is_Empty_Text(value)) Report(Empty_Text, value.Location, Project, Tables);
  }
  return merged;
}

// Normalises the unit names and file names of one list of unit-to-file exceptions.
void Check_Unit_Name(Array_Item_Ref List, Project_Ref Project, Project_Tables& Tables) {
  // Items are rewritten in their table slots and Next is kept, so the head of the list that the
  // caller holds stays valid.
  for (Array_Item_Ref e = List; e != No_Array_Item; e = Tables.Array_Item_Table[e].Next) {
    Array_Item item = Tables.Array_Item_Table[e];
    if (item.Value.Kind != Value_Kind::SINGLE) continue;
    const Name_Ref file = Folded_Name(Text(item.Value.Value));
    const Name_Ref unit = Validate_Unit_Name(Text(item.Index_Name));
    if (unit == Null_Name_Ref) {
      Report_With("{ is not a valid unit name.", item.Value.Location, Project, Tables,
                  item.Index_Name);
      // A reported item keeps its original unit and file names and remains in the list; the items
      // after it are still handled.
      continue;
    }
    Trace("    Unit (" + Quoted(Namet::Text_Of(unit)) + ")");
    item.Index_Name = unit;
    item.Value.Value = file;
    // The changes were made to a local copy, so without this store the normalised names would be
    // lost.
    Tables.Array_Item_Table[e] = item;
  }
}

// Finds one exception array and hands its head back through List, which keeps its former value
// when the project declares no such array. Setting List before the normalisation is harmless,
// since Check_Unit_Name changes the items in place.
void Check_Exceptions_List(Name_Ref Attribute, std::string_view Found, std::string_view None,
                           Package_Ref Naming, Array_Item_Ref& List, Project_Ref Project,
                           Project_Tables& Tables) {
  const Array_Item_Ref items =
      Util::Find_Array_Items(Attribute, Tables.Package_Table[Naming].Decl.Arrays, Tables);
  if (items == No_Array_Item) {
    Trace(None);
    return;
  }
  Trace(Found);
  List = items;
  Check_Unit_Name(items, Project, Tables);
}

// An undeclared or empty value leaves the scheme's replacement and its location as they were, and
// the trace shows the value in effect. Whether the characters are acceptable is decided later, in
// Check_Naming_Legality, because that depends on the whole scheme.
void Check_Dot_Replacement(Package_Ref Naming, Project_Ref Project, Project_Tables& Tables,
                           Naming_Scheme& Scheme) {
  const Project_Value value = Single_Attribute(
      Snames::Name_Dot_Replacement, "Dot_Replacement is not a single string", Naming, Tables);
  if (Declared(value)) {
    if (Text(value.Value).empty()) {
      Report("Dot_Replacement cannot be empty", value.Location, Project, Tables);
    } else {
      Scheme.Dot_Replacement = Folded_Name(Text(value.Value));
      Scheme.Dot_Replacement_Location = value.Location;
    }
  }
  Trace("  Dot_Replacement = " + Quoted(Text(Scheme.Dot_Replacement)));
}

void Check_Casing(Package_Ref Naming, Project_Ref Project, Project_Tables& Tables,
                  Naming_Scheme& Scheme) {
  const Project_Value value =
      Single_Attribute(Snames::Name_Casing, "Casing is not a single string", Naming, Tables);
  if (Declared(value)) {
    // When the conversion throws, the assignment does not happen and the scheme keeps its former
    // casing. The handler only chooses between the message for an empty string and the one that
    // quotes the user's text.
    try {
      Scheme.Casing = Casing_From_Image(Text(value.Value));
    } catch (const Constraint_Error&) {
      if (Text(value.Value).empty()) {
        Report("Casing cannot be an empty string", value.Location, Project, Tables);
      } else {
        Report_With("{ is not a correct Casing", value.Location, Project, Tables, value.Value);
      }
    }
  }
  if (Tracing()) Trace("  Casing = " + Casing_Image_Of(Scheme.Casing) + ".");
}

// The Ada suffix of one suffix array: its element ada when that is a non-empty single
// string, folded, with its place; else Default.
void Take_Ada_Suffix(Array_Item_Ref Suffixes, Name_Ref Default, const Project_Tables& Tables,
                     Name_Ref& Suffix, Text_Position& Location) {
  // Suffixes is the merged list, so a declared element for ada is found here as well as one copied
  // from the defaults. Location is written only along with a suffix from the list; falling back to
  // Default leaves it alone.
  const Project_Value value = Util::Find_Item_Value(Snames::Name_Ada, 0, Suffixes, Tables);
  if (value.Kind == Value_Kind::SINGLE && !Text(value.Value).empty()) {
    Suffix = Folded_Name(Text(value.Value));
    Location = value.Location;
  } else {
    Suffix = Default;
  }
}

// Needs Ada_Body_Suffix to be final, since that is the fallback for an undeclared or empty
// attribute. In both of those cases the location is not set, and Check_Naming_Legality sees no
// separate suffix of its own to test.
void Check_Separate_Suffix(Package_Ref Naming, Project_Ref Project, Project_Tables& Tables,
                           Naming_Scheme& Scheme) {
  const Project_Value value = Single_Attribute(
      Snames::Name_Separate_Suffix, "Separate_Suffix is not a single string", Naming, Tables);
  if (!Declared(value)) {
    Scheme.Separate_Suffix = Scheme.Ada_Body_Suffix;
  } else if (Text(value.Value).empty()) {
    // The separate suffix then stays what it is without the attribute.
    Report("Separate_Suffix cannot be empty", value.Location, Project, Tables);
    Scheme.Separate_Suffix = Scheme.Ada_Body_Suffix;
  } else {
    Scheme.Separate_Suffix = Folded_Name(Text(value.Value));
    Scheme.Separate_Suffix_Location = value.Location;
  }
  Trace("  Separate_Suffix = " + Quoted(Text(Scheme.Separate_Suffix)));
}

// Locations take part in the comparison, so a project that spells out the default values still
// counts as different. The arrays are compared by their first item, not by content: two lists with
// equal items in different slots are unequal. The cost of such a difference is only that the
// legality rules are run.
bool Same_Naming(const Naming_Scheme& A, const Naming_Scheme& B) {
  return A.Dot_Replacement == B.Dot_Replacement &&
         A.Dot_Replacement_Location == B.Dot_Replacement_Location && A.Casing == B.Casing &&
         A.Spec_Suffixes == B.Spec_Suffixes && A.Ada_Spec_Suffix == B.Ada_Spec_Suffix &&
         A.Ada_Spec_Suffix_Location == B.Ada_Spec_Suffix_Location &&
         A.Body_Suffix_1_5 == B.Body_Suffix_1_5 && A.More_Body_Suffixes == B.More_Body_Suffixes &&
         A.Body_Suffixes == B.Body_Suffixes && A.Ada_Body_Suffix == B.Ada_Body_Suffix &&
         A.Ada_Body_Suffix_Location == B.Ada_Body_Suffix_Location &&
         A.Separate_Suffix == B.Separate_Suffix &&
         A.Separate_Suffix_Location == B.Separate_Suffix_Location &&
         A.Spec_Exceptions == B.Spec_Exceptions && A.Body_Exceptions == B.Body_Exceptions &&
         A.Specification_Exceptions == B.Specification_Exceptions &&
         A.Implementation_Exceptions == B.Implementation_Exceptions;
}

bool Is_Legal_Dot_Replacement(std::string_view Dot) {
  if (Dot.empty()) return false;
  // Neither end may be a letter or digit, so the replacement stays distinct from the unit name
  // parts it separates.
  if (Is_Alphanumeric(Dot.front()) || Is_Alphanumeric(Dot.back())) return false;
  // A leading underscore must be followed by something other than a letter or digit: "_" alone is
  // refused, since it could be part of an identifier, while "__" passes.
  if (Dot.front() == '_' && (Dot.size() < 2 || Is_Alphanumeric(Dot[1]))) return false;
  // A dot is accepted only as the whole replacement: "." is legal, "-." is not.
  return Dot.size() == 1 || Dot.find('.') == std::string_view::npos;
}

// Equal strings match, so a body suffix identical to the spec suffix is caught by the same test as
// a longer one.
bool Ends_With(std::string_view Text, std::string_view Tail) {
  return Text.size() >= Tail.size() && Text.ends_with(Tail);
}

// The legality rules of a naming scheme that differs from the default one. A value that
// the project did not write (a default suffix that clashes with a written one) has no place
// of its own; its finding goes to the project's.
void Check_Naming_Legality(const Naming_Scheme& Scheme, Project_Ref Project,
                           Project_Tables& Tables, Text_Position Project_Location) {
  const auto where = [Project_Location](Text_Position Location) {
    return Location == Sinput::No_Location ? Project_Location : Location;
  };
  const std::string dot = Text(Scheme.Dot_Replacement);
  if (!Is_Legal_Dot_Replacement(dot)) {
    Report_With("{ is illegal for Dot_Replacement.", where(Scheme.Dot_Replacement_Location), Project,
                Tables, Scheme.Dot_Replacement);
  }
  // A replacement of "." tightens the suffix rule, because dots in a file name may then separate
  // unit name parts.
  const bool single_dot = dot == ".";
  const std::string spec = Text(Scheme.Ada_Spec_Suffix);
  const std::string body = Text(Scheme.Ada_Body_Suffix);
  const std::string separate = Text(Scheme.Separate_Suffix);
  // When the separate suffix equals the body suffix, its checks are skipped; they would only
  // repeat the findings on the body suffix.
  const bool own_separate = Scheme.Separate_Suffix != Scheme.Ada_Body_Suffix;
  if (Is_Illegal_Suffix(spec, single_dot)) {
    Report_With("{ is illegal for Spec_Suffix", where(Scheme.Ada_Spec_Suffix_Location), Project, Tables,
                Scheme.Ada_Spec_Suffix);
  }
  if (Is_Illegal_Suffix(body, single_dot)) {
    Report_With("{ is illegal for Body_Suffix", where(Scheme.Ada_Body_Suffix_Location), Project, Tables,
                Scheme.Ada_Body_Suffix);
  }
  if (own_separate && Is_Illegal_Suffix(separate, single_dot)) {
    Report_With("{ is illegal for Separate_Suffix", where(Scheme.Separate_Suffix_Location), Project,
                Tables, Scheme.Separate_Suffix);
  }
  // With spec suffix ".ada" and body suffix ".body.ada", the file p.body.ada would match both, and
  // its kind could not be told from its name.
  if (Ends_With(body, spec)) {
    Report_With("Body_Suffix ({) cannot end with Spec_Suffix  ({).",
                where(Scheme.Ada_Body_Suffix_Location), Project, Tables, Scheme.Ada_Body_Suffix,
                Scheme.Ada_Spec_Suffix);
  }
  if (own_separate && Ends_With(separate, spec)) {
    Report_With("Separate_Suffix ({) cannot end with Spec_Suffix ({).",
                where(Scheme.Separate_Suffix_Location), Project, Tables, Scheme.Separate_Suffix,
                Scheme.Ada_Spec_Suffix);
  }
}

}  // namespace

// Has to run before Check_Ada_Naming, which takes the Ada suffixes from the merged lists stored
// here. Without a Naming package the scheme is left untouched; without a given suffix array, the
// scheme keeps the list it already had.
void Check_Suffixes(Project_Ref Project, Project_Tables& Tables, Project_Record& Data) {
  const Package_Ref naming = Util::Find_Package(Snames::Name_Naming, Data.Decl.Packages, Tables);
  if (naming == No_Package) return;
  Trace("Checking \"Naming\".");
  const Array_Ref arrays = Tables.Package_Table[naming].Decl.Arrays;
  Naming_Scheme& scheme = Data.Naming;

  const Array_Item_Ref spec = Util::Find_Array_Items(Snames::Name_Spec_Suffix, arrays, Tables);
  if (spec != No_Array_Item) {
    scheme.Spec_Suffixes =
        Merge_Suffixes(scheme.Spec_Suffixes, spec, "Spec_Suffix cannot be empty", Project, Tables);
  }
  const Array_Item_Ref body = Util::Find_Array_Items(Snames::Name_Body_Suffix, arrays, Tables);
  if (body != No_Array_Item) {
    scheme.Body_Suffixes =
        Merge_Suffixes(scheme.Body_Suffixes, body, "Body_Suffix cannot be empty", Project, Tables);
  }
  // Unlike the suffixes, these lists are not merged with earlier ones: an undeclared array sets
  // the field to No_Array_Item.
  scheme.Specification_Exceptions =
      Util::Find_Array_Items(Snames::Name_Specification_Exceptions, arrays, Tables);
  scheme.Implementation_Exceptions =
      Util::Find_Array_Items(Snames::Name_Implementation_Exceptions, arrays, Tables);
}

void Check_Ada_Naming(Project_Ref Project, Project_Tables& Tables, Project_Record& Data) {
  Naming_Scheme& scheme = Data.Naming;
  const Package_Ref naming = Util::Find_Package(Snames::Name_Naming, Data.Decl.Packages, Tables);
  // Without a Naming package only the three Ada suffixes are set, with separates sharing the body
  // suffix, and no legality check is made.
  if (naming == No_Package) {
    scheme.Ada_Spec_Suffix = Ads_Suffix_Name();
    scheme.Ada_Body_Suffix = Adb_Suffix_Name();
    scheme.Separate_Suffix = Adb_Suffix_Name();
    return;
  }
  Trace("Checking \"Naming\" for Ada.");
  Check_Exceptions_List(Snames::Name_Body, "Found Bodies.", "No Bodies.", naming,
                        scheme.Body_Exceptions, Project, Tables);
  Check_Exceptions_List(Snames::Name_Spec, "Found Specs.", "No Specs.", naming,
                        scheme.Spec_Exceptions, Project, Tables);
  Check_Dot_Replacement(naming, Project, Tables, scheme);
  Check_Casing(naming, Project, Tables, scheme);

  Take_Ada_Suffix(scheme.Spec_Suffixes, Ads_Suffix_Name(), Tables, scheme.Ada_Spec_Suffix,
                  scheme.Ada_Spec_Suffix_Location);
  Trace("  Spec_Suffix = " + Quoted(Text(scheme.Ada_Spec_Suffix)));
  Take_Ada_Suffix(scheme.Body_Suffixes, Adb_Suffix_Name(), Tables, scheme.Ada_Body_Suffix,
                  scheme.Ada_Body_Suffix_Location);
  Trace("  Body_Suffix = " + Quoted(Text(scheme.Ada_Body_Suffix)));
  // Comes after the body suffix has been taken, because the separate suffix may be copied from it.
  Check_Separate_Suffix(naming, Project, Tables, scheme);

  // A scheme identical to the tree's default needs no legality check.
  if (Same_Naming(scheme, Tables.Tree_Naming)) return;
  Check_Naming_Legality(scheme, Project, Tables, Data.Location);
}

void Load_Naming_Exceptions(Array_Item_Ref List, const Project_Tables& Tables, Unit_Part Part) {
  for (Array_Item_Ref e = List; e != No_Array_Item; e = Tables.Array_Item_Table[e].Next) {
    const Array_Item& item = Tables.Array_Item_Table[e];
    // Items without a unit name or without a single file name cannot form an entry and are
    // skipped.
    if (item.Index_Name == Null_Name_Ref || item.Value.Kind != Value_Kind::SINGLE) continue;
    const Name_Ref file = item.Value.Value;
    // The key joins part and unit, so a spec and a body of the same unit have separate entries; a
    // later item with the same key replaces the earlier one.
    Exception_By_Unit[Unit_Exception_Key{Part, item.Index_Name}] =
        Unit_Exception{file, item.Value.Index};
    // One file may hold several units, so the entries of a file form a chain, newest first. The
    // new entry links to the file's current head, which must be read before the Set below replaces
    // it. If a file's two entries land at 5 and 6, the lookup by file gives 6, which leads to 5.
    Ada_Naming_Exception_Table.Push(
        Naming_Exception_Entry{Part, item.Index_Name, Exception_By_File.Get(file)});
    Exception_By_File.Set(file, Ada_Naming_Exception_Table.Last_Index());
  }
}

// Returns the lower-case name, or Null_Name_Ref if the text is not a legal unit name. It posts no
// message itself, only traces, so the caller has to report the failure.
Name_Ref Validate_Unit_Name(std::string_view Text) {
  const std::string lower = Lower(Text);
  const Name_Ref name = Namet::Intern(lower);
  // A nonzero tag byte marks a reserved word; project, extends and external are exempted and
  // remain usable as unit names.
  if (Namet::Tag_Byte_Of(name) != 0 && name != Snames::Name_Project &&
      name != Snames::Name_Extends && name != Snames::Name_External) {
    Trace(std::string(Text) + " is an Ada reserved word.");
    return Null_Name_Ref;
  }
  if (lower.empty()) return Null_Name_Ref;

  // Starting as if after a dot makes the first character obey the same rule as the start of each
  // later part: it must be a letter. So "1a", "a..b" and "a._b" all fail on that test.
  bool after_dot = true;
  bool after_underscore = false;
  for (std::size_t i = 0; i < lower.size(); ++i) {
    const char c = lower[i];
    const std::string where = std::to_string(i + 1) + ": '" + c + "'";
    if (after_dot && !Is_Letter(c)) {
      Trace(where + " is not a letter.");
      return Null_Name_Ref;
    }
    // An underscore must be followed by a letter or digit, which refuses "a__b" and "a_.b".
    if (after_underscore && (c == '_' || c == '.')) {
      Trace(where + " is illegal here.");
      return Null_Name_Ref;
    }
    if (c == '.') {
      after_dot = true;
    } else if (c == '_') {
      // after_dot needs no reset here: had it been true, the letter test above would already have
      // refused the underscore.
      after_underscore = true;
    } else if (Is_Alphanumeric(c)) {
      after_dot = false;
      after_underscore = false;
    } else {
      Trace(where + " is not alphanumeric.");
      return Null_Name_Ref;
    }
  }
  // The loop checks a dot or underscore only against the next character, so one at the very end,
  // as in "a." or "a_", is caught here.
  if (after_dot || after_underscore) return Null_Name_Ref;
  return name;
}

// A suffix must contain a dot somewhere, though not necessarily in front: "_s.ada" is legal, "ada"
// is not.
bool Is_Illegal_Suffix(std::string_view Suffix, bool Dot_Replacement_Is_A_Single_Dot) {
  if (Suffix.empty() || Suffix.find('.') == std::string_view::npos) return true;
  // With "." as replacement, ".a.ada" is illegal, because p.a.ada could also be unit p.a with
  // suffix ".ada". ".1.ada" is accepted, since no unit name part starts with a digit, and ".ada"
  // has no second dot to confuse.
  if (Dot_Replacement_Is_A_Single_Dot && Suffix.front() == '.' &&
      Suffix.find('.', 1) != std::string_view::npos) {
    return Suffix.size() > 1 && Is_Letter(Suffix[1]);
  }
  return false;
}

}  // namespace Prj::Nmsc
