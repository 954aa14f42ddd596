// Framebuffer transfers and operations on the software device (lavapipe)
// with the validation layer: guest pixels go up through the decoders into a
// scratch texture and a render target and come back down as the same bytes;
// colour and depth copies give the console's 16-bit depth word; CPU writes
// are re-uploaded, counted and drawn; tile copies of depth framebuffers go
// through their colour targets. Targets are multisampled (four samples, as
// the shader library is built), so every read goes through a resolve.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <vector>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/projection.h"
#include "lumbrix/render_target_manager.h"
#include "lumbrix/scratch_texture_pool.h"
#include "shader_device_fixture.h"

namespace {

using namespace shader_device;

// The two images lie 1 MiB apart, so the largest one here, 320 * 240 * 4 = 307200 bytes, ends well
// before the depth address.
constexpr std::uint32_t colorAddress = 0x100000;
constexpr std::uint32_t depthAddress = 0x200000;

// Holds the guest memory, framebuffer records, render targets and scratch textures that one test
// works on. Googletest makes a new fixture for each test, so records and targets do not carry
// over. GPU work is recorded inside run(), and results are read after it returns.
class FramebufferDevice : public ShaderDevice {
protected:
    void SetUp() override {
        ShaderDevice::SetUp();
        RenderMultisampling multisampling;
        multisampling.sampleCount = RenderSampleCounts::COUNT_4;
        // Has to happen before a test asks for a target, and the count has to match the pipelines
        // in the shader library.
        targets.setMultisampling(multisampling);
    }

    // Guest memory: 32-bit words in host order, as the console's memory is
    // kept. `consoleBytes` are laid in console order.
    void writeGuest(std::uint32_t address, const std::vector<std::uint8_t>& consoleBytes) {
        // XOR with 3 mirrors the byte offset within its 32-bit word: console byte 0 at 0x100000 is
        // stored at 0x100003, byte 1 at 0x100002. The operation is its own inverse, so readGuest
        // uses the same index.
        for (std::size_t i = 0; i < consoleBytes.size(); i++) rdram[(address + i) ^ 3] = consoleBytes[i];
    }
    std::vector<std::uint8_t> readGuest(std::uint32_t address, std::size_t length) const {
        std::vector<std::uint8_t> bytes(length);
        for (std::size_t i = 0; i < length; i++) bytes[i] = rdram[(address + i) ^ 3];
        return bytes;
    }

    // Console-order pixels of `count` 16-bit words from `word(i)`.
    template <typename Word>
    static std::vector<std::uint8_t> words16(std::size_t count, Word word) {
        std::vector<std::uint8_t> bytes(count * 2);
        for (std::size_t i = 0; i < count; i++) {
            const std::uint16_t w = word(i);
            // High byte first, as the console stores it: 0xF801 becomes F8 01.
            bytes[2 * i] = std::uint8_t(w >> 8);
            bytes[2 * i + 1] = std::uint8_t(w);
        }
        return bytes;
    }

    // Uploads the framebuffer's guest rows into its target (cleared first).
    void fillTarget(Framebuffer& f, RenderTarget* target, std::uint32_t kind, std::uint8_t fmt) {
        // Must be called while a list is being recorded. The source pointer already includes
        // addressStart, so the row numbers count from the framebuffer's own first row.
        ScratchTexture* scratch = f.acquireAndUpload(worker.get(), pool, kind, fmt, rdram.data() + f.addressStart, 0,
                                                     f.height, library.get());
        // A failed assertion returns from this helper alone; the calling lambda carries on with a
        // target that was not filled.
        ASSERT_NE(scratch, nullptr);
        if (kind == 2)
            target->clearDepthTarget(worker.get());
        else
            target->clearColorTarget(worker.get());
        target->copyFromScratchTexture(worker.get(), scratch, f.width, f.height, 0, library.get());
    }

