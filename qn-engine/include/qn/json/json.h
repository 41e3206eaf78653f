// The one JSON value of the whole system: requests, results, the model distribution, the
// manifest, the catalog and search replies are all read and written through it.
//
// Objects keep their members in insertion order; numbers keep their decimal text exactly as
// written, so a big integer or a tiny bound survives a read and a write byte for byte.
#pragma once

#include <concepts>
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gmpxx.h>

#include "qn/base/error.h"
#include "qn/base/result.h"

namespace qn {

class Json {
public:
    enum class Type : std::uint8_t { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Json>;

    // ---- Construction ----
    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : v_(b) {}
    template <std::integral T>
        requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char8_t>)
    Json(T n) : v_(NumberText{integer_text(n)}) {}
    // The runtime's float repr (2.0 is "2.0"); NaN and infinities have no JSON form and give null.
    Json(double x);
    // Its exact decimal digits.
    Json(const mpz_class& n);
    Json(std::string s) : v_(std::move(s)) {}
    Json(std::string_view s) : v_(std::string(s)) {}
    Json(const char* s) : v_(std::string(s)) {}
    // Any other pointer would silently become a bool.
    Json(const void*) = delete;

    static Json array(std::initializer_list<Json> items = {});
    static Json array(std::vector<Json> items);
    // Later duplicates replace earlier values in place, as set() does.
    static Json object(std::initializer_list<Member> members = {});
    // A number from its decimal text; nothing when the text is not a JSON number.
    static std::optional<Json> number_from_text(std::string_view text);

    // ---- Kind ----
    Type type() const noexcept { return static_cast<Type>(v_.index()); }
    bool is_null() const noexcept { return type() == Type::Null; }
    bool is_bool() const noexcept { return type() == Type::Bool; }
    bool is_number() const noexcept { return type() == Type::Number; }
    bool is_string() const noexcept { return type() == Type::String; }
    bool is_array() const noexcept { return type() == Type::Array; }
    bool is_object() const noexcept { return type() == Type::Object; }

    // ---- Reading (nothing when the value is of another kind) ----
    std::optional<bool> as_bool() const;
    // The decimal text exactly as read or built.
    std::optional<std::string_view> number_text() const;
    // The text as a double, correctly rounded; ±inf past the float range, 0 below it.
    std::optional<double> as_double() const;
    // Only for a text of an optional '-' and digits that fits 64 bits ("2.0" and "2e0" give nothing).
    std::optional<std::int64_t> as_int64() const;
    std::optional<std::string_view> as_string() const;

    // Elements of an array; empty for any other kind.
    std::span<const Json> items() const;
    std::span<Json> items();
    // Members of an object in insertion order; empty for any other kind.
    std::span<const Member> members() const;
    // Elements of an array or members of an object; 0 otherwise.
    std::size_t size() const noexcept;
    bool empty() const noexcept { return size() == 0; }

    // The member's value, or null when this is not an object or has no such key.
    const Json* find(std::string_view key) const;
    Json* find(std::string_view key);
    bool contains(std::string_view key) const { return find(key) != nullptr; }
    // Reading chains such as doc["procedures"][id]["inputs"]: a missing key, an index out of
    // range or a value of the wrong kind gives a null value.
    const Json& operator[](std::string_view key) const;
    const Json& operator[](std::size_t index) const;

    // ---- Building (a null value first becomes an empty array or object) ----
    // The returned reference is valid until the container next grows.
    Json& push_back(Json item);
    // Replaces the value of an existing key in its place, or appends the member.
    Json& set(std::string key, Json value);

    // ---- Writing ----
    // Compact: {"a":1,"b":[true,null]}.
    std::string to_string() const;
    // Two-space indentation, one element or member per line.
    std::string to_pretty_string() const;

    // Structural equality: numbers by their text, objects member by member in order.
    friend bool operator==(const Json& a, const Json& b);

private:
    struct NumberText {
        std::string text;
        bool operator==(const NumberText&) const = default;
    };
    struct ObjectRep {
        std::vector<Member> members;
        // Open-addressing hash of member positions (position + 1, 0 for a free slot), built once
        // an object outgrows a short scan: keys arriving in any order cost O(1) each.
        std::vector<std::uint32_t> slots;
        // slots follow from members, so comparing members says everything.
        bool operator==(const ObjectRep& o) const { return members == o.members; }
    };

    template <std::integral T>
    static std::string integer_text(T n) {
        if constexpr (std::is_signed_v<T>) return signed_text(n);
        else return unsigned_text(n);
    }
    static std::string signed_text(long long n);
    static std::string unsigned_text(unsigned long long n);

    ObjectRep* object_rep();
    const ObjectRep* object_rep() const;
    // The member's position, or nothing.
    static std::optional<std::size_t> locate(const ObjectRep& o, std::string_view key);
    static void index_member(ObjectRep& o, std::size_t pos);

    // The order of alternatives is the order of Type.
    std::variant<std::nullptr_t, bool, NumberText, std::string, std::vector<Json>, ObjectRep> v_;
};

struct JsonReadOptions {
    // Strict callers (the data build) refuse a key that appears twice in one object;
    // otherwise the later value replaces the earlier one in its place.
    bool reject_duplicate_keys = false;
};

// Reads one whole RFC 8259 document. The error is a Value error whose message starts with
// the 1-based place, e.g. "line 3, column 7: expected ',' or '}'".
Result<Json, PyError> parse_json(std::string_view text, JsonReadOptions options = {});

// Reads the one value that starts at pos (after white space) and leaves pos right after it;
// what follows is not looked at. Errors name their place in the whole text.
Result<Json, PyError> parse_json_value_at(std::string_view text, std::size_t& pos, JsonReadOptions options = {});

// A copy with the keys of every object, at every level, in byte (code point) order.
Json sorted_keys(const Json& value);

}  // namespace qn
