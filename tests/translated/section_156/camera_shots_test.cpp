// Reaction camera shots: the shot table, the placement check's rays in order
// (first hit refuses, the mirrored retry, modes 10 and 11 skip it), the
// starters' work areas, the keyframes read from a synthetic ROM and blended,
// and the shot task's states with the camera goal's answers.
#include <array>
#include <bit>
#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

#include "section156_rig.h"
#include "testbench/fakes.h"
#include "testbench/guest_call.h"
#include "testbench/memory_diff.h"
#include "testbench/test_cartridge.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_156.h"

namespace {

using namespace section156_rig;

// Guest entry points and data that the tests reach by number. The routine names serve both as call
// targets and as expected handler values, because a shot task stores its current state as the
// address of the handler to run next.
constexpr uint32_t rom_offset = 0x80373BB0, entry_word = 0x80373BF0, frame_count = 0x80373C24, shot_time = 0x80373D14;
constexpr uint32_t evaluate = 0x80373F3C, clear_slot = 0x80374254, is_clear = 0x80374260, start_task = 0x8037470C;
constexpr uint32_t publish = 0x8037488C, anchor = 0x803748C0, play = 0x80374B74, release = 0x80374BAC, end = 0x80374CB8;
constexpr uint32_t hold = 0x80374CE4, restore = 0x80374D3C, find_entry = 0x80374DF0, placement = 0x80374E48;
constexpr uint32_t try_shot = 0x80374E88, start_reaction = 0x80374F04, wait = 0x8037532C;
constexpr uint32_t next_state = 0x803753C4;
constexpr uint32_t table = 0x80388098, bank_table = 0x80171CEC;
constexpr uint32_t bank_record = 0x80305100, bank_ids = 0x80305120, bank_entries = 0x80305140;
constexpr uint32_t shot_a = 0x80305200, shot_b = 0x80305240;
constexpr uint32_t links = 0x80305300;  // three 12-byte links
constexpr uint32_t camera_object = 0x80305400, camera_kind = 0x80305440;
constexpr uint32_t request = 0x8038CCB0;
constexpr uint32_t rom_base = 0x00123400;
constexpr uint16_t bank = 5;

uint32_t bits(float f) { return std::bit_cast<uint32_t>(f); }
// Links are 12 bytes: bank at +0, entry at +2 and the next link of a chain at +8, where zero ends
// the chain. No range check is made, and SetUp writes three of them, so i must stay within 0 to 2.
uint32_t link(int i) { return links + 12 * static_cast<uint32_t>(i); }

class CameraShots : public Section156Test {
protected:
    // The base rig comes first because the fakes and the writes below need its memory and tasks.
    // Each fake replaces one callee, so a test can script the answers and read the recorded
    // arguments without real collision, camera or ROM work.
    void SetUp() override {
        Section156Test::SetUp();
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        rays = std::make_unique<testbench::PatchedEntryFake>(s11::raycast_nearest_skip_surfaces_2_address, s11::raycast_nearest_skip_surfaces_2);
        goal = std::make_unique<testbench::PatchedEntryFake>(s11::set_camera_goal_address, s11::set_camera_goal);
        file_offset = std::make_unique<testbench::PatchedEntryFake>(s6::file_rom_offset_address, s6::file_rom_offset);
        // The script list is empty, so each call gets the fallback answer rom_base. Elsewhere a
        // list such as {1} is used up first, and the fallback answers the calls after it.
        file_offset->script_returns({}, static_cast<int32_t>(rom_base));
        rom_read = std::make_unique<testbench::PatchedEntryFake>(s6::anim_dma_read_address, s6::anim_dma_read);
        play_frame = std::make_unique<testbench::PatchedEntryFake>(0x80374994, velquora::section_156::step_camera_path);
        // bank 5: file 77, entries 2 and 3 the shots A and B
        mem.write_u32(bank_table + 4 * bank, bank_record);
        mem.write_words(bank_record, {bank_ids, bank_entries});
        mem.write_u16(bank_ids, 77);
        mem.write_words(bank_entries, {0, 0, shot_a, shot_b});
        // The keyframe word carries 0xAB in its high byte on purpose: only 0x40 may count as the
        // file offset, which the ROM read test checks. The two triples are the low and high
        // corners of the box that the placement rays probe.
        write_shot(shot_a, 0xAB000040, {-10, 0, 20}, {10, 8, 40}, 3, 11);
        // The length 0x800B is 11 frames with the top bit set as a flag, so code that forgets to
        // mask the bit would see 32779 frames.
        write_shot(shot_b, 0x00000100, {-1, -2, -3}, {4, 5, 6}, 2, 0x800B);
        for (int i = 0; i < 3; ++i) {
            mem.write_u16(link(i), bank);
            // Only link 1 names entry 3, shot B. Links 0 and 2 both name shot A, so tests tell
            // them apart by the link address stored in the shot task rather than by the entry
            // number.
            mem.write_u16(link(i) + 2, static_cast<uint16_t>(i == 1 ? 3 : 2));
            mem.write_u32(link(i) + 8, 0);
        }
        mem.write_u32(gs + 0xE8, camera_object);
        mem.write_u32(camera_object + 0x2C, camera_kind);
        // Six distinct values stand for the camera's current position data. A starter saves them
        // in the task, so an expected 100 to 105 later shows a saved copy, while a changed value
        // shows a fresh read.
        for (uint32_t i = 0; i < 6; ++i) mem.write_f32(camera_kind + 0x30 + 4 * i, 100.0f + static_cast<float>(i));
        // This byte must be nonzero or start_reaction returns without casting a ray. The slot word
        // written next must be zero, since an occupied slot also refuses a reaction shot.
        mem.write_u8(gs + 0x1B, 1);
        mem.write_u32(gs + 0x1118, 0);
        // Task definitions for the two starters, with the first handler in the fourth word.
        // Reaction shots begin in wait. Direct shots begin straight in play here, which skips the
        // anchoring state; the test that needs that state rewrites the second definition.
        mem.write_words(0x80387C64, {0x00156601, 0x40, 0, wait, 0});
        mem.write_words(0x80387C50, {0x00156602, 0x40, 0, play, 0});
        place(kind_a, 1.0f, 2.0f, 3.0f, 0);
    }
    // The patches come off in the reverse order of SetUp and before the base teardown, so the rig
    // is taken down with its original entries back in place.
    void TearDown() override {
        play_frame.reset();
        rom_read.reset();
        file_offset.reset();
        goal.reset();
        rays.reset();
        Section156Test::TearDown();
    }
    // Lays out one 32-byte shot record: keyframe word, corner a at +4, corner b at +0x10, then the
    // keyframe count and the length in frames as halfwords.
    void write_shot(uint32_t at, uint32_t keyframes, std::array<float, 3> a, std::array<float, 3> b, uint16_t count, uint16_t length) {
        mem.write_u32(at, keyframes);
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(at + 4 + 4 * i, a[i]);
        for (uint32_t i = 0; i < 3; ++i) mem.write_f32(at + 0x10 + 4 * i, b[i]);
        mem.write_u16(at + 0x1C, count);
        mem.write_u16(at + 0x1E, length);
    }
    // The table: entries {key, flags, start frame, hold, three links}, then the end key 87.
    void write_table(std::vector<std::tuple<uint8_t, uint8_t, uint16_t, uint16_t, std::array<uint32_t, 3>>> entries) {
        uint32_t at = table;
        for (const auto& [key, flags, start, hold_frames, l] : entries) {
            mem.write_u8(at, key);
            mem.write_u8(at + 1, flags);
            mem.write_u16(at + 2, start);
            mem.write_u16(at + 4, hold_frames);
            mem.write_words(at + 8, {l[0], l[1], l[2]});
            at += 20;
        }
        mem.write_u8(at, 87);
    }
    // Sine and cosine come from the guest's own routines, not from the host library, because the
    // expected values are compared bit for bit and a last-digit difference would fail.
    float trig(uint32_t address, int32_t angle) { return testbench::call_guest(rdram(), &ctx, address, {angle}).f0; }
    // The rays of the placement check of shot A around task_a by the rule, each {x0, y0, z0, x1, y1, z1}.
    std::vector<std::array<uint32_t, 6>> expected_rays(float s, int32_t heading) {
        const float c = trig(0x8001EB64, heading), n = trig(0x8001EAD0, heading);
        const float px = mem.f32(kind_a + 4), py = mem.f32(kind_a + 8), pz = mem.f32(kind_a + 0xC);
        // The box is pulled in by 5 on each side except at the top, which stays at 8. Shot A's
        // corners become (-5, 5, 25) and (5, 8, 35).
        const float corners[2][3] = {{-10.0f + 5.0f, 0.0f + 5.0f, 20.0f + 5.0f}, {10.0f - 5.0f, 8.0f, 40.0f - 5.0f}};
        // Index 0 is the combatant's own position, 1 and 2 the two turned corners. At position (1,
        // 2, 3) with c = 1, n = 0 and s = 1, x is {1, -4, 6}, y is {2, 7, 10} and z is {3, 28,
        // 38}.
        float x[3] = {px}, y[3] = {py}, z[3] = {pz};
        for (int v = 0; v < 2; ++v) {
            // Each corner is turned as a point, with its own side and forward offsets. The rays
            // then mix the x, y and z of the two results, so at a slanted heading they span an
            // upright, axis-aligned box between the turned corners.
            x[v + 1] = px + (s * corners[v][0]) * c + corners[v][2] * n;
            y[v + 1] = py + corners[v][1];
            z[v + 1] = pz - (s * corners[v][0]) * n + corners[v][2] * c;
        }
        std::vector<std::array<uint32_t, 6>> list;
        // Eight rays from the combatant to each mix of low and high x, y and z, with z changing
        // fastest. The order matters because the first hit stops the check.
        for (int i = 1; i <= 2; ++i)
            for (int j = 1; j <= 2; ++j)
                for (int k = 1; k <= 2; ++k) list.push_back({bits(x[0]), bits(y[0]), bits(z[0]), bits(x[i]), bits(y[j]), bits(z[k])});
        // Nine rays among the four corners at the lower height. Bit 1 of the index picks x and bit
        // 0 picks z. Since q starts at m, the counts are 4, 3 and 2, and three of the rays run
        // from a corner to itself.
        for (int m = 0; m <= 2; ++m)
            for (int q = m; q <= 3; ++q)
                list.push_back({bits(x[1 + (m >> 1)]), bits(y[1]), bits(z[1 + (m & 1)]), bits(x[1 + (q >> 1)]), bits(y[1]), bits(z[1 + (q & 1)])});
        return list;
    }
    // Under the guest calling convention the first two floats arrive in float registers, the next
    // two in a2 and a3, and the rest on the stack. All are turned into raw bits so that both lists
    // compare exactly.
    std::vector<std::array<uint32_t, 6>> cast_rays() const {
        std::vector<std::array<uint32_t, 6>> list;
        for (const auto& r : rays->calls()) list.push_back({bits(r.f12), bits(r.f14), r.a2, r.a3, r.stack[0], r.stack[1]});
        return list;
    }
    // Answers 0 when a ray hits, 1 when the shot is clear as it stands, and 2 when it is clear
    // with the sides swapped.
    uint32_t clear(uint32_t entry, uint32_t mirror) {
        return testbench::call_guest(rdram(), &ctx, is_clear, {task_a, uint32_t{bank}, entry, mirror}).v0_u32();
    }
    std::unique_ptr<testbench::PatchedEntryFake> rays, goal, file_offset, rom_read;
    std::unique_ptr<testbench::RecordingFake> play_frame;
};

// ---- the table, the bank words --------------------------------------------------------------------

TEST_F(CameraShots, TheTableIsSearchedByKeyUpToItsEnd) {
    // Key 40 appears twice, and the search must return the first of the two. Key 0x128 finds it as
    // well, since only the low byte counts (0x28 is 40). The end key 87 is a stop mark and cannot
    // be found itself.
    write_table({{0, 0, 0, 0, {}}, {40, 0, 0, 0, {}}, {40, 1, 0, 0, {}}});
    for (const auto& [key, found] : std::vector<std::pair<uint32_t, uint32_t>>{{0, table}, {40, table + 20}, {0x128, table + 20}, {41, 0}, {87, 0}})
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_entry, {key}).v0_u32(), found) << key;
    write_table({});
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, find_entry, {uint32_t{0}}).v0_u32(), 0u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, entry_word, {uint32_t{bank}, uint32_t{3}}).v0_u32(), shot_b);
    // The result is a 64-bit value split over v0 and v1, so the offset is in the low word and the
    // high word must be zero. The recorded argument shows that bank 5 was first turned into file
    // 77.
    const testbench::CallResult r = testbench::call_guest(rdram(), &ctx, rom_offset, {uint32_t{bank}});
    EXPECT_EQ(static_cast<uint32_t>(r.v0), 0u) << "the high word";
    EXPECT_EQ(static_cast<uint32_t>(r.v1), rom_base);
    EXPECT_EQ(file_offset->calls().back().a0, 77u);
}

