#include "procedures/information.h"

#include <array>

#include "procedures/information/reference_rows.h"
#include "procedures/procedure_cases.h"
#include "procedures/reference_outputs.h"

namespace dsml {
namespace {

using namespace test;

TEST(KlDivergence, AgreesWithTheReference) {
    const std::array<const char*, 5> names{"kl_pq", "kl_qp", "js_divergence", "cross_entropy", "entropy_p"};
    for (const DivergenceRow& row : kDivergenceRows) {
        const std::array<double, 5> want{row.kl_pq, row.kl_qp, row.js_divergence, row.cross_entropy, row.entropy_p};
        expect_outputs_near(ml_kl_divergence_discrete(floats_of(row.p), floats_of(row.q), S(row.unit)), names, want,
                            row.what);
    }
}

TEST(KlDivergence, WorkedCases) {
    expect_cases({
        {"example", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.5}), Fl({0.9, 0.1}), S("bits")); },
         dict_of("'kl_pq': 0.736965594166, 'kl_qp': 0.531004406411, 'js_divergence': 0.146793102436, "
                 "'cross_entropy': 1.73696559417, 'entropy_p': 1.0")},
        {"equal distributions", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.5}), Fl({0.5, 0.5}), S("nats")); },
         dict_of("'kl_pq': 0.0, 'kl_qp': 0.0, 'js_divergence': 0.0, 'cross_entropy': 0.69314718056, "
                 "'entropy_p': 0.69314718056")},
        // q / p near 2e322 has no float: its logarithm is log q - log p. entropy_p (mpmath:
        // 5.30626503633e-321) is below the normal floats, where a probability's entropy shows 0.0.
        {"a least subnormal probability", [] { return ml_kl_divergence_discrete(Fl({1.0, 5e-324}), Fl({0.9, 0.1}), S("bits")); },
         dict_of("'kl_pq': 0.152003093445, 'kl_qp': 106.931004406, 'js_divergence': 0.0518991603213, "
                 "'cross_entropy': 0.152003093445, 'entropy_p': 0.0")},
        // JS near 5e-19 to the exact midpoint, where a rounded one gave -2.7e-17; q's floats sum to
        // 1 - 5.6e-17 and are taken over that sum, so neither divergence is negative (mpmath reference).
        {"nearly equal", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.5}), Fl({0.500000001, 0.499999999}), S("nats")); },
         dict_of("'kl_pq': 1.99999999789e-18, 'kl_qp': 1.99999999789e-18, 'js_divergence': 4.99999999474e-19, "
                 "'cross_entropy': 0.69314718056, 'entropy_p': 0.69314718056")},
        {"mirror", [] { return ml_kl_divergence_discrete(Fl({0.25, 0.75}), Fl({0.75, 0.25}), S("bits")); },
         dict_of("'kl_pq': 0.792481250361, 'kl_qp': 0.792481250361, 'js_divergence': 0.188721875541, "
                 "'cross_entropy': 1.60375937482, 'entropy_p': 0.811278124459")},
    });
}

TEST(KlDivergence, Refusals) {
    expect_cases({
        // a zero is refused, never divided by
        {"zero in q", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.5}), Fl({1.0, 0.0}), S("bits")); },
         value_error_text("every probability in q must be positive")},
        {"negative in p, sum 1", [] { return ml_kl_divergence_discrete(Fl({1.5, -0.5}), Fl({0.5, 0.5}), S("bits")); },
         value_error_text("every probability in p must be positive")},
        {"p sum", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.6}), Fl({0.5, 0.5}), S("bits")); },
         value_error_text("p must sum to 1")},
        {"p off by 1.1e-9", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.5000000011}), Fl({0.5, 0.5}), S("bits")); },
         value_error_text("p must sum to 1")},
        {"one entry", [] { return ml_kl_divergence_discrete(Fl({1.0}), Fl({0.5, 0.5}), S("bits")); },
         value_error_text("p needs at least 2 values")},
        {"lengths", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.5}), Fl({0.2, 0.3, 0.5}), S("bits")); },
         value_error_text("p and q must have the same length")},
        // only the first invalid distribution is reported
        {"both invalid", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.6}), Fl({0.0, 1.0}), S("bits")); },
         value_error_text("p must sum to 1")},
        {"unknown unit", [] { return ml_kl_divergence_discrete(Fl({0.5, 0.5}), Fl({0.5, 0.5}), S("nat")); },
         "Key(\"'nat'\")"},
    });
}

}  // namespace
}  // namespace dsml
