// Scratch files: the directory that they go to is chosen once at start-up from TMPDIR, and
// each request makes a new file there, or in the current directory when TMPDIR names no
// usable directory. A build never asks for one; the project environment files would.
#pragma once

#include <string>

#include "core/namet.hpp"

namespace Temp_Files {

// The directory of scratch files: empty, or the normal form (links resolved, case kept) of
// an absolute TMPDIR that names an existing directory.
const std::string& Temp_Dir();

// Reads TMPDIR and chooses the directory as Temp_Dir says; anything unusable is ignored.
void Find_Temp_Dir();

// The start routine: the directory chosen again, the TMPDIR trace pending again.
void Initialize();

struct Scratch_File {
  int Descriptor = -1;                        // open for writing; -1 on failure
  Namet::Name_Ref Name = Namet::Null_Name_Ref;  // its full path; Null_Name_Ref on failure
};

// Creates a new scratch file that only this user can read or write, under a name that no
// entry held before. Under "-v" the first one made in the TMPDIR directory is preceded by
// the line: TMPDIR = "<directory>". The current directory is never changed.
Scratch_File Open_Scratch_File();

}  // namespace Temp_Files
