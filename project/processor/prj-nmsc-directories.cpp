// The object, exec and source directories of a project.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/processor/prj.hpp"
#include "project/reader/err_vars.hpp"

namespace Prj::Nmsc {

namespace {

// The directory step's own view of the project: where items go and what is already there.
// The source directories already listed are kept as a set as well, so that a walk over a
// tree of N directories does not compare each new one with all the others.
struct Directory_Step {
  Project_Ref Project;
  Project_Tables& Tables;
  Project_Record& Data;
  String_Item_Ref Last_Item = No_String_Item;
  Ref_Index<std::uint64_t>& Listed;
};

// The set behind Directory_Step::Listed (1 for a listed directory), kept between projects
// so that its slots are not allocated afresh for each.
Ref_Index<std::uint64_t> Listed_Source_Dirs;

bool Is_Separator(char C) { return C == '/' || C == Host::Directory_Separator; }

// Text, which ends with a separator just appended, up to its last index: with exactly one
// final separator whether or not the directory ended with one already.
std::string Up_To_Last_Index(std::string Text) {
  const std::size_t n = Text.size();
  if (n >= 2 && Is_Separator(Text[n - 2])) Text.pop_back();
  return Text;
}

Project_Value Single_Attribute(Name_Ref Name, const char* Rule, const Project_Record& Data,
                               const Project_Tables& Tables) {
  const Project_Value value = Attribute_Value(Name, Data, Tables);
  if (value.Kind == Value_Kind::LIST) throw Types::Assert_Failure(Rule);
  return value;
}

bool Has_Text(const Project_Value& Value) {
  return Value.Kind == Value_Kind::SINGLE && Value.Value != Null_Name_Ref &&
         Namet::Name_Length(Value.Value) > 0;
}

void Append_Source_Dir(Directory_Step& Step, Name_Ref Canonical, Name_Ref Display) {
  String_Item item;
  item.Value = Canonical;
  item.Display_Value = Display;
  Step.Tables.String_Item_Table.Append(item);
  const String_Item_Ref added = Step.Tables.String_Item_Table.Last();
  if (Step.Last_Item == No_String_Item) {
    Step.Data.Source_Dirs = added;
  } else {
    Step.Tables.String_Item_Table[Step.Last_Item].Next = added;
  }
  Step.Last_Item = added;
  Step.Listed.Set(static_cast<std::uint64_t>(Canonical), 1);
}

void Report_Directory(std::string_view Text, Name_Ref Directory, Text_Position Location,
                      const Directory_Step& Step) {
  Err_Vars::Set_Pending_Names(Directory);
  const Text_Position where =
      Location == Sinput::No_Location ? Step.Data.Location : Location;
  Report(Text, where, Step.Project, Step.Tables);
}

// One directory met by a walk: its entries are read at once, so that no directory stays
// open while its subdirectories are walked however deep the tree goes.
struct Walk_Frame {
  std::string Directory;
  std::vector<std::string> Entries;
  std::size_t Next = 0;
};

// Lists Directory unless walked already; on success Frame holds its entries. A directory
// that cannot be read keeps the entries read before the failure.
bool Enter_Walked_Directory(Directory_Step& Step, std::string_view Directory,
                            Walk_Frame& Frame) {
  const std::string display = Up_To_Last_Index(
      Host::Normalize_Pathname(Directory, {}, true, false) + Host::Directory_Separator);
  const Name_Ref canonical = Folded_Name(display);
  if (Walked_Directories.Get(canonical)) return false;
  Walked_Directories.Set(canonical, true);

  if (Step.Listed.Get(static_cast<std::uint64_t>(canonical)) == 0) {
    Trace("   " + display);
    Append_Source_Dir(Step, canonical, Namet::Intern(display));
  }
  Frame.Directory = std::string(Directory);
  try {
    Host::Directory_Reader reader(Frame.Directory);
    for (std::string entry = reader.Next(); !entry.empty(); entry = reader.Next()) {
      if (entry != "." && entry != "..") Frame.Entries.push_back(std::move(entry));
    }
  } catch (const Host::Directory_Error&) {
    // An unreadable directory is passed over quietly, with what it gave so far.
  }
  return true;
}

// Every directory below Directory, depth first in the order the host lists them, each
// once. The walk keeps its own stack, so a deep tree cannot exhaust the program's.
void Walk_Subdirectories(Directory_Step& Step, std::string_view Directory) {
  std::vector<Walk_Frame> stack(1);
  if (!Enter_Walked_Directory(Step, Directory, stack.back())) return;
  while (!stack.empty()) {
    Walk_Frame& frame = stack.back();
    if (frame.Next == frame.Entries.size()) {
      stack.pop_back();
      continue;
    }
    const std::string& entry = frame.Entries[frame.Next++];
    if (Tracing()) Trace("   Checking " + entry);
    const std::string path = Host::Normalize_Pathname(entry, frame.Directory, false, false);
    if (!Host::Is_Directory(path)) continue;
    Walk_Frame child;
    if (Enter_Walked_Directory(Step, path, child)) stack.push_back(std::move(child));
  }
}

void Find_Source_Dirs(Directory_Step& Step, Name_Ref Entry, Text_Position Location) {
  const std::string entry = Namet::Text_Of(Entry);
  if (Tracing()) Trace("Find_Source_Dirs (" + Quoted(entry) + ")");
  const std::size_t n = entry.size();
  const bool recursive = n >= 3 && entry.ends_with("**") && Is_Separator(entry[n - 3]);
  if (!recursive) {
    const Directory_Names found = Locate_Directory(Entry, Step.Data.Display_Directory);
    if (found.Canonical == Null_Name_Ref) {
      Report_Directory("{ is not a valid directory", Entry, Location, Step);
      return;
    }
    Append_Source_Dir(Step, found.Canonical, found.Display);
    return;
  }

  Step.Data.Known_Source_Dir_Order = false;
  std::string base = entry.substr(0, n - 3);
  if (base.empty()) base = entry.substr(0, 1);
  Trace("Looking for all subdirectories of " + Quoted(base));
  const std::string directory = Host::Normalize_Pathname(
      base, Namet::Text_Of(Step.Data.Display_Directory), false, false);
  if (directory.empty()) {
    Report_Directory("{ is not a valid directory.", Namet::Intern(base), Location, Step);
    return;
  }
  Trace("Looking for source directories:");
  Walk_Subdirectories(Step, directory);
  Trace("End of looking for source directories.");
}

// The directory that the single-string attribute Name gives, looked for below Parent, with
// Missing posted at the project when it is not there. Given stays false when the attribute
// has no text, and the caller keeps its default.
struct Given_Directory {
  bool Given = false;
  Name_Ref Written = Null_Name_Ref;
  Directory_Names Found;
};

Given_Directory Find_Given_Directory(Name_Ref Name, const char* Rule, Name_Ref Parent,
                                     std::string_view Missing, Directory_Step& Step) {
  const Project_Value value = Single_Attribute(Name, Rule, Step.Data, Step.Tables);
  if (!Has_Text(value)) return {};
  const Given_Directory given{true, value.Value, Locate_Directory(value.Value, Parent)};
  if (given.Found.Canonical == Null_Name_Ref) {
    Report_Directory(Missing, value.Value, Sinput::No_Location, Step);
  }
  return given;
}

void Find_Object_Dir(Directory_Step& Step) {
  Project_Record& data = Step.Data;
  data.Object_Dir = data.Directory;
  data.Display_Object_Dir = data.Display_Directory;
  const Given_Directory given =
      Find_Given_Directory(Snames::Name_Object_Dir, "Object_Dir is not a single string",
                           data.Display_Directory, "the object directory { cannot be found", Step);
  if (given.Given) {
    // A missing object directory keeps its written name, so that later steps show it.
    const bool found = given.Found.Canonical != Null_Name_Ref;
    data.Object_Dir = found ? given.Found.Canonical : Folded_Name(Namet::Text_Of(given.Written));
    data.Display_Object_Dir = found ? given.Found.Display : given.Written;
  }
  if (Tracing()) Trace("Object directory: " + Quoted(Namet::Text_Of(data.Display_Object_Dir)));
}

void Find_Exec_Dir(Directory_Step& Step) {
  Project_Record& data = Step.Data;
  data.Exec_Dir = data.Object_Dir;
  data.Display_Exec_Dir = data.Display_Object_Dir;
  const Given_Directory given =
      Find_Given_Directory(Snames::Name_Exec_Dir, "Exec_Dir is not a single string",
                           data.Directory, "the exec directory { cannot be found", Step);
  if (given.Given) {
    data.Exec_Dir = given.Found.Canonical;
    data.Display_Exec_Dir = given.Found.Display;
  }
  if (data.Display_Exec_Dir == Null_Name_Ref) {
    Trace("No exec directory");
  } else if (Tracing()) {
    Trace("Exec directory: " + Quoted(Namet::Text_Of(data.Display_Exec_Dir)));
  }
}

void Find_Source_Directories(Directory_Step& Step) {
  Project_Record& data = Step.Data;
  Project_Tables& tables = Step.Tables;
  const Project_Value value = Attribute_Value(Snames::Name_Source_Dirs, data, tables);
  if (value.Kind == Value_Kind::SINGLE) throw Types::Assert_Failure("Source_Dirs is not a list");
  Trace("Starting to look for source directories");
  if (!Declared(value)) {
    // The one list entry that may not be folded yet: every directory found below comes
    // folded from the search, so the list is in canonical case once this one is.
    const Name_Ref directory =
        data.Directory == Null_Name_Ref ? data.Directory
                                        : Folded_Name(Namet::Text_Of(data.Directory));
    Append_Source_Dir(Step, directory, data.Display_Directory);
    Trace("Single source directory:");
    if (Tracing()) Trace("    " + Quoted(Namet::Text_Of(data.Display_Directory)));
  } else if (value.Values != No_String_Item) {
    for (String_Item_Ref item = value.Values; item != No_String_Item;
         item = tables.String_Item_Table[item].Next) {
      const String_Item entry = tables.String_Item_Table[item];
      Find_Source_Dirs(Step, entry.Value, entry.Location);
    }
  } else {
    data.Ada_Sources_Present = false;
    data.Other_Sources_Present = false;
    if (data.Extends == No_Project && data.Object_Dir == data.Directory) {
      data.Object_Dir = Null_Name_Ref;
    }
  }

  Trace("Putting source directories in canonical cases");
}

}  // namespace

Directory_Names Locate_Directory(Name_Ref Name, Name_Ref Parent) {
  std::string path = Namet::Text_Of(Name);
  if (Tracing()) {
    Trace("Locate_Directory (" + Quoted(path) + ", " +
          Quoted(Namet::Text_Of(Parent) + Host::Directory_Separator) + ")");
  }
  if (!Host::Is_Absolute_Path(path)) {
    // The parent with one separator after it, then the name, made in one piece.
    const std::string_view parent = Namet::Text_View(Parent);
    path = parent.empty() ? Host::Directory_Separator + path : Join_Path(parent, path);
  }
  const std::optional<Host::Directory_Forms> forms = Host::Forms_Of_Directory(path);
  if (!forms) return {};
  return {Namet::Intern(forms->Canonical), Namet::Intern(forms->Display)};
}

void Find_Directories(Project_Ref Project, Project_Tables& Tables, Project_Record& Data) {
  Listed_Source_Dirs.Clear();
  Directory_Step step{Project, Tables, Data, No_String_Item, Listed_Source_Dirs};
  Trace("Starting to look for directories");
  Find_Object_Dir(step);
  Find_Exec_Dir(step);
  Find_Source_Directories(step);
}

}  // namespace Prj::Nmsc
