// The target's case-blind file lookup and the answers it keeps: directory listings,
// the states, statuses and real paths kept while the tree is steady, the folders kept for
// the run, and the status questions answered from them. Part of the host layer.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <bit>
#include <bitset>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <memory>
#include <new>
#include <set>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "core/host.hpp"
#include "core/host-internal.hpp"
#include "core/open_table.hpp"
#include "core/text_hash.hpp"
#include "core/types.hpp"

namespace Host {

using namespace Internal;

namespace {

// ---- The target's case-blind file system ----
//
// The machine tells "Lib.vok" from "lib.vok"; the target does not, and project files rely
// on it. A path that does not exist as written is therefore looked up again, component by
// component, each against its directory's entries without regard to letter case, and the
// entry found is used. Only the letters A..Z are taken as equal to a..z, as file names are
// folded (Fold_File_Name_Case), so that every folded name reaches the entry it stands for.

char Ascii_Lower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// Orders names by their length first and then as their folded forms would be ordered, as
// unsigned bytes, without folding a copy of either. Folding keeps a name's length, so names
// that fold alike stay together, and most names are told apart by their lengths alone.
int Compare_Folded(std::string_view A, std::string_view B) {
  if (A.size() != B.size()) return A.size() < B.size() ? -1 : 1;
  for (std::size_t k = 0; k < A.size(); ++k) {
    if (A[k] == B[k]) continue;
    const auto a = static_cast<unsigned char>(Ascii_Lower(A[k]));
    const auto b = static_cast<unsigned char>(Ascii_Lower(B[k]));
    if (a != b) return a < b ? -1 : 1;
  }
  return 0;
}

// The place of the last '/' of Path; npos when there is none. Every status look-up splits
// its path so, most often a path whose last component is a file name of a dozen characters:
// the path is read from its end a word at a time, in the caller, where a call of the
// library's search would cost as much as the search itself.
inline std::size_t Last_Separator(std::string_view Path) {
  if constexpr (std::endian::native != std::endian::little) {
    const void* found = Path.empty() ? nullptr : ::memrchr(Path.data(), '/', Path.size());
    return found == nullptr ? std::string_view::npos
                            : static_cast<std::size_t>(static_cast<const char*>(found) - Path.data());
  }
  using Word = std::uint64_t;
  constexpr std::size_t Word_Size = sizeof(Word);
  constexpr Word Separators = 0x2F2F2F2F2F2F2F2F;  // '/' in every byte
  constexpr Word Low_Bits = 0x7F7F7F7F7F7F7F7F;
  std::size_t end = Path.size();
  for (; end >= Word_Size; end -= Word_Size) {
    Word word;
    std::memcpy(&word, Path.data() + end - Word_Size, Word_Size);
    const Word differs = word ^ Separators;
    // The top bit of each byte that is a separator, exactly: no carry crosses a byte.
    const Word found = ~(((differs & Low_Bits) + Low_Bits) | differs | Low_Bits);
    if (found != 0) {
      const auto last_byte = static_cast<std::size_t>(63 - std::countl_zero(found)) / 8;
      return end - Word_Size + last_byte;
    }
  }
  while (end > 0) {
    if (Path[--end] == '/') return end;
  }
  return std::string_view::npos;
}

bool Entry_Exists(const std::string& Path) {
  struct stat info;
  return ::lstat(Path.c_str(), &info) == 0;
}

// Values kept by a path's text while the tree is steady. Each value lies together with its
// path's text, and a second text when it names one (a real path), in one record; the
// records lie one after another in a few blocks and are found through an open-addressed
// index of the texts' hashes. A look-up that finds its path then waits for the memory of
// one record, where a value and its text held apart cost two waits in a table larger than
// the cache. A value kept costs no allocation of its own, and all of them go in a few
// frees when the tree is no longer steady. The blocks have a fixed size and are never
// moved: a table of thousands of statuses grows without copying what it holds into fresh
// memory at each doubling, which cost more in the machine's first touches of that memory
// than the statuses themselves. The paths are hashed as the names table hashes its names,
// at about half the cost of the library's hash of bytes, and each caller hashes a path
// once for both the look-up and the keeping.
//
// A table with a summary keeps beside its index one bit for each of 2^Summary_Bits_Log
// groups of hashes (none where that is 0), set once a text of the group is kept: a look-up
// of a text whose bit is clear is answered without the index. The table of the statuses of
// a large tree is many times larger than the cache, and most of its look-ups are of paths
// asked about for the first time, each of which would wait for its slot; the bits fit in
// the cache and the wait goes. Where the text is then kept after other work (a call of the
// machine), the caller asks for its slot to be brought in first (Prefetch) and the work
// covers the wait.
template <typename Value, unsigned Summary_Bits_Log = 0>
class Path_Table {
  static_assert(std::is_trivially_copyable_v<Value> && std::is_trivially_destructible_v<Value>);

 public:
  // The value kept for Path, whose hash is Hash; null when there is none. Valid until the
  // table is cleared.
  const Value* Find(std::string_view Path, std::uint64_t Hash) const {
    if constexpr (Summarized) {
      if (!summary_.May_Hold(Hash)) return nullptr;
    }
    const Slot* slot = index_.Find(Bits_Of_Hash(Hash), Holds(Path, Hash));
    return slot == nullptr ? nullptr : &Record_At(slot->Place).Kept;
  }

  // Asks the machine to bring in the slot where the text of hash Hash is looked for or
  // kept, and goes on without waiting.
  void Prefetch(std::uint64_t Hash) const { index_.Prefetch(Bits_Of_Hash(Hash)); }

  // The second text kept with Kept, a value that Find gave; empty when none was.
  std::string_view Second_Text_Of(const Value& Kept) const {
    // The value is the first member of its record, which begins where the value does.
    const Record& record = *std::launder(reinterpret_cast<const Record*>(&Kept));
    return std::string_view(Chars_Of(record) + record.Path_Length, record.Second_Length);
  }

  // Keeps Kept for Path, whose hash is Hash, with Second beside it, unless a value is kept
  // for Path already.
  void Keep(std::string_view Path, std::uint64_t Hash, const Value& Kept,
            std::string_view Second = {}) {
    Slot& slot = index_.Slot_For(Bits_Of_Hash(Hash), Holds(Path, Hash));
    if (!Slot_Traits::Is_Free(slot)) return;
    slot = {static_cast<std::uint32_t>(Hash), Add_Record(Path, Kept, Second)};
    index_.Filled(slot);
    if constexpr (Summarized) summary_.Note(Hash);
  }

  // Forgets every value and gives the memory back, but for the summary's, which the next
  // filling takes again.
  void Clear() {
    index_.Release();
    std::vector<Block>().swap(blocks_);
    if constexpr (Summarized) summary_.Clear();
  }

 private:
  struct Record {
    Value Kept;
    std::uint32_t Path_Length;
    std::uint32_t Second_Length;
    // The path's characters follow, then the second text's.
  };
  static constexpr std::size_t Record_Alignment = 8;  // every record begins at a multiple
  static_assert(std::is_standard_layout_v<Record> && alignof(Record) <= Record_Alignment);
  static constexpr std::size_t Initial_Slots = 1024;  // a power of two
  // Below the size from which the C library maps memory of its own for each block, so that
  // a block freed is used again for the next. A record larger than a block has one of its
  // own.
  static constexpr std::size_t Block_Size = 32768;
  // A record's place: its block and its offset there in Record_Alignment units, numbered
  // from 1, so that 0 marks a free slot.
  static constexpr unsigned Offset_Bits = 12;  // Block_Size / Record_Alignment offsets
  static constexpr std::size_t Most_Blocks = (std::size_t{1} << (32 - Offset_Bits)) - 1;
  static constexpr std::uint32_t Free_Slot = 0;

  struct Slot {
    std::uint32_t Hash = 0;  // the low half of the text's hash
    std::uint32_t Place = Free_Slot;
  };
  struct Block {
    std::unique_ptr<std::byte[]> Bytes;
    std::size_t Size = 0;
    std::size_t Used = 0;
  };

  static const char* Chars_Of(const Record& R) { return reinterpret_cast<const char*>(&R + 1); }

  const Record& Record_At(std::uint32_t Place) const {
    const std::uint32_t place = Place - 1;
    const std::byte* at = blocks_[place >> Offset_Bits].Bytes.get() +
                          (place & ((1U << Offset_Bits) - 1)) * Record_Alignment;
    return *std::launder(reinterpret_cast<const Record*>(at));
  }

  // Lays a record of Kept, Path and Second after the last one; gives its place.
  std::uint32_t Add_Record(std::string_view Path, const Value& Kept, std::string_view Second) {
    if (Path.size() + Second.size() > std::numeric_limits<std::uint32_t>::max()) {
      throw Types::Storage_Error("a path too long to keep");
    }
    const std::size_t size = (sizeof(Record) + Path.size() + Second.size() + Record_Alignment - 1) /
                             Record_Alignment * Record_Alignment;
    if (blocks_.empty() || blocks_.back().Size - blocks_.back().Used < size) {
      if (blocks_.size() == Most_Blocks) throw Types::Storage_Error("too many paths to keep");
      const std::size_t block_size = std::max(Block_Size, size);
      blocks_.push_back({std::make_unique_for_overwrite<std::byte[]>(block_size), block_size, 0});
    }
    Block& block = blocks_.back();
    auto* record = new (block.Bytes.get() + block.Used)
        Record{Kept, static_cast<std::uint32_t>(Path.size()), static_cast<std::uint32_t>(Second.size())};
    char* chars = reinterpret_cast<char*>(record + 1);
    std::copy(Path.begin(), Path.end(), chars);
    std::copy(Second.begin(), Second.end(), chars + Path.size());
    const auto place = static_cast<std::uint32_t>((blocks_.size() - 1) << Offset_Bits |
                                                  block.Used / Record_Alignment);
    block.Used += size;
    return place + 1;
  }

  // The low half of the hash, which the slot keeps, chooses the first slot.
  static std::uint64_t Bits_Of_Hash(std::uint64_t Hash) {
    return std::uint64_t{static_cast<std::uint32_t>(Hash)} << 32;
  }
  struct Slot_Traits {
    static bool Is_Free(const Slot& S) { return S.Place == Free_Slot; }
    static bool Is_Live(const Slot&) { return true; }
    static std::uint64_t Bits_Of(const Slot& S) { return Bits_Of_Hash(S.Hash); }
  };

