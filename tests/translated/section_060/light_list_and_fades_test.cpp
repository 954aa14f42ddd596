// The light set's colours, its object and display list, the direction drift
// with its wrapping channels, the light fade and lerp, and the wait, restart
// and ignore routines of the light and actor layers.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace {

using testbench::F32;
using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
using testbench::RecordingFake;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

// Follows the lights from their stored bytes to the display list, then through the drift and the
// timed fade, and ends with the layers that run them. The list tests plant pointers to scratch
// buffers and read back the commands built there. Drift and fade tests set up channels or a timer,
// step them once per call and check the bytes that reach a light. The layer tests move each task
// from waiting to running by setting the event's running word and check which handler comes next.
constexpr uint32_t light_set = 0x801E0BC0;
constexpr uint32_t light_count = 0x801DAB20;
constexpr uint32_t channels = 0x801E0C40;
constexpr uint32_t count_command_word = 0x801DAB80, commands_word = 0x801DAB84;
constexpr uint32_t count_commands = 0x801DD3B0;
constexpr uint32_t count_slot = 0x80620000, commands = 0x80620100;

// Light records of 16 bytes follow the 8-byte ambient: a colour, its copy and a direction. Light 2
// is at 0x801E0BE8.
constexpr uint32_t light(uint32_t i) { return light_set + 8 + 16 * i; }

class LightList : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        // The list builder writes through these two pointer words, so both must point at scratch
        // memory before it runs.
        mem.write_u32(count_command_word, count_slot);
        mem.write_u32(commands_word, commands);
        // The second word, 0x10 times the index, marks each entry, so a test can tell which of the
        // six was copied.
        for (uint32_t n = 0; n < 6; ++n) mem.write_words(count_commands + 8 * n, {0xBC000002, 0x10 * n});
    }
};

struct ListCase {
    int32_t count;
    // This is the index of the count entry expected in the count slot. It differs from count where
    // the count is out of range: -1 uses entry 0 and 6 uses entry 5.
    uint32_t count_entry;
    std::vector<uint32_t> first_words;  // the lights', the ambient's, the end's
};

class LightListCounts : public LightList, public ::testing::WithParamInterface<ListCase> {};

// A count of 0 still loads light 0, so its list equals the one for count 1; only the count entry
// differs. A count of -1 loads no light at all. The first words go by position, rising by 0x300
// for each load, so the ambient takes the position after the last light.
TEST_P(LightListCounts, LoadsTheLightsInUseThenTheAmbientThenTheEnd) {
    const ListCase& c = GetParam();
    mem.write_u32(light_count, static_cast<uint32_t>(c.count));
    EXPECT_EQ(call_u32(s60::build_light_display_list_address), 1u);
    EXPECT_EQ(mem.u32(count_slot + 4), 0x10 * c.count_entry);
    // The last two words are the ambient's and the end's, so whatever comes before them belongs to
    // lights.
    const size_t lights = c.first_words.size() - 2;
    for (size_t i = 0; i < c.first_words.size(); ++i) {
        EXPECT_EQ(mem.u32(commands + 8 * static_cast<uint32_t>(i)), c.first_words[i]) << i;
        // A light's command points at that light, the ambient's at the start of the set, and the
        // end command carries zero.
        const uint32_t second = i < lights ? light(static_cast<uint32_t>(i)) : i == lights ? light_set : 0;
        EXPECT_EQ(mem.u32(commands + 8 * static_cast<uint32_t>(i) + 4), second) << i;
    }
    EXPECT_EQ(mem.u32(commands + 8 * static_cast<uint32_t>(c.first_words.size())), 0u);  // nothing past the end
}

INSTANTIATE_TEST_SUITE_P(
    Table, LightListCounts,
    ::testing::Values(ListCase{-1, 0, {0xDC08060A, 0xDF000000}},
                      ListCase{0, 0, {0xDC08060A, 0xDC08090A, 0xDF000000}},
                      ListCase{1, 1, {0xDC08060A, 0xDC08090A, 0xDF000000}},
                      ListCase{2, 2, {0xDC08060A, 0xDC08090A, 0xDC080C0A, 0xDF000000}},
                      ListCase{3, 3, {0xDC08060A, 0xDC08090A, 0xDC080C0A, 0xDC080F0A, 0xDF000000}},
                      ListCase{4, 4, {0xDC08060A, 0xDC08090A, 0xDC080C0A, 0xDC080F0A, 0xDC08120A, 0xDF000000}},
                      ListCase{5, 5,
                               {0xDC08060A, 0xDC08090A, 0xDC080C0A, 0xDC080F0A, 0xDC08120A, 0xDC08150A, 0xDF000000}},
                      // 6 cannot be set; kept at five lights rather than written past the list's room.
                      ListCase{6, 5,
                               {0xDC08060A, 0xDC08090A, 0xDC080C0A, 0xDC080F0A, 0xDC08120A, 0xDC08150A,
                                0xDF000000}}));

