// Section 87's camera machine and scene set-up written by hand: the opening
// view, the view from a common factor, the camera that follows actor 3 and
// the builder of the ten scene objects, with the module's own numbers; and
// the module's rows of the camera machine pinned to their values.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "section87_fixture.h"
#include "velquora/event_overlay/section_087_rows.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_285.h"

namespace section87 {
namespace {

namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s60 = velquora::section_60;
namespace s285 = velquora::section_285;
namespace rows = velquora::event_overlay::section_87;
using testbench::EventCast;
using testbench::event_family::bits;

constexpr uint32_t actor3_point = 0x80690000;  // where the stand-in's saved point lies

class CameraMachine87 : public Section87Test {
protected:
    void SetUp() override {
        Section87Test::SetUp();
        for (uint32_t a : {s285::set_effect_list_param_address, s285::add_camera_eye_address, s285::add_camera_target_address})
            world->record(285, a);
        world->record(60, s60::event_actor03_position_address, static_cast<int32_t>(actor3_point));
    }
    static std::vector<uint32_t> xyz(const testbench::ServiceCall& c) { return {bits(c.f12), bits(c.f14), c.a2}; }
    static std::vector<uint32_t> xyz(float x, float y, float z) { return {bits(x), bits(y), bits(z)}; }
};

// At event time 0 (the clock is never below it): eye ([+0x77E0], [+0x77E4],
// 256.1), target ([+0x77E8], [+0x77EC], 281.9), the effect list's parameter
// 1, state 1.
TEST_F(CameraMachine87, TheOpeningViewIsSetAtTheFirstStep) {
    world->set_clock_us(0);
    const HandlerOutcome out = run_handler(0x801E1BE0, 24, below(24));
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::event_clock_reached_us_address, s285::set_camera_eye_address,
                                     s285::set_camera_target_address, s285::set_effect_list_param_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1}), (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(xyz(out.calls[1]), xyz(float_at(0x77E0), float_at(0x77E4), 256.1f));
    EXPECT_EQ(xyz(out.calls[2]), xyz(float_at(0x77E8), float_at(0x77EC), 281.9f));
    EXPECT_EQ(out.calls[3].a0, 1u);
}

// s = [+0x782C]; X = [+0x7830] * s, Z = [+0x783C] * s; eye (X + [+0x7834],
// [+0x7838], Z + [+0x7840]), target (X + [+0x7844], [+0x7848], Z + 310.0); 14.
TEST_F(CameraMachine87, TheComputedViewScalesBothFactorsByTheCommonOne) {
    const struct {
        float s, xf, zf;
    } cases[] = {{0.5f, 30.25f, -12.5f}, {-3.0f, 1.0f, 2.0f}, {0.0f, 7.0f, 9.0f}};
    for (const auto& c : cases) {
        mem.write_f32(at(0x782C), c.s);
        mem.write_f32(at(0x7830), c.xf);
        mem.write_f32(at(0x783C), c.zf);
        const HandlerOutcome out = run_handler(0x801E1FF4, 24, below(24));
        EXPECT_EQ(out.v0, 14);
        ASSERT_EQ(call_addresses(out.calls),
                  (std::vector<uint32_t>{s285::set_camera_eye_address, s285::set_camera_target_address}));
        const float x = c.xf * c.s, z = c.zf * c.s;
        EXPECT_EQ(xyz(out.calls[0]), xyz(x + float_at(0x7834), float_at(0x7838), z + float_at(0x7840))) << c.s;
        EXPECT_EQ(xyz(out.calls[1]), xyz(x + float_at(0x7844), float_at(0x7848), z + 310.0f)) << c.s;
    }
}

// The follow camera: actor 3's x of exactly -230.0 (and above) adds actor 3's
// saved point to the eye and then the target, 14, at every step; just below
// it, 15 and nothing is called.
TEST_F(CameraMachine87, TheFollowCameraAddsActorThreesPointUntilItsXDropsBelowMinus230) {
    cast.build_chain(4);
    const uint32_t kind = EventCast::kind(2);  // slot 1: two links down
    mem.write_f32(actor3_point, 1.5f);
    mem.write_f32(actor3_point + 4, -0.25f);
    mem.write_f32(actor3_point + 8, 40.0f);
    const struct {
        float x;
        int32_t result;
    } cases[] = {{-230.0f, 14}, {0.0f, 14}, {std::nextafter(-230.0f, -1000.0f), 15}, {-500.0f, 15}};
    for (const auto& c : cases) {
        mem.write_f32(kind + 4, c.x);
        for (int step = 0; step < 2; ++step) {
            const HandlerOutcome out = run_handler(0x801E20A0, 24, below(24));
            EXPECT_EQ(out.v0, c.result) << c.x;
            if (c.result == 15) {
                EXPECT_TRUE(out.calls.empty()) << c.x;
                continue;
            }
            ASSERT_EQ(call_addresses(out.calls),
                      (std::vector<uint32_t>{s60::event_actor03_position_address, s285::add_camera_eye_address,
                                             s285::add_camera_target_address}))
                << c.x;
            EXPECT_EQ(xyz(out.calls[1]), xyz(1.5f, -0.25f, 40.0f));
            EXPECT_EQ(xyz(out.calls[2]), xyz(1.5f, -0.25f, 40.0f));
        }
    }
}

// The rows of the camera machine with the values they transcribe.
TEST_F(CameraMachine87, TheCameraMachinesRowsHoldTheirViewsTimesAndStates) {
    const struct {
        uint32_t address, time;
        float eye_z, target_z;
        int32_t own;
    } views[] = {{0x801E1CD4, 4'500'000, 271.1f, 287.3f, 2},
                 {0x801E2634, 13'600'000, 294.1f, 303.2f, 27},
                 {0x801E26AC, 18'600'000, 364.0f, 295.8f, 28}};
    for (const auto& v : views) {
        const auto* row = std::find_if(std::begin(rows::clock_shot_setup), std::end(rows::clock_shot_setup),
                                       [&](const auto& r) { return r.address == v.address; });
        ASSERT_NE(row, std::end(rows::clock_shot_setup)) << std::hex << v.address;
        world->set_clock_us(v.time);
        const HandlerOutcome out = run_handler(v.address, 24, below(24));
        EXPECT_EQ(out.v0, v.own + 1) << std::hex << v.address;
        ASSERT_EQ(out.calls.size(), 3u);
        EXPECT_EQ(out.calls[1].a2, bits(v.eye_z)) << std::hex << v.address;
        EXPECT_EQ(out.calls[2].a2, bits(v.target_z)) << std::hex << v.address;
    }
    // 0x801E26AC's eye y is the constant -466.0.
    world->set_clock_us(18'600'000);
    EXPECT_EQ(bits(run_handler(0x801E26AC, 24, below(24)).calls[1].f14), bits(-466.0f));
    // The fixed view 0x801E1E38: eye (-72.5, [+0x7820], 294.3), target ([+0x7824], [+0x7828], 318.7), 8.
    HandlerOutcome out = run_handler(0x801E1E38, 24, below(24));
    EXPECT_EQ(out.v0, 8);
    ASSERT_EQ(out.calls.size(), 2u);
    EXPECT_EQ(xyz(out.calls[0]), xyz(-72.5f, float_at(0x7820), 294.3f));
    EXPECT_EQ(xyz(out.calls[1]), xyz(float_at(0x7824), float_at(0x7828), 318.7f));
    // The shot 0x801E233C over 0 to 1.5 s keeps eye y [+0x786C] and target y [+0x7870] at both ends.
    world->set_answer(s285::interpolate_camera_shot_address, 0);
    out = run_handler(0x801E233C, 64, below(64), 0x3C);
    EXPECT_EQ(out.v0, 22);
    ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s285::interpolate_camera_shot_address});
    EXPECT_EQ((std::vector<uint32_t>{bits(out.calls[0].f12), bits(out.calls[0].f14), out.calls[0].a2, out.calls[0].a3}),
              (std::vector<uint32_t>{bits(0.0f), bits(1.5f), bits(-65.8f), bits(float_at(0x786C))}));
    const uint32_t* stack = world->recorded(0).stack;
    EXPECT_EQ((std::vector<uint32_t>(stack, stack + 10)),
              (std::vector<uint32_t>{bits(float_at(0x7874)), bits(float_at(0x7878)), bits(float_at(0x786C)),
                                     bits(float_at(0x787C)), bits(float_at(0x7880)), bits(float_at(0x7870)),
                                     bits(float_at(0x7884)), bits(float_at(0x7888)), bits(float_at(0x7870)),
                                     bits(float_at(0x788C))}));
    world->set_answer(s285::interpolate_camera_shot_address, 1);
    EXPECT_EQ(run_handler(0x801E233C, 64, below(64), 0x3C).v0, 23);
    // The bank loading fills the first three bank records of section 285 in order, 1.
    out = run_handler(0x801E2A58, 24, below(24));
    EXPECT_EQ(out.v0, 1);
    ASSERT_EQ(call_addresses(out.calls),
              (std::vector<uint32_t>{s60::load_bank_resources_address, s285::count_bank_record_address,
                                     s60::load_bank_resources_address, s285::count_bank_record_address,
                                     s60::load_bank_resources_address, s285::count_bank_record_address}));
    EXPECT_EQ((std::vector<uint32_t>{out.calls[0].a0, out.calls[0].a1, out.calls[2].a0, out.calls[2].a1, out.calls[4].a0,
                                     out.calls[4].a1}),
              (std::vector<uint32_t>{660, 0x8038DD90, 664, 0x8038DDA8, 661, 0x8038DDC0}));
}

