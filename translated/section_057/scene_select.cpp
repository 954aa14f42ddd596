// The scene-select list, run by the module's host task: a short list of 7
// entries or a long one of 16 (chosen by the resident variant byte), a cursor
// on controller 0 and the request of the chosen scene.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t work_offset = 0x90;  // u16 idle frames, then u16 cursor
constexpr uint32_t short_list_last = 6;
constexpr uint32_t long_list_last = 15;

constexpr uint16_t short_scenes[] = {0, 260, 140, 110, 130, 120, 194};
constexpr uint16_t long_scenes[] = {260, 0, 10, 20, 30, 40, 50, 60, 75, 80, 90, 100, 140, 150, 154, 190};

bool short_list(const uint8_t* rdram) { return load_u8(rdram, g::scene_select_variant) == 1; }
uint32_t last_entry(const uint8_t* rdram) { return short_list(rdram) ? short_list_last : long_list_last; }

uint32_t work(const uint8_t* rdram) { return word(rdram, g::scene_select_work); }
uint16_t idle(const uint8_t* rdram) { return load_u16(rdram, work(rdram)); }
void set_idle(uint8_t* rdram, uint16_t frames) { store_u16(rdram, work(rdram), frames); }
uint16_t cursor(const uint8_t* rdram) { return load_u16(rdram, work(rdram) + 2); }
void set_cursor(uint8_t* rdram, uint32_t entry) { store_u16(rdram, work(rdram) + 2, static_cast<uint16_t>(entry)); }

void set_repeat(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s6::set_button_repeat, menu_repeat_masks, 10u, 2u, 0u);
}

// The y of a long-list entry.
uint32_t long_entry_y(uint32_t entry) {
    if (entry == 0) return 44;
    if (entry <= 11) return 62 + 8 * (entry - 1);
    if (entry <= 14) return 158 + 8 * (entry - 12);
    return 190;
}

}  // namespace

// scene_select_init(task): the resident child task, the work words and the button repeat.
ZEPHR_FUNC void func_801BF1DC_6A1BFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t host = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::create_task, host, boot_descriptor);
    set_word(rdram, g::scene_select_work, host + work_offset);
    set_idle(rdram, 0);
    set_repeat(rdram, ctx);
    set_handler(rdram, ctx, host, s57::scene_select_settle_address);
}

// scene_select_settle(task): one frame for the child task to start.
ZEPHR_FUNC void func_801BF248_6A1C68(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t host = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    set_idle(rdram, static_cast<uint16_t>(idle(rdram) + 1));
    call_guest(rdram, ctx, s11::do_nothing_2);
    set_handler(rdram, ctx, host, s57::scene_select_reset_view_address);
}

// scene_select_reset_view(task): the camera mode off, the four task-system halfwords clear, the title gone.
ZEPHR_FUNC void func_801BF288_6A1CA8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t host = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::stop_camera_mode_task, 0x80u);
    for (uint32_t halfword : {0x80089342u, 0x80089344u, 0x80089346u, 0x80089348u}) store_u16(rdram, halfword, 0);
    call0(rdram, ctx, s57::destroy_title_tasks_address);
    set_handler(rdram, ctx, host, s57::scene_select_draw_list_address);
}

// scene_select_draw_list(task): the heading and entry lines of the variant, the cursor on entry 0.
ZEPHR_FUNC void func_801BF2DC_6A1CFC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t host = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    set_word(rdram, g::scene_select_work, host + work_offset);
    if (short_list(rdram)) {
        print(rdram, ctx, 0, 140, 80, 0x801CE700);
        constexpr uint32_t slots[] = {2, 4, 6, 8, 10, 12, 13};
        for (uint32_t e = 0; e <= short_list_last; ++e) print(rdram, ctx, slots[e], 128, 96 + 12 * e, 0x801CE70C + 28 * e, 3, 2);
    } else {
        print(rdram, ctx, 0, centred, 25, 0x801CE7D4, 2);
        print(rdram, ctx, 2, 116, long_entry_y(0), 0x801CE7E4, 2);
        for (uint32_t e = 1; e <= 11; ++e) print(rdram, ctx, 2 + e, 116, long_entry_y(e), 0x801CE7F4 + 12 * (e - 1), 2);
        for (uint32_t e = 12; e <= 14; ++e) print(rdram, ctx, 2 + e, 116, long_entry_y(e), 0x801CE878 + 12 * (e - 12), 2);
        print(rdram, ctx, 17, 116, long_entry_y(15), 0x801CE89C, 2);
    }
    set_idle(rdram, 0);
    set_cursor(rdram, 0);
    set_repeat(rdram, ctx);
    set_handler(rdram, ctx, host, s57::scene_select_update_address);
}

// scene_select_update(task): cursor, marker, selection, then the scene under the cursor.
ZEPHR_FUNC void func_801BF630_6A2050(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    const uint16_t fresh = load_u16(rdram, pad0_new);
    const uint16_t repeat = load_u16(rdram, pad0_repeat);
    if ((fresh & 0x0808) != 0 || (repeat & dpad_up) != 0) {
        set_cursor(rdram, cursor(rdram) == 0 ? last_entry(rdram) : cursor(rdram) - 1u);
        set_idle(rdram, 0);
    }
    if ((fresh & 0x0404) != 0 || (repeat & dpad_down) != 0) {
        set_cursor(rdram, cursor(rdram) == last_entry(rdram) ? 0u : cursor(rdram) + 1u);
        set_idle(rdram, 0);
    }
    const uint32_t c = cursor(rdram);
    if (short_list(rdram)) print(rdram, ctx, 1, 100, 96 + 12 * c, 0x801CE8A8, 1);
    else print(rdram, ctx, 1, 106, long_entry_y(c), 0x801CE8B0 + 8 * c, 5, 2);

    // The request passes the scene written in the previous frame.
    if ((fresh & any_button) != 0) {
        const uint32_t scene = load_u16(rdram, game_state + 4);
        if (short_list(rdram)) {
            if (c == 0) request_mode(rdram, ctx, 7, scene, 0, 0, 2);
            else if (c == short_list_last) request_mode(rdram, ctx, 20, 190, 0, 0, 0);
            else request_mode(rdram, ctx, 7, scene, 0, 0, 0);
        } else {
            if (c == 0) request_mode(rdram, ctx, 15, scene, 0, 0, 2);
            else if (c == long_list_last) request_mode(rdram, ctx, 20, 190, 0, 0, 0);
            else {
                call_guest(rdram, ctx, s11::do_nothing);
                request_mode(rdram, ctx, 15, scene, 0, 0, 0);
            }
        }
    }
    // A cursor left past the short list's end by a variant change has no scene; the number stays.
    if (short_list(rdram)) {
        if (c <= short_list_last) store_u16(rdram, game_state + 4, short_scenes[c]);
    } else {
        if (c <= long_list_last) store_u16(rdram, game_state + 4, long_scenes[c]);
        store_u8(rdram, game_state + 0xF6, 0);
    }
    set_idle(rdram, static_cast<uint16_t>(idle(rdram) + 1));
}
