// The texts a figure writes say what the data says: cuts keep what identifies them, a symbol
// keeps its case, an element is named in words, a count is written in full, and the marker's
// and the bars' texts sit where no line or frame runs through them.
#include <gtest/gtest.h>

#include <regex>

#include "qn/figures/axes.h"
#include "qn/figures/charts.h"
#include "qn/figures/context.h"
#include "qn/figures/sweep.h"
#include "qn/figures/text_metrics.h"
#include "qn/figures/texts.h"

namespace qn::figures {
namespace {

// The limit n counts characters, not bytes: the ellipsis takes three bytes in UTF-8 but uses up
// one, so "ab" cut to 1 is the ellipsis alone. Both texts are views, so a table may hold literals
// or strings that outlive it.
struct TextCase {
    std::string_view in;
    std::size_t n;
    std::string_view out;
};

// The texts of one class in an SVG body, in order.
std::vector<std::string> texts_of(const std::string& svg, std::string_view css_class) {
    // The class name goes into the pattern unescaped, so it must hold no regex metacharacters; a
    // hyphen is plain here. The class has to be the first attribute of the element, and a text
    // with a nested tag would not match.
    const std::regex text("<text class=\"" + std::string(css_class) + "\"[^>]*>([^<]*)</text>");
    std::vector<std::string> out;
    // A regex iterator refers to the pattern and the string without copying them, so both must
    // live as long as the loop; that is why the pattern is a named local and not a temporary.
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), text); it != std::sregex_iterator(); ++it)
        out.push_back((*it)[1].str());
    return out;
}

TEST(FigureTextTruth, CutsEndInOneEllipsisWithNothingBeforeIt) {
    // One of the n characters is the ellipsis, so a limit of 12 leaves 11 for the text. The first
    // 11 of "total = 5.... more" are "total = 5..", and the dots are then stripped. "Mean value of
    // x" has exactly 15 characters and stays whole at 15.
    const TextCase cases[] = {
        {"Mean squared error of the model", 12, "Mean square\u2026"},
        {"Mean value of x", 8, "Mean va\u2026"},
        {"Mean value of x", 15, "Mean value of x"},
        {"total = 5.... more", 12, "total = 5\u2026"},  // never "5.…"
        {"mutual_in. info", 11, "mutual_in\u2026"},
        {"ab", 1, "\u2026"},
    };
    for (const TextCase& c : cases) EXPECT_EQ(truncate_chars(c.in, c.n), c.out) << c.in << " " << c.n;
    // The mirror case keeps the last n - 1 characters and strips what follows the ellipsis: the
    // last five of "abc. defg" are " defg", whose space goes, so the result is one shorter than
    // the limit.
    const TextCase left[] = {
        {"abcdefghij", 6, "\u2026fghij"},
        {"abc. defg", 6, "\u2026defg"},
        {"abc", 6, "abc"},
    };
    for (const TextCase& c : left) EXPECT_EQ(truncate_chars_left(c.in, c.n), c.out) << c.in << " " << c.n;
}

