// The renderer's per-frame state. The display-list command handlers change
// the emulated RSP and RDP and mark which category of state changed; the
// State turns pending triangles and the changed state into draw calls of the
// current framebuffer pair of the current workload, opens and closes the
// pairs, and checks guest memory for CPU writes into framebuffers at the
// start of each display list. Everything runs on the one thread that runs
// the display lists; the State has no locks.
//
// Without `setup` (no device) the State works on a workload ring of its own
// and reads the configuration defaults: the display-list code runs on the
// CPU alone that way.
#pragma once

#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "lumbrix/buffer_uploader.h"
#include "lumbrix/configuration.h"
#include "lumbrix/draw_call.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/matrix_math.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/rdp.h"
#include "lumbrix/renderer_tools.h"
#include "lumbrix/rsp.h"
#include "lumbrix/scratch_texture_pool.h"
#include "lumbrix/timers.h"
#include "lumbrix/vi.h"
#include "lumbrix/workload_queue.h"

namespace torvid {
class RenderDevice;
class RenderSwapChain;
}  // namespace torvid

namespace Lumbrix {

class Application;
class ApplicationWindow;
class BufferUploader;
class DrawDescriptorSets;
class FramebufferRenderer;
class RenderFramebufferCache;
class TextureDumper;
class DisplayListInterpreter;
class RasterShaderCache;
class ShaderLibrary;
class TextureCache;
struct RendererSharedState;
struct RenderQueueWorker;

// The frame debugger's record kept in the State: the pause flag read when a
// workload closes and at screen updates, the free camera copied into
// workloads and presents, the view shown and the framebuffer picked.
struct FrameDebugger {
    bool paused = false;
    bool freeCameraEnabled = false;
    std::uint32_t freeCameraGroup = 0;
    float4x4 freeCameraView = identity();
    float4x4 freeCameraProj = identity();
    DebuggerView view;
    float interpolationWeight = 1.0f;
    std::uint32_t selectedFramebufferAddress = 0;
    std::int32_t selectedFramebufferIndex = -1;
};

// What the application hands the State once its device, queues and caches
// exist. Every pointer is borrowed.
struct StateExternal {
    Application* application = nullptr;
    ApplicationWindow* window = nullptr;
    DisplayListInterpreter* interpreter = nullptr;
    torvid::RenderDevice* device = nullptr;
    torvid::RenderSwapChain* swapChain = nullptr;
    RenderQueueWorker* framebufferGraphicsWorker = nullptr;
    ShaderLibrary* shaderLibrary = nullptr;
    BufferUploader* drawDataUploader = nullptr;
    BufferUploader* transformsUploader = nullptr;
    BufferUploader* tilesUploader = nullptr;
    WorkloadQueue* workloadQueue = nullptr;
    PresentQueue* presentQueue = nullptr;
    RendererSharedState* sharedState = nullptr;
    RasterShaderCache* rasterShaderCache = nullptr;
    TextureCache* textureCache = nullptr;
    EmulatorConfiguration* emulatorConfig = nullptr;
    EnhancementConfiguration* enhancementConfig = nullptr;
    RendererTools* tools = nullptr;
    UserConfiguration* userConfig = nullptr;
    ProfilingTimer* displayListApiTimer = nullptr;
    ProfilingTimer* screenUpdateApiTimer = nullptr;
    std::uint32_t graphicsAPI = 0;
};

// Whether a combine and other mode sample texture 0 or 1. With
// `separateOneCycle` false a one-cycle mode counts every texel it reads as
// texture 0.
bool usesTexture(const std::uint32_t combine[2], std::uint32_t otherModeH, int texture, bool separateOneCycle);

// Whether a tile's sampled size can reach past the TMEM it may use.
bool tmemOverflows(const DrawCallTile& tile);

// The shift scale of a tile shift value 0 to 15.
float tileShiftScale(std::uint32_t shift);

class State {
public:
    using InterruptCheck = void (*)();

    std::uint8_t* rdram = nullptr;
    std::uint32_t* miInterrupt = nullptr;
    InterruptCheck checkInterrupts = nullptr;

    std::unique_ptr<RSP> rsp;
    std::unique_ptr<RDP> rdp;
    std::unique_ptr<FramebufferManager> framebufferManager;
    std::unique_ptr<ScratchTexturePool> scratchTexturePool;
    std::unique_ptr<RenderTargetManager> renderTargetManager;
    std::unique_ptr<RenderTarget> dummyDepthTarget;
    std::unique_ptr<TextureDumper> textureDumper;
    // Made by `setup` when it is given a device and the framebuffer worker:
    // the descriptor sets of the vertex work, the framebuffer renderer that
    // renders to RAM, and the framebuffer objects of its target pairs.
    std::unique_ptr<DrawDescriptorSets> drawDescriptorSets;
    std::unique_ptr<FramebufferRenderer> framebufferRenderer;
    std::unique_ptr<RenderFramebufferCache> targetFramebufferCache;

