// The start routines of the effect kinds, every member through get_function:
// the object each builds (sort key, bank entry, model address or animation,
// draw flags and block, position, scale, rotation, colours), the task fields
// it seeds, the random numbers it draws in order, and what it does with an
// exhausted object pool.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <optional>

#include "section153_rig.h"
#include "velquora/section_006.h"

namespace {

using namespace section153_rig;

// The three coordinates differ from each other and from zero, so a swapped or skipped axis shows
// up, and each is exact in single precision, so it can be compared for equality.
constexpr float x0 = 12.5f, y0 = -3.75f, z0 = 40.0f;
// Rows that expect 10, 20, 30 in colour 1 and 40, 50, 60 in colour 2, such as Flash and
// TintedRing, take their colours from the scene. Rows with other numbers use the routine's own.
constexpr std::array<uint8_t, 3> scene1 = {10, 20, 30}, scene2 = {40, 50, 60};
// The check looks at the first byte of a row's colour 2 to decide whether to compare it, so this
// value stands for the whole colour and cannot be mixed with real bytes.
constexpr uint8_t keep = 0xEE;  // a colour byte the routine must not write

// The check makes one distinction here: none skips the model word, while resolve and indexed are
// compared in the same way.
enum class Model { none, resolve, indexed };

// What one object of the task's list must hold. A row has one of these per object, in list order,
// and the number of entries is itself checked.
struct ObjectCase {
    uint16_t bank, entry;
    Model model;
    uint16_t model_bank, model_entry;
    // A function and not three numbers, because some kinds derive their scale from a random draw.
    // It is given the row's script, so the expected value follows the scripted numbers.
    std::function<std::array<float, 3>(const std::vector<uint32_t>& draws)> scale;
    // An axis without a value is compared with 0, so leaving it out and writing 0 mean the same to
    // the check.
    std::array<std::optional<uint16_t>, 3> rotation;
};

// One start routine with everything it must leave behind. The routine is called directly at its
// address, so kind and address have to belong together: the kind selects the task that is spawned
// and the task field expectations at the end of the test.
struct StartCase {
    const char* name;
    uint8_t kind;
    uint32_t address;
    uint32_t sort_key;
    std::vector<ObjectCase> objects;
    std::optional<std::array<uint32_t, 3>> animation;  // bank, entry, mode
    uint32_t flags;        // the flags word after the routine (the set-up block gives 5)
    uint32_t block;        // the draw block word
    // When set, the object keeps 0.0 for y and z, and just x comes from the task.
    bool x_only;
    std::array<uint8_t, 4> colour1;
    std::array<uint8_t, 3> colour2;  // keep: not written
    // Compared as a whole list, so a draw that is missing, added or made in another order fails
    // even if the resulting object looks right.
    std::vector<uint32_t> ranges;     // the draws, in order
    std::vector<uint32_t> script;     // what they give
};

std::array<float, 3> same(float v) { return {v, v, v}; }
// Wraps fixed numbers in the signature ObjectCase wants. The draws are ignored, so a row with an
// empty script can use it.
std::function<std::array<float, 3>(const std::vector<uint32_t>&)> constant(std::array<float, 3> v) {
    return [v](const std::vector<uint32_t>&) { return v; };
}
// The sum is made in double precision and rounded to float once at the end, because the result is
// compared for exact equality. It reads the first draw, so the row's script must not be empty. A
// draw of 0 leaves just the base, which is what the row for a draw of zero expects.
std::function<std::array<float, 3>(const std::vector<uint32_t>&)> random_scale(uint32_t divisor, uint32_t base) {
    return [divisor, base](const std::vector<uint32_t>& d) {
        return same(static_cast<float>(static_cast<double>(d[0]) / d_at(divisor) + d_at(base)));
    };
}
constexpr uint32_t own_block = 0x40000000u | draw_block;
constexpr uint32_t not_rot = 0;

// Built on the first call, which comes from the suite's registration before a fixture exists. The
// f_at and d_at calls written straight into the rows run at that moment, while those inside
// random_scale run during the test.
const std::vector<StartCase>& cases() {
    using R = std::array<std::optional<uint16_t>, 3>;
    // The scripts favour the ends of a range: kind 6 has one row for a draw of 0 and one for 149
    // out of 150. Kind 24 adds its first three draws to 64, so 190, 0 and 77 give the colour 254,
    // 64, 141, and the highest draw still fits a byte. Kind 21 puts its three draws into rotation
    // x, y and z in that order. Kind 29 is the row with two objects, which share flags, block and
    // colours but not scale, rotation or model.
    static const std::vector<StartCase> table = {
        {"FadingSprite", 3, 0x80381084, 0x80000600,
         {{207, 7, Model::none, 0, 0, constant({f_at(0x80389AC8), f_at(0x80389AC8), f_at(0x80389ACC)}), R{6144, 0, 0}}},
         std::nullopt, template_flags | 0x100, 0x40000000u | sprite_block, false, {64, 128, 255, 172}, {keep, keep, keep}, {}, {}},
        {"Flash", 5, 0x80381204, 0x80000600, {{3, 0, Model::resolve, 884, 0, constant(same(f_at(0x80389AD0))), R{}}},
         std::nullopt, 0x60300, own_block, false, {10, 20, 30, 128}, {40, 50, 60}, {}, {}},
        {"CyclingGlowScaleOfADrawOfZero", 6, 0x803813A8, 0x80000300,
         {{3, 2, Model::none, 0, 0, constant(same(static_cast<float>(d_at(0x80389AE0)))), R{}}},
         std::array<uint32_t, 3>{1201, 0, 1}, template_flags | 0x60300, 0x40000000u | glow_block, false, {255, 255, 255, 0},
         {255, 26, 64}, {150}, {0}},
        {"CyclingGlow", 6, 0x803813A8, 0x80000300, {{3, 2, Model::none, 0, 0, random_scale(0x80389AD8, 0x80389AE0), R{}}},
         std::array<uint32_t, 3>{1201, 0, 1}, template_flags | 0x60300, 0x40000000u | glow_block, false, {255, 255, 255, 0},
         {255, 26, 64}, {150}, {149}},
        {"Streak", 8, 0x80381568, 0x80000600, {{3, 0, Model::resolve, 884, 0, constant(same(f_at(0x80389AE8))), R{}}},
         std::nullopt, 0x60300, own_block, false, {255, 255, 255, 255}, {255, 0, 0}, {}, {}},
        {"PulsingGlow", 9, 0x803816EC, 0x80000600, {{1202, 0, Model::none, 0, 0, constant(same(f_at(0x80389AEC))), R{}}},
         std::array<uint32_t, 3>{1202, 1, 1}, 0x60300, own_block, false, {10, 20, 30, 0}, {40, 50, 60}, {4}, {3}},
        {"SpinningColumn", 10, 0x803818A4, 0x80000300,
         {{1204, 0, Model::resolve, 1204, 1, constant({1.0f, f_at(0x80389AF0), 1.0f}), R{}}}, std::nullopt, 0x300, own_block,
         false, {10, 20, 30, 0}, {40, 50, 60}, {}, {}},
        {"TintedRing", 11, 0x80381A7C, 0x80000300,
         {{3, 3, Model::none, 0, 0, constant({f_at(0x80389AF4), f_at(0x80389AF8), f_at(0x80389AF4)}), R{}}}, std::nullopt,
         0x300, own_block, false, {10, 20, 30, 0}, {40, 50, 60}, {}, {}},
        {"Ring", 20, 0x80381C08, 0x80000300,
         {{3, 3, Model::none, 0, 0, constant({f_at(0x80389AFC), f_at(0x80389B00), f_at(0x80389AFC)}), R{}}}, std::nullopt,
         0x300, own_block, false, {64, 64, 64, 0}, {0, 0, 0}, {}, {}},
        {"TumblingShape", 21, 0x80381D78, 0x80000300,
         {{3, 2, Model::indexed, 1, 0, constant(same(f_at(0x80389B04))), R{8191, 17, 4096}}}, std::nullopt, 0x300, own_block,
         false, {0, 0, 0, 0}, {0, 0, 0}, {8192, 8192, 8192}, {8191, 17, 4096}},
        {"ColourRampFlash", 22, 0x80381F30, 0x80000300, {{3, 4, Model::none, 0, 0, random_scale(0x80389B08, 0x80389B10), R{}}},
         std::array<uint32_t, 3>{1, 1, 0}, 0x60300, own_block, false, {255, 255, 255, 140}, {64, 64, 64}, {60}, {59}},
        {"OrbitingSprite", 24, 0x803820EC, 0x80000600, {{3, 0, Model::resolve, 884, 0, constant(same(f_at(0x80389B18))), R{}}},
         std::nullopt, 0x60300, own_block, true, {255, 255, 255, 0}, {64 + 190, 64 + 0, 64 + 77}, {191, 191, 191, 8192},
         {190, 0, 77, 5000}},
        {"OrbitEmitter", 25, 0x80382280, 0x80000300, {{3, 2, Model::none, 0, 0, constant(same(f_at(0x80389B1C))), R{}}},
         std::array<uint32_t, 3>{1201, 0, 1}, template_flags | 0x60300, own_block, false, {255, 255, 255, 0}, {0, 25, 255}, {},
         {}},
        {"SwellSprite", 26, 0x80382410, 0x80000600, {{1205, 0, Model::indexed, 1205, 1, constant(same(f_at(0x80389B20))), R{}}},
         std::nullopt, 0x300, own_block, false, {255, 243, 34, 192}, {255, 102, 0}, {}, {}},
        {"SpinningDisc", 27, 0x8038259C, 0x80000600, {{1205, 0, Model::indexed, 1205, 2, constant(same(f_at(0x80389B24))), R{}}},
         std::nullopt, 0x300, own_block, false, {255, 243, 34, 0}, {255, 102, 0}, {}, {}},
        {"StillObject", 28, 0x80382724, 0x80000600,
         {{1204, 0, Model::indexed, 1204, 1, constant({0.5f, f_at(0x80389B28), 0.5f}), R{std::nullopt, std::nullopt, 2048}}},
         std::nullopt, 0x300, own_block, false, {255, 255, 255, 0}, {255, 64, 0}, {}, {}},
        {"VioletBurst", 29, 0x803828BC, 0x80000300,
         {{3, 2, Model::indexed, 1, 0, constant(same(f_at(0x80389B2C))), R{std::nullopt, 2048, std::nullopt}},
          {1205, 0, Model::indexed, 1205, 1, constant(same(f_at(0x80389B30))), R{std::nullopt, std::nullopt, 6144}}},
         std::nullopt, 0x300, own_block, false, {200, 200, 255, 220}, {0, 100, 255}, {}, {}},
        {"GrowingFade", 32, 0x80382B80, 0x80000600,
         {{3, 3, Model::none, 0, 0, constant({f_at(0x80389B34), f_at(0x80389B38), f_at(0x80389B34)}), R{}}}, std::nullopt,
         0x300, own_block, false, {255, 255, 255, 192}, {0, 64, 255}, {}, {}},
    };
    (void)not_rot;
    return table;
}

class StartRoutine : public Section153Test, public ::testing::WithParamInterface<StartCase> {
protected:
    // Spawns without running a frame, so the start routine has not run yet and the test can call
    // it itself on a task in its initial state. The newest effect is taken to be the last in the
    // list.
    uint32_t effect_of_kind(uint8_t kind) {
        EXPECT_EQ(spawn(x0, y0, z0, 0, 0, 0, kind), 1u);
        return effects().back();
    }
};

TEST_P(StartRoutine, BuildsItsObjectAsItsRowSays) {
    const StartCase& c = GetParam();
    // The scene colours must be in place before the routine runs, since it copies them into the
    // object.
    set_scene_colours(scene1, scene2);
    mem.write_u8(gs + 0x207, 0x99);
    const uint32_t task = effect_of_kind(c.kind);
    // These three fields get values no routine in the table seeds. A field that still holds its
    // marker afterwards was left alone, and one that reads 0 was really written.
    mem.write_u8(task + 0xA8, 0x77);
    mem.write_u16(task + 0xA6, 0x1234);
    mem.write_u16(task + 0x3C, 0x4321);
    rng->script(c.script);
    // Taken after the last preparation, so that the differences found at the end are the routine's
    // own.
    const testbench::MemorySnapshot before(rdram());
    call_handler(c.address, task);
    // Stops the test here on a wrong count, because the loop below would otherwise follow links to
    // objects that do not exist.
    ASSERT_EQ(object_count(task), c.objects.size());
    EXPECT_EQ(rng->ranges, c.ranges);
    std::vector<uint32_t> allowed_colour2_keep;
    for (size_t i = 0; i < c.objects.size(); ++i) {
        SCOPED_TRACE(i);
        const ObjectCase& o = c.objects[i];
        // Two places are checked for each object: its record, which holds position, scale,
        // rotation and colours, and the list node itself, which holds the sort key and the id.
        const uint32_t k = object_record(task, static_cast<uint32_t>(i));
        const uint32_t object = mem.u32(task + 0x24);
        uint32_t nth = object;
        // Follows the link at 0x10 once per earlier object. For the second object of kind 29, i is
        // 1 and one step is taken from the head at task + 0x24.
        for (size_t j = 0; j < i; ++j) nth = mem.u32(nth + 0x10);
        EXPECT_EQ(mem.u32(nth + 0x24), c.sort_key);
        EXPECT_EQ(mem.u16(nth + 0x20), template_id) << "the template's id";
        EXPECT_EQ(mem.u32(k + 0x28), bank_entry_word(o.bank, o.entry));
        // Either of the bank's two resource ids passes, so a row does not have to say which one
        // was used.
        EXPECT_TRUE(mem.u16(k + 0x2C) == resource_1(o.bank) || mem.u16(k + 0x2C) == resource_2(o.bank));
        if (o.model != Model::none) {
            EXPECT_EQ(mem.u32(k + 0x40), model_word(o.model_bank, o.model_entry));
        }
        EXPECT_EQ(mem.u32(k + 0x24), c.flags);
        EXPECT_EQ(mem.u32(k + 0x30), c.block);
        EXPECT_EQ(mem.f32(k + 0x04), x0);
        EXPECT_EQ(mem.f32(k + 0x08), c.x_only ? 0.0f : y0) << "the set-up block's y when only x is copied";
        EXPECT_EQ(mem.f32(k + 0x0C), c.x_only ? 0.0f : z0);
        // The script can stand in for the real draws because the ranges were already found equal
        // to the row's.
        const std::array<float, 3> scale = o.scale(c.script);
        for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(mem.f32(k + 0x18 + 4 * a), scale[a]) << "scale " << a;
        // Rotations are 16-bit values two bytes apart from 0x10, while the scales above are floats
        // four bytes apart from 0x18.
        for (uint32_t a = 0; a < 3; ++a) EXPECT_EQ(mem.u16(k + 0x10 + 2 * a), o.rotation[a].value_or(0)) << "rotation " << a;
        for (uint32_t b = 0; b < 4; ++b) EXPECT_EQ(mem.u8(k + 0x48 + b), c.colour1[b]) << "colour 1 byte " << b;
        // The keep test sits in the loop condition, so a row that starts with it runs no
        // comparison of colour 2 at all.
        for (uint32_t b = 0; b < 3 && c.colour2[0] != keep; ++b) EXPECT_EQ(mem.u8(k + 0x4C + b), c.colour2[b]) << "colour 2 byte " << b;
    }
    const auto& animations = models->animation.calls();
    if (c.animation) {
        // Exactly one call is required before its arguments are read, which also catches an
        // animation that is set up twice.
        ASSERT_EQ(animations.size(), 1u);
        EXPECT_EQ(animations[0].a0, task);
        EXPECT_EQ(animations[0].a1, (*c.animation)[0]);
        EXPECT_EQ(animations[0].a2, (*c.animation)[1]);
        EXPECT_EQ(animations[0].a3, 0x3F800000u) << "the factor 1.0";
        // The first four arguments arrive in registers and the fifth, the mode, is passed on the
        // stack.
        EXPECT_EQ(animations[0].stack[0], (*c.animation)[2]);
    } else {
        EXPECT_TRUE(animations.empty());
    }
    // Task fields: the kinds that seed them and those that leave them.
    const bool phase_zero = c.kind == 6 || c.kind == 9;
    // Kind 9 is missing here although it writes the same field, because it stores a random
    // countdown and not 0.
    const bool counter_zero = c.kind == 10 || c.kind == 11 || c.kind == 20 || c.kind == 21 || c.kind == 22 || c.kind == 32;
    // The condition groups as kind 10 or phase_zero, then the choice. Kind 10 reads 0 here because
    // it takes the alternation flag's value, which is 0 before this call.
    EXPECT_EQ(mem.u8(task + 0xA8), c.kind == 10 || phase_zero ? 0u : 0x77u) << "kind 10: the alternation byte's first value";
    EXPECT_EQ(mem.u16(task + 0xA6), c.kind == 9 || c.kind == 10 ? 0u : 0x1234u);
    // For kind 9 the row scripts a draw of 3, so 4 + 3 = 7 is expected. The script is read for
    // that kind alone, since other rows may have none.
    EXPECT_EQ(mem.u16(task + 0x3C), c.kind == 9 ? 4u + c.script[0] : counter_zero ? 0u : 0x4321u);
    // The other kinds still show the 0 that the spawn stored. For kind 24, 5000 is the fourth
    // draw, so drawing the angle before the colours would put 190 here.
    EXPECT_EQ(mem.u16(task + 0xA0), c.kind == 24 ? 5000u : 0u) << "kind 24: the angle, drawn after the colours";
    EXPECT_EQ(mem.u8(alternate_flag), c.kind == 10 ? 1u : 0u);
    // The task's range runs from 0x2C up to 0xB4 and so covers the fields checked above. A write
    // outside the listed ranges is reported in the returned text, which must be empty.
    EXPECT_EQ(unexpected_changes(before, {{0x80400000, 0x80000}, {0x800892B0, 0x200}, {task + 0x2C, 0x88}, {alternate_flag, 1}}),
              "");
}

// The row name becomes part of the test name, so it has to be unique and made of letters and
// digits. That is why the two rows for kind 6 are named differently.
INSTANTIATE_TEST_SUITE_P(Members, StartRoutine, ::testing::ValuesIn(cases()),
                         [](const ::testing::TestParamInfo<StartCase>& p) { return std::string(p.param.name); });

// A plain fixture for cases that need several effects or special preparation and therefore fit no
// row of the table.
class StartRoutines : public Section153Test {
protected:
    uint32_t effect_of_kind(uint8_t kind) {
        EXPECT_EQ(spawn(x0, y0, z0, 0, 0, 0, kind), 1u);
        return effects().back();
    }
};

// Kind 23 builds no object, so it has no row above. The empty list of allowed ranges means that
// not one byte may change.
TEST_F(StartRoutines, TheGoldenBurstsStartDoesNothing) {
    const uint32_t task = effect_of_kind(23);
    const testbench::MemorySnapshot before(rdram());
    call_handler(0x803820E0, task);
    EXPECT_EQ(object_count(task), 0u);
    EXPECT_EQ(rng->draws(), 0u);
    EXPECT_EQ(unexpected_changes(before, {}), "");
}

// Each column stores the current flag as its phase and then flips the flag. From 0, four columns
// store 0, 1, 0, 1. The flag is 1 after the third and 0 again after the fourth, and starting from
// 1 gives the mirror image.
TEST_F(StartRoutines, SuccessiveSpinningColumnsTurnOppositeWaysAndTheFlagEndsWhereItStarted) {
    for (uint8_t start : {uint8_t{0}, uint8_t{1}}) {
        mem.write_u8(alternate_flag, start);
        std::vector<uint32_t> phases;
        const uint32_t other = start == 0 ? 1u : 0u;
        for (int i = 0; i < 4; ++i) {
            const uint32_t task = effect_of_kind(10);
            call_handler(0x803818A4, task);
            phases.push_back(mem.u8(task + 0xA8));
            if (i == 2) {
                EXPECT_EQ(mem.u8(alternate_flag), other) << "after three columns";
            }
        }
        EXPECT_EQ(phases, (std::vector<uint32_t>{start, other, start, other}));
        EXPECT_EQ(mem.u8(alternate_flag), start) << "after an even number of columns";
    }
}

// The routine draws from a range of 4 and adds 4, so the loop covers each possible draw, 0 to 3.
TEST_F(StartRoutines, ThePulsingGlowsCountdownIsFourToSeven) {
    for (uint32_t r = 0; r < 4; ++r) {
        const uint32_t task = effect_of_kind(9);
        rng->script({r});
        call_handler(0x803816EC, task);
        EXPECT_EQ(mem.u16(task + 0x3C), 4u + r);
    }
}

TEST_F(StartRoutines, WithoutAFreeObjectTheDrawsAndTaskFieldsStayAndNothingIsWrittenThroughTheArray) {
    // All four are spawned before the pool is emptied. Two of them draw random numbers, one flips
    // the alternation flag, and the last builds two objects.
    const uint32_t tumbling = effect_of_kind(21), column = effect_of_kind(10), sprite = effect_of_kind(24), burst = effect_of_kind(29);
    // A value other than 0, so that the 0 expected below proves the routine still seeds its
    // counter without an object.
    mem.write_u16(tumbling + 0x3C, 9);
    exhaust_objects();
    // A stale array: a routine that wrote through its entry 0 would change this record.
    const uint32_t stale = 0x80560000;
    for (uint32_t a = stale; a < stale + 0x80; a += 4) mem.write_u32(a, 0x5A5A5A5A);
    mem.write_u32(0x80560100 + 0x30, stale);
    mem.write_u32(object_array, 0x80560100);
    // The second entry points to the same place because kind 29 asks for two objects and could
    // write through either entry.
    mem.write_u32(object_array + 4, 0x80560100);
    const testbench::MemorySnapshot before(rdram());
    // Looks up each routine by the task's kind byte in the table of 4-byte addresses and passes
    // the array prepared above as second argument.
    for (uint32_t task : {tumbling, column, sprite, burst}) call(mem.u32(start_table + 4 * mem.u8(task + 0x90)), {task, object_array});
    for (uint32_t task : {tumbling, column, sprite, burst}) EXPECT_EQ(object_count(task), 0u);
    // The first three draws are the rotations of kind 21, the next four the colours and angle of
    // kind 24. Kinds 10 and 29 draw nothing.
    EXPECT_EQ(rng->ranges, (std::vector<uint32_t>{8192, 8192, 8192, 191, 191, 191, 8192}));
    EXPECT_EQ(mem.u16(tumbling + 0x3C), 0u);
    EXPECT_EQ(mem.u8(column + 0xA8), 0u);
    EXPECT_EQ(mem.u8(alternate_flag), 1u);
    // No script is set, so the generator follows its rule. The angle is the seventh draw of the
    // test, which has index 6 when counting from 0.
    EXPECT_EQ(mem.u16(sprite + 0xA0), ScriptedRng::rule(6, 8192));
    // The stale record is not among the allowed ranges, so a single write through the array would
    // be reported.
    EXPECT_EQ(unexpected_changes(before, {{0x80400000, 0x80000},
                                          {0x800892B0, 0x200},
                                          {tumbling + 0x2C, 0x88},
                                          {column + 0x2C, 0x88},
                                          {sprite + 0x2C, 0x88},
                                          {burst + 0x2C, 0x88},
                                          {alternate_flag, 1}}),
              "");
    // Without an object the routines must return before they look up a model.
    EXPECT_TRUE(models->resolve.calls().empty());
    EXPECT_TRUE(models->indexed.calls().empty());
}

// The start state does not notice the missing object and moves the task on as usual. It is the
// frame routine, one frame later, that ends the effect, so all eight must survive the first frame
// and none the second.
TEST_F(StartRoutines, AnAnimatorWithoutItsObjectEndsOnItsFirstFrame) {
    exhaust_objects();
    for (uint8_t kind : {uint8_t{3}, uint8_t{5}, uint8_t{6}, uint8_t{9}, uint8_t{10}, uint8_t{20}, uint8_t{29}, uint8_t{32}})
        ASSERT_EQ(spawn(x0, y0, z0, 0, 0, 0, kind), 1u);
    frame();
    EXPECT_EQ(effects().size(), 8u) << "the start frame";
    frame();
    EXPECT_TRUE(effects().empty());
}

}  // namespace
