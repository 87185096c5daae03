#include "project/reader/scng.hpp"


#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <cstdint>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "core/host.hpp"
#include "core/char_tables.hpp"
#include "core/options.hpp"
#include "core/snames.hpp"
#include "core/stylesw.hpp"
#include "core/wide_char_io.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/errutil.hpp"
#include "project/reader/style_checks.hpp"

namespace Scng {

namespace {

using Sinput::Text_Position;
using Tokens::Token_Kind;
using Types::Code_Point;

using Char_Tables::CR;
using Char_Tables::FF;
using Char_Tables::HT;
using Char_Tables::LF;
using Char_Tables::VT;
constexpr char ESC = 27;
constexpr char DEL = 127;
constexpr char EOF_Char = Sinput::End_Of_File_Char;

constexpr Code_Point Line_Separator = 0x2028;
constexpr Code_Point Paragraph_Separator = 0x2029;

// ---- The text being scanned ----

// The current file's text and its last position (which holds EOF_Char), taken afresh at
// each call, since a nested scan may have switched files in between.
Sinput::Source_Text Text;
Text_Position Last = 0;

void Take_Current_Text() {
  Text = Sinput::Current_Text;
  // A text comes with its file's last position; without a text there is no file to scan,
  // and the file's lookup says so.
  Last = Text.Is_None() ? Sinput::Last_Position_Of(Sinput::Current_File) : Text.Last;
}

// The character at P. Past the end-of-file character nothing of any class is seen; the
// text keeps guard characters there, but the scanner does not rely on how many.
char Ch(Text_Position P) { return P <= Last ? Text[P] : EOF_Char; }
unsigned char Code(Text_Position P) { return static_cast<unsigned char>(Ch(P)); }

std::string_view Whole_Text() {
  return std::string_view(Text.Chars, static_cast<std::size_t>(Last - Text.First + 1));
}

// The text from From up to To, which lie in the text.
std::string_view Text_Between(Text_Position From, Text_Position To) {
  return std::string_view(&Text.Chars[From - Text.First], static_cast<std::size_t>(To - From));
}

Wide_Char_IO::Scanned_Char Decode_At(Text_Position P) {
  return Wide_Char_IO::Scan_Source_Char(Whole_Text(), P, Text.First);
}

// Indentation and comment text make up much of a project file, so they are passed over in
// runs before the per-character tests.
void Skip_Blanks() {
  constexpr int run = 8;
  Text_Position p = Tokens::Scan_Position;
  // Most tokens follow another at once or after a single blank.
  if (Ch(p) != ' ') return;
  while (p + run <= Last) {
    const char* c = Text.Chars + (p - Text.First);
    if (c[0] != ' ' || c[1] != ' ' || c[2] != ' ' || c[3] != ' ' || c[4] != ' ' ||
        c[5] != ' ' || c[6] != ' ' || c[7] != ' ') {
      break;
    }
    p += run;
  }
  while (Ch(p) == ' ') ++p;
  Tokens::Scan_Position = p;
}

bool Plain_Graphic(char C) { return C >= ' ' && C <= '~'; }

// Passes over printable characters of a comment, five at a time.
void Skip_Plain_Comment_Text() {
  constexpr int run = 5;
  Text_Position p = Tokens::Scan_Position;
  while (p + run <= Last) {
    const char* c = Text.Chars + (p - Text.First);
    if (!Plain_Graphic(c[0]) || !Plain_Graphic(c[1]) || !Plain_Graphic(c[2]) ||
        !Plain_Graphic(c[3]) || !Plain_Graphic(c[4])) {
      break;
    }
    p += run;
  }
  Tokens::Scan_Position = p;
}

// ---- Character classes ----

using Char_Tables::Is_Digit;
constexpr bool Is_Lower_Letter(char C) { return C >= 'a' && C <= 'z'; }
bool Is_Upper_Letter(char C) { return C >= 'A' && C <= 'Z'; }
bool Is_Letter(char C) { return Is_Lower_Letter(C) || Is_Upper_Letter(C); }
bool Is_Line_Terminator(char C) { return C == LF || C == VT || C == FF || C == CR; }
// Terminators that start a new line (VT and FF do not).
bool Is_Line_End(char C) { return C == LF || C == CR; }
bool Is_Upper_Half(char C) { return static_cast<unsigned char>(C) >= 128; }
// '[' followed by a double quote: the start of a bracket-encoded character.
bool Bracket_At(Text_Position P) { return Ch(P) == '[' && Ch(P + 1) == '"'; }
// A character of an identifier other than '[', which counts only as a bracket start.
bool Plain_Identifier_Char(char C) { return C != '[' && Char_Tables::Identifier_Char(C); }

bool Is_Ada_95_Word(Token_Kind K) {
  return K == Token_Kind::TOK_ABSTRACT || K == Token_Kind::TOK_ALIASED ||
         K == Token_Kind::TOK_PROTECTED || K == Token_Kind::TOK_REQUEUE ||
         K == Token_Kind::TOK_TAGGED || K == Token_Kind::TOK_UNTIL;
}
bool Is_Ada_2005_Word(Token_Kind K) {
  return K == Token_Kind::TOK_INTERFACE || K == Token_Kind::TOK_OVERRIDING ||
         K == Token_Kind::TOK_SYNCHRONIZED;
}
// Whether a word tagged as reserved is reserved in the language version in force: the
// words that a later version added are identifiers under the earlier ones.
bool Reserved_In_Version(Token_Kind K) {
  using Options::Ada_Version_Kind;
  if (Options::Ada_Version == Ada_Version_Kind::ADA_2005) return true;
  if (Is_Ada_2005_Word(K)) return false;
  return Options::Ada_Version != Ada_Version_Kind::ADA_83 || !Is_Ada_95_Word(K);
}

// Unicode classes of a decoded wide character.
enum class Wide_Class {
  LETTER, DIGIT, MARK, CONNECTOR, FORMAT, SPACE, LINE_TERMINATOR, OTHER
};

Wide_Class Classify_Wide(Code_Point C) {
  if (C == static_cast<Code_Point>(LF) || C == static_cast<Code_Point>(VT) ||
      C == static_cast<Code_Point>(FF) || C == static_cast<Code_Point>(CR) ||
      C == Line_Separator || C == Paragraph_Separator) {
    return Wide_Class::LINE_TERMINATOR;
  }
  switch (Host::Unicode_Category(C)) {
    case Host::Char_Category::LETTER:
      return Wide_Class::LETTER;
    case Host::Char_Category::DIGIT:
      return Wide_Class::DIGIT;
    case Host::Char_Category::MARK:
      return Wide_Class::MARK;
    case Host::Char_Category::CONNECTOR:
      return Wide_Class::CONNECTOR;
    case Host::Char_Category::FORMAT:
      return Wide_Class::FORMAT;
    case Host::Char_Category::SPACE:
      return Wide_Class::SPACE;
    case Host::Char_Category::OTHER:
      break;
  }
  return Wide_Class::OTHER;
}

Code_Point Wide_Lower(Code_Point C) {
  return Host::Unicode_To_Lower(C);
}

// ---- The running checksum ----

void Sum_Bytes(const void* Bytes, std::size_t Length) { Tokens::Add_To_Checksum(Bytes, Length); }

void Sum_Bytes(std::string_view Bytes) { Sum_Bytes(Bytes.data(), Bytes.size()); }

void Sum_Byte(unsigned char B) { Tokens::Add_Byte_To_Checksum(B); }

void Sum_Code(Code_Point C) {
  if (C < 256) {
    Sum_Byte(static_cast<unsigned char>(C));
    return;
  }
  bool started = false;
  for (int shift = 24; shift >= 0; shift -= 8) {
    const auto b = static_cast<unsigned char>((C >> shift) & 0xFF);
    if (b != 0 || started) {
      Sum_Byte(b);
      started = true;
    }
  }
}

void Sum_Kind(Token_Kind K) { Sum_Byte(Tokens::Value_Of(K)); }

// The name buffer, then the byte of K.
void Sum_Buffer_And_Kind(Token_Kind K) {
  const std::string_view text = Namet::Name_Work_Buffer.Text();
  // The buffer holds far more characters than a short text, so a short one is handed with
  // the bytes behind it.
  if (text.size() <= Tokens::Short_Piece_Length) {
    Tokens::Add_Short_To_Checksum(text.data(), text.size());
  } else {
    Sum_Bytes(text);
  }
  Sum_Kind(K);
}

// ---- Messages ----

void Post(std::string_view Message, Text_Position P) { Errutil::Post_Message(Message, P); }

// The style checks run only while their master switch is on, which no build turns on.
bool Style_On() { return Stylesw::Style_Check; }

void Tab_At(Text_Position P) {
  if (Style_On()) Style_Checks::Horizontal_Tab(P);
}

// ---- Reserved words ----

struct Reserved_Word {
  std::string_view Text;
  Token_Kind Kind;
};

constexpr Reserved_Word Reserved_Words[] = {
    {"abort", Token_Kind::TOK_ABORT},         {"abs", Token_Kind::TOK_ABS},
    {"abstract", Token_Kind::TOK_ABSTRACT},   {"accept", Token_Kind::TOK_ACCEPT},
    {"access", Token_Kind::TOK_ACCESS},       {"and", Token_Kind::TOK_AND},
    {"aliased", Token_Kind::TOK_ALIASED},     {"all", Token_Kind::TOK_ALL},
    {"array", Token_Kind::TOK_ARRAY},         {"at", Token_Kind::TOK_AT},
    {"begin", Token_Kind::TOK_BEGIN},         {"body", Token_Kind::TOK_BODY},
    {"case", Token_Kind::TOK_CASE},           {"constant", Token_Kind::TOK_CONSTANT},
    {"declare", Token_Kind::TOK_DECLARE},     {"delay", Token_Kind::TOK_DELAY},
    {"delta", Token_Kind::TOK_DELTA},         {"digits", Token_Kind::TOK_DIGITS},
    {"do", Token_Kind::TOK_DO},               {"else", Token_Kind::TOK_ELSE},
    {"elsif", Token_Kind::TOK_ELSIF},         {"end", Token_Kind::TOK_END},
    {"entry", Token_Kind::TOK_ENTRY},         {"exception", Token_Kind::TOK_EXCEPTION},
    {"exit", Token_Kind::TOK_EXIT},           {"for", Token_Kind::TOK_FOR},
    {"function", Token_Kind::TOK_FUNCTION},   {"generic", Token_Kind::TOK_GENERIC},
    {"goto", Token_Kind::TOK_GOTO},           {"if", Token_Kind::TOK_IF},
    {"in", Token_Kind::TOK_IN},               {"is", Token_Kind::TOK_IS},
    {"limited", Token_Kind::TOK_LIMITED},     {"loop", Token_Kind::TOK_LOOP},
    {"mod", Token_Kind::TOK_MOD},             {"new", Token_Kind::TOK_NEW},
    {"not", Token_Kind::TOK_NOT},             {"null", Token_Kind::TOK_NULL},
    {"of", Token_Kind::TOK_OF},               {"or", Token_Kind::TOK_OR},
    {"others", Token_Kind::TOK_OTHERS},       {"out", Token_Kind::TOK_OUT},
    {"package", Token_Kind::TOK_PACKAGE},     {"pragma", Token_Kind::TOK_PRAGMA},
    {"private", Token_Kind::TOK_PRIVATE},     {"procedure", Token_Kind::TOK_PROCEDURE},
    {"protected", Token_Kind::TOK_PROTECTED}, {"raise", Token_Kind::TOK_RAISE},
    {"range", Token_Kind::TOK_RANGE},         {"record", Token_Kind::TOK_RECORD},
    {"rem", Token_Kind::TOK_REM},             {"renames", Token_Kind::TOK_RENAMES},
    {"requeue", Token_Kind::TOK_REQUEUE},     {"return", Token_Kind::TOK_RETURN},
    {"reverse", Token_Kind::TOK_REVERSE},     {"select", Token_Kind::TOK_SELECT},
    {"separate", Token_Kind::TOK_SEPARATE},   {"subtype", Token_Kind::TOK_SUBTYPE},
    {"tagged", Token_Kind::TOK_TAGGED},       {"task", Token_Kind::TOK_TASK},
    {"terminate", Token_Kind::TOK_TERMINATE}, {"then", Token_Kind::TOK_THEN},
    {"type", Token_Kind::TOK_TYPE},           {"until", Token_Kind::TOK_UNTIL},
    {"use", Token_Kind::TOK_USE},             {"when", Token_Kind::TOK_WHEN},
    {"while", Token_Kind::TOK_WHILE},         {"with", Token_Kind::TOK_WITH},
    {"xor", Token_Kind::TOK_XOR},             {"interface", Token_Kind::TOK_INTERFACE},
    {"overriding", Token_Kind::TOK_OVERRIDING},
    {"synchronized", Token_Kind::TOK_SYNCHRONIZED},
};
static_assert(std::size(Reserved_Words) == 72);

// The names of the reserved words as last entered and tagged. The tags stay while the
// names table keeps its entries and no one clears them, so a source starts without a
// look-up when the last word tagged still names its word and carries its kind: emptying
// the table or clearing its tags undoes that word's tag with the others', since the words
// are always tagged all together and in order.
std::array<Namet::Name_Ref, std::size(Reserved_Words)> Reserved_Word_Names{};

bool Still_Tagged(Namet::Name_Ref Name, const Reserved_Word& Word) {
  return Name >= Namet::First_Name_Ref &&
         Name <= Namet::Erroneous_Name_Ref + Namet::Name_Count() &&
         Namet::Text_View(Name) == Word.Text &&
         Namet::Tag_Byte_Of(Name) == Tokens::Value_Of(Word.Kind);
}

// ---- Names of the identifiers met before ----

// A project file names the same few words again and again (its reserved words, the
// attributes it sets, the project's own name at its end), so the scanner keeps the name
// that each of its recent short identifiers was entered as, with its folded text, and
// finds a repeat there without the names table's own hash and probe. Each place holds the
// last two texts that came to it, the one met last first, so that a word repeated in every
// file stays while the names met once pass through. The table only grows while sources
// are scanned; a start forgets the names kept, and so does the first source after the
// table was emptied or replaced, which its count of replacements tells.
constexpr std::size_t Known_Name_Places = 128;
constexpr std::size_t Known_Name_Max_Length = 2 * sizeof(std::uint64_t);

// A short folded text as two words, its characters first and zeros after them.
struct Short_Text {
  std::uint64_t Head = 0;
  std::uint64_t Tail = 0;
  friend bool operator==(const Short_Text&, const Short_Text&) = default;
};

struct Known_Name {
  Short_Text Text;
  Namet::Name_Ref Name = Namet::Null_Name_Ref;  // none: the entry is empty
};

using Known_Place = std::array<Known_Name, 2>;
std::array<Known_Place, Known_Name_Places> Known_Names{};

// The names table's count of replacements when the names were kept.
std::uint32_t Known_Names_Replacements = 0;

void Forget_Known_Names() { Known_Names.fill(Known_Place{}); }

// The first Length characters of a word loaded from Chars, the others cleared.
std::uint64_t Leading_Chars(const char* Chars, std::size_t Length) {
  std::uint64_t word = 0;
  std::memcpy(&word, Chars, sizeof word);
  if (Length >= sizeof word) return word;
  const std::uint64_t kept = (std::uint64_t{1} << (8 * Length)) - 1;
  if constexpr (std::endian::native == std::endian::little) return word & kept;
  return word & ~(~std::uint64_t{0} >> (8 * Length));
}

// Text (of two to Known_Name_Max_Length characters) as words. The buffer holds far more
// characters than the text, so both words are read inside it.
Short_Text Short_Text_Of(std::string_view Text) {
  const std::size_t length = Text.size();
  const std::size_t tail = length > sizeof(std::uint64_t) ? length - sizeof(std::uint64_t) : 0;
  return Short_Text{Leading_Chars(Text.data(), length),
                    Leading_Chars(Text.data() + sizeof(std::uint64_t), tail)};
}

Known_Place& Known_Place_Of(const Short_Text& Text) {
  constexpr std::uint64_t spread = 0x9E3779B97F4A7C15ULL;
  const std::uint64_t mixed = (Text.Head ^ (Text.Tail * 31)) * spread;
  return Known_Names[static_cast<std::size_t>(mixed >> 56) % Known_Name_Places];
}

bool Holds(const Known_Name& Known, const Short_Text& Text) {
  return Known.Text == Text && Known.Name != Namet::Null_Name_Ref &&
         Known.Name <= Namet::Erroneous_Name_Ref + Namet::Name_Count();
}

// The name of the identifier in the names work buffer, as Namet::Intern_Buffer enters it.
// A one-character name is no entry of the table's index: it is taken from the table at
// once, as a long one is.
Namet::Name_Ref Identifier_Name() {
  const std::string_view folded = Namet::Name_Work_Buffer.Text();
  if (folded.size() < 2 || folded.size() > Known_Name_Max_Length) return Namet::Intern_Buffer();
  const Short_Text text = Short_Text_Of(folded);
  Known_Place& place = Known_Place_Of(text);
  if (Holds(place[0], text)) return place[0].Name;
  if (!Holds(place[1], text)) place[1] = Known_Name{text, Namet::Intern_Buffer()};
  std::swap(place[0], place[1]);
  return place[0].Name;
}

void Tag_Reserved_Words() {
  // A names table emptied or replaced since the names were kept may hold other texts under
  // their references: they are forgotten, and found again in the table.
  if (Known_Names_Replacements != Namet::Replacements()) {
    Forget_Known_Names();
    Known_Names_Replacements = Namet::Replacements();
  }
  if (Still_Tagged(Reserved_Word_Names.back(), Reserved_Words[std::size(Reserved_Words) - 1])) {
    return;
  }
  for (std::size_t w = 0; w < std::size(Reserved_Words); ++w) {
    Reserved_Word_Names[w] = Namet::Intern(Reserved_Words[w].Text);
    Namet::Set_Tag_Byte(Reserved_Word_Names[w], Tokens::Value_Of(Reserved_Words[w].Kind));
  }
}

// ---- Lines ----

// Counts the leading blanks and tabs at Scan_Position as the current line's first column
// and moves past them.
void Skip_Leading_White_Space() {
  Sinput::Column_Number column = 0;
  Text_Position p = Tokens::Scan_Position;
  for (;;) {
    const char c = Ch(p);
    if (c == ' ') {
      ++column;
    } else if (c == HT) {
      column = (column / Sinput::Tab_Width + 1) * Sinput::Tab_Width;
      Tab_At(p);
    } else {
      break;
    }
    ++p;
  }
  Tokens::First_Column = column;
  Tokens::Scan_Position = p;
  Tokens::Line_Text_Start = p;
}

// The line that began at Line_Begin ends at End (its terminator or the end of the file).
void Check_Line_Length(Text_Position End) {
  const std::int64_t length = static_cast<std::int64_t>(End) - Tokens::Line_Begin -
                              Wide_Char_IO::Wide_Char_Extra_Bytes;
  if (length > Options::Max_Line_Length) {
    Post("this line is too long", Tokens::Line_Begin + Options::Max_Line_Length);
  }
  if (Style_On()) Style_Checks::Line_Length(length);
  Wide_Char_IO::Wide_Char_Extra_Bytes = 0;
}

// At a line terminator at Scan_Position. True when it gave TOK_END_OF_LINE.
bool Pass_Line_Terminator() {
  if (Style_On()) Style_Checks::Line_End(Tokens::Scan_Position);
  Check_Line_Length(Tokens::Scan_Position);
  if (Line_End_Token_Mode) Tokens::Token_Start = Tokens::Scan_Position;
  const Sinput::Terminator_Step step = Sinput::Pass_Line_Terminator(Tokens::Scan_Position);
  Tokens::Scan_Position = step.Next;
  if (!step.Physical) return false;
  // A bracket-encoded terminator was decoded again in passing; its bytes belong to the
  // line that just ended.
  Wide_Char_IO::Wide_Char_Extra_Bytes = 0;
  Tokens::Line_Begin = Tokens::Scan_Position;
  Skip_Leading_White_Space();
  if (Style_On()) Style_Checks::Line_Start();
  if (!Line_End_Token_Mode) return false;
  Tokens::Current_Kind = Token_Kind::TOK_END_OF_LINE;
  return true;
}

// ---- Delimiters ----

// A delimiter token of Length characters from Token_Start.
void Delimiter(Token_Kind Kind, int Length) {
  for (int i = 0; i < Length; ++i) {
    if (Ch(Tokens::Scan_Position) != ' ') Sum_Byte(Code(Tokens::Scan_Position));
    ++Tokens::Scan_Position;
  }
  Tokens::Current_Kind = Kind;
}

// The length of the pair made of the character at Scan_Position and Second: 2 when they
// are adjacent, 3 when one blank stands between them (a slip that is reported and
// accepted), 0 when there is no such pair.
int Pair_Length(char Second) {
  const Text_Position p = Tokens::Scan_Position;
  if (Ch(p + 1) == Second) return 2;
  if (Ch(p + 1) == ' ' && Ch(p + 2) == Second) {
    Post("no space allowed here", p + 1);
    return 3;
  }
  return 0;
}

// A two-character delimiter, or else the one-character one.
void Pair_Or_Single(char Second, Token_Kind Pair_Kind, Token_Kind Single_Kind) {
  const int length = Pair_Length(Second);
  if (length != 0) {
    Delimiter(Pair_Kind, length);
  } else {
    Delimiter(Single_Kind, 1);
  }
}

void Scan_Less() {
  static constexpr struct {
    char Second;
    Token_Kind Kind;
  } pairs[] = {{'=', Token_Kind::TOK_LESS_EQUAL},
               {'>', Token_Kind::TOK_BOX},
               {'<', Token_Kind::TOK_LESS_LESS}};
  for (const auto& pair : pairs) {
    const int length = Pair_Length(pair.Second);
    if (length != 0) {
      Delimiter(pair.Kind, length);
      return;
    }
  }
  Delimiter(Token_Kind::TOK_LESS, 1);
}

void Scan_Greater() {
  int length = Pair_Length('=');
  if (length != 0) {
    Delimiter(Token_Kind::TOK_GREATER_EQUAL, length);
    return;
  }
  Pair_Or_Single('>', Token_Kind::TOK_GREATER_GREATER, Token_Kind::TOK_GREATER);
}

void Scan_Colon() {
  const int length = Pair_Length('=');
  if (length != 0) {
    Delimiter(Token_Kind::TOK_COLON_EQUAL, length);
  } else if (Ch(Tokens::Scan_Position + 1) == '-' && Ch(Tokens::Scan_Position + 2) != '-') {
    Post(":- should be :=", Tokens::Token_Start);
    Delimiter(Token_Kind::TOK_COLON_EQUAL, 2);
  } else {
    Delimiter(Token_Kind::TOK_COLON, 1);
  }
}

void Scan_Equal() {
  const int length = Pair_Length('>');
  if (length != 0) {
    Delimiter(Token_Kind::TOK_ARROW, length);
  } else if (Ch(Tokens::Scan_Position + 1) == '=') {
    Post("== should be =", Tokens::Token_Start);
    Delimiter(Token_Kind::TOK_EQUAL, 2);
  } else {
    Delimiter(Token_Kind::TOK_EQUAL, 1);
  }
}

// A character doubled or followed by Second is a slip for another delimiter: Message, and
// the Slip_Kind token of two characters; else the one-character Single_Kind token.
void Slip_Or_Single(char Second, const char* Message, Token_Kind Slip_Kind,
                    Token_Kind Single_Kind) {
  if (Ch(Tokens::Scan_Position + 1) == Second) {
    Post(Message, Tokens::Token_Start);
    Delimiter(Slip_Kind, 2);
  } else {
    Delimiter(Single_Kind, 1);
  }
}

// A bracket or brace in place of a parenthesis.
void Replaced_Bracket(Token_Kind Kind) {
  Post(Kind == Token_Kind::TOK_LEFT_PAREN ? "illegal character, replaced by \"(\""
                                          : "illegal character, replaced by \")\"",
       Tokens::Token_Start);
  Delimiter(Kind, 1);
}

// ---- Identifiers ----

// What the last character stored into an identifier was, for the rules on underlines and
// connector punctuation.
enum class Connector { NONE, UNDERLINE, PUNCTUATION };

struct Identifier_State {
  Connector Last = Connector::NONE;
  Text_Position Last_Connector = 0;  // where the last stored connector stands
};

// Each letter and digit as an identifier keeps it, an upper-case letter folded; zero for
// every other character.
constexpr std::array<char, 256> Plain_Identifier_Folds = [] {
  std::array<char, 256> folds{};
  for (char c = 'a'; c <= 'z'; ++c) folds[static_cast<unsigned char>(c)] = c;
  for (char c = 'A'; c <= 'Z'; ++c) {
    folds[static_cast<unsigned char>(c)] = static_cast<char>(c - 'A' + 'a');
  }
  for (char c = '0'; c <= '9'; ++c) folds[static_cast<unsigned char>(c)] = c;
  return folds;
}();

// The run of letters and digits from Scan_Position, stored straight into the name buffer
// as the buffer's own append does (a character beyond its length is dropped): most
// characters of a project file are these. The run ends inside the text, whose last
// character is no letter or digit.
void Store_Plain_Run(Identifier_State& State) {
  if (Tokens::Scan_Position > Last) return;
  Namet::Name_Buffer& buffer = Namet::Name_Work_Buffer;
  const char* const start = Text.Chars + (Tokens::Scan_Position - Text.First);
  const char* c = start;
  // The length is kept here while the characters go in, which a store of a character
  // could otherwise be taken to change.
  std::int32_t length = buffer.Length;
  for (char folded; (folded = Plain_Identifier_Folds[static_cast<unsigned char>(*c)]) != 0; ++c) {
    if (length < Namet::Max_Buffer_Length) {
      buffer.Chars[static_cast<std::size_t>(++length)] = folded;
    }
  }
  if (c == start) return;
  buffer.Length = length;
  Tokens::Scan_Position += static_cast<Text_Position>(c - start);
  State.Last = Connector::NONE;
}

void Store_Encoded(Code_Point C, Identifier_State& State) {
  Namet::Buffer_Append_Encoded(C);
  State.Last = Connector::NONE;
}

// A connector (an underline, or connector punctuation) at P: stored unless it follows
// another one, which draws the message for the pair.
void Store_Connector(Connector This, Text_Position P, Code_Point C, Identifier_State& State) {
  if (State.Last == Connector::NONE) {
    if (This == Connector::UNDERLINE) {
      Namet::Buffer_Append_Char('_');
    } else {
      Namet::Buffer_Append_Encoded(C);
    }
    State.Last = This;
    State.Last_Connector = P;
    return;
  }
  const bool after_underline = State.Last == Connector::UNDERLINE;
  if (This == Connector::UNDERLINE) {
    Post(after_underline ? "two consecutive underlines not permitted"
                         : "underline cannot follow punctuation character",
         P);
  } else {
    Post(after_underline ? "punctuation character cannot follow underline"
                         : "two consecutive punctuation characters not permitted",
         P);
  }
}

// A bracket-encoded character inside an identifier, at Scan_Position. False when it ends
// the identifier.
bool Identifier_Wide_Char(Identifier_State& State) {
  const Text_Position start = Tokens::Scan_Position;
  const Wide_Char_IO::Scanned_Char decoded = Decode_At(start);
  Tokens::Scan_Position = decoded.Next_Position;
  if (decoded.Error) {
    // The identifier goes on with the character at which the encoding went wrong.
    Post("illegal wide character", start);
    return true;
  }
  const Code_Point code = decoded.Code;
  if (code < 256 && Char_Tables::Identifier_Char(static_cast<char>(code))) {
    Store_Encoded(static_cast<unsigned char>(Char_Tables::Fold_Lower(static_cast<char>(code))),
                  State);
    return true;
  }
  Post("wide character not allowed in identifier", start);
  switch (Classify_Wide(code)) {
    case Wide_Class::LETTER:
      Store_Encoded(Wide_Lower(code), State);
      return true;
    case Wide_Class::DIGIT:
    case Wide_Class::MARK:
      Store_Encoded(code, State);
      return true;
    case Wide_Class::CONNECTOR:
      Store_Connector(Connector::PUNCTUATION, start, code, State);
      return true;
    case Wide_Class::FORMAT:
      return true;
    case Wide_Class::SPACE:
      return false;
    case Wide_Class::LINE_TERMINATOR:
    case Wide_Class::OTHER:
      Post("invalid wide character in identifier", start);
      return true;
  }
  return true;
}

// An identifier or keyword from Scan_Position, whose first character has been checked.
void Scan_Identifier() {
  Namet::Name_Work_Buffer.Length = 0;
  Identifier_State state;
  for (;;) {
    Store_Plain_Run(state);
    const Text_Position p = Tokens::Scan_Position;
    const char c = Ch(p);
    if (c == '_') {
      Store_Connector(Connector::UNDERLINE, p, '_', state);
    } else if (c == '[' && Bracket_At(p)) {
      if (!Identifier_Wide_Char(state)) break;
      continue;
    } else if (Is_Upper_Half(c) && Char_Tables::Identifier_Char(c)) {
      Store_Encoded(static_cast<unsigned char>(Char_Tables::Fold_Lower(c)), state);
    } else {
      break;
    }
    Tokens::Scan_Position = p + 1;
  }
  if (state.Last == Connector::UNDERLINE) {
    Post("identifier cannot end with underline", state.Last_Connector);
  } else if (state.Last == Connector::PUNCTUATION) {
    Post("identifier cannot end with punctuation character", state.Last_Connector);
  }

  Tokens::Spelling = Identifier_Name();
  const std::uint8_t tag = Namet::Tag_Byte_Of(Tokens::Spelling);
  if (tag != 0 && tag < Tokens::Token_Kind_Count) {
    const Token_Kind kind = Tokens::Kind_Of_Value(tag);
    if (Reserved_In_Version(kind)) {
      Tokens::Current_Kind = kind;
      Tokens::Spelling = Namet::Null_Name_Ref;
      Sum_Buffer_And_Kind(kind);
      return;
    }
  }
  Tokens::Current_Kind = Token_Kind::TOK_IDENTIFIER;
  Sum_Buffer_And_Kind(Tokens::Current_Kind);
  Token_Hook();
}

// A token that starts with a bracket-encoded character. True when a token was scanned;
// false when the character was skipped or ended the line, so that scanning goes on.
bool Scan_Wide_Token_Start() {
  const Text_Position start = Tokens::Token_Start;
  const std::int32_t extra_before = Wide_Char_IO::Wide_Char_Extra_Bytes;
  const Wide_Char_IO::Scanned_Char decoded = Decode_At(start);
  if (decoded.Error) {
    Post("illegal wide character", start);
    Tokens::Scan_Position = decoded.Next_Position;
    return false;
  }
  const char* start_message = nullptr;
  switch (Classify_Wide(decoded.Code)) {
    case Wide_Class::LETTER:
      break;
    case Wide_Class::SPACE:
      Tokens::Scan_Position = decoded.Next_Position;
      return false;
    case Wide_Class::LINE_TERMINATOR:
      Wide_Char_IO::Wide_Char_Extra_Bytes = extra_before;
      return Pass_Line_Terminator();
    case Wide_Class::CONNECTOR:
      start_message = "identifier cannot start with punctuation";
      break;
    case Wide_Class::MARK:
      start_message = "identifier cannot start with mark character";
      break;
    case Wide_Class::FORMAT:
      start_message = "identifier cannot start with other format character";
      break;
    case Wide_Class::DIGIT:
      start_message = "identifier cannot start with digit character";
      break;
    case Wide_Class::OTHER:
      Post("illegal wide character", start);
      Tokens::Scan_Position = decoded.Next_Position;
      return false;
  }
  if (start_message != nullptr) Post(start_message, start);
  // The identifier decodes the character again, counting its bytes once.
  Wide_Char_IO::Wide_Char_Extra_Bytes = extra_before;
  Scan_Identifier();
  return true;
}

// ---- Numeric literals ----

// The value of the digits of a literal, in a given base. Digits are gathered in a machine
// integer and moved in chunks into digits of the arbitrary-precision radix kept here, which
// are multiplied in place; the value is entered in the integer table once, when asked for.
// Entering every partial value instead would keep them all: a literal of n digits would
// take time and table space growing with n squared.
class Digit_Value {
 public:
  explicit Digit_Value(std::int32_t Base) : base_(Base) {}

