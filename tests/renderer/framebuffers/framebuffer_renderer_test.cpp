// The framebuffer renderer's frame protocol on the recording double: the
// texture table and its slots, the texture-array set, tile textures, the
// uploads and set-up recording, and the vertex work's descriptor sets and
// dispatches.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "framebuffer_renderer_double.h"
#include "lumbrix/descriptor_sets.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/texture_cache.h"

namespace {

using framebuffer_double::FramebufferRendererDouble;
using Renderer = Lumbrix::FramebufferRenderer;

// Puts a texture cache next to the renderer and checks results through the device's log. Within a
// frame, updateTextureTable copies the cache's slots, addFramebufferTexture lends slots to copies,
// and updateRasterDescriptorSets writes the slots that changed. Earlier steps log lines too, so
// the helpers look from a noted position in the log onwards.
class FrameProtocol : public FramebufferRendererDouble {
protected:
    std::unique_ptr<torvid::RenderTexture> texture() {
        torvid::RenderTextureDesc desc;
        desc.width = desc.height = 8;
        return device.createTexture(desc);
    }
    // `n` textures held by the cache, hashes 1 to n.
    void hold(std::uint32_t n) {
        // held keeps counting over calls, so hashes run on from 1000 without a repeat: hold(10)
        // and then hold(5) give 1000 to 1014. The cache is told a size of 8 x 16, so a mix-up of
        // width and height shows.
        for (std::uint32_t i = 0; i < n; i++) cacheOfTextures.holdTexture(1000 + held++, texture(), 8, 16);
    }
    // rfind with position 0 matches at the start of a line and nowhere else, so a line that merely
    // contains the prefix is not taken.
    std::vector<std::string> linesFrom(std::size_t from, const std::string& prefix) const {
        std::vector<std::string> out;
        for (std::size_t i = from; i < device.log.size(); i++)
            if (device.log[i].rfind(prefix, 0) == 0) out.push_back(device.log[i]);
        return out;
    }
    // The slots written by one update (each slot is written into both
    // texture sets, the picture and the TMEM image).
    std::vector<std::string> textureWrites() {
        const std::size_t from = device.log.size();
        renderer->updateTextureTable(&cacheOfTextures);
        renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
        return slotWrites(from);
    }
    std::vector<std::string> slotWrites(std::size_t from) const {
        std::vector<std::string> lines = linesFrom(from, "setTexture");
        EXPECT_EQ(lines.size() % 2, 0u);
        // unique drops neighbouring repeats, which is enough because the two writes of a slot
        // follow each other. A slot written first with a dummy and later with its texture still
        // counts twice.
        lines.erase(std::unique(lines.begin(), lines.end()), lines.end());
        return lines;
    }

