// Camera zones (the monitor, the zone camera, the two counted player tests,
// the state code) and the placement-point camera routines.
#include "camera_fixture.h"
#include "velquora/section_011.h"

namespace camera_test {
namespace {

namespace s11 = velquora::section_11;
// Entry addresses of the routines under test, in guest memory. The tests reach them with call(),
// which also gets the list of guest ranges the routine may write, so a change outside that list
// counts as a failure.
constexpr uint32_t monitor = 0x8011B520, apply = 0x8011B7A0, within_radius = 0x8011BA18,
                   within_cylinder = 0x8011BAEC, state_code = 0x8011B260, get_placement_point = 0x80123270,
                   point_ahead = 0x8012329C, frame_two_points = 0x80123360, probe = 0x8011B2E4;
constexpr uint32_t zone_table = 0x80164DAC, selected = 0x801BBBC4, cylinder_skips = 0x80164DE4,
                   radius_skips = 0x80164DE0;
// Guest memory laid out by this test: the two tasks, the pointer arrays that lead from area and
// sub-area to a zone list, and the zone records themselves.
constexpr uint32_t zone_task = 0x80320000, character_task = 0x80320100, arrays = 0x80340000, zones = 0x80341000;
constexpr uint32_t out = 0x80390000;

// Builds the smallest world in which the monitor can choose a zone: a player with an object, a
// scripted area code, and a path from the zone table through area 2, sub-area 3 to a list that
// each test fills.
class CameraZones : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        mem.write_u32(gs + 0x40, character_task);
        mem.write_u32(character_task + 0x24, 0x80320800);  // the character task has an object
        // With this byte at 0 the cylinder test refuses to run, so the monitor would find no zone.
        mem.write_u8(gs + 0xF5, 1);
        mem.write_u32(gs + 0x248, zone_task);
        // The area code is faked so that a test sets the place directly: the high byte is the area
        // and the low byte the sub-area, and they end up in gs + 0x254 and gs + 0x255.
        area_code = std::make_unique<testbench::PatchedEntryFake>(s11::compute_area_number_code_address,
                                                                  s11::compute_area_number_code);
        area_code->script_returns({}, 0x0203);  // area 2, sub-area 3
        // Area 2 of the table: sub-areas 1..3, the third holding the zone list.
        mem.write_words(zone_table, {arrays + 0x100, arrays, 0});
        // Sub-areas 1 and 2 share the empty list at arrays + 0x200, sub-area 3 gets the list at
        // arrays + 0x300, and the zero ends the array.
        mem.write_words(arrays, {arrays + 0x200, arrays + 0x200, arrays + 0x300, 0});
        mem.write_words(arrays + 0x200, {0});
        player_at({0, 0, 0});
    }
    void TearDown() override {
        // The fake is removed before the base fixture is torn down, the reverse of the order in
        // SetUp.
        area_code.reset();
        CameraTest::TearDown();
    }
    // Zone record k at zones + 0x40 k with its preset at zones + 0x40 k + 0x20 (zone id = id).
    uint32_t zone(uint32_t k, F3 centre, float radius, uint8_t type, uint8_t id, uint8_t mode = 0) {
        // The preset lies 0x800 bytes after its record. Both step by 0x40, so k may run up to 31
        // before a record reaches the first preset.
        const uint32_t z = zones + 0x40 * k, p = z + 0x800;
        write_f3(z, centre);
        mem.write_f32(z + 0x0C, radius);
        mem.write_f32(z + 0x10, 10.0f);
        mem.write_u32(z + 0x14, p);
        // The type decides how a zone may be chosen: 1 can be chosen again and again, 2 fires once
        // and is then disabled by the byte at z + 0x19, 3 is never chosen.
        mem.write_u8(z + 0x18, type);
        mem.write_u8(p, id);
        mem.write_u8(p + 1, mode);
        mem.write_u8(p + 2, 1);
        mem.write_f32(p + 0x04, not_given);
        // This is the eye that the zone camera sends on. The second point at p + 0x18 differs from
        // it, so a mix-up of the two would show.
        write_f3(p + 0x08, {1, 2, 3});
        mem.write_f32(p + 0x14, not_given);
        write_f3(p + 0x18, {4, 5, 6});
        mem.write_f32(p + 0x24, 0.0f);
        mem.write_f32(p + 0x28, 40.0f);
        return z;
    }
    // Fills the list of area 2, sub-area 3. The order of the records matters, because the monitor
    // takes the first one that qualifies, and the added zero ends the list.
    void list(const std::vector<uint32_t>& records) {
        std::vector<uint32_t> words = records;
        words.push_back(0);
        mem.write_words(arrays + 0x300, words);
    }
    // The monitor may write the three zone bytes, the selected record, its task's handler and the
    // cylinder skip counter, and nothing else unless the caller adds a range.
    void run_monitor(std::vector<testbench::GuestRange> allowed = {}) {
        allowed.push_back({gs + 0x254, 3});
        allowed.push_back({selected, 4});
        allowed.push_back({zone_task + 0x1C, 4});
        allowed.push_back({cylinder_skips, 4});
        call(monitor, {zone_task}, allowed);
    }
    std::unique_ptr<testbench::PatchedEntryFake> area_code;
};

