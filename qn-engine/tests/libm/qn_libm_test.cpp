/*
 * Calls the functions of qn::libm through tables of function pointers and compares their results
 * with fixed 64-bit patterns, with no tolerance. Invalid arguments have a test of their own, since
 * there only the NaN as such matters and not its bits. The last test looks at addresses instead of
 * results and shows that the qn_musl_ symbols and the host's sin are loaded from different places.
 */
#include "qn/libm/qn_libm.h"

#include <dlfcn.h>
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Results pinned from musl. Where the comment is silent the result is also the correctly
// rounded one; the commented rows are musl's own rounding (within an ulp), where this
// machine's glibc answers differently, so they fail if glibc's code were ever called.
struct Unary {
    // Used only to label a failure; the function called is the pointer beside it.
    const char* name;
    double (*f)(double);
    double x;
    // The expected double as its IEEE 754 bits, sign first: 0x3ff0000000000000 is 1.0. The
    // domain-error test puts 0 here and does not read it.
    std::uint64_t bits;
};

// The same row for functions of two arguments, passed in the order x, y; for atan2 that makes x
// the ordinate, the first parameter of the C function.
struct Binary {
    const char* name;
    double (*f)(double, double);
    double x, y;
    std::uint64_t bits;
};

TEST(QnLibm, UnaryResultsAreMuslsBitForBit) {
    // Besides ordinary values the rows cover the edges: sin(-0.0) keeps its sign bit, exp gives
    // infinity at 710 and zero at -745.2, and exp2(-1074) is the smallest subnormal, whose pattern
    // is 1. tan near pi/2 stays finite because no double equals pi/2 exactly. asin(1) and acos(-1)
    // differ only in the exponent, being pi/2 and pi. A changed argument needs a new pattern, as
    // the two belong together.
    const Unary cases[] = {
        {"sin", qn::libm::sin, 1.0, 0x3feaed548f090ceeULL},
        {"sin", qn::libm::sin, 1e22, 0xbfeb453ab76bf397ULL},
        {"sin", qn::libm::sin, -0.0, 0x8000000000000000ULL},
        {"sin", qn::libm::sin, -0.1754872050586056, 0xbfc658e54adc3503ULL},  // glibc here: -0.1745878806617967
        {"cos", qn::libm::cos, 1.0, 0x3fe14a280fb5068cULL},
        {"cos", qn::libm::cos, 1e300, 0xbfe2699022adc4c1ULL},
        {"cos", qn::libm::cos, 2.6729950668886859, 0xbfec8cec5a03cae3ULL},  // glibc here: -0.8922025449849937
        {"tan", qn::libm::tan, 1.0, 0x3ff8eb245cbee3a6ULL},
        {"tan", qn::libm::tan, 1.5707963267948966, 0x434d02967c31cdb5ULL},
        {"tan", qn::libm::tan, -2.0550975187162308, 0x3ffe69bd05d5369cULL},  // glibc here: 1.9008150317999146
        {"asin", qn::libm::asin, 0.5, 0x3fe0c152382d7366ULL},
        {"asin", qn::libm::asin, 1.0, 0x3ff921fb54442d18ULL},
        {"asin", qn::libm::asin, 0.53115136743148195, 0x3fe1eb2ee85909c6ULL},  // glibc here: 0.5599588907282901
        {"acos", qn::libm::acos, 0.5, 0x3ff0c152382d7366ULL},
        {"acos", qn::libm::acos, -1.0, 0x400921fb54442d18ULL},
        {"acos", qn::libm::acos, 0.66238457591516109, 0x3feb18fa4f36f60cULL},  // glibc here: 0.8467990443384122
        {"atan", qn::libm::atan, 1.0, 0x3fe921fb54442d18ULL},
        {"atan", qn::libm::atan, 1e300, 0x3ff921fb54442d18ULL},
        {"atan", qn::libm::atan, -1.16390516340997, 0xbfeb8d4d858c0cd5ULL},  // glibc here: -0.8609988792744852
        {"sinh", qn::libm::sinh, 1.0, 0x3ff2cd9fc44eb982ULL},
        {"sinh", qn::libm::sinh, -0.37007914349506832, 0xbfd83abb9958a911ULL},  // glibc here: -0.3785847661516907
        {"sinh", qn::libm::sinh, 710.0, 0x7fe3e21a464507f9ULL},  // glibc here: 1.1169973830808557e+308
        {"cosh", qn::libm::cosh, 1.0, 0x3ff8b07551d9f550ULL},
        {"cosh", qn::libm::cosh, -710.4, 0x7feda98a7371610bULL},  // glibc here: 1.6663642832806494e+308
        {"cosh", qn::libm::cosh, 0.41818323271139146, 0x3ff16b65fd1e2079ULL},  // glibc here: 1.0887203109178056
        {"tanh", qn::libm::tanh, 0.5, 0x3fdd9353d7568af3ULL},
        {"tanh", qn::libm::tanh, 20.0, 0x3ff0000000000000ULL},
        {"tanh", qn::libm::tanh, 0.99053148195460761, 0x3fe83e2afd313388ULL},  // glibc here: 0.7575888581428539
        {"asinh", qn::libm::asinh, 1.0, 0x3fec34366179d427ULL},
        {"asinh", qn::libm::asinh, -0.33822289249616677, 0xbfd540e3093ac654ULL},  // glibc here: -0.33208537961318035
        {"acosh", qn::libm::acosh, 2.0, 0x3ff5124271980434ULL},
        {"acosh", qn::libm::acosh, 1.089245781385646, 0x3fdad77b9151a10cULL},  // glibc here: 0.41940201941771765
        {"atanh", qn::libm::atanh, 0.5, 0x3fe193ea7aad030aULL},
        {"atanh", qn::libm::atanh, -0.10951525252934403, 0xbfbc2617e1dbbe60ULL},  // glibc here: -0.10995625747795533
        {"exp", qn::libm::exp, 1.0, 0x4005bf0a8b145769ULL},
        {"exp", qn::libm::exp, 709.78, 0x7fefe9ce5c4c52b4ULL},
        {"exp", qn::libm::exp, -745.2, 0x0000000000000000ULL},
        {"exp", qn::libm::exp, 710.0, 0x7ff0000000000000ULL},
        {"exp", qn::libm::exp, 1.0440984476959478, 0x4006ba08553d1852ULL},  // glibc here: 2.8408362063665122
        {"exp2", qn::libm::exp2, 0.5, 0x3ff6a09e667f3bcdULL},
        {"exp2", qn::libm::exp2, 0.3, 0x3ff3b2c47bff8329ULL},
        {"exp2", qn::libm::exp2, -1022.5, 0x000b504f333f9de6ULL},
        {"exp2", qn::libm::exp2, -1074.0, 0x0000000000000001ULL},
        {"exp2", qn::libm::exp2, 1024.0, 0x7ff0000000000000ULL},
        {"expm1", qn::libm::expm1, 1e-10, 0x3ddb7cdfd9dda4e3ULL},
        {"expm1", qn::libm::expm1, 1.0, 0x3ffb7e151628aed2ULL},
        {"expm1", qn::libm::expm1, -0.25851217044184827, 0xbfcd288ffb2e5e5aULL},  // glibc here: -0.22780036701873277
        {"log", qn::libm::log, 10.0, 0x40026bb1bbb55516ULL},
        {"log", qn::libm::log, 1e-310, 0xc0864e69394d9508ULL},
        {"log", qn::libm::log, 1832.7142558187813, 0x401e0de0edb66fa3ULL},  // glibc here: 7.51355334688188
        {"log2", qn::libm::log2, 10.0, 0x400a934f0979a371ULL},
        {"log2", qn::libm::log2, 0.75, 0xbfda8ff971810a5eULL},
        {"log2", qn::libm::log2, 1247.4321657319983, 0x402491ca2e8bb3b7ULL},  // glibc here: 10.284745649865599
        {"log10", qn::libm::log10, 2.0, 0x3fd34413509f79ffULL},
        {"log10", qn::libm::log10, 1e-5, 0xc014000000000000ULL},
        {"log10", qn::libm::log10, 7.3537224413824376, 0x3febba6d60e3fa23ULL},  // glibc here: 0.8665072338479303
        {"log1p", qn::libm::log1p, 1e-10, 0x3ddb7cdfd9d1d693ULL},
        {"log1p", qn::libm::log1p, 1.0, 0x3fe62e42fefa39efULL},
        {"log1p", qn::libm::log1p, -0.37690651491257743, 0xbfde46980fa51397ULL},  // glibc here: -0.4730587151319069
        {"cbrt", qn::libm::cbrt, 3.0, 0x3ff7137449123ef6ULL},
        {"cbrt", qn::libm::cbrt, -27.0, 0xc008000000000000ULL},  // glibc here: -3.0000000000000004
        {"cbrt", qn::libm::cbrt, 1102.5067686834786, 0x4024a9493615d224ULL},  // glibc here: 10.330636682666475
        {"erf", qn::libm::erf, 0.5, 0x3fe0a7ef5c18edd2ULL},
        {"erf", qn::libm::erf, 6.0, 0x3ff0000000000000ULL},
        {"erf", qn::libm::erf, -1.2403886526951218, 0xbfed758cd5540520ULL},  // glibc here: -0.9205993811193912
        {"erfc", qn::libm::erfc, 0.5, 0x3fdeb02147ce245cULL},
        {"erfc", qn::libm::erfc, 10.0, 0x36a7d8a7f2a8a2cfULL},  // glibc here: 2.088487583762545e-45
        {"erfc", qn::libm::erfc, -1.0, 0x3ffd7bb3d3a08445ULL},  // glibc here: 1.842700792949715
        {"erfc", qn::libm::erfc, 0.83939482613542893, 0x3fce1adbde321716ULL},  // glibc here: 0.23519466733358085
    };
    // The bits are compared, not the doubles, because == would take -0.0 for 0.0 and so miss a
    // lost sign.
    for (const auto& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.f(c.x)), c.bits) << c.name << "(" << c.x << ")";
}