    Lumbrix::TextureCache cacheOfTextures{nullptr, nullptr, 1, nullptr};
    std::uint32_t held = 0;
};

TEST_F(FrameProtocol, FramebufferTexturesTakeTheLastFreedSlotFirstThenNewOnes) {
    hold(4);
    // Slots 1 and 2 are freed in that order and handed out in reverse. With both gone, the third
    // request takes the new slot 4 and the count grows from 4 to 5.
    cacheOfTextures.releaseTexture(1);
    cacheOfTextures.releaseTexture(2);
    renderer->updateTextureTable(&cacheOfTextures);
    EXPECT_EQ(renderer->textureCount, 4u);
    auto copy = texture();
    EXPECT_EQ(renderer->addFramebufferTexture(copy.get()), 2u);
    EXPECT_EQ(renderer->addFramebufferTexture(copy.get()), 1u);
    EXPECT_EQ(renderer->addFramebufferTexture(copy.get()), 4u);
    EXPECT_EQ(renderer->textureCount, 5u);
    // The same texture was added three times and got three slots and three bindings: repeats are
    // not merged.
    ASSERT_EQ(renderer->textureBindings.size(), 3u);
    EXPECT_EQ(renderer->textureBarriers[0].layout, torvid::RenderTextureLayout::SHADER_READ);
    // The next frame's table starts from the cache again.
    renderer->updateTextureTable(&cacheOfTextures);
    // Lent slots last for one table: the bindings are dropped and the free list is the cache's own
    // again.
    EXPECT_TRUE(renderer->textureBindings.empty());
    EXPECT_EQ(renderer->freeTextureSlots, (std::vector<std::uint32_t>{1, 2}));
}

TEST_F(FrameProtocol, ANewSetHoldsDummiesInEverySlotAndTMEMImagesGoToTheirOwnSet) {
    hold(2);
    cacheOfTextures.holdTexture(5000, texture(), 0, 0);
    renderer->updateTextureTable(&cacheOfTextures);
    // The table holds pointers to const, hence the cast. The image has to be in place before the
    // sets are written.
    const_cast<Lumbrix::CachedTexture*>(renderer->textures[2])->tmemTexture = texture();
    const std::size_t from = device.log.size();
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
    // Room for (3 * 3 + 3) / 2 = 6 slots of the layout's fixed 32, in both
    // sets: a dummy in each of the 32, then the three slots (a dummy TMEM
    // image for the first two, the slot's own for the third).
    EXPECT_EQ(linesFrom(from, "setTexture").size(), 2u * 32u + 2u * 3u);
    // The room kept is the computed 6, not the 32 slots of the fixed layout.
    EXPECT_EQ(renderer->textureArrayRoom.held, 6u);
    ASSERT_NE(renderer->tmemArraySet, nullptr);
    EXPECT_NE(renderer->tmemArraySet.get(), renderer->textureArraySet.get());
}

TEST_F(FrameProtocol, TheTextureArrayHasRoomForHalfAgainAndGrowsOnlyWhenFull) {
    // The capability is set before a renderer is built, so the fixture's renderer is replaced, and
    // the new one needs its own begin.
    device.capabilities.descriptorIndexing = true;  // a boundless array of the room's size
    renderer = std::make_unique<Renderer>(worker.get(), &library);
    renderer->begin(worker.get(), false, 1.0f, fourSamples());
    hold(10);
    renderer->updateTextureTable(&cacheOfTextures);
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
    // (10 * 3 + 3) / 2 = 16 in whole numbers.
    EXPECT_EQ(renderer->textureArraySet->boundlessSize, 16u);
    const auto* first = renderer->textureArraySet.get();
    hold(5);  // 15: still room for 16
    renderer->updateTextureTable(&cacheOfTextures);
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
    EXPECT_EQ(renderer->textureArraySet.get(), first);
    // The set is replaced when the count reaches its room, not when it passes it: at 16 of 16 the
    // new room is (16 * 3 + 3) / 2 = 25.
    hold(1);  // 16
    renderer->updateTextureTable(&cacheOfTextures);
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
    EXPECT_EQ(renderer->textureArraySet->boundlessSize, 25u);
}

TEST_F(FrameProtocol, OnlyChangedSlotsAreWrittenAndAFramebufferSlotIsWrittenBackFromTheCache) {
    hold(8);
    // A new set of the layout's fixed 32 slots, each a dummy, then the 8.
    EXPECT_EQ(textureWrites().size(), 32u + 8u);
    EXPECT_TRUE(textureWrites().empty());  // the same table writes nothing
    // A tile copy in slot 7's place for one frame: a free slot is taken.
    cacheOfTextures.releaseTexture(7);
    renderer->updateTextureTable(&cacheOfTextures);
    auto copy = texture();
    EXPECT_EQ(renderer->addFramebufferTexture(copy.get()), 7u);
    // Noted after the slot is taken, so the lines counted come from the descriptor update. The
    // other seven textures have not changed and are left alone.
    std::size_t from = device.log.size();
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
    EXPECT_EQ(slotWrites(from), (std::vector<std::string>{"setTexture 7"}));
    // The cache takes slot 7 again: the next update rewrites it.
    cacheOfTextures.holdTexture(77, texture(), 8, 8);
    // The sets still hold the tile copy in this slot. Taking the slot as already written would
    // leave that copy where the new texture belongs.
    EXPECT_EQ(textureWrites(), (std::vector<std::string>{"setTexture 7"}));
}

TEST_F(FrameProtocol, ReplacementModeChangesRewriteEverySlot) {
    // The updates up to the mode change get the dummies and the three textures written, so the
    // last count shows the effect of the mode alone.
    textureWrites();
    hold(3);
    textureWrites();
    renderer->updateTextureTable(&cacheOfTextures);
    renderer->replacementMode = 1;
    renderer->textureTableVersion++;  // a table copied with another mode
    const std::size_t from = device.log.size();
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
    // Three writes and not 35: the set is kept and its dummies are not written again.
    EXPECT_EQ(slotWrites(from).size(), 3u);
}

TEST_F(FrameProtocol, TileTexturesComeFromTheCacheOrFromATileCopy) {
    hold(2);  // hashes 1000 and 1001 in slots 0 and 1
    renderer->updateTextureTable(&cacheOfTextures);
    Lumbrix::FramebufferManager manager;
    Lumbrix::TileCopy& copy = manager.tileCopies[5];
    copy.id = 5;
    copy.texture = texture();
    copy.width = 128;
    copy.height = 64;
    copy.textureWidth = 128;
    copy.textureHeight = 64;
    copy.scaleFlagX = 1;
    copy.texelShift[0] = 3;
    // A cache tile names its texture by hash and a framebuffer tile by the id of a tile copy;
    // fromFramebuffer tells which.
    Lumbrix::DrawCallTile sources[3];
    sources[0].valid = 1;
    sources[0].texture = 1001;
    sources[0].tmemOverflow = 1;
    sources[1].valid = 1;
    sources[1].fromFramebuffer = 1;
    sources[1].texture = 5;
    // The tile takes the copy as 64 x 32 while it is 128 x 64, so coordinates are scaled by 128 /
    // 64 = 2 and 64 / 32 = 2.
    sources[1].copyWidth = 64;
    sources[1].copyHeight = 32;
    sources[2].valid = 0;
    Lumbrix::GPUTile tiles[3];
    // No slot here has the number 99, so a write to the tile that is not valid would show.
    tiles[2].textureIndex = 99;
    renderer->resolveTileTextures(sources, 3, tiles, manager, &cacheOfTextures, 7);
    EXPECT_EQ(tiles[0].textureIndex, 1u);
    // This is the size given to holdTexture, not the 8 x 8 of the texture itself.
    EXPECT_FLOAT_EQ(tiles[0].textureDimensions[0], 8.0f);
    EXPECT_FLOAT_EQ(tiles[0].textureDimensions[1], 16.0f);
    EXPECT_EQ(tiles[0].flags, 1u << 3);  // no decoded texture stands for the TMEM
    EXPECT_EQ(tiles[1].textureIndex, 2u);  // a new slot after the cache's two
    EXPECT_FLOAT_EQ(tiles[1].tcScale[0], 2.0f);
    EXPECT_FLOAT_EQ(tiles[1].tcScale[1], 2.0f);
    EXPECT_FLOAT_EQ(tiles[1].ulScale[0], 2.0f);  // scaled on x only
    EXPECT_FLOAT_EQ(tiles[1].ulScale[1], 1.0f);
    EXPECT_EQ(tiles[1].texelShift[0], 3u);
    EXPECT_EQ(tiles[1].flags, 7u);
    EXPECT_EQ(tiles[2].textureIndex, 99u);  // not textured: unchanged
    // The cached texture is already in the table, so the copy alone needs a binding for this
    // frame.
    ASSERT_EQ(renderer->textureBindings.size(), 1u);
    EXPECT_EQ(renderer->textureBindings[0].texture, copy.texture.get());
}

TEST_F(FrameProtocol, TheSetupRecordsTheDummiesOnceThenTheUploadsAndTheTileBarriers) {
    pair().addProjection(0, Lumbrix::Projection::Rectangle);
    renderer->addFramebuffer(params());
    renderer->upload(worker.get(), workload.drawBuffers, workload.outputBuffers);
    device.log.clear();
    renderer->recordSetup(worker.get(), {}, nullptr, nullptr, workload.outputBuffers);
    // Uploads are waited for before the log is read, here and after the later set-ups.
    renderer->waitForUploads();
    ASSERT_GE(device.log.size(), 2u);
    EXPECT_EQ(device.log[0], "barriers 0 1");  // the colour dummy to shader read
    EXPECT_EQ(device.log[1], "barriers 0 1");  // the depth dummy to depth read
    // The frame parameters are uploaded even for an empty frame.
    EXPECT_EQ(linesFrom(0, "copyBufferRegion"), (std::vector<std::string>{"copyBufferRegion 12"}));
    // The dummies keep their layout from one set-up to the next, so the second one has none to
    // move.
    device.log.clear();
    renderer->recordSetup(worker.get(), {}, nullptr, nullptr, workload.outputBuffers);
    renderer->waitForUploads();
    EXPECT_EQ(std::count(device.log.begin(), device.log.end(), "barriers 0 1"), 0);
    // Released dummies are made again and moved again.
    renderer->releaseDummyTextures();
    // begin makes the missing dummies again. They are new textures without the layout of the old
    // ones, so the next set-up has to move them too.
    renderer->begin(worker.get(), false, 1.0f, fourSamples());
    EXPECT_NE(renderer->dummyColorTexture, nullptr);
    device.log.clear();
    renderer->recordSetup(worker.get(), {}, nullptr, nullptr, workload.outputBuffers);
    renderer->waitForUploads();
    EXPECT_EQ(device.log[0], "barriers 0 1");
}

TEST_F(FrameProtocol, AListTheWorkloadDoesNotHaveIsBoundToOneStandInBuffer) {
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);  // no tiles, no draw data
    ASSERT_NE(renderer->dummyStructuredBuffer, nullptr);
    const auto* standIn = renderer->dummyStructuredBuffer.get();
    // The pointer stays the same over a second update, so the buffer is made once and then reused.
    renderer->updateRasterDescriptorSets(worker.get(), workload.drawBuffers);
    EXPECT_EQ(renderer->dummyStructuredBuffer.get(), standIn);
}

