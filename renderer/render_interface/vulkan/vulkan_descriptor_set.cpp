/*
 * Builds a descriptor set together with its own layout and pool, and writes single descriptors
 * into it. The constructor goes from pool sizes to layout, pool and set, and leaves the set handle
 * null when the pool or the set cannot be made. The setters share one path: write() turns the
 * descriptor index into a binding and array element through the layout, then calls the setter's
 * lambda, which adds the payload and performs the update. With a null set handle, a null resource
 * or an index outside the layout, a setter does nothing.
 */
#include "vulkan_descriptor_set.h"

#include <cstdio>
#include <map>

#include "vulkan_acceleration_structure.h"
#include "vulkan_buffer.h"
#include "vulkan_device.h"
#include "vulkan_mapping.h"
#include "vulkan_sampler.h"
#include "vulkan_support.h"
#include "vulkan_texture.h"

namespace torvid {

// The result serves both the pool size and the variable count given at allocation; the two must
// agree, or the pool could be too small for the set.
std::uint32_t boundlessDescriptorCount(const RenderDescriptorSetDesc& desc) {
    if (!desc.lastRangeIsBoundless)
        return 0;
    return desc.boundlessRangeSize != 0 ? desc.boundlessRangeSize : 1;
}

void descriptorPoolSizes(const RenderDescriptorSetDesc& desc, std::vector<VkDescriptorPoolSize>& sizes) {
    // The map merges ranges of the same type. Two ranges of one type with counts 2 and 3, followed
    // by a boundless range of another type with size 0, give the sizes 5 and 1.
    thread_local std::map<VkDescriptorType, std::uint32_t> counts;
    counts.clear();
    std::uint32_t rangeCount = desc.descriptorRangesCount;
    if (desc.lastRangeIsBoundless && rangeCount > 0) {
        // The boundless range is taken off the count so that the loop below does not add its
        // declared count as well.
        rangeCount--;
        counts[toVk(desc.descriptorRanges[rangeCount].type)] += boundlessDescriptorCount(desc);
    }
    for (std::uint32_t i = 0; i < rangeCount; i++)
        counts[toVk(desc.descriptorRanges[i].type)] += desc.descriptorRanges[i].count;
    sizes.clear();
    for (const auto& [type, count] : counts)
        sizes.push_back({type, count});
}

VulkanDescriptorSet::VulkanDescriptorSet(VulkanDevice* device_, const RenderDescriptorSetDesc& desc)
    : device(device_) {
    thread_local std::vector<VkDescriptorPoolSize> sizes;
    descriptorPoolSizes(desc, sizes);
    // The layout must exist before the set is allocated, and write() relies on it for the index
    // lookup.
    setLayout = std::make_unique<VulkanDescriptorSetLayout>(device, desc);
    // A description can ask for boundlessness without having a range; both the pool flag and the
    // variable count are then left out, as the layout plan does too.
    const bool boundless = desc.lastRangeIsBoundless && desc.descriptorRangesCount > 0;

    VkDescriptorPoolCreateInfo poolInfo =
        vulkanRecord<VkDescriptorPoolCreateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_POOL_CREATE_INFO);
    poolInfo.maxSets = 1;
    poolInfo.poolSizeCount = static_cast<std::uint32_t>(sizes.size());
    poolInfo.pPoolSizes = sizes.data();
    // A layout made with the update-after-bind flag can only be allocated from a pool that has the
    // matching flag, so this must follow the same condition as the layout's createFlags.
    poolInfo.flags = boundless ? VK_DESCRIPTOR_POOL_CREATE_UPDATE_AFTER_BIND_BIT : 0;
    VkResult result = vkCreateDescriptorPool(device->vk, &poolInfo, nullptr, &descriptorPool);
    if (result != VK_SUCCESS) {
        // The null handle tells the destructor that there is no pool to destroy. The set handle is
        // still null as well, which turns later writes into no-ops.
        descriptorPool = VK_NULL_HANDLE;
        printVulkanFailure("vkCreateDescriptorPool", result);
        return;
    }

