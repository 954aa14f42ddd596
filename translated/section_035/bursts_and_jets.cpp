// The arena's two hazards. A burst stands at one point for nine frames and
// throws out a spark and a riser on every even frame. A jet stands at a point
// of the hazard path: warning particles for 30 frames, an eruption with a
// sound at frame 30, then a stream, and from frame 36 to 60 a push along z on
// a player level with it in x; state bit 435 ends it at once.
//
// The particles' spreads are C expressions over doubles: each component is
// computed in double precision (the float operands widened) and converted to
// single precision for the call.
#include "scene35_access.h"

using namespace velquora::scene35;

namespace {

constexpr uint32_t burst_descriptor = 0x802496DC;
constexpr uint32_t burst_emit = 0x8024174C;
constexpr uint32_t jet_descriptor = 0x802496F0;
constexpr uint32_t jet_run = 0x80241A00;
constexpr uint32_t push_table = 0x80249988;  // s16 by the tuning column

namespace hazard_task {
constexpr uint32_t position = 0x90;  // three floats
constexpr uint32_t side = 0x9C;      // u8, jets: 0 blows toward +z
}  // namespace hazard_task

// Burst data.
constexpr uint32_t burst_d1 = 0x8024EC08, burst_d2 = 0x8024EC10, burst_f1 = 0x8024EC18, burst_f2 = 0x8024EC1C;
// Jet data.
constexpr uint32_t jet_f = 0x8024EC28;
constexpr uint32_t jet_da = 0x8024EC20, jet_db = 0x8024EC30, jet_dc = 0x8024EC38, jet_dd = 0x8024EC40,
                   jet_de = 0x8024EC48, jet_df = 0x8024EC50, jet_dg = 0x8024EC58;

// Both spawners: a task of the module descriptor placed at (x, y, z); the rest is the caller's.
uint32_t spawn_at(uint8_t* rdram, zephr_context* ctx, uint32_t descriptor) {
    const uint32_t x = std::bit_cast<uint32_t>(arg_f32(ctx, 0)), y = std::bit_cast<uint32_t>(arg_f32(ctx, 1));
    const uint32_t z = arg_u32(ctx, 2);
    const uint32_t t = task_from_descriptor(rdram, ctx, section, load_u32(rdram, game_state + gs::spawn_parent), descriptor, 3);
    if (missing(t)) return 0;
    store_u32(rdram, t + hazard_task::position, x);
    store_u32(rdram, t + hazard_task::position + 4, y);
    store_u32(rdram, t + hazard_task::position + 8, z);
    return t;
}

void start(uint8_t* rdram, zephr_context* ctx, uint32_t next) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    store_u16(rdram, t + task::counter, 0);
    set_handler(rdram, ctx, t, next);
}

}  // namespace

// scene35_burst_start(task, objects)
ZEPHR_FUNC void func_80241714_627E14(uint8_t* rdram, zephr_context* ctx) { start(rdram, ctx, burst_emit); }

// scene35_burst_emit(task, objects): a spark and a riser on even frames; gone after the ninth frame
ZEPHR_FUNC void func_8024174C_627E4C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Vec3 p = vec3_at(rdram, t + hazard_task::position);
    const uint32_t c = count_frame(rdram, t);
    if (c % 2 == 0) {
        const int32_t r1 = random_below(rdram, ctx, 50), r2 = random_below(rdram, ctx, 50), r3 = random_below(rdram, ctx, 200);
        const int32_t r4 = random_below(rdram, ctx, 100), r5 = random_below(rdram, ctx, 200), r6 = random_below(rdram, ctx, 50);
        spawn_particle(rdram, ctx,
                       {{single(double{p.x} + (r1 - 25) / 10.0), p.y, single(double{p.z} + (r2 - 25) / 10.0)},
                        {single((r3 - 100) / 100.0), single(3.0 + r4 / 100.0), single((r5 - 100) / 100.0)},
                        -0.5f,
                        {255, 130, 0, 255, 0, 0, 255},
                        -8,
                        single(f64_at(rdram, burst_d2) + r6 / f64_at(rdram, burst_d1)),
                        13});
        spawn_particle(rdram, ctx,
                       {{p.x, single(double{p.y} + 6.0), p.z},
                        {load_f32(rdram, t + task::velocity_x), load_f32(rdram, t + task::velocity_y),
                         load_f32(rdram, t + task::velocity_z)},
                        f32_at(rdram, burst_f1),
                        {255, 230, 0, 255, 0, 0, 160},
                        -4,
                        f32_at(rdram, burst_f2),
                        9});
    }
    if (c > 7) destroy(rdram, ctx, t);
}

