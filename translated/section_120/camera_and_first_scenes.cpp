// Section 120's handlers of the opening: the held shot and the 120-frame
// camera move with its bob and sounds, the clock-gated placement shot, the
// first object set-up, the scenes on actor 1's frames and the later shots
// that also place and move the anchor chain's third and fourth descendants.
// The other handlers of this stretch, the tasks of event actors 1 and 2
// among them, are rows of the family tables in handlers/.
//
// Where a link of the anchor chain is empty, a handler that waits returns its
// waiting state and writes nothing; the others skip the stores through it.
#include "object_setup.h"
#include "scene_calls.h"
#include "velquora/section_006.h"

using namespace velquora::section120;

namespace {

constexpr uint32_t bob_height = 0x6470;     // float h
constexpr uint32_t bob_direction = 0x6474;  // 0 or 1
constexpr uint32_t saved_view = 0x7130;     // eye x, eye z, target x, target z past the image
constexpr uint32_t move_sound = 1655;

}  // namespace

// The held shot: while machine 0 of track 4 is at 8 or below, the shot again
// and 0; above 8 the bob starts at 18.0, frame counter (0, 0) starts, and 1.
ZEPHR_FUNC void func_801E1BE0_7A0BC0(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    shot_global_float(rdram, ctx, 5.0f);
    if (machine_state(rdram, ctx, 4) > 8) {
        store_f32(rdram, at(bob_height), 18.0f);
        store_u32(rdram, at(bob_direction), 0);
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::start_event_frame_counter_address), 0u, 0u);
        return return_s32(ctx, 1);
    }
    set_shot(rdram, ctx, {module_float(rdram, 0x7050), {module_float(rdram, 0x7054), module_float(rdram, 0x7058), 12.6f},
                          {module_float(rdram, 0x705C), 13.5f, -8.8f}});
    return_s32(ctx, 0);
}

// The camera move of 120 frames on counter (0, 0), writing the camera's eye
// and target directly: x and z over three phases (0-49, 50-89, 90-119), y from
// the bob in the first two; 2 once 120 frames have passed, else 1.
ZEPHR_FUNC void func_801E1C94_7A0C74(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frame_counter_reached_address), 0u, 0u, 120u) != 0) {
        call_guest(rdram, ctx, LOOKUP_FUNC(s60::stop_event_frame_counter_address), 0u, 0u);
        return return_s32(ctx, 2);
    }
    const uint32_t n = static_cast<uint32_t>(call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_frames_since_address), 0u, 0u));
    const uint32_t cam = camera_record(rdram);
    const auto f = [&](uint32_t offset) { return module_float(rdram, offset); };
    const auto put = [&](uint32_t field, float value) {
        if (!missing(cam)) store_f32(rdram, cam + field, value);
    };
    if (n >= 90) {
        const float t = static_cast<float>(n - 90) / 30.0f;
        const float h = f(bob_height);
        put(camera::eye_x, f(0x708C) + f(0x7088) * t);
        put(camera::eye_y, h + (f(0x7090) - h) * t);
        put(camera::eye_z, f(0x7098) + f(0x7094) * t);
        put(camera::target_x, f(0x709C));
        put(camera::target_y, h + (f(0x70A0) - h) * t);
        put(camera::target_z, f(0x70A4));
        return return_s32(ctx, 1);
    }
    if (n < 50) {
        const float t = static_cast<float>(n) / 50.0f;
        const float view[4] = {f(0x7064) + f(0x7060) * t, f(0x706C) + f(0x7068) * t, f(0x7070) * t + -121.5f, f(0x7074)};
        put(camera::eye_x, view[0]);
        put(camera::eye_z, view[1]);
        put(camera::target_x, view[2]);
        put(camera::target_z, view[3]);
        for (uint32_t i = 0; i < 4; ++i) store_f32(rdram, at(saved_view + 4 * i), view[i]);
    } else {
        const float t = static_cast<float>(n - 50) / 40.0f;
        const auto toward = [&](uint32_t saved, uint32_t end) {
            const float s = f(saved);
            return s + (f(end) - s) * t;
        };
        put(camera::eye_x, toward(saved_view, 0x7078));
        put(camera::eye_z, toward(saved_view + 4, 0x707C));
        put(camera::target_x, toward(saved_view + 8, 0x7080));
        put(camera::target_z, toward(saved_view + 12, 0x7084));
    }
    // The bob: 16.0 up to 18.0 and back, 20 frames a period.
    const uint32_t r = n % 10;
    if (r == 0) store_u32(rdram, at(bob_direction), load_u32(rdram, at(bob_direction)) == 0 ? 1u : 0u);
    const float c = static_cast<float>(load_u32(rdram, at(bob_direction)) != 0 ? r : 9 - r);
    const float h = 2.0f * (c / 9.0f) + 16.0f;
    store_f32(rdram, at(bob_height), h);
    put(camera::target_y, h);
    if (!missing(cam)) put(camera::eye_y, load_f32(rdram, cam + camera::target_y));
    if ((n % 25 == 10 || n % 25 == 22) && !missing(cam))
        positional_sound(rdram, ctx, load_f32(rdram, cam + camera::eye_x), load_f32(rdram, cam + camera::eye_y),
                         load_f32(rdram, cam + camera::eye_z), move_sound, 1.5f, 1.0f);
    return_s32(ctx, 1);
}