    const std::uint32_t variableCount = boundlessDescriptorCount(desc);
    VkDescriptorSetVariableDescriptorCountAllocateInfo countInfo =
        vulkanRecord<VkDescriptorSetVariableDescriptorCountAllocateInfo>(
            VK_STRUCTURE_TYPE_DESCRIPTOR_SET_VARIABLE_DESCRIPTOR_COUNT_ALLOCATE_INFO);
    countInfo.descriptorSetCount = 1;
    countInfo.pDescriptorCounts = &variableCount;
    VkDescriptorSetAllocateInfo allocateInfo =
        vulkanRecord<VkDescriptorSetAllocateInfo>(VK_STRUCTURE_TYPE_DESCRIPTOR_SET_ALLOCATE_INFO);
    // The count applies to the layout's variable-sized binding, which exists only for a boundless
    // set. Vulkan does not allow it to exceed the descriptor count that the layout gives that
    // binding.
    allocateInfo.pNext = boundless ? &countInfo : nullptr;
    allocateInfo.descriptorPool = descriptorPool;
    allocateInfo.descriptorSetCount = 1;
    allocateInfo.pSetLayouts = &setLayout->vk;
    result = vkAllocateDescriptorSets(device->vk, &allocateInfo, &vk);
    if (result != VK_SUCCESS) {
        // The pool is kept although it holds no set; the destructor still frees it. The lines
        // printed below list what was asked of the pool, to compare with the ranges.
        vk = VK_NULL_HANDLE;
        std::fprintf(stderr,
                     "vkAllocateDescriptorSets failed with error code 0x%X (rangeCount=%u boundless=%d "
                     "boundlessRangeSize=%u poolTypes=%zu).\n",
                     static_cast<unsigned>(result), desc.descriptorRangesCount, desc.lastRangeIsBoundless ? 1 : 0,
                     variableCount, sizes.size());
        for (const VkDescriptorPoolSize& size : sizes)
            std::fprintf(stderr, "  descriptorType=%d count=%u\n", static_cast<int>(size.type), size.descriptorCount);
    }
}

VulkanDescriptorSet::~VulkanDescriptorSet() {
    // Destroying the pool frees the set allocated from it, so the set needs no call of its own.
    // The device must still be alive here.
    if (descriptorPool != VK_NULL_HANDLE)
        vkDestroyDescriptorPool(device->vk, descriptorPool, nullptr);
    setLayout.reset();
}

template <typename Fill>
void VulkanDescriptorSet::write(std::uint32_t descriptorIndex, Fill&& record) {
    if (vk == VK_NULL_HANDLE)
        return;
    // An index past the declared descriptors has no binding: nothing is
    // written rather than a neighbouring binding.
    const std::optional<VulkanDescriptorBinding> target = setLayout->binding(descriptorIndex);
    if (!target)
        return;
    VkWriteDescriptorSet writeInfo = vulkanRecord<VkWriteDescriptorSet>(VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET);
    writeInfo.dstSet = vk;
    writeInfo.dstBinding = target->binding;
    writeInfo.dstArrayElement = target->arrayElement;
    writeInfo.descriptorCount = 1;
    writeInfo.descriptorType = target->type;
    // The lambda also makes the update call, because the payload records are its locals: once it
    // has returned, the pointers it put into writeInfo would dangle.
    record(writeInfo);
}

