// The raster ubershader: the raster shader pair that reads each draw's
// combiner, other-mode and flag words from a buffer, so it draws anything a
// specialized shader draws and is ready before the first frame. Nothing is
// compiled: eight graphics pipelines are made from the prebuilt code on up
// to eight threads, one per combination of depth test, depth write and
// alpha add; pipeline 0 first and alone, the others after it. It also owns
// the raster pipeline layout that every specialized raster pipeline shares.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lumbrix/raster_shader.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class ShaderLibrary;

// The layout every raster pipeline shares: the 32-byte RasterParams push
// constants for both stages, then set 0 (the framebuffer renderer's set),
// sets 1 and 2 (texture arrays: colour textures, TMEM) and set 3 (the
// framebuffer's parameters).
std::unique_ptr<torvid::RenderPipelineLayout> createRasterPipelineLayout(torvid::RenderDevice* device,
                                                                         const ShaderLibrary* shaderLibrary);

class RasterShaderUber {
public:
    using PipelineFactory = std::function<std::unique_ptr<torvid::RenderPipeline>(const PipelineCreation&)>;

    static constexpr std::uint32_t pipelineCount = 8;
    static constexpr std::uint32_t maxThreads = 8;

    // Returns while the pipelines are still being made. `factory` makes each
    // pipeline (RasterShader::createPipeline unless given).
    RasterShaderUber(torvid::RenderDevice* device, torvid::RenderShaderFormat shaderFormat,
                     const torvid::RenderMultisampling& multisampling, const ShaderLibrary* shaderLibrary,
                     std::uint32_t threadCount, PipelineFactory factory = {});
    // Waits for the pipeline threads first.
    ~RasterShaderUber();
    RasterShaderUber(const RasterShaderUber&) = delete;
    RasterShaderUber& operator=(const RasterShaderUber&) = delete;

    static std::uint32_t pipelineIndex(bool zCmp, bool zUpd, bool cvgAdd) {
        return (zCmp ? 1u : 0u) + (zUpd ? 2u : 0u) + (cvgAdd ? 4u : 0u);
    }
    torvid::RenderPipeline* getPipeline(bool zCmp, bool zUpd, bool cvgAdd) const {
        return pipelines[pipelineIndex(zCmp, zUpd, cvgAdd)].get();
    }
    // Blocks until all eight pipelines exist; later calls return at once.
    void waitForPipelineCreation();

    // One pipeline of a thread's list: its index and its creation record.
    struct PlannedPipeline {
        std::uint32_t index = 0;
        PipelineCreation creation;
    };

    std::unique_ptr<torvid::RenderPipeline> pipelines[pipelineCount];
    std::unique_ptr<torvid::RenderPipeline> ditherNoiseAddPipeline;
    std::unique_ptr<torvid::RenderPipeline> ditherNoiseSubPipeline;
    std::unique_ptr<torvid::RenderPipeline> ditherNoiseSubFullPipeline;
    std::unique_ptr<torvid::RenderPipelineLayout> pipelineLayout;
    std::vector<std::vector<PlannedPipeline>> threadLists;

private:
    void pipelineThreadLoop(std::uint32_t thread);
    void createDitherNoisePipelines(torvid::RenderDevice* device, torvid::RenderShaderFormat shaderFormat,
                                    const torvid::RenderMultisampling& multisampling, bool usesHDR);

    PipelineFactory factory;
    std::mutex firstMutex;
    std::condition_variable firstCondition;
    bool firstDone = false;
    bool joined = false;
    std::vector<std::thread> threads;
    std::unique_ptr<torvid::RenderShader> vertexShader;
    std::unique_ptr<torvid::RenderShader> pixelShader;
};

}  // namespace Lumbrix
