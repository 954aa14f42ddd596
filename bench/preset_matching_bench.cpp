// Draw-call presets per draw call: building the key and asking the library,
// for an empty library with a key seen before (what every frame costs as the
// system ships), for 10 and 100 presets, for a whole frame of 3,000 calls,
// and for keys never seen (the walk over the presets). Then the renderer
// state applying M matching material presets with L linked lights each.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/renderer_presets.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;

// The first combine word is a base plus i, so two calls with different i never agree in it. Call 0
// carries exactly the combine words that addPresets gives to its matching presets.
DrawCall makeCall(std::uint32_t i) {
    DrawCall call;
    call.combine[0] = 0xFC121824u + i;
    call.combine[1] = 0xFF33FFFFu;
    call.otherModeL = 0x00552078u;
    call.otherModeH = 0xEF182C00u + (i & 0xF);
    call.geometryMode = 0x00220405u;
    // Keeps both tiles inside the 128 that makeTiles returns: i = 63 gives tiles 126 and 127, and
    // i = 64 starts again at 0. A larger modulus would need a longer tile list.
    call.tileIndex = 2 * (i % 64);
    call.tileCount = 2;
    return call;
}

std::vector<DrawCallTile> makeTiles() {
    std::vector<DrawCallTile> tiles(128);
    // The multiplier is odd, so the products stay distinct even though they wrap at 64 bits.
    // Counting from i + 1 keeps the first texture value from being 0.
    for (std::size_t i = 0; i < tiles.size(); ++i) tiles[i].texture = 0x9E3779B97F4A7C15ull * (i + 1);
    return tiles;
}

// `count` presets that test the combiner; every tenth matches the calls.
void addPresets(DrawCallLibrary& library, std::map<std::string, PresetMaterial>& materials, int count) {
    for (int p = 0; p < count; ++p) {
        PresetDrawCall preset;
        // With count 100, presets 0, 10 and so on up to 90 take the combine words of makeCall(0),
        // while preset 1 gets 0x1235. The otherModeL value below is the same in every preset and
        // in every call, so it tells none of them apart.
        preset.key.combineL = p % 10 == 0 ? 0xFC121824u : 0x1234u + static_cast<std::uint32_t>(p);
        preset.key.combineH = p % 10 == 0 ? 0xFF33FFFFu : 0x5678u;
        preset.mask.attribute = DrawCallTest::Combine | DrawCallTest::OtherMode;
        preset.mask.otherModeL = 0xFFFFFFFFu;
        preset.key.otherModeL = 0x00552078u;
        preset.materialPresetName = "material" + std::to_string(p % 7);
        library.presets.presets["preset" + std::to_string(p)] = preset;
    }
    // Creates one default material for each name that p % 7 can produce, so no preset names a
    // missing one. They exist even when count is 0.
    for (int m = 0; m < 7; ++m) materials["material" + std::to_string(m)];
}

void BM_MatchSeenKey(benchmark::State& state) {
    DrawCallLibrary library;
    std::map<std::string, PresetMaterial> materials;
    addPresets(library, materials, static_cast<int>(state.range(0)));
    const std::vector<DrawCallTile> tiles = makeTiles();
    const DrawCall call = makeCall(0);
    std::size_t found = 0;
    for (auto _ : state) {
        // The key is built inside the loop, so its cost is part of the result. Call and tiles stay
        // the same, so only the first pass can meet an unseen key.
        found += library.matchMaterials(makeDrawCallKey(call, tiles), materials).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchSeenKey)->Arg(0)->Arg(10)->Arg(100);

void BM_MatchFrame(benchmark::State& state) {
    DrawCallLibrary library;
    std::map<std::string, PresetMaterial> materials;
    addPresets(library, materials, static_cast<int>(state.range(1)));
    const std::vector<DrawCallTile> tiles = makeTiles();
    std::vector<DrawCall> calls;
    for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(state.range(0)); ++i) calls.push_back(makeCall(i));
    std::size_t found = 0;
    for (auto _ : state) {
        for (const DrawCall& call : calls) found += library.matchMaterials(makeDrawCallKey(call, tiles), materials).size();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(calls.size()));
}
BENCHMARK(BM_MatchFrame)->Args({3000, 0})->Args({3000, 100});

