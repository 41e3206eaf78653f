// Rules of the model's sources that no compiler checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace dsml {
namespace {

namespace fs = std::filesystem;

// A line without its // comment and the insides of its string and character literals, so that
// "log1p(exp(-|z|))" in a comment or math_of("exp", x) is no call.
std::string code_of(const std::string& line) {
    std::string out;
    char quote = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (quote) {
            if (c == '\\') ++i;
            else if (c == quote) quote = 0, out += c;
            continue;
        }
        if (c == '/' && i + 1 < line.size() && line[i + 1] == '/') break;
        // A quote after a digit separates digits (1'000): no character literal opens there.
        if (c == '"' || (c == '\'' && (i == 0 || !std::isalnum(static_cast<unsigned char>(line[i - 1]))))) quote = c;
        out += c;
    }
    return out;
}

// The elementary functions that round, and differ between libms.
constexpr const char* kRounding =
    "exp|exp2|exp10|expm1|log|log2|log10|log1p|logb|pow|sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|"
    "tanh|asinh|acosh|atanh|cbrt|hypot|erf|erfc|tgamma|lgamma|lgamma_r|sincos|"
    "assoc_laguerre|assoc_legendre|beta|comp_ellint_1|comp_ellint_2|comp_ellint_3|cyl_bessel_i|"
    "cyl_bessel_j|cyl_bessel_k|cyl_neumann|ellint_1|ellint_2|ellint_3|expint|hermite|laguerre|"
    "legendre|riemann_zeta|sph_bessel|sph_legendre|sph_neumann";

// A call of one, or of its float or long double form, bare, as std:: or ::, or as a builtin;
// never a member, nor a name of another namespace (qn::libm::exp). Its name is group 1.
const std::regex& platform_math_call() {
    static const std::regex call(std::string("(?:^|[^A-Za-z0-9_:.>])(?:std::|::)?(?:__builtin_)?(") + kRounding +
                                 ")[fl]?\\s*\\(");
    return call;
}

// Results never depend on the platform's libm: a procedure computes the elementary functions with
// the runtime's own (qn::libm, kernels::math_of, kernels::float_power), never with <cmath>'s.
// <cmath> stays for what every platform does exactly or correctly rounded (sqrt, fma, floor,
// ldexp, frexp, fabs, ...).
TEST(SourceRules, ProceduresNeverCallThePlatformsMathFunctions) {
    // log10 of a magnitude picks the decimal digits kept; its tests pin it on every power of ten.
    const std::set<std::pair<std::string, std::string>> allowed{{"tidy.cpp", "log10"}};
    std::vector<std::string> found;
    std::size_t files = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(DSML_DIR) / "src")) {
        const std::string ext = entry.path().extension().string();
        if (ext != ".cpp" && ext != ".h") continue;
        ++files;
        std::ifstream in(entry.path());
        std::size_t number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            const std::string code = code_of(line);
            for (std::sregex_iterator m(code.begin(), code.end(), platform_math_call()), end; m != end; ++m) {
                const std::string name = (*m)[1];
                if (allowed.contains({entry.path().filename().string(), name})) continue;
                found.push_back(fs::relative(entry.path(), DSML_DIR).string() + ":" + std::to_string(number) + ": " +
                                name + " is the platform's: use qn::libm::" + name + " or kernels::math_of");
            }
        }
    }
    EXPECT_GT(files, 100u) << "the sources were not found under " << DSML_DIR;
    std::sort(found.begin(), found.end());
    for (const std::string& f : found) ADD_FAILURE() << f;
}

// The scanner itself: calls are found however written, and words that are no call are not.
TEST(SourceRules, ThePlatformMathScannerTellsCallsFromOtherWords) {
    const struct {
        const char* line;
        bool is_call;
    } cases[] = {
        {"y = std::exp(x);", true},
        {"y = exp (x);", true},
        {"y = ::powf(x, 2);", true},
        {"::log1p(x)", true},
        {"return __builtin_log1p(x);", true},
        {"y = std::exp2(x) * std::log10l(x);", true},
        {"y = qn::libm::exp(x);", false},
        {"y = libm::pow(x, y);", false},
        {"y = v.exp(x);", false},
        {"y = p->pow(x);", false},
        {"y = expo(x) + softmax_exp(x);", false},
        {"y = std::sqrt(x) + std::fma(a, b, c);", false},
        {"y = x; // exp(x) here", false},
        {"math_of(\"exp\", x)", false},
        {"f(\"exp(\")", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(std::regex_search(code_of(c.line), platform_math_call()), c.is_call) << c.line;
}

// A reference script beside a procedure test is the topic's reference_values.py, or
// <subject>_reference_values.py for a second one: one name to look for.
TEST(SourceRules, ReferenceScriptsFollowTheOneNameRule) {
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(DSML_DIR) / "tests" / "procedures")) {
        if (entry.path().extension() != ".py") continue;
        const std::string name = entry.path().filename().string();
        EXPECT_TRUE(name == "reference_values.py" || (name.ends_with("_reference_values.py") && name.size() > 20))
            << fs::relative(entry.path(), DSML_DIR).string() << ": name it reference_values.py or <subject>_reference_values.py";
    }
}

}  // namespace
}  // namespace dsml
