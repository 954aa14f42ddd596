#include "d3d12_descriptor_runs.h"

#include <cstdio>

namespace torvid {

D3D12DescriptorRuns::D3D12DescriptorRuns(std::uint32_t heapSize) {
    freeCount_ = heapSize;
    if (heapSize > 0)
        addFreeRun(0, heapSize);
}

void D3D12DescriptorRuns::addFreeRun(std::uint32_t offset, std::uint32_t size) {
    const auto [run, inserted] = offsetFreeBlocks_.emplace(offset, OffsetEntry{size, {}});
    if (!inserted)
        return;
    // A multimap inserts after the entries of an equal key, so runs of one
    // size stay in the order they were freed.
    run->second.sizeMapIterator = sizeFreeBlocks_.emplace(size, run);
}

void D3D12DescriptorRuns::eraseFreeRun(OffsetMap::iterator run) {
    sizeFreeBlocks_.erase(run->second.sizeMapIterator);
    offsetFreeBlocks_.erase(run);
}

std::int32_t D3D12DescriptorRuns::allocate(std::uint32_t count) {
    std::lock_guard lock(allocationMutex_);
    if (freeCount_ < count)
        return -1;
    const auto fit = sizeFreeBlocks_.lower_bound(count);
    if (fit == sizeFreeBlocks_.end())
        return -1;
    const OffsetMap::iterator run = fit->second;
    const std::uint32_t offset = run->first;
    const std::uint32_t size = run->second.size;
    eraseFreeRun(run);
    if (size > count)
        addFreeRun(offset + count, size - count);
    freeCount_ -= count;
    return static_cast<std::int32_t>(offset);
}

void D3D12DescriptorRuns::free(std::uint32_t offset, std::uint32_t count) {
    std::lock_guard lock(allocationMutex_);
    const std::uint64_t end = std::uint64_t(offset) + count;
    OffsetMap::iterator next = offsetFreeBlocks_.upper_bound(offset);
    OffsetMap::iterator previous = next == offsetFreeBlocks_.begin() ? offsetFreeBlocks_.end() : std::prev(next);
    // Returning slots that are already free would leave the two maps
    // describing different runs; such a call is refused.
    const bool overlapsPrevious =
        previous != offsetFreeBlocks_.end() && std::uint64_t(previous->first) + previous->second.size > offset;
    const bool overlapsNext = next != offsetFreeBlocks_.end() && next->first < end;
    if (count == 0 || overlapsPrevious || overlapsNext) {
        if (count != 0)
            std::fprintf(stderr, "[torvid] Descriptor run %u+%u overlaps a free run and is not freed again.\n",
                         offset, count);
        return;
    }
    freeCount_ += count;
    if (previous != offsetFreeBlocks_.end() && previous->first + previous->second.size == offset) {
        offset = previous->first;
        count += previous->second.size;
        eraseFreeRun(previous);
    }
    if (next != offsetFreeBlocks_.end() && offset + count == next->first) {
        count += next->second.size;
        eraseFreeRun(next);
    }
    addFreeRun(offset, count);
}

std::uint32_t D3D12DescriptorRuns::getFreeCount() const {
    std::lock_guard lock(allocationMutex_);
    return freeCount_;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> D3D12DescriptorRuns::freeRuns() const {
    std::lock_guard lock(allocationMutex_);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> runs;
    for (const auto& [offset, entry] : offsetFreeBlocks_)
        runs.emplace_back(offset, entry.size);
    return runs;
}

std::string D3D12DescriptorRuns::checkInvariants() const {
    std::lock_guard lock(allocationMutex_);
    if (offsetFreeBlocks_.size() != sizeFreeBlocks_.size())
        return "the maps hold different numbers of runs";
    std::uint64_t sum = 0;
    std::uint64_t previousEnd = 0;
    bool first = true;
    for (auto run = offsetFreeBlocks_.begin(); run != offsetFreeBlocks_.end(); ++run) {
        const SizeMap::iterator bySize = run->second.sizeMapIterator;
        if (bySize->second != run || bySize->first != run->second.size)
            return "run " + std::to_string(run->first) + " is not found by its size";
        if (!first && run->first <= previousEnd)
            return "run " + std::to_string(run->first) + " overlaps or touches the run before it";
        previousEnd = std::uint64_t(run->first) + run->second.size;
        sum += run->second.size;
        first = false;
    }
    for (auto entry = sizeFreeBlocks_.begin(); entry != sizeFreeBlocks_.end(); ++entry)
        if (entry->second->second.sizeMapIterator != entry)
            return "a size entry points at a run that does not point back";
    if (sum != freeCount_)
        return "the free count is not the sum of the free runs";
    return {};
}

}  // namespace torvid
