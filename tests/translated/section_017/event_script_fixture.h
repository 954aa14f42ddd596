// What the event-script tests share: a builder that writes 20-byte script
// cells, the script task (the encounter task of the rig), actor slots with
// their own tasks and objects, and stand-ins for the neighbours the commands
// call that are not under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <vector>

#include "cut_in_fixture.h"

namespace event_script_fixture {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace gs = velquora::section11::game_state;

inline constexpr uint32_t init_script = 0x80203830;
inline constexpr uint32_t slots_ready = 0x8020394C;
inline constexpr uint32_t run_script = 0x802039B0;
inline constexpr uint32_t script_base = 0x80550000;
// Points take 12 bytes each and slots 24. Five points fill 60 bytes from point_base and end
// exactly where the slots begin: 0x104C + 0x3C = 0x1088. Writing past point 4 would therefore land
// in slot 0.
inline constexpr uint32_t slot_base = gs::address + 0x1088;
inline constexpr uint32_t point_base = gs::address + 0x104C;
inline constexpr uint32_t goal_active = 0x8021B0F0;
inline constexpr uint32_t goal_result = 0x8021B0F1;
inline constexpr uint32_t sound_delay = 0x8021B120;
inline constexpr uint32_t point_sound_delay = 0x8021B122;
inline constexpr uint32_t point_sound_pos = 0x8021B124;
inline constexpr uint32_t live_eye = 0x8021B13C;
inline constexpr uint32_t end_code = 0x12340015;
inline constexpr uint32_t yield_code = 0x1234003D;

// Writes a script: each value is one cell (its first word; the other four words are 0).
class ScriptBuilder {
public:
    ScriptBuilder(testbench::GuestMemory& mem, uint32_t base) : mem_(mem), base_(base), next_(base) {}
    // A command and its parameter cells; the address of the command's cell.
    uint32_t command(uint32_t code, std::initializer_list<uint32_t> params = {}) {
        // The address is taken before cell() moves next_, so it names the command and not what
        // follows it. A command with two parameters fills three cells, which puts the next command
        // 60 bytes further on.
        const uint32_t at = next_;
        cell(code);
        for (uint32_t p : params) cell(p);
        return at;
    }
    // A cell holding a whole five-word descriptor.
    void descriptor_cell(const uint32_t (&words)[5]) {
        for (uint32_t i = 0; i < 5; ++i) mem_.write_u32(next_ + 4 * i, words[i]);
        next_ += 20;
    }
    uint32_t end() { return command(end_code); }
    uint32_t here() const { return next_; }
    uint32_t base() const { return base_; }

private:
    void cell(uint32_t value) {
        mem_.write_u32(next_, value);
        // Clearing the rest of the cell matters when a test writes a second script over the first
        // one, because words left by an earlier descriptor cell would otherwise survive.
        for (uint32_t i = 1; i < 5; ++i) mem_.write_u32(next_ + 4 * i, 0);
        next_ += 20;
    }
    testbench::GuestMemory& mem_;
    uint32_t base_;
    uint32_t next_;
};

// Scripts carry fractions as thousandths in integers: scaled(1.5f) is 1500. The cast drops what is
// left towards zero.
inline int32_t scaled(float v) { return static_cast<int32_t>(v * 1000.0f); }
// Keeps the two's complement bits of a negative parameter, so -4096 goes into the cell as
// 0xFFFFF000.
inline uint32_t word(int32_t v) { return static_cast<uint32_t>(v); }

class EventScriptTest : public cut_in_fixture::CutInTest {
protected:
    void SetUp() override {
        // Both pool sizes are assigned ahead of the base SetUp so that they are already in place
        // while it runs.
        pool_tasks = 40;
        pool_objects = 40;
        CutInTest::SetUp();
        last_frame = std::make_unique<testbench::PatchedEntryFake>(0x8000E634, s6::get_anim_last_frame);
        message = std::make_unique<testbench::PatchedEntryFake>(0x800179B0, s6::start_message);
        message_state = std::make_unique<testbench::PatchedEntryFake>(0x80017910, s6::get_message_state);
        message_idle = std::make_unique<testbench::PatchedEntryFake>(0x800178E8, s6::message_idle);
        music = std::make_unique<testbench::PatchedEntryFake>(0x800208C4, s6::play_music);
        shake = std::make_unique<testbench::PatchedEntryFake>(0x801300B0, s11::start_screen_shake);
        fight_switch = std::make_unique<testbench::PatchedEntryFake>(0x801270C0, velquora::section_11::switch_to_overlay20_handler);
        point_sound = std::make_unique<testbench::PatchedEntryFake>(0x80127430, velquora::section_11::play_sound_at_position);
        table_task = std::make_unique<testbench::PatchedEntryFake>(0x80129FB8, velquora::section_11::spawn_task_from_table_75c40);
        // This eye is what the tests expect back: 1500, 2250 and -3000 in live_eye, or the plain
        // floats in a camera request.
        camera_at({1.5f, 2.25f, -3.0f}, {4.0f, 5.0f, 6.0f});
        mem.write_f32(character.camera_record(mem) + 0x1C, 33.0f);
    }
    void TearDown() override {
        // The fakes go in the reverse order of their creation and before the base TearDown. Left
        // to the member destructors, they would outlive it.
        table_task.reset();
        point_sound.reset();
        fight_switch.reset();
        shake.reset();
        music.reset();
        message_idle.reset();
        message_state.reset();
        message.reset();
        last_frame.reset();
        CutInTest::TearDown();
    }
    // Each builder starts at script_base again, so a second call within a test overwrites the
    // earlier script.
    ScriptBuilder script() { return ScriptBuilder(mem, script_base); }
    // Call this before add_actor or any write to a delay, since initialising clears the slots'
    // task and model words and the sound delay. A failed assertion here leaves this helper but not
    // the test that called it.
    void start_script(uint32_t at = script_base) { ASSERT_EQ(call_u32(init_script, {task, at}), 1u); }
    // Gives 1 when the script stands on its end command and 0 while it waits, yields or is halted.
    uint32_t run() { return call_u32(run_script, {task, encounter_fixture::objects}); }
    uint32_t resume() const { return mem.u32(task + 0x94); }

