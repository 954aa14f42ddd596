#include "section153_rig.h"

#include <algorithm>

#include "testbench/angle_tables.h"
#include "testbench/game_heap.h"
#include "testbench/guest_call.h"
#include "velquora/kernel/task_records.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "zephr/memory.h"

namespace section153_rig {

namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace task_globals = velquora::kernel::task_globals;

// The heap ends at 0x80480000, below the descriptors and bank data that follow, so allocations
// cannot run into them.
constexpr uint32_t heap_start = 0x80400000, heap_size = 0x80000;
constexpr uint32_t task_nodes = 160, object_nodes = 96;
constexpr uint32_t root_descriptors = 0x80520000;  // 20 bytes each
constexpr uint32_t bank_records = 0x80540000, bank_entries = 0x80548000;
constexpr uint32_t layer4_cap = 100;

// Offset 0x10 is the first stack argument: the calling convention keeps the 16 bytes below it for
// the four argument registers.
uint32_t stack_arg(const uint8_t* rdram, const zephr_context* ctx, uint32_t offset) {
    return zephr::load_u32(rdram, static_cast<uint32_t>(ctx->r29) + offset);
}

}  // namespace

// Written entry by entry into start_table. A 0 is an entry without a start routine; frame_routines
// has an address at every index.
const std::array<uint32_t, 34> start_routines = {
    0x80381078, 0, 0, 0x80381084, 0, 0x80381204, 0x803813A8, 0, 0x80381568, 0x803816EC, 0x803818A4, 0x80381A7C,
    0, 0, 0, 0, 0, 0, 0, 0, 0x80381C08, 0x80381D78, 0x80381F30, 0x803820E0,
    0x803820EC, 0x80382280, 0x80382410, 0x8038259C, 0x80382724, 0x803828BC, 0, 0, 0x80382B80, 0};

const std::array<uint32_t, 34> frame_routines = {
    0x80382CF8, 0x80383098, 0x803831D0, 0x80383490, 0x80383530, 0x803837A8, 0x803838EC, 0x80383C6C, 0x803840D0,
    0x803841EC, 0x80384518, 0x803846EC, 0x8038480C, 0x80384AEC, 0x80384E5C, 0x80385114, 0x80385584, 0x80385918,
    0x80385D08, 0x80386094, 0x80386420, 0x803864D8, 0x803865D4, 0x80386968, 0x80386C0C, 0x80386D54, 0x80386DFC,
    0x80386EE0, 0x80386FD4, 0x80386FE0, 0x80387230, 0x8038755C, 0x80387764, 0x803877F0};

// Addresses inside the float range of write_module_data that hold doubles. Each covers two of the
// float words written there.
const std::vector<uint32_t> double_constants = {
    0x80389AD8, 0x80389AE0, 0x80389B08, 0x80389B10, 0x80389B60, 0x80389B68, 0x80389B78, 0x80389B90, 0x80389B98,
    0x80389BB0, 0x80389BB8, 0x80389BC0, 0x80389BC8, 0x80389BD8, 0x80389BE0, 0x80389BE8, 0x80389BF0, 0x80389BF8,
    0x80389C08, 0x80389C10, 0x80389C28, 0x80389C30, 0x80389C38, 0x80389C40, 0x80389C48, 0x80389C50, 0x80389C58,
    0x80389C60, 0x80389C78, 0x80389C80, 0x80389C98, 0x80389CA0, 0x80389CA8, 0x80389CB0, 0x80389CB8, 0x80389CC0,
    0x80389CC8, 0x80389CD0, 0x80389CD8, 0x80389CE0, 0x80389CE8, 0x80389CF0, 0x80389CF8, 0x80389D00, 0x80389D08,
    0x80389D10, 0x80389D18, 0x80389D20, 0x80389D28, 0x80389D38, 0x80389D40, 0x80389D48, 0x80389D50, 0x80389D58,
    0x80389D60, 0x80389D70, 0x80389D78, 0x80389D80, 0x80389D88, 0x80389D98, 0x80389DA0, 0x80389DB8};

// ---- stand-ins ---------------------------------------------------------------------------------

