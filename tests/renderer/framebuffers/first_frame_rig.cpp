/*
 * Builds the GPU workers, uploaders, shader library and caches once in the constructor, then runs
 * guest display lists through an interpreter into a State that uses them all. The State is made on
 * the first renderFrame call and kept, so later calls reuse its workload queue and skip the
 * microcode selection. Failures come back as a message, and an empty string means success. Two
 * global GBI databases are copied at construction and put back by the destructor, so changes made
 * during a run do not outlast the rig.
 */
#include "first_frame_rig.h"

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/rdp.h"
#include "lumbrix/render_target_manager.h"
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
    // The callback answers each description with a null shader, so the cache gets no specialized
    // shader to switch to.
    rasterCache = std::make_unique<RasterShaderCache>(
        1, 1, [](const ShaderDescription&, ShaderCompiler&) { return std::unique_ptr<RasterShader>(); });
    rasterCache->setup(device, torvid::RenderShaderFormat::SPIRV, library.get(), multisampling);
    textureWorker = std::make_unique<RenderQueueWorker>(device, "Texture Direct", torvid::RenderCommandListType::DIRECT);
    textures = std::make_unique<TextureCache>(textureWorker.get(), nullptr, 1, library.get());
    emulator.renderToRAM = true;
    emulator.copyWithGPU = false;
    savedText = gbiTextDatabase;
    savedData = gbiDataDatabase;
}

Rig::~Rig() {
    gbiTextDatabase = savedText;
    gbiDataDatabase = savedData;
    // The state goes first because it was handed raw pointers to the objects below it. The texture
    // cache likewise goes before its worker, and the library last, after the caches that were
    // given it.
    state.reset();
    textures.reset();
    textureWorker.reset();
    rasterCache.reset();
    tiles.reset();
    transforms.reset();
    drawData.reset();
    worker.reset();
    library.reset();
}

// Plants microcode segments that detection recognises as F3DEX2.
std::string Rig::selectMicrocode(testbench::GuestMemory& memory, DisplayListInterpreter& into) {
    // The planted segments must be in guest memory before the interpreter is pointed at their
    // addresses. A null currentGBI afterwards means detection found no match.
    if (testbench::plantMicrocode(memory, "F3DEX2.fifo 2.05", microcodeText, microcodeData) == nullptr)
        return "no F3DEX2 description";
    into.selectMicrocode(microcodeText, microcodeData, true);
    return into.currentGBI != nullptr ? std::string() : "the microcode was not recognised";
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
    // Puts the barrier one slot behind the write cursor, the furthest it can be ahead in the ring.
    // Adding size before subtracting handles the wrap: a write cursor of 0 gives size - 1.
    queue.barrierCursor = (queue.writeCursor + WorkloadQueue::size - 1) % WorkloadQueue::size;
    const testbench::DisplayListBuilder frame = write(mem);
    interpreter.processDisplayList(frame.start(), frame.first());
    return {};
}

}  // namespace first_frame
