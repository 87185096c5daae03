// The growable table behind every global table of the program: an array with a fixed first
// index, a last index in use, and storage that grows by a fixed percentage whenever an index
// beyond it is used. Storage may move when it grows, so users keep indexes, never addresses.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/options.hpp"
#include "core/tree_io.hpp"
#include "core/types.hpp"

namespace Table {

// The storage and indexes of an instance, as handed out by Detach.
template <typename T>
struct Saved_Table {
  std::int32_t Last;
  std::int32_t Max;
  T* Storage;
};

// Writes the allocation trace and reports exhausted memory; shared by all instances.
void Trace_Allocation(const char* Table_Name, std::int64_t Size);
[[noreturn]] void Report_Memory_Exhausted(const char* Table_Name);

template <typename T>
class Instance {
  static_assert(std::is_trivially_copyable_v<T>, "table elements are moved as raw bytes");

 public:
  // Name is used only in the allocation trace and in exception messages.
  constexpr Instance(const char* Name, std::int32_t First, std::int32_t Initial_Length,
                     std::int32_t Growth_Percent)
      : name_(Name), first_(First), initial_(Initial_Length), growth_(Growth_Percent),
        last_(First - 1), max_(First - 1) {}

  Instance(const Instance&) = delete;
  Instance& operator=(const Instance&) = delete;

  std::int32_t First() const { return first_; }
  std::int32_t Last_Index() const { return last_; }
  std::int32_t Max() const { return max_; }
  std::int32_t Length() const { return length_; }
  bool Locked() const { return locked_; }
  void Set_Locked(bool Value) { locked_ = Value; }
  const char* Name() const { return name_; }

  // Empties the instance with its initial length times Table_Scale; keeps the storage and
  // its contents when the length does not change.
  void Reset() {
    locked_ = false;
    last_ = first_ - 1;
    const std::int32_t length = Scaled_Initial_Length();
    if (length != length_ || storage_ == nullptr) Resize_Or_Report(length);
  }

  void Advance() {
    if (last_ >= max_) Grow(static_cast<std::int64_t>(last_) + 1);
    ++last_;
  }

  void Push(const T& Element) {
    const T copy = Element;  // Element may live inside the storage that grows
    Advance();
    storage_[Offset(last_)] = copy;
  }

  void Retreat() { --last_; }

  // A smaller N keeps the storage; a larger one grows it when N is beyond Max.
  void Set_Last_Index(std::int32_t N) {
    if (N > max_) Grow(N);
    last_ = N;
  }

  // Beyond Max, Last moves to N first; between Last and Max, Last stays where it is.
  void Put_At(std::int32_t N, const T& Element) {
    const T copy = Element;
    if (N > max_) Set_Last_Index(N);
    storage_[Offset(N)] = copy;
  }

  T& operator[](std::int32_t N) { return storage_[Offset(N)]; }
  const T& operator[](std::int32_t N) const { return storage_[Offset(N)]; }
  T& Element_At(std::int32_t N) { return storage_[Offset(N)]; }
  const T& Element_At(std::int32_t N) const { return storage_[Offset(N)]; }

  // The storage, or none while the length is 0.
  T* Storage() { return length_ == 0 ? nullptr : storage_; }

  // Shrinks the storage to exactly the elements in use.
  void Trim() { Resize_Or_Report(last_ - first_ + 1); }

  // Hands out the storage and indexes and starts afresh with new storage.
  Saved_Table<T> Detach() {
    Saved_Table<T> saved{last_, max_, storage_};
    storage_ = nullptr;
    length_ = 0;
    max_ = first_ - 1;
    Reset();
    return saved;
  }

  // Frees the current storage and takes back a detached one.
  void Reattach(const Saved_Table<T>& Saved) {
    std::free(storage_);
    last_ = Saved.Last;
    max_ = Saved.Max;
    storage_ = Saved.Storage;
    length_ = max_ - first_ + 1;
  }

  // Frees the storage. The instance is then empty and without storage, so that a later
  // Advance allocates afresh instead of writing through the freed block.
  void Dispose() {
    std::free(storage_);
    storage_ = nullptr;
    length_ = 0;
    max_ = first_ - 1;
    last_ = first_ - 1;
  }

  // Writes Last as a word, then the elements in use as one block.
  void Store_In_Tree() const {
    Tree_IO::Put_Word(last_);
    Tree_IO::Put_Block(storage_, Used_Bytes(last_));
  }