TEST_F(FrameProtocol, TheFrameCountAdvancesOncePerFrameAndBeginKeepsTheStrength) {
    renderer->begin(worker.get(), true, 0.25f, fourSamples());
    EXPECT_EQ(renderer->frameParams.viewUbershaders, 1u);
    EXPECT_FLOAT_EQ(renderer->frameParams.ditherNoiseStrength, 0.25f);
    renderer->nextFrame();
    renderer->nextFrame();
    // begin has run twice by now, in the fixture and here, yet the count is 2 from the two
    // nextFrame calls: begin does not advance it.
    EXPECT_EQ(renderer->frameParams.frameCount, 2u);
}

// Vertex work goes in two steps. bind takes the vertices added since the last bind and sets the
// push constants and the used sizes of the output buffers; record turns that into dispatches with
// barriers around them. The sets remember how far they have come, so a test keeps one object over
// several binds.
class VertexWork : public FramebufferRendererDouble {
protected:
    void addVertices(std::size_t n) {
        // The length of worldIndices serves as the number of vertices; the value 0 has no bearing
        // on the counts.
        for (std::size_t i = 0; i < n; i++) workload.worldIndices.push_back(0);
    }
    Lumbrix::DrawDescriptorSets sets{&device};
};

TEST_F(VertexWork, EachBindCoversOnlyTheNewVertices) {
    // Entries the workload starts out with count as vertices too, so they are taken off to reach a
    // total of exactly 100.
    const std::size_t neutral = workload.worldIndices.size();
    addVertices(100 - neutral);
    sets.bind(workload, workload.drawBuffers, workload.outputBuffers, 0.25f, 0.75f);
    EXPECT_EQ(sets.process.vertexStart, 0u);
    EXPECT_EQ(sets.process.vertexCount, 100u);
    EXPECT_FLOAT_EQ(sets.process.prevFrameWeight, 0.25f);
    EXPECT_FLOAT_EQ(sets.process.curFrameWeight, 0.75f);
    // The used sizes are in bytes and are set by bind, before anything is recorded: 100 vertices
    // at 16, 8 and 16 bytes.
    EXPECT_EQ(workload.outputBuffers[1].used, 1600u);
    EXPECT_EQ(workload.outputBuffers[2].used, 800u);
    EXPECT_EQ(workload.outputBuffers[3].used, 1600u);
    device.log.clear();
    sets.record(worker.get(), &library, workload.outputBuffers);
    // 100 vertices need two groups of 64. The 16 bytes of push constants are the start, the count
    // and the two weights at four bytes each.
    EXPECT_EQ(device.log, (std::vector<std::string>{"barriers 3 0", "setPipeline", "setComputePipelineLayout",
                                                    "setComputePushConstants 0 16", "setComputeDescriptorSet 0",
                                                    "dispatch 2 1 1", "barriers 3 0"}));

    addVertices(30);
    sets.bind(workload, workload.drawBuffers, workload.outputBuffers, 0.0f, 1.0f);
    // The first bind ended at 100, so this one covers 100 to 129. Starting from 0 would mean 130
    // vertices and three groups.
    EXPECT_EQ(sets.process.vertexStart, 100u);
    EXPECT_EQ(sets.process.vertexCount, 30u);
    device.log.clear();
    device.pushConstants.clear();
    sets.record(worker.get(), &library, workload.outputBuffers);
    EXPECT_EQ(std::count(device.log.begin(), device.log.end(), "dispatch 1 1 1"), 1);
    const auto constants = lastPushConstants<Lumbrix::RSPProcessCB>();
    EXPECT_EQ(constants.vertexStart, 100u);
    EXPECT_EQ(constants.vertexCount, 30u);

    // No new vertices: no dispatch and no barriers.
    sets.bind(workload, workload.drawBuffers, workload.outputBuffers, 0.0f, 1.0f);
    device.log.clear();
    sets.record(worker.get(), &library, workload.outputBuffers);
    EXPECT_TRUE(device.log.empty());
}

