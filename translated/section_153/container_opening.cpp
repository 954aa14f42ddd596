// The opening of a container on the player's task: the approach (the nearest
// live placement, its height and the player's facing), the start that
// freezes the other tasks and loads resource 193, the opening animation, the
// wait for the placement's own task, the item taken into the stock with its
// message, the 72-frame flight of the item's icon, the close and the hand
// back to character control. Beside it: the reward display that another
// chain announces (the icon flown to the player without touching the stock),
// the message window child and the item resource loader child.
#include <bit>
#include <cmath>

#include "placed_object.h"
#include "velquora/section_017.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;

namespace {

namespace s17 = velquora::section_17;

constexpr uint32_t opened_id = 0x244;  // u16 of game_state: the placement being opened
constexpr uint32_t motion_flags = 0xEF0;
constexpr uint32_t anim_record_word = 0x8038A904, item_index = 0x8038A90A, icon_frame = 0x803889AC;
constexpr uint32_t icon_object = 0x8038A900, icon_spare = 0x8038A908, item_full = 0x803889B0;
constexpr uint32_t window_task = 0x8038A90C, reward_icon = 0x8038A910, reward_frame = 0x803889B4;
constexpr uint32_t reward_request = 0x8038A918;
constexpr uint32_t loader_descriptor = 0x80388954, window_descriptor = 0x80388968;
constexpr uint32_t opening_record = 0x8038897C, opening_record_style_1 = 0x80388994;
constexpr uint32_t follow_record_lid = 0x80388988, follow_record_other = 0x803889A0;
constexpr uint32_t standing_record = 0x80216B90;  // section-17 data
constexpr uint32_t placement_use_first_state = 0x80376B80;
constexpr uint32_t character_control_handler = velquora::section_17::character_control_handler_address;
constexpr uint32_t start_state = 0x803784CC, animation_state = 0x803787F0, wait_release_state = 0x803787B0;
constexpr uint32_t take_item_state = 0x8037890C, icon_state = 0x80378CD8, close_state = 0x803790F0;
constexpr uint32_t return_state = 0x80379190, reward_icon_state = 0x80379690, window_idle_state = 0x803784C0;
constexpr uint32_t lid_opening = 0x0168003C, other_opening = 0x0168002D, standing = 0x01680041;
constexpr uint32_t resource_193 = 193, camera_mode_16 = 16;
constexpr uint32_t message_slot = 15;

struct Flight {
    uint32_t icon_word, frame_word;
    uint32_t divisor, factor;  // doubles of the first and the last phase
};
constexpr Flight container_flight{icon_object, icon_frame, 0x80389500, 0x80389508};
constexpr Flight reward_flight{reward_icon, reward_frame, 0x80389518, 0x80389520};
constexpr float icon_point_x = 225.0f, icon_point_y = 80.0f;

uint16_t opened(const uint8_t* rdram) { return load_u16(rdram, gs::address + opened_id); }
int32_t call_id(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f, id);
}
// Flag 2 of the live placement, asked of section 11's own test of that bit.
bool has_flag_2(uint8_t* rdram, zephr_context* ctx, uint32_t id) { return call_id(rdram, ctx, s11::placement_has_flag2, id) != 0; }
uint32_t stored_item(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return static_cast<uint32_t>(call_id(rdram, ctx, s11::get_placement_byte8, id));
}
uint32_t style(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    return static_cast<uint32_t>(call_id(rdram, ctx, s11::get_placement_byte9, id));
}
Point placement_point(uint8_t* rdram, zephr_context* ctx, uint32_t id, bool* found = nullptr) {
    GuestFrame frame(ctx, 0x30);
    const uint32_t out = static_cast<uint32_t>(frame.at(0x18));
    for (uint32_t i = 0; i < 12; i += 4) store_f32(rdram, out + i, 0.0f);
    const bool ok = call_guest(rdram, ctx, s11::get_placement_position, id, out) != 0;
    if (found) *found = ok;
    return load_point(rdram, out);
}
void install(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t address) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_handler, task, address);
}
int32_t call2(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f, uint32_t a, uint32_t b) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f, a, b);
}
int32_t call0(uint8_t* rdram, zephr_context* ctx, zephr_func_t* f) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, f);
}
uint32_t create_child(uint8_t* rdram, zephr_context* ctx, uint32_t parent, uint32_t descriptor) {
    return static_cast<uint32_t>(call2(rdram, ctx, s6::create_task, parent, module_address(descriptor)));
}
bool load_resource_193(uint8_t* rdram, zephr_context* ctx, uint32_t owner) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::request_resource_load_checked, owner, resource_193, 0u) != 0;
}
void release_resource_193(uint8_t* rdram, zephr_context* ctx) { call_id(rdram, ctx, s11::release_resource_id, resource_193); }
void stop_camera_mode(uint8_t* rdram, zephr_context* ctx) { call_id(rdram, ctx, s11::stop_camera_mode_task, camera_mode_16); }

