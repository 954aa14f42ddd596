// Quake sequence B's set-up (eleven table objects with their start speeds, the
// colours saved, then the run) and its effect spawner: eleven frame windows of
// the sequence counter, each spawning grey dust, fire or flame effect tasks
// through the segment-2 effect table at sites drawn with rng_next.
#include "effect_sites.h"

using namespace velquora::scene53;

namespace {
// Prepares the objects for a second collapse and decides, from the counter alone, which effects
// appear on a frame. Setup fills the per-object counters and speeds and hands over to the frame
// handler; the spawner keeps no state and walks a constant table of frame conditions, passing the
// sites of each match to spawn_site. Conditions are independent and may overlap, so one frame can
// match several windows.
constexpr uint32_t object_table = 0x80250454;
constexpr uint32_t counters = 0x802528D0;       // eleven u16
constexpr uint32_t speeds = 0x802528E8;         // eleven f32
constexpr uint32_t saved_colours = 0x80252914;  // nine bytes
constexpr uint32_t quake_objects = 11;

// The site is taken by value, so the position helpers supply the coordinates and this fills in the
// look on the copy.
constexpr Site grey(uint8_t kind, uint8_t alpha, int8_t step, Site s) {
    s.colouring = Colouring::grey, s.kind = kind, s.alpha = alpha, s.step = step;
    return s;
}
// Alpha is fixed at 230 for every fire site, so only kind and step are chosen in the table.
constexpr Site fire(uint8_t kind, int8_t step, Site s) {
    s.colouring = Colouring::fire, s.kind = kind, s.alpha = 230, s.step = step;
    return s;
}
// A site drawn at random: r0, r1, r2 over the coordinates.
constexpr Site random_site(Term x, double sx, Term y, double sy, Term z, double sz, double vy, Term size,
                           int32_t c0 = 0, double c_div = 0.0) {
    // The leading colouring, kind, alpha and step are placeholders that grey() or fire()
    // overwrites.
    return {Colouring::grey, 0, 0, 0, x, y, z, sx, sy, sz, c0, c_div, k(0.0), k(vy), k(0.0), size};
}
// The three zeros after the coordinates are the factors that random_site sets for its draws.
constexpr Site fixed_site(Term x, Term y, Term z, double vx, double vy, double vz, Term size) {
    return {Colouring::grey, 0, 0, 0, x, y, z, 0.0, 0.0, 0.0, 0, 0.0, k(vx), k(vy), k(vz), size};
}
// These sites share one x, one z and one motion; only height and size differ between windows.
constexpr Site falling(Term y, Term size) { return fixed_site(k(-185.0), y, k(-106.0), -8.0, 1.0, -8.0, size); }

// Up to three sites may be listed, and count must equal the number given, because the remaining
// elements are just zero-initialised and must not be spawned.
struct Window {
    bool (*applies)(int32_t c);
    Site sites[3];
    int count;
};
// Table order is spawn order. A mask of 0x43 combines every fourth frame with bit 6, which flips
// every 64 frames: a result of 0 matches 532 to 572, a result of 0x40 matches 576 to 636, so those
// windows alternate. Adding 40 first shifts the phase, so that window matches 532, then 600 to
// 660. At frame 964 five windows hold and nine sites are spawned.
const Window windows[] = {
    {[](int32_t c) { return c >= 961 && c % 4 == 0; },
     {grey(10, 220, -4, random_site(d(0x80252770), 10, d(0x80252778), 50, d(0x80252780), 10, 0.0, k(2.0), 660, 5)),
      fire(9, -4, random_site(k(50.0), 10, d(0x80252788), 50, k(200.0), 10, 2.0, k(1.0), 660, 5)),
      fire(0, -4, random_site(k(0.0), 10, d(0x80252790), 50, d(0x80252798), 10, 2.0, k(1.0), 660, 5))},
     3},
    {[](int32_t c) { return c >= 901 && c <= 959 && c % 4 == 0; },
     {fire(9, -4, random_site(d(0x802527A0), 10, d(0x802527A8), 50, d(0x802527B0), 10, 2.0, k(1.0), 840, 5))},
     1},
    {[](int32_t c) { return c >= 881 && c % 2 == 0; },
     {grey(9, 160, -4, random_site(d(0x802527B8), 10, d(0x802527C0), 50, d(0x802527C8), 10, 0.0, k(1.0), 740, 20))},
     1},
    {[](int32_t c) { return c >= 531 && c % 2 == 0; },
     {fire(8, 0, random_site(d(0x802527D0), 5, d(0x802527D8), 50, k(84.0), 5, 0.0, k(0.5))),
      grey(10, 160, -2, random_site(d(0x802527E0), 5, d(0x802527E8), 50, k(84.0), 5, 0.0f, d(0x802527F0)))},
     2},
    {[](int32_t c) { return c >= 151 && c % 4 == 0; },
     {fire(8, 0, random_site(d(0x802527F8), 10, d(0x80252800), 50, d(0x80252808), 10, 0.0, k(0.5))),
      grey(10, 160, -2, random_site(k(-3.0), 10, d(0x80252810), 50, d(0x80252818), 10, 0.0f, d(0x80252820)))},
     2},
    {[](int32_t c) { return c >= 531 && c <= 829 && c % 4 == 0 && ((c + 40) & 0x40) == 0; },
     {fire(11, 0, fixed_site(f(0x80252828), f(0x8025282C), k(98.0), -6.0, 1.0, 1.0, k(0.5)))},
     1},
    {[](int32_t c) { return c >= 531 && c <= 829 && (c & 0x43) == 0; },
     {fire(11, 0, fixed_site(k(-181.0), k(-700.0), k(0.0), -6.0, 1.0, 0.0, k(0.5)))},
     1},
    {[](int32_t c) { return c >= 501 && (c & 0x43) == 0x40; },
     {fire(11, 0, falling(k(-740.0), k(0.5)))},
     1},
    {[](int32_t c) { return c >= 301 && c <= 499 && (c & 0x43) == 0x40; },
     {fire(3, 0, falling(f(0x80252830), d(0x80252838)))},
     1},
    {[](int32_t c) { return c >= 151 && c <= 239 && c % 4 == 0; },
     {grey(11, 230, 0, falling(f(0x80252840), k(0.5))),
      {Colouring::flame, 9, 200, -2, k(-52.0), d(0x80252848), d(0x80252850), 50, 50, 50, 0, 0.0, k(0.0), k(0.0), k(0.0),
       d(0x80252858)}},
     2},
    {[](int32_t c) { return c >= 151 && c <= 239 && c % 2 == 0; },
     {fire(3, 0, falling(f(0x80252860), d(0x80252868)))},
     1},
};

}  // namespace

