// Section 144's handlers that fit no family: the panels that slide apart on
// counter (3, 0), the set building, the bank and buffer loads, the six-step
// effect sequence, the opening shot with its placements, the walk of the
// level 1 body with its footsteps, the placing of the level 3 body, the post
// that plays a sound first and the track copy that sets the level 3 variant;
// the footstep post, the three line moves of the level 1 body, actor 2's
// footsteps, the turn of the level 2 body, and the two-stage fade of actor
// 24 with the sinking and jitter of the level 3 body.
// The blinkers and their resets, the light animation states, the
// fade-running choice and the other shape handlers are rows of the family
// tables.
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/arithmetic.h"
#include "velquora/event_overlay/families.h"
#include "velquora/guest.h"
#include "velquora/game_globals.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"
#include "zephr/traps.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace globals = velquora::globals;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 144;
constexpr uint32_t third_variant = 0x801E9434;  // level 3 variant flag

uint32_t at(uint32_t address) { return eo::module_address(section, address); }
float module_float(const uint8_t* rdram, uint32_t address) { return load_f32(rdram, at(address)); }

// The frame of a handler whose call takes words on the stack.
constexpr uint32_t stack_frame_size = 32, stack_frame_ra = 0x1C;

void place_body(uint8_t* rdram, uint32_t level, float x, float y, float z, uint16_t facing) {
    const uint32_t record = eo::placement_record(rdram, level);
    if (missing(record)) return;  // no body to place: the stores are skipped
    store_f32(rdram, record + 4, x);
    store_f32(rdram, record + 8, y);
    store_f32(rdram, record + 0xC, z);
    store_u16(rdram, record + 0x12, facing);
}

// A sound at the level n body's position, distance factor 1.0 (none without the body).
void sound_at_body(uint8_t* rdram, zephr_context* ctx, uint32_t level, uint32_t sound, float loudness) {
    eo::play_sound_at_actor(rdram, ctx, level - 1, sound, loudness);
}
// The footstep `sound` at the level 1 body while actor 1's motion `walk` is
// on one of its two frames; its loudness the module float at `loudness`.
void actor1_footsteps(uint8_t* rdram, zephr_context* ctx, uint32_t walk, const uint32_t (&frames)[2], uint32_t sound,
                      uint32_t loudness) {
    eo::play_footsteps(rdram, ctx, section, 0,
                       {s60::event_actor01_motion_is_address, walk, frames[0], frames[1], sound, {0.0f, loudness}, 1.0f});
}

// N while actor 1 is busy; once it is free, the sound at the level 1 body,
// slot 0's motion (p1 0) and N + 1.
struct SoundThenMotion {
    uint32_t sound, loudness;  // loudness: a module float
    uint32_t motion, p2;
    float rate;
    int32_t n;
};
void sound_then_motion_when_free(uint8_t* rdram, zephr_context* ctx, const SoundThenMotion& m) {
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_busy_address)) != 0) return return_s32(ctx, m.n);
    sound_at_body(rdram, ctx, 1, m.sound, module_float(rdram, m.loudness));
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 0u, m.motion, 0u, m.p2, m.rate);
    return_s32(ctx, m.n + 1);
}

void set_panel_x(uint8_t* rdram, uint32_t k, float x) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (!missing(record)) store_f32(rdram, record + 4, x);  // an empty slot: nothing is written through it
}

}  // namespace

// ev144_open_panels (own 3, next 4): set objects 2 and 3 at x = +-15 * n / 10
// for n frames of counter (3, 0); at 10 frames the counter stops.
ZEPHR_FUNC void func_801E2E38_7CECF8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 3u, 0u));
    const float tenths = eo::unsigned_to_float(n) / 10.0f;
    set_panel_x(rdram, 2, tenths * 15.0f);
    set_panel_x(rdram, 3, tenths * -15.0f);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 3u, 0u, 10u) == 0)
        return return_s32(ctx, 3);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 3u, 0u);
    return_s32(ctx, 4);
}