// print_text into the message slot: centred at y 176, the item's data word as the argument when given.
void show_message(uint8_t* rdram, zephr_context* ctx, uint32_t format, const uint32_t* item) {
    const uint32_t address = module_address(format);
    if (item) {
        const uint32_t word = static_cast<uint32_t>(call_id(rdram, ctx, s11::get_item_data_word, *item));
        GuestFrame frame(ctx, 0x28);
        call_guest(rdram, ctx, s6::print_text, message_slot, 2000u, 176u, address, 4u, 0.0f, word);
        return;
    }
    GuestFrame frame(ctx, 0x28);
    call_guest(rdram, ctx, s6::print_text, message_slot, 2000u, 176u, address, 4u, 0.0f);
}
void clear_message(uint8_t* rdram, zephr_context* ctx, uint32_t format) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::print_text, message_slot, 0u, 0u, module_address(format));
}

// The screen position of a world point by the camera, from the given presets; negatives are raised to 0.
struct Screen {
    float x, y;
};
Screen project(uint8_t* rdram, zephr_context* ctx, Point at, Screen preset) {
    const uint32_t camera = record_of(rdram, load_u32(rdram, gs::address + 0xE8));
    GuestFrame frame(ctx, 0x30);
    const uint32_t sx = static_cast<uint32_t>(frame.at(0x20)), sy = sx + 4;
    store_f32(rdram, sx, preset.x);
    store_f32(rdram, sy, preset.y);
    call_guest(rdram, ctx, s11::project_point_to_screen, camera, at.x, at.y, at.z, sx, sy);
    Screen s{load_f32(rdram, sx), load_f32(rdram, sy)};
    if (s.x < 0.0f) s.x = 0.0f;
    if (s.y < 0.0f) s.y = 0.0f;
    return s;
}
uint32_t icon_record(const uint8_t* rdram, uint32_t icon) { return missing(icon) ? 0 : load_u32(rdram, icon + 0x30); }
uint32_t spawn_icon(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t item) {
    GuestFrame frame(ctx, 0x20);
    return static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::spawn_item_model, task, item, icon_point_x, icon_point_y, 0.0f, 1u));
}
void place_icon(uint8_t* rdram, uint32_t icon, Screen at, float scale) {
    const uint32_t r = icon_record(rdram, icon);
    if (missing(r)) return;
    store_f32(rdram, r + record::position, at.x);
    store_f32(rdram, r + record::position + 4, at.y);
    store_scale3(rdram, r, scale, scale, scale);
}
void start_preview(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t icon, uint32_t item) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::start_item_preview, task, icon, item);
}
// The raised point over a placement or the player (the style byte's container stands taller).
Point raised(Point at, double by) { return {at.x, widen_add(at.y, by), at.z}; }

