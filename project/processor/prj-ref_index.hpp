// The open-addressed index from keys to store references that the reading and the
// processing rebuild in every reading.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/open_table.hpp"

namespace Prj {

// A table from keys to store references (0 meaning none) for the indexes that the
// processing builds afresh in every reading: a few dozen entries per project, all
// forgotten before the next reading, kept in one open-addressed table (core/open_table.hpp)
// so that an entry costs no allocation and emptying it costs no frees.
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
    const Slot* slot = slots_.Find(Bits(K), Holds(K));
    return slot == nullptr ? 0 : slot->Value;
  }

  // Records Value under K, replacing what was there.
  void Set(const Key& K, std::int32_t Value) {
    Slot& slot = slots_.Slot_For(Bits(K), Holds(K));
    if (slot.Used) {
      slot.Value = Value;
      return;
    }
    slot = Slot{K, Value, true};
    slots_.Filled(slot);
  }

  // Starts to fetch K's first slot from memory without waiting (Open_Table::Prefetch), for
  // a caller about to record several keys in a table larger than the cache.
  void Prefetch(const Key& K) const { slots_.Prefetch(Bits(K)); }

  // Forgets K. Its slot keeps the key with the value 0, so that the keys probed past it
  // are still found; the next growth leaves it behind.
  void Forget(const Key& K) {
    if (Slot* slot = slots_.Find(Bits(K), Holds(K))) slot->Value = 0;
  }

  // Makes room for Count keys, so that entering them moves no key already there.
  void Reserve(std::size_t Count) { slots_.Reserve(Count); }

  // Forgets every key. The slots stay for the next filling, unless few of them were used.
  void Clear() { slots_.Clear(); }

 private:
  static constexpr std::size_t Fewest_Slots = 64;

  struct Slot {
    Key K{};
    std::int32_t Value = 0;
    bool Used = false;
  };

  // The key's bits times an odd constant near 2^64 / golden ratio, whose top bits choose
  // the first slot: it spreads keys that differ only in their low bits.
  static std::uint64_t Bits(const Key& K) { return Key_Bits{}(K) * 0x9E3779B97F4A7C15ull; }

  struct Slot_Traits {
    static bool Is_Free(const Slot& S) { return !S.Used; }
    static bool Is_Live(const Slot& S) { return S.Value != 0; }
    static std::uint64_t Bits_Of(const Slot& S) { return Bits(S.K); }
  };

  static auto Holds(const Key& K) {
    return [&K](const Slot& S) { return S.K == K; };
  }

  Open_Table::Table<Slot, Slot_Traits> slots_{Fewest_Slots};
};

}  // namespace Prj
