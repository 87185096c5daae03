#include "core/namet.hpp"

#include <cstring>
#include <functional>
#include <vector>

#include "core/char_tables.hpp"
#include "core/console_out.hpp"
#include "core/debug_switches.hpp"
#include "core/open_table.hpp"
#include "core/options.hpp"
#include "core/text_hash.hpp"
#include "core/tree_io.hpp"
#include "core/wide_char_io.hpp"

namespace Namet {

namespace {

constexpr std::int32_t Entries_Initial_Length = 6000;
constexpr std::int32_t Chars_Initial_Length = 50000;
constexpr std::int32_t Doubling = 100;  // growth percentage of both tables
constexpr int Character_Codes = 256;
constexpr int Hash_Mask = Hash_Bucket_Count - 1;

unsigned Code_At(const char* Chars, int K) { return static_cast<unsigned char>(Chars[K]); }

// The weighted sums of the bucket hash. Short names weigh every character; longer ones
// only twelve of them (six odd positions from the front, six even ones from the back), so
// that the cost of hashing stays flat however long a path grows. The characters are
// counted from 1, the first at Text[0].
unsigned Weighted_Sum(const char* Text, int L) {
  auto b = [Text](int K) { return Code_At(Text, K - 1); };
  switch (L) {
    case 0: return 0;
    case 1: return b(1);
    case 2: return 64 * b(1) + b(2);
    case 3: return 256 * b(1) + b(2) + 16 * b(3);
    case 4: return 512 * b(1) + 64 * b(2) + 8 * b(3) + b(4);
    case 5: return 128 * b(1) + b(2) + 32 * b(3) + 1024 * b(4) + 8 * b(5);
    case 6: return 256 * b(1) + 16 * b(2) + b(3) + 64 * b(4) + 1024 * b(5) + 4 * b(6);
    case 7:
      return 32 * b(1) + 8 * b(2) + 128 * b(3) + 512 * b(4) + 4 * b(5) + b(6) + 2 * b(7);
    case 8:
      return 128 * b(1) + 512 * b(2) + 32 * b(3) + 2 * b(4) + 16 * b(5) + 4 * b(6) +
             8 * b(7) + b(8);
    case 9:
      return 512 * b(1) + 2048 * b(2) + 128 * b(3) + 32 * b(4) + 4 * b(5) + 2 * b(6) +
             8 * b(7) + 16 * b(8) + b(9);
    case 10:
      return 512 * b(1) + 256 * b(2) + 64 * b(3) + 32 * b(4) + 4 * b(5) + 8 * b(6) +
             2 * b(7) + 128 * b(8) + 16 * b(9) + b(10);
    case 11:
      return 512 * b(1) + 8 * b(2) + 32 * b(3) + 2 * b(4) + 1024 * b(5) + 256 * b(6) +
             64 * b(7) + 16 * b(8) + 128 * b(9) + 4 * b(10) + b(11);
    case 12:
      return 256 * b(1) + 1024 * b(2) + 2048 * b(3) + 64 * b(4) + 512 * b(5) + 128 * b(6) +
             8 * b(7) + 32 * b(8) + 4 * b(9) + 2 * b(10) + 16 * b(11) + b(12);
    default: {
      const int e = L & ~1;  // the length rounded down to an even number
      return 2048 * b(1) + 1024 * b(e - 10) + 512 * b(3) + 256 * b(e - 8) + 128 * b(5) +
             64 * b(e - 6) + 32 * b(7) + 16 * b(e - 4) + 8 * b(9) + 4 * b(e - 2) +
             2 * b(11) + b(e);
    }
  }
}

// The first character of an entry. Char_Offset is the index before it, -1 for the first
// name, so the offset is stepped over before indexing.
const char* Chars_Of(const Name_Table_Entry& Entry) {
  return &Name_Chars[Entry.Char_Offset + 1];
}

const Name_Table_Entry& Checked_Entry(Name_Ref Name) {
  Types::Internal_Check(Name >= First_Name_Ref && Name <= Name_Entries.Last_Index(),
                        "name reference outside the names table");
  return Name_Entries[Name];
}

Name_Table_Entry& Checked_Entry_For_Update(Name_Ref Name) {
  Checked_Entry(Name);
  return Name_Entries[Name];
}

std::string_view View_Of(Name_Ref Name) {
  const Name_Table_Entry& entry = Checked_Entry(Name);
  return std::string_view(Chars_Of(entry), static_cast<std::size_t>(entry.Length));
}

// Appends an entry for Text with its characters and NUL; links nothing.
Name_Ref Append_Entry(std::string_view Text) {
  const Name_Table_Entry entry{Name_Chars.Last_Index(), static_cast<std::int16_t>(Text.size()),
                               0, 0, Null_Name_Ref, 0};
  Name_Entries.Push(entry);
  const std::int32_t start = Name_Chars.Last_Index() + 1;
  Name_Chars.Set_Last_Index(start + static_cast<std::int32_t>(Text.size()));
  char* target = &Name_Chars[start];
  if (!Text.empty()) std::memcpy(target, Text.data(), Text.size());
  target[Text.size()] = '\0';
  return Name_Entries.Last_Index();
}


// ---- The exact index ----------------------------------------------------------------------
//
// The buckets' hash weighs at most twelve characters, so paths that differ only between
// those positions (".../p1234/src/p1234_5.c") pile up on one chain, and a lookup that walks
// such a chain compares long texts again and again. Lookups therefore go through a second,
// open-addressed table keyed by a hash of the whole text; the chains stay as they are for
// what reads them (their order and lengths are part of the statistics). Each interned
// entry is in both, the index holding the same entries as the chains at all times.

// The whole text's hash, cut to 32 bits: enough to place a slot and to pass over nearly
// every other text without comparing it, in a slot of eight bytes.
using Index_Hash = std::uint32_t;

// A free slot is all zero bytes (no entry has the reference 0), so that a fresh or grown
// index is cleared as one block of memory.
constexpr Name_Ref Free_Slot_Name = 0;

struct Index_Slot {
  Index_Hash Hash = 0;
  Name_Ref Name = Free_Slot_Name;  // Free_Slot_Name: a free slot
};

bool Is_Free(const Index_Slot& Slot) { return Slot.Name == Free_Slot_Name; }

// The whole text's hash chooses the first slot to look at.
std::uint64_t Index_Bits(Index_Hash Hash) { return std::uint64_t{Hash} << 32; }

struct Index_Slot_Traits {
  // Three quarters full at most: the index of a large tree then takes half the memory, whose
  // first touches cost more than the longer probes, most of which stay in one cache line of
  // eight-byte slots.
  static constexpr std::size_t Fullest_Eighths = 6;
  static bool Is_Free(const Index_Slot& Slot) { return Namet::Is_Free(Slot); }
  static bool Is_Live(const Index_Slot&) { return true; }
  static std::uint64_t Bits_Of(const Index_Slot& Slot) { return Index_Bits(Slot.Hash); }
};

constexpr std::size_t Index_Initial_Slots = 8192;  // a power of two

// A reset (one or two at every start of a run) empties the slots used and not the whole
// index.
Open_Table::Table<Index_Slot, Index_Slot_Traits> Index{Index_Initial_Slots};

// The last entry of each chain, so that a new entry is linked without a walk.
std::array<Name_Ref, Hash_Bucket_Count> Chain_Tails;
// The buckets whose chains interning has started since they were last cleared, each once;
// unless Every_Bucket_Written, when anything may be in any bucket (at program start, and
// after a tree read, which writes them all).
std::vector<std::uint16_t> Used_Buckets;
bool Every_Bucket_Written = true;

// The chains wait for their names: an interned entry is linked into its chain only when
// something reads the chains (the tree file, the statistics, a saving of names), and then
// every entry after Linked_Last is linked in the order the entries were made, which is the
// order that linking each at once would have given. Entries up to Linked_Last are where
// they belong: in their chain, or in none (the one-character names, Enter_Unique's).
Name_Ref Linked_Last = Null_Name_Ref;

// What Setup left: its last entry and character, none before the first Setup; and whether
// an entry outside the index was made since.
Name_Ref Setup_Last_Entry = Null_Name_Ref;
std::int32_t Setup_Chars_Last = -2;
bool Unique_Entered = false;

// Empties every chain and chain end, at the cost of the chains started since the last
// time.
void Clear_Chains() {
  if (Every_Bucket_Written) {
    Name_Hash_Buckets.fill(Null_Name_Ref);
    Chain_Tails.fill(Null_Name_Ref);
    Every_Bucket_Written = false;
  } else {
    for (const std::uint16_t bucket : Used_Buckets) {
      Name_Hash_Buckets[bucket] = Null_Name_Ref;
      Chain_Tails[bucket] = Null_Name_Ref;
    }
  }
  Used_Buckets.clear();
}

// The whole text's hash, as the host's kept answers hash their paths too.
Index_Hash Exact_Hash(std::string_view Text) {
  return static_cast<Index_Hash>(Text_Hash::Of(Text));
}

void Reset_Index() { Index.Reset(); }

// The bucket of the interned text Text, of other than one character.
int Bucket_Of(std::string_view Text) {
  return static_cast<int>(Weighted_Sum(Text.data(), static_cast<int>(Text.size())) & Hash_Mask);
}

// Links every entry made since Linked_Last into its chain: new names go to the end of the
// chain, so that the names entered first (the predefined names and reserved words) come
// first.
void Link_Pending_Chains() {
  const Name_Ref last = Name_Entries.Last_Index();
  for (Name_Ref added = Linked_Last + 1; added <= last; ++added) {
    const Name_Table_Entry& entry = Name_Entries[added];
    const int bucket =
        Bucket_Of(std::string_view(Chars_Of(entry), static_cast<std::size_t>(entry.Length)));
    if (Chain_Tails[bucket] == Null_Name_Ref) {
      Name_Hash_Buckets[bucket] = added;
      Used_Buckets.push_back(static_cast<std::uint16_t>(bucket));
    } else {
      Name_Entries[Chain_Tails[bucket]].Chain_Next = added;
    }
    Chain_Tails[bucket] = added;
  }
  Linked_Last = last;
}

// The slot that holds Text, or the free slot where it would go.
Index_Slot& Slot_For(std::string_view Text, Index_Hash Hash) {
  return Index.Slot_For(Index_Bits(Hash), [Text, Hash](const Index_Slot& Slot) {
    if (Slot.Hash != Hash) return false;
    const Name_Table_Entry& entry = Name_Entries[Slot.Name];
    return static_cast<std::size_t>(entry.Length) == Text.size() &&
           std::memcmp(Chars_Of(entry), Text.data(), Text.size()) == 0;
  });
}

void Add_To_Index(Index_Slot& Free_Slot, Index_Hash Hash, Name_Ref Name) {
  Free_Slot = {Hash, Name};
  Index.Filled(Free_Slot);
}

// ---- Tree files ----------------------------------------------------------------------------

[[noreturn]] void Refuse_Tree(const char* What) {
  throw Tree_IO::Tree_Format_Error(std::string("names table: ") + What);
}

bool Is_Entry_Or_Null(Name_Ref Name) {
  return Name == Null_Name_Ref || (Name >= First_Name_Ref && Name <= Name_Entries.Last_Index());
}

// Every entry's characters and NUL lie inside Name_Chars, and its chain link leads to an
// entry or to none.
void Check_Restored_Entries() {
  const std::int64_t chars_last = Name_Chars.Last_Index();
  for (Name_Ref k = First_Name_Ref; k <= Name_Entries.Last_Index(); ++k) {
    const Name_Table_Entry& e = Name_Entries[k];
    if (e.Length < 0 || e.Char_Offset < -1 ||
        std::int64_t{e.Char_Offset} + e.Length + 1 > chars_last) {
      Refuse_Tree("an entry's characters lie outside the characters table");
    }
    if (!Is_Entry_Or_Null(e.Chain_Next)) Refuse_Tree("a hash chain leads outside the table");
  }
}

// The lookup index and the chain ends are not saved: they are rebuilt from the chains,
// which hold every interned entry. A chain longer than the table has a cycle.
void Rebuild_Index_From_Chains() {
  Reset_Index();
  Every_Bucket_Written = true;
  Linked_Last = Name_Entries.Last_Index();
  Chain_Tails.fill(Null_Name_Ref);
  std::int64_t steps = 0;
  const std::int64_t limit = std::int64_t{Name_Entries.Last_Index()} - First_Name_Ref + 1;
  for (int bucket = 0; bucket < Hash_Bucket_Count; ++bucket) {
    const Name_Ref head = Name_Hash_Buckets[bucket];
    if (!Is_Entry_Or_Null(head)) Refuse_Tree("a hash bucket leads outside the table");
    for (Name_Ref k = head; k != Null_Name_Ref; k = Name_Entries[k].Chain_Next) {
      if (++steps > limit) Refuse_Tree("the hash chains run in a cycle");
      const std::string_view text(Chars_Of(Name_Entries[k]),
                                  static_cast<std::size_t>(Name_Entries[k].Length));
      const Index_Hash hash = Exact_Hash(text);
      Index_Slot& slot = Slot_For(text, hash);
      if (Is_Free(slot)) Add_To_Index(slot, hash, k);
      Chain_Tails[bucket] = k;
    }
  }
}

// ---- Decoding ---------------------------------------------------------------------------

// A text of at most Max_Buffer_Length characters; what goes beyond is dropped.
class Work_Area {
 public:
  void Put(char C) {
    if (length_ < chars_.size()) chars_[length_++] = C;
  }
  void Put(std::string_view S) {
    for (char c : S) Put(c);
  }
  std::string_view Text() const { return std::string_view(chars_.data(), length_); }