namespace {

// The set: descriptor (0..7 of the eight at 0x801E809C), bank-1136 entry and
// kind-record fields of each of the ten objects.
struct SetObject {
    uint32_t descriptor, entry;
    float z;
    uint32_t z_source;  // a module float for z, or 0
    bool scale;         // +0x18..+0x20 = 1.0
    uint32_t display;   // +0x30, or 0
    uint32_t detail;    // +0x24
    uint8_t colour[4];
    bool clears_tail;   // bytes +0x4C..+0x4F = 0
};
constexpr SetObject set_objects[10] = {
    {1, 6, 125.0f, 0, true, 0, 0, {}, false},       {1, 7, 125.0f, 0, true, 0, 0, {}, false},
    {1, 6, -125.0f, 0, true, 0, 0, {}, false},      {1, 7, -125.0f, 0, true, 0, 0, {}, false},
    {1, 0, 0.0f, 0, true, 0, 0, {}, false},         {1, 2, 0.0f, 0, true, 0xC01D9768, 256, {255, 255, 255, 255}, false},
    {4, 3, 0.0f, 0, false, 0xC01D96C8, 256, {255, 255, 255, 255}, false},
    {5, 4, 0.0f, 0, false, 0xC01DA058, 256, {255, 255, 255, 127}, false},
    {5, 8, 0.0f, 0x801E992C, false, 0xC01DA0B8, 768, {0, 0, 0, 0}, true},
    {1, 5, 0.0f, 0x801E9930, true, 0, 0, {}, false}};
constexpr uint32_t descriptors = 0x801E809C, descriptor_size = 16, descriptor_count = 8;
constexpr uint32_t set_frame_size = 160, set_frame_ra = 0x9C, set_copies = 0x18;

void write_set_object(uint8_t* rdram, uint32_t k, const SetObject& o) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (missing(record)) return;  // the object was not created: its record is skipped
    store_f32(rdram, record + 4, 0.0f);
    store_f32(rdram, record + 8, 0.0f);
    store_f32(rdram, record + 0xC, o.z_source != 0 ? module_float(rdram, o.z_source) : o.z);
    store_u16(rdram, record + 0x12, 0);
    if (o.scale && o.display == 0)
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, 1.0f);
    if (o.display != 0) {
        store_u32(rdram, record + 0x30, o.display);
        store_u32(rdram, record + 0x24, o.detail);
        for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x48 + i, o.colour[i]);
        if (o.clears_tail)
            for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, record + 0x4C + i, 0);
        if (o.scale)  // object 5: its scale after the colour bytes
            for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, record + 0x18 + 4 * i, 1.0f);
    }
}

}  // namespace

// ev144_build_set (returns 2): the ten set objects under the effect-parent
// task from local copies of the eight descriptors, their bank-1136 models and
// their kind records. create_object's results are not tested: an object that
// was not created has no record and is skipped.
ZEPHR_FUNC void func_801E2500_7CE3C0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, set_frame_size, set_frame_ra);
    const uint32_t copies = frame.at(set_copies);
    for (uint32_t o = 0; o < descriptor_count * descriptor_size; o += 4)
        store_u32(rdram, copies + o, load_u32(rdram, at(descriptors) + o));
    for (const SetObject& o : set_objects)
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), load_u32(rdram, globals::track3_task_word),
                   copies + o.descriptor * descriptor_size);
    const uint32_t task = load_u32(rdram, globals::track3_task_word);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task);
    for (uint32_t k = 0; k < 10; ++k)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task, k, 1136u,
                   set_objects[k].entry);
    for (uint32_t k = 0; k < 10; ++k) write_set_object(rdram, k, set_objects[k]);
    return_s32(ctx, 2);
}

