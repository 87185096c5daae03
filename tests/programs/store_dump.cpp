// A test-only program that reads a root project file as a run does and writes the processed
// project store in a stable text form on standard output; the messages go where the program
// writes them (standard error in brief form). Status 0 when the reading gives a project, 4
// when it gives none.
//
//   store_dump [-q] [-v] [-vP1] [-vP2] [-X<name>=<value>]... [--declarations] <root.vok>
//
// Projects come in store order. For each: its names, paths and relations, then (unless
// --declarations) what the check made of it: directories, languages, naming, sources with
// their object and dependency files, library attributes; then its declared attributes,
// variables, arrays and packages in list order (defaults are left out). The units of the
// store follow the projects.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "driver/start_up.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-load.hpp"

namespace {

using namespace Prj;

constexpr std::string_view Build_Packages[] = {"naming", "builder", "compiler", "binder",
                                               "linker"};
constexpr int Fatal_Status = 4;

// Collects the whole dump in out_ and prints nothing itself. Every reference it follows is an
// index into the tables, and each list is walked through the Next fields until its "none"
// constant. The tables are held by reference, so they must outlive the writer.
class Writer {
 public:
  explicit Writer(const Project_Tables& Tables) : t_(Tables) {}

  void Store(bool Declarations_Only);

 private:
  // Ends each piece with a line end. The loop in Run that prints the dump depends on this, because
  // it prints only what stands before a line end.
  void Line(int Indent, const std::string& Text) {
    out_ += std::string(static_cast<std::size_t>(Indent), ' ') + Text + "\n";
  }
  static std::string Name(Name_Ref N) {
    return N == Null_Name_Ref ? std::string("-") : Namet::Text_Of(N);
  }
  // The missing name is a bare dash without quotes, so the dump tells it from an empty string,
  // which shows as "", and from a name whose text is a dash, which shows in quotes.
  static std::string Quoted(Name_Ref N) {
    return N == Null_Name_Ref ? std::string("-") : '"' + Namet::Text_Of(N) + '"';
  }
  std::string Project_Name(Project_Ref P) const {
    return P == No_Project ? std::string("-") : Name(t_.Project_Table[P].Name);
  }
  // A directory by its display form, followed by its canonical form when the two differ
  // in more than letter case.
  static std::string Directory(Name_Ref Canonical, Name_Ref Display) {
    // Only the copy of the display form is folded to lower case; the canonical form is compared as
    // it stands. Display "/T/Obj" with canonical "/t/obj" gives "/T/Obj" alone, while canonical
    // "/u/obj" gives both. Two null names compare equal as dashes and give a single dash.
    std::string shown = Name(Display);
    for (char& c : shown) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (shown == Name(Canonical)) return Name(Display);
    return Name(Display) + " (canonical " + Name(Canonical) + ")";
  }
  std::string Items(String_Item_Ref First) const;
  std::string Value(const Project_Value& V) const;
  void Project(Project_Ref P, bool Declarations_Only);
  void Checked_Data(const Project_Record& R);
  void Naming(const Naming_Scheme& N);
  void Array_Items(int Indent, const std::string& Label, Array_Item_Ref First);
  void Declarations(int Indent, const Declaration_Lists& D);
  void Units();

 public:
  std::string out_;

