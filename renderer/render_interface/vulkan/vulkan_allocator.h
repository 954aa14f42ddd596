// The Vulkan back end's device-memory allocator. It keeps the device's
// memory facts for the back end and places buffers and images: a resource
// outside a pool gets a memory allocation of its own, bound at offset 0, so
// any alignment it asks for is met; a resource in a pool gets a range of one
// of the pool's blocks, all of the pool's memory type.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include <volk.h>

#include "torvid/block_layout.h"

namespace torvid {

// The Vulkan entry points the allocator calls, as the loader resolved them.
struct VulkanAllocatorFunctions {
    PFN_vkGetPhysicalDeviceMemoryProperties getPhysicalDeviceMemoryProperties = nullptr;
};

struct VulkanAllocatorCreateInfo {
    VkPhysicalDevice physicalDevice = VK_NULL_HANDLE;
    VkDevice device = VK_NULL_HANDLE;
    VkInstance instance = VK_NULL_HANDLE;
    std::uint32_t vulkanApiVersion = 0;
    VulkanAllocatorFunctions functions;
    bool bufferDeviceAddress = false;  // memory is allocated with device addresses
    // Linear and optimal resources in one block stay this far apart.
    VkDeviceSize bufferImageGranularity = 1;
};

// The entry points volk loaded.
VulkanAllocatorFunctions loadedVulkanAllocatorFunctions();

// How the CPU reaches an allocation.
enum class VulkanHostAccess : std::uint32_t {
    NONE,
    SEQUENTIAL_WRITE,  // written front to back, never read
    RANDOM,            // read back
};

// What a resource asks of its memory. Host access requires memory that is
// host-visible and host-coherent, so mapped writes need no flush.
struct VulkanAllocationRequest {
    VulkanHostAccess hostAccess = VulkanHostAccess::NONE;
    bool dedicated = false;  // the allocation is made for this resource alone
    VkMemoryPropertyFlags requiredFlags = 0;
    VkMemoryPropertyFlags preferredFlags = 0;
    // Where a range in a pool block may start, beyond what Vulkan asks.
    VkDeviceSize minAlignment = 0;

    bool operator==(const VulkanAllocationRequest&) const = default;
};

// The shared block layout under the Vulkan name the pools use.
using VulkanBlockLayout = BlockLayout;

// The block size of a pool over a heap of `heapSize` bytes: 256 MiB, or an
// eighth of a heap of at most 1 GiB.
VkDeviceSize preferredPoolBlockSize(VkDeviceSize heapSize);
// The size of a pool's next block: the preferred size, halved at most three
// times while the half stays larger than every block the pool has and holds
// the request twice, so a pool in light use keeps small blocks.
VkDeviceSize nextPoolBlockSize(VkDeviceSize preferred, VkDeviceSize largestBlock, VkDeviceSize request);

struct VulkanPoolCreateInfo {
    std::uint32_t memoryTypeIndex = 0;
    std::uint32_t minBlockCount = 0;  // made with the pool and kept while it lives
    std::uint32_t maxBlockCount = 0;  // 0: no limit
    bool linear = false;
};

struct VulkanMemoryBlock {
    VulkanMemoryBlock(VkDeviceMemory memory_, VkDeviceSize size, bool linear) : memory(memory_), layout(size, linear) {}

    VkDeviceMemory memory = VK_NULL_HANDLE;
    VulkanBlockLayout layout;
    void* mapped = nullptr;
    std::uint32_t mapCount = 0;  // over the block's ranges
};

// Blocks of one memory type, of the preferred size of its heap; the first
// blocks beyond the minimum ones may be smaller. A pool lives as long as the resources placed
// in it: closing it (the render pool's end) frees its empty blocks, and a
// block still holding resources is freed with its last one. Resources of
// one pool may be made and freed on several threads at once.
class VulkanMemoryPool {
public:
    ~VulkanMemoryPool();
    VulkanMemoryPool(const VulkanMemoryPool&) = delete;
    VulkanMemoryPool& operator=(const VulkanMemoryPool&) = delete;

    const VulkanPoolCreateInfo& getCreateInfo() const { return info_; }
    std::size_t getBlockCount() const;
    // The sizes of the blocks, in the order they were made.
    std::vector<VkDeviceSize> getBlockSizes() const;
    bool isClosed() const;

private:
    friend class VulkanAllocator;
    VulkanMemoryPool(VkDevice device, const VulkanPoolCreateInfo& info, VkDeviceSize preferredBlockSize,
                     VkDeviceSize granularity, bool deviceAddress);
    VkResult addBlock(VkDeviceSize size);
    void freeBlock(std::size_t index);

