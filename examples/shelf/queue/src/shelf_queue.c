/*
 * Keeps a ring of ints in which first is the index of the oldest item and count the number held; a
 * full or empty queue is left unchanged.
 */
#include "shelf_queue.h"

#include "shelf_text.h"

#ifndef SHELF_QUEUE_SIZE
#error "the queue's size comes from the project's Compiler switches"
#endif

const int shelf_queue_size = SHELF_QUEUE_SIZE;

int shelf_enqueue(struct shelf_queue *queue, int item) {
  if (queue->count == SHELF_QUEUE_SIZE) return 0;
  /* With size 4, first 3 and count 2, the item lands at (3 + 2) % 4 = 1. */
  queue->items[(queue->first + queue->count++) % SHELF_QUEUE_SIZE] = item;
  return 1;
}

int shelf_dequeue(struct shelf_queue *queue, int *item) {
  if (queue->count == 0) return 0;
  *item = queue->items[queue->first];
  queue->first = (queue->first + 1) % SHELF_QUEUE_SIZE;
  --queue->count;
  return 1;
}

double shelf_queue_spread(const struct shelf_queue *queue) {
  /* The ring may wrap, and shelf_spread needs its values side by side. */
  int values[SHELF_QUEUE_SIZE];
  for (int i = 0; i < queue->count; ++i)
    values[i] = queue->items[(queue->first + i) % SHELF_QUEUE_SIZE];
  return shelf_spread(values, queue->count);
}
