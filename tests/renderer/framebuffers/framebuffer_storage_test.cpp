// Framebuffer transfers on the recording double: the guest word order, the
// short and uneven downloads, the slots shared by uploads and downloads,
// the synchronisation switch and the restarted recording of a comparing
// upload.
#include <gtest/gtest.h>

#include <cstring>
#include <numeric>
#include <vector>

#include "framebuffer_double.h"
#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/framebuffer_sync.h"
#include "lumbrix/scratch_texture_pool.h"

namespace {

using namespace Lumbrix;
using FramebufferStorageDouble = framebuffer_double::FramebufferDouble;

// Runs framebuffer uploads and downloads on a device that logs its commands instead of executing
// them, then checks the log, the slot counters and the guest bytes. An upload swaps guest words
// into an upload buffer, copies them to a GPU slot and dispatches a shader; a download takes the
// opposite path, and copyDownloadToRDRAM later writes it back. Both directions draw on one list of
// slots in the framebuffer's storage, and an upload that finds a slot in use compares against it.
// Tests that judge a single step clear the log after their setup, so the order of those calls
// matters.
TEST(GuestWordSwap, TheVectorFormEqualsTheScalarOneAtEveryLengthAndMisalignment) {
    std::vector<std::uint8_t> source(200);
    std::iota(source.begin(), source.end(), std::uint8_t{1});
    for (std::size_t length = 0; length <= 100; length++) {
        // Only the destination moves, through 32 successive offsets, while the source stays at
        // offset 3. The furthest write ends at 31 + 100 = 131, so at least nine of the 140 bytes
        // lie behind it.
        for (std::size_t misalign = 0; misalign < 32; misalign++) {
            // The source holds 1 to 200, so the fill 0xEE (238) cannot be mistaken for copied
            // data. Whole buffers are compared, which also catches a write outside the range made
            // by one form alone.
            std::vector<std::uint8_t> vector(140, 0xEE), scalar(140, 0xEE);
            swapGuestWords(vector.data() + misalign, source.data() + 3, length);
            swapGuestWordsScalar(scalar.data() + misalign, source.data() + 3, length);
            ASSERT_EQ(vector, scalar) << "length " << length << " misalignment " << misalign;
        }
        // In place, as the write back swaps.
        std::vector<std::uint8_t> inPlace(source.begin(), source.begin() + 100), scalar(inPlace);
        // Source and destination are the same memory here, so each word has to be read completely
        // before it is written.
        swapGuestWords(inPlace.data(), inPlace.data(), length);
        swapGuestWordsScalar(scalar.data(), scalar.data(), length);
        ASSERT_EQ(inPlace, scalar) << "length " << length;
    }
    // The loops only show that both forms agree; this fixed word pins the actual order, so they
    // cannot be wrong together.
    const std::uint8_t word[4] = {1, 2, 3, 4};
    std::uint8_t swapped[4] = {};
    swapGuestWords(swapped, word, 4);
    EXPECT_EQ(std::vector<std::uint8_t>(swapped, swapped + 4), (std::vector<std::uint8_t>{4, 3, 2, 1}));
}

// The size code counts 4, 8, 16 and 32 bits per pixel from 0 to 3. Four-bit pixels have no element
// of their own and share the byte format, and a code past 3 gives UNKNOWN.
TEST(TransferViews, ElementFormatsFollowThePixelSize) {
    EXPECT_EQ(transferViewFormat(0), torvid::RenderFormat::R8_UINT);
    EXPECT_EQ(transferViewFormat(1), torvid::RenderFormat::R8_UINT);
    EXPECT_EQ(transferViewFormat(2), torvid::RenderFormat::R16_UINT);
    EXPECT_EQ(transferViewFormat(3), torvid::RenderFormat::R32_UINT);
    EXPECT_EQ(transferViewFormat(4), torvid::RenderFormat::UNKNOWN);
    EXPECT_EQ(bytesForRows(320, 240, 2), 153600u);
    // Three 4-bit pixels are 12 bits, and the half byte is dropped: 12 / 8 gives 1.
    EXPECT_EQ(bytesForRows(3, 1, 0), 1u);
}

TEST_F(FramebufferStorageDouble, AFourBitFramebufferOfWidthThreeMovesOneByteUntouched) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 0, 3, 1);
    ScratchTexturePool pool;
    const std::uint8_t guest[4] = {0x5A, 0x11, 0x22, 0x33};
    // Less than a whole word: nothing is swapped, the buffer's byte stays.
    f.swapBuffer = {0xC3};
    // One row of three 4-bit pixels is one byte, so the transfer still takes place although the
    // swap has no whole word to work on.
    EXPECT_NE(f.acquireAndUpload(worker.get(), pool, 1, 2, guest, 0, 1, &library), nullptr);
    ASSERT_EQ(f.swapBuffer.size(), 1u);
    // The guest byte is 0x5A, so finding 0xC3 shows that neither the swap nor the resizing of the
    // buffer wrote here.
    EXPECT_EQ(f.swapBuffer[0], 0xC3);
    EXPECT_EQ(count("copyBufferRegion 1"), 1);
}

