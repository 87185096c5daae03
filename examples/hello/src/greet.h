/*
 * Declares one function that takes a C string and returns nothing.
 */
#ifndef GREET_H
#define GREET_H
void greet(const char *who);
#endif
