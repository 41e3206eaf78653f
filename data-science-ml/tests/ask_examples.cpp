#include "ask_examples.h"

#include <algorithm>

#include "qn/json/json.h"

namespace dsml {

using qn::Json;

// The inputs of "solve('key', a=[1, 2], b='text', c=3)", in order.
std::vector<ExampleInput> example_inputs(const qn::Procedure& p) {
    const std::string& ex = p.structured_example;
    std::size_t at = ex.find(',');
    std::vector<ExampleInput> inputs;
    while (at != std::string::npos && at < ex.size()) {
        std::size_t start = at + 1;
        while (start < ex.size() && ex[start] == ' ') ++start;
        int depth = 0;
        bool quoted = false;
        std::size_t end = start;
        for (; end < ex.size(); ++end) {
            const char c = ex[end];
            if (c == '\'') quoted = !quoted;
            if (quoted) continue;
            if (c == '[' || c == '(') ++depth;
            if (c == ']' || c == ')') {
                if (depth == 0) break;
                --depth;
            }
            if (c == ',' && depth == 0) break;
        }
        const std::string item = ex.substr(start, end - start);
        const std::size_t eq = item.find('=');
        if (eq == std::string::npos) break;
        ExampleInput in{item.substr(0, eq), item.substr(eq + 1), Json()};
        if (in.written.size() >= 2 && in.written.front() == '\'') {
            in.written = in.written.substr(1, in.written.size() - 2);
            in.value = Json(in.written);
        } else {
            auto parsed = qn::parse_json(in.written);
            in.value = parsed ? std::move(parsed).value() : Json(in.written);
        }
        inputs.push_back(std::move(in));
        at = end < ex.size() && ex[end] == ',' ? end : std::string::npos;
    }
    return inputs;
}

std::string written_with_symbols(const std::vector<ExampleInput>& inputs) {
    std::string out;
    for (const ExampleInput& in : inputs) out += (out.empty() ? "" : ", ") + in.symbol + " = " + in.written;
    return out;
}

std::vector<std::string> names_of(const qn::OutputSpec& out) {
    std::string symbol_words = out.symbol;
    std::replace(symbol_words.begin(), symbol_words.end(), '_', ' ');
    std::vector<std::string> names{symbol_words};
    names.insert(names.end(), out.names.begin(), out.names.end());
    return names;
}

}  // namespace dsml
