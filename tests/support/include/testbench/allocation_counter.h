// Counts the heap allocations of a program that links this: the global
// operator new is replaced by a counting one. Link it only into a test or
// benchmark program that needs the counts.
#pragma once

#include <cstdint>

namespace testbench {

// Allocations made so far by the whole process, and by the calling thread.
uint64_t process_allocations();
uint64_t thread_allocations();

}  // namespace testbench
