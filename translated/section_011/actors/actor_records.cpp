// The actor slots and the actor type table: creating an actor task (the
// owner itself or a child), filling its record from the type, publishing the
// side it plays on, and releasing its slot; plus the handlers that turn a
// running task into an actor of its own type.
#include "velquora/guest.h"
#include "velquora/section_011/actor_records.h"
#include "velquora/section_011/game_state.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"

using namespace velquora::guest;
using namespace velquora::section11;

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace ar = velquora::section11::actor_record;
namespace at = velquora::section11::actor_type;
namespace task_field = velquora::section11::actor_task;

// Creating an actor joins three things: a free slot, a record filled from the type table, and a
// task that is either the owner itself or a new child. The task points to its record and remembers
// its slot number, which is how release finds both the in-use byte and the record. Publishing by
// side kind then makes the task and record reachable through the game state. The actor isn't
// usable yet: it waits on the start-up handler in actor_startup.cpp, which reads the flags,
// descriptor value and next handler stored here. The become handlers prepare a running task and
// send it through the same creation path.
constexpr uint32_t player_pad = gs::address + gs::player_input;  // the virtual pad of side A
constexpr uint32_t side_b_pad = gs::address + 0xBC;
constexpr uint32_t controller_0 = 0x80089474;
constexpr uint32_t side_b_task = 0xEC;
constexpr uint32_t default_descriptor_value = 4096;

void or_word(uint8_t* rdram, uint32_t address, uint32_t bits) { store_u32(rdram, address, load_u32(rdram, address) | bits); }

// Scene kinds in which actors other than side A move and collide by themselves.
bool moving_scene(uint8_t* rdram, zephr_context* ctx, uint16_t scene_kind) {
    if (scene_kind == 5 || scene_kind == 10 || scene_kind == 11 || scene_kind == 15) return true;
    // Scene kind 4 counts only while the game state byte is non-zero; the call is made for that
    // kind alone.
    return scene_kind == 4 && call_guest(rdram, ctx, s11::get_game_state_byte_3a0) != 0;
}

// The side kind's task and record slots in game_state, its virtual pad and part mask.
void publish_side(uint8_t* rdram, uint32_t owner, uint32_t task, uint32_t record, uint8_t side) {
    // Kinds 0 and 2 share side A's slots, and 1 and 3 share side B's, so a later actor of the same
    // side replaces the earlier one there. The replaced actor's own slot and record are not
    // touched.
    switch (side) {
        case 0:
            store_u32(rdram, gs::address + gs::character_task, task);
            store_u32(rdram, gs::address + gs::side_a_actor, record);
            store_u32(rdram, task + task_field::pad, player_pad);
            or_word(rdram, task + task_field::work_flags, task_field::moving_flags);
            break;
        case 1:
        case 3:
            store_u32(rdram, gs::address + side_b_task, task);
            store_u32(rdram, gs::address + gs::side_b_actor, record);
            store_u32(rdram, task + task_field::pad, side_b_pad);
            or_word(rdram, task + task_field::part_mask, task_field::side_part_mask);
            break;
        case 2:
            store_u32(rdram, gs::address + gs::character_task, task);
            store_u32(rdram, gs::address + gs::side_a_actor, record);
            store_u32(rdram, task + task_field::pad, player_pad);
            // The moving flags go to the owner. That is the same task as the actor when creation
            // took the owner over, as become_actor_kind2_handler does.
            or_word(rdram, owner + task_field::work_flags, task_field::moving_flags);
            or_word(rdram, task + task_field::part_mask, task_field::side_part_mask);
            break;
        default:
            // Other kinds, such as 4, are not entered in the game state, so the fight steps can't
            // find them as a fighter.
            store_u32(rdram, task + task_field::pad, controller_0);
            or_word(rdram, task + task_field::part_mask, task_field::side_part_mask);
            break;
    }
}

// create_actor_task_default(task, its own type, flags 2, side, next handler)
void become_actor(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t side, uint32_t next) {
    GuestFrame frame(ctx, 0x20);
    // Offset 0x10 is the place of the fifth argument, as the first four travel in registers. A
    // next handler of 0 makes creation fall back to the default one.
    frame.set_stack_argument(rdram, 0x10, next);
    call_guest(rdram, ctx, s11::create_actor_task_default, task, uint32_t{load_u16(rdram, task + task_field::type_id)},
               2u, side);
}

}  // namespace

// clear_actor_slots(): every slot free; the records keep their contents.
ZEPHR_FUNC void func_8013B130_51A840(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::bzero, ar::in_use, ar::slot_count);
}

// find_free_actor_slot() -> the lowest free slot, or 255
ZEPHR_FUNC void func_8013B158_51A868(uint8_t* rdram, zephr_context* ctx) {
    for (uint32_t slot = 0; slot < ar::slot_count; ++slot)
        if (load_u8(rdram, ar::in_use + slot) == 0) return return_s32(ctx, static_cast<int32_t>(slot));
    return_s32(ctx, ar::no_slot);
}

