// The scene light record's setters and the combatant display set-up, and the
// burst tasks: the aimed burst's two effects and its facing angle, the random
// burst's count, the wait for the spawned effects, and a burst run on the walk.
#include "effect_fixture.h"
#include "testbench/memory_diff.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace effect_test {
namespace {

// Enters translated routines by their addresses and checks what they leave in memory. The same
// constants serve as next states: after either burst start, handler_of(burst) must equal
// wait_effects, and the wait in turn installs burst_end. The light tests compare the record byte
// by byte. The burst tests first swap callees for recording fakes to pin down the arguments, then
// run a whole burst with the real ones.
constexpr uint32_t ambient = 0x801CBC70, light_colour = 0x801CBCA0, direction = 0x801CBCD0, all_lights = 0x801CBD00,
                   enter_display = 0x801CBE04, create_burst = 0x801CD3FC, aimed_burst = 0x801CCFEC,
                   wait_effects = 0x801CD1CC, random_burst = 0x801CD420, burst_end = 0x801CD208;
constexpr uint32_t lights = 0x801BF1A0 + 0x21B00;

class SceneLights : public testbench::Section14Test {
protected:
    void SetUp() override {
        testbench::Section14Test::SetUp();
        // No two bytes are alike, so an untouched byte can be told from one that was zeroed or
        // copied. The setters reach 20 bytes; the sixth word is a guard that must come through
        // unchanged.
        s14.words(0x21B00, {0xA1A2A3A4, 0xB1B2B3B4, 0xC1C2C3C4, 0xD1D2D3D4, 0xE1E2E3E4, 0xF1F2F3F4});
    }
    std::vector<uint8_t> bytes() const { return mem.bytes(lights, 24); }
};

TEST_F(SceneLights, SetLightsStoresLowBytesAndClearsThePads) {
    testbench::MemorySnapshot before(rdram());
    // Values wider than a byte show that the low eight bits are kept: 0x1FF becomes 0xFF, 0x102
    // becomes 0x02, 0x220 becomes 0x20, and both 129 and 0xFFFFFF81 end as 0x81.
    call(all_lights, {0x1FFu, 0x80u, 0x102u, 0x10u, 0x220u, 0x30u, 129u, 0xFFFFFF81u, 5u});
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{0xFF, 0x80, 0x02, 0, 0xFF, 0x80, 0x02, 0, 0x10, 0x20, 0x30, 0, 0x10, 0x20,
                                             0x30, 0, 0x81, 0x81, 0x05, 0, 0xF1, 0xF2, 0xF3, 0xF4}));
    EXPECT_EQ(static_cast<int8_t>(mem.u8(lights + 0x10)), -127) << "129 is stored as -127";
    // Nine arguments mean four in registers and five on the stack, which is why the 0x14 bytes
    // from sp + 0x10 may change besides the 20 bytes of the record. A change elsewhere comes back
    // as text and fails the comparison.
    EXPECT_EQ(before.describe_unexpected({{lights, 20}, {sp() + 0x10, 0x14}}, sp()), "");
}

TEST_F(SceneLights, EachSetterWritesItsBytesAndTheirCopies) {
    call(ambient, {1u, 2u, 3u});
    call(light_colour, {4u, 5u, 6u});
    call(direction, {0xFFu, 0x7Fu, 0x80u});
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{1, 2, 3, 0xA4, 1, 2, 3, 0xB4, 4, 5, 6, 0xC4, 4, 5, 6, 0xD4, 0xFF, 0x7F,
                                             0x80, 0xE4, 0xF1, 0xF2, 0xF3, 0xF4}))
        << "the pads are only set_scene_lights' to clear";
}

TEST_F(SceneLights, TheDefaultLightsThroughTheRealSetters) {
    call(0x801CBD70);
    EXPECT_EQ(bytes(), (std::vector<uint8_t>{128, 128, 128, 0, 128, 128, 128, 0, 0, 255, 255, 0, 0, 255, 255, 0, 0,
                                             0x81, 0, 0, 0xF1, 0xF2, 0xF3, 0xF4}));
}

