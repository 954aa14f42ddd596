// The event effects' world (section 60): the game's own task and object core
// over a test heap, a root task stored as the event effect parent (the event
// module's word 0x8038D8CC), the section data that the effects read (task and
// object descriptors paired with their first states, image tables, constants),
// synthetic resource banks, a camera object with a settable eye and target, and
// the console's memory size. Effects are spawned through their spawners or
// built by hand and run frame by frame on the landed task walk.
//
// Banks: entry e of bank b is the word 0x06000000 | b << 12 | e << 2, whose
// resource is not resident, so the image address that
// resolve_bank_entry_address stores for it is b << 12 | e << 2 (image()).
// Image tables hold entry numbers 40 + i, so a wrong index shows.
//
// Header-only, without gtest, so the benchmarks use it too; section
// 60 and section 285 must be loaded at their link addresses.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <vector>

#include "testbench/angle_tables.h"
#include "testbench/fakes.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "testbench/guest_memory.h"
#include "testbench/section_stand_ins.h"
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_060.h"

namespace testbench {

namespace section60_effects {
namespace g = velquora::globals;

inline constexpr uint32_t heap = 0x80440000, heap_size = 0x100000;
inline constexpr uint32_t scratch = 0x80580000;
inline constexpr uint32_t root_descriptor = scratch + 0x00;
inline constexpr uint32_t plain_task_descriptor = scratch + 0x20;  // no handler: tasks built by hand
inline constexpr uint32_t sprite_object_descriptor = scratch + 0xA0;
inline constexpr uint32_t camera_object = scratch + 0x1000, camera_view = scratch + 0x1100;
inline constexpr uint32_t bank_records = 0x80590000, bank_entries = 0x805A0000;
inline constexpr uint32_t object_array = 0x8008DA88;
// The scripted flash's three scripts: {0, 3, 0, 3, 5} (blinks forever), {1, 2, 4}, {5}.
inline constexpr uint32_t flash_scripts = scratch + 0x800;
inline constexpr uint32_t effect_parent_word = g::track3_task_word;

// The banks the effects use.
inline constexpr uint16_t banks[] = {167, 168, 169, 170, 729, 732, 733, 882, 883, 1084, 1085, 1095, 1122, 1137, 1138, 1139, 1140, 1141};
inline constexpr uint32_t bank_entry_word(uint32_t bank, uint32_t entry) { return 0x06000000u | bank << 12 | entry << 2; }
// The image address of entry e of bank b.
inline constexpr uint32_t image(uint32_t bank, uint32_t entry) { return bank << 12 | entry << 2; }
// The entry number that image tables hold for index i.
inline constexpr uint32_t table_entry(uint32_t i) { return 40 + i; }

// The section's states and spawners that the fixture pairs with descriptors.
namespace at {
inline constexpr uint32_t model_b_init = 0x801C2D38, effect_b_setup = 0x801C5644;
inline constexpr uint32_t scripted_effect_state = 0x801C9E80, effect_g_state = 0x801CA1EC;
inline constexpr uint32_t grid_model_setup = 0x801C8B98, grid_model_step = 0x801C8D28;
inline constexpr uint32_t three_part_model_setup = 0x801C9194, three_part_model_update = 0x801C95AC;
inline constexpr uint32_t sink_effect_d_update = 0x801C480C, billboard_sprite_update = 0x801CA510;
inline constexpr uint32_t burst_point_next = 0x801CB85C;
inline constexpr uint32_t spawn_screen_capture_effect = 0x801C5B2C, screen_capture_build_list = 0x801C5BE4;
inline constexpr uint32_t screen_capture_fade = 0x801C6294, screen_capture_release_list = 0x801C63B4;
inline constexpr uint32_t screen_capture_finish = 0x801C640C;
inline constexpr uint32_t arc_flight_setup = 0x801CAE5C, arc_flight_update = 0x801CB048;
inline constexpr uint32_t billboard_flip_book_setup = 0x801C6580;
inline constexpr uint32_t billboard_flip_book_update = 0x801C699C;
inline constexpr uint32_t pair_object_update = 0x801C9140, pair_second_setup = 0x801C900C;
inline constexpr uint32_t pair_first_setup = 0x801C900C, pair_object_setup = 0x801C907C;
inline constexpr uint32_t color_transition_setup = 0x801C38BC, event_model_d_init = 0x801C4220;
inline constexpr uint32_t sinking_model_setup = 0x801C46D0, event_flare_setup = 0x801C4A98;
inline constexpr uint32_t event_tether_setup = 0x801C4E6C, event_rising_spark_setup = 0x801C7424;
}  // namespace at

// The object descriptors of the effect set-ups.
inline constexpr uint32_t setup_object_descriptors[] = {
    g::pair_first_object_descriptor,     g::keyed_path_object_descriptor,     g::keyed_path_object_descriptor_b,
    g::tinted_quad_object_descriptor,    g::scripted_flash_object_descriptor, g::tracked_effect_object_descriptor,
    g::facing_quad_object_descriptor,    g::facing_quad_b_object_descriptor,  g::facing_model_object_descriptor,
    g::scaled_quad_object_descriptor,    g::turned_quad_object_descriptor};

// The capture fade's step of its level per frame.
inline constexpr float capture_fade_step = 25.0f;

namespace detail {
using namespace velquora::guest;
namespace vg = velquora::guest;
namespace s6 = velquora::section_6;

inline uint32_t parent(const uint8_t* rdram) { return load_u32(rdram, effect_parent_word); }
inline uint32_t make_task(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor) {
    return static_cast<uint32_t>(vg::call_guest(rdram, ctx, s6::create_task, parent(rdram), descriptor));
}
inline uint32_t make_object(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    const uint32_t object = static_cast<uint32_t>(vg::call_guest(rdram, ctx, s6::create_object, task, sprite_object_descriptor));
    vg::call_guest(rdram, ctx, s6::collect_task_objects, task);
    return object;
}
inline uint32_t record(const uint8_t* rdram, uint32_t object) { return object == 0 ? 0 : load_u32(rdram, object + 0x30); }

}  // namespace detail

}  // namespace section60_effects

class EffectWorld {
public:
    EffectWorld(GuestMemory& mem, zephr_context& ctx) : mem_(mem), ctx_(ctx) {}