    DrawCall drawCall;
    std::uint32_t dirtyMask = 0;
    // The RDP's textured-draw settings (rectangles and raw triangles): while
    // `rdpTexturing` is set, a texture change takes them instead of the
    // RSP's texture state; an RSP triangle clears it.
    struct TexturedDraw {
        std::uint8_t on = 0;
        std::uint8_t tile = 0;
        std::uint8_t count = 0;
    } rdpTexturedDraw;
    bool rdpTexturing = false;
    CallGroup callGroup;
    std::uint8_t lightsPresent = 0;
    std::vector<FramebufferOperation> pendingFramebufferOperations;
    std::vector<std::uint32_t> pendingDiscardAddresses;
    std::vector<const void*> displayListStack;
    // The second words of the last G_RDPHALF_1 and G_RDPHALF_2 commands.
    std::uint32_t rdpHalf1 = 0;
    std::uint32_t rdpHalf2 = 0;
    std::vector<Framebuffer*> changedFramebuffers;
    std::vector<std::uint64_t> evictedTextures;

    float dominantLightIntensity = 1.5f;
    float dominantLightDistance = 25000.0f;
    std::uint8_t dominantLightEnabled = 0;
    std::uint8_t globalLightEnabled = 0;
    float globalLightIntensity = 1.0f;

    std::uint32_t displayListAddress = 0;
    std::uint64_t displayListCounter = 0;
    std::uint8_t rdramCheckPending = 1;
    std::uint64_t workloadCounter = 0;
    std::uint32_t lastWorkloadIndex = 0;

    VI lastVI;
    std::uint64_t lastScreenHash = 0;
    std::uint32_t sameVICount = 0;
    VIHistory viHistory;

    FrameDebugger debugger;
    PresetLibraries presets;
    std::string newPresetName = "New preset name";
    std::string deletePresetText = "Delete preset";
    std::uint8_t configurationSavePending = 0;
    ProfilingTimer displayListTimer{120};
    ProfilingTimer screenUpdateTimer{120};
    ProfilingTimer viChangedTimer{120};
    std::uint64_t workloadId = 0;
    std::uint64_t presentId = 0;
    std::uint32_t rdramCopyCount = 0;
    std::uint32_t sampleCountShift = 0;
    StateExternal external;

    // Per-workload overrides of the extended display-list commands.
    float frameOffset[4] = {8092.0f, 8092.0f, 0.0f, 0.0f};  // 8092, as the game expects
    std::uint16_t refreshRateOverride = 0xFFFF;
    std::uint8_t renderToRAMOverride = 0xFF;
    std::uint8_t vertexTestZActive = 0;
    float renderScale = 1.0f;
    std::uint8_t physicalAddressing = 0;
    // The opcode under which the interpreter dispatches extended commands; 0 none.
    std::uint8_t extendedOpcode = 0;

    State(std::uint8_t* rdram, std::uint32_t* miInterrupt, InterruptCheck checkInterrupts);
    ~State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // Takes the application's objects; the State fills the workload queue's
    // slots from then on.
    void setup(const StateExternal& external);
    // After the antialiasing changed: every render target goes, new ones
    // take the new sample count.
    void updateMultisampling();
    void updateSampleCountShift();

    void reset();
    void resetDrawCallState();
    void resetForNextWorkload();

    void markDirty(std::uint32_t attribute) { dirtyMask |= 1u << (attribute & 31); }
    bool flushIfDirty();
    void updateDrawCallState();

    void flush();
    void closeFramebufferPair(FlushReason reason);
    void movePendingFramebufferOperations(FramebufferPair& pair);
    bool hasPendingFramebufferOperations() const {
        return !pendingFramebufferOperations.empty() || !pendingDiscardAddresses.empty();
    }
    void beginCallGroup(const void* owner);
    void endCallGroup();
    void checkFramebufferRDRAM();

    // The passes that finish a workload before it is rendered, in this order
    // (the materials once its pairs were rendered or prepared).
    void checkTextureTiles(Workload& workload);
    void computeRenderFlags(Workload& workload);
    void applyMaterials(Workload& workload);

