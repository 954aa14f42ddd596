// The fall of a combatant in a stance that is thrown or struck: a half turn
// inside a stance motion's turn window, the fall motion by stance, and the
// hand-over to the fight layer or the stance recovery when it has ended.
#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t stance_fall_request = 0x80387AF0;

uint16_t scaled(const uint8_t* rdram, uint32_t model, uint16_t frame) {
    return static_cast<uint16_t>(zephr::trunc_to_s32(static_cast<float>(frame) * load_f32(rdram, model + model_speed)));
}

// The stance a motion's turn window sets (0: the motion has no window or the frame is outside it).
uint8_t window_stance(const uint8_t* rdram, uint32_t model) {
    const uint32_t id = load_u32(rdram, model + model_motion);
    const uint16_t frame = load_u16(rdram, model + model_frame);
    const auto inside = [&](uint16_t from, uint16_t to) { return scaled(rdram, model, from) < frame && frame < scaled(rdram, model, to); };
    if (id == 0x0190001F || id == 0x01900020 || id == 0x01900022 || id == 0x01900023) return inside(4, 20) ? 1 : 0;
    if (id == 0x0190001E || id == 0x01900021) return inside(7, 21) ? 3 : 0;
    return 0;
}

uint32_t fall_motion(uint8_t stance) {
    if (stance == 2) return 0x0190013B;
    if (stance == 3) return 0x0190013D;
    return 0x0190013A;
}

}  // namespace

// start_stance_fall(task, object array)
ZEPHR_FUNC void func_8036D30C_810F2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const uint32_t own = record_of(rdram, task), model = model_of(rdram, task);
    Motion request = load_motion(rdram, module_data(stance_fall_request));
    const uint8_t stance = window_stance(rdram, model);
    if (stance != 0) {
        set_byte_bits(rdram, own + rec::status_byte_1, 3, 2, stance);
        const uint32_t kind = part_kind(rdram, objects, 0);
        if (!missing(kind)) store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>((load_u16(rdram, kind + kind_yaw) + 4096) & 0x1FFF));
    }
    request.id = fall_motion(stance_bits(rdram, own));
    store_u8(rdram, own + rec::status_byte_0, load_u8(rdram, own + rec::status_byte_0) | 0x81);
    store_u8(rdram, own + rec::status_byte_1, load_u8(rdram, own + rec::status_byte_1) & 0x9F);
    store_u8(rdram, own + hold_byte, load_u8(rdram, own + hold_byte) & 0x0F);
    apply_model_motion(rdram, ctx, objects, model, request);
    install(rdram, ctx, task, s156::stance_fall_handler_address);
}

// stance_fall_handler(task, object array): the fall motion, then down or the stance recovery.
ZEPHR_FUNC void func_8036D7FC_81141C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    const uint32_t own = record_of(rdram, task);
    store_u8(rdram, own + rec::status_byte_0, load_u8(rdram, own + rec::status_byte_0) | 0x81);
    if (step_motion(rdram, ctx, objects, model_of(rdram, task)) == 0) return;
    const uint8_t other_state = load_u8(rdram, opponent_record_of(rdram, task) + rec::state_class);
    if (other_state != 12 && other_state != 19) call_guest(rdram, ctx, LOOKUP_FUNC(s20::stop_task_rumble_address), task);
    store_u8(rdram, own + rec::status_byte_0, load_u8(rdram, own + rec::status_byte_0) & 0xFE);
    const uint8_t down = byte_bits(rdram, own + rec::status_byte_0, 5, 2);
    if (load_s16(rdram, own + rec::health) <= 0 || down != 0) {
        if (down == 0) set_byte_bits(rdram, own + rec::status_byte_0, 5, 2, 1);
        return install(rdram, ctx, task, section20_handler(s20::combatant_return_to_neutral_address));
    }
    store_u8(rdram, own + rec::status_byte_0, load_u8(rdram, own + rec::status_byte_0) & 0x7F);
    fight_call(rdram, ctx, s156::start_combatant_stance_recovery_address, task, objects);
}
