// The raster shader cache as the renderer core calls it: requests, set-ups
// and waits are logged, nothing is compiled.
#include <cstdio>

#include "lumbrix/raster_shader_cache.h"
#include "testbench/lumbrix_fakes.h"

namespace Lumbrix {

// No workers and no device: the cache hands out one ubershader that has no
// pipelines.
RasterShaderCache::RasterShaderCache(std::uint32_t, std::uint32_t, Builder) {}
// Nothing is compiled or started, so the default destructor has no thread to join.
RasterShaderCache::~RasterShaderCache() = default;

RasterShaderUber::RasterShaderUber(torvid::RenderDevice*, torvid::RenderShaderFormat,
                                   const torvid::RenderMultisampling&, const ShaderLibrary*, std::uint32_t,
                                   PipelineFactory) {}
RasterShaderUber::~RasterShaderUber() = default;

RasterShaderUber* RasterShaderCache::getUberShader() {
    // The static is built on the first call and lives until the program ends, so every cache hands
    // out the same pointer. The null device is fine because the constructor reads none of its
    // arguments.
    static RasterShaderUber uber(nullptr, torvid::RenderShaderFormat::UNKNOWN, {}, nullptr, 1);
    return &uber;
}

void RasterShaderCache::submit(const ShaderDescription& d) {
    auto& log = testbench::lumbrix_fakes::log();
    // Checked before formatting, so a submit outside a recording costs nothing and leaves no line.
    // Repeated descriptions are not merged: two equal submits give two lines.
    if (!log.recording) return;
    // The text needs 62 bytes with its terminator: 7 for "submit ", five values of 10, four spaces
    // and the zero.
    char line[96];
    std::snprintf(line, sizeof(line), "submit 0x%08X 0x%08X 0x%08X 0x%08X 0x%08X", d.ccL, d.ccH, d.omL, d.omH,
                  d.flags);
    log.calls.emplace_back(line);
}

void RasterShaderCache::setup(torvid::RenderDevice*, torvid::RenderShaderFormat, const ShaderLibrary*,
                              const torvid::RenderMultisampling& record) {
    testbench::lumbrix_fakes::record("rasterShaderCacheSetup %u", static_cast<unsigned>(record.sampleCount));
}
void RasterShaderCache::discardPendingAndWait() { testbench::lumbrix_fakes::record("discardPendingAndWait"); }
void RasterShaderCache::destroyAll() { testbench::lumbrix_fakes::record("destroyAllSpecializedShaders"); }
// Zero fits a cache that never specializes a shader, whatever was submitted.
std::uint32_t RasterShaderCache::specializedShaderCount() { return 0; }


// Returns at once, since no pipeline is ever being created.
void RasterShaderUber::waitForPipelineCreation() {
    auto& log = testbench::lumbrix_fakes::log();
    if (log.recording) log.calls.emplace_back("waitForPipelineCreation");
}

}  // namespace Lumbrix