    // The RDP's full sync: finishes the current workload, uploads it,
    // renders it into guest memory when rendering to RAM, hands it to the
    // workload queue and makes the next slot current.
    void fullSync();
    // The JSON text written beside a dumped texture: its tile descriptor
    // and the texture image its TMEM was loaded from.
    std::string dumpDescription(const DrawCallTile& tile) const;
    void replayTextureLoads(Workload& workload, FramebufferPair& pair, std::uint32_t& loadIndex,
                            std::uint32_t& tileIndex);
    void resizeRenderTargets(bool any);
    void releaseFramebufferRendererTargets();

    void raiseDPInterrupt();
    void raiseSPInterrupt();
    void pushReturnAddress(const void* command) { displayListStack.push_back(command); }
    const void* popReturnAddress();
    std::uint8_t* fromRDRAM(std::uint32_t offset) const { return rdram + offset; }

    void setRefreshRateOverride(std::uint16_t rate) { refreshRateOverride = rate; }
    void setRenderToRAMOverride(std::uint8_t value) { renderToRAMOverride = value; }
    // The command's unsigned 16-bit value over 1024.
    void setRenderScale(std::uint16_t value) { renderScale = static_cast<float>(value) / 1024.0f; }
    void setPhysicalAddressing(bool on) { physicalAddressing = on ? 1 : 0; }
    // Two signed 10.2 values.
    void setFrameOffset(std::int16_t x, std::int16_t y);
    void setExtendedOpcode(std::uint8_t opcode) { extendedOpcode = opcode; }
    void clearExtendedOpcode() { extendedOpcode = 0; }

    // The screen entry point: queues a present when the VI, a displayed
    // framebuffer in guest memory or the displayed image changed (always
    // when `forced`), and keeps the VI history.
    void updateScreen(const VI& vi, bool forced);
    void fillPresentHeader(Present& present, bool paused);
    void fillWorkloadHeader(Workload& workload, bool paused);

    WorkloadQueue& workloadQueue() { return external.workloadQueue != nullptr ? *external.workloadQueue : *ownWorkloadQueue; }
    PresentQueue& presentQueue() { return external.presentQueue != nullptr ? *external.presentQueue : *ownPresentQueue; }
    Workload& currentWorkload() { return workloadQueue().currentWorkload(); }
    // The configuration records, or their defaults before `setup`.
    const EmulatorConfiguration& emulatorConfig() const;
    const EnhancementConfiguration& enhancementConfig() const;
    const UserConfiguration& userConfig() const;

private:
    torvid::RenderMultisampling multisamplingRecord() const;
    void captureTiles(Workload& workload);
    void applyMaterialPreset(Workload& workload, DrawCall& call, const MaterialPreset& preset);
    void registerFootprint(Framebuffer& framebuffer, std::uint32_t width, std::uint8_t fmt, std::uint64_t stamp);

    std::unique_ptr<WorkloadQueue> ownWorkloadQueue;
    std::unique_ptr<PresentQueue> ownPresentQueue;
    std::size_t loadOperationMark = 0;  // load operations seen at the previous capture
    std::vector<FramebufferOperation> checkOperations;
    std::vector<std::uint32_t> presetMatches;

    // The pair being rendered to RAM: its framebuffer records and targets.
    struct PairTargets {
        Framebuffer* color = nullptr;
        Framebuffer* depth = nullptr;
        std::uint32_t height = 0;
        std::uint32_t width = 0;
        std::uint32_t depthWidth = 0;
        std::uint32_t colorTop = 0;
        std::uint32_t colorBottom = 0;
        std::uint32_t depthTop = 0;
        std::uint32_t depthBottom = 0;
        RenderTarget* colorTarget = nullptr;
        RenderTarget* depthTarget = nullptr;
    };
    void renderToRAM(Workload& workload, std::uint32_t& loadIndex, std::uint32_t& tileIndex);
    void prepareTargets(Workload& workload);
    void beginRenderBatch(Workload& workload);
    void renderPairs(Workload& workload, std::uint32_t count);
    void renderPair(Workload& workload, std::uint32_t index, PairTargets& targets);
    void presentEarly(Workload& workload);
    void resolveTile(DrawCallTile& tile, const DrawCall& call, FramebufferPair& pair);

    // Working sets of the full sync, emptied and reused.
    std::set<RenderTarget*> resizedTargets;
    std::vector<PairTargets> pairTargets;
    std::vector<BufferUploader*> waitUploaders;
    std::set<std::uint32_t> seenColorAddresses;
    std::vector<BufferUploadRecord> transformRecords;
    std::uint32_t processedPairs = 0;
    std::uint32_t renderPassCount = 0;
    std::uint64_t uploadedTiles = 0;
    std::uint64_t replayedTiles = 0;
    bool firstRender = true;
};

}  // namespace Lumbrix
