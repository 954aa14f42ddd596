// The 61 commands of the event scripts, a row each: a minimal script (the
// command, then a yield and the end), the state before, the effect, the
// ending (continue runs on into the yield behind it, yield stops behind the
// command, wait stays on it) and the memory the command may change.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "event_script_fixture.h"

namespace {

using namespace event_script_fixture;
using cut_in_fixture::Vec;

// A table of rows drives the script interpreter, one command per row. For each row run_row writes
// the command and its parameter cells to guest memory, starts the script, applies the row's own
// state, takes a snapshot and runs one step. It then compares the return value, the resume
// address, the row's check and the changed memory. The rows run in order on the same guest memory,
// so run_row sets the shared task, camera and slot fields again each time and clears the recorded
// calls. A last loop looks for a row for each code.
constexpr uint32_t model_a = 0x80547A00;
constexpr uint32_t motion = 0x80547B00;
constexpr uint32_t scratch = 0x80547C00;
// The halfword of newly pressed buttons as the button rows set it. The command compares the whole
// halfword: 0x8000 passes, 0x8001 waits.
constexpr uint32_t pad_pressed = 0x80089478;
constexpr uint32_t counted_function = 0x80547D00;  // a guest address only the counting stand-in answers

// The first three return 0 from the step and differ just in the address the script resumes at. The
// fourth returns 1 and leaves that address on the command.
enum class Ends { proceed, yield, wait, end };

// One case of the table. A command with several outcomes has several rows with the same code.
struct Row {
    std::string name;
    uint32_t code;
    // Each value fills a cell of its own, 20 bytes long, behind the command's cell.
    std::vector<uint32_t> params;
    Ends ends;
    // Runs after the script start and the slot reset, so it can override both, and before the
    // snapshot, so its writes do not count as changes.
    std::function<void()> before;
    // Runs before the memory comparison: a guest write made here would be reported as a change by
    // the command.
    std::function<void()> check;
    // Comes on top of the ranges run_row allows for each row. An empty list therefore also states
    // that the command writes nothing else.
    std::vector<testbench::GuestRange> allowed;
};

// Holds one actor in slot 0 and the counting function across the whole table. A new row can rely
// on what run_row resets, and has to set any other state it needs in its before function.
class EventScriptCommands : public EventScriptTest {
protected:
    void SetUp() override {
        EventScriptTest::SetUp();
        counted = std::make_unique<testbench::RecordingFake>(counted_function);
        mem.write_words(motion, {0x01680600, 0x00000000, 0x3F800000});
        // The fake's answer is the divisor of the turning rows: a turn of -800 over 8 gives -100 a
        // step. It stays in force when clear_calls drops the recorded calls.
        last_frame->script_returns({}, 8);
        // The address is kept because the script start clears the slots and run_row has to put the
        // actor back.
        actor = add_actor(0, model_a);
    }
    void TearDown() override {
        counted.reset();
        EventScriptTest::TearDown();
    }
    // Runs one row on a fresh script; returns what failed, or "".
    void run_row(const Row& r) {
        // All rows share one test body, so the name is what tells which row a failure belongs to.
        SCOPED_TRACE(r.name);
        ScriptBuilder s = script();
        // The command's own cell. Parameters follow at + 20, + 40 and so on, and a waiting command
        // must resume at exactly this address.
        const uint32_t at = s.command(r.code, {});
        // The parameter cells after the command's own.
        ScriptBuilder rest(mem, at + 20);
        for (uint32_t p : r.params) rest.command(p);
        // The row's second parameter just reserves the cell at + 40. Its five words, 20 bytes, are
        // overwritten here, which leaves the parameters behind it in place.
        if (r.code == 0x12340037) {  // cell 2 holds a whole descriptor
            const uint32_t words[5] = {0x3700, 1, 0, 0, 0};
            for (uint32_t i = 0; i < 5; ++i) mem.write_u32(at + 40 + 4 * i, words[i]);
        }
        // The yield behind the parameters tells the endings apart. If it ran, the script resumes
        // at sentinel + 20, and if the command itself yielded, at sentinel.
        const uint32_t sentinel = rest.command(yield_code);
        rest.end();
        mem.write_u8(task + 0x90, 0);  // no flag change pending from an earlier row
        // The clear_flag_delayed row leaves a countdown of 5 in this byte.
        mem.write_u8(task + 0x91, 0);
        // Known camera values, different in each component, so the rows that build a goal from the
        // current camera show which value went where.
        camera_at({1.5f, 2.25f, -3.0f}, {4.0f, 5.0f, 6.0f});
        mem.write_f32(character.camera_record(mem) + 0x1C, 33.0f);
        start_script(at);
        // The actor of slot 0 again (the start clears the slots), idle and not done.
        mem.write_u32(slot(0), actor);
        // Slot fields used by the rows: task at +0, model at +4, state byte at +8, done byte at
        // +9, motion at +0xC, speed at +0x10 and turn per step at +0x14.
        mem.write_u32(slot(0) + 4, model_a);
        mem.write_u8(slot(0) + 9, 0);
        mem.write_u16(model_a + 0x78, 0);
        // Has to come after the resets above, or they would undo what the row sets.
        if (r.before) r.before();
        const uint32_t k = character.camera_record(mem);
        // What a step may change in any row: the script task's work fields from 0x90 to 0xA3, the
        // live eye, and the camera record's angle, eye and target.
        std::vector<testbench::GuestRange> allowed = {{task + 0x90, 0x14}, {live_eye, 12}, {k + 0x1C, 4}, {k + 0x30, 0x18}};
        allowed.insert(allowed.end(), r.allowed.begin(), r.allowed.end());
        // Taken after all of the preparation, so the comparison covers the step and the check
        // alone.
        const testbench::MemorySnapshot snapshot(rdram());
        const uint32_t result = run();
        switch (r.ends) {
        case Ends::proceed:
            EXPECT_EQ(result, 0u);
            // Both the command and the yield ran in this one step.
            EXPECT_EQ(resume(), sentinel + 20) << "continued into the yield behind it";
            break;
        case Ends::yield:
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(resume(), sentinel) << "yielded behind the command";
            break;
        case Ends::wait:
            EXPECT_EQ(result, 0u);
            EXPECT_EQ(resume(), at) << "waits on the command";
            break;
        case Ends::end:
            EXPECT_EQ(result, 1u);
            EXPECT_EQ(resume(), at);
            break;
        }
        // Uses the calls recorded during the step, so it has to come before clear_calls.
        if (r.check) r.check();
        EXPECT_EQ(unexpected_changes(snapshot, allowed), "");
        // The checks count calls from zero, so one row's calls must not reach the next.
        clear_calls();
    }
    // Add a new fake here when a row counts its calls. The scripted answers are kept, as the fixed
    // answer of last_frame needs.
    void clear_calls() {
        for (auto* f : {sound.get(), message.get(), music.get(), shake.get(), last_frame.get(), clear34.get()})
            f->clear_calls();
        // The list's type is written out so that each pointer can convert to the common
        // RecordingFake pointer.
        for (testbench::RecordingFake* f : std::initializer_list<testbench::RecordingFake*>{fight_switch.get(), point_sound.get(), table_task.get(), counted.get()})
            f->clear_calls();
        neighbours->camera_goal.clear_calls();
        neighbours->part_points.clear_calls();
    }
    // Read as an unsigned halfword, so a negative yaw appears wrapped: 50 - 100 is compared as the
    // 16-bit form of -50.
    uint16_t yaw() const { return mem.u16(actor_record(0) + 0x12); }