void BM_MatchNewKey(benchmark::State& state) {
    DrawCallLibrary library;
    std::map<std::string, PresetMaterial> materials;
    addPresets(library, materials, static_cast<int>(state.range(0)));
    const std::vector<DrawCallTile> tiles = makeTiles();
    std::uint32_t i = 0;
    std::size_t found = 0;
    for (auto _ : state) {
        found += library.matchMaterials(makeDrawCallKey(makeCall(i++), tiles), materials).size();
        // Drops the remembered matches after every 1024 keys, which bounds what the library holds
        // however long the run gets. The clearing is timed too, spread over those lookups.
        if ((i & 1023) == 0) library.clearMatches();
        benchmark::DoNotOptimize(found);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_MatchNewKey)->Arg(10)->Arg(100);

// One frame of 100 draw calls through the state, each matched by M presets
// whose materials link a light preset of L lights.
void BM_ApplyMatchesAndLights(benchmark::State& state) {
    const int matches = static_cast<int>(state.range(0));
    const int lights = static_cast<int>(state.range(1));
    std::vector<std::uint8_t> rdram(1 << 20);
    std::uint32_t miInterrupt = 0;
    UserConfiguration user;
    EnhancementConfiguration enhancement;
    RasterShaderCache shaderCache{1, 1};
    State renderer(rdram.data(), &miInterrupt, nullptr);
    renderer.external.userConfig = &user;
    renderer.external.enhancementConfig = &enhancement;
    renderer.external.rasterShaderCache = &shaderCache;
    RendererPresets presets(renderer.presets);
    // A local class cannot use the function's local variables, so the presets object reaches it
    // through a pointer, which is set before the renderer gets the tools.
    struct Tools : RendererTools {
        RendererPresets* presets = nullptr;
        void runGameEditor(Lumbrix::State&) override {}
        void findDrawCallPresets(const Workload& w, const DrawCall& c, std::vector<std::uint32_t>& out) override {
            presets->findDrawCallPresets(w, c, out);
        }
    } tools;
    tools.presets = &presets;
    renderer.external.tools = &tools;

    PresetLights& lamp = presets.lights.presets["lamp"];
    lamp.enabled = false;  // linked only
    for (int l = 0; l < lights; ++l) lamp.lights["light" + std::to_string(100 + l)] = PresetLights::Light{};
    presets.publishLights();
    for (int m = 0; m < matches; ++m) {
        PresetMaterial& material = presets.materials.presets["m" + std::to_string(m)];
        material.lightPresetName = "lamp";
        material.description.enabledAttributes = 0x7FFFF;
        // Only the material name is set. Key and mask keep their defaults, so that the preset is
        // not tied to the combine words, which differ in each of the 100 calls.
        presets.drawCalls.presets.presets["p" + std::to_string(m)].materialPresetName = "m" + std::to_string(m);
    }
    Workload& workload = renderer.currentWorkload();
    workload.addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    workload.currentFramebufferPair().addProjection(0, Projection::Perspective);
    for (std::uint32_t i = 0; i < 100; ++i) workload.currentFramebufferPair().addDrawCall(makeCall(i));
    for (auto _ : state) {
        // Both lists are emptied before the pass and not after it, so each iteration starts from
        // nothing and the last iteration's lights are still there for the lights_per_frame
        // counter.
        workload.materials.clear();
        workload.pointLights.clear();
        renderer.applyMaterials(workload);
        benchmark::DoNotOptimize(workload.pointLights.data());
    }
    state.SetItemsProcessed(state.iterations() * 100);
    state.counters["lights_per_frame"] = static_cast<double>(workload.pointLights.size());
}
BENCHMARK(BM_ApplyMatchesAndLights)->Args({1, 1})->Args({4, 4})->Args({4, 16});

}  // namespace

BENCHMARK_MAIN();
