// Free-flying particles: a task with one object placed at a point with a
// velocity, a vertical acceleration, a model of its type, an optional
// animation, two colours and a fading alpha; moved every frame until it has
// faded out. The full spawner remembers its colours and alpha step for the
// short form, which reuses them.
#include <algorithm>

#include "effect_steps.h"
#include "velquora/section_014/particles.h"

using namespace velquora::guest;
using namespace velquora::section14::calls;

namespace {

namespace pt = velquora::section14::particles;
namespace gobj = velquora::kernel::game_object;
using velquora::section14::field_data_address;

constexpr uint32_t parent_word = 0x3C;          // game_state: the particles' parent task
constexpr uint32_t colour2_source = 0xF32;      // game_state: colour 2 R, G, B
constexpr uint32_t control_flags = 0xEF0;       // game_state u16; bit 0x10 stands particles still
constexpr uint16_t standing_still = 0x10;
constexpr uint32_t particle_layer = 4;
constexpr uint32_t display_bit = 0x40000000;

// What the two spawners differ in.
struct Spawn {
    uint32_t position[3], velocity[3];
    float acceleration, scale;
    uint8_t type, flags;
    bool short_form;
    uint8_t colour1[4], colour2[3];
    int8_t step;
};

uint32_t type_entry(uint8_t type) { return field_data_address(pt::data::type_table) + pt::type_entry::size * type; }
uint32_t last_slot(uint32_t base, uint32_t k) { return field_data_address(base) + pt::data::slot * k; }

// A particle task with its object, or 0 (and no task) when the type's
// resource is not resident, the task pool is full or no object is free.
uint32_t spawn(uint8_t* rdram, zephr_context* ctx, const Spawn& s) {
    const uint32_t entry = type_entry(s.type);
    GuestFrame frame(ctx, 0x40);
    if (call_guest(rdram, ctx, s6::find_resource_slot, uint32_t{load_u16(rdram, entry + pt::type_entry::resource_tag)}) == -1)
        return 0;
    const uint32_t descriptor =
        field_data_address(s.type == 0 || s.short_form ? pt::data::descriptor_type0 : pt::data::descriptor_other);
    uint32_t words[5];
    for (uint32_t i = 0; i < 5; ++i) words[i] = load_u32(rdram, descriptor + 4 * i);
    const uint32_t task = call_guest_word(rdram, ctx, s11::create_task_from_descriptor, state_word(rdram, parent_word),
                                          words[0], words[1], words[2], words[3], words[4], particle_layer);
    if (missing(task)) return 0;
    for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, task + pt::work::velocity_x + 4 * k, s.velocity[k]);
    store_f32(rdram, task + pt::work::acceleration, s.acceleration);
    if (s.short_form) store_u32(rdram, task + pt::work::work_flags, load_u32(rdram, task + pt::work::work_flags) | pt::work::short_form_flags);
    int8_t step = s.step;
    if (!s.short_form) {
        // The step is remembered first and read back as the signed byte the task keeps.
        store_u8(rdram, field_data_address(pt::data::last_step), static_cast<uint8_t>(step));
        step = load_s8(rdram, field_data_address(pt::data::last_step));
    }
    store_u16(rdram, task + pt::work::alpha_step, static_cast<uint16_t>(static_cast<int16_t>(step)));
    store_u8(rdram, task + pt::work::flags, s.flags);
    store_u16(rdram, task + pt::work::half_3c, 0);
    store_u8(rdram, task + pt::work::type, s.type);

