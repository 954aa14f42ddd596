/*
 * Reads what one or two pages allow from the process's own memory map, opens them for reading,
 * writing and execution together, and later gives each page its old access back.
 * make_code_writable records the access of every page before it changes one, so a failed lookup
 * returns with nothing touched. Its result is the only record of the old state and must be kept
 * until restore_code_protection gets it.
 */
#include "platform/code_protection.h"

#include <sys/mman.h>

#include <cstdio>
#include <cstring>

#include "platform/memory.h"

namespace platform {
namespace {

// The protection of the mapping that holds `page`, from /proc/self/maps (the
// kernel offers no call that reads it). Empty when no mapping holds it.
std::optional<int> mapped_protection(uintptr_t page) {
    std::FILE* maps = std::fopen("/proc/self/maps", "r");
    if (maps == nullptr) return std::nullopt;
    std::optional<int> found;
    char line[512];
    while (std::fgets(line, sizeof line, maps) != nullptr) {
        unsigned long long begin = 0;
        unsigned long long end = 0;
        char perms[5] = {};
        if (std::sscanf(line, "%llx-%llx %4s", &begin, &end, perms) != 3) continue;
        // The end address of a map line is exclusive, so a page equal to it belongs to a later
        // mapping.
        if (page < begin || page >= end) continue;
        int access = PROT_NONE;
        if (perms[0] == 'r') access |= PROT_READ;
        if (perms[1] == 'w') access |= PROT_WRITE;
        if (perms[2] == 'x') access |= PROT_EXEC;
        found = access;
        break;
    }
    std::fclose(maps);
    return found;
}

}  // namespace

std::optional<CodeProtection> make_code_writable(const void* address, std::size_t size) {
    const std::size_t page = page_size();
    if (address == nullptr || size == 0 || size > page) return std::nullopt;
    const uintptr_t begin = reinterpret_cast<uintptr_t>(address);
    CodeProtection previous;
    previous.first_page = begin & ~(page - 1);
    // The last byte, not the one after it, decides the page. With 4096-byte pages, 8 bytes at
    // 0x1FFC end at 0x2003, so pages 0x1000 and 0x2000 are both taken; 4 bytes there need only the
    // first.
    const uintptr_t last_page = (begin + size - 1) & ~(page - 1);
    previous.page_count = last_page == previous.first_page ? 1 : 2;
    for (int i = 0; i < previous.page_count; ++i) {
        const std::optional<int> access = mapped_protection(previous.first_page + i * page);
        if (!access) return std::nullopt;
        previous.access[i] = *access;
    }
    void* first = reinterpret_cast<void*>(previous.first_page);
    if (mprotect(first, previous.page_count * page, PROT_READ | PROT_WRITE | PROT_EXEC) != 0) return std::nullopt;
    return previous;
}

bool restore_code_protection(const CodeProtection& previous) {
    const std::size_t page = page_size();
    bool ok = previous.page_count > 0;
    // Page by page, since the two may have had different access; a failure on the first does not
    // keep the second from being restored.
    for (int i = 0; i < previous.page_count; ++i)
        if (mprotect(reinterpret_cast<void*>(previous.first_page + i * page), page, previous.access[i]) != 0) ok = false;
    return ok;
}

}  // namespace platform