// The combatant's model: objects on the task's list and in the array, their
// kind records with a hook word already set.
class CombatantDisplay : public SceneLights {
protected:
    // Links the same objects twice in the same order: as a list from task + 0x24 through + 0x10,
    // and as the array at 0x80340000. The set-up is given both the task and the array, so the two
    // and the count must agree.
    void model(uint32_t count) {
        const uint32_t task = 0x80300000, model_record = 0x80303000;
        mem.write_u32(task + 0x5C, model_record);
        mem.write_u16(model_record + 0x0C, static_cast<uint16_t>(count));
        uint32_t previous = 0;
        for (uint32_t i = 0; i < count; ++i) {
            const uint32_t o = 0x80310000 + 0x100 * i, r = 0x80320000 + 0x100 * i;
            objects.push_back(o);
            records.push_back(r);
            mem.write_u32(o + 0x2C, r);
            mem.write_u32(o + 0x30, 0);
            mem.write_u32(o + 0x10, 0);
            // 4096 differs from the 64 expected later, and the 0x5555 below is neither a hook nor
            // zero, so an object or record that was skipped would show.
            mem.write_u16(o + 0x28, 4096);
            mem.write_u32(r + 0x34, 0x5555);
            mem.write_u32(0x80340000 + 4 * i, o);
            if (previous != 0) mem.write_u32(previous + 0x10, o); else mem.write_u32(task + 0x24, o);
            previous = o;
        }
    }
    std::vector<uint32_t> objects, records;
};

TEST_F(CombatantDisplay, ThePassTheCameraModeTheLightsAndTheTwoHooks) {
    model(3);
    testbench::PatchedEntryFake camera(velquora::section_11::start_camera_mode_task_address,
                                       velquora::section_11::start_camera_mode_task);
    call(enter_display, {0x80300000u, 0x80340000u});
    ASSERT_EQ(camera.calls().size(), 1u);
    EXPECT_EQ(camera.calls()[0].a0, 64u);
    for (uint32_t o : objects) EXPECT_EQ(mem.u16(o + 0x28), 64u);
    EXPECT_EQ(mem.u32(records[0] + 0x34), 0x801BF1A0u + 0x21B18);
    EXPECT_EQ(mem.u32(records[1] + 0x34), 0u) << "cleared";
    EXPECT_EQ(mem.u32(records[2] + 0x34), 0x8017B768u);
    EXPECT_EQ(mem.bytes(lights, 4), (std::vector<uint8_t>{128, 128, 128, 0})) << "the default lights";
}

TEST_F(CombatantDisplay, OneObjectTakesBothHooksAndTheSecondWins) {
    model(1);
    testbench::PatchedEntryFake camera(velquora::section_11::start_camera_mode_task_address,
                                       velquora::section_11::start_camera_mode_task);
    call(enter_display, {0x80300000u, 0x80340000u});
    // With a count of 1, record 0 is both first and last. The last object's hook must be stored
    // after the first's; the other order would leave 0x801E0CB8 here.
    EXPECT_EQ(mem.u32(records[0] + 0x34), 0x8017B768u);
}

class Bursts : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        s14.f32(0x24290, 0.75f);
        s14.f32(0x2429C, 1.5f);
        burst = 0x80640000;
        mem.write_u32(burst + 0x0C, parent);
        mem.write_f32(burst + 0x6C, 1.0f);
        mem.write_f32(burst + 0x70, 2.0f);
        mem.write_f32(burst + 0x74, 3.0f);
        mem.write_f32(burst + 0x7C, 0.5f);
        mem.write_f32(burst + 0x84, -0.25f);
        // Starting from 9 makes a reset visible: the aimed burst must bring it to 0, while the
        // random burst leaves it alone.
        mem.write_u16(burst + 0x4E, 9);
    }
    uint32_t burst = 0;
};

