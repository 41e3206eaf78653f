#include "procedures/classification.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "dsml/checks.h"
#include "dsml/kernels/classification.h"
#include "dsml/tidy.h"
#include "kernels/classification/exact_counts.h"
#include "kernels/step_budget.h"
#include "procedures/named_results.h"
#include "qn/py/arith.h"
#include "qn/py/builtins.h"
#include "qn/py/compare.h"
#include "qn/py/math_module.h"
#include "qn/py/methods.h"

namespace dsml {

using namespace qn;
using kernels::fraction_of;
using kernels::zip_list;

namespace {

PyResult method(const PyValue& receiver, std::string_view name, std::initializer_list<PyValue> args) {
    return call_method(receiver, name, std::span<const PyValue>(args.begin(), args.size()));
}

// The binning through the runtime's own dict and operators, for an n_bins that is not an int
// (only a direct call passes one): a float n_bins rounds x * n_bins as a float.
PyResult bins_through_runtime(const PyValue& labels, const PyValue& probabilities, const PyValue& n_bins) {
    const PyValue bins = new_dict({});
    const PyValue last_bin = TRY(py_sub(n_bins, py_int(1)));
    for (const PyValue& sample : TRY(iterate(TRY(zip_list(labels, probabilities))))) {
        const PyValue& y = kernels::first_of(sample);
        const PyValue x = TRY(to_fraction(kernels::second_of(sample)));
        const PyValue floor = TRY(py_int(TRY(math_function("floor", TRY(py_mul(x, n_bins))))));
        const PyValue candidates[] = {floor, last_bin};
        const PyValue b = TRY(py_min_max(candidates, false));
        const PyValue members = TRY(method(bins, "setdefault", {b, new_list({})}));
        TRY(method(members, "append", {new_tuple({y, x})}));
    }
    const PyValue N = TRY(py_len(labels));
    ValueVec weighted_gaps, gaps;
    for (const PyValue& bin : TRY(iterate(TRY(py_sorted(TRY(method(bins, "items", {})), false))))) {
        const PyValue& members = kernels::second_of(bin);
        const PyValue c = TRY(py_len(members));
        ValueVec member_labels, member_probabilities;
        for (const PyValue& member : TRY(iterate(members))) {
            member_labels.push_back(kernels::first_of(member));
            member_probabilities.push_back(kernels::second_of(member));
        }
        const PyValue accuracy = TRY(fraction_of(TRY(py_sum(new_list(std::move(member_labels)))), c));
        const PyValue confidence = TRY(py_truediv(TRY(py_sum(new_list(std::move(member_probabilities)))), c));
        const PyValue weight = TRY(fraction_of(c, N));
        const PyValue gap = TRY(py_abs(TRY(py_sub(accuracy, confidence))));
        weighted_gaps.push_back(TRY(py_mul(weight, gap)));
        gaps.push_back(gap);
    }
    const PyValue n_nonempty_bins = py_int(std::int64_t(gaps.size()));
    const PyValue ece = TRY(py_sum(new_list(std::move(weighted_gaps))));
    const PyValue gap_list = new_list(std::move(gaps));
    const PyValue mce = TRY(py_min_max(std::span<const PyValue>(&gap_list, 1), true));
    return named_results({{"ece", ece}, {"mce", mce}, {"n_nonempty_bins", n_nonempty_bins}});
}

// One bin's members, summed as they arrive: their number, their labels and their exact
// probabilities.
struct Bin {
    std::int64_t count = 0, positives = 0;
    mpq_class probability_sum = 0;
};

}  // namespace

PyResult ml_expected_calibration_error(PyValue y_true, PyValue p, PyValue n_bins) {
    const auto [labels, probabilities] = TRY(check_scored_labels(y_true, p, "p"));
    TRY(require(TRY(all_probabilities(probabilities)), "probabilities must lie between 0 and 1"));
    const bool bins_in_range = TRY(py_le(py_int(1), n_bins)) && TRY(py_le(n_bins, py_int(100)));
    TRY(require(bins_in_range, "n_bins must be between 1 and 100"));
    if (!n_bins.is_small_int()) return tidy_result(TRY(bins_through_runtime(labels, probabilities, n_bins)));
    // Bin b = min(floor(x n_bins), n_bins - 1) of the exact x: an edge goes to the upper bin.
    //    Each bin keeps its count and its sums instead of its members: the same exact sums.
    const std::int64_t bin_count = n_bins.int_value();
    std::vector<Bin> bins(static_cast<std::size_t>(bin_count));
    const ValueVec& sample_labels = labels.list().items;
    const ValueVec& sample_probabilities = probabilities.list().items;
    mpz_class floor;
    for (std::size_t i = 0; i < sample_labels.size(); ++i) {
        const mpq_class x = TRY(float_as_ratio(sample_probabilities[i].float_value()));
        mpz_fdiv_q(floor.get_mpz_t(), mpz_class(x.get_num() * bin_count).get_mpz_t(), x.get_den().get_mpz_t());
        Bin& bin = bins[std::size_t(std::min(floor.get_si(), bin_count - 1))];
        bin.count += 1;
        bin.positives += sample_labels[i].int_value();
        bin.probability_sum += x;
    }
    // Per non-empty bin, in ascending order: its weight and |accuracy - confidence|.
    // ECE is the weighted sum of the gaps, MCE the largest gap.
    const mpz_class N = std::int64_t(sample_labels.size());
    mpq_class ece = 0, mce;
    std::int64_t n_nonempty_bins = 0;
    for (const Bin& bin : bins) {
        if (bin.count == 0) continue;
        mpq_class accuracy(bin.positives, bin.count);
        accuracy.canonicalize();
        const mpq_class confidence = bin.probability_sum / bin.count;
        mpq_class weight(mpz_class(bin.count), N);
        weight.canonicalize();
        const mpq_class gap = abs(accuracy - confidence);
        ece += weight * gap;
        if (n_nonempty_bins == 0 || mce < gap) mce = gap;
        ++n_nonempty_bins;
    }
    // The budget of the runtime's binning: two operations per sample, two sums over each bin's
    // members and three more per bin, and the sum and maximum over the bins.
    TRY(kernels::take_steps(4 * sample_labels.size() + 5 * std::uint64_t(n_nonempty_bins)));
    return tidy_result(named_results({{"ece", new_fraction(ece)},
                                      {"mce", new_fraction(mce)},
                                      {"n_nonempty_bins", py_int(n_nonempty_bins)}}));
}

}  // namespace dsml
