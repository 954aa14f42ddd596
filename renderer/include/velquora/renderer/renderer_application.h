// What the game's renderer context asks of the renderer application: the
// renderer's configuration records, set-up, the entry points of the
// graphics thread and the few results the game reads back. The program's
// application is `Lumbrix::Application`; tests put in a recording one.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "lumbrix/application.h"
#include "lumbrix/configuration.h"

namespace velquora::renderer {

class RendererApplication {
public:
    virtual ~RendererApplication() = default;

    // The records the bridge fills before set-up and changes afterwards.
    virtual Lumbrix::UserConfiguration& user_config() = 0;
    virtual Lumbrix::EmulatorConfiguration& emulator_config() = 0;
    virtual Lumbrix::EnhancementConfiguration& enhancement_config() = 0;

    virtual Lumbrix::SetupResult setup(std::uint32_t thread_id) = 0;
    virtual Lumbrix::GraphicsAPI chosen_graphics_api() = 0;

    // Before each graphics task: the RSP state starts afresh and the task's
    // microcode (text and data addresses, 26 bits) is chosen.
    virtual void begin_task(std::uint32_t ucode_text, std::uint32_t ucode_data) = 0;
    virtual void process_display_lists(std::uint8_t* rdram, std::uint32_t start, std::uint32_t end, bool hle) = 0;
    virtual void update_screen() = 0;
    // Waits until every frame handed over so far is drawn and presented (or
    // skipped by the present thread); ends early when the renderer stops.
    // Called on the graphics thread, between its entry points.
    virtual void wait_until_presented() {}
    virtual void update_user_config(bool discard_framebuffers) = 0;
    virtual void update_multisampling() = 0;
    virtual void update_enhancement_config() = 0;
    virtual void set_full_screen(bool on) = 0;
    virtual void set_framebuffer_sync_enabled(bool on) = 0;
    virtual void shutdown() = 0;

    // The window's display refresh rate, 0 when unknown.
    virtual int display_refresh_rate() = 0;
    // The vertical resolution scale the renderer draws at now.
    virtual float resolution_scale() = 0;
    // What the device made at set-up supports: the highest MSAA level (0
    // none, 1 2x, 2 4x, 3 8x) for both target formats, and programmable
    // sample positions.
    virtual int max_msaa_level() = 0;
    virtual bool sample_positions_supported() = 0;
};

using RendererApplicationFactory = std::function<std::unique_ptr<RendererApplication>(
    const Lumbrix::ApplicationCore& core, const Lumbrix::ApplicationConfiguration& config)>;

// The program's application: a `Lumbrix::Application` over the Vulkan back end.
std::unique_ptr<RendererApplication> make_lumbrix_application(const Lumbrix::ApplicationCore& core,
                                                              const Lumbrix::ApplicationConfiguration& config);

// The highest MSAA level in a set of supported sample counts (bit n: 2^n samples).
int max_msaa_level_of(std::uint32_t sample_count_bits);

}  // namespace velquora::renderer
