// The ground shadow under a model task on the game's task core, over a
// stand-in ground ray: the wait, the set-up's record and sizes, the two size
// laws, the height law, the hiding rules, the tilt conversion and the fight
// alpha that borrows the shared object array.
#include "effect_fixture.h"
#include "velquora/section_014.h"

namespace effect_test {
namespace {

// Runs the shadow task's wait, set-up and update handlers on a child of a model task that owns two
// objects. The first object gives position, heading and visibility, and the second gives the alpha
// in a fight. The set-up creates the shadow's object and first sizes; each update casts a ray,
// writes the object's record and, for some parents, steps the sizes kept in the shadow task at
// +0xA0 and +0xA4. Tests therefore call set_up() before step(), changing the model, the ray's
// answer or the game state around those calls.
constexpr uint32_t wait = 0x801D5FE0, setup = 0x801D6024, update = 0x801D6280;
constexpr uint32_t base = 0x801BF1A0;
constexpr uint32_t model = 0x80641000, first_record = 0x80642000, second_record = 0x80643000;

class GroundShadow : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        mem.write_words(base + 0x22314, {hd::template_id, hd::template_key, 0x0000000C, 0});
        s14.f32(0x24564, 0.5f);  // K0
        s14.f64(0x24568, 0.8);   // K1
        s14.f64(0x24570, 0.6);   // K2
        s14.f64(0x24578, 2.0);   // K3
        s14.f64(0x24580, 4.0);   // K4
        // Clears up to +0xC8, just past the last float of the model box at +0xC4.
        for (uint32_t i = 0; i < 0xC8; i += 4) mem.write_u32(model + i, 0);
        for (uint32_t i = 0; i < 0xB8; i += 4) mem.write_u32(first_record + i, 0), mem.write_u32(second_record + i, 0);
        owner = middle_task();
        for (int i = 0; i < 2; ++i) call(velquora::section_6::create_object_address, {owner, hd::object_template});
        const auto objs = objects_of(owner);
        first = objs.at(0), second = objs.at(1);
        // Both objects are pointed at records with known addresses, so tests can write them
        // without a lookup.
        mem.write_u32(first + 0x2C, first_record);
        mem.write_u32(second + 0x2C, second_record);
        // The parent starts visible, which selects sizing by the model; tests of the box law clear
        // this byte.
        mem.write_u8(first + 0x22, 1);
        mem.write_u32(owner + 0x5C, model);
        mem.write_u8(owner + 0x63, 1);
        // Gives centre offsets of 4.5 and 9, and target sizes of 2 and 4.
        box(9.0f, 0.0f, 18.0f, 0.0f);
        mem.write_f32(first_record + 0x04, 10.0f);
        mem.write_f32(first_record + 0x08, 20.0f);
        mem.write_f32(first_record + 0x0C, 30.0f);
        // No combatant and no fight by default; tests that need either set these fields
        // themselves.
        mem.write_u32(game_state + 0xDC, 0);
        mem.write_u8(game_state + 0x3A0, 0);
        mem.write_words(0x80633000, {0x600, 0x8, 0, 0, 0});
        shadow_task = call_u32(velquora::section_6::create_task_address, {owner, 0x80633000u});
        // Written after the creation, so the task starts from the wait whatever the creation
        // stored there.
        mem.write_u32(shadow_task + 0x1C, wait);
        ray.on_call([this](uint8_t*, zephr_context* c) {
            // Reads the fixture's members at call time, so a test can change the ground or force a
            // miss between steps. The ground height is stored even on a miss.
            c->r2 = hit ? 1 : 0;
            mem.write_f32(game_state + 0x384, ground);
        });
    }
    // The model box: x over +0xB0/+0xBC, z over +0xB8/+0xC4.
    void box(float x_hi, float x_lo, float z_hi, float z_lo) {
        mem.write_f32(model + 0xB0, x_hi);
        mem.write_f32(model + 0xBC, x_lo);
        mem.write_f32(model + 0xB8, z_hi);
        mem.write_f32(model + 0xC4, z_lo);
    }
    // Keeps the shadow's object and record for the later checks. The assertion leaves this helper
    // alone and not the calling test.
    void set_up() {
        run_handler(setup, shadow_task);
        ASSERT_EQ(handler_of(shadow_task), update);
        shadow = objects_of(shadow_task).at(0);
        record = record_of(shadow);
    }
    // One update without the task walk, so no other task can change the state in between.
    void step() { run_handler(update, shadow_task); }
    float size_x() const { return mem.f32(shadow_task + 0xA0); }
    float size_z() const { return mem.f32(shadow_task + 0xA4); }

