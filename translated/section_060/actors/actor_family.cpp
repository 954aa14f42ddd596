// The routines of the event actors' family: one per role, run by each
// generated member (actor_members.cpp) with its actor's row.
#include "velquora/section_060/event_actors.h"

#include <bit>
#include <cmath>

#include "../event_calls.h"
#include "velquora/section_011.h"
#include "velquora/section_011/game_state.h"

namespace velquora::section60::actors {
namespace {

using namespace velquora::section60::calls;
namespace s11 = velquora::section_11;
namespace gs = velquora::section11::game_state;
namespace bank = velquora::section11::bank_record;

constexpr uint32_t flicker_countdown = 0xB98;  // game_state word: the colour flicker's countdown and state
// Word in the task that holds 0 until the task has objects. wait_model and hang_prop poll it
// before they touch parts.
constexpr uint32_t task_first_object = 0x24;
constexpr uint32_t flicker_high = 255;

// The timed mailbox is the word right after the immediate one. Both hold the guest address of a
// three-word motion, or 0 when nothing is posted.
uint32_t timed_mailbox(const ActorRow& row) { return row.mailbox + 4; }

// Makes `handler` the task's handler. The handlers below pass their own address (`self`) to run
// again, or the row's next one to move on.
void install(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint32_t handler) {
    call_guest(rdram, ctx, s6::set_task_handler, task, handler);
}

// The guest routine leaves a 64-bit result in the context, so it has to be read before another
// guest call replaces it.
uint64_t clock_since_mark_us(uint8_t* rdram, zephr_context* ctx) {
    call_guest(rdram, ctx, s60_function(s60::event_clock_since_mark_us_address));
    return result_u64(ctx);
}

// Gives 0 for a missing object, so callers need only one missing() test on the result to cover
// both an absent object and an absent kind record.
uint32_t kind_of(const uint8_t* rdram, uint32_t object) {
    return missing(object) ? 0 : load_u32(rdram, object + 0x2C);
}

// A bank's two resource ids and entry word k onto a kind record.
void bind_bank_entry(uint8_t* rdram, uint32_t kind, uint32_t bank_id, uint32_t k) {
    // The bank table holds one record pointer per bank. A missing record leaves the kind record
    // exactly as it was.
    const uint32_t record = load_u32(rdram, g::bank_table + 4 * bank_id);
    if (missing(record)) return;
    const uint32_t ids = load_u32(rdram, record + bank::resource_ids);
    // Entry words are 4 bytes each, so k = 6 reads the word 24 bytes into the bank's entry list.
    // The two resource ids do not depend on k: they are the first two halfwords of the id list.
    store_u32(rdram, kind + part_kind::model_data, load_u32(rdram, load_u32(rdram, record + bank::entries) + 4 * k));
    store_u16(rdram, kind + part_kind::resource0, load_u16(rdram, ids));
    store_u16(rdram, kind + part_kind::resource1, load_u16(rdram, ids + 2));
}

// Runs one optional step of an actor's update. The meaning of a to f changes with the step kind,
// while `word` is the guest word that switches the step on.
void run_extra(uint8_t* rdram, zephr_context* ctx, const Extra& x, uint32_t task) {
    if (x.step == Step::none) return;
    // A zero word turns a step off. The registry step is exempt because its word is an argument,
    // not a switch, and is passed on even when it is 0.
    if (x.step != Step::registry && load_u32(rdram, x.word) == 0) return;
    switch (x.step) {
    case Step::fade:
    case Step::cycle:
    case Step::hover:
        call_guest(rdram, ctx, s60_function(x.routine), task);
        break;
    case Step::bank_prop: {
        // The object array is one global shared by all these routines, so it is collected for this
        // task before it is indexed. Here a is the bank and b the index in that array; the part
        // takes entry word 0.
        call_guest(rdram, ctx, s6::collect_task_objects, task);
        const uint32_t kind = kind_of(rdram, load_u32(rdram, g::task_object_array + 4 * x.b));
        if (!missing(kind)) bind_bank_entry(rdram, kind, x.a, 0);
        break;
    }
    case Step::prop_settings: {
        // a object, b flag word, c alpha word, d variant word, e / f the display lists (variant set / not)
        const uint32_t object = load_u32(rdram, x.a);
        // The flag lives in the object while alpha and display list live in its kind record, so an
        // object without a kind record still gets its flag.
        if (missing(object)) break;
        store_u8(rdram, object + object_display_flag, static_cast<uint8_t>(load_u32(rdram, x.b)));
        const uint32_t kind = kind_of(rdram, object);
        if (missing(kind)) break;
        store_u8(rdram, kind + part_kind::alpha, load_u8(rdram, x.c));
        // These settings are copied from their words on each run, so a change made directly in the
        // kind record lasts only until the next update.
        store_u32(rdram, kind + part_kind::setup, setup_selects | (load_u32(rdram, x.d) != 0 ? x.e : x.f));
        break;
    }
    case Step::prop_flag: {
        const uint32_t object = load_u32(rdram, x.a);
        if (!missing(object)) store_u8(rdram, object + object_display_flag, static_cast<uint8_t>(load_u32(rdram, x.b)));
        break;
    }
    case Step::flicker:
        // A nonzero result means the sequence has finished. Clearing the word then stops run_extra
        // from entering this step again until something sets it.
        if (call_guest(rdram, ctx, s60_function(s11::run_color_flicker_sequence_address), task, flicker_high, x.a) != 0)
            store_u32(rdram, x.word, 0);
        break;
    case Step::registry:
        call_guest(rdram, ctx, s60_function(s60::step_actor_model_cycle_address), load_u32(rdram, x.word));
        break;
    case Step::none:
        break;
    }
}

}  // namespace

// Converts a float to an unsigned word by truncation, with out-of-range values pinned to
// 0xFFFFFFFF because the plain C++ cast is undefined for them. 30.75 gives 30, -0.5 gives 0, and
// -1.0, NaN or 2^32 give 0xFFFFFFFF.
uint32_t motion_value_word(float value) {
    if (!(value > -1.0f) || value >= 4294967296.0f) return 0xFFFFFFFF;  // NaN fails the first test
    return static_cast<uint32_t>(value);
}

// Picks the setter by the kind word, 0x40 or 0x44. Other values do nothing, so a row can leave the
// slot at 0.
void set_model_entry(uint8_t* rdram, zephr_context* ctx, uint32_t task, uint8_t kind_word, uint32_t bank_id,
                     uint32_t entry) {
    const uint32_t setter = kind_word == 0x40   ? s11::set_task_model_address_40_address
                            : kind_word == 0x44 ? s11::set_task_model_address_44_address
                                                : 0;
    if (setter != 0) call_guest(rdram, ctx, s60_function(setter), task, bank_id, entry);
}

// Resets the actor's shared words, registers it if its row asks for that, and creates the task
// with the chosen model bank. The creation result is handed back to the caller.
void create(uint8_t* rdram, zephr_context* ctx, const ActorRow& row) {
    const uint32_t task = arg_u32(ctx, 0);
    if (row.task != 0) store_u32(rdram, row.task, task);
    store_u32(rdram, row.mailbox, 0);
    store_u32(rdram, timed_mailbox(row), 0);
    // Starting at 1 makes is_ready report a new actor as ready until update stores animate_model's
    // own result.
    store_u32(rdram, row.done, 1);
    // Zero marks an unused slot in the list and must not be taken as a guest address.
    for (uint32_t w : row.create_zero)
        if (w != 0) store_u32(rdram, w, 0);
    // Arguments past the fourth go on the guest stack. The registration call passes twelve words,
    // 0x30 bytes, which this frame has room for.
    GuestFrame frame(ctx, 0x38);
    if (row.registers) {
        const auto& r = row.registration;
        const uint32_t id = static_cast<uint32_t>(call_guest(rdram, ctx, s60_function(s60::register_event_actor_address),
                                                             task, r[0], r[1], r[2], r[3], r[4], r[5], r[6], r[7], r[8],
                                                             r[9], r[10]));
        if (row.registry_id != 0) store_u32(rdram, row.registry_id, id);
    }
    // bank_option is the address of an option word, 0 when the actor has none. The alternate bank
    // is used only when that word exists and is nonzero.
    const uint32_t model_bank =
        row.bank_option != 0 && load_u32(rdram, row.bank_option) != 0 ? row.option_bank : row.bank;
    const int32_t result =
        call_guest(rdram, ctx, s60_function(s11::create_actor_task_default_address), task, model_bank, 0, 4, row.wait);
    if (row.restarts_flicker) store_u32(rdram, gs::address + flicker_countdown, 0);
    return_s32(ctx, result);
}

// Handler that waits for the task's first object, then applies the row's model entries and moves
// to after_wait. With `reinstalls` false, the wait returns without setting a handler.
void wait_model(uint8_t* rdram, zephr_context* ctx, const ActorRow& row, uint32_t self, bool reinstalls) {
    const uint32_t task = arg_u32(ctx, 0);
    if (load_u32(rdram, task + task_first_object) == 0) {
        if (reinstalls) install(rdram, ctx, task, self);
        return;
    }
    for (const ModelEntry& e : row.entries)
        if (e.kind_word != 0) set_model_entry(rdram, ctx, task, e.kind_word, e.bank, e.entry);
    // Runs after the normal entries, so the alternate data written here is what parts 12 and 9 end
    // up with.
    if (row.alt_parts_option != 0 && load_u32(rdram, row.alt_parts_option) != 0) {
        // Alternate model data: part 12 takes entry word 6 of the bank, part 9 entry word 7.
        call_guest(rdram, ctx, s6::collect_task_objects, task);
        const uint32_t part12 = kind_of(rdram, load_u32(rdram, g::task_object_array + 4 * 12));
        const uint32_t part9 = kind_of(rdram, load_u32(rdram, g::task_object_array + 4 * 9));
        if (!missing(part12)) bind_bank_entry(rdram, part12, row.alt_parts_bank, 6);
        if (!missing(part9)) bind_bank_entry(rdram, part9, row.alt_parts_bank, 7);
    }
    install(rdram, ctx, task, row.after_wait);
}

// Per-frame handler: takes an immediate motion, then either advances a timed blend or plays the
// normal animation, and finally runs the extras. It publishes its results in the row's words,
// which is_ready, busy and motion_is read.
void update(uint8_t* rdram, zephr_context* ctx, const ActorRow& row, uint32_t self) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // A closed gate leaves everything untouched, posted motions included. Actor 15's sequence sets
    // its gate before freezing its parts, so this update does not animate over the frozen pose.
    if (row.gate != 0 && load_u32(rdram, row.gate) != 0) return;
    // While the actors are held, mailboxes are not read, so a motion posted in that time is taken
    // up on the first update after the hold.
    if (call_guest(rdram, ctx, s60_function(s60::event_actors_held_address)) == 1) {
        install(rdram, ctx, task, self);
        return;
    }
    const uint32_t record = load_u32(rdram, task + task_model);
    GuestFrame frame(ctx, 0x20);
    // An immediate motion is consumed in one update. Both mailboxes may be full at once; this one
    // is applied first and the timed blend follows in the same call.
    if (const uint32_t m = load_u32(rdram, row.mailbox); m != 0) {
        call_guest(rdram, ctx, s6::collect_task_objects, task);
        const uint32_t w0 = load_u32(rdram, m), w1 = load_u32(rdram, m + 4), w2 = load_u32(rdram, m + 8);
        // A row's mask goes to the segment's routine as the game passes it. That
        // routine gives bit 0 to the root and part 1 and bit k to part k + 1, so
        // actor 18's 0x1BFFFF reaches parts 0-18, 20 and 21, not the parts 0-17,
        // 19 and 20 that reading bit k as part k would give.
        if (row.motion_mask == 0)
            call_guest(rdram, ctx, s60_function(s11::set_objects_vec5c_all_address), g::task_object_array, w0, w1, w2);
        else
            call_guest(rdram, ctx, s60_function(s11::set_objects_vec5c_by_mask_address), g::task_object_array, w0, w1,
                       w2, row.motion_mask);
        if (!missing(record)) store_u8(rdram, record + actor_record::new_motion, 1);
        store_u32(rdram, row.mailbox, 0);
    }
    if (const uint32_t t = load_u32(rdram, timed_mailbox(row)); t != 0) {
        const uint32_t w0 = load_u32(rdram, t), w1 = load_u32(rdram, t + 4), w2 = load_u32(rdram, t + 8);
        // The blend gets the third word twice, as raw bits and as an integer. If it holds 8.0f, w2
        // is 0x41000000 and the last argument is 8. The mailbox stays full until the call returns
        // nonzero, so the same motion is read again each frame.
        if (call_guest(rdram, ctx, s6::blend_model_animation, objects, record, w0, w1, w2,
                       motion_value_word(std::bit_cast<float>(w2))) != 0)
            store_u32(rdram, timed_mailbox(row), 0);
    } else {
        // Not reached during a timed blend, so done, motion, position and the part points keep
        // their last values until the blend ends.
        store_u32(rdram, row.done, call_guest(rdram, ctx, s6::animate_model, objects, record) != 0 ? 1 : 0);
        if (row.motion != 0) {
            // The motion is read from object 1, and its three words are copied as they are.
            // motion_is later compares the first word and the halfword after it.
            const uint32_t kind = kind_of(rdram, load_u32(rdram, objects + 4));
            if (!missing(kind))
                for (uint32_t k = 0; k < 12; k += 4)
                    store_u32(rdram, row.motion + k, load_u32(rdram, kind + part_kind::motion + k));
        }
        for (uint32_t k = 0; k < 12; k += 4)
            store_u32(rdram, row.position + k, load_u32(rdram, gs::address + gs::model_point + k));
        if (row.objects != 0) store_u32(rdram, row.objects, objects);
        if (row.part15 != 0) {
            const auto part_position = s60_function(s11::get_part_world_position_address);
            call_guest(rdram, ctx, part_position, row.part15, objects, record, 15);
            call_guest(rdram, ctx, part_position, row.part18, objects, record, 18);
        }
    }
    for (const Extra& x : row.extras) run_extra(rdram, ctx, x, task);
}

