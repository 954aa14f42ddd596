// The particle spawners and the two motion handlers on the game's task core:
// every argument of the full spawner in its place (11 to 13 unused), the
// descriptor by type, the model, animation and address entries of the type,
// the remembered colours and step of the short form, the failures (not
// resident, no task, no object), and each frame's motion, gravity, growth,
// fade, pause and end.
#include "effect_fixture.h"

namespace effect_test {
namespace {

// These are guest addresses to call or compare with, while the table and descriptor constants that
// follow are offsets the s14 writers add to the section's base.
constexpr uint32_t grow_handler = 0x801E0040, motion_handler = 0x801E0198, reset_colours = 0x801E0294,
                   spawn_full = 0x801E02DC, spawn_short = 0x801E0648;
// The two descriptors are five words each and lie back to back: 0x22ED0 + 20 = 0x22EE4.
constexpr uint32_t type_table = 0x22F78, descriptor_type0 = 0x22ED0, descriptor_other = 0x22EE4;
constexpr uint32_t object_template = 0x80164F40, setup_data = 0x80680000;
constexpr uint32_t s14_base = 0x801BF1A0;

// Tasks, objects and the frame walk run on the game's own core, while the resource, model,
// animation, address and pause routines are watched through fakes. A test spawns with full() or
// short_form(), finds the new task through particles(), and then checks its fields, its record and
// the recorded calls.
class Particles : public EffectTest {
protected:
    void SetUp() override {
        EffectTest::SetUp();
        namespace s6 = velquora::section_6;
        namespace s11 = velquora::section_11;
        // The answer of this call decides whether a spawn goes ahead: a scripted -1 means the
        // type's resource is not resident.
        resident = std::make_unique<testbench::PatchedEntryFake>(s6::find_resource_slot_address, s6::find_resource_slot);
        model = std::make_unique<testbench::PatchedEntryFake>(s11::set_indexed_object_bank_entry_address, s11::set_indexed_object_bank_entry);
        animation = std::make_unique<testbench::PatchedEntryFake>(s11::start_task_animation_default_address, s11::start_task_animation_default);
        resolve = std::make_unique<testbench::PatchedEntryFake>(s11::resolve_bank_entry_address_address, s11::resolve_bank_entry_address);
        pausable = std::make_unique<testbench::PatchedEntryFake>(s6::set_task_pausable_address, s6::set_task_pausable);
        unpausable = std::make_unique<testbench::PatchedEntryFake>(s6::clear_task_pausable_address, s6::clear_task_pausable);
        mem.write_u32(game_state + 0x44, parent);  // layer 4's parent
        // Spawning needs a usable value here; the failure test sets it to -1 to make the layer
        // refuse a task.
        mem.write_u32(game_state + 0x22C, 100);
        mem.write_u16(game_state + 0xEF0, 0);
        // These three bytes are the source of colour 2 in the full spawner, which takes no
        // arguments for it. They differ from the other colour values so that a mix-up shows.
        mem.write_u8(game_state + 0xF32, 61), mem.write_u8(game_state + 0xF33, 62), mem.write_u8(game_state + 0xF34, 63);
        // The fourth word is the handler, and it is how the tests tell which of the two
        // descriptors a spawn used.
        s14.words(descriptor_type0, {0x0F0F0000, 0x20, 0, motion_handler, 0});
        s14.words(descriptor_other, {0x0F0F0001, 0x20, 0, grow_handler, 0});
        for (uint32_t i = 0; i < 0x40; i += 4) mem.write_u32(setup_data + i, 0);
        // 0x999 holds the place of the sort key: a spawned object must carry its type's key there,
        // while 0x55 has to come through unchanged.
        mem.write_words(object_template, {0x55, 0x999, (4096u << 16) | 12u, setup_data});
        // The growth handler enlarges the scale by this amount: 0.75 becomes 1.0 after one frame.
        s14.f64(0x24E68, 0.25);
        // Odd types get an animation and an address entry and even types get neither, so the type
        // number alone selects both cases.
        for (uint32_t type = 0; type < 4; ++type) entry(type, type % 2 == 1);
    }
    // Type t: tag 300 + t, model bank 900 entry t, animation (odd types) bank 920 entry t,
    // address entry (odd types) bank 910 entry t, key 0x1000 + t, word 0x2400 + t, display 0x06001000 + t.
    void entry(uint32_t type, bool extras) {
        // An entry is 28 bytes: eight halfwords followed by three words.
        const uint32_t e = type_table + 28 * type;
        s14.u16(e + 0x00, static_cast<uint16_t>(300 + type));
        s14.u16(e + 0x02, 900), s14.u16(e + 0x04, static_cast<uint16_t>(type));
        // Bank 0 means the type has no such entry; the entry number beside it is then not used.
        s14.u16(e + 0x06, extras ? 920 : 0), s14.u16(e + 0x08, static_cast<uint16_t>(type));
        s14.u16(e + 0x0A, extras ? 910 : 0), s14.u16(e + 0x0C, static_cast<uint16_t>(type));
        s14.u16(e + 0x0E, 0xEEEE);
        s14.u32(e + 0x10, 0x1000 + type), s14.u32(e + 0x14, 0x2400 + type), s14.u32(e + 0x18, 0x06001000 + type);
    }
    // The full spawner with distinct values in every argument (11 to 13 included).
    int32_t full(uint32_t type, int8_t step = -1, uint32_t flags = 1, uint8_t alpha = 144) {
        // The first two floats are passed as floats and the later ones as raw bits in integer
        // words. The byte arguments carry filler in their upper 24 bits, so a spawner that used
        // more than the low byte would fail: 0x1111110B has to arrive as 0x0B.
        return call(spawn_full, {testbench::F32{1.5f}, testbench::F32{2.5f}, bits(3.5f), bits(0.5f), bits(-0.25f), bits(0.125f),
                                 bits(-0.0625f), 0x1111110Bu, 0x2222220Cu, 0x3333330Du, 0xAAAAAAAAu, 0xBBBBBBBBu, 0xCCCCCCCCu,
                                 0x44444400u | alpha, static_cast<uint32_t>(0x55555500u | static_cast<uint8_t>(step)), bits(0.75f),
                                 0x66666600u | type, 0x77777700u | flags})
            .v0_s32();
    }
    int32_t short_form(uint32_t type, uint32_t flags = 0) {
        // The short form has no colour or step arguments. It takes position, velocity, gravity,
        // scale, type and flags, and the rest comes from what the last full spawn or the reset
        // left behind.
        return call(spawn_short, {testbench::F32{4.5f}, testbench::F32{5.5f}, bits(6.5f), bits(1.0f), bits(2.0f), bits(3.0f),
                                  bits(0.5f), bits(1.25f), 0x66666600u | type, 0x77777700u | flags})
            .v0_s32();
    }
    std::vector<uint32_t> particles() const {
        std::vector<uint32_t> out;
        // The parent points to its first child at +0x08 and each task to the next at +0x00. New
        // particles join at the end, so at(1) is the second one made and back() the latest.
        for (uint32_t t = mem.u32(parent + 0x08); t != 0; t = mem.u32(t + 0x00)) out.push_back(t);
        return out;
    }
    // The chain is task, then its object at +0x24, then that object's record.
    uint32_t record_of_task(uint32_t task) const { return record_of(mem.u32(task + 0x24)); }
    std::vector<uint8_t> remembered() const {
        std::vector<uint8_t> out;
        // Eight one-byte values sit four bytes apart: colour 1's three channels, colour 2's three,
        // the alpha and the step. The alpha is slot 6, at 0x22F70.
        for (uint32_t k = 0; k < 8; ++k) out.push_back(mem.u8(s14_base + 0x22F58 + 4 * k));
        return out;
    }