TEST(FigureTextTruth, CutsTakeWordsOfTheMeaningOnly) {
    // The part after the phrase (", row 1, column 1") is set aside first, and the words before it
    // share what is left. In the first case 36 characters of phrase, the ellipsis and 17 of entry
    // make exactly 54, so one more word would not fit.
    const TextCase cases[] = {
        // Words go, the entry stays whole.
        {"Data: one row per sample, one column per feature, row 1, column 1", 54,
         "Data: one row per sample, one column\u2026, row 1, column 1"},
        // Remarks in brackets go before any word.
        {"Unit of information: nats (natural log), bits (log base 2) or hartleys", 50,
         "Unit of information: nats, bits or hartleys"},
        {"Disagreement weights: none, linear or quadratic (Cohen's weighted kappa)", 50,
         "Disagreement weights: none, linear or quadratic"},
        // A unit in brackets is kept with the entry.
        {"Number of samples of each class in the node, entry 2 (kg)", 40, "Number of samples of each\u2026, entry 2 (kg)"},
        // No cut keeps three words: whole, for a second line.
        {"receptive_field_of_the_layer_stack", 12, "receptive_field_of_the_layer_stack"},
        {"Parameters: n_in n_out, entry 1", 20, "Parameters: n_in n_out, entry 1"},
        // "(+ …)" completes the formula before it: both go, back to ": ", or neither does.
        {"Parameters of each layer: n_in n_out (+ n_out biases)", 40, "Parameters of each layer"},
        {"Parameters of each layer: n_in n_out (+ n_out biases)", 60, "Parameters of each layer: n_in n_out (+ n_out biases)"},
    };
    // The limit is not a hard one: when no acceptable cut exists the text comes back whole, as the
    // 12-character case shows with a much longer name. A caller has to measure the result again
    // before drawing it on one line.
    for (const TextCase& c : cases) EXPECT_EQ(truncate_keeping_entry(c.in, c.n), c.out) << c.in << " " << c.n;
    // A cut that would end inside a bracket ends before it, with no comma before the "\u2026".
    const TextCase words[] = {
        {"nats (natural log), bits (log base 2) or hartleys", 30, "nats (natural log), bits\u2026"},
        {"none, linear or quadratic (Cohen's weighted kappa)", 40, "none, linear or quadratic\u2026"},
        {"one row per sample, one column per feature", 20, "one row per sample\u2026"},
    };
    // cut_words asks a predicate whether a candidate fits, so the same cutter serves character
    // limits and drawn widths. In the first case "nats (natural log), bits (log" plus the ellipsis
    // is exactly 30 characters and would fit, but it leaves a bracket open, so the cut falls back
    // to "bits".
    for (const TextCase& c : words)
        EXPECT_EQ(cut_words(c.in, [&](std::string_view t) { return char_count(t) <= c.n; }), c.out) << c.in;
    // The sweep's label has its first word capitalised and is otherwise handed on uncut, entry
    // included; shortening is left to whatever lays the title out.
    SweepInput in;
    in.name = "X";
    in.label = "data: one row per sample, one column per feature, row 2, column 2";
    EXPECT_EQ(sweep_axis_label(in), "Data: one row per sample, one column per feature, row 2, column 2");
}

TEST(FigureTextTruth, AnAxisTitleTooLongForItsPhraseCutTakesTwoLines) {
    // The width is in the units of text_width, not in characters. The flag allows a second line
    // and is set in every case here; the one-line form is covered by the test of formulas further
    // down.
    struct Case {
        std::string_view title;
        double width;
        bool two;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"Cluster label of each point, entry 1", 436, true, {"Cluster label of each point, entry 1"}},
        // The remark goes before any word; then words, never the entry.
        {"Cluster label of each point (whole numbers), entry 1", 436, true, {"Cluster label of each point, entry 1"}},
        {"Data: one row per sample, one column per feature, row 1, column 1", 436, true,
         {"Data: one row per sample, one\u2026, row 1, column 1"}},
        // No line ends inside a bracket.
        {"Layer sizes, e.g. [784, 128, 10], entry 2", 200, true, {"Layer sizes, e.g.", "[784, 128, 10], entry 2"}},
        {"Parameters of layer_with_a_long_name, entry 12", 320, true, {"Parameters of", "layer_with_a_long_name, entry 12"}},
    };
    // Comparing whole vectors also checks the number of lines. The first three titles come back as
    // one line although two are allowed, so the second line is a last resort, taken when dropping
    // remarks and words cannot make the title fit.
    for (const Case& c : cases) EXPECT_EQ(title_lines(c.title, 0, c.width, c.two), c.lines) << c.title << " " << c.width;
}

TEST(FigureTextTruth, ListsAndMarkerLinesKeepTheirValues) {
    // The same sort of number is written in two ways. Inside a list 100480 keeps no digit groups,
    // because a comma there already separates the entries; the single value 18914304 is grouped as
    // 18,914,304.
    const std::vector<ResultOutput> outs{{"per_layer", "", "", parse_json("[100480, 1290, 0.5]").value()},
                                         {"total", "", "", *Json::number_from_text("18914304")}};
    EXPECT_EQ(input_label(outs[0]), "per_layer = [100480, 1290, 0.5]");
    EXPECT_EQ(input_label(outs[1]), "total = 18,914,304");
    // A subject without a label of its own leaves no empty part before the semicolon.
    const std::vector<ResultOutput> no_label{{"stats", "", "", parse_json("{\"a\": 1}").value()},
                                             {"batch_mean", "", "", parse_json("[3, 6]").value()}};
    EXPECT_EQ(marker_line(no_label, "stats", {}), "batch_mean = [3, 6]");
    std::string out;
    // The two parts between semicolons become texts of their own, and a list too wide for the room
    // loses entries from its end. The input already ends in an ellipsis, so shortening must not
    // add a second one. The angle brackets in the expected piece make it the complete content of
    // one text element.
    marker_text(out, "w_new = [0.1235, -0.5, 0.25, 1.125, \u2026];  buf_new = [0.9876, -0.1234, 0.5678, 1.234, \u2026]", 300);
    EXPECT_NE(out.find(">buf_new = [0.9876, \u2026]<"), std::string::npos) << out;
}

