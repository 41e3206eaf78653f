// Worker bodies kept instead of run, so a test decides when each one finishes.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "app/app_state.h"
#include "app/headless_gui.h"

namespace desk {

struct HeldWorkers {
    std::vector<std::function<void()>> bodies;
    int attempts = 0;
    bool refuse = false;

    AppHooks hooks() {
        AppHooks h;
        h.spawn = [this](std::function<void()> body) {
            ++attempts;
            if (refuse) return false;
            bodies.push_back(std::move(body));
            return true;
        };
        h.make_texture = [](const RasterImage& image, std::string_view) {
            return std::make_shared<const GuiTexture>(GuiTexture{nullptr, image.width, image.height});
        };
        h.planner = nullptr;  // no figures: the computations stay quick
        return h;
    }
    void run(std::size_t i) { bodies.at(i)(); }
};

}  // namespace desk