 private:
  std::array<char, Max_Buffer_Length> chars_;
  std::size_t length_ = 0;
};

bool Is_Upper(char C) { return C >= 'A' && C <= 'Z'; }
bool Is_Lower(char C) { return C >= 'a' && C <= 'z'; }
using Char_Tables::Is_Digit;

int Lower_Hex_Value(char C) {
  if (Is_Digit(C)) return C - '0';
  if (C >= 'a' && C <= 'f') return C - 'a' + 10;
  return -1;
}

// The letter at P opens an encoding: it is not last and is followed by neither an
// upper-case letter nor "_".
bool Opens_Encoding(std::string_view T, std::size_t P) {
  return P + 1 < T.size() && !Is_Upper(T[P + 1]) && T[P + 1] != '_';
}

bool Read_Hex(std::string_view T, std::size_t From, int Digits, Types::Code_Point& Code) {
  if (From + static_cast<std::size_t>(Digits) > T.size()) return false;
  Code = 0;
  for (int k = 0; k < Digits; ++k) {
    const int digit = Lower_Hex_Value(T[From + static_cast<std::size_t>(k)]);
    if (digit < 0) return false;
    Code = Code * 16 + static_cast<Types::Code_Point>(digit);
  }
  return true;
}

// An encoded character ("U" and two digits, "W" and four, "WW" and eight) at a position.
struct Encoded_Char {
  std::size_t Length;  // 0: no encoded character there
  int Digits;          // the digits are the last Digits characters
  Types::Code_Point Code;
  bool Byte_Code;      // written with "U"
};

Encoded_Char Encoded_At(std::string_view T, std::size_t P) {
  Types::Code_Point code = 0;
  if (T[P] == 'U' && Opens_Encoding(T, P) && Read_Hex(T, P + 1, 2, code)) {
    return {3, 2, code, true};
  }
  if (T[P] == 'W') {
    if (P + 1 < T.size() && T[P + 1] == 'W' && Read_Hex(T, P + 2, 8, code)) {
      return {10, 8, code, false};
    }
    if (Opens_Encoding(T, P) && Read_Hex(T, P + 1, 4, code)) return {5, 4, code, false};
  }
  return {0, 0, 0, false};
}

// Decodes one character at P into Out; returns the position after it. A letter that opens
// no valid encoding is copied as it stands.
std::size_t Decode_One(std::string_view T, std::size_t P, Work_Area& Out) {
  const Encoded_Char e = Encoded_At(T, P);
  if (e.Length == 0) {
    Out.Put(T[P]);
    return P + 1;
  }
  if (e.Byte_Code && !Options::Upper_Half_Encoding) {
    Out.Put(static_cast<char>(e.Code));
    return P + e.Length;
  }
  std::string encoded;
  try {
    Wide_Char_IO::Encode_Into_String(e.Code, encoded);
  } catch (const Wide_Char_IO::Encoding_Error&) {
    // A name is only being shown: a code that the encoding in force cannot represent
    // stays in its encoded form rather than ending the run.
    encoded.assign(T.substr(P, e.Length));
  }
  Out.Put(encoded);
  return P + e.Length;
}

struct Operator_Code {
  char First, Second;
  const char* Symbol;  // none for a word operator, which is written as it stands
};

constexpr Operator_Code Operator_Codes[] = {
    {'a', 'b', nullptr}, {'a', 'd', "+"},   {'a', 'n', nullptr}, {'c', 'o', "&"},
    {'d', 'i', "/"},     {'e', 'q', "="},   {'e', 'x', "**"},    {'g', 't', ">"},
    {'g', 'e', ">="},    {'l', 'e', "<="},  {'l', 't', "<"},     {'m', 'o', nullptr},
    {'m', 'u', "*"},     {'n', 'e', "/="},  {'n', 'o', nullptr}, {'o', 'r', nullptr},
    {'r', 'e', nullptr}, {'s', 'u', "-"},   {'x', 'o', nullptr},
};

const Operator_Code* Find_Operator(std::string_view T, std::size_t P) {
  if (P + 2 >= T.size()) return nullptr;
  for (const Operator_Code& op : Operator_Codes) {
    if (op.First == T[P + 1] && op.Second == T[P + 2]) return &op;
  }
  return nullptr;
}

// An operator name "O" and its code: the operator in double quotes. Returns the position
// after the run of lower-case letters, or P when no operator is coded there.
std::size_t Decode_Operator(std::string_view T, std::size_t P, Work_Area& Out) {
  const Operator_Code* op = Find_Operator(T, P);
  if (op == nullptr) return P;
  std::size_t end = P + 1;
  while (end < T.size() && Is_Lower(T[end])) ++end;
  Out.Put('"');
  Out.Put(op->Symbol != nullptr ? std::string_view(op->Symbol) : T.substr(P + 1, end - P - 1));
  Out.Put('"');
  return end;
}

bool Is_Coding_Letter(char C) { return C == 'U' || C == 'W' || C == 'O' || C == 'Q'; }

bool Needs_Decoding(std::string_view T) {
  if (T.size() < 2) return false;
  for (std::size_t p = 0; p + 1 < T.size(); ++p) {
    if (Is_Coding_Letter(T[p])) return true;
  }
  return false;
}

void Decode_Buffer() {
  const std::string_view t = Name_Work_Buffer.Text();
  if (!Needs_Decoding(t)) return;
  Work_Area out;
  std::size_t p = 0;
  while (p < t.size()) {
    const bool not_last = p + 1 < t.size();
    if (t[p] == 'Q' && not_last) {
      out.Put('\'');
      p = Decode_One(t, p + 1, out);
      out.Put('\'');
      continue;
    }
    if (t[p] == 'O' && Opens_Encoding(t, p)) {
      const std::size_t after = Decode_Operator(t, p, out);
      if (after != p) {
        p = after;
        continue;
      }
    }
    p = Decode_One(t, p, out);
  }
  Name_Work_Buffer.Set(out.Text());
}

// ---- Stripping --------------------------------------------------------------------------

bool Is_Marker_Letter(char C) { return C == 'b' || C == 'n' || C == 'p'; }

// The opening quote of a character literal that ends at L, or 0.
int Literal_Start(const char* B, int L) {
  if (L < 3 || B[L] != '\'') return 0;
  for (int k = L - 2; k >= 1; --k) {
    if (B[k] == '\'') return k;
  }
  return 0;
}

// Cuts marker suffixes, serial numbers and a qualification prefix from the buffer text;
// the buffer is 1-based, as its Chars are.
void Strip_Buffer() {
  char* b = Name_Work_Buffer.Chars.data();
  int l = Name_Work_Buffer.Length;

  int j = l;
  while (j >= 2 && Is_Marker_Letter(b[j])) --j;
  if (j >= 2 && b[j] == 'X') l = j - 1;

  int e = l;
  const int literal = Literal_Start(b, l);
  j = literal != 0 ? literal - 1 : e - 1;
  while (j >= 2) {
    if (b[j] == '$') {
      e = j - 1;
      j -= 2;
      continue;
    }
    if (b[j] == '_' && b[j + 1] == '_') {
      if (j + 2 <= l && Is_Digit(b[j + 2])) {
        e = j - 1;
        j -= 2;
        continue;
      }
      const int kept = e - (j + 1);
      if (kept > 0) std::memmove(b + 1, b + j + 2, static_cast<std::size_t>(kept));
      Name_Work_Buffer.Length = kept > 0 ? kept : 0;
      return;
    }
    --j;
  }
  Name_Work_Buffer.Length = e;
}

bool Is_Internal_Text(std::string_view T) {
  if (T.empty()) return false;
  if (T.front() == '_' || T.back() == '_') return true;
  for (std::size_t j = T.size(); j-- > 0;) {
    const char c = T[j];
    if (Is_Upper(c) && c != 'O' && c != 'Q' && c != 'U' && c != 'W' && c != 'X') return true;
    if (c == '_' && j >= 1 && T[j - 1] == '_' && !(j >= 2 && T[j - 2] == '_')) return false;
  }
  return false;
}

// ---- Locking ----------------------------------------------------------------------------

constexpr std::int32_t Chars_Reserve = 5000;
constexpr std::int32_t Entries_Reserve = 100;

// Trims a table to its used length plus Reserve, keeping its last index.
template <typename T>
void Trim_With_Reserve(Table::Instance<T>& Table_Instance, std::int32_t Reserve) {
  const std::int32_t last = Table_Instance.Last_Index();
  Table_Instance.Set_Last_Index(last + Reserve);
  Table_Instance.Trim();
  Table_Instance.Set_Last_Index(last);
}

// ---- Statistics -------------------------------------------------------------------------

constexpr int Longest_Counted_Chain = 50;

int Chain_Length(Name_Ref Head) {
  int n = 0;
  for (Name_Ref k = Head; k != Null_Name_Ref; k = Name_Entries[k].Chain_Next) ++n;
  return n;
}

void Put_Line(std::string_view A, std::int64_t N, std::string_view B) {
  Console_Out::Put_Text(A);
  Console_Out::Put_Text(std::to_string(N));
  Console_Out::Put_Text_Line(B);
}

}  // namespace

Table::Instance<Name_Table_Entry> Name_Entries("Name_Entries", First_Name_Ref,
                                               Entries_Initial_Length, Doubling);
Table::Instance<char> Name_Chars("Name_Chars", 0, Chars_Initial_Length, Doubling);
std::array<Name_Ref, Hash_Bucket_Count> Name_Hash_Buckets;

void Name_Buffer::Set(std::string_view S) {
  const std::size_t n = S.size() < Max_Buffer_Length ? S.size() : Max_Buffer_Length;
  if (n != 0) std::memmove(Chars.data() + 1, S.data(), n);  // S may lie in the buffer
  Length = static_cast<std::int32_t>(n);
}

namespace {
std::uint32_t Replacement_Count = 0;  // see Replacements
}  // namespace

std::uint32_t Replacements() { return Replacement_Count; }

void Initialize() {
  ++Replacement_Count;
  Name_Entries.Reset();
  Name_Chars.Reset();
  Setup_Last_Entry = Null_Name_Ref;
  Setup_Chars_Last = -2;
  Clear_Chains();
  Linked_Last = Name_Entries.Last_Index();
  Reset_Index();
  Name_Work_Buffer.Length = 0;
}

void Setup() {
  Initialize();
  for (int code = 0; code < Character_Codes; ++code) {
    const char c = static_cast<char>(code);
    Append_Entry(std::string_view(&c, 1));
  }
  Setup_Last_Entry = Name_Entries.Last_Index();
  Setup_Chars_Last = Name_Chars.Last_Index();
  Linked_Last = Setup_Last_Entry;
  Unique_Entered = false;
  // The one-character names are in no chain and not in the index, which Initialize left
  // empty.
}

int Hash_Buffer() {
  const int l = Name_Work_Buffer.Length;
  const unsigned sum = Weighted_Sum(Name_Work_Buffer.Chars.data() + 1, l);
  return l == 1 ? static_cast<int>(sum) : static_cast<int>(sum & Hash_Mask);
}

namespace {

// Find-or-add for Text, of other than one character, whose Exact_Hash is Whole_Hash. Text
// may lie in the buffer or anywhere else outside the tables.
Name_Ref Intern_Hashed_Text(std::string_view Text, Index_Hash Whole_Hash) {
  Index_Slot& slot = Slot_For(Text, Whole_Hash);
  if (!Is_Free(slot)) return slot.Name;

  const Name_Ref added = Append_Entry(Text);
  Add_To_Index(slot, Whole_Hash, added);
  return added;
}

Name_Ref Intern_Hashed_Buffer(Index_Hash Whole_Hash) {
  return Intern_Hashed_Text(Name_Work_Buffer.Text(), Whole_Hash);
}

// The reference of the one-character name in the buffer.
Name_Ref One_Character_Name() {
  return First_Name_Ref + static_cast<Name_Ref>(Code_At(Name_Work_Buffer.Chars.data(), 1));
}

}  // namespace

Name_Ref Intern_Buffer() {
  if (Name_Work_Buffer.Length == 1) return One_Character_Name();
  return Intern_Hashed_Buffer(Exact_Hash(Name_Work_Buffer.Text()));
}

Name_Ref Enter_Unique() {
  Unique_Entered = true;
  Link_Pending_Chains();
  const Name_Ref added = Append_Entry(Name_Work_Buffer.Text());
  Linked_Last = added;  // in no chain
  return added;
}

void Link_Chains() { Link_Pending_Chains(); }

std::optional<Saved_Names> Save_Names_Since_Setup() {
  Link_Pending_Chains();
  if (Setup_Last_Entry == Null_Name_Ref || Unique_Entered || Every_Bucket_Written ||
      Index.Slot_Count() != Index_Initial_Slots) {
    return std::nullopt;
  }
  Saved_Names saved;
  saved.Chars_After_Setup = Setup_Chars_Last;
  for (Name_Ref n = Setup_Last_Entry + 1; n <= Name_Entries.Last_Index(); ++n) {
    saved.Entries.push_back(Name_Entries[n]);
  }
  for (std::int32_t k = Setup_Chars_Last + 1; k <= Name_Chars.Last_Index(); ++k) {
    saved.Chars.push_back(Name_Chars[k]);
  }
  for (const std::uint16_t bucket : Used_Buckets) {
    saved.Chains.push_back({bucket, Name_Hash_Buckets[bucket], Chain_Tails[bucket]});
  }
  for (const std::uint32_t k : Index.Used_Places()) {
    saved.Slots.push_back({k, Index.At(k).Hash, Index.At(k).Name});
  }
  saved.Buffer_Text = std::string(Name_Work_Buffer.Text());
  return saved;
}

bool Restore_Names(const Saved_Names& Saved) {
  if (Setup_Last_Entry == Null_Name_Ref || Name_Entries.Last_Index() != Setup_Last_Entry ||
      Name_Chars.Last_Index() != Saved.Chars_After_Setup ||
      Setup_Chars_Last != Saved.Chars_After_Setup || Index.Used() != 0 || !Used_Buckets.empty() ||
      Every_Bucket_Written || Index.Slot_Count() != Index_Initial_Slots) {
    return false;
  }
  const auto count = static_cast<std::int32_t>(Saved.Entries.size());
  Name_Entries.Set_Last_Index(Setup_Last_Entry + count);
  if (count > 0) {
    std::memcpy(&Name_Entries[Setup_Last_Entry + 1], Saved.Entries.data(),
                Saved.Entries.size() * sizeof(Name_Table_Entry));
  }
  const auto chars = static_cast<std::int32_t>(Saved.Chars.size());
  Name_Chars.Set_Last_Index(Setup_Chars_Last + chars);
  if (chars > 0) {
    std::memcpy(&Name_Chars[Setup_Chars_Last + 1], Saved.Chars.data(), Saved.Chars.size());
  }
  for (const Saved_Names::Chain& chain : Saved.Chains) {
    Name_Hash_Buckets[chain.Bucket] = chain.Head;
    Chain_Tails[chain.Bucket] = chain.Tail;
    Used_Buckets.push_back(chain.Bucket);
  }
  for (const Saved_Names::Slot& slot : Saved.Slots) {
    // The index has as many slots as when it was saved, and holds nothing else.
    Types::Internal_Check(Index.Put_At(slot.Position, {slot.Hash, slot.Name}),
                          "a saved slot of the names index does not fit back");
  }
  Linked_Last = Name_Entries.Last_Index();
  Name_Work_Buffer.Set(Saved.Buffer_Text);
  return true;
}

Announced_Text Announce(std::string_view S) {
  // Hashed as the buffer will hold it, which drops what goes beyond its length.
  const Index_Hash hash = Exact_Hash(S.substr(0, Max_Buffer_Length));
  // A name of one character is found without the index.
  if (S.size() > 1) Index.Prefetch(Index_Bits(hash));
  return {S, hash};
}

std::array<Announced_Text, 2> Announce_Both(std::string_view A, std::string_view B) {
  // Texts beyond the buffer's length are hashed without their ends, which may differ.
  if (A.size() > static_cast<std::size_t>(Max_Buffer_Length)) return {Announce(A), Announce(B)};
  const Text_Hash::Two_Hashes hashes = Text_Hash::Of_Both(A, B);
  const auto first = static_cast<Index_Hash>(hashes.First);
  const auto second = static_cast<Index_Hash>(hashes.Second);
  if (A.size() > 1) {
    Index.Prefetch(Index_Bits(first));
    Index.Prefetch(Index_Bits(second));
  }
  return {Announced_Text{A, first}, Announced_Text{B, second}};
}

Name_Ref Intern(const Announced_Text& S) {
  Name_Work_Buffer.Set(S.Text);
  if (Name_Work_Buffer.Length == 1) return One_Character_Name();
  return Intern_Hashed_Buffer(S.Hash);
}

Name_Ref Enter_Announced(const Announced_Text& S) {
  // The text that the buffer would hold: what goes beyond its length is dropped.
  const std::string_view text = S.Text.substr(0, Max_Buffer_Length);
  if (text.size() == 1) return First_Name_Ref + static_cast<Name_Ref>(Code_At(text.data(), 0));
  return Intern_Hashed_Text(text, S.Hash);
}

Name_Ref Intern(std::string_view S) {
  Name_Work_Buffer.Set(S);
  return Intern_Buffer();
}

void Fetch_Into_Buffer(Name_Ref Name) { Name_Work_Buffer.Set(View_Of(Name)); }

std::string Text_Of(Name_Ref Name) { return std::string(View_Of(Name)); }

std::string_view Text_View(Name_Ref Name) { return View_Of(Name); }

std::uint8_t Tag_Byte_Of(Name_Ref Name) { return Checked_Entry(Name).Tag_Byte; }

void Set_Tag_Byte(Name_Ref Name, std::uint8_t Value) {
  Checked_Entry_For_Update(Name).Tag_Byte = Value;
}

std::int32_t Tag_Int_Of(Name_Ref Name) { return Checked_Entry(Name).Tag_Int; }

void Set_Tag_Int(Name_Ref Name, std::int32_t Value) {
  Checked_Entry_For_Update(Name).Tag_Int = Value;
}

std::int32_t Name_Length(Name_Ref Name) { return Checked_Entry(Name).Length; }

std::int32_t Name_Count() { return Name_Entries.Last_Index() - Erroneous_Name_Ref; }

void Reset_All_Tags() {
  for (Name_Ref n = First_Name_Ref; n <= Name_Entries.Last_Index(); ++n) {
    Name_Entries[n].Tag_Int = 0;
    Name_Entries[n].Tag_Byte = 0;
  }
}

void Output_Name(Name_Ref Name) {
  if (Name < First_Name_Ref) return;
  Fetch_Into_Buffer(Name);
  Console_Out::Put_Text(Name_Work_Buffer.Text());
}

void Output_Name_Line(Name_Ref Name) {
  Output_Name(Name);
  Console_Out::End_Line();
}

void Buffer_Append_Char(char C) {
  if (Name_Work_Buffer.Length >= Max_Buffer_Length) return;
  Name_Work_Buffer.Chars[++Name_Work_Buffer.Length] = C;
}

void Buffer_Append_Text(std::string_view S) {
  for (char c : S) Buffer_Append_Char(c);
}

void Buffer_Append_Number(std::uint32_t N) {
  if (N > 9) Buffer_Append_Number(N / 10);
  Buffer_Append_Char(static_cast<char>('0' + N % 10));
}

void Buffer_Append_Name(Name_Ref Name) { Buffer_Append_Text(View_Of(Name)); }

void Buffer_Append_Encoded(Types::Code_Point Code) {
  static constexpr char Hex_Digits[] = "0123456789abcdef";
  auto put_hex = [](Types::Code_Point Value, int Digits) {
    for (int shift = 4 * (Digits - 1); shift >= 0; shift -= 4) {
      Buffer_Append_Char(Hex_Digits[(Value >> shift) & 0xF]);
    }
  };
  if (Code < 256) {
    const char c = static_cast<char>(Code);
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      Buffer_Append_Char(c);
    } else {
      Buffer_Append_Char('U');
      put_hex(Code, 2);
    }
  } else if (Code < 65536) {
    Buffer_Append_Char('W');
    put_hex(Code, 4);
  } else {
    Buffer_Append_Text("WW");
    put_hex(Code, 8);
  }
}