TEST_F(CameraZones, TheFirstSelectableZoneOfTheListWins) {
    const uint32_t off = zone(0, {0, 0, 0}, 50, 3, 7);    // never selected
    const uint32_t used = zone(1, {0, 0, 0}, 50, 2, 8);   // fires once, disabled
    mem.write_u8(used + 0x19, 1);
    // The player stands at the origin, 5 units from this centre and right on the centre of the
    // next zone. This one still wins, so list order decides and not distance.
    const uint32_t first = zone(2, {5, 0, 0}, 50, 1, 9);
    const uint32_t second = zone(3, {0, 0, 0}, 50, 1, 4);
    list({off, used, first, second});
    run_monitor();
    EXPECT_EQ(mem.u32(selected), first);
    EXPECT_EQ(mem.u8(gs + 0x254), 2);
    EXPECT_EQ(mem.u8(gs + 0x255), 3);
    EXPECT_EQ(mem.u8(gs + 0x256), 9);
    EXPECT_EQ(mem.u32(zone_task + 0x1C), s11::camera_zone_apply_handler_address);
    // Clearing the handler makes a second selection visible: had the monitor chosen the zone
    // again, it would have stored the apply handler here once more.
    mem.write_u32(zone_task + 0x1C, 0);
    run_monitor();  // the same zone again: nothing changes
    EXPECT_EQ(mem.u32(zone_task + 0x1C), 0u);
}

TEST_F(CameraZones, NoAreaNoListOrARequestPendingChangeNothing) {
    list({zone(0, {0, 0, 0}, 50, 1, 9)});
    area_code->script_returns({0, 0});  // no area
    run_monitor({{0, 0}});
    EXPECT_EQ(mem.u8(gs + 0x256), 0);
    // Area 2 has three lists and then a zero, so the search for sub-area 5 has to stop at the zero
    // instead of reading on.
    area_code->script_returns({0x0205, 0x0205});  // sub-area 5 is past the end of area 2's array
    run_monitor({{0, 0}});
    EXPECT_EQ(mem.u8(gs + 0x256), 0);
    area_code->script_returns({0x0203, 0x0203});
    // The area code is valid again and the zone lies around the player, so this halfword alone
    // holds the monitor back.
    mem.write_u16(gs + 0x18E, 1);
    run_monitor({{0, 0}});
    EXPECT_EQ(mem.u8(gs + 0x256), 0);
}

TEST_F(CameraZones, TheZoneCameraSendsThePresetThenReturnsToTheMonitor) {
    eye({0, 0, -50});
    target({0, 0, 0});
    const uint32_t z = zone(0, {0, 0, 0}, 50, 2, 9, 2);
    // The selected record and the zone bytes are written by hand, as the monitor would have left
    // them, so that the zone camera can be tested by itself.
    mem.write_u32(selected, z);
    mem.write_bytes(gs + 0x254, {2, 3, 9});
    call(apply, {zone_task}, {{gs + 0x248, 0xE0}, {z + 0x19, 1}, {zone_task + 0x1C, 4}, {gs + 0x232, 4}});
    EXPECT_EQ(mem.u32(gs + 0x2B0), zone_task);  // the request was accepted (kind 1)
    expect_near3(entry_eye(1), {1, 2, 3}, 0);
    EXPECT_EQ(mem.s16(gs + 0x318), -1);
    EXPECT_EQ(mem.s16(gs + 0x31C), -1);
    EXPECT_EQ(mem.u8(z + 0x19), 1);  // a one-shot zone is used up
    EXPECT_EQ(mem.u8(gs + 0x254), 0);  // mode 2: the zone bytes are cleared
    EXPECT_EQ(mem.u8(gs + 0x234), 30);
    EXPECT_EQ(mem.u8(gs + 0x2AC), 2);
    EXPECT_EQ(mem.u32(zone_task + 0x1C), s11::camera_zone_monitor_handler_address);
}

