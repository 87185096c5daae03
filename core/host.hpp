// The host layer: the one door to the machine. Every call to the operating system is made
// here, and the answers that the target platform gives about file names are kept here,
// together, as constants.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace Host {

// The target's answers about files. They hold on every machine the program runs on.
inline constexpr bool File_Names_Case_Sensitive = false;  // names compared in lower case
inline constexpr char Directory_Separator = '/';
inline constexpr char Path_Separator = ';';                // between path-list entries
inline constexpr std::string_view Executable_Suffix = ".exe";
inline constexpr std::string_view Object_Suffix = ".o";
inline constexpr std::string_view Archive_Suffix = "";      // the target has none

// Standard descriptors.
inline constexpr int Standard_Output = 1;
inline constexpr int Standard_Error = 2;

// Writes Length bytes with one system write; returns the number written, -1 on failure.
long Write(int Descriptor, const char* Data, std::size_t Length);

// Ends the process at once with Status, without any flushing or clean-up.
[[noreturn]] void Exit_Process(int Status);

// Makes a write to a closed pipe fail with an error instead of killing the process.
void Ignore_Broken_Pipe();

// The value of an environment variable; Found is false when it is not set.
std::string Get_Env(const char* Name, bool& Found);

}  // namespace Host