// One frame of an icon flight: the spin, then by the frame counter n a tenth of the way to the screen point
// with the scale divided (n < 20), nothing (20..50), or a tenth of the way to the target with the scale multiplied.
// Returns n; the counter is n + 1 after it.
int16_t fly_icon(uint8_t* rdram, zephr_context* ctx, const Flight& f, uint32_t icon, const auto& target_point) {
    const uint32_t frame_at = module_address(f.frame_word);
    const int16_t n = load_s16(rdram, frame_at);
    const uint32_t r = icon_record(rdram, icon);
    if (!missing(r)) {
        store_u16(rdram, r + record::yaw, static_cast<uint16_t>(load_u16(rdram, r + record::yaw) + 128));
        const auto toward = [&](Screen goal, double scale_step, bool divide) {
            // A tenth of the remaining distance per axis, in double precision.
            const double x = load_f32(rdram, r + record::position), y = load_f32(rdram, r + record::position + 4);
            store_f32(rdram, r + record::position, static_cast<float>(x + (static_cast<double>(goal.x) - x) / 10.0));
            store_f32(rdram, r + record::position + 4, static_cast<float>(y + (static_cast<double>(goal.y) - y) / 10.0));
            for (uint32_t i = 0; i < 3; ++i) {
                const uint32_t s = r + record::scale + 4 * i;
                const double v = load_f32(rdram, s);
                store_f32(rdram, s, static_cast<float>(divide ? v / scale_step : v * scale_step));
            }
        };
        if (n < 20) toward({icon_point_x, icon_point_y}, module_f64(rdram, f.divisor), true);
        else if (n > 50) toward(project(rdram, ctx, target_point(), {160.0f, 120.0f}), module_f64(rdram, f.factor), false);
    }
    store_u16(rdram, frame_at, static_cast<uint16_t>(n + 1));
    return n;
}
Point player_point(const uint8_t* rdram) {
    const uint32_t p = player_object_record(rdram);
    return missing(p) ? Point{0.0f, 0.0f, 0.0f} : load_point(rdram, p + record::position);
}

}  // namespace

// item_module_empty_handler(a0, a1): keeps its arguments in the caller's argument slots
ZEPHR_FUNC void func_80378330_7EA890(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, ctx->r29, arg_u32(ctx, 0));
    store_u32(rdram, ctx->r29 + 4, arg_u32(ctx, 1));
}

// item_resource_loader_handler(task): the container's item resource, then the child ends
ZEPHR_FUNC void func_80378340_7EA8A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (call_id(rdram, ctx, s11::load_item_resource, load_u8(rdram, module_address(item_index))) == 1) destroy_task(rdram, ctx, task);
}

// message_window_setup_handler(task): the three pieces of the message window, coloured
ZEPHR_FUNC void func_8037837C_7EA8DC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    struct Piece {
        uint32_t x, y, width, height, flags, s, t, alpha, bank, entry;
    };
    static constexpr Piece pieces[3] = {{102, 80, 166, 16, 32, 0, 0, 255, 203, 0},
                                        {118, 96, 166, 128, 32, 0, 0, 255, 203, 1},
                                        {102, 224, 166, 16, 32, 0, 0, 255, 203, 2}};
    GuestFrame outer(ctx, 0x10);
    const uint32_t counter = static_cast<uint32_t>(outer.at(0));
    store_u8(rdram, counter, 0);
    for (const Piece& p : pieces) {
        {
            GuestFrame frame(ctx, 0x38);
            call_guest(rdram, ctx, LOOKUP_FUNC(s17::spawn_bank_object_overlay17_address), task, counter, p.x, p.y, p.width,
                       p.height, p.flags, p.s, p.t, p.alpha, p.bank, p.entry);
        }
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_colors, task, 2u, 0u);
    }
    install(rdram, ctx, task, module_address(window_idle_state));
}

// message_window_idle_handler(a0, a1): keeps its arguments in the caller's argument slots
ZEPHR_FUNC void func_803784C0_7EAA20(uint8_t* rdram, zephr_context* ctx) {
    store_u32(rdram, ctx->r29, arg_u32(ctx, 0));
    store_u32(rdram, ctx->r29 + 4, arg_u32(ctx, 1));
}

