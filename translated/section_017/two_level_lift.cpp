// The two-level lift: a collidable platform that carries the player between
// a low and a high level (accelerating, turning the player toward the lift's
// heading, braking before the end and stopping exactly on the level), waits
// until the player steps off its square, and comes to meet a player on the
// other level at its raw speed.
#include "field_access.h"
#include "lift.h"
#include "velquora/kernel/task_records.h"
#include "zephr/convert.h"

using namespace velquora::guest;

namespace {

namespace g = velquora::globals;
namespace gs = velquora::section11::game_state;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s17 = velquora::section_17;
namespace field = velquora::section17::field;
namespace object = velquora::kernel::game_object;
using velquora::section17::data_address;

// Byte offsets into the task record; first_object heads the task's object list, and the platform's
// kind record is reached through it.
constexpr uint32_t first_object = 0x24, work_flags = 0x2C, spawn_record = 0x38, collision = 0x74;
namespace lr = velquora::section17::lift_record;
// These three live in the task and persist between frames. A braking value of 0 means the braking
// distance has not been fixed yet, so it doubles as the ride's phase marker.
constexpr uint32_t midpoint = lr::midpoint, speed_field = lr::speed, braking = lr::braking;
constexpr uint32_t spawn_low = lr::spawn_low, spawn_high = lr::spawn_high, spawn_speed = lr::spawn_speed,
                   spawn_square = lr::spawn_square, spawn_model = lr::spawn_model;
constexpr uint32_t standing_on = lr::standing_on, occupancy = lr::occupancy;  // game_state
constexpr uint32_t second_object_setup = 0xC017B608;

struct Lift {
    uint8_t* rdram;
    zephr_context* ctx;
    uint32_t task, spawn, platform;  // platform: the first object's kind record

