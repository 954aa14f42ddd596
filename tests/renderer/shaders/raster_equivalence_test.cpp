// Specialized raster pipelines against the ubershader's on the software
// device: for ten descriptions the pipeline the raster build makes (its
// state from the description, the sources specialized) and the ubershader
// pipeline the renderer falls back on draw the same bytes into the
// renderer's own RGBA8 target. And a draw never waits: the cache hands out
// nothing until the build is done, and the built pipeline from then on.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "lumbrix/raster_shader.h"
#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/raster_shader_uber.h"
#include "raster_device_fixture.h"

namespace {

using namespace raster_device;
using Lumbrix::PipelineCreation;
using Lumbrix::RasterShader;
using Lumbrix::RasterShaderUber;

constexpr std::uint32_t zCompare = 1u << 4;
constexpr std::uint32_t zUpdate = 1u << 5;
constexpr std::uint32_t cvgAdd = 1u << 8;
constexpr std::uint32_t decal = 3u << 10;
constexpr std::uint32_t forceBlend = 1u << 14;
constexpr std::uint32_t alphaThreshold = 1u;

constexpr std::uint32_t blender0(std::uint32_t p, std::uint32_t a, std::uint32_t m, std::uint32_t b) {
    return (p << 30) | (a << 26) | (m << 22) | (b << 18);
}

struct Case {
    const char* name;
    DrawInput input;
};

std::vector<Case> cases() {
    std::vector<Case> list;
    const auto add = [&](const char* name, DrawInput input) {
        input.targetFormat = RenderFormat::R8G8B8A8_UNORM;
        input.clear = {0.5f, 0.25f, 0.75f, 1.0f};
        list.push_back({name, std::move(input)});
    };
    add("OneCycleSmoothShade", oneCycle(passing(4, 4)));
    DrawInput flat = oneCycle(passing(4, 4));
    flat.params.flags &= ~raster::RenderFlag::smoothShade;
    flat.vertices[0].color[0] = 0.9f;
    add("OneCycleFlatShade", flat);
    DrawInput twoCycle = oneCycle(passing(4, 4));
    const auto [ccL, ccH] = combinerWords(passing(4, 4), passing(0, 0));
    twoCycle.params = {ccL, ccH, (3u << 30) | (2u << 26) | (1u << 20) | (1u << 16) | (2u << 8),
                       mode::twoCycle | mode::perspective, 0};
    twoCycle.rdp.fogColor[0] = twoCycle.rdp.fogColor[3] = 1.0f;
    add("TwoCycleFogFlat", twoCycle);
    DrawInput compare = oneCycle(passing(4, 4));
    compare.params.omL |= alphaThreshold;
    compare.rdp.blendColor[3] = 0.5f;  // the shade's alpha 0.25 is below it
    add("AlphaCompareDiscards", compare);
    DrawInput fog = oneCycle(passing(4, 4));
    fog.params.omL |= blender0(3, 2, 0, 0);
    fog.rdp.fogColor[1] = 1.0f;
    add("FogBlend", fog);
    DrawInput decalDraw = oneCycle(passing(4, 4));
    decalDraw.params.omL |= zCompare | decal;
    add("DecalWithoutDepthTest", decalDraw);
    DrawInput alphaAdd = oneCycle(passing(4, 4));
    alphaAdd.params.omL |= cvgAdd;
    add("CoverageAdd", alphaAdd);
    DrawInput memory = oneCycle(passing(4, 4));
    memory.params.omL |= forceBlend | blender0(0, 0, 1, 0);
    add("MemoryBlend", memory);
    DrawInput depth = oneCycle(passing(4, 4));
    depth.params.omL |= zCompare | zUpdate;
    add("DepthTestAndWrite", depth);
    DrawInput textured = tmemDraw(noiseMemory(), tmemTile(0, 2, 16, 4, 4), 4, 4, mode::oneCycle);
    combineTexel0(textured, false);
    add("TexturedFromTextureMemory", textured);
    return list;
}

// The ubershader indices the cases use, so only those pipelines are made
// (the software device takes seconds for each).
std::set<std::uint32_t> neededIndices() {
    std::set<std::uint32_t> indices{0};
    for (const Case& c : cases()) {
        const PipelineCreation state = Lumbrix::pipelineStateFor(c.input.params, {});
        indices.insert(RasterShaderUber::pipelineIndex(state.zCmp, state.zUpd, state.cvgAdd));
    }
    return indices;
}

// The ubershader of a multisampling record with only the pipelines the
// cases use, and the specialized sources.
class UberDevice : public RasterDevice {
protected:
    static void makeUber(const RenderMultisampling& multisampling) {
        const std::set<std::uint32_t> needed = neededIndices();
        uber = std::make_unique<RasterShaderUber>(
            device.get(), RenderShaderFormat::SPIRV, multisampling, library.get(), 4,
            [needed](const PipelineCreation& c) -> std::unique_ptr<RenderPipeline> {
                if (needed.count(RasterShaderUber::pipelineIndex(c.zCmp, c.zUpd, c.cvgAdd)) == 0) return nullptr;
                return RasterShader::createPipeline(c);
            });
        uber->waitForPipelineCreation();
        ASSERT_TRUE(Lumbrix::parseRasterSpirvSources(sources));
    }
    static void TearDownTestSuite() {
        uber.reset();
        RasterDevice::TearDownTestSuite();
    }

