// The layout and spelling checks of the scanned text, one per style option. The scanner
// calls them at fixed points, and only while the master switch Stylesw::Style_Check is on;
// each check does nothing unless its own option is on too. A breach is posted as a
// "(style)" message, counted with the warnings. A build never turns the options on.
#pragma once

#include <cstdint>

#include "project/reader/sinput.hpp"

namespace Style_Checks {

using Sinput::Text_Position;

// The start routine: no empty lines counted, no IF seen.
void Initialize();

// ---- Called by the scanner ----

// The first line of the current file starts (after its leading white space).
void Start_File();
// A horizontal tab at P, outside a string literal.
void Horizontal_Tab(Text_Position P);
// The current line ends at P: its terminator, or the end-of-file character.
void Line_End(Text_Position P);
// The current line, Length characters long, is measured against the maximum length.
void Line_Length(std::int64_t Length);
// A new physical line starts; the scanner stands after its leading white space.
void Line_Start();
// The end of the file is reached for the first time.
void End_Of_File();
// A comment starts at the scan position.
void Comment_Start();
// A token other than a comment, a line end or the end of the file was just scanned: the
// scan globals of Tokens describe it.
void Token_Scanned();

// ---- For a parser that knows where labels and parentheses are needed ----

// An exit without the loop's label, where one is required; posted at the previous token.
void Missing_Exit_Label();
// An end without the unit's name, where one is required; posted at the previous token.
void Missing_End_Label();
// Parentheses that are not needed, the opening one at Opening; a warning.
void Redundant_Parentheses(Text_Position Opening);

}  // namespace Style_Checks
