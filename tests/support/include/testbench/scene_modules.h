// The scene-module rig: what the tests of every scene module (the sections
// the game loads, one at a time, at 0x802408F0) stand on. Header-only, for
// test programs that link the game code.
//
//  - Sections: the resident code, section 11, the field overlays 14, 17 and
//    20 (Section14Test), and one scene module at a time in the slot: load_scene(n) evicts the
//    module loaded before (the file loader's eviction) and zeroes the new
//    one's BSS. Stand-ins of a module's unwritten functions are bound to
//    (section, address) and answer only while that module is loaded.
//  - ModuleData: the module's data by guest address: floats, doubles (high
//    word first), three-word values (points and part targets), 5-word task
//    descriptors and 16-byte object descriptors.
//  - Tasks from the kernel's real pool (the game heap, init_task_system), run
//    frame by frame on the real task walk; frame() appends every watched
//    task's handler word to its trace after the walk.
//  - The field around the scene: the player task, object and kind record
//    (game_state +0xDC, +0xE0), the camera object and record (+0xE8); actors
//    built from pool tasks with part objects and a model record.
//  - SceneServices: recording stand-ins over the written neighbours whose
//    answers a scene test scripts (the bank loader, the camera request, the
//    model collision and the point-touch test, the actor creation, messages,
//    sounds, the render set-up lookup).
//  - CounterRow: one table of frame-counter states (state, counter offset and
//    width, entry value, the frame of its end action, successor), run on the
//    walk by run_counter.
#pragma once

#include <bit>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"
#include "testbench/section14.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_017.h"
#include "zephr/memory.h"

namespace testbench {

namespace scene_modules {
inline constexpr uint32_t slot = 0x802408F0;
inline constexpr uint32_t game_state = 0x801BBBF0;
inline constexpr uint32_t object_array = velquora::kernel::task_globals::task_object_array;
inline constexpr uint32_t current_message = 0x8008EE78;  // the message system's current message word
inline constexpr uint32_t game_flags = 0x8008DC20;
inline constexpr uint32_t heap_start = 0x80400000;
inline constexpr uint32_t heap_size = 0x80000;
inline constexpr uint32_t scratch = 0x80560000;  // the rig's descriptors and model records
// The section-11 object descriptor the scene modules copy for their scenery (kind 12).
inline constexpr uint32_t scenery_descriptor = 0x80164F40;
}  // namespace scene_modules

// A scene module's data, by guest address.
class ModuleData {
public:
    explicit ModuleData(GuestMemory& mem) : mem_(mem) {}
    void u32(uint32_t address, uint32_t value) { mem_.write_u32(address, value); }
    void f32(uint32_t address, float value) { mem_.write_f32(address, value); }
    // A double as the game's data holds it: the high word first.
    void f64(uint32_t address, double value) {
        const uint64_t bits = std::bit_cast<uint64_t>(value);
        mem_.write_u32(address, static_cast<uint32_t>(bits >> 32));
        mem_.write_u32(address + 4, static_cast<uint32_t>(bits));
    }
    void floats(uint32_t address, const std::vector<float>& values) {
        for (size_t i = 0; i < values.size(); ++i) f32(address + 4 * static_cast<uint32_t>(i), values[i]);
    }
    // A three-word value (a point, a part target) passed by value as three argument words.
    void point(uint32_t address, float x, float y, float z) { floats(address, {x, y, z}); }
    // A 5-word task descriptor {id, priority, handler A, handler B (the state), handler C}.
    void task_descriptor(uint32_t address, uint32_t id, uint32_t priority, uint32_t state, uint32_t pre = 0,
                         uint32_t post = 0) {
        mem_.write_words(address, {id, priority, pre, state, post});
    }
    // A 16-byte object descriptor {id, sort key, u16 pass mask, u16 kind, kind data}.
    void object_descriptor(uint32_t address, uint32_t id, uint32_t key, uint16_t pass_mask, uint16_t kind,
                           uint32_t kind_data = 0) {
        mem_.write_u32(address, id);
        mem_.write_u32(address + 4, key);
        mem_.write_u16(address + 8, pass_mask);
        mem_.write_u16(address + 10, kind);
        mem_.write_u32(address + 12, kind_data);
    }

private:
    GuestMemory& mem_;
};

// Recording stand-ins over the written neighbours a scene test scripts. The
// bank loader answers 1 (ready) unless scripted; start_message makes its
// message the current one, so message_idle (which runs for real) answers 0
// until the test clears the current-message word (end_message).
// animate_model_ended stands in for animate_model (one frame of a model's
// motion; 1 once it played to its end) and blend_to_motion_ended for
// blend_model_animation (one frame of the blend to a motion record; 1 once
// complete), as the scene modules' states wait on them.
struct SceneServices {
    PatchedEntryFake bank{velquora::section_11::load_task_bank_address, velquora::section_11::load_task_bank};
    PatchedEntryFake camera{velquora::section_11::set_camera_goal_address, velquora::section_11::set_camera_goal};
    PatchedEntryFake animate_model_ended{velquora::section_6::animate_model_address, velquora::section_6::animate_model};
    PatchedEntryFake blend_to_motion_ended{velquora::section_6::blend_model_animation_address,
                                           velquora::section_6::blend_model_animation};
    PatchedEntryFake actor{velquora::section_11::create_actor_task_default_address,
                           velquora::section_11::create_actor_task_default};
    PatchedEntryFake message{velquora::section_6::start_message_address, velquora::section_6::start_message};
    PatchedEntryFake sound{velquora::section_6::play_sound_address, velquora::section_6::play_sound};
    PatchedEntryFake render_setup{velquora::section_6::get_object_render_setup_address,
                                  velquora::section_6::get_object_render_setup};

