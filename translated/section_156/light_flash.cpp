// The light-flash task of a combatant: a lighting record of the side's own
// over a copy of the scene's light set, whose ambient colour pulses from grey
// toward red, orange or yellow while a flash counter runs in fight phase 5.
#include "fight_sides.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;
namespace s14 = velquora::section_14;

constexpr uint8_t flash_bit_a = 0x40, flash_bit_b = 0x20;  // bits 6 and 5 of status byte +0x33
constexpr uint8_t flash_phase = 5;
// Size in bytes of the light set copied when the task begins; the update handler then rewrites
// only bytes 0-2 and 4-6 of that copy, so the rest keeps the scene's values.
constexpr uint32_t light_set_size = 40;

struct Side {
    uint32_t buffer, lighting, record;
};
// The combatant is found through the task's parent link, and each handler resolves it again
// instead of keeping it in the task. Each side has its own copy and lighting record, so both can
// flash at once without writing over each other.
Side side_of(const uint8_t* rdram, uint32_t task) {
    const uint32_t parent = load_u32(rdram, task + task_parent);
    const bool first = is_first_side(rdram, parent);
    return {module_data(first ? g::light_flash_copy_a : g::light_flash_copy_b),
            module_data(first ? g::light_flash_record_a : g::light_flash_record_b), record_of(rdram, parent)};
}

// Counts a flash counter down while its bit is set; the bit clears as it reaches 0.
void run_counter(uint8_t* rdram, uint32_t record, uint32_t counter, uint8_t bit) {
    // A counter already at 0 returns before the subtraction, which would otherwise wrap to 65535.
    // A counter whose bit is clear is left frozen.
    const uint16_t c = load_u16(rdram, record + counter);
    const uint8_t flags = load_u8(rdram, record + rec::status_byte_3);
    if (c == 0 || (flags & bit) == 0) return;
    store_u16(rdram, record + counter, static_cast<uint16_t>(c - 1));
    // c is the value before the decrement, so 1 means the counter has just reached 0. Only this
    // counter's bit is dropped; the rest of the byte is written back as read.
    if (c == 1) store_u8(rdram, record + rec::status_byte_3, static_cast<uint8_t>(flags & ~bit));
}

}  // namespace

// light_flash_task_begin(task, object array)
ZEPHR_FUNC void func_8035A070_7FDC90(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Side side = side_of(rdram, task);
    // The copy is filled before the kind record is pointed at the side's lighting, so the first
    // lit frame doesn't show old contents.
    copy_guest_bytes(rdram, side.buffer, g::game_state + scene_light_set, light_set_size);
    const uint32_t kind = first_kind_record(rdram, load_u32(rdram, task + task_parent));
    if (!missing(kind)) store_u32(rdram, kind + kind_lighting, side.lighting);
    GuestFrame frame(ctx, 0x18);
    install(rdram, ctx, task, s156::light_flash_task_update_address);
}

// light_flash_task_update(task, object array)
ZEPHR_FUNC void func_8035A120_7FDD40(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Outside phase 5 the counters stand still and the last colour stays; even the end handler is
    // not installed until the phase is 5 again.
    if (load_u8(rdram, g::game_state + fight_phase) != flash_phase) return;
    const Side side = side_of(rdram, task);
    run_counter(rdram, side.record, rec::flash_counter_a, flash_bit_a);
    run_counter(rdram, side.record, rec::flash_counter_b, flash_bit_b);
    // Read after both counters have run, so a bit that cleared in this tick counts. With counter a
    // at 1 and bit b clear, the end handler is installed now and no further colour is written.
    const uint8_t flags = load_u8(rdram, side.record + rec::status_byte_3);
    GuestFrame frame(ctx, 0x18);
    if ((flags & (flash_bit_a | flash_bit_b)) == 0) return install(rdram, ctx, task, s156::light_flash_task_end_address);
    uint8_t green = 0;
    // Bit a alone gives orange (255, 96, 0), both bits give yellow (255, 255, 0), and bit b alone
    // gives red (255, 0, 0).
    if ((flags & flash_bit_a) != 0) green = (flags & flash_bit_b) != 0 ? 255 : 96;
    const uint16_t a = load_u16(rdram, side.record + rec::flash_counter_a);
    // Counter a sets the pulse while it is nonzero; counter b takes over afterwards.
    const uint32_t c = a != 0 ? a : load_u16(rdram, side.record + rec::flash_counter_b);
    const uint32_t m = c % 21;
    // A triangle wave over 21 ticks: m = 0 gives 10, m = 10 gives 0 and m = 20 gives 10 again. For
    // c = 25, m is 4, w is 6 and t is 0.6, which takes red from 128 to about 204 and blue to about
    // 51.
    const uint32_t w = m < 10 ? 10 - m : m - 10;
    const float t = static_cast<float>(w) / 10.0f;
    const auto lerp = [&](uint32_t to) {
        return static_cast<uint8_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s14::lerp_u8_address), 128u, to, t));
    };
    const uint8_t rgb[3] = {lerp(255), lerp(green), lerp(0)};
    for (uint32_t i = 0; i < 3; ++i) {
        store_u8(rdram, side.buffer + i, rgb[i]);
        // An N64 ambient light holds its colour twice, four bytes apart, so both copies must
        // change together; bytes 3 and 7 are skipped.
        store_u8(rdram, side.buffer + 4 + i, rgb[i]);
    }
}

// light_flash_task_end(task, object array)
ZEPHR_FUNC void func_8035A310_7FDF30(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Side side = side_of(rdram, task);
    const uint32_t kind = first_kind_record(rdram, load_u32(rdram, task + task_parent));
    if (!missing(kind)) store_u32(rdram, kind + kind_lighting, 0);
    // The update handler gets here once both bits are clear, but a counter may still hold a value
    // if its bit was cleared elsewhere, so both are zeroed.
    store_u16(rdram, side.record + rec::flash_counter_a, 0);
    store_u16(rdram, side.record + rec::flash_counter_b, 0);
    store_u8(rdram, side.record + rec::status_byte_3,
             static_cast<uint8_t>(load_u8(rdram, side.record + rec::status_byte_3) & ~(flash_bit_a | flash_bit_b)));
    GuestFrame frame(ctx, 0x18);
    // Destroyed last, because the parent link read above lives in the task.
    call_guest(rdram, ctx, s6::destroy_task, task);
}