// ev144_load_banks (returns 1): bank 1136 counted, then five banks into their
// buffers, each counted as an effect slot when it loaded now.
ZEPHR_FUNC void func_801E23EC_7CE2AC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), 1136u, 0x8038DD90u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    constexpr uint32_t buffers[5][3] = {{0x8038DF70, 512, 882},     {0x8038DF7C, 4096, 1137}, {0x8038DF88, 0x4000, 1139},
                                        {0x8038DF94, 0x4000, 1140}, {0x8038DFA0, 4096, 1141}};
    for (const auto& [record, size, bank] : buffers) {
        store_u32(rdram, record + 4, size);
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), bank, record) != 0)
            call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    }
    return_s32(ctx, 1);
}

// ev144_opening_shot (own 4, next 5): once machine 1 of track 4 is at state
// 10, the shot, both bodies placed and slot 1's motion 680/69.
ZEPHR_FUNC void func_801E1EDC_7CDD9C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const uint32_t track = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), 4u));
    if (load_s32(rdram, track + 0x24) < 10) return return_s32(ctx, 4);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_scalar_address), module_float(rdram, 0x801E98E0));
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_eye_address), module_float(rdram, 0x801E98E4),
               module_float(rdram, 0x801E98E8), -435.4f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::set_camera_target_address), module_float(rdram, 0x801E98EC),
               module_float(rdram, 0x801E98F0), -464.8f);
    place_body(rdram, 1, module_float(rdram, 0x801E98F4), 0.0f, module_float(rdram, 0x801E98F8), 4096);
    place_body(rdram, 2, module_float(rdram, 0x801E98FC), 0.0f, module_float(rdram, 0x801E9900), 7736);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 1u, 0x02A80045u, 0u, 0u, 3.0f);
    return_s32(ctx, 5);
}

// ev144_lead_walk (own 12, next 13) on counter (4, 0): the level 1 body from
// z = -39.5 by -73.5 over 80 frames; at 80 the counter stops and slot 0 gets
// the timed motion 840/122 (no footstep then); before, steps 10 and 22 of
// motion 360/63 play footstep 1655.
ZEPHR_FUNC void func_801E44F4_7D03B4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const uint32_t n = static_cast<uint32_t>(
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 4u, 0u));
    const uint32_t record = eo::placement_record(rdram, 1);
    if (!missing(record)) store_f32(rdram, record + 0xC, (eo::unsigned_to_float(n) / 80.0f) * -73.5f + -39.5f);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 4u, 0u, 80u) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 4u, 0u);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), 0u, 0x0348007Au, 0u, 0u, 5.0f);
        return return_s32(ctx, 13);
    }
    actor1_footsteps(rdram, ctx, 0x0168003F, {10, 22}, 1655, 0x801E994C);
    return_s32(ctx, 12);
}

// ev144_busy_sound_4fe0 (own 41, next 42): once actor 1 is not busy, sound
// 1659 at its body, then the motion 1040/69.
ZEPHR_FUNC void func_801E4FE0_7D0EA0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    sound_then_motion_when_free(rdram, ctx, {1659, 0x801E9974, 0x04100045, 0, 3.0f, 41});
}

// ev144_copy_6534: the copy of track 4 at state 2 gives 1 and sets the level
// 3 variant flag; below it, 0 and the flag is left.
ZEPHR_FUNC void func_801E6534_7D23F4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::track_copy_frame_size, eo::small_frame_ra);
    const uint32_t copy = frame.at(eo::track_copy_offset);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::copy_event_track_address), 4u, copy);
    if (load_s32(rdram, copy + 0xC) < 2) return return_s32(ctx, 0);
    store_u32(rdram, at(third_variant), 1);
    return_s32(ctx, 1);
}

