// Tables of names (macros, eqn keywords) searched by binary search, so that
// a word is looked up once rather than compared with every name in turn.
// A table is a constant array sorted by name; a static_assert keeps it so.
#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string_view>
#include <vector>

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
// Names are a few bytes: compared here byte by byte, in the order of
// string_view's comparison (unsigned bytes), rather than by a call to memcmp.
constexpr int compare_name(std::string_view a, std::string_view b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        auto x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
        if (x != y) return x < y ? -1 : 1;
    }
    return a.size() < b.size() ? -1 : a.size() > b.size() ? 1 : 0;
}

template <class T, std::size_t N>
T find_name(const Named<T> (&table)[N], std::string_view name, T none) {
    if (name.empty()) return none;
    auto before = [](const Named<T>& e, std::string_view n) { return compare_name(e.name, n) < 0; };
    auto it = std::lower_bound(std::begin(table), std::end(table), name, before);
    return it != std::end(table) && compare_name(it->name, name) == 0 ? it->value : none;
}

// Every name of a table, in its order (a package's macro names for .if d).
template <class T, std::size_t N>
std::vector<std::string_view> names_of(const Named<T> (&table)[N]) {
    std::vector<std::string_view> names;
    names.reserve(N);
    for (const Named<T>& e : table) names.push_back(e.name);
    return names;
}

}  // namespace kwilt::groff
