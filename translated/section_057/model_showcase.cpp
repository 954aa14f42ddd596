// The model showcase: a camera task places a model of bank 232 and drives
// the camera through its goals while the model turns; an actor task poses a
// second model through eight steps and moves the shared sequence state the
// camera follows. A, Z or START skips to the last state; a second press, or
// the 152nd frame there, sets the main loop's request half-word.
#include "menu_calls.h"

using namespace velquora::section57::calls;

namespace {

constexpr uint32_t state_timer = 0x801CFE00;   // u16, frames in state 4
constexpr uint32_t sequence_state = 0x801CFE02;  // u8 0..4
constexpr uint32_t state3_counter = 0x801CFE03;  // u8, printed
constexpr uint32_t rise_speed = 0x801CFE04;      // f32
constexpr uint32_t rise_deceleration = 0x801CFCE8;  // f64
constexpr uint32_t model_descriptor = 0x80164F40;
constexpr uint32_t actor_model = 0x5C;  // task word: the actor's model record
constexpr uint32_t retire_handler = 0x80127014;
constexpr uint32_t skip_state = 4;

uint8_t state(const uint8_t* rdram) { return load_u8(rdram, sequence_state); }
void set_state(uint8_t* rdram, uint8_t s) { store_u8(rdram, sequence_state, s); }
void request_leave(uint8_t* rdram) { store_u16(rdram, g::resolution_request, 1); }

struct Goal {
    uint32_t tag, tag_number, kind;
    float eye_speed, eye_x, eye_y, eye_z, target_speed, target_x, target_y, target_z;
};
int32_t camera_goal(uint8_t* rdram, zephr_context* ctx, uint32_t camera, const Goal& g) {
    return call_guest(rdram, ctx, s11::set_camera_goal, g.tag, g.tag_number, camera, 0u, g.kind, g.eye_speed, g.eye_x,
                      g.eye_y, g.eye_z, g.target_speed, g.target_x, g.target_y, g.target_z, 0.0f, 35.0f, 0xFFFFFFFFu,
                      0xFFFFFFFFu);
}
constexpr float not_given = 4294967296.0f;  // 2^32: the move has no speed of its own
Goal skip_goal(const uint8_t* rdram) {
    return {0x801CFB44, 193, 2, 0.0f, 15.0f, 226.0f, 860.0f, 0.0f, 12.0f, 160.0f, load_f32(rdram, 0x801CFCDC)};
}
constexpr Goal goal_a{0x801CFBD4, 220, 1, 10.0f, 0.0f, 120.0f, 50.0f, 10.0f, 0.0f, 95.0f, -200.0f};
Goal goal_b(const uint8_t* rdram) {
    return {0x801CFC10, 226, 2, 10.0f, 15.0f, 226.0f, 860.0f, not_given, 12.0f, 160.0f, load_f32(rdram, 0x801CFCE0)};
}
Goal goal_c(const uint8_t* rdram) {
    return {0x801CFC80, 238, 1, 10.0f, 15.0f, 226.0f, 860.0f, 10.0f, 12.0f, 160.0f, load_f32(rdram, 0x801CFCE4)};
}

void slot15_line(uint8_t* rdram, zephr_context* ctx, uint32_t format, uint32_t value) {
    print(rdram, ctx, 15, centred, 180, format, value, 4u, 1u);
}

uint32_t kind_record(const uint8_t* rdram, uint32_t o) { return load_u32(rdram, o + object::large_record); }

// The actor's model step; true when its model reached the pose.
bool model_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects) {
    return call_guest(rdram, ctx, s6::animate_model, objects, load_u32(rdram, t + actor_model)) != 0;
}
void set_part_vector(uint8_t* rdram, zephr_context* ctx, uint32_t objects, uint32_t vector) {
    call_guest(rdram, ctx, s11::set_objects_vec5c_all, objects, vector);
}
// Once the camera is in state 3 the actor task ends on its next step frame.
void retire_when_done(uint8_t* rdram, zephr_context* ctx, uint32_t t) {
    if (state(rdram) >= 3) set_handler(rdram, ctx, t, retire_handler);
}

// Steps 1, 2 and 4..7: on contact the step's vector, `extra`, then `next` (0 stays).
template <typename Extra>
void actor_step(uint8_t* rdram, zephr_context* ctx, uint32_t vector, uint32_t next, Extra extra) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    const bool posed = model_step(rdram, ctx, t, objects);
    retire_when_done(rdram, ctx, t);
    if (!posed) return;
    set_part_vector(rdram, ctx, objects, vector);
    extra();
    if (next != 0) set_handler(rdram, ctx, t, next);
}
void nothing() {}

}  // namespace

// showcase_camera_start_handler(task): the model of bank 232 at its spawn point, the sequence at 0.
ZEPHR_FUNC void func_801CBDC0_6AE7E0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s6::create_object, t, model_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, t);
    call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, t, 0u);
    call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, t, 0u, 232u, 0u);
    const uint32_t model = word(rdram, object_array);
    call_guest(rdram, ctx, s6::set_object_sort_key, model, 0x80000C00u);
    if (!missing(model) && !missing(kind_record(rdram, model)))
        set_vector(rdram, kind_record(rdram, model) + model_field::scale, 1.0f, 1.0f, 1.0f);
    store_u8(rdram, state3_counter, 0);
    store_u16(rdram, state_timer, 0);
    set_state(rdram, 0);
    set_handler(rdram, ctx, t, s57::showcase_camera_handler_address);
}