// container_open_start_handler(task, objects): the others paused, resource 193, the opening animation by the placement
ZEPHR_FUNC void func_803784CC_7EAA2C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (load_u8(rdram, gs::address + 0x182) != 0 || load_u8(rdram, gs::address + 0x187) != 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::clear_task_pausable, load_u32(rdram, gs::address + 0xDC));
    }
    call0(rdram, ctx, s6::pause_tasks);
    for (uint32_t i = 0; i < 3; ++i) store_f32(rdram, task + 0x40 + 4 * i, 0.0f);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0xE0);
    store_u16(rdram, gs::address + motion_flags, static_cast<uint16_t>(load_u16(rdram, gs::address + motion_flags) | 0x00C0));
    store_u16(rdram, module_address(icon_frame), 0);
    store_u32(rdram, module_address(icon_object), 0);
    store_u16(rdram, module_address(icon_spare), 0);
    store_u8(rdram, module_address(item_index), 0);
    // Until the resource loads, the steps above run again every frame.
    if (!load_resource_193(rdram, ctx, task)) return;
    call2(rdram, ctx, s6::clear_model_flag_0001, objects, model + 0x22);
    call_id(rdram, ctx, s11::start_camera_mode_task, camera_mode_16);
    call2(rdram, ctx, s6::reset_model_part_values, objects, model);
    const uint32_t id = opened(rdram);
    const bool flag_2 = has_flag_2(rdram, ctx, id);
    const uint32_t kind = flag_2 ? style(rdram, ctx, id) : 0;
    if (flag_2 && kind == 2) {
        store_u16(rdram, gs::address + 0x08, static_cast<uint16_t>(id));
        blend_record(rdram, ctx, objects, model, standing_record, 10);
        return install(rdram, ctx, task, module_address(placement_use_first_state));
    }
    const uint32_t record = module_address(flag_2 && kind == 1 ? opening_record_style_1 : opening_record);
    store_u32(rdram, module_address(anim_record_word), record);
    blend_record(rdram, ctx, objects, model, record, 5);
    if (flag_2) {
        store_u8(rdram, module_address(item_index), static_cast<uint8_t>(stored_item(rdram, ctx, id)));
        create_child(rdram, ctx, task, loader_descriptor);
    }
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) & ~0x80u);
    install(rdram, ctx, task, module_address(animation_state));
}

// container_wait_release_handler(task): until the placement's own task has let go
ZEPHR_FUNC void func_803787B0_7EAD10(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (call_id(rdram, ctx, s11::placement_has_flags_2_and_4, opened(rdram)) == 0)
        install(rdram, ctx, task, module_address(take_item_state));
}

// container_open_animation_handler(task, objects): the opening animation to its end
ZEPHR_FUNC void func_803787F0_7EAD50(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const auto opening = [&] {
        const uint32_t id = load_u32(rdram, model + 0x1C);
        return id == lid_opening || id == other_opening;
    };
    uint32_t r = 0;
    if (opening()) r = static_cast<uint32_t>(call2(rdram, ctx, s6::animate_model, objects, model)) & 0xFFFF;
    else blend_record(rdram, ctx, objects, model, load_u32(rdram, module_address(anim_record_word)), 5);
    if (!opening() || r == 0) return;
    const uint32_t id = opened(rdram);
    if (has_flag_2(rdram, ctx, id)) {
        call_id(rdram, ctx, s11::release_placement_task, id);
        return install(rdram, ctx, task, module_address(wait_release_state));
    }
    install(rdram, ctx, task, module_address(take_item_state));
}

