// A procedure's result dict: output symbols as str keys, in declared order.
#pragma once

#include <initializer_list>
#include <utility>

#include "qn/py/value.h"

namespace dsml {

inline qn::PyValue named_results(std::initializer_list<std::pair<const char*, qn::PyValue>> outputs) {
    qn::PairVec pairs;
    pairs.reserve(outputs.size());
    for (const auto& [symbol, value] : outputs) pairs.emplace_back(qn::new_str(symbol), value);
    return qn::new_dict(std::move(pairs));
}

}  // namespace dsml
