/*
 * Turns a JSON formula tree into boxes of positioned drawing items. layout_node dispatches on the
 * kind string that opens each node, and the layout functions call it again for their parts, then
 * merge the child boxes with extend_box. Coordinates are relative to the box's origin on the
 * baseline with y growing downward, while ascent and descent are both counted as positive.
 * MathStyle travels down the recursion with the current size, the base size and the display flag.
 * On top of this, formula_lines and condition_box fit a tree to a given width.
 */
#include "formula/typeset.h"

#include <charconv>
#include <cmath>
#include <optional>

#include "app/text_wrap.h"
#include "qn/base/utf8.h"
#include "qn/formula/formula_tree.h"
#include "qn/unicode/unicode.h"

namespace desk {

namespace {

// The math axis: fraction bars and the centres of large operators and matrices.
constexpr float kAxis = 0.30f;
// Prose ("t") beside the formula's symbols.
constexpr float kProseScale = 0.94f;

bool holds(std::u32string_view set, char32_t c) { return set.find(c) != std::u32string_view::npos; }

// Height is judged by character class, not by the glyph's real outline; glyph_metrics uses this
// and has_depth to choose between two ascents and two descents.
bool is_tall(char32_t c) {
    return qn::unicode::is_uppercase(c) || (c >= U'0' && c <= U'9') || holds(U"bdfhklt()[]{}|/∑∏∫√‖⌊⌋⌈⌉ℓ∂", c);
}

bool has_depth(char32_t c) { return holds(U"gjpqyβγζημξρφχψ()[]{}|/,;∫⌊⌋", c); }

// The empty text stands for anything that is not a node, so comparing the result with a kind needs
// no check beforehand.
std::string_view kind_of(const qn::Json& node) {
    if (!node.is_array() || node.empty() || !node[0].is_string()) return {};
    return *node[0].as_string();
}

bool is_node(const qn::Json& node) { return node.is_array() && !node.empty() && node[0].is_string(); }

// A text operand; missing or not a string reads as the empty text.
std::string_view text_at(const qn::Json& node, std::size_t i) {
    if (auto s = node[i].as_string()) return *s;
    return {};
}

// Counts characters rather than bytes, so one Greek letter in UTF-8 still counts as a single
// letter.
std::size_t code_points(std::string_view s) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < s.size(); ++n) qn::str_next_char(s, i);
    return n;
}

// The classes after which a word gets a thin space, and before which one does.
bool is_ordinary(std::string_view cls) {
    return cls == "close" || cls == "^_" ||
           (cls.size() == 1 && std::string_view("^_adfgiknq").find(cls[0]) != std::string_view::npos);
}

// At least two characters, all alphabetic: "sin" is a word, while "x" and "2x" are not.
bool is_word(std::string_view kind, std::string_view text) {
    if (kind != "r") return false;
    const std::u32string cps = qn::decode_utf8(text);
    if (cps.size() < 2) return false;
    for (char32_t c : cps)
        if (!qn::unicode::is_alphabetic(c)) return false;
    return true;
}

FormulaBox blank(float width) {
    FormulaBox b;
    b.width = width;
    return b;
}

