// A renderer context that starts (unless its set-up result says otherwise),
// accepts no configuration change and draws nothing: the base of the fake
// renderers of tests that need the graphics thread to run.
#pragma once

#include "vantrel/renderer_context.h"

namespace testbench {

class IdleRenderer : public vantrel::renderer::RendererContext {
public:
    explicit IdleRenderer(int setup_result = 0) { setup_result_ = setup_result; }
    bool is_valid() override { return setup_result_ == 0; }
    bool update_config(const vantrel::renderer::GraphicsConfig&, const vantrel::renderer::GraphicsConfig&) override {
        return false;
    }
    void enable_game_presentation(bool) override {}
    void run_display_list(const uint32_t*) override {}
    void present_screen() override {}
    void shut_down() override {}
    int get_display_refresh_rate() override { return 60; }
    float get_resolution_scale() override { return 1.0f; }
};

}  // namespace testbench