// ev144_place_third_actor (returns 1 or 2): once the level 3 task has its
// object, the body at (0, 0, z) facing 4096 and slot 2's motion: 400/23 with
// the variant flag set, else 400/24.
ZEPHR_FUNC void func_801E6584_7D2444(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const uint32_t record = eo::placement_record(rdram, 3);
    if (missing(record)) return return_s32(ctx, 1);
    store_f32(rdram, record + 4, 0.0f);
    store_f32(rdram, record + 8, 0.0f);
    const bool variant = load_u32(rdram, at(third_variant)) != 0;
    store_f32(rdram, record + 0xC, module_float(rdram, variant ? 0x801E9984 : 0x801E9988));
    store_u16(rdram, record + 0x12, 4096);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 2u, variant ? 0x01900017u : 0x01900018u, 0u, 1u,
               1.0f);
    return_s32(ctx, 2);
}

namespace {

constexpr uint32_t effect_state = 0x801E8184;
struct EffectBatch {
    uint32_t address, count, size;
};
constexpr EffectBatch batch_a = {0x801E8188, 20, 560}, batch_b = {0x801E83B8, 55, 1760}, batch_c = {0x801E8A98, 60, 1920};
constexpr uint32_t effect_frame_size = 0x7A0, effect_buffer = 0x18;  // room for the largest batch

// The batch copied into the frame's buffer and spawned from there.
void spawn_batch(uint8_t* rdram, zephr_context* ctx, uint32_t buffer, const EffectBatch& b, uint32_t spawn) {
    for (uint32_t o = 0; o < b.size; o += 4) store_u32(rdram, buffer + o, load_u32(rdram, at(b.address) + o));
    call_guest(rdram, ctx, LOOKUP_FUNC(spawn), b.count, buffer);
}

}  // namespace

// The six-step effect sequence (own 2, next 3) on the state word: effects on
// with the flag and batch A; at 5.3 s the flag off; batch B; at 5.8 s on;
// effects on and batch C; then 3 for ever. A state of 6 or more returns 2
// and does nothing.
ZEPHR_FUNC void func_801E33D4_7CF294(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, effect_frame_size, eo::small_frame_ra);
    const uint32_t state = load_u32(rdram, at(effect_state));
    if (state >= 6) return return_s32(ctx, 2);
    const uint32_t buffer = frame.at(effect_buffer);
    uint32_t next = state;
    switch (state) {
        case 0:
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_effect_list_address));
            spawn_batch(rdram, ctx, buffer, batch_a, s60::spawn_billboard_effect_list_address);
            next = 1;
            break;
        case 1:
            if (!eo::event_clock_reached_us(rdram, ctx, 5300000)) break;
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_sparkles_address));
            next = 2;
            break;
        case 2:
            spawn_batch(rdram, ctx, buffer, batch_b, s60::spawn_effect_list_32_address);
            next = 3;
            break;
        case 3:
            if (eo::event_clock_reached_us(rdram, ctx, 5800000)) next = 4;
            break;
        case 4:
            call_guest(rdram, ctx, LOOKUP_FUNC(s60::restart_effect_random_address));
            spawn_batch(rdram, ctx, buffer, batch_c, s60::spawn_event_rising_sparks_address);
            next = 5;
            break;
        case 5:
            return return_s32(ctx, 3);
        default:
            switch_error("func_801E33D4_7CF294", 0x801E33D4, at(0x801E9934));
    }
    if (next != state) store_u32(rdram, at(effect_state), next);
    return_s32(ctx, 2);
}

