/*
 * Maps the platform's page calls onto mmap, mprotect and munmap. A reservation starts with no
 * access, so protect_pages has to open a range before it is used, while a sparse table is readable
 * and writable from the start.
 */
#include "platform/memory.h"

#include <sys/mman.h>

#include <cstdint>
#include <unistd.h>

namespace platform {

void* reserve_address_space(std::size_t size) {
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
}

void* allocate_sparse_table(std::size_t size) {
    constexpr std::size_t large_page = std::size_t{2} << 20;
    void* raw = mmap(nullptr, size + large_page, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE,
                     -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    // Rounds up to a 2 MiB boundary: 0x300000 becomes 0x400000. This skips less than one large
    // page, which the extra length mapped above covers, so `size` bytes still follow.
    const auto start = (reinterpret_cast<std::uintptr_t>(raw) + large_page - 1) & ~(large_page - 1);
    void* table = reinterpret_cast<void*>(start);
    madvise(table, size, MADV_HUGEPAGE);  // advice only: small pages work as well
    return table;
}

bool protect_pages(void* address, std::size_t size, PageAccess access) {
    int prot = PROT_NONE;
    if (access == PageAccess::read) prot = PROT_READ;
    if (access == PageAccess::read_write) prot = PROT_READ | PROT_WRITE;
    if (access == PageAccess::read_execute) prot = PROT_READ | PROT_EXEC;
    return mprotect(address, size, prot) == 0;
}

void release_address_space(void* address, std::size_t size) {
    if (address != nullptr) munmap(address, size);
}

std::size_t page_size() {
    return static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

}  // namespace platform
