// The buckets of a hash table that received elements since the table was last emptied,
// each noted once, so that emptying the table visits those and not all its buckets. The
// units start afresh for every reading that a test or fuzz target makes, and a table of a
// few thousand buckets that a reading touched in a dozen places should cost a dozen.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Used_Buckets {

class Set {
 public:
  explicit Set(std::size_t Bucket_Count) : marked_(Bucket_Count, false) {}

  // Notes that Bucket received an element.
  void Note(std::size_t Bucket) {
    if (marked_[Bucket]) return;
    marked_[Bucket] = true;
    used_.push_back(static_cast<std::uint32_t>(Bucket));
  }

  // Calls Empty_Bucket on every bucket noted since the last call, then forgets them.
  template <typename F>
  void Empty_Each(F&& Empty_Bucket) {
    for (const std::uint32_t bucket : used_) {
      Empty_Bucket(static_cast<std::size_t>(bucket));
      marked_[bucket] = false;
    }
    used_.clear();
  }

 private:
  std::vector<bool> marked_;
  std::vector<std::uint32_t> used_;
};

}  // namespace Used_Buckets
