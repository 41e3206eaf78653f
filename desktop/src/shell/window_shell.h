// The window shell: SDL 2 with an OpenGL context under Dear ImGui. It owns the process's main
// thread until the window closes.
#pragma once

#include <string>

#include "app/app_state.h"

namespace desk {

// Runs the window until it is closed (0). A window or GL context that cannot be made gives the
// description of why in error and 1.
int run_window(const LaunchOptions& options, std::string& error);

}  // namespace desk
