// The open-addressed index from keys to store references that the reading and the
// processing rebuild in every reading.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Prj {

// A table from keys to store references (0 meaning none) for the indexes that the
// processing builds afresh in every reading: a few dozen entries per project, all
// forgotten before the next reading. It is one array of slots, probed one after the other
// from the slot that the key's bits choose, so that an entry costs no allocation, emptying
// it costs no frees, and a lookup reads one place in memory rather than chasing a node.
// Key_Bits gives 64 bits of a key (equal keys, equal bits); the table mixes them itself.
// The bits of a key that is already a number.
struct Plain_Key_Bits {
  std::uint64_t operator()(std::uint64_t K) const { return K; }
};

template <typename Key, typename Key_Bits = Plain_Key_Bits>
class Ref_Index {
 public:
  // The reference recorded under K, or 0.
  std::int32_t Get(const Key& K) const {
    if (slots_.empty()) return 0;
    for (std::size_t s = Home(K);; s = (s + 1) & (slots_.size() - 1)) {
      const Slot& slot = slots_[s];
      if (!slot.Used) return 0;
      if (slot.K == K) return slot.Value;
    }
  }

  // Records Value under K, replacing what was there.
  void Set(const Key& K, std::int32_t Value) {
    // At most half the slots are used, which keeps the runs of used slots short.
    if ((used_ + 1) * 2 > slots_.size()) Grow();
    std::size_t s = Home(K);
    for (;; s = (s + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[s];
      if (!slot.Used) break;
      if (slot.K == K) {
        slot.Value = Value;
        return;
      }
    }
    slots_[s] = Slot{K, Value, true};
    ++used_;
  }

  // Forgets K. Its slot keeps the key with the value 0, so that the keys probed past it
  // are still found.
  void Forget(const Key& K) {
    if (slots_.empty()) return;
    for (std::size_t s = Home(K);; s = (s + 1) & (slots_.size() - 1)) {
      Slot& slot = slots_[s];
      if (!slot.Used) return;
      if (slot.K == K) {
        slot.Value = 0;
        return;
      }
    }
  }

  // Makes room for Count keys, so that entering them moves no key already there.
  void Reserve(std::size_t Count) {
    std::size_t size = slots_.empty() ? Fewest_Slots : slots_.size();
    while (size < Count * 2) size *= 2;
    if (size > slots_.size()) Resize(size);
  }

  // Forgets every key. The slots stay for the next filling, unless fewer than an eighth of
  // them were used: one large filling then does not make every later emptying cost its
  // size.
  void Clear() {
    if (used_ == 0) return;
    if (slots_.size() > Fewest_Slots && used_ * 8 < slots_.size()) {
      std::vector<Slot>().swap(slots_);
      shift_ = 64;
    } else {
      std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    used_ = 0;
  }

 private:
  static constexpr std::size_t Fewest_Slots = 64;

  struct Slot {
    Key K{};
    std::int32_t Value = 0;
    bool Used = false;
  };

  // The first slot to probe: the top bits of the key's bits times an odd constant near
  // 2^64 / golden ratio, which spreads keys that differ only in their low bits.
  std::size_t Home(const Key& K) const {
    return static_cast<std::size_t>((Key_Bits{}(K) * 0x9E3779B97F4A7C15ull) >> shift_);
  }

  void Grow() { Resize(slots_.empty() ? Fewest_Slots : slots_.size() * 2); }

  void Resize(std::size_t Size) {
    std::vector<Slot> old(Size);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    used_ = 0;
    for (const Slot& slot : old) {
      if (slot.Used && slot.Value != 0) Set(slot.K, slot.Value);
    }
  }

  std::vector<Slot> slots_;
  std::size_t used_ = 0;
  int shift_ = 64;
};

}  // namespace Prj
