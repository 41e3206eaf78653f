/*
 * Turns the text of a figure's SVG into text with bounded geometry and, separately, lighter greys.
 * rewrite_number_attributes walks the document from one quoted value to the next and copies
 * everything but the geometry values. A "d" value goes to rewrite_path_data, which copies it,
 * clips it through clip_path_data or falls back to clamp_svg_numbers, the route of the other
 * geometry values. darken_figure_greys is an independent pass of plain text swaps. Nothing is kept
 * between calls.
 */
#include "compute/svg_rewrite.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "qn/figures/svg.h"

namespace desk {

namespace {

constexpr std::array<std::string_view, 15> kNumberAttributes{
    "d", "x", "y", "r", "cx", "cy", "x1", "y1", "x2", "y2", "rx", "ry", "width", "height", "points"};

bool is_number_attribute(std::string_view name) {
    for (std::string_view a : kNumberAttributes)
        if (a == name) return true;
    return false;
}

bool is_name_char(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
}

bool is_exponent(char c) { return c == 'e' || c == 'E'; }

bool inside(const ClipWindow& w, double x, double y) { return x >= w.x0 && x <= w.x1 && y >= w.y0 && y <= w.y1; }

// Liang-Barsky: narrows [t0, t1] to the part of P->Q inside the window; false when none is.
bool clip_segment(double px, double py, double qx, double qy, double& t0, double& t1) {
    const ClipWindow& w = kClipWindow;
    const double dx = qx - px, dy = qy - py;
    // Each pair (p, q) stands for one window edge: the point at parameter t is on its inner side
    // when t * p <= q. For (0,0) to (10000,0) the right edge gives 4520 / 10000, so t1 becomes
    // 0.452, while the left edge gives -0.4 and leaves t0 at 0.
    const std::array<std::pair<double, double>, 4> edges{
        {{-dx, px - w.x0}, {dx, w.x1 - px}, {-dy, py - w.y0}, {dy, w.y1 - py}}};
    t0 = 0;
    t1 = 1;
    for (auto [p, q] : edges) {
        // The segment runs parallel to this edge, so it is wholly outside (q < 0) or not limited
        // by it. Handling it here also avoids a division by zero.
        if (p == 0) {
            if (q < 0) return false;
            continue;
        }
        const double r = q / p;
        // A negative p means the segment enters across this edge, which can only raise t0; a
        // positive p means it leaves, which can only lower t1. Once the two would cross, no part
        // is inside.
        if (p < 0) {
            if (r > t1) return false;
            if (r > t0) t0 = r;
        } else {
            if (r < t0) return false;
            if (r < t1) t1 = r;
        }
    }
    return true;
}

// The trailing space separates this point from the next; clip_path_data strips the last one.
void write_point(std::string& out, char command, double x, double y) {
    out += command;
    out += format_svg_number(x);
    out += ',';
    out += format_svg_number(y);
    out += ' ';
}

}  // namespace

// from_chars takes no leading plus, so one is removed first. The whole token must be used up:
// "1.2.3" gives nothing, not 1.2.
std::optional<double> read_decimal(std::string_view token) {
    std::string_view digits = token;
    if (!digits.empty() && digits[0] == '+') digits.remove_prefix(1);
    if (digits.empty() || digits[0] == '+') return std::nullopt;
    double x = 0;
    auto [end, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), x, std::chars_format::general);
    if (end != digits.data() + digits.size()) return std::nullopt;
    if (ec == std::errc::result_out_of_range) {
        // from_chars leaves x alone past the range; strtod gives the infinity or the zero.
        std::string text(digits);
        return std::strtod(text.c_str(), nullptr);
    }
    if (ec != std::errc()) return std::nullopt;
    return x;
}

// Two decimals with the idle tail cut: 12.50 becomes 12.5 and 3.00 becomes 3. The zeros stop at
// the point, so 100000.00 keeps its whole part. The buffer holds even the largest double, which
// needs 309 digits before the point.
std::string format_svg_number(double x) {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.2f", x);
    std::string s(buf);
    while (!s.empty() && s.back() == '0') s.pop_back();
    while (!s.empty() && s.back() == '.') s.pop_back();
    return s;
}

// A token within the limit, or one that does not read as a number, is copied with its own
// spelling. 250000 becomes 100000.
void write_svg_number(std::string_view token, std::string& out) {
    if (token.empty()) return;
    std::optional<double> x = read_decimal(token);
    if (!x || std::fabs(*x) <= kSvgNumberLimit) {
        out += token;
        return;
    }
    // Tested before the clamp, because an infinity such as 1e999 becomes 0 and not the limit.
    if (std::isinf(*x)) {
        out += '0';
        return;
    }
    out += format_svg_number(*x < 0 ? -kSvgNumberLimit : kSvgNumberLimit);
}

// Splits the value into number tokens and copies what lies between them. "10-250000" gives the
// tokens 10 and 250000 with the minus copied between, so the result is "10-100000".
std::string clamp_svg_numbers(std::string_view value) {
    std::string out, token;
    auto finish = [&] {
        write_svg_number(token, out);
        token.clear();
    };
    for (char c : value) {
        if ((c >= '0' && c <= '9') || c == '.') {
            token += c;
        } else if (c == '+' || c == '-') {
            // At the start of a token or right after its exponent letter, as in 1e-5, the sign
            // belongs to the number.
            if (token.empty() || is_exponent(token.back())) {
                token += c;
            } else {
                // The sign does not start the next token, so 10-5 stays two numbers however
                // the second is rewritten.
                finish();
                out += c;
            }
        } else if (is_exponent(c)) {
            if (token.empty()) out += c;
            else token += c;
        } else {
            finish();
            out += c;
        }
    }
    finish();
    return out;
}

