// A rational rounded to 12 significant digits on its decimal digit string, ties to even: a
// reference apart from the result writer's own arithmetic.
#pragma once

#include <gmpxx.h>

#include <cstdlib>
#include <string>

namespace dsml::test {

inline double decimal_reference(const mpq_class& q) {
    const mpq_class a = abs(q);
    // 10^k |q| written with at least 14 digits before the point, and whether more follow.
    long k = 0;
    mpq_class scaled = a;
    while (scaled < mpq_class(mpz_class("10000000000000"))) scaled *= 10, ++k;
    mpz_class whole;
    mpz_fdiv_q(whole.get_mpz_t(), scaled.get_num_mpz_t(), scaled.get_den_mpz_t());
    const bool more = mpq_class(whole) != scaled;
    std::string digits = whole.get_str();
    const long exponent = long(digits.size()) - 12 - k;  // of the twelfth digit's unit
    std::string head = digits.substr(0, 12);
    const std::string tail = digits.substr(12);
    const bool above_half = tail[0] > '5' || (tail[0] == '5' && (more || tail.find_first_not_of('0', 1) != std::string::npos));
    const bool tie = tail[0] == '5' && !more && tail.find_first_not_of('0', 1) == std::string::npos;
    if (above_half || (tie && (head.back() - '0') % 2 == 1)) head = mpz_class(mpz_class(head) + 1).get_str();
    const std::string text = (sgn(q) < 0 ? "-" : "") + head + "e" + std::to_string(exponent);
    return std::strtod(text.c_str(), nullptr);
}

}  // namespace dsml::test
