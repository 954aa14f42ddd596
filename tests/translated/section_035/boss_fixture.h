// The boss controller's fixture: a controller task with its sprite object and
// a body (a rig actor of 13 parts that passes task_can_move), the module's
// points and constants, and recording stand-ins on the services the boss
// calls: the body's movement, the part positions (part n answers the distinct
// point (100 + n, 200 + n, 300 + n)), the distance-scaled sound, section 17's
// child tasks, tracked projectiles, tuning value and probe push, section
// 153's effects, the entry registry, the live placements and the action start.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "scene35_fixture.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"
#include "velquora/section_153.h"

namespace scene35_test {

namespace boss_points {
// These are addresses in module data, laid out in steps of 12 bytes with one slot left out between
// bomb and fan_exit. Tests compare the address handed to a movement call, not the coordinates
// stored there.
inline constexpr uint32_t first_walk = 0x802499E0, point_ec = 0x802499EC, point_f8 = 0x802499F8,
                          point_04 = 0x80249A04, close_attack = 0x80249A10, bomb = 0x80249A1C, fan_exit = 0x80249A34,
                          defeat = 0x80249A40, defeated_walk = 0x80249A4C;
}

inline constexpr uint32_t boss_update = 0x802432CC;

// One recorded call of move3: the address of the target point (a1) and the number passed after it
// (a2). The defaulted equality lets whole vectors of moves be compared in order.
struct Move {
    uint32_t point, n;
    bool operator==(const Move&) const = default;
};

class Scene35Boss : public Scene35Test {
protected:
    void SetUp() override {
        Scene35Test::SetUp();
        using testbench::PatchedEntryFake;
        namespace s11 = velquora::section_11;
        namespace s17 = velquora::section_17;
        namespace s153 = velquora::section_153;
        // The movement is recorded and answered with 1, but nothing moves the body, so positions
        // stay exactly as the test wrote them.
        move3 = std::make_unique<PatchedEntryFake>(s11::actor_play_animation_timed_then_full_address,
                                                   s11::actor_play_animation_timed_then_full);
        move3->script_returns({}, 1);
        walk = std::make_unique<PatchedEntryFake>(s11::actor_play_animation_address, s11::actor_play_animation);
        walk->script_returns({}, 1);
        parts = std::make_unique<PatchedEntryFake>(s11::get_part_world_position_address, s11::get_part_world_position);
        // Reads the output address from r4, the object array from r5 and the part number from r7.
        // The first array word is saved during the call because the boss refills that array
        // afterwards. Part 6, for example, answers (106, 206, 306), so an expected coordinate
        // shows both the part and the offset added to it.
        parts->on_call([this](uint8_t*, zephr_context* c) {
            const uint32_t out = static_cast<uint32_t>(c->r4), n = static_cast<uint32_t>(c->r7);
            part_arrays.push_back(mem.u32(static_cast<uint32_t>(c->r5)));
            mem.write_f32(out, 100.0f + static_cast<float>(n));
            mem.write_f32(out + 4, 200.0f + static_cast<float>(n));
            mem.write_f32(out + 8, 300.0f + static_cast<float>(n));
        });
        snd = std::make_unique<PatchedEntryFake>(m35::sound_by_distance, func_802467B0_62CEB0);
        children = std::make_unique<PatchedEntryFake>(s17::spawn_overlay17_child_task_address, s17::spawn_overlay17_child_task);
        // Child i (from 1) answers 0x80710000 + 0x100 * i.
        children->on_call([this](uint8_t*, zephr_context* c) {
            // The call being answered is already in the list, so the first child gets 0x80710100
            // and the sixteenth 0x80711000.
            c->r2 = static_cast<int32_t>(0x80710000u + 0x100 * static_cast<uint32_t>(children->calls().size()));
        });
        self_destroy = std::make_unique<PatchedEntryFake>(s17::mark_task_self_destroy_address, s17::mark_task_self_destroy);
        hits = std::make_unique<PatchedEntryFake>(s17::test_point_against_tracked_tasks_address,
                                                  s17::test_point_against_tracked_tasks);
        release = std::make_unique<PatchedEntryFake>(s17::release_tracked_task_address, s17::release_tracked_task);
        tuning = std::make_unique<PatchedEntryFake>(s17::get_overlay17_tuning_value_address, s17::get_overlay17_tuning_value);
        // Keeps the requested row and answers 0.5 in f0. The close attack scales this by 150.0,
        // which gives the 75 its test expects.
        tuning->on_call([this](uint8_t*, zephr_context* c) {
            tuning_rows.push_back(static_cast<uint32_t>(c->r4));
            c->f0.fl = 0.5f;
        });
        probe = std::make_unique<PatchedEntryFake>(s17::try_start_angled_velocity_address, s17::try_start_angled_velocity);
        effects = std::make_unique<PatchedEntryFake>(s153::spawn_effect_task_at_address, s153::spawn_effect_task_at);
        registry_add = std::make_unique<PatchedEntryFake>(s11::add_registry_entry_address, s11::add_registry_entry);
        registry_remove = std::make_unique<PatchedEntryFake>(s11::remove_registry_entry_address, s11::remove_registry_entry);
        placements = std::make_unique<PatchedEntryFake>(s11::add_live_placement_address, s11::add_live_placement);
        placement_position = std::make_unique<PatchedEntryFake>(s11::get_placement_position_address,
                                                                s11::get_placement_position);
        action = std::make_unique<PatchedEntryFake>(velquora::section_14::start_overlay14_action_address,
                                                    velquora::section_14::start_overlay14_action);
        music = std::make_unique<PatchedEntryFake>(velquora::section_6::play_music_address, velquora::section_6::play_music);

        // Module data: every double and float the boss reads, told apart.
        data.f64(0x8024F030, 100.0);
        // With the 100.0 above, these doubles shape the defeat sprays of state 7: the sizes are
        // 0.5 + draw / 100.0 for one and 0.25 + draw / 50.0 for the other.
        data.f64(0x8024F038, 0.5);
        data.f64(0x8024F040, 50.0);
        data.f64(0x8024F048, 0.25);
        // The six doubles from here serve the two roar sprays of state 12, three each: an addend
        // for the vertical speed, a divisor for the size draw and a base size.
        data.f64(0x8024EE48, 0.5);
        data.f64(0x8024EE50, 25.0);
        data.f64(0x8024EE58, 1.0);
        data.f64(0x8024EE60, 0.75);
        data.f64(0x8024EE68, 10.0);
        data.f64(0x8024EE70, 2.0);
        // From here on each value turns up in one expectation or more: 1.25 in the ground wave,
        // 0.625, 1.5, 2.25 and 3.5 in state 17, 0.875 and 1.125 in the close attack, 0.375 as the
        // ember size.
        data.f32(0x8024EFD0, 1.25f);
        data.f32(0x8024F014, 0.625f);
        data.f64(0x8024F018, 1.5);
        data.f32(0x8024F020, 2.25f);
        data.f32(0x8024F024, 3.5f);
        data.f32(0x8024F028, 0.875f);
        data.f32(0x8024F02C, 1.125f);
        data.f32(0x8024F050, 0.375f);

        // The controller with its sprite object, and the body.
        controller = spawn(m35::idle, 40);
        call(velquora::section_6::create_object_address, {controller, testbench::scene_modules::scenery_descriptor});
        // Follows the controller's object at +0x24 to its sprite record at +0x30; the position
        // lies at +4 and the angles at +0x10 of that record.
        sprite = mem.u32(mem.u32(controller + 0x24) + 0x30);
        body = actor(m35::idle, 13);
        // Together with the zero byte at +0x90 this makes the body pass task_can_move. Tests write
        // 1 to that byte to hold the boss back.
        call(velquora::section_6::set_task_flag1_address, {body.task});
        mem.write_u8(body.task + 0x90, 0);
        // The controller reaches its body through this pointer, so it must be set before the first
        // update.
        mem.write_u32(controller + 0xA8, body.task);
        // The close attack asks for its tuning value with this number, which is why that test
        // expects row 21.
        mem.write_u8(controller + 0x91, 21);
        // Hit points. With 5 a single hit cannot end the fight; tests of the defeat lower this to
        // 1.
        mem.write_u8(controller + 0xB0, 5);
        mem.write_u16(controller + 0x92, 1);  // no embers unless a test asks for them
        at(0.0f, -30.0f, 0.0f);
        body_at(0.0f, -30.0f, 0.0f);
        place_player(500.0f, 0.0f, 0.0f);  // far from every trigger
        camera_eye(0.0f, 0.0f, 0.0f);
    }
    void TearDown() override {
        for (auto* f : boss_fakes()) f->reset();
        Scene35Test::TearDown();
    }

