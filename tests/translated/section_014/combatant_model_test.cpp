// The combatant model modes: the form actor's type by form, its set-up (body
// size, part masks, next handler), the mode chosen by the scene's gate and the
// requests, the reset and restore of the current combatant, and the markers
// moved onto the body's reference points.
#include <bit>

#include <gtest/gtest.h>

#include "testbench/fakes.h"
#include "testbench/section14.h"
#include "velquora/section_006.h"
#include "velquora/section_011.h"
#include "velquora/section_014.h"

namespace {

// Drives the guest routines that give the current combatant its actor, body masks, mode and
// stance, and checks what they leave in guest memory. A test writes form, scene, flags or a saved
// record into the game state at gs or the overlay data at base14, calls one routine by its
// address, then reads the task, the model and the recorded calls. The fixture first fills four
// distinct stance rows and patches the routines reached on the way with recording fakes, so
// arguments and call counts can be compared.
constexpr uint32_t create_form_actor = 0x801C83C0, form_setup = 0x801C84FC, select_mode = 0x801C86C4,
                   restore_model = 0x801C8914, reset_model = 0x801C89D8, place_markers = 0x801C8BC0;
constexpr uint32_t gs = 0x801BBBF0, base14 = 0x801BF1A0, camera_case = base14 + 0x24E70;
// Floats are compared as raw words, because a stance is read back as three 32-bit words whose last
// one is a float.
uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

class CombatantModel : public testbench::Section14Test {
protected:
    void SetUp() override {
        testbench::Section14Test::SetUp();
        s = &scene();
        // Rows are 12 bytes apart and differ in every word, so a wrong index cannot pass. Row 2 is
        // at base14 + 0x21A6C and holds 0x01680102, 0x00000102 and 3.0f.
        for (uint32_t k = 0; k < 4; ++k)  // four distinct stance triples
            mem.write_words(base14 + 0x21A54 + 12 * k, {0x01680100 + k, 0x00000100 + k, bits(1.0f + static_cast<float>(k))});
        // The fakes are kept in members because they have to outlive SetUp and stay in place while
        // the test body runs.
        part_points = std::make_unique<testbench::PatchedEntryFake>(0x801C4A5C, velquora::section_14::update_task_part_points);
        create = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::create_task_address,
                                                               velquora::section_6::create_task);
        actor = std::make_unique<testbench::PatchedEntryFake>(0x8013B570, velquora::section_11::create_actor_task_default);
        all_parts = std::make_unique<testbench::PatchedEntryFake>(0x8013A28C, velquora::section_11::set_objects_vec5c_all);
        items = std::make_unique<testbench::PatchedEntryFake>(velquora::section_11::get_item_count_address,
                                                              velquora::section_11::get_item_count);
    }
    std::vector<uint32_t> stance() const {
        return {mem.u32(s->model + 0x1C), mem.u32(s->model + 0x20), mem.u32(s->model + 0x24)};
    }
    // Must repeat the formula SetUp writes the rows with; change the two together.
    std::vector<uint32_t> entry(uint32_t k) const {
        return {0x01680100 + k, 0x00000100 + k, bits(1.0f + static_cast<float>(k))};
    }
    // Flag n is bit n & 7 of byte n >> 3: flag 70 is bit 6 of byte 8, flag 328 is bit 0 of byte
    // 41. The whole byte is written, so a second flag in the same byte would wipe the first; the
    // rows set one flag at most.
    void set_flag(uint32_t n) { mem.write_u8(0x8008DC20 + (n >> 3), static_cast<uint8_t>(1u << (n & 7))); }

    const testbench::section14_fixture::FieldScene* s = nullptr;
    std::unique_ptr<testbench::PatchedEntryFake> part_points, create, items;
    std::unique_ptr<testbench::PatchedEntryFake> actor;
    std::unique_ptr<testbench::PatchedEntryFake> all_parts;
};

// form goes to gs + 0xF7 and alternative to gs + 0xF4; type is the actor type expected from the
// pair.
struct FormRow {
    uint8_t form, alternative;
    uint16_t type;
};
class FormActor : public CombatantModel, public ::testing::WithParamInterface<FormRow> {};

