// What the tests of the encounter cut-ins share: the encounter task on the
// task walk, the camera following every goal at once (so an ease arrives on
// the call after the one that moved it), a part-6 position a fixed lift above
// the object, and recorders over the lights, the sounds, the word-34 clear
// and the fight start that ends every cut-in.
#pragma once

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <vector>

#include "encounter_fixture.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"

namespace cut_in_fixture {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;

struct Vec {
    float x, y, z;
};

inline constexpr uint32_t fight_start = 0x801F5F5C;
inline constexpr uint32_t singleton_word = 0x802170B4;
inline constexpr uint32_t scratch = 0x80547800;
inline constexpr float part_lift = 5.0f;  // part 6 stands this far above the object

class CutInTest : public encounter_fixture::EncounterTest {
protected:
    void SetUp() override {
        EncounterTest::SetUp();
        ambient = std::make_unique<testbench::PatchedEntryFake>(0x80147AA8, s11::set_light_ambient_color);
        diffuse = std::make_unique<testbench::PatchedEntryFake>(0x80147AF0, s11::set_light_diffuse_color);
        direction = std::make_unique<testbench::PatchedEntryFake>(0x80147C28, s11::set_light_direction);
        model_lights = std::make_unique<testbench::PatchedEntryFake>(0x801478D4, s11::set_end_part_extra_render_words);
        sound = std::make_unique<testbench::PatchedEntryFake>(0x80020744, s6::play_sound_alt);
        clear34 = std::make_unique<testbench::PatchedEntryFake>(0x801479A8, s11::clear_task_objects_word34);
        fight = std::make_unique<testbench::PatchedEntryFake>(fight_start, s17::start_encounter_fight_handler);
        action_sound = std::make_unique<testbench::PatchedEntryFake>(0x8013B5B4, velquora::section_11::play_actor_action_sound);
        part = std::make_unique<testbench::PatchedEntryFake>(0x8013A334, s11::get_part_world_position);
        part->on_call([this](uint8_t* rdram, zephr_context* call_ctx) {
            const uint32_t out = static_cast<uint32_t>(call_ctx->r4);
            zephr::store_f32(rdram, out, zephr::load_f32(rdram, record + 4));
            zephr::store_f32(rdram, out + 4, zephr::load_f32(rdram, record + 8) + part_lift);
            zephr::store_f32(rdram, out + 8, zephr::load_f32(rdram, record + 0xC));
        });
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
        write_descriptor(0x80217028, 0x5111, 4, 0);  // the overlay's singleton task
        mem.write_u32(singleton_word, 0);
    }
    void TearDown() override {
        part.reset();
        action_sound.reset();
        fight.reset();
        clear34.reset();
        sound.reset();
        model_lights.reset();
        direction.reset();
        diffuse.reset();
        ambient.reset();
        EncounterTest::TearDown();
    }

    void walk() { call(s6::run_task_tree_address); }
    uint32_t state() const { return handler_of(task); }
    // Walks while the task holds `handler`, at most `limit` frames; the frames walked.
    int walk_while(uint32_t handler, int limit = 400) {
        int frames = 0;
        while (state() == handler && frames < limit) {
            walk();
            ++frames;
        }
        return frames;
    }
    void camera_at(Vec eye, Vec target) {
        const uint32_t k = character.camera_record(mem);
        const float v[6] = {eye.x, eye.y, eye.z, target.x, target.y, target.z};
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(k + 0x30 + 4 * i, v[i]);
    }
    Vec camera_eye() const {
        const uint32_t k = character.camera_record(mem);
        return {mem.f32(k + 0x30), mem.f32(k + 0x34), mem.f32(k + 0x38)};
    }
    // The game's own rotation of v about the vertical axis.
    Vec rotated(Vec v, int32_t angle) {
        mem.write_f32(scratch, v.x);
        mem.write_f32(scratch + 4, v.y);
        mem.write_f32(scratch + 8, v.z);
        call(s11::rotate_vector_by_euler_angles_address,
             {uint32_t{0}, static_cast<uint32_t>(static_cast<uint16_t>(angle)), uint32_t{0}, scratch, scratch + 4,
              scratch + 8});
        return {mem.f32(scratch), mem.f32(scratch + 4), mem.f32(scratch + 8)};
    }
    // The recorded goal calls with this tag number.
    std::vector<testbench::RecordedCall> goals(uint32_t number) const {
        std::vector<testbench::RecordedCall> out;
        for (const auto& c : neighbours->camera_goal.calls())
            if (c.a1 == number) out.push_back(c);
        return out;
    }
    // The thirteen stack words of a goal: kind; eye speed; eye; target speed; target; third speed; third; and
    // the last two words (-1, -1 for the cut-ins).
    static void expect_goal(const testbench::RecordedCall& c, uint32_t tag, uint32_t number, uint32_t owner, uint32_t kind,
                            float eye_speed, Vec eye, float target_speed, Vec target, float third_speed, float third,
                            uint32_t word16 = 0xFFFFFFFF, uint32_t word17 = 0xFFFFFFFF, uint32_t mode = 0) {
        EXPECT_EQ(c.a0, tag);
        EXPECT_EQ(c.a1, number);
        EXPECT_EQ(c.a2, owner);
        EXPECT_EQ(c.a3, mode);
        const uint32_t words[13] = {kind,
                                    std::bit_cast<uint32_t>(eye_speed),
                                    std::bit_cast<uint32_t>(eye.x),
                                    std::bit_cast<uint32_t>(eye.y),
                                    std::bit_cast<uint32_t>(eye.z),
                                    std::bit_cast<uint32_t>(target_speed),
                                    std::bit_cast<uint32_t>(target.x),
                                    std::bit_cast<uint32_t>(target.y),
                                    std::bit_cast<uint32_t>(target.z),
                                    std::bit_cast<uint32_t>(third_speed),
                                    std::bit_cast<uint32_t>(third),
                                    word16,
                                    word17};
        for (int i = 0; i < 13; ++i) EXPECT_EQ(c.stack[i], words[i]) << "goal " << number << " stack word " << i;
    }
    // Light calls as (set, a, b, c) rows.
    static std::vector<std::vector<int32_t>> light_rows(const testbench::RecordingFake& fake) {
        std::vector<std::vector<int32_t>> rows;
        for (const auto& c : fake.calls())
            rows.push_back({static_cast<int32_t>(c.a0), static_cast<int32_t>(c.a1), static_cast<int32_t>(c.a2),
                            static_cast<int32_t>(c.a3)});
        return rows;
    }
    // A kind-13 screen sprite of `owner` (from a zeroed init block), visible; its kind record is +0x30.
    uint32_t make_screen_sprite(uint32_t owner) {
        constexpr uint32_t descriptor = 0x80548000, init_block = 0x80548100;
        for (uint32_t w = 0; w < 0x40; w += 4) mem.write_u32(init_block + w, 0);
        mem.write_words(descriptor, {0x0E0D, 0x10, 0x0003000D, init_block});
        const uint32_t o = call_u32(s6::create_object_address, {owner, descriptor});
        EXPECT_NE(o, 0u);
        if (o == 0) return 0;
        EXPECT_NE(mem.u32(o + 0x30), 0u);
        mem.write_u8(o + 0x22, 1);
        return o;
    }

    std::unique_ptr<testbench::PatchedEntryFake> ambient, diffuse, direction, model_lights, sound, clear34, fight, part;
    std::unique_ptr<testbench::PatchedEntryFake> action_sound;  // the actor's action sound of the encounter request
};

}  // namespace cut_in_fixture
