// An actor's model built from its record: one set-up record and one object
// descriptor per part in fixed work buffers, linked into a part tree by the
// game's parent table, the objects created, the parts finished (colours,
// per-part floats, the root's scale) and the model's dimensions and size
// bytes derived from its points. Beside it the part flag bytes that pick one
// of two set-up words per part.
#include <cmath>

#include "velquora/guest.h"
#include "velquora/section_011/actor_model_records.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace ar = velquora::section11::actor_record;
namespace bank = velquora::section11::bank_record;
namespace globals = velquora::globals;

namespace setup = velquora::section11::part_setup;
namespace part_descriptor = velquora::section11::part_descriptor;
namespace part_tree = velquora::section11::part_tree;

// The address depends only on the index, so successive builds share the same records and each
// overwrites what the last one left.
uint32_t setup_record(uint32_t i) { return setup::record_address(i); }
uint32_t descriptor(uint32_t i) { return part_descriptor::record_address(i); }

// What a build needs from a resource bank: the address of its entry words and the first two
// resource ids.
struct Bank {
    uint32_t entries;
    uint16_t first, second;
};
Bank bank_of(const uint8_t* rdram, uint32_t number) {
    const uint32_t record = load_u32(rdram, globals::bank_table + 4 * number);
    const uint32_t ids = load_u32(rdram, record + bank::resource_ids);
    return {load_u32(rdram, record + bank::entries), load_u16(rdram, ids), load_u16(rdram, ids + 2)};
}
// The word returned is used as an offset into a resource, as resource_at takes it, and not as a
// ready address.
uint32_t entry_of(const uint8_t* rdram, const Bank& b, uint32_t index) { return load_u32(rdram, b.entries + 4 * index); }

uint32_t resource_at(uint8_t* rdram, zephr_context* ctx, uint16_t id, uint32_t offset) {
    return static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at, uint32_t{id}, offset));
}
// Length of the three floats at p; (3, 4, 0) gives 5. The order of the additions affects the last
// bits of a float result.
float length_of(uint8_t* rdram, zephr_context* ctx, uint32_t p) {
    const float x = load_f32(rdram, p), y = load_f32(rdram, p + 4), z = load_f32(rdram, p + 8);
    GuestFrame frame(ctx, 0x18);
    return call_guest_f32(rdram, ctx, s6::sqrtf, (y * y + x * x) + z * z);
}
// Adds the rounding term, cuts toward zero and keeps the low 8 bits. With a term of 0.5, a value
// of 12.6 would give 13.
uint8_t size_byte(float value, double rounding) {
    return static_cast<uint8_t>(zephr::trunc_to_s32(static_cast<double>(value) + rounding));
}

}  // namespace

// build_part_tree_header(header, descriptor 0, count): {parent, descriptor i} per part, the count over entry 0's parent.
ZEPHR_FUNC void func_801393D0_518AE0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t header = arg_u32(ctx, 0), first = arg_u32(ctx, 1), count = arg_u32(ctx, 2) & 0xFFFF;
    for (uint32_t i = 0; i < count; ++i) {
        store_u16(rdram, header + part_tree::entry_size * i + part_tree::parent, load_u16(rdram, globals::part_parent_table + 2 * i));
        // Descriptors lie back to back from the first one, so entry i points at first + size * i.
        store_u32(rdram, header + part_tree::entry_size * i + part_tree::descriptor, first + part_descriptor::size * i);
    }
    // Must follow the loop, which writes entry 0's parent to this same halfword. With a count of 0
    // this is the only store.
    store_u16(rdram, header, static_cast<uint16_t>(count));
}

// clear_part_flags()
ZEPHR_FUNC void func_801394CC_518BDC(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    // The flags are read while build_actor_model fills the set-up records, so changing them does
    // nothing to a model already built.
    call_guest(rdram, ctx, s6::bzero, globals::part_flag_bytes, velquora::section11::part_flags::count);
}

// set_all_part_flags()
ZEPHR_FUNC void func_801394F4_518C04(uint8_t* rdram, zephr_context*) {
    for (uint32_t i = 0; i < velquora::section11::part_flags::count; ++i) store_u8(rdram, globals::part_flag_bytes + i, 1);
}

// set_part_flag(part)
ZEPHR_FUNC void func_80139528_518C38(uint8_t* rdram, zephr_context* ctx) {
    // Only the low 8 bits of the argument are used, and the part number has to be below the flag
    // count.
    store_u8(rdram, globals::part_flag_bytes + (arg_u32(ctx, 0) & 0xFF), 1);
}

