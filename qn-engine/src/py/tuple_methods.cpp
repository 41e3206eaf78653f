// The methods of tuples: index and count, shared with lists.
#include "type_methods.h"

namespace qn {

PyResult tuple_method(const PyValue& self, std::string_view name, std::span<const PyValue> args) {
    if (name == "index") return sequence_index(self.tuple().items, args);
    if (name == "count") return sequence_count(self.tuple().items, args);
    return no_method(name);
}

}  // namespace qn
