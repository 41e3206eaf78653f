#include "compute/figure_fonts.h"

#include <string>

#include <fontconfig/fontconfig.h>
#include <sys/mman.h>
#include <unistd.h>

#include "qn/embedded/dejavu_sans.h"
#include "qn/embedded/dejavu_sans_bold.h"
#include "qn/embedded/dejavu_sans_mono.h"

namespace desk {

namespace {

// The generic families the figures name, and a last family for text that names none.
constexpr const char* kAliases = R"(<?xml version="1.0"?>
<!DOCTYPE fontconfig SYSTEM "urn:fontconfig:fonts.dtd">
<fontconfig>
  <alias binding="same"><family>sans-serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>serif</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>system-ui</family><prefer><family>DejaVu Sans</family></prefer></alias>
  <alias binding="same"><family>monospace</family><prefer><family>DejaVu Sans Mono</family></prefer></alias>
  <match target="pattern">
    <edit name="family" mode="append_last"><string>DejaVu Sans</string></edit>
  </match>
</fontconfig>
)";

// A font file that exists only in memory: fontconfig and FreeType open it by its descriptor's
// path, so the descriptor stays open for the life of the process.
bool add_memory_font(FcConfig* config, const char* name, std::string_view bytes) {
    int fd = memfd_create(name, MFD_CLOEXEC);
    if (fd < 0) return false;
    std::size_t written = 0;
    while (written < bytes.size()) {
        ssize_t n = write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) {
            close(fd);
            return false;
        }
        written += static_cast<std::size_t>(n);
    }
    const std::string path = "/proc/self/fd/" + std::to_string(fd);
    return FcConfigAppFontAddFile(config, reinterpret_cast<const FcChar8*>(path.c_str())) == FcTrue;
}

bool build_config() {
    FcConfig* config = FcConfigCreate();
    if (!config) return false;
    bool ok = FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8*>(kAliases), FcTrue) == FcTrue;
    ok = ok && add_memory_font(config, "DejaVuSans.ttf", dejavu_sans_font());
    ok = ok && add_memory_font(config, "DejaVuSans-Bold.ttf", dejavu_sans_bold_font());
    ok = ok && add_memory_font(config, "DejaVuSansMono.ttf", dejavu_sans_mono_font());
    // Becoming current before any thread asks for fonts keeps the system configuration from
    // ever being loaded; fontconfig holds its own reference from here on.
    ok = ok && FcConfigSetCurrent(config) == FcTrue;
    FcConfigDestroy(config);
    return ok;
}

}  // namespace

std::string_view dejavu_sans_font() { return qn::embedded_dejavu_sans(); }
std::string_view dejavu_sans_bold_font() { return qn::embedded_dejavu_sans_bold(); }
std::string_view dejavu_sans_mono_font() { return qn::embedded_dejavu_sans_mono(); }

bool init_svg_options() {
    static const bool built = build_config();
    return built;
}

}  // namespace desk
