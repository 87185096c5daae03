#ifndef SHOUT_H
#define SHOUT_H
#ifdef __cplusplus
extern "C" {
#endif
/* Text in capitals, in a buffer that the next call reuses. */
const char *shout(const char *text);
#ifdef __cplusplus
}
#endif
#endif