    testbench::PatchedEntryFake ray{0x8010843C, velquora::section_11::raycast_nearest_any_surface};
    bool hit = true;
    // Five under the parent's y of 20, which makes the size divisor 100 + 3 x 5 = 115.
    float ground = 15.0f;
    uint32_t owner = 0, first = 0, second = 0, shadow_task = 0, shadow = 0, record = 0;
};

TEST_F(GroundShadow, WaitsForTheReadyByteAndAFirstObject) {
    mem.write_u8(owner + 0x63, 0);
    call(wait, {shadow_task, hd::object_array});
    EXPECT_EQ(handler_of(shadow_task), wait);
    mem.write_u8(owner + 0x63, 1);
    // Takes away the owner's first object while the ready byte is set, so each of the two
    // conditions is seen to block on its own.
    mem.write_u32(owner + 0x24, 0);
    call(wait, {shadow_task, hd::object_array});
    EXPECT_EQ(handler_of(shadow_task), wait);
    mem.write_u32(owner + 0x24, first);
    call(wait, {shadow_task, hd::object_array});
    EXPECT_EQ(handler_of(shadow_task), setup);
}

TEST_F(GroundShadow, TheSetUpWritesTheRecordAndSizesAVisibleParentByItsModel) {
    mem.write_f32(model + 0x68, 5.0f);
    mem.write_f32(model + 0x6C, 2.0f);
    mem.write_f32(model + 0x70, 3.0f);
    set_up();
    EXPECT_EQ(mem.u16(record + 0x2C), 224u);
    EXPECT_EQ(mem.bytes(record + 0x48, 4), (std::vector<uint8_t>{0, 0, 0, 192}));
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(record + f), 0.5f);
    for (uint32_t f : {0x04u, 0x08u, 0x0Cu}) EXPECT_EQ(mem.f32(record + f), 0.0f);
    EXPECT_EQ(mem.u32(record + 0x24), 256u);
    EXPECT_EQ(mem.u32(record + 0x30), (base + 0x22328) | 0x40000000u);
    EXPECT_EQ(mem.u8(shadow + 0x22), 1u);
    EXPECT_EQ(mem.u32(shadow + 0x24), 0x80000A00u) << "the sort key";
    // The height kept above the ground, negative here: ground 15 later puts the shadow at 14.75.
    EXPECT_EQ(mem.f32(shadow_task + 0x90), -0.25f);
    EXPECT_EQ(size_x(), static_cast<float>(0.8 * 10.0));
    EXPECT_EQ(size_z(), static_cast<float>(0.6 * 5.0));

    // A depth larger than the width is cut to it.
    mem.write_f32(model + 0x70, 30.0f);
    // A second run on the same task works the sizes out again, and they can be read from the task
    // at once.
    run_handler(setup, shadow_task);
    EXPECT_EQ(size_z(), size_x());
}

TEST_F(GroundShadow, AHiddenParentIsSizedByTheModelBox) {
    // Has to come before the set-up, which picks the sizing law from this byte.
    mem.write_u8(first + 0x22, 0);
    mem.write_f32(model + 0x68, 5.0f);
    set_up();
    EXPECT_EQ(mem.u8(shadow + 0x22), 0u);
    // The box law divides by 4.5: 9 / 4.5 = 2 and 18 / 4.5 = 4. The model's 5.0 at +0x68 plays no
    // part.
    EXPECT_EQ(size_x(), 2.0f);
    EXPECT_EQ(size_z(), 4.0f);
}

