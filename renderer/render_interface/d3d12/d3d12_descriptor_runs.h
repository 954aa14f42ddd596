// Runs of free slots in one descriptor heap: hands out contiguous runs and
// takes them back, merging free neighbours. A request takes the smallest
// free run that fits; among runs of one size, the one registered earliest.
//
// Two indexes describe the free runs: by first slot (each run's record sits
// at its first slot, and the slot past its end names it, so freeing finds
// both neighbours at once) and by size (per size a list in registration
// order, with a bit set per size that has runs, so the smallest fitting size
// is a bit search). Both operations take constant time apart from that
// search and may be called from several threads at once.
#pragma once

#include <cstdint>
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
    // run or leaves the heap is refused with one line on standard error and
    // changes nothing.
    void free(std::uint32_t offset, std::uint32_t count);

    std::uint32_t getFreeCount() const;
    // The free runs as (first slot, size), by first slot.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> freeRuns() const;
    // Empty when both indexes agree, no runs overlap or touch and the free
    // count is their sum; otherwise what is wrong.
    std::string checkInvariants() const;

private:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;
    struct Run {
        std::uint32_t size = 0;  // 0: no free run starts here
        std::uint32_t previous = none;  // runs of the same size, in order
        std::uint32_t next = none;
    };
    struct SizeList {
        std::uint32_t first = none;
        std::uint32_t last = none;
    };

    void addFreeRun(std::uint32_t offset, std::uint32_t size);
    void eraseFreeRun(std::uint32_t offset);
    // The smallest size of at least `count` that has runs; none otherwise.
    std::uint32_t smallestSizeFrom(std::uint32_t count) const;
    void markSize(std::uint32_t size, bool hasRuns);
    void markSlots(std::uint32_t offset, std::uint32_t count, bool free);
    bool anySlotFree(std::uint32_t offset, std::uint32_t count) const;

    std::uint32_t heapSize_;
    std::uint32_t freeCount_ = 0;
    std::vector<Run> runAt_;                 // by first slot
    std::vector<std::uint32_t> runEndingAt_;  // by the slot past a run's end
    std::vector<SizeList> bySize_;
    std::vector<std::uint64_t> sizesWithRuns_;    // one bit per size
    std::vector<std::uint64_t> sizeWordsWithRuns_;  // one bit per word of the above
    std::vector<std::uint64_t> freeSlots_;        // one bit per free slot
    mutable std::mutex allocationMutex_;
};

}  // namespace torvid