  void Add(std::int32_t Digit) {
    if (multiplier_ > Chunk_Limit / 64) Flush();
    chunk_ = chunk_ * base_ + Digit;
    multiplier_ *= base_;
  }

  Uintp::Uint_Ref Value() {
    Flush();
    return Uintp::Of_Digit_Vector(Uintp::Digit_Vector(limbs_.rbegin(), limbs_.rend()), false);
  }

 private:
  // A limb times the multiplier, plus the carry and the chunk, stays below 2**62.
  static constexpr std::int64_t Chunk_Limit = std::int64_t{1} << 40;

  // limbs_ := limbs_ * multiplier_ + chunk_.
  void Flush() {
    if (multiplier_ == 1) return;
    std::int64_t carry = chunk_;
    for (std::int32_t& limb : limbs_) {
      const std::int64_t next = limb * multiplier_ + carry;
      limb = static_cast<std::int32_t>(next % Uintp::Base);
      carry = next / Uintp::Base;
    }
    for (; carry != 0; carry /= Uintp::Base) {
      limbs_.push_back(static_cast<std::int32_t>(carry % Uintp::Base));
    }
    chunk_ = 0;
    multiplier_ = 1;
  }

  std::int64_t base_;
  std::int64_t chunk_ = 0;
  std::int64_t multiplier_ = 1;
  std::vector<std::int32_t> limbs_;  // least significant first
};

// Decimal digits from Scan_Position (a digit), single underlines allowed between them.
// Returns the number of digits.
std::int64_t Scan_Decimal_Digits(Digit_Value& Value) {
  std::int64_t count = 0;
  for (;;) {
    while (Is_Digit(Ch(Tokens::Scan_Position))) {
      const char c = Ch(Tokens::Scan_Position);
      Sum_Byte(static_cast<unsigned char>(c));
      Value.Add(c - '0');
      ++count;
      ++Tokens::Scan_Position;
    }
    if (Ch(Tokens::Scan_Position) != '_') return count;
    ++Tokens::Scan_Position;
    while (Ch(Tokens::Scan_Position) == '_') {
      Post("two consecutive underlines not permitted", Tokens::Scan_Position);
      ++Tokens::Scan_Position;
    }
    if (!Is_Digit(Ch(Tokens::Scan_Position))) {
      Post("digit expected", Tokens::Scan_Position);
      return count;
    }
  }
}

// The value of an extended digit of a based literal: the decimal digits and the letters,
// A being 10; the letters past F give values that no base reaches.
bool Extended_Digit(char C, std::int32_t& Digit) {
  if (Is_Digit(C)) {
    Digit = C - '0';
  } else if (Is_Upper_Letter(C)) {
    Digit = C - 'A' + 10;
  } else if (Is_Lower_Letter(C)) {
    Digit = C - 'a' + 10;
  } else {
    return false;
  }
  return true;
}

struct Literal_Parts {
  bool Real = false;
  std::int64_t Fraction_Digits = 0;  // digits after the point
};

// The digits of a based literal after its opening delimiter, up to its closing one.
void Scan_Based_Digits(char Opening, std::int32_t Base, Digit_Value& Value,
                       Literal_Parts& Parts) {
  bool point_seen = false;
  for (;;) {
    std::int32_t digit = 0;
    if (!Extended_Digit(Ch(Tokens::Scan_Position), digit)) {
      // The literal ends here, without a closing delimiter.
      Post("extended digit expected", Tokens::Scan_Position);
      return;
    }
    for (;;) {
      const char c = Ch(Tokens::Scan_Position);
      if (Extended_Digit(c, digit)) {
        if (digit >= Base) Post("digit '>= base", Tokens::Scan_Position);
        Sum_Byte(static_cast<unsigned char>(c));
        Value.Add(digit);
        if (point_seen) ++Parts.Fraction_Digits;
      } else if (Is_Upper_Half(c) && Char_Tables::Identifier_Char(c)) {
        // Another letter of the character set: part of the digits, but no digit of any base.
        Post("digit '>= base", Tokens::Scan_Position);
      } else if (c == '_') {
        ++Tokens::Scan_Position;
        while (Ch(Tokens::Scan_Position) == '_') {
          Post("two consecutive underlines not permitted", Tokens::Scan_Position);
          ++Tokens::Scan_Position;
        }
        if (!Extended_Digit(Ch(Tokens::Scan_Position), digit)) {
          Post("extended digit expected", Tokens::Scan_Position);
          return;
        }
        continue;
      } else {
        break;
      }
      ++Tokens::Scan_Position;
    }
    if (Ch(Tokens::Scan_Position) != '.') break;
    if (point_seen) {
      Post("duplicate point ignored", Tokens::Scan_Position);
    } else {
      point_seen = true;
      Parts.Real = true;
      Parts.Fraction_Digits = 0;
    }
    Sum_Byte('.');
    ++Tokens::Scan_Position;
  }

  const char c = Ch(Tokens::Scan_Position);
  if (c == Opening) {
    Sum_Byte(static_cast<unsigned char>(c));
    ++Tokens::Scan_Position;
  } else if (c == '#' || c == ':') {
    Post("based number delimiters must match", Tokens::Scan_Position);
    Sum_Byte(static_cast<unsigned char>(c));
    ++Tokens::Scan_Position;
  } else {
    Post(Opening == '#' ? "missing '#" : "missing ':", Tokens::Scan_Position);
  }
}

// The exponent after 'e' or 'E' at Scan_Position; its value is added to Scale.
Uintp::Uint_Ref Scan_Exponent(bool Real, Uintp::Uint_Ref Scale) {
  Sum_Byte(static_cast<unsigned char>(Ch(Tokens::Scan_Position)));
  ++Tokens::Scan_Position;
  bool negative = false;
  if (Ch(Tokens::Scan_Position) == '+') {
    ++Tokens::Scan_Position;
  } else if (Ch(Tokens::Scan_Position) == '-') {
    if (Real) {
      negative = true;
    } else {
      Post("negative exponent not allowed for integer literal", Tokens::Scan_Position);
    }
    Sum_Byte('-');
    ++Tokens::Scan_Position;
  }
  if (!Is_Digit(Ch(Tokens::Scan_Position))) {
    Post("digit expected", Tokens::Scan_Position);
    return Scale;
  }
  Digit_Value exponent(10);
  Scan_Decimal_Digits(exponent);
  const Uintp::Uint_Ref value = exponent.Value();
  if (!Real) return value;
  return negative ? Uintp::Difference(Scale, value) : Uintp::Sum(Scale, value);
}

// The largest exponent whose power an integer literal computes. A literal beyond it, which
// no program needs, gets no value: its power would take hours and most of the memory.
constexpr std::int32_t Max_Integer_Exponent = 10000;

bool Starts_Based_Part(char C, char Next) {
  return C == '#' || (C == ':' && (Next == '.' || Is_Digit(Next) || Is_Letter(Next)));
}

// A numeric literal from Scan_Position (a digit).
void Scan_Number() {
  const Uintp::Uint_Mark mark = Uintp::Current_Mark();
  // Errors of the literal itself (a negative exponent, say) do not count here.
  const bool serious_errors_before = Erroutc::Serious_Total > 0;
  Literal_Parts parts;
  std::int32_t base = 10;
  Digit_Value decimal(10);
  Scan_Decimal_Digits(decimal);
  Uintp::Uint_Ref value = Uintp::Null_Uint_Ref;

  const char c = Ch(Tokens::Scan_Position);
  if (Starts_Based_Part(c, Ch(Tokens::Scan_Position + 1))) {
    const Uintp::Uint_Ref written_base = decimal.Value();
    if (Uintp::Less_Int(written_base, 2) || Uintp::Greater_Int(written_base, 16)) {
      Post("base not 2-16", Tokens::Token_Start);
      base = 16;
    } else {
      base = Uintp::To_Integer(written_base);
    }
    Sum_Byte(static_cast<unsigned char>(c));
    ++Tokens::Scan_Position;
    Digit_Value based(base);
    Scan_Based_Digits(c, base, based, parts);
    value = based.Value();
  } else {
    if (c == '.' && Ch(Tokens::Scan_Position + 1) != '.') {
      parts.Real = true;
      const Text_Position point = Tokens::Scan_Position;
      Sum_Byte('.');
      ++Tokens::Scan_Position;
      if (!Is_Digit(Ch(Tokens::Scan_Position))) {
        Post("real literal cannot end with point", point);
      } else {
        for (;;) {
          parts.Fraction_Digits += Scan_Decimal_Digits(decimal);
          if (Ch(Tokens::Scan_Position) != '.' || !Is_Digit(Ch(Tokens::Scan_Position + 1))) {
            break;
          }
          Post("duplicate point ignored", Tokens::Scan_Position);
          ++Tokens::Scan_Position;
        }
      }
    }
    value = decimal.Value();
  }

  Uintp::Uint_Ref scale = Uintp::Of_Long_Integer(-parts.Fraction_Digits);
  const char e = Ch(Tokens::Scan_Position);
  if (e == 'e' || e == 'E') scale = Scan_Exponent(parts.Real, scale);

  if (parts.Real) {
    const auto kept = Uintp::Release_Keeping_Two(mark, value, Uintp::Negated(scale));
    Real_Literal_Value = Urealp::Build_Value(kept.first, kept.second, base, false);
    Tokens::Current_Kind = Token_Kind::TOK_REAL_LITERAL;
  } else {
    if (Uintp::Not_Equal_Int(scale, 0)) {
      // After serious errors no exponent is applied, whatever the digits were.
      if (serious_errors_before) {
        value = Uintp::Null_Uint_Ref;
      } else if (Uintp::Not_Equal_Int(value, 0)) {
        value = Uintp::Greater_Int(scale, Max_Integer_Exponent)
                    ? Uintp::Null_Uint_Ref
                    : Uintp::Product(value, Uintp::Power(Uintp::Of_Integer(base), scale));
      }
    }
    Literal_Value =
        value == Uintp::Null_Uint_Ref ? value : Uintp::Release_Keeping(mark, value);
    Tokens::Current_Kind = Token_Kind::TOK_INTEGER_LITERAL;
  }
  Sum_Kind(Tokens::Current_Kind);

  const Text_Position after = Tokens::Scan_Position;
  if (Plain_Identifier_Char(Ch(after)) || Bracket_At(after)) {
    Post("delimiter required between literal and identifier", after);
  }
  Token_Hook();
}

// ---- String literals ----

struct Operator_Symbol {
  std::string_view Text;
  Namet::Name_Ref Name;
};

constexpr Operator_Symbol Operator_Symbols[] = {
    {"&", Snames::Name_Op_Concat},    {"*", Snames::Name_Op_Multiply},
    {"+", Snames::Name_Op_Add},       {"-", Snames::Name_Op_Subtract},
    {"/", Snames::Name_Op_Divide},    {"<", Snames::Name_Op_Lt},
    {"=", Snames::Name_Op_Eq},        {">", Snames::Name_Op_Gt},
    {"**", Snames::Name_Op_Expon},    {"/=", Snames::Name_Op_Ne},
    {"<=", Snames::Name_Op_Le},       {">=", Snames::Name_Op_Ge},
    {"and", Snames::Name_Op_And},     {"or", Snames::Name_Op_Or},
    {"abs", Snames::Name_Op_Abs},     {"mod", Snames::Name_Op_Mod},
    {"not", Snames::Name_Op_Not},     {"rem", Snames::Name_Op_Rem},
    {"xor", Snames::Name_Op_Xor},
};

// The first characters of the operator symbols, in either letter case.
constexpr std::array<bool, 128> Operator_Starts = [] {
  std::array<bool, 128> starts{};
  for (const Operator_Symbol& symbol : Operator_Symbols) {
    const char c = symbol.Text[0];
    starts[static_cast<std::size_t>(c)] = true;
    if (Is_Lower_Letter(c)) starts[static_cast<std::size_t>(c - 'a' + 'A')] = true;
  }
  return starts;
}();

// The longest text of an operator symbol.
constexpr std::size_t Max_Operator_Length = 3;

// The predefined name of the operator that Codes spell (words in any letter case), or
// Null_Name_Ref. Code(I) is the code at I, from 0 below Length.
template <typename Code_Of>
Namet::Name_Ref Operator_Name_Of(std::size_t Length, Code_Of Code) {
  if (Length < 1 || Length > Max_Operator_Length) return Namet::Null_Name_Ref;
  // Most short literals are no operator, which their first character tells.
  const Code_Point first = Code(0);
  if (first >= 128 || !Operator_Starts[first]) return Namet::Null_Name_Ref;
  char text[Max_Operator_Length];
  for (std::size_t i = 0; i < Length; ++i) {
    const Code_Point code = Code(i);
    if (code >= 128) return Namet::Null_Name_Ref;
    char c = static_cast<char>(code);
    if (Is_Upper_Letter(c)) c = static_cast<char>(c - 'A' + 'a');
    text[i] = c;
  }
  const std::string_view spelled(text, Length);
  for (const Operator_Symbol& symbol : Operator_Symbols) {
    if (symbol.Text == spelled) return symbol.Name;
  }
  return Namet::Null_Name_Ref;
}

// The operator that the text of S spells.
Namet::Name_Ref Operator_Name(Stringt::String_Ref S) {
  return Operator_Name_Of(static_cast<std::size_t>(Stringt::Length_Of(S)), [S](std::size_t I) {
    return Stringt::Code_At(S, static_cast<std::int32_t>(I) + 1);
  });
}

// The operator that a literal's plain text spells: its codes are its bytes.
Namet::Name_Ref Operator_Name(std::string_view Plain_Text) {
  return Operator_Name_Of(Plain_Text.size(), [Plain_Text](std::size_t I) {
    return static_cast<Code_Point>(static_cast<unsigned char>(Plain_Text[I]));
  });
}

// The codes of the literal being scanned. While they are one plain run from the literal's
// first character, as most literals' are to their end, they stay in the source: the string
// table takes them when the first code of another kind comes, or when it is asked for the
// literal (Literal_String).
class Open_Literal {
 public:
  explicit Open_Literal(Text_Position Text_Start) : text_start_(Text_Start) {}
  void Add(Code_Point C) {
    Open();
    Stringt::Add_Code(C);
    Sum_Code(C);
    ++count_;
  }
  // The characters of the text from From up to To, each a code of its own. They are not
  // summed here: the caller sums them with the text around them in one piece, a code below
  // 256 adding its one byte to the checksum as Add does.
  void Add_Run(Text_Position From, Text_Position To) {
    if (opened_) Stringt::Add_Text(Text_Between(From, To));
    count_ += static_cast<std::int32_t>(To - From);
  }
  void Drop() {
    Open();
    Stringt::Drop_Last_Code();
    --count_;
  }
  std::int32_t Count() const { return count_; }
  // Opens the literal's string in the table with the plain run so far, which runs from the
  // literal's first character over all its codes.
  void Open() {
    if (opened_) return;
    Stringt::Open_String();
    Stringt::Add_Text(Text_Between(text_start_, text_start_ + count_));
    opened_ = true;
  }
  // The literal's string, or Null_String_Ref while it was never opened.
  Stringt::String_Ref Close() const {
    return opened_ ? Stringt::Close_String() : Stringt::Null_String_Ref;
  }