TEST_F(LightList, ColoursTakeTheLowByteIntoBothCopies) {
    call(s60::set_event_light_color_address, {2u, 300u, 0x1FFu, 7u});
    // 300 is 0x12C, whose low byte is 44, and 0x1FF gives 0xFF. Larger values wrap and are not
    // clamped.
    EXPECT_EQ(mem.bytes(light(2), 8), (std::vector<uint8_t>{44, 0xFF, 7, 0, 44, 0xFF, 7, 0}));
    // The ambient's own copy ends at light_set + 8, so a write of the ambient that ran on would
    // damage this word.
    mem.write_u32(light_set + 12, 0x11223344);  // light 0's colour copy lies after the ambient
    call(s60::set_event_ambient_color_address, {0x101u, 2u, 3u});
    EXPECT_EQ(mem.bytes(light_set, 8), (std::vector<uint8_t>{1, 2, 3, 0, 1, 2, 3, 0}));
    EXPECT_EQ(mem.u32(light_set + 12), 0x11223344u);
}

TEST_F(LightList, TheLightObjectDrawsTheListAndStartsBlackWithOneLight) {
    PatchedEntryFake create(s6::create_object_address, s6::create_object);
    PatchedEntryFake collect(s6::collect_task_objects_address, s6::collect_task_objects);
    const uint32_t objects = 0x80630000, object = 0x80631000, kind = 0x80632000;
    // The routine reaches the words it patches through two pointers: the object array's first
    // entry, then the object's word at +0x30.
    mem.write_u32(objects, object);
    mem.write_u32(object + 0x30, kind);
    mem.write_u32(kind + 0x28, 9);
    // Every light starts nonzero, so the check at the end also covers lights beyond the one left
    // in use.
    for (uint32_t i = 0; i < 5; ++i) mem.write_words(light(i), {0xFFFFFFFF, 0xFFFFFFFF, 0x7F7F7F00});
    mem.write_u32(light_count, 4);
    EXPECT_EQ(call_u32(s60::init_event_light_object_address, {0x80500000u, objects}), 1u);
    ASSERT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(create.calls()[0].a0, 0x80500000u);
    EXPECT_EQ(create.calls()[0].a1, 0x801DABA8u);
    EXPECT_EQ(collect.calls().at(0).a0, 0x80500000u);
    EXPECT_EQ(mem.u32(light_count), 1u);
    // The list is rebuilt as part of the set-up, after the count has gone from 4 to 1, so the
    // count slot already holds entry 1.
    EXPECT_EQ(mem.u32(count_slot + 4), 0x10u);  // entry 1
    EXPECT_EQ(mem.u32(kind + 0x30), 0xC01DAB28u);
    EXPECT_EQ(mem.u32(kind + 0x28), 0u);
    EXPECT_EQ(mem.bytes(light_set, 8), std::vector<uint8_t>(8, 0));
    // All five lights are reset though one is in use. Their directions read 1, 1, 1 because a zero
    // component is replaced by 1.
    for (uint32_t i = 0; i < 5; ++i)
        EXPECT_EQ(mem.bytes(light(i), 12), (std::vector<uint8_t>{0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0})) << i;
}

TEST_F(LightList, TheTintClearLeavesItsNeighbours) {
    // The filled range reaches one byte past the cleared area at both ends, so an overrun either
    // way would show.
    for (uint32_t at = 0x801BCB0F; at <= 0x801BCB1C; ++at) mem.write_u8(at, 0x5A);
    const MemorySnapshot before(rdram());
    call(s60::clear_scene_tint_bytes_address);
    for (uint32_t at = 0x801BCB10; at <= 0x801BCB1B; ++at)
        EXPECT_EQ(mem.u8(at), at >= 0x801BCB16 && at <= 0x801BCB18 ? 0x5Au : 0u) << std::hex << at;
    // Two separate runs are cleared, six bytes and then three. The three bytes between them,
    // 0x801BCB16 to 0x801BCB18, must survive.
    EXPECT_EQ(before.describe_unexpected({{0x801BCB10, 6}, {0x801BCB19, 3}}, static_cast<uint32_t>(ctx.r29)), "");
}

