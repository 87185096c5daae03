// The bound on the parser's recursive descent, which the reader's parser and nothing else
// uses.
#pragma once

#include <limits>

namespace Prj {

// The parser descends recursively into nested constructs, and input alone can nest them
// without end (a file of opening parentheses). Past Max_Nesting levels of one kind, or once
// the descent has used half of the stack that the host allows, it stops with
// Types::Storage_Error, as running out of stack would, instead of overflowing the stack; no
// project nests anything nearly as deep. The stack bound matters where frames are large
// (instrumented builds).
inline constexpr int Max_Nesting = 2000;

// Levels without a bound of their own: only the stack bounds them.
inline constexpr int Stack_Bound_Only = std::numeric_limits<int>::max();

// One level of nesting counted in Depth for as long as the guard lives; Max_Levels levels
// of its kind at most.
class Nesting_Guard {
 public:
  explicit Nesting_Guard(int& Depth, int Max_Levels = Max_Nesting);
  ~Nesting_Guard();
  Nesting_Guard(const Nesting_Guard&) = delete;
  Nesting_Guard& operator=(const Nesting_Guard&) = delete;

 private:
  int& depth_;
};

}  // namespace Prj
