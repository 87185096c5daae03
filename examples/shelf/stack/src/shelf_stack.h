#ifndef SHELF_STACK_H
#define SHELF_STACK_H

#define SHELF_STACK_SIZE 16

struct shelf_stack {
  const char *items[SHELF_STACK_SIZE];
  int depth;
};

/* Each returns 0 when the stack is full or empty, 1 otherwise. */
int shelf_push(struct shelf_stack *stack, const char *item);
int shelf_pop(struct shelf_stack *stack, const char **item);

/* The number of words of every item on the stack. */
int shelf_stack_words(const struct shelf_stack *stack);

#endif
