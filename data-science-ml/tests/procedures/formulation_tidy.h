// The writer for the earlier formulations the runtime tests compare with: they state no bounds,
// so each float is taken as it stands, as the writer took every float before it refused bare
// ones; the comparison is of results and steps, not of a float's last digit.
#pragma once

#include <string>
#include <vector>

#include "dsml/tidy.h"

namespace dsml::test {

inline qn::PyResult tidy_as_computed(const qn::PyValue& d) {
    if (!d.is(qn::Kind::Dict)) return tidy_result(d);
    FloatBounds bounds;
    for (const auto& [key, value] : d.dict().items)
        if (key.is(qn::Kind::Str)) bounds.emplace_back(key.text(), proved_floats());
    return tidy_result(d, bounds);
}

}  // namespace dsml::test