TEST_F(CameraZones, ARefusedRequestIsRepeatedNextFrame) {
    const uint32_t z = zone(0, {0, 0, 0}, 50, 1, 9);
    mem.write_u32(selected, z);
    mem.write_u32(gs + 0x2B0, 0x80399999);  // another owner holds the camera
    // The empty list of ranges means that a refused request may change no memory at all. The
    // handler therefore stays as it was, a one-shot zone would not be used up, and the same
    // routine runs again on the next frame.
    call(apply, {zone_task}, {});
    EXPECT_EQ(mem.u32(zone_task + 0x1C), 0u);
}

TEST_F(CameraZones, ReArmingZonesAndTheZoneThatFollowsThePlayer) {
    // Area 3, sub-area 1: the record 2 of its list is re-armed by zone (3, 1, 1).
    mem.write_words(zone_table, {arrays + 0x100, arrays, arrays + 0x400, 0});
    mem.write_words(arrays + 0x400, {arrays + 0x500, 0});
    const uint32_t current = zone(0, {0, 0, 0}, 50, 1, 1);
    const uint32_t one_shot = zone(1, {0, 0, 0}, 50, 2, 2);
    // Marked as used, so that the clearing of this byte can be seen after the call.
    mem.write_u8(one_shot + 0x19, 1);
    mem.write_words(arrays + 0x500, {current, one_shot, 0});
    mem.write_u32(selected, current);
    mem.write_bytes(gs + 0x254, {3, 1, 1});
    // The flag of the one-shot record is the only zone byte that may change here. The current zone
    // is of type 1 and is not marked as used.
    call(apply, {zone_task}, {{gs + 0x248, 0xE0}, {one_shot + 0x19, 1}, {zone_task + 0x1C, 4}, {gs + 0x232, 4}});
    EXPECT_EQ(mem.u8(one_shot + 0x19), 0);

    // The first call left the zone task as owner of the camera. Without this reset the next
    // request could be refused, as in the test above.
    mem.write_u32(gs + 0x2B0, 0);
    player_at({77, 0, 0});
    mem.write_bytes(gs + 0x254, {4, 8, 1});
    // The whole preset is writable this time, since zone (4, 8, 1) copies the player's position
    // into it. The request then carries the new eye x of 77, so the preset is updated before it is
    // sent.
    call(apply, {zone_task}, {{gs + 0x248, 0xE0}, {current + 0x800, 0x2C}, {zone_task + 0x1C, 4}, {gs + 0x232, 4}});
    EXPECT_EQ(mem.f32(current + 0x800 + 0x08), 77.0f);
    EXPECT_EQ(mem.f32(current + 0x800 + 0x18), 77.0f);
    EXPECT_EQ(entry_eye(1).x, 77.0f);
}

TEST_F(CameraZones, TheCountedTestsCountWhileTheyCannotRun) {
    // The horizontal distance from the origin is the root of 9 + 16, exactly 5, and the height is
    // 5 too, so one position serves to check both limits.
    player_at({3, 5, 4});
    auto inside = [&](float r, float h) {
        return call(within_cylinder, {testbench::F32{0}, testbench::F32{0}, bits(0.0f), bits(r), bits(h)},
                    {{cylinder_skips, 4}})
            .v0_s32();
    };
    EXPECT_EQ(inside(5.01f, 6.0f), 1);
    EXPECT_EQ(inside(5.0f, 6.0f), 0);  // on the rim is outside
    // The height limit is strict as well: at a limit of 5 a player at height 5 is outside.
    EXPECT_EQ(inside(6.0f, 5.0f), 0);
    mem.write_u8(gs + 0xF5, 0);
    EXPECT_EQ(inside(50.0f, 50.0f), 0);
    EXPECT_EQ(inside(50.0f, 50.0f), 0);
    EXPECT_EQ(mem.u32(cylinder_skips), 2u);
    mem.write_u8(gs + 0xF5, 1);
    // The player is outside this small cylinder, yet the counter goes back to 0: it is reset
    // because the test ran, not because it succeeded.
    inside(1, 1);
    EXPECT_EQ(mem.u32(cylinder_skips), 0u);
    // The radius test has a counter of its own, and a character task without an object is enough
    // to stop it.
    mem.write_u32(character_task + 0x24, 0);
    auto near = [&](float r) {
        return call(within_radius, {testbench::F32{0}, testbench::F32{0}, bits(r)}, {{radius_skips, 4}}).v0_s32();
    };
    EXPECT_EQ(near(50.0f), 0);
    EXPECT_EQ(mem.u32(radius_skips), 1u);
    mem.write_u32(character_task + 0x24, 0x80320800);
    // Height plays no part here. With it the distance would be the root of 50, about 7.07, and a
    // radius of 5.5 would not reach the player.
    EXPECT_EQ(near(5.5f), 1);
    EXPECT_EQ(near(5.0f), 0);
    EXPECT_EQ(mem.u32(radius_skips), 0u);
}

