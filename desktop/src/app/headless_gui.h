// A Dear ImGui context without a window: the fonts baked and the theme applied, frames run on
// the CPU only. The tests and the benchmarks draw the interface in it; the self-test typesets in it.
#pragma once

#include <functional>
#include <vector>

#include <imgui.h>

#include "app/theme.h"

namespace desk {

class HeadlessGui {
public:
    explicit HeadlessGui(bool dark = true) {
        ctx_ = ImGui::CreateContext();
        ImGuiIO& io = ImGui::GetIO();
        io.IniFilename = nullptr;
        io.LogFilename = nullptr;
        io.DisplaySize = ImVec2(1320, 860);
        io.DeltaTime = 1.0f / 60;
        io.KeyMap[ImGuiKey_Enter] = kEnter;
        io.KeyMap[ImGuiKey_DownArrow] = kDown;
        io.KeyMap[ImGuiKey_UpArrow] = kUp;
        io.KeyMap[ImGuiKey_Escape] = kEscape;
        install_fonts(io);
        unsigned char* pixels = nullptr;
        int w = 0, h = 0;
        io.Fonts->GetTexDataAsRGBA32(&pixels, &w, &h);
        apply_theme(ImGui::GetStyle(), dark);
    }
    ~HeadlessGui() { ImGui::DestroyContext(ctx_); }
    HeadlessGui(const HeadlessGui&) = delete;
    HeadlessGui& operator=(const HeadlessGui&) = delete;

    // One frame of body; the key indices are held down during it.
    void frame(const std::function<void()>& body, std::vector<int> held = {}) {
        ImGuiIO& io = ImGui::GetIO();
        for (bool& k : io.KeysDown) k = false;
        for (int k : held) io.KeysDown[k] = true;
        ImGui::NewFrame();
        body();
        ImGui::Render();
    }

    static constexpr int kEnter = 13, kDown = 14, kUp = 15, kEscape = 16;

private:
    ImGuiContext* ctx_;
};

}  // namespace desk
