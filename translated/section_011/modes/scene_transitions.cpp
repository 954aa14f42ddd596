// The effects that start when a scene is entered or left, chosen by the
// transition type bytes the mode request stored: a black or white fade, the
// five panel tasks, or one of the two task pairs. The starters say whether
// the caller has an effect to wait for.
#include "velquora/section_011/descriptor_task.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace globals = velquora::globals;

constexpr uint32_t state = velquora::section11::game_state::address;
constexpr uint32_t transition_layer = 3;
constexpr uint32_t fade_frames = 15;
constexpr uint32_t panel_count = 5;
constexpr uint32_t panel_direction = 0x92;  // u16
constexpr uint32_t panel_index = 0x98;      // u16
constexpr uint32_t pair_role = 0x90;        // u8

void set_hold(uint8_t* rdram, uint16_t value) { store_u16(rdram, globals::draw_control, value); }

void fade(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t colour, uint32_t mode) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::start_screen_fade, parent, colour, colour, colour, fade_frames, 0u, mode, 0u);
}

uint32_t spawn_pair(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t direction, uint32_t descriptor) {
    if (direction > 1) return 0;
    GuestFrame frame(ctx, 0x20);
    const uint32_t first =
        velquora::section11::create_from_descriptor(rdram, ctx, frame, parent, descriptor, transition_layer);
    if (first != 0) store_u8(rdram, first + pair_role, static_cast<uint8_t>(direction));
    const uint32_t second =
        velquora::section11::create_from_descriptor(rdram, ctx, frame, parent, descriptor, transition_layer);
    if (second != 0) store_u8(rdram, second + pair_role, 2);
    return second;
}

// Types 3..5 spawn their tasks with the direction; 1 when one was started.
bool spawn_by_type(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint8_t type, uint32_t direction) {
    GuestFrame frame(ctx, 0x18);
    switch (type) {
        case 3: call_guest(rdram, ctx, s11::spawn_panel_transition, parent, direction); return true;
        case 4: call_guest(rdram, ctx, s11::spawn_pair_transition_a, parent, direction); return true;
        case 5: call_guest(rdram, ctx, s11::spawn_pair_transition_b, parent, direction); return true;
        default: return false;
    }
}

}  // namespace

// spawn_panel_transition(parent, direction) -> the fifth panel task, or 0
ZEPHR_FUNC void func_8012F490_50EBA0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    const uint32_t direction = arg_u32(ctx, 1);
    if (direction > 1) return return_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    uint32_t made = 0;
    for (uint32_t i = 0; i < panel_count; ++i) {
        made = velquora::section11::create_from_descriptor(rdram, ctx, frame, parent,
                                                            globals::panel_transition_descriptor, transition_layer);
        if (made == 0) continue;
        store_u16(rdram, made + panel_direction, direction == 0 ? 1 : 0);
        store_u16(rdram, made + panel_index, static_cast<uint16_t>(i));
    }
    return_u32(ctx, made);
}

// spawn_pair_transition_a(parent, direction) -> the second task, or 0
ZEPHR_FUNC void func_8012F87C_50EF8C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, spawn_pair(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), globals::pair_transition_a_descriptor));
}

// spawn_pair_transition_b(parent, direction) -> the second task, or 0
ZEPHR_FUNC void func_8012FA20_50F130(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, spawn_pair(rdram, ctx, arg_u32(ctx, 0), arg_u32(ctx, 1), globals::pair_transition_b_descriptor));
}

// start_scene_enter_transition(parent) -> 1 when an effect was started
ZEPHR_FUNC void func_8012FBC4_50F2D4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    const uint8_t type = load_u8(rdram, state + ms::enter_transition);
    if (type == 1 || type == 2) {
        set_hold(rdram, 2);
        {
            GuestFrame frame(ctx, 0x18);
            call_guest(rdram, ctx, s6::reset_screen_fade);
        }
        store_u8(rdram, state + ms::transition_running, 0);
        fade(rdram, ctx, parent, type == 1 ? 0 : 255, 2);
        return return_s32(ctx, 1);
    }
    set_hold(rdram, type == 6 ? 2 : 0);
    return_s32(ctx, spawn_by_type(rdram, ctx, parent, type, 0) ? 1 : 0);
}

// start_scene_leave_transition(parent) -> 1 when an effect was started
ZEPHR_FUNC void func_8012FD1C_50F42C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    const uint8_t type = load_u8(rdram, state + ms::leave_transition);
    if (type == 6) set_hold(rdram, 2);
    else if (type <= 5) set_hold(rdram, 0);  // types above 6 leave the hold as it is
    if (type == 1 || type == 2) {
        store_u8(rdram, state + ms::transition_running, 0);
        store_u8(rdram, state + ms::fade_mode, 0);
        fade(rdram, ctx, parent, type == 1 ? 0 : 255, 1);
        return return_s32(ctx, 1);
    }
    return_s32(ctx, spawn_by_type(rdram, ctx, parent, type, 1) ? 1 : 0);
}
