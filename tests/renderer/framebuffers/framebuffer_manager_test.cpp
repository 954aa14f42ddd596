// The framebuffer records: get's height and width rules, overlap marks and
// queries, change detection by digest, and the per-frame resets.
#include <xxhash.h>

#include <vector>

#include <gtest/gtest.h>

#include "lumbrix/framebuffer_manager.h"
#include "lumbrix/projection.h"

namespace {

using namespace Lumbrix;

constexpr std::uint32_t colorA = 0x10000;

TEST(FramebufferRecords, AreZeroWhenNew) {
    FramebufferManager manager;
    const Framebuffer& f = manager.get(colorA, 2, 320, 240);
    EXPECT_EQ(f.addressStart, colorA);
    // The end address is exclusive: width times 2 bytes times height past the start.
    EXPECT_EQ(f.addressEnd, colorA + 320 * 2 * 240);
    EXPECT_EQ(f.writeId, 0u);
    EXPECT_EQ(f.gpuBytes, 0u);
    EXPECT_EQ(f.fmt, 0);
    EXPECT_TRUE(f.modifiedRect.isNull());
    EXPECT_EQ(manager.currentFrame(), 0u);
    // Ids start at 1, so the 0 in a new record cannot be mistaken for its first write.
    EXPECT_EQ(manager.nextWriteId(), 1u);
    EXPECT_EQ(manager.nextWriteId(), 2u);
}

TEST(FramebufferRecords, KeepTheTallestHeightUntilTheWidthOrSizeChanges) {
    FramebufferManager manager;
    // The reference is used across later get calls for the same address, which have to update this
    // record in place.
    Framebuffer& f = manager.get(colorA, 2, 320, 240);
    EXPECT_EQ(f.widthChanged, 1);  // from 0
    // A marker value: get keeps it while the layout stays the same and zeroes it when the width or
    // size changes.
    f.rdramRows = 100;
    // The lower height is ignored, since width and size match; the end address stays at 240 rows
    // of 640 bytes.
    manager.get(colorA, 2, 320, 120);
    EXPECT_EQ(f.height, 240u);
    EXPECT_EQ(f.addressEnd, colorA + 640 * 240);
    EXPECT_EQ(f.widthChanged, 0);
    EXPECT_EQ(f.sizChanged, 0);
    EXPECT_EQ(f.rdramRows, 100u);
    manager.get(colorA, 2, 160, 120);  // a new width
    EXPECT_EQ(f.widthChanged, 1);
    EXPECT_EQ(f.height, 120u);
    EXPECT_EQ(f.rdramRows, 0u);
    // 160 pixels of 2 bytes make a 320-byte row. The old height of 240 is dropped with the old
    // width.
    EXPECT_EQ(f.addressEnd, colorA + 320 * 120);
    f.rdramRows = 5;
    manager.get(colorA, 3, 160, 60);  // a new size
    EXPECT_EQ(f.sizChanged, 1);
    EXPECT_EQ(f.widthChanged, 0);
    EXPECT_EQ(f.height, 60u);
    EXPECT_EQ(f.rdramRows, 0u);
    // Size 3 doubles the row to 160 * 4 = 640 bytes, again with the height of this call alone.
    EXPECT_EQ(f.addressEnd, colorA + 640 * 60);
    // A 4-bit row of 5 pixels is 2 bytes.
    EXPECT_EQ(manager.get(0x20000, 0, 5, 3).addressEnd, 0x20000u + 6);
    // Starts the tallest-height rule anew: the following get takes 10 although the height was 60
    // and the layout did not change.
    manager.resetFrameCounters();
    EXPECT_EQ(f.frameHeight, 0u);
    manager.get(colorA, 3, 160, 10);
    EXPECT_EQ(f.height, 10u);
}

TEST(FramebufferRecords, MarkOverlappedNeverMarksItself) {
    FramebufferManager manager;
    Framebuffer& a = manager.get(colorA, 2, 320, 240);
    // Covers 20 bytes from offset 1000, inside the first record, while `after` begins exactly at
    // its exclusive end.
    Framebuffer& inside = manager.get(colorA + 1000, 2, 10, 1);
    Framebuffer& after = manager.get(a.addressEnd, 2, 10, 1);
    manager.markOverlapped(&a, a.addressStart, a.addressEnd);
    EXPECT_EQ(a.overlapped, 0);
    EXPECT_EQ(inside.overlapped, 1);
    EXPECT_EQ(after.overlapped, 0);
    a.clearChangeFlags();
    // The other direction: a small range within a large record marks the large one. The flags were
    // cleared first, so this mark comes from the second call.
    manager.markOverlapped(&inside, inside.addressStart, inside.addressEnd);
    EXPECT_EQ(a.overlapped, 1);
}

TEST(FramebufferRecords, TheMostRecentOverlapUsesHalfOpenRanges) {
    FramebufferManager manager;
    Framebuffer& a = manager.get(colorA, 2, 32, 4);  // [0x10000, 0x10100)
    // Covers [0x10080, 0x10180), so the two records share 0x10080 up to 0x10100.
    Framebuffer& b = manager.get(colorA + 0x80, 2, 32, 4);
    a.writeId = 5;
    b.writeId = 3;
    EXPECT_EQ(manager.findMostRecentOverlapping(colorA - 0x40, colorA), nullptr);  // ends at the start
    EXPECT_EQ(manager.findMostRecentOverlapping(colorA - 0x40, colorA + 1), &a);
    // Both records contain this range, and the higher writeId wins: 5 against 3, until b gets 6
    // below.
    EXPECT_EQ(manager.findMostRecentOverlapping(colorA + 0x80, colorA + 0x90), &a);
    b.writeId = 6;
    EXPECT_EQ(manager.findMostRecentOverlapping(colorA + 0x80, colorA + 0x90), &b);
    EXPECT_EQ(manager.findMostRecentOverlapping(colorA + 0x180, colorA + 0x200), nullptr);  // starts at b's end
}

TEST(FramebufferRecords, ChangeDetectionReportsARecordWithNoExtentOnce) {
    std::vector<std::uint8_t> rdram(0x40000, 0);
    FramebufferManager manager;
    Framebuffer& empty = manager.get(colorA, 2, 32, 4);
    Framebuffer& drawn = manager.get(colorA + 0x1000, 2, 32, 4);
    // The extent in bytes: 32 pixels * 2 * 4 rows. The digest covers this much from the record's
    // start.
    drawn.gpuBytes = 256;
    std::vector<Framebuffer*> changed;
    manager.collectChanged(rdram.data(), changed, true);
    EXPECT_EQ(changed.size(), 2u);  // both digests differ from 0
    // Even zero bytes have a non-zero XXH3 digest, so a record without extent differs from its
    // initial 0 once and matches after that is stored.
    EXPECT_EQ(empty.rdramHash, XXH3_64bits(nullptr, 0));
    manager.collectChanged(rdram.data(), changed, true);
    // The vector still held two pointers, so collectChanged empties it before filling it.
    EXPECT_TRUE(changed.empty());
    rdram[colorA + 0x1000 + 255] = 1;  // the last byte of the extent
    manager.collectChanged(rdram.data(), changed, false);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], &drawn);
    manager.collectChanged(rdram.data(), changed, false);  // not stored: reported again
    EXPECT_EQ(changed.size(), 1u);
    rdram[colorA + 0x1000 + 256] = 1;  // past the extent
    // storeHashes passes over records with a frameHeight of 0, so the record has to count as drawn
    // this frame for its new digest to be stored.
    drawn.frameHeight = 4;
    manager.storeHashes(rdram.data());
    manager.collectChanged(rdram.data(), changed, false);
    // The stored digest takes in the changed byte 255, and byte 256 lies outside it, so nothing is
    // left to report.
    EXPECT_TRUE(changed.empty());
}

