// Fuzz target of the mapping-file reader and writer: the input is a mapping file, read into
// freshly started units. A mapping file is taken whole or not at all, so a small model of
// the format, kept apart from the reader, predicts either every entry (each unit, file and
// path, and the lookups from unit to file and from file to entry and path) with nothing
// written, or an empty mapping with the exact warning lines. Then one new entry is added
// and written back to the file, and the file is read again: it must now hold the entries
// it held before, if it was taken, and the new one after them. Any difference stops the
// target. ZIZERAV_FUZZ_ECHO=1 shows what the reader wrote.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/console_out.hpp"
#include "core/fmap.hpp"
#include "core/namet.hpp"
#include "driver/start_up.hpp"
#include "fuzz_start.hpp"

namespace {

// Short enough that no warning line reaches the console's line length.
constexpr std::size_t Max_Input = 4096;
constexpr char End_Of_File = 26;

std::filesystem::path Scratch;
std::string Written;
void Keep_Output(std::string_view Text) { Written += Text; }

[[noreturn]] void Fault(const std::string& What) {
  std::fprintf(stderr, "mapping_fuzz: %s\n", What.c_str());
  std::abort();
}

void Expect(bool Condition, const std::string& What) {
  if (!Condition) Fault(What);
}

struct Entry {
  std::string Unit, File, Path;
};

// ---- The model ----------------------------------------------------------------------------

std::string Quoted(std::string_view Text) { return '"' + std::string(Text) + '"'; }

std::string Folded(std::string_view Text) {
  std::string folded(Text);
  for (char& c : folded) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return folded;
}

struct Expected {
  bool Taken = true;
  std::vector<Entry> Entries;  // when taken
  std::string Output;          // the warning lines, when not
};

Expected Model(std::string_view Text, const std::string& Name) {
  std::vector<std::string> lines;
  std::string line;
  for (const char c : Text) {
    if (c == '\r' || c == '\n' || c == End_Of_File) {
      if (!line.empty()) lines.push_back(line);
      line.clear();
    } else {
      line += c;
    }
  }
  if (!line.empty()) lines.push_back(line);

  Expected e;
  const auto reject = [&e, &Name](const std::string& Warning) {
    e.Taken = false;
    e.Entries.clear();
    e.Output = Warning + "mapping file " + Quoted(Name) + " is not taken into account\n";
    return e;
  };
  for (std::size_t i = 0; i < lines.size(); i += 3) {
    const std::string& unit = lines[i];
    if (unit.size() < 3 || !(unit.ends_with("%s") || unit.ends_with("%b"))) {
      return reject("warning: mapping file " + Quoted(Name) + " is incorrectly formatted\n");
    }
    if (i + 2 >= lines.size()) {
      return reject("warning: mapping file " + Quoted(Name) + " is truncated\n");
    }
    const Entry entry{unit, Folded(lines[i + 1]), lines[i + 2]};
    // A unit named before is reported before a file named before.
    const std::string head = "warning: duplicate entry ";
    const std::string tail = " in mapping file " + Quoted(Name) + "\n";
    for (const Entry& known : e.Entries) {
      if (known.Unit == entry.Unit) {
        return reject(head + Quoted(entry.Unit) + tail + known.Unit + "\n" + known.File + "\n");
      }
    }
    for (const Entry& known : e.Entries) {
      if (known.File == entry.File) {
        return reject(head + Quoted(entry.File) + tail + known.Unit + "\n" + known.Path + "\n");
      }
    }
    e.Entries.push_back(entry);
  }
  return e;
}

// ---- The comparison -----------------------------------------------------------------------

Namet::Name_Ref Name_Of(const std::string& Text) { return Namet::Intern(Text); }

void Check_Mapping(const std::vector<Entry>& Entries, const char* When) {
  const std::string when = std::string(" (") + When + ")";
  const std::int32_t last = static_cast<std::int32_t>(Entries.size()) - 1;
  Expect(Fmap::File_Mapping.Last_Index() == last && Fmap::Path_Mapping.Last_Index() == last,
         "entries: " + std::to_string(Fmap::File_Mapping.Last_Index() + 1) + " for " +
             std::to_string(Entries.size()) + when);
  Expect(Fmap::Last_In_Table() == (Entries.empty() ? Fmap::No_Entry : last),
         "last entry of the file" + when);
  for (std::int32_t i = 0; i <= last; ++i) {
    const Entry& entry = Entries[static_cast<std::size_t>(i)];
    const Fmap::Unit_File_Pair pair = Fmap::File_Mapping[i];
    const Fmap::File_Path_Pair path = Fmap::Path_Mapping[i];
    Expect(Namet::Text_Of(pair.Unit) == entry.Unit && Namet::Text_Of(path.Unit) == entry.Unit,
           "unit of entry " + std::to_string(i) + when);
    Expect(Namet::Text_Of(pair.File) == entry.File, "file of entry " + std::to_string(i) + when);
    Expect(Namet::Text_Of(path.Path) == entry.Path, "path of entry " + std::to_string(i) + when);
    Expect(Fmap::Mapped_File_Of_Unit(Name_Of(entry.Unit)) == pair.File, "unit lookup" + when);
    Expect(Fmap::Entry_Of_File(Name_Of(entry.File)) == i, "file lookup" + when);
    Expect(Fmap::Mapped_Path_Of_File(Name_Of(entry.File)) == path.Path, "path lookup" + when);
  }
}

// An entry whose unit and file no entry of Entries has.
Entry New_Entry(const std::vector<Entry>& Entries) {
  std::set<std::string> units, files;
  for (const Entry& e : Entries) {
    units.insert(e.Unit);
    files.insert(e.File);
  }
  for (int n = 0;; ++n) {
    const std::string stem = "extra" + std::to_string(n);
    if (units.count(stem + "%b") == 0 && files.count(stem + ".adb") == 0) {
      return {stem + "%b", stem + ".adb", "/fuzz/" + stem + ".adb"};
    }
  }
}

void Load(const std::string& File) {
  Written.clear();
  Console_Out::Install_Output_Hook(Keep_Output);
  try {
    Fmap::Load_Mapping_File(File);
  } catch (const Types::Named_Exception& e) {
    Fault("internal exception " + e.Name() + ": " + e.Message());
  }
  Console_Out::Flush();
  Console_Out::Remove_Output_Hook();
  if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr) std::fprintf(stderr, "%s", Written.c_str());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  Scratch = Fuzz_Support::Make_Scratch_Directory("mapping_fuzz");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  const std::string_view text(reinterpret_cast<const char*>(Data), Size);
  const std::string file = (Scratch / "mapping.txt").string();
  Fuzz_Support::Write_File(file, text);

  Start_Up::Start_Run();
  Load(file);
  const Expected e = Model(text, file);
  if (e.Taken) {
    Expect(Written.empty(), "a taken file with output: " + Written);
  } else {
    Expect(Written == e.Output, "output \"" + Written + "\" where the model says \"" + e.Output +
                                    "\"");
  }
  Check_Mapping(e.Entries, "first read");

  // Written back with one entry more, the file reads as what was taken and that entry.
  std::vector<Entry> entries = e.Entries;
  entries.push_back(New_Entry(entries));
  const Entry& added = entries.back();
  Fmap::Add_Entry(Name_Of(added.Unit), Name_Of(added.File), Name_Of(added.Path));
  Fmap::Append_New_Entries(file);
  Expect(Fmap::Last_In_Table() == static_cast<std::int32_t>(entries.size()) - 1,
         "written entries not counted as the file's");
  Load(file);
  Expect(Written.empty(), "the file written back reads with output: " + Written);
  Check_Mapping(entries, "read after writing");
  return 0;
}
