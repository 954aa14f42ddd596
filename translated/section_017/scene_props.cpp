// Scene props: a static prop with collision, and a prop whose model follows
// game flags 5, 3 and 6. Each set-up makes the prop's object from its spawn
// record in one frame and installs the prop's own handler. Two more entries
// of the section do nothing.
#include "field_access.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace field = velquora::section17::field;

constexpr uint32_t work_flags = 0x2C, collision = 0x74;
constexpr uint32_t collidable = 0x800;

void make_object(uint8_t* rdram, zephr_context* ctx, uint32_t task) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::create_object, task, g::object_b_descriptor);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
}

bool flag(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    return call_guest(rdram, ctx, s11::game_flag_test, id) != 0;
}

}  // namespace

// setup_static_collidable_prop(task, objects)
ZEPHR_FUNC void func_801F3900_5A4900(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // the game does not check
    make_object(rdram, ctx, task);
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | collidable);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry_by_type, task, 0u, 0u);
    }
    store_u32(rdram, task + collision, field::bank_resource_address(rdram, ctx, task, 1));
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::prop_idle_handler_address));
}

// prop_idle_handler(task, objects)
ZEPHR_FUNC void func_801F39A0_5A49A0(uint8_t*, zephr_context*) {}

// setup_flag_switched_prop(task, objects)
ZEPHR_FUNC void func_801F39AC_5A49AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;  // the game does not check
    make_object(rdram, ctx, task);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, 134u, 0u);
    }
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::flag_switched_prop_handler_address));
}

// flag_switched_prop_handler(task, objects): entry 0 with flag 6, else 1 when flags 5 and 3 agree
ZEPHR_FUNC void func_801F3A18_5A4A18(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    const bool f5 = flag(rdram, ctx, 5), f3 = flag(rdram, ctx, 3), f6 = flag(rdram, ctx, 6);
    const uint32_t entry = f6 ? 0u : (f5 == f3 ? 1u : 0u);
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s11::set_task_model_address_40, task, 120u, entry);
}

// noop_entry_3b30()
ZEPHR_FUNC void func_801F3B30_5A4B30(uint8_t*, zephr_context*) {}

// noop_entry_3f60()
ZEPHR_FUNC void func_801F3F60_5A4F60(uint8_t*, zephr_context*) {}
