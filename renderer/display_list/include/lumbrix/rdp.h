// The emulated RDP as the renderer core reads it: tile descriptors, the
// images, the other mode, the combine and colour stacks, the scissor stack
// and the extended flags. The display-list code owns this class; the core
// only reads these fields, sets the two image-changed flags and calls the
// members declared here.
#pragma once

#include <cstdint>

#include "lumbrix/fixed_rect.h"

namespace Lumbrix {

class State;

struct TileDescriptor {
    std::uint8_t fmt = 0;  // 0 RGBA, 1 YUV, 2 CI, 3 IA, 4 I
    std::uint8_t siz = 0;  // 0 4-bit, 1 8-bit, 2 16-bit, 3 32-bit
    std::uint16_t line = 0;  // row stride in 64-bit TMEM words
    std::uint16_t tmem = 0;  // TMEM word address
    std::uint8_t palette = 0;
    std::uint8_t cms = 0;  // bit 0 mirror, bit 1 clamp
    std::uint8_t cmt = 0;
    std::uint8_t masks = 0;
    std::uint8_t maskt = 0;
    std::uint8_t shifts = 0;
    std::uint8_t shiftt = 0;
    std::uint16_t uls = 0;  // 10.2 fixed point
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint16_t lrt = 0;
};

struct ImageRecord {
    std::uint32_t address = 0;
    std::uint8_t fmt = 0;
    std::uint8_t siz = 0;
    std::uint16_t width = 0;
};

// One texture-memory load as the workload keeps it.
struct LoadOperation {
    std::uint32_t kind = 0;  // 0 tile, 1 block, 2 TLUT
    TileDescriptor tile;
    ImageRecord textureImage;
    std::uint8_t tileIndex = 0;
    std::uint16_t uls = 0;
    std::uint16_t ult = 0;
    std::uint16_t lrs = 0;
    std::uint16_t lrt = 0;
};

class RDP {
public:
    static constexpr int stackDepth = 16;
    // Stack groups, in the order of `stackSizes`.
    enum StackGroup : int {
        CombineStack,
        EnvColorStack,
        PrimColorStack,
        PrimDepthStack,
        BlendColorStack,
        FogColorStack,
        FillColorStack,
        ScissorStack,
        StackGroupCount
    };

    TileDescriptor tiles[8] = {};
    std::uint64_t tileReplacementHashes[8] = {};
    ImageRecord colorImage;
    bool colorImageChanged = false;
    std::uint32_t depthImageAddress = 0;
    bool depthImageChanged = false;
    std::uint16_t scissorLeftOrigins[stackDepth] = {};
    std::uint16_t scissorRightOrigins[stackDepth] = {};
    std::uint32_t extendedFlags = 0;
    State* state = nullptr;
    std::uint32_t otherModeL = 0;
    std::uint32_t otherModeH = 0;
    std::uint64_t combineStack[stackDepth] = {};  // low half the first word
    float envColorStack[stackDepth][4] = {};
    float primColorStack[stackDepth][4] = {};
    float primLODStack[stackDepth][4] = {};
    float primDepthStack[stackDepth][4] = {};
    float blendColorStack[stackDepth][4] = {};
    float fogColorStack[stackDepth][4] = {};
    std::uint32_t fillColorStack[stackDepth] = {};
    FixedRect scissorStack[stackDepth];
    std::uint8_t scissorModeStack[stackDepth] = {};
    std::int32_t stackSizes[StackGroupCount] = {1, 1, 1, 1, 1, 1, 1, 1};
    std::int32_t convertK[6] = {};
    float keyCenter[4] = {};
    float keyScale[4] = {};
    std::uint8_t tmem[4096] = {};
    LoadOperation lastLoads[8] = {};  // the last load of each tile

    // Performs a recorded load again (tile, block or TLUT load by its kind)
    // without recording a new one.
    void replayLoad(const LoadOperation& operation);

    explicit RDP(State* state);
    ~RDP();
    RDP(const RDP&) = delete;
    RDP& operator=(const RDP&) = delete;

    void reset();
    // The end-of-workload reset of the extended state.
    void resetExtended();
    // Before each draw: when an image changed, closes the current pair and
    // opens the next one.
    void checkFramebufferPair();

    // The entry at the top of a stack group.
    int top(StackGroup group) const { return stackSizes[group] - 1; }
};

}  // namespace Lumbrix