    // Sets the controller's own position only. From state 2 on an update overwrites it with the
    // position of a movable body, so tests normally call body_at() with the same point.
    void at(float x, float y, float z) { write_point(controller + 0x94, x, y, z); }
    void body_at(float x, float y, float z) { write_point(body.records[0] + 4, x, y, z); }
    void in_state(uint8_t state, uint16_t counter) {
        mem.write_u8(controller + 0x90, state);
        mem.write_u16(controller + 0x3C, counter);
    }
    uint32_t state() const { return mem.u8(controller + 0x90); }
    uint32_t counter() const { return mem.u16(controller + 0x3C); }
    // One update as the child-task framework makes it: the objects collected, then the call; it answers 1.
    void update() {
        // The object array must hold the controller's objects before the call, because the update
        // receives the array and does not get it filled by this helper otherwise.
        call(velquora::section_6::collect_task_objects_address, {controller});
        const auto r = call(boss_update, {controller, object_array});
        EXPECT_EQ(r.v0_u32(), 1u);
    }
    // Forgets recorded calls but leaves task memory and flags alone: state, counters and hit
    // points carry over to the next row unless the test writes them again.
    void clear_records() {
        for (auto* f : boss_fakes()) (*f)->clear_calls();
        particles->clear_calls();
        services->sound.clear_calls();
        part_arrays.clear();
        tuning_rows.clear();
    }
    std::vector<Move> moves() const {
        std::vector<Move> m;
        for (const auto& c : move3->calls()) m.push_back({c.a1, c.a2});
        return m;
    }
    std::vector<uint32_t> sounds_by_distance() const {
        std::vector<uint32_t> ids;
        for (const auto& c : snd->calls()) ids.push_back(c.a3);
        return ids;
    }
    std::vector<uint32_t> plain_sounds() const {
        std::vector<uint32_t> ids;
        for (const auto& c : services->sound.calls()) ids.push_back(c.a0);
        return ids;
    }
    // The kind is a byte argument passed in a full stack word, so the upper bits are masked off.
    std::vector<uint32_t> child_kinds() const {
        std::vector<uint32_t> k;
        for (const auto& c : children->calls()) k.push_back(c.stack[5] & 0xFF);
        return k;
    }
    std::vector<uint32_t> particle_kinds() const {
        std::vector<uint32_t> k;
        for (const auto& p : seen_particles()) k.push_back(p.kind);
        return k;
    }
    std::vector<uint32_t> effect_kinds() const {
        std::vector<uint32_t> k;
        for (const auto& c : effects->calls()) k.push_back(c.stack[2] & 0xFF);
        return k;
    }