    SceneServices() {
        bank.script_returns({}, 1);
        message.on_call([](uint8_t* rdram, zephr_context* ctx) {
            zephr::store_u32(rdram, scene_modules::current_message, static_cast<uint32_t>(ctx->r4));
        });
    }
};

// Section 17's event-script entries as stand-ins: scripts never end, slots are ready.
struct ScriptStandIns {
    PatchedEntryFake init{velquora::section_17::init_event_script_address, velquora::section_17::init_event_script};
    PatchedEntryFake run{velquora::section_17::run_event_script_address, velquora::section_17::run_event_script};
    PatchedEntryFake ready{velquora::section_17::event_slots_ready_address, velquora::section_17::event_slots_ready};
    ScriptStandIns() {
        run.script_returns({}, 0);
        ready.script_returns({}, 1);
    }
};

// A camera request as a recording stand-in saw it: set_camera_goal's four
// registers and thirteen stack words.
struct SeenCameraRequest {
    uint32_t tag, number, owner, mode, kind;
    float eye_time, eye[3], target_time, target[3], f1, f2;
    int32_t w1, w2;
};
inline SeenCameraRequest camera_request(const RecordedCall& c) {
    auto f = [&](int i) { return std::bit_cast<float>(c.stack[i]); };
    return {c.a0, c.a1, c.a2, c.a3 & 0xFF, c.stack[0], f(1), {f(2), f(3), f(4)}, f(5), {f(6), f(7), f(8)},
            f(9), f(10), static_cast<int32_t>(c.stack[11]), static_cast<int32_t>(c.stack[12])};
}

// An actor: a pool task with `parts` objects (large kind records, object 0
// the root part) and a model record whose u16 +0x0C is the part count.
struct SceneActor {
    uint32_t task = 0;
    uint32_t model = 0;
    std::vector<uint32_t> parts;
    std::vector<uint32_t> records;
};

// A counter of a frame-counting state: u16 counters test their old value and
// store old + 1; s16 countdowns count a non-zero value down and, on the frame
// they find 0, store -1 and go on, so a countdown of N lasts N + 1 frames.
enum class CounterKind { up_u16, countdown_s16 };

struct CounterRow {
    const char* name;
    uint32_t state;
    uint32_t offset;   // of the counter in the task
    CounterKind kind;
    int32_t entry;     // the counter's value when the state is entered
    int end_frame;     // the frame (1 = the first call) of the end action
    uint32_t successor;
    bool actor = false;  // run on an actor (a task with parts and a model record)
};

// The sections and angle tables of the field (Section14Test: 11, 14, 17 and 20), then the rig's own.
class SceneModuleTest : public Section14Test {
protected:
    void SetUp() override {
        Section14Test::SetUp();
        // Kind 1's set-up routine belongs to the drawing code; the rig's part objects need nothing of it.
        kind1_setup_ = std::make_unique<RecordingFake>(SectionAddress{6, 0x80007BD0});
        init_game_heap(rdram(), &ctx, scene_modules::heap_start, scene_modules::heap_size);
        call_guest(rdram(), &ctx, velquora::section_6::init_task_system_address,
                   {pools_.tasks, pools_.objects, uint32_t{4}, pools_.large_records, pools_.small_records});
        mem.write_u32(velquora::kernel::task_globals::task_root + velquora::kernel::game_task::priority, 0xFFFFFFFF);
        mem.write_u32(velquora::kernel::task_globals::object_root + velquora::kernel::game_object::key, 0xFFFFFFFF);
        data.object_descriptor(scene_modules::scenery_descriptor, 0x0527, 0x20, 0x0003, 12);
        services = std::make_unique<SceneServices>();
        build_field();
    }
    void TearDown() override {
        services.reset();
        kind1_setup_.reset();
        Section14Test::TearDown();
    }

