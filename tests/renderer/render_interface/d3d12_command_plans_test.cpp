// What the Direct3D 12 command lists, queues, swap chains, framebuffers and
// query pools decide before they call Direct3D 12.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "d3d12_command_plans.h"

namespace torvid {
namespace {

using S = RenderBarrierStages;
using A = RenderBufferAccess;
using F = RenderBufferFlags;

// The decisions are checked as plain data: Direct3D 12 structures are filled in and compared, and
// no device takes part. The barrier tests hand over fake resource addresses and pointers to local
// state variables. recordD3D12Barriers writes the new states through those pointers and reports to
// a recorder that logs the calls, so both the emitted order and the carried state can be checked.
// Tables cover buffer states, copy footprints and present parameters. For draw state, swap chain
// size, fence and semaphore values, the sequence of calls within a test matters, because each call
// builds on what the previous ones left behind.
struct BufferStateCase {
    const char* name;
    S stages;
    A access;
    F flags;
    D3D12_RESOURCE_STATES state;
};

class BufferBarrierState : public testing::TestWithParam<BufferStateCase> {};

TEST_P(BufferBarrierState, FollowsStagesAccessAndFlags) {
    const BufferStateCase& c = GetParam();
    EXPECT_EQ(d3d12BufferBarrierState(c.stages, c.access, c.flags), c.state);
}

// Without an operator for the enum, | yields an integer, so the cast brings the combined value
// back to the state type.
const D3D12_RESOURCE_STATES bothShaderResources = static_cast<D3D12_RESOURCE_STATES>(
    D3D12_RESOURCE_STATE_NON_PIXEL_SHADER_RESOURCE | D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE);

// The rows show which input wins. The acceleration structure flag decides even for a plain compute
// read, and the copy stage overrides the buffer flags, so an unordered access buffer written by a
// copy becomes COPY_DEST. Other writes use UNORDERED_ACCESS if the flag allows it and COMMON if
// not. Reads from graphics and compute together take both shader resource states even for a
// constant buffer. For graphics alone, CONSTANT wins over INDEX when both flags are set.
INSTANTIATE_TEST_SUITE_P(
    Rows, BufferBarrierState,
    testing::Values(
        BufferStateCase{"structure", S::COMPUTE, A::READ, F::ACCELERATION_STRUCTURE,
                        D3D12_RESOURCE_STATE_RAYTRACING_ACCELERATION_STRUCTURE},
        BufferStateCase{"copyWrite", S::COPY, A::WRITE, F::UNORDERED_ACCESS, D3D12_RESOURCE_STATE_COPY_DEST},
        BufferStateCase{"copyRead", S::COPY, A::READ, F::VERTEX, D3D12_RESOURCE_STATE_COPY_SOURCE},
        BufferStateCase{"uavWrite", S::COMPUTE, A::WRITE, F::UNORDERED_ACCESS, D3D12_RESOURCE_STATE_UNORDERED_ACCESS},
        BufferStateCase{"plainWrite", S::COMPUTE, A::WRITE, F::STORAGE, D3D12_RESOURCE_STATE_COMMON},
        BufferStateCase{"readBoth", S::GRAPHICS | S::COMPUTE, A::READ, F::CONSTANT, bothShaderResources},
        BufferStateCase{"vertexRead", S::GRAPHICS, A::READ, F::VERTEX,
                        D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        BufferStateCase{"constantRead", S::GRAPHICS, A::READ, F::CONSTANT | F::INDEX,
                        D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER},
        BufferStateCase{"indexRead", S::GRAPHICS, A::READ, F::INDEX, D3D12_RESOURCE_STATE_INDEX_BUFFER},
        BufferStateCase{"storageReadByPixels", S::GRAPHICS, A::READ, F::STORAGE,
                        D3D12_RESOURCE_STATE_PIXEL_SHADER_RESOURCE},
        BufferStateCase{"constantReadByComputeAlone", S::COMPUTE, A::READ, F::CONSTANT, D3D12_RESOURCE_STATE_COMMON}),
    [](const testing::TestParamInfo<BufferStateCase>& row) { return std::string(row.param.name); });

// Records what a barriers call asks of its list.
class RecordingBarriers : public D3D12BarrierRecorder {
public:
    // Logs the sample count as a number, so COUNT_4 appears as "positions 4".
    void applySamplePositions(const RenderMultisampling& multisampling) override {
        calls.push_back("positions " + std::to_string(bits(multisampling.sampleCount)));
    }
    void restoreSamplePositions() override { calls.push_back("defaults"); }
    // Adds one log entry per call, whatever the number of barriers, and copies the barriers
    // because the array belongs to the caller and may be reused after the call returns.
    void resourceBarriers(const D3D12_RESOURCE_BARRIER* barriers, std::uint32_t count) override {
        calls.push_back("barriers " + std::to_string(count));
        recorded.insert(recorded.end(), barriers, barriers + count);
    }

    // This log keeps the order between sample position changes and barrier calls. The recorded
    // list below joins the barriers of all calls, so an index into it does not tell which call a
    // barrier came from.
    std::vector<std::string> calls;
    std::vector<D3D12_RESOURCE_BARRIER> recorded;
};

// The number only serves as an identity to compare. Nothing may dereference the result, because no
// object lives at that address.
ID3D12Resource* fakeResource(std::uintptr_t id) {
    return reinterpret_cast<ID3D12Resource*>(id);
}

// Stands in for the tracking a texture carries between barriers. The records made by barrier point
// into this object, so it must stay alive and in place until they have been used. It starts in
// COMMON, and a test that needs another starting state must set it before recording.
struct TrackedTexture {
    D3D12_RESOURCE_STATES state = D3D12_RESOURCE_STATE_COMMON;
    RenderTextureLayout layout = RenderTextureLayout::UNKNOWN;
    RenderMultisampling multisampling;
    D3D12BarrierTexture barrier(std::uintptr_t id, RenderTextureFlags flags, RenderTextureLayout target) {
        D3D12BarrierTexture record;
        record.resource = fakeResource(id);
        record.flags = flags;
        record.multisampling = &multisampling;
        record.targetLayout = target;
        // State and layout go in as pointers so that recording can both read the old value and
        // store the new one.
        record.state = &state;
        record.layout = &layout;
        return record;
    }
};

TEST(D3D12Barriers, ABufferAlreadyInUnorderedAccessGetsAnUnorderedAccessBarrier) {
    D3D12_RESOURCE_STATES state = D3D12_RESOURCE_STATE_UNORDERED_ACCESS;
    // A compute write to an unordered access buffer asks for the state the buffer is already in. A
    // barrier is still needed, since the state alone does not order one unordered access write
    // after another.
    const D3D12BarrierBuffer buffer{fakeResource(0x10), F::UNORDERED_ACCESS, A::WRITE, &state};
    std::vector<D3D12_RESOURCE_BARRIER> batch;
    RecordingBarriers recorder;
    // The first argument tells whether the list belongs to a copy queue. Buffers and textures each
    // come as a pointer and a count, with null and 0 for none, and the batch vector is working
    // storage supplied by the caller.
    recordD3D12Barriers(false, S::COMPUTE, &buffer, 1, nullptr, 0, batch, recorder);
    ASSERT_EQ(recorder.recorded.size(), 1u);
    EXPECT_EQ(recorder.recorded[0].Type, D3D12_RESOURCE_BARRIER_TYPE_UAV);
    EXPECT_EQ(recorder.recorded[0].UAV.pResource, fakeResource(0x10));
    EXPECT_EQ(state, D3D12_RESOURCE_STATE_UNORDERED_ACCESS);
}

TEST(D3D12Barriers, AnEqualStateWithoutUnorderedAccessRecordsNothing) {
    D3D12_RESOURCE_STATES state = D3D12_RESOURCE_STATE_COMMON;
    // A compute read of a constant buffer maps to COMMON, the state it is already in. The recorder
    // must then see no call at all, not even one with a count of zero.
    const D3D12BarrierBuffer buffer{fakeResource(0x10), F::CONSTANT, A::READ, &state};
    std::vector<D3D12_RESOURCE_BARRIER> batch;
    RecordingBarriers recorder;
    recordD3D12Barriers(false, S::COMPUTE, &buffer, 1, nullptr, 0, batch, recorder);
    EXPECT_TRUE(recorder.calls.empty());
}

TEST(D3D12Barriers, ACopyQueueRecordsNothingButCarriesTheState) {
    D3D12_RESOURCE_STATES state = D3D12_RESOURCE_STATE_COMMON;
    const D3D12BarrierBuffer toCopy{fakeResource(0x20), F::VERTEX, A::WRITE, &state};
    TrackedTexture texture;
    const D3D12BarrierTexture textureBarrier =
        texture.barrier(0x30, RenderTextureFlags::RENDER_TARGET, RenderTextureLayout::COPY_DEST);
    std::vector<D3D12_RESOURCE_BARRIER> batch;
    RecordingBarriers recorder;
    // The buffer's target comes from the copy stage and its write access, and the texture's from
    // its target layout. Both tracked values move to COPY_DEST although no barrier is recorded.
    recordD3D12Barriers(true, S::COPY, &toCopy, 1, &textureBarrier, 1, batch, recorder);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(state, D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_EQ(texture.state, D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_EQ(texture.layout, RenderTextureLayout::COPY_DEST);

    // The direct queue's next barrier starts from the copy queue's state.
    const D3D12BarrierBuffer toDraw{fakeResource(0x20), F::VERTEX, A::READ, &state};
    // The recorder is still empty here, so entry 0 must come from this call. Had the copy queue
    // left the state alone, StateBefore would be COMMON instead of COPY_DEST.
    recordD3D12Barriers(false, S::GRAPHICS, &toDraw, 1, nullptr, 0, batch, recorder);
    ASSERT_EQ(recorder.recorded.size(), 1u);
    EXPECT_EQ(recorder.recorded[0].Type, D3D12_RESOURCE_BARRIER_TYPE_TRANSITION);
    EXPECT_EQ(recorder.recorded[0].Transition.StateBefore, D3D12_RESOURCE_STATE_COPY_DEST);
    EXPECT_EQ(recorder.recorded[0].Transition.StateAfter, D3D12_RESOURCE_STATE_VERTEX_AND_CONSTANT_BUFFER);
    EXPECT_EQ(recorder.recorded[0].Transition.Subresource, D3D12_RESOURCE_BARRIER_ALL_SUBRESOURCES);
}

TEST(D3D12Barriers, TextureStatesOfShaderReadAndPresent) {
    TrackedTexture read;
    TrackedTexture present;
    // PRESENT maps to COMMON, which is also the default starting state. Starting from
    // RENDER_TARGET makes sure there is a transition to record.
    present.state = D3D12_RESOURCE_STATE_RENDER_TARGET;
    const D3D12BarrierTexture barriers[] = {
        read.barrier(1, RenderTextureFlags::RENDER_TARGET, RenderTextureLayout::SHADER_READ),
        present.barrier(2, RenderTextureFlags::RENDER_TARGET, RenderTextureLayout::PRESENT)};
    std::vector<D3D12_RESOURCE_BARRIER> batch;
    RecordingBarriers recorder;
    // Both stages are passed, so SHADER_READ has to cover pixel and non-pixel shaders. The two
    // transitions go out in a single call.
    recordD3D12Barriers(false, S::GRAPHICS | S::COMPUTE, nullptr, 0, barriers, 2, batch, recorder);
    ASSERT_EQ(recorder.calls, (std::vector<std::string>{"barriers 2"}));
    EXPECT_EQ(recorder.recorded[0].Transition.StateAfter, bothShaderResources);
    EXPECT_EQ(recorder.recorded[1].Transition.StateAfter, D3D12_RESOURCE_STATE_COMMON);
    EXPECT_EQ(present.layout, RenderTextureLayout::PRESENT);
}

TEST(D3D12Barriers, AnEqualTextureStateOnlyChangesTheLayout) {
    TrackedTexture texture;
    // The state starts in COMMON, which is what PRESENT needs, so only the layout differs. It must
    // be stored even when there is no barrier to record.
    texture.layout = RenderTextureLayout::GENERAL;
    const D3D12BarrierTexture barrier =
        texture.barrier(1, RenderTextureFlags::RENDER_TARGET, RenderTextureLayout::PRESENT);
    std::vector<D3D12_RESOURCE_BARRIER> batch;
    RecordingBarriers recorder;
    recordD3D12Barriers(false, S::GRAPHICS, nullptr, 0, &barrier, 1, batch, recorder);
    EXPECT_TRUE(recorder.calls.empty());
    EXPECT_EQ(texture.layout, RenderTextureLayout::PRESENT);
}

TEST(D3D12Barriers, ADepthTargetWithCustomPositionsIsRecordedAloneAheadOfTheBatch) {
    TrackedTexture colour;
    TrackedTexture depth;
    // Custom positions take effect only with sampleLocationsEnabled. The plain depth target below
    // has the same four samples but leaves the setting at its default, so it goes into the
    // ordinary batch.
    depth.multisampling.sampleCount = RenderSampleCounts::COUNT_4;
    depth.multisampling.sampleLocationsEnabled = true;
    TrackedTexture plainDepth;
    plainDepth.multisampling.sampleCount = RenderSampleCounts::COUNT_4;
    D3D12_RESOURCE_STATES bufferState = D3D12_RESOURCE_STATE_COMMON;
    const D3D12BarrierBuffer buffer{fakeResource(9), F::VERTEX, A::READ, &bufferState};
    const D3D12BarrierTexture barriers[] = {
        colour.barrier(1, RenderTextureFlags::RENDER_TARGET, RenderTextureLayout::COLOR_WRITE),
        depth.barrier(2, RenderTextureFlags::DEPTH_TARGET, RenderTextureLayout::DEPTH_WRITE),
        plainDepth.barrier(3, RenderTextureFlags::DEPTH_TARGET, RenderTextureLayout::DEPTH_WRITE)};
    std::vector<D3D12_RESOURCE_BARRIER> batch;
    RecordingBarriers recorder;
    recordD3D12Barriers(false, S::GRAPHICS, &buffer, 1, barriers, 3, batch, recorder);
    // The input order is buffer 9, then textures 1, 2 and 3. Texture 2 is sent first and alone,
    // between setting its sample positions and restoring the defaults, so the positions apply to
    // its transition and to no other. The remaining three follow in their input order as 9, 1, 3.
    EXPECT_EQ(recorder.calls, (std::vector<std::string>{"positions 4", "barriers 1", "defaults", "barriers 3"}));
    ASSERT_EQ(recorder.recorded.size(), 4u);
    EXPECT_EQ(recorder.recorded[0].Transition.pResource, fakeResource(2));
    EXPECT_EQ(recorder.recorded[1].Transition.pResource, fakeResource(9));
    EXPECT_EQ(recorder.recorded[2].Transition.pResource, fakeResource(1));
    EXPECT_EQ(recorder.recorded[3].Transition.pResource, fakeResource(3));
    EXPECT_EQ(depth.state, D3D12_RESOURCE_STATE_DEPTH_WRITE);
}

TEST(D3D12DrawStateTest, TwoDrawsOfOnePipelineSetTheTopologyOnceAndAfterEndAgain) {
    constexpr std::uint32_t triangleList = 4;  // D3D_PRIMITIVE_TOPOLOGY_TRIANGLELIST
    D3D12DrawState state;
    // prelude compares the wanted values with the remembered ones, returns what has to be set
    // before the draw, and remembers the new values. No topology has been set yet, so the first
    // one counts as a change.
    const D3D12DrawState::Changes first = state.prelude(triangleList, 0);
    EXPECT_TRUE(first.topology);
    EXPECT_FALSE(first.stencilReference);  // the reference starts at 0
    const D3D12DrawState::Changes second = state.prelude(triangleList, 0);
    EXPECT_FALSE(second.topology);
    EXPECT_FALSE(second.stencilReference);
    // Only the reference moves from 0 to 7 here. The next call keeps 7 and changes the topology,
    // so the two are tracked separately.
    EXPECT_TRUE(state.prelude(triangleList, 7).stencilReference);
    EXPECT_TRUE(state.prelude(5, 7).topology);
    state.reset();  // end, then begin
    // These are the same values as in the last draw before the reset. Both are reported again
    // because the topology is forgotten and the reference is back at 0, which differs from 7.
    const D3D12DrawState::Changes afterEnd = state.prelude(5, 7);
    EXPECT_TRUE(afterEnd.topology);
    EXPECT_TRUE(afterEnd.stencilReference);
}

TEST(D3D12RootConstantsTest, SixBytesAtOffsetTwoAreTwoValuesAtOffsetOne) {
    const std::uint8_t data[6] = {1, 2, 3, 4, 5, 6};
    std::vector<std::uint32_t> padded;
    // Size and offset are both rounded up to whole 32-bit values: 6 bytes become 2 values and byte
    // offset 2 becomes value offset 1. The final 16 is the size of the range in bytes.
    const D3D12RootConstants constants = d3d12RootConstants(data, 2, 6, 16, padded);
    EXPECT_EQ(constants.valueCount, 2u);
    EXPECT_EQ(constants.destinationOffset, 1u);
    // Sent from a copy whose last two bytes are zero, not read past the data.
    ASSERT_EQ(constants.data, padded.data());
    std::uint8_t sent[8];
    std::memcpy(sent, constants.data, 8);
    // The copy begins with the first byte of the data, because the offset moves only the
    // destination. The padded vector owns these bytes, so it must outlive the returned constants.
    const std::uint8_t expected[8] = {1, 2, 3, 4, 5, 6, 0, 0};
    EXPECT_EQ(std::memcmp(sent, expected, 8), 0);
}

TEST(D3D12RootConstantsTest, SizeZeroTakesTheRangeAndWholeValuesAreSentAsTheyAre) {
    const std::uint32_t data[4] = {7, 8, 9, 10};
    std::vector<std::uint32_t> padded;
    // A size of 0 stands for the whole range, so 16 bytes give 4 values. No padding is needed, and
    // the result points straight at the caller's data, which must stay alive until it is sent.
    const D3D12RootConstants whole = d3d12RootConstants(data, 0, 0, 16, padded);
    EXPECT_EQ(whole.valueCount, 4u);
    EXPECT_EQ(whole.destinationOffset, 0u);
    EXPECT_EQ(whole.data, data);
    // Byte offset 8 becomes value offset 2 and 8 bytes become 2 values. The source pointer still
    // names the start of the data and is not advanced by the offset.
    const D3D12RootConstants part = d3d12RootConstants(data, 8, 8, 16, padded);
    EXPECT_EQ(part.valueCount, 2u);
    EXPECT_EQ(part.destinationOffset, 2u);
    EXPECT_EQ(part.data, data);
}

TEST(D3D12CopyLocationTest, ASubresourceIndexCountsLevelsThenLayers) {
    RenderTextureCopyLocation location;
    location.type = RenderTextureCopyType::SUBRESOURCE;
    location.subresource.index = 2;
    location.subresource.arrayIndex = 3;
    // The last argument is the number of mip levels, 5. Level 2 of layer 3 is 2 + 3 * 5 = 17.
    const D3D12_TEXTURE_COPY_LOCATION copy = d3d12CopyLocation(location, fakeResource(5), 5);
    EXPECT_EQ(copy.Type, D3D12_TEXTURE_COPY_TYPE_SUBRESOURCE_INDEX);
    EXPECT_EQ(copy.SubresourceIndex, 17u);
    EXPECT_EQ(copy.pResource, fakeResource(5));
}

// Width, height and rowWidth go in as texels. The footprint sizes are the expected texels after
// rounding, and rowPitch is the expected row length in bytes.
struct FootprintCase {
    const char* name;
    RenderFormat format;
    std::uint32_t width, height, rowWidth;
    std::uint32_t footprintWidth, footprintHeight, rowPitch;
    DXGI_FORMAT dxgi;
};

class PlacedFootprint : public testing::TestWithParam<FootprintCase> {};

TEST_P(PlacedFootprint, RoundsBlockFormatsToWholeBlocks) {
    const FootprintCase& c = GetParam();
    RenderTextureCopyLocation location;
    location.type = RenderTextureCopyType::PLACED_FOOTPRINT;
    // The 1 is the depth, and 4096 is the byte offset into the buffer.
    location.placedFootprint = {c.format, c.width, c.height, 1, c.rowWidth, 4096};
    const D3D12_TEXTURE_COPY_LOCATION copy = d3d12CopyLocation(location, fakeResource(6), 1);
    EXPECT_EQ(copy.Type, D3D12_TEXTURE_COPY_TYPE_PLACED_FOOTPRINT);
    EXPECT_EQ(copy.PlacedFootprint.Offset, 4096u);
    EXPECT_EQ(copy.PlacedFootprint.Footprint.Format, c.dxgi);
    EXPECT_EQ(copy.PlacedFootprint.Footprint.Width, c.footprintWidth);
    EXPECT_EQ(copy.PlacedFootprint.Footprint.Height, c.footprintHeight);
    EXPECT_EQ(copy.PlacedFootprint.Footprint.Depth, 1u);
    EXPECT_EQ(copy.PlacedFootprint.Footprint.RowPitch, c.rowPitch);
}

// The pitch is rowWidth in whole blocks times the bytes per block. For rgba8 that is 64 * 4 = 256.
// For bc1, 30 by 7 grows to 32 by 8, and 64 texels are 16 blocks of 8 bytes, or 128. For bc7, 5 by
// 5 grows to 8 by 8, and 6 texels need 2 blocks of 16 bytes, or 32. The typeless format follows
// the same block rule: one block of 8 bytes.
INSTANTIATE_TEST_SUITE_P(
    Formats, PlacedFootprint,
    testing::Values(FootprintCase{"rgba8", RenderFormat::R8G8B8A8_UNORM, 30, 7, 64, 30, 7, 256,
                                  DXGI_FORMAT_R8G8B8A8_UNORM},
                    FootprintCase{"bc1", RenderFormat::BC1_UNORM, 30, 7, 64, 32, 8, 128, DXGI_FORMAT_BC1_UNORM},
                    FootprintCase{"bc7", RenderFormat::BC7_UNORM_SRGB, 5, 5, 6, 8, 8, 32,
                                  DXGI_FORMAT_BC7_UNORM_SRGB},
                    FootprintCase{"bc1Typeless", RenderFormat::BC1_TYPELESS, 4, 4, 4, 4, 4, 8,
                                  DXGI_FORMAT_BC1_TYPELESS}),
    [](const testing::TestParamInfo<FootprintCase>& row) { return std::string(row.param.name); });

// Builds a texture with a single mip level. Tests needing another dimension or size change the
// returned copy, and the framebuffer size test relies on 1280 by 720.
RenderTextureDesc texture2D(std::uint32_t arraySize, RenderSampleCounts samples,
                            RenderFormat format = RenderFormat::R8G8B8A8_UNORM) {
    RenderTextureDesc desc;
    desc.dimension = RenderTextureDimension::TEXTURE_2D;
    desc.width = 1280;
    desc.height = 720;
    desc.depth = 1;
    desc.mipLevels = 1;
    desc.arraySize = arraySize;
    desc.multisampling.sampleCount = samples;
    desc.format = format;
    return desc;
}

TEST(D3D12TargetViews, TheDimensionFollowsLayersSamplesAndTheView) {
    using C = RenderSampleCounts;
    EXPECT_EQ(d3d12RenderTargetViewDesc(texture2D(1, C::COUNT_1), nullptr).ViewDimension,
              D3D12_RTV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(d3d12RenderTargetViewDesc(texture2D(1, C::COUNT_4), nullptr).ViewDimension,
              D3D12_RTV_DIMENSION_TEXTURE2DMS);
    // Without a view, the description covers all the texture's layers, starting at 0.
    const D3D12_RENDER_TARGET_VIEW_DESC array = d3d12RenderTargetViewDesc(texture2D(6, C::COUNT_1), nullptr);
    EXPECT_EQ(array.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(array.Texture2DArray.FirstArraySlice, 0u);
    EXPECT_EQ(array.Texture2DArray.ArraySize, 6u);
    const D3D12_RENDER_TARGET_VIEW_DESC msArray = d3d12RenderTargetViewDesc(texture2D(6, C::COUNT_2), nullptr);
    EXPECT_EQ(msArray.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DMSARRAY);
    EXPECT_EQ(msArray.Texture2DMSArray.ArraySize, 6u);

    RenderTextureViewDesc view;
    view.format = RenderFormat::R8G8B8A8_UINT;
    view.dimension = RenderTextureViewDimension::TEXTURE_2D;
    view.mipSlice = 2;
    view.arrayIndex = 3;
    view.arraySize = 2;
    // The view asks for a plain 2D dimension, but the texture has six layers. The array form is
    // needed because the plain 2D description has no field that could select layer 3. The format
    // comes from the view, not from the texture.
    const D3D12_RENDER_TARGET_VIEW_DESC viewed = d3d12RenderTargetViewDesc(texture2D(6, C::COUNT_1), &view);
    EXPECT_EQ(viewed.Format, DXGI_FORMAT_R8G8B8A8_UINT);
    EXPECT_EQ(viewed.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE2DARRAY);
    EXPECT_EQ(viewed.Texture2DArray.MipSlice, 2u);
    EXPECT_EQ(viewed.Texture2DArray.FirstArraySlice, 3u);
    EXPECT_EQ(viewed.Texture2DArray.ArraySize, 2u);
    // "All remaining" layers from the view's first one.
    view.arraySize = renderAllRemaining;
    // The view starts at layer 3 of 6, which leaves 6 - 3 = 3 layers.
    EXPECT_EQ(d3d12RenderTargetViewDesc(texture2D(6, C::COUNT_1), &view).Texture2DArray.ArraySize, 3u);

    RenderTextureDesc volume = texture2D(1, C::COUNT_1);
    volume.dimension = RenderTextureDimension::TEXTURE_3D;
    const D3D12_RENDER_TARGET_VIEW_DESC slice = d3d12RenderTargetViewDesc(volume, nullptr);
    EXPECT_EQ(slice.ViewDimension, D3D12_RTV_DIMENSION_TEXTURE3D);
    EXPECT_EQ(slice.Texture3D.FirstWSlice, 0u);
    EXPECT_EQ(slice.Texture3D.WSize, 1u);
    // The height stays at 720 from the helper and has no influence here. The choice between the
    // array and the plain 1D form depends on the layer count, 4 and then 1.
    RenderTextureDesc line = texture2D(4, C::COUNT_1);
    line.dimension = RenderTextureDimension::TEXTURE_1D;
    EXPECT_EQ(d3d12RenderTargetViewDesc(line, nullptr).ViewDimension, D3D12_RTV_DIMENSION_TEXTURE1DARRAY);
    line.arraySize = 1;
    EXPECT_EQ(d3d12RenderTargetViewDesc(line, nullptr).ViewDimension, D3D12_RTV_DIMENSION_TEXTURE1D);
}

TEST(D3D12TargetViews, DepthViewsTakeTheDepthFormatAndTheReadOnlyFlag) {
    using C = RenderSampleCounts;
    const D3D12_DEPTH_STENCIL_VIEW_DESC depth =
        d3d12DepthStencilViewDesc(texture2D(1, C::COUNT_1, RenderFormat::D32_FLOAT), nullptr, false);
    EXPECT_EQ(depth.Format, DXGI_FORMAT_D32_FLOAT);
    EXPECT_EQ(depth.ViewDimension, D3D12_DSV_DIMENSION_TEXTURE2D);
    EXPECT_EQ(depth.Flags, D3D12_DSV_FLAG_NONE);
    // The last argument asks for read-only depth, which sets only the depth flag for this format
    // without stencil. Four samples select the multisampled dimension independently of that.
    const D3D12_DEPTH_STENCIL_VIEW_DESC readOnly =
        d3d12DepthStencilViewDesc(texture2D(1, C::COUNT_4, RenderFormat::D32_FLOAT), nullptr, true);
    EXPECT_EQ(readOnly.ViewDimension, D3D12_DSV_DIMENSION_TEXTURE2DMS);
    EXPECT_EQ(readOnly.Flags, D3D12_DSV_FLAG_READ_ONLY_DEPTH);
    EXPECT_EQ(d3d12DepthStencilViewDesc(texture2D(2, C::COUNT_4, RenderFormat::D32_FLOAT), nullptr, false)
                  .ViewDimension,
              D3D12_DSV_DIMENSION_TEXTURE2DMSARRAY);
    // DXGI names this format with the 24 unused bits beside the stencil, so the two names differ
    // although the layout is the same.
    EXPECT_EQ(d3d12DepthStencilViewDesc(texture2D(1, C::COUNT_1, RenderFormat::D32_FLOAT_S8_UINT), nullptr, false)
                  .Format,
              DXGI_FORMAT_D32_FLOAT_S8X24_UINT);
}

TEST(D3D12FramebufferSizeTest, TheFirstColourTargetOrElseTheDepthTarget) {
    const RenderTextureDesc depth = texture2D(1, RenderSampleCounts::COUNT_1, RenderFormat::D32_FLOAT);
    const D3D12FramebufferSize depthOnly = d3d12FramebufferSize(nullptr, &depth);
    EXPECT_EQ(depthOnly.width, 1280u);
    EXPECT_EQ(depthOnly.height, 720u);
    // The colour target gets a different size from the depth target, so the result shows which of
    // them was used.
    RenderTextureDesc color = texture2D(1, RenderSampleCounts::COUNT_1);
    color.width = 640;
    color.height = 360;
    const D3D12FramebufferSize both = d3d12FramebufferSize(&color, &depth);
    EXPECT_EQ(both.width, 640u);
    EXPECT_EQ(both.height, 360u);
    // With neither target the size is zero, so null is accepted for both arguments.
    EXPECT_EQ(d3d12FramebufferSize(nullptr, nullptr).width, 0u);
}

// The three inputs come first, followed by the expected sync interval and present flags. Here
// tearing means that it is supported, not that it is requested.
struct PresentCase {
    bool vsync, presentWait, tearing;
    std::uint32_t interval, flags;
};

TEST(D3D12Present, IntervalAndFlags) {
    // DXGI takes the tearing flag only with interval 0, which is why the row with vsync on expects
    // no flag even though tearing is supported.
    const PresentCase cases[] = {
        {false, false, true, 0, 0x200},  // vsync off with tearing: interval 0 and the tearing flag
        {true, false, true, 1, 0},       // vsync on: interval 1, no flag
        {false, false, false, 0, 0},     // vsync off without tearing support
        {true, true, false, 0, 0},       // present waits pace frames themselves
    };
    for (const PresentCase& c : cases) {
        // Tearing reaches the present parameters only through the swap chain's flags, so a present
        // cannot ask for it on a swap chain made without it.
        const D3D12PresentParameters p = d3d12PresentParameters(c.vsync, c.presentWait, d3d12SwapChainFlags(c.tearing));
        EXPECT_EQ(p.syncInterval, c.interval) << c.vsync << c.presentWait << c.tearing;
        EXPECT_EQ(p.flags, c.flags) << c.vsync << c.presentWait << c.tearing;
    }
    EXPECT_EQ(d3d12SwapChainFlags(false), 0x40u);
    // The bit 0x40 is set with or without tearing, and tearing support adds 0x800.
    EXPECT_EQ(d3d12SwapChainFlags(true), 0x840u);
}

TEST(D3D12SwapChainSizeTest, ResizeRules) {
    D3D12SwapChainSize size;
    EXPECT_TRUE(size.isEmpty());
    EXPECT_TRUE(size.needsResize(800, 600));  // no swap chain yet
    // Stores the size and notes that a swap chain exists. From here on a resize is needed only
    // when the width or the height differs.
    size.created(800, 600);
    EXPECT_FALSE(size.isEmpty());
    EXPECT_FALSE(size.needsResize(800, 600));
    EXPECT_TRUE(size.needsResize(801, 600));
    EXPECT_TRUE(size.needsResize(800, 601));
    // The return value tells the caller whether to resize the buffers. The new size is stored in
    // either case, as the zero size below shows.
    EXPECT_TRUE(size.resizeTo(1024, 768));
    EXPECT_EQ(size.width(), 1024u);
    EXPECT_EQ(size.height(), 768u);
    // A minimised window: the size is read, the buffers are kept and the
    // swap chain counts as empty.
    EXPECT_FALSE(size.resizeTo(0, 0));
    EXPECT_EQ(size.width(), 0u);
    EXPECT_TRUE(size.isEmpty());
    // Going back to the size from before minimising still counts as a resize, because the
    // comparison is with the stored 0 by 0.
    EXPECT_TRUE(size.needsResize(1024, 768));
    size.setHasSwapChain(false);
    EXPECT_TRUE(size.isEmpty());
}

TEST(D3D12FenceValuesTest, EachSignalTakesTheNextValueAndAWaitTheLastOne) {
    D3D12FenceValues fence;
    EXPECT_EQ(fence.lastSignalled(), 0u);
    EXPECT_EQ(fence.signal(), 1u);
    EXPECT_EQ(fence.signal(), 2u);
    // Two submissions signalled before a wait: the wait is for the second.
    EXPECT_EQ(fence.lastSignalled(), 2u);
    // next is one past the last signalled value, so it follows signal without a counter of its
    // own.
    EXPECT_EQ(fence.next(), 3u);
}

TEST(D3D12SemaphoreValuesTest, ANeverSignalledSemaphoreIsWaitedOnAtItsStartValue) {
    D3D12SemaphoreValues semaphore;
    // The start value is 1, not 0 as for the fence, so the first signal gives 2. Asking for the
    // wait value does not use one up.
    EXPECT_EQ(semaphore.waitValue(), 1u);
    EXPECT_EQ(semaphore.signal(), 2u);
    EXPECT_EQ(semaphore.signal(), 3u);
    EXPECT_EQ(semaphore.waitValue(), 3u);
}

TEST(D3D12Timestamps, ThousandTicksAtTenMegahertzAreAHundredThousandNanoseconds) {
    // Nanoseconds are ticks * 1000000000 / frequency. At 10 MHz a tick lasts 100 ns, so 5000 and
    // 6000 ticks give 500000 and 600000.
    const std::uint64_t first = d3d12TimestampNanoseconds(5000, 10000000);
    const std::uint64_t second = d3d12TimestampNanoseconds(6000, 10000000);
    EXPECT_EQ(second - first, 100000u);
    EXPECT_EQ(d3d12TimestampNanoseconds(1000, 10000000), 100000u);
    EXPECT_EQ(d3d12TimestampNanoseconds(1, 3), 333333333u);  // truncated
}

}  // namespace
}  // namespace torvid
