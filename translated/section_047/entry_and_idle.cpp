// Scene module 47's entry task, which puts the hazard clusters' shared
// nearest-sound distance back to its reset value once a frame, and the idle
// end state every other chain of the module parks its task in.
#include "scene47_access.h"

using namespace velquora::scene47;

namespace {

constexpr uint32_t reset_sound_distance = 0x8024092C;
constexpr uint32_t start_distance = 0x80246A30;
constexpr uint32_t reset_distance = 0x80246A34;

}  // namespace

// scene47_init_sound_distance(task, objects)
ZEPHR_FUNC void func_802408F0_671030(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    store_f32(rdram, own47(nearest_sound_distance), f32_at(rdram, start_distance));
    store_u16(rdram, t + task::counter, 0);
    next(rdram, ctx, t, reset_sound_distance);
}

// scene47_reset_sound_distance(task, objects): every frame, before the clusters offer their distances
ZEPHR_FUNC void func_8024092C_67106C(uint8_t* rdram, zephr_context* ctx) {
    count_frame(rdram, arg_u32(ctx, 0));
    store_f32(rdram, own47(nearest_sound_distance), f32_at(rdram, reset_distance));
}

// The idle end states, one per chain: scene47_barrier_idle, _switch_b_idle, _switch_c_idle, _burst_idle,
// _opponent_idle, _exit_idle and _ride_idle.
ZEPHR_FUNC void func_80241214_671954(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_802418D4_672014(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80241FD4_672714(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_802435AC_673CEC(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80243B04_674244(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80243D88_6744C8(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
ZEPHR_FUNC void func_80244248_674988(uint8_t* rdram, zephr_context* ctx) { rest(rdram, ctx); }
