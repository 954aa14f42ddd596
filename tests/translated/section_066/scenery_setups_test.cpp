// Section 66's scenery set-ups on the kernel's real task and object core:
// the objects each creates under its track task in descriptor order, the bank
// entries they receive through the game state's routine (bank tables whose
// entry words name bank and entry), every placement field as bits, the four
// effect tasks of the eighteen-object scenery, a pool too small for it; the
// bank and buffer loads in their order; the column's set-up and its scroll.
#include <gtest/gtest.h>

#include <bit>
#include <memory>
#include <vector>

#include "scenery_world.h"
#include "section66_fixture.h"
#include "testbench/fakes.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_060.h"
#include "velquora/section_285.h"

namespace section66 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
using testbench::GuestRange;

// Runs section 66's set-up, load and scroll handlers on guest memory and compares what they leave
// there, mostly as raw bits. One fixture runs set-ups on a real object pool while a log notes the
// calls they make. A second puts fakes in place of the loading routines, to record their order and
// steer one result. The third builds a small object table by hand, so that the column's handlers
// run without any pool. In each, a handler is run with a list of the memory ranges it may write,
// and its v0 is checked.
uint32_t bits(float value) { return std::bit_cast<uint32_t>(value); }

using namespace scenery;

// The yaw is the raw half-word at +0x12 of a record. At the scale the scenario test uses, 2048
// units to 90 degrees, the 4096 found below is a half turn.
struct Place {
    float x, y, z;
    uint16_t yaw;
};
struct Model {
    uint32_t bank, entry;
};

