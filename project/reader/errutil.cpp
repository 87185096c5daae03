#include "project/reader/errutil.hpp"

#include <limits>
#include <string>

#include "core/console_out.hpp"
#include "core/namet.hpp"
#include "core/options.hpp"
#include "core/stylesw.hpp"
#include "project/reader/err_vars.hpp"
#include "project/reader/scan_support.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/tokens.hpp"

namespace Errutil {

namespace {

using Erroutc::Errors;
using Erroutc::Message_Record;
using Erroutc::Message_Ref;
using Erroutc::No_Message;
using Erroutc::Source_Index;
using Tokens::Token_Kind;

bool Ignore_All = false;

// The last message of the chain, or none. Messages mostly come in the order of their
// places, so most go right after it; walking the chain from its head for each one made a
// file with many messages take time growing with their number squared. Only posting links
// messages into the chain, and the chain starts afresh with Clear_Messages.
Message_Ref Chain_Tail = No_Message;

// The file whose listing header was written last.
Source_Index Last_Listed_File = Sinput::No_Source;

constexpr char End_Of_File_Char = Sinput::End_Of_File_Char;

bool Is_Line_Terminator(char C) { return C >= '\n' && C <= '\r'; }

// ---- Posting ----

// A position outside every loaded file (no location, or a built-in one) has no file, line
// or column.
Source_Index File_Of(Text_Position P) {
  return P < 0 ? Sinput::No_Source : Sinput::File_At(P);
}

void Start_Message(Text_Position Position) {
  Erroutc::Manual_Quote_Mode = false;
  Erroutc::Clear_Message_Text();
  Erroutc::Is_Continuation = false;
  Erroutc::Is_Unconditional = false;
  Erroutc::Flag_Source = File_Of(Position);
}

// Expands the insertion characters of Text into the text being built.
void Build_Message_Text(std::string_view Text, Text_Position Position) {
  std::size_t i = 0;
  while (i < Text.size()) {
    const char c = Text[i++];
    switch (c) {
      case '%':
        Erroutc::Put_Name_Insertion();
        break;
      case '{':
        Erroutc::Put_Name_Literal_Insertion();
        break;
      case '*':
        Erroutc::Put_Cased_Name_Insertion();
        break;
      case '#':
        Erroutc::Put_Location_Insertion(Err_Vars::Pending_Location, Position);
        break;
      case '^':
        Erroutc::Put_Number_Insertion();
        break;
      case '@':
        // Columns matter only to the indentation checks of the style checker.
        if (Stylesw::Style_Check && Stylesw::Style_Check_Indentation != 0) {
          Erroutc::Put_Column_Insertion();
        }
        break;
      case '\\':
        Erroutc::Is_Continuation = true;
        break;
      case '!':
        Erroutc::Is_Unconditional = true;
        break;
      case '`':
        Erroutc::Manual_Quote_Mode = !Erroutc::Manual_Quote_Mode;
        Erroutc::Text_Append_Char('"');
        break;
      case '\'':
        if (i < Text.size()) Erroutc::Text_Append_Char(Text[i++]);
        break;
      case '?':
      case '<':
      case '|':
      case '$':
      case '}':
      case '&':
        break;
      default:
        if (c >= 'A' && c <= 'Z' && i < Text.size() && Text[i] >= 'A' && Text[i] <= 'Z') {
          i = Erroutc::Put_Word_Insertion(Text, i - 1);
        } else {
          Erroutc::Text_Append_Char(c);
        }
        break;
    }
  }
}

Message_Ref Store_Message(Text_Position Position) {
  const Message_Ref m = Erroutc::New_Message_Slot();
  const Source_Index file = Erroutc::Flag_Source;
  const bool located = file != Sinput::No_Source;
  Errors[m] = Message_Record{
      Erroutc::Store_Text(Erroutc::Message_Text()),
      No_Message,
      file,
      Position,
      Position,
      located ? Sinput::Raw_Line_At(Position) : 0,
      located ? Sinput::Column_At(Position) : 0,
      Erroutc::Is_Warning,
      Erroutc::Is_Style,
      Erroutc::Is_Serious,
      Erroutc::Is_Unconditional,
      Erroutc::Is_Continuation,
      false,
  };
  return m;
}

struct Chain_Place {
  Message_Ref Prev;
  Message_Ref Next;
};

// After every message of an earlier file or an earlier or equal position.
Chain_Place Find_Place(const Message_Record& New) {
  if (Erroutc::First_Message == No_Message || Chain_Tail > Erroutc::Errors.Last_Index()) {
    Chain_Tail = No_Message;
  }
  if (Chain_Tail != No_Message) {
    const Message_Record& tail = Errors[Chain_Tail];
    if (New.Sfile > tail.Sfile || (New.Sfile == tail.Sfile && New.Sptr >= tail.Sptr)) {
      return {Chain_Tail, No_Message};
    }
  }
  Chain_Place place{No_Message, Erroutc::First_Message};
  while (place.Next != No_Message) {
    const Message_Record& next = Errors[place.Next];
    if (New.Sfile < next.Sfile) break;
    if (New.Sfile == next.Sfile && New.Sptr < next.Sptr) break;
    place.Prev = place.Next;
    place.Next = next.Next;
  }
  return place;
}

bool Is_Warning_Or_Style(const Message_Record& M) { return M.Warn || M.Style; }

// A second message on a line is most often junk caused by the first: it is kept only when
// it must be, or when it is an error after a warning. Messages without a place are on no
// line.
bool Drop_On_Same_Line(const Message_Record& New, Message_Ref Prev) {
  if (Prev == No_Message || New.Uncond || New.Msg_Cont) return false;
  if (New.Sfile == Sinput::No_Source) return false;
  const Message_Record& prev = Errors[Prev];
  if (prev.Sfile != New.Sfile || prev.Line != New.Line) return false;
  return !(Is_Warning_Or_Style(prev) && !Is_Warning_Or_Style(New));
}

void Count_Message(const Message_Record& M) {
  if (Is_Warning_Or_Style(M)) {
    ++Erroutc::Warning_Total;
    return;
  }
  ++Erroutc::Error_Total;
  if (M.Serious) ++Erroutc::Serious_Total;
}

// Just after the previous token: where a message at the end of the file belongs.
Text_Position After_Previous_Token() {
  const Text_Position start = Tokens::Previous_Start;
  // Before the first token of a file the previous start is the file's first position, from
  // which the walk below runs like after any other token.
  if (start < 0 || start >= Tokens::Token_Start) return Tokens::Token_Start;
  const Source_Index file = Sinput::File_At(start);
  const Sinput::Source_Text text = Sinput::Text_Of(file);
  // Never beyond the current token, nor beyond the previous token's file.
  const Text_Position last = Sinput::Last_Position_Of(file);
  const Text_Position limit = Tokens::Token_Start < last ? Tokens::Token_Start : last;
  switch (Tokens::Previous_Kind) {
    case Token_Kind::TOK_STRING_LITERAL: {
      const char quote = text[start];
      Text_Position p = start + 1;
      while (p < limit) {
        const char c = text[p];
        if (Is_Line_Terminator(c)) return p;
        if (c == quote) {
          if (p + 1 < limit && text[p + 1] == quote) {
            p += 2;
            continue;
          }
          return p + 1;
        }
        ++p;
      }
      return limit;
    }
    case Token_Kind::TOK_CHAR_LITERAL: {
      constexpr Text_Position Char_Literal_Length = 3;
      return start + Char_Literal_Length < limit ? start + Char_Literal_Length : limit;
    }
    default: {
      Text_Position p = start;
      while (p < limit) {
        const char c = text[p];
        if (Is_Line_Terminator(c) || c == ' ' || c == '\t') break;
        if (c == '-' && text[p + 1] == '-') break;
        ++p;
      }
      return p;
    }
  }
}

// ---- Reporting ----

void Remove_Duplicates() {
  for (Message_Ref c = Erroutc::First_Message; c != No_Message; c = Errors[c].Next) {
    for (Message_Ref f = Errors[c].Next; f != No_Message && Errors[f].Sptr == Errors[c].Sptr;
         f = Errors[f].Next) {
      Erroutc::Drop_Duplicate_Pair(c, f);
    }
  }
}

Message_Ref First_Live_Message() {
  const Message_Ref first = Erroutc::First_Message;
  if (first == No_Message || !Errors[first].Deleted) return first;
  return Erroutc::Next_Live_Message(first);
}

std::int32_t Logical_Line(const Message_Record& M) {
  return Sinput::Mapped_Line(M.Line, M.Sfile);
}

void Put_Name(Namet::Name_Ref Name) { Console_Out::Put_Text(Namet::Text_Of(Name)); }

// One line per message: file:line:column: text. The column has at least two digits so
// that the texts of a file's messages line up.
void Write_Brief_Form() {
  Console_Out::Use_Standard_Error();
  for (Message_Ref m = First_Live_Message(); m != No_Message; m = Erroutc::Next_Live_Message(m)) {
    const Message_Record& message = Errors[m];
    if (message.Sfile != Sinput::No_Source) {
      Put_Name(Options::Full_Path_Messages ? Sinput::Message_Path_Of(message.Sfile)
                                           : Sinput::Message_Name_Of(message.Sfile));
      Console_Out::Put_Char(':');
      Console_Out::Put_Integer(Logical_Line(message));
      Console_Out::Put_Char(':');
      if (message.Col < 10) Console_Out::Put_Char('0');
      Console_Out::Put_Text(std::to_string(message.Col));
      Console_Out::Put_Text(": ");
    }
    Erroutc::Print_Message_Text(m);
    Console_Out::End_Line();
  }
  Console_Out::Use_Standard_Output();
}

void Write_Source_Line(Source_Index File, std::int32_t Line) {
  Erroutc::Print_Line_Label(Sinput::Mapped_Line(Line, File));
  const Sinput::Source_Text text = Sinput::Text_Of(File);
  const Text_Position last = Sinput::Last_Position_Of(File);
  for (Text_Position p = Sinput::Position_Of_Line(Line, File); p <= last; ++p) {
    const char c = text[p];
    if (c == '\n' || c == '\r' || c == End_Of_File_Char) break;
    Console_Out::Put_Char(c);
  }
  Console_Out::End_Line();
}

void Write_Listing_Header(Source_Index File, std::string_view Source_Kind) {
  if (File == Last_Listed_File) return;
  Console_Out::Put_Text("==============Error messages for ");
  Console_Out::Put_Text(Source_Kind);
  Console_Out::Put_Text(" file: ");
  Put_Name(Sinput::Listing_Path_Of(File));
  Console_Out::End_Line();
  Last_Listed_File = File;
}

// Messages without a place have no line to list: only their message lines are written.
Message_Ref Write_Unplaced_Group(Message_Ref E) {
  Message_Ref m = E;
  for (; m != No_Message && Errors[m].Sfile == Sinput::No_Source; m = Erroutc::Next_Live_Message(m)) {
    Console_Out::Put_Text("        >>> ");
    Erroutc::Print_Message_Text(m);
    Console_Out::End_Line();
  }
  return m;
}

// The source line of E, its flag line and its messages; returns the next group's first
// live message.
Message_Ref Write_Group(Message_Ref E, std::string_view Source_Kind) {
  const Message_Record& first = Errors[E];
  if (first.Sfile == Sinput::No_Source) return Write_Unplaced_Group(E);
  Write_Listing_Header(first.Sfile, Source_Kind);
  Write_Source_Line(first.Sfile, first.Line);
  return Erroutc::Print_Line_Messages(E);
}

void Write_Verbose_Form(std::string_view Source_Kind) {
  Message_Ref e = First_Live_Message();
  while (e != No_Message) {
    Console_Out::End_Line();
    e = Write_Group(e, Source_Kind);
  }
}

Source_Index Root_File() { return Scan_Support::First_Loaded_Source; }

std::int32_t Root_Line_Total() {
  const Source_Index root = Root_File();
  return root == Sinput::No_Source ? 0 : Sinput::Line_Total_Of(root);
}

// Every line of the root file that has messages, in line order, then the messages of the
// other files as in the verbose form.
void Write_Full_Listing(std::string_view Source_Kind) {
  Console_Out::End_Line();
  const Source_Index root = Root_File();
  Message_Ref e = First_Live_Message();
  while (e != No_Message && Errors[e].Sfile != root) e = Erroutc::Next_Live_Message(e);
  const std::int32_t total = Root_Line_Total();
  for (std::int32_t line = 1; line <= total; ++line) {
    if (e == No_Message || Errors[e].Sfile != root || Errors[e].Line != line) continue;
    Write_Listing_Header(root, Source_Kind);
    Write_Source_Line(root, line);
    e = Erroutc::Print_Line_Messages(e);
    Console_Out::End_Line();
  }
  for (Message_Ref m = First_Live_Message(); m != No_Message;) {
    if (Errors[m].Sfile == root) {
      m = Erroutc::Next_Live_Message(m);
      continue;
    }
    Console_Out::End_Line();
    m = Write_Group(m, Source_Kind);
  }
}

void Put_Count(std::int32_t N, std::string_view Singular) {
  Console_Out::Put_Integer(N);
  Console_Out::Put_Char(' ');
  Console_Out::Put_Text(Singular);
  if (N != 1) Console_Out::Put_Char('s');
}

void Write_Summary() {
  const std::int32_t total = Erroutc::Error_Total + Erroutc::Warning_Total;
  if (total > 0 || Options::Full_Listing) Console_Out::End_Line();
  if (total != 0 && !Options::Brief_Messages) Console_Out::Use_Standard_Error();
  const std::int32_t lines = Root_Line_Total();
  Console_Out::Put_Char(' ');
  Console_Out::Put_Integer(lines);
  Console_Out::Put_Text(lines == 1 ? " line: " : " lines: ");
  if (Erroutc::Error_Total == 0) {
    Console_Out::Put_Text("No errors");
  } else {
    Put_Count(Erroutc::Error_Total, "error");
  }
  if (Erroutc::Warning_Total != 0) {
    Console_Out::Put_Text(", ");
    Put_Count(Erroutc::Warning_Total, "warning");
    if (Options::Warning_Mode == Options::Warning_Mode_Kind::TREAT_AS_ERROR) {
      Console_Out::Put_Text(" (treated as error");
      if (Erroutc::Warning_Total != 1) Console_Out::Put_Char('s');
      Console_Out::Put_Char(')');
    }
  }
  Console_Out::End_Line();
  Console_Out::Use_Standard_Output();
}

void Check_Message_Limit() {
  const std::int32_t total = Erroutc::Error_Total + Erroutc::Warning_Total;
  if (Options::Message_Limit == 0 || total != Options::Message_Limit) return;
  Console_Out::Use_Standard_Error();
  Console_Out::Put_Text_Line("fatal error: maximum errors reached");
  Console_Out::Use_Standard_Output();
}

}  // namespace

void Initialize() {
  Clear_Messages();
  Ignore_All = false;
  Last_Listed_File = Sinput::No_Source;
}

void Clear_Messages() {
  Erroutc::Reset_Message_Table();
  Erroutc::Reset_Warning_Ranges();
  Erroutc::First_Message = No_Message;
  Chain_Tail = No_Message;
  Erroutc::Error_Total = 0;
  Erroutc::Warning_Total = 0;
  Erroutc::Serious_Total = 0;
}

void Post_Message(std::string_view Text, Text_Position Position) {
  if (Ignore_All) return;
  Erroutc::Classify_Message(Text);
  Start_Message(Position);
  Build_Message_Text(Text, Position);
  if (Erroutc::Is_Continuation && Erroutc::Last_Killed) return;
  if (Erroutc::Is_Warning && Erroutc::Is_Warning_Silenced(Position)) return;

  const Message_Ref m = Store_Message(Position);
  const Message_Record& message = Errors[m];
  const Chain_Place place = Find_Place(message);
  if (Drop_On_Same_Line(message, place.Prev)) {
    Erroutc::Last_Killed = true;
    return;
  }
  if (!message.Msg_Cont) Erroutc::Last_Killed = false;
  if (place.Prev == No_Message) {
    Erroutc::First_Message = m;
  } else {
    Errors[place.Prev].Next = m;
  }
  Errors[m].Next = place.Next;
  if (place.Next == No_Message) Chain_Tail = m;
  Count_Message(Errors[m]);
}

void Post_At_Scan(std::string_view Text) { Post_Message(Text, Tokens::Scan_Position); }

void Post_At_Token(std::string_view Text) {
  if (Tokens::Current_Kind == Token_Kind::TOK_EOF) {
    Post_Message(Text, After_Previous_Token());
  } else {
    Post_Message(Text, Tokens::Token_Start);
  }
}

void Post_At_Previous_Token(std::string_view Text) {
  Post_Message(Text, Tokens::Previous_Start);
}

void Report_Messages(std::string_view Source_Kind) {
  Remove_Duplicates();
  if (Options::Brief_Messages || (!Options::Full_Listing && !Options::Verbose_Flag)) {
    Write_Brief_Form();
  }
  if (Options::Full_Listing) Write_Full_Listing(Source_Kind);
  if (Options::Verbose_Flag) Write_Verbose_Form(Source_Kind);
  if (Options::Verbose_Flag || Options::Full_Listing) Write_Summary();
  Check_Message_Limit();
  if (Options::Warning_Mode == Options::Warning_Mode_Kind::TREAT_AS_ERROR) {
    Erroutc::Error_Total += Erroutc::Warning_Total;
    Erroutc::Warning_Total = 0;
  }
}

std::string Literal_Text(std::string_view Text) {
  std::string text;
  for (const char c : Text) {
    const bool plain = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
                       c == '-' || c == ' ' || c == '/';
    if (!plain) text += '\'';
    text += c;
  }
  return text;
}

void Set_Ignore_All(bool Flag) { Ignore_All = Flag; }

void Post_At_Token_Start(std::string_view Text) { Post_Message(Text, Tokens::Token_Start); }

void Post_With(std::string_view Text, Text_Position Location, Namet::Name_Ref First,
               Namet::Name_Ref Second) {
  Err_Vars::Set_Pending_Names(First, Second);
  Post_Message(Text, Location);
}

}  // namespace Errutil
