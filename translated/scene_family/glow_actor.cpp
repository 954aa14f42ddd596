// The glow actor family and the typed actor set-up it starts with: the type's
// bank, the task made an actor of the type; then the parts glow green around a
// hidden core, which grows for 200 frames on the first signal and narrows for
// 10 frames on the second before it is hidden.
#include "velquora/scene_family/families.h"
#include "velquora/scene_family/scene_slot.h"

namespace velquora::scene_family {

using namespace velquora::scene_slot;

namespace {
// These counts are stored in task::signal, the same halfword that the wait states poll. A state
// that ends its count and hands over to a wait state must therefore clear the field first.
constexpr uint16_t grow_frames = 200;
constexpr uint16_t shrink_frames = 10;
constexpr uint16_t leave_frames = 128;

// The core: part 0's kind record (read from the handler's object array before any call).
uint32_t core(const uint8_t* rdram, zephr_context* ctx) { return part_record(rdram, arg_u32(ctx, 1), 0); }
// One step of the core's timed change: `step` added to two of its scales.
void core_step(uint8_t* rdram, zephr_context* ctx, uint32_t first, uint32_t second, double step) {
    const uint32_t c = core(rdram, ctx);
    add_f64(rdram, c, first, step);
    add_f64(rdram, c, second, step);
}
void hide_first_object(uint8_t* rdram, uint32_t task_address) {
    // The task may have no first object, so the address is checked before the raw store. Only the
    // visible byte changes; the object itself stays.
    const uint32_t o = load_u32(rdram, task_address + task::first_object);
    if (!missing(o)) store_u8(rdram, o + object_visible, 0);
}
}  // namespace

// While type_bank_ready returns false, nothing is installed here, so the create handler cannot
// start before the bank is ready. The check also receives retire_actor_task and the task's
// parameter.
void typed_actor_load(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint16_t type, uint32_t create) {
    const uint32_t t = arg_u32(ctx, 0);
    if (!type_bank_ready(rdram, ctx, t, retire_actor_task, load_u16(rdram, t + task::param), type)) return;
    install_own(rdram, ctx, section, t, create);
}
// The behaviour is an address within the section; own() turns it into the guest address that
// become_actor receives, so no separate install follows.
void typed_actor_create(uint8_t* rdram, zephr_context* ctx, uint16_t section, uint16_t type, uint32_t behaviour) {
    const uint32_t t = arg_u32(ctx, 0);
    pausable(rdram, ctx, t);
    actor_handlers(rdram, t);
    become_actor(rdram, ctx, t, type, 0, 4, own(section, behaviour));
}
void typed_actor_load(uint8_t* rdram, zephr_context* ctx, const TypedActorRow& row) {
    typed_actor_load(rdram, ctx, row.section, row.type, row.create);
}
void typed_actor_create(uint8_t* rdram, zephr_context* ctx, const TypedActorRow& row) {
    typed_actor_create(rdram, ctx, row.section, row.type, row.behaviour);
}

void count_then_retire_actor(uint8_t* rdram, zephr_context* ctx) {
    const uint32_t t = arg_u32(ctx, 0);
    if (count_down(rdram, t)) return;
    // Until now this field was the countdown; it is set to 0xFFFF before the retire task takes
    // over.
    store_u16(rdram, t + task::signal, 0xFFFF);
    install(rdram, ctx, t, retire_actor_task);
}

void glow_actor_load(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row) {
    typed_actor_load(rdram, ctx, row.section, row.type, row.create);
}
// The row's setup handler is passed as the behaviour, so the glow set-up is what the new actor
// runs first.
void glow_actor_create(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row) {
    typed_actor_create(rdram, ctx, row.section, row.type, row.setup);
}

void glow_actor_setup(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    const uint32_t objects = arg_u32(ctx, 1);
    const uint32_t model = load_u32(rdram, t + task::model);
    // Without a model the count is 0: the loop below does not run, and every numbered part counts
    // as out of range.
    const uint32_t n = missing(model) ? 0 : load_u16(rdram, model + part_count);
    const uint32_t display = own(row.section, row.display) | module_display;
    // Starts at 1 because part 0 is the core, which keeps its own display and colour and is only
    // scaled.
    for (uint32_t i = 1; i < n; ++i) {
        const uint32_t r = part_record(rdram, objects, i);
        or_u32(rdram, r, kind::flags, 0x100);
        // store_u32 is a raw write, so the record needs its own check here.
        if (!missing(r)) store_u32(rdram, r + kind::display, display);
        put_colour(rdram, r, kind::colour_1, 60, 255, 60, 180);
    }
    // Parts by number: one beyond the part count is not touched.
    const auto alpha = [&](uint32_t part) { return part < n ? part_record(rdram, objects, part) : 0u; };
    // Both records must exist. A part at or beyond n yields 0, and the copy is then skipped rather
    // than reading or writing near address 0.
    const auto copy_alpha = [&](uint32_t to, uint32_t from) {
        if (!missing(alpha(to)) && !missing(alpha(from)))
            store_u8(rdram, alpha(to) + kind::alpha, load_u8(rdram, alpha(from) + kind::alpha));
    };
    // Runs after the loop, which gives all these parts the same colour. Parts 13, 14 and 15 take
    // the alphas of 16, 17 and 18 (125, 90 and 54), so each source is set before its copy. With n
    // = 17, for example, part 17 is out of range, and part 14 keeps what the loop gave it.
    put_u8(rdram, alpha(1), kind::alpha, 162);
    put_u8(rdram, alpha(16), kind::alpha, 125);
    copy_alpha(13, 16);
    put_u8(rdram, alpha(17), kind::alpha, 90);
    copy_alpha(14, 17);
    put_u8(rdram, alpha(18), kind::alpha, 54);
    copy_alpha(15, 18);
    // A zero scale on all three axes hides the core until the first signal.
    put_scale(rdram, core(rdram, ctx), 0.0f, 0.0f, 0.0f);
    install_own(rdram, ctx, row.section, t, row.wait_first);
}

void glow_actor_wait_first(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    if (load_u16(rdram, t + task::signal) == 0) return;
    // Only the depth is set at once. Width and height stay at zero, so the core still has no
    // visible area until the grow state adds to them.
    put_scale(rdram, core(rdram, ctx), 0.0f, 0.0f, static_cast<float>(value_of(rdram, row.section, row.core_depth)));
    // Overwriting the signal both consumes it and starts the count for the grow state.
    store_u16(rdram, t + task::signal, grow_frames);
    install_own(rdram, ctx, row.section, t, row.grow);
}

void glow_actor_grow(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    // Each counted frame adds the same growth to x and y, so the two stay equal; a growth of 0.01
    // would bring them to about 2 over 200 frames.
    if (count_down(rdram, t))
        return core_step(rdram, ctx, kind::scale_x, kind::scale_y, value_of(rdram, row.section, row.growth));
    // The wait state that follows treats any nonzero value as the second signal, so the field has
    // to be 0 here.
    store_u16(rdram, t + task::signal, 0);
    install_own(rdram, ctx, row.section, t, row.wait_second);
}

void glow_actor_wait_second(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    // Counts every call, including the one on which the signal arrives, and wraps from 255 to 0.
    store_u8(rdram, t + task::work_94, static_cast<uint8_t>(load_u8(rdram, t + task::work_94) + 1));
    if (load_u16(rdram, t + task::signal) == 0) return;
    store_u16(rdram, t + task::signal, shrink_frames);
    install_own(rdram, ctx, row.section, t, row.shrink);
}

void glow_actor_shrink(uint8_t* rdram, zephr_context* ctx, const GlowActorRow& row) {
    const uint32_t t = arg_u32(ctx, 0);
    // The row's step is negated and applied to x and z; y keeps the height reached while growing,
    // so the core narrows without getting shorter.
    if (count_down(rdram, t))
        return core_step(rdram, ctx, kind::scale_x, kind::scale_z, -value_of(rdram, row.section, row.shrink_step));
    // With GlowEnd::hold the core is hidden but no further handler is installed and the game-state
    // slot is left alone, so the actor is not retired from here.
    if (row.end == GlowEnd::hold) return hide_first_object(rdram, t);
    store_u16(rdram, t + task::signal, leave_frames);
    hide_first_object(rdram, t);
    // The slot is cleared as soon as the core is hidden, before the leave state counts its 128
    // frames and retires the actor.
    store_u32(rdram, game_state + row.cleared_slot, 0);
    install_own(rdram, ctx, row.section, t, row.leave);
}

void glow_actor_leave(uint8_t* rdram, zephr_context* ctx, const GlowActorRow&) { count_then_retire_actor(rdram, ctx); }

}  // namespace velquora::scene_family
