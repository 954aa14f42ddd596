// Bank buffers and the small record routines, the layer tasks, the light set
// with its ambient fade, and the light direction channels.
#include <gtest/gtest.h>

#include <bit>

#include "testbench/memory_diff.h"
#include "testbench/section60.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace {

using testbench::F32;
using testbench::MemorySnapshot;
using testbench::PatchedEntryFake;
using testbench::RecordingFake;
namespace fx = testbench::section60_fixture;
namespace s6 = velquora::section_6;
namespace s60 = velquora::section_60;

// Checks the bank buffer loader, the record initialisers, the layer tasks and the light set
// through the guest memory they share. Bank tests fake the resource and heap functions and follow
// a record from load to release. Layer tests start from freshly reset tracks and check which words
// a layer saves, which handler it sets and which table entry a command picks. Light tests read the
// light set, the fade timer and the drift channels byte by byte, because narrowing to a byte is
// where the special cases lie.
constexpr uint32_t bank_table = 0x80171CEC;
constexpr uint32_t light_set = 0x801E0BC0;
constexpr uint32_t light_count = 0x801DAB20;
constexpr uint32_t channels = 0x801E0C40;
constexpr uint32_t record = 0x80420000;

class BankBuffers : public testbench::Section60Test {
protected:
    // The base SetUp has to run first, since the lines after it write to guest memory.
    void SetUp() override {
        Section60Test::SetUp();
        const uint32_t bank = 0x80421000, files = 0x80421100;
        // The table holds one pointer per bank, so bank 12 is 48 bytes in, at 0x80171D1C. The
        // bank's first word points to a list of 16-bit file numbers, here 301 for index 0 and 302
        // for index 1.
        mem.write_u32(bank_table + 4 * 12, bank);
        mem.write_u32(bank, files);
        mem.write_u16(files, 301);
        mem.write_u16(files + 2, 302);
        // A record is three words: the file number, the size to allocate and the block held, with
        // zero for no block.
        mem.write_words(record, {0, 0x800, 0});
    }
    // As members, the four fakes are in place for the whole test, so the loader does not reach the
    // real heap or file code.
    PatchedEntryFake find{s6::find_resource_slot_address, s6::find_resource_slot};
    PatchedEntryFake alloc{s6::heap_alloc_address, s6::heap_alloc};
    PatchedEntryFake add{s6::add_resource_address, s6::add_resource};
    PatchedEntryFake load{s6::load_file_group_address, s6::load_file_group};
};

TEST_F(BankBuffers, AResidentFileLoadsNothing) {
    // Any slot number other than -1 means the file is already resident. The loader then returns 0
    // and leaves the record as it was.
    find.script_returns({4});
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::load_bank_resource_address, {uint32_t{12}, record, uint32_t{1}}), 0u);
    EXPECT_EQ(find.calls().at(0).a0, 302u);
    EXPECT_TRUE(alloc.calls().empty());
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(BankBuffers, ALoadAllocatesRegistersAndLoadsIntoTheBlock) {
    // A lookup that gives -1 means the file is not resident, which sends the loader on to
    // allocate.
    find.script_returns({}, -1);
    alloc.script_returns({static_cast<int32_t>(0x80600000)});
    EXPECT_EQ(call_u32(s60::load_bank_resource_address, {uint32_t{12}, record, uint32_t{0}}), 1u);
    EXPECT_EQ(alloc.calls().at(0).a0, 0x800u);
    EXPECT_EQ(mem.u32(record), 301u);
    EXPECT_EQ(mem.u32(record + 8), 0x80600000u);
    ASSERT_EQ(add.calls().size(), 1u);
    // The block is registered under the file number that was looked up, and the same address is
    // the load's target.
    EXPECT_EQ(add.calls()[0].a0, 301u);
    EXPECT_EQ(add.calls()[0].a1, 0x80600000u);
    ASSERT_EQ(load.calls().size(), 1u);
    EXPECT_EQ(load.calls()[0].a1, 0x80600000u);
}