TEST_F(Bursts, TheAimedBurstSpawnsTwoEffectsFacingTheDirection) {
    testbench::PatchedEntryFake atan2(velquora::section_6::atan2_13bit_address, velquora::section_6::atan2_13bit);
    atan2.script_returns({0x1234});
    testbench::PatchedEntryFake spawn(0x801CE1C8, velquora::section_14::spawn_colored_effect);
    spawn.script_returns({static_cast<int32_t>(0x80650000u), static_cast<int32_t>(0x80651000u)});
    call(aimed_burst, {burst, hd::object_array});
    ASSERT_EQ(atan2.calls().size(), 1u);
    EXPECT_EQ(atan2.calls()[0].f12, 0.5f);
    EXPECT_EQ(atan2.calls()[0].f14, -0.25f);
    EXPECT_EQ(mem.u16(burst + 0x88), 0x1234u);
    EXPECT_EQ(mem.u16(burst + 0x4E), 0u);
    ASSERT_EQ(spawn.calls().size(), 2u);
    auto words = [&](size_t n) {
        const auto& c = spawn.calls()[n];
        std::vector<uint32_t> w{c.a0, c.a1, c.a2, c.a3};
        for (int i = 0; i < 24; ++i) w.push_back(c.stack[i]);
        return w;
    };
    const uint32_t p[3] = {bits(1.0f), bits(2.0f), bits(3.0f)};
    EXPECT_EQ(words(0), (std::vector<uint32_t>{burst, 24, p[0], p[1], p[2], 255, 255, 255, 192, 64, 64, 64, 64, 0, 0, 0,
                                               0, 0, 0, 0, 0, 7, 24, bits(0.75f), bits(0.75f), bits(0.75f), bits(5.0f),
                                               1}));
    // 0.15625 is 5/32 and has an exact float form, so its bits can be compared directly. The 0x34
    // in the list is the low byte of the angle 0x1234, in a slot where the first effect passes 0.
    const uint32_t s = bits(0.15625f);
    EXPECT_EQ(words(1), (std::vector<uint32_t>{burst, 23, p[0], p[1], p[2], 255, 255, 0, 255, 255, 255, 255, 0, 0, 0, 0,
                                               0, 0, 0, 0, 0x34, 1, 10, s, s, s, 0, 4}))
        << "colour 2 ends at the angle's low byte";
    EXPECT_EQ(mem.u16(0x80650000 + 0x98), 0x1234u);
    EXPECT_EQ(mem.u16(0x80651000 + 0x98), 0x1234u);
    EXPECT_EQ(handler_of(burst), wait_effects);
}

TEST_F(Bursts, WithNeitherEffectSpawnedTheWaitEndsOnTheNextFrame) {
    fx->kinds({});  // no kind 23 or 24: nothing is spawned
    call(aimed_burst, {burst, hd::object_array});
    EXPECT_EQ(mem.u16(burst + 0x4E), 0u);
    EXPECT_EQ(handler_of(burst), wait_effects);
    // Nothing finished against nothing spawned is 0 against 0, which already satisfies the wait,
    // so a burst without effects does not hang.
    call(wait_effects, {burst, hd::object_array});
    EXPECT_EQ(handler_of(burst), burst_end);
}

struct CountRow {
    int32_t draw;
    uint32_t count;
};
class RandomBurst : public Bursts, public ::testing::WithParamInterface<CountRow> {};

