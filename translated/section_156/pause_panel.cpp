// The pause information panel: three lines by the fight layer's phase code and
// a prompt line, reprinted every frame until the close button; then the texts
// are cleared, the combatant task goes back to the fight layer, the paused
// tasks resume and the panel ends.
#include "combat_moves.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t phase_texts = 0x803899C4, phase_entry_size = 12;
constexpr uint32_t last_phase_code = 22;  // the table holds the codes 0..22
constexpr uint32_t line_formats[3] = {0x8038C9B0, 0x8038C9B8, 0x8038C9C0}, prompt_format = 0x8038C9C8;
constexpr uint32_t clear_formats[4] = {0x8038C9DC, 0x8038C9E0, 0x8038C9E4, 0x8038C9E8};
constexpr uint32_t pad_buttons = 0xA0;  // u16 of game_state
constexpr uint16_t close_button = 0x4000;
constexpr uint32_t handed_task = 0xA4, hand_to_decision = 0x94;

void print(uint8_t* rdram, zephr_context* ctx, uint32_t slot, int32_t x, int32_t y, uint32_t format, uint32_t a, uint32_t b) {
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s6::print_text, slot, x, y, module_data(format), a, b);
}

}  // namespace

// show_pause_info_panel(task)
ZEPHR_FUNC void func_80381D48_825968(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    uint32_t p = 0;
    {
        GuestFrame frame(ctx, 0x18);
        p = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s20::get_overlay20_main_task_phase_address)));
    }
    if (p == 1 && load_s32(rdram, g::game_state + rec::current + rec::status_2) < 0) p = 22;
    // A code beyond the table's entries shows nothing this frame.
    if (p <= last_phase_code) {
        const uint32_t e = module_data(phase_texts) + phase_entry_size * p;
        for (uint32_t i = 0; i < 3; ++i) print(rdram, ctx, 16 + i, 28, 158 + 14 * static_cast<int32_t>(i), line_formats[i], 4, load_u32(rdram, e + 4 * i));
        print(rdram, ctx, 19, 170, 200, prompt_format, 2, 0);
    }
    if ((load_u16(rdram, g::game_state + pad_buttons) & close_button) == 0) return;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::close_pause_info_panel_address);
}

// close_pause_info_panel(task)
ZEPHR_FUNC void func_80381E78_825A98(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    for (uint32_t i = 0; i < 4; ++i) print(rdram, ctx, 16 + i, 28, i == 0 ? 158 : 172, clear_formats[i], 0, 0);
    const uint32_t handler = load_u8(rdram, task + hand_to_decision) != 0 ? s20::combatant_exchange_decision_address : s20::combatant_frame_update_address;
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, load_u32(rdram, task + handed_task), section20_handler(handler));
    call_guest(rdram, ctx, s6::resume_tasks);
    call_guest(rdram, ctx, s6::destroy_task, task);
}
