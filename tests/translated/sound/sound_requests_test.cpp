// The sound driver's request API on a guest-memory fixture: the request queue's
// words, parameter changes and their application at a sound frame, the ring of
// event sound ids, and the channel questions.
#include <gtest/gtest.h>

#include <vector>

#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "velquora/section_006.h"
#include "velquora/sound/sound_driver_records.h"
#include "velquora/sound/sound_driver_setup.h"
#include "velquora/sound/sound_frame.h"

namespace {

namespace s6 = velquora::section_6;
namespace vs = velquora::sound;

// Fixed addresses of the driver's state, as the game's data has them.
constexpr uint32_t param_queue = 0x800CBAF0;
// The queue has room for eight changes of six bytes, 48 in total, and this count byte comes
// straight after them. A ninth entry would overwrite it.
constexpr uint32_t param_count = 0x800CBB20;
// Four bytes for each kind of change: the signed 16-bit minimum, then the maximum.
constexpr uint32_t param_limits = 0x80047E00;
// Sixteen entries of four bytes: the id, then the parameter divided by 5, both halfwords.
constexpr uint32_t ring = 0x800CBB98;
constexpr uint32_t ring_count = 0x800CBB90;
constexpr uint32_t ring_first = 0x800CBB91;
constexpr uint32_t ring_lock = 0x800CBAB1;
constexpr uint32_t channel_records = 0x80300000;

// The guest routines run against the driver's real queues in guest memory, and the helpers read
// the results back from there. Requests are four-byte words in the order they were queued, and the
// count byte says how many of them are valid.
class SoundRequests : public testbench::ResidentSectionsTest {
protected:
    testbench::CallResult call(uint32_t address, std::vector<testbench::GuestArg> args = {}) {
        return testbench::call_guest(rdram(), &ctx, address, args);
    }
    void queue(uint32_t id, uint32_t pan, uint32_t volume) { call(0x800207D0, {id, pan, volume}); }
    uint32_t queued() const { return mem.u8(vs::sound_requests::count); }
    uint32_t request(uint32_t i) const { return mem.u32(vs::sound_requests::queue + 4 * i); }
    std::vector<uint32_t> requests() const {
        std::vector<uint32_t> words;
        for (uint32_t i = 0; i < queued(); ++i) words.push_back(request(i));
        return words;
    }
    // A channel record in the fixture, entered in the driver's channel table.
    uint32_t add_channel(uint32_t channel, uint16_t id, uint8_t group = 0, uint16_t playing_value = 0) {
        const uint32_t record = channel_records + 0x100 * channel;
        // The driver finds a channel through this table of record pointers, so a record counts
        // only once it is entered here. The id is at +0xA0, the playing value at +0xB4 and the
        // group at +0xB6.
        mem.write_u32(vs::sound_channel::table + 4 * channel, record);
        mem.write_u16(record + 0xA0, id);
        mem.write_u16(record + 0xB4, playing_value);
        mem.write_u8(record + 0xB6, group);
        return record;
    }
};

struct RequestCase {
    const char* name;
    uint32_t id, pan, volume;
    // The whole queue expected after one call; an empty list means that the request was ignored.
    std::vector<uint32_t> words;
};

class QueueSoundRequest : public SoundRequests, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(QueueSoundRequest, BuildsTheRequestWord) {
    const RequestCase& c = GetParam();
    // The id fills the low 16 bits, the pan the next 8 and the volume the top 8: id 300 (0x12C),
    // pan 64 (0x40) and volume 200 (0xC8) make 0xC840012C. Pans from 1 to 127 are kept, and 0 or
    // 128 leave the pan byte at 0. Pan and volume are cut to a byte first, so 0x140 counts as pan
    // 64.
    queue(c.id, c.pan, c.volume);
    EXPECT_EQ(requests(), c.words);
}

INSTANTIATE_TEST_SUITE_P(
    Words, QueueSoundRequest,
    ::testing::Values(RequestCase{"IdZeroIsIgnored", 0, 64, 200, {}},
                      RequestCase{"PanZeroIsTheDefault", 5, 0, 0, {0x00000005}},
                      RequestCase{"PanInsideTheRange", 5, 64, 0, {0x00400005}},
                      RequestCase{"PanAtTheTopOfTheRange", 5, 127, 0, {0x007F0005}},
                      RequestCase{"Pan128IsTheDefault", 5, 128, 0, {0x00000005}},
                      RequestCase{"VolumeZeroIsTheDefault", 300, 0, 0, {0x0000012C}},
                      RequestCase{"VolumeIsTheTopByte", 300, 64, 200, {0xC840012C}},
                      RequestCase{"OnlyTheLowBytesOfPanAndVolume", 0x10005, 0x140, 0x1C8, {0xC8400005}}),
    [](const auto& case_info) { return case_info.param.name; });

TEST_F(SoundRequests, ADuplicateIdIsNotQueuedAgain) {
    queue(7, 0, 0);
    queue(8, 0, 0);
    // Requests are compared by id alone. The new pan and volume are lost, and the waiting request
    // keeps the word it was queued with.
    queue(7, 64, 200);
    EXPECT_EQ(requests(), (std::vector<uint32_t>{7, 8}));
}

TEST_F(SoundRequests, ANinthRequestIsRefused) {
    for (uint32_t id = 1; id <= 8; ++id) queue(id, 0, 0);
    testbench::MemorySnapshot before(rdram());
    queue(9, 0, 0);
    EXPECT_EQ(queued(), 8u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    // The eighth request is still in the last place, so the refusal did not replace it.
    EXPECT_EQ(request(7), 8u);
}

// One entry point of the play routines with its arguments and the single request word it should
// queue.
struct PlayCase {
    const char* name;
    uint32_t address;
    std::vector<testbench::GuestArg> args;
    uint32_t word;
};

class PlaySound : public SoundRequests, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlaySound, QueuesTheIdWithItsVolume) {
    const PlayCase& c = GetParam();
    // The request passes through the real queue routine. The entries without a volume leave the
    // upper half at 0, and volume 255 with id 268 (0x10C) gives 0xFF00010C.
    call(c.address, c.args);
    EXPECT_EQ(requests(), std::vector<uint32_t>{c.word});
}

INSTANTIATE_TEST_SUITE_P(
    Entries, PlaySound,
    ::testing::Values(PlayCase{"PlaySound", 0x80020718, {uint32_t{0x10309}}, 0x0309},
                      PlayCase{"PlaySoundAlt", 0x80020744, {uint32_t{768}}, 0x0300},
                      PlayCase{"PlaySoundWithArg", 0x800207A0, {uint32_t{268}, uint32_t{255}}, 0xFF00010C},
                      PlayCase{"PlaySoundWithArgZeroVolume", 0x800207A0, {uint32_t{268}, uint32_t{0}}, 0x010C}),
    [](const auto& case_info) { return case_info.param.name; });

TEST_F(SoundRequests, PlayMusicQueuesEveryNonZeroId) {
    call(0x800208C4, {uint32_t{0}});
    // Music ids are cut to 16 bits, so 0x10021 is queued as 0x21, which is 33. The entries are
    // halfwords in a queue of their own, and the sound requests stay empty.
    call(0x800208C4, {uint32_t{0x10021}});
    call(0x800208C4, {uint32_t{34}});
    EXPECT_EQ(mem.u8(vs::music_requests::count), 2u);
    EXPECT_EQ(mem.u16(vs::music_requests::queue), 33u);
    EXPECT_EQ(mem.u16(vs::music_requests::queue + 2), 34u);
    EXPECT_EQ(requests(), std::vector<uint32_t>{});
}

// Parameter changes.

TEST_F(SoundRequests, AParameterChangeIsQueuedAsSixBytes) {
    // The answer is the number of changes queued once this one is in.
    auto r = call(0x8002096C, {uint32_t{600}, uint32_t{1}, int32_t{-255}});
    EXPECT_EQ(r.v0_s32(), 1);
    // The arguments come as id, kind, value, but the entry stores the value before the kind. The
    // kind is cut to a byte (0x102 becomes 2) and the value to a signed halfword (0x1007F becomes
    // 127).
    r = call(0x8002096C, {uint32_t{601}, uint32_t{0x102}, uint32_t{0x1007F}});
    EXPECT_EQ(r.v0_s32(), 2);
    EXPECT_EQ(mem.u8(param_count), 2u);
    EXPECT_EQ(mem.u16(param_queue + 0), 600u);
    EXPECT_EQ(mem.s16(param_queue + 2), -255);
    EXPECT_EQ(mem.u8(param_queue + 4), 1u);
    EXPECT_EQ(mem.u16(param_queue + 6), 601u);
    EXPECT_EQ(mem.s16(param_queue + 8), 127);
    EXPECT_EQ(mem.u8(param_queue + 10), 2u);
}

struct RefusedChange {
    const char* name;
    uint32_t id, kind;
    uint32_t already_queued;
};

class RefusedParameterChange : public SoundRequests, public ::testing::WithParamInterface<RefusedChange> {};

TEST_P(RefusedParameterChange, LeavesTheQueueAndAnswersItsCount) {
    const RefusedChange& c = GetParam();
    // The fill uses kind 0 and ids from 500, none of which is the refused id, so the refusal comes
    // from the case's own id, kind or full queue.
    for (uint32_t i = 0; i < c.already_queued; ++i) call(0x8002096C, {uint32_t{500 + i}, uint32_t{0}, uint32_t{1}});
    testbench::MemorySnapshot before(rdram());
    auto r = call(0x8002096C, {c.id, c.kind, uint32_t{9}});
    // A refusal answers the old count, which need not be 0, so the answer tells a caller of a
    // refusal only when compared with the count before the call.
    EXPECT_EQ(r.v0_u32(), c.already_queued);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedParameterChange,
                         ::testing::Values(RefusedChange{"NinthChange", 700, 1, 8}, RefusedChange{"IdZero", 0, 1, 2},
                                           RefusedChange{"KindThree", 700, 3, 1}),
                         [](const auto& case_info) { return case_info.param.name; });

TEST_F(SoundRequests, ASoundFrameClampsTheChangeIntoEveryChannelPlayingTheId) {
    // Kind 1 may range from -255 to 0 and kind 2 from -127 to 127.
    mem.write_u16(param_limits + 4 * 1 + 0, static_cast<uint16_t>(-255));
    mem.write_u16(param_limits + 4 * 1 + 2, 0);
    mem.write_u16(param_limits + 4 * 2 + 0, static_cast<uint16_t>(-127));
    mem.write_u16(param_limits + 4 * 2 + 2, 127);
    const uint32_t first = add_channel(3, 600);
    const uint32_t second = add_channel(9, 600);
    const uint32_t other = add_channel(4, 601);
    mem.write_u16(other + 0xA4, 0x1234);
    call(0x8002096C, {uint32_t{600}, uint32_t{1}, int32_t{-300}});  // below the minimum
    call(0x8002096C, {uint32_t{600}, uint32_t{2}, uint32_t{90}});   // inside the range
    testbench::MemorySnapshot before(rdram());
    // The frame step is called directly as a C++ function, with no guest call around it. Clamping
    // happens here and not when the change is queued, so -300 waits as it is and reaches the
    // channels as -255.
    velquora::sound::drain_sound_requests(rdram());
    for (uint32_t record : {first, second}) {
        // A channel keeps one signed halfword per kind from +0xA2: kind 1 at +0xA4 and kind 2 at
        // +0xA6. The four bytes allowed to change below are these two.
        EXPECT_EQ(mem.s16(record + 0xA2 + 2 * 1), -255);
        EXPECT_EQ(mem.s16(record + 0xA2 + 2 * 2), 90);
    }
    EXPECT_EQ(mem.u16(other + 0xA4), 0x1234u);
    EXPECT_EQ(mem.u8(param_count), 0u);
    // The queued entries themselves are not erased; setting the count to 0 is what empties the
    // queue.
    EXPECT_EQ(before.describe_unexpected({{first + 0xA4, 4}, {second + 0xA4, 4}, {param_count, 1}}), "");
}

TEST_F(SoundRequests, ASoundFrameTakesEveryQueue) {
    queue(7, 0, 0);
    call(0x800208C4, {uint32_t{12}});
    call(0x80020BF8, {uint32_t{800}, uint32_t{0}});
    // Overrides what the send left, so that the frame finds three ids starting at index 14. Taking
    // them moves the first index to 14 + 3 = 17, which wraps to 1.
    mem.write_u8(ring_first, 14);
    mem.write_u8(ring_count, 3);
    velquora::sound::drain_sound_requests(rdram());
    EXPECT_EQ(queued(), 0u);
    EXPECT_EQ(mem.u8(vs::music_requests::count), 0u);
    EXPECT_EQ(mem.u8(ring_count), 0u);
    EXPECT_EQ(mem.u8(ring_first), 1u);
}

// The ring of event sound ids.

class SoundRing : public SoundRequests {
protected:
    void send(uint32_t id, uint32_t parameter = 0) { call(0x80020BF8, {id, parameter}); }
    uint32_t count() const { return mem.u8(ring_count); }
    uint16_t id_at(uint32_t index) const { return mem.u16(ring + 4 * index); }
};

TEST_F(SoundRing, IdsBelow768AreIgnored) {
    // The 7 has to survive: an id below 768 is turned away before the lock byte is touched, unlike
    // an id dropped by a full ring.
    mem.write_u8(ring_lock, 7);
    testbench::MemorySnapshot before(rdram());
    send(767, 50);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(SoundRing, AppendsAtFirstPlusCountAndWrapsAt16) {
    mem.write_u8(ring_first, 14);
    mem.write_u8(ring_lock, 9);
    // With first at 14 and the count rising from 0, the three ids land at 14, 15 and 16, which
    // wraps to 0. The first index stays put; only the count grows.
    send(768, 50);
    send(900, 12);
    send(901);
    EXPECT_EQ(count(), 3u);
    EXPECT_EQ(id_at(14), 768u);
    EXPECT_EQ(mem.u16(ring + 4 * 14 + 2), 10u);  // the parameter / 5
    EXPECT_EQ(id_at(15), 900u);
    // The division drops the remainder: 12 / 5 is stored as 2.
    EXPECT_EQ(mem.u16(ring + 4 * 15 + 2), 2u);
    EXPECT_EQ(id_at(0), 901u);
    EXPECT_EQ(mem.u8(ring_lock), 0u);
    EXPECT_EQ(mem.u8(0x800CBB90 + 0), count());  // status byte 0 of the driver is the count
}

TEST_F(SoundRing, ADuplicateIsClearedOnlyOnceFourAreQueued) {
    send(800);
    send(801);
    send(800);  // three queued before: the earlier 800 stays
    EXPECT_EQ(id_at(0), 800u);
    send(802);
    send(800);  // four queued before: the earlier 800 is cleared, its place kept
    // The search stops at the first match. Index 0 loses both its id and its parameter, while the
    // second 800 at index 2 stays. The emptied place is still counted, so the ring holds five
    // entries with a hole at the front.
    EXPECT_EQ(count(), 5u);
    EXPECT_EQ(mem.u32(ring + 0), 0u);
    EXPECT_EQ(id_at(1), 801u);
    EXPECT_EQ(id_at(2), 800u);
    EXPECT_EQ(id_at(4), 800u);
}

TEST_F(SoundRing, AFullRingDropsTheId) {
    for (uint32_t i = 0; i < 16; ++i) send(1000 + i);
    mem.write_u8(ring_lock, 9);
    testbench::MemorySnapshot before(rdram());
    // The lock byte is cleared even when the id is dropped, and nothing else changes; the oldest
    // id is not pushed out to make room.
    send(2000);
    EXPECT_EQ(count(), 16u);
    EXPECT_EQ(mem.u8(ring_lock), 0u);
    EXPECT_EQ(before.describe_unexpected({{ring_lock, 1}}, static_cast<uint32_t>(ctx.r29)), "");
}

// Which channel plays what.

TEST_F(SoundRequests, SoundIsPlayingAnswersTheChannelsValue) {
    EXPECT_EQ(call(0x80020DAC, {uint32_t{600}}).v0_s32(), 0);  // no channel records: idle
    add_channel(2, 600, 0, 0);
    add_channel(5, 601, 0, 0x8123);
    // The channel's playing value is 0, which would read as idle, so a channel found with the id
    // answers 1 instead.
    EXPECT_EQ(call(0x80020DAC, {uint32_t{600}}).v0_s32(), 1);
    // 0x10259 is cut to 0x259, which is 601. The value comes back as the positive 0x8123, so the
    // halfword is not sign-extended.
    EXPECT_EQ(call(0x80020DAC, {uint32_t{0x10259}}).v0_s32(), 0x8123);
    EXPECT_EQ(call(0x80020DAC, {uint32_t{602}}).v0_s32(), 0);
    EXPECT_EQ(call(0x80020DAC, {uint32_t{0}}).v0_s32(), 0);
}

TEST_F(SoundRequests, SoundGroupPlayingIdAnswersTheGroupsId) {
    EXPECT_EQ(call(0x80020EA0, {uint32_t{1}}).v0_s32(), 0);
    // Its id is 0, so the search has to pass over it and go on to channel 7 instead of answering 0
    // for the group.
    add_channel(0, 0, 1);  // an idle channel of group 1
    add_channel(6, 44, 2);
    add_channel(7, 45, 1);
    EXPECT_EQ(call(0x80020EA0, {uint32_t{1}}).v0_s32(), 45);
    EXPECT_EQ(call(0x80020EA0, {uint32_t{2}}).v0_s32(), 44);
    EXPECT_EQ(call(0x80020EA0, {uint32_t{3}}).v0_s32(), 0);
}

// The samples of one sound frame from the floor, the target and the queued frames.
namespace frame_length {

struct FrameCase {
    const char* name;
    uint32_t floor, target, queued, samples;
};

class FrameSamples : public ::testing::TestWithParam<FrameCase> {};

TEST_P(FrameSamples, FollowsTheGapToTheTarget) {
    const FrameCase& c = GetParam();
    // The gap is the target less the queued frames, rounded down to a multiple of 16, plus 256.
    // The result is at least the floor, which itself rounds up to 16 (730 becomes 736), and at
    // most 2048. The values are unsigned, so a queue past the target needs its own handling: 736 -
    // 800 would wrap to a huge gap and give 2048 instead of the floor of 720.
    EXPECT_EQ(velquora::sound::setup::frame_samples(c.floor, c.target, c.queued), c.samples);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FrameSamples,
    ::testing::Values(FrameCase{"EmptyQueue", 720, 736, 0, 992},               // 736 + 256
                      FrameCase{"GapRoundedDownTo16", 720, 736, 243, 736},     // 493 -> 480, + 256
                      FrameCase{"SmallGapGivesTheFloor", 720, 736, 700, 720},  // 32 + 256 < 720
                      FrameCase{"QueuePastTheTargetGivesTheFloor", 720, 736, 800, 720},
                      FrameCase{"TargetZeroGivesTheFloor", 720, 0, 100, 720},
                      FrameCase{"FloorNotAMultipleOf16RoundsUp", 730, 0, 0, 736},
                      FrameCase{"ClampedToTheBuffer", 720, 4000, 0, 2048}),
    [](const auto& case_info) { return case_info.param.name; });

}  // namespace frame_length

}  // namespace
