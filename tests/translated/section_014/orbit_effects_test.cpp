// Orbit column, spin-grow, parent sprite and ripple on the landed walk: the
// column's one-a-frame reveal and frame-7 jump, the frame-time scale by n, the
// spin-grow's turn, the looping age that only the parent's stop ends, the
// freeze byte, and the ripple's phases and headings.
#include "effect_fixture.h"

namespace effect_test {
namespace {

constexpr uint32_t column_setup = 0x801D4D74, column_update = 0x801D4F88, spin_setup = 0x801D51C0,
                   sprite_setup = 0x801D52FC, sprite_update = 0x801D5380, ripple_setup = 0x801D54F8,
                   ripple_update = 0x801D5664;
constexpr uint32_t step_object_animation = 0x8012D40C;

class OrbitEffects : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        s14.f64(0x24500, 0.25);  // Kg
        mem.write_u8(game_state + 0x1031, 0);
    }
    uint32_t parent_with_origin(float x, float y, float z) {
        const uint32_t t = middle_task();
        mem.write_f32(t + 0x6C, x), mem.write_f32(t + 0x70, y), mem.write_f32(t + 0x74, z);
        return t;
    }
};

TEST_F(OrbitEffects, TheColumnRevealsObjectKOnUpdateKPlusTwoAndJumpsAtFrameSeven) {
    testbench::PatchedEntryFake step(step_object_animation, velquora::section_11::update_object_animation);
    ScriptedRng rng;
    rng.script_returns({2048, 7, 2048, 7, 2048, 7});
    const uint32_t task = effect_of(column_setup, 2, 3, 100);
    fx->frame();
    ASSERT_EQ(handler_of(task), column_update);
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{8192, 15, 8192, 15, 8192, 15}));
    const auto objs = objects_of(task);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t q = record_of(objs[i]);
        EXPECT_FLOAT_EQ(mem.f32(q + 0x04), 15.0f);
        EXPECT_EQ(mem.f32(q + 0x08), 20.0f + static_cast<float>(i)) << "one unit apart";
        EXPECT_EQ(mem.u8(q + 0x3D), 1u) << "(3 x 10) / 24";
        EXPECT_EQ(mem.u16(q + 0x3E) & 1u, 1u);
        EXPECT_EQ(mem.u8(objs[i] + 0x22), i == 0 ? 1u : 0u);
    }
    std::vector<size_t> steps;
    std::vector<uint32_t> shown;
    for (int update = 1; update <= 4; ++update) {
        step.clear_calls();
        fx->frame();
        steps.push_back(step.calls().size());
        shown.push_back(mem.u8(objs[2] + 0x22));
    }
    EXPECT_EQ(steps, (std::vector<size_t>{0, 1, 2, 3})) << "age 0 handles none";
    EXPECT_EQ(shown, (std::vector<uint32_t>{0, 0, 0, 1})) << "object 2 on update 4";

    const uint32_t q0 = record_of(objs[0]);
    mem.write_u8(q0 + 0x3B, 7), mem.write_u8(q0 + 0x3C, 1);
    rng.clear_calls();
    rng.script_returns({0});
    fx->frame();
    EXPECT_EQ(rng.draws(), (std::vector<uint32_t>{8192}));
    EXPECT_FLOAT_EQ(mem.f32(q0 + 0x0C), 35.0f);
    EXPECT_EQ(mem.f32(q0 + 0x08), 23.0f) << "risen by n";
    EXPECT_EQ(mem.bytes(q0 + 0x48, 4), (std::vector<uint8_t>{175, 87, 35, 223})) << "colours at frame 7 / 8";
}

class ColumnTimeScale : public OrbitEffects, public ::testing::WithParamInterface<std::pair<uint8_t, uint8_t>> {};
TEST_P(ColumnTimeScale, IsTenNOver24) {
    objects_wanted = 64;
    const uint32_t task = effect_of(column_setup, 2, GetParam().first, 100);
    fx->frame();
    for (uint32_t o : objects_of(task)) EXPECT_EQ(mem.u8(record_of(o) + 0x3D), GetParam().second);
}
INSTANTIATE_TEST_SUITE_P(Counts, ColumnTimeScale, ::testing::Values(std::pair<uint8_t, uint8_t>{24, 10}, std::pair<uint8_t, uint8_t>{5, 2}));

