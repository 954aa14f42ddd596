// The placement-use sequence the player's task runs at a live placement:
// the standing pose and resource 427, the approach, the camera beside the
// placement, the player set on it with full hit points while the placement
// glow plays, the menu screen after the glow, the camera in front of the
// placement and the release that hands over to the exit.
#include "placement_sequence.h"
#include "velquora/section_014.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;
using namespace velquora::section153::placement_sequence;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t seated_record = 0x80388784;
constexpr uint32_t seated = 0x01680059;
constexpr uint32_t glow_busy = 0x803887E4, glow_descriptor = 0x80388790;
constexpr uint32_t character_status = 0x8017DC40;  // u16 maximum, u16 current hit points
// A u16 table read at this fixed address (the module does not relocate it).
constexpr uint32_t menu_numbers = 0x803787A4;
constexpr uint32_t beside_tag = 0x8038910C, front_tag = 0x803891E8;
constexpr uint32_t beside_height = 0x80389370, front_sin_distance = 0x80389388, front_cos_distance = 0x80389390;

constexpr uint32_t wait_release = 0x80376C24, approach = 0x80376CA8, frame_camera = 0x80376DC0;
constexpr uint32_t place_player = 0x80376F84, wait_pose = 0x803770A8, open_menu = 0x80377140, run_menu = 0x803771A4;
constexpr uint32_t camera_after_menu = 0x80377478, release = 0x803775C0;

}  // namespace

// placement_use_wait_anim(task, objects): the standing pose and resource 427, then the placement task is released
ZEPHR_FUNC void func_80376B80_7E90E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    blend(rdram, ctx, objects, model, standing_record, 10);
    if (!animation_is(rdram, model, standing)) return;
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::request_resource_load_checked, task, resource_427, 0u) != 1) return;
    }
    placement_call(rdram, ctx, s11::release_placement_task);
    set_task_handler(rdram, ctx, task, wait_release);
}

// placement_use_wait_release(task, objects): waits until the placement is free
ZEPHR_FUNC void func_80376C24_7E9184(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    model_call(rdram, ctx, s6::animate_model, objects, model);
    if (placement_call(rdram, ctx, s11::placement_has_flags_2_and_4) != 0) return;
    store_u32(rdram, task + player_flags, load_u32(rdram, task + player_flags) & ~0x80u);
    model_call(rdram, ctx, s6::clear_model_flags_0300, objects, model + 0x22);
    model_call(rdram, ctx, s6::reset_model_part_values, objects, model);
    set_task_handler(rdram, ctx, task, approach);
}

// placement_use_approach(task, objects): turns toward the placement until within 3.0 of it in x/z
ZEPHR_FUNC void func_80376CA8_7E9208(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const Placement p = placement(rdram, ctx);
    int32_t outside = 1;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s14::turn_task_toward_xz_step, task, std::bit_cast<uint32_t>(p.at.x),
                   std::bit_cast<uint32_t>(p.at.z), 128u);
        outside = call_guest(rdram, ctx, s11::task_outside_xz_radius, task, std::bit_cast<uint32_t>(p.at.x),
                             std::bit_cast<uint32_t>(p.at.z), std::bit_cast<uint32_t>(3.0f));
    }
    if (outside == 0) {
        model_call(rdram, ctx, s6::reset_model_part_values, objects, model);
        blend(rdram, ctx, objects, model, standing_record, 5);
        set_task_handler(rdram, ctx, task, frame_camera);
    }
    if (animation_is(rdram, model, walking)) model_call(rdram, ctx, s6::animate_model, objects, model);
    else blend(rdram, ctx, objects, model, module_address(approach_record), 10);
}

// placement_use_frame_camera(task, objects): once standing, the camera beside the placement
ZEPHR_FUNC void func_80376DC0_7E9320(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    blend(rdram, ctx, objects, model, standing_record, 5);
    if (!animation_is(rdram, model, standing)) return;
    placement_call(rdram, ctx, s11::finish_placement_task);
    const Placement p = placement(rdram, ctx);
    const int32_t a = p.yaw + 3072;
    const Point eye{p.at.x + 9.5f * sin13(rdram, ctx, a), widen_add(p.at.y, 17.0), p.at.z + 9.5f * cos13(rdram, ctx, a)};
    const Point target{p.at.x, widen_add(p.at.y, module_f64(rdram, beside_height)), p.at.z};
    goal(rdram, ctx, beside_tag, 378, task, 0, eye, target);
    set_task_handler(rdram, ctx, task, place_player);
}

// placement_use_place_player(task, objects): the player on the placement facing away, full hit points, the glow
ZEPHR_FUNC void func_80376F84_7E94E4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    const Placement p = placement(rdram, ctx);
    set_player(rdram, p, true, p.yaw + 4096);
    if (!animation_is(rdram, model, seated)) blend(rdram, ctx, objects, model, module_address(seated_record), 10);
    if (placement_call(rdram, ctx, s11::placement_has_flags_2_and_4) != 0) return;
    store_u8(rdram, module_address(glow_busy), 1);
    store_u16(rdram, character_status + 2, load_u16(rdram, character_status));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_task, task, module_address(glow_descriptor));
    }
    set_task_handler(rdram, ctx, task, wait_pose);
}

// placement_use_wait_pose(task, objects): the pose played out and blended back toward standing
ZEPHR_FUNC void func_803770A8_7E9608(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    if (animation_is(rdram, model, standing)) return;
    if (model_call(rdram, ctx, s6::animate_model, objects, model) == 0) return;
    if (blend(rdram, ctx, objects, model, standing_record, 15) == 0) return;
    set_task_handler(rdram, ctx, task, open_menu);
}

// placement_use_open_menu(task): the menu screen once the glow has ended
ZEPHR_FUNC void func_80377140_7E96A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u8(rdram, module_address(glow_busy)) != 0) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::open_menu_screen);
    }
    set_state_u16(rdram, 0x06, load_u16(rdram, menu_numbers + 2u * current_id(rdram)));
    set_task_handler(rdram, ctx, task, run_menu);
}

// placement_use_run_menu(task): runs the menu screen until it closes
ZEPHR_FUNC void func_803771A4_7E9704(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    {
        GuestFrame frame(ctx, 0x18);
        if (call_guest(rdram, ctx, s11::update_menu_screen) == 0) return;
        call_guest(rdram, ctx, s11::reset_text_and_windows);
    }
    set_task_handler(rdram, ctx, task, camera_after_menu);
}

// placement_use_camera_after_menu(task): the camera in front of the placement
ZEPHR_FUNC void func_80377478_7E99D8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Placement p = placement(rdram, ctx);
    const Point eye{along(p.at.x, module_f64(rdram, front_sin_distance), sin13(rdram, ctx, p.yaw)), widen_add(p.at.y, 25.0),
                    along(p.at.z, module_f64(rdram, front_cos_distance), cos13(rdram, ctx, p.yaw))};
    goal(rdram, ctx, front_tag, 530, task, 0, eye, {p.at.x, widen_add(p.at.y, 15.0), p.at.z});
    set_task_handler(rdram, ctx, task, release);
}

// placement_use_release(task): the player at the placement's x/z and yaw, the placement task released
ZEPHR_FUNC void func_803775C0_7E9B20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const Placement p = placement(rdram, ctx);
    set_player(rdram, p, false, p.yaw);
    placement_call(rdram, ctx, s11::release_placement_task);
    set_task_handler(rdram, ctx, task, exit_wait_release);
}
