/*
 * Sums the squares as double, so they cannot overflow int; a count of 0 gives 0.0.
 */
#include <math.h>

#include "shelf_text.h"

double shelf_spread(const int *values, int count) {
  double sum = 0.0;
  for (int i = 0; i < count; ++i) sum += (double)values[i] * values[i];
  return count == 0 ? 0.0 : sqrt(sum / count);
}