ParticleStandIn::ParticleStandIn() : fake(s11::spawn_task_from_table_75c40_address, s11::spawn_task_from_table_75c40) {
    fake.on_call([this](uint8_t* rdram, zephr_context* ctx) {
        // The count runs on a copy of the context because it returns in r2 and may change other
        // registers, while the arguments are still to be read from the original.
        zephr_context probe = *ctx;
        s6::count_free_tasks(rdram, &probe);
        // More than 32 tasks must be free: with 33 the particle is created, with 32 it is refused.
        // Refused calls are recorded as well, marked by created.
        const bool created = static_cast<int32_t>(probe.r2) > 32;
        ParticleCall p{};
        // Stack word i, counted after the four values passed in registers. For example, colour2[1]
        // is word 6 + 1 = 7, at offset 0x10 + 28 = 0x2C.
        const auto word = [&](uint32_t i) { return stack_arg(rdram, ctx, 0x10 + 4 * i); };
        p.x = ctx->f12.fl;
        p.y = ctx->f14.fl;
        p.z = std::bit_cast<float>(static_cast<uint32_t>(ctx->r6));
        p.vx = std::bit_cast<float>(static_cast<uint32_t>(ctx->r7));
        p.vy = std::bit_cast<float>(word(0));
        p.vz = std::bit_cast<float>(word(1));
        p.rise = std::bit_cast<float>(word(2));
        for (uint32_t i = 0; i < 3; ++i) {
            p.colour1[i] = word(3 + i);
            p.colour2[i] = word(6 + i);
        }
        p.alpha = word(9);
        p.alpha_step = word(10);
        p.scale = std::bit_cast<float>(word(11));
        p.type = word(12);
        p.variant = word(13);
        p.created = created;
        particles.push_back(p);
        ctx->r2 = created ? 1 : 0;
    });
}

ScriptedRng::ScriptedRng() : fake(s11::rng_next_address, s11::rng_next) {
    fake.on_call([this](uint8_t*, zephr_context* ctx) {
        const auto n = static_cast<uint32_t>(ctx->r4);
        // The rule gets the zero-based number of the call, since ranges grows only afterwards. It
        // is asked even when a queued value then replaces its answer, and a range of 0 gives 0
        // without asking it.
        uint32_t value = n == 0 ? 0 : rule(ranges.size(), n);
        if (!queue_.empty()) {
            // Queued values go out as they are, with no check against n, so a test must queue
            // values that fit the range.
            value = queue_.front();
            queue_.pop_front();
        }
        ranges.push_back(n);
        ctx->r2 = static_cast<int32_t>(value);
    });
}

ModelStandIns::ModelStandIns()
    : resolve(s11::resolve_bank_entry_address_address, s11::resolve_bank_entry_address),
      indexed(s11::set_indexed_object_model_address_address, s11::set_indexed_object_model_address),
      animation(s11::start_task_animation_default_address, s11::start_task_animation_default) {
    // Stores a word made from the two arguments at the output pointer, so a test can tell from the
    // stored word which pair was asked for.
    resolve.on_call([](uint8_t* rdram, zephr_context* ctx) {
        zephr::store_u32(rdram, static_cast<uint32_t>(ctx->r5),
                         model_word(static_cast<uint32_t>(ctx->r6), static_cast<uint32_t>(ctx->r7)));
    });
    // Goes through object_array, which must hold the current task's objects; call_handler sees to
    // that. The fifth argument picks the field: a low byte of 0 writes +0x40, any other value
    // +0x44.
    indexed.on_call([](uint8_t* rdram, zephr_context* ctx) {
        const uint32_t object = zephr::load_u32(rdram, object_array + 4 * (static_cast<uint32_t>(ctx->r7) & 0xFF));
        const uint32_t record = zephr::load_u32(rdram, object + 0x30);
        const uint32_t slot = (stack_arg(rdram, ctx, 0x10) & 0xFF) == 0 ? 0x40u : 0x44u;
        zephr::store_u32(rdram, record + slot, model_word(static_cast<uint32_t>(ctx->r5), static_cast<uint32_t>(ctx->r6)));
    });
}

ColourStandIns::ColourStandIns()
    : blend(s14::update_effect_colors_by_age_address, s14::update_effect_colors_by_age),
      light(s14::set_ambient_toward_color_address, s14::set_ambient_toward_color),
      light_alpha(s14::set_ambient_toward_color_u8_address, s14::set_ambient_toward_color_u8) {}

// ---- the fixture -------------------------------------------------------------------------------------