// clear_part_flag(part)
ZEPHR_FUNC void func_80139544_518C54(uint8_t* rdram, zephr_context* ctx) {
    store_u8(rdram, globals::part_flag_bytes + (arg_u32(ctx, 0) & 0xFF), 0);
}

// set_part_setup_values(count, values of parts 0..18, values of parts 19 and up or 0): rates 1.0 first.
ZEPHR_FUNC void func_8013955C_518C6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t count = arg_u32(ctx, 0) & 0xFFFF, low = arg_u32(ctx, 1), high = arg_u32(ctx, 2);
    // Writes into the caller's own values before they are copied. For build_actor_model these are
    // the record's root values, so a rate tuned there goes back to 1.0 on a rebuild.
    store_f32(rdram, low + 8, 1.0f);
    if (!missing(high)) store_f32(rdram, high + 8, 1.0f);
    for (uint32_t i = 0; i < count; ++i) {
        // With a count of 25 and a high block, parts 0 to 18 take the low values and 19 to 24 the
        // high ones. Without a high block the low values serve all parts.
        const uint32_t from = i < 19 || missing(high) ? low : high;
        for (uint32_t w = 0; w < 3; ++w) store_u32(rdram, setup_record(i) + setup::values + 4 * w, load_u32(rdram, from + 4 * w));
    }
}

// compute_model_dimensions(record, points): the model's extents from its points, / 100.
ZEPHR_FUNC void func_801395E4_518CF4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t record = arg_u32(ctx, 0), points = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x30);
    // Points are numbered from 1, 12 bytes each: point 1 is at the start and point 28 at +324.
    // Point k is also the offset that build_actor_model gives to part k.
    const auto p = [&](uint32_t k) { return points + 12 * (k - 1); };
    const auto x = [&](uint32_t k) { return load_f32(rdram, p(k)); };
    const auto y = [&](uint32_t k) { return load_f32(rdram, p(k) + 4); };
    const auto len = [&](uint32_t k) { return length_of(rdram, ctx, p(k)); };
    store_f32(rdram, record + 0x54, (x(6) + (x(3) - x(2))) / 100.0f);
    // Sums the lengths of linked offsets, so the result doesn't depend on how the limb is posed:
    // 40 + 45 + 15 gives 1.0.
    store_f32(rdram, record + 0x58, ((len(11) + len(12)) + len(29)) / 100.0f);
    store_f32(rdram, record + 0x5C, ((len(8) + len(9)) + len(28)) / 100.0f);
    store_f32(rdram, record + 0x60, y(1) / 100.0f);
    // Reads back 0x54 and 0x60, so both must be stored first.
    store_f32(rdram, record + 0x50, load_f32(rdram, record + 0x60) + ((-y(32)) / 100.0f + load_f32(rdram, record + 0x54)));
    store_f32(rdram, record + 0x64, ((len(22) + len(23)) + len(24)) / 100.0f);
    store_f32(rdram, record + 0x68, len(10) / 100.0f);
    store_f32(rdram, record + 0x6C, std::fabs(y(26)) / 100.0f);
    store_f32(rdram, record + 0x70, std::fabs(y(27)) / 100.0f);
}

