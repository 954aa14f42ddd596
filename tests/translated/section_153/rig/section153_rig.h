// The test rig of section 153 (the effect, item and placement module, in the
// upper slot at 0x803757E0): the section loaded the way the file loader loads
// it, the kernel's real task and object pools with the parents the creation
// layers use, a data image of synthetic values at the module's addresses,
// and the neighbours a test must see or script standing in.
//
//  - Sections: the resident code, the second segment, the field support
//    overlay (section 14, whose colour and light routines the glows call)
//    and section 153 at their link addresses (`load_section`: the occupants of the range evicted, the
//    ROM range announced). Stand-ins of unwritten neighbours are bound to
//    (section, address) and answer only while that section is loaded.
//  - Tasks: the kernel's task system on the game heap; root tasks in
//    game_state +0x3C (the area root), +0x40, +0x44 (the parent of layers 3,
//    4 and 6), +0x4C and +0x50; the layer-4 cap word +0x22C. frame() is one
//    walk of the real task tree (run_task_tree), which fills the object
//    array for every handler. exhaust_tasks(n) leaves exactly n free nodes.
//  - ModuleData: the effect task descriptor 0x80388D70 (its state handler
//    effect_task_start), the kind tables 0x80388D84 and 0x80388E0C filled
//    with the routines' link addresses, every F/D constant of the effect
//    routines (f_at: exact in float; d_at: no float holds it, so a step
//    rounded in single shows), the draw block 0x80388E98, the alternation
//    byte 0x80388EF8, the common object template 0x80164F40 (kind 12) with
//    its set-up block, and banks 1, 3, 207, 881, 884, 1201, 1202, 1204 and
//    1205 in the bank table (entry word bank_entry_word(bank, entry),
//    resource ids resource_1/resource_2).
//  - Trigonometry: the real 13-bit routines over generated tables.
//  - Particles: a recording stand-in over spawn_task_from_table_75c40 that
//    keeps all 18 arguments (decoded in `particles`) and answers as the
//    written one does (1 while more than 32 task nodes are free) without
//    creating a task.
//  - Rng: a recording stand-in over rng_next that answers from a scripted
//    queue (then from a fixed rule of the draw's index) and keeps every
//    range asked for, so a test counts draws; `rng.reset()` gives the
//    game's own rng_next back (its scale double 0x8018D530 is written).
//  - Coloured effects: the kind table 0x803887E8 (kind 1, the placement
//    glow with the first display list's parameter, then key 255: two entries
//    fit before the task descriptor 0x80388800), the task descriptor
//    0x80388800, the object template 0x80388814, the two display lists, the
//    object scale and the two doubles; recording stand-ins over section 14's
//    blend_effect_colors and the two scene-light blends.
//  - Models: stand-ins over resolve_bank_entry_address and
//    set_indexed_object_model_address (they store model_word(bank, entry) in
//    the destination) and start_task_animation_default (recorded).
//
// Recording fakes keep a0..a3, f12, f14 and 24 stack words (sp + 0x10 ..
// sp + 0x6C), which covers the particle spawner's 14 stack words.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/memory_diff.h"
#include "testbench/overlay_sections.h"