// At event time 0: K1 placed, a shot, actor slot 0's motion; 8 (7 before).
ZEPHR_FUNC void func_801E2130_7A1110(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (!eo::event_clock_reached_us(rdram, ctx, 0) || missing(eo::placement_record(rdram, 1)))
        return return_s32(ctx, 7);
    place_chain_actor(rdram, 1, -113.0f, 10.5f, 30.0f, 0x1800);
    set_shot(rdram, ctx, {module_float(rdram, 0x70A8), {module_float(rdram, 0x70AC), -2.5f, 42.0f},
                          {module_float(rdram, 0x70B0), module_float(rdram, 0x70B4), 31.6f}});
    post(rdram, ctx, 0, 0x02A80037, 0, 1, 1.0f);
    return_s32(ctx, 8);
}

// The first object set-up (after track 2's first machine reaches 2).
ZEPHR_FUNC void func_801E2818_7A17F8(uint8_t* rdram, zephr_context* ctx) {
    const ObjectSetup setup = {
        {0x8038D88C, at(0x6518), at(0x6518), at(0x6528), at(0x6508), at(0x6508)},
        {
            {{0.0f, 0.0f, 0.0f}, true, 256, 0x801D9768, {255, 255, 255, 255}, {-1}},
            {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9FE8, {0, 255, 255, 255}, {255, 255, 255, 255}},
            {{0.0f, 0.0f, 0.0f}, false, 768, 0x801D9FE8, {0, 255, 255, 0}, {255, 255, 255, 255}},
            {{0.0f, 0.0f, 0.0f}, false, 256, 0x801DA088, {255, 255, 255, 127}, {-1}},
            {{-145.0f, 0.0f, 0.0f}, true, 0, 0, {-1}, {-1}},
            {{0.0f, 0.0f, 0.0f}, true, 0, 0, {-1}, {-1}},
        },
    };
    run_object_setup(rdram, ctx, setup);
}


// 7 once actor 1 is ready; until then the move sound at K1 on frames 45 and
// 66 of actor 1's motion 0x01B8003A, and 6.
ZEPHR_FUNC void func_801E350C_7A24EC(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_is_ready_address)) != 0) return return_s32(ctx, 7);
    const auto on_frame = [&](uint32_t frame_number) {
        return call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_motion_is_address), 0x01B8003Au, frame_number) != 0;
    };
    if ((on_frame(45) || on_frame(66)) && !missing(eo::placement_record(rdram, 1)))
        positional_sound(rdram, ctx, kind_float(rdram, 1, 4), kind_float(rdram, 1, 8), kind_float(rdram, 1, 0xC),
                         move_sound, module_float(rdram, 0x70B8), 1.0f);
    return_s32(ctx, 6);
}

