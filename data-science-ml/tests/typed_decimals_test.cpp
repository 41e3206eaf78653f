// Requests with inputs of 1 to 6 decimals, as people type them, where a product or a sum of such
// numbers often lands within 1e-14 of a 12-digit midpoint and the binary inputs decide the last
// digit. Every shown value is compared digit for digit with a reference rounded to 12 digits by
// its own decimal arithmetic, from the exact binary value of every input: exact rationals drawn
// here with GMP where the output is rational, elsewhere the rows typed_decimals_reference.py
// prints (mpmath at 120 digits).
#include <gmpxx.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <random>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "capability_tables.h"
#include "dsml/model.h"
#include "dsml/tidy.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"

namespace dsml {
namespace {

using qn::Json;

// Capabilities whose last digit is still wrong on this data: their requests run and their wrong
// count is printed, but they do not fail. Empty this list as each is mended.
const std::set<std::string> kStillWrong = {};

using Want = std::vector<std::pair<std::string, std::vector<std::string>>>;

struct DecimalRow {
    const char* key;
    const char* inputs;  // the request's inputs, JSON
    const char* want;    // each output's 12-digit references, a JSON object of lists of texts
};

#include "typed_decimals_rows.h"

// ---- the reference's own rounding: 12 significant digits, half to even ----

mpz_class pow10(long k) {
    mpz_class p;
    mpz_ui_pow_ui(p.get_mpz_t(), 10, static_cast<unsigned long>(k));
    return p;
}

// |q| * 10^-k as a rational, k of either sign.
mpq_class times_pow10(const mpq_class& q, long k) {
    mpq_class r = abs(q);
    if (k >= 0) r /= mpq_class(pow10(k));
    else r *= mpq_class(pow10(-k));
    r.canonicalize();
    return r;
}

std::string twelve_digits(const mpq_class& q) {
    if (q == 0) return "0.0";
    // k = floor(log10 |q|), from the digit counts, then corrected.
    long k = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 10));
    while (times_pow10(q, k) < 1) --k;
    while (times_pow10(q, k + 1) >= 1) ++k;
    const mpq_class scaled = times_pow10(q, k - 11);
    mpz_class n = scaled.get_num() / scaled.get_den();
    const mpq_class rest = scaled - mpq_class(n);
    if (rest > mpq_class(1, 2) || (rest == mpq_class(1, 2) && n % 2 != 0)) ++n;
    if (n == pow10(12)) {
        n = pow10(11);
        ++k;
    }
    return std::string(q < 0 ? "-" : "") + n.get_str() + "e" + std::to_string(k - 11);
}

// Within 1e-13 (relative) of a 12-digit midpoint.
bool near_midpoint(const mpq_class& q) {
    if (q == 0) return false;
    long k = static_cast<long>(mpz_sizeinbase(q.get_num_mpz_t(), 10)) -
             static_cast<long>(mpz_sizeinbase(q.get_den_mpz_t(), 10));
    while (times_pow10(q, k) < 1) --k;
    while (times_pow10(q, k + 1) >= 1) ++k;
    const mpq_class scaled = times_pow10(q, k - 11);
    const mpq_class gap = abs(scaled - mpq_class(scaled.get_num() / scaled.get_den()) - mpq_class(1, 2));
    return gap * mpq_class(pow10(11)) < mpq_class(scaled) / 100;  // gap/scaled < 1e-13
}

TEST(TypedDecimals, TheReferenceRoundsHalfToEven) {
    const std::vector<std::pair<mpq_class, std::string>> cases = {
        {mpq_class(1486282553975, 1000000000000), "148628255398e-11"},  // tie, odd: up
        {mpq_class(1486282553985, 1000000000000), "148628255398e-11"},  // tie, even: stays
        {mpq_class(-1, 3), "-333333333333e-12"},
        {mpq_class(9999999999995, 10), "100000000000e1"},  // carries into a 13th digit
        {mpq_class(0), "0.0"},
    };
    for (const auto& [q, text] : cases) EXPECT_EQ(twelve_digits(q), text) << q.get_str();
    EXPECT_TRUE(near_midpoint(mpq_class(1486282553975, 1000000000000)));
    EXPECT_FALSE(near_midpoint(mpq_class(1486282553976, 1000000000000)));
}

// ---- replay ----

// The numbers of an output value in order (a number, or nested lists of them).
void flatten(const Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    for (const Json& item : v.items()) flatten(item, out);
}