// ---- the placement check ----------------------------------------------------------------------------

// {side sign -1, mirror request, class 5}
struct RayCase { bool mirrored_side; uint32_t request; bool class5; };
class PlacementRays : public CameraShots, public testing::WithParamInterface<RayCase> {};
TEST_P(PlacementRays, EightRaysFromTheCombatantThenNineAcrossTheFace) {
    const RayCase c = GetParam();
    // Both bits of the field at bit 21 are set, which puts the combatant on the mirrored side and
    // gives the sign -1.
    if (c.mirrored_side) mem.write_u32(record_a + 0x30, 3u << 21);
    if (c.class5) mem.write_u8(record_a + 0x2D8, 5);
    // The heading is not a quarter turn, so both trig factors are nonzero and a swapped or wrongly
    // signed term would show up in the rays.
    place(kind_a, 1.0f, 2.0f, 3.0f, 0x0300);
    // Side and request multiply, so two mirrorings cancel: the case {true, 0x101} must cast the
    // unmirrored rays and answer 1.
    const float s = (c.mirrored_side ? -1.0f : 1.0f) * (c.request != 0 ? -1.0f : 1.0f);
    testbench::MemorySnapshot before(rdram());
    EXPECT_EQ(clear(2, c.request), s < 0 ? 2u : 1u);
    // Class 5 looks the other way: 0x1000 is half of the 0x2000 units in a full turn, so the
    // expected rays are built from 0x0300 + 0x1000.
    EXPECT_EQ(cast_rays(), expected_rays(s, 0x0300 + (c.class5 ? 0x1000 : 0)));
    EXPECT_EQ(cast_rays().size(), 8u + 9u);
    // With an empty list of allowed ranges, the check must leave guest memory as it was.
    EXPECT_EQ(unexpected_changes(before, {}), "");
}
INSTANTIATE_TEST_SUITE_P(Signs, PlacementRays, testing::Values(
    RayCase{false, 0, false}, RayCase{false, 1, false}, RayCase{true, 0, false}, RayCase{true, 0x101, false}, RayCase{false, 0, true}));

