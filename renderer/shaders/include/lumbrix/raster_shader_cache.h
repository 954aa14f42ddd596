// The raster shader cache: turns the stream of draw descriptions into
// specialized raster shaders without stalling a frame. Each distinct
// description is built once, in the background, on a pool of idle-priority
// "Lumbrix Shader" threads; until its shader exists a draw uses the
// ubershader, which the cache also owns.
//
// Locks: `submittedMutex` for the submitted set, `queueMutex` for the queue,
// the active-worker count and the two conditions, `shaderMapMutex` for the
// built shaders; never two at once, and no build runs under any of them.
#pragma once

#include <algorithm>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "lumbrix/raster_shader.h"
#include "lumbrix/raster_shader_uber.h"
#include "lumbrix/shader_description.h"

namespace Lumbrix {

class ShaderCompiler;
class ShaderLibrary;

class RasterShaderCache {
public:
    // Builds the shader of a description on a worker (with the worker's own
    // compiler); null or an exception leaves the description on the
    // ubershader.
    using Builder = std::function<std::unique_ptr<RasterShader>(const ShaderDescription&, ShaderCompiler&)>;

    // Workers for a machine with `hardwareThreads` threads: half, at least one.
    static std::uint32_t workerThreadsFor(std::uint32_t hardwareThreads) {
        return std::max<std::uint32_t>(1, std::max<std::uint32_t>(hardwareThreads, 1) / 2);
    }
    // Ubershader pipeline threads: all but two from four threads on, else one.
    static std::uint32_t uberThreadsFor(std::uint32_t hardwareThreads) {
        const std::uint32_t count = std::max<std::uint32_t>(hardwareThreads, 1);
        return count >= 4 ? count - 2 : 1;
    }

    // Starts `threadCount` workers. `builder` replaces the raster build (tests).
    RasterShaderCache(std::uint32_t threadCount, std::uint32_t uberThreadCount, Builder builder = {});
    // Stops and joins the workers, then releases the shaders and the ubershader.
    ~RasterShaderCache();
    RasterShaderCache(const RasterShaderCache&) = delete;
    RasterShaderCache& operator=(const RasterShaderCache&) = delete;

    // Called at set-up and after each multisampling change, while nothing
    // is queued or building; returns while the ubershader is still built.
    void setup(torvid::RenderDevice* device, torvid::RenderShaderFormat shaderFormat,
               const ShaderLibrary* shaderLibrary, const torvid::RenderMultisampling& multisampling);
    void submit(const ShaderDescription& description);
    RasterShader* getSpecializedShader(const ShaderDescription& description);
    RasterShaderUber* getUberShader();
    std::uint32_t specializedShaderCount();
    // Drops what is still queued and returns once no worker builds.
    void discardPendingAndWait();
    // Destroys every specialized shader and forgets every submission.
    void destroyAll();

private:
    struct CompilationThread;
    void workerLoop(CompilationThread& worker);

    torvid::RenderDevice* device = nullptr;
    std::unique_ptr<RasterShaderUber> uberShader;
    RasterSpirvSources spirvSources;
    std::mutex submittedMutex;
    std::unordered_map<std::uint64_t, bool> submitted;
    std::mutex queueMutex;
    std::deque<ShaderDescription> descriptionQueue;
    std::int32_t activeThreadCount = 0;
    std::condition_variable queueCondition;
    std::condition_variable idleCondition;
    std::mutex shaderMapMutex;
    std::unordered_map<std::uint64_t, std::unique_ptr<RasterShader>> shaders;
    // Destroyed through the function the workers were made with, so the
    // worker record stays private to the cache's source.
    std::list<std::unique_ptr<CompilationThread, void (*)(CompilationThread*)>> threads;
    std::uint32_t threadCount = 0;
    std::uint32_t uberThreadCount = 0;
    torvid::RenderShaderFormat shaderFormat = torvid::RenderShaderFormat::UNKNOWN;
    torvid::RenderMultisampling multisampling;
    Builder builder;
};

}  // namespace Lumbrix
