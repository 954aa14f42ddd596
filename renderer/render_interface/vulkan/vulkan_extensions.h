// The extension names the Vulkan back end asks for, and the check of what an
// instance or a device offers against them.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace torvid {

using VulkanExtensionSet = std::set<std::string>;

// Built once at start-up and never changed. On Linux the window-system
// surface is Xlib's, the window record the swap chain receives.
extern const VulkanExtensionSet requiredInstanceExtensions;
extern const VulkanExtensionSet optionalInstanceExtensions;
extern const VulkanExtensionSet requiredDeviceExtensions;
extern const VulkanExtensionSet optionalDeviceExtensions;

struct VulkanExtensionCheck {
    VulkanExtensionSet missing;          // required names not offered
    VulkanExtensionSet enabledOptional;  // optional names offered
};

VulkanExtensionCheck checkExtensions(const VulkanExtensionSet& required, const VulkanExtensionSet& optional,
                                     const std::vector<std::string>& offered);

// The required names followed by the enabled optional ones. The pointers
// point into the two sets.
std::vector<const char*> extensionNamesToEnable(const VulkanExtensionSet& required,
                                                const VulkanExtensionSet& enabledOptional);

// One "Missing required extension" line per name, then `closingLine`.
std::string missingExtensionsText(const VulkanExtensionSet& missing, const char* closingLine);

}  // namespace torvid