TEST_F(VertexWork, HandSetScreenPositionsArePatchedOnlyWhenTheirListWasUploaded) {
    workload.screenOverrides.push_back({0, 5});
    sets.bind(workload, workload.drawBuffers, workload.outputBuffers, 0.0f, 1.0f);
    // The list has an entry but no draw buffer yet, so there is nothing for the dispatch to read
    // and the count stays 0.
    EXPECT_EQ(sets.modify.modifyCount, 0u);
    torvid::RenderBufferDesc desc;
    desc.size = 256;
    workload.drawBuffers[Lumbrix::modifyPositionsDrawBuffer].buffer = device.createBuffer(desc);
    // 1 + 69 = 70 entries are more than one group of 64, so the number of groups must round up to
    // 2. The entry passed over by the first bind is included.
    for (int i = 0; i < 69; i++) workload.screenOverrides.push_back({0, 5});
    sets.bind(workload, workload.drawBuffers, workload.outputBuffers, 0.0f, 1.0f);
    EXPECT_EQ(sets.modify.modifyCount, 70u);
    device.log.clear();
    sets.record(worker.get(), &library, workload.outputBuffers);
    EXPECT_EQ(std::count(device.log.begin(), device.log.end(), "dispatch 2 1 1"), 1);
}

TEST_F(VertexWork, TheWorldSetCoversNewVerticesOnItsOwnCursor) {
    Lumbrix::DrawWorldDescriptorSet world(&device);
    const std::size_t neutral = workload.worldIndices.size();
    // A total of 64 just fills one group, so rounding up too eagerly would show as a second group.
    addVertices(64 - neutral);
    world.bind(workload, workload.drawBuffers, workload.outputBuffers, 0.0f, 1.0f);
    EXPECT_EQ(world.world.vertexCount, 64u);
    // 64 vertices at 16 bytes make 1024 in each of the buffers 4 to 6. Buffer 1 is filled by the
    // other set's bind, which does not run here.
    for (std::uint32_t i = 4; i <= 6; i++) EXPECT_EQ(workload.outputBuffers[i].used, 1024u);
    EXPECT_EQ(workload.outputBuffers[1].used, 0u);
    device.log.clear();
    world.record(worker.get(), &library, workload.outputBuffers);
    EXPECT_EQ(std::count(device.log.begin(), device.log.end(), "dispatch 1 1 1"), 1);
}

}  // namespace
