// Errors are values: every runtime operation yields a value or a PyError.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <new>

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

// A value or an error. The error lives out of line so that the value path stays small:
// errors are rare, and building one already allocates its message.
template <class T>
class [[nodiscard]] Result {
public:
    Result(T v) : has_value_(true) { new (&v_) T(std::move(v)); }
    Result(PyError e) : err_(new PyError(std::move(e))) {}
    Result(const Result& o) : has_value_(o.has_value_) {
        if (has_value_) new (&v_) T(o.v_);
        else err_ = new PyError(*o.err_);
    }
    Result(Result&& o) noexcept : has_value_(o.has_value_) {
        if (has_value_) new (&v_) T(std::move(o.v_));
        else err_ = std::exchange(o.err_, nullptr);
    }
    Result& operator=(Result o) noexcept {
        this->~Result();
        new (this) Result(std::move(o));
        return *this;
    }
    ~Result() {
        if (has_value_) v_.~T();
        else delete err_;
    }

    bool ok() const noexcept { return has_value_; }
    explicit operator bool() const noexcept { return ok(); }

    T& value() & { return v_; }
    const T& value() const& { return v_; }
    T&& value() && { return std::move(v_); }
    const PyError& error() const& { return *err_; }
    PyError&& error() && { return std::move(*err_); }

private:
    union {
        T v_;
    };
    PyError* err_ = nullptr;  // owned; set exactly when there is no value
    bool has_value_ = false;
};

// Result<void>: success or an error.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(PyError e) : err_(std::move(e)), failed_(true) {}
    bool ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return ok(); }
    void value() const {}
    const PyError& error() const& { return err_; }
    PyError&& error() && { return std::move(err_); }

private:
    PyError err_;
    bool failed_ = false;
};

using Status = Result<void>;

}  // namespace qn

// TRY(expr): evaluates a Result; returns its error early, else yields its value.
// (A GNU statement expression, the idiom that keeps procedures reading like their algorithm.)
#define TRY(...)                                                        \
    ({                                                                  \
        auto qn_try_result_ = (__VA_ARGS__);                            \
        if (!qn_try_result_.ok()) return std::move(qn_try_result_).error(); \
        std::move(qn_try_result_).value();                              \
    })
