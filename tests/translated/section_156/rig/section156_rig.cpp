#include "section156_rig.h"

#include <algorithm>

#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_156.h"
#include "zephr/memory.h"

namespace section156_rig {

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;

constexpr uint32_t heap_start = 0x80400000, heap_size = 0x80000;
constexpr uint32_t kind_record_size = 0x80;

// Reads an argument the guest caller passed on its stack, with the offset counted from the guest
// sp in r29 at the moment of the call.
uint32_t stack_arg(const uint8_t* rdram, const zephr_context* ctx, uint32_t offset) {
    return zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + offset);
}
// Searches just the two fighters, by the model pointer each holds at +0x5C, and gives 0 when
// neither matches, so callers must handle 0.
uint32_t task_of_model(const uint8_t* rdram, uint32_t model) {
    for (uint32_t task : {fight_test::task_a, fight_test::task_b})
        if (zephr::load_u32(rdram, task + 0x5C) == model) return task;
    return 0;
}

}  // namespace

// ---- the motion player ------------------------------------------------------------------------

MotionPlayer::MotionPlayer()
    : sequence(s14::step_animation_sequence_address, s14::step_animation_sequence),
      combatant_sequence(s14::step_combatant_animation_sequence_address, s14::step_combatant_animation_sequence) {
    // Both entries share one handler, so a model advances the same way whichever stepper the guest
    // calls. The array word is read before the step, which logs what the caller had collected at
    // that moment.
    for (testbench::PatchedEntryFake* fake : {&sequence, &combatant_sequence}) {
        fake->on_call([this](uint8_t* rdram, zephr_context* ctx) {
            arrays_at_calls.push_back(zephr::load_u32(rdram, object_array));
            ctx->r2 = step(rdram, static_cast<uint32_t>(ctx->r4));
        });
    }
}

// Advances one fighter's model by one call and gives the guest its v0: 0 while something is still
// to play, 1 once the last entry has ended. With a last frame of 3 and a start frame of 0, call 1
// loads the motion, calls 2 and 3 reach frames 1 and 2, call 4 reaches 3 and links the next entry,
// and call 5 loads that one.
int32_t MotionPlayer::step(uint8_t* rdram, uint32_t task) {
    const uint32_t model = zephr::load_u32(rdram, task + 0x5C);
    if (model == 0) return 0;
    const uint32_t entry = zephr::load_u32(rdram, model + 0x7C);
    const uint16_t state = zephr::load_u16(rdram, model + 0x80);
    // A start uses up the whole call: the frame is set to the entry's start frame and not
    // advanced. Clearing the state makes the next call count frames instead of loading the entry
    // again.
    if ((state == 2 || state == 3) && entry != 0) {
        zephr::store_u32(rdram, model + 0x1C, zephr::load_u32(rdram, entry));
        zephr::store_u16(rdram, model + 0x22, zephr::load_u16(rdram, entry + 4));
        zephr::store_u16(rdram, model + 0x20, zephr::load_u16(rdram, entry + 0xC));
        zephr::store_u16(rdram, model + 0x80, 0);
        return 0;
    }
    const uint32_t id = zephr::load_u32(rdram, model + 0x1C);
    const auto frame = static_cast<uint16_t>(zephr::load_u16(rdram, model + 0x20) + 1);
    zephr::store_u16(rdram, model + 0x20, frame);
    // An id without its own limit uses the default, so a motion the test never mentioned still
    // ends.
    const auto last = last_frame.count(id) != 0 ? last_frame.at(id) : default_last_frame;
    if (frame < last) return 0;
    const uint32_t next = entry != 0 ? zephr::load_u32(rdram, entry + 8) : 0;
    // Entry and state stay as they are here, so a further call counts past the last frame and
    // answers 1 again.
    if (next == 0) return 1;
    zephr::store_u32(rdram, model + 0x7C, next);
    // State 3 defers loading the next entry to the following call, which is why a change of motion
    // costs one call of its own.
    zephr::store_u16(rdram, model + 0x80, 3);
    return 0;
}