TEST_P(FormActor, TheFormChoosesTheActorType) {
    const auto row = GetParam();
    mem.write_u8(gs + 0xF7, row.form);
    mem.write_u8(gs + 0xF4, row.alternative);
    // Both bytes are non-zero, which shows that the task takes the low byte alone (0x07) while the
    // stored halfword goes up by one to 0x1208.
    mem.write_u16(gs + 0x104, 0x1207);
    mem.write_u16(gs + 0x04, 3);
    call(create_form_actor, {s->task, s->object_array});
    EXPECT_EQ(mem.u8(s->task + 0x35), 0x07u);
    EXPECT_EQ(mem.u16(gs + 0x104), 0x1208u);
    // Forms above 3 are written back as 0, so form 7 ends with the same types as form 0, here 41.
    EXPECT_EQ(mem.u8(gs + 0xF7), row.form > 3 ? 0u : row.form);
    EXPECT_EQ(mem.u16(s->task + 0x36), row.type);
    ASSERT_EQ(actor->calls().size(), 1u);
    const auto& c = actor->calls()[0];
    EXPECT_EQ(c.a0, s->task);
    EXPECT_EQ(c.a1, row.type);
    EXPECT_EQ(c.a2, 0u);
    EXPECT_EQ(c.a3, 0u);
    // The fifth argument travels on the stack: it is the handler tested by FormSetup below.
    EXPECT_EQ(c.stack[0], form_setup);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 128u) << "the mode chosen";
    ASSERT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(create->calls()[0].a0, s->task);
    EXPECT_EQ(create->calls()[0].a1, base14 + 0x217C0);
}

// The alternative byte turns 41 into 284 for form 0 and 44 into 283 for form 1. Forms 2 and 3 are
// tried with one value of it.
INSTANTIATE_TEST_SUITE_P(Forms, FormActor,
                         ::testing::Values(FormRow{7, 0, 41}, FormRow{7, 1, 284}, FormRow{0, 0, 41}, FormRow{1, 0, 44},
                                           FormRow{1, 1, 283}, FormRow{2, 1, 45}, FormRow{3, 0, 80}));

// The mask follows bit 0x100 of mode: 0x100 and 0x140 give 61825 (0xF181), 0x80 and 0 give 3711
// (0xE7F). child tells whether one extra task is created, and next is the handler left in the
// task.
struct SetupRow {
    uint16_t scene;
    uint16_t mode;
    uint8_t game_mode;
    uint32_t mask;
    bool child;
    uint32_t next;
};
class FormSetup : public CombatantModel, public ::testing::WithParamInterface<SetupRow> {};

TEST_P(FormSetup, TheBodyTheMasksAndTheNextHandler) {
    const auto row = GetParam();
    mem.write_u16(gs + 0x04, row.scene);
    mem.write_u16(gs + 0xEF0, row.mode);
    mem.write_u8(gs + 0x17C, row.game_mode);
    // Bit 0 is set beforehand to show that the set-up adds flags and keeps the old ones: 0x1 |
    // 0x3E0 = 0x3E1.
    mem.write_u32(s->task + 0x2C, 0x1);
    call(form_setup, {s->task, s->object_array});
    EXPECT_EQ(create->calls().size(), row.child ? 1u : 0u);
    if (row.child) {
        EXPECT_EQ(create->calls()[0].a1, base14 + 0x21A30);
    }
    EXPECT_EQ(mem.u32(s->task + 0x2C), 0x3E1u);
    EXPECT_EQ(mem.bytes(s->task + 0x3E, 2), (std::vector<uint8_t>{5, 0}));
    EXPECT_EQ(mem.bytes(s->task + 0x4C, 4), (std::vector<uint8_t>{3, 18, 3, 1}));
    // This stored mask is 3711 even in the rows where the task itself gets 61825. The reset test
    // below seeds the same word and expects it in the task.
    EXPECT_EQ(mem.u32(gs + 0xEFC), 3711u);
    EXPECT_EQ(mem.u32(s->task + 0x54), row.mask);
    ASSERT_EQ(part_points->calls().size(), 1u);
    EXPECT_EQ(part_points->calls()[0].a0, s->task);
    EXPECT_EQ(part_points->calls()[0].a1, 0u);
    EXPECT_EQ(mem.u16(s->task + 0x28) & 1, 1u) << "pausable";
    EXPECT_EQ(mem.u32(s->task + 0x1C), row.next);
}

