#include "platform/memory.h"

#include <sys/mman.h>
#include <unistd.h>

namespace platform {

void* reserve_address_space(std::size_t size) {
    void* p = mmap(nullptr, size, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0);
    return p == MAP_FAILED ? nullptr : p;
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