    // The target's guest encoding back in guest memory, returned in console order.
    std::vector<std::uint8_t> roundTrip(Framebuffer& f, RenderTarget* target, std::uint32_t kind, std::uint8_t fmt) {
        // The length comes from the record's own row size, so the same helper serves 16-bit and
        // 32-bit framebuffers.
        const std::uint32_t bytes = f.rowBytes(f.width) * f.height;
        run([&](RenderCommandList&) {
            fillTarget(f, target, kind, fmt);
            f.download(worker.get(), target, f.width, 0, f.height, fmt, 0, library.get());
        });
        // Overwrites the input with 0xEE first. Without this, a download that wrote nothing would
        // leave the original pixels in place and the comparison would still pass.
        std::fill(rdram.begin() + f.addressStart, rdram.begin() + f.addressStart + bytes, 0xEE);
        f.copyDownloadToRDRAM(rdram.data() + f.addressStart, f.width, 0, f.height);
        return readGuest(f.addressStart, bytes);
    }

    // RGBA8 texels of a single-sample colour texture.
    std::vector<std::uint8_t> texels(RenderTexture* texture, std::uint32_t width, std::uint32_t height) {
        // The lambda only records the copy and passes the buffer out; its contents are read once
        // run() has returned. Callers index the result as 4 * (y * width + x), so they must pass
        // the texture's real width.
        RenderBuffer* read = nullptr;
        run([&](RenderCommandList& list) {
            read = download(list, texture, RenderFormat::R8G8B8A8_UNORM, width, height, 4);
        });
        return contents<std::uint8_t>(*read, std::size_t{width} * height * 4);
    }

