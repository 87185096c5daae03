/*
 * Counts a word at each step from blank to text; only a space separates, so a tab belongs to a
 * word.
 */
#include "shelf_text.h"

int shelf_count_words(const char *text) {
  int words = 0;
  int in_word = 0;
  for (; *text != '\0'; ++text) {
    if (*text == ' ') {
      in_word = 0;
    } else if (!in_word) {
      in_word = 1;
      ++words;
    }
  }
  return words;
}