// find_actor_type_index(type id) -> the first type record of the id's low 12 bits, or 255
ZEPHR_FUNC void func_8013B19C_51A8AC(uint8_t* rdram, zephr_context* ctx) {
    // Bits 12 to 15 are ignored in the search, so 0x111D and 0x011D both find type 285.
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 0) & 0xFFF);
    // The end mark is the only stop besides a match, so the table must keep it as its last entry.
    // It is tested first, which means an id equal to the mark is reported as not found.
    for (uint32_t index = 0;; ++index) {
        const uint16_t type = load_u16(rdram, at::record_address(index) + at::type_id);
        if (type == at::end_mark) return return_s32(ctx, ar::no_slot);
        if (type == id) return return_s32(ctx, static_cast<int32_t>(index));
    }
}

// release_actor_slot(task): frees and zeroes the task's slot; slots 20 and above change nothing.
ZEPHR_FUNC void func_8013B208_51A918(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // Release a slot once per creation. The task keeps its slot number afterwards, so a second
    // call would free whichever actor had taken the slot since.
    const uint8_t slot = load_u8(rdram, task + task_field::slot);
    if (slot >= ar::slot_count) return;
    store_u8(rdram, ar::in_use + slot, 0);
    // The record is zeroed as well as freed, so nothing may read it through the task after this.
    call_guest(rdram, ctx, s6::bzero, ar::slot_address(slot), ar::size);
}

// create_actor_task(owner, type id, flags, side kind, next handler, descriptor value) -> task or 0
ZEPHR_FUNC void func_8013B268_51A978(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0);
    const uint16_t id = static_cast<uint16_t>(arg_u32(ctx, 1));
    const uint8_t flags = static_cast<uint8_t>(arg_u32(ctx, 2));
    const uint8_t side = static_cast<uint8_t>(arg_u32(ctx, 3));
    const uint32_t next = arg_word(rdram, ctx, 4);
    const uint16_t descriptor_value = static_cast<uint16_t>(arg_word(rdram, ctx, 5));
    GuestFrame frame(ctx, 0x30);

    // Both searches come before the first write, so a full slot table or an unknown type returns 0
    // and leaves the owner unchanged.
    const uint32_t slot = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_free_actor_slot));
    const uint32_t type_index = static_cast<uint32_t>(call_guest(rdram, ctx, s11::find_actor_type_index, uint32_t{id}));
    if (slot == ar::no_slot || type_index == ar::no_slot) return return_s32(ctx, 0);

    uint32_t task = owner;
    // The low four bits choose the task: 0 and 2 turn the owner into the actor, other values
    // create a child. Flags of 0x83 make a child from the alternative descriptor, while for 0x82
    // the top bit has no effect on this choice.
    if ((flags & 0x0F) == 0 || (flags & 0x0F) == 2) {
        call_guest(rdram, ctx, s6::set_task_handler, owner, s11::actor_init_handler_address);
    } else {
        const uint32_t descriptor = (flags & 0x80) != 0 ? velquora::globals::actor_child_descriptor_alt
                                                        : velquora::globals::actor_child_descriptor;
        task = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, owner, descriptor));
        // The slot is marked as used only further down, so a failed task creation has nothing to
        // give back.
        if (missing(task)) return return_s32(ctx, 0);
    }

    // The task keeps the 12-bit id and the record the full one. For 0x111D the task holds 0x011D,
    // which later type searches use, and the record holds 0x111D.
    store_u16(rdram, task + task_field::type_id, static_cast<uint16_t>(id & 0xFFF));
    store_u8(rdram, ar::in_use + slot, 1);
    const uint32_t record = ar::slot_address(slot);
    const uint32_t type = at::record_address(type_index);
    store_u16(rdram, record + ar::type_id, id);
    store_u16(rdram, record + ar::part_count, load_u8(rdram, type + at::part_count));
    store_u32(rdram, record + ar::part_table, load_u32(rdram, type + at::part_table));
    store_u32(rdram, record + ar::point_entry, load_u32(rdram, type + at::point_entry));
    store_u32(rdram, record + ar::float_entry, load_u32(rdram, type + at::float_entry));
    store_u8(rdram, record + ar::character, static_cast<uint8_t>(load_u16(rdram, type + at::character)));
    for (uint32_t i = 0; i < 3; ++i)
        store_u32(rdram, record + ar::root_values + 4 * i,
                  load_u32(rdram, velquora::globals::actor_default_part_values + 4 * i));
    store_u8(rdram, record + ar::face_mode, 0);
    store_u8(rdram, record + ar::fade_state, 0);
    store_u16(rdram, record + ar::face_timer, 1);
    store_u16(rdram, record + ar::speech_timer, 1);
    store_u8(rdram, record + ar::side_kind, side);
    store_u16(rdram, record + ar::sound_group, load_u16(rdram, type + at::sound_group));

    store_u32(rdram, task + task_field::record, record);
    store_u8(rdram, task + task_field::slot, static_cast<uint8_t>(slot));
    // The start-up handler changes this to 1 when it finishes; until then run_combat_hooks skips
    // the fight steps for both sides.
    store_u8(rdram, task + task_field::started, 0);
    // Start-up reads the low four bits again to decide where the first object is placed.
    store_u8(rdram, task + task_field::creation_flags, flags);

    // Side 0 is left out because publish_side gives it the moving flags in every scene kind.
    if (side != 0 && moving_scene(rdram, ctx, load_u16(rdram, gs::address + gs::scene_kind)))
        or_word(rdram, task + task_field::work_flags, task_field::moving_flags);
    publish_side(rdram, owner, task, record, side);

    store_u8(rdram, task + task_field::part_sizes, 10);
    store_u8(rdram, task + task_field::part_sizes + 1, 18);
    store_u8(rdram, task + task_field::part_sizes + 2, 10);
    // This field only stores the handler. The task runs the start-up handler first, and that one
    // installs the stored address.
    store_u32(rdram, task + task_field::next_handler, next != 0 ? next : s11::actor_default_next_handler_address);
    // Start-up passes this value to the model builder and then sets the field back to 0.
    store_u16(rdram, task + task_field::descriptor_value, descriptor_value);
    return_u32(ctx, task);
}

