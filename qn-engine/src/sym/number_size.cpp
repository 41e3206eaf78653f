/*
 * Adds up the bits in the exact numbers of an expression; symbols and named constants count as
 * nothing, and a repeated subexpression counts at each occurrence.
 */
#include "qn/sym/number_size.h"

namespace qn {

std::uint64_t exact_number_bits(const Expr& e) {
    switch (e.kind()) {
        case ExprKind::Num:
            // 5/8 counts 3 + 4 = 7 bits. Zero counts 2, as GMP reports one digit for 0.
            return mpz_sizeinbase(e.num().get_num_mpz_t(), 2) + mpz_sizeinbase(e.num().get_den_mpz_t(), 2);
        case ExprKind::Add:
        case ExprKind::Mul: {
            std::uint64_t bits = 0;
            for (const Expr& item : e.items()) bits += exact_number_bits(item);
            return bits;
        }
        case ExprKind::Pow: return exact_number_bits(e.base()) + exact_number_bits(e.exponent());
        case ExprKind::Func: return exact_number_bits(e.arg());
        default: return 0;
    }
}

}  // namespace qn