void Load_Char_Literal_Name(Types::Code_Point Code) {
  Name_Work_Buffer.Length = 0;
  Buffer_Append_Char('Q');
  Buffer_Append_Encoded(Code);
}

bool Is_Operator_Name(Name_Ref Name) {
  const std::string_view text = View_Of(Name);
  return !text.empty() && text.front() == 'O';
}

std::array<char, 2> Last_Two_Chars(Name_Ref Name) {
  const std::string_view text = View_Of(Name);
  if (text.size() < 2) return {'\0', '\0'};
  return {text[text.size() - 2], text[text.size() - 1]};
}

void Output_Decoded_Name(Name_Ref Name) {
  if (Name < First_Name_Ref) return;
  Fetch_Decoded(Name);
  Console_Out::Put_Text(Name_Work_Buffer.Text());
}

void Fetch_Decoded(Name_Ref Name) {
  Fetch_Into_Buffer(Name);
  Decode_Buffer();
}

void Fetch_Plain_Decoded(Name_Ref Name) {
  Fetch_Decoded(Name);
  Strip_Buffer();
}

void Fetch_Plain(Name_Ref Name) {
  Fetch_Into_Buffer(Name);
  Strip_Buffer();
}

void Fetch_Bracketed(Name_Ref Name) {
  const std::string_view t = View_Of(Name);
  if (!t.empty() && (t.front() == 'O' || t.front() == 'Q')) {
    Fetch_Decoded(Name);
    return;
  }
  Work_Area out;
  for (std::size_t p = 0; p < t.size();) {
    const Encoded_Char e = Encoded_At(t, p);
    if (e.Length == 0) {
      out.Put(t[p++]);
      continue;
    }
    out.Put("[\"");
    out.Put(t.substr(p + e.Length - static_cast<std::size_t>(e.Digits),
                     static_cast<std::size_t>(e.Digits)));
    out.Put("\"]");
    p += e.Length;
  }
  Name_Work_Buffer.Set(out.Text());
}

