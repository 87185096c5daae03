/*
 * Copies the text into one static string and capitalizes it there.
 */
#include "shout.h"

#include <algorithm>
#include <cctype>
#include <string>

const char *shout(const char *text) {
  static std::string loud;
  loud = text;
  // Taking unsigned char keeps negative values away from toupper.
  std::transform(loud.begin(), loud.end(), loud.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return loud.c_str();
}
