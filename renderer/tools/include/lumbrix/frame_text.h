// The frame debugger's text about a whole frame without its tree: the RSP
// state lists, a framebuffer pair's facts, a transform group's settings and
// a projection's viewport rectangle.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "lumbrix/fixed_rect.h"
#include "lumbrix/vi_register_view.h"

namespace Lumbrix {

struct FramebufferOperation;
struct FramebufferPair;
struct MatrixGroup;
struct RSPViewport;
struct Workload;

// "Fog", "Lights", "LookAt" and "Modify", each only when its list has
// entries, with one line per entry under it.
std::vector<ViewLine> rspListLines(const Workload& workload);

// The lines under an open pair's header: display list, flush reason (the
// renderer's `flushReasonText`), the
// colour and depth images (depth 1 under "Color:" and "Depth:"), draw areas.
std::vector<ViewLine> framebufferPairLines(const FramebufferPair& pair);

// The lines of one framebuffer operation, its kind's name first
// ("WriteChanges", "CreateTileCopy", "ReinterpretTile", "Unknown").
std::vector<std::string> framebufferOperationLines(const FramebufferOperation& operation);

// "0x%08X (POS %u ROT %u ... EDIT %u)".
std::string matrixGroupLine(const MatrixGroup& group);

// The viewport's rectangle in quarter pixels from its scale, translation and
// clip ratios, upper-left corner first.
FixedRect viewportRect(const RSPViewport& viewport, const std::array<std::int16_t, 4>& clipRatios);

}  // namespace Lumbrix
