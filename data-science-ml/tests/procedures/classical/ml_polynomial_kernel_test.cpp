/*
 * Holds the polynomial kernel (gamma * x.z + coef0)^degree to exact rational results, to its
 * refusal messages and to the steps it takes. Stored fractions go through the same tidying as the
 * procedure's output, so agreement is tested as equal text, with no tolerance. The remaining cases
 * pair a delayed call with the full text it must give, and they lean on operands whose sum,
 * product or power a double would round away, underflow or overflow.
 */
#include "procedures/classical.h"

#include "dsml/tidy.h"
#include "procedures/classical/classical_cases.h"
#include "procedures/step_cases.h"

namespace dsml {
namespace {

using namespace test;

// One kernel with its inputs; x and z must have equal length. The structured example works out as
// 1*3 + 2*4 = 11, then (1*11 + 1)^2 = 144. The template gives 0.5*2.5 + 2 = 13/4, whose cube is
// 2197/64. In "cancelling terms" a double sum would lose the 1 in 1e16 + 1 and end at 0 instead of
// 1.
struct Reference {
    const char* name;
    std::vector<double> x, z;
    double gamma, coef0;
    int degree;
    // Kept as decimal text because the random cases run to hundreds of digits, far past any
    // built-in integer. Write new pairs in lowest terms with a positive denominator: the mpq_class
    // constructor used below does not reduce them, and GMP's rational arithmetic expects reduced
    // values.
    const char *numerator, *denominator;  // the exact kernel
};

// Exact kernels from fractions, in reference_values.py.
const Reference kReference[] = {
    {"structured example", {1.0, 2.0}, {3.0, 4.0}, 1.0, 1.0, 2, "144", "1"},
    {"template", {1.0, -1.0, 0.5}, {2.0, 0.0, 1.0}, 0.5, 2.0, 3, "2197", "64"},
    {"gamma 0 leaves coef0^degree", {1.0, 2.0}, {3.0, 4.0}, 0.0, -2.0, 3, "-8", "1"},
    {"cancelling terms", {1e+16, 1.0}, {1.0, 1.0}, 1.0, -1e+16, 1, "1", "1"},
    {"random 0", {-2.61, 0.54}, {-2.81, 2.03}, 1.3, 1.81, 6, "614804307048621640631055349323512496533013395895052983738534253507122713371573086582752356244262794284234979069730024185393421339768110442451294934652346335924913643523023019074380463488559344189532257603594839981683568191282461872724248231035651602595410198170103242224038008334127809", "141812983367708498267942666831007057202459354558886953263833223277658525196114003519551116418471942004184601191539094262166460537485590525416453416929473364427849849743600833315151825889043592154525680139765876503569388266265666970077237981829515274335102568192877188951851401216"},
    {"random 1", {-2.59}, {-1.0}, 0.22, 1.4, 5, "3180961644690799254132467755089085312214062594359463656553563760151972094123372677537674812263141722423894499401310237025188606465861167609458052272750673199", "107262463439540776796592199985646769019834926564739147021788491549774112240588375814414994385335227421520254865491888406830031062495572559571469192048672768"},
    {"random 2", {2.36, -1.97, -2.25, 2.75}, {2.15, 2.28, 1.79, 1.26}, 1.19, 1.59, 7, "92269703347432953529668955879672395544359936460662440114928438394047496594042685756950990184944959283248070233255237698858952959668548809572907897072126650722229789743914296733546027575078931077306331785175100251473241283960923318633361142061621709023493915926684258585458916284326895821135915596561600903992539072020644108601", "3238436052916969893639925547502676912792906396226273893710421728438885433087925550271366139222993991922993245829068990582236939798172695629872214399051816158744278788425061781831470523873491461459836282855563921096992119734795083177889653690386552901452960904197740312837334633843688040514981240138336100212923323857495916544"},
    {"random 3", {0.42, 1.09, -0.52}, {-2.69, 0.17, 0.01}, 0.64, 0.39, 7, "-694611297833211631021808363801892738914069705247527719899021700090886128076531850664635064892563874405540172432443951985937312462748921358686993236813933530301579771340883510547248313404496802647635787549689659892631058594961031887572170676748300374427079743395494448221920526752607970893169018695272845265990549160472203858469247708625193", "29869300533616733140640817245705921293523346554414452661228221470175633689498026524309992157303697164216720950621830589133036625173357495434733211372173157073273668443105772486870011326667946484185572662178626915082088758825602391889183658279443370529736250961852912046691798146247876952203635599887659783917258902914469991828456112504598167552"},
};

TEST(PolynomialKernel, AgreesWithExactReference) {
    for (const Reference& c : kReference) {
        const qn::PyResult r = ml_polynomial_kernel(list_of(c.x), list_of(c.z), F(c.gamma), F(c.coef0), I(c.degree));
        // the tidied value is the exact kernel's float cut to 12 digits
        const mpq_class exact(mpz_class(c.numerator), mpz_class(c.denominator));
        // Sending the expected fraction through tidy_value gives both sides the same rounding and
        // the same formatting, so the comparison below can be exact. The template's 2197/64, for
        // instance, is 34.328125.
        const qn::PyResult want = tidy_value(qn::new_fraction(exact));
        EXPECT_EQ(result_text(output(r, "kernel")), result_text(want)) << c.name;
    }
}

TEST(PolynomialKernel, Refusals) {
    // Degrees 0 and 11 are the first values outside the range, and F(2) shows that a float is
    // refused even when its value is whole. For the kernel below the floats, x.z is 1.1e-199,
    // gamma brings it to 1.1e-299 and the cube is about 1.3e-897, the size quoted in the message.
    // A result too large is reported differently, by naming an operand: in the last case 11 *
    // 1e300 squared is about 1.2e602, and gamma is the one blamed.
    expect_cases({
        {"lengths", [] { return ml_polynomial_kernel(Fl({1, 2}), Fl({1}), F(1), F(1), I(2)); },
         value_error_text("x and z must have the same length")},
        {"coef0 not finite", [] { return ml_polynomial_kernel(Fl({1}), Fl({1}), F(1), F(INFINITY), I(2)); },
         value_error_text("coef0 must be a finite number")},
        {"degree 0", [] { return ml_polynomial_kernel(Fl({1}), Fl({1}), F(1), F(1), I(0)); },
         value_error_text("degree must be a whole number from 1 to 10")},
        {"degree 11", [] { return ml_polynomial_kernel(Fl({1}), Fl({1}), F(1), F(1), I(11)); },
         value_error_text("degree must be a whole number from 1 to 10")},
        {"degree 2.0", [] { return ml_polynomial_kernel(Fl({1}), Fl({1}), F(1), F(1), F(2)); },
         value_error_text("degree must be a whole number from 1 to 10")},
        // The kernel scales with its operands: 1.3e603 has no float to show; 1.3e-897 and 1.0e-320,
        // below them, are named by their size.
        {"a kernel below the floats",
         [] { return ml_polynomial_kernel(Fl({1e-100, 2e-100}), Fl({3e-100, 4e-100}), F(1e-100), F(0), I(3)); },
         value_error_text("with these inputs, kernel comes out at about 1e-897, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"every operand near 1e-160",
         [] { return ml_polynomial_kernel(Fl({1e-160, 2e-160}), Fl({3e-160, 4e-160}), F(1e-160), F(1e-160), I(2)); },
         value_error_text("with these inputs, kernel comes out at about 1e-321, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"a kernel past the floats",
         [] { return ml_polynomial_kernel(Fl({1e100, 2e100}), Fl({3e100, 4e100}), F(1), F(0), I(3)); },
         value_error_text("z is outside the range this computation handles")},
        {"only gamma far out", [] { return ml_polynomial_kernel(Fl({1, 2}), Fl({3, 4}), F(1e300), F(0), I(2)); },
         value_error_text("gamma is outside the range this computation handles")},
    });
}

// Products that cancel across far apart sizes, with the steps their operations take.
TEST(PolynomialKernel, ExtremeMagnitudesAndTheirSteps) {
    // The expected text ends in the step count, so a change in the number of counted operations
    // fails here even when the value stays right. Both cases with three coordinates take 13 steps
    // although their degrees are 3 and 10, and the one with four coordinates takes 14. The first
    // is 0.5 * -0.75 + 1 = 0.625, cubed to 0.244140625. In the last, x.z is 1 + 1 + 0.02 = 2.02,
    // so the base is 0.0202 - 2 = -1.9798, and the even power 10 makes it positive.
    expect_step_cases({
        {"a small dot product", [] { return ml_polynomial_kernel(Fl({1, 2, 3}), Fl({0.5, -1, 0.25}), F(0.5), I(1), I(3)); },
         "dict {'kernel': 0.244140625} in 13 steps"},
        // what is left, (2.5e-324)^2 = 6.2e-648, has no float to show and is named by its size
        {"huge products that cancel",
         [] { return ml_polynomial_kernel(Fl({1e150, -1e150, 5e-324, 3}), Fl({1e150, 1e150, 0.5, -0.0}), F(1), I(0), I(2)); },
         "Value(\"with these inputs, kernel comes out at about 1e-648, smaller than the smallest number this program can "
         "represent (about 1e-308): it is effectively zero\") in 14 steps"},
        {"tiny and huge coordinates",
         [] { return ml_polynomial_kernel(Fl({1e-300, 1e300, 0.1}), Fl({1e300, 1e-300, 0.2}), F(0.01), F(-2), I(10)); },
         "dict {'kernel': 925.152228234} in 13 steps"},
    });
}

}  // namespace
}  // namespace dsml
