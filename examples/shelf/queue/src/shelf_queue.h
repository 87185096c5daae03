#ifndef SHELF_QUEUE_H
#define SHELF_QUEUE_H

/* The capacity that shelf_queue.c was compiled with. */
extern const int shelf_queue_size;

struct shelf_queue {
  int items[64];
  int first;
  int count;
};

/* Each returns 0 when the queue is full or empty, 1 otherwise. */
int shelf_enqueue(struct shelf_queue *queue, int item);
int shelf_dequeue(struct shelf_queue *queue, int *item);

/* The spread of the numbers in the queue. */
double shelf_queue_spread(const struct shelf_queue *queue);

#endif
