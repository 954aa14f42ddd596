// The start of an area (state 4): the area fields of the game state get
// their starting values, the previous area's counted resources go, the play
// modes and placements are reset, the scene kind's common files are loaded
// (or the loader is opened to stream them) and the scene tasks come next.
#include <initializer_list>

#include "../state/state_access.h"
#include "velquora/guest.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_011/mode_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ms = velquora::section11::mode_state;
namespace gs = velquora::section11::game_state;
namespace globals = velquora::globals;

constexpr uint32_t state = gs::address;
constexpr uint32_t keeps_position_mode = 24;
// Each record is 32 bytes, so the four together fill 0x5C to 0xDB without a gap and end just
// before the word at 0xDC, which is cleared on its own.
constexpr uint32_t input_records[] = {0x5C, 0x9C, 0x7C, 0xBC};
constexpr uint32_t input_record_size = 32;
constexpr uint16_t debug_hold_button = 0x2000;
// The scene character record's fields: the two character banks of scene
// kind 10 and the selector of the +0xF4 rule.
constexpr uint32_t character_bank_a = globals::roster_record + 0x10;
constexpr uint32_t character_bank_b = globals::roster_record + 0x12;
constexpr uint32_t character_selector = globals::roster_record + 0x16;

// The offsets are relative to the game state, and the helper has to match the field's width: a
// wider store would also wipe the bytes that follow it.
void zero_u8(uint8_t* rdram, std::initializer_list<uint32_t> offsets) {
    for (uint32_t o : offsets) store_u8(rdram, state + o, 0);
}
void zero_u16(uint8_t* rdram, std::initializer_list<uint32_t> offsets) {
    for (uint32_t o : offsets) store_u16(rdram, state + o, 0);
}
void zero_u32(uint8_t* rdram, std::initializer_list<uint32_t> offsets) {
    for (uint32_t o : offsets) store_u32(rdram, state + o, 0);
}
// The count is in words, not bytes: 16 words from 0x258 clear up to 0x297.
void zero_words(uint8_t* rdram, uint32_t first, uint32_t count) {
    for (uint32_t i = 0; i < count; ++i) store_u32(rdram, state + first + 4 * i, 0);
}

// trunc(sign * base / sqrtf(c) * 100) in single precision, as a signed byte.
int8_t light_component(uint8_t* rdram, zephr_context* ctx, float base, uint32_t constant) {
    // The constant argument is a guest address, so the value under the root is read from memory on
    // each call.
    const float root = velquora::section11::access::sqrt_f32(rdram, ctx, load_f32(rdram, constant));
    const float quotient = base / root;
    // The fraction is dropped towards zero: with a root of 40, base 30 gives 75 and base -30 gives
    // -75. The scaled value has to fit -128 to 127 to survive the cast.
    return static_cast<int8_t>(zephr::trunc_to_s32(quotient * 100.0f));
}

// With a non-zero selector only bank 41 gives 0 and the area is not looked at. Otherwise the
// requested area decides: 19 gives 1, 20 gives 0, and 100 gives 1 although it lies above the
// limit.
uint8_t daylight_byte(const uint8_t* rdram) {
    uint8_t value;
    if (load_u8(rdram, character_selector) != 0) {
        value = load_u16(rdram, character_bank_a) != 41 ? 1 : 0;
    } else {
        const uint16_t area = load_u16(rdram, state + gs::request_area_id);
        value = area < 20 ? 1 : 0;
        if (area == 100) value = 1;
        if (area == 101 || area == 102) value = 0;
    }
    // This test comes last so that scene kind 11 gives 0 whichever branch chose the value.
    if (load_u16(rdram, state + ms::scene_kind) == 11) value = 0;
    return value;
}

}  // namespace