// ---- the drift channels ----

struct Wrap {
    // The starting value is signed, while the step is a raw byte added modulo 256, so 0xFB acts as
    // -5.
    int8_t start;
    uint8_t step;
    // The channel keeps the plain sum, and the light gets it with 0 replaced by 1 and -128 by 127.
    // Keeping them apart lets the next step go on from the true value.
    int8_t channel, light;
};

class ChannelWrap : public testbench::Section60Test, public ::testing::WithParamInterface<Wrap> {};

TEST_P(ChannelWrap, TheChannelKeepsItsByteAndTheLightItsSubstitute) {
    const Wrap& w = GetParam();
    call(s60::clear_effect_channels_address);
    const uint32_t c = channels + 36 * 3;
    mem.write_u32(c + 4, 1);  // y drifts
    mem.write_u8(c + 0x0C, 40);
    mem.write_u8(c + 0x14, static_cast<uint8_t>(w.start));
    // The upper three bytes are filled with 0x7F to show that only the low byte of the step word
    // is added.
    mem.write_u32(c + 0x18, 0x7F7F7F00u | w.step);
    mem.write_u8(c + 0x1C, 0);
    EXPECT_EQ(call_u32(s60::step_light_direction_drift_address), 1u);
    EXPECT_EQ(static_cast<int8_t>(mem.u8(c + 0x14)), w.channel);
    EXPECT_EQ(mem.bytes(light(3) + 8, 4),
              (std::vector<uint8_t>{40, static_cast<uint8_t>(w.light), 1, 0}));  // x as it is, z 0 -> 1
}

// In the fourth row 0x80 + 0xFF is 0x17F, whose low byte is 127. In the third, 10 + 129 is 139,
// which reads as -117 in a signed byte.
INSTANTIATE_TEST_SUITE_P(Table, ChannelWrap,
                         ::testing::Values(Wrap{127, 1, -128, 127},   // wraps; the light cannot take -128
                                           Wrap{5, 0xFB, 0, 1},       // reaches 0; the light gets 1
                                           Wrap{10, 0x81, -117, -117},  // 0x81 subtracts 127
                                           Wrap{-128, 0xFF, 127, 127},
                                           Wrap{-3, 2, -1, -1}));

TEST_F(LightList, ALightWithoutADriftingAxisIsNotWritten) {
    call(s60::clear_effect_channels_address);
    // Light 0 has a direction but no drifting axis. Its channel values are zero, so writing it
    // from the channel would change it to 1, 1, 1.
    mem.write_words(light(0) + 8, {0x05060700});
    mem.write_u32(channels + 36 * 4 + 8, 1);  // light 4's z drifts
    mem.write_u32(channels + 36 * 4 + 0x20, 3);
    const MemorySnapshot before(rdram());
    call(s60::step_light_direction_drift_address);
    // One drifting axis makes the light take all three components from its channel: x and y hold 0
    // and become 1, and z goes from 0 to 3.
    EXPECT_EQ(mem.bytes(light(4) + 8, 4), (std::vector<uint8_t>{1, 1, 3, 0}));
    // Just the drifting axis's value byte changes in the channel, next to the light's four
    // direction bytes.
    EXPECT_EQ(before.describe_unexpected({{light(4) + 8, 4}, {channels + 36 * 4 + 0x1C, 1}},
                                         static_cast<uint32_t>(ctx.r29)),
              "");
}

// ---- the light fade ----

class LightFade : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        // The timers are reset before the scale words are written and the timer is started, so
        // every test begins with one running timer numbered 7 at time zero.
        call(s60::reset_event_timers_address);
        mem.write_f64(0x801DCED8, 1'000'000.0);
        mem.write_f64(0x801DD3F0, 1'000'000.0);
        call(s60::start_event_timer_1_address, {7u});
    }
    // Light 2 from (r, g, b) = (0, 100, 10) to (255, 200, -20) and from
    // direction (0, 0, -100) to (0, 100, 100), over `duration` seconds.
    uint32_t fade(float duration) {
        // The second argument, 7, is the number the timer was started with. The colours and
        // directions come as start and end triples, colours first.
        return call_u32(s60::fade_event_lights_address,
                        {2u, 7u, F32{duration}, F32{0.0f}, F32{100.0f}, F32{10.0f}, F32{255.0f}, F32{200.0f},
                         F32{-20.0f}, F32{0.0f}, F32{0.0f}, F32{-100.0f}, F32{0.0f}, F32{100.0f}, F32{100.0f}});
    }
};