// Sets the elements side by side on one baseline and adds the spacing between them. The space
// depends on the class of the element before, kept in prev, so prev has to be updated after every
// element that is set.
FormulaBox row_layout(const TypesetContext& ctx, const qn::Json& list, MathStyle style) {
    const float s = style.size;
    FormulaBox row;
    if (!list.is_array()) return row;
    const auto elements = list.items();
    // Spacing around operators is tightened only in reduced sizes outside display style, such as
    // scripts.
    const bool full_size = s >= 0.99f * style.base_size || style.display_style;
    float pen = 0;
    std::string prev;  // empty: no previous class
    for (std::size_t at = 0; at < elements.size(); ++at) {
        const qn::Json& e = elements[at];
        // An element that is not a node is passed over and leaves prev as it was.
        if (!is_node(e)) continue;
        const std::string_view kind = kind_of(e);
        const std::string_view text = text_at(e, 1);
        if (kind == "o") {
            // An operator at the start, or after an opening bracket, another operator, punctuation
            // or a space, has no left operand and counts as a sign.
            const bool unary = prev.empty() || prev == "open" || prev == "o" || prev == "p" || prev == "s";
            const std::u32string cps = qn::decode_utf8(text);
            float factor = 0.28f;
            // At full size 20 the plus in "a + b" gets 4.4 on each side and a leading minus gets
            // none. Operators outside this set, such as "=", keep 0.28 and get 5.6 whether or not
            // something stands before them.
            if (cps.size() == 1 && holds(U"+−·×÷±∓∩∪∖∧∨⊕⊗⊙∘∗∙⊔", cps[0])) factor = unary ? 0.0f : 0.22f;
            float gap = factor * s;
            if (!full_size) gap *= 0.6f;
            pen += gap;
            FormulaBox run = glyph_metrics(ctx.fonts, text, "math", s, ctx.ink);
            const float w = run.width;
            extend_box(row, std::move(run), pen, 0);
            pen += w + gap;
            prev = "o";
            continue;
        }
        const bool word = is_word(kind, text);
        // Separates a word from an operand before it; the matching space after a word is added
        // below by looking one element ahead. A bracket has kind "r", which is not ordinary, so
        // "sin x" gets a space and "sin(" does not.
        if (word && is_ordinary(prev)) pen += 0.2f * s;
        FormulaBox box = layout_node(ctx, e, style);
        const float w = box.width;
        extend_box(row, std::move(box), pen, 0);
        pen += w;
        if (kind == "p") pen += 0.17f * s;
        if (word && at + 1 < elements.size() && is_node(elements[at + 1]) && is_ordinary(kind_of(elements[at + 1])))
            pen += 0.2f * s;
        // Brackets arrive as plain "r" nodes and are reclassified here: "open" makes the next
        // operator a sign, and "close" makes a following word take a space.
        if (kind == "r" && (text == "(" || text == "[" || text == "{")) prev = "open";
        else if (kind == "r" && (text == ")" || text == "]" || text == "}")) prev = "close";
        else prev = std::string(kind);
    }
    // The pen includes trailing gaps that extend_box knows nothing about.
    row.width = pen;
    return row;
}

// A bar flag written as the integer zero (0 or -0, not 0.0) stacks the parts without a bar.
bool no_bar(const qn::Json& flag) {
    const auto text = flag.number_text();
    return text && (*text == "0" || *text == "-0");
}

FormulaBox fraction_layout(const TypesetContext& ctx, const qn::Json& node, MathStyle style) {
    const float s = style.size;
    // Display style keeps the parts at full size, but they are laid out without the display flag,
    // so a fraction nested inside takes the script size.
    const float p = style.display_style ? s : script_style(style).size;
    const MathStyle part{p, style.base_size, false};
    FormulaBox num = layout_node(ctx, node[1], part);
    FormulaBox den = layout_node(ctx, node[2], part);
    // At least one pixel, so the bar does not fade at small sizes.
    const float t = std::fmax(0.055f * s, 1.0f);
    const float g = (style.display_style ? 0.16f : 0.10f) * s;
    const float a = kAxis * s;
    const float W = std::fmax(num.width, den.width) + 2 * 0.12f * s;
    FormulaBox box;
    // Both parts keep the gap g from the bar's edges. At size 20 in display style a = 6, t = 1.1
    // and g = 3.2, so a numerator with descent 0.4 goes to -10.15, and a denominator with ascent
    // 10.8 goes to 8.55, its top at -2.25 against the bar's lower edge at -5.45.
    const float num_x = (W - num.width) / 2, num_y = -(a + t / 2 + g + num.descent);
    const float den_x = (W - den.width) / 2, den_y = -a + t / 2 + g + den.ascent;
    extend_box(box, std::move(num), num_x, num_y);
    extend_box(box, std::move(den), den_x, den_y);
    // The bar is inset by 0.06 of the size at each end, half the side padding, and so reaches a
    // little past the wider part.
    if (!no_bar(node[3])) box.items.push_back(FilledRect{0.06f * s, -a - t / 2, W - 0.06f * s, -a + t / 2});
    box.width = W;
    return box;
}