TEST_F(GroundShadow, ARefusedObjectEndsTheTask) {
    testbench::PatchedEntryFake refuse(velquora::section_6::create_object_address, velquora::section_6::create_object);
    refuse.script_returns({}, 0);
    // Called directly, since set_up() expects the update handler and an object to follow.
    call(setup, {shadow_task, hd::object_array});
    EXPECT_EQ(mem.u32(owner + 0x08), 0u) << "the owner has no child task left";
}

TEST_F(GroundShadow, ARayThatMissesHidesAndFlattens) {
    set_up();
    // A first step that hits gives the record a real position for the miss to preserve.
    step();
    const auto before = mem.bytes(record + 0x04, 12);
    // Nonzero angles, so the flat pose has to be written and cannot be left over.
    mem.write_u16(record + 0x10, 1), mem.write_u16(record + 0x12, 2), mem.write_u16(record + 0x14, 3);
    hit = false;
    step();
    EXPECT_EQ(mem.u8(shadow + 0x22), 0u);
    // Three quarters of the 8192-unit turn is the pitch of a shadow lying flat.
    EXPECT_EQ(mem.u16(record + 0x10), 6144u);
    EXPECT_EQ(mem.u16(record + 0x12), 0u);
    EXPECT_EQ(mem.u16(record + 0x14), 0u);
    EXPECT_EQ(mem.bytes(record + 0x04, 12), before) << "the position keeps its value";
}

TEST_F(GroundShadow, TheRayDropsFortyUnderTheBoxCentreAndTheShadowSitsOnTheGround) {
    mem.write_u16(first_record + 0x12, 2048);  // a quarter turn: sin 1, cos 0
    set_up();
    step();
    ASSERT_EQ(ray.calls().size(), 1u);
    const auto& c = ray.calls()[0];
    // Centre offsets (4.5, 9.0) turned: px = 10 + 4.5*0 + 9*1, pz = 30 - 4.5*1 + 9*0.
    EXPECT_FLOAT_EQ(c.f12, 19.0f);
    // The ray starts 2 above the parent's y of 20 and ends 40 below that y, at -20.
    EXPECT_FLOAT_EQ(c.f14, 22.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(c.a2), 25.5f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(c.a3), 19.0f);
    EXPECT_EQ(std::bit_cast<float>(c.stack[0]), -20.0f);
    EXPECT_FLOAT_EQ(std::bit_cast<float>(c.stack[1]), 25.5f);
    EXPECT_FLOAT_EQ(mem.f32(record + 0x04), 19.0f);
    EXPECT_EQ(mem.f32(record + 0x08), 14.75f) << "ground + height -0.25";
    EXPECT_FLOAT_EQ(mem.f32(record + 0x0C), 25.5f);
    // Height 5: divisor 115.
    EXPECT_EQ(mem.f32(record + 0x18), size_x() / 115.0f);
    EXPECT_EQ(mem.f32(record + 0x1C), size_z() / 115.0f);
    EXPECT_EQ(mem.u8(shadow + 0x22), 1u);
}

// The divisor is 100 plus 3 for each unit of height and does not fall below 100: ground 10 is a
// height of 10 and gives 130. Ground 20.5 lies exactly half a unit above the parent and still
// shows; 20.625 hides. The size is written in either case.
struct HeightCase {
    float ground;  // the parent stands at y 20
    float divisor;
    uint8_t visible;
};
class ShadowHeight : public GroundShadow, public ::testing::WithParamInterface<HeightCase> {};
TEST_P(ShadowHeight, SetsTheDivisorAndHidesAboveHalfAUnit) {
    set_up();
    ground = GetParam().ground;
    step();
    EXPECT_EQ(mem.u8(shadow + 0x22), GetParam().visible);
    EXPECT_EQ(mem.f32(record + 0x18), size_x() / GetParam().divisor);
}
INSTANTIATE_TEST_SUITE_P(Heights, ShadowHeight,
                         ::testing::Values(HeightCase{10.0f, 130.0f, 1}, HeightCase{20.0f, 100.0f, 1},
                                           HeightCase{20.5f, 100.0f, 1}, HeightCase{20.625f, 100.0f, 0}));

