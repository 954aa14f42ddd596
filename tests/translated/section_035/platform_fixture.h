// The descending platform's fixture: the platform task with its spawn record
// (position in tenths, yaw, bank 210) and type 300 in the bank table, the
// player's model record, an opponent task with one object, the module's
// doubles and floats told apart, and recording stand-ins on what the
// platform, the shot list and the walk call: the collision resource, the
// section-17 control byte, singleton and sound level, the rumble, the text
// window and the memory queries, the model step and blend, the second model
// address, the sound level by distance and the module's child task.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "scene35_fixture.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

namespace scene35_test {

namespace platform {
inline constexpr uint32_t setup = 0x802478F4, director = 0x80247B6C, reset_shots = 0x80249250,
                          play_shots = 0x80249284;
inline constexpr uint32_t phase = 0x8024F518, opponent = 0x8024F510;
inline constexpr uint32_t shot_list = 0x80249DD0, shot_index = 0x8024F520, rates_ready = 0x8024F521,
                          hold_count = 0x8024F522, eye_rate = 0x8024F524, target_rate = 0x8024F528;
inline constexpr uint32_t shot_tag = 0x8024F380;
inline constexpr uint16_t type = 300, bank = 210;
inline constexpr uint32_t collision_resource = 0x80654320;
inline constexpr uint32_t render_setup = 0x80AB0000;
}  // namespace platform

struct Shot {
    float eye[3], target[3];
    uint8_t control;
    uint16_t frames;
};

class Scene35Platform : public Scene35Test {
protected:
    void SetUp() override {
        Scene35Test::SetUp();
        using testbench::PatchedEntryFake;
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        namespace s17 = velquora::section_17;
        resource = std::make_unique<PatchedEntryFake>(s6::resource_address_at_address, s6::resource_address_at);
        resource->script_returns({}, static_cast<int32_t>(platform::collision_resource));
        clear_control = std::make_unique<PatchedEntryFake>(s17::clear_overlay17_flag_36644_address,
                                                           s17::clear_overlay17_flag_36644);
        set_control = std::make_unique<PatchedEntryFake>(s17::set_overlay17_flag_36644_address,
                                                         s17::set_overlay17_flag_36644);
        singleton = std::make_unique<PatchedEntryFake>(s17::ensure_overlay17_singleton_task_address,
                                                       s17::ensure_overlay17_singleton_task);
        rumble = std::make_unique<PatchedEntryFake>(s11::set_controller_rumble_address, s11::set_controller_rumble);
        text_window = std::make_unique<PatchedEntryFake>(s6::set_text_window_address, s6::set_text_window);
        expanded = std::make_unique<PatchedEntryFake>(s11::is_memory_expanded_address, s11::is_memory_expanded);
        option_1 = std::make_unique<PatchedEntryFake>(s11::is_expanded_and_option_1_address,
                                                      s11::is_expanded_and_option_1);
        services->render_setup.script_returns({}, static_cast<int32_t>(platform::render_setup));
        level = std::make_unique<PatchedEntryFake>(s17::set_sound_level_by_distance_address,
                                                   s17::set_sound_level_by_distance);
        second_model = std::make_unique<PatchedEntryFake>(s11::set_indexed_object_model_address_address,
                                                          s11::set_indexed_object_model_address);
        child_task = std::make_unique<PatchedEntryFake>(s6::create_task_address, s6::create_task);

        write_bank(platform::type, 0x0300, 0x1300);
        write_bank(platform::bank, 0x0210, 0x1210);
        for (uint32_t i = 0; i < 4; ++i) mem.write_u8(gs + 0xF32 + i, static_cast<uint8_t>(0x51 + i));

        // Module data, told apart.
        data.f64(0x8024F400, 20.0);    // trigger distance
        data.f64(0x8024F410, -150.0);  // depth of phase 6
        data.f64(0x8024F418, 5.0);
        data.f64(0x8024F420, 6.0);
        data.f64(0x8024F428, 7.0);
        data.f64(0x8024F430, 0.25);  // acceleration
        data.f64(0x8024F438, 3.0);
        data.f32(0x8024F408, -20.5f);
        data.f32(0x8024F40C, 12.5f);
        data.f32(0x8024F440, 250.0f);
        data.f32(0x8024F444, -260.0f);
        for (uint32_t i = 0; i < 7; ++i) data.f64(0x8024F448 + 8 * i, 1.0 + i);  // 1 .. 7
        data.f64(0x8024F480, 8.0);
        data.f32(0x8024F488, -270.0f);
        data.f64(0x8024F490, 9.0);
        data.f64(0x8024F498, 0.25);    // deceleration and stop speed
        data.f64(0x8024F4A0, -300.0);  // depth at which deceleration starts
        data.floats(0x8024F4A8, {-11, -12, -13, -14, -15, -16});
        data.floats(0x8024F4C0, {-21, -22, -23, -24, -25});
        data.floats(0x8024F4D4, {-31, -32, -33, -34, -35});

        player_model = 0x80580000;
        for (uint32_t i = 0; i < 0x100; i += 4) mem.write_u32(player_model + i, 0);
        mem.write_u16(player_model + 0x0C, 1);  // one part: the player object, owned by the player task
        mem.write_u32(player_object + 0x18, player_task);
        mem.write_u32(player_task + 0x5C, player_model);
    }
    void TearDown() override {
        for (auto* f : {&resource, &clear_control, &set_control, &singleton, &rumble, &text_window, &expanded, &option_1,
                        &level, &second_model, &child_task})
            f->reset();
        Scene35Test::TearDown();
    }

