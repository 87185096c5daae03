// The record of the buckets that a hash table used: each bucket emptied once however often
// it was noted, nothing left to empty afterwards, and a bucket noted again after an
// emptying emptied again.
#include "core/used_buckets.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<std::size_t> Emptied(Used_Buckets::Set& Set) {
  std::vector<std::size_t> emptied;
  Set.Empty_Each([&emptied](std::size_t Bucket) { emptied.push_back(Bucket); });
  return emptied;
}

TEST(Used_Buckets, EachNotedBucketIsEmptiedOnceInTheOrderNoted) {
  Used_Buckets::Set set(16);
  for (const std::size_t bucket : {3u, 15u, 3u, 0u, 15u}) set.Note(bucket);
  EXPECT_EQ(Emptied(set), (std::vector<std::size_t>{3, 15, 0}));
  EXPECT_TRUE(Emptied(set).empty());
  set.Note(15);
  EXPECT_EQ(Emptied(set), (std::vector<std::size_t>{15}));
}

}  // namespace