// area_start_handler(task): state 4
ZEPHR_FUNC void func_80123BF0_503300(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    store_u8(rdram, state + ms::state_number, 4);
    for (uint32_t w : {globals::task_system_word_342, globals::task_system_word_344, globals::task_system_word_346,
                       globals::task_system_word_348})
        store_u16(rdram, w, 0);
    zero_u32(rdram, {ms::shake_active});
    zero_u16(rdram, {0x3A4});
    zero_u32(rdram, {0xE0, 0xDC, 0xF8});
    store_u16(rdram, state + ms::spawn_serial, 1);
    store_u8(rdram, state + 0x108, 1);
    store_u32(rdram, state + 0x22C, 70);
    // The request id stays in place after the copy, and daylight_byte below reads the request, so
    // both work from the same area.
    store_u16(rdram, state + ms::current_area_id, load_u16(rdram, state + gs::request_area_id));
    store_f32(rdram, state + 0x100, 10.0f);
    // Every record starts as a copy of the neutral one, eight words each, so no input from before
    // the area start remains in them.
    for (uint32_t record : input_records)
        for (uint32_t i = 0; i < input_record_size; i += 4)
            store_u32(rdram, state + record + i, load_u32(rdram, globals::neutral_input_record + i));
    // Requested mode 24 skips this loop and so starts the area with the position vector already in
    // the state.
    if (call_guest(rdram, ctx, s11::get_requested_game_mode) != keeps_position_mode)
        for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, state + ms::position_vector + 4 * i, 0.0f);
    store_u16(rdram, state + ms::angle_32, 4096);
    zero_u8(rdram, {0x230, 0xF5});
    // This has to be stored before preload_scene_common_files runs, because that method reads the
    // byte to choose between banks.
    store_u8(rdram, state + 0xF4, daylight_byte(rdram));
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, state + 0xF20 + i, 0x80);
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, state + 0xF23 + i, 0xFF);
    // Six consecutive floats follow this address, one for each component computed below. The
    // second triple uses the negated first and third bases of the first triple, but its own
    // constants.
    const uint32_t c = globals::light_direction_constants;
    store_s8(rdram, state + 0xF26, light_component(rdram, ctx, 13.0f, c + 0));
    store_s8(rdram, state + 0xF27, light_component(rdram, ctx, 25.0f, c + 4));
    store_s8(rdram, state + 0xF28, light_component(rdram, ctx, 30.0f, c + 8));
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, state + 0xF29 + i, 0);
    store_s8(rdram, state + 0xF2C, light_component(rdram, ctx, -13.0f, c + 12));
    store_s8(rdram, state + 0xF2D, light_component(rdram, ctx, 25.0f, c + 16));
    store_s8(rdram, state + 0xF2E, light_component(rdram, ctx, -30.0f, c + 20));
    zero_u8(rdram, {0xF32, 0xF33, 0xF34});
    store_u8(rdram, state + 0xF35, 185);
    // The 15 bytes from 0xF20 to 0xF2E are duplicated at 0xF36 to 0xF44, and the next loop puts
    // the four from 0xF32 at 0xF45 to 0xF48. Both copies must follow the stores above, or they
    // would keep the previous values.
    for (uint32_t i = 0; i < 15; ++i) store_u8(rdram, state + 0xF36 + i, load_u8(rdram, state + 0xF20 + i));
    for (uint32_t i = 0; i < 4; ++i) store_u8(rdram, state + 0xF45 + i, load_u8(rdram, state + 0xF32 + i));
    // The slot picks one record from each of three arrays with different strides: slot 1 points
    // 32, 16 and 64 bytes past their starts. The pointers must agree on the slot.
    const uint32_t fb = static_cast<uint32_t>(load_s16(rdram, globals::frame_slot));
    store_u32(rdram, globals::current_look_at_record, state + gs::look_at_records + 32 * fb);
    store_u32(rdram, globals::current_highlight_record, state + gs::highlight_records + 16 * fb);
    store_u32(rdram, globals::current_view_matrix, state + gs::view_matrices + 64 * fb);
    zero_u8(rdram, {ms::transition_running});
    zero_u16(rdram, {0x244});
    zero_u32(rdram, {0x238, 0x240});
    store_f32(rdram, state + 0x23C, 18.0f);
    // Each array is ten floats, 40 bytes, while the starts lie at least 64 bytes apart; the bytes
    // between them are not touched by this loop.
    for (uint32_t array : {0xBA8u, 0xBE8u, 0xC28u, 0xC68u, 0xCA8u, 0xCE8u, 0xD40u, 0xD80u, 0xDC0u, 0xE00u, 0xE40u, 0xE80u})
        for (uint32_t i = 0; i < 10; ++i) store_f32(rdram, state + array + 4 * i, 0.0f);
    for (uint32_t o : {0xD28u, 0xD2Cu, 0xEC0u, 0xEC4u, 0xED8u, 0xEDCu, 0xEE0u, 0xEE4u, 0xEE8u, 0xEECu, 0xEF8u, 0x24u})
        store_f32(rdram, state + o, 0.0f);
    zero_u16(rdram, {ms::player_status});
    zero_u8(rdram, {0xEF4, 0xEF5, 0xBA2, 0xBA4, 0x28});
    store_u8(rdram, state + 0xBA3, 1);
    // The button is sampled once here, so the byte records whether it was down at the moment the
    // area started.
    store_u8(rdram, state + 0xFC, (load_u16(rdram, globals::controller_state_fourth + 2) & debug_hold_button) ? 1 : 0);
    zero_u32(rdram, {0x248, 0x24C, 0x250});
    zero_u8(rdram, {0x254, 0x255, 0x256});
    zero_words(rdram, 0x258, 16);
    zero_u8(rdram, {ms::camera_by_script, ms::camera_mode_2ad, ms::camera_mode_2ae, 0x2B4, ms::camera_mode_2b5});
    zero_u32(rdram, {0x2B0});
    store_u8(rdram, state + 0x299, 1);
    store_u8(rdram, state + 0x29A, 0xFF);
    store_f32(rdram, state + 0x29C, 5.0f);
    store_f32(rdram, state + 0x2A0, 1800.0f);
    store_f32(rdram, state + 0x2A4, 5.0f);
    store_f32(rdram, state + 0x2A8, 1800.0f);
    // Six three-float vectors are cleared; the words at 0x2E0 and 0x308 lie between or after them
    // and are left alone.
    for (uint32_t i = 0; i < 3; ++i)
        for (uint32_t base : {0x2BCu, 0x2C8u, 0x2D4u, 0x2E4u, 0x2F0u, 0x2FCu}) store_f32(rdram, state + base + 4 * i, 0.0f);
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, state + 0x30C + 4 * i, 35.0f);
    zero_u16(rdram, {0x31A, 0x31C, 0x31E});
    zero_u32(rdram, {0x320, ms::shake_offset, 0x334, 0x338, 0x33C});
    zero_u8(rdram, {0x72A, 0x734, 0xAC6, 0xAD0});
    call_guest(rdram, ctx, s11::clear_flag_array_b);
    zero_u16(rdram, {0x1A4, 0x1B2, 0x190, 0x18E, 0x21C, 0x224, 0x226, 0x228, 0x3B8, 0x1B0});
    zero_u32(rdram, {0x1A8, 0x1E4, 0x220, 0x1AC});
    zero_u8(rdram, {0x434, 0x435});
    // Thirty words reach from 0x3BC to 0x433, right up to the two bytes cleared just above.
    zero_words(rdram, 0x3BC, 30);
    call_guest(rdram, ctx, s11::reset_live_placements);
    call_guest(rdram, ctx, s11::reset_table_75d78);
    zero_u32(rdram, {0x20C, 0x210, 0x214, 0x218});
    call_guest(rdram, ctx, s11::reset_play_modes);
    call_guest(rdram, ctx, s6::resume_tasks);
    // The release has to come before the loading below, otherwise it would also take the files
    // just loaded for the new area.
    call_guest(rdram, ctx, s6::release_all_files);
    call_guest(rdram, ctx, s11::clear_request_flags);
    zero_u16(rdram, {ms::next_scene_mask});
    zero_u8(rdram, {0x1035, 0x1036});
    zero_u32(rdram, {0x1048});

    // Kind 1 only opens the loader, with the frame budget as its limit, and preloads nothing here.
    // Any other kind preloads first, and kind 2 then opens the loader with the largest possible
    // limit. Preloading must come before opening: load_file_step loads a whole file per call only
    // while the loader is closed, and advances by stages once it is open.
    const uint8_t load_kind = load_u8(rdram, state + ms::load_kind);
    if (load_kind == 1) {
        call_guest(rdram, ctx, s11::begin_background_loading, velquora::section11::background_loader::frame_budget);
    } else {
        call_guest(rdram, ctx, s11::preload_scene_common_files);
        if (load_kind == 2) call_guest(rdram, ctx, s11::begin_background_loading, 0xFFFFFFFFu);
    }
    // Switching the handler last means this state's work is done once, and the task continues with
    // the scene tasks setup.
    call_guest(rdram, ctx, s6::set_task_handler, task, s11::scene_tasks_setup_handler_address);
}

