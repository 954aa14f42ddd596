// Shader modules of the Vulkan back end.
#pragma once

#include <cstdint>
#include <string>

#include <volk.h>

#include "torvid/render_objects.h"

namespace torvid {

class VulkanDevice;

class VulkanShader : public RenderShader {
public:
    // entryPointName may be null: the shader keeps an empty name.
    VulkanShader(VulkanDevice* device, const void* data, std::uint64_t size, const char* entryPointName,
                 RenderShaderFormat format);
    ~VulkanShader() override;
    VulkanShader(const VulkanShader&) = delete;
    VulkanShader& operator=(const VulkanShader&) = delete;

    void reservedShaderHook() override;

    VkShaderModule vk = VK_NULL_HANDLE;
    std::string entryPointName;
    VulkanDevice* device = nullptr;
    RenderShaderFormat format = RenderShaderFormat::UNKNOWN;  // kept, not used
};

}  // namespace torvid
