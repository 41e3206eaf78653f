// The interface's look: the palette of each theme, the toolkit's style set from it, and the
// embedded DejaVu faces baked into font families at the sizes the pages use.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <imgui.h>

namespace desk {

struct Palette {
    ImU32 background, panel, card, border, text, muted, accent, good, bad, inset;
};
const Palette& palette_of(bool dark);

// #rrggbb as an opaque colour.
constexpr ImU32 rgb(std::uint32_t hex) {
    return IM_COL32((hex >> 16) & 0xff, (hex >> 8) & 0xff, hex & 0xff, 0xff);
}

// Every channel, alpha included, times f, plus 0.5, clamped and truncated.
ImU32 premultiplied(ImU32 colour, float f);

void apply_theme(ImGuiStyle& style, bool dark);

enum class Family { Proportional, Mono, Bold, Math, MathIt, MathBf };

namespace text_size {
inline constexpr float Heading = 22, Body = 14.5f, Button = 14, Small = 12, Monospace = 14;
}

// The code points the atlas bakes: Latin-1, Greek letters, and every character of the catalog,
// the manifest and the interface's own texts.
std::vector<ImWchar> glyph_ranges();
// The non-ASCII characters that the interface's own texts use.
std::string_view interface_symbols();

// Registers the faces and families on the atlas (the embedded bytes are not copied) and makes
// the Body size of the proportional family the default.
void install_fonts(ImGuiIO& io);

// The baked font of a family nearest above the size (the largest when none is above).
ImFont* family_font(Family family, float size);

// Text of one family and size until the scope ends: a baked size is used as it is, another is
// drawn scaled from the nearest larger one.
class FontScope {
public:
    FontScope(Family family, float size);
    ~FontScope();
    FontScope(const FontScope&) = delete;
    FontScope& operator=(const FontScope&) = delete;

private:
    float saved_scale_;
};

// Whether the system prefers a dark interface: the desktop portal's colour scheme, asked only
// over an existing user bus and for at most 100 ms; no answer or no preference means dark.
bool system_prefers_dark();

}  // namespace desk
