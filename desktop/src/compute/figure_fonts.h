// The fonts of the figures: DejaVu Sans, Sans Bold and Sans Mono carried in the executable,
// and a private fontconfig configuration that knows only them.
#pragma once

#include <string_view>

namespace desk {

std::string_view dejavu_sans_font();
std::string_view dejavu_sans_bold_font();
std::string_view dejavu_sans_mono_font();

// Builds the private configuration once (concurrent first callers wait) and makes it
// fontconfig's current one, so every thread's text stack finds only the embedded faces. The
// system's fonts, font directories and caches are never consulted. False when it could not be
// built; figures then render without text faces.
bool init_svg_options();

}  // namespace desk