    // The two levels are stored on different scales: the low one in tenths, the high one in whole
    // units, each raised by 0.5. A raw value of 125 gives 13.0 here but 125.5 in high().
    double low() const { return static_cast<double>(load_s16(rdram, spawn + spawn_low)) / 10.0 + 0.5; }
    double high() const { return static_cast<double>(load_s16(rdram, spawn + spawn_high)) + 0.5; }
    uint32_t v() const { return load_u16(rdram, spawn + spawn_speed); }
    uint32_t square_word() const { return load_u32(rdram, spawn + spawn_square); }
    uint32_t model_word() const { return load_u32(rdram, spawn + spawn_model); }
    // The top four bits of the square word are this lift's mask in the occupancy byte; a mask of 0
    // leaves that byte unchanged.
    uint32_t bits() const { return square_word() >> 28; }
    // Only the second-lowest byte of the model word decides this; the lowest byte selects the
    // sounds and the upper half the models.
    bool has_second() const { return ((model_word() >> 8) & 0xFF) != 0; }
    float y() const { return load_f32(rdram, platform + 0x08); }
    void set_y(float value) const { store_f32(rdram, platform + 0x08, value); }
    float speed() const { return load_f32(rdram, task + speed_field); }
    float braking_distance() const { return load_f32(rdram, task + braking); }
    int16_t mid() const { return load_s16(rdram, task + midpoint); }
};

uint32_t record_of(const uint8_t* rdram, uint32_t object_address) {
    return missing(object_address) ? 0 : load_u32(rdram, object_address + object::small_record);
}

// The player's kind record hangs off large_record, while the lift's own objects use small_record,
// so record_of cannot stand in for this.
uint32_t player_kind_record(const uint8_t* rdram) {
    const uint32_t player = load_u32(rdram, gs::address + gs::player_object);
    return missing(player) ? 0 : load_u32(rdram, player + object::large_record);
}

// The lift record of a task (the handler's a0 before any call).
bool take(uint8_t* rdram, zephr_context* ctx, uint32_t task, Lift& lift) {
    if (missing(task)) return false;  // the game does not check
    // The platform address is read once here, so a Lift has to be taken after the task's first
    // object exists. Success means the spawn and platform addresses are both present, and the
    // accessors rely on that without checking again.
    lift = {rdram, ctx, task, load_u32(rdram, task + spawn_record), record_of(rdram, load_u32(rdram, task + first_object))};
    return !missing(lift.spawn) && !missing(lift.platform);
}
bool take(uint8_t* rdram, zephr_context* ctx, Lift& lift) { return take(rdram, ctx, arg_u32(ctx, 0), lift); }

// The second object's kind record (the next in the task's object list), 0 without one.
uint32_t second_record(const Lift& lift) {
    if (!lift.has_second()) return 0;
    // The first object needs no check of its own: take() already found the platform's record
    // through it.
    const uint32_t first = load_u32(lift.rdram, lift.task + first_object);
    return record_of(lift.rdram, load_u32(lift.rdram, first + object::task_next));
}

void second_follows(const Lift& lift) {
    const uint32_t second = second_record(lift);
    if (!missing(second)) store_f32(lift.rdram, second + 0x08, lift.y());
}

void install(const Lift& lift, uint32_t handler) { field::set_task_handler(lift.rdram, lift.ctx, lift.task, field::own_code(handler)); }

void play(const Lift& lift, uint32_t id) {
    GuestFrame frame(lift.ctx, 0x18);
    call_guest(lift.rdram, lift.ctx, s6::play_sound, id);
}

void lower_occupancy(const Lift& lift) {
    const uint32_t at = gs::address + occupancy;
    // Clears this lift's bits and keeps the others: with mask 4, a byte of 0x0F becomes 0x0B.
    // wait_clear sets the same bits while the player is still on the square.
    store_u8(lift.rdram, at, static_cast<uint8_t>(load_u8(lift.rdram, at) & ~lift.bits()));
}

// move_task_toward_point(task, platform x, target, platform z, speed): 0 once there.
bool still_moving(const Lift& lift, float target, float speed) {
    GuestFrame frame(lift.ctx, 0x18);
    // The platform's own x and z are passed as the goal, so height is the only coordinate left to
    // change.
    return call_guest(lift.rdram, lift.ctx, s11::move_task_toward_point, lift.task, load_f32(lift.rdram, lift.platform + 0x04),
                      target, load_f32(lift.rdram, lift.platform + 0x0C), speed) != 0;
}

void turn_player(const Lift& lift) {
    const uint32_t p = player_kind_record(lift.rdram);
    if (missing(p)) return;
    // The lift's heading is the platform's yaw minus the low byte of the square word in steps of
    // 256; 32 such steps make one full turn of 8192.
    const int32_t h = static_cast<int16_t>(load_u16(lift.rdram, lift.platform + 0x12) - (lift.square_word() << 8));
    const int32_t yaw = load_u16(lift.rdram, p + 0x12);
    // The difference is wrapped to the shorter way round. With yaw 8100 and heading 100 it is 192,
    // not -8000, so the player turns forward through 8164, 36 and 100 instead of nearly a full
    // circle back.
    const int32_t d = velquora::section17::access::signed_13bit(h - yaw);
    const uint32_t flag = data_address(g::lift_turning_flag);
    // The snap window must stay wide enough for the step of 64. The smallest difference that still
    // steps is 48, which leaves -16, inside the window; a much narrower window could make the
    // player swing back and forth around the heading.
    if (d > -48 && d < 48) {
        store_u16(lift.rdram, p + 0x12, static_cast<uint16_t>(h));
        store_u8(lift.rdram, flag, 0);
    } else {
        store_u16(lift.rdram, p + 0x12, static_cast<uint16_t>((yaw + (d > 0 ? 64 : -64)) & 0x1FFF));
        // The flag stays 1 while turning continues and drops to 0 on the frame that snaps to the
        // heading. Without a player record it keeps its last value.
        store_u8(lift.rdram, flag, 1);
    }
}

void sync_linked(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    call_guest(rdram, ctx, s17::sync_linked_task_height);
}

}  // namespace