    const uint32_t object_descriptor = static_cast<uint32_t>(frame.at(0x28));
    for (uint32_t i = 0; i < 4; ++i)
        store_u32(rdram, object_descriptor + 4 * i, load_u32(rdram, velquora::globals::object_b_descriptor + 4 * i));
    store_u32(rdram, object_descriptor + 4, load_u32(rdram, entry + pt::type_entry::sort_key));
    // The game goes on to fill the object without looking; with no free object the task goes again.
    if (call_guest_word(rdram, ctx, s6::create_object, task, object_descriptor) == 0) {
        call_guest(rdram, ctx, s6::destroy_task, task);
        return 0;
    }
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    const uint32_t object = load_u32(rdram, velquora::globals::task_object_array);
    const uint32_t q = missing(object) ? 0 : load_u32(rdram, object + gobj::small_record);
    if (!missing(q)) {
        for (uint32_t k = 0; k < 3; ++k) store_u32(rdram, q + pt::record::position_x + 4 * k, s.position[k]);
        store_u16(rdram, q + pt::record::angle_x, pt::record::angle);
        store_u16(rdram, q + pt::record::angle_x + 2, 0);
        store_u16(rdram, q + pt::record::angle_x + 4, 0);
        for (uint32_t k = 0; k < 3; ++k) store_f32(rdram, q + pt::record::scale_x + 4 * k, s.scale);
        for (uint32_t k = 0; k < 4; ++k) store_u8(rdram, q + pt::record::colour1 + k, s.colour1[k]);
        for (uint32_t k = 0; k < 3; ++k) store_u8(rdram, q + pt::record::colour2 + k, s.colour2[k]);
        if (s.short_form) store_u8(rdram, q + pt::record::colour2 + 3, s.colour1[3]);
    }
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, uint32_t{load_u16(rdram, entry + pt::type_entry::model_bank)},
               uint32_t{load_u16(rdram, entry + pt::type_entry::model_entry)});
    const uint16_t animation_bank = load_u16(rdram, entry + pt::type_entry::animation_bank);
    if (animation_bank != 0)
        call_guest(rdram, ctx, s11::start_task_animation_default, task, uint32_t{animation_bank},
                   uint32_t{load_u16(rdram, entry + pt::type_entry::animation_entry)}, std::bit_cast<uint32_t>(1.0f),
                   (s.flags & 1) != 0 ? 1u : 0u);
    const uint16_t address_bank = load_u16(rdram, entry + pt::type_entry::address_bank);
    if (!s.short_form && address_bank != 0 && !missing(q))
        call_guest(rdram, ctx, s11::resolve_bank_entry_address, task, q + pt::record::address_word, uint32_t{address_bank},
                   uint32_t{load_u16(rdram, entry + pt::type_entry::address_entry)});
    if (!missing(q)) {
        store_u32(rdram, q + pt::record::word_24, load_u32(rdram, entry + pt::type_entry::word_24));
        store_u32(rdram, q + pt::record::display_data, load_u32(rdram, entry + pt::type_entry::display_data) | display_bit);
    }
    return task;
}

// Moves the particle; `grow` adds the section's step to its scales. It stands
// still while the game says so, and ends when faded out or told to.
void move_particle(uint8_t* rdram, zephr_context* ctx, bool grow) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    if ((state_u16(rdram, control_flags) & standing_still) != 0) {
        call_guest(rdram, ctx, s6::set_task_pausable, task);
        return;
    }
    call_guest(rdram, ctx, s6::clear_task_pausable, task);
    const uint32_t object = load_u32(rdram, objects);
    const uint32_t q = missing(object) ? 0 : load_u32(rdram, object + gobj::small_record);
    bool faded = false;
    if (!missing(q)) {
        for (uint32_t k = 0; k < 3; ++k) {
            const uint32_t p = q + pt::record::position_x + 4 * k;
            store_f32(rdram, p, load_f32(rdram, p) + load_f32(rdram, task + pt::work::velocity_x + 4 * k));
        }
        if (grow) {
            const double step = load_f64(rdram, field_data_address(pt::data::growth));
            for (uint32_t k = 0; k < 3; ++k) {
                const uint32_t p = q + pt::record::scale_x + 4 * k;
                store_f32(rdram, p, static_cast<float>(static_cast<double>(load_f32(rdram, p)) + step));
            }
        }
    }
    store_f32(rdram, task + pt::work::velocity_y,
              load_f32(rdram, task + pt::work::velocity_y) + load_f32(rdram, task + pt::work::acceleration));
    if (!missing(q)) {
        const int32_t alpha = std::clamp(load_u8(rdram, q + pt::record::colour1 + 3) + int32_t{load_s16(rdram, task + pt::work::alpha_step)}, 0, 255);
        store_u8(rdram, q + pt::record::colour1 + 3, static_cast<uint8_t>(alpha));
        faded = alpha == 0;
    }
    if ((load_u32(rdram, task + pt::work::end_flags) & pt::work::ended) != 0 || faded) call_guest(rdram, ctx, s6::destroy_task, task);
}

}  // namespace

// particle_grow_motion_handler(task, objects)
ZEPHR_FUNC void func_801E0040_591AD0(uint8_t* rdram, zephr_context* ctx) { move_particle(rdram, ctx, true); }

