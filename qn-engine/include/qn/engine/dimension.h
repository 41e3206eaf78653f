// Exact dimensions of physical quantities: eight base exponents, each a reduced fraction.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "qn/py/error.h"

namespace qn {

// A reduced fraction of two signed 64-bit integers with a positive denominator; zero is 0/1.
// Arithmetic is exact and checked: a result that does not fit 64 bits after reduction is
// refused, never wrapped.
class Exponent {
public:
    constexpr Exponent() = default;
    constexpr explicit Exponent(std::int64_t n) : num_(n) {}
    // Nothing for a zero denominator or a fraction that does not fit once reduced.
    static std::optional<Exponent> make(std::int64_t num, std::int64_t den) { return from_wide(num, den); }
    // The same from an exact 128-bit intermediate, so that a sum or product that only
    // overflows before reduction still comes out exact.
    static std::optional<Exponent> from_wide(__int128 num, __int128 den);

    constexpr std::int64_t num() const { return num_; }
    constexpr std::int64_t den() const { return den_; }
    constexpr bool is_zero() const { return num_ == 0; }
    double to_double() const { return static_cast<double>(num_) / static_cast<double>(den_); }

    bool operator==(const Exponent&) const = default;

private:
    std::int64_t num_ = 0;
    std::int64_t den_ = 1;
};

// The one refusal of exponent arithmetic.
inline constexpr std::string_view kExponentOverflow = "an exponent beyond 64 bits";

Result<Exponent> exponent_add(Exponent a, Exponent b);
Result<Exponent> exponent_sub(Exponent a, Exponent b);
Result<Exponent> exponent_mul(Exponent a, Exponent b);

// "3", " -4/6 ", "2.50", ".5": an exact exponent, or nothing when the text is not one.
std::optional<Exponent> parse_exponent(std::string_view text);

// Powers of the base dimensions kg, m, s, A, K, mol, cd, rad, in that order.
enum class BaseDim : std::uint8_t { Kg, M, S, A, K, Mol, Cd, Rad };
inline constexpr std::size_t kBaseDims = 8;

struct Dimension {
    std::array<Exponent, kBaseDims> exps{};

    Exponent& operator[](BaseDim d) { return exps[static_cast<std::size_t>(d)]; }
    const Exponent& operator[](BaseDim d) const { return exps[static_cast<std::size_t>(d)]; }
    bool is_dimensionless() const;
    bool operator==(const Dimension&) const = default;
};

// Exponent by exponent: the dimension of a product, of a quotient, and of a power.
Result<Dimension> dimension_mul(const Dimension& a, const Dimension& b);
Result<Dimension> dimension_div(const Dimension& a, const Dimension& b);
Result<Dimension> scale_exponents(const Dimension& d, Exponent p);

}  // namespace qn