// Returns 0 while a motion is still posted, otherwise the done word. With timed_only an immediate
// motion does not count, so the answer can be nonzero before that motion is taken.
void is_ready(uint8_t* rdram, zephr_context* ctx, const ActorRow& row, bool timed_only) {
    const bool posted = load_u32(rdram, timed_mailbox(row)) != 0 || (!timed_only && load_u32(rdram, row.mailbox) != 0);
    return_u32(ctx, posted ? 0 : load_u32(rdram, row.done));
}

void busy(uint8_t* rdram, zephr_context* ctx, const ActorRow& row) {
    return_u32(ctx, load_u32(rdram, timed_mailbox(row)) != 0 ? 1 : 0);
}

// Compares six bytes: the whole first word with argument 0 and the next halfword with the low 16
// bits of argument 1. The remaining half of the second word and the third word are ignored.
void motion_is(uint8_t* rdram, zephr_context* ctx, const ActorRow& row) {
    const bool same = load_u32(rdram, row.motion) == arg_u32(ctx, 0) &&
                      load_u16(rdram, row.motion + 4) == static_cast<uint16_t>(arg_u32(ctx, 1));
    return_u32(ctx, same ? 1 : 0);
}

void address(uint8_t*, zephr_context* ctx, uint32_t address) { return_u32(ctx, address); }