    // The boss's registry entry as add_registry_entry and remove_registry_entry see it: object 0, then
    // the addresses of its sprite record's x, y and z.
    void expect_registry_call(const testbench::RecordedCall& r) const {
        // The same check serves joining and leaving, so both must pass the same object and the
        // same three coordinate addresses. The argument in a1 is not compared.
        EXPECT_EQ(r.a0, mem.u32(controller + 0x24));
        EXPECT_EQ(r.a2, sprite + 4);
        EXPECT_EQ(r.a3, sprite + 8);
        EXPECT_EQ(r.stack[0], sprite + 0xC);
    }

    uint32_t controller = 0;
    uint32_t sprite = 0;
    testbench::SceneActor body;
    std::vector<uint32_t> part_arrays;  // object array word 0 at each part query
    std::vector<uint32_t> tuning_rows;
    std::unique_ptr<testbench::PatchedEntryFake> move3, walk, parts, snd, children, self_destroy, hits, release, tuning,
        probe, effects, registry_add, registry_remove, placements, placement_position, action, music;

private:
    std::array<std::unique_ptr<testbench::PatchedEntryFake>*, 17> boss_fakes() {
        return {&move3, &walk, &parts, &snd, &children, &self_destroy, &hits, &release, &tuning, &probe, &effects,
                &registry_add, &registry_remove, &placements, &placement_position, &action, &music};
    }
};

}  // namespace scene35_test
