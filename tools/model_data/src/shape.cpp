/*
 * Walks a parsed JSON value and a Shape side by side and records where the two differ. check_shape
 * calls itself for elements and members, extends the path through element_path and member_path as
 * it descends, and runs the shape's own rule last. Problems gather in the caller's vector instead
 * of ending the walk, so one pass can report many mistakes. The rules at the end are plugged into
 * shapes and lean on check_shape having tested the JSON kind before it calls them.
 */
#include "shape.h"

#include <cmath>

namespace qn::model_data {

namespace {

// The article belongs to the phrase, so that it drops straight into a message such as "expected a
// string, found a number".
const char* kind_phrase(Json::Type t) {
    switch (t) {
    case Json::Type::Null: return "null";
    case Json::Type::Bool: return "a boolean";
    case Json::Type::Number: return "a number";
    case Json::Type::String: return "a string";
    case Json::Type::Array: return "an array";
    case Json::Type::Object: return "an object";
    }
    return "a value";
}

const char* kind_phrase(Kind k) {
    switch (k) {
    case Kind::Any: return "a value";
    case Kind::Bool: return "a boolean";
    case Kind::String: return "a string";
    case Kind::Number: return "a number";
    case Kind::Array: return "an array";
    case Kind::Object:
    case Kind::Map: return "an object";
    }
    return "a value";
}

// Object and Map both ask for a JSON object; they part ways in check_shape, where Object looks
// keys up in its table and Map takes them freely.
bool has_kind(const Json& v, Kind k) {
    switch (k) {
    case Kind::Any: return true;
    case Kind::Bool: return v.is_bool();
    case Kind::String: return v.is_string();
    case Kind::Number: return v.is_number();
    case Kind::Array: return v.is_array();
    case Kind::Object:
    case Kind::Map: return v.is_object();
    }
    return false;
}

}  // namespace

std::string member_path(const std::string& path, std::string_view key) {
    return path.empty() ? std::string(key) : path + "." + std::string(key);
}

std::string element_path(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

void check_shape(const Json& value, const Shape& shape, const std::string& path, std::vector<PathProblem>& out) {
    // Must come before the kind test, or a null in a nullable string would be reported as
    // "expected a string, found null".
    if (shape.nullable && value.is_null()) return;
    // A wrong kind yields one problem and ends the check here, so the loops and the rule below
    // meet the kind they were written for.
    if (!has_kind(value, shape.kind)) {
        out.push_back({path, std::string("expected ") + kind_phrase(shape.kind) + ", found " + kind_phrase(value.type())});
        return;
    }
    if (shape.kind == Kind::Array && shape.element) {
        std::size_t i = 0;
        for (const Json& item : value.items()) check_shape(item, *shape.element, element_path(path, i++), out);
    }
    if (shape.kind == Kind::Map && shape.element) {
        for (const auto& [key, item] : value.members()) check_shape(item, *shape.element, member_path(path, key), out);
    }
    if (shape.kind == Kind::Object) {
        for (const auto& [key, item] : value.members()) {
            const Field* field = nullptr;
            for (const Field& f : shape.fields)
                if (f.key == key) field = &f;
            if (!field) out.push_back({member_path(path, key), "unknown key"});
            else check_shape(item, *field->shape, member_path(path, key), out);
        }
        // Missing keys follow the problems of the members present, in the order of the field
        // table.
        for (const Field& f : shape.fields)
            if (f.required && !value.contains(f.key)) out.push_back({member_path(path, f.key), "missing required key"});
    }
    // Runs even when an element or member failed above, so a container's rule must not assume
    // sound contents.
    if (shape.rule) {
        if (auto problem = shape.rule(value)) out.push_back({path, std::move(*problem)});
    }
}

std::optional<std::string> finite_number(const Json& v) {
    auto x = v.as_double();
    if (!x || !std::isfinite(*x)) return "expected a finite number";
    return std::nullopt;
}

std::optional<std::string> integer_number(const Json& v) {
    if (!v.as_int64()) return "expected a whole number written without a point or exponent";
    return std::nullopt;
}

// The loader reads a length only from plain digits; "2.0" or "-1" would silently mean no limit.
std::optional<std::string> unsigned_integer(const Json& v) {
    auto n = v.as_int64();
    if (!n || *n < 0) return "expected a non-negative whole number written with digits only";
    return std::nullopt;
}

std::optional<std::string> non_empty_text(const Json& v) {
    // Dereferences without a test, so this rule belongs on shapes of Kind::String.
    if (v.as_string()->empty()) return "must not be empty";
    return std::nullopt;
}

std::optional<std::string> text_pair(const Json& v) {
    if (v.size() != 2 || !v[0].is_string() || !v[1].is_string()) return "expected an array of two strings";
    return std::nullopt;
}

}  // namespace qn::model_data
