// The game's top level: a mode request only records what is wanted; the
// running area finishes its frame, plays its leave transition and then
// switch_game_mode takes the set-up path of the requested mode's class. The
// last three states of an area are here: waiting for the enter transition,
// running, and waiting for the leave transition.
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
namespace gs = velquora::section11::game_state;
namespace loader = velquora::section11::background_loader;
namespace globals = velquora::globals;

// Carries an area from its enter transition to the next mode by way of flag bytes in one guest
// record at `state`. request_game_mode fills in the request and raises request_pending; the run
// handler sees it after its frame step, and then it or the exit handler calls switch_game_mode. A
// handler stays on the task until another is set, so the order of the states lies in the handler
// addresses, and state_number just reports it. The enter wait lowers request_pending as it ends;
// until then a second request is refused.
constexpr uint32_t state = gs::address;
constexpr uint32_t last_mode = 36;
constexpr uint16_t scene_kind_without_frame_step = 16;
constexpr uint32_t seed_offset = 1234;

// The numbers go through guest memory: request_game_mode stores one as a byte and switch_game_mode
// reads it back, so both must agree on the values.
enum ModeClass : uint8_t { field = 0, same_overlays = 1, module = 2, boot_handover = 3, fight_reset = 4, reset = 5 };

void set_state(uint8_t* rdram, uint8_t number) { store_u8(rdram, state + ms::state_number, number); }

void handler(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t address) {
    call_guest(rdram, ctx, s6::set_task_handler, task, address);
}

// The random seed moves on once a frame.
void advance_seed(uint8_t* rdram, zephr_context* ctx) {
    // The counter is widened before the addition, so the sum does not wrap at 16 bits: counter
    // 65535 passes 66769.
    call_guest(rdram, ctx, s11::rng_next, uint32_t{load_u16(rdram, state + gs::frame_counter)} + seed_offset);
}

}  // namespace

// scene_enter_wait_handler(task): state 7
ZEPHR_FUNC void func_80124C0C_50431C(uint8_t* rdram, zephr_context* ctx) {
    set_state(rdram, 7);
    // Returning without setting a handler keeps this one on the task, so the test is repeated
    // until the flag drops.
    if (load_u8(rdram, state + ms::transition_running) != 0) return;
    store_u16(rdram, state + ms::cleared_on_run, 0);
    // request_game_mode refuses while this byte is set, so clearing it is what opens the running
    // area to its next request.
    store_u8(rdram, state + ms::request_pending, 0);
    GuestFrame frame(ctx, 0x18);
    handler(rdram, ctx, arg_u32(ctx, 0), s11::scene_run_handler_address);
}

// scene_run_handler(task): state 8
ZEPHR_FUNC void func_80124C54_504364(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    set_state(rdram, 8);
    GuestFrame frame(ctx, 0x18);
    if (load_u16(rdram, state + ms::scene_kind) != scene_kind_without_frame_step)
        call_guest(rdram, ctx, s11::run_frame_step, task);
    call_guest(rdram, ctx, s11::update_screen_shake);
    advance_seed(rdram, ctx);
    if (load_u8(rdram, state + ms::request_pending) == 0) return;
    // A non-zero result means a transition has to play out first, and the exit handler waits for
    // it. With 0 there is nothing to wait for, and the mode is switched within this same frame.
    if (call_guest(rdram, ctx, s11::start_scene_leave_transition, task) != 0)
        handler(rdram, ctx, task, s11::scene_exit_handler_address);
    else
        call_guest(rdram, ctx, s11::switch_game_mode, task);
}

// scene_exit_handler(task): state 9
ZEPHR_FUNC void func_80124CEC_5043FC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::update_screen_shake);
    set_state(rdram, 9);
    call_guest(rdram, ctx, s11::run_frame_step, task);
    advance_seed(rdram, ctx);
    if (load_u8(rdram, state + ms::transition_running) == 0) call_guest(rdram, ctx, s11::switch_game_mode, task);
}

