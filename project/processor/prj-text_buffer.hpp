// The growable character buffer in which the reader builds composite names.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Prj {

// A growable character buffer: Chars holds Capacity characters, the first Length in use.
// It starts without storage; the first append allocates 100 characters.
struct Text_Buffer {
  std::vector<char> Chars;
  std::int32_t Length = 0;

  std::int32_t Capacity() const { return static_cast<std::int32_t>(Chars.size()); }
  std::string_view Text() const {
    return std::string_view(Chars.data(), static_cast<std::size_t>(Length));
  }
};
inline constexpr std::int32_t Text_Buffer_Initial_Capacity = 100;

// Appends Text after the first Length characters of Buffer, doubling its capacity until
// the new length fits.
void Append_To_Text_Buffer(std::string_view Text, Text_Buffer& Buffer);

}  // namespace Prj
