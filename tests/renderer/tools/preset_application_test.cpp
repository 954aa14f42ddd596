// What the renderer state does with the preset libraries when a frame
// closes: the scene lights of the light library, and for every draw call the
// material presets the draw-call presets pick, with their linked lights.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "lumbrix/raster_shader_cache.h"
#include "lumbrix/renderer_presets.h"
#include "lumbrix/shader_library.h"
#include "lumbrix/state.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using namespace Lumbrix;
namespace fakes = testbench::lumbrix_fakes;

// The state's view of the tools: here only the presets.
class PresetTools : public RendererTools {
public:
    // Only a reference is kept, so the presets must outlive this object. The fixture declares
    // `presets` before `tools`, and members are destroyed in reverse order.
    explicit PresetTools(RendererPresets& presets) : presets_(presets) {}
    void runGameEditor(State&) override {}
    void findDrawCallPresets(const Workload& workload, const DrawCall& call,
                             std::vector<std::uint32_t>& indices) override {
        presets_.findDrawCallPresets(workload, call, indices);
    }

private:
    RendererPresets& presets_;
};

// Makes a white light whose x position doubles as its label: the tests read x back to tell which
// light arrived, and where.
PresetLights::Light light(float x, float radius, bool enabled = true) {
    PresetLights::Light l;
    l.description.position[0] = x;
    l.description.attenuationRadius = radius;
    l.description.diffuseColor[0] = l.description.diffuseColor[1] = l.description.diffuseColor[2] = 1.0f;
    l.enabled = enabled;
    return l;
}

class PresetApplication : public testing::Test {
protected:
    void SetUp() override {
        fakes::log().clear();
        rdram.assign(1 << 20, 0);
        state = std::make_unique<State>(rdram.data(), &miInterrupt, nullptr);
        // The state is given plain addresses of the fixture's members and does not own them. They
        // have to be in place before a test calls applyMaterials().
        state->external.userConfig = &user;
        state->external.enhancementConfig = &enhancement;
        state->external.rasterShaderCache = &shaderCache;
        // Built on the state's own `presets` member, so the state must exist first. Through this
        // link clearMatches() can empty the copies that the state holds.
        presets = std::make_unique<RendererPresets>(state->presets);
        tools = std::make_unique<PresetTools>(*presets);
        state->external.tools = tools.get();
    }
    void TearDown() override {
        // The state goes first, while the tools, configurations and shader cache it points to are
        // still alive.
        state.reset();
        fakes::log().clear();
    }
    Workload& workload() { return state->currentWorkload(); }
    DrawCall& addCall() {
        // Only the first call opens a framebuffer pair and a projection; later calls are added to
        // the same projection.
        if (workload().pairCount == 0) {
            workload().addFramebufferPair(0x00100000, 0, 2, 320, 0x00200000);
            workload().currentFramebufferPair().addProjection(0, Projection::Perspective);
        }
        DrawCall call;
        call.otherModeL = 0x30;
        call.triangleCount = 1;
        workload().currentFramebufferPair().addDrawCall(call);
        FramebufferPair& pair = workload().currentFramebufferPair();
        Projection& projection = pair.projections[pair.projectionCount - 1];
        // Returns the stored call and not the local one, so what a test sets on it reaches
        // applyMaterials(), and what that changes can be read back through the same reference.
        return projection.drawCalls[projection.drawCallCount - 1];
    }
    // A draw-call preset that matches every call and names `material`.
    void matchEveryCall(const std::string& name, const std::string& material) {
        presets->drawCalls.presets.presets[name].materialPresetName = material;
        // Drops the matches made so far, so that the next applyMaterials() looks calls up against
        // the preset just added.
        presets->clearMatches();
    }

    std::vector<std::uint8_t> rdram;
    std::uint32_t miInterrupt = 0;
    UserConfiguration user;
    EnhancementConfiguration enhancement;
    RasterShaderCache shaderCache{1, 1};
    std::unique_ptr<State> state;
    std::unique_ptr<RendererPresets> presets;
    std::unique_ptr<PresetTools> tools;
};

TEST_F(PresetApplication, EnabledBitsChooseTheFieldsAndBit18IsTheDecalBias) {
    PresetMaterial& m = presets->materials.presets["m"];
    m.description.depthDecalBias = 0.5f;
    m.description.depthOrderBias = 0.25f;
    m.description.roughnessFactor = 0.75f;
    // 0x40000 is bit 18, the decal bias, and 0x10 is bit 4, the roughness. Bits 12 and 31 are set
    // as well and must leave the compared fields alone. The order bias has a value above, but its
    // bit 11 (0x800) is clear, so the default remains.
    m.description.enabledAttributes = 0x40000 | 0x10 | 0x1000 | 0x80000000u;
    matchEveryCall("p", "m");
    addCall();
    state->applyMaterials(workload());
    const DrawMaterial& applied = workload().materials.at(0);
    DrawMaterial expected;  // the call's defaults, then the enabled fields
    expected.depthDecalBias = 0.5f;
    expected.roughnessFactor = 0.75f;
    EXPECT_EQ(applied.depthDecalBias, expected.depthDecalBias);
    EXPECT_EQ(applied.depthOrderBias, expected.depthOrderBias);  // bit 11 clear; bit 12 sets nothing
    EXPECT_EQ(applied.roughnessFactor, expected.roughnessFactor);
    EXPECT_EQ(applied.specularExponent, expected.specularExponent);
}