namespace velquora::section17::lift {

// One frame of a ride (up when going_up): the ride profile, the player
// carried and turned (with `carry`), the second object following (with
// `second`), and the arrival.
void ride(uint8_t* rdram, zephr_context* ctx, bool going_up, uint32_t arrival_handler, bool carry, bool second) {
    Lift lift;
    if (!take(rdram, ctx, lift)) return;
    const double target = going_up ? lift.high() : lift.low();
    const double start = going_up ? lift.low() : lift.high();
    const float v = static_cast<float>(lift.v());
    // All three limits scale with the spawn record's speed. For 100 the cap is 5, the change per
    // frame 0.1 and the braking floor 1, so speeding up from rest takes about 50 frames.
    const float cap = v / 20.0f, step = v / 1000.0f, least = v / 100.0f;
    float speed = lift.speed();
    float b = lift.braking_distance();
    const double y = lift.y();
    // While no braking distance is fixed the lift is still accelerating. A ride too short to reach
    // the cap keeps braking at 0 and arrives without slowing down.
    if (b == 0.0f) {
        if (speed < cap) {
            speed += step;
        } else {
            speed = cap;
            const double travelled = going_up ? y - start : start - y;
            // The distance used to reach the cap, less one frame at the cap, becomes the distance
            // for slowing down. If 127.5 units were covered and the cap is 5, braking begins once
            // less than 122.5 remain.
            b = static_cast<float>(travelled - static_cast<double>(cap));
        }
    }
    if (b != 0.0f) {
        const double remaining = going_up ? target - y : y - target;
        // Speed falls only while it is above the floor, so it ends at most one step below it and
        // stays positive; otherwise the platform could stall short of the level.
        if (remaining < static_cast<double>(b) && speed > least) speed -= step;
    }
    store_f32(rdram, lift.task + speed_field, speed);
    store_f32(rdram, lift.task + braking, b);
    const uint32_t p = carry ? player_kind_record(rdram) : 0;
    if (still_moving(lift, static_cast<float>(target), speed)) {
        // The player is put one unit above the platform and shifted by this frame's speed in the
        // direction of travel. With the platform at 50 and speed 5 that is 56 going up and 46
        // going down.
        if (!missing(p)) store_f32(rdram, p + 0x08, going_up ? lift.y() + speed + 1.0f : lift.y() - speed + 1.0f);
    } else {
        // The level itself replaces whatever height the last step left, so the speed need not
        // divide the distance evenly.
        lift.set_y(static_cast<float>(target));
        if (!missing(p)) store_f32(rdram, p + 0x08, lift.y() + 1.0f);
        install(lift, arrival_handler);
    }
    // Without carry the function ends here, so second has an effect only together with carry.
    if (!carry) return;
    turn_player(lift);
    if (second) second_follows(lift);
    // This must follow the writes to the player's height above, because the linked object copies
    // that height.
    sync_linked(rdram, ctx);
}

// The wait until the player leaves the lift's square; then `next`.
void wait_clear(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    Lift lift;
    if (!take(rdram, ctx, lift)) return;
    // Cleared on every frame of the wait, including the one that leaves it, so a value left over
    // from the ride does not count as a new boarding in the idle handler.
    store_u32(rdram, gs::address + standing_on, 0);
    // Bits 16 to 27 hold the half side in units of 5: a field of 8 reaches 40 units each way from
    // the platform's centre.
    const double s = static_cast<double>((lift.square_word() >> 16) & 0xFFF) * 5.0;
    const uint32_t p = player_kind_record(rdram);
    const double px = missing(p) ? 0.0 : double{load_f32(rdram, p + 0x04)};
    const double pz = missing(p) ? 0.0 : double{load_f32(rdram, p + 0x0C)};
    const double x = load_f32(rdram, lift.platform + 0x04), z = load_f32(rdram, lift.platform + 0x0C);
    // Height plays no part in the test. A player exactly on the edge counts as off the square, and
    // so does a missing player record.
    if (!missing(p) && px > x - s && px < x + s && pz > z - s && pz < z + s) {
        const uint32_t at = gs::address + occupancy;
        store_u8(rdram, at, static_cast<uint8_t>(load_u8(rdram, at) | lift.bits()));
        return;
    }
    // Both must be zero before the next ride. A leftover braking distance would make ride() skip
    // its acceleration phase.
    store_f32(rdram, lift.task + speed_field, 0.0f);
    store_f32(rdram, lift.task + braking, 0.0f);
    install(lift, next);
}

}  // namespace velquora::section17::lift