void Section153Test::SetUp() {
    OverlaySectionsTest::SetUp();
    map_second_segment();
    load_section(14);
    load_section(153);
    // The heap has to exist before the task system is initialised, and that before the first root
    // task is created.
    testbench::init_game_heap(rdram(), &ctx, heap_start, heap_size);
    mem.write_u32(task_globals::task_root + 0x14, 0xFFFFFFFF);
    mem.write_u32(task_globals::object_root + 0x24, 0xFFFFFFFF);
    call(s6::init_task_system_address, {task_nodes, object_nodes, uint32_t{2}, uint32_t{4}, object_nodes});
    // Five of the six roots are published in these fields. The sixth is kept as holder, a parent
    // for filler tasks and objects that stay out of the lists the tests look at.
    const uint32_t slots[] = {0x3C, 0x40, 0x44, 0x4C, 0x50};
    for (uint32_t i = 0; i < 6; ++i) {
        const uint32_t d = root_descriptors + 20 * i;
        mem.write_words(d, {0x00100000u + i, 0x10u + i, 0, 0, 0});
        const uint32_t task = call_u32(s6::create_root_task_address, {d});
        if (i < 5) mem.write_u32(gs + slots[i], task);
        else holder = task;
    }
    area_root = mem.u32(gs + 0x3C);
    descriptor_parent = mem.u32(gs + 0x44);
    mem.write_u32(gs + 0x22C, layer4_cap);
    mem.write_u16(gs + 0xEF0, 0);
    testbench::write_angle_tables(rdram());
    // The segment's random scale, for the game's own rng_next once a test resets the stand-in.
    mem.write_f64(0x8018D530, 1.0 / 4535.0);
    write_module_data();
    particles = std::make_unique<ParticleStandIn>();
    rng = std::make_unique<ScriptedRng>();
    models = std::make_unique<ModelStandIns>();
    colours = std::make_unique<ColourStandIns>();
}

void Section153Test::TearDown() {
    colours.reset();
    models.reset();
    rng.reset();
    particles.reset();
    OverlaySectionsTest::TearDown();
}

void Section153Test::write_module_data() {
    mem.write_words(effect_descriptor, {descriptor_id, descriptor_priority, 0, effect_task_start, 0});
    for (uint32_t k = 0; k < 34; ++k) {
        mem.write_u32(start_table + 4 * k, start_routines[k]);
        mem.write_u32(frame_table + 4 * k, frame_routines[k]);
    }
    // Each word carries the low 12 bits of its own address, so a copied word shows where it was
    // read. The lists further down use 0xDE in the top byte to stay distinct.
    for (uint32_t a = draw_block; a < draw_block + 0x60; a += 4) mem.write_u32(a, 0xDB000000u + (a & 0xFFF));
    mem.write_u8(alternate_flag, 0);
    // Floats fill the whole range first, then the doubles overwrite their pairs of words. The
    // other way round, the floats would destroy the doubles.
    for (uint32_t a = 0x80389AC8; a <= 0x80389DC8; a += 4) mem.write_f32(a, f_at(a));
    for (uint32_t a : double_constants) mem.write_f64(a, d_at(a));
    // The common template: kind 12 with its set-up block (draw flags 5, scale 1.0 on every axis).
    mem.write_words(object_template, {template_id, 0x11111111, 0x0000000C, template_setup});
    for (uint32_t a = template_setup; a < template_setup + 0x40; a += 4) mem.write_u32(a, 0);
    mem.write_u32(template_setup + 0x14, template_flags);
    for (uint32_t axis = 0; axis < 3; ++axis) mem.write_f32(template_setup + 0x30 + 4 * axis, 1.0f);
    // The coloured effects.
    // Two entries fit before the descriptor: kind 1 and the end.
    mem.write_words(effect_table, {placement_glow_start, first_list_parameter, 0x01000000, 0, 0, 0xFF000000});
    mem.write_words(colored_descriptor, {colored_descriptor_id, 0x30, 0, 0, 0});
    mem.write_words(object_descriptor_template, {object_template_id, object_template_key, 0x0001000C});
    for (uint32_t a = list_second; a < list_first + 0x20; a += 4) mem.write_u32(a, 0xDE000000u + (a & 0xFFF));
    mem.write_f64(glow_distance, d_at(glow_distance));
    mem.write_f32(object_scale, f_at(object_scale));
    mem.write_f64(glow_xz_factor, d_at(glow_xz_factor));
    mem.write_u8(glow_busy, 0);
    uint32_t n = 0;
    for (uint32_t bank : {1u, 3u, 207u, 881u, 884u, 1201u, 1202u, 1204u, 1205u}) {
        // Each bank gets a 16-byte record and 16 entry words. Bank 207 is n = 2: record
        // 0x80540020, entries 0x80548080. The record's first word points at its own +8, where the
        // two resource halfwords lie, and its second at the entries.
        const uint32_t record = bank_records + 16 * n, entries = bank_entries + 64 * n;
        mem.write_u32(bank_table + 4 * bank, record);
        mem.write_u32(record, record + 8);
        mem.write_u32(record + 4, entries);
        mem.write_u16(record + 8, resource_1(bank));
        mem.write_u16(record + 10, resource_2(bank));
        for (uint32_t e = 0; e < 16; ++e) mem.write_u32(entries + 4 * e, bank_entry_word(bank, e));
        ++n;
    }
}

void Section153Test::frame() { call(s6::run_task_tree_address); }

