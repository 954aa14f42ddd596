// The per-frame actor sound: its gates (scene, the frame already handled,
// the camera's sight, the ground under or ahead of the actor), the two
// animations with fixed sounds, and the rule of every model type at a
// matching and a non-matching frame, with the worked numbers of the rules.
#include "field_sound_fixture.h"
#include "testbench/collision_mesh.h"

namespace sound_test {
namespace {

// Calls the per-frame actor sound with a task and a model and checks the ids, and in places the
// volumes, that it queued. Scenes from 220 up do nothing, and a frame already noted at +0x6C and
// +0x70 of the task is skipped. An actor hidden from the camera is silent; otherwise the ground
// and the model type's rule pick the sound, except for two animations with sounds of their own.
// The first fixture casts against geometry given through ground() and sight(), the last one lets
// the game's own casts read collision data.
constexpr uint32_t update = 0x801DE7EC;
constexpr uint32_t step_anim = 0x1900050;  // a step of kind 1 at frame 4
// In the cases below 1 is a fight and 0 the field; at 2 the player type tested is silent.
constexpr uint32_t fight_byte = 0x801BBBF0 + 0x3A0;
constexpr float x = 10.0f, y = 0.0f, z = 20.0f;
// What the rules give over the fixture's ground (class byte 1, the player's task):
constexpr uint32_t step = 1649;                // the player's kind-1 step: the raw first-half id
// SetUp builds these ids as 4000 + 100e + 10v + k; here e is 0 and the step kind k is 1.
constexpr uint32_t variant_0 = 4001, variant_1 = 4011, variant_2 = 4021;
constexpr uint32_t second = 1902;              // second half, class byte 1

class ActorSounds : public FieldSoundTest {
protected:
    void SetUp() override {
        FieldSoundTest::SetUp();
        place(s->record, x, y, z);
        place(s->player_record, 0.0f, 0.0f, 0.0f, 0);
        // Scene 9, row 2: first half by class byte {1646, 1649, 1650, 1658}, second half {1901, 1902, 1903, 1904}.
        surface_row(9, 2, {1646, 1649, 1650, 1658}, {1901, 1902, 1903, 1904});
        ground_at(x, -1.0f, z, 1);
        s14.words(0x22620, {step_anim, 0x04040401, 0});
        for (uint32_t e = 0; e < 2; ++e)
            for (uint32_t v = 0; v < 3; ++v)
                for (uint32_t k = 1; k <= 2; ++k)
                    s14.u16(0x22600 + 16 * e + 4 * v + 2 * (k - 1), static_cast<uint16_t>(4000 + 100 * e + 10 * v + k));
        // The loudness scale of type 46's frame sound, which turns 37 into 18 in the worked
        // numbers.
        s14.f32(0x24E08, 0.5f);
        // The value tables of types 81 and 248: {id, frame a, frame b, value}.
        s14.words(0x22DB8, {0x1510001, (7u << 16) | 8u, 1811u << 16, 0});
        s14.words(0x22DDC, {0x1510002, (7u << 16) | 8u, 2481u << 16, 0});
        // The sound pair: frames 2, 4, 6 of 0x1510003; ids 5001..5004.
        s14.words(0x22E30, {0x1510003, 0x02040600, 0});
        // Four different ids show which cell was chosen: frame 2 gives 5001 and frame 4 gives
        // 5004.
        for (uint32_t i = 0; i < 4; ++i) s14.u16(0x22E68 + 2 * i, static_cast<uint16_t>(5001 + i));
        model(7, 0);
    }
    // The camera test applies to kinds 3 and 4, so the default kind 0 keeps it out of the way.
    void model(uint16_t type, uint8_t kind) {
        mem.write_u16(s->model + 0x0E, type);
        mem.write_u8(s->model + 0x74, kind);
    }
    // One call with a fresh frame pair; the ids it queued.
    std::vector<uint32_t> sound_of(uint32_t id, uint16_t frame, float rate = 1.0f) {
        // Forgets the last handled frame; otherwise a second call with the same id and frame would
        // be silent whatever the rule says.
        mem.write_u32(s->task + 0x6C, 0);
        mem.write_u16(s->task + 0x70, 0xFFFF);
        animation(id, frame, rate);
        clear_requests();
        call(update, {s->task, s->model});
        return ids();
    }
};

// The name becomes part of the test's name, so it has to be unique and free of spaces and
// punctuation.
struct TypeCase {
    const char* name;
    uint16_t type;
    uint8_t fight_byte;
    uint32_t animation;
    uint16_t frame;
    uint16_t scene;
    uint32_t sound;  // 0: none
};

class TypeRules : public ActorSounds, public ::testing::WithParamInterface<TypeCase> {};

// The surface row is written for the case's own scene, since SetUp fills only scene 9. Comparing
// whole lists also catches an extra sound.
TEST_P(TypeRules, EachModelTypeHasItsRule) {
    const TypeCase& c = GetParam();
    model(c.type, 0);
    mem.write_u8(fight_byte, c.fight_byte);
    surface_row(c.scene, 2, {1646, 1649, 1650, 1658}, {1901, 1902, 1903, 1904});
    const std::vector<uint32_t> expected = c.sound == 0 ? std::vector<uint32_t>{} : std::vector<uint32_t>{c.sound};
    EXPECT_EQ(sound_of(c.animation, c.frame), expected);
}

// Rows of one type separate its branches. Type 46 plays the second-half id at its own frames and
// otherwise acts as type 43, whose step sounds only in a fight. Type 248 reads the value table in
// scene 19 and the sound pair in scene 20.
INSTANTIATE_TEST_SUITE_P(
    Types, TypeRules,
    ::testing::Values(
        TypeCase{"PlayerTypeFightStep", 41, 1, step_anim, 4, 9, step},
        TypeCase{"PlayerTypeFightOffFrame", 44, 1, step_anim, 5, 9, 0},
        TypeCase{"PlayerTypeFieldAnimation", 45, 0, 0x1680002, 13, 9, second},
        TypeCase{"PlayerTypeFieldOffFrame", 283, 0, 0x1680002, 12, 9, 0},
        TypeCase{"PlayerTypeOtherByte", 284, 2, step_anim, 4, 9, 0},
        TypeCase{"FightOnlyStep", 43, 1, step_anim, 4, 9, step},
        TypeCase{"FightOnlyStepOutOfFight", 49, 0, step_anim, 4, 9, 0},
        TypeCase{"FightOnlyStep328", 328, 1, step_anim, 4, 9, step},
        TypeCase{"Type46Frame", 46, 0, 0x19100CF, 20, 9, second},
        TypeCase{"Type46OffFrameIsAs43", 46, 1, step_anim, 4, 9, step},
        TypeCase{"Type46OffFrameOutOfFight", 46, 0, 0x19100CF, 21, 9, 0},
        TypeCase{"AlwaysStep", 48, 0, step_anim, 4, 9, step},
        TypeCase{"AlwaysStep16471", 16471, 0, step_anim, 4, 9, step},
        TypeCase{"AlwaysStepOffFrame", 87, 0, step_anim, 5, 9, 0},
        TypeCase{"Type50Frame", 50, 0, 0x3200015, 11, 9, 1668},
        TypeCase{"Type50OtherwiseStep", 50, 0, step_anim, 4, 9, step},
        TypeCase{"Type50OffFrame", 50, 0, 0x3200015, 12, 9, 0},
        TypeCase{"Type80FightVariant", 80, 1, step_anim, 4, 9, variant_2},
        TypeCase{"Type81FightVariant", 81, 1, step_anim, 4, 9, variant_2},
        TypeCase{"Type81TableValue", 81, 0, 0x1510001, 8, 9, 1811},
        TypeCase{"Type81NoValueVariant", 81, 0, step_anim, 4, 9, variant_2},
        TypeCase{"Type88Frame", 88, 0, 0x1910016, 36, 9, 1634},
        TypeCase{"Type88OtherwiseStep", 88, 0, step_anim, 4, 9, step},
        TypeCase{"Type244Variant0", 244, 0, step_anim, 4, 9, variant_0},
        TypeCase{"Type245Variant1", 245, 0, step_anim, 4, 9, variant_1},
        TypeCase{"Type246Variant1", 246, 0, step_anim, 4, 9, variant_1},
        TypeCase{"Type246OffFrame", 246, 0, step_anim, 3, 9, 0},
        TypeCase{"Type248LowSceneValue", 248, 0, 0x1510002, 7, 19, 2481},
        TypeCase{"Type248LowSceneOffFrame", 248, 0, 0x1510002, 9, 19, 0},
        TypeCase{"Type248HighScenePair", 248, 0, 0x1510003, 2, 20, 5001},
        TypeCase{"Type33016Pair", 33016, 0, 0x1510003, 4, 9, 5004},
        TypeCase{"Type33016OffFrame", 33016, 0, 0x1510003, 5, 9, 0},
        TypeCase{"Silent42", 42, 1, step_anim, 4, 9, 0}, TypeCase{"Silent47", 47, 1, step_anim, 4, 9, 0},
        TypeCase{"Silent53", 53, 1, step_anim, 4, 9, 0}, TypeCase{"Silent54", 54, 1, step_anim, 4, 9, 0},
        TypeCase{"Silent247", 247, 1, step_anim, 4, 9, 0}, TypeCase{"Silent321", 321, 1, step_anim, 4, 9, 0},
        TypeCase{"Silent322", 322, 1, step_anim, 4, 9, 0},
        TypeCase{"OtherTypeVariant2", 7, 0, step_anim, 4, 9, variant_2},
        TypeCase{"OtherTypeOffFrame", 7, 0, step_anim, 5, 9, 0}),
    [](const ::testing::TestParamInfo<TypeCase>& i) { return std::string(i.param.name); });

TEST_F(ActorSounds, TheRulesWorkedNumbers) {
    // Type 80 out of a fight: the step's 1648 becomes 1620, 1652 is kept.
    model(80, 0);
    // The class byte picks the entry: 0 reads 1648 and 3 reads 1634, and both come out as 1620,
    // while 1652 and 1676 pass unchanged.
    surface_row(9, 2, {1648, 1652, 1676, 1634});
    for (const auto& [class_byte, sound] : std::vector<std::pair<uint8_t, uint32_t>>{{0, 1620}, {1, 1652}, {2, 1676}, {3, 1620}}) {
        // The old ground has to go first, or the cast could still find the previous class byte.
        ground().clear();
        ground_at(x, -1.0f, z, class_byte);
        EXPECT_EQ(sound_of(step_anim, 4), (std::vector<uint32_t>{sound})) << "class byte " << int{class_byte};
    }
    // Types 51 and 52: a step sound becomes 1726 over a flag-2 surface (1658), else 1724.
    surface_row(9, 2, {1646, 1649, 1650, 1658});
    // Class byte 3 reads 1658 and gives 1726; class byte 1 reads 1649 and gives 1724.
    for (const auto& [class_byte, sound] : std::vector<std::pair<uint8_t, uint32_t>>{{3, 1726}, {1, 1724}}) {
        ground().clear();
        ground_at(x, -1.0f, z, class_byte);
        model(51, 0);
        EXPECT_EQ(sound_of(step_anim, 4), (std::vector<uint32_t>{sound}));
        model(52, 0);
        EXPECT_EQ(sound_of(step_anim, 4), (std::vector<uint32_t>{sound}));
        EXPECT_TRUE(sound_of(step_anim, 5).empty()) << "no step, no sound";
    }
    // Type 248 in scene 19: the value's sound 1.5 times as loud (a scale of 1.5 of trunc(1000 / 26.36) = 37).
    ground().clear();
    ground_at(x, -1.0f, z, 1);
    model(248, 0);
    surface_row(19, 2, {1646, 1649, 1650, 1658});
    sound_of(0x1510002, 7);
    // 1.5 times 37 is 55.5, cut to 55. The pan is compared with itself, so only the id, the volume
    // and the number of requests are tested.
    EXPECT_EQ(requests(), (std::vector<Request>{{2481, requests().at(0).pan, 55}}));
    // Type 46's frame sound plays at the section's scale: 0.5 of 37.
    model(46, 0);
    surface_row(9, 2, {1646, 1649, 1650, 1658}, {1901, 1902, 1903, 1904});
    sound_of(0x19100CF, 29);
    // 0.5 times 37 is 18.5, cut to 18.
    EXPECT_EQ(requests().at(0).volume, 18u);
}

TEST_F(ActorSounds, AFrameIsHeardOnceAndNothingHappensFromScene220Up) {
    model(48, 0);
    animation(step_anim, 4, 1.0f);
    call(update, {s->task, s->model});
    call(update, {s->task, s->model});
    EXPECT_EQ(ids(), (std::vector<uint32_t>{step}));
    EXPECT_EQ(mem.u32(s->task + 0x6C), step_anim);
    EXPECT_EQ(mem.u16(s->task + 0x70), 4u);

    surface_row(220, 2, {1646, 1649, 1650, 1658});
    // Clearing the noted id rules out the handled-frame gate as the cause of the silence. It is
    // not cleared again before scene 219, whose sound confirms that scene 220 noted nothing.
    mem.write_u32(s->task + 0x6C, 0);
    clear_requests();
    call(update, {s->task, s->model});
    EXPECT_TRUE(requests().empty());
    EXPECT_EQ(mem.u32(s->task + 0x6C), 0u) << "not even recorded";
    surface_row(219, 2, {1646, 1649, 1650, 1658});
    call(update, {s->task, s->model});
    EXPECT_EQ(ids(), (std::vector<uint32_t>{step}));
}

TEST_F(ActorSounds, AnActorTheCameraCannotSeeIsSilentButItsFrameIsRecorded) {
    model(48, 3);
    // A wall between the camera (at the origin) and the actor.
    sight().add({2, 10.0f, {-100, -100, 0}, {100, 100, 0}, {0, 0, -1}, 1, 0, 0});
    // The frame is noted although the actor is hidden, so a blocked sound is lost and does not
    // come late when the wall goes.
    EXPECT_TRUE(sound_of(step_anim, 4).empty());
    EXPECT_EQ(mem.u16(s->task + 0x70), 4u);
    const auto& ray = sight().calls().back();
    // The ray runs from the camera at x = 0 to (10, 1, 20).
    EXPECT_EQ(ray.f12, 0.0f);
    EXPECT_EQ(ray.a3, bits(x));
    EXPECT_EQ(ray.stack[0], bits(1.0f)) << "1.0 above the actor";
    EXPECT_EQ(ray.stack[1], bits(z));
    // The same frame again is not retried, even in sight.
    sight().clear();
    call(update, {s->task, s->model});
    EXPECT_TRUE(requests().empty());

    sight().add({2, 10.0f, {-100, -100, 0}, {100, 100, 0}, {0, 0, -1}, 1, 0, 0});
    mem.write_u16(game_state + 0x2C, 10);
    EXPECT_EQ(sound_of(step_anim, 4), (std::vector<uint32_t>{step})) << "+0x2C = 10 turns the test off";
    // Back to 0 so that the wall counts again for kinds 4 and 5.
    mem.write_u16(game_state + 0x2C, 0);
    model(48, 4);
    EXPECT_TRUE(sound_of(step_anim, 4).empty());
    model(48, 5);
    EXPECT_EQ(sound_of(step_anim, 4), (std::vector<uint32_t>{step})) << "only kinds 3 and 4 are tested";
}

// Kind 3 is normally tested, so a round without a sight cast means that the type or the animation
// is exempt. The casts are checked rather than the sounds, and cleared each round so that one
// round's cast is not charged to the next.
TEST_F(ActorSounds, SomeTypesAndAnimationsAreNeverHidden) {
    sight().add({2, 10.0f, {-100, -100, 0}, {100, 100, 0}, {0, 0, -1}, 1, 0, 0});
    for (uint16_t type : {50, 51, 52, 329, 248, 33016}) {
        model(type, 3);
        sight().fake().clear_calls();
        sound_of(step_anim, 4);
        EXPECT_TRUE(sight().calls().empty()) << "type " << type;
    }
    // Type 48 with the step animation does get the camera test, so here the exemption comes from
    // the animation id alone.
    model(48, 3);
    for (uint32_t id : {0x19100CFu, 0x1910016u, 0x1910008u}) {
        sight().fake().clear_calls();
        sound_of(id, 4);
        EXPECT_TRUE(sight().calls().empty()) << std::hex << id;
    }
}

// The cast under the actor comes first; here it finds nothing and the one ahead supplies the
// surface. Ahead follows the player's facing, not the actor's: yaw 0 is +z, so z = 20 becomes 25.
TEST_F(ActorSounds, WithoutGroundBelowTheRayAheadDecidesAndOnlyOneAnimationGoesOnWithoutGround) {
    model(48, 0);
    ground().clear();
    // Ground 5.0 ahead along the player's facing (+z).
    ground_at(x, -1.0f, z + 5.0f, 1, 1, 1.0f);
    EXPECT_EQ(sound_of(step_anim, 4), (std::vector<uint32_t>{step}));
    ASSERT_EQ(ground().calls().size(), 2u);
    const auto& below = ground().calls()[0];
    const auto& ahead = ground().calls()[1];
    EXPECT_EQ(below.f14, 20.0f);
    EXPECT_EQ(below.stack[0], bits(-10.0f));
    EXPECT_EQ(ahead.a2, bits(z + 5.0f));
    EXPECT_EQ(ahead.f12, x);

    // With both casts empty the step is silent, although type 48 plays it whenever ground is
    // found.
    ground().clear();
    EXPECT_TRUE(sound_of(step_anim, 4).empty());
    // 0x168001F goes on to its type's rule without ground (type 7: variant 2 of its step kind).
    s14.words(0x22620, {0x168001F, 0x04040401, 0});
    model(7, 0);
    EXPECT_EQ(sound_of(0x168001F, 4), (std::vector<uint32_t>{variant_2}));
}

// The frame matters here too: 0x168000F sounds at 24 and 64 but not at 12, and 0x168000D at 0 but
// not at 1.
TEST_F(ActorSounds, TwoAnimationsHaveFixedSoundsWithoutAGroundTest) {
    ground().clear();
    EXPECT_EQ(sound_of(0x168000F, 24, 2.0f), (std::vector<uint32_t>{1678}));
    EXPECT_EQ(sound_of(0x168000F, 64, 2.0f), (std::vector<uint32_t>{1678}));
    EXPECT_TRUE(sound_of(0x168000F, 12, 2.0f).empty());
    EXPECT_EQ(sound_of(0x168000D, 0, 2.0f), (std::vector<uint32_t>{509}));
    EXPECT_TRUE(sound_of(0x168000D, 1, 2.0f).empty());
    EXPECT_TRUE(ground().calls().empty());
}

// The game's own casts over collision data: one floor triangle of class byte 1
// under a collidable task.
class ActorSoundsOverCollisionData : public FieldSoundTest {
protected:
    // False leaves the casts to the game's code, so they hit the mesh built below.
    bool geometric_casts() const override { return false; }
    void SetUp() override {
        FieldSoundTest::SetUp();
        const uint32_t parent = 0x80310000, floor = 0x80310100, object = 0x80311000, record = 0x80313000;
        const uint32_t data = 0x80312000;
        for (uint32_t list : {0x80163530u, 0x80163570u}) mem.write_u8(list, 0xFF);  // no surface type skipped
        // Clears the 0x4000 bytes that hold the parent, floor, object, mesh and record, so it must
        // run before the pointers between them are written.
        for (uint32_t a = parent; a < parent + 0x4000; a += 4) mem.write_u32(a, 0);
        mem.write_u32(game_state + 0x50, parent);
        mem.write_u32(parent + 0x08, floor);
        mem.write_u32(floor + 0x24, object);
        mem.write_u32(floor + 0x2C, 0x800);
        mem.write_u32(floor + 0x74, data);
        mem.write_u32(object + 0x30, record);
        testbench::Mesh mesh(mem, data);
        // The class byte 1 sits above the low six bits and yields 1649; the 5 in the low bits
        // turns up at game_state +0x35A. The triangle reaches up to x + z = 100, so (10, 20) lies
        // on it and (500, 20) does not.
        mesh.face((1 << 6) | 5, {-50, 0, -50}, {-50, 0, 150}, {150, 0, -50});
        mesh.end();
        place(s->record, 10.0f, 0.5f, 20.0f);
        place(s->player_record, 0.0f, 0.0f, 0.0f, 0);
        place_camera({0.0f, 30.0f, -40.0f}, {0.0f, 0.0f, 0.0f});
        surface_row(9, 2, {1646, 1649, 1650, 1658});
        s14.words(0x22620, {step_anim, 0x04040401, 0});
        mem.write_u16(s->model + 0x0E, 48);
        // Kind 3 brings in the sight cast as well. Its ray runs from the camera at height 30 to
        // 1.0 above the actor, so it stays over the floor and is not blocked.
        mem.write_u8(s->model + 0x74, 3);
    }
};

TEST_F(ActorSoundsOverCollisionData, AnActorOnTheFloorIsHeardWithItsSurfaceAndOffTheFloorIsNot) {
    animation(step_anim, 4, 1.0f);
    call(update, {s->task, s->model});
    EXPECT_EQ(ids(), (std::vector<uint32_t>{1649})) << "the raw first-half id of class byte 1";
    EXPECT_EQ(mem.u8(game_state + 0x35A), 5u);

    clear_requests();
    place(s->record, 500.0f, 0.5f, 20.0f);
    // With the noted id reset, the silence comes from the position. The cast 5.0 ahead misses the
    // triangle too.
    mem.write_u32(s->task + 0x6C, 0);
    call(update, {s->task, s->model});
    EXPECT_TRUE(requests().empty());
}

}  // namespace
}  // namespace sound_test
