/*
 * Counts words in one pass, by their first characters.
 */
#include "words.h"

#include <ctype.h>

int count_words(const char *text) {
  int count = 0;
  int in_word = 0;
  for (; *text != '\0'; ++text) {
    if (isspace((unsigned char)*text)) {
      in_word = 0;
    } else if (!in_word) {
      /* Later characters of the word add nothing: "ab c" gives 2. */
      in_word = 1;
      ++count;
    }
  }
  return count;
}