uint32_t Section153Test::spawn(float x, float y, float z, float vx, float vy, float vz, uint32_t kind) {
    return call_u32(spawn_effect_task_at, {testbench::F32{x}, testbench::F32{y}, testbench::F32{z}, testbench::F32{vx},
                                           testbench::F32{vy}, testbench::F32{vz}, kind});
}

// The new task is looked up before the frame runs and is taken to be the last in the list. The
// frame then gives it its first run. 0 is returned when there is no effect at all.
uint32_t Section153Test::started(uint8_t kind, float x, float y, float z, float vy) {
    EXPECT_EQ(spawn(x, y, z, 0.0f, vy, 0.0f, kind), 1u);
    const std::vector<uint32_t> now = effects();
    const uint32_t task = now.empty() ? 0 : now.back();
    frame();
    return task;
}

// Membership in the list is checked as well as the kind byte, because a freed node may still hold
// its old kind.
bool Section153Test::alive(uint32_t task, uint8_t kind) const {
    const std::vector<uint32_t> now = effects();
    return std::find(now.begin(), now.end(), task) != now.end() && mem.u8(task + 0x90) == kind;
}

// The first child is at +0x08 of the parent, the next sibling at +0x00 of each child; 0 ends the
// list.
std::vector<uint32_t> Section153Test::children_of(uint32_t task) const {
    std::vector<uint32_t> children;
    for (uint32_t c = mem.u32(task + 0x08); c != 0; c = mem.u32(c + 0x00)) children.push_back(c);
    return children;
}

std::vector<uint32_t> Section153Test::effects() const {
    std::vector<uint32_t> out;
    for (uint32_t c : children_of(descriptor_parent)) {
        // Other tasks may hang under the same parent, so only the two effect handlers count.
        const uint32_t h = mem.u32(c + 0x1C);
        if (h == effect_task_start || h == effect_task_run) out.push_back(c);
    }
    return out;
}

uint32_t Section153Test::free_tasks() { return call_u32(s6::count_free_tasks_address); }

// left must not exceed the number of tasks free now: the loop would do nothing and the last check
// would fail. The descriptor lies at +0x100, past the six root descriptors, which end at +0x78.
void Section153Test::exhaust_tasks(uint32_t left) {
    const uint32_t d = root_descriptors + 0x100;
    mem.write_words(d, {0x0DEAD000, 1, 0, 0, 0});
    while (free_tasks() > left) ASSERT_NE(call_u32(s6::create_task_address, {holder, d}), 0u);
    ASSERT_EQ(free_tasks(), left);
}

void Section153Test::exhaust_objects() {
    const uint32_t d = root_descriptors + 0x120;
    mem.write_words(d, {0x0D0, 0x10, 0x0000000C, 0});
    // Creates until the guest returns 0, so afterwards no further object of this kind can be had.
    while (call_u32(s6::create_object_address, {holder, d}) != 0) {
    }
}

// Follows the object list from +0x24 along +0x10 and returns the record pointer at +0x30, or 0
// when the task has no object at that index.
uint32_t Section153Test::object_record(uint32_t task, uint32_t index) const {
    uint32_t o = mem.u32(task + 0x24);
    for (uint32_t i = 0; i < index && o != 0; ++i) o = mem.u32(o + 0x10);
    return o == 0 ? 0 : mem.u32(o + 0x30);
}

uint32_t Section153Test::object_count(uint32_t task) const {
    uint32_t n = 0;
    for (uint32_t o = mem.u32(task + 0x24); o != 0; o = mem.u32(o + 0x10)) ++n;
    return n;
}

testbench::CallResult Section153Test::call_handler(uint32_t address, uint32_t task) {
    // Handlers take the object array as their second argument, so it is filled from this task
    // first; otherwise it would still list the objects of an earlier one.
    call(s6::collect_task_objects_address, {task});
    return call(address, {task, object_array});
}

std::string Section153Test::unexpected_changes(const testbench::MemorySnapshot& before, std::vector<testbench::GuestRange> allowed) const {
    // call_handler rewrites this array on each call, so a change there says nothing about the
    // handler under test.
    allowed.push_back({object_array, 0x190});
    return before.describe_unexpected(allowed, static_cast<uint32_t>(ctx.r29));
}

void Section153Test::set_scene_colours(std::array<uint8_t, 3> first, std::array<uint8_t, 3> second) {
    // Two colours of three bytes each, four bytes apart; the fourth byte of each is left alone.
    for (uint32_t i = 0; i < 3; ++i) {
        mem.write_u8(gs + 0x204 + i, first[i]);
        mem.write_u8(gs + 0x208 + i, second[i]);
    }
}

}  // namespace section153_rig