TEST_F(GroundShadow, AHiddenParentKeepsTheShadowHiddenOnGround) {
    set_up();
    // Hidden after the set-up, so the update must read the parent's flag again on each step.
    mem.write_u8(first + 0x22, 0);
    step();
    EXPECT_EQ(mem.u8(shadow + 0x22), 0u);
}

TEST_F(GroundShadow, OtherParentsMoveOneAndThreeAFrame) {
    set_up();
    // Replaces the set-up's sizes, so the steps count from known values.
    mem.write_f32(shadow_task + 0xA0, 2.0f);
    mem.write_f32(shadow_task + 0xA4, 4.0f);
    box(54.0f, 0.0f, 36.0f, 0.0f);  // targets 12 and 8
    std::vector<float> xs, zs;
    for (int f = 0; f < 11; ++f) {
        step();
        xs.push_back(size_x());
        zs.push_back(size_z());
    }
    // One a frame from 2 reaches 12 on the tenth step, and the eleventh stays there.
    EXPECT_EQ(xs, (std::vector<float>{3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 12}));
    // Three a frame from 4 gives 7, and the next step stops at the target 8 instead of passing to
    // 10.
    EXPECT_EQ(zs, (std::vector<float>{7, 8, 8, 8, 8, 8, 8, 8, 8, 8, 8}));
    EXPECT_EQ(std::bit_cast<float>(ray.calls()[0].stack[0]), -20.0f) << "reach 40";
}

TEST_F(GroundShadow, TheCombatantsShadowClosesAnEighthTowardARoundTarget) {
    // Naming the owner here is what makes it the combatant.
    mem.write_u32(game_state + 0xDC, owner);
    set_up();
    mem.write_f32(shadow_task + 0xA0, 0.0f);
    mem.write_f32(shadow_task + 0xA4, 0.0f);
    box(27.0f, 0.0f, 18.0f, 0.0f);  // tx 6, tz 4
    step();
    // An eighth of the way from 0 to 6; a depth still heading for 4 would give 0.5.
    EXPECT_EQ(size_x(), 0.75f);
    EXPECT_EQ(size_z(), 0.75f) << "tz becomes tx";
    step();
    // The step shrinks with the distance left: (6 - 0.75) / 8 on top of 0.75 is 1.40625.
    EXPECT_EQ(size_x(), static_cast<float>(5.25 * 0.125 + 0.75));
    EXPECT_EQ(std::bit_cast<float>(ray.calls()[0].stack[0]), -80.0f) << "reach 100";

    // In a fight the combatant's shadow steps like any other, but the reach stays 100.
    mem.write_u8(game_state + 0x3A0, 1);
    mem.write_f32(shadow_task + 0xA0, 0.0f);
    mem.write_f32(shadow_task + 0xA4, 0.0f);
    step();
    EXPECT_EQ(size_x(), 1.0f);
    EXPECT_EQ(size_z(), 3.0f);
    EXPECT_EQ(std::bit_cast<float>(ray.calls().back().stack[0]), -80.0f);
}