TEST_F(OrbitEffects, TheSpinGrowTurnsOnceInSixtyFourUpdates) {
    const uint32_t task = effect_of(spin_setup, 2, 4, 100);
    fx->frame();
    ASSERT_EQ(objects_of(task).size(), 1u);
    const uint32_t q = record_at(task, 0);
    fx->frame();
    EXPECT_EQ(mem.u16(q + 0x12), 128u);
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), 4.5f) << "S Kg + scale z, uniform";
    for (int k = 1; k < 64; ++k) fx->frame();
    EXPECT_EQ(mem.u16(q + 0x12), 0u);
}

TEST_F(OrbitEffects, TheParentSpriteLoopsItsAgeUntilTheParentStops) {
    const uint32_t holder = parent_with_origin(1.0f, 2.0f, 3.0f);
    const uint32_t task = effect_of(sprite_setup, 2, 3, 10, {0, 0, 0, 0}, {200, 100, 40, 255}, holder);
    fx->frame();
    ASSERT_EQ(handler_of(task), sprite_update);
    const uint32_t q = record_at(task, 0);
    EXPECT_EQ(mem.f32(q + 0x04), 1.0f);
    EXPECT_EQ(mem.u16(q + 0x3E) & 1u, 1u);
    mem.write_f32(holder + 0x70, 5.0f);
    std::vector<uint32_t> ages;
    for (int f = 0; f < 14; ++f) {
        ages.push_back(mem.u16(task + 0x92));
        fx->frame();
    }
    EXPECT_EQ(ages, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 1}));
    EXPECT_EQ(handler_of(task), sprite_update) << "the lifetime alone never ends it";
    EXPECT_EQ(mem.f32(q + 0x08), 5.0f) << "it follows the parent";

    mem.write_u8(game_state + 0x1031, 6);
    mem.write_u16(holder + 0x4C, 0x8000);
    const auto before = mem.bytes(task + 0x90, 4);
    fx->frame();
    EXPECT_EQ(mem.bytes(task + 0x90, 4), before) << "frozen: not even the age";
    EXPECT_EQ(handler_of(task), sprite_update) << "nor the stop bit";
    mem.write_u8(game_state + 0x1031, 0);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
}

TEST_F(OrbitEffects, TheRippleCyclesFromTheQuartersOnTheGrandparentsHeading) {
    const uint32_t grand = parent_with_origin(0.0f, 0.0f, 0.0f);
    const uint32_t heading_object = 0x80660000, heading_record = 0x80660100;
    for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(heading_object + i, 0);
    mem.write_u32(heading_object + 0x2C, heading_record);
    mem.write_u16(heading_record + 0x12, 1234);
    mem.write_u32(grand + 0x24, heading_object);
    mem.write_words(0x80634000, {0x600, 0x8, 0, 0, 0});
    const uint32_t holder = call_u32(velquora::section_6::create_task_address, {grand, 0x80634000u});
    mem.write_f32(holder + 0x6C, 7.0f), mem.write_f32(holder + 0x70, 8.0f), mem.write_f32(holder + 0x74, 9.0f);
    const uint32_t task = effect_of(ripple_setup, 2, 3, 2, {0, 0, 0, 0}, {200, 100, 40, 255}, holder);
    collect(task);
    call(ripple_setup, {task, hd::object_array});
    ASSERT_EQ(handler_of(task), ripple_update);
    const float s = mem.f32(task + 0x60);
    for (uint32_t i = 0; i < 3; ++i) {
        const uint32_t q = record_at(task, i);
        EXPECT_EQ(mem.u16(q + 0x10), 2048u);
        EXPECT_EQ(mem.u16(q + 0x12), 1234u);
        EXPECT_EQ(mem.f32(q + 0x04), 7.0f);
        EXPECT_EQ(mem.f32(q + 0x20), static_cast<float>((1.0 - static_cast<double>(static_cast<float>(i) / 3.0f)) * static_cast<double>(s)));
    }
    // L 2: p = 1/3 at age 0; phases 0.25, 0.5, 0.75 plus p; object 2's passes 1 and restarts near full size.
    run_handler(ripple_update, task);
    const double phases[3] = {0.25 + 1.0 / 3, 0.5 + 1.0 / 3, 0.75 + 1.0 / 3 - 1.0};
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_NEAR(mem.f32(record_at(task, i) + 0x18), (1.0 - phases[i]) * static_cast<double>(s), 1e-5) << i;
}

}  // namespace
}  // namespace effect_test