// Tests go through start_pool, run_setup and then the expect helpers. The helpers read the pool
// and log as the last run left them, so a second run needs its checks done first.
class ScenerySetups : public Section66Test {
protected:
    void SetUp() override {
        Section66Test::SetUp();
        load_section(11);  // the game state's set_indexed_object_bank_entry
        pool = std::make_unique<ObjectPool>(mem, ctx);
        start_pool(40);
        // The watched routines still do their work, which is why the tests can check both the
        // calls and the objects that result.
        log = std::make_unique<PassThroughLog>();
        log->watch(s6::create_object_address, s6::create_object);
        log->watch(s6::collect_task_objects_address, s6::collect_task_objects);
        log->watch(s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry);
    }
    void TearDown() override {
        // Released in the reverse order of creation, and before the base fixture ends, because the
        // pool was built on its memory and context.
        log.reset();
        pool.reset();
        Section66Test::TearDown();
    }
    // Each start renews the track tasks, so the two copies are taken again here. A test that
    // called pool->start directly would go on with the old values.
    void start_pool(uint32_t objects, uint32_t tasks = 16) {
        pool->start(objects, tasks);
        track2 = pool->track2;
        track3 = pool->track3;
    }
    std::vector<uint32_t> objects_of(uint32_t task) const { return pool->objects_of(task); }
    std::vector<uint16_t> ids_of(uint32_t task) const { return pool->ids_of(task); }
    std::vector<uint32_t> children_of(uint32_t task) const { return pool->children_of(task); }
    uint32_t record(uint32_t k) const { return pool->record(k); }
    // A model shows in two fields: the word at +0x28 names bank and entry, the half-word at +0x2C
    // the bank's resource. Here and in the next helper, k serves the failure message alone.
    void expect_model(uint32_t r, Model m, const char* what, uint32_t k) const {
        EXPECT_EQ(mem.u32(r + 0x28), entry_word(m.bank, m.entry)) << what << " " << k;
        EXPECT_EQ(mem.u16(r + 0x2C), resource_id(m.bank)) << what << " " << k;
    }
    // Comparing bits is stricter than comparing floats: a coordinate of -0.0 would fail against
    // 0.0 here, though the two are equal as numbers.
    void expect_place(uint32_t r, Place p, const char* what, uint32_t k) const {
        EXPECT_EQ(mem.u32(r + 0x4), bits(p.x)) << what << " x of " << k;
        EXPECT_EQ(mem.u32(r + 0x8), bits(p.y)) << what << " y of " << k;
        EXPECT_EQ(mem.u32(r + 0xC), bits(p.z)) << what << " z of " << k;
        EXPECT_EQ(mem.u16(r + 0x12), p.yaw) << what << " yaw of " << k;
    }
    void expect_scales(uint32_t r, float a, float b, float c, const char* what) const {
        EXPECT_EQ(mem.u32(r + 0x18), bits(a)) << what;
        EXPECT_EQ(mem.u32(r + 0x1C), bits(b)) << what;
        EXPECT_EQ(mem.u32(r + 0x20), bits(c)) << what;
    }
    // Shared by the objects made from second_descriptor: 7 and 8 of the ten-object set-up and 5 of
    // the eighteen-object one.
    void expect_glow(uint32_t r, const char* what) const {
        EXPECT_EQ(mem.u32(r + 0x30), 0xC01D9110u) << what;
        EXPECT_EQ(mem.u32(r + 0x24), 256u) << what;
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(r + 0x48), mem.u8(r + 0x49), mem.u8(r + 0x4A), mem.u8(r + 0x4B)}),
                  (std::vector<uint32_t>{102, 229, 229, 127}))
            << what;
    }
    // No record holds entry 4 of bank 724.
    void expect_entry_unused(uint32_t count) const {
        for (uint32_t k = 0; k < count; ++k) EXPECT_NE(mem.u32(record(k) + 0x28), entry_word(724, 4)) << k;
    }
    // The calls of a set-up in order: the creations with their descriptors,
    // the collection, then the models given by index (the first `listed`).
    void expect_sequence(uint32_t task, const std::vector<uint32_t>& descriptors, const std::vector<Model>& models,
                         uint32_t listed, uint32_t address) const {
        // Every creation is expected, even those an exhausted pool cannot satisfy, while the model
        // calls stop at `listed`. The models vector may be longer than `listed` but not shorter.
        std::vector<PassThroughLog::Call> expected;
        for (uint32_t d : descriptors) expected.push_back({s6::create_object_address, task, d, 0, 0});
        expected.push_back({s6::collect_task_objects_address, task, 0, 0, 0});
        for (uint32_t i = 0; i < listed; ++i)
            expected.push_back({s11::set_indexed_object_bank_entry_address, task, i, models[i].bank, models[i].entry});
        std::vector<PassThroughLog::Call> seen = log->calls;
        // Works on a copy and blanks the registers that are not compared. Creations are matched on
        // task and descriptor, the collection on its task, and the model calls on all four
        // arguments.
        for (PassThroughLog::Call& c : seen) {
            if (c.address != s11::set_indexed_object_bank_entry_address) c.a2 = c.a3 = 0;
            if (c.address == s6::collect_task_objects_address) c.a1 = 0;
        }
        EXPECT_EQ(seen, expected) << std::hex << address;
    }
    // Runs a set-up with an emptied log, so expect_sequence sees this run alone. The callers pass
    // as `ra` the offset of the frame's last word, for example 0x4C for a frame of 80 bytes.
    HandlerOutcome run_setup(uint32_t address, uint32_t frame, uint32_t ra, std::vector<GuestRange> more = {}) {
        log->calls.clear();
        std::vector<GuestRange> allowed = pool->ranges();
        allowed.insert(allowed.end(), more.begin(), more.end());
        // The range ends where the handler's own frame begins: with a frame of 48 it covers
        // sp-0x130 up to sp-0x30. A callee that needs more than 0x100 bytes of stack would fail
        // the memory check.
        allowed.push_back({sp() - frame - 0x100, 0x100});  // the frames of the routines it calls
        return run_handler(address, frame, allowed, ra);
    }

    std::unique_ptr<ObjectPool> pool;
    std::unique_ptr<PassThroughLog> log;
    uint32_t track2 = 0, track3 = 0;
};

