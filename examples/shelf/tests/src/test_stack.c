/*
 * Tries a pop on an empty stack, fills it until a push is refused, then checks the words and the
 * last item.
 */
#include <string.h>

#include "check.h"
#include "shelf_stack.h"

int main(void) {
  struct shelf_stack stack = {{0}, 0};
  const char *item = 0;
  int pushed = 0;
  check(!shelf_pop(&stack, &item), "nothing to pop from an empty stack");
  while (shelf_push(&stack, "a b")) ++pushed;
  check(pushed == SHELF_STACK_SIZE, "a full stack refuses a push");
  /* Each item has two words, so 16 items give 32. */
  check(shelf_stack_words(&stack) == 2 * SHELF_STACK_SIZE, "words of every item");
  check(shelf_pop(&stack, &item) && strcmp(item, "a b") == 0, "pop gives the last item");
  return check_report("test_stack");
}
