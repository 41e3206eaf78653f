/*
 * Measures text from per-face advance tables and cuts it to a width, without drawing anything. A
 * style picks a face table, each character's advance is looked up in em, and the sum is scaled by
 * the font size, so widths, ascents and descents share the unit of that size. text_box combines
 * them into a rectangle around an anchored baseline, and fit_width uses the same advances to
 * decide where an ellipsis goes.
 */
#include "qn/figures/text_metrics.h"

#include <algorithm>

#include "font_tables.h"
#include "qn/base/utf8.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {


const fonts::FaceTable& table(Face face) {
    switch (face) {
    case Face::Sans: return fonts::kSans;
    case Face::SansBold: return fonts::kSansBold;
    case Face::Mono: break;
    }
    return fonts::kMono;
}

// The search relies on runs sorted by first character and not overlapping. upper_bound finds the
// first run that starts after c, so the one before it is the only candidate: with runs 32-126 and
// 160-255, 130 lands on the first, lies past its last, and has no advance.
std::optional<std::uint16_t> find_advance(const fonts::FaceTable& t, char32_t c) {
    auto it = std::upper_bound(t.runs.begin(), t.runs.end(), c,
                               [](char32_t v, const fonts::AdvanceRun& r) { return v < r.first; });
    if (it == t.runs.begin()) return std::nullopt;
    --it;
    if (c > it->last) return std::nullopt;
    return it->advance;
}

// A character the face lacks is drawn from DejaVu Sans, as the rasteriser's font fallback does;
// one no face has, as the missing-glyph box.
double advance_em(const fonts::FaceTable& t, char32_t c) {
    if (auto a = find_advance(t, c)) return static_cast<double>(*a) / t.units_per_em;
    // Divided by the units of the face the advance came from, since t may use another scale.
    if (auto a = find_advance(fonts::kSans, c)) return static_cast<double>(*a) / fonts::kSans.units_per_em;
    return static_cast<double>(t.missing_advance) / t.units_per_em;
}

}  // namespace

// attribute_size counts only for the three classes that read it below; the others keep their fixed
// style whatever is passed, and an unknown class has none.
std::optional<TextStyle> class_text_style(std::string_view css_class, std::optional<double> attribute_size) {
    if (css_class == "qnp-t") return kTickStyle;
    if (css_class == "qnp-l") return kAxisTitleStyle;
    if (css_class == "qnp-mt") return kMarkerStyle;
    if (css_class == "qnp-bt") return kBarTextStyle;
    if (css_class == "qnp-lt") return kLegendStyle;
    if (css_class == "qnp-vt") return kValueStyle;
    if (css_class == "qnp-ht" || css_class == "qnp-hs") return TextStyle{Face::Mono, attribute_size.value_or(kDefaultTextSize)};
    if (css_class == "qnp-hl") return TextStyle{Face::Sans, attribute_size.value_or(kDefaultTextSize)};
    return std::nullopt;
}

double text_width(std::string_view text, TextStyle style) {
    const fonts::FaceTable& t = table(style.face);
    double em = 0;
    // str_next_char moves i past the character it reads, so the loop has no step of its own.
    for (std::size_t i = 0; i < text.size();) em += advance_em(t, str_next_char(text, i));
    return em * style.size;
}

double text_ascent(TextStyle style) {
    const fonts::FaceTable& t = table(style.face);
    return static_cast<double>(t.ascender) / t.units_per_em * style.size;
}

double text_descent(TextStyle style) {
    const fonts::FaceTable& t = table(style.face);
    // The descender is negative below the baseline; the sign is turned so that text_box can add
    // the result. With 1000 units per em, -200 at size 10 gives 2.
    return -static_cast<double>(t.descender) / t.units_per_em * style.size;
}

// y grows downwards, so the ascent is subtracted to reach the top. For a width of 40 at x = 100,
// Start spans 100 to 140, Middle 80 to 120 and End 60 to 100.
TextBox text_box(std::string_view text, TextStyle style, double x, double baseline, Anchor anchor) {
    const double w = text_width(text, style);
    const double x0 = anchor == Anchor::Start ? x : anchor == Anchor::Middle ? x - w / 2 : x - w;
    return {x0, baseline - text_ascent(style), x0 + w, baseline + text_descent(style)};
}

const char* anchor_name(Anchor anchor) {
    switch (anchor) {
    case Anchor::Start: return "start";
    case Anchor::Middle: return "middle";
    case Anchor::End: break;
    }
    return "end";
}

// Strips full stops and white space from one end only, so "approx. " becomes "approx". The result
// is a view into t and lives no longer than its text.
std::string_view trimmed_for_ellipsis(std::string_view t, bool at_end) {
    while (!t.empty()) {
        std::size_t at = at_end ? t.size() - 1 : 0;
        // Bytes of the form 10xxxxxx continue a UTF-8 character; stepping back over them finds
        // where the last one starts.
        if (at_end)
            while (at > 0 && (static_cast<unsigned char>(t[at]) & 0xC0) == 0x80) --at;
        std::size_t next = at;
        const char32_t c = str_next_char(t, next);
        if (c != '.' && !unicode::is_white_space(c)) break;
        t = at_end ? t.substr(0, at) : t.substr(next);
    }
    return t;
}

// Text that fits comes back untouched, final full stops included. When even the ellipsis is too
// wide the result is empty.
std::string fit_width(std::string_view text, TextStyle style, double max_width) {
    if (text_width(text, style) <= max_width) return std::string(text);
    const double room = max_width - text_width(kEllipsis, style);
    if (room < 0) return std::string();
    // Characters are added while they fit; the cut never splits one.
    const fonts::FaceTable& t = table(style.face);
    double used = 0;
    std::size_t end = 0;
    for (std::size_t i = 0; i < text.size();) {
        const double w = advance_em(t, str_next_char(text, i)) * style.size;
        if (used + w > room) break;
        used += w;
        // end moves only once a character is accepted, as i already stands past the one that
        // breaks the loop.
        end = i;
    }
    // Trimming comes after measuring and can only shorten the text, so the width still holds.
    return std::string(trimmed_for_ellipsis(text.substr(0, end), true)) + std::string(kEllipsis);
}

}  // namespace qn::figures
