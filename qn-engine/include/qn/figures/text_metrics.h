// Text measured as the rasteriser draws it: the advance widths of the three DejaVu faces the
// figures use (no kerning), the faces' ascent and descent, and cuts to a width.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qn::figures {

enum class Face : std::uint8_t { Sans, SansBold, Mono };

struct TextStyle {
    Face face;
    double size;  // px
};

// The style sheet's text classes as drawn: sans is DejaVu Sans, weight 600 DejaVu Sans Bold and
// monospace DejaVu Sans Mono (the one mono face there is, whatever the weight).
inline constexpr TextStyle kTickStyle{Face::Mono, 14};        // qnp-t
inline constexpr TextStyle kAxisTitleStyle{Face::SansBold, 15};  // qnp-l
inline constexpr TextStyle kMarkerStyle{Face::Mono, 15};      // qnp-mt
inline constexpr TextStyle kBarTextStyle{Face::SansBold, 13};  // qnp-bt
inline constexpr TextStyle kLegendStyle{Face::Sans, 13};      // qnp-lt
inline constexpr TextStyle kValueStyle{Face::Mono, 13};       // qnp-vt
inline constexpr double kDefaultTextSize = 12;                // the root's font-size

// The style of a text of `css_class` whose element says font-size="`attribute_size`": a size in
// the class wins over the attribute, as in CSS. Nothing for a class that is not a text class.
std::optional<TextStyle> class_text_style(std::string_view css_class, std::optional<double> attribute_size);

double text_width(std::string_view text, TextStyle style);
double text_ascent(TextStyle style);
double text_descent(TextStyle style);

enum class Anchor : std::uint8_t { Start, Middle, End };

// The box a horizontal text covers: its advance width by the face's ascent and descent.
struct TextBox {
    double x0, y0, x1, y1;
    bool overlaps(const TextBox& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
};
TextBox text_box(std::string_view text, TextStyle style, double x, double baseline, Anchor anchor);
const char* anchor_name(Anchor anchor);

// The one ellipsis every cut text ends (or begins) with.
inline constexpr std::string_view kEllipsis = "\xE2\x80\xA6";
// The text without the blanks and full stops that would stand against an ellipsis, at its end or
// its start: "5...." cut becomes "5…", never "5.…".
std::string_view trimmed_for_ellipsis(std::string_view text, bool at_end);

// The text when it is at most `max_width` wide, else its longest start (trailing blanks removed)
// (no blank or "." before it) followed by "…" that is; the empty text when not even "…" fits.
std::string fit_width(std::string_view text, TextStyle style, double max_width);

}  // namespace qn::figures
