// Test support for the scanner: writes the tokens and messages of a scan as text, so that
// cases compare against short expected texts and fixture files. Shared by the scanner tests and the scan_dump program.
#pragma once

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/namet.hpp"
#include "core/uintp.hpp"
#include "core/urealp.hpp"
#include "project/reader/erroutc.hpp"
#include "project/reader/project_source_loader.hpp"
#include "project/reader/scng.hpp"
#include "project/reader/sinput.hpp"
#include "project/reader/tokens.hpp"

namespace Scan_Dump {

// "line:column" of P, columns from 1 with tabs to 8k + 1.
inline std::string Position_Image(Sinput::Text_Position P) {
  return std::to_string(Sinput::Line_Number_At(P)) + ":" + std::to_string(Sinput::Column_At(P));
}

// Bytes outside the printable range as ["hh"], as the bracket notation writes them.
inline std::string Printable(std::string_view S) {
  std::string out;
  for (const char c : S) {
    const auto code = static_cast<unsigned char>(c);
    if (code >= 32 && code < 127) {
      out += c;
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "[\"%02x\"]", code);
      out += hex;
    }
  }
  return out;
}

inline std::string Name_Image(Namet::Name_Ref N) {
  if (N == Namet::Null_Name_Ref) return "<none>";
  if (N == Namet::Erroneous_Name_Ref) return "<error>";
  return Printable(Namet::Text_Of(N));
}

inline std::string Code_Image(Types::Code_Point C) {
  if (C >= 32 && C < 127) return std::string(1, static_cast<char>(C));
  char hex[16];
  std::snprintf(hex, sizeof hex, "[\"%x\"]", C);
  return hex;
}

// The current token: its kind without the "TOK_" prefix and, after a colon, what it
// carries: a name's text, a literal's value, a string between quotes.
inline std::string Token_Image() {
  using Tokens::Token_Kind;
  std::string kind(Tokens::Image(Tokens::Current_Kind));
  if (kind.rfind("TOK_", 0) == 0) kind.erase(0, 4);
  switch (Tokens::Current_Kind) {
    case Token_Kind::TOK_IDENTIFIER:
    case Token_Kind::TOK_OPERATOR_SYMBOL:
      return kind + ":" + Name_Image(Tokens::Spelling);
    case Token_Kind::TOK_STRING_LITERAL:
      return kind + ":\"" + Name_Image(Tokens::Spelling) + "\"";
    case Token_Kind::TOK_CHAR_LITERAL:
      return kind + ":'" + Code_Image(Scng::Literal_Char_Code) + "'";
    case Token_Kind::TOK_INTEGER_LITERAL:
      return kind + ":" +
             (Scng::Literal_Value == Uintp::Null_Uint_Ref
                  ? std::string("<none>")
                  : Uintp::Image(Scng::Literal_Value, Uintp::Image_Format::DECIMAL));
    case Token_Kind::TOK_REAL_LITERAL: {
      // Numerator / Base ** Denominator, as the value is kept.
      const Urealp::Ureal_Entry e = Urealp::Entry_Of(Scng::Real_Literal_Value);
      return kind + ":" + Uintp::Image(e.Numerator, Uintp::Image_Format::DECIMAL) + "/" +
             std::to_string(e.Base) + "**" +
             Uintp::Image(e.Denominator, Uintp::Image_Format::DECIMAL);
    }
    case Token_Kind::TOK_COMMENT:
      return kind + ":\"" + Name_Image(Scng::Comment_Text) + "\"";
    case Token_Kind::TOK_SPECIAL:
      return kind + ":" + Code_Image(static_cast<unsigned char>(Scng::Special_Char));
    default:
      return kind;
  }
}

// The live messages in the order of the chain, each as "line:column: text".
inline std::vector<std::string> Message_Lines() {
  std::vector<std::string> lines;
  for (Erroutc::Message_Ref m = Erroutc::First_Message; m != Erroutc::No_Message;
       m = Erroutc::Errors[m].Next) {
    const Erroutc::Message_Record& r = Erroutc::Errors[m];
    if (r.Deleted) continue;
    std::string line = Position_Image(r.Sptr) + ": ";
    if (r.Warn) line += "warning: ";
    line += Erroutc::Message_Text_Of(m);
    lines.push_back(line);
  }
  return lines;
}

// Scans File to its end. Tokens: their images separated by blanks; with Positions, one
// token a line, each after the position of its start.
struct Scan_Result {
  std::string Tokens;
  std::vector<std::string> Messages;
};

// A scan stops after this many tokens, so that a scanner that loops shows as a failure.
inline constexpr int Token_Limit = 100000;

inline Scan_Result Scan_File(Sinput::Source_Index File, bool Positions) {
  Scan_Result result;
  Scng::Begin_Source(-1, File);
  for (int count = 0; count < Token_Limit; ++count) {
    Scng::Next_Token();
    if (Positions) {
      result.Tokens += Position_Image(Tokens::Token_Start) + " " + Token_Image() + "\n";
    } else {
      if (!result.Tokens.empty()) result.Tokens += ' ';
      result.Tokens += Token_Image();
    }
    if (Tokens::Current_Kind == Tokens::Token_Kind::TOK_EOF) break;
  }
  result.Messages = Message_Lines();
  return result;
}

// The whole dump of a file: its tokens with positions, then its messages.
inline std::string Dump(Sinput::Source_Index File) {
  const Scan_Result result = Scan_File(File, true);
  std::string out = result.Tokens;
  for (const std::string& m : result.Messages) out += m + "\n";
  return out;
}

inline std::string Read_File(const std::string& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

}  // namespace Scan_Dump
