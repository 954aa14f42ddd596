// The actor of an engage action turning onto the target's heading once on its
// goal, then the impact phase on both, unless the target counters: the
// grapple counter from state 15, the sidestep from state 14 when the counter
// window, zone and a clear side agree.
#include <bit>

#include "combat_moves.h"
#include "engage.h"

using namespace velquora::section156;

namespace {

namespace s156 = velquora::section_156;

constexpr uint32_t impact_count = 0x8038CC62;
constexpr uint32_t angle_thresholds = 0x8038B0A8;  // four f64: T0..T3
constexpr uint8_t grapple_counter_state = 15, sidestep_state = 14;


int16_t yaw_arg(zephr_context* ctx) { return static_cast<int16_t>(arg_u32(ctx, 1)); }
uint32_t angle_bits(int32_t angle) { return static_cast<uint32_t>(angle); }

bool counter_window(uint8_t* rdram, uint32_t task) {
    const uint8_t state = load_u8(rdram, record_of(rdram, task) + rec::state_class);
    if (state != 6 && state != 8 && state != 12 && state != 19) return false;
    const uint32_t o = opponent_of(rdram, task);
    const uint32_t d = stance_bits(rdram, opponent_record_of(rdram, task)) == 1 ? 4096 : 0;
    const int32_t diff = signed_13bit(static_cast<int32_t>(own_facing(rdram, o) & 0x1FFF) -
                                      static_cast<int32_t>((root_yaw(rdram, o) + d) & 0x1FFF));
    return diff < 2048;
}

uint32_t classify_angle(uint8_t* rdram, zephr_context* ctx, uint32_t task, int16_t angle) {
    const uint8_t state = load_u8(rdram, record_of(rdram, task) + rec::state_class);
    if (state == 6 || state == 8) {
        return static_cast<uint32_t>(call_guest(rdram, ctx, s156::engage_offset_mirrored, task, angle_bits(angle)));
    }
    const auto t = static_cast<double>(((own_facing(rdram, opponent_of(rdram, task)) & 0x1FFF) - angle) & 0x1FFF);
    const auto threshold = [&](uint32_t i) { return load_f64(rdram, module_data(angle_thresholds + 8 * i)); };
    if (threshold(0) < t && t < threshold(1)) return 1;
    if (threshold(2) < t && t < threshold(3)) return 0;
    return 2;
}

// Work on the opponent through one of the counters' starts, the object array filled for it.
void start_counter(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t opponent, uint32_t start) {
    with_objects_of(rdram, ctx, opponent, task, [&](uint32_t array) { fight_call(rdram, ctx, start, opponent, array); });
}

}  // namespace

// opponent_counter_window(task): 1 in states 6, 8, 12 and 19 while the
// opponent faces within a quarter turn of its side facing.
ZEPHR_FUNC void func_8036A950_80E570(uint8_t* rdram, zephr_context* ctx) { return_u32(ctx, counter_window(rdram, arg_u32(ctx, 0)) ? 1 : 0); }

// classify_engage_angle(task, angle): the zone 0, 1 or 2 of the angle against the opponent's side facing.
ZEPHR_FUNC void func_80369DEC_80DA0C(uint8_t* rdram, zephr_context* ctx) {
    GuestFrame frame(ctx, 0x18);
    return_u32(ctx, classify_angle(rdram, ctx, arg_u32(ctx, 0), yaw_arg(ctx)));
}

// counter_zone_matches(task): 1 outside the opponent's counter window, else
// when the zone of the task's yaw is its action byte.
ZEPHR_FUNC void func_8036AA8C_80E6AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x18);
    if (call_guest(rdram, ctx, s156::opponent_counter_window, opponent_of(rdram, task)) == 0) return return_u32(ctx, 1);
    const auto zone = static_cast<uint32_t>(
        call_guest(rdram, ctx, s156::classify_engage_angle, task, angle_bits(static_cast<int16_t>(root_yaw(rdram, task)))));
    return_u32(ctx, zone == load_u8(rdram, record_of(rdram, task) + rec::action) ? 1 : 0);
}

