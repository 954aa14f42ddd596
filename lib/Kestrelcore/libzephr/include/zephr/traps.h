// The traps of translated code: an out-of-range jump-table index and a MIPS
// break. Both end the program with status 1.
#pragma once

#include <cstdint>

[[noreturn]] void switch_error(const char* func, uint32_t vram, uint32_t jtbl);
[[noreturn]] void do_break(uint32_t vram);

namespace zephr {
// A listed guest function whose translation is not written yet.
[[noreturn]] void unimplemented_function(const char* name, uint32_t vram);
}
