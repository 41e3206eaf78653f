#include "dsml/kernels/dense_network.h"

#include <algorithm>

#include "dsml/checks.h"
#include "dsml/kernels/activations.h"
#include "list_ops.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"

namespace dsml {

using namespace qn;
using kernels::length;

Result<DenseNetwork> check_dense_shapes(const PyValue& x, const PyValue& W1, const PyValue& b1, const PyValue& W2,
                                        const PyValue& b2) {
    DenseNetwork net;
    net.x = TRY(check_vector("x", x, 1));
    // Both matrices before either bias.
    net.W1 = TRY(check_matrix("W1", W1, 1, 1));
    net.W2 = TRY(check_matrix("W2", W2, 1, 1));
    net.b1 = TRY(check_vector("b1", b1, 1));
    net.b2 = TRY(check_vector("b2", b2, 1));
    // The first rows stand for all: check_matrix has made every row as long.
    const std::int64_t n = TRY(length(net.x));
    const std::int64_t H = TRY(length(net.W1));
    const std::int64_t K = TRY(length(net.W2));
    TRY(require(TRY(length(TRY(kernels::item(net.W1, 0)))) == n,
                "W1 needs one column per input (shape hidden x inputs)"));
    TRY(require(TRY(length(net.b1)) == H, "b1 needs one entry per row of W1"));
    TRY(require(TRY(length(TRY(kernels::item(net.W2, 0)))) == H,
                "W2 needs one column per hidden unit (shape outputs x hidden)"));
    TRY(require(TRY(length(net.b2)) == K, "b2 needs one entry per row of W2"));
    return net;
}

namespace {

// W v + b, row by row: the exact sum of w * v_i, then plus the row's bias. The lists are
// paired as zip pairs them (as far as the shorter goes), read in place.
PyResult affine(const PyValue& W, const PyValue& b, const PyValue& v) {
    const ValueVec& rows = W.list().items;
    const ValueVec& bias = b.list().items;
    const ValueVec& inputs = v.list().items;
    ValueVec out;
    out.reserve(std::min(rows.size(), bias.size()));
    for (std::size_t r = 0; r < rows.size() && r < bias.size(); ++r) {
        const ValueVec& weights = rows[r].list().items;
        const std::size_t n = std::min(weights.size(), inputs.size());
        ValueVec products;
        products.reserve(n);
        for (std::size_t i = 0; i < n; ++i) products.push_back(TRY(py_mul(weights[i], inputs[i])));
        out.push_back(TRY(py_add(TRY(py_fsum(new_list(std::move(products)))), bias[r])));
    }
    return new_list(std::move(out));
}

PyResult activate(const PyValue& activation, const PyValue& z) {
    if (value_eq(activation, new_str("relu"))) return TRY(py_lt(py_int(0), z)) ? z : py_float(0.0);
    if (value_eq(activation, new_str("tanh"))) return math_function("tanh", z);
    return stable_sigmoid(z);
}

}  // namespace

Result<DenseForward> dense_forward(const DenseNetwork& net, const PyValue& activation) {
    DenseForward pass;
    pass.z1 = TRY(affine(net.W1, net.b1, net.x));
    ValueVec h;
    for (const PyValue& z : TRY(iterate(pass.z1))) h.push_back(TRY(activate(activation, z)));
    pass.h = new_list(std::move(h));
    pass.z2 = TRY(affine(net.W2, net.b2, pass.h));
    return pass;
}

}  // namespace dsml
