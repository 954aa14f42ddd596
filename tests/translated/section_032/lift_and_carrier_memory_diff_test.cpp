// The lift scene and its actors, event C, the carrier ride with its crash and
// actor 48e: each state once through the function table with its action due:
// only the fields it names change, and it leaves the handler it names.
#include <functional>
#include <memory>

#include <gtest/gtest.h>

#include "scene32_fixture.h"
#include "velquora/section_014.h"

namespace {

using namespace scene32_test;
using testbench::GuestRange;
using testbench::PatchedEntryFake;
using testbench::RecordingFake;
using testbench::SceneActor;

class Scene32LiftAndCarrierDiff : public Scene32Events {
protected:
    void SetUp() override {
        Scene32Events::SetUp();
        for (uint32_t bank : {722u, 724u, 649u, 650u}) write_bank(bank, static_cast<uint16_t>(bank), 0x1000, 9);
        data.task_descriptor(0x80252924, 0x51, 4, 0x802453F0);
        data.task_descriptor(0x80252938, 0x52, 4, 0x802453F0);
        data.task_descriptor(0x80253044, 0x53, 4, 0x802453F0);
        for (uint32_t a : {0x80258A70u, 0x80258B80u, 0x80258B88u, 0x80258B98u, 0x80258BA0u, 0x80258BA8u, 0x80259118u,
                           0x80259150u, 0x80259160u, 0x80259168u, 0x80259178u})
            data.f64(a, 0.5);
        data.floats(0x80258A78, {-300.0f, 350.0f, -320.0f, 378.0f, -280.0f, 400.0f});
        // Neighbours whose own stores are not these states' fields.
        const auto patch = [](uint32_t address, zephr_func_t* f) { return std::make_unique<PatchedEntryFake>(address, f); };
        fakes.push_back(patch(velquora::section_14::camera_orbit_target_address, velquora::section_14::camera_orbit_target));
        fakes.push_back(patch(velquora::section_14::play_task_surface_sound_address,
                              velquora::section_14::play_task_surface_sound));
        fakes.push_back(patch(velquora::section_14::apply_model_step_offset_address,
                              velquora::section_14::apply_model_step_offset));
        fakes.push_back(patch(velquora::section_11::set_controller_rumble_address, velquora::section_11::set_controller_rumble));
        fakes.push_back(patch(velquora::section_11::rng_next_address, velquora::section_11::rng_next));
        fakes.push_back(patch(velquora::section_11::spawn_task_from_table_75c40_address,
                              velquora::section_11::spawn_task_from_table_75c40));
        fakes.push_back(patch(velquora::section_11::get_bank_entry_address_address, velquora::section_11::get_bank_entry_address));
        fakes.back()->script_returns({}, 0x80612340);
        effects = std::make_unique<RecordingFake>(0x80380F94);
        services->animate_model_ended.script_returns({}, 1);
        services->blend_to_motion_ended.script_returns({}, 1);
        events->camera_move.script_returns({}, 0);
        mem.write_f32(camera_record + 0x38, 100.0f);  // the actors' sounds play
    }
    void TearDown() override {
        effects.reset();
        fakes.clear();
        Scene32Events::TearDown();
    }
    std::vector<GuestRange> records_of(uint32_t t, std::vector<uint32_t> offsets_and_sizes) const {
        std::vector<GuestRange> r;
        for (uint32_t i = 0; i < object_count(t); ++i)
            for (size_t k = 0; k + 1 < offsets_and_sizes.size(); k += 2)
                r.push_back({scenery(t, i) + offsets_and_sizes[k], offsets_and_sizes[k + 1]});
        return r;
    }
    std::vector<std::unique_ptr<PatchedEntryFake>> fakes;
    std::unique_ptr<RecordingFake> effects;
};

using Row = StateDiffRow;

TEST_F(Scene32LiftAndCarrierDiff, EveryStateWritesOnlyItsFields) {
    const auto gs = state_field;
    const auto join = join_ranges;
    const auto at = task_field;
    const auto none = [](uint32_t) { return std::vector<GuestRange>{}; };
    const auto plain = [this](uint16_t counter_3c = 0, std::vector<uint32_t> flags = {}, uint32_t objects = 0) {
        return [=, this] {
            for (uint32_t f : flags) set_flag(f);
            const uint32_t t = objects == 0 ? spawn(0x80000000) : with_scenery(0x80000000, objects);
            mem.write_u16(t + 0x3C, counter_3c);
            return t;
        };
    };
    SceneActor a;
    const auto an_actor = [this, &a](uint16_t counter_90 = 0, std::vector<uint32_t> flags = {}, uint16_t counter_9c = 0,
                                     uint16_t counter_3c = 0) {
        return [=, this, &a] {
            for (uint32_t f : flags) set_flag(f);
            a = actor(0x80000000, 3);
            mem.write_u16(a.task + 0x90, counter_90);
            mem.write_u16(a.task + 0x9C, counter_9c);
            mem.write_u16(a.task + 0x3C, counter_3c);
            return a.task;
        };
    };
    const auto parts = [this, &a] { return part_writes(a); };
    const auto reset = [&a] {
        std::vector<GuestRange> r{{a.model + 0x76, 1}};
        for (uint32_t record : a.records) r.push_back({record + 0x50, 4});
        return r;
    };
    const auto root = [&a](uint32_t offset, uint32_t size) { return GuestRange{a.records[0] + offset, size}; };
    const GuestRange message{testbench::scene_modules::current_message, 4};
    const GuestRange block{game_state + 0x1E8, 24};
    const GuestRange overlay17{overlay17_flag, 1};
    const auto creating = std::vector<GuestRange>{pool_heap, kernel_lists};
    const auto take_over = std::vector<GuestRange>{gs(0x18E, 2), gs(0x190, 2), {player_task + 0x40, 4}, {player_task + 0x48, 4}};
    const auto column = [this](uint32_t t) {
        const uint32_t r = scenery(t, 5);
        return std::vector<GuestRange>{{t + 0xA0, 4}, {r + 0x08, 4}, {r + 0x12, 2}, {r + 0x1C, 4}};
    };
    uint32_t carrier = 0;
    const auto with_carrier = [this, &carrier](float z) {
        carrier = actor(0x802453F0, 1).task;
        mem.write_u32(0x8025A2B0, carrier);
        mem.write_f32(mem.u32(mem.u32(carrier + 0x24) + 0x2C) + 0x0C, z);
    };
    const auto cargo = [this](uint32_t t) {
        return std::vector<GuestRange>{{scenery(t, 1) + 0x08, 4}, {scenery(t, 1) + 0x10, 6}, {scenery(t, 2) + 0x08, 4},
                                       {scenery(t, 2) + 0x10, 6}, {t + 0x94, 8}, {t + 0x3C, 2}};
    };
    const auto crashing = [&, this](uint16_t c) {
        return [=, this, &carrier] {
            const uint32_t t = plain(c, {}, 3)();
            for (uint32_t i : {1u, 2u}) mem.write_f32(scenery(t, i) + 0x08, -202.0f);
            with_carrier(-420.0f);
            return t;
        };
    };
    constexpr uint32_t self = 0;
    constexpr uint32_t any = 1;

    std::vector<Row> rows{
        // The lift scene.
        {"lift set-up", 0x80244C10, plain(),
         [&](uint32_t t) {
             return join({creating, {{0x8025A2A0, 8}, at(t, 0x94, 16), flag_byte(0x73), flag_byte(0x77)}});
         },
         0x802453FC},
        {"lift set-up, played", 0x80244C10, plain(0, {0x74}), none, 0x802453F0},
        {"trigger", 0x802453FC,
         [&] {
             mem.write_f32(player_record + 0x04, -300.0f);
             mem.write_f32(player_record + 0x0C, 350.0f);
             return plain(5)();
         },
         [&](uint32_t t) { return join({take_over, {flag_byte(0x74), block, overlay17, at(t, 0x3C, 2)}}); }, 0x80245588},
        {"first view, count 0", 0x80245758, plain(0),
         [&](uint32_t t) {
             return std::vector<GuestRange>{{player_record + 0x04, 4}, {player_record + 0x0C, 4}, {player_record + 0x12, 2},
                                            at(t, 0x3C, 2)};
         },
         self},
        {"first view, count 50", 0x80245758, plain(50),
         [&](uint32_t t) { return std::vector<GuestRange>{block, flag_byte(0x77), at(t, 0x3C, 2)}; }, self},
        {"first view, arrived", 0x80245758, plain(110), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2)}; },
         0x80245988},
        {"pause, count 160", 0x80245988, plain(160), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2)}; },
         0x802459C8},
        {"view back, count 30", 0x802459C8, plain(30),
         [&](uint32_t t) { return std::vector<GuestRange>{flag_byte(0x73), at(t, 0x3C, 2)}; }, self},
        {"view back, count 180", 0x802459C8, plain(180),
         [&](uint32_t t) { return join({action_writes(), {block, at(t, 0x3C, 2)}}); }, 0x80245BCC},
        {"second motion, count 5", 0x80245CE4, plain(5, {}, 6),
         [&](uint32_t t) { return join({action_writes(), column(t), {at(t, 0x3C, 2)}}); }, self},
        {"second motion, finished", 0x80245CE4,
         [&] {
             action_result(4);
             return plain(16, {}, 6)();
         },
         [&](uint32_t t) { return join({column(t), {gs(0x1A4, 2), block, at(t, 0x3C, 2)}}); }, 0x80245E8C},
        {"rise, count 60", 0x802461CC, plain(60, {}, 8),
         [&](uint32_t t) {
             return join({records_of(t, {0x04, 8}), {at(t, 0x3C, 2), at(t, 0x44, 4), at(t, 0x98, 4), {object_of(t, 0) + 0x22, 1},
                                                     flag_byte(0x73)}});
         },
         0x80246388},
        {"rise signal", 0x80246388, plain(2, {0x73}), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x3C, 2)}; },
         0x802463EC},
        {"light column", 0x80246598, plain(0, {}, 6), column, self},
        // The type-48 actor.
        {"48: place", 0x802466A4, an_actor(4), [&](uint32_t t) { return join({parts(), {root(0x04, 12), root(0x12, 2), at(t, 0x90, 2)}}); },
         0x80246760},
        {"48: first motion end", 0x80246760, an_actor(1), [&](uint32_t t) { return join({parts(), {at(t, 0x90, 2)}}); },
         0x802467FC},
        {"48: second motion end", 0x802467FC, an_actor(), [&](uint32_t) { return parts(); }, 0x80246874},
        {"48: wait motion end", 0x802469F8, an_actor(3), [&](uint32_t t) { return std::vector<GuestRange>{at(t, 0x90, 2)}; },
         0x80246A44},
        {"48: return blend", 0x80246A44, an_actor(30), [&](uint32_t t) { return join({parts(), {at(t, 0x90, 2)}}); },
         0x80246B38},
        {"48: signal", 0x80246B38, an_actor(3, {0x73}), [&](uint32_t t) { return join({reset(), {flag_byte(0x73), at(t, 0x90, 2)}}); },
         0x80246C20},
        {"48: signal, none", 0x80246B38, an_actor(3), [&](uint32_t) { return parts(); }, self},
        {"48: timed blend", 0x80246C20, an_actor(30), [&](uint32_t t) { return join({parts(), {at(t, 0x90, 2)}}); },
         0x80246CDC},
        {"48: restart", 0x80246CDC, an_actor(3), [&](uint32_t t) { return join({reset(), {at(t, 0x90, 2)}}); }, 0x80246D34},
        {"48: final blend", 0x80246D34, an_actor(30), [&](uint32_t t) { return join({parts(), {at(t, 0x90, 2)}}); },
         0x80246E34},
        {"48: hold", 0x80246EB8, an_actor(3, {0x73}), [&](uint32_t t) { return std::vector<GuestRange>{flag_byte(0x73), at(t, 0x90, 2)}; },
         0x80246F44},
        // The type-45 actor.
        {"45: signal", 0x8024723C, an_actor(0, {0x77}), [&](uint32_t) { return std::vector<GuestRange>{flag_byte(0x77)}; },
         0x80247284},
        {"45: motion end", 0x80247284, an_actor(), [&](uint32_t) { return reset(); }, 0x802472D4},
        {"45: move out", 0x80247498, an_actor(0, {}, 0, 9), [&](uint32_t t) { return join({parts(), {at(t, 0x3C, 2)}}); },
         0x80247568},
        {"45: move out, flag", 0x80247498, an_actor(0, {0x77}, 0, 9),
         [&](uint32_t t) { return join({parts(), {at(t, 0x3C, 2), flag_byte(0x77)}}); }, 0x8024770C},
        {"45: cycle", 0x80247568, an_actor(0, {}, 0, 42), [&](uint32_t t) { return join({reset(), {at(t, 0x3C, 2)}}); },
         0x8024763C},
        {"45: move back", 0x8024763C, an_actor(), [&](uint32_t t) { return join({parts(), {at(t, 0x92, 2)}}); }, 0x80247380},
        {"45: collide", 0x802477B0, an_actor(), none, self},
        // Event C.
        {"C: entry", 0x802477E0, plain(), none, 0x8024781C},
        {"C: entry, played", 0x802477E0, plain(0, {0x75}), none, self},
        {"C: walk", 0x802478B4, plain(), [&](uint32_t) { return join({action_writes(), {block}}); }, 0x80247A2C},
        {"C: first motion", 0x80247A2C, plain(), [&](uint32_t) { return join({action_writes(), {message}}); }, 0x80247AAC},
        {"C: motion loop", 0x80247AAC, plain(4), [&](uint32_t t) { return join({action_writes(), {block, at(t, 0x3C, 2)}}); },
         0x80247B60},
        {"C: glide, arrived", 0x80247DA0, plain(), [&](uint32_t) { return join({action_writes(), {block, message}}); }, 0x80247FA4},
        {"C: motion hold", 0x8024800C, plain(), [&](uint32_t) { return action_writes(); }, 0x8024806C},
        {"C: last message", 0x80248108, plain(), [&](uint32_t) { return std::vector<GuestRange>{message}; }, 0x8024814C},
        {"C: camera return", 0x80248190, plain(), [&](uint32_t) { return join({creating, action_writes(), {overlay17}}); }, any},
        // The carrier ride.
        {"ride set-up", 0x80248340, plain(),
         [&](uint32_t t) { return join({creating, {at(t, 0x74, 0x16), gs(0xBA2, 1)}}); }, 0x802486B4},
        {"ride set-up, played", 0x80248340, plain(0, {0x70}), none, 0x80249810},
        {"ride start", 0x802486B4, plain(4, {0x70, 0x73}),
         [&](uint32_t t) { return join({creating, {{0x8025A2B0, 4}, block, flag_byte(0x73), at(t, 0x2C, 4), at(t, 0x3C, 2)}}); },
         0x802487F8},
        {"boarding, count 5", 0x802487F8,
         [&] {
             with_carrier(-10.0f);
             return plain(5, {0x71})();
         },
         [&](uint32_t t) {
             return std::vector<GuestRange>{gs(0x18E, 2), gs(0x190, 2), {player_record + 0x12, 2}, at(t, 0x90, 4), overlay17,
                                            at(t, 0x3C, 2)};
         },
         0x802488BC},
        {"ride end, count 40, past", 0x80248B7C,
         [&] {
             with_carrier(-401.0f);
             return plain(40)();
         },
         [&](uint32_t t) { return join({action_writes(), {block, at(t, 0x2C, 4), at(t, 0x3C, 2)}}); }, 0x80248E18},
        {"arrival, count 10", 0x80248E18, plain(10, {0x73}),
         [&](uint32_t t) { return std::vector<GuestRange>{block, at(t, 0x94, 8), at(t, 0x3C, 2)}; }, 0x80248F7C},
        {"crash, count 0", 0x80248F7C, crashing(0), [&](uint32_t t) { return join({cargo(t), {gs(0x204, 7)}}); }, self},
        {"crash, count 8", 0x80248F7C, crashing(8),
         [&](uint32_t t) { return join({creating, cargo(t), action_writes(), {block, {player_record + 0x12, 2}}}); }, self},
        {"crash, count 60", 0x80248F7C, crashing(60),
         [&](uint32_t t) {
             return join({cargo(t), action_writes(),
                          {{object_of(t, 1) + 0x22, 1}, {object_of(t, 2) + 0x22, 1}, flag_byte(0x72)}});
         },
         0x8024965C},
        {"ride camera return", 0x8024965C, plain(),
         [&](uint32_t) { return join({action_writes(), {overlay17, gs(0xBA2, 1)}}); }, 0x80249810},
        // Actor 48e.
        {"48e: place", 0x80249854, an_actor(0, {}, 5),
         [&](uint32_t t) { return join({parts(), {root(0x04, 12), root(0x12, 2), at(t, 0x9C, 2)}}); }, 0x8024990C},
        {"48e: walk to x", 0x8024990C,
         [&] {
             const uint32_t t = an_actor()();
             mem.write_f32(a.records[0] + 0x04, 80.0f);
             return t;
         },
         none, 0x80249970},
        {"48e: turn", 0x80249970,
         [&] {
             const uint32_t t = an_actor()();
             mem.write_u16(a.records[0] + 0x12, 4000);
             return t;
         },
         [&](uint32_t) { return std::vector<GuestRange>{root(0x12, 2)}; }, 0x802499E8},
        {"48e: walk to z", 0x802499E8,
         [&] {
             const uint32_t t = an_actor()();
             mem.write_f32(a.records[0] + 0x0C, -200.0f);
             return t;
         },
         [&](uint32_t) { return parts(); }, 0x80249A84},
        {"48e: first talk", 0x80249B54, an_actor(),
         [&](uint32_t t) { return join({parts(), {root(0x12, 2), at(t, 0x9C, 2), block, message}}); }, 0x80249CF8},
        {"48e: player moved", 0x80249CF8, an_actor(),
         [&](uint32_t) { return join({parts(), {message, {player_record + 0x04, 12}}}); }, 0x80249DD0},
        {"48e: second view", 0x80249DD0, an_actor(), [&](uint32_t) { return join({parts(), {block, message}}); }, 0x80249F30},
        {"48e: third talk", 0x80249F30, an_actor(), [&](uint32_t) { return join({parts(), {message}}); }, 0x80249FC4},
        {"48e: fourth view", 0x80249FC4, an_actor(0, {}, 7), [&](uint32_t t) { return join({parts(), {block, at(t, 0x9C, 2)}}); },
         0x8024A120},
        {"48e: final pose", 0x8024A120, an_actor(),
         [&](uint32_t t) { return join({parts(), {root(0x04, 4), block, at(t, 0x9C, 2)}}); }, 0x8024A224},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        end_message();
        actions_ready();
        action_running(0);
        a = {};
        carrier = 0;
        const uint32_t t = row.make();
        expect_only_writes(row.state, t, row.writes);
        // A carrier the crash has not destroyed goes first (its node heads the free list once destroyed).
        if (carrier != 0 && mem.u32(velquora::kernel::task_globals::task_free_list) != carrier) retire(carrier);
        if (row.successor != any) {
            EXPECT_EQ(handler(t), row.successor == self ? row.state : row.successor);
            retire(t);  // with the child tasks it made
        }
        if (a.task != 0 && a.task != t) retire(a.task);
        for (uint32_t f : {0x70u, 0x71u, 0x72u, 0x73u, 0x74u, 0x75u, 0x77u}) set_flag(f, false);
        for (uint32_t w : {0x8025A2A0u, 0x8025A2A4u, 0x8025A2B0u}) mem.write_u32(w, 0);
    }
}

}  // namespace