// container_take_item_handler(task, objects): the window, the stock, the message and the icon
ZEPHR_FUNC void func_8037890C_7EAE6C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const uint32_t id = opened(rdram), item = stored_item(rdram, ctx, id);
    store_u32(rdram, module_address(window_task), create_child(rdram, ctx, task, window_descriptor));
    store_u8(rdram, module_address(item_full), 0);
    const auto add_one = [&] {
        GuestFrame frame(ctx, 0x18);
        return call_guest(rdram, ctx, s11::add_item_count, item, 1u, 0u) != 0;
    };
    if (has_flag_2(rdram, ctx, id)) {
        if (item != 0) {
            const uint32_t icon = spawn_icon(rdram, ctx, task, item);
            store_u32(rdram, module_address(icon_object), icon);
            const double lift = style(rdram, ctx, id) != 0 ? 15.0 : 5.0;
            const Screen at = project(rdram, ctx, raised(placement_point(rdram, ctx, id), lift), {160.0f, 120.0f});
            place_icon(rdram, icon, at, module_f32(rdram, 0x803894FC));
            if (add_one()) {
                show_message(rdram, ctx, 0x80389454, nullptr);
                store_u8(rdram, module_address(item_full), 1);
            } else {
                show_message(rdram, ctx, 0x8038947C, &item);
                call2(rdram, ctx, s11::set_placement_byte8, id, 0);
            }
            start_preview(rdram, ctx, task, icon, item);
        } else {
            show_message(rdram, ctx, 0x80389484, nullptr);
        }
    } else if (add_one()) {
        show_message(rdram, ctx, 0x803894A0, nullptr);
    } else {
        show_message(rdram, ctx, 0x803894C8, &item);
        call_id(rdram, ctx, s11::remove_live_placement, id);
        if (item == 38) call_id(rdram, ctx, s11::game_flag_set, 626);
    }
    const uint32_t follow = module_address(load_u32(rdram, model + 0x1C) == lid_opening ? follow_record_lid : follow_record_other);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, load_u32(rdram, follow), load_u32(rdram, follow + 4),
                   load_u32(rdram, follow + 8));
    }
    install(rdram, ctx, task, module_address(icon_state));
}

// container_item_icon_handler(task): 72 frames of the icon's flight, back into the container when the stock is full
ZEPHR_FUNC void func_80378CD8_7EB238(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t icon = load_u32(rdram, module_address(icon_object));
    // Without an icon the state lasts one frame and none of the end actions run.
    if (missing(icon)) return install(rdram, ctx, task, module_address(close_state));
    const uint32_t id = opened(rdram);
    const bool full = load_u8(rdram, module_address(item_full)) != 0;
    const int16_t n = fly_icon(rdram, ctx, container_flight, icon, [&] {
        const bool tall = style(rdram, ctx, id) != 0;
        if (full) return raised(placement_point(rdram, ctx, id), tall ? 15.0 : 5.0);
        return raised(player_point(rdram), tall ? 15.0 : 8.0);
    });
    if (n <= 70) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_object, icon);
    }
    call0(rdram, ctx, s11::end_item_preview);
    stop_camera_mode(rdram, ctx);
    if (full) call_id(rdram, ctx, s11::finish_placement_task, id);
    install(rdram, ctx, task, module_address(close_state));
}

// container_close_message_handler(task, objects): at the animation's end the message and its window go
ZEPHR_FUNC void func_803790F0_7EB650(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (call2(rdram, ctx, s6::animate_model, objects, model) == 0) return;
    clear_message(rdram, ctx, 0x803894D0);
    destroy_task(rdram, ctx, load_u32(rdram, module_address(window_task)));
    blend_record(rdram, ctx, objects, model, standing_record, 5);
    install(rdram, ctx, task, module_address(return_state));
}

// container_return_control_handler(task, objects): standing again, the others resumed, character control
ZEPHR_FUNC void func_80379190_7EB6F0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    store_u16(rdram, gs::address + motion_flags, static_cast<uint16_t>(load_u16(rdram, gs::address + motion_flags) & ~0x0050u));
    blend_record(rdram, ctx, objects, model, standing_record, 5);
    if (load_u32(rdram, model + 0x1C) != standing) return;
    call0(rdram, ctx, s6::resume_tasks);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_task_pausable, load_u32(rdram, gs::address + 0xDC));
    }
    release_resource_193(rdram, ctx);
    install(rdram, ctx, task, character_control_handler);
}

