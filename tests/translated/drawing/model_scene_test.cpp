// Model objects over whole frames of the frame stepper: a parent model and
// its parent-relative children drawn in one pass, their matrices followed
// back through the G_MTX commands, and the synthetic scene of the frame
// benchmark drawn within one frame's list.
#include "model_fixture.h"
#include "testbench/model_scene.h"

namespace drawing_test {
namespace {

class ModelScenes : public ModelTest {
protected:
    // The translations of the matrices the frame's G_MTX commands load, in list order.
    std::vector<std::array<float, 3>> loaded_translations() const {
        std::vector<std::array<float, 3>> out;
        for (const auto& c : testbench::commands_with_opcode(frames.frame_list(), 0xDA)) {
            if (c.w0 != 0xDA380003) continue;
            const auto m = testbench::fixed_matrix(mem, c.w1);
            out.push_back({m[12], m[13], m[14]});
        }
        return out;
    }
};

TEST_F(ModelScenes, ChildrenBuildOnTheirParentsMatrixOfTheSameFrame) {
    screen_view(0xFFFFFFFF, 0x8000);
    const uint32_t parent = model(ModelData{.position = {100, 0, 0}, .flags = 0x00000001});
    // Mode 2 loads its product; mode 4 also publishes it and records its world position.
    const uint32_t child = model(ModelData{.position = {10, 20, 0}, .flags = 0x00020001}, 6, parent);
    const uint32_t grandchild = model(ModelData{.position = {1, 2, 3}, .flags = 0x00040001}, 6, child);
    // A quarter turn of the parent about z sends the child's x along y.
    mem.write_u16(record_of(parent) + 0x14, 2048);
    frames.step();
    EXPECT_EQ(loaded_translations(),
              (std::vector<std::array<float, 3>>{{100, 0, 0}, {80, 10, 0}, {78, 11, 3}}));
    EXPECT_EQ(mem.f32(record_of(grandchild) + 0x98), 78.0f);
    EXPECT_EQ(mem.f32(record_of(grandchild) + 0x9C), 11.0f);
    const auto list = frames.frame_list();
    EXPECT_EQ(testbench::commands_with_opcode(list, 0xDE).front(), (DisplayCommand{0xDE000000, 0x8017AE98}))
        << "the first model of the walk emits the set-up";
    EXPECT_EQ(testbench::commands_with_opcode(list, 0xDE).size(), 4u) << "then a pipe sync for each child, and the view's none";
    EXPECT_EQ(testbench::commands_with_opcode(list, 0xDB).back(), (DisplayCommand{0xDB06001C, mem.u32(child + 0x1C) + 0x80000000}))
        << "segment 7 names the parent's matrix of this frame";

    // The next frame the parent has moved: the children follow it in that frame.
    mem.write_f32(record_of(parent) + 0x04, -50.0f);
    frames.step();
    EXPECT_EQ(loaded_translations(), (std::vector<std::array<float, 3>>{{-50, 0, 0}, {-70, 10, 0}, {-72, 11, 3}}));
    EXPECT_NE(mem.u32(parent + 0x1C), mem.u32(child + 0x1C));
}

TEST_F(ModelScenes, TheSyntheticSceneFitsOneFramesList) {
    frames.boot(testbench::ModelScene::pools());
    const uint32_t owner = frames.create_task();
    testbench::ModelScene scene(mem, ctx, frames, owner);
    frames.step();
    const auto list = frames.frame_list();
    EXPECT_LT(list.size(), 8192u - 2) << "with room for the kernel's full sync and end";
    EXPECT_EQ(testbench::commands_with_opcode(list, 0x01).size(), 50u) << "the sprite tiles";
    EXPECT_EQ(testbench::commands_with_opcode(list, 0xE4).size(), 40u) << "the map tiles";
    size_t model_matrices = 0;
    for (const auto& c : testbench::commands_with_opcode(list, 0xDA)) model_matrices += c.w0 == 0xDA380003;
    EXPECT_GT(model_matrices, 150u);
    // A second frame draws the same amount into the other frame record.
    frames.step();
    EXPECT_EQ(frames.frame_list().size(), list.size());
}

}  // namespace
}  // namespace drawing_test
