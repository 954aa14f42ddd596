// Section 111's handlers that fit no family: the light sweep routine, the
// bank and object set-ups, the effect sequence and the two walk sequences.
// Its other handlers are rows of the family tables in handlers/.
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/families.h"
#include "velquora/event_overlay/gated_actions.h"
#include "velquora/event_overlay/light_sweep.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace {

constexpr uint16_t section = 111;
constexpr uint32_t light_counter = 0x801E4E14;     // +0x3234
constexpr uint32_t pair_descriptor = 0x801E4E2C;   // +0x324C, the second pair's object descriptor
constexpr uint32_t effect_step = 0x801E4E70;       // +0x3290

// One walk sequence: three walk steps of one motion, each with a footstep
// while the actor's motion shows one of the two footfall frames, then the
// actor's last motion and a wait until it is ready.
struct Walk {
    uint32_t slot;
    uint32_t step_word;             // the sub-state
    int32_t own, next;
    uint32_t ready, motion_is;      // the actor's ready and motion tests
    uint32_t sound;
    uint32_t footstep_floats;       // three floats, one per walk step
    uint32_t last_p2;
    float last_rate;
};
constexpr uint32_t walk_motion = 0x01680040;
constexpr uint32_t last_motion = 0x0348004C;

void post_motion(uint8_t* rdram, zephr_context* ctx, uint32_t slot, uint32_t motion, uint32_t p2, float rate) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), slot, motion, 0u, p2, rate);
}

void walk_sequence(uint8_t* rdram, zephr_context* ctx, const Walk& walk) {
    eo::HandlerFrame frame(rdram, ctx, 32, 0x1C);
    const uint32_t word = eo::module_address(section, walk.step_word);
    const uint32_t w = load_u32(rdram, word);
    if (w == 0) {
        post_motion(rdram, ctx, walk.slot, walk_motion, 0, 1.0f);
        store_u32(rdram, word, 1);
        return return_s32(ctx, walk.own);
    }
    if (w == 4) return return_s32(ctx, call_guest(rdram, ctx, LOOKUP_FUNC(walk.ready)) != 0 ? walk.next : walk.own);
    if (w > 4) return return_s32(ctx, walk.own);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(walk.ready)) != 0) {
        if (w < 3) post_motion(rdram, ctx, walk.slot, walk_motion, 0, 1.0f);
        else post_motion(rdram, ctx, walk.slot, last_motion, walk.last_p2, walk.last_rate);
        store_u32(rdram, word, w + 1);
    }
    // The footstep's float is the one of the step the call began in; without
    // the actor's record there is no position to play it at: none is played.
    eo::play_footsteps(rdram, ctx, section, walk.slot,
                       {walk.motion_is, walk_motion, 9, 18, walk.sound, {0.0f, walk.footstep_floats + 4 * (w - 1)}, 1.0f});
    return_s32(ctx, walk.own);
}

// The twelve timed effects: event time, position, size.
struct EffectStep {
    uint32_t time_us;
    float x, y, z, size;
};
constexpr EffectStep effect_steps[12] = {
    {5300000, 432.0f, 44.0f, 0.0f, 6.0f},  {5500000, 352.0f, 49.0f, 0.0f, 7.0f},
    {5800000, 292.0f, 44.0f, 6.0f, 6.0f},  {6000000, 252.0f, 49.0f, -9.0f, 7.0f},
    {6300000, 244.0f, 49.0f, 0.0f, 7.0f},  {6500000, 234.0f, 44.0f, 0.0f, 6.0f},
    {6800000, 218.0f, 49.0f, 7.0f, 7.0f},  {7000000, 200.0f, 49.0f, 0.0f, 7.0f},
    {7300000, 188.0f, 44.0f, 0.0f, 6.0f},  {7500000, 176.0f, 44.0f, -4.0f, 6.0f},
    {7800000, 168.0f, 49.0f, -3.0f, 7.0f}, {8000000, 156.0f, 18.0f, -13.0f, 7.0f},
};

void set_object_record(uint8_t* rdram, uint32_t k, float x, float y, float z) {
    const uint32_t record = eo::event_object_record(rdram, k);
    if (missing(record)) return;
    store_f32(rdram, record + 0x04, x);
    store_f32(rdram, record + 0x08, y);
    store_f32(rdram, record + 0x0C, z);
    store_u16(rdram, record + 0x12, 0);
    store_f32(rdram, record + 0x18, 1.0f);
    store_f32(rdram, record + 0x1C, 1.0f);
    store_f32(rdram, record + 0x20, 1.0f);
}

}  // namespace

