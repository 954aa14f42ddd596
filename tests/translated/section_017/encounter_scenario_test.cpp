// An encounter from its placement to the fight, on the task walk: the
// placement start, the actor's callback and the roaming set-up, the roam, the
// contact and its request, the focus and the side camera, the fight start;
// then the group's count goes down after the fight.
#include <gtest/gtest.h>

#include <bit>
#include <memory>

#include "encounter_fixture.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using encounter_fixture::EncounterTest;
using encounter_fixture::spawn_record;
using encounter_fixture::model_record;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace task_fields = velquora::kernel::game_task;

constexpr uint32_t start_handler = 0x801F56A8;
constexpr uint32_t roam = 0x801F60D8;
constexpr uint32_t focus = 0x801F70E0;
constexpr uint32_t sidecam = 0x801F73F0;
constexpr uint32_t fight_start = 0x801F5F5C;

class EncounterScenario : public EncounterTest {
protected:
    void SetUp() override {
        EncounterTest::SetUp();
        // The actor machinery of section 11: its step ends at once and installs the follow-up.
        actor = std::make_unique<testbench::PatchedEntryFake>(0x8013B570, velquora::section_11::create_actor_task_default);
        actor->on_call([](uint8_t* rdram, zephr_context* call_ctx) {
            const uint32_t t = static_cast<uint32_t>(call_ctx->r4);
            const uint32_t follow_up = zephr::load_u32(rdram, static_cast<uint32_t>(call_ctx->r29) + 0x10);
            zephr::store_u32(rdram, t + 0x64, follow_up);
            zephr::store_u32(rdram, t + task_fields::state_handler, follow_up);
        });
        // The model's variant word is written: stood in for over its entry.
        variant_word = std::make_unique<testbench::PatchedEntryFake>(0x801DBE94, velquora::section_14::get_model_variant_word);
        variant_word->script_returns({}, 0x01680150);
        blend = std::make_unique<testbench::PatchedEntryFake>(0x8012CE9C, velquora::section_11::test_task_contact_once);
        bit_435 = std::make_unique<testbench::PatchedEntryFake>(0x80150584, velquora::section_11::get_state_bit_435);
        action_sound = std::make_unique<testbench::PatchedEntryFake>(0x8013B5B4, velquora::section_11::play_actor_action_sound);
        sound_at = std::make_unique<testbench::PatchedEntryFake>(0x80127430, velquora::section_11::play_sound_at_position);
        part = std::make_unique<testbench::PatchedEntryFake>(0x8013A334, velquora::section_11::get_part_world_position);
        part->on_call([this](uint8_t* rdram, zephr_context* call_ctx) {
            const uint32_t out = static_cast<uint32_t>(call_ctx->r4);
            const uint32_t r = record;
            for (uint32_t i = 0; i < 3; ++i) zephr::store_u32(rdram, out + 4 * i, zephr::load_u32(rdram, r + 4 + 4 * i));
        });
        overlay20 = std::make_unique<testbench::PatchedEntryFake>(0x801270C0, velquora::section_11::switch_to_overlay20_handler);
        overlay20->script_returns({}, 1);
        // The camera follows its goal at once.
        neighbours->camera_goal.on_call([this](uint8_t* rdram, zephr_context* call_ctx) {
            const uint32_t sp = static_cast<uint32_t>(call_ctx->r29);
            const uint32_t k = character.camera_record(mem);
            for (uint32_t i = 0; i < 3; ++i) {
                zephr::store_u32(rdram, k + 0x30 + 4 * i, zephr::load_u32(rdram, sp + 0x18 + 4 * i));
                zephr::store_u32(rdram, k + 0x3C + 4 * i, zephr::load_u32(rdram, sp + 0x28 + 4 * i));
            }
            zephr::store_u32(rdram, k + 0x1C, zephr::load_u32(rdram, sp + 0x38));
        });
        mem.write_u32(0x80216D10, 0x801F4D30);  // type 0: the roaming enemy
        write_descriptor(0x80216E54, 0x0E54, 1, 0);
        write_descriptor(0x80217028, 0x5111, 4, 0);
        write_descriptor(0x8021703C, 0x5112, 4, 0);
        mem.write_u32(0x802170B4, 0);
        mem.write_f32(0x80218CC0, 0.5f);
        mem.write_f32(0x80218CC4, 0.5f);
        mem.write_u16(spawn_record + 0x02, 0x0030);
        mem.write_u16(spawn_record + 0x10, 700);
        mem.write_u8(spawn_record + 0x13, 3);
        mem.write_u16(spawn_record + 0x14, 710);
        mem.write_u8(spawn_record + 0x18, 0);
        mem.write_u8(spawn_record + 0x19, 0);
        mem.write_u32(task + task_fields::state_handler, start_handler);
        set_player(0.0f, 0.0f, -300.0f, 0);  // behind the enemy, far
    }
    void TearDown() override {
        overlay20.reset();
        part.reset();
        sound_at.reset();
        action_sound.reset();
        bit_435.reset();
        blend.reset();
        variant_word.reset();
        actor.reset();
        EncounterTest::TearDown();
    }
    void walk() { call(velquora::section_6::run_task_tree_address); }
    uint32_t state() const { return handler_of(task); }
    uint32_t counter(uint32_t base) { return call_u32(0x801FA13C, {base}); }
    std::unique_ptr<testbench::PatchedEntryFake> variant_word;
    std::unique_ptr<testbench::PatchedEntryFake> sound_at, action_sound, overlay20;
    std::unique_ptr<testbench::PatchedEntryFake> bit_435;
    std::unique_ptr<testbench::PatchedEntryFake> actor, blend, part;
};

