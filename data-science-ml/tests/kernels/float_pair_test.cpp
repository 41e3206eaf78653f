#include "kernels/float_pair.h"

#include <gtest/gtest.h>
#include <mpfr.h>

namespace dsml {
namespace {

// The pair exponential within its stated bound (kPairExpError of the value and 2^-1070) of
// mpmath's exp of the exact pair: at 0 and beside it, both edges of the reduction's ln 2 / 128
// and of its table's last step, with a low part, where the scale leaves the normal floats, at
// the floats' bottom and top.
TEST(FloatPair, ExponentialWithinItsBound) {
    struct Case {
        double hi, lo;
        const char* exact;  // exp(hi + lo), mpmath at 400 bits
    } cases[] = {
        {0.0, 0.0, "1.0"},
        {-0x1.56e1fc2f8f359p-997, 0.0, "1.0"},
        {0x1p+0, 0.0, "2.718281828459045235360287471352662497757"},
        {-0x1p+0, 0x1p-60, "3.678794411714423219146083216261257390366e-1"},
        {-0x1.62e42fefa39efp-2, 0.0, "7.071067811865475325999130019037270466539e-1"},
        {-0x1.62e42fefa804dp-2, 0.0, "7.071067811858404414611451173352786975055e-1"},
        {-0x1.62e42fef9f391p-2, 0.0, "7.071067811872546237386815935476720917682e-1"},
        {-0x1.5p+3, -0x1p-50, "2.753644934974713340013102949146465799673e-5"},
        {-0x1.91p+6, 0.0, "2.897198083210147807197361066895866065587e-44"},
        {-0x1.5a92d6d005c94p+9, 0.0, "9.332636185031766961556491039279114555713e-302"},
        {-0x1.5e1p+9, 0x1p-45, "8.701134010354234095591705456574216908826e-305"},
        {-0x1.624p+9, 0.0, "2.00613230533130582038063685321670817112e-308"},
        {-0x1.748p+9, 0.0, "2.822350730471937076353440082059782620824e-324"},
        {-0x1.74f3333333333p+9, 0.0, "1.147482176156632901337599858329675364511e-324"},
        {0x1.5ep+9, 0.0, "1.014232054735004509455329595231267615205e+304"},
        {0x1.62e42fefa39efp-8, 0.0, "1.005429901112802821169224658378436886977"},
        {-0x1.62e42fefa39efp-8, 0.0, "9.945994234836331758326747662286574069217e-1"},
        {-0x1.62e42ff0a39efp-8, 0.0, "9.945994234827285929266304042718654505614e-1"},
        {-0x1.69fd3b22830dbp-8, 0.0, "9.944917099750639569855164888801703341492e-1"},
        {0x1.601e678fc457bp-1, 0.0, "1.98919884696726627620386257592463570719"},
        {0x1.ap+1, 0x1p-52, "2.579033991719306781568594546477599032566e+1"},
        {-0x1.11p+4, 0.0, "3.889111572261007422198489572712026742267e-8"},
        {-0x1.6232bdd7abcd2p+9, 0.0, "2.225073858507262517921730729177906920153e-308"},
        {-0x1.623392c6fbc35p+9, 0.0, "2.210661639438094733187502841527027867382e-308"},
        {0x1.628b0c6bffbafp+9, 0.0, "8.959308397629293632068540690290390519442e+307"},
    };
    mpfr_t exact, error, allowed;
    mpfr_inits2(400, exact, error, allowed, static_cast<mpfr_ptr>(nullptr));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exact);
        const kernels::FloatPair e = kernels::exp_pair({c.hi, c.lo});
        ASSERT_EQ(mpfr_set_str(exact, c.exact, 10, MPFR_RNDN), 0);
        mpfr_set_d(error, e.hi, MPFR_RNDN);
        mpfr_add_d(error, error, e.lo, MPFR_RNDN);
        mpfr_sub(error, error, exact, MPFR_RNDN);
        mpfr_abs(error, error, MPFR_RNDN);
        mpfr_mul_d(allowed, exact, kernels::kPairExpError, MPFR_RNDN);
        mpfr_add_d(allowed, allowed, 0x1p-1070, MPFR_RNDN);
        EXPECT_LE(mpfr_cmp(error, allowed), 0) << mpfr_get_d(error, MPFR_RNDN);
    }
    mpfr_clears(exact, error, allowed, static_cast<mpfr_ptr>(nullptr));
}

}  // namespace
}  // namespace dsml
