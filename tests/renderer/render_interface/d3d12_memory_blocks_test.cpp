// The Direct3D 12 back end's own memory allocator without a device: which
// resources are committed, which heap family a resource needs, and a pool's
// heaps over made-up heap calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "d3d12_memory_blocks.h"

namespace torvid {
namespace {

// The constant is 64 bits wide, so products such as 65 * MiB are computed in the same width as the
// allocator's sizes.
constexpr std::uint64_t MiB = 1ull << 20;

TEST(D3D12MemoryPlacementTest, CommittedResources) {
    // The request's values are, in order: committed asked for, custom pool, sample count, size and
    // block size. The name is streamed into the failure message, because a table-driven check
    // would otherwise not say which row failed.
    struct Case {
        const char* name;
        D3D12PlacementRequest request;
        bool committed;
    };
    // An explicit request wins even in a custom pool, while the MSAA rule gives way to one. The
    // last two rows pin the size limit as strictly greater: 65 MiB against a 64 MiB block is
    // committed, and exactly 64 MiB still fits.
    const std::vector<Case> cases = {
        {"a small buffer is placed", {false, false, 1, 256, d3d12DefaultBlockSize}, false},
        {"asked for", {true, false, 1, 256, d3d12DefaultBlockSize}, true},
        {"asked for in a custom pool", {true, true, 1, 256, d3d12DefaultBlockSize}, true},
        {"an MSAA texture", {false, false, 4, 4 * MiB, d3d12DefaultBlockSize}, true},
        {"an MSAA texture in a custom pool is placed", {false, true, 4, 4 * MiB, d3d12DefaultBlockSize}, false},
        {"larger than a block", {false, false, 1, 65 * MiB, d3d12DefaultBlockSize}, true},
        {"exactly a block", {false, false, 1, 64 * MiB, d3d12DefaultBlockSize}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(d3d12UsesCommittedResource(c.request), c.committed) << c.name;
    EXPECT_EQ(d3d12DefaultBlockSize, 64 * MiB);
}

TEST(D3D12MemoryPlacementTest, HeapFamiliesAndTheirFlags) {
    D3D12_RESOURCE_DESC buffer{};
    buffer.Dimension = D3D12_RESOURCE_DIMENSION_BUFFER;
    // The unordered-access flag is set to show that a buffer's family follows from its dimension,
    // whatever its flags say.
    buffer.Flags = D3D12_RESOURCE_FLAG_ALLOW_UNORDERED_ACCESS;
    D3D12_RESOURCE_DESC texture{};
    texture.Dimension = D3D12_RESOURCE_DIMENSION_TEXTURE2D;
    D3D12_RESOURCE_DESC target = texture;
    target.Flags = D3D12_RESOURCE_FLAG_ALLOW_RENDER_TARGET;
    D3D12_RESOURCE_DESC depth = texture;
    depth.Flags = D3D12_RESOURCE_FLAG_ALLOW_DEPTH_STENCIL;
    EXPECT_EQ(d3d12HeapFamily(buffer), D3D12HeapFamily::BUFFERS);
    EXPECT_EQ(d3d12HeapFamily(texture), D3D12HeapFamily::TEXTURES);
    EXPECT_EQ(d3d12HeapFamily(target), D3D12HeapFamily::TARGET_TEXTURES);
    EXPECT_EQ(d3d12HeapFamily(depth), D3D12HeapFamily::TARGET_TEXTURES);
    // Not zeroed (0x1000) and one family only.
    EXPECT_EQ(static_cast<std::uint32_t>(d3d12DefaultPoolHeapFlags(D3D12HeapFamily::BUFFERS)), 0x10C0u);
    // 0x1044 is 0x1000 plus the D3D12 flags that deny buffers (0x4) and render-target or depth
    // textures (0x40). The next line swaps 0x40 for 0x80, which denies the other textures instead.
    EXPECT_EQ(static_cast<std::uint32_t>(d3d12DefaultPoolHeapFlags(D3D12HeapFamily::TEXTURES)), 0x1044u);
    EXPECT_EQ(static_cast<std::uint32_t>(d3d12DefaultPoolHeapFlags(D3D12HeapFamily::TARGET_TEXTURES)), 0x1084u);
}

// Heaps are numbers; the calls are recorded.
struct FakeHeaps {
    std::vector<std::uint64_t> made;
    std::vector<std::uintptr_t> released;
    // While this is nonzero, create() fails with this code and records nothing.
    std::int32_t failWith = 0;

    // Both callbacks capture this, so the FakeHeaps object must stay in place and outlive the pool
    // that uses them. The tests declare it before the pool for that reason.
    D3D12HeapBlocks::CreateHeap create() {
        return [this](std::uint64_t size, std::int32_t& result) -> void* {
            if (failWith != 0) {
                result = failWith;
                return nullptr;
            }
            made.push_back(size);
            // The size is recorded first, so numbering starts at 1 and a successful heap cannot be
            // mistaken for the null that signals failure.
            return reinterpret_cast<void*>(static_cast<std::uintptr_t>(made.size()));
        };
    }
    D3D12HeapBlocks::ReleaseHeap release() {
        return [this](void* heap) { released.push_back(reinterpret_cast<std::uintptr_t>(heap)); };
    }
};

void* heapNumber(std::uintptr_t n) {
    return reinterpret_cast<void*>(n);
}

TEST(D3D12HeapBlocksTest, PlacesInTheFirstHeapWithRoomAndReleasesEmptiedHeaps) {
    FakeHeaps heaps;
    std::int32_t result = 0;
    {
        // Blocks of 1024 bytes, a minimum of one, a maximum of 0 and no linear mode. The second
        // heap made below shows that a maximum of 0 sets no limit. The inner scope lets the test
        // see what the pool's destructor releases.
        D3D12HeapBlocks pool({1024, 1, 0, false}, heaps.create(), heaps.release());
        EXPECT_EQ(pool.makeMinimumBlocks(), 0);
        EXPECT_EQ(heaps.made, (std::vector<std::uint64_t>{1024}));
        const auto a = pool.place(600, 256, result);
        ASSERT_TRUE(a);
        EXPECT_EQ(a->heap, heapNumber(1));
        EXPECT_EQ(a->offset, 0u);
        // The first free byte is 600, which rounds up to 768 at an alignment of 256, and 768 + 200
        // = 968 still fits in 1024.
        const auto b = pool.place(200, 256, result);
        ASSERT_TRUE(b);
        EXPECT_EQ(b->heap, heapNumber(1));
        EXPECT_EQ(b->offset, 768u);
        // The gap from 600 to 768 holds 168 bytes and the tail after 968 holds 56, so 500 fits in
        // neither. An alignment of 0 is accepted as no constraint.
        const auto c = pool.place(500, 0, result);  // no room left: a second heap
        ASSERT_TRUE(c);
        EXPECT_EQ(c->heap, heapNumber(2));
        EXPECT_EQ(pool.blockCount(), 2u);
        pool.release(*c);  // emptied beyond the minimum: released
        EXPECT_EQ(heaps.released, (std::vector<std::uintptr_t>{2}));
        pool.release(*a);
        pool.release(*b);  // the minimum heap stays
        EXPECT_EQ(pool.blockCount(), 1u);
        // One byte more than a block can't fit even in a new heap, so the pool reports out of
        // memory although its number of heaps is unlimited.
        EXPECT_FALSE(pool.place(1025, 1, result));
        EXPECT_EQ(result, d3d12OutOfMemory);
    }
    // Heap 1 is released by the destructor. No third number appears, so the oversized request made
    // no heap.
    EXPECT_EQ(heaps.released, (std::vector<std::uintptr_t>{2, 1}));
}

TEST(D3D12HeapBlocksTest, TheMaximumAndFailedHeapsStopPlacements) {
    FakeHeaps heaps;
    std::int32_t result = 0;
    // No minimum, at most one heap, and linear placement. With no minimum, makeMinimumBlocks
    // succeeds without a heap and the first placement makes it.
    D3D12HeapBlocks pool({1024, 0, 1, true}, heaps.create(), heaps.release());
    EXPECT_EQ(pool.makeMinimumBlocks(), 0);
    EXPECT_TRUE(heaps.made.empty());
    const auto a = pool.place(512, 1, result);
    ASSERT_TRUE(a);
    const auto b = pool.place(256, 1, result);
    ASSERT_TRUE(b);
    EXPECT_EQ(b->offset, 512u);
    pool.release(*a);  // linear: the space below the top stays taken
    // The top stands at 512 + 256 = 768, so 512 more would end at 1280, beyond the block. The
    // maximum of one forbids a second heap.
    EXPECT_FALSE(pool.place(512, 1, result));
    EXPECT_EQ(result, d3d12OutOfMemory);

    FakeHeaps failing;
    // The cast keeps the bit pattern and gives a negative number, as failed HRESULTs are. Both
    // calls below must hand back this very code and not replace it with d3d12OutOfMemory.
    failing.failWith = static_cast<std::int32_t>(0x887A0005u);
    D3D12HeapBlocks broken({1024, 2, 0, false}, failing.create(), failing.release());
    EXPECT_EQ(broken.makeMinimumBlocks(), failing.failWith);
    EXPECT_FALSE(broken.place(16, 1, result));
    EXPECT_EQ(result, failing.failWith);
}

}  // namespace
}  // namespace torvid
