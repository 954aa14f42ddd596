// The test rig of the character-control overlay (section 17): everything its
// states, modes and handlers need around them, in guest memory, with the
// neighbours that are not written yet standing in as functions of their own
// sections.
//
//  - Sections: the resident code, section 11, and the overlays 14
//    (0x801BF1A0), 17 (0x801E4AA0), 35 (0x802408F0) and 153 (0x803757E0)
//    announced from their ROM ranges as the file loader announces them. Every
//    stand-in is bound to (section, address) (testbench/section_stand_ins.h),
//    so it answers only while its own section is loaded there, and a written
//    function replaces it without a change here.
//  - DataImage: the overlay's data (motion triples, the doubles, high word
//    first) written at its addresses. Two presets: `distinct` values that no
//    literal of the code can pass for (stop divisors 3.0, 5.0, 7.0; triple ids
//    unlike any motion id the code writes), for the unit tables; `game_like`
//    triples that name the motions the states expect, for frame-by-frame runs.
//  - Character: the character task from the real task pool (the kernel's
//    task system on the game's heap), three part objects with large kind
//    records (object 0 is the player object), a model record with three
//    parts, the camera object, game_state +0xDC/+0xE0/+0xE8, the pad at
//    0x80089474 in task +0x68. A frame is: the pad set, one task walk.
//  - BoxWorld: axis-aligned quads that answer the field support module's ray
//    cast 0x801C5A1C (section 14), write the nearest hit into game_state
//    +0x35A..+0x38C and log every segment. (The resident segment's casts
//    0x8010843C and 0x80108590 are written: they cast against the collision
//    data of collidable tasks, which a test builds where it needs them.)
//  - AnimationStandIns: contract stand-ins of the model-animation calls
//    (section 6) and of set_objects_vec5c_* (section 11): a motion ends at a
//    per-motion last frame, the flags 0x1 hold, 0x2 play backwards, 0x100 and
//    0x200 loop (0x200 toggling 0x10), the step copies the model point to
//    game_state +0x438, a blend completes on its n-th call.
//  - Trigonometry: the real 13-bit routines over generated tables, exact at
//    the quadrants (sin 0x800 = 1, cos 0 = 1, sin 0x1000 = 0).
//
// Recording fakes (testbench::RecordingFake) keep a0..a3, f12, f14 and 24
// stack words, which covers set_camera_goal's 13 stack words.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "testbench/fakes.h"
#include "testbench/guest_memory.h"
#include "testbench/memory_diff.h"
#include "testbench/resident_sections.h"
#include "testbench/section_stand_ins.h"
#include "velquora/section_006.h"
#include "velquora/section_014.h"
#include "zephr/context.h"
#include "velquora/section_011.h"

namespace section17_rig {

// ---- the overlay's data -------------------------------------------------------------

struct Triple {
    uint32_t motion_id;
    uint16_t frame;
    uint16_t flags;
    float rate;
    uint32_t frame_word() const { return static_cast<uint32_t>(frame) << 16 | flags; }
};

struct DataImage {
    Triple idle_animation;
    Triple slow_walk_animation;
    Triple stance_break_animation;
    Triple fall_pose_triple;
    Triple recovery_animation;
    Triple idle_fidget_animation;
    double stop_divisor_run;
    double stop_divisor_walk;
    double stop_divisor;
    double approach_arrival_distance;
    double surface_drag_factor;
    // The airborne modes' doubles, each probe its own.
    double jump_block_probe_height;
    double jump_hang_depth;
    double jump_damping;
    double fall_steer_factor_x;
    double fall_steer_factor_z;
    double fall_block_probe_height;
    double fall_hang_depth;
    double landing_block_probe_height;
    double landing_hang_depth;
    double landing_damping;
    uint32_t pause_task_id;  // id word of the pause task's descriptor (section-11 data, handlers 0)

    // Values no literal of the code passes for.
    static DataImage distinct();
    // Triples that name the motions the states test: idle 0x1680041, slow walk
    // 0x168003E, walk 0x168003F, the fidget 0x1680057.
    static DataImage game_like();