// Light sweep step: light 0's direction x from the counter, which steps by 4 from 16 below 112.
ZEPHR_FUNC void func_801E20CC_78929C(uint8_t* rdram, zephr_context* ctx) {
    eo::light_sweep_step(rdram, ctx, section, {light_counter, 0, false});
}

// Bank set-up: five banks, each counted, then bank 733 into a 0xE000-byte buffer.
ZEPHR_FUNC void func_801E21E0_7893B0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    constexpr uint32_t loads[5][2] = {
        {611, 0x8038DD90}, {615, 0x8038DDA8}, {612, 0x8038DDC0}, {1097, 0x8038DDD8}, {167, 0x8038DDF0}};
    for (const auto& load : loads) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resources_address), load[0], load[1]);
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::count_bank_record_address));
    }
    store_u32(rdram, g::event_buffer_records + 4, 0xE000);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::load_bank_resource_into_buffer_address), 733u, g::event_buffer_records) != 0)
        call_guest(rdram, ctx, LOOKUP_FUNC(s285::next_effect_slot_ok_address));
    return_s32(ctx, 1);
}

// Object set-up: four objects under the effect parent task with their banks
// and records, then sound 1416. An array entry of 0 leaves that object's
// record unwritten (the objects exist once: the state still moves on).
ZEPHR_FUNC void func_801E22A4_789474(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    const uint32_t task = load_u32(rdram, g::track3_task_word);
    const uint32_t pair = eo::module_address(section, pair_descriptor);
    for (uint32_t descriptor : {0x8038D89Cu, 0x8038D89Cu, pair, pair})
        call_guest(rdram, ctx, LOOKUP_FUNC(s6::create_object_address), task, descriptor);
    call_guest(rdram, ctx, LOOKUP_FUNC(s6::collect_task_objects_address), task);
    constexpr uint32_t banks[4] = {611, 615, 612, 1097};
    for (uint32_t i = 0; i < 4; ++i)
        call_guest(rdram, ctx, LOOKUP_FUNC(s11::set_indexed_object_bank_entry_address), task, i, banks[i], 0u);
    set_object_record(rdram, 0, 0.0f, -32.0f, -200.0f);
    set_object_record(rdram, 1, 0.0f, -32.0f, -200.0f);
    const uint32_t second = eo::event_object_record(rdram, 1);
    if (!missing(second)) {
        store_u32(rdram, second + 0x30, 0xC01D9040);
        store_u32(rdram, second + 0x24, 256);
        store_u8(rdram, second + 0x48, 0);
        store_u8(rdram, second + 0x49, 0);
        store_u8(rdram, second + 0x4A, 0);
        store_u8(rdram, second + 0x4B, 255);
    }
    set_object_record(rdram, 2, 0.0f, 0.0f, -200.0f);
    set_object_record(rdram, 3, 0.0f, 0.0f, 0.0f);
    call_guest(rdram, ctx, LOOKUP_FUNC(s285::play_event_sound_address), 1416u);
    return_s32(ctx, 2);
}

// Effect sequence: step w spawns its effect at its event time, one step per
// call; the twelfth returns 3 and keeps w.
ZEPHR_FUNC void func_801E2990_789B60(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, 72, 0x44);
    const uint32_t word = eo::module_address(section, effect_step);
    const uint32_t w = load_u32(rdram, word);
    if (w >= 12) return return_s32(ctx, 2);  // unsigned, as the bounds test of the step table: a negative w is past it
    const EffectStep& step = effect_steps[w];
    if (!eo::event_clock_reached_us(rdram, ctx, step.time_us)) return return_s32(ctx, 2);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::spawn_event_effect_c_address), 1u, step.x, step.y, step.z, 0u, 270u, 0u,
               step.size, step.size, 255u, 255u, 112u, 216u, 32u, 0u, 20u);
    if (w == 11) return return_s32(ctx, 3);
    store_u32(rdram, word, w + 1);
    return_s32(ctx, 2);
}

// Walk sequence of event actor 1 (slot 0).
ZEPHR_FUNC void func_801E3584_78A754(uint8_t* rdram, zephr_context* ctx) {
    walk_sequence(rdram, ctx, {0, 0x801E4E9C, 10, 11, s60::event_actor01_is_ready_address, s60::event_actor01_motion_is_address,
                               1655, 0x801E5070, 0, 3.0f});
}

// Walk sequence of event actor 2 (slot 1).
ZEPHR_FUNC void func_801E3CFC_78AECC(uint8_t* rdram, zephr_context* ctx) {
    walk_sequence(rdram, ctx, {1, 0x801E4EE0, 9, 10, s60::event_actor02_is_ready_address, s60::event_actor02_motion_is_address,
                               1186, 0x801E50A0, 16, 5.0f});
}
