#include "first_frame_rig.h"

#include <algorithm>
#include <cstring>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/rdp.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/uploaded_texture.h"
#include "lumbrix/workload_queue.h"
#include "testbench/f3dex2_frame.h"
#include "testbench/gbi_records.h"
#include "testbench/vulkan_test_output.h"

namespace first_frame {

using namespace Lumbrix;
using testbench::F3DEX2Frame;
using torvid::testing_support::printedBy;

namespace {

constexpr std::uint32_t microcodeText = 0x00700000;
constexpr std::uint32_t microcodeData = 0x00710000;

}  // namespace

Rig::Rig(torvid::RenderInterface* renderInterface, torvid::RenderDevice* device_) : device(device_) {
    multisampling =
        torvid::RenderMultisampling(torvid::RenderSampleCounts::COUNT_1, device->getCapabilities().sampleLocations);
    library = std::make_unique<ShaderLibrary>(false, false);
    printedBy([&] {
        library->setupCommonShaders(renderInterface, device);
        library->setupMultisamplingShaders(renderInterface, device, multisampling);
    });
    worker = std::make_unique<RenderQueueWorker>(device, "Framebuffer Graphics", torvid::RenderCommandListType::DIRECT);
    drawData = std::make_unique<BufferUploader>(device);
    transforms = std::make_unique<BufferUploader>(device);
    tiles = std::make_unique<BufferUploader>(device);
    rasterCache = std::make_unique<RasterShaderCache>(
        1, 1, [](const ShaderDescription&, ShaderCompiler&) { return std::unique_ptr<RasterShader>(); });
    rasterCache->setup(device, torvid::RenderShaderFormat::SPIRV, library.get(), multisampling);
    textures = std::make_unique<TextureCache>(nullptr, nullptr, 1, library.get());
    emulator.renderToRAM = true;
    emulator.copyWithGPU = false;
    savedText = gbiTextDatabase;
    savedData = gbiDataDatabase;
}

Rig::~Rig() {
    gbiTextDatabase = savedText;
    gbiDataDatabase = savedData;
    state.reset();
    textures.reset();
    rasterCache.reset();
    tiles.reset();
    transforms.reset();
    drawData.reset();
    worker.reset();
    library.reset();
}

// Plants microcode segments that detection recognises as F3DEX2.
std::string Rig::selectMicrocode(testbench::GuestMemory& memory, DisplayListInterpreter& into) {
    if (testbench::plantMicrocode(memory, "F3DEX2.fifo 2.05", microcodeText, microcodeData) == nullptr)
        return "no F3DEX2 description";
    into.selectMicrocode(microcodeText, microcodeData, true);
    return into.currentGBI != nullptr ? std::string() : "the microcode was not recognised";
}

std::string Rig::serveTextureMemory() {
    testbench::GuestMemory cpuMem;
    DisplayListInterpreter cpuInterpreter;
    EmulatorConfiguration cpuEmulator;
    cpuEmulator.renderToRAM = false;
    auto cpuState = std::make_unique<State>(cpuMem.rdram(), &cpuInterrupt, nullptr);
    StateExternal external;
    external.interpreter = &cpuInterpreter;
    external.enhancementConfig = &enhancement;
    external.emulatorConfig = &cpuEmulator;
    cpuState->setup(external);
    cpuInterpreter.setState(cpuState.get());
    if (std::string error = selectMicrocode(cpuMem, cpuInterpreter); !error.empty()) return error;
    const testbench::DisplayListBuilder frame = F3DEX2Frame::write(cpuMem);
    printedBy([&] { cpuInterpreter.processDisplayList(frame.start(), frame.first()); });
    const Workload& w = cpuState->workloadQueue().workloads[cpuState->lastWorkloadIndex];
    tmem.assign(cpuState->rdp->tmem, cpuState->rdp->tmem + 4096);

    worker->commandList->begin();
    torvid::RenderBufferDesc stagingDesc;
    stagingDesc.size = 4096;
    stagingDesc.heapType = torvid::RenderHeapType::UPLOAD;
    staging.push_back(device->createBuffer(stagingDesc));
    std::memcpy(staging.back()->map(0, nullptr), tmem.data(), 4096);
    staging.back()->unmap(0, nullptr);
    std::vector<std::uint64_t> served;
    // The first pair's tiles only: the second samples what the first
    // drew, which the CPU alone does not know.
    for (std::uint32_t i = 0; i < 2 && i < w.drawCallTiles.size(); i++) {
        const DrawCallTile& tile = w.drawCallTiles[i];
        if (tile.fmt != 0 || tile.siz != 2) return "the first pair samples other than 16-bit RGBA";
        if (std::find(served.begin(), served.end(), tile.texture) != served.end()) continue;
        served.push_back(tile.texture);
        const std::uint32_t width = tile.sampleWidth, height = tile.sampleHeight;
        std::vector<std::uint8_t> pixels(std::size_t{width} * height * 4);
        for (std::uint32_t t = 0; t < height; t++) {
            for (std::uint32_t x = 0; x < width; x++) {
                std::uint32_t at = tile.tmem * 8u + t * tile.line * 8u + 2 * x;
                if ((t & 1) != 0) at ^= 4;
                const std::uint32_t word = (std::uint32_t{tmem[at & 4095]} << 8) | tmem[(at + 1) & 4095];
                std::uint8_t* out = &pixels[4 * (std::size_t{t} * width + x)];
                const auto five = [](std::uint32_t v) { return std::uint8_t((v * 255 + 15) / 31); };
                out[0] = five((word >> 11) & 31);
                out[1] = five((word >> 6) & 31);
                out[2] = five((word >> 1) & 31);
                out[3] = (word & 1) != 0 ? 255 : 0;
            }
        }
        UploadedTexture picture;
        staging.emplace_back();
        if (!picture.uploadPixelsRGBA32(device, worker->commandList.get(), pixels.data(), pixels.size(), width,
                                        height, width * 4, staging.back()))
            return "the picture was not uploaded";
        torvid::RenderTextureDesc desc;
        desc.dimension = torvid::RenderTextureDimension::TEXTURE_1D;
        desc.width = 4096;
        desc.height = desc.depth = desc.mipLevels = desc.arraySize = 1;
        desc.format = torvid::RenderFormat::R8_UINT;
        std::unique_ptr<torvid::RenderTexture> memory = device->createTexture(desc);
        const torvid::RenderTextureBarrier toCopy{memory.get(), torvid::RenderTextureLayout::COPY_DEST};
        worker->commandList->barriers(torvid::RenderBarrierStages::COPY, nullptr, 0, &toCopy, 1);
        torvid::RenderTextureCopyLocation to;
        to.texture = memory.get();
        to.type = torvid::RenderTextureCopyType::SUBRESOURCE;
        torvid::RenderTextureCopyLocation from;
        from.buffer = staging.front().get();
        from.type = torvid::RenderTextureCopyType::PLACED_FOOTPRINT;
        from.placedFootprint = {torvid::RenderFormat::R8_UINT, 4096, 1, 1, 4096, 0};
        worker->commandList->copyTextureRegion(to, from, 0, 0, 0, nullptr);
        const torvid::RenderTextureBarrier toRead[2] = {
            {picture.texture.get(), torvid::RenderTextureLayout::SHADER_READ},
            {memory.get(), torvid::RenderTextureLayout::SHADER_READ}};
        worker->commandList->barriers(torvid::RenderBarrierStages::GRAPHICS, nullptr, 0, toRead, 2);
        const std::uint32_t slot = textures->holdTexture(tile.texture, std::move(picture.texture), width, height);
        const_cast<CachedTexture*>(textures->getTexture(slot))->tmemTexture = std::move(memory);
    }
    worker->commandList->end();
    worker->execute();
    worker->wait();
    return {};
}

std::string Rig::renderFrame() { return renderFrame(&F3DEX2Frame::write); }

std::string Rig::renderFrame(testbench::DisplayListBuilder (*write)(testbench::GuestMemory&)) {
    if (state == nullptr) {
        state = std::make_unique<State>(mem.rdram(), &interrupt, nullptr);
        StateExternal external;
        external.interpreter = &interpreter;
        external.device = device;
        external.framebufferGraphicsWorker = worker.get();
        external.shaderLibrary = library.get();
        external.drawDataUploader = drawData.get();
        external.transformsUploader = transforms.get();
        external.tilesUploader = tiles.get();
        external.rasterShaderCache = rasterCache.get();
        external.textureCache = textures.get();
        external.emulatorConfig = &emulator;
        external.enhancementConfig = &enhancement;
        external.userConfig = &user;
        state->setup(external);
        interpreter.setState(state.get());
        if (std::string error = selectMicrocode(mem, interpreter); !error.empty()) return error;
    }
    WorkloadQueue& queue = state->workloadQueue();
    queue.barrierCursor = (queue.writeCursor + WorkloadQueue::size - 1) % WorkloadQueue::size;
    const testbench::DisplayListBuilder frame = write(mem);
    interpreter.processDisplayList(frame.start(), frame.first());
    return {};
}

}  // namespace first_frame
