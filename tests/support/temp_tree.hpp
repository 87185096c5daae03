// A scratch directory for tests that work on real files, below the machine's temporary
// directory; it is removed with everything in it when the tree goes out of scope.
#pragma once

#include <string>
#include <string_view>

namespace Test_Support {

class Temp_Tree {
 public:
  Temp_Tree();
  ~Temp_Tree();
  Temp_Tree(const Temp_Tree&) = delete;
  Temp_Tree& operator=(const Temp_Tree&) = delete;

  // The directory itself, without a final '/'.
  const std::string& Root() const { return root_; }
  // Root() & "/" & Relative.
  std::string Path(std::string_view Relative) const;
  // Creates the directory Relative and its parents; returns its path.
  std::string Make_Dir(std::string_view Relative) const;
  // Writes Text to the file Relative (creating its directories); returns its path.
  std::string Write_File(std::string_view Relative, std::string_view Text) const;

 private:
  std::string root_;
};

// Sets the modification (and access) time of Path to the given local time; throws
// std::runtime_error when it cannot.
void Set_Local_Time(const std::string& Path, int Year, int Month, int Day, int Hour,
                    int Minute, int Second);

// The whole contents of the file Path, bytes as they are; empty when it cannot be read.
std::string Read_Whole_File(const std::string& Path);

}  // namespace Test_Support
