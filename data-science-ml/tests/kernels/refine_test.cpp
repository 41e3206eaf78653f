// The refinement proves a value's 12 digits only when no midpoint between two 12-digit decimals
// lies within its bound, and gives a float the result writer rounds to the value's side.
#include "kernels/refine.h"

#include <gtest/gtest.h>

#include <mpfr.h>

#include <cmath>
#include <cstdlib>

#include "dsml/tidy.h"

namespace dsml::kernels {
namespace {

// A working value of the given decimal text at the given precision, its size the value itself.
std::optional<Refined> judged_text(const char* text, mpfr_prec_t bits) {
    Working w(bits);
    mpfr_set_str(w.value(), text, 10, MPFR_RNDN);
    w.add_size(w.value());
    return judged(w);
}

TEST(Refine, DigitsAreProvedOnTheValuesSideOfAMidpoint) {
    struct Case {
        const char* name;
        const char* value;
        mpfr_prec_t bits;
        const char* shown;  // nullptr: not proved at this precision
    } cases[] = {
        // sigma(1e-11) = 0.50000000000249999...: the nearest float lies above the midpoint.
        {"just below a midpoint", "0.500000000002499999999999999999583", 256, "0.500000000002"},
        {"just above it", "0.500000000002500000000000000000417", 256, "0.500000000003"},
        {"a midpoint inside the bound", "0.5000000000025000000000000000000000000001", 128, nullptr},
        {"far from any midpoint", "0.123456789012345", 128, "0.123456789012"},
        {"negative, just below a midpoint", "-4.0265130975150001082910315e210", 256, "-4.02651309752e210"},
    };
    for (const Case& c : cases) {
        const std::optional<Refined> r = judged_text(c.value, c.bits);
        if (!c.shown) {
            EXPECT_FALSE(r.has_value()) << c.name;
            continue;
        }
        ASSERT_TRUE(r.has_value()) << c.name;
        EXPECT_EQ(r->proof, Proof::Digits) << c.name;
        EXPECT_EQ(twelve_digit_float(r->value), std::strtod(c.shown, nullptr)) << c.name;
    }
}

// A value exactly on a midpoint proves nothing at any precision: refine gives up at its cap, and
// refine_or_nearest gives the value's nearest float instead, here the value itself, which the
// writer rounds half to even.
TEST(Refine, AValueOnAMidpointTakesItsNearestFloat) {
    struct Case {
        const char* name;
        double value;
        const char* shown;
    } cases[] = {
        {"2^-18 = 3.814697265625e-6, on a midpoint", 0x1p-18, "3.81469726562e-6"},
        {"the float above it, off every midpoint", std::nextafter(0x1p-18, 1.0), "3.81469726563e-6"},
    };
    for (const Case& c : cases) {
        const auto evaluate = [&](Working& w) {
            mpfr_set_d(w.value(), c.value, MPFR_RNDN);
            w.set_size(w.value());
        };
        const bool on_midpoint = refine(evaluate).proof == Proof::Nothing;
        EXPECT_EQ(on_midpoint, c.value == 0x1p-18) << c.name;
        const Refined r = refine_or_nearest(evaluate);
        EXPECT_EQ(r.proof, Proof::Digits) << c.name;
        EXPECT_EQ(twelve_digit_float(r.value), std::strtod(c.shown, nullptr)) << c.name;
    }
}

}  // namespace
}  // namespace dsml::kernels
