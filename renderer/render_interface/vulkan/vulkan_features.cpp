/*
 * Decides which optional device features to use and reports them as renderer capabilities.
 * linkQueryChain prepares the records for the driver's feature query; once they are filled,
 * decideFeatures reduces them to yes or no answers, and linkCreationChain copies them and links
 * just the accepted ones for device creation. deriveCapabilities then combines the decision with
 * memory facts, limits and extension names. The chains hold addresses inside the records, so a
 * record set must stay in place while its chain is in use.
 */
#include "vulkan_features.h"

#include <initializer_list>

namespace torvid {
namespace {

// Builds a pNext chain in the order records are appended.
class ChainBuilder {
public:
    // The tail is the address of the last pNext field, so appending needs no walk along the chain.
    // Clearing the head first makes an empty chain valid and drops links from an earlier use.
    explicit ChainBuilder(VkPhysicalDeviceFeatures2& head) : tail_(&head.pNext) { head.pNext = nullptr; }

    template <typename Record>
    void append(Record& record) {
        // Ends the chain at this record and removes any link copied with it. Append a record just
        // once per chain: adding the last one again would make it point to itself.
        record.pNext = nullptr;
        *tail_ = &record;
        tail_ = &record.pNext;
    }

private:
    void** tail_;
};

bool enabled(const VulkanExtensionSet& set, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        if (!set.contains(name))
            return false;
    }
    return true;
}

}  // namespace

// The driver recognises a chained record by its sType alone, so each must be set before the
// records are linked.
VulkanFeatureRecords::VulkanFeatureRecords() {
    core.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_FEATURES_2;
    descriptorIndexing.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES;
    scalarBlockLayout.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES;
    presentId.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR;
    presentWait.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR;
    robustness2.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT;
    bufferDeviceAddress.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES;
    portabilitySubset.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PORTABILITY_SUBSET_FEATURES_KHR;
    rayTracingPipeline.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR;
    accelerationStructure.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR;
}

// Links just the records whose extensions are being enabled, so the driver is not handed
// structures for the others. Must run before the query, and again if the records are copied,
// because the links would still lead to the old set.
void linkQueryChain(VulkanFeatureRecords& records, const VulkanExtensionSet& enabledOptional) {
    ChainBuilder chain(records.core);
    if (enabled(enabledOptional, {"VK_EXT_descriptor_indexing"}))
        chain.append(records.descriptorIndexing);
    if (enabled(enabledOptional, {"VK_EXT_scalar_block_layout"}))
        chain.append(records.scalarBlockLayout);
    // Waiting for a present relies on the id given to it, so this pair is queried together or not
    // at all.
    if (enabled(enabledOptional, {"VK_KHR_present_id", "VK_KHR_present_wait"})) {
        chain.append(records.presentId);
        chain.append(records.presentWait);
    }
    if (enabled(enabledOptional, {"VK_EXT_robustness2"}))
        chain.append(records.robustness2);
    if (enabled(enabledOptional, {"VK_KHR_buffer_device_address"}))
        chain.append(records.bufferDeviceAddress);
    if (enabled(enabledOptional, {"VK_KHR_portability_subset"}))
        chain.append(records.portabilitySubset);
    if (enabled(enabledOptional, {"VK_KHR_ray_tracing_pipeline", "VK_KHR_acceleration_structure"})) {
        chain.append(records.rayTracingPipeline);
        chain.append(records.accelerationStructure);
    }
}

VulkanFeatureDecision decideFeatures(const VulkanFeatureRecords& queried, const VulkanExtensionSet& enabledOptional) {
    // A record left out of the query stays zero, so its features read as
    // unsupported here.
    VulkanFeatureDecision decision;
    decision.raytracing =
        queried.rayTracingPipeline.rayTracingPipeline && queried.accelerationStructure.accelerationStructure;
    // All three are needed: one unsupported feature turns the whole capability off.
    decision.descriptorIndexing = queried.descriptorIndexing.descriptorBindingPartiallyBound &&
                                  queried.descriptorIndexing.descriptorBindingVariableDescriptorCount &&
                                  queried.descriptorIndexing.runtimeDescriptorArray;
    decision.scalarBlockLayout = queried.scalarBlockLayout.scalarBlockLayout;
    decision.presentWait = queried.presentId.presentId && queried.presentWait.presentWait;
    decision.nullDescriptor = queried.robustness2.nullDescriptor;
    decision.bufferDeviceAddress = queried.bufferDeviceAddress.bufferDeviceAddress;
    // Taken from the extension name because this record has no single on/off feature; its fields
    // each describe a separate portability limit.
    decision.portabilitySubset = enabledOptional.contains("VK_KHR_portability_subset");
    return decision;
}