TEST_F(CameraShots, TheFirstHitRefusesAndModes10And11CastNothing) {
    // The blocked ray is the first and last of each group: 1 and 8 from the combatant, 9 and 17
    // across the corners. A count equal to the blocked ray proves that nothing is cast after a
    // hit.
    for (const size_t blocked : {size_t{1}, size_t{8}, size_t{9}, size_t{17}}) {
        rays->clear_calls();
        std::vector<int32_t> answers(blocked - 1, 0);
        answers.push_back(1);
        rays->script_returns(answers, 0);
        EXPECT_EQ(clear(2, 0), 0u) << blocked;
        EXPECT_EQ(rays->calls().size(), blocked);
    }
    rays->script_returns({}, 0);
    // In these modes the answer is 1 or 2 from the sign alone, so the side and the request are
    // tried in all four combinations and the ray list must still be empty at the end.
    for (const uint16_t mode : {10, 11}) {
        rays->clear_calls();
        mem.write_u16(gs + 0x2C, mode);
        EXPECT_EQ(clear(2, 0), 1u);
        EXPECT_EQ(clear(2, 1), 2u);
        mem.write_u32(record_a + 0x30, 3u << 21);
        EXPECT_EQ(clear(2, 0), 2u);
        EXPECT_EQ(clear(2, 1), 1u);
        mem.write_u32(record_a + 0x30, 0);
        EXPECT_TRUE(rays->calls().empty());
    }
}

TEST_F(CameraShots, TheMirroredRetryAndTheNullLink) {
    // {rays blocked on the first try, flag, result, rays cast}
    rays->script_returns({1}, 0);
    // The first ray hits and ends the plain try; the mirrored try then needs all 17 rays, which
    // explains 1 + 17. The flag 0x101 has bit 0 set and so allows the retry.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, try_shot, {task_a, link(0), uint32_t{0x101}}).v0_u32(), 2u) << "played mirrored";
    EXPECT_EQ(rays->calls().size(), 1u + 17u);
    rays->clear_calls();
    rays->script_returns({1}, 0);
    // Flag 0x100 is nonzero but has bit 0 clear, so the single hit is final. A test of the whole
    // word instead of bit 0 would retry here.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, try_shot, {task_a, link(0), uint32_t{0x100}}).v0_u32(), 0u) << "no retry";
    EXPECT_EQ(rays->calls().size(), 1u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, try_shot, {task_a, uint32_t{0}, uint32_t{1}}).v0_u32(), 0u);
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, placement, {task_a, uint32_t{0}, uint32_t{1}}).v0_u32(), 0u);
    rays->script_returns({}, 0);
    // Unlike try_shot, placement takes its last argument as the mirror request itself. Each ray is
    // clear here, yet the answer is 2, where try_shot would have settled for 1 on its unmirrored
    // try.
    EXPECT_EQ(testbench::call_guest(rdram(), &ctx, placement, {task_a, link(0), uint32_t{0x101}}).v0_u32(), 2u);
}

// ---- the starters -----------------------------------------------------------------------------------------

TEST_F(CameraShots, TheReactionShotTakesTheFirstClearLinkAndFillsTheTask) {
    // Flags 0x09 combine bit 0, which allows a mirrored try, with bit 3, which scales the hold by
    // the byte at +0x374.
    write_table({{0, 0x09, 4, 10, {link(0), link(1), link(2)}}});
    // The table has only key 0, yet action 36 still gets a shot, so this action is served by the
    // shared entry 0 and not by a key of its own.
    mem.write_u8(record_a + 0x2D9, 36);
    mem.write_u8(record_a + 0x374, 2);
    rays->script_returns({1}, 0);  // link 0 blocked unmirrored; flag bit 0 allows the mirrored try
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, testbench::F32{0.5f}});
    const uint32_t shot = mem.u32(gs + 0x1118);
    ASSERT_NE(shot, 0u);
    EXPECT_EQ(mem.u32(shot + 0x0C), task_a);
    EXPECT_EQ(handler_of(shot), wait);
    EXPECT_EQ(mem.u32(shot + 0x2C), task_a);
    // The anchor (position, heading and the two trig values) is stored at the start already, so
    // the shot has a reference point before the first frame runs.
    EXPECT_EQ((std::vector<float>{mem.f32(shot + 0x34), mem.f32(shot + 0x38), mem.f32(shot + 0x3C)}), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ(mem.u16(shot + 0x40), 0);
    EXPECT_EQ(mem.f32(shot + 0x44), trig(0x8001EAD0, 0));
    EXPECT_EQ(mem.f32(shot + 0x48), trig(0x8001EB64, 0));
    EXPECT_EQ(mem.u8(shot + 0x4C), 1) << "link 0 blocked, its mirrored try clear";
    EXPECT_EQ(mem.u32(shot + 0x58), link(0));
    EXPECT_EQ(mem.f32(shot + 0x50), 0.5f);
    EXPECT_EQ(mem.u32(shot + 0x54), table);
    EXPECT_EQ(mem.u16(shot + 0x5C), 45) << "(2 + 2.5) x 10";
    EXPECT_EQ(mem.u16(shot + 0x42), 0);
    EXPECT_EQ(mem.u16(shot + 0x5E), 0);
    // These are the camera values at the moment of the start. The restore state later sends
    // exactly this copy as its goal.
    for (uint32_t i = 0; i < 6; ++i) EXPECT_EQ(mem.f32(shot + 0x60 + 4 * i), 100.0f + static_cast<float>(i));
    EXPECT_EQ(mem.f32(shot + 0x78), 35.0f);
    // a second start while the shot runs does nothing
    rays->clear_calls();
    // The occupied slot must be tested before placement: the slot keeps the first shot, and no ray
    // is cast for the second combatant.
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_b, testbench::F32{1.0f}});
    EXPECT_EQ(mem.u32(gs + 0x1118), shot);
    EXPECT_TRUE(rays->calls().empty());
}

