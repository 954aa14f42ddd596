/*
 * Copies a range of guest memory and later lists the bytes that differ from the copy, leaving out
 * permitted ranges and a window below the stack pointer. The snapshot keeps the memory pointer as
 * well as the copy, so that memory must stay valid until the comparison.
 */
#include "testbench/memory_diff.h"

#include <cstdio>

#include "zephr/memory.h"

namespace testbench {

// The range is half-open, and end must not lie below begin because the difference is unsigned.
MemorySnapshot::MemorySnapshot(const uint8_t* rdram, uint32_t begin, uint32_t end)
    : rdram_(rdram), begin_(begin), copy_(end - begin) {
    // Host order is kept as is: comparing host bytes finds the same changes,
    // and each changed host byte is mapped back to its guest byte address.
    const uint8_t* start = rdram + zephr::guest_offset(zephr::guest_address(begin));
    copy_.assign(start, start + (end - begin));
}

std::vector<uint32_t> MemorySnapshot::unexpected_changes(const std::vector<GuestRange>& allowed, uint32_t sp,
                                                         uint32_t stack_depth) const {
    std::vector<uint32_t> changes;
    const uint8_t* now = rdram_ + zephr::guest_offset(zephr::guest_address(begin_));
    for (std::size_t i = 0; i < copy_.size(); ++i) {
        if (now[i] == copy_[i]) continue;
        // Guest bytes sit reversed within each host word, so index 1 from 0x80001000 is reported
        // as 0x80001002.
        const uint32_t address = (begin_ + static_cast<uint32_t>(i)) ^ 3;
        // The stack window runs from sp - stack_depth up to but not including sp; sp 0 turns it
        // off.
        bool ok = sp != 0 && address < sp && address >= sp - stack_depth;
        for (const GuestRange& r : allowed)
            if (address >= r.address && address - r.address < r.length) ok = true;
        if (!ok) changes.push_back(address);
    }
    return changes;
}

std::string MemorySnapshot::describe_unexpected(const std::vector<GuestRange>& allowed, uint32_t sp,
                                                uint32_t stack_depth) const {
    const auto changes = unexpected_changes(allowed, sp, stack_depth);
    std::string text;
    for (std::size_t i = 0; i < changes.size() && i < 16; ++i) {
        char line[64];
        std::snprintf(line, sizeof line, "unexpected write at 0x%08X\n", changes[i]);
        text += line;
    }
    // With 20 changes, 16 are listed and the last line says 4 more.
    if (changes.size() > 16) text += "... and " + std::to_string(changes.size() - 16) + " more\n";
    return text;
}

}  // namespace testbench
