// The opening machines' handlers of section 69 in the cases their tables
// single out, and the handlers that do more than their family: the light
// fade of the light machine, the six-object and seven-object spawns and the
// actor chain set-up. Values are the handler tables'.
#include <gtest/gtest.h>

#include <vector>

#include "section69_fixture.h"
#include "velquora/event_overlay/section_069_rows.h"
#include "velquora/game_globals.h"

namespace section69 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace rows = velquora::event_overlay::section_69;
using testbench::GuestRange;
using testbench::ServiceCall;

// The handlers that start a screen fade test the byte at fade_byte first: while it is non-zero
// they return their own state and do nothing else. Once it reads 0 they clear the 16 bits at
// input_block and start the fade.
constexpr uint32_t input_block = 0x80089354, fade_byte = 0x801BBD54;

using OpeningMachines = Section69Test;

// The handler reads track 7's state first and asks about the armed waits only if that state has
// reached 61. The two runs sit on either side of that bound: 60 keeps state 16, and 61 moves on to
// 17.
TEST_F(OpeningMachines, CameraStateSixteenAsksForTheWaitsOnlyAtTrackSevenSixtyOneAndThenStartsTheShot) {
    constexpr uint32_t handler = 0x801E222C;
    world->arm({{3, 2, 5}});
    // The armed triple {3, 2, 5} stands exactly at its target, so the state of track 7 is the one
    // thing that can hold the first run back.
    world->set_state(3, 2, 5);  // the waits hold throughout
    world->set_state(7, 0, 60);
    HandlerOutcome out = run_handler(handler, 24, below(24));
    EXPECT_EQ(out.v0, 16);
    // The exact call list matters as much as the result: no wait query at 60 shows that the track
    // test cuts the handler short before it gets to the waits.
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    world->set_state(7, 0, 61);
    out = run_handler(handler, 24, below(24));
    EXPECT_EQ(out.v0, 17);
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s60::get_event_track_address, s60::event_waits_satisfied_address,
                                                                s285::start_shot_timer_address}));
}

TEST_F(OpeningMachines, FadeMachineStateTwentySixMovesOnAtTrackSevenStateOneSixtySevenWhateverTheWaits) {
    constexpr uint32_t handler = 0x801E6F10;
    // 167 is a lower bound and not an exact match, so 300 passes as well. The row with -167 pins a
    // signed comparison: read as unsigned it would be 0xFFFFFF59, far above 167, and the state
    // would wrongly move on.
    const struct {
        int32_t state;
        bool armed;
        int32_t result;
    } cases[] = {{166, true, 26}, {167, false, 27}, {167, true, 27}, {300, true, 27}, {-167, true, 26}};
    for (const auto& c : cases) {
        // The set is armed afresh or emptied for each row, so the two rows at 167 differ in
        // nothing but the waits and must still agree on 27.
        world->arm(c.armed ? std::vector<testbench::EventWorld::Wait>{{2, 2, 9}} : std::vector<testbench::EventWorld::Wait>{});
        world->set_state(7, 0, c.state);
        const HandlerOutcome out = run_handler(handler, 24, below(24));
        EXPECT_EQ(out.v0, c.result) << c.state;
        EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});  // never the waits
    }
}

TEST_F(OpeningMachines, ScreenFadeOfStateFourWaitsOnTheFadeByteThenClearsSixteenBitsAndStartsOneFade) {
    constexpr uint32_t handler = 0x801E684C;
    // This word is what the handler hands to the fade as its first argument, as the check of a0
    // below shows. A recognisable value proves that it is read from memory.
    mem.write_u32(0x801D8D60, 0x80655500);
    mem.write_u16(input_block, 0xABCD);
    // The half-words on both sides get their own values so that a clear wider than 16 bits, or one
    // that starts 2 bytes off, shows up.
    mem.write_u16(input_block - 2, 0x1111);
    mem.write_u16(input_block + 2, 0x2222);
    mem.write_u8(fade_byte, 1);
    // The empty list allows the handler no writes outside its own frame, so a held fade has to
    // leave the input half-word alone too.
    HandlerOutcome out = run_handler(handler, 40, {}, 0x24);
    EXPECT_EQ(out.v0, 4);
    EXPECT_TRUE(out.calls.empty());
    EXPECT_EQ(mem.u16(input_block), 0xABCDu);
    mem.write_u8(fade_byte, 0);
    out = run_handler(handler, 40, {{input_block, 2}}, 0x24);
    EXPECT_EQ(out.v0, 5);
    EXPECT_EQ(mem.u16(input_block), 0u);
    EXPECT_EQ(mem.u16(input_block - 2), 0x1111u);
    EXPECT_EQ(mem.u16(input_block + 2), 0x2222u);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::start_event_screen_fade_address});
    const ServiceCall& fade = out.calls[0];
    EXPECT_EQ((std::vector<uint32_t>{fade.a0, fade.a1, fade.a2, fade.a3}), (std::vector<uint32_t>{0x80655500u, 0, 0, 0}));
    // A call has four register arguments, so the rest are read back from the stack words of call
    // 0: 90, 0 and 1 follow a0 to a3.
    EXPECT_EQ((std::vector<uint32_t>{stack_word(0, 0), stack_word(0, 1), stack_word(0, 2)}), (std::vector<uint32_t>{90, 0, 1}));
}