// ---- the coloured effects --------------------------------------------------------------------------

EffectStandIns::EffectStandIns()
    : direct(s14::spawn_colored_effect_address, s14::spawn_colored_effect),
      axis(s14::spawn_colored_effect_constant_colors_address, s14::spawn_colored_effect_constant_colors),
      uniform(s14::spawn_colored_effect_uniform_scale_address, s14::spawn_colored_effect_uniform_scale),
      full(s14::spawn_colored_effect_alpha_fade_address, s14::spawn_colored_effect_alpha_fade) {
    // The four spawners take their duration at different stack offsets, so each passes its own:
    // 0x58, 0x38, 0x38 and 0x40 from sp.
    direct.on_call([this](uint8_t* rdram, zephr_context* ctx) { spawn(rdram, ctx, &direct, 0x58); });
    axis.on_call([this](uint8_t* rdram, zephr_context* ctx) { spawn(rdram, ctx, &axis, 0x38); });
    uniform.on_call([this](uint8_t* rdram, zephr_context* ctx) { spawn(rdram, ctx, &uniform, 0x38); });
    full.on_call([this](uint8_t* rdram, zephr_context* ctx) { spawn(rdram, ctx, &full, 0x40); });
}

void EffectStandIns::spawn(uint8_t* rdram, zephr_context* ctx, const testbench::RecordingFake* which, uint32_t duration_offset) {
    const auto parent = static_cast<uint32_t>(ctx->r4);
    const auto kind = static_cast<uint8_t>(ctx->r5);
    // Logged before the pool check, so a refused spawn still appears in the list and a test can
    // count attempts.
    spawns.emplace_back(which, kind);
    if (pool_full) {
        ctx->r2 = 0;
        return;
    }
    // Counts effects started, at +0x4E; advance counts the ended ones at +0x4C, so with the
    // default raise the two meet once every effect of a surviving parent has run out.
    zephr::store_u16(rdram, parent + 0x4E, static_cast<uint16_t>(zephr::load_u16(rdram, parent + 0x4E) + 1));
    live.push_back({parent, kind, static_cast<int>(stack_arg(rdram, ctx, duration_offset) & 0xFFFF)});
    // Makes up a nonzero handle that differs for each spawn: the first call yields 0x80780010, the
    // second 0x80780020. Refused spawns use up a number too, because the size includes them.
    ctx->r2 = static_cast<int32_t>(0x80780000u + 0x10u * static_cast<uint32_t>(spawns.size()));
}

// Takes one frame off each effect and settles those that reach zero. A duration of 2 survives the
// first call and ends in the second; 0 and 1 both end in the first.
void EffectStandIns::advance(uint8_t* rdram, const std::vector<uint32_t>& live_tasks) {
    std::vector<Effect> still;
    for (Effect e : live) {
        // This test must come before any write to the parent, since a destroyed task's node may no
        // longer belong to the effect. Such an effect disappears without raising the count.
        if (std::find(live_tasks.begin(), live_tasks.end(), e.parent) == live_tasks.end()) continue;  // gone with its parent
        if (--e.frames_left > 0) {
            still.push_back(e);
            continue;
        }
        const uint16_t raise = raise_at_end.count(e.kind) != 0 ? raise_at_end.at(e.kind) : uint16_t{1};
        zephr::store_u16(rdram, e.parent + 0x4C, static_cast<uint16_t>(zephr::load_u16(rdram, e.parent + 0x4C) + raise));
        if (e.kind == 27) zephr::store_u8(rdram, e.parent + 0x7D, 1);
    }
    live = std::move(still);
}

// ---- the neighbours -----------------------------------------------------------------------------------

