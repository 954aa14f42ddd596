// The scatter emitters: fire, smoke and glow sources that throw particles at
// random points around their anchor for a fixed number of frames (kind 2
// around the player), some with child effects. Their rows are in
// effect_emitter_rows.h.
#include "effect_emitter.h"

using velquora::section153::emitter_member;

// effect_smoke_puffs_frame (kind 1)
ZEPHR_FUNC void func_80383098_7F55F8(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80383098>(rdram, ctx); }
// effect_player_smoke_frame (kind 2)
ZEPHR_FUNC void func_803831D0_7F5730(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x803831D0>(rdram, ctx); }
// effect_fire_burst_frame (kind 4)
ZEPHR_FUNC void func_80383530_7F5A90(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80383530>(rdram, ctx); }
// effect_big_fire_frame (kind 7)
ZEPHR_FUNC void func_80383C6C_7F61CC(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80383C6C>(rdram, ctx); }
// effect_two_frame_puff_frame (kind 14)
ZEPHR_FUNC void func_80384E5C_7F73BC(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80384E5C>(rdram, ctx); }
// effect_fire_field_frame (kind 15)
ZEPHR_FUNC void func_80385114_7F7674(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80385114>(rdram, ctx); }
// effect_green_fire_frame (kind 18)
ZEPHR_FUNC void func_80385D08_7F8268(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80385D08>(rdram, ctx); }
// effect_big_green_fire_frame (kind 19)
ZEPHR_FUNC void func_80386094_7F85F4(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80386094>(rdram, ctx); }
// effect_golden_burst_frame (kind 23)
ZEPHR_FUNC void func_80386968_7F8EC8(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80386968>(rdram, ctx); }
// effect_small_fire_frame (kind 30)
ZEPHR_FUNC void func_80387230_7F9790(uint8_t* rdram, zephr_context* ctx) { emitter_member<0x80387230>(rdram, ctx); }
