// The State without a device: dirty tracking and the capture of changed
// state into the draw call, the texture-tile capture, the texture-use
// analysis, draw calls, framebuffer pairs and their life cycle against the
// framebuffer manager, workloads and the producer side of the two queues.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lumbrix/framebuffer_renderer.h"
#include "lumbrix/present_queue.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/state.h"
#include "lumbrix/texture_dumper.h"
#include "lumbrix/workload_queue.h"
#include "testbench/display_list_script.h"
#include "testbench/lumbrix_fakes.h"
#include "testbench/rdp_other_mode.h"
#include "testbench/recording_render_device.h"

namespace {

using namespace Lumbrix;
namespace fakes = testbench::lumbrix_fakes;

// Drives a State by writing RDP and RSP values directly, or through a display-list script, and
// checks what lands in its current Workload. In the drawing tests, categories marked in dirtyMask
// are copied into the pending drawCall by updateDrawCallState, flush moves that call into the last
// projection of the current framebuffer pair, and closeFramebufferPair registers the pair's memory
// with the framebuffer manager. A pair and a projection therefore have to exist before a call is
// flushed. The last tests work on bare Workload records and queue cursors, with a second thread
// where a wait is expected.
constexpr std::uint32_t colorA = 0x00100000;
constexpr std::uint32_t colorB = 0x00200000;
constexpr std::uint32_t depthZ = 0x00300000;

using namespace testbench::other_mode;

constexpr std::uint32_t combineOpcode = 0xFC000000;
// Second-cycle colour d = TEXEL0 (1) or TEXEL1 (2): bits 6-8 of word 1.
constexpr std::uint32_t d1Texel0 = 1u << 6;
constexpr std::uint32_t d1Texel1 = 2u << 6;

// The callback is a plain function without a context argument, so its count lives in a global that
// outlasts each test. A test that reads it has to zero it first.
int checkedInterrupts = 0;
void countInterruptCheck() { checkedInterrupts++; }

class FrameState : public testing::Test {
protected:
    // Guest memory is 8 << 20 bytes, or 8 MiB, and has to exist before the State, which receives
    // its raw address. The call log is emptied again after construction so that a test sees only
    // the calls it causes itself.
    void SetUp() override {
        fakes::log().clear();
        rdram.assign(8 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, &countInterruptCheck);
        fakes::log().calls.clear();
    }
    void TearDown() override {
        // The State goes before the log is cleared, so anything logged while it is destroyed does
        // not reach the next test.
        state.reset();
        fakes::log().clear();
    }

    Workload& workload() { return state->currentWorkload(); }
    RDP& rdp() { return *state->rdp; }
    RSP& rsp() { return *state->rsp; }

    // One-byte records at `end - 1` (inside a marked range) and `end` (just
    // past it): `markedUpTo` tells whether a range marked as overlapped
    // ended exactly at `end`.
    void plantProbes(std::uint32_t end) {
        state->framebufferManager->get(end - 1, 1, 1, 1);
        state->framebufferManager->get(end, 1, 1, 1);
    }
    // Both lookups are dereferenced unchecked, so plantProbes must have run with the same end
    // beforehand. The pair of probes pins the range from both sides: a range one byte short leaves
    // the first unmarked, and one byte too long marks the second.
    bool markedUpTo(std::uint32_t end) {
        FramebufferManager& manager = *state->framebufferManager;
        return manager.find(end - 1)->overlapped == 1 && manager.find(end)->overlapped == 0;
    }

    // A pair on colorA (16-bit, 320 wide) with one projection, ready for calls.
    FramebufferPair& openPair(std::uint32_t color = colorA, std::uint8_t siz = 2, std::uint32_t depth = depthZ) {
        // A projection is added at once because flush stores a call in the pair's last projection.
        // The area rectangles stay null, so a test that wants the close to register memory has to
        // set drawColorRect itself.
        workload().addFramebufferPair(color, 0, siz, 320, depth);
        FramebufferPair& pair = workload().currentFramebufferPair();
        pair.addProjection(0, Projection::Perspective);
        return pair;
    }

    // Closes `count` pending triangles into a call with the given other mode.
    void addCall(std::uint32_t otherModeH, std::uint32_t otherModeL, std::uint32_t count = 1) {
        // The modes go straight into the pending call, bypassing the RDP registers and the dirty
        // mask. A count of zero would make the flush do nothing, so the default is one triangle.
        state->drawCall.otherModeH = otherModeH;
        state->drawCall.otherModeL = otherModeL;
        state->drawCall.triangleCount = count;
        state->flush();
    }