    std::unique_ptr<testbench::PatchedEntryFake> resident, model, animation, resolve, pausable, unpausable;
};

TEST_F(Particles, TheFullSpawnerPutsEveryArgumentInItsPlace) {
    ASSERT_EQ(full(1), 1);
    EXPECT_EQ(resident->calls().at(0).a0, 301u);
    const auto made = particles();
    ASSERT_EQ(made.size(), 1u);
    const uint32_t t = made[0];
    EXPECT_EQ(handler_of(t), grow_handler) << "type 1: the second descriptor";
    EXPECT_EQ(mem.f32(t + 0x40), 0.5f);
    EXPECT_EQ(mem.f32(t + 0x44), -0.25f);
    EXPECT_EQ(mem.f32(t + 0x48), 0.125f);
    EXPECT_EQ(mem.f32(t + 0x94), -0.0625f);
    // The step is stored as a signed halfword, so the byte has to be sign-extended; otherwise the
    // particle would gain 255 alpha a frame.
    EXPECT_EQ(mem.s16(t + 0x92), -1) << "step 0xFF reads back as -1";
    EXPECT_EQ(mem.u8(t + 0x91), 1u);
    EXPECT_EQ(mem.u16(t + 0x3C), 0u);
    EXPECT_EQ(mem.u8(t + 0x90), 1u);
    const uint32_t o = mem.u32(t + 0x24);
    // The key replaces the template's 0x999.
    EXPECT_EQ(mem.u32(o + 0x24), 0x1001u) << "the type's sort key in the object descriptor";
    EXPECT_EQ(mem.u16(o + 0x20), 0x55u) << "the rest from the template";
    const uint32_t q = record_of(o);
    EXPECT_EQ(mem.f32(q + 0x04), 1.5f);
    EXPECT_EQ(mem.f32(q + 0x08), 2.5f);
    EXPECT_EQ(mem.f32(q + 0x0C), 3.5f);
    // 6144 is 0x1800, stored high byte first, and stands for three quarters of a turn.
    EXPECT_EQ(mem.bytes(q + 0x10, 6), (std::vector<uint8_t>{0x18, 0x00, 0, 0, 0, 0})) << "6144, 0, 0";
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), 0.75f);
    EXPECT_EQ(mem.bytes(q + 0x48, 7), (std::vector<uint8_t>{0x0B, 0x0C, 0x0D, 144, 61, 62, 63}));
    EXPECT_EQ(mem.u32(q + 0x24), 0x2401u);
    // This is the type's display word, 0x06001001, with 0x40000000 added.
    EXPECT_EQ(mem.u32(q + 0x30), 0x46001001u);
    ASSERT_EQ(model->calls().size(), 1u);
    EXPECT_EQ(model->calls()[0].a0, t);
    EXPECT_EQ(model->calls()[0].a1, 0u);
    EXPECT_EQ(model->calls()[0].a2, 900u);
    EXPECT_EQ(model->calls()[0].a3, 1u);
    ASSERT_EQ(animation->calls().size(), 1u);
    EXPECT_EQ(animation->calls()[0].a1, 920u);
    EXPECT_EQ(animation->calls()[0].a2, 1u);
    EXPECT_EQ(animation->calls()[0].a3, bits(1.0f));
    EXPECT_EQ(animation->calls()[0].stack[0], 1u) << "flags bit 0: mode 1";
    ASSERT_EQ(resolve->calls().size(), 1u);
    // The routine is given the address of the record's field at 0x40, not its content.
    EXPECT_EQ(resolve->calls()[0].a1, q + 0x40);
    EXPECT_EQ(resolve->calls()[0].a2, 910u);
    EXPECT_EQ(resolve->calls()[0].a3, 1u);
    EXPECT_EQ(remembered(), (std::vector<uint8_t>{0x0B, 0x0C, 0x0D, 61, 62, 63, 144, 0xFF}));
}