// A download that stands in the readback buffer as console bytes.
void stageDownload(testbench::RecordingRenderDevice& device, Framebuffer& f, const std::vector<std::uint8_t>& bytes) {
    // Builds by hand the state a finished download leaves behind, so that the write back can be
    // tested without recording or running any copy.
    FramebufferDownload download;
    torvid::RenderBufferDesc desc;
    desc.size = bytes.size();
    desc.heapType = torvid::RenderHeapType::READBACK;
    download.readbackBuffer = device.createBuffer(desc);
    std::memcpy(download.readbackBuffer->map(0, nullptr), bytes.data(), bytes.size());
    download.size = std::uint32_t(bytes.size());
    f.storage.downloads.clear();
    f.storage.downloads.push_back(std::move(download));
    // One download used and none read means exactly one is waiting; copyDownloadToRDRAM takes it
    // and moves downloadsRead on to 1.
    f.storage.downloadsUsed = 1;
    f.storage.downloadsRead = 0;
}

TEST_F(FramebufferStorageDouble, ADownloadUnderFourBytesKeepsTheRestOfTheGuestWord) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 2, 1, 1);
    stageDownload(device, f, {0xAB, 0xCD});
    std::uint8_t guest[4] = {0x11, 0x22, 0x33, 0x44};  // host order: guest byte i at i ^ 3
    // One 16-bit pixel gives two bytes. Guest bytes 0 and 1 go to host indices 0 ^ 3 = 3 and 1 ^ 3
    // = 2, so AB lands last, CD before it, and 0x11 and 0x22 survive.
    f.copyDownloadToRDRAM(guest, 1, 0, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(guest, guest + 4), (std::vector<std::uint8_t>{0x11, 0x22, 0xCD, 0xAB}));
    EXPECT_EQ(f.storage.downloadsRead, 1u);
}

TEST_F(FramebufferStorageDouble, AnUnevenDownloadSwapsItsWholeWordsAndPlacesItsTailLikeAShortOne) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 2, 3, 1);
    stageDownload(device, f, {1, 2, 3, 4, 5, 6});
    std::uint8_t guest[8] = {0xA0, 0xA1, 0xA2, 0xA3, 0xB0, 0xB1, 0xB2, 0xB3};
    // Three 16-bit pixels are six bytes. The first four are reversed as a word; bytes 4 and 5 go
    // to 4 ^ 3 = 7 and 5 ^ 3 = 6, which leaves 0xB0 and 0xB1 as they were.
    f.copyDownloadToRDRAM(guest, 3, 0, 1);
    EXPECT_EQ(std::vector<std::uint8_t>(guest, guest + 8),
              (std::vector<std::uint8_t>{4, 3, 2, 1, 0xB0, 0xB1, 6, 5}));
}