 private:
  const Project_Tables& t_;
};

// An empty list gives "()". Index 0 means that the item names no unit within a file, so nothing is
// added for it: two items, the second with index 2, give ("a", "b" at 2).
std::string Writer::Items(String_Item_Ref First) const {
  std::string text = "(";
  for (String_Item_Ref i = First; i != No_String_Item; i = t_.String_Item_Table[i].Next) {
    const String_Item& item = t_.String_Item_Table[i];
    if (i != First) text += ", ";
    text += Quoted(item.Value);
    if (item.Index != 0) text += " at " + std::to_string(item.Index);
  }
  return text + ")";
}

std::string Writer::Value(const Project_Value& V) const {
  switch (V.Kind) {
    case Value_Kind::UNDEFINED:
      return "undefined";
    case Value_Kind::LIST:
      return Items(V.Values);
    case Value_Kind::SINGLE:
      return Quoted(V.Value) + (V.Index != 0 ? " at " + std::to_string(V.Index) : "");
  }
  // Reached only if Kind holds none of the three values above.
  return "?";
}

// References count from 1, and Last() is itself a valid entry, hence the inclusive bound. An empty
// table makes no round.
void Writer::Store(bool Declarations_Only) {
  for (Project_Ref p = 1; p <= t_.Project_Table.Last(); ++p) Project(p, Declarations_Only);
  if (!Declarations_Only) Units();
}

// Relations are written only when they are set, so a missing line means that there is none. The
// declarations come last, after the checked data when that is asked for.
void Writer::Project(Project_Ref P, bool Declarations_Only) {
  const Project_Record& r = t_.Project_Table[P];
  Line(0, "project " + std::to_string(P) + " " + Name(r.Name) + " (" + Name(r.Display_Name) + ")" +
              (r.Virtual ? " virtual" : ""));
  Line(2, "path " + Name(r.Path));
  Line(2, "directory " + Name(r.Display_Directory));
  if (r.Extends != No_Project) Line(2, "extends " + Project_Name(r.Extends));
  if (r.Extended_By != No_Project) Line(2, "extended by " + Project_Name(r.Extended_By));
  if (r.First_Importer != No_Project) Line(2, "first importer " + Project_Name(r.First_Importer));
  // All imports go on one line in link order, so a change of import order shows in the dump as a
  // changed line.
  if (r.Imported_Projects != No_Project_Link) {
    std::string imports = "imports";
    for (Project_Link_Ref l = r.Imported_Projects; l != No_Project_Link;
         l = t_.Project_Link_Table[l].Next) {
      imports += " " + Project_Name(t_.Project_Link_Table[l].Project);
    }
    Line(2, imports);
  }
  if (!Declarations_Only) Checked_Data(r);
  Declarations(2, r.Decl);
}

// Writes what the processing stored in the record and its lists. Directory and language lines
// appear even when they are empty; mains, sources and library lines appear only when there is
// something to show.
void Writer::Checked_Data(const Project_Record& R) {
  Line(2, "object dir " + Directory(R.Object_Dir, R.Display_Object_Dir));
  Line(2, "exec dir " + Directory(R.Exec_Dir, R.Display_Exec_Dir));
  Line(2, "source dirs");
  for (String_Item_Ref i = R.Source_Dirs; i != No_String_Item; i = t_.String_Item_Table[i].Next) {
    const String_Item& item = t_.String_Item_Table[i];
    // The display form may be missing, in which case the item's plain value is shown instead of a
    // dash.
    Line(4, Name(item.Display_Value == Null_Name_Ref ? item.Value : item.Display_Value) +
                (item.Flag ? " (ada)" : ""));
  }
  std::string languages = "languages";
  // Languages are numbered from 1 across the whole run, not per project, so each project is asked
  // about each of them and the order of the names is the same for all projects.
  for (Language_Index l = 1; l <= Language_Count(); ++l) {
    if (Language_Flag(l, R, t_)) languages += " " + Name(Language_Names[l]);
  }
  Line(2, languages);
  Line(2, std::string("ada sources present ") + (R.Ada_Sources_Present ? "yes" : "no") +
              ", other sources present " + (R.Other_Sources_Present ? "yes" : "no") +
              (R.Externally_Built ? ", externally built" : ""));
  Naming(R.Naming);
  if (R.Mains != No_String_Item) Line(2, "mains " + Items(R.Mains));
  if (R.Ada_Sources != No_String_Item) Line(2, "ada sources " + Items(R.Ada_Sources));
  for (Foreign_Source_Ref s = R.First_Foreign_Source; s != No_Foreign_Source;
       s = t_.Foreign_Source_Table[s].Next) {
    const Foreign_Source& f = t_.Foreign_Source_Table[s];
    Line(2, "source " + Name(f.File) + " (" + Name(Language_Names[f.Language]) + ")" +
                (f.Source_Flag ? " by exception" : ""));
    Line(4, "path " + Name(f.Path));
    Line(4, "object " + Name(f.Object_Name) + " " + Name(f.Object_Path));
    Line(4, "dependency " + Name(f.Dep_Name) + " " + Name(f.Dep_Path));
  }
  // A name or a directory is enough to get the line, even when the project does not count as a
  // library. Such a project shows "library no" with the attributes it has.
  if (R.Library || R.Library_Name != Null_Name_Ref || R.Library_Dir != Null_Name_Ref) {
    // The kind is written as the number of its enumerator, so reordering that enumeration changes
    // the dump.
    Line(2, std::string("library ") + (R.Library ? "yes" : "no") + " name " +
                Name(R.Library_Name) + " dir " + Name(R.Display_Library_Dir) + " ali dir " +
                Name(R.Display_Library_ALI_Dir) + " version " + Name(R.Library_Version) +
                " kind " + std::to_string(static_cast<int>(R.Library_Kind)) +
                (R.Standalone_Library ? " standalone" : ""));
    if (R.Library_Interface != No_String_Item) {
      Line(4, "interface " + Items(R.Library_Interface));
    }
  }
}

// Takes the scheme alone, not its project. The unknown casing is handled here, before
// Casing_Image_Of is asked for a text.
void Writer::Naming(const Naming_Scheme& N) {
  Line(2, "naming dot " + Quoted(N.Dot_Replacement) + " casing " +
              (N.Casing == Letter_Casing::UNKNOWN ? std::string("unknown")
                                                  : Casing_Image_Of(N.Casing)) + " spec " + Quoted(N.Ada_Spec_Suffix) +
              " body " + Quoted(N.Ada_Body_Suffix) + " separate " + Quoted(N.Separate_Suffix));
  std::string bodies;
  for (Language_Index l = 1; l <= Language_Count(); ++l) {
    // Language_Body_Suffix expects a project record, so the scheme is put into a fresh one for
    // each language. Apart from the naming, the lookup sees a record with default contents.
    Project_Record holder;
    holder.Naming = N;
    const Name_Ref suffix = Language_Body_Suffix(l, holder, t_);
    if (suffix != Null_Name_Ref) bodies += " " + Name(Language_Names[l]) + "=" + Quoted(suffix);
  }
  if (!bodies.empty()) Line(4, "body suffixes" + bodies);
  Array_Items(4, "spec suffix", N.Spec_Suffixes);
  Array_Items(4, "body suffix", N.Body_Suffixes);
  Array_Items(4, "spec exception", N.Spec_Exceptions);
  Array_Items(4, "body exception", N.Body_Exceptions);
  Array_Items(4, "specification exceptions", N.Specification_Exceptions);
  Array_Items(4, "implementation exceptions", N.Implementation_Exceptions);
}

// Writes one line for each item and nothing for an empty list, so callers need no test of their
// own. An item reads like: body suffix ("ada") = ".2.ada".
void Writer::Array_Items(int Indent, const std::string& Label, Array_Item_Ref First) {
  for (Array_Item_Ref i = First; i != No_Array_Item; i = t_.Array_Item_Table[i].Next) {
    const Array_Item& item = t_.Array_Item_Table[i];
    Line(Indent, Label + " (" + Quoted(item.Index_Name) +
                     (item.Index != 0 ? " at " + std::to_string(item.Index) : "") +
                     ") = " + Value(item.Value));
  }
}

// Serves a project and its packages alike: a package has lists of the same type, so the method
// calls itself for each one, two columns further in.
void Writer::Declarations(int Indent, const Declaration_Lists& D) {
  for (Variable_Ref a = D.Attributes; a != No_Variable; a = t_.Variable_Table[a].Next) {
    const Variable_Entry& e = t_.Variable_Table[a];
    // The default mark is tested for attributes only; variables and array items are written
    // whatever their value.
    if (!e.Value.Default) Line(Indent, "for " + Name(e.Name) + " = " + Value(e.Value));
  }
  for (Variable_Ref v = D.Variables; v != No_Variable; v = t_.Variable_Table[v].Next) {
    const Variable_Entry& e = t_.Variable_Table[v];
    Line(Indent, Name(e.Name) + " := " + Value(e.Value));
  }
  for (Array_Ref a = D.Arrays; a != No_Array; a = t_.Array_Table[a].Next) {
    Array_Items(Indent, "for " + Name(t_.Array_Table[a].Name), t_.Array_Table[a].First_Item);
  }
  for (Package_Ref p = D.Packages; p != No_Package; p = t_.Package_Table[p].Next) {
    Line(Indent, "package " + Name(t_.Package_Table[p].Name));
    Declarations(Indent + 2, t_.Package_Table[p].Decl);
  }
}

void Writer::Units() {
  for (Unit_Ref u = 1; u <= t_.Unit_Table.Last(); ++u) {
    const Unit_Record& unit = t_.Unit_Table[u];
    Line(0, "unit " + Name(unit.Name));
    const char* parts[] = {"spec", "body"};
    for (int k = 0; k < 2; ++k) {
      // The position in parts must match the position in File_Names: 0 is the spec and 1 the body.
      const Unit_File& f = unit.File_Names[static_cast<std::size_t>(k)];
      // A unit may have only one of its halves; the other has no file name and gets no line.
      if (f.Name == Null_Name_Ref) continue;
      Line(2, std::string(parts[k]) + " " + Name(f.Name) +
                  (f.Index != 0 ? " at " + std::to_string(f.Index) : "") + " " + Name(f.Path) +
                  " (" + Project_Name(f.Project) + ")");
    }
  }
}

// Run returns nothing, so it leaves its result here for main to pick up after Run_Main_Program.
int Status = 0;

void Run() {
  Host::Ignore_Broken_Pipe();
  Project_Tables tables;
  // The start of the run is given the tables, so it comes before the arguments are read and before
  // anything is parsed. The switches below then act on units that are already started.
  Start_Up::Start_Run(&tables);

  std::string root;
  bool declarations_only = false;
  // Argument 0 is the command name, so the walk starts at 1. The last argument that matches no
  // switch becomes the root file.
  for (int i = 1; i <= Host::Argument_Count(); ++i) {
    const std::string a = Host::Argument(i);
    if (a == "-q") {
      Options::Quiet_Flag = true;
    } else if (a == "-v") {
      Options::Verbose_Flag = true;
    } else if (a == "-vP1") {
      Prj::Load::Set_Trace_Level(Trace_Level::MEDIUM);
    } else if (a == "-vP2") {
      Prj::Load::Set_Trace_Level(Trace_Level::HIGH);
    } else if (a.rfind("-X", 0) == 0) {
      // Passes on what follows the two letters: -Xmode=debug hands over "mode=debug".
      Prj::Externals::Take_Assignment(a.substr(2));
    } else if (a == "--declarations") {
      declarations_only = true;
    } else {
      root = a;
    }
  }

  const Project_Ref project = Prj::Load::Parse_And_Process(tables, root, Build_Packages);
  Writer writer(tables);
  if (project != No_Project) writer.Store(declarations_only);
  // The switch comes after the reading, so it affects the dump and not the messages written before
  // it.
  Console_Out::Use_Standard_Output();
  // Line by line: the console breaks a line that outgrows its buffer, and the whole text
  // given at once would be one such line.
  std::string_view text = writer.out_;
  // Each round prints the text before the first line end and then drops it together with the line
  // end. From "ab\ncd\n", the first round finds 2, prints "ab" and removes three characters.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    Console_Out::Put_Text_Line(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  Console_Out::Flush();
  Status = project == No_Project ? Fatal_Status : 0;
}

}  // namespace

int main(int Argument_Count, char** Arguments) {
  Host::Set_Arguments(Argument_Count, Arguments);
  const int status = Osint::Run_Main_Program(Run);
  // A failure reported by Run_Main_Program comes first. Status is set only at the end of Run, so
  // after an early stop it would still be 0 and could not show the failure.
  return status != 0 ? status : Status;
}