void word(uint8_t* rdram, zephr_context* ctx, uint32_t word) { return_u32(ctx, load_u32(rdram, word)); }

void set_word(uint8_t* rdram, zephr_context* ctx, uint32_t word) { store_u32(rdram, word, arg_u32(ctx, 0)); }

void fade_done(uint8_t* rdram, zephr_context* ctx, const ActorRow& row) {
    return_u32(ctx, load_u32(rdram, row.fade) == 0 ? 1 : 0);
}

// A zero first argument only clears the fade word. Otherwise the fade is started on the actor's
// task and the word becomes 1, which fade_step keeps up to date and fade_done reports inverted.
void start_fade(uint8_t* rdram, zephr_context* ctx, const ActorRow& row, uint32_t flag, bool seventh) {
    if (arg_u32(ctx, 0) == 0) {
        store_u32(rdram, row.fade, 0);
        return;
    }
    const uint32_t key = arg_u32(ctx, 1), duration = arg_u32(ctx, 2), from = arg_u32(ctx, 3) & 0xFF;
    // Arguments 4 to 6 are read from the guest stack, so they must be fetched before GuestFrame
    // moves the stack pointer and before a guest call reuses the argument registers.
    const uint32_t to = arg_word(rdram, ctx, 4) & 0xFF, variant = arg_word(rdram, ctx, 5);
    const uint32_t last = seventh ? arg_word(rdram, ctx, 6) : 0;
    const uint32_t task = load_u32(rdram, row.task);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    GuestFrame frame(ctx, 0x20);
    call_guest(rdram, ctx, s60_function(s60::start_part_fade_address), task, key, duration, from, to, flag, variant,
               last);
    store_u32(rdram, row.fade, 1);
}

