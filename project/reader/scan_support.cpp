/*
 * Passes file loads through to the text loader while recording the first outcome, and drives the
 * scanner over a source until a keyword settles what kind of unit it holds. The scan state is
 * global, so one scan inside another needs a save before and a restore after.
 */
#include "project/reader/scan_support.hpp"

#include "project/reader/project_source_loader.hpp"
#include "project/reader/scng.hpp"

namespace Scan_Support {

namespace {

using Tokens::Token_Kind;

// The tokens that start a compilation unit, and the end of the file.
bool Ends_Unit_Search(Token_Kind Kind) {
  switch (Kind) {
    case Token_Kind::TOK_FUNCTION:
    case Token_Kind::TOK_GENERIC:
    case Token_Kind::TOK_PACKAGE:
    case Token_Kind::TOK_PROCEDURE:
    case Token_Kind::TOK_SEPARATE:
    case Token_Kind::TOK_EOF:
      return true;
    default:
      return false;
  }
}

// File, noted as the first load when it is one.
Sinput::Source_Index Noted_As_Loaded(Sinput::Source_Index File) {
  // A failed first load also clears the flag, so a later successful load never takes its place.
  if (First_Load_Pending) {
    First_Loaded_Source = File;
    First_Load_Pending = false;
  }
  return File;
}

}  // namespace

void Initialize() {
  First_Loaded_Source = Sinput::No_Source;
  First_Load_Pending = true;
}

Sinput::Source_Index Load_Project_Source(std::string_view Path) {
  return Noted_As_Loaded(Project_Source_Loader::Load_Text_File(Path));
}

Sinput::Source_Index Load_Project_Source(Namet::Name_Ref Path) {
  return Noted_As_Loaded(Project_Source_Loader::Load_Text_File(Path));
}

Source_Scan_Snapshot Save_Position() {
  return Source_Scan_Snapshot{Tokens::Capture_Scan_Globals(), Sinput::Current_Text,
                              Sinput::Current_File};
}

void Restore_Position(const Source_Scan_Snapshot& Snapshot) {
  Tokens::Reload_Scan_Globals(Snapshot.Globals);
  // Next_Token takes Current_Text afresh at each call, so the text must go back together with the
  // scan position that indexes it.
  Sinput::Current_Text = Snapshot.Scan_Text;
  Sinput::Current_File = Snapshot.Scan_File;
}

bool Is_Separate_Unit(Sinput::Source_Index File) {
  if (File == Sinput::No_Source) return false;
  Scng::Begin_Source(-1, File);
  // Ends on any input, since the scanner gives TOK_EOF at the end of the text. "with A; separate
  // (B)" passes over three tokens and stops at separate: true.
  do {
    Scng::Next_Token();
  } while (!Ends_Unit_Search(Tokens::Current_Kind));
  return Tokens::Current_Kind == Token_Kind::TOK_SEPARATE;
}

}  // namespace Scan_Support