class SceneBuilder87 : public Section87Test {
protected:
    static constexpr uint32_t task = 0x80698000;
    std::function<void(uint32_t)> on_create = [](uint32_t) {};
    // create_object stands in here: it sees the descriptor as it is at the call.
    std::vector<uint32_t> live_services() const override { return {s6::create_object_address}; }
    void SetUp() override {
        Section87Test::SetUp();
        world->stand_in_for(6, s6::create_object_address, [this](uint8_t*, zephr_context* c) {
            on_create(static_cast<uint32_t>(c->r5));
            c->r2 = 0;
        });
        cast.build_objects(10);
        mem.write_u32(testbench::event_cast::object_task_word, task);
        for (uint32_t d : {0x8038D88Cu, 0x8038D89Cu, 0x8038D8BCu}) mem.write_words(d, {d, 0x11110000u | (d & 0xFF)});
        for (uint32_t k = 0; k < 10; ++k) mem.write_u8(EventCast::array_object(k) + 0x22, 0x5A);
    }
    std::vector<testbench::GuestRange> builder_writes() const {
        std::vector<testbench::GuestRange> allowed = below(24);
        for (uint32_t k = 0; k < 10; ++k) {
            allowed.push_back({EventCast::record(k) + 4, 0x4C});
            allowed.push_back({EventCast::array_object(k) + 0x22, 1});
        }
        allowed.push_back({0x8038D8BC + 4, 4});
        allowed.push_back({0x8038D89C + 4, 4});
        return allowed;
    }
};

