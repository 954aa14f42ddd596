// The damage reaction after an unguarded hit, state by state: one harness over
// the ten states from the flight to the stand (the task's event bits, the
// scripted ground ray and animation step, the hit points, against the
// animation started, the next state, the rumble and the class left), the
// camera takeover that ends the frame of each, the ground rays' ends, the
// dust burst by scene and ground, the ground sounds, and whole runs from the
// hit: over an edge, onto the ground, the guard and the defeat into the end
// countdown with its request for game mode 8.
#include <gtest/gtest.h>

#include <bit>
#include <optional>

#include "section153_rig.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

using namespace section153_rig;
namespace s6 = velquora::section_6;
namespace s11 = velquora::section_11;
namespace s14 = velquora::section_14;
using testbench::PatchedEntryFake;

// States are named by the address of their routine. A test writes one into task word +0x1C and
// calls it, and the routine moves the reaction on by writing another address there, so a change of
// state shows up as a changed word.
constexpr uint32_t flight = 0x8037A320, drop = 0x8037AC08, landing = 0x8037A6F4, down = 0x8037A960;
constexpr uint32_t fallen_a = 0x8037AEA8, turn = 0x8037AFD0, turn_end = 0x8037B08C, fallen_b = 0x8037B118;
constexpr uint32_t rise = 0x8037AA80, stand = 0x8037AB08;
constexpr uint32_t start = 0x80379970, guard = 0x8037B240, recover = 0x8037B4E4;
constexpr uint32_t camera_state = 0x8037B64C, countdown = 0x8037B86C, end_idle = 0x8037B9E4;
constexpr uint32_t character_control = 0x801E5010;
// Scratch records that the states reach through pointers: SetUp stores the model at task +0x5C,
// the camera at gs +0xE8 and the camera's record at camera +0x2C. The blocks lie 0x100 or 0x200
// bytes apart, so a test field with a larger offset would land in the next block.
constexpr uint32_t task = 0x8056A000, model = 0x8056A200, player = 0x8056A300, player_rec = 0x8056A400;
constexpr uint32_t camera = 0x8056A500, camera_rec = 0x8056A600;
constexpr uint32_t class_byte = 0x80388A6C, frames_byte = 0x8038A93C, saved_230 = 0x8038A93E;
constexpr uint32_t status = 0x8017DC40, damage = 0x80388A68, push = 0x8038A930;
constexpr uint32_t turn_record = 0x80388A5C, standing_record = 0x80216B90, damping = 0x80389800;
// An animation id that no expected result uses as a newly started one. Finding it still in the
// model after a call therefore proves that the state started nothing, and it cannot equal the ids
// in the turn or standing record either.
constexpr uint32_t untouched_id = 0x0BADF00D;
// A factor with an exact binary form, so the damped velocities come out exact: 2.0 becomes 1.5 and
// -4.0 becomes -3.0.
constexpr double k3 = 0.75;

class DamageRecovery : public Section153Test {
protected:
    // Links the scratch records and gives each test the same start: the player at (10, 20, 30)
    // with yaw 0x0100, scene 12 and 40 of 100 hit points. Tests that loop over rows must rewrite
    // what an earlier row changed, because this runs once per test and not once per row.
    void SetUp() override {
        Section153Test::SetUp();
        mem.write_words(task + 0x5C, {model});
        // Three words make up the model's animation state: the id, then a word with the frame in
        // its upper half and the flags in its lower half, then the speed as a float. This is why
        // 0x00050000 means frame 5 in the tables below.
        mem.write_words(model + 0x1C, {untouched_id, 0x00000000, bits(1.0f)});
        bind_player(player, player_rec);
        mem.write_words(gs + 0xE8, {camera});
        mem.write_words(camera + 0x2C, {camera_rec});
        mem.write_words(player_rec + 4, {bits(10.0f), bits(20.0f), bits(30.0f)});
        mem.write_u16(player_rec + 0x12, 0x0100);
        mem.write_f64(damping, k3);
        // The ids in these two records are what the turn-end and stand states wait to see in the
        // model, so rows that should finish use 0x01900075 and 0x01680041 as their starting id.
        mem.write_words(turn_record, {0x01900075, 0, bits(1.0f)});
        mem.write_words(standing_record, {0x01680041, 0, bits(1.0f)});
        mem.write_u16(gs + 0x04, 12);
        hp(100, 40);
    }
    // Maximum and current hit points are neighbouring halfwords, the maximum first. Damage and
    // defeat are read back from the second one, at status +2.
    void hp(uint16_t max, uint16_t current) {
        mem.write_u16(status, max);
        mem.write_u16(status + 2, current);
    }
    uint32_t handler() const { return mem.u32(task + 0x1C); }
    // The state's own address goes into the handler word first, so a state that keeps waiting
    // leaves its address there and the test can tell waiting from moving on.
    void run(uint32_t state) {
        mem.write_words(task + 0x1C, {state});
        call_handler(state, task);
    }
    // The fakes live as long as the fixture, so calls from one row would be counted in the next
    // without this. A fake added to the fixture whose calls are checked inside a loop has to join
    // the list; those declared in DamageRun are not in it.
    void clear_all() {
        for (auto* f : {&step, &ray, &rumble, &parts, &blend, &burst, &ground_sound, &playing, &alt, &points}) f->clear_calls();
    }
    std::array<uint32_t, 3> rumble_of(size_t i) const {
        const auto& r = rumble.calls()[i];
        return {r.a0, r.a1, r.a2};
    }
    // Each fake takes over the routine at its address, records the argument registers and stack
    // words of a call, and returns scripted values: first those of the list in order, then the
    // fallback given as the second argument.
    PatchedEntryFake step{s6::animate_model_address, s6::animate_model};
    PatchedEntryFake ray{s14::raycast_skip_surfaces_1_hit_address, s14::raycast_skip_surfaces_1_hit};
    PatchedEntryFake rumble{s11::set_controller_rumble_address, s11::set_controller_rumble};
    PatchedEntryFake parts{s11::set_objects_vec5c_all_address, s11::set_objects_vec5c_all};
    PatchedEntryFake blend{s6::blend_model_animation_address, s6::blend_model_animation};
    PatchedEntryFake burst{s14::start_effect_burst_at_object_address, s14::start_effect_burst_at_object};
    PatchedEntryFake ground_sound{s14::play_task_surface_sound_address, s14::play_task_surface_sound};
    PatchedEntryFake playing{s6::sound_is_playing_address, s6::sound_is_playing};
    PatchedEntryFake alt{s6::play_sound_alt_address, s6::play_sound_alt};
    PatchedEntryFake points{s14::update_task_part_points_address, s14::update_task_part_points};
};

