// The truth table (one row per assignment) and the Karnaugh map (rows and columns in Gray
// order, so that neighbouring cells differ in one variable).
#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>

#include "qn/base/join.h"
#include "qn/figures/axes.h"
#include "qn/figures/svg.h"
#include "qn/figures/texts.h"
#include "qn/figures/truth_table.h"

namespace qn::figures {

namespace {

// The shortest decimal that reads back as the same float, never with an exponent: the font
// sizes here lie between 8 and 14, and a size such as 216/17 keeps every digit.
std::string size_text(double x) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
    if (ec != std::errc()) return "14";
    return std::string(buf, end);
}

// The text is appended as it stands, so callers pass names and values through xml_escape first. x
// is the middle of the text and y its baseline.
void centred_text(std::string& out, const char* css, double x, double y, const std::string& fs, std::string_view text) {
    out += "<text class=\"";
    out += css;
    out += "\" x=\"" + f1(x) + "\" y=\"" + f1(y) + "\" text-anchor=\"middle\" font-size=\"" + fs + "\">";
    out += text;
    out += "</text>";
}

void rect(std::string& out, const char* css, double x, double y, double w, double h) {
    out += "<rect class=\"";
    out += css;
    out += "\" x=\"" + f1(x) + "\" y=\"" + f1(y) + "\" width=\"" + f1(w) + "\" height=\"" + f1(h) + "\"/>";
}

// Only an exact zero, negative zero included, gets the first class; a tiny nonzero answer is
// shaded like a large one.
const char* shade(double v) { return v == 0 ? "qnp-b4" : "qnp-b"; }

std::size_t gray(std::size_t i) { return i ^ (i >> 1); }

}  // namespace

// Writes the Gray code of i with the highest bit first, padded with zeros to width. For width 2
// the labels run 00, 01, 11, 10: i = 2 gives 2 ^ 1 = 3, hence 11. A width of 0 gives an empty
// label.
std::string gray_label(std::size_t i, std::size_t width) {
    std::string out(width, '0');
    const std::size_t g = gray(i);
    for (std::size_t k = 0; k < width; ++k)
        if ((g >> (width - 1 - k)) & 1) out[k] = '1';
    return out;
}

std::string draw_truth_table(const std::vector<std::string>& variables, const std::vector<TruthColumn>& columns,
                             std::optional<std::size_t> ring, std::string_view marker_line) {
    const std::size_t n = variables.size(), k = columns.size();
    const std::size_t R = std::size_t{1} << n, C = n + k;
    const double rows = static_cast<double>(R), cols = static_cast<double>(C);
    // The header and the R rows share 300 units of height, and a row takes at most 24. Four
    // variables give 300 / 17, about 17.6; three would give 33.3 and are held at 24.
    const double rh = std::min(300 / (rows + 1), 24.0);
    const double cw = std::min(440 / cols, 72.0);
    const double y0 = (300 - rh * (rows + 1)) / 2 + 34;
    const double x0 = (520 - cols * cw) / 2;
    const std::string fs = size_text(std::min(std::max(0.72 * rh, 8.0), 14.0));
    // Header names are cut to the column width divided by 6.8, rounded down, but to no fewer than
    // 3 characters. A column 72 wide keeps 10.
    const double fit = std::floor(cw / 6.8);
    const std::size_t h = fit >= 4 ? static_cast<std::size_t>(fit) : 3;
    const double b = 0.72 * rh;
    const double xs = x0 + static_cast<double>(n) * cw;

    std::string out;
    marker_text(out, marker_line);
    for (std::size_t j = 0; j < C; ++j) {
        const std::string& name = j < n ? variables[j] : columns[j - n].name;
        // The name is cut before it is escaped, so the cut cannot fall inside an escape sequence.
        centred_text(out, "qnp-bt", (static_cast<double>(j) + 0.5) * cw + x0, y0 + b, fs,
                     xml_escape(truncate_chars(name, h)));
    }
    out += "<line class=\"qnp-g\" x1=\"" + f1(xs) + "\" y1=\"" + f1(y0) + "\" x2=\"" + f1(xs) + "\" y2=\"" +
           f1(y0 + rh * (rows + 1)) + "\"/>";
    out += "<line class=\"qnp-g\" x1=\"" + f1(x0) + "\" y1=\"" + f1(y0 + rh) + "\" x2=\"" + f1(x0 + cols * cw) +
           "\" y2=\"" + f1(y0 + rh) + "\"/>";
    for (std::size_t r = 0; r < R; ++r) {
        // The header fills the first slot, so row r is drawn in slot r + 1. A variable's digit is
        // its bit in r, with the first variable highest: for three variables row 5 reads 1 0 1.
        const double yr = static_cast<double>(r + 1) * rh + y0;
        for (std::size_t j = 0; j < n; ++j)
            centred_text(out, "qnp-t", (static_cast<double>(j) + 0.5) * cw + x0, yr + b, fs,
                         ((r >> (n - 1 - j)) & 1) ? "1" : "0");
        for (std::size_t i = 0; i < k; ++i) {
            const double xi = xs + static_cast<double>(i) * cw;
            const std::vector<TruthCell>& cells = columns[i].cells;
            // A column may hold fewer than R cells; its absent rows show a dash, just as undefined
            // cells do.
            if (r < cells.size() && cells[r].defined) {
                rect(out, shade(cells[r].value), xi + 3, yr + 1, cw - 6, rh - 2);
                centred_text(out, "qnp-bt", xi + 0.5 * cw, yr + b, fs, xml_escape(sig4(cells[r].value)));
            } else {
                centred_text(out, "qnp-t", xi + 0.5 * cw, yr + b, fs, "-");
            }
        }
        // An empty ring equals no row. The frame is drawn after the row's cells so that it lies on
        // top of them.
        if (ring == r) rect(out, "qnp-k", x0 - 2, yr, cols * cw + 4, rh);
    }
    return out;
}

