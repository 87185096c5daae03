// The small types that every unit shares: file time stamps and their comparisons, character
// codes, and the exceptions of the system.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <string>

namespace Types {

// A file's modification time as YYYYMMDDhhmmss; all blanks for a file that does not exist.
using File_Stamp = std::array<char, 14>;
inline constexpr File_Stamp Blank_Stamp = {' ', ' ', ' ', ' ', ' ', ' ', ' ',
                                           ' ', ' ', ' ', ' ', ' ', ' ', ' '};

// A character code: 0 .. 255 Latin-1, up to 65535 wide, above that wide-wide.
using Code_Point = std::uint32_t;

// Every exception of the system: a name (as reported after "raised ") and a message.
class Named_Exception : public std::exception {
 public:
  Named_Exception(std::string Name, std::string Message)
      : name_(std::move(Name)), message_(std::move(Message)) {}
  const std::string& Name() const noexcept { return name_; }
  const std::string& Message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string name_;
  std::string message_;
};

// Raised by a table that cannot grow.
class Unrecoverable_Error : public Named_Exception {
 public:
  explicit Unrecoverable_Error(std::string Message)
      : Named_Exception("TYPES.UNRECOVERABLE_ERROR", std::move(Message)) {}
};

// The exceptions that every layer raises under the same names, so that one handler
// catches each wherever it comes from. Program_Error: the program met a state that its own
// logic excludes (a position in no loaded file, a syntax tree naming what the evaluation
// does not find). Storage_Error: storage that could not be had (a table, buffer or array
// that could not grow, a descent nested past what the stack allows). Constraint_Error: a
// value outside its range that input can cause (a malformed wide character, an unknown
// casing image), which its caller catches and reports.
class Program_Error : public Named_Exception {
 public:
  explicit Program_Error(std::string Message)
      : Named_Exception("PROGRAM_ERROR", std::move(Message)) {}
};
class Storage_Error : public Named_Exception {
 public:
  explicit Storage_Error(std::string Message)
      : Named_Exception("STORAGE_ERROR", std::move(Message)) {}
};
class Constraint_Error : public Named_Exception {
 public:
  explicit Constraint_Error(std::string Message)
      : Named_Exception("CONSTRAINT_ERROR", std::move(Message)) {}
};

// The exception being handled, as one of the system's, for the handlers that report any
// exception by name: a Named_Exception as it is; running out of heap as Storage_Error
// "heap exhausted"; any other standard exception as Program_Error with its text, and
// anything else as Program_Error "unknown exception". Only to be called inside a handler.
Named_Exception Caught_Exception();

// An internal check that failed: a condition that no input should be able to cause.
class Assert_Failure : public Named_Exception {
 public:
  explicit Assert_Failure(std::string Message)
      : Named_Exception("SYSTEM.ASSERTIONS.ASSERT_FAILURE", std::move(Message)) {}
};

// Throws Assert_Failure with Message when Condition is false.
inline void Internal_Check(bool Condition, const char* Message) {
  if (!Condition) throw Assert_Failure(Message);
}

// Builds a stamp from calendar values (year 0 .. 9999); no range check.
File_Stamp Compose_Stamp(int Year, int Month, int Day, int Hour, int Minute, int Second);

// The two-digit number at 1-based positions P and P + 1 of Stamp.
int Stamp_Digits_At(const File_Stamp& Stamp, int P);

struct Stamp_Parts {
  int Year, Month, Day, Hour, Minute, Second;
};
Stamp_Parts Decompose_Stamp(const File_Stamp& Stamp);

// Equal, or at most two seconds apart on the same day.
bool Stamps_Match(const File_Stamp& A, const File_Stamp& B);
// A is later (earlier) than B and the two do not match.
bool Stamp_Later(const File_Stamp& A, const File_Stamp& B);
bool Stamp_Earlier(const File_Stamp& A, const File_Stamp& B);
bool Stamp_Not_Later(const File_Stamp& A, const File_Stamp& B);
bool Stamp_Not_Earlier(const File_Stamp& A, const File_Stamp& B);

// Stamp as a std::string of its 14 characters.
std::string Stamp_Text(const File_Stamp& Stamp);
// The stamp held in the first 14 characters of Text (blank-padded when shorter).
File_Stamp Stamp_From_Text(const std::string& Text);

inline constexpr bool Is_Byte_Code(Code_Point C) { return C < 256; }
inline constexpr bool Is_Two_Byte_Code(Code_Point C) { return C < 65536; }
// The character with the low 8 bits of C.
inline constexpr char Char_Of_Code(Code_Point C) { return static_cast<char>(C & 0xFF); }
// The character with code C; C must be below 256 (an internal error otherwise).
char Checked_Char_Of_Code(Code_Point C);
// The 16-bit character with code C; C must be below 65536 (an internal error otherwise).
char16_t Checked_Wide_Char_Of_Code(Code_Point C);

}  // namespace Types