// {action, class, flags, +0x374, model kinds (own, opponent), rays answers, link taken (-1 none), hold, heading}
struct StartCase {
    uint8_t action, cls, flags;
    int8_t scaling;
    uint8_t own_kind, opponent_kind;
    std::vector<int32_t> rays;
    int taken;
    uint16_t hold, heading;
};
class ReactionStart : public CameraShots, public testing::WithParamInterface<StartCase> {};
// Runs one start per case and reads back the link, hold and heading. Entry 40 has null first and
// third links, so it also shows that a null link is passed over and the next one tried.
TEST_P(ReactionStart, WhichLinkPlaysAndTheHold) {
    const StartCase c = GetParam();
    write_table({{0, c.flags, 4, 10, {link(0), link(1), link(2)}}, {40, c.flags, 4, 7, {0, link(2), 0}}});
    mem.write_u8(record_a + 0x2D9, c.action);
    mem.write_u8(record_a + 0x2D8, c.cls);
    mem.write_u8(record_a + 0x374, static_cast<uint8_t>(c.scaling));
    mem.write_u8(model_a + 0x74, c.own_kind);
    mem.write_u8(model_b + 0x74, c.opponent_kind);
    // Heading 0x1800 is chosen so that half a turn overflows 13 bits: 0x1800 + 0x1000 is 0x2800,
    // which must be stored as 0x0800.
    place(kind_a, 1.0f, 2.0f, 3.0f, 0x1800);
    rays->script_returns(c.rays, 0);
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, testbench::F32{1.0f}});
    const uint32_t shot = mem.u32(gs + 0x1118);
    // When no link is taken the slot stays zero, so there is no task to look at and the remaining
    // expectations would read from address zero onwards.
    if (c.taken < 0) {
        EXPECT_EQ(shot, 0u);
        return;
    }
    ASSERT_NE(shot, 0u);
    EXPECT_EQ(mem.u32(shot + 0x58), link(c.taken));
    EXPECT_EQ(mem.u16(shot + 0x5C), c.hold);
    EXPECT_EQ(mem.u16(shot + 0x40), c.heading);
}
// With flags 0 there is no mirrored retry, so each 1 in the ray answers uses up one link: {1, 1}
// leaves link 2, and {1, 1, 1} leaves none. For kind 3 against kind 0, a single 1 is enough to end
// the search.
INSTANTIATE_TEST_SUITE_P(Cases, ReactionStart, testing::Values(
    StartCase{3, 0, 0, 0, 0, 0, {}, 0, 10, 0x1800}, StartCase{36, 0, 0, 0, 0, 0, {1, 1}, 2, 10, 0x1800},
    StartCase{36, 0, 0, 0, 0, 0, {1, 1, 1}, -1, 0, 0}, StartCase{40, 0, 0, 0, 0, 0, {}, 2, 7, 0x1800},
    StartCase{41, 0, 0, 0, 0, 0, {}, -1, 0, 0},
    // model kind 3 against kind 0: only the second link
    StartCase{3, 0, 0, 0, 3, 0, {}, 1, 10, 0x1800}, StartCase{3, 0, 0, 0, 3, 0, {1}, -1, 0, 0},
    StartCase{3, 0, 0, 0, 3, 1, {}, 0, 10, 0x1800},
    // the hold scaled by +0x374: (s + 2.5) x 10, truncated; a negative product stores 0xFFFF
    StartCase{3, 0, 0x08, -2, 0, 0, {}, 0, 5, 0x1800}, StartCase{3, 0, 0x08, -3, 0, 0, {}, 0, 0xFFFF, 0x1800},
    StartCase{3, 0, 0x08, 1, 0, 0, {}, 0, 35, 0x1800},
    // class 5 turns the anchor by half a turn, masked to 13 bits
    StartCase{3, 5, 0, 0, 0, 0, {}, 0, 10, 0x0800}));

TEST_F(CameraShots, NoShotWhileShotsAreOffAndAFailedCreateLeavesTheSlotEmpty) {
    write_table({{0, 0, 4, 10, {link(0), 0, 0}}});
    // With shots off the start must stop before placement, hence the check that no ray was cast as
    // well as the empty slot.
    mem.write_u8(gs + 0x1B, 0);
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, testbench::F32{1.0f}});
    EXPECT_EQ(mem.u32(gs + 0x1118), 0u);
    EXPECT_TRUE(rays->calls().empty());
    mem.write_u8(gs + 0x1B, 1);
    // Task creation now answers zero. One recorded call shows that the start got as far as
    // creating the task, and both starters must cope with the null result and leave the slot at
    // zero.
    testbench::PatchedEntryFake create(velquora::section_6::create_task_address, velquora::section_6::create_task);
    create.script_returns({}, 0);
    mem.write_u32(gs + 0x1118, 0);
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, testbench::F32{1.0f}});
    EXPECT_EQ(create.calls().size(), 1u);
    EXPECT_EQ(mem.u32(gs + 0x1118), 0u);
    testbench::call_guest(rdram(), &ctx, start_task, {task_a, uint32_t{bank}, uint32_t{2}, testbench::F32{1.0f}});
    EXPECT_EQ(mem.u32(gs + 0x1118), 0u);
}