namespace velquora::section17::lift {

// The platform: created, collidable, placed, with its midpoint, model,
// collision data and render set-up, on H (always, or when the player is above
// the midpoint) else on L. False while there is no player object.
bool set_up_platform(uint8_t* rdram, zephr_context* ctx, bool always_high) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint32_t spawn = missing(task) ? 0 : load_u32(rdram, task + spawn_record);
    if (missing(spawn)) return false;  // the game does not check
    const uint32_t p = player_kind_record(rdram);
    // This check comes before create_object, so waiting for the player creates no objects, and the
    // attempt can be repeated on a later frame.
    if (missing(p)) return false;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::create_object, task, g::object_b_descriptor);
        call_guest(rdram, ctx, s6::collect_task_objects, task);
    }
    store_u32(rdram, task + work_flags, load_u32(rdram, task + work_flags) | 0xC20);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 0u);
    }
    Lift lift;
    // Taken only now because the platform record is found through the object created above. The
    // saved task is used since the guest calls in between take arguments of their own.
    if (!take(rdram, ctx, task, lift)) return false;
    const double low = lift.low(), high = lift.high();
    int16_t m = static_cast<int16_t>(zephr::trunc_to_s32((high - low) * 0.5));
    if (m < 0) m = static_cast<int16_t>(-m);
    // The midpoint is stored as a whole number. Levels of 10.5 and 90.5 give a half distance of
    // 40, and 50.5 is cut to 50.
    store_s16(rdram, task + midpoint, static_cast<int16_t>(zephr::trunc_to_s32(low + m)));
    store_f32(rdram, task + speed_field, 0.0f);
    store_f32(rdram, task + braking, 0.0f);
    // The comparison is strict: a player exactly at the midpoint starts the platform on the low
    // level.
    const bool on_high = always_high || static_cast<double>(lift.mid()) < static_cast<double>(load_f32(rdram, p + 0x08));
    lift.set_y(static_cast<float>(on_high ? high : low));
    const uint32_t w = lift.model_word();
    // The top 12 bits are the bank and the next 4 the first entry. A model word of 0x01230200
    // gives bank 0x012 and entry 3; entry 4 then holds the collision data and entry 5 the second
    // object's model, so the three must be consecutive.
    const uint32_t bank = w >> 20, entry = (w >> 16) & 0xF;
    const uint32_t platform_object = load_u32(rdram, task + first_object);
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 0u, bank, entry);
    }
    store_u32(rdram, task + collision, field::bank_resource_address(rdram, ctx, task, entry + 1));
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::set_object_sort_key, platform_object, 0x80000C00u);
        store_u32(rdram, lift.platform + 0x24, 19);
        store_u32(rdram, lift.platform + 0x30, call_guest(rdram, ctx, s6::get_object_render_setup, platform_object));
    }
    for (uint32_t k = 0; k < 4; ++k) store_u8(rdram, lift.platform + 0x4C + k, load_u8(rdram, gs::address + gs::scene_colour + k));
    return true;
}

}  // namespace velquora::section17::lift

// lift_setup_handler(task, objects): the platform (and the second object), collidable, on its start level
ZEPHR_FUNC void func_801F19A0_5A29A0(uint8_t* rdram, zephr_context* ctx) {
    // Kept before set_up_platform runs, because the guest calls inside it pass other first
    // arguments.
    const uint32_t handler_task = arg_u32(ctx, 0);
    // On failure no new handler is installed, so the task keeps this one.
    if (!velquora::section17::lift::set_up_platform(rdram, ctx, false)) return;
    Lift lift;
    if (!take(rdram, ctx, handler_task, lift)) return;
    const uint32_t task = lift.task;
    const uint32_t w = lift.model_word();
    const uint32_t bank = w >> 20, entry = (w >> 16) & 0xF;
    if (lift.has_second()) {
        {
            GuestFrame frame(ctx, 0x28);
            // The descriptor is copied to the guest stack because its second word differs for this
            // object and the shared one must stay as it is. Its 16 bytes at 0x18 exactly fill the
            // 0x28 frame, which has to stay open until create_object has read them.
            const uint32_t local = static_cast<uint32_t>(frame.at(0x18));
            for (uint32_t k = 0; k < 4; ++k) store_u32(rdram, local + 4 * k, load_u32(rdram, g::object_b_descriptor + 4 * k));
            store_u32(rdram, local + 4, 0x80000400);
            call_guest(rdram, ctx, s6::create_object, task, local);
            // The object list is collected again after the creation, before the new object is
            // addressed as index 1 and looked up by second_record.
            call_guest(rdram, ctx, s6::collect_task_objects, task);
            call_guest(rdram, ctx, s11::place_indexed_object_from_spawn_record, task, 1u);
        }
        const uint32_t second = second_record(lift);
        if (!missing(second)) {
            store_f32(rdram, second + 0x08, lift.y());
            store_u32(rdram, second + 0x24, load_u32(rdram, second + 0x24) | 0x100);
            store_u32(rdram, second + 0x30, second_object_setup);
            for (uint32_t k = 0; k < 3; ++k) store_u8(rdram, second + 0x48 + k, 255);
            store_u8(rdram, second + 0x4B, 64);
        }
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s11::set_indexed_object_bank_entry, task, 1u, bank, entry + 2);
    }
    install(lift, s17::lift_idle_handler_address);
}

