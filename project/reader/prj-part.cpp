#include "project/reader/prj-part.hpp"

#include <algorithm>
#include <optional>
#include <span>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/osint.hpp"
#include "core/snames.hpp"
#include "core/types.hpp"
#include "project/processor/prj-nesting.hpp"
#include "project/processor/prj-ref_index.hpp"
#include "project/processor/prj-require_token.hpp"
#include "project/processor/prj-store.hpp"
#include "project/processor/prj-text_buffer.hpp"
#include "project/processor/prj-trace.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/prj-externals.hpp"
#include "project/reader/prj-load.hpp"
#include "project/reader/scan_support.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/tokens.hpp"

namespace Prj::Part {

Table::Instance<Project_Stack_Entry> Project_Stack("Prj.Part.Project_Stack", 1, 10, 50);
Table::Instance<With_Record> Withs("Prj.Part.Withs", 1, 10, 50);
Node_Set Virtual_Candidates;
Node_Set Processed_Nodes;

namespace {

using namespace Prj::Tree;
using Prj::Value_Kind;
using Errutil::Post_With;
using Tokens::Token_Is;
using Tokens::Token_Kind;

bool Tracing(Prj::Trace_Level Level) { return Prj::Current_Trace >= Level; }

using Osint::Is_Dir_Break_Char;

std::string Text(Name_Ref Name) { return Namet::Text_Of(Name); }

// A name's text without a copy, for a look that enters no name while it lasts.
std::string_view View(Name_Ref Name) { return Namet::Text_View(Name); }

// ---- Paths ----

// The normalised path of a file: absolute, links not resolved, letter case kept.
std::string Normalised_Path(std::string_view Path) {
  return Host::Normalize_Pathname(Path, {}, false, false);
}

// Path with the symbolic links of its existing part resolved, letter case kept.
std::string Resolved_Path(std::string_view Path) {
  return Host::Normalize_Pathname(Path, {}, true, false);
}

// Path with its letters folded as file names are compared on the host.
std::string Folded(std::string Path) {
  Host::Fold_File_Name_Case(std::span<char>(Path.data(), Path.size()));
  return Path;
}

// The name of Path with its letters folded, entered: folded in the names work buffer, which
// spares a copy of the path. A path longer than the buffer is folded whole first, as the
// buffer would cut it.
Name_Ref Intern_Folded(std::string_view Path) {
  if (Path.size() > static_cast<std::size_t>(Namet::Max_Buffer_Length)) {
    return Namet::Intern(Folded(std::string(Path)));
  }
  Namet::Name_Buffer& buffer = Namet::Name_Work_Buffer;
  buffer.Set(Path);
  Host::Fold_File_Name_Case(std::span<char>(buffer.Chars.data() + 1, Path.size()));
  return Namet::Intern_Buffer();
}

// The paths that the parse of a file takes from its normalised path, entered: that path
// with its links resolved, and the canonical path (the resolved one folded).
struct Derived_Paths {
  Name_Ref Resolved = Namet::Null_Name_Ref;
  Name_Ref Canonical = Namet::Null_Name_Ref;
};

// The derived paths of each normalised path that a with clause of this reading named: the
// file of a project that many projects import is resolved at its first import only. The
// reading creates, renames and removes no files, directories or links, and the host keeps
// what it resolved for it all the same (Host::Steady_Tree), so a path resolves the same way
// at every import; a new reading forgets them all.
Prj::Ref_Index<Name_Ref> Derived_Index;  // normalised path: 1 + its index in Derived_Known
std::vector<Derived_Paths> Derived_Known;

void Forget_Derived_Paths() {
  Derived_Index.Clear();
  Derived_Known.clear();
}

Derived_Paths Derived_Paths_Of(Name_Ref Normalised) {
  if (const std::int32_t known = Derived_Index.Get(Normalised); known != 0) {
    return Derived_Known[static_cast<std::size_t>(known - 1)];
  }
  const std::string resolved = Resolved_Path(Namet::Text_View(Normalised));
  Derived_Paths paths;
  paths.Canonical = Intern_Folded(resolved);
  paths.Resolved = Namet::Intern(resolved);
  Derived_Known.push_back(paths);
  Derived_Index.Set(Normalised, static_cast<std::int32_t>(Derived_Known.size()));
  return paths;
}

// The platform's search of a regular file along a path list: an absolute name stands for
// itself; a name with a directory in it is first tried from the current directory; then
// each non-empty element of the list is tried in order. On success Name holds the path of
// the file found. Likely_Missing says that the name most often names no file, which the
// host can then tell from its directory's listing alone.
bool Locate_Regular_File(std::string& Name, std::string_view Search_Path, bool Likely_Missing) {
  const auto is_regular_file = Likely_Missing ? Host::Is_Regular_File_Likely_Missing
                                              : Host::Is_Regular_File;
  if (Host::Is_Absolute_Path(Name)) return is_regular_file(Name);
  if (Name.find(Host::Directory_Separator) != std::string::npos && is_regular_file(Name)) {
    return true;
  }
  std::size_t start = 0;
  while (start <= Search_Path.size()) {
    const std::size_t end =
        std::min(Search_Path.find(Host::Path_Separator, start), Search_Path.size());
    std::string candidate(Search_Path.substr(start, end - start));
    start = end + 1;
    if (candidate.empty()) continue;
    if (!Is_Dir_Break_Char(candidate.back())) candidate += Host::Directory_Separator;
    candidate += Name;
    if (is_regular_file(candidate)) {
      Name = std::move(candidate);
      return true;
    }
  }
  return false;
}

// The search builds its candidates here; the storage, kept from one search to the next,
// spares each search its allocation.
std::string Candidate_Path;

// One try of the project-file search, traced at the detailed level.
bool Try_Candidate(std::string& Candidate, std::string_view Search_Path, bool Likely_Missing) {
  if (Tracing(Prj::Trace_Level::HIGH)) Console_Out::Put_Text_Line("   Trying " + Candidate);
  return Locate_Regular_File(Candidate, Search_Path, Likely_Missing);
}

// Base followed by the extension, then Base as it stands: the two tries of one place. Both
// are built in Base, which holds the file found on success. An import names its file with
// the extension most often, so the first try (the extension twice) most often finds
// nothing.
bool Try_With_And_Without_Extension(std::string& Base, std::string_view Search_Path) {
  const std::size_t length = Base.size();
  Base += Project_File_Extension;
  if (Try_Candidate(Base, Search_Path, true)) return true;
  Base.resize(length);
  return Try_Candidate(Base, Search_Path, false);
}

bool Is_Latin_1_Letter(unsigned char C) {
  return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= 0xC0 && C != 0xD7 && C != 0xF7);
}

using Char_Tables::Is_Digit;

unsigned char Latin_1_Lower(unsigned char C) {
  if ((C >= 'A' && C <= 'Z') || (C >= 0xC0 && C <= 0xDE && C != 0xD7)) return C + 0x20;
  return C;
}

// A simple project file name: a letter, then letters, digits, '_' and '-', with no '_'
// after '_', a letter after every '-', and a letter or digit last.
bool Is_Valid_Project_Simple_Name(std::string_view Name) {
  if (Name.empty() || !Is_Latin_1_Letter(static_cast<unsigned char>(Name[0]))) return false;
  for (std::size_t i = 1; i < Name.size(); ++i) {
    const auto c = static_cast<unsigned char>(Name[i]);
    const bool last = i + 1 == Name.size();
    const auto next = last ? '\0' : static_cast<unsigned char>(Name[i + 1]);
    if (c == '_') {
      if (last || next == '_') return false;
    } else if (c == '-') {
      if (last || !Is_Latin_1_Letter(next)) return false;
    } else if (!Is_Latin_1_Letter(c) && !Is_Digit(c)) {
      return false;
    }
  }
  return true;
}

// ---- Reading names ----

// Files being parsed, one inside the other.
int File_Depth = 0;

// The project name and the END name are gathered here.
Prj::Text_Buffer Name_Buffer;

// A dotted name, from the current token on, into Name_Buffer; a missing identifier empties
// the buffer and ends the name.
void Read_Dotted_Name(Syntax_Tree& Tree) {
  Name_Buffer.Length = 0;
  for (;;) {
    Prj::Require_Token(Token_Kind::TOK_IDENTIFIER, "identifier");
    if (!Token_Is(Token_Kind::TOK_IDENTIFIER)) {
      Name_Buffer.Length = 0;
      return;
    }
    Prj::Append_To_Text_Buffer(View(Tokens::Spelling), Name_Buffer);
    Advance_Token(Tree);
    if (!Token_Is(Token_Kind::TOK_DOT)) return;
    Prj::Append_To_Text_Buffer(".", Name_Buffer);
    Advance_Token(Tree);
  }
}

using Errutil::Literal_Text;

// ---- Messages about project files that are not there ----

// After "unknown project file: {": the files that import the file being parsed, itself
// first, when it is not the root.
void Post_Import_Chain(Text_Position Location, bool Extended) {
  const std::int32_t top = Project_Stack.Last_Index();
  if (top <= 1) return;
  for (std::int32_t i = top; i >= 1; --i) {
    const char* text = Extended && i == top ? "\\extended by {" : "\\imported by {";
    Post_With(text, Location, Project_Stack[i].Path_Name);
  }
}

void Post_Unknown_Project_File(Name_Ref Path, Text_Position Location, bool Extended) {
  Post_With("unknown project file: {", Location, Path);
  Post_Import_Chain(Location, Extended);
}

// ---- The steps of one file ----

// The state of the file being parsed, handed from step to step.
struct File_State {
  Name_Ref Normalised_Path = Namet::Null_Name_Ref;
  Name_Ref Canonical_Path = Namet::Null_Name_Ref;
  Name_Ref Name_From_File = Namet::Null_Name_Ref;
  Name_Ref Directory = Namet::Null_Name_Ref;  // the directory part of the normalised path
  With_Ref First_With = No_With;
  Tree_Node_Ref Project = No_Tree_Node;
  Name_Ref Name_Of_Project = Namet::Null_Name_Ref;
  bool Extends_Clause = false;
  bool Extends_All = false;
  Tree_Node_Ref Extended_Project = No_Tree_Node;
};

// Reports an import cycle when the file is one of the files being parsed.
bool Is_Circular(Name_Ref Normalised_Path, Name_Ref Canonical_Path) {
  bool on_stack = false;
  for (std::int32_t i = 1; i <= Project_Stack.Last_Index() && !on_stack; ++i) {
    on_stack = Project_Stack[i].Canonical_Path == Canonical_Path;
  }
  if (!on_stack) return false;
  Errutil::Post_At_Token_Start("circular dependency detected");
  Post_With("\\  { is imported by", Tokens::Token_Start, Normalised_Path);
  for (std::int32_t i = Project_Stack.Last_Index(); i >= 1; --i) {
    const Project_Stack_Entry entry = Project_Stack[i];
    if (entry.Canonical_Path == Canonical_Path) {
      Post_With("\\  {", Tokens::Token_Start, entry.Path_Name);
      break;
    }
    Post_With("\\  { which itself is imported by", Tokens::Token_Start, entry.Path_Name);
  }
  return true;
}

// A file parsed already gives the project parsed then; an extension may not reach it.
std::optional<Parse_Result> Already_Parsed(Syntax_Tree& Tree, Name_Ref Canonical_Path,
                                           bool Extended, Extension_Origin From_Extended) {
  // One lookup, not a walk over every project parsed so far: that walk made a tree of n
  // projects take time growing with n squared.
  const Parsed_Project element = Tree.Parsed_Projects.Find_By_Path(Canonical_Path);
  if (element.Project_Node == No_Tree_Node) return std::nullopt;

  Parse_Result result;
  result.Project = element.Project_Node;
  if (Extended) {
    Errutil::Post_At_Token_Start(element.Reached_By_Extends ? "cannot extend the same project file several times"
                                             : "cannot extend an already imported project file");
  } else if (element.Reached_By_Extends) {
    result.Extends_All = Get_Extends_All(result.Project, Tree);
    if (From_Extended == Extension_Origin::NONE) {
      Errutil::Post_At_Token_Start("cannot import an already extended project file");
    } else {
      // Reached again from an extending project: what it stands for is the last project of
      // the chain that extends it.
      Tree_Node_Ref declaration = Get_Project_Decl(result.Project, Tree);
      while (declaration != No_Tree_Node && Get_Extended_By(declaration, Tree) != No_Tree_Node) {
        result.Project = Get_Extended_By(declaration, Tree);
        declaration = Get_Project_Decl(result.Project, Tree);
      }
    }
  }
  return result;
}

// The with clauses before the project header, appended to Withs and chained from
// State.First_With.
void Parse_Context_Clause(Syntax_Tree& Tree, File_State& State) {
  With_Ref last = No_With;
  while (Token_Is(Token_Kind::TOK_WITH) || Token_Is(Token_Kind::TOK_LIMITED)) {
    const bool limited = Token_Is(Token_Kind::TOK_LIMITED);
    Tree_Node_Ref node = Append_Node(Tree, Tree_Node_Kind::N_WITH_CLAUSE, Value_Kind::UNDEFINED);
    if (limited) {
      Advance_Token(Tree);
      Prj::Require_Token(Token_Kind::TOK_WITH, "WITH");
      if (!Token_Is(Token_Kind::TOK_WITH)) return;
    }
    for (;;) {
      Advance_Token(Tree);
      Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
      if (!Token_Is(Token_Kind::TOK_STRING_LITERAL)) return;
      Withs.Push(With_Record{Tokens::Spelling, Tokens::Token_Start, limited, node, No_With});
      const With_Ref added = Withs.Last_Index();
      if (last == No_With) {
        State.First_With = added;
      } else {
        Withs[last].Next = added;
      }
      last = added;
      Advance_Token(Tree);
      if (Token_Is(Token_Kind::TOK_SEMICOLON)) {
        Set_Trailing_Owner(node);
        Set_After_Owner(node);
        Advance_Token(Tree);
        break;
      }
      if (!Token_Is(Token_Kind::TOK_COMMA)) {
        Errutil::Post_At_Token_Start("expected comma or semi colon");
        break;
      }
      Set_Comma_Follows(node, Tree, true);
      node = Append_Node(Tree, Tree_Node_Kind::N_WITH_CLAUSE, Value_Kind::UNDEFINED);
    }
  }
}

// PROJECT, the dotted name, and EXTENDS [ALL]: the N_PROJECT of the file.
void Parse_Project_Header(Syntax_Tree& Tree, File_State& State) {
  State.Project = Append_Node(Tree, Tree_Node_Kind::N_PROJECT, Value_Kind::UNDEFINED);
  // Only a file that is parsed needs its directory: a file met again is not read.
  const Name_Ref directory = Directory_Part(State.Normalised_Path);
  State.Directory = directory;
  Set_Project_Dir(State.Project, Tree, directory);
  Set_File_Path(State.Project, Tree, State.Normalised_Path);
  Set_Location(State.Project, Tree, Tokens::Token_Start);
  Project_Stack[Project_Stack.Last_Index()].Node = State.Project;

  Prj::Require_Token(Token_Kind::TOK_PROJECT, "PROJECT");
  if (Token_Is(Token_Kind::TOK_PROJECT)) {
    Advance_Token(Tree);
    Set_Location(State.Project, Tree, Tokens::Token_Start);
  }
  Read_Dotted_Name(Tree);
  if (Token_Is(Token_Kind::TOK_EXTENDS)) {
    State.Extends_Clause = true;
    Advance_Token(Tree);
    if (Token_Is(Token_Kind::TOK_ALL)) {
      Set_Extends_All(State.Project, Tree, true);
      Advance_Token(Tree);
      State.Extends_All = true;
    }
  }
}

// The project's name, checked against the name of its file.
void Take_Project_Name(Syntax_Tree& Tree, File_State& State) {
  State.Name_Of_Project = Namet::Intern(Name_Buffer.Text());
  Set_Node_Name(State.Project, Tree, State.Name_Of_Project);
  std::string file_name(Name_Buffer.Text());
  std::replace(file_name.begin(), file_name.end(), '.', '-');
  const Name_Ref expected_file = Intern_Folded(file_name);
  if (State.Name_From_File != Namet::Null_Name_Ref && State.Name_From_File != expected_file) {
    Post_With("?file name does not match unit name, should be `{" +
                  Literal_Text(Project_File_Extension) + "`",
              Tokens::Token_Start, expected_file);
  }
}

// The three forms of a file's path that its parse needs.
struct File_Paths {
  std::string_view Given;  // as the importer or the caller names the file
  Name_Ref Normalised;     // absolute, links not resolved, letter case kept
  Name_Ref Canonical;      // the normalised path with its links resolved, folded
  Name_Ref Given_Name = Namet::Null_Name_Ref;  // Given entered, when it is already
};

Parse_Result Parse_File(Syntax_Tree& Tree, const File_Paths& Paths, bool Extended,
                        Extension_Origin From_Extended, bool In_Limited,
                        Packages_To_Check Packages);

// The project that one with clause imports, parsed now unless a limited import finds it
// among the files being parsed.
Parse_Result Import(Syntax_Tree& Tree, const std::string& Imported_Path, Name_Ref Normalised,
                    const Derived_Paths& Derived, bool Limited, Extension_Origin Origin,
                    Packages_To_Check Packages) {
  if (Limited && Project_Stack.Last_Index() >= 2) {
    for (std::int32_t i = 1; i <= Project_Stack.Last_Index(); ++i) {
      const Project_Stack_Entry entry = Project_Stack[i];
      if (entry.Canonical_Path == Derived.Canonical && entry.Node != No_Tree_Node) {
        Parse_Result found;
        found.Project = entry.Node;
        found.Extends_All = Get_Extends_All(entry.Node, Tree);
        return found;
      }
    }
  }
  // The path found for the import is in its normal form already and its links have just
  // been resolved: the parse takes both as they are instead of working them out again, and
  // loads the file by the name of that path.
  return Parse_File(Tree, File_Paths{Imported_Path, Normalised, Derived.Canonical, Normalised},
                    false, Origin, Limited, Packages);
}

// Each with clause of the file: its file found and parsed, the clause linked into the
// project's with list when it yields a project.
void Parse_Imports(Syntax_Tree& Tree, File_State& State, bool Extended,
                   Extension_Origin From_Extended, bool In_Limited, Packages_To_Check Packages) {
  Extension_Origin origin = Extension_Origin::NONE;
  if (From_Extended == Extension_Origin::EXTENDS_ALL || State.Extends_All) {
    origin = Extension_Origin::EXTENDS_ALL;
  } else if (Extended) {
    origin = Extension_Origin::EXTENDED;
  }

  Tree_Node_Ref first = No_Tree_Node;
  Tree_Node_Ref previous = No_Tree_Node;
  for (With_Ref w = State.First_With; w != No_With; w = Withs[w].Next) {
    const With_Record with = Withs[w];
    // The search enters no name, so the written path and the directory are looked at where
    // the table keeps them.
    const std::string imported_path =
        Project_Path_Name_Of(View(with.Path), View(State.Directory));
    if (imported_path.empty()) {
      Post_Unknown_Project_File(with.Path, with.Location, false);
      continue;
    }
    const Name_Ref normalised = Namet::Intern(imported_path);
    const Derived_Paths derived = Derived_Paths_Of(normalised);
    if (previous == No_Tree_Node) {
      first = with.Node;
    } else {
      Set_Next_With(previous, Tree, with.Node);
    }
    Set_Text(with.Node, Tree, with.Path);
    Set_Location(with.Node, Tree, with.Location);

    const Parse_Result imported = Import(Tree, imported_path, normalised, derived,
                                         with.Limited_With || In_Limited, origin, Packages);
    if (imported.Project == No_Tree_Node) {
      if (previous == No_Tree_Node) {
        first = No_Tree_Node;
      } else {
        Set_Next_With(previous, Tree, No_Tree_Node);
      }
      // A file that exists but cannot be read must not be left out silently: the build
      // would go on without it.
      if (imported.Unreadable) Post_Unknown_Project_File(with.Path, with.Location, false);
      continue;
    }
    Set_Referenced_Project(with.Node, Tree, imported.Project, with.Limited_With);
    Set_Node_Name(with.Node, Tree, Get_Node_Name(imported.Project, Tree));
    Set_File_Path(with.Node, Tree, derived.Resolved);
    if (imported.Extends_All) Set_Extends_All(with.Node, Tree, true);
    previous = with.Node;
  }
  Set_With_List(State.Project, Tree, first);
}

// Enters the project in the parsed projects, unless another project has its name.
void Enter_Parsed_Project(Syntax_Tree& Tree, const File_State& State, bool Extended) {
  const Parsed_Project other = Tree.Parsed_Projects.Get(State.Name_Of_Project);
  if (other.Project_Node != No_Tree_Node) {
    const Text_Position location = Get_Location(State.Project, Tree);
    Post_With("duplicate project name {", location, State.Name_Of_Project);
    Post_With("\\already in {", location, Get_File_Path(other.Project_Node, Tree));
    return;
  }
  Tree.Parsed_Projects.Set(
      State.Name_Of_Project,
      Parsed_Project{State.Name_Of_Project, State.Project, State.Canonical_Path, Extended});
}

// The string after EXTENDS: the extended project's file found and parsed.
void Parse_Extended_Project(Syntax_Tree& Tree, File_State& State, Extension_Origin From_Extended,
                            bool In_Limited, Packages_To_Check Packages) {
  Prj::Require_Token(Token_Kind::TOK_STRING_LITERAL, "literal string");
  if (!Token_Is(Token_Kind::TOK_STRING_LITERAL)) return;
  const Name_Ref written = Tokens::Spelling;
  const Text_Position location = Tokens::Token_Start;
  Set_Extends_Clause_Path(State.Project, Tree, written);
  const std::string extended_path = Project_Path_Name_Of(View(written), View(State.Directory));
  if (extended_path.empty()) {
    Post_Unknown_Project_File(written, location, true);
  } else {
    const Extension_Origin origin =
        From_Extended == Extension_Origin::EXTENDS_ALL || State.Extends_All
            ? Extension_Origin::EXTENDS_ALL
            : Extension_Origin::NONE;
    const Parse_Result extended =
        Parse_One_File(Tree, extended_path, true, origin, In_Limited, Packages);
    State.Extends_All = extended.Extends_All;
    State.Extended_Project = extended.Project;
    if (extended.Unreadable) Post_Unknown_Project_File(written, location, true);
    if (State.Extended_Project != No_Tree_Node && Get_Extends_All(State.Extended_Project, Tree)) {
      Set_Extends_All(State.Project, Tree, true);
    }
  }
  Advance_Token(Tree);
}

// A project that does not extend all may not import one that does.
void Check_Imports_Of_Extending_All(Syntax_Tree& Tree, const File_State& State) {
  if (Get_Extends_All(State.Project, Tree)) return;
  for (Tree_Node_Ref with = Get_With_List(State.Project, Tree); with != No_Tree_Node;
       with = Get_Next_With(with, Tree)) {
    if (Get_Extends_All(with, Tree)) {
      Post_With("cannot import extending-all project {", Tokens::Token_Start,
                Get_Node_Name(with, Tree));
      return;
    }
  }
}

// A child project a.b must import or extend its parent a.
void Check_Parent(Syntax_Tree& Tree, const File_State& State) {
  // Interning a part of the name copies it into the work buffer before any name is
  // entered, so the name is looked at where the table keeps it.
  const std::string_view name = View(State.Name_Of_Project);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return;
  const Name_Ref parent = Namet::Intern(name.substr(0, dot));
  if (State.Extended_Project != No_Tree_Node &&
      Get_Node_Name(State.Extended_Project, Tree) == parent) {
    return;
  }
  for (Tree_Node_Ref with = Get_With_List(State.Project, Tree); with != No_Tree_Node;
       with = Get_Next_With(with, Tree)) {
    const Tree_Node_Ref imported = Get_Referenced_Project(with, Tree);
    if (imported != No_Tree_Node && Get_Node_Name(imported, Tree) == parent) return;
  }
  Post_With("project { does not import or extend project {", Get_Location(State.Project, Tree),
            State.Name_Of_Project, parent);
}

// IS, the declarations, END, the name again, ";" and the end of the file.
void Parse_Project_Body(Syntax_Tree& Tree, const File_State& State, Packages_To_Check Packages) {
  Prj::Require_Token(Token_Kind::TOK_IS, "IS");
  Set_Trailing_Owner(State.Project);
  Set_After_Owner(State.Project);
  Push_Next_End_Node(State.Project);
  const Tree_Node_Ref declaration =
      Prj::Decls::Parse_Project_Declaration(Tree, State.Project, State.Extended_Project, Packages);
  Set_Project_Decl(State.Project, Tree, declaration);
  if (State.Extended_Project != No_Tree_Node) {
    const Tree_Node_Ref extended_declaration = Get_Project_Decl(State.Extended_Project, Tree);
    if (extended_declaration != No_Tree_Node) {
      Set_Extended_By(extended_declaration, Tree, State.Project);
    }
  }

  Prj::Require_Token(Token_Kind::TOK_END, "END");
  Pop_Next_End_Node();
  if (Token_Is(Token_Kind::TOK_END)) Advance_Token(Tree);
  Read_Dotted_Name(Tree);
  if (State.Name_Of_Project != Namet::Null_Name_Ref && Name_Buffer.Length > 0) {
    // The name after END, lower-cased as the project's name was, against that name.
    const std::string_view end_name = Name_Buffer.Text();
    const std::string_view project_name = View(State.Name_Of_Project);
    const bool same = std::equal(end_name.begin(), end_name.end(), project_name.begin(),
                                 project_name.end(), [](char Written, char Name) {
                                   return Latin_1_Lower(static_cast<unsigned char>(Written)) ==
                                          static_cast<unsigned char>(Name);
                                 });
    if (!same) {
      Errutil::Post_At_Token_Start("expected \"" + Literal_Text(project_name) + "\"");
    }
  }

  Prj::Require_Token(Token_Kind::TOK_SEMICOLON, "`;`");
  if (Token_Is(Token_Kind::TOK_SEMICOLON)) {
    Set_After_End_Owner(State.Project);
    Advance_Token(Tree);
    if (!Token_Is(Token_Kind::TOK_EOF)) Errutil::Post_At_Token_Start("unexpected text following end of project");
  }
}

// The project and its closure, from the first token of the file on.
Parse_Result Parse_Loaded_File(Syntax_Tree& Tree, File_State& State, std::string_view Path,
                               bool Extended, Extension_Origin From_Extended, bool In_Limited,
                               Packages_To_Check Packages) {
  if (State.Name_From_File == Namet::Null_Name_Ref) {
    Post_With("?{ is not a valid path name for a project file", Tokens::Token_Start,
              State.Canonical_Path);
  }
  if (Tracing(Prj::Trace_Level::MEDIUM)) {
    Console_Out::Put_Text_Line("Parsing \"" + std::string(Path) + "\"");
  }

  Parse_Context_Clause(Tree, State);
  Parse_Project_Header(Tree, State);
  if (Name_Buffer.Length > 0) {
    Take_Project_Name(Tree, State);
    Parse_Imports(Tree, State, Extended, From_Extended, In_Limited, Packages);
    Enter_Parsed_Project(Tree, State, Extended);
  }
  if (State.Extends_Clause)
    Parse_Extended_Project(Tree, State, From_Extended, In_Limited, Packages);
  Check_Imports_Of_Extending_All(Tree, State);
  if (State.Name_Of_Project != Namet::Null_Name_Ref) Check_Parent(Tree, State);
  Parse_Project_Body(Tree, State, Packages);

  Parse_Result result;
  result.Project = State.Project;
  result.Extends_All = State.Extends_All;
  return result;
}

// ---- Virtual extensions ----

// The root extends all: every project of the closure of what it extends that extends
// nothing itself gets a virtual extension, unless a project that the root imports already
// extends it.
void Add_Virtual_Extensions(Syntax_Tree& Tree, Tree_Node_Ref Root) {
  Virtual_Candidates.Reset();
  Processed_Nodes.Reset();
  Processed_Nodes.Insert(Root);
  const Tree_Node_Ref root_declaration = Get_Project_Decl(Root, Tree);
  if (root_declaration == No_Tree_Node) return;
  Mark_Virtual_Candidates(Get_Extended_Project(root_declaration, Tree), Tree, false);

  for (Tree_Node_Ref with = Get_With_List(Root, Tree); with != No_Tree_Node;
       with = Get_Next_With(with, Tree)) {
    const Tree_Node_Ref imported = Get_Referenced_Project(with, Tree);
    if (imported == No_Tree_Node) continue;
    Tree_Node_Ref declaration = Get_Project_Decl(imported, Tree);
    while (declaration != No_Tree_Node) {
      const Tree_Node_Ref extended = Get_Extended_Project(declaration, Tree);
      if (extended == No_Tree_Node) break;
      Virtual_Candidates.Remove(extended);
      declaration = Get_Project_Decl(extended, Tree);
    }
  }
  for (const Tree_Node_Ref candidate : Virtual_Candidates.Elements()) {
    Make_Virtual_Extension(candidate, Root, Tree);
  }
}

}  // namespace

