#include "dsml/checks.h"
#include "dsml/statistics.h"
#include "dsml/tidy.h"
#include "kernels/list_ops.h"
#include "procedures/classical.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::first_of;
using kernels::second_of;

namespace {

// sqrt(fsum(v * v)).
PyResult norm_of(const PyValue& v) {
    ValueVec squares;
    for (const PyValue& a : v.list().items) squares.push_back(TRY(py_mul(a, a)));
    return math_function("sqrt", TRY(py_fsum(new_list(std::move(squares)))));
}

}  // namespace

PyResult ml_distance_metrics(PyValue x, PyValue z) {
    // 1-2. Two vectors of one length.
    const PyValue a = TRY(check_vector("x", x, 1));
    const PyValue b = TRY(check_vector("z", z, 1));
    TRY(check_same_length(a, b, "x", "z"));
    // 3-4. The cosine needs both norms; squares that underflow make a zero vector.
    const PyValue norm_a = TRY(norm_of(a));
    const PyValue norm_b = TRY(norm_of(b));
    const bool nonzero = TRY(py_lt(py_int(0), norm_a)) && TRY(py_lt(py_int(0), norm_b));
    TRY(require(nonzero, "cosine similarity needs two non-zero vectors"));
    // 5-6.
    const ValueVec pairs = TRY(kernels::zip_pairs(a, b));
    ValueVec products, gaps;
    for (const PyValue& pair : pairs) {
        products.push_back(TRY(py_mul(first_of(pair), second_of(pair))));
        gaps.push_back(TRY(py_abs(TRY(py_sub(first_of(pair), second_of(pair))))));
    }
    const PyValue dot = TRY(py_fsum(new_list(std::move(products))));
    const PyValue cos = TRY(py_truediv(dot, TRY(py_mul(norm_a, norm_b))));
    // 7-10. The distances; the cosine distance from the unrounded similarity.
    const PyValue euclidean = TRY(math_function("sqrt", TRY(squared_distance(a, b))));
    const PyValue gap_list = new_list(gaps);
    const PyValue manhattan = TRY(py_fsum(gap_list));
    const PyValue chebyshev = TRY(py_min_max(std::span<const PyValue>(&gap_list, 1), true));
    return tidy_result(named_results({{"euclidean", euclidean},
                                      {"manhattan", manhattan},
                                      {"chebyshev", chebyshev},
                                      {"cosine_similarity", cos},
                                      {"cosine_distance", TRY(py_sub(py_int(1), cos))}}));
}

}  // namespace dsml
