// The hash of a whole text by which the names table and the host's kept answers find a
// text: one hash for both, so that a path is hashed the same way wherever it is looked up.
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>

namespace Text_Hash {

namespace Detail {

inline constexpr std::size_t Word = sizeof(std::uint64_t);

inline std::uint64_t Step(std::uint64_t Hash, std::uint64_t Input) {
  constexpr std::uint64_t Multiplier = 0x9E3779B97F4A7C15;  // odd: 2^64 over the golden ratio
  return (Hash ^ Input) * Multiplier;
}

// The hash of a text of at least a word before its last word: its length, then each word
// that ends before the text's last character.
inline std::uint64_t Before_Last_Word(std::string_view Text) {
  std::uint64_t hash = Text.size();
  std::uint64_t word = 0;
  for (std::size_t k = 0; k + Word < Text.size(); k += Word) {
    std::memcpy(&word, Text.data() + k, Word);
    hash = Step(hash, word);
  }
  return hash;
}

// The final mixing of a well-known 64-bit hash.
inline std::uint64_t Mix(std::uint64_t Hash) {
  Hash ^= Hash >> 33;
  Hash *= 0xFF51AFD7ED558CCD;
  Hash ^= Hash >> 33;
  return Hash;
}

// The last step, over the last eight characters of a text of at least a word, then the
// final mixing.
inline std::uint64_t Finish(std::uint64_t Hash, std::string_view Text) {
  std::uint64_t word = 0;
  std::memcpy(&word, Text.data() + Text.size() - Word, Word);
  return Mix(Step(Hash, word));
}

}  // namespace Detail

// The hash of Text, read eight characters at a time: most texts hashed are paths of a few
// dozen characters, which the library's hash of bytes takes longer over. The last
// characters are read as one word too: the last eight of the text, which overlap the words
// before, or for a shorter text all of it. Each step multiplies by an odd constant, which
// carries every bit of the step upwards, and the end mixes the high bits back down, so that
// the low bits, which choose a slot, depend on every character.
inline std::uint64_t Of(std::string_view Text) {
  using namespace Detail;
  if (Text.size() >= Word) return Finish(Before_Last_Word(Text), Text);
  std::uint64_t word = 0;
  if (!Text.empty()) std::memcpy(&word, Text.data(), Text.size());
  return Mix(Step(Text.size(), word));
}

// Of (A) and Of (B), of two texts of one length that differ at most in their last
// character (a path ending in ".o" and the same path ending in ".d"): all the words but
// the last are the same in both, and are read once.
struct Two_Hashes {
  std::uint64_t First;
  std::uint64_t Second;
};
inline Two_Hashes Of_Both(std::string_view A, std::string_view B) {
  using namespace Detail;
  if (A.size() < Word) return {Of(A), Of(B)};
  const std::uint64_t before_last = Before_Last_Word(A);
  return {Finish(before_last, A), Finish(before_last, B)};
}

}  // namespace Text_Hash
