#include "vulkan_allocator.h"

#include <algorithm>
#include <bit>

#include "vulkan_support.h"

namespace torvid {

VulkanAllocatorFunctions loadedVulkanAllocatorFunctions() {
    VulkanAllocatorFunctions functions;
    functions.getPhysicalDeviceMemoryProperties = vkGetPhysicalDeviceMemoryProperties;
    return functions;
}

std::optional<std::uint32_t> chooseMemoryType(const VkPhysicalDeviceMemoryProperties& properties,
                                              std::uint32_t typeBits, const VulkanAllocationRequest& request) {
    VkMemoryPropertyFlags required = request.requiredFlags;
    VkMemoryPropertyFlags preferred = request.preferredFlags;
    if (request.hostAccess != VulkanHostAccess::NONE)
        required |= VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT | VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;
    if (request.hostAccess == VulkanHostAccess::RANDOM)
        preferred |= VK_MEMORY_PROPERTY_HOST_CACHED_BIT;
    std::optional<std::uint32_t> best;
    int bestScore = -1;
    for (std::uint32_t i = 0; i < properties.memoryTypeCount && i < 32; i++) {
        if ((typeBits & (1u << i)) == 0)
            continue;
        const VkMemoryPropertyFlags flags = properties.memoryTypes[i].propertyFlags;
        if ((flags & required) != required)
            continue;
        const int score = std::popcount(flags & preferred);
        if (score > bestScore) {
            best = i;
            bestScore = score;
        }
    }
    return best;
}

namespace {

VkDeviceSize alignUp(VkDeviceSize value, VkDeviceSize alignment) {
    return (value + alignment - 1) & ~(alignment - 1);
}

}  // namespace

VkDeviceSize preferredPoolBlockSize(VkDeviceSize heapSize) {
    constexpr VkDeviceSize largeBlock = 256ull << 20;
    constexpr VkDeviceSize smallHeap = 1ull << 30;
    return heapSize <= smallHeap ? heapSize / 8 : largeBlock;
}

VkDeviceSize nextPoolBlockSize(VkDeviceSize preferred, VkDeviceSize largestBlock, VkDeviceSize request) {
    VkDeviceSize size = preferred;
    for (int halving = 0; halving < 3; halving++) {
        const VkDeviceSize half = size / 2;
        if (half <= largestBlock || half < request * 2)
            break;
        size = half;
    }
    return size;
}

VulkanMemoryPool::VulkanMemoryPool(VkDevice device, const VulkanPoolCreateInfo& info, VkDeviceSize preferredBlockSize,
                                   VkDeviceSize granularity, bool deviceAddress)
    : device_(device),
      info_(info),
      preferredBlockSize_(preferredBlockSize),
      granularity_(granularity),
      deviceAddress_(deviceAddress) {}

VulkanMemoryPool::~VulkanMemoryPool() {
    while (!blocks_.empty())
        freeBlock(blocks_.size() - 1);
}

std::size_t VulkanMemoryPool::getBlockCount() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return blocks_.size();
}

std::vector<VkDeviceSize> VulkanMemoryPool::getBlockSizes() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    std::vector<VkDeviceSize> sizes;
    for (const std::unique_ptr<VulkanMemoryBlock>& block : blocks_)
        sizes.push_back(block->layout.size());
    return sizes;
}

bool VulkanMemoryPool::isClosed() const {
    const std::lock_guard<std::mutex> lock(mutex_);
    return closed_;
}

VkResult VulkanMemoryPool::addBlock(VkDeviceSize size) {
    VkMemoryAllocateFlagsInfo flagsInfo =
        vulkanRecord<VkMemoryAllocateFlagsInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO);
    flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    VkMemoryAllocateInfo allocateInfo = vulkanRecord<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    allocateInfo.allocationSize = size;
    allocateInfo.memoryTypeIndex = info_.memoryTypeIndex;
    // Any buffer of the pool may ask for its device address.
    if (deviceAddress_)
        allocateInfo.pNext = &flagsInfo;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    const VkResult result = vkAllocateMemory(device_, &allocateInfo, nullptr, &memory);
    if (result != VK_SUCCESS)
        return result;
    blocks_.push_back(std::make_unique<VulkanMemoryBlock>(memory, size, info_.linear));
    return VK_SUCCESS;
}

void VulkanMemoryPool::freeBlock(std::size_t index) {
    VulkanMemoryBlock& block = *blocks_[index];
    if (block.mapCount > 0)
        vkUnmapMemory(device_, block.memory);
    vkFreeMemory(device_, block.memory, nullptr);
    blocks_.erase(blocks_.begin() + static_cast<std::ptrdiff_t>(index));
}