TEST_F(ScenerySetups, SingleObjectSetUpsPlaceTheTrack2ObjectAtTheOriginWithTheirScale) {
    // The three set-ups differ in their address and in the constant that holds their scale;
    // everything else is expected to be alike.
    const struct {
        uint32_t address, scale;
    } cases[] = {{0x801E3070, 0x801F5800}, {0x801EC278, 0x801F5988}, {0x801EF944, 0x801F5A20}};
    for (const auto& c : cases) {
        // A fresh pool for each case, or track 2 would still hold the object of the case before.
        start_pool(40);
        const HandlerOutcome out = run_setup(c.address, 24, 0x14);
        EXPECT_EQ(out.v0, 2) << std::hex << c.address;
        EXPECT_TRUE(out.calls.empty());
        ASSERT_EQ(ids_of(track2), std::vector<uint16_t>{single_id}) << std::hex << c.address;
        expect_sequence(track2, {single_descriptor}, {{723, 0}}, 1, c.address);
        EXPECT_TRUE(objects_of(track3).empty());
        const uint32_t object = objects_of(track2)[0];
        // Here k is the address of a record, not an index as in the tests below. It is read from
        // the object's +0x2C and must not be zero before the helpers read through it.
        const uint32_t k = mem.u32(object + 0x2C);
        ASSERT_NE(k, 0u);
        expect_model(k, {723, 0}, "single", 0);
        expect_place(k, {0.0f, 0.0f, 0.0f, 0}, "single", 0);
        // The expected scale is read from the section's own constant, so the test checks which
        // constant is used and not a number copied from it.
        const float scale = mem.f32(c.scale);
        expect_scales(k, scale, scale, scale, "single");
        EXPECT_EQ(mem.u32(k + 0x30), 0x8017AE98u) << std::hex << c.address;
    }
}

TEST_F(ScenerySetups, TheTenObjectSetUpGivesEveryObjectItsModelAndPlace) {
    const HandlerOutcome out = run_setup(0x801E32D4, 48, 0x2C);
    EXPECT_EQ(out.v0, 2);
    const std::vector<uint16_t> ids = {object_id, object_id, object_id, object_id, object_id, object_id, object_id,
                                       second_id, second_id, object_id};
    EXPECT_EQ(ids_of(track3), ids);
    // Bank 724 goes from entry 3 to entry 5. The gap is intended and is checked by
    // expect_entry_unused at the end.
    const Model models[10] = {{722, 0}, {724, 0}, {724, 1}, {724, 2}, {724, 3},
                              {724, 5}, {724, 6}, {724, 7}, {724, 8}, {723, 2}};
    std::vector<uint32_t> descriptors(10, object_descriptor);
    // Objects 7 and 8 use the other descriptor, which matches the two second_id places in the list
    // of ids.
    descriptors[7] = descriptors[8] = second_descriptor;
    expect_sequence(track3, descriptors, {std::begin(models), std::end(models)}, 10, 0x801E32D4);
    const Place places[10] = {{0.0f, 0.0f, -42.0f, 0}, {2.5f, 0.0f, -42.0f, 0}, {-2.5f, 0.0f, -42.0f, 0},
                              {0.0f, 0.0f, 0.0f, 0},   {0.0f, 0.0f, 0.0f, 0},   {0.0f, -8.0f, -42.0f, 0},
                              {0.0f, 11.0f, -42.0f, 0}, {500.0f, 0.0f, -42.0f, 0}, {5120.0f, 0.0f, -42.0f, 0},
                              {0.0f, 0.0f, 43.0f, 0}};
    for (uint32_t k = 0; k < 10; ++k) {
        // The shared array must list the task's objects in creation order, since the set-up gives
        // out models and places by index.
        EXPECT_EQ(mem.u32(object_array + 4 * k), objects_of(track3)[k]);
        expect_model(record(k), models[k], "ten", k);
        expect_place(record(k), places[k], "ten", k);
    }
    const float scale = mem.f32(0x801F5804);
    expect_scales(record(7), scale, scale, scale, "object 7");
    expect_glow(record(7), "object 7");
    expect_glow(record(8), "object 8");
    expect_entry_unused(10);
}