  // Tells the slot of Path from the others met on its probe.
  auto Holds(std::string_view Path, std::uint64_t Hash) const {
    return [this, Path, hash = static_cast<std::uint32_t>(Hash)](const Slot& S) {
      if (S.Hash != hash) return false;
      const Record& record = Record_At(S.Place);
      return std::string_view(Chars_Of(record), record.Path_Length) == Path;
    };
  }

  static constexpr bool Summarized = Summary_Bits_Log > 0;

  // One bit for each group of hashes of which a text was kept. The group is chosen by the
  // high half of the hash, which the index's slots neither keep nor choose by, so that the
  // texts met in one probe do not share a bit more often than any others. Its size is fixed:
  // it is never built again as the index grows, and is chosen for the most texts that the
  // table keeps for a tree of ten thousand projects, so that about nine of ten new texts
  // still find their bits clear.
  class Summary {
   public:
    bool May_Hold(std::uint64_t Hash) const {
      if (bits_.empty()) return false;
      const std::size_t bit = Bit_Of(Hash);
      return (bits_[bit / Word_Bits] >> (bit % Word_Bits) & 1) != 0;
    }
    void Note(std::uint64_t Hash) {
      if (bits_.empty()) bits_.assign(Summary_Bits / Word_Bits, 0);
      const std::size_t bit = Bit_Of(Hash);
      bits_[bit / Word_Bits] |= std::uint64_t{1} << (bit % Word_Bits);
    }
    // The table is cleared once for each steady tree at most, so a clearing of all the bits
    // costs little beside the filling.
    void Clear() { std::fill(bits_.begin(), bits_.end(), 0); }

   private:
    static constexpr std::size_t Summary_Bits = std::size_t{1} << Summary_Bits_Log;
    static constexpr std::size_t Word_Bits = 64;
    static std::size_t Bit_Of(std::uint64_t Hash) {
      return static_cast<std::size_t>(Hash >> (64 - Summary_Bits_Log));
    }
    std::vector<std::uint64_t> bits_;  // empty until a text is first kept
  };
  struct No_Summary {};

  Open_Table::Table<Slot, Slot_Traits> index_{Initial_Slots};
  std::vector<Block> blocks_;
  [[no_unique_address]] std::conditional_t<Summarized, Summary, No_Summary> summary_;
};

bool Same_Time(const timespec& A, const timespec& B) {
  return A.tv_sec == B.tv_sec && A.tv_nsec == B.tv_nsec;
}

// How many Steady_Tree guards live.
int Steady_Depth = 0;

// The directory that Known_Absent (below) was last asked about and found without a known
// state or without a listing, so that the sources of a directory that nothing looked at
// case-blind, asked about between the files of one that was, cost no look-up of their
// directory either. Forgotten whenever a listing is read, a directory's state is kept or a
// directory's status is, since any of them may make it known. It only ever makes
// Known_Absent answer that it does not know.
std::string Last_Unlisted_Directory;

// The states of the directories read while the tree is steady, by their text.
Path_Table<Directory_State> Steady_Directory_States;

// An open directory, closed when it goes. Its entries are read with the machine's own call:
// the C library's reader asks for the directory's status when it opens one, which the
// listings, having asked for it already, do without.
class Directory_Handle {
 public:
  Directory_Handle() = default;
  explicit Directory_Handle(int Descriptor) : descriptor_(Descriptor) {}
  Directory_Handle(Directory_Handle&& Other) noexcept
      : descriptor_(std::exchange(Other.descriptor_, -1)) {}
  Directory_Handle& operator=(Directory_Handle&& Other) noexcept {
    if (this != &Other) {
      Close();
      descriptor_ = std::exchange(Other.descriptor_, -1);
    }
    return *this;
  }
  ~Directory_Handle() { Close(); }

  bool Is_Open() const { return descriptor_ >= 0; }
  int Descriptor() const { return descriptor_; }
  void Close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

  // Calls Take with the name and type (DT_REG, DT_DIR, DT_LNK, DT_UNKNOWN, ...) of every
  // entry, "." and ".." among them, in the order that the machine gives them; a failing
  // read ends the entries.
  template <typename Taker>
  void For_Each_Name(Taker Take) const {
    alignas(dirent64) char block[Directory_Block_Size];
    for (;;) {
      const ssize_t got = ::getdents64(descriptor_, block, sizeof block);
      if (got <= 0) return;
      for (ssize_t at = 0; at < got;) {
        const auto* entry = reinterpret_cast<const dirent64*>(block + at);
        Take(std::string_view(entry->d_name), entry->d_type);
        at += entry->d_reclen;
      }
    }
  }

