// The homing orb on the landed walk: the target copied from the parent, the
// 5.0 step, the nine-frame colour pulse, the trail puffs on odd ages, the
// arrival flag and the wait for the last puff, part 26 of a tracked actor and
// the stop request.
#include "effect_fixture.h"

namespace effect_test {
namespace {

// Each test spawns an orb under a holder task, lets one frame run its set-up, then steps the
// effect walk and reads guest memory. The holder is the shared state: the test writes its target,
// tracking fields and stop bit there, and the orb raises its arrival byte there. Progress shows in
// the handler word, which goes from the set-up to the update, then to the wait while puffs are
// alive, and last to self-destroy. A stop request cuts both later stages short.
constexpr uint32_t orb_setup = 0x801D2BC4, orb_update = 0x801D2C28, orb_wait = 0x801D2F78;
constexpr uint32_t part_position = 0x8013A334;
constexpr uint8_t trail_kind = 28;

class HomingOrb : public EffectTest {
protected:
    // The default target differs from the orb's start in x alone, so a flight step changes one
    // coordinate by exactly 5 and the tests can compare floats exactly.
    void SetUp() override {
        EffectTest::SetUp();
        s14.f32(0x244A8, 0.75f);  // the trail scale
        holder = middle_task();
        target(30.0f, 20.0f, 30.0f);
    }
    // Writes the holder's copy, which the orb takes at its set-up. Call it before orb(): a live
    // orb flies by its own copy at 0x54 to 0x5C.
    void target(float x, float y, float z) {
        mem.write_f32(holder + 0x80, x), mem.write_f32(holder + 0x84, y), mem.write_f32(holder + 0x88, z);
    }
    // The orb at (10, 20, 30) with colour 1 from (11, 22, 33, 44) to (200, 100, 40, 255).
    uint32_t orb(uint8_t count = 1) {
        // The trail kind is registered next to the orb's, because the update spawns puffs of that
        // kind by itself.
        fx->kinds({{1, 2, orb_setup}, {trail_kind, 2, hd::effect_setup_single}});
        testbench::EffectSpawn s;
        s.kind = 1;
        s.count = count;
        // A lifetime of 1 does not end the flight; the pulse test below flies ten frames with it.
        s.lifetime = 1;
        s.position[0] = 10.0f, s.position[1] = 20.0f, s.position[2] = 30.0f;
        const uint8_t c[16] = {11, 22, 33, 44, 200, 100, 40, 255, 255, 255, 255, 255, 0, 0, 0, 0};
        std::copy(std::begin(c), std::end(c), s.colours);
        const uint32_t task = fx->spawn(s, holder);
        // This frame runs the set-up handler, so the caller's next frame is age 0 of the update.
        fx->frame();
        return task;
    }
    // Follows the child list from the head at 0x08 through the link at 0x00 until a zero link.
    std::vector<uint32_t> children_of(uint32_t task) const {
        std::vector<uint32_t> out;
        for (uint32_t t = mem.u32(task + 0x08); t != 0; t = mem.u32(t + 0x00)) out.push_back(t);
        return out;
    }
    uint32_t holder = 0;
};

TEST_F(HomingOrb, TheSetUpTakesTheParentsTargetAndMakesOneObject) {
    // A count of 4 is requested so that the single object and the stored count of 1 can be seen to
    // come from the set-up.
    const uint32_t task = orb(4);
    EXPECT_EQ(handler_of(task), orb_update);
    EXPECT_EQ(mem.u8(task + 0x94), 1u);
    EXPECT_EQ(objects_of(task).size(), 1u);
    EXPECT_EQ(mem.f32(task + 0x54), 30.0f);
    EXPECT_EQ(mem.f32(task + 0x58), 20.0f);
    EXPECT_EQ(mem.f32(task + 0x5C), 30.0f);
}

TEST_F(HomingOrb, ItFliesFiveAFramePulsesEveryNineAndPuffsOnOddAges) {
    // Far enough that ten steps of 5 cannot arrive and cut the pulse short.
    target(1000.0f, 20.0f, 30.0f);
    const uint32_t task = orb();
    const uint32_t q = record_at(task, 0);
    std::vector<uint32_t> reds;
    std::vector<float> xs;
    for (int age = 0; age <= 9; ++age) {
        fx->frame();
        // Red runs between 11 and 200 and is truncated: at age 1 it is 11 + 0.75 x 189 = 152.75,
        // stored as 152.
        reds.push_back(mem.u8(q + 0x48));
        xs.push_back(mem.f32(q + 0x04));
    }
    // t = |age mod 9 - 4| / 4: 1, .75, .5, .25, 0, .25, .5, .75, 1, then 1 again.
    EXPECT_EQ(reds, (std::vector<uint32_t>{200, 152, 105, 58, 11, 58, 105, 152, 200, 200}));
    EXPECT_EQ(xs.front(), 15.0f);
    EXPECT_EQ(xs.back(), 60.0f);
    EXPECT_EQ(mem.u16(task + 0x4E), 5u) << "ages 1, 3, 5, 7, 9";
    const auto puffs = children_of(task);
    ASSERT_EQ(puffs.size(), 5u);
    const uint32_t first = puffs.front();  // children in spawn order
    EXPECT_EQ(mem.u8(first + 0x95), trail_kind);
    EXPECT_EQ(mem.u16(first + 0x90), 24u);
    EXPECT_EQ(mem.u8(first + 0x94), 1u);
    // A puff takes the orb's first colour for both of its ends, with alpha 128 going to 0 in place
    // of the orb's own 44.
    EXPECT_EQ(mem.bytes(first + 0x78, 8), (std::vector<uint8_t>{11, 22, 33, 128, 11, 22, 33, 0}));
    EXPECT_EQ(mem.f32(first + 0x60), 0.75f);
    // Two steps have been made by age 1, 10 + 5 + 5, so the puff is spawned after the move.
    EXPECT_EQ(mem.f32(first + 0x6C), 20.0f) << "at the orb's new position of age 1";
}

TEST_F(HomingOrb, OnArrivalItSnapsHidesStillPuffsAndWaitsForTheTrail) {
    target(21.0f, 20.0f, 30.0f);
    const uint32_t task = orb();
    const uint32_t o = objects_of(task)[0], q = record_of(o);
    fx->frame();  // age 0: 11 away, one step
    fx->frame();  // age 1: 6 away, one step, a puff
    EXPECT_EQ(mem.f32(q + 0x04), 20.0f);
    EXPECT_EQ(mem.u8(holder + 0x7D), 0u);
    // Both copies of the target move together. From x 20 the distance is now 4, less than one
    // step, and the age is even, so the arrival adds no puff.
    mem.write_f32(holder + 0x80, 24.0f), mem.write_f32(task + 0x54, 24.0f);
    fx->frame();  // age 2: 4 away: arrives
    EXPECT_EQ(mem.u8(holder + 0x7D), 1u);
    EXPECT_EQ(mem.u8(o + 0x22), 0u);
    // The orb lands on the target itself; a full step would have overshot to 25.
    EXPECT_EQ(mem.f32(q + 0x04), 24.0f);
    EXPECT_EQ(handler_of(task), orb_wait);
    EXPECT_EQ(mem.u16(task + 0x92), 3u) << "the arrival still ages";
    EXPECT_EQ(mem.u16(task + 0x4E), 1u);
    // The cap of 60 turns a wait that never ends into a failed count instead of a hang.
    uint32_t frames = 0;
    while (handler_of(task) == orb_wait && frames < 60) fx->frame(), ++frames;
    // The puff of age 1 updates at ages 0..25 from the arrival's frame on, counts itself
    // finished on the next frame, and the orb sees it on the one after.
    EXPECT_EQ(frames, 27u);
    // The 27 frames are 25 for puff ages 1 to 25, one for the puff to count itself and one for the
    // orb to notice.
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);
    fx->frame();
    EXPECT_EQ(mem.u16(holder + 0x4C), 1u) << "counted on its parent when it went";
}

TEST_F(HomingOrb, AnArrivalAtAnOddAgePuffsAtTheTarget) {
    target(26.0f, 20.0f, 30.0f);
    const uint32_t task = orb();
    fx->frame();  // age 0: 16 away
    fx->frame();  // age 1: 11 away... 6 after; puff at 20
    fx->frame();  // age 2: 6 away -> 25
    fx->frame();  // age 3: 1 away: arrives and puffs at the target
    EXPECT_EQ(handler_of(task), orb_wait);
    const auto puffs = children_of(task);
    ASSERT_EQ(puffs.size(), 2u);
    // The snap to the target comes before the puff is placed, so the puff is at 26 and not at 25,
    // where the orb stood.
    EXPECT_EQ(mem.f32(puffs.back() + 0x6C), 26.0f);
}

TEST_F(HomingOrb, AnArrivalFlagAlreadySetGivesOneStepThenTheWait) {
    target(1000.0f, 20.0f, 30.0f);
    const uint32_t task = orb();
    // The target is still far away, so the byte alone sends the orb to the wait, after the step
    // already due.
    mem.write_u8(holder + 0x7D, 1);
    fx->frame();
    EXPECT_EQ(mem.f32(record_at(task, 0) + 0x04), 15.0f);
    EXPECT_EQ(handler_of(task), orb_wait);
    fx->frame();
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy) << "no puffs (both counts 0): done at once";
}

