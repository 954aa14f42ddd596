/*
 * Picks a physical device, creates the logical device with its queues and memory allocator, and
 * then serves as the factory for the other render objects. create() runs in a fixed order: choice
 * of device, extensions, features, queue families, logical device, allocator, capabilities. A
 * failure before the logical device exists prints a message and returns early, leaving vk
 * unassigned. The ray-tracing methods at the end compute sizes and binding-table data from the
 * properties and capabilities gathered there.
 */
#include "vulkan_device.h"

#include <cstdio>

#include "vulkan_acceleration_structure.h"
#include "vulkan_buffer.h"
#include "vulkan_command_list.h"
#include "vulkan_command_queue.h"
#include "vulkan_descriptor_set.h"
#include "vulkan_fence.h"
#include "vulkan_semaphore.h"
#include "vulkan_device_rules.h"
#include "vulkan_framebuffer.h"
#include "vulkan_pipeline.h"
#include "vulkan_pipeline_layout.h"
#include "vulkan_pool.h"
#include "vulkan_query_pool.h"
#include "vulkan_raytracing.h"
#include "vulkan_sampler.h"
#include "vulkan_shader.h"
#include "vulkan_texture.h"
#include "vulkan_extensions.h"
#include "vulkan_support.h"
#include "vulkan_features.h"
#include "vulkan_interface.h"
#include "vulkan_mapping.h"

namespace torvid {

// The API version is a packed number that the macros take apart: 0x00403000 prints as 1.3.0.
// snprintf cuts the line at the end of the buffer instead of writing past it.
std::string usingDeviceLine(const VkPhysicalDeviceProperties& properties) {
    char line[VK_MAX_PHYSICAL_DEVICE_NAME_SIZE + 128];
    std::snprintf(line, sizeof(line),
                  "[torvid] Using device \"%s\" (vendor 0x%04X, device API %u.%u.%u, driver 0x%08X).\n",
                  properties.deviceName, properties.vendorID, VK_API_VERSION_MAJOR(properties.apiVersion),
                  VK_API_VERSION_MINOR(properties.apiVersion), VK_API_VERSION_PATCH(properties.apiVersion),
                  properties.driverVersion);
    return line;
}

VulkanDevice::VulkanDevice(VulkanInterface* renderInterface_, const std::string& preferredDeviceName)
    : renderInterface(renderInterface_) {
    // These structure types must be set before create() runs, because it chains the two records
    // into property queries and Vulkan recognises a chained record by its type.
    rtPipelineProperties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_PROPERTIES_KHR;
    sampleLocationProperties.sType = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SAMPLE_LOCATIONS_PROPERTIES_EXT;
    create(preferredDeviceName);
}

// The method returns nothing, so success shows in vk, which is assigned only after vkCreateDevice
// has succeeded.
void VulkanDevice::create(const std::string& preferredDeviceName) {
    const VkInstance instance = renderInterface->instance;

    std::uint32_t deviceCount = 0;
    vkEnumeratePhysicalDevices(instance, &deviceCount, nullptr);
    std::vector<VkPhysicalDevice> devices(deviceCount);
    vkEnumeratePhysicalDevices(instance, &deviceCount, devices.data());
    // The first call gives the count and the second fills the list. The second may report fewer
    // entries than the first, so the list is cut to what was really written. Extensions and queue
    // families below are read the same way.
    devices.resize(deviceCount);
    if (devices.empty()) {
        std::fputs("Unable to find devices that support Vulkan.\n", stderr);
        return;
    }

    std::vector<VkPhysicalDeviceProperties> properties(devices.size());
    std::vector<VulkanDeviceCandidate> candidates;
    for (std::size_t i = 0; i < devices.size(); i++) {
        vkGetPhysicalDeviceProperties(devices[i], &properties[i]);
        // Candidates are added in the order of devices and properties, so the index chosen below
        // is valid for all three lists.
        candidates.push_back({properties[i].deviceName, properties[i].deviceType});
    }
    const std::optional<std::size_t> taken = chooseVulkanDevice(candidates, preferredDeviceName);
    if (!taken) {
        std::fputs("Unable to find a device with the required features.\n", stderr);
        return;
    }
    const VkPhysicalDeviceProperties& takenProperties = properties[*taken];
    physicalDevice = devices[*taken];
    // The description is filled before extensions are checked and the device is created, so a name
    // in it does not show that creation succeeded.
    description.name = takenProperties.deviceName;
    description.type = toRenderDeviceType(takenProperties.deviceType);
    description.driverVersion = takenProperties.driverVersion;
    description.vendor = takenProperties.vendorID;
    std::fputs(usingDeviceLine(takenProperties).c_str(), stdout);

    std::uint32_t extensionCount = 0;
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, nullptr);
    std::vector<VkExtensionProperties> extensions(extensionCount);
    vkEnumerateDeviceExtensionProperties(physicalDevice, nullptr, &extensionCount, extensions.data());
    extensions.resize(extensionCount);
    std::vector<std::string> offered;
    for (const VkExtensionProperties& extension : extensions)
        offered.emplace_back(extension.extensionName);
    const VulkanExtensionCheck check = checkExtensions(requiredDeviceExtensions, optionalDeviceExtensions, offered);
    // Vulkan refuses to create a device with an extension it does not offer, so stopping here lets
    // the message name the missing ones. Missing optional extensions only leave enabledOptional
    // smaller.
    if (!check.missing.empty()) {
        std::fputs(
            missingExtensionsText(check.missing, "Unable to create device. Required extensions are missing.\n")
                .c_str(),
            stderr);
        return;
    }
    const VulkanExtensionSet& enabledOptional = check.enabledOptional;

