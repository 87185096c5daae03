// The open-addressed table that the names table's index, the host's kept answers and the
// store's reference indexes are built on: one array of slots, probed one after the other
// from the slot that a key's bits choose, kept at most half full (or as full as its user
// says). An entry costs no allocation of its own, emptying the table costs no frees, and a
// lookup reads one place in memory most often rather than chasing a node.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace Open_Table {

// A table of Slots. Each user keeps its own keys, hashes and values in its slots and says
// through Traits what a slot is:
//   static bool Is_Free(const Slot&)          no key in it; a value-initialised Slot is free
//   static bool Is_Live(const Slot&)          a key still wanted: taken along when the table
//                                             grows (a used slot that is not live is dropped)
//   static std::uint64_t Bits_Of(const Slot&) the bits of its key, as given when it was found
// and, if it likes, how full the table may grow before it doubles:
//   static constexpr std::size_t Fullest_Eighths  in eighths of the slots, 4 (half) unless
//                                                 given; fuller tables take fewer slots and
//                                                 make longer probes
// The bits choose a key's first slot by their top bits, so they must vary there.
template <typename Slot, typename Traits>
class Table {
 public:
  // Fewest_Slots, a power of two above one, is the size of the first array of slots.
  explicit Table(std::size_t Fewest_Slots) : fewest_(Fewest_Slots) {}

  // The slot holding the key with bits Bits, which Holds_Key(slot) tells apart from the other
  // keys met on the way; null when there is none.
  template <typename Holds>
  const Slot* Find(std::uint64_t Bits, Holds Holds_Key) const {
    if (slots_.empty()) return nullptr;
    const Slot& slot = slots_[Probe(Bits, Holds_Key)];
    return Traits::Is_Free(slot) ? nullptr : &slot;
  }
  template <typename Holds>
  Slot* Find(std::uint64_t Bits, Holds Holds_Key) {
    return const_cast<Slot*>(std::as_const(*this).Find(Bits, Holds_Key));
  }

  // The slot holding the key, or else the free slot where it goes: a caller that fills that
  // one says so through Filled before the table is used again.
  template <typename Holds>
  Slot& Slot_For(std::uint64_t Bits, Holds Holds_Key) {
    if (slots_.empty()) Resize(fewest_);
    return slots_[Probe(Bits, Holds_Key)];
  }

  // Asks the machine to bring the first slot that a key with bits Bits is looked for in
  // into its cache, and goes on without waiting. A look-up in a table larger than the
  // cache most often waits for that slot; a caller that knows its next few keys starts
  // their waits together, and the look-ups that follow find their slots at hand. Nothing
  // else is done: a look-up works the same with or without it.
  void Prefetch(std::uint64_t Bits) const {
    if (!slots_.empty()) __builtin_prefetch(&slots_[Home(Bits)]);
  }

  // Counts Filled_Slot, the free slot that Slot_For gave and the caller has just filled; the
  // table grows when that makes it fuller than it may be, which leaves every slot reference
  // and pointer stale.
  void Filled(const Slot& Filled_Slot) {
    if (Keeps_Places()) places_.push_back(static_cast<std::uint32_t>(&Filled_Slot - slots_.data()));
    if (Too_Full(++used_, slots_.size())) Resize(2 * slots_.size());
  }

  // Makes room for Count keys, so that entering them moves no key already there.
  void Reserve(std::size_t Count) {
    std::size_t size = slots_.empty() ? fewest_ : slots_.size();
    while (Too_Full(Count, size)) size *= 2;
    if (size > slots_.size()) Resize(size);
  }

  // Forgets every key. The slots stay for the next filling, unless fewer than an eighth of
  // them were used: one large filling then does not make every later emptying cost its size.
  // Only the slots used are emptied.
  void Clear() {
    if (used_ == 0) return;
    if (slots_.size() > fewest_ && used_ * 8 < slots_.size()) {
      Release();
      return;
    }
    Empty_Used_Slots();
  }

  // Forgets every key and brings the table back to its fewest slots, at the cost of the
  // slots used where it has no more.
  void Reset() {
    if (slots_.size() == fewest_) {
      Empty_Used_Slots();
    } else {
      Release();
      Resize(fewest_);
    }
  }