// particle_motion_handler(task, objects)
ZEPHR_FUNC void func_801E0198_591C28(uint8_t* rdram, zephr_context* ctx) { move_particle(rdram, ctx, false); }

// reset_particle_colors(): the remembered colours white, the step 0.
ZEPHR_FUNC void func_801E0294_591D24(uint8_t* rdram, zephr_context* ctx) {
    (void)ctx;
    for (uint32_t k = 0; k < 3; ++k) {
        store_u8(rdram, last_slot(pt::data::last_colour1, k), 255);
        store_u8(rdram, last_slot(pt::data::last_colour2, k), 255);
    }
    store_u8(rdram, field_data_address(pt::data::last_alpha), 255);
    store_u8(rdram, field_data_address(pt::data::last_step), 0);
}

// spawn_particle_task(x, y, z, velocity x, y, z, acceleration, R, G, B, -, -, -, A, step, scale, type, flags) -> 1 or 0
ZEPHR_FUNC void func_801E02DC_591D6C(uint8_t* rdram, zephr_context* ctx) {
    Spawn s{};
    s.position[0] = std::bit_cast<uint32_t>(arg_f32(ctx, 0));
    s.position[1] = std::bit_cast<uint32_t>(arg_f32(ctx, 1));
    s.position[2] = arg_word(rdram, ctx, 2);
    for (uint32_t k = 0; k < 3; ++k) s.velocity[k] = arg_word(rdram, ctx, 3 + static_cast<int>(k));
    s.acceleration = arg_word_f32(rdram, ctx, 6);
    for (uint32_t k = 0; k < 3; ++k) s.colour1[k] = static_cast<uint8_t>(arg_word(rdram, ctx, 7 + static_cast<int>(k)));
    s.colour1[3] = static_cast<uint8_t>(arg_word(rdram, ctx, 13));
    s.step = static_cast<int8_t>(arg_word(rdram, ctx, 14));
    s.scale = arg_word_f32(rdram, ctx, 15);
    s.type = static_cast<uint8_t>(arg_word(rdram, ctx, 16));
    s.flags = static_cast<uint8_t>(arg_word(rdram, ctx, 17));
    for (uint32_t k = 0; k < 3; ++k) s.colour2[k] = load_u8(rdram, game_state + colour2_source + k);
    const uint32_t task = spawn(rdram, ctx, s);
    if (task != 0) {
        for (uint32_t k = 0; k < 3; ++k) {
            store_u8(rdram, last_slot(pt::data::last_colour1, k), s.colour1[k]);
            store_u8(rdram, last_slot(pt::data::last_colour2, k), s.colour2[k]);
        }
        store_u8(rdram, field_data_address(pt::data::last_alpha), s.colour1[3]);
    }
    return_u32(ctx, task != 0 ? 1 : 0);
}

// spawn_particle_task_last_colors(x, y, z, velocity x, y, z, acceleration, scale, type, flags) -> 1 or 0
ZEPHR_FUNC void func_801E0648_5920D8(uint8_t* rdram, zephr_context* ctx) {
    Spawn s{};
    s.short_form = true;
    s.position[0] = std::bit_cast<uint32_t>(arg_f32(ctx, 0));
    s.position[1] = std::bit_cast<uint32_t>(arg_f32(ctx, 1));
    s.position[2] = arg_word(rdram, ctx, 2);
    for (uint32_t k = 0; k < 3; ++k) s.velocity[k] = arg_word(rdram, ctx, 3 + static_cast<int>(k));
    s.acceleration = static_cast<float>(static_cast<double>(arg_word_f32(rdram, ctx, 6)) * 25.0);
    s.scale = arg_word_f32(rdram, ctx, 7);
    s.type = static_cast<uint8_t>(arg_word(rdram, ctx, 8));
    s.flags = static_cast<uint8_t>(arg_word(rdram, ctx, 9));
    for (uint32_t k = 0; k < 3; ++k) {
        s.colour1[k] = load_u8(rdram, last_slot(pt::data::last_colour1, k));
        s.colour2[k] = load_u8(rdram, last_slot(pt::data::last_colour2, k));
    }
    s.colour1[3] = load_u8(rdram, field_data_address(pt::data::last_alpha));
    s.step = load_s8(rdram, field_data_address(pt::data::last_step));
    return_u32(ctx, spawn(rdram, ctx, s) != 0 ? 1 : 0);
}