// scene53_quake_b_setup(task, objects): the eleven table objects and their speeds, the colours saved, then the run
ZEPHR_FUNC void func_8024569C_6929AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    for (uint32_t i = 0; i < quake_objects; ++i) {
        const uint32_t e = own53(object_table + 7 * i);
        store_u16(rdram, own53(counters + 2 * i), 0);
        // Byte 6 lies beyond what quake_entry reads and is a signed start speed, so 0xFE gives
        // -2.0.
        store_f32(rdram, own53(speeds + 4 * i), static_cast<float>(static_cast<int8_t>(load_u8(rdram, e + 6))));
        build_quake_object(rdram, ctx, t, objects, i, quake_entry(rdram, object_table + 7 * i));
    }
    // Saved before the frame handler is installed, so the copy holds the colours from before the
    // sequence runs.
    save_environment(rdram, saved_colours);
    install53(rdram, ctx, t, s53::scene53_collapse_b_frame_address);
}

// scene53_quake_b_spawn_effects(counter): every window whose condition holds, in order
ZEPHR_FUNC void func_802444B0_6917C0(uint8_t* rdram, zephr_context* ctx) {
    const int32_t c = static_cast<int32_t>(arg_u32(ctx, 0) & 0xFFFF);
    for (const Window& w : windows) {
        // A failed condition skips only its own window; later ones are still tested, since the
        // table is not sorted into exclusive ranges.
        if (!w.applies(c)) continue;
        for (int i = 0; i < w.count; ++i) spawn_site(rdram, ctx, w.sites[i], c);
    }
}
