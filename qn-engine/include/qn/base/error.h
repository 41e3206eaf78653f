// The system's error: a kind with Python's meaning and a message. Every layer reports in it
// (the JSON reader's refusal is a Value error, as the runtime's would be); the runtime
// makes it Result's default error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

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

}  // namespace qn