TEST_F(PresetApplication, TheInterpolationSwitchIsAlwaysSet) {
    presets->materials.presets["m"].interpolationEnabled = false;  // and no attribute enabled
    matchEveryCall("p", "m");
    DrawCall& call = addCall();
    // Makes sure the call starts at 1, so that the 0 found afterwards can only come from the
    // preset.
    ASSERT_EQ(call.interpolationEnabled, 1);
    state->applyMaterials(workload());
    EXPECT_EQ(call.interpolationEnabled, 0);
    // With no attribute bit set the material stays at its defaults; the switch is carried by the
    // draw call instead.
    EXPECT_EQ(workload().materials.at(0), DrawMaterial());
}

TEST_F(PresetApplication, LinkedLightsAreScaledAroundTheModel) {
    PresetMaterial& m = presets->materials.presets["m"];
    m.lightPresetName = "lamps";
    m.lightScale = 2.0f;
    presets->lights.presets["lamps"].enabled = false;  // the material path ignores the preset's flag
    presets->lights.presets["lamps"].lights["l"] = light(1.0f, 10.0f);
    presets->lights.presets["lamps"].lights["off"] = light(5.0f, 10.0f, false);
    // Hands the edited lights on to the state, so it comes after the last change to the light
    // library and before applyMaterials().
    presets->publishLights();
    matchEveryCall("p", "m");
    float4x4 world = identity();
    // The translation sits in the fourth row of the matrix, m[3][0] to m[3][2].
    world.m[3][0] = 100.0f;
    world.m[3][1] = 200.0f;
    world.m[3][2] = 300.0f;
    workload().worldTransforms.push_back(world);
    DrawCall& call = addCall();
    // Taken from the size after the push, so the index is right even if the workload already held
    // transforms.
    call.maxWorldMatrix = static_cast<std::uint16_t>(workload().worldTransforms.size() - 1);
    state->applyMaterials(workload());
    // One light only: "off" is disabled itself, and the disabled preset "lamps" adds nothing to
    // the scene lights.
    ASSERT_EQ(workload().pointLights.size(), 1u);
    const SceneLight& placed = workload().pointLights[0];
    // The offset is scaled first and then moved with the model: 100 + 2 x 1 = 102. The y and z
    // offsets are 0, so they stay at 200 and 300, and the radius becomes 2 x 10 = 20.
    EXPECT_EQ(placed.position[0], 102.0f);
    EXPECT_EQ(placed.position[1], 200.0f);
    EXPECT_EQ(placed.position[2], 300.0f);
    EXPECT_EQ(placed.attenuationRadius, 20.0f);
    EXPECT_EQ(placed.diffuseColor[0], 1.0f);  // no tint asked for
}

TEST_F(PresetApplication, SceneLightsComeFirstByPresetThenLightName) {
    // The lights are entered out of order, with x numbered by the place each should take. The 9
    // marks a disabled light and must not turn up at all.
    presets->lights.presets["b"].lights["z"] = light(3, 1);
    presets->lights.presets["b"].lights["a"] = light(9, 1, false);
    presets->lights.presets["b"].lights["m"] = light(2, 1);
    presets->lights.presets["a"].lights["x"] = light(1, 1);
    presets->lights.presets["c"].enabled = false;
    presets->lights.presets["c"].lights["q"] = light(4, 1);
    presets->publishLights();
    // Preset "c" is disabled and so gives no scene light, yet the material links it, so its light
    // still arrives, after the scene's three.
    presets->materials.presets["m"].lightPresetName = "c";
    matchEveryCall("p", "m");
    addCall();
    state->applyMaterials(workload());
    std::vector<float> order;
    for (const SceneLight& l : workload().pointLights) order.push_back(l.position[0]);
    EXPECT_EQ(order, (std::vector<float>{1, 2, 3, 4}));  // a/x, b/m, b/z, then the call's c/q
}

TEST_F(PresetApplication, CopiesFollowClearMatchesAndMaterialEdits) {
    presets->materials.presets["m"].description.roughnessFactor = 0.5f;
    presets->materials.presets["m"].description.enabledAttributes = 0x10;
    matchEveryCall("p", "m");
    addCall();
    state->applyMaterials(workload());
    EXPECT_EQ(workload().materials.at(0).roughnessFactor, 0.5f);
    ASSERT_EQ(state->presets.materials.size(), 1u);

    // This is a separate copy, and the library's own entry keeps 0.5. The 0.25 found below can
    // therefore only come from the state's copy that updateMaterialCopy() changed.
    PresetMaterial edited = presets->materials.presets["m"];
    edited.description.roughnessFactor = 0.25f;
    presets->updateMaterialCopy("m", edited);
    // Emptied so that entry 0 is the result of the next run and not of the one before.
    workload().materials.clear();
    state->applyMaterials(workload());
    EXPECT_EQ(workload().materials.at(0).roughnessFactor, 0.25f);

    presets->drawCalls.presets.presets.clear();
    // Removing the draw-call presets is not enough by itself: this call empties the state's
    // material copies, and the next run then falls back to the default roughness.
    presets->clearMatches();
    EXPECT_TRUE(state->presets.materials.empty());
    workload().materials.clear();
    state->applyMaterials(workload());
    EXPECT_EQ(workload().materials.at(0).roughnessFactor, DrawMaterial().roughnessFactor);
}

}  // namespace