    vkGetPhysicalDeviceProperties(physicalDevice, &physicalDeviceProperties);

    VulkanFeatureRecords queried;
    // The query records are linked according to the enabled optional extensions before the call,
    // as the driver fills only what it finds in the chain.
    linkQueryChain(queried, enabledOptional);
    vkGetPhysicalDeviceFeatures2(physicalDevice, &queried.core);

    // The shader group sizes and alignments read here are needed later by
    // setShaderBindingTableInfo. Both extensions are required, since ray-tracing pipelines have no
    // use without acceleration structures to trace against.
    if (enabledOptional.contains("VK_KHR_ray_tracing_pipeline") &&
        enabledOptional.contains("VK_KHR_acceleration_structure")) {
        VkPhysicalDeviceProperties2 properties2 =
            vulkanRecord<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
        properties2.pNext = &rtPipelineProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &properties2);
        rtPipelineProperties.pNext = nullptr;
    }
    // The sample counts from this record go into the capability inputs further down. Without the
    // extension the record is not queried and keeps the values it started with.
    if (enabledOptional.contains("VK_EXT_sample_locations")) {
        VkPhysicalDeviceProperties2 properties2 =
            vulkanRecord<VkPhysicalDeviceProperties2>(VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PROPERTIES_2);
        properties2.pNext = &sampleLocationProperties;
        vkGetPhysicalDeviceProperties2(physicalDevice, &properties2);
        sampleLocationProperties.pNext = nullptr;
    }

    const VulkanFeatureDecision decision = decideFeatures(queried, enabledOptional);
    // What the device reported and what is asked for at creation are held in separate records: the
    // decision is made from the first, and the second is linked from both.
    VulkanFeatureRecords creation;
    linkCreationChain(creation, queried, decision);
    nullDescriptorSupported = decision.nullDescriptor;

    std::uint32_t familyCount = 0;
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, nullptr);
    std::vector<VkQueueFamilyProperties> families(familyCount);
    vkGetPhysicalDeviceQueueFamilyProperties(physicalDevice, &familyCount, families.data());
    families.resize(familyCount);
    const VulkanQueueFamilyChoice familyChoice = chooseQueueFamilies(families);
    queueFamilyIndices = familyChoice.indices;
    // There is one entry per family, chosen or not, so that a Vulkan family index can be used
    // directly as the position. Families that are not chosen keep an empty queue list.
    queueFamilies.resize(families.size());

    // Vulkan reads one priority per requested queue, so queueRequestCount must not exceed
    // maxQueuesPerFamily. Equal values favour none of the queues.
    static constexpr std::array<float, maxQueuesPerFamily> queuePriorities{1.0f, 1.0f, 1.0f, 1.0f};
    std::vector<VkDeviceQueueCreateInfo> queueInfos;
    for (std::uint32_t family = 0; family < families.size(); family++) {
        if (!familyChoice.chosen[family])
            continue;
        VkDeviceQueueCreateInfo queueInfo =
            vulkanRecord<VkDeviceQueueCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_QUEUE_CREATE_INFO);
        queueInfo.queueFamilyIndex = family;
        // The same count sizes the family's queue list below, which makes every slot in it
        // correspond to a queue that the device is asked for.
        queueInfo.queueCount = queueRequestCount(families[family]);
        queueInfo.pQueuePriorities = queuePriorities.data();
        queueInfos.push_back(queueInfo);
        queueFamilies[family].queues.resize(queueInfo.queueCount);
    }

    const std::vector<const char*> enabledNames = extensionNamesToEnable(requiredDeviceExtensions, enabledOptional);
    VkDeviceCreateInfo createInfo = vulkanRecord<VkDeviceCreateInfo>(VK_STRUCTURE_TYPE_DEVICE_CREATE_INFO);
    // The core record itself is left out of the chain and its features go through pEnabledFeatures
    // instead, because Vulkan forbids a VkPhysicalDeviceFeatures2 in the chain while
    // pEnabledFeatures is set. Chaining the whole record would break that rule.
    createInfo.pNext = creation.core.pNext;
    createInfo.queueCreateInfoCount = static_cast<std::uint32_t>(queueInfos.size());
    createInfo.pQueueCreateInfos = queueInfos.data();
    createInfo.enabledExtensionCount = static_cast<std::uint32_t>(enabledNames.size());
    createInfo.ppEnabledExtensionNames = enabledNames.data();
    createInfo.pEnabledFeatures = &creation.core.features;
    VkDevice created = VK_NULL_HANDLE;
    const VkResult result = vkCreateDevice(physicalDevice, &createInfo, nullptr, &created);
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkCreateDevice", result);
        return;
    }
    vk = created;
    // Queue handles can be fetched only from an existing device, and only for the families and
    // counts requested at creation, so the loop walks the same queueInfos. The mutexes are not
    // made here; the first command queue on a queue does that.
    for (const VkDeviceQueueCreateInfo& queueInfo : queueInfos) {
        std::vector<VulkanQueue>& queues = queueFamilies[queueInfo.queueFamilyIndex].queues;
        for (std::uint32_t i = 0; i < queueInfo.queueCount; i++)
            vkGetDeviceQueue(vk, queueInfo.queueFamilyIndex, i, &queues[i].vk);
    }

    // The allocator only reads the memory properties when it is created, so
    // with the logical device in hand it does not fail; its result is not
    // a reason to give the device up.
    VulkanAllocatorCreateInfo allocatorInfo;
    allocatorInfo.physicalDevice = physicalDevice;
    allocatorInfo.device = vk;
    allocatorInfo.instance = instance;
    allocatorInfo.vulkanApiVersion = renderInterface->appInfo.apiVersion;
    allocatorInfo.functions = loadedVulkanAllocatorFunctions();
    // Memory behind buffers whose device address is taken must be allocated with a special flag,
    // so the allocator has to know whether the feature was turned on.
    allocatorInfo.bufferDeviceAddress = decision.bufferDeviceAddress;
    // Buffers and optimally tiled images that share a memory block must lie at least this far
    // apart to avoid aliasing on some devices.
    allocatorInfo.bufferImageGranularity = physicalDeviceProperties.limits.bufferImageGranularity;
    VulkanAllocator::create(allocatorInfo, allocator);

    VulkanCapabilityInputs capabilityInputs;
    // Should there be no allocator, the memory facts keep their defaults, and the dedicated video
    // memory below is taken from those.
    if (allocator)
        capabilityInputs.memory = memoryFacts(allocator->getMemoryProperties());
    description.dedicatedVideoMemory = capabilityInputs.memory.largestDeviceLocalHeap;
    capabilityInputs.coreFeatures = queried.core.features;
    capabilityInputs.decision = decision;
    capabilityInputs.enabledOptional = enabledOptional;
    capabilityInputs.sampleLocationSampleCounts = sampleLocationProperties.sampleLocationSampleCounts;
    capabilityInputs.maxImageDimension2D = physicalDeviceProperties.limits.maxImageDimension2D;
    capabilityInputs.type = description.type;
    // The capabilities are worked out once all inputs are set. The ray-tracing methods below test
    // them before they call entry points that exist only with the extension.
    capabilities = deriveCapabilities(capabilityInputs);

    loadStoreOpNoneSupported = enabledOptional.contains("VK_EXT_load_store_op_none");

    // Without the null-descriptor feature Vulkan does not accept a null handle as a vertex buffer,
    // so a small real one is kept. It is made last because createBuffer needs the logical device
    // and the allocator in place.
    if (!nullDescriptorSupported) {
        RenderBufferDesc nullBufferDesc;
        nullBufferDesc.size = 16;
        nullBufferDesc.heapType = RenderHeapType::DEFAULT;
        nullBufferDesc.flags = RenderBufferFlags::VERTEX;
        nullBufferDesc.committed = false;
        nullBuffer = createBuffer(nullBufferDesc);
    }
}

