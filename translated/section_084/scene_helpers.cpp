// The routines that section 84's hand-written scene, glide and cue handlers
// share (module.h).
#include "module.h"
#include "velquora/event_overlay/actor_walk_frames.h"
#include "velquora/event_overlay/owner_words.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

using namespace velquora::guest;
namespace eo = velquora::event_overlay;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;

namespace section84 {

// The query's result is used as a guest address, and the state is the word at +0xC. It is loaded
// signed, so callers' tests such as `< 19` also hold for negative states.
int32_t track_state(uint8_t* rdram, zephr_context* ctx, uint32_t track) {
    const uint32_t record = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::get_event_track_address), track));
    return load_s32(rdram, record + 0xC);
}

// The stop happens only on the call that answers true, so a caller has to leave its state on that
// answer. On false the timer keeps running, and the glides then read it through timer_quotient.
bool glide_ended(uint8_t* rdram, zephr_context* ctx, uint32_t k1, uint32_t k2, float seconds) {
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_reached_seconds_address), k1, k2, seconds) == 0) return false;
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_timer_address), k1, k2);
    return true;
}

float timer_quotient(uint8_t* rdram, zephr_context* ctx, uint32_t k1, uint32_t k2, uint32_t divisor) {
    call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_timer_elapsed_us_address), k1, k2);
    // The 64-bit count comes back in two registers, high word first, and must be read before the
    // next guest call reuses them. The cast of r3 to 32 bits keeps a sign-extended low word from
    // filling the high half with ones. High 1 and low 0 give 4294967296.
    const uint64_t us = static_cast<uint64_t>(result_u32(ctx)) << 32 | static_cast<uint32_t>(ctx->r3);
    const double elapsed = call_guest_f64(rdram, ctx, __ull_to_d_zephr, DoubleWord{us});
    // The division is done in double and rounded once; dividing floats could change the last bit
    // of the glide's position.
    return static_cast<float>(elapsed / eo::module_f64(rdram, section, divisor));
}

void glide_move(uint8_t* rdram, zephr_context* ctx, const GlideMove& move, float value) {
    // The store comes before the sound, so the sound is played at the position just written. Field
    // 0xC moves z, field 4 moves x.
    if (const uint32_t record = eo::placement_record(rdram, move.chain); !missing(record))
        store_f32(rdram, record + move.field, value);
    // The second frame is asked only when the first answers zero, so one call plays at most one
    // sound.
    const bool sounds = call_guest(rdram, ctx, LOOKUP_FUNC(move.query), move.motion, move.first) != 0 ||
                        call_guest(rdram, ctx, LOOKUP_FUNC(move.query), move.motion, move.second) != 0;
    if (!sounds) return;
    // The chain is walked again because guest calls have run since the store.
    if (const uint32_t record = eo::placement_record(rdram, move.chain); !missing(record))
        glide_sound(rdram, ctx, record, move.loudness);
}

// `loudness` is a link address already formed with m(), not a bare module offset.
void glide_sound(uint8_t* rdram, zephr_context* ctx, uint32_t record, uint32_t loudness) {
    constexpr uint32_t glide_sound_id = 0x678;
    eo::play_sound_at_record(rdram, ctx, record, glide_sound_id, eo::module_f32(rdram, section, loudness));
}

void spawn_tinted_track3_object(uint8_t* rdram, zephr_context* ctx) {
    constexpr uint32_t task_word = 0x8038D8CC, descriptor = 0x8038D88C;
    constexpr uint32_t tint = 0x801BCB22;          // the game-state record's four colour bytes
    constexpr uint32_t render_data = 0x801DA0E8;   // the runtime's, taken with bit 30 set
    // Reads the word anew at each use, so a change made by one guest call is seen by the next.
    const auto task = [&] { return load_u32(rdram, eo::event_module_word(task_word)); };
    // A task word of 0 takes no object: the calls on it are skipped.
    if (!missing(task())) {
        call_guest(rdram, ctx, velquora::section_6::create_object, task(), eo::event_module_word(descriptor));
        call_guest(rdram, ctx, velquora::section_6::collect_task_objects, task());
        call_guest(rdram, ctx, velquora::section_11::set_indexed_object_bank_entry, task(), 0u, 1082u, 2u);
    }
    // Every store finds the record again; a missing one skips the store.
    const auto record = [&] { return eo::event_object_record(rdram, 0); };
    const auto f32_at = [&](uint32_t offset, float value) {
        if (const uint32_t r = record(); !missing(r)) store_f32(rdram, r + offset, value);
    };
    f32_at(4, 0.0f);
    f32_at(8, 0.0f);
    f32_at(0xC, 65.0f);
    if (const uint32_t r = record(); !missing(r)) store_u16(rdram, r + 0x12, 0);
    for (const uint32_t offset : {0x18u, 0x1Cu, 0x20u}) f32_at(offset, 1.0f);
    if (const uint32_t r = record(); !missing(r)) store_u32(rdram, r + 0x24, 0x400);
    // The source address is not a multiple of four, so the colour is copied as bytes, which also
    // keeps their order.
    for (uint32_t i = 0; i < 4; ++i)
        if (const uint32_t r = record(); !missing(r)) store_u8(rdram, r + 0x4C + i, load_u8(rdram, tint + i));
    // Bit 30 is set on what runtime_word returns, not on its argument.
    if (const uint32_t r = record(); !missing(r)) store_u32(rdram, r + 0x30, eo::runtime_word(render_data) | 0x40000000u);
}

}  // namespace section84
