// The target mode: the exits (target word 0, phase byte 50 and above, phase
// 3's release), phase 1's surface types with their rays, requests and
// direction codes, its entry and the alignment onto the nearest marker,
// phase 4's direction by the stick's heading relative to the player and its
// surfaces, the marker search (map filter, d < 30, at most 256 records), and
// the approach sequence of phase 0 from the first step to the hand-back.
#include <gtest/gtest.h>

#include <bit>
#include <utility>
#include <vector>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"
#include "velquora/section_017.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
namespace s17 = velquora::section_17;
using testbench::F32;
using testbench::PatchedEntryFake;

constexpr uint32_t handler_address = 0x8037BE10, find_marker = 0x8037BBF0, character_control = 0x801E5010;
// The task and its neighbours are plain memory blocks 0x100 or 0x200 bytes apart, not nodes of the
// task pool; the tests fill in the fields the handler reads.
constexpr uint32_t task = 0x8056C000, model = 0x8056C200, player = 0x8056C300, player_rec = 0x8056C400;
constexpr uint32_t pad = 0x8056C500, target = 0x8056C600, target_object = 0x8056C700, target_rec = 0x8056C800;
// The phase byte holds the phase in its tens and the sub-state in its ones: 13 is phase 1,
// sub-state 3, and 45 is phase 4, sub-state 5. `target_word` is the target's address, and bit 0x40
// of `flags` keeps the mode running.
constexpr uint32_t phase_byte = gs + 0xEF5, target_word = gs + 0xEF8, flags = gs + 0xEF0;
// `align` is a point of three floats, and the heading follows directly at +0xC. The marker search
// writes x and z; the height is set by the phase's entry.
constexpr uint32_t align = 0x8038A940, align_heading = 0x8038A94C, counter = 0x80388A70;
// Marker records are 12 bytes: a word with the map in its top byte, then x and z. A top byte of
// 0xFF ends the list.
constexpr uint32_t list0 = 0x80388B1C, list1 = 0x80388A8C;
// These heights are exact in binary, so 20.0 plus a height can be compared for equality after the
// rounding to float.
constexpr double h1 = 1.25, h2 = 2.5, h3 = 3.75;

// One scripted answer of the ray cast: the hit result and the surface byte it leaves behind. They
// are separate because the handler may look at the surface of a ray that reports no hit.
struct Ray {
    int32_t hit;
    uint8_t surface;
};

