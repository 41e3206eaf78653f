// The window test's eye for figures: finds each figure of a capability's worked example on a
// screenshot of the window and compares it with the same SVG rasterised directly at the size it
// is shown. A figure the window shrank or stretched differs from that by more than the bound, and
// a thin stroke it lost (the underscore of a label) is missing where the direct raster has it.
// usage: figure_match <screenshot.ppm> <capability> light|dark <least figures found>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "compute/compute_bridge.h"
#include "compute/figure_bridge.h"
#include "compute/rasterise.h"
#include "data/manifest.h"

namespace {

using desk::RasterImage;

// Mean difference per channel (0..255) under which a figure counts as drawn at its size.
constexpr double kMeanBound = 4.0;

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct Screen {
    int width = 0, height = 0;
    std::vector<unsigned char> rgb;
    Rgb at(int x, int y) const {
        const unsigned char* p = &rgb[(std::size_t(y) * width + x) * 3];
        return {p[0], p[1], p[2]};
    }
};

std::optional<Screen> read_ppm(const char* path) {
    std::ifstream in(path, std::ios::binary);
    std::string magic;
    int maxval = 0;
    Screen s;
    in >> magic >> s.width >> s.height >> maxval;
    in.get();
    if (!in || magic != "P6" || (maxval != 255 && maxval != 65535) || s.width <= 0 || s.height <= 0) return std::nullopt;
    // The grabber writes 16 bits a channel, most significant byte first.
    const std::size_t bytes = maxval == 255 ? 1 : 2;
    std::vector<unsigned char> raw(std::size_t(s.width) * s.height * 3 * bytes);
    in.read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size()));
    if (!in) return std::nullopt;
    s.rgb.resize(raw.size() / bytes);
    for (std::size_t i = 0; i < s.rgb.size(); ++i) s.rgb[i] = raw[i * bytes];
    return s;
}

// A raster laid over the card's fill, as the window shows it.
struct Flat {
    int width = 0, height = 0;
    std::vector<Rgb> px;
    const Rgb& at(int x, int y) const { return px[std::size_t(y) * width + x]; }
};

Flat over(const RasterImage& image, Rgb fill) {
    Flat f{int(image.width), int(image.height), {}};
    f.px.reserve(std::size_t(f.width) * f.height);
    for (std::size_t i = 0; i < std::size_t(f.width) * f.height; ++i) {
        const std::uint8_t* p = &image.pixels[i * 4];
        auto mix = [&](int c, int under) { return (c * p[3] + under * (255 - p[3]) + 127) / 255; };
        f.px.push_back({mix(p[0], fill.r), mix(p[1], fill.g), mix(p[2], fill.b)});
    }
    return f;
}

int distance(const Rgb& a, const Rgb& b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b); }

// A card's top edge: a long run of the border colour with the card's fill right below it.
struct Edge {
    int x0, x1, y;
};

std::vector<Edge> card_tops(const Screen& s, Rgb border, Rgb fill) {
    std::vector<Edge> tops;
    for (int y = 0; y + 1 < s.height; ++y)
        for (int x = 0; x < s.width;) {
            int end = x;
            while (end < s.width && distance(s.at(end, y), border) == 0) ++end;
            if (end - x >= 150 && distance(s.at(x + 20, y + 1), fill) == 0) tops.push_back({x, end, y});
            x = end > x ? end : x + 1;
        }
    return tops;
}

struct Match {
    int x = 0, y = 0;
    long score = std::numeric_limits<long>::max();
};

// The best place of ref in the window [x0, x1] x [y0, y1] by its inked pixels.
Match place(const Screen& s, const Flat& ref, Rgb fill, int x0, int x1, int y0, int y1) {
    std::vector<std::pair<int, int>> ink;
    for (int y = 0; y < ref.height; y += 2)
        for (int x = 0; x < ref.width; x += 2)
            if (distance(ref.at(x, y), fill) > 120) ink.emplace_back(x, y);
    const std::size_t step = ink.size() > 600 ? ink.size() / 600 : 1;
    Match best;
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
            if (x < 0 || y < 0 || x + ref.width > s.width || y + ref.height > s.height) continue;
            long score = 0;
            for (std::size_t i = 0; i < ink.size() && score < best.score; i += step)
                score += distance(s.at(x + ink[i].first, y + ink[i].second), ref.at(ink[i].first, ink[i].second));
            if (score < best.score) best = {x, y, score};
        }
    return best;
}

// Over the pixels inked on the screen or in the reference: the card's plain fill around and
// between the marks would otherwise hide a blurred figure.
double mean_difference(const Screen& s, const Flat& ref, Rgb fill, int x0, int y0) {
    double sum = 0;
    long n = 0;
    for (int y = 0; y < ref.height; ++y)
        for (int x = 0; x < ref.width; ++x) {
            const Rgb shown = s.at(x0 + x, y0 + y);
            if (distance(shown, fill) <= 30 && distance(ref.at(x, y), fill) <= 30) continue;
            sum += distance(shown, ref.at(x, y));
            ++n;
        }
    return n ? sum / (3.0 * double(n)) : 0;
}