    void write(testbench::GuestMemory& mem) const;
};

// ---- the world of quads -----------------------------------------------------------

enum class Cast { skip_surfaces_1 = 0 };

struct Quad {
    int axis;       // 0: x = plane, 1: y = plane, 2: z = plane
    float plane;
    float min_u, max_u;  // the first other axis (y for x quads, x for y and z quads)
    float min_v, max_v;  // the second (z for x and y quads, y for z quads)
    uint8_t kind;        // surface kind written to game_state +0x35A
    uint32_t record;     // surface record written to +0x38C
    float normal[3];
    uint8_t hidden_from = 0;  // bit per Cast that does not see it (bit 0: the skip-surfaces-1 cast)
};

struct Segment {
    Cast cast;
    float from[3];
    float to[3];
    bool hit;
};

class BoxWorld {
public:
    BoxWorld();
    // A floor (normal +y) over [x0, x1] x [z0, z1] at height y.
    Quad& floor(float y, float x0, float x1, float z0, float z1, uint8_t kind = 1);
    // A wall x = plane (normal -x toward smaller x) over y and z ranges, and z = plane.
    Quad& wall_x(float x, float y0, float y1, float z0, float z1, uint8_t kind = 2);
    Quad& wall_z(float z, float x0, float x1, float y0, float y1, uint8_t kind = 2);

    std::vector<Quad> quads;
    std::vector<Segment> segments;

    // The nearest hit of the segment, as the casts write it.
    bool cast(uint8_t* rdram, Cast which, const float from[3], const float to[3]);

private:
    void answer(uint8_t* rdram, zephr_context* ctx, Cast which);
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> fakes_;
    uint32_t next_record_ = 0x80560000;
};

// ---- the animation contract ---------------------------------------------------------

class AnimationStandIns {
public:
    AnimationStandIns();

    // The frame a motion ends at (default_last_frame when not given).
    std::map<uint32_t, uint16_t> last_frame;
    uint16_t default_last_frame = 12;
    // Added to the player's x on every step, so a caller that must keep the
    // player in place shows when it does not.
    float root_motion_x = 0.0f;
    // When set, the step writes the frame it reached into the model's +0x20, as
    // the game's step does, for runs in which states test their frame.
    bool write_frame = false;

    // The model animation is written; the rig keeps standing in for it over the
    // written entries, so the overlay's tests stay free of animation data.
    testbench::PatchedEntryFake step{0x80010550, velquora::section_6::animate_model};
    testbench::PatchedEntryFake blend{0x80011140, velquora::section_6::blend_model_animation};
    testbench::PatchedEntryFake reset_parts{0x80011198, velquora::section_6::reset_model_part_values};
    testbench::PatchedEntryFake set_0100{0x800111E0, velquora::section_6::set_model_flag_0100};
    testbench::PatchedEntryFake clear_0300{0x80011258, velquora::section_6::clear_model_flags_0300};
    testbench::PatchedEntryFake set_0002{0x800112B0, velquora::section_6::set_model_flag_0002};
    testbench::PatchedEntryFake clear_0002{0x80011328, velquora::section_6::clear_model_flag_0002};
    testbench::PatchedEntryFake set_0001{0x80011380, velquora::section_6::set_model_flag_0001};
    testbench::PatchedEntryFake clear_0001{0x800113D0, velquora::section_6::clear_model_flag_0001};
    testbench::PatchedEntryFake vec5c_by_mask{0x8013A1B4, velquora::section_11::set_objects_vec5c_by_mask};
    testbench::PatchedEntryFake vec5c_all{0x8013A28C, velquora::section_11::set_objects_vec5c_all};
    testbench::PatchedEntryFake vec5c_mask{0x8013A2E0, velquora::section_11::set_objects_vec5c_mask};

