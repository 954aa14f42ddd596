// The ring of four screen updates between the State, which fills the entry
// at the write cursor on the graphics thread, and the present thread, which
// takes entries at the present cursor and frees them through the barrier
// cursor. The "Lumbrix Present" thread picks the framebuffer the VI shows,
// draws its render target (or each interpolated frame of it in turn) into
// the swap chain through the video-interface pass, the UI and the open
// inspector over it, paces the frames to the target rate and presents.
//
// Lock order: presentingMutex -> changeMutex; presentingMutex -> the shared
// state's mutex (short); presentingMutex -> targetLookupMutex ->
// presentMutex. inspectorMutex is taken inside presentingMutex.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/scratch_texture_pool.h"
#include "lumbrix/timers.h"
#include "lumbrix/vi.h"
#include "lumbrix/video_interface_pass.h"
#include "torvid/render_objects.h"

namespace Lumbrix {

class ApplicationWindow;
class Inspector;
class WorkloadQueue;
struct RendererSharedState;

// A guest-memory write into a framebuffer to apply to its render target
// before presenting.
struct FramebufferChange {
    std::uint32_t kind = 0;  // 1: guest bytes uploaded into the target
    std::uint32_t address = 0;
    std::uint64_t scratchTextureId = 0;
};

struct Present {
    VI vi;
    std::vector<std::uint8_t> screenData;
    std::vector<FramebufferChange> framebufferChanges;
    std::uint32_t overrideAddress = 0;
    bool hasOverride = false;
    bool paused = false;
    std::uint64_t presentId = 0;
    std::uint64_t workloadId = 0;
};

class PresentQueue {
public:
    static constexpr std::uint32_t size = 4;

    struct External {
        ApplicationWindow* appWindow = nullptr;
        torvid::RenderDevice* device = nullptr;
        torvid::RenderSwapChain* swapChain = nullptr;
        RenderQueueWorker* presentGraphicsWorker = nullptr;
        WorkloadQueue* workloadQueue = nullptr;
        RendererSharedState* sharedState = nullptr;
        ShaderLibrary* shaderLibrary = nullptr;
        std::int32_t graphicsAPI = 4;
    };

    External ext;

    Present presents[size];
    std::uint32_t presentCursor = 0;
    std::uint32_t writeCursor = 0;
    std::uint32_t barrierCursor = 0;
    std::mutex cursorMutex;
    std::condition_variable cursorCondition;
    std::uint64_t presentId = 0;  // the last presented id
    std::mutex presentIdMutex;
    std::condition_variable presentIdCondition;
    std::mutex presentingMutex;  // held while one entry is presented
    std::atomic<bool> running{false};
    // Presents show the guest's framebuffer bytes instead of the targets.
    std::atomic<bool> presentFromRAM{false};
    // Held while framebuffer changes are recorded into or applied from
    // `changeScratchPool`, which the present thread uses too.
    std::mutex changeMutex;
    ScratchTexturePool changeScratchPool;

    std::thread presentThread;
    std::recursive_mutex inspectorMutex;
    // The application's inspector while it is open (under inspectorMutex).
    Inspector* inspector = nullptr;
    Framebuffer ramFramebuffer;  // shows guest memory when no target does
    ScratchTexturePool ramScratchPool;
    std::vector<std::unique_ptr<torvid::RenderFramebuffer>> swapChainFramebuffers;
    std::unique_ptr<torvid::RenderCommandSemaphore> acquireSemaphore;
    std::vector<std::unique_ptr<torvid::RenderCommandSemaphore>> releaseSemaphores;
    VideoInterfacePass viRenderer;
    ProfilingTimer presentProfiler{120};
    std::uint64_t lastPresentTime = 0;  // steady-clock ns; 0 never
    VIHistory viHistory;
    bool presentWaitEnabled = false;
    // Frames acquired and presented (tests and the inspector read it).
    std::atomic<std::uint64_t> presentedFrames{0};

    PresentQueue();
    ~PresentQueue();
    PresentQueue(const PresentQueue&) = delete;
    PresentQueue& operator=(const PresentQueue&) = delete;

    void reset();
    void advanceWriteCursor();
    void repeatLastPresent();
    std::uint32_t lastWrittenIndex() const { return writeCursor == 0 ? size - 1 : writeCursor - 1; }
    void waitForIdle();
    void waitForPresentId(std::uint64_t id);
    // The consumer's side of a shown entry: its id counts as presented.
    void setPresentId(std::uint64_t id);

    void start(const External& external);
    // Clears `running`, wakes every wait and joins the thread (the
    // destructor does this first).
    void stop();

private:
    void presentLoop();
    // Shows one entry; its frames when the workload behind it was interpolated.
    void present(Present& entry);
    void markRecordPresented();

    bool swapChainValid = false;
    bool resizeFailed = false;
    bool displayTiming = false;
    std::uint32_t lastSwapChainRate = 0xFFFFFFFF;
};

}  // namespace Lumbrix
