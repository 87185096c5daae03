// The library attributes of a project: whether it is a library project, its library and
// ALI directories, name, version and kind, and the interface of a stand-alone library.
#include <string>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/scan_support.hpp"

namespace Prj::Nmsc {

// Tells what the target can do with libraries. The checks below only read it: Support_Level
// decides whether a project may be a library at all and whether a non-static kind stands, and
// Auto_Init_Available is both the default for automatic initialization and the condition for
// asking for it.
Library_Target Target_Libraries;

namespace {

// The kind check of a library attribute names this unit and the place of the check.
constexpr const char* Not_A_Single_String = "prj-nmsc: a library attribute is not a single string";
constexpr const char* Not_A_List = "prj-nmsc: a library attribute is not a list";

// Lets an undeclared attribute through as well as a single string, so callers still test Declared
// or the text. A list here raises an assertion failure instead of a message at the project.
Project_Value Single(Name_Ref Name, const Project_Record& Data, const Project_Tables& Tables) {
  const Project_Value value = Attribute_Value(Name, Data, Tables);
  if (value.Kind == Value_Kind::LIST) throw Types::Assert_Failure(Not_A_Single_String);
  return value;
}

// The counterpart of Single: an undeclared attribute passes, and a single string raises the
// assertion failure.
Project_Value List(Name_Ref Name, const Project_Record& Data, const Project_Tables& Tables) {
  const Project_Value value = Attribute_Value(Name, Data, Tables);
  if (value.Kind == Value_Kind::SINGLE) throw Types::Assert_Failure(Not_A_List);
  return value;
}

// Undeclared, null and written as an empty string all come out as empty text. Where an undeclared
// attribute must be told from an empty one, the caller asks Declared first.
std::string Text_Of_Value(const Project_Value& Value) {
  return Value.Kind == Value_Kind::SINGLE && Value.Value != Null_Name_Ref
             ? Namet::Text_Of(Value.Value)
             : std::string();
}

// The place of a finding about Value: where it was written, else the project.
Text_Position Where(const Project_Value& Value, const Project_Record& Data) {
  return Value.Location == Sinput::No_Location ? Data.Location : Value.Location;
}

void Report_With(std::string_view Text, Text_Position Location, Project_Ref Project,
                 Project_Tables& Tables, Name_Ref First = Null_Name_Ref,
                 Name_Ref Second = Null_Name_Ref) {
  // The pending names fill the { marks of Text in order, so they have to be set before Report
  // runs. A text with no mark goes through with both names null.
  Err_Vars::Set_Pending_Names(First, Second);
  Report(Text, Location, Project, Tables);
}

// Compares name references, not texts, so Directory must be in the same canonical form as the
// Value fields of the list. An empty list gives false.
bool Is_Source_Dir_Of(Name_Ref Directory, String_Item_Ref First, const Project_Tables& Tables) {
  for (String_Item_Ref item = First; item != No_String_Item;
       item = Tables.String_Item_Table[item].Next) {
    if (Tables.String_Item_Table[item].Value == Directory) return true;
  }
  return false;
}

// The messages of one directory attribute of a library, in the order of the tests.
struct Directory_Texts {
  const char* Not_Found;
  const char* Same_As_Object_Dir;
  const char* Same_As_Own_Source_Dir;
  const char* Same_As_Other_Source_Dir;
};

constexpr Directory_Texts Library_Dir_Texts = {
    "library directory { does not exist",
    "library directory cannot be the same as object directory",
    "library directory cannot be the same as source directory {",
    "library directory cannot be the same as source directory { of project {"};

constexpr Directory_Texts Ali_Dir_Texts = {
    "library 'A'L'I directory { does not exist",
    "library 'A'L'I directory cannot be the same as object directory",
    "library 'A'L'I directory cannot be the same as source directory {",
    "library 'A'L'I directory cannot be the same as source directory { of project {"};

// The third text has no { mark, although Library_Directory passes the directory name along with it
// as it does for the other two tables.
constexpr Directory_Texts Interface_Copy_Dir_Texts = {
    "Directory { does not exist",
    "directory to copy interfaces cannot be the object directory",
    "directory to copy interfaces cannot be one of the source directories",
    "directory to copy interfaces cannot be the same as source directory { of project {"};

// Locates the directory Value against the project directory and checks that it is neither
// the object directory nor a source directory of any project; none after a finding. Base is
// the form of the project directory that a relative name is shown below when missing. A
// directory equal to Exempt (none for no such directory) skips the tests.
Directory_Names Library_Directory(const Project_Value& Value, Name_Ref Base,
                                  const Directory_Texts& Texts, Name_Ref Exempt,
                                  Project_Ref Project, Project_Tables& Tables,
                                  const Project_Record& Data) {
  // The search starts from the display form of the project directory whatever Base is; Base only
  // shapes the name shown in the message for a missing directory.
  const Directory_Names found = Locate_Directory(Value.Value, Data.Display_Directory);
  if (found.Canonical == Null_Name_Ref) {
    // With /p as Base, a missing "lib" is shown as /p/lib, while a missing "/x/lib" is shown as it
    // was written.
    const std::string written = Namet::Text_Of(Value.Value);
    const Name_Ref shown = Host::Is_Absolute_Path(written)
                               ? Value.Value
                               : Namet::Intern(Join_Path(Namet::Text_Of(Base), written));
    Report_With(Texts.Not_Found, Value.Location, Project, Tables, shown);
    return found;
  }
  // From here on found.Canonical is not null, so a null Exempt cannot match by accident and the
  // tests below run.
  if (found.Canonical == Exempt) return found;
  // This test and the next rely on Find_Directories having filled Object_Dir and Source_Dirs. A
  // directory that is both the object directory and a source directory gets only this message.
  if (found.Canonical == Data.Object_Dir) {
    Report_With(Texts.Same_As_Object_Dir, Value.Location, Project, Tables);
    return {};
  }
  if (Is_Source_Dir_Of(found.Canonical, Data.Source_Dirs, Tables)) {
    Report_With(Texts.Same_As_Own_Source_Dir, Value.Location, Project, Tables, found.Display);
    return {};
  }
  // Project references start at 1. The project itself is skipped because its own list was tested
  // just above with another text, and the first project that matches ends the search, so one
  // directory gives at most one message.
  for (Project_Ref other = 1; other <= Tables.Project_Table.Last(); ++other) {
    if (other == Project) continue;
    const Project_Record& record = Tables.Project_Table[other];
    if (Is_Source_Dir_Of(found.Canonical, record.Source_Dirs, Tables)) {
      Report_With(Texts.Same_As_Other_Source_Dir, Value.Location, Project, Tables,
                  found.Display, record.Name);
      return {};
    }
  }
  return found;
}

// Moves the role of library from an extended project to the one extending it. Only the name is
// inherited; the directory must be given anew, and a virtual project is spared the message about
// that. It runs before Check_Library_Attributes looks at the name, so that a name written in the
// extending project replaces the inherited one.
void Take_Extended_Library(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                           const Project_Value& Dir, const Project_Value& Name) {
  if (Data.Extends == No_Project || !Tables.Project_Table[Data.Extends].Library) return;
  if (!Declared(Name)) Data.Library_Name = Tables.Project_Table[Data.Extends].Library_Name;
  if (!Declared(Dir) && !Data.Virtual) {
    Report("a project extending a library project must specify an attribute Library_Dir",
           Data.Location, Project, Tables);
  }
  // Takes the role from the extended project, so that the two do not both count as library
  // projects. This happens even if the extending project later turns out not to qualify.
  Tables.Project_Table[Data.Extends].Library = false;
}

// Reads the kind without regard to case and may take back the library status that
// Check_Library_Attributes has just granted.
void Check_Library_Kind(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                        const Project_Value& Kind) {
  const std::string kind = Lower(Text_Of_Value(Kind));
  // With no kind given, Library_Kind keeps the value the record already holds and the platform
  // test below is not reached.
  if (kind.empty()) {
    Trace("No library kind specified");
    return;
  }
  Trace("Library kind = " + kind);
  if (kind == "dynamic") {
    Data.Library_Kind = Library_Build_Kind::DYNAMIC;
  } else if (kind == "relocatable") {
    // "static" is accepted without an assignment, and an illegal value is reported without one, so
    // in both cases Library_Kind stays as it was.
    Data.Library_Kind = Library_Build_Kind::RELOCATABLE;
  } else if (kind != "static") {
    Report("illegal value for Library_Kind", Kind.Location, Project, Tables);
  }
  // For example, "Dynamic" on a STATIC_ONLY target sets DYNAMIC above, is reported here, and the
  // project stops being a library project.
  if (Data.Library_Kind != Library_Build_Kind::STATIC &&
      Target_Libraries.Support_Level == Library_Capability::STATIC_ONLY) {
    Report("only static libraries are supported on this platform", Kind.Location, Project,
           Tables);
    Data.Library = false;
  }
}

// The checks of a project that the target accepts as a library project.
void Check_Library_Details(Project_Ref Project, Project_Tables& Tables, Project_Record& Data) {
  const Project_Value ali_dir = Single(Snames::Name_Library_Ali_Dir, Data, Tables);
  // Without a directory of their own the ALI files share the library directory, which has passed
  // its checks by now.
  if (Text_Of_Value(ali_dir).empty()) {
    Data.Library_ALI_Dir = Data.Library_Dir;
    Data.Display_Library_ALI_Dir = Data.Display_Library_Dir;
    Trace("No library 'A'L'I directory specified");
  } else {
    // Library_Dir is passed as the exempt directory, so naming it explicitly for the ALI files is
    // accepted without a second round of tests. After a finding both ALI names become null; they
    // do not fall back to the library directory.
    const Directory_Names found =
        Library_Directory(ali_dir, Data.Display_Directory, Ali_Dir_Texts, Data.Library_Dir,
                          Project, Tables, Data);
    Data.Library_ALI_Dir = found.Canonical;
    Data.Display_Library_ALI_Dir = found.Display;
    if (found.Display != Null_Name_Ref) {
      Trace("Library ALI directory =" + Quoted(Namet::Text_Of(found.Display)));
    }
  }

  const Project_Value version = Single(Snames::Name_Library_Version, Data, Tables);
  if (Text_Of_Value(version).empty()) {
    Trace("No library version specified");
  } else {
    Data.Library_Version = version.Value;
  }

  Check_Library_Kind(Project, Tables, Data, Single(Snames::Name_Library_Kind, Data, Tables));
  // Tested again because Check_Library_Kind may have cleared it.
  if (Data.Library) Trace("This is a library project file");
}

// ---- the interface of a stand-alone library ----

// Whether Owner is Project itself or, when Extending, one of the projects it extends.
bool On_Extension_Chain(Project_Ref Owner, Project_Ref Project, bool Extending,
                        const Project_Tables& Tables) {
  // Without Extending, a unit whose file belongs to an extended project does not count as a unit
  // of Project.
  return Owner == Project ||
         (Extending && Is_Extended_By(Owner, Tables.Project_Table[Project], Tables));
}

// The interface list under construction; each ALI name goes in front.
struct Interface_List {
  String_Item_Ref First = No_String_Item;

