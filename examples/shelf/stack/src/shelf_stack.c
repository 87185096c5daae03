/*
 * Stores the caller's pointers, not copies, so a text must stay alive while it is stacked; depth
 * is both the item count and the next free index.
 */
#include "shelf_stack.h"

#include "shelf_text.h"

int shelf_push(struct shelf_stack *stack, const char *item) {
  if (stack->depth == SHELF_STACK_SIZE) return 0;
  stack->items[stack->depth++] = item;
  return 1;
}

int shelf_pop(struct shelf_stack *stack, const char **item) {
  if (stack->depth == 0) return 0;
  *item = stack->items[--stack->depth];
  return 1;
}

int shelf_stack_words(const struct shelf_stack *stack) {
  int words = 0;
  for (int i = 0; i < stack->depth; ++i) words += shelf_count_words(stack->items[i]);
  return words;
}