// Draws the root sign as one stroke sized to the radicand, with an optional index set above its
// left arm.
FormulaBox radical_layout(const TypesetContext& ctx, const qn::Json& node, MathStyle style) {
    const float s = style.size;
    FormulaBox radicand = layout_node(ctx, node[1], style);
    const float h = 0.62f * s;
    const float A = radicand.ascent + 0.16f * s;
    const float D = radicand.descent + 0.04f * s;
    const float w = std::fmax(0.06f * s, 1.0f);
    FormulaBox box;
    float k = 0;
    if (node.size() >= 3) {
        FormulaBox index = layout_node(ctx, node[2], second_script_style(style));
        // An index up to 0.35 of the sign's width fits over the short arm; a wider one pushes the
        // sign right by the excess. At size 20 the sign is 12.4 wide, so an index of 7 moves it
        // 2.66.
        k = std::fmax(index.width - 0.35f * h, 0.0f);
        const float y = -(0.15f * A + index.descent + 0.1f * s);
        extend_box(box, std::move(index), 0, y);
    }
    const float rw = radicand.width;
    // The stroke runs from the small tick down to the radicand's depth, up to its top, then along
    // the bar. The bar ends 0.05 of the size beyond the radicand, which is itself inset by as
    // much.
    box.items.push_back(Polyline{{{k, -0.30f * A},
                                  {k + 0.18f * h, -0.40f * A},
                                  {k + 0.48f * h, D},
                                  {k + h, -A},
                                  {k + h + rw + 0.1f * s, -A}},
                                 w});
    extend_box(box, std::move(radicand), k + h + 0.05f * s, 0);
    box.width = k + h + rw + 0.16f * s;
    // The bar's thickness is added so that whatever is set above does not touch it.
    box.ascent = std::fmax(box.ascent, A + w);
    box.descent = std::fmax(box.descent, D);
    return box;
}

bool is_prime(const qn::Json& node) {
    if (kind_of(node) != "r") return false;
    const std::string_view t = text_at(node, 1);
    return t == "′" || t == "″" || t == "‴";
}

