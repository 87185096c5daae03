// The hash of a name and the hash table keyed by names that every name-keyed table of the
// reader, the processor and the driver is built on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/namet.hpp"
#include "core/used_buckets.hpp"

namespace Prj {

using Namet::Name_Ref;

// The buckets of every name-keyed hash table of the project units and the driver.
inline constexpr int Name_Hash_Bucket_Count = 2048;
using Name_Hash_Bucket = std::int32_t;  // 0 .. Name_Hash_Bucket_Count - 1

// The hash of a stored name, 0 .. 2047: each character rotates the 32-bit sum left by 3
// and is added to it. The empty name hashes to 0. A reference that is no stored name (the
// null name among them) is an internal error.
Name_Hash_Bucket Name_Hash(Name_Ref Name);

// A hash table from names to values of type V, whose default value V{} means absent. The
// bucket of a key is Name_Hash of the key; keys are compared as references. The buckets are
// allocated at the first Set. A key that is no stored name is an internal error.
template <typename V>
class Name_Hash_Table {
 public:
  // Enters Key with Value, replacing the value of a key already there.
  void Set(Name_Ref Key, const V& Value);
  // The value of Key, or V{} when absent.
  V Get(Name_Ref Key) const;
  void Remove(Name_Ref Key);
  // Calls Visit(Key, Value) for every element, bucket after bucket and, within a bucket, in
  // the order of entry. Visit must not change the table.
  template <typename F>
  void For_Each(F&& Visit) const {
    for (const std::vector<Entry>& chain : buckets_) {
      for (const Entry& e : chain) Visit(e.Key, e.Value);
    }
  }
  // Frees every element. The buckets stay, and only those that held elements are visited,
  // so that a reset at every start of a run costs what the run entered.
  void Reset() {
    used_.Empty_Each([this](std::size_t Bucket) { std::vector<Entry>().swap(buckets_[Bucket]); });
  }

 private:
  struct Entry {
    Name_Ref Key;
    V Value;
  };
  std::vector<std::vector<Entry>> buckets_;
  Used_Buckets::Set used_{Name_Hash_Bucket_Count};
};

template <typename V>
void Name_Hash_Table<V>::Set(Name_Ref Key, const V& Value) {
  const Name_Hash_Bucket bucket = Name_Hash(Key);
  if (buckets_.empty()) buckets_.resize(Name_Hash_Bucket_Count);
  for (Entry& e : buckets_[static_cast<std::size_t>(bucket)]) {
    if (e.Key == Key) {
      e.Value = Value;
      return;
    }
  }
  used_.Note(static_cast<std::size_t>(bucket));
  buckets_[static_cast<std::size_t>(bucket)].push_back(Entry{Key, Value});
}

template <typename V>
V Name_Hash_Table<V>::Get(Name_Ref Key) const {
  const Name_Hash_Bucket bucket = Name_Hash(Key);
  if (buckets_.empty()) return V{};
  for (const Entry& e : buckets_[static_cast<std::size_t>(bucket)]) {
    if (e.Key == Key) return e.Value;
  }
  return V{};
}

template <typename V>
void Name_Hash_Table<V>::Remove(Name_Ref Key) {
  const Name_Hash_Bucket bucket = Name_Hash(Key);
  if (buckets_.empty()) return;
  std::vector<Entry>& chain = buckets_[static_cast<std::size_t>(bucket)];
  for (auto it = chain.begin(); it != chain.end(); ++it) {
    if (it->Key == Key) {
      chain.erase(it);
      return;
    }
  }
}

}  // namespace Prj