TEST(FigureTextTruth, ALegendNamesItsListOnceWhenEachNameHasNoRoom) {
    const std::vector<LegendEntry> entries{{"entry 1 of explained_variance_ratio", "qnp-b"},
                                           {"entry 2 of explained_variance_ratio", "qnp-b2"},
                                           {"entry 3 of explained_variance_ratio", "qnp-b3"}};
    std::string out;
    legend_row(out, entries);
    const std::vector<std::string> texts = texts_of(out, "qnp-lt");
    // The texts are written from the last entry to the first, so the expected order is the reverse
    // of the input. The list's name survives once, on entry 1; the others shrink to their
    // position.
    EXPECT_EQ(texts, (std::vector<std::string>{"entry 3", "entry 2", "entry 1 of explained_variance_ratio"}));
    std::string two;
    legend_row(two, {{"new_centroids", "qnp-b"}, {"old_centroids_of_the_step", "qnp-b2"}});
    // With names that share no list there is nothing to factor out: both stay whole, again last
    // one first.
    EXPECT_EQ(texts_of(two, "qnp-lt"), (std::vector<std::string>{"old_centroids_of_the_step", "new_centroids"}));
}

TEST(FigureTextTruth, OnlyAPlainWordStartsASentenceInCapitals) {
    // The first word decides. A closing colon or an inner hyphen still leaves it a word, while a
    // bracket, dot, slash, underscore or digit inside it marks a symbol whose case carries
    // meaning. A single letter is left alone too, hence "k nearest", and an empty text must pass
    // through unharmed.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"mean squared error", "Mean squared error"},
        {"accuracy: share of hits", "Accuracy: share of hits"},
        {"log-loss of the model", "Log-loss of the model"},
        {"sigma(w.x + b) for each sample", "sigma(w.x + b) for each sample"},
        {"w.x + b", "w.x + b"},
        {"dL/dw = (2/n) X^T (X w + b - y)", "dL/dw = (2/n) X^T (X w + b - y)"},
        {"z_i - logsumexp(z)", "z_i - logsumexp(z)"},
        {"logsumexp(z)", "logsumexp(z)"},
        {"max(0, x)", "max(0, x)"},
        {"lr0 gamma^floor(t / s)", "lr0 gamma^floor(t / s)"},
        {"eta_min + (eta_max - eta_min) / 2", "eta_min + (eta_max - eta_min) / 2"},
        {"x", "x"},
        {"k nearest", "k nearest"},
        {"\u03c3(z)", "\u03c3(z)"},
        {"", ""},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(sentence_start(in), out) << in;
    // The axis title of a plotted formula keeps it as written.
    const std::vector<ResultOutput> outs{{"decision", "1", "w.x + b", *Json::number_from_text("0.5")}};
    // The label is taken from the output's meaning rather than its name, and the formula does not
    // become "W.x + b", which would be another symbol.
    EXPECT_EQ(series_label(outs, SeriesRef::whole("decision")), "w.x + b");
}

TEST(FigureTextTruth, ElementsAreNamedInWordsFromOne) {
    // Element indexes count from zero in the code and from one in the text, so index 1 reads as
    // entry 2.
    EXPECT_EQ(display_label(SeriesRef::element("y_pred", 1)), "entry 2 of y_pred");
    EXPECT_EQ(display_label(SeriesRef::whole("loss")), "loss");
    SweepInput v;
    v.name = "y_true";
    v.element = 5;
    EXPECT_EQ(swept_name(v), "entry 6 of y_true");
    SweepInput m;
    m.name = "X";
    m.element = 4;
    // A column count turns the flat index into a matrix position: 4 / 3 = 1 and 4 % 3 = 1, each
    // shown from one, give row 2, column 2. Without it, as above, the element is named as a list
    // entry.
    m.columns = 3;
    EXPECT_EQ(swept_name(m), "row 2, column 2 of X");
}

