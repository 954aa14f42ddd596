/*
 * Compares the extension names the back end wants with those offered, then turns the result into a
 * name array for Vulkan or an error text. A caller should see that `missing` is empty before it
 * passes the required names on, since extensionNamesToEnable does not check again.
 */
#include "vulkan_extensions.h"

namespace torvid {

const VulkanExtensionSet requiredInstanceExtensions = {"VK_KHR_surface", "VK_KHR_xlib_surface"};

const VulkanExtensionSet optionalInstanceExtensions = {};

const VulkanExtensionSet requiredDeviceExtensions = {"VK_KHR_swapchain"};

// Some names only help together: the feature chains need both present names, and both the ray
// tracing pipeline and acceleration structure names. Vulkan requires the portability subset to be
// enabled wherever a device offers it.
const VulkanExtensionSet optionalDeviceExtensions = {
    "VK_EXT_descriptor_indexing",
    "VK_EXT_scalar_block_layout",
    "VK_EXT_robustness2",
    "VK_KHR_buffer_device_address",
    "VK_KHR_sampler_mirror_clamp_to_edge",
    "VK_KHR_acceleration_structure",
    "VK_KHR_ray_tracing_pipeline",
    "VK_KHR_pipeline_library",
    "VK_KHR_deferred_host_operations",
    "VK_EXT_sample_locations",
    "VK_EXT_load_store_op_none",
    "VK_KHR_present_id",
    "VK_KHR_present_wait",
    "VK_GOOGLE_display_timing",
    "VK_KHR_portability_subset",
};

VulkanExtensionCheck checkExtensions(const VulkanExtensionSet& required, const VulkanExtensionSet& optional,
                                     const std::vector<std::string>& offered) {
    // Starts with every required name missing and strikes out each one offered. Repeated names
    // change nothing, and names in neither set are ignored.
    VulkanExtensionCheck check{required, {}};
    for (const std::string& name : offered) {
        check.missing.erase(name);
        if (optional.contains(name))
            check.enabledOptional.insert(name);
    }
    return check;
}

std::vector<const char*> extensionNamesToEnable(const VulkanExtensionSet& required,
                                                const VulkanExtensionSet& enabledOptional) {
    std::vector<const char*> names;
    names.reserve(required.size() + enabledOptional.size());
    for (const std::string& name : required)
        names.push_back(name.c_str());
    for (const std::string& name : enabledOptional)
        names.push_back(name.c_str());
    return names;
}

std::string missingExtensionsText(const VulkanExtensionSet& missing, const char* closingLine) {
    std::string text;
    for (const std::string& name : missing)
        text += "Missing required extension: " + name + ".\n";
    text += closingLine;
    return text;
}

}  // namespace torvid
