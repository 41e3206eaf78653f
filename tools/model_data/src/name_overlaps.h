// The names people use that hold a name of another output, allowed one by one (name_overlaps.cpp).
#pragma once

#include <span>
#include <string_view>

namespace qn::model_data {

// In capability `capability`, the names of `holder` (an output's symbol, or a keyword as written
// when `keyword`) hold a name of the output `held` as consecutive words, for `reason`.
struct AllowedOverlap {
    std::string_view capability;
    bool keyword;
    std::string_view holder;
    std::string_view held;
    std::string_view reason;
};

std::span<const AllowedOverlap> allowed_overlaps();

}  // namespace qn::model_data