void fade_step(uint8_t* rdram, zephr_context* ctx, const ActorRow& row) {
    const uint32_t task = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::collect_task_objects, task);
    // The timer routine returns 0 while the fade is still going, so the word drops to 0 on the
    // call that finishes it.
    const bool running = call_guest(rdram, ctx, s60_function(s60::fade_task_alpha_by_timer_address), task) == 0;
    store_u32(rdram, row.fade, running ? 1 : 0);
}

// Starts or stops a model cycle. A nonzero value restarts it at step 0 with a fresh time mark;
// zero puts the model back on its resting entry.
void set_target(uint8_t* rdram, zephr_context* ctx, const CycleRow& c) {
    const uint32_t value = arg_u32(ctx, 0);
    store_u32(rdram, c.target, value);
    if (value != 0) {
        if (c.extra_word != 0) store_u32(rdram, c.extra_word, c.extra_value);
        store_u64(rdram, c.mark, clock_since_mark_us(rdram, ctx));
        store_u32(rdram, c.index, 0);
        return;
    }
    const bool alt = c.alt != 0 && load_u32(rdram, c.alt) != 0;
    // A negative rest entry means the model stays on whatever entry it last showed.
    const int16_t rest = alt ? c.alt_rest : c.rest;
    if (rest >= 0 && c.task != 0)
        set_model_entry(rdram, ctx, load_u32(rdram, c.task), c.kind_word, c.bank, static_cast<uint32_t>(rest));
}