TEST_F(ScenerySetups, TheEighteenObjectSceneryBuildsTheColumnAndFourEffectsOnTheFirstObject) {
    const HandlerOutcome out = run_setup(0x801EAD90, 80, 0x4C);
    EXPECT_EQ(out.v0, 2);
    std::vector<uint16_t> ids(18, object_id);
    ids[5] = second_id;
    EXPECT_EQ(ids_of(track3), ids);
    const Model models[6] = {{722, 0}, {724, 0}, {724, 1}, {724, 5}, {724, 6}, {724, 7}};
    const Place places[5] = {{0.0f, 0.0f, 0.0f, 0}, {0.0f, 0.0f, 0.0f, 0}, {0.0f, 0.0f, 0.0f, 0},
                             {0.0f, -8.0f, 0.0f, 4096}, {0.0f, 11.0f, 0.0f, 4096}};
    // Records 0 to 5 have models of their own; 6 to 17 form the column and all share entry 4 of
    // bank 724.
    for (uint32_t k = 0; k < 18; ++k) expect_model(record(k), k < 6 ? models[k] : Model{724, 4}, "eighteen", k);
    std::vector<uint32_t> descriptors(18, object_descriptor);
    descriptors[5] = second_descriptor;
    std::vector<Model> all(std::begin(models), std::end(models));
    // Growing the list from 6 to 18 fills the new places with the column's model.
    all.resize(18, Model{724, 4});
    expect_sequence(track3, descriptors, all, 18, 0x801EAD90);
    for (uint32_t k = 0; k < 5; ++k) expect_place(record(k), places[k], "eighteen", k);
    expect_place(record(5), {0.0f, 34.0f, 0.0f, 0}, "eighteen", 5);
    const float scale = mem.f32(0x801F593C);
    expect_scales(record(5), scale, scale, scale, "entry 5");
    expect_glow(record(5), "entry 5");
    // Heights rise by 70 from -420, so record k stands at -420 + 70 * (k - 6): record 11 at -70
    // and record 17 at 350.
    const float column[12] = {-420.0f, -350.0f, -280.0f, -210.0f, -140.0f, -70.0f,
                              0.0f,    70.0f,   140.0f,  210.0f,  280.0f,  350.0f};
    for (uint32_t k = 6; k < 18; ++k) expect_place(record(k), {0.0f, column[k - 6], 0.0f, 0}, "column", k);
    EXPECT_EQ(mem.f32(record(11) + 8), -70.0f);
    // The middle of the column must be a positive zero, which a float comparison could not tell
    // from -0.0.
    EXPECT_EQ(mem.u32(record(12) + 8), bits(0.0f));

    const std::vector<uint32_t> effects = children_of(track3);
    // The loop below indexes four children, so a wrong count has to end the test here.
    ASSERT_EQ(effects.size(), 4u);
    // Kept in the task as signed bytes: -10 is stored as 0xF6 and reads back as -10 only through
    // the int8_t cast. The rows are in order of creation.
    const int8_t offsets[4][2] = {{10, 45}, {10, 18}, {-10, 45}, {-10, 18}};
    for (size_t i = 0; i < 4; ++i) {
        const uint32_t t = effects[i];
        EXPECT_EQ(mem.u32(t + 0x10), 0x28Cu) << "made from the runtime's descriptor";
        EXPECT_EQ((std::vector<int>{static_cast<int8_t>(mem.u8(t + 0x90)), static_cast<int8_t>(mem.u8(t + 0x91)),
                                    static_cast<int8_t>(mem.u8(t + 0x92))}),
                  (std::vector<int>{offsets[i][0], offsets[i][1], 0}))
            << i;
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(t + 0x94), mem.u8(t + 0x95), mem.u8(t + 0x96), mem.u8(t + 0x97)}),
                  (std::vector<uint32_t>{254, 244, 197, 255}));
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(t + 0xA4), mem.u8(t + 0xA5), mem.u8(t + 0xA6), mem.u8(t + 0xA7)}),
                  (std::vector<uint32_t>{208, 108, 0, 255}));
        EXPECT_EQ(mem.u32(t + 0x98), 0x801D8FA0u);
        EXPECT_EQ(mem.u16(t + 0xA0), 100u);
        EXPECT_EQ(mem.u32(t + 0xA8), objects_of(track3)[0]) << "entry 0 at +0xA8";
    }
}

