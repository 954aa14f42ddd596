// The handler families that several scene modules of the shared slot repeat
// with their own constants: the light column (a staged effect of five rings,
// a column and a flash that signals an event-slot task twice), the glow actor
// (an actor whose parts glow green around a hidden core that grows on one
// signal and narrows on the next) and the typed actor set-up (the type's bank,
// then the task made an actor of that type). One routine per state over a row
// of the module's values; the members are generated from the row tables in
// translated/scene_family/rows (translated/tools/gen_scene_family.py).
#pragma once

#include <cstdint>

#include "zephr/context.h"

namespace velquora::scene_family {

// A value a row names: a constant, or a float or double of the module's data
// (at its link address).
struct Value {
    enum class Kind : uint8_t { constant, f32_at, f64_at };
    Kind kind = Kind::constant;
    double constant = 0.0;
    uint32_t address = 0;
};
double value_of(const uint8_t* rdram, uint16_t section, const Value& v);

// How a family's last timed state ends.
enum class ColumnEnd : uint8_t {
    retire,  // counter 0xFFFF, column alpha 0, the segment-2 end handler installed
    hold,    // column alpha held at 0 every frame, no further state
};
enum class GlowEnd : uint8_t {
    leave,  // counter 128, core hidden, the event slot cleared, then the leave count
    hold,   // core hidden every frame, no further state
};

struct LightColumnRow {
    uint16_t section;
    // The states' link addresses.
    uint32_t load, setup, fade_in, grow, widen, rings, fade_out;
    uint32_t signalled_slot;  // game_state offset of the event-slot word signalled
    Value x, z, column_y;     // the place of the effect; y of the column and the flash
    Value ring_base;          // height of ring 0 (ring i stands 3i above it, summed in double precision)
    Value scale_a, scale_b, scale_c;
    Value stretch, widening;          // per frame: column scale y; column scale x and z
    Value ring_top, ring_restart;     // a ring at or above the top restarts at the restart height
    uint32_t ring_display, column_display, flash_display;  // module display blocks
    ColumnEnd end;
};

struct GlowActorRow {
    uint16_t section;
    uint32_t load, create, setup, wait_first, grow, wait_second, shrink, leave;  // leave: 0 with GlowEnd::hold
    uint16_t type;
    uint32_t display;      // module display block of the glowing parts
    Value core_depth;      // core scale z at the first signal
    Value growth, shrink_step;
    GlowEnd end;
    uint32_t cleared_slot;  // game_state offset of the event-slot word cleared on leaving (GlowEnd::leave)
};

struct TypedActorRow {
    uint16_t section;
    uint32_t load, create;
    uint16_t type;
    uint32_t behaviour;
};

// Light column states (a0 = task, a1 = object array).
void light_column_load(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row);
void light_column_setup(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row);
void light_column_fade_in(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row);
void light_column_grow(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row);
void light_column_widen(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row);
void light_column_rings(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row);
void light_column_fade_out(uint8_t* rdram, zephr_context* ctx, const LightColumnRow& row);

// Typed actor set-up: the loader (the type's bank, then `create`) and the
// creator (pausable, actor handlers, the task itself made an actor of the type
// in mode 0 with actor byte 4 and the behaviour handler).
void typed_actor_load(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint16_t type, uint32_t create);
void typed_actor_create(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint16_t type, uint32_t behaviour);
void typed_actor_load(uint8_t* rdram, zephr_context* ctx, const TypedActorRow& row);
void typed_actor_create(uint8_t* rdram, zephr_context* ctx, const TypedActorRow& row);
// A leave count on the signal halfword: counted down, then 0xFFFF and the
// segment-2 actor end handler.
void count_then_retire_actor(uint8_t* rdram, zephr_context* ctx);

// Glow actor states.
void glow_actor_load(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);
void glow_actor_create(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);
void glow_actor_setup(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);
void glow_actor_wait_first(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);
void glow_actor_grow(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);
void glow_actor_wait_second(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);
void glow_actor_shrink(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);
void glow_actor_leave(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row);

}  // namespace velquora::scene_family