// prev follows the path as given, even outside the window, while pen is where the written output
// ended. M0,0 L10000,0 L10000,10 L0,10 becomes M0,0 L4520,0 M4520,10 L0,10: the middle line is
// dropped and the last one re-enters with its own move.
std::string clip_path_data(const std::vector<PathSegment>& segments) {
    std::string out;
    bool have_previous = false, pen_down = false;
    double prev_x = 0, prev_y = 0, pen_x = 0, pen_y = 0;
    for (const PathSegment& seg : segments) {
        for (std::size_t k = 0; k + 1 < seg.numbers.size(); k += 2) {
            const double x = seg.numbers[k], y = seg.numbers[k + 1];
            // Further pairs after an M are lines, as SVG defines them. A first point has nothing
            // to be joined to and counts as a move.
            const bool line = have_previous && (seg.command == 'L' || (seg.command == 'M' && k > 0));
            if (!line) {
                pen_down = false;
                if (inside(kClipWindow, x, y)) {
                    write_point(out, 'M', x, y);
                    pen_x = x;
                    pen_y = y;
                    pen_down = true;
                }
            } else {
                double t0, t1;
                if (clip_segment(prev_x, prev_y, x, y, t0, t1)) {
                    const double ax = prev_x + t0 * (x - prev_x), ay = prev_y + t0 * (y - prev_y);
                    const double bx = prev_x + t1 * (x - prev_x), by = prev_y + t1 * (y - prev_y);
                    if (!pen_down || pen_x != ax || pen_y != ay) write_point(out, 'M', ax, ay);
                    write_point(out, 'L', bx, by);
                    pen_x = bx;
                    pen_y = by;
                    pen_down = true;
                }
            }
            prev_x = x;
            prev_y = y;
            have_previous = true;
        }
    }
    while (!out.empty() && out.back() == ' ') out.pop_back();
    // A path with nothing inside the window becomes a lone move, which draws nothing, so the
    // attribute is not left empty.
    return out.empty() ? std::string("M0,0") : out;
}

std::string rewrite_path_data(std::string_view value) {
    std::vector<PathSegment> segments;
    std::string token;
    bool ok = true;
    auto finish = [&] {
        if (token.empty()) return;
        const std::optional<double> x = read_decimal(token);
        if (!x || segments.empty()) {
            ok = false;
        } else {
            const double v = *x;
            segments.back().numbers.push_back(v);
        }
        token.clear();
    };
    for (char c : value) {
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (letter && !is_exponent(c)) {
            finish();
            segments.push_back({c, {}});
            if (c != 'M' && c != 'L') ok = false;
        } else if (is_exponent(c)) {
            token += c;
        } else if (c == ' ' || c == ',') {
            finish();
        } else if (c == '-') {
            // Here the minus opens the next token, since the signed value is needed: "10-5" reads
            // as 10 and -5.
            if (!token.empty() && !is_exponent(token.back())) {
                finish();
                token = "-";
            } else {
                token += c;
            }
        } else {
            token += c;
        }
    }
    finish();
    // Another command, a number before the first command or a token that does not read ends up
    // here, and the segments are dropped in favour of the original text.
    if (!ok) return clamp_svg_numbers(value);
    bool far = false;
    for (const PathSegment& seg : segments) {
        if (seg.numbers.size() % 2 != 0) return clamp_svg_numbers(value);
        for (double x : seg.numbers)
            if (!(std::fabs(x) <= kPathClipThreshold)) far = true;
    }
    if (!far) return std::string(value);
    return clip_path_data(segments);
}

std::string rewrite_number_attributes(std::string_view svg) {
    std::string out;
    out.reserve(svg.size());
    std::size_t i = 0;
    while (true) {
        const std::size_t eq = svg.find("=\"", i);
        if (eq == std::string_view::npos) break;
        std::size_t name_start = eq;
        // The character before i is a closing quote, so the name never reaches back past i.
        while (name_start > 0 && is_name_char(svg[name_start - 1])) --name_start;
        const std::string_view name = svg.substr(name_start, eq - name_start);
        const std::size_t value_start = eq + 2;
        const std::size_t close = svg.find('"', value_start);
        if (close == std::string_view::npos) break;
        out.append(svg.substr(i, value_start - i));
        const std::string_view value = svg.substr(value_start, close - value_start);
        // The space test keeps out prefixed names: in "a:x" the scan back stops at the colon and
        // yields "x". A name like stroke-width is scanned whole and is not in the list.
        if (is_number_attribute(name) && name_start > 0 && svg[name_start - 1] == ' ')
            out += name == "d" ? rewrite_path_data(value) : clamp_svg_numbers(value);
        else
            out.append(value);
        out += '"';
        i = close + 1;
    }
    out.append(svg.substr(i));
    return out;
}

std::string darken_figure_greys(std::string svg) {
    for (auto [from, to] : qn::figures::kDarkSwaps) {
        std::size_t at = 0;
        while ((at = svg.find(from, at)) != std::string::npos) {
            svg.replace(at, from.size(), to);
            // Going on after the replacement keeps it from being matched again by the same swap.
            at += to.size();
        }
    }
    return svg;
}

}  // namespace desk