// ---- Node sets ----

void Node_Set::Reset() {
  used_.Empty_Each([this](std::size_t Bucket) { buckets_[Bucket].clear(); });
}

void Node_Set::Insert(Tree_Node_Ref Node) {
  if (Contains(Node)) return;
  const auto bucket = static_cast<std::size_t>(Prj::Tree::Node_Hash(Node));
  used_.Note(bucket);
  buckets_[bucket].push_back(Node);
}

void Node_Set::Remove(Tree_Node_Ref Node) {
  auto& bucket = buckets_[static_cast<std::size_t>(Prj::Tree::Node_Hash(Node))];
  bucket.erase(std::remove(bucket.begin(), bucket.end(), Node), bucket.end());
}

bool Node_Set::Contains(Tree_Node_Ref Node) const {
  const auto& bucket = buckets_[static_cast<std::size_t>(Prj::Tree::Node_Hash(Node))];
  return std::find(bucket.begin(), bucket.end(), Node) != bucket.end();
}

std::vector<Tree_Node_Ref> Node_Set::Elements() const {
  std::vector<Tree_Node_Ref> elements;
  for (const auto& bucket : buckets_)
    elements.insert(elements.end(), bucket.rbegin(), bucket.rend());
  return elements;
}

// ---- Finding project files ----