// create_actor_task_default(owner, type id, flags, side kind, next handler) -> task or 0
ZEPHR_FUNC void func_8013B570_51AC80(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t owner = arg_u32(ctx, 0), id = arg_u32(ctx, 1) & 0xFFFF;
    const uint32_t flags = arg_u32(ctx, 2) & 0xFF, side = arg_u32(ctx, 3) & 0xFF;
    const uint32_t next = arg_word(rdram, ctx, 4);
    GuestFrame frame(ctx, 0x20);
    frame.set_stack_argument(rdram, 0x10, next);
    frame.set_stack_argument(rdram, 0x14, default_descriptor_value);
    // The result of create_actor_task is left in place as this function's own, so the caller sees
    // the same task or 0.
    call_guest(rdram, ctx, s11::create_actor_task, owner, id, flags, side);
}

// destroy_actor_task(task): releases the slot, then destroys the task.
ZEPHR_FUNC void func_8013BD58_51B468(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    // The slot number is read from the task, so the release has to come before the task is
    // destroyed.
    call_guest(rdram, ctx, s11::release_actor_slot, task);
    call_guest(rdram, ctx, s6::destroy_task, task);
}

// get_actor_type_part_values(destination, task): the type's three part-value words.
ZEPHR_FUNC void func_8013BD84_51B494(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t destination = arg_u32(ctx, 0), task = arg_u32(ctx, 1);
    GuestFrame frame(ctx, 0x18);
    // The task must carry a type id that the table contains, which creation has already checked
    // for an actor task.
    const uint32_t index = static_cast<uint32_t>(
        call_guest(rdram, ctx, s11::find_actor_type_index, uint32_t{load_u16(rdram, task + task_field::type_id)}));
    const uint32_t values = load_u32(rdram, at::record_address(index) + at::part_values);
    for (uint32_t i = 0; i < 3; ++i) store_u32(rdram, destination + 4 * i, load_u32(rdram, values + 4 * i));
}

// become_actor_kind4_handler(task)
ZEPHR_FUNC void func_8013BDD8_51B4E8(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // Creation only adds bits to this word, so clearing it here is what removes the task's earlier
    // flags. In a moving scene the moving flags are then added back.
    store_u32(rdram, task + task_field::work_flags, 0);
    become_actor(rdram, ctx, task, 4, 0);
}

// become_actor_kind1_or_3_handler(task): side 1 in scene kinds 10 and 11, else 3.
ZEPHR_FUNC void func_8013BE20_51B530(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, task + task_field::byte_3e, 5);
    store_u8(rdram, task + task_field::byte_4f, 1);
    const uint16_t kind = load_u16(rdram, gs::address + gs::scene_kind);
    // Either side kind publishes to side B's slots. The difference shows at start-up: side 1 in
    // scene kind 10 takes its position from the game state, while kind 3 is placed from its spawn
    // record.
    become_actor(rdram, ctx, task, kind == 10 || kind == 11 ? 1 : 3, 0);
}

// become_actor_kind2_handler(task)
ZEPHR_FUNC void func_8013BE9C_51B5AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    // This is a plain store, so all other work flags of the running task are dropped.
    store_u32(rdram, task + task_field::work_flags, task_field::moving_flags);
    store_u8(rdram, task + task_field::byte_3e, 5);
    store_u8(rdram, task + task_field::byte_4f, 1);
    become_actor(rdram, ctx, task, 2, 0);
}

// become_actor_kind0_handler(task): the fighter hand-over runs next.
ZEPHR_FUNC void func_8013BF04_51B614(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    store_u8(rdram, task + task_field::byte_3e, 5);
    store_u8(rdram, task + task_field::byte_4f, 1);
    // As side 0 the actor starts at the position held in the game state. Passing its own next
    // handler leads it into the fight without the model mode test of the default one.
    become_actor(rdram, ctx, task, 0, s11::actor_fighter_next_handler_address);
}
