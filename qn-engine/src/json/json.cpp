/*
 * Stores one JSON value as a variant and gives typed access to it. Numbers are held as their
 * decimal text and converted only when a caller asks, so nothing is rounded while a value is
 * stored. Objects keep their members in insertion order in a vector; past a small size a hash
 * table of positions is kept beside it, and lookup and insertion both go through that pair. Reads
 * of the wrong kind give an empty result or a shared null, while writes to the wrong kind end in a
 * fault.
 */
#include "qn/json/json.h"

#include <algorithm>
#include <bit>
#include <functional>
#include <charconv>
#include <cmath>

#include "qn/base/ascii.h"
#include "qn/base/fault.h"
#include "qn/base/number_text.h"

namespace qn {

// Arrays and objects of values grow by moving their elements, never by copying whole subtrees.
static_assert(std::is_nothrow_move_constructible_v<Json>);

namespace {

// RFC 8259 number: -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)?
bool is_number_text(std::string_view t) {
    std::size_t i = 0, n = t.size();
    auto digits = [&] {
        std::size_t start = i;
        while (i < n && is_ascii_digit(t[i])) ++i;
        return i > start;
    };
    if (i < n && t[i] == '-') ++i;
    if (i < n && t[i] == '0') ++i;
    else if (!digits()) return false;
    if (i < n && t[i] == '.') {
        ++i;
        if (!digits()) return false;
    }
    if (i < n && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        if (i < n && (t[i] == '+' || t[i] == '-')) ++i;
        if (!digits()) return false;
    }
    // Leftover text fails here: in "01" the zero is taken alone, i stops at 1 and n is 2.
    return i == n;
}

// One static null, so that operator[] can return a reference even when nothing was found.
const Json& null_json() {
    static const Json null;
    return null;
}

}  // namespace

Json::Json(double x) {
    // JSON has no form for NaN or infinity, so for those the value stays null.
    if (std::isfinite(x)) v_ = NumberText{float_repr(x)};
}

Json::Json(const mpz_class& n) : v_(NumberText{n.get_str(10)}) {}

std::string Json::signed_text(long long n) { return i64_text(n); }
std::string Json::unsigned_text(unsigned long long n) { return std::to_string(n); }

Json Json::array(std::initializer_list<Json> items) { return array(std::vector<Json>(items)); }

Json Json::array(std::vector<Json> items) {
    Json j;
    j.v_ = std::move(items);
    return j;
}

Json Json::object(std::initializer_list<Member> members) {
    Json j;
    j.v_ = ObjectRep{};
    // Going through set means a repeated key keeps its first place and takes the last value.
    for (const Member& m : members) j.set(m.first, m.second);
    return j;
}

std::optional<Json> Json::number_from_text(std::string_view text) {
    if (!is_number_text(text)) return std::nullopt;
    Json j;
    j.v_ = NumberText{std::string(text)};
    return j;
}

std::optional<bool> Json::as_bool() const {
    if (auto* b = std::get_if<bool>(&v_)) return *b;
    return std::nullopt;
}

std::optional<std::string_view> Json::number_text() const {
    if (auto* n = std::get_if<NumberText>(&v_)) return std::string_view(n->text);
    return std::nullopt;
}

std::optional<double> Json::as_double() const {
    auto* n = std::get_if<NumberText>(&v_);
    if (!n) return std::nullopt;
    // The text passed JSON's number grammar when the number was made; past the float range
    // it reads as inf or 0.
    return read_decimal(n->text);
}

std::optional<std::int64_t> Json::as_int64() const {
    auto* n = std::get_if<NumberText>(&v_);
    if (!n) return std::nullopt;
    const char* first = n->text.data();
    const char* last = first + n->text.size();
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(first, last, v);
    // The whole text must be an in-range integer: "1.0" and "1e3" stop early and give nothing, and
    // so does 9223372036854775808, which is out of range.
    if (ec != std::errc() || end != last) return std::nullopt;
    return v;
}

std::optional<std::string_view> Json::as_string() const {
    if (auto* s = std::get_if<std::string>(&v_)) return std::string_view(*s);
    return std::nullopt;
}

std::span<const Json> Json::items() const {
    if (auto* a = std::get_if<std::vector<Json>>(&v_)) return *a;
    return {};
}

std::span<Json> Json::items() {
    if (auto* a = std::get_if<std::vector<Json>>(&v_)) return *a;
    return {};
}

// This span is const because a key changed in place would no longer match its slot in the hash
// table.
std::span<const Json::Member> Json::members() const {
    if (auto* o = object_rep()) return o->members;
    return {};
}

std::size_t Json::size() const noexcept {
    if (auto* a = std::get_if<std::vector<Json>>(&v_)) return a->size();
    if (auto* o = object_rep()) return o->members.size();
    return 0;
}

Json::ObjectRep* Json::object_rep() { return std::get_if<ObjectRep>(&v_); }
const Json::ObjectRep* Json::object_rep() const { return std::get_if<ObjectRep>(&v_); }

namespace {

// Objects up to this size are scanned; most requests and replies are that small.
constexpr std::size_t kScanMembers = 8;

std::size_t key_hash(std::string_view key) { return std::hash<std::string_view>{}(key); }

}  // namespace

// Without a table the members are scanned in order. With one, probing starts at the key's hash and
// steps forward, wrapping at the end. A slot holds position + 1, so 0 marks a free slot and ends
// the search.
std::optional<std::size_t> Json::locate(const ObjectRep& o, std::string_view key) {
    if (o.slots.empty()) {
        for (std::size_t i = 0; i < o.members.size(); ++i)
            if (o.members[i].first == key) return i;
        return std::nullopt;
    }
    // The mask works because the table size is a power of two, and the loop ends because at least
    // half the slots are free.
    std::size_t mask = o.slots.size() - 1;
    for (std::size_t s = key_hash(key) & mask;; s = (s + 1) & mask) {
        std::uint32_t at = o.slots[s];
        if (at == 0) return std::nullopt;
        if (o.members[at - 1].first == key) return at - 1;
    }
}

// Call this after the member has been appended, with pos its index, since n already counts it.
void Json::index_member(ObjectRep& o, std::size_t pos) {
    std::size_t n = o.members.size();
    if (n <= kScanMembers) return;
    // At most half full, so probes stay short; growing rehashes every member once.
    if (o.slots.size() < 2 * n) {
        // The ninth member builds the first table: bit_ceil(36) gives 64 slots. It lasts to 32
        // members; the 33rd moves to 256.
        o.slots.assign(std::max<std::size_t>(32, std::bit_ceil(4 * n)), 0);
        // The nested calls find the table large enough and so never grow it again. The last member
        // is left out because the lines below insert it.
        for (std::size_t i = 0; i + 1 < n; ++i) index_member(o, i);
    }
    std::size_t mask = o.slots.size() - 1;
    std::size_t s = key_hash(o.members[pos].first) & mask;
    while (o.slots[s] != 0) s = (s + 1) & mask;
    o.slots[s] = std::uint32_t(pos + 1);
}

// The pointer leads into the member vector, so adding a member may invalidate it.
const Json* Json::find(std::string_view key) const {
    const ObjectRep* o = object_rep();
    if (!o) return nullptr;
    auto at = locate(*o, key);
    return at ? &o->members[*at].second : nullptr;
}

Json* Json::find(std::string_view key) { return const_cast<Json*>(std::as_const(*this).find(key)); }

const Json& Json::operator[](std::string_view key) const {
    const Json* v = find(key);
    return v ? *v : null_json();
}

const Json& Json::operator[](std::size_t index) const {
    auto a = items();
    return index < a.size() ? a[index] : null_json();
}

// A null turns into an array on first use. The returned reference holds only until the next
// push_back, which may move the elements.
Json& Json::push_back(Json item) {
    if (is_null()) v_ = std::vector<Json>{};
    auto* a = std::get_if<std::vector<Json>>(&v_);
    if (!a) internal_fault("push_back on a JSON value that is not an array");
    return a->emplace_back(std::move(item));
}

Json& Json::set(std::string key, Json value) {
    if (is_null()) v_ = ObjectRep{};
    ObjectRep* o = object_rep();
    if (!o) internal_fault("set on a JSON value that is not an object");
    if (auto at = locate(*o, key)) return o->members[*at].second = std::move(value);
    // Slots store position + 1 in 32 bits, so the count has to stay below that range.
    if (o->members.size() >= UINT32_MAX - 1) internal_fault("JSON object too large");
    o->members.emplace_back(std::move(key), std::move(value));
    index_member(*o, o->members.size() - 1);
    return o->members.back().second;
}

bool operator==(const Json& a, const Json& b) { return a.v_ == b.v_; }

}  // namespace qn