// container_approach_handler(task, objects): the nearest placement in reach, level with the player and faced
ZEPHR_FUNC void func_80379244_7EB7A4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const uint32_t p = player_object_record(rdram);
    const Point at = player_point(rdram);
    uint32_t id = 0;
    {
        GuestFrame frame(ctx, 0x18);
        id = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_placement_at_point, at.x, at.y, std::bit_cast<uint32_t>(at.z),
                                              std::bit_cast<uint32_t>(5.0f))) & 0xFFFF;
    }
    if (id != 0 && !missing(p)) {
        store_u16(rdram, gs::address + opened_id, static_cast<uint16_t>(id));
        const Point c = placement_point(rdram, ctx, id);
        if (zephr::trunc_to_s32(std::fabs(at.y - c.y)) < 3) {
            int32_t angle = 0;
            {
                GuestFrame frame(ctx, 0x18);
                angle = call_guest(rdram, ctx, s6::atan2_13bit, at.z - c.z, at.x - c.x);
            }
            const int32_t target = (6144 - angle) & 0x1FFF;
            const int32_t yaw = load_s16(rdram, p + record::yaw) & 0x1FFF;
            store_u16(rdram, p + record::yaw, static_cast<uint16_t>(yaw));
            const int32_t diff = yaw - target;
            const int32_t gap = (diff & 0x1000) != 0 ? 8192 - (diff & 0x1FFF) : diff & 0xFFF;
            if (gap <= 1024) {
                store_u16(rdram, p + record::yaw, static_cast<uint16_t>(target));
                return install(rdram, ctx, task, module_address(start_state));
            }
        }
    }
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s17::climb_mode_address), task, objects, model, 0u);
    }
    install(rdram, ctx, task, character_control_handler);
}

// request_item_reward(a0 item, a1..a3 and two stack words): the reward the display child shows
ZEPHR_FUNC void func_80379498_7EB9F8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t request = module_address(reward_request);
    store_u16(rdram, request, static_cast<uint16_t>(arg_u32(ctx, 0) & 0xFF));
    for (int i = 1; i < 6; ++i) store_u32(rdram, request + 4 * static_cast<uint32_t>(i), arg_word(rdram, ctx, i));
}

// item_reward_start_handler(task): once resource 193 loads, the reward's icon over its world point and the message
ZEPHR_FUNC void func_803794DC_7EBA3C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!load_resource_193(rdram, ctx, task)) return;
    call_id(rdram, ctx, s11::start_camera_mode_task, camera_mode_16);
    store_u16(rdram, module_address(reward_frame), 0);
    const uint32_t request = module_address(reward_request);
    const uint32_t item = load_u16(rdram, request);
    const uint32_t icon = spawn_icon(rdram, ctx, task, item);
    store_u32(rdram, module_address(reward_icon), icon);
    // The request's point is projected without presets: 0.0 stands where nothing was set.
    const Screen at = project(rdram, ctx, load_point(rdram, request + 4), {0.0f, 0.0f});
    place_icon(rdram, icon, at, module_f32(rdram, 0x80389510));
    start_preview(rdram, ctx, task, icon, item);
    store_u32(rdram, module_address(window_task), create_child(rdram, ctx, task, window_descriptor));
    show_message(rdram, ctx, 0x803894F0, &item);
    install(rdram, ctx, task, module_address(reward_icon_state));
}

// item_reward_icon_handler(task): 72 frames of the reward icon's flight to the player, then the child ends
ZEPHR_FUNC void func_80379690_7EBBF0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t icon = load_u32(rdram, module_address(reward_icon));
    if (missing(icon)) {
        // No icon was made: what the start took is given back before the child ends.
        stop_camera_mode(rdram, ctx);
        release_resource_193(rdram, ctx);
        return destroy_task(rdram, ctx, task);
    }
    const int16_t n = fly_icon(rdram, ctx, reward_flight, icon, [&] { return raised(player_point(rdram), 14.0); });
    if (n <= 70) return;
    clear_message(rdram, ctx, 0x803894F8);
    destroy_task(rdram, ctx, load_u32(rdram, module_address(window_task)));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::destroy_object, icon);
    }
    call0(rdram, ctx, s11::end_item_preview);
    stop_camera_mode(rdram, ctx);
    release_resource_193(rdram, ctx);
    destroy_task(rdram, ctx, task);
}