std::string Project_Path_Name_Of(std::string_view Name, std::string_view Directory) {
  if (Tracing(Prj::Trace_Level::HIGH)) {
    Console_Out::Put_Text_Line("Project_Path_Name_Of (\"" + std::string(Name) + "\", \"" +
                               std::string(Directory) + "\");");
  }
  const std::string_view search_path = Prj::Externals::Search_Path();
  std::string& candidate = Candidate_Path;
  candidate.clear();
  bool found = false;
  if (!Host::Is_Absolute_Path(Name)) {
    candidate.reserve(Directory.size() + 1 + Name.size() + Project_File_Extension.size());
    candidate += Directory;
    candidate += Host::Directory_Separator;
    candidate += Name;
    found = Try_With_And_Without_Extension(candidate, search_path);
  }
  if (!found) {
    candidate = Name;
    found = Try_With_And_Without_Extension(candidate, search_path);
  }
  if (!found) return std::string();
  return Normalised_Path(candidate);
}

namespace {

void Trace_Project_Name_From(std::string_view Path) {
  if (Tracing(Prj::Trace_Level::HIGH)) {
    Console_Out::Put_Text_Line("Project_Name_From (\"" + std::string(Path) + "\")");
  }
}

// Project_Name_From without its trace.
Name_Ref Untraced_Project_Name_From(std::string_view Path) {
  if (Path.empty() || Path.back() == '.') return Namet::Null_Name_Ref;
  const std::size_t dot = Path.rfind('.');
  if (dot == std::string::npos || dot == 0) return Namet::Null_Name_Ref;
  // Only the extension and the simple name are looked at, so only they are folded: the
  // simple name by the lower-casing below, which folds what the file-name folding does.
  static const std::string folded_extension = Folded(std::string(Project_File_Extension));
  if (Path.size() - dot != Project_File_Extension.size() ||
      Folded(std::string(Path.substr(dot))) != folded_extension) {
    return Namet::Null_Name_Ref;
  }
  std::size_t start = 0;
  for (std::size_t i = dot; i > 0; --i) {
    if (Is_Dir_Break_Char(Path[i - 1])) {
      start = i;
      break;
    }
  }
  std::string simple(Path.substr(start, dot - start));
  for (char& c : simple) c = static_cast<char>(Latin_1_Lower(static_cast<unsigned char>(c)));
  if (!Is_Valid_Project_Simple_Name(simple)) return Namet::Null_Name_Ref;
  return Namet::Intern(simple);
}

}  // namespace