VulkanDevice::~VulkanDevice() {
    // Order matters: the buffer goes before the allocator, and both go before the logical device,
    // since Vulkan requires everything created from a device to be destroyed first. After a failed
    // create() there is no logical device to destroy.
    nullBuffer.reset();
    allocator.reset();
    if (vk != VK_NULL_HANDLE)
        vkDestroyDevice(vk, nullptr);
}

// The set keeps a pointer to this device and uses it in its destructor, so it must be released
// first. A failure does not show as a null result: the caller gets an object whose Vulkan handle
// is null.
std::unique_ptr<RenderDescriptorSet> VulkanDevice::createDescriptorSet(const RenderDescriptorSetDesc& desc) {
    return std::make_unique<VulkanDescriptorSet>(this, desc);
}

std::unique_ptr<RenderShader> VulkanDevice::createShader(const void* data, std::uint64_t size,
                                                       const char* entryPointName, RenderShaderFormat format) {
    return std::make_unique<VulkanShader>(this, data, size, entryPointName, format);
}

std::unique_ptr<RenderSampler> VulkanDevice::createSampler(const RenderSamplerDesc& desc) {
    return std::make_unique<VulkanSampler>(this, desc);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createComputePipeline(const RenderComputePipelineDesc& desc) {
    return std::make_unique<VulkanComputePipeline>(this, desc);
}

std::unique_ptr<RenderPipeline> VulkanDevice::createGraphicsPipeline(const RenderGraphicsPipelineDesc& desc) {
    return std::make_unique<VulkanGraphicsPipeline>(this, desc);
}

// The second pipeline argument is unnamed and has no effect; the pipeline is built from the
// description alone.
std::unique_ptr<RenderPipeline> VulkanDevice::createRaytracingPipeline(const RenderRaytracingPipelineDesc& desc,
                                                                       const RenderPipeline*) {
    return std::make_unique<VulkanRaytracingPipeline>(this, desc);
}

// This does not create a Vulkan queue. The object attaches itself to the least used queue of the
// family for this type, so more command queues than Vulkan queues can exist.
std::unique_ptr<RenderCommandQueue> VulkanDevice::createCommandQueue(RenderCommandListType type) {
    return std::make_unique<VulkanCommandQueue>(this, type);
}

std::unique_ptr<RenderBuffer> VulkanDevice::createBuffer(const RenderBufferDesc& desc) {
    return std::make_unique<VulkanBuffer>(this, nullptr, desc);
}

std::unique_ptr<RenderTexture> VulkanDevice::createTexture(const RenderTextureDesc& desc) {
    return std::make_unique<VulkanTexture>(this, nullptr, desc);
}

std::unique_ptr<RenderAccelerationStructure> VulkanDevice::createAccelerationStructure(
    const RenderAccelerationStructureDesc& desc) {
    return std::make_unique<VulkanAccelerationStructure>(this, desc);
}

std::unique_ptr<RenderPool> VulkanDevice::createPool(const RenderPoolDesc& desc) {
    return std::make_unique<VulkanPool>(this, desc);
}

std::unique_ptr<RenderPipelineLayout> VulkanDevice::createPipelineLayout(const RenderPipelineLayoutDesc& desc) {
    return std::make_unique<VulkanPipelineLayout>(this, desc);
}

std::unique_ptr<RenderCommandFence> VulkanDevice::createCommandFence() {
    return std::make_unique<VulkanCommandFence>(this);
}

std::unique_ptr<RenderCommandSemaphore> VulkanDevice::createCommandSemaphore() {
    return std::make_unique<VulkanCommandSemaphore>(this);
}

std::unique_ptr<RenderFramebuffer> VulkanDevice::createFramebuffer(const RenderFramebufferDesc& desc) {
    return std::make_unique<VulkanFramebuffer>(this, desc);
}

std::unique_ptr<RenderQueryPool> VulkanDevice::createQueryPool(std::uint32_t queryCount) {
    return std::make_unique<VulkanQueryPool>(this, queryCount);
}

namespace {

// The device's build sizes, each raised to a multiple of 256 bytes.
void storeBuildSizes(VkDevice device, const VkAccelerationStructureBuildGeometryInfoKHR& info,
                     const std::uint32_t* maxPrimitiveCounts, std::uint64_t& scratchSize, std::uint64_t& structureSize) {
    VkAccelerationStructureBuildSizesInfoKHR sizes =
        vulkanRecord<VkAccelerationStructureBuildSizesInfoKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_SIZES_INFO_KHR);
    // Vulkan reads one maximum count per geometry, so the array needs at least info.geometryCount
    // entries. The query does not look at the data addresses, which is why the callers can size a
    // build before any are set.
    vkGetAccelerationStructureBuildSizesKHR(device, VK_ACCELERATION_STRUCTURE_BUILD_TYPE_DEVICE_KHR, &info,
                                            maxPrimitiveCounts, &sizes);
    // A reported size of 1000 bytes becomes 1024. Vulkan places acceleration structures at offsets
    // that are multiples of 256, so structures with rounded sizes can follow one another in a
    // buffer.
    scratchSize = vulkanRoundUp256(sizes.buildScratchSize);
    structureSize = vulkanRoundUp256(sizes.accelerationStructureSize);
}

}  // namespace