Json reply_to(const std::string& key, const Json& inputs) {
    const std::string request = Json::object({{"key", key}, {"inputs", inputs}}).to_string();
    return qn::parse_json(qn::compute_request_text(model_accessor(), request)).value();
}

// Empty where the reply is answered and shows every digit; otherwise what differs.
std::string fault_of(const std::string& key, const Json& inputs, const Want& want) {
    const Json r = reply_to(key, inputs);
    if (r["outcome"].as_string().value_or("") != "SOLVED")
        return std::string(r["outcome"].as_string().value_or("")) + " " + r["message"].to_string();
    std::map<std::string, std::vector<double>> got;
    for (const Json& item : r["values"].items())
        flatten(item.items()[1], got[std::string(item.items()[0].as_string().value_or(""))]);
    std::string fault;
    for (const auto& [name, digits] : want) {
        const std::vector<double>& g = got[name];
        if (g.size() != digits.size()) return name + ": " + std::to_string(g.size()) + " values";
        for (std::size_t i = 0; i < digits.size(); ++i)
            if (g[i] != std::strtod(digits[i].c_str(), nullptr)) {
                char shown[40];
                std::snprintf(shown, sizeof shown, "%.12g", g[i]);
                fault += name + "[" + std::to_string(i) + "] " + shown + " against " + digits[i] + "; ";
            }
    }
    return fault;
}

// Wrong requests per capability; a capability off the still-wrong list fails on its first.
struct Tally {
    std::map<std::string, std::pair<int, int>> counts;  // requests, wrong

    void add(const std::string& key, const std::string& inputs, const std::string& fault) {
        auto& [requests, wrong] = counts[key];
        ++requests;
        if (fault.empty()) return;
        ++wrong;
        if (!kStillWrong.contains(key)) ADD_FAILURE() << key << " " << inputs << ": " << fault;
    }

    ~Tally() {
        for (const auto& [key, c] : counts)
            if (kStillWrong.contains(key) || c.second > 0)
                std::printf("%s: %d wrong of %d requests%s\n", key.c_str(), c.second, c.first,
                            kStillWrong.contains(key) ? " (still wrong here, skipped)" : "");
    }
};

// Every row replayed, each request's faults tallied.
void replay_every_row() {
    Tally tally;
    for (const DecimalRow& row : kDecimalRows) {
        const auto inputs = qn::parse_json(row.inputs);
        const auto digits = qn::parse_json(row.want);
        ASSERT_TRUE(inputs.ok() && digits.ok()) << row.inputs;
        Want want;
        for (const auto& [name, texts] : digits.value().members()) {
            want.emplace_back(name, std::vector<std::string>{});
            for (const Json& t : texts.items()) want.back().second.emplace_back(t.as_string().value_or(""));
        }
        tally.add(row.key, row.inputs, fault_of(row.key, inputs.value(), want));
    }
}

TEST(TypedDecimals, EveryCapabilityShowsTheReferenceDigits) { replay_every_row(); }

// Each evaluator decides the digits of its entry from the exact inputs: asked on every row, not
// only where a float form's bound holds a midpoint, it shows the reference's digits too.
TEST(TypedDecimals, EveryEvaluatorShowsTheReferenceDigits) {
    decide_every_bounded_float(true);
    replay_every_row();
    decide_every_bounded_float(false);
}

TEST(TypedDecimals, EveryCapabilityHasRows) {
    std::map<std::string, int> rows;
    for (const DecimalRow& row : kDecimalRows) ++rows[row.key];
    // The drawn rational requests stand for the rows of the capabilities they cover.
    for (const char* key : {"ml_robust_scaler", "ml_roc_curve"}) rows[key] += 100;
    for (const qn::Procedure& p : model_accessor().procedures)
        EXPECT_GE(rows[p.key], 20)
            << missing_from_table(p.key, "data-science-ml/tests/typed_decimals_rows.h",
                                  "it has " + std::to_string(rows[p.key]) +
                                      " of its 20 rows: add a function that draws its requests to CAPS in "
                                      "typed_decimals_reference.py beside it (@cap(\"" + p.key +
                                      "\"), from a capability of the same shape), then print its rows with "
                                      "/usr/bin/python3 data-science-ml/tests/typed_decimals_reference.py --rows " + p.key +
                                      " and put them in the rows file in id order",
                                  "ctest --test-dir build -R '^TypedDecimals\\.' --output-on-failure");
}

// ---- rational outputs drawn here ----