TEST_F(CameraShots, TheDirectStarterTakesTheShotAsGiven) {
    mem.write_u32(record_a + 0x30, 3u << 21);
    // Bank and entry are given with extra upper bits, 0x10005 and 0x20003, to show that only the
    // low halfwords 5 and 3 are stored. The mirror byte becomes 1 from the combatant's side alone,
    // as no placement check runs.
    testbench::call_guest(rdram(), &ctx, start_task, {task_a, uint32_t{0x10005}, uint32_t{0x20003}, testbench::F32{2.0f}});
    const uint32_t shot = mem.u32(gs + 0x1118);
    ASSERT_NE(shot, 0u);
    EXPECT_EQ(handler_of(shot), play);
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(shot + 0x30), mem.u16(shot + 0x32), mem.u8(shot + 0x4C)}), (std::vector<uint32_t>{5, 3, 1}));
    EXPECT_EQ(mem.f32(shot + 0x50), 2.0f);
    EXPECT_EQ(mem.f32(shot + 0x34), 0.0f) << "the anchor is left for the first state";
    EXPECT_EQ(mem.f32(shot + 0x6C), 103.0f);
    EXPECT_EQ(mem.f32(shot + 0x78), 35.0f);
    EXPECT_TRUE(rays->calls().empty());
}

// ---- keyframes -------------------------------------------------------------------------------------------

class Keyframes : public CameraShots {
protected:
    // The shots' keyframes come from the bank's file 77 on the test cartridge,
    // through the game's own ROM read.
    void SetUp() override {
        // The base SetUp installs these two fakes, so they can only be dropped after it. From then
        // on the real file lookup and ROM read run against the test cartridge. The base TearDown
        // resets the empty pointers again, which does nothing.
        CameraShots::SetUp();
        rom_read.reset();
        file_offset.reset();
    }
    void TearDown() override {
        cartridge.reset();
        CameraShots::TearDown();
    }
    // Keyframe k of the shot at file offset first + 32 k: seven floats 10 k + i, the angle, and +0x1E = 0x7700 + k.
    void write_keyframes(std::vector<int16_t> angles, uint32_t first = 0x40) {
        std::vector<uint8_t> file(0x400, 0);
        for (uint32_t k = 0; k < angles.size(); ++k) {
            const uint32_t at = first + 32 * k;
            for (uint32_t i = 0; i < 7; ++i) {
                const uint32_t w = bits(10.0f * static_cast<float>(k) + static_cast<float>(i));
                for (uint32_t b = 0; b < 4; ++b) file[at + 4 * i + b] = static_cast<uint8_t>(w >> (24 - 8 * b));
            }
            file[at + 0x1C] = static_cast<uint8_t>(static_cast<uint16_t>(angles[k]) >> 8);
            file[at + 0x1D] = static_cast<uint8_t>(angles[k]);
            file[at + 0x1E] = 0x77;
            file[at + 0x1F] = static_cast<uint8_t>(k);
        }
        // The old cartridge is released before the new one is built. Plain assignment would build
        // the new one while the old one still existed.
        cartridge.reset();
        cartridge = std::make_unique<testbench::TestCartridge>(mem);
        cartridge->add_file(77, file, static_cast<uint32_t>(file.size()));
    }
    uint32_t file_rom() const { return cartridge->rom_of(77); }
    std::unique_ptr<testbench::TestCartridge> cartridge;
    // Fills the request that the keyframe routines read: bank, entry and frame as halfwords, then
    // the time scale at +8. The halfword at +6 is left alone.
    void set_request(uint16_t entry, uint16_t frame, float scale) {
        mem.write_u16(request, bank);
        mem.write_u16(request + 2, entry);
        mem.write_u16(request + 4, frame);
        mem.write_f32(request + 8, scale);
    }
    struct Out {
        std::array<float, 7> values;
        int16_t angle;
        uint16_t carried;
    };
    // Evaluates the current request into a scratch keyframe and checks on the way that only the
    // output, the 64-byte read buffer and the transfer's own records have changed.
    Out run_evaluate() {
        const uint32_t out = 0x80305600;
        testbench::MemorySnapshot before(rdram());
        testbench::call_guest(rdram(), &ctx, evaluate, {out, request});
        // the keyframe, the buffer, and the cartridge transfer's request record and reply queue
        namespace pr = velquora::kernel::pi_records;
        EXPECT_EQ(unexpected_changes(before, {{out, 32}, {0x8038CC70, 64}, {pr::io_request, 0x18}, {pr::reply_queue, 0x20}}), "");
        Out o{};
        for (uint32_t i = 0; i < 7; ++i) o.values[i] = mem.f32(out + 4 * i);
        // The angle is read as signed because the routine returns it in the range -4096 to 4095.
        o.angle = static_cast<int16_t>(mem.u16(out + 0x1C));
        o.carried = mem.u16(out + 0x1E);
        return o;
    }
    struct Time { float position, fraction, last; uint16_t flag_length, last_frame; };
    // Four results come back through pointers, the fifth of the arguments going over the stack.
    // The index of the last keyframe comes back in f0.
    Time run_time() {
        const uint32_t outs = 0x80305700;
        const testbench::CallResult r =
            testbench::call_guest(rdram(), &ctx, shot_time, {request, outs, outs + 4, outs + 8, outs + 12});
        return {mem.f32(outs), mem.f32(outs + 4), r.f0, mem.u16(outs + 8), mem.u16(outs + 12)};
    }
};

