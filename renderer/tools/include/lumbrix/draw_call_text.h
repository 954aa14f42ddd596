// The draw-call inspector's text without its tree: the names of image
// formats, pixel sizes and tile addressing, the other-mode and geometry-mode
// words decoded field by field, the blender's classification, the
// rectangle and texture steps, and the colours with the fill colour decoded
// by the colour image's pixel size.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "lumbrix/vi_register_view.h"

namespace Lumbrix {

struct DrawCall;
struct DrawCallTile;
struct LoadOperation;
struct Workload;

std::string imageFormatName(std::uint32_t format);   // "G_IM_FMT_RGBA" ..., "Unknown (%d)"
std::string pixelSizeName(std::uint32_t size);       // "G_IM_SIZ_4b" ...
std::string addressingName(std::uint32_t mode);      // "G_TX_WRAP" ...

std::vector<std::string> otherModeLowLines(std::uint32_t otherModeL);
std::vector<std::string> otherModeHighLines(std::uint32_t otherModeH);
std::vector<std::string> geometryModeLines(const DrawCall& call);

// How the blender of a draw call can be emulated: the cycles it uses and
// computes, whether the simple emulation suffices, and which approximation
// applies otherwise, with per-cycle flags.
struct BlenderAnalysis {
    int cyclesUsed = 0;
    int cyclesComputed = 0;
    bool passthrough[2] = {};
    bool overflow[2] = {};
    bool usesFramebuffer[2] = {};
    bool simple = true;
    int approximation = 0;
};

BlenderAnalysis analyzeBlender(std::uint32_t otherModeL, std::uint32_t otherModeH);
// The analysis and both cycles' selectors and formula; depth 1 for the
// lines under a "Cycle #n:" heading.
std::vector<ViewLine> blenderLines(std::uint32_t otherModeL, std::uint32_t otherModeH);

// One texture load into TMEM: the "Texture", "Tile" and "Operation" groups
// (depth 1 under each heading).
std::vector<ViewLine> loadOperationLines(const LoadOperation& load);
// One texture tile of a draw call (without its tile copy or texture view).
std::vector<std::string> textureTileLines(const DrawCallTile& tile);

// "Vertex contents" of a perspective or orthographic call, numbered by the
// position in the frame's index buffer, and "Triangle contents" of the other
// kinds; both stop at the end of the frame's arrays.
std::vector<std::string> vertexContentsLines(const Workload& workload, const DrawCall& call);
std::vector<std::string> triangleContentsLines(const Workload& workload, const DrawCall& call);

// "Rect: ...", "Dsdx: ...", "Dtdy: ..." of a rectangle's draw call.
std::vector<std::string> rectangleLines(const DrawCall& call);
// "Prim color: ..." through "Scissor Mode: ...", the fill colour read by
// `colorPixelSize` (3 for 32-bit, else 5-5-5-1).
std::vector<std::string> colorLines(const DrawCall& call, std::uint32_t colorPixelSize);

}  // namespace Lumbrix
