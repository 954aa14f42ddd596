// The Direct3D 12 adapter walk, the listed names, the capability table and
// the sample-count bits over made-up adapter reports.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "d3d12_adapter_choice.h"
#include "d3d12_interface.h"

namespace torvid {
namespace {

// Hand-built adapter reports and probes go into the selection functions, and the plain values that
// come back are checked, so the choice rules are exercised without real hardware. One helper
// builds a usable report and two others spoil a single probe field of a copy, which keeps the walk
// rows down to one difference at a time. The rows share one parameterised test that expects a
// position in the list or no value. The capability test edits one probe in steps, so its later
// expectations depend on the assignments before them.
constexpr std::uint64_t GiB = 1ull << 30;
constexpr std::uint64_t MiB = 1ull << 20;

// Marks the device as created because the walk skips a report without one. The remaining probe
// fields keep their defaults, which the walk accepts.
D3D12AdapterReport adapter(const std::string& name, std::uint64_t memory, std::uint32_t flags = 0) {
    D3D12AdapterReport report;
    report.name = name;
    report.dedicatedVideoMemory = memory;
    report.flags = flags;
    report.probe.deviceCreated = true;
    return report;
}

// The expected value is a position in the full list, counting skipped adapters: with a rejected
// adapter at 0, the next one is still 1. The name becomes part of the test's name, so it must be
// unique and made of letters, digits or underscores.
struct WalkCase {
    const char* name;
    std::vector<D3D12AdapterReport> adapters;
    std::string preferred;
    std::optional<std::size_t> expected;
};

class D3D12AdapterWalkTest : public testing::TestWithParam<WalkCase> {};

TEST_P(D3D12AdapterWalkTest, ChoosesTheAdapter) {
    const WalkCase& c = GetParam();
    EXPECT_EQ(chooseD3D12Adapter(c.adapters, c.preferred), c.expected);
}

// The failure code 0x80004005 rejects an adapter, while d3d12InvalidArgument leaves it eligible,
// so the walk has to tell failures apart and not just test for success.
D3D12AdapterReport withShaderModelResult(D3D12AdapterReport report, std::int32_t result) {
    report.probe.shaderModelResult = result;
    return report;
}

// The row using this also names the spoiled adapter as preferred, which shows that a matching name
// does not rescue an adapter without a device.
D3D12AdapterReport withoutDevice(D3D12AdapterReport report) {
    report.probe.deviceCreated = false;
    return report;
}

// The walk keeps the best adapter so far and replaces it only for strictly more memory, so a tie
// stays with the earlier one. A usable adapter with the preferred name is taken at once and ends
// the walk: with A at 8 GiB, B at 1 GiB and C at 16 GiB, preferring B gives 1, and C is not
// considered.
INSTANTIATE_TEST_SUITE_P(
    Walks, D3D12AdapterWalkTest,
    testing::Values(
        WalkCase{"MoreMemoryWinsFirst", {adapter("A", 4 * GiB), adapter("B", 8 * GiB)}, "", 1},
        WalkCase{"MoreMemoryWinsSecond", {adapter("B", 8 * GiB), adapter("A", 4 * GiB)}, "", 0},
        WalkCase{"EqualMemoryKeepsTheEarlier", {adapter("A", 4 * GiB), adapter("B", 4 * GiB)}, "", 0},
        WalkCase{"APreferredFirstAdapterStopsTheWalk",
                 {adapter("A", 1 * GiB), adapter("B", 8 * GiB), adapter("C", 16 * GiB)},
                 "A",
                 0},
        WalkCase{"APreferredLaterAdapterReplacesABiggerOne",
                 {adapter("A", 8 * GiB), adapter("B", 1 * GiB), adapter("C", 16 * GiB)},
                 "B",
                 1},
        WalkCase{"APreferredNameMatchingNoneKeepsTheMostMemory",
                 {adapter("A", 1 * GiB), adapter("B", 8 * GiB), adapter("C", 2 * GiB)},
                 "Z",
                 1},
        WalkCase{"ThePreferredNameIsComparedByteForByte",
                 {adapter("GPU", 8 * GiB), adapter("gpu", 1 * GiB)},
                 "gpu",
                 1},
        WalkCase{"AnEmptyPreferredNameMatchesOnlyAnEmptyName",
                 {adapter("A", 8 * GiB), adapter("", 1 * GiB), adapter("C", 16 * GiB)},
                 "",
                 1},
        WalkCase{"ASoftwareAdapterIsNeverChosen", {adapter("WARP", 8 * GiB, d3d12AdapterFlagSoftware)}, "WARP",
                 std::nullopt},
        WalkCase{"ARemoteAdapterIsNeverChosen",
                 {adapter("Remote", 8 * GiB, d3d12AdapterFlagRemote), adapter("Local", 1 * GiB)},
                 "",
                 1},
        WalkCase{"AnAdapterWithoutADeviceIsSkipped", {withoutDevice(adapter("A", 8 * GiB)), adapter("B", 1 * GiB)},
                 "A",
                 1},
        WalkCase{"AFailedShaderModelQueryRejects",
                 {withShaderModelResult(adapter("A", 8 * GiB), static_cast<std::int32_t>(0x80004005u)),
                  adapter("B", 1 * GiB)},
                 "",
                 1},
        WalkCase{"AnUnknownShaderModelIsAccepted",
                 {withShaderModelResult(adapter("A", 8 * GiB), d3d12InvalidArgument), adapter("B", 1 * GiB)},
                 "",
                 0},
        WalkCase{"NoAdapters", {}, "", std::nullopt}),
    [](const testing::TestParamInfo<WalkCase>& param) { return std::string(param.param.name); });

TEST(D3D12AdapterNamesTest, RemoteAndSoftwareAdaptersAreNotListed) {
    // R has the same memory figure as A and B, so only its flag can keep it out of the list. The
    // names that remain keep the order of the reports.
    const std::vector<D3D12AdapterReport> adapters = {adapter("A", 1), adapter("WARP", 0, d3d12AdapterFlagSoftware),
                                                      adapter("R", 1, d3d12AdapterFlagRemote), adapter("B", 1)};
    EXPECT_EQ(d3d12DeviceNames(adapters), (std::vector<std::string>{"A", "B"}));
}

TEST(D3D12CapabilitiesTest, TheTableOverTheQueries) {
    // With a default probe, the capabilities expected to be true here do not wait for an optional
    // query to succeed.
    D3D12AdapterProbe probe;
    RenderDeviceCapabilities caps = d3d12DeviceCapabilities(probe, 512 * MiB);
    EXPECT_TRUE(caps.geometryShader);
    EXPECT_FALSE(caps.raytracing);
    EXPECT_FALSE(caps.raytracingStateUpdate);
    EXPECT_FALSE(caps.sampleLocations);
    EXPECT_FALSE(caps.reserved4);
    EXPECT_FALSE(caps.reserved5);
    EXPECT_TRUE(caps.descriptorIndexing);
    EXPECT_TRUE(caps.scalarBlockLayout);
    EXPECT_TRUE(caps.bufferDeviceAddress);
    EXPECT_TRUE(caps.samplerMirrorClampToEdge);
    EXPECT_TRUE(caps.presentWait);
    EXPECT_FALSE(caps.displayTiming);
    EXPECT_EQ(caps.maxTextureSize, 16384u);
    EXPECT_FALSE(caps.preferHDR);  // exactly 512 MiB
    EXPECT_FALSE(caps.triangleFan);
    EXPECT_FALSE(caps.dynamicDepthBias);
    EXPECT_TRUE(caps.dualSourceBlending);
    EXPECT_FALSE(caps.uma);
    EXPECT_FALSE(caps.gpuUploadHeap);
    EXPECT_TRUE(caps.reserved30);
    // 512 MiB is 0x20000000, so a single byte more turns the preference on: the comparison is
    // strictly greater.
    EXPECT_TRUE(d3d12DeviceCapabilities(probe, 0x20000001).preferHDR);

    // options2, options5 and architecture1 say that a query succeeded, and the tier and uma fields
    // hold what it reported. A capability needs both. Raytracing tier 10 is enough for raytracing
    // but not for raytracingStateUpdate, which comes on at 11.
    probe.options2 = true;
    probe.programmableSamplePositionsTier = 1;
    probe.options5 = true;
    probe.raytracingTier = 10;
    probe.architecture1 = true;
    probe.uma = true;
    caps = d3d12DeviceCapabilities(probe, 0);
    EXPECT_TRUE(caps.raytracing);
    EXPECT_FALSE(caps.raytracingStateUpdate);
    EXPECT_TRUE(caps.sampleLocations);
    EXPECT_TRUE(caps.reserved4);
    EXPECT_TRUE(caps.reserved5);
    EXPECT_TRUE(caps.uma);
    EXPECT_TRUE(caps.gpuUploadHeap);
    probe.raytracingTier = 11;
    // options2 stays true while the tier drops to 0, so sampleLocations goes off and reserved4,
    // which does not follow the tier, stays on.
    probe.programmableSamplePositionsTier = 0;
    caps = d3d12DeviceCapabilities(probe, 0);
    EXPECT_TRUE(caps.raytracingStateUpdate);
    EXPECT_FALSE(caps.sampleLocations);
    EXPECT_TRUE(caps.reserved4);
    // A failed query turns its capabilities off whatever it would report.
    probe.options5 = false;
    probe.architecture1 = false;
    // The tier is still 11 and uma is still true, so only the two cleared query flags can account
    // for the change.
    caps = d3d12DeviceCapabilities(probe, 0);
    EXPECT_FALSE(caps.raytracing);
    EXPECT_FALSE(caps.uma);
}

TEST(D3D12SampleCountsTest, BitsOfTheCountsWithQualityLevels) {
    // A count is kept when its answer holds a non-zero number of quality levels. Zero levels and a
    // failed query both leave the bit clear, and the failure at 8 does not stop the questions for
    // 16 and above.
    const std::map<std::uint32_t, std::optional<std::uint32_t>> answers = {
        {1, 1}, {2, 0}, {4, 3}, {8, std::nullopt}, {16, 1}, {32, 0}, {64, 1}};
    std::vector<std::uint32_t> asked;
    const RenderSampleCounts counts = d3d12SampleCounts([&](std::uint32_t count) {
        asked.push_back(count);
        // at throws for a count outside the table, so an unexpected question fails the test.
        return answers.at(count);
    });
    // Each count is its own bit value, so 1, 4, 16 and 64 combine directly.
    EXPECT_EQ(bits(counts), 1u | 4u | 16u | 64u);
    EXPECT_EQ(asked, (std::vector<std::uint32_t>{1, 2, 4, 8, 16, 32, 64}));
    EXPECT_EQ(d3d12SampleCounts([](std::uint32_t) { return std::optional<std::uint32_t>(); }),
              RenderSampleCounts::NONE);
}

// The application falls back to Vulkan when there is no Direct3D 12.
TEST(D3D12InterfaceTest, ThereIsNoInterfaceWithoutDirect3D12) {
    EXPECT_EQ(CreateD3D12Interface(), nullptr);
}

}  // namespace
}  // namespace torvid
