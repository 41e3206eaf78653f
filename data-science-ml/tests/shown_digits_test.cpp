// Every shown digit on the decimals people type. Rational outputs of short-decimal requests
// against an exact reference formed here in GMP from the inputs' binary values, rounded by its
// own decimal arithmetic; and the paths that still hand the result writer a float with no exact
// value, bound or proof, over every worked example and short-decimal variants of it.
#include <gtest/gtest.h>

#include <gmpxx.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "decimal_reference.h"
#include "dsml/model.h"
#include "dsml/tidy.h"
#include "qn/engine/compute.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using qn::Json;

// A decimal with 1 to 6 digits after the point, below 10 in magnitude, and its exact binary value.
struct Typed {
    std::string text;
    mpq_class exact;
};

Typed short_decimal(std::mt19937_64& random) {
    const int digits = 1 + int(random() % 6);
    const long scale = long(std::pow(10.0, digits));
    const long units = long(random() % std::uint64_t(20 * scale + 1)) - 10 * scale;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.*f", digits, double(units) / double(scale));
    return {buf, mpq_class(std::strtod(buf, nullptr))};
}

std::vector<Typed> short_decimals(std::mt19937_64& random, std::size_t n) {
    std::vector<Typed> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(short_decimal(random));
    return out;
}

std::string text_of(const std::vector<Typed>& v) {
    std::string s = "[";
    for (const Typed& t : v) s += (s.size() > 1 ? ", " : "") + t.text;
    return s + "]";
}

std::string text_of(const std::vector<std::vector<Typed>>& rows) {
    std::string s = "[";
    for (const auto& row : rows) s += (s.size() > 1 ? ", " : "") + text_of(row);
    return s + "]";
}

std::vector<std::vector<Typed>> short_rows(std::mt19937_64& random, std::size_t n, std::size_t d) {
    std::vector<std::vector<Typed>> rows;
    for (std::size_t i = 0; i < n; ++i) rows.push_back(short_decimals(random, d));
    return rows;
}

// A request and the exact value of each entry of the outputs it checks, in reading order.
struct Drawn {
    Json inputs;
    std::map<std::string, std::vector<mpq_class>> want;
};

// Within a relative 1e-13 of a midpoint between two 12-digit decimals.
bool near_midpoint(const mpq_class& q) {
    if (q == 0) return false;
    mpq_class s = abs(q);
    while (s >= 1000000000000) s /= 10;
    while (s < 100000000000) s *= 10;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), s.get_num_mpz_t(), s.get_den_mpz_t());
    const mpq_class from_half = abs(s - whole - mpq_class(1, 2));
    return from_half < s / 10000000000000;
}

bool any_near_midpoint(const Drawn& d) {
    for (const auto& [_, values] : d.want)
        for (const mpq_class& q : values)
            if (near_midpoint(q)) return true;
    return false;
}

// One ReLU layer and an identity output: the pre-activations and outputs of short decimals.
Drawn dense_pass(std::mt19937_64& random) {
    const std::size_t n = 1 + random() % 3, H = 1 + random() % 3, K = 1 + random() % 2;
    const auto x = short_decimals(random, n), b1 = short_decimals(random, H), b2 = short_decimals(random, K);
    const auto W1 = short_rows(random, H, n), W2 = short_rows(random, K, H);
    Drawn d;
    std::vector<mpq_class> h;
    for (std::size_t j = 0; j < H; ++j) {
        mpq_class z = b1[j].exact;
        for (std::size_t i = 0; i < n; ++i) z += W1[j][i].exact * x[i].exact;
        h.push_back(z > 0 ? z : mpq_class(0));
    }
    std::vector<mpq_class> out;
    for (std::size_t k = 0; k < K; ++k) {
        mpq_class z = b2[k].exact;
        for (std::size_t j = 0; j < H; ++j) z += W2[k][j].exact * h[j];
        out.push_back(z);
    }
    d.inputs = Json::object({{"x", Json(text_of(x))}, {"W1", Json(text_of(W1))}, {"b1", Json(text_of(b1))},
                             {"activation", Json("relu")}, {"W2", Json(text_of(W2))}, {"b2", Json(text_of(b2))},
                             {"output", Json("identity")}});
    d.want = {{"hidden", h}, {"output", out}, {"max_output", {*std::max_element(out.begin(), out.end())}}};
    return d;
}

