// Model objects (kinds 6 and 12): the two set-ups, and the builder's commands
// for the segments, the render set-up with its cache and inline copy, the
// colour, fog, highlight, light and tile-size commands, the matrix and the
// geometry. Render set-up selection (the set-up word by code) is tested here
// too, since the set-ups call it.
#include <bit>

#include "model_fixture.h"
#include "velquora/section_data.h"
#include "zephr/sections.h"

namespace drawing_test {
namespace {

// Each test writes guest memory, calls one routine at its address, and then compares record fields
// or the display commands it produced. The selection cases set only the flags word at +0x24 and
// look at the returned word, while the set-up tests pass whole model data and read back the
// record. The builder tests create an object first and then overwrite its flags and set-up word,
// so one branch is driven at a time. Draws share the render set-up cache in guest memory, so the
// order of draws matters wherever a set-up command is expected.
constexpr uint32_t get_object_render_setup = 0x8000C3B0;
constexpr uint32_t setup_model_object = 0x8000B960, setup_small_model_object = 0x8000BAD8;
constexpr uint32_t draw_model_object = 0x8000C768;
constexpr DisplayCommand pipe_sync{0xE7000000, 0};
// A segment command carries four times the segment number in its low half, 3 * 4 = 0x0C and 13 * 4
// = 0x34. The address loses its top bit, so the resource at 0x80390000 appears as 0x00390000.
constexpr DisplayCommand segment_3{0xDB06000C, 0x00390000}, segment_13{0xDB060034, 0x003A0000};

// ---- render set-up selection -----------------------------------------------------

struct SetupCase {
    const char* name;
    // The low byte is the code that selects the word. The bits above it, such as the mode in
    // 0x0006000F, must come through unchanged.
    uint32_t flags;
    uint32_t word;
    // Flags expected in the record after the call, since the routine writes there as well as
    // returning a word.
    uint32_t flags_after;
};
class RenderSetup : public ModelTest, public ::testing::WithParamInterface<SetupCase> {};

// Checks both results of one call: the word returned to the caller, and the flag bit that the
// builder later reads to decide on a colour or fog command.
TEST_P(RenderSetup, TheCodeSelectsTheWordAndItsFlagBit) {
    const SetupCase& c = GetParam();
    const uint32_t o = plain_object(0x10, 0x8000, 6);
    mem.write_u32(record_of(o) + 0x24, c.flags);
    EXPECT_EQ(call_u32(get_object_render_setup, {o}), c.word);
    EXPECT_EQ(mem.u32(record_of(o) + 0x24), c.flags_after);
}

// Codes 14, 15 and 18 add 0x0100 (primitive colour) and codes 19 and 21 add 0x0400 (fog), so
// 0x00000013 becomes 0x00000413. Codes 1, 2 and 20 return a word but add no bit, and the codes
// that return 0 leave the flags alone. The last case starts with 0x0400 already set and uses code
// 15: the bit stays, so flags left from an earlier code add up.
INSTANTIATE_TEST_SUITE_P(
    Codes, RenderSetup,
    ::testing::Values(SetupCase{"Code0", 0x00000000, 0, 0x00000000}, SetupCase{"Code1", 0x00000001, 0x8017AE98, 0x00000001},
                      SetupCase{"Code2", 0x00000002, 0x8017AE10, 0x00000002}, SetupCase{"Code3", 0x00000003, 0, 0x00000003},
                      SetupCase{"Code13", 0x0000000D, 0, 0x0000000D},
                      SetupCase{"Code14", 0x0000000E, 0xC017B330, 0x0000010E},
                      SetupCase{"Code15Mode6", 0x0006000F, 0xC017B388, 0x0006010F},
                      SetupCase{"Code16", 0x00000010, 0, 0x00000010}, SetupCase{"Code17", 0x00000011, 0, 0x00000011},
                      SetupCase{"Code18", 0x00000012, 0xC017B4A0, 0x00000112},
                      SetupCase{"Code19", 0x00000013, 0x8017AF38, 0x00000413},
                      SetupCase{"Code19KeepsOtherBits", 0x80004013, 0x8017AF38, 0x80004413},
                      SetupCase{"Code20", 0x00000014, 0x8017AD28, 0x00000014},
                      SetupCase{"Code21", 0x00000015, 0x8017AF90, 0x00000415},
                      SetupCase{"Code22", 0x00000016, 0, 0x00000016}, SetupCase{"Code255", 0x123456FF, 0, 0x123456FF},
                      SetupCase{"BitsAreNeverCleared", 0x0000050F, 0xC017B388, 0x0000050F}),
    case_name<SetupCase>);

TEST_F(ModelTest, TheSmallRecordServesWhenThereIsNoLargeOne) {
    const uint32_t o = plain_object(0x10, 0x8000, 12);
    // The fallback is only exercised if the object has no large record, so this must hold before
    // the small one is written.
    ASSERT_EQ(record_of(o), 0u);
    mem.write_u32(small_record_of(o) + 0x24, 0x0006000F);
    EXPECT_EQ(call_u32(get_object_render_setup, {o}), 0xC017B388u);
    EXPECT_EQ(mem.u32(small_record_of(o) + 0x24), 0x0006010Fu);
}

TEST_F(ModelTest, CodesOneAndNineteenFollowSectionElevensAddressSlot) {
    // Section 11 normally starts at 0x80107830. Code 1 lies 0x73668 above it and code 19 lies
    // 0x73708 above it, so moving the base up by 0x10000 moves both words by the same amount, from
    // 0x8017AE98 to 0x8018AE98 for code 1.
    const uint32_t o = plain_object(0x10, 0x8000, 6);
    const uint32_t saved = zephr::game_section_addresses()[11];
    zephr::game_section_addresses()[11] = 0x80107830 + 0x10000;
    const auto word = [&](uint32_t flags) {
        mem.write_u32(record_of(o) + 0x24, flags);
        return call_u32(get_object_render_setup, {o});
    };
    EXPECT_EQ(word(1), 0x8018AE98u);
    EXPECT_EQ(word(19), 0x8018AF38u);
    EXPECT_EQ(word(2), 0x8017AE10u) << "a fixed address";
    // The table entry must be put back, or later selections in the same run would see the moved
    // base. The checks above are EXPECTs, which do not leave the test when they fail, so this line
    // is still reached.
    zephr::game_section_addresses()[11] = saved;
}

// ---- set-ups ----------------------------------------------------------------------

TEST_F(ModelTest, KindSixSetUpFillsTheLargeRecord) {
    ModelData m;
    m.position = {1.5f, -2.0f, 3.25f};
    m.rotation = {0x100, -0x200, 0x1FFF};
    // Code 19 sits below mode 6. The set-up runs the selection itself, so the record ends up with
    // 0x00060413 and the fog word at +0x30, not the flags given here.
    m.flags = 0x00060013;  // code 19: fog
    m.display_list = 0x03000200;
    m.anim = {0x11112222, 0x33334444, 0x55556666};
    m.scale = {2.0f, 3.0f, 4.0f};
    m.part = 7;
    m.mirror_part = 9;
    const uint32_t o = model(m);
    const uint32_t r = record_of(o);
    ASSERT_NE(r, 0u);
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(mem.u16(r + 0x00), model_tag);
    EXPECT_EQ(mem.f32(r + 0x04), 1.5f);
    EXPECT_EQ(mem.f32(r + 0x08), -2.0f);
    EXPECT_EQ(mem.f32(r + 0x0C), 3.25f);
    EXPECT_EQ(mem.s16(r + 0x10), 0x100);
    EXPECT_EQ(mem.s16(r + 0x12), -0x200);
    EXPECT_EQ(mem.s16(r + 0x14), 0x1FFF);
    EXPECT_EQ(mem.f32(r + 0x18), 2.0f);
    EXPECT_EQ(mem.f32(r + 0x1C), 3.0f);
    EXPECT_EQ(mem.f32(r + 0x20), 4.0f);
    EXPECT_EQ(mem.u32(r + 0x24), 0x00060413u);
    EXPECT_EQ(mem.u32(r + 0x28), 0x03000200u);
    EXPECT_EQ(mem.u16(r + 0x2C), second_tag);
    EXPECT_EQ(mem.u32(r + 0x30), 0x8017AF38u);
    // The second display list, which the data cannot supply. It starts at 0, so only the first
    // list is drawn until something writes this slot.
    EXPECT_EQ(mem.u32(r + 0x34), 0u);
    EXPECT_EQ(mem.u8(r + 0x3A), 0u);
    // The segment 9 address, followed by segment 10 at +0x44. With 0 in them the builder emits no
    // command for either segment.
    EXPECT_EQ(mem.u32(r + 0x40), 0u);
    EXPECT_EQ(mem.u32(r + 0x44), 0u);
    // Colour 1 starts as opaque black, so an object drawn with the primitive colour flag and no
    // colour of its own gets 0x000000FF.
    EXPECT_EQ(mem.bytes(r + 0x48, 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    // The clock of a transform track, with the address of the running track after it at +0x54.
    // Zero in both means that no track has been started.
    EXPECT_EQ(mem.f32(r + 0x50), 0.0f);
    EXPECT_EQ(mem.u32(r + 0x54), 0u);
    EXPECT_EQ(mem.u16(r + 0x58), 0u);
    // The three animation words are copied whole here. The tree setters later treat the same
    // twelve bytes as a word, two halfwords and a float.
    EXPECT_EQ(mem.u32(r + 0x5C), 0x11112222u);
    EXPECT_EQ(mem.u32(r + 0x60), 0x33334444u);
    EXPECT_EQ(mem.u32(r + 0x64), 0x55556666u);
    EXPECT_EQ(mem.u8(r + 0x68), 7);
    EXPECT_EQ(mem.u8(r + 0x69), 9);
    EXPECT_EQ(mem.u16(r + 0x6C), 0u);
    EXPECT_EQ(mem.f32(r + 0x70), 0.0f);
    EXPECT_EQ(mem.u16(r + 0x74), 0u);
    for (uint32_t at = 0x98; at < 0xB0; at += 4) EXPECT_EQ(mem.u32(r + at), 0u) << "point A and B at +" << at;
}

TEST_F(ModelTest, KindTwelveSetUpFillsOnlyTheSmallRecord) {
    // Fill the small pool with a pattern: what the set-up does not write keeps it.
    const uint32_t pool = mem.u32(task_system_state + 0xBC);
    // Four records of 80 bytes get the pattern, enough to cover the first record and show a write
    // past its end.
    mem.write_bytes(pool, std::vector<uint8_t>(80 * 4, 0xA5));
    ModelData m;
    m.flags = 0x0000000E;  // code 14: primitive colour
    m.anim = {1, 2, 3};
    m.part = 5;
    const uint32_t o = model(m, 12);
    const uint32_t r = small_record_of(o);
    // The object must have received the first record of the pool, otherwise the pattern checks
    // below would look at the wrong bytes.
    ASSERT_EQ(r, pool);
    EXPECT_EQ(record_of(o), 0u);
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(mem.u32(r + 0x24), 0x0000010Eu);
    EXPECT_EQ(mem.u32(r + 0x30), 0xC017B330u);
    EXPECT_EQ(mem.bytes(r + 0x48, 4), (std::vector<uint8_t>{0, 0, 0, 255}));
    EXPECT_EQ(mem.u32(r + 0x44), 0xA5A5A5A5u) << "segment 10 is the large form's";
    EXPECT_EQ(mem.u32(r + 0x4C), 0xA5A5A5A5u) << "colour 2 is not set";
    // 0x50 is 80, the size of the small record, so this is the first word after it.
    EXPECT_EQ(mem.u32(r + 0x50), 0xA5A5A5A5u) << "the next record is untouched";
}

struct ScaleCase {
    const char* name;
    // Scale as given in the set-up data, in x, y, z order.
    std::array<float, 3> data;
    // Scale expected in the record at +0x18, +0x1C and +0x20.
    std::array<float, 3> record;
};
class ModelScale : public ModelTest, public ::testing::WithParamInterface<ScaleCase> {};

// Only y decides. If it is 0, x is used for all three axes, and if x is 0 too the scale is 1. If y
// is anything else the three values are copied as they are, zeros included. Both kinds are run
// because each has its own set-up routine.
TEST_P(ModelScale, AZeroYScaleMeansOneScaleForAllAxes) {
    ModelData m;
    m.scale = GetParam().data;
    for (uint16_t kind : {uint16_t{6}, uint16_t{12}}) {
        const uint32_t r = model_record(model(m, kind));
        for (uint32_t i = 0; i < 3; ++i)  // as bits, so a NaN compares
            EXPECT_EQ(mem.u32(r + 0x18 + 4 * i), std::bit_cast<uint32_t>(GetParam().record[i])) << kind << " axis " << i;
    }
}

// {2, 0, 5} gives {2, 2, 2}, so z is ignored when y is 0. {2, 3, 0} keeps its zero z. A NaN y does
// not compare equal to 0, so it follows the copying path and its bits survive.
INSTANTIATE_TEST_SUITE_P(Scales, ModelScale,
                         ::testing::Values(ScaleCase{"XOnly", {2, 0, 5}, {2, 2, 2}}, ScaleCase{"None", {0, 0, 5}, {1, 1, 1}},
                                           ScaleCase{"ZeroZ", {2, 3, 0}, {2, 3, 0}},
                                           ScaleCase{"ZeroX", {0, 3, 4}, {0, 3, 4}},
                                           ScaleCase{"NaNYCountsAsSet", {2, std::bit_cast<float>(0x7FC00000u), 5},
                                                     {2, std::bit_cast<float>(0x7FC00000u), 5}}),
                         case_name<ScaleCase>);

TEST_F(ModelTest, SetUpsAreReachedThroughTheirAddresses) {
    const uint32_t o = plain_object(0x10, 0x8000, 6);
    // Creating the object may already have set this byte, so it is cleared to make the check below
    // depend on the direct call.
    mem.write_u8(o + 0x22, 0);
    call(setup_model_object, {o, model_data(ModelData{})});
    EXPECT_EQ(mem.u8(o + 0x22), 1);
    EXPECT_EQ(mem.u16(record_of(o)), model_tag);
    const uint32_t s = plain_object(0x10, 0x8000, 12);
    call(setup_small_model_object, {s, model_data(ModelData{})});
    EXPECT_EQ(mem.u16(small_record_of(s) + 0x2C), second_tag);
}

// ---- the builder ----------------------------------------------------------------

// The commands after the segments, for a kind 6 object with nothing bound but
// segments 3 and 13.
class ModelDraw : public ModelTest {
protected:
    // Creates the object through the ordinary set-up and then replaces the flags and the set-up
    // word. Writing them afterwards skips the selection, so a flag such as 0x0400 can be tested
    // without the code that would normally add it. A display list of 0 also keeps the matrix and
    // geometry commands out of the result.
    uint32_t object(uint32_t flags, uint32_t setup_word = 0, uint32_t display_list = 0) {
        ModelData m;
        m.display_list = display_list;
        const uint32_t o = model(m);
        mem.write_u32(record_of(o) + 0x24, flags);
        mem.write_u32(record_of(o) + 0x30, setup_word);
        return o;
    }
    // The commands after the two segments and the set-up (a pipe sync for a word of 0).
    std::vector<DisplayCommand> after_setup(uint32_t o) {
        // The fixed positions below hold only for an object with a set-up word of 0 and nothing in
        // segments 4, 9 and 10, because those segment commands would come first and shift the
        // rest.
        const auto list = draw(o);
        EXPECT_GE(list.size(), 3u);
        EXPECT_EQ(list[0], segment_3);
        EXPECT_EQ(list[1], segment_13);
        EXPECT_EQ(list[2], pipe_sync);
        return {list.begin() + 3, list.end()};
    }
};

TEST_F(ModelDraw, KindSixBindsSegmentsFourTenAndNineFromItsRecord) {
    const uint32_t o = object(0);
    const uint32_t r = record_of(o);
    // Segment 4 is stored as a resource tag and looked up in the resource table, which gives
    // 0x803B0000. Segments 10 and 9 are stored as addresses.
    mem.write_u16(r + 0x58, third_tag);
    mem.write_u32(r + 0x44, 0x0A000000);
    mem.write_u32(r + 0x40, 0x09000000);
    const auto list = draw(o);
    ASSERT_GE(list.size(), 5u);
    EXPECT_EQ(list[0], (DisplayCommand{0xDB060010, 0x003B0000}));
    EXPECT_EQ(list[1], (DisplayCommand{0xDB060028, 0x0A000000}));
    EXPECT_EQ(list[2], (DisplayCommand{0xDB060024, 0x09000000}));
    EXPECT_EQ(list[3], segment_3);
    EXPECT_EQ(list[4], segment_13);
    // The pointer at 0x8008D5C8 has moved past the matrix just taken, and a matrix is 64 bytes, so
    // the object's own one starts 64 bytes before it.
    EXPECT_EQ(mem.u32(o + 0x1C), mem.u32(0x8008D5C8) - 64) << "the object's matrix of the frame";
}

TEST_F(ModelDraw, KindTwelveBindsNoSegmentFourOrTen) {
    const uint32_t o = model(ModelData{}, 12);
    const uint32_t r = small_record_of(o);
    // Flags, display list and set-up word are cleared so that only segment commands and the pipe
    // sync can remain.
    mem.write_u32(r + 0x24, 0);
    mem.write_u32(r + 0x28, 0);
    mem.write_u32(r + 0x30, 0);
    mem.write_u32(r + 0x44, 0x0A000000);               // inside the small form, but segment 10 is the large form's
    mem.write_u16(r + 0x58, third_tag);                // past the small form
    mem.write_u32(r + 0x40, 0x09000000);
    const auto list = draw(o);
    // A builder that read the large form's fields would add commands for segments 4 and 10 here.
    // Segment 9 belongs to both forms and is still bound.
    EXPECT_EQ(list, (std::vector<DisplayCommand>{{0xDB060024, 0x09000000}, segment_3, segment_13, pipe_sync}));
}

TEST_F(ModelDraw, TheCacheTurnsARepeatedSetUpIntoAPipeSync) {
    const uint32_t a = object(0, 0x8017AE98), b = object(0, 0x8017AE98), c = object(0, 0x4017AE10);
    // With the cache at 0 the first draw cannot match, whatever was drawn before.
    mem.write_u32(render_setup_cache, 0);
    auto list = draw(a);
    EXPECT_EQ(list.at(2), (DisplayCommand{0xDE000000, 0x8017AE98}));
    EXPECT_EQ(mem.u32(render_setup_cache), 0x8017AE98u);
    // A different object with the same word: the match is on the set-up, not on the object.
    list = draw(b);
    EXPECT_EQ(list.at(2), pipe_sync);
    // Bit 30 always emits, and masks to its address.
    list = draw(c);
    EXPECT_EQ(list.at(2), (DisplayCommand{0xDE000000, 0x0017AE10}));
    list = draw(c);
    EXPECT_EQ(list.at(2), (DisplayCommand{0xDE000000, 0x0017AE10})) << "the same always-emitted set-up again";
    // A set-up of address 0 is a pipe sync and leaves the cache.
    const uint32_t none = object(0, 0x70000000);
    list = draw(none);
    EXPECT_EQ(list.at(2), pipe_sync);
    // The cache still holds the masked address left by object c. An always-emitted set-up
    // therefore updates the cache even though it does not consult it.
    EXPECT_EQ(mem.u32(render_setup_cache), 0x0017AE10u);
}

struct ColourCase {
    const char* name;
    uint32_t flags;
    // Commands expected after the segments and the set-up, in list order.
    std::vector<DisplayCommand> commands;
};
class ModelColours : public ModelDraw, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(ModelColours, FlagsChooseTheObjectsCommands) {
    const uint32_t o = object(GetParam().flags);
    // Colour 1 is 11 22 33 44 and colour 2 is 55 66 77 20. All eight bytes differ, so each
    // expected word shows which byte it was built from.
    mem.write_bytes(record_of(o) + 0x48, {0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x20});
    EXPECT_EQ(after_setup(o), GetParam().commands);
    // The sort key of the object. The highlight flag replaces it with 0x80000500, and otherwise it
    // keeps the 0x10 it was created with.
    EXPECT_EQ(mem.u32(o + 0x24), (GetParam().flags & 0x800) ? 0x80000500u : 0x10u);
}

// Colour 2 serves as environment colour, tile-0 size or fog, and the tested combinations of those
// flags emit nothing. As a tile size each byte becomes one 12-bit coordinate: 55 66 77 20 gives
// 0xF2055066, 0x00077020. A highlight adds 0x7C to each tile origin, so 0xF90 becomes 0x100C and
// is kept as 0x00C, while -8 is kept as 0xFF8 and ends at 0x074. With highlight and LookAt both
// set, the LookAt pair appears twice.
INSTANTIATE_TEST_SUITE_P(
    Flags, ModelColours,
    ::testing::Values(
        ColourCase{"None", 0, {}},
        ColourCase{"EnvColour", 0x0200, {{0xFB000000, 0x55667720}}},
        ColourCase{"TileZeroSize", 0x4000, {{0xF2055066, 0x00077020}}},
        ColourCase{"Fog", 0x0400, {{0xDB080000, 0x00BC0043}, {0xF8000000, 0x556677FF}}},  // distance 0x20
        ColourCase{"EnvAndFogIsNothing", 0x0600, {}},
        ColourCase{"AllThreeIsNothing", 0x4600, {}},
        ColourCase{"PrimColour", 0x0100, {{0xFA000000, 0x11223344}}},
        ColourCase{"LookAt", 0x1000, {{0xDC08000A, lookat_record}, {0xDC08030A, lookat_record + 0x10}}},
        ColourCase{"SceneLights",
                   0x2000,
                   {{0xDB020000, 0x30}, {0xDC08060A, 0x801BCD60}, {0xDC08090A, 0x801BCD70}, {0xDC080C0A, 0x801BCD58}}},
        ColourCase{"TileOneSize", 0x8000, {{0xF2011022, 0x01033044}}},
        ColourCase{"HighlightTakesTheSortKeyAndTheHiliteTiles",
                   0x0800,
                   {{0xDC08000A, lookat_record},
                    {0xDC08030A, lookat_record + 0x10},
                    {0xF2100200, 0x0017C27C},
                    {0xF2F90FF8, 0x0100C074}}},
        ColourCase{"AllInTheirOrder",
                   0xB900 | 0x0200,
                   {{0xFB000000, 0x55667720},
                    {0xFA000000, 0x11223344},
                    {0xDC08000A, lookat_record},
                    {0xDC08030A, lookat_record + 0x10},
                    {0xF2100200, 0x0017C27C},
                    {0xF2F90FF8, 0x0100C074},
                    {0xDC08000A, lookat_record},
                    {0xDC08030A, lookat_record + 0x10},
                    {0xDB020000, 0x30},
                    {0xDC08060A, 0x801BCD60},
                    {0xDC08090A, 0x801BCD70},
                    {0xDC080C0A, 0x801BCD58},
                    {0xF2011022, 0x01033044}}}),
    case_name<ColourCase>);

struct FogCase {
    const char* name;
    // The last byte of colour 2. It is taken as the distance, and the fog colour command gets 0xFF
    // as its alpha instead.
    uint8_t distance;
    // Multiplier in the high half and offset in the low half, each cut to 16 bits.
    uint32_t word;
};
class ModelFog : public ModelDraw, public ::testing::WithParamInterface<FogCase> {};

TEST_P(ModelFog, TheDistanceByteGivesTheFogFactors) {
    const uint32_t o = object(0x0400);
    mem.write_bytes(record_of(o) + 0x4C, {0x12, 0x34, 0x56, GetParam().distance});
    EXPECT_EQ(after_setup(o),
              (std::vector<DisplayCommand>{{0xDB080000, GetParam().word}, {0xF8000000, 0x123456FF}}));
}

// The words fit a fog range from a start up to 1000, with multiplier 128000 / range and offset
// (500 - start) * 256 / range. Below 100 the start is 10 times the distance: 50 gives start 500,
// range 500, so 0x0100 and 0. From 100 on it is 800 plus the distance: 100 gives start 900, range
// 100, so 0x0500 and 0xFC00. At 199 the range is 1 and 128000 is cut to 0xF400. A distance of 200
// would make the range 0, so larger values count as 199.
INSTANTIATE_TEST_SUITE_P(Distances, ModelFog,
                         ::testing::Values(FogCase{"Zero", 0, 0x00800080}, FogCase{"Fifty", 50, 0x01000000},
                                           FogCase{"NinetyNine", 99, 0x3200CF00}, FogCase{"Hundred", 100, 0x0500FC00},
                                           FogCase{"OneNinetyNine", 199, 0xF4000D00},
                                           FogCase{"TwoHundredIsTakenAs199", 200, 0xF4000D00},
                                           FogCase{"TwoFiftyFive", 255, 0xF4000D00}),
                         case_name<FogCase>);

TEST_F(ModelDraw, WithoutGeometryNoMatrixIsLoadedAndNoListCalled) {
    const uint32_t o = object(0x0100, 0x8017AE98, 0);
    const auto list = draw(o);
    EXPECT_EQ(list, (std::vector<DisplayCommand>{segment_3, segment_13, {0xDE000000, 0x8017AE98}, {0xFA000000, 0x000000FF}}));
    // Other objects may build on this matrix, so its address is stored even when the list has no
    // command that loads it.
    EXPECT_NE(mem.u32(o + 0x1C), 0u) << "the matrix is still taken";
}

TEST_F(ModelDraw, GeometryIsLoadedWithItsMatrixAndBothListsCalled) {
    const uint32_t o = object(0, 0, 0x03000100);
    // The second list is written by hand, since the set-up leaves it at 0. It is called after the
    // first one, under the same matrix.
    mem.write_u32(record_of(o) + 0x34, 0x03000500);
    const auto list = after_setup(o);
    // The object holds the matrix address without its top bit, so 0x80000000 is added both in the
    // command and for reading it back.
    const uint32_t matrix = mem.u32(o + 0x1C);
    EXPECT_EQ(list, (std::vector<DisplayCommand>{
                        {0xDA380003, matrix + 0x80000000}, {0xDE000000, 0x03000100}, {0xDE000000, 0x03000500}}));
    EXPECT_EQ(testbench::fixed_matrix(mem, matrix + 0x80000000)[15], 1.0f);
}

// ---- the inline copy -------------------------------------------------------------

constexpr uint32_t end_command = 0x80043750, branch_command = 0x80043758;
constexpr uint32_t inline_list = 0x80320000;

// Plants the end and branch commands that list entries are matched against. The second word of the
// branch is not a target any test uses, so recognising a branch can rest only on its first word.
class InlineSetup : public ModelDraw {
protected:
    void SetUp() override {
        ModelDraw::SetUp();
        mem.write_words(end_command, {0xDF000000, 0});
        mem.write_words(branch_command, {0xDE010000, 0x12345678});
    }
    // The list copied for an object whose set-up word copies `inline_list`.
    std::vector<DisplayCommand> copied(uint32_t& list_start) {
        // Bit 29 of the set-up word asks for an inline copy of the list instead of a call to it.
        const uint32_t o = object(0, 0x20000000 | inline_list);
        call(s6::begin_frame_block_address);
        // The write pointer has to be read after the frame block is opened and before the draw,
        // because relocated addresses are checked against the place where the copy lands.
        list_start = mem.u32(gfx_write_pointer);
        call(draw_model_object, {o});
        const auto list = testbench::read_display_list(mem, list_start, mem.u32(gfx_write_pointer));
        // Drops the segment 3 and 13 commands, so the copy itself begins 16 bytes after
        // list_start.
        return {list.begin() + 2, list.end()};
    }
};

TEST_F(InlineSetup, ABranchOverVerticesIsRetargetedAndItsVerticesRelocated) {
    // The branch is the second command and its target the sixth. The 0x20 bytes from x + 8 up to y
    // are the embedded block.
    const uint32_t x = inline_list + 8, y = inline_list + 0x28;  // the branch and its target
    mem.write_words(inline_list, {
                                     0xE7000000, 0,           // a command before
                                     0xDE010000, y,           // X: the branch over the block
                                     0x00010002, 0x00030004,  // X + 8: embedded vertices
                                     0x00050006, 0x00070008,  //
                                     0x01001002, 0x11111111,  // a G_VTX inside the block: before the target, kept
                                     0xFC000000, 0xABCDEF01,  // Y: the target
                                     0x01004008, x + 8,       // Y + 8: a G_VTX into the block
                                     0x01004008, y + 0x20,    // past the block: kept
                                     0xDF000000, 0,           // the end
                                 });
    uint32_t start = 0;
    const auto list = copied(start);
    const uint32_t p = start + 16;  // the copy's first command
    ASSERT_EQ(list.size(), 8u);
    EXPECT_EQ(list[0], (DisplayCommand{0xE7000000, 0}));
    EXPECT_EQ(list[1], (DisplayCommand{0xDE010000, p + 0x28})) << "a branch to the copy of its target";
    // The target is 0x28 bytes into the source list, so the branch must point 0x28 bytes into the
    // copy.
    EXPECT_EQ(list[2], (DisplayCommand{0x00010002, 0x00030004}));
    // This word looks like a vertex load but lies in the block the branch jumps over, so it is
    // data and must be copied unchanged.
    EXPECT_EQ(list[4], (DisplayCommand{0x01001002, 0x11111111}));
    EXPECT_EQ(list[5], (DisplayCommand{0xFC000000, 0xABCDEF01}));
    // The branch was written at p + 8 and the block starts 8 bytes after it, so the vertices are
    // now at p + 0x10.
    EXPECT_EQ(list[6], (DisplayCommand{0x01004008, p + 8 + 8})) << "(output address of the branch) + 8";
    EXPECT_EQ(list[7], (DisplayCommand{0x01004008, y + 0x20}));
    EXPECT_EQ(mem.u32(render_setup_cache), inline_list + 8 * 8) << "the cache is left at the end command";
}

TEST_F(InlineSetup, AListOpeningWithTheEndCommandCopiesNothing) {
    mem.write_words(inline_list, {0xDF000000, 0, 0xE7000000, 0});
    uint32_t start = 0;
    EXPECT_TRUE(copied(start).empty());
    // The end command is the first entry, so the cache is left at the start of the list, and
    // neither a copied command nor a pipe sync is emitted.
    EXPECT_EQ(mem.u32(render_setup_cache), inline_list);
}

TEST_F(InlineSetup, TheEndIsMatchedOnBothWordsAndAnInlineSetUpIsCopiedEveryTime) {
    // The first entry matches the end command only in its first word, so it is copied and the copy
    // stops at the second.
    mem.write_words(inline_list, {0xDF000000, 1, 0xDF000000, 0});
    uint32_t start = 0;
    EXPECT_EQ(copied(start), (std::vector<DisplayCommand>{{0xDF000000, 1}}));
    EXPECT_EQ(copied(start), (std::vector<DisplayCommand>{{0xDF000000, 1}})) << "never matches the cache";
}

}  // namespace
}  // namespace drawing_test
