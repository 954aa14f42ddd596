// The families of scene module 38: one routine each, and the row that a
// member (one function per address, generated from
// translated/section_038/handlers/<family>.tsv) passes it.
#pragma once

#include <cstdint>

#include "velquora/event_overlay/families.h"
#include "zephr/context.h"

namespace velquora::event_overlay {

// A barrier spawner of rooms R1-R3: on the frame the task's bank is ready it
// builds the open barrier object, writes the room's light and colour
// settings, creates the room's walk-up object and installs the room's first
// cue handler, or its idle handler when the done flag is set.
struct BarrierSpawnerRow {
    uint32_t address;
    uint16_t return_flag, done_flag, trigger_flag, scene;
    FloatSource return_point[3];
    uint16_t return_angle;
    FloatSource closed[3];
    uint16_t yaw;
    FloatSource trip[2];  // the trip line's centre x, z
    FloatSource walkup[3];
    uint16_t walkup_angle;
    uint8_t colours[19];  // game_state +0xF20..+0xF2E, then +0xF32..+0xF35
    float environment_2a0;
    uint32_t walkup_word;  // the room's BSS word (link address)
    uint32_t first_cue, idle;
};
void barrier_spawner(uint8_t* rdram, zephr_context* ctx, const BarrierSpawnerRow& row);

// A state of a room's barrier cue chain: the trip line with the camera on
// the player, the close (action 4, the 46-frame slide, the camera held, the
// barrier solid, action 3), action 1, and the 31 frames after the walk-up
// object's trigger. The rooms differ in the camera angle and heights, the
// tags, the latch word and the walk-up task's word.
struct BarrierCueRow {
    enum class Step : uint8_t { trip, close, action1, release };
    uint32_t address;
    Step step;
    uint16_t camera_angle;  // added to the yaw for the trip's camera
    float eye_y, target_y;
    uint32_t trip_tag, trip_number;
    uint32_t hold_tag, hold_number;
    uint32_t latch;        // module word: action 4 started
    uint32_t walkup_word;  // the room's BSS word
    uint32_t successor;
};
void barrier_cue(uint8_t* rdram, zephr_context* ctx, const BarrierCueRow& row);

// A state of a room (R1-R3): the set-up of its objects, gate and walk-up
// object B tasks; the wait that marks the placed tasks of triggered
// barriers; the loop; the return sequence; the colour animation. Every row
// of a room carries the room's record.
struct RoomWalkup {
    FloatSource x;
    float y, z;
    uint16_t yaw, bank, entry, done_flag;
};
struct RoomRow {
    enum class Step : uint8_t { init, wait, loop, back, animate };
    uint32_t address;
    Step step;
    uint16_t bank;                          // the centre object's and indicators' bank
    uint32_t centre_display, marker_display;  // module data (link addresses)
    uint8_t markers;                        // one per barrier: 4 in R1, 2 in R2 and R3
    float marker_x0, marker_dx, marker_y;
    bool marker_yaw_written;
    uint16_t marker_yaw;
    uint8_t triggers;  // trigger indicators: bank entry and flag
    uint16_t trigger_entry[4], trigger_flag[4];
    uint8_t walkups;  // walk-up objects B with their indicators
    RoomWalkup walkup[2];
    uint16_t done_flag[4];  // the barriers' done flags, one per marker
    float gate_x0, gate_dx, gate_y;  // gate x = x0 + dx * barriers left
    uint16_t gate_yaw;
    uint8_t returns;
    uint16_t return_flag[4], return_bit[4];
    uint8_t marks;  // the wait's (trigger flag, placed-task slot) pairs
    uint16_t mark_flag[4], mark_slot[4];
    float sound[3];
    uint32_t camera_tag, camera_number;
    FloatSource eye[3], target[3];
    uint16_t scene;
    uint32_t wait, back, loop, animate;  // the room's handlers
};
void room_step(uint8_t* rdram, zephr_context* ctx, const RoomRow& row);

// The set-up of an animated scene object: its one object with bank entry,
// animation, render and set-up words, placed at a fixed point, over the
// anchor task or at the player, scaled and coloured; then its first handler.
struct AnimatedObjectRow {
    enum class Place : uint8_t { fixed, anchor, player };
    uint32_t address;
    uint32_t sort_key;
    uint16_t bank, entry, animation_bank, animation_entry;
    uint32_t render_clear, render_set;
    uint32_t display;  // the set-up word without bit 30: section-11 data, or module data when `module_display`
    bool module_display;
    Place place;
    float x, y, z;              // fixed: the point; anchor: y is the height above the anchor
    FloatSource rise;           // player: the height above the player (a module double when `rise_double`)
    bool rise_double;
    bool rotation_written;
    uint16_t rotation[3];
    FloatSource scale[3];
    uint8_t colour_1[4], colour_2[3];
    bool clears_counter;
    uint32_t successor;
};
void animated_object_init(uint8_t* rdram, zephr_context* ctx, const AnimatedObjectRow& row);

// A state of one of the four encounters E1-E4. Every member calls the one
// routine with its step and its encounter (0-3); what differs between the
// encounters lives in the routine's record of that encounter.
struct EncounterRow {
    enum class Step : uint8_t {
        setup, wait_trigger, approach, appearance, hand_over_fight, wait_fight_won, return_camera, wait_flag_312,
        keep_prop_hidden, face_off, fight_start, whiteout_and_frame, victory_pose, victory_orbit,
        pulse, scatter, orbit, close_in, circle, fade_in
    };
    uint32_t address;
    Step step;
    uint8_t encounter;
};
void encounter_step(uint8_t* rdram, zephr_context* ctx, const EncounterRow& row);

}  // namespace velquora::event_overlay