    // The memory and the interrupt word are declared before the State that holds their addresses,
    // so they also outlive it when members are destroyed in reverse order.
    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    std::unique_ptr<State> state;
};

// --- Construction, resets and the small operations -----------------------

TEST_F(FrameState, ConstructionResetsEverythingAndMarksEveryCategoryChanged) {
    fakes::log().clear();
    State fresh(rdram.data(), &miInterrupt, &countInterruptCheck);
    // The mask has bits 0 to 27 set, and 27 is the ExtendedFlags category, the highest one the
    // capture tests use. The first capture after construction therefore copies everything.
    EXPECT_EQ(fresh.dirtyMask, 0x0FFFFFFFu);
    EXPECT_EQ(fresh.rdramCheckPending, 1);
    EXPECT_EQ(fresh.displayListAddress, 0u);
    EXPECT_EQ(fresh.displayListCounter, 0u);
    EXPECT_EQ(fresh.workloadCounter, 0u);
    EXPECT_EQ(fresh.callGroup.owner, nullptr);
    // A minimum of 0xFFFF is the empty range: whatever matrix index comes first is lower and
    // replaces it.
    EXPECT_EQ(fresh.drawCall.minWorldMatrix, 0xFFFF);
    EXPECT_EQ(fresh.drawCall.rectLeftOrigin, 0x800);
    EXPECT_EQ(fresh.drawCall.scissorRightOrigin, 0x800);
    EXPECT_TRUE(fresh.drawCall.scissor.isNull());
    EXPECT_EQ(fresh.dominantLightIntensity, 1.5f);
    EXPECT_EQ(fresh.dominantLightDistance, 25000.0f);
    EXPECT_EQ(fresh.globalLightIntensity, 1.0f);
    EXPECT_EQ(fresh.frameOffset[0], 8092.0f);
    EXPECT_EQ(fresh.frameOffset[1], 8092.0f);
    EXPECT_EQ(fresh.frameOffset[2], 0.0f);
    EXPECT_EQ(fresh.refreshRateOverride, 0xFFFF);
    EXPECT_EQ(fresh.renderToRAMOverride, 0xFF);
    EXPECT_EQ(fresh.renderScale, 1.0f);
    EXPECT_EQ(fresh.configurationSavePending, 0);
    EXPECT_EQ(fresh.workloadId, 0u);
    EXPECT_EQ(fresh.presentId, 0u);
    EXPECT_EQ(fresh.rdramCopyCount, 0u);
    EXPECT_FALSE(fresh.debugger.paused);
    EXPECT_EQ(fresh.newPresetName, "New preset name");
    EXPECT_EQ(fresh.deletePresetText, "Delete preset");
    // The texture dumper exists from construction on, knowing no texture
    // and not dumping; the preset libraries start empty.
    ASSERT_NE(fresh.textureDumper, nullptr);
    EXPECT_EQ(fresh.textureDumper->knownCount(), 0u);
    EXPECT_FALSE(fresh.textureDumper->dumping());
    EXPECT_TRUE(fresh.presets.materials.empty());
    EXPECT_TRUE(fresh.presets.lights.empty());
    // Null configuration pointers read as the defaults.
    EXPECT_TRUE(fresh.emulatorConfig() == EmulatorConfiguration());
    EXPECT_TRUE(fresh.enhancementConfig() == EnhancementConfiguration());
    EXPECT_TRUE(fresh.userConfig() == UserConfiguration());
    // The RSP and the RDP start from their resets.
    EXPECT_EQ(fresh.rsp->otherMode().high, 0x00080CFFu);
    EXPECT_EQ(fresh.rsp->geometryMode(), 0x00800000u);
    EXPECT_EQ(fresh.rsp->viewportOrigin, 2048);
    // Rectangles are in quarter pixels, so 8192 stands for 2048 pixels in each direction.
    EXPECT_EQ(fresh.rdp->scissorStack[0], FixedRect(0, 0, 8192, 8192));
    EXPECT_EQ(fresh.rdp->scissorLeftOrigins[0], 2048);
}

TEST_F(FrameState, TheWorkloadResetsForTheNextFrameRestoreTheOverrides) {
    // Frame offsets arrive in quarter pixels, so -6 and 10 become -1.5 and 2.5. The render scale
    // is a fixed-point value with 1024 as one, so 2048 becomes 2.0.
    state->setFrameOffset(-6, 10);
    EXPECT_EQ(state->frameOffset[0], -1.5f);
    EXPECT_EQ(state->frameOffset[1], 2.5f);
    state->setRenderScale(2048);
    EXPECT_EQ(state->renderScale, 2.0f);
    state->setRefreshRateOverride(30);
    state->setRenderToRAMOverride(1);
    state->setPhysicalAddressing(true);
    state->setExtendedOpcode(0x2B);
    EXPECT_EQ(state->extendedOpcode, 0x2B);
    state->clearExtendedOpcode();
    EXPECT_EQ(state->extendedOpcode, 0);
    // Extended and ordinary values are planted side by side. The geometry mode and the other mode
    // have to survive the reset, because they are guest state that carries over from one frame to
    // the next.
    state->vertexTestZActive = 1;
    state->rsp->vertexTestMode = 1;
    state->rsp->geometryModeStack[0] = 5;
    state->rdp->extendedFlags = 3;
    state->rdp->otherModeL = 7;
    state->resetForNextWorkload();
    EXPECT_EQ(state->frameOffset[0], 8092.0f);
    EXPECT_EQ(state->frameOffset[1], 8092.0f);
    EXPECT_EQ(state->renderScale, 1.0f);
    EXPECT_EQ(state->refreshRateOverride, 0xFFFF);
    EXPECT_EQ(state->renderToRAMOverride, 0xFF);
    EXPECT_EQ(state->physicalAddressing, 0);
    EXPECT_EQ(state->vertexTestZActive, 0);
    // Only the extended state of the RSP and the RDP is reset.
    EXPECT_EQ(state->rsp->vertexTestMode, 0);
    EXPECT_EQ(state->rdp->extendedFlags, 0u);
    EXPECT_EQ(state->rsp->geometryModeStack[0], 5u);
    EXPECT_EQ(state->rdp->otherModeL, 7u);
}

TEST_F(FrameState, SetupTakesTheSampleCountAndAChangeDestroysTheRenderTargets) {
    UserConfiguration user;
    user.antialiasing = Antialiasing::MSAA4X;
    StateExternal external;
    // The State works through this pointer instead of a copy: changing user.antialiasing below is
    // enough for updateMultisampling to see the new setting without another setup.
    external.userConfig = &user;
    state->setup(external);
    EXPECT_EQ(state->renderTargetManager->multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_4);
    // The shift is the base-2 logarithm of the sample count: 4 samples give 2, 8 give 3 and a
    // single sample gives 0.
    EXPECT_EQ(state->sampleCountShift, 2u);
    ASSERT_NE(state->renderTargetManager->get({colorA, 320, 2, 1}), nullptr);
    // A dummy depth target is planted next to the render target fetched above. Both were made for
    // 4 samples and cannot be used with attachments of 8, so the change has to drop both.
    state->dummyDepthTarget = std::make_unique<RenderTarget>(0, 2, state->renderTargetManager->multisampling, false);
    user.antialiasing = Antialiasing::MSAA8X;
    state->updateMultisampling();
    EXPECT_EQ(state->renderTargetManager->targets.size(), 0u);
    EXPECT_EQ(state->dummyDepthTarget, nullptr);
    EXPECT_EQ(state->sampleCountShift, 3u);
    user.antialiasing = Antialiasing::None;
    state->updateMultisampling();
    EXPECT_EQ(state->sampleCountShift, 0u);
}

// With a device and the framebuffer worker, set-up makes the renderer's
// objects for rendering to RAM (the renderer here is the recording one), and
// a multisampling change drops the framebuffer objects and the renderer's
// dummy textures with the render targets.
TEST_F(FrameState, SetupWithADeviceMakesTheRendererTheFramebufferCacheAndTheDrawSets) {
    testbench::RecordingRenderDevice device;
    device.capabilities.sampleLocations = true;
    RenderQueueWorker worker(&device, "Framebuffer Graphics", torvid::RenderCommandListType::DIRECT);
    UserConfiguration user;
    user.antialiasing = Antialiasing::MSAA4X;
    StateExternal external;
    external.userConfig = &user;
    external.device = &device;
    external.framebufferGraphicsWorker = &worker;
    state->setup(external);
    ASSERT_NE(state->framebufferRenderer, nullptr);
    ASSERT_NE(state->drawDescriptorSets, nullptr);
    ASSERT_NE(state->targetFramebufferCache, nullptr);
    EXPECT_EQ(state->targetFramebufferCache->device, &device);
    // The record is the render interface's for 4 samples with positions:
    // the renderer's own positions, not the default ones.
    const torvid::RenderMultisampling& record = state->renderTargetManager->multisampling;
    EXPECT_EQ(record.sampleCount, torvid::RenderSampleCounts::COUNT_4);
    EXPECT_TRUE(record.sampleLocationsEnabled);
    const torvid::RenderMultisampling expected(torvid::RenderSampleCounts::COUNT_4, true);
    EXPECT_TRUE(record.sampleLocations[0].x != 0 || record.sampleLocations[0].y != 0);
    for (int i = 0; i < 16; i++) {
        EXPECT_EQ(record.sampleLocations[i].x, expected.sampleLocations[i].x) << i;
        EXPECT_EQ(record.sampleLocations[i].y, expected.sampleLocations[i].y) << i;
    }

    // Indexing creates an entry, so the later check for an empty cache proves that something was
    // removed. Clearing the log here leaves only what the multisampling change itself asks of the
    // renderer.
    state->targetFramebufferCache->entries[1];
    fakes::log().calls.clear();
    user.antialiasing = Antialiasing::MSAA2X;
    state->updateMultisampling();
    EXPECT_TRUE(state->targetFramebufferCache->entries.empty());
    EXPECT_EQ(fakes::log().calls, (std::vector<std::string>{"releaseDummyTextures"}));
    EXPECT_EQ(state->renderTargetManager->multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_2);

    // Without sample positions on the device, one sample whatever is asked.
    device.capabilities.sampleLocations = false;
    // The user setting is still MSAA2X at this point, so the drop to one sample comes from the
    // device capability alone.
    state->updateMultisampling();
    EXPECT_EQ(state->renderTargetManager->multisampling.sampleCount, torvid::RenderSampleCounts::COUNT_1);
}

// The external record is left at its defaults, without a device or a worker, and setup must still
// complete. The three objects tied to the device stay null, so code using them has to allow for
// that.
TEST_F(FrameState, SetupWithoutADeviceMakesNoneOfTheRenderersObjects) {
    StateExternal external;
    state->setup(external);
    EXPECT_EQ(state->framebufferRenderer, nullptr);
    EXPECT_EQ(state->drawDescriptorSets, nullptr);
    EXPECT_EQ(state->targetFramebufferCache, nullptr);
}

struct DirtyBitCase {
    std::uint32_t attribute, mask;
};
class MarkDirty : public testing::TestWithParam<DirtyBitCase> {};

// The bit is 1 << (attribute % 32): 37 leaves 5 and sets 0x20, the same bit as attribute 5, and 32
// wraps to bit 0. The reduction matters because shifting a 32-bit value by 32 or more is undefined
// in C++. The mask is zeroed first since construction sets most of its bits.
TEST_P(MarkDirty, SetsTheBitOfTheAttributeModulo32) {
    std::vector<std::uint8_t> memory(16);
    std::uint32_t mi = 0;
    State state(memory.data(), &mi, nullptr);
    state.dirtyMask = 0;
    state.markDirty(GetParam().attribute);
    EXPECT_EQ(state.dirtyMask, GetParam().mask);
}

INSTANTIATE_TEST_SUITE_P(Table, MarkDirty,
                         testing::Values(DirtyBitCase{5, 0x20}, DirtyBitCase{37, 0x20}, DirtyBitCase{27, 0x08000000},
                                         DirtyBitCase{31, 0x80000000}, DirtyBitCase{32, 0x1}));

// With an empty mask the pending triangle is kept, which lets later triangles join the same call.
// Marking one category is enough to close it, and the return value tells whether that happened.
TEST_F(FrameState, FlushIfDirtyFlushesOnlyWithAChangedCategory) {
    openPair();
    state->dirtyMask = 0;
    state->drawCall.triangleCount = 1;
    EXPECT_FALSE(state->flushIfDirty());
    EXPECT_EQ(workload().currentFramebufferPair().callCount, 0u);
    state->markDirty(DrawAttribute::PrimColor);
    EXPECT_TRUE(state->flushIfDirty());
    EXPECT_EQ(workload().currentFramebufferPair().callCount, 1u);
}

TEST_F(FrameState, TheReturnStackPopsInReverseAndNullWhenEmpty) {
    int a = 0, b = 0;
    EXPECT_EQ(state->popReturnAddress(), nullptr);
    state->pushReturnAddress(&a);
    state->pushReturnAddress(&b);
    EXPECT_EQ(state->popReturnAddress(), &b);
    EXPECT_EQ(state->popReturnAddress(), &a);
    EXPECT_EQ(state->popReturnAddress(), nullptr);
}

// The bits are added to what is already pending: 0x4 | 0x20 = 0x24 for the DP, then | 0x1 = 0x25
// for the SP. Each raise also runs the check callback once, after which the count is 2.
TEST_F(FrameState, InterruptsSetTheirMiBitAndCheck) {
    checkedInterrupts = 0;
    miInterrupt = 0x4;
    state->raiseDPInterrupt();
    EXPECT_EQ(miInterrupt, 0x24u);
    state->raiseSPInterrupt();
    EXPECT_EQ(miInterrupt, 0x25u);
    EXPECT_EQ(checkedInterrupts, 2);
}

TEST_F(FrameState, FromRDRAMIsTheGuestBasePlusTheOffset) {
    EXPECT_EQ(state->fromRDRAM(0x123456), rdram.data() + 0x123456);
}

// --- Capture of changed state ---------------------------------------------

// Fills every RDP and RSP value the capture reads with something non-zero.
void setEveryCapturedValue(RDP& rdp, RSP& rsp) {
    // The values have to differ from those after a reset, not merely be non-zero, because the
    // one-category test recognises a copy by a changed field. The scissor, for example, starts at
    // (0, 0, 8192, 8192).
    rdp.combineStack[0] = 0x1122334455667788ull;
    // Clearing the two cycle-type bits and the LOD bit fixes the mode whatever the literal
    // contains, so the number of captured tiles does not depend on it.
    rdp.otherModeH = 0x00CF0000 & ~(3u << 20) & ~textureLOD;  // one-cycle
    rdp.otherModeL = 0x00000030;
    rsp.geometryModeStack[0] = 0x00220405;
    rdp.primColorStack[0][0] = 0.5f;
    rdp.primLODStack[0][0] = 0.25f;
    rdp.primLODStack[0][1] = 0.125f;
    rdp.primDepthStack[0][0] = 0.75f;
    rdp.primDepthStack[0][1] = 0.0625f;
    rdp.envColorStack[0][1] = 0.2f;
    rdp.fogColorStack[0][2] = 0.3f;
    rdp.fillColorStack[0] = 0xF801F801;
    rdp.blendColorStack[0][3] = 0.4f;
    for (int i = 0; i < 6; i++) rdp.convertK[i] = 10 + i;
    rdp.keyCenter[0] = 0.1f;
    rdp.keyScale[2] = 0.9f;
    rdp.scissorStack[0] = FixedRect(4, 8, 1280, 960);
    rdp.scissorModeStack[0] = 2;
    rdp.scissorLeftOrigins[0] = 100;
    rdp.scissorRightOrigins[0] = 200;
    rsp.lightCount = 2;
    rsp.objRenderMode = 0x3;
    rsp.vertexTestMode = 1;
    rsp.vertexTestIndex = 77;
    rdp.extendedFlags = 0xB;
}

TEST_F(FrameState, TheFirstCaptureAfterResetCopiesEveryCategory) {
    openPair();
    setEveryCapturedValue(rdp(), rsp());
    ASSERT_EQ(state->dirtyMask, 0x0FFFFFFFu);
    state->updateDrawCallState();
    const DrawCall& c = state->drawCall;
    // The 64-bit combiner value is split with the low half first: 0x55667788 goes to combine[0]
    // and 0x11223344 to combine[1].
    EXPECT_EQ(c.combine[0], 0x55667788u);
    EXPECT_EQ(c.combine[1], 0x11223344u);
    EXPECT_EQ(c.otherModeL, 0x30u);
    EXPECT_EQ(c.geometryMode, 0x00220405u);
    EXPECT_EQ(c.rdpParams.primColor[0], 0.5f);
    EXPECT_EQ(c.rdpParams.primLOD[0], 0.25f);
    EXPECT_EQ(c.rdpParams.primLOD[1], 0.125f);
    EXPECT_EQ(c.rdpParams.primDepth[0], 0.75f);
    EXPECT_EQ(c.rdpParams.primDepth[1], 0.0625f);
    EXPECT_EQ(c.rdpParams.envColor[1], 0.2f);
    EXPECT_EQ(c.rdpParams.fogColor[2], 0.3f);
    EXPECT_EQ(c.fillColor, 0xF801F801u);
    EXPECT_EQ(c.rdpParams.blendColor[3], 0.4f);
    EXPECT_EQ(c.rdpParams.convertK[5], 15);
    EXPECT_EQ(c.rdpParams.keyCenter[0], 0.1f);
    EXPECT_EQ(c.rdpParams.keyScale[2], 0.9f);
    EXPECT_EQ(c.scissor, FixedRect(4, 8, 1280, 960));
    EXPECT_EQ(c.scissorMode, 2);
    EXPECT_EQ(c.scissorLeftOrigin, 100);
    EXPECT_EQ(c.scissorRightOrigin, 200);
    EXPECT_EQ(state->lightsPresent, 1);
    EXPECT_EQ(c.objRenderMode, 3u);
    EXPECT_EQ(c.vertexTestZMode, 1);
    EXPECT_EQ(c.vertexTestZIndex, 77u);
    EXPECT_EQ(c.extendedFlags, 0xBu);
    // The capture consumes the marks. A second capture without new marks would copy nothing, even
    // if RDP values had changed in between.
    EXPECT_EQ(state->dirtyMask, 0u);
}

struct CategoryCase {
    std::uint32_t attribute;
    const char* name;
};
class CaptureOfOneCategory : public testing::TestWithParam<CategoryCase> {};

// After a first capture, values change everywhere but only one category is
// marked: only its fields follow.
TEST_P(CaptureOfOneCategory, CopiesOnlyTheMarkedCategory) {
    fakes::log().clear();
    std::vector<std::uint8_t> memory(16);
    std::uint32_t mi = 0;
    State state(memory.data(), &mi, nullptr);
    state.currentWorkload().addFramebufferPair(colorA, 0, 2, 320, depthZ);
    state.updateDrawCallState();
    // The first capture has emptied the mask, and this is a copy by value, so it stays as the
    // reference while state.drawCall is updated in place.
    const DrawCall before = state.drawCall;
    const bool lightsBefore = state.lightsPresent;
    setEveryCapturedValue(*state.rdp, *state.rsp);
    state.markDirty(GetParam().attribute);
    state.updateDrawCallState();
    const DrawCall& c = state.drawCall;
    const std::uint32_t a = GetParam().attribute;
    auto same = [](const auto& x, const auto& y) { return std::memcmp(&x, &y, sizeof(x)) == 0; };
    // Each line compares "the field changed" with "its category was marked", so it fails both when
    // a marked field is not copied and when an unmarked one is. The order matters above: the
    // values are written first and the single mark is set afterwards.
    EXPECT_EQ(c.combine[0] != before.combine[0], a == DrawAttribute::Combine);
    EXPECT_EQ(c.otherModeL != before.otherModeL, a == DrawAttribute::OtherMode);
    EXPECT_EQ(c.geometryMode != before.geometryMode, a == DrawAttribute::GeometryMode);
    EXPECT_EQ(!same(c.rdpParams.primColor, before.rdpParams.primColor), a == DrawAttribute::PrimColor);
    EXPECT_EQ(!same(c.rdpParams.primDepth, before.rdpParams.primDepth), a == DrawAttribute::PrimDepth);
    EXPECT_EQ(!same(c.rdpParams.envColor, before.rdpParams.envColor), a == DrawAttribute::EnvColor);
    EXPECT_EQ(!same(c.rdpParams.fogColor, before.rdpParams.fogColor), a == DrawAttribute::FogColor);
    EXPECT_EQ(c.fillColor != before.fillColor, a == DrawAttribute::FillColor);
    EXPECT_EQ(!same(c.rdpParams.blendColor, before.rdpParams.blendColor), a == DrawAttribute::BlendColor);
    EXPECT_EQ(!same(c.rdpParams.convertK, before.rdpParams.convertK), a == DrawAttribute::Convert);
    EXPECT_EQ(!same(c.rdpParams.keyCenter, before.rdpParams.keyCenter), a == DrawAttribute::Key);
    EXPECT_EQ(c.scissor != before.scissor, a == DrawAttribute::Scissor);
    EXPECT_EQ(state.lightsPresent != lightsBefore, a == DrawAttribute::Lights);
    EXPECT_EQ(c.objRenderMode != before.objRenderMode, a == DrawAttribute::ObjRenderMode);
    EXPECT_EQ(c.vertexTestZIndex != before.vertexTestZIndex, a == DrawAttribute::Extended);
    EXPECT_EQ(c.extendedFlags != before.extendedFlags, a == DrawAttribute::ExtendedFlags);
    EXPECT_EQ(state.dirtyMask, 0u);
}

// The numbers are written out while the test compares with the DrawAttribute names, so the table
// also fixes the numeric value of those categories. The FramebufferPair row matches none of the
// comparisons and therefore expects every compared field to stay as it was.
INSTANTIATE_TEST_SUITE_P(
    Table, CaptureOfOneCategory,
    testing::Values(CategoryCase{5, "Scissor"}, CategoryCase{7, "Combine"}, CategoryCase{9, "OtherMode"},
                    CategoryCase{11, "GeometryMode"}, CategoryCase{12, "PrimColor"}, CategoryCase{13, "EnvColor"},
                    CategoryCase{14, "FogColor"}, CategoryCase{15, "FillColor"}, CategoryCase{16, "BlendColor"},
                    CategoryCase{18, "Lights"}, CategoryCase{21, "FramebufferPair"}, CategoryCase{22, "PrimDepth"},
                    CategoryCase{23, "Convert"}, CategoryCase{24, "Key"}, CategoryCase{25, "ObjRenderMode"},
                    CategoryCase{26, "Extended"}, CategoryCase{27, "ExtendedFlags"}),
    [](const testing::TestParamInfo<CategoryCase>& p) { return std::string(p.param.name); });

// --- Texture-use analysis ---------------------------------------------------

struct TextureUseCase {
    const char* name;
    std::uint32_t w0, w1, otherModeH;
    bool merged0, merged1;      // separateOneCycle false
    bool separate0, separate1;  // separateOneCycle true
};
class TextureUse : public testing::TestWithParam<TextureUseCase> {};

// One-cycle mode runs the second cycle's inputs. With separateOneCycle false, a read of either
// texel counts as texture 0; with true, TEXEL1 stays texture 1. For OneCycleTexel1, word 1 is 2 <<
// 6, so the merged answers are true and false and the separate ones false and true. In two-cycle
// mode the flag makes no difference, but the second cycle sees the two textures swapped.
TEST_P(TextureUse, FollowsTheCyclesTheModeRuns) {
    const TextureUseCase& t = GetParam();
    const std::uint32_t combine[2] = {t.w0, t.w1};
    EXPECT_EQ(usesTexture(combine, t.otherModeH, 0, false), t.merged0);
    EXPECT_EQ(usesTexture(combine, t.otherModeH, 1, false), t.merged1);
    EXPECT_EQ(usesTexture(combine, t.otherModeH, 0, true), t.separate0);
    EXPECT_EQ(usesTexture(combine, t.otherModeH, 1, true), t.separate1);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextureUse,
    testing::Values(
        // Colour d1 = TEXEL1 in one cycle: texture 0 when merged, texture 1 when separate.
        TextureUseCase{"OneCycleTexel1", combineOpcode, d1Texel1, oneCycle, true, false, false, true},
        TextureUseCase{"OneCycleTexel0", combineOpcode, d1Texel0, oneCycle, true, false, true, false},
        // Colour c1 = TEXEL1_ALPHA (9), bits 0-4 of word 0.
        TextureUseCase{"OneCycleTexel1Alpha", combineOpcode | 9u, 0, oneCycle, true, false, false, true},
        // Alpha a1 = TEXEL0 (bits 21-23 of word 1).
        TextureUseCase{"OneCycleAlphaTexel0", combineOpcode, 1u << 21, oneCycle, true, false, true, false},
        // The first cycle's inputs do not count in one-cycle mode.
        TextureUseCase{"OneCycleFirstCycleOnly", combineOpcode | (1u << 20), 0, oneCycle, false, false, false, false},
        TextureUseCase{"Nothing", combineOpcode, 0, oneCycle, false, false, false, false},
        // Colour a0 = TEXEL0 in two cycles.
        TextureUseCase{"TwoCycleTexel0", combineOpcode | (1u << 20), 0, twoCycle, true, false, true, false},
        // Colour b0 = TEXEL1 (bits 28-31 of word 1).
        TextureUseCase{"TwoCycleTexel1", combineOpcode, 2u << 28, twoCycle, false, true, false, true},
        // Second cycle only: its TEXEL0 names texture 1, its TEXEL1 texture 0.
        TextureUseCase{"TwoCycleSecondTexel0", combineOpcode, d1Texel0, twoCycle, false, true, false, true},
        TextureUseCase{"TwoCycleSecondTexel1", combineOpcode, d1Texel1, twoCycle, true, false, true, false},
        TextureUseCase{"TwoCycleSecondTexel0Alpha", combineOpcode | 8u, 0, twoCycle, false, true, false, true},
        TextureUseCase{"Copy", combineOpcode, 0, copyCycle, true, false, true, false},
        TextureUseCase{"Fill", combineOpcode | (1u << 20), d1Texel1, fillCycle, false, false, false, false}),
    [](const testing::TestParamInfo<TextureUseCase>& p) { return std::string(p.param.name); });

// --- Texture-tile capture -----------------------------------------------------

TileDescriptor tile(std::uint8_t fmt, std::uint8_t siz, std::uint16_t line) {
    // Only these three fields are set and the others keep their defaults. Assigning the result to
    // an RDP tile therefore also wipes the masks, corners and palette the fixture had given it.
    TileDescriptor t;
    t.fmt = fmt;
    t.siz = siz;
    t.line = line;
    return t;
}

class TileCapture : public FrameState {
protected:
    void SetUp() override {
        // The base fixture creates the State, so it has to run before openPair and the tile writes
        // below.
        FrameState::SetUp();
        openPair();
        // Eight distinct descriptors; each test changes what it needs.
        for (int i = 0; i < 8; i++) {
            TileDescriptor& t = rdp().tiles[i];
            // The corners are in quarter texels, so 0 to 124 covers (124 - 0 + 4) / 4 = 32 texels,
            // which agrees with the wrap size 1 << 5. The TMEM address and the replacement hash
            // differ for each tile, so a captured entry shows which descriptor it came from.
            t = tile(0, 2, 8);
            t.tmem = static_cast<std::uint16_t>(i * 64);
            t.palette = static_cast<std::uint8_t>(i);
            t.masks = t.maskt = 5;
            t.uls = t.ult = 0;
            t.lrs = t.lrt = 124;
            rdp().tileReplacementHashes[i] = 0x1000 + i;
        }
        rsp().textureOn = 1;
        rsp().textureTile = 0;
        rsp().textureLevels = 1;
        rdp().combineStack[0] = combineOpcode;  // one-cycle colour d1 = TEXEL0
        // Word 1 of the combine command is the upper half of the 64-bit value, hence the shift by
        // 32.
        rdp().combineStack[0] |= std::uint64_t{d1Texel0} << 32;
        rdp().otherModeH = oneCycle;
    }

