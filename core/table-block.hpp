// Storage for large growable arrays whose elements may move as raw bytes: one block from the
// C library, resized with realloc. For a large block the C library moves its pages to the
// new place instead of copying them, so a growth touches no memory that was touched before:
// each page costs its first-touch fault once, when an element is first made there. Copying
// the elements into fresh storage, as a std::vector grows, touches every page they fill
// again at each growth, and the freed blocks lead the C library to keep later large blocks
// in its heap, where realloc copies.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <new>
#include <type_traits>
#include <utility>

namespace Table {

// A block of Capacity elements of T. The elements are not initialised by the block: their
// owner makes each one (Make_At) before it reads it. Resizing keeps the first elements up to
// the smaller of the two lengths.
template <typename T>
class Block {
  static_assert(std::is_trivially_copyable_v<T>, "block elements are moved as raw bytes");

 public:
  Block() = default;
  Block(const Block&) = delete;
  Block& operator=(const Block&) = delete;
  Block(Block&& Other) noexcept
      : storage_(std::exchange(Other.storage_, nullptr)),
        capacity_(std::exchange(Other.capacity_, 0)) {}
  Block& operator=(Block&& Other) noexcept {
    if (this != &Other) {
      std::free(storage_);
      storage_ = std::exchange(Other.storage_, nullptr);
      capacity_ = std::exchange(Other.capacity_, 0);
    }
    return *this;
  }
  ~Block() { std::free(storage_); }

  // The number of elements the block holds room for.
  std::size_t Capacity() const { return capacity_; }

  // Makes the block hold exactly Length elements; false, with nothing changed, when the
  // storage could not be obtained. Length 0 frees the block.
  [[nodiscard]] bool Resize(std::size_t Length) {
    if (Length == 0) {
      Free();
      return true;
    }
    if (Length > SIZE_MAX / sizeof(T)) return false;
    void* moved = std::realloc(storage_, Length * sizeof(T));
    if (moved == nullptr) return false;
    storage_ = static_cast<T*>(moved);
    capacity_ = Length;
    return true;
  }

  // Frees the storage; the capacity is then 0.
  void Free() {
    std::free(storage_);
    storage_ = nullptr;
    capacity_ = 0;
  }

  // Makes element I (below Capacity) a copy of Element.
  void Make_At(std::size_t I, const T& Element) {
    ::new (static_cast<void*>(storage_ + I)) T(Element);
  }
  // Makes element I (below Capacity) with T's default value.
  void Make_Default_At(std::size_t I) { ::new (static_cast<void*>(storage_ + I)) T(); }

  T& operator[](std::size_t I) { return storage_[I]; }
  const T& operator[](std::size_t I) const { return storage_[I]; }

 private:
  T* storage_ = nullptr;
  std::size_t capacity_ = 0;
};

}  // namespace Table
