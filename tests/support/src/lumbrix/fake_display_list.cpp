// The RSP and the RDP as records: construction and the resets give the
// values the display-list code gives them, and the RDP's check before a
// draw does what the core expects of it.
#include "lumbrix/rdp.h"
#include "lumbrix/rsp.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"

namespace Lumbrix {

namespace {

void record(const char* call) {
    if (testbench::lumbrix_fakes::log().recording) testbench::lumbrix_fakes::log().calls.emplace_back(call);
}

}  // namespace

RSP::RSP(State* state_) : state(state_) {}
RSP::~RSP() = default;

void RSP::reset() {
    record("RSP::reset");
    geometryModeDepth = 1;
    geometryModeStack[0] = 0;
    lightCount = 0;
    textureOn = textureTile = textureLevels = 0;
    resetExtended();
}

void RSP::resetExtended() {
    record("RSP::resetExtended");
    vertexTestMode = 0;
    vertexTestIndex = 0;
}

RDP::RDP(State* state_) : state(state_) {}
RDP::~RDP() = default;

void RDP::reset() {
    record("RDP::reset");
    for (std::int32_t& size : stackSizes) size = 1;
    otherModeL = otherModeH = 0;
    combineStack[0] = 0;
    fillColorStack[0] = 0;
    scissorStack[0] = FixedRect(0, 0, 8192, 8192);
    scissorModeStack[0] = 0;
    resetExtended();
}

void RDP::resetExtended() {
    record("RDP::resetExtended");
    scissorLeftOrigins[0] = scissorRightOrigins[0] = 2048;
    extendedFlags = 0;
}

void RDP::checkFramebufferPair() {
    if (!colorImageChanged && !depthImageChanged) return;
    state->flush();
    state->closeFramebufferPair(colorImageChanged ? FlushReason::ColorImageChanged : FlushReason::DepthImageChanged);
    state->currentWorkload().addFramebufferPair(colorImage.address, colorImage.fmt, colorImage.siz, colorImage.width,
                                                depthImageAddress);
    colorImageChanged = depthImageChanged = false;
    state->markDirty(DrawAttribute::FramebufferPair);
}

}  // namespace Lumbrix