    // Captures with the current RDP and RSP values; returns the call's tiles.
    void capture() {
        // Tests write the registers directly, which marks nothing, and updateDrawCallState copies
        // marked categories only. Without these three marks a changed descriptor, combiner or
        // cycle type would be missed.
        state->markDirty(DrawAttribute::Texture);
        state->markDirty(DrawAttribute::Combine);
        state->markDirty(DrawAttribute::OtherMode);
        state->updateDrawCallState();
    }
    // Each capture appends to the workload's lists, so an entry is found from the call's tileIndex
    // and not from zero. The same index serves both lists, which grow in parallel.
    const DrawCallTile& callTile(std::uint32_t i) { return workload().drawCallTiles[state->drawCall.tileIndex + i]; }
    const RDPTile& gpuTile(std::uint32_t i) { return workload().rdpTiles[state->drawCall.tileIndex + i]; }
};

// The GPU record holds converted units: 4 words of 8 bytes give a stride of 32, TMEM word 256
// becomes byte 2048, and mask 4 becomes a size of 1 << 4 = 16. Shift 1 becomes the factor 0.5 and
// shift 12 becomes 16. The corners stay in quarter texels and only change to floating point.
TEST_F(TileCapture, CopiesTheDescriptorAndDerivesTheGpuRecord) {
    TileDescriptor& t = rdp().tiles[0];
    t = tile(2, 1, 4);
    t.tmem = 256;
    t.palette = 3;
    t.cms = 1;
    t.cmt = 0;
    t.masks = 4;
    t.maskt = 0;
    t.shifts = 1;
    t.shiftt = 12;
    t.uls = 8;
    t.ult = 12;
    t.lrs = 68;
    t.lrt = 40;
    rdp().otherModeH = oneCycle | 0x8000;
    capture();
    ASSERT_EQ(state->drawCall.tileCount, 1u);
    EXPECT_EQ(state->drawCall.tileIndex, 0u);
    const DrawCallTile& d = callTile(0);
    EXPECT_EQ(d.valid, 1);
    EXPECT_EQ(d.fmt, 2);
    EXPECT_EQ(d.siz, 1);
    EXPECT_EQ(d.line, 4);
    EXPECT_EQ(d.tmem, 256);
    EXPECT_EQ(d.palette, 3);
    EXPECT_EQ(d.tlut, 0x8000u);
    EXPECT_EQ(d.lineWidth, 32u);  // 4 << (4 - 1)
    EXPECT_EQ(d.sampleWidth, 16);  // mirror, mask 4
    // T: mask 0 so clamped: (40 - 12 + 4) / 4 = 8.
    EXPECT_EQ(d.sampleHeight, 8);
    EXPECT_TRUE(d.texcoordRect.isNull());
    EXPECT_EQ(d.texture, 0x1000u);
    EXPECT_EQ(d.fromFramebuffer, 0);
    const RDPTile& g = gpuTile(0);
    EXPECT_EQ(g.fmt, 2);
    EXPECT_EQ(g.siz, 1);
    EXPECT_EQ(g.stride, 32);
    EXPECT_EQ(g.address, 2048);
    EXPECT_EQ(g.palette, 3);
    EXPECT_EQ(g.masks, 16);
    EXPECT_EQ(g.maskt, 0);
    EXPECT_EQ(g.shifts, 0.5f);
    EXPECT_EQ(g.shiftt, 16.0f);
    EXPECT_EQ(g.uls, 8.0f);
    EXPECT_EQ(g.ult, 12.0f);
    EXPECT_EQ(g.lrs, 68.0f);
    EXPECT_EQ(g.lrt, 40.0f);
    EXPECT_EQ(g.cms, 1);
    EXPECT_EQ(g.cmt, 2);  // mask 0 adds the clamp bit
}

// The tile still counts and takes a place in both lists, so indices of other tiles do not move.
// The size assertion keeps the comparison covering the whole record if RDPTile changes.
TEST_F(TileCapture, ALineOfZeroGivesAnInvalidEntryAndAZeroGpuRecord) {
    rdp().tiles[0].line = 0;
    capture();
    ASSERT_EQ(state->drawCall.tileCount, 1u);
    EXPECT_EQ(callTile(0).valid, 0);
    const std::uint8_t zero[64] = {};
    static_assert(sizeof(RDPTile) == sizeof(zero));
    EXPECT_EQ(std::memcmp(&gpuTile(0), zero, sizeof(zero)), 0);
}

// With the LOD bit set the tile count comes from textureLevels and not from the combiner. Tile
// numbers wrap at eight, so three levels from tile 6 use 6, 7 and 8 % 8 = 0. With zero levels
// nothing is appended to the lists.
TEST_F(TileCapture, TheLodBitTakesTheLevelCountAndZeroLevelsCaptureNothing) {
    rdp().otherModeH = oneCycle | textureLOD;
    rsp().textureLevels = 0;
    capture();
    EXPECT_EQ(state->drawCall.tileCount, 0u);
    EXPECT_TRUE(workload().rdpTiles.empty());
    rsp().textureLevels = 3;
    rsp().textureTile = 6;
    capture();
    ASSERT_EQ(state->drawCall.tileCount, 3u);
    // Tiles 6, 7 and then 0.
    EXPECT_EQ(callTile(0).tmem, 6 * 64);
    EXPECT_EQ(callTile(1).tmem, 7 * 64);
    EXPECT_EQ(callTile(2).tmem, 0);
}

// In one-cycle mode a TEXEL1 read counts as texture 0, so one tile is enough. In two-cycle mode
// the same input needs texture 1, and the capture takes tiles 0 and 1 although texture 0 is not
// read. That makes 1 + 2 = 3 records in the lists, and fill mode adds none.
TEST_F(TileCapture, AOneCycleCombinerReadingOnlyTexel1CapturesOneTile) {
    rdp().combineStack[0] = combineOpcode | (std::uint64_t{d1Texel1} << 32);
    capture();
    EXPECT_EQ(state->drawCall.tileCount, 1u);
    rdp().otherModeH = twoCycle;
    rdp().combineStack[0] = combineOpcode | (std::uint64_t{2u << 28} << 32);
    capture();
    EXPECT_EQ(state->drawCall.tileCount, 2u);
    EXPECT_EQ(workload().rdpTiles.size(), 3u);  // the lists grow from call to call
    rdp().otherModeH = fillCycle;
    capture();
    EXPECT_EQ(state->drawCall.tileCount, 0u);
}

// The formula would give (20 - 40 + 4) / 4 = -4 texels here. The result is held at one, so a size
// derived from it cannot be negative or zero.
TEST_F(TileCapture, AReversedClampHasAClampWidthOfOne) {
    TileDescriptor& t = rdp().tiles[0];
    t.cms = 2;
    t.uls = 40;
    t.lrs = 20;
    capture();
    EXPECT_EQ(callTile(0).sampleWidth, 1);
}

struct OverflowCase {
    std::uint8_t fmt, siz;
    std::uint16_t line;
    std::uint8_t overflow;
};
class TmemOverflow : public TileCapture, public testing::WithParamInterface<OverflowCase> {};

TEST_P(TmemOverflow, ComparesTheReachWithTheTmemOfTheFormat) {
    TileDescriptor& t = rdp().tiles[0];
    t.fmt = GetParam().fmt;
    t.siz = GetParam().siz;
    t.line = GetParam().line;
    t.masks = t.maskt = 5;  // 32 x 32 texels
    capture();
    EXPECT_EQ(callTile(0).sampleWidth, 32);
    EXPECT_EQ(callTile(0).tmemOverflow, GetParam().overflow);
}

// 32 x 2 + 31 x 8 x 16 = 4032 > 2048 for RGBA32; 64 + 1984 = 2048 <= 4096 for RGBA16.
INSTANTIATE_TEST_SUITE_P(Table, TmemOverflow,
                         testing::Values(OverflowCase{0, 3, 16, 1}, OverflowCase{0, 2, 8, 0},
                                         OverflowCase{0, 2, 17, 1}, OverflowCase{0, 3, 7, 0}));

struct SamplerCase {
    const char* name;
    std::uint8_t cms, masks;
    std::uint16_t uls, lrs;
    std::uint8_t cmt, maskt;
    std::uint16_t ult, lrt;
    std::uint32_t nativeSampler;
};
class NativeSampler : public TileCapture, public testing::WithParamInterface<SamplerCase> {};

// Wrap counts as 0, mirror as 1 and clamp as 2, so clamp with mirror gives 1 + 3 x 2 + 1 = 8. Zero
// means that no native sampler fits: in ClampTooWide the clamp covers 64 / 4 + 1 = 17 texels while
// the mask wraps at 16. ClampMirrorFits has 68 / 4 + 1 - 8 / 4 = 16 and so qualifies.
TEST_P(NativeSampler, IsOnePlusThreeTimesTheSModePlusTheTMode) {
    const SamplerCase& s = GetParam();
    TileDescriptor& t = rdp().tiles[0];
    t.cms = s.cms;
    t.masks = s.masks;
    t.uls = s.uls;
    t.lrs = s.lrs;
    t.cmt = s.cmt;
    t.maskt = s.maskt;
    t.ult = s.ult;
    t.lrt = s.lrt;
    capture();
    EXPECT_EQ(gpuTile(0).nativeSampler, s.nativeSampler);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NativeSampler,
    testing::Values(SamplerCase{"WrapWrap", 0, 4, 0, 0, 0, 4, 0, 0, 1},
                    SamplerCase{"WrapMirror", 0, 4, 0, 0, 1, 4, 0, 0, 2},
                    SamplerCase{"MirrorWrap", 1, 4, 0, 0, 0, 4, 0, 0, 4},
                    // Clamp at exactly the wrap size: (60 / 4) + 1 - 0 = 16.
                    SamplerCase{"ClampFitsMirror", 2, 4, 0, 60, 1, 3, 0, 0, 8},
                    SamplerCase{"ClampMirrorFits", 3, 4, 8, 68, 0, 3, 0, 0, 7},
                    SamplerCase{"ClampTooWide", 2, 4, 0, 64, 0, 4, 0, 0, 0},
                    // A zero mask clamps but is not tested.
                    SamplerCase{"NoMaskClamps", 0, 0, 0, 400, 0, 3, 0, 0, 7},
                    SamplerCase{"ClampClampFits", 2, 3, 0, 28, 2, 3, 4, 32, 9}),
    [](const testing::TestParamInfo<SamplerCase>& p) { return std::string(p.param.name); });

// Setting the lower right corner equal to the upper left one leaves a single texel, and the clamp
// bit 2 keeps each coordinate on it. The tile is still captured, so the call keeps its tile count.
TEST_F(TileCapture, TextureOffRepeatsTheUpperLeftCornerAndClamps) {
    TileDescriptor& t = rdp().tiles[0];
    t.uls = 16;
    t.ult = 20;
    t.lrs = 60;
    t.lrt = 80;
    rsp().textureOn = 0;
    capture();
    EXPECT_EQ(gpuTile(0).lrs, 16.0f);
    EXPECT_EQ(gpuTile(0).lrt, 20.0f);
    EXPECT_EQ(gpuTile(0).cms & 2, 2);
    EXPECT_EQ(gpuTile(0).cmt & 2, 2);
}

// A line word is 8 bytes, and the RDP splits RGBA32 texels between two halves of TMEM, so each
// word holds 2 bytes of four texels: 16 x 4 = 64. The usual rule line << (4 - siz) would give only
// 32. The 4-bit tile follows that rule with 2 << 4 = 32.
TEST_F(TileCapture, RGBA32LinesHoldFourTexelsPerWord) {
    rdp().tiles[0] = tile(0, 3, 16);
    capture();
    EXPECT_EQ(callTile(0).lineWidth, 64u);
    rdp().tiles[0] = tile(4, 0, 2);
    capture();
    EXPECT_EQ(callTile(0).lineWidth, 32u);
}

TEST_F(TileCapture, ATileCopyOfAFramebufferIsSampledWithCopyWithGpu) {
    TileRegionMatch match;
    match.tileCopyId = 42;
    match.width = 64;
    match.height = 32;
    match.siz = 2;
    match.fmt = 0;
    match.overlapsDrawn = 1;
    // A region of TMEM word 0 loaded from a 64 x 32 rectangle, 32 texels a
    // line, of a 16-bit RGBA framebuffer: found only for (0, 32, 2, 0).
    std::vector<TMEMRegion*> added;
    // The new region comes back through the added list, and the test completes it through that
    // pointer. The assertion on its size has to come first, since an empty list would make
    // added[0] invalid.
    state->framebufferManager->recordRegions(colorA, 0, 64, 511, false, true, &added);
    ASSERT_EQ(added.size(), 1u);
    added[0]->tileCopyId = 42;
    added[0]->tile.address = colorA;
    added[0]->tile.siz = 2;
    added[0]->tile.right = 64;
    added[0]->tile.bottom = 32;
    added[0]->tile.lineWidth = 32;
    capture();
    const DrawCallTile& d = callTile(0);
    // The two flags say different things: loadedFromFramebuffer tells where the TMEM contents came
    // from, fromFramebuffer whether the copy is sampled. With the copy, texture holds the copy's
    // ID 42 instead of a hash, which is why readers have to look at the flag before using that
    // field.
    EXPECT_EQ(d.loadedFromFramebuffer, 1);
    EXPECT_EQ(d.fromFramebuffer, 1);
    EXPECT_EQ(d.texture, 42u);
    EXPECT_EQ(d.copyWidth, 64);
    EXPECT_EQ(d.copyHeight, 32);
    EXPECT_EQ(d.copySiz, 2);
    EXPECT_EQ(d.reinterpretation, 0);
    EXPECT_EQ(gpuTile(0).nativeSampler, 0u);
    // A palette asks for a reinterpretation.
    rdp().otherModeH = oneCycle | 0x8000;
    capture();
    EXPECT_EQ(callTile(0).reinterpretation, 1);

    // Without Copy with GPU the RDP's own texture is sampled.
    EmulatorConfiguration noCopy;
    noCopy.copyWithGPU = false;
    StateExternal external;
    external.emulatorConfig = &noCopy;
    state->setup(external);
    // The region is still recorded, so loadedFromFramebuffer stays set. Only the choice of source
    // changes, and texture goes back to the replacement hash of tile 0.
    capture();
    EXPECT_EQ(callTile(0).loadedFromFramebuffer, 1);
    EXPECT_EQ(callTile(0).fromFramebuffer, 0);
    EXPECT_EQ(callTile(0).texture, 0x1000u);
}

struct ShiftCase {
    std::uint32_t shift;
    float scale;
};
class TileShiftScale : public testing::TestWithParam<ShiftCase> {};

// Shifts up to 10 scale by 1 / 2^n and larger ones by 2^(16 - n), so 10 gives 1/1024 and 11 jumps
// to 32. These are powers of two and exact in a float, so plain equality works.
TEST_P(TileShiftScale, HalvesUpToTenThenMagnifies) { EXPECT_EQ(tileShiftScale(GetParam().shift), GetParam().scale); }

INSTANTIATE_TEST_SUITE_P(Table, TileShiftScale,
                         testing::Values(ShiftCase{0, 1.0f}, ShiftCase{1, 0.5f}, ShiftCase{2, 0.25f},
                                         ShiftCase{3, 0.125f}, ShiftCase{4, 0.0625f}, ShiftCase{5, 0.03125f},
                                         ShiftCase{6, 0.015625f}, ShiftCase{7, 0.0078125f},
                                         ShiftCase{8, 0.00390625f}, ShiftCase{9, 0.001953125f},
                                         ShiftCase{10, 0.0009765625f}, ShiftCase{11, 32.0f}, ShiftCase{12, 16.0f},
                                         ShiftCase{13, 8.0f}, ShiftCase{14, 4.0f}, ShiftCase{15, 2.0f}));

// The range starts where the last closed call ended and is extended by each capture until the next
// flush: (0, 3), then (0, 4). After the flush the index moves on to 4 and the count restarts, so
// the fifth load gives (4, 1). The triangle is needed because a flush without one would not close
// the range.
TEST_F(TileCapture, LoadOperationRangesCoverTheLoadsSinceThePreviousCall) {
    testbench::DisplayListScript script(*state);
    for (int i = 0; i < 3; i++) script.loadTile(0, 0, 0, 124, 124);
    capture();
    EXPECT_EQ(state->drawCall.loadOperationIndex, 0u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 3u);
    // A second capture before the call closes widens the range.
    script.loadTile(1, 0, 0, 60, 60);
    capture();
    EXPECT_EQ(state->drawCall.loadOperationIndex, 0u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 4u);
    state->drawCall.triangleCount = 1;
    state->flush();
    EXPECT_EQ(state->drawCall.loadOperationCount, 0u);
    script.loadTile(2, 0, 0, 60, 60);
    capture();
    EXPECT_EQ(state->drawCall.loadOperationIndex, 4u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 1u);
}

// --- Draw calls ---------------------------------------------------------------

TEST_F(FrameState, AFlushWithNoTrianglesLeavesThePairUnchanged) {
    FramebufferPair& pair = openPair();
    // An empty flush must not use up a call index or add an empty record, because flushes also
    // happen where nothing has been drawn.
    state->flush();
    EXPECT_EQ(pair.callCount, 0u);
    EXPECT_EQ(pair.projections[0].drawCallCount, 0u);
    EXPECT_EQ(workload().drawCallCounter, 0u);
}

TEST_F(FrameState, AFlushClosesTheCallIntoTheLastProjectionAndResetsTheRanges) {
    FramebufferPair& pair = openPair();
    rsp().cullBothMask = 0x3000;
    rsp().shadingSmoothFlag = 0x200000;
    rsp().noN = true;
    state->drawCall.rectDsdx = 1024;
    state->drawCall.loadOperationCount = 2;
    state->drawCall.minWorldMatrix = 1;
    state->drawCall.maxWorldMatrix = 4;
    // The closing call records the dirty mask as it stands at the flush, so its changedAttributes
    // are the changes that follow it, not those it was drawn with.
    state->dirtyMask = 0x1A0;
    addCall(twoCycle, zCompare, 7);
    ASSERT_EQ(pair.projections[0].drawCallCount, 1u);
    const DrawCall& call = pair.projections[0].drawCalls[0];
    EXPECT_EQ(call.triangleCount, 7u);
    EXPECT_EQ(call.callIndex, 0u);
    EXPECT_EQ(call.changedAttributes, 0x1A0u);
    // The culling mask, smooth-shading flag and noN are read from the RSP at the flush and need no
    // dirty category of their own.
    EXPECT_EQ(call.cullBothMask, 0x3000u);
    EXPECT_EQ(call.shadingSmoothMask, 0x200000u);
    EXPECT_EQ(call.noN, 1);
    EXPECT_EQ(call.minWorldMatrix, 1);
    EXPECT_EQ(call.maxWorldMatrix, 4);
    EXPECT_EQ(call.rectDsdx, 1024);
    EXPECT_EQ(pair.callCount, 1u);
    // The depth flags accumulate over the pair: the first call compares depth and sets depthRead,
    // the second one updates it and sets depthWrite, and neither clears what the other has set.
    // The cycle type is the index into the counters, 1 for two-cycle.
    EXPECT_EQ(pair.depthRead, 1);
    EXPECT_EQ(pair.depthWrite, 0);
    EXPECT_EQ(pair.fillRectOnly, 0);
    EXPECT_EQ(pair.cycleTypeCounts[1], 1u);
    EXPECT_EQ(state->drawCall.triangleCount, 0u);
    EXPECT_EQ(state->drawCall.rectDsdx, 0);
    EXPECT_EQ(state->drawCall.loadOperationCount, 0u);
    EXPECT_EQ(state->drawCall.minWorldMatrix, 0xFFFF);
    EXPECT_EQ(state->drawCall.maxWorldMatrix, 0);
    addCall(oneCycle, zUpdate);
    // The call index comes from a counter in the workload, so it keeps rising from one call to the
    // next and also across pairs.
    EXPECT_EQ(pair.projections[0].drawCalls[1].callIndex, 1u);
    EXPECT_EQ(pair.depthWrite, 1);
    EXPECT_EQ(workload().drawCallCounter, 2u);
}

// The flag holds as long as each call uses fill mode, and one copy-mode call ends it for the whole
// pair. The depth-clear detection depends on it.
TEST_F(FrameState, FillRectanglesKeepAPairFillOnly) {
    workload().addFramebufferPair(colorA, 0, 2, 320, depthZ);
    FramebufferPair& pair = workload().currentFramebufferPair();
    pair.addProjection(0, Projection::Rectangle);
    addCall(fillCycle, 0);
    addCall(fillCycle, 0);
    EXPECT_EQ(pair.fillRectOnly, 1);
    EXPECT_EQ(pair.cycleTypeCounts[3], 2u);
    addCall(copyCycle, 0);
    EXPECT_EQ(pair.fillRectOnly, 0);
}

TEST_F(FrameState, LightsOfTheRspGoToTheLastProjectionsAccumulator) {
    FramebufferPair& pair = openPair();
    rsp().lightCount = 1;
    // Light 0: colour (255, 102, 51), direction (-127, 0, 127); byte n at n ^ 3.
    const std::uint8_t bytes[16] = {255, 102, 51, 0, 255, 102, 51, 0, 0x81, 0, 127, 0};
    // Guest memory keeps each 32-bit word in host order, so guest byte n sits at n ^ 3: byte 0 is
    // at 3 and byte 3 at 0. The last four bytes of the array are not listed and are therefore
    // zero.
    for (int n = 0; n < 16; n++) rsp().lights[0][n ^ 3] = bytes[n];
    state->markDirty(DrawAttribute::Lights);
    state->updateDrawCallState();
    ASSERT_EQ(state->lightsPresent, 1);
    // The lights are added when the call is closed, so the capture that sets lightsPresent has to
    // come first. One light gives one group with a positive weight.
    addCall(oneCycle, 0);
    ASSERT_EQ(pair.projections[0].lightAccumulator.groups.size(), 1u);
    EXPECT_GT(pair.projections[0].lightAccumulator.groups[0].weight, 0.0f);
    // Without lights nothing more is added.
    rsp().lightCount = 0;
    state->markDirty(DrawAttribute::Lights);
    state->updateDrawCallState();
    EXPECT_EQ(state->lightsPresent, 0);
}

// Mode 1 turns the test on after its own call, so those two triangles do not count. The next call
// adds 4 x 3 = 12 indices. Mode 2 turns it off before counting, and later calls add nothing, so
// the total stays at 12.
TEST_F(FrameState, TheVertexZTestCountsIndicesWhileActive) {
    openPair();
    state->drawCall.vertexTestZMode = 1;
    addCall(oneCycle, 0, 2);
    EXPECT_EQ(state->vertexTestZActive, 1);
    EXPECT_EQ(workload().vertexTestZIndexCount, 0u);
    state->drawCall.vertexTestZMode = 0;
    addCall(oneCycle, 0, 4);
    EXPECT_EQ(workload().vertexTestZIndexCount, 12u);
    state->drawCall.vertexTestZMode = 2;
    addCall(oneCycle, 0, 4);
    EXPECT_EQ(state->vertexTestZActive, 0);
    state->drawCall.vertexTestZMode = 0;
    addCall(oneCycle, 0, 4);
    EXPECT_EQ(workload().vertexTestZIndexCount, 12u);
}

// The owner is only compared by address. Beginning again with the same owner keeps the two pending
// triangles, so the pair still has one call. The group then spans calls 1 and 2, recorded as index
// 1 and count 2. A group is stored only if it closed at least one call, and the last begin closes
// the pending triangle as the fourth call.
TEST_F(FrameState, CallGroupsRecordTheirFirstCallAndAreKeptWhenTheyDrew) {
    FramebufferPair& pair = openPair();
    addCall(oneCycle, 0);
    int owner = 0, other = 0;
    state->beginCallGroup(&owner);
    state->drawCall.triangleCount = 2;
    state->beginCallGroup(&owner);  // the same owner changes nothing
    EXPECT_EQ(pair.callCount, 1u);
    state->flush();
    addCall(oneCycle, 0);
    state->endCallGroup();
    ASSERT_EQ(workload().callGroups.size(), 1u);
    const CallGroup& group = workload().callGroups[0];
    EXPECT_EQ(group.pairIndex, 0u);
    EXPECT_EQ(group.projectionIndex, 0u);
    EXPECT_EQ(group.callIndex, 1u);
    EXPECT_EQ(group.callCount, 2u);
    EXPECT_EQ(state->callGroup.owner, nullptr);
    // A group that drew nothing is dropped; a new owner flushes the pending call.
    state->beginCallGroup(&other);
    state->endCallGroup();
    EXPECT_EQ(workload().callGroups.size(), 1u);
    state->drawCall.triangleCount = 1;
    state->beginCallGroup(&owner);
    EXPECT_EQ(pair.callCount, 4u);
}

TEST(S2DCommands, EachCallGroupBecomesACommandWithItsFirstCallsFirstTileHash) {
    auto w = std::make_unique<Workload>();
    w->addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
    FramebufferPair& pair = w->currentFramebufferPair();
    pair.addProjection(0, Projection::Rectangle);
    // Call 0 samples a texture (tiles 0 and 1), call 1 a tile copy, call 2 nothing.
    w->drawCallTiles.assign(3, DrawCallTile{});
    w->drawCallTiles[0].texture = 0x1122334455667788ull;
    w->drawCallTiles[1].texture = 0x99;
    w->drawCallTiles[2].texture = 7;  // a tile copy's ID
    w->drawCallTiles[2].fromFramebuffer = 1;
    const std::uint32_t tiles[][2] = {{0, 2}, {2, 1}, {0, 0}};
    for (const auto& t : tiles) {
        DrawCall call;
        call.tileIndex = t[0];
        call.tileCount = t[1];
        pair.addDrawCall(call);
    }
    // The fields are pair, projection, call, count and owner. The last three groups point past the
    // single pair, its single projection or its three calls, and each still has to give a command,
    // with hash 0, so that commands and groups keep the same positions.
    w->callGroups = {{0, 0, 0, 2, nullptr}, {0, 0, 1, 1, nullptr}, {0, 0, 2, 1, nullptr}, {0, 0, 5, 3, nullptr},
                     {0, 1, 0, 1, nullptr}, {1, 0, 0, 1, nullptr}};
    w->collectS2DCommands();
    struct Expected {
        std::uint32_t pair, projection, call, count;
        std::uint64_t hash;
    };
    const Expected expected[] = {
        {0, 0, 0, 2, 0x1122334455667788ull},  // the first tile, not the second
        {0, 0, 1, 1, 0},                      // a tile copy has no TMEM hash
        {0, 0, 2, 1, 0},                      // no tiles
        {0, 0, 5, 3, 0},                      // calls the frame lacks
        {0, 1, 0, 1, 0},                      // a projection the pair lacks
        {1, 0, 0, 1, 0},                      // a pair the frame lacks
    };
    ASSERT_EQ(w->s2dCommands.size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); i++) {
        const S2DCommand& c = w->s2dCommands[i];
        EXPECT_EQ(c.pairIndex, expected[i].pair) << i;
        EXPECT_EQ(c.projectionIndex, expected[i].projection) << i;
        EXPECT_EQ(c.callIndex, expected[i].call) << i;
        EXPECT_EQ(c.callCount, expected[i].count) << i;
        EXPECT_EQ(c.textureHash, expected[i].hash) << i;
    }
    // Built again, not appended to; a reset empties them.
    w->collectS2DCommands();
    EXPECT_EQ(w->s2dCommands.size(), 6u);
    w->reset(1);
    EXPECT_TRUE(w->s2dCommands.empty());
}

