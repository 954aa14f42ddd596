// The Vulkan back end's device-memory allocator. It keeps the device's
// memory facts for the back end and places buffers and images: every
// resource gets a memory allocation of its own, bound at offset 0, so any
// alignment a resource asks for is met.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include <volk.h>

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

    bool operator==(const VulkanAllocationRequest&) const = default;
};

// The memory of one resource.
struct VulkanAllocation {
    VkDeviceMemory memory = VK_NULL_HANDLE;
    VkDeviceSize size = 0;
    std::uint32_t memoryTypeIndex = 0;
    bool dedicated = false;
    void* mapped = nullptr;
    std::uint32_t mapCount = 0;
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

    // A buffer with its memory bound. On failure nothing is left behind:
    // the buffer stays null and the allocation empty. VK_ERROR_FEATURE_NOT_PRESENT
    // when no memory type fits.
    VkResult createBuffer(const VkBufferCreateInfo& bufferInfo, const VulkanAllocationRequest& request,
                          VkBuffer& buffer, VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo);
    VkResult createImage(const VkImageCreateInfo& imageInfo, const VulkanAllocationRequest& request, VkImage& image,
                         VulkanAllocation& allocation, VulkanAllocationInfo& allocationInfo);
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
