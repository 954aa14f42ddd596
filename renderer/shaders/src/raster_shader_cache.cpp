/*
 * Builds specialized raster shaders on background threads while draws can go on with the
 * ubershader. A submitted description is queued once per hash, taken by a worker, built with that
 * worker's own compiler and stored in a map, where lookups find it once it is ready. Separate
 * mutexes guard the set of submitted hashes, the queue with its idle count, and the finished
 * shaders, so a lookup never waits for a build. Call setup before the first submit.
 */
#include "lumbrix/raster_shader_cache.h"

#include <algorithm>
#include <cstdio>
#include <exception>

#include "lumbrix/shader_compiler.h"
#include "torvid/thread_services.h"

namespace Lumbrix {

// Ties a worker thread to its stop flag and compiler; destroying it stops and joins the thread.
struct RasterShaderCache::CompilationThread {
    RasterShaderCache* cache = nullptr;
    std::atomic<bool> threadRunning{true};
    // The worker's own compiler: a compiler instance has no lock.
    ShaderCompiler compiler;
    std::thread thread;

    explicit CompilationThread(RasterShaderCache* cache_) : cache(cache_) {
        // Started in the constructor's body, when the flag and compiler that the loop uses already
        // exist.
        thread = std::thread([this] { cache->workerLoop(*this); });
    }
    ~CompilationThread() {
        {
            // The flag changes under the queue's mutex, so a worker cannot test it, miss the
            // notification and then sleep for ever.
            std::lock_guard lock(cache->queueMutex);
            threadRunning = false;
        }
        cache->queueCondition.notify_all();
        thread.join();
    }
};


RasterShaderCache::RasterShaderCache(std::uint32_t threadCount_, std::uint32_t uberThreadCount_, Builder builder_)
    : threadCount(threadCount_), uberThreadCount(uberThreadCount_), builder(std::move(builder_)) {
    // Workers count as active from the start, since each one lowers the count on its first wait:
    // three workers take it from 3 to 0. It has to be set before any of them runs.
    activeThreadCount = std::int32_t(threadCount);
    for (std::uint32_t i = 0; i < threadCount; i++)
        threads.emplace_back(new CompilationThread(this), [](CompilationThread* worker) { delete worker; });
}

RasterShaderCache::~RasterShaderCache() {
    // Workers are joined first because they still use the maps, the queue and the ubershader's
    // layout.
    threads.clear();
    shaders.clear();
    submitted.clear();
    descriptionQueue.clear();
    uberShader.reset();
}

void RasterShaderCache::setup(torvid::RenderDevice* device_, torvid::RenderShaderFormat shaderFormat_,
                              const ShaderLibrary* shaderLibrary, const torvid::RenderMultisampling& multisampling_) {
    // Workers read these fields without a lock; the queue's mutex, taken by a later submit, is
    // what makes them visible.
    device = device_;
    shaderFormat = shaderFormat_;
    multisampling = multisampling_;
    auto uber = std::make_unique<RasterShaderUber>(device, shaderFormat, multisampling, shaderLibrary, uberThreadCount);
    uberShader = std::move(uber);
    if (shaderFormat == torvid::RenderShaderFormat::SPIRV && !parseRasterSpirvSources(spirvSources))
        std::fprintf(stderr, "The raster shader sources could not be parsed.\n");
}

void RasterShaderCache::submit(const ShaderDescription& description) {
    {
        std::lock_guard lock(submittedMutex);
        // A new hash is inserted as false, and a repeat returns early. The mark outlives a failed
        // build, so that description is not tried again until destroyAll.
        bool& seen = submitted[description.hash()];
        if (seen) return;
        seen = true;
    }
    {
        std::lock_guard lock(queueMutex);
        descriptionQueue.push_back(description);
    }
    queueCondition.notify_all();
}

void RasterShaderCache::workerLoop(CompilationThread& worker) {
    setCurrentThreadName("Lumbrix Shader");
    setCurrentThreadPriority(0);
    while (worker.threadRunning) {
        ShaderDescription description;
        {
            std::unique_lock lock(queueMutex);
            // Lowered under the same lock that the wait releases, so a count of zero means that no
            // worker holds a description.
            activeThreadCount--;
            idleCondition.notify_all();
            queueCondition.wait(lock, [&] { return !worker.threadRunning || !descriptionQueue.empty(); });
            // Raised before the description leaves the queue, so discardPendingAndWait cannot see
            // an idle cache while a build is about to start.
            activeThreadCount++;
            if (descriptionQueue.empty()) continue;  // stopping
            description = descriptionQueue.front();
            descriptionQueue.pop_front();
        }
        std::unique_ptr<RasterShader> shader;
        // A failed build makes no entry: the draws stay on the ubershader.
        try {
            if (builder) {
                shader = builder(description, worker.compiler);
            } else if (uberShader != nullptr) {
                shader = std::make_unique<RasterShader>(device, description, uberShader->pipelineLayout.get(),
                                                        shaderFormat, multisampling, &worker.compiler, spirvSources);
            }
        } catch (const std::exception& error) {
            std::fprintf(stderr, "Raster shader 0x%016llX was not built: %s\n",
                         static_cast<unsigned long long>(description.hash()), error.what());
            shader.reset();
        }
        if (shader != nullptr) {
            // The lock covers only the store, not the build.
            std::lock_guard lock(shaderMapMutex);
            shaders[description.hash()] = std::move(shader);
        }
    }
    // Balances the increment made after the last wait, so a stopped worker does not count as
    // active.
    std::lock_guard lock(queueMutex);
    activeThreadCount--;
    idleCondition.notify_all();
}

// Gives null while a description is queued, being built or failed. The cache keeps ownership, and
// destroyAll ends the pointer's life.
RasterShader* RasterShaderCache::getSpecializedShader(const ShaderDescription& description) {
    const std::uint64_t hash = description.hash();
    std::lock_guard lock(shaderMapMutex);
    const auto found = shaders.find(hash);
    return found == shaders.end() ? nullptr : found->second.get();
}

RasterShaderUber* RasterShaderCache::getUberShader() { return uberShader.get(); }

std::uint32_t RasterShaderCache::specializedShaderCount() {
    std::lock_guard lock(shaderMapMutex);
    return std::uint32_t(shaders.size());
}

// Drops what is queued and waits for builds in progress, whose results are still stored. The
// dropped hashes stay marked as submitted.
void RasterShaderCache::discardPendingAndWait() {
    std::unique_lock lock(queueMutex);
    descriptionQueue.clear();
    idleCondition.wait(lock, [this] { return activeThreadCount <= 0; });
}

// Call discardPendingAndWait first, or a running build may put its shader into the map after it
// was cleared. Forgetting the hashes lets the same descriptions be submitted again.
void RasterShaderCache::destroyAll() {
    {
        std::lock_guard lock(shaderMapMutex);
        shaders.clear();
    }
    std::lock_guard lock(submittedMutex);
    submitted.clear();
}

}  // namespace Lumbrix