namespace section153_rig {

inline constexpr uint32_t gs = 0x801BBBF0;
inline constexpr uint32_t object_array = 0x8008DA88;
inline constexpr uint32_t link = 0x803757E0;

// The module's effect data.
inline constexpr uint32_t effect_descriptor = 0x80388D70, start_table = 0x80388D84, frame_table = 0x80388E0C;
inline constexpr uint32_t draw_block = 0x80388E98, alternate_flag = 0x80388EF8;
inline constexpr uint32_t effect_task_start = 0x80380E90, effect_task_run = 0x80380EEC, spawn_effect_task_at = 0x80380F94;
inline constexpr uint32_t empty_callback = 0x80381078;
inline constexpr uint32_t descriptor_id = 0x00153D70, descriptor_priority = 0x24;
// The second segment's data the start routines name.
inline constexpr uint32_t object_template = 0x80164F40, template_setup = 0x80530000;
inline constexpr uint32_t template_id = 0x1530, template_flags = 0x00000005;
inline constexpr uint32_t sprite_block = 0x8017B5A8, glow_block = 0x80175C58;
inline constexpr uint32_t bank_table = 0x80171CEC;

// The start routine of each kind (0 for none) and the frame routine of each kind, as the kind tables hold them.
extern const std::array<uint32_t, 34> start_routines;
extern const std::array<uint32_t, 34> frame_routines;

// The synthetic constants.
inline float f_at(uint32_t address) { return 1.0f + static_cast<float>(address & 0xFFF) / 4096.0f; }
inline double d_at(uint32_t address) { return 1.0 + static_cast<double>(address & 0xFFF) / 4096.0 + 1.0 / 3.0; }
// The double constants of the effect routines (the other words are floats).
extern const std::vector<uint32_t> double_constants;

// A float's bits, as a recorded argument word holds it.
inline uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }

inline constexpr uint32_t bank_entry_word(uint32_t bank, uint32_t entry) { return 0x05000000u + bank * 0x40u + entry * 4u; }
inline constexpr uint16_t resource_1(uint32_t bank) { return static_cast<uint16_t>(0x4000 + bank); }
inline constexpr uint16_t resource_2(uint32_t bank) { return static_cast<uint16_t>(0x6000 + bank); }
inline constexpr uint32_t model_word(uint32_t bank, uint32_t entry) { return 0x00A00000u + bank * 0x40u + entry * 4u; }

// A call of set_camera_goal: the two tag words, the owner, mode 0 and the 13 stack words (kind 1, the eye's
// speed and point, the target's speed and point, 0.0, 35.0, -1, -1).
inline void expect_camera_goal(const testbench::RecordedCall& g, uint32_t tag, uint32_t number, uint32_t owner, float speed,
                               std::array<float, 3> eye, std::array<float, 3> target) {
    EXPECT_EQ(g.a0, tag);
    EXPECT_EQ(g.a1, number);
    EXPECT_EQ(g.a2, owner);
    EXPECT_EQ(g.a3, 0u);
    const std::array<uint32_t, 13> words{1, bits(speed), bits(eye[0]), bits(eye[1]), bits(eye[2]), bits(speed),
                                         bits(target[0]), bits(target[1]), bits(target[2]), bits(0.0f), bits(35.0f),
                                         0xFFFFFFFF, 0xFFFFFFFF};
    for (size_t i = 0; i < words.size(); ++i) EXPECT_EQ(g.stack[i], words[i]) << "stack word " << i;
}

// One call of spawn_task_from_table_75c40, its 18 arguments decoded.
struct ParticleCall {
    float x, y, z, vx, vy, vz, rise;
    uint32_t colour1[3], colour2[3];
    uint32_t alpha;
    uint32_t alpha_step;  // the word passed; the particle keeps its low byte
    float scale;
    uint32_t type, variant;
    bool created;
};

class ParticleStandIn {
public:
    ParticleStandIn();
    testbench::PatchedEntryFake fake;
    std::vector<ParticleCall> particles;
};

class ScriptedRng {
public:
    ScriptedRng();
    testbench::PatchedEntryFake fake;
    // The values the next draws give, in order (each must be below its range).
    void script(std::vector<uint32_t> values) { queue_.insert(queue_.end(), values.begin(), values.end()); }
    // The range of every draw so far.
    std::vector<uint32_t> ranges;
    size_t draws() const { return ranges.size(); }
    // What an unscripted draw of index i (counted from 0) in range n gives.
    static uint32_t rule(size_t i, uint32_t n) { return static_cast<uint32_t>((i * 37 + 11) % n); }

private:
    std::deque<uint32_t> queue_;
};

