// PyValue: the runtime's dynamic value with Python's semantics.
//
// Three words: a kind byte, a flag byte (bool only) and two payload words. None, bool, int,
// float and complex live inline; everything else is a shared payload with a plain,
// non-atomic reference count, so a value never leaves the thread that made it.
#pragma once

#include <gmpxx.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "qn/base/fault.h"
#include "qn/base/rational_double.h"
#include "qn/base/utf8.h"
#include "qn/py/error.h"
#include "qn/py/pool.h"

namespace qn {

enum class Kind : std::uint8_t {
    None = 0,
    Bool = 1,
    Int = 2,
    BigInt = 3,
    Float = 4,
    Complex = 5,
    Fraction = 6,
    Str = 7,
    List = 8,
    Tuple = 9,
    Dict = 10,
    Set = 11,
    Function = 12,
    Pattern = 13,
    Match = 14,
    Expr = 15,
    Poly = 16,
    Mpf = 17,
};

// Base of every shared payload. The count is plain: payloads are per thread.
struct Object {
    std::uint32_t refs = 1;
    Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object() = default;
    // Payloads are small and many: they come from the per-thread pool.
    static void* operator new(std::size_t n) { return pool::allocate(n); }
    static void operator delete(void* p, std::size_t n) noexcept { pool::release(p, n); }
    // repr() of the kinds whose payload lives in its own module (patterns, matches, mpf).
    virtual std::string repr_text() const { return "<object>"; }
};

// Reader/writer mark of a mutable container; a conflict is an internal fault.
struct BorrowFlag {
    std::int32_t state = 0;  // >0 readers, -1 one writer
    std::uint64_t writes = 0;  // write borrows taken: a key index older than this is stale
};

class ReadBorrow {
public:
    explicit ReadBorrow(BorrowFlag& f);
    ~ReadBorrow() { --f_.state; }
    ReadBorrow(const ReadBorrow&) = delete;
    ReadBorrow& operator=(const ReadBorrow&) = delete;

private:
    BorrowFlag& f_;
};

class WriteBorrow {
public:
    explicit WriteBorrow(BorrowFlag& f);
    ~WriteBorrow() { f_.state = 0; }
    WriteBorrow(const WriteBorrow&) = delete;
    WriteBorrow& operator=(const WriteBorrow&) = delete;

private:
    BorrowFlag& f_;
};

class PyValue;
using PyResult = Result<PyValue>;
using ValueVec = std::vector<PyValue>;
using PairVec = std::vector<std::pair<PyValue, PyValue>>;
// Callables take their arguments as a sequence and yield a value or an error.
using PyCallable = std::function<PyResult(std::span<const PyValue>)>;

struct BigIntObj;
struct FractionObj;
struct StrObj;
struct ListObj;
struct TupleObj;
struct DictObj;
struct SetObj;
struct FunctionObj;

class PyValue {
public:
    PyValue() noexcept : kind_(Kind::None), flag_(0) { a_.i = 0; b_ = 0; }
    PyValue(const PyValue& o) noexcept : kind_(o.kind_), flag_(o.flag_), a_(o.a_), b_(o.b_) { retain(); }
    PyValue(PyValue&& o) noexcept : kind_(o.kind_), flag_(o.flag_), a_(o.a_), b_(o.b_) {
        o.kind_ = Kind::None;
    }
    PyValue& operator=(const PyValue& o) noexcept {
        PyValue t(o);
        swap(t);
        return *this;
    }
    PyValue& operator=(PyValue&& o) noexcept {
        if (this == &o) return *this;
        // Take o's fields before releasing: o may live inside the payload released here.
        PyValue old;
        old.kind_ = kind_;
        old.a_ = a_;
        kind_ = o.kind_;
        flag_ = o.flag_;
        a_ = o.a_;
        b_ = o.b_;
        o.kind_ = Kind::None;
        return *this;  // old releases the previous payload
    }
    ~PyValue() {
        if (is_shared()) release();
    }
    void swap(PyValue& o) noexcept {
        std::swap(kind_, o.kind_);
        std::swap(flag_, o.flag_);
        std::swap(a_, o.a_);
        std::swap(b_, o.b_);
    }

    // Inline constructors.
    static PyValue none() { return PyValue(); }
    static PyValue boolean(bool v) {
        PyValue r;
        r.kind_ = Kind::Bool;
        r.flag_ = v ? 1 : 0;
        return r;
    }
    static PyValue integer(std::int64_t v) {
        PyValue r;
        r.kind_ = Kind::Int;
        r.a_.i = v;
        return r;
    }
    static PyValue flt(double v) {
        PyValue r;
        r.kind_ = Kind::Float;
        r.a_.f = v;
        return r;
    }
    static PyValue complex(double re, double im) {
        PyValue r;
        r.kind_ = Kind::Complex;
        r.a_.f = re;
        r.b_ = im;
        return r;
    }
    // Takes over a payload whose count is already 1. The object's kind must match.
    static PyValue adopt(Kind k, Object* obj) {
        PyValue r;
        r.kind_ = k;
        r.a_.p = obj;
        return r;
    }