// Attaches a subscript, a superscript or both; a null pointer means that script is absent. Primes
// are taken out of the superscript first, because they widen the base that the remaining scripts
// are placed against.
FormulaBox script_layout(const TypesetContext& ctx, const qn::Json& base_node, const qn::Json* sub,
                         const qn::Json* sup, MathStyle style) {
    const float s = style.size;
    // A large operator takes its scripts as limits, and large_operator_node decides where they go.
    if (kind_of(base_node) == "L") return large_operator_node(ctx, text_at(base_node, 1), sub, sup, style);
    FormulaBox base = layout_node(ctx, base_node, style);
    float bw = base.width;
    const MathStyle ss = script_style(style);

    // A prime is set beside the base, raised a little; what follows it in its group stays a
    // superscript.
    qn::Json rest;
    const qn::Json* prime = nullptr;
    if (sup && is_prime(*sup)) {
        prime = sup;
        sup = nullptr;
    } else if (sup && kind_of(*sup) == "g" && (*sup)[1].is_array() && !(*sup)[1].empty() && is_prime((*sup)[1][0])) {
        // For a group holding a prime and then 2, the prime is set as a mark and a new group with
        // only the 2 remains as superscript; a group with nothing but the prime leaves no
        // superscript.
        prime = &(*sup)[1][0];
        const auto items = (*sup)[1].items();
        if (items.size() > 1) {
            rest = qn::Json::array({"g", qn::Json::array(std::vector<qn::Json>(items.begin() + 1, items.end()))});
            sup = &rest;
        } else {
            sup = nullptr;
        }
    }
    if (prime) {
        // An italic letter leans right, so the prime stands further off from it.
        const float k = (base.single_letter ? 0.17f : 0.04f) * s;
        FormulaBox mark = glyph_metrics(ctx.fonts, text_at(*prime, 1), "math", 0.92f * s, ctx.ink);
        const float mw = mark.width;
        extend_box(base, std::move(mark), bw + k, -0.06f * s);
        // extend_box did not widen the base, so bw carries the new right edge from here on.
        bw += k + mw;
        base.single_letter = false;
        if (!sup && !sub) {
            base.width = bw;
            return base;
        }
    }

    FormulaBox sup_box, sub_box;
    if (sup) sup_box = layout_node(ctx, *sup, ss);
    if (sub) sub_box = layout_node(ctx, *sub, ss);
    // The raise of the superscript: at least 0.42 of the size, more for a tall base, and enough to
    // keep the script's lowest edge 0.25 of the size above the baseline. A base ascent of 25 at
    // size 20 gives 19.
    const float u = std::fmax(std::fmax(0.42f * s, base.ascent - 0.30f * s), sup_box.descent + 0.25f * s);
    const float kern = (base.single_letter ? 0.06f : 0.02f) * s;
    float v = std::fmax(std::fmax(0.18f * s, base.descent + 0.06f * s), sub_box.ascent - 0.55f * s);
    if (sup && sub) {
        v = std::fmax(v, 0.25f * s);
        // The clear height between the superscript's lower edge and the subscript's top. For an x
        // of size 20 with superscript g and subscript k, u = 8.4 and v = 5, which gives 5.28 -
        // 5.51 = -0.23; the subscript then drops by 2.63 to restore the minimum of 2.4. Only the
        // subscript moves.
        const float gap = (u - sup_box.descent) - (sub_box.ascent - v);
        if (gap < 0.12f * s) v += 0.12f * s - gap;
    }
    float scripts = 0;
    if (sup) scripts = std::fmax(scripts, kern + sup_box.width);
    if (sub) scripts = std::fmax(scripts, 0.02f * s + sub_box.width);
    FormulaBox box = std::move(base);
    // The superscript uses the wider kern for italic lean, while the subscript stays close to the
    // base.
    if (sup) extend_box(box, std::move(sup_box), bw + kern, -u);
    if (sub) extend_box(box, std::move(sub_box), bw + 0.02f * s, v);
    box.width = bw + scripts + 0.04f * s;
    box.single_letter = false;
    return box;
}

// JSON null marks an absent limit.
const qn::Json* limit_at(const qn::Json& node, std::size_t i) {
    const qn::Json& v = node[i];
    return v.is_null() ? nullptr : &v;
}

// The shortest text that reads back as the same float; infinities as inf, NaN as NaN.
std::string float_text(float x) {
    if (std::isnan(x)) return "NaN";
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, x);
    return std::string(buf, r.ptr);
}

}  // namespace

// Scripts shrink to 0.71 of the current size but not below half the base size: from 20 the steps
// are 14.2, 10.08 and then 10. The base size is passed on unchanged so that the floor holds at any
// depth.
MathStyle script_style(MathStyle style) {
    return {std::fmax(0.71f * style.size, 0.5f * style.base_size), style.base_size, false};
}

MathStyle second_script_style(MathStyle style) { return script_style(script_style(style)); }