    // The platform task with its spawn record: position (x, y, z) in tenths, yaw, bank 210, type 300.
    uint32_t platform_task(uint32_t handler, int16_t x10, int16_t y10, int16_t z10, uint16_t yaw) {
        const uint32_t t = spawn(handler, 20, platform::type);
        const uint32_t record = 0x80590000 + 0x40 * spawned_records++;
        for (uint32_t i = 0; i < 0x20; i += 4) mem.write_u32(record + i, 0);
        mem.write_u16(record + 6, static_cast<uint16_t>(x10));
        mem.write_u16(record + 8, static_cast<uint16_t>(y10));
        mem.write_u16(record + 0xA, static_cast<uint16_t>(z10));
        mem.write_u16(record + 0xC, yaw);
        mem.write_u16(record + 0x18, platform::bank);
        mem.write_u32(t + 0x38, record);
        return t;
    }
    // A platform task built by its set-up, in the director.
    uint32_t built_platform() {
        const uint32_t t = platform_task(platform::setup, 100, -400, 200, 0x1800);
        frame();
        EXPECT_EQ(handler(t), platform::director);
        return t;
    }
    uint32_t record_of(uint32_t t, uint32_t i) const {
        uint32_t o = mem.u32(t + 0x24);
        for (uint32_t k = 0; k < i; ++k) o = mem.u32(o + 0x10);  // the task's next object
        return mem.u32(o + 0x30);
    }
    // An opponent task with one object whose large record the director moves.
    uint32_t opponent_with_record() {
        const testbench::SceneActor a = actor(m35::idle, 1);
        mem.write_u32(platform::opponent, a.task);
        return a.records[0];
    }
    void phase(uint32_t p) { mem.write_u32(platform::phase, p); }
    uint32_t phase() const { return mem.u32(platform::phase); }
    void shot_list(const std::vector<Shot>& shots) {
        for (size_t i = 0; i < shots.size(); ++i) {
            const uint32_t e = platform::shot_list + 28 * static_cast<uint32_t>(i);
            for (int k = 0; k < 3; ++k) {
                mem.write_f32(e + 4 * static_cast<uint32_t>(k), shots[i].eye[k]);
                mem.write_f32(e + 0xC + 4 * static_cast<uint32_t>(k), shots[i].target[k]);
            }
            mem.write_u8(e + 0x18, shots[i].control);
            mem.write_u8(e + 0x19, 0xEE);
            mem.write_u16(e + 0x1A, shots[i].frames);
        }
    }
    std::vector<testbench::SeenCameraRequest> requests() const {
        std::vector<testbench::SeenCameraRequest> r;
        for (const auto& c : services->camera.calls()) r.push_back(testbench::camera_request(c));
        return r;
    }
    std::vector<uint32_t> sounds() const {
        std::vector<uint32_t> ids;
        for (const auto& c : services->sound.calls()) ids.push_back(c.a0);
        return ids;
    }
    void camera_target(float x, float y, float z) { write_point(camera_record + 0x3C, x, y, z); }

