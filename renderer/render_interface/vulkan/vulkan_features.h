// The device features the Vulkan back end asks for, which of them it
// switches on, and the capabilities that follow from them. Pure functions
// over the records a physical device fills in, so that the decisions can
// be checked without a device.
#pragma once

#include <cstdint>

#include <volk.h>

#include "torvid/render_enums.h"
#include "torvid/render_records.h"
#include "vulkan_extensions.h"

namespace torvid {

// The core features and every extension feature record the device knows
// of. The records link into pNext chains through the link functions below;
// a copy carries stale links until it is linked again.
struct VulkanFeatureRecords {
    // Every record zeroed, with its structure type.
    VulkanFeatureRecords();

    VkPhysicalDeviceFeatures2 core{};
    VkPhysicalDeviceDescriptorIndexingFeatures descriptorIndexing{};
    VkPhysicalDeviceScalarBlockLayoutFeatures scalarBlockLayout{};
    VkPhysicalDevicePresentIdFeaturesKHR presentId{};
    VkPhysicalDevicePresentWaitFeaturesKHR presentWait{};
    VkPhysicalDeviceRobustness2FeaturesEXT robustness2{};
    VkPhysicalDeviceBufferDeviceAddressFeatures bufferDeviceAddress{};
    VkPhysicalDevicePortabilitySubsetFeaturesKHR portabilitySubset{};
    VkPhysicalDeviceRayTracingPipelineFeaturesKHR rayTracingPipeline{};
    VkPhysicalDeviceAccelerationStructureFeaturesKHR accelerationStructure{};
};

// Links behind `records.core` the records whose extensions are enabled:
// the present pair only when both present extensions are, the ray-tracing
// pair only when both ray-tracing extensions are.
void linkQueryChain(VulkanFeatureRecords& records, const VulkanExtensionSet& enabledOptional);

// Which queried records are carried into device creation.
struct VulkanFeatureDecision {
    bool raytracing = false;  // both ray-tracing records
    bool descriptorIndexing = false;
    bool scalarBlockLayout = false;
    bool presentWait = false;     // both present records
    bool nullDescriptor = false;  // the robustness2 record
    bool bufferDeviceAddress = false;
    bool portabilitySubset = false;
};

VulkanFeatureDecision decideFeatures(const VulkanFeatureRecords& queried, const VulkanExtensionSet& enabledOptional);

// Copies every queried record into `creation` as queried and links the
// carried ones behind `creation.core`. An enabled extension whose record
// is not carried keeps none of that record's features.
void linkCreationChain(VulkanFeatureRecords& creation, const VulkanFeatureRecords& queried,
                       const VulkanFeatureDecision& decision);

struct VulkanMemoryFacts {
    std::uint64_t largestDeviceLocalHeap = 0;  // bytes; 0 without such a heap
    bool deviceLocalHostVisibleType = false;
};

VulkanMemoryFacts memoryFacts(const VkPhysicalDeviceMemoryProperties& properties);

struct VulkanCapabilityInputs {
    VkPhysicalDeviceFeatures coreFeatures{};
    VulkanFeatureDecision decision;
    VulkanExtensionSet enabledOptional;
    VkSampleCountFlags sampleLocationSampleCounts = 0;
    std::uint32_t maxImageDimension2D = 0;
    VulkanMemoryFacts memory;
    RenderDeviceType type = RenderDeviceType::UNKNOWN;
};

RenderDeviceCapabilities deriveCapabilities(const VulkanCapabilityInputs& inputs);

}  // namespace torvid