 private:
  int descriptor_ = -1;
};

Directory_Handle Open_Directory(const std::string& Directory) {
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC;
  const int descriptor = Internal::Open_Below_Held_Folder(Directory, flags);
  if (descriptor >= 0) return Directory_Handle(descriptor);
  return Directory_Handle(::open(Directory.empty() ? "." : Directory.c_str(), flags));
}

// Directory (absolute, with its final separators) opened without following a link that its
// last component would be, with Entry set to its text without the final separators; not
// open where that component is a link, is "." or "..", or the directory cannot be opened
// so. An open that succeeds shows the entry to be no link.
Directory_Handle Open_Directory_No_Link(const std::string& Directory, std::string& Entry) {
  std::size_t end = Directory.size();
  while (end > 1 && Directory[end - 1] == '/') --end;
  const std::size_t slash = Directory.rfind('/', end - 1);
  if (Directory.empty() || Directory[0] != '/' || end <= 1 || slash == std::string::npos) {
    return {};
  }
  const std::string_view last(Directory.data() + slash + 1, end - slash - 1);
  if (last.empty() || last == "." || last == "..") return {};
  // Without the final separators, which would make the last link be followed.
  Entry.assign(Directory, 0, end);
  constexpr int flags = O_RDONLY | O_DIRECTORY | O_NONBLOCK | O_CLOEXEC | O_NOFOLLOW;
  const int descriptor = Internal::Open_Below_Held_Folder(Entry, flags);
  return Directory_Handle(descriptor >= 0 ? descriptor : ::open(Entry.c_str(), flags));
}

// Keeps Info as the status of Entry, a directory's entry just found to be no link, unless
// one is kept already.
void Keep_No_Link_Directory(std::string_view Entry, const struct stat& Info);

// The state of Directory. Opened, when given, asks for the directory to be opened where its
// state is not known yet while the tree is steady: such a directory has most often not been
// listed either, and the state taken from the open directory spares the listing read next
// a second look-up of its path. Opened is left empty where the directory is not opened.
bool Read_Directory_State(const std::string& Directory, Directory_State& State,
                          Directory_Handle* Opened = nullptr) {
  const std::uint64_t hash = Steady_Depth > 0 ? Text_Hash::Of(Directory) : 0;
  if (Steady_Depth > 0) {
    if (const Directory_State* known = Steady_Directory_States.Find(Directory, hash)) {
      State = *known;
      return true;
    }
  }
  struct stat info;
  bool no_link = false;
  // The directory's own entry, built in room kept from call to call: every directory that
  // a steady tree lists comes through here.
  static std::string entry;
  entry.clear();
  Directory_Handle handle;
  if (Opened != nullptr && Steady_Depth > 0) {
    handle = Open_Directory_No_Link(Directory, entry);
    no_link = handle.Is_Open();
    if (!no_link) handle = Open_Directory(Directory);
  }
  if (handle.Is_Open() && ::fstat(handle.Descriptor(), &info) != 0) {
    handle.Close();
    no_link = false;
  }
  // The directory's own entry is then known to be no link, with the status that a look at
  // the entry would give: the resolution of links asks no more about it.
  if (no_link) Keep_No_Link_Directory(entry, info);
  if (!handle.Is_Open() && ::stat(Directory.empty() ? "." : Directory.c_str(), &info) != 0) {
    return false;
  }
  if (Opened != nullptr) *Opened = std::move(handle);
  State = Status_Of(info).State;
  if (Steady_Depth > 0) {
    Steady_Directory_States.Keep(Directory, hash, State);
    Last_Unlisted_Directory.clear();
  }
  return true;
}

// The order of a directory's entries: by their folded names (as Compare_Folded orders
// them) and, among the names that fold alike, in byte order, so that the first entry that
// a name matches case-blind is the one it stands for. A name looked up case-blind is a
// Folded_Key, which stands before every entry that it matches.
struct Folded_Key {
  std::string_view Name;
};
struct Entry_Order {
  using is_transparent = void;
  bool operator()(std::string_view A, std::string_view B) const {
    const int folded = Compare_Folded(A, B);
    return folded != 0 ? folded < 0 : A < B;
  }
  bool operator()(std::string_view Entry, Folded_Key Key) const {
    return Compare_Folded(Entry, Key.Name) < 0;
  }
  bool operator()(Folded_Key Key, std::string_view Entry) const {
    return Compare_Folded(Key.Name, Entry) < 0;
  }
};

// The entries of one directory in Entry_Order. Those read are held in one sorted array: a
// short name is held within its string, so a reading costs one allocation for the whole of
// it, most often. The entries that the program made or removed itself since (an object
// and a dependency file for each compile) change it in a time that does not grow with
// the directory: a name removed is marked gone, a name made is added to a small tree of
// its own.
struct Folded_Listing {
  std::vector<std::string> Entries;
  // What the machine said each entry read is, by the index of Entries: a directory, a
  // regular file, a link, or unknown (DT_DIR, DT_REG, DT_LNK, DT_UNKNOWN, ...), one byte
  // each. Held in a string, which holds the few of most directories within itself, so
  // that a listing costs no allocation for them.
  std::string Types;
  std::vector<bool> Gone;  // by the index of Entries; empty while none is gone
  std::set<std::string, Entry_Order> Added;
  // A mark (Name_Mark) of every name that Entries and Added have held: a name whose mark
  // is not among them matches no entry, which most names asked about and missing (an
  // object file beside a project file) are found to be at once.
  std::uint64_t Name_Marks = 0;
  Directory_State State;
  // Whether the directory's state, while unchanged, vouches that no entry came after the
  // listing was read. It does not when the directory was modified within the clock's
  // resolution of the reading: a later change could leave the same time behind.
  bool State_Vouches = false;
};

// One bit of 64 for a name, the same for all names that match each other case-blind: they
// have one length and one folded last character.
std::uint64_t Name_Mark(std::string_view Name) {
  const auto last = static_cast<unsigned char>(Name.empty() ? 0 : Ascii_Lower(Name.back()));
  return std::uint64_t{1} << ((Name.size() * 7 + last) % 64);
}

// Changes closer than this to a reading may carry the same time as one made after it; two
// seconds covers the coarsest file times.
constexpr time_t Time_Resolution_Margin = 2;
// A directory time with a fraction of a second comes from a file system that keeps times
// finer than seconds; it keeps them to its clock's tick, a hundredth of a second at the
// most, and a tenth of a second covers that with room. A tree made just before the run
// (a fresh checkout, a test) then keeps its listings at once.
constexpr long Fine_Resolution_Margin_Ns = 100'000'000;
constexpr long Nanoseconds_Per_Second = 1'000'000'000;

// Whether a reading at Now is clearly later than a change at Modified, so that any change
// after the reading leaves another time behind.
bool Reading_Is_Later(const timespec& Modified, const timespec& Now) {
  if (Modified.tv_nsec == 0) return Modified.tv_sec + Time_Resolution_Margin < Now.tv_sec;
  const long double elapsed =
      static_cast<long double>(Now.tv_sec - Modified.tv_sec) * Nanoseconds_Per_Second +
      static_cast<long double>(Now.tv_nsec - Modified.tv_nsec);
  return elapsed > Fine_Resolution_Margin_Ns;
}

// The listings read in this run, by the directory's identity on the machine, so that one
// directory reached through several spellings ("a/../b", "b") is read once. A listing may
// be out of date, since the run and its tools create and delete files: an entry it gives
// is checked on the disk, and a name it lacks makes it be read again unless the directory
// is known not to have changed since.
struct Directory_Identity {
  dev_t Device;
  ino_t Inode;
  bool operator==(const Directory_Identity&) const = default;
};

struct Identity_Hash {
  std::size_t operator()(const Directory_Identity& Id) const {
    return std::hash<std::uint64_t>{}(static_cast<std::uint64_t>(Id.Inode) * 31 +
                                      static_cast<std::uint64_t>(Id.Device));
  }
};

std::unordered_map<Directory_Identity, Folded_Listing, Identity_Hash> Listings;


// The entries that a listing makes room for before it reads any.
constexpr std::size_t Entries_Expected = 16;

// The listing of Directory, whose state State was read just before; read from Opened when
// the directory was opened for its state, else opened now.
Folded_Listing Read_Listing(const std::string& Directory, const Directory_State& State,
                            Directory_Handle Opened) {
  Folded_Listing listing;
  listing.State = State;
  timespec now{};
  listing.State_Vouches =
      ::clock_gettime(CLOCK_REALTIME, &now) == 0 && Reading_Is_Later(State.Modified, now);
  const Directory_Handle handle = Opened.Is_Open() ? std::move(Opened) : Open_Directory(Directory);
  if (!handle.Is_Open()) {
    listing.State_Vouches = false;
    return listing;
  }
  // Read as pairs, so that each name keeps its type through the sort; most directories of
  // a tree hold a few entries, which the room made first takes without growing. The room
  // stays for the next listing, which then reads without an allocation of its own.
  static std::vector<std::pair<std::string, unsigned char>> read;
  read.clear();
  read.reserve(Entries_Expected);
  handle.For_Each_Name([&](std::string_view Name, unsigned char Type) {
    if (Name == "." || Name == "..") return;
    read.emplace_back(Name, Type);
    listing.Name_Marks |= Name_Mark(Name);
  });
  std::sort(read.begin(), read.end(), [](const auto& A, const auto& B) {
    return Entry_Order{}(A.first, B.first);
  });
  listing.Entries.reserve(read.size());
  listing.Types.reserve(read.size());
  for (auto& [name, type] : read) {
    listing.Entries.push_back(std::move(name));
    listing.Types.push_back(static_cast<char>(type));
  }
  return listing;
}

// Whether the directory, now in state Now, is as it was when Listing was read, so that a
// name it lacks is not there.
bool Still_Current(const Folded_Listing& Listing, const Directory_State& Now) {
  return Listing.State_Vouches && Same_Time(Now.Modified, Listing.State.Modified) &&
         Same_Time(Now.Changed, Listing.State.Changed);
}

bool Is_Gone(const Folded_Listing& Listing, std::size_t Index) {
  return !Listing.Gone.empty() && Listing.Gone[Index];
}

// The index in Listing.Entries of the first entry that Name matches case-blind and that is
// not gone, and of the entry spelt Name exactly (gone or not); Entries.size() for none.
struct Read_Matches {
  std::size_t First;
  std::size_t Exact;
};
Read_Matches Matches_Read(const Folded_Listing& Listing, std::string_view Name) {
  const std::vector<std::string>& entries = Listing.Entries;
  Read_Matches found{entries.size(), entries.size()};
  if ((Listing.Name_Marks & Name_Mark(Name)) == 0) return found;
  auto k = static_cast<std::size_t>(
      std::lower_bound(entries.begin(), entries.end(), Folded_Key{Name}, Entry_Order{}) -
      entries.begin());
  for (; k < entries.size() && Compare_Folded(entries[k], Name) == 0; ++k) {
    if (found.First == entries.size() && !Is_Gone(Listing, k)) found.First = k;
    if (entries[k] == Name) found.Exact = k;
  }
  return found;
}

// The first entry of Listing that Name matches case-blind.
const std::string* First_Match(const Folded_Listing& Listing, std::string_view Name) {
  if ((Listing.Name_Marks & Name_Mark(Name)) == 0) return nullptr;
  const std::size_t read = Matches_Read(Listing, Name).First;
  const std::string* from_read = read < Listing.Entries.size() ? &Listing.Entries[read] : nullptr;
  const auto added = Listing.Added.lower_bound(Folded_Key{Name});
  const std::string* from_added =
      added != Listing.Added.end() && Compare_Folded(*added, Name) == 0 ? &*added : nullptr;
  if (from_read == nullptr) return from_added;
  if (from_added == nullptr) return from_read;
  return *from_added < *from_read ? from_added : from_read;
}

// Makes Listing hold the entry Name, or not, as the program found it after making or
// removing it.
void Record_Entry(Folded_Listing& Listing, const std::string& Name, bool Present) {
  const std::size_t exact = Matches_Read(Listing, Name).Exact;
  if (exact < Listing.Entries.size()) {
    if (Present == !Is_Gone(Listing, exact)) return;
    if (Listing.Gone.empty()) Listing.Gone.resize(Listing.Entries.size());
    Listing.Gone[exact] = !Present;
    return;
  }
  if (Present) {
    Listing.Added.insert(Name);
    Listing.Name_Marks |= Name_Mark(Name);
  } else {
    Listing.Added.erase(Name);
  }
}

std::optional<std::string> Match_In(const Folded_Listing& Listing, std::string_view Name) {
  if (const std::string* match = First_Match(Listing, Name)) return *match;
  return std::nullopt;
}

// What a directory's entries say of a name.
struct Entry_Lookup {
  bool Directory_Found = false;       // the directory could be reached
  std::optional<std::string> Entry;   // the entry that the name matches case-blind
};

// The entry of Directory (ending in its separator, or empty for the current directory)
// whose name matches Name without regard to letter case. Exact_Missing says that
// Directory + Name was just found missing by a call that follows links, so that the
// exact name is looked at only when the listing offers another spelling (it may still be
// a link that names nothing, and an exact match comes first).
Entry_Lookup Case_Blind_Entry(const std::string& Directory, const std::string& Name,
                              bool Exact_Missing) {
  Directory_State now;
  Directory_Handle opened;
  if (!Read_Directory_State(Directory, now, &opened)) return {};
  // An exact match comes first, also where the directory itself was found case-blind.
  if (!Exact_Missing && Entry_Exists(Directory + Name)) return {true, Name};
  const Directory_Identity identity{now.Device, now.Inode};
  const auto known = Listings.find(identity);
  std::optional<std::string> match;
  if (known != Listings.end()) {
    match = Match_In(known->second, Name);
    if (!match && Still_Current(known->second, now)) return {true, std::nullopt};
    if (match && !Entry_Exists(Directory + *match)) match.reset();
  }
  if (!match) {
    Last_Unlisted_Directory.clear();
    match = Match_In(Listings[identity] = Read_Listing(Directory, now, std::move(opened)), Name);
  }
  if (Exact_Missing && match && *match != Name && Entry_Exists(Directory + Name)) {
    return {true, Name};
  }
  return {true, match};
}

// ---- Folders kept for the run ----
//
// Statuses are taken most often of entries of a few folders: the sources of a project, its
// object directory. Such a folder's real path (links resolved) is found once, and after a
// few status look-ups in it the folder is held open, so that a status of one of its entries
// walks one component instead of the whole absolute path. What is kept stands until a
// program is run (Forget_Directory_Answers), since nothing else in the run makes, moves or
// removes folders or links.

// Status look-ups in one folder before it is held open: the open costs about what a
// dozen look-ups save, so a folder of a few files (a project's own, a source directory of
// ten) is never held, and one of thousands is held almost at once.
constexpr int Uses_Before_Holding = 16;
// Folders held open at once; the one held longest gives its place to the next.
constexpr std::size_t Held_Folders = 8;

struct Kept_Folder {
  std::optional<std::string> Real;  // once asked for
  bool Real_Asked = false;
  int Uses = 0;
  int Descriptor = -1;  // held open; -1: not held
};
Path_Table<std::uint32_t> Folder_Index;  // the folder's text, as given, to its place below
std::vector<Kept_Folder> Folders;
std::vector<std::uint32_t> Held;  // places of the folders held open, the oldest first
std::size_t Next_To_Let_Go = 0;

// The two folders asked about last, found again without a hash: the files asked about one
// after another most often share one, or take turns between two (each source in its
// source directory, its object and dependency file in the object directory).
struct Recent_Folder {
  std::string Text;  // empty: none
  std::uint32_t Place = 0;
};
std::array<Recent_Folder, 2> Recent_Folders;
std::size_t Older_Recent_Folder = 0;  // the one to give up next

Kept_Folder& Folder_Of(std::string_view Folder) {
  if (!Folders.empty()) {
    for (const Recent_Folder& recent : Recent_Folders) {
      if (!recent.Text.empty() && recent.Text == Folder) return Folders[recent.Place];
    }
  }
  const std::uint64_t hash = Text_Hash::Of(Folder);
  const std::uint32_t* known = Folder_Index.Find(Folder, hash);
  const std::uint32_t place = known != nullptr ? *known : static_cast<std::uint32_t>(Folders.size());
  if (known == nullptr) {
    Folder_Index.Keep(Folder, hash, place);
    Folders.emplace_back();
  }
  Recent_Folder& recent = Recent_Folders[Older_Recent_Folder];
  recent.Text.assign(Folder);  // in the room of the one it replaces
  recent.Place = place;
  Older_Recent_Folder = 1 - Older_Recent_Folder;
  return Folders[place];
}

// The open descriptor of the absolute Folder, or -1 where it is not held (yet).
int Folder_Descriptor(std::string_view Folder) {
  Kept_Folder& kept = Folder_Of(Folder);
  if (kept.Descriptor >= 0) return kept.Descriptor;
  if (++kept.Uses < Uses_Before_Holding) return -1;
  kept.Uses = -1'000'000;  // one try to open it, whatever the answer
  const int descriptor =
      ::open(std::string(Folder).c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return -1;
  const auto place = static_cast<std::uint32_t>(&kept - Folders.data());
  if (Held.size() < Held_Folders) {
    Held.push_back(place);
  } else {
    Kept_Folder& oldest = Folders[Held[Next_To_Let_Go]];
    ::close(oldest.Descriptor);
    oldest.Descriptor = -1;
    Held[Next_To_Let_Go] = place;
    Next_To_Let_Go = (Next_To_Let_Go + 1) % Held_Folders;
  }
  kept.Descriptor = descriptor;
  return descriptor;
}

// Where Path is absolute and ends in a name of a folder's entry: the folder's text and the
// name; an empty name otherwise.
std::pair<std::string_view, std::string_view> Folder_And_Leaf(std::string_view Path) {
  if (Path.empty() || Path[0] != '/') return {};
  const std::size_t slash = Last_Separator(Path);
  std::size_t folder_end = slash;
  while (folder_end > 1 && Path[folder_end - 1] == '/') --folder_end;
  // Cut without the checks of a substring's bounds, which the separator found keeps.
  const char* const leaf = Path.data() + slash + 1;
  const std::size_t length = Path.size() - slash - 1;
  if (folder_end <= 1 || length == 0 ||
      (leaf[0] == '.' && (length == 1 || (length == 2 && leaf[1] == '.')))) {
    return {};
  }
  return {std::string_view(Path.data(), folder_end), std::string_view(leaf, length)};
}

// The folder that a directory reader has open now (Note_Reading_Folder); none where its
// descriptor is -1.
struct Reading_Folder {
  std::string Text;
  int Descriptor = -1;
};
Reading_Folder Folder_Being_Read;

// The descriptor of the absolute Folder where a directory reader has it open; -1 otherwise.
int Reading_Descriptor(std::string_view Folder) {
  return Folder_Being_Read.Descriptor >= 0 && Folder == Folder_Being_Read.Text
             ? Folder_Being_Read.Descriptor
             : -1;
}

// The status of Path (following a last link unless Flags holds AT_SYMLINK_NOFOLLOW), taken
// through its folder's descriptor where the folder is held open, or is being read: the same
// answer as a call with the whole path, while the folders stay where they are.
int Status_Call(const std::string& Path, struct stat& Info, int Flags) {
  const auto [folder, leaf] = Folder_And_Leaf(Path);
  if (!leaf.empty()) {
    int descriptor = Reading_Descriptor(folder);
    if (descriptor < 0) descriptor = Folder_Descriptor(folder);
    if (descriptor >= 0) {
      // The leaf ends Path, so it ends with Path's own terminating character.
      return ::fstatat(descriptor, leaf.data(), &Info, Flags);
    }
  }
  return ::fstatat(AT_FDCWD, Path.c_str(), &Info, Flags);
}

// The descriptor of a folder above the absolute Path that is held open or being read, its
// parent or its parent's parent, with Rest set to the part of Path below that folder; -1
// where neither is. A look-up from that descriptor of Rest reaches what one of the whole
// path reaches, as a status through a held folder does, and walks fewer components. The
// parent counts the look-up as a use, as a status does, and is held once it has been used
// often enough: a folder whose entries are opened one after another (the folders of many
// projects) then is.
int Held_Ancestor(std::string_view Path, std::string_view& Rest) {
  if (Path.size() < 2 || Path[0] != '/') return -1;
  std::size_t cut = Path.size();
  while (cut > 1 && Path[cut - 1] == '/') --cut;  // a directory's own final separators
  for (int level = 0; level < 2; ++level) {
    const std::size_t slash = Path.rfind('/', cut - 1);
    if (slash == std::string_view::npos) return -1;
    std::size_t folder_end = slash;
    while (folder_end > 1 && Path[folder_end - 1] == '/') --folder_end;
    if (folder_end <= 1) return -1;
    const std::string_view folder = Path.substr(0, folder_end);
    int descriptor = Reading_Descriptor(folder);
    if (descriptor < 0 && level == 0) {
      descriptor = Folder_Descriptor(folder);
    } else if (descriptor < 0 && !Folders.empty()) {
      if (const std::uint32_t* place = Folder_Index.Find(folder, Text_Hash::Of(folder))) {
        descriptor = Folders[*place].Descriptor;
      }
    }
    if (descriptor >= 0) {
      Rest = Path.substr(slash + 1);
      return descriptor;
    }
    cut = folder_end;
  }
  return -1;
}

// The real path of the absolute Folder, kept; null when it has none.
const std::string* Folder_Real_Path(std::string_view Folder) {
  Kept_Folder& kept = Folder_Of(Folder);
  if (!kept.Real_Asked) {
    kept.Real_Asked = true;
    if (char* real = ::realpath(std::string(Folder).c_str(), nullptr)) {
      kept.Real = std::string(real);
      std::free(real);
    }
  }
  return kept.Real ? &*kept.Real : nullptr;
}


// The directory part of Path (ending in its separator; empty for the current directory)
// and its last component, which is empty where Path names no entry of a directory ("",
// "x/", ".", "..").
std::pair<std::string, std::string> Split_Entry(const std::string& Path) {
  const std::size_t slash = Path.rfind('/');
  const std::size_t start = slash == std::string::npos ? 0 : slash + 1;
  std::string name = Path.substr(start);
  if (name == "." || name == "..") name.clear();
  return {Path.substr(0, start), std::move(name)};
}

}  // namespace

namespace Internal {
Leaf_Status Last_Leaf;

int Open_Below_Held_Folder(const std::string& Path, int Flags) {
  std::string_view rest;
  const int folder = Held_Ancestor(Path, rest);
  if (folder < 0) return -1;
  // The rest ends Path, so it ends with Path's own terminating character.
  return ::openat(folder, rest.data(), Flags);
}

int Open_On_Disk(const std::string& Path, int Flags) {
  const int below_held = Open_Below_Held_Folder(Path, Flags);
  if (below_held >= 0) return below_held;
  return On_Disk(Path, [Flags](const char* P) { return ::open(P, Flags); });
}

void Note_Reading_Folder(const std::string& Folder, int Descriptor) {
  std::size_t end = Folder.size();
  while (end > 1 && Folder[end - 1] == '/') --end;
  // Only an absolute folder other than the root: Status_Call asks by such a folder's text.
  if (Descriptor < 0 || Folder.empty() || Folder[0] != '/' || end <= 1) return;
  Folder_Being_Read.Text.assign(Folder, 0, end);
  Folder_Being_Read.Descriptor = Descriptor;
}

void Forget_Reading_Folder(int Descriptor) {
  if (Folder_Being_Read.Descriptor == Descriptor) Folder_Being_Read.Descriptor = -1;
}
}  // namespace Internal

// What the listings kept of the directories of Paths say is brought up to date with the
// entries of those names after the change, without the whole directory being read again.
// A listing that was as its directory is before the change stays so after it, where the
// change made or removed no entry but those named: a compile of a source adds its object
// and dependency file to a listing of thousands that it leaves current. From then on it
// vouches for the names it lacks while the directory stays in the state the change left,
// also where its reading came too soon after an earlier change to vouch by itself: the
// changes since are the program's own, and each name they touched is checked.
Entry_Change::Entry_Change(std::span<const std::string> Paths) {
  if (Steady_Depth > 0) return;  // nothing is made while the tree is steady
  Forget_Lasting_Statuses();
  for (const std::string& path : Paths) {
    // Named pieces rather than a structured binding, which a lambda below captures.
    std::pair<std::string, std::string> entry = Split_Entry(path);
    std::string& directory = entry.first;
    std::string& name = entry.second;
    if (name.empty()) continue;
    auto same = std::find_if(watched_.begin(), watched_.end(),
                             [&](const Watched& W) { return W.Directory == directory; });
    if (same == watched_.end()) {
      Directory_State before;
      if (!Read_Directory_State(directory, before)) continue;
      const auto known = Listings.find(Directory_Identity{before.Device, before.Inode});
      // A listing of the directory as it is now: it lacks no name that is there, or else
      // the directory would have changed since it was read.
      if (known == Listings.end() || !Same_Time(known->second.State.Modified, before.Modified) ||
          !Same_Time(known->second.State.Changed, before.Changed)) {
        continue;
      }
      same = watched_.insert(watched_.end(),
                             Watched{std::move(directory), {}, static_cast<std::uint64_t>(before.Device),
                                     static_cast<std::uint64_t>(before.Inode)});
    }
    same->Names.push_back(std::move(name));
  }
}

Entry_Change::~Entry_Change() {
  for (Watched& watched : watched_) {
    Directory_State after;
    if (!Read_Directory_State(watched.Directory, after)) continue;
    if (static_cast<std::uint64_t>(after.Device) != watched.Device ||
        static_cast<std::uint64_t>(after.Inode) != watched.Inode) {
      continue;
    }
    const auto known = Listings.find(Directory_Identity{after.Device, after.Inode});
    if (known == Listings.end()) continue;
    Folded_Listing& listing = known->second;
    for (const std::string& name : watched.Names) {
      Record_Entry(listing, name, Entry_Exists(watched.Directory + name));
    }
    listing.State = after;
    listing.State_Vouches = true;
  }
}

namespace {

// The spellings on the disk of directories asked for by another spelling, by the text
// asked (no final separator). A tree below a directory spelt otherwise than its folded
// name is asked about entry by entry by folded paths, each of which would walk up to where
// the spellings meet. They stand as long as the folders kept for the run (see above): only
// a program run, after which they are forgotten, makes, moves or removes directories.
struct Directory_Spelling {};  // the spelling is the second text kept with the asked one
Path_Table<Directory_Spelling> Directory_Spellings;

bool Any_Directory_Spelling = false;  // whether Directory_Spellings holds any

// The lengths of the texts that Directory_Spellings holds, one bit each, below the longest
// path that is respelt. A path below a directory spelt otherwise is looked up level by level
// from its end, and most levels have a length that no text kept has: they are passed
// without a hash of their text.
std::bitset<PATH_MAX> Spelling_Lengths;
// The same lengths, the longest first, while they are few: a path's levels are then found
// from them, each by one look at the path, rather than by a walk up the whole path. Where
// one text alone has a length, that text and its spelling (kept in the table, which never
// replaces one) are kept with it, and a level of that length is told by a comparison with
// it rather than by a hash and a look-up.
struct Spelling_Length {
  std::size_t Length;
  std::size_t Texts;          // how many texts of this length are kept
  std::string Only_Text;      // while Texts is 1: that text
  std::string_view Only_Spelling;
};
constexpr std::size_t Few_Spelling_Lengths = 8;
std::vector<Spelling_Length> Spelling_Length_List;

// The directory whose spelling was found last, and that spelling (kept in the table, which
// never replaces one): the paths asked about one after another are most often below the
// same one, which is then found again without a hash.
std::string Last_Spelt_Directory;
std::string_view Last_Spelling;

// The spelling on the disk of the directory asked for as Directory, when an earlier
// resolution found it spelt otherwise; empty when none did.
std::string_view Known_Spelling(std::string_view Directory) {
  if (!Any_Directory_Spelling || Directory.size() >= Spelling_Lengths.size() ||
      !Spelling_Lengths[Directory.size()]) {
    return {};
  }
  if (!Last_Spelling.empty() && Directory == Last_Spelt_Directory) return Last_Spelling;
  const Directory_Spelling* known = Directory_Spellings.Find(Directory, Text_Hash::Of(Directory));
  if (known == nullptr) return {};
  Last_Spelt_Directory.assign(Directory);
  Last_Spelling = Directory_Spellings.Second_Text_Of(*known);
  return Last_Spelling;
}

void Keep_Spelling(std::string_view Directory, std::string_view Spelling) {
  const std::uint64_t hash = Text_Hash::Of(Directory);
  if (Directory_Spellings.Find(Directory, hash) != nullptr) return;  // kept already
  Directory_Spellings.Keep(Directory, hash, {}, Spelling);
  Any_Directory_Spelling = true;
  if (Directory.size() >= Spelling_Lengths.size()) return;  // never looked for
  const std::size_t length = Directory.size();
  Spelling_Lengths.set(length);
  const auto place = std::lower_bound(
      Spelling_Length_List.begin(), Spelling_Length_List.end(), length,
      [](const Spelling_Length& Kept, std::size_t Length) { return Kept.Length > Length; });
  if (place != Spelling_Length_List.end() && place->Length == length) {
    ++place->Texts;
    return;
  }
  const Directory_Spelling* kept = Directory_Spellings.Find(Directory, hash);
  Spelling_Length_List.insert(place, Spelling_Length{length, 1, std::string(Directory),
                                                     Directory_Spellings.Second_Text_Of(*kept)});
}

void Forget_Spellings() {
  Last_Spelling = {};
  Directory_Spellings.Clear();
  Spelling_Lengths.reset();
  Spelling_Length_List.clear();
  Any_Directory_Spelling = false;
}

// Respell_Below_Known_Directory for Path, without its final separators up to Whole, where
// the lengths of the texts kept are few: the levels that the walk up from Whole would look
// at (Whole itself, then the text before each run of separators, up to Levels of them) are
// those of the lengths kept that end where such a level ends, looked at deepest first.
bool Respell_At_Kept_Lengths(const std::string& Path, std::size_t Whole, int Levels,
                             std::string& Respelt) {
  for (const Spelling_Length& kept : Spelling_Length_List) {
    const std::size_t end = kept.Length;
    if (end > Whole || end == 0) continue;
    if (end < Whole) {
      // A level ends before a run of separators, within Levels runs of the end.
      if (Path[end] != '/' || Path[end - 1] == '/') continue;
      // Fewer characters than twice the runs allowed hold no more runs than that.
      if (Whole - end >= 2 * static_cast<std::size_t>(Levels)) {
        int runs = 0;
        for (std::size_t k = end; k < Whole; ++k) {
          if (Path[k] == '/' && Path[k - 1] != '/') ++runs;
        }
        if (runs > Levels) continue;
      }
    }
    const std::string_view level(Path.data(), end);
    const std::string_view known =
        kept.Texts == 1 ? (level == kept.Only_Text ? kept.Only_Spelling : std::string_view())
                        : Known_Spelling(level);
    if (!known.empty()) {
      Respelt.assign(known).append(Path, end, std::string::npos);
      return true;
    }
  }
  return false;
}

// Path with its nearest directory above that a resolution found spelt otherwise on the
// disk spelt as the disk spells it: a folded path below a directory whose name is not in
// lower case then names its entry at once, as the resolution would find it, an exact
// match first. False, with Respelt untouched, when no such directory is known.
bool Respell_Below_Known_Directory(const std::string& Path, std::string& Respelt) {
  // A path longer than the machine takes is left to fail as it is, and the walk up stops
  // after a few levels: the respelling only spares the look-ups that would find the same.
  constexpr int Levels_Looked_At = 16;
  if (Path.empty() || Path.size() >= PATH_MAX) return false;
  std::size_t whole = Path.size();
  while (whole > 1 && Path[whole - 1] == '/') --whole;
  if (Spelling_Length_List.size() <= Few_Spelling_Lengths) {
    return Respell_At_Kept_Lengths(Path, whole, Levels_Looked_At, Respelt);
  }
  if (const std::string_view known = Known_Spelling(std::string_view(Path).substr(0, whole));
      !known.empty()) {
    Respelt.assign(known).append(Path, whole, std::string::npos);
    return true;
  }
  // Each level's separator is the last one before the level below it.
  int levels = 0;
  for (std::size_t slash = Last_Separator(std::string_view(Path.data(), whole));
       slash != std::string::npos && slash > 0 && levels++ < Levels_Looked_At;
       slash = Last_Separator(std::string_view(Path.data(), slash))) {
    std::size_t end = slash;
    while (end > 0 && Path[end - 1] == '/') --end;
    if (end == 0) return false;
    const std::string_view known = Known_Spelling(std::string_view(Path).substr(0, end));
    if (!known.empty()) {
      Respelt.assign(known).append(Path, end, std::string::npos);
      return true;
    }
    slash = end;
  }
  return false;
}

// Most runs meet no directory spelt otherwise, and every status look-up asks: the answer
// then costs one test where the call is made.
inline bool Respell_Directory(const std::string& Path, std::string& Respelt) {
  return Any_Directory_Spelling && Respell_Below_Known_Directory(Path, Respelt);
}

}  // namespace

namespace Internal {

Resolution Resolve(const std::string& Asked, bool Known_Missing) {
  std::string respelt;
  if (Respell_Directory(Asked, respelt)) Known_Missing = false;
  const std::string& Path = respelt.empty() ? Asked : respelt;
  if (Path.empty()) return {Path, false};
  if (!Known_Missing) {
    struct stat info;
    if (::lstat(Path.c_str(), &info) == 0) return {Path, true};
    // Only a missing component is looked for; a path too long or a loop stays as it is.
    if (errno != ENOENT && errno != ENOTDIR) return {Path, false};
  }
  std::size_t end = Path.size();
  while (end > 0 && Path[end - 1] == '/') --end;
  if (end == 0) return {Path, false};  // the root, which always exists, is caught above
  if (end < Path.size()) {
    Resolution whole = Resolve(Path.substr(0, end));
    whole.Path += Path.substr(end);
    whole.Exists = whole.Exists && Entry_Exists(whole.Path);
    return whole;
  }
  // Path is D, a run of separators S, and the last component.
  std::size_t start = Path.rfind('/');
  start = start == std::string::npos ? 0 : start + 1;
  const std::string name = Path.substr(start);
  const bool dot_name = name == "." || name == "..";
  std::size_t separators = start;
  while (separators > 0 && Path[separators - 1] == '/') --separators;
  // A directory of Path found spelt otherwise before has been respelt above.
  const std::string_view asked(Path.data(), separators);
  if (!dot_name) {
    // Most often D exists as written and only the last component is missing: its
    // directory's entries answer at once, without a walk up the path.
    const std::string written = Path.substr(0, start);
    const Entry_Lookup found = Case_Blind_Entry(written, name, true);
    if (found.Directory_Found) {
      if (!found.Entry) return {Path, false};
      return {written + *found.Entry, true};
    }
  }
  Resolution directory{std::string(), true};  // no S: the current directory
  if (separators > 0) {
    directory = Resolve(std::string(asked));
    if (directory.Exists && directory.Path != asked) Keep_Spelling(asked, directory.Path);
  }
  directory.Path += Path.substr(separators, start - separators);
  if (!directory.Exists) return {directory.Path + name, false};
  if (dot_name) {
    const std::string path = directory.Path + name;
    return {path, Entry_Exists(path)};
  }
  const Entry_Lookup found = Case_Blind_Entry(directory.Path, name, false);
  if (!found.Entry) return {directory.Path + name, false};
  return {directory.Path + *found.Entry, true};
}

}  // namespace Internal

namespace {

// The parts of a directory's state that are read of no other entry (see Entry_Status),
// kept apart for the few directories among the many files whose statuses are kept.
struct Directory_Part {
  dev_t Device;
  ino_t Inode;
  timespec Changed;
};
std::vector<Directory_Part> Kept_Directory_Parts;

// What one status look-up said of a path, kept while the tree is steady, in the room that
// its readers need: the kind and the modification time of an entry found, a regular file's
// length, and the rest of a directory's state among Kept_Directory_Parts. A kept status
// costs a third of the whole status, which a tree of thousands of sources keeps for each.
struct Kept_Status {
  std::int64_t Modified_Seconds = 0;
  std::uint64_t Length_Or_Part = 0;  // a regular file's length; a directory's part's place
  std::int32_t Modified_Nanoseconds = 0;
  std::int16_t Error = 0;  // when not found; the machine's error numbers are below 4096
  Entry_Kind Kind = Entry_Kind::OTHER;
  bool Found : 1 = false;
  bool No_Link : 1 = false;  // found to be no link: its real path is its directory's