    // The kernel pools the rig starts with; a fixture that runs a whole scene's set pieces at once sets larger ones
    // in its constructor.
    struct Pools {
        uint32_t tasks = 32, objects = 48, large_records = 24, small_records = 16;
    };
    Pools pools_;

    // Loads scene module `section` into the slot (the module there before
    // evicted) and zeroes `bss_size` bytes of BSS after its code and data (as
    // the manifest sizes them). A test writes the module's data after loading.
    void load_scene(uint16_t section, uint32_t bss_size = 0x400) {
        load_section(section);
        const ::CodeSection& s = code_section(section);
        for (uint32_t a = s.ram + s.size; a < s.ram + s.size + bss_size; a += 4) mem.write_u32(a, 0);
    }

    // A root task of the pool whose state handler is `handler`; watched.
    uint32_t spawn(uint32_t handler, uint32_t priority = 10, uint16_t type = 0) {
        const uint32_t d = next_scratch(0x20);
        data.task_descriptor(d, 0x40 + static_cast<uint32_t>(watched_.size()), priority, handler);
        const uint32_t t = call_u32(velquora::section_6::create_root_task_address, {d});
        EXPECT_NE(t, 0u) << "no free task";
        mem.write_u16(t + 0x36, type);
        watch(t);
        return t;
    }
    // An actor task in `handler` with `parts` part objects.
    SceneActor actor(uint32_t handler, uint16_t parts = 3) {
        SceneActor a;
        a.task = spawn(handler);
        a.model = next_scratch(0x100);
        for (uint32_t i = 0; i < 0x100; i += 4) mem.write_u32(a.model + i, 0);
        mem.write_u16(a.model + 0x0C, parts);
        mem.write_u32(a.task + 0x5C, a.model);
        const uint32_t d = next_scratch(0x10);
        data.object_descriptor(d, 0x0100, 0x10, 0x0003, 1);
        for (uint16_t i = 0; i < parts; ++i) {
            const uint32_t o = call_u32(velquora::section_6::create_object_address, {a.task, d});
            EXPECT_NE(o, 0u) << "no free object";
            a.parts.push_back(o);
            const uint32_t record = mem.u32(o + velquora::kernel::game_object::large_record);
            for (uint32_t k = 0; k < 0xB8; k += 4) mem.write_u32(record + k, 0);  // pool records keep old values
            a.records.push_back(record);
        }
        return a;
    }
    void watch(uint32_t task) {
        watched_.push_back(task);
        traces_[task].clear();  // a pool task may come back at the address of a retired one
    }
    // One frame: the task walk; then each watched task's handler word joins its trace.
    void frame() {
        call(velquora::section_6::run_task_tree_address);
        for (uint32_t t : watched_) traces_[t].push_back(mem.u32(t + velquora::kernel::game_task::state_handler));
    }
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    const std::vector<uint32_t>& trace(uint32_t task) { return traces_[task]; }
    uint32_t handler(uint32_t task) const { return mem.u32(task + velquora::kernel::game_task::state_handler); }
    // The handler one state call leaves, the state called as the walk calls it.
    CallResult call_state(uint32_t state, uint32_t task) {
        mem.write_u32(task + velquora::kernel::game_task::state_handler, state);
        call(velquora::section_6::collect_task_objects_address, {task});
        return call(state, {task, scene_modules::object_array});
    }