using Rumble = std::optional<std::array<uint32_t, 3>>;
// The three rumble arguments a state passes in a0 to a2. In the flight rows classes 0 to 3 give
// the strong set and classes 4 to 7 the weak one.
constexpr std::array<uint32_t, 3> strong{0, 7, 6}, weak{0, 3, 5};

// Drives one call of one state per row. The inputs are the class, the event bits, the scripted ray
// and animation results and the hit points; the whole outcome is compared, including the calls
// that must not happen.
TEST_F(DamageRecovery, EachStateWaitsForItsConditionAndStartsTheNextAnimation) {
    struct Row {
        const char* name;
        uint32_t state;
        uint8_t klass;
        // For the flight, bit 0x8 asks for the edge ray and bit 0x4 allows a landing once the
        // animation has ended. With 0xC the edge ray comes first: a miss goes to the drop after
        // one ray, while a hit goes on to the landing and its second ray.
        uint32_t event_bits;  // task word +0x30
        // Ray results in the order they are consumed. The length is also the exact number of rays
        // expected, so an empty list means that the state must not look for ground at all in that
        // row.
        std::vector<int32_t> rays;
        // 1 means that the animation has ended. The turn-end and stand rows set it against the
        // outcome, 0 where the state moves on and 1 where it waits, which shows that those two go
        // by the model's id instead.
        int32_t step;
        // Zero sends the landing and both fallen states to the countdown, but not before their
        // animation has ended. The other rows with zero show the flight, drop, down, turn,
        // turn-end, rise and stand states going on as usual.
        uint16_t hp;
        uint32_t id_before;
        uint32_t id_after, next;
        Rumble rumble;
        // Classes of 4 and above lose 4 when the flight ends, whether over an edge or on the
        // ground: 5 leaves 1, 6 leaves 2 and 7 leaves 3. A flight that goes on keeps its class, as
        // the first row shows with 5.
        uint8_t class_after;
    };
    // In these rows classes 1 and 2 leave the drop for fallen_a, and classes 0 and 3 leave it for
    // fallen_b. The flight's landing animation is chosen by the class before it is reduced, so 0
    // starts 0x190006F but 4 starts 0x1900071. The ray result does not decide a landing: class 6
    // lands with a 0.
    const Row rows[] = {
        {"flight, ground below", flight, 5, 0x8, {1}, 0, 40, untouched_id, untouched_id, flight, {}, 5},
        {"flight, over an edge, class 5", flight, 5, 0x8, {0}, 0, 40, untouched_id, 0x190006D, drop, weak, 1},
        {"flight, over an edge, class 3", flight, 3, 0x8, {0}, 1, 40, untouched_id, 0x190006A, drop, strong, 3},
        {"flight, over an edge, class 4", flight, 4, 0xC, {0}, 1, 40, untouched_id, 0x190006A, drop, weak, 0},
        {"flight lands, class 0", flight, 0, 0x4, {1}, 1, 40, untouched_id, 0x190006F, landing, strong, 0},
        {"flight lands, class 1", flight, 1, 0x4, {1}, 1, 40, untouched_id, 0x1900070, landing, strong, 1},
        {"flight lands, class 2", flight, 2, 0xC, {1, 1}, 1, 40, untouched_id, 0x1900070, landing, strong, 2},
        {"flight lands, class 4", flight, 4, 0x4, {1}, 1, 40, untouched_id, 0x1900071, landing, weak, 0},
        {"flight lands, class 6", flight, 6, 0x4, {0}, 1, 0, untouched_id, 0x1900072, landing, weak, 2},
        {"flight lands, class 7", flight, 7, 0x4, {1}, 1, 40, untouched_id, 0x1900071, landing, weak, 3},
        {"flight, animation running", flight, 1, 0x4, {}, 0, 40, untouched_id, untouched_id, flight, {}, 1},
        {"flight, animation ended in the air", flight, 1, 0x0, {}, 1, 40, untouched_id, untouched_id, flight, {}, 1},
        {"drop ends, class 1", drop, 1, 0x4, {1}, 1, 40, untouched_id, 0x190006E, fallen_a, strong, 1},
        {"drop ends, class 2", drop, 2, 0x4, {0}, 1, 40, untouched_id, 0x190006E, fallen_a, strong, 2},
        {"drop ends, class 0", drop, 0, 0x4, {1}, 1, 40, untouched_id, 0x190006B, fallen_b, strong, 0},
        {"drop ends, class 3", drop, 3, 0x4, {1}, 1, 0, untouched_id, 0x190006B, fallen_b, strong, 3},
        {"drop, still falling", drop, 1, 0x0, {}, 1, 40, untouched_id, untouched_id, drop, {}, 1},
        {"landing comes to rest, class 1", landing, 1, 0x0, {1}, 1, 40, untouched_id, 0x1900074, down, {}, 1},
        {"landing comes to rest, class 3", landing, 3, 0x0, {1}, 1, 40, untouched_id, 0x1900076, down, {}, 3},
        {"landing without ground", landing, 1, 0x0, {0}, 1, 40, untouched_id, untouched_id, landing, {}, 1},
        {"landing, sliding", landing, 1, 0x4, {}, 0, 40, untouched_id, untouched_id, landing, {}, 1},
        {"landing, defeated", landing, 1, 0x0, {1}, 1, 0, untouched_id, untouched_id, countdown, {}, 1},
        {"down, ground and the end", down, 2, 0x0, {1}, 1, 40, untouched_id, 0x1900075, rise, {}, 2},
        {"down, class 0, no hit points", down, 0, 0x0, {1}, 1, 0, untouched_id, 0x1900077, rise, {}, 0},
        {"down, no ground", down, 2, 0x0, {0}, 1, 40, untouched_id, untouched_id, down, {}, 2},
        {"down, lying", down, 2, 0x0, {1}, 0, 40, untouched_id, untouched_id, down, {}, 2},
        {"fallen A ends", fallen_a, 1, 0x0, {}, 1, 1, untouched_id, 0x190001A, turn, {}, 1},
        {"fallen A, defeated", fallen_a, 1, 0x0, {}, 1, 0, untouched_id, untouched_id, countdown, {}, 1},
        {"fallen A, lying", fallen_a, 1, 0x0, {}, 0, 0, untouched_id, untouched_id, fallen_a, {}, 1},
        {"turn ends", turn, 2, 0x0, {}, 1, 0, untouched_id, untouched_id, turn_end, {}, 2},
        {"turn, turning", turn, 2, 0x0, {}, 0, 40, untouched_id, untouched_id, turn, {}, 2},
        {"turn end, turned", turn_end, 2, 0x0, {}, 0, 0, 0x01900075, 0x01900075, rise, {}, 2},
        {"turn end, blending", turn_end, 2, 0x0, {}, 1, 40, 0x0190001A, 0x0190001A, turn_end, {}, 2},
        {"fallen B ends", fallen_b, 0, 0x0, {}, 1, 40, untouched_id, 0x1900077, rise, {}, 0},
        {"fallen B, defeated", fallen_b, 3, 0x0, {}, 1, 0, untouched_id, untouched_id, countdown, {}, 3},
        {"rise ends", rise, 0, 0x0, {}, 1, 0, untouched_id, untouched_id, stand, {}, 0},
        {"rise, getting up", rise, 0, 0x0, {}, 0, 40, untouched_id, untouched_id, rise, {}, 0},
        {"stand, standing", stand, 0, 0x0, {}, 0, 0, 0x01680041, 0x01680041, character_control, {}, 0},
        {"stand, blending", stand, 0, 0x0, {}, 1, 40, 0x0190001A, 0x0190001A, stand, {}, 0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        clear_all();
        mem.write_u8(class_byte, r.klass);
        mem.write_words(task + 0x30, {r.event_bits});
        mem.write_words(model + 0x1C, {r.id_before, 0x00050000, bits(1.0f)});  // frame 5: no first-frame actions
        mem.write_words(task + 0x40, {bits(1.0f), bits(2.0f), bits(3.0f)});
        hp(100, r.hp);
        // A value other than zero, so that the clearing done on the way into the countdown can be
        // seen.
        mem.write_u8(frames_byte, 9);
        ray.script_returns(r.rays, 1);
        step.script_returns({r.step}, 0);
        mem.write_words(task + 0x1C, {r.state});
        // The snapshot has to follow the last setup write. Taken earlier, it would count the row's
        // own preparation as changes made by the state.
        const testbench::MemorySnapshot before(rdram());
        call_handler(r.state, task);
        // What a state may write: its handler, the model's animation state, the velocity, the class and
        // the countdown byte (the stand state's own outputs are checked on their own below).
        if (r.next != character_control) {
            EXPECT_EQ(unexpected_changes(before, {{task + 0x1C, 4}, {model + 0x1C, 12}, {task + 0x40, 12}, {class_byte, 1},
                                                  {frames_byte, 1}}),
                      "");
        }
        EXPECT_EQ(handler(), r.next);
        EXPECT_EQ(mem.u32(model + 0x1C), r.id_after);
        // A changed id stands for an animation start, which must also clear the frame word and
        // hand the new id and the old speed to the parts routine once. With the id unchanged, that
        // routine must not have been called.
        if (r.id_after != r.id_before) {
            EXPECT_EQ(mem.u32(model + 0x20), 0u) << "frame and flags cleared";
            ASSERT_EQ(parts.calls().size(), 1u);
            EXPECT_EQ(parts.calls()[0].a1, r.id_after);
            EXPECT_EQ(parts.calls()[0].a3, bits(1.0f)) << "the speed stays";
        } else {
            EXPECT_TRUE(parts.calls().empty());
        }
        EXPECT_EQ(ray.calls().size(), r.rays.size());
        if (r.rumble) {
            ASSERT_EQ(rumble.calls().size(), 1u);
            EXPECT_EQ(rumble_of(0), *r.rumble);
        } else {
            EXPECT_TRUE(rumble.calls().empty());
        }
        EXPECT_EQ(mem.u8(class_byte), r.class_after);
        EXPECT_EQ(mem.u16(status + 2), r.hp) << "no state changes the hit points";
        // Entering the countdown has two effects besides the handler change: the countdown byte is
        // reset and one sound, number 10, is played. Other transitions must not touch the sound.
        if (r.next == countdown) {
            EXPECT_EQ(mem.u8(frames_byte), 0u);
            ASSERT_EQ(alt.calls().size(), 1u);
            EXPECT_EQ(alt.calls()[0].a0, 10u);
        } else {
            EXPECT_TRUE(alt.calls().empty());
        }
    }
}

TEST_F(DamageRecovery, TheRecordStatesBlendTheirRecordsAndTheStandGivesControlBack) {
    struct Row {
        uint32_t state, id, record, count;
    };
    // The turn states blend towards the turn record with a count of 10, the rise and stand states
    // towards the standing record with a count of 5. The untouched id keeps the turn-end and stand
    // states from finishing on this call.
    for (const Row r : {Row{turn, untouched_id, 0x80388A5C, 10}, Row{turn_end, untouched_id, 0x80388A5C, 10},
                        Row{rise, untouched_id, 0x80216B90, 5}, Row{stand, untouched_id, 0x80216B90, 5}}) {
        SCOPED_TRACE(testing::Message() << std::hex << r.state);
        clear_all();
        mem.write_words(model + 0x1C, {r.id, 0x00050000});
        step.script_returns({1}, 1);
        run(r.state);
        ASSERT_EQ(blend.calls().size(), 1u);
        EXPECT_EQ(blend.calls()[0].a0, object_array);
        EXPECT_EQ(blend.calls()[0].a1, model);
        // The record is passed by value, so a2 holds its first word, the animation id, and not its
        // address. The count is a halfword argument further along on the stack, hence the mask on
        // the next check.
        EXPECT_EQ(blend.calls()[0].a2, mem.u32(r.record));
        EXPECT_EQ(blend.calls()[0].stack[1] & 0xFFFF, r.count);
    }
    mem.write_u16(gs + 0xEF0, 0x5F5F);  // every bit but the takeover request
    mem.write_words(gs + 0xEFC, {0x00000101});
    mem.write_words(task + 0x2C, {0x00000003});
    mem.write_u8(saved_230, 0x42);
    mem.write_u8(gs + 0x230, 1);
    mem.write_words(model + 0x1C, {0x01680041});
    clear_all();
    run(stand);
    EXPECT_EQ(handler(), character_control);
    // The starting value 0x5F5F has neither 0x2000 nor 0x0080 set. Merging the new bits in would
    // give 0x7FDF, so 0x2080 can only come from a plain store.
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x2080u) << "the whole flag word replaced";
    EXPECT_EQ(mem.u32(task + 0x54), 0x101u);
    ASSERT_EQ(points.calls().size(), 1u);
    EXPECT_EQ(points.calls()[0].a0, task);
    EXPECT_EQ(points.calls()[0].a1, 0u);
    // The bits 0xE0 are added to the 3 already there, giving 0xE3; a plain store would lose the
    // low two bits.
    EXPECT_EQ(mem.u32(task + 0x2C), 0xE3u);
    EXPECT_EQ(mem.u16(0x80216BF8), 45u);
    EXPECT_EQ(mem.u8(gs + 0x230), 0x42u);
}