TEST_F(OpeningMachines, FadeStateTwentySevenPlaysSoundEightOnceInTheCallThatStartsItsFade) {
    constexpr uint32_t handler = 0x801E6F50;
    mem.write_u8(fade_byte, 1);
    // With the fade byte set the handler must stay silent as well as stay put. A sound played
    // before that test would repeat on every frame spent waiting.
    EXPECT_EQ(run_handler(handler, 40, {}, 0x24).v0, 27);
    EXPECT_TRUE(world->sounds().empty());
    mem.write_u8(fade_byte, 0);
    const HandlerOutcome out = run_handler(handler, 40, {{input_block, 2}}, 0x24);
    EXPECT_EQ(out.v0, 28);
    // The order is part of the check: the fade is started first and the sound comes after it, both
    // within the call that returns 28.
    EXPECT_EQ(call_addresses(out.calls), (std::vector<uint32_t>{s285::start_event_screen_fade_address, s285::play_event_sound_address}));
    EXPECT_EQ(world->sounds(), std::vector<uint32_t>{8});
    EXPECT_EQ((std::vector<uint32_t>{stack_word(0, 0), stack_word(0, 2)}), (std::vector<uint32_t>{60, 1}));
}

TEST_F(OpeningMachines, ArmWaitsOfSixTriplesArmsExactlyTheEighteenWordsAtItsListAndReturnsSixtySeven) {
    constexpr uint32_t handler = 0x801E7F1C, list = 0x80205AFC;
    std::vector<testbench::EventWorld::Wait> waits;
    // Triple t is {t + 1, 10 + t, 20 + t}, which makes all eighteen words different: 1 to 6, 10 to
    // 15 and 20 to 25. A swapped, shifted or repeated word in the copy therefore cannot go
    // unnoticed.
    for (uint32_t t = 0; t < 6; ++t) waits.push_back({t + 1, 10 + t, 20 + t});
    write_waits(list, waits);
    mem.write_words(list + 72, {0x77, 0x77, 0x77});  // the word after the list is not armed
    // Seven triples are armed beforehand, one more than the handler arms. Slots 0 to 5 have to be
    // overwritten, while slot 6 tells whether the arm ran one triple too far.
    world->arm({{8, 1, 1}, {8, 2, 2}, {8, 3, 3}, {8, 4, 4}, {8, 5, 5}, {8, 6, 6}, {8, 7, 7}});
    const uint32_t entry_sp = sp();
    const HandlerOutcome out = run_handler(handler, 96, {std::begin(testbench::event_handler_call::wait_records),
                                                         std::end(testbench::event_handler_call::wait_records)});
    EXPECT_EQ(out.v0, 67);
    ASSERT_EQ(out.calls.size(), 1u);
    EXPECT_EQ(out.calls[0].a0, 6u);
    EXPECT_EQ(out.calls[0].a1, entry_sp - 72);  // sp + 0x18 of its 96-byte frame
    std::vector<testbench::EventWorld::Wait> expected = waits;
    expected.push_back({8, 7, 7});  // slot 6 keeps its triple
    EXPECT_EQ(world->armed_waits(), expected);
    // The armed word holds the count that was passed, 6, although seven slots still contain a
    // triple. Count and slot contents are separate state.
    EXPECT_EQ(world->armed_word(), 6u);
}