Neighbours::Neighbours()
    : sound(s6::play_sound_address, s6::play_sound),
      begin_presentation(s14::enter_combatant_state_display_address, s14::enter_combatant_state_display),
      end_presentation(s14::leave_lit_model_view_address, s14::leave_lit_model_view),
      overlay14_start(s14::start_combatant_overlay14_state_address, s14::start_combatant_overlay14_state),
      part_position(s11::get_part_world_position_address, s11::get_part_world_position),
      action_part_models(s11::set_type_action_part_models_address, s11::set_type_action_part_models),
      actor_action(s11::start_actor_task_action_address, s11::start_actor_task_action),
      push(std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::set_combatant_push_address,
                                                         velquora::section_156::set_combatant_push)),
      hit_reaction(std::make_unique<testbench::PatchedEntryFake>(velquora::section_156::start_combatant_hit_reaction_address,
                                                                 velquora::section_156::start_combatant_hit_reaction)) {
    for (testbench::PatchedEntryFake* fake : {&begin_presentation, &end_presentation})
        fake->on_call([this](uint8_t* rdram, zephr_context*) { arrays_at_presentation.push_back(zephr::load_u32(rdram, object_array)); });
    part_position.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const auto out = static_cast<uint32_t>(ctx->r4);
        const uint32_t task = task_of_model(rdram, static_cast<uint32_t>(ctx->r6));
        const auto part = static_cast<float>(ctx->r7 & 0xFFFF);
        // Follows the fighter's first object at +0x24 to its kind record at +0x2C, so a matched
        // fighter must have an object. An unknown model falls back to a root of zero.
        const uint32_t kind = task != 0 ? zephr::load_u32(rdram, zephr::load_u32(rdram, task + 0x24) + 0x2C) : 0;
        const float root[3] = {kind != 0 ? zephr::load_f32(rdram, kind + 4) : 0.0f, kind != 0 ? zephr::load_f32(rdram, kind + 8) : 0.0f,
                               kind != 0 ? zephr::load_f32(rdram, kind + 0xC) : 0.0f};
        // Each axis uses a different multiple of the part, so swapped axes or a wrong part number
        // show up in a result. Part 3 of a fighter standing at (0, 0, 40) gives (3, 6, 37).
        zephr::store_f32(rdram, out, root[0] + part);
        zephr::store_f32(rdram, out + 4, root[1] + 2.0f * part);
        zephr::store_f32(rdram, out + 8, root[2] - part);
    });
}

std::vector<uint32_t> Neighbours::sounds() const {
    std::vector<uint32_t> ids;
    // Keeps the low 16 bits of a0, so upper register bits do not disturb a comparison of ids.
    for (const testbench::RecordedCall& c : sound.calls()) ids.push_back(c.a0 & 0xFFFF);
    return ids;
}

// ---- the fixture ----------------------------------------------------------------------------------------