// 8 while actor 1 is busy; then K1 turned, its motion and the move sound; 9.
ZEPHR_FUNC void func_801E35E4_7A25C4(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    if (call_guest(rdram, ctx, LOOKUP_FUNC(s60::event_actor01_busy_address)) != 0 ||
        missing(eo::placement_record(rdram, 1)))
        return return_s32(ctx, 8);
    store_u16(rdram, eo::placement_record(rdram, 1) + 0x12, 0x1800);
    post(rdram, ctx, 0, 0x0168003F, 0, 256, 1.0f);
    positional_sound(rdram, ctx, kind_float(rdram, 1, 4), kind_float(rdram, 1, 8), kind_float(rdram, 1, 0xC), move_sound,
                     module_float(rdram, 0x70BC), 1.0f);
    return_s32(ctx, 9);
}

// K1's x set far off and actor 1's motion; 11.
ZEPHR_FUNC void func_801E36A8_7A2688(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    const uint32_t k1 = eo::placement_record(rdram, 1);
    if (!missing(k1)) store_f32(rdram, k1 + 4, 5120.0f);
    post(rdram, ctx, 0, 0x0168003F, 0, 4352, 1.0f);
    return_s32(ctx, 11);
}

// A shot and sound 114; 1.
ZEPHR_FUNC void func_801E3F70_7A2F50(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::small_frame_size, eo::small_frame_ra);
    shot_global_float(rdram, ctx, 5.0f);
    set_shot(rdram, ctx, {module_float(rdram, 0x70C0), {module_float(rdram, 0x70C4), 12.5f, -10.8f},
                          {module_float(rdram, 0x70C8), 14.5f, -40.2f}});
    play_event_sound(rdram, ctx, 114);
    return_s32(ctx, 1);
}

// A shot, actor slot 0's motion, K3 and K4 placed with the motions of slots 2 and 3; 5.
ZEPHR_FUNC void func_801E4060_7A3040(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    shot_global_float(rdram, ctx, 5.0f);
    set_shot(rdram, ctx, {module_float(rdram, 0x70CC), {module_float(rdram, 0x70D0), module_float(rdram, 0x70D4), -3.9f},
                          {module_float(rdram, 0x70D8), module_float(rdram, 0x70DC), -35.9f}});
    post(rdram, ctx, 0, 0x0348007A, 0, 256, 10.0f);
    place_chain_actor(rdram, 3, -217.0f, 0.0f, module_float(rdram, 0x70E0), 200);
    post(rdram, ctx, 2, 0x0320001A, 0, 256, 10.0f);
    place_chain_actor(rdram, 4, module_float(rdram, 0x70E4), 0.0f, module_float(rdram, 0x70E8), 0x800);
    post(rdram, ctx, 3, 0x0320001A, 0, 256, 10.0f);
    return_s32(ctx, 5);
}

// A shot, K3 and K4 placed with the motions of slots 2 and 3; 8.
ZEPHR_FUNC void func_801E4318_7A32F8(uint8_t* rdram, zephr_context* ctx) {
    eo::HandlerFrame frame(rdram, ctx, eo::motion_frame_size, eo::motion_frame_ra);
    shot_global_float(rdram, ctx, 5.0f);
    set_shot(rdram, ctx, {module_float(rdram, 0x70EC), {module_float(rdram, 0x70F0), 12.5f, -10.8f},
                          {module_float(rdram, 0x70F4), 14.5f, -40.2f}});
    place_chain_actor(rdram, 3, module_float(rdram, 0x70F8), 0.0f, module_float(rdram, 0x70FC), 0x800);
    post(rdram, ctx, 2, 0x03200039, 0, 1, 1.0f);
    place_chain_actor(rdram, 4, module_float(rdram, 0x7100), 0.0f, module_float(rdram, 0x7104), 0x120);
    post(rdram, ctx, 3, 0x0320001A, 0, 256, 10.0f);
    return_s32(ctx, 8);
}