// --- Framebuffer pairs --------------------------------------------------------

TEST_F(FrameState, OpeningAPairAfterAnEmptyOneReusesIt) {
    // The return value tells whether a pair was added. The second call finds the current pair
    // without calls or operations, overwrites its images and returns false, so an image change
    // without drawing leaves no empty pair behind. The index is 0 even before the first pair
    // exists.
    Workload& w = workload();
    EXPECT_EQ(w.currentFramebufferPairIndex(), 0);
    EXPECT_TRUE(w.addFramebufferPair(colorA, 0, 2, 320, depthZ));
    EXPECT_FALSE(w.addFramebufferPair(colorB, 0, 3, 640, depthZ));
    EXPECT_EQ(w.pairCount, 1u);
    EXPECT_EQ(w.framebufferPairs[0].colorAddress, colorB);
    EXPECT_EQ(w.framebufferPairs[0].colorSiz, 3);
    EXPECT_EQ(w.framebufferPairs[0].colorWidth, 640);
    // An operation makes a pair non-empty.
    w.framebufferPairs[0].startOperations.push_back({1, colorA, 1});
    EXPECT_TRUE(w.addFramebufferPair(colorA, 0, 2, 320, depthZ));
    EXPECT_EQ(w.pairCount, 2u);
    EXPECT_EQ(w.currentFramebufferPairIndex(), 1);
}

