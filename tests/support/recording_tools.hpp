// Stand-ins for the tools that the driver runs: small scripts in a directory of their own
// that append one line per run to a shared log (the tool's name, then each argument in
// brackets) and end with the status they were made with. With them, what a replaced fail
// hook receives and what the console writes meanwhile.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "support/temp_tree.hpp"

namespace Test_Support {

class Recording_Tools {
 public:
  explicit Recording_Tools(const Temp_Tree& Tree);

  // Makes the tool Name, which ends with Status; when Writes is not 0, it first writes a
  // file at the path that its argument number Writes names, as a builder makes its output.
  void Add(const std::string& Name, int Status = 0, int Writes = 0) const;
  // The directory that holds the tools.
  const std::string& Directory() const { return directory_; }
  // The log's lines, one per run, such as "ar [cr] [lib/libx] [a.o]".
  std::vector<std::string> Runs() const;

 private:
  const Temp_Tree& tree_;
  std::string directory_;
  std::string log_;
};

// Sets PATH to Path until it goes, then puts the old value back.
class Tool_Path {
 public:
  explicit Tool_Path(const std::string& Path);
  ~Tool_Path();
  Tool_Path(const Tool_Path&) = delete;
  Tool_Path& operator=(const Tool_Path&) = delete;

 private:
  bool had_ = false;
  std::string saved_;
};

// The messages that Record_Failure received, each its three pieces joined; a test empties
// it when it starts recording.
extern std::vector<std::string> Recorded_Failures;
// A fail hook that records its message and returns.
void Record_Failure(std::string_view S1, std::string_view S2, std::string_view S3);

// What the console wrote on standard output while Body ran, flushed.
std::string Console_Output_Of(const std::function<void()>& Body);

}  // namespace Test_Support