TEST(QnLibm, BinaryResultsAreMuslsBitForBit) {
    // The signs of zeros matter to atan2: (0.0, -0.0) gives pi and (-0.0, -1.0) gives -pi. pow(-8,
    // 3) is -512, as a whole exponent allows a negative base. fmod takes the sign of its first
    // argument, so -7.5 and 2 leave -1.5, and its remainder is exact even for 1e300, where the
    // quotient itself has no exact double.
    const Binary cases[] = {
        {"atan2", qn::libm::atan2, 1.0, 2.0, 0x3fddac670561bb4fULL},
        {"atan2", qn::libm::atan2, 0.0, -0.0, 0x400921fb54442d18ULL},
        {"atan2", qn::libm::atan2, -0.0, -1.0, 0xc00921fb54442d18ULL},
        {"atan2", qn::libm::atan2, 1.0, -3.0, 0x40068f095fdf593cULL},
        {"pow", qn::libm::pow, 2.0, 0.5, 0x3ff6a09e667f3bcdULL},
        {"pow", qn::libm::pow, 10.0, -2.0, 0x3f847ae147ae147bULL},
        {"pow", qn::libm::pow, -8.0, 3.0, 0xc080000000000000ULL},
        {"pow", qn::libm::pow, 2.0, -1074.0, 0x0000000000000001ULL},
        {"pow", qn::libm::pow, 1.5939406356513566, -18.198552362149208, 0x3f2b170e75b95cb4ULL},  // glibc here: 0.00020668078910788187
        {"fmod", qn::libm::fmod, 10.0, 3.0, 0x3ff0000000000000ULL},
        {"fmod", qn::libm::fmod, -7.5, 2.0, 0xbff8000000000000ULL},
        {"fmod", qn::libm::fmod, 1e300, 3.0, 0x0000000000000000ULL},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::bit_cast<std::uint64_t>(c.f(c.x, c.y)), c.bits)
            << c.name << "(" << c.x << ", " << c.y << ")";
}