  // Reads what Store_In_Tree wrote: Last, then the elements, with the storage at exactly
  // their number. A Last below First - 1, or a block too long for a word, is a malformed
  // stream. The storage grows as the elements arrive, so a stream that claims more than it
  // holds ends in Tree_Format_Error, not in an allocation of what it claims. On any failure
  // the instance is left empty.
  void Load_From_Tree() {
    last_ = first_ - 1;
    const std::int32_t last = Tree_IO::Get_Word();
    const std::int64_t count = static_cast<std::int64_t>(last) - first_ + 1;
    if (count < 0 || count * static_cast<std::int64_t>(sizeof(T)) > INT32_MAX) {
      throw Tree_IO::Tree_Format_Error(std::string("a stored last index of the table ") + name_ +
                                       " that it cannot hold");
    }
    Tree_IO::Begin_Get_Block(Used_Bytes(last));
    std::int64_t loaded = 0;
    while (loaded < count) {
      const std::int64_t step =
          std::min<std::int64_t>(count - loaded, std::max<std::int64_t>(loaded, Load_Step));
      Resize_Or_Report(static_cast<std::int32_t>(loaded + step));
      Tree_IO::Get_Block_Part(storage_ + loaded, static_cast<std::int32_t>(step * sizeof(T)));
      loaded += step;
    }
    Resize_Or_Report(static_cast<std::int32_t>(count));
    last_ = last;
  }

  // Makes room for exactly Count used elements (Last := First + Count - 1), as a tree read
  // does before it fills the storage.
  void Load_Count(std::int32_t Count) {
    Resize_Or_Report(Count);
    last_ = max_;
  }

 private:
  // Elements stored at a time while a tree read fills the storage, at first.
  static constexpr std::int64_t Load_Step = 1024;

  std::int32_t Used_Bytes(std::int32_t Last) const {
    return static_cast<std::int32_t>((static_cast<std::int64_t>(Last) - first_ + 1) *
                                     static_cast<std::int64_t>(sizeof(T)));
  }

  std::int32_t Scaled_Initial_Length() const {
    const std::int64_t scaled = static_cast<std::int64_t>(initial_) * Options::Table_Scale;
    if (scaled > INT32_MAX) Report_Memory_Exhausted(name_);
    return static_cast<std::int32_t>(scaled);
  }

  std::size_t Offset(std::int32_t N) const {
    return static_cast<std::size_t>(static_cast<std::int64_t>(N) - first_);
  }

  // Makes room up to New_Last (beyond Max): starting from the larger of the current and
  // the unscaled initial length, lengthens by the growth percentage at least once and until
  // New_Last fits. The product is taken in 64 bits, since a 32-bit one overflows for large
  // tables; the length stops where the last index or the length itself would pass the
  // largest 32-bit integer; and every step adds at least one element, so that a short table
  // with a small percentage cannot stay at its length for ever. Length and Max change only
  // once the storage is obtained.
  void Grow(std::int64_t New_Last) {
    if (locked_) {
      throw Types::Assert_Failure(std::string("growing the locked table ") + name_);
    }
    const std::int64_t needed = New_Last - first_ + 1;
    const std::int64_t top = static_cast<std::int64_t>(INT32_MAX) - first_ + 1;
    const std::int64_t largest = top < INT32_MAX ? top : INT32_MAX;
    if (needed > largest) Report_Memory_Exhausted(name_);
    std::int64_t length = length_ > initial_ ? length_ : initial_;
    do {
      const std::int64_t next = length * (100 + growth_) / 100;
      length = next > length ? next : length + 1;
    } while (length < needed);
    if (length > largest) length = largest;
    if (Debug_Switches::Flag('d')) Trace_Allocation(name_, length);
    Resize_Or_Report(static_cast<std::int32_t>(length));
  }

  // Makes the storage hold Length elements, keeping its contents, and sets Length and Max;
  // false when no storage could be obtained, in which case nothing changes.
  [[nodiscard]] bool Resize(std::int32_t Length) {
    const std::int64_t max = static_cast<std::int64_t>(first_) + Length - 1;
    if (max > INT32_MAX || static_cast<std::uint64_t>(Length) > SIZE_MAX / sizeof(T)) return false;
    const std::size_t bytes = static_cast<std::size_t>(Length) * sizeof(T);
    if (storage_ == nullptr) {
      storage_ = static_cast<T*>(std::malloc(bytes == 0 ? 1 : bytes));
      if (storage_ == nullptr && Length != 0) return false;
    } else if (bytes != 0) {
      T* moved = static_cast<T*>(std::realloc(storage_, bytes));
      if (moved == nullptr) return false;
      storage_ = moved;
    }
    length_ = Length;
    max_ = static_cast<std::int32_t>(max);
    return true;
  }

  void Resize_Or_Report(std::int32_t Length) {
    if (!Resize(Length)) Report_Memory_Exhausted(name_);
  }

  const char* name_;
  std::int32_t first_;
  std::int32_t initial_;
  std::int32_t growth_;
  std::int32_t last_;
  std::int32_t max_;
  std::int32_t length_ = 0;
  bool locked_ = false;
  T* storage_ = nullptr;
};

}  // namespace Table
