// The question entry and the search box: any question gives one well-formed reply, and a question
// answered SOLVED gives the answer its own request gives through the compute entry.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "dsml/model.h"
#include "fuzz_check.h"
#include "qn/ask/ask.h"
#include "qn/ask/capability_search.h"
#include "qn/engine/compute_json.h"

using namespace qn;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view line(reinterpret_cast<const char*>(data), size);
    if (line.find('\n') != std::string_view::npos) return -1;
    const ModelPack& pack = dsml::model_accessor();

    std::string found = Json::array(search_capabilities(pack, line, 10)).to_string();
    auto results = parse_json(found);
    fuzz::check(results.ok() && results.value().is_array(), "search reply is not a JSON array", found);

    std::string text = ask(pack, line).to_string();
    Json reply = fuzz::well_formed_reply(text);
    if (reply["outcome"].as_string() == "SOLVED") {
        const Json& request = reply["request"];
        fuzz::check(request.is_object(), "SOLVED without its request", text);
        std::string again = compute_request_text(pack, request.to_string());
        Json computed = fuzz::well_formed_reply(again);
        // The computed quantities and the outcome; the question path labels the answer with its own
        // reading's target (solved_for), which the request does not carry.
        const Json& answer = reply["answer"];
        fuzz::check(computed["outcome"] == answer["outcome"] && computed["values"] == answer["values"],
                    "the request computes to another answer", text + "\n" + again);
    }
    return 0;
}