Name_Ref Project_Name_From(std::string_view Path) {
  Trace_Project_Name_From(Path);
  return Untraced_Project_Name_From(Path);
}

Name_Ref Directory_Part(Name_Ref Path) {
  // Interning a part of the path copies it into the work buffer before any name is
  // entered, so the path is looked at where the table keeps it.
  const std::string_view path = View(Path);
  for (std::size_t i = path.size(); i > 0; --i) {
    if (!Is_Dir_Break_Char(path[i - 1])) continue;
    if (i == 1) return Namet::Intern(path.substr(0, 1));
    return Namet::Intern(path.substr(0, i - 1));
  }
  return Namet::Intern(std::string(".") + Host::Directory_Separator);
}

// ---- Parsing ----

namespace {

// The parse of one file whose paths are known.
Parse_Result Parse_File(Syntax_Tree& Tree, const File_Paths& Paths, bool Extended,
                        Extension_Origin From_Extended, bool In_Limited,
                        Packages_To_Check Packages) {
  // A file is parsed inside the parse of the file that imports or extends it, so a chain
  // of files nests as deep as it is long; the stack the host allows bounds it, as it bounds
  // the nesting within a file.
  const Prj::Nesting_Guard level(File_Depth, Prj::Stack_Bound_Only);
  File_State state;
  state.Normalised_Path = Paths.Normalised;
  state.Canonical_Path = Paths.Canonical;
  // The name that the file's name implies matters only to a file that is parsed, most
  // imports meet a file parsed already: it is worked out once the file is known to be new,
  // but traced here, where the parse of every file asks for it. Nothing that comes between
  // writes a line; the messages posted there wait for the report.
  Trace_Project_Name_From(Paths.Given);

  if (Is_Circular(state.Normalised_Path, state.Canonical_Path)) return Parse_Result{};
  Project_Stack.Push(
      Project_Stack_Entry{state.Normalised_Path, state.Canonical_Path, No_Tree_Node});

  if (const std::optional<Parse_Result> parsed =
          Already_Parsed(Tree, state.Canonical_Path, Extended, From_Extended)) {
    Project_Stack.Retreat();
    return *parsed;
  }

  state.Name_From_File = Untraced_Project_Name_From(Paths.Given);
  const Scan_Support::Source_Scan_Snapshot position = Scan_Support::Save_Position();
  const Sinput::Source_Index source =
      Paths.Given_Name != Namet::Null_Name_Ref
          ? Scan_Support::Load_Project_Source(Paths.Given_Name)
          : Scan_Support::Load_Project_Source(Paths.Given);
  const Comment_Snapshot comments = Take_Comment_Snapshot();
  if (source == Sinput::No_Source) {
    Project_Stack.Retreat();
    Parse_Result unreadable;
    unreadable.Unreadable = true;
    return unreadable;
  }
  Scng::Begin_Source(-1, source);
  Clear_Comment_State();
  Advance_Token(Tree);

  const Parse_Result result =
      Parse_Loaded_File(Tree, state, Paths.Given, Extended, From_Extended, In_Limited, Packages);

  Scan_Support::Restore_Position(position);
  Project_Stack.Retreat();
  Set_Lost_Comments(result.Project, Tree, Comments_Were_Lost());
  Restore_Comment_Snapshot(comments);
  return result;
}

}  // namespace