// The coloured effects' data.
inline constexpr uint32_t effect_table = 0x803887E8, colored_descriptor = 0x80388800, object_descriptor_template = 0x80388814;
inline constexpr uint32_t first_list_parameter = 0x80388770, list_first = 0x803888D8, list_second = 0x80388878;
inline constexpr uint32_t glow_busy = 0x803887E4, glow_frames = 0x8038A8F8;
inline constexpr uint32_t object_blocks = 0x80389EF8, object_descriptors = 0x8038A6F8;
inline constexpr uint32_t glow_distance = 0x803893A8, object_scale = 0x803893B0, glow_xz_factor = 0x803893B8;
inline constexpr uint32_t enter_entry_handler = 0x80378010, effect_finish = 0x80378034;
inline constexpr uint32_t placement_glow_start = 0x80378064, placement_glow_update = 0x80378190;
inline constexpr uint32_t colored_descriptor_id = 0x00153800, object_template_id = 0x00153814, object_template_key = 0x80000500;

struct ColourStandIns {
    ColourStandIns();
    testbench::PatchedEntryFake blend;        // blend_effect_colors (task, objects)
    testbench::PatchedEntryFake light;        // blend_light_color (r, g, b, fraction)
    testbench::PatchedEntryFake light_alpha;  // blend_light_color_alpha (r, g, b, a)
};

struct ModelStandIns {
    ModelStandIns();
    testbench::PatchedEntryFake resolve;     // resolve_bank_entry_address (a1 destination, a2 bank, a3 entry)
    testbench::PatchedEntryFake indexed;     // set_indexed_object_model_address (a1 bank, a2 entry, a3 object index, slot)
    testbench::PatchedEntryFake animation;   // start_task_animation_default (task, bank, entry, factor, mode)
};

class Section153Test : public testbench::OverlaySectionsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The module's data (written by SetUp).
    void write_module_data();
    // One walk of the task tree.
    void frame();
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame();
    }
    // spawn_effect_task_at through the function map; v0.
    uint32_t spawn(float x, float y, float z, float vx, float vy, float vz, uint32_t kind);
    // A new effect of the kind (velocity 0 but for y), after its start frame on the walk.
    uint32_t started(uint8_t kind, float x, float y, float z, float vy = 0.0f);
    // Whether `task` is still a live effect of that kind (a freed node taken by another kind is not).
    bool alive(uint32_t task, uint8_t kind) const;
    // The effect tasks alive now (children of game_state +0x44 in the module's effect states), in sibling order.
    std::vector<uint32_t> effects() const;
    std::vector<uint32_t> children_of(uint32_t task) const;
    uint32_t free_tasks();
    // Takes task nodes until exactly `left` are free; the holder keeps them.
    void exhaust_tasks(uint32_t left);
    // Takes every free object.
    void exhaust_objects();
    // The kind record of object `index` of a task's list (its word +0x30), 0 when there is none.
    uint32_t object_record(uint32_t task, uint32_t index = 0) const;
    uint32_t object_count(uint32_t task) const;
    // A handler called as the walk calls it: the object array filled for the task.
    testbench::CallResult call_handler(uint32_t address, uint32_t task);
    // A memory diff that allows the object array, the stack below sp and the given ranges.
    std::string unexpected_changes(const testbench::MemorySnapshot& before, std::vector<testbench::GuestRange> allowed) const;
    void set_scene_colours(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second);
    // The player object (game_state +0xE0) with its kind record.
    void bind_player(uint32_t object, uint32_t kind_record) {
        mem.write_words(gs + 0xE0, {object});
        mem.write_words(object + 0x2C, {kind_record});
    }

    uint32_t area_root = 0, descriptor_parent = 0, holder = 0;
    std::unique_ptr<ParticleStandIn> particles;
    std::unique_ptr<ScriptedRng> rng;
    std::unique_ptr<ModelStandIns> models;
    std::unique_ptr<ColourStandIns> colours;
};

}  // namespace section153_rig
