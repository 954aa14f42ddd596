// A renderer application that sets up at once and draws nothing, for tests
// that make the game's renderer context without a device.
#pragma once

#include "velquora/renderer/renderer_application.h"

namespace testbench {

// Holds three configuration structs by value and hands them out by reference, so what a caller
// writes through the accessors stays in the object, where a test can preset or read it. The update
// calls are empty and the queries return constants, so no configuration change alters an answer.
class IdleRendererApplication : public velquora::renderer::RendererApplication {
public:
    Lumbrix::UserConfiguration& user_config() override { return user; }
    Lumbrix::EmulatorConfiguration& emulator_config() override { return emulator; }
    Lumbrix::EnhancementConfiguration& enhancement_config() override { return enhancement; }
    // Ignores its argument; a test of a failed set-up has to override this.
    Lumbrix::SetupResult setup(std::uint32_t) override { return Lumbrix::SetupResult::Success; }
    Lumbrix::GraphicsAPI chosen_graphics_api() override { return Lumbrix::GraphicsAPI::Vulkan; }
    void begin_task(std::uint32_t, std::uint32_t) override {}
    void process_display_lists(std::uint8_t*, std::uint32_t, std::uint32_t, bool) override {}
    void update_screen() override {}
    void update_user_config(bool) override {}
    void update_multisampling() override {}
    void update_enhancement_config() override {}
    void set_full_screen(bool) override {}
    void set_framebuffer_sync_enabled(bool) override {}
    void shutdown() override {}
    // 0 here, where IdleRenderer answers 60, so a caller must not divide by it unchecked.
    int display_refresh_rate() override { return 0; }
    float resolution_scale() override { return 1.0f; }
    int max_msaa_level() override { return 0; }
    bool sample_positions_supported() override { return false; }

    // The accessors' references point at these members and dangle once this object is destroyed.
    Lumbrix::UserConfiguration user;
    Lumbrix::EmulatorConfiguration emulator;
    Lumbrix::EnhancementConfiguration enhancement;
};

}  // namespace testbench
