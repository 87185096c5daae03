#include "project/reader/style_checks.hpp"

#include <string_view>

#include "core/char_tables.hpp"
#include "core/stylesw.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/tokens.hpp"

namespace Style_Checks {

namespace {

using Tokens::Token_Kind;

// ---- State ----

// The run of empty lines just seen, and where the first of them begins.
int Blank_Line_Count = 0;
Text_Position First_Blank_Line = 0;

// The line of the last IF (or ELSIF), whose THEN is checked; 0 when none was seen.
Sinput::Line_Number If_Line = 0;

// ---- The text ----

constexpr char EOF_Char = Sinput::End_Of_File_Char;

// The character at P in the current file; outside the file, the end-of-file character,
// which is of no class that the checks look for.
char Ch(Text_Position P) {
  const Sinput::Source_Index file = Sinput::Current_File;
  if (P < Sinput::First_Position_Of(file) || P > Sinput::Last_Position_Of(file)) return EOF_Char;
  return Sinput::Current_Text[P];
}

// Blank and horizontal tab are alike to the layout rules.
bool Is_White_Space(char C) { return C == ' ' || C == Char_Tables::HT; }
bool Is_Control(char C) { return static_cast<unsigned char>(C) < 32; }
bool Is_Blank_Or_Control(char C) { return C == ' ' || Is_Control(C); }
bool Is_Line_Terminator(char C) {
  return C == Char_Tables::LF || C == Char_Tables::VT || C == Char_Tables::FF ||
         C == Char_Tables::CR;
}
// Where the text of the current line stops: its terminator or the end of the file.
bool Ends_Line(Text_Position P) {
  const char c = Ch(P);
  return Is_Line_Terminator(c) || c == EOF_Char;
}
bool Is_Letter_Or_Digit(char C) {
  return Char_Tables::Is_Digit(C) || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z');
}

// The end of the current line from P on: the position of its terminator.
Text_Position Line_End_From(Text_Position P) {
  while (!Ends_Line(P)) ++P;
  return P;
}

// The current token is the first non-blank of its line.
bool Token_Starts_Line() { return Tokens::Token_Start == Tokens::Line_Text_Start; }

// The column of the current line's first non-blank is not a multiple of the level.
bool Off_The_Level() {
  const int level = Stylesw::Style_Check_Indentation;
  return level != 0 && Tokens::First_Column % level != 0;
}

void Post(std::string_view Text, Text_Position P) { Errutil::Post_Message(Text, P); }

// ---- Spacing around delimiters ----

// The white space just before the current token, when the token does not start its line:
// the first of the blanks there.
void No_Space_Before() {
  const Text_Position start = Tokens::Token_Start;
  if (Token_Starts_Line() || !Is_Blank_Or_Control(Ch(start - 1))) return;
  Text_Position first = start - 1;
  while (first > Tokens::Line_Begin && Is_White_Space(Ch(first - 1))) --first;
  Post("(style) space not allowed", first);
}

// A blank or a control character must follow the current token.
void Space_After() {
  if (!Is_Blank_Or_Control(Ch(Tokens::Scan_Position))) {
    Post("(style) space required", Tokens::Scan_Position);
  }
}

// A blank or a control character must come before the current token.
void Space_Before() {
  if (Tokens::Token_Start == Tokens::Line_Begin) return;
  if (!Is_Blank_Or_Control(Ch(Tokens::Token_Start - 1))) {
    Post("(style) space required", Tokens::Token_Start);
  }
}

// No blank may follow the current token, unless only a comment or the line's end comes
// after the blanks.
void No_Space_After() {
  const Text_Position after = Tokens::Scan_Position;
  if (!Is_White_Space(Ch(after))) return;
  Text_Position next = after;
  while (Is_White_Space(Ch(next))) ++next;
  if (Ends_Line(next) || (Ch(next) == '-' && Ch(next + 1) == '-')) return;
  Post("(style) space not allowed", after);
}

// A token after which a '+' or '-' is a binary operator.
bool Ends_Operand(Token_Kind K) {
  return Tokens::Is_Literal_Kind(K) || K == Token_Kind::TOK_IDENTIFIER ||
         K == Token_Kind::TOK_RIGHT_PAREN || K == Token_Kind::TOK_ALL;
}

void Token_Spacing() {
  switch (Tokens::Current_Kind) {
    case Token_Kind::TOK_SEMICOLON:
    case Token_Kind::TOK_COMMA:
      No_Space_Before();
      Space_After();
      break;
    case Token_Kind::TOK_RIGHT_PAREN:
      No_Space_Before();
      break;
    case Token_Kind::TOK_LEFT_PAREN:
      if ((Tokens::Previous_Kind == Token_Kind::TOK_IDENTIFIER ||
           Tokens::Is_Literal_Kind(Tokens::Previous_Kind)) &&
          !Token_Starts_Line() && !Is_Blank_Or_Control(Ch(Tokens::Token_Start - 1))) {
        Post("(style) space required", Tokens::Token_Start);
      }
      No_Space_After();
      break;
    case Token_Kind::TOK_PLUS:
    case Token_Kind::TOK_MINUS:
      if (!Ends_Operand(Tokens::Previous_Kind)) No_Space_After();
      break;
    case Token_Kind::TOK_VERTICAL_BAR:
    case Token_Kind::TOK_DOT_DOT:
    case Token_Kind::TOK_COLON_EQUAL:
    case Token_Kind::TOK_COLON:
    case Token_Kind::TOK_ARROW:
      Space_Before();
      Space_After();
      break;
    case Token_Kind::TOK_BOX:
      if (Ch(Tokens::Token_Start - 1) != '(') Space_Before();
      break;
    default:
      break;
  }
}

// ---- Words ----

std::string_view Token_Text() {
  const Text_Position start = Tokens::Token_Start;
  return std::string_view(&Sinput::Current_Text.Chars[start - Sinput::Current_Text.First],
                          static_cast<std::size_t>(Tokens::Scan_Position - start));
}

bool Is_Keyword(Token_Kind K) {
  return Tokens::Reserved_Word_Kinds[Tokens::Value_Of(K)] || Tokens::Is_Project_Word_Kind(K);
}

// Each word of the name begins with a capital and goes on in lower case.
bool In_Mixed_Case(std::string_view Name) {
  bool word_start = true;
  for (const char c : Name) {
    if (c == '_') {
      word_start = true;
      continue;
    }
    const bool lower = Char_Tables::Has_Upper_Form(c);
    const bool upper = Char_Tables::Has_Lower_Form(c);
    if (word_start ? lower : upper) return false;
    word_start = false;
  }
  return true;
}

void Keyword_Casing() {
  for (const char c : Token_Text()) {
    if (c >= 'A' && c <= 'Z') {
      Post("(style) reserved words must be all lower case", Tokens::Token_Start);
      return;
    }
  }
}

// THEN belongs on the line of its IF; the THEN of "and then" is no such THEN.
void Then_Layout() {
  const Token_Kind kind = Tokens::Current_Kind;
  if (kind == Token_Kind::TOK_IF || kind == Token_Kind::TOK_ELSIF) {
    If_Line = Sinput::Line_Number_At(Tokens::Token_Start);
  } else if (kind == Token_Kind::TOK_THEN && Tokens::Previous_Kind != Token_Kind::TOK_AND &&
             If_Line != 0 && Sinput::Line_Number_At(Tokens::Token_Start) != If_Line) {
    Post("(style) misplaced THEN", Tokens::Token_Start);
  }
}

void Name_Casing() {
  const bool attribute =
      Tokens::Previous_Kind == Token_Kind::TOK_APOSTROPHE && Stylesw::Style_Check_Attribute_Casing;
  const bool pragma =
      Tokens::Previous_Kind == Token_Kind::TOK_PRAGMA && Stylesw::Style_Check_Pragma_Casing;
  if ((attribute || pragma) && !In_Mixed_Case(Token_Text())) {
    Post("(style) bad capitalization, mixed case required", Tokens::Token_Start);
  }
}

// ---- Comments ----

// The comment whose "--" is at Start is none that the text rule objects to: empty or
// blank, "--" and two blanks, a line of dashes, a comment alone on its line that starts
// with a special character, or a comment whose line ends in "--".
bool Comment_Text_Accepted(Text_Position Start, bool Alone) {
  const Text_Position text = Start + 2;
  const Text_Position end = Line_End_From(text);
  bool blank = true;
  bool dashes = true;
  for (Text_Position p = text; p < end; ++p) {
    blank = blank && Is_White_Space(Ch(p));
    dashes = dashes && Ch(p) == '-';
  }
  if (blank || dashes) return true;
  if (Is_White_Space(Ch(text)) && Is_White_Space(Ch(text + 1))) return true;
  const char first = Ch(text);
  if (Alone && !Is_White_Space(first) && !Is_Letter_Or_Digit(first) && !Is_Control(first)) {
    return true;
  }
  return end - 2 >= text && Ch(end - 2) == '-' && Ch(end - 1) == '-';
}

}  // namespace

void Initialize() {
  Blank_Line_Count = 0;
  First_Blank_Line = 0;
  If_Line = 0;
}

void Start_File() {
  Blank_Line_Count = 0;
  If_Line = 0;
  Line_Start();
}

void Horizontal_Tab(Text_Position P) {
  if (Stylesw::Style_Check_Horizontal_Tabs) Post("(style) horizontal tab not allowed", P);
}

void Line_End(Text_Position P) {
  const char c = Ch(P);
  if (Stylesw::Style_Check_Form_Feeds) {
    if (c == Char_Tables::FF) Post("(style) form feed not allowed", P);
    if (c == Char_Tables::VT) Post("(style) vertical tab not allowed", P);
  }
  if (Stylesw::Style_Check_Line_Terminators &&
      (c == Char_Tables::CR || (c == Char_Tables::LF && Ch(P + 1) == Char_Tables::CR))) {
    Post("(style) incorrect line terminator", P);
  }
  if (Stylesw::Style_Check_Blanks_At_End && P > Tokens::Line_Begin && Is_White_Space(Ch(P - 1))) {
    Text_Position first = P - 1;
    while (first > Tokens::Line_Begin && Is_White_Space(Ch(first - 1))) --first;
    Post("(style) trailing spaces not permitted", first);
  }
}

void Line_Length(std::int64_t Length) {
  if (Stylesw::Style_Check_Max_Line_Length && Length > Stylesw::Style_Max_Line_Length) {
    Post("(style) this line is too long", Tokens::Line_Begin + Stylesw::Style_Max_Line_Length);
  }
}

void Line_Start() {
  const Text_Position p = Tokens::Scan_Position;
  // The empty rest of a file after its last line end is no line.
  const bool no_line = Ch(p) == EOF_Char && p == Tokens::Line_Begin;
  if (no_line) return;
  if (Ends_Line(p)) {
    if (Blank_Line_Count == 0) First_Blank_Line = Tokens::Line_Begin;
    ++Blank_Line_Count;
    return;
  }
  if (Stylesw::Style_Check_Blank_Lines && Blank_Line_Count > 1) {
    Post("(style) multiple blank lines", First_Blank_Line);
  }
  Blank_Line_Count = 0;
}

void End_Of_File() {
  if (Stylesw::Style_Check_Blank_Lines && Blank_Line_Count > 0) {
    Post(Blank_Line_Count == 1 ? "(style) blank line not allowed at end of file"
                               : "(style) blank lines not allowed at end of file",
         First_Blank_Line);
  }
  // A file read inside another one leaves nothing behind for the rest of the outer file.
  Blank_Line_Count = 0;
}

void Comment_Start() {
  if (!Stylesw::Style_Check_Comments) return;
  const Text_Position start = Tokens::Scan_Position;
  const bool alone = start == Tokens::Line_Text_Start;
  if (!alone && !Is_White_Space(Ch(start - 1))) {
    Post("(style) space required", start);
  } else if (alone && Off_The_Level()) {
    Post("(style) bad column", start);
  }
  if (!Comment_Text_Accepted(start, alone)) {
    const Text_Position text = start + 2;
    Post(Is_White_Space(Ch(text)) ? "(style) two spaces required" : "(style) space required",
         text);
  }
}

void Token_Scanned() {
  const Token_Kind kind = Tokens::Current_Kind;
  if (Token_Starts_Line() && Off_The_Level()) {
    Post("(style) bad indentation", Tokens::Token_Start);
  }
  if (Is_Keyword(kind)) {
    if (Stylesw::Style_Check_Keyword_Casing) Keyword_Casing();
    if (Stylesw::Style_Check_If_Then_Layout) Then_Layout();
  } else if (kind == Token_Kind::TOK_IDENTIFIER) {
    Name_Casing();
  }
  if (Stylesw::Style_Check_Tokens) Token_Spacing();
}

void Missing_Exit_Label() {
  if (Stylesw::Style_Check_End_Labels) Errutil::Post_At_Previous_Token("(style) `EXIT &` required");
}

void Missing_End_Label() {
  if (Stylesw::Style_Check_End_Labels) Errutil::Post_At_Previous_Token("(style) `END &` required");
}

void Redundant_Parentheses(Text_Position Opening) {
  if (Stylesw::Style_Check_Extra_Parentheses) Post("redundant parentheses?", Opening);
}

}  // namespace Style_Checks