// Calls the target mode's handler directly on a hand-made task, with the ray cast, animation,
// camera and movement routines replaced by recording fakes. A test sets the phase byte and the
// rays, runs one call and looks at the memory and the recorded arguments.
class TargetMode : public Section153Test {
protected:
    void SetUp() override {
        Section153Test::SetUp();
        // Section 17 has to be loaded before the four fakes below are made, since they patch
        // routines inside it.
        load_section(17);
        press = std::make_unique<PatchedEntryFake>(s17::surface_sequence_press_mode_address, s17::surface_sequence_press_mode);
        turn = std::make_unique<PatchedEntryFake>(s17::surface_sequence_turn_mode_address, s17::surface_sequence_turn_mode);
        ease = std::make_unique<PatchedEntryFake>(s17::approach_spot_and_heading_address, s17::approach_spot_and_heading);
        mask = std::make_unique<PatchedEntryFake>(s17::set_player_part_mask_address, s17::set_player_part_mask);
        mem.write_words(task + 0x5C, {model});
        mem.write_words(task + 0x68, {pad});
        // The model's animation state: the animation id, a second word and the speed. Several
        // phases choose their branch by the id.
        mem.write_words(model + 0x1C, {0x01680041, 0x00000000, bits(1.0f)});
        bind_player(player, player_rec);
        // The player stands at (10, 20, 30); the ray ends and distances expected in the tests are
        // worked out from this point.
        mem.write_words(player_rec + 4, {bits(10.0f), bits(20.0f), bits(30.0f)});
        mem.write_u16(gs + 0x232, 2048);  // (10240 - 2048) & 0x1FFF = 0: the stick's heading is the world's
        // Map 12 is 0x0C, the top byte of the marker records that should count.
        mem.write_u16(gs + 0x04, 12);
        // The handler reaches the target's position through this chain: target word, task, object
        // at +0x24, record at +0x30.
        mem.write_words(target_word, {target});
        mem.write_words(target + 0x24, {target_object});
        mem.write_words(target_object + 0x30, {target_rec});
        mem.write_u16(flags, 0x0040);
        // The same word is expected in task +0x54 once phase 3 or the finished approach has
        // released the task.
        mem.write_words(gs + 0xEFC, {0x00000101});
        mem.write_f64(0x803898A8, h1);
        mem.write_f64(0x803898B0, h2);
        mem.write_f64(0x803898B8, h3);
        // Both marker lists start empty, so a search finds nothing unless the test writes records.
        mem.write_u8(list0, 0xFF);
        mem.write_u8(list1, 0xFF);
        // Hands out the scripted rays in order. The surface goes to game_state +0x35A and the hit
        // to v0, the two places the handler reads. When the script is used up the answer is a miss
        // on surface 0, so a ray too many shows in the call count and not as a crash.
        ray.on_call([this](uint8_t*, zephr_context* c) {
            Ray r{0, 0};
            if (!rays.empty()) {
                r = rays.front();
                rays.erase(rays.begin());
            }
            mem.write_u8(gs + 0x35A, r.surface);
            c->r2 = static_cast<uint64_t>(r.hit);
        });
    }
    // The section 17 fakes are taken off before the base class tears down the sections they patch.
    void TearDown() override {
        press.reset();
        turn.reset();
        ease.reset();
        mask.reset();
        Section153Test::TearDown();
    }
    void stick(int16_t x, int16_t y) {
        mem.write_u16(pad + 6, static_cast<uint16_t>(x));
        mem.write_u16(pad + 8, static_cast<uint16_t>(y));
    }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    // The handler word is written first, so that a different value afterwards means this call gave
    // the task away.
    void run() {
        mem.write_words(task + 0x1C, {handler_address});
        call_handler(handler_address, task);
    }
    // Clears the recorded calls of all eleven fakes between table rows. A new fake has to be added
    // to this list, or its counts run on from one row to the next.
    void clear_all() {
        for (auto* f : {press.get(), turn.get(), ease.get(), mask.get(), &ray, &request, &points, &blend, &parts, &step, &reset})
            f->clear_calls();
    }
    std::vector<Ray> rays;
    std::unique_ptr<PatchedEntryFake> press, turn, ease, mask;
    PatchedEntryFake ray{s14::raycast_skip_surfaces_1_hit_address, s14::raycast_skip_surfaces_1_hit};
    PatchedEntryFake request{s14::set_field_camera_case_address, s14::set_field_camera_case};
    PatchedEntryFake points{s14::update_task_part_points_address, s14::update_task_part_points};
    PatchedEntryFake blend{s6::blend_model_animation_address, s6::blend_model_animation};
    PatchedEntryFake parts{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake reset{s14::reset_current_combatant_model_address, s14::reset_current_combatant_model};
};

// The target word is tested ahead of the phase: even 60, which does nothing while a target stands,
// gives the task back here.
TEST_F(TargetMode, WithoutATargetTheTaskGoesBackAtEveryPhase) {
    for (const uint8_t phase : {uint8_t{0}, uint8_t{13}, uint8_t{25}, uint8_t{42}, uint8_t{60}}) {
        SCOPED_TRACE(int{phase});
        mem.write_words(target_word, {0});
        mem.write_u8(phase_byte, phase);
        mem.write_u16(model + 0x18, 0x1234);
        // Bit 0 is set besides 0x40 to show that the exit clears its own bit and leaves the
        // others.
        mem.write_u16(flags, 0x0041);
        mem.write_u8(gs + 0x230, 7);
        run();
        EXPECT_EQ(handler(), character_control);
        EXPECT_EQ(mem.u8(phase_byte), 0u);
        EXPECT_EQ(mem.u16(model + 0x18), 0u);
        EXPECT_EQ(mem.u16(flags), 0x0001u);
        EXPECT_EQ(mem.u8(gs + 0x230), 0u);
    }
}

TEST_F(TargetMode, PhaseTwoAndPhaseBytesFromFiftyDoNothing) {
    for (const uint8_t phase : {uint8_t{25}, uint8_t{50}, uint8_t{99}}) {
        SCOPED_TRACE(int{phase});
        mem.write_u8(phase_byte, phase);
        // Written before the snapshot; otherwise the handler word itself would count as a change.
        mem.write_words(task + 0x1C, {handler_address});
        const testbench::MemorySnapshot before(rdram());
        call_handler(handler_address, task);
        EXPECT_EQ(unexpected_changes(before, {{gs + 0x230, 1}}), "");
        EXPECT_TRUE(ray.calls().empty());
        EXPECT_TRUE(step.calls().empty());
    }
}

TEST_F(TargetMode, PhaseThreeReleasesTheTask) {
    mem.write_u8(phase_byte, 31);
    mem.write_u16(counter, 9);
    mem.write_u16(model + 0x18, 5);
    mem.write_words(task + 0x2C, {0x00000001});
    mem.write_words(task + 0x40, {bits(1.0f), bits(2.0f), bits(3.0f)});
    run();
    EXPECT_EQ(handler(), character_control);
    EXPECT_EQ(mem.u16(model + 0x18), 0u);
    EXPECT_EQ(mem.u16(flags), 0u);
    for (uint32_t o : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.f32(task + o), 0.0f);
    // Bit 0x80 is added and bit 0 stays: 0x01 becomes 0x81.
    EXPECT_EQ(mem.u32(task + 0x2C), 0x81u);
    EXPECT_EQ(mem.u32(task + 0x54), 0x101u);
    EXPECT_EQ(points.calls().size(), 1u);
    EXPECT_EQ(mem.u16(counter), 0u);
    EXPECT_EQ(mem.u8(phase_byte), 0u);
}

// Each row scripts the rays of one frame and gives what must follow: the part mask, the camera
// request and the direction code for the press mode. The codes are 0 for the stick at rest, 1 for
// forward and 2 for back; 3 appears where the surfaces overrule the stick.
TEST_F(TargetMode, PhaseOneJudgesTheSurfaceAhead) {
    struct Row {
        const char* name;
        std::vector<Ray> rays;
        int16_t stick_y;
        uint32_t id;
        uint32_t mask;     // task +0x54 after (0xEE = unchanged)
        // Calls of update_task_part_points. The row for surface 7 changes the mask without one.
        size_t updates;
        int32_t code;      // request, -1 = none
        uint32_t direction;
    };
    // The first ray must hit, but the second counts by its surface: {0, 3} as the first ray means
    // nothing ahead, and as the second it still confirms surface 3. On surfaces 3 and 10 the
    // request is 4 while the model plays 0x0168001F and 3 otherwise; surface 4 asks for 2.
    const Row rows[] = {
        {"nothing ahead", {{0, 3}}, 0, 0x01680041, 0, 0, -1, 3},
        {"surface 3, second ray 3, stick at rest", {{1, 3}, {0, 3}}, 0, 0x01680041, 0, 1, 3, 0},
        {"surface 3 while holding", {{1, 3}, {0, 3}}, 0, 0x0168001F, 0, 1, 4, 0},
        {"surface 3, second ray another surface", {{1, 3}, {1, 5}}, 0, 0x01680041, 0xEE, 0, -1, 3},
        {"surface 3, stick forward, third ray 3", {{1, 3}, {1, 3}, {1, 3}}, 80, 0x01680041, 0, 1, 3, 1},
        {"surface 3, stick forward, third ray 0", {{1, 3}, {1, 3}, {0, 0}}, 80, 0x01680041, 0xEE, 0, -1, 3},
        {"surface 4, stick back", {{1, 4}}, -80, 0x01680041, 0, 1, 2, 2},
        {"surface 10, stick at rest", {{1, 10}}, 0, 0x01680041, 1, 1, 3, 0},
        {"surface 10, stick back over ground", {{1, 10}, {1, 0}}, -80, 0x0168001F, 1, 1, 4, 3},
        {"surface 10, stick back over nothing", {{1, 10}, {0, 0}}, -80, 0x01680041, 1, 1, 3, 2},
        {"surface 7", {{1, 7}}, 80, 0x01680041, 0, 0, -1, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        clear_all();
        rays = r.rays;
        stick(0, r.stick_y);
        mem.write_u8(phase_byte, 13);
        mem.write_words(model + 0x1C, {r.id});
        // A marker value: the rows that expect 0xEE show that the handler left the mask alone.
        mem.write_words(task + 0x54, {0xEE});
        mem.write_u16(player_rec + 0x12, 0);
        mem.write_words(task + 0x1C, {handler_address});
        const testbench::MemorySnapshot before(rdram());
        call_handler(handler_address, task);
        EXPECT_EQ(unexpected_changes(before, {{task + 0x54, 4}, {gs + 0x35A, 1}, {gs + 0x230, 1}}), "");
        // Exactly the scripted rays must be cast, so a row also fixes how far the chain of checks
        // goes.
        EXPECT_EQ(ray.calls().size(), r.rays.size());
        EXPECT_EQ(mem.u32(task + 0x54), r.mask);
        EXPECT_EQ(points.calls().size(), r.updates);
        ASSERT_EQ(request.calls().size(), r.code < 0 ? 0u : 1u);
        if (r.code >= 0) {
            EXPECT_EQ(request.calls()[0].a0, static_cast<uint32_t>(r.code));
        }
        ASSERT_EQ(press->calls().size(), 1u);
        const auto& m = press->calls()[0];
        EXPECT_EQ((std::array<uint32_t, 4>{m.a0, m.a1, m.a2, m.a3}), (std::array<uint32_t, 4>{task, object_array, model, r.direction}));
        EXPECT_EQ(handler(), handler_address);
        // The rays: straight ahead at the three heights (yaw 0: along +z), then straight down 50.
        const double heights[3] = {h1, h2, h3};
        // The arguments are the start (f12, f14, a2) and the end (a3 and two stack words).
        // Straight ahead means the same x and height with z going from 30 to 40.
        for (size_t i = 0; i < ray.calls().size(); ++i) {
            const auto& c = ray.calls()[i];
            EXPECT_EQ(c.f12, 10.0f);
            EXPECT_EQ(c.a3, bits(10.0f));
            // The second ray points down only after a first hit on surface 10: from height 20 to
            // -30 at z 30, to see whether there is ground behind the edge.
            const bool down = r.rays.size() == 2 && r.rays[0].surface == 10 && i == 1;
            if (down) {
                EXPECT_EQ(c.f14, 20.0f);
                EXPECT_EQ(c.stack[0], bits(-30.0f));
                EXPECT_EQ(c.stack[1], bits(30.0f));
            } else {
                EXPECT_EQ(c.f14, static_cast<float>(20.0 + heights[i])) << i;
                EXPECT_EQ(c.stack[0], bits(static_cast<float>(20.0 + heights[i]))) << i;
                EXPECT_EQ(c.stack[1], bits(40.0f)) << i;
            }
        }
    }
}

TEST_F(TargetMode, EnteringPhaseOneAlignsOntoTheNearestMarkerOfTheMap) {
    // The test counts on the generated trigonometry tables giving exactly 0 here; if they did not,
    // the heading checks below would fail for the wrong reason.
    ASSERT_EQ(call_u32(s6::atan2_13bit_address, {F32{-0.0f}, F32{1.0f}}) & 0x1FFF, 0u);
    mem.write_f32(gs + 0xEE4, 1.0f);
    mem.write_f32(gs + 0xEEC, 0.0f);  // heading (0 + 0x1800) & 0x1FFF
    // From the player at (10, 30) this marker is 25 and 20 away, a distance of about 32.02; the
    // one in the second list is 2 and 1 away, about 2.24.
    mem.write_words(list0, {0x0C000000, bits(35.0f), bits(50.0f), 0xFF000000});  // d = 32.0: too far
    mem.write_words(list1, {0x0C000000, bits(12.0f), bits(31.0f), 0xFF000000});
    // An old point with recognisable values. After a search without a result its x and z must
    // survive, while the height still becomes the player's 20.
    mem.write_words(align, {bits(-1.0f), bits(-2.0f), bits(-3.0f)});
    mem.write_words(task + 0x40, {bits(1.0f), bits(2.0f), bits(3.0f)});
    mem.write_words(task + 0x2C, {0x000000C1});
    // Sub-state 0 searches the first list and sub-state 1 the second; both go on to phase byte 12.
    for (const uint8_t phase : {uint8_t{10}, uint8_t{11}}) {
        SCOPED_TRACE(int{phase});
        clear_all();
        rays = {{1, 0}};
        mem.write_u8(phase_byte, phase);
        run();
        const float x = phase == 10 ? -1.0f : 12.0f, z = phase == 10 ? -3.0f : 31.0f;
        EXPECT_EQ(mem.f32(align), x) << "no marker within 30: the earlier point stays";
        EXPECT_EQ(mem.f32(align + 4), 20.0f);
        EXPECT_EQ(mem.f32(align + 8), z);
        EXPECT_EQ(mem.u16(align_heading), 0x1800u);
        ASSERT_EQ(ease->calls().size(), 1u);
        const auto& e = ease->calls()[0];
        EXPECT_EQ(e.f12, x);
        EXPECT_EQ(e.f14, 20.0f);
        EXPECT_EQ(e.a2, bits(z));
        EXPECT_EQ(e.a3, bits(3.0f));
        // The heading is a halfword argument, so just the low half of its stack word is compared.
        EXPECT_EQ(e.stack[0] & 0xFFFF, 0x1800u);
        EXPECT_EQ(mem.u8(phase_byte), 12u);
        ASSERT_EQ(mask->calls().size(), 1u);
        EXPECT_EQ(mask->calls()[0].a0, 0u);
        for (uint32_t o : {0x40u, 0x44u, 0x48u}) EXPECT_EQ(mem.f32(task + o), 0.0f);
        // Bit 0x40 is taken away from 0xC1. The word is written once before the loop, so the
        // second pass shows that 0x81 stays as it is.
        EXPECT_EQ(mem.u32(task + 0x2C), 0x81u);
        EXPECT_TRUE(press->calls().empty()) << "no movement in the frame of the entry";
    }
    // Phase byte 12: the standing blend and the ease until it arrives.
    clear_all();
    // The ease reports 0 and then 1: the first frame stays at 12 and the second moves on to 13.
    ease->script_returns({0, 1});
    for (int frame = 0; frame < 2; ++frame) {
        rays = {{1, 0}};
        run();
        EXPECT_EQ(mem.u8(phase_byte), frame == 0 ? 12u : 13u);
    }
    // The blend also runs in the frame of arrival, while the press mode waits for the next one.
    ASSERT_EQ(blend.calls().size(), 2u);
    EXPECT_EQ(blend.calls()[0].a2, mem.u32(0x80216B90));
    EXPECT_EQ(blend.calls()[0].stack[1] & 0xFFFF, 10u);
    EXPECT_TRUE(press->calls().empty());
}

TEST_F(TargetMode, PhaseFourTakesTheDirectionFromTheStickRelativeToThePlayer) {
    ASSERT_EQ(call_u32(s6::atan2_13bit_address, {F32{-0.0f}, F32{4.0f}}) & 0x1FFF, 0u);
    struct Row {
        uint16_t relative;
        int16_t stick_y;
        uint32_t direction;
    };
    // Headings have 0x2000 units to the circle. Forward is 0x1C00 up to 0x03FF, across zero, and
    // back is 0x0C00 up to 0x13FF: 45 degrees to either side. The quarters between give 0, and so
    // does a stick pushed just 20. The values sit on both sides of each limit.
    const Row rows[] = {{0x0000, 80, 1}, {0x0100, 80, 1}, {0x03FF, 80, 1}, {0x0400, 80, 0}, {0x0800, 80, 0},
                        {0x0BFF, 80, 0}, {0x0C00, 80, 2}, {0x1000, 80, 2}, {0x13FF, 80, 2}, {0x1400, 80, 0},
                        {0x1BFF, 80, 0}, {0x1C00, 80, 1}, {0x1FFF, 80, 1}, {0x1000, 20, 0}, {0x1000, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << "relative 0x" << r.relative << std::dec << ", stick " << r.stick_y);
        clear_all();
        rays = {{1, 12}};
        stick(0, r.stick_y);
        // The stick's heading is 0, so the player's yaw has to be the negative of the wanted
        // difference: for 0x0400 the yaw is 0x1C00.
        mem.write_u16(player_rec + 0x12, static_cast<uint16_t>(-r.relative & 0x1FFF));
        mem.write_u8(phase_byte, 42);
        run();
        ASSERT_EQ(request.calls().size(), 1u);
        // Surface 12 asks for the same camera case, 14, as surface 11 in the next test.
        EXPECT_EQ(request.calls()[0].a0, 14u);
        ASSERT_EQ(turn->calls().size(), 1u);
        EXPECT_EQ(turn->calls()[0].a3, r.direction);
    }
}

TEST_F(TargetMode, PhaseFourJudgesTheSurfaceAhead) {
    struct Row {
        const char* name;
        std::vector<Ray> rays;
        uint32_t id;
        int32_t code;
        uint32_t direction;
        bool ends;
    };
    // On surface 18 the animation decides: 0x01680030 casts a second, shorter ray and is stopped
    // by a hit on 18, 0x01680019 is stopped without another ray, and other ids follow the stick. A
    // hit on a surface outside the known ones ends the mode.
    const Row rows[] = {
        {"nothing ahead, stick pushed", {{0, 0}}, 0x01680041, -1, 0, false},
        {"surface 11", {{1, 11}}, 0x01680041, 14, 1, false},
        {"surface 18 while stepping", {{1, 18}, {1, 18}}, 0x01680030, -1, 3, false},
        {"surface 18 while stepping, near ray clear", {{1, 18}, {0, 0}}, 0x01680030, -1, 1, false},
        {"surface 18 in the loop", {{1, 18}}, 0x01680019, -1, 3, false},
        {"surface 18 otherwise", {{1, 18}}, 0x01680041, -1, 1, false},
        {"another surface", {{1, 5}}, 0x01680041, 1, 0, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        clear_all();
        rays = r.rays;
        stick(0, 80);
        mem.write_u16(player_rec + 0x12, 0);
        mem.write_words(target_word, {target});
        mem.write_words(model + 0x1C, {r.id});
        mem.write_words(task + 0x54, {0xEE});
        mem.write_u8(phase_byte, 45);
        mem.write_u16(counter, 3);
        mem.write_words(task + 0x1C, {handler_address});
        const testbench::MemorySnapshot before(rdram());
        call_handler(handler_address, task);
        EXPECT_EQ(unexpected_changes(before, {{task + 0x54, 4}, {gs + 0x35A, 1}, {gs + 0x230, 1}, {counter, 2}, {phase_byte, 1},
                                              {target_word, 4}}),
                  "");
        EXPECT_EQ(ray.calls().size(), r.rays.size());
        ASSERT_EQ(request.calls().size(), r.code < 0 ? 0u : 1u);
        if (r.code >= 0) {
            EXPECT_EQ(request.calls()[0].a0, static_cast<uint32_t>(r.code));
        }
        if (r.ends) {
            // The row that ends the mode must not reach the turn mode in the same call; the model
            // is reset, and the target word, phase byte and counter are cleared instead.
            EXPECT_TRUE(turn->calls().empty());
            EXPECT_EQ(reset.calls().size(), 1u);
            EXPECT_EQ(mem.u8(phase_byte), 0u);
            EXPECT_EQ(mem.u32(target_word), 0u);
            EXPECT_EQ(mem.u16(counter), 0u);
            continue;
        }
        ASSERT_EQ(turn->calls().size(), 1u);
        EXPECT_EQ(turn->calls()[0].a3, r.direction);
    }
    // The rays: from 2 behind at the feet to 6 ahead 8 up, the second to 1 ahead (yaw 0: along +z).
    clear_all();
    // This row is the one that casts both rays, so their end points can be compared side by side.
    rays = {{1, 18}, {0, 0}};
    mem.write_words(target_word, {target});
    mem.write_words(model + 0x1C, {0x01680030});
    mem.write_u8(phase_byte, 45);
    run();
    ASSERT_EQ(ray.calls().size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
        const auto& c = ray.calls()[i];
        EXPECT_EQ((std::array<float, 2>{c.f12, c.f14}), (std::array<float, 2>{10.0f, 20.0f}));
        // Both rays start at z 28, 2 behind the player, and end at height 28. They differ in
        // reach: z 36 is 6 ahead and z 31 is 1 ahead.
        EXPECT_EQ(c.a2, bits(28.0f));
        EXPECT_EQ(c.a3, bits(10.0f));
        EXPECT_EQ(c.stack[0], bits(28.0f));
        EXPECT_EQ(c.stack[1], bits(i == 0 ? 36.0f : 31.0f));
    }
}

TEST_F(TargetMode, TheMarkerSearchKeepsToTheMapAndToLessThanThirty) {
    // For a search from the origin on map 12: 100 is too far, the 0x0D record belongs to map 13,
    // exactly 30 does not count, and 29.5 does.
    mem.write_words(list0, {0x0C000000, bits(100.0f), bits(0.0f), 0x0D000000, bits(1.0f), bits(1.0f),
                            0x0C000000, bits(30.0f), bits(0.0f), 0x0C000000, bits(0.0f), bits(29.5f), 0xFF000000});
    mem.write_words(list1, {0x0C000000, bits(3.0f), bits(4.0f), 0xFF000000});
    struct Case {
        float x, z;
        uint32_t list;
        uint16_t map;
        uint32_t found;
        float rx, rz;
    };
    // At most one record is in reach in each case. Starting from z -0.5 puts the last marker at
    // exactly 30.0 and so out of reach; starting from x 71 brings the first one to 29.
    const Case cases[] = {{0.0f, 0.0f, 0, 12, 1, 0.0f, 29.5f},   {0.0f, 0.0f, 0, 13, 1, 1.0f, 1.0f},
                          {0.0f, 0.0f, 1, 12, 1, 3.0f, 4.0f},    {0.0f, 0.0f, 0, 14, 0, -1.0f, -1.0f},
                          {0.0f, -0.5f, 0, 12, 0, -1.0f, -1.0f}, {71.0f, 0.0f, 0, 12, 1, 100.0f, 0.0f}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.z << " list " << c.list << " map " << c.map);
        mem.write_words(align, {bits(-1.0f), bits(-2.0f), bits(-1.0f)});
        mem.write_u16(gs + 0x04, c.map);
        const testbench::MemorySnapshot before(rdram());
        EXPECT_EQ(call(find_marker, {F32{c.x}, F32{c.z}, c.list}).v0_u32(), c.found);
        EXPECT_EQ(unexpected_changes(before, {{align, 12}}), "");
        EXPECT_EQ(mem.f32(align), c.rx);
        // The search leaves the height alone, whether it finds a marker or not.
        EXPECT_EQ(mem.f32(align + 4), -2.0f);
        EXPECT_EQ(mem.f32(align + 8), c.rz);
    }
    // A list without its end byte is read once through: 256 records, no more.
    for (uint32_t i = 0; i < 257; ++i) mem.write_words(list0 + 12 * i, {0x0B000000, bits(500.0f), bits(500.0f)});
    // Record 257 lies on the right map at distance 0 and would be found if the search read it, so
    // the result 0 proves the limit.
    mem.write_words(list0 + 12 * 256, {0x0C000000, bits(0.0f), bits(0.0f)});
    mem.write_u16(gs + 0x04, 12);
    EXPECT_EQ(call(find_marker, {F32{0.0f}, F32{0.0f}, uint32_t{0}}).v0_u32(), 0u);
}

// Runs the approach as one story, each sub-state starting from what the one before left in memory,
// so the order of the runs matters. The animation fake's answers and game_state +0x24 are the two
// signals that the test gives from outside.
TEST_F(TargetMode, TheApproachWalksUpHandsOverTurnsStepsBackAndGivesControlBack) {
    mem.write_words(target_rec + 4, {bits(10.0f), bits(0.0f), bits(60.0f)});  // 30 straight ahead of (10, 30)
    mem.write_u16(target_rec + 0x12, 100);
    // A yaw that is clearly wrong for a target straight ahead, so the turn to 0 in the first call
    // can be seen.
    mem.write_u16(player_rec + 0x12, 0x0555);
    // Records A and B hold an id, a second word and a speed. Their differing first words tell in
    // the recorded calls which record was used.
    mem.write_words(0x80388BAC, {0x0A0A0A0A, 0x00000000, bits(1.0f)});
    mem.write_words(0x80388BB8, {0x0B0B0B0B, 0x00000000, bits(1.0f)});
    mem.write_words(task + 0x2C, {0x00000081});
    mem.write_words(model + 0x1C, {0x01680041, 0x00050007, bits(2.0f)});
    mem.write_u8(phase_byte, 0);
    // The frame's first step moves the player; the sequence puts the position back.
    step.on_call([this](uint8_t*, zephr_context*) {
        // Just the first animation step moves the player, imitating an animation that carries the
        // position along.
        if (step.calls().size() == 1) mem.write_f32(player_rec + 4, 999.0f);
    });
    step.script_returns({}, 0);
    run();
    EXPECT_EQ(mem.f32(player_rec + 4), 10.0f);
    EXPECT_EQ(mem.u32(model + 0x1C), 0x0168003Eu);
    EXPECT_EQ(mem.u32(model + 0x20), 0x00001100u);
    EXPECT_EQ(mem.f32(model + 0x24), 2.0f) << "the speed stays";
    // 0x81 becomes 0x41: bit 0x80 goes and bit 0x40 comes, the opposite of the entry into phase 1.
    EXPECT_EQ(mem.u32(task + 0x2C), 0x41u);
    EXPECT_EQ(mem.f32(gs + 0x198), 10.0f);
    EXPECT_EQ(mem.f32(gs + 0x1A0), 60.0f);
    EXPECT_EQ(mem.u16(player_rec + 0x12), 0u);
    EXPECT_EQ(mem.f32(task + 0x40), 0.0f);
    // The distance is divided by the 30 frames of the move: (60 - 30) / 30 = 1.0.
    EXPECT_EQ(mem.f32(task + 0x48), 1.0f) << "30 ahead: 1.0 a frame";
    EXPECT_EQ(mem.u32(task + 0x54), 1u);
    EXPECT_EQ(mem.u8(phase_byte), 1u);
    EXPECT_EQ(mem.u16(counter), 1u) << "sub-state 1 ran in the same call";
    int frames = 1;
    // The bound keeps the test from hanging if the sub-state never ends. The count starts at 1
    // because the call that set up the move was already its first frame.
    while (mem.u8(phase_byte) == 1 && frames < 100) {
        run();
        ++frames;
    }
    EXPECT_EQ(frames, 30) << "the move lasts 30 frames";
    parts.clear_calls();
    run();  // sub-state 2: record A, the hand-over
    EXPECT_EQ(mem.u8(phase_byte), 3u);
    // The target's address in game_state +0x24 is the hand-over; the approach waits in sub-state 4
    // until the word is cleared.
    EXPECT_EQ(mem.u32(gs + 0x24), target);
    ASSERT_EQ(parts.calls().size(), 1u);
    EXPECT_EQ(parts.calls()[0].a1, 0x0A0A0A0Au);
    EXPECT_EQ(mem.f32(task + 0x48), 0.0f);
    parts.clear_calls();
    run();
    EXPECT_EQ(mem.u8(phase_byte), 3u) << "the animation has not ended";
    // Two animation ends and then a step without one: the first end leads from sub-state 3 to 4,
    // and the second leaves it at 4.
    step.script_returns({1, 1, 0}, 0);
    run();
    EXPECT_EQ(mem.u8(phase_byte), 4u);
    run();
    EXPECT_EQ(mem.u8(phase_byte), 4u) << "record B again at every end, while the word stands";
    run();
    // Two scripted ends gave two calls, the first with record A's word and the second with record
    // B's.
    ASSERT_EQ(parts.calls().size(), 2u);
    EXPECT_EQ(parts.calls()[0].a1, 0x0A0A0A0Au);
    EXPECT_EQ(parts.calls()[1].a1, 0x0B0B0B0Bu);
    // The test plays the target's side here and gives the word back, which lets the sequence go on
    // to the turn.
    mem.write_words(gs + 0x24, {0});
    run();
    EXPECT_EQ(mem.u8(phase_byte), 5u);
    std::vector<uint16_t> yaws;
    while (mem.u8(phase_byte) == 5 && yaws.size() < 10) {
        const testbench::MemorySnapshot before(rdram());
        call_handler(handler_address, task);
        // While turning, the yaw, the phase byte and game_state +0x230 are all that may change;
        // the position has to hold still.
        EXPECT_EQ(unexpected_changes(before, {{player_rec + 0x12, 2}, {phase_byte, 1}, {gs + 0x230, 1}}), "");
        yaws.push_back(mem.u16(player_rec + 0x12));
    }
    // From yaw 0 towards the target's 100: 64, then 128, which is past it, and the third frame
    // sets exactly 100.
    EXPECT_EQ(yaws, (std::vector<uint16_t>{64, 128, 100})) << "turns of 64, then the snap";
    EXPECT_EQ(mem.u8(phase_byte), 6u);
    run();  // sub-state 6: the step away
    EXPECT_EQ(mem.u8(phase_byte), 7u);
    EXPECT_EQ(mem.f32(model + 0x24), 1.0f);
    EXPECT_EQ(mem.f32(0x80388A74), 10.0f);
    // 10 along the target's yaw of 100 units, over 30 frames.
    EXPECT_NEAR(mem.f32(task + 0x40), 0.025541f, 1e-3);
    EXPECT_EQ(mem.f32(task + 0x44), 0.0f);
    EXPECT_NEAR(mem.f32(task + 0x48), 0.332353f, 1e-3);
    EXPECT_EQ(mem.u32(gs + 0x24), 0u);
    frames = 0;
    while (mem.u8(phase_byte) == 7 && frames < 100) {
        run();
        ++frames;
    }
    // The sub-state lasts 60 frames, twice the 30 over which the speed was worked out.
    EXPECT_EQ(frames, 60);
    EXPECT_EQ(handler(), handler_address);
    run();  // sub-state 8: the end, and the hand-back in the same call
    EXPECT_EQ(handler(), character_control);
    EXPECT_EQ(mem.u8(phase_byte), 0u);
    EXPECT_EQ(mem.u32(target_word), 0u);
    EXPECT_EQ(mem.u16(flags) & 0x40, 0u);
    // Both bits are set at the end, while the approach itself ran with 0x40 alone.
    EXPECT_EQ(mem.u32(task + 0x2C) & 0xC0, 0xC0u);
    EXPECT_EQ(mem.u32(task + 0x54), 0x101u);
    EXPECT_EQ(mem.f32(task + 0x48), 0.0f);
    ASSERT_FALSE(blend.calls().empty());
    // The last blend is given 5 in the place where the standing blend of phase 1 has 10.
    EXPECT_EQ(blend.calls().back().stack[1] & 0xFFFF, 5u);
}

TEST_F(TargetMode, AClearedHandOverWordSkipsToTheTurnAndPhaseNineOnlySteps) {
    mem.write_u8(phase_byte, 3);
    mem.write_words(gs + 0x24, {0});
    // The animation reports no end, so the cleared word alone must cause the jump from 3 to 5,
    // past sub-state 4.
    step.script_returns({}, 0);
    run();
    EXPECT_EQ(mem.u8(phase_byte), 5u);
    mem.write_u8(phase_byte, 9);
    clear_all();
    run();
    EXPECT_EQ(step.calls().size(), 1u);
    EXPECT_EQ(mem.u8(phase_byte), 9u);
    EXPECT_EQ(handler(), handler_address) << "bit 0x40 still set";
    // The target word still stands here, so the return to character control comes from the flag
    // alone.
    mem.write_u16(flags, 0);
    run();
    EXPECT_EQ(handler(), character_control) << "bit 0x40 clear: the exit check gives the task back";
}

}  // namespace