void linkCreationChain(VulkanFeatureRecords& creation, const VulkanFeatureRecords& queried,
                       const VulkanFeatureDecision& decision) {
    // Copies the queried values, so every feature reported as supported in a linked record, the
    // core one included, is requested. The copied pNext pointers still lead into `queried`; the
    // builder resets the head and each appended record, and records left out keep theirs but
    // cannot be reached from the head.
    creation = queried;
    ChainBuilder chain(creation.core);
    if (decision.raytracing) {
        chain.append(creation.rayTracingPipeline);
        chain.append(creation.accelerationStructure);
    }
    if (decision.descriptorIndexing)
        chain.append(creation.descriptorIndexing);
    if (decision.scalarBlockLayout)
        chain.append(creation.scalarBlockLayout);
    if (decision.presentWait) {
        chain.append(creation.presentId);
        chain.append(creation.presentWait);
    }
    // Linked for null descriptors, but the record also carries the other robustness features as
    // the query reported them.
    if (decision.nullDescriptor)
        chain.append(creation.robustness2);
    if (decision.bufferDeviceAddress)
        chain.append(creation.bufferDeviceAddress);
    if (decision.portabilitySubset)
        chain.append(creation.portabilitySubset);
}

VulkanMemoryFacts memoryFacts(const VkPhysicalDeviceMemoryProperties& properties) {
    VulkanMemoryFacts facts;
    // The second bound keeps the index inside Vulkan's fixed-size array whatever count is passed
    // in.
    for (std::uint32_t i = 0; i < properties.memoryHeapCount && i < VK_MAX_MEMORY_HEAPS; i++) {
        const VkMemoryHeap& heap = properties.memoryHeaps[i];
        // Keeps the largest heap, not the sum: device-local heaps of 256 MiB and 8 GiB give 8 GiB,
        // and a bigger heap without the flag is ignored. The result stays at its initial value if
        // no heap is device-local.
        if ((heap.flags & VK_MEMORY_HEAP_DEVICE_LOCAL_BIT) && heap.size > facts.largestDeviceLocalHeap)
            facts.largestDeviceLocalHeap = heap.size;
    }
    constexpr VkMemoryPropertyFlags sharedFlags =
        VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT | VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
    for (std::uint32_t i = 0; i < properties.memoryTypeCount && i < VK_MAX_MEMORY_TYPES; i++) {
        // Compares with the full mask because both properties must belong to the same type; a
        // plain non-zero test would accept either one.
        if ((properties.memoryTypes[i].propertyFlags & sharedFlags) == sharedFlags)
            facts.deviceLocalHostVisibleType = true;
    }
    return facts;
}

RenderDeviceCapabilities deriveCapabilities(const VulkanCapabilityInputs& inputs) {
    constexpr std::uint64_t hdrVideoMemory = 0x20000000;  // 512 MiB
    // The integrated check matters because discrete GPUs can also expose device-local,
    // host-visible memory, and that alone must not mark them as unified.
    const bool sharedMemory =
        inputs.type == RenderDeviceType::INTEGRATED && inputs.memory.deviceLocalHostVisibleType;

    RenderDeviceCapabilities capabilities;
    capabilities.geometryShader = inputs.coreFeatures.geometryShader;
    capabilities.raytracing = inputs.decision.raytracing;
    capabilities.raytracingStateUpdate = false;
    // A bit mask of sample counts; zero means no count supports custom sample locations.
    capabilities.sampleLocations = inputs.sampleLocationSampleCounts != 0;
    capabilities.descriptorIndexing = inputs.decision.descriptorIndexing;
    capabilities.scalarBlockLayout = inputs.decision.scalarBlockLayout;
    capabilities.presentWait = inputs.decision.presentWait;
    capabilities.bufferDeviceAddress = inputs.decision.bufferDeviceAddress;
    // This extension and display timing have no record in the feature chains, so being enabled is
    // the whole test.
    capabilities.samplerMirrorClampToEdge = inputs.enabledOptional.contains("VK_KHR_sampler_mirror_clamp_to_edge");
    capabilities.displayTiming = inputs.enabledOptional.contains("VK_GOOGLE_display_timing");
    capabilities.maxTextureSize = inputs.maxImageDimension2D;
    // Strictly greater: a heap of exactly 512 MiB does not prefer HDR.
    capabilities.preferHDR = inputs.memory.largestDeviceLocalHeap > hdrVideoMemory;
    capabilities.triangleFan = true;
    capabilities.dynamicDepthBias = true;
    capabilities.dualSourceBlending = inputs.coreFeatures.dualSrcBlend;
    capabilities.uma = sharedMemory;
    capabilities.gpuUploadHeap = sharedMemory;
    capabilities.reserved4 = true;
    capabilities.reserved5 = false;
    capabilities.reserved30 = true;
    return capabilities;
}

}  // namespace torvid
