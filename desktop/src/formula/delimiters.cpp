// The kinds that draw geometry around other boxes: stretched delimiters, delimited bodies, large
// operators with limits, accents, and matrices or cases.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "formula/typeset.h"
#include "qn/base/utf8.h"

namespace desk {

namespace {

// Height of the math axis above the baseline as a share of the type size: 6 pixels at size 20.
// typeset.cpp keeps the same number for its fraction bars, and the two must agree or operators and
// matrices stop lining up with fractions.
constexpr float kAxis = 0.30f;
constexpr float kPi = std::numbers::pi_v<float>;

// The comparison is with the whole text, so only a lone sign counts. Integrals are set larger than
// other operators and keep their limits at the side even in display style.
bool is_integral(std::string_view op) { return op == "∫" || op == "∬" || op == "∭" || op == "∮" || op == "∯"; }

// S(u) = u²(3 − 2u): the smooth step of the brace's curls.
float smooth(float u) { return u * u * (3 - 2 * u); }

}  // namespace

// T and B are the reach above and below the baseline, both counted as positive, while y grows
// downward. Each shape is listed as points whose x is a fraction of the fixed width, so only the
// height stretches. The ink serves the glyph fallback alone; drawn strokes carry no colour and
// take the painter's.
FormulaBox stretched_delimiter(const FormulaFonts& fonts, Colour ink, std::string_view text, float T, float B,
                               float size) {
    const float H = 0.45f * size;
    // The floor keeps strokes visible at small sizes: size 20 gives 1.5, size 12 would give 0.9
    // and gets 1.3.
    const float stroke = std::fmax(0.075f * size, 1.3f);
    // With T = 30 and B = 10 the shape runs from -30 to 10 and its middle is at -10, which is not
    // the baseline unless T equals B.
    const float yt = -T, yb = B, ym = (B - T) / 2;
    std::vector<std::vector<std::pair<float, float>>> lines;
    auto fractions = [&](std::initializer_list<std::pair<float, float>> pts) {
        std::vector<std::pair<float, float>> line;
        for (auto [fx, y] : pts) line.emplace_back(fx * H, y);
        lines.push_back(std::move(line));
    };
    if (text == "(" || text == ")") {
        std::vector<std::pair<float, float>> line;
        // Half a sine period over 17 points: the bulge is 0 at both ends and 0.45 at i = 8, so "("
        // goes from 0.7 to 0.25 of the width and back, and ")" mirrors it from 0.3 to 0.75.
        for (int i = 0; i <= 16; ++i) {
            const float bulge = 0.45f * std::sin(kPi * float(i) / 16);
            const float fx = text == "(" ? 0.7f - bulge : 0.3f + bulge;
            line.emplace_back(fx * H, yt + (yb - yt) * float(i) / 16);
        }
        lines.push_back(std::move(line));
    } else if (text == "[") {
        fractions({{0.8f, yt}, {0.35f, yt}, {0.35f, yb}, {0.8f, yb}});
    } else if (text == "]") {
        fractions({{0.2f, yt}, {0.65f, yt}, {0.65f, yb}, {0.2f, yb}});
    } else if (text == "⌈") {
        fractions({{0.8f, yt}, {0.35f, yt}, {0.35f, yb}});
    } else if (text == "⌊") {
        fractions({{0.35f, yt}, {0.35f, yb}, {0.8f, yb}});
    } else if (text == "⌉") {
        fractions({{0.2f, yt}, {0.65f, yt}, {0.65f, yb}});
    } else if (text == "⌋") {
        fractions({{0.65f, yt}, {0.65f, yb}, {0.2f, yb}});
    } else if (text == "|") {
        fractions({{0.5f, yt}, {0.5f, yb}});
    } else if (text == "‖") {
        fractions({{0.35f, yt}, {0.35f, yb}});
        fractions({{0.65f, yt}, {0.65f, yb}});
    } else if (text == "⟨") {
        fractions({{0.8f, yt}, {0.25f, ym}, {0.8f, yb}});
    } else if (text == "⟩") {
        fractions({{0.2f, yt}, {0.75f, ym}, {0.2f, yb}});
    } else if (text == "{" || text == "}") {
        std::vector<std::pair<float, float>> line;
        // Here t is the distance from the middle, 0 at the point of the brace and 1 at its ends;
        // the clamp stops rounding from pushing the curl past its end.
        for (int i = 0; i <= 48; ++i) {
            const float y = yt + (T + B) * float(i) / 48;
            const float t = std::fmin(std::fabs(y - ym) / ((T + B) / 2), 1.0f);
            float fx = 0.45f;
            // The stem stays at 0.45 for t between 0.18 and 0.82, the ends curl out to 0.82 and
            // the middle point reaches 0.08. The smooth step is flat at both ends, so the curls
            // meet the stem without a corner. "}" uses 1 - fx.
            if (t > 0.82f) fx = 0.45f + 0.37f * smooth((t - 0.82f) / 0.18f);
            else if (t < 0.18f) fx = 0.45f - 0.37f * smooth((0.18f - t) / 0.18f);
            line.emplace_back((text == "{" ? fx : 1 - fx) * H, y);
        }
        lines.push_back(std::move(line));
    } else {
        // A delimiter without a drawn shape is set as an ordinary glyph at the given size, and T
        // and B have no effect on it.
        return glyph_metrics(fonts, text, "math", size, ink);
    }
    FormulaBox box;
    for (auto& line : lines) box.items.push_back(Polyline{std::move(line), stroke});
    box.width = H;
    box.ascent = T;
    box.descent = B;
    return box;
}

// Sets the body between two delimiters on one baseline, choosing font glyphs for a low body and
// drawn shapes for a tall one.
FormulaBox delimited_node(const TypesetContext& ctx, std::string_view left, std::string_view right, FormulaBox body,
                          float size) {
    const float s = size;
    // A line with both tall and deep letters measures 0.96 of the size, so plain text stays under
    // the limit and keeps font glyphs; at size 20 the switch comes above 23 pixels.
    const bool tall = body.ascent + body.descent > 1.15f * s;
    // The floors equal the ascent and descent glyph_metrics gives a bracket, so a drawn delimiter
    // is not shorter than its glyph would be.
    const float A = std::fmax(body.ascent, 0.74f * s);
    const float D = std::fmax(body.descent, 0.22f * s);
    // An empty text leaves a sliver of space in place of a delimiter, which allows one-sided
    // pairs.
    auto side = [&](std::string_view text) {
        if (text.empty()) {
            FormulaBox b;
            b.width = 0.05f * s;
            return b;
        }
        if (tall) return stretched_delimiter(ctx.fonts, ctx.ink, text, A + 0.08f * s, D + 0.08f * s, s);
        return glyph_metrics(ctx.fonts, text, "math", s, ctx.ink);
    };
    const float p = (tall ? 0.10f : 0.04f) * s;
    FormulaBox box;
    float pen = 0;
    auto place = [&](FormulaBox part) {
        const float w = part.width;
        extend_box(box, std::move(part), pen, 0);
        pen += w;
    };
    place(side(left));
    pen += p;
    place(std::move(body));
    pen += p;
    place(side(right));
    // extend_box merges ascent and descent but leaves the width alone, so the pen's final position
    // has to be stored here.
    box.width = pen;
    return box;
}

// Sets an operator with optional limits, either stacked above and below it or beside it like
// scripts. script_layout also comes here when the base of a script is a large operator.
FormulaBox large_operator_node(const TypesetContext& ctx, std::string_view op, const qn::Json* lower,
                               const qn::Json* upper, MathStyle style) {
    const float s = style.size;
    // script_layout passes its operands without testing them for JSON null, so an absent limit may
    // arrive in either form and is reduced to a null pointer here.
    if (lower && lower->is_null()) lower = nullptr;
    if (upper && upper->is_null()) upper = nullptr;
    const MathStyle limit_style = script_style(style);
    FormulaBox low, up;
    if (lower) low = layout_node(ctx, *lower, limit_style);
    if (upper) up = layout_node(ctx, *upper, limit_style);

    FormulaBox symbol;
    bool stacked = true;
    bool integral = false;
    if (qn::decode_utf8(op).size() > 1) {
        symbol = glyph_metrics(ctx.fonts, op, "math", s, ctx.ink);  // "max", "min": limits below and above
    } else {
        integral = is_integral(op);
        // In display style at size 20 a sum is set at 29 and an integral at 35; inline they are 22
        // and 25.
        const float f = style.display_style ? (integral ? 1.75f : 1.45f) : (integral ? 1.25f : 1.1f);
        FormulaBox run = glyph_metrics(ctx.fonts, op, "math", s * f, ctx.ink);
        // The symbol's own extent, centred on the math axis.
        const float a = (integral ? 0.93f : 0.77f) * s * f;
        const float e = (integral ? 0.26f : 0.25f) * s * f;
        // The downward shift that puts the symbol's middle on the axis. A display sum at size 20
        // has a = 22.33 and e = 7.25, so v = 1.54; the ascent becomes 20.79 and the descent 8.79,
        // and half their difference is the axis height, 6.
        const float v = (a - e) / 2 - kAxis * s;
        const float w = run.width;
        run.ascent = run.descent = 0;
        extend_box(symbol, std::move(run), 0, v);
        symbol.width = w;
        symbol.ascent = a - v;
        symbol.descent = e + v;
        // Named operators skip this line and stay stacked even inline.
        stacked = style.display_style && !integral;
    }

    const float ow = symbol.width, oa = symbol.ascent, od = symbol.descent;
    FormulaBox box;
    box.ascent = oa;
    box.descent = od;
    if (stacked) {
        const float W = std::max({ow, lower ? low.width : 0.0f, upper ? up.width : 0.0f});
        const float lw = low.width, uw = up.width, ld = up.descent, la = low.ascent;
        extend_box(box, std::move(symbol), (W - ow) / 2, 0);
        // The limit's own descent is part of the lift, so its lowest edge clears the symbol by
        // exactly 0.12 of the size; the lower limit does the same with its ascent.
        if (upper) extend_box(box, std::move(up), (W - uw) / 2, -(oa + 0.12f * s + ld));
        if (lower) extend_box(box, std::move(low), (W - lw) / 2, od + 0.12f * s + la);
        box.width = W + 0.1f * s;
    } else {
        const float lw = lower ? low.width : 0.0f, uw = upper ? up.width : 0.0f;
        const float ud = up.descent, la = low.ascent;
        extend_box(box, std::move(symbol), 0, 0);
        // The limit's descent raises it by at most 0.1 of the size, so a deep limit does not climb
        // far. Under an integral the lower limit is pulled left by 0.18 of the size, towards the
        // foot of the sign.
        if (upper) extend_box(box, std::move(up), ow + (integral ? 0.0f : 0.04f * s), -(oa - 0.35f * s + std::fmin(ud, 0.1f * s)));
        if (lower) extend_box(box, std::move(low), ow - (integral ? 0.18f * s : 0.0f), od - 0.1f * s + 0.5f * la);
        box.width = ow + std::max({uw, lw, 0.0f}) + 0.12f * s;
    }
    return box;
}

// Lays out the body and draws the accent into the same box. The width stays the body's, so an
// accent over a very narrow body may overhang it.
FormulaBox accent_node(const TypesetContext& ctx, std::string_view name, const qn::Json& body_node, MathStyle style) {
    const float s = style.size;
    FormulaBox box = layout_node(ctx, body_node, style);
    const float top = box.ascent + 0.1f * s;
    // An italic letter leans right: its accent sits right of the middle.
    const float cx = box.width / 2 + (box.single_letter ? 0.08f * s : 0.0f);
    // Half the accent's width, held between 0.18 and 2 times the size: at size 20 a body 10 wide
    // gives 4.5, and one 200 wide gives 40 instead of 90.
    const float hw = std::fmin(std::fmax(0.45f * box.width, 0.18f * s), 2 * s);
    const float w = std::fmax(0.05f * s, 1.0f);
    if (name == "hat") {
        box.items.push_back(Polyline{{{cx - hw, -top}, {cx, -top - 0.16f * s}, {cx + hw, -top}}, w});
    } else if (name == "bar") {
        box.items.push_back(FilledRect{cx - hw, -top - w, cx + hw, -top});
    } else if (name == "vec") {
        const float y1 = -top - 0.08f * s;
        box.items.push_back(Polyline{{{cx - hw, y1}, {cx + hw, y1}}, w});
        box.items.push_back(
            Polyline{{{cx + hw - 0.12f * s, y1 - 0.08f * s}, {cx + hw, y1}, {cx + hw - 0.12f * s, y1 + 0.08f * s}}, w});
    } else if (name == "dot") {
        box.items.push_back(Dot{cx, -top - 0.06f * s, 0.055f * s});
    } else if (name == "ddot") {
        box.items.push_back(Dot{cx - 0.12f * s, -top - 0.06f * s, 0.055f * s});
        box.items.push_back(Dot{cx + 0.12f * s, -top - 0.06f * s, 0.055f * s});
    } else if (name == "ring") {
        box.items.push_back(Ring{cx, -top - 0.09f * s, 0.08f * s, 0.8f * w});
    } else {
        // "tilde" and any other name: one period of a wave, rising first.
        Polyline wave{{}, w};
        // Subtracting the sine lifts the first half because y grows downward: the crest at i = 3
        // is 0.14 of the size above top, the trough at i = 9 only 0.02.
        for (int i = 0; i <= 12; ++i)
            wave.points.emplace_back(cx - hw + 2 * hw * float(i) / 12,
                                     -top - 0.08f * s - 0.06f * s * std::sin(2 * kPi * float(i) / 12));
        box.items.push_back(std::move(wave));
    }
    // One reserve serves every accent shape. A second accent measures from this ascent and so
    // lands above the first.
    box.ascent = std::fmax(box.ascent, top + 0.22f * s);
    // An accented letter no longer counts as a bare one, so later scripts, primes and accents skip
    // the extra shift for italic lean.
    box.single_letter = false;
    return box;
}

// Works in two passes: all cells are laid out first to find column widths and row heights, then
// each is moved to its place. Delimiters come last because they need the finished grid's height.
FormulaBox matrix_node(const TypesetContext& ctx, const qn::Json& rows, std::string_view left, std::string_view right,
                       float size, float base_size, std::string_view align) {
    const float s = size;
    // Cells are not in display style, so fractions in them use script-sized parts.
    const MathStyle cell_style{s, base_size, false};
    std::vector<std::vector<FormulaBox>> cells;
    if (rows.is_array())
        for (const qn::Json& row : rows.items()) {
            std::vector<FormulaBox> line;
            if (row.is_array())
                for (const qn::Json& cell : row.items()) line.push_back(layout_node(ctx, cell, cell_style));
            cells.push_back(std::move(line));
        }
    std::size_t n = 0;
    for (const auto& line : cells) n = std::max(n, line.size());
    // Rows may differ in length: the longest sets the column count, and a short row just leaves
    // its last columns empty.
    std::vector<float> widths(n, 0.0f);
    for (const auto& line : cells)
        for (std::size_t j = 0; j < line.size(); ++j) widths[j] = std::fmax(widths[j], line[j].width);
    std::vector<float> asc, desc;
    float H = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // The floors give an empty or low row a normal line's height.
        float a = 0.7f * s, d = 0.2f * s;
        for (const FormulaBox& c : cells[i]) a = std::fmax(a, c.ascent), d = std::fmax(d, c.descent);
        asc.push_back(a);
        desc.push_back(d);
        H += a + d + (i > 0 ? 0.28f * s : 0.0f);
    }
    // The grid's top above the baseline, chosen so that its middle lies on the axis. Two minimum
    // rows at size 20 give H = 18 + 18 + 5.6 = 41.6, so the grid reaches 26.8 above the baseline
    // and 14.8 below.
    const float T0 = H / 2 + kAxis * s;
    // Where each column starts, and each cell's place inside its column.
    auto gap_after = [&](std::size_t j) {
        if (align == "l") return s;
        if (align == "rl") return j % 2 == 0 ? s : 0.0f;
        return 0.8f * s;
    };
    std::vector<float> column_x(n, 0.0f);
    float grid_width = 0;
    for (std::size_t j = 0; j < n; ++j) {
        column_x[j] = grid_width;
        grid_width += widths[j] + (j + 1 < n ? gap_after(j) : 0.0f);
    }
    FormulaBox grid;
    float above = 0;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Distance from the grid's top to this row, moved up by T0, then down by the row's ascent,
        // so all cells of a row share one baseline.
        const float baseline = above - T0 + asc[i];
        for (std::size_t j = 0; j < cells[i].size(); ++j) {
            const float spare = widths[j] - cells[i][j].width;
            float offset = spare / 2;
            if (align == "l") offset = 0;
            else if (align == "rl") offset = j % 2 == 0 ? spare : 0.0f;
            extend_box(grid, std::move(cells[i][j]), column_x[j] + offset, baseline);
        }
        above += asc[i] + desc[i] + 0.28f * s;
    }
    grid.width = grid_width;
    grid.ascent = std::fmax(grid.ascent, T0);
    grid.descent = std::fmax(grid.descent, H - T0);
    if (left.empty() && right.empty()) return grid;

    FormulaBox box;
    float pen = 0;
    const float T = grid.ascent + 0.06f * s, B = grid.descent + 0.06f * s;
    auto place = [&](FormulaBox part) {
        const float w = part.width;
        extend_box(box, std::move(part), pen, 0);
        pen += w;
    };
    if (!left.empty()) place(stretched_delimiter(ctx.fonts, ctx.ink, left, T, B, s));
    pen += 0.18f * s;
    place(std::move(grid));
    pen += 0.18f * s;
    if (!right.empty()) place(stretched_delimiter(ctx.fonts, ctx.ink, right, T, B, s));
    box.width = pen;
    return box;
}

}  // namespace desk
