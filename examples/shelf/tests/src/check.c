/*
 * Tallies checks in two counters shared by the whole program; the report prints them and gives 0
 * without failures, else 1.
 */
#include "check.h"

#include <stdio.h>

static int checks = 0;
static int failures = 0;

void check(int passed, const char *what) {
  ++checks;
  if (!passed) {
    ++failures;
    printf("FAILED: %s\n", what);
  }
#ifdef SHELF_CHECK_NAMES
  else {
    printf("ok: %s\n", what);
  }
#endif
}

int check_report(const char *name) {
  printf("%s: %d of %d checks passed\n", name, checks - failures, checks);
  return failures == 0 ? 0 : 1;
}
