// The bounds the data declare are the ones the procedures enforce: for every capability, each
// input at its declared limit is not refused for its size, and one past it is refused by the
// limit itself. The requests grow the worked example: every vector or matrix side as long as
// the input's grows with it (a label vector with the rows of its matrix), its entries repeated.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <regex>
#include <string>
#include <tuple>
#include <vector>

#include "dsml/model.h"
#include "qn/engine/compute_json.h"
#include "qn/json/json.h"
#include "worked_examples.h"

namespace dsml {
namespace {

using qn::InputSpec;
using qn::InputType;
using qn::Json;

using test::worked_example;

// A vector or matrix input as its entries (a matrix as rows).
Json entries_of(const Json& value) {
    if (!value.is_string()) return value;
    auto parsed = qn::parse_json(*value.as_string());
    return parsed.ok() ? parsed.value() : Json();
}

// The sides of the inputs: a vector's length, a matrix's rows and columns.
enum class Axis { Length, Rows, Columns };
struct Side {
    std::string symbol;
    Axis axis;
    bool operator<(const Side& o) const { return std::tie(symbol, axis) < std::tie(o.symbol, o.axis); }
};

// The first n items of a list, its items repeated as often as needed.
Json cycled(const Json& list, std::size_t n) {
    std::vector<Json> out;
    for (std::size_t i = 0; i < n; ++i) out.push_back(list.items()[i % list.size()]);
    return Json::array(std::move(out));
}

Json resized(const Json& entries, Axis axis, std::size_t n) {
    if (axis != Axis::Columns) return cycled(entries, n);
    std::vector<Json> rows;
    for (const Json& row : entries.items()) rows.push_back(cycled(row, n));
    return Json::array(std::move(rows));
}

// A text of exactly n characters: the example's words repeated, the last one lengthened.
std::string text_of_length(std::string_view example, std::size_t n) {
    std::string text(example);
    while (text.size() < n) text += ", " + std::string(example.substr(0, example.find(',')));
    text.resize(n - 1);
    return text + "x";
}

struct Probe {
    std::string input, symbol, bound;
    std::string at, past;  // the two requests
};

std::uint64_t bound_of(const InputSpec& in, Axis axis) {
    const auto& b = axis == Axis::Length ? in.max_length : axis == Axis::Rows ? in.max_rows : in.max_cols;
    return b.value_or(UINT64_MAX);
}

// The example with one side of one input set to n, and every side of another input of the same
// length with it, when its own bound allows (else their lengths met by chance).
Json grown(const qn::Procedure& p, const Json& example, const Side& side, std::size_t n) {
    std::map<Side, std::size_t> sides;
    for (const InputSpec& in : p.inputs) {
        const Json e = entries_of(example[in.symbol]);
        if (in.type == InputType::Vector) sides[{in.symbol, Axis::Length}] = e.size();
        if (in.type == InputType::Matrix) {
            sides[{in.symbol, Axis::Rows}] = e.size();
            sides[{in.symbol, Axis::Columns}] = e[0].size();
        }
    }
    const std::size_t length = sides[side];
    Json out = Json::object();
    for (const InputSpec& in : p.inputs) {
        Json value = example[in.symbol];
        if (in.type == InputType::Vector || in.type == InputType::Matrix) {
            Json e = entries_of(value);
            for (Axis axis : {Axis::Length, Axis::Rows, Axis::Columns}) {
                auto s = sides.find({in.symbol, axis});
                if (s == sides.end()) continue;
                const bool partner = in.symbol != side.symbol && s->second == length && bound_of(in, axis) >= n;
                if (partner || (in.symbol == side.symbol && axis == side.axis)) e = resized(e, axis, n);
            }
            value = Json(e.to_string());
        }
        out.set(in.symbol, value);
    }
    return out;
}

std::string request(const qn::Procedure& p, const Json& inputs) {
    return Json::object({{"key", p.key}, {"inputs", inputs}}).to_string();
}

std::vector<Probe> probes(const qn::ModelPack& pack) {
    std::vector<Probe> out;
    for (const qn::Procedure& p : pack.procedures) {
        const Json example = worked_example(pack, p);
        for (const InputSpec& in : p.inputs) {
            auto add = [&](const std::string& bound, const Json& at, const Json& past) {
                out.push_back({p.key + " " + in.symbol, in.symbol, bound, request(p, at), request(p, past)});
            };
            auto with = [&](Json value) {
                Json inputs = example;
                inputs.set(in.symbol, std::move(value));
                return inputs;
            };
            // Past the bound the input alone grows: its own limit must be what refuses it.
            const auto grow = [&](Axis axis, std::uint64_t n, const char* noun) {
                add("at most " + std::to_string(n) + " " + noun, grown(p, example, {in.symbol, axis}, n),
                    with(Json(resized(entries_of(example[in.symbol]), axis, n + 1).to_string())));
            };
            if (in.type == InputType::Vector && in.max_length) grow(Axis::Length, *in.max_length, "entries");
            if (in.type == InputType::Matrix && in.max_rows) grow(Axis::Rows, *in.max_rows, "rows");
            if (in.type == InputType::Matrix && in.max_cols) grow(Axis::Columns, *in.max_cols, "columns");
            if (in.type == InputType::Text && in.max_length) {
                const std::string text(example[in.symbol].as_string().value_or(""));
                add("at most " + std::to_string(*in.max_length) + " characters",
                    with(Json(text_of_length(text, *in.max_length))), with(Json(text_of_length(text, *in.max_length + 1))));
            }
            if (in.type == InputType::Integer && in.max) {
                const auto m = std::int64_t(in.max->value);
                add("at most " + in.max->text, with(Json(m)), with(Json(m + 1)));
            }
        }
    }
    return out;
}

// A refusal for a size: the engine's declared limits and the procedures' own.
const std::regex kSizeRefusal(R"(allows at most|: at most \d+ [a-z]+\.|needs more than \d+|would need more than the limit|must be at most)");

std::string message_of(const std::string& reply) {
    auto r = qn::parse_json(reply);
    return r.ok() ? std::string(r.value()["message"].as_string().value_or("")) : reply.substr(0, 200);
}

TEST(DeclaredBounds, EveryBoundIsTheOneEnforced) {
    const qn::ModelPack& pack = model_accessor();
    std::size_t checked = 0;
    for (const Probe& probe : probes(pack)) {
        SCOPED_TRACE(probe.input + ", " + probe.bound);
        const std::string at = message_of(qn::compute_request_text(pack, probe.at));
        EXPECT_FALSE(std::regex_search(at, kSizeRefusal)) << at;
        const std::string past = message_of(qn::compute_request_text(pack, probe.past));
        EXPECT_TRUE(past.starts_with(probe.symbol + ": allows at most ") || past.starts_with(probe.symbol + ": must be at most "))
            << past;
        ++checked;
    }
    EXPECT_GT(checked, 200u);
}

// rows x cols numbers with two decimals in [-10, 10] from a fixed sequence: no two points alike.
std::string grid(int rows, int cols) {
    std::uint64_t s = 88172645463325252ULL;
    std::string m = "[";
    for (int i = 0; i < rows; ++i) {
        m += i ? ",[" : "[";
        for (int j = 0; j < cols; ++j) {
            s ^= s << 13, s ^= s >> 7, s ^= s << 17;
            m += (j ? "," : "") + std::to_string(int(s % 2001) - 1000) + "e-2";
        }
        m += "]";
    }
    return m + "]";
}

std::string repeated(int n, const char* entry) {
    std::string v = "[";
    for (int i = 0; i < n; ++i) v += std::string(i ? "," : "") + entry;
    return v + "]";
}

// The limits that come from the procedures' own definitions, and the work limits' ordinary
// largest cases: answered at the bound, refused by the declared bound one past it.
TEST(DeclaredBounds, TheProceduresLimitsAreDeclared) {
    const struct {
        const char* name;
        std::string at, past;
        std::string refusal;
    } cases[] = {
        {"hierarchical clustering of 40 points", R"({"key":"ml_hierarchical_clustering","inputs":{"X":")" + grid(40, 3) + R"(","method":"ward"}})",
         R"({"key":"ml_hierarchical_clustering","inputs":{"X":")" + grid(41, 3) + R"(","method":"ward"}})",
         "X: allows at most 40 rows, got 41."},
        {"PCA of 8 features", R"({"key":"ml_pca","inputs":{"X":")" + grid(500, 8) + R"("}})",
         R"({"key":"ml_pca","inputs":{"X":")" + grid(500, 9) + R"("}})", "X: allows at most 8 columns, got 9."},
        {"receptive field of 20 layers",
         R"({"key":"ml_receptive_field","inputs":{"kernels":")" + repeated(20, "3") + R"(","strides":")" + repeated(20, "1") +
             R"(","dilations":")" + repeated(20, "1") + R"("}})",
         R"({"key":"ml_receptive_field","inputs":{"kernels":")" + repeated(21, "3") + R"(","strides":")" + repeated(20, "1") +
             R"(","dilations":")" + repeated(20, "1") + R"("}})",
         "kernels: allows at most 20 entries, got 21."},
        {"a 3 x 3 kernel on the largest image of its work limit",
         R"({"key":"ml_conv2d_forward","inputs":{"image":")" + grid(335, 335) + R"(","kernel":")" + grid(3, 3) +
             R"(","stride":1,"padding":0}})",
         R"({"key":"ml_conv2d_forward","inputs":{"image":")" + grid(336, 336) + R"(","kernel":")" + grid(3, 3) +
             R"(","stride":1,"padding":0}})",
         "2-D convolution of an image with a kernel (deep-learning convention): the request would need more than the limit of"},
        {"pooling size 2, stride 2 on the largest map of its work limit",
         R"({"key":"ml_pooling","inputs":{"X":")" + grid(317, 317) + R"(","size":2,"stride":2}})",
         R"({"key":"ml_pooling","inputs":{"X":")" + grid(319, 319) + R"(","size":2,"stride":2}})",
         "Max pooling and average pooling: the request would need more than the limit of"},
    };
    const qn::ModelPack& pack = model_accessor();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string at = qn::compute_request_text(pack, c.at);
        EXPECT_TRUE(at.starts_with(R"({"outcome":"SOLVED")")) << at.substr(0, 300);
        EXPECT_TRUE(message_of(qn::compute_request_text(pack, c.past)).starts_with(c.refusal));
    }
}

}  // namespace
}  // namespace dsml
