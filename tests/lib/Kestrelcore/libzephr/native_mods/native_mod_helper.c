/* A library that a native mod library depends on, found beside it. */
#include <stdint.h>

__attribute__((visibility("default"))) uint32_t native_mod_helper_value(void) { return 0x4E4C; }
