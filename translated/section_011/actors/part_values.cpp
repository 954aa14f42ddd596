// A model's parts from outside: the same three part values (an animation
// state) for the parts a mask selects, and the world position of a point of
// the model — its root, a part's origin, or a point of the model's bank data
// carried by one of its parts.
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace ar = velquora::section11::actor_record;
namespace bank = velquora::section11::bank_record;
namespace object = velquora::kernel::game_object;

constexpr uint32_t part_values = 0x5C;     // kind record: three words
constexpr uint32_t values_changed = 0x76;  // actor record byte
constexpr uint32_t matrix = 0x1C;          // object: the current fixed-point matrix, 0 before drawing
constexpr uint32_t first_bank_point = 25;

void put_values(uint8_t* rdram, uint32_t at, const uint32_t values[3]) {
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, at + 4 * i, values[i]);
}

// set_objects_vec5c_by_mask with the values by value and a fixed mask.
void by_fixed_mask(uint8_t* rdram, zephr_context* ctx, uint32_t mask) {
    // The values arrive as a record by value: their home slots first.
    const uint32_t home = static_cast<uint32_t>(ctx->r29);
    for (int i = 1; i < 4; ++i) store_u32(rdram, home + 4 * i, arg_u32(ctx, i));
    const uint32_t parts = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    frame.set_stack_argument(rdram, 0x10, mask);
    call_guest(rdram, ctx, s11::set_objects_vec5c_by_mask, parts, load_u32(rdram, home + 4), load_u32(rdram, home + 8),
               load_u32(rdram, home + 12));
}

// The matrix at `m` as floats (row-major 4x4) through the drawing library's conversion.
void float_matrix(uint8_t* rdram, zephr_context* ctx, uint32_t out, uint32_t m) {
    call_guest(rdram, ctx, s6::mtx_fixed_to_float, m, out);
}

}  // namespace

// set_objects_vec5c_by_mask(parts, three values, mask): bit 0 the root (with the
// record's copy) and part 1, bit k part k + 1, up to the part count.
ZEPHR_FUNC void func_8013A1B4_5198C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parts = arg_u32(ctx, 0);
    const uint32_t values[3] = {arg_u32(ctx, 1), arg_u32(ctx, 2), arg_u32(ctx, 3)};
    uint32_t mask = arg_word(rdram, ctx, 4);
    const uint32_t root = load_u32(rdram, parts);
    const uint32_t record = load_u32(rdram, load_u32(rdram, root + object::task) + 0x5C);
    const uint32_t count = load_u8(rdram, record + ar::part_count + 1);
    if ((mask & 1) != 0) {
        store_u8(rdram, record + values_changed, 1);
        put_values(rdram, record + ar::root_values, values);
        put_values(rdram, load_u32(rdram, root + object::large_record) + part_values, values);
    }
    if (mask == 0 || count < 2) return;
    uint32_t i = 1;
    do {
        const bool selected = (mask & 1) != 0;
        mask >>= 1;
        if (selected) put_values(rdram, load_u32(rdram, load_u32(rdram, parts + 4 * i) + object::large_record) + part_values, values);
        i = (i + 1) & 0xFF;
    } while (mask != 0 && i < count);
}

// set_objects_vec5c_all(parts, three values): parts 0 to 18.
ZEPHR_FUNC void func_8013A28C_51999C(uint8_t* rdram, zephr_context* ctx) { by_fixed_mask(rdram, ctx, 0x3FFFF); }

// set_objects_vec5c_mask(parts, three values): parts 0 to 24.
ZEPHR_FUNC void func_8013A2E0_5199F0(uint8_t* rdram, zephr_context* ctx) { by_fixed_mask(rdram, ctx, 0xFFFFFF); }

// get_part_world_position(out, parts, record, point) -> out: the root (0), a
// part's origin (1..24) or a bank point (25 and up); the default position
// while the needed matrix is missing.
ZEPHR_FUNC void func_8013A334_519A44(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t out = arg_u32(ctx, 0), parts = arg_u32(ctx, 1), record = arg_u32(ctx, 2);
    const uint32_t point = arg_u32(ctx, 3) & 0xFFFF;
    GuestFrame frame(ctx, 0x88);
    const uint32_t m = static_cast<uint32_t>(frame.at(0x20));  // 16 floats
    float p[3];
    for (uint32_t i = 0; i < 3; ++i) p[i] = load_f32(rdram, velquora::globals::part_default_position + 4 * i);
    const uint32_t root = load_u32(rdram, parts);
    if (load_u32(rdram, root + matrix) != 0) {
        if (point == 0) {
            const uint32_t kind = load_u32(rdram, root + object::large_record);
            for (uint32_t i = 0; i < 3; ++i) p[i] = load_f32(rdram, kind + 0x04 + 4 * i);
        } else if (point < first_bank_point) {
            const uint32_t part_matrix = load_u32(rdram, load_u32(rdram, parts + 4 * point) + matrix);
            if (part_matrix != 0) {
                float_matrix(rdram, ctx, m, part_matrix);
                for (uint32_t i = 0; i < 3; ++i) p[i] = load_f32(rdram, m + 4 * (12 + i));
            }
        } else {
            const uint32_t bank_record = load_u32(rdram, velquora::globals::bank_table + 4 * (load_u16(rdram, record + ar::type_id) & 0xFFF));
            const uint32_t entry = load_u32(rdram, load_u32(rdram, bank_record + bank::entries) + 4 * load_u32(rdram, record + ar::point_entry));
            const uint16_t resource = load_u16(rdram, load_u32(rdram, bank_record + bank::resource_ids));
            const uint32_t local = static_cast<uint32_t>(
                call_guest(rdram, ctx, s6::resource_address_at, uint32_t{resource}, entry + 12 * (point - 1)));
            const float lx = load_f32(rdram, local), ly = load_f32(rdram, local + 4), lz = load_f32(rdram, local + 8);
            const uint16_t carrier = load_u16(rdram, velquora::globals::part_parent_table + 2 * point);
            const uint32_t carrier_matrix = load_u32(rdram, load_u32(rdram, parts + 4 * carrier) + matrix);
            if (carrier_matrix != 0) {
                float_matrix(rdram, ctx, m, carrier_matrix);
                const auto at = [&](uint32_t row, uint32_t column) { return load_f32(rdram, m + 4 * (4 * row + column)); };
                for (uint32_t c = 0; c < 3; ++c) p[c] = ((lx * at(0, c) + ly * at(1, c)) + lz * at(2, c)) + at(3, c);
            }
        }
    }
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, out + 4 * i, p[i]);
    return_u32(ctx, out);
}
