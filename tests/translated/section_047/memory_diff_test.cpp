// Every function of section 47 (the idle states have their own check) once
// through the function table with its step or end action due: only the
// fields its description names change, and it leaves the handler it gives.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "scene47_fixture.h"

namespace {

using namespace scene47_test;

constexpr uint32_t gauge_flag = 0x8021B0E4;  // section 17's byte behind its 36644 flag services
// Base of the game flag bits, eight to a byte; flag_byte below turns a flag number into an
// address.
constexpr uint32_t flags = testbench::scene_modules::game_flags;

// Prepares a world in which every state under test finds what it reads: an opponent task, calls
// that answer, a filled entry list and a camera. The tests then snapshot memory, run one state
// once and compare the changes with a list of allowed ranges.
class Scene47MemoryDiff : public Scene47Test {
protected:
    void SetUp() override {
        Scene47Test::SetUp();
        rival = actor(s47::scene47_barrier_idle_address, 1);
        mem.write_u16(rival.task + 0x28, static_cast<uint16_t>(mem.u16(rival.task + 0x28) | 2));
        // The planted word and the mover's answer below are the same task, so the opponent rows
        // all act on one known actor whose address the table can list.
        mem.write_u32(opponent_word, rival.task);
        more->mover.script_returns({}, static_cast<int32_t>(rival.task));
        more->fight.script_returns({}, 1);
        more->contact_push.script_returns({}, 1);
        mem.write_u16(gs + 0x3B8, 8);
        // Eight list entries, 0x20 bytes apart. The switch rows name offsets up to 0xA0 from an
        // entry, so entries overlap one another; that is enough here because the check looks at
        // which addresses change, not at what they hold.
        for (uint32_t i = 0; i < 8; ++i) mem.write_u32(gs + 0x3BC + 4 * i, records + 0x200 + 0x20 * i);
        data.f32(0x80246A30, 100.0f);
        data.f32(0x80246A34, 200.0f);
        mem.write_f32(nearest, 1000.0f);
        camera_eye(0.0f, 0.0f, 0.0f);
    }
    // A placed task in `state` whose set-up `setup` (when given) has built its objects.
    uint32_t built(uint32_t setup, uint32_t state, uint8_t mode = 0) {
        // With a set-up the task starts in that state, so call_state can run it and create the
        // objects that `state` works on. Without one the task goes straight into `state` and has
        // no objects.
        const uint32_t t = placed(setup != 0 ? setup : state, 10, 20, 30, mode);
        if (setup != 0) call_state(setup, t);
        // Must come after the set-up has run, because the set-up leaves its own successor in the
        // handler word.
        mem.write_u32(t + handler_word, state);
        return t;
    }
    testbench::SceneActor rival;
};

// One function to check. `make` and `writes` are callables rather than values, because the task
// address and its objects exist only once the row is running, and because `make` changes shared
// state that must not leak into earlier rows.
struct Row {
    const char* name;
    uint32_t state;
    std::function<uint32_t()> make;  // the task, arranged so the step or end action is due
    std::function<std::vector<GuestRange>(uint32_t)> writes;
    uint32_t successor;  // 0: the state itself
};

// First builds the table of rows, then runs them through one shared loop. A row lists what may
// change, not what must: a listed field that stays the same passes, while a changed byte outside
// the list fails.
TEST_F(Scene47MemoryDiff, EveryFunctionWritesOnlyItsFields) {
    const auto g = [](uint32_t offset, uint32_t size) { return GuestRange{gs + offset, size}; };
    // Flag 673 lies in byte 84, since 673 / 8 = 84. The allowance is a whole byte, so the check
    // does not tell a flag from its seven neighbours.
    const auto flag_byte = [](uint32_t n) { return GuestRange{flags + n / 8, 1}; };
    // Ranges inside the task, given as offset and size. The handler word is always included, which
    // suits rows that move to another state; most rows that stay put list bare ranges instead, so
    // a changed handler shows up in the diff too.
    const auto own = [](uint32_t t, std::vector<std::pair<uint32_t, uint32_t>> fields) {
        std::vector<GuestRange> r{{t + handler_word, 4}};
        for (auto [o, n] : fields) r.push_back({t + o, n});
        return r;
    };
    // Takes the first list by value and appends to that copy, so shared lists such as `action`
    // stay unchanged between rows.
    const auto plus = [](std::vector<GuestRange> a, const std::vector<GuestRange>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    // For set-ups that create objects. These rows change the handler without listing it, so the
    // task itself must lie within these ranges; the rows therefore pin down only what happens
    // outside them.
    const std::vector<GuestRange> creating{pool_heap, kernel_lists};
    const std::vector<GuestRange> take_over{g(0x18E, 4), {gauge_flag, 1}};
    const std::vector<GuestRange> action{g(0x1A0, 0x40)};
    const std::vector<GuestRange> mode_request{g(0x04, 4), g(0x164, 4), g(0x17C, 8)};
    // Makes a `make` function that builds the task and then sets its counter. The counter comes
    // last because a set-up run inside built() may write it. Everything is captured by value, as
    // the result outlives this call.
    const auto at_count = [this](uint32_t state, uint16_t c, uint32_t setup = 0) {
        return [this, state, c, setup] {
            const uint32_t t = built(setup, state);
            mem.write_u16(t + 0x3C, c);
            return t;
        };
    };
    // For states that wait for the player to reach a spot: the player is placed first, then the
    // task is built.
    const auto on = [this](uint32_t state, float x, float z, uint32_t setup = 0) {
        return [this, state, x, z, setup] {
            place_player(x, z);
            return built(setup, state);
        };
    };
    // For states that wait for an action to end: actions can start and none is running, so the
    // step is due at once.
    const auto ready = [this](uint32_t state, uint32_t setup = 0) {
        return [this, state, setup] {
            actions_ready();
            action_running(0);
            return built(setup, state);
        };
    };

    // The first row lists `nearest - t` as an offset. own() adds t back, and unsigned arithmetic
    // wraps, so the result is exactly `nearest` even though that word lies outside the task.
    const std::vector<Row> rows = {
        {"init_sound_distance", 0x802408F0, at_count(0x802408F0, 5),
         [&](uint32_t t) { return own(t, {{0x3C, 2}, {nearest - t, 4}}); }, 0x8024092C},
        {"reset_sound_distance", 0x8024092C, at_count(0x8024092C, 5),
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}, {nearest, 4}}; }, 0},
        {"barrier_setup", 0x80240950, [this] { return built(0, 0x80240950); },
         [&](uint32_t) { return creating; }, 0x80240CF8},
        {"barrier_wait_player", 0x80240CF8, on(0x80240CF8, 0.0f, 0.0f),
         [&](uint32_t t) { return plus(own(t, {}), take_over); }, 0x80240DF4},
        {"barrier_walk_player", 0x80240DF4, ready(0x80240DF4), [&](uint32_t t) { return plus(own(t, {}), action); },
         0x80240E8C},
        {"barrier_first_action", 0x80240E8C, ready(0x80240E8C), [&](uint32_t t) { return plus(own(t, {}), action); },
         0x80240EF8},
        {"barrier_second_action", 0x80240EF8, ready(0x80240EF8),
         [&](uint32_t t) { return plus(own(t, {{0x3C, 2}}), action); }, 0x80240F7C},
        {"barrier_fade", 0x80240F7C, at_count(0x80240F7C, 75, 0x80240950),
         [&](uint32_t t) {
             auto r = own(t, {{0x3C, 2}});
             // The fade may touch one byte in each of the four objects and one in its scenery
             // record, which is why this row has to be built through the barrier's set-up.
             for (uint32_t i = 0; i < 4; ++i) r.insert(r.end(), {{object_of(t, i) + 0x22, 1}, {scenery(t, i) + 0x4B, 1}});
             return r;
         },
         0x80241068},
        {"barrier_return_camera", 0x80241068, ready(0x80241068, 0x80240950),
         [&](uint32_t t) { return plus(own(t, {{0x74, 4}}), {{gauge_flag, 1}, flag_byte(366), g(0x1A0, 0x40)}); },
         0x80241214},
    };
    // The two switches run through the same eight states at different addresses, so one
    // description yields the rows of both. `entry` picks the list entry that reveal writes to, and
    // `c` adds the one row that only switch C has.
    struct Switch {
        const char* name;
        uint32_t setup, wait, walk, press, fade_out, show, reveal, idle;
        float mark_z;
        uint32_t flag, entry;
        bool c;
    };
    // Flags 369 and 370 both fall in byte 46, so the allowed ranges alone would not notice one
    // switch setting the other's flag.
    const Switch switches[] = {
        {"B", 0x80241220, 0x802413A0, 0x80241420, 0x802414B8, 0x80241524, 0x802415B4, 0x802416EC, 0x802418D4, -90.0f,
         369, 5, false},
        {"C", 0x802418E0, 0x80241A68, 0x80241AE8, 0x80241B80, 0x80241BEC, 0x80241C7C, 0x80241DB4, 0x80241FD4, 100.0f,
         370, 6, true},
    };
    std::vector<Row> all = rows;
    for (const Switch& s : switches) {
        const std::string n = s.name;
        const uint32_t entry_7 = records + 0x200 + 0x20 * 7;
        // The lambdas run only after this loop has ended, so `s` is copied into those that use it;
        // a reference would outlive the loop variable.
        all.push_back({s.name, s.setup, [this, s] { return built(0, s.setup); },
                       [&, s](uint32_t) { return plus(creating, {flag_byte(673)}); }, s.wait});
        all.push_back({s.name, s.wait, on(s.wait, -180.0f, s.mark_z),
                       [&](uint32_t t) { return plus(own(t, {}), take_over); }, s.walk});
        all.push_back({s.name, s.walk, ready(s.walk), [&](uint32_t t) { return plus(own(t, {}), action); }, s.press});
        all.push_back({s.name, s.press, ready(s.press), [&](uint32_t t) { return plus(own(t, {}), action); }, s.fade_out});
        // Unlike the walk and press rows, this one runs the switch's set-up first, so the state
        // has real objects to work on.
        all.push_back({s.name, s.fade_out, ready(s.fade_out, s.setup),
                       [&](uint32_t t) { return plus(own(t, {{0x3C, 2}}), {{input_block, 2}}); }, s.show});
        all.push_back({s.name, s.show, at_count(s.show, 30),
                       [&](uint32_t t) { return plus(own(t, {{0x3C, 2}}), {{input_block, 2}}); }, s.reveal});
        // Reveal is checked at several counts because it does different things at each. At 30 it
        // stays in its state and may write five bytes of the switch's own entry, for B at records
        // + 0x200 + 0xA0 + 0x93.
        all.push_back({s.name, s.reveal, at_count(s.reveal, 30),
                       [&, s](uint32_t t) {
                           return plus(own(t, {{0x3C, 2}}), {{records + 0x200 + 0x20 * s.entry + 0x93, 5}});
                       },
                       0});
        // At count 150 reveal ends: it sets the switch's flag, starts an action and goes idle. The
        // action must be possible, so actions_ready() runs before the task is built.
        all.push_back({s.name, s.reveal,
                       [this, s, at_count] {
                           actions_ready();
                           return at_count(s.reveal, 150)();
                       },
                       [&, s, entry_7](uint32_t t) {
                           return plus(own(t, {{0x3C, 2}}), {{input_block, 2}, {gauge_flag, 1}, flag_byte(s.flag),
                                                             g(0x1A0, 0x40), {entry_7 + 0xA0, 2}});
                       },
                       s.idle});
        // Switch C has one more step, at count 26, which touches flag 673 and several fields of
        // the game state but does not leave reveal.
        if (s.c)
            all.push_back({s.name, s.reveal, at_count(s.reveal, 26),
                           [&](uint32_t t) {
                               return plus(own(t, {{0x3C, 2}}), {flag_byte(673), g(0x1114, 2), g(0x181, 2), g(0x187, 1),
                                                                 g(0x04, 4)});
                           },
                           0});
    }
    const std::vector<Row> rest = {
        {"hazard_setup", 0x80241FE0, [this] { return built(0, 0x80241FE0); }, [&](uint32_t) { return creating; },
         0x80242BE0},
        {"hazard_update", 0x80242BE0,
         [this] {
             // No set-up runs here, so the size is written by hand. The task stands at (1, 2, 3),
             // about 3.74 from the eye and under the planted 1000, so the nearest distance is due
             // to change as well.
             const uint32_t t = built(0, 0x80242BE0);
             mem.write_f32(t + 0x90, 5.0f);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}, {t + 0x94, 1}, {nearest, 4}}; }, 0},
        {"cycle_object_setup", 0x802430FC, [this] { return built(0, 0x802430FC); },
         [&](uint32_t) { return creating; }, 0x80243224},
        {"cycle_object_update", 0x80243224, [this] { return built(0x802430FC, 0x80243224); },
         [&](uint32_t t) { return std::vector<GuestRange>{{scenery(t, 0) + 0x4C, 2}}; }, 0},
        {"burst_setup", 0x80243260, at_count(0x80243260, 9), [&](uint32_t t) { return own(t, {{0x3C, 2}}); },
         0x802432C0},
        {"burst_wait_player", 0x802432C0, on(0x802432C0, 410.0f, 660.0f),
         [&](uint32_t t) { return own(t, {{0x3C, 2}, {0x90, 4}}); }, 0x8024332C},
        {"burst_run", 0x8024332C,
         [this] {
             place_player(330.0f, 0.0f);
             const uint32_t t = built(0, 0x8024332C);
             mem.write_u16(t + 0x3C, 90);
             mem.write_u16(t + 0x90, 1);
             return t;
         },
         [&](uint32_t t) { return own(t, {{0x3C, 2}, {0x90, 4}}); }, 0x802435AC},
        {"opponent_setup", 0x802435B8, [this] { return built(0, 0x802435B8); },
         [&](uint32_t t) { return plus(own(t, {}), {{opponent_word, 4}, g(0xBA2, 1)}); }, 0x8024363C},
        {"opponent_place", 0x8024363C, [this] { return built(0, 0x8024363C); },
         [&](uint32_t t) {
             return plus(own(t, {}), {{rival.records[0] + 0x04, 12}, {rival.records[0] + 0x12, 2}, {rival.task + 0x90, 0x14}});
         },
         0x802436C0},
        {"opponent_wait_player", 0x802436C0, on(0x802436C0, -200.0f, 0.0f),
         [&](uint32_t t) { return own(t, {{0x3C, 2}}); }, 0x80243724},
        {"opponent_turn_camera", 0x80243724, at_count(0x80243724, 2),
         [&](uint32_t t) { return plus(own(t, {{0x3C, 2}}), {g(0x18E, 4)}); }, 0x802437F0},
        {"opponent_start_talk", 0x802437F0, at_count(0x802437F0, 60),
         [&](uint32_t t) {
             return plus(own(t, {{0x3C, 2}}), {{0x8008EE78, 4}, {rival.task + 0x90, 0x14}});
         },
         0x802438F8},
        {"opponent_talk", 0x802438F8,
         [this, at_count] {
             // The talk state waits for the message to finish, not for its counter, so the message
             // is ended first and the count stays 0.
             end_message();
             return at_count(0x802438F8, 0)();
         },
         [&](uint32_t t) { return plus(own(t, {{0x3C, 2}}), {{rival.task + 0x90, 0x14}}); }, 0x802439B4},
        {"opponent_prepare", 0x802439B4, at_count(0x802439B4, 60),
         [&](uint32_t t) {
             return plus(own(t, {{0x3C, 2}}), {{rival.task + 0x90, 0x14}, {rival.records[0] + 0x12, 2}});
         },
         0},
        {"opponent_start_fight", 0x80243A74, [this] { return built(0, 0x80243A74); },
         [&](uint32_t t) {
             return plus(own(t, {}), {g(0x3A2, 4), g(0xBA2, 1), {player_record + 0x04, 4}});
         },
         0x80243B04},
        {"exit_setup", 0x80243B10, at_count(0x80243B10, 9), [&](uint32_t t) { return own(t, {{0x3C, 2}}); }, 0x80243B3C},
        {"exit_delay", 0x80243B3C, at_count(0x80243B3C, 60),
         [&](uint32_t t) { return plus(own(t, {{0x3C, 2}}), {g(0x434, 1)}); }, 0x80243B88},
        {"exit_wait_player", 0x80243B88, on(0x80243B88, -65.0f, 0.0f),
         [&](uint32_t t) { return plus(own(t, {}), take_over); }, 0x80243C84},
        {"exit_walk_player", 0x80243C84, ready(0x80243C84), [&](uint32_t t) { return plus(own(t, {}), action); },
         0x80243D1C},
        {"exit_request_mode", 0x80243D1C, ready(0x80243D1C),
         [&](uint32_t t) { return plus(own(t, {}), plus(mode_request, {g(0x434, 1)})); }, 0x80243D88},
        {"ride_setup", 0x80243D94, [this] { return built(0, 0x80243D94); },
         [&](uint32_t) { return plus(creating, {{gauge_flag, 1}}); }, 0x80243F38},
        {"ride_place_player", 0x80243F38, [this] { return built(0, 0x80243F38); },
         [&](uint32_t t) {
             return plus(own(t, {}), {{player_task + 0x2C, 4}, {player_task + 0x44, 4}, {player_task + 0x54, 4},
                                      g(0x1E4, 4), {player_record + 0x04, 12}, {player_record + 0x12, 2}, g(0x18E, 4)});
         },
         0x80244074},
        {"ride_start_action", 0x80244074, ready(0x80244074), [&](uint32_t t) { return plus(own(t, {}), action); },
         0x802440D8},
        {"ride_move", 0x802440D8,
         [this] {
             // At count 300 the ride is over. This row does not list the scenery height, so the
             // final step must request the new mode without moving the object again.
             const uint32_t t = built(0x80243D94, 0x802440D8);
             mem.write_u16(t + 0x3C, 300);
             return t;
         },
         [&](uint32_t t) { return plus(own(t, {{0x3C, 2}, {0x94, 4}}), plus(mode_request, {flag_byte(416)})); },
         0x80244248},
        {"ride_move, moving", 0x802440D8,
         [this] {
             // The same state in mid-ride: at count 40 it may change only its counter, the four
             // bytes at 0x94 and the object's height, and it keeps its handler.
             const uint32_t t = built(0x80243D94, 0x802440D8);
             mem.write_u16(t + 0x3C, 40);
             return t;
         },
         [&](uint32_t t) { return std::vector<GuestRange>{{t + 0x3C, 2}, {t + 0x94, 4}, {scenery(t, 0) + 0x08, 4}}; },
         0},
    };
    all.insert(all.end(), rest.begin(), rest.end());

    for (const Row& row : all) {
        SCOPED_TRACE(std::string(row.name) + " " + std::to_string(row.state));
        // Earlier rows may have left a mode request, a taken-over player or a running action
        // behind. This is cleared before make() so that a row can still arrange its own
        // conditions.
        mem.write_u8(gs + 0x17D, 0);
        mem.write_u16(gs + 0x18E, 0);
        action_running(0);
        const uint32_t t = row.make();
        mem.write_u32(t + handler_word, row.state);
        // Fills the object array handed to the state below. It has to run before the snapshot, or
        // its own writes would count as changes made by the state.
        call(s6::collect_task_objects_address, {t});
        MemorySnapshot before(rdram());
        call(row.state, {t, object_array});
        // The ranges are worked out after the call; object addresses in them are those of objects
        // that make() had already built.
        EXPECT_EQ(unexpected_changes(before, row.writes(t)), "");
        EXPECT_EQ(handler(t), row.successor != 0 ? row.successor : row.state);
        retire(t);
    }
}

// An answer of 0 from the bank service means not loaded yet. Each of these five set-ups must then
// return with memory untouched, including its handler word, so that the same state simply runs
// again and asks once more.
TEST_F(Scene47MemoryDiff, TheSetupsThatLoadABankWaitForItAndChangeNothingMeanwhile) {
    services->bank.script_returns({}, 0);
    for (uint32_t setup : {0x80240950u, 0x80241220u, 0x802418E0u, 0x80241FE0u, 0x802435B8u}) {
        SCOPED_TRACE(setup);
        const uint32_t t = placed(setup);
        call(s6::collect_task_objects_address, {t});
        MemorySnapshot before(rdram());
        call(setup, {t, object_array});
        EXPECT_EQ(unexpected_changes(before, {}), "");
        EXPECT_EQ(handler(t), setup);
        EXPECT_EQ(object_count(t), 0u);
        ASSERT_FALSE(services->bank.calls().empty());
        EXPECT_EQ(services->bank.calls().back().a1, 0x80126EACu) << "section 11's end handler of bank loads";
        retire(t);
    }
    // The opponent's set-up is among the five, so this shows that it does not create its actor
    // before the bank is there.
    EXPECT_TRUE(more->mover.calls().empty());
}

}  // namespace