bool Is_Internal_Name(Name_Ref Name) { return Is_Internal_Text(View_Of(Name)); }

bool Is_Internal_Name_In_Buffer() { return Is_Internal_Text(Name_Work_Buffer.Text()); }

// The reserves give room for a few more names without growing, since a locked table must
// not move; the last indexes stay where they are, so that the reserve is never taken for
// entries.
void Lock() {
  Trim_With_Reserve(Name_Chars, Chars_Reserve);
  Trim_With_Reserve(Name_Entries, Entries_Reserve);
  Name_Chars.Set_Locked(true);
  Name_Entries.Set_Locked(true);
}

void Unlock() {
  Name_Chars.Set_Locked(false);
  Name_Entries.Set_Locked(false);
  Name_Chars.Trim();
  Name_Entries.Trim();
}

void Tree_Write() {
  Link_Pending_Chains();
  Name_Chars.Store_In_Tree();
  Name_Entries.Store_In_Tree();
  Tree_IO::Put_Block(Name_Hash_Buckets.data(), static_cast<std::int32_t>(sizeof Name_Hash_Buckets));
}

void Tree_Read() {
  ++Replacement_Count;
  try {
    Name_Chars.Load_From_Tree();
    Name_Entries.Load_From_Tree();
    Every_Bucket_Written = true;
    Tree_IO::Get_Block(Name_Hash_Buckets.data(),
                       static_cast<std::int32_t>(sizeof Name_Hash_Buckets));
    Check_Restored_Entries();
    Rebuild_Index_From_Chains();
  } catch (...) {
    Initialize();
    throw;
  }
}