namespace {

constexpr uint32_t saved_k3_x = 0x801E9990;  // the first word past the module's data
constexpr uint32_t k3_jitter_save = 0x801E66F4, k3_jitter_step = 0x801E6738;

uint32_t frames_since(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 4u, key_b));
}
bool frames_reached(uint8_t* rdram, zephr_context* ctx, uint32_t key_b, uint32_t frames) {
    return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 4u, key_b, frames) != 0;
}
void stop_counter(uint8_t* rdram, zephr_context* ctx, uint32_t key_b) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 4u, key_b);
}
void timed_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_timed_motion_address), slot, motion, 0u, 0u, 5.0f);
}
// The end of a line move of the level 1 body on counter (4, 0): at F frames
// the counter stops, slot 0's timed motion follows and the state is N + 1;
// before, a footstep when the walk motion is on one of its two frames, and N.
struct FootstepLine {
    uint32_t frames, end_motion, walk;
    uint32_t footstep_frames[2];
    uint32_t loudness;  // module float
    int32_t n;
};
void footstep_line_end(uint8_t* rdram, zephr_context* ctx, const FootstepLine& line) {
    if (frames_reached(rdram, ctx, 0, line.frames)) {
        stop_counter(rdram, ctx, 0);
        timed_motion(rdram, ctx, 0, line.end_motion);
        return return_s32(ctx, line.n + 1);
    }
    actor1_footsteps(rdram, ctx, line.walk, line.footstep_frames, 1659, line.loudness);
    return_s32(ctx, line.n);
}
// A kind-record float of level n's body; a missing body is not written.
void set_body_float(uint8_t* rdram, uint32_t level, uint32_t offset, float value) {
    const uint32_t record = eo::placement_record(rdram, level);
    if (!missing(record)) store_f32(rdram, record + offset, value);
}

}  // namespace

// ev144_walk_with_sound (own 13, next 14): once actor 1 is not busy, a
// footstep at the level 1 body, then its motion 840/122.
ZEPHR_FUNC void func_801E4630_7D04F0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    sound_then_motion_when_free(rdram, ctx, {1655, 0x801E9950, 0x0348007A, 256, 10.0f, 13});
}

// ev144_line_30 (own 16, next 17) on counter (4, 0): the level 1 body's z
// at [0x801E9954] * n / 30 - 113 on every step; at 30 frames the counter stops.
ZEPHR_FUNC void func_801E4774_7D0634(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float t = eo::unsigned_to_float(frames_since(rdram, ctx, 0)) / 30.0f;
    set_body_float(rdram, 1, 0xC, module_float(rdram, 0x801E9954) * t + -113.0f);
    if (!frames_reached(rdram, ctx, 0, 30)) return return_s32(ctx, 16);
    stop_counter(rdram, ctx, 0);
    return_s32(ctx, 17);
}

// ev144_line_15 (own 19, next 20) on counter (4, 0): the level 1 body's z
// moved over 15 frames, with a footstep on frames 10 and 22 of motion 360/63
// while it runs; at 15 frames the counter stops and motion 840/122 follows.
ZEPHR_FUNC void func_801E48EC_7D07AC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const float t = eo::unsigned_to_float(frames_since(rdram, ctx, 0)) / 15.0f;
    set_body_float(rdram, 1, 0xC, module_float(rdram, 0x801E995C) + module_float(rdram, 0x801E9958) * t);
    footstep_line_end(rdram, ctx, {15, 0x0348007A, 0x0168003F, {10, 22}, 0x801E9960, 19});
}

// ev144_line_60 (own 40, next 41) on counter (4, 0): the level 1 body's x
// and z moved over 60 frames, with a footstep on frames 12 and 30 of motion
// 440/27 while it runs; at 60 frames the counter stops and motion 1040/69 follows.
ZEPHR_FUNC void func_801E4E74_7D0D34(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    const float t = eo::unsigned_to_float(frames_since(rdram, ctx, 0)) / 60.0f;
    set_body_float(rdram, 1, 4, module_float(rdram, 0x801E9968) + module_float(rdram, 0x801E9964) * t);
    set_body_float(rdram, 1, 0xC, module_float(rdram, 0x801E996C) + t * -24.0f);
    footstep_line_end(rdram, ctx, {60, 0x04100045, 0x01B8001B, {12, 30}, 0x801E9970, 40});
}

