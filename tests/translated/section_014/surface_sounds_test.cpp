// The ground under a task as a surface sound id and its two flags, the class
// of each id, the surface sound of a task by the ground under the player
// object, and a task's sound kinds by model type, scene and ground.
#include "field_sound_fixture.h"
#include "velquora/sound/sound_driver_records.h"

namespace sound_test {
namespace {

// Lays ground of a chosen class byte under a task or the player object and follows it through the
// routines: a downward ray finds the ground, its class byte selects an id from the scene's row,
// and the id decides flags, class or sound. Results are read as return values, flag bytes and
// recorded sound requests, and the recorded ray is checked as well.
constexpr uint32_t classify = 0x801DFCAC, marked = 0x801DFE00, marked_2 = 0x801DFE28;
constexpr uint32_t surface_class = 0x801DCC50, task_surface_sound = 0x801DFAA4, sound_by_scene = 0x801DFE50;

class SurfaceSounds : public FieldSoundTest {
protected:
    void SetUp() override {
        FieldSoundTest::SetUp();
        // The task and the player object stand at different points, so the ray and the volume
        // reveal which position a routine used.
        place(s->record, 10.0f, 0.0f, 20.0f);
        place(s->player_record, 50.0f, 0.0f, 60.0f);
        // Scene 12, row 3: class byte 0 → 1658 (both flags), 1 → 1660 (flag 2),
        // 2 → 1646 (flag 1), 3 → 1648 (neither).
        surface_row(12, 3, {1658, 1660, 1646, 1648});
    }
    struct Classified {
        uint32_t id, flag_1, flag_2;
        bool operator==(const Classified&) const = default;
    };
    // Both flag bytes start at 0x77, so a 0 read back was written by the routine.
    Classified classify_task() {
        mem.write_u8(flags, 0x77);
        mem.write_u8(flags + 1, 0x77);
        const uint32_t id = call(classify, {s->task, flags, flags + 1}).v0_u32();
        return {id, mem.u8(flags), mem.u8(flags + 1)};
    }
    static constexpr uint32_t flags = 0x80600010;
};

TEST_F(SurfaceSounds, TheClassByteOfTheHitPicksTheIdAndItsFlags) {
    const std::vector<std::pair<uint8_t, Classified>> cases = {
        {0, {1658, 1, 1}}, {1, {1660, 0, 1}}, {2, {1646, 1, 0}}, {3, {1648, 0, 0}}};
    for (const auto& [surface, expected] : cases) {
        ground().clear();
        ground_at(10.0f, -1.0f, 20.0f, surface);
        EXPECT_EQ(classify_task(), expected) << "class byte " << int{surface};
        EXPECT_EQ(call(marked, {s->task}).v0_u32(), expected.flag_1);
        EXPECT_EQ(call(marked_2, {s->task}).v0_u32(), expected.flag_2);
    }
    // The ray runs from 2.0 above the task to 5.0 below it.
    const auto& ray = ground().calls().front();
    // The first three arguments are the top of the ray and the next three its bottom; with the
    // task at y 0 the heights are 0 + 2 = 2 and 0 - 5 = -5.
    EXPECT_EQ(ray.f12, 10.0f);
    EXPECT_EQ(ray.f14, 2.0f);
    EXPECT_EQ(ray.a2, bits(20.0f));
    EXPECT_EQ(ray.a3, bits(10.0f));
    EXPECT_EQ(ray.stack[0], bits(-5.0f));
    EXPECT_EQ(ray.stack[1], bits(20.0f));
}

TEST_F(SurfaceSounds, GroundUpToTwoAboveIsFoundAndGroundMoreThanFiveBelowIsNot) {
    ground_at(10.0f, 1.5f, 20.0f, 0);
    EXPECT_EQ(classify_task(), (Classified{1658, 1, 1}));
    ground().clear();
    // This ground lies below the ray's end at -5; a miss still overwrites both flags with 0 and
    // returns id 0.
    ground_at(10.0f, -5.5f, 20.0f, 0);
    EXPECT_EQ(classify_task(), (Classified{0, 0, 0}));
    EXPECT_EQ(call(marked, {s->task}).v0_u32(), 0u);
}

// The nonzero classes come in pairs of ids between 1648 and 1663. The id is taken as 16 bits, so
// 0x10000 + 1650 has the class of 1650.
TEST_F(SurfaceSounds, EachIdHasItsClass) {
    const std::vector<std::pair<uint32_t, uint32_t>> cases = {
        {1632, 0}, {1633, 0}, {1640, 0}, {1647, 0}, {1648, 1}, {1649, 1}, {1650, 4}, {1651, 4},
        {1652, 5}, {1653, 5}, {1654, 0}, {1655, 0}, {1656, 1}, {1657, 1}, {1658, 2}, {1659, 2},
        {1660, 3}, {1661, 3}, {1662, 2}, {1663, 2}, {1664, 0}, {0x10000 + 1650, 4}, {0, 0}};
    for (const auto& [id, expected] : cases) EXPECT_EQ(call(surface_class, {id}).v0_u32(), expected) << id;
}

TEST_F(SurfaceSounds, TheTasksSurfaceSoundFollowsTheGroundUnderThePlayerObject) {
    // Scene 30, row 5: class byte 0 → 1650 (group B), 1 → 1634, 2 → 1633 (group A), 3 → 1662.
    surface_row(30, 5, {1650, 1634, 1633, 1662});
    struct Case {
        uint32_t mode;
        uint8_t surface;
        uint32_t sound;
    };
    // Plain ground gives 777 in mode 0 and 781 in modes 1 and 3. Group B adds one, so 1650 gives
    // 778 or 782; group A in mode 0 takes one off, 776. Mode 0x101 counts as 1, its low byte.
    for (const Case& c : {Case{1, 0, 782}, Case{0, 1, 777}, Case{0, 2, 776}, Case{0, 0, 778}, Case{3, 3, 781},
                          Case{0x101, 1, 781}}) {
        ground().clear();
        ground_at(50.0f, -2.0f, 60.0f, c.surface);
        clear_requests();
        EXPECT_EQ(call(task_surface_sound, {s->task, c.mode}).v0_u32(), 1u);
        EXPECT_EQ(ids(), (std::vector<uint32_t>{c.sound})) << "mode " << c.mode << ", class " << int{c.surface};
    }
    const auto& ray = ground().calls().back();
    EXPECT_EQ(ray.f12, 50.0f);
    EXPECT_EQ(ray.f14, 0.0f);
    EXPECT_EQ(ray.stack[0], bits(-5.0f));
    // At the task: 1000 / (sqrt(500) + 4) = 37.9.
    EXPECT_EQ(requests().back().volume, 37u);
}

TEST_F(SurfaceSounds, ModeTwoPlaysTheHoverSoundWithoutACastAndWithoutGroundUnderThePlayerNothingPlays) {
    // The hover sound is requested although the return value is 0, so the result does not tell
    // whether something played.
    EXPECT_EQ(call(task_surface_sound, {s->task, 0x302u}).v0_u32(), 0u);
    EXPECT_EQ(ids(), (std::vector<uint32_t>{783}));
    EXPECT_TRUE(ground().calls().empty());
    clear_requests();
    EXPECT_EQ(call(task_surface_sound, {s->task, 0u}).v0_u32(), 0u);
    EXPECT_TRUE(requests().empty());
}

class SoundByScene : public SurfaceSounds {
protected:
    void SetUp() override {
        SurfaceSounds::SetUp();
        // Entry (table t, kind k, column c) = 3000 + 100 t + 10 k + c.
        const uint32_t tables[3] = {0x22E70, 0x22E8C, 0x22EA8};
        for (uint32_t t = 0; t < 3; ++t)
            for (uint32_t k = 0; k < 7; ++k)
                for (uint32_t c = 0; c < 2; ++c)
                    s14.u16(tables[t] + 4 * k + 2 * c, static_cast<uint16_t>(3000 + 100 * t + 10 * k + c));
        s14.f32(0x24E0C, 0.5f);
        mem.write_u16(s->model + 0x0E, 7);
    }
    // Returns 0 both for no request and for more than one, so a test that expects silence must
    // look at the requests too.
    uint32_t play(uint32_t kind) {
        clear_requests();
        call(sound_by_scene, {s->task, kind});
        const auto r = ids();
        return r.size() == 1 ? r[0] : 0;
    }
    void play_channel_sound(uint16_t id) {
        namespace ch = velquora::sound::sound_channel;
        const uint32_t record = 0x80610000;
        mem.write_u32(ch::table, record);
        mem.write_u16(record + ch::sound_id, id);
    }
};

// Kind 6 reads column 1 in scene 41, and in scene 56 while sound 568 is on a channel; the other
// cases here read column 0, 3000 + 10 × 6 + 0 = 3060. For kinds 2 and 5, ground with flag 1
// selects column 1.
TEST_F(SoundByScene, KindSixTakesItsColumnFromTheSceneAndTheOtherKindsFromTheGroundsFirstFlag) {
    ground_at(10.0f, -1.0f, 20.0f, 0);  // 1658: flag 1
    mem.write_u16(game_state + 0x04, 56);
    EXPECT_EQ(play(6), 3060u);
    play_channel_sound(568);
    EXPECT_EQ(play(6), 3061u);
    mem.write_u16(game_state + 0x04, 41);
    play_channel_sound(0);
    EXPECT_EQ(play(6), 3061u);
    // Back to the scene whose surface row SetUp filled; the kinds tested below cast a ray and take
    // their ids from that row.
    mem.write_u16(game_state + 0x04, 12);
    EXPECT_EQ(play(6), 3060u);
    EXPECT_TRUE(ground().calls().empty()) << "kind 6 casts no ray";
    EXPECT_EQ(requests().back().volume, 55u) << "scale 1.5 of level 37";

    EXPECT_EQ(play(0x302), 3021u);  // low byte 2; over 1658
    // 37 × 0.5 = 18.5, cut to 18.
    EXPECT_EQ(requests().back().volume, 18u) << "the section's scale 0.5";
    ground().clear();
    ground_at(10.0f, -1.0f, 20.0f, 3);  // 1648: no flag
    EXPECT_EQ(play(5), 3050u);
}

// Types 41 and 44 use the second table and type 80 the third; 7, 42 and 81 fall to the first, so
// being next to a listed type does not count. Ground without flags leaves column 0: 3000 + 100 +
// 10 = 3110.
TEST_F(SoundByScene, TheModelTypePicksTheTableAndAZeroEntryPlaysNothing) {
    ground_at(10.0f, -1.0f, 20.0f, 3);
    for (const auto& [type, sound] : std::vector<std::pair<uint16_t, uint32_t>>{
             {41, 3110}, {44, 3110}, {80, 3210}, {7, 3010}, {42, 3010}, {81, 3010}}) {
        mem.write_u16(s->model + 0x0E, type);
        EXPECT_EQ(play(1), sound) << "type " << type;
    }
    s14.u16(0x22E70 + 4 * 1, 0);
    mem.write_u16(s->model + 0x0E, 7);
    EXPECT_EQ(play(1), 0u);
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace sound_test