// Position is (keyframes - 1) x frame / last frame. Shot A at frame 7 gives 2 x 7 / 10 = 1.4, so
// keyframe 1 and fraction 0.4. Scale 2 doubles the length to 22, making the last frame 21. Frame
// 30 is held at the last frame, 10.
TEST_F(Keyframes, TimeAndLengthByScale) {
    // shot A: 3 keyframes, length 11; shot B: 2 keyframes, length 11 with the flag bit
    // {entry, scale, frame, position, fraction, flag and length, last frame, frame count}
    const std::tuple<uint16_t, float, uint16_t, float, float, uint16_t, uint16_t, uint32_t> rows[] = {
        {2, 1.0f, 0, 0.0f, 0.0f, 11, 10, 10}, {2, 1.0f, 5, 1.0f, 0.0f, 11, 10, 10},
        {2, 1.0f, 2, 2.0f * 2.0f / 10.0f, 2.0f * 2.0f / 10.0f, 11, 10, 10},
        {2, 1.0f, 7, 2.0f * 7.0f / 10.0f, 2.0f * 7.0f / 10.0f - 1.0f, 11, 10, 10},
        {2, 1.0f, 10, 2.0f, 0.0f, 11, 10, 10}, {2, 1.0f, 30, 2.0f, 0.0f, 11, 10, 10},
        {2, 2.0f, 7, 2.0f * 7.0f / 21.0f, 2.0f * 7.0f / 21.0f, 22, 21, 21},
        {3, 1.0f, 5, 0.5f, 0.5f, 0x800B, 10, 10}};
    for (const auto& [entry, scale, frame, position, fraction, flag_length, last_frame, count] : rows) {
        SCOPED_TRACE(testing::Message() << entry << " " << scale << " " << frame);
        set_request(entry, frame, scale);
        const Time t = run_time();
        // Exact equality works because the rows spell out the same float operations in the same
        // order instead of rounded decimals.
        EXPECT_EQ(t.position, position);
        EXPECT_EQ(t.fraction, fraction);
        EXPECT_EQ(t.last, entry == 2 ? 2.0f : 1.0f);
        // The returned length keeps shot B's flag bit, 0x800B, while the last frame and the frame
        // count are worked out without it.
        EXPECT_EQ(t.flag_length, flag_length);
        EXPECT_EQ(t.last_frame, last_frame);
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, frame_count, {request}).v0_u32(), count);
    }
    // lengths 0 and 1: no last frame, the first keyframe throughout
    for (const auto& [length, count] : std::vector<std::pair<uint16_t, uint32_t>>{{0, 0xFFFF}, {1, 0}}) {
        // For length 0 the two routines differ: frame_count wraps 0 - 1 to 0xFFFF, while the time
        // routine reports last frame 0. Position 0 also means that no division by a zero last
        // frame reaches the result.
        mem.write_u16(shot_a + 0x1E, length);
        set_request(2, 3, 1.0f);
        const Time t = run_time();
        EXPECT_EQ(t.position, 0.0f);
        EXPECT_EQ(t.fraction, 0.0f);
        EXPECT_EQ(t.last_frame, 0);
        EXPECT_EQ(testbench::call_guest(rdram(), &ctx, frame_count, {request}).v0_u32(), count);
    }
}

TEST_F(Keyframes, TheTwoKeyframesAroundTheTimeAreReadAndBlended) {
    // At frame 2 the fraction is 0.4, so the angle is 200 x 0.4 + 100 = 180. The negative third
    // angle makes the later blend run downwards and checks that the sign survives the read.
    write_keyframes({100, 300, -50});
    set_request(2, 2, 1.0f);  // position 0.4
    const Out o = run_evaluate();
    ASSERT_EQ(cartridge->transfers.size(), 1u);
    EXPECT_EQ(cartridge->transfers[0].rom, file_rom() + 0x40) << "the high byte of the keyframe word is not an offset";
    EXPECT_EQ(cartridge->transfers[0].destination, 0x8038CC70u);
    // One transfer brings in both neighbouring keyframes, 2 x 32 bytes, so the start offset alone
    // shows which pair was chosen.
    EXPECT_EQ(cartridge->transfers[0].size, 64u);
    EXPECT_EQ(cartridge->transfers[0].loading_flag, 1) << "a load in progress while it reads";
    const float f = 2.0f * 2.0f / 10.0f;
    for (uint32_t i = 0; i < 7; ++i) EXPECT_EQ(o.values[i], static_cast<float>(i) + 10.0f * f) << i;
    EXPECT_EQ(o.angle, static_cast<int16_t>(std::trunc(200.0f * f + 100.0f)));
    // The halfword at +0x1E is not blended but copied from the earlier keyframe of the pair.
    EXPECT_EQ(o.carried, 0x7700) << "keyframe 0's";
    set_request(2, 7, 1.0f);  // position 1.4: keyframes 1 and 2
    const Out p = run_evaluate();
    // Keyframe 1 begins at 0x40 + 32 = 0x60. The angle falls from 300 by 350 x 0.4 to 160.
    EXPECT_EQ(cartridge->transfers[1].rom, file_rom() + 0x60);
    EXPECT_EQ(p.angle, static_cast<int16_t>(std::trunc(-350.0f * (1.4f - 1.0f) + 300.0f)));
    set_request(2, 10, 1.0f);  // the end: keyframe 2 unblended
    const Out q = run_evaluate();
    // At the end the position is exactly 2, so the read starts at keyframe 2 and its values come
    // out as stored; there is no later keyframe to blend with.
    EXPECT_EQ(cartridge->transfers[2].rom, file_rom() + 0x80);
    EXPECT_EQ(q.values[0], 20.0f);
    EXPECT_EQ(q.angle, -50);
    EXPECT_EQ(q.carried, 0x7702);
}

// From 4000 to -4000 the plain difference is -8000, but the short way is +192. Half of it gives
// 4096, which wraps to -4096 as a signed 13-bit value. Rows at frame 0 have no blend and show the
// wrapping alone: 0x2005 becomes 5 and 0x1FFF becomes -1.
TEST_F(Keyframes, AnglesBlendTheShortWayAndAreKeptTo13Bits) {
    // shot B: 2 keyframes from ROM 0x100, length 11: frame 5 is position 0.5
    // {angle k, angle k + 1, frame, result}
    const std::tuple<int16_t, int16_t, uint16_t, int16_t> rows[] = {
        {4000, -4000, 5, -4096}, {-4000, 4000, 5, -4096}, {0, 2000, 5, 1000}, {4095, 4095, 0, 4095}, {4096, 0, 0, -4096},
        {0x1FFF, 0x1FFF, 0, -1}, {0x2005, 0, 0, 5}};
    for (const auto& [a, b, frame, angle] : rows) {
        write_keyframes({a, b}, 0x100);
        set_request(3, frame, 1.0f);
        EXPECT_EQ(run_evaluate().angle, angle) << a << " " << b;
    }
    // one keyframe: always keyframe 0
    write_shot(shot_b, 0x100, {}, {}, 1, 11);
    // With one keyframe the last index is 0, so the position stays 0 at each frame and the values
    // are those of keyframe 0: float 3 is 3 and the angle is unchanged.
    write_keyframes({1234}, 0x100);
    for (uint16_t frame : {0, 5, 10}) {
        set_request(3, frame, 1.0f);
        const Out o = run_evaluate();
        EXPECT_EQ(o.values[3], 3.0f);
        EXPECT_EQ(o.angle, 1234);
    }
}

// ---- the task's states ---------------------------------------------------------------------------------

