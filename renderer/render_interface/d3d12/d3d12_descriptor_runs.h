// Runs of free slots in one descriptor heap: hands out contiguous runs and
// takes them back, merging free neighbours. A request takes the smallest
// free run that fits; among runs of one size, the one freed earliest. Both
// operations are O(log n) in the number of free runs and may be called from
// several threads at once.
#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace torvid {

class D3D12DescriptorRuns {
public:
    // With `heapSize` 0 nothing is ever handed out (a heap that could not be
    // made registers no run).
    explicit D3D12DescriptorRuns(std::uint32_t heapSize);

    // The first slot of `count` slots, or -1.
    std::int32_t allocate(std::uint32_t count);
    // Returns the run [offset, offset + count). A run that overlaps a free
    // run is refused with one line on standard error and changes nothing.
    void free(std::uint32_t offset, std::uint32_t count);

    std::uint32_t getFreeCount() const;
    // The free runs as (first slot, size), by first slot.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> freeRuns() const;
    // Empty when both maps agree, no runs overlap or touch and the free count
    // is their sum; otherwise what is wrong.
    std::string checkInvariants() const;

private:
    struct OffsetEntry;
    using SizeMap = std::multimap<std::uint32_t, std::map<std::uint32_t, OffsetEntry>::iterator>;
    struct OffsetEntry {
        std::uint32_t size = 0;
        SizeMap::iterator sizeMapIterator;
    };
    using OffsetMap = std::map<std::uint32_t, OffsetEntry>;

    void addFreeRun(std::uint32_t offset, std::uint32_t size);
    void eraseFreeRun(OffsetMap::iterator run);

    std::uint32_t freeCount_ = 0;
    OffsetMap offsetFreeBlocks_;
    SizeMap sizeFreeBlocks_;
    mutable std::mutex allocationMutex_;
};

}  // namespace torvid
