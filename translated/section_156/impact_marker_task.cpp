// The impact marker's life: its colours by impact kind, the start flash and
// the travelling effect, the landing (hit effect, knock-back, impact effects
// at the target) and the follow of the target until its effects have ended.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// Each colour is four bytes in the order red, green, blue, alpha, so colour_a fills 0x34 to 0x37
// and colour_b starts right behind it.
constexpr uint32_t colour_a = 0x34, colour_b = 0x38, marker_kind = 0x40;
constexpr uint32_t marker_start = 0x6C, marker_actor_flag = 0x7C, marker_arrived = 0x7D;
// Start and target are three consecutive f32 each, x, y, z, which is why the code below reaches
// the other axes at +4 and +8.
constexpr uint32_t marker_target = 0x80, marker_opponent = 0x90;
constexpr uint32_t hit_continues = 0x31;  // u8 of the hit effect task
constexpr uint16_t type_328 = 328;

// The scale of each emitted kind: f32 i after impact_marker_scales.
enum Scale : uint32_t { flash13, travel27, burst17, burst31, ring32, burst29, ring30 };
// The enumerator order is the table order: ring32 is 4 and so reads the f32 at byte 16. Inserting
// or moving a name shifts the scale of every kind after it.
float scale(const uint8_t* rdram, Scale i) { return load_f32(rdram, module_data(g::impact_marker_scales) + 4 * i); }

Rgba colour(const uint8_t* rdram, uint32_t at) {
    return {load_u8(rdram, at), load_u8(rdram, at + 1), load_u8(rdram, at + 2), load_u8(rdram, at + 3)};
}

// The position is read through the guest address at, so a caller passes the address of the start
// or target field rather than coordinates. Both colours come from the marker, but their stored
// alpha is replaced by the alpha argument.
void emit(uint8_t* rdram, zephr_context* ctx, uint32_t marker, uint32_t at, uint8_t kind, uint8_t alpha, uint8_t count,
          uint16_t duration, Scale s, uint8_t byte96) {
    const Rgba a = colour(rdram, marker + colour_a), b = colour(rdram, marker + colour_b);
    spawn_faded_effect(rdram, ctx, marker, kind, load_f32(rdram, at), load_f32(rdram, at + 4), load_f32(rdram, at + 8),
                       {a.r, a.g, a.b, alpha}, 0, {b.r, b.g, b.b, alpha}, 0, count, duration, scale(rdram, s), byte96);
}

bool attacker_is_328(const uint8_t* rdram, uint32_t marker) {
    return load_u16(rdram, load_u32(rdram, marker + task_parent) + task_type) == type_328;
}

}  // namespace

// impact_marker_colors(marker)
ZEPHR_FUNC void func_8035A938_7FE558(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t marker = arg_u32(ctx, 0);
    Rgba a{255, 255, 255, 255}, b{190, 0, 255, 0};
    // Kinds 1 to 4 keep the white first colour and change only the second. Any other kind, 0
    // included, takes the default branch, which tints the first colour and leaves the second at
    // 190, 0, 255.
    switch (load_u8(rdram, marker + marker_kind)) {
    case 1: b = {255, 0, 0, 0}; break;
    case 2: b = {0, 160, 255, 0}; break;
    case 3: b = {77, 115, 165, 0}; break;
    case 4: b = {255, 160, 0, 0}; break;
    default: a = {255, 160, 255, 255}; break;
    }
    const Rgba both[2] = {a, b};
    for (uint32_t k = 0; k < 2; ++k) {
        const uint32_t at = marker + (k == 0 ? colour_a : colour_b);
        store_u8(rdram, at, both[k].r);
        store_u8(rdram, at + 1, both[k].g);
        store_u8(rdram, at + 2, both[k].b);
        store_u8(rdram, at + 3, both[k].a);
    }
}

// impact_marker_begin(marker, object array)
ZEPHR_FUNC void func_8035AA44_7FE664(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t marker = arg_u32(ctx, 0);
    // The follow step compares this count with effects_spawned to decide when the marker may go,
    // so it has to start from zero before any effect of this marker can end.
    store_u16(rdram, marker + effects_ended, 0);
    GuestFrame frame(ctx, 0x18);
    // The colours must be in the marker before the first emit, because emit reads them back from
    // there.
    call_guest(rdram, ctx, s156::impact_marker_colors, marker);
    if (!attacker_is_328(rdram, marker)) emit(rdram, ctx, marker, marker + marker_start, 13, 255, 1, 24, flash13, 5);
    emit(rdram, ctx, marker, marker + marker_start, 27, 255, 1, 10, travel27, 5);
    // The flight step waits for this byte to become non-zero. A value left over from before would
    // make the marker land on its first step.
    store_u8(rdram, marker + marker_arrived, 0);
    install(rdram, ctx, marker, s156::impact_marker_fly_address);
}