VkResult VulkanAllocator::createPool(const VulkanPoolCreateInfo& info, std::shared_ptr<VulkanMemoryPool>& pool) {
    pool.reset();
    if (info.memoryTypeIndex >= memoryProperties_.memoryTypeCount ||
        (info.maxBlockCount != 0 && info.minBlockCount > info.maxBlockCount))
        return VK_ERROR_INITIALIZATION_FAILED;
    const std::uint32_t heap = memoryProperties_.memoryTypes[info.memoryTypeIndex].heapIndex;
    const VkDeviceSize preferred = preferredPoolBlockSize(memoryProperties_.memoryHeaps[heap].size);
    std::shared_ptr<VulkanMemoryPool> made(new VulkanMemoryPool(
        info_.device, info, preferred, std::max<VkDeviceSize>(info_.bufferImageGranularity, 1),
        info_.bufferDeviceAddress));
    for (std::uint32_t i = 0; i < info.minBlockCount; i++) {
        const VkResult result = made->addBlock(preferred);
        if (result != VK_SUCCESS)
            return result;  // the blocks made so far go with `made`
    }
    pool = std::move(made);
    return VK_SUCCESS;
}

void VulkanAllocator::closePool(VulkanMemoryPool& pool) {
    const std::lock_guard<std::mutex> lock(pool.mutex_);
    pool.closed_ = true;
    for (std::size_t i = pool.blocks_.size(); i-- > 0;) {
        if (pool.blocks_[i]->layout.empty())
            pool.freeBlock(i);
    }
}

VkResult VulkanAllocator::allocateInPool(const std::shared_ptr<VulkanMemoryPool>& pool,
                                         const VkMemoryRequirements& requirements, VkDeviceSize minAlignment,
                                         VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo) {
    VulkanMemoryPool& target = *pool;
    const std::uint32_t type = target.info_.memoryTypeIndex;
    if ((requirements.memoryTypeBits & (1u << type)) == 0)
        return VK_ERROR_FEATURE_NOT_PRESENT;
    // Every range starts and ends on a granularity boundary, so a buffer
    // and an image never share a granularity page.
    const VkDeviceSize alignment =
        std::max({requirements.alignment, minAlignment, target.granularity_, VkDeviceSize{1}});
    const VkDeviceSize size = alignUp(requirements.size, target.granularity_);

    const std::lock_guard<std::mutex> lock(target.mutex_);
    if (target.closed_)
        return VK_ERROR_INITIALIZATION_FAILED;
    VulkanMemoryBlock* block = nullptr;
    std::optional<VkDeviceSize> offset;
    for (const std::unique_ptr<VulkanMemoryBlock>& candidate : target.blocks_) {
        offset = candidate->layout.place(size, alignment);
        if (offset) {
            block = candidate.get();
            break;
        }
    }
    if (block == nullptr) {
        if (size > target.preferredBlockSize_)
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        if (target.info_.maxBlockCount != 0 && target.blocks_.size() >= target.info_.maxBlockCount)
            return VK_ERROR_OUT_OF_DEVICE_MEMORY;
        VkDeviceSize largest = 0;
        for (const std::unique_ptr<VulkanMemoryBlock>& existing : target.blocks_)
            largest = std::max(largest, existing->layout.size());
        const VkResult result = target.addBlock(nextPoolBlockSize(target.preferredBlockSize_, largest, size));
        if (result != VK_SUCCESS)
            return result;
        block = target.blocks_.back().get();
        offset = block->layout.place(size, alignment);
    }
    allocation = {};
    allocation.memory = block->memory;
    allocation.offset = *offset;
    allocation.size = size;
    allocation.memoryTypeIndex = type;
    allocation.pool = pool;
    allocation.block = block;
    allocationInfo = {};
    allocationInfo.memoryType = type;
    allocationInfo.deviceMemory = block->memory;
    allocationInfo.offset = *offset;
    allocationInfo.size = size;
    allocationInfo.propertyFlags = memoryProperties_.memoryTypes[type].propertyFlags;
    return VK_SUCCESS;
}

VkResult VulkanAllocator::create(const VulkanAllocatorCreateInfo& info, std::unique_ptr<VulkanAllocator>& allocator) {
    allocator.reset();
    if (info.physicalDevice == VK_NULL_HANDLE || info.device == VK_NULL_HANDLE || info.instance == VK_NULL_HANDLE ||
        info.functions.getPhysicalDeviceMemoryProperties == nullptr)
        return VK_ERROR_INITIALIZATION_FAILED;
    allocator.reset(new VulkanAllocator(info));
    return VK_SUCCESS;
}

