#ifndef CHECK_H
#define CHECK_H

/* Counts a check, and says which one failed. */
void check(int passed, const char *what);

/* Writes the tally of the checks of the test program Name; its exit status. */
int check_report(const char *name);

#endif