// lift_idle_handler(task, objects): a rider or a call from the other level
ZEPHR_FUNC void func_801F1D74_5A2D74(uint8_t* rdram, zephr_context* ctx) {
    Lift lift;
    if (!take(rdram, ctx, lift)) return;
    // Done before the player check, so the occupancy bits are cleared even when there is no player
    // record.
    lower_occupancy(lift);
    const uint32_t p = player_kind_record(rdram);
    if (missing(p)) return;
    const double y = lift.y(), py = load_f32(rdram, p + 0x08), mid = lift.mid();
    const bool ridden = load_u32(rdram, gs::address + standing_on) == lift.task;
    const uint32_t selector = lift.model_word() & 0xFF;
    if (y == lift.low()) {
        // A player on the other side of the midpoint is served before a rider is considered. At
        // exactly the midpoint neither level sends the lift across.
        if (py > mid) return install(lift, s17::lift_return_up_handler_address);
        if (!ridden) return;
        // Selectors 1 and 2 swap their sounds with the direction: selector 2 plays 375 going up
        // and 376 going down, selector 1 the reverse. Any other value plays 506 both ways.
        play(lift, selector == 2 ? 375u : selector == 1 ? 376u : 506u);
        velquora::section17::access::set_controller_rumble(rdram, ctx, 0, 7, 6);
        return install(lift, s17::lift_ride_up_handler_address);
    }
    if (y == lift.high()) {
        if (py < mid) return install(lift, s17::lift_return_down_handler_address);
        if (!ridden) return;
        play(lift, selector == 1 ? 375u : selector == 2 ? 376u : 506u);
        velquora::section17::access::set_controller_rumble(rdram, ctx, 0, 7, 6);
        install(lift, s17::lift_ride_down_handler_address);
    }
}

// lift_ride_up_handler(task, objects)
ZEPHR_FUNC void func_801F1FD0_5A2FD0(uint8_t* rdram, zephr_context* ctx) {
    velquora::section17::lift::ride(rdram, ctx, true, s17::lift_arrival_handler_address, true, true);
}

// lift_ride_down_handler(task, objects)
ZEPHR_FUNC void func_801F2438_5A3438(uint8_t* rdram, zephr_context* ctx) {
    velquora::section17::lift::ride(rdram, ctx, false, s17::lift_arrival_handler_address, true, true);
}

namespace {
void return_to(uint8_t* rdram, zephr_context* ctx, bool up) {
    Lift lift;
    if (!take(rdram, ctx, lift)) return;
    const float target = static_cast<float>(up ? lift.high() : lift.low());
    // The raw speed is used with no ramp, twenty times the cap of a ride: 100 against 5. The
    // stored speed and braking fields are not touched, so they are still zero when the next ride
    // begins.
    if (!still_moving(lift, target, static_cast<float>(lift.v()))) {
        lift.set_y(target);
        // With no rider to wait for, the lift goes straight back to idle, skipping the arrival and
        // wait handlers.
        install(lift, s17::lift_idle_handler_address);
    }
    // Runs on the arrival frame too, so the second object also ends on the final height.
    second_follows(lift);
}
}  // namespace

// lift_return_up_handler(task, objects)
ZEPHR_FUNC void func_801F2A20_5A3A20(uint8_t* rdram, zephr_context* ctx) { return_to(rdram, ctx, true); }

// lift_return_down_handler(task, objects)
ZEPHR_FUNC void func_801F2B44_5A3B44(uint8_t* rdram, zephr_context* ctx) { return_to(rdram, ctx, false); }

// lift_arrival_handler(task, objects)
ZEPHR_FUNC void func_801F28C4_5A38C4(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    if (missing(task)) return;
    {
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, s6::play_sound, 508u);
    }
    velquora::section17::access::set_controller_rumble(rdram, ctx, 0, 7, 6);
    // The wait comes between arrival and idle because a rider still standing on the platform would
    // otherwise be able to start the ride back at once.
    field::set_task_handler(rdram, ctx, task, field::own_code(s17::lift_wait_clear_handler_address));
}

// lift_wait_clear_handler(task, objects)
ZEPHR_FUNC void func_801F290C_5A390C(uint8_t* rdram, zephr_context* ctx) {
    velquora::section17::lift::wait_clear(rdram, ctx, s17::lift_idle_handler_address);
}

// sync_linked_task_height(): the first object of the player task's linked task takes the player's y
ZEPHR_FUNC void func_801F38B8_5A48B8(uint8_t* rdram, zephr_context*) {
    // Each link from the player's task to the linked object may be absent, and then nothing is
    // written. The height is copied without an offset, so the caller must have updated the player
    // first.
    const uint32_t player_task = load_u32(rdram, gs::address + gs::character_task);
    if (missing(player_task)) return;
    const uint32_t linked = load_u32(rdram, player_task + 0x64);
    if (missing(linked)) return;
    const uint32_t k = record_of(rdram, load_u32(rdram, linked + first_object));
    const uint32_t p = player_kind_record(rdram);
    if (missing(k) || missing(p)) return;
    store_f32(rdram, k + 0x08, load_f32(rdram, p + 0x08));
}
