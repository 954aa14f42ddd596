/*
 * Brings Vulkan up in a fixed order: open the loader, check the instance extensions, create the
 * instance, load its functions, then list device names. A failure in the first three steps prints
 * a message and stops the constructor, so a null `instance` is the sign of failure that
 * `CreateVulkanInterface` turns into a null result. Devices made later are tested by their own
 * handle in the same way.
 */
#include "vulkan_interface.h"

#include <cstdio>

#include "vulkan_device.h"
#include "vulkan_device_rules.h"
#include "vulkan_extensions.h"
#include "vulkan_support.h"

namespace torvid {

std::uint32_t loaderApiVersion(PFN_vkEnumerateInstanceVersion enumerateInstanceVersion) {
    std::uint32_t version = VK_API_VERSION_1_0;
    // A null pointer means a Vulkan 1.0 loader, which lacks this function. The version is set
    // again on failure because the call may have written to it.
    if (enumerateInstanceVersion != nullptr && enumerateInstanceVersion(&version) != VK_SUCCESS)
        version = VK_API_VERSION_1_0;
    return version;
}

std::string loaderVersionLine(std::uint32_t loaderVersion) {
    // The longest version the packed fields allow, 127.1023.4095, gives a line of 63 characters.
    char line[128];
    std::snprintf(line, sizeof(line), "[torvid] Vulkan loader supports %u.%u.%u, requesting %u.%u.\n",
                  VK_API_VERSION_MAJOR(loaderVersion), VK_API_VERSION_MINOR(loaderVersion),
                  VK_API_VERSION_PATCH(loaderVersion), 1u, 2u);
    return line;
}

VulkanInterface::VulkanInterface() {
    // volk opens the system loader, libvulkan.so.1.
    const VkResult initialized = volkInitialize();
    if (initialized != VK_SUCCESS) {
        printVulkanFailure("volkInitialize", initialized);
        return;
    }

    // 1.2 is requested whatever the loader reports.
    std::fputs(loaderVersionLine(loaderApiVersion(vkEnumerateInstanceVersion)).c_str(), stdout);

    appInfo.pApplicationName = "torvid";
    appInfo.applicationVersion = VK_MAKE_API_VERSION(0, 1, 0, 0);
    appInfo.pEngineName = "torvid";
    appInfo.engineVersion = VK_MAKE_API_VERSION(0, 1, 0, 0);
    // An implementation limited to Vulkan 1.0 may refuse this with VK_ERROR_INCOMPATIBLE_DRIVER,
    // which ends in the failure branch after vkCreateInstance.
    appInfo.apiVersion = VK_API_VERSION_1_2;

    std::uint32_t extensionCount = 0;
    vkEnumerateInstanceExtensionProperties(nullptr, &extensionCount, nullptr);
    std::vector<VkExtensionProperties> extensions(extensionCount);
    vkEnumerateInstanceExtensionProperties(nullptr, &extensionCount, extensions.data());
    // The second call writes back how many it filled in; a smaller count would otherwise leave
    // empty names at the end.
    extensions.resize(extensionCount);
    std::vector<std::string> offered;
    for (const VkExtensionProperties& extension : extensions)
        offered.emplace_back(extension.extensionName);

    const VulkanExtensionCheck check =
        checkExtensions(requiredInstanceExtensions, optionalInstanceExtensions, offered);
    if (!check.missing.empty()) {
        std::fputs(missingExtensionsText(check.missing,
                                         "Unable to create instance. Required extensions are missing.\n")
                       .c_str(),
                   stderr);
        return;
    }

    const std::vector<const char*> enabledNames =
        extensionNamesToEnable(requiredInstanceExtensions, check.enabledOptional);
    VkInstanceCreateInfo createInfo = vulkanRecord<VkInstanceCreateInfo>(VK_STRUCTURE_TYPE_INSTANCE_CREATE_INFO);
    createInfo.pApplicationInfo = &appInfo;
    createInfo.enabledExtensionCount = static_cast<std::uint32_t>(enabledNames.size());
    createInfo.ppEnabledExtensionNames = enabledNames.data();
    // A local receives the handle so that `instance` stays null unless creation succeeds.
    VkInstance created = VK_NULL_HANDLE;
    const VkResult result = vkCreateInstance(&createInfo, nullptr, &created);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateInstance", result);
        return;
    }
    instance = created;
    // volkInitialize gives only the functions that need no instance; the device enumeration below
    // cannot be called until this has run.
    volkLoadInstance(instance);
    capabilities.shaderFormat = RenderShaderFormat::SPIRV;

    std::uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    devices.resize(deviceCount);
    for (VkPhysicalDevice device : devices) {
        VkPhysicalDeviceProperties properties;
        vkGetPhysicalDeviceProperties(device, &properties);
        // Equal names are kept, so two identical cards are listed twice.
        if (isVulkanDeviceType(properties.deviceType))
            deviceNames.emplace_back(properties.deviceName);
    }
}

VulkanInterface::~VulkanInterface() {
    // Vulkan requires the devices created from the instance to be destroyed before it.
    if (instance != VK_NULL_HANDLE)
        vkDestroyInstance(instance, nullptr);
}

std::unique_ptr<RenderDevice> VulkanInterface::createDevice(const std::string& preferredDeviceName) {
    auto device = std::make_unique<VulkanDevice>(this, preferredDeviceName);
    // A device whose construction failed is destroyed here instead of being handed out.
    if (device->vk == VK_NULL_HANDLE)
        return nullptr;
    return device;
}

const std::vector<std::string>& VulkanInterface::getDeviceNames() const {
    return deviceNames;
}

const RenderInterfaceCapabilities& VulkanInterface::getCapabilities() const {
    return capabilities;
}

std::unique_ptr<RenderInterface> CreateVulkanInterface() {
    auto renderInterface = std::make_unique<VulkanInterface>();
    if (renderInterface->instance == VK_NULL_HANDLE)
        return nullptr;
    return renderInterface;
}

}  // namespace torvid
