// Requests whose inputs have 1 to 6 decimals, as people type them, chosen where an output lies
// within 1e-13 of a midpoint between two 12-digit decimals: a value rounded from a float whose
// error holds the midpoint shows the wrong last digit. Every shown digit is compared with mpmath
// at 100 digits on the exact binary inputs; short_decimal_reference.py beside this file prints
// the rows.
#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "dsml/model.h"
#include "literal_rows.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"

namespace dsml {
namespace {

using qn::Json;

struct ShortDecimalRow {
    const char* key;
    const char* inputs;
    LiteralOutputs<const char*, 32, 4> want;  // "0": below 1e-12 or the normal floats
};

constexpr ShortDecimalRow kShortDecimalRows[] = {
#include "short_decimal_rows.h"
};

void numbers_of(const Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    for (const Json& item : v.items()) numbers_of(item, out);
}

// The number of shown values that differ from their 12-digit reference, or -1 for a refusal.
int wrong_values(const ShortDecimalRow& row) {
    const std::string request =
        Json::object({{"key", row.key}, {"inputs", qn::parse_json(row.inputs).value()}}).to_string();
    const Json reply = qn::parse_json(qn::compute_request_text(model_accessor(), request)).value();
    if (reply["outcome"].as_string().value_or("") != "SOLVED") return -1;
    std::map<std::string, std::vector<double>> got;
    for (const Json& item : reply["values"].items())
        numbers_of(item.items()[1], got[std::string(item.items()[0].as_string().value_or(""))]);
    int wrong = 0;
    for (const auto& [name, digits] : row.want) {
        const std::vector<double>& shown = got[name];
        if (shown.size() != digits.size()) return -1;
        for (std::size_t i = 0; i < digits.size(); ++i) wrong += shown[i] != std::strtod(digits[i], nullptr);
    }
    return wrong;
}

TEST(ShortDecimals, EveryShownDigitIsRightNearMidpoints) {
    std::map<std::string, int> requests, wrong;
    for (const ShortDecimalRow& row : kShortDecimalRows) {
        const int n = wrong_values(row);
        ++requests[row.key];
        wrong[row.key] += n != 0;
        EXPECT_EQ(n, 0) << row.key << " " << row.inputs;
    }
    for (const auto& [key, count] : requests) {
        EXPECT_GE(count, 100) << key;
        RecordProperty(key, wrong[key]);
    }
}

}  // namespace
}  // namespace dsml