// The light machine's fade on the runtime's own fade, timers and lerp: the
// light setters record what it sets.
class LightFade : public Section69Test {
protected:
    // These two entries run for real here, because the test needs the fade's arithmetic and a
    // timer that was truly started. The light setters are not listed, so their calls end up in the
    // world's log, where the test reads them.
    std::vector<uint32_t> live_services() const override {
        return {s60::fade_event_lights_address, s60::start_event_timer_1_address};
    }
};

TEST_F(LightFade, TurnsLightZerosDirectionOverThreeSecondsOnTimerOneZeroAndStopsIt) {
    constexpr uint32_t handler = 0x801E2D14;
    mem.write_f64(velquora::globals::light_fade_unit_us, 1'000'000.0);
    world->set_clock_us(10'000'000);
    // The comma expression puts 0 into r4, the first argument, and then yields ctx itself, whose
    // address is passed. The timer starts at clock 10,000,000, so the elapsed times below count
    // from there.
    zephr::get_function(static_cast<int32_t>(s60::start_event_timer_1_address))(rdram(), &(ctx.r4 = 0, ctx));
    ASSERT_NE(world->timer_slot(1, 0), 0u);
    // The handler may write more than its own frame here: callees run for real below it, and
    // stopping the timer changes the timer count and the slots.
    std::vector<GuestRange> timers = below(72);  // the fade's own frame and its callees'
    timers.push_back({testbench::event_world::timer_count, 4});
    timers.push_back({testbench::event_world::timer_slots, 32 * 16});
    // The z component runs from -100 to 100 in 3,000,000 microseconds. At 750,000 a quarter has
    // passed: -100 + 200 * 0.25 = -50, or 0xFFFFFFCE. At 2,999,992 the value is about 99.9995 and
    // the fraction is dropped, giving 99. The row at 3,000,000 must stay last, since it stops the
    // timer that the other rows measure by.
    const struct {
        uint64_t elapsed_us;
        int32_t result;
        uint32_t z;
    } cases[] = {{0, 4, 0xFFFFFF9Cu}, {750'000, 4, 0xFFFFFFCEu}, {1'500'000, 4, 0}, {2'999'992, 4, 99}, {3'000'000, 5, 0}};
    for (const auto& c : cases) {
        world->set_clock_us(10'000'000 + c.elapsed_us);
        const HandlerOutcome out = run_handler(handler, 72, timers, 0x44);
        EXPECT_EQ(out.v0, c.result) << c.elapsed_us;
        std::vector<ServiceCall> sets;
        // The log can hold calls other than the two setters, so just those are picked out, in call
        // order: the colour first, then the direction.
        for (const ServiceCall& call : out.calls)
            if (call.address == s60::set_event_light_color_address || call.address == s60::set_event_light_direction_address)
                sets.push_back(call);
        // The call that finds the time used up sets neither colour nor direction; it stops the
        // timer and returns 5. The light thus keeps what the last frame before it set, which need
        // not be the full 100.
        if (c.result == 5) {
            EXPECT_TRUE(sets.empty());
            EXPECT_EQ(world->timer_slot(1, 0), 0u) << "the timer is stopped";
            continue;
        }
        ASSERT_EQ(sets.size(), 2u) << c.elapsed_us;
        EXPECT_EQ((std::vector<uint32_t>{sets[0].a0, sets[0].a1, sets[0].a2, sets[0].a3}), (std::vector<uint32_t>{0, 0, 200, 255}));
        EXPECT_EQ((std::vector<uint32_t>{sets[1].a0, sets[1].a1, sets[1].a2}), (std::vector<uint32_t>{0, 0, 0}));
        EXPECT_EQ(sets[1].a3, c.z) << c.elapsed_us;
    }
}

// The object groups: the event's object task and its object array with
// objects whose second kind records hold a pattern.
class ObjectGroups : public Section69Test {
protected:
    static constexpr uint32_t task = 0x80690000;
    // Objects and records are spaced 0x100 apart, wider than the 80 bytes a record takes, so a
    // write past one record's end does not land in the next.
    static uint32_t object(uint32_t i) { return 0x80691000 + 0x100 * i; }
    static uint32_t record(uint32_t i) { return 0x80692000 + 0x100 * i; }
    // Builds what the spawn handlers follow: the task word, the word that points to the object
    // array, the array's entries, and in each object the record pointer at +0x30. The create and
    // collect calls are only logged, so the objects have to exist beforehand. Calling it again
    // restores the pattern, which a test needs before it runs a second handler.
    void build(uint32_t count) {
        mem.write_u32(0x8038D8CC, task);
        mem.write_u32(0x8038D8D0, 0x8008DA88);
        for (uint32_t i = 0; i < count; ++i) {
            mem.write_u32(0x8008DA88 + 4 * i, object(i));
            mem.write_u32(object(i) + 0x2C, 0);
            mem.write_u32(object(i) + 0x30, record(i));
            // Each word tells its record and offset: record 3 at +0x4 holds 0x5C030004. An
            // untouched word is thus recognisable, and a pose written into the wrong record is
            // too.
            for (uint32_t o = 0; o < 80; o += 4) mem.write_u32(record(i) + o, 0x5C000000u | i << 16 | o);
        }
    }
    std::vector<GuestRange> records(uint32_t count) const {
        std::vector<GuestRange> out;
        for (uint32_t i = 0; i < count; ++i) out.push_back({record(i), 80});
        return out;
    }
    struct Expected {
        float x, y, z;
        uint32_t yaw;
        bool lit;
    };
    // Checks one record after a spawn. Since the pattern differs from every expected position and
    // yaw, even a zero proves that the handler stored it: an untouched yaw would read 0x0010, the
    // low half of the word at +0x10.
    void expect_posed(uint32_t i, const Expected& e) {
        const uint32_t k = record(i);
        EXPECT_EQ(mem.f32(k + 0x4), e.x) << i;
        EXPECT_EQ(mem.f32(k + 0x8), e.y) << i;
        EXPECT_EQ(mem.f32(k + 0xC), e.z) << i;
        EXPECT_EQ(mem.u16(k + 0x12), e.yaw) << i;
        EXPECT_EQ(mem.u16(k + 0x10), 0x5C00u | i) << i;  // the half-word beside the yaw stays
        // A lit object gets three more items: the words at +0x30 and +0x24 and the four bytes from
        // +0x48. For the others the same places must still hold the pattern, so lighting an extra
        // object fails just as leaving one out does.
        if (e.lit) {
            EXPECT_EQ(mem.u32(k + 0x30), 0xC01D9110u) << i;
            EXPECT_EQ(mem.u32(k + 0x24), 256u) << i;
            EXPECT_EQ((std::vector<uint32_t>{mem.u8(k + 0x48), mem.u8(k + 0x49), mem.u8(k + 0x4A), mem.u8(k + 0x4B)}),
                      (std::vector<uint32_t>{102, 229, 229, 127}))
                << i;
        } else {
            EXPECT_EQ(mem.u32(k + 0x30), 0x5C000030u | i << 16) << i;
            EXPECT_EQ(mem.u32(k + 0x24), 0x5C000024u | i << 16) << i;
            EXPECT_EQ(mem.u32(k + 0x48), 0x5C000048u | i << 16) << i;
        }
    }
    // The calls of a group spawn: a create_object per descriptor, the
    // collection, then a bank entry per object (bank, entry) in index order.
    void expect_group_calls(const std::vector<uint32_t>& descriptors, const std::vector<std::vector<uint32_t>>& banks) {
        std::vector<std::vector<uint32_t>> expected;
        for (uint32_t d : descriptors) expected.push_back({s6::create_object_address, task, d});
        expected.push_back({s6::collect_task_objects_address, task});
        for (uint32_t i = 0; i < banks.size(); ++i)
            expected.push_back({s11::set_indexed_object_bank_entry_address, task, i, banks[i][0], banks[i][1]});
        std::vector<std::vector<uint32_t>> got = log();
        // The sizes must agree before the loop, which indexes both lists with the same i.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            // A logged row has all four argument registers, but create_object is checked for two
            // arguments and the collection for one. Cutting the row to the expected length drops
            // registers that the call gives no meaning to.
            got[i].resize(expected[i].size());
            EXPECT_EQ(got[i], expected[i]) << "call " << i;
        }
    }
    // The log as (service, a0, a1, a2, a3) rows.
    std::vector<std::vector<uint32_t>> log() const {
        std::vector<std::vector<uint32_t>> rows;
        for (const ServiceCall& c : world->calls()) rows.push_back({c.address, c.a0, c.a1, c.a2, c.a3});
        return rows;
    }
};

TEST_F(ObjectGroups, SixObjectsAreCreatedCollectedGivenTheirBanksAndPosedWithTheLitWordsOnlyInThreeToFive) {
    build(6);
    const uint32_t entry_sp = sp();
    const HandlerOutcome out = run_handler(0x801E3068, 40, records(6), 0x24);
    EXPECT_EQ(out.v0, 2);
    std::vector<std::vector<uint32_t>> expected;
    for (uint32_t d : {0x8038D88Cu, 0x8038D88Cu, 0x8038D88Cu, 0x8038D89Cu, 0x8038D89Cu, 0x8038D89Cu})
        expected.push_back({s6::create_object_address, task, d});
    expected.push_back({s6::collect_task_objects_address, task});
    // Thirteen calls in all: six creations, one collection and six bank entries. Objects 0 to 2
    // take bank 726 and 3 to 5 take 727, matching the two descriptors above.
    for (uint32_t i = 0; i < 6; ++i) expected.push_back({s11::set_indexed_object_bank_entry_address, task, i, i < 3 ? 726u : 727u, 0});
    std::vector<std::vector<uint32_t>> got = log();
    ASSERT_EQ(got.size(), expected.size());
    for (size_t i = 0; i < got.size(); ++i) {
        got[i].resize(expected[i].size());
        EXPECT_EQ(got[i], expected[i]) << "call " << i;
    }
    // Two rows of three at the same x values, 21 apart. The lit row lies 2 lower in y and 1 lower
    // in z than the unlit one.
    const Expected poses[6] = {{-100.0f, 0.0f, -28.0f, 0, false}, {-79.0f, 0.0f, -28.0f, 0, false}, {-58.0f, 0.0f, -28.0f, 0, false},
                               {-100.0f, -2.0f, -29.0f, 0, true}, {-79.0f, -2.0f, -29.0f, 0, true}, {-58.0f, -2.0f, -29.0f, 0, true}};
    for (uint32_t i = 0; i < 6; ++i) expect_posed(i, poses[i]);
    // s0 to s3 were saved at sp+0x14..+0x20 of its frame (and are back, which run_handler checks).
    for (uint32_t i = 0; i < 4; ++i) EXPECT_EQ(mem.u32(entry_sp - 40 + 0x14 + 4 * i), 0x1110u + i);
}

// The two seven-object spawns differ only in object 1's yaw: 0 in the first
// half's machine, 4096 in the later one.
TEST_F(ObjectGroups, SevenObjectsTakeTheirDescriptorsBanksAndPlacesInOrder) {
    const struct {
        uint32_t handler;
        uint32_t yaws[7];
    } spawns[] = {
        {0x801EAF90, {0, 0, 7680, 0, 0, 512, 0}},
        {0x801F295C, {0, 4096, 7680, 0, 0, 512, 0}},
    };
    // Ties the table's length to the tests: a spawn row added to the table fails here until it
    // gets a case of its own.
    ASSERT_EQ(std::size(rows::object_group_spawn), std::size(spawns) + 2);  // and the eight- and seven-object spawns below
    for (const auto& spawn : spawns) {
        SCOPED_TRACE(::testing::Message() << std::hex << spawn.handler);
        // Rebuilt for each spawn, because the previous one has posed these records and its values
        // would hide a missing write.
        build(7);
        const HandlerOutcome out = run_handler(spawn.handler, 24, records(7));
        EXPECT_EQ(out.v0, 2);
        // Bank 729's entries are counted without the two objects in bank 727, so object 3 takes
        // entry 2 and object 6 takes entry 4. Objects 2 and 5, made from the other descriptor,
        // share bank 727 entry 0 and are the two lit ones.
        expect_group_calls({0x8038D88Cu, 0x8038D88Cu, 0x8038D89Cu, 0x8038D88Cu, 0x8038D88Cu, 0x8038D89Cu, 0x8038D88Cu},
                           {{729, 0}, {729, 1}, {727, 0}, {729, 2}, {729, 3}, {727, 0}, {729, 4}});
        const float places[7][3] = {{22.0f, 0.0f, -28.0f},  {22.0f, 0.0f, -28.0f},  {22.0f, 0.0f, -28.0f}, {-22.0f, 0.0f, -28.0f},
                                    {-22.0f, 0.0f, -28.0f}, {-22.0f, 0.0f, -28.0f}, {0.0f, 0.0f, 0.0f}};
        for (uint32_t i = 0; i < 7; ++i)
            expect_posed(i, {places[i][0], places[i][1], places[i][2], spawn.yaws[i], i == 2 || i == 5});
    }
}

// The eight-object spawn: four objects from 0x8038D88C, one from 0x8038D89C,
// three more from 0x8038D88C; bank 729 entry k for each object k but object
// 4 (bank 727, entry 0); object 4 lit at x 5120.0, yaw 512; objects 6 and 7
// scaled on all three axes by the module float 0x80208DA0.
TEST_F(ObjectGroups, EightObjectsTakeTheirOrderBanksPlacesAndTheScaleOfObjectsSixAndSeven) {
    build(8);
    // 0.375 has an exact binary form, so the scale can be compared for equality after it has been
    // loaded and stored.
    mem.write_f32(0x80208DA0, 0.375f);
    const HandlerOutcome out = run_handler(0x801FC008, 24, records(8));
    EXPECT_EQ(out.v0, 2);
    // Unlike in the seven-object spawns, the entry follows the object's index and skips 4: object
    // 5 takes entry 5, not entry 4.
    expect_group_calls({0x8038D88Cu, 0x8038D88Cu, 0x8038D88Cu, 0x8038D88Cu, 0x8038D89Cu, 0x8038D88Cu, 0x8038D88Cu, 0x8038D88Cu},
                       {{729, 0}, {729, 1}, {729, 2}, {729, 3}, {727, 0}, {729, 5}, {729, 6}, {729, 7}});
    const float places[8][3] = {{22.0f, 0.0f, -28.0f},  {22.0f, 0.0f, -28.0f},   {-22.0f, 0.0f, -28.0f}, {-22.0f, 0.0f, -28.0f},
                                {5120.0f, 0.0f, -28.0f}, {0.0f, 0.0f, 0.0f},     {13.0f, 0.0f, -12.0f},  {13.0f, 0.0f, -12.0f}};
    for (uint32_t i = 0; i < 8; ++i) {
        expect_posed(i, {places[i][0], places[i][1], places[i][2], i == 4 ? 512u : 0u, i == 4});
        // The three words +0x18, +0x1C and +0x20 are the scales. Objects 0 to 5 must keep their
        // pattern there, for instance 0x5C02001C in record 2.
        for (uint32_t o = 0x18; o <= 0x20; o += 4) {
            if (i >= 6) {
                EXPECT_EQ(mem.f32(record(i) + o), 0.375f) << i;
            } else {
                EXPECT_EQ(mem.u32(record(i) + o), 0x5C000000u | i << 16 | o) << i;
            }
        }
    }
}

// Machine H's seven objects: four from 0x8038D88C, one from 0x8038D89C, two
// more from 0x8038D88C; bank 727 entry 0 for object 4, bank 729 entries 0 to
// 5 for the others in index order; object 3 at y -23.0; object 4 lit; the
// objects' own visible bytes +0x22 (not the records') 1 for object 5 and 0
// for object 6.
TEST_F(ObjectGroups, MachineHsSevenObjectsSinkObjectThreeShowObjectFiveAndHideObjectSix) {
    build(7);
    // 0x77 is neither 0 nor 1, so both the byte set to 1 and the byte set to 0 are seen to be
    // written, and the other five objects to be left alone.
    for (uint32_t i = 0; i < 7; ++i) mem.write_u8(object(i) + 0x22, 0x77);
    std::vector<GuestRange> writes = records(7);
    writes.push_back({object(5) + 0x22, 1});
    writes.push_back({object(6) + 0x22, 1});
    const HandlerOutcome out = run_handler(0x801F5FAC, 24, writes);
    EXPECT_EQ(out.v0, 2);
    // Here the entries do close up after object 4: object 5 takes entry 4 and object 6 entry 5.
    expect_group_calls({0x8038D88Cu, 0x8038D88Cu, 0x8038D88Cu, 0x8038D88Cu, 0x8038D89Cu, 0x8038D88Cu, 0x8038D88Cu},
                       {{729, 0}, {729, 1}, {729, 2}, {729, 3}, {727, 0}, {729, 4}, {729, 5}});
    const float places[7][3] = {{22.0f, 0.0f, -28.0f},  {22.0f, 0.0f, -28.0f}, {-22.0f, 0.0f, -28.0f}, {-22.0f, -23.0f, -28.0f},
                                {-22.0f, 0.0f, -28.0f}, {0.0f, 0.0f, 0.0f},    {0.0f, 0.0f, 0.0f}};
    for (uint32_t i = 0; i < 7; ++i) expect_posed(i, {places[i][0], places[i][1], places[i][2], i == 4 ? 512u : 0u, i == 4});
    EXPECT_EQ(mem.u8(object(5) + 0x22), 1u);
    EXPECT_EQ(mem.u8(object(6) + 0x22), 0u);
    for (uint32_t i = 0; i < 5; ++i) EXPECT_EQ(mem.u8(object(i) + 0x22), 0x77u) << i;
    // The word at +0x20 covers the byte at +0x22. Its intact pattern shows that the visible byte
    // went to the object and not to the same offset in the object's record.
    EXPECT_EQ(mem.u32(record(5) + 0x20), 0x5C050020u) << "the record's own bytes stay";
}

TEST_F(ObjectGroups, AMissingTaskArrayOrEntryIsSkippedAndTheStateStillMovesOn) {
    // The three pointers are tested independently. Without a task no service is called, yet the
    // poses are still written. Without an array all calls are made, 6 + 1 + 6 = 13 or 7 + 1 + 7 =
    // 15, but nothing is posed. With one bad entry just that object is passed over. An entry3 of 0
    // here means that the built entry stays.
    const struct {
        const char* what;
        uint32_t task_word, array_word, entry3;
        size_t calls6, calls7;
    } cases[] = {
        {"no task", 0, 0x8008DA88, 0, 0, 0},
        {"no array", task, 0, 0, 13, 15},
        {"a stale entry", task, 0x8008DA88, 0x00000040, 13, 15},
    };
    for (const auto& c : cases) {
        for (uint32_t handler : {0x801E3068u, 0x801EAF90u, 0x801F295Cu}) {
            build(7);
            mem.write_u32(0x8038D8CC, c.task_word);
            mem.write_u32(0x8038D8D0, c.array_word);
            // Array slot 3, at 4 * 3 = 12 bytes, gets a value that is not zero but is no address
            // in the 0x80000000 segment, so a plain null test would not be enough to reject it.
            if (c.entry3 != 0) mem.write_u32(0x8008DA88 + 12, c.entry3);
            const bool six = handler == 0x801E3068u;
            const HandlerOutcome out = run_handler(handler, six ? 40 : 24, records(7), six ? 0x24 : 0x14);
            EXPECT_EQ(out.v0, 2) << c.what;
            EXPECT_EQ(out.calls.size(), six ? c.calls6 : c.calls7) << c.what;
            // Entry 3 is written only when it can be followed.
            const bool entry3_posed = c.array_word != 0 && c.entry3 == 0;
            // The x word of record 3 serves as the sign of a pose: it differs from its pattern
            // 0x5C030004 exactly when the object could be reached.
            EXPECT_EQ(mem.u32(record(3) + 0x4) != (0x5C030004u), entry3_posed) << c.what << " " << std::hex << handler;
            if (c.array_word != 0) {
                // Object 0 comes before the bad entry and has to be posed even when object 3 is
                // not.
                EXPECT_NE(mem.u32(record(0) + 0x4), 0x5C000004u) << c.what;
            }
        }
    }
}

// The actor chain set-up on a contract stand-in of create_task that makes
// each new task the first child of its parent.
class ActorChain : public Section69Test {
protected:
    // Listing create_task here leaves its entry to the fake installed in SetUp. Its calls are
    // therefore kept in creations and do not appear in the world's log.
    std::vector<uint32_t> live_services() const override { return {s6::create_task_address}; }
    static constexpr uint32_t root = 0x806A0000;
    static uint32_t node(uint32_t k) { return 0x806A1000 + 0x100 * k; }
    struct Creation {
        uint32_t parent, descriptor;
        // Creations and other calls are recorded in two separate lists; this count is what allows
        // their order relative to each other to be checked.
        size_t logged_before;  // how many other calls the world had logged
    };
    std::vector<Creation> creations;
    std::unique_ptr<testbench::PatchedEntryFake> create_task;
    void SetUp() override {
        Section69Test::SetUp();
        create_task = std::make_unique<testbench::PatchedEntryFake>(s6::create_task_address, s6::create_task);
        create_task->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t parent = static_cast<uint32_t>(c->r4);
            // The node's number is the count of creations so far, so it has to be taken before
            // push_back: the first task becomes node 0.
            const uint32_t made = node(static_cast<uint32_t>(creations.size()));
            creations.push_back({parent, static_cast<uint32_t>(c->r5), world->calls().size()});
            mem.write_u32(made + 8, 0);
            // Linking the new task at the parent's +8 is what lets the handler find it and use it
            // as the parent of the next one. The new task's own +8 is zeroed first, so it starts
            // without a child.
            mem.write_u32(parent + 8, made);
            // A 32-bit result sits sign-extended in the 64-bit register, so 0x806A1000 is returned
            // as 0xFFFFFFFF806A1000.
            c->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(made)));
        });
    }
    void TearDown() override {
        // The fake is removed before the fixture's own tear-down, in the reverse order of SetUp.
        create_task.reset();
        Section69Test::TearDown();
    }
};