    // A bank of the bank table (0x80171CEC): its record {ids, entries}, two
    // resource ids and entry words 0x10 + 0x100 * i.
    void write_bank(uint32_t bank, uint16_t id0, uint16_t id1, uint32_t entries = 8) {
        const uint32_t record = next_scratch(0x10);
        const uint32_t ids = next_scratch(0x10);
        const uint32_t words = next_scratch(4 * entries);
        mem.write_u32(0x80171CEC + 4 * bank, record);
        mem.write_words(record, {ids, words});
        mem.write_u16(ids, id0);
        mem.write_u16(ids + 2, id1);
        for (uint32_t i = 0; i < entries; ++i) mem.write_u32(words + 4 * i, 0x10 + 0x100 * i);
    }

    // Object i of a task's object list, its scenery kind record (+0x30) and the list's length.
    uint32_t object_of(uint32_t task, uint32_t i) const {
        uint32_t o = mem.u32(task + velquora::kernel::game_task::first_object);
        for (uint32_t k = 0; k < i; ++k) o = mem.u32(o + velquora::kernel::game_object::task_next);
        return o;
    }
    uint32_t scenery(uint32_t task, uint32_t i) const {
        return mem.u32(object_of(task, i) + velquora::kernel::game_object::small_record);
    }
    uint32_t object_count(uint32_t task) const {
        uint32_t n = 0;
        for (uint32_t o = mem.u32(task + velquora::kernel::game_task::first_object); o != 0;
             o = mem.u32(o + velquora::kernel::game_object::task_next))
            ++n;
        return n;
    }

    // Game flags.
    bool flag(uint32_t n) const { return (mem.u8(scene_modules::game_flags + (n >> 3)) >> (n & 7) & 1) != 0; }
    void set_flag(uint32_t n, bool on = true) {
        const uint32_t a = scene_modules::game_flags + (n >> 3);
        const uint8_t bit = static_cast<uint8_t>(1u << (n & 7));
        mem.write_u8(a, static_cast<uint8_t>(on ? (mem.u8(a) | bit) : (mem.u8(a) & ~bit)));
    }
    // The message system: the current message and its end.
    uint32_t current_message() const { return mem.u32(scene_modules::current_message); }
    void end_message() { mem.write_u32(scene_modules::current_message, 0); }
    // Section 14's action state: ready (request 2, control 2), the running action, its result.
    void actions_ready(bool ready = true) {
        mem.write_u16(game_state + 0x18E, ready ? 2 : 0);
        mem.write_u16(game_state + 0x190, 2);
    }
    void action_running(uint16_t action) { mem.write_u16(game_state + 0x1B2, action); }
    uint16_t running_action() const { return mem.u16(game_state + 0x1B2); }
    void action_result(uint16_t result) { mem.write_u16(game_state + 0x1A4, result); }
    // The parameter block the last accepted action copied.
    uint16_t block_u16(uint32_t offset) const { return mem.u16(game_state + 0x1B8 + offset); }
    uint32_t block_u32(uint32_t offset) const { return mem.u32(game_state + 0x1B8 + offset); }
    float block_f32(uint32_t offset) const { return mem.f32(game_state + 0x1B8 + offset); }
    float camera_block(int i) const { return mem.f32(game_state + 0x1E8 + 4 * static_cast<uint32_t>(i)); }

    // The player's kind record and the camera's.
    uint32_t player_task = 0x80300000;
    uint32_t player_object = 0x80301000;
    uint32_t player_record = 0x80302000;
    uint32_t camera_object = 0x80301100;
    uint32_t camera_record = 0x80302200;

