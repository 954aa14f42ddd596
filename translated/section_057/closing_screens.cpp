// The button-sequence listener (three hidden five-press sequences of
// controller 0, accepted by the controller-pak save kinds) and the closing
// message screen (the nine-piece banner, a heading and the difficulty's
// message lines, then game mode 23 on A, Z or START).
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t sequence_table = 0x801CE604;  // 3 sequences of 5 u16 masks
constexpr uint32_t sequence_length = 5;
constexpr uint32_t progress = 0x801CFDF0;        // 3 x u8
constexpr uint32_t first_accepted = 0x801CFDF3;  // sequence 0
constexpr uint32_t others_accepted = 0x801CFDF4;  // sequences 1 and 2
constexpr uint32_t completed = game_state + 0xF7;  // 1..3, 0 for none

uint32_t save_kinds(uint8_t* rdram, zephr_context* ctx) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s11::get_pak1_save_kinds));
}

struct Completion {
    uint32_t acceptance, sound;
};
constexpr Completion completions[] = {{first_accepted, 1286}, {others_accepted, 1289}, {others_accepted, 832}};

struct Line {
    uint32_t slot, y, format;
};

// The difficulty's message lines under the heading; none from difficulty 3 on.
void print_message(uint8_t* rdram, zephr_context* ctx, uint32_t difficulty, uint32_t kinds) {
    static constexpr Line easy[] = {{1, 130, 0x801CF7C4}, {2, 150, 0x801CF7E0}};
    static constexpr Line normal_saved[] = {
        {1, 110, 0x801CF7F8}, {2, 130, 0x801CF810}, {3, 150, 0x801CF824}, {4, 170, 0x801CF840}};
    static constexpr Line normal[] = {{1, 130, 0x801CF85C}, {2, 150, 0x801CF878}};
    static constexpr Line hard_saved[] = {{1, 120, 0x801CF894}, {2, 150, 0x801CF8B4}, {3, 170, 0x801CF8D0}};
    static constexpr Line hard[] = {{1, 130, 0x801CF8F4}, {2, 150, 0x801CF910}};
    auto lines = [&](const auto& table) {
        for (const Line& l : table) print(rdram, ctx, l.slot, centred, l.y, l.format, 4u);
    };
    if (difficulty == 0) lines(easy);
    else if (difficulty == 1) (kinds & 2) ? lines(normal_saved) : lines(normal);
    else if (difficulty == 2) (kinds & 4) ? lines(hard_saved) : lines(hard);
}

}  // namespace

// button_sequence_step(i) -> 1 when sequence i is complete: the exact mask
// of its next step advances it, any other press restarts it.
ZEPHR_FUNC void func_801CAD70_6AD790(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t i = arg_u32(ctx, 0) & 0xFF;
    const uint32_t c = load_u8(rdram, progress + i);
    const uint16_t p = load_u16(rdram, pad0_new);
    const uint16_t expected = load_u16(rdram, sequence_table + 10 * i + 2 * c);
    bool complete = false;
    if (p == expected) {
        store_u8(rdram, progress + i, static_cast<uint8_t>(c + 1));
        complete = c + 1 >= sequence_length;
    } else if (p != 0) {
        store_u8(rdram, progress + i, 0);
    } else {
        complete = c >= sequence_length;
    }
    if (complete) store_u8(rdram, completed, static_cast<uint8_t>(i + 1));
    return_u32(ctx, complete ? 1 : 0);
}

// button_sequence_listener_start(task): listens only when a sequence can be accepted.
ZEPHR_FUNC void func_801CAE00_6AD820(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, progress + i, 0);
    store_u8(rdram, completed, 0);
    const uint32_t f = save_kinds(rdram, ctx);
    if (f == 0) return static_cast<void>(call_guest(rdram, ctx, s6::destroy_task, t));
    store_u8(rdram, first_accepted, (f & 2) ? 1 : 0);
    store_u8(rdram, others_accepted, (f & 4) ? 1 : 0);
    if (load_u8(rdram, first_accepted) == 0 && load_u8(rdram, others_accepted) == 0)
        return static_cast<void>(call_guest(rdram, ctx, s6::destroy_task, t));
    set_handler(rdram, ctx, t, s57::button_sequence_listener_handler_address);
}

// button_sequence_listener_handler(task): the first completed sequence is
// refused (it starts over) or announced, and the task ends.
ZEPHR_FUNC void func_801CAEEC_6AD90C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    for (uint32_t i = 0; i < 3; ++i) {
        if (call_guest(rdram, ctx, fn(s57::button_sequence_step_address), i) != 1) continue;
        const uint32_t k = load_u8(rdram, completed);
        // The step routine leaves 1..3 here; any other number (a replaced
        // step routine) is taken as sequence i's.
        const uint32_t n = k >= 1 && k <= 3 ? k - 1 : i;
        if (load_u8(rdram, completions[n].acceptance) == 0) {
            store_u8(rdram, completed, 0);
            store_u8(rdram, progress + n, 0);
            return;
        }
        play_sound(rdram, ctx, completions[n].sound);
        print(rdram, ctx, 15, 239, 98, 0x801CF724, 0u, n, 0u);
        call_guest(rdram, ctx, s6::destroy_task, t);
        return;
    }
}

// closing_message_start_handler(task): window 0 opens.
ZEPHR_FUNC void func_801CB038_6ADA58(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::set_game_state_byte_3a0, 0u);
    call_guest(rdram, ctx, s11::start_camera_mode_task, 0x100u);
    screen_window(rdram, ctx, 0, 0x801CF738, 255);
    set_handler(rdram, ctx, t, s57::closing_message_banner_handler_address);
}

// closing_message_banner_handler(task): the nine-piece banner.
ZEPHR_FUNC void func_801CB0D0_6ADAF0(uint8_t* rdram, zephr_context* ctx) {
    banner_screen_handler(rdram, ctx, 0x801CF760, s57::closing_message_handler_address);
}

// closing_message_handler(task): once the screen has settled, the heading and the message, once.
ZEPHR_FUNC void func_801CB27C_6ADC9C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (load_u8(rdram, game_state + 0x164) != 0 || load_u8(rdram, game_state + 0x17E) != 8) return;
    const uint32_t kinds = save_kinds(rdram, ctx) & 0xF;
    print(rdram, ctx, 0, centred, 80, 0x801CF788, 4u);
    screen_window(rdram, ctx, 0, 0x801CF79C, 128);
    print_message(rdram, ctx, load_u8(rdram, game_state + 0x1D), kinds);
    set_handler(rdram, ctx, t, s57::closing_message_wait_handler_address);
}

// closing_message_wait_handler(task): A, Z or START asks for mode 23; a
// refused request leaves the screen waiting for the next press.
ZEPHR_FUNC void func_801CB550_6ADF70(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, frame_size);
    if (load_u16(rdram, pad0_new) & confirm_buttons) request_mode(rdram, ctx, 23, 115, 1, 1, 0);
}
