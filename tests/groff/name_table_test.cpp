// The sorted name tables that macros and eqn words are looked up in: every
// name found, near misses (prefixes, longer names, bytes beyond ASCII) not.
#include <gtest/gtest.h>

#include "groff/name_table.h"

namespace kwilt::groff {
namespace {

constexpr Named<int> names[] = {
    {"1C", 1}, {"B", 2}, {"BI", 3}, {"IP", 4}, {"LINKSTYLE", 5}, {"[", 6}, {"br", 7},
    {"z", 8},  {"\xC3\xA9", 9},
};

TEST(NameTable, FindsEachNameAndNothingElse) {
    for (const Named<int>& n : names) {
        SCOPED_TRACE(n.name);
        EXPECT_EQ(find_name(names, n.name, 0), n.value);
    }
    const std::string_view misses[] = {"", "A", "BR", "BIX", "I", "LINK", "LINKSTYLES",
                                       "\\", "bz", "\xC3", "\xC3\xA9x", "\xFF"};
    for (std::string_view m : misses) {
        SCOPED_TRACE(m);
        EXPECT_EQ(find_name(names, m, 0), 0);
    }
}

TEST(NameTable, UnsortedOrEmptyNamesAreRefused) {
    constexpr Named<int> out_of_order[] = {{"b", 1}, {"a", 2}};
    constexpr Named<int> twice[] = {{"a", 1}, {"a", 2}};
    constexpr Named<int> empty[] = {{"", 1}, {"a", 2}};
    EXPECT_FALSE(sorted_by_name(out_of_order));
    EXPECT_FALSE(sorted_by_name(twice));
    EXPECT_FALSE(sorted_by_name(empty));
    EXPECT_TRUE(sorted_by_name(names));
}

}  // namespace
}  // namespace kwilt::groff