TEST_F(Particles, ATypeWithoutExtrasStartsNoAnimationAndResolvesNothing) {
    // Type 2 is even, so both its banks are 0. The step of 3 also covers a positive value after
    // the -1 used above.
    ASSERT_EQ(full(2, 3, 0), 1);
    EXPECT_TRUE(animation->calls().empty());
    EXPECT_TRUE(resolve->calls().empty());
    EXPECT_EQ(mem.s16(particles()[0] + 0x92), 3);
}

TEST_F(Particles, TheAnimationModeFollowsFlagsBitZero) {
    // Flags of 6 have bits 1 and 2 set and bit 0 clear, so a check for any nonzero flag would give
    // the wrong mode.
    ASSERT_EQ(full(3, -1, 6), 1);
    EXPECT_EQ(animation->calls().at(0).stack[0], 0u);
}

struct DescriptorCase {
    bool short_form;
    uint32_t type, handler;
};
class Descriptors : public Particles, public ::testing::WithParamInterface<DescriptorCase> {};
// The full spawner gives type 0 the first descriptor, with plain motion, and types 1 and 3 the
// second, with growth. The short form uses the first even for type 3, so its particles do not
// grow.
TEST_P(Descriptors, ComeByTypeAndAlwaysTheFirstForTheShortForm) {
    const auto& c = GetParam();
    ASSERT_EQ(c.short_form ? short_form(c.type) : full(c.type), 1);
    EXPECT_EQ(handler_of(particles().at(0)), c.handler);
}
INSTANTIATE_TEST_SUITE_P(Types, Descriptors,
                         ::testing::Values(DescriptorCase{false, 0, motion_handler}, DescriptorCase{false, 1, grow_handler},
                                           DescriptorCase{false, 3, grow_handler}, DescriptorCase{true, 0, motion_handler},
                                           DescriptorCase{true, 3, motion_handler}));