// Builds the box of one text run. The width and baseline come from the font, but ascent and
// descent come from the character classes, so similar texts line up whatever the font. At size 20
// "x" gets 10.8 and 0.4, "g" 10.8 and 4.4, "A" 14.8 and 0.4.
FormulaBox glyph_metrics(const FormulaFonts& fonts, std::string_view text, std::string_view family, float size,
                         Colour colour) {
    const TextMetrics m = fonts.measure(text, family, size);
    bool tall = false, deep = false;
    for (char32_t c : qn::decode_utf8(text)) {
        tall = tall || is_tall(c);
        deep = deep || has_depth(c);
    }
    // Without a glyph the font's baseline is not used, and a fixed share of the size replaces it.
    const float b = m.has_glyph ? m.baseline : 0.93f * size;
    FormulaBox box;
    box.width = m.width;
    box.ascent = (tall ? 0.74f : 0.54f) * size;
    box.descent = (deep ? 0.22f : 0.02f) * size;
    auto laid = std::make_shared<LaidText>(LaidText{std::string(text), std::string(family), size, colour, m.width});
    // The item's y is the top of the text, so it lies above the origin by the baseline distance.
    box.items.push_back(TextRun{std::move(laid), 0, -b});
    return box;
}

// Moves the child's items into the parent, shifted by dx and dy, and grows the parent's ascent and
// descent to cover them. The parent's width is left alone: the caller has to set it.
void extend_box(FormulaBox& parent, FormulaBox child, float dx, float dy) {
    for (DrawItem& item : child.items) {
        std::visit(
            [&](auto& it) {
                using T = std::decay_t<decltype(it)>;
                if constexpr (std::is_same_v<T, FilledRect>) {
                    it.x0 += dx, it.x1 += dx, it.y0 += dy, it.y1 += dy;
                } else if constexpr (std::is_same_v<T, Polyline>) {
                    for (auto& [x, y] : it.points) x += dx, y += dy;
                } else {
                    it.x += dx, it.y += dy;
                }
            },
            item);
        parent.items.push_back(std::move(item));
    }
    // A positive dy moves the child down, which lowers its top and deepens its bottom.
    parent.ascent = std::fmax(parent.ascent, child.ascent - dy);
    parent.descent = std::fmax(parent.descent, child.descent + dy);
}

// The recursive centre of the layout. A value that is not a node, or whose kind is unknown, gives
// an empty box instead of an error, so callers that need strictness check the tree first.
FormulaBox layout_node(const TypesetContext& ctx, const qn::Json& node, MathStyle style) {
    const std::string_view kind = kind_of(node);
    const float s = style.size;
    if (kind == "i") {
        FormulaBox box = glyph_metrics(ctx.fonts, text_at(node, 1), "math-it", s, ctx.ink);
        // Only a single italic character is marked; scripts, primes and accents read the flag to
        // allow for its lean.
        box.single_letter = code_points(text_at(node, 1)) == 1;
        return box;
    }
    if (kind == "k") return glyph_metrics(ctx.fonts, text_at(node, 1), "math-bf", s, ctx.ink);
    if (kind == "n" || kind == "o" || kind == "p" || kind == "r")
        return glyph_metrics(ctx.fonts, text_at(node, 1), "math", s, ctx.ink);
    if (kind == "t") return glyph_metrics(ctx.fonts, text_at(node, 1), "prose", kProseScale * s, ctx.prose_ink);
    if (kind == "s") {
        // The width is given in ems of the current size; a missing or non-finite number counts as
        // zero.
        const auto em = node[1].as_double();
        return blank(em && std::isfinite(*em) ? float(*em) * s : 0.0f);
    }
    if (kind == "g") return row_layout(ctx, node[1], style);
    if (kind == "f") return fraction_layout(ctx, node, style);
    if (kind == "q") return radical_layout(ctx, node, style);
    if (kind == "_") return script_layout(ctx, node[1], &node[2], nullptr, style);
    if (kind == "^") return script_layout(ctx, node[1], nullptr, &node[2], style);
    if (kind == "^_") return script_layout(ctx, node[1], &node[2], &node[3], style);
    if (kind == "L") return large_operator_node(ctx, text_at(node, 1), limit_at(node, 2), limit_at(node, 3), style);
    if (kind == "d")
        return delimited_node(ctx, text_at(node, 1), text_at(node, 2), layout_node(ctx, node[3], style), s);
    if (kind == "a") return accent_node(ctx, text_at(node, 1), node[2], style);
    if (kind == "m") {
        const std::string_view align = node[4].is_string() ? *node[4].as_string() : std::string_view("c");
        return matrix_node(ctx, node[1], text_at(node, 2), text_at(node, 3), s, style.base_size, align);
    }
    return {};
}