TEST_F(FramebufferStorageDouble, AnUploadWithNoSlotUsedNeverComparesAndCountsEveryPixel) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 2, 16, 8);
    ScratchTexturePool pool;
    std::vector<std::uint8_t> guest(256, 7);
    ScratchTexture* scratch = pool.acquire(worker.get(), false, 16, 8, false);
    // There is no earlier transfer to compare with, so the result is simply 16 x 8 = 128 pixels
    // and the recording need not be run to learn a count.
    EXPECT_EQ(f.upload(worker.get(), scratch, guest.data(), 0, 8, 0, false, &library), 128u);
    EXPECT_EQ(count("executeCommandLists"), 0);
    // The shader works in groups of 8 x 8 pixels: 16 / 8 = 2 across and 8 / 8 = 1 down.
    EXPECT_EQ(count("dispatch 2 1 1"), 1);
    EXPECT_EQ(f.storage.slotsUsed, 1u);
}

TEST_F(FramebufferStorageDouble, AComparingUploadRunsTheRecordingAndBeginsANewOne) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 2, 16, 8);
    ScratchTexturePool pool;
    std::vector<std::uint8_t> guest(256, 7);
    ScratchTexture* scratch = pool.acquire(worker.get(), false, 16, 8, false);
    // This upload only fills the first slot; its log is discarded so that the second one, which
    // has something to compare with, is seen alone.
    f.upload(worker.get(), scratch, guest.data(), 0, 8, 0, true, &library);
    device.log.clear();
    f.upload(worker.get(), scratch, guest.data(), 0, 8, 0, false, &library);
    // A missing line yields the log's size, which fails the comparison where it stands on the
    // left. The closing check on the last line covers begin.
    const auto at = [&](const std::string& line) {
        return std::find(device.log.begin(), device.log.end(), line) - device.log.begin();
    };
    EXPECT_EQ(count("dispatch 1 1 1"), 1);  // the counter cleared
    // The four-byte count is copied out after the shader has written it, and the CPU may read it
    // only once the list has ended, run and passed its fence. The new begin lets the caller go on
    // recording into the same list.
    EXPECT_LT(at("dispatch 2 1 1"), at("copyBufferRegion 4"));
    EXPECT_LT(at("copyBufferRegion 4"), at("end"));
    EXPECT_LT(at("end"), at("executeCommandLists 1 0 0 fence"));
    EXPECT_LT(at("executeCommandLists 1 0 0 fence"), at("waitForCommandFence"));
    EXPECT_LT(at("waitForCommandFence"), at("begin"));
    EXPECT_EQ(device.log.back(), "begin");
}

TEST_F(FramebufferStorageDouble, TheFirstUploadAfterAFrameResetComparesWithTheLastTransfer) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 2, 16, 8);
    ScratchTexturePool pool;
    std::vector<std::uint8_t> guest(256, 7);
    ScratchTexture* scratch = pool.acquire(worker.get(), false, 16, 8, false);
    f.upload(worker.get(), scratch, guest.data(), 0, 8, 0, false, &library);
    f.upload(worker.get(), scratch, guest.data(), 0, 8, 0, false, &library);
    ASSERT_EQ(f.storage.slotsUsed, 2u);
    // Remembers the buffer of the latest transfer, to show that the reset moves that very slot to
    // the front instead of keeping slot 0 or allocating another.
    const torvid::RenderBuffer* last = f.storage.slots[1].gpuBuffer.get();
    f.storage.resetFrame();
    EXPECT_EQ(f.storage.slotsUsed, 1u);
    EXPECT_EQ(f.storage.slots[0].gpuBuffer.get(), last);
    device.log.clear();
    f.upload(worker.get(), scratch, guest.data(), 0, 8, 0, false, &library);
    EXPECT_EQ(count("executeCommandLists"), 1);  // it compared
    EXPECT_EQ(f.storage.slotsUsed, 2u);
}