TEST(FigureTextTruth, WholeNumbersAreWrittenInFull) {
    // Grouping depends on the value being whole before rounding: 1234.56 is cut to four
    // significant digits and reads 1235 with no comma, while -1234 is written in full with one.
    // Negative zero loses its sign, and a whole number as large as 1e20 falls back to the exponent
    // form.
    const std::pair<double, std::string_view> cases[] = {
        {101800, "101,800"}, {117800, "117,800"}, {1e7, "10,000,000"}, {-1234, "-1,234"},
        {999, "999"},        {0, "0"},            {-0.0, "0"},         {0.75, "0.75"},
        {12.5, "12.5"},      {1e20, "1e+20"},     {1234.56, "1235"},
    };
    for (const auto& [x, text] : cases) EXPECT_EQ(sig4(x), text) << x;
}

TEST(FigureTextTruth, LargeYAxesCountInMillions) {
    struct Case {
        std::vector<std::optional<double>> values;
        std::string_view title;
    };
    // The largest value decides for the whole axis, so 3e6 is counted in millions together with
    // 1.2e7. A top of 900000 stays in plain units, and a negative value beside 2.5e6 changes
    // nothing.
    const Case cases[] = {
        {{1.2e7, 3e6}, "Parameters (millions)"},
        {{900000, 200000}, "Parameters"},
        {{2.5e6, -1e6}, "Parameters (millions)"},
    };
    for (const Case& c : cases) {
        const std::string svg = bar_chart({"a", "b"}, {BarSeries{"", c.values}}, {}, "", "Parameters", "");
        const std::vector<std::string> title = texts_of(svg, "qnp-l");
        // Stops before title[0] is read from an empty list. An ASSERT leaves the whole test, so
        // later cases are not run after it fails.
        ASSERT_EQ(title.size(), 1u);
        EXPECT_EQ(title[0], c.title);
        for (const std::string& t : texts_of(svg, "qnp-t")) {
            // Seven characters are enough for "900,000", the widest form a tick needs below the
            // switch to millions. The category names share this class and pass through the same
            // check.
            EXPECT_LE(t.size(), 7u) << t;
            EXPECT_EQ(t.find("e+"), std::string::npos) << t;
        }
    }
}

// Relies on the group order of the value and marker patterns below: x, y, anchor, text. The style
// has to be the one that belongs to the matched class, since the box is computed from it and not
// read from the drawing. An anchor that is neither middle nor end counts as start.
TextBox box_of(const std::smatch& m, TextStyle style) {
    const std::string anchor = m[3].str();
    return text_box(m[4].str(), style, std::stod(m[1].str()), std::stod(m[2].str()),
                    anchor == "middle" ? Anchor::Middle : anchor == "end" ? Anchor::End : Anchor::Start);
}

TEST(FigureTextTruth, BarValuesStayInsideTheFrameApart) {
    // The sets cover mixed signs, eight nearly equal bars, a single bar, negative values alone, a
    // range wide enough for a logarithmic axis, and sixteen crowded bars whose labels compete for
    // room.
    const std::vector<std::vector<std::optional<double>>> cases = {
        {1.284, -8.267},
        {0.04908, 0.03682, 0.05, 0.049, 0.051, 0.048, 0.0501, 0.0499},
        {5},
        {-3, -1},
        {1, 20000},  // logarithmic
        {0.04908, 0.03682, 0.04, 0.041, 0.039, 0.0405, 0.0395, 0.0402, 0.0398, 0.04, 0.041, 0.039, 0.04, 0.0401, 0.0399, 0.04},
    };
    // The raw string needs a delimiter of its own because the pattern contains a closing bracket
    // followed by a quote, which would end a plain raw literal early.
    static const std::regex value(R"re(<text class="qnp-bt" x="([0-9.-]+)" y="([0-9.-]+)" text-anchor="(\w+)">([^<]*)</text>)re");
    for (const auto& values : cases) {
        std::vector<std::string> categories;
        for (std::size_t i = 0; i < values.size(); ++i) categories.push_back(std::to_string(i));
        const std::string svg = bar_chart(categories, {BarSeries{"", values}}, {}, "", "", "");
        std::vector<TextBox> boxes;
        for (auto it = std::sregex_iterator(svg.begin(), svg.end(), value); it != std::sregex_iterator(); ++it) {
            const TextBox b = box_of(*it, kBarTextStyle);
            EXPECT_GE(b.y0, kFrameTop + 3) << (*it)[4].str();
            EXPECT_LE(b.y1, kFrameBottom - 3) << (*it)[4].str();
            // Each box is compared with the ones before it, which covers every pair once. Growing
            // one box by 3 on all sides asks for a gap, not merely for no overlap. The extra
            // parentheses keep the commas inside the braces from being read as macro arguments.
            for (const TextBox& o : boxes)
                EXPECT_FALSE((TextBox{b.x0 - 3, b.y0 - 3, b.x1 + 3, b.y1 + 3}.overlaps(o))) << (*it)[4].str();
            boxes.push_back(b);
        }
        // Without this a chart that wrote no value at all would pass. It does not ask for one text
        // per bar, so a crowded chart may leave some out.
        EXPECT_FALSE(boxes.empty());
    }
}