// switch_game_mode(task): the set-up path of the requested mode's class
ZEPHR_FUNC void func_80124D48_504458(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::save_placements_for_area);
    for (uint32_t channel = 0; channel < 4; ++channel) call_guest(rdram, ctx, s6::rumble_stop, channel);
    const uint8_t mode_class = load_u8(rdram, state + ms::mode_class);
    // same_overlays skips the clearing and the class switch and goes straight to the new area root
    // below. fight_reset reaches that same code, but with the fight bytes cleared.
    if (mode_class != same_overlays) {
        store_u8(rdram, state + ms::fight_clear_bytes, 0);
        store_u8(rdram, state + ms::fight_clear_bytes + 1, 0);
        // Together with the two bytes above this zeroes 18 bytes in a row: offsets 0 and 1, then
        // words at 2, 6, 10 and 14.
        for (uint32_t i = 0; i < 4; ++i) store_u32(rdram, state + ms::fight_clear_bytes + 2 + 4 * i, 0);
        switch (mode_class) {
            case field: return handler(rdram, ctx, task, s11::field_mode_setup_handler_address);
            case module: return handler(rdram, ctx, task, s11::module_mode_setup_handler_address);
            case boot_handover:
                store_u16(rdram, globals::two_framebuffers_flag, 0);
                store_u16(rdram, globals::draw_control, 0);
                call_guest(rdram, ctx, s6::replace_task, task, globals::boot_handover_descriptor);
                return;
            case fight_reset: break;
            case reset: return handler(rdram, ctx, task, s11::game_reset_handler_address);
            default: return;  // no request makes a class above 5; the task stays where it is
        }
    }
    // The current root is destroyed before its successor is made, and the global must then be
    // given the new one. The start handler goes on that new root, not on `task`.
    call_guest(rdram, ctx, s6::destroy_task, load_u32(rdram, globals::task_walk_current));
    const uint32_t root = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_root_task, globals::area_root_descriptor));
    store_u32(rdram, globals::task_walk_current, root);
    handler(rdram, ctx, root, s11::area_start_handler_address);
}

// request_game_mode(mode, area, enter type, leave type, load kind) -> 1 recorded with a class
ZEPHR_FUNC void func_8012FE50_50F560(uint8_t* rdram, zephr_context* ctx) {
    if (load_u8(rdram, state + ms::request_pending) != 0 || load_u8(rdram, loader::address + loader::open) != 0)
        return return_s32(ctx, 0);
    const uint8_t mode = static_cast<uint8_t>(arg_u32(ctx, 0));
    store_u16(rdram, state + gs::request_area_id, static_cast<uint16_t>(arg_u32(ctx, 1)));
    store_u8(rdram, state + ms::enter_transition, static_cast<uint8_t>(arg_u32(ctx, 2)));
    store_u8(rdram, state + ms::leave_transition, static_cast<uint8_t>(arg_u32(ctx, 3)));
    store_u8(rdram, state + ms::requested_mode, mode);
    store_u8(rdram, state + ms::request_pending, 1);
    store_u8(rdram, state + ms::load_kind, static_cast<uint8_t>(arg_word(rdram, ctx, 4)));
    // The request has already been stored and marked pending here, so a 0 from this point on does
    // not mean that nothing was recorded; the class byte keeps its earlier value.
    if (mode == 0 || mode > last_mode) return return_s32(ctx, 0);
    uint8_t mode_class = field;
    // Modes not listed take the field class: mode 2 ends as field, while 17 ends as boot_handover.
    switch (mode) {
        case 7: mode_class = module; break;
        case 9: mode_class = same_overlays; break;
        case 10:
        case 30: mode_class = fight_reset; break;
        case 17: mode_class = boot_handover; break;
        case 22: mode_class = reset; break;
        case 13: return return_s32(ctx, 0);  // recorded without a class
        default: break;
    }
    store_u8(rdram, state + ms::mode_class, mode_class);
    return_s32(ctx, 1);
}

// get_mode_state_number() -> byte +0x17E
ZEPHR_FUNC void func_8012FF40_50F650(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u8(rdram, state + ms::state_number));
}

// get_requested_game_mode() -> byte +0x17C
ZEPHR_FUNC void func_8012FF4C_50F65C(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, load_u8(rdram, state + ms::requested_mode));
}