// Checks and measures a tree without painting it, so the ink is a mere placeholder. ok is set only
// after both the tree check and the size test have passed.
FormulaLayout layout_formula(const FormulaFonts& fonts, const qn::Json& tree, float size) {
    FormulaLayout out;
    if (auto problem = qn::check_formula_tree(tree)) {
        out.problem = *problem;
        return out;
    }
    const TypesetContext ctx{fonts, 0xFFFFFFFFu, 0xFFFFFFFFu};
    const FormulaBox box = layout_node(ctx, tree, {size, size, true});
    // Filled in before the test, so a rejected result still carries its measurements.
    out.width = box.width, out.ascent = box.ascent, out.descent = box.descent;
    // The negated comparison also catches a NaN width, which "width <= 0" would let through.
    if (!(box.width > 0) || !std::isfinite(box.width) || !std::isfinite(box.ascent) || !std::isfinite(box.descent)) {
        out.problem = "empty or not finite: " + float_text(box.width) + " x " + float_text(box.ascent) + "+" +
                      float_text(box.descent);
        return out;
    }
    out.ok = true;
    return out;
}

namespace {

// The prose of a segment that holds nothing else.
const qn::Json* lone_prose(const qn::Json& segment) {
    // Accepts bare prose or a group with prose as its only element. The pointer refers into the
    // segment, so the segment must stay in place while it is used.
    if (kind_of(segment) == "t") return &segment;
    if (kind_of(segment) == "g" && segment[1].is_array() && segment[1].size() == 1 && kind_of(segment[1][0]) == "t")
        return &segment[1][0];
    return nullptr;
}

// Prose wider than a line would shrink and be cut off: its clauses (each up to its ", ") become
// segments of their own, and a clause still too wide is wrapped at its spaces.
void split_prose(const FormulaFonts& fonts, std::string_view text, float avail, std::vector<qn::Json>& out) {
    // Must match the size layout_node gives prose at the formula size, or the wrapped pieces would
    // not fit the width they were measured for.
    const float size = kProseScale * kFormulaSize;
    const Advance advance = [&](std::size_t, char32_t c) {
        std::string one;
        qn::append_utf8(one, c);
        return fonts.measure(one, "prose", size).width;
    };
    for (std::size_t b = 0; b < text.size();) {
        std::size_t e = text.find(", ", b);
        // The comma stays with its clause and the spaces after it are dropped: "a, b" gives "a,"
        // and "b". Text without another ", " is taken to its end.
        e = e == std::string_view::npos ? text.size() : e + 1;
        const std::string_view clause = text.substr(b, e - b);
        for (const TextLine& l : wrap_lines(clause, avail, advance)) {
            const std::string piece(clause.substr(l.begin, l.end - l.begin));
            out.push_back(qn::Json::array({"g", qn::Json::array({qn::Json::array({"t", piece})})}));
        }
        b = e;
        while (b < text.size() && text[b] == ' ') ++b;
    }
}

}  // namespace

