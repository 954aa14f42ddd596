// Extension checks, the feature records asked for and carried into device
// creation, and the capabilities derived from them, over made-up offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "vulkan_extensions.h"
#include "vulkan_features.h"

namespace torvid {
namespace {

// The required sets and the empty optional instance set are compared whole. The optional device
// set is pinned only by its size and two of its members, so adding or dropping a name there means
// changing the 15 as well.
TEST(VulkanExtensionTest, TheBackEndsNameSets) {
    EXPECT_EQ(requiredInstanceExtensions, (VulkanExtensionSet{"VK_KHR_surface", "VK_KHR_xlib_surface"}));
    EXPECT_TRUE(optionalInstanceExtensions.empty());
    EXPECT_EQ(requiredDeviceExtensions, (VulkanExtensionSet{"VK_KHR_swapchain"}));
    EXPECT_EQ(optionalDeviceExtensions.size(), 15u);
    EXPECT_TRUE(optionalDeviceExtensions.contains("VK_KHR_portability_subset"));
    EXPECT_TRUE(optionalDeviceExtensions.contains("VK_GOOGLE_display_timing"));
}

// VK_EXT_debug_utils is offered but belongs to neither instance set, so it must turn up neither as
// missing nor as enabled. Only a required name that was not offered counts as missing.
TEST(VulkanExtensionTest, MissingWindowSurfaceIsReportedByName) {
    const VulkanExtensionCheck check = checkExtensions(requiredInstanceExtensions, optionalInstanceExtensions,
                                                       {"VK_KHR_surface", "VK_EXT_debug_utils"});
    EXPECT_EQ(check.missing, (VulkanExtensionSet{"VK_KHR_xlib_surface"}));
    EXPECT_TRUE(check.enabledOptional.empty());
    // The second argument is appended as given after the lines for the missing names, so it brings
    // its own line break.
    EXPECT_EQ(missingExtensionsText(check.missing, "Unable to create instance. Required extensions are missing.\n"),
              "Missing required extension: VK_KHR_xlib_surface.\n"
              "Unable to create instance. Required extensions are missing.\n");
}

// The offer mixes a required name given twice, a name the back end does not ask for and two
// optional names in reverse alphabetical order, so filtering, duplicates and ordering are checked
// together.
TEST(VulkanExtensionTest, OfferedOptionalNamesAreEnabledAfterTheRequiredOnes) {
    const std::vector<std::string> offered = {"VK_KHR_present_id", "VK_KHR_swapchain", "VK_KHR_maintenance4",
                                              "VK_EXT_robustness2", "VK_KHR_swapchain"};
    const VulkanExtensionCheck check = checkExtensions(requiredDeviceExtensions, optionalDeviceExtensions, offered);
    EXPECT_TRUE(check.missing.empty());
    // VK_KHR_maintenance4 drops out because the optional set does not hold it, and
    // VK_KHR_swapchain because it is required and gets enabled by the other route.
    EXPECT_EQ(check.enabledOptional, (VulkanExtensionSet{"VK_KHR_present_id", "VK_EXT_robustness2"}));
    std::vector<std::string> names;
    // The names come back as C strings. Copying them into std::string makes the comparison below
    // go by text, where comparing const char* elements would compare addresses.
    for (const char* name : extensionNamesToEnable(requiredDeviceExtensions, check.enabledOptional))
        names.emplace_back(name);
    // The required name leads and the optional ones follow in name order, EXT before KHR, although
    // the offer listed VK_KHR_present_id first.
    EXPECT_EQ(names, (std::vector<std::string>{"VK_KHR_swapchain", "VK_EXT_robustness2", "VK_KHR_present_id"}));
}

// With an empty offer the whole required set is missing. Each name gets a line of its own, in name
// order, and the closing text appears once at the end.
TEST(VulkanExtensionTest, EveryMissingNameGetsItsLine) {
    const VulkanExtensionCheck check = checkExtensions(requiredInstanceExtensions, optionalInstanceExtensions, {});
    EXPECT_EQ(missingExtensionsText(check.missing, "closing\n"),
              "Missing required extension: VK_KHR_surface.\n"
              "Missing required extension: VK_KHR_xlib_surface.\n"
              "closing\n");
}

// The structure types along a pNext chain, in order.
std::vector<VkStructureType> chainTypes(const void* head) {
    std::vector<VkStructureType> types;
    // Extensible Vulkan structures begin with sType and pNext, so this common head can step
    // through records of different types. A null head gives an empty list, and the walk ends only
    // at a null pNext, so the chain must not loop back on itself.
    for (auto* link = static_cast<const VkBaseInStructure*>(head); link != nullptr; link = link->pNext)
        types.push_back(link->sType);
    return types;
}

// Short names that let the case table read as chains. They identify which records are linked and
// in what order, and say nothing of the flags inside them.
constexpr VkStructureType INDEXING = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_DESCRIPTOR_INDEXING_FEATURES;
constexpr VkStructureType SCALAR = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_SCALAR_BLOCK_LAYOUT_FEATURES;
constexpr VkStructureType PRESENT_ID = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_ID_FEATURES_KHR;
constexpr VkStructureType PRESENT_WAIT = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PRESENT_WAIT_FEATURES_KHR;
constexpr VkStructureType ROBUSTNESS2 = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ROBUSTNESS_2_FEATURES_EXT;
constexpr VkStructureType ADDRESS = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_BUFFER_DEVICE_ADDRESS_FEATURES;
constexpr VkStructureType PORTABILITY = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_PORTABILITY_SUBSET_FEATURES_KHR;
constexpr VkStructureType RT_PIPELINE = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_RAY_TRACING_PIPELINE_FEATURES_KHR;
constexpr VkStructureType RT_ACCEL = VK_STRUCTURE_TYPE_PHYSICAL_DEVICE_ACCELERATION_STRUCTURE_FEATURES_KHR;

// What a device offers and supports, and what follows from it.
struct FeatureCase {
    // Shown through SCOPED_TRACE when a check fails, as the cases share one loop body.
    const char* what;
    std::vector<std::string> offered;                 // device extensions
    // A plain function pointer, so a lambda used in the table must not capture anything.
    void (*support)(VulkanFeatureRecords& records);  // what the query reports
    // Expected chain after linkQueryChain. It depends on the enabled extensions alone, since
    // nothing has been queried yet.
    std::vector<VkStructureType> queried;
    // Expected chain after linkCreationChain, which also depends on the reported features. Order
    // matters in both lists.
    std::vector<VkStructureType> carried;
};

// Sets at least one flag in each optional record except the portability one. That record is left
// as constructed, and the cases still expect it to be carried.
void supportEverything(VulkanFeatureRecords& r) {
    r.descriptorIndexing.descriptorBindingPartiallyBound = VK_TRUE;
    r.descriptorIndexing.descriptorBindingVariableDescriptorCount = VK_TRUE;
    r.descriptorIndexing.runtimeDescriptorArray = VK_TRUE;
    r.scalarBlockLayout.scalarBlockLayout = VK_TRUE;
    r.presentId.presentId = VK_TRUE;
    r.presentWait.presentWait = VK_TRUE;
    r.robustness2.nullDescriptor = VK_TRUE;
    r.bufferDeviceAddress.bufferDeviceAddress = VK_TRUE;
    r.rayTracingPipeline.rayTracingPipeline = VK_TRUE;
    r.accelerationStructure.accelerationStructure = VK_TRUE;
}

// Leaves the records as constructed, which stands for a device that offers the extensions but
// reports none of their features.
void supportNothing(VulkanFeatureRecords&) {}

// The device fills in only the records that are in the query chain; the
// copies leave stale links, so the caller links the chain again.
void fakeQuery(VulkanFeatureRecords& records, void (*support)(VulkanFeatureRecords&)) {
    // The list of asked types has to be taken before the first copy, because copying a whole
    // record replaces its pNext and breaks the chain being read.
    const std::vector<VkStructureType> asked = chainTypes(records.core.pNext);
    // The supported features go into a separate set first, so that support for a record nobody
    // asked about cannot leak into the result.
    VulkanFeatureRecords offered;
    support(offered);
    // The match uses the structure type of the freshly constructed record, so VulkanFeatureRecords
    // has to set its sType members on construction. Without that nothing would match and the query
    // would report no features.
    const auto fillIfAsked = [&](auto& record, const auto& offeredRecord) {
        if (std::find(asked.begin(), asked.end(), offeredRecord.sType) != asked.end())
            record = offeredRecord;
    };
    // There is one line for each optional record. A record added to VulkanFeatureRecords needs its
    // line here too, or the fake device will never report its features. The core features are not
    // filled in by this helper.
    fillIfAsked(records.descriptorIndexing, offered.descriptorIndexing);
    fillIfAsked(records.scalarBlockLayout, offered.scalarBlockLayout);
    fillIfAsked(records.presentId, offered.presentId);
    fillIfAsked(records.presentWait, offered.presentWait);
    fillIfAsked(records.robustness2, offered.robustness2);
    fillIfAsked(records.bufferDeviceAddress, offered.bufferDeviceAddress);
    fillIfAsked(records.portabilitySubset, offered.portabilitySubset);
    fillIfAsked(records.rayTracingPipeline, offered.rayTracingPipeline);
    fillIfAsked(records.accelerationStructure, offered.accelerationStructure);
}

// Runs the whole path for each case: check the offer, link the query chain, query, decide, link
// the creation chain. Extensions decide what is asked, and features then decide what is carried.
TEST(VulkanFeatureChainTest, QueriedAndCarriedRecords) {
    // Present id and present wait work as a pair, and so do the two ray-tracing extensions: with
    // one name of a pair nothing is queried, and with one feature of a pair nothing is carried. In
    // the full case the ray-tracing records close the query chain but open the creation chain.
    const std::vector<FeatureCase> cases = {
        {"nothing optional offered", {"VK_KHR_swapchain"}, supportEverything, {}, {}},
        {"everything offered and supported",
         std::vector<std::string>(optionalDeviceExtensions.begin(), optionalDeviceExtensions.end()),
         supportEverything,
         {INDEXING, SCALAR, PRESENT_ID, PRESENT_WAIT, ROBUSTNESS2, ADDRESS, PORTABILITY, RT_PIPELINE, RT_ACCEL},
         {RT_PIPELINE, RT_ACCEL, INDEXING, SCALAR, PRESENT_ID, PRESENT_WAIT, ROBUSTNESS2, ADDRESS, PORTABILITY}},
        {"everything offered, nothing supported: portability still carried",
         std::vector<std::string>(optionalDeviceExtensions.begin(), optionalDeviceExtensions.end()),
         supportNothing,
         {INDEXING, SCALAR, PRESENT_ID, PRESENT_WAIT, ROBUSTNESS2, ADDRESS, PORTABILITY, RT_PIPELINE, RT_ACCEL},
         {PORTABILITY}},
        {"present id without present wait", {"VK_KHR_present_id"}, supportEverything, {}, {}},
        {"present wait without present id", {"VK_KHR_present_wait"}, supportEverything, {}, {}},
        {"one ray-tracing extension", {"VK_KHR_ray_tracing_pipeline"}, supportEverything, {}, {}},
        {"robustness2 without null descriptors", {"VK_EXT_robustness2"}, supportNothing, {ROBUSTNESS2}, {}},
        {"robustness2 with null descriptors", {"VK_EXT_robustness2"}, supportEverything, {ROBUSTNESS2}, {ROBUSTNESS2}},
        {"descriptor indexing missing one feature",
         {"VK_EXT_descriptor_indexing"},
         [](VulkanFeatureRecords& r) {
             // Starting from full support and clearing one flag makes that flag the only possible
             // reason for the record being dropped.
             supportEverything(r);
             r.descriptorIndexing.runtimeDescriptorArray = VK_FALSE;
         },
         {INDEXING},
         {}},
        {"ray tracing with one feature",
         {"VK_KHR_ray_tracing_pipeline", "VK_KHR_acceleration_structure"},
         [](VulkanFeatureRecords& r) { r.rayTracingPipeline.rayTracingPipeline = VK_TRUE; },
         {RT_PIPELINE, RT_ACCEL},
         {}},
        {"present pair with one feature",
         {"VK_KHR_present_id", "VK_KHR_present_wait"},
         [](VulkanFeatureRecords& r) { r.presentId.presentId = VK_TRUE; },
         {PRESENT_ID, PRESENT_WAIT},
         {}},
        {"extensions without feature records", {"VK_KHR_pipeline_library", "VK_GOOGLE_display_timing"},
         supportEverything, {}, {}},
    };
    for (const FeatureCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Only enabledOptional is used from here on, so a case need not offer the required
        // swapchain extension.
        const VulkanExtensionCheck check = checkExtensions(requiredDeviceExtensions, optionalDeviceExtensions,
                                                           c.offered);
        // Fresh records for each case keep flags and links of the previous one from showing up
        // here.
        VulkanFeatureRecords queried;
        linkQueryChain(queried, check.enabledOptional);
        EXPECT_EQ(chainTypes(queried.core.pNext), c.queried);
        fakeQuery(queried, c.support);
        // fakeQuery overwrote the pNext members along with the flags, so the chain is rebuilt
        // before the decision and the creation chain are made from these records.
        linkQueryChain(queried, check.enabledOptional);

        VulkanFeatureRecords creation;
        linkCreationChain(creation, queried, decideFeatures(queried, check.enabledOptional));
        EXPECT_EQ(chainTypes(creation.core.pNext), c.carried);
    }
}

// Guards against carrying just the flag that a decision rests on. Whole records must be copied,
// including flags that play no part in the decision.
TEST(VulkanFeatureChainTest, CarriedRecordsKeepEveryQueriedFlag) {
    const VulkanExtensionSet enabled = {"VK_EXT_robustness2", "VK_KHR_buffer_device_address"};
    VulkanFeatureRecords queried;
    linkQueryChain(queried, enabled);
    // The flags are written straight into the linked records without fakeQuery, so the links stay
    // intact and no second linking is needed.
    queried.core.features.geometryShader = VK_TRUE;
    queried.core.features.robustBufferAccess = VK_TRUE;
    queried.robustness2.nullDescriptor = VK_TRUE;
    // nullDescriptor is enough for the record to be carried, so this second flag shows whether the
    // rest of it comes along.
    queried.robustness2.robustImageAccess2 = VK_TRUE;
    queried.bufferDeviceAddress.bufferDeviceAddress = VK_TRUE;
    queried.bufferDeviceAddress.bufferDeviceAddressMultiDevice = VK_TRUE;

    VulkanFeatureRecords creation;
    const VulkanFeatureDecision decision = decideFeatures(queried, enabled);
    linkCreationChain(creation, queried, decision);
    EXPECT_TRUE(decision.nullDescriptor);
    EXPECT_TRUE(decision.bufferDeviceAddress);
    EXPECT_EQ(creation.core.features.geometryShader, VK_TRUE);
    EXPECT_EQ(creation.core.features.robustBufferAccess, VK_TRUE);
    // Never set in the queried records. Together with robustBufferAccess2 below it shows that
    // creation asks for no feature the device did not report.
    EXPECT_EQ(creation.core.features.dualSrcBlend, VK_FALSE);
    EXPECT_EQ(creation.robustness2.robustImageAccess2, VK_TRUE);
    EXPECT_EQ(creation.robustness2.robustBufferAccess2, VK_FALSE);
    EXPECT_EQ(creation.bufferDeviceAddress.bufferDeviceAddressMultiDevice, VK_TRUE);
    // The creation chain runs through the copies, not the queried records.
    EXPECT_EQ(creation.core.pNext, &creation.robustness2);
    EXPECT_EQ(creation.robustness2.pNext, &creation.bufferDeviceAddress);
    // The enabled set holds two names, so the chain ends after two records.
    EXPECT_EQ(creation.bufferDeviceAddress.pNext, nullptr);
}

// Builds the memory description from heaps given as size in bytes and flags, and from types given
// as flags alone. Vulkan's arrays have room for 16 heaps and 32 types and the loops do not check
// this, so the lists must stay within those bounds.
VkPhysicalDeviceMemoryProperties memory(std::vector<std::pair<VkDeviceSize, VkMemoryHeapFlags>> heaps,
                                        std::vector<VkMemoryPropertyFlags> types) {
    VkPhysicalDeviceMemoryProperties properties{};
    properties.memoryHeapCount = static_cast<std::uint32_t>(heaps.size());
    for (std::size_t i = 0; i < heaps.size(); i++)
        properties.memoryHeaps[i] = {heaps[i].first, heaps[i].second};
    properties.memoryTypeCount = static_cast<std::uint32_t>(types.size());
    // Each type is assigned to heap 0, whatever the heap list holds, so cases built here must not
    // depend on which heap a type belongs to.
    for (std::size_t i = 0; i < types.size(); i++)
        properties.memoryTypes[i] = {types[i], 0};
    return properties;
}

// Heaps and memory types have separate flag types in Vulkan, hence one device-local constant for
// each.
constexpr VkMemoryHeapFlags LOCAL_HEAP = VK_MEMORY_HEAP_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags LOCAL = VK_MEMORY_PROPERTY_DEVICE_LOCAL_BIT;
constexpr VkMemoryPropertyFlags VISIBLE = VK_MEMORY_PROPERTY_HOST_VISIBLE_BIT;
constexpr VkMemoryPropertyFlags COHERENT = VK_MEMORY_PROPERTY_HOST_COHERENT_BIT;

TEST(VulkanMemoryFactsTest, LargestDeviceLocalHeapAndSharedTypes) {
    struct Case {
        const char* what;
        VkPhysicalDeviceMemoryProperties properties;
        std::uint64_t largest;
        bool shared;
    };
    // In the discrete case the 16 GiB heap is the largest but not device-local, so 8 GiB wins over
    // 256 MiB. The last case has both properties, but on two different types, and the shared flag
    // needs them on one. The ull suffix keeps 8 << 30 from overflowing a 32-bit int.
    const std::vector<Case> cases = {
        {"no heaps", memory({}, {}), 0, false},
        {"host heap only", memory({{8ull << 30, 0}}, {VISIBLE | COHERENT}), 0, false},
        {"discrete", memory({{8ull << 30, LOCAL_HEAP}, {16ull << 30, 0}, {256ull << 20, LOCAL_HEAP}},
                            {LOCAL, VISIBLE | COHERENT, LOCAL | VISIBLE | COHERENT}),
         8ull << 30, true},
        {"device-local without host access", memory({{2ull << 30, LOCAL_HEAP}}, {LOCAL, VISIBLE}), 2ull << 30, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const VulkanMemoryFacts facts = memoryFacts(c.properties);
        EXPECT_EQ(facts.largestDeviceLocalHeap, c.largest);
        EXPECT_EQ(facts.deviceLocalHostVisibleType, c.shared);
    }
}

TEST(VulkanCapabilitiesTest, FollowTheCarriedRecordsAndTheDevice) {
    VulkanCapabilityInputs inputs;
    RenderDeviceCapabilities c = deriveCapabilities(inputs);
    // Joining the flags keeps this short, but a failure tells only that some flag of the group is
    // set.
    EXPECT_FALSE(c.geometryShader || c.raytracing || c.raytracingStateUpdate || c.sampleLocations);
    EXPECT_FALSE(c.descriptorIndexing || c.scalarBlockLayout || c.presentWait || c.bufferDeviceAddress);
    EXPECT_FALSE(c.samplerMirrorClampToEdge || c.displayTiming || c.preferHDR || c.dualSourceBlending);
    EXPECT_FALSE(c.uma || c.gpuUploadHeap || c.reserved5);
    // These hold for default inputs, so they depend on no extension, feature or device property.
    EXPECT_TRUE(c.triangleFan && c.dynamicDepthBias && c.reserved4 && c.reserved30);
    EXPECT_EQ(c.maxTextureSize, 0u);

    inputs.coreFeatures.geometryShader = VK_TRUE;
    inputs.coreFeatures.dualSrcBlend = VK_TRUE;
    // Filled by position, with one value for each of the seven decisions, so this list has to
    // follow the members of the decision type.
    inputs.decision = {true, true, true, true, true, true, true};
    // These two capabilities come straight from enabled extension names and have no feature record
    // behind them.
    inputs.enabledOptional = {"VK_KHR_sampler_mirror_clamp_to_edge", "VK_GOOGLE_display_timing"};
    // Any non-empty mask of sample counts would do for sampleLocations; zero, as in the default
    // inputs above, turns it off.
    inputs.sampleLocationSampleCounts = VK_SAMPLE_COUNT_4_BIT;
    inputs.maxImageDimension2D = 16384;
    c = deriveCapabilities(inputs);
    EXPECT_TRUE(c.geometryShader && c.dualSourceBlending && c.raytracing && c.sampleLocations);
    EXPECT_TRUE(c.descriptorIndexing && c.scalarBlockLayout && c.presentWait && c.bufferDeviceAddress);
    EXPECT_TRUE(c.samplerMirrorClampToEdge && c.displayTiming);
    // Stays false although every decision is now true, so it must not be tied to the ray-tracing
    // decision.
    EXPECT_FALSE(c.raytracingStateUpdate);
    EXPECT_EQ(c.maxTextureSize, 16384u);
}

// preferHDR follows the size of the largest device-local heap, whatever the device type. uma needs
// both an integrated device and a memory type that is device-local and host-visible.
TEST(VulkanCapabilitiesTest, VideoMemoryAndSharedMemory) {
    struct Case {
        const char* what;
        RenderDeviceType type;
        VulkanMemoryFacts memory;
        bool preferHDR;
        bool uma;
    };
    // 0x20000000 is 536870912 bytes, exactly 512 MiB, and gives false while one byte more gives
    // true, so the comparison is strict. A CPU device with shared memory does not count as uma.
    const std::vector<Case> cases = {
        {"exactly 512 MiB", RenderDeviceType::DISCRETE, {0x20000000, false}, false, false},
        {"one byte more", RenderDeviceType::DISCRETE, {0x20000001, false}, true, false},
        {"discrete with shared type", RenderDeviceType::DISCRETE, {8ull << 30, true}, true, false},
        {"integrated with shared type", RenderDeviceType::INTEGRATED, {1ull << 30, true}, true, true},
        {"integrated without", RenderDeviceType::INTEGRATED, {1ull << 30, false}, true, false},
        {"CPU with shared type", RenderDeviceType::CPU, {2ull << 30, true}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VulkanCapabilityInputs inputs;
        inputs.type = c.type;
        inputs.memory = c.memory;
        const RenderDeviceCapabilities capabilities = deriveCapabilities(inputs);
        EXPECT_EQ(capabilities.preferHDR, c.preferHDR);
        EXPECT_EQ(capabilities.uma, c.uma);
        // There is no column of its own for gpuUploadHeap, because it is expected to equal uma in
        // each case.
        EXPECT_EQ(capabilities.gpuUploadHeap, c.uma);
    }
}

}  // namespace
}  // namespace torvid