// side_clear_of_walls(task): 1 when no surface lies within 20 units to the side its action byte names.
ZEPHR_FUNC void func_8036AB2C_80E74C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x28);
    const int32_t g = root_yaw(rdram, task) + (load_u8(rdram, record_of(rdram, task) + rec::action) != 0 ? 2048 : -2048);
    const uint32_t kind = first_kind_record(rdram, task);
    const float x = load_f32(rdram, kind + kind_x), y = load_f32(rdram, kind + kind_y), z = load_f32(rdram, kind + kind_z);
    const float s = call_guest_f32(rdram, ctx, s6::sin_13bit, angle_bits(g)), c = call_guest_f32(rdram, ctx, s6::cos_13bit, angle_bits(g));
    const auto x1 = static_cast<float>(static_cast<double>(x) + 20.0 * static_cast<double>(s));
    const auto z1 = static_cast<float>(static_cast<double>(z) + 20.0 * static_cast<double>(c));
    const bool hit = call_guest(rdram, ctx, velquora::section_11::raycast_nearest_any_surface, x, y, z, x1, y, z1) != 0;
    return_u32(ctx, hit ? 0 : 1);
}

// engage_idle_handler(task, object array): nothing to do.
ZEPHR_FUNC void func_8036B14C_80ED6C(uint8_t*, zephr_context*) {}

// engage_align_handler(task, object array): the turn onto the target's heading, then the impact or a counter.
ZEPHR_FUNC void func_8036AC14_80E834(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t task = arg_u32(ctx, 0);
    GuestFrame frame(ctx, 0x20);
    const uint32_t own = record_of(rdram, task), other = opponent_record_of(rdram, task), opponent = opponent_of(rdram, task);
    const int32_t product = zephr::trunc_to_s32(static_cast<double>(load_f32(rdram, own + rec::rate)) * 128.0);
    const int32_t step = std::abs(signed_13bit(product));
    uint32_t target = root_yaw(rdram, opponent);
    side_byte(rdram, ctx, task, 1);
    store_u8(rdram, module_data(impact_count), 0);
    if (load_u8(rdram, own + rec::state_class) == 5) target = (target & 0x1FFF) ^ 0x1000;

    const uint32_t kind = first_kind_record(rdram, task);
    uint32_t y = load_u16(rdram, kind + kind_yaw);
    const int32_t delta = signed_13bit(static_cast<int32_t>(y) - static_cast<int32_t>(target));
    if (delta < -step) {
        y = (y + static_cast<uint32_t>(step)) & 0x1FFF;
    } else if (delta > step) {
        y = (y - static_cast<uint32_t>(step)) & 0x1FFF;
    } else {
        y = target;
    }
    store_u16(rdram, kind + kind_yaw, static_cast<uint16_t>(y));
    if (y != target) return;

    set_action_stage(rdram, own, 0);
    const auto opponent_yaw = static_cast<int16_t>(root_yaw(rdram, opponent));
    const bool m = call_guest(rdram, ctx, s156::engage_offset_mirrored, task, angle_bits(opponent_yaw)) == 1;
    set_mirror_bits(rdram, other, m ? 3 : 2);
    set_mirror_bits(rdram, own, m ? 3 : 2);

    const uint8_t target_state = load_u8(rdram, other + rec::state_class);
    const bool ready = load_u8(rdram, other + rec::target_flag) != 0;
    if (target_state == grapple_counter_state && ready) {
        store_u8(rdram, own + rec::actor_flag, 0);
        store_u8(rdram, other + rec::target_flag, 1);
        start_counter(rdram, ctx, task, opponent, s156::start_grapple_counter_address);
        return install(rdram, ctx, task, s156::engage_idle_handler_address);
    }
    install(rdram, ctx, task, s156::engage_impact_handler_address);
    if (target_state == sidestep_state && ready && call_guest(rdram, ctx, s156::counter_zone_matches, opponent) == 1 &&
        call_guest(rdram, ctx, s156::side_clear_of_walls, opponent) == 1) {
        store_u8(rdram, own + rec::actor_flag, 0);
        store_u8(rdram, other + rec::target_flag, 1);
        start_counter(rdram, ctx, task, opponent, s156::start_sidestep_escape_address);
        return;
    }
    call_guest(rdram, ctx, LOOKUP_FUNC(s156::start_reaction_camera_shot_address), task, 1.0f);
    store_u8(rdram, own + rec::actor_flag, 1);
    store_u8(rdram, other + rec::target_flag, 0);
    install(rdram, ctx, opponent, s156::engage_impact_handler_address);
}