// impact_marker_fly(marker, object array)
ZEPHR_FUNC void func_8035ABAC_7FE7CC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t marker = arg_u32(ctx, 0);
    if (load_u8(rdram, marker + marker_arrived) == 0) return;
    GuestFrame frame(ctx, 0x18);
    // Without the actor flag there is no hit effect, knock-back or burst. The marker goes straight
    // to the follow step, which then keeps its target up to date.
    if (load_u8(rdram, marker + marker_actor_flag) == 0) return install(rdram, ctx, marker, s156::impact_marker_follow_address);
    const uint32_t attacker = load_u32(rdram, marker + task_parent);
    store_u8(rdram, record_of(rdram, attacker) + rec::impact_marker, 1);
    const uint32_t hit = current_hit_effect_task(rdram);
    // A hit effect task that already exists is told to carry on instead of being joined by a
    // second one. Only when there is none is one spawned, with the attacker and the marker's kind.
    if (!missing(hit)) store_u8(rdram, hit + hit_continues, 1);
    else call_guest(rdram, ctx, s156::spawn_hit_effect_task, attacker, uint32_t{load_u8(rdram, marker + marker_kind)});
    // The knock-back derives its strike vector from this marker's start and target, so both fields
    // must still hold the flight's end points here.
    call_guest(rdram, ctx, s156::start_combatant_knockback, marker);
    const uint32_t target = marker + marker_target;
    emit(rdram, ctx, marker, target, 17, 192, 10, 40, burst17, 1);
    if (attacker_is_328(rdram, marker)) {
        emit(rdram, ctx, marker, target, 31, 255, 1, 24, burst31, 5);
        emit(rdram, ctx, marker, target, 32, 255, 1, 30, ring32, 1);
    } else {
        emit(rdram, ctx, marker, target, 29, 255, 1, 24, burst29, 5);
        emit(rdram, ctx, marker, target, 30, 255, 1, 30, ring30, 1);
    }
    install(rdram, ctx, marker, s156::impact_marker_follow_address);
}

// impact_marker_follow(marker, object array)
ZEPHR_FUNC void func_8035AF30_7FEB50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t marker = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    // The marker outlives its effects: with 4 spawned and 3 ended it stays, and at 4 ended it
    // falls through to its destruction.
    if (load_u16(rdram, marker + effects_ended) < load_u16(rdram, marker + effects_spawned)) {
        // A marker with the actor flag stays where it landed and only waits for its effects.
        if (load_u8(rdram, marker + marker_actor_flag) != 0) return;
        const uint32_t opponent = load_u32(rdram, marker + marker_opponent);
        // The point is worked on in this function's own guest stack frame, at 0x20 to 0x2B of the
        // 0x30 bytes reserved, since the called routine needs a guest address to write to.
        const uint32_t out = static_cast<uint32_t>(frame.at(0x20));
        for (uint32_t i = 0; i < 12; i += 4) store_u32(rdram, out + i, load_u32(rdram, marker + marker_target + i));
        // The projection works on the opponent's parts, so the object array is filled for the
        // opponent just for this call and filled again for the marker straight after. Leaving out
        // the second refill would leave later users of the array with the wrong task's objects.
        refill_objects(rdram, ctx, opponent);
        call_guest(rdram, ctx, s156::project_point_toward_part, out, opponent, objects, load_f32(rdram, marker + marker_start),
                   load_f32(rdram, marker + marker_start + 4), load_f32(rdram, marker + marker_start + 8));
        refill_objects(rdram, ctx, marker);
        for (uint32_t i = 0; i < 12; i += 4) store_u32(rdram, marker + marker_target + i, load_u32(rdram, out + i));
        return;
    }
    // The reference is cleared only if it still names this marker, so another task registered in
    // the meantime keeps its place. It has to happen before the destruction, or the reference
    // would name a dead task.
    if (current_action_effect_task(rdram) == marker) set_current_action_effect_task(rdram, 0);
    call_guest(rdram, ctx, s6::destroy_task, marker);
}