TEST_F(ActorChain, SevenTasksEachUnderTheOneBeforeWithActorFifteensOptionBetweenTheFourthAndFifth) {
    mem.write_u32(0x801DAB14, root);
    mem.write_u32(root + 8, 0);
    // The fake writes its links while the handler runs, so the child word of the root and of all
    // seven nodes must be among the permitted writes.
    std::vector<GuestRange> links = {{root + 8, 4}};
    for (uint32_t k = 0; k < 7; ++k) links.push_back({node(k) + 8, 4});
    const HandlerOutcome out = run_handler(0x801E3814, 24, links);
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_actor04_set_option1_address, s60::event_actor04_set_option2_address,
                                     s60::event_actor15_set_option1_address, s60::release_event_actors_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[1].a0, out.calls[2].a0}), (std::vector<uint32_t>{0, 0, 1}));
    const uint32_t descriptors[7] = {0x801DAEB8, 0x801DB300, 0x801DB320, 0x801DB340, 0x801DB360, 0x801DADE8, 0x801DB594};
    ASSERT_EQ(creations.size(), 7u);
    for (uint32_t k = 0; k < 7; ++k) {
        EXPECT_EQ(creations[k].parent, k == 0 ? root : node(k - 1)) << k;  // T0 .. T6
        EXPECT_EQ(creations[k].descriptor, descriptors[k]) << k;
        // The first four creations find two calls logged, the two options of actor 4. The last
        // three find a third, the option of actor 15. The release is in no creation's count, so it
        // comes after the whole chain.
        EXPECT_EQ(creations[k].logged_before, k < 4 ? 2u : 3u) << k;
    }
}

