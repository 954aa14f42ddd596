// The objects of a coloured effect task (up to 32 bank objects with their
// display list and colours, from per-object set-up blocks and descriptors in
// the module's BSS) and the placement glow: one bank-881 object whose colours
// pulse between the task's colour pairs and tint the player and the scene
// light, and which after 81 updates lets the placement-use sequence go on.
#include "effect_system.h"
#include "velquora/section_014.h"

using namespace velquora::section153;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t max_objects = 32;
constexpr uint32_t block_size = 64, descriptor_size = 16;
constexpr uint32_t first_list_flags = 0x30F, second_list_flags = 0x6030F;
constexpr uint16_t descriptor_value = 4096;
constexpr uint32_t glow_bank = 881, glow_entry = 1, glow_animation_entry = 0;
constexpr uint32_t glow_updates = 80;  // the update that reads 80 is the last
constexpr double glow_height_factor = 2.5;
constexpr float glow_light_fraction = 0.8f;
constexpr uint32_t one_as_bits = 0x3F800000;

// The coloured effect task's fields.
constexpr uint32_t task_parent = 0x0C, done_count = 0x2C, position = 0x6C, colour_a = 0x78, colour_b = 0x7C,
                   colour_c = 0x80, colour_d = 0x84, parameter = 0x88, period = 0x90, period_counter = 0x92, count = 0x94;
constexpr uint16_t parent_stop_bit = 0x8000;

uint32_t spawn_set(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint16_t bank, uint32_t entry_word, uint32_t counter) {
    const uint32_t bank_record = load_u32(rdram, g::bank_table + 4u * bank);
    const uint32_t ids = missing(bank_record) ? 0 : load_u32(rdram, bank_record);
    const uint16_t id1 = missing(ids) ? 0 : load_u16(rdram, ids), id2 = missing(ids) ? 0 : load_u16(rdram, ids + 2);
    const bool first = load_u32(rdram, task + parameter) == module_address(g::effect_first_list_parameter);
    const uint32_t list = module_address(first ? g::effect_display_list_first : g::effect_display_list_second) | draw_block_bit;
    const uint32_t flags = first ? first_list_flags : second_list_flags;
    if (load_u8(rdram, task + count) > max_objects) store_u8(rdram, task + count, max_objects);
    uint8_t failures = 0;
    GuestFrame frame(ctx, 0x18);
    // The count is read again after every spawn, as the game does; the BSS holds 32 blocks at most.
    for (uint32_t i = 0; i < load_u8(rdram, task + count) && i < max_objects; ++i) {
        const uint32_t block = module_address(g::effect_object_blocks) + block_size * i;
        const uint32_t descriptor = module_address(g::effect_object_descriptors) + descriptor_size * i;
        for (uint32_t a = 0; a < 3; ++a) store_u32(rdram, block + 4 * a, load_u32(rdram, task + position + 4 * a));
        for (uint32_t at : {0x0Cu, 0x0Eu, 0x10u}) store_u16(rdram, block + at, 0);
        store_u32(rdram, block + 0x14, flags);
        store_u16(rdram, block + 0x18, id1);
        store_u32(rdram, block + 0x1C, entry_word);
        store_u16(rdram, block + 0x20, id2);
        const float scale = module_f32(rdram, g::effect_object_scale);
        for (uint32_t a = 0; a < 3; ++a) store_f32(rdram, block + 0x30 + 4 * a, scale);
        copy_guest_bytes(rdram, descriptor, module_address(g::effect_object_template), 12);
        store_u16(rdram, descriptor + 8, descriptor_value);
        store_u32(rdram, descriptor + 0xC, block);
        failures = static_cast<uint8_t>(failures + call_guest(rdram, ctx, s11::spawn_object_counted, task, descriptor, counter));
    }
    // Only the objects the task has: entries past them in the array belong to other tasks.
    const uint32_t listed = collect_task_objects(rdram, ctx, task);
    const uint32_t n = std::min<uint32_t>(load_u8(rdram, task + count), listed);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t k = load_u32(rdram, load_u32(rdram, g::task_object_array + 4 * i) + object_rec::small_record);
        if (missing(k)) continue;
        store_u32(rdram, k + record::draw_block, list);
        copy_guest_bytes(rdram, k + record::colour1, task + colour_a, 4);
        copy_guest_bytes(rdram, k + record::colour2, task + colour_c, 4);
    }
    return failures;
}

void swap_bytes(uint8_t* rdram, uint32_t a, uint32_t b) {
    for (uint32_t i = 0; i < 4; ++i) {
        const uint8_t t = load_u8(rdram, a + i);
        store_u8(rdram, a + i, load_u8(rdram, b + i));
        store_u8(rdram, b + i, t);
    }
}

}  // namespace

// spawn_effect_object_set(task, bank, entry word, counter) -> failed spawns (mod 256)
ZEPHR_FUNC void func_80377D68_7EA2C8(uint8_t* rdram, zephr_context* ctx) {
    return_u32(ctx, spawn_set(rdram, ctx, arg_u32(ctx, 0), static_cast<uint16_t>(arg_u32(ctx, 1)), arg_u32(ctx, 2), arg_u32(ctx, 3)));
}