// Pools too small for the scenery: the objects made take their models and
// places; the array's words past those listed (left there by another task)
// are not written through; an effect that finds no free task is skipped and
// the next one still made; without entry 0 no effect is made; the state moves on.
TEST_F(ScenerySetups, TheSceneryWithTooFewObjectsOrTasksWritesOnlyWhatExists) {
    // Ten objects still allow all four effects. With four tasks, the two track tasks and two
    // effects account for the whole pool. With no objects, the free tasks stay unused.
    const struct {
        uint32_t objects, tasks, listed, effects;
    } cases[] = {{10, 16, 10, 4}, {40, 4, 18, 2}, {0, 16, 0, 0}};
    const int8_t dx[4] = {10, 10, -10, -10};
    const int8_t dy[4] = {45, 18, 45, 18};
    for (const auto& c : cases) {
        start_pool(c.objects, c.tasks);
        constexpr uint32_t stale = 0x80560000;
        // Gives each array word past the made objects a believable but foreign target. For k = 10
        // the object is at 0x80560280 and its record at 0x80561500, filled with a pattern that
        // carries the offset. A set-up that trusted the array instead of the collected count would
        // write there.
        for (uint32_t k = c.listed; k < 18; ++k) {
            mem.write_u32(object_array + 4 * k, stale + 0x40 * k);
            mem.write_u32(stale + 0x40 * k + 0x30, stale + 0x1000 + 0x80 * k);
            for (uint32_t o = 0; o < 0x50; o += 4) mem.write_u32(stale + 0x1000 + 0x80 * k + o, 0x57A1E000u | o);
        }
        const HandlerOutcome out = run_setup(0x801EAD90, 80, 0x4C);  // the stale records lie outside every allowed range
        EXPECT_EQ(out.v0, 2) << c.objects << " objects, " << c.tasks << " tasks";
        ASSERT_EQ(objects_of(track3).size(), c.listed);
        std::vector<uint32_t> descriptors(18, object_descriptor);
        descriptors[5] = second_descriptor;
        std::vector<Model> models = {{722, 0}, {724, 0}, {724, 1}, {724, 5}, {724, 6}, {724, 7}};
        models.resize(18, Model{724, 4});
        expect_sequence(track3, descriptors, models, c.listed, 0x801EAD90);
        // Record 9 is the last one made in the ten-object case, at -420 + 70 * 3 = -210. The guard
        // keeps the empty pool from being read.
        if (c.listed >= 10) {
            expect_place(record(9), {0.0f, -210.0f, 0.0f, 0}, "made", 9);
            expect_model(record(9), {724, 4}, "made", 9);
        }
        const std::vector<uint32_t> effects = children_of(track3);
        ASSERT_EQ(effects.size(), c.effects) << c.objects << " objects, " << c.tasks << " tasks";
        // With fewer than four effects, those that exist must be the first in the usual order: two
        // effects mean (10, 45) and (10, 18).
        for (uint32_t i = 0; i < c.effects; ++i) {
            EXPECT_EQ(static_cast<int8_t>(mem.u8(effects[i] + 0x90)), dx[i]) << i;
            EXPECT_EQ(static_cast<int8_t>(mem.u8(effects[i] + 0x91)), dy[i]) << i;
        }
        // The word at +8 is the height, which the column's layout would overwrite. Its pattern for
        // any k is 0x57A1E000 | 8.
        for (uint32_t k = c.listed; k < 18; ++k)
            EXPECT_EQ(mem.u32(stale + 0x1000 + 0x80 * k + 8), 0x57A1E008u) << "stale entry " << k;
    }
}

TEST_F(ScenerySetups, TheEightObjectSetUpsLeaveEntryFourOfBank724Unused) {
    // The first seven models are common to both set-ups; just the eighth differs, and it is added
    // per case.
    const Model fixed[7] = {{722, 0}, {724, 0}, {724, 1}, {724, 2}, {724, 3}, {724, 5}, {724, 6}};
    const Place far{5120.0f, 0.0f, 0.0f, 0};
    const Place front{0.0f, 0.0f, -42.0f, 0};
    const struct {
        uint32_t address;
        Model last;
        Place places[8];
    } cases[] = {{0x801EC3FC, {132, 0}, {far, far, far, far, far, far, far, far}},
                 {0x801EFAB0, {723, 1}, {front, front, front, far, far, far, far, {0.0f, 0.0f, 44.0f, 4096}}}};
    for (const auto& c : cases) {
        // Restarting empties track 3, so the eight ids and the indices 0 to 7 belong to this case
        // alone.
        start_pool(40);
        const HandlerOutcome out = run_setup(c.address, 40, 0x24);
        EXPECT_EQ(out.v0, 2) << std::hex << c.address;
        EXPECT_EQ(ids_of(track3), std::vector<uint16_t>(8, object_id));
        std::vector<Model> models(std::begin(fixed), std::end(fixed));
        models.push_back(c.last);
        expect_sequence(track3, std::vector<uint32_t>(8, object_descriptor), models, 8, c.address);
        for (uint32_t k = 0; k < 8; ++k) {
            expect_model(record(k), k < 7 ? fixed[k] : c.last, "eight", k);
            expect_place(record(k), c.places[k], "eight", k);
        }
        expect_entry_unused(8);
    }
    // The pool still holds the objects of the last case, so 0x801EFAB0 has to stay last in the
    // table. Its third scale is a plain 1.0, not a constant from memory.
    expect_scales(record(7), mem.f32(0x801F5A24), mem.f32(0x801F5A28), 1.0f, "object 7 of 0x801EFAB0");
}

