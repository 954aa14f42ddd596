/*
 * Wraps a Vulkan shader module built from code in memory, and keeps the entry point name and
 * format beside it for later use by the holder.
 */
#include "vulkan_shader.h"

#include "vulkan_device.h"
#include "vulkan_support.h"

namespace torvid {

VulkanShader::VulkanShader(VulkanDevice* device_, const void* data, std::uint64_t size, const char* entryPointName_,
                           RenderShaderFormat format_)
    : entryPointName(entryPointName_ != nullptr ? entryPointName_ : ""), device(device_), format(format_) {
    VkShaderModuleCreateInfo info = vulkanRecord<VkShaderModuleCreateInfo>(VK_STRUCTURE_TYPE_SHADER_MODULE_CREATE_INFO);
    // Vulkan counts the size in bytes although it reads 32-bit words, so size should be a multiple
    // of 4 and data aligned to match. The memory is needed only during the creation call.
    info.codeSize = static_cast<std::size_t>(size);
    info.pCode = static_cast<const std::uint32_t*>(data);
    const VkResult result = vkCreateShaderModule(device->vk, &info, nullptr, &vk);
    keepHandleOnSuccess(result, "vkCreateShaderModule", vk);
}

VulkanShader::~VulkanShader() {
    if (vk != VK_NULL_HANDLE)
        vkDestroyShaderModule(device->vk, vk, nullptr);
}

void VulkanShader::reservedShaderHook() {}

}  // namespace torvid