// Flag 0x8000 in the halfword at gs +0xEF0 moves any of the ten states to the camera state. The
// expected steps, blends, yaw and height record how much of its work each state does before it
// looks at that flag.
TEST_F(DamageRecovery, TheTakeoverEndsTheFrameOfEveryStateAfterWhatCameBeforeIt) {
    struct Row {
        uint32_t state;
        uint8_t klass;
        // The start yaw 0x0100 less 0x0800 goes below zero and wraps within 13 bits to 0x1900. The
        // drop turns the player for class 2 but not for class 1, and the landing for class 3 but
        // not for class 1.
        uint16_t yaw_after;
        float y_after;
        size_t steps, blends;
    };
    // First frames (model frame 0): the drop, landing and turn states turn the player before the test.
    const Row rows[] = {{flight, 2, 0x0100, 20.0f, 1, 0},   {drop, 2, 0x1900, 15.0f, 1, 0},  {drop, 1, 0x0100, 15.0f, 1, 0},
                        {landing, 3, 0x1900, 20.0f, 0, 0},  {landing, 1, 0x0100, 20.0f, 0, 0}, {down, 2, 0x0100, 20.0f, 0, 0},
                        {fallen_a, 1, 0x0100, 20.0f, 1, 0}, {turn, 0, 0x1900, 20.0f, 1, 0},  {turn_end, 0, 0x0100, 20.0f, 0, 1},
                        {fallen_b, 0, 0x0100, 20.0f, 1, 0}, {rise, 0, 0x0100, 20.0f, 0, 0},  {stand, 0, 0x0100, 20.0f, 0, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << r.state << " class " << int{r.klass});
        clear_all();
        mem.write_u16(gs + 0xEF0, 0x8000);
        mem.write_u8(class_byte, r.klass);
        // Both event bits are set and the step reports an ended animation, so a state that ignored
        // the takeover would have its conditions to move on. The checks for no ray, no animation
        // start and no rumble depend on this.
        mem.write_words(task + 0x30, {0xC});
        mem.write_words(model + 0x1C, {0x01900075, 0x00000000});
        // The drop lowers the player by 5 and some states turn the player, so position and yaw are
        // written again for each row.
        mem.write_words(player_rec + 4, {bits(10.0f), bits(20.0f), bits(30.0f)});
        mem.write_u16(player_rec + 0x12, 0x0100);
        step.script_returns({}, 1);
        run(r.state);
        EXPECT_EQ(handler(), camera_state);
        EXPECT_EQ(mem.u16(player_rec + 0x12), r.yaw_after) << "a quarter turn is (yaw - 0x800) & 0x1FFF";
        EXPECT_EQ(mem.f32(player_rec + 8), r.y_after);
        EXPECT_EQ(step.calls().size(), r.steps);
        EXPECT_EQ(blend.calls().size(), r.blends);
        EXPECT_TRUE(ray.calls().empty());
        EXPECT_TRUE(parts.calls().empty());
        EXPECT_TRUE(rumble.calls().empty());
        EXPECT_EQ(mem.u8(class_byte), r.klass);
    }
}

