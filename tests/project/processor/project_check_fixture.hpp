// The fixture of the project-check tests: a project of the store whose attributes and
// package Naming a test writes as the evaluation would, placed in one loaded project file,
// with its directory in a scratch tree; and the capture of traces and messages.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/snames.hpp"
#include "project/processor/prj-nmsc.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/message_fixture.hpp"
#include "project/reader/scng.hpp"
#include "support/temp_tree.hpp"

namespace Project_Check_Support {

using Namet::Name_Ref;
using Namet::Null_Name_Ref;
using Prj::Project_Record;
using Prj::Project_Ref;
using Prj::Project_Value;
using Prj::Value_Kind;
namespace Nmsc = Prj::Nmsc;

inline Name_Ref N(const std::string& Text) { return Namet::Intern(Text); }
inline std::string T(Name_Ref Name) {
  return Name == Null_Name_Ref ? "<none>" : Namet::Text_Of(Name);
}

// What the traces wrote on standard output while a test ran.
inline std::string Traced;
inline void Keep_Trace(std::string_view Text) { Traced += Text; }

// What an error procedure received.
inline std::vector<std::string> Procedure_Messages;
inline void Keep_Message(std::string_view Text, Project_Ref, Prj::Project_Tables&) {
  Procedure_Messages.emplace_back(Text);
}

// A project of the store whose attributes and package Naming a test writes as the
// evaluation would, its place and the places of its values in one loaded project file, and
// its directory in a scratch tree.
class Project_Check : public Message_Test_Support::Message_Test {
 protected:
  void SetUp() override {
    Message_Test::SetUp();
    Prj::Set_Up(&Tables);
    std::string lines;
    for (int i = 1; i <= Line_Count; ++i) lines += "-- line " + std::to_string(i) + "\n";
    File = Load("p.vok", lines);
    Scng::Begin_Source(0, File);  // marks the reserved words, as reading a project does
    Traced.clear();
    Procedure_Messages.clear();
    Console_Out::Install_Output_Hook(Keep_Trace);
  }
  void TearDown() override {
    Console_Out::Remove_Output_Hook();
    Prj::Current_Trace = Prj::Trace_Level::DEFAULT;
    Message_Test::TearDown();
  }

  // A new project named Name whose directory is the scratch tree's Relative (the tree's root
  // for ""), declared at line 1.
  Project_Ref Add_Project(const std::string& Name, const std::string& Relative = "") {
    Project_Record record = Prj::Blank_Project_For(Tables);
    record.Name = N(Name);
    const std::string dir = Relative.empty() ? Tree.Root() : Tree.Make_Dir(Relative);
    record.Directory = Nmsc::Folded_Name(dir);
    record.Display_Directory = N(dir);
    record.Location = At(File, 1, 9);
    Tables.Project_Table.Append(record);
    return Tables.Project_Table.Last();
  }

  Sinput::Text_Position Line(int L) { return At(File, L, 5); }

  Project_Value Single(const std::string& Text, int L) {
    Project_Value v;
    v.Kind = Value_Kind::SINGLE;
    v.Value = N(Text);
    v.Location = Line(L);
    return v;
  }
  // A list whose strings stand on the lines from L + 1 on.
  Project_Value List(const std::vector<std::string>& Texts, int L) {
    Project_Value v;
    v.Kind = Value_Kind::LIST;
    v.Location = Line(L);
    Prj::String_Item_Ref* next = &v.Values;
    int line = L;
    for (const std::string& text : Texts) {
      Prj::String_Item item;
      item.Value = N(text);
      item.Location = Line(++line);
      Tables.String_Item_Table.Append(item);
      *next = Tables.String_Item_Table.Last();
      next = &Tables.String_Item_Table[Tables.String_Item_Table.Last()].Next;
    }
    return v;
  }

  void Set(Project_Ref P, Name_Ref Attribute, const Project_Value& Value) {
    Prj::Variable_Ref& head = Tables.Project_Table[P].Decl.Attributes;
    Tables.Variable_Table.Append({head, Attribute, Value});
    head = Tables.Variable_Table.Last();
  }

