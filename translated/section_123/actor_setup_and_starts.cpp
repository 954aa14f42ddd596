// Section 123's actor set-up (the six tasks of the actor chain under the
// anchor task), the placement and start of event actor 15, the other starts
// of the colour transitions of actors 2 and 15. The placements, motions,
// waits and the fade of this stretch are rows of the family tables in
// handlers/.
#include "module.h"
#include "velquora/event_overlay/families.h"

using namespace velquora::section123;

namespace {

// An actor's start call: a0, a1, a2 the seconds as a float's bits, a3 and three stack words.
void start_actor(uint8_t* rdram, zephr_context* ctx, uint32_t function, uint32_t a0, uint32_t a1, float seconds,
                 uint32_t a3, uint32_t s0, uint32_t s1, uint32_t s2) {
    call_guest(rdram, ctx, LOOKUP_FUNC(function), a0, a1, float_bits(seconds), a3, s0, s1, s2);
}

}  // namespace

// The actor set-up: below state 2 of track 3's first machine 1; at 2 the
// tasks of event actors 1, 2, 15, 10, 12 and 13, each under the task the call
// before created (the chain's parent read just before each call), with the
// option calls between, the release and sound 8; 2.
ZEPHR_FUNC void func_801E57DC_7AB8EC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    if (machine_state(rdram, ctx, 3) < 2) return return_s32(ctx, 1);
    // The parent of the n-th task: the anchor task and n - 1 first-child links
    // below it. A broken link names no parent: that task is not created (the
    // others still are).
    const auto create = [&](uint32_t links, uint32_t descriptor) {
        const uint32_t task = eo::cast_task(rdram, links);
        if (!missing(task)) call_guest(rdram, ctx, velquora::section_6::create_task, task, descriptor);
    };
    const auto option = [&](uint32_t address, uint32_t value) { call_guest(rdram, ctx, LOOKUP_FUNC(address), value); };
    create(0, 0x801DAC5C);
    option(s60::event_actor02_set_option1_address, 1);
    option(s60::event_actor02_set_option2_address, 1);
    create(1, 0x801DAD14);
    option(s60::event_actor15_set_option1_address, 0);
    create(2, 0x801DB360);
    option(s60::event_actor10_set_option1_address, 0);
    option(s60::event_actor10_set_option2_address, 0);
    create(3, 0x801DB184);
    create(4, 0x801DB300);
    create(5, 0x801DB320);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::release_event_actors_address));
    play_event_sound(rdram, ctx, 8);
    return_s32(ctx, 2);
}

// Event actor 2's busy wait: while busy 18; then its motion, its colour
// start, frame counter (3, 9843), its prop variant 1 and sound 516; 19.
ZEPHR_FUNC void func_801E60A4_7AC1B4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_busy_address)) != 0) return return_s32(ctx, 18);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::post_actor_motion_address), 1u, 0x02A80067u, 0u, 0u, 2.0f);
    start_actor(rdram, ctx, s60::event_actor02_start_address, 1, 1, 2.5f, 255, 0, 1, 1);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), 3u, 9843u);
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor02_set_prop_variant_address), 1u);
    play_event_sound(rdram, ctx, 516);
    return_s32(ctx, 19);
}

// Event actor 15's colour start once machine 1 of track 4 is at 29: sound
// 517 and 8; before that 7.
ZEPHR_FUNC void func_801E651C_7AC62C(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (machine_state(rdram, ctx, 4, 1) < 29) return return_s32(ctx, 7);
    start_actor(rdram, ctx, s60::event_actor15_start_address, 1, 2, 2.0f, 0, 255, 1, 1);
    play_event_sound(rdram, ctx, 517);
    return_s32(ctx, 8);
}

// K3 placed on every call; once event actor 15 is idle its colour start and
// 9, else 8. An empty link to K3 skips the placement only.
ZEPHR_FUNC void func_801E6590_7AC6A0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t k3 = eo::placement_record(rdram, 3);
    if (!missing(k3)) {
        store_f32(rdram, k3 + 0x4, module_float(rdram, 0x97D8));
        store_f32(rdram, k3 + 0x8, 10.0f);
        store_f32(rdram, k3 + 0xC, module_float(rdram, 0x97DC));
        store_u16(rdram, k3 + 0x12, 4096);
    }
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor15_is_idle_address)) == 0) return return_s32(ctx, 8);
    start_actor(rdram, ctx, s60::event_actor15_start_address, 1, 2, 0.5f, 254, 255, 1, 0);
    return_s32(ctx, 9);
}

// Event actor 15's colour start back to 255 over 2.5 s, sound 518; 44.
ZEPHR_FUNC void func_801E7044_7AD154(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    start_actor(rdram, ctx, s60::event_actor15_start_address, 1, 2, 2.5f, 255, 0, 1, 1);
    play_event_sound(rdram, ctx, 518);
    return_s32(ctx, 44);
}