// scene35_jet_start(task, objects)
ZEPHR_FUNC void func_802419C8_6280C8(uint8_t* rdram, zephr_context* ctx) { start(rdram, ctx, jet_run); }

// scene35_jet_run(task, objects): warnings, the eruption at 30, the stream and the push window 36..60
ZEPHR_FUNC void func_80241A00_628100(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const Vec3 p = vec3_at(rdram, t + hazard_task::position);
    const bool toward_minus_z = load_u8(rdram, t + hazard_task::side) != 0;
    const float s = toward_minus_z ? -1.0f : 1.0f;
    const uint32_t c = count_frame(rdram, t);
    if (state_bit_435(rdram, ctx)) {
        destroy(rdram, ctx, t);
        return;
    }
    if (c % 2 == 0) {
        const int32_t r1 = random_below(rdram, ctx, 200), r2 = random_below(rdram, ctx, 100), r3 = random_below(rdram, ctx, 20);
        spawn_particle(rdram, ctx,
                       {{p.x, single(double{p.y} - 5.0), p.z},
                        {single((r1 - 100) / 100.0), single((r2 - 50) / 100.0), s * 1.0f},
                        f32_at(rdram, jet_f),
                        {255, 255, 255, 64, 64, 128, 140},
                        -4,
                        single(r3 / f64_at(rdram, jet_da) + f64_at(rdram, jet_db)),
                        11});
    }
    if (c < 30) return;
    if (c == 30) {
        sound(rdram, ctx, toward_minus_z ? 769 : 770);
        for (int i = 0; i < 6; ++i) {
            const int32_t ra = random_below(rdram, ctx, 400), rb = random_below(rdram, ctx, 400), rc = random_below(rdram, ctx, 40);
            spawn_particle(rdram, ctx,
                           {{p.x, single(double{p.y} - 5.0), p.z},
                            {single((ra - 200) / 100.0), single((rb - 200) / 100.0),
                             single(f64_at(rdram, toward_minus_z ? jet_dd : jet_df))},
                            0.0f,
                            {255, 255, 255, 64, 64, 128, 180},
                            -8,
                            single(rc / f64_at(rdram, jet_dc) + f64_at(rdram, jet_de)),
                            12});
        }
    }
    if (c % 2 == 0) {
        const int32_t rd = random_below(rdram, ctx, 300), re = random_below(rdram, ctx, 200), rf = random_below(rdram, ctx, 20);
        spawn_particle(rdram, ctx,
                       {p,
                        {single((rd - 150) / 100.0), single((re - 100) / 100.0), s * 7.0f},
                        0.0f,
                        {255, 255, 255, 64, 64, 128, 200},
                        -8,
                        single(rf / 100.0 + f64_at(rdram, jet_dg)),
                        11});
    }
    if (c < 36) return;
    const double px = player_position(rdram).x;
    if (static_cast<double>(p.x) - 9.0 <= px && px <= static_cast<double>(p.x) + 9.0) {
        const uint32_t column = load_u8(rdram, game_state + gs::tuning_column);
        const int16_t amount = load_s16(rdram, own(push_table) + 2 * column);
        GuestFrame frame(ctx, 0x18);
        call_guest(rdram, ctx, LOOKUP_FUNC(s153::start_angled_velocity_address), toward_minus_z ? 0x1000 : 0, 0.3f,
                   0.8f, int32_t{amount});
    }
    if (c >= 60) destroy(rdram, ctx, t);
}

// scene35_spawn_burst(x, y, z, word, vertical speed, drift)
ZEPHR_FUNC void func_80241F1C_62861C(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t word = arg_u32(ctx, 3);
    const uint32_t vertical = arg_word(rdram, ctx, 4), drift = arg_word(rdram, ctx, 5);
    const uint32_t t = spawn_at(rdram, ctx, burst_descriptor);
    if (missing(t)) return;
    store_u32(rdram, t + task::velocity_x, word);
    store_u32(rdram, t + task::velocity_y, vertical);
    store_u32(rdram, t + task::velocity_z, drift);
}

// scene35_spawn_jet(x, y, z, side)
ZEPHR_FUNC void func_80241FD0_6286D0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t side = arg_u32(ctx, 3);
    const uint32_t t = spawn_at(rdram, ctx, jet_descriptor);
    if (missing(t)) return;
    store_u8(rdram, t + hazard_task::side, static_cast<uint8_t>(side));
}
