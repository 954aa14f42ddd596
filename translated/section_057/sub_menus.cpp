// What the title's sub-screens share: the handler that rebuilds the main menu
// when a sub-screen is left, and the empty handlers that end the chains
// (eight copies at eight addresses; each stays its own function).
#include "menu_calls.h"

using namespace velquora::section57::calls;

// back_to_main_menu(task): the main menu's lines again, its countdown at 900, its run handler.
ZEPHR_FUNC void func_801C56B8_6A80D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t title = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    store_u16(rdram, title + title_counter, 900);
    print(rdram, ctx, 0, centred, 118 + 10u * load_u8(rdram, g::title_menu_cursor), 0x801CF110);
    for (uint32_t row = 0; row < 4; ++row) print(rdram, ctx, row + 1, centred, 118 + 10 * row, 0x801CF120 + 16 * row);
    if (load_u16(rdram, menu_enable_flags) == 1) print(rdram, ctx, 5, centred, 158, 0x801CF160);
    else print(rdram, ctx, 5, centred, 158, 0x801CF170, 6);
    set_handler(rdram, ctx, title, s57::title_menu_update_address);
}

// menu_idle_handler: the panel decoration task's last handler.
ZEPHR_FUNC void func_801C3934_6A6354(uint8_t*, zephr_context*) {}
// menu_idle_handler: after the new game's mode request.
ZEPHR_FUNC void func_801C3CD0_6A66F0(uint8_t*, zephr_context*) {}
// menu_idle_handler: after the continue screen's mode request.
ZEPHR_FUNC void func_801C40EC_6A6B0C(uint8_t*, zephr_context*) {}
// menu_idle_handler: after the four-item menu's first item.
ZEPHR_FUNC void func_801C43B0_6A6DD0(uint8_t*, zephr_context*) {}
// menu_idle_handler: after pak screen B.
ZEPHR_FUNC void func_801C47C4_6A71E4(uint8_t*, zephr_context*) {}
// menu_idle_handler: after pak screen C.
ZEPHR_FUNC void func_801C4954_6A7374(uint8_t*, zephr_context*) {}
// menu_idle_handler: after the display-mode change.
ZEPHR_FUNC void func_801C56AC_6A80CC(uint8_t*, zephr_context*) {}
// menu_idle_handler: after the pak-menu chain.
ZEPHR_FUNC void func_801C59F4_6A8414(uint8_t*, zephr_context*) {}