TEST_F(GroundShadow, TheTiltIsConvertedFromTheTiltRoutinesAngles) {
    testbench::PatchedEntryFake tilt(velquora::section_11::update_object_tilt_from_vector_address,
                                     velquora::section_11::update_object_tilt_from_vector);
    // Copied during the call, because the vector lives in the update's stack frame, which is gone
    // once the step returns.
    uint32_t normal_copy[3] = {};
    tilt.on_call([&](uint8_t*, zephr_context* c) {
        const uint32_t a = static_cast<uint32_t>(c->r4), n = static_cast<uint32_t>(c->r5);
        for (uint32_t i = 0; i < 3; ++i) {
            EXPECT_EQ(mem.u16(a + 2 * i), 0u);
            normal_copy[i] = mem.u32(n + 4 * i);
        }
        mem.write_u16(a, 100), mem.write_u16(a + 2, 201), mem.write_u16(a + 4, 7);
    });
    mem.write_f32(game_state + 0x35C, 0.0f);
    // Length 2 and not 1, so the normalising is visible in the copy.
    mem.write_f32(game_state + 0x360, 2.0f);
    mem.write_f32(game_state + 0x364, 0.0f);
    // In 8192nds of a turn; divided by 8 for 1024ths it becomes 0x201.
    mem.write_u16(first_record + 0x12, 0x1008);
    set_up();
    const uint32_t sp_before = sp();
    step();
    ASSERT_EQ(tilt.calls().size(), 1u);
    const auto& c = tilt.calls()[0];
    EXPECT_LT(c.a0, sp_before) << "the angles live in the guest frame";
    EXPECT_LT(c.a1, sp_before);
    EXPECT_EQ(c.a2, 0u);
    EXPECT_EQ(c.a3, 0x201u) << "the yaw in 1024ths";
    EXPECT_EQ(c.stack[0], 0u);
    EXPECT_EQ(std::bit_cast<float>(normal_copy[1]), 1.0f) << "normalised";
    // K3 2: 200, 402, 14; then (200 + 270) / 4, 402 / 4, 14 / 4 truncated.
    EXPECT_EQ(mem.u16(record + 0x10), 117u);
    EXPECT_EQ(mem.u16(record + 0x12), 100u);
    EXPECT_EQ(mem.u16(record + 0x14), 3u);
}

TEST_F(GroundShadow, InAFightTheAlphaFollowsTheParentsSecondObject) {
    set_up();
    mem.write_u8(second_record + 0x4B, 100);
    // The parent's second object counts only while this model byte is set and a fight is on.
    mem.write_u8(model + 0x9C, 1);
    step();
    EXPECT_EQ(mem.u8(record + 0x4B), 192u) << "not in a fight";
    mem.write_u8(game_state + 0x3A0, 1);
    step();
    // 100 x 192 / 255 in whole numbers is 75, the parent's alpha scaled to the shadow's own 192.
    EXPECT_EQ(mem.u8(record + 0x4B), 100u * 192u / 255u);
    // Reading the parent's objects overwrites the shared array, so the update has to refill it
    // before it goes on.
    EXPECT_EQ(mem.u32(hd::object_array), shadow) << "the array holds the shadow's own objects again";
    mem.write_u8(model + 0x9C, 0);
    step();
    EXPECT_EQ(mem.u8(record + 0x4B), 192u);
}

TEST_F(GroundShadow, AParentNotReadyFreezesTheShadow) {
    set_up();
    step();
    // Neither 0 nor 1, so any write to the flag would show.
    mem.write_u8(shadow + 0x22, 7);
    mem.write_u8(owner + 0x63, 0);
    const auto before = mem.bytes(record, 0x50);
    step();
    EXPECT_EQ(mem.u8(shadow + 0x22), 7u) << "not even the visible flag";
    EXPECT_EQ(mem.bytes(record, 0x50), before);
    EXPECT_EQ(handler_of(shadow_task), update) << "it never waits again";
}

TEST_F(GroundShadow, LivesOnTheTaskWalk) {
    mem.write_u8(owner + 0x63, 0);
    fx->frame();
    EXPECT_EQ(handler_of(shadow_task), wait);
    mem.write_u8(owner + 0x63, 1);
    // Three frames: the wait passes, the set-up runs, and the first update casts the ray.
    fx->frame();
    fx->frame();
    fx->frame();
    ASSERT_EQ(handler_of(shadow_task), update);
    ASSERT_FALSE(ray.calls().empty());
    EXPECT_EQ(mem.f32(record_of(objects_of(shadow_task).at(0)) + 0x08), 14.75f);
}

}  // namespace
}  // namespace effect_test