TEST_F(Particles, TheShortFormReusesTheRememberedColoursAndStep) {
    // A full spawn comes first to fill the remembered values. Type 0 has no extras, so the one
    // animation call counted at the end belongs to the short form.
    ASSERT_EQ(full(0, -1, 0, 99), 1);
    const auto before = remembered();
    ASSERT_EQ(short_form(1, 1), 1);
    EXPECT_EQ(remembered(), before) << "nothing is remembered";
    const uint32_t t = particles().at(1);
    const uint32_t q = record_of_task(t);
    EXPECT_EQ(mem.bytes(q + 0x48, 8), (std::vector<uint8_t>{0x0B, 0x0C, 0x0D, 99, 61, 62, 63, 99})) << "colour-2 alpha = colour-1 alpha";
    EXPECT_EQ(mem.s16(t + 0x92), -1);
    // The short form multiplies its gravity argument by 25 before storing it, whereas the full
    // spawner stores the argument as given.
    EXPECT_EQ(mem.f32(t + 0x94), 12.5f) << "0.5 x 25";
    EXPECT_EQ(mem.u32(t + 0x2C) & 0x60u, 0x60u);
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), 1.25f);
    EXPECT_EQ(mem.u8(t + 0x90), 1u);
    EXPECT_EQ(mem.u8(t + 0x91), 1u);
    EXPECT_EQ(mem.f32(t + 0x40), 1.0f);
    EXPECT_EQ(mem.f32(q + 0x04), 4.5f);
    EXPECT_EQ(mem.f32(q + 0x0C), 6.5f);
    EXPECT_EQ(resolve->calls().size(), 0u) << "type 1 has an address entry, but the short form skips it";
    EXPECT_EQ(animation->calls().size(), 1u);
}

