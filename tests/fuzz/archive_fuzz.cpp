// Fuzz target of the archive dependency file's examination: the input gives the objects
// that an archive may hold and the text of its dependency file, and the examination runs
// over them without a tree on disk. Beyond any crash, sanitizer report or hang, it is a
// fault when the examination's verdict or trace is not the one that the rules give (worked
// out here again, plainly, over the texts), when a trace names an object that is not in the
// input, or when an object is marked found that no line named.
//
// Input layout: the first line holds option letters: 'n' the archive is missing, 'm' its
// dependency file cannot be opened, 'l' the wording of a library's examination. Each line
// after it, up to a line "%%", is an object: a leading '-' marks one that the archive need
// not hold, then its name, then optionally a tab and its stamp now (14 characters; blank
// otherwise). Everything after the "%%" line is the dependency file's text, as it is.
// With ZIZERAV_FUZZ_ECHO set, the trace of each input is written on standard error.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "core/namet.hpp"
#include "core/types.hpp"
#include "driver/makevok.hpp"
#include "driver/start_up.hpp"

namespace {

using Makevok::Archive_Verdict;

constexpr std::size_t Max_Input = 256 * 1024;
constexpr std::size_t Stamp_Length = std::tuple_size_v<Types::File_Stamp>;
constexpr std::string_view Archive = "libfuzz.";
constexpr std::string_view Dependency_File = "libfuzz.deps";
constexpr std::string_view Any_Project = " is not an object of any project";
constexpr std::string_view The_Project = " is not an object of the project";

struct Object {
  std::string Name;
  bool Wanted;
  Types::File_Stamp Stamp;
};

struct Case {
  bool Archive_Exists = true;
  bool File_Opens = true;
  bool Library = false;
  std::vector<Object> Objects;
  std::string_view Text;
};

std::vector<std::string_view> Lines_Of(std::string_view Text) {
  std::vector<std::string_view> lines;
  for (std::size_t at = 0; at <= Text.size();) {
    std::size_t end = Text.find('\n', at);
    if (end == std::string_view::npos) end = Text.size();
    lines.push_back(Text.substr(at, end - at));
    at = end + 1;
  }
  return lines;
}

Case Read_Case(std::string_view Input) {
  Case c;
  const std::size_t separator = Input.find("\n%%\n");
  const std::string_view head = Input.substr(0, separator);
  if (separator != std::string_view::npos) c.Text = Input.substr(separator + 4);
  const std::vector<std::string_view> lines = Lines_Of(head);
  for (const char option : lines.front()) {
    if (option == 'n') c.Archive_Exists = false;
    if (option == 'm') c.File_Opens = false;
    if (option == 'l') c.Library = true;
  }
  for (std::size_t k = 1; k < lines.size(); ++k) {
    std::string_view line = lines[k];
    Object object{"", true, Types::Blank_Stamp};
    if (!line.empty() && line.front() == '-') {
      object.Wanted = false;
      line.remove_prefix(1);
    }
    const std::size_t tab = line.find('\t');
    if (tab != std::string_view::npos && line.size() - tab - 1 == Stamp_Length) {
      for (std::size_t i = 0; i < Stamp_Length; ++i) object.Stamp[i] = line[tab + 1 + i];
    }
    // A name is what the names table keeps of it.
    object.Name = line.substr(0, std::min<std::size_t>(tab, Namet::Max_Buffer_Length));
    c.Objects.push_back(std::move(object));
  }
  return c;
}

// The inputs of the case, as the driver's would answer.
class Case_Inputs final : public Makevok::Examination_Inputs {
 public:
  explicit Case_Inputs(const Case& C) : case_(C), lines_(C.Text) {}
  bool Archive_Exists() override { return case_.Archive_Exists; }
  Makevok::Dependency_Lines* Open_Dependency_File() override {
    if (!case_.Archive_Exists) Fail("the dependency file is opened for a missing archive");
    return case_.File_Opens ? &lines_ : nullptr;
  }
  Types::File_Stamp Object_Stamp(std::size_t Object) override {
    if (Object >= case_.Objects.size()) Fail("a stamp is asked of an object beyond the list");
    return case_.Objects[Object].Stamp;
  }

  [[noreturn]] static void Fail(const char* What) {
    std::fprintf(stderr, "archive_fuzz: %s\n", What);
    std::abort();
  }

 private:
  const Case& case_;
  Makevok::Text_Lines lines_;
};

// The rules again, over the texts: the verdict and the reason that they give.
struct Judgement {
  Archive_Verdict Verdict;
  std::string Reason;
  std::vector<bool> Found;
};

// The dependency file's lines as a text file gives them.
std::vector<std::string> File_Lines(std::string_view Text) {
  Text = Text.substr(0, Text.find('\x1a'));
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < Text.size()) {
    std::size_t end = at;
    while (end < Text.size() && Text[end] != '\r' && Text[end] != '\n') ++end;
    lines.emplace_back(Text.substr(at, end - at));
    at = end;
    if (at < Text.size()) {
      const bool cr = Text[at] == '\r';
      ++at;
      if (cr && at < Text.size() && Text[at] == '\n') ++at;
    }
  }
  return lines;
}

