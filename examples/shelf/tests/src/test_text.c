/*
 * Checks word counting, the banner and the spread, with the tally as exit status.
 */
#include <string.h>

#include "check.h"
#include "shelf_text.h"
#include "shelf_version.h"

int main(void) {
  const int sides[] = {3, 4, 5, 0};
  check(shelf_count_words("") == 0, "no words in an empty text");
  check(shelf_count_words("  two  words ") == 2, "blanks around words");
  check(strcmp(shelf_banner, "shelf " SHELF_VERSION) == 0, "the banner holds the version");
  /* The result is sqrt((9 + 16) / 2), about 3.5355; a range avoids an exact comparison of rounded
     doubles. */
  check(shelf_spread(sides, 2) > 3.53 && shelf_spread(sides, 2) < 3.54, "spread of 3 and 4");
  check(shelf_spread(sides, 0) == 0.0, "spread of nothing");
  return check_report("test_text");
}
