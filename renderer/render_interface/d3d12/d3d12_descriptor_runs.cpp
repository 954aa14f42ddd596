/*
 * Keeps the free slots of one heap in structures that must change together: run records by slot,
 * linked lists by run size under a two-level bit set, and one bit per slot. allocate finds a size
 * through the bit set, takes the head of that size's list, puts the unused tail back as a new run
 * and clears the slot bits. free checks the slot bits first, then joins the returned slots with
 * the runs on both sides and registers one run. The public methods take the mutex and the private
 * helpers do not, so a helper runs under its caller's lock or from the constructor.
 */
#include "d3d12_descriptor_runs.h"

#include <algorithm>
#include <bit>
#include <cstdio>

namespace torvid {

namespace {

// Rounds up: 64 bits need one word, 65 need two, and 0 bits need none.
std::size_t wordsFor(std::size_t bitCount) {
    return (bitCount + 63) / 64;
}

}  // namespace

// Sizes run from 0 to heapSize inclusive, and a run reaching the last slot ends at index heapSize,
// hence the extra entry in three of the tables. sizeWordsWithRuns_ takes its length from
// sizesWithRuns_, so it must stay declared after it in the class.
D3D12DescriptorRuns::D3D12DescriptorRuns(std::uint32_t heapSize)
    : heapSize_(heapSize), runAt_(heapSize), runEndingAt_(std::size_t(heapSize) + 1, none),
      bySize_(std::size_t(heapSize) + 1), sizesWithRuns_(wordsFor(std::size_t(heapSize) + 1)),
      sizeWordsWithRuns_(wordsFor(sizesWithRuns_.size())), freeSlots_(wordsFor(heapSize)) {
    freeCount_ = heapSize;
    // With no slots runAt_ is empty, so registering a run at slot 0 would index past it.
    if (heapSize > 0) {
        addFreeRun(0, heapSize);
        markSlots(0, heapSize, true);
    }
}

// Size 130, for example, is bit 2 of word 2, and word 2 is in turn bit 2 of the first summary
// word.
void D3D12DescriptorRuns::markSize(std::uint32_t size, bool hasRuns) {
    const std::uint32_t word = size / 64;
    const std::uint64_t bit = 1ull << (size % 64);
    if (hasRuns)
        sizesWithRuns_[word] |= bit;
    else
        sizesWithRuns_[word] &= ~bit;
    // The summary bit follows the whole word, not this one size, so clearing size 130 leaves it
    // set while size 131 still has runs.
    const std::uint64_t wordBit = 1ull << (word % 64);
    if (sizesWithRuns_[word] != 0)
        sizeWordsWithRuns_[word / 64] |= wordBit;
    else
        sizeWordsWithRuns_[word / 64] &= ~wordBit;
}

// Looks in count's own word first, then lets the summary skip empty words. With count 70 and only
// size 200 registered, word 1 has nothing from bit 6 up, the summary leads to word 3, and its bit
// 8 gives 3 * 64 + 8 = 200.
std::uint32_t D3D12DescriptorRuns::smallestSizeFrom(std::uint32_t count) const {
    if (count >= bySize_.size())
        return none;
    std::size_t word = count / 64;
    // The mask drops the sizes below count that share its word.
    const std::uint64_t here = sizesWithRuns_[word] & (~0ull << (count % 64));
    if (here != 0)
        return static_cast<std::uint32_t>(word * 64 + std::countr_zero(here));
    // The next word of sizes that has runs, through the word bits.
    word++;
    for (std::size_t group = word / 64; group < sizeWordsWithRuns_.size(); group++) {
        std::uint64_t words = sizeWordsWithRuns_[group];
        // Only the first group can hold words before the starting one, so later groups are taken
        // whole.
        if (group == word / 64)
            words &= word % 64 == 0 ? ~0ull : ~0ull << (word % 64);
        if (words == 0)
            continue;
        const std::size_t found = group * 64 + std::countr_zero(words);
        // This word lies wholly above count, so its lowest bit needs no mask, and the summary bit
        // guarantees that it is not zero.
        return static_cast<std::uint32_t>(found * 64 + std::countr_zero(sizesWithRuns_[found]));
    }
    return none;
}

namespace {

// Calls `word(index, mask)` for each 64-bit word of a slot bit set that
// [offset, offset + count) touches, until it returns false.
template <typename Word>
void forEachSlotWord(std::uint32_t offset, std::uint32_t count, Word&& word) {
    // Offset 60 with count 10 gives two calls: word 0 with bits 60 to 63, then word 1 with bits 0
    // to 5.
    std::uint32_t slot = offset;
    const std::uint32_t end = offset + count;
    while (slot < end) {
        const std::uint32_t bit = slot % 64;
        const std::uint32_t take = std::min<std::uint32_t>(64 - bit, end - slot);
        // Shifting a 64-bit value by 64 is undefined, so a full word gets its mask directly.
        const std::uint64_t mask = (take == 64 ? ~0ull : ((1ull << take) - 1)) << bit;
        if (!word(slot / 64, mask))
            return;
        slot += take;
    }
}

}  // namespace

void D3D12DescriptorRuns::markSlots(std::uint32_t offset, std::uint32_t count, bool free) {
    forEachSlotWord(offset, count, [&](std::uint32_t index, std::uint64_t mask) {
        if (free)
            freeSlots_[index] |= mask;
        else
            freeSlots_[index] &= ~mask;
        return true;
    });
}

bool D3D12DescriptorRuns::anySlotFree(std::uint32_t offset, std::uint32_t count) const {
    bool any = false;
    forEachSlotWord(offset, count, [&](std::uint32_t index, std::uint64_t mask) {
        // Plain assignment is enough because the walk stops at the first word that holds a free
        // slot.
        any = (freeSlots_[index] & mask) != 0;
        return !any;
    });
    return any;
}

// Appends at the tail, while allocate takes from the head, which gives the registration order. The
// caller must already have merged the neighbours, and it looks after freeCount_ and the slot bits
// itself.
void D3D12DescriptorRuns::addFreeRun(std::uint32_t offset, std::uint32_t size) {
    Run& run = runAt_[offset];
    if (run.size != 0)
        return;  // a run already starts here
    SizeList& list = bySize_[size];
    run = {size, list.last, none};
    if (list.last != none)
        runAt_[list.last].next = offset;
    else
        list.first = offset;
    list.last = offset;
    runEndingAt_[offset + size] = offset;
    markSize(size, true);
}

// Unlinks the run from the head, middle or tail of its size list. The record is reset last because
// its size and links are needed until then, so callers must read the size before calling this.
void D3D12DescriptorRuns::eraseFreeRun(std::uint32_t offset) {
    Run& run = runAt_[offset];
    SizeList& list = bySize_[run.size];
    if (run.previous != none)
        runAt_[run.previous].next = run.next;
    else
        list.first = run.next;
    if (run.next != none)
        runAt_[run.next].previous = run.previous;
    else
        list.last = run.previous;
    if (list.first == none)
        markSize(run.size, false);
    runEndingAt_[offset + run.size] = none;
    run = Run{};
}

std::int32_t D3D12DescriptorRuns::allocate(std::uint32_t count) {
    std::lock_guard lock(allocationMutex_);
    if (freeCount_ < count)
        return -1;
    // Enough free slots in total does not mean one run is long enough: with free runs of 3 and 4,
    // a request for 5 passes the count test and fails here.
    const std::uint32_t size = smallestSizeFrom(count);
    if (size == none)
        return -1;
    const std::uint32_t offset = bySize_[size].first;
    eraseFreeRun(offset);
    // Taking 3 slots from a run of 10 at slot 8 leaves a run of 7 at slot 11. It needs no merging,
    // since free runs never touch and the slots before it are now in use.
    if (size > count)
        addFreeRun(offset + count, size - count);
    markSlots(offset, count, false);
    freeCount_ -= count;
    return static_cast<std::int32_t>(offset);
}

void D3D12DescriptorRuns::free(std::uint32_t offset, std::uint32_t count) {
    std::lock_guard lock(allocationMutex_);
    if (count == 0)
        return;
    // The sum is made in 64 bits so that a large offset and count cannot wrap round and pass.
    if (std::uint64_t(offset) + count > heapSize_) {
        std::fprintf(stderr, "[torvid] Descriptor run %u+%u lies outside the heap and is not freed.\n", offset,
                     count);
        return;
    }
    // Returning slots that are already free would leave the two indexes
    // describing different runs; such a call is refused.
    if (anySlotFree(offset, count)) {
        std::fprintf(stderr, "[torvid] Descriptor run %u+%u overlaps a free run and is not freed again.\n", offset,
                     count);
        return;
    }
    markSlots(offset, count, true);
    // Must come before the merges, which enlarge count by slots that freeCount_ already includes.
    freeCount_ += count;
    // Freeing 4+4 between free runs 0+4 and 8+2 first gives 0+8, then 0+10.
    const std::uint32_t previous = runEndingAt_[offset];
    if (previous != none) {
        count += runAt_[previous].size;
        eraseFreeRun(previous);
        offset = previous;
    }
    const std::uint32_t next = offset + count;
    // The bound keeps a run that ends at the heap's end from reading past runAt_.
    if (next < heapSize_ && runAt_[next].size != 0) {
        count += runAt_[next].size;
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
    for (std::uint32_t offset = 0; offset < heapSize_; offset++)
        if (runAt_[offset].size != 0)
            runs.emplace_back(offset, runAt_[offset].size);
    return runs;
}

std::string D3D12DescriptorRuns::checkInvariants() const {
    std::lock_guard lock(allocationMutex_);
    std::uint64_t sum = 0;
    std::size_t runCount = 0;
    std::uint64_t previousEnd = 0;
    bool first = true;
    for (std::uint32_t offset = 0; offset < heapSize_; offset++) {
        const Run& run = runAt_[offset];
        if (run.size == 0)
            continue;
        // Tested first because the checks below index by the run's end and by each of its slots.
        if (std::uint64_t(offset) + run.size > heapSize_)
            return "run " + std::to_string(offset) + " leaves the heap";
        if (runEndingAt_[offset + run.size] != offset)
            return "run " + std::to_string(offset) + " is not found by its end";
        // Starting exactly at the previous end is also an error, since free would have merged the
        // two.
        if (!first && offset <= previousEnd)
            return "run " + std::to_string(offset) + " overlaps or touches the run before it";
        for (std::uint32_t slot = offset; slot < offset + run.size; slot++)
            if ((freeSlots_[slot / 64] & (1ull << (slot % 64))) == 0)
                return "slot " + std::to_string(slot) + " of a free run is not marked free";
        previousEnd = std::uint64_t(offset) + run.size;
        sum += run.size;
        runCount++;
        first = false;
    }
    std::size_t listed = 0;
    for (std::uint32_t size = 0; size < bySize_.size(); size++) {
        const SizeList& list = bySize_[size];
        const bool marked = (sizesWithRuns_[size / 64] >> (size % 64)) & 1;
        if (marked != (list.first != none))
            return "size " + std::to_string(size) + " is marked wrongly";
        std::uint32_t previous = none;
        for (std::uint32_t offset = list.first; offset != none; offset = runAt_[offset].next) {
            if (runAt_[offset].size != size)
                return "run " + std::to_string(offset) + " is listed under size " + std::to_string(size);
            if (runAt_[offset].previous != previous)
                return "run " + std::to_string(offset) + " does not point back";
            previous = offset;
            // Also ends the walk if damaged links form a loop.
            if (++listed > runCount)
                return "the size lists hold more runs than there are";
        }
        if (list.last != previous)
            return "the list of size " + std::to_string(size) + " ends elsewhere";
    }
    for (std::size_t word = 0; word < sizesWithRuns_.size(); word++)
        if (((sizeWordsWithRuns_[word / 64] >> (word % 64)) & 1) != (sizesWithRuns_[word] != 0))
            return "a word of sizes is marked wrongly";
    if (listed != runCount)
        return "the two indexes hold different numbers of runs";
    // Every slot of a free run was found marked above, so a different total means marks outside
    // the runs.
    std::uint64_t freeSlots = 0;
    for (std::uint64_t word : freeSlots_)
        freeSlots += static_cast<std::uint64_t>(std::popcount(word));
    if (freeSlots != sum)
        return "slots outside the free runs are marked free";
    if (sum != freeCount_)
        return "the free count is not the sum of the free runs";
    return {};
}

}  // namespace torvid
