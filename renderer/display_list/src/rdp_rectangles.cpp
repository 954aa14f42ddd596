// Fill and texture rectangles and the RDP's own triangles, which bypass the
// RSP: a rectangle becomes a draw call of two triangles under a rectangle
// projection, raw triangles join the pending draw call under a triangle
// projection. Both record the screen area the framebuffer pair drew and
// widen the sampled texture-coordinate bounds of the call's tiles.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "lumbrix/draw_call.h"
#include "lumbrix/rdp.h"
#include "lumbrix/state.h"

namespace Lumbrix {

namespace {

// The cycle type is bits 20 and 21, with 2 for copy and 3 for fill. Both have bit 21 set and the
// one-cycle and two-cycle types do not, so a single test covers the pair.
constexpr std::uint32_t copyOrFillCycleBit = 1u << 21;  // other-mode high word
constexpr std::uint32_t depthUpdateBit = 0x20;          // other-mode low word

// The six corners of every rectangle: top-left, top-right, bottom-left,
// bottom-right, top-right, bottom-left.
constexpr float rectangleCorners[6][4] = {{-1, 1, 0, 1}, {1, 1, 0, 1},   {-1, -1, 0, 1},
                                          {1, -1, 0, 1}, {1, 1, 0, 1}, {-1, -1, 0, 1}};

// A texture coordinate k pixels on from `start` at `step` per pixel: 10.5
// and 5.10 fixed point, in texels.
float stepped(std::int32_t start, std::int32_t k, std::int32_t step) {
    // Both terms are brought to 12 fraction bits, summed, and cut back to 5 before the division.
    // From 64 (2 texels), 10 pixels at a step of 1024 (1.0) give (8192 + 40960) >> 7 = 384, which
    // is 12 texels.
    return static_cast<float>((start * 128 + k * step * 4) >> 7) / 32.0f;
}

// Merges the part of `area` inside the scissor into the pair's drawn areas.
void recordDrawnArea(FramebufferPair& pair, const FixedRect& scissor, const FixedRect& area, std::uint32_t otherModeL) {
    // The whole scissor is merged here even when the area misses it. The colour and depth areas
    // below take the overlap alone, and depth just when the mode writes it.
    pair.drawnRect.merge(scissor);
    const FixedRect drawn = scissor.intersection(area);
    if (drawn.isNull()) return;
    pair.drawColorRect.merge(drawn);
    if ((otherModeL & depthUpdateBit) != 0) pair.drawDepthRect.merge(drawn);
}

}  // namespace

// Widens the bounds of each tile the current draw call uses to take in one point, moving the upper
// edges outward to whole texels: an s of 3.25 reaches from 3 to 4. The call's tile range has to be
// up to date, so this runs after updateDrawCallState().
void RDP::extendTileBounds(float s, float t) {
    const DrawCall& call = state->drawCall;
    Workload& workload = state->currentWorkload();
    const auto low = [](float v) { return static_cast<std::int32_t>(v); };
    const auto high = [](float v) { return static_cast<std::int32_t>(std::ceil(v)); };
    for (std::uint32_t i = 0; i < call.tileCount; i++) {
        const std::size_t index = std::size_t{call.tileIndex} + i;
        // Stops once the call's range runs past the tiles recorded so far.
        if (index >= workload.drawCallTiles.size()) break;
        FixedRect& bounds = workload.drawCallTiles[index].texcoordRect;
        bounds.ulx = std::min(bounds.ulx, low(s));
        bounds.uly = std::min(bounds.uly, low(t));
        bounds.lrx = std::max(bounds.lrx, high(s));
        bounds.lry = std::max(bounds.lry, high(t));
    }
}

void RDP::setTexturedDraw(std::uint8_t tile, std::uint8_t count) {
    const DrawCall& call = state->drawCall;
    // If the current call already draws with this tile and level count, nothing is marked dirty,
    // and successive triangles can stay in one draw call.
    if (state->rdpTexturing && call.textureOn == 1 && call.textureTile == tile && call.textureLevels == count) return;
    state->rdpTexturedDraw = {1, tile, count};
    state->rdpTexturing = true;
    state->markDirty(DrawAttribute::Texture);
}

void RDP::texRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                  std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip) {
    texRect(ulx, uly, lrx, lry, tile, s, t, dsdx, dtdy, flip, rectAlign);
}