TEST_F(ActorChain, AChainThatBreaksGetsNoFurtherTasks) {
    mem.write_u32(0x801DAB14, root);
    mem.write_u32(root + 8, 0);
    // The third creation fails: create_task gives 0 and links nothing.
    create_task->on_call([this](uint8_t*, zephr_context* c) {
        const uint32_t parent = static_cast<uint32_t>(c->r4);
        creations.push_back({parent, static_cast<uint32_t>(c->r5), 0});
        // Here the push comes first, so the node number is size() - 1: nodes 0 and 1 are made, and
        // the third call returns 0.
        const uint32_t made = creations.size() == 3 ? 0 : node(static_cast<uint32_t>(creations.size() - 1));
        // The comma joins both writes into one statement under the if, so a failed creation
        // changes no memory and node 1 keeps a child word of 0.
        if (made != 0) mem.write_u32(made + 8, 0), mem.write_u32(parent + 8, made);
        c->r2 = static_cast<gpr>(static_cast<int64_t>(static_cast<int32_t>(made)));
    });
    const HandlerOutcome out = run_handler(0x801E3814, 24, {{root + 8, 4}, {node(0) + 8, 4}, {node(1) + 8, 4}});
    EXPECT_EQ(out.v0, 2);
    // The third creation is still attempted; with no child under node 1 the handler has no parent
    // for a fourth. The state moves on to 2 all the same, and the actors are released as the last
    // call.
    EXPECT_EQ(creations.size(), 3u);
    EXPECT_EQ(call_addresses(out.calls).back(), s60::release_event_actors_address);
}

}  // namespace
}  // namespace section69
