#include "driver/makevok.hpp"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "core/console_out.hpp"
#include "core/host.hpp"
#include "core/namet.hpp"
#include "core/open_table.hpp"
#include "core/options.hpp"
#include "core/osint.hpp"
#include "core/text_hash.hpp"
#include "core/types.hpp"
#include "project/processor/prj-util.hpp"

namespace Makevok {

namespace {

using Namet::Name_Ref;
using Types::File_Stamp;

// What the test has learnt about file names during the run. A header that thousands of
// dependency files name is normalised and looked at once; the driver forgets it all after
// every tool run, so a file that a tool writes is seen afresh.
// A name as met, with its normal form and, once looked up, that form's stamp among Stamps,
// so that the name met again finds both at one look-up.
struct Known_Name {
  Name_Ref Form;
  const File_Stamp* Stamp = nullptr;
};

// The key of a name as met: an absolute name is its own key, looked up by its text as it
// stands in the line; a relative one is keyed by a NUL, the current directory, a NUL and
// the name. An absolute name never begins with a NUL, so no two names share a key.
constexpr char Relative_Key_Mark = '\0';

// A slot of the table of names met: the key's hash bits, where its text lies among the key
// texts, and what is known of the name.
struct Form_Slot {
  std::uint64_t Bits = 0;
  std::size_t Key_At = 0;
  std::size_t Key_Length = 0;
  bool Taken = false;
  Known_Name Known{};
};

struct Form_Slot_Traits {
  static bool Is_Free(const Form_Slot& Slot) { return !Slot.Taken; }
  static bool Is_Live(const Form_Slot&) { return true; }
  static std::uint64_t Bits_Of(const Form_Slot& Slot) { return Slot.Bits; }
};

// Room for the names of a small tree before the table first grows.
constexpr std::size_t Fewest_Form_Slots = 1024;

struct Dependency_Cache {
  // Normal form (links resolved, case folded) of each name as met, by its key. The keys'
  // texts lie one after the other in Key_Texts, so that entering a name costs no
  // allocation of its own and looking one up builds nothing.
  Open_Table::Table<Form_Slot, Form_Slot_Traits> Normal_Forms{Fewest_Form_Slots};
  std::string Key_Texts;
  std::unordered_map<Name_Ref, File_Stamp> Stamps;  // its entries stay where they are
  // A name whose form is not remembered, answered for the one check that asked.
  Known_Name Unkept;
  // The key of the relative name looked up last, made in this one buffer.
  std::string Relative_Key;
};

Dependency_Cache Cache;

// The key under which Name, met while Directory is the current directory, is kept.
std::string_view Key_Of(std::string_view Name, const std::string& Directory) {
  if (Host::Is_Absolute_Path(Name)) return Name;
  std::string& key = Cache.Relative_Key;
  key.assign(1, Relative_Key_Mark);
  key += Directory;
  key += Relative_Key_Mark;
  key += Name;
  return key;
}

// The normal form of Name, as the platform normalises a name of a dependency file: made
// absolute below Directory (the current directory), links resolved, case folded. Null for
// a name holding a NUL, which the platform would take cut there, for another file's name.
// No such name is ever kept, and no key of another name equals its key, so a name found
// among those kept holds none.
Known_Name* Normal_Form(std::string_view Name, const std::string& Directory) {
  const std::string_view key = Key_Of(Name, Directory);
  const std::uint64_t bits = Text_Hash::Of(key);
  const auto holds_key = [bits, key](const Form_Slot& Slot) {
    return Slot.Bits == bits && Slot.Key_Length == key.size() &&
           std::memcmp(Cache.Key_Texts.data() + Slot.Key_At, key.data(), key.size()) == 0;
  };
  if (Form_Slot* known = Cache.Normal_Forms.Find(bits, holds_key)) return &known->Known;
  if (Name.find('\0') != std::string_view::npos) return nullptr;
  // Finding the form most often looks at the file it names, which then tells its stamp
  // too, read from the file system at this test like any other.
  Host::Entry_Time learnt;
  const Name_Ref form =
      Namet::Intern(Host::Normalize_Pathname(Name, Directory, true, true, &learnt));
  if (learnt.Known) {
    Cache.Stamps.try_emplace(
        form, learnt.Regular ? Osint::Stamp_Of_Time(learnt.Time) : Types::Blank_Stamp);
  }
  // Without a current directory the form is not known, so it is not remembered either.
  if (Directory.empty()) {
    Cache.Unkept = Known_Name{form};
    return &Cache.Unkept;
  }
  Form_Slot& slot = Cache.Normal_Forms.Slot_For(bits, holds_key);
  slot = Form_Slot{bits, Cache.Key_Texts.size(), key.size(), true, Known_Name{form}};
  Cache.Key_Texts += key;
  Cache.Normal_Forms.Filled(slot);  // which may move every slot
  return &Cache.Normal_Forms.Find(bits, holds_key)->Known;
}

const File_Stamp& Stamp_Of(Name_Ref Name) {
  const auto known = Cache.Stamps.find(Name);
  if (known != Cache.Stamps.end()) return known->second;
  return Cache.Stamps.emplace(Name, Osint::Stamp_Of_File_Name(Name)).first->second;
}

// The source being judged, in the forms that the reading of its dependency file uses.
struct Judged_Source {
  const Prj::Foreign_Source& Source;
  std::string Directory;  // the current directory, relative names are taken from it
  Name_Ref Own_Form;      // the source's path in the normal form of the listed names
};

// The stamp's characters from Offset on, eight of them, as one number that orders as they
// do as unsigned bytes: the first character is the most significant.
std::uint64_t Ordered_Word(const File_Stamp& Stamp, std::size_t Offset) {
  std::uint64_t word;
  std::memcpy(&word, Stamp.data() + Offset, sizeof word);
  if constexpr (std::endian::native == std::endian::little) word = __builtin_bswap64(word);
  return word;
}

// True when A's text orders after B's, as unsigned bytes like the stamps' own order. Two
// words of eight characters (the second overlapping the first) compare the fourteen
// characters of two stamps in a few instructions, where the library's comparison is a
// call: every name of every dependency file is compared so.
bool Orders_After(const File_Stamp& A, const File_Stamp& B) {
  static_assert(std::tuple_size_v<File_Stamp> > 8 && std::tuple_size_v<File_Stamp> <= 16);
  constexpr std::size_t Second = std::tuple_size_v<File_Stamp> - 8;
  const std::uint64_t a = Ordered_Word(A, 0);
  const std::uint64_t b = Ordered_Word(B, 0);
  if (a != b) return a > b;
  return Ordered_Word(A, Second) > Ordered_Word(B, Second);
}

// Types::Stamp_Later and Types::Stamp_Earlier, answered first by the texts' order: a stamp
// is later than another only when its text orders after the other's. Most stamps compared
// here are in order (a source and its headers older than the object), and the texts
// answer them without the comparison of their times of day.
bool Later(const File_Stamp& A, const File_Stamp& B) {
  return Orders_After(A, B) && Types::Stamp_Later(A, B);
}
bool Earlier(const File_Stamp& A, const File_Stamp& B) {
  return Orders_After(B, A) && Types::Stamp_Earlier(A, B);
}

// Checks one listed name: it must exist and not be later than the object. Found is set
// when it is the source itself.
bool Name_Passes(std::string_view Name, const Judged_Source& Judged, bool& Found) {
  Known_Name* const found = Normal_Form(Name, Judged.Directory);
  if (found == nullptr) {
    Write_Reason("source ", Name, " does not exist");
    return false;
  }
  Known_Name& known = *found;
  const Name_Ref form = known.Form;
  if (form == Judged.Own_Form) Found = true;
  if (known.Stamp == nullptr) known.Stamp = &Stamp_Of(form);
  const File_Stamp stamp = *known.Stamp;
  if (stamp == Types::Blank_Stamp) {
    Write_Reason("source ", Namet::Text_Of(form), " does not exist");
    return false;
  }
  if (Later(stamp, Judged.Source.Object_Stamp)) {
    Write_Reason("source ", Namet::Text_Of(form), " has time stamp later than object file");
    return false;
  }
  return true;
}

// The source's path is put in the same normal form as the listed names, links resolved,
// so that a source reached through a link is found among them. Made once the first name
// is read, since a rule line that is wrong needs none of it. A path that the platform
// cannot take has no form, and no listed name is then the source.
Judged_Source Judged(const Prj::Foreign_Source& Source) {
  std::string directory = Host::Current_Directory();
  const Known_Name* const own = Normal_Form(Namet::Text_Of(Source.Path), directory);
  const Name_Ref own_form = own != nullptr ? own->Form : Namet::Null_Name_Ref;
  return Judged_Source{Source, std::move(directory), own_form};
}

// Reads the rule of Source's open dependency file, named Dep_Name, and judges its names;
// true (after the reason) when the source must be compiled.
bool Rule_Asks_For_Compile(Open_Dependency_File& File, const Prj::Foreign_Source& Source,
                           std::string_view Dep_Name) {
  Dependency_Rule_Reader reader(File, Namet::Text_Of(Source.Object_Name));
  std::optional<Judged_Source> judged;
  const Rule_Verdict verdict = Judge_Dependency_Rule(reader, [&](std::string_view Name) {
    Name_Check check;
    if (!judged.has_value()) judged.emplace(Judged(Source));
    check.Passes = Name_Passes(Name, *judged, check.Is_Source);
    return check;
  });
  switch (verdict) {
    case Rule_Verdict::UP_TO_DATE:
      Write_Reason("up to date");
      return false;
    case Rule_Verdict::EMPTY:
      Write_Reason("dependency file ", Dep_Name, " is empty");
      return true;
    case Rule_Verdict::WRONG_FORMAT:
      Write_Reason("dependency file ", Dep_Name, " has wrong format");
      return true;
    case Rule_Verdict::NAME_FAILED:  // its reason is written
      return true;
    case Rule_Verdict::SOURCE_NOT_LISTED:
      Write_Reason("source ", Namet::Text_Of(Source.Path), " is not in the dependencies");
      return true;
  }
  return true;
}

// The rules that the recorded stamps decide alone; true when one of them asks for a
// compile.
bool Stamps_Ask_For_Compile(const Prj::Foreign_Source& Source) {
  if (Source.Object_Stamp == Types::Blank_Stamp) {
    Write_Reason("object file ", Namet::Text_Of(Source.Object_Name), " does not exist");
    return true;
  }
  if (Earlier(Source.Object_Stamp, Source.Source_Stamp)) {
    Write_Reason("object file ", Namet::Text_Of(Source.Object_Name),
                 " has time stamp earlier than source");
    return true;
  }
  if (Source.Dep_Stamp == Types::Blank_Stamp) {
    Write_Reason("dependency file ", Namet::Text_Of(Source.Dep_Name), " does not exist");
    return true;
  }
  if (Earlier(Source.Dep_Stamp, Source.Source_Stamp)) {
    Write_Reason("dependency file ", Namet::Text_Of(Source.Dep_Name),
                 " has time stamp earlier than source");
    return true;
  }
  return false;
}

}  // namespace

bool Source_Needs_Compiling(const Prj::Foreign_Source& Source) {
  if (Options::Verbose_Flag) {
    Console_Out::Put_Text("   Checking ");
    Console_Out::Put_Text(Namet::Text_Of(Source.File));
    Console_Out::Put_Text(" ... ");
    Console_Out::End_Line();
  }
  if (Stamps_Ask_For_Compile(Source)) return true;

  const std::string dep_name = Namet::Text_Of(Source.Dep_Name);
  Open_Dependency_File file(dep_name);
  if (!file.Is_Open()) {
    Write_Reason("could not open dependency file ", dep_name);
    return true;
  }
  return Rule_Asks_For_Compile(file, Source, dep_name);
}

void Reset_Dependency_Cache() { Cache = Dependency_Cache(); }

void Write_Reason(std::string_view A, std::string_view B, std::string_view C) {
  if (!Options::Verbose_Flag) return;
  Console_Out::Put_Text(Reason_Prefix);
  Console_Out::Put_Text(A);
  Console_Out::Put_Text(B);
  Console_Out::Put_Text(C);
  Console_Out::End_Line();
}

}  // namespace Makevok
