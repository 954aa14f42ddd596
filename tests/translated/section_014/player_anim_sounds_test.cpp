// The player character's animation sounds: every rule of the table at a
// matching and a non-matching frame (rate 2, so a rule that scales its frames
// and one that takes them as they stand answer at different frames), the
// forward surface test by surface type, the forward ground rays and the step
// sound of animations without a rule.
#include "field_sound_fixture.h"

namespace sound_test {
namespace {

constexpr uint32_t player_anim = 0x801DCDBC;
constexpr uint32_t bank = 0x1680000;
constexpr float x = 10.0f, y = 0.0f, z = 20.0f;

// The rows of the rule table, as data: the surface ids the fixture gives.
constexpr uint32_t first = 1651;    // first half, class byte 1
constexpr uint32_t second = 1902;   // second half, class byte 1
constexpr uint32_t wall = 1703;     // forward surface test over a type-4 wall
constexpr uint32_t ground_3 = 1903; // second half of the ground 3.0 ahead (class byte 2)

struct AnimCase {
    uint32_t entry;
    uint16_t frame;
    uint16_t mode;
    uint32_t id;       // 0: nothing written (the caller's 0 stays)
    float scale = 1.0f;
};

const std::vector<AnimCase> rule_rows = {
    {2, 26, 0, second}, {2, 13, 0, 0},
    {21, 20, 0, 1677}, {21, 60, 0, 1677}, {21, 10, 0, 0},
    {24, 40, 0, 1655}, {26, 80, 0, 1655}, {27, 40, 0, 1655}, {29, 80, 0, 1655}, {24, 20, 0, 0},
    {25, 44, 0, 1655}, {48, 44, 0, 1655}, {25, 22, 0, 0},
    {28, 24, 0, 1655}, {28, 24, 2, 1655}, {28, 46, 0, 1655}, {28, 46, 2, 0}, {28, 2, 2, 1655}, {28, 2, 0, 0},
    {30, 8, 0, wall}, {30, 16, 0, 0},
    {31, 1, 0, wall}, {31, 9, 0, wall}, {31, 18, 0, 0},
    {32, 2, 0, wall}, {32, 18, 0, wall}, {32, 20, 0, second}, {32, 24, 0, second}, {32, 4, 0, 0}, {32, 36, 0, 0},
    {35, 22, 0, ground_3}, {35, 34, 0, ground_3}, {35, 44, 0, 0},
    {38, 16, 0, second}, {38, 36, 0, second}, {38, 50, 0, second}, {38, 32, 0, 0},
    {43, 5, 0, 280}, {43, 10, 0, 0},
    {47, 4, 0, wall}, {47, 15, 0, wall}, {47, 8, 0, 0},
    {49, 27, 0, 1676}, {49, 42, 0, 1676}, {49, 57, 0, 1676}, {49, 54, 0, 0},
    {62, 20, 0, second}, {62, 56, 0, second}, {62, 10, 0, 0},
    {63, 18, 0, second, 0.125f}, {63, 42, 0, second, 0.125f}, {63, 9, 0, 0, 0.125f},
    {64, 18, 0, first, 0.25f}, {64, 36, 0, first, 0.25f}, {64, 9, 0, 0, 0.25f},
    {76, 1, 0, first, 0.375f}, {76, 2, 0, 0, 0.375f},
    {77, 1, 0, first, 0.5f}, {77, 2, 0, 0, 0.5f},
    {78, 12, 0, first, 0.625f}, {78, 24, 0, 0, 0.625f},
    {81, 2, 0, first, 0.875f}, {82, 2, 0, first, 0.875f}, {81, 4, 0, 0, 0.875f},
    // Without a rule: the player's step sound (its table lists frame 3 as a kind-1 step).
    {3, 6, 0, first}, {3, 7, 0, 0},
};

class PlayerAnimSounds : public FieldSoundTest {
protected:
    void SetUp() override {
        FieldSoundTest::SetUp();
        // Scene 9, row 2: first half by class byte {1648, 1651, 1646, 0}, second half {1901, 1902, 1903, 1904}.
        surface_row(9, 2, {1648, 1651, 1646, 0}, {1901, 1902, 1903, 1904});
        s14.floats(0x24D74, {0.125f, 0.25f, 0.375f, 0.5f, 0.625f, 0.875f});
        // The player faces +z: the forward rays run along z.
        place(s->player_record, 0.0f, 0.0f, 0.0f, 0);
        // Steps of the animations without a rule: frame 3, kind 1.
        for (uint32_t id : {bank + 3, 0x1690002u}) step_entry(id);
        s14.u32(0x22620 + 16, 0);
    }
    void step_entry(uint32_t id) {
        const uint32_t at = 0x22620 + (id == bank + 3 ? 0u : 8u);
        s14.u32(at, id);
        s14.u32(at + 4, 0x03030301);
    }
    // A wall across z at z + 5 of surface type `type`; the ground 3.0 ahead.
    void scene_ahead(uint8_t wall_type) {
        ground().clear();
        if (wall_type != 0)
            ground().add({2, z + 5.0f, {-1000, -1000, 0}, {1000, 1000, 0}, {0, 0, -1}, wall_type, 0, 0});
        ground_at(x, -1.0f, z + 3.0f, 2, 1, 1.0f);
    }
    struct Out {
        uint32_t id;
        float scale;
        bool operator==(const Out&) const = default;
    };
    Out run(uint32_t animation_id, uint16_t frame, uint16_t mode = 0, uint8_t class_byte = 1) {
        animation(animation_id, frame, 2.0f, mode);
        mem.write_u8(game_state + 0x35B, class_byte);  // the caller's ground test
        reset_outputs(0, 1.0f);
        call(player_anim, {triple(), id_slot(), scale_slot(), bits(x), bits(y), bits(z)});
        return {mem.u16(id_slot()), mem.f32(scale_slot())};
    }
};

class PlayerAnimRules : public PlayerAnimSounds, public ::testing::WithParamInterface<AnimCase> {};

TEST_P(PlayerAnimRules, EachRuleWritesItsSoundOnItsFramesOnly) {
    const AnimCase& c = GetParam();
    scene_ahead(4);
    const Out out = run(bank + c.entry, c.frame, c.mode);
    EXPECT_EQ(out.id, c.id);
    EXPECT_EQ(out.scale, c.scale);
}

INSTANTIATE_TEST_SUITE_P(Rules, PlayerAnimRules, ::testing::ValuesIn(rule_rows),
                         [](const ::testing::TestParamInfo<AnimCase>& i) {
                             return "Entry" + std::to_string(i.param.entry) + "Frame" + std::to_string(i.param.frame) +
                                    "Mode" + std::to_string(i.param.mode);
                         });

TEST_F(PlayerAnimSounds, TheForwardSurfaceTestGoesByTheTypeOfWhatItHit) {
    for (const auto& [type, id] :
         std::vector<std::pair<uint8_t, uint32_t>>{{4, 1703}, {10, 1703}, {3, 1704}, {7, 0}, {0, 0}}) {
        scene_ahead(type);
        EXPECT_EQ(run(bank + 30, 8).id, id) << "type " << int{type};
    }
    // The ray: 10 ahead along the facing, level.
    const auto& ray = ground().calls().back();
    EXPECT_EQ(ray.f12, x);
    EXPECT_EQ(ray.f14, y);
    EXPECT_EQ(ray.a2, bits(z));
    EXPECT_EQ(ray.a3, bits(x));
    EXPECT_EQ(ray.stack[0], bits(y));
    EXPECT_EQ(ray.stack[1], bits(z + 10.0f));
}

TEST_F(PlayerAnimSounds, TheForwardGroundRaysReplaceTheIdOnlyOnAHit) {
    scene_ahead(0);
    EXPECT_EQ(run(bank + 35, 22).id, ground_3);
    const auto& ray = ground().calls().back();
    EXPECT_EQ(ray.f14, 20.0f);
    EXPECT_EQ(ray.a2, bits(z + 3.0f));
    EXPECT_EQ(ray.stack[0], bits(-10.0f));
    ground().clear();
    EXPECT_EQ(run(bank + 35, 22).id, 0u) << "no ground ahead";
    // Entry 38: the second-half id, then ground 5.0 ahead replaces it.
    EXPECT_EQ(run(bank + 38, 16).id, second);
    ground_at(x, -1.0f, z + 5.0f, 3, 1, 1.0f);
    EXPECT_EQ(run(bank + 38, 16).id, 1904u);
}

TEST_F(PlayerAnimSounds, WorkedNumbers) {
    scene_ahead(0);
    // Entry 21 over 1651 gives 1677; over 1648 or no surface (id 0) 1676.
    EXPECT_EQ(run(bank + 0x15, 20, 0, 1).id, 1677u);
    EXPECT_EQ(run(bank + 0x15, 20, 0, 0).id, 1676u);
    EXPECT_EQ(run(bank + 0x15, 20, 0, 3).id, 1676u);
    // Entry 32: frame 18 the surface test, frame 20 the second-half id, frame 19 nothing.
    scene_ahead(4);
    EXPECT_EQ(run(bank + 0x20, 18).id, 1703u);
    EXPECT_EQ(run(bank + 0x20, 20).id, second);
    EXPECT_EQ(run(bank + 0x20, 19).id, 0u);
    // Entry 28 with the mode bit set: trunc(rate · 1) gives 1655, trunc(rate · 23) does not.
    EXPECT_EQ(run(bank + 0x1C, 2, 2).id, 1655u);
    EXPECT_EQ(run(bank + 0x1C, 46, 2).id, 0u);
    // Entry 64 sets its scale on a frame without a sound.
    EXPECT_EQ(run(bank + 0x40, 5), (Out{0, 0.25f}));
    // Another bank: the step sound.
    EXPECT_EQ(run(0x1690002, 6).id, first);
}

}  // namespace
}  // namespace sound_test