TEST_P(RandomBurst, OneEffectOfOneOrTwoObjectsAtTheParentsFirstObject) {
    const auto row = GetParam();
    const uint32_t object = 0x80660000, record = 0x80661000;
    // The random burst takes its position from the parent's first object, through parent + 0x24
    // and object + 0x2C. These coordinates differ from the burst's own 1, 2, 3, so reading the
    // wrong source would fail.
    mem.write_u32(parent + 0x24, object);
    mem.write_u32(object + 0x2C, record);
    mem.write_f32(record + 0x04, -4.0f);
    mem.write_f32(record + 0x08, 5.0f);
    mem.write_f32(record + 0x0C, 6.0f);
    testbench::PatchedEntryFake rng(velquora::section_11::rng_next_address, velquora::section_11::rng_next);
    rng.script_returns({row.draw});
    testbench::PatchedEntryFake spawn(0x801CE330, velquora::section_14::spawn_colored_effect_uniform_scale);
    call(random_burst, {burst, hd::object_array});
    ASSERT_EQ(rng.calls().size(), 1u);
    EXPECT_EQ(rng.calls()[0].a0, 2u);
    ASSERT_EQ(spawn.calls().size(), 1u);
    const auto& c = spawn.calls()[0];
    EXPECT_EQ(c.a0, burst);
    EXPECT_EQ(c.a1, 22u);
    EXPECT_EQ(c.a2, bits(-4.0f));
    EXPECT_EQ(c.a3, bits(5.0f));
    // Stack words after the four registers: the third coordinate, two groups of four, the count,
    // 24, a single scale and 1. The count is the draw plus one, so 0 gives 1 and 1 gives 2.
    const uint32_t tail[13] = {bits(6.0f), 255, 255, 255, 255, 64, 64, 64, 0, row.count, 24, bits(1.5f), 1};
    for (int i = 0; i < 13; ++i) EXPECT_EQ(c.stack[i], tail[i]) << "word " << 4 + i;
    EXPECT_EQ(mem.u16(burst + 0x4E), 9u) << "the random burst keeps the count it has";
    EXPECT_EQ(handler_of(burst), wait_effects);
}

INSTANTIATE_TEST_SUITE_P(Draws, RandomBurst, ::testing::Values(CountRow{0, 1}, CountRow{1, 2}));

struct WaitRow {
    uint16_t finished, spawned;
    bool ends;
};
class WaitForEffects : public Bursts, public ::testing::WithParamInterface<WaitRow> {};

TEST_P(WaitForEffects, EndsOnceTheFinishedCountReachesTheSpawned) {
    const auto row = GetParam();
    mem.write_u32(burst + 0x1C, wait_effects);
    mem.write_u16(burst + 0x4C, row.finished);
    mem.write_u16(burst + 0x4E, row.spawned);
    call(wait_effects, {burst, hd::object_array});
    EXPECT_EQ(handler_of(burst), row.ends ? burst_end : wait_effects);
}

// The row 3 against 2 shows that going past the spawned count ends the wait too, not just
// equality. 0x8000 against 2 needs an unsigned comparison: as a signed halfword it would be -32768
// and the burst would keep waiting.
INSTANTIATE_TEST_SUITE_P(Counts, WaitForEffects,
                         ::testing::Values(WaitRow{0, 0, true}, WaitRow{1, 2, false}, WaitRow{2, 2, true},
                                           WaitRow{3, 2, true}, WaitRow{0x8000, 2, true}));

TEST_F(Bursts, ARandomBurstRunsOnTheWalkUntilItsEffectHasEnded) {
    s14.words(0x21B84, {0x0B0B0000, 0x10, 0, random_burst, 0});
    fx->kinds({{22, 2, hd::effect_setup_single}});
    const uint32_t task = call_u32(create_burst, {parent});
    ASSERT_NE(task, 0u);
    EXPECT_EQ(handler_of(task), random_burst);
    EXPECT_EQ(mem.u32(task + 0x0C), parent);
    fx->frame();
    EXPECT_EQ(handler_of(task), wait_effects);
    // The random burst does not write this count itself, as the test with the faked spawn shows,
    // so the 1 comes from the real spawn path.
    EXPECT_EQ(mem.u16(task + 0x4E), 1u);
    // The effect (lifetime 24) is set up in the first frame, updates 26 times and ends
    // itself in frame 28; the burst sees it in frame 29 and is gone in frame 30.
    EXPECT_EQ(frames_until_gone(task) + 1, 30u);
}

TEST_F(Bursts, ABurstTaskIsRefusedWithoutAFreeTask) {
    // No return value is scripted, so the fake hands back no task and create_burst must pass the 0
    // on. Its second argument shows which template was used.
    testbench::PatchedEntryFake refuse(velquora::section_6::create_task_address, velquora::section_6::create_task);
    EXPECT_EQ(call_u32(create_burst, {parent}), 0u);
    EXPECT_EQ(refuse.calls().at(0).a1, 0x801BF1A0u + 0x21B84);
}

}  // namespace
}  // namespace effect_test