    // The task core with room for `tasks` tasks and `objects` objects, the
    // root task as the effect parent and the section data.
    uint32_t start(uint32_t tasks = 80, uint32_t objects = 80) {
        namespace fx = section60_effects;
        namespace s6 = velquora::section_6;
        init_game_heap(mem_.rdram(), &ctx_, fx::heap, fx::heap_size);
        mem_.write_u32(velquora::kernel::task_globals::task_root + 0x14, 0xFFFFFFFF);
        mem_.write_u32(velquora::kernel::task_globals::object_root + 0x24, 0xFFFFFFFF);
        call_guest(mem_.rdram(), &ctx_, s6::init_task_system_address, {tasks, objects, 2u, 4u, objects});
        mem_.write_words(fx::root_descriptor, {0x600, 0x10, 0, 0, 0});
        parent_ = call_guest(mem_.rdram(), &ctx_, s6::create_root_task_address, {fx::root_descriptor}).v0_u32();
        mem_.write_u32(fx::effect_parent_word, parent_);
        section_data();
        write_angle_tables(mem_.rdram());  // the trigonometry's tables, for the camera-facing angles
        set_camera({0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 1.0f});
        set_expansion_memory(false);
        return parent_;
    }
    uint32_t parent() const { return parent_; }

    // One frame of the task walk.
    void frame() { call_guest(mem_.rdram(), &ctx_, velquora::section_6::run_task_tree_address); }

    // The effect tasks alive now, in the parent's child order.
    std::vector<uint32_t> tasks() const {
        std::vector<uint32_t> out;
        for (uint32_t t = mem_.u32(parent_ + 0x08); t != 0; t = mem_.u32(t + 0x00)) out.push_back(t);
        return out;
    }
    bool alive(uint32_t task) const {
        for (uint32_t t : tasks())
            if (t == task) return true;
        return false;
    }
    std::vector<uint32_t> objects_of(uint32_t task) const {
        std::vector<uint32_t> out;
        for (uint32_t o = mem_.u32(task + 0x24); o != 0; o = mem_.u32(o + 0x10)) out.push_back(o);
        return out;
    }
    // The kind record of the task's object i.
    uint32_t record(uint32_t task, uint32_t i = 0) const {
        const auto objects = objects_of(task);
        return i < objects.size() ? mem_.u32(objects[i] + 0x30) : 0;
    }
    // A task under the effect parent with no handler of its own, and optionally one sprite object.
    uint32_t plain_task(bool with_object = true) {
        namespace fx = section60_effects;
        const uint32_t task = call_guest(mem_.rdram(), &ctx_, velquora::section_6::create_task_address,
                                         {parent_, fx::plain_task_descriptor}).v0_u32();
        if (with_object) call_guest(mem_.rdram(), &ctx_, velquora::section_6::create_object_address, {task, fx::sprite_object_descriptor});
        return task;
    }
    // Runs a state once as the walk does: the task's objects collected, then (task, array).
    CallResult run_state(uint32_t address, uint32_t task) {
        call_guest(mem_.rdram(), &ctx_, velquora::section_6::collect_task_objects_address, {task});
        return call_guest(mem_.rdram(), &ctx_, address, {task, section60_effects::object_array});
    }

