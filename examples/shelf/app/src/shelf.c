/*
 * Pushes two texts, pops the later one, queues two numbers and prints the results on one line.
 */
#include <stdio.h>

#include "shelf_queue.h"
#include "shelf_stack.h"
#include "shelf_text.h"

int main(void) {
  struct shelf_stack stack = {{0}, 0};
  struct shelf_queue queue = {{0}, 0, 0};
  const char *top = "";
  shelf_push(&stack, "three small words");
  shelf_push(&stack, "two more");
  shelf_pop(&stack, &top);
  shelf_enqueue(&queue, 3);
  shelf_enqueue(&queue, 4);
  /* The text left has 3 words; 3 and 4 spread to sqrt(25 / 2), printed as 3.54. */
  printf("%s: popped \"%s\", %d words left, spread %.2f\n", shelf_banner, top,
         shelf_stack_words(&stack), shelf_queue_spread(&queue));
  return 0;
}
