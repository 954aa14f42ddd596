// The test rig of the combat companion module (section 156): the two fighters
// of section 20's fixture with everything the module's handlers need around
// them, in guest memory, and the neighbours that are not written yet (or that
// the module's tests must not depend on) standing in.
//
//  - Sections: the resident code, section 11, the field support overlay (14),
//    the combat overlay (20) and section 156 at their link addresses.
//  - Fighters: both combatant tasks (game_state +0xDC, +0xEC) with one root
//    object each, kind records, model records (task +0x5C) and the two
//    combatant_records zeroed; tasks the module creates come from the
//    kernel's real task pool, which leaves a freed node's fields as they were.
//  - ModuleData: synthetic read-only data at the module's addresses with
//    values no literal of the code passes for: the task descriptors of the
//    action effect, impact marker and hit effect (their state handlers the
//    real ones), the opponent-motion and multi-impact sequence entries, the
//    scale constants, the light-flash records, and the action descriptors
//    0x801842A0 + 28 n.
//  - MotionPlayer: a contract stand-in of the sequence stepper of section 14
//    over the model's +0x7C entry, +0x80 state and +0x82 blend count: states
//    2 and 3 start the entry's motion at its start frame, every step counts
//    the frame, a motion ends at its last frame (per motion id), and the
//    entry's next word leads on (v0 1 when the last entry has ended).
//  - Effects: recording stand-ins of the four coloured-effect spawners that
//    count the parent's +0x4E; every effect ends after its duration (frames
//    of the rig's walk), adding 1 to the parent's +0x4C; a kind-27 effect sets
//    the parent's arrival byte +0x7D when it ends.
//  - Walk: frame() runs every task under the two fighters once, with the
//    handler it held when the frame began and the object array filled for
//    it; a handler installed during a frame runs from the next one, and of
//    two installs in a frame the later one does.
//
// Recording fakes keep a0..a3, f12, f14 and 24 stack words (sp + 0x10 ..
// sp + 0x6C), which covers spawn_colored_effect's 24 stack words.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "../../section_020/two_fighters_fixture.h"
#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/queued_sounds.h"
#include "velquora/section_020.h"

namespace section156_rig {

// The two fighters of section 20's fixture.
using fight_test::kind_a;
using fight_test::kind_b;
using fight_test::object_a;
using fight_test::object_b;
using fight_test::record_a;
using fight_test::record_b;
using fight_test::task_a;
using fight_test::task_b;

inline constexpr uint32_t gs = 0x801BBBF0;
inline constexpr uint32_t object_array = 0x8008DA88;
inline constexpr uint32_t model_a = 0x80303400, model_b = 0x80303800;
inline constexpr uint32_t model_size = 0x100;
// Module words.
inline constexpr uint32_t current_action_effect_task = 0x8038CC10, current_hit_effect_task = 0x8038CC14;
inline constexpr uint32_t motion_resume_entry = 0x801E4070;
// Section 20's handlers the module hands a combatant to.
inline constexpr uint32_t fight_handler = 0x8021D8D0, clear_status_and_step = 0x80222708;
inline constexpr uint32_t retire_task_handler = 0x80127014;

// The synthetic data's motion ids and entries.
inline constexpr uint32_t own_sequence = 0x801E0D48, own_sequence_b = 0x801E0D68;
inline constexpr uint32_t own_motion = 0x01770101, own_motion_b = 0x01770102;
inline constexpr uint32_t opponent_entries = 0x80385590;  // ten 16-byte entries
inline uint32_t opponent_entry(uint32_t k) { return opponent_entries + 16 * k; }
inline uint32_t opponent_motion(uint32_t k) { return 0x01780000u + k; }
inline constexpr uint32_t multi_impact_entry = 0x80385630, multi_impact_entry_49 = 0x80385640;
inline constexpr uint32_t landing_motion = 0x0190000A, landing_motion_49 = 0x019100AF;

// The value of each f32 scale constant of the synthetic data: its own, exact in float.
inline float scale_at(uint32_t address) { return 1.0f + static_cast<float>(address & 0xFFF) / 4096.0f; }
// The doubles of the synthetic data.
inline constexpr double kind11_factor = 0.5, kind3_factor = 0.75, kind3_minimum = 0.25;

class MotionPlayer {
public:
    MotionPlayer();
    // The frame a motion ends at (default_last_frame when not given).
    std::map<uint32_t, uint16_t> last_frame;
    uint16_t default_last_frame = 6;