TEST_F(Particles, ResetMakesTheRememberedColoursWhiteAndTheStepZero) {
    // The fill covers the gaps between the slots as well, so a reset that wrote whole words would
    // be caught.
    for (uint32_t i = 0; i < 0x20; ++i) s14.u8(0x22F58 + i, 0x11);
    call(reset_colours, {});
    EXPECT_EQ(remembered(), (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 0}));
    EXPECT_EQ(mem.u8(s14_base + 0x22F59), 0x11u) << "one byte a slot";
    ASSERT_EQ(short_form(0), 1);
    // Eight bytes of 255 cover both colours with their alphas; the second alpha is a copy of the
    // first.
    EXPECT_EQ(mem.bytes(record_of_task(particles()[0]) + 0x48, 8), std::vector<uint8_t>(8, 255));
}

TEST_F(Particles, ANonResidentTypeOrAFullLayerMakesNothing) {
    // A known white state makes it visible if a failed spawn still stores its colours.
    call(reset_colours, {});
    // The scripted -1 serves a single call, so it is set again before the short form.
    resident->script_returns({-1});
    EXPECT_EQ(full(1), 0);
    EXPECT_TRUE(particles().empty());
    EXPECT_EQ(remembered(), (std::vector<uint8_t>{255, 255, 255, 255, 255, 255, 255, 0}));
    resident->script_returns({-1});
    EXPECT_EQ(short_form(1), 0);
    // The type is resident this time and the failure comes from creating the task. The model
    // routine is never reached in any of the three cases.
    mem.write_u32(game_state + 0x22C, static_cast<uint32_t>(-1));
    EXPECT_EQ(full(1), 0);
    EXPECT_TRUE(particles().empty());
    EXPECT_TRUE(model->calls().empty());
}

class ParticlesFewObjects : public Particles {
protected:
    // The constructor runs before SetUp, so the limit is already in place when the fixture is
    // built.
    ParticlesFewObjects() { objects_wanted = 2; }
};
TEST_F(ParticlesFewObjects, WithNoFreeObjectTheNewTaskGoesAndNothingIsWritten) {
    ASSERT_EQ(full(0), 1);
    ASSERT_EQ(full(0), 1);
    const uint32_t last = particles().back();
    // The record of the last good particle is kept to show that the failed spawn does not write
    // through an object left over from an earlier call.
    const auto record_before = mem.bytes(record_of_task(last), 0x50);
    // The task is created before the object is asked for, so this failure has to undo the task.
    // Its alpha of 7 appears in no earlier spawn, which lets the last check recognise it.
    EXPECT_EQ(full(2, 5, 0, 7), 0);
    EXPECT_EQ(particles().size(), 2u) << "the task was destroyed";
    EXPECT_EQ(mem.bytes(record_of_task(last), 0x50), record_before) << "no stale entry of the array is written";
    EXPECT_EQ(model->calls().size(), 2u);
    EXPECT_NE(mem.u8(s14_base + 0x22F70), 7u) << "its colours are not remembered";
}

struct MotionCase {
    uint32_t type;  // 0: plain motion, 1: growth
    // full() starts each particle at a scale of 0.75: motion leaves it there, and growth adds
    // 0.25.
    float scale_after;
};
class Motion : public Particles, public ::testing::WithParamInterface<MotionCase> {};
TEST_P(Motion, MovesFallsAndFadesEachFrame) {
    ASSERT_EQ(full(GetParam().type, -10, 0, 100), 1);
    const uint32_t t = particles()[0], q = record_of_task(t);
    fx->frame();
    EXPECT_EQ(mem.f32(q + 0x04), 2.0f);
    // The height uses the velocity from before gravity, 2.5 - 0.25 = 2.25. Only then does gravity
    // change it to -0.25 - 0.0625 = -0.3125, so swapping the two steps would give 2.1875.
    EXPECT_EQ(mem.f32(q + 0x08), 2.25f);
    EXPECT_EQ(mem.f32(q + 0x0C), 3.625f);
    EXPECT_EQ(mem.f32(t + 0x44), -0.3125f) << "gravity after the move";
    for (uint32_t f : {0x18u, 0x1Cu, 0x20u}) EXPECT_EQ(mem.f32(q + f), GetParam().scale_after);
    // The step of -10 is added to the alpha of 100 once a frame.
    EXPECT_EQ(mem.u8(q + 0x4B), 90u);
    EXPECT_EQ(unpausable->calls().size(), 1u);
}
INSTANTIATE_TEST_SUITE_P(Handlers, Motion, ::testing::Values(MotionCase{0, 0.75f}, MotionCase{1, 1.0f}));

