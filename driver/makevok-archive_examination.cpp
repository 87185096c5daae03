// The examination of an archive dependency file: the steps that decide whether an archive
// is up to date, in their order, apart from the disk and the project store. What it reads
// (whether the archive is there, the file's lines, the stamps of the objects) comes
// through Examination_Inputs, so that the driver answers from the disk and the store and a
// test or a fuzz target from a text.
#include <algorithm>
#include <cstddef>
#include <tuple>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/namet.hpp"
#include "core/types.hpp"
#include "driver/makevok.hpp"

namespace Makevok {

namespace {

constexpr std::size_t Stamp_Length = std::tuple_size_v<Types::File_Stamp>;
constexpr std::string_view Checking_Prefix = "   Checking ";

// The objects by the name the dependency file gives them; each name leads to its objects
// not yet found, first in list order, so that a name given twice finds nothing the second
// time (unless two objects share it). The objects lie in one array in the order of their
// names and, among those of one name, of the list; the first of each name counts how many
// of them were found, so that the index costs two allocations however many objects the
// archive has.
class Object_Index {
 public:
  explicit Object_Index(const std::vector<Examined_Object>& Objects) : taken_(Objects.size(), 0) {
    by_name_.reserve(Objects.size());
    for (std::size_t m = 0; m < Objects.size(); ++m) by_name_.push_back({Objects[m].Key, m});
    std::sort(by_name_.begin(), by_name_.end());
  }
  // The first object named by Line not yet found, taken out; none when there is none. A
  // line longer than a name can be names no object (the names buffer would cut it to a
  // prefix that might be one).
  std::optional<std::size_t> Take(std::string_view Line) {
    if (Line.size() > static_cast<std::size_t>(Namet::Max_Buffer_Length)) return std::nullopt;
    const Name_Ref name = Namet::Intern(Line);
    const auto first = std::lower_bound(by_name_.begin(), by_name_.end(),
                                        Named_Object{name, 0});
    if (first == by_name_.end() || first->Name != name) return std::nullopt;
    std::size_t& taken = taken_[static_cast<std::size_t>(first - by_name_.begin())];
    const auto next = first + static_cast<std::ptrdiff_t>(taken);
    if (next == by_name_.end() || next->Name != name) return std::nullopt;
    ++taken;
    return next->Object;
  }

 private:
  struct Named_Object {
    Name_Ref Name;
    std::size_t Object;  // its place in the list
    auto operator<=>(const Named_Object&) const = default;
  };
  std::vector<Named_Object> by_name_;
  std::vector<std::size_t> taken_;  // by the place of the first object of each name
};

Types::File_Stamp Stamp_From(std::string_view Line) {
  Types::File_Stamp stamp{};
  for (std::size_t k = 0; k < Stamp_Length; ++k) stamp[k] = Line[k];
  return stamp;
}

// One examination in progress: its trace so far and the verdict it comes to.
class Examiner {
 public:
  Examiner(const Examined_Archive& Archive, std::vector<Examined_Object>& Objects,
           Examination_Inputs& Inputs)
      : archive_(Archive), objects_(Objects), inputs_(Inputs) {}

  Archive_Examination Run() {
    Examine();
    return std::move(result_);
  }

 private:
  // The steps in their order, each ending the examination with its verdict when it finds
  // the archive stale.
  void Examine() {
    result_.Trace.push_back(std::string(Checking_Prefix) + std::string(archive_.Archive));
    if (!inputs_.Archive_Exists()) return Conclude(Archive_Verdict::NO_ARCHIVE, "archive does not exist");
    Dependency_Lines* lines = inputs_.Open_Dependency_File();
    if (lines == nullptr) {
      return Conclude(Archive_Verdict::NO_DEPENDENCY_FILE, "archive dependency file ",
                      archive_.Dependency_File, " does not exist");
    }
    for (Examined_Object& object : objects_) object.Found = false;
    if (!Pairs_Match(*lines)) return;
    for (const Examined_Object& object : objects_) {
      if (object.Wanted && !object.Found) {
        return Conclude(Archive_Verdict::UNNAMED_OBJECT, Namet::Text_Of(object.Key),
                        " is not in the archive dependency file");
      }
    }
    Conclude(Archive_Verdict::UP_TO_DATE, "up to date");
  }

  // Reads the pairs of Lines against the objects; true when every pair names an object not
  // named before, with the stamp it has now. Otherwise the verdict is given.
  bool Pairs_Match(Dependency_Lines& Lines) {
    Object_Index index(objects_);
    // Each line is a view that lasts until the next is read: a member's name is told
    // afterwards by the object it named, whose key is that name.
    std::string_view object;
    std::string_view stamp;
    while (!Lines.At_End()) {
      Lines.Next_Line_View(object);
      const std::optional<std::size_t> member = index.Take(object);
      if (!member) {
        Conclude(Archive_Verdict::UNKNOWN_OBJECT, object, archive_.Unknown_Object);
        return false;
      }
      objects_[*member].Found = true;
      if (Lines.At_End()) {
        Conclude(Archive_Verdict::TRUNCATED, "archive dependency file ", archive_.Dependency_File,
                 " is truncated");
        return false;
      }
      Lines.Next_Line_View(stamp);
      if (stamp.size() != Stamp_Length) {
        Conclude(Archive_Verdict::BAD_STAMP, "archive dependency file ", archive_.Dependency_File,
                 " is incorrectly formatted (time stamp)");
        return false;
      }
      if (!Types::Stamps_Match(Stamp_From(stamp), inputs_.Object_Stamp(*member))) {
        Conclude(Archive_Verdict::WRONG_STAMP, "time stamp of ",
                 Namet::Text_Of(objects_[*member].Key),
                 " is incorrect in the archive dependency file");
        return false;
      }
    }
    return true;
  }

  // The verdict, and the trace line of its reason: Reason_Prefix and the pieces.
  void Conclude(Archive_Verdict Verdict, std::string_view A, std::string_view B = {},
                std::string_view C = {}, std::string_view D = {}) {
    result_.Verdict = Verdict;
    std::string reason(Reason_Prefix);
    reason.append(A).append(B).append(C).append(D);
    result_.Trace.push_back(std::move(reason));
  }

  const Examined_Archive& archive_;
  std::vector<Examined_Object>& objects_;
  Examination_Inputs& inputs_;
  Archive_Examination result_;
};

}  // namespace

Archive_Examination Examine_Archive(const Examined_Archive& Archive,
                                    std::vector<Examined_Object>& Objects,
                                    Examination_Inputs& Inputs) {
  return Examiner(Archive, Objects, Inputs).Run();
}

}  // namespace Makevok