void RDP::texRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::uint8_t tile,
                  std::int16_t s, std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip,
                  const AlignRecord& align) {
    // Comes before drawRect() so that its dirty mark is seen by the flushIfDirty() there.
    setTexturedDraw(tile, 1);
    if (((otherModeH >> 20) & 3) == 2) {
        // Copy mode steps four texels a pixel in its dsdx.
        lrx |= 3;
        lry |= 3;
        // A dsdx of 4096, four texels, becomes 1024, one texel for each pixel. The edges above are
        // raised to the last quarter of their pixel: 40 becomes 43.
        dsdx = static_cast<std::int16_t>(dsdx >> 2);
    }
    drawRect(ulx, uly, lrx, lry, s, t, dsdx, dtdy, flip, align);
}

void RDP::fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry) {
    fillRect(ulx, uly, lrx, lry, rectAlign);
}

void RDP::fillRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, const AlignRecord& align) {
    // Has to precede the rounding, which could turn crossed edges into a visible pixel: 42 to 41
    // would end up as 40 to 43. Equal edges pass, as in copy and fill cycles they still cover one
    // pixel.
    if (lrx < ulx || lry < uly) return;
    if ((otherModeH & copyOrFillCycleBit) != 0) {
        // Copy and fill cycles include the lower-right pixel.
        lrx |= 3;
        lry |= 3;
    }
    drawRect(ulx, uly, lrx, lry, 0, 0, 0, 0, false, align);
}

void RDP::drawRect(std::int32_t ulx, std::int32_t uly, std::int32_t lrx, std::int32_t lry, std::int16_t s,
                   std::int16_t t, std::int16_t dsdx, std::int16_t dtdy, bool flip, const AlignRecord& align) {
    if ((otherModeH & copyOrFillCycleBit) != 0) {
        // Copy and fill work on whole pixels, so the upper-left corner drops its fraction. The
        // alignment offsets come afterwards and may bring a fraction back.
        ulx &= ~3;
        uly &= ~3;
    }
    ulx += align.offsetUlx;
    uly += align.offsetUly;
    lrx += align.offsetLrx;
    lry += align.offsetLry;

    const FixedRect scissor = scissorStack[top(ScissorStack)];
    // With a scissor edge at 1280, a right edge of 1276 is 4 away and becomes 1280. The extra test
    // on the upper-left side keeps a rectangle that starts at or beyond the scissor edge from
    // being turned inside out. The edges are compared before their origins are applied.
    if (!scissor.isNull() && state->enhancementConfig().fixLRWithScissor) {
        // "Less than 5 from it" on either side: an edge just past the
        // scissor snaps back to it as well.
        if (std::abs(scissor.lrx - lrx) < 5 && ulx < scissor.lrx) lrx = scissor.lrx;
        if (std::abs(scissor.lry - lry) < 5 && uly < scissor.lry) lry = scissor.lry;
    }
    const FixedRect r(applyOrigin(ulx, align.leftOrigin), uly, applyOrigin(lrx, align.rightOrigin), lry);
    // Empty rectangles leave before anything is flushed, so they do not break up pending
    // triangles.
    if (r.isEmpty()) return;

    // Every rectangle is a draw call of its own.
    checkFramebufferPair();
    // Triangles still pending are closed off before the projection changes. The pair is looked up
    // after checkFramebufferPair(), which may have added a new one.
    state->flush();
    Workload& workload = state->currentWorkload();
    FramebufferPair& pair = workload.currentFramebufferPair();
    if (!pair.lastProjectionMatches(0, Projection::Rectangle)) pair.addProjection(0, Projection::Rectangle);
    if (!scissor.isNull()) recordDrawnArea(pair, scissor, r, otherModeL);

    // The rectangle's own fields are written after this flush, so that they belong to the new
    // call, and before the state update.
    const bool changed = state->flushIfDirty();
    DrawCall& call = state->drawCall;
    call.rect = r;
    call.rectDsdx = dsdx;
    call.rectDtdy = dtdy;
    call.rectLeftOrigin = align.leftOrigin;
    call.rectRightOrigin = align.rightOrigin;
    if (changed) state->updateDrawCallState();

    // A top edge that is not on a whole pixel moves t on by one full step. A dtdy of 1024 gives 32
    // / 32 = 1 texel.
    const float tOffset = (uly & 3) != 0 ? static_cast<float>(dtdy >> 5) / 32.0f : 0.0f;
    // A flipped rectangle runs s down the screen and t across it, so the pixel counts that the two
    // steps are multiplied by change places.
    const std::int32_t across = flip ? r.height(1, 1) : r.width(1, 1);
    const std::int32_t down = flip ? r.width(1, 1) : r.height(1, 1);
    const float s0 = s / 32.0f;
    const float t0 = t / 32.0f + tOffset;
    const float s1 = stepped(s, across, dsdx);
    const float t1 = stepped(t, down, dtdy) + tOffset;
    // Listed in the order of rectangleCorners. Flipping swaps the values at the top-right and
    // bottom-left corners and leaves the other two alone.
    const float texcoords[6][2] = {{s0, t0}, {s1, t0}, {s0, t1}, {s1, t1}, {s1, t0}, {s0, t1}};
    const float flipped[6][2] = {{s0, t0}, {s0, t1}, {s1, t0}, {s1, t1}, {s0, t1}, {s1, t0}};
    for (int v = 0; v < 6; v++) {
        // Each vertex adds four position, four colour and two texture floats, as drawTriangles()
        // does, so the three arrays stay in step. A rectangle has no vertex colours, and zeros
        // fill their place.
        workload.rawPositions.insert(workload.rawPositions.end(), rectangleCorners[v], rectangleCorners[v] + 4);
        workload.rawColors.insert(workload.rawColors.end(), 4, 0.0f);
        const float* tc = flip ? flipped[v] : texcoords[v];
        workload.rawTexcoords.insert(workload.rawTexcoords.end(), tc, tc + 2);
    }
    call.triangleCount += 2;

    // Only the visible part of the rectangle is sampled.
    if (scissor.isNull() || scissor.containsRect(r)) {
        extendTileBounds(s0, t0);
        extendTileBounds(s1, t1);
        return;
    }
    const FixedRect visible = scissor.intersection(r);
    // The triangles have already been added by now; a rectangle out of sight just leaves the tile
    // bounds as they were.
    if (visible.isNull()) return;
    // All four distances are measured from the rectangle's own upper-left corner, since stepped()
    // counts pixels from where s and t start.
    const std::int32_t dl = visible.left(1) - r.left(1);
    const std::int32_t dt = visible.top(1) - r.top(1);
    const std::int32_t dr = visible.right(1) - r.left(1);
    const std::int32_t db = visible.bottom(1) - r.top(1);
    const auto S = [&](std::int32_t k) { return stepped(s, k, dsdx); };
    const auto T = [&](std::int32_t k) { return stepped(t, k, dtdy) + tOffset; };
    if (flip) {
        // Flipped, s follows the vertical distances and t the horizontal ones, matching the swap
        // of across and down.
        extendTileBounds(S(dt), T(dl));
        extendTileBounds(S(db), T(dr));
    } else {
        extendTileBounds(S(dl), T(dt));
        extendTileBounds(S(dr), T(db));
    }
}