    Kind kind() const noexcept { return kind_; }
    bool is(Kind k) const noexcept { return kind_ == k; }
    bool is_none() const noexcept { return kind_ == Kind::None; }
    bool is_shared() const noexcept { return (kSharedKinds >> (static_cast<unsigned>(kind_) & 31u)) & 1u; }
    // bool or int (the kinds with a 64-bit machine value).
    bool is_small_int() const noexcept { return kind_ == Kind::Bool || kind_ == Kind::Int; }

    // Inline payloads; the caller has checked the kind.
    bool bool_value() const noexcept { return flag_ != 0; }
    std::int64_t int_value() const noexcept { return kind_ == Kind::Bool ? flag_ : a_.i; }
    double float_value() const noexcept { return a_.f; }
    double real() const noexcept { return a_.f; }
    double imag() const noexcept { return b_; }

    // Shared payloads; the caller has checked the kind.
    Object* object() const noexcept { return a_.p; }
    const mpz_class& big() const noexcept;
    const mpq_class& frac() const noexcept;
    const StrObj& str_obj() const noexcept;
    const std::string& text() const noexcept;  // the UTF-8 text of a str
    ListObj& list() const noexcept;
    TupleObj& tuple() const noexcept;
    DictObj& dict() const noexcept;
    SetObj& set() const noexcept;
    FunctionObj& function() const noexcept;
    template <class T>
    T& as() const noexcept {
        return *static_cast<T*>(a_.p);
    }

    // Two copies share one payload (identity of lists, dicts, sets, strs and tuples).
    bool same_payload(const PyValue& o) const noexcept {
        return kind_ == o.kind_ && is_shared() && a_.p == o.a_.p;
    }

private:
    friend class Result<PyValue>;
    // The tag of a PyResult that holds an error (never seen outside Result<PyValue>).
    static constexpr Kind kErrorTag = static_cast<Kind>(31);
    // One bit per kind tag: set for the kinds whose payload is shared (the error tag too).
    static constexpr std::uint32_t kSharedKinds =
        ~((1u << unsigned(Kind::None)) | (1u << unsigned(Kind::Bool)) | (1u << unsigned(Kind::Int)) |
          (1u << unsigned(Kind::Float)) | (1u << unsigned(Kind::Complex)));

    void retain() noexcept {
        if (is_shared()) {
            if (a_.p->refs == UINT32_MAX) internal_fault("reference count overflow");
            ++a_.p->refs;
        }
    }
    void release() noexcept {
        if (--a_.p->refs == 0) delete a_.p;
    }

    Kind kind_;
    std::uint8_t flag_;
    union Word {
        std::int64_t i;
        double f;
        Object* p;
    } a_;
    double b_;
};

// Three words and nothing more: values are copied everywhere.
static_assert(sizeof(PyValue) == 24, "PyValue must stay three words");

// A PyResult is a PyValue whose tag marks an error: the hot path returns three words.
struct ErrorObj final : Object {
    PyError e;
    explicit ErrorObj(PyError x) : e(std::move(x)) {}
};

template <>
class [[nodiscard]] Result<PyValue> {
public:
    Result(PyValue v) noexcept : v_(std::move(v)) {}
    Result(PyError e) { v_ = PyValue::adopt(PyValue::kErrorTag, new ErrorObj(std::move(e))); }
    Result(const Result& o) {
        if (o.ok()) v_ = o.v_;
        else v_ = PyValue::adopt(PyValue::kErrorTag, new ErrorObj(o.error()));
    }
    Result(Result&&) noexcept = default;
    Result& operator=(const Result& o) {
        Result t(o);
        v_.swap(t.v_);
        return *this;
    }
    Result& operator=(Result&&) noexcept = default;

    bool ok() const noexcept { return v_.kind_ != PyValue::kErrorTag; }
    explicit operator bool() const noexcept { return ok(); }