  // Putting each item in front means the list ends up in reverse: interfaces A and B, in that
  // order, give B's ALI name and then A's. Duplicates are kept. Last must be read straight after
  // Append, since it is what identifies the new item.
  void Add(Name_Ref File, Text_Position Location, Project_Tables& Tables) {
    String_Item item;
    item.Value = Namet::Intern(Ali_File_Name(Namet::Text_Of(File)));
    item.Location = Location;
    item.Next = First;
    Tables.String_Item_Table.Append(item);
    First = Tables.String_Item_Table.Last();
  }
};

// Turns one unit name into an ALI name on List, or reports why it cannot. Unit_Name must already
// be in lower case, as Check_Interface_Units makes it. When there is a usable body, it decides
// both the owning project and the ALI name; the specification counts only without one.
void Add_Interface_Unit(Name_Ref Unit_Name, Text_Position Location, Project_Ref Project,
                        Project_Tables& Tables, bool Extending, Interface_List& List) {
  const Unit_Ref unit = Tables.Unit_Index.Get(Unit_Name);
  if (unit == No_Unit) {
    Report_With("unknown unit {", Location, Project, Tables, Unit_Name);
    return;
  }
  // The record is a copy, and spec and body refer into that copy, so they stay valid while a
  // source is loaded further down.
  const Unit_Record record = Tables.Unit_Table[unit];
  const Unit_File& spec = record.File_Of(Unit_Part::SPECIFICATION);
  const Unit_File& body = record.File_Of(Unit_Part::BODY_PART);
  // A file whose Path equals this name is treated as removed, just like a file that has no name.
  const Name_Ref removed = Separator_Name();

  // No usable body, so the specification has to exist and to belong to the project or its chain;
  // otherwise the unit is reported as foreign.
  if (body.Name == Null_Name_Ref || body.Path == removed) {
    if (spec.Name != Null_Name_Ref && spec.Path != removed &&
        On_Extension_Chain(spec.Project, Project, Extending, Tables)) {
      List.Add(spec.Name, Location, Tables);
    } else {
      Report_With("{ is not an unit of this project", Location, Project, Tables, Unit_Name);
    }
    return;
  }
  if (!On_Extension_Chain(body.Project, Project, Extending, Tables)) {
    Report_With("{ is not an unit of this project", Location, Project, Tables, Unit_Name);
    return;
  }
  // A body with no specification may be an Ada subunit, which is compiled as part of its parent
  // and has no ALI file of its own. Only the source text can tell, so it is loaded in this case
  // alone.
  if (spec.Name == Null_Name_Ref) {
    const Name_Ref path = body.Display_Path != Null_Name_Ref ? body.Display_Path : body.Path;
    const Sinput::Source_Index source = Scan_Support::Load_Project_Source(Namet::Text_Of(path));
    if (Scan_Support::Is_Separate_Unit(source)) {
      Report_With("{ is a subunit; it cannot be an interface", Location, Project, Tables,
                  Unit_Name);
    }
  }
  List.Add(body.Name, Location, Tables);
}

void Check_Interface_Units(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                           const Project_Value& Interface, bool Extending) {
  // Set before the list is looked at, so that even an empty or faulty interface list marks the
  // library as stand-alone.
  Data.Standalone_Library = true;
  if (Interface.Values == No_String_Item) {
    Report("Library_Interface cannot be an empty list", Where(Interface, Data), Project,
           Tables);
  }
  Interface_List list;
  for (String_Item_Ref item = Interface.Values; item != No_String_Item;
       item = Tables.String_Item_Table[item].Next) {
    // Copied because Add appends to the very table being walked. The new items are linked only
    // into list, so the walk does not run into them.
    const String_Item entry = Tables.String_Item_Table[item];
    const std::string unit = Lower(Namet::Text_Of(entry.Value));
    // The place falls back in steps: the item, then the attribute, then the project.
    const Text_Position location =
        entry.Location == Sinput::No_Location ? Where(Interface, Data) : entry.Location;
    if (unit.empty()) {
      Report("an interface cannot be an empty string", location, Project, Tables);
      // A bad entry is passed over and the rest are still checked, so one run reports them all.
      continue;
    }
    Add_Interface_Unit(Namet::Intern(unit), location, Project, Tables, Extending, list);
  }
  Data.Library_Interface = list.First;
}

// An undeclared attribute takes whatever the target offers. A declared one must be "true" or
// "false" in any case, so an empty string is reported as invalid, and a reported value leaves
// Library_Auto_Init as it was.
void Check_Auto_Init(Project_Ref Project, Project_Tables& Tables, Project_Record& Data) {
  const Project_Value value = Single(Snames::Name_Library_Auto_Init, Data, Tables);
  if (!Declared(value)) {
    Data.Library_Auto_Init = Target_Libraries.Auto_Init_Available;
    return;
  }
  const std::string text = Lower(Text_Of_Value(value));
  if (text == "false") {
    Data.Library_Auto_Init = false;
  } else if (text == "true") {
    if (Target_Libraries.Auto_Init_Available) {
      Data.Library_Auto_Init = true;
    } else {
      Report("library auto init not supported on this platform", Where(value, Data), Project,
             Tables);
    }
  } else {
    Report("invalid value for attribute Library_Auto_Init", Where(value, Data), Project, Tables);
  }
}

void Check_Interface_Copy_Dir(Project_Ref Project, Project_Tables& Tables,
                              Project_Record& Data) {
  const Project_Value value = Single(Snames::Name_Library_Src_Dir, Data, Tables);
  if (Text_Of_Value(value).empty()) return;
  // No directory is exempt here, so copying interfaces into the object directory or any project's
  // source directory is refused. A finding leaves both stored names null.
  const Directory_Names found = Library_Directory(value, Data.Directory, Interface_Copy_Dir_Texts,
                                                  Null_Name_Ref, Project, Tables, Data);
  Data.Library_Src_Dir = found.Canonical;
  Data.Display_Library_Src_Dir = found.Display;
  if (found.Display != Null_Name_Ref) {
    Trace("Directory to copy interfaces =" + Quoted(Namet::Text_Of(found.Display)));
  }
}

// Has to run before the two symbol file checks, which read Symbol_Mode. An undeclared or illegal
// policy leaves the mode unchanged, while a declared empty string counts as illegal.
void Check_Symbol_Policy(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                         const Project_Value& Policy) {
  if (!Declared(Policy)) return;
  const std::string text = Lower(Text_Of_Value(Policy));
  if (text == "autonomous" || text == "default") {
    Data.Symbol_Mode = Library_Symbol_Mode::AUTONOMOUS;
  } else if (text == "compliant") {
    Data.Symbol_Mode = Library_Symbol_Mode::COMPLIANT;
  } else if (text == "controlled") {
    Data.Symbol_Mode = Library_Symbol_Mode::CONTROLLED;
  } else if (text == "restricted") {
    Data.Symbol_Mode = Library_Symbol_Mode::RESTRICTED;
  } else {
    Report("illegal value for Library_Symbol_Policy", Where(Policy, Data), Project, Tables);
  }
}

// The slash is tested besides the host's own separator, so on Windows both "a/b" and "a\b" count
// as naming a directory.
bool Names_A_Directory(std::string_view File) {
  return Host::Is_Absolute_Path(File) || File.find('/') != std::string_view::npos ||
         File.find(Host::Directory_Separator) != std::string_view::npos;
}

void Check_Symbol_File(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                       const Project_Value& Policy) {
  const Project_Value value = Single(Snames::Name_Library_Symbol_File, Data, Tables);
  if (!Declared(value)) {
    // There is no symbol file attribute to point at, so the message goes to the place of the
    // policy that requires it.
    if (Data.Symbol_Mode == Library_Symbol_Mode::RESTRICTED) {
      Report("Library_Symbol_File needs to be defined when symbol policy is Restricted",
             Where(Policy, Data), Project, Tables);
    }
    return;
  }
  // Stored before the name is checked, so a rejected name is still in the record afterwards.
  Data.Symbol_File = value.Value;
  const std::string file = Text_Of_Value(value);
  if (file.empty()) {
    Report("symbol file name cannot be an empty string", Where(value, Data), Project, Tables);
  } else if (Names_A_Directory(file)) {
    Report_With("symbol file name { is illegal. Name canot include directory info.",
                Where(value, Data), Project, Tables, value.Value);
  }
}

// A reference file is required for the compliant and controlled modes. When one is named, it is
// looked for below the object directory, and its absence may change Symbol_Mode.
void Check_Reference_Symbol_File(Project_Ref Project, Project_Tables& Tables,
                                 Project_Record& Data, const Project_Value& Policy) {
  const Project_Value value = Single(Snames::Name_Library_Reference_Symbol_File, Data, Tables);
  if (!Declared(value)) {
    if (Data.Symbol_Mode == Library_Symbol_Mode::COMPLIANT ||
        Data.Symbol_Mode == Library_Symbol_Mode::CONTROLLED) {
      Report("a reference symbol file need to be defined", Where(Policy, Data), Project, Tables);
    }
    return;
  }
  Data.Reference_Symbol_File = value.Value;
  const std::string file = Text_Of_Value(value);
  if (file.empty()) {
    Report("reference symbol file name cannot be an empty string", Where(value, Data), Project,
           Tables);
    return;
  }
  if (Names_A_Directory(file)) {
    Report_With("reference symbol file { name is illegal. Name canot include directory info.",
                Where(value, Data), Project, Tables, value.Value);
    return;
  }
  // Object_Dir can be null: Find_Source_Directories clears it for a project that extends nothing,
  // has an empty source list and uses its own directory for objects.
  const std::string object_dir =
      Data.Object_Dir == Null_Name_Ref ? std::string() : Namet::Text_Of(Data.Object_Dir);
  if (Host::Is_Regular_File(Join_Path(object_dir, file))) return;
  // Must be set before the report, whose text begins with the mark for a conditional warning. A
  // missing file is an error in controlled mode and a warning in the others.
  Err_Vars::Conditional_Warning = Data.Symbol_Mode != Library_Symbol_Mode::CONTROLLED;
  Report_With("<library reference symbol file { does not exist", Where(value, Data), Project,
              Tables, value.Value);
  // Compliant mode has nothing to compare with when the reference file is missing, so it continues
  // as autonomous. Controlled mode is kept, its missing file having been reported as an error.
  if (Data.Symbol_Mode == Library_Symbol_Mode::COMPLIANT) {
    Data.Symbol_Mode = Library_Symbol_Mode::AUTONOMOUS;
  }
}

}  // namespace

// Decides whether the project is a library project, which takes both a usable directory and a
// name. The extended project is dealt with first, then directory and name are settled, then the
// target's support is consulted, and only then are the remaining attributes read.
void Check_Library_Attributes(Project_Ref Project, Project_Tables& Tables,
                              Project_Record& Data) {
  const Project_Value dir = Single(Snames::Name_Library_Dir, Data, Tables);
  const Project_Value name = Single(Snames::Name_Library_Name, Data, Tables);
  Take_Extended_Library(Project, Tables, Data, dir, name);

  if (Text_Of_Value(dir).empty()) {
    Trace("No library directory");
  } else {
    const Directory_Names found = Library_Directory(dir, Data.Display_Directory,
                                                    Library_Dir_Texts, Null_Name_Ref, Project, Tables,
                                                    Data);
    // After a finding both names are null, and the test on Library_Dir below then rules the
    // project out as a library.
    Data.Library_Dir = found.Canonical;
    Data.Display_Library_Dir = found.Display;
    if (found.Display != Null_Name_Ref) {
      Trace("Library directory =" + Quoted(Namet::Text_Of(found.Display)));
    }
  }

  // An empty name does not overwrite, so a name taken from an extended project survives unless a
  // real one is written here.
  if (!Text_Of_Value(name).empty()) Data.Library_Name = name.Value;
  if (Data.Library_Name == Null_Name_Ref) {
    Trace("No library name");
  } else {
    Trace("Library name = " + Quoted(Namet::Text_Of(Data.Library_Name)));
  }

  Data.Library = false;
  if (Data.Library_Dir == Null_Name_Ref || Data.Library_Name == Null_Name_Ref) return;
  if (Target_Libraries.Support_Level == Library_Capability::NONE) {
    Report("?libraries are not supported on this platform", Where(name, Data), Project, Tables);
    return;
  }
  // Set before the details are checked, because the kind check may still clear it.
  Data.Library = true;
  Check_Library_Details(Project, Tables, Data);
}

// A declared interface list is what makes a library stand-alone. Without one the function returns
// at once, and the attributes for automatic initialization, interface copies and symbols are not
// even read.
void Check_Library_Interface(Project_Ref Project, Project_Tables& Tables, Project_Record& Data,
                             bool Extending) {
  const Project_Value interface = List(Snames::Name_Library_Interface, Data, Tables);
  if (!Declared(interface)) return;
  Check_Interface_Units(Project, Tables, Data, interface, Extending);
  Check_Auto_Init(Project, Tables, Data);
  Check_Interface_Copy_Dir(Project, Tables, Data);
  // Read once here and handed to all three symbol checks: the first takes the mode from it, the
  // other two use its location when their own attribute is missing.
  const Project_Value policy = Single(Snames::Name_Library_Symbol_Policy, Data, Tables);
  Check_Symbol_Policy(Project, Tables, Data, policy);
  Check_Symbol_File(Project, Tables, Data, policy);
  Check_Reference_Symbol_File(Project, Tables, Data, policy);
}

// Replaces the last extension: "pkg-child.adb" gives "pkg-child.ali" and "a.b.ada" gives
// "a.b.ali". With no dot, or only a leading one, nothing is cut: "pkg" gives "pkg.ali" and ".adb"
// gives ".adb.ali". File should be a simple name, since a dot in a directory part would be taken
// for the extension: "d.x/pkg" gives "d.ali".
std::string Ali_File_Name(std::string_view File) {
  const std::size_t dot = File.rfind('.');
  const std::string_view base =
      dot == std::string_view::npos || dot == 0 ? File : File.substr(0, dot);
  return std::string(base) + ".ali";
}

}  // namespace Prj::Nmsc