// Each triangle takes 12 position, 6 texture and 12 colour floats from the caller, and they are
// copied into the workload. A level field of 0 to 7 becomes a count of 1 to 8.
void RDP::drawTriangles(std::uint32_t count, const float* positions, const float* texcoords, const float* colors,
                        std::uint8_t tile, std::uint8_t levels) {
    setTexturedDraw(tile & 7, static_cast<std::uint8_t>((levels & 7) + 1));
    checkFramebufferPair();
    Workload& workload = state->currentWorkload();
    // Unlike a rectangle, a triangle forces a flush just when the last projection is of another
    // kind, so runs of triangles collect in one draw call.
    if (!workload.currentFramebufferPair().lastProjectionMatches(0, Projection::Triangle)) {
        state->flush();
        workload.currentFramebufferPair().addProjection(0, Projection::Triangle);
    }
    // Changed state closes the pending call before the new vertices are added, or they would be
    // drawn with the older triangles.
    if (state->flushIfDirty()) state->updateDrawCallState();

    workload.rawPositions.insert(workload.rawPositions.end(), positions, positions + 12 * std::size_t{count});
    workload.rawTexcoords.insert(workload.rawTexcoords.end(), texcoords, texcoords + 6 * std::size_t{count});
    workload.rawColors.insert(workload.rawColors.end(), colors, colors + 12 * std::size_t{count});
    state->drawCall.triangleCount += count;

    const FixedRect scissor = scissorStack[top(ScissorStack)];
    if (scissor.isNull()) return;
    FixedRect bounds;
    for (std::uint32_t v = 0; v < 3 * count; v++) {
        const float x = positions[4 * v];
        const float y = positions[4 * v + 1];
        // Bounds are in quarter pixels, with the far edges rounded up to a whole pixel: an x of
        // 10.3 gives 41 on the left and 44 on the right.
        bounds.merge(FixedRect(static_cast<std::int32_t>(x * 4.0f), static_cast<std::int32_t>(y * 4.0f),
                               static_cast<std::int32_t>(std::ceil(x) * 4.0f),
                               static_cast<std::int32_t>(std::ceil(y) * 4.0f)));
    }
    recordDrawnArea(workload.currentFramebufferPair(), scissor, bounds, otherModeL);
}

}  // namespace Lumbrix
