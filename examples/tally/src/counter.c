/* Counts the calls made to it. */
int next_count(void) {
  static int count = 0;
  return ++count;
}
