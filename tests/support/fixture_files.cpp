/*
 * Lists the subdirectories of a fixture directory in sorted order, as directory iteration promises
 * none, and reads and edits fixture texts.
 */
#include "support/fixture_files.hpp"

#include <algorithm>

#include "support/temp_tree.hpp"

namespace Test_Support {

std::vector<std::string> Fixture_Names(const std::filesystem::path& Directory) {
  std::vector<std::string> names;
  for (const std::filesystem::directory_entry& entry :
       std::filesystem::directory_iterator(Directory)) {
    if (entry.is_directory()) names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string Read_Text(const std::filesystem::path& Path) { return Read_Whole_File(Path.string()); }

std::string Replace_All(std::string Text, const std::string& From, const std::string& To) {
  // An empty From would match at every position and the loop would never end.
  if (From.empty()) return Text;
  // The search resumes after the inserted text, so replacing "a" by "aa" turns "aba" into "aabaa"
  // and stops.
  for (std::size_t at = Text.find(From); at != std::string::npos;
       at = Text.find(From, at + To.size())) {
    Text.replace(at, From.size(), To);
  }
  return Text;
}

}  // namespace Test_Support
