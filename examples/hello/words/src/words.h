#ifndef WORDS_H
#define WORDS_H
/* The number of blank-separated words of Text. */
int count_words(const char *text);
#endif