VulkanAllocator::VulkanAllocator(const VulkanAllocatorCreateInfo& info) : info_(info) {
    info_.functions.getPhysicalDeviceMemoryProperties(info_.physicalDevice, &memoryProperties_);
}

VkResult VulkanAllocator::allocate(const VkMemoryRequirements& requirements, const VulkanAllocationRequest& request,
                                   VkBuffer dedicatedBuffer, VkImage dedicatedImage, bool deviceAddress,
                                   VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo) {
    const std::optional<std::uint32_t> type = chooseMemoryType(memoryProperties_, requirements.memoryTypeBits, request);
    if (!type)
        return VK_ERROR_FEATURE_NOT_PRESENT;
    VkMemoryAllocateFlagsInfo flagsInfo =
        vulkanRecord<VkMemoryAllocateFlagsInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_FLAGS_INFO);
    flagsInfo.flags = VK_MEMORY_ALLOCATE_DEVICE_ADDRESS_BIT;
    VkMemoryAllocateInfo allocateInfo = vulkanRecord<VkMemoryAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_ALLOCATE_INFO);
    allocateInfo.allocationSize = requirements.size;
    allocateInfo.memoryTypeIndex = *type;
    VkMemoryDedicatedAllocateInfo dedicatedInfo =
        vulkanRecord<VkMemoryDedicatedAllocateInfo>(VK_STRUCTURE_TYPE_MEMORY_DEDICATED_ALLOCATE_INFO);
    dedicatedInfo.buffer = dedicatedBuffer;
    dedicatedInfo.image = dedicatedImage;
    if (deviceAddress)
        dedicatedInfo.pNext = &flagsInfo;
    if (request.dedicated)
        allocateInfo.pNext = &dedicatedInfo;
    else if (deviceAddress)
        allocateInfo.pNext = &flagsInfo;
    VkDeviceMemory memory = VK_NULL_HANDLE;
    const VkResult result = vkAllocateMemory(info_.device, &allocateInfo, nullptr, &memory);
    if (result != VK_SUCCESS)
        return result;
    allocation = {};
    allocation.memory = memory;
    allocation.size = requirements.size;
    allocation.memoryTypeIndex = *type;
    allocation.dedicated = request.dedicated;
    allocationInfo = {};
    allocationInfo.memoryType = *type;
    allocationInfo.deviceMemory = memory;
    allocationInfo.size = requirements.size;
    allocationInfo.propertyFlags = memoryProperties_.memoryTypes[*type].propertyFlags;
    return VK_SUCCESS;
}

void VulkanAllocator::release(VulkanAllocation& allocation) {
    if (allocation.pool) {
        VulkanMemoryPool& pool = *allocation.pool;
        {
            const std::lock_guard<std::mutex> lock(pool.mutex_);
            VulkanMemoryBlock* block = allocation.block;
            if (allocation.mapCount > 0 && --block->mapCount == 0) {
                vkUnmapMemory(info_.device, block->memory);
                block->mapped = nullptr;
            }
            block->layout.release(allocation.offset);
            if (block->layout.empty() && (pool.closed_ || pool.blocks_.size() > pool.info_.minBlockCount)) {
                for (std::size_t i = 0; i < pool.blocks_.size(); i++) {
                    if (pool.blocks_[i].get() == block) {
                        pool.freeBlock(i);
                        break;
                    }
                }
            }
        }
        // The last resource of a closed pool takes the pool with it.
        allocation = {};
        return;
    }
    if (allocation.memory != VK_NULL_HANDLE) {
        if (allocation.mapCount > 0)
            vkUnmapMemory(info_.device, allocation.memory);
        vkFreeMemory(info_.device, allocation.memory, nullptr);
    }
    allocation = {};
}

VkResult VulkanAllocator::createBuffer(const VkBufferCreateInfo& bufferInfo, const VulkanAllocationRequest& request,
                                       VkBuffer& buffer, VulkanAllocation& allocation,
                                       VulkanAllocationInfo& allocationInfo,
                                       const std::shared_ptr<VulkanMemoryPool>& pool) {
    buffer = VK_NULL_HANDLE;
    allocation = {};
    allocationInfo = {};
    VkBuffer created = VK_NULL_HANDLE;
    VkResult result = vkCreateBuffer(info_.device, &bufferInfo, nullptr, &created);
    if (result != VK_SUCCESS)
        return result;
    VkMemoryRequirements requirements;
    vkGetBufferMemoryRequirements(info_.device, created, &requirements);
    const bool deviceAddress =
        info_.bufferDeviceAddress && (bufferInfo.usage & VK_BUFFER_USAGE_SHADER_DEVICE_ADDRESS_BIT) != 0;
    // In a pool the resource always takes a range of the pool's blocks, a
    // dedicated request included: the pool is where its maker placed it.
    if (pool)
        result = allocateInPool(pool, requirements, request.minAlignment, allocation, allocationInfo);
    else
        result = allocate(requirements, request, created, VK_NULL_HANDLE, deviceAddress, allocation, allocationInfo);
    if (result == VK_SUCCESS)
        result = vkBindBufferMemory(info_.device, created, allocation.memory, allocation.offset);
    if (result != VK_SUCCESS) {
        release(allocation);
        allocationInfo = {};
        vkDestroyBuffer(info_.device, created, nullptr);
        return result;
    }
    buffer = created;
    return VK_SUCCESS;
}