TEST_F(LightFade, HalfTheDurationWritesTheTruncatedBlend) {
    EXPECT_EQ(mem.u32(0x801DE838), 1u);
    EXPECT_EQ(mem.u32(0x801DE83C), 7u);
    set_clock_us(1'000'000);
    EXPECT_EQ(fade(2.0f), 0u);
    // r 127.5 -> 127, g 150, b -5 -> 255; x 0 -> 1, y 50, z 0 -> 1.
    EXPECT_EQ(mem.bytes(light(2), 12), (std::vector<uint8_t>{127, 150, 255, 0, 127, 150, 255, 0, 1, 50, 1, 0}));
    // At 1.5 of 2 seconds the blend is 0.75, so y is 75 and z is -100 + 0.75 × 200 = 50. The zero
    // x still becomes 1.
    set_clock_us(1'500'000);
    EXPECT_EQ(fade(2.0f), 0u);
    EXPECT_EQ(mem.bytes(light(2) + 8, 3), (std::vector<uint8_t>{1, 75, 50}));
    set_clock_us(2'000'000);
    EXPECT_EQ(fade(2.0f), 1u);
    // At 1.5 seconds red was 0.75 × 255 = 191.25, cut to 191. The finishing call returns 1 without
    // writing, so a caller that needs the exact end colour has to set it itself.
    EXPECT_EQ(mem.u8(light(2)), 191u);  // the last blend stays; 255 is never written
    EXPECT_EQ(mem.u32(0x801DE830), 0u);  // the timer stopped
}

TEST_F(LightFade, ADurationOfZeroFinishesAtOnceWritingNothing) {
    const MemorySnapshot before(rdram());
    EXPECT_EQ(fade(0.0f), 1u);
    const uint32_t sp = static_cast<uint32_t>(ctx.r29);
    // Of the 15 arguments the first four travel in registers. The other 11 take 0x2C bytes of
    // stack from sp + 0x10, written by the call itself, and no light byte is among the permitted
    // changes.
    EXPECT_EQ(before.describe_unexpected({{0x801DE830, 0x208}, {sp + 0x10, 0x2C}}, sp), "");  // the timer, the arguments
}

TEST_F(LightFade, LerpExtrapolatesPastOne) {
    // These are the raw float bits of 0.25 and 1.5, passed as integers for the third argument.
    const uint32_t quarter = 0x3E800000, one_and_half = 0x3FC00000;
    EXPECT_EQ(call(s60::lerp_float_address, {F32{10.0f}, F32{20.0f}, quarter}).f0, 12.5f);
    // A weight of 1.5 gives 10 + 1.5 × 10 = 25, past the end value. The function does not clamp,
    // so callers must limit the weight themselves.
    EXPECT_EQ(call(s60::lerp_float_address, {F32{10.0f}, F32{20.0f}, one_and_half}).f0, 25.0f);
}

// ---- the layers' wait, restart and ignore routines ----

class LayerWaits : public testbench::Section60Test {
protected:
    PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
};

TEST_F(LayerWaits, TheActorLayerWaitsReadyThenFreesTheActorsAndRuns) {
    RecordingFake clear_slots(0x8013B130);
    // While the event is not running, the wait marks the layer ready and returns with no handler
    // change, so the same state is entered again.
    call(s60::wait_actor_track_start_address, {0x80500000u, 0u});
    EXPECT_EQ(mem.u32(0x801DAABC), 1u);
    EXPECT_TRUE(clear_slots.calls().empty());
    EXPECT_TRUE(handler.calls().empty());
    // The running word is what ends the wait. Freeing the actor slots is held back until that
    // moment and happens once.
    mem.write_u32(0x801D8CEC, 1);  // the event runs
    call(s60::wait_actor_track_start_address, {0x80500000u, 0u});
    EXPECT_EQ(clear_slots.calls().size(), 1u);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a0, 0x80500000u);
    EXPECT_EQ(handler.calls()[0].a1, 0x801CC2C8u);
}

