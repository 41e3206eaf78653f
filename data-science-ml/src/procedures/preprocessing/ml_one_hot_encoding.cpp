#include <algorithm>
#include <string>
#include <vector>

#include "dsml/checks.h"
#include "dsml/tidy.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "procedures/preprocessing.h"
#include "qn/py/methods.h"

namespace dsml {

using namespace qn;

namespace {

constexpr std::size_t kMaxValues = 500;

// str.strip() of the runtime: Unicode white space at both ends.
Result<std::string> stripped(const PyValue& text) { return TRY(call_method(text, "strip", {})).text(); }

}  // namespace

PyResult ml_one_hot_encoding(PyValue categories) {
    // One text.
    TRY(require(categories.is(Kind::Str), "categories must be a list of words"));
    // A list typed as the input asks, "[red, green, red]": one pair of brackets around the
    // whole trimmed text encloses the list, not its first and last words.
    std::string text = TRY(stripped(categories));
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    // The parts between commas, each stripped; empty parts remain.
    const PyValue comma = new_str(",");
    const PyValue parts = TRY(call_method(new_str(text), "split", {&comma, 1}));
    std::vector<std::string> values;
    for (const PyValue& part : parts.list().items) values.push_back(TRY(stripped(part)));
    // No empty part, before the size test.
    TRY(require(std::none_of(values.begin(), values.end(), [](const std::string& v) { return v.empty(); }),
                "every category must be a non-empty word"));
    // The one counted comparison.
    TRY(kernels::take_steps(1));
    TRY(require(values.size() <= kMaxValues, "at most 500 values"));

    // The distinct values in byte order, which for UTF-8 is code-point order.
    std::vector<std::string> sorted = values;
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    // The position of each value's category, how often each occurs, and the one-hot rows.
    std::vector<std::int64_t> counts(sorted.size(), 0);
    ValueVec codes, one_hot;
    for (const std::string& v : values) {
        const std::size_t code = std::size_t(std::lower_bound(sorted.begin(), sorted.end(), v) - sorted.begin());
        ++counts[code];
        codes.push_back(py_int(std::int64_t(code)));
        ValueVec row(sorted.size(), py_int(0));
        row[code] = py_int(1);
        one_hot.push_back(new_list(std::move(row)));
    }
    ValueVec names, count_values;
    for (std::size_t c = 0; c < sorted.size(); ++c) {
        names.push_back(new_str(sorted[c]));
        count_values.push_back(py_int(counts[c]));
    }
    return tidy_result(named_results({{"categories", new_list(std::move(names))},
                                      {"counts", new_list(std::move(count_values))},
                                      {"codes", new_list(std::move(codes))},
                                      {"one_hot", new_list(std::move(one_hot))}}));
}

}  // namespace dsml