// Logits X w + b of 20 to 60 rows, as the faults met in use drew them.
Drawn logistic_logits(std::mt19937_64& random) {
    const std::size_t p = 1 + random() % 4, n = 20 + random() % 41;
    const auto w = short_decimals(random, p);
    const Typed b = short_decimal(random);
    const auto X = short_rows(random, n, p);
    Drawn d;
    std::vector<mpq_class> logits;
    for (const auto& row : X) {
        mpq_class z = b.exact;
        for (std::size_t i = 0; i < p; ++i) z += row[i].exact * w[i].exact;
        logits.push_back(z);
    }
    d.inputs = Json::object({{"w", Json(text_of(w))}, {"b", Json(b.text)}, {"X", Json(text_of(X))}});
    d.want = {{"logits", logits}};
    return d;
}

// The linear interpolation of sorted v at the position (n - 1) q.
mpq_class interpolated(const std::vector<mpq_class>& v, const mpq_class& q) {
    const mpq_class at = mpq_class(long(v.size()) - 1) * q;
    mpz_class i;
    mpz_fdiv_q(i.get_mpz_t(), at.get_num_mpz_t(), at.get_den_mpz_t());
    const std::size_t lo = i.get_ui(), hi = std::min(lo + 1, v.size() - 1);
    return v[lo] + (at - i) * (v[hi] - v[lo]);
}

// (x - median) / IQR entry by entry, column by column.
Drawn robust_scaled(std::mt19937_64& random) {
    const std::size_t n = 4 + random() % 5, cols = 1 + random() % 2;
    const auto X = short_rows(random, n, cols);
    std::vector<std::vector<mpq_class>> scaled(n, std::vector<mpq_class>(cols));
    for (std::size_t j = 0; j < cols; ++j) {
        std::vector<mpq_class> column;
        for (const auto& row : X) column.push_back(row[j].exact);
        std::sort(column.begin(), column.end());
        const mpq_class median = interpolated(column, mpq_class(1, 2));
        const mpq_class iqr = interpolated(column, mpq_class(3, 4)) - interpolated(column, mpq_class(1, 4));
        for (std::size_t i = 0; i < n; ++i) scaled[i][j] = iqr == 0 ? mpq_class(X[i][j].exact - median) : mpq_class((X[i][j].exact - median) / iqr);
    }
    Drawn d;
    d.inputs = Json::object({{"X", Json(text_of(X))}});
    for (const auto& row : scaled)
        for (const mpq_class& q : row) d.want["scaled"].push_back(q);
    return d;
}

void flatten(const Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    for (const Json& item : v.items()) flatten(item, out);
}

TEST(ShownDigits, RationalOutputsOfShortDecimalsAgreeWithAnExactReference) {
    struct Case {
        const char* key;
        std::function<Drawn(std::mt19937_64&)> draw;
    } cases[] = {
        {"ml_dense_forward_pass", dense_pass},
        {"ml_logistic_regression_predict", logistic_logits},
        {"ml_robust_scaler", robust_scaled},
    };
    std::mt19937_64 random(85);
    for (const Case& c : cases) {
        // Requests beside a midpoint first, where a value rounded twice shows the wrong digit,
        // then ordinary ones.
        std::vector<Drawn> near, ordinary;
        for (int drawn = 0; drawn < 4000 && near.size() < 100; ++drawn) {
            Drawn d = c.draw(random);
            (any_near_midpoint(d) ? near : ordinary).push_back(std::move(d));
        }
        ASSERT_GE(near.size(), 50u) << c.key;
        ordinary.resize(std::min<std::size_t>(ordinary.size(), 20));
        for (std::vector<Drawn>* group : {&near, &ordinary})
            for (const Drawn& d : *group) {
                const std::string request = Json::object({{"key", c.key}, {"inputs", d.inputs}}).to_string();
                SCOPED_TRACE(request);
                const Json reply = qn::parse_json(qn::compute_request_text(model_accessor(), request)).value();
                ASSERT_EQ(reply["outcome"].as_string().value_or(""), "SOLVED") << reply["message"].to_string();
                std::map<std::string, std::vector<double>> got;
                for (const Json& item : reply["values"].items())
                    flatten(item.items()[1], got[std::string(item.items()[0].as_string().value_or(""))]);
                for (const auto& [name, exact] : d.want) {
                    ASSERT_EQ(got[name].size(), exact.size()) << name;
                    for (std::size_t i = 0; i < exact.size(); ++i)
                        EXPECT_EQ(got[name][i], exact[i] == 0 ? 0.0 : test::decimal_reference(exact[i]))
                            << name << "[" << i << "] " << exact[i].get_d();
                }
            }
    }
}

