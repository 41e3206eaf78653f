// The compute entry: any request line gives one well-formed reply.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dsml/model.h"
#include "fuzz_check.h"
#include "qn/engine/compute_json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    // qn-cli hands the engine one line at a time.
    if (line.find('\n') != std::string_view::npos) return -1;
    qn::fuzz::well_formed_reply(qn::compute_request_text(dsml::model_accessor(), line));
    return 0;
}