// A line from (x0, y0) to (x1, y1) runs through the box.
bool crosses(double x0, double y0, double x1, double y1, const TextBox& b) {
    // Samples 401 points, both ends included, so a segment 400 units long is tested at every unit.
    // The comparisons are strict: a line that merely touches an edge of the box does not count as
    // running through it.
    for (int i = 0; i <= 400; ++i) {
        const double t = i / 400.0, x = x0 + t * (x1 - x0), y = y0 + t * (y1 - y0);
        if (x > b.x0 && x < b.x1 && y > b.y0 && y < b.y1) return true;
    }
    return false;
}

TEST(FigureTextTruth, TheMarkerTextSitsWhereNoLineRuns) {
    // The values stand at x = 0, 1, 2 and so on, and marked is an index into them that is used
    // unchecked below, so it must be smaller than their number.
    struct Case {
        std::string_view name;
        std::vector<double> ys;
        std::size_t marked;
    };
    // Lines through the places a marker's text used to take: just above and right of the marker.
    const Case cases[] = {
        {"rising", {0, 1, 2, 3, 4, 5, 6, 7, 8}, 4},
        {"falling", {8, 7, 6, 5, 4, 3, 2, 1, 0}, 4},
        {"steep rise at the end", {0, 0.1, 0.2, 0.3, 0.4, 0.5, 3, 6, 9}, 5},
        {"valley", {8, 4, 2, 1, 0, 1, 2, 4, 8}, 4},
        {"peak at the left", {9, 8.9, 6, 3, 2, 1.5, 1.2, 1.1, 1}, 0},
    };
    static const std::regex marker(R"re(<text class="qnp-mt" x="([0-9.-]+)" y="([0-9.-]+)" text-anchor="(\w+)">([^<]*)</text>)re");
    // Reads a path made of absolute moves and straight lines with comma-separated coordinates;
    // other path commands would be skipped without notice.
    static const std::regex point(R"(([ML])([0-9.-]+),([0-9.-]+))");
    for (const Case& c : cases) {
        LineChart chart;
        LineSeries s{"train_mse", {}};
        for (std::size_t i = 0; i < c.ys.size(); ++i) s.points.push_back(Point{static_cast<double>(i), c.ys[i]});
        chart.series.push_back(std::move(s));
        chart.x_low = 0;
        chart.x_high = static_cast<double>(c.ys.size() - 1);
        chart.marker = Point{static_cast<double>(c.marked), c.ys[c.marked]};
        // A fixed, long label, the same for each curve and not computed from its values, so that
        // finding a free place takes some effort.
        chart.marker_label = "train_mse = 0.03493 at entry 2 of y = 1.2";
        const std::string svg = line_chart(chart);
        // The leading space keeps an attribute that merely ends in d, such as id, from matching.
        // The first match is taken to be the curve, the chart's one series.
        const std::size_t d = svg.find(" d=\"");
        // Needed before the offsets below: npos + 4 wraps round to 3 and would cut a piece from
        // the head of the document.
        ASSERT_NE(d, std::string::npos);
        const std::string path = svg.substr(d + 4, svg.find('"', d + 4) - d - 4);
        std::size_t texts = 0;
        for (auto m = std::sregex_iterator(svg.begin(), svg.end(), marker); m != std::sregex_iterator(); ++m) {
            ++texts;
            const TextBox b = box_of(*m, kMarkerStyle);
            EXPECT_GE(b.x0, kFrameLeft) << c.name;
            EXPECT_LE(b.x1, kFrameRight) << c.name;
            double px = 0, py = 0;
            for (auto it = std::sregex_iterator(path.begin(), path.end(), point); it != std::sregex_iterator(); ++it) {
                const double x = std::stod((*it)[2].str()), y = std::stod((*it)[3].str());
                // An M lifts the pen, so the stretch from the previous point to it is not drawn
                // and must not be tested. It also sets px and py before the first L reads them.
                if ((*it)[1].str() == "L") {
                    EXPECT_FALSE(crosses(px, py, x, y, b)) << c.name << " at " << x << "," << y;
                }
                px = x;
                py = y;
            }
        }
        // The label may be split over several texts, each checked above; at least one must exist,
        // or the checks would hold for a label that was never drawn.
        EXPECT_GE(texts, 1u) << c.name;
    }
}


