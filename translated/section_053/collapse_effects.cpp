// The collapse effects: quake A's particle emitter (set A every 8th frame from
// 301, set B every 4th frame of 151-239, three sites each) and the glow
// tasks: the routine that starts one at a point with its alpha step and the
// glow task's first state, which builds its glowing object.
#include "effect_sites.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t glow_descriptor = 0x802503B4;
constexpr uint32_t glow_display = 0x802503C8;
constexpr uint32_t glow_bank = 1202;

// A site whose x and z (and y when drawn) are offsets (r(1000) - 500) / 10.0 from their bases.
constexpr Site particle(Colouring colouring, uint8_t alpha, int8_t step, uint8_t kind, Term x, Term y, bool y_drawn,
                        Term vy, Term size, bool size_drawn) {
    return {colouring, kind, alpha, step, x, y, k(0.0), 10.0, y_drawn ? 10.0 : 0.0, 10.0, 0, 0.0,
            k(0.0), vy, k(0.0), size, size_drawn};
}
const Site set_a[3] = {
    particle(Colouring::flame, 220, -2, 0, d(0x80252628), d(0x80252630), true, k(1.0), d(0x80252638), true),
    particle(Colouring::grey, 250, -2, 2, d(0x80252640), f(0x80252648), false, f(0x8025264C), k(1.0), false),
    particle(Colouring::flame, 200, -2, 1, d(0x80252650), d(0x80252658), true, k(1.0), d(0x80252660), true),
};
const Site set_b[3] = {
    particle(Colouring::flame, 180, -2, 0, d(0x80252668), d(0x80252670), true, k(1.0), k(1.0), true),
    particle(Colouring::grey, 250, -2, 2, d(0x80252678), f(0x80252680), false, f(0x80252684), k(1.0), false),
    particle(Colouring::fire, 255, -1, 10, d(0x80252688), f(0x80252690), false, k(1.0), k(1.0), true),
};
}  // namespace

// scene53_fire_smoke_emitter_a(counter)
ZEPHR_FUNC void func_80242C38_68FF48(uint8_t* rdram, zephr_context* ctx) {
    const int32_t n = static_cast<int32_t>(arg_u32(ctx, 0) & 0xFFFF);
    const Site* sites = nullptr;
    if (n >= 301 && n % 8 == 0) sites = set_a;
    else if (n >= 151 && n <= 239 && n % 4 == 0) sites = set_b;
    if (sites == nullptr) return;
    for (int i = 0; i < 3; ++i) spawn_site(rdram, ctx, sites[i], n);
}

// scene53_spawn_glow_task(parent, x, y, z, step): a glow task at the point; v0 = 1, or 0 without a free task
ZEPHR_FUNC void func_802429C0_68FCD0(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t parent = arg_u32(ctx, 0);
    const uint32_t x = arg_u32(ctx, 1), y = arg_u32(ctx, 2), z = arg_u32(ctx, 3);
    const uint8_t step = static_cast<uint8_t>(arg_word(rdram, ctx, 4));
    uint32_t t = 0;
    {
        GuestFrame frame(ctx, 0x18);
        t = static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_task, parent, own53(glow_descriptor)));
    }
    if (missing(t)) return return_u32(ctx, 0);
    store_u32(rdram, t + 0x90, x);
    store_u32(rdram, t + 0x94, y);
    store_u32(rdram, t + 0x98, z);
    store_u8(rdram, t + 0xA0, step);
    return_u32(ctx, 1);
}

// scene53_glow_task_build(task, objects): the glowing object 17.0 above the point, then the fade
ZEPHR_FUNC void func_80244218_691528(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    create_keyed_scenery(rdram, ctx, t, 0x80000000);
    collect_objects(rdram, ctx, t);
    const uint32_t r = scenery_record(rdram, objects, 0);
    if (!missing(r)) {
        set_bank_entry(rdram, ctx, t, 0, glow_bank, 0);
        {
            GuestFrame frame(ctx, 0x20);
            call_guest(rdram, ctx, s11::start_task_animation, t, glow_bank, uint32_t{1}, std::bit_cast<uint32_t>(1.0f),
                       uint32_t{1}, uint32_t{0});
        }
        store_u32(rdram, r + kind::flags, 0x00060300);
        store_u32(rdram, r + kind::display, own53(glow_display) | module_display);
        put_colour(rdram, r, kind::colour_1, 255, 230, 0, 200);
        put_colour(rdram, r, kind::colour_2, 255, 0, 0);
        const float sx = data_f32(rdram, 0x802526BC);
        put_scale(rdram, r, sx, data_f32(rdram, 0x802526C0), sx);
        put_position(rdram, r, load_f32(rdram, t + 0x90), load_f32(rdram, t + 0x94) + 17.0f, load_f32(rdram, t + 0x98));
    }
    store_u16(rdram, t + 0x3C, 0);
    install53(rdram, ctx, t, s53::scene53_effect_fade_address);
}