void VulkanDescriptorSet::setBuffer(std::uint32_t descriptorIndex, const RenderBuffer* buffer,
                                    std::uint64_t bufferSize, const RenderBufferStructuredView* bufferStructuredView,
                                    const RenderBufferFormattedView* bufferFormattedView) {
    if (buffer == nullptr)
        return;
    const auto* vulkanBuffer = static_cast<const VulkanBuffer*>(buffer);
    write(descriptorIndex, [&](VkWriteDescriptorSet& writeInfo) {
        VkDescriptorBufferInfo bufferInfo{};
        bufferInfo.buffer = vulkanBuffer->vk;
        // A structured view moves the start of the binding: a stride of 16 and a first element of
        // 4 give an offset of 64 bytes. The cast comes first so that the product is formed in 64
        // bits.
        if (bufferStructuredView != nullptr)
            bufferInfo.offset = static_cast<VkDeviceSize>(bufferStructuredView->structureByteStride) *
                                bufferStructuredView->firstElement;
        bufferInfo.range = bufferSize != 0 ? bufferSize : vulkanBuffer->desc.size;
        VkBufferView texelView = VK_NULL_HANDLE;
        writeInfo.pBufferInfo = &bufferInfo;
        if (bufferFormattedView != nullptr) {
            texelView = static_cast<const VulkanBufferFormattedView*>(bufferFormattedView)->vk;
            // Vulkan picks the payload by descriptor type, reading the texel view for texel
            // buffers and the buffer info for plain ones, so both pointers may be set at once.
            writeInfo.pTexelBufferView = &texelView;
        }
        vkUpdateDescriptorSets(device->vk, 1, &writeInfo, 0, nullptr);
    });
}

void VulkanDescriptorSet::setTexture(std::uint32_t descriptorIndex, const RenderTexture* texture,
                                     RenderTextureLayout textureLayout, const RenderTextureView* textureView) {
    if (texture == nullptr)
        return;
    write(descriptorIndex, [&](VkWriteDescriptorSet& writeInfo) {
        VkDescriptorImageInfo imageInfo{};
        // Without an explicit view the texture's own image view is bound. The layout passed in
        // must be the one the image is in when shaders read the descriptor.
        imageInfo.imageView = textureView != nullptr ? static_cast<const VulkanTextureView*>(textureView)->vk
                                                     : static_cast<const VulkanTexture*>(texture)->imageView;
        imageInfo.imageLayout = toVk(textureLayout);
        writeInfo.pImageInfo = &imageInfo;
        vkUpdateDescriptorSets(device->vk, 1, &writeInfo, 0, nullptr);
    });
}

void VulkanDescriptorSet::setSampler(std::uint32_t descriptorIndex, const RenderSampler* sampler) {
    if (sampler == nullptr)
        return;
    write(descriptorIndex, [&](VkWriteDescriptorSet& writeInfo) {
        VkDescriptorImageInfo imageInfo{};
        imageInfo.sampler = static_cast<const VulkanSampler*>(sampler)->vk;
        writeInfo.pImageInfo = &imageInfo;
        vkUpdateDescriptorSets(device->vk, 1, &writeInfo, 0, nullptr);
    });
}

void VulkanDescriptorSet::setAccelerationStructure(std::uint32_t descriptorIndex,
                                                   const RenderAccelerationStructure* accelerationStructure) {
    if (accelerationStructure == nullptr)
        return;
    write(descriptorIndex, [&](VkWriteDescriptorSet& writeInfo) {
        const VkAccelerationStructureKHR handle =
            static_cast<const VulkanAccelerationStructure*>(accelerationStructure)->vk;
        VkWriteDescriptorSetAccelerationStructureKHR structureInfo =
            vulkanRecord<VkWriteDescriptorSetAccelerationStructureKHR>(
                VK_STRUCTURE_TYPE_WRITE_DESCRIPTOR_SET_ACCELERATION_STRUCTURE_KHR);
        structureInfo.accelerationStructureCount = 1;
        structureInfo.pAccelerationStructures = &handle;
        // Acceleration structures have no payload pointer in the write record itself; Vulkan takes
        // them from this chained record, whose count must equal the write's descriptorCount of 1.
        writeInfo.pNext = &structureInfo;
        vkUpdateDescriptorSets(device->vk, 1, &writeInfo, 0, nullptr);
    });
}

}  // namespace torvid