// Track 2's first machine at 0 or below: 1 and nothing created or written.
TEST_F(SceneBuilder87, BelowStateOneOfTrackTwoNothingIsBuilt) {
    for (int32_t state : {0, -1, -0x7FFFFFFF}) {
        world->set_state(2, 0, state);
        const HandlerOutcome out = run_handler(0x801E2AC4, 24, below(24));
        EXPECT_EQ(out.v0, 1) << state;
        ASSERT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address}) << state;
        EXPECT_EQ(out.calls[0].a0, 2u);
    }
}

// At state 1 (and above): ten objects created in order under the task, the
// descriptors' sort keys stored between them, collected, each given its bank
// entry, then the field table of the ten kind records and visible bytes; 2.
TEST_F(SceneBuilder87, AtStateOneTheTenObjectsAreCreatedCollectedAndGivenTheirFields) {
    world->set_state(2, 0, 1);
    // The descriptors' sort keys at each create call, as the builder leaves them.
    std::vector<uint32_t> keys_at_create;
    on_create = [&](uint32_t descriptor) { keys_at_create.push_back(mem.u32(descriptor + 4)); };
    const HandlerOutcome out = run_handler(0x801E2AC4, 24, builder_writes());
    EXPECT_EQ(out.v0, 2);
    std::vector<uint32_t> expected = {s60::get_event_track_address};
    expected.insert(expected.end(), 10, s6::create_object_address);
    expected.push_back(s6::collect_task_objects_address);
    expected.insert(expected.end(), 10, s11::set_indexed_object_bank_entry_address);
    ASSERT_EQ(call_addresses(out.calls), expected);
    const uint32_t descriptors[10] = {0x8038D8BC, 0x8038D88C, 0x8038D88C, 0x8038D88C, 0x8038D88C,
                                      0x8038D88C, 0x8038D8BC, 0x8038D8BC, 0x8038D89C, 0x8038D8BC};
    const uint32_t keys[10] = {0x111100BC, 0x1111008C, 0x1111008C, 0x1111008C, 0x1111008C,
                               0x1111008C, 0x80000B00, 0x80000B00, 0x80000A00, 0x80000B00};
    for (uint32_t i = 0; i < 10; ++i) {
        EXPECT_EQ((std::vector<uint32_t>{out.calls[1 + i].a0, out.calls[1 + i].a1}),
                  (std::vector<uint32_t>{task, descriptors[i]}))
            << i;
    }
    EXPECT_EQ(keys_at_create, std::vector<uint32_t>(std::begin(keys), std::end(keys)));
    EXPECT_EQ(mem.u32(0x8038D8BC + 4), 0x80000B00u);
    EXPECT_EQ(mem.u32(0x8038D89C + 4), 0x80000A00u);
    EXPECT_EQ(out.calls[11].a0, task);
    const uint32_t banks[10][2] = {{660, 0}, {664, 2}, {664, 3}, {664, 0}, {664, 1},
                                   {661, 0}, {648, 8}, {648, 3}, {648, 6}, {648, 7}};
    for (uint32_t i = 0; i < 10; ++i) {
        const testbench::ServiceCall& c = out.calls[12 + i];
        EXPECT_EQ((std::vector<uint32_t>{c.a0, c.a1, c.a2, c.a3}), (std::vector<uint32_t>{task, i, banks[i][0], banks[i][1]}))
            << i;
    }
    struct Fields {
        float x, y, z;
        uint32_t yaw;  // 0x10000: left as it was
    };
    const Fields placed[6] = {{-42.0f, -470.0f, 272.0f, 0},
                              {float_at(0x7900), -470.0f, float_at(0x7904), 0x0C00},
                              {float_at(0x7900), -470.0f, float_at(0x7904), 0x0C00},
                              {float_at(0x7908), -470.0f, float_at(0x790C), 0x0C00},
                              {float_at(0x7908), -470.0f, float_at(0x7910), 0x0C00},
                              {float_at(0x7914), -470.0f, float_at(0x7918), 0x0C00}};
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t r = EventCast::record(k);
        EXPECT_EQ((std::vector<uint32_t>{bits(mem.f32(r + 4)), bits(mem.f32(r + 8)), bits(mem.f32(r + 0xC))}),
                  (std::vector<uint32_t>{bits(placed[k].x), bits(placed[k].y), bits(placed[k].z)}))
            << k;
        EXPECT_EQ(mem.u16(r + 0x12), placed[k].yaw) << k;
        EXPECT_EQ(mem.u16(r + 0x10), (0x5C000000u | k << 16 | 0x10) >> 16) << k << " the half-word before the yaw";
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(r + o), 1.0f) << k;
        EXPECT_EQ(mem.u32(r + 0x24), 19u) << k;
        EXPECT_EQ(mem.u32(r + 0x30), 0x8017AF38u) << k;
        EXPECT_EQ((std::vector<uint32_t>{mem.u8(r + 0x4C), mem.u8(r + 0x4D), mem.u8(r + 0x4E), mem.u8(r + 0x4F)}),
                  (std::vector<uint32_t>{0, 0, 0, 173}))
            << k;
        EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), 0x5Au) << k << " visible byte unchanged";
    }
    const uint32_t address_words[4] = {0xC01E8BC8, 0xC01E8BC8, 0xC017B710, 0xC017B148};
    for (uint32_t k = 6; k < 10; ++k) {
        const uint32_t r = EventCast::record(k);
        for (uint32_t o : {0x4u, 0x8u, 0xCu}) EXPECT_EQ(bits(mem.f32(r + o)), 0u) << k;
        for (uint32_t o : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(r + o), 1.0f) << k;
        EXPECT_EQ(mem.u32(r + 0x30), address_words[k - 6]) << k;
        EXPECT_EQ(mem.u32(r + 0x10), 0x5C000000u | k << 16 | 0x10) << k << " yaw left";
        EXPECT_EQ(mem.u32(r + 0x24), 0x5C000000u | k << 16 | 0x24) << k << " render flags left";
        EXPECT_EQ(mem.u32(r + 0x4C), 0x5C000000u | k << 16 | 0x4C) << k << " colour left";
        EXPECT_EQ(mem.u8(EventCast::array_object(k) + 0x22), 0u) << k << " hidden";
    }
}

// Without section 285's task word the builder creates, collects and gives
// banks to nothing; without the object array it stores into no record; the
// descriptors' sort keys are still stored and it still gives 2.
TEST_F(SceneBuilder87, WithoutItsTaskOrObjectsTheBuilderCallsAndStoresNothingButTheKeys) {
    world->set_state(2, 0, 1);
    mem.write_u32(testbench::event_cast::object_task_word, 0);
    mem.write_u32(testbench::event_cast::objects_word, 0);
    const HandlerOutcome out = run_handler(0x801E2AC4, 24, {below(24)[0], {0x8038D8BC + 4, 4}, {0x8038D89C + 4, 4}});
    EXPECT_EQ(out.v0, 2);
    EXPECT_EQ(call_addresses(out.calls), std::vector<uint32_t>{s60::get_event_track_address});
    EXPECT_EQ(mem.u32(0x8038D8BC + 4), 0x80000B00u);
    EXPECT_EQ(mem.u32(0x8038D89C + 4), 0x80000A00u);
}

}  // namespace
}  // namespace section87
