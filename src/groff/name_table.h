// Tables of names (macros, eqn keywords) searched by binary search, so that
// a word is looked up once rather than compared with every name in turn.
// A table is a constant array sorted by name; a static_assert keeps it so.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>

namespace kwilt::groff {

template <class T>
struct Named {
    std::string_view name;
    T value;
};

// Names are not empty and each comes after the one before it.
template <class T, std::size_t N>
constexpr bool sorted_by_name(const Named<T> (&table)[N]) {
    for (std::size_t i = 0; i < N; ++i)
        if (table[i].name.empty() || (i > 0 && !(table[i - 1].name < table[i].name)))
            return false;
    return true;
}

// The value named name, or none when the table has no such name.
template <class T, std::size_t N>
T find_name(const Named<T> (&table)[N], std::string_view name, T none) {
    if (name.empty()) return none;
    // The first bytes decide most steps of the search without a call to
    // compare whole names; they order as the names do (as unsigned bytes).
    auto before = [](const Named<T>& e, std::string_view n) {
        auto a = static_cast<unsigned char>(e.name[0]), b = static_cast<unsigned char>(n[0]);
        return a != b ? a < b : e.name < n;
    };
    auto it = std::lower_bound(std::begin(table), std::end(table), name, before);
    return it != std::end(table) && it->name == name ? it->value : none;
}

}  // namespace kwilt::groff