TEST_F(BankBuffers, AFailedAllocationOrAZeroSizeLoadsNothing) {
    find.script_returns({}, -1);
    // A null block ends the load before anything is registered or written, so the record still
    // describes an empty buffer.
    alloc.script_returns({0});
    const MemorySnapshot before(rdram());
    EXPECT_EQ(call_u32(s60::load_bank_resource_address, {uint32_t{12}, record, uint32_t{0}}), 0u);
    EXPECT_TRUE(add.calls().empty());
    EXPECT_TRUE(load.calls().empty());
    mem.write_u32(record + 4, 0);
    EXPECT_EQ(call_u32(s60::load_bank_resource_address, {uint32_t{12}, record, uint32_t{0}}), 0u);
    // Still one allocation, from the first attempt: a size of zero returns before the heap is
    // asked.
    EXPECT_EQ(alloc.calls().size(), 1u);
    // The size word is listed because the test itself set it to zero after the snapshot.
    EXPECT_EQ(before.describe_unexpected({{record + 4, 4}}, static_cast<uint32_t>(ctx.r29)), "");
}

TEST_F(BankBuffers, ReleaseFreesAHeldBlockOnce) {
    PatchedEntryFake free_block(s6::heap_free_address, s6::heap_free);
    PatchedEntryFake remove(s6::remove_resource_slot_address, s6::remove_resource_slot);
    // The first lookup finds slot 6 and every later one gives -1.
    find.script_returns({6}, -1);
    mem.write_words(record, {301, 0x800, 0x80600000});
    EXPECT_EQ(call_u32(s60::release_bank_buffer_address, {record}), 1u);
    EXPECT_EQ(find.calls().at(0).a0, 301u);
    EXPECT_EQ(remove.calls().at(0).a0, 6u);
    EXPECT_EQ(free_block.calls().at(0).a0, 0x80600000u);
    EXPECT_EQ(mem.u32(record + 4), 0u);
    EXPECT_EQ(mem.u32(record + 8), 0u);
    // The first release zeroed the block word, and that makes a second release return 0 without
    // freeing again.
    EXPECT_EQ(call_u32(s60::release_bank_buffer_address, {record}), 0u);
    EXPECT_EQ(free_block.calls().size(), 1u);
    // The file number 0xFFFFFFFF counts as nothing to release: it succeeds with no lookup, so the
    // count stays at 1.
    EXPECT_EQ(call_u32(s60::release_resource_by_file_address, {0xFFFFFFFFu}), 1u);
    EXPECT_EQ(find.calls().size(), 1u);
    // The number is cut to 16 bits before the lookup, so 0x10123 is searched for as 0x123.
    EXPECT_EQ(call_u32(s60::release_resource_by_file_address, {uint32_t{0x10123}}), 0u);  // no slot carries 0x123
    EXPECT_EQ(find.calls().at(1).a0, 0x123u);
}

TEST_F(BankBuffers, RecordInitialisersAndTheRumbleSetUp) {
    // A fill pattern shows which words the initialisers leave alone as well as which they set.
    mem.write_words(record, std::vector<uint32_t>(30, 0x55555555));
    // A count of zero must write nothing, not even a first record.
    call(s60::init_slot_records_24_address, {uint32_t{0}, record});
    EXPECT_EQ(mem.u32(record), 0x55555555u);
    call(s60::init_slot_records_24_address, {uint32_t{3}, record});
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t at = record + 24 * i;
        EXPECT_EQ(mem.u32(at), 0xFFFFFFFFu);
        EXPECT_EQ(mem.u32(at + 4), 0xFFFFFFFFu);
        // The words at +8 and +20 of a 24-byte record are not initialised, so callers cannot rely
        // on them being zero.
        EXPECT_EQ(mem.u32(at + 8), 0x55555555u);
        EXPECT_EQ(mem.u32(at + 12), 0u);
        EXPECT_EQ(mem.u32(at + 16), 0u);
        EXPECT_EQ(mem.u32(at + 20), 0x55555555u);
    }
    // Three records take 72 bytes, and the word right after them must keep the pattern.
    EXPECT_EQ(mem.u32(record + 72), 0x55555555u);
    mem.write_words(record, std::vector<uint32_t>(30, 0x55555555));
    call(s60::init_slot_records_12_address, {uint32_t{5}, record});
    // The fifth 12-byte record begins at 48 and ends at 60, so these lines check the last record
    // and the word beyond it.
    EXPECT_EQ(mem.u32(record + 48), 0xFFFFFFFFu);
    EXPECT_EQ(mem.u32(record + 56), 0u);
    EXPECT_EQ(mem.u32(record + 60), 0x55555555u);
    PatchedEntryFake rumble(s6::rumble_pak_init_all_address, s6::rumble_pak_init_all);
    call(s60::init_event_rumble_address);
    EXPECT_EQ(rumble.calls().size(), 1u);
    const MemorySnapshot before(rdram());
    call(s60::event_assert_address, {uint32_t{1}, uint32_t{2}, uint32_t{3}});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