Judgement Judge(const Case& C) {
  const std::string file(Dependency_File);
  std::vector<bool> found(C.Objects.size(), false);
  if (!C.Archive_Exists) return {Archive_Verdict::NO_ARCHIVE, "archive does not exist", found};
  if (!C.File_Opens) {
    return {Archive_Verdict::NO_DEPENDENCY_FILE, "archive dependency file " + file + " does not exist",
            found};
  }
  const std::vector<std::string> lines = File_Lines(C.Text);
  for (std::size_t k = 0; k < lines.size(); k += 2) {
    const std::string& line = lines[k];
    std::size_t m = 0;
    while (m < C.Objects.size() && (found[m] || C.Objects[m].Name != line)) ++m;
    if (m == C.Objects.size()) {
      return {Archive_Verdict::UNKNOWN_OBJECT,
              line + std::string(C.Library ? The_Project : Any_Project), found};
    }
    found[m] = true;
    if (k + 1 == lines.size()) {
      return {Archive_Verdict::TRUNCATED, "archive dependency file " + file + " is truncated", found};
    }
    const std::string& stamp_line = lines[k + 1];
    if (stamp_line.size() != Stamp_Length) {
      return {Archive_Verdict::BAD_STAMP,
              "archive dependency file " + file + " is incorrectly formatted (time stamp)", found};
    }
    Types::File_Stamp stamp;
    for (std::size_t i = 0; i < Stamp_Length; ++i) stamp[i] = stamp_line[i];
    if (!Types::Stamps_Match(stamp, C.Objects[m].Stamp)) {
      return {Archive_Verdict::WRONG_STAMP,
              "time stamp of " + line + " is incorrect in the archive dependency file", found};
    }
  }
  for (std::size_t m = 0; m < C.Objects.size(); ++m) {
    if (C.Objects[m].Wanted && !found[m]) {
      return {Archive_Verdict::UNNAMED_OBJECT,
              C.Objects[m].Name + " is not in the archive dependency file", found};
    }
  }
  return {Archive_Verdict::UP_TO_DATE, "up to date", found};
}

// The object that a reason names, none for a reason that names none.
std::string_view Named_Object(Archive_Verdict Verdict, std::string_view Reason) {
  const auto without = [&](std::string_view Prefix, std::string_view Suffix) {
    return Reason.substr(Prefix.size(), Reason.size() - Prefix.size() - Suffix.size());
  };
  switch (Verdict) {
    case Archive_Verdict::UNKNOWN_OBJECT:
      return without("", Any_Project);  // both wordings are of one length
    case Archive_Verdict::WRONG_STAMP:
      return without("time stamp of ", " is incorrect in the archive dependency file");
    case Archive_Verdict::UNNAMED_OBJECT:
      return without("", " is not in the archive dependency file");
    default:
      return {};
  }
}

void Check(bool Holds, const char* What) {
  if (!Holds) Case_Inputs::Fail(What);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size > Max_Input) return -1;
  const std::string_view input(reinterpret_cast<const char*>(Data), Size);
  Start_Up::Start_Run();
  const Case c = Read_Case(input);

  std::vector<Makevok::Examined_Object> objects;
  for (const Object& object : c.Objects) objects.push_back({Namet::Intern(object.Name), object.Wanted});
  const Makevok::Examined_Archive examined{Archive, Dependency_File,
                                           c.Library ? The_Project : Any_Project};
  Case_Inputs inputs(c);
  const Makevok::Archive_Examination result = Makevok::Examine_Archive(examined, objects, inputs);

  if (std::getenv("ZIZERAV_FUZZ_ECHO") != nullptr) {
    for (const std::string& line : result.Trace) std::fprintf(stderr, "%s\n", line.c_str());
  }
  const Judgement expected = Judge(c);
  Check(result.Trace.size() == 2, "the trace is not two lines");
  Check(result.Trace[0] == "   Checking " + std::string(Archive), "the trace does not begin with the archive");
  Check(result.Verdict == expected.Verdict, "the verdict is not the one the rules give");
  Check(result.Trace[1] == std::string(Makevok::Reason_Prefix) + expected.Reason,
        "the reason is not the one the rules give");
  const std::string_view named = Named_Object(result.Verdict, expected.Reason);
  Check(input.find(named) != std::string_view::npos, "the trace names an object not in the input");
  for (std::size_t m = 0; m < objects.size(); ++m) {
    Check(objects[m].Found == expected.Found[m], "an object's found mark is not the one the rules give");
  }
  return 0;
}