// The bank and buffer loads: each bank made resident and counted in order,
// 6144 in the buffer record's size word when bank 732 is loaded into it, and
// an effect slot taken only when that load was made now.
class SceneryLoads : public Section66Test {
protected:
    // size_word is a snapshot of the word at 0x8038DF74 at the moment of the call. It shows
    // whether the handler's store came before or after that call.
    struct Event {
        uint32_t address, a0, a1, size_word;
        bool operator==(const Event&) const = default;
    };
    void SetUp() override {
        Section66Test::SetUp();
        observe(s60::load_bank_resources_address, s60::load_bank_resources, 1);
        observe(s285::count_bank_record_address, s285::count_bank_record, 1);
        observe(s60::load_bank_resource_into_buffer_address, s60::load_bank_resource_into_buffer, 0);
        observe(s285::next_effect_slot_ok_address, s285::next_effect_slot_ok, 1);
    }
    void TearDown() override {
        fakes_.clear();
        Section66Test::TearDown();
    }
    // Replaces one routine by a fake that records the call and returns a chosen v0. The fakes are
    // held by pointer, so they stay where they are when the vector grows.
    void observe(uint32_t address, zephr_func_t* written, int32_t v0) {
        auto fake = std::make_unique<testbench::PatchedEntryFake>(address, written);
        fake->on_call([this, address, v0](uint8_t*, zephr_context* c) {
            events.push_back({address, static_cast<uint32_t>(c->r4), static_cast<uint32_t>(c->r5), mem.u32(0x8038DF74)});
            // The buffer load answers with buffer_result, read at the time of the call so that a
            // test can change it between runs. The v0 passed to observe for that routine is
            // therefore not used.
            if (address != s60::load_bank_resource_into_buffer_address) c->r2 = v0;
            else c->r2 = buffer_result;
        });
        fakes_.push_back(std::move(fake));
    }
    std::vector<Event> events;
    int32_t buffer_result = 0;

private:
    std::vector<std::unique_ptr<testbench::PatchedEntryFake>> fakes_;
};