TEST(FigureTextTruth, CutLabelsThatWouldReadTheSameKeepWhereTheyDiffer) {
    // The first two lists run side by side: cuts[i] is the shortened form of originals[i], and the
    // result keeps that order and length.
    struct Case {
        std::vector<std::string> originals, cuts, out;
    };
    const std::string alpha = "extraordinarily_long_category_alpha", beta = "extraordinarily_long_category_beta";
    const Case cases[] = {
        // Cut from the right, from the left, and so short that only the differing character stays.
        {{alpha, beta, "short"}, {"extraordin\u2026", "extraordin\u2026", "short"}, {"\u2026_alpha", "\u2026_beta", "short"}},
        {{alpha, beta}, {"\u2026y_alpha", "\u2026ry_beta"}, {"\u2026y_alpha", "\u2026ry_beta"}},
        {{alpha, beta}, {"ext\u2026", "ext\u2026"}, {"\u2026al\u2026", "\u2026be\u2026"}},
        // The same label twice reads the same, as it should.
        {{alpha, alpha}, {"extraordin\u2026", "extraordin\u2026"}, {"extraordin\u2026", "extraordin\u2026"}},
        {{"class one", "class two", "other"}, {"class\u2026", "class\u2026", "other"}, {"\u2026one", "\u2026two", "other"}},
        // Where names part inside a word, the cut starts with that word.
        {{"measurement_device_alpha", "measurement_device_beta"}, {"measurement_de\u2026", "measurement_de\u2026"},
         {"\u2026_alpha", "\u2026_beta"}},
        {{"sensor_a1", "sensor_a2"}, {"sens\u2026", "sens\u2026"}, {"\u2026a1", "\u2026a2"}},
        // A cut showing only a piece another name shows keeps a piece of its own instead.
        {{"medium_length_name", "other_name_alpha", "other_name_beta"},
         {"\u2026_name", "\u2026_name_alpha", "\u2026_name_beta"},
         {"mediu\u2026", "\u2026_name_alpha", "\u2026_name_beta"}},
        {{"x_name", "name_alpha"}, {"\u2026name", "name_a\u2026"}, {"x_na\u2026", "name_a\u2026"}},
    };
    for (const Case& c : cases) EXPECT_EQ(distinct_cuts(c.originals, c.cuts), c.out) << c.originals.front();
    // A cut from the left starts at a word boundary, longest first.
    const std::pair<std::string_view, std::vector<std::string>> left[] = {
        {"measurement_device_alpha", {"\u2026_device_alpha", "\u2026_alpha"}},
        {"one-hot code", {"\u2026-hot code", "\u2026code"}},
        {"alpha", {}},
        {"trailing_", {}},
    };
    for (const auto& [name, cuts] : left) EXPECT_EQ(word_cuts_left(name), cuts) << name;
}

