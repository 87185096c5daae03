// The make rule of a compiler's dependency file, read one name at a time, and the judgement
// of its names in the order the up-to-date test needs. The reader works on lines from any
// source, so that it can be driven from a text as well as from a file.
//
// A compiler writes a file name with a blank as "\ ", with a '#' as "\#" and with a '$' as
// "$$", so that make reads the name back whole; a tree under a folder with such a character
// in its name would otherwise never be found up to date.
#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "driver/makevok.hpp"

namespace Makevok {

namespace {

constexpr char Blank = ' ';
constexpr char Continuation = '\\';
constexpr char Comment_Start = '#';
constexpr char Dollar = '$';
constexpr std::string_view Rule_Separator = ": ";

// The character that the pair at Text[At], Text[At + 1] stands for, when it is an escape.
std::optional<char> Escaped_At(std::string_view Text, std::size_t At) {
  if (At + 1 >= Text.size()) return std::nullopt;
  const char first = Text[At];
  const char second = Text[At + 1];
  if (first == Continuation && (second == Blank || second == Comment_Start)) return second;
  if (first == Dollar && second == Dollar) return Dollar;
  return std::nullopt;
}

// The length of the run at the start of Text of characters that are taken as they stand:
// up to a blank or the first character of a possible escape. Each is searched for on its
// own within what is left, which the library does many characters at a time.
std::size_t Plain_Run_Length(std::string_view Text) {
  std::size_t length = Text.size();
  for (const char stop : {Blank, Continuation, Dollar}) {
    if (const void* found = std::memchr(Text.data(), stop, length)) {
      length = static_cast<std::size_t>(static_cast<const char*>(found) - Text.data());
    }
  }
  return length;
}

}  // namespace

std::string Unescaped_Dependency_Name(std::string_view Text) {
  std::string name;
  name.reserve(Text.size());
  for (std::size_t at = 0; at < Text.size();) {
    if (const std::optional<char> escaped = Escaped_At(Text, at)) {
      name += *escaped;
      at += 2;
    } else {
      name += Text[at++];
    }
  }
  return name;
}

bool Text_Lines::Next_Line(std::string& Line) {
  std::string_view line;
  const bool got = Next_Line_View(line);
  Line.assign(line);
  return got;
}

bool Text_Lines::Next_Line_View(std::string_view& Line) {
  Line = {};
  if (At_End()) return false;
  const std::size_t end = std::min(text_.find_first_of("\r\n", at_), text_.size());
  Line = text_.substr(at_, end - at_);
  at_ = end;
  if (at_ == text_.size()) return true;
  const char first = text_[at_++];
  if (first == '\r' && at_ < text_.size() && text_[at_] == '\n') ++at_;
  return true;
}

Dependency_Rule_Reader::Dependency_Rule_Reader(Dependency_Lines& Lines,
                                               std::string_view Object_Name)
    : lines_(Lines), object_(Object_Name) {}

Dependency_Rule_Reader::Step Dependency_Rule_Reader::Finish(Step Final) {
  final_ = Final;
  return Final;
}

// Finds the rule line and places the scan after its ": "; the answer when there is none or
// it is not the object's.
std::optional<Dependency_Rule_Reader::Step> Dependency_Rule_Reader::Read_Rule_Line() {
  do {
    if (!lines_.Next_Line_View(line_)) return Step::EMPTY;
  } while (line_.empty() || line_.front() == Comment_Start);
  const std::size_t colon = line_.find(Rule_Separator);
  if (colon == std::string::npos) return Step::WRONG_FORMAT;
  // A kcc-like compiler names the object exactly as it was given; another compiler writes
  // the name it derives, escaped like every other name.
  const std::string_view target = line_.substr(0, colon);
  if (target != object_ && Unescaped_Dependency_Name(target) != object_) {
    return Step::WRONG_FORMAT;
  }
  start_ = colon + Rule_Separator.size();
  return std::nullopt;
}

Dependency_Rule_Reader::Step Dependency_Rule_Reader::Next(std::string_view& Name) {
  Name = {};
  if (final_.has_value()) return *final_;
  if (!started_) {
    started_ = true;
    if (const std::optional<Step> ended = Read_Rule_Line()) return Finish(*ended);
  }
  if (list_ended_) return Finish(Step::END);
  // Every line read must leave a character where a name or a continuation stands: the rule
  // line ending with its ": ", an empty line or the end of the file after a continuation,
  // and a line ending in a blank are all a list cut short.
  for (;;) {
    if (start_ >= line_.size()) return Finish(Step::WRONG_FORMAT);
    const std::size_t last = line_.size() - 1;
    while (start_ < last && line_[start_] == Blank) ++start_;
    if (start_ < last) break;
    if (line_[last] != Continuation || !lines_.Next_Line_View(line_)) return Finish(Step::WRONG_FORMAT);
    start_ = 0;
  }
  // A name runs to the next blank that no backslash escapes, or to the end of the line,
  // which ends the list.
  // Up to the first blank or character that may start an escape the name is taken whole,
  // as it stands in the line; a compiler's names hold no escape most often.
  std::size_t at = start_ + Plain_Run_Length(line_.substr(start_));
  if (at < line_.size() && line_[at] != Blank) {
    name_.assign(line_, start_, at - start_);
    while (at < line_.size() && line_[at] != Blank) {
      if (const std::optional<char> escaped = Escaped_At(line_, at)) {
        name_ += *escaped;
        at += 2;
      } else {
        name_ += line_[at++];
      }
    }
    Name = name_;
  } else {
    Name = line_.substr(start_, at - start_);
  }
  if (at >= line_.size()) {
    list_ended_ = true;
  } else {
    start_ = at;
  }
  return Step::NAME;
}

}  // namespace Makevok