    // 3 MiB, enough for a 320x240 image of 16-bit words at the depth address, which ends at
    // 0x225800.
    std::vector<std::uint8_t> rdram = std::vector<std::uint8_t>(0x300000, 0);
    FramebufferManager manager;
    RenderTargetManager targets;
    ScratchTexturePool pool;
};

TEST_F(FramebufferDevice, SixteenBitColourGoesUpAndComesBackDownAsTheSameBytes) {
    ASSERT_EQ(setupOutput.err, "");
    Framebuffer& f = manager.get(colorAddress, 2, 320, 240);
    f.counters[3] = 1;  // dither pattern 3: no dither
    const std::vector<std::uint8_t> pixels = words16(320 * 240, [](std::size_t i) {
        // The multiplier is odd, so the 128 words between two steps of i >> 7 all differ and their
        // lowest bit, the alpha, alternates. Pixel 1, for example, is 40503 = 0x9E37.
        return std::uint16_t(i * 40503u + (i >> 7) * 977u);
    });
    writeGuest(colorAddress, pixels);
    // The key is address, width, size code and role. Size 2 is 16 bits and 3 is 32 bits per pixel;
    // role 1 is colour and 2 is depth, the same numbers as `kind` in fillTarget.
    RenderTarget* target = targets.get({colorAddress, 320, 2, 1});
    target->resize(worker.get(), 320, 240);
    EXPECT_EQ(roundTrip(f, target, 1, 0), pixels);
}

TEST_F(FramebufferDevice, ThirtyTwoBitColourGoesUpAndComesBackDownAsTheSameBytes) {
    Framebuffer& f = manager.get(colorAddress, 3, 320, 240);
    f.counters[3] = 1;
    std::vector<std::uint8_t> pixels(320 * 240 * 4);
    // i * 131 alone repeats after 256 bytes, and a row of 1280 bytes is five such periods, so all
    // rows would look alike. The i >> 9 term shifts them: row 0 starts with 0, row 1 with 1280 >>
    // 9 = 2, row 2 with 5. A row landing one line off is therefore noticed.
    for (std::size_t i = 0; i < pixels.size(); i++) pixels[i] = std::uint8_t(i * 131u + (i >> 9));
    writeGuest(colorAddress, pixels);
    RenderTarget* target = targets.get({colorAddress, 320, 3, 1});
    target->resize(worker.get(), 320, 240);
    EXPECT_EQ(roundTrip(f, target, 1, 0), pixels);
}

// Depth words the float depth holds exactly: every exponent and mantissa,
// the two delta-z bits clear.
std::uint16_t representableDepth(std::size_t i) { return std::uint16_t((i * 4u * 2053u) & 0xFFFCu); }

TEST_F(FramebufferDevice, ExactSixteenBitDepthGoesUpAndComesBackDownAsTheSameBytes) {
    Framebuffer& f = manager.get(depthAddress, 2, 320, 240);
    f.fmt = 5;
    // The words are 4 * (i * 2053 mod 16384). As 2053 is odd, 16384 pixels in a row run through
    // all multiples of 4 below 65536, and the 76800 pixels here cover that set several times.
    const std::vector<std::uint8_t> pixels = words16(320 * 240, representableDepth);
    writeGuest(depthAddress, pixels);
    RenderTarget* target = targets.get({depthAddress, 320, 2, 2});
    target->resize(worker.get(), 320, 240);
    EXPECT_EQ(roundTrip(f, target, 2, 5), pixels);
}

TEST_F(FramebufferDevice, ColourCopiedFromDepthAndDepthFromColourCarryTheSixteenBitDepthWord) {
    Framebuffer& depthRecord = manager.get(depthAddress, 2, 64, 32);
    Framebuffer& colorRecord = manager.get(colorAddress, 2, 64, 32);
    // 64 * 32 = 2048 pixels give 2048 different words, a sample of the 16384 that the round-trip
    // test covers in full.
    const std::vector<std::uint8_t> depthWords = words16(64 * 32, representableDepth);
    writeGuest(depthAddress, depthWords);
    RenderTarget* depth = targets.get({depthAddress, 64, 2, 2});
    RenderTarget* colour = targets.get({colorAddress, 64, 2, 1});
    depth->resize(worker.get(), 64, 32);
    colour->resize(worker.get(), 64, 32);
    // Selects the pattern without dither; dithering on the way down would alter the low bits of
    // the words being compared.
    colorRecord.counters[3] = 1;
    run([&](RenderCommandList&) {
        fillTarget(depthRecord, depth, 2, 5);
        colour->clearColorTarget(worker.get());
        // Pixel 1 has depth word 0x2014. Read as 5551 colour it is red 4, green 0, blue 10 and
        // alpha 0, and packing those again gives (4 << 11) | (10 << 1) = 0x2014.
        colour->copyFromTarget(worker.get(), depth, 0, 0, 64, 32, library.get());
        colorRecord.download(worker.get(), colour, 64, 0, 32, 0, 0, library.get());
    });
    colorRecord.copyDownloadToRDRAM(rdram.data() + colorAddress, 64, 0, 32);
    EXPECT_EQ(readGuest(colorAddress, 64 * 32 * 2), depthWords);  // RGBA 5551 of the word, alpha its bit 0

    // And back: colour words whose low two bits are clear become the same depth words.
    std::fill(rdram.begin() + depthAddress, rdram.begin() + depthAddress + 4096, 0);
    // The source is the colour target as the first run left it, so this half depends on the one
    // above. Guest depth was zeroed over 64 * 32 * 2 = 4096 bytes and the depth target is cleared,
    // so matching words can have come only through the colour copy.
    run([&](RenderCommandList&) {
        depth->clearDepthTarget(worker.get());
        depth->copyFromTarget(worker.get(), colour, 0, 0, 64, 32, library.get());
        depthRecord.download(worker.get(), depth, 64, 0, 32, 5, 0, library.get());
    });
    depthRecord.copyDownloadToRDRAM(rdram.data() + depthAddress, 64, 0, 32);
    EXPECT_EQ(readGuest(depthAddress, 64 * 32 * 2), depthWords);
}

TEST_F(FramebufferDevice, AScratchDrawAtScaleTwoByOneLandsCentredInTheRow) {
    Framebuffer& f = manager.get(colorAddress, 2, 320, 4);
    writeGuest(colorAddress, words16(320 * 4, [](std::size_t) { return std::uint16_t(0xF801); }));  // opaque red
    RenderTarget* target = targets.get({colorAddress, 320, 2, 1});
    // 640 columns for 320 guest pixels is the horizontal scale of 2; the 4 rows stay at scale 1.
    target->resize(worker.get(), 640, 4);
    target->resolutionScale[0] = 2.0f;
    target->resolutionScale[1] = 1.0f;
    run([&](RenderCommandList&) {
        fillTarget(f, target, 1, 0);
        // The target itself is multisampled, and texels() copies from a single-sample texture, so
        // the resolve has to be recorded before the run ends.
        target->resolveTarget(worker.get(), library.get());
    });
    const std::vector<std::uint8_t> row = texels(target->resolvedTexture.get(), 640, 4);
    // Indexes by x alone, so it looks at the first of the four rows.
    const auto red = [&](std::uint32_t x) { return row[4 * x] == 255 && row[4 * x + 1] == 0; };
    // The picture keeps its proportions at the vertical scale of 1 and covers 320 of the 640
    // columns. That leaves (640 - 320) / 2 = 160 on each side, so columns 160 to 479 are red.
    // Testing both sides of each edge catches a shift by a single column.
    EXPECT_FALSE(red(159));
    EXPECT_TRUE(red(160));
    EXPECT_TRUE(red(479));
    EXPECT_FALSE(red(480));
    EXPECT_EQ(row[4 * 100 + 3], 255);  // the clear colour is opaque black
    EXPECT_EQ(row[4 * 100], 0);
}

// 100 pixels of a 16-bit framebuffer rewritten by the CPU after its last upload.
class ChangedFramebuffer : public FramebufferDevice {
protected:
    // Uploads a uniform image as the state to compare with, then changes guest memory behind its
    // back. gpuBytes, the extent the GPU is taken to have drawn, is the caller's choice and
    // decides which side of the discard limit the same 200 changed bytes fall on.
    Framebuffer& uploaded(std::uint32_t gpuBytes) {
        Framebuffer& f = manager.get(colorAddress, 2, 320, 240);
        f.gpuBytes = gpuBytes;
        // Marks the framebuffer as last used for colour, the role whose target the upload
        // operation will look up.
        f.lastUsage = 1;
        writeGuest(colorAddress, words16(320 * 240, [](std::size_t) { return std::uint16_t(0x0001); }));
        run([&](RenderCommandList&) {
            ASSERT_NE(f.acquireAndUpload(worker.get(), pool, 1, 0, rdram.data() + colorAddress, 0, 240,
                                         library.get()),
                      nullptr);
        });
        // Runs after the upload has finished, so the scratch copy holds the old pixels. One pixel
        // in 700 changes, the last at 99 * 700 = 69300 of 76800. Each is 2 bytes, from 00 01 to 07
        // C1, which makes 200 bytes in all.
        for (std::uint32_t i = 0; i < 100; i++) writeGuest(colorAddress + 2 * (i * 700), {0x07, 0xC1});  // green
        return f;
    }