  // Status as one look-up found it (Found) or failed with Error; a directory's part is
  // kept with it.
  static Kept_Status Of(const Entry_Status& Status, int Error, bool Found, bool No_Link) {
    Kept_Status kept;
    kept.Error = static_cast<std::int16_t>(Error);
    kept.Found = Found;
    kept.No_Link = No_Link;
    if (!Found) return kept;
    kept.Modified_Seconds = Status.State.Modified.tv_sec;
    kept.Modified_Nanoseconds = static_cast<std::int32_t>(Status.State.Modified.tv_nsec);
    kept.Kind = Status.Kind;
    if (Status.Kind == Entry_Kind::REGULAR) kept.Length_Or_Part = Status.Length;
    if (Status.Kind == Entry_Kind::DIRECTORY) {
      kept.Length_Or_Part = Kept_Directory_Parts.size();
      Kept_Directory_Parts.push_back(
          {Status.State.Device, Status.State.Inode, Status.State.Changed});
    }
    return kept;
  }

  // The status found, as far as its readers read it; that of no entry when none was.
  Entry_Status Status() const {
    Entry_Status status;
    if (!Found) return status;
    status.State.Modified.tv_sec = static_cast<time_t>(Modified_Seconds);
    status.State.Modified.tv_nsec = Modified_Nanoseconds;
    status.Kind = Kind;
    if (Kind == Entry_Kind::REGULAR) status.Length = Length_Or_Part;
    if (Kind == Entry_Kind::DIRECTORY) {
      const Directory_Part& part = Kept_Directory_Parts[Length_Or_Part];
      status.State.Device = part.Device;
      status.State.Inode = part.Inode;
      status.State.Changed = part.Changed;
    }
    return status;
  }
};
// A status for each source of a tree and for the directories and project files it names,
// over a hundred thousand at ten thousand projects: a million bits.
Path_Table<Kept_Status, 20> Steady_Statuses;

// Keeps for Path, whose hash is Hash, while the tree is steady, what one status look-up
// found of it. The status of a directory may give Known_Absent the state it lacked.
void Keep_Status(std::string_view Path, std::uint64_t Hash, const Entry_Status& Status,
                 int Error, bool Found, bool No_Link) {
  Steady_Statuses.Keep(Path, Hash, Kept_Status::Of(Status, Error, Found, No_Link));
  if (Found && Status.Kind == Entry_Kind::DIRECTORY) Last_Unlisted_Directory.clear();
}

void Keep_No_Link_Directory(std::string_view Entry, const struct stat& Info) {
  const std::uint64_t hash = Text_Hash::Of(Entry);
  if (Steady_Statuses.Find(Entry, hash) == nullptr) {
    Keep_Status(Entry, hash, Status_Of(Info), 0, true, true);
  }
}

// After the last steady tree, until the program or a program it runs may change the file
// system, the statuses it found of entries that are no links still say what those entries
// are: nothing has changed them since that the program can know of. A no-op build then
// asks once about each source, where the project check found it and its stamp, and not
// again when the source is named in its dependency file. Only absolute paths answer: the
// current directory may have changed since a relative one was kept.
bool Statuses_Outlive_Tree = false;

// The status kept from the last steady tree of the absolute Path, an entry that is no
// link; null when there is none or it no longer answers.
const Kept_Status* Lasting_Status(const std::string& Path) {
  if (!Statuses_Outlive_Tree || Path.empty() || Path[0] != '/') return nullptr;
  const Kept_Status* kept = Steady_Statuses.Find(Path, Text_Hash::Of(Path));
  return kept != nullptr && kept->Found && kept->No_Link ? kept : nullptr;
}

// The state of Directory (ending in its separator) as known while the tree is steady: read
// for it, or else kept from a status look-up of the same path without the separator, which
// reaches the same directory as a path below it does (its entry as written, else the one
// it matches case-blind). The directory of a project's object files is then known from the
// project's check of it before any file in it is asked about. A state found so is not kept
// among those read: they stand for the directory as written, which a path reached
// case-blind does not name.
bool Known_Directory_State(std::string_view Directory, Directory_State& State) {
  if (const Directory_State* read =
          Steady_Directory_States.Find(Directory, Text_Hash::Of(Directory))) {
    State = *read;
    return true;
  }
  if (Directory.size() < 2) return false;
  const std::string_view entry = Directory.substr(0, Directory.size() - 1);
  const Kept_Status* kept = Steady_Statuses.Find(entry, Text_Hash::Of(entry));
  if (kept == nullptr || !kept->Found || kept->Kind != Entry_Kind::DIRECTORY) return false;
  State = kept->Status().State;
  return true;
}

// Whether Path is known, while the tree is steady, to name no entry: its directory was
// listed during this reading, is still as it was then, and its listing has no entry that
// the last component matches case-blind. A missing object or dependency file beside many
// sources then costs no call at all.
//
// The directory answered from last is kept with its state and listing: the files asked
// about one after another (an object and a dependency file beside each source) are most
// often in one directory. What it holds stays true while the tree is steady, since the
// steady states are never replaced and a listing read again takes the place of the old one.
struct Absent_Memo {
  std::string Directory;  // with its final separator; empty: nothing kept
  Directory_State State;
  const Folded_Listing* Listing = nullptr;
};
Absent_Memo Last_Absent_Directory;

// Path split into its directory (with the final separator) and a last component that
// names an entry of it; false when there is no such component.
bool Split_Listed_Path(std::string_view Path, std::string_view& Directory,
                       std::string_view& Name) {
  const std::size_t slash = Last_Separator(Path);
  if (slash == std::string_view::npos) return false;
  // Cut without the checks of a substring's bounds, which the separator found keeps.
  const std::size_t length = Path.size() - slash - 1;
  const char* name = Path.data() + slash + 1;
  if (length == 0 || (name[0] == '.' && (length == 1 || (length == 2 && name[1] == '.')))) {
    return false;
  }
  Name = std::string_view(name, length);
  Directory = std::string_view(Path.data(), slash + 1);
  return true;
}

// The listing of Directory (with its final separator) read during this reading, when the
// directory is still as it was then; null otherwise.
// Keeps in Last_Absent_Directory the listing of Directory, another directory than the one
// kept there, when it has one; false when it has none.
bool Remember_Steady_Listing(std::string_view Directory) {
  if (Last_Unlisted_Directory == Directory) return false;
  Directory_State state;
  if (!Known_Directory_State(Directory, state)) {
    Last_Unlisted_Directory = Directory;
    return false;
  }
  const auto listing = Listings.find(Directory_Identity{state.Device, state.Inode});
  if (listing == Listings.end()) {
    Last_Unlisted_Directory = Directory;
    return false;
  }
  Absent_Memo& memo = Last_Absent_Directory;
  memo.Directory.assign(Directory);  // in the room of the last one
  memo.State = state;
  memo.Listing = &listing->second;
  return true;
}

// The files of the directory kept are asked about most: their look-up stays in the caller.
inline const Folded_Listing* Current_Steady_Listing(std::string_view Directory) {
  const Absent_Memo& memo = Last_Absent_Directory;
  if ((memo.Directory.empty() || memo.Directory != Directory) &&
      !Remember_Steady_Listing(Directory)) {
    return nullptr;
  }
  return Still_Current(*memo.Listing, memo.State) ? memo.Listing : nullptr;
}

bool Known_Absent(std::string_view Path) {
  std::string_view directory;
  std::string_view name;
  if (!Split_Listed_Path(Path, directory, name)) return false;
  const Folded_Listing* listing = Current_Steady_Listing(directory);
  return listing != nullptr && First_Match(*listing, name) == nullptr;
}

// What the entry that Path names exactly is, while the tree is steady, as the listing of
// its directory read during this reading tells it (DT_REG, DT_DIR, DT_LNK, ...); DT_UNKNOWN
// where no current listing holds the entry or the machine did not tell. A question about
// the kind of an entry alone (a regular file? a directory? no link?) is then answered
// without a look-up of its own.
unsigned char Listed_Type(std::string_view Path) {
  if (Steady_Depth == 0) return DT_UNKNOWN;
  std::string_view directory;
  std::string_view name;
  if (!Split_Listed_Path(Path, directory, name)) return DT_UNKNOWN;
  const Folded_Listing* listing = Current_Steady_Listing(directory);
  if (listing == nullptr || listing->Types.size() != listing->Entries.size()) return DT_UNKNOWN;
  const std::size_t exact = Matches_Read(*listing, name).Exact;
  if (exact == listing->Entries.size() || Is_Gone(*listing, exact)) return DT_UNKNOWN;
  return static_cast<unsigned char>(listing->Types[exact]);
}

// Whether Type is an entry that a status look-up following links would describe as it is.
bool Is_Listed_Non_Link(unsigned char Type) { return Type != DT_UNKNOWN && Type != DT_LNK; }

// The real paths met while the tree is steady, by their text (no trailing separator): those
// of directories, which the paths below them ask for again, and those of the other
// entries, such as a project file that is named again on each of its imports. Most are
// the paths themselves, which then keep no text of their own.
struct Kept_Real_Path {
  bool Same_As_Path = true;  // else the real path is the second text kept with it
};
Path_Table<Kept_Real_Path> Steady_Real_Paths;

void Keep_Real_Path(std::string_view Path, std::uint64_t Hash, std::string_view Real) {
  const bool same = Real == Path;
  Steady_Real_Paths.Keep(Path, Hash, {same}, same ? std::string_view() : Real);
}

// Path with each "D/.." taken out where D is known, while the tree is steady, to be its own
// real path: no component of D is a link, so D's parent is the text before it. The same
// entry reached from several directories ("a/../c/x", "b/../c/x", as each importer names
// an imported project) then has one text, and the statuses and listings kept for it
// answer all of them. What comes from the first ".." that cannot be taken out stays as it
// is. False when nothing was taken out.
// The place of the first "/../" in Path at From or after it: a ".." component with a
// component after it. Found through the dots, which paths hold few of, where a search for
// the separators would stop at every component.
std::size_t Next_Parent_Step(std::string_view Path, std::size_t From) {
  for (std::size_t dots = Path.find("..", From + 1); dots != std::string_view::npos;
       dots = Path.find("..", dots + 1)) {
    if (Path[dots - 1] == '/' && dots + 2 < Path.size() && Path[dots + 2] == '/') return dots - 1;
  }
  return std::string_view::npos;
}

bool Collapse_Known_Parents(const std::string& Path, std::string& Collapsed) {
  if (Path.empty() || Path[0] != '/') return false;
  std::size_t step = Next_Parent_Step(Path, 0);
  if (step == std::string::npos) return false;
  Collapsed.clear();
  Collapsed.reserve(Path.size());  // never longer than Path: built without growing
  // Collapsed and then Path from Copied are the path so far, its known parents taken out.
  // Only a D that is its own real path is taken out, and such a path is tidy: a D with an
  // empty, "." or ".." component in it stops the walk as it stands.
  std::size_t copied = 0;
  bool changed = false;
  for (; step != std::string::npos; step = Next_Parent_Step(Path, copied)) {
    Collapsed.append(Path, copied, step - copied);
    copied = step;
    if (Collapsed.empty()) break;
    const Kept_Real_Path* known = Steady_Real_Paths.Find(Collapsed, Text_Hash::Of(Collapsed));
    if (known == nullptr || !known->Same_As_Path) break;
    Collapsed.resize(Collapsed.rfind('/'));
    copied = step + 3;  // the separator after the ".."
    changed = true;
  }
  if (!changed) return false;
  // What follows, from the ".." that stopped the walk or from the last one taken out, stays
  // as written, a final separator with it.
  Collapsed.append(Path, copied, std::string::npos);
  return true;
}

bool Stat_Path(const std::string& Asked, Entry_Status& Status) {
  // Built in room kept from call to call: below a directory spelt otherwise every path
  // asked about is respelt. Nothing that a status look-up calls looks up a status itself.
  static std::string respelt;
  const std::string& Written = Respell_Directory(Asked, respelt) ? respelt : Asked;
  // A path that a listing shows absent has no kept status that says otherwise, both
  // standing for the same steady tree; a listing answers by the directory that the text
  // names, whatever its spelling. Asking the listing first leaves one look-up by the path's
  // text (a long one to hash), whose hash serves the keeping below as well, and most
  // missing objects and dependency files need no taking out of known parents either.
  if (Steady_Depth > 0 && Known_Absent(Written)) {
    errno = ENOENT;
    return false;
  }
  std::string collapsed;
  const bool is_collapsed = Steady_Depth > 0 && Collapse_Known_Parents(Written, collapsed);
  const std::string& Path = is_collapsed ? collapsed : Written;
  struct stat info;
  if (Steady_Depth == 0) {
    if (const Kept_Status* lasting = Lasting_Status(Path)) {
      Status = lasting->Status();
      return true;
    }
    if (Status_Call(Path, info, 0) != 0) {
      if (errno != ENOENT && errno != ENOTDIR) return false;
      const int error = errno;
      const Resolution disk = Resolve(Path, true);
      if (!disk.Exists || disk.Path == Path || ::stat(disk.Path.c_str(), &info) != 0) {
        errno = error;
        return false;
      }
    }
    Status = Status_Of(info);
    return true;
  }
  if (is_collapsed && Known_Absent(Path)) {
    errno = ENOENT;
    return false;
  }
  const std::uint64_t hash = Text_Hash::Of(Path);
  if (const Kept_Status* kept = Steady_Statuses.Find(Path, hash)) {
    Status = kept->Status();
    errno = kept->Error;
    return kept->Found;
  }
  // The status found is kept below in the slot that the look-up above may not have read:
  // brought in now, the call of the machine covers its wait.
  Steady_Statuses.Prefetch(hash);
  // While the tree is steady the entry itself is looked at first: one that is no link has
  // the status that following links gives, and the resolution of links later needs no
  // look of its own at it. A link is followed; a missing entry is looked for case-blind.
  bool found = false;
  bool no_link = false;
  if (Status_Call(Path, info, AT_SYMLINK_NOFOLLOW) == 0) {
    no_link = !S_ISLNK(info.st_mode);
    found = no_link || On_Disk(Path, [&info](const char* P) { return ::stat(P, &info); }) == 0;
  } else if (errno == ENOENT || errno == ENOTDIR) {
    const int error = errno;
    const Resolution disk = Resolve(Path, true);
    if (disk.Exists && disk.Path != Path) {
      found = ::stat(disk.Path.c_str(), &info) == 0;
    } else {
      errno = error;
    }
  }
  const int error = found ? 0 : errno;
  if (found) Status = Status_Of(info);
  Keep_Status(Path, hash, Status, error, found, no_link);
  errno = error;
  return found;
}

// The machine's real path of Absolute when every component of it exists as written, with
// what follows the last component kept; none otherwise. One call of the machine then does
// what the walk below does component by component, and gives the same answer: every
// prefix exists as written, so each is its own spelling on the disk.
std::optional<std::string> Machine_Real_Path(const std::string& Path) {
  char* real = ::realpath(Path.c_str(), nullptr);
  if (real == nullptr) return std::nullopt;
  std::string result(real);
  std::free(real);
  return result;
}


// The real path of Path (absolute, no trailing separator) outside a steady tree: where its
// last component is an entry other than a link, its folder's kept real path and that
// component, the status of the entry kept for the look-up of its stamp that follows.
std::optional<std::string> Run_Real_Path(std::string_view Path) {
  const std::string path(Path);
  const auto [folder, leaf] = Folder_And_Leaf(path);
  if (leaf.empty()) return Machine_Real_Path(path);
  Entry_Status status;
  if (const Kept_Status* lasting = Lasting_Status(path)) {
    status = lasting->Status();
  } else {
    struct stat info;
    if (Status_Call(path, info, AT_SYMLINK_NOFOLLOW) != 0) {
      // A missing entry has no real path, as the machine would answer too.
      if (errno == ENOENT || errno == ENOTDIR) return std::nullopt;
      return Machine_Real_Path(path);
    }
    if (S_ISLNK(info.st_mode)) return Machine_Real_Path(path);
    status = Status_Of(info);
  }
  const std::string* folder_real = Folder_Real_Path(folder);
  if (folder_real == nullptr) return Machine_Real_Path(path);
  std::string real;
  real.reserve(folder_real->size() + 1 + leaf.size());
  real += *folder_real;
  if (real != "/") real += '/';
  real += leaf;
  Last_Leaf.Valid = true;
  Last_Leaf.Path = real;
  Last_Leaf.Status = status;
  return real;
}

// Whether Path, whose hash is Hash, names an entry that is no link, while the tree is
// steady: known from a status look-up of it, or looked at now. An entry that is no link has
// the status that a look-up following links would give, so it answers the later look-ups
// of the same path.
bool Is_No_Link(std::string_view Path, std::uint64_t Hash) {
  const Kept_Status* kept = Steady_Statuses.Find(Path, Hash);
  if (kept != nullptr && kept->No_Link) return true;
  if (Is_Listed_Non_Link(Listed_Type(Path))) return true;
  struct stat info;
  if (Status_Call(std::string(Path), info, AT_SYMLINK_NOFOLLOW) != 0 || S_ISLNK(info.st_mode)) {
    return false;
  }
  Keep_Status(Path, Hash, Status_Of(info), 0, true, true);
  return true;
}

// Appends the real path of Path (absolute, no trailing separator) to Real while the tree is
// steady; false, with Real as it was, when there is none. Known_No_Link says that Path was
// just found to be no link, so that it need not be looked at again. The real path is always
// tidy: a kept one, the machine's, or a tidy one with a plain component after it. That of a path whose last
// component is an entry other than a link is its directory's real path and that component;
// the directory's comes from the kept ones, and each real path found is kept. The real
// path is built where the caller wants it, the directory's and the component after it in
// one piece, and the path's own text is made only where the machine is asked.
bool Append_Real_Path(std::string_view Path, std::string& Real, bool Known_No_Link = false) {
  const std::uint64_t hash = Text_Hash::Of(Path);
  if (const Kept_Real_Path* known = Steady_Real_Paths.Find(Path, hash)) {
    Real += known->Same_As_Path ? Path : Steady_Real_Paths.Second_Text_Of(*known);
    return true;
  }
  const std::size_t slash = Path.rfind('/');
  const std::string_view name =
      slash == std::string_view::npos ? std::string_view() : Path.substr(slash + 1);
  std::size_t parent_end = slash == std::string_view::npos ? 0 : slash;
  while (parent_end > 1 && Path[parent_end - 1] == '/') --parent_end;
  if (parent_end > 1 && !name.empty() && name != "." && name != ".." &&
      (Known_No_Link || Is_No_Link(Path, hash))) {
    const std::size_t start = Real.size();
    if (Append_Real_Path(Path.substr(0, parent_end), Real)) {
      if (Real.size() - start != 1 || Real[start] != '/') Real += '/';
      Real += name;
      Keep_Real_Path(Path, hash, std::string_view(Real).substr(start));
      return true;
    }
    Real.resize(start);
  }
  const std::optional<std::string> result = Machine_Real_Path(std::string(Path));
  if (!result) return false;
  Keep_Real_Path(Path, hash, *result);
  Real += *result;
  return true;
}

// The real path of Path (absolute, no trailing separator).
std::optional<std::string> Real_Path(std::string_view Path) {
  if (Steady_Depth == 0) return Run_Real_Path(Path);
  std::string real;
  real.reserve(Path.size());  // most often the path itself
  if (!Append_Real_Path(Path, real)) return std::nullopt;
  return real;
}

std::optional<std::string> Real_Path_Of_Whole(const std::string& Absolute) {
  std::size_t end = Absolute.size();
  while (end > 1 && Absolute[end - 1] == '/') --end;
  // Most paths end without a separator: they are looked up, and their real paths handed
  // back, without a copy.
  if (end == Absolute.size()) return Real_Path(Absolute);
  std::optional<std::string> real = Real_Path(std::string_view(Absolute).substr(0, end));
  if (!real) return std::nullopt;
  return *real + Absolute.substr(end);
}

// The last time split. The files of one tree are mostly written within the same second,
// and the split through the time zone's rules costs more than the status call that gave
// the time; a second once split splits alike all run.
struct Split_Time {
  bool Valid = false;
  time_t Seconds = 0;
  Calendar_Time Time{};
};
constexpr std::size_t Splits_Kept = 4;  // a tree's sources, objects and the like
std::array<Split_Time, Splits_Kept> Last_Splits;
std::size_t Next_Split_Place = 0;

// Absolute, which as a whole has no real path, with the longest leading run of its
// components that exists replaced by the machine's real path of it; Absolute itself when
// even that real path cannot be had.
std::string Existing_Part_Resolved(const std::string& Absolute) {
  std::size_t existing = 1;  // the root always exists
  std::size_t start = 1;
  while (start < Absolute.size()) {
    std::size_t stop = Absolute.find('/', start);
    if (stop == std::string::npos) stop = Absolute.size();
    if (stop > start) {
      Entry_Status status;
      if (!Stat_Path(Absolute.substr(0, stop), status)) break;
      existing = stop;
    }
    start = stop + 1;
  }
  char* real = ::realpath(Spelling_On_Disk(Absolute.substr(0, existing)).c_str(), nullptr);
  if (real == nullptr) return Absolute;
  std::string result(real);
  std::free(real);
  return result + Absolute.substr(existing);
}

}  // namespace

namespace Internal {

bool Resolve_Links(std::string& Absolute, bool Known_No_Link) {
  // Below a directory found spelt otherwise (so not there as asked), the entry spelt as the
  // disk spells that directory is most often there as written.
  std::string respelt;
  if (Respell_Directory(Absolute, respelt)) {
    if (std::optional<std::string> whole = Real_Path_Of_Whole(respelt)) {
      Absolute = std::move(*whole);
      return false;
    }
  }
  if (Steady_Depth > 0) {
    // The real path of the whole, as Real_Path_Of_Whole finds it, built in a buffer kept
    // from call to call and put in the place of what it stands for: most often it is that
    // text itself, and the path takes it without an allocation.
    static std::string real;
    real.clear();
    std::size_t end = Absolute.size();
    while (end > 1 && Absolute[end - 1] == '/') --end;
    const bool whole = end == Absolute.size();
    if (Append_Real_Path(std::string_view(Absolute).substr(0, end), real,
                         Known_No_Link && whole)) {
      // Most often the real path is the text itself, which then stays as it is.
      if (real.size() != end || std::string_view(Absolute).substr(0, end) != real) {
        Absolute.replace(0, end, real);
      }
      return whole;
    }
  } else if (std::optional<std::string> whole = Real_Path_Of_Whole(Absolute)) {
    Absolute = std::move(*whole);
    return false;
  }
  Absolute = Existing_Part_Resolved(Absolute);
  return false;
}

bool Local_Time_Of(const Entry_Status& Status, Calendar_Time& Time) {
  const time_t seconds = Status.State.Modified.tv_sec;
  for (const Split_Time& kept : Last_Splits) {
    if (kept.Valid && kept.Seconds == seconds) {
      Time = kept.Time;
      return true;
    }
  }
  struct tm local;
  if (::localtime_r(&seconds, &local) == nullptr) return false;
  Time = {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
  Last_Splits[Next_Split_Place] = {true, seconds, Time};
  Next_Split_Place = (Next_Split_Place + 1) % Splits_Kept;
  return true;
}

}  // namespace Internal

namespace {

// Path with its known parents taken out while the tree is steady (Collapse_Known_Parents),
// built in Buffer when anything is taken out.
const std::string& Collapsed_While_Steady(const std::string& Path, std::string& Buffer) {
  return Steady_Depth > 0 && Collapse_Known_Parents(Path, Buffer) ? Buffer : Path;
}

// Whether Path, its known parents taken out, names a regular file.
bool Is_Regular_Collapsed_File(const std::string& Path) {
  const unsigned char listed = Listed_Type(Path);
  if (Is_Listed_Non_Link(listed)) return listed == DT_REG;
  Entry_Status status;
  return Stat_Path(Path, status) && status.Kind == Entry_Kind::REGULAR;
}

}  // namespace

bool Is_Regular_File(const std::string& Path) {
  // A project file is most often named through its importer's directory ("a/../b/b.vok"),
  // whose listing does not show it. With the known parents taken out, as the status look-up
  // takes them out, the listing of the file's own directory answers, read by then for the
  // name tried before it, and the file needs no look of its own. The text is built in a
  // buffer kept from call to call: every candidate of the search comes through here.
  static std::string collapsed;
  return Is_Regular_Collapsed_File(Collapsed_While_Steady(Path, collapsed));
}

bool Is_Regular_File_Likely_Missing(const std::string& Path) {
  static std::string collapsed;
  const std::string& path = Collapsed_While_Steady(Path, collapsed);
  std::string_view directory;
  std::string_view name;
  if (Steady_Depth > 0 && Split_Listed_Path(path, directory, name)) {
    const Folded_Listing* listing = Current_Steady_Listing(directory);
    if (listing == nullptr) {
      // Only the listing that this reads is wanted; the answer comes from it below. The
      // name is taken as missing as written, which at worst costs the look at it that a
      // failed status call would have saved.
      Case_Blind_Entry(std::string(directory), std::string(name), true);
      listing = Current_Steady_Listing(directory);
    }
    // What the status look-up would find first, without its splitting of the path again.
    if (listing != nullptr && First_Match(*listing, name) == nullptr) return false;
  }
  return Is_Regular_Collapsed_File(path);
}

bool Is_Directory(const std::string& Path) {
  const unsigned char listed = Listed_Type(Path);
  if (Is_Listed_Non_Link(listed)) return listed == DT_DIR;
  Entry_Status status;
  return Stat_Path(Path, status) && status.Kind == Entry_Kind::DIRECTORY;
}

std::optional<Directory_Forms> Forms_Of_Directory(const std::string& Path) {
  const unsigned char listed = Listed_Type(Path);
  const bool no_link = Is_Listed_Non_Link(listed);
  if (no_link ? listed != DT_DIR : !Is_Directory(Path)) return std::nullopt;
  Directory_Forms forms;
  forms.Display = Normalize_Pathname(Path, {}, false, false);
  // Where the normal form is the path as written, the listing that told it a directory
  // told it no link as well.
  forms.Canonical = Normal_Form(forms.Display, {}, true, true, nullptr,
                                no_link && forms.Display == Path);
  return forms;
}

bool Can_Search_Directory(const std::string& Path) {
  return Is_Directory(Path) &&
         On_Disk(Path, [](const char* P) { return ::access(P, X_OK); }) == 0;
}

bool Modification_Time(const std::string& Path, Calendar_Time& Time) {
  Entry_Status status;
  return Stat_Path(Path, status) && Local_Time_Of(status, Time);
}

bool Regular_File_Time(const std::string& Path, Calendar_Time& Time) {
  Entry_Status status;
  return Stat_Path(Path, status) && status.Kind == Entry_Kind::REGULAR &&
         Local_Time_Of(status, Time);
}

namespace {

// Forgets what was kept while the tree was steady, but for the statuses, which outlive the
// tree; the listings, which are checked against their directory's state before they
// answer, stay.
void End_Steady_Tree() {
  Steady_Real_Paths.Clear();
  Steady_Directory_States.Clear();
  Last_Splits = {};
  Next_Split_Place = 0;
  Last_Absent_Directory = {};
  Last_Unlisted_Directory.clear();
  Statuses_Outlive_Tree = true;
}

}  // namespace

namespace Internal {

void Forget_Lasting_Statuses() {
  if (!Statuses_Outlive_Tree) return;
  Statuses_Outlive_Tree = false;
  Steady_Statuses.Clear();
  std::vector<Directory_Part>().swap(Kept_Directory_Parts);
}

std::optional<std::uint64_t> Lasting_Regular_Length(const std::string& Path) {
  if (!Statuses_Outlive_Tree || Path.empty()) return std::nullopt;
  const Kept_Status* kept = nullptr;
  if (Path[0] == '/') {
    kept = Lasting_Status(Path);
  } else if (!Kept_Current_Directory.empty()) {
    // A name in the current directory, as a dependency file is opened in its object
    // directory, is known by the absolute path that the project check asked about.
    static std::string absolute;
    absolute.assign(Kept_Current_Directory);
    if (absolute != "/") absolute += '/';
    absolute += Path;
    kept = Lasting_Status(absolute);
  }
  if (kept == nullptr || kept->Kind != Entry_Kind::REGULAR) return std::nullopt;
  return kept->Length_Or_Part;
}

}  // namespace Internal

void Forget_Directory_Answers() {
  Forget_Lasting_Statuses();
  Forget_Spellings();
  for (const std::uint32_t place : Held) ::close(Folders[place].Descriptor);
  Held.clear();
  Next_To_Let_Go = 0;
  Folders.clear();
  Folder_Index.Clear();
  Recent_Folders = {};
  Older_Recent_Folder = 0;
  Last_Leaf.Valid = false;
}

void Initialize() {
  Forget_Directory_Answers();
  Listings.clear();
  Kept_Current_Directory.clear();
  End_Steady_Tree();
  Forget_Lasting_Statuses();
}

// A new steady tree starts from what it finds itself: the statuses of the last one may
// have been kept by paths relative to another current directory.
Steady_Tree::Steady_Tree() {
  if (Steady_Depth++ == 0) Forget_Lasting_Statuses();
}

Steady_Tree::~Steady_Tree() {
  if (--Steady_Depth == 0) End_Steady_Tree();
}

std::string Spelling_On_Disk(const std::string& Path) { return Resolve(Path).Path; }

}  // namespace Host
