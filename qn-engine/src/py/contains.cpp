#include "qn/py/arith.h"
#include "qn/py/compare.h"

namespace qn {

Result<bool> py_contains(const PyValue& container, const PyValue& x) {
    switch (container.kind()) {
        case Kind::Str:
            if (!x.is(Kind::Str)) return type_error("a str is required");
            // Both texts are valid UTF-8, so a byte match is a code-point match.
            return container.text().find(x.text()) != std::string::npos;
        case Kind::Dict: return dict_contains(container, x);
        case Kind::Set: return set_contains(container, x);
        case Kind::List: {
            ReadBorrow borrow(container.list().borrow);
            return find_equal(container.list().items, x).has_value();
        }
        case Kind::Tuple: return find_equal(container.tuple().items, x).has_value();
        default: {
            // Anything else through iterate, whose error is the answer for a non-container.
            ValueVec items = TRY(iterate(container));
            return find_equal(items, x).has_value();
        }
    }
}

}  // namespace qn
