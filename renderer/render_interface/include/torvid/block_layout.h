// Ranges placed in one block of GPU memory, shared by the back ends' memory
// allocators. The general layout puts a range in the smallest gap that
// holds it; the linear layout only after the last range, so its space comes
// back as ranges are freed from the top.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>

namespace torvid {

class BlockLayout {
public:
    BlockLayout(std::uint64_t size, bool linear) : size_(size), linear_(linear) {}

    // The offset of a new range, a multiple of `alignment` (a power of two,
    // 0 taken as 1); none when the block has no room.
    std::optional<std::uint64_t> place(std::uint64_t size, std::uint64_t alignment);
    // Frees the range that starts at `offset`; other offsets are ignored.
    void release(std::uint64_t offset);
    bool empty() const { return ranges_.empty(); }
    std::uint64_t size() const { return size_; }
    std::size_t rangeCount() const { return ranges_.size(); }

private:
    std::uint64_t size_;
    bool linear_;
    std::map<std::uint64_t, std::uint64_t> ranges_;  // offset to size
};

}  // namespace torvid
