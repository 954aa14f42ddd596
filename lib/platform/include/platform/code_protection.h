// Making a few bytes of already mapped code writable and putting their
// protection back, for rewriting the entry of a function in place. The window
// is readable, writable and executable while it is changed: other threads may
// be running code in the same pages.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

namespace platform {

// What the pages of a window allowed before they were made writable; a
// window touches at most two pages.
struct CodeProtection {
    uintptr_t first_page = 0;
    int page_count = 0;
    int access[2] = {0, 0};  // PROT_* bits of each page
};

// Makes every page that [address, address + size) touches readable, writable
// and executable, and returns what they allowed before. Empty, with nothing
// changed, when a page is not mapped or cannot be changed; `size` must be
// between 1 and one page.
std::optional<CodeProtection> make_code_writable(const void* address, std::size_t size);

// Gives the pages of a window the protection they had. False when that fails.
bool restore_code_protection(const CodeProtection& previous);

}  // namespace platform
