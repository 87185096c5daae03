// The Unicode and CRC-32 services, from the libraries that the core links privately.
// Part of the host layer.
#include <unicode/uchar.h>
#include <zlib.h>

#include "core/host.hpp"

namespace Host {

Char_Category Unicode_Category(std::uint32_t Code) {
  switch (u_charType(static_cast<UChar32>(Code))) {
    case U_UPPERCASE_LETTER:
    case U_LOWERCASE_LETTER:
    case U_TITLECASE_LETTER:
    case U_MODIFIER_LETTER:
    case U_OTHER_LETTER:
      return Char_Category::LETTER;
    case U_DECIMAL_DIGIT_NUMBER:
      return Char_Category::DIGIT;
    case U_NON_SPACING_MARK:
    case U_COMBINING_SPACING_MARK:
      return Char_Category::MARK;
    case U_CONNECTOR_PUNCTUATION:
      return Char_Category::CONNECTOR;
    case U_FORMAT_CHAR:
      return Char_Category::FORMAT;
    case U_SPACE_SEPARATOR:
      return Char_Category::SPACE;
    default:
      return Char_Category::OTHER;
  }
}

std::uint32_t Unicode_To_Lower(std::uint32_t Code) {
  return static_cast<std::uint32_t>(u_tolower(static_cast<UChar32>(Code)));
}

std::uint32_t Crc32_Update(std::uint32_t Sum, const void* Data, std::size_t Length) {
  uLong crc = Sum;
  const auto* bytes = static_cast<const Bytef*>(Data);
  // zlib takes the length as uInt; feed a very long block in pieces.
  constexpr std::size_t Piece = 1u << 30;
  while (Length > 0) {
    const std::size_t n = Length < Piece ? Length : Piece;
    crc = crc32(crc, bytes, static_cast<uInt>(n));
    bytes += n;
    Length -= n;
  }
  return static_cast<std::uint32_t>(crc);
}

}  // namespace Host