TEST(FigureTextTruth, EachEntryOfAListPerClassIsNamedByItsClass) {
    // The last field is the labels flag: it marks the values as class names, and this output
    // supplies the names for the lists beside it.
    const ResultOutput classes{"classes", "", "classes in sorted order", parse_json("[1000, 7]").value(), true};
    const ResultOutput posteriors{"posteriors", "", "posterior probability of each class", parse_json("[0.9, 0.1]").value()};
    const ResultOutput weights{"weights", "", "weight of each class, n / (K n_c)", parse_json("[0.5, 1.5]").value()};
    const ResultOutput precision{"precision", "", "precision of each class", parse_json("[1, 0.5]").value()};
    const ResultOutput per_feature{"means", "", "mean of each feature", parse_json("[1, 2]").value()};
    const ResultOutput longer{"scores", "", "score of each class", parse_json("[1, 2, 3]").value()};
    const ResultOutput named{"classes", "", "classes", parse_json("[\"cat\", \"dog\"]").value(), true};
    struct Case {
        std::vector<ResultOutput> outputs;
        SeriesRef ref;
        std::string label;
    };
    // Naming by class takes three things: an output flagged as labels, a meaning that speaks of
    // each class, and as many values as there are classes. The means fail on the second and the
    // scores, three values against two classes, on the third. The order of the outputs does not
    // matter, and a text class appears without quotes.
    const Case cases[] = {
        {{classes, posteriors}, SeriesRef::element("posteriors", 0), "posterior of class 1000"},
        {{posteriors, classes}, SeriesRef::element("posteriors", 1), "posterior of class 7"},
        {{classes, weights}, SeriesRef::element("weights", 1), "weight of class 7"},
        {{classes, precision}, SeriesRef::element("precision", 0), "precision of class 1000"},
        {{named, posteriors}, SeriesRef::element("posteriors", 1), "posterior of class dog"},
        // Not one value per class: named by position.
        {{classes, per_feature}, SeriesRef::element("means", 0), "entry 1 of means"},
        {{classes, longer}, SeriesRef::element("scores", 0), "entry 1 of scores"},
        {{posteriors}, SeriesRef::element("posteriors", 0), "entry 1 of posteriors"},
        {{classes, posteriors}, SeriesRef::whole("posteriors"), "posteriors"},
    };
    for (const Case& c : cases) EXPECT_EQ(named_label(c.outputs, c.ref), c.label) << c.label;
    // A class in a marker line is a name: no digit groups, while a count keeps them.
    ResultOutput prediction{"prediction", "", "", parse_json("1000").value(), true};
    EXPECT_EQ(input_label(prediction), "prediction = 1000");
    prediction.labels = false;
    EXPECT_EQ(input_label(prediction), "prediction = 1,000");
}

TEST(FigureTextTruth, AFormulaIsCutWholeOrNotAtAll) {
    const std::string softmax = "Softmax probabilities exp(z_i) / sum exp(z_j)";
    // The room is measured so that a cut right after exp(z_i) would just fit. The title must still
    // stop before it, because the formula goes on with "/ sum exp(z_j)".
    const double width = text_width("Softmax probabilities exp(z_i)\u2026", kAxisTitleStyle);
    // With one line allowed, the title accepts a cut of two words, which cut_words refuses further
    // down.
    EXPECT_EQ(title_lines(softmax, 0, width, false), std::vector<std::string>{"Softmax probabilities\u2026"});
    // Words after a whole formula may go.
    const std::string after = "Share p_i / sum p_j of the samples in each class";
    // "Share p_i / sum p_j of the" with its ellipsis has 27 characters and would fit in 30, yet
    // the cut does not end on the small words "of the".
    EXPECT_EQ(cut_words(after, [](std::string_view t) { return char_count(t) <= 30; }), "Share p_i / sum p_j\u2026");
    // A cut that would end inside the formula ends before it; two words are too few for a cut.
    EXPECT_EQ(cut_words("Mean of all values exp(z_i) / sum exp(z_j)", [](std::string_view t) { return char_count(t) <= 32; }),
              "Mean of all values\u2026");
    // "Mean value of exp(z_i)" would fit with its ellipsis, but stepping back out of the formula
    // leaves just "Mean value". The result is then empty rather than a poor cut, so callers must
    // handle the case of no cut.
    EXPECT_EQ(cut_words("Mean value of exp(z_i) / sum exp(z_j)", [](std::string_view t) { return char_count(t) <= 30; }),
              std::nullopt);
    for (std::string_view w : {"exp(z_i)", "/", "n_test", "a=b", "lr^2"}) EXPECT_TRUE(formula_word(w)) << w;
    // An unpaired bracket belongs to a remark and does not make a formula word. "sum" is plain as
    // well although it can stand inside a formula, so one word on its own does not tell where a
    // formula ends.
    for (std::string_view w : {"(natural", "log)", "sum", "Softmax", "k-NN"}) EXPECT_FALSE(formula_word(w)) << w;
}

TEST(FigureTextTruth, ClassesAreWrittenAsTheResultWritesThem) {
    // A class is a name, so 1000 and -12000 get no digit groups, unlike the counts that sig4
    // writes, and a text loses its JSON quotes.
    const std::pair<std::string_view, std::string_view> cases[] = {
        {"1000", "1000"}, {"-12000", "-12000"}, {"3", "3"}, {"2.5", "2.5"}, {"\"cat\"", "cat"}};
    for (const auto& [json, text] : cases) EXPECT_EQ(class_text(parse_json(json).value()), text) << json;
    ResultOutput prediction{"prediction", "", "predicted class", parse_json("1000").value()};
    prediction.labels = true;
    EXPECT_EQ(shade_text(prediction), "prediction = 1000");
    prediction.labels = false;
    // The value and the meaning "predicted class" are unchanged; clearing the flag alone removes
    // the text, so the wording of a meaning does not make an output a class.
    EXPECT_EQ(shade_text(prediction), std::nullopt);
}

