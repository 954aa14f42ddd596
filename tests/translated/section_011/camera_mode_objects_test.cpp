// Camera mode objects: one object per mode bit under the main camera task,
// and the mirror camera of bit 64.
#include "camera_fixture.h"
#include "velquora/section_006.h"

namespace camera_test {
namespace {

constexpr uint32_t start_camera_mode_task = 0x80116E80, stop_camera_mode_task = 0x801170DC,
                   camera_mode_slot_index = 0x80117204, start_camera_mirror_object = 0x8011723C,
                   camera_mirror_handler = 0x8011744C;
constexpr uint32_t main_task = 0x80320000, made_object = 0x80330000, made_record = 0x80330100;

// Fixture with object creation and destruction replaced by fakes, so the tests see the bookkeeping
// of the mode slots alone. Creation always yields made_object, whose record pointer at 0x2C is set
// beforehand for the mirror to copy into.
class CameraModeObjects : public CameraTest {
protected:
    void SetUp() override {
        CameraTest::SetUp();
        mem.write_u32(gs + 0x250, main_task);
        mem.write_u32(made_object + 0x2C, made_record);
        create = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::create_object_address,
                                                               velquora::section_6::create_object);
        create->script_returns({}, static_cast<int32_t>(made_object));
        destroy = std::make_unique<testbench::PatchedEntryFake>(velquora::section_6::destroy_object_address,
                                                                velquora::section_6::destroy_object);
    }
    // Both fakes go before the base teardown, as the members themselves would last until the
    // fixture is destroyed.
    void TearDown() override {
        create.reset();
        destroy.reset();
        CameraTest::TearDown();
    }
    // The default range is the slot table: sixteen 4-byte entries from gs + 0x258, one per mode
    // bit. Mode 16 is bit 4, so its slot is 0x258 + 16 = 0x268.
    int32_t start(uint32_t mode, std::vector<testbench::GuestRange> allowed = {{gs + 0x258, 64}}) {
        return call(start_camera_mode_task, {mode}, allowed).v0_s32();
    }
    // Also lists the main task's word at 0x1C, which stopping the mirror mode sets to 0.
    int32_t stop(uint32_t mode) {
        return call(stop_camera_mode_task, {mode}, {{gs + 0x258, 64}, {main_task + 0x1C, 4}}).v0_s32();
    }
    std::unique_ptr<testbench::PatchedEntryFake> create, destroy;
};

// A filled slot means that the mode is running. Start returns 0 when it creates and 1 when the
// slot is taken; stop returns 0 after destroying the object and clearing the slot, and -1 when
// there was nothing to stop. The call counts show that the repeats touch no object.
TEST_F(CameraModeObjects, StartingARunningModeIsANoOpAndStoppingAStoppedOneToo) {
    EXPECT_EQ(start(16), 0);
    EXPECT_EQ(mem.u32(gs + 0x268), made_object);
    ASSERT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(create->calls()[0].a0, main_task);
    EXPECT_EQ(create->calls()[0].a1, 0x80163CF4u);
    EXPECT_EQ(start(16), 1);
    EXPECT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(stop(16), 0);
    ASSERT_EQ(destroy->calls().size(), 1u);
    EXPECT_EQ(destroy->calls()[0].a0, made_object);
    EXPECT_EQ(mem.u32(gs + 0x268), 0u);
    EXPECT_EQ(stop(16), -1);
    EXPECT_EQ(destroy->calls().size(), 1u);
}

// A descriptor of 0 marks a value for which no object is created and the slot stays empty.
struct BitCase {
    uint32_t mode, slot_offset, descriptor;
};
class CameraModeBits : public CameraModeObjects, public ::testing::WithParamInterface<BitCase> {};

// Start returns 0 for values without a descriptor too, so a caller can't tell from the result that
// an object exists.
TEST_P(CameraModeBits, EachBitHasItsSlotAndDescriptor) {
    const BitCase& c = GetParam();
    EXPECT_EQ(start(c.mode), 0);
    if (c.descriptor == 0) {
        EXPECT_TRUE(create->calls().empty());
        EXPECT_EQ(mem.u32(gs + c.slot_offset), 0u);
        return;
    }
    ASSERT_EQ(create->calls().size(), 1u);
    EXPECT_EQ(create->calls()[0].a1, c.descriptor);
    EXPECT_EQ(mem.u32(gs + c.slot_offset), made_object);
}

INSTANTIATE_TEST_SUITE_P(
    Table, CameraModeBits,
    ::testing::Values(BitCase{4, 0x260, 0x80163CA4}, BitCase{8, 0x264, 0x80163DA0}, BitCase{32, 0x26C, 0x80163D44},
                      BitCase{128, 0x274, 0x80163DB4}, BitCase{256, 0x278, 0x80163DC8}, BitCase{512, 0x27C, 0x80163DDC},
                      BitCase{1024, 0x280, 0x80163E2C}, BitCase{2048, 0x284, 0x80163E40},
                      BitCase{8192, 0x28C, 0x80163E88}, BitCase{0x4000, 0x290, 0x80163ED0},
                      BitCase{0x10010, 0x268, 0x80163CF4},  // only the low 16 bits count
                      BitCase{0x1000, 0x288, 0}, BitCase{1, 0x258, 0}, BitCase{0x8000, 0x294, 0},
                      BitCase{0x18, 0x264, 0}));  // several bits: the lowest bit's slot, no descriptor

// Bit 16 is outside the mode range, so 0x10000 acts like 0. The listed range has length 0, as
// neither call has anything to write.
TEST_F(CameraModeObjects, AValueWithoutLowBitsStartsAndStopsNothing) {
    EXPECT_EQ(start(0x10000, {{0, 0}}), 0);
    EXPECT_EQ(call(stop_camera_mode_task, {uint32_t{0}}, {{0, 0}}).v0_s32(), -1);
    EXPECT_TRUE(create->calls().empty());
}

// With no bit among the low 16 the result is 16, one past the last slot, so a caller has to check
// it before indexing.
TEST_F(CameraModeObjects, TheSlotIsTheLowestSetBit) {
    for (auto [value, slot] : {std::pair{0x0001u, 0}, {0x0006u, 1}, {0x8000u, 15}, {0u, 16}, {0x10000u, 16}})
        EXPECT_EQ(call(camera_mode_slot_index, {value}, {}).v0_s32(), slot) << value;
}

TEST_F(CameraModeObjects, TheMirrorCopiesTheCameraRecordFieldByField) {
    // Fills the record so that each byte holds its offset plus 1: the word at 4 becomes
    // 0x05060708. All bytes differ, so a field copied to the wrong place cannot match.
    for (uint32_t o = 0; o < 0x5C; o += 4) mem.write_u32(camera + o, 0x01020304u + o * 0x01010101u);
    mem.write_u16(made_record + 0x1A, 0xBEEF);  // not a field of the copy
    EXPECT_EQ(start(64, {{gs + 0x258, 64}, {made_record, 0x5C}, {main_task + 0x1C, 4}}), 0);
    EXPECT_EQ(create->calls().at(0).a1, 0x80163D8Cu);
    EXPECT_EQ(mem.u32(gs + 0x270), made_object);
    // Starting the mirror also installs its handler in the main task, which repeats the copy when
    // it runs.
    EXPECT_EQ(mem.u32(main_task + 0x1C), camera_mirror_handler);
    for (uint32_t o = 0; o < 0x5C; o += 2) {
        if (o == 0x1A) continue;
        EXPECT_EQ(mem.u16(made_record + o), mem.u16(camera + o)) << o;
    }
    EXPECT_EQ(mem.u16(made_record + 0x1A), 0xBEEF);

    // Two fields of different width are changed after the start, to show that the handler copies
    // afresh.
    mem.write_f32(camera + 0x30, 123.5f);
    mem.write_u16(camera + 0x06, 0x4242);
    call(camera_mirror_handler, {main_task}, {{made_record, 0x5C}});
    EXPECT_EQ(mem.f32(made_record + 0x30), 123.5f);
    EXPECT_EQ(mem.u16(made_record + 0x06), 0x4242);

    EXPECT_EQ(stop(64), 0);
    EXPECT_EQ(mem.u32(main_task + 0x1C), 0u);
}

// Called directly, without the mode table: the object is returned to the caller, who has to store
// it in a slot.
TEST_F(CameraModeObjects, TheMirrorObjectIsReturned) {
    EXPECT_EQ(call(start_camera_mirror_object, {main_task}, {{made_record, 0x5C}, {main_task + 0x1C, 4}}).v0_u32(),
              made_object);
}

}  // namespace
}  // namespace camera_test
