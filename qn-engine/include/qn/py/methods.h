// Method calls by name on numbers, containers, strs and regular-expression values.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "qn/py/value.h"

namespace qn {

// receiver.name(args...): every argument positional; extra arguments are ignored.
PyResult call_method(const PyValue& receiver, std::string_view name, std::span<const PyValue> args);
// Argument i as a copy, or Type "{name}() missing an argument".
PyResult method_arg(std::span<const PyValue> args, std::size_t i, std::string_view name);
// The third argument as an optional integer: absent or None gives nothing.
Result<std::optional<std::int64_t>> optional_int_arg(std::span<const PyValue> args);
// str.translate(table): a dict from code point to a code point, a str or None.
PyResult translate(std::string_view text, std::span<const PyValue> args);

}  // namespace qn