TEST_F(SceneryLoads, CountedBanksThenTheBufferOfBank732) {
    // Records lie 0x18 apart and go by position in the list, not by bank: bank 724 uses 0x8038DDC0
    // as third of the first list and 0x8038DDA8 as second of the other.
    const struct {
        uint32_t address;
        std::vector<std::pair<uint32_t, uint32_t>> loads;
    } cases[] = {{0x801E31F8, {{722, 0x8038DD90}, {723, 0x8038DDA8}, {724, 0x8038DDC0},
                               {609, 0x8038DDD8}, {1081, 0x8038DDF0}, {167, 0x8038DE08}}},
                 {0x801EACFC, {{722, 0x8038DD90}, {724, 0x8038DDA8}, {167, 0x8038DDC0}}}};
    for (const auto& c : cases) {
        // Both answers of the buffer load are tried; the handler must return 1 in either case, and
        // only the slot call depends on the answer.
        for (int32_t loaded : {1, 0}) {
            buffer_result = loaded;
            // A recognisable value is put back before each run, or the 6144 of the previous run
            // would hide a missing or late store.
            mem.write_u32(0x8038DF74, 0x11111111);
            events.clear();
            const HandlerOutcome out = run_handler(c.address, 24, {{0x8038DF74, 4}});
            EXPECT_EQ(out.v0, 1) << std::hex << c.address << " either way";
            const uint32_t before = 0x11111111;
            std::vector<Event> expected;
            // The first list expects twelve bank events, then the buffer load and, if it loaded,
            // the slot call: 14 in all, or 13 without it.
            for (const auto& [bank, record] : c.loads) {
                expected.push_back({s60::load_bank_resources_address, bank, record, before});
                expected.push_back({s285::count_bank_record_address, bank, record, before});
            }
            // The size word must already be 6144 when the load is called, while all the bank calls
            // before it still see the old value.
            expected.push_back({s60::load_bank_resource_into_buffer_address, 732, 0x8038DF70, 6144});
            if (loaded != 0) expected.push_back({s285::next_effect_slot_ok_address, 732, 0x8038DF70, 6144});
            // count_bank_record and next_effect_slot_ok take no arguments: their a0/a1 are what the call before left.
            ASSERT_EQ(events.size(), expected.size()) << std::hex << c.address;
            for (size_t i = 0; i < events.size(); ++i) {
                EXPECT_EQ(events[i].address, expected[i].address) << i;
                EXPECT_EQ(events[i].size_word, expected[i].size_word) << i;
                if (expected[i].address == s60::load_bank_resources_address ||
                    expected[i].address == s60::load_bank_resource_into_buffer_address) {
                    EXPECT_EQ(events[i].a0, expected[i].a0) << i;
                    EXPECT_EQ(events[i].a1, expected[i].a1) << i;
                }
            }
        }
    }
}

// The column of entries 6 to 17 on a synthetic event object table: its set-up
// and its scroll, frameless and calling nothing.
class SceneryRow : public Section66Test {
protected:
    static constexpr uint32_t table = 0x80540000;
    // Objects are 0x40 apart and records 0x80. Eighteen objects end at 0x80540580, well short of
    // the first record at 0x80541000, so the areas do not overlap.
    static constexpr uint32_t object(uint32_t k) { return 0x80540100 + 0x40 * k; }
    static constexpr uint32_t record(uint32_t k) { return 0x80541000 + 0x80 * k; }
    void SetUp() override {
        Section66Test::SetUp();
        // The handlers find the table through this pointer, so it must be set before any of them
        // runs.
        mem.write_u32(0x8038D8D0, table);
        for (uint32_t k = 0; k < 18; ++k) {
            mem.write_u32(table + 4 * k, object(k));
            mem.write_u32(object(k) + 0x30, record(k));
            // Each word tells its record and offset: record 7 holds 0x7E000708 at +8. A stray
            // write, or one to the wrong record, then shows up as a changed pattern.
            for (uint32_t o = 0; o < 0x50; o += 4) mem.write_u32(record(k) + o, 0x7E000000u | k << 8 | o);
        }
    }
    // One field of records 6 to 17 as write ranges. Records 0 to 5 are left out, so a write to
    // them counts as forbidden.
    std::vector<GuestRange> column(uint32_t offset, uint32_t size) const {
        std::vector<GuestRange> out;
        for (uint32_t k = 6; k < 18; ++k) out.push_back({record(k) + offset, size});
        return out;
    }
    float y(uint32_t k) const { return mem.f32(record(k) + 8); }
    // One scroll step, allowed to write nothing but the four height bytes of each column record.
    HandlerOutcome scroll() {
        const HandlerOutcome out = run_handler(0x801EB8D8, 0, column(8, 4));
        EXPECT_EQ(out.v0, 2);
        EXPECT_TRUE(out.calls.empty());
        return out;
    }
};

TEST_F(SceneryRow, TheSetUpLaysOutTheColumnAndTouchesNothingElse) {
    // The range runs from +4 through +0x13, which takes in the half-word at +0x10 although the
    // set-up must not change it. That is why the loop checks it separately.
    const HandlerOutcome out = run_handler(0x801EB74C, 0, column(4, 0x10));
    EXPECT_EQ(out.v0, 2);
    EXPECT_TRUE(out.calls.empty());
    for (uint32_t k = 6; k < 18; ++k) {
        EXPECT_EQ(mem.u32(record(k) + 4), bits(0.0f)) << k;
        EXPECT_EQ(bits(y(k)), bits(-420.0f + 70.0f * static_cast<float>(k - 6))) << k;
        EXPECT_EQ(mem.u32(record(k) + 0xC), bits(0.0f)) << k;
        EXPECT_EQ(mem.u16(record(k) + 0x12), 0u) << k;
        EXPECT_EQ(mem.u16(record(k) + 0x10), 0x7E00u) << "the half-word before the yaw keeps its value";
    }
    EXPECT_EQ(bits(y(6)), bits(-420.0f));
    EXPECT_EQ(bits(y(17)), bits(350.0f));
    for (uint32_t k = 0; k < 6; ++k) EXPECT_EQ(mem.u32(record(k) + 8), 0x7E000008u | k << 8) << k;
}

