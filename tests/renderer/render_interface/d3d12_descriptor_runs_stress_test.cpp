// The run allocator used by several threads at once (run under
// ThreadSanitizer): every thread allocates and frees its own runs; no slot
// is handed out twice and everything comes back.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

#include "d3d12_descriptor_runs.h"

namespace torvid {
namespace {

// Four threads draw runs of varying length from one shared allocator and mark each slot they
// receive in a table of atomic owners, so a slot handed out twice shows up as a mark that is
// already taken. Each thread returns its oldest runs along the way and the rest at the end. After
// the joins, the allocator must be whole again.
TEST(D3D12DescriptorRunsStress, ThreadsAllocateAndFreeWithoutSharingSlots) {
    constexpr std::uint32_t heapSize = 4096;
    D3D12DescriptorRuns runs(heapSize);
    std::vector<std::atomic<std::uint32_t>> owners(heapSize);
    std::atomic<bool> shared{false};
    std::vector<std::thread> threads;
    // Thread numbers start at 1 because 0 marks a slot as free.
    for (std::uint32_t t = 1; t <= 4; t++) {
        threads.emplace_back([&, t] {
            std::vector<std::pair<std::int32_t, std::uint32_t>> held;
            for (std::uint32_t i = 0; i < 2000; i++) {
                // Lengths run from 1 to 13 slots.
                const std::uint32_t count = 1 + (i * 7 + t) % 13;
                const std::int32_t offset = runs.allocate(count);
                if (offset >= 0) {
                    for (std::uint32_t s = 0; s < count; s++) {
                        std::uint32_t expected = 0;
                        if (!owners[offset + s].compare_exchange_strong(expected, t))
                            shared = true;
                    }
                    held.emplace_back(offset, count);
                }
                // A failed allocation also gives a run back, so a full heap cannot stall the
                // threads.
                if (held.size() > 8 || (offset < 0 && !held.empty())) {
                    const auto [first, n] = held.front();
                    held.erase(held.begin());
                    // The marks are cleared before the free. In the other order, another thread
                    // could receive the slots and find the old marks.
                    for (std::uint32_t s = 0; s < n; s++)
                        owners[first + s] = 0;
                    runs.free(static_cast<std::uint32_t>(first), n);
                }
            }
            for (const auto& [first, n] : held) {
                for (std::uint32_t s = 0; s < n; s++)
                    owners[first + s] = 0;
                runs.free(static_cast<std::uint32_t>(first), n);
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_FALSE(shared);
    EXPECT_EQ(runs.getFreeCount(), heapSize);
    // One run over the whole heap shows that neighbouring free runs were merged.
    EXPECT_EQ(runs.freeRuns(), (std::vector<std::pair<std::uint32_t, std::uint32_t>>{{0, heapSize}}));
    EXPECT_EQ(runs.checkInvariants(), "");
}

}  // namespace
}  // namespace torvid