TEST_F(HomingOrb, WithTheTrackFlagItFollowsPart26AndTheArrayHoldsItsOwnObjectAgain) {
    const uint32_t tracked = middle_task();
    const uint32_t tracked_object = 0x80670000, spec = 0x80670100;
    for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(tracked_object + i, 0);
    // The actor's first object hangs at 0x24 of its task and its model spec at 0x5C; the lookup
    // below needs both.
    mem.write_u32(tracked + 0x24, tracked_object);
    mem.write_u32(tracked + 0x5C, spec);
    mem.write_u8(holder + 0x7C, 1);
    mem.write_u32(holder + 0x90, tracked);
    target(1000.0f, 20.0f, 30.0f);
    const uint32_t task = orb();
    const uint32_t own = objects_of(task)[0];
    testbench::PatchedEntryFake part(part_position, velquora::section_11::get_part_world_position);
    // Sampled inside the fake, because the handler puts the orb's own object back into the array
    // before it returns.
    uint32_t array_then = 0;
    part.on_call([&](uint8_t* rdram, zephr_context* c) {
        array_then = zephr::load_u32(rdram, hd::object_array);
        // The point (10, 40, 30) is straight above the orb, so the step shows in y alone, 20 to
        // 25.
        const uint32_t out = static_cast<uint32_t>(c->r4);
        zephr::store_f32(rdram, out, 10.0f), zephr::store_f32(rdram, out + 4, 40.0f), zephr::store_f32(rdram, out + 8, 30.0f);
    });
    run_handler(orb_update, task);
    ASSERT_EQ(part.calls().size(), 1u);
    EXPECT_EQ(part.calls()[0].a1, hd::object_array);
    EXPECT_EQ(part.calls()[0].a2, spec);
    EXPECT_EQ(part.calls()[0].a3, 26u);
    EXPECT_EQ(array_then, tracked_object);
    EXPECT_EQ(mem.u32(hd::object_array), own);
    const uint32_t out = part.calls()[0].a0;
    EXPECT_LT(out, static_cast<uint32_t>(ctx.r29)) << "the point lives in the guest frame";
    EXPECT_GT(out, static_cast<uint32_t>(ctx.r29) - 0x100);
    EXPECT_EQ(mem.f32(task + 0x58), 40.0f);
    EXPECT_EQ(mem.f32(record_at(task, 0) + 0x08), 25.0f) << "flew toward part 26";

    // With tracking off the holder's y of 20 is not copied again, so 40 stays.
    mem.write_u8(holder + 0x7C, 0);
    fx->frame();
    EXPECT_EQ(part.calls().size(), 1u);
    EXPECT_EQ(mem.f32(task + 0x58), 40.0f) << "the last target is kept";
}

TEST_F(HomingOrb, TheStopRequestRaisesTheArrivalFlagAndEndsEitherStage) {
    target(1000.0f, 20.0f, 30.0f);
    const uint32_t task = orb();
    fx->frame();
    fx->frame();
    // The orb is still far from its target, so the raised byte can come only from the stop. The
    // puff of age 1 does not delay the end.
    mem.write_u16(holder + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(mem.u8(holder + 0x7D), 1u);
    EXPECT_EQ(handler_of(task), hd::effect_self_destroy);

    mem.write_u16(holder + 0x4C, 0);
    // Set before the spawn this time; the set-up has to leave it alone for the first update to go
    // to the wait.
    mem.write_u8(holder + 0x7D, 1);
    const uint32_t waiting = orb();
    fx->frame();
    ASSERT_EQ(handler_of(waiting), orb_wait);
    // Three puffs spawned and none finished would hold the wait open, so its end is due to the
    // stop bit.
    mem.write_u16(waiting + 0x4E, 3);
    mem.write_u16(holder + 0x4C, 0x8000);
    fx->frame();
    EXPECT_EQ(handler_of(waiting), hd::effect_self_destroy) << "puffs alive, but stopped";
}

}  // namespace
}  // namespace effect_test
