/*
 * Fills the queue until it refuses, then checks the order and the reuse of a freed slot.
 */
#include "check.h"
#include "shelf_queue.h"

int main(void) {
  struct shelf_queue queue = {{0}, 0, 0};
  int item = 0;
  int queued = 0;
  while (shelf_enqueue(&queue, queued + 1)) ++queued;
  check(queued == shelf_queue_size, "a full queue refuses an item");
  check(shelf_queue_size == 4, "the size that the queue's Switches give");
  check(shelf_dequeue(&queue, &item) && item == 1, "first in, first out");
  /* First is now 1 and count 3, so with size 4 the 9 wraps to index 0. */
  check(shelf_enqueue(&queue, 9), "room again after a dequeue");
  return check_report("test_queue");
}
