// A Dear ImGui context without back ends for the panels' tests: no layout
// file, a 1280 x 720 display and the font atlas built, so frames can be
// begun and rendered by the test.
#pragma once

#include <imgui.h>

namespace panel_tests {

class HeadlessImGui {
public:
    HeadlessImGui() : context(ImGui::CreateContext()) {
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.DisplaySize = ImVec2(1280, 720);
        unsigned char* pixels = nullptr;
        int width = 0, height = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &width, &height);
    }
    ~HeadlessImGui() { ImGui::DestroyContext(context); }
    HeadlessImGui(const HeadlessImGui&) = delete;
    HeadlessImGui& operator=(const HeadlessImGui&) = delete;

private:
    ImGuiContext* context;
};

}  // namespace panel_tests