TEST_F(CameraZones, TheStateCodeIsDecimalExceptForOneZone) {
    // The code is area * 10000 + sub-area * 100 + zone, and zone (2, 8, 1) alone gives 0. Values
    // above 99 carry into the next field: 2550000 + 25500 + 255 = 2575755.
    for (auto [a, s, z, code] : {std::tuple{12, 3, 7, 120307}, {2, 8, 1, 0}, {2, 8, 2, 20802}, {255, 255, 255, 2575755}}) {
        mem.write_bytes(gs + 0x254, {static_cast<uint8_t>(a), static_cast<uint8_t>(s), static_cast<uint8_t>(z)});
        EXPECT_EQ(call(state_code, {}, {}).v0_s32(), code);
    }
}

// Sets a known placement point and the constants for the camera distance, and replaces both casts
// with fakes, so that walls exist only where a test scripts a hit.
class PlacementCamera : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        write_f3(gs + 0x198, {10, 20, 30});
        mem.write_f64(0x8018B390, 70.0);  // K1, scene 5
        mem.write_f64(0x8018B398, 60.0);  // K2
        mem.write_f64(0x8018B3A0, 12.0);  // eye height
        skip_cast = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_skip_surfaces_2_address,
                                                                  s11::raycast_nearest_skip_surfaces_2);
        any_cast = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_any_surface_address,
                                                                 s11::raycast_nearest_any_surface);
    }
    void TearDown() override {
        skip_cast.reset();
        any_cast.reset();
        CameraTest::TearDown();
    }
    // frame_two_points of (p1, p2) into out.. (eye 0..8, target 12..20, heading 24).
    void frame(F3 p1, F3 p2, std::vector<testbench::GuestRange> allowed = {{out, 26}}) {
        // The first two floats go in as float arguments and the other four as raw bits in integer
        // words, followed by seven output pointers. The 26 writable bytes are six floats and the
        // 16-bit heading.
        std::vector<testbench::GuestArg> args{testbench::F32{p1.x}, testbench::F32{p1.y}, bits(p1.z), bits(p2.x),
                                              bits(p2.y), bits(p2.z)};
        for (uint32_t i = 0; i < 6; ++i) args.push_back(out + 4 * i);
        args.push_back(out + 24);
        call(frame_two_points, args, allowed);
    }
    std::unique_ptr<testbench::PatchedEntryFake> skip_cast, any_cast;
};

TEST_F(PlacementCamera, ThePlacementPointAndThePointAheadOfIt) {
    mem.write_u16(gs + 0x32, 0);
    call(get_placement_point, {out, out + 4, out + 8, out + 12}, {{out, 14}});
    expect_near3(f3(out), {10, 20, 30}, 0);
    EXPECT_EQ(mem.u16(out + 12), 0);
    call(point_ahead, {out, out + 4, out + 8, out + 12}, {{out, 14}});
    // The point lies 40 units ahead, here from z = 30 to z = 70, and the heading is turned by half
    // a turn (4096 of 8192 units) to look back.
    expect_near3(f3(out), {10, 20, 70}, 1e-5f);
    EXPECT_EQ(mem.u16(out + 12), 4096);
    mem.write_u16(gs + 0x32, 6144);  // facing -x
    call(point_ahead, {out, out + 4, out + 8, out + 12}, {{out, 14}});
    expect_near3(f3(out), {-30, 20, 30}, 1e-4f);
    // 6144 + 4096 = 10240, which wraps at 8192 to 2048.
    EXPECT_EQ(mem.u16(out + 12), 2048);
}

