// The guard change: the held C buttons choose the guard level, the guard
// motion of that level plays, and the combatant returns to the fight layer.
#include "strike_handlers.h"

using namespace velquora::section156;
using namespace velquora::section156::strike;

namespace {

namespace s156 = velquora::section_156;

// For guard_settle_handler, which tests for class 5 itself and then spawns the action task.
constexpr GuardForm no_class_check{PhaseRule::stance_sequence, false};

uint8_t guard_level(const uint8_t* rdram, uint32_t record) { return byte_bits(rdram, record + rec::status_byte_2, 2, 2); }

}  // namespace

// begin_guard_change(task, part array)
ZEPHR_FUNC void func_80362EC8_806AE8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    const uint32_t own = record_of(rdram, task);
    GuestFrame frame(ctx, 0x18);
    // This type gets no guard motion: only bit 0x10 of the status byte survives, 0x02 is added,
    // and it returns to the fight layer at once.
    if (object_type(rdram, task) == type_285) {
        store_u8(rdram, own + rec::status_byte_2, static_cast<uint8_t>((load_u8(rdram, own + rec::status_byte_2) & 0x10) | 0x02));
        return install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
    }
    store_u8(rdram, own + rec::gesture_state, 0);
    store_u8(rdram, own + rec::contact_state, 0);
    store_u8(rdram, own + rec::window_open, 0);
    store_f32(rdram, own + rec::motion_rate, 1.0f);
    call_guest(rdram, ctx, s156::mask_model_part_flags, task, objects);
    const uint32_t pad = load_u32(rdram, task + task_pad);
    // Without a pad no button counts as held, so the level becomes 3.
    const uint16_t held = missing(pad) ? 0 : load_u16(rdram, pad + pad_held);
    uint32_t level = 3;
    // The first match wins: with right and up both held the level is 0. None of the three gives 3.
    if ((held & c_right) != 0) level = 0;
    else if ((held & c_up) != 0) level = 1;
    else if ((held & c_down) != 0) level = 2;
    // The level is stored in bits 2 and 3, so the later handlers no longer depend on the buttons
    // still being held.
    set_byte_bits(rdram, own + rec::status_byte_2, 2, 2, level);
    call_guest(rdram, ctx, s6::reset_model_part_values, objects, model_of(rdram, task));
    install(rdram, ctx, task, s156::guard_change_handler_address);
}

// guard_change_handler(task, part array): blends into the level's guard motion.
ZEPHR_FUNC void func_80363018_806C38(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x20);
    if (combat_guard_stops(rdram, ctx, task, objects, GuardForm{})) return;
    const uint32_t own = record_of(rdram, task);
    // The mask 0x1C keeps the level and bit 0x10, and 0x21 is added. 0xCF becomes 0x2D, still
    // level 3.
    store_u8(rdram, own + rec::status_byte_2, static_cast<uint8_t>((load_u8(rdram, own + rec::status_byte_2) & 0x1C) | 0x21));
    face_side(rdram, ctx, task, 0);
    // Mirroring flips the low bit of the level, which swaps table entries 0 with 1 and 2 with 3.
    const uint32_t k = guard_level(rdram, own) ^ (mirrored(rdram, own) ? 1u : 0u);
    const Motion m = character_motion(rdram, ctx, task, load_u8(rdram, module_data(g::guard_motion_table) + k));
    // Called in each frame until the blend reports its end; only then does the settle handler take
    // over.
    if (blend_into(rdram, ctx, objects, model_of(rdram, task), m, 3) != 0) install(rdram, ctx, task, s156::guard_settle_handler_address);
    marker(rdram, own, 0);
}

// guard_settle_handler(task, part array): the guard motion to its end, then back to the fight layer.
ZEPHR_FUNC void func_80363204_806E24(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if (combat_guard_stops(rdram, ctx, task, objects, no_class_check)) return;
    const uint32_t own = record_of(rdram, task);
    face_side(rdram, ctx, task, 0);
    // Class 5 leaves at once, without a motion step or the marker update.
    if (class_bits(rdram, own) == 5) return spawn_action_task(rdram, ctx, task);
    if (step_motion(rdram, ctx, objects, model_of(rdram, task)) != 0) {
        // Clears the top three bits, among them the 0x20 set during the blend; the level stays.
        store_u8(rdram, own + rec::status_byte_2, load_u8(rdram, own + rec::status_byte_2) & 0x1F);
        install(rdram, ctx, task, section20_handler(s20::combatant_clear_status_and_step_address));
    }
    marker(rdram, own, 0);
}