// Both the transform and the type have to match for a draw to continue in the last projection. A
// reset only sets the count back to zero, so the vector still has two records; code has to go by
// projectionCount and not by the size of the vector.
TEST_F(FrameState, ProjectionsAreAddedAndMatchedByTransformAndType) {
    FramebufferPair& pair = openPair();
    EXPECT_TRUE(pair.lastProjectionMatches(0, Projection::Perspective));
    EXPECT_FALSE(pair.lastProjectionMatches(1, Projection::Perspective));
    EXPECT_EQ(pair.addProjection(3, Projection::Rectangle), 1u);
    EXPECT_TRUE(pair.lastProjectionMatches(3, Projection::Rectangle));
    EXPECT_EQ(pair.projectionCount, 2u);
    pair.reset();
    EXPECT_FALSE(pair.lastProjectionMatches(3, Projection::Rectangle));
    EXPECT_EQ(pair.projections.size(), 2u);  // records kept for reuse
}

TEST_F(FrameState, APairWithNoDrawnColourAreaClosesWithoutTheFramebufferManager) {
    openPair();
    addCall(oneCycle, 0);
    // The pending discards and operations belong to whichever pair is closed next. Closing moves
    // them into that pair and empties the State's list of operations, so they are not applied a
    // second time.
    state->pendingDiscardAddresses.push_back(colorB);
    state->pendingFramebufferOperations.push_back({1, colorB, 3});
    state->displayListAddress = 0x80123450;
    state->displayListCounter = 9;
    // The call was drawn, but drawColorRect is null, so there is no memory range to register. The
    // rest of the close still happens, including marking both images as changed, which makes the
    // next draw open a new pair.
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    const FramebufferPair& pair = workload().framebufferPairs[0];
    EXPECT_EQ(pair.flushReason, 3u);
    EXPECT_TRUE(state->framebufferManager->framebuffers.empty());
    EXPECT_EQ(pair.discardAddresses, std::vector<std::uint32_t>{colorB});
    ASSERT_EQ(pair.startOperations.size(), 1u);
    EXPECT_EQ(pair.startOperations[0].scratchTextureId, 3u);
    EXPECT_FALSE(state->hasPendingFramebufferOperations());
    EXPECT_EQ(pair.displayListAddress, 0x80123450u);
    EXPECT_EQ(pair.displayListCounter, 9u);
    EXPECT_TRUE(rdp().colorImageChanged);
    EXPECT_TRUE(rdp().depthImageChanged);
    EXPECT_EQ(workload().closedPairCount, 1u);
    // A closed pair is not closed again.
    state->closeFramebufferPair(FlushReason::DepthImageChanged);
    EXPECT_EQ(pair.flushReason, 3u);
    EXPECT_EQ(workload().closedPairCount, 1u);
}