void Section156Test::SetUp() {
    TwoFightersTest::SetUp();
    map_second_segment();
    load_section(14);
    load_section(156);
    // The heap is set up before the task system is initialised, and both run after the sections
    // are loaded.
    testbench::init_game_heap(rdram(), &ctx, heap_start, heap_size);
    testbench::call_guest(rdram(), &ctx, s6::init_task_system_address, {uint32_t{32}, uint32_t{32}, uint32_t{4}, uint32_t{4}, uint32_t{4}});
    // This range covers the two current-effect task words and the buffers the flash records point
    // at, so no test inherits them from another.
    for (uint32_t a = 0x8038CBC0; a < 0x8038CC70; a += 4) mem.write_u32(a, 0);
    // A zeroed resume entry has motion id 0 and no successor, so a sequence that leads here plays
    // out the default length and then reports its end.
    for (uint32_t a = motion_resume_entry; a < motion_resume_entry + 16; a += 4) mem.write_u32(a, 0);
    for (uint32_t record : {fight_test::record_a, fight_test::record_b}) {
        for (uint32_t i = 0; i < 0x39C; i += 4) mem.write_u32(record + i, 0);
        mem.write_u16(record + 0x02, 100);
        mem.write_f32(record + 0x10, 1.0f);
    }
    const uint32_t tasks[2] = {fight_test::task_a, fight_test::task_b}, models[2] = {model_a, model_b};
    const uint32_t kinds[2] = {fight_test::kind_a, fight_test::kind_b};
    for (int i = 0; i < 2; ++i) {
        // The two loops leave +0x24 to +0x2B untouched, which keeps the object list head that the
        // fixture linked. The child list at +0x08 and the handler at +0x1C become 0, so a fighter
        // does nothing in frame() until a test installs a handler.
        for (uint32_t k = 0x08; k < 0x24; k += 4) mem.write_u32(tasks[i] + k, 0);
        for (uint32_t k = 0x2C; k < 0xB4; k += 4) mem.write_u32(tasks[i] + k, 0);
        for (uint32_t k = 0; k < model_size; k += 4) mem.write_u32(models[i] + k, 0);
        for (uint32_t k = 0; k < kind_record_size; k += 4) mem.write_u32(kinds[i] + k, 0);
        mem.write_u32(tasks[i] + 0x5C, models[i]);
        // The same number, 80 or 81, goes into the task and its model at +0x0E, so the two agree
        // and the fighters remain distinguishable.
        mem.write_u16(tasks[i] + 0x36, static_cast<uint16_t>(80 + i));
        mem.write_u16(models[i] + 0x0C, 1);
        mem.write_u16(models[i] + 0x0E, static_cast<uint16_t>(80 + i));
    }
    // Ends each object list after its root object, since +0x10 is the link to the next object.
    mem.write_u32(fight_test::object_a + 0x10, 0);
    mem.write_u32(fight_test::object_b + 0x10, 0);
    // Positions must follow the clearing loop above, which wipes the kind records. The fighters
    // stand 40 apart along z, with a yaw of 4096 on the second only.
    place(fight_test::kind_a, 0.0f, 0.0f, 0.0f, 0);
    place(fight_test::kind_b, 0.0f, 0.0f, 40.0f, 4096);
    place_camera();
    testbench::clear_queued_sounds(mem);
    write_module_data();
    motion = std::make_unique<MotionPlayer>();
    effects = std::make_unique<EffectStandIns>();
    neighbours = std::make_unique<Neighbours>();
}

void Section156Test::place_camera() {
    for (uint32_t k = 0; k < kind_record_size; k += 4) mem.write_u32(camera_record + k, 0);
    // The camera is reached through two links, from the game state to the object and from there at
    // +0x2C to the record, so both must be written.
    mem.write_u32(gs + 0xE8, camera_object);
    mem.write_u32(camera_object + 0x2C, camera_record);
    mem.write_f32(camera_record + 0x38, -10.0f);  // the eye, 10 behind the origin
    mem.write_f32(camera_record + 0x44, 100.0f);  // looking along +z
    // The positional curve's doubles C1..C4 of section 14 (numerator, distance
    // offset, volume limit, pan amplitude): a point within 21 of the eye plays
    // at level 200 times its scale.
    const uint32_t curve = velquora::section_14::link_address + 0x24B90;
    mem.write_f64(curve, 1000.0);
    mem.write_f64(curve + 0x08, 0.0);
    mem.write_f64(curve + 0x10, 250.0);
    mem.write_f64(curve + 0x18, 40.0);
}

void Section156Test::TearDown() {
    neighbours.reset();
    effects.reset();
    motion.reset();
    TwoFightersTest::TearDown();
}

