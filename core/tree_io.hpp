// Tree files: a compact binary stream through which the global tables and options are saved
// to a file and restored. The stream has no header; the order of its items is fixed by the
// units that write and read them. Blocks of table data are compressed with a byte-oriented
// run-length code:
//
//   0x01 .. 0x3F       that many literal bytes follow
//   0x40 + n           n bytes of value 0
//   0x80 + n           n blanks
//   0xC0 + n, byte B   n copies of B
//
// A writer makes literal runs of 1 .. 63 bytes and repeats of 3 .. 63; a reader also takes
// n = 0, which stands for nothing (the byte B of 0xC0 still follows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "core/types.hpp"

namespace Tree_IO {

inline constexpr int Buffer_Size = 8192;  // bytes between two system reads or writes
inline constexpr int Max_Run = 63;        // the longest literal run or repeat of one code

// A malformed stream: it ends early, a block's stored length is not the one expected, a
// code would produce bytes beyond its block, or an item holds a value it cannot hold.
class Tree_Format_Error : public Types::Named_Exception {
 public:
  explicit Tree_Format_Error(std::string Message)
      : Types::Named_Exception("TREE_IO.TREE_FORMAT_ERROR", std::move(Message)) {}
};

// The unit's start-up: no stream open, the buffer empty, the traces off.
void Initialize();

// ---- Writing ----

// Starts a stream on Descriptor: empties the buffer, makes standard error the console's
// destination and takes debug flag '5' as the trace flag.
void Open_For_Writing(int Descriptor);
// A 32-bit integer as 4 bytes, least significant first.
void Put_Word(std::int32_t N);
// One byte, 1 for true and 0 for false.
void Put_Flag(bool B);
void Put_Character(char C);
// Length as a word, then the Length bytes of Area compressed.
void Put_Block(const void* Area, std::int32_t Length);
// The length as a word, then the characters as a block.
void Put_Text(std::string_view S);
// Writes out what the buffer holds. A write that falls short (a full disk) ends the process
// with status 2 after "fatal error: disk full" on standard error; so does one in any Put.
void Finish_Writing();

// ---- Reading ----

// Starts reading a stream from Descriptor: empties the buffer and takes the trace flag.
void Open_For_Reading(int Descriptor);
std::int32_t Get_Word();
// Tree_Format_Error for a byte other than 0 or 1.
bool Get_Flag();
char Get_Character();
// Reads a block that must hold exactly Length bytes into Area. A stored length that
// differs writes "==> transmitting, expected <Length> bytes, found length = <stored>" and
// raises Tree_Format_Error; so does a code that would store a byte beyond Length, before
// it stores it.
void Get_Block(void* Area, std::int32_t Length);
// A text written by Put_Text.
std::string Get_Text();

// A block read in parts, for readers that grow their storage as the bytes arrive, so that a
// stream claiming more than it holds costs no more memory than it holds: Begin_Get_Block
// reads and checks the stored length as Get_Block does; each Get_Block_Part then stores the
// next Count bytes of the block (Count no more than are left).
void Begin_Get_Block(std::int32_t Length);
void Get_Block_Part(void* Area, std::int32_t Count);

// Raises Tree_Format_Error unless the byte at Address is 0 or 1: the test that a restored
// element's Boolean field holds a value a Boolean can hold, made on the raw byte.
void Check_Flag_Byte(const void* Address);

}  // namespace Tree_IO