TEST_F(DamageRecovery, TheGroundRaysSpanTheirHeightsUnderThePlayer) {
    struct Row {
        uint32_t state, event_bits;
        // Heights for a player at y 20: the flight looks from 20 + 0.5 down to 20 - 6, the landing
        // to 20 - 5, the down state from 20 + 1 to 20 - 7. The drop runs its first frame here,
        // which lowers y to 15 before the ray goes from 15.5 to 14.
        float from_y, to_y;
    };
    for (const Row r : {Row{flight, 0x8, 20.5f, 14.0f}, Row{landing, 0x0, 20.5f, 15.0f}, Row{down, 0x0, 21.0f, 13.0f},
                        Row{drop, 0x4, 15.5f, 14.0f}}) {
        SCOPED_TRACE(testing::Message() << std::hex << r.state);
        clear_all();
        mem.write_words(player_rec + 4, {bits(10.0f), bits(20.0f), bits(30.0f)});
        mem.write_words(task + 0x30, {r.event_bits});
        mem.write_words(model + 0x1C, {untouched_id, r.state == drop ? 0x00000000u : 0x00050000u});
        // The flight gets an unfinished animation so that its edge ray is the one examined; the
        // other three cast their ray once the animation has ended.
        step.script_returns({r.state == flight ? 0 : 1}, 0);
        ray.script_returns({}, 1);
        run(r.state);
        ASSERT_GE(ray.calls().size(), 1u);
        const auto& c = ray.calls()[0];
        // The first two float arguments travel in f12 and f14 and the later ones as raw bits in
        // a2, a3 and on the stack. In order they are the start x, y, z and then the end x, y, z; x
        // and z agree, so the ray is vertical.
        EXPECT_EQ(c.f12, 10.0f);
        EXPECT_EQ(c.f14, r.from_y);
        EXPECT_EQ(c.a2, bits(30.0f));
        EXPECT_EQ(c.a3, bits(10.0f));
        EXPECT_EQ(c.stack[0], bits(r.to_y));
        EXPECT_EQ(c.stack[1], bits(30.0f));
    }
    // y + 0.5 in double precision: the float sum would round differently.
    clear_all();
    mem.write_words(player_rec + 4, {bits(10.0f), bits(16777215.0f), bits(30.0f)});
    mem.write_words(task + 0x30, {0x8});
    step.script_returns({}, 0);
    run(flight);
    ASSERT_EQ(ray.calls().size(), 1u);
    EXPECT_EQ(ray.calls()[0].f14, static_cast<float>(16777215.0 + 0.5));
}

