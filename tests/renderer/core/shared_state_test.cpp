#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "lumbrix/shared_state.h"
#include "testbench/lumbrix_fakes.h"

namespace {

using Lumbrix::RendererSharedState;

TEST(RendererSharedState, StartsWithItsDefaults) {
    const auto state = std::make_unique<RendererSharedState>();
    EXPECT_EQ(state->swapChainWidth, 0u);
    EXPECT_EQ(state->swapChainHeight, 0u);
    EXPECT_EQ(state->displayRefreshRate, 0u);
    EXPECT_EQ(state->resolutionScale[0], 1.0f);
    EXPECT_EQ(state->resolutionScale[1], 1.0f);
    EXPECT_EQ(state->targetRate, 0u);
    EXPECT_TRUE(state->userConfig == Lumbrix::UserConfiguration());
    EXPECT_TRUE(state->enhancementConfig == Lumbrix::EnhancementConfiguration());
    EXPECT_TRUE(state->emulatorConfig == Lumbrix::EmulatorConfiguration());
    EXPECT_FALSE(state->swapChainSizeChanged);
    EXPECT_TRUE(state->userConfigChanged);
    EXPECT_TRUE(state->discardFramebuffers);
    EXPECT_FALSE(state->userConfigApplied);
    EXPECT_EQ(state->viOriginalRate, 0u);
    EXPECT_TRUE(state->colorImageAddresses.empty());
    EXPECT_TRUE(state->interpolationTargets.empty());
    EXPECT_EQ(state->presentProgressIndex, 0u);
    for (const Lumbrix::PresentProgress& p : state->presentProgress) {
        EXPECT_EQ(p.presentedCount, 0u);
        EXPECT_EQ(p.renderedCount, 0u);
        EXPECT_EQ(p.frameCount, 0u);
        EXPECT_FALSE(p.truncated);
    }
}

TEST(RendererSharedState, ReleasesInterpolationTargetsThenRenderTargetsThenTheFramebufferManager) {
    std::vector<std::string> order;
    {
        RendererSharedState state;
        // The manager's release is seen through its scratch pool's.
        testbench::lumbrix_fakes::log().poolDestroyed = [&, pool = &state.framebufferManager.scratchPool](
                                                            const Lumbrix::ScratchTexturePool* gone) {
            if (gone == pool) order.push_back("framebuffer manager");
        };
        Lumbrix::RenderTarget* colour = state.renderTargetManager.get({0x100000, 320, 2, 1});
        ASSERT_NE(colour, nullptr);
        EXPECT_EQ(state.renderTargetManager.get({0x100000, 320, 2, 1}, true), colour);
        state.interpolationTargets.push_back(std::make_unique<Lumbrix::RenderTarget>(
            0, 1, state.renderTargetManager.multisampling, state.renderTargetManager.usesHDR));
        const Lumbrix::RenderTarget* interpolation = state.interpolationTargets.back().get();
        testbench::lumbrix_fakes::log().targetDestroyed = [&, colour](const Lumbrix::RenderTarget* gone) {
            if (gone == colour) order.push_back("render target");
            if (gone == interpolation) order.push_back("interpolation target");
        };
    }
    testbench::lumbrix_fakes::log().poolDestroyed = nullptr;
    testbench::lumbrix_fakes::log().targetDestroyed = nullptr;
    EXPECT_EQ(order, (std::vector<std::string>{"interpolation target", "render target", "framebuffer manager"}));
}

TEST(RendererSharedState, TheWorkloadThreadHandsFramesToThePresentThroughTheProgressRecords) {
    // The workload thread publishes rendered frames; the present thread waits
    // for each and counts it presented. Also run under ThreadSanitizer.
    RendererSharedState state;
    constexpr std::uint32_t frames = 200;
    std::thread workload([&] {
        for (std::uint32_t i = 1; i <= frames; i++) {
            {
                std::lock_guard lock(state.presentMutex);
                state.presentProgress[state.presentProgressIndex].frameCount = frames;
                state.presentProgress[state.presentProgressIndex].renderedCount = i;
            }
            state.presentCondition.notify_all();
            std::lock_guard lock(state.mutex);
            state.resolutionScale[0] = 2.0f;
        }
    });
    std::uint32_t presented = 0;
    while (presented < frames) {
        std::unique_lock lock(state.presentMutex);
        state.presentCondition.wait(lock, [&] { return state.presentProgress[0].renderedCount > presented; });
        presented = state.presentProgress[0].renderedCount;
        state.presentProgress[0].presentedCount = presented;
        state.presentCondition.notify_all();
    }
    workload.join();
    EXPECT_EQ(state.presentProgress[0].presentedCount, frames);
    std::lock_guard lock(state.mutex);
    EXPECT_EQ(state.resolutionScale[0], 2.0f);
}

}  // namespace