    VkDevice device_;
    VulkanPoolCreateInfo info_;
    VkDeviceSize preferredBlockSize_;
    VkDeviceSize granularity_;
    bool deviceAddress_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<VulkanMemoryBlock>> blocks_;
    bool closed_ = false;
};

// The memory of one resource: an allocation of its own, or a range of a
// pool block.
struct VulkanAllocation {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    std::uint32_t memoryTypeIndex = 0;
    bool dedicated = false;
    void* mapped = nullptr;
    std::uint32_t mapCount = 0;
    std::shared_ptr<VulkanMemoryPool> pool;
    VulkanMemoryBlock* block = nullptr;
};

// What the resource learns of its memory.
struct VulkanAllocationInfo {
    std::uint32_t memoryType = 0;
    VkDeviceMemory deviceMemory = VK_NULL_HANDLE;
    VkDeviceSize offset = 0;
    VkDeviceSize size = 0;
    VkMemoryPropertyFlags propertyFlags = 0;
};

// The memory type of `typeBits` that has every required flag (plus the ones
// host access needs) and the most preferred flags; the lowest index wins a
// tie. None when no type fits.
std::optional<std::uint32_t> chooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties,
                                              std::uint32_t typeBits, const VulkanAllocationRequest& request);

class VulkanAllocator {
public:
    // VK_ERROR_INITIALIZATION_FAILED, and no allocator, when a handle or an
    // entry point is missing.
    static VkResult create(const VulkanAllocatorCreateInfo& info, std::unique_ptr<VulkanAllocator>& allocator);

    const VulkanAllocatorCreateInfo& getCreateInfo() const { return info_; }
    // The allocator's copy, read once at creation.
    const VkPhysicalDeviceMemoryProperties& getMemoryProperties() const { return memoryProperties_; }

    // A pool with its minimum blocks made; on failure none.
    VkResult createPool(const VulkanPoolCreateInfo& info, std::shared_ptr<VulkanMemoryPool>& pool);
    // No resource is placed in the pool afterwards.
    void closePool(VulkanMemoryPool& pool);

    // A buffer with its memory bound, in `pool` when one is given. On
    // failure nothing is left behind: the buffer stays null and the
    // allocation empty. VK_ERROR_FEATURE_NOT_PRESENT when no memory type
    // fits (in a pool: when the resource cannot live in the pool's type);
    // VK_ERROR_OUT_OF_DEVICE_MEMORY when a pool has no room and may not grow.
    VkResult createBuffer(const VkBufferCreateInfo& bufferInfo, const VulkanAllocationRequest& request,
                          VkBuffer& buffer, VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo,
                          const std::shared_ptr<VulkanMemoryPool>& pool = nullptr);
    VkResult createImage(const VkImageCreateInfo& imageInfo, const VulkanAllocationRequest& request, VkImage& image,
                         VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo,
                         const std::shared_ptr<VulkanMemoryPool>& pool = nullptr);
    // A range of a pool block for memory of these requirements, without a
    // resource; what createBuffer and createImage place in a pool.
    VkResult allocateInPool(const std::shared_ptr<VulkanMemoryPool>& pool, const VkMemoryRequirements& requirements,
                            VkDeviceSize minAlignment, VulkanAllocation& allocation,
                            VulkanAllocationInfo& allocationInfo);
    void freeAllocation(VulkanAllocation& allocation) { release(allocation); }
    void destroyBuffer(VkBuffer buffer, VulkanAllocation& allocation);
    void destroyImage(VkImage image, VulkanAllocation& allocation);
    // The whole allocation; maps nest, the last unmap unmaps.
    VkResult map(VulkanAllocation& allocation, void*& data);
    void unmap(VulkanAllocation& allocation);

private:
    explicit VulkanAllocator(const VulkanAllocatorCreateInfo& info);
    VkResult allocate(const VkMemoryRequirements& requirements, const VulkanAllocationRequest& request,
                      VkBuffer dedicatedBuffer, VkImage dedicatedImage, bool deviceAddress,
                      VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo);
    void release(VulkanAllocation& allocation);

    VulkanAllocatorCreateInfo info_;
    VkPhysicalDeviceMemoryProperties memoryProperties_{};
};

}  // namespace torvid