// Scene 3 is the row without the extra task, and the row with game mode 24 is the one that expects
// another next handler.
INSTANTIATE_TEST_SUITE_P(Scenes, FormSetup,
                         ::testing::Values(SetupRow{77, 0x100, 0, 61825, true, 0x801C8608},
                                           SetupRow{80, 0x80, 24, 3711, true, 0x803771E8},
                                           SetupRow{81, 0, 0, 3711, true, 0x801C8608},
                                           SetupRow{3, 0x140, 0, 61825, false, 0x801C8608}));

// The fields up to mode_before are inputs, the rest are results. stance is a row index for
// entry(), and camera is the byte expected at camera_case.
struct ModeRow {
    const char* name;
    uint16_t scene;
    int32_t item_39;  // get_item_count(39, 0)
    uint32_t flag;    // a game flag set (0: none)
    uint8_t state_3a6;
    uint16_t requests, mode_before;
    uint32_t stance, camera;
    uint16_t mode, requests_after;
};
class ModelMode : public CombatantModel, public ::testing::WithParamInterface<ModeRow> {};

TEST_P(ModelMode, TheGateAndTheRequestsChooseModeStanceAndCamera) {
    const auto row = GetParam();
    mem.write_u16(gs + 0x04, row.scene);
    items->script_returns({row.item_39});
    if (row.flag != 0) set_flag(row.flag);
    mem.write_u8(gs + 0x3A6, row.state_3a6);
    mem.write_u16(gs + 0xEF2, row.requests);
    mem.write_u16(gs + 0xEF0, row.mode_before);
    // 0x77 and 0x5555 are markers: a value still there afterwards proves that the routine did not
    // write it. Stance 2 keeps the 0x77 but clears the halfword at 0x80216BFC.
    mem.write_u8(camera_case, 0x77);
    mem.write_u16(0x80216BFC, 0x5555);
    call(select_mode, {s->task});
    EXPECT_EQ(stance(), entry(row.stance));
    EXPECT_EQ(mem.u8(camera_case), row.camera);
    EXPECT_EQ(mem.u16(gs + 0xEF0), row.mode);
    EXPECT_EQ(mem.u16(gs + 0xEF2), row.requests_after);
    EXPECT_EQ(mem.u16(0x80216BFC), row.stance == 2 ? 0u : 0x5555u);
    // The item count is checked for scene 0 alone, where it decides between stance 3 and stance 0.
    if (row.scene == 0) {
        ASSERT_EQ(items->calls().size(), 1u);
        EXPECT_EQ(items->calls()[0].a0, 39u);
        EXPECT_EQ(items->calls()[0].a1, 0u);
    }
}

// A closed gate gives stance 3, mode 64 and a pending request of 128, even over a request of
// 0x100. Scene 17 changes only its camera byte with the state, 0 at 19 and 5 at 18. In scene 18
// the old mode 0x22 is kept and becomes 0x122 with no request given, while request 0x100 replaces
// it by 256. The names become test names, so they must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(
    Gates, ModelMode,
    ::testing::Values(ModeRow{"Scene0WithoutItem39", 0, 0, 0, 0, 0, 0, 3, 0, 64, 128},
                      ModeRow{"Scene0WithItem39", 0, 1, 0, 0, 0, 0, 0, 0, 128, 0},
                      ModeRow{"Scene10WithoutFlag70", 10, 0, 0, 0, 0x100, 0, 3, 0, 64, 128},
                      ModeRow{"Scene10WithFlag70", 10, 0, 70, 0, 0x100, 0, 1, 5, 256, 0},
                      ModeRow{"Scene50WithFlag328", 50, 0, 328, 0, 0, 0, 0, 0, 128, 0},
                      ModeRow{"Scene50WithoutFlag328", 50, 0, 0, 0, 0, 0, 3, 0, 64, 128},
                      ModeRow{"Scene17AtState19", 17, 0, 0, 19, 0x100, 0, 1, 0, 256, 0},
                      ModeRow{"Scene17Otherwise", 17, 0, 0, 18, 0x100, 0, 1, 5, 256, 0},
                      ModeRow{"Scene18TakesThe0x200Request", 18, 0, 0, 0, 0, 0x22, 2, 0x77, 0x122, 0},
                      ModeRow{"Scene18With0x100Too", 18, 0, 0, 0, 0x100, 0x22, 1, 5, 256, 0}),
    [](const auto& p) { return std::string(p.param.name); });