void Section156Test::write_module_data() {
    // Writes one 16-byte sequence entry in the layout the motion player reads: id at +0, the
    // halfword copied to the model's +0x22 at +4, next entry at +8, start frame at +0xC.
    const auto entry = [this](uint32_t at, uint32_t id, uint32_t next) {
        mem.write_u32(at, id);
        mem.write_u16(at + 4, 0x0004);
        mem.write_u16(at + 6, 0);
        mem.write_u32(at + 8, next);
        mem.write_u16(at + 0xC, 0);
        mem.write_u16(at + 0xE, 0);
    };
    // The fourth word of a descriptor, at +0xC, is the handler the new task starts with; clearing
    // it gives a task that frame() skips.
    mem.write_words(0x80385540, {0x00156001, 0x40, 0, 0x80358820, 0});
    mem.write_words(0x80385554, {0x00156002, 0x41, 0, 0x8035AA44, 0});
    mem.write_words(0x8038557C, {0x00156003, 0x42, 0, 0x8035B0E0, 0});
    entry(own_sequence, own_motion, motion_resume_entry);
    entry(own_sequence_b, own_motion_b, motion_resume_entry);
    // Even entries lead on to the resume entry and odd ones end the sequence, so both outcomes are
    // available: entry 0 continues, entry 1 makes the player answer 1.
    for (uint32_t k = 0; k < 10; ++k) entry(opponent_entry(k), opponent_motion(k), k % 2 == 0 ? motion_resume_entry : 0);
    entry(multi_impact_entry, landing_motion, 0);
    entry(multi_impact_entry_49, landing_motion_49, 0);
    // Each word gets a value derived from its own address, so reading the wrong constant gives a
    // different number. At 0x80389EC8 the low bits 0xEC8 are 3784, giving 1.923828125.
    for (uint32_t a = 0x80389EC8; a <= 0x80389EE8; a += 4) mem.write_f32(a, scale_at(a));
    for (uint32_t a = 0x8038A034; a <= 0x8038A0B0; a += 4) mem.write_f32(a, scale_at(a));
    // These doubles lie inside the two float ranges just filled, so they must be written after the
    // loops or they would be overwritten.
    mem.write_f64(0x80389ED8, kind11_factor);
    mem.write_f64(0x8038A088, kind3_factor);
    mem.write_f64(0x8038A090, kind3_minimum);
    for (uint32_t side = 0; side < 2; ++side) {
        const uint32_t record = side == 0 ? 0x803854D0 : 0x80385508, buffer = side == 0 ? 0x8038CBC0 : 0x8038CBE8;
        // Fills the 56-byte record with words that name their side and offset, so a copied or
        // misplaced word can be traced; side 1 at +0x08 holds 0x0C000108.
        for (uint32_t i = 0; i < 56; i += 4) mem.write_u32(record + i, 0x0C000000u + side * 0x100u + i);
        // Three words must be real pointers and replace the markers. They point 0, 8 and 16 bytes
        // into that side's buffer, so side 1 at +0x1C holds 0x8038CBF0.
        for (uint32_t at : {0x14u, 0x1Cu, 0x24u}) mem.write_u32(record + at, buffer + at - 0x14);
    }
    for (uint32_t n = 0; n < 86; ++n) {
        const uint32_t at = 0x801842A0 + 28 * n;
        for (uint32_t i = 0; i < 28; i += 4) mem.write_u32(at + i, 0x1A000000u + n * 0x100u + i);
        // Written after the marker words because it replaces half of the one at +0x10. The value
        // runs from 100 for the first record to 185 for the last.
        mem.write_u16(at + 0x12, static_cast<uint16_t>(100 + n));
    }
}

std::vector<uint32_t> Section156Test::children_of(uint32_t task) const {
    std::vector<uint32_t> children;
    // The first child hangs at +0x08 and siblings are linked through +0x00, with 0 ending the
    // list.
    for (uint32_t c = mem.u32(task + 0x08); c != 0; c = mem.u32(c + 0x00)) children.push_back(c);
    return children;
}

// Walks depth first, each task before its children, using a stack. task_b is pushed first and
// children in reverse so that they pop in list order: if task_a has children c and d, the result
// is a, c, d, b.
std::vector<uint32_t> Section156Test::live_tasks() const {
    std::vector<uint32_t> order;
    std::vector<uint32_t> pending{fight_test::task_b, fight_test::task_a};
    while (!pending.empty()) {
        const uint32_t task = pending.back();
        pending.pop_back();
        order.push_back(task);
        std::vector<uint32_t> children = children_of(task);
        for (auto it = children.rbegin(); it != children.rend(); ++it) pending.push_back(*it);
    }
    return order;
}