TEST_F(LayerWaits, TheLightLayerClearsItsChannelsEveryWaitingFrame) {
    const auto clear = patched(s60::clear_effect_channels_address);
    call(s60::wait_light_track_start_address, {0x80500000u, 0u});
    mem.write_u32(0x801D8CEC, 1);
    call(s60::wait_light_track_start_address, {0x80500000u, 0u});
    // The clear runs in both calls, including the one that leaves the waiting state, so the
    // running state starts with no drift.
    EXPECT_EQ(clear->calls().size(), 2u);
    EXPECT_EQ(mem.u32(0x801E0C38), 1u);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x801CCDACu);
}

TEST_F(LayerWaits, RestartsSendTheSavedTaskBackToWaiting) {
    mem.write_u32(0x801DAB14, 0x80500100);
    mem.write_u32(0x801DABB8, 0x80500200);
    // The arguments 1 and 2 are not used as a task. The restart takes the task its layer saved, so
    // that word must be set before a restart can work.
    call(s60::restart_actor_track_address, {1u, 2u});
    call(s60::restart_light_track_address, {1u, 2u});
    ASSERT_EQ(handler.calls().size(), 2u);
    EXPECT_EQ(handler.calls()[0].a0, 0x80500100u);
    EXPECT_EQ(handler.calls()[0].a1, 0x801CC278u);
    EXPECT_EQ(handler.calls()[1].a0, 0x80500200u);
    EXPECT_EQ(handler.calls()[1].a1, 0x801CCD60u);
}

TEST_F(LayerWaits, IgnoreRoutinesOnlyKeepTheirArgumentsInTheHomeSlots) {
    for (uint32_t routine : {s60::ignore_actor_track_command_address, s60::ignore_light_track_command_address}) {
        // The caller reserves stack words at sp for register arguments, and the routine stores its
        // two there. Nothing else may change, so those 8 bytes are the whole permitted range.
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        const MemorySnapshot before(rdram());
        call(routine, {0x11u, 0x22u});
        EXPECT_EQ(mem.u32(sp), 0x11u);
        EXPECT_EQ(mem.u32(sp + 4), 0x22u);
        EXPECT_EQ(before.describe_unexpected({{sp, 8}}, sp), "");
    }
}

}  // namespace