    // Where the current motion of a model stands.
    int frame_of(uint32_t model) const;

private:
    struct Playing {
        uint32_t motion_id = 0;
        uint32_t frame_word = 0;
        int frame = 0;
    };
    struct Blending {
        uint32_t words[3] = {0, 0, 0};
        uint32_t calls = 0;
    };
    std::map<uint32_t, Playing> playing_;
    std::map<uint32_t, Blending> blending_;
};

// ---- the neighbours the character's handler calls ------------------------------------------

// Recording stand-ins of the overlay's modes that are not written yet and of
// the services of sections 11 and 14 that the handler calls. Each keeps the
// control flags (game_state +0xEF0) it was called with; v0 follows its script
// (0 by default).
class NeighbourStandIns {
public:
    // With `stand_in_modes` the written crawl, hang, orbit, slope and climb modes are recorded
    // stand-ins too (their entries patched), for the tests of the handler
    // that calls them; their own tests run them for real.
    explicit NeighbourStandIns(bool stand_in_modes = true);
    // Puts the patched modes back, their addresses mapped to them again (a
    // recording fake leaves its address mapped to its slot).
    ~NeighbourStandIns();
    NeighbourStandIns(const NeighbourStandIns&) = delete;
    NeighbourStandIns& operator=(const NeighbourStandIns&) = delete;

    std::unique_ptr<testbench::PatchedEntryFake> crawl;
    std::unique_ptr<testbench::PatchedEntryFake> ledge;
    std::unique_ptr<testbench::PatchedEntryFake> orbit;
    std::unique_ptr<testbench::PatchedEntryFake> slope;
    std::unique_ptr<testbench::PatchedEntryFake> climb;
    std::unique_ptr<testbench::PatchedEntryFake> placement;  // the written reach test, patched
    testbench::PatchedEntryFake part_points{0x801C4A5C, velquora::section_14::update_task_part_points};
    testbench::PatchedEntryFake request_byte{0x801BF1A0, velquora::section_14::set_field_camera_case};
    testbench::PatchedEntryFake start_combatant{0x801CC9B0, velquora::section_14::start_combatant_overlay14_state};
    testbench::PatchedEntryFake reset_combatant{0x801C89D8, velquora::section_14::reset_current_combatant_model};
    testbench::PatchedEntryFake spot_is_clear{0x801C7B18, velquora::section_14::player_spot_is_clear};
    testbench::PatchedEntryFake camera_goal{0x8011AAF4, velquora::section_11::set_camera_goal};
    testbench::PatchedEntryFake camera_state_code{0x8011B260, velquora::section_11::get_camera_state_code};
    testbench::PatchedEntryFake camera_byte_29a{0x8011B254, velquora::section_11::get_current_camera_mode};

    // Every stand-in above with its name.
    std::vector<std::pair<const char*, testbench::RecordingFake*>> all();
    // The control flags at each call of a stand-in.
    const std::vector<uint16_t>& flags_at_calls(const testbench::RecordingFake& fake) const;

private:
    std::map<const testbench::RecordingFake*, std::vector<uint16_t>> flags_;
};

// ---- the character --------------------------------------------------------------------

inline constexpr uint32_t pad_address = 0x80089474;
inline constexpr uint32_t character_handler = 0x801E5010;
inline constexpr int part_count = 3;

struct Character {
    uint32_t task = 0;
    uint32_t objects[part_count] = {0, 0, 0};
    uint32_t model = 0;
    uint32_t camera_task = 0;
    uint32_t camera_object = 0;

    uint32_t player_record(const testbench::GuestMemory& mem) const;
    uint32_t camera_record(const testbench::GuestMemory& mem) const;
};

// The game's movement pass as frame runs stand it in, after the handler's
// frame: the player moves by the task's velocity, gravity pulls it down off
// the ground, the take-off byte (task +0x3F) of the jump state launches it
// once, and the floor under it (ground(z)) stops it and sets the ground
// contact bit (task +0x30 bit 0x4). In the held states the player stays
// where the state put it.
struct MovementPass {
    float gravity = 0.25f;
    float launch = 2.0f;
    std::function<float(float z)> ground = [](float) { return 0.0f; };
    std::vector<uint32_t> held_states{0x168000D};

    void run(testbench::GuestMemory& mem, const Character& character) const;
};

// The fixture every section-17 test uses.
class Section17Test : public testbench::ResidentSectionsTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Announces a section's ROM range at its link address, as the file loader does.
    void announce_section(uint16_t section);
    // The file loader's eviction of a range, then its announcement of a load.
    void load_overlay(uint32_t rom, uint32_t ram, uint32_t size);

