// Helpers of the tests that run over a directory of fixture trees.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace Test_Support {

// The names of the subdirectories of Directory, sorted.
std::vector<std::string> Fixture_Names(const std::filesystem::path& Directory);

// The whole content of the file Path; empty when it cannot be read.
std::string Read_Text(const std::filesystem::path& Path);

// Text with every occurrence of From replaced by To.
std::string Replace_All(std::string Text, const std::string& From, const std::string& To);

}  // namespace Test_Support
