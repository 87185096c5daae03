// The hash of a whole text by which the names table and the host's kept answers find a
// text: one hash for both, so that a path is hashed the same way wherever it is looked up.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Text_Hash {

// The hash of Text, read eight characters at a time: most texts hashed are paths of a few
// dozen characters, which the library's hash of bytes takes longer over. The last
// characters are read as one word too: the last eight of the text, which overlap the words
// before, or for a shorter text all of it. Each step multiplies by an odd constant, which
// carries every bit of the step upwards, and the end mixes the high bits back down, so that
// the low bits, which choose a slot, depend on every character.
inline std::uint64_t Of(std::string_view Text) {
  constexpr std::size_t Word = sizeof(std::uint64_t);
  constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15;  // odd: 2^64 over the golden ratio
  auto step = [](std::uint64_t Hash, std::uint64_t Input) { return (Hash ^ Input) * Multiplier; };
  std::uint64_t hash = Text.size();
  std::uint64_t word = 0;
  if (Text.size() < Word) {
    if (!Text.empty()) std::memcpy(&word, Text.data(), Text.size());
    hash = step(hash, word);
  } else {
    for (std::size_t k = 0; k + Word < Text.size(); k += Word) {
      std::memcpy(&word, Text.data() + k, Word);
      hash = step(hash, word);
    }
    std::memcpy(&word, Text.data() + Text.size() - Word, Word);
    hash = step(hash, word);
  }
  // The final mixing of a well-known 64-bit hash.
  hash ^= hash >> 33;
  hash *= 0xFF51AFD7ED558CCD;
  hash ^= hash >> 33;
  return hash;
}

}  // namespace Text_Hash
