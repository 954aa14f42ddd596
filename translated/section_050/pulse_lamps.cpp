// The pulsing lamps (an alpha ramped up and down in 31-frame halves while
// environment bytes +0xF20..+0xF22 are pushed toward (205, 51, 2) and back to
// (40, 40, 40); variant 3 also drifts toward a fixed point on flag 429) and
// the tint switch (two environment triples swapped while flag 425 is set).
#include "scene50_access.h"

using namespace velquora::scene50;

namespace {
constexpr uint32_t lamp_display = 0x80250F40;
constexpr uint32_t counter = task::param;
// A count of 30 gives 31 frames, since the frame on which count_down runs out still does its step.
// 31 alpha steps of 8 take the byte from 0 to 248 and back to 0, so a longer half or a bigger step
// would wrap it.
constexpr uint16_t half_frames = 30;
// Base of bytes shared by the whole scene: the lamps write +0 to +2, the tint switch +9 to +0xE,
// and the red tint task +3 to +5.
constexpr uint32_t env = game_state + gs::environment;

struct Model {
    uint32_t bank, entry;
};
constexpr Model lamp_models[4] = {{0x507, 3}, {0x507, 4}, {0x508, 2}, {0x508, 6}};

// One frame of a half pulse; `brighten` picks the half.
void half_pulse(uint8_t* rdram, zephr_context* ctx, bool brighten, uint32_t quiet_x, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t r = scenery_record(rdram, arg_u32(ctx, 1), 0);
    // The order of the tests matters: move_toward moves the lamp as well as answering, so it may
    // run only for variant 3 with flag 429 set. The tilt turns only on frames where it reports
    // movement.
    if (spawn_u8(rdram, t, spawn::variant) == 3 && flag_test(rdram, ctx, 429) &&
        move_toward(rdram, ctx, t, 200.0f, -1200.0f, -741.0f, 1.0f))
        add_u16(rdram, r, kind::tilt, 5);
    // The spawn x is signed tenths, so 0xFFFB reads as -5 and gives -0.5. It comes from the spawn
    // record, so drifting doesn't alter it.
    const double x = static_cast<double>(static_cast<int16_t>(spawn_u16(rdram, t, spawn::x))) / 10.0;
    // Here x selects lamps by placement: those at 0.5 or at this half's quiet_x pulse their alpha
    // but skip the gradual environment steps.
    if (x != data_f64(rdram, quiet_x) && x != 0.5) {
        if (brighten) {
            rise_to(rdram, env + 0, 5, 205);
            rise_to(rdram, env + 1, 1, 51);
            fall_to(rdram, env + 2, 2, 3, 2);
        } else {
            fall_to(rdram, env + 0, 5, 41, 40);
            fall_to(rdram, env + 1, 1, 41, 40);
            rise_to(rdram, env + 2, 2, 40);
        }
    }
    add_u8(rdram, r, kind::alpha, brighten ? 8 : -8);
    if (count_down(rdram, t, counter)) return;
    store_u16(rdram, t + counter, 0xFFFF);
    // The end colour is written outright because the steps may fall short: with one lamp stepping,
    // red goes from 40 to 195 in 31 frames, not 205. Lamps that skipped the steps write it too.
    const uint8_t end[3] = {static_cast<uint8_t>(brighten ? 205 : 40), static_cast<uint8_t>(brighten ? 51 : 40),
                            static_cast<uint8_t>(brighten ? 2 : 40)};
    for (uint32_t i = 0; i < 3; ++i) store_u8(rdram, env + i, end[i]);
    // The next half doesn't load its own count, so it must be set before the switch.
    store_u16(rdram, t + counter, half_frames);
    install50(rdram, ctx, t, next);
}
}  // namespace

// scene50_pulse_lamp_setup(task, objects): the lamp of its variant at the spawn position, alpha 0
ZEPHR_FUNC void func_80244FD8_67BA88(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    create_scenery(rdram, ctx, t);
    collect_objects(rdram, ctx, t);
    const uint8_t v = spawn_u8(rdram, t, spawn::variant);
    // The test keeps the index inside the four-entry table; a higher variant gets no bank entry
    // here.
    if (v < 4) set_bank_entry(rdram, ctx, t, 0, lamp_models[v].bank, lamp_models[v].entry);
    const uint32_t r = scenery_record(rdram, objects, 0);
    or_u32(rdram, r, kind::flags, 0x300);
    put_u32(rdram, r, kind::display, module_block(lamp_display));
    put_colour(rdram, r, kind::colour_1, 255, 255, 255);
    put_colour(rdram, r, kind::colour_2, 255, 0, 0);
    const auto tenths = [&](uint32_t offset) {
        return static_cast<float>(static_cast<double>(static_cast<int16_t>(spawn_u16(rdram, t, offset))) / 10.0);
    };
    put_position(rdram, r, tenths(spawn::x), tenths(spawn::x + 2), tenths(spawn::x + 4));
    put_u8(rdram, r, kind::alpha, 0);
    put_scale(rdram, r, 1.0f, 1.0f, 1.0f);
    sort_key(rdram, ctx, object(rdram, objects, 0), 0x80000500);
    store_u16(rdram, t + counter, half_frames);
    install50(rdram, ctx, t, s50::scene50_pulse_lamp_brighten_address);
}

// scene50_pulse_lamp_brighten(task, objects)
ZEPHR_FUNC void func_8024522C_67BCDC(uint8_t* rdram, zephr_context* ctx) {
    half_pulse(rdram, ctx, true, 0x80257138, s50::scene50_pulse_lamp_dim_address);
}

// scene50_pulse_lamp_dim(task, objects)
ZEPHR_FUNC void func_802453E0_67BE90(uint8_t* rdram, zephr_context* ctx) {
    half_pulse(rdram, ctx, false, 0x80257140, s50::scene50_pulse_lamp_brighten_address);
}

// scene50_tint_switch_wait(task, objects): flag 425: +0xF29..+0xF2E = (0, 0, 0), (224, 192, 0)
ZEPHR_FUNC void func_80245588_67C038(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    if (!flag_test(rdram, ctx, 425)) return;
    const uint8_t values[6] = {0, 0, 0, 224, 192, 0};
    for (uint32_t i = 0; i < 6; ++i) store_u8(rdram, env + 9 + i, values[i]);
    install50(rdram, ctx, t, s50::scene50_tint_switch_update_address);
}

// scene50_tint_switch_update(task, objects): +0xF2A up by 8 to 247; flag 425 cleared: (80, 70, 90) back
ZEPHR_FUNC void func_802455F0_67C0A0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    // Only the middle byte climbs: from 0, 30 steps reach 240 and the next stops at the cap of
    // 247.
    rise_to(rdram, env + 0x0A, 8, 247);
    if (flag_test(rdram, ctx, 425)) return;
    // Only the first triple is put back; +0xF2C to +0xF2E keep (224, 192, 0). The idle state that
    // follows never returns to waiting, so the switch runs once per task.
    store_u8(rdram, env + 0x09, 80);
    store_u8(rdram, env + 0x0A, 70);
    store_u8(rdram, env + 0x0B, 90);
    install50(rdram, ctx, t, s50::scene50_tint_switch_idle_address);
}

// scene50_tint_switch_idle(task, objects)
ZEPHR_FUNC void func_80245674_67C124(uint8_t*, zephr_context*) {}
