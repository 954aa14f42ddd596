// The descending lift: one platform that rests at its upper level, carries
// the player down, waits until the player steps off, and climbs back up
// empty. Scene 13 keeps the empty climb silent.
#include "field_access.h"
#include "lift.h"

using namespace velquora::guest;

namespace {

namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s17 = velquora::section_17;
namespace field = velquora::section17::field;
namespace lift = velquora::section17::lift;
namespace lr = velquora::section17::lift_record;

constexpr uint16_t quiet_scene = 13;

void install(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    field::set_task_handler(rdram, ctx, task, field::own_code(handler));
}

void play(uint8_t* rdram, zephr_context* ctx, uint32_t id) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s6::play_sound, id);
}

bool quiet(const uint8_t* rdram) { return load_u16(rdram, gs::address + gs::request_area_id) == quiet_scene; }

struct Platform {
    uint32_t task, spawn, record;
    double low, high;
};

bool take(uint8_t* rdram, zephr_context* ctx, Platform& p) {
    p.task = arg_u32(ctx, 0);
    if (missing(p.task)) return false;  // the game does not check
    p.spawn = load_u32(rdram, p.task + 0x38);
    const uint32_t first = load_u32(rdram, p.task + 0x24);
    p.record = missing(first) ? 0 : load_u32(rdram, first + velquora::kernel::game_object::small_record);
    if (missing(p.spawn) || missing(p.record)) return false;
    p.low = static_cast<double>(load_s16(rdram, p.spawn + lr::spawn_low)) / 10.0 + 0.5;
    p.high = static_cast<double>(load_s16(rdram, p.spawn + lr::spawn_high)) + 0.5;
    return true;
}

}  // namespace

// descending_lift_setup_handler(task, objects): the platform at H
ZEPHR_FUNC void func_801F2C74_5A3C74(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (!lift::set_up_platform(rdram, ctx, true)) return;
    install(rdram, ctx, task, s17::descending_lift_idle_handler_address);
}

// descending_lift_idle_handler(task, objects): a rider at H; at L the climb back at once
ZEPHR_FUNC void func_801F2EB0_5A3EB0(uint8_t* rdram, zephr_context* ctx) {
    Platform p;
    if (!take(rdram, ctx, p)) return;
    const uint32_t bits = load_u32(rdram, p.spawn + lr::spawn_square) >> 28;
    const uint32_t occupancy = gs::address + lr::occupancy;
    store_u8(rdram, occupancy, static_cast<uint8_t>(load_u8(rdram, occupancy) & ~bits));
    const double y = load_f32(rdram, p.record + 0x08);
    if (y == p.low) {
        if (!quiet(rdram)) play(rdram, ctx, 506);
        return install(rdram, ctx, p.task, s17::descending_lift_return_up_handler_address);
    }
    if (y == p.high && load_u32(rdram, gs::address + lr::standing_on) == p.task) {
        play(rdram, ctx, 506);
        velquora::section17::access::set_controller_rumble(rdram, ctx, 0, 7, 6);
        install(rdram, ctx, p.task, s17::descending_lift_ride_down_handler_address);
    }
}

// descending_lift_ride_down_handler(task, objects)
ZEPHR_FUNC void func_801F2FF0_5A3FF0(uint8_t* rdram, zephr_context* ctx) {
    lift::ride(rdram, ctx, false, s17::descending_lift_arrival_handler_address, true, false);
}

// descending_lift_return_up_handler(task, objects): the ride profile up, nobody carried
ZEPHR_FUNC void func_801F3610_5A4610(uint8_t* rdram, zephr_context* ctx) {
    lift::ride(rdram, ctx, true, s17::descending_lift_arrival_handler_address, false, false);
}

// descending_lift_arrival_handler(task, objects): sound 508 and rumble (in scene 13 only at L)
ZEPHR_FUNC void func_801F3430_5A4430(uint8_t* rdram, zephr_context* ctx) {
    Platform p;
    if (!take(rdram, ctx, p)) return;
    if (!quiet(rdram) || static_cast<double>(load_f32(rdram, p.record + 0x08)) == p.low) {
        play(rdram, ctx, 508);
        velquora::section17::access::set_controller_rumble(rdram, ctx, 0, 7, 6);
    }
    install(rdram, ctx, p.task, s17::descending_lift_wait_clear_handler_address);
}

// descending_lift_wait_clear_handler(task, objects)
ZEPHR_FUNC void func_801F34FC_5A44FC(uint8_t* rdram, zephr_context* ctx) {
    lift::wait_clear(rdram, ctx, s17::descending_lift_idle_handler_address);
}
