// Quake sequence B's set-up (eleven table objects with their start speeds, the
// colours saved, then the run) and its effect spawner: eleven frame windows of
// the sequence counter, each spawning grey dust, fire or flame effect tasks
// through the segment-2 effect table at sites drawn with rng_next.
#include "scene53_access.h"

using namespace velquora::scene53;

namespace {
constexpr uint32_t object_table = 0x80250454;
constexpr uint32_t counters = 0x802528D0;       // eleven u16
constexpr uint32_t speeds = 0x802528E8;         // eleven f32
constexpr uint32_t saved_colours = 0x80252914;  // nine bytes
constexpr uint32_t quake_objects = 11;

// A number of a site: a constant, or a double or float of the module's data.
struct Term {
    enum class Kind : uint8_t { constant, f64_at, f32_at } kind = Kind::constant;
    double value = 0.0;
    uint32_t address = 0;
};
constexpr Term k(double v) { return {Term::Kind::constant, v, 0}; }
constexpr Term d(uint32_t a) { return {Term::Kind::f64_at, 0.0, a}; }
constexpr Term f(uint32_t a) { return {Term::Kind::f32_at, 0.0, a}; }
double value(const uint8_t* rdram, const Term& t) {
    switch (t.kind) {
    case Term::Kind::f64_at: return data_f64(rdram, t.address);
    case Term::Kind::f32_at: return static_cast<double>(data_f32(rdram, t.address));
    case Term::Kind::constant: break;
    }
    return t.value;
}

enum class Colouring : uint8_t { grey, fire, flame };
// One spawn: a coordinate is base + (r - 500) / spread (spread 0: no random part);
// y adds (c - c0) / c_div when c_div is given; the size is base + r3 / 100.
struct Site {
    Colouring colouring;
    uint8_t kind, alpha;
    int8_t step;
    Term x, y, z;
    double spread_x, spread_y, spread_z;
    int32_t c0;
    double c_div;
    float vx, vy, vz;
    Term size;
};
constexpr Site grey(uint8_t kind, uint8_t alpha, int8_t step, Site s) {
    s.colouring = Colouring::grey, s.kind = kind, s.alpha = alpha, s.step = step;
    return s;
}
constexpr Site fire(uint8_t kind, int8_t step, Site s) {
    s.colouring = Colouring::fire, s.kind = kind, s.alpha = 230, s.step = step;
    return s;
}
// A site drawn at random: r0, r1, r2 over the coordinates.
constexpr Site random_site(Term x, double sx, Term y, double sy, Term z, double sz, float vy, Term size,
                           int32_t c0 = 0, double c_div = 0.0) {
    return {Colouring::grey, 0, 0, 0, x, y, z, sx, sy, sz, c0, c_div, 0.0f, vy, 0.0f, size};
}
constexpr Site fixed_site(Term x, Term y, Term z, float vx, float vy, float vz, Term size) {
    return {Colouring::grey, 0, 0, 0, x, y, z, 0.0, 0.0, 0.0, 0, 0.0, vx, vy, vz, size};
}
constexpr Site falling(Term y, Term size) { return fixed_site(k(-185.0), y, k(-106.0), -8.0f, 1.0f, -8.0f, size); }

struct Window {
    bool (*applies)(int32_t c);
    Site sites[3];
    int count;
};
const Window windows[] = {
    {[](int32_t c) { return c >= 961 && c % 4 == 0; },
     {grey(10, 220, -4, random_site(d(0x80252770), 10, d(0x80252778), 50, d(0x80252780), 10, 0.0f, k(2.0), 660, 5)),
      fire(9, -4, random_site(k(50.0), 10, d(0x80252788), 50, k(200.0), 10, 2.0f, k(1.0), 660, 5)),
      fire(0, -4, random_site(k(0.0), 10, d(0x80252790), 50, d(0x80252798), 10, 2.0f, k(1.0), 660, 5))},
     3},
    {[](int32_t c) { return c >= 901 && c <= 959 && c % 4 == 0; },
     {fire(9, -4, random_site(d(0x802527A0), 10, d(0x802527A8), 50, d(0x802527B0), 10, 2.0f, k(1.0), 840, 5))},
     1},
    {[](int32_t c) { return c >= 881 && c % 2 == 0; },
     {grey(9, 160, -4, random_site(d(0x802527B8), 10, d(0x802527C0), 50, d(0x802527C8), 10, 0.0f, k(1.0), 740, 20))},
     1},
    {[](int32_t c) { return c >= 531 && c % 2 == 0; },
     {fire(8, 0, random_site(d(0x802527D0), 5, d(0x802527D8), 50, k(84.0), 5, 0.0f, k(0.5))),
      grey(10, 160, -2, random_site(d(0x802527E0), 5, d(0x802527E8), 50, k(84.0), 5, 0.0f, d(0x802527F0)))},
     2},
    {[](int32_t c) { return c >= 151 && c % 4 == 0; },
     {fire(8, 0, random_site(d(0x802527F8), 10, d(0x80252800), 50, d(0x80252808), 10, 0.0f, k(0.5))),
      grey(10, 160, -2, random_site(k(-3.0), 10, d(0x80252810), 50, d(0x80252818), 10, 0.0f, d(0x80252820)))},
     2},
    {[](int32_t c) { return c >= 531 && c <= 829 && c % 4 == 0 && ((c + 40) & 0x40) == 0; },
     {fire(11, 0, fixed_site(f(0x80252828), f(0x8025282C), k(98.0), -6.0f, 1.0f, 1.0f, k(0.5)))},
     1},
    {[](int32_t c) { return c >= 531 && c <= 829 && (c & 0x43) == 0; },
     {fire(11, 0, fixed_site(k(-181.0), k(-700.0), k(0.0), -6.0f, 1.0f, 0.0f, k(0.5)))},
     1},
    {[](int32_t c) { return c >= 501 && (c & 0x43) == 0x40; },
     {fire(11, 0, falling(k(-740.0), k(0.5)))},
     1},
    {[](int32_t c) { return c >= 301 && c <= 499 && (c & 0x43) == 0x40; },
     {fire(3, 0, falling(f(0x80252830), d(0x80252838)))},
     1},
    {[](int32_t c) { return c >= 151 && c <= 239 && c % 4 == 0; },
     {grey(11, 230, 0, falling(f(0x80252840), k(0.5))),
      {Colouring::flame, 9, 200, -2, k(-52.0), d(0x80252848), d(0x80252850), 50, 50, 50, 0, 0.0, 0.0f, 0.0f, 0.0f,
       d(0x80252858)}},
     2},
    {[](int32_t c) { return c >= 151 && c <= 239 && c % 2 == 0; },
     {fire(3, 0, falling(f(0x80252860), d(0x80252868)))},
     1},
};

double coordinate(const uint8_t* rdram, const Term& base, double spread, uint32_t r) {
    const double b = value(rdram, base);
    return spread == 0.0 ? b : b + (static_cast<int32_t>(r) - 500) / spread;
}

void spawn_site(uint8_t* rdram, zephr_context* ctx, const Site& s, int32_t c) {
    const bool random = s.spread_x != 0.0;
    uint32_t r[3] = {0, 0, 0};
    if (random)
        for (uint32_t& v : r) v = rng(rdram, ctx, 1000);
    uint32_t red = 255, green = 230;
    uint32_t alpha = s.alpha;
    if (s.colouring == Colouring::flame) {
        red = 235 + rng(rdram, ctx, 20);
        green = 200 + rng(rdram, ctx, 40);
    }
    const uint32_t r3 = rng(rdram, ctx, 20);
    double y = coordinate(rdram, s.y, s.spread_y, r[1]);
    if (s.c_div != 0.0) y += (c - s.c0) / s.c_div;
    const float x = static_cast<float>(coordinate(rdram, s.x, s.spread_x, r[0]));
    const float z = static_cast<float>(coordinate(rdram, s.z, s.spread_z, r[2]));
    const float size = static_cast<float>(value(rdram, s.size) + r3 / 100.0);
    const bool dust = s.colouring == Colouring::grey;
    const uint32_t c1[3] = {dust ? 75u : red, dust ? 75u : green, dust ? 75u : 0u};
    const uint32_t c2[3] = {dust ? 50u : 255u, dust ? 50u : 0u, dust ? 50u : 0u};
    GuestFrame frame(ctx, 0x50);
    call_guest(rdram, ctx, s11::spawn_task_from_table_75c40, x, static_cast<float>(y), z, s.vx, s.vy, s.vz, 0.0f,
               c1[0], c1[1], c1[2], c2[0], c2[1], c2[2], alpha, int32_t{s.step}, size, uint32_t{s.kind}, uint32_t{0});
}
}  // namespace