// showcase_camera_handler(task): the skip, the state's goal and line, the turn.
// The goal C and the turn follow the state read before this frame's own
// change, so the frame that reaches state 3 from goal B does not yet turn.
ZEPHR_FUNC void func_801CBE88_6AE8A8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    if (load_u16(rdram, pad0_new) & confirm_buttons) {
        if (state(rdram) >= skip_state) return request_leave(rdram);
        set_state(rdram, skip_state);
        camera_goal(rdram, ctx, t, skip_goal(rdram));
        slot15_line(rdram, ctx, 0x801CFB80, 255);
    }
    const uint8_t s = state(rdram);
    if (s == 4) {
        const uint16_t before = load_u16(rdram, state_timer);
        store_u16(rdram, state_timer, static_cast<uint16_t>(before + 1));
        if (before > 150) return request_leave(rdram);
    }
    if (s == 2) {
        if (camera_goal(rdram, ctx, t, goal_b(rdram)) == 0) set_state(rdram, 3);
    } else if (s == 1) {
        camera_goal(rdram, ctx, t, goal_a);
    } else if (s == 3) {
        uint32_t value = 255;
        if (load_u8(rdram, state3_counter) == 255) {
            set_state(rdram, 4);
        } else {
            value = load_u8(rdram, state3_counter) + 1u;
            store_u8(rdram, state3_counter, static_cast<uint8_t>(value));
        }
        slot15_line(rdram, ctx, 0x801CFC4C, value);
    }
    if (s != 3 && s != 4) return;
    camera_goal(rdram, ctx, t, goal_c(rdram));
    const uint32_t model = load_u32(rdram, t + task::first_object);
    if (missing(model) || missing(kind_record(rdram, model))) return;
    const uint32_t yaw = kind_record(rdram, model) + model_field::rotation_y;
    store_u16(rdram, yaw, static_cast<uint16_t>((load_u16(rdram, yaw) + 32) & 0x1FFF));
}

// showcase_actor_spawn(parent): the actor task of the showcase's second model.
ZEPHR_FUNC void func_801CC294_6AECB4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    GuestFrame frame(ctx, frame_size);
    call_guest(rdram, ctx, s11::create_actor_task_default, parent, 80u, 2u, 3u, s57::showcase_actor_step_0_address);
}

// showcase_actor_step_0(task, objects): the first pose, the model's flag +0x78.
ZEPHR_FUNC void func_801CC2CC_6AECEC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    set_part_vector(rdram, ctx, objects, 0x801CE688);
    model_step(rdram, ctx, t, objects);
    store_u16(rdram, load_u32(rdram, t + actor_model) + 0x78, 1);
    set_handler(rdram, ctx, t, s57::showcase_actor_step_1_address);
}

// showcase_actor_step_1 .. 2(task, objects)
ZEPHR_FUNC void func_801CC344_6AED64(uint8_t* rdram, zephr_context* ctx) {
    actor_step(rdram, ctx, 0x801CE6AC, s57::showcase_actor_step_2_address, nothing);
}
ZEPHR_FUNC void func_801CC3DC_6AEDFC(uint8_t* rdram, zephr_context* ctx) {
    actor_step(rdram, ctx, 0x801CE6B8, s57::showcase_actor_step_3_address, [&] { store_f32(rdram, rise_speed, 3.0f); });
}

// showcase_actor_step_3(task, objects): the model rises, slowing, until its speed is spent.
ZEPHR_FUNC void func_801CC484_6AEEA4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    GuestFrame frame(ctx, frame_size);
    model_step(rdram, ctx, t, objects);
    const uint32_t o = word(rdram, objects);
    const float speed = load_f32(rdram, rise_speed);
    if (!missing(o) && !missing(kind_record(rdram, o))) {
        const uint32_t y = kind_record(rdram, o) + 8;
        store_f32(rdram, y, load_f32(rdram, y) + speed);
    }
    const auto slower = static_cast<float>(static_cast<double>(speed) - load_f64(rdram, rise_deceleration));
    store_f32(rdram, rise_speed, slower);
    retire_when_done(rdram, ctx, t);
    if (slower > 0.0f) return;
    set_part_vector(rdram, ctx, objects, 0x801CE6C4);
    set_handler(rdram, ctx, t, s57::showcase_actor_step_4_address);
}

// showcase_actor_step_4 .. 7(task, objects); step 7 stays, setting state 2 on each contact.
ZEPHR_FUNC void func_801CC574_6AEF94(uint8_t* rdram, zephr_context* ctx) {
    actor_step(rdram, ctx, 0x801CE6D0, s57::showcase_actor_step_5_address, [&] { set_state(rdram, 1); });
}
ZEPHR_FUNC void func_801CC618_6AF038(uint8_t* rdram, zephr_context* ctx) {
    actor_step(rdram, ctx, 0x801CE6DC, s57::showcase_actor_step_6_address, nothing);
}
ZEPHR_FUNC void func_801CC6B0_6AF0D0(uint8_t* rdram, zephr_context* ctx) {
    actor_step(rdram, ctx, 0x801CE6E8, s57::showcase_actor_step_7_address, nothing);
}
ZEPHR_FUNC void func_801CC748_6AF168(uint8_t* rdram, zephr_context* ctx) {
    actor_step(rdram, ctx, 0x801CE694, 0, [&] { set_state(rdram, 2); });
}
