// A memory-diff check: snapshot guest memory, run something, then assert that
// only the declared ranges (and the stack below sp) changed.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testbench {

struct GuestRange {
    uint32_t address;
    uint32_t length;
};

class MemorySnapshot {
public:
    // Snapshots [begin, end) of guest memory (by default the console's 8 MiB
    // and the port's records above it).
    explicit MemorySnapshot(const uint8_t* rdram, uint32_t begin = 0x80000000, uint32_t end = 0x80810000);

    // Byte addresses that differ now and lie outside every allowed range and
    // outside the stack area [sp - stack_depth, sp).
    std::vector<uint32_t> unexpected_changes(const std::vector<GuestRange>& allowed, uint32_t sp = 0,
                                             uint32_t stack_depth = 0x10000) const;
    // A readable description of the first unexpected changes, empty when none.
    std::string describe_unexpected(const std::vector<GuestRange>& allowed, uint32_t sp = 0,
                                    uint32_t stack_depth = 0x10000) const;

private:
    const uint8_t* rdram_;
    uint32_t begin_;
    std::vector<uint8_t> copy_;
};

}  // namespace testbench
