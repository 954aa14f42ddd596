// The barrier cue chains of rooms R1-R3 (the chains' shared routine; the
// members are generated from handlers/barrier_cue.tsv).
#include "scene38_access.h"
#include "velquora/section_038/families.h"

using namespace velquora::scene38;

namespace {

using Row = velquora::event_overlay::BarrierCueRow;

// The points tested lie 4 apart, so circles of radius 3 overlap and leave no gap along the line;
// widening the step beyond 6 would open gaps.
constexpr float trip_radius = 3.0f;
// Equals open_distance in the barrier spawner: the object starts 46 units from its closed place
// and moves one unit a frame, so the two numbers must change together.
constexpr double slide_frames = 46.0;
constexpr uint32_t barrier_bank = 778;

// The 21 points of the trip line, d = -40 to 40 in steps of 4, tested in that order.
bool player_on_trip_line(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t yaw) {
    // The line runs along the direction in which the barrier slides, centred on the trip point the
    // spawner stored at +0xA4 and +0xA8. At yaw 0 the points go from cx + 40 down to cx - 40 with
    // cz unchanged.
    const float c = cos13(rdram, ctx, yaw);
    const float s = sin13(rdram, ctx, yaw);
    const float cx = load_f32(rdram, t + 0xA4);
    const float cz = load_f32(rdram, t + 0xA8);
    for (int d = -40; d <= 40; d += 4) {
        const float fd = static_cast<float>(d);
        if (player_within(rdram, ctx, cx - c * fd, cz + s * fd, trip_radius)) return true;
    }
    return false;
}

// Waits, frame after frame, until the player touches the line, then does its work once, because
// the handler is replaced at the end. The eye is put 30 units from the player, at the barrier's
// yaw plus the row's camera angle.
void trip_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Row& row) {
    const uint32_t yaw = load_u16(rdram, t + 0x9C);
    if (!player_on_trip_line(rdram, ctx, t, yaw)) return;
    request_take_over(rdram, ctx);
    const uint32_t a = (yaw + row.camera_angle) & 0x1FFF;
    const float sa = sin13(rdram, ctx, a);
    const float ca = cos13(rdram, ctx, a);
    const uint32_t p = player_record(rdram);
    const float px = missing(p) ? 0.0f : load_f32(rdram, p + kind::x);
    const float pz = missing(p) ? 0.0f : load_f32(rdram, p + kind::z);
    camera_request(rdram, ctx, row.trip_tag, row.trip_number, t, 0, {px + 30.0f * sa, row.eye_y, pz + 30.0f * ca},
                   {px, row.target_y, pz}, 35.0f);
    // close_step counts its slide here and tests the latch cleared below, so both must be reset
    // before it takes over.
    store_f32(rdram, t + 0xA0, 0.0f);
    music(rdram, ctx, 68);
    sound(rdram, ctx, 303);
    store_u32(rdram, here(row.latch), 0);
    next(rdram, ctx, t, row.successor);
}

// Slides the barrier shut one unit a frame and then makes it solid. The slide does not wait for
// the pose action, which is tried each frame until actions are ready; the latch then keeps it from
// starting again.
void close_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, uint32_t objects, const Row& row) {
    const uint32_t latch = here(row.latch);
    if (load_u32(rdram, latch) == 0 && actions_ready(rdram, ctx)) {
        start_pose_action(rdram, ctx, 4, 0x1000, 0x03480042, 3.0f);
        store_u32(rdram, latch, 1);
    }
    const uint32_t yaw = load_u16(rdram, t + 0x9C);
    const double c = cos13(rdram, ctx, yaw);
    const double s = sin13(rdram, ctx, yaw);
    const uint32_t r = own_record(rdram, t, objects);
    if (!missing(r)) {
        store_f32(rdram, r + kind::x, static_cast<float>(wide(load_f32(rdram, r + kind::x)) - c));
        store_f32(rdram, r + kind::z, static_cast<float>(wide(load_f32(rdram, r + kind::z)) + s));
    }
    // The slide is counted on the task, not measured on the object, so the chain goes on even when
    // the object is missing. The count reaches 46.0 on the 46th call, which falls through to the
    // closing work.
    const float slid = static_cast<float>(wide(load_f32(rdram, t + 0xA0)) + 1.0);
    store_f32(rdram, t + 0xA0, slid);
    if (!(slide_frames <= wide(slid))) return;
    hold_camera(rdram, ctx, section, t, row.hold_tag, row.hold_number);
    store_u32(rdram, t + 0x2C, task::collidable);  // a plain store: the other work flags are cleared
    store_u32(rdram, t + task::collision_data, bank_entry(rdram, ctx, barrier_bank, 1));
    store_u16(rdram, t + 0x84, 0);
    store_u16(rdram, t + 0x88, 0);
    // The collision takes the closed position the spawner saved at +0x90, with only the yaw
    // turned.
    copy_guest_bytes(rdram, t + 0x78, t + 0x90, 12);
    store_u16(rdram, t + 0x86, static_cast<uint16_t>(yaw));
    // Puts the object exactly on its closed x and z, dropping the rounding gathered over 46
    // single-precision steps. The slide never touches y, so y needs no restoring.
    if (!missing(r)) {
        store_f32(rdram, r + kind::x, load_f32(rdram, t + 0x90));
        store_f32(rdram, r + kind::z, load_f32(rdram, t + 0x98));
    }
    start_pose_action(rdram, ctx, 3, 0, 0x01680041, 1.0f, 20);
    next(rdram, ctx, t, row.successor);
}

void action1_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Row& row) {
    if (action_running(rdram, ctx)) return;
    start_action_without_block(rdram, ctx, 1);
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, row.successor);
}

// No walk-up task (its creation failed): its trigger counts as never set.
void release_step(uint8_t* rdram, zephr_context* ctx, uint32_t t, const Row& row) {
    const uint32_t w = load_u32(rdram, here(row.walkup_word));
    const bool triggered = !missing(w) && flag_test(rdram, ctx, load_u16(rdram, w + 0xA2));
    const bool in_fight = fight_mode(rdram, ctx) == 1;
    if (!triggered || in_fight) return;
    // Frames without the trigger, or in fight mode 1, return before this count: they pause it but
    // do not reset it.
    if (count_frame(rdram, t) > 29) next(rdram, ctx, t, row.successor);
}

}  // namespace

namespace velquora::event_overlay {

// The row alone decides which step runs and which handler follows, so the order of a chain lies in
// the rows' successors, not in this switch.
void barrier_cue(uint8_t* rdram, zephr_context* ctx, const BarrierCueRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    switch (row.step) {
        case Row::Step::trip: trip_step(rdram, ctx, t, row); break;
        case Row::Step::close: close_step(rdram, ctx, t, objects, row); break;
        case Row::Step::action1: action1_step(rdram, ctx, t, row); break;
        case Row::Step::release: release_step(rdram, ctx, t, row); break;
    }
}

}  // namespace velquora::event_overlay
