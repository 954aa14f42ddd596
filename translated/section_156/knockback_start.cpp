// The knock-back start of a landed strike: the strike vector from the
// marker's start to its target, the quadrant of the struck combatant's facing
// it came from, a push for some attack classes, and the hit level chosen on
// the struck combatant's next frame before its hit reaction starts.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

// These offsets repeat those of the marker task and must stay equal to them, as the same marker is
// read here.
constexpr uint32_t marker_start = 0x6C, marker_target = 0x80;
constexpr uint16_t type_328 = 328;
constexpr uint32_t push_frame_count = 10;

}  // namespace

// start_combatant_knockback(marker)
ZEPHR_FUNC void func_8035C638_800258(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t marker = arg_u32(ctx, 0);
    const uint32_t attacker = load_u32(rdram, marker + task_parent);
    const uint32_t struck = opponent_of(rdram, attacker);
    const uint32_t a = record_of(rdram, attacker), s = record_of(rdram, struck);
    store_u8(rdram, a + rec::bounds_notified, 0);
    const float dx = load_f32(rdram, marker + marker_target) - load_f32(rdram, marker + marker_start);
    const float dy = load_f32(rdram, marker + marker_target + 4) - load_f32(rdram, marker + marker_start + 4);
    const float dz = load_f32(rdram, marker + marker_target + 8) - load_f32(rdram, marker + marker_start + 8);
    // The vector stays in the game state after this call. The knock-down code reads it again as
    // the velocity of a lost body part.
    store_f32(rdram, g::game_state + strike_vector, dx);
    store_f32(rdram, g::game_state + strike_vector + 4, dy);
    store_f32(rdram, g::game_state + strike_vector + 8, dz);
    GuestFrame frame(ctx, 0x20);
    // Only x and z enter the angle, so the height of the strike has no influence on the direction.
    // A full turn is 8192 units.
    const int32_t angle = call_guest(rdram, ctx, s6::atan2_13bit, dx, dz);
    const uint32_t kind = first_kind_record(rdram, struck);
    const int32_t yaw = missing(kind) ? 0 : load_s16(rdram, kind + kind_yaw);
    const auto difference = static_cast<uint16_t>(yaw - angle);
    // Adding 1024, half a quadrant, centres the four quadrants of 2048 units on the facing. A
    // difference of 1023 gives 2047 and quadrant 0, 1024 gives quadrant 1, and 7200 wraps to 32
    // and is quadrant 0 again. The 16-bit wrap of a negative difference is harmless because 65536
    // is a multiple of 8192.
    store_u8(rdram, s + rec::hit_direction, static_cast<uint8_t>(((difference + 1024) & 0x1FFF) >> 11));
    const uint8_t state = load_u8(rdram, a + rec::state_class);
    if (state == 12 || (state == 19 && load_u8(rdram, a + rec::action) < 5)) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s156::set_combatant_push_address), struck, s, dx, dy, dz, push_frame_count);
        // The tripling works on what the push call left in the record, so it must follow that
        // call. Only x and z are scaled; the vertical part stays as it is.
        store_f32(rdram, s + rec::push_vector, load_f32(rdram, s + rec::push_vector) * 3.0f);
        store_f32(rdram, s + rec::push_vector + 8, load_f32(rdram, s + rec::push_vector + 8) * 3.0f);
    } else {
        // The other attack classes clear the frame count and the horizontal push, so a push from
        // an earlier strike does not carry on.
        store_u8(rdram, s + rec::push_frames, 0);
        store_f32(rdram, s + rec::push_vector + 8, 0.0f);
        store_f32(rdram, s + rec::push_vector, 0.0f);
    }
    // The reaction does not start here. The installed handler picks up the hit direction stored
    // above when the struck combatant's task next runs.
    install(rdram, ctx, struck, s156::knockback_hit_level_address);
}

// knockback_hit_level(task, object array): on the struck combatant.
ZEPHR_FUNC void func_8035C7E8_800408(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t s = record_of(rdram, task), a = opponent_record_of(rdram, task);
    const uint32_t attacker = opponent_of(rdram, task);
    store_u8(rdram, s + rec::bounds_notified, 0);
    GuestFrame frame(ctx, 0x18);
    const uint8_t level = load_u8(rdram, s + rec::hit_level);
    uint8_t next;
    // The order of the tests sets their priority. A combatant already down gets 4 even at level 6,
    // and a standing one at level 6 keeps 6 even on a strike count of 3. The impact kind is asked
    // for only when the first three tests fail.
    if (is_down(rdram, s)) next = 4;
    else if (level == 6) next = 6;
    else if (load_u8(rdram, a + rec::strike_count) == 3) next = 4;
    else if (call_guest(rdram, ctx, s156::impact_kind_for_record, a) == 4 || load_u16(rdram, attacker + task_type) == type_328)
        next = 3;
    else next = 2;
    // The level is stored before the reaction starts, so the reaction finds the new value in the
    // record.
    store_u8(rdram, s + rec::hit_level, next);
    call_guest(rdram, ctx, LOOKUP_FUNC(s156::start_combatant_hit_reaction_address), task, objects,
               uint32_t{load_u8(rdram, s + rec::hit_direction)}, 1u);
}
