// Rows of requests whose replies must show every one of their 12 digits (a wrong last digit
// fails, not only one beyond it), driven through the engine as a user's request is. "0" is an
// exact 0 or a value below the normal floats, which the reply must say it shows as 0 where the
// row lists that note. A row with a refusal wants that message instead.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "dsml/model.h"
#include "literal_rows.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"

namespace dsml::test {

// Each output's 12-digit texts.
using DigitOutputs = LiteralOutputs<const char*, 16, 8>;

struct DigitRow {
    const char* key;
    const char* inputs;
    DigitOutputs want;
    LiteralList<const char*, 8> zeroed = {};
    const char* refused = nullptr;
};

// The numbers of an output value in order (a number, or nested lists of them).
inline void flatten(const qn::Json& v, std::vector<double>& out) {
    if (v.is_number()) out.push_back(*v.as_double());
    for (const qn::Json& item : v.items()) flatten(item, out);
}

// The engine's reply to a request of key and inputs (a JSON object's text), as JSON.
inline qn::Json reply_to(const char* key, const char* inputs) {
    const std::string request =
        qn::Json::object({{"key", key}, {"inputs", qn::parse_json(inputs).value()}}).to_string();
    return qn::parse_json(qn::compute_request_text(model_accessor(), request)).value();
}

// An answered reply whose values show every digit of their 12-digit references.
inline void expect_every_digit(const qn::Json& reply, const DigitOutputs& want) {
    ASSERT_EQ(reply["outcome"].as_string().value_or(""), "SOLVED") << reply["message"].to_string();
    std::map<std::string, std::vector<double>> got;
    for (const qn::Json& item : reply["values"].items())
        flatten(item.items()[1], got[std::string(item.items()[0].as_string().value_or(""))]);
    for (const auto& [name, digits] : want) {
        ASSERT_EQ(got[name].size(), digits.size()) << name;
        for (std::size_t i = 0; i < digits.size(); ++i)
            EXPECT_EQ(got[name][i], std::strtod(digits[i], nullptr)) << name << "[" << i << "] against " << digits[i];
    }
}

// The notes of a reply that say an output, or entries of one, are shown as 0.
inline std::vector<std::string> shown_as_zero(const qn::Json& reply) {
    std::vector<std::string> zeroed;
    for (const qn::Json& a : reply["assumptions"].items())
        if (const std::string text(a.as_string().value_or("")); text.ends_with("and shown as 0")) zeroed.push_back(text);
    return zeroed;
}

inline void expect_digit_rows(std::span<const DigitRow> rows) {
    for (const DigitRow& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.inputs);
        ASSERT_TRUE(qn::parse_json(row.inputs).ok());
        const qn::Json reply = reply_to(row.key, row.inputs);
        if (row.refused) {
            EXPECT_EQ(reply["outcome"].as_string().value_or(""), "INVALID_INPUT");
            EXPECT_EQ(reply["message"].as_string().value_or(""), row.refused);
            continue;
        }
        expect_every_digit(reply, row.want);
        EXPECT_EQ(shown_as_zero(reply), std::vector<std::string>(row.zeroed.begin(), row.zeroed.end()));
        // value is the primary output as shown, 0 where that is below the normal floats.
        const std::string primary(reply["solved_for"].as_string().value_or(""));
        for (const qn::Json& item : reply["values"].items()) {
            if (item.items()[0].as_string().value_or("") == primary && item.items()[1].is_number()) {
                EXPECT_EQ(reply["value"].as_double(), item.items()[1].as_double()) << primary;
            }
        }
    }
}

}  // namespace dsml::test