// The value with each number that is not whole moved by up to 10 % and written with 1 to 6
// decimals, as people type it; whole numbers (labels, counts, sizes) and numbers too small for
// six decimals stay as they are.
Json short_decimal_variant(const Json& v, std::mt19937_64& random) {
    if (v.is_number()) {
        const double x = *v.as_double();
        if (x == std::floor(x)) return v;
        const int digits = 1 + int(random() % 6);
        const double moved = x * (1.0 + 0.2 * (double(random() % 1001) / 1000.0 - 0.5));
        char buf[48];
        std::snprintf(buf, sizeof buf, "%.*f", digits, moved);
        const double typed = std::strtod(buf, nullptr);
        return typed == 0.0 || std::fabs(typed) > 1e15 ? v : qn::parse_json(buf).value();
    }
    if (!v.is_array()) return v;
    std::vector<Json> items;
    for (const Json& item : v.items()) items.push_back(short_decimal_variant(item, random));
    return Json::array(std::move(items));
}

Json short_decimal_request(const qn::Procedure& p, Json inputs, std::mt19937_64& random) {
    for (const qn::InputSpec& in : p.inputs) {
        if (in.type != qn::InputType::Number && in.type != qn::InputType::Vector && in.type != qn::InputType::Matrix) continue;
        if (!inputs.contains(in.symbol)) continue;
        const Json& given = inputs[in.symbol];
        const auto parsed = given.is_string() ? qn::parse_json(std::string(*given.as_string())) : qn::parse_json(given.to_string());
        if (!parsed.ok()) continue;
        const Json moved = short_decimal_variant(parsed.value(), random);
        inputs.set(in.symbol, given.is_string() ? Json(moved.to_string()) : moved);
    }
    return inputs;
}

// The procedure's source file, as the checklist names it: its topic's folder found on disk.
std::string procedure_source(const std::string& key) {
    namespace fs = std::filesystem;
    for (const auto& entry : fs::directory_iterator(fs::path(DSML_DIR) / "src" / "procedures"))
        if (entry.is_directory() && fs::exists(entry.path() / (key + ".cpp")))
            return "data-science-ml/src/procedures/" + entry.path().filename().string() + "/" + key + ".cpp";
    return "data-science-ml/src/procedures/<topic>/" + key + ".cpp";
}

// The writer refuses a float no exact value, bound or proof vouches for; no worked example, nor a
// short-decimal variant of one, may take that way.
TEST(ShownDigits, NoPathHandsTheWriterABareFloat) {
    const qn::ModelPack& pack = model_accessor();
    std::set<std::pair<std::string, std::string>> seen;  // capability, output
    std::mt19937_64 random(85);
    for (const qn::Procedure& p : pack.procedures) {
        const Json example = test::worked_example(pack, p);
        if (!example.is_object()) continue;
        std::vector<Json> requests{example};
        for (int k = 0; k < 6; ++k) requests.push_back(short_decimal_request(p, example, random));
        for (const Json& inputs : requests) {
            std::vector<std::string> bare;
            watch_bare_floats(&bare);
            qn::compute(pack, p.key, test::input_pairs(inputs));
            watch_bare_floats(nullptr);
            for (const std::string& output : bare) seen.emplace(p.key, output);
        }
    }
    for (const auto& [key, output] : seen)
        ADD_FAILURE() << key << " " << output << ": hands the writer a bare float; in " << procedure_source(key) << " give "
                      << output << " an exact value, a bound or a proof (the checklist's step 2); "
                      << "check: ctest --test-dir build -R ShownDigits --output-on-failure";
}

}  // namespace
}  // namespace dsml
