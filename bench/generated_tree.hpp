// The tree of C sources that the driver's benchmarks work on: Source_Count sources in
// src/, each including Headers_Per_Source of Header_Count headers, a project file root.vok
// naming src/ and obj/, and in obj/ an object and a make-rule dependency file for every
// source, both newer than every source and header, so that a run over the tree finds
// nothing to do.
#pragma once

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

namespace Bench_Tree {

inline constexpr int Source_Count = 2000;
inline constexpr int Header_Count = 200;
inline constexpr int Headers_Per_Source = 20;

inline std::string Header_Name(int K) { return "header_" + std::to_string(K) + ".h"; }
inline std::string Base_Name(int K) { return "file_" + std::to_string(K); }
// The headers of source K, spread so that every header is named by many sources.
inline int Header_Of(int Source, int Nth) { return (Source * 7 + Nth * 11) % Header_Count; }

// Writes the tree afresh at the temporary directory's Name and returns its root.
inline std::filesystem::path Make_Tree(const std::string& Name) {
  const std::filesystem::path root = std::filesystem::temp_directory_path() / Name;
  std::filesystem::remove_all(root);
  std::filesystem::create_directories(root / "src");
  std::filesystem::create_directories(root / "obj");
  std::ofstream(root / "root.vok") << "project Root is\n"
                                      "   for Languages use (\"c\");\n"
                                      "   for Source_Dirs use (\"src\");\n"
                                      "   for Object_Dir use \"obj\";\n"
                                      "end Root;\n";
  for (int k = 0; k < Header_Count; ++k) std::ofstream(root / "src" / Header_Name(k)) << "\n";
  for (int k = 0; k < Source_Count; ++k) {
    std::ofstream source(root / "src" / (Base_Name(k) + ".c"));
    for (int h = 0; h < Headers_Per_Source; ++h) {
      source << "#include \"" << Header_Name(Header_Of(k, h)) << "\"\n";
    }
    source << "int x_" << k << ";\n";
  }
  const auto newer = std::filesystem::file_time_type::clock::now() + std::chrono::seconds(60);
  for (int k = 0; k < Source_Count; ++k) {
    const std::string base = Base_Name(k);
    std::ofstream(root / "obj" / (base + ".o")) << "object";
    std::ofstream dep(root / "obj" / (base + ".d"));
    dep << base << ".o: ../src/" << base << ".c";
    for (int h = 0; h < Headers_Per_Source; ++h) {
      dep << " \\\n  ../src/" << Header_Name(Header_Of(k, h));
    }
    dep << "\n";
    dep.close();
    std::filesystem::last_write_time(root / "obj" / (base + ".o"), newer);
    std::filesystem::last_write_time(root / "obj" / (base + ".d"), newer);
  }
  return root;
}

}  // namespace Bench_Tree
