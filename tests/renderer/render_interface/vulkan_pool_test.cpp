// Memory pools of the Vulkan back end: placement inside a block, block
// sizes, and a pool's blocks over a made-up device whose memory calls are
// recorded.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "vulkan_allocator.h"
#include "vulkan_pool.h"

namespace torvid {
namespace {

// Checks pool placement at three levels: ranges inside a single block, the arithmetic that picks
// block sizes, and whole pools run by a VulkanAllocator. The last level replaces four global
// Vulkan entry points with fakes that record into a FakeMemory, reached through the global
// `memory` pointer. A placement thus travels from the fixture's helper through the allocator to
// the fakes, and the tests compare both the allocator's answers and what the fakes saw. The
// fixture must install the fakes before the allocator exists and remove them only after it is
// gone.
constexpr VkDeviceSize MiB = 1ull << 20;

// One call on a block layout. The steps of a case run in order on the same layout, so an expected
// offset depends on the steps before it.
struct BlockStep {
    enum Kind { PLACE, RELEASE } kind;
    VkDeviceSize size;       // PLACE: the size; RELEASE: the offset
    VkDeviceSize alignment;  // PLACE only
    // An empty value means the placement must be refused; RELEASE steps never compare it.
    std::optional<VkDeviceSize> expected;
};

struct BlockCase {
    const char* name;
    bool linear;
    std::vector<BlockStep> steps;
};

BlockStep place(VkDeviceSize size, VkDeviceSize alignment, std::optional<VkDeviceSize> expected) {
    return {BlockStep::PLACE, size, alignment, expected};
}

// The offset travels in the size field; the other two values are fillers that the test loop does
// not read.
BlockStep release(VkDeviceSize offset) {
    return {BlockStep::RELEASE, offset, 0, std::nullopt};
}

TEST(VulkanBlockLayoutTest, PlacesAndFreesRanges) {
    // The second case shows best fit and merging. Releasing 100 opens a gap of 300 bytes, yet 40
    // bytes go to 850 because the tail there has only 174. Placing 200 at 100 leaves 300 to 400
    // free; releasing the 50 bytes at 400 joins them to a gap of 150, which the last step fills
    // exactly. In the linear cases a hole below the top is not reused: after releasing 0 the next
    // range goes to 200, and 900 more would end at 1200, past 1024.
    const std::vector<BlockCase> cases = {
        {"ranges follow each other, aligned", false,
         {place(100, 1, 0), place(100, 256, 256), place(56, 0, 100), place(1000, 1, std::nullopt)}},
        {"the smallest gap that holds the range wins", false,
         {place(100, 1, 0), place(300, 1, 100), place(50, 1, 400), place(400, 1, 450), release(100),
          place(40, 1, 850), place(200, 1, 100), release(400), place(150, 1, 300)}},
        {"a freed range is taken again", false, {place(512, 1, 0), place(512, 1, 512), release(0), place(512, 1, 0)}},
        {"a full block takes nothing", false, {place(1024, 1, 0), place(1, 1, std::nullopt)}},
        {"zero bytes are never placed", false, {place(0, 1, std::nullopt)}},
        {"linear ranges only go on top", true,
         {place(100, 1, 0), place(100, 1, 100), release(0), place(100, 1, 200), place(900, 1, std::nullopt)}},
        {"freeing the top gives its space back", true,
         {place(500, 1, 0), place(500, 1, 500), release(500), place(400, 64, 512)}},
        {"a linear block emptied starts again at 0", true,
         {place(1000, 1, 0), release(0), place(1024, 1, 0)}},
    };
    for (const BlockCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new layout of 1024 bytes for each case, so no ranges carry over.
        VulkanBlockLayout layout(1024, c.linear);
        for (const BlockStep& step : c.steps) {
            if (step.kind == BlockStep::RELEASE) {
                layout.release(step.size);
                continue;
            }
            EXPECT_EQ(layout.place(step.size, step.alignment), step.expected) << "placing " << step.size;
        }
    }
}

TEST(VulkanPoolBlockSizeTest, PreferredAndNextBlockSizes) {
    // An eighth of the heap for the first two: 512 / 8 = 64 and 1024 / 8 = 128. For the 16384 MiB
    // heap an eighth would be 2048, but the block stays at 256.
    EXPECT_EQ(preferredPoolBlockSize(512 * MiB), 64 * MiB);
    EXPECT_EQ(preferredPoolBlockSize(1024 * MiB), 128 * MiB);
    EXPECT_EQ(preferredPoolBlockSize(16384 * MiB), 256 * MiB);

    struct Case {
        VkDeviceSize largest, request, expected;
    };
    // The rows fit a size that starts at 256 and is halved up to three times, as long as the half
    // is larger than the largest existing block and at least twice the request. For a request of
    // 20 with no blocks, 128 and 64 pass but 32 is below 40, so 64 remains. With a largest block
    // of 128 the first half is not larger, so the size stays 256.
    const std::vector<Case> cases = {
        {0, 1 * MiB, 32 * MiB},       // an eighth first
        {32 * MiB, 1 * MiB, 64 * MiB},
        {64 * MiB, 1 * MiB, 128 * MiB},
        {128 * MiB, 1 * MiB, 256 * MiB},
        {0, 20 * MiB, 64 * MiB},      // the half must hold the request twice
        {0, 100 * MiB, 256 * MiB},
        {256 * MiB, 1, 256 * MiB},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nextPoolBlockSize(256 * MiB, c.largest, c.request), c.expected)
            << "largest " << c.largest << " request " << c.request;
}

TEST(VulkanPoolDescTest, HeapTypeAndLinearFlag) {
    struct Case {
        RenderHeapType heap;
        VulkanHostAccess hostAccess;
        VkMemoryPropertyFlags preferred;
    };
    // Only UPLOAD and READBACK ask for host access and only DEFAULT prefers device-local memory.
    // GPU_UPLOAD gets the same neutral request as UNKNOWN.
    const std::vector<Case> cases = {
        {RenderHeapType::UPLOAD, VulkanHostAccess::SEQUENTIAL_WRITE, 0},
        {RenderHeapType::READBACK, VulkanHostAccess::RANDOM, 0},
        {RenderHeapType::DEFAULT, VulkanHostAccess::NONE, VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT},
        {RenderHeapType::GPU_UPLOAD, VulkanHostAccess::NONE, 0},
        {RenderHeapType::UNKNOWN, VulkanHostAccess::NONE, 0},
    };
    for (const Case& c : cases) {
        const VulkanAllocationRequest request = poolAllocationRequest(c.heap);
        EXPECT_EQ(request.hostAccess, c.hostAccess) << static_cast<int>(c.heap);
        EXPECT_EQ(request.preferredFlags, c.preferred) << static_cast<int>(c.heap);
        EXPECT_EQ(request.requiredFlags, 0u);
    }
    RenderPoolDesc desc;
    desc.heapType = RenderHeapType::READBACK;
    desc.minBlockCount = 1;
    desc.maxBlockCount = 4;
    desc.useLinearAlgorithm = true;
    // The memory type is chosen by the caller and passed beside the description, which names only
    // a heap type.
    const VulkanPoolCreateInfo info = poolCreateInfo(desc, 3);
    EXPECT_EQ(info.memoryTypeIndex, 3u);
    EXPECT_EQ(info.minBlockCount, 1u);
    EXPECT_EQ(info.maxBlockCount, 4u);
    EXPECT_TRUE(info.linear);
}

// The device's memory as the fake entry points keep it.
struct FakeMemory {
    // Starts at 1 because 0 would read as VK_NULL_HANDLE.
    std::uint64_t nextHandle = 1;
    std::map<std::uint64_t, VkDeviceSize> live;  // handle to size
    // A history that freeing does not shorten, unlike `live`; withDeviceAddress grows in step with
    // it, one entry per successful allocation.
    std::vector<VkDeviceSize> allocatedSizes;
    std::vector<bool> withDeviceAddress;
    std::uint32_t maps = 0;
    std::uint32_t unmaps = 0;
    bool failAllocations = false;
    // Counts down with each success and fails at 0. The default of ~0u is in practice no limit.
    std::uint32_t allocationsBeforeFailure = ~0u;
    // Handed out for whichever memory is mapped, so a test that writes through a mapping has to
    // stay within these 4096 bytes.
    alignas(256) std::uint8_t mappedBytes[4096]{};
};

// Vulkan entry points carry no user data, so the fakes find their state here. It is valid only
// between SetUp and TearDown.
FakeMemory* memory = nullptr;

VkResult VKAPI_CALL fakeAllocate(VkDevice, const VkMemoryAllocateInfo* info, const VkAllocationCallbacks*,
                                 VkDeviceMemory* out) {
    // Tested before the decrement below, so the counter stops at 0 and cannot wrap round to a huge
    // allowance. A failed call records nothing.
    if (memory->failAllocations || memory->allocationsBeforeFailure == 0)
        return VK_ERROR_OUT_OF_DEVICE_MEMORY;
    memory->allocationsBeforeFailure--;
    const std::uint64_t handle = memory->nextHandle++;
    memory->live[handle] = info->allocationSize;
    memory->allocatedSizes.push_back(info->allocationSize);
    bool deviceAddress = false;
    // Extension structures form a linked list that starts with a type and a next pointer; the type
    // must match before the cast to the flags structure.
    for (auto* next = static_cast<const VkBaseInStructure*>(info->pNext); next != nullptr; next = next->pNext) {
        if (next->sType == VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO)
            deviceAddress = (reinterpret_cast<const VkMemoryAllocateFlagsInfo*>(next)->flags &
                             VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT) != 0;
    }
    memory->withDeviceAddress.push_back(deviceAddress);
    *out = reinterpret_cast<VkDeviceMemory>(handle);
    return VK_SUCCESS;
}

void VKAPI_CALL fakeFree(VkDevice, VkDeviceMemory handle, const VkAllocationCallbacks*) {
    // Erasing an unknown handle changes nothing, so an empty `live` at the end means that what was
    // allocated has been freed.
    memory->live.erase(reinterpret_cast<std::uint64_t>(handle));
}

// Ignores the requested offset and returns the start of the array. The distance between two ranges
// in one mapping must therefore come from the allocator.
VkResult VKAPI_CALL fakeMap(VkDevice, VkDeviceMemory, VkDeviceSize, VkDeviceSize, VkMemoryMapFlags, void** data) {
    memory->maps++;
    *data = memory->mappedBytes;
    return VK_SUCCESS;
}

void VKAPI_CALL fakeUnmap(VkDevice, VkDeviceMemory) {
    memory->unmaps++;
}

// A 512 MiB heap (blocks of 64 MiB) with a device-local type 0 and a
// host-visible type 1.
void smallHeaps(VkPhysicalDevice, VkPhysicalDeviceMemoryProperties* properties) {
    *properties = {};
    properties->memoryHeapCount = 1;
    properties->memoryHeaps[0] = {512 * MiB, VK_MEMORY_HEAP_DEVICE_LOCAL_BIT};
    properties->memoryTypeCount = 2;
    // Both types draw on heap 0, so a pool of either type gets the same preferred block size, 512
    // / 8 = 64 MiB.
    properties->memoryTypes[0] = {VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT, 0};
    properties->memoryTypes[1] = {VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT, 0};
}

class VulkanMemoryPoolTest : public testing::Test {
protected:
    // The fakes go in before the allocator is created, so it cannot reach a real driver with the
    // invented handles below.
    void SetUp() override {
        memory = &fake;
        saved = {vkAllocateMemory, vkFreeMemory, vkMapMemory, vkUnmapMemory};
        vkAllocateMemory = fakeAllocate;
        vkFreeMemory = fakeFree;
        vkMapMemory = fakeMap;
        vkUnmapMemory = fakeUnmap;
        VulkanAllocatorCreateInfo info;
        // Arbitrary non-null values; the fakes ignore the handles they are given.
        info.physicalDevice = reinterpret_cast<VkPhysicalDevice>(std::uintptr_t{0x1000});
        info.device = reinterpret_cast<VkDevice>(std::uintptr_t{0x2000});
        info.instance = reinterpret_cast<VkInstance>(std::uintptr_t{0x3000});
        info.functions.getPhysicalDeviceMemoryProperties = smallHeaps;
        info.bufferDeviceAddress = true;
        // Ranges are rounded to this page size, which is why 1000 bytes occupy 1024 in the tests.
        info.bufferImageGranularity = 1024;
        // A failure here skips the test body, but GoogleTest still runs TearDown, so the entry
        // points are restored.
        ASSERT_EQ(VulkanAllocator::create(info, allocator), VK_SUCCESS);
    }

