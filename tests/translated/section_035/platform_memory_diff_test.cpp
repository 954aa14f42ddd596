// The platform scene's functions called once through the function table:
// only their declared outputs change (besides the object array the calls
// collect and the stack below sp). A set-up that builds objects may also
// change the game heap, where the task system keeps its pools, and the task
// system's state.
#include <functional>

#include <gtest/gtest.h>

#include "platform_fixture.h"
#include "velquora/kernel/task_records.h"

namespace {

using namespace scene35_test;
using testbench::GuestRange;
namespace pf = platform;

namespace fn {
// Entry points that the rows below call directly through the function table. The set-up functions
// need a task without objects, while most of the others are given a task that is already prepared,
// which is what the on and builds_objects fields of a row decide.
constexpr uint32_t glow_setup = 0x80246830, glow_pulse = 0x80246914;
constexpr uint32_t fight_platform_setup = 0x802473E0, fight_platform_update = 0x80247634;
constexpr uint32_t backdrop_setup = 0x802476B0, backdrop_update = 0x802477BC;
constexpr uint32_t surface_setup = 0x80246F28, surface_update = 0x802470A0, push = 0x80247294;
constexpr uint32_t sound_setup = 0x80246A30, sound_normal = 0x80246A84, sound_alternate = 0x80246ADC;
constexpr uint32_t switch_setup = 0x80246B34, switch_wait = 0x80246C90, switch_approach = 0x80246CF8,
                   switch_press = 0x80246D90, switch_toggle = 0x80246E00, switch_rearm = 0x80246ED4;
// A float in the module's data, not a function like the addresses above. The flow surface and flow
// sound rows declare it as an output.
constexpr uint32_t nearest = 0x8024F500;
}  // namespace fn

// Chooses the task a function is called with: a plainly spawned one, one with a platform spawn
// record (and the platform's objects, unless the row builds its own), an actor made with two
// objects, or the fixture's own player task.
enum class On { pool_task, platform_task, actor, player };

// One call to check. function is both the handler the task is spawned with and the address called,
// arrange runs just before the snapshot, and outputs is evaluated after the call.
struct DiffRow {
    const char* name;
    uint32_t function;
    On on;
    std::function<void(uint32_t task)> arrange;
    std::function<std::vector<GuestRange>(uint32_t task)> outputs;
    // Set for set-ups. It keeps the loop from giving a platform task objects beforehand, and it
    // widens the allowed ranges by the heap and the task system's state.
    bool builds_objects = false;
};

class Scene35PlatformDiff : public Scene35Walk {
protected:
    uint32_t record0(uint32_t t) const { return record_of(t, 0); }
};

TEST_F(Scene35PlatformDiff, EachFunctionWritesOnlyItsOutputs) {
    write_bank(0x3A0, 0x03A0, 0x13A0, 12);
    write_bank(0x39F, 0x039F, 0x139F);
    // One entry and then the empty end entry in each table, so index 0 has a record to apply, with
    // a blend count of 0.
    table(walk::table, {{rec_b, 0}});
    table(opp::table, {{rec_b, 0}});
    // A single shot of 5 frames: one call only counts the hold, and the row for it declares
    // hold_count but not shot_index.
    shot_list({{{0, 0, 0}, {0, 0, 0}, 0x03, 5}});
    // Far from the platform tasks, which stand at (10, -40, 20). The rows named "player away" rely
    // on this position.
    place_player(500.0f, 0.0f, 500.0f);
    const auto handler_word = [](uint32_t t) { return GuestRange{t + 0x1C, 4}; };
    // Returns a new vector at each call, so a row can append its own ranges without changing the
    // shared ones.
    const auto model_values = [this] {
        return std::vector<GuestRange>{{player_model + 0x1C, 12}, {player_model + 0x76, 1}, {player_record + 0x5C, 12}};
    };
    const std::vector<DiffRow> rows{
        {"platform set-up", pf::setup, On::platform_task, [](uint32_t) {},
         [&](uint32_t t) {
             // The four bytes at shot_index (0x8024F520) also take in rates_ready at 0x8024F521
             // and hold_count at 0x8024F522.
             return std::vector<GuestRange>{{t, 0x100}, {pf::phase, 4}, {pf::shot_index, 4}};
         },
         true},
        {"platform director, phase 3", pf::director, On::platform_task, [this](uint32_t) { phase(3); },
         [&](uint32_t t) { return std::vector<GuestRange>{{record_of(t, 1) + 0xC, 4}, {pf::hold_count, 2}}; }},
        {"reset shot list", pf::reset_shots, On::pool_task, [this](uint32_t) { mem.write_u8(pf::shot_index, 3); },
         [](uint32_t) { return std::vector<GuestRange>{{pf::shot_index, 4}}; }},
        {"shot list, a hold", pf::play_shots, On::pool_task, [this](uint32_t) { mem.write_u8(pf::shot_index, 0); },
         [](uint32_t) { return std::vector<GuestRange>{{pf::hold_count, 2}}; }},
        {"second platform set-up", fn::fight_platform_setup, On::platform_task, [](uint32_t) {},
         [](uint32_t t) { return std::vector<GuestRange>{{t, 0x100}}; }, true},
        {"second platform in the fight", fn::fight_platform_update, On::pool_task,
         [this](uint32_t) {
             // Phase 8 together with a nonzero byte at +0x3A0 is the fight-running case, in which
             // the flag word at +0x2C changes.
             phase(8);
             mem.write_u8(gs + 0x3A0, 1);
         },
         [](uint32_t t) { return std::vector<GuestRange>{{t + 0x2C, 4}}; }},
        {"backdrop set-up", fn::backdrop_setup, On::platform_task, [](uint32_t) {},
         [&](uint32_t t) { return std::vector<GuestRange>{{t, 0x100}}; }, true},
        {"backdrop in the fight", fn::backdrop_update, On::platform_task, [this](uint32_t) { phase(8); },
         [&](uint32_t t) { return std::vector<GuestRange>{{record0(t) + 8, 8}, {record0(t) + 0x4C, 4}}; }},
        {"glow set-up", fn::glow_setup, On::pool_task, [](uint32_t) {},
         [](uint32_t t) { return std::vector<GuestRange>{{t, 0x100}}; }, true},
        {"glow pulse", fn::glow_pulse, On::platform_task, [](uint32_t) {},
         [&](uint32_t t) { return std::vector<GuestRange>{{record0(t) + 0x4B, 1}, {t + 0x3C, 2}}; }},
        {"walk-in", walk::start, On::player, [](uint32_t) {},
         [&](uint32_t t) {
             // Only x and z of the point at gs + 0x198 are declared. A change to the y between
             // them, at gs + 0x19C, would be reported.
             return std::vector<GuestRange>{{gs + 0x198, 4}, {gs + 0x1A0, 4}, {walk::saved_39c, 1}, {gs + 0x39C, 1},
                                            {gs + 0xF0C, 2},  {handler_word(t)}, {t + 0x2C, 4},     {t + 0x40, 4},
                                            {t + 0x48, 4},    {t + 0x54, 4}};
         }},
        {"walk to the mark, walking", walk::to_mark, On::player,
         [this](uint32_t) { write_point(gs + 0x198, -10.0f, 0.0f, 10.0f); },
         [&](uint32_t) { return std::vector<GuestRange>{{player_record + 0x12, 2}}; }},
        {"player steps, a record applied", walk::steps, On::player, [this](uint32_t) { mem.write_u8(walk::index, 0); },
         [&](uint32_t) {
             auto r = model_values();
             r.push_back({walk::started, 1});
             return r;
         }},
        {"after the fight, enter", walk::after_enter, On::player, [](uint32_t) {},
         [&](uint32_t t) {
             return std::vector<GuestRange>{{gs + 0x18E, 4}, {pf::phase, 4}, {player_model + 0x22, 2},
                                            {player_record + 0x50, 0x20}, handler_word(t)};
         }},
        {"after the fight, waiting for phase 13", walk::after_finish, On::player, [this](uint32_t) { phase(11); },
         [](uint32_t) { return std::vector<GuestRange>{}; }},
        {"opponent spawner", opp::spawner, On::pool_task, [](uint32_t) {},
         [&](uint32_t t) { return std::vector<GuestRange>{{pf::opponent, 4}, handler_word(t)}; }},
        {"opponent becomes the actor", opp::become_actor, On::pool_task, [](uint32_t) {},
         [](uint32_t) { return std::vector<GuestRange>{}; }},
        {"opponent's first record", opp::first_motion, On::actor, [](uint32_t) {},
         [&](uint32_t t) {
             // The model address is read from the task after the call, so it is the model the task
             // holds at that moment.
             const uint32_t m = mem.u32(t + 0x5C);
             return std::vector<GuestRange>{{m + 0x1C, 12}, {m + 0x76, 4},  {opp::index, 1},
                                            handler_word(t), {0x80400000, 0x80000}};
         }},
        {"opponent steps below phase 5", opp::steps, On::actor, [this](uint32_t) { phase(4); },
         [](uint32_t) { return std::vector<GuestRange>{}; }},
        {"opponent's fight start refused", opp::start_fight, On::pool_task, [](uint32_t) {},
         [](uint32_t) { return std::vector<GuestRange>{{gs + 0x1034, 1}}; }},
        {"flow surface set-up", fn::surface_setup, On::platform_task, [](uint32_t) {},
         [](uint32_t t) { return std::vector<GuestRange>{{t, 0x100}}; }, true},
        {"flow surface update", fn::surface_update, On::platform_task,
         [this](uint32_t) { mem.write_f32(fn::nearest, 1.0e9f); },
         [&](uint32_t t) {
             return std::vector<GuestRange>{{t + 0x90, 4}, {record0(t) + 0x4D, 1}, {fn::nearest, 4}};
         }},
        {"flow push", fn::push, On::platform_task, [](uint32_t) {},
         [](uint32_t) { return std::vector<GuestRange>{{0x80570000, 0x0E}, {0x80570010, 4}}; }},
        {"flow sound set-up", fn::sound_setup, On::pool_task, [](uint32_t) {},
         [&](uint32_t t) { return std::vector<GuestRange>{{fn::nearest, 4}, handler_word(t), {t + 0x28, 2}}; }},  // pausable
        {"flow sound, normal", fn::sound_normal, On::pool_task, [](uint32_t) {},
         [](uint32_t) { return std::vector<GuestRange>{{fn::nearest, 4}}; }},
        {"flow sound, alternate", fn::sound_alternate, On::pool_task, [this](uint32_t) { mem.write_u8(gs + 0x3A0, 1); },
         [](uint32_t) { return std::vector<GuestRange>{{fn::nearest, 4}}; }},
        {"switch set-up", fn::switch_setup, On::pool_task, [](uint32_t) {},
         [](uint32_t t) { return std::vector<GuestRange>{{t, 0x100}}; }, true},
        {"switch wait, player away", fn::switch_wait, On::pool_task, [](uint32_t) {},
         [](uint32_t) { return std::vector<GuestRange>{}; }},
        {"switch approach, support layer not ready", fn::switch_approach, On::pool_task, [](uint32_t) {},
         [](uint32_t) { return std::vector<GuestRange>{}; }},
        {"switch press, the walk running", fn::switch_press, On::pool_task, [this](uint32_t) { action_running(6); },
         [](uint32_t) { return std::vector<GuestRange>{}; }},
        {"switch toggle, the press running", fn::switch_toggle, On::pool_task, [this](uint32_t) { action_running(5); },
         [](uint32_t) { return std::vector<GuestRange>{}; }},
        {"switch re-arm, player away", fn::switch_rearm, On::pool_task, [](uint32_t) {},
         [&](uint32_t t) { return std::vector<GuestRange>{handler_word(t)}; }},
    };
    // A row added or dropped has to be matched here, so that a function cannot silently leave the
    // table.
    EXPECT_EQ(rows.size(), 32u) << "the platform scene's functions";
    for (const DiffRow& row : rows) {
        SCOPED_TRACE(row.name);
        uint32_t t = 0;
        switch (row.on) {
            case On::pool_task: t = spawn(row.function); break;
            case On::platform_task:
                t = platform_task(row.function, 100, -400, 200, 0x0400);
                if (!row.builds_objects) {
                    // Rows such as the director's look up the second object's record, so the
                    // platform's set-up runs first.
                    call_state(pf::setup, t);  // two objects of its own
                    // The set-up leaves the task in the director's state, so the handler under
                    // test is put back.
                    mem.write_u32(t + 0x1C, row.function);
                }
                break;
            case On::actor: t = actor(row.function, 2).task; break;
            case On::player: t = player_task; break;
        }
        // Has to follow the platform set-up, which writes the phase and the shot index itself and
        // would undo what a row arranges.
        row.arrange(t);
        // Collected before the snapshot, so that filling the object array is not counted as a
        // change made by the function.
        call(velquora::section_6::collect_task_objects_address, {t});
        testbench::MemorySnapshot before(rdram());
        // The push takes the address of a block as its second argument instead of the object
        // array. It is the same 0x80570000 from which its declared ranges are counted.
        if (row.function == fn::push) call(row.function, {t, uint32_t{0x80570000}});
        else call(row.function, {t, object_array});
        // A copy, because the ranges for object-building rows are added to it.
        std::vector<GuestRange> allowed = row.outputs(t);
        if (row.builds_objects) {
            allowed.push_back({testbench::scene_modules::heap_start, testbench::scene_modules::heap_size});
            allowed.push_back({velquora::kernel::task_globals::task_system_state, 0x1C0});
        }
        EXPECT_EQ(unexpected_changes(before, allowed), "");
        // The running action, the byte at +0x3A0 and the phase are shared by all rows. A leftover
        // phase 8, for example, would send a later handler down its fight path.
        action_running(0);
        mem.write_u8(gs + 0x3A0, 0);
        phase(0);
        // The player task belongs to the fixture and serves several rows, so it is not retired.
        if (row.on != On::player) retire(t);
    }
}

}  // namespace