// The SVG with the underscores of its first text that has one drawn transparent: same layout,
// no underscore.
std::optional<std::string> without_underscores(const std::string& svg) {
    for (std::size_t at = svg.find("<text"); at != std::string::npos; at = svg.find("<text", at + 1)) {
        const std::size_t open = svg.find('>', at), close = svg.find("</text>", at);
        if (open == std::string::npos || close == std::string::npos || open > close) return std::nullopt;
        const std::string content = svg.substr(open + 1, close - open - 1);
        if (content.find('_') == std::string::npos || content.find('<') != std::string::npos) continue;
        std::string hidden;
        for (char c : content) hidden += c == '_' ? std::string(R"(<tspan fill-opacity="0">_</tspan>)") : std::string(1, c);
        return svg.substr(0, open + 1) + hidden + svg.substr(close);
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: figure_match <screenshot.ppm> <capability> light|dark <least figures found>\n");
        return 2;
    }
    const std::optional<Screen> screen = read_ppm(argv[1]);
    if (!screen) {
        std::fprintf(stderr, "cannot read %s\n", argv[1]);
        return 2;
    }
    const bool dark = std::string(argv[3]) == "dark";
    const int least = std::atoi(argv[4]);
    const Rgb fill = dark ? Rgb{0x1d, 0x1c, 0x25} : Rgb{0xff, 0xff, 0xff};
    const Rgb border = dark ? Rgb{0x30, 0x2e, 0x3b} : Rgb{0xe0, 0xde, 0xe8};

    const desk::ModelEntry& entry = *desk::find_model_entry("data_science_ml");
    std::optional<desk::CapabilityForm> form = desk::build_capability_form(argv[2]);
    if (!form) {
        std::fprintf(stderr, "no capability %s\n", argv[2]);
        return 2;
    }
    const desk::ComputeRun run = desk::run_compute(entry, *form);
    const std::vector<desk::FigureImage> figures =
        desk::draw_figures_with(desk::shipped_figure_planner(), entry.accessor, run.request_text, dark, 1.0f);
    const std::vector<Edge> tops = card_tops(*screen, border, fill);

    struct Placed {
        const desk::FigureImage* figure;
        Match at;
        Flat ref;
        double mean;
    };
    std::vector<Placed> placed;
    for (const desk::FigureImage& f : figures) {
        // Over every card, the widths its content could show the figure at, and the places it could start.
        Match best;
        std::optional<Flat> best_ref;
        for (const Edge& e : tops) {
            const int run_width = e.x1 - e.x0;
            for (int w = run_width - 24; w <= run_width - 4; ++w) {
                if (w < 50) continue;
                auto raster = desk::render_figure_svg(f.svg, dark, 1.0f, desk::FigureFit{float(w), 1});
                if (!raster || int(raster->width) != w) continue;
                Flat ref = over(*raster, fill);
                const Match m = place(*screen, ref, fill, e.x0 - 12, e.x0 + 18, e.y + 8, e.y + 90);
                if (m.score < best.score) {
                    best = m;
                    best_ref = std::move(ref);
                }
            }
        }
        if (!best_ref) {
            std::printf("%s: not on the screen\n", f.slug.c_str());
            continue;
        }
        const double mean = mean_difference(*screen, *best_ref, fill, best.x, best.y);
        placed.push_back({&f, best, std::move(*best_ref), mean});
    }
    int found = 0, failed = 0;
    for (const Placed& p : placed) {
        const char* slug = p.figure->slug.c_str();
        // Figures alike (the same sweep over another entry) find the same place; it is the closest one's.
        bool taken = false;
        for (const Placed& q : placed)
            if (&q != &p && q.at.x == p.at.x && q.at.y == p.at.y && (q.mean < p.mean || (q.mean == p.mean && &q < &p)))
                taken = true;
        if (taken || p.mean >= kMeanBound) {
            std::printf("%s: best place %d,%d at %d px differs by %.2f%s: not found at its size\n", slug, p.at.x, p.at.y,
                        p.ref.width, p.mean, taken ? " (another figure's place)" : "");
            continue;
        }
        ++found;
        std::printf("%s: at %d,%d, %d x %d px, mean difference %.2f\n", slug, p.at.x, p.at.y, p.ref.width, p.ref.height,
                    p.mean);
        // The underscore: where the direct raster has its ink, the screen must have it too.
        if (std::optional<std::string> hidden = without_underscores(p.figure->svg)) {
            auto bare = desk::render_figure_svg(*hidden, dark, 1.0f, desk::FigureFit{float(p.ref.width), 1});
            if (!bare) continue;
            const Flat without = over(*bare, fill);
            long to_with = 0, to_without = 0, n = 0;
            for (int y = 0; y < without.height; ++y)
                for (int x = 0; x < without.width; ++x) {
                    if (distance(p.ref.at(x, y), without.at(x, y)) < 90) continue;
                    const Rgb shown = screen->at(p.at.x + x, p.at.y + y);
                    to_with += distance(shown, p.ref.at(x, y));
                    to_without += distance(shown, without.at(x, y));
                    ++n;
                }
            const bool present = n > 0 && to_with * 3 < to_without;
            std::printf("%s: underscore of a label, %ld px: %s (difference %ld with it, %ld without)\n", slug, n,
                        present ? "present" : "MISSING", n ? to_with / n : 0, n ? to_without / n : 0);
            if (!present) ++failed;
        }
    }
    std::printf("%d of %zu figures found at their size\n", found, figures.size());
    if (found < least) {
        std::printf("FAIL: fewer than %d\n", least);
        return 1;
    }
    return failed ? 1 : 0;
}
