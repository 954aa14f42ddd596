// Two single-precision Euclidean lengths that overlays call with their
// coordinates in registers, and the table lookup that turns a tangent ratio
// (scaled by 8192) into an angle of 65536 units a turn.
#include "velquora/game_globals.h"
#include "velquora/guest.h"
#include "velquora/section_006.h"
#include "state_access.h"

using namespace velquora::guest;

namespace {

namespace globals = velquora::globals;

using velquora::section11::access::sqrt_f32;

uint32_t breakpoint(const uint8_t* rdram, uint32_t k) { return load_u16(rdram, globals::angle_breakpoints + 2 * k); }

}  // namespace

// distance_3d(x1 f12, y1 f14, z1 a2, x2 a3, y2 sp+0x10, z2 sp+0x14) -> f0
ZEPHR_FUNC void func_8012FFDC_50F6EC(uint8_t* rdram, zephr_context* ctx) {
    const float dx = arg_f32(ctx, 0) - arg_word_f32(rdram, ctx, 3);
    const float dy = arg_f32(ctx, 1) - arg_word_f32(rdram, ctx, 4);
    const float dz = arg_word_f32(rdram, ctx, 2) - arg_word_f32(rdram, ctx, 5);
    return_f32(ctx, sqrt_f32(rdram, ctx, (dx * dx + dy * dy) + dz * dz));
}

// length_3d(x f12, y f14, z a2) -> f0
ZEPHR_FUNC void func_80130038_50F748(uint8_t* rdram, zephr_context* ctx) {
    const float x = arg_f32(ctx, 0), y = arg_f32(ctx, 1), z = arg_word_f32(rdram, ctx, 2);
    return_f32(ctx, sqrt_f32(rdram, ctx, (x * x + y * y) + z * z));
}

// angle_from_ratio(t) -> the angle: the table's low byte, and as high byte the
// number of breakpoints at or below t (searched forward for small ratios,
// backward for large ones).
ZEPHR_FUNC void func_80130310_50FA20(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t low = load_u8(rdram, globals::angle_low_bytes + t);
    if (t < 3394)
        for (uint32_t k = 0; k < 16; ++k)
            if (t < breakpoint(rdram, k)) return return_u32(ctx, (low + 256 * k) & 0xFFFF);
    for (uint32_t k = 31; k >= 16; --k)
        if (t >= breakpoint(rdram, k)) return return_u32(ctx, (low + 256 * (k + 1)) & 0xFFFF);
    return_u32(ctx, low + 0x1000);
}