    // Both are filled by uploadChanged: operations that redraw changed pixels, and addresses of
    // records to be dropped. In these tests a changed framebuffer ends up in one of the two lists
    // and leaves the other empty.
    std::vector<FramebufferOperation> operations;
    std::vector<std::uint32_t> discarded;
};

TEST_F(ChangedFramebuffer, AQuarterOfTheDrawnExtentRewrittenDiscardsTheRecord) {
    // 200 changed bytes are exactly a quarter of 800, so this fixes the limit as inclusive. The
    // record is held through a pointer because uploadChanged takes an array of pointers, here of
    // length one.
    Framebuffer* f = &uploaded(800);
    run([&](RenderCommandList&) {
        manager.uploadChanged(worker.get(), &f, 1, pool, rdram.data(), true, operations, discarded, library.get());
    });
    // The record is still read after the call: uploadChanged reports the address and leaves the
    // erasing to its caller.
    EXPECT_EQ(f->cpuChangedBytes, 200);
    EXPECT_TRUE(operations.empty());
    EXPECT_EQ(discarded, std::vector<std::uint32_t>{colorAddress});
}

TEST_F(ChangedFramebuffer, LessBecomesAnUploadOperationThatDrawsTheChangedPixelsAfterTheRestartedRecording) {
    // Four bytes more than in the test above: 4 * 200 = 800 is below 804, so the record is kept
    // and its changes are drawn.
    Framebuffer* f = &uploaded(804);
    RenderTarget* target = targets.get({colorAddress, 320, 2, 1});
    target->resize(worker.get(), 320, 240);
    RDRAMSnapshot snapshot;
    run([&](RenderCommandList&) {
        // The opaque black background is what tells drawn pixels from skipped ones at the end.
        target->clearColorTarget(worker.get());
        // The comparing upload runs what was recorded and records anew; the
        // draw after it binds its own pipeline and sets.
        manager.uploadChanged(worker.get(), &f, 1, pool, rdram.data(), true, operations, discarded, library.get());
        manager.executeOperations(worker.get(), pool, snapshot, library.get(), nullptr, operations, targets, 0, 0);
        target->resolveTarget(worker.get(), library.get());
    });
    EXPECT_EQ(f->cpuChangedBytes, 200);
    EXPECT_TRUE(discarded.empty());
    ASSERT_EQ(operations.size(), 1u);
    // Kind 1 is an upload from guest memory.
    EXPECT_EQ(operations[0].kind, 1u);
    EXPECT_EQ(operations[0].address, colorAddress);
    const std::vector<std::uint8_t> pixels = texels(target->resolvedTexture.get(), 320, 240);
    const auto at = [&](std::uint32_t i) { return std::vector<std::uint8_t>(&pixels[4 * i], &pixels[4 * i + 4]); };
    // 0x07C1 is green 31 with alpha 1, which expands to 0, 255, 0, 255.
    EXPECT_EQ(at(0), (std::vector<std::uint8_t>{0, 255, 0, 255}));      // changed
    EXPECT_EQ(at(700 * 99), (std::vector<std::uint8_t>{0, 255, 0, 255}));
    EXPECT_EQ(at(1), (std::vector<std::uint8_t>{0, 0, 0, 255}));        // unchanged: still cleared
    // Pixel 699 is the direct neighbour of the changed pixel 700, so a mask that is off by one
    // shows here.
    EXPECT_EQ(at(699), (std::vector<std::uint8_t>{0, 0, 0, 255}));
}

TEST_F(FramebufferDevice, TheFirstUploadAfterAFrameResetCountsAgainstTheFramesLastTransfer) {
    Framebuffer& f = manager.get(colorAddress, 2, 64, 8);
    // The first `changed` pixels are white and the rest 0x0001, so two images differ in exactly as
    // many pixels as their arguments do.
    const auto image = [&](std::uint32_t changed) {
        return words16(64 * 8, [changed](std::size_t i) { return std::uint16_t(i < changed ? 0xFFFF : 0x0001); });
    };
    std::uint32_t counts[3] = {};
    run([&](RenderCommandList&) {
        // The three uploads share one scratch texture and one framebuffer, so the comparison data
        // can come only from what the framebuffer's storage keeps.
        ScratchTexture* scratch = pool.acquire(worker.get(), false, 64, 8, false);
        const auto upload = [&](const std::vector<std::uint8_t>& bytes) {
            writeGuest(colorAddress, bytes);
            return f.upload(worker.get(), scratch, rdram.data() + colorAddress, 0, 8, 0, false, library.get());
        };
        counts[0] = upload(image(0));
        counts[1] = upload(image(5));
        // Drops the per-frame state between the uploads; the pixels of the last transfer have to
        // survive it.
        f.storage.resetFrame();
        // image(8) differs from image(5) in pixels 5, 6 and 7. Compared with image(0) the count
        // would be 8, and with nothing it would be 512.
        counts[2] = upload(image(8));
    });
    EXPECT_EQ(counts[0], 64u * 8u);  // nothing to compare with
    EXPECT_EQ(counts[1], 5u);
    EXPECT_EQ(counts[2], 3u);  // against the 5 of the last transfer, not the first upload
}

TEST_F(FramebufferDevice, ATileCopyOfAFramebufferLastDrawnAsDepthGoesThroughItsColourTarget) {
    Framebuffer& f = manager.get(colorAddress, 2, 64, 32);
    // Puts the record in the state left by a depth pass: role 2 was the last use although the
    // format is a colour one. The non-null rectangle, in quarter pixels, says that the GPU has
    // drawn into it.
    f.usedAsDepth = 1;
    f.lastUsage = 2;
    f.fmt = 0;
    f.modifiedRect = FixedRect(0, 0, 64 * 4, 32 * 4);
    const std::vector<std::uint8_t> depthWords = words16(64 * 32, representableDepth);
    writeGuest(colorAddress, depthWords);
    RDRAMSnapshot snapshot;
    // Guest memory is not passed to executeOperations and no target is filled beforehand, so the
    // depth words can reach the GPU only through this snapshot. Its length is the whole image,
    // 4096 bytes.
    snapshot.capture(0, colorAddress, rdram.data() + colorAddress, 64 * 32 * 2);
    FramebufferTile tile;
    tile.address = colorAddress;
    tile.siz = 2;
    tile.right = 64;
    tile.bottom = 32;
    tile.ditherPattern = 3;
    const std::vector<FramebufferOperation> operations = {FramebufferManager::makeTileCopyOperation(1, tile)};
    std::set<RenderTarget*> used;
    run([&](RenderCommandList&) {
        // Preparation creates the tile copy and sizes the targets, so it has to come before
        // execution, with the same operations.
        manager.prepareOperations(worker.get(), operations, 1.0f, 1.0f, targets, used);
        manager.executeOperations(worker.get(), pool, snapshot, library.get(), nullptr, operations, targets, 0, 0);
    });
    // The depth target that is read and the colour target that the copy is taken from.
    EXPECT_EQ(used.size(), 2u);
    // Moving the contents to the colour target ends the depth role: the drawn rectangle and the
    // last usage are both reset.
    EXPECT_TRUE(f.modifiedRect.isNull());
    EXPECT_EQ(f.lastUsage, 0u);
    const TileCopy& copy = manager.tileCopies.at(1);
    const std::vector<std::uint8_t> copied = texels(copy.texture.get(), copy.textureWidth, copy.textureHeight);
    // Widens 5 bits to 8 by repeating the top bits below: 4 becomes 32 | 1 = 33, and 31 becomes
    // 255.
    const auto expand = [](std::uint32_t c) { return std::uint8_t((c << 3) | (c >> 2)); };
    // The first two pixels, the end of the first row, one in the middle at row 17, column 5, and
    // the last pixel.
    for (std::uint32_t i : {0u, 1u, 63u, 64u * 17u + 5u, 64u * 32u - 1u}) {
        const std::uint32_t x = i % 64, y = i / 64;
        const std::uint16_t v = representableDepth(i);
        // Rows are stepped by textureWidth, since a copy's texture may be larger than the copied
        // area.
        const std::uint8_t* texel = &copied[4 * (y * copy.textureWidth + x)];
        EXPECT_EQ(texel[0], expand((v >> 11) & 31)) << i;
        EXPECT_EQ(texel[1], expand((v >> 6) & 31)) << i;
        EXPECT_EQ(texel[2], expand((v >> 1) & 31)) << i;
        // Alpha is bit 0 of the word, which representableDepth leaves clear. For pixel 1, 0x2014,
        // the four texel bytes are 33, 0, 82 and 0.
        EXPECT_EQ(texel[3], 0) << i;
    }
}

}  // namespace