    // The allocator goes first, while the fakes and their state are still in place for anything it
    // frees. Pools held by a test's local variables are already gone by then.
    void TearDown() override {
        allocator.reset();
        vkAllocateMemory = saved.allocate;
        vkFreeMemory = saved.free;
        vkMapMemory = saved.map;
        vkUnmapMemory = saved.unmap;
        memory = nullptr;
    }

    // A failed creation is reported but still returns, with a null pointer, so a test that
    // continues would dereference it.
    std::shared_ptr<VulkanMemoryPool> pool(std::uint32_t minBlocks, std::uint32_t maxBlocks, bool linear = false,
                                           std::uint32_t type = 0) {
        VulkanPoolCreateInfo info;
        info.memoryTypeIndex = type;
        info.minBlockCount = minBlocks;
        info.maxBlockCount = maxBlocks;
        info.linear = linear;
        std::shared_ptr<VulkanMemoryPool> made;
        EXPECT_EQ(allocator->createPool(info, made), VK_SUCCESS);
        return made;
    }

    // The default typeBits of 3 is binary 11, which allows both memory types of the fake device.
    // The placement details in `info` are dropped; tests read the allocation itself.
    VkResult place(const std::shared_ptr<VulkanMemoryPool>& target, VkDeviceSize size, VulkanAllocation& allocation,
                   VkDeviceSize alignment = 16, std::uint32_t typeBits = 3) {
        VulkanAllocationInfo info;
        return allocator->allocateInPool(target, VkMemoryRequirements{size, alignment, typeBits}, 0, allocation,
                                         info);
    }