TEST_F(DamageRecovery, TheDustBurstIsLeftOutOnSomeGroundsOfThreeScenes) {
    struct Row {
        uint16_t scene;
        uint8_t marking;
        int32_t ground;
        bool burst;
    };
    // The burst is dropped when the ray hits and the marking byte fits the scene: 2 in scene 80, 5
    // in scene 77, 2 in scene 81. With a ray result of 0 the same scene and marking still give a
    // burst, and scene 12 gives one with a hit.
    const Row rows[] = {{12, 3, 1, true},  {80, 1, 1, true}, {80, 2, 1, false}, {77, 5, 1, false}, {77, 5, 0, true},
                        {81, 2, 1, false}, {81, 3, 1, true}, {81, 1, 1, true},  {81, 2, 0, true}};
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "scene " << r.scene << " marking " << int{r.marking} << " ground " << r.ground);
        clear_all();
        mem.write_u16(gs + 0x04, r.scene);
        mem.write_u8(gs + 0x35B, r.marking);
        mem.write_u8(class_byte, 1);
        // Bit 0x4 without 0x8 skips the edge ray, so the single scripted result goes to the ray
        // that the burst depends on. The landing follows in either case.
        mem.write_words(task + 0x30, {0x4});
        step.script_returns({1}, 0);
        ray.script_returns({r.ground});
        run(flight);
        EXPECT_EQ(handler(), landing);
        ASSERT_EQ(burst.calls().size(), r.burst ? 1u : 0u);
        if (r.burst) {
            EXPECT_EQ(burst.calls()[0].a0, task);
            EXPECT_EQ(burst.calls()[0].a1, object_array);
        }
    }
}

