// Address-space reservation and page protection.
// Knows pages and protections; knows nothing of guest memory or its layout.
#pragma once

#include <cstddef>

namespace platform {

// Pages are never writable and executable at once: code is written, then
// switched to read_execute.
enum class PageAccess { none, read, read_write, read_execute };

// Reserves `size` bytes of address space with no access. Returns null on failure.
void* reserve_address_space(std::size_t size);

// Changes the access of [address, address + size). Returns false on failure.
bool protect_pages(void* address, std::size_t size, PageAccess access);

// Gives back a reservation made by reserve_address_space.
void release_address_space(void* address, std::size_t size);

std::size_t page_size();

// A zero-filled read-write block whose pages are backed only once written,
// in large pages where the system offers them (for tables read at random,
// where small pages would miss the address-translation cache). Null on failure.
void* allocate_sparse_table(std::size_t size);

}  // namespace platform