TEST_F(FramebufferStorageDouble, WithTheSyncSwitchOffCopiesAreRecordedButNoTransferShaderRuns) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 2, 16, 8);
    ScratchTexturePool pool;
    std::vector<std::uint8_t> guest(256, 7);
    RenderTarget* target = targets.get({0x1000, 16, 2, 1});
    target->resize(worker.get(), 16, 8);
    // Resizing the target may record commands of its own, so the log is emptied before the
    // transfers.
    device.log.clear();
    // The switch is a free function and not a member of this framebuffer, so it has to be turned
    // on again before other tests run.
    setFramebufferSyncEnabled(false);
    EXPECT_NE(f.acquireAndUpload(worker.get(), pool, 1, 0, guest.data(), 0, 8, &library), nullptr);
    f.download(worker.get(), target, 16, 0, 8, 0, 0, &library);
    setFramebufferSyncEnabled(true);
    EXPECT_EQ(count("dispatch"), 0);
    EXPECT_EQ(count("copyBufferRegion 256"), 2);  // into the GPU buffer, into the readback buffer
}

TEST_F(FramebufferStorageDouble, ALargerDownloadTakesANewSlotWithTheEarlierBytesCopiedFirst) {
    FramebufferManager manager;
    Framebuffer& f = manager.get(0x1000, 2, 320, 20);
    ScratchTexturePool pool;
    std::vector<std::uint8_t> guest(6400, 7);
    // Ten rows of 320 16-bit pixels are 6400 bytes, which is all that the first slot can hold.
    f.acquireAndUpload(worker.get(), pool, 1, 0, guest.data(), 0, 10, &library);
    RenderTarget* target = targets.get({0x1000, 320, 2, 1});
    target->resize(worker.get(), 320, 20);
    device.log.clear();
    f.counters[2] = 5;  // the dither pattern
    // Rows 10 to 20 end at byte 20 x 640 = 12800, past the first slot, so a second slot is taken.
    // Rows 0 to 10 are copied into it before the shader adds the new ones.
    f.download(worker.get(), target, 320, 10, 20, 0, 9, &library);
    EXPECT_EQ(f.storage.slotsUsed, 2u);
    EXPECT_EQ(f.storage.slots[1].size, 12800u);
    EXPECT_EQ(f.storage.downloads[0].size, 12800u);
    // The copy into the new slot and the copy to the readback buffer log the same text. Each
    // search starts at the previous hit, so the last one can only match a copy after the dispatch.
    const auto first = std::find(device.log.begin(), device.log.end(), "copyBufferRegion 6400");
    ASSERT_NE(first, device.log.end());
    const auto dispatch = std::find(first, device.log.end(), "dispatch 40 2 1");
    ASSERT_NE(dispatch, device.log.end());
    EXPECT_NE(std::find(dispatch, device.log.end(), "copyBufferRegion 6400"), device.log.end());
    struct {
        std::uint32_t offset[2], resolution[2], fmt, siz, ditherPattern, ditherRandomSeed, usesHDR;
    } constants{};
    // Push constants are told apart by size alone, nine 32-bit values here, and the last block of
    // that size wins. If none matched, the zeroed struct would fail the checks.
    for (const auto& bytes : device.pushConstants)
        if (bytes.size() == sizeof(constants)) std::memcpy(&constants, bytes.data(), sizeof(constants));
    EXPECT_EQ(constants.offset[1], 10u);
    EXPECT_EQ(constants.resolution[1], 10u);
    // The pattern passed on is the index of the raised counter, 2, and not its count of 5.
    EXPECT_EQ(constants.ditherPattern, 2u);
    EXPECT_EQ(constants.ditherRandomSeed, 9u);
}

}  // namespace
