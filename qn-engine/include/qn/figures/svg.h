// The SVG document of a figure: its envelope, ids, style sheet and the one escaping rule.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "qn/figures/figure.h"

namespace qn::figures {

// Every drawing element refers to these classes; the desktop swaps some of its colours by text.
inline constexpr std::string_view kFigureStyle =
    ".qnp-g{stroke:#8a879455;stroke-width:1}"
    ".qnp-f{fill:none;stroke:#8a8794}"
    ".qnp-t{fill:#6e6b79;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:14px}"
    ".qnp-l{fill:#6c6977;font-size:15px;font-weight:600}"
    ".qnp-c{fill:none;stroke:#e0306f;stroke-width:2.6;stroke-linejoin:round;stroke-linecap:round}"
    ".qnp-c2,.qnp-c3,.qnp-c4{fill:none;stroke-width:2.4;stroke-linejoin:round;stroke-linecap:round}"
    ".qnp-c2{stroke:#18a874}"
    ".qnp-c3{stroke:#7a5cf0}"
    ".qnp-c4{stroke:#8a8794;stroke-width:1.8}"
    ".qnp-m{fill:#18a874;stroke:#8a8794;stroke-width:1}"
    ".qnp-mt{fill:#127a55;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:15px;font-weight:600}"
    ".qnp-d{fill:#e0306f}"
    ".qnp-d2{fill:#18a874}"
    ".qnp-d3{fill:#7a5cf0}"
    ".qnp-d4{fill:#8a8794}"
    ".qnp-b{fill:#e0306f}"
    ".qnp-b2{fill:#18a874}"
    ".qnp-b3{fill:#7a5cf0}"
    ".qnp-b4{fill:#858290}"
    ".qnp-s{fill:#e0306f40}"
    ".qnp-s2{fill:#18a87440}"
    ".qnp-s3{fill:#7a5cf040}"
    ".qnp-s4{fill:#8a879440}"
    ".qnp-bt{fill:#6c6977;font-size:13px;font-weight:600}"
    ".qnp-lt{fill:#6c6977;font-size:13px}"
    ".qnp-k{fill:none;stroke:#8a8794;stroke-width:2}"
    ".qnp-vt{fill:#127a55;font-family:ui-monospace,Menlo,Consolas,monospace;font-size:13px}"
    ".qnp-hp{fill:#e0306f}"
    ".qnp-hn{fill:#7a5cf0}"
    ".qnp-ht{fill:#6c6977;font-family:ui-monospace,Menlo,Consolas,monospace}"
    ".qnp-hs{fill:#0f0e14;font-family:ui-monospace,Menlo,Consolas,monospace}"
    ".qnp-bk{fill:#ffffff}"
    ".qnp-hl{fill:#6c6977}";
static_assert(kFigureStyle.size() == 1335, "the desktop's theme swap relies on this exact text");

// The dark palette, as the desktop makes it: each colour of the style sheet on the left is
// replaced by the one on the right, in this order, wherever it stands in a figure's text.
// The card-coloured backing of a text over a band goes first, before another colour turns white.
// Bars are opaque so that every one stands 3:1 off either card; the grey of the bars that are
// not highlighted is a shade of its own, kept darker than the highlight on the dark card.
struct ColourSwap {
    std::string_view light, dark;
};
inline constexpr ColourSwap kDarkSwaps[] = {
    {"#ffffff", "#1d1c25"}, {"#6e6b79", "#b4b1bf"}, {"#6c6977", "#b9b6c4"}, {"#8a8794", "#a19eac"}, {"#0f0e14", "#ffffff"},
    {"#127a55", "#3fd69b"}, {"#858290", "#6f6c7a"}};
// The quiet grey of axis titles, legends and labels.
inline constexpr std::string_view kLabelGrey = "#6c6977";
// The card a figure is drawn on in each palette.
inline constexpr std::string_view kLightCard = "#ffffff", kDarkCard = "#1d1c25";

// The palette's class of series (or bar group, or band) i: "qnp-c", "qnp-c2", "qnp-c3", "qnp-c4"
// for the prefix "qnp-c", and likewise for the others.
std::string palette_class(std::string_view prefix, std::size_t i);

// Past the palette's four colours a class (or series) repeats a colour with another mark, one
// for each round of four: dashed lines, then dotted; dots as squares, then diamonds, then
// triangles; areas striped, then dotted, then cross-hatched. The first four keep the plain mark.
std::size_t mark_round(std::size_t i);
// The dash of line i: empty for the first four, else " stroke-dasharray=\"…\"".
std::string line_dash(std::size_t i);
// A dot of class i (the dot prefix "qnp-d", or any other fill class prefix) centred at (x, y).
std::string class_dot(std::string_view prefix, std::size_t i, double x, double y, double r);
// The fill of area i of a fill class prefix ("qnp-b", "qnp-s", "qnp-d"): `class="…"` for the
// first four, else the pattern of its round, which `area_patterns` defines.
std::string area_fill(std::string_view prefix, std::size_t i);
// The definitions of the patterns that areas 4 to count - 1 of the prefix take (empty below 5).
std::string area_patterns(std::string_view prefix, std::size_t count);

// A request keeps at most this many figures.
inline constexpr std::size_t kMaxFigures = 4;

// What a drawing shows, apart from its words and its marker: every mark in order with its
// place and size, whatever its colour (a highlight changes no data), and the texts of the ticks
// and the values on bars. Two drawings with equal marks draw the same data.
std::string drawn_marks(std::string_view body);
// & < > " as entities; characters XML 1.0 forbids (and malformed UTF-8) become U+FFFD.
std::string xml_escape(std::string_view text);

// A number with exactly `decimals` decimals (0 writes no point), independent of the locale.
std::string fixed(double x, int decimals);
inline std::string f1(double x) { return fixed(x, 1); }

// Wraps the draft into a document and appends it while fewer than four figures exist.
void finish_figure(std::string_view caption_tail, std::string_view key, std::vector<Figure>& figures,
                   std::optional<FigureDraft> draft);

}  // namespace qn::figures