testbench::CallResult Section156Test::call_handler(uint32_t address, uint32_t task) {
    // The object array is shared by all tasks, so it has to be refilled for this one immediately
    // before its handler reads it.
    testbench::call_guest(rdram(), &ctx, s6::collect_task_objects_address, {task});
    return testbench::call_guest(rdram(), &ctx, address, {task, object_array});
}

uint32_t Section156Test::new_task(uint32_t parent, uint32_t descriptor) {
    return testbench::call_guest(rdram(), &ctx, s6::create_task_address, {parent, descriptor}).v0_u32();
}

bool Section156Test::ended(const testbench::RecordingFake& destroy, uint32_t task) {
    for (const testbench::RecordedCall& c : destroy.calls())
        if (c.a0 == task) return true;
    return false;
}

void Section156Test::frame() {
    std::vector<std::pair<uint32_t, uint32_t>> planned;
    // Tasks and handlers are fixed before anything runs, so a handler installed or a task created
    // during the frame waits until the next one.
    for (uint32_t task : live_tasks()) planned.emplace_back(task, handler_of(task));
    for (const auto& [task, handler] : planned) {
        // The tree is walked again before each call because an earlier handler may have destroyed
        // a planned task, which must then not run.
        const std::vector<uint32_t> now = live_tasks();
        if (handler == 0 || std::find(now.begin(), now.end(), task) == now.end()) continue;
        call_handler(handler, task);
    }
    // Effects advance after all handlers, so one spawned in this frame already loses a frame here.
    // The fresh walk drops those whose parent was destroyed during the frame.
    if (effects) effects->advance(rdram(), live_tasks());
}

std::string Section156Test::unexpected_changes(const testbench::MemorySnapshot& before, std::vector<testbench::GuestRange> allowed) const {
    // call_handler refills this array on every call, so changes in its 0x190 bytes say nothing
    // about the handler under test.
    allowed.push_back({object_array, 0x190});
    return before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29));
}

// Leaves the sequence entry and state alone: with state 0 the player counts on from this frame,
// but with state 2 or 3 and an entry set, its next step replaces these values.
void Section156Test::set_motion(uint32_t model, uint32_t id, uint16_t frame, float speed) {
    mem.write_u32(model + 0x1C, id);
    mem.write_u16(model + 0x20, frame);
    mem.write_f32(model + 0x24, speed);
}

void Section156Test::place(uint32_t kind, float x, float y, float z, int16_t yaw) {
    mem.write_f32(kind + 4, x);
    mem.write_f32(kind + 8, y);
    mem.write_f32(kind + 0xC, z);
    mem.write_u16(kind + 0x12, static_cast<uint16_t>(yaw));
}

void Section156Test::add_sprite_object(uint32_t task, uint32_t object, uint32_t kind) { add_object(task, object, kind, 0x30); }
void Section156Test::add_part_object(uint32_t task, uint32_t object, uint32_t kind) { add_object(task, object, kind, 0x2C); }

void Section156Test::add_object(uint32_t task, uint32_t object, uint32_t kind, uint32_t record_word) {
    // Clearing also zeroes the object's link at +0x10, which makes it a valid last element. Only
    // the first 0x40 bytes of the kind record are cleared; a longer record keeps its later
    // contents.
    for (uint32_t i = 0; i < 0x40; i += 4) {
        mem.write_u32(object + i, 0);
        mem.write_u32(kind + i, 0);
    }
    mem.write_u32(object + record_word, kind);
    // Holds the address of a link word and not of an object, so an empty list needs no special
    // case: the new object is then stored straight into the head at +0x24.
    uint32_t at = task + 0x24;
    while (mem.u32(at) != 0) at = mem.u32(at) + 0x10;
    mem.write_u32(at, object);
}

}  // namespace section156_rig