class Layers : public testbench::Section60Test {
protected:
    void SetUp() override {
        Section60Test::SetUp();
        image.tracks();
        // Resetting the tracks first gives every test here the same starting commands and states.
        call(s60::reset_all_event_tracks_address);
    }
    PatchedEntryFake handler{s6::set_task_handler_address, s6::set_task_handler};
};

TEST_F(Layers, TheActorLayerResetsItsRecordsAndWaits) {
    const auto slots = patched(s60::reset_event_resource_slots_address);
    const auto mailboxes = patched(s60::clear_actor_mailbox_slots_address);
    const auto registry = patched(s60::reset_actor_registry_address);
    // The ready word and the two saved arguments start nonzero, so the zeros below come from the
    // start routine.
    mem.write_words(0x801DAABC, {1});
    mem.write_words(0x801DAB14, {5, 6});
    set_state(4, 0, 3);
    call(s60::start_actor_layer_address, {uint32_t{0x80500000}, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(0x801DAABC) | mem.u32(0x801DAB14) | mem.u32(0x801DAB18), 0u);
    EXPECT_EQ(state(4, 0), 0u);
    EXPECT_EQ(slots->calls().size() + mailboxes->calls().size() + registry->calls().size(), 3u);
    ASSERT_EQ(handler.calls().size(), 1u);
    EXPECT_EQ(handler.calls()[0].a1, 0x801CC278u);
}

TEST_F(Layers, RunHandlersDispatchTheirTrackWithTheirTables) {
    const auto drift = patched(s60::step_light_direction_drift_address);
    const auto upload = patched(s60::build_light_display_list_address);
    // The command's high half picks the table entry: 0x50000 takes entry 0 here, and 0x60000 takes
    // entry 1 of the actor table below.
    mem.write_words(0x801DAB88, {fx::handler(3)});
    set_command(1, 0x50000, 0x00090000, 4);
    call(s60::run_light_layer_address, {uint32_t{0x80500000}, uint32_t{0x8008DA88}});
    EXPECT_EQ(mem.u32(0x801DABB8), 0x80500000u);
    EXPECT_EQ(mem.u32(0x801DABBC), 0x8008DA88u);
    EXPECT_EQ(mem.u32(0x801E0CF8), 0x50000u);  // the light layer's command record
    ASSERT_EQ(handler_calls().size(), 1u);
    // The handler's argument is the high half of the command's second word: 0x00090000 arrives as
    // 9.
    EXPECT_EQ(handler_calls()[0].a0, 9u);
    EXPECT_EQ(drift->calls().size(), 1u);
    EXPECT_EQ(upload->calls().size(), 1u);
    mem.write_words(0x801DAAB0, {0, fx::handler(5)});
    set_command(4, 0x60000);
    call(s60::run_actor_layer_address, {uint32_t{0x80500100}, uint32_t{0}});
    EXPECT_EQ(mem.u32(0x801DAB14), 0x80500100u);
    EXPECT_EQ(mem.u32(0x801E0BB0), 0x60000u);
    EXPECT_EQ(handler_calls().back().handler, 5u);
}

TEST_F(Layers, TheLightLayerStartsNotReady) {
    const auto lights = patched(s60::init_event_light_object_address);
    // Set to ready beforehand, because starting the layer has to take that back until its waiting
    // state runs.
    mem.write_u32(0x801E0C38, 1);
    call(s60::start_light_layer_address, {uint32_t{0x80500000}, uint32_t{0}});
    EXPECT_EQ(call_u32(s60::light_layer_ready_address), 0u);
    EXPECT_EQ(lights->calls().size(), 1u);
    EXPECT_EQ(command(1)[0], 0x40000u);
    EXPECT_EQ(handler.calls().at(0).a1, 0x801CCD60u);
    mem.write_u32(0x801DABCC, 1);
    EXPECT_EQ(call_u32(s60::resource_layer_ready_address), 1u);
}

TEST_F(Layers, TheTenthResourceSlotIsRefused) {
    // Each call raises the counter first and then judges it, so calls 1 to 9 pass and the tenth is
    // refused.
    for (uint32_t i = 1; i <= 9; ++i) EXPECT_EQ(call_u32(s60::next_resource_slot_ok_address), 1u) << i;
    EXPECT_EQ(call_u32(s60::next_resource_slot_ok_address), 0u);
    EXPECT_EQ(mem.u32(0x801DABD0), 10u);
    EXPECT_EQ(call_u32(s60::next_resource_slot_ok_address), 0u);
    // The counter stops at 10 however often it is asked, so it cannot climb on and wrap.
    EXPECT_EQ(mem.u32(0x801DABD0), 10u);
    const MemorySnapshot before(rdram());
    for (uint32_t hook : {0x801CCCC8u, 0x801CDB88u, 0x801CDE28u, 0x801CDE68u}) call(hook, {uint32_t{1}, uint32_t{2}});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
}

class Lights : public testbench::Section60Test {};

TEST_F(Lights, TheCountIsClampedToFourAboveAndZeroBelow) {
    // Each row gives the requested count, then the count stored and the result. Five is accepted
    // as it is; from 6 on the request is refused and 4 is stored, while a negative one is refused
    // and stores 0.
    const std::pair<int32_t, std::pair<uint32_t, uint32_t>> rows[] = {
        {6, {4, 0}}, {-1, {0, 0}}, {5, {5, 1}}, {0, {0, 1}}, {3, {3, 1}}, {100, {4, 0}}};
    for (const auto& [n, expected] : rows) {
        EXPECT_EQ(call_u32(s60::set_event_light_count_address, {n}), expected.second) << n;
        EXPECT_EQ(mem.u32(light_count), expected.first) << n;
    }
}

TEST_F(Lights, DirectionComponentsAreNeverZeroNorMinus128) {
    // The ambient colour takes the first 8 bytes and each light the next 16, so light 2 begins at
    // 0x801E0BE8.
    const uint32_t light2 = light_set + 8 + 16 * 2;
    mem.write_u32(light2 + 8, 0xFFFFFFFF);
    mem.write_u32(light2 + 12, 0xABCDEF01);
    call(s60::set_event_light_direction_address, {uint32_t{2}, uint32_t{0x100}, uint32_t{0xFFFFFF80}, uint32_t{5}});
    // Only low bytes count: 0x100 becomes 0 and is replaced by 1, 0xFFFFFF80 becomes -128 and is
    // replaced by 127, and 5 stays. The fourth byte is written too, turning 0xFF into 0.
    EXPECT_EQ(mem.bytes(light2 + 8, 4), (std::vector<uint8_t>{1, 127, 5, 0}));
    EXPECT_EQ(mem.u32(light2 + 12), 0xABCDEF01u);
    const MemorySnapshot before(rdram());
    // Light 7 does not exist, so the call must leave memory untouched.
    call(s60::set_event_light_direction_address, {uint32_t{7}, uint32_t{1}, uint32_t{1}, uint32_t{1}});
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    EXPECT_EQ(call_u32(s60::event_condition_true_address), 1u);
}

TEST_F(Lights, TheAmbientFadeLerpsTheChannelsByEventTimerTime) {
    call(0x801C0C7C);
    // With both values at one million, a clock of 1'000'000 microseconds counts as one second.
    mem.write_f64(0x801DCED8, 1'000'000.0);
    mem.write_f64(0x801DD3F8, 1'000'000.0);
    call(s60::start_ambient_fade_timer_address);
    EXPECT_EQ(mem.u32(0x801DE838), 1u);
    EXPECT_EQ(mem.u32(0x801DE83C), 22232u);
    set_clock_us(1'000'000);
    const auto fade = [&](float duration) {
        return call_u32(s60::fade_event_ambient_address, {F32{duration}, F32{0.0f}, F32{100.0f}, F32{200.0f},
                                                          F32{255.0f}, F32{-120.0f}, F32{300.0f}});
    };
    EXPECT_EQ(fade(2.0f), 0u);  // t = 0.5
    // Halfway, red 0 to 255 gives 127.5, cut to 127; green 100 to -120 gives -10, stored as 255;
    // blue 200 to 300 gives 250. Both copies of the colour are written.
    EXPECT_EQ(mem.bytes(light_set, 8), (std::vector<uint8_t>{127, 0xFF, 250, 0, 127, 0xFF, 250, 0}));
    set_clock_us(2'000'000);
    // At the full duration the fade reports done without writing, so the end colour itself is not
    // stored.
    EXPECT_EQ(fade(2.0f), 1u);
    EXPECT_EQ(mem.u8(light_set), 127u);  // the last colour stays
    EXPECT_EQ(mem.u32(0x801DE830), 0u);  // the timer stopped
    call(s60::start_ambient_fade_timer_address);
    // A duration of zero finishes at once instead of being used as a divisor.
    EXPECT_EQ(fade(0.0f), 1u);
}

TEST_F(Lights, AChannelTakesOnlyItsLowestAxisAndStartsFromTheLightsDirection) {
    call(s60::clear_effect_channels_address);
    call(s60::set_event_light_direction_address, {uint32_t{0}, uint32_t{127}, uint32_t{20}, uint32_t{30}});
    // Mask 3 names x and y, but the lowest set bit wins, so x alone is switched on and y keeps its
    // zero flag and value.
    EXPECT_EQ(call_u32(s60::set_effect_channel_address, {uint32_t{0}, uint32_t{1}, uint32_t{3}, uint32_t{2}}), 1u);
    EXPECT_EQ(mem.u32(channels + 0), 1u);
    EXPECT_EQ(mem.u32(channels + 4), 0u);
    // The channel starts from the light's current x, 127, so the drift continues from there
    // without a jump.
    EXPECT_EQ(mem.u8(channels + 0x0C), 127u);
    EXPECT_EQ(mem.u32(channels + 0x10), 2u);
    EXPECT_EQ(mem.u8(channels + 0x14), 0u);
    // Mask 4 is the z axis. In the 36-byte channel the flags lie at 0, 4 and 8, the values at
    // 0x0C, 0x14 and 0x1C, and the step words at 0x10, 0x18 and 0x20.
    call(s60::set_effect_channel_address, {uint32_t{0}, uint32_t{1}, uint32_t{4}, uint32_t{0xFF}});
    EXPECT_EQ(mem.u32(channels + 8), 1u);
    EXPECT_EQ(mem.u8(channels + 0x1C), 30u);
    EXPECT_EQ(mem.u8(channels + 0x23), 0xFFu);
    // Switching an axis off clears just its flag; the new step of 9 is ignored.
    call(s60::set_effect_channel_address, {uint32_t{0}, uint32_t{0}, uint32_t{1}, uint32_t{9}});
    EXPECT_EQ(mem.u32(channels + 0), 0u);
    EXPECT_EQ(mem.u32(channels + 0x10), 2u);  // the step stays
    const MemorySnapshot before(rdram());
    // Mask 8 names no axis and still succeeds, while light 5 is out of range and fails. Neither
    // writes anything.
    EXPECT_EQ(call_u32(s60::set_effect_channel_address, {uint32_t{0}, uint32_t{1}, uint32_t{8}, uint32_t{1}}), 1u);
    EXPECT_EQ(call_u32(s60::set_effect_channel_address, {uint32_t{5}, uint32_t{1}, uint32_t{1}, uint32_t{1}}), 0u);
    EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
    call(s60::clear_effect_channels_address);
    for (uint32_t off = 0; off < 36 * 5; off += 4) EXPECT_EQ(mem.u32(channels + off), 0u) << off;
}

}  // namespace
