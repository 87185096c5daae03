// The file-extension operations of the library builder.
#include "driver/lib_files.hpp"

#include <gtest/gtest.h>

namespace {

// The dot belongs to the extension. A name ending in a dot therefore has "." and not an empty
// result, and a name that starts with its sole dot is all extension.
TEST(Lib_Files_Test, TheExtensionRunsFromTheLastDot) {
  const std::pair<const char*, const char*> cases[] = {
      {"x.tar.gz", ".gz"}, {"libfoo.a", ".a"},     {"noext", ""},
      {"name.", "."},      {".hidden", ".hidden"}, {"", ""},
  };
  for (const auto& [file, extension] : cases)
    EXPECT_EQ(Lib_Files::Extension_Of(file), extension) << file;
}

// The new extension is given without its dot. An empty one removes the old extension together with
// the dot, a name without an extension gains one, and x.tar.gz loses no more than its last part.
TEST(Lib_Files_Test, SwappingTheExtension) {
  const struct {
    const char* File;
    const char* Ext;
    const char* Result;
  } cases[] = {
      {"libfoo.a", "", "libfoo"},
      {"libfoo.a", "a", "libfoo.a"},
      {"lib/libfoo.a", "so", "lib/libfoo.so"},
      {"libfoo", "", "libfoo"},
      {"libfoo", "o", "libfoo.o"},
      {"x.tar.gz", "", "x.tar"},
      {"", "o", ".o"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Lib_Files::Swap_Extension(c.File, c.Ext), c.Result) << c.File << " " << c.Ext;
  }
}

TEST(Lib_Files_Test, NoFileIsOfALibraryKindOnThisTarget) {
  for (const char* file : {"libfoo.a", "libfoo.so", "x.dll", "x.ali", "x"}) {
    EXPECT_FALSE(Lib_Files::Is_Kind_1_File(file)) << file;
    EXPECT_FALSE(Lib_Files::Is_Kind_2_File(file)) << file;
    EXPECT_FALSE(Lib_Files::Is_Kind_3_File(file)) << file;
  }
}

}  // namespace