// The routine gets no arguments and has to find the combatant through the game state. The old mode
// 0x1234 must be replaced as a whole, not merged, and the part mask comes from gs + 0xEFC.
TEST_F(CombatantModel, TheResetUsesStanceZeroAndModePlain) {
    mem.write_u32(gs + 0xEFC, 3711);
    mem.write_u16(gs + 0xEF0, 0x1234);
    call(reset_model);
    EXPECT_EQ(mem.u32(s->task + 0x2C), 992u);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 128u);
    EXPECT_EQ(stance(), entry(0));
    ASSERT_EQ(all_parts->calls().size(), 1u);
    EXPECT_EQ(all_parts->calls()[0].a0, s->object_array);
    EXPECT_EQ(all_parts->calls()[0].a1, entry(0)[0]);
    EXPECT_EQ(all_parts->calls()[0].a2, entry(0)[1]);
    EXPECT_EQ(all_parts->calls()[0].a3, entry(0)[2]);
    EXPECT_EQ(mem.u32(s->object_array), s->object) << "the combatant's objects collected";
    EXPECT_EQ(mem.u32(s->task + 0x54), 3711u);
    ASSERT_EQ(part_points->calls().size(), 1u);
    EXPECT_EQ(part_points->calls()[0].a0, s->task);
}

// The saved record starts with the mode halfword; the stance triple follows at + 8, the part mask
// at + 0x14 and the work flags at + 0x18. Its values differ from the four stance rows, so a
// restore that read the table would fail.
TEST_F(CombatantModel, TheRestoreTakesTheSavedRecord) {
    mem.write_u16(base14 + 0x24EA0, 0x0140);
    mem.write_words(base14 + 0x24EA8, {0x01689999, 0x00050011, bits(0.5f), 0x0000ABCD, 0x00000123});
    call(restore_model);
    EXPECT_EQ(mem.u32(s->task + 0x2C), 0x123u);
    EXPECT_EQ(mem.u16(gs + 0xEF0), 0x140u);
    EXPECT_EQ(stance(), (std::vector<uint32_t>{0x01689999, 0x00050011, bits(0.5f)}));
    EXPECT_EQ(all_parts->calls().at(0).a1, 0x01689999u);
    EXPECT_EQ(mem.u32(s->task + 0x54), 0xABCDu);
    EXPECT_EQ(part_points->calls().size(), 1u);
}

// Coordinates lie in three arrays of 16 floats, 0x40 bytes apart, and not as 16 triples. Marker 5
// must end at (5, 105, -5), reached from the pointer array through the object's word at + 0x30.
TEST_F(CombatantModel, SixteenMarkersGoOntoTheReferencePoints) {
    const uint32_t array = 0x80380000;
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t o = 0x80381000 + 0x40 * i, r = 0x80382000 + 0x50 * i;
        mem.write_u32(array + 4 * i, o);
        mem.write_u32(o + 0x30, r);
        mem.write_f32(gs + 0xE00 + 4 * i, static_cast<float>(i));
        mem.write_f32(gs + 0xE40 + 4 * i, 100.0f + static_cast<float>(i));
        mem.write_f32(gs + 0xE80 + 4 * i, -static_cast<float>(i));
    }
    call(place_markers, {0x80390000u, array});
    for (uint32_t i = 0; i < 16; ++i) {
        const uint32_t r = 0x80382000 + 0x50 * i;
        EXPECT_EQ(mem.f32(r + 0x04), static_cast<float>(i));
        EXPECT_EQ(mem.f32(r + 0x08), 100.0f + static_cast<float>(i));
        EXPECT_EQ(mem.f32(r + 0x0C), -static_cast<float>(i));
    }
}

}  // namespace