TEST_F(PlacementCamera, TwoEqualPointsAreFramedFromTheNearDistance) {
    frame({0, 4, 0}, {0, 4, 0});
    expect_near3(f3(out + 12), {0, 12, 0}, 0);  // the target is the point raised by 8
    const F3 e = f3(out);
    EXPECT_NEAR(std::hypot(e.x, e.z), 55.0, 1e-3);
    // The eye stands 12 above the point, 4 + 12 = 16, while the target is raised by only 8.
    EXPECT_EQ(e.y, 16.0f);
    frame({0, 0, 0}, {10, 0, 0});               // along +x: heading 0 + 1536
    EXPECT_EQ(mem.u16(out + 24), 1536);
    const double c = std::cos(1536 / testbench::angle_units_per_radian), s = std::sin(1536 / testbench::angle_units_per_radian);
    // The camera looks at the midpoint x = 5 from 55 units away, so 10 units of separation do not
    // yet lengthen the distance. At 1536 units (67.5 degrees) the eye is near (-16.05, 12,
    // -50.81).
    expect_near3(f3(out), {static_cast<float>(5.0 - 55.0 * c), 12.0f, static_cast<float>(-55.0 * s)}, 2e-3f);
}

TEST_F(PlacementCamera, TheDistanceGrowsWithTheSeparationAndTheScene) {
    // The points are 60 units apart, beyond the near distance case. Scene 0 gives 60 * 2 = 120 and
    // scene 5 gives 70 * 1.5 = 105.
    for (auto [scene, distance] : {std::pair{uint16_t{0}, 120.0}, {uint16_t{5}, 105.0}}) {  // K2 * 2, K1 * 1.5
        mem.write_u16(gs + 0x2C, scene);
        frame({0, 0, -30}, {0, 0, 30});
        const F3 t = f3(out + 12), e = f3(out);
        EXPECT_NEAR(std::hypot(e.x - t.x, e.z - t.z), distance, 1e-2) << scene;
        EXPECT_EQ(e.y, 12.0f);
    }
}

TEST_F(PlacementCamera, AWallPullsTheEyeInButKeepsItsHeight) {
    skip_cast->script_returns({1});
    // The real cast does not run, so the fake has to leave the hit point in memory itself. Its
    // height of 99 is one that the eye must not take over.
    skip_cast->on_call([](uint8_t* r, zephr_context*) {
        zephr::store_f32(r, 0x801BBBF0 + 0x380, 3.0f);
        zephr::store_f32(r, 0x801BBBF0 + 0x384, 99.0f);
        zephr::store_f32(r, 0x801BBBF0 + 0x388, -4.0f);
    });
    // The hit point is added to the writable ranges because the fake stores it during the call.
    frame({0, 0, 0}, {10, 0, 0}, {{out, 26}, {gs + 0x380, 12}});
    expect_near3(f3(out), {3.0f, 12.0f, -4.0f}, 0);
    const auto& cast = skip_cast->calls().at(0);
    // The cast starts at the midpoint of the two points, raised by 8.
    EXPECT_EQ(cast.f12, 5.0f);  // from the target
    EXPECT_EQ(cast.f14, 8.0f);
}

TEST_F(PlacementCamera, TheProbeRunsLevelFromThePlacementPointTowardThePlayer) {
    player_at({10, 2, 130});  // 100 units along +z from the placement point
    // A value other than zero, so that the zeroed result of the miss can be told from memory that
    // was never written.
    mem.write_f32(gs + 0x334, 55.0f);
    call(probe, {}, {{gs + 0x334, 12}});
    const auto& c = any_cast->calls().at(0);
    EXPECT_EQ(c.f12, 10.0f);
    EXPECT_EQ(c.f14, 20.0f);
    EXPECT_EQ(c.a2, bits(30.0f));
    EXPECT_NEAR(std::bit_cast<float>(c.a3), 10.0f, 1e-4f);
    // The end keeps the height 20 of the placement point and not the player's 2, which makes the
    // segment level.
    EXPECT_EQ(c.stack[0], bits(20.0f));
    EXPECT_NEAR(std::bit_cast<float>(c.stack[1]), 130.0f, 1e-3f);
    EXPECT_EQ(mem.f32(gs + 0x334), 0.0f);  // a miss stores the zeroed hit point
}

}  // namespace
}  // namespace camera_test
