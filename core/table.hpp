// The growable table behind every global table of the program: an array with a fixed first
// index, a last index in use, and storage that grows by a fixed percentage whenever an index
// beyond it is used. Storage may move when it grows, so users keep indexes, never addresses.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <type_traits>

#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/options.hpp"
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
    const std::int32_t old_length = length_;
    length_ = Scaled_Initial_Length();
    max_ = first_ + length_ - 1;
    if (length_ != old_length || storage_ == nullptr) Reallocate_Or_Report();
  }

  void Advance() {
    ++last_;
    if (last_ > max_) Grow();
  }

  void Push(const T& Element) {
    const T copy = Element;  // Element may live inside the storage that grows
    Advance();
    storage_[Offset(last_)] = copy;
  }

  void Retreat() { --last_; }

  void Set_Last_Index(std::int32_t N) {
    last_ = N;
    if (last_ > max_) Grow();
  }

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

  void Trim() {
    max_ = last_;
    length_ = last_ - first_ + 1;
    Reallocate_Or_Report();
  }

  Saved_Table<T> Detach() {
    Saved_Table<T> saved{last_, max_, storage_};
    storage_ = nullptr;
    length_ = 0;
    Reset();
    return saved;
  }

  void Reattach(const Saved_Table<T>& Saved) {
    std::free(storage_);
    last_ = Saved.Last;
    max_ = Saved.Max;
    storage_ = Saved.Storage;
    length_ = max_ - first_ + 1;
  }

  void Dispose() {
    std::free(storage_);
    storage_ = nullptr;
    length_ = 0;
  }

  // Makes room for exactly Count used elements (Last := First + Count - 1), as a tree read
  // does before it fills the storage.
  void Load_Count(std::int32_t Count) {
    last_ = first_ + Count - 1;
    max_ = last_;
    length_ = Count;
    Reallocate_Or_Report();
  }

 private:
  std::int32_t Scaled_Initial_Length() const {
    const std::int64_t scaled = static_cast<std::int64_t>(initial_) * Options::Table_Scale;
    if (scaled > INT32_MAX) Report_Memory_Exhausted(name_);
    return static_cast<std::int32_t>(scaled);
  }

  std::size_t Offset(std::int32_t N) const {
    return static_cast<std::size_t>(static_cast<std::int64_t>(N) - first_);
  }

  // Called with Last beyond Max: lengthens by the growth percentage until Last fits. The
  // product is taken in 64 bits, since a 32-bit one overflows for large tables, and every
  // step adds at least one element, so that a short table with a small percentage cannot
  // stay at its length for ever.
  void Grow() {
    if (locked_) {
      throw Types::Assert_Failure(std::string("growing the locked table ") + name_);
    }
    std::int64_t length = length_ > initial_ ? length_ : initial_;
    const std::int64_t needed = static_cast<std::int64_t>(last_) - first_ + 1;
    while (length < needed) {
      const std::int64_t next = length * (100 + growth_) / 100;
      length = next > length ? next : length + 1;
    }
    if (first_ + length - 1 > INT32_MAX) Report_Memory_Exhausted(name_);
    const std::int32_t old_length = length_;
    length_ = static_cast<std::int32_t>(length);
    max_ = static_cast<std::int32_t>(first_ + length - 1);
    if (Debug_Switches::Flag('d')) Trace_Allocation(name_, static_cast<std::int64_t>(max_) - first_ + 1);
    if (!Reallocate()) {
      length_ = old_length;
      max_ = first_ + old_length - 1;
      Report_Memory_Exhausted(name_);
    }
  }

  // Makes the storage hold Length elements, keeping its contents; false when no storage
  // could be obtained, in which case the old storage stays as it was.
  [[nodiscard]] bool Reallocate() {
    const std::size_t bytes = static_cast<std::size_t>(length_) * sizeof(T);
    if (storage_ == nullptr) {
      storage_ = static_cast<T*>(std::malloc(bytes == 0 ? 1 : bytes));
      return storage_ != nullptr || length_ == 0;
    }
    if (bytes == 0) return true;
    T* moved = static_cast<T*>(std::realloc(storage_, bytes));
    if (moved == nullptr) return false;
    storage_ = moved;
    return true;
  }

  void Reallocate_Or_Report() {
    if (!Reallocate()) Report_Memory_Exhausted(name_);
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