Parse_Result Parse_One_File(Syntax_Tree& Tree, std::string_view Path, bool Extended,
                            Extension_Origin From_Extended, bool In_Limited,
                            Packages_To_Check Packages) {
  const std::string normalised = Normalised_Path(Path);
  const std::string resolved = Resolved_Path(normalised);
  const Name_Ref normalised_name = Namet::Intern(normalised);
  const Name_Ref canonical = Intern_Folded(resolved);
  return Parse_File(Tree, File_Paths{Path, normalised_name, canonical}, Extended, From_Extended,
                    In_Limited, Packages);
}

Tree_Node_Ref Parse_Root_Project(Syntax_Tree& Tree, std::string_view Name, bool Always_Report,
                                 Packages_To_Check Packages, bool Store_Comments) {
  Tree_Node_Ref project = No_Tree_Node;
  Forget_Derived_Paths();
  try {
    std::string directory = Host::Current_Directory();
    // Without a current directory a relative name would be looked for at the root of the
    // file system, where another project file of that name may lie.
    const bool directory_unknown = directory.empty() && !Host::Is_Absolute_Path(Name);
    if (directory.empty() || !Is_Dir_Break_Char(directory.back()))
      directory += Host::Directory_Separator;
    if (Tracing(Prj::Trace_Level::MEDIUM)) {
      Console_Out::Put_Text_Line("ADA_PROJECT_PATH=\"" + Prj::Externals::Project_Path_Copy() +
                                 "\"");
    }
    const std::string path = directory_unknown ? std::string() : Project_Path_Name_Of(Name, directory);

    Errutil::Clear_Messages();
    Scng::Set_Comment_Tokens(Store_Comments);
    Scng::Set_Line_End_Tokens(Store_Comments);

    if (directory_unknown) {
      const std::optional<std::string> failure = Host::Current_Directory_Failure();
      Osint::Project_Fail_Hook("cannot read the current directory: ",
                               failure.value_or(std::string()), "");
      return No_Tree_Node;
    }

    if (path.empty()) {
      Osint::Project_Fail_Hook("project file \"", Name, "\" not found");
      return No_Tree_Node;
    }
    project = Parse_One_File(Tree, path, false, Extension_Origin::NONE, false, Packages).Project;
    // Virtual extensions only for a reading without errors, whose result is kept: after
    // errors the tree may hold projects whose header could not be read, with no name to
    // build a virtual project's name from.
    if (project != No_Tree_Node && Get_Extends_All(project, Tree) && Erroutc::Error_Total == 0) {
      Add_Virtual_Extensions(Tree, project);
    }
    if (Erroutc::Error_Total > 0) project = No_Tree_Node;
    if (project == No_Tree_Node || Always_Report) Errutil::Report_Messages("project");
  } catch (const Types::Named_Exception& E) {
    // A parse cut short leaves files on the stack; the next reading starts afresh.
    Project_Stack.Set_Last_Index(0);
    Prj::Load::Write_Exception_Lines(E);
    project = No_Tree_Node;
  }
  return project;
}

