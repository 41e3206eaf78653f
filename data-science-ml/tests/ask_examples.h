// A capability's worked example as questions write it: its inputs as "symbol = value" and its
// outputs by each of their names. Shared by the tests that ask generated questions.
#pragma once

#include <string>
#include <vector>

#include "qn/engine/model_pack.h"
#include "qn/json/json.h"

namespace dsml {

struct ExampleInput {
    std::string symbol;
    std::string written;  // as a question writes it after "symbol ="
    qn::Json value;       // as a request states it
};

// The inputs of "solve('key', a=[1, 2], b='text', c=3)", in order.
std::vector<ExampleInput> example_inputs(const qn::Procedure& p);

// "a = [1, 2], b = text, c = 3".
std::string written_with_symbols(const std::vector<ExampleInput>& inputs);

// An output's symbol written as words ("grad b"), then each of its names.
std::vector<std::string> names_of(const qn::OutputSpec& out);

}  // namespace dsml