// ev144_actor2_footsteps (own 9, next 10): until actor 2 is ready, a
// footstep at the level 2 body on frames 18, 51, 63 and 72 of motion 680/87.
ZEPHR_FUNC void func_801E5458_7D1318(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_is_ready_address)) != 0) return return_s32(ctx, 10);
    for (uint32_t n : {18u, 51u, 63u, 72u}) {
        if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_motion_is_address), 0x02A80057u, n) == 0) continue;
        sound_at_body(rdram, ctx, 2, 1658, module_float(rdram, 0x801E9980));
        break;
    }
    return_s32(ctx, 9);
}

// ev144_turn_level2 (own 57, next 58): the level 2 body turned by -68 a step
// until actor 2 is ready or counter (4, 1) has run 30 frames; then the
// counter stops and motion 680/69 follows.
ZEPHR_FUNC void func_801E6424_7D22E4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, stack_frame_size, stack_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_is_ready_address)) != 0 ||
        frames_reached(rdram, ctx, 1, 30)) {
        stop_counter(rdram, ctx, 1);
        timed_motion(rdram, ctx, 1, 0x02A80045);
        return return_s32(ctx, 58);
    }
    const uint32_t record = eo::placement_record(rdram, 2);
    if (!missing(record))
        store_u16(rdram, record + 0x12, static_cast<uint16_t>(load_s16(rdram, record + 0x12) - 68));
    return_s32(ctx, 57);
}

// save_k3_x(): the effects' random generator reset, then the level 3 body's
// x kept in the word past the module's data.
ZEPHR_FUNC void func_801E66F4_7D25B4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::seed_event_effect_random_address));
    const uint32_t record = eo::placement_record(rdram, 3);
    if (!missing(record)) store_u32(rdram, at(saved_k3_x), load_u32(rdram, record + 4));
}

// jitter_k3(): the level 3 body's x = the saved x + (r - 0.5), r the
// generator's next unit value.
ZEPHR_FUNC void func_801E6738_7D25F8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float r = call_guest_f32(rdram, ctx, LOOKUP_FUNC(s60::event_effect_random_unit_address));
    set_body_float(rdram, 3, 4, load_f32(rdram, at(saved_k3_x)) + (r + -0.5f));
}

// ev144_fade_half (own 4, next 5) on counter (4, 2): actor 24's parts from
// alpha 255 to 127 over 90 frames; then the counter restarts with the level
// 3 body's x saved for the jitter.
ZEPHR_FUNC void func_801E67E4_7D26A4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float t = eo::unsigned_to_float(frames_since(rdram, ctx, 2)) / 90.0f;
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor24_set_part_colour_address),
               static_cast<uint32_t>(eo::byte_conversion(t * -128.0f + 255.0f)));
    if (!frames_reached(rdram, ctx, 2, 90)) return return_s32(ctx, 4);
    stop_counter(rdram, ctx, 2);
    LOOKUP_FUNC(at(k3_jitter_save))(rdram, ctx);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), 4u, 2u);
    return_s32(ctx, 5);
}

// ev144_fade_out_sinking (own 5, next 6) on counter (4, 2): the level 3
// body sinks to y = -5 and actor 24's parts fade from 127 to 0 over 180
// frames, jittering in x; at 180 it is moved away to x = 5120.0.
ZEPHR_FUNC void func_801E691C_7D27DC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const float t = eo::unsigned_to_float(frames_since(rdram, ctx, 2)) / 180.0f;
    set_body_float(rdram, 3, 8, -5.0f * t);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor24_set_part_colour_address),
               static_cast<uint32_t>(eo::byte_conversion(t * -127.0f + 127.0f)));
    if (frames_reached(rdram, ctx, 2, 180)) {
        stop_counter(rdram, ctx, 2);
        set_body_float(rdram, 3, 4, 5120.0f);
        return return_s32(ctx, 6);
    }
    LOOKUP_FUNC(at(k3_jitter_step))(rdram, ctx);
    return_s32(ctx, 5);
}