std::string draw_karnaugh_map(const std::vector<std::string>& variables, const std::vector<TruthCell>& cells,
                              std::optional<std::size_t> ring, std::string_view marker_line) {
    const std::size_t n = variables.size();
    // The first half of the variables, rounded down, labels the rows and the rest the columns.
    // Five variables give A = 2 and B = 3, a map of 4 rows by 8 columns.
    const std::size_t A = n / 2, B = n - A;
    const std::size_t rows = std::size_t{1} << A, cols = std::size_t{1} << B;
    const double s = std::min({380 / static_cast<double>(cols), 240 / static_cast<double>(rows), 48.0});
    const double fsv = std::min(std::max(0.4 * s, 8.0), 14.0);
    const std::string fs = size_text(fsv);
    const double x0 = (380 - static_cast<double>(cols) * s) / 2 + 120;

    std::string out;
    marker_text(out, marker_line);
    const std::span<const std::string> all(variables);
    const std::string cv = xml_escape(join_texts(all.subspan(A), " "));
    const std::string rv = xml_escape(join_texts(all.first(A), " "));
    out += "<text class=\"qnp-l\" x=\"" + f1(x0 + static_cast<double>(cols) * s / 2) +
           "\" y=\"48\" text-anchor=\"middle\">" + cv + "</text>";
    out += "<text class=\"qnp-l\" x=\"" + f1(x0 - 40) + "\" y=\"68.0\" text-anchor=\"end\">" + rv + "</text>";
    for (std::size_t c = 0; c < cols; ++c)
        out += "<text class=\"qnp-lt\" x=\"" + f1((static_cast<double>(c) + 0.5) * s + x0) +
               "\" y=\"68.0\" text-anchor=\"middle\">" + gray_label(c, B) + "</text>";
    for (std::size_t r = 0; r < rows; ++r) {
        const double yr = static_cast<double>(r) * s + 74;
        out += "<text class=\"qnp-lt\" x=\"" + f1(x0 - 6) + "\" y=\"" + f1(yr + s / 2 + 4) + "\" text-anchor=\"end\">" +
               gray_label(r, A) + "</text>";
        for (std::size_t c = 0; c < cols; ++c) {
            const double xc = static_cast<double>(c) * s + x0;
            // Cells are stored by plain binary row, not by drawn position, so the two Gray codes
            // are joined back into that index. With B = 3, r = 2 and c = 3 have codes 3 and 2, so
            // q = 3 * 8 + 2 = 26.
            const std::size_t q = (gray(r) << B) | gray(c);
            if (q < cells.size() && cells[q].defined) {
                rect(out, shade(cells[q].value), xc, yr, s - 2, s - 2);
                centred_text(out, "qnp-bt", xc + s / 2 - 1, yr + s / 2 + 0.35 * fsv, fs,
                             xml_escape(sig4(cells[q].value)));
            } else {
                rect(out, "qnp-f", xc, yr, s - 2, s - 2);
            }
            // The ring is a plain row number too, so it is compared with q and not with the
            // position on the map.
            if (ring == q) rect(out, "qnp-k", xc - 2, yr - 2, s + 2, s + 2);
        }
    }
    return out;
}

}  // namespace qn::figures
