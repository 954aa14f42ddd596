// The virtual-pad driver of computer-controlled combatants (model kind byte
// 2): a task that presses buttons and taps the stick of the combatant's
// virtual pad in timed steps, following the decision of the combatant's
// object type. Its handler A clears the pad every frame, so each press lasts
// one frame.
#include "scene23_access.h"

using namespace velquora::scene23;

namespace {

constexpr uint32_t descriptor = 0x80248F20;
constexpr uint32_t pad_dispatch = 0x8024308C;
constexpr uint32_t stick_step = 0x80243174;
constexpr uint32_t step_confirm = 0x802432F8;
constexpr uint32_t step_cycle = 0x8024334C;
constexpr uint32_t menu_open = 0x80243454;
constexpr uint32_t list_open = 0x802438A4;
constexpr uint32_t press_b_finish = 0x80243D8C;
constexpr uint32_t pad_finish = 0x80243E2C;
constexpr uint32_t action_entries = 0x801842A0;  // 28-byte entries in section-11 data


bool flagged(const uint8_t* rdram, uint32_t r) { return (load_u32(rdram, r + rec::flags) & 0x80000000) != 0; }
// Bits 25..28 of the status word: 1 and 4 are the motions that end a sequence.
bool held_motion(const uint8_t* rdram, uint32_t r) {
    const uint32_t m = (load_u32(rdram, r + rec::status) >> 25) & 0xF;
    return m == 1 || m == 4;
}

}  // namespace

namespace velquora::scene23 {
bool pad_counted(uint8_t* rdram, uint32_t p, uint32_t n) {
    const uint8_t c = static_cast<uint8_t>(load_u8(rdram, p + pd::counter) + 1);
    store_u8(rdram, p + pd::counter, c);
    return c > n;
}
void pad_timed_press(uint8_t* rdram, zephr_context* ctx, uint32_t p, uint32_t n, uint32_t field, uint16_t bits,
                     uint32_t next) {
    if (!pad_counted(rdram, p, n)) return;
    store_u8(rdram, p + pd::counter, 0);
    store_u16(rdram, pad_of(rdram, p) + field, bits);
    set_handler(rdram, ctx, p, next);
}
}  // namespace velquora::scene23

// scene23_pad_clear(task, objects): handler A: no button, no stick, no menu step this frame
ZEPHR_FUNC void func_80242E30_5F3AD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t pad = pad_of(rdram, arg_u32(ctx, 0));
    for (uint32_t off = 0x2; off <= 0xC; off += 2) store_u16(rdram, pad + off, 0);
}

// scene23_spawn_pad_driver(combatant task) -> the pad-driver task or 0
ZEPHR_FUNC void func_80242E58_5F3AF8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t c = arg_u32(ctx, 0);
    const uint32_t p = create_task(rdram, ctx, c, descriptor);
    if (!missing(p)) {
        const uint32_t r = own_record(rdram, c);
        store_u32(rdram, p + pd::combatant, c);
        store_u32(rdram, p + pd::pad, load_u32(rdram, c + 0x68));
        store_u32(rdram, p + pd::record, r);
        store_u16(rdram, p + pd::cls, load_u8(rdram, r + rec::cls));
        store_u16(rdram, p + pd::action, load_u8(rdram, r + rec::action));
    }
    return_u32(ctx, p);
}

// scene23_pad_decide(task, objects): the type's decision turned into a class, once the combatant is ready
ZEPHR_FUNC void func_80242ED4_5F3B74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, p + pd::record);
    const uint32_t o = other_of(r);
    for (uint32_t off : {pd::column, pd::row, pd::counter, pd::spare}) store_u8(rdram, p + off, 0);
    if ((load_u16(rdram, r + rec::status) & 0x0004) != 0) {
        if ((load_u8(rdram, o + 0x31) & 0x80) == 0) {
            if ((load_u16(rdram, o + rec::status) & 0x7) == 0) set_handler(rdram, ctx, p, pad_finish);
            return;
        }
        const uint32_t a = load_u32(rdram, p + pd::action_task);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, LOOKUP_FUNC(s20::dispatch_object_type_ai_address), a, r);
        }
        const uint8_t k = load_u8(rdram, a + 0xA5);
        const bool neg = flagged(rdram, r);
        if (k > 4) store_u8(rdram, r + rec::cls, 13);
        else if (k == 0) store_u8(rdram, r + rec::cls, neg ? 18 : (load_u32(rdram, r + rec::status) & 0x180000) != 0 ? 14 : 13);
        else if (k == 1) store_u8(rdram, r + rec::cls, neg ? 16 : 15);
        else if (k == 2) store_u8(rdram, r + rec::cls, neg ? 17 : 14);
        else store_u32(rdram, r + 0x2D4, action_entries + 28 * load_u8(rdram, r + rec::action));
        store_u8(rdram, a + 0xA5, 0);
    }
    set_handler(rdram, ctx, p, pad_dispatch);
}

