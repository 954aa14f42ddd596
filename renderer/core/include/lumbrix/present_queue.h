// The ring of four screen updates between the State, which fills the entry
// at the write cursor on the graphics thread, and the present thread, which
// takes entries at the present cursor and frees them through the barrier
// cursor. This is the queue's producer side; the present thread drives the
// rest.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

#include "lumbrix/scratch_texture_pool.h"
#include "lumbrix/vi.h"

namespace Lumbrix {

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
    bool presentFromRAM = false;
    // Held while framebuffer changes are recorded into or applied from
    // `changeScratchPool`, which the present thread uses too.
    std::mutex changeMutex;
    ScratchTexturePool changeScratchPool;

    PresentQueue();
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
};

}  // namespace Lumbrix
