/*
 * Picks the x values at which a figure is evaluated around an entered value. sweep_range turns the
 * value and its constraints into an interval, and sweep_samples fills that interval by grid, whole
 * numbers, geometric or even spacing, unless explicit values are given. Either way the entered
 * value ends up among the samples. whole_numbers is shared by the sampler and
 * whole_numbers_in_range, so both count the same integers.
 */
#include <algorithm>
#include <cmath>

#include "qn/figures/sweep.h"

namespace qn::figures {

namespace {

constexpr std::size_t kMaxExplicitSamples = 64;
constexpr std::size_t kMaxGridSteps = 8;  // each side of the entered value

}  // namespace

// Branch order is priority: a step overrides every other trait, and declared bounds clamp
// whichever interval was chosen.
std::pair<double, double> sweep_range(const SweepInput& in) {
    const double v = in.value;
    double lo, hi;
    if (in.step) {
        lo = v - 8 * *in.step;
        hi = v + 8 * *in.step;
    } else if (in.positive_only && v > 0) {
        lo = v / 10;
        hi = v * 10;
    } else if (in.signed_) {
        const double r = v == 0 ? 3 : 2 * std::fabs(v);
        lo = v - r;
        hi = v + r;
    } else if (in.integer && v >= 10) {
        lo = v - 20;
        hi = v + 20;
    } else if (in.integer) {
        // The floor of 4 keeps small values from getting a tiny range: 3 gives a radius of 4, so 0
        // to 7 once the low end stops at zero.
        const double r = std::max(std::ceil(0.75 * std::fabs(v)), 4.0);
        hi = v + r;
        lo = v < 0 ? v - r : std::max(v - r, 0.0);
    } else if (v == 0) {
        lo = -1;
        hi = 1;
    } else {
        // min and max keep the ends ordered for negative values: -4 gives -7 to -1.
        lo = std::min(0.25 * v, 1.75 * v);
        hi = std::max(0.25 * v, 1.75 * v);
    }
    if (in.min && !std::isnan(*in.min)) lo = std::max(lo, *in.min);
    if (in.max && !std::isnan(*in.max)) hi = std::min(hi, *in.max);
    // Clamping can empty or invert the interval, so it is reopened upward from lo.
    if (lo >= hi) hi = lo + (in.integer ? 4 : 1);
    return {lo, hi};
}

namespace {

// The first whole number of the range and how many follow it, the first counted.
std::pair<double, double> whole_numbers(const SweepInput& in) {
    const auto [lo, hi] = sweep_range(in);
    // Whole numbers only, even where a declared bound is not one.
    const double first = std::ceil(lo);
    return {first, std::max(std::floor(hi) - first + 1, 0.0)};
}

}  // namespace

std::size_t whole_numbers_in_range(const SweepInput& in) {
    if (in.values || in.step || !in.integer) return 0;
    const double n = whole_numbers(in).second;
    // Past the largest sweep any count serves; NaN from a value that is not a number counts none.
    return n >= 1 ? static_cast<std::size_t>(std::min(n, 1e9)) : 0;
}

std::vector<double> sweep_samples(const SweepInput& in, std::size_t count) {
    std::vector<double> out;
    const double v = in.value;
    if (in.values) {
        for (double x : *in.values)
            if (std::isfinite(x) && out.size() < kMaxExplicitSamples) out.push_back(x);
    } else {
        const auto [lo, hi] = sweep_range(in);
        const double c = static_cast<double>(count);
        if (in.step) {
            // A count of 9 gives k = 4, hence up to nine points; from 16 on, k stays at 8.
            const long k = static_cast<long>(count < 4 ? 1 : std::min(count / 2, kMaxGridSteps));
            for (long m = -k; m <= k; ++m) {
                const double x = static_cast<double>(m) * *in.step + v;
                if (lo <= x && x <= hi) out.push_back(x);
            }
        } else if (in.integer) {
            const auto [first, n] = whole_numbers(in);
            // Rounding the stride up keeps the samples within count: 41 numbers at count 10 give
            // stride 5 and nine samples.
            const double s = std::max(std::ceil(n / c), 1.0);
            for (double j = 0; j < n; j += s) out.push_back(first + j);
        } else if (in.positive_only && lo > 0) {
            // Equal ratios rather than equal gaps: 1 to 100 with count 3 gives 1, 10, 100.
            for (std::size_t i = 0; i < count; ++i)
                out.push_back(lo * std::pow(hi / lo, static_cast<double>(i) / (c - 1)));
        } else {
            for (std::size_t i = 0; i < count; ++i) out.push_back(static_cast<double>(i) * (hi - lo) / (c - 1) + lo);
        }
    }
    // Relative tolerance, so rounding in the spacing does not add a near-duplicate of v; the tiny
    // floor keeps it nonzero at v = 0.
    const double tol = std::max(std::fabs(v), 1e-300) * 1e-12;
    if (std::none_of(out.begin(), out.end(), [&](double s) { return std::fabs(s - v) <= tol; })) {
        // This can make the result one longer than count.
        out.push_back(v);
        std::stable_sort(out.begin(), out.end());
    }
    return out;
}

std::vector<double> thin_values(const std::vector<double>& values, std::size_t n) {
    if (values.size() <= n) return values;
    std::vector<double> out;
    // Evenly spaced indices that keep both ends: ten values thinned to 4 use indices 0, 3, 6, 9.
    for (std::size_t i = 0; i < n; ++i) out.push_back(values[i * (values.size() - 1) / (n - 1)]);
    return out;
}

}  // namespace qn::figures