// The y of every point a line passes through, in figure units.
std::vector<double> path_ys(const std::string& svg) {
    // Runs over the whole document instead of one d attribute, so the points of all curves come
    // back in a single list. The x is matched to fix the shape of a point and then dropped.
    static const std::regex point(R"([ML](-?[0-9.]+),(-?[0-9.]+))");
    std::vector<double> ys;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), point); it != std::sregex_iterator(); ++it)
        ys.push_back(std::stod((*it)[2].str()));
    return ys;
}

TEST(FigureTextTruth, NoCurveRunsOnTheFrame) {
    // Posteriors over 118 decades: the class that holds nearly all of it stays at 1.
    LineChart chart;
    LineSeries near_one{"p1", {}}, tiny{"p0", {}};
    // The first curve falls from 1 to 1 - 2e-11, flat to the eye, and the second climbs from
    // 1e-118 to 1e-18 in steps of five decades. An axis that ended exactly at the data would put
    // one on the top edge and start the other on the bottom edge.
    for (int i = 0; i <= 20; ++i) {
        near_one.points.push_back(Point{static_cast<double>(i), 1 - 1e-12 * i});
        tiny.points.push_back(Point{static_cast<double>(i), std::pow(10.0, -118.0 + 5 * i)});
    }
    chart.series = {near_one, tiny};
    chart.x_high = 20;
    const std::string svg = line_chart(chart);
    // Guards the loop below, which would pass on an empty list of points.
    ASSERT_NE(svg.find("<path"), std::string::npos);
    for (double y : path_ys(svg)) {
        // The y of an SVG grows downwards, so staying clear of the top edge means a larger number.
        EXPECT_GT(y, kFrameTop + 5) << svg;
        EXPECT_LT(y, kFrameBottom - 5);
    }
}

TEST(FigureTextTruth, BarValuesAreNeverDrawnOverABar) {
    // Three classes' posteriors on a logarithmic axis, grouped by sample.
    const std::vector<BarSeries> series = {
        {"class 3", {1.0, 8.808e-5, 1e-30}}, {"class 7", {3.365e-22, 0.9999, 2e-10}}, {"class 12", {1e-40, 1e-3, 0.999}}};
    const std::string svg = bar_chart({"a", "b", "c"}, series, {}, "", "Posterior", "");
    static const std::regex rect(R"re(<rect class="qnp-b[234]?" x="([0-9.-]+)" y="([0-9.-]+)" width="([0-9.]+)" height="([0-9.]+)"/>)re");
    static const std::regex value(R"re(<text class="qnp-bt" x="([0-9.-]+)" y="([0-9.-]+)" text-anchor="(\w+)">([^<]*)</text>)re");
    std::vector<TextBox> bars;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), rect); it != std::sregex_iterator(); ++it) {
        const double x = std::stod((*it)[1].str()), y = std::stod((*it)[2].str());
        // The pattern yields a corner and a size, while a TextBox holds two opposite corners.
        bars.push_back({x, y, x + std::stod((*it)[3].str()), y + std::stod((*it)[4].str())});
    }
    // The legend's swatches stand above the frame.
    bars.erase(std::remove_if(bars.begin(), bars.end(), [](const TextBox& b) { return b.y0 < kFrameTop; }), bars.end());
    // Three series over three categories: even the value 1e-40 must have its bar, and the count
    // also shows that the pattern still matches the rectangles and that the swatches were removed.
    ASSERT_EQ(bars.size(), 9u);
    std::size_t values = 0;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), value); it != std::sregex_iterator(); ++it, ++values) {
        const TextBox b = box_of(*it, kBarTextStyle);
        // Compared with all nine bars and not just the value's own, since in a group a text can
        // reach over its neighbour.
        for (const TextBox& bar : bars) EXPECT_FALSE(b.overlaps(bar)) << (*it)[4].str();
        // Drawn after every bar, so that none covers part of it.
        EXPECT_GT(static_cast<std::size_t>(it->position()), svg.rfind("<rect class=\"qnp-b"));
    }
    // The loop proves nothing when no value is drawn, so at least one is required; values that
    // find no room may be missing.
    EXPECT_GT(values, 0u);
}

}  // namespace
}  // namespace qn::figures
