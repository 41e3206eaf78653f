// Strict shapes of JSON source documents: which keys an object may hold, which it must hold,
// and what kind of value each one is. The model sources are checked against these tables so
// that a misspelt key or a value of the wrong kind stops the build instead of vanishing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "qn/json/json.h"

namespace qn::model_data {

enum class Kind : std::uint8_t { Any, Bool, String, Number, Array, Object, Map };

struct Shape;

struct Field {
    std::string_view key;
    const Shape* shape;
    bool required = true;
};

// A rule beyond the JSON kind: the problem with the value, or nothing when it is sound.
using Rule = std::optional<std::string> (*)(const Json&);

struct Shape {
    Kind kind = Kind::Any;
    // Array: the shape of every element. Map (an object with free keys): of every value.
    const Shape* element = nullptr;
    // Object: every key it may hold; any other key is refused.
    std::span<const Field> fields = {};
    Rule rule = nullptr;
    // JSON null stands for "none" and is then accepted without further checks.
    bool nullable = false;
};

struct PathProblem {
    std::string path;  // e.g. "procedure.inputs[1].type"; empty for the whole document
    std::string message;
};

// Appends every problem of `value` against `shape`, depth first, in document order.
void check_shape(const Json& value, const Shape& shape, const std::string& path, std::vector<PathProblem>& out);

// "a.b", "a[3]" or just the key at the top.
std::string member_path(const std::string& path, std::string_view key);
std::string element_path(const std::string& path, std::size_t index);

// Reusable rules.
std::optional<std::string> finite_number(const Json& v);
std::optional<std::string> integer_number(const Json& v);
std::optional<std::string> unsigned_integer(const Json& v);
std::optional<std::string> non_empty_text(const Json& v);
std::optional<std::string> text_pair(const Json& v);

}  // namespace qn::model_data