// spawn_effect_objects_from_bank(task, bank, entry index, counter) -> failed spawns
ZEPHR_FUNC void func_80377FC4_7EA524(uint8_t* rdram, zephr_context* ctx) {
    const auto bank = static_cast<uint16_t>(arg_u32(ctx, 1));
    const auto entry = static_cast<uint16_t>(arg_u32(ctx, 2));
    const uint32_t bank_record = load_u32(rdram, g::bank_table + 4u * bank);
    const uint32_t entries = missing(bank_record) ? 0 : load_u32(rdram, bank_record + 4);
    const uint32_t entry_word = missing(entries) ? 0 : load_u32(rdram, entries + 4u * entry);
    return_u32(ctx, spawn_set(rdram, ctx, arg_u32(ctx, 0), bank, entry_word, arg_u32(ctx, 3)));
}

// placement_glow_start(task, objects)
ZEPHR_FUNC void func_80378064_7EA5C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x28);
    const auto counter = static_cast<uint32_t>(frame.at(0x20));
    store_u8(rdram, counter, 0);
    store_u8(rdram, task + count, 1);
    if (call_guest(rdram, ctx, s153::spawn_effect_objects_from_bank, task, glow_bank, glow_entry, counter) != 0) {
        store_u8(rdram, module_address(g::placement_glow_busy), 0);
        return set_task_handler(rdram, ctx, task, s153::effect_finish_address);
    }
    // No mode is given for the glow's animation: 0 sets none of the mode bits.
    call_guest(rdram, ctx, s11::start_task_animation_default, task, glow_bank, glow_animation_entry, one_as_bits, uint32_t{0});
    const uint32_t n = collect_task_objects(rdram, ctx, task);
    const double xz = module_f64(rdram, g::placement_glow_xz_factor);
    for (uint32_t i = 0; i < n; ++i) {
        const uint32_t k = load_u32(rdram, load_u32(rdram, objects + 4 * i) + object_rec::small_record);
        if (missing(k)) continue;
        store_f32(rdram, k + record::scale, widen_mul(load_f32(rdram, k + record::scale), xz));
        store_f32(rdram, k + record::scale + 8, widen_mul(load_f32(rdram, k + record::scale + 8), xz));
        store_f32(rdram, k + record::scale + 4, widen_mul(load_f32(rdram, k + record::scale + 4), glow_height_factor));
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_ambient_toward_color_address), uint32_t{load_u8(rdram, task + colour_a)},
               uint32_t{load_u8(rdram, task + colour_a + 1)}, uint32_t{load_u8(rdram, task + colour_a + 2)},
               std::bit_cast<uint32_t>(glow_light_fraction));
    store_u16(rdram, module_address(g::placement_glow_frames), 0);
    set_task_handler(rdram, ctx, task, s153::placement_glow_update_address);
}

// placement_glow_update(task, objects)
ZEPHR_FUNC void func_80378190_7EA6F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::update_task_animation, task, objects);
    call_guest(rdram, ctx, LOOKUP_FUNC(s14::update_effect_colors_by_age_address), task, objects);
    const uint32_t k = own_object_record(rdram, task, 0);
    if (!missing(k)) {
        const uint32_t player_task = load_u32(rdram, gs::address + 0xDC);
        const uint32_t first = missing(player_task) ? 0 : load_u32(rdram, player_task + task_rec::first_object);
        uint32_t player_record = missing(first) ? 0 : load_u32(rdram, first + object_rec::large_record);
        if (!missing(first) && missing(player_record)) player_record = load_u32(rdram, first + object_rec::small_record);
        if (!missing(player_record)) copy_guest_bytes(rdram, player_record + record::colour2, k + record::colour2, 4);
        call_guest(rdram, ctx, LOOKUP_FUNC(s14::set_ambient_toward_color_u8_address), uint32_t{load_u8(rdram, k + record::colour1)},
                   uint32_t{load_u8(rdram, k + record::colour1 + 1)}, uint32_t{load_u8(rdram, k + record::colour1 + 2)},
                   uint32_t{load_u8(rdram, k + record::alpha)});
    }
    const uint16_t t = load_u16(rdram, task + period_counter);
    store_u16(rdram, task + period_counter, static_cast<uint16_t>(t + 1));
    const uint32_t parent = load_u32(rdram, task + task_parent);
    const bool stop = !missing(parent) && (load_u16(rdram, parent + done_count) & parent_stop_bit) != 0;
    if (t >= load_u16(rdram, task + period) || stop) {
        swap_bytes(rdram, task + colour_a, task + colour_b);
        swap_bytes(rdram, task + colour_c, task + colour_d);
        store_u16(rdram, task + period_counter, 0);
    }
    const uint32_t frames_word = module_address(g::placement_glow_frames);
    const uint16_t f = load_u16(rdram, frames_word);
    store_u16(rdram, frames_word, static_cast<uint16_t>(f + 1));
    const uint32_t busy = module_address(g::placement_glow_busy);
    if (f >= glow_updates) store_u8(rdram, busy, 0);
    if (load_u8(rdram, busy) == 0) set_task_handler(rdram, ctx, task, s153::effect_finish_address);
}