    void set_camera(const std::array<float, 3>& eye, const std::array<float, 3>& target) {
        namespace fx = section60_effects;
        for (uint32_t k = 0; k < 3; ++k) {
            mem_.write_f32(fx::camera_view + 0x30 + 4 * k, eye[k]);
            mem_.write_f32(fx::camera_view + 0x3C + 4 * k, target[k]);
        }
    }
    void set_expansion_memory(bool present) { mem_.write_u16(velquora::globals::high_resolution, present ? 1 : 0); }

private:
    void bank(uint32_t i, uint16_t id) {
        namespace fx = section60_effects;
        const uint32_t record = fx::bank_records + 16 * i, entries = fx::bank_entries + 0x400 * i;
        mem_.write_u32(velquora::globals::bank_table + 4u * id, record);
        mem_.write_u32(record, record + 8);
        mem_.write_u32(record + 4, entries);
        mem_.write_u16(record + 8, static_cast<uint16_t>(3000 + id));
        mem_.write_u16(record + 10, static_cast<uint16_t>(5000 + id));
        for (uint32_t e = 0; e < 256; ++e) mem_.write_u32(entries + 4 * e, fx::bank_entry_word(id, e));
    }
    void table(uint32_t address, uint32_t count) {
        for (uint32_t i = 0; i < count; ++i) mem_.write_u32(address + 4 * i, section60_effects::table_entry(i));
    }
    void object_descriptor(uint32_t address, uint32_t id) { mem_.write_words(address, {id, 0x100, 0x00010000u | 12u, 0}); }
    void task_descriptor(uint32_t address, uint32_t id, uint32_t first_state) {
        mem_.write_words(address, {id, 0x20, 0, first_state, 0});
    }
    void section_data() {
        namespace fx = section60_effects;
        namespace g = velquora::globals;
        for (uint32_t i = 0; i < std::size(fx::banks); ++i) bank(i, fx::banks[i]);
        // Object descriptors (kind 12, the effect record at object +0x30).
        object_descriptor(fx::sprite_object_descriptor, 0x7001);
        object_descriptor(g::event_effect_object_descriptor, 0x7002);
        object_descriptor(g::sinking_effect_object_descriptor, 0x7003);
        object_descriptor(g::model_d_object_descriptor, 0x7004);
        object_descriptor(g::capture_object_descriptor, 0x7005);
        object_descriptor(g::pair_object_descriptor, 0x7006);
        object_descriptor(g::billboard_sprite_object_descriptor, 0x7007);
        object_descriptor(g::burst_point_object_descriptor, 0x7008);
        object_descriptor(g::camera_flip_book_object_descriptor, 0x7009);
        // Task descriptors, each with the first state its spawner's fields are written for.
        task_descriptor(fx::plain_task_descriptor, 0x7100, 0);
        task_descriptor(g::capture_fade_descriptor, 0x7101, fx::at::screen_capture_build_list);
        task_descriptor(g::sparkle_descriptor, 0x7102, fx::at::billboard_flip_book_setup);
        task_descriptor(g::arc_effect_descriptor, 0x7103, fx::at::arc_flight_setup);
        task_descriptor(g::model_b_descriptor, 0x7110, fx::at::model_b_init);
        task_descriptor(g::effect_b_descriptor, 0x7111, fx::at::effect_b_setup);
        task_descriptor(g::scripted_effect_descriptor, 0x7112, fx::at::scripted_effect_state);
        task_descriptor(g::effect_g_descriptor, 0x7113, fx::at::effect_g_state);
        task_descriptor(g::effect_h_descriptor, 0x7114, 0);
        task_descriptor(g::burst_particle_descriptor, 0x7115, fx::at::grid_model_setup);
        task_descriptor(g::effect_i_descriptor, 0x7116, 0);
        task_descriptor(g::effect_e_descriptor, 0x7117, 0);
        task_descriptor(g::three_part_descriptor, 0x7118, fx::at::three_part_model_setup);
        task_descriptor(g::color_transition_descriptor, 0x7119, fx::at::color_transition_setup);
        task_descriptor(g::color_effect_descriptor, 0x711A, 0);
        task_descriptor(g::color_effect_ex_descriptor, 0x711B, 0);
        task_descriptor(g::effect_c_descriptor, 0x711C, fx::at::event_model_d_init);
        task_descriptor(g::effect_d_descriptor, 0x711D, fx::at::sinking_model_setup);
        task_descriptor(g::flare_descriptor, 0x711E, fx::at::event_flare_setup);
        task_descriptor(g::tether_descriptor, 0x711F, fx::at::event_tether_setup);
        task_descriptor(g::rising_spark_descriptor, 0x7120, fx::at::event_rising_spark_setup);
        task_descriptor(g::effect_a_descriptor, 0x7121, 0);
        task_descriptor(g::cycling_sprite_descriptor, 0x7122, 0);
        task_descriptor(g::burst_particle_b_descriptor, 0x7123, 0);
        task_descriptor(g::centred_burst_particle_descriptor, 0x7124, 0);
        task_descriptor(g::pair_first_descriptor, 0x7125, fx::at::pair_first_setup);
        task_descriptor(g::pair_second_descriptor, 0x7126, fx::at::pair_object_setup);
        task_descriptor(g::spawner_f_descriptor, 0x7127, 0);
        task_descriptor(g::spawner_g_descriptor, 0x7128, 0);
        object_descriptor(g::color_transition_object_descriptor, 0x700A);
        object_descriptor(g::flare_object_descriptor, 0x700B);
        object_descriptor(g::tether_object_descriptor, 0x700C);
        object_descriptor(g::sparkle_object_descriptor, 0x700D);
        object_descriptor(g::ember_object_descriptor, 0x700E);
        object_descriptor(g::rising_spark_object_descriptor, 0x700F);
        for (uint32_t k = 0; k < std::size(fx::setup_object_descriptors); ++k)
            object_descriptor(fx::setup_object_descriptors[k], 0x7010 + k);
        table(g::ember_image_table, 8);
        table(g::rising_spark_image_table, 8);
        table(g::tracked_effect_table, 40);
        table(g::facing_sprite20_table, 20);
        table(g::facing_sprite12_table, 12);
        table(g::flash_table_0, 3);
        mem_.write_words(fx::flash_scripts, {0, 3, 0, 3, 5});
        mem_.write_words(fx::flash_scripts + 0x20, {1, 2, 4});
        mem_.write_words(fx::flash_scripts + 0x40, {5});
        mem_.write_words(g::flash_script_table, {fx::flash_scripts, fx::flash_scripts + 0x20, fx::flash_scripts + 0x40});
        for (uint32_t i = 0; i < 3; ++i) mem_.write_u32(g::flash_table_1 + 4 * i, 20 + i);
        // Image tables.
        table(g::model_a_image_entries, 8);
        table(g::model_c_image_entries, 3);
        table(g::flip_book_20_table, 20);
        table(g::flip_book_8_table, 8);
        table(g::rising_flip_book_table, 20);
        table(g::billboard_flip_book_table, 8);
        table(g::cycling_billboard_table, 20);
        table(g::billboard_8_table, 8);
        table(g::camera_flip_book_table, 20);
        for (uint32_t set = 0; set < 3; ++set)
            for (uint32_t i = 0; i < 3; ++i) mem_.write_u32(g::effect_b_image_entries + 12 * set + 4 * i, 10 * (set + 1) + i);
        // Two keys: the coloured effect's task descriptor follows them at 0x801DA23C.
        for (uint32_t i = 0; i < 2; ++i) mem_.write_u32(g::model_d_sort_keys + 4 * i, 0x200 + i);
        // Constants.
        mem_.write_f32(g::model_a_step_count, 7.0f);
        mem_.write_f32(g::effect_d_scale, 1.25f);
        mem_.write_f64(g::transform_blend_unit_us, 1000000.0);
        mem_.write_f64(g::event_timer_unit_us, 1000000.0);  // keyed timers count seconds
        mem_.write_f32(g::rise_growth_factor, 0.5f);
        mem_.write_f32(g::burst_point_scale_factor, 2.0f);
        mem_.write_f32(g::burst_distance_divisor, 4.0f);
        mem_.write_f32(g::screen_capture_fade_step, fx::capture_fade_step);
        mem_.write_f32(g::rising_speed_scale, 0.5f);
        mem_.write_f32(g::rising_speed_base, 0.25f);
        mem_.write_f32(g::tether_scale, 0.125f);
        mem_.write_f32(g::burst_speed_scale, 3.0f);
        mem_.write_f32(g::centred_burst_speed_scale, 5.0f);
        mem_.write_f32(g::drift_floor_height, -10.0f);
        mem_.write_f32(g::drift_gust_scale_x, 0.5f);
        mem_.write_f32(g::drift_gust_scale_z, 0.25f);
        mem_.write_f32(g::tinted_quad_start, 0.75f);
        mem_.write_f32(g::facing_model_scale, 1.5f);
        mem_.write_f32(g::scaled_quad_factor, 2.5f);
        mem_.write_f32(g::stretching_fade_factor, 0.5f);
        // The camera object: its model record holds the eye and the target.
        mem_.write_u32(g::camera_holder, section60_effects::camera_object);
        mem_.write_u32(section60_effects::camera_object + 0x2C, section60_effects::camera_view);
    }

    GuestMemory& mem_;
    zephr_context& ctx_;
    uint32_t parent_ = 0;
};

}  // namespace testbench