TEST_F(Particles, ThePauseBitStandsTheParticleStill) {
    ASSERT_EQ(full(0), 1);
    const uint32_t t = particles()[0], q = record_of_task(t);
    mem.write_u16(game_state + 0xEF0, 0x10);
    // The whole record is compared, so position, scale and alpha all have to stand still during
    // the paused frame.
    const auto before = mem.bytes(q, 0x50);
    fx->frame();
    EXPECT_EQ(pausable->calls().size(), 1u);
    EXPECT_EQ(pausable->calls()[0].a0, t);
    EXPECT_EQ(mem.bytes(q, 0x50), before);
    EXPECT_TRUE(unpausable->calls().empty());
    // 0xFFEF sets every bit except 0x10, so no other bit may pause the particle. It then moves a
    // single step, 1.5 + 0.5, without catching up on the frame it missed.
    mem.write_u16(game_state + 0xEF0, 0xFFEF);
    fx->frame();
    EXPECT_EQ(unpausable->calls().size(), 1u);
    EXPECT_EQ(mem.f32(q + 0x04), 2.0f);
}

struct FadeCase {
    uint8_t alpha;
    int8_t step;
    // When the particle ends, the last value is the 0 that ends it; it is never read, because the
    // task goes in that same frame.
    std::vector<uint32_t> alphas;  // after each frame while alive
    bool ends;
};
class Fades : public Particles, public ::testing::WithParamInterface<FadeCase> {};
TEST_P(Fades, ClampToAByteAndEndAtZero) {
    const auto& c = GetParam();
    ASSERT_EQ(full(0, c.step, 0, c.alpha), 1);
    const uint32_t t = particles()[0], q = record_of_task(t);
    std::vector<uint32_t> seen;
    for (size_t f = 0; f < c.alphas.size(); ++f) {
        fx->frame();
        // The task is gone after its last frame, so q no longer belongs to a live particle and
        // must not be read.
        if (particles().empty()) break;
        seen.push_back(mem.u8(q + 0x4B));
    }
    // The closing 0 is dropped from the expected list. For {1, -100} that leaves it empty, as 1 -
    // 100 clamps to 0 in the first frame.
    const std::vector<uint32_t> alive(c.alphas.begin(), c.alphas.end() - (c.ends ? 1 : 0));
    EXPECT_EQ(seen, alive);
    EXPECT_EQ(particles().empty(), c.ends);
    (void)t;
}
// 15 - 10 - 10 would be -5 and clamps to 0, which ends the particle. 250 + 3 + 3 would be 256 and
// stays at 255, and an upper clamp does not end it. A step of 0 keeps the particle alive at 9.
INSTANTIATE_TEST_SUITE_P(Steps, Fades,
                         ::testing::Values(FadeCase{15, -10, {5, 0}, true}, FadeCase{250, 3, {253, 255, 255}, false},
                                           FadeCase{9, 0, {9, 9, 9}, false}, FadeCase{1, -100, {0}, true}));

TEST_F(Particles, BitTwentyOfTheFlagWordEndsEvenAStillAlpha) {
    ASSERT_EQ(full(0, 0, 0, 9), 1);
    const uint32_t t = particles()[0];
    // One ordinary frame first shows that a step of 0 does not end the particle, so the end that
    // follows is due to the flag.
    fx->frame();
    ASSERT_EQ(particles().size(), 1u);
    // The bit is 0x20 in hexadecimal, that is bit 5.
    mem.write_u32(t + 0x30, 0x20);
    fx->frame();
    EXPECT_TRUE(particles().empty());
}

}  // namespace
}  // namespace effect_test