    // The pad of the character.
    void set_pad(uint16_t held, uint16_t pressed, int16_t stick_x, int16_t stick_y);
    // One frame: the pad, then one task walk, then (when `move_by_velocity` is
    // on) the stand-in of the game's movement pass: the player's position
    // plus the character task's velocity.
    void frame(uint16_t held = 0, uint16_t pressed = 0, int16_t stick_x = 0, int16_t stick_y = 0);
    bool move_by_velocity = false;
    // One frame, then `movement`.
    void frame_and_move(uint16_t held = 0, uint16_t pressed = 0, int16_t stick_x = 0, int16_t stick_y = 0);
    MovementPass movement;

    // The motion block of the character's model.
    void set_motion(uint32_t id, uint16_t frame = 0, uint16_t flags = 0, float rate = 1.0f);
    uint32_t motion_id() const;
    uint16_t motion_flags() const;
    void set_velocity(float x, float z);
    float velocity_x() const;
    float velocity_z() const;
    void set_player(float x, float y, float z, int16_t yaw);
    int16_t player_yaw() const;
    uint32_t work_flags() const;

    // A seed of rng_next (game_state +0x2A) on which the game's rng_next(range)
    // answers `value` (found by running it); the seed is left set.
    uint16_t seed_rng_for(uint32_t range, int32_t value);
    // The changes a call made outside the given ranges, the object array the
    // walk fills, the stack below sp and the caller's argument words above it.
    std::string unexpected_changes(const testbench::MemorySnapshot& before,
                                   std::vector<testbench::GuestRange> allowed) const;

    // A state call as character_control_handler makes it.
    testbench::CallResult call_state(uint32_t address, uint32_t model_result);
    testbench::CallResult call_state(uint32_t address, uint32_t model_result, uint32_t fifth_word);

    // The parents of the creation layers that the overlay's services create
    // their tasks in (game_state +0x3C, +0x44 for layers 3, 4 and 6, +0x4C for
    // layer 1, +0x50 for layers 2 and 7), each a root task of its own with no
    // handler.
    struct LayerParents {
        uint32_t area_root = 0, layer3 = 0, layer1 = 0, layer7 = 0;
    };
    LayerParents build_layer_parents();
    // A task descriptor (id, priority, handlers 0, state, 0) at a data address.
    void write_descriptor(uint32_t at, uint32_t id, uint32_t priority, uint32_t state_handler);
    // The resident object descriptor of the field objects' models: id 0x0527, sort key 0x20, kind 12.
    void write_model_object_descriptor();
    // The resident nearest-hit cast (0x8010843C) patched to answer from the box world's quads, so
    // that field objects that fall or land meet them; the segments are logged as the world's casts.
    std::unique_ptr<testbench::PatchedEntryFake> nearest_cast_from_world();
    // A bank for a task type: the bank table's entry, its record (resource ids, entry offsets), the
    // resource id and eight entries at 0x10 + 0x100 * i.
    void write_type_bank(uint32_t type, uint32_t record, uint32_t ids, uint32_t offsets, uint16_t resource);
    // The children of a task, in the order the walk visits them.
    std::vector<uint32_t> children_of(uint32_t task) const;
    // The pool the kernel's task system is set up with; a fixture that needs
    // more sets these in its constructor.
    uint32_t pool_tasks = 32;
    uint32_t pool_objects = 32;
    uint32_t pool_large_records = 16;
    uint32_t pool_small_records = 4;

    DataImage data = DataImage::distinct();
    Character character;
    std::unique_ptr<AnimationStandIns> animation;
    std::unique_ptr<BoxWorld> world;
    std::unique_ptr<NeighbourStandIns> neighbours;

private:
    void build_task_pool();
    void build_character();
    std::vector<std::unique_ptr<testbench::RecordingFake>> kind_setups_;
    uint32_t next_descriptor_ = 0x80540000;
};

}  // namespace section17_rig
