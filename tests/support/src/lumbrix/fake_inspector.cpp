// The inspector as the renderer core calls it: made and destroyed (logged),
// takes no input and records nothing when drawn (the log's hook sees it). An object file of its own, so a test
// that links the real inspector does not pull this one in.
#include "lumbrix/inspector.h"
#include "lumbrix/renderer_tools.h"
#include "testbench/lumbrix_fakes.h"

namespace Lumbrix {

// The inspector of the renderer tools: made and destroyed, takes no input.
struct Inspector::VulkanObjects {};
void Inspector::VulkanObjectsDeleter::operator()(VulkanObjects* objects) const { delete objects; }
Inspector::Inspector(torvid::RenderDevice*, torvid::RenderSwapChain*, GraphicsAPI, SDL_Window*) {
    testbench::lumbrix_fakes::record("inspectorCreated");
}
Inspector::~Inspector() { testbench::lumbrix_fakes::record("inspectorDestroyed"); }
void Inspector::setIniPath(const std::filesystem::path& path) {
    testbench::lumbrix_fakes::record("inspectorIniPath %s", path.filename().string().c_str());
}
void Inspector::newFrame() {}
void Inspector::endFrame() {}
void Inspector::draw(torvid::RenderCommandList* commandList) {
    if (testbench::lumbrix_fakes::log().inspectorDrawn) testbench::lumbrix_fakes::log().inspectorDrawn(commandList);
}
bool Inspector::handleWindowMessage(std::uint32_t, std::uintptr_t, std::intptr_t) { return false; }
bool Inspector::handleSdlEvent(SDL_Event*) { return false; }
std::unique_ptr<RendererTools> Inspector::createTools(State&) { return nullptr; }

}  // namespace Lumbrix