TEST_F(DamageRecovery, TheGroundSoundsPlayOnlyWhenNoneOfTheirsIsPlaying) {
    struct Row {
        const char* name;
        uint32_t state, event_bits;
        uint16_t frame;
        int32_t busy;          // v0 of sound_is_playing for every id
        // The ids are asked one after another and the first one found playing ends the search:
        // three questions when all are silent, one when the first is busy. From 776 the ids asked
        // are 776, 777 and 778.
        size_t asked;          // ids asked
        uint32_t first_id;
        int32_t mode;          // -1 = no sound
    };
    const Row rows[] = {
        {"landing slides", landing, 0x4, 5, 0, 3, 776, 0},
        {"landing slides, one playing", landing, 0x4, 5, 1, 1, 776, -1},
        {"landing at rest", landing, 0x0, 5, 0, 0, 0, -1},
        {"fallen A from frame 21", fallen_a, 0x0, 21, 0, 3, 776, 0},
        {"fallen A before", fallen_a, 0x0, 20, 0, 0, 0, -1},
        {"fallen B from frame 10", fallen_b, 0x0, 10, 0, 3, 780, 1},
        {"fallen B before", fallen_b, 0x0, 9, 0, 0, 0, -1},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        clear_all();
        mem.write_words(task + 0x30, {r.event_bits});
        mem.write_words(model + 0x1C, {untouched_id});
        mem.write_u16(model + 0x20, r.frame);
        mem.write_words(task + 0x40, {bits(2.0f), bits(-4.0f), bits(1.0f)});
        step.script_returns({}, 0);
        playing.script_returns({}, r.busy);
        run(r.state);
        ASSERT_EQ(playing.calls().size(), r.asked);
        for (size_t i = 0; i < r.asked; ++i) EXPECT_EQ(playing.calls()[i].a0, r.first_id + i);
        if (r.mode < 0) {
            EXPECT_TRUE(ground_sound.calls().empty());
        } else {
            ASSERT_EQ(ground_sound.calls().size(), 1u);
            EXPECT_EQ(ground_sound.calls()[0].a0, task);
            EXPECT_EQ(ground_sound.calls()[0].a1, static_cast<uint32_t>(r.mode));
        }
        if (r.state == landing) {
            // The landing scales the velocity by the double at `damping` when bit 0x4 is set, and
            // 2.0 becomes 1.5. Without the bit, the velocity is left as it was.
            const float f = r.event_bits ? static_cast<float>(2.0 * k3) : 2.0f;
            EXPECT_EQ(mem.f32(task + 0x40), f) << "damped only while on the ground";
            EXPECT_EQ(mem.f32(task + 0x44), r.event_bits ? static_cast<float>(-4.0 * k3) : -4.0f);
        }
    }
    // Over the edge the flight plays the edge sound (mode 2).
    clear_all();
    mem.write_words(task + 0x30, {0x8});
    ray.script_returns({0});
    run(flight);
    ASSERT_EQ(ground_sound.calls().size(), 1u);
    EXPECT_EQ(ground_sound.calls()[0].a1, 2u);
}

