/*
 * Checks the two-dimensional convolution of one image with one kernel, given a stride and a zero
 * padding, together with the sum of all output cells. Expected values are full result texts, so a
 * change in shape, value or formatting shows up. The cases cover the window geometry, the
 * exactness of the cell sums and of the total, results outside the float range, the order of the
 * input checks and the cap on work. Along each axis the number of windows is floor((size + 2 *
 * padding - kernel) / stride) + 1.
 */
#include "procedures/neural_layers.h"

#include <cmath>
#include <vector>

#include "procedures/neural/filled_matrix.h"
#include "procedures/procedure_cases.h"
#include "qn/py/builtins.h"

namespace dsml {
namespace {

using namespace test;

// The kernel is laid on each window as it stands and the products are added. In the first case the
// top-left window gives 1*2 + 3*1 + 1*1 + 2*2 + 3*1 + 1*2 = 15, and (4 - 3) / 1 + 1 = 2 windows
// fit along each axis.
TEST(Conv2dForward, CrossCorrelatesExactly) {
    const PyValue two_by_two = Fm({{1, 2}, {3, 4}});
    // Padding is added on all four sides before the stride is applied. The 3 by 3 image with
    // padding 1 becomes 5 by 5, and stride 2 gives floor((5 - 2) / 2) + 1 = 2 windows per axis;
    // the first sees only the pixel 1, under the kernel's 2. With padding 100 a single pixel sits
    // in the middle of a 201 by 201 field, so only the middle one of the 3 by 3 windows meets it.
    // In the far-scales case 1e-250 lies in two windows, so the exact total is 2e-250 even though
    // the third cell prints as -1e+200.
    expect_cases({
        {"4 by 4 image, 3 by 3 kernel",
         [] {
             return ml_conv2d_forward(Fm({{1, 2, 3, 0}, {0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}}),
                                      Fm({{2, 0, 1}, {0, 1, 2}, {1, 0, 2}}), I(1), I(0));
         },
         "dict {'output': [[15.0, 16.0], [6.0, 15.0]], 'output_sum': 52.0}"},
        {"stride 2 over a padded image",
         [] { return ml_conv2d_forward(Fm({{1, 2, 0}, {4, 5, 6}, {7, 8, 9}}), Fm({{1, -1}, {0, 2}}), I(2), I(1)); },
         "dict {'output': [[2.0, 0.0], [10.0, 17.0]], 'output_sum': 29.0}"},
        // a flipped kernel would give 4
        {"the kernel is not flipped", [&] { return ml_conv2d_forward(two_by_two, Fm({{1, 0}, {0, 0}}), I(1), I(0)); },
         "dict {'output': [[1.0]], 'output_sum': 1.0}"},
        {"border windows see the zero padding", [&] { return ml_conv2d_forward(two_by_two, Fm({{1, 1}, {1, 1}}), I(1), I(1)); },
         "dict {'output': [[1.0, 3.0, 2.0], [4.0, 10.0, 6.0], [3.0, 7.0, 4.0]], 'output_sum': 40.0}"},
        {"a kernel larger than the image, padded",
         [&] { return ml_conv2d_forward(two_by_two, Fm({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), I(1), I(1)); },
         "dict {'output': [[77.0, 67.0], [47.0, 37.0]], 'output_sum': 228.0}"},
        {"a stride past the image keeps the top-left window",
         [] { return ml_conv2d_forward(Fm({{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}), Fm({{2}}), I(5), I(0)); },
         "dict {'output': [[2.0]], 'output_sum': 2.0}"},
        // float sums from the left would give 0.0
        {"exact sums", [] { return ml_conv2d_forward(Fm({{1e16, 1.0, -1e16}}), Fm({{1, 1, 1}}), I(1), I(0)); },
         "dict {'output': [[1.0]], 'output_sum': 1.0}"},
        // cells summed from their own least exponents, the total across them exact
        {"cells of far scales cancel in the sum",
         [] { return ml_conv2d_forward(Fm({{1e200, 0, 1e-250, -1e200}}), Fm({{1, 1}}), I(1), I(0)); },
         "dict {'output': [[1e+200, 1e-250, -1e+200]], 'output_sum': 2e-250}"},
        {"padding 100", [] { return ml_conv2d_forward(Fm({{3}}), Fm({{2}}), I(100), I(100)); },
         "dict {'output': [[0.0, 0.0, 0.0], [0.0, 6.0, 0.0], [0.0, 0.0, 0.0]], 'output_sum': 6.0}"},
        {"integers 0", [] { return ml_conv2d_forward(Fm({{-1, 3, -2}, {0, 9, -2}, {-7, 2, -1}}), Fm({{-1, 1, 3, -1, 0, 3}, {2, 1, 3, 0, 2, -2}, {0, -3, 0, 0, -2, -3}, {-1, -1, 2, 0, -2, -2}, {-1, 3, 0, 0, 0, 1}}), I(2), I(2)); },
         "dict {'output': [[8.0], [-8.0]], 'output_sum': 0.0}"},
        {"integers 1", [] { return ml_conv2d_forward(Fm({{-1, 2, 3, 4, -6}, {1, 2, -1, 4, -4}, {8, -4, -2, -3, 8}, {-9, -4, -2, -2, 8}, {7, -3, 6, -2, -3}}), Fm({{3, 3, -2}, {-2, 0, 0}, {-1, -1, 1}, {1, 3, 2}, {3, 1, 3}, {-1, -2, 0}, {1, -3, 2}}), I(3), I(1)); },
         "dict {'output': [[-18.0, 6.0]], 'output_sum': -12.0}"},
        {"integers 2", [] { return ml_conv2d_forward(Fm({{-6, 9, -6, -9}, {6, 8, -7, -5}, {2, 2, 7, 2}, {-5, -7, 9, 7}, {5, 1, 1, 6}}), Fm({{0, -3, -2, 1, 0, 2, 1}}), I(3), I(2)); },
         "dict {'output': [[0.0], [-14.0], [3.0]], 'output_sum': -11.0}"},
        {"integers 3", [] { return ml_conv2d_forward(Fm({{-5, 2}, {4, -7}, {0, -9}, {2, -7}}), Fm({{-3, 3}, {-2, -3}}), I(1), I(2)); },
         "dict {'output': [[0.0, 0.0, 0.0, 0.0, 0.0], [0.0, 15.0, 4.0, -4.0, 0.0], [0.0, -27.0, 34.0, 8.0, 0.0], [0.0, 12.0, -6.0, 39.0, 0.0], [0.0, -6.0, -10.0, 41.0, 0.0], [0.0, 6.0, -27.0, 21.0, 0.0], [0.0, 0.0, 0.0, 0.0, 0.0]], 'output_sum': 100.0}"},
        {"decimals 0", [] { return ml_conv2d_forward(Fm({{-1.5, -0.89, -0.94, -0.35}, {-1.82, 0.68, -0.97, -1.18}, {1.61, 0.85, -0.53, -0.06}}), Fm({{-0.3, 0.3}, {-1.0, -0.9}}), I(1), I(1)); },
         "dict {'output': [[1.35, 2.301, 1.736, 1.255, 0.35], [1.188, 1.391, 0.178, 2.209, 1.285], [-1.995, -1.625, -0.868, 0.521, 0.414], [0.483, -0.228, -0.414, 0.141, 0.018]], 'output_sum': 9.69}"},
        {"decimals 1", [] { return ml_conv2d_forward(Fm({{-1.18, 1.78, 0.27, 0.22}, {0.55, 1.36, 1.21, -0.3}, {1.25, 1.81, -0.89, -0.9}}), Fm({{0.1, 0.2}, {-0.3, -0.6}}), I(1), I(1)); },
         "dict {'output': [[0.708, -0.714, -0.696, -0.213, -0.066], [-0.566, -0.743, -0.902, -0.112, 0.112], [-0.64, -1.134, 0.369, 0.868, 0.24], [0.25, 0.487, 0.003, -0.269, -0.09]], 'output_sum': -3.108}"},
    });
}

// The outputs scale with image and kernel together: values with no normal float are refused,
// never shown as 0.0 or as an infinity.
TEST(Conv2dForward, ScaledInputs) {
    // Rebuilds the first exact case with the image scaled by 2^image_shift and the kernel by
    // 2^kernel_shift. The outputs are then 15, 16, 6, 15 and their sum 52, all times
    // 2^(image_shift + kernel_shift), so the expected size can be worked out by hand: for shifts
    // of -600 and -600 the sum is 52 * 2^-1200, about 3.0e-360.
    const auto example = [](int image_shift, int kernel_shift) {
        qn::ValueVec image, kernel;
        // Only the first row spells out its type; the loop's element type is deduced from it and
        // the bare braces convert to it.
        for (const auto& row : {std::vector<double>{1, 2, 3, 0}, {0, 1, 2, 3}, {3, 0, 1, 2}, {2, 3, 0, 1}}) {
            qn::ValueVec r;
            // ldexp changes only the exponent, and with the shifts used here each entry stays a
            // normal float, so the inputs are exact and only the outputs leave the range.
            for (double x : row) r.push_back(F(std::ldexp(x, image_shift)));
            // The row vector is declared inside the loop, so moving it out leaves nothing behind
            // for the next row.
            image.push_back(qn::new_list(std::move(r)));
        }
        for (const auto& row : {std::vector<double>{2, 0, 1}, {0, 1, 2}, {1, 0, 2}}) {
            qn::ValueVec r;
            for (double x : row) r.push_back(F(std::ldexp(x, kernel_shift)));
            kernel.push_back(qn::new_list(std::move(r)));
        }
        return ml_conv2d_forward(qn::new_list(std::move(image)), qn::new_list(std::move(kernel)), I(1), I(0));
    };
    const std::string image_out = value_error_text("image is outside the range this computation handles");
    // Either input alone may be tiny, as with the image at 2^-600, since the products are still
    // normal floats. What matters is the sum of the two shifts: -100 and -1000 are refused just as
    // -600 and -600 are. Too large a result is blamed on the image, while too small a one is
    // reported by the size of output_sum.
    expect_cases({
        {"image times 2^-600", [&] { return example(-600, 0); },
         "dict {'output': [[3.61487979765e-180, 3.85587178416e-180], [1.44595191906e-180, 3.61487979765e-180]], "
         "'output_sum': 1.25315832985e-179}"},
        // Nothing normal, the sum's exact size names it (3.0e-360, 3.8e-330, and 1e-399 less a little).
        {"both times 2^-600", [&] { return example(-600, -600); }, value_error_text("with these inputs, output_sum comes out at about 1e-360, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"both times 2^600", [&] { return example(600, 600); }, image_out},
        {"the kernel the smaller", [&] { return example(-100, -1000); }, value_error_text("with these inputs, output_sum comes out at about 1e-330, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
        {"both near 1e-200", [] { return ml_conv2d_forward(Fm({{1e-200, 2e-200}, {3e-200, 4e-200}}), Fm({{1e-200}}), I(1), I(0)); },
         value_error_text("with these inputs, output_sum comes out at about 1e-400, smaller than the smallest number this program "
                          "can represent (about 1e-308): it is effectively zero")},
    });
}

// When several inputs are bad, the first failing check decides the text: with both matrices empty
// it is the image that is named. The sizes must be true integers, so the float 1.0 is refused as a
// stride.
TEST(Conv2dForward, RefusesMisfitsInTheirOrder) {
    const PyValue two_by_two = Fm({{1, 2}, {3, 4}});
    // The 3 by 3 kernel is refused on the 2 by 2 image only because padding is 0; with padding 1
    // the same sizes are accepted in the first test. Padding has a limit at each end, and each end
    // has its own message.
    expect_cases({
        {"a kernel larger than the image", [&] { return ml_conv2d_forward(two_by_two, filled(3, 3, 1), I(1), I(0)); },
         value_error_text("the kernel is larger than the padded image")},
        {"padding 101", [&] { return ml_conv2d_forward(two_by_two, Fm({{1}}), I(1), I(101)); },
         value_error_text("padding must be at most 100")},
        {"padding -1", [&] { return ml_conv2d_forward(two_by_two, Fm({{1}}), I(1), I(-1)); },
         value_error_text("padding must be a whole number >= 0")},
        {"stride 0", [&] { return ml_conv2d_forward(two_by_two, Fm({{1}}), I(0), I(0)); },
         value_error_text("stride must be a whole number >= 1")},
        {"a whole float stride", [&] { return ml_conv2d_forward(two_by_two, Fm({{1}}), F(1.0), I(0)); },
         value_error_text("stride must be a whole number >= 1")},
        {"the image is reported first", [] { return ml_conv2d_forward(L({}), L({}), I(1), I(0)); },
         value_error_text("image needs at least 1 row")},
        {"a ragged kernel", [&] { return ml_conv2d_forward(two_by_two, L({Fl({1, 2}), Fl({3})}), I(1), I(0)); },
         value_error_text("kernel must be rectangular")},
        {"a NaN pixel", [] { return ml_conv2d_forward(Fm({{1, std::nan("")}}), Fm({{1}}), I(1), I(0)); },
         value_error_text("every entry of image must be a finite number")},
    });
}

// 100 x 100 windows of 10 x 10 are the most products allowed; one more column is over.
TEST(Conv2dForward, BoundsTheExactWork) {
    const std::string over = value_error_text("the request would need more than the limit of 1,000,000 products");
    // A 109 by 110 image leaves 100 by 101 windows of 100 products, 1,010,000 in all. The 9 by 10
    // image reaches the same count through padding 50, as 9 + 100 = 109 and 10 + 100 = 110, so
    // products with padding zeros count towards the limit.
    expect_cases({
        {"one column over", [] { return ml_conv2d_forward(filled(109, 110, 1), filled(10, 10, 1), I(1), I(0)); }, over},
        {"over only through the padding", [] { return ml_conv2d_forward(filled(9, 10, 1), filled(10, 10, 1), I(1), I(50)); },
         over},
    });
    // Each product is 0.5 * 2 = 1, so each of the 10,000 cells is 100 and the sum is 1,000,000.
    // Calling value() here also requires that a request exactly at the limit is accepted.
    const PyValue at_limit = ml_conv2d_forward(filled(109, 109, 0.5), filled(10, 10, 2), I(1), I(0)).value();
    // Comparing the sum alone covers all the windows without writing out a 100 by 100 list.
    EXPECT_EQ(result_text(qn::py_getitem(at_limit, S("output_sum")).value()), "float 1000000.0");
}

}  // namespace
}  // namespace dsml