void Mark_Virtual_Candidates(Tree_Node_Ref Project, Syntax_Tree& Tree, bool Potentially_Virtual) {
  while (Project != No_Tree_Node && !Processed_Nodes.Contains(Project)) {
    Processed_Nodes.Insert(Project);
    const Tree_Node_Ref declaration = Get_Project_Decl(Project, Tree);
    const Tree_Node_Ref extended =
        declaration == No_Tree_Node ? No_Tree_Node : Get_Extended_Project(declaration, Tree);
    if (Potentially_Virtual && extended == No_Tree_Node) Virtual_Candidates.Insert(Project);
    for (Tree_Node_Ref with = Get_With_List(Project, Tree); with != No_Tree_Node;
         with = Get_Next_With(with, Tree)) {
      const Tree_Node_Ref imported = Get_Referenced_Project(with, Tree);
      if (imported != No_Tree_Node) Mark_Virtual_Candidates(imported, Tree, true);
    }
    Project = extended;
    Potentially_Virtual = false;
  }
}

void Make_Virtual_Extension(Tree_Node_Ref For_Project, Tree_Node_Ref Root, Syntax_Tree& Tree) {
  const Name_Ref virtual_name =
      Namet::Intern(std::string(Virtual_Prefix) + Text(Get_Node_Name(For_Project, Tree)));
  const Name_Ref root_path = Get_File_Path(Root, Tree);
  const Name_Ref virtual_directory = Directory_Part(root_path);
  const std::string root_text = Text(root_path);
  std::string virtual_path;
  for (std::size_t i = root_text.size(); i > 0; --i) {
    if (Is_Dir_Break_Char(root_text[i - 1])) {
      virtual_path = root_text.substr(0, i);
      break;
    }
  }
  virtual_path += Text(virtual_name);
  const Name_Ref virtual_path_name = Namet::Intern(virtual_path);

  const Tree_Node_Ref project = Append_Node(Tree, Tree_Node_Kind::N_PROJECT, Value_Kind::UNDEFINED);
  const Tree_Node_Ref with =
      Append_Node(Tree, Tree_Node_Kind::N_WITH_CLAUSE, Value_Kind::UNDEFINED);
  const Tree_Node_Ref declaration =
      Append_Node(Tree, Tree_Node_Kind::N_PROJECT_DECLARATION, Value_Kind::UNDEFINED);
  const Tree_Node_Ref item =
      Append_Node(Tree, Tree_Node_Kind::N_DECLARATIVE_ITEM, Value_Kind::UNDEFINED);
  const Tree_Node_Ref attribute =
      Append_Node(Tree, Tree_Node_Kind::N_ATTRIBUTE_DECLARATION, Value_Kind::LIST);
  const Tree_Node_Ref expression =
      Append_Node(Tree, Tree_Node_Kind::N_EXPRESSION, Value_Kind::LIST);
  const Tree_Node_Ref term = Append_Node(Tree, Tree_Node_Kind::N_TERM, Value_Kind::LIST);
  const Tree_Node_Ref list =
      Append_Node(Tree, Tree_Node_Kind::N_LITERAL_STRING_LIST, Value_Kind::LIST);

  Set_Node_Name(with, Tree, virtual_name);
  Set_File_Path(with, Tree, virtual_path_name);
  Set_Referenced_Project(with, Tree, project, false);
  Set_Next_With(with, Tree, Get_With_List(Root, Tree));
  Set_With_List(Root, Tree, with);

  Set_Node_Name(project, Tree, virtual_name);
  Set_File_Path(project, Tree, virtual_path_name);
  Set_Location(project, Tree, Get_Location(Root, Tree));
  Set_Project_Dir(project, Tree, virtual_directory);
  Set_Project_Decl(project, Tree, declaration);
  Set_Extends_Clause_Path(project, Tree, Get_File_Path(For_Project, Tree));

  Set_Item_List(declaration, Tree, item);
  Set_Extended_Project(declaration, Tree, For_Project);
  Set_Item_Content(item, Tree, attribute);
  Set_Node_Name(attribute, Tree, Snames::Name_Source_Dirs);
  Set_Value_Expr(attribute, Tree, expression);
  Set_Term_List(expression, Tree, term);
  Set_Term_Content(term, Tree, list);

  Tree.Parsed_Projects.Set(virtual_name,
                           Parsed_Project{virtual_name, project, Namet::Null_Name_Ref, false});
}

void Init_At_Start() {
  Name_Buffer.Length = 0;
  File_Depth = 0;
  Project_Stack.Reset();
  Withs.Reset();
  Virtual_Candidates.Reset();
  Processed_Nodes.Reset();
  Forget_Derived_Paths();
  Candidate_Path.clear();
}

}  // namespace Prj::Part