// Class 2 is one that the drop turns, and yaw 0x0900 goes to 0x0100 without wrapping. No event bit
// is set, so the state stays in the drop and can be called a second time.
TEST_F(DamageRecovery, TheDropsFirstFrameStopsLowersAndTurnsThePlayer) {
    mem.write_u8(class_byte, 2);
    mem.write_words(task + 0x40, {bits(1.0f), bits(2.0f), bits(3.0f)});
    mem.write_words(task + 0x30, {0x0});
    mem.write_u16(player_rec + 0x12, 0x0900);
    step.script_returns({}, 0);
    run(drop);
    EXPECT_EQ(mem.f32(task + 0x40), 0.0f);
    EXPECT_EQ(mem.f32(task + 0x44), 0.0f);
    EXPECT_EQ(mem.f32(task + 0x48), 0.0f);
    EXPECT_EQ(mem.f32(player_rec + 8), 15.0f);
    EXPECT_EQ(mem.u16(player_rec + 0x12), 0x0100u);
    // The faked step does not advance the frame, so the test does it by hand. If the first-frame
    // work ran again, y would be 10 and the yaw 0x1900.
    mem.write_u16(model + 0x20, 1);
    call_handler(drop, task);
    EXPECT_EQ(mem.f32(player_rec + 8), 15.0f) << "only on the first frame";
    EXPECT_EQ(mem.u16(player_rec + 0x12), 0x0100u);
}

// Whole reactions from the hit, each state called as the walk calls it.
class DamageRun : public DamageRecovery {
protected:
    void SetUp() override {
        DamageRecovery::SetUp();
        // Eight records of 12 bytes, ending at 0x80388A20 where the next four begin. Each gets its
        // own id, so an animation cannot pass for another by sharing a value.
        for (uint32_t c = 0; c < 8; ++c) mem.write_words(0x803889C0 + 12 * c, {0xAA000000 | c, 0, bits(1.0f)});
        for (uint32_t r : {0x80388A20u, 0x80388A2Cu, 0x80388A38u, 0x80388A44u}) mem.write_words(r, {r, 0, bits(1.0f)});
        mem.write_f64(0x803897B8, 0.25);
        mem.write_f64(0x80389808, 0.5);
        create.script_returns({}, 0);
        mem.write_u16(player_rec + 0x12, 4096);  // facing the push: gap 0
    }
    // Runs until the handler is `until` or n frames have run; the handlers passed through, in order.
    std::vector<uint32_t> run_from(uint32_t state, uint32_t until, int n) {
        std::vector<uint32_t> seen{state};
        mem.write_words(task + 0x1C, {state});
        for (int i = 0; i < n && handler() != until; ++i) {
            call_handler(handler(), task);
            if (handler() != seen.back()) seen.push_back(handler());
        }
        return seen;
    }
    // Sets the push vector, the damage and an ordinary pose at frame 0. It overwrites the model's
    // id, so a test that wants another pose has to write it after this call.
    void hit(float push_z, int16_t d) {
        mem.write_words(push, {bits(0.0f), bits(1.0f), bits(push_z)});
        mem.write_u16(damage, static_cast<uint16_t>(d));
        mem.write_words(model + 0x1C, {0x01680001, 0x00000000, bits(1.0f)});
    }
    // The blend fake puts the record's id into the model, as a completed blend does.
    void blends_complete() {
        // The registers r5 and r6 carry the second and third argument, the model and the record's
        // first word. Without this store the turn-end and stand states would wait for their id
        // until the frame limit.
        blend.on_call([](uint8_t* rdram, zephr_context* c) {
            zephr::store_u32(rdram, static_cast<uint32_t>(c->r5) + 0x1C, static_cast<uint32_t>(c->r6));
        });
    }
    PatchedEntryFake create{s6::create_task_address, s6::create_task};
    PatchedEntryFake scene_sound{s14::play_task_sound_by_scene_address, s14::play_task_sound_by_scene};
    PatchedEntryFake clear{s6::clear_model_flag_0001_address, s6::clear_model_flag_0001};
    PatchedEntryFake reset{s6::reset_model_part_values_address, s6::reset_model_part_values};
};