TEST_F(SceneryRow, TheScrollMovesUpFiveAndWrapsFrom420) {
    run_handler(0x801EB74C, 0, column(4, 0x10));
    scroll();
    EXPECT_EQ(bits(y(6)), bits(-415.0f));
    EXPECT_EQ(bits(y(17)), bits(355.0f));
    // The wrap is decided by the height before the step: 419.5 still moves to 424.5 and wraps one
    // step later. It resets to -420 and then adds 5, so 425 gives -415; subtracting the 840 of the
    // full span would have given -410.
    const struct {
        float before, after_one, after_two;
    } cases[] = {{420.0f, -415.0f, -410.0f}, {419.5f, 424.5f, -415.0f}, {419.9f, 419.9f + 5.0f, -415.0f},
                 {-419.5f, -414.5f, -409.5f}, {425.0f, -415.0f, -410.0f}};
    for (const auto& c : cases) {
        mem.write_f32(record(9) + 8, c.before);
        scroll();
        EXPECT_EQ(bits(y(9)), bits(c.after_one)) << c.before;
        scroll();
        EXPECT_EQ(bits(y(9)), bits(c.after_two)) << c.before;
    }
}

TEST_F(SceneryRow, FromTheSetUpEveryEntryCyclesThrough168Heights) {
    run_handler(0x801EB74C, 0, column(4, 0x10));
    scroll();
    std::vector<uint32_t> first;
    // The reference is taken after one scroll because the set-up's -420 never comes back. From
    // then on the heights run from -415 to 420 in steps of 5, which makes 168.
    for (uint32_t k = 6; k < 18; ++k) first.push_back(mem.u32(record(k) + 8));
    for (int n = 1; n < 168; ++n) {
        EXPECT_EQ(call(0x801EB8D8, {}).v0_s32(), 2);  // the memory check of scroll() once is enough
        for (uint32_t k = 6; k < 18; ++k) {
            EXPECT_GE(y(k), -415.0f) << k;
            EXPECT_LE(y(k), 420.0f) << k;
        }
        // Without this check a shorter cycle that divides 168 would pass as well.
        EXPECT_NE(mem.u32(record(6) + 8), first[0]) << "not back after " << n;
    }
    // This is the 168th step after the reference, the first at which each height must be back.
    scroll();
    for (uint32_t k = 6; k < 18; ++k) EXPECT_EQ(mem.u32(record(k) + 8), first[k - 6]) << k;
}

TEST_F(SceneryRow, AMissingEntryIsSkippedAndTheOthersStillMove) {
    run_handler(0x801EB74C, 0, column(4, 0x10));
    mem.write_u32(table + 4 * 8, 0);        // no object
    mem.write_u32(object(10) + 0x30, 0);    // an object without its record
    scroll();
    // The neighbours of both gaps have moved by 5, from -350 to -345 and from -210 to -205, so a
    // gap does not end the loop early.
    EXPECT_EQ(bits(y(7)), bits(-345.0f));
    EXPECT_EQ(bits(y(9)), bits(-205.0f));
    // record(k) is a computed address and does not go through the table, so the cut-off records
    // can still be read.
    EXPECT_EQ(mem.u32(record(8) + 8), bits(-280.0f)) << "unreachable: kept";
    EXPECT_EQ(mem.u32(record(10) + 8), bits(-140.0f));
    // The set-up is run again with the two gaps still in place. The check is the one run_handler
    // makes: no write outside the column, even with a missing object or record.
    run_handler(0x801EB74C, 0, column(4, 0x10));
}

}  // namespace
}  // namespace section66