    testbench::PatchedEntryFake sequence;           // step_model_motion_sequence (a0 task, a1 objects, a2 speed, a3 mirror)
    testbench::PatchedEntryFake combatant_sequence; // step_combatant_motion_sequence (a0 task, a1 objects, a2 flag)
    // The object array's first word at each call of either.
    std::vector<uint32_t> arrays_at_calls;

private:
    int32_t step(uint8_t* rdram, uint32_t task);
};

struct Effect {
    uint32_t parent;
    uint8_t kind;
    int frames_left;
};

class EffectStandIns {
public:
    EffectStandIns();
    testbench::PatchedEntryFake direct;     // spawn_colored_effect
    testbench::PatchedEntryFake axis;       // spawn_colored_effect_axis_scales
    testbench::PatchedEntryFake uniform;    // spawn_colored_effect_uniform_scale
    testbench::PatchedEntryFake full;       // spawn_colored_effect_full
    // Every spawn in order: (spawner, kind).
    std::vector<std::pair<const testbench::RecordingFake*, uint8_t>> spawns;
    std::vector<Effect> live;
    // No effect is created while set (the spawners answer 0 and count nothing).
    bool pool_full = false;
    // What an ending effect of a kind adds to its parent's +0x4C (1 when not
    // given). A test that needs the parent's count to rise faster than one
    // per effect says so here.
    std::map<uint8_t, uint16_t> raise_at_end;
    // Ends the effects whose time has run out.
    void advance(uint8_t* rdram, const std::vector<uint32_t>& live_tasks);

private:
    void spawn(uint8_t* rdram, zephr_context* ctx, const testbench::RecordingFake* which, uint32_t duration_offset);
};

// Stand-ins of the neighbours around the module's handlers.
struct Neighbours {
    Neighbours();
    testbench::PatchedEntryFake sound;         // play_sound (a0 id)
    testbench::PatchedEntryFake begin_presentation, end_presentation, overlay14_start;
    testbench::PatchedEntryFake part_position; // get_part_world_position: the root position + (part, 2 part, -part)
    testbench::PatchedEntryFake action_part_models, actor_action;
    // rumble_task_controller, recorded on its entry; a test of the real one (a player's pad) resets it.
    std::unique_ptr<testbench::RecordingFake> rumble =
        std::make_unique<testbench::PatchedEntryFake>(0x802254F8, velquora::section_20::rumble_task_controller);
    testbench::RecordingFake settle_facing{testbench::SectionAddress{20, 0x80224F5C}};
    testbench::RecordingFake fight{testbench::SectionAddress{20, 0x8021D8D0}};
    // set_combatant_push, recorded on its entry; a test of the push resets it.
    std::unique_ptr<testbench::RecordingFake> push;
    // start_combatant_hit_reaction, recorded on its entry; a test of the reaction itself resets it.
    std::unique_ptr<testbench::RecordingFake> hit_reaction;
    // The object array's first word at each presentation call.
    std::vector<uint32_t> arrays_at_presentation;
    std::vector<uint32_t> sounds() const;
};

class Section156Test : public fight_test::TwoFightersTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The data at the module's addresses (rewritten by SetUp).
    void write_module_data();
    // One frame of the walk, then the effects' time (none once a test of the
    // real effect tasks has reset `effects`).
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // A handler called as the walk calls it: the object array filled for the task.
    testbench::CallResult call_handler(uint32_t address, uint32_t task);
    // Every live task under the two fighters, in walk order (the fighters first).
    std::vector<uint32_t> live_tasks() const;
    std::vector<uint32_t> children_of(uint32_t task) const;
    uint32_t handler_of(uint32_t task) const { return mem.u32(task + 0x1C); }
    // One frame of one task as the walk runs it: the state it holds now.
    void step_task(uint32_t task) { call_handler(handler_of(task), task); }
    // A task created from a descriptor in guest memory under `parent` (0 when the pool is empty).
    uint32_t new_task(uint32_t parent, uint32_t descriptor);
    // Whether a recording stand-in of destroy_task was called for the task.
    static bool ended(const testbench::RecordingFake& destroy, uint32_t task);
    // The sounds queued in the sound driver's requests so far: a sound played
    // at a task goes through section 14's positional sound from the rig's
    // camera (eye at z -10 looking along +z; a point within 21 of it plays at
    // level 200 times its volume factor, pan 64 straight ahead).
    std::vector<testbench::QueuedSound> queued_sounds() const { return testbench::queued_sounds(mem); }
    // A memory diff that allows the object array, the stack below sp and the given ranges.
    std::string unexpected_changes(const testbench::MemorySnapshot& before, std::vector<testbench::GuestRange> allowed) const;
    // The motion the model plays and its frame.
    void set_motion(uint32_t model, uint32_t id, uint16_t frame = 0, float speed = 1.0f);
    void place(uint32_t kind, float x, float y, float z, int16_t yaw = 0);
    // A sprite object laid out by hand (zeroed, its kind record linked at
    // +0x30 as a kind-13 object has it, +0x2C left 0) at the end of the
    // task's object list, as a display's spawner would leave it.
    void add_sprite_object(uint32_t task, uint32_t object, uint32_t kind);
    // A model part object laid out the same way with its 184-byte kind record at +0x2C.
    void add_part_object(uint32_t task, uint32_t object, uint32_t kind);

    std::unique_ptr<MotionPlayer> motion;
    std::unique_ptr<EffectStandIns> effects;
    std::unique_ptr<Neighbours> neighbours;

    // The field's camera object (game_state +0xE8) and its kind record.
    static constexpr uint32_t camera_object = 0x8033F000, camera_record = 0x8033F100;

private:
    void add_object(uint32_t task, uint32_t object, uint32_t kind, uint32_t record_word);
    void place_camera();
};

}  // namespace section156_rig