TEST_F(FrameState, ClosingRegistersTheColourFootprint) {
    FramebufferManager& manager = *state->framebufferManager;
    // An older framebuffer inside A's range, and A with re-uploaded bytes.
    manager.get(colorA + 1000, 2, 32, 4);
    // The record has the same size and width as the coming pair and its change flags are cleared,
    // so nothing in the close counts as a change. That is why syncRequired is expected to be 0
    // below.
    Framebuffer& older = manager.get(colorA, 2, 320, 240);
    older.cpuChangedBytes = 200000;
    older.gpuBytes = 500;
    older.clearChangeFlags();
    const Framebuffer& unrelated = manager.get(colorB, 2, 320, 240);
    plantProbes(0x00125800);

    FramebufferPair& pair = openPair();
    pair.drawColorRect = FixedRect(0, 0, 1280, 960);  // 320 x 240
    pair.cycleTypeCounts[1] = 2;
    addCall(oneCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    const Framebuffer& a = *manager.find(colorA);
    EXPECT_EQ(a.siz, 2);
    EXPECT_EQ(a.width, 320u);
    EXPECT_EQ(a.height, 240u);
    EXPECT_EQ(a.addressEnd, 0x00125800u);
    EXPECT_TRUE(markedUpTo(0x00125800));
    // The footprint is 320 pixels x 2 bytes x 240 lines = 153600, or 0x25800, which also gives the
    // end address 0x00125800. The same amount is taken off the re-uploaded bytes, since the
    // drawing has replaced them: 200000 - 153600 = 46400.
    EXPECT_EQ(a.gpuBytes, 153600u);
    EXPECT_EQ(a.cpuChangedBytes, 200000 - 153600);
    EXPECT_EQ(a.writeId, 1u);  // the first stamp
    EXPECT_EQ(a.fmt, 0);
    EXPECT_EQ(a.counters[0], 1u);  // the call added
    // The pair's counters are added to the framebuffer by cycle type: the planted 2 for two-cycle
    // and 1 from the one-cycle call.
    EXPECT_EQ(a.counters[1], 2u);
    EXPECT_EQ(pair.colorFramebufferFlag, 0);
    EXPECT_EQ(pair.syncRequired, 0);
    EXPECT_EQ(manager.find(colorA + 1000)->overlapped, 1);
    EXPECT_EQ(unrelated.overlapped, 0);
    EXPECT_EQ(a.overlapped, 0);
}

TEST_F(FrameState, AFootprintIsNeverLoweredAndTheReuploadCountNotBelowZero) {
    FramebufferManager& manager = *state->framebufferManager;
    Framebuffer& a = manager.get(colorA, 2, 320, 240);
    a.gpuBytes = 1000000;
    a.cpuChangedBytes = 100;
    FramebufferPair& pair = openPair();
    // The pair covers 320 x 2 x 10 = 6400 bytes, less than the 1000000 on record and more than the
    // 100 re-uploaded ones. The first is a maximum and stays, the second is held at zero instead
    // of turning negative.
    pair.drawColorRect = FixedRect(0, 0, 1280, 40);  // 10 lines
    addCall(oneCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    EXPECT_EQ(a.gpuBytes, 1000000u);
    EXPECT_EQ(a.cpuChangedBytes, 0);
    EXPECT_EQ(a.height, 240u);  // the manager keeps the taller height
}

TEST_F(FrameState, AChangedOrOverwrittenFramebufferRequiresASync) {
    FramebufferManager& manager = *state->framebufferManager;
    // B first, then a pair on A whose footprint covers B's start.
    FramebufferPair& first = openPair(colorB);
    first.drawColorRect = FixedRect(0, 0, 1280, 960);
    addCall(oneCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    EXPECT_EQ(first.colorFramebufferFlag, 1);  // a new record: its width changed from 0
    EXPECT_EQ(first.syncRequired, 1);
    // This image starts 1000 bytes before B and covers 153600 bytes, so it runs over B's start and
    // marks B as overlapped. When B is drawn again its size is unchanged, and the mark alone makes
    // the sync necessary. That close clears the mark, so the fourth pair needs none.
    FramebufferPair& second = openPair(colorB - 1000);
    second.drawColorRect = FixedRect(0, 0, 1280, 960);
    addCall(oneCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    EXPECT_EQ(manager.find(colorB)->overlapped, 1);
    FramebufferPair& third = openPair(colorB);
    third.drawColorRect = FixedRect(0, 0, 1280, 960);
    addCall(oneCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    EXPECT_EQ(third.colorFramebufferFlag, 1);  // overwritten meanwhile
    EXPECT_EQ(third.syncRequired, 1);
    EXPECT_EQ(manager.find(colorB)->overlapped, 0);  // the marks are cleared
    FramebufferPair& fourth = openPair(colorB);
    fourth.drawColorRect = FixedRect(0, 0, 1280, 960);
    addCall(oneCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    EXPECT_EQ(fourth.colorFramebufferFlag, 0);
    EXPECT_EQ(fourth.syncRequired, 0);
}

TEST_F(FrameState, AColourAreaOnTheFirstLineRegistersOnlyUpToItsRightEdge) {
    plantProbes(0x00100050);
    FramebufferPair& pair = openPair();
    // The right edge 160 is 40 pixels, so 40 x 2 = 80 bytes are registered and the range ends at
    // 0x50. Using the whole line of 640 bytes would mark neighbours the drawing did not touch.
    pair.drawColorRect = FixedRect(0, 0, 160, 4);  // 40 pixels of line 0
    addCall(oneCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    const Framebuffer& a = *state->framebufferManager->find(colorA);
    EXPECT_EQ(a.width, 320u);
    EXPECT_EQ(a.height, 1u);
    EXPECT_EQ(a.gpuBytes, 80u);
    EXPECT_TRUE(markedUpTo(0x00100050));
}

TEST_F(FrameState, APairThatReadsDepthButNeverWritesItRegistersNoDepthFootprint) {
    FramebufferPair& pair = openPair();
    pair.drawColorRect = FixedRect(0, 0, 1280, 960);
    pair.drawDepthRect = FixedRect(0, 0, 1280, 960);
    // Only zCompare is set, so depthWrite stays 0. The depth framebuffer still gets a record with
    // the colour image's width and height and is marked as used for depth, but its gpuBytes stay
    // zero because its memory holds nothing new.
    addCall(oneCycle, zCompare);
    plantProbes(0x00125800);
    // This probe lies well inside the depth image, so it would be marked if the close had treated
    // the depth area as written.
    plantProbes(depthZ + 100);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    const Framebuffer& z = *state->framebufferManager->find(depthZ);
    EXPECT_EQ(z.siz, 2);
    EXPECT_EQ(z.width, 320u);
    EXPECT_EQ(z.height, 240u);
    EXPECT_EQ(pair.depthFramebufferFlag, 1);
    EXPECT_EQ(z.gpuBytes, 0u);
    EXPECT_EQ(z.usedAsDepth, 1);
    // Only the colour footprint marked its overlaps.
    EXPECT_TRUE(markedUpTo(0x00125800));
    EXPECT_EQ(state->framebufferManager->find(depthZ + 99)->overlapped, 0);
}

TEST_F(FrameState, ADepthWritingPairRegistersTheDepthFootprintWithTheSameStamp) {
    FramebufferPair& pair = openPair();
    pair.drawColorRect = FixedRect(0, 0, 1280, 960);
    // The depth rectangle covers only 160 x 120 pixels, yet the registered footprint has the
    // colour width and all 240 lines. Taking its own 120 lines would give 76800 bytes. Both
    // footprints come from one close and so share one write stamp.
    pair.drawDepthRect = FixedRect(0, 0, 640, 480);
    addCall(oneCycle, zCompare | zUpdate);
    plantProbes(0x00325800);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    const Framebuffer& a = *state->framebufferManager->find(colorA);
    const Framebuffer& z = *state->framebufferManager->find(depthZ);
    EXPECT_EQ(z.gpuBytes, 153600u);  // colorWidth x 2 bytes x 240 lines
    EXPECT_EQ(z.fmt, 5);
    EXPECT_EQ(z.writeId, a.writeId);
    EXPECT_EQ(z.counters[0], 0u);  // counters go to the colour framebuffer only
    EXPECT_TRUE(markedUpTo(0x00325800));
}

// The clear is recognised only when the second pair closes, because only then is it known that its
// depth address equals the colour address of the pair before it. The first pair also has to be
// fill-only. The last pair has no successor and keeps 0.
TEST_F(FrameState, AFillRectanglePairOnTheNextDepthImageClearsIt) {
    // Pair 0 fills the 16-bit image Z with rectangles; pair 1 uses Z as depth.
    workload().addFramebufferPair(depthZ, 0, 2, 320, 0);
    FramebufferPair& clear = workload().currentFramebufferPair();
    clear.addProjection(0, Projection::Rectangle);
    clear.drawColorRect = FixedRect(0, 0, 1280, 960);
    addCall(fillCycle, 0);
    state->closeFramebufferPair(FlushReason::ColorImageChanged);
    FramebufferPair& draw = openPair(colorA, 2, depthZ);
    draw.drawColorRect = FixedRect(0, 0, 1280, 960);
    draw.drawDepthRect = FixedRect(0, 0, 1280, 960);
    addCall(oneCycle, zCompare | zUpdate);
    state->closeFramebufferPair(FlushReason::ProcessedAllDisplayLists);
    EXPECT_EQ(workload().framebufferPairs[0].clearsNextDepth, 1);
    EXPECT_EQ(workload().framebufferPairs[1].clearsNextDepth, 0);
}

TEST_F(FrameState, FlushReasonsHaveTheInspectorsTexts) {
    EXPECT_STREQ(flushReasonText(0), "No valid reason provided.");
    EXPECT_STREQ(flushReasonText(1), "The next framebuffer pair samples from this color image.");
    EXPECT_STREQ(flushReasonText(2), "The next framebuffer pair samples from this depth image.");
    EXPECT_STREQ(flushReasonText(3), "The color image was changed.");
    EXPECT_STREQ(flushReasonText(4), "The depth image was changed.");
    EXPECT_STREQ(flushReasonText(5), "All display lists were processed.");
}

struct PresentableCase {
    const char* name;
    std::uint32_t type, otherModeH, otherModeL;
    bool presentable;
};
class Presentable : public FrameState, public testing::WithParamInterface<PresentableCase> {};

// A lone rectangle that blends with what is already in the image depends on earlier contents, so
// that pair is not worth showing by itself. The same call is then added again, and two calls make
// the pair presentable even in the rows where one did not.
TEST_P(Presentable, ALoneRectangleBlendingWithTheImageIsNot) {
    const PresentableCase& p = GetParam();
    workload().addFramebufferPair(colorA, 0, 2, 320, depthZ);
    FramebufferPair& pair = workload().currentFramebufferPair();
    pair.addProjection(0, p.type);
    addCall(p.otherModeH, p.otherModeL);
    EXPECT_EQ(pair.isPresentable(), p.presentable);
    // Two calls are presentable whatever their blender.
    addCall(p.otherModeH, p.otherModeL);
    EXPECT_TRUE(pair.isPresentable());
}

// The blender selectors of the two cycles are interleaved in the word: A, M and B sit at bits 26,
// 22 and 18 for the first cycle and at bits 24, 20 and 16 for the second. 0x0C840000 thus holds 3,
// 2 and 1 in the first set and zeros in the second.
constexpr std::uint32_t firstBlend = 0x0C840000;   // cycle 0: A 3, M 2, B 1
constexpr std::uint32_t secondBlend = 0x03210000;  // cycle 1: A 3, M 2, B 1

// The last cycle that runs counts only with forceBlend: the first set in one-cycle mode, the
// second in two-cycle mode. The first cycle of two counts without it. Fill and copy bypass the
// blender. OtherSelectors changes only B from 1 to 0, which shows that all three selectors have to
// match.
INSTANTIATE_TEST_SUITE_P(
    Table, Presentable,
    testing::Values(PresentableCase{"OneCycleForcedFirst", 3, oneCycle, forceBlend | firstBlend, false},
                    PresentableCase{"OneCycleForcedSecondOnly", 3, oneCycle, forceBlend | secondBlend, true},
                    PresentableCase{"OneCycleUnforced", 3, oneCycle, firstBlend, true},
                    PresentableCase{"TwoCycleUnforcedFirst", 3, twoCycle, firstBlend, false},
                    PresentableCase{"TwoCycleUnforcedSecond", 3, twoCycle, secondBlend, true},
                    PresentableCase{"TwoCycleForcedSecond", 3, twoCycle, forceBlend | secondBlend, false},
                    PresentableCase{"Fill", 3, fillCycle, forceBlend | firstBlend, true},
                    PresentableCase{"Copy", 3, copyCycle, forceBlend | firstBlend, true},
                    PresentableCase{"NotARectangle", 1, oneCycle, forceBlend | firstBlend, true},
                    PresentableCase{"OtherSelectors", 3, oneCycle, forceBlend | 0x0C800000, true}),
    [](const testing::TestParamInfo<PresentableCase>& p) { return std::string(p.param.name); });

TEST_F(FrameState, APairWithoutProjectionsIsPresentable) {
    // The check has to cope with an empty projection list here, since no call exists to look at.
    workload().addFramebufferPair(colorA, 0, 2, 320, depthZ);
    EXPECT_TRUE(workload().currentFramebufferPair().isPresentable());
}

// --- A scripted frame -----------------------------------------------------------

TEST_F(FrameState, AScriptedFrameYieldsTheExpectedWorkload) {
    testbench::DisplayListScript script(*state);
    rsp().textureOn = 1;
    rsp().textureLevels = 1;
    script.startDisplayList(0x80200000);
    script.setColorImage(0, 2, 320, colorA);
    script.setDepthImage(depthZ);
    script.setScissor(FixedRect(0, 0, 1280, 960));
    script.setOtherMode(twoCycle, zCompare | zUpdate);
    // Two cycles: TEXEL0 in cycle 0 and TEXEL0 (texture 1) in cycle 1.
    script.setCombine(combineOpcode | (1u << 20), d1Texel0);
    TileDescriptor t0 = tile(0, 2, 8);
    t0.masks = t0.maskt = 5;
    t0.lrs = t0.lrt = 124;
    TileDescriptor t1 = tile(4, 1, 4);
    t1.tmem = 256;
    t1.masks = t1.maskt = 4;
    t1.lrs = t1.lrt = 60;
    script.setTile(0, t0);
    script.loadTile(0, 0, 0, 124, 124);
    script.setTile(1, t1);
    script.loadTile(1, 0, 0, 60, 60);
    script.setTexture(1, 0, 1);
    // No state changes between the two batches, so they join into one call with 4 + 2 = 6
    // triangles. The drawn area is the union of both rectangles, (40, 40) to (800, 800).
    script.triangles(4, 1, Projection::Perspective, FixedRect(40, 40, 400, 400));
    script.triangles(2, 1, Projection::Perspective, FixedRect(400, 400, 800, 800));
    // The colour image changes: the next draw closes pair 0 with reason 3.
    script.setColorImage(0, 2, 320, colorB);
    script.setOtherMode(fillCycle, 0);
    script.setFillColor(0x00010001);
    script.rectangle(FixedRect(0, 0, 1280, 960));
    // The second pair is still open after the last rectangle. Finishing closes it with reason 5,
    // so both pairs count as closed.
    script.finish();

    const Workload& w = workload();
    ASSERT_EQ(w.pairCount, 2u);
    EXPECT_EQ(w.closedPairCount, 2u);
    const FramebufferPair& first = w.framebufferPairs[0];
    const FramebufferPair& second = w.framebufferPairs[1];
    EXPECT_EQ(first.colorAddress, colorA);
    EXPECT_EQ(first.depthAddress, depthZ);
    EXPECT_EQ(first.flushReason, 3u);
    EXPECT_EQ(second.colorAddress, colorB);
    EXPECT_EQ(second.flushReason, 5u);
    EXPECT_EQ(first.displayListAddress, 0x80200000u);
    EXPECT_EQ(first.displayListCounter, 1u);

    ASSERT_EQ(first.projectionCount, 1u);
    EXPECT_EQ(first.projections[0].type, Projection::Perspective);
    EXPECT_EQ(first.projections[0].transformIndex, 1u);
    ASSERT_EQ(first.projections[0].drawCallCount, 1u);  // nothing changed between the two batches
    const DrawCall& textured = first.projections[0].drawCalls[0];
    EXPECT_EQ(textured.triangleCount, 6u);
    EXPECT_EQ(textured.callIndex, 0u);
    // A call carries the categories marked when it was closed: here the
    // other mode and fill colour set before the rectangle.
    EXPECT_EQ(textured.changedAttributes, (1u << DrawAttribute::OtherMode) | (1u << DrawAttribute::FillColor));
    EXPECT_EQ(textured.tileIndex, 0u);
    EXPECT_EQ(textured.tileCount, 2u);
    EXPECT_EQ(textured.loadOperationIndex, 0u);
    EXPECT_EQ(textured.loadOperationCount, 2u);
    EXPECT_EQ(state->drawCall.loadOperationCount, 0u);  // reset once the call closed
    EXPECT_EQ(first.callCount, 1u);
    EXPECT_EQ(first.depthRead, 1);
    EXPECT_EQ(first.depthWrite, 1);
    EXPECT_EQ(first.drawColorRect, FixedRect(40, 40, 800, 800));
    EXPECT_EQ(first.drawDepthRect, FixedRect(40, 40, 800, 800));
    // This rectangle equals the whole scissor, unlike drawColorRect, which holds only the union of
    // what the triangles covered.
    EXPECT_EQ(first.drawnRect, FixedRect(0, 0, 1280, 960));

    ASSERT_EQ(second.projectionCount, 1u);
    EXPECT_EQ(second.projections[0].type, Projection::Rectangle);
    ASSERT_EQ(second.projections[0].drawCallCount, 1u);
    const DrawCall& fill = second.projections[0].drawCalls[0];
    EXPECT_EQ(fill.callIndex, 1u);
    // The rectangle's own changes were captured before it was drawn and nothing was set
    // afterwards, so the mask was empty when the call closed.
    EXPECT_EQ(fill.changedAttributes, 0u);
    EXPECT_EQ(fill.fillColor, 0x00010001u);
    EXPECT_EQ(fill.rect, FixedRect(0, 0, 1280, 960));
    EXPECT_EQ(fill.tileCount, 0u);
    EXPECT_EQ(second.fillRectOnly, 1);

    ASSERT_EQ(w.rdpTiles.size(), 2u);
    ASSERT_EQ(w.drawCallTiles.size(), 2u);
    EXPECT_EQ(w.drawCallTiles[0].lineWidth, 32u);
    EXPECT_EQ(w.drawCallTiles[1].fmt, 4);
    EXPECT_EQ(w.drawCallTiles[1].sampleWidth, 16);
    EXPECT_EQ(w.rdpTiles[1].address, 2048);
    EXPECT_EQ(w.loadOperations.size(), 2u);

    // Both pairs registered their footprints; B's pair wrote no depth.
    const FramebufferManager& manager = *state->framebufferManager;
    // The three records are the two colour images and the shared depth image. The first pair
    // reaches down to 800 / 4 = 200 lines, the fill to 960 / 4 = 240. Each line counts with the
    // full width of 320 x 2 bytes, although the triangles begin at pixel 10.
    ASSERT_EQ(manager.framebuffers.size(), 3u);
    EXPECT_EQ(manager.framebuffers.at(colorA).gpuBytes, 320u * 2 * 200);
    EXPECT_EQ(manager.framebuffers.at(depthZ).gpuBytes, 320u * 2 * 200);
    EXPECT_EQ(manager.framebuffers.at(colorB).gpuBytes, 320u * 2 * 240);
    EXPECT_EQ(manager.framebuffers.at(colorB).counters[3], 1u);
}

// --- Workloads --------------------------------------------------------------------

TEST(WorkloadRecord, AResetLeavesTheNeutralEntryZeroInEveryPerTransformList) {
    auto workload = std::make_unique<Workload>();
    workload->positions.assign(30, 1.0f);
    workload->worldTransforms.push_back(translationMatrix(float4{1, 2, 3, 0}));
    workload->pairCount = 3;
    workload->closedPairCount = 2;
    // Each value is planted away from its reset value, so the checks below prove that the reset
    // has written it.
    workload->drawCallCounter = 9;
    workload->messages.push_back({1, "text", 0, 0, 0});
    workload->renderScale = 2.0f;
    workload->reset(17);
    EXPECT_EQ(workload->id, 17u);
    EXPECT_TRUE(workload->positions.empty());
    EXPECT_EQ(workload->pairCount, 0u);
    EXPECT_EQ(workload->closedPairCount, 0u);
    EXPECT_EQ(workload->drawCallCounter, 0u);
    EXPECT_TRUE(workload->messages.empty());
    // The message list gives back its memory as well, where clearing alone would keep the
    // capacity.
    EXPECT_EQ(workload->messages.capacity(), 0u);
    EXPECT_EQ(workload->renderScale, 1.0f);
    // One pair record remains although the count is zero, so the current pair at index 0 can be
    // read before the first one is added.
    EXPECT_GE(workload->framebufferPairs.size(), 1u);
    for (const auto* list : {&workload->viewTransforms, &workload->projTransforms, &workload->viewProjTransforms,
                             &workload->worldTransforms}) {
        ASSERT_EQ(list->size(), 1u);
        EXPECT_TRUE(isIdentity((*list)[0]));
    }
    ASSERT_EQ(workload->viewportClipRatios.size(), 1u);
    EXPECT_EQ(workload->viewportClipRatios[0], (std::array<std::int16_t, 4>{1, 1, -1, -1}));
    ASSERT_EQ(workload->viewports.size(), 1u);
    EXPECT_EQ(workload->viewports[0].scale[0], 1.0f);
    EXPECT_EQ(workload->viewports[0].scale[2], 1.0f);
    EXPECT_EQ(workload->viewports[0].translate[1], 0.0f);
    ASSERT_EQ(workload->matrixGroups.size(), 1u);
    const MatrixGroup& group = workload->matrixGroups[0];
    EXPECT_EQ(group.id, 0xFFFFFFFFu);
    EXPECT_EQ(group.decompose, 1);
    EXPECT_EQ(group.position, 2);
    EXPECT_EQ(group.rotation, 2);
    EXPECT_EQ(group.scale, 2);
    EXPECT_EQ(group.skew, 2);
    EXPECT_EQ(group.perspective, 2);
    EXPECT_EQ(group.vertex, 0);
    EXPECT_EQ(group.texcoord, 0);
    EXPECT_EQ(group.tile, 2);
    EXPECT_EQ(group.lookAt, 2);
    EXPECT_EQ(group.order, 1);
    EXPECT_EQ(group.aspect, 0);
    EXPECT_EQ(group.edit, 0);
    for (const auto* list : {&workload->worldGroupIndices, &workload->viewProjGroupIndices,
                             &workload->worldSegmentedAddresses, &workload->worldPhysicalAddresses,
                             &workload->worldVertexStarts})
        EXPECT_EQ(*list, std::vector<std::uint32_t>{0});
    EXPECT_EQ(workload->viewportOrigins, std::vector<std::uint16_t>{0});
    for (const UploadRange& range : workload->uploadRanges) {
        EXPECT_EQ(range.begin, 0u);
        EXPECT_EQ(range.end, 0u);
    }
}

// A range covers the elements not yet uploaded, from begin to end. After 9 floats it is 0 to 9;
// marking moves begin to 9, and growing to 12 leaves 9 to 12, so only three floats are sent.
// Clearing the ranges goes back to zero and would send the lists again from their start.
TEST(WorkloadRecord, UploadRangesFollowTheListsAndMarkUploadedCatchesUp) {
    auto workload = std::make_unique<Workload>();
    workload->positions.assign(9, 0.0f);
    workload->rawColors.assign(8, 0.0f);
    workload->updateUploadRanges();
    EXPECT_EQ(workload->uploadRanges[0].end, 9u);
    EXPECT_EQ(workload->uploadRanges[28].end, 8u);
    EXPECT_EQ(workload->uploadRanges[18].end, 1u);  // the neutral viewport
    workload->markUploaded();
    EXPECT_EQ(workload->uploadRanges[0].begin, 9u);
    workload->positions.assign(12, 0.0f);
    workload->updateUploadRanges();
    EXPECT_EQ(workload->uploadRanges[0].begin, 9u);
    EXPECT_EQ(workload->uploadRanges[0].end, 12u);
    workload->clearUploadRanges();
    EXPECT_EQ(workload->uploadRanges[0].end, 0u);
}

// --- The queues' producer side -------------------------------------------------

// The next advanceWriteCursor of `queue` waits until the consumer moves the
// barrier to `freed`.
template <typename Queue>
void expectAdvanceWaitsForTheBarrier(Queue& queue, std::uint32_t freed) {
    // The flag is atomic because both threads use it. While the barrier stands the producer must
    // not get through, so the flag is still false after 20 ms.
    std::atomic<bool> advanced{false};
    std::thread producer([&] {
        queue.advanceWriteCursor();
        advanced = true;
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(advanced);
    {
        std::lock_guard lock(queue.cursorMutex);
        // The cursor is changed under the queue's own mutex because the producer reads it at the
        // same time. Nothing is signalled here, so the join returns only because the producer
        // looks at the barrier again by itself.
        queue.barrierCursor = freed;
    }
    producer.join();
    EXPECT_TRUE(advanced);
}

// Of four slots, the write cursor may not enter the one at the barrier. It moves from 0 to 1 and
// 2, but 3 is the barrier, so the third advance waits until the barrier moves to 0. The last
// written slot is one behind, modulo four: 3 for cursor 0 and 1 for cursor 2. Repeating sets
// processCursor to that slot.
TEST(WorkloadQueueProducer, TheWriteCursorStopsBeforeTheBarrier) {
    auto queue = std::make_unique<WorkloadQueue>();
    EXPECT_EQ(queue->barrierCursor, 3u);
    EXPECT_EQ(queue->lastWrittenIndex(), 3u);
    queue->advanceWriteCursor();
    queue->advanceWriteCursor();
    EXPECT_EQ(queue->writeCursor, 2u);
    EXPECT_EQ(queue->lastWrittenIndex(), 1u);
    EXPECT_EQ(&queue->currentWorkload(), &queue->workloads[2]);
    // The third advance waits for the consumer to free slot 0.
    expectAdvanceWaitsForTheBarrier(*queue, 0);
    EXPECT_EQ(queue->writeCursor, 3u);
    queue->repeatLastWorkload();
    EXPECT_EQ(queue->processCursor, 2u);
    queue->reset();
    EXPECT_EQ(queue->writeCursor, 0u);
    EXPECT_EQ(queue->barrierCursor, 3u);
}

// The wait ends at the first ID that is at least the one asked for, so it does not matter if the
// consumer has already passed it. ID 100 is not processed here, so the last call returns only
// because running is false.
TEST(WorkloadQueueProducer, WaitingForAWorkloadIdReturnsOnceItWasProcessed) {
    auto queue = std::make_unique<WorkloadQueue>();
    queue->running = true;
    std::thread consumer([&] {
        for (std::uint64_t id = 1; id <= 5; id++) queue->setProcessedWorkloadId(id);
    });
    queue->waitForWorkloadId(5);
    EXPECT_GE(queue->processedWorkloadId, 5u);
    consumer.join();
    queue->waitForIdle();
    // Not running: no wait.
    queue->running = false;
    queue->waitForWorkloadId(100);
}

// The barrier starts at 0, the slot being written, so cursors 1, 2 and 3 are free and only the
// wrap back to 0 has to wait. Moving the barrier to 1 frees it. The last written slot is then (0 +
// 3) % 4 = 3, which is also where repeatLastPresent sets the present cursor.
TEST(PresentQueueProducer, AdvancesPastThreeEntriesBeforeWaitingForTheFirst) {
    auto queue = std::make_unique<PresentQueue>();
    EXPECT_EQ(queue->barrierCursor, 0u);
    queue->advanceWriteCursor();
    queue->advanceWriteCursor();
    queue->advanceWriteCursor();
    EXPECT_EQ(queue->writeCursor, 3u);
    expectAdvanceWaitsForTheBarrier(*queue, 1);
    EXPECT_EQ(queue->writeCursor, 0u);
    EXPECT_EQ(queue->lastWrittenIndex(), 3u);
    queue->repeatLastPresent();
    EXPECT_EQ(queue->presentCursor, 3u);
    queue->running = true;
    // The ID may be set before or after the wait begins, and both orders have to end it. The join
    // then makes the final read of presentId free of races.
    std::thread presenter([&] { queue->setPresentId(4); });
    queue->waitForPresentId(4);
    presenter.join();
    EXPECT_EQ(queue->presentId, 4u);
    queue->waitForIdle();
}

}  // namespace