// Advances the cycle by at most one step per call. Each 8-byte table entry holds a float time and
// a mode number, and the mode selects the model entry to show.
void cycle_step(uint8_t* rdram, zephr_context* ctx, const CycleRow& c) {
    const uint32_t task = arg_u32(ctx, 0);
    const uint64_t since = clock_since_mark_us(rdram, ctx) - load_u64(rdram, c.mark);
    // Times are counted from the start of the cycle, not from the previous step, so the table's
    // times have to rise. With a unit of 1000.0, 2500 microseconds is 2.5: an entry at 2.0 fires
    // and one at 3.0 waits.
    const double e = static_cast<double>(since) / load_f64(rdram, c.unit);
    const uint32_t i = load_u32(rdram, c.index);
    const uint32_t entry = c.table + 8 * i;
    if (e < static_cast<double>(load_f32(rdram, entry))) return;
    const uint32_t mode = load_u32(rdram, entry + 4);
    const bool alt = c.alt != 0 && load_u32(rdram, c.alt) != 0;
    const auto& modes = alt ? c.alt_modes : c.modes;
    // A mode outside the list, or one mapped to a negative entry, leaves the model alone, but the
    // step still counts and the index moves on.
    if (mode < modes.size() && modes[mode] >= 0)
        set_model_entry(rdram, ctx, task, c.kind_word, c.bank, static_cast<uint32_t>(modes[mode]));
    const uint32_t next = i + 1;
    // Only finishing the last step renews the mark. With four steps, index 3 gives next = 4, so
    // the clock restarts and the index wraps to 0.
    if (next >= c.steps) store_u64(rdram, c.mark, clock_since_mark_us(rdram, ctx));
    store_u32(rdram, c.index, next % c.steps);
}