class ShotTask : public CameraShots {
protected:
    // Starts shot A at scale 1 without a placement check and returns the task from the slot. The
    // hold stays 0 unless a test writes it at +0x5C.
    uint32_t start_direct() {
        testbench::call_guest(rdram(), &ctx, start_task, {task_a, uint32_t{bank}, uint32_t{2}, testbench::F32{1.0f}});
        return mem.u32(gs + 0x1118);
    }
    // Joins the four register arguments and 13 stack words of one goal call into 17 words, so a
    // test can compare the whole call at once, with floats as raw bits.
    std::vector<uint32_t> goal_words(size_t i) const {
        const testbench::RecordedCall& g = goal->calls()[i];
        std::vector<uint32_t> w{g.a0, g.a1, g.a2, g.a3};
        w.insert(w.end(), g.stack, g.stack + 13);
        return w;
    }
};

TEST_F(ShotTask, PlayReleaseEndWithTheCamerasCurrentPosition) {
    const uint32_t shot = start_direct();
    // A zero answer means the camera path goes on; the first nonzero one moves the task to its
    // next state. Two frames therefore stay in play and the third leaves it.
    play_frame->script_returns({0, 0, 1});
    frames(2);
    EXPECT_EQ(handler_of(shot), play);
    frame();
    EXPECT_EQ(handler_of(shot), release);
    EXPECT_EQ(play_frame->calls().size(), 3u);
    EXPECT_EQ(play_frame->calls()[0].a0, shot);
    // The saved copy still says 100 for this value. Finding 555 in the goal shows that release
    // hands over from where the camera is now, not from where it was at the start.
    mem.write_f32(camera_kind + 0x30, 555.0f);  // the camera has moved since the start
    testbench::MemorySnapshot before(rdram());
    frame();
    EXPECT_EQ(unexpected_changes(before, {{shot + 0x1C, 4}, {shot + 0x5E, 2}}), "");
    ASSERT_EQ(goal->calls().size(), 1u) << "hold frames 0: the release goes at once";
    // Release passes mode 3 with the live camera values, and the last float is the 35 that the
    // starter stored at +0x78.
    EXPECT_EQ(goal_words(0), (std::vector<uint32_t>{0x8038B59C, 508, shot, 3, 1, bits(1.0f), bits(555.0f), bits(101.0f), bits(102.0f),
                                                    bits(1.0f), bits(103.0f), bits(104.0f), bits(105.0f), bits(1.0f), bits(35.0f), 1, 0}));
    EXPECT_EQ(handler_of(shot), end);
    // The end state empties the slot and removes the task from its parent, so a new shot can start
    // afterwards.
    frame();
    EXPECT_EQ(mem.u32(gs + 0x1118), 0u);
    EXPECT_TRUE(children_of(task_a).empty());
}

TEST_F(ShotTask, HoldNFramesThenTheReturnRepeatsUntilTheCameraIsBack) {
    const uint32_t shot = start_direct();
    mem.write_u16(shot + 0x5C, 3);
    // Writing the handler word puts the task straight into hold, with no need to play a path
    // first.
    mem.write_u32(shot + 0x1C, hold);
    for (int f = 1; f <= 3; ++f) {
        frame();
        EXPECT_EQ(handler_of(shot), hold) << f;
    }
    frame();
    EXPECT_EQ(handler_of(shot), restore) << "frame N + 1";
    // Hold compares before it counts, so N = 3 takes four frames and leaves the counter at 4.
    // Release relies on that leftover count further down.
    EXPECT_EQ(mem.u16(shot + 0x5E), 4);
    // Restore repeats the same goal call each frame while the answer is nonzero, and only 0 lets
    // it go on to release. The four calls must be identical, built from the values saved at the
    // start.
    goal->script_returns({1, 2, 2, 0}, 0);
    for (int f = 1; f <= 3; ++f) {
        frame();
        EXPECT_EQ(handler_of(shot), restore) << "1 moving, 2 another owner";
    }
    frame();
    EXPECT_EQ(handler_of(shot), release);
    EXPECT_EQ(goal->calls().size(), 4u);
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(goal_words(i), (std::vector<uint32_t>{0x8038B604, 532, shot, 0, 2, bits(1.0f), bits(100.0f), bits(101.0f), bits(102.0f),
                                                        bits(1.0f), bits(103.0f), bits(104.0f), bits(105.0f), bits(1.0f), bits(35.0f), 1, 0}));
    frame();
    EXPECT_EQ(handler_of(shot), end) << "the counter is already past N";
    EXPECT_EQ(goal->calls().size(), 5u);
}

TEST_F(ShotTask, TheEarlyEndAndTheReleasesOwnCount) {
    const uint32_t shot = start_direct();
    mem.write_u16(shot + 0x5C, 50);
    // The halfword at +0x42 asks for an early end. Hold obeys it at once despite its 50 frames,
    // and release does too, since it is still set for the second call.
    mem.write_u16(shot + 0x42, 1);
    call_handler(hold, shot);
    EXPECT_EQ(handler_of(shot), restore);
    EXPECT_EQ(mem.u16(shot + 0x5E), 0) << "an early end does not count";
    mem.write_u16(gs + 0x2C, 11);
    call_handler(release, shot);
    EXPECT_EQ(handler_of(shot), end);
    EXPECT_EQ(goal->calls().back().a3, 8u) << "mode 8 in game modes 10 and 11";
    // With the early end withdrawn and the counter back at 0, release has to count by itself. It
    // counts before it compares, so N = 3 ends on the third call, one frame sooner than hold
    // would.
    mem.write_u16(shot + 0x42, 0);
    mem.write_u16(shot + 0x5C, 3);
    mem.write_u16(shot + 0x5E, 0);
    mem.write_u32(shot + 0x1C, release);
    call_handler(release, shot);
    call_handler(release, shot);
    EXPECT_EQ(handler_of(shot), release);
    call_handler(release, shot);
    EXPECT_EQ(handler_of(shot), end) << "the counter after this frame reached 3";
}