    // GoogleTest builds a new fixture for every test, so the counters and handles start afresh.
    FakeMemory fake;
    // The member order must match the initializer list in SetUp, which fills it by position.
    struct {
        PFN_vkAllocateMemory allocate;
        PFN_vkFreeMemory free;
        PFN_vkMapMemory map;
        PFN_vkUnmapMemory unmap;
    } saved{};
    std::unique_ptr<VulkanAllocator> allocator;
};

TEST_F(VulkanMemoryPoolTest, MinimumBlocksComeWithThePoolAndStay) {
    std::shared_ptr<VulkanMemoryPool> target = pool(2, 0);
    // Minimum blocks have the full preferred size at once; the smaller first sizes apply to blocks
    // added on demand.
    EXPECT_EQ(target->getBlockSizes(), (std::vector<VkDeviceSize>{64 * MiB, 64 * MiB}));
    EXPECT_EQ(fake.withDeviceAddress, (std::vector<bool>{true, true}));

    VulkanAllocation a, b;
    ASSERT_EQ(place(target, 1000, a), VK_SUCCESS);
    ASSERT_EQ(place(target, 1000, b), VK_SUCCESS);
    EXPECT_EQ(a.memory, b.memory);
    EXPECT_EQ(a.offset, 0u);
    EXPECT_EQ(b.offset, 1024u);  // both ranges whole granularity pages
    EXPECT_EQ(a.size, 1024u);
    allocator->freeAllocation(a);
    allocator->freeAllocation(b);
    // Both blocks are empty now, but the minimum of 2 keeps them until the pool itself goes.
    EXPECT_EQ(target->getBlockCount(), 2u);

    target.reset();
    EXPECT_TRUE(fake.live.empty());
}

TEST_F(VulkanMemoryPoolTest, GrowsBySmallerBlocksFirstUpToItsLimit) {
    std::shared_ptr<VulkanMemoryPool> target = pool(0, 2);
    EXPECT_EQ(target->getBlockCount(), 0u);
    VulkanAllocation a, b, c;
    // With no blocks yet, 64 is halved to 32 and 16; 8 would not hold the request twice (12), so
    // the first block has 16 MiB.
    ASSERT_EQ(place(target, 6 * MiB, a), VK_SUCCESS);
    ASSERT_EQ(place(target, 6 * MiB, b), VK_SUCCESS);
    // After two ranges of 6 only 4 MiB are left. The new block must be larger than the existing
    // 16, so halving stops at 32.
    ASSERT_EQ(place(target, 6 * MiB, c), VK_SUCCESS);  // no room left in the first block
    EXPECT_EQ(target->getBlockSizes(), (std::vector<VkDeviceSize>{16 * MiB, 32 * MiB}));
    EXPECT_EQ(a.memory, b.memory);
    EXPECT_EQ(b.offset, 6 * MiB);
    EXPECT_NE(c.memory, a.memory);
    VulkanAllocation d;
    // The second block has 26 MiB free, too little for 40, and the limit of 2 is reached.
    EXPECT_EQ(place(target, 40 * MiB, d), VK_ERROR_OUT_OF_DEVICE_MEMORY);  // a third block is not allowed
    EXPECT_EQ(d.memory, VkDeviceMemory{VK_NULL_HANDLE});

    // A block emptied beyond the minimum is given back.
    allocator->freeAllocation(c);
    EXPECT_EQ(target->getBlockSizes(), (std::vector<VkDeviceSize>{16 * MiB}));
    allocator->freeAllocation(a);
    // The first block stays because `b` still lies in it, although `a` at its start is free.
    EXPECT_EQ(target->getBlockCount(), 1u);
    allocator->freeAllocation(b);
    EXPECT_EQ(target->getBlockCount(), 0u);
    EXPECT_TRUE(fake.live.empty());
}

TEST_F(VulkanMemoryPoolTest, RefusesWhatCannotLiveInIt) {
    std::shared_ptr<VulkanMemoryPool> target = pool(0, 0, false, 1);
    VulkanAllocation allocation;
    // The mask has only bit 0 set while the pool uses type 1, so this is refused for the type and
    // not for lack of room.
    EXPECT_EQ(place(target, 1024, allocation, 16, 0b01), VK_ERROR_FEATURE_NOT_PRESENT);  // only type 0 allowed
    EXPECT_EQ(place(target, 65 * MiB, allocation), VK_ERROR_OUT_OF_DEVICE_MEMORY);       // larger than a block
    fake.failAllocations = true;
    EXPECT_EQ(place(target, 1024, allocation), VK_ERROR_OUT_OF_DEVICE_MEMORY);
    EXPECT_EQ(target->getBlockCount(), 0u);

    VulkanPoolCreateInfo info;
    info.memoryTypeIndex = 2;  // the device has two types
    std::shared_ptr<VulkanMemoryPool> none;
    EXPECT_EQ(allocator->createPool(info, none), VK_ERROR_INITIALIZATION_FAILED);
    info.memoryTypeIndex = 0;
    // A nonzero maximum below the minimum is contradictory. The fake still fails allocations with
    // another code, so this error shows that the counts are checked before memory is requested.
    info.minBlockCount = 3;
    info.maxBlockCount = 2;
    EXPECT_EQ(allocator->createPool(info, none), VK_ERROR_INITIALIZATION_FAILED);
    EXPECT_EQ(none, nullptr);
}

TEST_F(VulkanMemoryPoolTest, AFailedMinimumBlockMakesNoPoolAndLeavesNoMemory) {
    // Two of the three minimum blocks succeed and the third fails, which makes the pool clean up
    // after itself halfway through.
    fake.allocationsBeforeFailure = 2;
    VulkanPoolCreateInfo info;
    info.minBlockCount = 3;
    std::shared_ptr<VulkanMemoryPool> made;
    EXPECT_EQ(allocator->createPool(info, made), VK_ERROR_OUT_OF_DEVICE_MEMORY);
    EXPECT_EQ(made, nullptr);
    EXPECT_EQ(fake.allocatedSizes.size(), 2u);
    EXPECT_TRUE(fake.live.empty());
}

TEST_F(VulkanMemoryPoolTest, AClosedPoolKeepsTheBlocksOfItsLastResources) {
    std::shared_ptr<VulkanMemoryPool> target = pool(1, 0);
    VulkanAllocation kept, gone;
    ASSERT_EQ(place(target, 60 * MiB, kept), VK_SUCCESS);
    // Only 4 MiB remain beside `kept`, so this opens a second block, which disappears again when
    // `gone` is freed.
    ASSERT_EQ(place(target, 60 * MiB, gone), VK_SUCCESS);
    allocator->freeAllocation(gone);
    EXPECT_EQ(target->getBlockCount(), 1u);  // the minimum block holds `kept`
    ASSERT_EQ(place(target, 60 * MiB, gone), VK_SUCCESS);
    allocator->freeAllocation(gone);
    ASSERT_EQ(place(target, 1 * MiB, gone), VK_SUCCESS);
    EXPECT_EQ(gone.memory, kept.memory);  // there is room beside `kept`
    allocator->freeAllocation(gone);

    allocator->closePool(*target);
    const std::weak_ptr<VulkanMemoryPool> watch = target;
    target.reset();
    // The allocation in `kept` now holds the last reference to the pool, and freeing it releases
    // both the block and the pool.
    EXPECT_FALSE(watch.expired());
    EXPECT_EQ(fake.live.size(), 1u);
    allocator->freeAllocation(kept);
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(fake.live.empty());
}

TEST_F(VulkanMemoryPoolTest, ClosingFreesEmptyBlocksAndPlacesNoMore) {
    std::shared_ptr<VulkanMemoryPool> target = pool(2, 0);
    VulkanAllocation held;
    ASSERT_EQ(place(target, 4096, held), VK_SUCCESS);
    allocator->closePool(*target);
    EXPECT_TRUE(target->isClosed());
    // Closing drops the empty block despite the minimum of 2; the other stays for `held`.
    EXPECT_EQ(target->getBlockCount(), 1u);
    VulkanAllocation refused;
    // The held block has plenty of room, so the refusal comes from the closed state.
    EXPECT_EQ(place(target, 4096, refused), VK_ERROR_INITIALIZATION_FAILED);
    allocator->freeAllocation(held);
    EXPECT_EQ(target->getBlockCount(), 0u);
}

TEST_F(VulkanMemoryPoolTest, RangesOfOneBlockShareOneMapping) {
    // Type 1 is the host-visible one, and the single block makes both ranges share memory.
    std::shared_ptr<VulkanMemoryPool> target = pool(1, 1, true, 1);
    VulkanAllocation a, b;
    ASSERT_EQ(place(target, 1024, a), VK_SUCCESS);
    ASSERT_EQ(place(target, 1024, b), VK_SUCCESS);
    void* first = nullptr;
    void* second = nullptr;
    void* again = nullptr;
    ASSERT_EQ(allocator->map(a, first), VK_SUCCESS);
    ASSERT_EQ(allocator->map(b, second), VK_SUCCESS);
    ASSERT_EQ(allocator->map(a, again), VK_SUCCESS);
    EXPECT_EQ(first, fake.mappedBytes);
    EXPECT_EQ(second, fake.mappedBytes + 1024);
    EXPECT_EQ(again, first);
    // Three maps reach the driver once; later ones only add to the block's count.
    EXPECT_EQ(fake.maps, 1u);
    allocator->unmap(a);
    allocator->unmap(a);
    // Two of the three maps are returned, and the one for `b` keeps the block mapped.
    EXPECT_EQ(fake.unmaps, 0u);
    allocator->unmap(b);
    EXPECT_EQ(fake.unmaps, 1u);

    // Freeing a mapped range drops its share of the mapping.
    ASSERT_EQ(allocator->map(b, second), VK_SUCCESS);
    // Freed without an unmap first: the count falls to 0 and the driver's unmap runs a second
    // time.
    allocator->freeAllocation(b);
    EXPECT_EQ(fake.unmaps, 2u);
    allocator->freeAllocation(a);
}

}  // namespace
}  // namespace torvid