namespace {

// ---- the actor layer's resources and the resource (picture) layer ----

TEST_F(LayerWaits, ReleasingWithAllCountsZeroStillResetsEverything) {
    const auto slots = patched(s60::reset_event_resource_slots_address);
    const auto mailboxes = patched(s60::clear_actor_mailbox_slots_address);
    const auto registry = patched(s60::reset_actor_registry_address);
    const auto banks = patched(s60::release_bank_resources_address);
    for (uint32_t j = 0; j < 20; ++j) {
        mem.write_u8(0x801BEB00 + j, 1);
        // The records are 224 bytes long, and the word cleared is the last one, at offset 220.
        mem.write_u32(0x801BD980 + 224 * j + 220, 0xABCD);
    }
    EXPECT_EQ(call_u32(s60::release_actor_track_resources_address), 1u);
    // With the count at zero no bank is released, yet the 20 flags, the 20 record words and the
    // three resets are still done.
    EXPECT_TRUE(banks->calls().empty());
    EXPECT_EQ(slots->calls().size() + mailboxes->calls().size() + registry->calls().size(), 3u);
    for (uint32_t j = 0; j < 20; ++j) {
        EXPECT_EQ(mem.u8(0x801BEB00 + j), 0u) << j;
        EXPECT_EQ(mem.u32(0x801BD980 + 224 * j + 220), 0u) << j;
    }
}

TEST_F(LayerWaits, ReleasingWalksTheCountedSlots) {
    const auto mailboxes = patched(s60::clear_actor_mailbox_slots_address);
    const auto registry = patched(s60::reset_actor_registry_address);
    const auto banks = patched(s60::release_bank_resources_address);
    const auto buffers = patched(s60::release_bank_buffer_address);
    mem.write_u32(0x801DAAC0, 2);
    mem.write_u32(0x801DAAC4, 3);
    call(s60::release_actor_track_resources_address);
    ASSERT_EQ(banks->calls().size(), 2u);
    // Bank records are 24 bytes apart, so the second of two starts at +24.
    EXPECT_EQ(banks->calls()[1].a0, 0x801E0A48u + 24);
    ASSERT_EQ(buffers->calls().size(), 3u);
    // Buffer records are 12 bytes apart, so the third of three also starts at +24, from a
    // different base.
    EXPECT_EQ(buffers->calls()[2].a0, 0x801E0B38u + 24);
    // Both counts return to zero, so a later release finds nothing left to walk.
    EXPECT_EQ(mem.u32(0x801DAAC0) | mem.u32(0x801DAAC4), 0u);
}

TEST_F(LayerWaits, TheTenthBufferSlotIsRefused) {
    // The slot counter must start at zero for the nine passes below to hold.
    call(s60::reset_event_resource_slots_address);
    for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(call_u32(s60::next_buffer_slot_ok_address), 1u) << i;
    EXPECT_EQ(call_u32(s60::next_buffer_slot_ok_address), 0u);
    EXPECT_EQ(call_u32(s60::next_buffer_slot_ok_address), 0u);
    // Two refusals leave the counter at 10: the tenth call reaches it and the eleventh does not
    // raise it.
    EXPECT_EQ(mem.u32(0x801DAAC4), 10u);
    mem.write_u32(0x801DAABC, 1);
    EXPECT_EQ(call_u32(s60::actor_track_ready_address), 1u);
}

TEST_F(LayerWaits, ThePictureLayerStartsEmptyWaitsRunsAndReleases) {
    Section60Test::image.tracks();
    // Everything the start routine must clear is given a nonzero value first: the ready word, the
    // buffer count, the saved task and the list's first words.
    mem.write_words(0x801DABCC, {1, 4});  // ready, four buffers
    mem.write_u32(0x801DAC48, 7);
    mem.write_words(0x801E0D10, {1, 2});
    call(s60::start_picture_track_address, {0x80500000u, 0x8008DA88u});
    EXPECT_EQ(mem.u32(0x801DABCC) | mem.u32(0x801DABD0) | mem.u32(0x801DAC48), 0u);
    EXPECT_EQ(command(5)[0], 0x40000u);
    // Each list starts as a lone end command, so it is already valid to draw before any picture is
    // added.
    EXPECT_EQ(mem.u32(0x801E0D10), 0xDF000000u);
    EXPECT_EQ(mem.u32(0x801E0D14), 0u);
    EXPECT_EQ(mem.u32(0x801E0F10), 0xDF000000u);
    // The write pointer begins 8 bytes after the second list's start, just past its end command.
    EXPECT_EQ(mem.u32(0x801DABE8), 0x801E0F18u);
    EXPECT_EQ(handler.calls().back().a1, 0x801CDC8Cu);
    call(s60::wait_picture_track_start_address, {0x80500000u, 0u});
    EXPECT_EQ(mem.u32(0x801DABCC), 1u);
    // The first waiting call set the ready word but no handler, so the one call counted here is
    // still the start routine's.
    EXPECT_EQ(handler.calls().size(), 1u);
    mem.write_u32(0x801D8CEC, 1);
    call(s60::wait_picture_track_start_address, {0x80500000u, 0u});
    EXPECT_EQ(handler.calls().back().a1, 0x801CDCD0u);
    mem.write_u32(0x801DABC0, testbench::section60_fixture::handler(6));
    set_command(5, 0x50000, 0x00030000, 8);
    // A different task address from the one used at the start shows below that the restart uses
    // the task saved by this call.
    call(s60::run_picture_track_address, {0x80500300u, 0x8008DA88u});
    EXPECT_EQ(mem.u32(0x801DAC48), 0x80500300u);
    EXPECT_EQ(mem.u32(0x801E1188), 0x50000u);
    ASSERT_EQ(handler_calls().size(), 1u);
    EXPECT_EQ(handler_calls()[0].handler, 6u);
    call(s60::restart_picture_track_address, {0u, 0u});
    EXPECT_EQ(handler.calls().back().a0, 0x80500300u);
    EXPECT_EQ(handler.calls().back().a1, 0x801CDC8Cu);
    const auto buffers = patched(s60::release_bank_buffer_address);
    mem.write_u32(0x801DABD0, 2);
    // Moved on from its starting place, so the release has a pointer to put back.
    mem.write_u32(0x801DABE8, 0x801E0F40);
    EXPECT_EQ(call_u32(s60::release_picture_track_address), 1u);
    ASSERT_EQ(buffers->calls().size(), 2u);
    // Two buffers are counted, and the second record lies 12 bytes after the first.
    EXPECT_EQ(buffers->calls()[1].a0, 0x801E1110u + 12);
    EXPECT_EQ(mem.u32(0x801DABD0), 0u);
    EXPECT_EQ(mem.u32(0x801DABE8), 0x801E0F18u);
}

}  // namespace
