// The interactive placed object from its spawn record to the player's
// approach: the done-flag test and bank load, the actor creation (the task
// becomes its own actor), the placement with collision data and home point,
// the idle state that waits for the player (near, or an examine request) and
// the turn toward the player.
#include "placed_object.h"
#include "velquora/section_014.h"

using namespace velquora::section153;
using namespace velquora::section153::placed;

namespace {

namespace s14 = velquora::section_14;

constexpr uint32_t actor_parent_handler_a = 0x8012E5B0, actor_parent_handler_c = 0x8012E6BC;
constexpr uint32_t bank_owner = 0x80127014;           // the section-11 routine named as the bank's owner
constexpr uint32_t collision_resource = 0x8017201C;  // -> {-> u16 resource tag, -> word offset}
constexpr uint32_t actor_ready = 0x80376218, idle = 0x803762E0, face_player = 0x8037644C, interact = 0x803764BC;


}  // namespace

// placed_object_start(task): removed when its done flag is set, else the bank is loaded
ZEPHR_FUNC void func_803760D8_7E8638(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint16_t done = load_u16(rdram, spawn_record(rdram, task) + spawn::done_flag);
    if (done != 0 && game_flag(rdram, ctx, done)) return destroy_task(rdram, ctx, task);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::set_task_pausable, task);
    if (call_guest(rdram, ctx, s11::load_task_bank, task, bank_owner) != 0)
        set_task_handler(rdram, ctx, task, 0x80376160);
}

// placed_object_create_actor(task): kinds 0..2 become their own actor; 3 and above stay inert
ZEPHR_FUNC void func_80376160_7E86C0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), sp = spawn_record(rdram, task);
    const uint8_t kind = load_u8(rdram, sp + spawn::kind);
    if (kind >= 3) return;
    store_u32(rdram, task + handler_a, actor_parent_handler_a);
    store_u32(rdram, task + handler_c, actor_parent_handler_c);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::create_actor_task_default, task, uint32_t{load_u16(rdram, sp + spawn::actor_type)}, 2u,
               kind == 2 ? 3u : 4u, module_address(actor_ready));
    if (kind == 2) call_guest(rdram, ctx, s11::save_playing_sound_ids);
}

// placed_object_actor_ready(task, objects): placed at the spawn point, collidable, home point kept
ZEPHR_FUNC void func_80376218_7E8778(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), model = model_of(rdram, task);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::animate_model, objects, model);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
    }
    store_u16(rdram, model + pending_blend, 1);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0xC00);
    const uint32_t pair = load_u32(rdram, collision_resource);
    {
        GuestFrame frame(ctx, 0x18);
        store_u32(rdram, task + collision,
                  static_cast<uint32_t>(call_guest(rdram, ctx, s6::resource_address_at,
                                                   uint32_t{load_u16(rdram, load_u32(rdram, pair))},
                                                   load_u32(rdram, load_u32(rdram, pair + 4)))));
    }
    const uint32_t r = task_object_record(rdram, task);
    if (!missing(r)) {
        copy_guest_bytes(rdram, task + home, r + record::position, 12);
        store_u16(rdram, task + home_yaw, load_u16(rdram, r + record::yaw));
    }
    store_u16(rdram, task + 0x84, 0);
    store_u16(rdram, task + 0x88, 0);
    set_task_handler(rdram, ctx, task, idle);
}

// placed_object_idle(task, objects): waits for the player to come near or to examine the object
ZEPHR_FUNC void func_803762E0_7E8840(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1), sp = spawn_record(rdram, task);
    const uint8_t radius = load_u8(rdram, sp + spawn::radius);
    step_by_table(rdram, ctx, task, objects, 4, radius);
    if (load_u8(rdram, sp + spawn::kind) == 3) return;
    bool activate = false;
    {
        GuestFrame frame(ctx, 0x18);
        if (radius != 0)
            activate = call_guest(rdram, ctx, s14::get_game_state_half_190) == 0 &&
                       call_guest(rdram, ctx, s11::task_near_player_3d, task,
                                  std::bit_cast<uint32_t>(static_cast<float>(radius))) != 0;
        else
            activate = call_guest(rdram, ctx, s153::player_examines_object, task) == 1;
    }
    if (!activate) return;
    set_state_u16(rdram, 0x18E, 1);
    set_state_u16(rdram, 0x190, 4);
    set_state_u16(rdram, 0x192, 6);
    const uint32_t o = task_object_record(rdram, task), p = player_object_record(rdram);
    if (!missing(o)) {
        store_f32(rdram, gs::address + 0xF14, load_f32(rdram, o + record::position));
        store_f32(rdram, gs::address + 0xF18, load_f32(rdram, o + record::position + 8));
    }
    if (!missing(p)) {
        store_f32(rdram, gs::address + 0x198, load_f32(rdram, p + record::position));
        store_f32(rdram, gs::address + 0x1A0, load_f32(rdram, p + record::position + 8));
    }
    set_state_u16(rdram, 0xF00, 0x1100);
    store_f32(rdram, gs::address + 0xF04, 1.0f);
    store_f32(rdram, gs::address + 0xF08, 1.0f);
    arm_blend(rdram, task);
    set_task_handler(rdram, ctx, task, face_player);
}

// placed_object_face_player(task, objects): the turning animation, then the turn toward the player
ZEPHR_FUNC void func_8037644C_7E89AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    if (step_by_table(rdram, ctx, task, objects, 1, load_u8(rdram, spawn_record(rdram, task) + spawn::turn_selector)) == 1)
        return;
    int32_t turning = 0;
    {
        GuestFrame frame(ctx, 0x18);
        turning = call_guest(rdram, ctx, s11::turn_task_toward_player, task, 128u);
    }
    if (turning != 0) return;
    arm_blend(rdram, task);
    set_task_handler(rdram, ctx, task, interact);
}