// build_actor_model(task, record, values of parts 19 and up or 0, descriptor halfword) -> 0 built, 1 failed.
// A part count above the 32 work records builds nothing and answers 1.
ZEPHR_FUNC void func_80139894_518FA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1), high_values = arg_u32(ctx, 2);
    const uint16_t halfword = static_cast<uint16_t>(arg_u32(ctx, 3));
    GuestFrame frame(ctx, 0x60);
    const uint32_t n = load_u16(rdram, record + ar::part_count);
    // Checked before anything is written, so a refused build leaves the record and the work
    // buffers untouched. A count of 32 still passes.
    if (n > part_tree::room) return return_s32(ctx, 1);
    const uint32_t bank_id = load_u16(rdram, record + ar::type_id) & 0xFFF;
    const Bank b = bank_of(rdram, bank_id);
    // An offset within the bank's first resource, turned into an address by resource_at where it
    // is used.
    const uint32_t points_entry = entry_of(rdram, b, load_u32(rdram, record + ar::point_entry));

    call_guest(rdram, ctx, s6::bzero, record + 0x28, 12u);
    store_u32(rdram, record + 0x00, task);
    const uint16_t mode_code = load_u16(rdram, gs::address + gs::scene_kind);
    uint16_t mode_word = 0;
    // The order matters: scene kind 2 is decided first, and the state byte is asked for only when
    // no listed scene kind matches. Otherwise the word stays 0.
    if (mode_code == 2) mode_word = 0x3000;
    else if (mode_code == 5 || mode_code == 10 || mode_code == 11 || mode_code == 15) mode_word = 0x1000;
    else if (call_guest(rdram, ctx, s11::get_game_state_byte_3a0) == 1) mode_word = 0x1000;
    store_u16(rdram, record + ar::model_mode, mode_word);

    const uint8_t side = load_u8(rdram, record + ar::side_kind);
    const uint32_t first_object = load_u32(rdram, task + 0x24);
    // Kinds 0 and 2 register as the player side, whose object player_yaw later reads; 1 and 3 fill
    // the opposite slots. Other values register nowhere.
    if (side == 0 || side == 2) {
        store_u32(rdram, gs::address + gs::character_task, task);
        store_u32(rdram, gs::address + gs::player_object, first_object);
        store_u32(rdram, gs::address + gs::side_a_actor, record);
    } else if (side == 1 || side == 3) {
        store_u32(rdram, gs::address + 0xEC, task);
        store_u32(rdram, gs::address + 0xF0, first_object);
        store_u32(rdram, gs::address + gs::side_b_actor, record);
    }
    const bool player_model = bank_id >= 41 && bank_id <= 44;
    // Left zeroed for other models, and read only under the same player_model condition.
    const Bank bank_40 = player_model ? bank_of(rdram, 40) : Bank{};

    // Has to run before the part loop, which reads each part's three value words back from its
    // set-up record to sample the pose.
    call_guest(rdram, ctx, s11::set_part_setup_values, n, record + ar::root_values, high_values);
    call_guest(rdram, ctx, s11::build_part_tree_header, globals::part_tree_header, globals::part_object_descriptors, n);

    const uint32_t part_table = load_u32(rdram, record + ar::part_table);
    // Scratch space in the guest frame: the halfwords take bytes 0 to 5 and the floats start at
    // byte 8.
    const uint32_t pose = static_cast<uint32_t>(frame.at(0x40));  // three s16 and three floats
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t s = setup_record(i);
        if (i == 0) {
            store_u32(rdram, task + 0x5C, record);
            for (uint32_t a = 0; a < 3; ++a) store_u16(rdram, s + setup::rotation + 2 * a, 0);
            // Tracks are numbered from part 1, so the root has none; 255 is also what i - 1 gives
            // as a byte for part 0.
            store_u8(rdram, s + setup::track, 255);
            for (uint32_t a = 0; a < 3; ++a) {
                store_f32(rdram, s + setup::offset + 4 * a, 1.0f);
                store_f32(rdram, s + setup::scale + 4 * a, 1.0f);
            }
            store_u32(rdram, s + setup::word, setup::root_word);
            store_u16(rdram, s + setup::resource, 0);
            store_u32(rdram, s + setup::display_list, globals::empty_display_list);
        } else {
            store_u8(rdram, s + setup::track, static_cast<uint8_t>(i - 1));
            // The table counts from 1, so an entry of 0 is stored as 255.
            store_u8(rdram, s + setup::track_byte, static_cast<uint8_t>(load_u8(rdram, globals::part_track_bytes + i) - 1));
            // The fifth argument goes on the guest stack and tells the sampler where to put the
            // rotation and scale read just below.
            frame.set_stack_argument(rdram, 0x10, pose);
            call_guest(rdram, ctx, s6::sample_part_pose, load_u32(rdram, s + setup::values), load_u32(rdram, s + setup::values + 4),
                       load_u32(rdram, s + setup::values + 8), i - 1);
            for (uint32_t a = 0; a < 3; ++a) {
                store_u16(rdram, s + setup::rotation + 2 * a, load_u16(rdram, pose + 2 * a));
                store_f32(rdram, s + setup::scale + 4 * a, load_f32(rdram, pose + 8 + 4 * a));
            }
            const int32_t w = load_s32(rdram, part_table + 4 * i);
            // A negative word means the part has no geometry of its own. It still gets a pose and
            // an offset, so parts hanging from it are placed correctly.
            if (w < 0) {
                store_u32(rdram, s + setup::display_list, globals::empty_display_list);
                store_u16(rdram, s + setup::resource, 0);
                store_u16(rdram, s + setup::second_resource, 0);
                store_u32(rdram, s + setup::word, setup::empty_word);
            } else {
                // In banks 41 to 44, part 6 takes its display list from bank 40 under the same
                // index w, while its resource id is the second one of the model's own bank.
                const bool from_bank_40 = i == 6 && player_model;
                store_u16(rdram, s + setup::resource, from_bank_40 ? b.second : b.first);
                store_u32(rdram, s + setup::display_list,
                          entry_of(rdram, from_bank_40 ? bank_40 : b, static_cast<uint32_t>(w)));
                store_u16(rdram, s + setup::second_resource, b.second);
                store_u32(rdram, s + setup::word,
                          load_u8(rdram, globals::part_flag_bytes + i) != 0 ? setup::flagged_word : setup::plain_word);
            }
            // The root has no point, so part 1 uses the first one at +0, part 2 the one at +12,
            // and so on.
            const uint32_t offset = resource_at(rdram, ctx, b.first, points_entry + 12 * (i - 1));
            for (uint32_t a = 0; a < 3; ++a) store_u32(rdram, s + setup::offset + 4 * a, load_u32(rdram, offset + 4 * a));
        }
        const uint32_t d = descriptor(i);
        store_u32(rdram, d + part_descriptor::id, 0);
        store_u32(rdram, d + part_descriptor::sort_key, part_descriptor::sort_key_value);
        store_u16(rdram, d + part_descriptor::halfword, halfword);
        store_u16(rdram, d + part_descriptor::kind, part_descriptor::part_kind);
        // Ties the descriptor to its set-up record. The tree header already points at the
        // descriptors, so they must be filled before the hierarchy is created.
        store_u32(rdram, d + part_descriptor::setup, s);
    }
    // The unscaled y of part 1's offset; compute_model_dimensions stores the same point's y
    // divided by 100 at 0x60.
    store_f32(rdram, record + 0x34, load_f32(rdram, setup_record(1) + setup::offset + 4));

    // A nonzero answer ends the build here, before any step that reads the created objects.
    if (call_guest(rdram, ctx, s6::create_object_hierarchy, task, globals::part_tree_header) != 0) return return_s32(ctx, 1);
    // Fills the global array that kind_of reads. Collecting another task's objects before the end
    // of this function would send the later writes to the wrong model.
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const auto kind_of = [&](uint32_t i) { return load_u32(rdram, load_u32(rdram, globals::task_object_array + 4 * i) + 0x2C); };
    if (n > 1) store_u32(rdram, kind_of(1) + 0x30, load_u32(rdram, kind_of(1) + 0x30) | 0x40000000);

    const uint32_t float_entry = load_u32(rdram, record + ar::float_entry);
    // 0xFFFF stands for no float table, and each part then gets 0.0.
    const uint32_t floats = float_entry == 0xFFFF ? 0 : resource_at(rdram, ctx, b.first, entry_of(rdram, b, float_entry));
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t kind = kind_of(i);
        // Indexed by i with the root included, unlike the points, which start at part 1.
        store_f32(rdram, kind + 0x70, floats != 0 ? load_f32(rdram, floats + 4 * i) : 0.0f);
        if (load_s32(rdram, part_table + 4 * i) >= 0) {
            // The fourth of these bytes, at 0x4B, is the alpha that update_actor_fade moves, so
            // parts with geometry start fully opaque.
            for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, kind + 0x48 + c, 255);
            for (uint32_t c = 0; c < 4; ++c) store_u8(rdram, kind + 0x4C + c, load_u8(rdram, gs::address + gs::scene_colour + c));
        }
    }
    const uint32_t root = kind_of(0);
    // One global value for all three axes replaces the 1.0 scale set up for the root earlier.
    for (uint32_t a = 0; a < 3; ++a) store_f32(rdram, root + 0x18 + 4 * a, load_f32(rdram, globals::model_root_scale));

    // The size bytes below are made from fields 0x50, 0x68 and 0x6C, which this call stores.
    call_guest(rdram, ctx, s11::compute_model_dimensions, record, resource_at(rdram, ctx, b.first, points_entry));
    const double rounding = load_f64(rdram, globals::model_size_rounding);
    const float d68 = load_f32(rdram, record + 0x68), d6c = load_f32(rdram, record + 0x6C);
    // These three stores come after the colour loop because they reuse the root's bytes from 0x4C
    // on, where the loop may have put the scene colour.
    store_u8(rdram, root + 0x4C, size_byte(d68, rounding));
    store_u8(rdram, root + 0x4D, size_byte(load_f32(rdram, record + 0x50), rounding));
    // Takes the larger of the two: with 30 and 41 the byte comes from 41.
    store_u8(rdram, root + 0x4E, size_byte(d6c > d68 ? d6c : d68, rounding));
    return_s32(ctx, 0);
}

// build_actor_model_default(task, record, values): the descriptor halfword 0x1000.
ZEPHR_FUNC void func_8013A194_5198A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), record = arg_u32(ctx, 1), values = arg_u32(ctx, 2);
    GuestFrame frame(ctx, 0x18);
    // The callee's 0 or 1 isn't examined here.
    call_guest(rdram, ctx, s11::build_actor_model, task, record, values, 0x1000u);
}