TEST(QnLibm, DomainErrorsGiveNaN) {
    // Each argument lies outside the real domain of its function, such as 1.5 for asin, which
    // takes -1 to 1; for sin it is infinity.
    const Unary cases[] = {
        {"log", qn::libm::log, -1.0, 0},
        {"log2", qn::libm::log2, -0.5, 0},
        {"log10", qn::libm::log10, -2.0, 0},
        {"log1p", qn::libm::log1p, -2.0, 0},
        {"asin", qn::libm::asin, 1.5, 0},
        {"acos", qn::libm::acos, -1.5, 0},
        {"acosh", qn::libm::acosh, 0.5, 0},
        {"atanh", qn::libm::atanh, 2.0, 0},
        {"sin", qn::libm::sin, INFINITY, 0},
    };
    // isnan is used because a NaN is unequal even to itself, so EXPECT_EQ could not succeed. It
    // leaves the sign and payload of the NaN open.
    for (const auto& c : cases) EXPECT_TRUE(std::isnan(c.f(c.x))) << c.name << "(" << c.x << ")";
    // 1.0 / 3.0 is a double close to a third and not a whole number, so a negative base has no
    // real result, although the cube root of -8 is -2. cbrt is the function that takes negative
    // arguments.
    EXPECT_TRUE(std::isnan(qn::libm::pow(-8.0, 1.0 / 3.0)));
    EXPECT_TRUE(std::isnan(qn::libm::fmod(1.0, 0.0)));
    // At a pole the result is an infinity and not NaN: log at 0 and atanh at -1 both go to minus
    // infinity. Infinities of one sign compare equal, so EXPECT_EQ works here.
    EXPECT_EQ(qn::libm::log(0.0), -INFINITY);
    EXPECT_EQ(qn::libm::atanh(-1.0), -INFINITY);
}