  // The project's package Naming, made on first use.
  Prj::Package_Ref Naming(Project_Ref P) {
    Prj::Package_Ref& head = Tables.Project_Table[P].Decl.Packages;
    for (Prj::Package_Ref p = head; p != Prj::No_Package; p = Tables.Package_Table[p].Next) {
      if (Tables.Package_Table[p].Name == Snames::Name_Naming) return p;
    }
    Prj::Package_Entry entry;
    entry.Name = Snames::Name_Naming;
    entry.Next = head;
    Tables.Package_Table.Append(entry);
    head = Tables.Package_Table.Last();
    return head;
  }
  void Set_Naming(Project_Ref P, Name_Ref Attribute, const Project_Value& Value) {
    const Prj::Package_Ref pkg = Naming(P);
    Prj::Variable_Ref& head = Tables.Package_Table[pkg].Decl.Attributes;
    Tables.Variable_Table.Append({head, Attribute, Value});
    head = Tables.Variable_Table.Last();
  }
  // Adds the element Index of the array Attribute of package Naming.
  void Set_Naming_Item(Project_Ref P, Name_Ref Attribute, const std::string& Index,
                       const Project_Value& Value) {
    const Prj::Package_Ref pkg = Naming(P);
    Prj::Array_Ref& arrays = Tables.Package_Table[pkg].Decl.Arrays;
    Prj::Array_Ref array = arrays;
    while (array != Prj::No_Array && Tables.Array_Table[array].Name != Attribute) {
      array = Tables.Array_Table[array].Next;
    }
    if (array == Prj::No_Array) {
      Tables.Array_Table.Append({Attribute, Prj::No_Array_Item, arrays});
      arrays = array = Tables.Array_Table.Last();
    }
    Prj::Array_Item_Ref& first = Tables.Array_Table[array].First_Item;
    Tables.Array_Item_Table.Append({N(Index), 0, false, Value, first});
    first = Tables.Array_Item_Table.Last();
  }

  void Check(Project_Ref P, Nmsc::Error_Procedure Report = nullptr) {
    if (Frame_Only) Without_Listed_Sources(P);
    Nmsc::Check_Project(P, Tables, Report, false);
  }

  // The tests of the steps around the sources check projects that list no source, as
  // "for Source_Files use ();" says, unless they list their own: no source search runs and
  // none is missed. The tests of the sources turn this off.
  bool Frame_Only = true;
  void Without_Listed_Sources(Project_Ref P) {
    const Project_Record& data = Tables.Project_Table[P];
    if (Nmsc::Declared(Nmsc::Attribute_Value(Snames::Name_Source_Files, data, Tables)) ||
        Nmsc::Declared(Nmsc::Attribute_Value(Snames::Name_Source_List_File, data, Tables))) {
      return;
    }
    Set(P, Snames::Name_Source_Files, List({}, Line_Count));
  }
  const Project_Record& Record(Project_Ref P) { return Tables.Project_Table[P]; }

  // Every live message as "line: text", with "warning: " before a warning's text.
  static std::vector<std::string> Messages() {
    std::vector<std::string> texts;
    for (Erroutc::Message_Ref m = Erroutc::First_Message; m != Erroutc::No_Message;
         m = Erroutc::Errors[m].Next) {
      const Erroutc::Message_Record& r = Erroutc::Errors[m];
      if (r.Deleted) continue;
      texts.push_back(std::to_string(r.Line) + ": " + (r.Warn ? "warning: " : "") +
                      std::string(Erroutc::Message_Text_Of(m)));
    }
    return texts;
  }

  // The display forms of the project's source directories, relative to the tree.
  std::vector<std::string> Source_Dirs(Project_Ref P) {
    std::vector<std::string> dirs;
    for (Prj::String_Item_Ref i = Record(P).Source_Dirs; i != Prj::No_String_Item;
         i = Tables.String_Item_Table[i].Next) {
      dirs.push_back(Relative(T(Tables.String_Item_Table[i].Display_Value)));
    }
    return dirs;
  }
  std::string Relative(const std::string& Path) {
    return Path.starts_with(Tree.Root()) ? "<root>" + Path.substr(Tree.Root().size()) : Path;
  }

  static constexpr int Line_Count = 60;
  Test_Support::Temp_Tree Tree;
  Prj::Project_Tables Tables;
  Sinput::Source_Index File = 0;
};

}  // namespace Project_Check_Support
