#include "core/namet.hpp"

#include <cstring>

#include "core/console_out.hpp"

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
// that the cost of hashing stays flat however long a path grows.
unsigned Weighted_Sum(const char* B, int L) {
  auto b = [B](int K) { return Code_At(B, K); };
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

// The characters of an entry: Chars()[1 .. Length].
const char* Chars_Of(const Name_Table_Entry& Entry) { return &Name_Chars[Entry.Char_Offset]; }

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
  return std::string_view(Chars_Of(entry) + 1, static_cast<std::size_t>(entry.Length));
}

bool Same_Text(const Name_Table_Entry& Entry, const char* B, int L) {
  if (L == 0) return true;
  const char* chars = Chars_Of(Entry);
  if (chars[1] != B[1]) return false;
  return std::memcmp(chars + 2, B + 2, static_cast<std::size_t>(L - 1)) == 0;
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

}  // namespace

Table::Instance<Name_Table_Entry> Name_Entries("Name_Entries", First_Name_Ref,
                                               Entries_Initial_Length, Doubling);
Table::Instance<char> Name_Chars("Name_Chars", 0, Chars_Initial_Length, Doubling);
std::array<Name_Ref, Hash_Bucket_Count> Name_Hash_Buckets;

void Name_Buffer::Set(std::string_view S) {
  const std::size_t n = S.size() < Max_Buffer_Length ? S.size() : Max_Buffer_Length;
  if (n != 0) std::memcpy(Chars.data() + 1, S.data(), n);
  Length = static_cast<std::int32_t>(n);
}

void Initialize() {
  Name_Entries.Reset();
  Name_Chars.Reset();
}

void Setup() {
  Initialize();
  for (int code = 0; code < Character_Codes; ++code) {
    const char c = static_cast<char>(code);
    Append_Entry(std::string_view(&c, 1));
  }
  Name_Hash_Buckets.fill(Null_Name_Ref);
}

int Hash_Buffer() {
  const int l = Name_Work_Buffer.Length;
  const unsigned sum = Weighted_Sum(Name_Work_Buffer.Chars.data(), l);
  return l == 1 ? static_cast<int>(sum) : static_cast<int>(sum & Hash_Mask);
}

Name_Ref Intern_Buffer() {
  const char* b = Name_Work_Buffer.Chars.data();
  const int l = Name_Work_Buffer.Length;
  if (l == 1) return First_Name_Ref + static_cast<Name_Ref>(Code_At(b, 1));

  const int bucket = Hash_Buffer();
  Name_Ref last_in_chain = Null_Name_Ref;
  for (Name_Ref n = Name_Hash_Buckets[bucket]; n != Null_Name_Ref;
       n = Name_Entries[n].Chain_Next) {
    const Name_Table_Entry& entry = Name_Entries[n];
    if (entry.Length == l && Same_Text(entry, b, l)) return n;
    last_in_chain = n;
  }

  const Name_Ref added = Append_Entry(Name_Work_Buffer.Text());
  // New names go to the end of the chain, so that the names entered first (the predefined
  // names and reserved words, looked up most often) are found first.
  if (last_in_chain == Null_Name_Ref) {
    Name_Hash_Buckets[bucket] = added;
  } else {
    Name_Entries[last_in_chain].Chain_Next = added;
  }
  return added;
}

Name_Ref Enter_Unique() { return Append_Entry(Name_Work_Buffer.Text()); }

Name_Ref Intern(std::string_view S) {
  Name_Work_Buffer.Set(S);
  return Intern_Buffer();
}

void Fetch_Into_Buffer(Name_Ref Name) { Name_Work_Buffer.Set(View_Of(Name)); }

std::string Text_Of(Name_Ref Name) { return std::string(View_Of(Name)); }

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
  if (Name == Null_Name_Ref || Name == Erroneous_Name_Ref) return;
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

}  // namespace Namet