    uint32_t player_model = 0;
    uint32_t spawned_records = 0;
    std::unique_ptr<testbench::PatchedEntryFake> resource, clear_control, set_control, singleton, rumble, text_window,
        expanded, option_1, level, second_model, child_task;
};

namespace walk {
inline constexpr uint32_t start = 0x802488E8, to_mark = 0x80248C04, steps = 0x80248970, after_enter = 0x80248D60,
                   after_finish = 0x80248DE0;
inline constexpr uint32_t table = 0x80249D34, index = 0x80249CB0, started = 0x8024F51E, saved_39c = 0x80249CB8;
inline constexpr uint32_t walk_record = 0x80249CC8, final_record = 0x80249CBC;
}  // namespace walk
namespace opp {
inline constexpr uint32_t spawner = 0x80248ED4, become_actor = 0x80248F04, first_motion = 0x80248F3C, steps = 0x80248FBC,
                   start_fight = 0x802491C8;
inline constexpr uint32_t table = 0x80249DA0, index = 0x80249CB4, started = 0x8024F51F, first_record = 0x80249D7C;
}  // namespace opp

// Animation records of the tests (module data beyond the tables).
inline constexpr uint32_t rec_turn = 0x80249E80, rec_b = 0x80249E8C, rec_b_again = 0x80249E98, rec_c = 0x80249EA4;

// The walk's fixture: the platform's with stand-ins on the part points, the fight layer's take-over, the saved
// sound ids, the alternate sound and word +0x3A2, and animation records told apart.
class Scene35Walk : public Scene35Platform {
protected:
    void SetUp() override {
        Scene35Platform::SetUp();
        namespace s11 = velquora::section_11;
        namespace s14 = velquora::section_14;
        namespace s6 = velquora::section_6;
        part_points = std::make_unique<testbench::PatchedEntryFake>(s14::update_task_part_points_address,
                                                                    s14::update_task_part_points);
        fight_layer = std::make_unique<testbench::PatchedEntryFake>(s11::switch_to_overlay20_handler_address,
                                                                    s11::switch_to_overlay20_handler);
        saved_sounds = std::make_unique<testbench::PatchedEntryFake>(s11::save_playing_sound_ids_address,
                                                                     s11::save_playing_sound_ids);
        sound_alt = std::make_unique<testbench::PatchedEntryFake>(s6::play_sound_alt_address, s6::play_sound_alt);
        word_3a2 = std::make_unique<testbench::PatchedEntryFake>(s11::set_game_state_word_3a2_address,
                                                                 s11::set_game_state_word_3a2);
        record(rec_turn, 0x04100030, 0x11, 1.0f);
        record(rec_b, 0x0348000B, 0x22, 2.0f);
        record(rec_b_again, 0x0348000B, 0x33, 3.0f);
        record(rec_c, 0x0348000C, 0x44, 4.0f);
        record(walk::walk_record, 0x0168003E, 0x55, 5.0f);
        record(walk::final_record, 0x01680041, 0x66, 6.0f);
        record(opp::first_record, 0x02450001, 0x77, 7.0f);
    }
    void TearDown() override {
        for (auto* f : {&part_points, &fight_layer, &saved_sounds, &sound_alt, &word_3a2}) f->reset();
        Scene35Platform::TearDown();
    }
    void record(uint32_t address, uint32_t w0, uint32_t w1, float rate) {
        mem.write_u32(address, w0);
        mem.write_u32(address + 4, w1);
        mem.write_f32(address + 8, rate);
    }
    // A step table: entries {record, blend count}, then the empty entry.
    void table(uint32_t at, const std::vector<std::pair<uint32_t, uint8_t>>& entries) {
        for (size_t i = 0; i <= entries.size(); ++i) {
            const uint32_t e = at + 8 * static_cast<uint32_t>(i);
            mem.write_u32(e, i < entries.size() ? entries[i].first : 0);
            mem.write_u32(e + 4, i < entries.size() ? static_cast<uint32_t>(entries[i].second) << 24 | 0xEEEEEE : 0);
        }
    }
    uint32_t player_yaw() const { return mem.u16(player_record + 0x12); }
    size_t advances() const { return services->animate_model_ended.calls().size(); }

    std::unique_ptr<testbench::PatchedEntryFake> part_points, fight_layer, saved_sounds, sound_alt, word_3a2;
};

}  // namespace scene35_test