void Write_Hash_Statistics() {
  if (!Debug_Switches::Flag('h')) return;
  Link_Pending_Chains();
  std::array<std::int64_t, Longest_Counted_Chain + 1> chains_of_length{};
  std::int64_t probes = 0;
  std::int64_t entries = 0;
  for (int bucket = 0; bucket < Hash_Bucket_Count; ++bucket) {
    const int n = Chain_Length(Name_Hash_Buckets[bucket]);
    if (n != 0) {
      Console_Out::Put_Text("Hash_Table (");
      Console_Out::Put_Integer(bucket);
      Put_Line(") has ", n, " entries");
    }
    ++chains_of_length[n < Longest_Counted_Chain ? n : Longest_Counted_Chain];
    // Finding the k-th entry of a chain takes k probes.
    probes += static_cast<std::int64_t>(n) * (n + 1) / 2;
    entries += n;
  }
  for (int length = 0; length <= Longest_Counted_Chain; ++length) {
    if (chains_of_length[length] == 0) continue;
    Console_Out::Put_Text("Number of hash chains of length ");
    if (length < 10) Console_Out::Put_Char(' ');
    Console_Out::Put_Integer(length);
    if (length == Longest_Counted_Chain) Console_Out::Put_Text(" or greater");
    Put_Line(" = ", chains_of_length[length], "");
  }
  // The average in tenths, rounded to the nearest.
  const std::int64_t tenths = entries == 0 ? 0 : (10 * probes + entries / 2) / entries;
  Console_Out::Put_Text("Average number of probes for lookup = ");
  Put_Line("", tenths / 10, "." + std::to_string(tenths % 10));
}

}  // namespace Namet
