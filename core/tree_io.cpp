/*
 * Turns integers, flags, characters, texts and blocks of raw bytes into one byte stream on a file
 * descriptor, and back again. A single buffer serves both directions, so one stream is open at a
 * time: an Open call sets the descriptor, items then pass one after another through Put_Byte or
 * Get_Byte, and a writer must end with Finish_Writing or lose what the buffer still holds. Blocks
 * go through Compress on the way out; on the way in, Reading remembers a half-used code between
 * calls, so that a block can be taken in parts that cut across its codes.
 */
#include "core/tree_io.hpp"

#include <cstring>

#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/host.hpp"

namespace Tree_IO {

namespace {

constexpr std::uint8_t Literal_Code = 0x00;
constexpr std::uint8_t Zeros_Code = 0x40;
constexpr std::uint8_t Blanks_Code = 0x80;
constexpr std::uint8_t Repeat_Code = 0xC0;
// The top two bits of a code give its kind and the low six its count: 0x85 is 0x80 + 5, five
// blanks, and the largest count is 63, which is Max_Run.
constexpr std::uint8_t Kind_Mask = 0xC0;
constexpr std::uint8_t Count_Mask = 0x3F;
// Two equal bytes would gain nothing as a repeat, since a code and its byte take two bytes as
// well.
constexpr int Shortest_Repeat = 3;
constexpr std::uint8_t Blank = ' ';
constexpr int Bits_Per_Byte = 8;
constexpr int Word_Bytes = 4;

// The one buffer of the stream: bytes 0 .. Count - 1 are waiting to be written, or bytes
// Next .. Count - 1 are read but not yet taken.
std::uint8_t Buffer[Buffer_Size];
int Count = 0;
int Next = 0;
int Descriptor = -1;
bool Tracing = false;

// The block being read: Unclaimed bytes of it are covered by no code read so far; the last
// code read still owes Pending bytes, copied from the stream (Copying) or all Repeated.
struct Block_State {
  std::int32_t Unclaimed = 0;
  std::int32_t Pending = 0;
  bool Copying = false;
  std::uint8_t Repeated = 0;
  std::int32_t Position = 0;  // of the next byte in the block, for the traces
};
// Lasts from one Get_Block_Part to the next. After code 0x45 in a block of 10 bytes, Unclaimed is
// 5 and Pending is 5; the five zeros are then handed out without touching the stream.
Block_State Reading;

// Leaves the console line open; the caller adds the value and ends it.
void Trace_Start(std::string_view Text) {
  Console_Out::Put_Text("==> transmitting ");
  Console_Out::Put_Text(Text);
}

// Serves the writer and the reader alike, so saving and restoring the same data give the same
// piece lines. Byte is shown for Repeat_Code alone; Start is the piece's offset in its block, not
// in the stream.
void Trace_Piece(std::uint8_t Kind, std::int32_t N, std::uint8_t Byte, std::int32_t Start) {
  switch (Kind) {
    case Literal_Code:
      Console_Out::Put_Text("==>    uncompressed:  ");
      break;
    case Zeros_Code:
      Console_Out::Put_Text("==>    zeroes:        ");
      break;
    case Blanks_Code:
      Console_Out::Put_Text("==>    spaces:        ");
      break;
    default:
      Console_Out::Put_Text("==>    other char:    ");
      break;
  }
  Console_Out::Put_Integer(N);
  if (Kind == Repeat_Code) {
    Console_Out::Put_Text(" (");
    Console_Out::Put_Integer(Byte);
    Console_Out::Put_Char(')');
  }
  Console_Out::Put_Text(", starting at ");
  Console_Out::Put_Integer(Start);
  Console_Out::End_Line();
}

// ---- Bytes ----

void Write_Buffer() {
  if (Count == 0) return;
  const long written = Host::Write(Descriptor, reinterpret_cast<const char*>(Buffer),
                                   static_cast<std::size_t>(Count));
  if (written != Count) Console_Out::Stop_On_Full_Disk();
  Count = 0;
}

void Put_Byte(std::uint8_t B) {
  // There is room for B here because a full buffer is written out at once, which keeps Count below
  // Buffer_Size between calls.
  Buffer[Count++] = B;
  if (Count == Buffer_Size) Write_Buffer();
}

std::uint8_t Get_Byte() {
  // The refill may bring in bytes beyond the current item, so the descriptor's own position runs
  // ahead of the items taken.
  if (Next == Count) {
    const long read = Host::Read(Descriptor, reinterpret_cast<char*>(Buffer), Buffer_Size);
    if (read <= 0) throw Tree_Format_Error("the tree stream ends before its last item");
    Count = static_cast<int>(read);
    Next = 0;
  }
  return Buffer[Next++];
}

void Put_Raw_Word(std::int32_t N) {
  // Taken as unsigned so that negative numbers shift as plain bit patterns: 258 goes out as 02 01
  // 00 00 and -1 as FF FF FF FF.
  const auto u = static_cast<std::uint32_t>(N);
  for (int k = 0; k < Word_Bytes; ++k) {
    Put_Byte(static_cast<std::uint8_t>(u >> (Bits_Per_Byte * k)));
  }
}

std::int32_t Get_Raw_Word() {
  std::uint32_t u = 0;
  for (int k = 0; k < Word_Bytes; ++k) u |= std::uint32_t{Get_Byte()} << (Bits_Per_Byte * k);
  return static_cast<std::int32_t>(u);
}

// ---- Compression ----

void Flush_Literal(const std::uint8_t* Area, std::int32_t Start, std::int32_t N) {
  // Compress calls this before a repeat even when no literal is waiting; a code of count 0 would
  // only waste a byte.
  if (N == 0) return;
  if (Tracing) Trace_Piece(Literal_Code, N, 0, Start);
  Put_Byte(static_cast<std::uint8_t>(Literal_Code + N));
  for (std::int32_t k = 0; k < N; ++k) Put_Byte(Area[Start + k]);
}

bool Repeat_Starts_At(const std::uint8_t* Area, std::int32_t P, std::int32_t Length) {
  // The bound is tested first, so the two look-ahead bytes are read only when they lie inside the
  // block.
  return P + Shortest_Repeat - 1 < Length && Area[P] == Area[P + 1] && Area[P] == Area[P + 2];
}

// The repeat that starts at P: its three bytes and each following byte that equals its
// predecessor, short of Max_Run and never the block's last byte, which stays a literal.
std::int32_t Repeat_Length(const std::uint8_t* Area, std::int32_t P, std::int32_t Length) {
  // The first three bytes are taken without a further test. A block of five zeros gives 4 here and
  // leaves one literal, 44 01 00 in the stream; a block of exactly three equal bytes is a single
  // repeat.
  std::int32_t n = Shortest_Repeat;
  while (n < Max_Run && P + n < Length - 1 && Area[P + n] == Area[P + n - 1]) ++n;
  return n;
}

void Put_Repeat(std::uint8_t Byte, std::int32_t N, std::int32_t Start) {
  const std::uint8_t kind = Byte == 0 ? Zeros_Code : Byte == Blank ? Blanks_Code : Repeat_Code;
  if (Tracing) Trace_Piece(kind, N, Byte, Start);
  Put_Byte(static_cast<std::uint8_t>(kind + N));
  if (kind == Repeat_Code) Put_Byte(Byte);
}

// Looks for a repeat at each position and gathers the bytes between repeats into literals. The
// bytes 41 42 20 20 20 43 become 02 41 42, then 83 for three blanks, then 01 43.
void Compress(const std::uint8_t* Area, std::int32_t Length) {
  std::int32_t literal_start = 0;
  std::int32_t literal_count = 0;
  std::int32_t p = 0;
  while (p < Length) {
    if (Repeat_Starts_At(Area, p, Length)) {
      Flush_Literal(Area, literal_start, literal_count);
      const std::int32_t n = Repeat_Length(Area, p, Length);
      Put_Repeat(Area[p], n, p);
      p += n;
      literal_start = p;
      literal_count = 0;
      continue;
    }
    // A literal run of 63 fills the six count bits, so it goes out now and a new run starts at p.
    if (literal_count == Max_Run) {
      Flush_Literal(Area, literal_start, literal_count);
      literal_start = p;
      literal_count = 0;
    }
    ++literal_count;
    ++p;
  }
  Flush_Literal(Area, literal_start, literal_count);
}

// ---- Decompression ----

// Reads the next code of the block and claims the bytes it stands for; a code that claims
// more than the block has left is refused before anything of it is stored.
void Read_Code() {
  const std::uint8_t code = Get_Byte();
  const std::uint8_t kind = code & Kind_Mask;
  const std::int32_t n = code & Count_Mask;
  Reading.Copying = kind == Literal_Code;
  Reading.Repeated = kind == Zeros_Code ? 0 : kind == Blanks_Code ? Blank : 0;
  // The repeated byte belongs to the code even when the count is 0, so it is taken before the
  // count is looked at.
  if (kind == Repeat_Code) Reading.Repeated = Get_Byte();
  if (n > Reading.Unclaimed) {
    throw Tree_Format_Error("a compressed piece runs past the end of its block");
  }
  if (Tracing) Trace_Piece(kind, n, Reading.Repeated, Reading.Position);
  // Moves n bytes from unclaimed to pending; their sum is still the number of bytes left in the
  // block, which Get_Block_Part checks against.
  Reading.Unclaimed -= n;
  Reading.Pending = n;
}

}  // namespace

// Drops buffered bytes without writing them, so a stream being written has to be finished first.
void Initialize() {
  Count = 0;
  Next = 0;
  Descriptor = -1;
  Tracing = false;
  Reading = Block_State{};
}

// ---- Writing ----

void Open_For_Writing(int Output) {
  Descriptor = Output;
  Count = 0;
  Next = 0;
  Console_Out::Use_Standard_Error();
  // Taken once per stream: switching the debug flag later has no effect until the next Open call.
  Tracing = Debug_Switches::Flag('5');
}

void Put_Word(std::int32_t N) {
  if (Tracing) {
    Trace_Start("Int = ");
    Console_Out::Put_Integer(N);
    Console_Out::End_Line();
  }
  Put_Raw_Word(N);
}

void Put_Flag(bool B) {
  if (Tracing) {
    Trace_Start("Boolean = ");
    Console_Out::Put_Text_Line(B ? "True" : "False");
  }
  Put_Byte(B ? 1 : 0);
}

void Put_Character(char C) {
  if (Tracing) {
    Trace_Start("Character = ");
    Console_Out::Put_Char(C);
    Console_Out::End_Line();
  }
  Put_Byte(static_cast<std::uint8_t>(C));
}

void Put_Block(const void* Area, std::int32_t Length) {
  if (Tracing) {
    Trace_Start("");
    Console_Out::Put_Integer(Length);
    Console_Out::Put_Text_Line(" data bytes");
  }
  // Written raw so that the trace shows the length as a count of data bytes and not as an integer
  // item.
  Put_Raw_Word(Length);
  Compress(static_cast<const std::uint8_t*>(Area), Length);
}

// The length goes out twice, as an item and as the stored length of the block: "abc" becomes 03 00
// 00 00, 03 00 00 00, 03 61 62 63. Get_Text relies on both.
void Put_Text(std::string_view S) {
  const auto length = static_cast<std::int32_t>(S.size());
  Put_Word(length);
  Put_Block(S.data(), length);
}

void Finish_Writing() { Write_Buffer(); }

// ---- Reading ----

void Open_For_Reading(int Input) {
  Descriptor = Input;
  Count = 0;
  Next = 0;
  Reading = Block_State{};
  Tracing = Debug_Switches::Flag('5');
}

std::int32_t Get_Word() {
  const std::int32_t n = Get_Raw_Word();
  if (Tracing) {
    Trace_Start("Int = ");
    Console_Out::Put_Integer(n);
    Console_Out::End_Line();
  }
  return n;
}

bool Get_Flag() {
  const std::uint8_t b = Get_Byte();
  if (b > 1) throw Tree_Format_Error("a Boolean item holds neither 0 nor 1");
  if (Tracing) {
    Trace_Start("Boolean = ");
    Console_Out::Put_Text_Line(b == 1 ? "True" : "False");
  }
  return b == 1;
}

char Get_Character() {
  const char c = static_cast<char>(Get_Byte());
  if (Tracing) {
    Trace_Start("Character = ");
    Console_Out::Put_Char(c);
    Console_Out::End_Line();
  }
  return c;
}

void Begin_Get_Block(std::int32_t Length) {
  const std::int32_t stored = Get_Raw_Word();
  if (Tracing) {
    Trace_Start("");
    Console_Out::Put_Integer(stored);
    Console_Out::Put_Text_Line(" data bytes");
  }
  if (stored != Length) {
    Console_Out::Put_Text("==> transmitting, expected ");
    Console_Out::Put_Integer(Length);
    Console_Out::Put_Text(" bytes, found length = ");
    Console_Out::Put_Integer(stored);
    Console_Out::End_Line();
    throw Tree_Format_Error("a block's stored length is not the one expected");
  }
  // Forgets what was left of the block before. A block must therefore be read to its end first, or
  // the rest of its codes would be taken for the next item.
  Reading = Block_State{};
  Reading.Unclaimed = Length;
}

void Get_Block_Part(void* Area, std::int32_t Part_Length) {
  Types::Internal_Check(Part_Length >= 0 && Part_Length <= Reading.Unclaimed + Reading.Pending,
                        "a block part beyond the block");
  auto* out = static_cast<std::uint8_t*>(Area);
  std::int32_t done = 0;
  while (done < Part_Length) {
    // A code of count 0 leaves Pending at 0 and simply leads to the next code.
    if (Reading.Pending == 0) {
      Read_Code();
      continue;
    }
    // The smaller of what the code still owes and what the caller still wants. With 63 zeros
    // pending and a part of 40 bytes, 23 stay pending for the next part.
    const std::int32_t n =
        Reading.Pending < Part_Length - done ? Reading.Pending : Part_Length - done;
    for (std::int32_t k = 0; k < n; ++k) {
      out[done + k] = Reading.Copying ? Get_Byte() : Reading.Repeated;
    }
    done += n;
    Reading.Pending -= n;
    Reading.Position += n;
  }
}

void Get_Block(void* Area, std::int32_t Length) {
  Begin_Get_Block(Length);
  Get_Block_Part(Area, Length);
}

std::string Get_Text() {
  const std::int32_t length = Get_Word();
  // Tested before the block is begun, since a negative length would otherwise pass as equal to the
  // same negative stored length.
  if (length < 0) throw Tree_Format_Error("a text of negative length");
  Begin_Get_Block(length);
  // The text grows as its bytes arrive, so that a corrupted length costs no more than the
  // stream holds.
  std::string text;
  while (static_cast<std::int32_t>(text.size()) < length) {
    const std::int32_t have = static_cast<std::int32_t>(text.size());
    // At most one buffer's worth at a time: a text of 20000 characters grows by 8192, 8192 and
    // 3616.
    const std::int32_t step = length - have < Buffer_Size ? length - have : Buffer_Size;
    text.resize(static_cast<std::size_t>(have + step));
    Get_Block_Part(text.data() + have, step);
  }
  return text;
}

void Check_Flag_Byte(const void* Address) {
  std::uint8_t b = 0;
  // Copied as a plain byte because loading a bool that holds another bit pattern is undefined in
  // C++.
  std::memcpy(&b, Address, 1);
  if (b > 1) throw Tree_Format_Error("a restored Boolean holds neither 0 nor 1");
}

}  // namespace Tree_IO
