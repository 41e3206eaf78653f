#include "qn/figures/heat_map.h"

#include <algorithm>
#include <cmath>

#include "qn/base/number_text.h"
#include "qn/figures/axes.h"
#include "qn/figures/svg.h"
#include "qn/figures/text_metrics.h"
#include "qn/figures/texts.h"
#include "qn/unicode/unicode.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxValueTexts = 144;  // larger tables are shaded only
constexpr std::size_t kMaxLabels = 16;
constexpr double kReadableContrast = 4.5;
constexpr double kMinValueSize = 6;
constexpr double kMinLabelSize = 8;  // the smallest size a label is written in
// The axis titles of a table: left of the row labels, and under the column labels.
constexpr double kHeatTitleGap = 8, kHeatTitleBelow = 19, kHeatTitleLowest = 336;

double luminance(Rgb c) {
    auto lin = [](double v) {
        v /= 255;
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

std::string_view dark_of(std::string_view light) {
    for (const ColourSwap& s : kDarkSwaps)
        if (s.light == light) return s.dark;
    return light;
}

// The value text reads on its cell (the cell's colour at its opacity over the card) in both
// palettes: the quiet grey where it is clear enough, else the strong text.
const char* value_class(bool negative, double opacity) {
    const std::string_view cell = negative ? "#7a5cf0" : "#e0306f";
    auto readable = [&](std::string_view text) {
        for (bool dark : {false, true}) {
            const Rgb under = over_card(hex_colour(cell), opacity, hex_colour(dark ? kDarkCard : kLightCard));
            if (contrast_ratio(hex_colour(dark ? dark_of(text) : text), under) < kReadableContrast) return false;
        }
        return true;
    };
    return readable(kLabelGrey) ? "qnp-ht" : "qnp-hs";
}

}  // namespace

Rgb hex_colour(std::string_view hex) {
    auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'a' + 10; };
    auto byte = [&](std::size_t i) { return static_cast<double>(digit(hex[i]) * 16 + digit(hex[i + 1])); };
    return {byte(1), byte(3), byte(5)};
}

Rgb over_card(Rgb fill, double opacity, Rgb card) {
    return {opacity * fill.r + (1 - opacity) * card.r, opacity * fill.g + (1 - opacity) * card.g,
            opacity * fill.b + (1 - opacity) * card.b};
}