// Start frame 6 is compared with the model's frame at +0x20. At 5 the task stays in wait and its
// bank and entry are still zero; at 6 they are filled in from link 1.
TEST_F(ShotTask, TheWaitSetsTheShotWhenTheModelReachesTheStartFrame) {
    write_table({{0, 0, 6, 10, {link(1), 0, 0}}});
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, testbench::F32{0.75f}});
    const uint32_t shot = mem.u32(gs + 0x1118);
    ASSERT_NE(shot, 0u);
    mem.write_u16(model_a + 0x20, 5);
    frame();
    EXPECT_EQ(handler_of(shot), wait);
    EXPECT_EQ(mem.u16(shot + 0x30), 0);
    mem.write_u16(model_a + 0x20, 6);
    // A leftover frame number in the request must be reset to 0, otherwise the new shot would
    // begin part of the way through its path.
    mem.write_u16(request + 4, 9);
    testbench::MemorySnapshot before(rdram());
    frame();
    EXPECT_EQ(unexpected_changes(before, {{shot + 0x1C, 4}, {shot + 0x30, 4}, {request, 12}}), "");
    EXPECT_EQ(handler_of(shot), next_state);
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(shot + 0x30), mem.u16(shot + 0x32)}), (std::vector<uint32_t>{bank, 3}));
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(request), mem.u16(request + 2), mem.u16(request + 4)}), (std::vector<uint32_t>{bank, 3, 0}));
    EXPECT_EQ(mem.f32(request + 8), 0.75f);
}

TEST_F(ShotTask, AReactionShotChainsItsLinksThenHoldsAndReturnsTheCamera) {
    write_table({{0, 0x04, 0, 3, {link(0), 0, 0}}});
    // Link 1 must pass the placement check again when the chain reaches it, which is why the rays
    // are counted twice at the end.
    mem.write_u32(link(0) + 8, link(1));  // link 0 leads on to link 1, which ends the chain
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, testbench::F32{1.0f}});
    const uint32_t shot = mem.u32(gs + 0x1118);
    ASSERT_NE(shot, 0u);
    // Each pair 0, 1 is one shot of two frames. The first 1 leads back to wait for the next link,
    // the second finds the chain at its end.
    play_frame->script_returns({0, 1, 0, 1});
    std::vector<uint32_t> states;
    std::vector<uint32_t> entries;
    // The states are noted before each frame runs and the entries after it, so entries[0] is what
    // the first wait stored. The limit of 20 keeps a task that never ends from hanging the test.
    for (int f = 0; f < 20 && mem.u32(gs + 0x1118) != 0; ++f) {
        states.push_back(handler_of(shot));
        frame();
        entries.push_back(mem.u16(shot + 0x32));
    }
    // Flag 0x04 sends the finished chain to hold instead of release. The 3 hold frames show as
    // four hold states, then one restore, one release and one end.
    EXPECT_EQ(states, (std::vector<uint32_t>{wait, next_state, next_state, wait, next_state, next_state, hold, hold, hold, hold,
                                             restore, release, end}));
    EXPECT_EQ(entries[0], 2u) << "link 0's shot";
    EXPECT_EQ(entries[3], 3u) << "then link 1's";
    EXPECT_EQ(goal->calls().size(), 2u) << "one return, one release";
    EXPECT_EQ(goal->calls()[0].a1, 532u);
    EXPECT_EQ(goal->calls()[1].a1, 508u);
    EXPECT_EQ(mem.u32(gs + 0x1118), 0u);
    EXPECT_EQ(rays->calls().size(), 2u * 17u) << "each link passed the placement check";
}

TEST_F(ShotTask, WithoutTheHoldFlagTheShotIsReleasedAndAnEarlyEndCutsTheHold) {
    write_table({{0, 0x00, 0, 3, {link(0), 0, 0}}});
    testbench::call_guest(rdram(), &ctx, start_reaction, {task_a, testbench::F32{1.0f}});
    const uint32_t shot = mem.u32(gs + 0x1118);
    play_frame->script_returns({1});
    // The first frame is the wait, the second plays and gets the nonzero answer. Without flag 0x04
    // the task goes straight to release, which then uses up the 3 hold frames itself.
    frames(2);
    EXPECT_EQ(handler_of(shot), release) << "hold frames 3 still counted by the release";
    frames(2);
    EXPECT_EQ(handler_of(shot), release);
    frame();
    EXPECT_EQ(handler_of(shot), end);
    // a direct shot starts with the anchor, then plays
    frame();
    // The definition now starts in the anchoring state that SetUp leaves out. One frame of it must
    // store the combatant's position and heading and hand over to play.
    mem.write_words(0x80387C50, {0x00156602, 0x40, 0, 0x80374960, 0});
    place(kind_a, 4.0f, 5.0f, 6.0f, 0x200);
    const uint32_t direct = start_direct();
    frame();
    EXPECT_EQ(mem.f32(direct + 0x34), 4.0f);
    EXPECT_EQ(mem.u16(direct + 0x40), 0x200);
    EXPECT_EQ(handler_of(direct), play);
}

TEST_F(ShotTask, TheAnchorFollowsTheCombatantWithoutTheHalfTurn) {
    const uint32_t shot = start_direct();
    // Class 5 would turn the heading by half a turn in start_reaction. Here the stored heading
    // must stay 0x0400, so the anchor routine takes the combatant's heading as it is.
    mem.write_u8(record_a + 0x2D8, 5);
    place(kind_a, 7.0f, 8.0f, 9.0f, 0x0400);
    testbench::call_guest(rdram(), &ctx, anchor, {shot});
    EXPECT_EQ((std::vector<float>{mem.f32(shot + 0x34), mem.f32(shot + 0x38), mem.f32(shot + 0x3C)}), (std::vector<float>{7, 8, 9}));
    EXPECT_EQ(mem.u16(shot + 0x40), 0x0400);
    EXPECT_EQ(mem.f32(shot + 0x44), trig(0x8001EAD0, 0x0400));
    EXPECT_EQ(mem.f32(shot + 0x48), trig(0x8001EB64, 0x0400));
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(request), mem.u16(request + 2), mem.u16(request + 4)}), (std::vector<uint32_t>{bank, 2, 0}));
    // the request being played: the slot task's shot and scale from frame 0
    mem.write_u16(shot + 0x30, 0x1234);
    // Values unlike the earlier ones show that publish copies from the task now. Its argument is
    // 0, so it must find the task through the slot, and the old frame 99 must return to 0.
    mem.write_u16(shot + 0x32, 0x0567);
    mem.write_f32(shot + 0x50, 1.5f);
    mem.write_u16(request + 4, 99);
    testbench::MemorySnapshot before(rdram());
    testbench::call_guest(rdram(), &ctx, publish, {uint32_t{0}});
    EXPECT_EQ((std::vector<uint32_t>{mem.u16(request), mem.u16(request + 2), mem.u16(request + 4)}), (std::vector<uint32_t>{0x1234, 0x0567, 0}));
    EXPECT_EQ(mem.f32(request + 8), 1.5f);
    EXPECT_EQ(unexpected_changes(before, {{request, 12}}), "");
    testbench::call_guest(rdram(), &ctx, clear_slot, {});
    EXPECT_EQ(mem.u32(gs + 0x1118), 0u);
}

}  // namespace