// scene23_pad_dispatch(task, objects): after 10 frames, the sequence of the record's class
ZEPHR_FUNC void func_8024308C_5F3D2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 10)) return;
    const uint32_t r = load_u32(rdram, p + pd::record);
    store_u8(rdram, p + pd::counter, 0);
    const uint8_t cls = load_u8(rdram, r + rec::cls);
    store_u16(rdram, p + pd::cls, cls);
    store_u16(rdram, p + pd::action, load_u8(rdram, r + rec::action));
    if (cls == 11 || cls == 12) return set_handler(rdram, ctx, p, menu_open);
    if (cls >= 13 && cls <= 18) return set_handler(rdram, ctx, p, stick_step);
    int32_t facing = 0;
    {
        GuestFrame frame(ctx, 0x18);
        facing = call_guest(rdram, ctx, LOOKUP_FUNC(s20::combatant_facing_within_half_arc_address),
                            load_u32(rdram, p + pd::combatant_parent));
    }
    set_handler(rdram, ctx, p, facing != 0 ? list_open : press_b_finish);
}

// func_80243174_5F3E14(task, objects): stick sequence step 1: once the opening comes, a stick tap by class
ZEPHR_FUNC void func_80243174_5F3E14(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    const uint32_t r = load_u32(rdram, p + pd::record);
    const uint32_t o = other_of(r);
    if ((load_u16(rdram, r + rec::status) & 0x0004) == 0 || (load_u8(rdram, o + 0x31) & 0x80) == 0) return;
    if (load_u8(rdram, o + rec::cls) == 11 || held_motion(rdram, r) || (load_u8(rdram, r + 0x33) & 0x80) != 0)
        return set_handler(rdram, ctx, p, pad_finish);
    if (!pad_counted(rdram, p, 20)) return;
    store_u8(rdram, p + pd::counter, 0);
    const uint16_t c = load_u16(rdram, p + pd::cls);
    int16_t x = -50, y = 0;  // classes 13, 18 and any other
    if (c == 15 || c == 16) {
        x = 50;
    } else if ((c == 14 || c == 17) && (load_u32(rdram, r + rec::status) & 0x180000) == 0) {
        x = 0;
        y = 50;
    }
    const uint32_t pad = pad_of(rdram, p);
    store_u16(rdram, pad + vp::stick_x, static_cast<uint16_t>(x));
    store_u16(rdram, pad + vp::stick_y, static_cast<uint16_t>(y));
    set_handler(rdram, ctx, p, c == 14 && !flagged(rdram, r) ? step_confirm : press_a_finish);
}

// scene23_pad_step_confirm(task, objects): after 20 frames an A press, then the cycle
ZEPHR_FUNC void func_802432F8_5F3F98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 20)) return;
    store_u8(rdram, p + pd::counter, 0);
    store_u8(rdram, p + pd::row, 0);
    store_u16(rdram, pad_of(rdram, p) + vp::pressed, button_a);
    set_handler(rdram, ctx, p, step_cycle);
}

// scene23_pad_step_cycle(task, objects): left or right menu steps toward the action's selection, at most six checks
ZEPHR_FUNC void func_8024334C_5F3FEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t p = arg_u32(ctx, 0);
    if (!pad_counted(rdram, p, 20)) return;
    store_u8(rdram, p + pd::counter, 12);
    const uint8_t steps = static_cast<uint8_t>(load_u8(rdram, p + pd::row) + 1);
    store_u8(rdram, p + pd::row, steps);
    if (steps >= 7) return set_handler(rdram, ctx, p, press_a_finish);
    const uint32_t r = load_u32(rdram, p + pd::record);
    const uint32_t mask = (load_u32(rdram, r + rec::status) & 0x180000) != 0 ? 1 : 7;
    const uint32_t t = load_u16(rdram, p + pd::action) & mask;
    const uint32_t h = load_u8(rdram, load_u32(rdram, p + pd::action_task) + 0xA5);
    if (h == t) {
        store_u8(rdram, p + pd::counter, 0);
        return set_handler(rdram, ctx, p, press_a_finish);
    }
    const uint32_t d = (t - h + 8) & 7;
    store_u16(rdram, pad_of(rdram, p) + vp::menu, d < 5 ? menu_left : menu_right);
}

// scene23_pad_press_b_finish(task, objects): after 20 frames a B press, then the end
ZEPHR_FUNC void func_80243D8C_5F4A2C(uint8_t* rdram, zephr_context* ctx) {
    pad_timed_press(rdram, ctx, arg_u32(ctx, 0), 20, vp::pressed, button_b, pad_finish);
}

// scene23_pad_press_a_finish(task, objects): after 10 frames an A press, then the end
ZEPHR_FUNC void func_80243DDC_5F4A7C(uint8_t* rdram, zephr_context* ctx) {
    pad_timed_press(rdram, ctx, arg_u32(ctx, 0), 10, vp::pressed, button_a, pad_finish);
}

// scene23_pad_finish(task, objects): the pad-driver task served its decision
ZEPHR_FUNC void func_80243E2C_5F4ACC(uint8_t* rdram, zephr_context* ctx) {
    destroy(rdram, ctx, arg_u32(ctx, 0));
}