// The prefixed copies live in this program, not in a shared libm.
TEST(QnLibm, SymbolsResolveToThePrefixedCopies) {
    // dladdr takes a data pointer, so the function addresses have to be cast.
    const void* ours[] = {reinterpret_cast<const void*>(&qn_musl_sin),
                          reinterpret_cast<const void*>(&qn_musl_pow),
                          reinterpret_cast<const void*>(&qn_musl_erfc)};
    // qn_musl_exp serves as the reference: the base address of the object that holds it is what
    // the others are compared with.
    Dl_info self{};
    // dladdr returns 0 when it finds no object for the address. The test must stop then, because
    // both base addresses could still be null from their initialisers and would compare equal.
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(&qn_musl_exp), &self), 0);
    for (const void* p : ours) {
        Dl_info info{};
        ASSERT_NE(dladdr(p, &info), 0);
        // Equal base addresses mean that both functions were loaded as part of the same executable
        // or shared library.
        EXPECT_EQ(info.dli_fbase, self.dli_fbase);
    }
    Dl_info host{};
    // The declared pointer type picks the double version if ::sin is overloaded.
    double (*host_sin)(double) = ::sin;
    ASSERT_NE(dladdr(reinterpret_cast<const void*>(host_sin), &host), 0);
    // Expects the host's sin in another loaded object, so the program has to use a shared libm;
    // with libm linked in statically both bases would be the same and this would fail.
    EXPECT_NE(host.dli_fbase, self.dli_fbase);
}

}  // namespace