// Fits a formula to the page: whole if it is narrow enough, otherwise cut into segments at wide
// spaces, packed into lines and shrunk where a line is still too wide.
std::vector<FormulaBox> formula_lines(const FormulaFonts& fonts, Colour ink, const qn::Json& tree, float available) {
    const float avail = std::fmax(available, 80.0f);
    const TypesetContext ctx{fonts, ink, ink};
    const MathStyle style{kFormulaSize, kFormulaSize, true};
    auto typeset = [&](const qn::Json& t, float size) { return layout_node(ctx, t, {size, size, true}); };
    std::vector<FormulaBox> lines;
    FormulaBox whole = layout_node(ctx, tree, style);
    if (whole.width <= avail) {
        lines.push_back(std::move(whole));
        return lines;
    }
    // Segments end at spaces of one em or more; such a space starting a segment stays in it.
    std::vector<qn::Json> segments;
    if (kind_of(tree) == "g" && tree[1].is_array()) {
        std::vector<qn::Json> current;
        for (const qn::Json& e : tree[1].items()) {
            const auto em = kind_of(e) == "s" ? e[1].as_double() : std::nullopt;
            // The space that ends a segment is dropped, and the filling step below puts a new one
            // between segments sharing a line. The limit is slightly under 1 so that a rounded
            // one-em space still counts.
            if (em && std::isfinite(*em) && *em >= 0.99 && !current.empty()) {
                segments.push_back(qn::Json::array({"g", qn::Json::array(std::move(current))}));
                current.clear();
                continue;
            }
            current.push_back(e);
        }
        if (!current.empty()) segments.push_back(qn::Json::array({"g", qn::Json::array(std::move(current))}));
    } else {
        segments.push_back(tree);
    }
    std::vector<qn::Json> pieces;
    for (qn::Json& segment : segments) {
        const qn::Json* prose = lone_prose(segment);
        // The width is tested first, so prose that fits on a line is not broken at its commas.
        if (prose && typeset(segment, kFormulaSize).width > avail)
            split_prose(fonts, text_at(*prose, 1), avail, pieces);
        else
            pieces.push_back(std::move(segment));
    }
    // Greedy filling with a one-em space between segments.
    std::vector<std::vector<qn::Json>> filled;
    std::vector<qn::Json> line;
    float running = 0;
    for (const qn::Json& segment : pieces) {
        const float w = typeset(segment, kFormulaSize).width;
        // The joining space is counted before the piece. An empty line takes its piece whatever
        // the width, so an oversized piece gets a line to itself.
        if (!line.empty() && running + kFormulaSize + w > avail) {
            filled.push_back(std::move(line));
            line.clear();
            running = 0;
        }
        if (!line.empty()) {
            // One em at the formula size is exactly what running is increased by below; the two
            // must change together.
            line.push_back(qn::Json::array({"s", 1}));
            running += kFormulaSize;
        }
        line.push_back(segment);
        running += w;
    }
    if (!line.empty()) filled.push_back(std::move(line));
    for (auto& elements : filled) {
        const qn::Json node = qn::Json::array({"g", qn::Json::array(std::move(elements))});
        FormulaBox box = typeset(node, kFormulaSize);
        // Shrinks in proportion, but not below 0.7: a line of 400 in a width of 320 is set at 0.8,
        // while one of 600 stops at 0.7 and remains about 420 wide.
        if (box.width > avail) box = typeset(node, kFormulaSize * std::fmax(avail / box.width, 0.7f));
        lines.push_back(std::move(box));
    }
    return lines;
}

// Sets a condition on a single line, outside display style, and lays it out a second time at a
// smaller size if it is too wide.
FormulaBox condition_box(const FormulaFonts& fonts, Colour ink, const qn::Json& tree, float available) {
    const float avail = std::fmax(available, 80.0f);
    const TypesetContext ctx{fonts, ink, ink};
    FormulaBox box = layout_node(ctx, tree, {kConditionSize, kConditionSize, false});
    if (box.width > avail) {
        // The size stops at three quarters of the normal one, so a condition twice too wide still
        // overflows and the caller has to clip it.
        const float size = std::fmax(kConditionSize * avail / box.width, 0.75f * kConditionSize);
        box = layout_node(ctx, tree, {size, size, false});
    }
    return box;
}

}  // namespace desk
