#include "testbench/allocation_counter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> g_process_allocations{0};
thread_local uint64_t t_thread_allocations = 0;
}  // namespace

namespace testbench {
uint64_t process_allocations() { return g_process_allocations.load(); }
uint64_t thread_allocations() { return t_thread_allocations; }
}  // namespace testbench

// The replacement operators are a matched malloc/free pair; the compiler's
// new/delete pairing check cannot see that once they are inlined.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
    g_process_allocations.fetch_add(1, std::memory_order_relaxed);
    ++t_thread_allocations;
    if (void* p = std::malloc(size ? size : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop
