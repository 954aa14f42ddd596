#include "torvid/block_layout.h"

namespace torvid {

namespace {

std::uint64_t alignUp(std::uint64_t value, std::uint64_t alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

std::optional<std::uint64_t> BlockLayout::place(std::uint64_t size, std::uint64_t alignment) {
    if (alignment == 0)
        alignment = 1;
    if (size == 0 || size > size_)
        return std::nullopt;
    if (linear_) {
        const std::uint64_t top = ranges_.empty() ? 0 : ranges_.rbegin()->first + ranges_.rbegin()->second;
        const std::uint64_t offset = alignUp(top, alignment);
        if (offset > size_ - size)
            return std::nullopt;
        ranges_.emplace(offset, size);
        return offset;
    }
    std::optional<std::uint64_t> best;
    std::uint64_t bestGap = 0;
    std::uint64_t gapStart = 0;
    auto consider = [&](std::uint64_t gapEnd) {
        const std::uint64_t offset = alignUp(gapStart, alignment);
        if (offset >= gapEnd || gapEnd - offset < size)
            return;
        const std::uint64_t gap = gapEnd - gapStart;
        if (!best || gap < bestGap) {
            best = offset;
            bestGap = gap;
        }
    };
    for (const auto& [offset, rangeSize] : ranges_) {
        consider(offset);
        gapStart = offset + rangeSize;
    }
    consider(size_);
    if (best)
        ranges_.emplace(*best, size);
    return best;
}

void BlockLayout::release(std::uint64_t offset) {
    ranges_.erase(offset);
}

}  // namespace torvid