    // An actor in slot i: its own task with one object (kind record with position and yaw) and a model record.
    uint32_t add_actor(uint32_t i, uint32_t model) {
        // The index must stay below 5, the size of actor_objects. The slot's state byte is not
        // written here, so it keeps the 0 that start_script left.
        mem.write_words(0x80547600 + 0x20 * i, {0x0B00 + i, 1, 0, 0, 0});
        const uint32_t actor = call_u32(s6::create_root_task_address, {0x80547600 + 0x20 * i});
        mem.write_u32(0x80547700 + 0x10 * i, 0x0E01);
        mem.write_u32(0x80547704 + 0x10 * i, 0x10);
        mem.write_u32(0x80547708 + 0x10 * i, 0x00030001);
        mem.write_u32(0x8054770C + 0x10 * i, 0);
        const uint32_t obj = call_u32(s6::create_object_address, {actor, 0x80547700 + 0x10 * i});
        for (uint32_t k = 0; k < 0x80; k += 4) mem.write_u32(model + k, 0);
        mem.write_u32(actor + 0x5C, model);
        // Marks the actor as ready; slots_ready refuses a used slot whose task has 0 in this byte.
        mem.write_u8(actor + 0x63, 1);
        mem.write_u32(slot_base + 24 * i, actor);
        mem.write_u32(slot_base + 24 * i + 4, model);
        actor_objects[i] = obj;
        return actor;
    }
    // Valid only after add_actor(i), because the object address is 0 until then. The tests read
    // the yaw at +0x12 of this record.
    uint32_t actor_record(uint32_t i) const { return mem.u32(actor_objects[i] + 0x2C); }
    uint32_t slot(uint32_t i) const { return slot_base + 24 * i; }

    uint32_t actor_objects[5] = {0, 0, 0, 0, 0};
    std::unique_ptr<testbench::PatchedEntryFake> last_frame, message, message_state, message_idle, music, shake;
    std::unique_ptr<testbench::PatchedEntryFake> fight_switch, point_sound, table_task;
};

}  // namespace event_script_fixture