    static inline std::unique_ptr<RasterShaderUber> uber;
    static inline Lumbrix::RasterSpirvSources sources;
};

class RasterEquivalence : public UberDevice {
protected:
    static void SetUpTestSuite() {
        RasterDevice::SetUpTestSuite();
        if (device == nullptr) return;
        makeUber(RenderMultisampling{});
    }
};

TEST_F(RasterEquivalence, TheSpecializedPipelineDrawsWhatTheUbershaderDraws) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        const RasterShader special(device.get(), c.input.params, uber->pipelineLayout.get(), RenderShaderFormat::SPIRV,
                                   RenderMultisampling{}, nullptr, sources);
        ASSERT_NE(special.pipeline, nullptr);
        const PipelineCreation state = Lumbrix::pipelineStateFor(c.input.params, {});
        RenderPipeline* fallback = uber->getPipeline(state.zCmp, state.zUpd, state.cvgAdd);
        ASSERT_NE(fallback, nullptr);
        const DrawOutput fromUber = draw(c.input, fallback);
        const DrawOutput fromSpecialized = draw(c.input, special.pipeline.get());
        EXPECT_EQ(fromSpecialized.colors, fromUber.colors);
        EXPECT_EQ(fromSpecialized.depths, fromUber.depths);
    }
}

// Four samples from a record built directly, since lavapipe has no
// programmable sample positions: the multisampled modules and targets.
RenderMultisampling fourSamples() {
    RenderMultisampling record;
    record.sampleCount = RenderSampleCounts::COUNT_4;
    record.sampleLocationsEnabled = false;
    return record;
}

// Lavapipe (Mesa 22.3) ends the process inside its command executor on a
// four-sample draw in the raster layout once its texture-memory or
// framebuffer set is bound, whatever the shaders (trivial ones included),
// with the validation layer silent. The layout is within the limits the
// driver reports; with 17 textures a texture set instead of 32 the same draw
// passes, and with one sample every draw passes.
bool fourSampleDrawsCrash() {
    return RasterDevice::deviceName().find("llvmpipe") != std::string::npos;
}

class RasterEquivalenceFourSamples : public UberDevice {
protected:
    static void SetUpTestSuite() {
        RasterDevice::SetUpTestSuite();
        if (device == nullptr || fourSampleDrawsCrash()) return;
        makeUber(fourSamples());
    }
};

TEST_F(RasterEquivalenceFourSamples, TheSpecializedPipelineDrawsWhatTheUbershaderDraws) {
    if (fourSampleDrawsCrash())
        GTEST_SKIP() << "lavapipe crashes on four-sample draws with the raster sets bound";
    for (Case& c : cases()) {
        SCOPED_TRACE(c.name);
        c.input.samples = RenderSampleCounts::COUNT_4;
        const RasterShader special(device.get(), c.input.params, uber->pipelineLayout.get(), RenderShaderFormat::SPIRV,
                                   fourSamples(), nullptr, sources);
        ASSERT_NE(special.pipeline, nullptr);
        const PipelineCreation state = Lumbrix::pipelineStateFor(c.input.params, fourSamples());
        RenderPipeline* fallback = uber->getPipeline(state.zCmp, state.zUpd, state.cvgAdd);
        ASSERT_NE(fallback, nullptr);
        const DrawOutput fromUber = draw(c.input, fallback);
        const DrawOutput fromSpecialized = draw(c.input, special.pipeline.get());
        ASSERT_EQ(fromUber.colors.size(), 64u);
        EXPECT_EQ(fromSpecialized.colors, fromUber.colors);
    }
}

TEST_F(RasterEquivalence, TheCasesDrawSomethingOfTheirOwn) {
    // The comparison means something: the cases do not all draw the same.
    std::set<std::vector<float>> distinct;
    for (const Case& c : cases()) {
        const PipelineCreation state = Lumbrix::pipelineStateFor(c.input.params, {});
        distinct.insert(draw(c.input, uber->getPipeline(state.zCmp, state.zUpd, state.cvgAdd)).colors);
    }
    EXPECT_GE(distinct.size(), 6u);
}

TEST_F(RasterEquivalence, ADrawUsesTheUbershaderUntilItsBuildIsDoneThenTheBuiltPipeline) {
    std::mutex mutex;
    std::condition_variable released;
    bool go = false;
    Lumbrix::RasterShaderCache cache(
        1, 1, [&](const Lumbrix::ShaderDescription& d, Lumbrix::ShaderCompiler&) {
            std::unique_lock lock(mutex);
            released.wait(lock, [&] { return go; });
            return std::make_unique<RasterShader>(device.get(), d, uber->pipelineLayout.get(),
                                                  RenderShaderFormat::SPIRV, RenderMultisampling{}, nullptr, sources);
        });
    const DrawInput input = cases()[0].input;
    cache.submit(input.params);
    // The frame of the submission: no specialized shader, the ubershader draws.
    EXPECT_EQ(cache.getSpecializedShader(input.params), nullptr);
    const DrawOutput first = draw(input, uber->getPipeline(false, false, false));
    {
        std::lock_guard lock(mutex);
        go = true;
    }
    released.notify_all();
    // The worker's build of the pipeline takes as long as the machine lets it;
    // the bound only ends a test whose build never lands.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (cache.getSpecializedShader(input.params) == nullptr && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    const RasterShader* built = cache.getSpecializedShader(input.params);
    ASSERT_NE(built, nullptr);
    EXPECT_EQ(draw(input, built->pipeline.get()).colors, first.colors);
}

}  // namespace