TEST_F(EncounterScenario, FromThePlacementToTheFightAndTheGroupCountAfterIt) {
    walk();  // the placement start: the group is counted, the task becomes the actor
    EXPECT_TRUE(flag(700));
    EXPECT_EQ(counter(700), 3u);
    ASSERT_EQ(actor->calls().size(), 1u);
    walk();  // the actor's callback: the roaming set-up, the companion
    EXPECT_EQ(state(), roam);
    EXPECT_TRUE(flag(710)) << "the result flag while the object waits hidden";
    EXPECT_EQ(mem.u8(object + 0x22), 0);
    EXPECT_EQ(children_of(task).size(), 1u);
    for (int frame = 0; frame < 30; ++frame) walk();
    EXPECT_EQ(state(), roam);
    EXPECT_EQ(mem.u16(gs::address + 0x190), 0);
    // The player walks into the enemy from behind it, looking at it.
    place_object(0.0f, 0.0f, 0.0f, 0);
    set_player(0.0f, 0.0f, -10.0f, 0);
    walk();
    EXPECT_EQ(state(), focus);
    EXPECT_EQ(mem.u8(task + 0xAF), 2) << "the player saw the enemy first";
    EXPECT_EQ(mem.u16(gs::address + 0x190), 1);
    EXPECT_EQ(mem.u16(gs::address + 0x18E), 1);
    EXPECT_EQ(action_sound->calls().size(), 0u) << "no model sound for advantage 2";
    int frames = 0;
    while (state() == focus && frames < 60) {
        walk();
        ++frames;
    }
    EXPECT_EQ(state(), sidecam);
    EXPECT_GT(frames, 1) << "the camera eases in";
    const uint32_t singleton = mem.u32(0x802170B4);
    ASSERT_NE(singleton, 0u);
    EXPECT_EQ(mem.u8(singleton + 0xAF), 2);
    blend->clear_calls();
    frames = 0;
    while (state() == sidecam && frames < 60) {
        walk();
        ++frames;
    }
    EXPECT_EQ(state(), fight_start);
    EXPECT_EQ(blend->calls().size(), 0u) << "advantage 2: the enemy keeps its facing";
    walk();
    EXPECT_EQ(mem.u16(gs::address + 0x194), 2);
    EXPECT_EQ(mem.u8(gs::address + 0x1034), 2);
    EXPECT_FALSE(flag(710)) << "the result flag cleared at the fight start";
    EXPECT_EQ(call_u32(0x801F546C), 1u) << "the object had no own flag";
    // The fight layer, when the fight ends:
    EXPECT_EQ(call_u32(0x801FA1C4), 1u);
    EXPECT_EQ(counter(700), 2u);
}

}  // namespace