namespace {

// The set-up handlers' shared frame: wait for the objects; with option 1 set,
// hang a child object on the prop's part and let `dress` set up its kind
// record (a failed creation leaves the object word 0 and dresses nothing);
// else clear the object and option 2 words. Then the actor's update.
template <typename Dress>
void hang_prop(uint8_t* rdram, zephr_context* ctx, const PropRow& p, uint32_t self, Dress dress) {
    const uint32_t task = arg_u32(ctx, 0), objects = arg_u32(ctx, 1);
    // Parts are looked up through `objects` below, so the handler runs again until the task has
    // its first object.
    if (load_u32(rdram, task + task_first_object) == 0) {
        install(rdram, ctx, task, self);
        return;
    }
    if (load_u32(rdram, p.option1) != 0) {
        const uint32_t parent = load_u32(rdram, objects + 4 * p.part);
        const uint32_t object =
            static_cast<uint32_t>(call_guest(rdram, ctx, s6::create_child_object, task, parent, p.descriptor));
        // Stored even when creation failed. The update steps test this word, so they skip a prop
        // that does not exist.
        store_u32(rdram, p.object, object);
        if (const uint32_t kind = kind_of(rdram, object); !missing(kind)) {
            bind_bank_entry(rdram, kind, p.bank, p.entry);
            for (uint32_t k = 0; k < 12; k += 4) {
                store_f32(rdram, kind + part_kind::position + k, 0.0f);
                store_f32(rdram, kind + part_kind::scale + k, p.scale);
            }
            store_u16(rdram, kind + part_kind::yaw, 0);
            dress(kind);
            // Option 2 supplies the starting display flag; only its low byte is kept.
            store_u8(rdram, object + object_display_flag, static_cast<uint8_t>(load_u32(rdram, p.option2)));
        }
    } else {
        store_u32(rdram, p.object, 0);
        store_u32(rdram, p.option2, 0);
    }
    install(rdram, ctx, task, p.next);
}

}  // namespace

// Adds its render bits to those already in the kind record, whereas setup_lit_prop replaces the
// whole render word.
void setup_prop(uint8_t* rdram, zephr_context* ctx, const PropRow& p, uint32_t self) {
    hang_prop(rdram, ctx, p, self, [&](uint32_t kind) {
        store_u32(rdram, kind + part_kind::render, load_u32(rdram, kind + part_kind::render) | 0x40015);
    });
}

// Dresses the prop with the plain display list and full alpha, taking its word addresses from the
// actor's prop_settings extra. If a row had several such extras, the last would be used.
void setup_lit_prop(uint8_t* rdram, zephr_context* ctx, const PropRow& p, const ActorRow& row, uint32_t self) {
    // The prop's alpha byte, variant word and plain display list are those its update step uses.
    const Extra* settings = nullptr;
    for (const Extra& x : row.extras)
        if (x.step == Step::prop_settings) settings = &x;
    if (settings == nullptr) return;
    const bool shown = load_u32(rdram, p.option1) != 0;
    hang_prop(rdram, ctx, p, self, [&](uint32_t kind) {
        store_u32(rdram, kind + part_kind::setup, setup_selects | settings->f);
        store_u32(rdram, kind + part_kind::render, 0x40300);
        store_u8(rdram, kind + part_kind::colour, 0);
        store_u8(rdram, kind + part_kind::colour + 1, 255);
        store_u8(rdram, kind + part_kind::colour + 2, 255);
        for (uint32_t k = 0; k < 5; ++k) store_u8(rdram, kind + part_kind::alpha + k, 255);
        store_u16(rdram, kind + part_kind::rotation, 0);
        // 2048 is a quarter turn: the pose code writes angles to this same field at 8192 units per
        // turn.
        store_u16(rdram, kind + part_kind::rotation + 4, 2048);
    });
    // The update step copies alpha and variant from these words into the kind record. Setting them
    // to 255 and 0 makes it reproduce the look given above instead of bringing back older values.
    if (shown) {
        store_u8(rdram, settings->c, 255);
        store_u32(rdram, settings->d, 0);
    }
}

void set_byte(uint8_t* rdram, zephr_context* ctx, uint32_t byte) {
    store_u8(rdram, byte, static_cast<uint8_t>(arg_u32(ctx, 0)));
}

// Acts only when the alternate parts option is on, and on the same parts 12 and 9 that wait_model
// rebinds. A nonzero argument stores flag 0 and a zero argument stores 1.
void hide_parts(uint8_t* rdram, zephr_context* ctx, const ActorRow& row) {
    if (row.alt_parts_option == 0 || load_u32(rdram, row.alt_parts_option) == 0) return;
    const uint32_t shown = arg_u32(ctx, 0);
    call_guest(rdram, ctx, s6::collect_task_objects, load_u32(rdram, row.task));
    for (uint32_t part : {12u, 9u}) {
        const uint32_t object = load_u32(rdram, g::task_object_array + 4 * part);
        if (!missing(object)) store_u8(rdram, object + object_display_flag, shown != 0 ? 0 : 1);
    }
}

}  // namespace velquora::section60::actors