VkResult VulkanAllocator::createImage(const VkImageCreateInfo& imageInfo, const VulkanAllocationRequest& request,
                                      VkImage& image, VulkanAllocation& allocation,
                                      VulkanAllocationInfo& allocationInfo,
                                      const std::shared_ptr<VulkanMemoryPool>& pool) {
    image = VK_NULL_HANDLE;
    allocation = {};
    allocationInfo = {};
    VkImage created = VK_NULL_HANDLE;
    VkResult result = vkCreateImage(info_.device, &imageInfo, nullptr, &created);
    if (result != VK_SUCCESS)
        return result;
    VkMemoryRequirements requirements;
    vkGetImageMemoryRequirements(info_.device, created, &requirements);
    if (pool)
        result = allocateInPool(pool, requirements, request.minAlignment, allocation, allocationInfo);
    else
        result = allocate(requirements, request, VK_NULL_HANDLE, created, false, allocation, allocationInfo);
    if (result == VK_SUCCESS)
        result = vkBindImageMemory(info_.device, created, allocation.memory, allocation.offset);
    if (result != VK_SUCCESS) {
        release(allocation);
        allocationInfo = {};
        vkDestroyImage(info_.device, created, nullptr);
        return result;
    }
    image = created;
    return VK_SUCCESS;
}

void VulkanAllocator::destroyBuffer(VkBuffer buffer, VulkanAllocation& allocation) {
    if (buffer != VK_NULL_HANDLE)
        vkDestroyBuffer(info_.device, buffer, nullptr);
    release(allocation);
}

void VulkanAllocator::destroyImage(VkImage image, VulkanAllocation& allocation) {
    if (image != VK_NULL_HANDLE)
        vkDestroyImage(info_.device, image, nullptr);
    release(allocation);
}

VkResult VulkanAllocator::map(VulkanAllocation& allocation, void*& data) {
    data = nullptr;
    if (allocation.memory == VK_NULL_HANDLE)
        return VK_ERROR_MEMORY_MAP_FAILED;
    if ((memoryProperties_.memoryTypes[allocation.memoryTypeIndex].propertyFlags &
         VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT) == 0)
        return VK_ERROR_MEMORY_MAP_FAILED;
    if (allocation.pool) {
        // A block is mapped once for all of its ranges.
        if (allocation.mapCount == 0) {
            const std::lock_guard<std::mutex> lock(allocation.pool->mutex_);
            VulkanMemoryBlock& block = *allocation.block;
            if (block.mapCount == 0) {
                const VkResult result = vkMapMemory(info_.device, block.memory, 0, VK_WHOLE_SIZE, 0, &block.mapped);
                if (result != VK_SUCCESS)
                    return result;
            }
            block.mapCount++;
            allocation.mapped = static_cast<std::uint8_t*>(block.mapped) + allocation.offset;
        }
    } else if (allocation.mapCount == 0) {
        const VkResult result = vkMapMemory(info_.device, allocation.memory, 0, VK_WHOLE_SIZE, 0, &allocation.mapped);
        if (result != VK_SUCCESS)
            return result;
    }
    allocation.mapCount++;
    data = allocation.mapped;
    return VK_SUCCESS;
}

void VulkanAllocator::unmap(VulkanAllocation& allocation) {
    if (allocation.mapCount == 0)
        return;
    if (--allocation.mapCount > 0)
        return;
    allocation.mapped = nullptr;
    if (allocation.pool) {
        const std::lock_guard<std::mutex> lock(allocation.pool->mutex_);
        VulkanMemoryBlock& block = *allocation.block;
        if (--block.mapCount == 0) {
            vkUnmapMemory(info_.device, block.memory);
            block.mapped = nullptr;
        }
        return;
    }
    vkUnmapMemory(info_.device, allocation.memory);
}

}  // namespace torvid