double contrast_ratio(Rgb a, Rgb b) {
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<MatrixRows> matrix_rows(const Json& value) {
    if (!value.is_array() || value.size() < 1 || value.size() > kMaxMatrixSide) return std::nullopt;
    MatrixRows rows;
    for (const Json& row : value.items()) {
        if (!row.is_array()) return std::nullopt;
        std::optional<std::vector<double>> nums = json_numbers(row.items());
        if (!nums) return std::nullopt;
        rows.push_back(std::move(*nums));
    }
    const std::size_t c = rows.front().size();
    if (c < 1 || c > kMaxMatrixSide) return std::nullopt;
    for (const auto& r : rows)
        if (r.size() != c) return std::nullopt;
    return rows;
}

std::string heat_cells(const MatrixRows& rows, std::size_t row_count, const std::vector<std::string>& row_labels,
                       const std::vector<std::string>& column_labels, std::string_view marker_line,
                       const HeatAxes& axes) {
    std::string out;
    marker_text(out, marker_line);
    const std::size_t R = row_count;
    const std::size_t C = rows.empty() ? 0 : rows.front().size();
    if (R == 0 || C == 0) return out;
    const double s = std::min({394.0 / static_cast<double>(C), 254.0 / static_cast<double>(R), 70.0});
    double m = 0;
    for (const auto& row : rows)
        for (double v : row)
            if (std::isfinite(v)) m = std::max(m, std::fabs(v));
    const double x0 = 110 + (394 - s * static_cast<double>(C)) / 2;
    const double fs = std::min(14.0, std::max(8.0, 0.32 * s));
    const double ls = std::max(8.0, std::min(12.0, 0.6 * s));
    const bool value_texts = R * C <= kMaxValueTexts;
    const std::string cell = f1(s), inner = f1(s - 1), lsz = fixed(ls, 0);
    for (std::size_t i = 0; i < rows.size() && i < R; ++i)
        for (std::size_t j = 0; j < rows[i].size(); ++j) {
            const double v = rows[i][j];
            const double x = x0 + static_cast<double>(j) * s, y = 52 + static_cast<double>(i) * s;
            if (!std::isfinite(v)) {
                out += "<rect class=\"qnp-f\" x=\"" + f1(x) + "\" y=\"" + f1(y) + "\" width=\"" + cell + "\" height=\"" +
                       cell + "\"/>";
                continue;
            }
            const double a = m > 0 ? 0.12 + 0.78 * std::fabs(v) / m : 0.12;
            out += std::string("<rect class=\"") + (v < 0 ? "qnp-hn" : "qnp-hp") + "\" x=\"" + f1(x) + "\" y=\"" + f1(y) +
                   "\" width=\"" + inner + "\" height=\"" + inner + "\" fill-opacity=\"" + fixed(a, 2) + "\"/>";
            if (value_texts) {
                // A value wider than its cell is written smaller, and not at all when it would be too
                // small to read.
                const std::string text = format_held(3, v);
                const double width = text_width(text, TextStyle{Face::Mono, fs});
                const double size = width > s - 3 ? std::floor(fs * (s - 3) / width) : fs;
                if (size < kMinValueSize) continue;
                out += std::string("<text class=\"") + value_class(v < 0, std::round(a * 100) / 100) + "\" x=\"" +
                       f1(x + s / 2) + "\" y=\"" + f1(y + s / 2 + 0.35 * size) + "\" text-anchor=\"middle\" font-size=\"" +
                       fixed(size, 0) + "\">" + xml_escape(text) + "</text>";
            }
        }
    const std::size_t r = std::max<std::size_t>(1, (R + kMaxLabels - 1) / kMaxLabels);
    double widest = 0;
    std::vector<std::string> shown, cut;
    for (std::size_t k = 0; k < row_labels.size(); k += r) {
        shown.push_back(row_labels[k]);
        cut.push_back(truncate_chars(row_labels[k], 10));
    }
    cut = distinct_cuts(shown, std::move(cut));
    for (std::size_t k = 0, i = 0; k < row_labels.size(); k += r, ++i) {
        const std::string& label = cut[i];
        widest = std::max(widest, text_width(label, TextStyle{Face::Sans, ls}));
        out += "<text class=\"qnp-hl\" x=\"" + f1(x0 - 5) + "\" y=\"" + f1(52 + (static_cast<double>(k) + 0.5) * s + 4) +
               "\" text-anchor=\"end\" font-size=\"" + lsz + "\">" + xml_escape(label) + "</text>";
    }
    if (!axes.rows.empty()) {
        // Upwards, left of the row labels, centred on the rows.
        const double tx = std::max(x0 - 5 - widest - kHeatTitleGap - text_descent(kAxisTitleStyle), text_ascent(kAxisTitleStyle) + 2);
        const std::string title = fit_width(axes.rows, kAxisTitleStyle, static_cast<double>(R) * s + 40);
        out += "<text class=\"qnp-l\" transform=\"translate(" + f1(tx) + "," + f1(52 + static_cast<double>(R) * s / 2) +
               ") rotate(-90)\" text-anchor=\"middle\">" + xml_escape(title) + "</text>";
    }
    const std::size_t c = std::max<std::size_t>(1, (C + kMaxLabels - 1) / kMaxLabels);
    const double label_y = 52 + static_cast<double>(R) * s + 15;
    shown.clear();
    for (std::size_t k = 0; k < column_labels.size(); k += c) shown.push_back(column_labels[k]);
    // Whole when it fits its room by width, else cut after a word boundary ("…_alpha"): on one
    // row, else alternating between two rows, where each label has two columns of room. Only a
    // name with neither is cut by characters, alone. Labels are drawn in the size they are
    // measured in (their class sets none).
    // The largest size down to the smallest label size at which every name fits whole or cut
    // after a word boundary, on one row, else on two; failing that, where the most names do.
    double size = ls;
    bool staggered = false, by_words = false;
    auto column_cut = [&](const std::string& name, double room, double at) {
        return whole_or_word_cut(name, shown, [&](std::string_view t) { return text_width(t, TextStyle{Face::Sans, at}) <= room; });
    };
    // On two rows a label may take two columns, less a gap to the next label on its row.
    const double one = s * static_cast<double>(c) - 4, two = 2 * one - 2;
    auto fitting = [&](double room, double at) {
        return static_cast<std::size_t>(
            std::count_if(shown.begin(), shown.end(), [&](const std::string& name) { return column_cut(name, room, at).has_value(); }));
    };
    std::size_t most = 0;
    for (double at = ls; at >= kMinLabelSize && !by_words; --at)
        for (const bool rows : {false, true}) {
            if (by_words || (rows && shown.size() <= 1)) continue;
            const std::size_t k = fitting(rows ? two : one, at);
            if (k > most || (k == 0 && most == 0 && at == ls && !rows)) {
                most = k;
                size = at;
                staggered = rows;
            }
            by_words = k == shown.size();
        }
    cut.clear();
    const double room = staggered ? two : one;
    for (const std::string& name : shown) {
        std::optional<std::string> label = column_cut(name, room, size);
        if (!label) {
            std::size_t chars = std::max<std::size_t>(char_count(name), 3) - 1;
            label = truncate_chars_left(name, chars);
            while (chars > 2 && text_width(*label, TextStyle{Face::Sans, size}) > room) label = truncate_chars_left(name, --chars);
        }
        cut.push_back(std::move(*label));
    }
    // A cut that tells a name apart is measured again: it may be wider than the one it replaces.
    cut = distinct_cuts(shown, std::move(cut), [&](std::string_view t) { return text_width(t, TextStyle{Face::Sans, size}) <= room; });
    const double row_step = staggered ? size + 2 : 0;
    const std::string column_size = fixed(size, 0);
    for (std::size_t k = 0, i = 0; k < column_labels.size(); k += c, ++i) {
        const std::string& label = cut[i];
        out += "<text class=\"qnp-hl\" x=\"" + f1(x0 + (static_cast<double>(k) + 0.5) * s) + "\" y=\"" +
               f1(label_y + (i % 2 == 1 ? row_step : 0)) + "\" text-anchor=\"middle\" font-size=\"" + column_size + "\">" +
               xml_escape(label) + "</text>";
    }
    if (!axes.columns.empty())
        out += "<text class=\"qnp-l\" x=\"" + f1(x0 + static_cast<double>(C) * s / 2) + "\" y=\"" +
               f1(std::min(label_y + row_step + kHeatTitleBelow, kHeatTitleLowest)) +
               "\" text-anchor=\"middle\">" + xml_escape(fit_width(axes.columns, kAxisTitleStyle, 400)) + "</text>";
    return out;
}

std::string computed_title(std::string_view label) {
    const std::string t = truncate_keeping_entry(label, 70);
    if (unicode::lower(t).starts_with("the ")) return capitalize_first(t) + ", as computed";
    return "The computed " + lower_first(t);
}

}  // namespace qn::figures
