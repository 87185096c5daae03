/*
 * Prints a greeting, then BUILT BY ZIZERAV with its word count, 3.
 */
#include <stdio.h>

#include "greet.h"
#include "shout.h"
#include "words.h"

int main(void) {
  const char *line = "built by zizerav";
  greet("world");
  printf("%s (%d words)\n", shout(line), count_words(line));
  return 0;
}
