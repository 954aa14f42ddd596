// A renderer application that hands every entry point to another one: the
// base of the test applications that wrap the program's own and change or
// note a few of its entry points on the way through.
#pragma once

#include <cstdint>
#include <memory>
#include <utility>

#include "velquora/renderer/renderer_application.h"

namespace testbench {

// Passes each call straight to a wrapped application that it owns, returning whatever that one
// returns. A derived class overrides just the entry points it wants to watch or alter and reaches
// the wrapped object through inner() to carry on the call. Calls the wrapped application makes on
// itself do not come back through the wrapper, so an override sees only calls made from outside.
class ForwardingRendererApplication : public velquora::renderer::RendererApplication {
public:
    // Takes ownership. The pointer must not be null, since every entry point dereferences it
    // without a check.
    explicit ForwardingRendererApplication(std::unique_ptr<RendererApplication> inner) : inner_(std::move(inner)) {}

    // The three configuration getters return the wrapped application's own objects by reference,
    // so a caller's edits land there and no second copy can drift out of step.
    Lumbrix::UserConfiguration& user_config() override { return inner_->user_config(); }
    Lumbrix::EmulatorConfiguration& emulator_config() override { return inner_->emulator_config(); }
    Lumbrix::EnhancementConfiguration& enhancement_config() override { return inner_->enhancement_config(); }
    Lumbrix::SetupResult setup(std::uint32_t thread_id) override { return inner_->setup(thread_id); }
    Lumbrix::GraphicsAPI chosen_graphics_api() override { return inner_->chosen_graphics_api(); }
    void begin_task(std::uint32_t text, std::uint32_t data) override { inner_->begin_task(text, data); }
    void process_display_lists(std::uint8_t* rdram, std::uint32_t start, std::uint32_t end, bool hle) override {
        inner_->process_display_lists(rdram, start, end, hle);
    }
    void update_screen() override { inner_->update_screen(); }
    void wait_until_presented() override { inner_->wait_until_presented(); }
    void update_user_config(bool discard) override { inner_->update_user_config(discard); }
    void update_multisampling() override { inner_->update_multisampling(); }
    void update_enhancement_config() override { inner_->update_enhancement_config(); }
    void set_full_screen(bool on) override { inner_->set_full_screen(on); }
    void set_framebuffer_sync_enabled(bool on) override { inner_->set_framebuffer_sync_enabled(on); }
    void shutdown() override { inner_->shutdown(); }
    int display_refresh_rate() override { return inner_->display_refresh_rate(); }
    float resolution_scale() override { return inner_->resolution_scale(); }
    int max_msaa_level() override { return inner_->max_msaa_level(); }
    bool sample_positions_supported() override { return inner_->sample_positions_supported(); }

protected:
    // Lets an override call the wrapped application directly; the reference is valid as long as
    // the wrapper lives, including inside a derived class's destructor.
    RendererApplication& inner() { return *inner_; }

private:
    std::unique_ptr<RendererApplication> inner_;
};

}  // namespace testbench