// A decimal of 1 to 6 places in [-span, span]: its text and the exact value of its double.
struct Decimal {
    std::string text;
    mpq_class exact;
};

class Draw {
public:
    explicit Draw(std::uint64_t seed) : gen_(seed) {}
    Decimal decimal(int span) {
        const int places = static_cast<int>(gen_() % 6) + 1;
        const std::int64_t unit = static_cast<std::int64_t>(pow10(places).get_si());
        const std::int64_t range = 2 * span * unit + 1;
        const std::int64_t k = static_cast<std::int64_t>(gen_() % static_cast<std::uint64_t>(range)) - span * unit;
        std::string digits = std::to_string(k < 0 ? -k : k);
        if (digits.size() <= static_cast<std::size_t>(places)) digits.insert(0, places + 1 - digits.size(), '0');
        digits.insert(digits.size() - places, ".");
        const std::string text = (k < 0 ? "-" : "") + digits;
        return {text, mpq_class(std::strtod(text.c_str(), nullptr))};
    }
    std::size_t below(std::size_t n) { return static_cast<std::size_t>(gen_() % n); }

private:
    std::mt19937_64 gen_;  // raw outputs are the same on every platform
};

std::string list_text(const std::vector<Decimal>& xs) {
    std::string s = "[";
    for (std::size_t i = 0; i < xs.size(); ++i) s += (i ? ", " : "") + xs[i].text;
    return s + "]";
}

std::string matrix_text(const std::vector<std::vector<Decimal>>& rows) {
    std::string s = "[";
    for (std::size_t i = 0; i < rows.size(); ++i) s += (i ? ", " : "") + list_text(rows[i]);
    return s + "]";
}

struct Drawn {
    Json inputs;
    std::vector<std::pair<std::string, std::vector<mpq_class>>> outputs;
};

Json object_of(const std::vector<std::pair<std::string, std::string>>& fields) {
    Json o = Json::object();
    for (const auto& [k, v] : fields) o.set(k, Json(v));
    return o;
}

// A one-unit network as people try it: relu(w x + b), then an identity output, half the time
// through W2 = [[1]], b2 = [0].
Drawn dense_one_unit(Draw& d) {
    const Decimal x = d.decimal(3), w = d.decimal(2), b = d.decimal(2);
    const bool plain = d.below(2) == 0;
    const Decimal w2 = plain ? Decimal{"1", 1} : d.decimal(2), b2 = plain ? Decimal{"0", 0} : d.decimal(1);
    mpq_class h = w.exact * x.exact + b.exact;
    if (h < 0) h = 0;
    const mpq_class out = w2.exact * h + b2.exact;
    return {object_of({{"x", list_text({x})}, {"W1", matrix_text({{w}})}, {"b1", list_text({b})}, {"activation", "relu"},
                       {"W2", matrix_text({{w2}})}, {"b2", list_text({b2})}, {"output", "identity"}}),
            {{"hidden", {h}}, {"output", {out}}, {"max_output", {out}}}};
}

// Logits w.x + b over 20 to 60 rows of 6-decimal data.
Drawn logistic_logits(Draw& d) {
    const std::size_t features = d.below(3) + 1, rows = d.below(41) + 20;
    std::vector<Decimal> w;
    for (std::size_t j = 0; j < features; ++j) w.push_back(d.decimal(2));
    const Decimal b = d.decimal(2);
    std::vector<std::vector<Decimal>> X(rows);
    std::vector<mpq_class> logits;
    for (auto& row : X) {
        mpq_class z = b.exact;
        for (std::size_t j = 0; j < features; ++j) {
            row.push_back(d.decimal(3));
            z += w[j].exact * row[j].exact;
        }
        logits.push_back(z);
    }
    return {object_of({{"w", list_text(w)}, {"b", b.text}, {"X", matrix_text(X)}}), {{"logits", logits}}};
}

// The quantile at position (n - 1) p, linearly interpolated.
mpq_class quantile(std::vector<mpq_class> column, const mpq_class& p) {
    std::sort(column.begin(), column.end());
    const mpq_class pos = mpq_class(static_cast<long>(column.size() - 1)) * p;
    const mpz_class whole = pos.get_num() / pos.get_den();
    const std::size_t lo = whole.get_ui(), hi = std::min(lo + 1, column.size() - 1);
    return column[lo] + (column[hi] - column[lo]) * (pos - mpq_class(whole));
}

