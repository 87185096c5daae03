// A test-only program that writes the registry of packages and attributes, as a run loads
// it, as the rows of the attribute table of the user's guide (docs/USERS-GUIDE.md): one row
// per attribute, the project-level attributes first and then each package, in registry
// order. Each line is a row of the guide's table without its last cell, the guide's own
// words on what the attribute does in a build. A test compares the two, so that an
// attribute added to the registry without a row in the guide fails the suite.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/osint.hpp"
#include "driver/start_up.hpp"
#include "project/reader/prj-attr.hpp"

namespace {

using Prj::Attr::Attribute_Def_Ref;
using Prj::Attr::Attribute_Index_Kind;

// The registry keeps names in lower case; the guide writes them as project files usually
// do, each word capitalised.
std::string Mixed_Case(std::string Name) {
  bool word_start = true;
  for (char& c : Name) {
    if (word_start && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    word_start = c == '_';
  }
  return Name;
}

std::string_view Value_Words(Attribute_Def_Ref Attribute) {
  return Prj::Attr::Get_Value_Kind(Attribute) == Prj::Value_Kind::LIST ? "list" : "single";
}

std::string_view Index_Words(Attribute_Index_Kind Kind) {
  switch (Kind) {
    case Attribute_Index_Kind::SINGLE:
      return "none";
    case Attribute_Index_Kind::ASSOCIATIVE_ARRAY:
      return "indexed, case kept";
    case Attribute_Index_Kind::OPTIONAL_INDEX_ASSOCIATIVE_ARRAY:
      return "indexed, case kept, AT allowed";
    case Attribute_Index_Kind::CASE_INSENSITIVE_ASSOCIATIVE_ARRAY:
      return "indexed, any case";
    case Attribute_Index_Kind::OPTIONAL_INDEX_CASE_INSENSITIVE_ASSOCIATIVE_ARRAY:
      return "indexed, any case, AT allowed";
    case Attribute_Index_Kind::UNKNOWN:
      break;
  }
  return "unknown";
}

void Write_List(const std::string& Where, Attribute_Def_Ref First) {
  for (Attribute_Def_Ref a = First; a != Prj::Attr::No_Attribute_Def;
       a = Prj::Attr::Get_Next_Attribute(a)) {
    std::string row = "| " + Where + " | " +
                      Mixed_Case(Namet::Text_Of(Prj::Attr::Get_Attribute_Name(a))) + " | " +
                      std::string(Value_Words(a)) + " | " +
                      std::string(Index_Words(Prj::Attr::Get_Index_Kind(a))) + " | " +
                      (Prj::Attr::Get_Value_Index_Allowed(a) ? "yes" : "no") + " |\n";
    std::fputs(row.c_str(), stdout);
  }
}

void Run() {
  Start_Up::Start_Run();
  std::fputs("| Package | Attribute | Value | Index | AT in values |\n", stdout);
  std::fputs("|---|---|---|---|---|\n", stdout);
  Write_List("(project)", Prj::Attr::Project_Level_Attributes);
  for (Prj::Attr::Package_Def_Ref p = 1; p <= Prj::Attr::Packages.Last_Index(); ++p) {
    const Prj::Attr::Package_Def& package = Prj::Attr::Packages[p];
    Write_List(Mixed_Case(Namet::Text_Of(package.Package_Name)), package.Attribute_List);
  }
}

}  // namespace

int main(int Argument_Count, char** Arguments) {
  Host::Set_Arguments(Argument_Count, Arguments);
  return Osint::Run_Main_Program(Run);
}