    // Runs one counter row: a task (an actor when the row says so) in the
    // state with its counter at the entry value, on the walk until its handler
    // changes. Each frame before `end_frame` must keep the state; the end
    // frame must install the successor; counters must have moved as their
    // kind says. `arrange` runs before each frame.
    void run_counter(const CounterRow& row, const std::function<void(uint32_t task)>& arrange = {}) {
        SCOPED_TRACE(row.name);
        const uint32_t t = row.actor ? actor(row.state).task : spawn(row.state);
        if (row.kind == CounterKind::up_u16) mem.write_u16(t + row.offset, static_cast<uint16_t>(row.entry));
        else mem.write_u16(t + row.offset, static_cast<uint16_t>(static_cast<int16_t>(row.entry)));
        for (int f = 1; f <= row.end_frame; ++f) {
            if (arrange) arrange(t);
            const uint16_t before = mem.u16(t + row.offset);
            frame();
            if (f < row.end_frame) {
                ASSERT_EQ(handler(t), row.state) << "left on frame " << f;
                const uint16_t after = mem.u16(t + row.offset);
                const uint16_t expected = row.kind == CounterKind::up_u16 ? static_cast<uint16_t>(before + 1)
                                                                          : static_cast<uint16_t>(before - 1);
                EXPECT_EQ(after, expected) << "frame " << f;
            }
        }
        EXPECT_EQ(handler(t), row.successor) << "frame " << row.end_frame;
        if (row.kind == CounterKind::countdown_s16) {
            EXPECT_EQ(static_cast<int16_t>(mem.u16(t + row.offset)), -1);
        }
        retire(t);
    }
    // An empty state: one call changes only its two argument home words at sp and sp + 4.
    void expect_rests(uint32_t state) {
        const uint32_t t = spawn(state);
        const uint32_t sp = static_cast<uint32_t>(ctx.r29);
        MemorySnapshot before(rdram());
        call(state, {t, scene_modules::object_array});
        EXPECT_EQ(before.describe_unexpected({{sp, 8}}, sp), "");
        EXPECT_EQ(mem.u32(sp), t);
        EXPECT_EQ(mem.u32(sp + 4), scene_modules::object_array);
        EXPECT_EQ(handler(t), state);
        retire(t);
    }
    // An empty handler with no home-word stores: one call changes no guest memory and keeps the handler.
    void expect_does_nothing(uint32_t state) {
        const uint32_t t = spawn(state);
        MemorySnapshot before(rdram());
        call(state, {t, scene_modules::object_array});
        EXPECT_EQ(before.describe_unexpected({}, static_cast<uint32_t>(ctx.r29)), "");
        EXPECT_EQ(handler(t), state);
        retire(t);
    }
    // Destroys a task (and its objects) and stops watching it, so the next frames do not run it.
    void retire(uint32_t task) {
        call(velquora::section_6::destroy_task_address, {task});
        std::erase(watched_, task);
    }

    // Changes outside the given ranges, the object array the walk fills and the stack below sp.
    std::string unexpected_changes(const MemorySnapshot& before, std::vector<GuestRange> allowed) const {
        allowed.push_back({scene_modules::object_array, 4 * 100});
        return before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29));
    }

    ModuleData data{mem};
    std::unique_ptr<SceneServices> services;

private:
    uint32_t next_scratch(uint32_t size) {
        const uint32_t a = scratch_;
        scratch_ += (size + 0xF) & ~0xFu;
        return a;
    }
    void build_field() {
        for (uint32_t r : {player_record, camera_record})
            for (uint32_t i = 0; i < 0xB8; i += 4) mem.write_u32(r + i, 0);
        mem.write_u32(game_state + 0xDC, player_task);
        mem.write_u32(player_task + 0x24, player_object);
        mem.write_u32(game_state + 0xE0, player_object);
        mem.write_u32(player_object + 0x2C, player_record);
        mem.write_u32(game_state + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_record);
    }

    std::unique_ptr<RecordingFake> kind1_setup_;
    std::vector<uint32_t> watched_;
    std::map<uint32_t, std::vector<uint32_t>> traces_;
    uint32_t scratch_ = scene_modules::scratch;
};

}  // namespace testbench
