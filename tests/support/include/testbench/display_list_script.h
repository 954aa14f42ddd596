// A scripted stand-in for the display-list interpreter: each call changes
// the RSP or RDP record as a command would and makes the State calls the
// command handlers make (the change marks, the pair check before a draw, a
// projection, flushIfDirty with the capture, the triangle counts and drawn
// areas, the RDRAM check at a display list's start).
#pragma once

#include <cstdint>

#include "lumbrix/state.h"

namespace testbench {

class DisplayListScript {
public:
    explicit DisplayListScript(Lumbrix::State& state_) : state(state_), rdp(*state_.rdp), rsp(*state_.rsp) {}

    void startDisplayList(std::uint32_t address) {
        state.displayListAddress = address;
        state.displayListCounter++;
        state.checkFramebufferRDRAM();
    }

    void setColorImage(std::uint8_t fmt, std::uint8_t siz, std::uint16_t width, std::uint32_t address) {
        Lumbrix::ImageRecord& c = rdp.colorImage;
        if (c.fmt == fmt && c.siz == siz && c.width == width && c.address == address) return;
        c = {address, fmt, siz, width};
        rdp.colorImageChanged = true;
    }
    void setDepthImage(std::uint32_t address) {
        if (rdp.depthImageAddress == address) return;
        rdp.depthImageAddress = address;
        rdp.depthImageChanged = true;
    }
    void setCombine(std::uint32_t w0, std::uint32_t w1) {
        rdp.combineStack[rdp.top(Lumbrix::RDP::CombineStack)] = (std::uint64_t{w1} << 32) | w0;
        state.markDirty(Lumbrix::DrawAttribute::Combine);
    }
    void setOtherMode(std::uint32_t high, std::uint32_t low) {
        rdp.otherModeH = high;
        rdp.otherModeL = low;
        state.markDirty(Lumbrix::DrawAttribute::OtherMode);
    }
    void setTile(int index, const Lumbrix::TileDescriptor& tile) {
        rdp.tiles[index & 7] = tile;
        state.markDirty(Lumbrix::DrawAttribute::Texture);
    }
    void setTexture(std::uint8_t on, std::uint8_t tile, std::uint8_t levels) {
        rsp.textureOn = on;
        rsp.textureTile = tile;
        rsp.textureLevels = levels;
        state.markDirty(Lumbrix::DrawAttribute::Texture);
    }
    void loadTile(int index, std::uint16_t uls, std::uint16_t ult, std::uint16_t lrs, std::uint16_t lrt) {
        Lumbrix::LoadOperation load;
        load.kind = 0;
        load.tile = rdp.tiles[index & 7];
        load.tileIndex = static_cast<std::uint8_t>(index & 7);
        load.uls = uls;
        load.ult = ult;
        load.lrs = lrs;
        load.lrt = lrt;
        state.currentWorkload().loadOperations.push_back(load);
        state.markDirty(Lumbrix::DrawAttribute::Texture);
    }
    void setPrimColor(float r, float g, float b, float a) {
        float* c = rdp.primColorStack[rdp.top(Lumbrix::RDP::PrimColorStack)];
        c[0] = r, c[1] = g, c[2] = b, c[3] = a;
        state.markDirty(Lumbrix::DrawAttribute::PrimColor);
    }
    void setFillColor(std::uint32_t color) {
        rdp.fillColorStack[rdp.top(Lumbrix::RDP::FillColorStack)] = color;
        state.markDirty(Lumbrix::DrawAttribute::FillColor);
    }
    void setScissor(const Lumbrix::FixedRect& rect) {
        rdp.scissorStack[rdp.top(Lumbrix::RDP::ScissorStack)] = rect;
        state.markDirty(Lumbrix::DrawAttribute::Scissor);
    }
    void setGeometryMode(std::uint32_t mode) {
        rsp.geometryModeStack[rsp.geometryModeDepth - 1] = mode;
        state.markDirty(Lumbrix::DrawAttribute::GeometryMode);
    }

    // `count` triangles under projection (transformIndex, type) covering
    // `area`; depth-writing draws also grow the drawn depth area.
    void triangles(std::uint32_t count, std::uint32_t transformIndex, std::uint32_t type,
                   const Lumbrix::FixedRect& area) {
        beforeDraw(transformIndex, type);
        state.drawCall.triangleCount += count;
        state.drawCall.minWorldMatrix = 0;
        state.drawCall.maxWorldMatrix = 0;
        drawn(area);
    }
    // A fill or texture rectangle.
    void rectangle(const Lumbrix::FixedRect& rect) {
        beforeDraw(0, Lumbrix::Projection::Rectangle);
        state.drawCall.rect = rect;
        state.drawCall.triangleCount += 2;
        drawn(rect);
    }

    // What the full sync does to the pairs: the pending call, then the last pair.
    void finish() {
        state.flush();
        state.closeFramebufferPair(Lumbrix::FlushReason::ProcessedAllDisplayLists);
    }

private:
    void beforeDraw(std::uint32_t transformIndex, std::uint32_t type) {
        rdp.checkFramebufferPair();
        Lumbrix::FramebufferPair& pair = state.currentWorkload().currentFramebufferPair();
        if (!pair.lastProjectionMatches(transformIndex, type)) {
            state.flush();
            pair.addProjection(transformIndex, type);
        }
        if (state.flushIfDirty()) state.updateDrawCallState();
    }
    void drawn(const Lumbrix::FixedRect& area) {
        Lumbrix::FramebufferPair& pair = state.currentWorkload().currentFramebufferPair();
        const Lumbrix::FixedRect clipped = area.intersection(state.drawCall.scissor);
        pair.drawnRect.merge(state.drawCall.scissor);
        pair.drawColorRect.merge(clipped);
        if ((state.drawCall.otherModeL & (1u << 5)) != 0) pair.drawDepthRect.merge(clipped);
    }

    Lumbrix::State& state;
    Lumbrix::RDP& rdp;
    Lumbrix::RSP& rsp;
};

}  // namespace testbench
