// Errors are values: every runtime operation yields a value or a PyError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "qn/base/result.h"

namespace qn {

// The order is the numbering 0..7 that diagnostics and callers rely on.
enum class ErrorKind : std::uint8_t { Value, ZeroDivision, Overflow, Type, Key, Index, Unsupported, Other };

struct PyError {
    ErrorKind kind = ErrorKind::Other;
    std::string message;  // empty for ZeroDivision, Overflow and Index

    bool operator==(const PyError&) const = default;
};

inline PyError value_error(std::string m) { return {ErrorKind::Value, std::move(m)}; }
inline PyError zero_division() { return {ErrorKind::ZeroDivision, {}}; }
inline PyError overflow_error() { return {ErrorKind::Overflow, {}}; }
inline PyError type_error(std::string m) { return {ErrorKind::Type, std::move(m)}; }
inline PyError key_error(std::string m) { return {ErrorKind::Key, std::move(m)}; }
inline PyError index_error() { return {ErrorKind::Index, {}}; }
inline PyError unsupported(std::string m) { return {ErrorKind::Unsupported, std::move(m)}; }
inline PyError other_error(std::string m) { return {ErrorKind::Other, std::move(m)}; }
// "unsupported operand for {}" is the one message every missing operator rule shares.
inline PyError unsupported_operand(std::string_view op) {
    return type_error("unsupported operand for " + std::string(op));
}

const char* error_kind_name(ErrorKind k);

// Debugging text used by the check wrappers' diagnostic lines: Kind or Kind("message").
std::string py_error_debug(const PyError& e);
// A text in double quotes for diagnostics: \" \\ \t \r \n, other control characters as \u{hex}.
std::string debug_quoted(std::string_view text);

// The runtime's results carry a PyError unless they say otherwise.
template <class T, class E = PyError>
class Result;

using Status = Result<void>;

}  // namespace qn
