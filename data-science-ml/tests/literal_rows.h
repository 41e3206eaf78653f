// Lists for the large tables of literal rows: a table of these is built by the compiler, so it is
// data in the object file. The same table of std::vector members is code that allocates every
// list at start-up, and compiling that code took over a minute a table.
#pragma once

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <stdexcept>

namespace dsml {

// At most N items, read like a vector; more in a constexpr table is a compile error.
template <class T, std::size_t N>
class LiteralList {
public:
    constexpr LiteralList() = default;
    constexpr LiteralList(std::initializer_list<T> items) : size_(items.size()) {
        if (items.size() > N) throw std::length_error("LiteralList: more items than its capacity");
        std::copy(items.begin(), items.end(), items_);
    }
    constexpr const T* begin() const { return items_; }
    constexpr const T* end() const { return items_ + size_; }
    constexpr std::size_t size() const { return size_; }
    constexpr const T& operator[](std::size_t i) const { return items_[i]; }

private:
    T items_[N] = {};
    std::size_t size_ = 0;
};

// One output's name and its values, as a row wants them.
template <class T, std::size_t N>
struct LiteralOutput {
    const char* name = nullptr;
    LiteralList<T, N> values;
};

// A row's outputs: at most M, each of at most N values.
template <class T, std::size_t N, std::size_t M>
using LiteralOutputs = LiteralList<LiteralOutput<T, N>, M>;

}  // namespace dsml
