// The press-start prompt: a blinking line that waits for A, B, Z or Start on
// the first controller to ask for the next game mode, and after 6001 frames
// hands its place to the task that follows it.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/controller_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace pad = velquora::kernel::controller_state;

constexpr uint32_t prompt_counter = 0x3C;  // u16 of the task
constexpr uint16_t replace_at = 6001;
constexpr uint16_t blink_bit = 0x10;
constexpr uint16_t start_buttons = 0xF000;  // A, B, Z, Start
constexpr uint16_t next_area = 115;

}  // namespace

// press_start_prompt_handler(task, objects): the blinking line; a press asks for mode 2; the
// counter's 6001 replaces the task.
ZEPHR_FUNC void func_80131D00_511410(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    const bool lit = (load_u16(rdram, gs::address + gs::frame_counter) & blink_bit) != 0;
    call_guest(rdram, ctx, s6::print_text, 0u, 140u, 80u, lit ? g::press_start_text_on : g::press_start_text_off);
    if ((load_u16(rdram, pad::first_address + pad::pressed) & start_buttons) != 0) {
        store_u16(rdram, gs::address + gs::request_area_id, next_area);
        call_guest(rdram, ctx, s11::request_game_mode, 2u, uint32_t{next_area}, 2u, 2u, 0u);
    }
    const uint16_t counter = load_u16(rdram, task + prompt_counter);
    if (counter >= replace_at) {
        call_guest(rdram, ctx, s6::replace_task, task, g::boot_handover_descriptor);
        return;  // the old task is gone
    }
    store_u16(rdram, task + prompt_counter, static_cast<uint16_t>(counter + 1));
}
