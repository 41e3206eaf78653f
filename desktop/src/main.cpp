// Process entry: the version or usage line, or the window with the launch options.
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/app_state.h"
#include "app/selftest.h"
#include "data/catalog.h"
#include "shell/window_shell.h"

namespace desk {

namespace {

bool has_arg(const std::vector<std::string>& args, std::string_view a, std::string_view b = {}) {
    for (const auto& s : args)
        if (s == a || (!b.empty() && s == b)) return true;
    return false;
}

// The argument after the first exact occurrence of the option, whatever it looks like.
std::optional<std::string> option_value(const std::vector<std::string>& args, std::string_view name) {
    for (std::size_t i = 0; i < args.size(); ++i)
        if (args[i] == name) return i + 1 < args.size() ? std::optional<std::string>(args[i + 1]) : std::nullopt;
    return std::nullopt;
}

}  // namespace

int desktop_main(int argc, char** argv) {
    std::vector<std::string> args(argv + (argc > 0 ? 1 : 0), argv + argc);
    // Each pass looks at every argument; the first pass that matches decides.
    if (has_arg(args, "-V", "--version")) {
        std::printf("%s %.*s (model %.*s)\n", window_title().c_str(), int(kAppVersion.size()), kAppVersion.data(),
                    int(kModelId.size()), kModelId.data());
        return 0;
    }
    if (has_arg(args, "-h", "--help")) {
        std::printf("usage: %s [--open <model>/<capability>] [--theme dark|light] [--ask \"question\"] | --selftest | --version\n",
                    program_name().c_str());
        return 0;
    }
    // Before any window: the self-test needs no display.
    if (has_arg(args, "--selftest")) return run_selftest();
    const LaunchOptions options{option_value(args, "--open"), option_value(args, "--theme"), option_value(args, "--ask")};
    std::string error;
    if (run_window(options, error) != 0) {
        std::fprintf(stderr, "QOBRIN could not open its window: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

}  // namespace desk

int main(int argc, char** argv) { return desk::desktop_main(argc, argv); }