// scene53_quake_b_setup(task, objects): the eleven table objects and their speeds, the colours saved, then the run
ZEPHR_FUNC void func_8024569C_6929AC(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    pausable(rdram, ctx, t);
    for (uint32_t i = 0; i < quake_objects; ++i) {
        const uint32_t e = own53(object_table + 7 * i);
        store_u16(rdram, own53(counters + 2 * i), 0);
        store_f32(rdram, own53(speeds + 4 * i), static_cast<float>(static_cast<int8_t>(load_u8(rdram, e + 6))));
        build_quake_object(rdram, ctx, t, objects, i, quake_entry(rdram, object_table + 7 * i));
    }
    save_environment(rdram, saved_colours);
    install53(rdram, ctx, t, s53::scene53_collapse_b_frame_address);
}

// scene53_quake_b_spawn_effects(counter): every window whose condition holds, in order
ZEPHR_FUNC void func_802444B0_6917C0(uint8_t* rdram, zephr_context* ctx) {
    const int32_t c = static_cast<int32_t>(arg_u32(ctx, 0) & 0xFFFF);
    for (const Window& w : windows) {
        if (!w.applies(c)) continue;
        for (int i = 0; i < w.count; ++i) spawn_site(rdram, ctx, w.sites[i], c);
    }
}