Drawn robust_scaler(Draw& d) {
    const std::size_t n = d.below(9) + 4, features = d.below(3) + 1;
    std::vector<std::vector<Decimal>> X(n);
    for (auto& row : X)
        for (std::size_t j = 0; j < features; ++j) row.push_back(d.decimal(10));
    std::vector<mpq_class> medians, iqrs, scaled;
    for (std::size_t j = 0; j < features; ++j) {
        std::vector<mpq_class> column;
        for (const auto& row : X) column.push_back(row[j].exact);
        medians.push_back(quantile(column, mpq_class(1, 2)));
        iqrs.push_back(quantile(column, mpq_class(3, 4)) - quantile(column, mpq_class(1, 4)));
        if (iqrs.back() == 0) return robust_scaler(d);
    }
    for (const auto& row : X)
        for (std::size_t j = 0; j < features; ++j) scaled.push_back((row[j].exact - medians[j]) / iqrs[j]);
    return {object_of({{"X", matrix_text(X)}}), {{"medians", medians}, {"iqr", iqrs}, {"scaled", scaled}}};
}

// One curve point per distinct score, highest first, after the origin; rates and the
// trapezoidal area exact.
Drawn roc_curve(Draw& d) {
    const std::size_t n = d.below(40) + 4;
    std::vector<Decimal> labels, scores;
    for (std::size_t i = 0; i < n; ++i) {
        labels.push_back(i < 2 ? Decimal{i == 0 ? "0" : "1", static_cast<long>(i)}
                               : (d.below(2) ? Decimal{"1", 1} : Decimal{"0", 0}));
        // Few places, so that scores tie.
        Decimal s = d.decimal(1);
        scores.push_back(s);
    }
    long positives = 0;
    for (const auto& l : labels) positives += l.exact == 1;
    const long negatives = static_cast<long>(n) - positives;
    std::vector<mpq_class> order;
    for (const auto& s : scores) order.push_back(s.exact);
    std::sort(order.begin(), order.end(), std::greater<>());
    order.erase(std::unique(order.begin(), order.end()), order.end());
    std::vector<mpq_class> fpr = {0}, tpr = {0};
    mpq_class auc = 0;
    for (const mpq_class& t : order) {
        long tp = 0, fp = 0;
        for (std::size_t i = 0; i < n; ++i)
            if (scores[i].exact >= t) (labels[i].exact == 1 ? tp : fp) += 1;
        fpr.emplace_back(fp, negatives);
        tpr.emplace_back(tp, positives);
        fpr.back().canonicalize();
        tpr.back().canonicalize();
        auc += (fpr.back() - fpr[fpr.size() - 2]) * (tpr.back() + tpr[tpr.size() - 2]) / 2;
    }
    return {object_of({{"y_true", list_text(labels)}, {"scores", list_text(scores)}}),
            {{"thresholds", order}, {"fpr", fpr}, {"tpr", tpr}, {"auc", {auc}}}};
}

struct RationalCase {
    const char* key;
    std::uint64_t seed;
    std::function<Drawn(Draw&)> draw;
};

// 100 requests each, those with an output near a 12-digit midpoint first among 25 times as many.
TEST(TypedDecimals, RationalOutputsShowTheirExactDigits) {
    const RationalCase cases[] = {
        {"ml_dense_forward_pass", 11, dense_one_unit},
        {"ml_logistic_regression_predict", 12, logistic_logits},
        {"ml_robust_scaler", 13, robust_scaler},
        {"ml_roc_curve", 14, roc_curve},
    };
    Tally tally;
    for (const RationalCase& c : cases) {
        Draw d(c.seed);
        std::vector<Drawn> near, rest;
        for (int i = 0; i < 2500 && near.size() < 100; ++i) {
            Drawn r = c.draw(d);
            bool close = false;
            for (const auto& [_, vs] : r.outputs)
                for (const mpq_class& q : vs) close = close || near_midpoint(q);
            (close ? near : rest).push_back(std::move(r));
        }
        for (Drawn& r : rest) near.push_back(std::move(r));
        near.resize(100);
        for (const Drawn& r : near) {
            Want want;
            for (const auto& [name, vs] : r.outputs) {
                want.emplace_back(name, std::vector<std::string>{});
                for (const mpq_class& q : vs) want.back().second.push_back(twelve_digits(q));
            }
            tally.add(c.key, r.inputs.to_string(), fault_of(c.key, r.inputs, want));
        }
    }
}

}  // namespace
}  // namespace dsml