TEST(FramebufferRecords, StoreHashesSkipsRecordsNotDrawnThisFrameOrWithoutExtent) {
    std::vector<std::uint8_t> rdram(0x40000, 3);
    FramebufferManager manager;
    Framebuffer& noExtent = manager.get(colorA, 2, 32, 4);
    Framebuffer& notDrawn = manager.get(colorA + 0x1000, 2, 32, 4);
    notDrawn.gpuBytes = 64;
    // Zeroes frameHeight. notDrawn does have an extent, so it is the missing draw that keeps its
    // digest at 0.
    manager.resetFrameCounters();
    manager.storeHashes(rdram.data());
    EXPECT_EQ(noExtent.rdramHash, 0u);
    EXPECT_EQ(notDrawn.rdramHash, 0u);
}

TEST(FramebufferRecords, SnapshotsEraseAndCounters) {
    std::vector<std::uint8_t> rdram(0x40000, 0);
    rdram[colorA] = 9;
    FramebufferManager manager;
    Framebuffer& a = manager.get(colorA, 2, 32, 4);
    a.gpuBytes = 16;
    RDRAMSnapshot snapshot;
    // Stores each extent under the pair of id 3 and address; the lookup needs both. The copied
    // length is gpuBytes, not the full size of the record.
    manager.snapshotRDRAM(snapshot, rdram.data(), 3);
    const auto entry = snapshot.find(3, colorA);
    ASSERT_TRUE(entry.has_value());
    EXPECT_EQ(entry->length, 16u);
    EXPECT_EQ(snapshot.data(*entry)[0], 9);

    const std::uint32_t first[4] = {1, 4, 4, 0};
    a.addCounters(first);
    EXPECT_EQ(a.dominantCounter(), 1u);  // the first largest
    const std::uint32_t second[4] = {0, 0, 0, 9};
    // Counters add up rather than replace: the totals are now 1, 4, 4 and 9, so index 3 leads.
    a.addCounters(second);
    EXPECT_EQ(a.dominantCounter(), 3u);
    a.lastUsage = 1;
    EXPECT_TRUE(a.usedInOtherRole(2));
    EXPECT_FALSE(a.usedInOtherRole(1));
    a.modifiedRect = FixedRect(0, 0, 4, 4);
    a.resetModifiedRect();
    // The same question was answered with true while the rectangle was still null, so the reset
    // must also forget the last usage.
    EXPECT_FALSE(a.usedInOtherRole(2));
    EXPECT_TRUE(a.modifiedRect.isNull());

    // An address without a record, such as 0x999, is passed over. The reference `a` is dead from
    // here on.
    manager.eraseFramebuffers({colorA, 0x999});
    EXPECT_EQ(manager.find(colorA), nullptr);
    manager.reinterpretCache[1] = 2;
    manager.endFrame();
    EXPECT_TRUE(manager.reinterpretCache.empty());
    EXPECT_EQ(manager.currentFrame(), 1u);
}

}  // namespace
