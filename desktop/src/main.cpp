// Process entry: reads the command line and prints the version or usage line.
// The window, the self-test and the launch options arrive with the desktop.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "qn/embedded/catalog.h"
#include "qn/json/json.h"

namespace desk {

constexpr std::string_view kAppVersion = "1.2.0";
constexpr std::string_view kModelId = "data_science_ml";

// The product name with the model's display name from the embedded catalog.
std::string window_title() {
    auto catalog = qn::parse_json(qn::embedded_catalog());
    if (catalog.ok())
        for (const qn::Json& model : catalog.value().items())
            if (model["id"].as_string() == kModelId)
                if (auto display = model["display"].as_string()) return "QOBRIN " + std::string(*display);
    return "QOBRIN";
}

std::string program_name() { return "qobrin-data-science-ml"; }

static bool has_arg(const std::vector<std::string>& args, std::string_view a, std::string_view b = {}) {
    for (const auto& s : args)
        if (s == a || (!b.empty() && s == b)) return true;
    return false;
}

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
    std::fprintf(stderr, "%s: the window and the self-test are not built yet\n", program_name().c_str());
    return 0;
}

}  // namespace desk

int main(int argc, char** argv) { return desk::desktop_main(argc, argv); }