  // Forgets every key and gives the slots' memory back.
  void Release() {
    std::vector<Slot>().swap(slots_);
    std::vector<std::uint32_t>().swap(places_);
    used_ = 0;
  }

  // The slots used, live or not, and the slots there are.
  std::size_t Used() const { return used_; }
  std::size_t Slot_Count() const { return slots_.size(); }

  // While the table has its fewest slots: the places of the slots used, one each, and the
  // slot at a place, what a user saves to put the same keys back later with Put_At.
  const std::vector<std::uint32_t>& Used_Places() const { return places_; }
  const Slot& At(std::uint32_t Place) const { return slots_[Place]; }
  // Puts Saved back at Place, where it lay when Used_Places was read from a table of as many
  // slots that held only the keys put back now, so that each is found as it was then. False,
  // with nothing changed, when Place lies beyond the slots or is taken, or the table would be
  // fuller than it may be.
  bool Put_At(std::uint32_t Place, const Slot& Saved) {
    if (Place >= slots_.size() || !Traits::Is_Free(slots_[Place]) ||
        Too_Full(used_ + 1, slots_.size())) {
      return false;
    }
    slots_[Place] = Saved;
    if (Keeps_Places()) places_.push_back(Place);
    ++used_;
    return true;
  }

 private:
  // The place of the slot holding the key, or of the free slot that ends its probe.
  template <typename Holds>
  std::size_t Probe(std::uint64_t Bits, Holds& Holds_Key) const {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t k = Home(Bits);; k = (k + 1) & mask) {
      const Slot& slot = slots_[k];
      if (Traits::Is_Free(slot) || Holds_Key(slot)) return k;
    }
  }

  std::size_t Home(std::uint64_t Bits) const { return static_cast<std::size_t>(Bits >> shift_); }

  // The places of the slots used are kept while the table has its fewest slots, where an
  // emptying that visits only them saves the most. A grown table is emptied whole, at most
  // eight times the slots used (else its slots are given back), and keeps none: its keys
  // cost no list beside them.
  bool Keeps_Places() const { return slots_.size() == fewest_; }

  static constexpr std::size_t Fullest_Eighths() {
    if constexpr (requires { Traits::Fullest_Eighths; }) {
      static_assert(Traits::Fullest_Eighths >= 1 && Traits::Fullest_Eighths <= 7);
      return Traits::Fullest_Eighths;
    } else {
      return 4;
    }
  }
  // Whether Used keys make Size slots fuller than they may be.
  static bool Too_Full(std::size_t Used, std::size_t Size) {
    return 8 * Used > Fullest_Eighths() * Size;
  }

  // Moves every live slot into Size new ones.
  void Resize(std::size_t Size) {
    std::vector<Slot> old(Size);
    old.swap(slots_);
    shift_ = 64 - std::countr_zero(slots_.size());
    if (Keeps_Places()) {
      places_.clear();
    } else {
      std::vector<std::uint32_t>().swap(places_);
    }
    const std::size_t mask = slots_.size() - 1;
    // Held in locals, which the stores into the slots cannot be taken to change.
    Slot* const slots = slots_.data();
    const bool keeps_places = Keeps_Places();
    const int shift = shift_;
    std::size_t used = 0;
    // The old slots are read in their order, which is faster than in the order of their
    // places when most of them are used.
    for (const Slot& slot : old) {
      if (Traits::Is_Free(slot) || !Traits::Is_Live(slot)) continue;
      std::size_t k = static_cast<std::size_t>(Traits::Bits_Of(slot) >> shift);
      while (!Traits::Is_Free(slots[k])) k = (k + 1) & mask;
      slots[k] = slot;
      if (keeps_places) places_.push_back(static_cast<std::uint32_t>(k));
      ++used;
    }
    used_ = used;
  }

  void Empty_Used_Slots() {
    if (Keeps_Places()) {
      for (const std::uint32_t place : places_) slots_[place] = Slot{};
      places_.clear();
    } else {
      std::fill(slots_.begin(), slots_.end(), Slot{});
    }
    used_ = 0;
  }

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> places_;  // of the slots used, one each, while Keeps_Places
  std::size_t used_ = 0;
  int shift_ = 64;  // 64 less the number of bits that number the slots
  std::size_t fewest_;
};

}  // namespace Open_Table