// Without ray tracing the size query's entry point is not there: the
// sizing prints its line and leaves the build info as it was.
void VulkanDevice::setBottomLevelASBuildInfo(RenderBottomLevelASBuildInfo& buildInfo,
                                             const RenderBottomLevelASMesh* meshes, std::uint32_t meshCount,
                                             bool preferFastBuild, bool preferFastTrace) {
    if (!capabilities.raytracing) {
        printVulkanFailure("vkGetAccelerationStructureBuildSizesKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    thread_local std::vector<std::uint32_t> counts;
    // This has to come before the build record is filled in, as it supplies both the geometry
    // records and the primitive counts that the size query reads.
    fillVulkanBottomLevelBuildData(buildInfo, meshes, meshCount, counts);
    VkAccelerationStructureBuildGeometryInfoKHR info = vulkanRecord<VkAccelerationStructureBuildGeometryInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_BOTTOM_LEVEL_KHR;
    info.flags = accelerationStructureBuildFlags(preferFastBuild, preferFastTrace);
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    info.geometryCount = meshCount;
    // The build data is a plain byte vector that holds the geometry records, hence the cast. It
    // must not be resized before the size query has run, or this pointer would dangle.
    info.pGeometries = reinterpret_cast<const VkAccelerationStructureGeometryKHR*>(buildInfo.buildData.data());
    // The preferences are stored with the sizes because the sizes hold only for a build with the
    // same flags.
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    storeBuildSizes(vk, info, counts.data(), buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

void VulkanDevice::setTopLevelASBuildInfo(RenderTopLevelASBuildInfo& buildInfo,
                                          const RenderTopLevelASInstance* instances, std::uint32_t instanceCount,
                                          bool preferFastBuild, bool preferFastTrace) {
    if (!capabilities.raytracing) {
        printVulkanFailure("vkGetAccelerationStructureBuildSizesKHR", VK_ERROR_EXTENSION_NOT_PRESENT);
        return;
    }
    fillVulkanTopLevelBuildData(buildInfo, instances, instanceCount);
    // This geometry record serves the size query alone and ends with the call. It carries no
    // instance address, which the query would not read; the instances themselves are in the build
    // data.
    VkAccelerationStructureGeometryKHR geometry =
        vulkanRecord<VkAccelerationStructureGeometryKHR>(VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_KHR);
    geometry.geometryType = VK_GEOMETRY_TYPE_INSTANCES_KHR;
    geometry.geometry.instances = vulkanRecord<VkAccelerationStructureGeometryInstancesDataKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_GEOMETRY_INSTANCES_DATA_KHR);
    geometry.geometry.instances.arrayOfPointers = VK_FALSE;
    VkAccelerationStructureBuildGeometryInfoKHR info = vulkanRecord<VkAccelerationStructureBuildGeometryInfoKHR>(
        VK_STRUCTURE_TYPE_ACCELERATION_STRUCTURE_BUILD_GEOMETRY_INFO_KHR);
    info.type = VK_ACCELERATION_STRUCTURE_TYPE_TOP_LEVEL_KHR;
    info.flags = accelerationStructureBuildFlags(preferFastBuild, preferFastTrace);
    info.mode = VK_BUILD_ACCELERATION_STRUCTURE_MODE_BUILD_KHR;
    // All instances together form one geometry and each counts as a primitive, so 50 instances
    // mean one geometry with a maximum of 50. At the bottom level it is one geometry per mesh
    // instead.
    info.geometryCount = 1;
    info.pGeometries = &geometry;
    buildInfo.preferFastBuild = preferFastBuild;
    buildInfo.preferFastTrace = preferFastTrace;
    storeBuildSizes(vk, info, &instanceCount, buildInfo.scratchSize, buildInfo.accelerationStructureSize);
}

// The descriptor sets are not part of a Vulkan binding table.
void VulkanDevice::setShaderBindingTableInfo(RenderShaderBindingTableInfo& tableInfo,
                                             const RenderShaderBindingGroups& groups, const RenderPipeline* pipeline,
                                             RenderDescriptorSet**, std::uint32_t) {
    // The cast is unchecked, so the pipeline must be a ray-tracing pipeline of this back end and
    // must not be null.
    const auto* raytracing = static_cast<const VulkanRaytracingPipeline*>(pipeline);
    const std::uint32_t handleSize = rtPipelineProperties.shaderGroupHandleSize;
    thread_local std::vector<std::uint8_t> handles;
    // The handles lie one after another without padding: 5 groups of 32 bytes need 160 bytes.
    // Widening the group count first keeps the product from wrapping in 32 bits.
    handles.assign(std::size_t{raytracing->groupCount} * handleSize, 0);
    // Starting from this error sends a device without ray tracing down the same path as a failed
    // call: a line is printed and the table info is left untouched.
    VkResult result = VK_ERROR_EXTENSION_NOT_PRESENT;
    if (capabilities.raytracing)
        result = vkGetRayTracingShaderGroupHandlesKHR(vk, raytracing->vk, 0, raytracing->groupCount, handles.size(),
                                                      handles.data());
    if (result != VK_SUCCESS) {
        printVulkanFailure("vkGetRayTracingShaderGroupHandlesKHR", result);
        return;
    }
    // The handles are packed, but the table needs padding: records must keep the handle alignment
    // and each region must start at the base alignment, so both limits are passed along.
    writeVulkanShaderBindingTable(tableInfo, groups, handles, handleSize,
                                  rtPipelineProperties.shaderGroupHandleAlignment,
                                  rtPipelineProperties.shaderGroupBaseAlignment);
}

const RenderDeviceCapabilities& VulkanDevice::getCapabilities() const {
    // The reference points into the device and is valid only as long as the device is. The values
    // are derived near the end of create(), so after an early return they are still the initial
    // ones.
    return capabilities;
}

const RenderDeviceDescription& VulkanDevice::getDescription() const {
    return description;
}

RenderSampleCounts VulkanDevice::getSampleCountsSupported(RenderFormat format) const {
    // The answer comes from the limits stored by create(), without asking the driver again about
    // this format.
    return sampleCountsSupported(physicalDeviceProperties.limits, format);
}

bool VulkanDevice::reservedQuery1() const {
    // The answer is fixed and does not depend on the device or its features.
    return false;
}

bool VulkanDevice::reservedQuery2() const {
    return false;
}

}  // namespace torvid
