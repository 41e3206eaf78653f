// A value or an error, and TRY to pass the error up: the error style of every layer.
#pragma once

#include <new>
#include <utility>

namespace qn {

// The error lives out of line so that the value path stays small: errors are rare,
// and building one already allocates its message. Each layer picks its E (the runtime's
// PyError, a message, the engine's result) and may name it as the default.
template <class T, class E>
class [[nodiscard]] Result {
public:
    Result(T v) : has_value_(true) { new (&v_) T(std::move(v)); }
    Result(E e) : err_(new E(std::move(e))) {}
    Result(const Result& o) : has_value_(o.has_value_) {
        if (has_value_) new (&v_) T(o.v_);
        else err_ = new E(*o.err_);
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
    const E& error() const& { return *err_; }
    E&& error() && { return std::move(*err_); }

private:
    union {
        T v_;
    };
    E* err_ = nullptr;  // owned; set exactly when there is no value
    bool has_value_ = false;
};

// Result<void, E>: success or an error.
template <class E>
class [[nodiscard]] Result<void, E> {
public:
    Result() = default;
    Result(E e) : err_(std::move(e)), failed_(true) {}
    bool ok() const noexcept { return !failed_; }
    explicit operator bool() const noexcept { return ok(); }
    void value() const {}
    const E& error() const& { return err_; }
    E&& error() && { return std::move(err_); }

private:
    E err_{};
    bool failed_ = false;
};

}  // namespace qn

// TRY(expr): evaluates a Result; returns its error early, else yields its value.
// (A GNU statement expression, the idiom that keeps procedures reading like their algorithm.)
// Each expansion names its temporary afresh, so nested TRYs do not shadow one another.
#define QN_TRY_CONCAT_(a, b) a##b
#define QN_TRY_NAME_(n) QN_TRY_CONCAT_(qn_try_result_, n)
#define QN_TRY_(tmp, ...)                                   \
    ({                                                      \
        auto tmp = (__VA_ARGS__);                           \
        if (!tmp.ok()) return std::move(tmp).error();       \
        std::move(tmp).value();                             \
    })
#define TRY(...) QN_TRY_(QN_TRY_NAME_(__COUNTER__), __VA_ARGS__)