 private:
  Text_Position text_start_;
  std::int32_t count_ = 0;
  bool opened_ = false;
};

// A literal that reached the end of its line at Scan_Position before its closing
// delimiter. What looks like the text that followed the literal is given back to be
// scanned again.
void End_Unterminated_String(char Delimiter, Open_Literal& Literal) {
  // The last character of the literal's text, when there is one.
  const auto last_is = [&Literal](char C) {
    return Literal.Count() > 0 && Tokens::Scan_Position - 1 > Tokens::Token_Start &&
           Ch(Tokens::Scan_Position - 1) == C;
  };
  const auto give_back = [&Literal]() {
    Literal.Drop();
    --Tokens::Scan_Position;
  };
  while (last_is(' ') || last_is('&')) give_back();
  if (Delimiter == '"' && last_is('\'')) {
    // The apostrophe was meant to close the literal.
    Literal.Drop();
    Post("incorrect string terminator character", Tokens::Scan_Position - 1);
    return;
  }
  if (last_is(';')) {
    give_back();
    if (last_is(')')) give_back();
  }
  Post("missing string quote", Tokens::Scan_Position);
}

// The characters that end a plain run in a literal of any delimiter: the control
// characters, DEL, the double quote and the bracket.
constexpr std::array<bool, 256> String_Run_Stops = [] {
  std::array<bool, 256> stops{};
  for (int c = 0; c < ' '; ++c) stops[static_cast<std::size_t>(c)] = true;
  stops[static_cast<unsigned char>(DEL)] = true;
  stops[static_cast<unsigned char>('"')] = true;
  stops[static_cast<unsigned char>('[')] = true;
  return stops;
}();

// The end of the run of characters from P that a string literal opened by Delimiter
// takes as they stand, with nothing to say of them: no delimiter, quote, bracket, control
// character or end of the text.
Text_Position Plain_Run_End(Text_Position P, char Delimiter) {
  if (P > Last) return P;
  // The run ends inside the text, whose last character is a control character.
  const char* const start = Text.Chars + (P - Text.First);
  const char* c = start;
  while (!String_Run_Stops[static_cast<unsigned char>(*c)] && *c != Delimiter) ++c;
  return P + static_cast<Text_Position>(c - start);
}

// The last string literal: its string in the table, once entered there, and whether its
// text is the one plain run between its delimiters, Plain_Literal_Text, which its interning
// takes as it stands rather than code by code from the string table. Such a literal is
// entered in the table only when Literal_String asks for it.
Stringt::String_Ref Entered_Literal = Stringt::Null_String_Ref;
bool Plain_Last_Literal = false;
std::string_view Plain_Literal_Text;

// A string literal whose opening Delimiter is at Scan_Position.
void Scan_String(char Delimiter) {
  const Text_Position text_start = Tokens::Scan_Position + 1;
  Open_Literal literal(text_start);
  bool plain = true;  // nothing but plain runs so far
  // The text from Unsummed up to Scan_Position is what the checksum takes next, byte for
  // byte: the opening delimiter and the plain runs after it, summed in one piece when
  // something else comes (for a plain literal, with its closing delimiter).
  Text_Position unsummed = Tokens::Scan_Position;
  const auto sum_pending = [&unsummed]() {
    Sum_Bytes(Text_Between(unsummed, Tokens::Scan_Position));
    unsummed = Tokens::Scan_Position;
  };
  ++Tokens::Scan_Position;
  for (;;) {
    const Text_Position p = Tokens::Scan_Position;
    const Text_Position run_end = Plain_Run_End(p, Delimiter);
    if (run_end > p) {
      literal.Add_Run(p, run_end);
      Tokens::Scan_Position = run_end;
      continue;
    }
    const char c = Ch(p);
    const unsigned char code = Code(p);
    if (c == Delimiter && Ch(p + 1) != Delimiter) {
      Tokens::Scan_Position = p + 1;
      sum_pending();
      break;
    }
    plain = false;
    literal.Open();
    sum_pending();
    if (c == Delimiter) {
      literal.Add(code);
      Tokens::Scan_Position = p + 2;
      unsummed = Tokens::Scan_Position;
      continue;
    }
    if (Is_Line_Terminator(c) || (c == EOF_Char && p == Last)) {
      End_Unterminated_String(Delimiter, literal);
      break;
    }
    if (Bracket_At(p) && Char_Tables::Identifier_Char(Ch(p + 2))) {
      const Wide_Char_IO::Scanned_Char decoded = Decode_At(p);
      if (decoded.Error) {
        Post("illegal wide character", p);
        literal.Add(' ');
      } else {
        literal.Add(decoded.Code);
      }
      Tokens::Scan_Position = decoded.Next_Position;
      unsummed = Tokens::Scan_Position;
      continue;
    }
    if (c == '"' && Delimiter == '%') {
      Post("quote not allowed in percent delimited string", p);
    } else if (c == HT) {
      Post("horizontal tab not allowed in string", p);
    } else if (code < 32 || c == DEL) {
      Post("control character not allowed in string", p);
    }
    literal.Add(code);
    Tokens::Scan_Position = p + 1;
    unsummed = Tokens::Scan_Position;
  }

  Entered_Literal = literal.Close();
  Plain_Last_Literal = plain;
  Plain_Literal_Text = plain ? Text_Between(text_start, Tokens::Scan_Position - 1)
                             : std::string_view();
  const Namet::Name_Ref operator_name =
      plain ? Operator_Name(Plain_Literal_Text) : Operator_Name(Entered_Literal);
  if (operator_name != Namet::Null_Name_Ref) {
    Tokens::Current_Kind = Token_Kind::TOK_OPERATOR_SYMBOL;
    Tokens::Spelling = operator_name;
  } else {
    Tokens::Current_Kind = Token_Kind::TOK_STRING_LITERAL;
  }
  Token_Hook();
}

// ---- Apostrophes and character literals ----

void Char_Literal(Code_Point C) {
  Literal_Char_Code = C;
  Sum_Byte('\'');
  Sum_Code(C);
  Namet::Load_Char_Literal_Name(C);
  Tokens::Spelling = Namet::Intern_Buffer();
  Tokens::Current_Kind = Token_Kind::TOK_CHAR_LITERAL;
  Token_Hook();
}

bool Apostrophe_Marks_Attribute(Token_Kind Previous) {
  return Previous == Token_Kind::TOK_IDENTIFIER || Previous == Token_Kind::TOK_RIGHT_PAREN ||
         Previous == Token_Kind::TOK_ALL || Previous == Token_Kind::TOK_PROJECT ||
         Tokens::Is_Literal_Kind(Previous);
}

void Scan_Apostrophe() {
  const Text_Position p = Tokens::Scan_Position;
  if (Apostrophe_Marks_Attribute(Tokens::Previous_Kind)) {
    Delimiter(Token_Kind::TOK_APOSTROPHE, 1);
    return;
  }
  if (Bracket_At(p + 1)) {
    const Wide_Char_IO::Scanned_Char decoded = Decode_At(p + 1);
    Code_Point code = decoded.Code;
    if (decoded.Error) {
      Post("illegal wide character", p + 1);
      code = ' ';
    }
    Tokens::Scan_Position = decoded.Next_Position;
    if (Ch(Tokens::Scan_Position) == '\'') {
      ++Tokens::Scan_Position;
    } else {
      Post("missing apostrophe", Tokens::Scan_Position);
    }
    Char_Literal(code);
    return;
  }
  // A line end between two apostrophes is no character of a literal: taking it as one
  // would step over the line end without recording the next line.
  if (Ch(p + 2) != '\'' || Is_Line_End(Ch(p + 1))) {
    if (Tokens::Previous_Kind == Token_Kind::TOK_RANGE) {
      Delimiter(Token_Kind::TOK_APOSTROPHE, 1);
      return;
    }
    Post("strings are delimited by double quote character", p);
    Scan_String('\'');
    return;
  }
  const unsigned char code = Code(p + 1);
  if (!((code >= 32 && code <= 126) || code >= 128)) Post("illegal character", p + 1);
  Tokens::Scan_Position = p + 3;
  Char_Literal(code);
}

// ---- Comments ----

// A comment whose "--" is at Scan_Position. True when it gave TOK_COMMENT.
bool Scan_Comment() {
  if (Style_On()) Style_Checks::Comment_Start();
  Tokens::Scan_Position += 2;
  const Text_Position text_start = Tokens::Scan_Position;
  for (;;) {
    Skip_Plain_Comment_Text();
    const char c = Ch(Tokens::Scan_Position);
    if (Is_Line_Terminator(c) || c == EOF_Char) break;
    const unsigned char code = Code(Tokens::Scan_Position);
    if (c == HT) {
      Tab_At(Tokens::Scan_Position);
    } else if (code < 32 && c != ESC) {
      Post("illegal character", Tokens::Scan_Position);
    } else if (c == DEL) {
      Post("illegal character", Tokens::Scan_Position);
    }
    ++Tokens::Scan_Position;
  }
  if (!Comment_Token_Mode) return false;
  Namet::Name_Work_Buffer.Set(std::string_view(
      Text.Chars + (text_start - Text.First),
      static_cast<std::size_t>(Tokens::Scan_Position - text_start)));
  Comment_Text = Namet::Intern_Buffer();
  Tokens::Current_Kind = Token_Kind::TOK_COMMENT;
  return true;
}

// ---- One character of the main switch ----

bool Special_Enabled(char C) { return Special_Chars[static_cast<unsigned char>(C)]; }

void Special_Token(char C) {
  Special_Char = C;
  Delimiter(Token_Kind::TOK_SPECIAL, 1);
}

// Acts on the character at Token_Start (= Scan_Position). True when a token was scanned;
// false when the character was skipped and scanning goes on.
bool Scan_At_Token_Start() {
  const Text_Position p = Tokens::Scan_Position;
  const char c = Ch(p);
  switch (c) {
    case ' ':
      Tokens::Scan_Position = p + 1;
      return false;
    case HT:
      Tab_At(p);
      Tokens::Scan_Position = p + 1;
      return false;
    case LF:
    case VT:
    case FF:
    case CR:
      return Pass_Line_Terminator();
    case EOF_Char:
      if (p == Last) {
        // Every call at the end gives TOK_EOF again; the last line is measured once.
        if (Tokens::Previous_Kind != Token_Kind::TOK_EOF) {
          if (Style_On()) Style_Checks::Line_End(p);
          Check_Line_Length(p);
          if (Style_On()) Style_Checks::End_Of_File();
        }
        Tokens::Current_Kind = Token_Kind::TOK_EOF;
        return true;
      }
      Tokens::Scan_Position = p + 1;
      return false;
    case '"':
    case '%':
      Scan_String(c);
      return true;
    case '\'':
      Scan_Apostrophe();
      return true;
    case '(':
      Delimiter(Token_Kind::TOK_LEFT_PAREN, 1);
      return true;
    case ')':
      Delimiter(Token_Kind::TOK_RIGHT_PAREN, 1);
      return true;
    case '+':
      Delimiter(Token_Kind::TOK_PLUS, 1);
      return true;
    case ',':
      Delimiter(Token_Kind::TOK_COMMA, 1);
      return true;
    case ';':
      Delimiter(Token_Kind::TOK_SEMICOLON, 1);
      return true;
    case '*':
      Delimiter(Ch(p + 1) == '*' ? Token_Kind::TOK_DOUBLE_ASTERISK : Token_Kind::TOK_ASTERISK,
                Ch(p + 1) == '*' ? 2 : 1);
      return true;
    case '-':
      if (Ch(p + 1) == '-') return Scan_Comment();
      Slip_Or_Single('>', "invalid token", Token_Kind::TOK_ARROW, Token_Kind::TOK_MINUS);
      return true;
    case '.': {
      const int length = Pair_Length('.');
      if (length != 0) {
        Delimiter(Token_Kind::TOK_DOT_DOT, length);
      } else if (Is_Digit(Ch(p + 1))) {
        Post("numeric literal cannot start with point", p);
        Tokens::Scan_Position = p + 1;
        Scan_Number();
      } else {
        Delimiter(Token_Kind::TOK_DOT, 1);
      }
      return true;
    }
    case '/':
      Pair_Or_Single('=', Token_Kind::TOK_NOT_EQUAL, Token_Kind::TOK_SLASH);
      return true;
    case ':':
      Scan_Colon();
      return true;
    case '<':
      Scan_Less();
      return true;
    case '=':
      Scan_Equal();
      return true;
    case '>':
      Scan_Greater();
      return true;
    case '&':
      Slip_Or_Single('&', "'&'& should be `AND THEN`", Token_Kind::TOK_AND,
                     Token_Kind::TOK_AMPERSAND);
      return true;
    case '|':
      Slip_Or_Single('|', "\"'|'|\" should be `OR ELSE`", Token_Kind::TOK_OR,
                     Token_Kind::TOK_VERTICAL_BAR);
      return true;
    case '!':
      Slip_Or_Single('=', "'!= should be /=", Token_Kind::TOK_NOT_EQUAL,
                     Token_Kind::TOK_VERTICAL_BAR);
      return true;
    case '[':
      if (Ch(p + 1) == '"') return Scan_Wide_Token_Start();
      Replaced_Bracket(Token_Kind::TOK_LEFT_PAREN);
      return true;
    case '{':
      Replaced_Bracket(Token_Kind::TOK_LEFT_PAREN);
      return true;
    case ']':
    case '}':
      Replaced_Bracket(Token_Kind::TOK_RIGHT_PAREN);
      return true;
    case '_':
      if (Special_Enabled(c)) {
        Special_Token(c);
        return true;
      }
      Post("identifier cannot start with underline", p);
      Scan_Identifier();
      return true;
    case '#':
    case '$':
    case '?':
    case '@':
    case '\\':
    case '^':
    case '`':
    case '~':
      if (Special_Enabled(c)) {
        Special_Token(c);
        return true;
      }
      break;
    default:
      if (Is_Letter(c) || (Is_Upper_Half(c) && Char_Tables::Identifier_Char(c))) {
        Scan_Identifier();
        return true;
      }
      if (Is_Digit(c)) {
        Scan_Number();
        return true;
      }
      break;
  }
  Post("illegal character", p);
  Tokens::Scan_Position = p + 1;
  return false;
}

}  // namespace

void Initialize() {
  Special_Chars.fill(false);
  Comment_Token_Mode = false;
  Line_End_Token_Mode = false;
  Literal_Value = Uintp::Null_Uint_Ref;
  Real_Literal_Value = Urealp::Null_Ureal_Ref;
  Entered_Literal = Stringt::Null_String_Ref;
  Plain_Last_Literal = false;
  Plain_Literal_Text = std::string_view();
  Literal_Char_Code = 0;
  Special_Char = ' ';
  Comment_Text = Namet::Null_Name_Ref;
  Token_Hook = Intern_String_Literal;
  Current_Unit = -1;
  Reserved_Word_Names.fill(Namet::Null_Name_Ref);
  Forget_Known_Names();
  Text = Sinput::Source_Text{};
  Last = 0;
}

void Begin_Source(std::int32_t Unit, Sinput::Source_Index File) {
  Current_Unit = Unit;
  Tag_Reserved_Words();
  Sinput::Current_File = File;
  Sinput::Current_Text = Sinput::Text_Of(File);
  Take_Current_Text();
  const Text_Position first = Sinput::First_Position_Of(File);
  Tokens::Scan_Position = first;
  Tokens::Token_Start = first;
  Tokens::Line_Begin = first;
  Tokens::Current_Kind = Token_Kind::NO_TOKEN;
  Tokens::Spare_Word = 0;
  Tokens::Spelling = Namet::Null_Name_Ref;
  Skip_Leading_White_Space();
  if (Style_On()) Style_Checks::Start_File();
  Tokens::Restart_Checksum(0);
  Wide_Char_IO::Wide_Char_Extra_Bytes = 0;
}

void Next_Token() {
  Take_Current_Text();
  Tokens::Previous_Kind = Tokens::Current_Kind;
  Tokens::Previous_Start = Tokens::Token_Start;
  Tokens::Spelling = Namet::Erroneous_Name_Ref;
  for (;;) {
    Skip_Blanks();
    Tokens::Token_Start = Tokens::Scan_Position;
    if (Scan_At_Token_Start()) break;
  }
  if (Style_On() && Tokens::Current_Kind != Token_Kind::TOK_EOF &&
      Tokens::Current_Kind != Token_Kind::TOK_END_OF_LINE &&
      Tokens::Current_Kind != Token_Kind::TOK_COMMENT) {
    Style_Checks::Token_Scanned();
  }
}

Stringt::String_Ref Literal_String() {
  if (Plain_Last_Literal && Entered_Literal == Stringt::Null_String_Ref) {
    Stringt::Open_String();
    Stringt::Add_Text(Plain_Literal_Text);
    Entered_Literal = Stringt::Close_String();
  }
  return Entered_Literal;
}

void Set_Comment_Tokens(bool Value) { Comment_Token_Mode = Value; }

void Set_Line_End_Tokens(bool Value) { Line_End_Token_Mode = Value; }

void Enable_Special_Char(char C) {
  constexpr std::string_view enabled_ones = "#$?@\\^_`~";
  if (enabled_ones.find(C) != std::string_view::npos) {
    Special_Chars[static_cast<unsigned char>(C)] = true;
  }
}

void Intern_String_Literal() {
  if (Tokens::Current_Kind != Token_Kind::TOK_STRING_LITERAL &&
      Tokens::Current_Kind != Token_Kind::TOK_OPERATOR_SYMBOL) {
    return;
  }
  Tokens::Current_Kind = Token_Kind::TOK_STRING_LITERAL;
  if (Plain_Last_Literal) {
    // Every character of a plain run is a code below 256: the text is the literal's codes.
    Namet::Name_Work_Buffer.Set(Plain_Literal_Text);
  } else {
    // A code above 255 fails the string table's check here; the project reading reports it.
    Stringt::Load_Into_Name_Buffer(Entered_Literal);
  }
  Tokens::Spelling = Namet::Intern_Buffer();
}

}  // namespace Scng