    uint32_t actor = 0;
    std::unique_ptr<testbench::RecordingFake> counted;
};

// The float's bit pattern, for comparing arguments that reach the callee in an integer register or
// on the stack.
uint32_t f(float v) { return std::bit_cast<uint32_t>(v); }

TEST_F(EventScriptCommands, EveryCommandHasItsEffectAndItsEnding) {
    // Set to 1 by the plain motion starts and to 0 by the when-done starts and by the wait for an
    // actor.
    const uint32_t s354 = gs::address + 0x354;
    // The task pool on the game heap and the kernel's task system words, for the rows that create tasks.
    const testbench::GuestRange pool{0x80400000, 0x10000};
    const testbench::GuestRange kernel_state{0x80089300, 0x100};
    // Two bytes, so a turn that also touched the position next to the yaw would fail the row.
    const testbench::GuestRange yaw_range{actor_record(0) + 0x12, 2};
    const uint32_t k = character.camera_record(mem);
    auto goal_row = [this](uint32_t number) {
        return [this, number] { ASSERT_EQ(goals(number).size(), 1u) << number; };
    };
    // Integer parameters that stand for fractions are in thousandths: 2500 is 2.5. Several rows
    // pass a value wider than its field, such as 0x10005 for a halfword, to pin that the low part
    // is kept.
    std::vector<Row> rows = {
        {"wait_button_8000 with another button too", 0x12340001, {}, Ends::wait,
         [this] { mem.write_u16(pad_pressed, 0x8001); }, nullptr, {}},
        {"wait_button_8000", 0x12340001, {}, Ends::proceed, [this] { mem.write_u16(pad_pressed, 0x8000); }, nullptr, {}},
        {"set_state_word_356", 0x12340002, {}, Ends::proceed, nullptr,
         [this] { EXPECT_EQ(mem.u16(gs::address + 0x356), 1); }, {{gs::address + 0x356, 2}}},
        {"clear_state_word_356", 0x12340003, {}, Ends::proceed, [this] { mem.write_u16(gs::address + 0x356, 1); },
         [this] { EXPECT_EQ(mem.u16(gs::address + 0x356), 0); }, {{gs::address + 0x356, 2}}},
        {"wait_state_word_358 while 0", 0x12340004, {}, Ends::wait, [this] { mem.write_u16(gs::address + 0x358, 0); },
         nullptr, {}},
        {"wait_state_word_358", 0x12340004, {}, Ends::proceed, [this] { mem.write_u16(gs::address + 0x358, 1); }, nullptr,
         {}},
        {"show_message", 0x12340005, {0x80123400}, Ends::proceed, nullptr,
         [this] {
             ASSERT_EQ(message->calls().size(), 1u);
             EXPECT_EQ(message->calls()[0].a0, 0x80123400u);
         },
         {}},
        {"set_actor_task_flags", 0x12340006, {0, 0x30}, Ends::proceed, [this] { mem.write_u32(actor + 0x2C, 0x101); },
         [this] { EXPECT_EQ(mem.u32(actor + 0x2C), 0x131u); }, {{actor + 0x2C, 4}}},
        {"clear_actor_task_flags", 0x12340007, {0, 0x101}, Ends::proceed, [this] { mem.write_u32(actor + 0x2C, 0x131); },
         [this] { EXPECT_EQ(mem.u32(actor + 0x2C), 0x30u); }, {{actor + 0x2C, 4}}},
        {"update_actor_part_points", 0x12340008, {0}, Ends::proceed, nullptr,
         [this] {
             ASSERT_EQ(neighbours->part_points.calls().size(), 1u);
             EXPECT_EQ(neighbours->part_points.calls()[0].a0, actor);
             EXPECT_EQ(neighbours->part_points.calls()[0].a1, 0u);
         },
         {}},
        {"ensure_singleton_task", 0x12340009, {}, Ends::yield, nullptr,
         [this] { EXPECT_NE(mem.u32(0x802170B4), 0u); }, {{0x802170B4, 4}, pool, kernel_state}},
        {"turn_actor", 0x1234000A, {0, word(-100)}, Ends::proceed, [this] { mem.write_u16(actor_record(0) + 0x12, 50); },
         [this] { EXPECT_EQ(yaw(), static_cast<uint16_t>(-50)); }, {yaw_range}},
        {"place_actor", 0x1234000B, {word(1000), word(2500), word(-3000), 0x12345, 0}, Ends::proceed, nullptr,
         [this] {
             // Positions are scaled from thousandths, while the angle 0x12345 is cut to its low
             // half, 0x2345, and not reduced to one circle.
             const uint32_t r = actor_record(0);
             EXPECT_FLOAT_EQ(mem.f32(r + 4), 1.0f);
             EXPECT_FLOAT_EQ(mem.f32(r + 8), 2.5f);
             EXPECT_FLOAT_EQ(mem.f32(r + 0xC), -3.0f);
             EXPECT_EQ(yaw(), 0x2345);
         },
         {{actor_record(0) + 4, 0x10}}},
        {"start_actor_motion_turning", 0x1234000C, {motion, word(scaled(2.0f)), word(-800), 0}, Ends::yield, nullptr,
         [this, s354] {
             // A start puts 1 in the slot's state byte and 1 in the model's halfword at +0x78.
             EXPECT_EQ(mem.u8(slot(0) + 8), 1);
             EXPECT_EQ(mem.u16(model_a + 0x78), 1);
             EXPECT_EQ(mem.u32(slot(0) + 0xC), motion);
             EXPECT_FLOAT_EQ(mem.f32(slot(0) + 0x10), 2.0f);
             // The total turn is divided by the motion's last frame, here 8, to get the turn for
             // each step.
             EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(0) + 0x14)), -100) << "-800 / 8";
             EXPECT_EQ(mem.u8(slot(0) + 9), 0);
             EXPECT_EQ(mem.u16(s354), 1);
         },
         {{slot_base, 24}, {model_a + 0x78, 2}, {s354, 2}}},
        {"start_actor_motion_turning_when_done, not done", 0x1234000D, {motion, 0, 800, 0}, Ends::wait,
         [this] { mem.write_u8(slot(0) + 9, 0); }, nullptr, {}},
        {"start_actor_motion_turning_when_done", 0x1234000D, {motion, 0, 801, 0}, Ends::yield,
         [this, s354] {
             // A done byte other than 0 is what lets the when-done start go ahead. The row before,
             // with 0, waits.
             mem.write_u8(slot(0) + 9, 1);
             // Starts from a value that is neither 0 nor 1, so the 0 expected afterwards must have
             // been written by the command.
             mem.write_u16(s354, 7);
         },
         [this, s354] {
             EXPECT_EQ(static_cast<int32_t>(mem.u32(slot(0) + 0x14)), 100) << "801 / 8 truncated";
             EXPECT_EQ(mem.u16(s354), 0);
             // The start clears the done byte, so the new motion begins as not done.
             EXPECT_EQ(mem.u8(slot(0) + 9), 0);
         },
         {{slot_base, 24}, {model_a + 0x78, 2}, {s354, 2}}},
        {"start_actor_motion on a starting slot", 0x1234000E, {motion, word(scaled(4.0f)), 0}, Ends::wait,
         [this] {
             // The slot is already starting this same motion at this same speed. The command then
             // waits and, as the empty range list shows, writes nothing to the slot.
             mem.write_u8(slot(0) + 8, 1);
             mem.write_u16(model_a + 0x78, 1);
             mem.write_f32(slot(0) + 0x10, 4.0f);
             mem.write_u32(slot(0) + 0xC, motion);
         },
         nullptr, {}},
        {"start_actor_motion", 0x1234000E, {motion, word(scaled(4.0f)), 0}, Ends::yield,
         [this] { mem.write_u32(slot(0) + 0x14, 9); },
         [this, s354] {
             // The 9 written before stands for a turn left from an earlier motion. A plain start
             // must clear it or the actor would go on turning.
             EXPECT_EQ(mem.u32(slot(0) + 0x14), 0u);
             EXPECT_EQ(mem.u16(s354), 1);
             EXPECT_TRUE(last_frame->calls().empty()) << "no turn, no last frame";
         },
         {{slot_base, 24}, {model_a + 0x78, 2}, {s354, 2}}},
        {"start_actor_motion_when_done, not done", 0x1234000F, {motion, 0, 0}, Ends::wait, nullptr, nullptr, {}},
        {"start_actor_motion_when_done", 0x1234000F, {motion, 0, 0}, Ends::yield, [this] { mem.write_u8(slot(0) + 9, 3); },
         [this, s354] { EXPECT_EQ(mem.u16(s354), 0); }, {{slot_base, 24}, {model_a + 0x78, 2}, {s354, 2}}},
        {"wait_actor_done, not done", 0x12340010, {0}, Ends::wait, [this, s354] { mem.write_u16(s354, 4); },
         [this, s354] { EXPECT_EQ(mem.u16(s354), 0); }, {{s354, 2}}},
        {"wait_actor_done", 0x12340010, {0}, Ends::yield, [this] { mem.write_u8(slot(0) + 9, 1); }, nullptr, {{s354, 2}}},
        {"start_actor_fight refused", 0x12340011, {0, 0x10005}, Ends::wait,
         [this] { fight_switch->script_returns({0}, 0); }, [this] { EXPECT_TRUE(sound->calls().empty()); }, {}},
        {"start_actor_fight", 0x12340011, {0, 0x10005}, Ends::yield, [this] { fight_switch->script_returns({1}, 0); },
         [this] {
             // The switch answered 1, so the command goes on. In the refused row it answers 0, and
             // the command stays where it is without a sound.
             ASSERT_EQ(fight_switch->calls().size(), 1u);
             EXPECT_EQ(fight_switch->calls()[0].a0, actor);
             // The low half of 0x10005.
             EXPECT_EQ(mem.u16(gs::address + 0x3A2), 5);
             ASSERT_EQ(sound->calls().size(), 1u);
             EXPECT_EQ(sound->calls()[0].a0, 7u);
         },
         {{gs::address + 0x3A2, 2}}},
        {"wait_message_state while 0", 0x12340012, {}, Ends::wait, [this] { message_state->script_returns({0}, 0); },
         nullptr, {}},
        {"wait_message_state", 0x12340012, {}, Ends::yield, [this] { message_state->script_returns({1}, 0); }, nullptr, {}},
        {"wait_message_idle while 0", 0x12340013, {}, Ends::wait, [this] { message_idle->script_returns({0}, 0); }, nullptr,
         {}},
        {"wait_message_idle", 0x12340013, {}, Ends::yield, [this] { message_idle->script_returns({1}, 0); }, nullptr, {}},
        {"skip_cell", 0x12340014, {0x12340016}, Ends::proceed, nullptr, nullptr, {}},
        {"end_script", 0x12340015, {}, Ends::end, nullptr, nullptr, {}},
        {"halt_script", 0x12340016, {}, Ends::wait, nullptr, nullptr, {}},
        {"turn_actor_swapped", 0x12340017, {300, 0}, Ends::proceed, [this] { mem.write_u16(actor_record(0) + 0x12, 0xFF00); },
         [this] { EXPECT_EQ(yaw(), 0x002C); }, {yaw_range}},
        {"set_input_block", 0x12340018, {0x10003}, Ends::proceed, nullptr, [this] { EXPECT_EQ(mem.u16(0x80089354), 3); },
         {{0x80089354, 2}}},
        {"request_state_zero refused", 0x12340019, {}, Ends::wait, [this] { mem.write_u16(gs::address + 0x18E, 1); },
         nullptr, {}},
        {"request_state_zero", 0x12340019, {}, Ends::proceed, [this] { mem.write_u16(gs::address + 0x18E, 0); },
         [this] { EXPECT_EQ(mem.u16(gs::address + 0x18E), 1); }, {{gs::address + 0x18E, 10}}},
        {"request_mode6_and_run_actor, posting", 0x1234001A, {0}, Ends::wait,
         [this] {
             // 0 in the halfword at 0x18E means that no request is pending. This row and the two
             // after it follow the command through its steps: post, stay off while busy, take the
             // answer.
             mem.write_u16(gs::address + 0x18E, 0);
             mem.write_u16(gs::address + 0x190, 3);
         },
         [this] {
             // Posting marks the request as pending, writes 6 and 7 into the next two halfwords
             // and clears the answer at 0x196, so an old answer cannot be taken for the new one.
             EXPECT_EQ(mem.u16(gs::address + 0x18E), 1);
             EXPECT_EQ(mem.u16(gs::address + 0x190), 6);
             EXPECT_EQ(mem.u16(gs::address + 0x192), 7);
             EXPECT_EQ(mem.u16(gs::address + 0x196), 0);
             // The step byte moves to 1, and the next run of the command looks for the answer
             // instead of posting again.
             EXPECT_EQ(mem.u8(task + 0x98), 1);
         },
         {{gs::address + 0x18E, 10}}},
        {"request_mode6_and_run_actor, busy", 0x1234001A, {0}, Ends::wait,
         [this] {
             // With another request pending the command leaves it untouched: the row allows no
             // change to the request fields, and the step byte stays 0.
             mem.write_u16(gs::address + 0x18E, 1);
             mem.write_u16(gs::address + 0x190, 3);
         },
         [this] { EXPECT_EQ(mem.u8(task + 0x98), 0) << "not posted"; }, {}},
        {"request_mode6_and_run_actor, answered", 0x1234001A, {0}, Ends::proceed,
         [this] {
             // Puts the command into its second step with the answer already there, without
             // running the first.
             mem.write_u8(task + 0x98, 1);
             mem.write_u16(gs::address + 0x196, 1);
         },
         [this] {
             // State 2 sets the actor running, and the step byte goes back to 0 for the next
             // command that uses it.
             EXPECT_EQ(mem.u8(slot(0) + 8), 2);
             EXPECT_EQ(mem.u8(task + 0x98), 0);
         },
         {{slot_base, 24}}},
        {"set_state_word_194", 0x1234001B, {}, Ends::proceed, nullptr,
         [this] { EXPECT_EQ(mem.u16(gs::address + 0x194), 2); }, {{gs::address + 0x194, 2}}},
        {"store_word", 0x1234001C, {scratch, 0xCAFE}, Ends::proceed, nullptr,
         [this] { EXPECT_EQ(mem.u32(scratch), 0xCAFEu); }, {{scratch, 4}}},
        {"store_scaled_float", 0x1234001D, {scratch, word(-2500)}, Ends::proceed, nullptr,
         [this] { EXPECT_FLOAT_EQ(mem.f32(scratch), -2.5f); }, {{scratch, 4}}},
        {"wait_frames", 0x1234001E, {3}, Ends::wait, nullptr,
         [this] {
             // The first run stores the count and moves the step byte to 1. The counting down
             // belongs to later runs on the same command.
             EXPECT_EQ(mem.u16(task + 0x9C), 3);
             EXPECT_EQ(mem.u8(task + 0x98), 1);
         },
         {}},
        {"repeat_block", 0x1234001F, {2, 1}, Ends::wait, nullptr,
         [this] {
             // The first parameter goes to the same counter field that wait_frames uses.
             EXPECT_EQ(mem.u16(task + 0x9C), 2);
             EXPECT_EQ(mem.u8(task + 0x98), 1);
         },
         {}},
        {"repeat_block past its states", 0x1234001F, {2, 1}, Ends::proceed, [this] { mem.write_u8(task + 0x98, 3); },
         [this] { EXPECT_EQ(mem.u8(task + 0x98), 0); }, {}},
        {"wait_flag while clear", 0x12340020, {640}, Ends::wait, nullptr, nullptr, {}},
        {"wait_flag", 0x12340020, {641}, Ends::proceed, [this] { set_flag(641); }, nullptr, {}},
        {"set_flag_delayed by 256: at once", 0x12340021, {0x10000 + 650, 256}, Ends::proceed, nullptr,
         [this] {
             // The delay is kept in a byte, so 256 becomes 0 and the flag is set in the same step.
             // The flag number is cut to a halfword, 0x10000 + 650 to 650.
             EXPECT_TRUE(flag(650));
             EXPECT_EQ(mem.u16(task + 0x92), 650);
             EXPECT_EQ(mem.u8(task + 0x90), 0);
         },
         {{0x8008DC20, 0x200}}},
        {"clear_flag_delayed", 0x12340022, {651, 5}, Ends::proceed, [this] { set_flag(651); },
         [this] {
             // The flag is still set, since with a delay of 5 the clearing is left to later steps.
             EXPECT_TRUE(flag(651));
             EXPECT_EQ(mem.u8(task + 0x91), 5);
         },
         {}},
        {"camera_cut_ex", 0x12340023, {1000, 2000, 3000, 4000, 5000, 6000, 30000, 0x77}, Ends::yield,
         [this] { mem.write_u8(goal_active, 1); },
         [this] {
             // Goals are looked up by their number, which differs between the camera commands, so
             // each row also proves which command asked. The eye and the target are scaled from
             // thousandths.
             ASSERT_EQ(goals(733).size(), 1u);
             expect_goal(goals(733)[0], 0x80219FB4, 733, task, 1, 5.0f, {1, 2, 3}, 4294967296.0f, {4, 5, 6}, 0.0f, 30.0f,
                         0, 0x77);
             // A cut ends a goal that is being followed: the byte was 1 before the step.
             EXPECT_EQ(mem.u8(goal_active), 0);
         },
         {{goal_active, 1}}},
        {"camera_cut_and_yield", 0x12340024, {1000, 2000, 3000, 4000, 5000, 6000, 30000}, Ends::yield, nullptr,
         [this] {
             // Asks for the same goal as camera_cut under a different number, but gives up the
             // frame, where camera_cut runs on.
             ASSERT_EQ(goals(703).size(), 1u);
             expect_goal(goals(703)[0], 0x80219ED8, 703, task, 1, 5.0f, {1, 2, 3}, 4294967296.0f, {4, 5, 6}, 0.0f, 30.0f,
                         0, 0);
         },
         {}},
        {"camera_cut", 0x12340025, {1000, 2000, 3000, 4000, 5000, 6000, 30000}, Ends::proceed, nullptr,
         [this] {
             ASSERT_EQ(goals(717).size(), 1u);
             expect_goal(goals(717)[0], 0x80219F44, 717, task, 1, 5.0f, {1, 2, 3}, 4294967296.0f, {4, 5, 6}, 0.0f, 30.0f,
                         0, 0);
             // The request's mode travels in the fourth argument. The camera_hold_mode2 row is the
             // one that expects 2.
             EXPECT_EQ(neighbours->camera_goal.calls()[0].a3, 0u) << "mode 0";
         },
         {}},
        {"set_motion_params", 0x12340026, {1500, 2, 3, 4500, word(-500)}, Ends::yield, nullptr,
         [this] {
             // The first, fourth and fifth parameters are scaled to floats, and the two between
             // them pass unchanged.
             ASSERT_EQ(shake->calls().size(), 1u);
             const auto& c = shake->calls()[0];
             EXPECT_FLOAT_EQ(c.f12, 1.5f);
             EXPECT_EQ(c.a1, 2u);
             EXPECT_EQ(c.a2, 3u);
             // A float behind integer arguments travels as its bit pattern in a3, and the next one
             // on the stack.
             EXPECT_EQ(c.a3, f(4.5f));
             EXPECT_EQ(c.stack[0], f(-0.5f));
         },
         {}},
        {"clear_motion_params", 0x12340027, {}, Ends::yield, [this] { mem.write_u32(gs::address + 0x112C, 1); },
         [this] { EXPECT_EQ(mem.u32(gs::address + 0x112C), 0u); }, {{gs::address + 0x112C, 4}}},
        {"camera_hold", 0x12340028, {}, Ends::yield, [this] { mem.write_u32(0x8021B0FC, 0x99); },
         [this] {
             // Without parameters, the goal is made of the current camera: the eye, the target and
             // the angle 33 that run_row set. The last value comes from the word at 0x8021B0FC.
             ASSERT_EQ(goals(687).size(), 1u);
             expect_goal(goals(687)[0], 0x80219E6C, 687, task, 2, 0.0f, {1.5f, 2.25f, -3.0f}, 0.0f, {4, 5, 6}, 0.0f, 33.0f,
                         0, 0x99);
         },
         {}},
        {"set_camera_goal_extras", 0x12340029, {0x77, 2500, 0x10009}, Ends::proceed, nullptr,
         [this] {
             // The three extras keep three forms: a word as it is, a float scaled from thousandths
             // and a halfword cut from 0x10009 to 9.
             EXPECT_EQ(mem.u32(0x8021B0FC), 0x77u);
             EXPECT_FLOAT_EQ(mem.f32(0x8021B0F4), 2.5f);
             EXPECT_EQ(mem.u16(0x8021B0F8), 9);
         },
         {{0x8021B0F4, 12}}},
        {"camera_track", 0x1234002A, {1000, 2000, 3000, 4000, 5000, 6000, 7000, 30000}, Ends::yield,
         [this] {
             // The same three fields that set_camera_goal_extras stores. The tracking goal below
             // has to carry them as 0.5, 3 and 4.
             mem.write_f32(0x8021B0F4, 0.5f);
             mem.write_u16(0x8021B0F8, 3);
             mem.write_u32(0x8021B0FC, 4);
         },
         [this] {
             ASSERT_EQ(goals(760).size(), 1u);
             expect_goal(goals(760)[0], 0x8021A030, 760, task, 2, 7.0f, {1, 2, 3}, 4294967296.0f, {4, 5, 6}, 0.5f, 30.0f,
                         3, 4);
             // Unlike a cut, tracking leaves the goal active after the command has yielded.
             EXPECT_EQ(mem.u8(goal_active), 1);
             const uint32_t p = script_base;
             // The addresses of the parameter cells are stored, not their values: the eye at + 20
             // to + 60, the target from + 80, then the last two at + 140 and + 160. The cells must
             // stay in place while the goal is active.
             EXPECT_EQ(mem.u32(0x8021B100), p + 20);
             EXPECT_EQ(mem.u32(0x8021B108), p + 60);
             EXPECT_EQ(mem.u32(0x8021B10C), p + 80);
             EXPECT_EQ(mem.u32(0x8021B118), p + 140);
             EXPECT_EQ(mem.u32(0x8021B11C), p + 160);
             EXPECT_EQ(mem.u8(goal_result), 0) << "the first request's result is not stored";
         },
         {{goal_active, 1}, {0x8021B100, 0x20}}},
        {"camera_aim_from_eye", 0x1234002B, {4000, 5000, 6000, 30000}, Ends::yield, nullptr,
         [this] {
             // The eye comes from the current camera, and just the target and the angle come from
             // the script.
             ASSERT_EQ(goals(775).size(), 1u);
             expect_goal(goals(775)[0], 0x8021A0A8, 775, task, 1, 5.0f, {1.5f, 2.25f, -3.0f}, 4294967296.0f, {4, 5, 6},
                         0.0f, 30.0f, 0, 0);
         },
         {}},
        {"camera_track_target", 0x1234002C, {4000, 5000, 6000, 2000, 30000}, Ends::yield, nullptr,
         [this] {
             ASSERT_EQ(goals(799).size(), 1u);
             // The eye pointers lead to the live eye, whose floats are 4 bytes apart, and the
             // target pointers lead to script cells, which are 20 apart.
             EXPECT_EQ(mem.u32(0x8021B100), live_eye);
             EXPECT_EQ(mem.u32(0x8021B108), live_eye + 8);
             EXPECT_EQ(mem.u32(0x8021B10C), script_base + 20);
         },
         {{goal_active, 1}, {0x8021B100, 0x20}}},
        {"set_point", 0x1234002D, {1, 2, word(-3), 4}, Ends::proceed, nullptr,
         [this] {
             // Point 4 starts at 4 * 12 = 48. The numbers are stored as they come, without
             // scaling.
             EXPECT_EQ(mem.u32(point_base + 48), 1u);
             EXPECT_EQ(mem.u32(point_base + 52), 2u);
             EXPECT_EQ(mem.u32(point_base + 56), word(-3));
         },
         {{point_base + 48, 12}}},
        {"camera_cut_points", 0x1234002E, {2, 3, 30000}, Ends::proceed,
         [this] {
             // Points 2 and 3, at 2 * 12 and 3 * 12. They hold thousandths, and the scaling is
             // done when a command uses them.
             mem.write_words(point_base + 24, {1000, 2000, 3000});
             mem.write_words(point_base + 36, {4000, 5000, 6000});
         },
         [this] {
             ASSERT_EQ(goals(827).size(), 1u);
             expect_goal(goals(827)[0], 0x8021A1B0, 827, task, 1, 5.0f, {1, 2, 3}, 4294967296.0f, {4, 5, 6}, 0.0f, 30.0f,
                         0, 0);
         },
         {}},
        {"camera_track_points", 0x1234002F, {2, 3, 4000, 30000}, Ends::yield, nullptr,
         [this] {
             ASSERT_EQ(goals(858).size(), 1u);
             EXPECT_EQ(mem.u32(0x8021B100), point_base + 24);
             // The fifth pointer is the target's y: point 3 starts at + 36, and its y is 4 further
             // on.
             EXPECT_EQ(mem.u32(0x8021B110), point_base + 40);
         },
         {{goal_active, 1}, {0x8021B100, 0x20}}},
        {"camera_hold_mode2", 0x12340030, {}, Ends::yield, nullptr,
         [this] {
             ASSERT_EQ(goals(869).size(), 1u);
             // Takes the eye and the target from the current camera but not its angle: the goal
             // has 35 although the camera is at 33.
             expect_goal(goals(869)[0], 0x8021A284, 869, task, 1, 10.0f, {1.5f, 2.25f, -3.0f}, 4294967296.0f, {4, 5, 6},
                         0.0f, 35.0f, 0, 0, 2);
         },
         {}},
        {"wait_camera_goal while moving", 0x12340031, {}, Ends::wait, [this] { mem.write_u8(goal_result, 1); }, nullptr, {}},
        {"wait_camera_goal", 0x12340031, {}, Ends::proceed, [this] { mem.write_u8(goal_result, 0); }, nullptr, {}},
        {"start_music", 0x12340032, {0x10020}, Ends::proceed, nullptr,
         [this] {
             ASSERT_EQ(music->calls().size(), 1u);
             EXPECT_EQ(music->calls()[0].a0, 0x20u);
         },
         {}},
        {"play_sound_delayed now", 0x12340033, {9, 0}, Ends::proceed, [this] { mem.write_u16(sound_delay, 0); },
         [this] {
             // With a delay of 0 the sound is played within the command, and nothing is left
             // pending.
             ASSERT_EQ(sound->calls().size(), 1u);
             EXPECT_EQ(sound->calls()[0].a0, 9u);
             EXPECT_EQ(mem.u16(sound_delay), 0);
         },
         {}},
        {"play_sound_delayed", 0x12340033, {9, 3}, Ends::proceed, nullptr,
         [this] {
             // With a delay of 3 the number and the delay are stored, and the sound is left to a
             // later step.
             EXPECT_TRUE(sound->calls().empty());
             EXPECT_EQ(mem.u16(sound_delay), 3);
             EXPECT_EQ(mem.u16(0x8021B130), 9);
         },
         {{sound_delay, 2}, {0x8021B130, 2}}},
        {"play_point_sound_delayed", 0x12340034, {55, 0, 1, 500, 2000}, Ends::proceed,
         [this] { mem.write_words(point_base + 12, {1000, 2000, 3000}); },
         [this] {
             // The third parameter picks point 1, at + 12, and its coordinates are scaled to
             // floats when they are stored. The last two parameters are scaled as well, 500 to 0.5
             // and 2000 to 2.0.
             EXPECT_EQ(mem.u16(0x8021B132), 55);
             EXPECT_EQ(mem.u16(point_sound_delay), 0) << "a zero delay is stored: never played";
             EXPECT_FLOAT_EQ(mem.f32(point_sound_pos + 8), 3.0f);
             EXPECT_FLOAT_EQ(mem.f32(0x8021B138), 0.5f);
             EXPECT_FLOAT_EQ(mem.f32(0x8021B134), 2.0f);
             EXPECT_TRUE(point_sound->calls().empty());
         },
         {{point_sound_delay, 2}, {point_sound_pos, 12}, {0x8021B132, 2}, {0x8021B134, 8}}},
        {"wait_sounds while one is pending", 0x12340035, {}, Ends::wait, [this] { mem.write_u16(point_sound_delay, 5); },
         nullptr, {{point_sound_delay, 2}}},
        {"wait_sounds", 0x12340035, {}, Ends::proceed, nullptr, nullptr, {}},
        {"wait_point_sound while pending", 0x12340036, {}, Ends::wait, [this] { mem.write_u16(point_sound_delay, 5); },
         nullptr, {{point_sound_delay, 2}}},
        {"wait_point_sound", 0x12340036, {}, Ends::proceed, [this] { mem.write_u16(sound_delay, 5); }, nullptr,
         {{sound_delay, 2}}},
        {"create_descriptor_task", 0x12340037, {0, 0, 3, 5}, Ends::proceed, nullptr,
         [this] {
             // The new task hangs under the third layer's parent and takes its word at +0x10 from
             // the first word of the descriptor cell.
             const std::vector<uint32_t> made = children_of(parents.layer3);
             ASSERT_EQ(made.size(), 1u);
             EXPECT_EQ(mem.u32(made[0] + 0x10), 0x3700u);
             // The parameter 5 is converted to a float directly. In thousandths it would be 0.005.
             EXPECT_FLOAT_EQ(mem.f32(made[0] + 0x90), 5.0f) << "not scaled";
         },
         {pool, kernel_state}},
        {"call_function", 0x12340038, {counted_function}, Ends::proceed, [this] { counted->script_returns({}, 0); },
         [this] { EXPECT_EQ(counted->calls().size(), 1u); }, {}},
        {"call_function_until_true, false", 0x12340039, {counted_function}, Ends::wait,
         [this] { counted->script_returns({0}, 0); }, [this] { EXPECT_EQ(counted->calls().size(), 1u); }, {}},
        {"call_function_until_true", 0x12340039, {counted_function}, Ends::proceed,
         [this] { counted->script_returns({1}, 0); }, nullptr, {}},
        {"set_overlay_flag", 0x1234003A, {}, Ends::proceed, [this] { mem.write_u8(0x8021B0E4, 0); },
         [this] { EXPECT_EQ(mem.u8(0x8021B0E4), 1); }, {{0x8021B0E4, 1}}},
        {"clear_overlay_flag", 0x1234003B, {}, Ends::proceed, [this] { mem.write_u8(0x8021B0E4, 1); },
         [this] { EXPECT_EQ(mem.u8(0x8021B0E4), 0); }, {{0x8021B0E4, 1}}},
        {"spawn_table_task", 0x1234003C,
         {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8, 9, 10, 11, 12, 13, 14, 15, 16000, 17, 18}, Ends::proceed, nullptr,
         [this] {
             // Pins the order of all 18 arguments. The first four travel in f12, f14, a2 and a3,
             // and stack[n] holds argument n + 5.
             ASSERT_EQ(table_task->calls().size(), 1u);
             const auto& c = table_task->calls()[0];
             EXPECT_FLOAT_EQ(c.f12, 1.0f);
             EXPECT_FLOAT_EQ(c.f14, 2.0f);
             EXPECT_EQ(c.a2, f(3.0f));
             EXPECT_EQ(c.a3, f(4.0f));
             EXPECT_EQ(c.stack[0], f(5.0f));
             EXPECT_EQ(c.stack[1], f(6.0f));
             EXPECT_EQ(c.stack[2], f(7.0f));
             // Arguments 8 to 15 are passed as plain integers, each equal to its own position, so
             // a swapped pair would show.
             for (uint32_t i = 0; i < 8; ++i) EXPECT_EQ(c.stack[3 + i], 8 + i) << "argument " << 8 + i;
             // Argument 16 is scaled again, from 16000, between integers on both sides.
             EXPECT_EQ(c.stack[11], f(16.0f));
             EXPECT_EQ(c.stack[12], 17u);
             EXPECT_EQ(c.stack[13], 18u);
         },
         {}},
        {"yield_frame", 0x1234003D, {}, Ends::yield, nullptr, nullptr, {}},
    };
    (void)k;
    (void)goal_row;
    // Collects the codes that had a row. A code with several rows appears several times, which the
    // search below allows.
    std::vector<uint32_t> covered;
    for (const Row& r : rows) {
        // The order matters for state that run_row does not reset, such as flags and points
        // written by earlier rows.
        run_row(r);
        covered.push_back(r.code);
    }
    // 0x01 to 0x3D are 61 codes. When a command is added, the upper bound has to grow with it, or
    // a missing row goes unnoticed.
    for (uint32_t code = 0x12340001; code <= 0x1234003D; ++code)
        EXPECT_NE(std::find(covered.begin(), covered.end(), code), covered.end()) << std::hex << code;
}

}  // namespace
