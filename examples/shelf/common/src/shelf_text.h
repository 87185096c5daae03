#ifndef SHELF_TEXT_H
#define SHELF_TEXT_H

/* The shelf's banner, a text defined in shelf_banner.S. */
extern const char shelf_banner[];

/* The number of blank-separated words of a text. */
int shelf_count_words(const char *text);

/* The root mean square of count values. */
double shelf_spread(const int *values, int count);

#endif
