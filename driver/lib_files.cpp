/*
 * Splits and swaps file extensions by the last dot, and asks Lib_Target about the kind of an
 * extension.
 */
#include "driver/lib_files.hpp"

#include "driver/lib_target.hpp"

namespace Lib_Files {

std::string Extension_Of(std::string_view File) {
  const std::size_t dot = File.rfind('.');
  if (dot == std::string_view::npos) return "";
  return std::string(File.substr(dot));
}

std::string Swap_Extension(std::string_view File, std::string_view Ext) {
  // Without a dot rfind gives npos, which substr takes as the whole name.
  std::string result(File.substr(0, File.rfind('.')));
  if (!Ext.empty()) {
    result += '.';
    result += Ext;
  }
  return result;
}

// The extension is passed on with its dot.
bool Is_Kind_1_File(std::string_view File) {
  return Lib_Target::Extension_Kind_1(Extension_Of(File));
}

bool Is_Kind_2_File(std::string_view File) {
  return Lib_Target::Extension_Kind_2(Extension_Of(File));
}

bool Is_Kind_3_File(std::string_view File) {
  return Lib_Target::Extension_Kind_3(Extension_Of(File));
}

}  // namespace Lib_Files
