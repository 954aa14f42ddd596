// The entry object of the Vulkan back end: it opens the Vulkan loader,
// creates the instance, lists the usable physical devices and makes
// devices over them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <volk.h>

#include "torvid/render_objects.h"
#include "vulkan_support.h"

namespace torvid {

class VulkanInterface : public RenderInterface {
public:
    // Failures print their message to standard error and leave `instance`
    // null.
    VulkanInterface();
    ~VulkanInterface() override;
    VulkanInterface(const VulkanInterface&) = delete;
    VulkanInterface& operator=(const VulkanInterface&) = delete;

    std::unique_ptr<RenderDevice> createDevice(const std::string& preferredDeviceName) override;
    const std::vector<std::string>& getDeviceNames() const override;
    const RenderInterfaceCapabilities& getCapabilities() const override;

    VkInstance instance = VK_NULL_HANDLE;
    // Kept for the devices, which create their allocators for its API
    // version.
    VkApplicationInfo appInfo = vulkanRecord<VkApplicationInfo>(VK_STRUCTURE_TYPE_APPLICATION_INFO);
    RenderInterfaceCapabilities capabilities;
    std::vector<std::string> deviceNames;
};

// Null when the loader, the required instance extensions or the instance
// are missing.
std::unique_ptr<RenderInterface> CreateVulkanInterface();

// The version the loader reports, 1.0.0 when it cannot tell.
std::uint32_t loaderApiVersion(PFN_vkEnumerateInstanceVersion enumerateInstanceVersion);

// The line telling the loader's version and the version requested.
std::string loaderVersionLine(std::uint32_t loaderVersion);

}  // namespace torvid