// preload_scene_common_files(): the scene kind's common files, loaded at once
ZEPHR_FUNC void func_80124ED0_5045E0(uint8_t* rdram, zephr_context* ctx) {
    const uint16_t kind = load_u16(rdram, state + ms::scene_kind);
    GuestFrame frame(ctx, 0x18);
    // The results of load_file_step are not examined; a file that is already resident is simply
    // passed over by it.
    auto load = [&](std::initializer_list<uint32_t> files) {
        for (uint32_t f : files) call_guest(rdram, ctx, s11::load_file_step, f);
    };
    auto bank = [&](uint32_t b) { call_guest(rdram, ctx, s11::preload_bank_files, b); };
    // The kinds up to line's end and the other early returns below take a short list only and
    // never reach the bank choice.
    if (kind == 1 || kind == 2 || kind == 3 || kind == 7 || kind == 8 || (kind >= 100 && kind <= 127))
        return load({143, 126, 118, 115});
    if (kind == 9) return load({24, 115});
    if (kind == 16) return load({143, 248, 260, 244, 126});
    if (kind == 17) return load({305, 270});
    if (kind == 200) return load({115});
    // Kinds not handled above, such as 10 and 11, load this longer list and then go on to their
    // banks.
    load({191, 118, 494, 495, 305, 195, 196, 270, 115, 224, 192, 124, 116, 204, 294, 430});
    if (kind == 10) {
        // A zero bank is replaced and written back to the record, so later readers see 41 here, or
        // 284 for the second bank, rather than zero.
        if (load_u16(rdram, character_bank_a) == 0) store_u16(rdram, character_bank_a, 41);
        bank(load_u16(rdram, character_bank_a));
        if (load_u16(rdram, character_bank_b) == 0) store_u16(rdram, character_bank_b, 284);
        bank(load_u16(rdram, character_bank_b));
        return;
    }
    // The byte matters only for selectors 0 and 1: selector 1 takes bank 283 when it is set and 44
    // when it is clear, while 2 and 3 have fixed banks and higher values load none.
    const bool daylight = load_u8(rdram, state + 0xF4) != 0;
    switch (load_u8(rdram, state + 0xF7)) {
        case 0: bank(daylight ? 284 : 41); break;
        case 1: bank(daylight ? 283 : 44); break;
        case 2: bank(45); break;
        case 3: bank(80); break;
        default: break;
    }
}