TEST_F(DamageRun, OverAnEdgeOntoTheGroundAndBackToCharacterControl) {
    struct Row {
        const char* name;
        float push_z;       // the push along z; the player faces it
        uint16_t yaw;       // the player's yaw (gap = yaw - 4096 for a push along +z)
        uint32_t bits30;    // task word +0x30 during the flight
        std::vector<int32_t> rays;
        std::vector<uint32_t> states;
    };
    // The class follows from the gap between yaw and push: yaw 4096 gives gap 0 and class 0, yaw 0
    // half a turn away gives class 1. On the ground the three rays belong to the flight, the
    // landing and the down state; over an edge the flight's ray misses and the second belongs to
    // the drop.
    const Row rows[] = {
        {"onto the ground", 5.0f, 4096, 0x4, {1, 1, 1}, {start, 0x80379F04, flight, landing, down, rise, stand, character_control}},
        {"over an edge, class 0: fallen B", 5.0f, 4096, 0xC, {0, 1}, {start, 0x80379F04, flight, drop, fallen_b, rise, stand, character_control}},
        {"over an edge, class 1: fallen A and the turn", 5.0f, 0, 0xC, {0, 1},
         {start, 0x80379F04, flight, drop, fallen_a, turn, turn_end, rise, stand, character_control}},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        clear_all();
        blends_complete();
        hp(100, 80);
        hit(r.push_z, 10);
        mem.write_u16(player_rec + 0x12, r.yaw);
        mem.write_words(task + 0x30, {r.bits30});
        mem.write_u16(gs + 0xEF0, 0x1000);
        ray.script_returns(r.rays, 1);
        step.script_returns({}, 1);
        // The drop's first frame needs frame 0, which the animation start leaves; the step fake does not advance it.
        const auto seen = run_from(start, character_control, 40);
        EXPECT_EQ(seen, r.states);
        EXPECT_EQ(mem.u16(status + 2), 70u);
        EXPECT_EQ(mem.u16(gs + 0xEF0), 0x2080u);
        EXPECT_EQ(mem.u8(gs + 0x230), 0u) << "the saved byte back";
    }
}

TEST_F(DamageRun, TheGuardBranchRecovers) {
    blends_complete();
    hp(100, 80);
    hit(5.0f, 10);
    // This pose in the model at the moment of the hit selects the guard branch; `hit` has just
    // written a different one. The guard still costs the full 10 points, but the run ends with
    // flags 0x2000 instead of 0x2080.
    mem.write_words(model + 0x1C, {0x01680017, 0x00000000, bits(1.0f)});
    // The guard's blend reaches the guard pose, the recovery's the standing guard.
    mem.write_words(0x80388A20, {0x01680037, 0, bits(1.0f)});
    mem.write_words(0x80388A38, {0x01680017, 0, bits(1.0f)});
    mem.write_u16(gs + 0xEF0, 0x1000);
    EXPECT_EQ(run_from(start, character_control, 10), (std::vector<uint32_t>{start, guard, recover, character_control}));
    EXPECT_EQ(mem.u16(status + 2), 70u);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x2000u);
}

// Ten damage against ten hit points leaves zero. The flight still plays out, and the landing is
// where the reaction turns to the countdown, so the path has no down, rise or stand state.
TEST_F(DamageRun, DefeatEndsInTheCountdownWhichAsksForGameModeEight) {
    PatchedEntryFake mode{s11::request_game_mode_address, s11::request_game_mode};
    PatchedEntryFake goal{s11::set_camera_goal_address, s11::set_camera_goal};
    for (const uint16_t map : {uint16_t{12}, uint16_t{56}}) {
        SCOPED_TRACE(map);
        clear_all();
        // These two fakes belong to the test and not to the fixture, so clear_all does not reach
        // them. Left uncleared, the second map would see the first map's request and its 22 camera
        // calls.
        mode.clear_calls();
        goal.clear_calls();
        mode.script_returns({}, 1);
        mem.write_u16(gs + 0x04, map);
        blends_complete();
        hp(100, 10);
        hit(5.0f, 10);
        mem.write_words(task + 0x30, {0x4});
        ray.script_returns({}, 1);
        step.script_returns({}, 1);
        const auto seen = run_from(start, end_idle, 60);
        EXPECT_EQ(seen, (std::vector<uint32_t>{start, 0x80379F04, flight, landing, countdown, end_idle}));
        EXPECT_EQ(mem.u16(status + 2), 0u);
        ASSERT_EQ(mode.calls().size(), 1u);
        const auto& m = mode.calls()[0];
        // Four arguments come in registers and the fifth in the first stack word that the fake
        // records. On map 56 the request is the same, but the camera goal is not set during the
        // countdown.
        EXPECT_EQ((std::array<uint32_t, 5>{m.a0, m.a1, m.a2, m.a3, m.stack[0]}), (std::array<uint32_t, 5>{8, 117, 4, 4, 0}));
        EXPECT_EQ(goal.calls().size(), map == 56 ? 0u : 22u) << "the countdown's 22 calls follow the player";
    }
}

}  // namespace