    PyValue& value() & { return v_; }
    const PyValue& value() const& { return v_; }
    PyValue&& value() && { return std::move(v_); }
    const PyError& error() const& { return static_cast<ErrorObj*>(v_.a_.p)->e; }
    PyError&& error() && { return std::move(static_cast<ErrorObj*>(v_.a_.p)->e); }

private:
    PyValue v_;
};
static_assert(sizeof(PyResult) == sizeof(PyValue), "a PyResult is returned as three words");

struct BigIntObj final : Object {
    mpz_class v;  // always outside the signed 64-bit range (integer normal form)
    explicit BigIntObj(mpz_class x) : v(std::move(x)) {}
};

struct FractionObj final : Object {
    mpq_class v;  // always canonical (reduced, positive denominator)
    explicit FractionObj(mpq_class x) : v(std::move(x)) {}
};

struct StrObj final : Object {
    std::string text;  // UTF-8
    std::size_t chars;  // code points
    explicit StrObj(std::string t);
    bool ascii() const noexcept { return chars == text.size(); }
};

struct ListObj final : Object {
    ValueVec items;
    BorrowFlag borrow;
    explicit ListObj(ValueVec v) : items(std::move(v)) {}
};

struct TupleObj final : Object {
    ValueVec items;
    explicit TupleObj(ValueVec v) : items(std::move(v)) {}
};

// The hash index of a dict's or set's keys (qn/py/hash.h), made on the first lookup that needs it.
struct KeyIndex;
struct KeyIndexSlot {
    KeyIndex* index = nullptr;
    KeyIndexSlot() = default;
    KeyIndexSlot(const KeyIndexSlot&) = delete;
    KeyIndexSlot& operator=(const KeyIndexSlot&) = delete;
    ~KeyIndexSlot();
};

struct DictObj final : Object {
    PairVec items;  // insertion order; keys distinct under ==
    BorrowFlag borrow;
    KeyIndexSlot keys;
    explicit DictObj(PairVec v) : items(std::move(v)) {}
};

struct SetObj final : Object {
    ValueVec items;  // insertion order; no two equal
    BorrowFlag borrow;
    KeyIndexSlot keys;
    explicit SetObj(ValueVec v) : items(std::move(v)) {}
};

struct FunctionObj final : Object {
    PyCallable fn;
    explicit FunctionObj(PyCallable f) : fn(std::move(f)) {}
};

inline const mpz_class& PyValue::big() const noexcept { return static_cast<BigIntObj*>(a_.p)->v; }
inline const mpq_class& PyValue::frac() const noexcept { return static_cast<FractionObj*>(a_.p)->v; }
inline const StrObj& PyValue::str_obj() const noexcept { return *static_cast<StrObj*>(a_.p); }
inline const std::string& PyValue::text() const noexcept { return static_cast<StrObj*>(a_.p)->text; }
inline ListObj& PyValue::list() const noexcept { return *static_cast<ListObj*>(a_.p); }
inline TupleObj& PyValue::tuple() const noexcept { return *static_cast<TupleObj*>(a_.p); }
inline DictObj& PyValue::dict() const noexcept { return *static_cast<DictObj*>(a_.p); }
inline SetObj& PyValue::set() const noexcept { return *static_cast<SetObj*>(a_.p); }
inline FunctionObj& PyValue::function() const noexcept { return *static_cast<FunctionObj*>(a_.p); }

// ---- Constructors ----
inline PyValue py_none() { return PyValue::none(); }
inline PyValue py_bool(bool v) { return PyValue::boolean(v); }
inline PyValue py_int(std::int64_t v) { return PyValue::integer(v); }
inline PyValue py_float(double v) { return PyValue::flt(v); }
inline PyValue py_complex(double re, double im) { return PyValue::complex(re, im); }
// An integer in normal form: int when it fits in 64 bits, else big int.
PyValue int_value(const mpz_class& v);
PyValue int_value(mpz_class&& v);
PyValue new_str(std::string text);
PyValue new_list(ValueVec items);
PyValue new_tuple(ValueVec items);
PyValue new_dict(PairVec pairs);  // pairs as given: the caller supplies distinct keys
PyValue new_set(ValueVec distinct_items);  // the caller supplies items no two of which are ==
PyValue new_float_list(std::span<const double> xs);
PyValue new_fraction(mpq_class r);  // r must be canonical
PyValue new_function(PyCallable fn);

inline PyValue value_clone(const PyValue& v) { return v; }

// ---- Truth value and conversions ----
bool truthy(const PyValue& v);
Result<double> to_f64(const PyValue& v);
Result<std::int64_t> to_i64(const PyValue& v);
std::optional<mpz_class> to_bigint(const PyValue& v);
std::optional<std::pair<double, double>> to_complex(const PyValue& v);
std::optional<mpq_class> to_rational(const PyValue& v);
// The exact value of a double (as_integer_ratio): NaN is Value, an infinity Overflow.
Result<mpq_class> float_as_ratio(double x);


// ---- Iteration ----
// A snapshot of the items: code points of a str, items of a list/tuple/set, keys of a dict.
Result<ValueVec> iterate(const PyValue& v);

// The short type name used in messages ("int", "float", "str", ...).
const char* type_name(const PyValue& v);

}  // namespace qn
